// Drags on the page that move layout values rather than items: an accidental's offset, a
// staff's row indicators, an ossia's margin, a bracket, the track and group names, and the
// scale tool's band. Each is pressed, moved and released on the page pane, is one undo
// step under its name (none when it did not move), and undo puts everything back.

#include "PagePaneFixture.h"

#include "edit/EditTasks.h"
#include "edit/ItemDialogs.h"
#include "edit/ItemDragTasks.h"
#include "edit/LayoutDragTasks.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/ScaleItemsTask.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/Lyric.h"
#include "model/CellItemContext.h"
#include "items/Note.h"
#include "items/Symbol.h"
#include "model/Line.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <algorithm>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Presses, moves and releases the mouse on the page pane and then checks three things: the layout
// value that changed, the name and number of undo steps, and the state after undo. SetUp breaks
// the score into two systems of two measures, so a change on the pressed system can be told from
// one copied to later systems. A test usually finds its target by asking the pane to classify a
// point, and Drag then replays the whole gesture there. Expected values are in units where one
// staff space counts 100, so pixel distances are built from GetSpaceSize. Items and staves are
// mostly fetched again after each step rather than held.
class LayoutDragTest : public PagePaneFixture
{
protected:
    void SetUp() override
    {
        PagePaneFixture::SetUp();
        score.SetSystemBreaks (true, { 2, 2 });
        ASSERT_EQ (score.GetLines().Count(), 2);
        pane.SetPage (0, false);
        ToolState().mode = kModeSelect;
    }
    void TearDown() override
    {
        // The tests switch on indicator rows in this shared state, so it is reset here; otherwise
        // a later test would start with rows it did not ask for.
        PageDrawState().Reset();
        PagePaneFixture::TearDown();
    }
    CNote& Note (int b) { return *static_cast<CNote*> (Items (score, 0, b, ItemType::kNote)[0]); }
    CStaff& StaffOf (int line, int track)
    {
        auto* l = score.GetLine (line);
        auto* s = l->GetStaff (track);
        return *s;
    }
    TStaffFrame FrameOf (int line) { return TStaffFrame (*score.GetLine (line)); }
    // The first pane point in a box around `around` that the pane classifies as `kind`
    // (and, when given, whose note part passes `part`).
    template <class Accept> juce::Point<int> Find (juce::Point<int> around, int reach, Accept accept)
    {
        // Rows are tried outwards from the start point, below and above in turn, so the hit
        // returned is on the nearest row that has one. With reach 30 the box runs 30 pixels to
        // each side. A failed search gives (-1, -1), which callers must check before dragging.
        for (int dy = 0; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                for (int sign : { 1, -1 })
                {
                    const juce::Point<int> p (around.x + dx, around.y + sign * dy);
                    // The predicate takes no arguments: it reads the hit state that this call has
                    // just left in the pane. On success the pane therefore still holds the
                    // classification of the returned point.
                    pane.ClassifyHit (p);
                    if (accept())
                        return p;
                }
        return { -1, -1 };
    }
    void Drag (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys extra = {})
    {
        // The left button is down for the press and the moves, while the release carries just the
        // extra modifiers. Shift or Ctrl is thus still seen at release, which matters for drags
        // that choose their reach or their follow-up by modifier.
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | extra.getRawFlags());
        pane.mouseDown (At (pane, from, mods, from));
        // Four moves lead to the target. Multiplying before dividing makes the last one land
        // exactly on it: a distance of 10 gives 2, 5, 7 and 10. When both points are equal the
        // pane still gets its move events, which is how a click without motion is tested.
        for (int k = 1; k <= 4; ++k)
            pane.mouseDrag (At (pane, from + (to - from) * k / 4, mods, from));
        pane.mouseUp (At (pane, to, extra, from));
    }
    // Takes the newest step, so the list must not be empty; callers assert the undo count first.
    juce::String LastName() { return CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(); }
};

