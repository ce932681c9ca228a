// Measures of the MusicXML import: numbering, divisions, keys, meters, clefs, barlines,
// endings and the time cursor.

#include "ImportTestSupport.h"

#include "items/BarNumber.h"
#include "items/Clef.h"
#include "items/Ending.h"
#include "items/KeySig.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"
#include "support/RecordingArtist.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Imports short MusicXML parts made of quarter and whole notes and checks how their measures
// become bars of the score. The inputs are mostly tables of cases, imported one after another
// through the ImportTest fixture, whose score and item lookups then give the values to compare.
// Bars, tracks and staves count from 0, so the first measure in the file is bar 0 whatever number
// it bears. Times are in clocks, with 480 to a quarter and 1920 to a whole note.
const std::string kQuarter = Note ("C", 4, 1, "quarter");

TEST_F (ImportTest, MeasuresTakeConsecutiveBarsInFileOrderWhateverTheirNumbers)
{
    struct Case
    {
        std::vector<std::string> numbers;
        bool pickup; // the first bar is a pickup
    };
    // Only a first measure numbered 0 makes a pickup here. Letters, an empty number, a negative
    // one or a very large one change nothing about the order: the position in the file alone picks
    // the bar.
    const Case cases[] = {
        { { "0", "1", "2" }, true },
        { { "1", "2" }, false },
        // Repeated numbers (two pieces in one file) do not merge measures.
        { { "1", "2", "1", "2" }, false },
        // Gaps and an excerpt's late start insert no empty measures.
        { { "1", "2", "1000", "1001" }, false },
        { { "84", "85" }, false },
        { { "1", "X1", "2" }, false },
        { { "", "1" }, false },
        { { "1", "40000", "2" }, false },
        { { "1", "-3", "2" }, false },
    };
    for (const auto& c : cases)
    {
        std::string measures;
        // The divisions go into the first measure only and stay in force for the rest.
        for (size_t i = 0; i < c.numbers.size(); ++i)
            measures += Measure (c.numbers[i], (i == 0 ? kDivisions : std::string()) + kQuarter);
        ASSERT_EQ (Import (Doc ({ measures })), kImportOk);
        const int n = (int) c.numbers.size();
        // The second number labels the failures, because the first may be empty. A new case
        // therefore needs at least two measures.
        EXPECT_EQ (score->GetBars().Count(), n) << c.numbers[1];
        // The count above is checked with EXPECT, so the test goes on after a mismatch. The double
        // bound then keeps the loop inside the bars that exist.
        for (int b = 0; b < n && b < score->GetBars().Count(); ++b)
            EXPECT_EQ (Notes (0, b).size(), 1u) << c.numbers[1] << " bar " << b;
        // The total over the whole score would also reveal a note that was doubled or that landed
        // outside the expected bars.
        EXPECT_EQ (CountScore (*score).notes, n) << c.numbers[1];
        EXPECT_EQ (score->GetBars()[0].GetFlag (CBar::kPickup), c.pickup) << c.numbers[1];
    }
}

TEST_F (ImportTest, MeasuresShowTheFilesNumbers)
{
    // The numbers shown must be the file's own, even where they jump, repeat or start late,
    // although the bars behind them are consecutive.
    const std::vector<std::vector<std::string>> cases = {
        { "1", "2", "1000", "1001" },
        { "1", "2", "1", "2" },
        { "84", "85", "86" },
        { "0", "1", "5", "6" },
    };
    for (const auto& numbers : cases)
    {
        std::string measures;
        for (size_t i = 0; i < numbers.size(); ++i)
            measures += Measure (numbers[i], (i == 0 ? kDivisions : std::string()) + kQuarter);
        ASSERT_EQ (Import (Doc ({ measures })), kImportOk);
        // Every bar number shown at every measure, then the pages drawn.
        for (auto& bar : score->GetBars())
            if (auto* number = bar.GetBarNumber())
                static_cast<CBarNumber*> (number)->showType = 4;
        // The new showType values have to be set before the layout is redone and the pages are
        // drawn, since the drawn texts are what gets compared.
        score->Relayout();
        RecordingArtist artist;
        // Makes the recording artist the current one for as long as this scope lasts, which covers
        // the drawing loop.
        const ScopedCurrentArtist current (artist);
        for (auto& page : score->GetPages())
            page.Draw (artist);
        juce::StringArray shown, expected;
        // Drops any drawn text that isn't made of digits alone. Joining the rest compares order
        // and count together: the last case has to give "1 5 6".
        for (const auto& text : artist.texts())
            if (text.containsOnly ("0123456789"))
                shown.add (text);
        for (const auto& n : numbers)
            if (n != "0") // a pickup shows no number
                expected.add (n);
        EXPECT_EQ (shown.joinIntoString (" "), expected.joinIntoString (" "));
    }
}

