// The note's transposition: each selected head moves by scale steps in the key, by
// semitones, or by an interval that keeps its quality, and is spelt for the key.

#include "items/ItemContext.h"
#include "items/ItemOps.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "items/TieType.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr int kPercussionStaff = 3;
constexpr int kTablatureStaff = 4;

int FloorMod (int a, int b)
{
    const int m = a % b;
    return m < 0 ? m + b : m;
}

// The accidental a head stores for an alteration on its degree: none when the key
// already gives it, a natural where the key alters the degree and the head does not.
int StoredAccidental (int alter, int keyAccidental)
{
    return alter == AccidentalToAlter (keyAccidental) ? kAccNone : AlterToAccidental (alter);
}
} // namespace

int CRawNote::Transpose (int head, int steps, int mode, int clef, int key, const CItemContext& ctx)
{
    if (IsTablature() || headCount == 0)
        return 0;
    const int staffType = ctx.GetStaffType();
    if (staffType == kTablatureStaff || (staffType == kPercussionStaff && mode != 2))
        return 0;
    if (steps == 0)
        return 0;
    const int middleC = GetClefRow (clef).middleC;
    const int count = std::min<int> (headCount, MaxHeads (size));
    int moved = 0;
    for (int i = 0; i < count; ++i)
    {
        auto& h = Head (i);
        if (head == kWholeItem ? !h.IsSelected() : head != i)
            continue;
        int keyAcc = 0;
        StaffPosToPitch (h.sPos, clef, key, keyAcc);
        int pitch = h.pitch, sPos = h.sPos, accidental = kAccNone;
        if (mode == 1)
        {
            // Within the key: the position moves by the steps and the pitch is the
            // key's scale pitch there, its sign the key's own.
            sPos = h.sPos + std::clamp (steps, -7, 7);
            pitch = StaffPosToPitch (sPos, clef, key);
            if ((steps > 0) != (pitch > h.pitch) && pitch != h.pitch)
                continue; // folded at the ends of the range
        }
        else if (mode == 2)
        {
            pitch = h.pitch + steps;
            sPos = PitchToStaffPos (pitch, clef, key);
            accidental = GetSpellingCode (pitch, key);
        }
        else
        {
            if (steps < -kNumIntervals || steps > kNumIntervals)
                continue;
            // The head's written name: its letter from the position, its sign its own or
            // the key's.
            const int letter = FloorMod (h.sPos - middleC, 7);
            const int written = h.GetAccidental() != kAccNone ? h.GetAccidental() : keyAcc;
            int l = letter, a = written;
            pitch = h.pitch + TransposeSpelled (l, a, steps);
            sPos = h.sPos + (l - letter);
            int newKeyAcc = 0;
            StaffPosToPitch (sPos, clef, key, newKeyAcc);
            accidental = StoredAccidental (AccidentalToAlter (a), newKeyAcc);
        }
        if (pitch < 0 || pitch > 127 || sPos < -128 || sPos > 127)
            continue;
        h.pitch = (uint8_t) pitch;
        h.sPos = (int8_t) sPos;
        h.SetAccidental (accidental);
        if (h.TieOut())
        {
            if (auto* tie = ctx.FindTieFrom (*this, i))
            {
                auto& t = static_cast<CTieType&> (*tie);
                t.SetSPos (sPos);
                t.SetEndSPos (sPos);
                t.SetPitch (pitch);
            }
            else
                h.SetTieOut (false);
        }
        ++moved;
    }
    if (moved > 0)
    {
        UpdateStemDirection (3, ctx);
        SetChanged (true);
    }
    return moved;
}
} // namespace kantorel
