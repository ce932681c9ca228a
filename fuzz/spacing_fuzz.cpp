// The note-spacing file reader, with the settings round trip.

#include "FuzzSupport.h"

#include "settings/NoteSpacing.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::CheckSettingsRoundTrip<TNoteSpacing> (
        data, size,
        [] {
            TNoteSpacing t;
            SetNoteSpacingPreset (t, 1.0f, 0);
            return t;
        },
        LoadNoteSpacingFile, SaveNoteSpacingFile);
    return 0;
}
