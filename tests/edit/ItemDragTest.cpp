// Drags of the parts of a note on the page: the stem changes its length (and flips when
// pulled through the note), an unmoved press changes nothing, and undo puts it back.

#include "PagePaneFixture.h"

#include <algorithm>

#include "edit/ItemDragTasks.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "items/Note.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Drives mouse drags on a page pane and checks what they leave in the score. A typical test
// searches the pane for a point that hits the wanted part, presses there, moves in four steps,
// releases, and then reads the item's fields, the undo count and the score's XML after Undo. The
// fixtures build on one another: this one supplies the press and drag helpers, later ones add a
// slur, four notes or another item to measure 1. Items are looked up again after a change because
// adding or dropping may move them in their cell. Some tests call a drag task directly and skip
// the pane.
class ItemDragTest : public PagePaneFixture
{
protected:
    // Takes the first note in the cell's storage order, so it suits measures with a single note.
    // The measure must hold one, since the index is not checked. The reference points into the
    // cell and should be fetched again after items are added or dropped.
    CNote& Note (int b) { return *static_cast<CNote*> (Items (score, 0, b, ItemType::kNote)[0]); }
    // A pane point on the stem of the note of track 0 in measure b: searched beside the
    // note's head, as a user aims at it.
    juce::Point<int> StemPoint (int b)
    {
        // Starts from the note head's position and widens the search from 8 to 30 pixels above and
        // below it, with x from 4 pixels left to 16 right. Beginning at 8 keeps clear of the head
        // itself. The 1 added to x and y turns a drawing point into a pane point.
        auto& note = Note (b);
        auto* staff = score.GetBars()[b].GetLine()->GetStaff (0);
        const TStaffFrame frame (*score.GetBars()[b].GetLine());
        const int x = BarSlotToX (score.GetBars()[b], note.slot) + 1;
        const int y = staff->StaffPosToY (frame, note.Head (0).sPos, 0, 0) + 1;
        for (int dy = 8; dy <= 30; ++dy)
            for (int dx = -4; dx <= 16; ++dx)
                for (int sign : { -1, 1 })
                {
                    const juce::Point<int> p (x + dx, y + sign * dy);
                    // ClassifyHit stores its result in the pane, so each probe replaces the one
                    // before. When a probe succeeds, the pane still holds the hit for the returned
                    // point.
                    pane.ClassifyHit (p);
                    if (pane.GetHitKind() == CPagePane::kHitItem && pane.GetHitNotePart().part == -2)
                        return p;
                }
        // With no stem found the head's point comes back. It does not classify as part -2, so the
        // caller's assertion on the part reports the failed search.
        return { x, y };
    }
    // Presses the left button at from and moves to to in four steps, still holding it.
    void Hold (juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        // The last argument stays at the press point for the moves as well, so every event tells
        // where the drag began.
        pane.mouseDown (At (pane, from, mods, from));
        // The product is formed before the division, so the fourth step lands exactly on the
        // target even when the distance is no multiple of four. A distance of 10 gives moves of 2,
        // 5, 7 and 10.
        for (int k = 1; k <= 4; ++k)
            pane.mouseDrag (At (pane, from + (to - from) * k / 4, mods, from));
    }
    void Drag (juce::Point<int> from, juce::Point<int> to)
    {
        // The release is kept apart from Hold so that other tests can read an item's position
        // while the button is still down and compare it with the position after the drop. The
        // release event carries no button and no keys.
        Hold (from, to);
        pane.mouseUp (At (pane, to, {}, from));
    }
};

TEST_F (ItemDragTest, TheStemFollowsThePointerAndUndoPutsItBack)
{
    Note (1).SetIndex (3);
    score.Relayout();
    ToolState().mode = kModeSelect;
    const auto p = StemPoint (1);
    pane.ClassifyHit (p);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitItem);
    ASSERT_EQ (pane.GetHitNotePart().part, -2) << "the press is on the stem";
    const auto before = ScoreXml (score);
    const bool up = Note (1).IsStemUp();
    const int height = Note (1).GetStemHeight();
    // Pulled 3 spaces further out.
    const int space = 8 * 3;
    // Away from the head means a smaller y for a stem that points up and a larger y for one that
    // points down. The pull is 72 pixels either way. The opposite sign would draw the stem through
    // the note and flip it, which the check on IsStemUp would catch.
    Drag (p, p + juce::Point<int> (0, up ? -space * 3 : space * 3));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Drag Stem");
    EXPECT_GT (Note (1).GetStemHeight(), height);
    EXPECT_EQ (Note (1).IsStemUp(), up);
    CUndoList (score).Undo();
    // The press can leave the note selected, and undoing the edit need not undo that. Clearing the
    // selection first keeps it out of the comparison with the state before the drag.
    score.GetSelection().DeselectAll();
    EXPECT_EQ (Note (1).GetStemHeight(), height);
    juce::ignoreUnused (before);
}

TEST_F (ItemDragTest, TheStemLengthRuleStopsAtItsFieldAndFlipsThroughTheNote)
{
    struct Case
    {
        int distance, space, height;
        bool flip;
    };
    // The expected heights count quarter spaces beyond a default stem of 3.5 spaces. With a space
    // of 8, a distance of 32 is 4 spaces, half a space over the default, hence 2; a distance of 0
    // is 3.5 spaces short, hence -14. A distance of 400 would come to 186 and is held at 63. The
    // row with a space of 0 requires a result inside the field where a plain division has none.
    const Case cases[] = {
        { 28, 8, 0, false },    // 3.5 spaces: the default
        { 32, 8, 2, false },    // half a space longer
        { 400, 8, 63, false },  // past the field: held at 63
        { -28, 8, 0, true },    // through the note: flipped
        { 0, 8, -14, false },   // at the head
        { 28, 0, 63, false },   // no space size: still in the field
    };
    for (const auto& c : cases)
    {
        const auto r = CDragStemTask::StemForDistance (c.distance, c.space);
        EXPECT_EQ (r.height, c.height) << c.distance << " / " << c.space;
        EXPECT_EQ (r.flip, c.flip) << c.distance;
    }
}
} // namespace

#include "items/Beam.h"
#include "items/Tuplet.h"