TEST_F (LayoutDragTest, AnAccidentalMovesSidewaysWithinItsRangeAndUndoes)
{
    auto& head = Note (1).Head (0);
    head.SetAccidental (1);
    head.SetShowAcc (true);
    head.accOffset = 10;
    score.Relayout();
    const auto* staff = score.GetBars()[1].GetLine()->GetStaff (0);
    const juce::Point<int> at (BarSlotToX (score.GetBars()[1], Note (1).slot) + 1,
                               staff->StaffPosToY (TStaffFrame (*score.GetBars()[1].GetLine()), head.sPos, 0, 0) + 1);
    const auto p = Find (at, 30, [&] { return pane.GetHitKind() == CPagePane::kHitItem
                                          && pane.GetHitNotePart().kind == CNote::kAccidentalHit; });
    ASSERT_NE (p, juce::Point<int> (-1, -1)) << "the accidental is a part of the note's hit test";
    const auto before = ScoreXml (score);
    struct Case
    {
        int dx, offset;
    };
    // Left moves it away from the head (up to 255), right towards it (down to 0).
    for (const auto c : { Case { -5000, 255 }, Case { 5000, 0 } })
    {
        SCOPED_TRACE (c.dx);
        Drag (p, p + juce::Point<int> (c.dx, 0));
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (LastName(), "Drag Accidental");
        EXPECT_EQ (Note (1).Head (0).accOffset, c.offset);
        CUndoList (score).Undo();
        score.GetSelection().DeselectAll();
        EXPECT_EQ (Note (1).Head (0).accOffset, 10);
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
    // A small move goes by whole offset units; a press that does not move is no step.
    const int space = StaffOf (0, 0).GetSpaceSize (FrameOf (0), 0);
    // One space is 100 units of movement and four of them make one offset unit, so moving left by
    // a space adds 25 to the starting 10.
    Drag (p, p + juce::Point<int> (-space, 0));
    EXPECT_EQ (Note (1).Head (0).accOffset, 10 + 25) << "a space is 25 units";
    score.ClearUndoList();
    Drag (p, p);
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (LayoutDragTest, TheAccidentalOffsetRule)
{
    // The four results fit offset minus dx / 4, held to 0..255. 10 + 8 / 4 is 12; 7 / 4 truncates
    // to 1, leaving 9; 250 + 25 would be 275 and stops at 255; 3 - 25 would be negative and stops
    // at 0.
    EXPECT_EQ (CDragAccTask::OffsetAfter (10, -8), 12);
    EXPECT_EQ (CDragAccTask::OffsetAfter (10, 7), 9) << "integer division";
    EXPECT_EQ (CDragAccTask::OffsetAfter (250, -100), 255);
    EXPECT_EQ (CDragAccTask::OffsetAfter (3, 100), 0);
}

TEST_F (LayoutDragTest, IndicatorRowsKeepTheirLimits)
{
    CStaff staff;
    struct Case
    {
        int row, start, dy, expected;
    };
    // Rows 0, 1, 5 and 9 take the plain sum of start and movement, as in -500 + 300 = -400. Row 2
    // has a limit: -900 + 200 would be -700, but it stops at -800. Row 8 does not add the distance
    // at all: 40 down takes 3 to 2, and 40 up leaves 32 where it is.
    for (const auto c : { Case { 0, -500, 300, -400 }, Case { 2, -900, 200, -800 }, Case { 1, -700, -50, -750 },
                          Case { 5, 100, -250, -150 }, Case { 8, 3, 40, 2 }, Case { 8, 32, -40, 32 },
                          Case { 9, 0, 70, 70 } })
    {
        SCOPED_TRACE (c.row);
        // Value and movement are addressed by the same row number, and the start is set for each
        // case because the one staff is shared by them all and keeps what earlier cases wrote.
        CDragIndicatorTask::SetValue (staff, c.row, c.start);
        CDragIndicatorTask::MoveRow (staff, c.row, c.dy);
        EXPECT_EQ (CDragIndicatorTask::ValueOf (staff, c.row), c.expected);
    }
    // A lyric line dragged up stops 150 below the line above; the lines under it follow.
    for (int k = 0; k < 8; ++k)
        staff.lyricOffsets[k] = (int16_t) (600 + 300 * k);
    // Row 12 is lyricOffsets[2], which starts at 1200. Moving it by -1000 would give 200, but the
    // line above is at 900, so it stops at 1050. The lines below follow by the 150 really moved,
    // not by the 1000 asked for: 1500 becomes 1350 and 2700 becomes 2550. The line above keeps its
    // 900.
    CDragIndicatorTask::MoveRow (staff, 12, -1000);
    EXPECT_EQ (staff.lyricOffsets[1], 900);
    EXPECT_EQ (staff.lyricOffsets[2], 1050);
    EXPECT_EQ (staff.lyricOffsets[3], 1350);
    EXPECT_EQ (staff.lyricOffsets[7], 2550);
}

TEST_F (LayoutDragTest, ARowIndicatorDragMovesItsOffsetOnTheReachedSystems)
{
    PageDrawState().dynamicsRows = true;
    const int start0 = StaffOf (0, 1).dynamicOffsets[0], start1 = StaffOf (1, 1).dynamicOffsets[0];
    // Row 4 is the one whose value is dynamicOffsets[0] of this staff. The marker's place is taken
    // once, before any drag, and stays valid for later cases because each of them ends with the
    // offsets undone.
    const auto marker = StaffOf (0, 1).GetIndicatorRect (FrameOf (0), 4).getCentre() + juce::Point<int> (1, 1);
    pane.ClassifyHit (marker);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitIndicator);
    const int space = StaffOf (0, 1).GetSpaceSize (FrameOf (0), 0);
    struct Case
    {
        juce::ModifierKeys mods;
        bool secondMoves;
    };
    // Without a modifier the drag stays on the pressed system; with Ctrl the second system changes
    // too. Two spaces down are 200 units, and the tolerance of 2 allows for rounding between
    // pixels and units.
    for (const auto c : { Case { {}, false }, Case { juce::ModifierKeys::ctrlModifier, true } })
    {
        Drag (marker, marker + juce::Point<int> (0, 2 * space), c.mods);
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (LastName(), "Drag Indicator");
        EXPECT_NEAR (StaffOf (0, 1).dynamicOffsets[0], start0 + 200, 2);
        EXPECT_EQ (StaffOf (1, 1).dynamicOffsets[0] != start1, c.secondMoves);
        EXPECT_FALSE (StaffOf (0, 1).GetIndicatorFlag (4)) << "the highlight ends with the drag";
        CUndoList (score).Undo();
        EXPECT_EQ (StaffOf (0, 1).dynamicOffsets[0], start0);
        EXPECT_EQ (StaffOf (1, 1).dynamicOffsets[0], start1);
        CUndoList (score).Redo();
        EXPECT_NEAR (StaffOf (0, 1).dynamicOffsets[0], start0 + 200, 2);
        // Redo has just moved the row again, so it is undone once more before the list is cleared.
        // Otherwise the next case would start 200 units lower and its marker would no longer be
        // under the press.
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
    Drag (marker, marker);
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (LayoutDragTest, AShiftReleasePutsTheMarksAndSyllablesOfTheRowBackUnderIt)
{
    // Track 1, measure 0: a dynamic and a hairpin above the staff (across from the dynamic
    // row below it), a dynamic below it with an offset of its own, and syllables of the
    // first two verses.
    auto* cell = score.GetTrkBar (1, 0);
    const auto add = [&] (int code, int vOffset, int verse)
    {
        TRecord r (code, 0);
        if (code == ItemType::kDynamic)
            static_cast<CDynamic*> (r.Bar())->vOffset = (int16_t) vOffset;
        else if (code == ItemType::kHairpin)
            static_cast<CHairpin*> (r.Bar())->vOffset = (int16_t) vOffset;
        else
        {
            auto* l = static_cast<CLyric*> (r.Bar());
            l->SetText ("la");
            l->verse = (int16_t) verse;
            l->vOffset = (int16_t) vOffset;
        }
        cell->AddItem (*r);
    };
    add (ItemType::kDynamic, -1500, 0);
    add (ItemType::kHairpin, -1500, 0);
    add (ItemType::kDynamic, 150, 0);
    add (ItemType::kLyric, 80, 0);
    add (ItemType::kLyric, 80, 1);
    // Dynamics by offset, the hairpin, then the syllables by verse.
    const auto offsets = [&]
    {
        std::vector<int> v;
        for (auto* d : Items (score, 1, 0, ItemType::kDynamic))
            v.push_back (static_cast<CDynamic*> (d)->vOffset);
        std::sort (v.begin(), v.end());
        v.push_back (static_cast<CHairpin*> (Items (score, 1, 0, ItemType::kHairpin)[0])->vOffset);
        // Two dynamics and the hairpin fill the first three places; growing to five makes room for
        // one syllable per verse at index 3 or 4, whatever order the cell holds them in. The
        // untouched cell reads -1500, 150, -1500, 80, 80. Sorting the dynamics keeps the list
        // comparable when a drag changes their order.
        v.resize (5);
        for (auto* l : Items (score, 1, 0, ItemType::kLyric))
            v[3 + (size_t) std::clamp<int> (static_cast<CLyric*> (l)->verse, 0, 1)] = static_cast<CLyric*> (l)->vOffset;
        return v;
    };
    const auto before = offsets();
    ASSERT_EQ (before.size(), 5u);
    PageDrawState().dynamicsRows = PageDrawState().lyricRows = true;
    const int space = StaffOf (0, 1).GetSpaceSize (FrameOf (0), 0);
    struct Case
    {
        int row;
        bool shift;
        std::vector<int> after; // dynamics, hairpin, verse 0, verse 1
    };
    const CCellItemContext ctx (*cell);
    // The moved row's offset is worked out up front, because each case undoes its drag and so
    // starts from the same value. An item's offset counts from its own reference line, so reaching
    // the row takes the row's offset minus that line.
    const int row4 = StaffOf (0, 1).dynamicOffsets[0] + 100; // after a drag of one space down
    // A plain drag leaves the items' own offsets alone. With Shift, row 4 takes in both dynamics
    // and the hairpin but not the syllables. Row 10 belongs to the first verse: its syllable goes
    // from 80 to 0, while the second verse keeps 80 and the marks keep theirs.
    const std::vector<Case> cases {
        { 4, false, before },
        { 4, true, { row4 - ctx.GetDynamicsLine(), 0, row4 - ctx.GetHairpinLine(), 80, 80 } },
        { 10, true, { -1500, 150, -1500, 0, 80 } },
    };
    for (const auto& c : cases)
    {
        const auto marker = StaffOf (0, 1).GetIndicatorRect (FrameOf (0), c.row).getCentre() + juce::Point<int> (1, 1);
        pane.ClassifyHit (marker);
        ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitIndicator) << c.row;
        Drag (marker, marker + juce::Point<int> (0, space), c.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());
        ASSERT_EQ (score.GetUndoCount(), 1) << c.row;
        // The wider tolerance of 4 covers just the items expected at a computed, nonzero offset
        // after the Shift drag of row 4. The dynamic expected at 0, the syllables and the other
        // cases must match to within 1.
        auto now = offsets();
        // Dynamics and the hairpin that came to the row may be pushed on clear of the notes.
        for (size_t k = 0; k < now.size(); ++k)
            EXPECT_NEAR (now[k], c.after[k], k < 3 && c.row == 4 && c.shift && c.after[k] != 0 ? 4 : 1)
                << "row " << c.row << " shift " << c.shift << " item " << k;
        CUndoList (score).Undo();
        EXPECT_EQ (offsets(), before) << c.row;
        score.ClearUndoList();
    }
}

TEST_F (LayoutDragTest, TheCopyToLaterSystemsEndsAtTheScoresLastSystem)
{
    PageDrawState().dynamicsRows = true;
    const int start1 = StaffOf (1, 1).dynamicOffsets[0];
    const auto marker = StaffOf (0, 1).GetIndicatorRect (FrameOf (0), 4).getCentre() + juce::Point<int> (1, 1);
    const int space = StaffOf (0, 1).GetSpaceSize (FrameOf (0), 0);
    for (const bool firstIsLast : { true, false })
    {
        // The same Ctrl drag is made twice and only this flag differs. With the first system
        // marked as last, the copy ends there and the second system keeps its offset; with the
        // mark removed, the second system changes as well.
        score.GetLines()[0].SetLast (firstIsLast);
        Drag (marker, marker + juce::Point<int> (0, 2 * space), juce::ModifierKeys::ctrlModifier);
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (StaffOf (1, 1).dynamicOffsets[0] != start1, ! firstIsLast);
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
}

TEST_F (LayoutDragTest, ATimeCodeDragLaysOutEveryCellOfItsStaffOnTheReachedSystems)
{
    PageDrawState().timeCodeRow = true;
    // Stale slots in both cells of track 0 on the first system and on the second system.
    const auto note = [&] (int t, int b) { return Items (score, t, b, ItemType::kNote)[0]; };
    // 700 serves as a marker: a fresh layout puts these first notes at slot 0, so a note still at
    // 700 shows that its cell was not laid out.
    for (int b = 0; b < 4; ++b)
        for (int t = 0; t < 2; ++t)
            note (t, b)->slot = 700;
    const auto marker = StaffOf (0, 0).GetIndicatorRect (FrameOf (0), 9).getCentre() + juce::Point<int> (1, 1);
    pane.ClassifyHit (marker);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitIndicator);
    // There is no Ctrl, so the drag reaches the first system alone. Measures 0 and 1 of track 0
    // must come back at slot 0, while measures 2 and 3 and the whole of track 1 stay at 700. Undo
    // must bring back the old slots too, not just the row's offset.
    Drag (marker, marker + juce::Point<int> (0, -2 * StaffOf (0, 0).GetSpaceSize (FrameOf (0), 0)));
    ASSERT_EQ (score.GetUndoCount(), 1);
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ (note (0, b)->slot, b < 2 ? 0 : 700) << "track 0, measure " << b;
        EXPECT_EQ (note (1, b)->slot, 700) << "other tracks keep their cells";
    }
    CUndoList (score).Undo();
    EXPECT_EQ (note (0, 0)->slot, 700) << "the cells were saved";
}

TEST_F (LayoutDragTest, AnOssiaMarginGrowsAwayFromTheStaffAndNeverBelowZero)
{
    // Part 3 subtracts the movement and part 5 adds it, so 200 - (-50) and 200 + 50 both give 250.
    // Movement the other way, 100 - 500, would be -400 and is held at 0.
    EXPECT_EQ (CDragOssiaTask::MarginAfter (3, 200, -50), 250) << "up widens the gap above";
    EXPECT_EQ (CDragOssiaTask::MarginAfter (5, 200, 50), 250) << "down widens the gap below";
    EXPECT_EQ (CDragOssiaTask::MarginAfter (3, 100, 500), 0);
    EXPECT_EQ (CDragOssiaTask::MarginAfter (5, 100, -500), 0);
    EXPECT_EQ (CDragOssiaTask::MarginAfter (9, 100, 50), 100) << "an unknown part changes nothing";

    // An ossia above measure 1 gives the staff something to hit, and the layout has to run before
    // the press point is computed from it. Dragging up by one space then adds 100 to the margin of
    // part 3.
    score.GetTrkBar (0, 1)->ossiaAbove = 1;
    score.Relayout();
    auto& staff = StaffOf (0, 0);
    const int margin = staff.GetDistanceAt (3);
    const juce::Point<int> at (BarSlotToX (score.GetBars()[1], 500) + 1, staff.GetBaseY (FrameOf (0), 3) + 1);
    pane.ClassifyHit (at);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitOssia);
    const int space = staff.GetSpaceSize (FrameOf (0), 0);
    Drag (at, at + juce::Point<int> (0, -space));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (LastName(), "Drag Ossia");
    EXPECT_NEAR (StaffOf (0, 0).GetDistanceAt (3), margin + 100, 2);
    CUndoList (score).Undo();
    EXPECT_EQ (StaffOf (0, 0).GetDistanceAt (3), margin);
}

