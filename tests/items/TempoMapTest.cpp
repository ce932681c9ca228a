/*
 * Builds tempo maps from small scores and checks the points, the start time of the measures and
 * the total length. A rate is in hundredths of a quarter per minute and a quarter has 480 clocks,
 * so a stretch lasts clocks * 12500 / rate milliseconds; the expected times below come from this
 * formula. BuildTempoMap both fills the map and writes startTime and the tempo in force back into
 * the measures, and ClockToTime then works from such a measure. Marks reach the builder through
 * the item list a measure points to.
 */
#include "items/TempoMap.h"
#include "items/ItemBuffer.h"
#include "items/ItemContext.h"
#include "items/Tempo.h"

#include <gtest/gtest.h>

#include <array>

using namespace kantorel;

namespace
{
// Returns a mark by value, with its clock counted from the start of its measure. The clock is
// stored in 16 bits, so it must stay below 32768.
CTempo MakeMark (int clock, int tempo, int unit = 3, bool dotted = false)
{
    // The record is built in zeroed, aligned bytes, so a field that InitTempo does not set is 0
    // and not left to chance.
    alignas (8) std::array<uint8_t, CTempo::kSize> bytes{};
    auto* mark = reinterpret_cast<CTempo*> (bytes.data());
    mark->InitTempo (tempo, unit, dotted);
    mark->clock = (int16_t) clock;
    CTempo copy;
    std::memcpy (&copy, mark, sizeof (copy));
    return copy;
}

// A score of `count` 4/4 measures at a tempo, each with its own item list.
struct Score
{
    // The measures hold pointers into this vector. It gets its full size in the constructor and
    // must not grow afterwards, or those pointers would dangle.
    std::vector<CItemBuffer> lists;
    std::vector<TTempoMeasure> measures;

    Score (int count, int tempo) : lists ((size_t) count)
    {
        for (int i = 0; i < count; ++i)
        {
            TTempoMeasure m;
            m.index = i;
            m.startClock = 1920 * i;
            m.barClocks = 1920;
            m.tempo = {tempo, 3, false};
            measures.push_back (m);
        }
    }
    void AddMark (int measure, const CTempo& mark)
    {
        lists[(size_t) measure].InsertItemSorted (mark);
        // A measure is linked to its list only once it has a mark; the others keep the default
        // items.
        measures[(size_t) measure].items = &lists[(size_t) measure];
    }
};
} // namespace

TEST (TempoMap, ConvertTempoToQuarterFollowsItsTable)
{
    struct Case
    {
        int tempo, unit;
        bool dotted;
        int rate;
    };
    // The rate is tempo * beat clocks / 480, where a beat has 3840 clocks for unit 0 and half as
    // many for each unit after it. The clamp to 1000..30000 acts on the tempo before this step and
    // not on the result, which is why 48000 and 750 are valid rates.
    const Case cases[] = {
        {12000, 3, false, 12000},  // quarter
        {6000, 3, true, 9000},     // dotted quarter
        {12000, 4, false, 6000},   // eighth
        {500, 3, false, 1000},     // clamped up
        {40000, 3, false, 30000},  // clamped down
        {10000, 2, true, 30000},   // dotted half: 1440 clocks
        {12000, 1, false, 48000},  // whole
        {12000, 7, false, 750},    // 64th
        {12000, 12, false, 750},   // beat units beyond the table are the 64th
        {12000, -3, false, 96000}, // and below it the breve
    };
    for (const auto& c : cases)
        EXPECT_EQ (ConvertTempoToQuarter (c.tempo, c.unit, c.dotted), c.rate)
            << c.tempo << " unit " << c.unit << " dotted " << c.dotted;
}

TEST (TempoMap, SetPointReplacesInsertsAndAppends)
{
    TTempoMap map;
    EXPECT_TRUE (map.SetPoint (0, 0, 10000, 10000));
    EXPECT_TRUE (map.SetPoint (2, 3840, 12000, 12000));
    EXPECT_EQ (map.Count(), 2);

    // Same clock: rate and tempo replaced, bar kept, no new point.
    EXPECT_TRUE (map.SetPoint (7, 3840, 6000, 6000));
    EXPECT_EQ (map.Count(), 2);
    // The unary plus makes a plain value of the field, so the macro binds its reference to that
    // copy and not to a field inside the 14-byte point.
    EXPECT_EQ (+map[1].bar, 2);
    EXPECT_EQ (+map[1].rate, 6000);
    EXPECT_EQ (+map[1].tempo, 6000);

    // A clock below all others goes first; one between goes between.
    EXPECT_TRUE (map.SetPoint (0, -480, 9000, 9000));
    EXPECT_TRUE (map.SetPoint (1, 1920, 0, 0));
    ASSERT_EQ (map.Count(), 4);
    EXPECT_EQ (+map[0].clock, -480);
    // The clocks are now -480, 0, 1920 and 3840: points are kept by clock, not by the order in
    // which they were set.
    EXPECT_EQ (+map[2].clock, 1920);
    EXPECT_EQ (map.LengthInBytes(), 4 * 14);
    for (int i = 1; i < map.Count(); ++i)
        EXPECT_LT (+map[i - 1].clock, +map[i].clock);
}