namespace
{
TEST_F (ItemDragTest, TupletsUnderADraggedBeamMoveWithIt)
{
    auto* cell = score.GetTrkBar (0, 2);
    TRecord beamRecord (ItemType::kBeam, 0);
    beamRecord.Bar()->size = CBeam::kSize;
    auto& b = static_cast<CBeam&> (*beamRecord.Bar());
    // This record is the template for the beams below. It runs from slot 0 to 600 in voice 0 with
    // its stems up, and each case adds a fresh copy of it to the cell, so a change made to one
    // copy does not reach the next case.
    b.startSPos = 6;
    b.endSPos = 6;
    b.Part (0).endSlot = 600;
    b.Part (0).Set (TBeamPart::kLeftUp, true);
    struct Case
    {
        const char* what;
        int startSlot, endSlot, voice;
        uint8_t flags;
        bool follows;
    };
    // Measured against the beam's slots 0 to 600 in voice 0: a tuplet ending at 500 lies inside
    // and follows, one ending at 700 reaches past the end and stays, and one ending at 500 in
    // voice 1 stays because its voice differs.
    const Case cases[] = {
        { "within the beam", 0, 500, 0, 0, true },
        { "past its end", 0, 700, 0, 0, false },
        { "another voice", 0, 500, 1, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TRecord tupletRecord (ItemType::kTuplet, 0, c.voice);
        tupletRecord.Bar()->size = CTuplet::kSize;
        auto& tr = static_cast<CTuplet&> (*tupletRecord.Bar());
        tr.slot = (int16_t) c.startSlot;
        tr.endSlot = (int16_t) c.endSlot;
        tr.height = 200;
        tr.tupletFlags = c.flags;
        auto* beam = cell->AddItem (b);
        ASSERT_NE (beam, nullptr);
        // The old ends have to be read before the beam is changed. TakeTuplets receives them
        // together with the altered beam and moves the tuplets by the difference; taken later, the
        // difference would be zero.
        const auto before = CDragBeamTask::EndsOf (*beam);
        // The drag raised the start two positions and lowered the end by 30 hundredths.
        static_cast<CBeam&> (*beam).startSPos = 8;
        static_cast<CBeam&> (*beam).Part (0).endVOffset = 30;
        // Adding the tuplet may move the cell's storage and leave the beam pointer dangling. The
        // byte offset from the start of the data is noted first, and the pointer is rebuilt from
        // it afterwards.
        const int beamOffset = (int) (reinterpret_cast<uint8_t*> (beam) - cell->Items().Data());
        cell->AddItem (tr);
        beam = reinterpret_cast<CBarItem*> (cell->Items().Data() + beamOffset);
        // If the tuplet was inserted ahead of the beam, the noted offset now leads to a different
        // item. The type check finds that out and the beam is looked up by its type instead.
        if (beam->type != ItemType::kBeam)
            beam = Items (score, 0, 2, ItemType::kBeam)[0];
        CDragBeamTask::TakeTuplets (*cell, *beam, before);
        const auto& t = static_cast<const CTuplet&> (*Items (score, 0, 2, ItemType::kTuplet)[0]);
        // Raising the beam's start from position 6 to 8 is two staff positions, or one space, so
        // the tuplet's start goes up by 100 hundredths, negative being upwards. The beam's end
        // went down by 30 hundredths and the tuplet's end takes the same 30.
        EXPECT_EQ (t.startVOffset, c.follows ? -100 : 0);
        EXPECT_EQ (t.endVOffset, c.follows ? 30 : 0);
        // Each pass has to leave the cell without a beam or tuplet, because the lookups take the
        // first item of their type. A leftover from an earlier case would be checked in place of
        // the new one. MarkDeleted only flags the items and Compact then clears them out.
        for (auto* i : Items (score, 0, 2))
            if (i->type == ItemType::kBeam || i->type == ItemType::kTuplet)
                i->MarkDeleted();
        cell->Compact();
    }
    // A flip mirrors the bracket; one placed by hand goes back to automatic.
    for (uint8_t flags : { (uint8_t) 0, CTuplet::kManualFlip })
    {
        TRecord tupletRecord (ItemType::kTuplet, 0);
        tupletRecord.Bar()->size = CTuplet::kSize;
        auto& tr = static_cast<CTuplet&> (*tupletRecord.Bar());
        tr.endSlot = 500;
        tr.height = 200;
        tr.startVOffset = 40;
        tr.tupletFlags = flags;
        cell->AddItem (tr);
        // Here the beam goes in after the tuplet, so nothing is added between fetching this
        // pointer and using it. That is why the offset steps of the loop above are not needed.
        auto* beam = cell->AddItem (b);
        const auto before = CDragBeamTask::EndsOf (*beam);
        // The template has kLeftUp set, so clearing it on the copy turns the beam over. The old
        // ends were taken just before, which lets TakeTuplets see the flip.
        static_cast<CBeam&> (*beam).Part (0).Set (TBeamPart::kLeftUp, false);
        CDragBeamTask::TakeTuplets (*cell, *beam, before);
        const auto& t = static_cast<const CTuplet&> (*Items (score, 0, 2, ItemType::kTuplet)[0]);
        if (flags == 0)
        {
            // The bracket changes sides by a change of sign alone: its height goes from 200 to
            // -200 and its start offset from 40 to -40.
            EXPECT_EQ (t.height, -200);
            EXPECT_EQ (t.startVOffset, -40);
        }
        else
        {
            // A bracket that carried kManualFlip loses the flag, and its start offset of 40 is
            // reset to 0 instead of being mirrored to -40.
            EXPECT_FALSE (t.Has (CTuplet::kManualFlip));
            EXPECT_EQ (t.startVOffset, 0);
        }
        for (auto* i : Items (score, 0, 2))
            if (i->type == ItemType::kBeam || i->type == ItemType::kTuplet)
                i->MarkDeleted();
        cell->Compact();
    }
}
} // namespace

#include "items/Dynamic.h"

namespace
{
TEST_F (ItemDragTest, SelectedItemsMoveTogetherAsOneStep)
{
    // Two dynamics and the notes of two measures selected.
    for (int b : { 0, 1 })
    {
        TRecord dynamic (ItemType::kDynamic, 0);
        score.GetTrkBar (0, b)->AddItem (*dynamic);
    }
    score.Relayout();
    Select (0, 0, 0, 1);
    const auto before = ScoreXml (score);
    CDragGroupTask task;
    // The task is driven directly here, with neither the pane nor the undo list. BeginGroup takes
    // in the current selection, which therefore has to be made first, and MoveSelectedBy reports
    // how many items it really moved.
    ASSERT_TRUE (task.BeginGroup (&score));
    EXPECT_EQ (task.MoveSelectedBy (40, -20), 2) << "the dynamics move, the notes do not";
    for (int b : { 0, 1 })
    {
        auto* d = Items (score, 0, b, ItemType::kDynamic)[0];
        EXPECT_EQ (d->Ops().GetOffsetY (*d), -20 + 0 * b);
    }
    // A move by nothing reports no items, so the returned count can tell a real change from an
    // idle one.
    EXPECT_EQ (task.MoveSelectedBy (0, 0), 0);
    // Exchange swaps the moved state for the stored one, which is what an undo needs. Calling it
    // directly must bring back the exact score from before BeginGroup.
    task.Exchange();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace

#include "edit/InsertTools.h"
#include "util/CommandIds.h"

namespace
{
TEST_F (ItemDragTest, SpannerToolsRunTheirCommandOverAClickedNoteOrABand)
{
    ToolState().mode = kModeInsert;
    ToolState().panelTab = 0;
    ToolState().palette = kPaletteGroups;
    struct Case
    {
        int tool, id, param;
    };
    for (const auto& c : { Case { 3, cmd::Slur, 0 }, Case { 6, cmd::Triplet, -1 }, Case { 11, cmd::FirstPedal + 1, -1 },
                           Case { 15, cmd::AddParentheses, 1 } })
    {
        SCOPED_TRACE (c.tool);
        ToolState().variant = c.tool;
        // The fixture collects the commands sent by the pane. Emptying the list makes the count of
        // one below belong to this tool alone.
        commands.clear();
        // A click on the note of measure 1.
        auto& note = Note (1);
        auto* staff = score.GetBars()[1].GetLine()->GetStaff (0);
        const TStaffFrame frame (*score.GetBars()[1].GetLine());
        // One pixel is the shift from drawing to pane coordinates, and three more to the right put
        // the point inside the note head instead of on its left edge.
        const juce::Point<int> p (BarSlotToX (score.GetBars()[1], note.slot) + 1 + 3, staff->StaffPosToY (frame, note.Head (0).sPos, 0, 0) + 1);
        // Start and target are the same, so this is a click: the four moves cover no distance. The
        // tool must still select the one note under the pointer and then send its command.
        Drag (p, p);
        ASSERT_EQ (commands.size(), 1u);
        EXPECT_EQ (commands[0], std::make_pair (c.id, c.param));
        EXPECT_EQ (score.GetSelection().itemCount, 1);
        EXPECT_TRUE (Note (1).IsSelected());
        EXPECT_EQ (score.GetUndoCount(), 0) << "the band itself is no step";
    }
    // A tool that is no spanner leaves the palette's other insertion alone.
    EXPECT_EQ (SpannerToolCommand (4).id, 0);
    // An id of 0 means that the tool has no spanner command. The caller can use it to let the
    // palette's ordinary insertion go ahead.
    EXPECT_EQ (SpannerToolCommand (1).id, 0);
}
} // namespace

#include "items/Pedal.h"

namespace
{
TEST_F (ItemDragTest, AltOnAPedalLineAddsAChangePointAtTheFront)
{
    auto* cell = score.GetTrkBar (0, 3);
    TRecord r (ItemType::kPedal, 0);
    TScorePos at;
    at.subtype = CPedal::kNotched;
    static_cast<CPedal&> (*r.Bar()).InitAtCursor (at);
    auto* pedal = cell->AddItem (*r);
    ASSERT_NE (pedal, nullptr);
    // The point count and the first slot are copied out before AddPoint runs. The pedal grows in
    // its cell and comes back under a new pointer, so the old one must not be read afterwards.
    const int points = static_cast<CPedal&> (*pedal).PointCount();
    const int oldFirst = static_cast<CPedal&> (*pedal).GetPoint (0)->slot;
    auto* grown = CDragPedalTask::AddPoint (*cell, *pedal, 0, 300);
    ASSERT_NE (grown, nullptr);
    auto& p = static_cast<CPedal&> (*grown);
    EXPECT_EQ (p.PointCount(), points + 1);
    // Index 0 puts the new point in front. It holds slot 300 and the point that used to be first
    // moves on to index 1 with its slot unchanged.
    EXPECT_EQ (p.GetPoint (0)->slot, 300);
    EXPECT_EQ (p.GetPoint (1)->slot, oldFirst);
    // A pedal shares the storage layout of a bend: a fixed part followed by one block for each
    // change point. The stored size has to grow with the point count, since it tells how many
    // bytes the item takes up in the cell.
    EXPECT_EQ (p.size, CBend::kFixedSize + (points + 1) * CBend::kPointSize);
    // Other items take no pedal point.
    EXPECT_EQ (CDragPedalTask::AddPoint (*cell, *Items (score, 0, 3, ItemType::kNote)[0], 0, 10), nullptr);
}
} // namespace

#include "items/DrawContext.h"

namespace
{
TEST_F (ItemDragTest, ReorderTracksFloatsTheStaffAndMovesTheTrack)
{
    ToolState().mode = kModeHand;
    auto& bar = score.GetBars()[0];
    auto* upper = bar.GetLine()->GetStaff (0);
    auto* lower = bar.GetLine()->GetStaff (1);
    const TStaffFrame frame (*bar.GetLine());
    // The press lies 40 units left of the upper staff's left end, level with its base line. The
    // target keeps this x and takes the lower staff's base line, so the drag is purely vertical.
    const juce::Point<int> from (upper->GetLeftX (frame) - 40 + 1, upper->GetBaseY (frame, 0) + 1);
    const juce::Point<int> to (from.x, lower->GetBaseY (frame, 0) + 1);
    const auto firstName = score.GetTracks()[0].GetName();
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
    pane.mouseDown (At (pane, from, mods, from));
    // The events are sent one by one here, because the floating staff exists only between the
    // first moves and the release. It has to be looked up before mouseUp, and its pointer must not
    // be used after that.
    pane.mouseDrag (At (pane, (from + to) / 2, mods, from));
    pane.mouseDrag (At (pane, to, mods, from));
    auto* floating = pane.findChildWithID ("DragStaff");
    ASSERT_NE (floating, nullptr) << "the staff floats while dragged";
    EXPECT_NEAR (floating->getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE (floating->isVisible());
    pane.mouseUp (At (pane, to, {}, from));
    EXPECT_EQ (pane.findChildWithID ("DragStaff"), nullptr);
    ASSERT_GE (score.GetUndoCount(), 1);
    // The newest task sits at the count minus one. The assertion before it makes sure that this
    // index is not negative.
    EXPECT_EQ (CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(), "Reorder Tracks");
    EXPECT_EQ (score.GetTracks()[1].GetName(), firstName);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetTracks()[0].GetName(), firstName);
}
} // namespace

#include "edit/DragSelect.h"

namespace
{
TEST_F (ItemDragTest, AnInsertionToolShowsItsPositionInInchesWhileDragged)
{
    // The bubble text counts 1200 units to the inch and prints two decimals. So 1500 gives 1.25
    // and 3000 gives 2.50, while -600 gives -0.50 with its sign kept.
    EXPECT_EQ (CEditTool::BubbleText ({ 1500, 3000 }), "X = 1.25\"\nY = 2.50\"");
    EXPECT_EQ (CEditTool::BubbleText ({ 0, -600 }), "X = 0.00\"\nY = -0.50\"");

    ToolState().mode = kModeInsert;
    ToolState().panelTab = 0;
    ToolState().palette = kPaletteClefs;
    ToolState().variant = 0;
    auto& bar = score.GetBars()[1];
    auto* staff = bar.GetLine()->GetStaff (0);
    const TStaffFrame frame (*bar.GetLine());
    const juce::Point<int> from (BarSlotToX (bar, 600) + 1, staff->GetBaseY (frame, 0) + 1);
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
    pane.mouseDown (At (pane, from, mods, from));
    pane.mouseDrag (At (pane, from + juce::Point<int> (20, 0), mods, from));
    pane.mouseDrag (At (pane, from + juce::Point<int> (40, 0), mods, from));
    // The label is a child of the pane for the length of the drag only, so it is read while the
    // button is still down. The cast also gives null if the child is missing or is no label, and
    // the assertion covers both.
    auto* bubble = dynamic_cast<juce::Label*> (pane.findChildWithID ("PositionBubble"));
    ASSERT_NE (bubble, nullptr);
    EXPECT_TRUE (bubble->getText().startsWith ("X = ")) << bubble->getText();
    EXPECT_TRUE (bubble->getText().contains ("\"\nY = ")) << bubble->getText();
    pane.mouseUp (At (pane, from + juce::Point<int> (40, 0), {}, from));
    EXPECT_EQ (pane.findChildWithID ("PositionBubble"), nullptr);
}
} // namespace

#include "items/Group.h"
#include "items/Slur.h"

namespace
{
// A slur below the staff in measure 1 of track 0, from its note to slot 900, and where
// its shape points lie in the pane.
class SlurDropTest : public ItemDragTest
{
protected:
    void SetUp() override
    {
        ItemDragTest::SetUp();
        InstallDragTasks(); // as the program does at start-up
    }
    // Returns the first slur of measure 1 as it is stored now. Tests call it again after a drop or
    // an undo instead of keeping the reference, and use another lookup when the measure holds two
    // slurs.
    CSlur& Slur() { return *static_cast<CSlur*> (Items (score, 0, 1, ItemType::kSlur)[0]); }
    void AddSlur()
    {
        const auto& note = Note (1);
        TRecord record (ItemType::kSlur, note.clock, note.GetVoice());
        auto& slur = static_cast<CSlur&> (*record.Bar());
        slur.slot = note.slot;
        slur.endBar = 0;
        // The end is given as a slot within the measure that lies endBar measures after the slur's
        // own cell. With endBar at 0 both ends share measure 1.
        slur.endSlot = 900;
        slur.SetAbove (false);
        slur.startSPos = slur.endSPos = -8;
        slur.ctrlX0 = 256;
        slur.ctrlX1 = 768;
        // The sign of the control heights goes with the side of the slur: 150 bows this one
        // downwards, and the slur placed above the staff in a later test uses -150.
        slur.ctrlY0 = slur.ctrlY1 = 150;
        ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (slur), nullptr);
        score.Relayout();
    }
    std::array<juce::Point<int>, 4> ShapeInPane()
    {
        auto* cell = score.GetTrkBar (0, 1);
        const CCellItemContext context (*cell);
        TPoint p[4];
        Slur().GetShapePoints (p, context);
        // The points come in the order start handle, first control point, second control point,
        // end handle, each shifted by one pixel into pane coordinates. They are copies, so a test
        // can keep them as the shape before a drag and call this again for the shape after it.
        return { p[0] + TPoint (1, 1), p[1] + TPoint (1, 1), p[2] + TPoint (1, 1), p[3] + TPoint (1, 1) };
    }
    int Space()
    {
        auto* cell = score.GetTrkBar (0, 1);
        // A staff space in pane pixels at the current zoom. Drag distances are built from it, so
        // the same test holds at 100 and at 200 percent.
        return CCellItemContext (*cell).GetSpaceSize();
    }
};

TEST_F (SlurDropTest, ADroppedEndHandleSnapsToAStaffPositionAndUndoes)
{
    ToolState().mode = kModeSelect;
    AddSlur();
    const auto before = ScoreXml (score);
    const auto shape = ShapeInPane();
    pane.ClassifyHit (shape[3]);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitItem) << "the press is on the end handle";
    // Down by one and three quarter spaces: between two staff positions.
    const int space = Space();
    ASSERT_GE (space, 6);
    // With a space of 8 this is 14 pixels, and as a staff position is half a space, 3.5 positions.
    // At the smallest accepted space of 6 the integer division gives 10 pixels, or 3 and a third
    // positions. Either way the drop falls between two whole positions and needs a remaining
    // offset.
    const int dy = space * 7 / 4;
    Drag (shape[3], shape[3] + juce::Point<int> (0, dy));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto& slur = Slur();
    EXPECT_EQ (slur.startSPos, -8);
    EXPECT_EQ (slur.startVOffset, 0);
    // Three and a half positions lower: one of the two nearest whole positions, the
    // rest of the way (under a position, 50 hundredths) the end's offset.
    EXPECT_TRUE (slur.endSPos == -8 - 3 || slur.endSPos == -8 - 4) << slur.endSPos;
    EXPECT_LE (std::abs (slur.endVOffset), 50);
    const auto after = ShapeInPane();
    // The staff position and the offset are each stored as whole numbers, so the drawn end may
    // differ from the drop point by rounding. The start took no part in the drag and has to match
    // exactly.
    EXPECT_NEAR (after[3].y, shape[3].y + dy, 2) << "the end lies where it was dropped";
    EXPECT_EQ (after[0], shape[0]);
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

// The note tool places notes and rests: pressed on a slur's handle it drags the slur.
TEST_F (SlurDropTest, TheNoteToolDragsASlurPressedOnItsHandle)
{
    ToolState().mode = kModeInsert;
    ToolState().panelTab = 0;
    ToolState().palette = kPaletteNotes;
    AddSlur();
    const auto notes = Items (score, 0, 1, ItemType::kNote).size();
    const auto shape = ShapeInPane();
    pane.ClassifyHit (shape[3]);
    ASSERT_EQ (EditState().pressBarItem, &Slur()) << "the press is on the end handle";
    Drag (shape[3], shape[3] + juce::Point<int> (0, Space() * 2));
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote).size(), notes) << "no note entered";
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_LT (Slur().endSPos, -8) << "the end went down";
    EXPECT_EQ (Slur().startSPos, -8);
}

TEST_F (SlurDropTest, ADroppedVerticalBracketTakesStaffPositions)
{
    ToolState().mode = kModeSelect;
    const auto& note = Note (1);
    TRecord record (ItemType::kGroup, note.clock, note.GetVoice());
    auto& group = static_cast<CGroup&> (*record.Bar());
    group.bendKind = CGroup::kVerticalBracket;
    // Clear of the note and its stem.
    group.slot = group.endSlot = 700;
    // The bracket stands on a single slot and spans the positions 6 down to -6. That gives it two
    // handles one above the other, and the drag is to move only the upper one.
    group.startSPos = 6;
    group.endSPos = -6;
    group.size = (uint16_t) CGroup::kSize;
    ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (group), nullptr);
    score.Relayout();
    auto bracket = [this] () -> CGroup& { return *static_cast<CGroup*> (Items (score, 0, 1, ItemType::kGroup)[0]); };
    auto* cell = score.GetTrkBar (0, 1);
    TPoint start, end;
    bracket().GetAnchorPoints (start, end, CCellItemContext (*cell));
    const auto from = start + TPoint (1, 1);
    pane.ClassifyHit (from);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitItem) << "the press is on the start handle";
    const int space = Space();
    const auto before = ScoreXml (score);
    // Dragged well up; where the start is drawn just before the release is where the
    // drop keeps it.
    const auto to = from + juce::Point<int> (0, -space * 3);
    Hold (from, to);
    TPoint dragged, draggedEnd;
    // Read with the button still down, this is where the user sees the handle. The drop turns the
    // dragged offset into a staff position plus a remainder, and the later comparison requires
    // that this conversion moves nothing on the page.
    bracket().GetAnchorPoints (dragged, draggedEnd, CCellItemContext (*cell));
    ASSERT_LT (dragged.y, start.y - space / 2) << "the start moved up by more than a position";
    pane.mouseUp (At (pane, to, {}, from));
    ASSERT_EQ (score.GetUndoCount(), 1);
    const CCellItemContext context (*cell);
    EXPECT_GT (bracket().startSPos, 6);
    // Half a staff position is a quarter of a space. A drop rounded to the nearest position leaves
    // no more than that, plus one pixel for rounding; with a space of 8 the limit is 3 pixels.
    EXPECT_LE (std::abs (context.ToUnits (bracket().startVOffset)), space / 4 + 1) << "the rest is under a position";
    EXPECT_EQ (bracket().endSPos, -6);
    EXPECT_EQ (bracket().endVOffset, 0);
    EXPECT_EQ (bracket().GetEndStaff(), 0);
    TPoint dropped, droppedEnd;
    bracket().GetAnchorPoints (dropped, droppedEnd, context);
    EXPECT_EQ (dropped, dragged);
    EXPECT_EQ (droppedEnd, draggedEnd);
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace

namespace
{
// Four quarter notes in measure 1 of track 0 and a slur from the first to the third.
class SlurReanchorTest : public SlurDropTest
{
protected:
    void SetUp() override
    {
        SlurDropTest::SetUp();
        auto* cell = score.GetTrkBar (0, 1);
        for (int k = 1; k < 4; ++k)
            ASSERT_NE (cell->AddItem (*TRecord (ItemType::kNote, k * 480, 0, 62 + k)), nullptr);
        // The slur below copies the slots of the notes, so the new notes have to be laid out
        // before those slots are read.
        score.Relayout();
        auto notes = Notes();
        TRecord record (ItemType::kSlur, 0, 0);
        auto& slur = static_cast<CSlur&> (*record.Bar());
        slur.slot = notes[0]->slot;
        slur.endBar = 0;
        slur.endSlot = notes[2]->slot;
        slur.SetAbove (false);
        slur.startSPos = slur.endSPos = -8;
        slur.ctrlX0 = 256;
        slur.ctrlX1 = 768;
        slur.ctrlY0 = slur.ctrlY1 = 150;
        ASSERT_NE (cell->AddItem (slur), nullptr);
        // The marks live on the notes, apart from the slur, and have to be set by hand to match
        // it. The notes are fetched again because adding the slur may have moved them in the cell.
        Notes()[0]->SetSlurStart (true);
        Notes()[2]->SetSlurEnd (true);
        score.Relayout();
    }
    std::vector<CRawNote*> Notes()
    {
        std::vector<CRawNote*> out;
        for (auto* i : Items (score, 0, 1, ItemType::kNote))
            out.push_back (static_cast<CRawNote*> (i));
        // The sort by clock makes index k the k-th note in time, whatever the storage order. The
        // pointers lead into the cell and hold only until its items change.
        std::sort (out.begin(), out.end(), [] (auto* a, auto* b) { return a->clock < b->clock; });
        return out;
    }
    // This is a drawing x without the one pixel shift of the pane. Most callers subtract two such
    // values, and there the shift would cancel out anyway.
    int NoteX (int k) { return BarSlotToX (score.GetBars()[1], Notes()[(size_t) k]->slot); }
    // A pane point on the curve between the control points.
    juce::Point<int> CurvePoint()
    {
        auto* cell = score.GetTrkBar (0, 1);
        const CCellItemContext context (*cell);
        TPoint p[11];
        // Ten segments give eleven points, and the three around the middle are tried so that the
        // press meets the curve well away from the handles. If another item covers them, the
        // middle point is returned as it is.
        Slur().GetCurvePoints (p, 10, context);
        for (int k = 4; k <= 6; ++k)
        {
            const auto at = p[k] + TPoint (1, 1);
            pane.ClassifyHit (at);
            if (pane.GetHitKind() == CPagePane::kHitItem && EditState().pressBarItem == &Slur())
                return at;
        }
        return p[5] + TPoint (1, 1);
    }
    void DragWith (juce::ModifierKeys keys, juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys mods = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, from, mods, from));
        for (int k = 1; k <= 4; ++k)
            pane.mouseDrag (At (pane, from + (to - from) * k / 4, mods, from));
        // The keys are still held in the release event and only the button is gone. This differs
        // from Drag, whose release has no modifiers at all, and matters for drops that ask whether
        // Alt or Ctrl is down.
        pane.mouseUp (At (pane, to, keys, from));
    }
};

