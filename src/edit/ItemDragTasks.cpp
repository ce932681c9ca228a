/*
 * Turns pointer gestures on notes, beams, pedals and selected groups into edits of the item
 * records in their cells. A press notes or saves what the release will need, drag steps change the
 * records, and the release settles what depends on them: the full score behind a part view, the
 * system's spacing, a beam's tuplets. Movement is scaled by the staff space, and where a division
 * leaves a remainder it is carried in pending so that slow drags add up. Items live inside a
 * cell's buffer, so PressedNote checks that a note is still there, and a pedal's pointers are
 * replaced once its record has grown.
 */
#include "edit/ItemDragTasks.h"

#include "edit/EditState.h"

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "settings/AppearancePrefs.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstdlib>

namespace kantorel
{
namespace
{
// Null covers every case in which a stem, accidental or mark drag has no note to work on: no item,
// another kind, no cell, or an item no longer in the cell's buffer. The callers then leave the
// note alone.
CNote* PressedNote (const TGesture& g)
{
    if (g.item == nullptr || g.item->type != ItemType::kNote || g.cell == nullptr || ! g.cell->Items().Contains (g.item))
        return nullptr;
    return static_cast<CNote*> (g.item);
}
} // namespace

// Works in quarter spaces, of which the default stem has 14. With space 8, distance 28 gives (112
// + 3) / 8 = 14 quarters and height 0; distance 40 gives 20 quarters and height 6. Distance -40
// gives the same height with flip set.
CDragStemTask::TStemDrag CDragStemTask::StemForDistance (int distance, int space)
{
    TStemDrag r;
    // A space of 0 would divide by zero below.
    space = std::max (space, 1);
    r.flip = distance < 0;
    // At an even space this rounds to the nearest quarter, an exact half going down: at space 8,
    // 29 units are 14.5 quarters and give 14.
    const int quarters = (std::abs (distance) * 4 + space / 2 - 1) / space;
    r.height = std::clamp (quarters - 14, -64, 63);
    return r;
}

void CDragStemTask::OnPress (TGesture& g)
{
    // In a part view the stem is the part's own: the full score keeps it (OnRelease).
    BeginPartViewTwin (GetName());
    if (const auto* note = PressedNote (g))
    {
        // The stem as it was before the drag. OnDrag overwrites both values in the note, so
        // OnRelease needs these copies for KeepStemInFullScore.
        pressUp = note->IsStemUp();
        pressHeight = note->GetStemHeight();
    }
    if (g.cell != nullptr)
        AddCellUpdate (*g.cell);
}

// The height is set afresh from the pointer's place at each step, so there is no remainder to
// carry. After a flip the next step measures from the head at the other end of the chord.
void CDragStemTask::OnDrag (TGesture& g)
{
    auto* note = PressedNote (g);
    if (note == nullptr || note->GetHeadCount() == 0)
        return;
    const CCellItemContext ctx (*g.cell);
    const int space = ctx.GetSpaceSize();
    // The head nearest the stem's end: the stem leaves the chord there.
    const auto stem = note->GetStemGeometry (0, ctx);
    // Taking the default 14 quarters and the note's own adjustment from the stem length leaves the
    // span of the chord, here in drawing units. Length 24, height 6 and space 8 give (24 - 14 - 6)
    // * 8 / 4 = 8.
    const int chord = (note->GetStemLength() - 14 - note->GetStemHeight()) * space / 4;
    const int endHeadY = note->IsStemUp() ? stem.y1 - chord : stem.y1 + chord;
    const int y = ToDrawing (g.current).y;
    // Positive while the pointer is on the stem's side of that head, with y growing downwards. For
    // an up stem whose head is at 100, y 72 gives 28 and keeps the side; y 128 gives -28 and flips
    // the stem.
    const int distance = note->IsStemUp() ? endHeadY - y : y - endHeadY;
    const auto next = StemForDistance (distance, space);
    if (next.flip)
        note->SetStemUp (! note->IsStemUp());
    note->SetStemHeight (next.height);
    SetChanged();
    AddCellUpdate (*g.cell);
    Refresh();
}

void CDragStemTask::OnRelease (TGesture& g)
{
    // A click without movement has changed no stem, so nothing is updated or handed to the full
    // score.
    if (g.moved && g.cell != nullptr)
    {
        g.cell->UpdateChangedItems();
        AddCellUpdate (*g.cell);
        if (auto* note = PressedNote (g))
            KeepStemInFullScore (*g.cell, *note, pressUp, pressHeight);
    }
    Refresh();
}

void CDragAccTask::OnPress (TGesture& g)
{
    if (g.cell != nullptr)
        AddCellUpdate (*g.cell);
}

void CDragAccTask::OnDrag (TGesture& g)
{
    auto* note = PressedNote (g);
    // The head index was fixed when the task was made, so it is checked against the note's present
    // head count before Head is called.
    if (note == nullptr || head < 0 || head >= note->GetHeadCount())
        return;
    const CCellItemContext ctx (*g.cell);
    // Pixels to offset units of 4 hundredths of a space, the remainder carried.
    const int unit = std::max (ctx.GetSpaceSize(), 1) * 4;
    // At space 8 a unit is 32. One pixel to the right adds 100, which is 3 units with 4 left in
    // pending; eight such pixels make 800 / 32 = 25 units, so no movement is lost to rounding.
    pending += g.step.x * 100;
    const int units = pending / unit;
    pending -= units * unit;
    if (units == 0)
        return;
    auto& h = note->Head (head);
    // The offset counts leftwards, so 3 units to the right (dx 12) lower it by 3. The clamp to
    // 0..255 in OffsetAfter is what lets the result fit a byte.
    h.accOffset = (uint8_t) OffsetAfter (h.accOffset, units * 4);
    SetChanged();
    AddCellUpdate (*g.cell);
    Refresh();
}

void CDragAccTask::OnRelease (TGesture& g)
{
    if (g.moved && score != nullptr && g.cell != nullptr && Prefs().Space)
    {
        // The measure's spacing follows the accidental's new room; its system takes the
        // measures' new widths and is justified again.
        const int b = g.cell->GetIndex();
        if (const auto* line = score->GetBars()[b].GetLine())
        {
            // The system's last measure is cut at the end of the score. The max in the call below
            // keeps the range from running backwards when the system holds no measures.
            const int first = line->firstBar, last = std::min (line->firstBar + line->numBars, score->GetBars().Count()) - 1;
            // This comes before RelayoutBarSystem, which changes widths across the whole system,
            // so that an undo can give them all back. If the save fails, the exception leaves
            // before any layout is touched.
            if (! SaveBars (first, std::max (first, last)))
                ThrowTaskMemoryError();
        }
        score->RelayoutBarSystem (b);
        SetRepaintAll();
    }
    if (g.cell != nullptr)
        AddCellUpdate (*g.cell);
    Refresh();
}

void CDragMarkTask::OnDrag (TGesture& g)
{
    auto* note = PressedNote (g);
    if (note == nullptr)
        return;
    auto* m = note->GetMark (mark);
    if (m == nullptr || m->IsDeleted())
        return;
    const CCellItemContext ctx (*g.cell);
    // Drawing units to hundredths of a space.
    const int space = std::max (ctx.GetSpaceSize(), 1);
    // Both axes carry their own remainder. At space 8 a step of (3, -1) adds (300, -100), which
    // moves the mark by (37, -12) and leaves (4, -4).
    pending += g.step * 100;
    const juce::Point<int> d (pending.x / space, pending.y / space);
    pending -= d * space;
    m->hOffset = (int16_t) std::clamp (m->hOffset + d.x, -32000, 32000);
    m->vOffset = (int16_t) std::clamp (m->vOffset + d.y, -32000, 32000);
    // Past the note's outer staff position by more than a step the mark changes sides.
    const bool above = (m->flags & TNoteMark::kDrawAbove) != 0;
    // The two sides have different limits, so a mark does not flicker between them. For a note
    // spanning positions 2 to 6, a mark above goes below at 0 or lower, and one below comes back
    // above at 8 or higher.
    if (above ? g.staffPos < note->GetBottomSPos() - 1 : g.staffPos > note->GetTopSPos() + 1)
    {
        // Both bits are toggled together, so a second crossing puts both back as they were.
        m->flags = (uint8_t) (m->flags ^ TNoteMark::kDrawAbove ^ TNoteMark::kFlip);
        // The old distance was measured on the other side of the note. Later steps build a new one
        // from 0, while the sideways offset stays.
        m->vOffset = 0;
    }
    SetChanged();
    AddCellUpdate (*g.cell);
    Refresh();
}

void CDragMarkTask::OnRelease (TGesture& g)
{
    if (g.cell != nullptr)
        AddCellUpdate (*g.cell);
    Refresh();
}
} // namespace kantorel

