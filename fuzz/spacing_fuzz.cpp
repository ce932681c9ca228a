// The note-spacing file reader. A table that loads is saved and loaded again into the
// same starting table: it must come back equal.

#include "FuzzSupport.h"

#include "settings/NoteSpacing.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    TNoteSpacing loaded;
    SetNoteSpacingPreset (loaded, 1.0f, 0);
    if (! LoadNoteSpacingFile (loaded, fuzz::WriteScratch ("spacing.xml", data, size)))
        return 0;
    const auto saved = fuzz::ScratchFolder().getChildFile ("spacing-saved.xml");
    if (! SaveNoteSpacingFile (loaded, saved))
        fuzz::Fail ("a loaded note-spacing table cannot be saved");
    TNoteSpacing reloaded;
    SetNoteSpacingPreset (reloaded, 1.0f, 0);
    if (! LoadNoteSpacingFile (reloaded, saved) || ! (reloaded == loaded))
        fuzz::Fail ("a saved note-spacing table does not load back as it was");
    return 0;
}
