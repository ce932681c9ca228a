// The ties that leave a note, found in the note's cell: relinking the heads' tie flags to
// the tie items present, laying those ties out, and removing the tie into or out of a head.

#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Tie.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/CellItemContext.h"

#include <algorithm>
#include <cstdlib>

namespace kantorel
{
namespace
{
// Gives null for no item, for another type and for an item too short to be read as a tie.
CTie* TieItem (CBarItem* item)
{
    return item != nullptr && IsTie (item->type) && item->size >= CTie::kSize ? static_cast<CTie*> (item) : nullptr;
}
} // namespace

// Lays out the tie of each head flagged as tied onward; a flag without a tie item is passed over.
// With redecide the side of each tie is chosen anew, otherwise it stays.
void CTrkBar::LayoutTies (CRawNote& note, bool redecide)
{
    const CCellItemContext cellItems (*this);
    const CTrack* track = GetTrack();
    const int voice = std::clamp (note.GetVoice(), 0, 7);
    // The voice was held to 0-7 because it indexes the track's settings. Without a track the
    // setting is 0.
    const int stemSetting = track != nullptr ? std::clamp<int> (track->stemDirection[voice], 0, 2) : 0;
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        if (!note.Head (h).TieOut())
            continue;
        CTie* tie = TieItem (FindTieFrom (note, h));
        if (tie == nullptr)
            continue;
        if (redecide)
        {
            const bool above = note.IsTieAbove (note.Head (h).sPos, stemSetting, cellItems);
            // The sign of the height holds the side and its size the curve: a height of 12 put
            // below becomes -12.
            tie->height = (int16_t) (above ? std::abs ((int) tie->height) : -std::abs ((int) tie->height));
            // Zero has no sign, so a flat tie below gets -1 to keep its side.
            if (!above && tie->height == 0)
                tie->height = -1;
        }
        note.LayoutTie (*tie, h, false, cellItems);
    }
}

// The tie items decide and the flags follow. Returns whether a head still has a tie going out.
bool CTrkBar::RelinkTiesOut (CRawNote& note)
{
    bool any = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        // Cleared for each head first, so a head whose tie is gone ends without the flag.
        note.Head (h).SetTieOut (false);
        if (FindTieFrom (note, h) != nullptr)
        {
            note.Head (h).SetTieOut (true);
            any = true;
        }
    }
    if (any)
        LayoutTies (note, false);
    return any;
}

// False means that no tie was removed, yet the head's flag has been cleared if the head exists.
bool CTrkBar::RemoveTieOut (CRawNote& note, int head)
{
    if (head < 0 || head >= note.GetHeadCount())
        return false;
    CBarItem* tie = FindTieFrom (note, head);
    note.Head (head).SetTieOut (false);
    if (tie == nullptr)
        return false;
    // The head the tie arrives at loses its tie-in flag.
    int endHead = head;
    // Must come before the tie is marked deleted, since this search finds the tie again to follow
    // it to its end.
    if (CBarItem* next = FindTiedNextNote (note, endHead); next != nullptr && IsNote (next->type))
    {
        auto& target = static_cast<CRawNote&> (*next);
        if (endHead >= 0 && endHead < target.GetHeadCount())
            target.Head (endHead).SetTieIn (false);
    }
    tie->MarkDeleted();
    return true;
}

bool CTrkBar::RemoveTieIn (CRawNote& note, int head)
{
    if (head < 0 || head >= note.GetHeadCount())
        return false;
    // A copy, because the search overwrites it with the head on the earlier note, while head is
    // still needed for this one.
    int startHead = head;
    // Looked up while the flag and the tie are both still in place.
    CBarItem* previous = FindTiedPrevNote (note, startHead);
    CBarItem* tie = FindTieTo (note, head);
    note.Head (head).SetTieIn (false);
    if (tie == nullptr)
        return false;
    if (previous != nullptr && IsNote (previous->type))
    {
        auto& source = static_cast<CRawNote&> (*previous);
        if (startHead >= 0 && startHead < source.GetHeadCount())
            source.Head (startHead).SetTieOut (false);
    }
    // The tie is only marked; the buffer is not compacted here.
    tie->MarkDeleted();
    return true;
}
} // namespace kantorel
