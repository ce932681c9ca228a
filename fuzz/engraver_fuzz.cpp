// The engraver settings file reader. Settings that load are saved and loaded again into
// the same starting values: they must come back equal.

#include "FuzzSupport.h"

#include "settings/EngraverSettings.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    EngraverSettings loaded;
    SetEngraverDefaults (loaded);
    if (! LoadEngraverSettingsFile (loaded, fuzz::WriteScratch ("engraver.xml", data, size)))
        return 0;
    const auto saved = fuzz::ScratchFolder().getChildFile ("engraver-saved.xml");
    if (! SaveEngraverSettingsFile (loaded, saved))
        fuzz::Fail ("loaded engraver settings cannot be saved");
    EngraverSettings reloaded;
    SetEngraverDefaults (reloaded);
    if (! LoadEngraverSettingsFile (reloaded, saved) || ! (reloaded == loaded))
        fuzz::Fail ("saved engraver settings do not load back as they were");
    return 0;
}
