#include "EditFixture.h"
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"

#include "commands/Dispatcher.h"
#include "edit/MeasureCommandTasks.h"
#include "edit/UndoList.h"
#include "items/Rest.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
juce::String DocumentXml (const CScore& score)
{
    XmlTree tree ("Root");
    test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
    return tree.Root()->toString (XmlTextFormat { false, "\n", 60 });
}

std::vector<int> Counts (const CScore& score)
{
    std::vector<int> counts;
    for (const auto& l : score.lines)
        counts.push_back (l.numBars);
    return counts;
}

class MeasureCommands : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        InstallMeasureCommandTasks (SetTaskMaker);
    }
    // Selects measures first..last of both tracks (their notes).
    void SelectBars (int first, int last)
    {
        score.selection.Clear();
        Select (0, first, 1, last);
    }
    // Runs a command: one undo step of that name, a changed document, and undo and redo
    // exact on both sides.
    void RunAndRoundTrip (int id, const juce::String& undoName)
    {
        const auto before = DocumentXml (score);
        const int count = score.GetUndoCount();
        DispatchCommand (id, 0);
        ASSERT_EQ (score.GetUndoCount(), count + 1) << undoName;
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo " + undoName);
        EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
        const auto after = DocumentXml (score);
        EXPECT_NE (after, before);
        UndoTask();
        EXPECT_EQ (DocumentXml (score), before) << undoName;
        RedoTask();
        EXPECT_EQ (DocumentXml (score), after) << undoName;
    }
    // Runs a command that finds nothing to do: no undo step, the document as it was.
    void RunUnchanged (int id)
    {
        const auto before = DocumentXml (score);
        const int count = score.GetUndoCount();
        DispatchCommand (id, 0);
        EXPECT_EQ (score.GetUndoCount(), count) << juce::String::toHexString (id);
        EXPECT_EQ (DocumentXml (score), before);
    }
    // The live rests of voice 0 of a cell: their clocks and the clocks they end at.
    std::vector<std::pair<int, int>> Rests (int t, int b)
    {
        std::vector<std::pair<int, int>> out;
        for (auto* i : Items (score, t, b, ItemType::kRest))
            out.push_back ({ (int) i->clock, static_cast<CRawHead*> (i)->GetEndClock() });
        return out;
    }
};
} // namespace

TEST (BreakCounts, SplitAndCombineCounts)
{
    struct TCase
    {
        std::vector<int> counts;
        int line, firstBar, bar;
        bool split;
        std::vector<int> expected;
    };
    const TCase cases[] = {
        { { 4 }, 0, 0, 1, true, { 2, 2 } },
        { { 2, 3 }, 1, 2, 2, true, { 2, 1, 2 } },
        { { 2, 3 }, 1, 2, 4, true, {} }, // the measure ends its system
        { { 2, 3 }, 0, 0, -1, true, {} },
        { { 2, 3 }, 2, 0, 0, true, {} },
        { { 2, 3, 1 }, 0, 0, 0, false, { 5, 1 } },
        { { 2, 3, 1 }, 1, 0, 0, false, { 2, 4 } },
        { { 2, 3 }, 1, 0, 0, false, {} }, // the last system has no next one
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.split ? CBreakTask::Split (c.counts, c.line, c.firstBar, c.bar) : CBreakTask::Combine (c.counts, c.line),
                   c.expected);
}

TEST_F (MeasureCommands, SystemAndPageBreaksEndTheSystemAfterTheMeasure)
{
    score.SetSystemBreaks (true, { 4 });
    ASSERT_EQ (score.lines.Count(), 1);
    // The current measure, without a selection.
    score.SetCurrent (0, 1, 0);
    RunAndRoundTrip (cmd::SystemBreakAfterMeasure, "Enter Break");
    EXPECT_EQ (score.bars[1].lineBreak, 2);
    EXPECT_EQ (score.bars[2].GetLine()->firstBar, 2);
    EXPECT_EQ (score.bars[1].GetLine()->firstBar + score.bars[1].GetLine()->numBars, 2);
    RunUnchanged (cmd::SystemBreakAfterMeasure);

    // The last selected measure takes a page break: the next measure starts a page.
    SelectBars (0, 2);
    score.SetCurrent (0, 0, 0);
    const int pages = score.pages.Count();
    RunAndRoundTrip (cmd::PageBreakAfterMeasure, "Enter Break");
    EXPECT_EQ (score.bars[2].lineBreak, 1);
    EXPECT_EQ (score.bars[1].lineBreak, 2);
    ASSERT_NE (score.bars[3].GetLine(), nullptr);
    EXPECT_EQ (score.bars[3].GetLine()->firstBar, 3);
    EXPECT_TRUE (score.bars[3].GetLine()->firstOnPage);
    EXPECT_GE (score.pages.Count(), pages);
}