TEST_F (LayoutDragTest, ABracketLengthensDownwardsOnThisOrEveryLaterSystem)
{
    // Both systems get the same bracket over two staves, so the Ctrl case has one to change on the
    // second system, and the plain case can show that it was left alone.
    for (int l = 0; l < 2; ++l)
    {
        auto& b = StaffOf (l, 0).brackets[0];
        b.type = 2;
        b.staffSpan = 2;
    }
    const auto p = Find (StaffOf (0, 0).GetIndicatorRect (FrameOf (0), 4).getCentre(), 40, [&]
                         { return pane.GetHitKind() == CPagePane::kHitBracket; });
    ASSERT_NE (p, juce::Point<int> (-1, -1));
    const int space = StaffOf (0, 0).GetSpaceSize (FrameOf (0), 0);
    for (const bool ctrl : { false, true })
    {
        SCOPED_TRACE (ctrl);
        // Three spaces down make 300 units of bottom offset. The undo at the end of each pass
        // brings the bracket back under the point found earlier, so that point can be pressed
        // again.
        Drag (p, p + juce::Point<int> (0, 3 * space), ctrl ? juce::ModifierKeys::ctrlModifier : juce::ModifierKeys());
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (LastName(), "Drag Bracket");
        EXPECT_NEAR (StaffOf (0, 0).brackets[0].botVOffset, 300, 2);
        EXPECT_EQ (StaffOf (1, 0).brackets[0].botVOffset != 0, ctrl);
        CUndoList (score).Undo();
        EXPECT_EQ (StaffOf (0, 0).brackets[0].botVOffset, 0);
        EXPECT_EQ (StaffOf (1, 0).brackets[0].botVOffset, 0);
        score.ClearUndoList();
    }
    // Pulled up it stops where its top offset allows; a brace names its step so.
    StaffOf (0, 0).brackets[0].type = 1;
    // Forty spaces up would be -4000 units. The bottom offset stops at the negative of the top
    // offset instead, so the two add up to zero and the bracket does not shrink past that.
    Drag (p, p + juce::Point<int> (0, -40 * space));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (LastName(), "Drag Brace");
    EXPECT_EQ (StaffOf (0, 0).brackets[0].botVOffset, -StaffOf (0, 0).brackets[0].topVOffset);
}