TEST_F (ImportTest, AnImplicitFirstMeasureIsAPickup)
{
    // Written out by hand because the Measure helper is called with only a number and a content,
    // while this measure needs the implicit attribute. Its number is 1, so the pickup can't follow
    // from a 0.
    ASSERT_EQ (Import (Doc ({ "<measure number=\"1\" implicit=\"yes\">" + kDivisions + kQuarter + "</measure>"
                              + Measure ("2", Note ("C", 4, 4, "whole")) })),
               kImportOk);
    EXPECT_TRUE (score->GetBars()[0].GetFlag (CBar::kPickup));
    EXPECT_FALSE (score->GetBars()[1].GetFlag (CBar::kPickup));
}

TEST_F (ImportTest, EveryPartFillsTheBarsInItsOwnMeasureOrder)
{
    // A pickup numbered 0 in one part and a later part numbered from 1: each part's first
    // measure is bar 0.
    const auto first = Measure ("0", kDivisions + kQuarter) + Measure ("1", kQuarter);
    // The second part's measure 1 must meet the first part's measure 0. Matching by number would
    // shift the parts against each other by one bar.
    const auto second = Measure ("1", kDivisions + kQuarter) + Measure ("2", kQuarter) + Measure ("3", kQuarter);
    ASSERT_EQ (Import (Doc ({ first, second })), kImportOk);
    EXPECT_FALSE (Notes (1, 0).empty());
    EXPECT_FALSE (Notes (1, 1).empty());
    // The longer later part gets bars of its own, with a cell in every track.
    ASSERT_EQ (score->GetBars().Count(), 3);
    EXPECT_FALSE (Notes (1, 2).empty());
    // The first part has only two measures, yet its track needs a cell in the third bar too.
    EXPECT_NE (score->GetTrkBar (0, 2), nullptr);
}

TEST_F (ImportTest, DivisionsStartAtOneAndIgnoreValuesBelowOne)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        int clocks; // sounding length of a note of duration 2
    };
    // The sounding length is the duration times 480 divided by the divisions: 2 * 480 / 1 = 960,
    // and 2 * 480 / 4 = 240 with four divisions. Zero and negative values are passed over, so the
    // starting value of 1 stays. The written type is a quarter throughout and doesn't set this
    // length.
    const Case cases[] = {
        { "none", "", 960 },
        { "zero", "<attributes><divisions>0</divisions></attributes>", 960 },
        { "negative", "<attributes><divisions>-4</divisions></attributes>", 960 },
        { "four", "<attributes><divisions>4</divisions></attributes>", 240 },
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ (Import (Doc ({ Measure ("1", c.attributes + Note ("C", 4, 2, "quarter")) })), kImportOk) << c.what;
        auto notes = Notes();
        ASSERT_EQ (notes.size(), 1u) << c.what;
        EXPECT_EQ (notes[0]->Head (0).clocks, c.clocks) << c.what;
    }
}

