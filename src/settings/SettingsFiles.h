#pragma once
// Reading and writing the single-element library files of the settings (engraver, note
// spacing, font maps): writes go through a temporary file renamed over the target, and
// failures are reported through the settings message hook.

#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kantorel
{
// What a settings or library file may hold.
inline constexpr XmlParseLimits kSettingsXmlLimits { 64, int64_t (256) << 20 };

// Writes the element as a UTF-8 document without a doctype. On failure the target is
// left as it was, the failure is reported and false is returned.
bool WriteSettingsXmlFile (const XmlNode& element, const juce::File& file);

// Whether the framework's XML parser can be given the text: it refuses processing
// instructions other than a declaration at the start (the parser loops forever over one
// followed by text inside an element) and elements nested deeper than
// kMaxSettingsXmlDepth (the parser recurses).
constexpr int kMaxSettingsXmlDepth = 64;
bool IsParsableSettingsXml (const juce::String& text);

// The text of a settings file; false for a file that cannot be read or whose bytes are
// not UTF-8 (the framework's parser steps by the lengths that lead bytes announce, past
// the end of the text).
bool LoadSettingsText (const juce::File& file, juce::String& text);

// Whether a properties file of the framework can be opened from the file: a missing file
// can; a file that cannot be read, is not UTF-8, that the framework's parser cannot take,
// or that holds an element following a text inside its parent (the file object writes each
// value's element as single-line text as it opens the file, and the framework's writer
// crashes on such an element) cannot.
bool PropertiesFileIsSafe (const juce::File& file);

// Parses a file whose root tag must be rootTag (compared without regard to case). A file
// that is missing, does not parse or has another root is reported and gives nullptr.
XmlTreePtr ReadSettingsXmlFile (const juce::File& file, juce::StringRef rootTag);

// Runs a save-file chooser titled title in folder for "*.xml", warning before overwriting;
// the chosen file with the extension ".xml", or an empty File when cancelled.
juce::File ChooseSettingsFileToSave (const juce::String& title, const juce::File& folder);
// Runs an open-file chooser for one "*.xml" file; an empty File when cancelled.
juce::File ChooseSettingsFileToOpen (const juce::String& title, const juce::File& folder);
} // namespace kantorel
