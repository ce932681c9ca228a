#include "items/NoteOps.h"

#include "items/Note.h"
#include "items/Rest.h"

namespace kantorel
{
namespace
{
constexpr TItemOps<CRawNote> kRawNoteOps;
constexpr TItemOps<CRest> kRestOps;
constexpr TItemOps<CNote> kNoteOps;
} // namespace

const CItemOps* NoteFamilyOps (int code)
{
    switch (code)
    {
        case 112: return &kRawNoteOps;
        case 128: return &kRestOps;
        case 144: return &kNoteOps;
        default: return nullptr;
    }
}
} // namespace kantorel
