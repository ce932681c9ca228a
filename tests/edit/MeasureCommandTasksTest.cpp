/*
 * Drives the measure commands through the dispatcher against a four-measure score and checks the
 * document they leave, while some plain tests call the task helpers, the choice functions and the
 * dialog directly. The fixture tests set up systems, a current measure or a selection, then run
 * commands through two helpers: one demands a single undo step with exact undo and redo, the other
 * demands no change. The first helper ends with the command redone, so later steps in a test build
 * on its result. The measure number tests put a hook in place of the dialog, so its answers are
 * scripted.
 */
#include "EditFixture.h"
#include "files/OpenResult.h"
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"

#include "commands/Dispatcher.h"
#include "edit/MeasureCommandTasks.h"
#include "edit/MeasureNumberDlg.h"
#include "edit/UndoList.h"
#include "items/BarNumber.h"
#include "items/Rest.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <set>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Gives the systems as measure counts in score order, so a whole layout compares as one vector: {
// 2, 2 } is measures 0-1 on the first system and 2-3 on the second.
std::vector<int> Counts (const CScore& score)
{
    std::vector<int> counts;
    for (const auto& l : score.GetLines())
        counts.push_back (l.numBars);
    return counts;
}

class MeasureCommands : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Passes the measure tasks to SetTaskMaker, so that the DispatchCommand calls in the
        // helpers below can reach them.
        InstallMeasureCommandTasks (SetTaskMaker);
    }
    // Selects measures first..last of both tracks (their notes).
    void SelectBars (int first, int last)
    {
        // Clears first, so that the range does not add to what an earlier step of the test had
        // selected.
        score.GetSelection().DeselectAll();
        Select (0, first, 1, last);
    }
    // Runs a command: one undo step of that name, a changed document, and undo and redo
    // exact on both sides.
    void RunAndRoundTrip (int id, const juce::String& undoName)
    {
        // The XML text stands for the whole document: comparing it catches a change in any saved
        // field, not just in those a test looks at. The document is left in its redone state.
        const auto before = DocumentXml (score);
        const int count = score.GetUndoCount();
        DispatchCommand (id, 0);
        // Fatal, because without a new step the undo below would take back an older one. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ (score.GetUndoCount(), count + 1) << undoName;
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo " + undoName);
        EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
        // Taken before the undo, as the text the redo has to reproduce.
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
        // Both checks are needed: an empty undo step would leave the XML equal, and a change made
        // outside the undo list would leave the count equal.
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
        // The type filter is what makes the cast to CRawHead below valid.
        for (auto* i : Items (score, t, b, ItemType::kRest))
            out.push_back ({ (int) i->clock, static_cast<CRawHead*> (i)->GetEndClock() });
        return out;
    }
};
} // namespace

TEST (BreakCounts, SplitAndCombineCounts)
{
    // One row for either function. firstBar and bar are read only when split is true; an empty
    // expected vector means that there is nothing to do.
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
    // Starts with all four measures on one system, so that any later system start comes from the
    // commands.
    score.SetSystemBreaks (true, { 4 });
    ASSERT_EQ (score.GetLines().Count(), 1);
    // The current measure, without a selection.
    score.SetCurrent (0, 1, 0);
    RunAndRoundTrip (cmd::SystemBreakAfterMeasure, "Enter Break");
    // As these tests show, lineBreak 2 ends a system after the measure, 1 ends a page, and 3 makes
    // a system of makeSystem measures starting at this one.
    EXPECT_EQ (score.GetBars()[1].lineBreak, 2);
    EXPECT_EQ (score.GetBars()[2].GetLine()->firstBar, 2);
    // The first system now runs from 0 and holds two measures, so the sum is the index of the
    // measure after it.
    EXPECT_EQ (score.GetBars()[1].GetLine()->firstBar + score.GetBars()[1].GetLine()->numBars, 2);
    // Measure 1 has its break already, so asking again must not push a second step.
    RunUnchanged (cmd::SystemBreakAfterMeasure);

    // The last selected measure takes a page break: the next measure starts a page.
    SelectBars (0, 2);
    // The current measure differs from the last selected one on purpose: the break has to land on
    // measure 2, which shows that the selection takes precedence.
    score.SetCurrent (0, 0, 0);
    const int pages = score.GetPages().Count();
    RunAndRoundTrip (cmd::PageBreakAfterMeasure, "Enter Break");
    EXPECT_EQ (score.GetBars()[2].lineBreak, 1);
    // The page break is added beside the earlier system break and does not replace it.
    EXPECT_EQ (score.GetBars()[1].lineBreak, 2);
    ASSERT_NE (score.GetBars()[3].GetLine(), nullptr);
    EXPECT_EQ (score.GetBars()[3].GetLine()->firstBar, 3);
    EXPECT_TRUE (score.GetBars()[3].GetLine()->firstOnPage);
    // Only a lower bound; the exact check that measure 3 opens a page is firstOnPage above.
    EXPECT_GE (score.GetPages().Count(), pages);
}