TEST_F (LayoutDragTest, TheTrackNameMovesItsLabelAndUndoes)
{
    score.GetTracks()[1].SetName ("Cello");
    score.Relayout();
    // The label rectangle depends on the name and on the layout, so it is read after both are set.
    // An empty rectangle would give a meaningless press point, hence the assertion that follows.
    const auto rect = score.GetTracks()[1].GetLabelRect (0);
    ASSERT_FALSE (rect.isEmpty());
    const auto p = rect.getCentre() + juce::Point<int> (1, 1);
    pane.ClassifyHit (p);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitTrackName);
    Drag (p, p + juce::Point<int> (-20, 10));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (LastName(), "Drag Track Name");
    EXPECT_LT (score.GetTracks()[1].nameHOffset, 0);
    EXPECT_GT (score.GetTracks()[1].nameVOffset, 0);
    EXPECT_EQ (score.GetTracks()[0].nameHOffset, 0) << "without Ctrl only the pressed track";
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetTracks()[1].nameHOffset, 0);
    EXPECT_EQ (score.GetTracks()[1].nameVOffset, 0);
}

TEST_F (LayoutDragTest, AGroupNameMovesAndUndoes)
{
    score.StoreShowGroupNames (true);
    TGroupName g;
    g.topTrack = 0;
    g.bottomTrack = 1;
    g.name = "Strings";
    // Group names are read and stored as a whole list, so the new one is added to a copy and the
    // list is set again. It spans tracks 0 to 1, and a layout must follow before its rectangle can
    // be asked for.
    auto groups = score.GetGroupNames();
    groups.push_back (g);
    score.SetGroupNames (groups);
    score.Relayout();
    StaffOf (0, 0);
    const auto r = score.GetLine (0)->GetGroupNameRect (0);
    ASSERT_FALSE (r.isEmpty());
    const auto p = r.getCentre() + juce::Point<int> (1, 1);
    pane.ClassifyHit (p);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitGroupName);
    Drag (p, p + juce::Point<int> (0, 30));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (LastName(), "Drag Group Name");
    EXPECT_GT (score.GetGroupNames()[0].nameVOffset, 0);
    // The name and its abbreviation have separate offsets. Dragging the name on the first system
    // must leave the abbreviation's offset at zero.
    EXPECT_EQ (score.GetGroupNames()[0].abbrVOffset, 0);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetGroupNames()[0].nameVOffset, 0);
}

