// Set Time Signature: the proposed range (the meter region from the current measure, or
// the selected measures), the choices the dialog refuses, the meter written over a range
// with the show flags of its first measure and the one after, and one undo step.

#include "EditFixture.h"

#include "edit/MeterTask.h"
#include "edit/UndoList.h"
#include "model/Bar.h"
#include "model/Track.h"
#include "model/PlaybackLink.h"
#include "support/CountingPrompt.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Swaps the alert prompt for a counting one and leaves the dialog hook for each test to fill.
class MeterTaskTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetPrompt (&prompt);
    }
    void TearDown() override
    {
        // The hook may hold a lambda that captured this fixture or a test's local variables, so it
        // is emptied before they can be called again.
        MeterTaskHook().runDialog = nullptr;
        // The prompt is a member of the fixture, so the global pointer to it must go before the
        // fixture does.
        SetPrompt (nullptr);
        EditTest::TearDown();
    }
    bool Run()
    {
        // Start runs the dialog, and a cancel makes it return false before any task reaches the
        // undo list. True therefore means accepted and pushed as exactly one step.
        auto task = std::make_unique<CMeterTask>();
        if (! task->Start (&score, "Set Time Signature", cmd::SetTimeSignature, 0))
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    CountingPrompt prompt;
    // For a test's copy of the proposed choice, made before the dialog lambda edits it.
    TMeterChoice shown;
};
} // namespace

TEST (MeterChoice, RefusesReversedRangesOddDenominatorsAndPulsesThatDoNotDivide)
{
    struct Case
    {
        int first, last, top, bottom, pulses, comp;
        EMeterField field;
    };
    // Pulses must divide the top number: 6/8 in 2 passes, 7/8 in 2 does not, nor does 2/4 in 4.
    // Denominators 3 and 12 are refused, while 1 is allowed. The composite denominator follows the
    // same pattern, 3 refused and 8 accepted, with 0 for none.
    for (const auto& c : { Case { 0, 3, 4, 4, 4, 0, EMeterField::kNone }, Case { 4, 2, 4, 4, 4, 0, EMeterField::kThrough },
                           Case { 0, 0, 3, 3, 3, 0, EMeterField::kDenominator },
                           Case { 0, 0, 12, 12, 4, 0, EMeterField::kDenominator },
                           Case { 0, 0, 6, 8, 2, 0, EMeterField::kNone }, Case { 0, 0, 7, 8, 2, 0, EMeterField::kPulses },
                           Case { 0, 0, 2, 4, 4, 0, EMeterField::kPulses }, Case { 0, 0, 4, 4, 4, 3, EMeterField::kComposite },
                           Case { 0, 0, 4, 4, 4, 8, EMeterField::kNone }, Case { 0, 0, 1, 1, 1, 0, EMeterField::kNone } })
    {
        SCOPED_TRACE (juce::String (c.top) + "/" + juce::String (c.bottom));
        TMeterChoice m;
        m.firstBar = c.first;
        m.lastBar = c.last;
        m.meter.topNum = (uint8_t) c.top;
        m.meter.botNum = (uint8_t) c.bottom;
        m.meter.numPulses = (uint8_t) c.pulses;
        m.meter.compBot[0] = (uint8_t) c.comp;
        EXPECT_EQ (CheckMeterChoice (m), c.field);
    }
}

TEST_F (MeterTaskTest, TheRangeIsTheMeterRegionFromTheCurrentMeasureOrTheSelection)
{
    int first = -1, last = -1;
    // With no selection the range starts at the measure passed in and runs to the last one, 3, as
    // the whole score has one meter.
    CMeterTask::ProposedRange (score, 1, first, last);
    EXPECT_EQ (first, 1);
    EXPECT_EQ (last, 3);
    Select (0, 1, 0, 2, ItemType::kNote);
    // Measure 0 is passed as current, yet the selected 1 to 2 comes back: a selection decides the
    // range.
    CMeterTask::ProposedRange (score, 0, first, last);
    EXPECT_EQ (first, 1);
    EXPECT_EQ (last, 2);
}

TEST_F (MeterTaskTest, AMeterOverARangeIsOneStepAndUndoTakesItBack)
{
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 1, 0);
    MeterTaskHook().runDialog = [this] (TMeterChoice& c)
    {
        shown = c;
        // Shortens the proposed range from 1-3 to 1-2, so measure 3 has to keep its 4/4.
        c.lastBar = 2;
        c.meter.SetPreset (3, false); // 3/4
        c.hollywood.lineWidth = 40;
        return true;
    };
    ASSERT_TRUE (Run());
    EXPECT_EQ (shown.firstBar, 1);
    EXPECT_EQ (shown.lastBar, 3);
    EXPECT_EQ (score.GetBar (1)->meter.topNum, 3);
    EXPECT_EQ (score.GetBar (2)->meter.topNum, 3);
    EXPECT_EQ (score.GetBar (3)->meter.topNum, 4);
    // Only the first measure of the range shows the new meter; measure 2 just continues it.
    EXPECT_TRUE (score.GetBar (1)->GetFlag (CBar::kShowMeter));
    EXPECT_FALSE (score.GetBar (2)->GetFlag (CBar::kShowMeter));
    EXPECT_EQ (score.GetBar (0)->meter.topNum, 4);
    // The line width belongs to the score, not to a measure, and still has to follow the same undo
    // step.
    EXPECT_EQ (score.GetHollywoodLines().lineWidth, 40);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_EQ (score.GetHollywoodLines().lineWidth, THollywoodLines {}.lineWidth);
    CUndoList (score).Redo();
    EXPECT_EQ (score.GetHollywoodLines().lineWidth, 40);
}