TEST_F (MeasureCommands, MakeIntoASystemGivesTheSelectedMeasuresASystem)
{
    score.SetSystemBreaks (true, { 4 });
    score.GetBars()[2].lineBreak = 2; // gives way to the new system
    // Measures 1 and 2 are the new system, so the break set on measure 2 is now at its end, where
    // the span itself ends the system.
    SelectBars (1, 2);
    RunAndRoundTrip (cmd::MakeIntoASystem, "Enter Break");
    EXPECT_EQ (score.GetBars()[1].lineBreak, 3);
    // The span is stored on its first measure as a count, not as the index of its last measure.
    EXPECT_EQ (score.GetBars()[1].makeSystem, 2);
    EXPECT_EQ (score.GetBars()[2].lineBreak, 0);
    // Looked up after the command, because the systems have been broken anew since the setup.
    const auto* line = score.GetBars()[1].GetLine();
    ASSERT_NE (line, nullptr);
    EXPECT_EQ (line->firstBar, 1);
    EXPECT_EQ (line->numBars, 2);
    // The same selection already has its system of two, so a second run finds no difference.
    RunUnchanged (cmd::MakeIntoASystem);
}

TEST_F (MeasureCommands, SplitAndCombineChangeTheCurrentSystemOnly)
{
    // Two systems of unequal size, so that a change to the wrong one shows up in the counts.
    score.SetSystemBreaks (true, { 3, 1 });
    score.SetCurrent (0, 0, 0);
    RunAndRoundTrip (cmd::SplitSystemAfterMeasure, "Enter Break");
    // Measure 0 stays alone and measures 1 and 2 move to a system of their own; the last system
    // keeps its single measure.
    EXPECT_EQ (Counts (score), (std::vector<int> { 1, 2, 1 }));
    // A measure that ends its system has nothing to split; the last system nothing to join.
    RunUnchanged (cmd::SplitSystemAfterMeasure);
    // Measure 3 sits on the last system, so there is no next count to add.
    score.SetCurrent (0, 3, 0);
    RunUnchanged (cmd::CombineWithNextSystem);

    // Combining removes the system break that held the systems apart.
    score.GetBars()[0].lineBreak = 2;
    score.SetCurrent (0, 0, 0);
    RunAndRoundTrip (cmd::CombineWithNextSystem, "Enter Break");
    // The first two systems join, 1 + 2 = 3, and the third is left alone.
    EXPECT_EQ (Counts (score), (std::vector<int> { 3, 1 }));
    // A break left here would part the systems again the next time they are broken.
    EXPECT_EQ (score.GetBars()[0].lineBreak, 0);
}

// The systems a document read back from its saved form breaks into.
std::vector<int> CountsAfterSaveAndOpen (const CScore& score)
{
    // Goes through an XML tree in memory, written with the checked writer and read into a fresh
    // score, so nothing but the saved form can carry the systems over.
    XmlTree tree ("Score");
    test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
    CScore back;
    // A failed open returns no counts, which cannot equal the { 2, 2 } expected after a split.
    if (CScoreXml::ReadXml (back, *tree.Root()) != kOpenOk)
        return {};
    // Breaks the systems from the measures read back, so the counts depend on what those measures
    // store.
    back.BreakSystems (false);
    return Counts (back);
}

