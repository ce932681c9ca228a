#pragma once
// Folder services of the application shell that the settings and library code call. This
// header holds only what those need today; the application shell completes it.

#include <juce_core/juce_core.h>

namespace kantorel
{
// A sub-path of the data folder ("Resources/Languages"); never fails (the path may not exist).
juce::File GetDataFolder (const juce::String& subPath);
// A named sub-folder of the "Libraries" data folder, or that folder for an empty name.
juce::File GetLibrariesFolder (const juce::String& name);
// The application's "Scores" folder in the user's documents, or a named sub-folder of it.
juce::File GetScoresFolder (const juce::String& subPath = {});
// The user's pictures folder.
juce::File GetPicturesFolder();
// The user's documents folder.
juce::File GetDocumentsFolder();
} // namespace kantorel
