/*
 * Checks how a score switches between its page layout and a scroll layout, where one system on one
 * page carries all measures, and two passes that align or number items in the measures. The
 * fixture builds and lays out an empty score; tests then call SetScrollView, edit or measure the
 * result, and often switch back. During the scroll view the measures point at the scroll system
 * while the page systems stay stored beside it, so an edit has to keep both in step. Relayout
 * comes before the first switch, since the comparisons need page systems to return to.
 */
#include "ModelTestSupport.h"

#include "items/Ending.h"
#include "items/Jumper.h"
#include "items/Text.h"
#include "model/ScoreViewer.h"
#include "settings/AppearancePrefs.h"

#include <functional>

#include <array>
#include <cstring>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class ScrollView : public ModelTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the score is built and made the shown one before
        // Relayout gives it the systems and pages that the tests compare with.
        ModelTest::SetUp();
        score.BuildEmpty (2, 10, 4, 2);
        Model().shownScore = &score;
        score.Relayout();
    }
    CScore score;
};

// Copies the used bytes of the buffer, so a snapshot taken before a switch doesn't follow later
// changes and a comparison covers whole items, not chosen fields.
std::vector<uint8_t> Bytes (const CItemBuffer& b)
{
    return {b.Data(), b.Data() + b.Length()};
}

TEST_F (ScrollView, EnteringAndLeavingKeepsTheLayoutAndThePageItems)
{
    // The item goes in at byte offset 0, and the buffer's count is set by a separate call; both
    // are needed for a buffer with one item.
    TItem pageItem (20, 0);
    ASSERT_NE (score.GetPageItems().InsertAt (0, *pageItem.Bar()), nullptr);
    score.GetPageItems().SetCount (1);
    const auto items = Bytes (score.GetPageItems());
    const int pages = score.GetPages().Count(), lines = score.GetLines().Count();
    // Each view keeps its own zoom. Two different values show which one is current: 70 in the
    // scroll view, 120 again on the pages.
    score.SetPageZoom (120);
    score.SetScrollZoom (70);

    score.SetScrollView (true, false);
    ASSERT_TRUE (score.IsScrollView());
    EXPECT_EQ (score.GetCurrentPos().zoom, 70);
    EXPECT_EQ (score.GetLineCount(), 1);
    EXPECT_EQ (score.GetPageCount(), 1);
    EXPECT_EQ (score.GetScrollLine().numBars, 10);
    // In the scroll view the index no longer matters: system 3 and page 1 both resolve to the
    // single scroll system and scroll page.
    EXPECT_EQ (score.GetLine (3), &score.GetScrollLine());
    EXPECT_EQ (score.GetPage (1), &score.GetScrollPage());
    for (auto& bar : score.GetBars())
        EXPECT_EQ (bar.GetLine(), &score.GetScrollLine());
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
    // 4800 is the least width, the one an empty score gives too. The stored width must equal a
    // fresh calculation, or the system and its width have drifted apart.
    EXPECT_GE (score.GetScrollWidth(), 4800);
    EXPECT_EQ (score.GetScrollWidth(), score.CalcScrollWidth());
    EXPECT_EQ (Bytes (score.GetPageItems()), items);
    // Asking again changes nothing.
    score.SetScrollView (true, false);
    EXPECT_TRUE (score.IsScrollView());

    // A staff value changed on the scroll system has to reach the page systems on the way back,
    // hence the check on staff 1 of system 0 below.
    score.GetScrollLine().GetStaff (1)->slashSPos = 7;
    score.SetScrollView (false, true);
    EXPECT_FALSE (score.IsScrollView());
    EXPECT_EQ (score.GetCurrentPos().zoom, 120);
    EXPECT_EQ (score.GetPages().Count(), pages);
    EXPECT_EQ (score.GetLines().Count(), lines);
    EXPECT_EQ (score.GetLines()[0].GetStaff (1)->slashSPos, 7);
    // Going back hands each measure to its page system again; the last measure must sit on the
    // last system, not still on the scroll system.
    EXPECT_EQ (score.GetBars()[9].GetLine(), &score.GetLines()[score.GetLines().Count() - 1]);
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
    EXPECT_EQ (Bytes (score.GetPageItems()), items);
}

