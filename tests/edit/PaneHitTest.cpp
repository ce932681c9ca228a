// What a press on the page reaches: note and rest drags from the pane, the measure's own
// hit test (measure items, repeats, staff tops) and the items of earlier measures.

#include "PagePaneFixture.h"

#include "edit/PagePane.h"
#include "edit/UndoList.h"
#include "items/ItemOps.h"
#include "items/Rest.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class PaneHitTest : public PagePaneFixture
{
protected:
    // The pane point of a staff position at a slot of a cell.
    juce::Point<int> PointAt (int t, int b, int slot, int sPos)
    {
        auto* cell = score.GetTrkBar (t, b);
        cell->SetDrawContext();
        auto* staff = score.bars[b].GetLine()->GetStaff (t);
        return { BarSlotToX (score.bars[b], slot) + 1 + 3, staff->StaffPosToY (sPos, 0, 0) + 1 };
    }
    int Space (int t, int b) { return score.bars[b].GetLine()->GetStaff (t)->GetSpaceSize (0); }
    void Gesture (juce::Point<int> from, juce::Point<int> to, int extra = 0, int clicks = 1)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | extra);
        pane.mouseDown (At (pane, from, mods, from, clicks));
        for (int k = 1; k <= 4 && to != from; ++k)
            pane.mouseDrag (At (pane, from + (to - from) * k / 4, mods, from, clicks));
        pane.mouseUp (At (pane, to, juce::ModifierKeys (extra), from, clicks));
    }
    CRawNote& Note (int t, int b) { return *static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]); }
    // Cell (0, 1) holds one quarter note A4 (a space below the middle line of the treble staff).
    void UseA4()
    {
        auto& cell = *score.GetTrkBar (0, 1);
        cell.MarkAllDeleted();
        cell.Compact();
        cell.AddItem (*TRecord (ItemType::kNote, 0, 0, 69, -1));
        score.Relayout();
    }
};

TEST_F (PaneHitTest, ARestDraggedUpOrDownMovesASpaceAtATimeAsOneStep)
{
    auto* cell = score.GetTrkBar (0, 1);
    cell->AddItem (*TRecord (ItemType::kRest, 480));
    cell->RecalcClocks();
    score.Relayout();
    const auto rest = [&] { return static_cast<CRest*> (Items (score, 0, 1, ItemType::kRest)[0]); };
    ASSERT_EQ (rest()->GetSPos(), 0);
    const int slot = rest()->slot;
    const auto before = ScoreXml (score);
    TRect r;
    {
        cell->SetDrawContext();
        const TCellItemScope context (*cell);
        rest()->Ops().GetBounds (*rest(), r, ItemContext());
    }
    const auto p = r.getCentre() + juce::Point<int> (1, 1);
    pane.ClassifyHit (p);
    ASSERT_EQ (EditState().pressBarItem, rest());
    struct Case
    {
        int spaces; // up positive
        int sPos;
    };
    for (const auto c : { Case { 2, 4 }, Case { -3, -6 } })
    {
        SCOPED_TRACE (c.spaces);
        Gesture (p, p - juce::Point<int> (0, c.spaces * Space (0, 1)));
        ASSERT_EQ (Items (score, 0, 1, ItemType::kRest).size(), 1u);
        EXPECT_EQ (rest()->GetSPos(), c.sPos);
        EXPECT_EQ (rest()->slot, slot) << "a vertical drag keeps the rest's time";
        ASSERT_EQ (score.GetUndoCount(), 1);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
}

TEST_F (PaneHitTest, ANoteDraggedOneSpaceUpMovesTwoStepsAndTurnsItsStem)
{
    for (const int mode : { kModeSelect, kModeInsert })
    {
        SCOPED_TRACE (mode);
        UseA4();
        Note (0, 1).SetStemUp (true);
        ToolState().mode = mode;
        const auto before = ScoreXml (score);
        const auto p = PointAt (0, 1, Note (0, 1).slot, -1);
        Gesture (p, p - juce::Point<int> (0, Space (0, 1)));
        ASSERT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u);
        auto& n = Note (0, 1);
        ASSERT_EQ (n.GetHeadCount(), 1) << "no doubled head";
        EXPECT_EQ (n.Head (0).sPos, 1);
        EXPECT_EQ (n.Head (0).pitch, 72) << "A4 up one space is C5";
        EXPECT_FALSE (n.IsStemUp()) << "above the middle line the stem points down";
        ASSERT_EQ (score.GetUndoCount(), 1);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
        ToolState().mode = kModeSelect;
    }
}
} // namespace

