// libFuzzer target for the XML score reader: the input is the file's bytes, tried as the
// plain and as the compressed form.

#include "files/OpenResult.h"
#include "model/Score.h"

#include <juce_events/juce_events.h>

#include <cstdint>

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static juce::ScopedJuceInitialiser_GUI init;
    static const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kantorel_fuzz");
    folder.createDirectory();
    Files().showMessage = [] (const juce::String&, const juce::String&) {};
    for (const char* ext : { "f.kxml", "f.kntx" })
    {
        const auto file = folder.getChildFile (ext);
        file.replaceWithData (data, size);
        CScore score;
        if (score.Open (file) == kOpenOk)
        {
            if (score.CheckStructure().failed())
                __builtin_trap(); // an open document must be consistent
            score.SaveXml (folder.getChildFile ("out.kntx").getFullPathName());
        }
    }
    return 0;
}