TEST_F (LayoutDragTest, TheScaleToolsBandSelectsAndScalesWhatItCovers)
{
    ToolState().mode = kModeScale;
    auto& bar = score.GetBars()[0];
    const auto* staff = &StaffOf (0, 0);
    // The band starts 10 pixels left of slot 0 and 30 above the staff, and ends at slot 1000, 30
    // below it, so it encloses the first measure of the top staff. The release then sends the
    // scale command, and no undo step exists yet at that point.
    const juce::Point<int> a (BarSlotToX (bar, 0) - 10 + 1, staff->GetTopY (FrameOf (0), 0) - 30 + 1);
    const juce::Point<int> b (BarSlotToX (bar, 1000) + 1, staff->GetBottomY (FrameOf (0), 0) + 30 + 1);
    Drag (a, b);
    EXPECT_EQ (score.GetUndoCount(), 0) << "the band itself is no step";
    ASSERT_FALSE (commands.empty());
    EXPECT_EQ (commands.back().first, EditCommand::kScaleItem);
}
} // namespace

namespace
{
// Works without the page pane: the drag tasks are driven directly with mouse points, on a part
// score linked to the fixture's full score.
class PartOffsetDragTest : public EditTest
{
};

TEST_F (PartOffsetDragTest, AMoveInAPartViewGivesTheFullScoresItemItsPartOffsets)
{
    // The full score's second track shows as the part's only track.
    for (int t = 0; t < 2; ++t)
        score.GetTracks()[t].uniqueId = 7 + t;
    score.GetTrkBar (1, 0)->AddItem (*TRecord (ItemType::kSymbol, 480));
    score.GetTrkBar (1, 0)->AddItem (*TRecord (ItemType::kSymbol, 960));
    CScore part;
    part.BuildEmpty (1, 4, 2, 2);
    // The part's track 0 and the full score's track 1 share the id 8, though their indexes differ.
    // A drag in the part has to reach the full score's item across that difference.
    part.GetTracks()[0].uniqueId = 8;
    part.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kSymbol, 480));
    // A second symbol in each cell lets the test show that the item matching the dragged one is
    // changed and its neighbour is not.
    part.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kSymbol, 960));
    part.SetFullScore (&score);
    part.MakeCurrent();
    part.Relayout();
    part.SetCurrent (0, 0, 0);
    const auto symbols = [] (CScore& s, int t) { return Items (s, t, 0, ItemType::kSymbol); };
    auto* pressed = symbols (part, 0)[1];
    CDragTask task;
    ASSERT_TRUE (task.BeginGesture (&part, "Drag", pressed, true));
    task.MouseDown ({ 100, 100 }, pressed);
    task.MouseDrag ({ 140, 100 });
    task.MouseDrag ({ 160, 120 });
    task.MouseUp ({ 160, 120 });
    const auto& moved = static_cast<const CSymbol&> (*symbols (part, 0)[1]);
    ASSERT_NE (moved.partHOffset, 0) << "the part view moves the part offsets";
    ASSERT_EQ (score.GetUndoCount(), 1);
    const auto& full = static_cast<const CSymbol&> (*symbols (score, 1)[1]);
    EXPECT_EQ (full.partHOffset, moved.partHOffset);
    EXPECT_EQ (full.partVOffset, moved.partVOffset);
    EXPECT_EQ (full.hOffset, 0) << "the full score's own place stays";
    EXPECT_EQ (static_cast<const CSymbol&> (*symbols (score, 1)[0]).partHOffset, 0) << "only the dragged one";
    ASSERT_EQ (Model().shownScore, &part);
    // Undo and redo from the part view: the part's item follows, one step each way.
    const int h = moved.partHOffset, v = moved.partVOffset;
    const auto part1 = [&] { return static_cast<const CSymbol&> (*symbols (part, 0)[1]); };
    // The step is listed in the full score, yet undo is asked for through the part. Both scores
    // must change together while the part is the one shown.
    CUndoList (part).Undo();
    EXPECT_EQ (static_cast<const CSymbol&> (*symbols (score, 1)[1]).partHOffset, 0);
    EXPECT_EQ (part1().partHOffset, 0);
    EXPECT_EQ (part1().partVOffset, 0);
    CUndoList (part).Redo();
    EXPECT_EQ (part1().partHOffset, h);
    EXPECT_EQ (part1().partVOffset, v);
    EXPECT_EQ (static_cast<const CSymbol&> (*symbols (score, 1)[1]).partHOffset, h);
    // With the full score shown again the undo reaches the full score alone.
    score.MakeCurrent();
    CUndoList (score).Undo();
    EXPECT_EQ (static_cast<const CSymbol&> (*symbols (score, 1)[1]).partHOffset, 0);
    EXPECT_EQ (part1().partHOffset, h);
    score.ClearUndoList();
    score.MakeCurrent();
}
} // namespace