TEST_F (MeasureCommands, ASplitSurvivesBreakingAgainAndASaveAndCombiningUndoesIt)
{
    score.SetSystemBreaks (true, { 4 });
    // Proves the starting point: automatic breaking alone keeps the four measures together, so a
    // later { 2, 2 } can only come from the split.
    score.BreakSystems (false);
    ASSERT_EQ (Counts (score), (std::vector<int> { 4 })); // the four measures fit one system
    score.SetCurrent (0, 1, 0);
    RunAndRoundTrip (cmd::SplitSystemAfterMeasure, "Enter Break");
    // The split is kept as a flag on the last measure before it, apart from the line breaks that
    // the break commands enter; lineBreak therefore stays 0.
    EXPECT_TRUE (score.GetBars()[1].GetFlag (CBar::kSplitSystem));
    EXPECT_EQ (score.GetBars()[1].lineBreak, 0);
    EXPECT_EQ (Counts (score), (std::vector<int> { 2, 2 }));
    // A respace breaks the systems again; so does opening the saved document.
    score.BreakSystems (false);
    // Without the stored flag this pass would fall back to the single system seen at the start.
    EXPECT_EQ (Counts (score), (std::vector<int> { 2, 2 }));
    EXPECT_EQ (CountsAfterSaveAndOpen (score), (std::vector<int> { 2, 2 }));

    // Any measure of the first system will do for combining; the flag to clear is on measure 1,
    // the last one of that system.
    score.SetCurrent (0, 0, 0);
    RunAndRoundTrip (cmd::CombineWithNextSystem, "Enter Break");
    EXPECT_FALSE (score.GetBars()[1].GetFlag (CBar::kSplitSystem));
    EXPECT_EQ (Counts (score), (std::vector<int> { 4 }));
    // Measures that fit one system anyway need no span to stay together.
    EXPECT_EQ (score.GetBars()[0].makeSystem, 0);
    // Breaks once more to show that nothing left on the measures parts them again.
    score.BreakSystems (false);
    EXPECT_EQ (Counts (score), (std::vector<int> { 4 }));
}

TEST_F (MeasureCommands, ASplitInsideAMeasuresMadeIntoASystemEndsTheirSpanThere)
{
    // Makes a system of measures 0 to 2 by hand, with the same two fields that the MakeIntoASystem
    // command sets.
    score.GetBars()[0].lineBreak = 3;
    score.GetBars()[0].makeSystem = 3;
    score.BreakSystems (false);
    ASSERT_EQ (Counts (score), (std::vector<int> { 3, 1 }));
    score.SetCurrent (0, 0, 0);
    RunAndRoundTrip (cmd::SplitSystemAfterMeasure, "Enter Break");
    // The span shrinks from 3 to 1, since measure 0 is now the only one before the split. A span
    // still at 3 would claim measures 1 and 2 for the first system again.
    EXPECT_EQ (score.GetBars()[0].makeSystem, 1);
    score.BreakSystems (false);
    EXPECT_EQ (Counts (score), (std::vector<int> { 1, 2, 1 }));
}

TEST_F (MeasureCommands, CombinedSystemsTooWideForOneStayTogether)
{
    // Every measure needs most of a system: breaking by width gives each its own.
    for (auto& bar : score.GetBars())
        bar.userWidth = bar.bcWidth = (int16_t) (score.GetLines()[0].width * 2 / 3);
    // Two measures of two thirds each need four thirds of a system, so width alone can never put
    // them together.
    score.BreakSystems (false);
    const auto alone = Counts (score);
    // Fatal, because the sum below reads the first two counts.
    ASSERT_GE (alone.size(), 2u);
    score.SetCurrent (0, 0, 0);
    RunAndRoundTrip (cmd::CombineWithNextSystem, "Enter Break");
    // Worked out from the counts before the command, so the test does not depend on how many
    // measures the first systems held. With one measure in each, joined is 2.
    const int joined = alone[0] + alone[1];
    EXPECT_EQ (Counts (score)[0], joined);
    // Here the join needs a stored span, unlike the combine of measures that fit: the next pass by
    // width would otherwise separate them.
    EXPECT_EQ (score.GetBars()[0].lineBreak, 3);
    EXPECT_EQ (score.GetBars()[0].makeSystem, joined);
    score.BreakSystems (false);
    EXPECT_EQ (Counts (score)[0], joined);
    // The span has to be in the saved form too, or the reopened score would break by width.
    EXPECT_EQ (CountsAfterSaveAndOpen (score)[0], joined);
}