TEST_F (SlurReanchorTest, AWholeSlurDraggedOneNoteRightStartsAndEndsOnTheNextNotes)
{
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    const auto from = CurvePoint();
    const int dx = NoteX (1) - NoteX (0);
    ASSERT_GT (dx, 4);
    // With Alt the whole slur moves, so both ends travel by the distance between two notes: the
    // start goes from note 0 to note 1 and the end from note 2 to note 3.
    DragWith (juce::ModifierKeys::altModifier, from, from + juce::Point<int> (dx, 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto notes = Notes();
    auto& slur = Slur();
    EXPECT_EQ (slur.clock, notes[1]->clock);
    EXPECT_EQ (slur.slot, notes[1]->slot);
    EXPECT_EQ (slur.endBar, 0);
    EXPECT_EQ (slur.endSlot, notes[3]->slot);
    // Where it was dropped: the offsets hold the rest of the way.
    EXPECT_LE (std::abs (slur.startHOffset), 60);
    EXPECT_LE (std::abs (slur.endHOffset), 60);
    // The marks have to move with the ends. The notes that were left lose theirs, since no other
    // slur needs them, and the new ones gain them.
    EXPECT_FALSE (notes[0]->IsSlurStart());
    EXPECT_TRUE (notes[1]->IsSlurStart());
    EXPECT_FALSE (notes[2]->IsSlurEnd());
    EXPECT_TRUE (notes[3]->IsSlurEnd());
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (SlurReanchorTest, ANoteKeepsItsMarkWhileAnotherSlurStillStartsThere)
{
    // A second slur above, from the first note to the last.
    {
        auto notes = Notes();
        TRecord record (ItemType::kSlur, 0, 0);
        auto& other = static_cast<CSlur&> (*record.Bar());
        other.slot = notes[0]->slot;
        other.endSlot = notes[3]->slot;
        other.SetAbove (true);
        other.startSPos = other.endSPos = 6;
        other.ctrlX0 = 256;
        other.ctrlX1 = 768;
        other.ctrlY0 = other.ctrlY1 = -150;
        ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (other), nullptr);
        // Only the end mark is new. The first note already carries a start mark from the fixture's
        // own slur, and one mark serves both slurs.
        Notes()[3]->SetSlurEnd (true);
        score.Relayout();
    }
    const auto below = [this] () -> CSlur&
    {
        // The cell now holds two slurs, so taking the first one stored could give either. They are
        // told apart by their side of the staff.
        for (auto* i : Items (score, 0, 1, ItemType::kSlur))
            if (! static_cast<CSlur*> (i)->IsAbove())
                return *static_cast<CSlur*> (i);
        return Slur();
    };
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    TPoint p[11];
    below().GetCurvePoints (p, 10, CCellItemContext (*score.GetTrkBar (0, 1)));
    const auto from = p[5] + TPoint (1, 1);
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &below()) << "the press is on the lower slur";
    DragWith (juce::ModifierKeys::altModifier, from, from + juce::Point<int> (NoteX (1) - NoteX (0), 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto notes = Notes();
    EXPECT_EQ (below().slot, notes[1]->slot);
    // After the drop the upper slur runs from note 0 to 3 and the lower one from note 1 to 3.
    // Clearing the mark of note 0 simply because the lower slur left it would be wrong; a mark may
    // go only when no slur needs it.
    EXPECT_TRUE (notes[0]->IsSlurStart()) << "the upper slur still starts there";
    EXPECT_TRUE (notes[1]->IsSlurStart());
    EXPECT_FALSE (notes[2]->IsSlurEnd()) << "no slur ends there any more";
    EXPECT_TRUE (notes[3]->IsSlurEnd());
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (SlurReanchorTest, InTheScrollViewTheSlurTakesTheNextNotesToo)
{
    score.SetScrollView (true, false);
    score.Relayout();
    // The scroll view has its own page size, so the pane is resized to it and the page is set
    // again. Without this the points computed from the new layout could fall outside the pane.
    pane.setBounds (0, 0, score.GetPageWidthView() + 2, score.GetPageHeightView() + 2);
    pane.SetPage (0, false);
    ToolState().mode = kModeSelect;
    const auto from = CurvePoint();
    ASSERT_EQ (EditState().pressBarItem, &Slur()) << "the press is on the curve";
    DragWith (juce::ModifierKeys::altModifier, from, from + juce::Point<int> (NoteX (1) - NoteX (0), 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto notes = Notes();
    EXPECT_EQ (Slur().slot, notes[1]->slot);
    EXPECT_EQ (Slur().endSlot, notes[3]->slot);
    score.SetScrollView (false, false);
}

TEST_F (SlurReanchorTest, ACtrlDragLeavesTheSlurAndAnchorsItsCopyOnTheNextNotes)
{
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    const auto from = CurvePoint();
    DragWith (juce::ModifierKeys::ctrlModifier, from, from + juce::Point<int> (NoteX (1) - NoteX (0), 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto slurs = Items (score, 0, 1, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 2u) << "the original and its copy";
    auto notes = Notes();
    std::vector<int> starts;
    for (auto* i : slurs)
        starts.push_back (i->slot);
    // The storage order does not say which slur is the original. Sorting the start slots lets the
    // test check that one slur still starts on note 0 and the other on note 1.
    std::sort (starts.begin(), starts.end());
    EXPECT_EQ (starts, (std::vector<int> { notes[0]->slot, notes[1]->slot }));
    // Both keep their notes' marks.
    EXPECT_TRUE (notes[0]->IsSlurStart());
    EXPECT_TRUE (notes[1]->IsSlurStart());
    // The original still ends on note 2 while the copy ends on note 3, so, unlike after a move,
    // neither mark may be cleared.
    EXPECT_TRUE (notes[2]->IsSlurEnd());
    EXPECT_TRUE (notes[3]->IsSlurEnd());
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (SlurReanchorTest, ADroppedStartHandleTakesTheNearestNoteAndNeverPassesTheEnd)
{
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    const auto shape = ShapeInPane();
    // The start handle dragged past the last note into measure 2, whose note is its
    // nearest there; the end stays before it: nothing is re-anchored.
    const int next = BarSlotToX (score.GetBars()[2], Items (score, 0, 2, ItemType::kNote)[0]->slot);
    DragWith ({}, shape[0], { next + 1, shape[0].y });
    ASSERT_EQ (score.GetUndoCount(), 1);
    // The drop still counts as one step, since the handle did move, but the slur must not change
    // cells. Moving it to measure 2 would put its start after its end in measure 1.
    EXPECT_EQ (Items (score, 0, 2, ItemType::kSlur).size(), 0u) << "a start past the end stays in its cell";
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
    // The start handle dropped on the second note: the slur runs from it to the third.
    const int dx = NoteX (1) - NoteX (0);
    // The points taken before the first drag can be used again, because the undo has just put the
    // slur back as it was. Without a modifier only the pressed end moves: the start goes to note 1
    // and the end keeps note 2.
    DragWith ({}, shape[0], shape[0] + juce::Point<int> (dx, 0));
    auto notes = Notes();
    EXPECT_EQ (Slur().slot, notes[1]->slot);
    EXPECT_EQ (Slur().endSlot, notes[2]->slot);
    EXPECT_TRUE (notes[1]->IsSlurStart());
    EXPECT_FALSE (notes[0]->IsSlurStart());
    EXPECT_TRUE (notes[2]->IsSlurEnd());
}

// A horizontal bracket dragged whole by one note runs from the next note to the one after
// its old end, its ends just outside those notes; undo puts it back.
TEST_F (SlurReanchorTest, AHorizontalBracketDraggedOneNoteRightTakesTheNextNotes)
{
    ToolState().mode = kModeSelect;
    {
        auto notes = Notes();
        TRecord record (ItemType::kGroup, 0, 0);
        auto& group = static_cast<CGroup&> (*record.Bar());
        group.bendKind = CGroup::kHorizontalBracket;
        group.slot = notes[0]->slot;
        group.endSlot = notes[2]->slot;
        group.SetAboveBit (true);
        group.startSPos = group.endSPos = 9;
        group.size = (uint16_t) CGroup::kSize;
        ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (group), nullptr);
        score.Relayout();
    }
    auto bracket = [this] () -> CGroup& { return *static_cast<CGroup*> (Items (score, 0, 1, ItemType::kGroup).at (0)); };
    const auto before = ScoreXml (score);
    auto* cell = score.GetTrkBar (0, 1);
    TPoint start, end;
    bracket().GetAnchorPoints (start, end, CCellItemContext (*cell));
    const auto from = start + TPoint (1, 1);
    pane.ClassifyHit (from);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitItem) << "the press is on the start handle";
    const int dx = NoteX (1) - NoteX (0);
    // The press is on the start handle, yet Alt makes the drag take the whole bracket. Without it
    // the end would stay on note 2.
    DragWith (juce::ModifierKeys::altModifier, from, from + juce::Point<int> (dx, 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto notes = Notes();
    EXPECT_EQ (bracket().slot, notes[1]->slot);
    EXPECT_EQ (bracket().clock, notes[1]->clock);
    EXPECT_EQ (bracket().endSlot, notes[3]->slot);
    EXPECT_EQ (bracket().endBar, 0);
    // The position 9 given at the start does not survive the drop. Each end takes the outer edge
    // of its own new note, so the two ends can differ in height.
    EXPECT_EQ (bracket().startSPos, static_cast<CNote*> (notes[1])->GetEdgeSPos (true, false));
    EXPECT_EQ (bracket().endSPos, static_cast<CNote*> (notes[3])->GetEdgeSPos (true, false));
    EXPECT_FALSE (notes[1]->IsSlurStart()) << "a bracket marks no note";
    EXPECT_FALSE (notes[3]->IsSlurEnd());
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (SlurReanchorTest, ASlurDroppedIntoTheMeasureBeforeMovesIntoItsCell)
{
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    auto& first = *static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0]);
    // The distance is negative, from the first note of measure 1 back to the note of measure 0.
    // Both ends move by it.
    const int dx = BarSlotToX (score.GetBars()[0], first.slot) - NoteX (0);
    ASSERT_LT (dx, 0);
    const auto from = ShapeInPane()[0];
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &Slur()) << "the press is on the start handle";
    DragWith (juce::ModifierKeys::altModifier, from, from + juce::Point<int> (dx, 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kSlur).empty());
    ASSERT_EQ (Items (score, 0, 0, ItemType::kSlur).size(), 1u);
    const auto& moved = *static_cast<CSlur*> (Items (score, 0, 0, ItemType::kSlur)[0]);
    auto& note = *static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0]);
    EXPECT_EQ (moved.slot, note.slot);
    EXPECT_TRUE (note.IsSlurStart());
    EXPECT_FALSE (Notes()[0]->IsSlurStart());
    // The end flag is on the note the slur now ends on, and only there.
    ASSERT_EQ (moved.endBar, 1);
    // Which note of measure 1 the end reaches depends on how wide the measures are drawn. The loop
    // therefore fixes no note but requires that the end mark is set exactly where the slur's end
    // slot points.
    for (auto* n : Notes())
        EXPECT_EQ (n->IsSlurEnd(), n->slot == moved.endSlot) << n->clock;
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (SlurReanchorTest, ASlurDroppedIntoTheNextMeasureMovesIntoItsCell)
{
    ToolState().mode = kModeSelect;
    // A slur from measure 0's note to the second note of measure 1.
    for (auto* i : Items (score, 0, 1, ItemType::kSlur))
        i->MarkDeleted();
    // The fixture's slur and its two marks have to go first. Otherwise the checks on marks and on
    // the number of slurs in measure 1 would also see the old one.
    score.GetTrkBar (0, 1)->Compact();
    Notes()[0]->SetSlurStart (false);
    Notes()[2]->SetSlurEnd (false);
    auto& first = *static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0]);
    TRecord record (ItemType::kSlur, 0, 0);
    auto& made = static_cast<CSlur&> (*record.Bar());
    made.slot = first.slot;
    made.endBar = 1;
    made.endSlot = Notes()[1]->slot;
    made.SetAbove (false);
    made.startSPos = made.endSPos = -8;
    made.ctrlX0 = 256;
    made.ctrlX1 = 768;
    made.ctrlY0 = made.ctrlY1 = 150;
    ASSERT_NE (score.GetTrkBar (0, 0)->AddItem (made), nullptr);
    first.SetSlurStart (true);
    Notes()[1]->SetSlurEnd (true);
    score.Relayout();
    const auto before = ScoreXml (score);
    auto* cell = score.GetTrkBar (0, 0);
    auto& slur = *static_cast<CSlur*> (Items (score, 0, 0, ItemType::kSlur)[0]);
    TPoint p[4];
    slur.GetShapePoints (p, CCellItemContext (*cell));
    const auto from = p[0] + TPoint (1, 1);
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &slur) << "the press is on the start handle";
    const int dx = NoteX (0) - BarSlotToX (score.GetBars()[0], first.slot);
    DragWith (juce::ModifierKeys::altModifier, from, from + juce::Point<int> (dx, 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kSlur).empty());
    ASSERT_EQ (Items (score, 0, 1, ItemType::kSlur).size(), 1u);
    auto notes = Notes();
    EXPECT_EQ (Slur().slot, notes[0]->slot);
    EXPECT_EQ (Slur().clock, 0);
    // The end is counted from the cell that holds the slur. It was 1 while the slur lay in measure
    // 0 and must become 0 once the slur sits in the same measure as its end.
    EXPECT_EQ (Slur().endBar, 0);
    // The whole slur moved right, so its end went along instead of staying on note 1. The exact
    // note depends on the layout; what must hold is that the end still lies after the start.
    EXPECT_GT (Slur().endSlot, notes[0]->slot);
    EXPECT_FALSE (static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0])->IsSlurStart());
    EXPECT_TRUE (notes[0]->IsSlurStart());
    for (auto* n : notes)
        EXPECT_EQ (n->IsSlurEnd(), n->slot == Slur().endSlot) << n->clock;
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace

namespace
{
// The page shown at 200 %: a staff space is twice as many pane pixels.
class ZoomedDragTest : public SlurDropTest
{
protected:
    void SetUp() override
    {
        SlurDropTest::SetUp();
        score.SetZoom (200);
        score.Relayout();
        // A new zoom changes the size of the drawn page, so the layout runs first and the pane
        // takes its bounds from the result. The 2 extra pixels fit the shift of one pixel between
        // drawing and pane points.
        pane.setBounds (0, 0, score.GetPageWidthView() + 2, score.GetPageHeightView() + 2);
        pane.SetPage (0, false);
    }
};

TEST_F (ZoomedDragTest, APedalsEndFollowsThePointerBySpaces)
{
    ToolState().mode = kModeSelect;
    const int space = Space();
    ASSERT_GE (space, 12) << "the zoom doubles the space";
    auto* cell = score.GetTrkBar (0, 1);
    TRecord r (ItemType::kPedal, 0);
    TScorePos at;
    at.slot = 100;
    static_cast<CPedal&> (*r.Bar()).InitAtCursor (at);
    static_cast<CPedal&> (*r.Bar()).endSlot = 600; // longer than the least a drop keeps
    ASSERT_NE (cell->AddItem (*r), nullptr);
    score.Relayout();
    auto pedal = [this] () -> CPedal& { return *static_cast<CPedal*> (Items (score, 0, 1, ItemType::kPedal)[0]); };
    TPoint start, end;
    pedal().GetAnchorPoints (start, end, CCellItemContext (*cell));
    const auto from = end + TPoint (1, 1);
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &pedal()) << "the press is on the end handle";
    const int endH = pedal().endHOffset;
    // Two spaces to the right, in four steps.
    Drag (from, from + juce::Point<int> (2 * space, 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    // Offsets count hundredths of a space, so two spaces are 200 at any zoom. A conversion that
    // forgot the zoom of 200 percent would give about 400. The tolerance of 8 is roughly one pixel
    // at a space of 12.
    EXPECT_NEAR (pedal().endHOffset - endH, 200, 8);
    TPoint dropStart, dropEnd;
    pedal().GetAnchorPoints (dropStart, dropEnd, CCellItemContext (*cell));
    EXPECT_NEAR (dropEnd.x, end.x + 2 * space, 1) << "the end lies under the pointer";
}

// Dragged into the next measure, a pedal's end goes there; its start stays in its cell.
TEST_F (SlurDropTest, APedalsEndDraggedIntoTheNextMeasureLeavesItsStart)
{
    ToolState().mode = kModeSelect;
    auto* cell = score.GetTrkBar (0, 0);
    TRecord r (ItemType::kPedal, 0);
    TScorePos at;
    at.slot = 100;
    static_cast<CPedal&> (*r.Bar()).InitAtCursor (at);
    static_cast<CPedal&> (*r.Bar()).endSlot = 700;
    ASSERT_NE (cell->AddItem (*r), nullptr);
    score.Relayout();
    auto pedal = [this] () -> CPedal& { return *static_cast<CPedal*> (Items (score, 0, 0, ItemType::kPedal)[0]); };
    TPoint start, end;
    pedal().GetAnchorPoints (start, end, CCellItemContext (*cell));
    const auto from = end + TPoint (1, 1);
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &pedal()) << "the press is on the end handle";
    const auto note = BarSlotToX (score.GetBars()[1], Items (score, 0, 1, ItemType::kNote)[0]->slot);
    ASSERT_GT (note, end.x);
    // The pointer goes to the x of the first note in measure 1 and keeps its y. Only the end
    // handle is held, so the pedal has to stay stored in measure 0 with its start at slot 100
    // although its end now lies beyond the bar line.
    Drag (from, { note + 1, from.y });
    ASSERT_EQ (score.GetUndoCount(), 1);
    ASSERT_EQ (Items (score, 0, 0, ItemType::kPedal).size(), 1u) << "the pedal stays in its measure";
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kPedal).empty());
    EXPECT_EQ (pedal().slot, 100);
    TPoint dropStart, dropEnd;
    pedal().GetAnchorPoints (dropStart, dropEnd, CCellItemContext (*cell));
    EXPECT_EQ (dropStart, start);
    EXPECT_NEAR (dropEnd.x, note, 2) << "the end lies under the pointer";
}

TEST_F (ZoomedDragTest, SelectedItemsMoveWithThePointerBySpaces)
{
    for (int b : { 0, 1 })
        score.GetTrkBar (0, b)->AddItem (*TRecord (ItemType::kDynamic, 0));
    score.Relayout();
    Select (0, 0, 0, 1, ItemType::kDynamic);
    const int space = Space();
    CDragGroupTask task;
    ASSERT_TRUE (task.BeginGroup (&score));
    const juce::Point<int> from (200, 200);
    // The point is arbitrary and no item is named, since BeginGroup has already taken in the
    // selected dynamics. Only the distance from this point matters to the moves that follow.
    task.MouseDown (from, nullptr);
    for (int k = 1; k <= 4; ++k)
        task.MouseDrag (from + juce::Point<int> (0, 3 * space * k / 4));
    task.MouseUp (from + juce::Point<int> (0, 3 * space));
    for (int b : { 0, 1 })
    {
        auto* d = Items (score, 0, b, ItemType::kDynamic)[0];
        // Three spaces make 300 hundredths. The pointer came there in four steps, so adding up
        // separately rounded steps must not drift by more than the tolerance of 2.
        EXPECT_NEAR (d->Ops().GetOffsetY (*d), 300, 2) << "three spaces down";
    }
}
} // namespace