TEST_F (MeasureCommands, MakeIntoASystemGivesTheSelectedMeasuresASystem)
{
    score.SetSystemBreaks (true, { 4 });
    score.bars[2].lineBreak = 2; // gives way to the new system
    SelectBars (1, 2);
    RunAndRoundTrip (cmd::MakeIntoASystem, "Enter Break");
    EXPECT_EQ (score.bars[1].lineBreak, 3);
    EXPECT_EQ (score.bars[1].makeSystem, 2);
    EXPECT_EQ (score.bars[2].lineBreak, 0);
    const auto* line = score.bars[1].GetLine();
    ASSERT_NE (line, nullptr);
    EXPECT_EQ (line->firstBar, 1);
    EXPECT_EQ (line->numBars, 2);
    RunUnchanged (cmd::MakeIntoASystem);
}

TEST_F (MeasureCommands, SplitAndCombineChangeTheCurrentSystemOnly)
{
    score.SetSystemBreaks (true, { 3, 1 });
    score.SetCurrent (0, 0, 0);
    RunAndRoundTrip (cmd::SplitSystemAfterMeasure, "Enter Break");
    EXPECT_EQ (Counts (score), (std::vector<int> { 1, 2, 1 }));
    // A measure that ends its system has nothing to split; the last system nothing to join.
    RunUnchanged (cmd::SplitSystemAfterMeasure);
    score.SetCurrent (0, 3, 0);
    RunUnchanged (cmd::CombineWithNextSystem);

    // Combining removes the system break that held the systems apart.
    score.bars[0].lineBreak = 2;
    score.SetCurrent (0, 0, 0);
    RunAndRoundTrip (cmd::CombineWithNextSystem, "Enter Break");
    EXPECT_EQ (Counts (score), (std::vector<int> { 3, 1 }));
    EXPECT_EQ (score.bars[0].lineBreak, 0);
}

TEST_F (MeasureCommands, LockAndUnlockSetTheSelectedMeasuresSpacingFlag)
{
    SelectBars (1, 2);
    RunAndRoundTrip (cmd::Lock, "Lock Measure Spacing");
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (score.bars[b].GetFlag (CBar::kLocked), b == 1 || b == 2) << b;
    RunUnchanged (cmd::Lock);
    score.selection.Clear();
    score.SetCurrent (0, 2, 0);
    RunAndRoundTrip (cmd::Unlock, "Unlock Measure Spacing");
    EXPECT_TRUE (score.bars[1].GetFlag (CBar::kLocked));
    EXPECT_FALSE (score.bars[2].GetFlag (CBar::kLocked));
    score.SetCurrent (0, 3, 0);
    RunUnchanged (cmd::Unlock);
}

TEST_F (MeasureCommands, FillInRestsFillsTheGapsOfTheSelectedCells)
{
    // Cell (0, 1): notes at beats 1 and 3 leave a gap between them and after them.
    score.GetTrkBar (0, 1)->AddItem (*TRecord (ItemType::kNote, 960, 0, 64));
    score.Relayout();
    SelectBars (1, 1);
    score.selection.Clear();
    Select (0, 1, 0, 1);
    RunAndRoundTrip (cmd::FillInRests, "Fill in Rests");
    const auto rests = Rests (0, 1);
    ASSERT_EQ (rests.size(), 2u);
    EXPECT_EQ (rests[0], (std::pair<int, int> { 480, 960 }));
    EXPECT_EQ (rests[1], (std::pair<int, int> { 1440, 1920 }));
    EXPECT_TRUE (Rests (1, 1).empty()) << "a cell outside the selection";
    // A full cell and an empty one have nothing to fill.
    RunUnchanged (cmd::FillInRests);
    for (auto* i : Items (score, 1, 2))
        i->MarkDeleted();
    score.GetTrkBar (1, 2)->Compact();
    score.selection.Clear();
    score.SetCurrent (1, 2, 0);
    RunUnchanged (cmd::FillInRests);
}

TEST_F (MeasureCommands, JustifyRespacesTheUnlockedMeasuresOnly)
{
    score.SetSystemBreaks (true, { 4 });
    auto* moved = Items (score, 0, 1, ItemType::kNote)[0];
    auto* kept = Items (score, 0, 2, ItemType::kNote)[0];
    const int slot = moved->slot;
    moved->slot = (int16_t) (slot + 300);
    kept->slot = (int16_t) (kept->slot + 300);
    const int keptSlot = kept->slot;
    score.bars[2].SetFlag (CBar::kLocked, true);
    SelectBars (1, 2);
    RunAndRoundTrip (cmd::Justify, "Justify");
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote)[0]->slot, slot);
    EXPECT_EQ (Items (score, 0, 2, ItemType::kNote)[0]->slot, keptSlot);
    // Only locked measures selected: nothing to do.
    SelectBars (2, 2);
    RunUnchanged (cmd::Justify);
}