TEST_F (ImportTest, KeysBeyondSevenAccidentalsAreIgnored)
{
    const auto key = [] (int fifths) {
        return "<attributes><divisions>1</divisions><key><fifths>" + std::to_string (fifths)
               + "</fifths><mode>minor</mode></key></attributes>";
    };
    // Sharps are coded as 7 plus their count, so 3 gives 10 and 7 gives 14. Flats are coded by
    // their count alone, so -2 gives 2 and -7 gives 7. No accidentals is code 0.
    struct Case
    {
        int fifths, code; // -1: no key signature
    };
    for (const Case c : { Case{ 3, 10 }, Case{ -2, 2 }, Case{ 7, 14 }, Case{ -7, 7 }, Case{ 8, -1 }, Case{ -11, -1 } })
    {
        // A key at the start of the first system is the staff's key.
        ASSERT_EQ (Import (Doc ({ Measure ("1", key (c.fifths) + kQuarter) + Measure ("2", key (0) + kQuarter)
                                  + Measure ("3", key (c.fifths) + kQuarter) })),
                   kImportOk);
        // The opening key is read from the staff and not from an item. An ignored one leaves the
        // staff at code 0.
        EXPECT_EQ (score->GetLines()[0].GetStaff (0)->GetKey(), c.code < 0 ? 0 : c.code) << c.fifths;
        const auto sigs = Items (0, 2, ItemType::kKeySig);
        if (c.code < 0)
            EXPECT_TRUE (sigs.empty()) << c.fifths;
        else
        {
            ASSERT_EQ (sigs.size(), 1u) << c.fifths;
            EXPECT_EQ (static_cast<CKeySig*> (sigs[0])->key, c.code);
            EXPECT_TRUE (static_cast<CKeySig*> (sigs[0])->flags & CKeySig::kMinor);
        }
    }
    // The same key in every measure makes one signature.
    ASSERT_EQ (Import (Doc ({ Measure ("1", key (2) + kQuarter) + Measure ("2", key (2) + kQuarter)
                              + Measure ("3", key (-1) + kQuarter) })),
               kImportOk);
    // Two sharps are 7 + 2 = 9. The repetition in measure 2 adds nothing, and the change to one
    // flat in measure 3 does.
    EXPECT_EQ (score->GetLines()[0].GetStaff (0)->GetKey(), 9);
    EXPECT_TRUE (Items (0, 1, ItemType::kKeySig).empty());
    EXPECT_EQ (Items (0, 2, ItemType::kKeySig).size(), 1u);
}

TEST_F (ImportTest, TimeSignaturesSetTheMeterFromTheirBarOn)
{
    ASSERT_EQ (Import (Doc ({ Measure ("1", "<attributes><divisions>1</divisions><time symbol=\"common\"><beats>4</beats>"
                                            "<beat-type>4</beat-type></time></attributes>" + kQuarter)
                              + Measure ("2", "<attributes><time><beats>6</beats><beat-type>8</beat-type></time></attributes>"
                                              + kQuarter)
                              + Measure ("3", kQuarter) })),
               kImportOk);
    EXPECT_TRUE (score->GetBars()[0].meter.isCommonTime());
    EXPECT_EQ (score->GetBars()[1].meter.topNum, 6);
    EXPECT_EQ (score->GetBars()[2].meter.botNum, 8);
    // Measure 3 has no time element and keeps the 6/8 of measure 2: 1920 * 6 / 8 = 1440 clocks.
    EXPECT_EQ (score->GetBars()[2].meter.barClocks, 1440);
}