TEST_F (MeasureCommands, LockAndUnlockSetTheSelectedMeasuresSpacingFlag)
{
    SelectBars (1, 2);
    RunAndRoundTrip (cmd::Lock, "Lock Measure Spacing");
    // Checks all four measures, so a lock that spills over to 0 or 3 fails as well.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (score.GetBars()[b].GetFlag (CBar::kLocked), b == 1 || b == 2) << b;
    // The selected measures carry the flag already, so no step is pushed.
    RunUnchanged (cmd::Lock);
    // With the selection gone the command falls back to the current measure, so only measure 2
    // loses its lock and measure 1 keeps it.
    score.GetSelection().DeselectAll();
    score.SetCurrent (0, 2, 0);
    RunAndRoundTrip (cmd::Unlock, "Unlock Measure Spacing");
    EXPECT_TRUE (score.GetBars()[1].GetFlag (CBar::kLocked));
    EXPECT_FALSE (score.GetBars()[2].GetFlag (CBar::kLocked));
    // Measure 3 was never locked, so there is no flag to take away.
    score.SetCurrent (0, 3, 0);
    RunUnchanged (cmd::Unlock);
}

TEST_F (MeasureCommands, FillInRestsFillsTheGapsOfTheSelectedCells)
{
    // Cell (0, 1): notes at beats 1 and 3 leave a gap between them and after them.
    score.GetTrkBar (0, 1)->AddItem (*TRecord (ItemType::kNote, 960, 0, 64));
    score.Relayout();
    score.GetSelection().DeselectAll();
    // Selects one cell only, track 0 in measure 1, so that the same measure of track 1 can serve
    // as the check that nothing spills over.
    Select (0, 1, 0, 1);
    RunAndRoundTrip (cmd::FillInRests, "Fill in Rests");
    const auto rests = Rests (0, 1);
    ASSERT_EQ (rests.size(), 2u);
    // The gap between the notes: from the end of the first, 480, to the start of the second, 960.
    EXPECT_EQ (rests[0], (std::pair<int, int> { 480, 960 }));
    // The gap after the last note, from 960 + 480 = 1440 up to the end of the measure, 4 * 480 =
    // 1920.
    EXPECT_EQ (rests[1], (std::pair<int, int> { 1440, 1920 }));
    EXPECT_TRUE (Rests (1, 1).empty()) << "a cell outside the selection";
    // A full cell and an empty one have nothing to fill.
    RunUnchanged (cmd::FillInRests);
    for (auto* i : Items (score, 1, 2))
        i->MarkDeleted();
    // The loop only marks the items; Compact then drops them, so the cell is truly empty when the
    // command runs.
    score.GetTrkBar (1, 2)->Compact();
    score.GetSelection().DeselectAll();
    score.SetCurrent (1, 2, 0);
    // A cell with no items at all is left empty and gets no rest for the whole measure.
    RunUnchanged (cmd::FillInRests);
}

TEST_F (MeasureCommands, JustifyRespacesTheUnlockedMeasuresOnly)
{
    score.SetSystemBreaks (true, { 4 });
    auto* moved = Items (score, 0, 1, ItemType::kNote)[0];
    auto* kept = Items (score, 0, 2, ItemType::kNote)[0];
    // Remembered before the shift, as the place that justifying should bring the note back to.
    const int slot = moved->slot;
    moved->slot = (int16_t) (slot + 300);
    kept->slot = (int16_t) (kept->slot + 300);
    // Remembered after the shift, because the note in the locked measure has to stay where it was
    // moved.
    const int keptSlot = kept->slot;
    score.GetBars()[2].SetFlag (CBar::kLocked, true);
    SelectBars (1, 2);
    RunAndRoundTrip (cmd::Justify, "Justify");
    // The notes are looked up again, since the old pointers were taken before the command, its
    // undo and its redo ran.
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote)[0]->slot, slot);
    EXPECT_EQ (Items (score, 0, 2, ItemType::kNote)[0]->slot, keptSlot);
    // Only locked measures selected: nothing to do.
    SelectBars (2, 2);
    RunUnchanged (cmd::Justify);
}

namespace
{
// Replaces the measure number dialog with a hook that counts the calls, keeps what was offered and
// plays the answer set by the test.
class MeasureNumbers : public MeasureCommands
{
protected:
    int asked = 0;
    // What the dialog returns: false stands for a cancel.
    bool confirm = true;
    // A copy made before the answer edits the choice, so it holds what the command proposed, not
    // what was chosen.
    TMeasureNumberChoice seen;
    // Edits the choice like a user would; when empty, the choice goes back untouched.
    std::function<void (TMeasureNumberChoice&)> answer;

