// The translation files of the user interface: loaded as the current translation, then
// used to translate a few texts.

#include "FuzzSupport.h"

#include "settings/Preferences.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! LoadTranslationFile (fuzz::WriteScratch ("translation.txt", data, size)))
        fuzz::Fail ("an existing translation file was not read");
    for (const char* text : { "File", "Open...", "Save", "" })
        juce::translate (text);
    for (int i = -1; i <= 9; ++i)
        GetLanguageName (i, true);
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    return 0;
}