// Added beats and several signatures in one make a meter of their sum.
TEST_F (ImportTest, CompoundTimeSignaturesCountTheirSum)
{
    struct TCase
    {
        const char* time;
        int top, bottom;
    };
    // Signatures with different beat types are brought to the finer one before adding: 3/8 + 2/4
    // is 3/8 + 4/8 = 7/8, and 5/2 + 1/8 is 20/8 + 1/8 = 21/8. Beats joined by a plus are added
    // first, so 2+2+3 over 8 and 1/4 give 7/8 + 2/8 = 9/8.
    const TCase cases[] = {
        { "<beats>3+2</beats><beat-type>8</beat-type>", 5, 8 },
        { "<beats>3</beats><beat-type>8</beat-type><beats>2</beats><beat-type>4</beat-type>", 7, 8 },
        { "<beats>5</beats><beat-type>2</beat-type><beats>1</beats><beat-type>8</beat-type>", 21, 8 },
        { "<beats>2+2+3</beats><beat-type>8</beat-type><beats>1</beats><beat-type>4</beat-type>", 9, 8 },
        { "<beats>3</beats><beat-type>4</beat-type>", 3, 4 },
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ (Import (Doc ({ Measure ("1", std::string ("<attributes><divisions>1</divisions><time>") + c.time
                                                    + "</time></attributes>" + kQuarter) })),
                   kImportOk);
        EXPECT_EQ (score->GetBars()[0].meter.topNum, c.top) << c.time;
        EXPECT_EQ (score->GetBars()[0].meter.botNum, c.bottom) << c.time;
        // Multiplying before dividing keeps the integer result exact: 7/8 gives 13440 / 8 = 1680.
        EXPECT_EQ (score->GetBars()[0].meter.barClocks, 1920 * c.top / c.bottom) << c.time;
    }
}

TEST_F (ImportTest, ClefsStavesAndVoicesOutsideTheirRange)
{
    const std::string attributes = "<attributes><divisions>1</divisions><staves>2</staves>"
                                   "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                   "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    // The backup returns to clock 0, so the first two notes sound together on different staves.
    // The clef change follows the second of them at clock 480, ahead of the third note.
    const std::string notes = Note ("C", 4, 1, "quarter", "<voice>X</voice><staff>9</staff>")
                              + "<backup><duration>1</duration></backup>"
                              + Note ("C", 4, 1, "quarter", "<voice>12</voice><staff>1</staff>")
                              + "<attributes><clef number=\"1\"><sign>F</sign><line>4</line></clef></attributes>"
                              + Note ("C", 4, 1, "quarter", "<voice>2</voice><staff>1</staff>");
    ASSERT_EQ (Import (Doc ({ Measure ("1", attributes + notes) })), kImportOk);
    EXPECT_EQ (score->GetTracks()[0].trackType, 1);
    auto n = Notes();
    // The indexes below need exactly three notes, so this has to stop the test when it fails.
    ASSERT_EQ (n.size(), 3u) << "notes with bad voices or staves stay";
    // Notes of one clock stand in the buffer in their own order: take them by staff.
    if (n[0]->GetStaff() == 0)
        std::swap (n[0], n[1]);
    // A voice that isn't a number falls back to voice 0, and so does 12 further down.
    EXPECT_EQ (n[0]->GetVoice(), 0);
    EXPECT_EQ (n[0]->GetStaff(), 1) << "a staff the track lacks reads as its last";
    EXPECT_EQ (n[0]->Head (0).sPos, 6) << "middle C on the bass staff";
    EXPECT_EQ (n[1]->GetVoice(), 0);
    // Positions count steps from the middle line, upwards positive. Middle C lies 6 steps below
    // the B of the treble staff and 6 above the D of the bass staff, hence -6 here and 6 on the
    // other staff.
    EXPECT_EQ (n[1]->Head (0).sPos, -6);
    const auto clefs = Items (0, 0, ItemType::kClef);
    ASSERT_EQ (clefs.size(), 1u) << "a clef change inside the measure";
    EXPECT_EQ (clefs[0]->clock, 480);
    // A clef inside a measure is drawn at 75 percent.
    EXPECT_EQ (clefs[0]->scalePct, 75);
    // The third note is also a middle C on the upper staff, but it follows the change to the bass
    // clef, so its position moves from -6 to 6.
    EXPECT_EQ (n[2]->Head (0).sPos, 6);
}

