/*
 * Checks the conversions between time and position on a score of twelve measures with five tempo
 * marks, some of them inside measures. TimeToPosition is compared with Scan, a slow search that
 * relies on ClockToTime and the measures' start times. The fixture adds the marks first and then
 * rebuilds the tempo map. Further tests cover the video offset, the hit point and group name
 * lists, and the search for rehearsal marks.
 */
#include "ModelTestSupport.h"

#include "items/HitPoint.h"
#include "items/Tempo.h"
#include "items/Text.h"

#include <cmath>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The clock-by-clock scan: the measure before the first that starts beyond the time and
// its first clock at or beyond it.
std::pair<int, int> Scan (const CScore& s, double time)
{
    // The video offset is added once here, and the comparisons below use the shifted time.
    time += s.GetTimeCode().videoAtTime;
    if (s.GetBars()[0].smpteTime >= time)
        return {0, 0};
    int bar = s.GetBars().Count() - 1;
    bool last = true;
    // The comparison is strict, so a time exactly on a measure's start belongs to that measure and
    // not to the one before.
    for (int b = 1; b < s.GetBars().Count(); ++b)
        if (s.GetBars()[b].smpteTime > time)
        {
            bar = b - 1;
            last = false;
            break;
        }
    const int length = s.GetBars()[bar].GetLength();
    for (int c = 0; c < length; ++c)
        if (s.ClockToTime (bar, c) >= time)
            return {bar, c};
    // Reached when the time lies after the measure's last clock. In the last measure that clock is
    // the answer; elsewhere the time falls in the gap before the next measure starts, and the
    // answer is clock 0 of the measure found.
    return {bar, last ? length - 1 : 0};
}

class ScoreTime : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 12, 4, 4);
        // Tempo changes at the starts and inside measures, on several beat units.
        const struct
        {
            int bar, clock, tempo, unit;
            bool dotted;
        } marks[] = {{0, 0, 10000, 3, false}, {2, 960, 5000, 3, false}, {5, 0, 14000, 2, false},
                     {5, 700, 9000, 3, true}, {9, 1500, 20000, 4, false}};
        // AppendItem adds at the end of the list, so the two marks of measure 5 are listed in
        // clock order, 0 before 700.
        for (const auto& m : marks)
        {
            TItem mark (CTempo::kType, m.clock);
            static_cast<CTempo*> (mark.Bar())->InitTempo (m.tempo, m.unit, m.dotted);
            mark.Bar()->clock = (int16_t) m.clock;
            score.GetBars()[m.bar].Items().AppendItem (*mark);
            score.GetBars()[m.bar].UpdateItemCache();
        }
        score.Renumber();
        score.UpdateBarStates();
        // Runs after the last mark is in place, because the times the tests read depend on the
        // tempo map.
        score.RebuildTempoMap();
        score.MakeCurrent();
    }
    CScore score;
};
} // namespace

TEST_F (ScoreTime, TimeToPositionGivesTheScansAnswerEverywhere)
{
    // Guards the comparison: if no times had been worked out, the measures would all start
    // together and the sweep would prove little.
    ASSERT_GT (score.GetBars()[11].smpteTime, score.GetBars()[1].smpteTime);
    const double end = score.ClockToTime (11, score.GetBars()[11].GetLength() - 1);
    // Starts before the score and runs past its end. The step of 7.3 is not a whole number, so the
    // probes land between clocks as well.
    for (double t = -50.0; t < end + 500.0; t += 7.3)
    {
        TScorePos pos;
        score.TimeToPosition (t, pos);
        const auto want = Scan (score, t);
        ASSERT_EQ (pos.bar, want.first) << t;
        ASSERT_EQ (pos.clock, want.second) << t;
        ASSERT_EQ (pos.barPtr, &score.GetBars()[pos.bar]);
    }
    // Exactly at a measure start and at each clock's own time.
    for (int b : {1, 3, 5, 10})
        for (int c : {0, 1, 479, 960, 1919})
        {
            TScorePos pos;
            score.TimeToPosition (score.ClockToTime (b, c), pos);
            // The expected value is Scan's answer and not b and c themselves, so both sides treat
            // rounding at measure starts alike.
            const auto want = Scan (score, score.ClockToTime (b, c));
            EXPECT_EQ (std::make_pair (pos.bar, pos.clock), want) << b << " " << c;
        }
}