    void SetUp() override
    {
        MeasureCommands::SetUp();
        MeasureCommandHooks().runMeasureNumberDialog = [this] (TMeasureNumberChoice& c)
        {
            ++asked;
            seen = c;
            if (answer)
                answer (c);
            return confirm;
        };
    }
    void TearDown() override
    {
        // The hook holds this fixture's pointer and outlives it, so it must be reset before the
        // fixture is destroyed.
        MeasureCommandHooks().Reset();
        MeasureCommands::TearDown();
    }
    // Gives nullptr when no record starts at the measure, even if an earlier record is in force
    // there; a static_cast of null stays null.
    CBarNumber* Number (int b) { return static_cast<CBarNumber*> (score.GetBars()[b].GetBarNumber()); }
};
} // namespace

TEST (MeasureNumberChoice, RecordAndChoiceAgree)
{
    // Zeroed, aligned storage for a record outside any score; Init has to run before its fields
    // are used.
    alignas (8) std::array<uint8_t, 64> bytes {};
    auto& n = *reinterpret_cast<CBarNumber*> (bytes.data());
    n.Init (kUnplacedContext);
    n.startChar = 'C';
    TMeasureNumberChoice c;
    c.showType = 2;
    c.interval = 0;       // held to 1
    c.number = 10;        // on counted measure 4: offset 5
    c.letters = true;
    c.smallLetters = true;
    c.doubleUp = false;
    c.prefix = "m.\x01";  // a third character is dropped
    c.track = 7;          // held to the last track
    c.trackCount = 3;
    c.position = 2;
    c.enclosed = true;
    // The number is stored as an offset from the counted one: measure index 4 counts as 5, so 10
    // gives 10 - 5 = 5.
    WriteMeasureNumberChoice (c, 4, n);
    EXPECT_EQ (n.showType, 2);
    EXPECT_EQ (n.interval, 1);
    EXPECT_EQ (n.numberOffset, 5);
    EXPECT_TRUE (n.UsesChar());
    // smallLetters changes only the case of the start letter: 'C' becomes 'c', not 'a'.
    EXPECT_EQ (n.startChar, 'c') << "the letter keeps its place";
    EXPECT_FALSE (n.DoublesUp());
    EXPECT_EQ (n.prefix0, 'm');
    EXPECT_EQ (n.prefix1, '.');
    // Track 7 of 3 is held to index 2.
    EXPECT_EQ (n.track, 2);
    EXPECT_EQ (n.Position(), 2);
    EXPECT_TRUE (n.ShowsEnclosure());
    // Reading with the same measure index turns the offset back: 5 + 4 + 1 = 10. The values come
    // back as they were held, so interval is 1 and not the 0 first asked for.
    const auto back = ReadMeasureNumberChoice (n, 4);
    EXPECT_EQ (back.number, 10);
    EXPECT_EQ (back.prefix, "m.");
    EXPECT_EQ (back.interval, 1);
    EXPECT_TRUE (back.smallLetters);
    // A control character starts no prefix.
    c.prefix = "\x07";
    // Writes over the same record, so the zeros below also show that the old "m." is cleared.
    WriteMeasureNumberChoice (c, 4, n);
    EXPECT_EQ (n.prefix0, 0);
    EXPECT_EQ (n.prefix1, 0);
}