TEST_F (ImportTest, BackupsAndGracesNeverGoBeforeTheMeasure)
{
    // The first backup comes before any time has passed and the second asks for 9 divisions after
    // a single quarter, so both reach further back than the measure. The grace note stands at the
    // very beginning, where no earlier time is left for it.
    const std::string body = kDivisions + "<backup><duration>3</duration></backup>"
                             + "<note><grace/><pitch><step>D</step><octave>4</octave></pitch><type>eighth</type></note>"
                             + kQuarter + "<backup><duration>9</duration></backup>" + Note ("E", 4, 1, "quarter");
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    for (auto* n : Notes())
        EXPECT_GE (n->clock, 0);
    auto n = Notes();
    // Holding the cursor at the start of the measure must not cost a note: the grace note and the
    // two quarters are still there.
    ASSERT_EQ (n.size(), 3u);
}

TEST_F (ImportTest, BarlinesRepeatsAndEndings)
{
    // Measure 1 has an ending for two passes between repeat signs, measure 2 an ending that is
    // discontinued, and measures 3 and 4 the same light-light barline, so that the last bar can be
    // told from an inner one.
    const std::string body =
        Measure ("1", kDivisions + "<barline location=\"left\"><bar-style>heavy-light</bar-style><ending number=\"1, 2\" type=\"start\" default-y=\"10\"/>"
                      "<repeat direction=\"forward\"/></barline>" + kQuarter
                      + "<barline location=\"right\"><ending number=\"1, 2\" type=\"stop\"/><repeat direction=\"backward\"/></barline>")
        + Measure ("2", "<barline location=\"left\"><ending number=\"3\" type=\"start\"/></barline>" + kQuarter
                        + "<barline><ending number=\"3\" type=\"discontinue\"/></barline>")
        + Measure ("3", kQuarter + "<barline><bar-style>light-light</bar-style><segno/></barline>")
        + Measure ("4", kQuarter + "<barline><bar-style>light-light</bar-style></barline>");
    ASSERT_EQ (Import (Doc ({ body })), kImportOk);
    EXPECT_EQ (score->GetBars()[0].GetLeftType(), 2);
    EXPECT_EQ (score->GetBars()[2].GetRightType(), 1) << "no location means the right barline";
    // Measure 4 asks for the same style as measure 3, which became type 1, yet it becomes type 4
    // because nothing follows it.
    EXPECT_EQ (score->GetBars()[3].GetRightType(), 4) << "the last bar always ends the piece";
    const auto first = BarItems (0, ItemType::kEnding);
    ASSERT_EQ (first.size(), 1u);
    auto& e1 = *static_cast<CEnding*> (first[0]);
    EXPECT_EQ (e1.GetText(), "1, 2.");
    // The passes are stored as bits, the lowest for pass 1: passes 1 and 2 give 1 + 2 = 3, and
    // pass 3 alone gives the 4 checked below.
    EXPECT_EQ (e1.numPasses, 3) << "both listed passes";
    EXPECT_EQ (e1.startHeight, 200);
    const auto third = BarItems (1, ItemType::kEnding);
    ASSERT_EQ (third.size(), 1u);
    auto& e3 = *static_cast<CEnding*> (third[0]);
    EXPECT_EQ (e3.GetText(), "3.") << "an ending keeps its own number";
    EXPECT_EQ (e3.jumpType, CEnding::kFinalEnding);
    EXPECT_EQ (e3.numPasses, 4);
    EXPECT_EQ (e3.endHeight, 0) << "discontinue has no end hook";
    // The segno written inside the barline of measure 3 becomes an item of that bar.
    EXPECT_EQ (BarItems (2, ItemType::kTextJumper).size(), 1u);
}

TEST_F (ImportTest, APrintWithoutABreakMarksNone)
{
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + kQuarter) + Measure ("2", "<print/>" + kQuarter)
                              + Measure ("3", "<print new-page=\"yes\"/>" + kQuarter) })),
               kImportOk);
    // A break is stored in the bar it follows, not in the one carrying the print. The empty print
    // in measure 2 therefore has to leave bar 0 at 0, and the new page in measure 3 shows in bar
    // 1.
    EXPECT_EQ (score->GetBars()[0].lineBreak, 0);
    EXPECT_EQ (score->GetBars()[1].lineBreak, 1) << "a new page before bar 3";
}
} // namespace
