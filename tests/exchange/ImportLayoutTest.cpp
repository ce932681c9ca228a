// Layout of an imported MusicXML file: the distances and margins of systems and staves
// from the defaults and print elements, the staff flags of the staves element and of
// percussion and tablature clefs, the sides of ties and the lines of lyric verses.

#include "ImportTestSupport.h"

#include "items/BarNumber.h"
#include "items/ItemOps.h"
#include "items/Lyric.h"
#include "items/Text.h"
#include "items/Tie.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Staff.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Builds small MusicXML documents as strings, imports them through the ImportTest fixture and
// reads the resulting score: system and staff distances, track flags, ties, lyrics, texts and
// dynamics. Measures are numbered from 1 in the XML but bars count from 0 in the score, so a print
// in measure 5 shows up in the system whose firstBar is 4. Expected distances are the file's
// tenths times 7.5, sometimes with a fixed offset of the model added or taken off. An import has
// to succeed before its score is read, which is why its result is checked with ASSERT and not with
// EXPECT.
const std::string kWhole = Note ("C", 4, 4, "whole");
// Masks for a track's drawFlags. The staff flag test expects the two bits to be set or cleared
// together.
constexpr uint8_t kDrawMeters = 0x04, kDrawFillRests = 0x20;

// With the default scaling (6.35 mm per 40 tenths) a tenth is 7.5 units of 1/1200 inch.
const std::string kDefaults = "<defaults><system-layout><system-distance>100</system-distance>"
                              "<top-system-distance>200</top-system-distance></system-layout>"
                              "<staff-layout><staff-distance>65</staff-distance></staff-layout></defaults>";

// Bars 1..n of a part, with a print before the bars that the map names.
std::string Bars (int n, const std::map<int, std::string>& prints)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
    {
        // The map's keys are the XML's measure numbers, not bar indexes. Only measure 1 carries
        // the divisions, because a divisions value holds until another replaces it. The print goes
        // in ahead of the note, so it already applies when the note is read.
        const auto p = prints.find (i);
        out += Measure (std::to_string (i), (i == 1 ? kDivisions : std::string()) + (p != prints.end() ? p->second : "")
                                                + kWhole);
    }
    return out;
}

// Finds the system that begins exactly at a zero-based bar. It gives null when the bar lies inside
// a system, so callers have to check the result before using it; a null here usually means that a
// break fell somewhere else.
const CLine* SystemAt (const CScore& s, int firstBar)
{
    for (const auto& line : s.GetLines())
        if (line.firstBar == firstBar)
            return &line;
    return nullptr;
}

TEST_F (ImportTest, DefaultDistancesPlaceSystemsAndStavesWherePrintsBreakThem)
{
    // Only the first part carries the breaks. Measures 5 and 9 become bars 4 and 8, which gives
    // systems starting at bars 0, 4 and 8, the last of them on the second page.
    const std::map<int, std::string> prints { { 5, "<print new-system=\"yes\"/>" }, { 9, "<print new-page=\"yes\"/>" } };
    ASSERT_EQ (Import (Doc ({ Bars (12, prints), Bars (12, {}) }, kDefaults)), kImportOk);
    ASSERT_EQ (score->GetLines().Count(), 3);
    const auto* first = SystemAt (*score, 0);
    const auto* second = SystemAt (*score, 4);
    const auto* third = SystemAt (*score, 8);
    ASSERT_TRUE (first != nullptr && second != nullptr && third != nullptr);
    // 200 tenths times 7.5 make 1500, and the 100 tenths between systems make 750.
    EXPECT_EQ (first->GetDistance(), 1500) << "the first system stands at the top-system distance";
    EXPECT_EQ (second->GetDistance(), 750) << "a new system stands at the system distance, below the model's own";
    EXPECT_EQ (third->GetDistance(), 1500) << "a new page starts at the top-system distance";
    EXPECT_EQ (third->GetPageIndex(), 1);
    EXPECT_EQ (second->GetPageIndex(), 0);
    for (const auto* line : { first, second, third })
        EXPECT_EQ (line->GetStaff (1)->GetDistance(), 650) << "staff distance 65 is a gap of 650 below the staff above";
    // The pages are laid out with those distances: the second system's top line stands
    // 750 below the first system's bottom line.
    EXPECT_EQ (second->GetStaff (0)->GetTopEdge() - first->GetHeight (false), 750);
}