TEST_F (MeasureNumbers, SetMeasureNumbersStartsARecordAtTheCurrentMeasure)
{
    // Fatal, because a record already on this measure would make the command edit it instead of
    // starting one.
    ASSERT_EQ (Number (2), nullptr);
    score.SetCurrent (0, 2, 0);
    answer = [] (TMeasureNumberChoice& c)
    {
        c.number = 20;
        c.showType = 4;
    };
    RunAndRoundTrip (cmd::SetMeasureNumbers, "Set Measure Number");
    EXPECT_EQ (asked, 1);
    // Removal is offered only where there is a record to remove.
    EXPECT_FALSE (seen.canRemove);
    EXPECT_EQ (seen.number, score.GetBars()[2].actualNumber + 1);
    ASSERT_NE (Number (2), nullptr);
    // Offset, counted index and 1 add up to the number shown: with an actualNumber of 2 the offset
    // is 17.
    EXPECT_EQ (Number (2)->numberOffset + score.GetBars()[2].actualNumber + 1, 20);
    EXPECT_EQ (Number (2)->showType, 4);
    // The bar field holds the index of the measure whose record numbers this one.
    EXPECT_EQ (score.GetBars()[3].bar, 2) << "the next measure is numbered by the new record";

    // The page view's edit on measure 3 edits that record; unchanged answers push nothing.
    score.SetCurrent (0, 3, 0);
    answer = nullptr;
    RunUnchanged (cmd::EditMeasureNumber);
    // The dialog is offered the number at the record's own measure, 20, and not the 21 of the
    // current measure.
    EXPECT_EQ (seen.number, 20);
    answer = [] (TMeasureNumberChoice& c) { c.showType = 1; };
    RunAndRoundTrip (cmd::EditMeasureNumber, "Set Measure Number");
    EXPECT_EQ (Number (2)->showType, 1);
    // The edit went to the record in force, so none was started on measure 3.
    EXPECT_EQ (Number (3), nullptr);

    // Removing it; a cancelled dialog changes nothing.
    score.SetCurrent (0, 2, 0);
    answer = [] (TMeasureNumberChoice& c) { c.remove = true; };
    RunAndRoundTrip (cmd::SetMeasureNumbers, "Set Measure Number");
    EXPECT_EQ (Number (2), nullptr);
    confirm = false;
    RunUnchanged (cmd::SetMeasureNumbers);
}

TEST_F (MeasureNumbers, EditWithNoRecordInForceAsksNothing)
{
    for (int b = 0; b < 4; ++b)
        score.GetBars()[b].RemoveBarNumber();
    // The records are taken off directly, so the measures must be renumbered before they stop
    // referring to them.
    score.Renumber();
    score.SetCurrent (0, 1, 0);
    RunUnchanged (cmd::EditMeasureNumber);
    // An unchanged document is not enough here: the dialog must not even have been opened.
    EXPECT_EQ (asked, 0);
}

TEST (BarlineKinds, EachToolCommandSetsItsType)
{
    // The types do not follow the order of the commands: offset 3 gives 4 and offset 4 gives 3. A
    // result of -1 means the command has no right barline type.
    const std::pair<int, int> cases[] = {
        { cmd::FirstBarline, -1 }, { cmd::FirstBarline + 1, 0 }, { cmd::FirstBarline + 2, 1 },
        { cmd::FirstBarline + 3, 4 }, { cmd::FirstBarline + 4, 3 }, { cmd::LastBarline, -1 },
    };
    for (const auto& [id, type] : cases)
        EXPECT_EQ (CBarlineTask::RightType (id), type) << id;
}

TEST_F (MeasureCommands, BarlineToolSetsTheBarlineNearestTheClick)
{
    score.SetSystemBreaks (true, { 4 });
    // A reference to the shared edit state, so setting bar and slot below is what places the click
    // for the next command.
    auto& press = EditState().pressPos;
    // The second half of measure 1: its own right barline.
    score.SetCurrent (0, 1, 0);
    press.bar = 1;
    press.slot = 800;
    RunAndRoundTrip (cmd::FirstBarline + 2, "Insert Bar Line");
    EXPECT_EQ (score.GetBars()[1].GetRightType(), 1);
    RunUnchanged (cmd::FirstBarline + 2);
    // The first half of measure 3: the barline before it, measure 2's right one.
    score.SetCurrent (0, 3, 0);
    press.bar = 3;
    press.slot = 100;
    RunAndRoundTrip (cmd::FirstBarline + 3, "Insert Bar Line");
    EXPECT_EQ (score.GetBars()[2].GetRightType(), 4);
    // The measure clicked in keeps its own right barline; only the one before it changed.
    EXPECT_EQ (score.GetBars()[3].GetRightType(), 0);
    // A repeat there starts a repeat; in the second half it ends one, with its jump item.
    RunAndRoundTrip (cmd::FirstBarline + 4, "Insert Bar Line");
    // A start repeat is stored on the left side of measure 3, not on the right side of measure 2
    // as the other barline was.
    EXPECT_EQ (score.GetBars()[3].GetLeftType(), 2);
    press.slot = 900;
    RunAndRoundTrip (cmd::FirstBarline + 4, "Insert Bar Line");
    EXPECT_EQ (score.GetBars()[3].GetRightType(), 3);
    EXPECT_NE (score.GetBars()[3].FindEndRepeat(), nullptr);
    // A plain barline over the end repeat takes its jump item away.
    RunAndRoundTrip (cmd::FirstBarline + 1, "Insert Bar Line");
    // The press is still at slot 900, so the plain barline lands on the one that held the end
    // repeat.
    EXPECT_EQ (score.GetBars()[3].GetRightType(), 0);
    EXPECT_EQ (score.GetBars()[3].FindEndRepeat(), nullptr);
    // FirstBarline has no right type (-1), so the barline stays as it is.
    RunUnchanged (cmd::FirstBarline);
}

