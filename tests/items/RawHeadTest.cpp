/*
 * Checks the rhythm part that a rest shares with other heads: its length in clocks, its beam
 * count, the cycling of its dots, and the reading and writing of its XML attributes. Each test
 * places a CRest in a scratch record, sets it through setters or from an XML element, then reads
 * the derived values back. Malformed duration indexes are covered both on the way in from XML and
 * when already stored in memory.
 */
#include "NoteTestSupport.h"
#include "items/Rest.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

TEST (RawHead, DurationTableDotsTupletsAndTremolo)
{
    struct Case
    {
        int index, dots, top, bot;
        bool tremolo;
        double clocks;
    };
    // Each dot adds half of the previous part: 480 + 240 + 120 = 840. A ratio scales by bottom
    // over top, so 3:2 makes 480 into 320, and a tremolo beam halves the length. Fractions are
    // dropped: index 8 with one dot is 22.5, read as 22. Index 0 stays at 3840 despite two dots
    // and a 3:2 ratio.
    const Case cases[] = {
        {3, 0, 0, 0, false, 480},  {3, 1, 0, 0, false, 720}, {3, 2, 0, 0, false, 840}, {4, 3, 0, 0, false, 450},
        {3, 0, 3, 2, false, 320},  {5, 0, 5, 4, false, 96},  {4, 0, 3, 2, false, 160}, {8, 1, 0, 0, false, 22},
        {0, 2, 3, 2, false, 3840}, {0, 2, 3, 2, true, 1920}, {3, 0, 0, 0, true, 240},  {1, 0, 0, 0, false, 1920},
        {2, 0, 0, 0, false, 960},  {6, 0, 0, 0, false, 60},  {7, 0, 0, 0, false, 30},
    };
    TItemScratch s;
    for (const auto& c : cases)
    {
        auto& r = Fresh<CRest> (s, 128);
        r.SetIndex (c.index);
        r.SetNumDots (c.dots);
        r.tupletTop = (uint8_t) c.top;
        r.tupletBot = (uint8_t) c.bot;
        r.SetTremoloBeam (c.tremolo);
        r.clock = 100;
        EXPECT_DOUBLE_EQ (r.GetDuration(), c.clocks) << "index " << c.index << " dots " << c.dots;
        EXPECT_EQ (r.GetEndClock(), 100 + (int) c.clocks);
    }
}

TEST (RawHead, BeamCountsAndDotCyclingForEveryIndex)
{
    TItemScratch s;
    auto& r = Fresh<CRest> (s, 128);
    // Beams begin at index 4, the eighth, and each shorter value adds one.
    const int beams[9] = {0, 0, 0, 0, 1, 2, 3, 4, 5};
    for (int i = 0; i <= 8; ++i)
    {
        r.SetIndex (i);
        EXPECT_EQ (r.GetBeamCount(), beams[i]);
        r.SetNumDots (0);
        for (int step = 1; step <= 4; ++step)
        {
            r.CycleDots();
            // Three dots are the maximum, and the fourth step returns to none.
            EXPECT_EQ (r.GetNumDots(), step % 4);
        }
        EXPECT_EQ (r.GetIndex(), i) << "dots must not touch the value";
    }
}

TEST (RawHead, RhythmAttributesRoundTripAndOmitWhatIsUnset)
{
    auto e = ParseXml ("<Rest clock=\"240\" slot=\"100\" index=\"4\" tupletTop=\"3\" tupletBot=\"2\" numDots=\"1\""
                       " shiftDotsRight=\"1\" isRhythmic=\"1\" isGrace=\"1\" hasBeam=\"1\" hasCrossBeam=\"1\""
                       " hasTuplet=\"1\" hasTremoloBeam=\"1\" sPos=\"0\"/>");
    TItemScratch s;
    auto& r = static_cast<CRest&> (ReadInto (s, 128, *e));
    EXPECT_EQ (r.GetIndex(), 4);
    EXPECT_EQ (r.tupletTop, 3);
    EXPECT_EQ (r.tupletBot, 2);
    EXPECT_EQ (r.GetNumDots(), 1);
    EXPECT_TRUE (r.IsRhythmic() && r.IsGrace() && r.HasBeam() && r.HasTremoloBeam());
    auto out = WriteOut (r);
    for (auto* name : {"index", "tupletTop", "tupletBot", "numDots", "shiftDotsRight", "isRhythmic", "isGrace",
                       "hasBeam", "hasCrossBeam", "hasTuplet", "hasTremoloBeam"})
        EXPECT_EQ (out->getStringAttribute (name), e->getStringAttribute (name)) << name;

    // "tupletBot" without "tupletTop" is no ratio; "shiftDotsRight" without dots is not written.
    auto bare = ParseXml ("<Rest index=\"3\" tupletBot=\"2\" shiftDotsRight=\"1\"/>");
    auto& b = static_cast<CRest&> (ReadInto (s, 128, *bare));
    EXPECT_EQ (b.tupletTop, 0);
    EXPECT_EQ (b.tupletBot, 0);
    auto written = WriteOut (b);
    EXPECT_FALSE (written->hasAttribute ("tupletBot"));
    EXPECT_FALSE (written->hasAttribute ("shiftDotsRight"));
    EXPECT_FALSE (written->hasAttribute ("numDots"));
}

TEST (RawHead, DurationIndexWithoutValueReadsAsQuarter)
{
    TItemScratch s;
    // Reading replaces these with index 3, so a bad file yields a quarter. 9 and 15 lie just past
    // the last valid index, 8, while -1 and 99 are far outside.
    for (const char* index : {"9", "15", "-1", "99"})
    {
        auto e = ParseXml (juce::String ("<Rest index=\"") + index + "\"/>");
        auto& r = static_cast<CRest&> (ReadInto (s, 128, *e));
        EXPECT_EQ (r.GetIndex(), 3) << index;
        EXPECT_DOUBLE_EQ (r.GetDuration(), 480.0);
    }
    // A value byte holding such an index in memory never reads past the table.
    auto& r = Fresh<CRest> (s, 128);
    // Writing the byte directly bypasses the replacement done on reading. The length is then 15,
    // that of index 8, the shortest value.
    r.valueByte = 0xf0;
    EXPECT_DOUBLE_EQ (r.GetDuration(), 15.0);
}
