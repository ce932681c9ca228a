/*
 * Maps the record codes of the note family to their handlers, one shared constant for each item
 * type.
 */
#include "items/NoteOps.h"

#include "items/Note.h"
#include "items/Rest.h"
#include "items/Slur.h"
#include "items/Tie.h"
#include "items/Tuplet.h"

namespace kantorel
{
namespace
{
// These constants live as long as the program, so the pointers handed out are never freed.
constexpr TItemOps<CRawNote> kRawNoteOps;
constexpr TItemOps<CRest> kRestOps;
constexpr TItemOps<CNote> kNoteOps;
constexpr TItemOps<CSlur> kSlurOps;
constexpr TItemOps<CTie> kTieOps;
constexpr TItemOps<CTuplet> kTupletOps;
} // namespace

const CItemOps* NoteFamilyOps (int code)
{
    switch (code)
    {
        case 112:
            return &kRawNoteOps;
        case 128:
            return &kRestOps;
        case 144:
            return &kNoteOps;
        case 27:
            return &kSlurOps;
        case 30:
            return &kTieOps;
        case 31:
            return &kTupletOps;
        // Null is no error: it makes KindOps go on to the general table.
        default:
            return nullptr;
    }
}
} // namespace kantorel
