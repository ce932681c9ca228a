#pragma once
// The importers of other programs' files that the open dispatcher hands files to. The
// exchange floor registers its importers at start-up (InstallMusicXmlImport); without
// one such files are of unknown type.

#include <juce_core/juce_core.h>

#include <functional>

namespace kantorel
{
class CScore;

// Fills the freshly constructed score from the file; the open result codes.
using TFileImporter = std::function<int (CScore& score, const juce::File& file)>;

void SetMusicXmlImporter (TFileImporter importer);
const TFileImporter& MusicXmlImporter();
void SetMidiFileImporter (TFileImporter importer);
const TFileImporter& MidiFileImporter();
} // namespace kantorel
