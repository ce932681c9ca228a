#pragma once
// Notes and rests of the track and cell tests, in a scratch of their own.

#include "ModelTestSupport.h"

#include "items/RawNote.h"
#include "items/Rest.h"

namespace kantorel::test
{
// A note (144), raw note (112) or rest (128) of a duration index, with one head of the
// pitch at the staff position (a rest at that position).
struct TNoteOf : TItem
{
    TNoteOf (int code, int clock, int index, int pitch = 67, int sPos = -1, int voice = 0, int slot = -1)
        : TItem (code, clock, voice)
    {
        auto* n = static_cast<CRawNote*> (Bar());
        n->SetIndex (index);
        n->slot = (int16_t) (slot >= 0 ? slot : clock * 1024 / 1920);
        if (code == 144 || code == 112)
        {
            n->headCount = 1;
            n->Head (0) = TNoteHead{};
            n->Head (0).pitch = (uint8_t) pitch;
            n->Head (0).sPos = (int8_t) sPos;
            n->Head (0).clocks = (int16_t) CRawHead::IndexClocks (index);
            n->size = (uint16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
        }
        else
            static_cast<CRest*> (Bar())->SetSPos (sPos);
    }
    CRawNote& Note() { return *static_cast<CRawNote*> (Bar()); }
};

// The live items of a type code in a cell, in buffer order.
inline std::vector<CBarItem*> LiveOf (CTrkBar& cell, int code)
{
    std::vector<CBarItem*> out;
    CBarItem* c = nullptr;
    while (cell.NextItemOfTypeAnyVoice (c, code))
        out.push_back (c);
    return out;
}
} // namespace kantorel::test