TEST_F (MeterTaskTest, ARefusedChoiceSoundsTheAlertAndAsksAgainCancelChangesNothing)
{
    const auto before = ScoreXml (score);
    int asked = 0;
    MeterTaskHook().runDialog = [&asked] (TMeterChoice& c)
    {
        // The first answer has a denominator of 3 and is refused with one alert; the dialog then
        // opens again and the second answer cancels.
        if (++asked == 1)
        {
            c.meter.botNum = 3;
            return true;
        }
        return false;
    };
    EXPECT_FALSE (Run());
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (prompt.alerts, 1);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (MeterTaskTest, LargeMetersTakeTheScoresDrawingValuesAndUndoGivesTheirOwnBack)
{
    score.SetCurrent (0, 1, 0);
    // Differs from the default, so the undo below must restore the measure's own value and cannot
    // pass by resetting it.
    score.GetBars()[1].hollywood.xOffset = 9;
    MeterTaskHook().runDialog = [] (TMeterChoice& c)
    {
        c.meter.SetPreset (3, true);
        // Five different values, one of them negative, so a swapped field or a lost sign shows in
        // the checks.
        c.hollywood = { 20, -5, 30, 40, 50 };
        c.firstBar = c.lastBar = 1;
        return true;
    };
    ASSERT_TRUE (Run());
    const auto& h = score.GetBars()[1].hollywood;
    EXPECT_EQ (h.width, 20);
    EXPECT_EQ (h.xOffset, -5);
    EXPECT_EQ (h.yOffset, 30);
    EXPECT_EQ (h.topGapOffset, 40);
    EXPECT_EQ (h.bottomGapOffset, 50);
    EXPECT_EQ (score.GetBars()[0].hollywood.width, 12) << "outside the range";
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetBars()[1].hollywood.xOffset, 9);
    // xOffset and width together show that the undo restores both the altered field and the
    // untouched default of 12.
    EXPECT_EQ (score.GetBars()[1].hollywood.width, 12);
}

TEST_F (MeterTaskTest, HollywoodLinesSetTheTracksThatShowTheMeterInTheStep)
{
    // Both tracks start with their meters drawn, so a cleared flag can only come from the task.
    for (int t = 0; t < 2; ++t)
        score.GetTrack (t)->drawFlags |= CTrack::kDrawMeters;
    score.SetCurrent (0, 0, 0);
    MeterTaskHook().runDialog = [this] (TMeterChoice& c)
    {
        shown = c;
        c.meter.setShowFlag (TMeter::kHollywood, true);
        // One entry per track, in track order: track 0 stops showing the meter and track 1 goes
        // on.
        c.showMeter = { 0, 1 };
        return true;
    };
    ASSERT_TRUE (Run());
    // The proposal mirrors the flags set above, so it reads { 1, 1 } before the answer changes it.
    EXPECT_EQ (shown.showMeter, (std::vector<uint8_t> { 1, 1 }));
    EXPECT_EQ (shown.trackNames.size(), 2u);
    EXPECT_EQ (score.GetTrack (0)->drawFlags & CTrack::kDrawMeters, 0);
    EXPECT_NE (score.GetTrack (1)->drawFlags & CTrack::kDrawMeters, 0);
    CUndoList (score).Undo();
    EXPECT_NE (score.GetTrack (0)->drawFlags & CTrack::kDrawMeters, 0);
    CUndoList (score).Redo();
    EXPECT_EQ (score.GetTrack (0)->drawFlags & CTrack::kDrawMeters, 0);
    // Without Hollywood lines the tracks keep their flags.
    MeterTaskHook().runDialog = [] (TMeterChoice& c)
    {
        c.meter.setShowFlag (TMeter::kHollywood, false);
        // The exact reverse of the flags now in force, so applying it by mistake would fail both
        // checks below.
        c.showMeter = { 1, 0 };
        return true;
    };
    ASSERT_TRUE (Run());
    EXPECT_EQ (score.GetTrack (0)->drawFlags & CTrack::kDrawMeters, 0);
    EXPECT_NE (score.GetTrack (1)->drawFlags & CTrack::kDrawMeters, 0);
}
