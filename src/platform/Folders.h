#pragma once
// Where the program finds its data folders and keeps the user's settings.
//
// Data folders ("Resources", "Sound Maps", "Sample Instruments", ...) live in one data
// root, found in this order: $KANTOREL_DATA_DIR; <folder of the executable>/../share/kantorel;
// $XDG_DATA_HOME/kantorel (default ~/.local/share/kantorel); each entry of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share) with /kantorel. The first that exists wins.
// User settings go to $XDG_CONFIG_HOME/kantorel (default ~/.config/kantorel).

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace kantorel::platform
{
// The inputs of the folder search, so that the order can be tested without touching
// the real environment or file system.
struct FolderEnvironment
{
    std::function<std::optional<juce::String> (const char* name)> getEnv;
    juce::File executable;
    juce::File home;
    std::function<bool (const juce::File&)> isDirectory;

    // The environment of this process.
    static FolderEnvironment current();
};

// The data root; a non-existent File when none of the candidates exists.
juce::File resolveDataRoot (const FolderEnvironment& env);

// The user settings folder (not created).
juce::File resolveUserSettingsFolder (const FolderEnvironment& env);

// The data root of this process (resolved once per call; cheap).
juce::File dataRoot();

// A named folder inside the data root, e.g. dataFolder ("Resources"). Empty names give
// the root. Names holding ".." or an absolute path are refused (empty File).
juce::File dataFolder (const juce::String& name);

// The user settings folder of this process, created when missing.
juce::File userSettingsFolder();
} // namespace kantorel::platform