TEST_F (MeasureCommands, ThePopUpMenusBarLinesSetTheirKinds)
{
    score.SetSystemBreaks (true, { 4 });
    auto& press = EditState().pressPos;
    score.SetCurrent (0, 1, 0);
    press.bar = 1;
    press.slot = 800;
    // Every kind the menu offers sets a type of its own; the ids without a kind set none.
    std::set<int> types;
    for (const auto& kind : CBarlineTask::MenuKinds())
    {
        const int type = CBarlineTask::RightType (kind.command);
        ASSERT_GE (type, 0) << kind.name;
        // insert reports false for a type already in the set, so two menu entries with the same
        // type fail here.
        EXPECT_TRUE (types.insert (type).second) << kind.name;
        EXPECT_GE (kind.command, cmd::FirstBarline);
        EXPECT_LE (kind.command, cmd::LastBarline);
    }
    const std::pair<int, int> cases[] = { { 5, 5 }, { 6, 6 }, { 7, 7 }, { 8, 8 } };
    // All four land on the right barline of measure 1, each replacing the last, so every pass is a
    // real change.
    for (const auto& [offset, type] : cases)
    {
        RunAndRoundTrip (cmd::FirstBarline + offset, "Insert Bar Line");
        EXPECT_EQ (score.GetBars()[1].GetRightType(), type) << offset;
    }
    // Offset 9 has to leave the barline set by offset 8 alone.
    RunUnchanged (cmd::FirstBarline + 9);
}

TEST (MeasureNumberDialog, ShowsTheChoiceAndAnswersIt)
{
    TMeasureNumberChoice start;
    start.showType = 2;
    start.interval = 5;
    start.number = 12;
    start.letters = false;
    start.prefix = "m";
    start.track = 1;
    start.trackCount = 3;
    start.position = 1;
    start.enclosed = true;
    start.canRemove = true;
    {
        // Built and read back with no input: each control must return the value it was filled
        // with.
        CMeasureNumberDlg dialog (start);
        const auto c = dialog.Choice();
        EXPECT_EQ (c.showType, 2);
        EXPECT_EQ (c.interval, 5);
        EXPECT_EQ (c.number, 12);
        EXPECT_EQ (c.prefix, "m");
        EXPECT_EQ (c.track, 1);
        EXPECT_EQ (c.position, 1);
        EXPECT_TRUE (c.enclosed);
        EXPECT_FALSE (c.remove);
        EXPECT_TRUE (dialog.interval.isEnabled());
        EXPECT_FALSE (dialog.doubleUp.isEnabled()) << "lettering options wait for Letters";
        EXPECT_TRUE (dialog.remove.isVisible());
        // Every row of the show list gives back its own type.
        for (int row = 1; row <= dialog.showBox.getNumItems(); ++row)
        {
            // Selects without notifying, so the row is read back through Choice alone. Item ids
            // start at 1, since 0 means no selection in a ComboBox.
            dialog.showBox.setSelectedId (row, juce::dontSendNotification);
            auto again = start;
            again.showType = dialog.Choice().showType;
            CMeasureNumberDlg other (again);
            // A second dialog opened with the type read from the row must select the same row; two
            // rows sharing a type would fail.
            EXPECT_EQ (other.showBox.getSelectedId(), row);
        }
        dialog.letters.triggerClick();
        // triggerClick only posts the click, so the message loop has to run for a moment before
        // the button's state and the enabled controls change.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (dialog.Choice().letters);
        EXPECT_TRUE (dialog.doubleUp.isEnabled());
    }
    start.canRemove = false;
    CMeasureNumberDlg fresh (start);
    EXPECT_FALSE (fresh.remove.isVisible());
}