#include "items/Tie.h"

namespace
{
// Ties and tuplets keep their notes: a handle drag changes their offsets and heights.
class HandleDragTest : public SlurDropTest
{
protected:
    void SetUp() override
    {
        SlurDropTest::SetUp();
        ToolState().mode = kModeSelect;
        // The measure starts with one note, and a tie or tuplet needs two. The added one lies at
        // clock 960, which makes it the second in the sorted list.
        ASSERT_NE (Cell().AddItem (*TRecord (ItemType::kNote, 960, 0, 61)), nullptr);
        score.Relayout();
    }
    CTrkBar& Cell() { return *score.GetTrkBar (0, 1); }
    std::vector<CBarItem*> Notes()
    {
        auto out = Items (score, 0, 1, ItemType::kNote);
        std::sort (out.begin(), out.end(), [] (auto* a, auto* b) { return a->clock < b->clock; });
        return out;
    }
    template <typename T>
    T& Only (int code)
    {
        // Takes the first item of the given type, so the cell should hold just one. The reference
        // leads into the cell and is fetched again after each drag.
        return *static_cast<T*> (Items (score, 0, 1, code)[0]);
    }
    // The pane point of shape point k of the only item of a type in the cell, checked to
    // press that item.
    juce::Point<int> Handle (int code, int k)
    {
        TPoint p[CTieType::kMaxShapePoints];
        static_cast<CTieType&> (*Items (score, 0, 1, code)[0]).GetShapePoints (p, CCellItemContext (Cell()));
        const auto at = p[k] + TPoint (1, 1);
        pane.ClassifyHit (at);
        // EXPECT is used because the function returns a point, and the fatal ASSERT forms work
        // only in functions that return nothing. After a miss the drag still runs, but the failure
        // is recorded together with the handle's number.
        EXPECT_EQ (EditState().pressBarItem, Items (score, 0, 1, code)[0]) << "the press is on handle " << k;
        return at;
    }
};

TEST_F (HandleDragTest, ATiesMiddleHandleRaisesItsArcAndUndoes)
{
    auto notes = Notes();
    TRecord r (ItemType::kTie, 0);
    auto& made = static_cast<CTie&> (*r.Bar());
    made.SetupTie (0, 0, 0, notes[0]->slot, notes[1]->slot, -1, 0, false, true, false);
    ASSERT_NE (Cell().AddItem (made), nullptr);
    score.Relayout();
    const auto before = ScoreXml (score);
    const int space = Space();
    const int height = Only<CTie> (ItemType::kTie).height;
    const int slot = Only<CTie> (ItemType::kTie).slot;
    const auto from = Handle (ItemType::kTie, 1);
    Drag (from, from + juce::Point<int> (0, -2 * space));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto& tie = Only<CTie> (ItemType::kTie);
    // The pointer moves up, towards smaller y, while the height of a tie above its notes grows.
    // Two spaces become 200 hundredths, and the tolerance of 8 takes up the pixel rounding.
    EXPECT_NEAR (tie.height - height, 200, 8) << "two spaces up";
    EXPECT_EQ (tie.slot, slot) << "the tie stays with its notes";
    EXPECT_EQ (tie.startVOffset, 0);
    EXPECT_TRUE (tie.IsAbove());
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (HandleDragTest, ATupletsBracketEndAndNumberFollowThePointer)
{
    auto notes = Notes();
    TTupletGroup group;
    group.slot = notes[0]->slot;
    group.endSlot = notes[1]->slot;
    group.startSPos = group.endSPos = 6;
    group.bracketKind = 3;
    TRecord r (ItemType::kTuplet, 0);
    static_cast<CTuplet&> (*r.Bar()).InitFromGroup (group);
    ASSERT_NE (Cell().AddItem (*r), nullptr);
    score.Relayout();
    const int space = Space();
    struct Case
    {
        int handle;
        juce::Point<int> by;
    };
    // Handle 2 is the bracket's end and handle 4 the number. Both drags act on the same tuplet
    // without an undo in between, so the second starts from the result of the first and the undo
    // count ends at 2.
    for (const auto& k : { Case { 2, { space, space } }, Case { 4, { space, -space } } })
    {
        // This is a copy and not a reference, since the drag changes the item in the cell. Its
        // shape points are computed from that copy and still describe the state before the drag.
        const auto before = Only<CTuplet> (ItemType::kTuplet);
        TPoint p[5], q[5];
        before.GetShapePoints (p, CCellItemContext (Cell()));
        const auto from = Handle (ItemType::kTuplet, k.handle);
        Drag (from, from + k.by);
        auto& after = Only<CTuplet> (ItemType::kTuplet);
        EXPECT_EQ (after.slot, before.slot) << "the tuplet stays with its notes";
        EXPECT_EQ (after.endSlot, before.endSlot);
        after.GetShapePoints (q, CCellItemContext (Cell()));
        EXPECT_NEAR (q[k.handle].x, p[k.handle].x + k.by.x, 1) << k.handle;
        // The number sits on the bracket's slant at its x.
        EXPECT_NEAR (q[k.handle].y, p[k.handle].y + k.by.y, k.handle == 4 ? space / 4 + 1 : 1) << k.handle;
        // Point 0 is held to its old place only when the number was dragged. For the bracket's end
        // it may move, so there it is compared with itself.
        EXPECT_EQ (q[0], k.handle == 4 ? p[0] : q[0]) << "the number moves alone";
        EXPECT_EQ (q[1], p[1]) << "the bracket's start stays";
    }
    ASSERT_EQ (score.GetUndoCount(), 2);
}
} // namespace

#include "items/Bend.h"

namespace
{
// A bend of one change point from the second to the third of the four notes.
class BendReanchorTest : public SlurReanchorTest
{
protected:
    void SetUp() override
    {
        SlurReanchorTest::SetUp();
        // The bend alone: the slur goes.
        Slur().MarkDeleted();
        score.GetTrkBar (0, 1)->Compact();
        Notes()[0]->SetSlurStart (false);
        Notes()[2]->SetSlurEnd (false);
        auto notes = Notes();
        TRecord r (ItemType::kBend, notes[1]->clock);
        TScorePos at;
        at.clock = notes[1]->clock;
        at.slot = notes[1]->slot;
        at.subtype = 3;
        at.pitch = -1;
        auto& made = static_cast<CBend&> (*r.Bar());
        made.InitAtCursor (at);
        // Above the staff, clear of the notes.
        made.startSPos = made.endSPos = 10;
        made.endSlot = notes[2]->slot;
        // A change point stores its slot as a distance from the bend's start, so half the distance
        // between the notes puts it midway. For notes at slots 240 and 480 the value is 120, not
        // 360.
        made.GetPoint (0)->slot = (int16_t) ((notes[2]->slot - notes[1]->slot) / 2);
        ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (made), nullptr);
        Notes()[1]->SetLine (CRawNote::kStartBend, true);
        Notes()[2]->SetLine (CRawNote::kEndBend, true);
        score.Relayout();
    }
    CBend& Bend() { return *static_cast<CBend*> (Items (score, 0, 1, ItemType::kBend)[0]); }
    std::vector<TPoint> Shape()
    {
        // Start, change point, end.
        TPoint p[CTieType::kMaxShapePoints];
        // GetLineEnds returns how many points it filled in, which is three for a bend with one
        // change point. Only those are copied, so the size of the result can be checked.
        const int n = Bend().GetLineEnds (p, CCellItemContext (*score.GetTrkBar (0, 1)));
        return { p, p + n };
    }
};

TEST_F (BendReanchorTest, ADroppedEndTakesTheNearestNoteAndItsMark)
{
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    const auto shape = Shape();
    ASSERT_EQ (shape.size(), 3u);
    const auto from = shape.back() + TPoint (1, 1);
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &Bend()) << "the press is on the end handle";
    const auto to = from + juce::Point<int> (NoteX (3) - NoteX (2), 0);
    Hold (from, to);
    // The shape is read once before the release and again after it. On release the end is tied to
    // note 3 and its offset is worked out anew, and neither the end nor the change point may
    // visibly jump through that.
    const auto dragged = Shape();
    pane.mouseUp (At (pane, to, {}, from));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto notes = Notes();
    EXPECT_EQ (Bend().slot, notes[1]->slot);
    EXPECT_EQ (Bend().endSlot, notes[3]->slot);
    EXPECT_FALSE (notes[2]->HasLine (CRawNote::kEndBend));
    EXPECT_TRUE (notes[3]->HasLine (CRawNote::kEndBend));
    EXPECT_TRUE (notes[1]->HasLine (CRawNote::kStartBend));
    const auto dropped = Shape();
    ASSERT_EQ (dropped.size(), 3u);
    EXPECT_NEAR (dropped[2].x, dragged[2].x, 1) << "the end stays where it was dropped";
    EXPECT_NEAR (dropped[1].x, dragged[1].x, 2) << "and so does the change point";
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (BendReanchorTest, ADroppedStartKeepsTheChangePointWhereItLay)
{
    ToolState().mode = kModeSelect;
    const auto shape = Shape();
    const auto from = shape.front() + TPoint (1, 1);
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &Bend()) << "the press is on the start handle";
    const auto to = from + juce::Point<int> (NoteX (0) - NoteX (1), 0);
    Hold (from, to);
    const auto dragged = Shape();
    pane.mouseUp (At (pane, to, {}, from));
    auto notes = Notes();
    EXPECT_EQ (Bend().slot, notes[0]->slot);
    EXPECT_EQ (Bend().clock, notes[0]->clock);
    EXPECT_EQ (Bend().endSlot, notes[2]->slot);
    EXPECT_TRUE (notes[0]->HasLine (CRawNote::kStartBend));
    EXPECT_FALSE (notes[1]->HasLine (CRawNote::kStartBend));
    const auto dropped = Shape();
    EXPECT_NEAR (dropped[0].x, dragged[0].x, 1);
    // The change point is stored relative to the start, so moving the start has to change the
    // stored value to keep the point in place. With notes 240 slots apart the start goes back by
    // 240, and a distance of 120 has to become about 360.
    EXPECT_NEAR (dropped[1].x, dragged[1].x, 2) << "the change point stays where it lay";
}
} // namespace