#include "items/Beam.h"
#include "items/Tuplet.h"

namespace kantorel
{
// A record that is no beam, or is too short for one, gives default ends. OnPress keeps one reading
// and TakeTuplets takes another after the drag; the tuplets follow the difference.
CDragBeamTask::TBeamEnds CDragBeamTask::EndsOf (const CBarItem& item)
{
    TBeamEnds e;
    if (item.type != ItemType::kBeam || item.size < CBeam::kSize)
        return e;
    const auto& beam = static_cast<const CBeam&> (item);
    const auto& main = beam.Part (0);
    e.up = main.Has (TBeamPart::kLeftUp);
    e.startSPos = beam.startSPos;
    e.endSPos = beam.endSPos;
    e.startVOffset = main.startVOffset;
    e.endVOffset = main.endVOffset;
    return e;
}

// Moves the tuplets that belong to the beam: same voice, starting and ending in this cell, and
// within the beam's slots. Others keep their place, and nothing is written when the beam neither
// moved nor changed sides.
void CDragBeamTask::TakeTuplets (CTrkBar& cell, const CBarItem& item, const TBeamEnds& was)
{
    if (item.type != ItemType::kBeam || item.size < CBeam::kSize || ! cell.HasBuffer())
        return;
    const auto& beam = static_cast<const CBeam&> (item);
    const auto now = EndsOf (item);
    // Hundredths of a space, down positive: a staff position is 50 up.
    const int dStart = (now.startVOffset - was.startVOffset) - 50 * (now.startSPos - was.startSPos);
    // An end that rises from position 4 to 6 with the same offset gives -50 * 2 = -100, one space
    // up. If its offset also grew by 100 the result is 0, since the end is where it was.
    const int dEnd = (now.endVOffset - was.endVOffset) - 50 * (now.endSPos - was.endSPos);
    const bool flipped = now.up != was.up;
    // When the beam ends in a later measure its endSlot counts in that measure and cannot bound
    // the tuplets here, so 1024 is the limit instead.
    const int first = beam.slot, last = beam.Part (0).endBar == 0 ? beam.Part (0).endSlot : 1024;
    const int voice = beam.GetVoice();
    if (dStart == 0 && dEnd == 0 && ! flipped)
        return;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
    {
        if (i->type != ItemType::kTuplet || i->size < CTuplet::kSize || i->GetVoice() != voice)
            continue;
        auto& t = static_cast<CTuplet&> (*i);
        if (t.slot < first || t.endBar != 0 || t.endSlot > last)
            continue;
        if (flipped)
        {
            if (t.Has (CTuplet::kManualFlip))
            {
                // Placed by hand on the old side: it goes back to automatic placement.
                t.Set (CTuplet::kManualFlip, false);
                t.startVOffset = t.endVOffset = 0;
                t.SetChanged (true);
                continue;
            }
            // Mirroring comes before the shift. An offset of 30 with dStart -100 first becomes -30
            // and then -130; in the other order the beam's own movement would be mirrored too.
            t.height = (int16_t) -t.height;
            t.startVOffset = (int16_t) -t.startVOffset;
            t.endVOffset = (int16_t) -t.endVOffset;
        }
        t.startVOffset = (int16_t) std::clamp (t.startVOffset + dStart, -32000, 32000);
        t.endVOffset = (int16_t) std::clamp (t.endVOffset + dEnd, -32000, 32000);
    }
}

void CDragBeamTask::OnPress (TGesture& g)
{
    CDragTask::OnPress (g);
    if (g.item == nullptr || g.item->type != ItemType::kBeam || score == nullptr)
        return;
    // Must be read before the first drag step, which may change the beam.
    before = EndsOf (*g.item);
    // The measure before the beam (its stems may reach into it) and those it spans.
    const auto& beam = static_cast<const CBeam&> (*g.item);
    // With startBar 5 and endBar 1 the loop saves measures 4 and 6. It leaves out startBar itself
    // and stays within the score.
    const int span = std::max<int> (beam.Part (0).endBar, 0);
    for (int b = std::max (startBar - 1, 0); b <= std::min (startBar + span, score->GetBars().Count() - 1); ++b)
        if (b != startBar && ! SaveTrackBar (startTrack, b))
            ThrowTaskMemoryError();
}

void CDragBeamTask::OnRelease (TGesture& g)
{
    CDragTask::OnRelease (g);
    if (! g.moved || g.cell == nullptr || g.item == nullptr || ! g.cell->Items().Contains (g.item)
        || g.item->type != ItemType::kBeam)
        return;
    // Comes before UpdateChangedItems, so that the update already finds the tuplets in their new
    // places.
    TakeTuplets (*g.cell, *g.item, before);
    g.cell->UpdateChangedItems();
    AddCellUpdate (*g.cell);
    Refresh();
}
} // namespace kantorel

