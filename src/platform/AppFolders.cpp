/*
 * Works out where the program's data, scores, pictures, settings and MP3 encoder live. An empty
 * juce::File means that no path is available, and callers must test for it. The user's score paths
 * are built from the names in the shared AppIdentity, so those must be set before the first
 * request. Apart from GetScoresFolder, which may create a directory, the functions only compute or
 * look up paths.
 */
#include "platform/AppFolders.h"

#include "platform/Folders.h"

namespace kantorel
{
AppIdentityState& AppIdentity()
{
    static AppIdentityState state;
    return state;
}

juce::File GetDataFolder (const juce::String& subPath) { return platform::dataFolder (subPath); }

namespace
{
// getChildFile would return an absolute path unchanged and let ".." climb out of the parent
// folder, so such names are refused. The test for ".." is purely textual: "Take..2" is refused
// too.
bool IsPlainSubPath (const juce::String& path)
{
    return ! path.contains ("..") && ! juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~');
}
} // namespace

juce::File GetLibrariesFolder (const juce::String& name)
{
    auto libraries = platform::dataFolder ("Libraries");
    if (name.isEmpty() || libraries == juce::File())
        return libraries;
    if (! IsPlainSubPath (name))
        return {};
    return libraries.getChildFile (name);
}

juce::File GetSoundMapsFolder() { return GetDataFolder ("Sound Maps"); }

juce::File GetMidiDeviceMapsFolder() { return GetDataFolder ("Sound Maps/MIDI Devices"); }

// A sub path replaces "Scores" instead of going below it: "Sets" gives
// Documents/company/application/Sets.
juce::File ScoresFolderPath (const juce::String& subPath)
{
    if (subPath.isNotEmpty() && ! IsPlainSubPath (subPath))
        return {};
    const auto& id = AppIdentity();
    return GetDocumentsFolder()
        .getChildFile (id.companyName)
        .getChildFile (id.applicationName)
        .getChildFile (subPath.isEmpty() ? juce::String ("Scores") : subPath);
}

juce::File GetScoresFolder (const juce::String& subPath)
{
    auto folder = ScoresFolderPath (subPath);
    // With createUserFolders off, the returned folder may not exist.
    if (folder == juce::File() || ! AppIdentity().createUserFolders)
        return folder;
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return {};
    return folder;
}

juce::File GetPicturesFolder() { return juce::File::getSpecialLocation (juce::File::userPicturesDirectory); }

juce::File GetDocumentsFolder() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }

juce::File GetScoreBackgroundPath()
{
    auto resources = GetDataFolder ("Resources");
    return resources == juce::File() ? juce::File() : resources.getChildFile ("ScoreBackground.png");
}

// The first absolute PATH entry holding the file wins; relative and empty entries are skipped. The
// fallback in Resources is returned without checking that it exists.
juce::File GetMp3EncoderPath()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    for (const auto& dir : juce::StringArray::fromTokens (path, ":", {}))
        if (juce::File::isAbsolutePath (dir))
            if (auto lame = juce::File (dir).getChildFile ("lame"); lame.existsAsFile())
                return lame;
    auto resources = GetDataFolder ("Resources");
    return resources == juce::File() ? juce::File() : resources.getChildFile ("lame");
}

juce::PropertiesFile::Options GetAppSettingsOptions()
{
    auto& id = AppIdentity();
    juce::PropertiesFile::Options o;
    o.applicationName = id.applicationName;
    o.filenameSuffix = "settings";
    // A full path here takes the place of the default parent folder that JUCE would otherwise put
    // in front.
    o.folderName = platform::userSettingsFolder().getFullPathName();
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    // Changes within three seconds of each other are gathered into one write.
    o.millisecondsBeforeSaving = 3000;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    id.versionText = "Version 5.1.3";
    return o;
}
} // namespace kantorel