namespace
{
TEST_F (PartOffsetDragTest, AGroupDragInAPartViewIsOneStepOfTheFullScore)
{
    // The full score's second track shows as the part's only track; a symbol in each of
    // its first two measures, both selected in the part.
    for (int t = 0; t < 2; ++t)
        score.GetTracks()[t].uniqueId = 7 + t;
    CScore part;
    part.BuildEmpty (1, 4, 2, 2);
    part.GetTracks()[0].uniqueId = 8;
    for (int b : {0, 1})
    {
        score.GetTrkBar (1, b)->AddItem (*TRecord (ItemType::kSymbol, 480));
        part.GetTrkBar (0, b)->AddItem (*TRecord (ItemType::kSymbol, 480));
    }
    // Linking the part to its full score is what makes the drag write part offsets instead of the
    // items' own, and making it current puts it on show.
    part.SetFullScore (&score);
    part.MakeCurrent();
    part.Relayout();
    part.SetCurrent (0, 0, 0);
    const auto symbol = [] (CScore& s, int t, int b) { return static_cast<const CSymbol&> (*Items (s, t, b, ItemType::kSymbol)[0]); };
    // Both symbols must be selected before BeginGroup, since the group drag is given no pressed
    // item and has nothing but the selection to work from.
    for (int b : {0, 1})
        part.GetSelection().ExtendBounds (*Items (part, 0, b, ItemType::kSymbol)[0], -1, part.GetTrkBar (0, b));
    CDragGroupTask task;
    ASSERT_TRUE (task.BeginGroup (&part));
    task.MouseDown ({100, 100}, nullptr);
    task.MouseDrag ({140, 100});
    task.MouseDrag ({160, 120});
    task.MouseUp ({160, 120});
    EXPECT_EQ (part.GetUndoCount(), 0) << "the part's own task is not listed";
    ASSERT_EQ (score.GetUndoCount(), 1);
    int h[2] {}, v[2] {};
    for (int b : {0, 1})
    {
        SCOPED_TRACE (b);
        const auto moved = symbol (part, 0, b);
        h[b] = moved.partHOffset;
        v[b] = moved.partVOffset;
        ASSERT_NE (h[b], 0) << "the part view moves the part offsets";
        EXPECT_EQ (moved.hOffset, 0);
        EXPECT_EQ (symbol (score, 1, b).partHOffset, moved.partHOffset);
        EXPECT_EQ (symbol (score, 1, b).partVOffset, moved.partVOffset);
        EXPECT_EQ (symbol (score, 1, b).hOffset, 0) << "the full score's own place stays";
    }
    // Undo and redo from the part view: the full score and the part's items follow.
    CUndoList (part).Undo();
    for (int b : {0, 1})
    {
        EXPECT_EQ (symbol (score, 1, b).partHOffset, 0);
        EXPECT_EQ (symbol (part, 0, b).partHOffset, 0);
        EXPECT_EQ (symbol (part, 0, b).partVOffset, 0);
    }
    CUndoList (part).Redo();
    for (int b : {0, 1})
    {
        EXPECT_EQ (symbol (part, 0, b).partHOffset, h[b]);
        EXPECT_EQ (symbol (part, 0, b).partVOffset, v[b]);
        EXPECT_EQ (symbol (score, 1, b).partHOffset, h[b]);
    }
    score.ClearUndoList();
    // The part is a local that ends with the test, so the full score is made the shown one again
    // first; the model would otherwise be left pointing at a destroyed score.
    score.MakeCurrent();
}
} // namespace