#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "model/Selection.h"

namespace kantorel
{
bool CDragGroupTask::BeginGroup (CScore* s)
{
    // At least one track and one measure are needed, because the bounds below are clipped to
    // Count() - 1.
    if (s == nullptr || s->GetTracks().IsEmpty() || s->GetBars().IsEmpty() || ! BeginGesture (s, "Drag Symbols", nullptr, false))
        return false;
    const auto& sel = s->GetSelection();
    // An unset or negative bound becomes 0 and one past the end becomes the last index: with 3
    // tracks, 7 becomes 2.
    const auto clean = [] (int v, int top) { return v < 0 || v == CSelection::kNone ? 0 : std::min (v, top); };
    firstTrack = clean (sel.firstTrack, s->GetTracks().Count() - 1);
    lastTrack = clean (sel.lastTrack, s->GetTracks().Count() - 1);
    firstBar = clean (sel.firstBar, s->GetBars().Count() - 1);
    lastBar = clean (sel.lastBar, s->GetBars().Count() - 1);
    if (! SaveRange (firstTrack, firstBar, lastTrack, lastBar))
        return false;
    // In a part view the full score's twin carries the step, as for a single item.
    BeginPartViewTwin ("Drag Symbols");
    return true;
}

// The drag steps and the release share this test, so the items whose offsets go to the full score
// are of the kinds that were moved. kRawNote is left out along with the notes.
bool CDragGroupTask::IsMovedKind (const CBarItem& i)
{
    return i.Ops().IsSelected (i) && i.type != ItemType::kNote && i.type != ItemType::kRest && i.type != ItemType::kRawNote
           && i.type != ItemType::kBeam;
}

// The walk goes on from the record that act was given, so act may change its fields but must not
// resize or remove records in the cell.
int CDragGroupTask::ForMovedItems (const std::function<void (CBarItem&, CTrkBar&, const CCellItemContext&)>& act)
{
    int moved = 0;
    for (int t = firstTrack; t <= lastTrack; ++t)
        for (int b = firstBar; b <= lastBar; ++b)
        {
            auto* c = score->GetTrkBar (t, b);
            if (c == nullptr || ! c->HasBuffer())
                continue;
            const CCellItemContext context (*c);
            bool any = false;
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if (IsMovedKind (*i))
                {
                    act (*i, *c, context);
                    any = true;
                    ++moved;
                }
            if (any)
                AddCellUpdate (t, b);
        }
    if (moved > 0)
        SetChanged();
    return moved;
}

int CDragGroupTask::MoveSelectedBy (int dx, int dy)
{
    if (score == nullptr || (dx == 0 && dy == 0))
        return 0;
    return ForMovedItems ([&] (CBarItem& i, CTrkBar&, const CCellItemContext&) { i.Ops().MoveOffsetBy (i, dx, dy); });
}

int CDragGroupTask::DragSelectedInPart (juce::Point<int> step)
{
    if (score == nullptr || step.isOrigin())
        return 0;
    return ForMovedItems (
        [&] (CBarItem& i, CTrkBar&, const CCellItemContext& context)
        {
            // Each item gets a fresh context, so nothing that one item's Drag writes there can
            // reach the next.
            auto drag = StepContext();
            drag.dx = step.x;
            drag.dy = step.y;
            drag.moved = true;
            i.Ops().Drag (i, drag, context);
        });
}

void CDragGroupTask::OnDrag (TGesture& g)
{
    if (score == nullptr)
        return;
    // Two converted points are subtracted, rather than the step being converted alone, so the
    // view's origin cancels out.
    const auto step = ToDrawing (g.current) - ToDrawing (g.current - g.step);
    // In a part view each item moves as a single drag moves it there: by its part
    // offsets, which the full score's items take on release.
    if (score->GetFullScorePointer() != nullptr && score->GetFullScorePointer() != score)
    {
        if (DragSelectedInPart (step) > 0)
            Refresh();
        return;
    }
    // Drawing units (the view's zoom included) to hundredths of the range's staff space.
    int space = 8;
    // The first cell of the range sets the scale for all items, so the whole group moves by one
    // amount even across staves of different sizes. Without that cell the space stays 8.
    if (auto* cell = score->GetTrkBar (firstTrack, firstBar))
        space = std::max (CCellItemContext (*cell).GetSpaceSize(), 1);
    pending += step * 100;
    const juce::Point<int> d (pending.x / space, pending.y / space);
    pending -= d * space;
    if (MoveSelectedBy (d.x, d.y) > 0)
        Refresh();
}

void CDragGroupTask::OnRelease (TGesture& g)
{
    // In a part view every moved item's full-score counterpart takes its part offsets,
    // so the full score's step undoes the drag and a later extraction keeps it.
    if (g.moved && twin != nullptr && score != nullptr)
        for (int t = firstTrack; t <= lastTrack; ++t)
            for (int b = firstBar; b <= lastBar; ++b)
            {
                auto* c = score->GetTrkBar (t, b);
                if (c == nullptr || ! c->HasBuffer())
                    continue;
                for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                    if (IsMovedKind (*i) && ! CopyItemPartOffsetsToFullScore (*c, *i))
                        ThrowTaskMemoryError();
            }
    SetRepaintAll();
    Refresh();
}
} // namespace kantorel

