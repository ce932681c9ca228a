#pragma once
// A note record built in place for the benchmarks' cells: one head at a pitch, of a
// duration index, its slot proportional to its clock in a 4/4 measure.

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/TrkBar.h"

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

// Four quarter notes of middle C (staff position 0) in every cell of the score, each
// sounding `clocks`, with the velocity and time offset given.
inline void FillQuarterNotes (CScore& score, int clocks = 480, int velocity = 0, int offsetTime = 0)
{
    alignas (8) std::array<uint8_t, 256> bytes {};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kNote, r, (int) bytes.size());
    auto* n = static_cast<CRawNote*> (r);
    n->SetIndex (3);
    n->headCount = 1;
    n->Head (0) = TNoteHead {};
    n->Head (0).pitch = 60;
    n->Head (0).onVelocity = (uint8_t) velocity;
    n->Head (0).clocks = (int16_t) clocks;
    n->Head (0).offsetTime = (int16_t) offsetTime;
    n->size = (int16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
            for (int c = 0; c < 1920; c += 480)
            {
                n->InitItem (0, c, c * 1024 / 1920);
                cell.Items().InsertItemSorted (*n);
            }
}
} // namespace kantorel