namespace
{
TEST_F (LayoutDragTest, APlainClickMakesItsItemTheOneScaleFromTheMenuTakes)
{
    auto& note = Note (1);
    auto* staff = &StaffOf (0, 0);
    const juce::Point<int> p (BarSlotToX (score.GetBars()[1], note.slot) + 1 + 3, staff->StaffPosToY (FrameOf (0), note.Head (0).sPos, 0, 0) + 1);
    Drag (p, p);
    ASSERT_EQ (score.GetUndoCount(), 0) << "a click moves nothing";
    ASSERT_EQ (EditState().pressBarItem, nullptr) << "the release forgets the press";
    ASSERT_EQ (score.GetCurrent().item, &note) << "the press made the note current";
    EXPECT_EQ (CurrentLiveItemOf (score, ItemType::kNote, 1), &note) << "the item editors take it too";
    // Clearing the selection leaves the current item as the only thing the scale task can take,
    // which is the case under test.
    score.GetSelection().DeselectAll();

    LayoutTasks().runScaleDialog = [] (int& pct)
    {
        pct = 150;
        return true;
    };
    auto task = StartedTask<CScaleItemTask> (score, "Scale Items", cmd::ScaleItems, -1);
    ASSERT_NE (task, nullptr);
    CUndoList (score).DoTask (std::move (task));
    // The dialog hook is shared state, so the stub is removed as soon as the task has run and
    // cannot answer for a later test.
    LayoutTasks().runScaleDialog = nullptr;
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (Note (1).GetScale(), 150);
    EXPECT_EQ (Note (0).GetScale(), 0) << "other notes keep theirs";
    CUndoList (score).Undo();
    EXPECT_EQ (Note (1).GetScale(), 0);

    // A click on no item leaves none current.
    Drag ({ 4, 4 }, { 4, 4 });
    EXPECT_EQ (score.GetCurrent().item, nullptr);
}

TEST_F (LayoutDragTest, AStaleCurrentItemIsNotTakenForALiveOne)
{
    auto* cell = score.GetTrkBar (0, 1);
    score.SetCurrent (0, 1, 0);
    auto* note = &Note (1);
    // A pointer into the middle of the record, as left after the buffer moved items.
    score.GetCurrentPos().item = reinterpret_cast<CBarItem*> (reinterpret_cast<uint8_t*> (note) + 2);
    ASSERT_TRUE (cell->Items().Contains (score.GetCurrentPos().item));
    EXPECT_EQ (CurrentLiveItemOf (score, -1, 1), nullptr);
    score.GetCurrentPos().item = note;
    EXPECT_EQ (CurrentLiveItemOf (score, -1, 1), note);
    // Here the address is right but the item is no longer live, so the lookup has to refuse it as
    // well.
    note->MarkDeleted();
    EXPECT_EQ (CurrentLiveItemOf (score, -1, 1), nullptr);
}
} // namespace
