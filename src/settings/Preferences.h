#pragma once
// "Preferences.settings": the settings record, the recent-files list, the user-interface
// language, the key mappings and the saved tool-panel state between runs. A JUCE
// properties file (XML) in the user settings folder, holding the values "Language",
// "RecentList" and "Prefs" (with "KEYMAPPINGS" among its children). Also loads the
// translation of the user interface. Message thread only.

#include "settings/AppearancePrefs.h"
#include "util/Xml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kantorel
{
// The file this process reads and writes: Settings().prefsFolder (tests point it at a
// temporary folder) or the user settings folder, + "Preferences.settings".
juce::File GetPreferencesFile();

// Start-up read, after SetDefaultPreferences and ApplyThemeColours. A file that exists but
// cannot be read leaves the defaults, is reported, and is not written at quit.
void LoadPreferences();

// Quit-time write: stores everything, writes the file (through a temporary file) and
// closes it. Does nothing when no file object is open. A failed write is reported.
void SavePreferences (const juce::KeyPressMappingSet* keyMappings = nullptr);

// Writes the preferences now, keeping the file object open (the preferences dialog's
// explicit save). Opens a fresh file object when none is open, so this also replaces a
// file that could not be read at start-up. Returns false (and reports) on failure.
bool WritePreferencesNow (const juce::KeyPressMappingSet* keyMappings = nullptr);

// Reads the stored "Prefs" into the record; false (record unchanged) without one.
bool ReadPrefsElement (AppearancePrefs& record);
// Reads a "Prefs" element into the record (what ReadPrefsElement does with the stored one).
bool ReadPrefsElement (AppearancePrefs& record, const XmlNode& prefs);
// Builds "Prefs" (moving the saved tool-panel state into it) and stores it.
void WritePrefsElement (const AppearancePrefs& record, const juce::KeyPressMappingSet* keyMappings = nullptr);
// Builds the "Prefs" element without storing it or touching the saved tool-panel state.
XmlTreePtr CreatePrefsElement (const AppearancePrefs& record,
                                                      const juce::KeyPressMappingSet* keyMappings = nullptr);

// Restores the key mappings from the stored "Prefs"' "KEYMAPPINGS" child (tag compared
// without case); false without a "Prefs" or without that child. Mappings naming commands
// the command manager does not know are dropped.
bool LoadKeyMappings (juce::KeyPressMappingSet& mappings);

// Replaces the saved tool-panel state by a new empty "ToolPanel" and lets the tool panel
// write into it.
void SaveToolPanelState (const std::function<void (XmlNode&)>& writeState);
// Makes element a deep copy of the saved state (tag, attributes, children); the caller
// checks that one exists. Returns false when none does.
bool CopyToolPanelState (XmlNode& element);

// 0 "English" .. 8 "Spanish"; any other index "English". The translated form passes the
// name through the current translation.
juce::String GetLanguageName (int index, bool translated);

// Loads a translation file and makes it the current translation. Lines that are not
// well-formed ("original" = "translation", or the language and countries lines) are
// skipped. False when the file cannot be read.
bool LoadTranslationFile (const juce::File& file);
} // namespace kantorel