// The view that shows the score is asked to show the current position after a refreshed
// switch, and only then.
TEST_F (ScrollView, ARefreshedSwitchShowsTheCurrentPositionThroughTheViewer)
{
    struct Recorder : IScoreViewer
    {
        // One entry for each call, in the order track, measure, clock, slot.
        std::vector<std::array<int, 4>> shown;
        void ShowPosition (int track, int measure, int clock, int slot) override
        {
            shown.push_back ({track, measure, clock, slot});
        }
    } viewer;
    // The recorder is local to this test, so the previous viewer is kept and put back before the
    // first ASSERT, which could return early and leave a pointer to a dead object.
    auto* const before = ScoreViewer();
    SetScoreViewer (&viewer);
    // The clock and slot are left to the score to work out, which is why the expected values below
    // are read from the current position instead of being written as numbers.
    score.SetCurrent (1, 3, -1);

    score.SetScrollView (true, false);
    EXPECT_TRUE (viewer.shown.empty());
    score.SetScrollView (false, true);
    SetScoreViewer (before);
    ASSERT_EQ (viewer.shown.size(), 1u);
    EXPECT_EQ (viewer.shown[0], (std::array<int, 4> {1, 3, score.GetCurrentPos().clock, score.GetCurrentPos().slot}));
}

TEST_F (ScrollView, TheScrollWidthNeverDividesByZero)
{
    // A system without any spacing would be a zero divisor in the width calculation, and the long
    // multi-measure rest adds an unusual measure to the sum.
    score.GetLines()[0].maxSpacing = 0;
    score.GetBars()[2].multiBarAmount = 40;
    const int w = score.CalcScrollWidth();
    // The bound is the least width plus 300 for each of the ten measures: 4800 + 3000 = 7800.
    EXPECT_GE (w, 4800 + 10 * 300);
    // A score without measures still has the least width, but the switch is refused: it stays in
    // the page view.
    CScore empty;
    EXPECT_EQ (empty.CalcScrollWidth(), 4800);
    empty.SetScrollView (true, true);
    EXPECT_FALSE (empty.IsScrollView());
}

// Builds the ending in a local item and adds it to the measure. The tests look the stored item up
// again through the measure, since that is the one the alignment changes.
CBarItem* AddEnding (CBar& bar, int kind, int span, int height)
{
    TItem e (CEnding::kCode, 0);
    auto* ending = static_cast<CEnding*> (e.Bar());
    ending->jumpType = (uint8_t) kind;
    ending->targetBar = (int16_t) span;
    ending->vOffset = (int16_t) height;
    return bar.AddItem (*e.Bar());
}

TEST_F (ScrollView, JumpHeightsAreAlignedWithinASystem)
{
    // Measures 0..3 form the first system: a first ending over 1 and a final one at 2.
    AddEnding (score.GetBars()[1], CEnding::kFirstEnding, 1, 300);
    // The endings start at 300 and 500, and aligning brings both to the larger value, 500. The
    // text mark in measure 0 goes from 100 to 300, so it doesn't simply take the endings' height.
    AddEnding (score.GetBars()[2], CEnding::kFinalEnding, 1, 500);
    TItem mark (CTextJumper::kCode, 0);
    static_cast<CTextJumper*> (mark.Bar())->jumpType = CJumper::kDCalFine;
    static_cast<CTextJumper*> (mark.Bar())->textVOffset = 100;
    score.GetBars()[0].AddItem (*mark.Bar());
    score.AlignJumpHeights();
    auto* first = static_cast<CEnding*> (score.GetBars()[1].Items().FirstLive());
    auto* second = static_cast<CEnding*> (score.GetBars()[2].Items().FirstLive());
    // The measure may hold other items before the ending. The pointer is cast early, but only its
    // type is read until the code matches.
    while (first != nullptr && first->type != CEnding::kCode)
        first = static_cast<CEnding*> (score.GetBars()[1].Items().NextLive (first));
    while (second != nullptr && second->type != CEnding::kCode)
        second = static_cast<CEnding*> (score.GetBars()[2].Items().NextLive (second));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (first->vOffset, 500);
    EXPECT_EQ (second->vOffset, 500);
    CBarItem* m = score.GetBars()[0].Items().FirstLive();
    while (m != nullptr && m->type != CTextJumper::kCode)
        m = score.GetBars()[0].Items().NextLive (m);
    ASSERT_NE (m, nullptr);
    EXPECT_EQ (static_cast<CTextJumper*> (m)->textVOffset, 300);
}

