// The engraver settings file reader, with the settings round trip.

#include "FuzzSupport.h"

#include "settings/EngraverSettings.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::CheckSettingsRoundTrip<EngraverSettings> (
        data, size,
        [] {
            EngraverSettings s;
            SetEngraverDefaults (s);
            return s;
        },
        LoadEngraverSettingsFile, SaveEngraverSettingsFile);
    return 0;
}
