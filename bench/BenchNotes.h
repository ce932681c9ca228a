#pragma once
// A note record built in place for the benchmarks' cells: one head at a pitch, of a
// duration index, its slot proportional to its clock in a 4/4 measure.

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"

#include <array>

namespace kantorel
{
struct TNote
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    TNote (int clock, int pitch, int index)
    {
        auto* r = reinterpret_cast<CBarItem*> (bytes.data());
        r->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (ItemType::kNote, r, kMaxItemSize);
        r->InitItem (0, clock, clock * 1024 / 1920);
        auto* n = static_cast<CRawNote*> (r);
        n->SetIndex (index);
        n->headCount = 1;
        n->Head (0) = TNoteHead {};
        n->Head (0).pitch = (uint8_t) pitch;
        n->Head (0).sPos = (int8_t) (pitch - 67);
        n->Head (0).onVelocity = 64;
        n->Head (0).clocks = (int16_t) CRawHead::IndexClocks (index);
        n->size = (uint16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    }
    const CBarItem& operator*() const { return *reinterpret_cast<const CBarItem*> (bytes.data()); }
};
} // namespace kantorel
