/*
 * Builds the paths the application uses, from the platform's data folder and the user's special
 * folders. Nothing here creates a folder or checks that one exists.
 */
#include "app/AppFolders.h"

#include "platform/Folders.h"

namespace kantorel
{
juce::File GetDataFolder (const juce::String& subPath) { return platform::dataFolder (subPath); }

juce::File GetLibrariesFolder (const juce::String& name)
{
    auto libraries = platform::dataFolder ("Libraries");
    if (name.isEmpty() || libraries == juce::File())
        return libraries;
    // getChildFile returns an absolute argument as it is, dropping the base folder. Such names,
    // and any containing "..", give an empty File.
    if (name.contains ("..") || juce::File::isAbsolutePath (name))
        return {};
    return libraries.getChildFile (name);
}

juce::File GetScoresFolder (const juce::String& subPath)
{
    auto scores = GetDocumentsFolder().getChildFile ("Kantorel").getChildFile ("Scores");
    if (subPath.isEmpty())
        return scores;
    // Unlike GetLibrariesFolder, a refused sub-path falls back to the Scores folder itself.
    if (subPath.contains ("..") || juce::File::isAbsolutePath (subPath))
        return scores;
    return scores.getChildFile (subPath);
}

juce::File GetPicturesFolder() { return juce::File::getSpecialLocation (juce::File::userPicturesDirectory); }

juce::File GetDocumentsFolder() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }
} // namespace kantorel