#include "edit/DragTask.h"
#include "edit/EraseTask.h"
#include "items/Tempo.h"
#include "model/BarHit.h"

namespace
{
// The measure's own objects: what its hit test meets is pressed, erased, dragged and
// double-clicked from the pane.
class MeasureHitTest : public PaneHitTest
{
protected:
    std::vector<int> hooked;
    void SetUp() override
    {
        PaneHitTest::SetUp();
        InstallDragTasks(); // as the program does at start-up
        // Erase commands run their real tasks; the others are recorded.
        EditState().executeCommand = [this] (int id, int param)
        {
            commands.push_back ({ id, param });
            if (id == EditCommand::kEraseItem)
                Run<CEraseTask> ("Delete Items", id);
            else if (id == EditCommand::kEraseBarItem || id == EditCommand::kEraseEnding)
                Run<CEraseBarTask> ("Delete Measure Item", id);
        };
        BarEditHooks().issueCommand = [this] (int id, int) { hooked.push_back (id); };
    }
    void TearDown() override
    {
        BarEditHooks() = {};
        PaneHitTest::TearDown();
    }
    template <class Task> void Run (const char* name, int cmd)
    {
        auto task = std::make_unique<Task>();
        task->Start (&score, name, cmd, -1);
        CUndoList (score).DoTask (std::move (task));
    }
    // The pane point inside the first space of measure b's start-repeat barline.
    juce::Point<int> RepeatPoint (int b)
    {
        auto& bar = score.bars[b];
        bar.SetDrawContext();
        auto* top = bar.GetLine()->GetStaff (CLine::kFirstVisible);
        return { GetBarLeftX (bar) + top->GetSpaceSize (0) / 3 + 1, top->GetTopY (0) + top->GetSpaceSize (0) + 1 };
    }
    juce::Point<int> StaffTopPoint (int t, int b)
    {
        auto& bar = score.bars[b];
        bar.SetDrawContext();
        return { GetBarRightX (bar) + 1, bar.GetLine()->GetStaff (t)->GetTopY (0) + 1 };
    }
    // A tempo mark in measure b's own buffer and the pane point of its middle.
    std::pair<CBarItem*, juce::Point<int>> AddTempo (int b)
    {
        TRecord record (ItemType::kTempo, 0);
        auto& tempo = static_cast<CTempo&> (*record.Bar());
        tempo.InitTempo (12000, 3, false);
        tempo.SetFlag (CTempo::kShowMetro, true);
        auto* mark = score.bars[b].AddItem (tempo);
        score.Relayout();
        mark = score.bars[b].Items().FirstLive();
        while (mark != nullptr && mark->type != ItemType::kTempo)
            mark = score.bars[b].Items().NextLive (mark);
        auto* cell = score.GetTrkBar (0, b);
        cell->SetDrawContext();
        const TCellItemScope context (*cell);
        TRect r;
        mark->Ops().GetBounds (*mark, r, ItemContext());
        return { mark, r.getCentre() + juce::Point<int> (1, 1) };
    }
    int LiveOfType (int b, int type)
    {
        int n = 0;
        for (auto* i = score.bars[b].Items().FirstLive(); i != nullptr; i = score.bars[b].Items().NextLive (i))
            n += i->type == type ? 1 : 0;
        return n;
    }
};

TEST_F (MeasureHitTest, AStartRepeatIsErasedAndDoubleClickedThroughItsMeasure)
{
    score.bars[1].SetLeftType (2);
    const auto before = ScoreXml (score);
    pane.ClassifyHit (RepeatPoint (1));
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitMeasure);
    EXPECT_EQ (BarHit().kind, BarHitKind::kStartRepeat);

    // A double click opens the jump and repeat editor through the measure.
    Gesture (RepeatPoint (1), RepeatPoint (1), 0, 2);
    EXPECT_EQ (hooked, std::vector<int> { 0x330E });
    EXPECT_EQ (score.GetUndoCount(), 0);

    ToolState().mode = kModeErase;
    Gesture (RepeatPoint (1), RepeatPoint (1));
    ToolState().mode = kModeSelect;
    ASSERT_FALSE (commands.empty());
    EXPECT_EQ (commands.back().first, EditCommand::kEraseBarItem);
    EXPECT_EQ (score.bars[1].GetLeftType(), 0) << "the repeat barline is gone";
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (MeasureHitTest, AStaffTopDraggedRightWidensTheMeasureAsOneStep)
{
    const auto before = ScoreXml (score);
    const int width = score.bars[0].userWidth;
    const auto p = StaffTopPoint (0, 0);
    pane.ClassifyHit (p);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitMeasure);
    EXPECT_EQ (BarHit().kind, BarHitKind::kStaffTop);
    Gesture (p, p + juce::Point<int> (30, 0));
    EXPECT_GT (score.bars[0].userWidth, width);
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (score.bars[0].userWidth, width);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (MeasureHitTest, ATempoMarkIsPressedDraggedAndErasedFromItsMeasure)
{
    auto [mark, p] = AddTempo (1);
    ASSERT_NE (mark, nullptr);
    const auto before = ScoreXml (score);
    pane.ClassifyHit (p);
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitItem);
    EXPECT_TRUE (pane.HitIsItem());
    EXPECT_EQ (EditState().pressBarItem, mark);