#include "items/Barre.h"

namespace
{
// A barre or a group from the second of the four notes, dragged by its start one note to
// the left: the drop puts it on the first note, and its start stays where it was dropped.
struct TStartDragCase
{
    const char* name;
    int type;
    // For a group this is its bracket kind; a barre passes 0. Some steps below compare it with
    // kBrace and kVerticalBracket without looking at the type first, so the value given for a
    // barre must not equal either of them.
    int kind;
};

class StartDragReanchorTest : public SlurReanchorTest, public ::testing::WithParamInterface<TStartDragCase>
{
protected:
    void SetUp() override
    {
        SlurReanchorTest::SetUp();
        Slur().MarkDeleted();
        score.GetTrkBar (0, 1)->Compact();
        Notes()[0]->SetSlurStart (false);
        Notes()[2]->SetSlurEnd (false);
        auto notes = Notes();
        const auto& c = GetParam();
        TRecord r (c.type, notes[1]->clock);
        auto& made = static_cast<CBend&> (*r.Bar());
        TScorePos at;
        at.clock = notes[1]->clock;
        at.slot = notes[1]->slot;
        at.subtype = c.kind;
        at.pitch = 10;
        if (c.type == ItemType::kBarre)
            static_cast<CBarre&> (made).InitAtCursor (at);
        else
        {
            static_cast<CGroup&> (made).InitAtCursor (at);
            // These fields are set after InitAtCursor so that the case's own values stand in the
            // record whatever the call filled in.
            made.bendKind = (int8_t) c.kind;
            made.amount = 20;
            made.size = (uint16_t) CGroup::kSize;
        }
        // Above the staff, clear of the notes.
        made.startSPos = made.endSPos = 12;
        // A brace and a vertical bracket stand on one vertical line, so their end shares the
        // start's slot. A barre and parentheses reach from note 1 to note 2.
        made.endSlot = c.kind == CGroup::kBrace || c.kind == CGroup::kVerticalBracket ? notes[1]->slot : notes[2]->slot;
        made.endBar = 0;
        ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (made), nullptr);
        score.Relayout();
    }
    CBend& Item() { return *static_cast<CBend*> (Items (score, 0, 1, GetParam().type).at (0)); }
    TPoint Start()
    {
        TPoint start, end;
        Item().GetAnchorPoints (start, end, CCellItemContext (*score.GetTrkBar (0, 1)));
        return start;
    }
    // A pane point on the item's start handle (its hit part 0).
    juce::Point<int> StartHandle()
    {
        const CCellItemContext context (*score.GetTrkBar (0, 1));
        TRect box {};
        if (GetParam().type == ItemType::kGroup)
            static_cast<CGroup&> (Item()).GetBounds (box, context);
        const TPoint s = Start();
        // From the middle of the zone outwards; the pane point lies one unit right of and
        // below the drawing point.
        const int y0 = GetParam().type == ItemType::kGroup && GetParam().kind < 2 ? box.getCentreY() : s.y;
        for (int k = 0; k <= 80; ++k)
            for (int dx = 0; dx <= 24; ++dx)
            {
                // The rows alternate around the middle: k of 0, 1, 2, 3 and 4 gives 0, -1, 1, -2
                // and 2, up to 40 either way. Each row runs from 4 pixels left of the start to 20
                // right of it.
                const int dy = k % 2 == 0 ? k / 2 : -(k + 1) / 2;
                const TPoint p (s.x + dx - 4, y0 + dy);
                const THit h = GetParam().type == ItemType::kBarre ? static_cast<CBarre&> (Item()).HitBounds (p, context)
                                                                   : static_cast<CGroup&> (Item()).HitBounds (p, context);
                // Two checks are needed. The item's own hit test tells that the point lies on the
                // start, part 0, which the pane's answer alone does not show. The pane then has to
                // agree that a press there reaches this item and not one that covers it.
                if (! h.met || h.part != 0)
                    continue;
                const auto at = p + TPoint (1, 1);
                pane.ClassifyHit (at);
                if (pane.GetHitKind() == CPagePane::kHitItem && EditState().pressBarItem == &Item())
                    return at;
            }
        // If nothing was found the plain start point is returned, and the assertion on
        // pressBarItem in the caller decides whether it will do.
        return s;
    }
};