TEST (TempoMap, MeasuresOfAScoreWithoutMarksStartEvery2400MsAt10000)
{
    Score score (3, 10000);
    TTempoMap map;
    const double length = BuildTempoMap (map, score.measures);

    EXPECT_EQ (score.measures[0].startTime, 0);
    // Four quarters of 480 clocks at 10000: 1920 * 12500 / 10000 = 2400.
    EXPECT_EQ (score.measures[1].startTime, 2400);
    EXPECT_EQ (score.measures[2].startTime, 4800);
    EXPECT_DOUBLE_EQ (length, 7200.0);
    ASSERT_EQ (map.Count(), 3); // one point per measure, all at the first measure's rate
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (+map[i].bar, i);
        EXPECT_EQ (+map[i].rate, 10000);
    }
}

TEST (TempoMap, MarkAtAMeasureStartBecomesItsOwnTempo)
{
    Score score (3, 10000);
    score.AddMark (1, MakeMark (0, 6000));
    TTempoMap map;
    const double length = BuildTempoMap (map, score.measures);

    EXPECT_EQ (score.measures[1].startTime, 2400);
    EXPECT_EQ (score.measures[2].startTime, 2400 + 4000); // 1920 clocks at 6000
    EXPECT_EQ (score.measures[1].tempo.tempo, 6000);
    EXPECT_EQ (score.measures[2].tempo.tempo, 6000); // later measures run on
    EXPECT_DOUBLE_EQ (length, 6400.0 + 4000.0);
    ASSERT_EQ (map.Count(), 3); // the mark replaced the measure-start point
    EXPECT_EQ (+map[1].rate, 6000);
    EXPECT_EQ (+map[2].rate, 6000);
    // The clock is counted within the measure: 960 * 12500 / 6000 = 2000 after its start at 2400.
    EXPECT_DOUBLE_EQ (ClockToTime (score.measures[1], 960), 2400.0 + 2000.0);
}

TEST (TempoMap, MarkInsideAMeasureSplitsItsTime)
{
    Score score (2, 10000);
    score.AddMark (0, MakeMark (960, 20000));
    CTempo gone = MakeMark (480, 1000);
    // If the deleted mark still counted, there would be a fourth point, and the time from clock
    // 480 on would change.
    gone.MarkDeleted();
    score.AddMark (0, gone);
    TTempoMap map;
    BuildTempoMap (map, score.measures);

    EXPECT_EQ (map.Count(), 3); // deleted marks give no point
    // A mark inside the measure leaves the tempo at its start alone; only a mark at clock 0
    // replaces it.
    EXPECT_EQ (score.measures[0].tempo.tempo, 10000);
    // The first 960 clocks at 10000 take 1200 ms, the other 960 at 20000 take 600.
    EXPECT_EQ (score.measures[1].startTime, 1200 + 600);
    EXPECT_DOUBLE_EQ (ClockToTime (score.measures[0], 480), 600.0);
    EXPECT_DOUBLE_EQ (ClockToTime (score.measures[0], 1440), 1200.0 + 300.0);
}

TEST (TempoMap, DottedAndEighthMarksConvertToQuarterRates)
{
    Score score (2, 12000);
    score.AddMark (0, MakeMark (0, 6000, 3, true)); // 60 dotted quarters = 90 quarters
    TTempoMap map;
    BuildTempoMap (map, score.measures);
    EXPECT_EQ (+map[0].rate, 9000);
    // The point keeps both numbers: the tempo as written, 6000, and the quarter rate it stands
    // for, 6000 * 720 / 480 = 9000.
    EXPECT_EQ (+map[0].tempo, 6000);
    // 2666.67 is cut to 2666, as start times are whole milliseconds.
    EXPECT_EQ (score.measures[1].startTime, 1920 * 12500 / 9000);
}

TEST (TempoMap, ExpressionRampsAddTheirPoints)
{
    Score score (2, 10000);
    alignas (8) std::array<uint8_t, 84> bytes{};
    auto* expression = reinterpret_cast<CBarItem*> (bytes.data());
    expression->Init (37, 84);
    expression->clock = 960;
    score.lists[0].InsertItemSorted (*expression);
    // AddMark takes tempo marks only, so this item's list is linked to its measure by hand.
    score.measures[0].items = &score.lists[0];

    int calls = 0;
    TTempoMap map;
    BuildTempoMap (map, score.measures,
                   [&calls] (const CBarItem& e, TTempoMap& m, const TTempoMeasure& measure, const TTempoState& running)
                   {
                       ++calls;
                       EXPECT_EQ (running.tempo, 10000);
                       // The item's clock is relative to its measure while the map runs over the
                       // whole score, so the measure's start clock has to be added.
                       return m.SetPoint (measure.index, measure.startClock + e.clock, 5000, 5000);
                   });
    EXPECT_EQ (calls, 1);
    // The point added by the callback already counts for the time of its own measure: 1200 ms
    // before it and 960 * 12500 / 5000 = 2400 after it.
    EXPECT_EQ (score.measures[1].startTime, 1200 + 960 * 12500 / 5000);
}

TEST (TempoMap, EmptyScoreAndZeroRatesGiveNoDivisionByZero)
{
    std::vector<TTempoMeasure> none;
    TTempoMap map;
    EXPECT_EQ (BuildTempoMap (map, none), 0.0);
    EXPECT_EQ (map.Count(), 0);

    Score score (2, 0); // a tempo of 0 is clamped where it becomes a rate
    BuildTempoMap (map, score.measures);
    // A rate of 0 would be a divisor of 0 in the time formula. It is raised to 1000, which makes
    // the measure 24000 ms long.
    EXPECT_EQ (+map[0].rate, 1000);
    EXPECT_EQ (score.measures[1].startTime, 1920 * 12500 / 1000);
}