    // A drag moves the mark within its measure and never into a cell.
    Gesture (p, p + juce::Point<int> (40, 0));
    EXPECT_NE (ScoreXml (score), before) << "the mark moved";
    EXPECT_EQ (LiveOfType (1, ItemType::kTempo), 1);
    for (int t = 0; t < 2; ++t)
        EXPECT_TRUE (Items (score, t, 1, ItemType::kTempo).empty());
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // The erase tool takes it out as one step; undo brings it back.
    score.ClearUndoList();
    ToolState().mode = kModeErase;
    Gesture (p, p);
    ToolState().mode = kModeSelect;
    EXPECT_EQ (LiveOfType (1, ItemType::kTempo), 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (LiveOfType (1, ItemType::kTempo), 1);
}
} // namespace

namespace
{
TEST_F (PaneHitTest, TheHandToolLeftOfAStaffMovesItsTrackToTheStaffItIsDroppedBeside)
{
    score.tracks[0].SetName ("Upper");
    score.tracks[1].SetName ("Lower");
    const auto before = ScoreXml (score);
    juce::Point<int> lower, upper;
    {
        auto* line = score.bars[0].GetLine();
        line->SetDrawContext();
        for (int t = 0; t < 2; ++t)
        {
            auto* staff = line->GetStaff (t);
            DrawContext().staff = staff;
            (t == 0 ? upper : lower) = { staff->GetLeftX() - 40 + 1, staff->GetBaseY (0) + 1 };
        }
    }
    ToolState().mode = kModeHand;
    Gesture (lower, upper);
    ToolState().mode = kModeSelect;
    EXPECT_EQ (score.tracks[0].GetName(), "Lower");
    EXPECT_EQ (score.tracks[1].GetName(), "Upper");
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Reorder Tracks");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace

#include "items/Hairpin.h"

namespace
{
TEST_F (PaneHitTest, AHairpinIsPressedWhereItCarriesOnIntoTheNextSystem)
{
    // A crescendo from the last measure of the first system to the middle of the next.
    score.barsPerSystem = true;
    score.minBarsPerSystem = score.maxBarsPerSystem = 2;
    score.Relayout();
    int b = 0;
    while (b + 1 < score.bars.Count() && score.bars[b].GetLine() == score.bars[b + 1].GetLine())
        ++b;
    ASSERT_LT (b + 1, score.bars.Count());
    TRecord record (ItemType::kHairpin, 480);
    auto& pin = static_cast<CHairpin&> (*record.Bar());
    pin.endBar = 1;
    pin.endSlot = 512;
    auto* cell = score.GetTrkBar (0, b);
    cell->AddItem (pin);
    score.Relayout();
    ASSERT_NE (score.bars[b].GetLine(), score.bars[b + 1].GetLine());
    CBarItem* hairpin = Items (score, 0, b, ItemType::kHairpin)[0];
    // Its piece in the second system, as the drawing places it.
    TRect there;
    cell->SetDrawContext();
    ASSERT_TRUE (score.bars[b].InCarriedSystem (*hairpin, score.bars[b + 1].GetLine()->GetIndex(),
                                                [&]
                                                {
                                                    const TCellItemScope context;
                                                    hairpin->Ops().GetBounds (*hairpin, there, ItemContext());
                                                    return true;
                                                }));
    ASSERT_FALSE (there.isEmpty());
    bool pressed = false;
    for (int y = there.getY(); y <= there.getBottom() && ! pressed; ++y)
        for (int x = there.getX(); x <= there.getRight() && ! pressed; x += 2)
        {
            pane.ClassifyHit ({ x + 1, y + 1 });
            pressed = EditState().pressBarItem == hairpin;
        }
    ASSERT_TRUE (pressed) << "some point of the continuation finds the hairpin";
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitItem);
    EXPECT_EQ (EditState().pressPos.bar, b) << "the pressed measure becomes the hairpin's";
}
} // namespace
