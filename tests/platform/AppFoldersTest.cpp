/*
 * Pins how the application's folders lie relative to one another, which names they refuse, and the
 * options of the settings file.
 */
#include "platform/AppFolders.h"

#include <gtest/gtest.h>

namespace kantorel
{
TEST (AppFolders, PathsBesideEachOther)
{
    EXPECT_EQ (GetDataFolder ("/Sound Maps/MIDI Devices"), GetSoundMapsFolder().getChildFile ("MIDI Devices"));
    EXPECT_EQ (GetMidiDeviceMapsFolder(), GetSoundMapsFolder().getChildFile ("MIDI Devices"));
    EXPECT_EQ (ScoresFolderPath ("Audio").getParentDirectory(), ScoresFolderPath().getParentDirectory());
    EXPECT_EQ (ScoresFolderPath().getFileName(), "Scores");
    EXPECT_EQ (ScoresFolderPath().getParentDirectory().getFileName(), "Kantorel 5");
    // A refused name gives an empty File, not the base folder: here a step to the parent, below an
    // absolute path, though GetDataFolder takes a leading slash.
    EXPECT_EQ (ScoresFolderPath ("../x"), juce::File());
    EXPECT_EQ (GetLibrariesFolder ("/etc"), juce::File());
    const auto options = GetAppSettingsOptions();
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_EQ (AppIdentity().versionText, "Version 5.1.3");
}
} // namespace kantorel