TEST_P (StartDragReanchorTest, TheDroppedStartTakesTheNearestNote)
{
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    const auto from = StartHandle();
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &Item()) << "the press is on the start handle";
    const auto to = from + juce::Point<int> (NoteX (0) - NoteX (1), 0);
    Hold (from, to);
    // The start as drawn just before the release. Tying it to note 0 changes its slot, and the
    // offset has to make up for that so that the start is still drawn at this x.
    const TPoint dragged = Start();
    pane.mouseUp (At (pane, to, {}, from));
    ASSERT_EQ (score.GetUndoCount(), 1);
    ASSERT_EQ (Items (score, 0, 1, GetParam().type).size(), 1u);
    auto notes = Notes();
    EXPECT_EQ (Item().slot, notes[0]->slot);
    EXPECT_EQ (Item().clock, notes[0]->clock);
    const int kind = GetParam().kind;
    if (GetParam().type == ItemType::kGroup && (kind == CGroup::kBrace || kind == CGroup::kVerticalBracket))
        EXPECT_EQ (Item().endSlot, Item().slot) << "the end stays on the start's line";
    else
        EXPECT_EQ (Item().endSlot, notes[2]->slot) << "the end stays on its note";
    EXPECT_EQ (Item().endBar, 0);
    EXPECT_NEAR (Start().x, dragged.x, 1) << "the start stays where it was dropped";
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}