TEST_F (ScoreTime, TimesBeforeTheStartAndPastTheEndAndTheVideoOffset)
{
    TScorePos pos;
    score.TimeToPosition (-1000.0, pos);
    EXPECT_EQ (pos.bar, 0);
    EXPECT_EQ (pos.clock, 0);
    score.TimeToPosition (1.0e9, pos);
    EXPECT_EQ (pos.bar, 11);
    EXPECT_EQ (pos.clock, score.GetBars()[11].GetLength() - 1);

    // The video offset moves the asked time on.
    const double at = score.ClockToTime (4, 480);
    auto timeCode = score.GetTimeCode();
    timeCode.videoAtTime = 1000;
    score.SetTimeCode (timeCode);
    // If the clock's time were 9000, this would ask for 8000, and the offset of 1000 would bring
    // it back to 9000.
    score.TimeToPosition (at - 1000.0, pos);
    EXPECT_EQ (pos.bar, 4);
    EXPECT_EQ (pos.clock, 480);

    score.SetCurrentFromTime (at - 1000.0);
    EXPECT_EQ (score.GetCurrentPos().bar, 4);
}

TEST_F (ScoreTime, HitPointsAndGroupNamesExchangeWholeLists)
{
    CHitPoint a {}, b {};
    a.Init (CHitPoint::kCode, CHitPoint::kFixedSize);
    // Copying keeps the header that Init set up, so the two points differ in their clock alone.
    b = a;
    b.clock = 77;
    score.AddHitPoint (a);
    score.AddHitPoint (b);
    EXPECT_EQ (score.GetHitPointCount(), 2);
    CHitPoint out {};
    ASSERT_TRUE (score.GetHitPoint (1, out));
    EXPECT_EQ (out.clock, 77);
    EXPECT_FALSE (score.GetHitPoint (2, out));
    EXPECT_FALSE (score.GetHitPoint (-1, out));
    EXPECT_FALSE (score.SetHitPoint (5, out));

    std::vector<CHitPoint> other (1, a);
    // The lists are swapped, not copied: the score takes the single point and the caller gets the
    // former two back.
    score.ExchangeHitPoints (other);
    EXPECT_EQ (score.GetHitPointCount(), 1);
    EXPECT_EQ (other.size(), 2u);

    std::vector<TGroupName> names (3);
    score.ExchangeGroupNames (names);
    EXPECT_EQ (score.GetGroupNames().size(), 3u);
    EXPECT_TRUE (names.empty());
}

TEST_F (ScoreTime, TheFirstRehearsalMarkIsSearchedOnlyBeforeTheGivenMeasure)
{
    EXPECT_EQ (score.FindFirstRehearsalMark (12), nullptr);
    TItem mark (CText::kCode, 0);
    auto* text = static_cast<CText*> (mark.Bar());
    text->textType = 2;
    score.GetBars()[6].Items().AppendItem (*mark);
    // The given measure is exclusive: 6 searches measures 0 to 5 and misses the mark, 7 reaches
    // it. The measure count itself is a valid argument, and a negative one finds nothing.
    EXPECT_EQ (score.FindFirstRehearsalMark (6), nullptr);
    auto* found = score.FindFirstRehearsalMark (7);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->type, CText::kCode);
    EXPECT_TRUE (static_cast<CText*> (found)->IsRehearsalMark());
    EXPECT_EQ (score.FindFirstRehearsalMark (-3), nullptr);
}

TEST_F (ScoreTime, AClockPastItsMeasureRunsOnThroughTheTempoPointsAfterIt)
{
    // Measure 2 changes tempo at its clock 960: a clock of measure 1 that far past its end
    // takes that change, as the clock of measure 2 does (measure starts are whole ms).
    const int length = score.GetBars()[1].GetLength();
    for (int c : {0, 500, 960, 1500, 1919})
        EXPECT_NEAR (score.ClockToTime (1, length + c), score.ClockToTime (2, c), 1.0) << c;
    // Runs across all of measure 2 into measure 3. Two rounded measure starts are involved, so the
    // tolerance is twice as wide.
    EXPECT_NEAR (score.ClockToTime (1, length + score.GetBars()[2].GetLength() + 100), score.ClockToTime (3, 100), 2.0);
    // Measures outside the score have no time.
    EXPECT_EQ (score.ClockToTime (-1, 0), 0.0);
    EXPECT_EQ (score.ClockToTime (12, 0), 0.0);
}