TEST_F (ImportTest, PrintLayoutsSetTheirSystemsDistanceMarginsAndStaffDistances)
{
    // No defaults are passed in this test, so the distances checked below can come only from the
    // prints.
    const std::string firstPrint = "<print><system-layout><top-system-distance>300</top-system-distance>"
                                   "</system-layout></print>";
    const std::string breakPrint = "<print new-system=\"yes\"><system-layout><system-margins><left-margin>70</left-margin>"
                                   "<right-margin>40</right-margin></system-margins><system-distance>120</system-distance>"
                                   "</system-layout></print>";
    // The second part asks for its own staff distance and, with two staves, the distance
    // of its lower staff.
    const std::string staffPrint = "<print><staff-layout number=\"1\"><staff-distance>90</staff-distance></staff-layout>"
                                   "<staff-layout number=\"2\"><staff-distance>60</staff-distance></staff-layout>"
                                   "<system-layout><system-distance>999</system-distance></system-layout></print>";
    // The second part's print stands in measure 3, the same measure in which the first part breaks
    // the system, so both prints speak about the lower system.
    std::string second = Bars (4, { { 3, staffPrint } });
    // The closing tag is 12 characters long, so the staves element lands directly behind it, still
    // inside the attributes of the first measure. This relies on kDivisions containing a divisions
    // element.
    second.insert (second.find ("</divisions>") + 12, "<staves>2</staves>");
    ASSERT_EQ (Import (Doc ({ Bars (4, { { 1, firstPrint }, { 3, breakPrint } }), second })), kImportOk);
    ASSERT_EQ (score->GetLines().Count(), 2);
    const auto& top = score->GetLines()[0];
    const auto& lower = score->GetLines()[1];
    // The 300 tenths of the first print, times 7.5.
    EXPECT_EQ (top.GetDistance(), 2250) << "the first measure's print places the first system";
    EXPECT_EQ (lower.firstBar, 2);
    // 120 tenths times 7.5 make 900. The 999 tenths in the second part's print would give a
    // distance of more than 7000, so a mix-up of the parts can't go unnoticed.
    EXPECT_EQ (lower.GetDistance(), 900) << "only the first part's system layout counts";
    // The left margin of 70 tenths is 525 units, and the stored offset is 70 units less, 455. The
    // two 70s are unrelated: one is in tenths, the other in units.
    EXPECT_EQ (lower.GetHOffset(), 525 - 70);
    // The right margin is converted without such an offset: 40 times 7.5 is 300.
    EXPECT_EQ (lower.GetEndHOffset(), 300);
    EXPECT_EQ (top.GetHOffset(), 0) << "margins belong to their system";
    // A staff's distance is the gap below the staff above; the inner distance of a part's
    // second staff counts from the top line of the first, a staff's height (400) further.
    EXPECT_EQ (lower.GetStaff (1)->GetDistance(), 675 + 100);
    // 60 tenths are 450 units. The same 100 and the staff height of 400 come on top, which makes
    // 950.
    EXPECT_EQ (lower.GetStaff (1)->GetDistanceAt (0), 450 + 500) << "the inner distance of the second staff";
    // The upper system must not take over the distance that the print in measure 3 asks for.
    EXPECT_NE (top.GetStaff (1)->GetDistance(), lower.GetStaff (1)->GetDistance()) << "staff distances belong to their system";
}