#include "items/Pedal.h"

#include <cstring>

namespace kantorel
{
CBarItem* CDragPedalTask::AddPoint (CTrkBar& cell, CBarItem& item, int barOffset, int slot)
{
    if (item.type != ItemType::kPedal || item.size < CBend::kFixedSize || ! cell.Items().Contains (&item))
        return nullptr;
    const int points = static_cast<CPedal&> (item).PointCount();
    // Both limits are tested before the record is touched, so a refusal leaves the cell as it was.
    if ((points + 1) * CBend::kPointSize + CBend::kFixedSize > kMaxItemSize
        || points + 1 > CBend::MaxPoints (CBend::kFixedSize))
        return nullptr;
    auto* grown = cell.Items().ResizeItem (&item, CBend::kPointSize);
    if (grown == nullptr)
        return nullptr;
    // Growing may move the record, so the item reference is not used from here on and callers must
    // go on with the returned pointer.
    auto& pedal = static_cast<CPedal&> (*grown);
    auto* first = pedal.Bytes() + CBend::kFixedSize;
    // With two or more points the old and new places overlap, which memcpy does not allow.
    std::memmove (first + CBend::kPointSize, first, (size_t) points * CBend::kPointSize);
    TBendPoint p {};
    p.bar = (int8_t) std::clamp (barOffset, 0, 127);
    p.slot = (int16_t) std::clamp (slot, -1024, 32000);
    std::memcpy (first, &p, sizeof (p));
    pedal.numMidPoints = (int16_t) (points + 1);
    return grown;
}
} // namespace kantorel

namespace kantorel
{
bool CDragPedalTask::BeginAddPoint (CScore* s, CTrkBar& cell, CBarItem& pedal, int slot)
{
    if (pedal.type != ItemType::kPedal || ! BeginGesture (s, "add pedal point", &pedal, true))
        return false;
    const int offset = (int) (reinterpret_cast<uint8_t*> (&pedal) - cell.Items().Data());
    // AddPoint counts slots from the pedal's own: a pedal at slot 100 pressed at 340 gets its
    // point at 240.
    auto* grown = AddPoint (cell, pedal, 0, slot - pedal.slot);
    if (grown == nullptr)
        return false;
    juce::ignoreUnused (offset);
    // Both pointers still name the record's place before it grew, so they are replaced before any
    // drag step uses them.
    item = gesture.item = grown;
    gesture.cell = &cell;
    // Part 1 is the point AddPoint put at the front. OnPress keeps this hit across the base
    // class's press.
    hit = THit::Part (1);
    // The rest of the gesture drags the new point, not a copy.
    EditState().alt = false;
    SetChanged();
    AddCellUpdate (cell);
    return true;
}
} // namespace kantorel
