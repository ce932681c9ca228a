/*
 * Checks the time signature record: the clocks, pulses, beam groups and width it derives, and its
 * XML form. The two numbers are the source; SetPreset and ReadXml derive the clocks from them, and
 * GetWidth stores the width and fills in pulses or a secondary pattern left at zero. WriteXml adds
 * a Meter child to a measure element and ReadXml looks for that child, so both are handed the
 * measure. Many tests compare whole records byte by byte, so derived fields must be up to date
 * before the comparison.
 */
#include "support/CheckedXmlOut.h"
#include "items/Meter.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using kantorel::TMeter;
using kantorel::XmlTree;
using kantorel::XmlTreePtr;

namespace
{
// Wraps the attributes in a measure, because ReadXml searches for the Meter child itself. An empty
// string gives a Meter without attributes.
XmlTreePtr measureWith (const juce::String& meterAttributes)
{
    return XmlTree::FromText ("<Measure><Meter " + meterAttributes + "/></Measure>");
}

std::vector<int> beams (const TMeter& m)
{
    return {m.beamPat[0], m.beamPat[1], m.beamPat[2], m.beamPat[3]};
}

// Stricter than IsSameMeter: it covers each byte of the record, including beam groups, colour and
// derived fields.
bool sameBytes (const TMeter& a, const TMeter& b)
{
    return std::memcmp (&a, &b, sizeof (TMeter)) == 0;
}
} // namespace

TEST (Meter, PresetsDeriveTheirClocks)
{
    struct Row
    {
        int top, bot;
        bool common, cut;
        std::vector<int> beamPat;
        int secondaryPat, pulses, beatClocks, barClocks, unitSpace;
    };
    // The row's index is the preset's number. A beat is 1920 clocks divided by the lower number
    // and a bar is the upper number times that: 6/8 gives 240 and 1440. The last column is the
    // width in eighths, rounded down: the wider number of 12/8 is 275, and 275 / 8 is 34.
    const Row rows[TMeter::kNumPresets] = {
        {4, 4, true, false, {4, 0, 0, 0}, 4, 4, 480, 1920, 18},
        {2, 2, false, true, {4, 0, 0, 0}, 2, 2, 960, 1920, 18},
        {2, 4, false, false, {4, 0, 0, 0}, 4, 2, 480, 960, 21},
        {3, 4, false, false, {4, 0, 0, 0}, 4, 3, 480, 1440, 21},
        {4, 4, false, false, {4, 0, 0, 0}, 4, 4, 480, 1920, 21},
        {5, 4, false, false, {4, 4, 2, 0}, 4, 5, 480, 2400, 21},
        {6, 4, false, false, {6, 6, 0, 0}, 4, 6, 480, 2880, 21},
        {3, 8, false, false, {3, 0, 0, 0}, 6, 1, 240, 720, 21},
        {6, 8, false, false, {3, 3, 0, 0}, 6, 2, 240, 1440, 21},
        {9, 8, false, false, {3, 3, 3, 0}, 6, 3, 240, 2160, 21},
        {12, 8, false, false, {3, 3, 3, 3}, 6, 4, 240, 2880, 34},
    };
    for (int preset = 0; preset < TMeter::kNumPresets; ++preset)
    {
        const Row& r = rows[preset];
        TMeter m;
        m.SetPreset (preset, false);
        EXPECT_EQ (m.topNum, r.top) << preset;
        EXPECT_EQ (m.botNum, r.bot) << preset;
        EXPECT_EQ (m.isCommonTime(), r.common) << preset;
        EXPECT_EQ (m.isCutTime(), r.cut) << preset;
        EXPECT_TRUE (m.showMain()) << preset;
        EXPECT_EQ (beams (m), r.beamPat) << preset;
        EXPECT_EQ (m.secondaryPat, r.secondaryPat) << preset;
        EXPECT_EQ (m.numPulses, r.pulses) << preset;
        EXPECT_EQ (m.beatClocks, r.beatClocks) << preset;
        EXPECT_EQ (m.barClocks, r.barClocks) << preset;
        EXPECT_EQ (m.accentedClocks, r.barClocks) << preset;
        // The pulse, not the written beat, sets the unaccented click: 3/4 gives 1440 / 3 = 480.
        EXPECT_EQ (m.unAccentedClocks, r.barClocks / r.pulses) << preset;
        EXPECT_EQ (m.unitSpace, r.unitSpace) << preset;
    }

    // 6/8 clicks every dotted quarter.
    TMeter m;
    m.SetPreset (8, false);
    EXPECT_EQ (m.unAccentedClocks, 720);

    // A preset clears symbols and composites but keeps breaks, colour and the font choice.
    TMeter keep;
    // Starts from 9/8 with extra fields set, so that what the next preset clears can be told from
    // what it keeps.
    keep.SetPreset (9, false);
    keep.setFlag (TMeter::kAlternateFont, true);
    keep.setShowFlag (TMeter::kShowComp | TMeter::kCompParen | TMeter::kShowAtBreaks | TMeter::kBreakSecondary32, true);
    keep.compTop[0] = 3;
    keep.compBot[0] = 8;
    keep.secondaryPat32 = 12;
    keep.color = 5;
    // The second argument turns on the Hollywood form, which the other presets in this test leave
    // off.
    keep.SetPreset (0, true);
    EXPECT_TRUE (keep.isHollywood());
    EXPECT_TRUE (keep.alternateFont());
    EXPECT_TRUE (keep.showAtBreaks());
    EXPECT_TRUE (keep.breakSecondary32());
    EXPECT_FALSE (keep.showComp());
    EXPECT_FALSE (keep.compParen());
    EXPECT_EQ (keep.compTop[0], 0);
    EXPECT_EQ (keep.compBot[0], 0);
    EXPECT_EQ (keep.secondaryPat32, 12);
    EXPECT_EQ (keep.color, 5);

    // The default record is the plain 4/4 preset.
    TMeter plain;
    // Refused XML falls back to this default record, so later tests compare against a plain
    // TMeter.
    TMeter preset4;
    preset4.SetPreset (4, false);
    EXPECT_TRUE (sameBytes (plain, preset4));
}

TEST (Meter, PulsesOfOtherMeters)
{
    struct Row
    {
        int top, bot, byPreset, byWidth;
    };
    // Pulses come out differently by the two routes. A multiple of three over 8 or 16 gives a
    // third of the upper number in both: 15/16 has 5. For the other rows over 8, SetPreset gives 2
    // for an even number and 1 for an odd one, while GetWidth takes the number itself: 10/8 has 2
    // or 10.
    const Row rows[] = {
        {11, 8, 1, 11}, {5, 8, 1, 5},  {7, 8, 1, 7},  {10, 8, 2, 10}, {4, 8, 2, 4},
        {1, 8, 1, 1},   {6, 16, 2, 2}, {15, 8, 5, 5}, {7, 4, 7, 7},   {26, 8, 2, 26},
    };
    for (const Row& r : rows)
    {
        TMeter m;
        m.topNum = (uint8_t) r.top;
        m.botNum = (uint8_t) r.bot;
        // A preset of -1 keeps the numbers set above and derives the remaining fields from them.
        m.SetPreset (-1, false);
        EXPECT_EQ (m.numPulses, r.byPreset) << r.top << "/" << r.bot;
        EXPECT_EQ (m.beatClocks, 1920 / r.bot);
        EXPECT_EQ (m.unAccentedClocks, m.barClocks / r.byPreset);

        // Zero asks GetWidth to fill the pulses in; otherwise the value from SetPreset would hide
        // the second rule.
        m.numPulses = 0;
        m.GetWidth();
        EXPECT_EQ (m.numPulses, r.byWidth) << r.top << "/" << r.bot;
    }
}

TEST (Meter, WidthsOfNumbersAndComposites)
{
    // A single digit takes 175, but 1 takes 100. Two digits take 275, except 11, whose two narrow
    // digits take 200.
    const std::pair<int, int> widths[] = {{1, 100},  {2, 175},  {9, 175},  {10, 275},
                                          {11, 200}, {12, 275}, {21, 275}, {99, 275}};
    for (auto [n, w] : widths)
        EXPECT_EQ (TMeter::NumberWidth (n), w) << n;

    // 3+2+3 over 8 in parentheses, main fraction hidden: 925 over 375.
    TMeter m;
    m.SetPreset (4, false);
    m.setShowFlag (TMeter::kShowMain, false);
    m.setShowFlag (TMeter::kShowComp | TMeter::kCompParen, true);
    m.compTop[0] = 3;
    m.compTop[1] = 2;
    m.compTop[2] = 3;
    m.compBot[0] = 8;
    m.GetWidth();
    // The wider of the two rows counts, and it is stored in eighths, rounded down: 925 / 8 = 115.
    EXPECT_EQ (m.unitSpace, 115);

    // Main fraction in parentheses: 12/8 gives 375.
    TMeter paren;
    paren.SetPreset (10, false);
    paren.setShowFlag (TMeter::kMainParen, true);
    paren.GetWidth();
    // The number 12 takes 275 by itself, so the parentheses add 100 to the main fraction. The
    // stored value is 46.
    EXPECT_EQ (paren.unitSpace, 375 / 8);

    // Nothing shown: no width.
    TMeter hidden;
    hidden.setShowFlag (TMeter::kShowMain, false);
    hidden.GetWidth();
    EXPECT_EQ (hidden.unitSpace, 0);

    // A zero secondaryPat takes the first group.
    TMeter zero;
    zero.SetPreset (8, false);
    // The preset had set 6 here, so a result of 3 can only have come from the first beam group.
    zero.secondaryPat = 0;
    zero.GetWidth();
    EXPECT_EQ (zero.secondaryPat, 3);
}

TEST (Meter, DefaultBeaming)
{
    struct Row
    {
        int top, bot, entry, secondaryPat;
    };
    // Lower numbers up to 4 group by 4. Multiples of three over 8 group by 3 with a secondary
    // pattern of 6. The rest group by 2, and 6/16 is among them: the rule of three holds for
    // eighths alone.
    const Row rows[] = {{3, 4, 4, 4}, {2, 2, 4, 4}, {3, 1, 4, 4},  {6, 8, 3, 6},
                        {9, 8, 3, 6}, {5, 8, 2, 4}, {6, 16, 2, 4}, {3, 32, 2, 4}};
    for (const Row& r : rows)
    {
        TMeter m;
        m.topNum = (uint8_t) r.top;
        m.botNum = (uint8_t) r.bot;
        // A value the method would not arrive at for these meters, so that any recomputing of the
        // pulses would show.
        m.numPulses = 7;
        m.SetDefaultBeaming();
        EXPECT_EQ (beams (m), std::vector<int> (4, r.entry)) << r.top << "/" << r.bot;
        EXPECT_EQ (m.secondaryPat, r.secondaryPat);
        EXPECT_EQ (m.numPulses, 7); // nothing else changes
    }
    TMeter m;
    m.botNum = 16;
    EXPECT_EQ (m.BeamUnitClocks(), 120);
    m.botNum = 4;
    // For 4 the unit is 240 clocks, an eighth note, and not the quarter's 480; for 16 it is 1920 /
    // 16 = 120.
    EXPECT_EQ (m.BeamUnitClocks(), 240);
}

TEST (Meter, XmlElementRoundTrip)
{
    TMeter m;
    m.SetPreset (8, false);
    m.setFlag (TMeter::kAlternateFont, true);
    m.setShowFlag (TMeter::kShowAtBreaks | TMeter::kBreakSecondary, true);
    m.color = 3;
    m.secondaryPat32 = 12;

    XmlTree measureTree ("Measure");
    auto& measure = *measureTree.Root();
    kantorel::test::WriteChecked (measure, [&] (kantorel::XmlOut& out) { m.WriteXml (out); });
    const auto* e = measure.getChildByName ("Meter");
    ASSERT_NE (e, nullptr);

    // Both the order and the number of attributes are fixed. Flags that are off leave no
    // attribute, so isCommonTime and showComp do not appear in this list.
    const juce::StringArray order = {
        "topNum",         "botNum",           "unitSpace",      "numPulses", "beatClocks", "barClocks",
        "accentedClocks", "unAccentedClocks", "alternateFont",  "color",     "showMain",   "showAtBreaks",
        "breakSecondary", "secondaryPat",     "secondaryPat32", "compTop",   "compBot",    "beamPat"};
    ASSERT_EQ (e->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ (e->getAttributeName (i), order[i]);
    // The file holds the width multiplied back by eight: 21 × 8 = 168. The remainder lost in
    // rounding down from 175 does not return.
    EXPECT_EQ (e->getStringAttribute ("unitSpace"), "168");
    EXPECT_EQ (e->getStringAttribute ("beamPat"), "3,3,0,0");
    EXPECT_EQ (e->getStringAttribute ("compTop"), "0,0,0");
    EXPECT_EQ (e->getStringAttribute ("compBot"), "0,0,0");
    EXPECT_EQ (e->getStringAttribute ("alternateFont"), "1");

    TMeter back;
    EXPECT_TRUE (back.ReadXml (measure));
    EXPECT_TRUE (sameBytes (m, back));

    // A composite writes its zeros too.
    TMeter comp;
    comp.setShowFlag (TMeter::kShowComp, true);
    comp.compTop[0] = 3;
    comp.compTop[1] = 2;
    comp.compTop[2] = 3;
    comp.compBot[0] = 8;
    comp.setFlag (TMeter::kCommonTime, true);
    // Brings the stored width up to date after the composite was set. ReadXml computes the width
    // afresh, so without this call the byte comparison at the end would meet an old value.
    comp.GetWidth();
    XmlTree m2Tree ("Measure");
    auto& m2 = *m2Tree.Root();
    kantorel::test::WriteChecked (m2, [&] (kantorel::XmlOut& out) { comp.WriteXml (out); });
    EXPECT_EQ (m2.getChildByName ("Meter")->getStringAttribute ("compTop"), "3,2,3");
    EXPECT_EQ (m2.getChildByName ("Meter")->getStringAttribute ("compBot"), "8,0,0");
    EXPECT_EQ (m2.getChildByName ("Meter")->getStringAttribute ("isCommonTime"), "1");
    TMeter compBack;
    ASSERT_TRUE (compBack.ReadXml (m2));
    EXPECT_TRUE (compBack.IsSameMeter (comp));
    EXPECT_TRUE (sameBytes (comp, compBack));
}

TEST (Meter, TheOpaqueFlagRoundTripsAndOlderFilesReadWithoutIt)
{
    TMeter m;
    m.SetPreset (3, false);
    m.setFlag (TMeter::kOpaque, true);
    m.setFlag (TMeter::kAlternateFont, true);
    XmlTree tree ("Measure");
    auto& measure = *tree.Root();
    kantorel::test::WriteChecked (measure, [&] (kantorel::XmlOut& out) { m.WriteXml (out); });
    EXPECT_EQ (measure.getChildByName ("Meter")->getStringAttribute ("opaque"), "1");
    TMeter back;
    ASSERT_TRUE (back.ReadXml (measure));
    EXPECT_TRUE (back.isOpaque());
    EXPECT_TRUE (back.alternateFont());
    EXPECT_TRUE (sameBytes (m, back));
    // A preset keeps it; a meter without the attribute is not opaque.
    m.SetPreset (0, false);
    EXPECT_TRUE (m.isOpaque());
    TMeter older;
    // Set beforehand, so that the read has to clear it: a flag missing from the XML is turned off
    // and does not keep its earlier state.
    older.setFlag (TMeter::kOpaque, true);
    ASSERT_TRUE (older.ReadXml (*measureWith ("topNum=\"3\" botNum=\"4\" alternateFont=\"1\"")));
    EXPECT_FALSE (older.isOpaque());
    EXPECT_TRUE (older.alternateFont());
}

TEST (Meter, ReadingRecomputesAndDefaults)
{
    // Width and clocks from the file are replaced by computed ones; zero pulses are filled.
    auto measure = measureWith ("topNum=\"6\" botNum=\"8\" unitSpace=\"400\" numPulses=\"0\" "
                                "beatClocks=\"7\" barClocks=\"9\" showMain=\"true\" beamPat=\"4\"");
    TMeter m;
    // Values other than the defaults, to tell a field that is kept from one that is reset.
    m.color = 9;
    m.secondaryPat32 = 20;
    ASSERT_TRUE (m.ReadXml (*measure));
    // The 400 in the file is ignored: the wider number takes 175, and 175 / 8 is 21.
    EXPECT_EQ (m.unitSpace, 21);
    EXPECT_EQ (m.numPulses, 2);
    EXPECT_EQ (m.beatClocks, 240);
    EXPECT_EQ (m.barClocks, 1440);
    // A list shorter than the field is filled up with zeros.
    EXPECT_EQ (beams (m), (std::vector<int>{4, 0, 0, 0}));
    EXPECT_EQ (m.color, 9);           // absent: kept
    EXPECT_EQ (m.secondaryPat32, 20); // absent: kept
    EXPECT_TRUE (m.showMain());

    // No lists: all eleven entries read 0. Absent numbers: 4/4.
    auto bare = measureWith ("");
    TMeter b;
    ASSERT_TRUE (b.ReadXml (*bare));
    EXPECT_EQ (b.topNum, 4);
    EXPECT_EQ (b.botNum, 4);
    EXPECT_EQ (beams (b), (std::vector<int>{0, 0, 0, 0}));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (b.compTop[i], 0);
        EXPECT_EQ (b.compBot[i], 0);
    }
    // Without the attribute the main fraction is hidden, unlike in a default record, and with
    // nothing to show the width is 0.
    EXPECT_FALSE (b.showMain());
    EXPECT_EQ (b.unitSpace, 0);

    // Flags: isCommonTime by its lowest bit, others as booleans of the framework.
    auto flags = measureWith ("isCommonTime=\"3\" isCutTime=\"2\" showComp=\"yes\" mainParen=\"0\" isHollywood=\"T\"");
    // The 3 has its lowest bit set and counts as true. For the others "yes" and "T" are true,
    // while "2" is false although it is not zero.
    TMeter f;
    ASSERT_TRUE (f.ReadXml (*flags));
    EXPECT_TRUE (f.isCommonTime());
    EXPECT_FALSE (f.isCutTime());
    EXPECT_TRUE (f.showComp());
    EXPECT_FALSE (f.mainParen());
    EXPECT_TRUE (f.isHollywood());

    // The tag is found without regard to case; no Meter child keeps the meter.
    auto lower = XmlTree::FromText ("<Measure><meter topNum=\"3\"/></Measure>");
    TMeter l;
    ASSERT_TRUE (l.ReadXml (*lower));
    EXPECT_EQ (l.topNum, 3);
    XmlTree emptyTree ("Measure");
    auto& empty = *emptyTree.Root();
    TMeter kept;
    // Not the default meter, so a reset would be noticed. A measure without a Meter child returns
    // false and leaves the record as it was; refused numbers also return false but reset it.
    kept.SetPreset (9, false);
    const TMeter before = kept;
    EXPECT_FALSE (kept.ReadXml (empty));
    EXPECT_TRUE (sameBytes (kept, before));
}

TEST (Meter, NumbersTheMeterCannotHoldGiveTheDefaultMeter)
{
    // The upper number must be 1 to 99 and the lower one a power of two up to 128. 260 would pass
    // as 4 if it were cut to a byte before the check. 99/1 and 69/4 are valid numbers, but their
    // bars are too long: 69 × 480 = 33120 clocks is more than a signed 16-bit field holds.
    const char* bad[] = {
        "topNum=\"0\"",
        "botNum=\"0\"",
        "topNum=\"-3\"",
        "botNum=\"3\"",
        "botNum=\"256\"",
        "topNum=\"100\"",
        "topNum=\"260\" botNum=\"4\"",
        "botNum=\"x\"",
        "topNum=\"99\" botNum=\"1\"",
        "topNum=\"69\" botNum=\"4\"",
        "topNum=\"99999999999999999999\"",
        "botNum=\"-2147483648\"",
    };
    for (const char* attributes : bad)
    {
        // Pulses and beam groups are added to show that nothing from a refused element reaches the
        // record.
        auto measure = measureWith (juce::String (attributes) + " numPulses=\"5\" beamPat=\"9,9,9,9\"");
        TMeter m;
        m.SetPreset (9, false);
        EXPECT_FALSE (m.ReadXml (*measure)) << attributes;
        EXPECT_TRUE (sameBytes (m, TMeter{})) << attributes;
        EXPECT_GT (m.unAccentedClocks, 0);
    }
    // The largest bars that fit the clock field are accepted.
    for (const char* good :
         {"topNum=\"68\" botNum=\"4\"", "topNum=\"17\" botNum=\"1\"", "topNum=\"99\" botNum=\"128\""})
    {
        // 68/4 and 17/1 both come to 32640 clocks, just under 32767. 99/128 has the highest number
        // allowed on both sides but only 99 × 15 = 1485 clocks.
        auto measure = measureWith (good);
        TMeter m;
        EXPECT_TRUE (m.ReadXml (*measure)) << good;
        EXPECT_GT (m.barClocks, 0) << good;
        // A bar length that had wrapped round would not equal this product.
        EXPECT_EQ (m.barClocks, m.beatClocks * m.topNum) << good;
    }
}

TEST (Meter, CountsFromTheFileAreHeldToTheirFields)
{
    auto measure = measureWith ("topNum=\"6\" botNum=\"8\" numPulses=\"300\" color=\"999\" "
                                "secondaryPat=\"500\" secondaryPat32=\"0\" "
                                "compTop=\"3,200,-1,7,7\" compBot=\"8,3,1024\" "
                                "beamPat=\"3,40,-5,2,9,9,9\" unitSpace=\"-80\"");
    TMeter m;
    ASSERT_TRUE (m.ReadXml (*measure));
    EXPECT_EQ (m.numPulses, 2); // more pulses than beats: recomputed
    EXPECT_EQ (m.color, 0);
    // Patterns are held to 1 to 64: 500 becomes 64, and the zero given for secondaryPat32 becomes
    // 1.
    EXPECT_EQ (m.secondaryPat, 64);
    EXPECT_EQ (m.secondaryPat32, 1);
    EXPECT_EQ (m.compTop[0], 3);
    // Upper numbers are clamped to 0 to 99, and entries after the third are dropped.
    EXPECT_EQ (m.compTop[1], 99);
    EXPECT_EQ (m.compTop[2], 0);
    EXPECT_EQ (m.compBot[0], 8);
    // A lower number that is no power of two, or is too large like 1024, becomes 0 and is not
    // moved to a near value.
    EXPECT_EQ (m.compBot[1], 0);
    EXPECT_EQ (m.compBot[2], 0);
    // Beam groups are clamped to 0 to 32: 40 becomes 32 and -5 becomes 0. Entries after the fourth
    // are dropped.
    EXPECT_EQ (beams (m), (std::vector<int>{3, 32, 0, 2}));

    // Pulses within the beats are taken as given.
    auto given = measureWith ("topNum=\"7\" botNum=\"8\" numPulses=\"3\"");
    TMeter g;
    ASSERT_TRUE (g.ReadXml (*given));
    EXPECT_EQ (g.numPulses, 3);
    // The bar is 7 × 240 = 1680 clocks, so three pulses of 560 each.
    EXPECT_EQ (g.unAccentedClocks, 1680 / 3);
}

TEST (Meter, SameMeter)
{
    TMeter a, b;
    a.SetPreset (4, false);
    // The Hollywood form, the beam groups and the colour all differ from a, yet the two still
    // count as the same meter.
    b.SetPreset (4, true);
    b.beamPat[0] = 2;
    b.color = 4;
    EXPECT_TRUE (a.IsSameMeter (b));
    b.SetPreset (0, false);
    EXPECT_FALSE (a.IsSameMeter (b)); // common time differs
    b.SetPreset (4, false);
    // A composite number counts as a difference even though the composite is not shown.
    b.compTop[2] = 1;
    EXPECT_FALSE (a.IsSameMeter (b));
}