// Systems broken by the file's prints, each print asking for the distance from the system
// above: a system that the page breaking puts at the top of a later page stands at the
// file's distance from the page top instead.
TEST_F (ImportTest, ASystemMovedToThePageTopTakesTheTopSystemDistance)
{
    const std::string print = "<print new-system=\"yes\"><system-layout><system-distance>100</system-distance>"
                              "</system-layout></print>";
    std::map<int, std::string> prints;
    // Breaks before measures 3, 5 and so on up to 59 ask for 30 systems of two bars, enough to run
    // over the first page. None of the prints asks for a new page, so the page breaks come from
    // the layout alone.
    for (int b = 3; b <= 60; b += 2)
        prints[b] = print;
    ASSERT_EQ (Import (Doc ({ Bars (60, prints) }, kDefaults)), kImportOk);
    // With a single page no system would move to a later page top, and the case this test is about
    // would not occur.
    ASSERT_GT (score->GetPageCount(), 1);
    int later = 0;
    for (const auto& line : score->GetLines())
        if (line.GetIndex() > 0)
        {
            // System 0 is left out because it starts the score. For the others the place on the
            // page decides: 200 tenths from the defaults give 1500 at a page top, and the print's
            // own 100 tenths give 750 elsewhere.
            EXPECT_EQ (line.GetDistance(), line.firstOnPage != 0 ? 1500 : 750) << "system " << line.GetIndex();
            later += line.firstOnPage != 0 ? 1 : 0;
        }
    // Makes sure that the page-top branch of the loop was really taken at least once.
    EXPECT_GT (later, 0);
}

// A print's measure numbering shows the numbers from its measure on; "none" where no
// numbers are shown adds nothing.
TEST_F (ImportTest, MeasureNumberingOfAPrintSetsTheBarNumbersFromItsMeasure)
{
    const auto numbering = [] (const char* kind)
    { return std::string ("<print><measure-numbering>") + kind + "</measure-numbering></print>"; };
    ASSERT_EQ (Import (Doc ({ Bars (6, { { 1, numbering ("none") }, { 3, numbering ("measure") },
                                         { 5, numbering ("system") }, { 6, numbering ("none") } }) })),
               kImportOk);
    // Zero-based bars with the expected showType. Measure 3 asks for "measure" and gives bar 2 the
    // type 2, measure 5 asks for "system" and gives bar 4 the type 1, and "none" in measure 6
    // gives bar 5 the type 3, since numbers were being shown until then. The "none" in measure 1
    // has nothing to switch off and leaves no item.
    const struct
    {
        int bar, kind; // -1: no bar number of its own
    } rows[] = { { 0, -1 }, { 1, -1 }, { 2, 2 }, { 3, -1 }, { 4, 1 }, { 5, 3 } };
    for (const auto& r : rows)
    {
        const auto numbers = BarItems (r.bar, ItemType::kBarNumber);
        // This must stay an ASSERT, because numbers[0] is read right after it.
        ASSERT_EQ (numbers.size(), r.kind < 0 ? 0u : 1u) << "bar " << r.bar;
        if (r.kind >= 0)
            EXPECT_EQ (static_cast<const CBarNumber*> (numbers[0])->showType, r.kind) << "bar " << r.bar;
    }
}

TEST_F (ImportTest, AFileWithoutLayoutKeepsTheModelsDistances)
{
    ASSERT_EQ (Import (Doc ({ Bars (2, {}), Bars (2, {}) })), kImportOk);
    CScore plain;
    // The expected distance is taken from a freshly made score instead of a literal, so the test
    // still holds when the model's default changes.
    plain.InitNew (2, 2, false);
    ASSERT_GT (plain.GetLines().Count(), 0);
    EXPECT_EQ (score->GetLines()[0].GetStaff (1)->GetDistance(), plain.GetLines()[0].GetStaff (1)->GetDistance());
}

