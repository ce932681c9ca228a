// The preferences file: the record, the language, the recent-files list and the key
// mappings, read as at start-up.

#include "FuzzSupport.h"

#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& settings = Settings();
    const auto showMessage = settings.showMessage;
    const auto folder = fuzz::ScratchFolder().getChildFile ("prefs");
    folder.createDirectory();
    fuzz::WriteScratch ("prefs/Preferences.settings", data, size);
    settings.prefsFolder = folder;
    SetDefaultPreferences();
    LoadPreferences();
    {
        juce::ApplicationCommandManager commands;
        LoadKeyMappings (*commands.getKeyMappings());
    }
    // Closes the file object without writing it and drops what was read.
    settings.Reset();
    settings.showMessage = showMessage;
    return 0;
}