TEST_F (ScrollView, RehearsalMarksAreNumberedInMeasureOrder)
{
    struct TMark
    {
        int bar, start, number;
    };
    // A start of 0 continues the count, a positive start restarts it, and -1 leaves the mark's own
    // number and the count alone. Stored numbers begin at 0, so start 5 is stored as 4. The marks
    // thus get 0, 4, 9 (kept), 5 and 6.
    const TMark marks[] = {{1, 0, 0}, {3, 5, 4}, {4, -1, 9}, {6, 0, 5}, {8, 0, 6}};
    for (const auto& m : marks)
    {
        TItem t (CText::kCode, 0);
        auto* text = static_cast<CText*> (t.Bar());
        text->textType = 2;
        text->sequenceStart = (int16_t) m.start;
        // Each mark begins at 9, a number no counted mark ends with, so a mark that Renumber
        // passes over is noticed.
        text->sequenceNumber = 9;
        score.GetBars()[m.bar].AddItem (*t.Bar());
    }
    score.Renumber();
    for (const auto& m : marks)
    {
        CBarItem* i = score.GetBars()[m.bar].Items().FirstLive();
        while (i != nullptr && i->type != CText::kCode)
            i = score.GetBars()[m.bar].Items().NextLive (i);
        ASSERT_NE (i, nullptr);
        EXPECT_EQ (static_cast<CText*> (i)->sequenceNumber, m.number) << m.bar;
    }
}
} // namespace

// The page layout breaks the ten measures over two systems; the scroll system holds them
// one after another, the last ending at its right edge.
TEST_F (ScrollView, TheSystemSpacesItsMeasuresOneAfterAnother)
{
    // With a single page system the test would prove little, as the measures would already stand
    // in one row.
    ASSERT_GT (score.GetLines().Count(), 1);
    score.SetScrollView (true, false);
    const auto& line = score.GetScrollLine();
    EXPECT_EQ (score.GetBars()[0].xPos, line.xPos + line.headerWidth);
    for (int b = 0; b + 1 < score.GetBars().Count(); ++b)
    {
        EXPECT_GT (score.GetBars()[b].width, 0) << b;
        // One unit of difference is allowed for rounding between a measure's end and the start of
        // the next.
        EXPECT_NEAR (score.GetBars()[b + 1].xPos, score.GetBars()[b].xPos + score.GetBars()[b].width, 1) << b;
    }
    const auto& last = score.GetBars()[score.GetBars().Count() - 1];
    EXPECT_LE (last.xPos + last.width, line.xPos + line.width);
    // The last measure must end inside the system, yet no more than 400 units short of its right
    // edge, so that no large gap is left.
    EXPECT_GT (last.xPos + last.width, line.xPos + line.width - 400);
    // The staff lines run the system's width.
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        EXPECT_EQ (line.GetStaff (t)->width, line.width) << t;
}

