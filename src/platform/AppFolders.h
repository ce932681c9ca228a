#pragma once
// Where the program's folders and settings files lie: the data folder and its libraries,
// the user's scores, audio and auto-save folders beside each other, the pictures folder,
// and the storage options of the application's properties files.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace kantorel
{
// The application's names and the texts derived from them; set at start-up.
struct AppIdentityState
{
    juce::String companyName = "Fenlowe";
    juce::String applicationName = "Kantorel 5";
    juce::String binaryExtension = ".knt";
    juce::String nativeExtension = ".kntx";
    juce::String versionText; // "Version 5.1.3", rebuilt by GetAppSettingsOptions
    bool createUserFolders = false; // set by start-up: GetScoresFolder creates missing folders
    void Reset() { *this = AppIdentityState {}; }
};
AppIdentityState& AppIdentity();

// A sub-path of the data folder ("Resources/Languages"); never fails (the path may not exist).
juce::File GetDataFolder (const juce::String& subPath);
// A named sub-folder of the "Libraries" data folder, or that folder for an empty name.
juce::File GetLibrariesFolder (const juce::String& name);
// "Sound Maps" and "Sound Maps/MIDI Devices" of the data folder.
juce::File GetSoundMapsFolder();
juce::File GetMidiDeviceMapsFolder();
// A folder of the user's documents under company and application name: the named one, or
// "Scores" for an empty name ("Audio" and "Auto Save" lie beside "Scores"). Once the
// program has started, created when missing; an empty File when it cannot be created or
// the name is not a plain sub-path. (Before start-up, in tests and tools, only the path.)
juce::File GetScoresFolder (const juce::String& subPath = {});
// The same path without creating anything.
juce::File ScoresFolderPath (const juce::String& subPath = {});
// The user's pictures folder.
juce::File GetPicturesFolder();
// The user's documents folder.
juce::File GetDocumentsFolder();
// "Resources/ScoreBackground.png" of the data folder (the middle area's background).
juce::File GetScoreBackgroundPath();
// The external MP3 encoder the audio export runs: the "lame" program on the search path,
// else "Resources/lame" of the data folder.
juce::File GetMp3EncoderPath();

// Storage options of the application's properties files ("<application name>.settings" in
// the user settings folder); also rebuilds the version text.
juce::PropertiesFile::Options GetAppSettingsOptions();
} // namespace kantorel