TEST_F (ImportTest, StavesAndClefsSetTheTracksStaffFlags)
{
    // These attributes stand in for kDivisions in measure 1, so they have to bring their own
    // divisions. The staves element further down goes into measure 2, where the divisions are
    // already known.
    const std::string tab = "<attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef></attributes>";
    const std::string percussion = "<attributes><divisions>1</divisions><clef><sign>percussion</sign></clef></attributes>";
    const std::string staves2 = "<attributes><staves>2</staves></attributes>";
    struct TCase
    {
        const char* name;
        std::string measure1, measure2;
        int trackType;
        // One expectation serves three checks: the two draw flags must equal it, and the staff's
        // hide-meter flag must be its opposite.
        bool metersAndFills;
        uint16_t lineMap; // 0: not looked at
    };
    // The last two cases name the second staff only in measure 2, yet the whole track must end up
    // as type 1. After a tablature clef this also means that the meters and fill rests, switched
    // off by the clef, are on again.
    const TCase cases[] = {
        { "tablature", tab, "", 4, false, 2016 },
        { "percussion", percussion, "", 3, true, 1984 },
        { "tablature, then two staves", tab, staves2, 1, true, 0 },
        { "plain, then two staves", kDivisions, staves2, 1, true, 1984 },
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ (Import (Doc ({ Measure ("1", c.measure1 + kWhole) + Measure ("2", c.measure2 + kWhole) })), kImportOk)
            << c.name;
        const auto& track = score->GetTracks()[0];
        EXPECT_EQ (track.trackType, c.trackType) << c.name;
        EXPECT_EQ ((track.drawFlags & kDrawMeters) != 0, c.metersAndFills) << c.name;
        EXPECT_EQ ((track.drawFlags & kDrawFillRests) != 0, c.metersAndFills) << c.name;
        if (c.lineMap != 0)
        {
            EXPECT_EQ (track.lineMap, c.lineMap) << c.name;
        }
        // Compared in every case, even where the table gives no line map, because the staff has to
        // agree with its track whatever the value is.
        EXPECT_EQ (score->GetLines()[0].GetStaff (0)->lineMap, track.lineMap) << c.name << ": the staves draw the track's lines";
        EXPECT_EQ (score->GetLines()[0].GetStaff (0)->GetFlagB (CStaff::kHideMeterBit), ! c.metersAndFills) << c.name;
        // In this table only the two-staff cases, of type 1, get here; for percussion and
        // tablature nothing is demanded of transposeClef.
        if (c.trackType < 3)
        {
            EXPECT_EQ (track.transposeClef, track.clef) << c.name;
        }
    }
}

// The tie leaving the head of the pitch in the note at the clock.
const CTie* TieOf (const std::vector<CBarItem*>& ties, int pitch)
{
    // The cast is valid only for a list that holds nothing but ties, such as the result of Items
    // with ItemType::kTie. The first tie of the pitch wins, and null means that there is none.
    for (auto* t : ties)
        if (static_cast<CTie*> (t)->GetPitch() == pitch)
            return static_cast<CTie*> (t);
    return nullptr;
}

TEST_F (ImportTest, TiesWithoutAGivenSideTakeTheirNotesSide)
{
    // The chord text goes in front of the notations, and the tie attributes need a leading space
    // because they are pasted straight behind the type attribute.
    const auto tied = [] (const std::string& step, int octave, const std::string& tieAttrs = {}, const std::string& chord = {}) {
        return Note (step, octave, 2, "half", chord + "<notations><tied type=\"start\"" + tieAttrs + "/></notations>");
    };
    const auto end = [] (const std::string& step, int octave, const std::string& chord = {}) {
        return Note (step, octave, 2, "half", chord + "<notations><tied type=\"stop\"/></notations>");
    };
    // Bar 1: a low note (stem up), a high note (stem down); bar 2: a low note tied above
    // by the file; bar 3: a chord of three tied heads.
    const std::string body = Measure ("1", kDivisions + tied ("E", 4) + end ("E", 4))
                             + Measure ("2", tied ("A", 5) + end ("A", 5))
                             + Measure ("3", tied ("E", 4, " placement=\"above\"") + end ("E", 4))
                             + Measure ("4", tied ("C", 4) + tied ("E", 4, {}, "<chord/>") + tied ("G", 4, {}, "<chord/>")
                                                 + end ("C", 4) + end ("E", 4, "<chord/>") + end ("G", 4, "<chord/>"));
    ASSERT_EQ (Import (Doc ({ body })), kImportOk);
    // Bars count from 0 and pitches are MIDI numbers: E4 is 64, A5 is 81, C4 is 60 and G4 is 67.
    struct TCase
    {
        const char* name;
        int bar, pitch;
        bool above;
    };
    // In the chord the outer ties curve away from each other: C4 goes below and G4 above, although
    // the heads share one stem. The middle head, E4, is left open here.
    const TCase cases[] = {
        { "stem up: below", 0, 64, false },        { "stem down: above", 1, 81, true },
        { "placement above", 2, 64, true },        { "chord, lowest head: below", 3, 60, false },
        { "chord, highest head: above", 3, 67, true },
    };
    for (const auto& c : cases)
    {
        const auto ties = Items (0, c.bar, ItemType::kTie);
        const auto* tie = TieOf (ties, c.pitch);
        ASSERT_NE (tie, nullptr) << c.name;
        EXPECT_EQ (tie->IsAbove(), c.above) << c.name;
        // The side that IsAbove reports and the bit must agree, also where the file gave no
        // placement.
        EXPECT_EQ (tie->AboveBit(), c.above) << c.name;
        const auto notes = Notes (0, c.bar);
        ASSERT_FALSE (notes.empty());
        // The tie item alone isn't enough: the head it leaves must be marked as well. The heads
        // are searched by pitch because a chord has several, and an absent pitch leaves the flag
        // false and fails the check.
        bool tiesOut = false;
        for (int h = 0; h < notes[0]->GetHeadCount(); ++h)
            if (notes[0]->Head (h).pitch == c.pitch)
                tiesOut = notes[0]->Head (h).TieOut();
        EXPECT_TRUE (tiesOut) << c.name;
    }
}

TEST_F (ImportTest, TiesOfTwoVoicesOnOneStaffTakeTheirVoicesSides)
{
    // Voice 1 (G4) above voice 2 (D4), both low on the staff: taken alone each would
    // tie below its note; sharing the staff, the upper voice ties above.
    const auto note = [] (const std::string& step, int octave, int voice, const std::string& tie) {
        return Note (step, octave, 2, "half",
                     "<voice>" + std::to_string (voice) + "</voice><notations><tied type=\"" + tie + "\"/></notations>");
    };
    // The backup of 4 takes back the two halves of voice 1, so that voice 2 starts again at the
    // beginning of the bar and both voices sound together.
    const std::string body = Measure ("1", kDivisions + note ("G", 4, 1, "start") + note ("G", 4, 1, "stop")
                                               + "<backup><duration>4</duration></backup>" + note ("D", 4, 2, "start")
                                               + note ("D", 4, 2, "stop"));
    ASSERT_EQ (Import (Doc ({ body })), kImportOk);
    const auto ties = Items (0, 0, ItemType::kTie);
    // G4 is MIDI pitch 67 and D4 is 62, which is enough to tell the two ties apart.
    const auto* upper = TieOf (ties, 67);
    const auto* lower = TieOf (ties, 62);
    ASSERT_NE (upper, nullptr);
    ASSERT_NE (lower, nullptr);
    EXPECT_TRUE (upper->IsAbove()) << "the upper voice ties above";
    EXPECT_FALSE (lower->IsAbove()) << "the lower voice ties below";
}

TEST_F (ImportTest, LyricVersesWithoutAHeightKeepOneLineEach)
{
    // Only the third verse gives a height, so the first two show the fallback and the third shows
    // the conversion.
    const std::string lyrics = "<lyric number=\"1\"><text>one</text></lyric><lyric number=\"2\"><text>two</text></lyric>"
                               "<lyric number=\"3\" default-y=\"-80\"><text>three</text></lyric>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Note ("C", 5, 4, "whole", lyrics)) })), kImportOk);
    // A freshly initialized staff supplies the model's own verse offsets to compare with.
    CStaff plain;
    plain.Init();
    const auto* staff = score->GetLines()[0].GetStaff (0);
    EXPECT_EQ (staff->lyricOffsets[0], plain.lyricOffsets[0]);
    // The next verse stands at least a line of the lyric font lower.
    EXPECT_GE (staff->lyricOffsets[1], plain.lyricOffsets[1]);
    EXPECT_LE (staff->lyricOffsets[1], plain.lyricOffsets[1] + 100);
    EXPECT_NE (staff->lyricOffsets[0], staff->lyricOffsets[1]) << "two verses never share a line";
    // 80 tenths times 7.5 are 600. The sign turns around because default-y counts upwards while
    // the lyric offset grows downwards.
    EXPECT_EQ (staff->lyricOffsets[2], 600);
}
} // namespace

namespace
{
// Keeps the order of the items. The casts are valid only when the list was fetched with
// ItemType::kText.
std::vector<CText*> Texts (const std::vector<CBarItem*>& items)
{
    std::vector<CText*> out;
    for (auto* it : items)
        out.push_back (static_cast<CText*> (it));
    return out;
}

TEST_F (ImportTest, DirectionTextsAtOneNoteMoveApart)
{
    // Both directions precede the same note and ask for the same side, so without any adjustment
    // they would land on top of each other.
    const std::string words = "<direction placement=\"above\"><direction-type><words>dolce</words></direction-type></direction>"
                              "<direction placement=\"above\"><direction-type><words>espressivo</words></direction-type></direction>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + words + kWhole) })), kImportOk);
    const auto texts = Texts (Items (0, 0, ItemType::kText));
    ASSERT_EQ (texts.size(), 2u);
    EXPECT_NE (texts[0]->vOffset, texts[1]->vOffset) << "the second text stands clear of the first";
    // Offsets above the staff are negative, so the smaller one belongs to the higher text. The
    // limit depends on the font: at size 12, for instance, it would be -200 - 192 = -392.
    EXPECT_LT (std::min (texts[0]->vOffset, texts[1]->vOffset), -200 - 16 * texts[0]->GetSingleFont().size)
        << "above the staff, the text that moves goes further up";
}

TEST_F (ImportTest, FontSizesWithoutANumberKeepTheFontsSize)
{
    struct TCase
    {
        const char* size;
        int expected; // -1: the word font's own size
    };
    // A fraction is cut off and not rounded, so 10.7 gives 10. Words such as "medium" aren't
    // numbers and a size of 0 can't be drawn, so they fall back to the font's own size.
    const TCase cases[] = { { "14", 14 }, { "10.7", 10 }, { "medium", -1 }, { "x-large", -1 }, { "0", -1 } };
    for (const auto& c : cases)
    {
        const std::string words = std::string ("<direction><direction-type><words font-size=\"") + c.size
                                  + "\">dolce</words></direction-type></direction>";
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + words + kWhole) })), kImportOk);
        const auto texts = Texts (Items (0, 0, ItemType::kText));
        ASSERT_EQ (texts.size(), 1u) << c.size;
        // Read from the score just imported, so the fallback is compared with the font actually in
        // force and not with a fixed number.
        const int own = score->GetScoreFont (CScore::kMeasureFont).size;
        EXPECT_EQ (texts[0]->GetSingleFont().size, c.expected < 0 ? own : c.expected) << c.size;
        // Guards the fallback cases: if the score font itself had a size of 0 or 1, the comparison
        // above would still pass.
        EXPECT_GT (texts[0]->GetSingleFont().size, 1) << c.size;
    }
}
} // namespace

namespace
{
TEST_F (ImportTest, DynamicsWithoutAHeightKeepClearOfTheLyrics)
{
    // The direction has neither a placement nor a height, so the importer has to find a free place
    // for the dynamic by itself.
    const std::string direction = "<direction><direction-type><dynamics><pp/></dynamics></direction-type></direction>";
    const std::string lyric = "<lyric number=\"1\"><text>pp</text></lyric><lyric number=\"2\"><text>two</text></lyric>";
    std::string body = kDivisions;
    // Four quarters with one dynamic and two verses apiece give the 4 dynamics and 8 lyrics
    // counted below.
    for (int i = 0; i < 4; ++i)
        body += direction + Note ("C", 4, 1, "quarter", lyric);
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    auto* cell = score->GetTrkBar (0, 0);
    ASSERT_NE (cell, nullptr);
    // The bounds are computed in the context of this cell, so the object has to live until the
    // last GetBounds call.
    const CCellItemContext scope (*cell);
    const auto dynamics = Items (0, 0, ItemType::kDynamic);
    const auto lyrics = Items (0, 0, ItemType::kLyric);
    ASSERT_EQ (dynamics.size(), 4u);
    ASSERT_EQ (lyrics.size(), 8u);
    for (auto* d : dynamics)
    {
        TRect a;
        d->Ops().GetBounds (*d, a, scope);
        // An empty rectangle would make the intersection checks below pass without proving
        // anything.
        ASSERT_FALSE (a.isEmpty());
        // Compares a dynamic with the lyrics of the whole bar, not just those of its own note,
        // because a wide syllable can reach under its neighbour. That makes 32 pairs.
        for (auto* l : lyrics)
        {
            TRect b;
            l->Ops().GetBounds (*l, b, scope);
            EXPECT_FALSE (a.intersects (b)) << "a dynamic meets a lyric of verse " << static_cast<CLyric*> (l)->verse;
        }
    }
}
} // namespace