// Notes entered in a measure while the scroll view is shown: the layout entry and the
// one-measure relayout space the one system again, and the page systems keep theirs.
TEST_F (ScrollView, AnEditMadeInTheScrollViewSpacesItsSystemAgain)
{
    Prefs().Rests = false;
    Prefs().Beam = false;
    Prefs().AdvanceCursor = false;
    score.SetScrollView (true, false);
    const auto& line = score.GetScrollLine();
    // Taken before the edits: the page system's measure count must not change while the scroll
    // view is shown, and the scroll width must grow.
    const int pageBars = score.GetLines()[0].numBars, widthBefore = score.GetScrollWidth();
    // Measure 3 is not filled by either case, so its width stands for an empty measure.
    const int plainWidth = score.GetBars()[3].width;
    // Fills a measure with sixteen notes 120 clocks apart: 16 * 120 = 1920, a whole 4/4 measure,
    // the last at clock 1800. An ASSERT in here leaves only the lambda, and the test itself goes
    // on.
    const auto fill = [this] (int b)
    {
        for (int k = 0; k < 16; ++k)
        {
            TScorePos p;
            p.track = 0;
            p.bar = b;
            p.clock = k * 120;
            p.slot = score.GetBars()[b].ClockToSlot (p.clock, false);
            p.durationIndex = 5;
            p.staffPos = k % 5;
            p.staffVoice = {0, 0};
            p.allVoices = false;
            ASSERT_TRUE (score.GetTrkBar (0, b)->EnterNote (p, false)) << k;
        }
    };
    // Two ways to lay out after an edit, each on its own measure, so the second case starts from
    // one that is still empty.
    struct Case
    {
        const char* name;
        int bar;
        std::function<void()> layOut;
    } cases[] = {
        {"Update", 2, [this] { score.Update (TScoreUpdate::Measures (2, 3)); }},
        {"RelayoutBarSystem", 5, [this] { score.RelayoutBarSystem (5); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int before = score.GetScrollWidth();
        fill (c.bar);
        c.layOut();
        EXPECT_GT (score.GetScrollWidth(), before);
        // A filled measure must be more than half as wide again as an empty one: for an empty
        // width of 300, more than 450.
        EXPECT_GT (score.GetBars()[c.bar].width, plainWidth * 3 / 2);
        EXPECT_EQ (score.GetBars()[0].xPos, line.xPos + line.headerWidth);
        for (int b = 0; b + 1 < score.GetBars().Count(); ++b)
            EXPECT_NEAR (score.GetBars()[b + 1].xPos, score.GetBars()[b].xPos + score.GetBars()[b].width, 1) << b;
        for (auto& bar : score.GetBars())
            EXPECT_EQ (bar.GetLine(), &line);
        EXPECT_EQ (line.GetStaff (0)->width, line.width);
        EXPECT_EQ (score.GetLines()[0].numBars, pageBars);
    }
    EXPECT_GT (score.GetScrollWidth(), widthBefore);
    // The measures were spaced where the user sees them: the edits keep their room on the
    // way back to the pages too.
    score.SetScrollView (false, false);
    EXPECT_EQ (score.GetBars()[0].GetLine(), &score.GetLines()[0]);
}

// Measures inserted and deleted while the scroll view is shown stand on its one system,
// spaced one after another, and the page systems take them on the way back.
TEST_F (ScrollView, InsertedAndDeletedMeasuresStayOnTheScrollSystem)
{
    score.SetScrollView (true, false);
    const auto& line = score.GetScrollLine();
    // Run after each edit: the count, the owning system, the gapless spacing and the stored width
    // must agree together. Its ASSERT stops just this check.
    const auto check = [&] (int count)
    {
        ASSERT_EQ (score.GetBars().Count(), count);
        EXPECT_EQ (line.numBars, count);
        for (int b = 0; b < count; ++b)
            EXPECT_EQ (score.GetBars()[b].GetLine(), &line) << b;
        for (int b = 0; b + 1 < count; ++b)
            EXPECT_NEAR (score.GetBars()[b + 1].xPos, score.GetBars()[b].xPos + score.GetBars()[b].width, 1) << b;
        EXPECT_EQ (score.GetScrollWidth(), score.CalcScrollWidth());
    };
    const int before = score.GetScrollWidth();
    // The second argument is a number of measures: 10 + 2 gives 12, then deleting 3 from the front
    // leaves 9.
    ASSERT_NE (score.InsertBars (3, 2), nullptr);
    check (12);
    EXPECT_GT (score.GetScrollWidth(), before);
    score.DeleteBars (0, 3);
    check (9);
    score.SetScrollView (false, false);
    // Each measure must belong to exactly one page system, so the systems' counts add up to the
    // measures left.
    int onPages = 0;
    for (auto& l : score.GetLines())
        onPages += l.numBars;
    EXPECT_EQ (onPages, 9);
    for (auto& bar : score.GetBars())
        EXPECT_NE (bar.GetLine(), &line);
}

// A measure deleted in the scroll view leaves the page system that held it, so that the
// pages come back with their other systems as they were.
TEST_F (ScrollView, ADeletedMeasureLeavesThePageSystemThatHeldIt)
{
    // The fixture's ten measures are too few for this test, which needs a third system to stay
    // untouched while the second is removed.
    score.BuildEmpty (2, 20, 4, 2);
    score.Relayout();
    // A model of the expected page systems, changed alongside the score and compared at the end.
    std::vector<int> perLine;
    for (auto& l : score.GetLines())
        perLine.push_back (l.numBars);
    ASSERT_GE (perLine.size(), 3u);
    ASSERT_GE (perLine[0], 2);
    score.SetScrollView (true, false);
    // Measure 1 lies in the first system, as that holds at least two measures; the deletion must
    // lower the count there even though the scroll system is shown.
    score.DeleteBars (1, 1);
    --perLine[0];
    EXPECT_EQ (score.GetScrollLine().numBars, 19);
    // The whole second system: it goes, the page keeps the others.
    const int second = perLine[1];
    // The first system has already lost one measure, so its reduced count is the index of the
    // second system's first measure. With systems of 4 this deletes 4 measures from index 3,
    // leaving 15.
    score.DeleteBars (perLine[0], second);
    perLine.erase (perLine.begin() + 1);
    EXPECT_EQ (score.GetScrollLine().numBars, 19 - second);
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
    score.SetScrollView (false, false);
    // Checked with ASSERT because the loop indexes both lists by the same number.
    ASSERT_EQ (score.GetLines().Count(), (int) perLine.size());
    for (int l = 0; l < score.GetLines().Count(); ++l)
        EXPECT_EQ (score.GetLines()[l].numBars, perLine[(size_t) l]) << l;
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
}