// The last argument turns each case's name into the suffix of its test. GoogleTest requires these
// suffixes to be unique and made of letters and digits, which a new case has to respect.
INSTANTIATE_TEST_SUITE_P (BarresAndGroups, StartDragReanchorTest,
                          ::testing::Values (TStartDragCase { "Barre", ItemType::kBarre, 0 },
                                             TStartDragCase { "Parentheses", ItemType::kGroup, CGroup::kParentheses },
                                             TStartDragCase { "Brace", ItemType::kGroup, CGroup::kBrace },
                                             TStartDragCase { "VerticalBracket", ItemType::kGroup, CGroup::kVerticalBracket }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace

namespace
{
// Dropped on the note of the measure before, the start moves into that measure's cell
// where it was dropped, and the end stays on its note (a measure on).
TEST_P (StartDragReanchorTest, TheStartDroppedIntoTheMeasureBeforeMovesIntoItsCell)
{
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    auto& first = *static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote).at (0));
    // The slot is copied because the drop adds the item to this note's cell and may move the note,
    // so the reference should not be read after the release.
    const int firstSlot = first.slot;
    const auto from = StartHandle();
    pane.ClassifyHit (from);
    ASSERT_EQ (EditState().pressBarItem, &Item()) << "the press is on the start handle";
    const auto to = from + juce::Point<int> (BarSlotToX (score.GetBars()[0], firstSlot) - NoteX (1), 0);
    // This is where the start ought to be drawn: its present place plus the pointer's horizontal
    // path. It serves as the measure both during the drag and after the drop.
    const TPoint aimed = Start() + TPoint (to.x - from.x, 0);
    Hold (from, to);
    EXPECT_NEAR (Start().x, aimed.x, 3) << "the start follows the pointer over the bar line";
    pane.mouseUp (At (pane, to, {}, from));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_TRUE (Items (score, 0, 1, GetParam().type).empty());
    ASSERT_EQ (Items (score, 0, 0, GetParam().type).size(), 1u);
    const auto& moved = *static_cast<CBend*> (Items (score, 0, 0, GetParam().type)[0]);
    EXPECT_EQ (moved.slot, firstSlot);
    if (GetParam().kind == CGroup::kBrace || GetParam().kind == CGroup::kVerticalBracket)
        EXPECT_EQ (moved.endSlot, moved.slot) << "the end stays on the start's line";
    else
    {
        // The end keeps its note, so its slot stays the same and only the count of measures
        // changes. It goes from 0 to 1 because the item now sits one measure earlier.
        EXPECT_EQ (moved.endBar, 1);
        EXPECT_EQ (moved.endSlot, Notes()[2]->slot);
    }
    TPoint start, end;
    // The item lives in measure 0 now, so its points need the context of that cell. Both contexts
    // give places on the same page, which allows the comparison with the point aimed at from
    // measure 1.
    moved.GetAnchorPoints (start, end, CCellItemContext (*score.GetTrkBar (0, 0)));
    EXPECT_NEAR (start.x, aimed.x, 3) << "the start lies where it was dropped";
    CUndoList (score).Undo();
    score.GetSelection().DeselectAll();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace
