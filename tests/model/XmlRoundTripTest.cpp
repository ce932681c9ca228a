// Every model record's XML element: written, read into a fresh object, and each value
// the element stores comes back as it was in the original; defaults that are left out
// stay out.

#include "support/CheckedXmlOut.h"
#include "ModelTestSupport.h"
#include "util/Xml.h"

#include <array>
#include <cstring>
#include <functional>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A stored value of a record, by its name in the element; arrays as one list.
template <class T> struct TField
{
    const char* name;
    // Each getter returns a list, so one table can hold numbers, single flag bits and whole byte
    // runs. Comparing two lists compares their lengths too, so an array or buffer that comes back
    // shorter fails.
    std::function<std::vector<int64_t> (const T&)> get;
};
template <class T> using TFields = std::vector<TField<T>>;

// The cast drops fractions. A time of 98765.75 therefore compares equal to the 98765 that is read
// back, and a value whose fraction matters has to be scaled before it gets here.
template <class... V> std::vector<int64_t> Values (V... v)
{
    return {static_cast<int64_t> (v)...};
}
// Taking the array by reference lets N be deduced, so every entry is compared whatever the array's
// length; a plain pointer would not compile.
template <class E, size_t N> std::vector<int64_t> List (const E (&a)[N])
{
    return std::vector<int64_t> (std::begin (a), std::end (a));
}

// The bytes of every live record of a buffer, in buffer order.
std::vector<int64_t> LiveBytes (const CItemBuffer& items)
{
    // The records are joined without separators, headers included, so their order, sizes and
    // contents all have to match. A deleted record adds nothing, whether or not its bytes are
    // still in the buffer.
    std::vector<int64_t> out;
    for (const auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        out.insert (out.end(), i->Bytes(), i->Bytes() + i->GetSize());
    return out;
}

// Uses EXPECT rather than ASSERT so that one run names every value that differs. The `where` text
// goes before the field name, for callers that compare several records in a row.
template <class T> void ExpectSameFields (const T& original, const T& back, const TFields<T>& fields,
                                          const juce::String& where = {})
{
    for (const auto& f : fields)
        EXPECT_EQ (f.get (back), f.get (original)) << where << f.name;
}

// Writes the original, reads the single child into a fresh object and compares every
// stored value with the original's. The fixture must give each value other than the fresh
// object's, or a value that the reader leaves alone would pass.
template <class T, class Fresh>
void ExpectRoundTrip (const T& original, Fresh makeFresh, const TFields<T>& fields)
{
    // This copy is never read into; it only shows what the defaults are. For a list field the
    // check passes as soon as one entry differs, so a fixture should vary the entries itself and
    // not count on being told about one it missed.
    const T fresh = makeFresh();
    for (const auto& f : fields)
        EXPECT_NE (f.get (fresh), f.get (original)) << "the fixture leaves " << f.name << " at its default";
    XmlTree parentTree ("Parent");
    auto& parent = *parentTree.Root();
    test::WriteChecked (parent, [&] (XmlOut& out) { original.WriteXml (out); });
    // The child is fetched by index below, so a missing one has to stop here. ASSERT returns from
    // this helper only: the test that called it carries on with its next statement.
    ASSERT_EQ (parent.getNumChildElements(), 1);
    // Made by the same function as `fresh`, so the defaults checked above are the ones this object
    // has before the read.
    T back = makeFresh();
    back.ReadXml (*parent.getChildElement (0));
    ExpectSameFields (original, back, fields);
}

// The name picks the getter: "number" gives the index and any other name gives the scale. A third
// header value would need its own branch, or it would silently compare the scale.
template <class T> TField<T> Header (const char* name)
{
    if (juce::String (name) == "number")
        return {name, [] (const T& r) { return Values (r.GetIndex()); }};
    return {name, [] (const T& r) { return Values (r.GetScale()); }};
}

// A value newly stored in the measure element needs a row here and a setting other than its
// default in MeasureKeepsEveryStoredValue; without the row it is not compared at all.
TFields<CBar> MeasureFields()
{
    // The bit is captured by value because the getter is called long after this function has
    // returned.
    auto flag = [] (const char* name, uint16_t bit) -> TField<CBar> {
        return {name, [bit] (const CBar& b) { return Values (b.GetFlag (bit)); }};
    };
    return {
        Header<CBar> ("number"),
        Header<CBar> ("scalePct"),
        {"xPos", [] (const CBar& b) { return Values (b.xPos); }},
        {"width", [] (const CBar& b) { return Values (b.width); }},
        {"bcWidth", [] (const CBar& b) { return Values (b.bcWidth); }},
        {"userWidth", [] (const CBar& b) { return Values (b.userWidth); }},
        {"firstSlotSpace", [] (const CBar& b) { return Values (b.firstSlotSpace); }},
        flag ("alwaysShowMeter", CBar::kAlwaysShowMeter),
        flag ("showMeter", CBar::kShowMeter),
        flag ("hidden", CBar::kHidden),
        flag ("pickup", CBar::kPickup),
        flag ("hasWarning", CBar::kHasWarning),
        flag ("splitSystem", CBar::kSplitSystem),
        flag ("locked", CBar::kLocked),
        {"leftType", [] (const CBar& b) { return Values (b.leftType); }},
        {"rightType", [] (const CBar& b) { return Values (b.rightType); }},
        {"multiBarAmount", [] (const CBar& b) { return Values (b.multiBarAmount); }},
        {"numMBLineBars", [] (const CBar& b) { return Values (b.numMBLineBars); }},
        {"maxCrossBar", [] (const CBar& b) { return Values (b.maxCrossBar); }},
        {"underEndingBar", [] (const CBar& b) { return Values (b.underEndingBar); }},
        {"bcStaff", [] (const CBar& b) { return Values (b.bcStaff); }},
        {"lineBreak", [] (const CBar& b) { return Values (b.lineBreak); }},
        {"makeSystem", [] (const CBar& b) { return Values (b.makeSystem); }},
        {"scoreTime", [] (const CBar& b) { return Values (b.scoreTime); }},
        {"smpteTime", [] (const CBar& b) { return Values ((int64_t) b.smpteTime); }},
        {"tempo", [] (const CBar& b) { return Values (b.tempo); }},
        {"tempoNoteHead", [] (const CBar& b) { return Values (b.tempoNoteHead); }},
        {"tempoNoteDot", [] (const CBar& b) { return Values (b.tempoNoteDot); }},
        {"Meter",
         [] (const CBar& b) {
             // The meter is compared as raw memory, so a member added to it is covered without a
             // change here. Any padding bytes count as well and must come back equal.
             const auto* p = reinterpret_cast<const uint8_t*> (&b.meter);
             return std::vector<int64_t> (p, p + sizeof b.meter);
         }},
        {"MeasureNumber bar", [] (const CBar& b) { return Values (b.bar); }},
        {"MeasureNumber hOffset", [] (const CBar& b) { return Values (b.hOffset); }},
        {"MeasureNumber vOffset", [] (const CBar& b) { return Values (b.vOffset); }},
        {"MeasureNumber actualNumber", [] (const CBar& b) { return Values (b.actualNumber); }},
        {"Hollywood",
         [] (const CBar& b) {
             const auto& h = b.hollywood;
             return Values (h.width, h.xOffset, h.yOffset, h.topGapOffset, h.bottomGapOffset, h.centerHPos);
         }},
        {"Items", [] (const CBar& b) { return LiveBytes (b.Items()); }},
    };
}

TFields<CStaff> StaffFields()
{
    // The staff keeps its flags in two groups with separate getters. A constant has to go with the
    // helper of its own group, because the same bit passed to the other one would test a different
    // flag.
    auto flagA = [] (const char* name, uint8_t bit) -> TField<CStaff> {
        return {name, [bit] (const CStaff& s) { return Values (s.GetFlagA (bit)); }};
    };
    auto flagB = [] (const char* name, uint8_t bit) -> TField<CStaff> {
        return {name, [bit] (const CStaff& s) { return Values (s.GetFlagB (bit)); }};
    };
    return {
        Header<CStaff> ("number"),
        Header<CStaff> ("scalePct"),
        {"fontSize", [] (const CStaff& s) { return Values (s.fontSize); }},
        {"pointSize", [] (const CStaff& s) { return Values (s.pointSize); }},
        {"spaceSize", [] (const CStaff& s) { return Values (s.spaceSize); }},
        {"key", [] (const CStaff& s) { return Values (s.key); }},
        {"clefs", [] (const CStaff& s) { return List (s.clefs); }},
        flagA ("bVisible", CStaff::kVisibleBit),
        flagA ("connected", CStaff::kConnectedBit),
        flagA ("drawBarline", CStaff::kDrawBarlineBit),
        flagA ("bLocked", CStaff::kLockedBit),
        flagB ("hideClef", CStaff::kHideClefBit),
        flagB ("hideMeter", CStaff::kHideMeterBit),
        flagB ("showLegers", CStaff::kShowLegersBit),
        flagB ("showClef", CStaff::kShowClefBit),
        flagB ("showMeter", CStaff::kShowMeterBit),
        flagB ("showKeySig", CStaff::kShowKeySigBit),
        {"keySigColor", [] (const CStaff& s) { return Values (s.keySigColor); }},
        {"lineMap", [] (const CStaff& s) { return Values (s.lineMap); }},
        {"vOffset", [] (const CStaff& s) { return Values (s.vOffset); }},
        {"distance", [] (const CStaff& s) { return List (s.distance); }},
        {"repel", [] (const CStaff& s) { return List (s.repel); }},
        {"slashSPos", [] (const CStaff& s) { return Values (s.slashSPos); }},
        {"timeCodeVOffset", [] (const CStaff& s) { return Values (s.timeCodeVOffset); }},
        {"numChordRows", [] (const CStaff& s) { return Values (s.numChordRows); }},
        {"chordVOffsets", [] (const CStaff& s) { return List (s.chordVOffsets); }},
        {"dynamicOffsets", [] (const CStaff& s) { return List (s.dynamicOffsets); }},
        {"lyricOffsets", [] (const CStaff& s) { return List (s.lyricOffsets); }},
        {"Brackets",
         [] (const CStaff& s) {
             // Every slot gives six numbers, unused slots included, so position matters: the
             // values of slot 2 start at entry 12, and a bracket that came back in slot 1 would
             // fail.
             std::vector<int64_t> out;
             for (const auto& b : s.brackets)
                 for (int64_t v : Values (b.type, b.staffSpan, b.topVOffset, b.botVOffset, b.width, b.hOffset))
                     out.push_back (v);
             return out;
         }},
    };
}

TFields<CLine> SystemFields()
{
    // vScale is a fraction that Values would cut down, so it is compared in millionths: 1.25
    // becomes 1250000. The staves are not in this table; the system test compares them one by one
    // with StaffFields.
    return {
        Header<CLine> ("number"),
        Header<CLine> ("scalePct"),
        {"firstBar", [] (const CLine& l) { return Values (l.firstBar); }},
        {"numBars", [] (const CLine& l) { return Values (l.numBars); }},
        {"numPhysicalBars", [] (const CLine& l) { return Values (l.numPhysicalBars); }},
        {"pageNumber", [] (const CLine& l) { return Values (l.pageNumber); }},
        {"numStaves", [] (const CLine& l) { return Values (l.numStaves); }},
        {"maxSpacing", [] (const CLine& l) { return Values (l.maxSpacing); }},
        {"maxFontSize", [] (const CLine& l) { return Values (l.maxFontSize); }},
        {"rightEdgeGap", [] (const CLine& l) { return Values (l.rightEdgeGap); }},
        {"xPos", [] (const CLine& l) { return Values (l.xPos); }},
        {"width", [] (const CLine& l) { return Values (l.width); }},
        {"baseY", [] (const CLine& l) { return Values (l.baseY); }},
        {"vScale", [] (const CLine& l) { return Values (std::lround (l.vScale * 1e6f)); }},
        {"hOffset", [] (const CLine& l) { return Values (l.hOffset); }},
        {"vOffset", [] (const CLine& l) { return Values (l.vOffset); }},
        {"endHOffset", [] (const CLine& l) { return Values (l.endHOffset); }},
        {"nameOffset", [] (const CLine& l) { return Values (l.nameOffset); }},
        {"repel", [] (const CLine& l) { return Values (l.repel); }},
        {"split", [] (const CLine& l) { return Values (l.split); }},
    };
}

// Every stored value of the staff set to something other than a fresh staff's.
void SetEveryStaffValue (CStaff& staff, int seed)
{
    // The seed shifts the numbers it is added to, so a staff made with seed 1 differs from one
    // made with seed 0. The flags, the last three clefs and numChordRows are the same for every
    // seed.
    staff.SetIndex (1 + seed);
    staff.SetScale (80 + seed);
    // This also sets fontSize and spaceSize, which is why neither is assigned here although both
    // are in StaffFields. With seed 0 the size is 30, and the staff test then expects a spaceSize
    // of 120 and a fontSize of 22.
    staff.SetPointSize (30 + seed);
    staff.key = (int16_t) (3 + seed);
    const int32_t clefs[4] = {4 + seed, 2, 3, 5};
    std::copy (clefs, clefs + 4, staff.clefs);
    // Each flag is given the opposite of its value in a fresh staff, as ExpectRoundTrip demands.
    // If a default changes, the matching line here has to be turned round too.
    staff.SetFlagA (CStaff::kVisibleBit, false);
    staff.SetFlagA (CStaff::kConnectedBit, true);
    staff.SetFlagA (CStaff::kDrawBarlineBit, false);
    staff.SetFlagA (CStaff::kLockedBit, true);
    staff.SetFlagB (CStaff::kHideClefBit, true);
    staff.SetFlagB (CStaff::kHideMeterBit, true);
    staff.SetFlagB (CStaff::kShowLegersBit, false);
    staff.SetFlagB (CStaff::kShowClefBit, false);
    staff.SetFlagB (CStaff::kShowMeterBit, false);
    staff.SetFlagB (CStaff::kShowKeySigBit, false);
    staff.keySigColor = (int16_t) (5 + seed);
    staff.lineMap = (uint16_t) (1023 - seed);
    staff.vOffset = 1234 + seed;
    for (int i = 0; i < 8; ++i)
    {
        staff.distance[i] = 300 + i + seed;
        staff.repel[i] = 10 + i + seed;
        staff.lyricOffsets[i] = (int16_t) (-5 - i - seed);
    }
    for (int i = 0; i < 4; ++i)
    {
        staff.chordVOffsets[i] = (int16_t) (-500 - i - seed);
        staff.dynamicOffsets[i] = (int16_t) (450 + i + seed);
    }
    staff.slashSPos = (int16_t) (-7 - seed);
    staff.timeCodeVOffset = (int16_t) (-800 - seed);
    staff.numChordRows = 3;
    // Slots 0 and 2 are filled and slot 1 is left alone. The gap matters: a reader that packed the
    // brackets together would put the second one in slot 1 and fail.
    staff.brackets[0] = {1, 2, (int16_t) (10 + seed), 20, 30, 40};
    staff.brackets[2] = {3, 1, 4, 5, 80, -80};
}

class XmlRoundTrip : public ModelTest
{
protected:
    // Records made in the tests are given a pointer to this score by Init, so it has to outlive
    // them. GoogleTest builds a new fixture for each test, so changes made to the score in one
    // test do not reach the next.
    CScore score;
    void SetUp() override
    {
        ModelTest::SetUp();
        // The tests take GetBars()[2], GetLines()[1], GetPages()[1] and GetTrkBar (1, 2) from this
        // score, and expect three staves in the system they use. Other counts here must keep those
        // indexes valid.
        score.BuildEmpty (3, 6, 3, 1);
    }
};
} // namespace

TEST_F (XmlRoundTrip, MeasureKeepsEveryStoredValue)
{
    // A bar from the score rather than a new one, because its index is not set below and has to
    // differ from a fresh bar's.
    CBar& bar = score.GetBars()[2];
    bar.SetScale (90);
    for (uint16_t bit : {CBar::kAlwaysShowMeter, CBar::kHidden, CBar::kPickup, CBar::kHasWarning,
                         CBar::kSplitSystem, CBar::kLocked})
        bar.SetFlag (bit, true);
    // Kept out of the loop above because a fresh bar has this flag set: here it is clearing it
    // that makes the difference.
    bar.SetFlag (CBar::kShowMeter, false);
    bar.SetLeftType (2);
    bar.SetRightType (10);
    bar.multiBarAmount = 3;
    bar.numMBLineBars = 2;
    bar.maxCrossBar = 1;
    // Neither -1 nor 0 would do: -1 is the fresh value, and 0 is left out of the element and reads
    // back as -1.
    bar.underEndingBar = 1;
    bar.bcStaff = 2;
    bar.lineBreak = 1;
    bar.makeSystem = 4;
    bar.scoreTime = 123456;
    // The fraction is there on purpose: the element keeps whole units only, and the text is
    // checked further down.
    bar.smpteTime = 98765.75;
    bar.tempo = 12000;
    bar.tempoNoteHead = 4;
    bar.tempoNoteDot = 1;
    bar.xPos = 640;
    bar.width = 1500;
    bar.bcWidth = 1300;
    bar.userWidth = 1400;
    bar.firstSlotSpace = 33;
    bar.bar = 5;
    bar.hOffset = -20;
    bar.vOffset = 15;
    bar.actualNumber = 7;
    bar.hollywood = {30, 1, 2, 3, 4, 5};
    bar.meter.SetPreset (8, false);
    TItem text (29, 480);
    bar.AddItem (*text);
    // The item records write their fixed part; a one-pulse beat chart has no more.
    bar.ResetBeatChart (1, true);

    ExpectRoundTrip (bar,
                     [this]
                     {
                         CBar b;
                         b.Init (&score);
                         return b;
                     },
                     MeasureFields());

    // Written a second time to look at the element itself. The round trip only proves that writer
    // and reader agree, not which attributes are present or how they are spelt.
    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    test::WriteChecked (parent, [&] (XmlOut& out) { bar.WriteXml (out); });
    const auto* settings = parent.getChildElement (0)->getChildByName ("Settings");
    EXPECT_EQ (settings->getStringAttribute ("showMeter"), "0"); // cleared is written
    EXPECT_FALSE (settings->hasAttribute ("showBeatChart"));
    // The original is 98765.75, so the fraction is cut off; rounding would have given 98766.
    EXPECT_EQ (settings->getStringAttribute ("smpteTime"), "98765");
    // The two are the beat chart record that a new measure already has and the text added above.
    EXPECT_EQ (parent.getChildElement (0)->getChildByName ("Items")->getIntAttribute ("numItems"), 2);

    // Values at zero are left out, and the flags that are clear.
    CBar plain;
    plain.Init (&score);
    XmlTree plainTree ("P");
    auto& plainParent = *plainTree.Root();
    test::WriteChecked (plainParent, [&] (XmlOut& out) { plain.WriteXml (out); });
    const auto* plainSettings = plainParent.getChildElement (0)->getChildByName ("Settings");
    for (const char* name : {"hidden", "pickup", "locked", "multiBarAmount", "lineBreak", "makeSystem"})
        EXPECT_FALSE (plainSettings->hasAttribute (name)) << name;
    // The MeasureNumber element is there even for a plain measure; only its zero offset is
    // missing.
    EXPECT_FALSE (plainParent.getChildElement (0)->getChildByName ("MeasureNumber")->hasAttribute ("hOffset"));
}
TEST_F (XmlRoundTrip, MeasureValuesThatReadBackChanged)
{
    // One value to set before writing and what must hold after reading. `check` is given the bar
    // that was read, never the one that was written.
    struct Case
    {
        const char* what;
        std::function<void (CBar&)> set;
        std::function<bool (const CBar&)> check;
    };
    // The fourth case is the one that reads back unchanged. Other flags are left out when clear,
    // but the meter flag is on by default, so its cleared state has to be written. In the last
    // case 0 and -1 become the same after a read, since the missing attribute falls back to -1.
    const Case cases[] = {
        {"beat chart row not stored", [] (CBar& b) { b.SetFlag (CBar::kShowBeatChart, true); },
         [] (const CBar& b) { return !b.GetFlag (CBar::kShowBeatChart); }},
        {"time loses its fraction", [] (CBar& b) { b.smpteTime = 10.9; },
         [] (const CBar& b) { return b.smpteTime == 10.0; }},
        {"large meter width 0 reads as 12", [] (CBar& b) { b.hollywood.width = 0; },
         [] (const CBar& b) { return b.hollywood.width == 12; }},
        {"hidden meter stays hidden", [] (CBar& b) { b.SetFlag (CBar::kShowMeter, false); },
         [] (const CBar& b) { return !b.GetFlag (CBar::kShowMeter); }},
        {"ending bar 0 is left out and reads as -1", [] (CBar& b) { b.underEndingBar = 0; },
         [] (const CBar& b) { return b.underEndingBar == -1; }},
    };
    for (const auto& c : cases)
    {
        // A new bar for each case, so that one case's setting cannot affect the next.
        CBar bar;
        bar.Init (&score);
        c.set (bar);
        XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
        test::WriteChecked (parent, [&] (XmlOut& out) { bar.WriteXml (out); });
        CBar back;
        back.Init (&score);
        // A value that comes back different is not an error: the read must still report success.
        EXPECT_TRUE (back.ReadXml (*parent.getChildElement (0)).wasOk()) << c.what;
        EXPECT_TRUE (c.check (back)) << c.what;
    }
}

TEST_F (XmlRoundTrip, NewMeasureDefaults)
{
    // These defaults are what a reader starts from when an attribute is left out. Changing one
    // alters how elements without that attribute read, and may make a fixture value equal to its
    // default.
    CBar bar;
    bar.Init (&score);
    EXPECT_EQ (bar.meter.topNum, 4);
    EXPECT_EQ (bar.meter.botNum, 4);
    EXPECT_TRUE (bar.meter.isCommonTime());
    EXPECT_EQ (bar.meter.numPulses, 4);
    EXPECT_EQ (bar.width, 1200);
    EXPECT_EQ (bar.bcWidth, 1200);
    EXPECT_EQ (bar.userWidth, 1200);
    EXPECT_EQ (bar.tempo, 10000);
    EXPECT_EQ (bar.hollywood.width, 12);
    EXPECT_EQ (bar.underEndingBar, -1);
    EXPECT_EQ (bar.GetSize(), 240);
    // A new measure's item buffer is not empty: it already holds one record, of type 9.
    EXPECT_EQ (Codes (bar.Items()), std::vector<int>{9});
    const auto* chart = bar.GetBeatChart();
    // The lines below read through this pointer, so the test has to stop here if it is null.
    ASSERT_NE (chart, nullptr);
    int16_t pulses = 0;
    // The pulse count is the first two bytes after the item header. Copying them out avoids
    // reading an int16_t through a byte pointer that may not be aligned for it.
    std::memcpy (&pulses, reinterpret_cast<const uint8_t*> (chart) + kBarItemHeaderSize, 2);
    EXPECT_EQ (pulses, 4);
    // A chart of one pulse is the fixed 30 bytes and each further pulse adds 8, so four pulses
    // make 30 + 24 = 54.
    EXPECT_EQ (chart->size, 30 + 3 * 8);
}

TEST_F (XmlRoundTrip, SystemWithStavesAndBrackets)
{
    CLine& line = score.GetLines()[1];
    line.SetScale (75);
    line.firstBar = 3;
    line.numBars = 3;
    line.numPhysicalBars = 4;
    line.pageNumber = 1;
    line.maxSpacing = 900;
    line.maxFontSize = 26;
    line.rightEdgeGap = 12;
    line.xPos = 150;
    line.width = 9000;
    line.baseY = 2000;
    line.vScale = 1.25f;
    line.hOffset = 40;
    line.vOffset = 1700;
    line.endHOffset = -30;
    line.nameOffset = 8;
    line.repel = 6;
    line.split = 1;
    // This puts a bracket of type 1 in slot 0 of staff 0 and a placeholder in slot 0 of staff 1,
    // as checked at the end of the test.
    line.AddBracket (1, 0, 3);
    // Only the middle staff is hidden, so a flag read into the wrong staff shows up.
    line.GetStaff (1)->SetVisible (false);
    // The last staff's bracket slots stay those of the system's brackets.
    auto& last = *line.GetStaff (2);
    // This is a copy, and it has to be taken before SetEveryStaffValue, which overwrites slots 0
    // and 2. The copy is put back straight afterwards.
    const auto slots = std::to_array (last.brackets);
    SetEveryStaffValue (last, 1);
    std::copy (slots.begin(), slots.end(), last.brackets);

    // A fresh system of two staves: the element's count gives the third.
    ExpectRoundTrip (line,
                     [this]
                     {
                         CLine l;
                         // numStaves is not set in the fixture: the 2 here against the 3 of the
                         // original is what makes that field differ from its default.
                         l.Init (&score, 2);
                         return l;
                     },
                     SystemFields());

    // The object that ExpectRoundTrip reads into is gone when it returns, so the system is written
    // and read again to get at its staves.
    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    test::WriteChecked (parent, [&] (XmlOut& out) { line.WriteXml (out); });
    CLine back;
    back.Init (&score, 2);
    EXPECT_TRUE (back.ReadXml (*parent.getChildElement (0)).wasOk());
    // The loop fetches staff 2 from the system that was read, so a wrong count must stop the test
    // first.
    ASSERT_EQ (back.GetStaffArray()->Count(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectSameFields (*line.GetStaff (i), *back.GetStaff (i), StaffFields(), "staff " + juce::String (i) + ": ");
    EXPECT_FALSE (back.GetStaff (1)->IsVisible());
    // Comparing the two systems would also pass if AddBracket had done nothing. These fixed values
    // show that there was a bracket to carry over.
    EXPECT_EQ (back.GetStaff (0)->brackets[0].type, 1);
    EXPECT_EQ (back.GetStaff (1)->brackets[0].type, TBracket::kPlaceholder);
}

TEST_F (XmlRoundTrip, StaffAndItsBracketSlots)
{
    CStaff staff;
    staff.Init();
    SetEveryStaffValue (staff, 0);
    ExpectRoundTrip (staff,
                     []
                     {
                         CStaff s;
                         s.Init();
                         return s;
                     },
                     StaffFields());
    // These two check the original, not the copy: they follow from SetPointSize (30) and show how
    // the sizes are derived.
    EXPECT_EQ (staff.spaceSize, 120);
    EXPECT_EQ (staff.fontSize, 22);

    // Only the slots in use are written, each with its index.
    CStaff one;
    one.Init();
    one.brackets[2] = {3, 1, 4, 5, 80, -80};
    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    test::WriteChecked (parent, [&] (XmlOut& out) { one.WriteXml (out); });
    const auto* list = parent.getChildElement (0)->getChildByName ("Brackets");
    ASSERT_NE (list, nullptr);
    // "number" counts the brackets written, not the slots. With slot 2 alone in use it is 1, while
    // that bracket's own "index" is 2.
    EXPECT_EQ (list->getIntAttribute ("number"), 1);
    EXPECT_EQ (list->getChildElement (0)->getIntAttribute ("index"), 2);

    CStaff plain;
    plain.Init();
    XmlTree noBracketsTree ("P");
    auto& noBrackets = *noBracketsTree.Root();
    test::WriteChecked (noBrackets, [&] (XmlOut& out) { plain.WriteXml (out); });
    // With no slot in use there is no Brackets element at all. The Items element of an empty cell
    // is different: it is written with a count of 0.
    EXPECT_EQ (noBrackets.getChildElement (0)->getNumChildElements(), 0);
}

TEST_F (XmlRoundTrip, StaffReadsOlderElements)
{
    CStaff staff;
    staff.Init();
    // The element has neither "pointSize" nor most lists, and its "clefs" holds a single number,
    // so this one read covers the offset shift, the absent lists and the short list.
    auto e = Parse ("<Staff vOffset=\"1100\" clefs=\"3\"/>");
    ASSERT_TRUE (staff.ReadXml (*e).wasOk());
    EXPECT_EQ (staff.vOffset, 700); // no "pointSize": 400 less
    for (int d : staff.distance)
        EXPECT_EQ (d, 0); // absent lists read as zeros
    EXPECT_EQ (staff.clefs[0], 3);
    // A list shorter than the array fills the remaining entries with zeros.
    EXPECT_EQ (staff.clefs[1], 0);

    auto sized = Parse ("<Staff pointSize=\"32\"/>");
    staff.ReadXml (*sized);
    // The element gives no spaceSize, so it comes from the point size: 4 * 32 = 128, the same
    // ratio as 30 to 120.
    EXPECT_EQ (staff.spaceSize, 128);
}

TEST_F (XmlRoundTrip, PageKeepsItsRange)
{
    // The page's index is not set here, so the page has to be one whose index differs from that of
    // the fresh page made below.
    CPage& page = score.GetPages()[1];
    page.SetScale (110);
    page.topLine = 3;
    page.numLines = 2;
    page.barsPerLine = 4;
    page.linesPerPage = 2;
    page.isBlank = 1;
    ExpectRoundTrip (page,
                     [this]
                     {
                         CPage p;
                         p.Init (&score, 0, 0, 0);
                         return p;
                     },
                     {
                         Header<CPage> ("number"),
                         Header<CPage> ("scalePct"),
                         {"topLine", [] (const CPage& p) { return Values (p.topLine); }},
                         {"numLines", [] (const CPage& p) { return Values (p.numLines); }},
                         {"barsPerLine", [] (const CPage& p) { return Values (p.barsPerLine); }},
                         {"linesPerPage", [] (const CPage& p) { return Values (p.linesPerPage); }},
                         {"isBlank", [] (const CPage& p) { return Values (p.isBlank); }},
                     });
}

TEST_F (XmlRoundTrip, CellWithItemsAndOssia)
{
    CTrkBar& cell = *score.GetTrkBar (1, 2);
    cell.SetScale (120);
    cell.ossiaAbove = 1;
    cell.ossiaBelow = 2;
    TItem clef (18, 0);
    // The cell ends up with one record that was appended and one that was inserted. LiveBytes
    // follows buffer order, so both must come back in the order they have here.
    TItem dyn (20, 960, 3);
    cell.Items().AppendItem (*dyn);
    cell.Items().InsertItemSorted (*clef);
    ExpectRoundTrip (cell,
                     [this]
                     {
                         CTrkBar c;
                         c.Init (&score);
                         return c;
                     },
                     {
                         Header<CTrkBar> ("number"),
                         Header<CTrkBar> ("scalePct"),
                         {"ossiaAbove", [] (const CTrkBar& c) { return Values (c.ossiaAbove); }},
                         {"ossiaBelow", [] (const CTrkBar& c) { return Values (c.ossiaBelow); }},
                         {"Items", [] (const CTrkBar& c) { return LiveBytes (c.Items()); }},
                     });

    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    test::WriteChecked (parent, [&] (XmlOut& out) { cell.WriteXml (out); });
    const auto* e = parent.getChildElement (0);
    EXPECT_EQ (e->getIntAttribute ("ossiaAbove"), 1);
    // The stored number is the second argument of GetTrkBar above; the first does not appear in
    // this check.
    EXPECT_EQ (e->getIntAttribute ("number"), 2);
}

TEST_F (XmlRoundTrip, EmptyCellAndDeletedRecords)
{
    CTrkBar cell;
    cell.Init (&score);
    TItem dyn (20, 0);
    cell.Items().AppendItem (*dyn);
    // The record is only marked and its bytes stay in the buffer. The writer therefore has to skip
    // it by its flag, both when it counts and when it writes the children.
    cell.Items().FirstLive()->flags2 |= CBarItem::kDeletedBit;

    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    test::WriteChecked (parent, [&] (XmlOut& out) { cell.WriteXml (out); });
    const auto* items = parent.getChildElement (0)->getChildByName ("Items");
    ASSERT_NE (items, nullptr);
    // The default of -1 tells a missing attribute from a real zero; with the usual default of 0
    // both would pass.
    EXPECT_EQ (items->getIntAttribute ("numItems", -1), 0);
    EXPECT_EQ (items->getNumChildElements(), 0);
    EXPECT_FALSE (parent.getChildElement (0)->hasAttribute ("ossiaAbove"));
    EXPECT_FALSE (parent.getChildElement (0)->hasAttribute ("ossiaBelow"));

    CTrkBar back;
    back.Init (&score);
    EXPECT_TRUE (back.ReadXml (*parent.getChildElement (0)).wasOk());
    EXPECT_TRUE (Codes (back.Items()).empty());
    // An empty buffer is not of length zero: one header's worth of bytes remains. The deleted
    // record is gone for good after a write and a read.
    EXPECT_EQ (back.Items().Length(), kBarItemHeaderSize);
}

TEST_F (XmlRoundTrip, CellItemsElementFoundWithoutRegardToCase)
{
    TItem dyn (20, 480);
    CTrkBar source;
    source.Init (&score);
    source.Items().AppendItem (*dyn);
    XmlTree parentTree ("P");
    auto& parent = *parentTree.Root();
    test::WriteChecked (parent, [&] (XmlOut& out) { source.WriteXml (out); });
    // Both tags have to change, since XML needs the closing name to match the opening one. The
    // leading "<" keeps the "numItems" attribute out of the replacement.
    auto text = Text (parent).replace ("<Items", "<items").replace ("</Items>", "</items>");
    auto e = Parse (text);
    CTrkBar back;
    back.Init (&score);
    EXPECT_TRUE (back.ReadXml (*e->getChildElement (0)).wasOk());
    EXPECT_EQ (Codes (back.Items()), std::vector<int>{20});
}

TEST_F (XmlRoundTrip, MeasureJumpItems)
{
    CBar& bar = score.GetBars()[1];
    // Sets the barline type by hand, with no repeat item behind it, so that the removal below
    // meets the two out of step.
    bar.SetRightType (3);
    bar.RemoveJumperOfKind (CBar::kEndRepeat); // clears the barline though no item exists
    EXPECT_EQ (bar.rightType, 0);

    TItem repeat (48, 1920);
    // The kind of jump is the first byte after the item header, and RemoveJumperOfKind and the
    // Find calls below are expected to tell the two items apart by it.
    repeat.Bar()->Bytes()[kBarItemHeaderSize] = CBar::kEndRepeat;
    TItem breakJump (49, 0);
    breakJump.Bar()->Bytes()[kBarItemHeaderSize] = CBar::kBreakJump;
    bar.AddItem (*repeat);
    bar.AddItem (*breakJump);
    bar.SetRightType (3);
    EXPECT_EQ (bar.GetJumperCount(), 2);
    // The repeat was added first and yet comes second: the break jump at 0 goes before the repeat
    // at 1920. An index past the last jumper gives null.
    EXPECT_EQ (bar.GetJumper (1)->type, 48);
    EXPECT_EQ (bar.GetJumper (2), nullptr);
    EXPECT_TRUE (bar.HasBreakJump());
    ASSERT_NE (bar.FindEndRepeat(), nullptr);
    EXPECT_EQ (bar.FindEnding(), nullptr);
    // This time the item exists, so both effects show: the record goes, leaving the break jump as
    // the one jumper, and the right barline falls from 3 to 0.
    bar.RemoveJumperOfKind (CBar::kEndRepeat);
    EXPECT_EQ (bar.FindEndRepeat(), nullptr);
    EXPECT_EQ (bar.GetJumperCount(), 1);
    EXPECT_EQ (bar.rightType, 0);
    // Started at -1 to show that the call writes both values even without an ending: it returns 0
    // and still sets the range to 1 and 1, so a caller has to look at the result and not at the
    // range.
    int first = -1, last = -1;
    EXPECT_EQ (bar.GetEndingRange (first, last), 0);
    EXPECT_EQ (first, 1);
    EXPECT_EQ (last, 1);
}
