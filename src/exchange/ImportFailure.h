#pragma once
// Why a MusicXML or MIDI file could not be imported, found after the import refused it:
// the importers return only a code, and the open's message names the reason.

#include <juce_core/juce_core.h>

namespace kantorel
{
class CScore;

// The reason for bytes the MusicXML importer refused (a plain document, or an archive
// when compressed); a general reason when nothing more precise is found.
juce::String DescribeMusicXmlFailure (const void* data, size_t size, bool compressed);
// The reason for bytes the MIDI file importer refused.
juce::String DescribeMidiFailure (const void* data, size_t size);

// The importers as the open installs them: a refused file leaves its reason in the file
// state's lastError.
int ImportMusicXmlExplained (CScore& score, const juce::File& file);
int ImportMidiFileExplained (CScore& score, const juce::File& file);
} // namespace kantorel
