// The engraving check over the public MusicXML test files: the total of pieces that must
// not meet may only fall. The figure is in tests/data/engrave/corpus-overlaps.txt; lower
// it when a change removes overlaps.

#include "EngraveTestSupport.h"

#include "files/ScoreFile.h"
#include "files/ImportServices.h"
#include "items/BeatChart.h"
#include "items/Lyric.h"
#include "items/RawHead.h"
#include "items/Slur.h"
#include "items/Tuplet.h"
#include "model/EngraveCheck.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/PagePicture.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "render/Units.h"
#include "settings/FontTable.h"

#include <algorithm>
#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class EngraveCorpus : public MusicXmlCorpusTest
{
protected:
    void SetUp() override
    {
        MusicXmlCorpusTest::SetUp();
        if (! IsSkipped())
            ASSERT_TRUE (SetUpProgramFonts());
    }
};

TEST_F (EngraveCorpus, TheTotalOfOverlapsDoesNotRise)
{
    const auto files = MusicXmlCorpus().findChildFiles (juce::File::findFiles, false, "*.xml;*.mxl");
    ASSERT_GT (files.size(), 100);
    int total = 0;
    std::map<std::string, int> byKind;
    for (const auto& f : files)
    {
        CScore s;
        if (CScoreFile::Open (s, f) != kOpenOk)
            continue;
        s.MakeCurrent();
        const auto report = CheckEngraving (s);
        EXPECT_EQ (report.pages, (int) report.systemsPerPage.size()) << f.getFileName();
        total += (int) report.overlaps.size();
        for (const auto& o : report.overlaps)
            ++byKind[o.what + ": " + DrawKindName (o.first) + " / " + DrawKindName (o.second)];
    }
    const int figure = fixture ("engrave/corpus-overlaps.txt").loadFileAsString().trim().getIntValue();
    std::string kinds;
    for (const auto& [k, n] : byKind)
        kinds += "\n  " + std::to_string (n) + " " + k;
    EXPECT_LE (total, figure) << "overlaps by kind:" << kinds;
    if (total < figure)
        std::printf ("the engraving total fell to %d (the figure is %d): lower the figure\n", total, figure);
}

// The compound-directions file's two rehearsal marks open a measure of its second system,
// under the two verses of the first: the room between the systems holds at each
// resolution a page is pictured or printed at, where the staves' whole-unit spaces round
// differently from the texts.
TEST_F (EngraveCorpus, RehearsalMarksKeepClearOfTheVersesAboveAtEachResolution)
{
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, MusicXmlCorpus().getChildFile ("31d-Directions-Compounds.xml")), kOpenOk);
    s.MakeCurrent();
    ASSERT_EQ (s.GetLines().Count(), 2);
    const juce::Rectangle<float> none;
    for (const int dpi : { 150, 300 })
    {
        const TScoreZoomScope zoom (s, ZoomForDpi (dpi));
        int meet = 0;
        for (const auto& o : FindOverlaps (RecordPageBoxes (s, 0), none, none, 1))
            if (o.what == std::string ("overlap") && (o.first == EDrawKind::text || o.second == EDrawKind::text))
                ++meet;
        EXPECT_EQ (meet, 0) << "at " << dpi << " dpi";
    }
}

// The multiple-lyrics file's three verse lines keep apart at each resolution a page is
// shown, pictured or printed at: the lines stand their offsets in the staff's exact space,
// as their text scales, not in the space rounded down to whole units.
TEST_F (EngraveCorpus, VerseLinesKeepApartAtEachResolution)
{
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, MusicXmlCorpus().getChildFile ("61b-MultipleLyrics.xml")), kOpenOk);
    s.MakeCurrent();
    const juce::Rectangle<float> none;
    for (const int dpi : { 100, 150, 200, 300 })
    {
        const TScoreZoomScope zoom (s, ZoomForDpi (dpi));
        int meet = 0;
        for (const auto& o : FindOverlaps (RecordPageBoxes (s, 0), none, none, 1))
            if (o.what == std::string ("overlap") && o.first == EDrawKind::lyric && o.second == EDrawKind::lyric)
                ++meet;
        EXPECT_EQ (meet, 0) << "at " << dpi << " dpi";
    }
}

// The credits file's small line "Two types" stands over the large title: at each
// resolution a white row parts the ink of the two, as it parts the title from the
// subtitle below.
TEST_F (EngraveCorpus, ASmallTitleLineKeepsClearOfTheLargeOneBelow)
{
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, MusicXmlCorpus().getChildFile ("51a-Header-Credits.xml")), kOpenOk);
    s.MakeCurrent();
    for (const int dpi : { 100, 150, 300 })
    {
        const TScoreZoomScope zoom (s, ZoomForDpi (dpi));
        const auto image = PagePicture (s, 0, dpi);
        ASSERT_TRUE (image.isValid());
        const auto title = s.GetPages()[0].GetTitleBlockRect (0);
        ASSERT_FALSE (title.isEmpty());
        // Bands of rows with ink across the title block's width, down the page.
        const float scale = (float) image.getWidth() / (float) s.GetPageWidthView();
        const int left = (int) ((float) title.getX() * scale), right = (int) ((float) title.getRight() * scale);
        const int top = (int) ((float) title.getY() * scale), bottom = (int) ((float) title.getBottom() * scale);
        int bands = 0;
        bool inInk = false;
        for (int y = std::max (0, top - 4); y < std::min (image.getHeight(), bottom + 4); ++y)
        {
            bool ink = false;
            for (int x = std::max (0, left); x < std::min (image.getWidth(), right) && ! ink; ++x)
                ink = image.getPixelAt (x, y).getBrightness() < 0.5f;
            bands += ink && ! inInk ? 1 : 0;
            inInk = ink;
        }
        EXPECT_EQ (bands, 3) << "the title block's three lines at " << dpi << " dpi";
    }
}

// The staff-groups file's one system of many staves is taller than the page at the file's
// size: the score's size is lowered until it fits, and no staff leaves the page.
TEST_F (EngraveCorpus, ASystemTallerThanThePageIsShrunkToFit)
{
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, MusicXmlCorpus().getChildFile ("41c-StaffGroups.xml")), kOpenOk);
    s.MakeCurrent();
    EXPECT_LT (s.GetPrintPct(), 100);
    EXPECT_FALSE (s.HasOverfullPage());
    for (const auto& o : CheckEngraving (s).overlaps)
        EXPECT_NE (o.what, "outside page") << DrawKindName (o.first);
}
} // namespace

namespace
{
class EngraveFixture : public EngraveImportTest
{
};

// A title, a three-line composer block and a long lyricist line: the first system starts
// below them and the two side blocks, which would meet side by side, are stacked.
TEST_F (EngraveFixture, TitleBlocksClearTheFirstStaffAndEachOther)
{
    const auto report = Check ("title-blocks.xml");
    EXPECT_EQ (report.Count (EDrawKind::pageText, EDrawKind::staffLine), 0);
    EXPECT_EQ (report.Count (EDrawKind::pageText, EDrawKind::pageText), 0);
    EXPECT_EQ (report.Count (EDrawKind::pageText, EDrawKind::head), 0);
    EXPECT_EQ (report.overlaps.size(), 0u);
    // The title and both side blocks are drawn on page 1, above the first staff.
    auto& page = *score->GetPage (0);
    const auto title = page.GetTitleBlockRect (0), composer = page.GetTitleBlockRect (2),
               lyricist = page.GetTitleBlockRect (1);
    ASSERT_FALSE (title.isEmpty() || composer.isEmpty() || lyricist.isEmpty());
    const auto* first = page.GetFirstLine();
    const int staffTop = first->GetStaff (CLine::kFirstVisible)->GetTopY (TStaffFrame (*first), 0);
    EXPECT_LE (composer.getBottom(), lyricist.getY());
    EXPECT_LE (title.getBottom(), composer.getY());
    EXPECT_LT (lyricist.getBottom(), staffTop);
}

// The pieces a page draws, as the engraving check records them at 150 dots per inch.
std::vector<TDrawBox> PageBoxes (CScore& s, int page)
{
    const TScoreZoomScope zoom (s, ZoomForDpi (150));
    return RecordPageBoxes (s, page);
}

// A song of voice and piano as notation programs write it, with the distances of its
// defaults and prints: the staves stand as far apart as the file asks (65 tenths, six
// and a half spaces), so that its three systems share the page; only the system whose
// voice has a dynamic below it keeps its verse below the dynamic.
TEST_F (EngraveFixture, AVoiceAndPianoSongTakesTheFilesDistancesBetweenItsStaves)
{
    const auto report = Check ("voice-piano-song.xml");
    EXPECT_EQ (report.overlaps.size(), 0u);
    ASSERT_EQ (report.systemsPerPage.size(), 1u);
    EXPECT_EQ (report.systemsPerPage[0], 3);
    ASSERT_EQ (score->GetLines().Count(), 3);
    const auto* withDynamic = score->GetLines()[0].GetStaff (0);
    for (int i = 1; i < 3; ++i)
    {
        const auto& line = score->GetLines()[i];
        const auto* voice = line.GetStaff (0);
        const auto* piano = line.GetStaff (1);
        ASSERT_EQ (piano->GetSubStaffCount(), 2);
        const double space = voice->spaceSize;
        const double below = (piano->GetTopEdge() - voice->GetBottomPageY()) / space;
        const double between = (piano->GetBottomPageY() - piano->y - 6.0 * space) / space;
        EXPECT_NEAR (below, 6.5, 0.5) << "voice to piano in system " << i + 1;
        EXPECT_NEAR (between, 6.5, 0.5) << "the piano's staves in system " << i + 1;
        EXPECT_LT (voice->lyricOffsets[0], withDynamic->lyricOffsets[0]) << "the verse of system " << i + 1;
    }
}

// A song of voice and piano whose slur and ties run over system breaks: no piece leaves
// its system, carried pieces start after the clef and key of their system, and the slur
// over rising notes arches clear of them.
TEST_F (EngraveFixture, SlursAndTiesOverSystemBreaksStayInTheirSystems)
{
    const auto report = Check ("song-breaks.xml");
    ASSERT_GE (report.systemsPerPage.size(), 1u);
    ASSERT_GE (report.systemsPerPage[0], 2);
    EXPECT_EQ (report.Count (EDrawKind::slur), 0);
    EXPECT_EQ (report.Count (EDrawKind::tie), 0);

    const auto boxes = PageBoxes (*score, 0);
    const float space = (float) score->GetLine (0)->GetStaff (0)->GetSpaceSize (TStaffFrame (*score->GetLine (0)), 0);
    int pieces = 0;
    for (const auto& b : boxes)
    {
        if (b.kind != EDrawKind::slur && b.kind != EDrawKind::tie)
            continue;
        ++pieces;
        // The key signatures beside the piece, left of its middle.
        for (const auto& k : boxes)
            if (k.kind == EDrawKind::keySig && std::abs (k.box.getCentreY() - b.box.getCentreY()) < 6.0f * space &&
                k.box.getCentreX() < b.box.getCentreX())
                EXPECT_GE (b.box.getX(), k.box.getRight()) << "a piece starts across the key signature";
    }
    EXPECT_GT (pieces, 10);

    // The slur from measure 3 to measure 6 lies above notes that rise by more than a
    // space from its start: its control points stand well above the start.
    const auto slurs = Items (0, 2, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    const auto& slur = *static_cast<const CSlur*> (slurs[0]);
    EXPECT_TRUE (slur.IsAbove());
    EXPECT_LE (slur.ctrlY0, -300);
    EXPECT_LE (slur.ctrlY1, -300);
}

// The song's syllables: long ones on short notes widen the notes so that neighbours keep
// apart, and the syllable held over the following note draws its extender.
TEST_F (EngraveFixture, SyllablesKeepApartAndHeldOnesDrawExtenders)
{
    const auto report = Check ("song-breaks.xml");
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::lyric), 0);
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::head), 0);

    // "der" on the half note of measure 1 is held over the first note of measure 2.
    const CLyric* held = nullptr;
    for (auto* it : Items (0, 0, ItemType::kLyric))
        if (static_cast<const CLyric*> (it)->GetText() == "der")
            held = static_cast<const CLyric*> (it);
    ASSERT_NE (held, nullptr);
    EXPECT_TRUE (held->HasFlag (CLyric::kHasUnderline));
    EXPECT_EQ (held->numNotes, 1);
    int lines = 0;
    for (const auto& b : PageBoxes (*score, 0))
        if (b.kind == EDrawKind::lyric && b.box.getHeight() < 3.0f && b.box.getWidth() > 10.0f)
            ++lines;
    EXPECT_GE (lines, 1) << "no extender line drawn";
}

// Syllables that run into the next measure or begin one: the last of a measure and the
// first of the next keep apart across the barline.
TEST_F (EngraveFixture, SyllablesKeepApartAcrossBarlines)
{
    const auto report = Check ("syllables-over-barlines.xml");
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::lyric), 0);
}

// Two half notes a measure under long words: the first word widens the room before the
// first note, and the second note still stands where the spacing put it, clear of the
// first word.
TEST_F (EngraveFixture, NotesStandWhereTheSpacingPutsThemAfterAWideFirstSyllable)
{
    const auto report = Check ("half-note-words.xml");
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::lyric), 0);
    auto& bar = score->GetBars()[1];
    const auto* chart = static_cast<const CBeatChart*> (bar.GetBeatChart());
    ASSERT_NE (chart, nullptr);
    ASSERT_EQ (chart->PulseCount(), 2);
    ASSERT_GT (chart->Pulses()[0].slot, 0) << "the first syllable gives the first note room before it";
    // The room before the first pulse stays as it is; the second pulse takes its share of
    // the width after the first.
    const auto area = GetBarSlotArea (bar);
    const int p0 = chart->Pulses()[0].slot, p1 = chart->Pulses()[1].slot;
    const int x0 = bar.SlotToX (p0, area), x1 = bar.SlotToX (p1, area);
    EXPECT_EQ (x0, area.left + area.firstRoom);
    EXPECT_NEAR ((double) (x1 - x0) / (area.right - x0), (double) (p1 - p0) / (kSlotsPerMeasure - p0), 0.02);
    EXPECT_NEAR (bar.SlotToX (kSlotsPerMeasure, area), area.right, 1);
}

// Tuplets inside tuplets: each shows its own ratio (the file's numbers, else the notes'
// time modification less the ratio of the tuplet around), and the notes keep the time
// modification the file gave them when the outer tuplet is made after the inner one.
TEST_F (EngraveFixture, NestedTupletsShowTheirOwnRatios)
{
    const auto report = Check ("nested-tuplets.xml");
    EXPECT_EQ (report.Count (EDrawKind::tuplet, EDrawKind::head), 0);
    ASSERT_EQ (score->GetBars().Count(), 2);
    for (int b = 0; b < 2; ++b)
    {
        std::vector<std::pair<int, int>> ratios;
        for (auto* it : Items (0, b, ItemType::kTuplet))
            ratios.emplace_back (static_cast<const CTuplet*> (it)->tupletTop, static_cast<const CTuplet*> (it)->tupletBot);
        std::sort (ratios.begin(), ratios.end());
        const std::vector<std::pair<int, int>> want = b == 0 ? std::vector<std::pair<int, int>> { { 3, 2 }, { 5, 4 } }
                                                             : std::vector<std::pair<int, int>> { { 3, 2 }, { 3, 2 } };
        EXPECT_EQ (ratios, want) << "measure " << b + 1;
    }
    // The five sixteenths of measure 1 keep 15:8; the eighth before them 3:2.
    int inner = 0, outer = 0;
    for (auto* it : Items (0, 0, ItemType::kNote))
    {
        const auto& note = *static_cast<const CRawHead*> (it);
        if (note.GetIndex() == 5)
            inner += note.tupletTop == 15 && note.tupletBot == 8 ? 1 : 0;
        else if (note.tupletTop != 0)
            outer += note.tupletTop == 3 && note.tupletBot == 2 ? 1 : 0;
    }
    EXPECT_EQ (inner, 5);
    EXPECT_EQ (outer, 1);
}

// Fermatas and accents below notes in the staff, and fermatas above notes under a verse
// line placed above the staff: each verse line clears the marks on its side.
TEST_F (EngraveFixture, VerseLinesClearTheMarksOnTheirSide)
{
    const auto report = Check ("marks-and-verses.xml");
    EXPECT_EQ (report.Count (EDrawKind::mark, EDrawKind::lyric), 0);
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::lyric), 0);
    int marks = 0;
    for (const auto& b : PageBoxes (*score, 0))
        marks += b.kind == EDrawKind::mark ? 1 : 0;
    EXPECT_GE (marks, 6) << "the marks are recorded as marks";
    std::map<juce::String, int> verseOf;
    for (int b = 0; b < 2; ++b)
        for (auto* it : Items (0, b, ItemType::kLyric))
            verseOf[static_cast<const CLyric*> (it)->GetText()] = static_cast<const CLyric*> (it)->verse;
    const auto* staff = score->GetLine (0)->GetStaff (0);
    EXPECT_GT (staff->lyricOffsets[verseOf["Hold"] & 7], 500) << "the line below moved under the marks";
    EXPECT_LT (staff->lyricOffsets[verseOf["Over"] & 7], -450) << "the line above rose over the fermatas";
}

// Words above the staff at no height the file gives: their descenders stay clear of the
// top staff line.
TEST_F (EngraveFixture, WordsAboveTheStaffClearItsTopLine)
{
    const auto report = Check ("words-above.xml");
    EXPECT_EQ (report.Count (EDrawKind::text, EDrawKind::staffLine), 0);
    EXPECT_EQ (Items (0, 0, ItemType::kText).size() + Items (0, 0, ItemType::kExpression).size(), 1u);
}

// Ten measures of long syllables on quarter notes: breaking measures each system as its
// justification shares the system out (staff size, header, the width of that system), so
// no system holds more than its room and the syllables keep their widths.
TEST_F (EngraveFixture, BreakingLeavesEverySystemRoomForItsSyllables)
{
    const auto report = Check ("lyrics-breaking.xml");
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::lyric), 0);
    ASSERT_GE (score->GetLines().Count(), 2);
    const auto scaled = [] (int64_t v, const CLine& line) { return (v * line.maxSpacing + 49) / 100; };
    for (const auto& line : score->GetLines())
    {
        int64_t need = 0;
        for (int b = line.firstBar; b < line.firstBar + line.numBars; ++b)
            need += scaled (score->GetBars()[b].GetMinWidth(), line);
        EXPECT_LE (need, line.width - line.headerWidth - scaled (line.rightEdgeGap, line))
            << "system " << line.GetIndex() << " is squeezed";
    }
}

// Syllables under the second staff of a part clear that staff's low notes, as those under
// the first staff clear its own.
TEST_F (EngraveFixture, SyllablesUnderASecondStaffClearItsLowNotes)
{
    const auto report = Check ("lyrics-second-staff.xml");
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::head), 0);
}

// Lyric lines numbered 1, 2 and with a word, and a line placed above the staff for a
// second voice: each gets a line of its own, below the low notes or above the staff.
TEST_F (EngraveFixture, LyricLinesTakeLinesOfTheirOwn)
{
    const auto report = Check ("verse-lines.xml");
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::lyric), 0);
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::head), 0);
    std::map<juce::String, int> verseOf;
    for (auto* it : Items (0, 0, ItemType::kLyric))
        verseOf[static_cast<const CLyric*> (it)->GetText()] = static_cast<const CLyric*> (it)->verse;
    EXPECT_EQ (verseOf["Morning"], 0);
    EXPECT_EQ (verseOf["Evening"], 1);
    EXPECT_EQ (verseOf["NIGHT"], 2);
    EXPECT_GT (verseOf["above"], 2);
    const auto* staff = score->GetLine (0)->GetStaff (0);
    EXPECT_LT (staff->lyricOffsets[verseOf["above"]], -200) << "the line above stands above the staff";
}

// A dotted eighth with its stem up: the dot stands right of the flag, not under it.
TEST_F (EngraveFixture, DotsStandClearOfFlags)
{
    Check ("song-breaks.xml");
    const auto boxes = PageBoxes (*score, 0);
    int dotted = 0;
    for (const auto& flag : boxes)
        if (flag.kind == EDrawKind::flag)
            for (const auto& dot : boxes)
                if (dot.kind == EDrawKind::dot && dot.tag.item == flag.tag.item)
                {
                    ++dotted;
                    EXPECT_FALSE (dot.box.intersects (flag.box));
                    EXPECT_GE (dot.box.getX(), flag.box.getRight());
                }
    EXPECT_GT (dotted, 0);
}

// A clef that changes at the start of a measure within a system stands after the barline
// and before the measure's key signature, and the notes follow both.
TEST_F (EngraveFixture, AClefChangeAtAMeasureStartStandsBeforeTheKeySignature)
{
    std::string high, low;
    for (int k = 0; k < 4; ++k)
    {
        high += Note ("D", 5, 1, "quarter");
        low += Note ("D", 3, 1, "quarter");
    }
    // Measure 2 changes clef and key, measure 3 only the clef.
    const std::string both = "<attributes><key><fifths>2</fifths></key><clef><sign>F</sign><line>4</line></clef>"
                             "</attributes>";
    const std::string clefOnly = "<attributes><clef><sign>G</sign><line>2</line></clef></attributes>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + high) + Measure ("2", both + low) + Measure ("3", clefOnly + high) })),
               kImportOk);
    score->MakeCurrent();
    ASSERT_EQ (score->GetLines().Count(), 1);
    const auto boxes = PageBoxes (*score, 0);
    const auto joined = [&boxes] (int measure, EDrawKind kind)
    {
        juce::Rectangle<float> r;
        for (const auto& b : boxes)
            if (b.tag.measure == measure && b.kind == kind)
                r = r.isEmpty() ? b.box : r.getUnion (b.box);
        return r;
    };
    for (const int measure : { 1, 2 })
    {
        const auto clef = joined (measure, EDrawKind::clef), key = joined (measure, EDrawKind::keySig),
                   heads = joined (measure, EDrawKind::head), before = joined (measure - 1, EDrawKind::head);
        ASSERT_FALSE (clef.isEmpty()) << measure;
        ASSERT_FALSE (heads.isEmpty()) << measure;
        EXPECT_GT (clef.getX(), before.getRight()) << measure;
        EXPECT_LT (clef.getRight(), heads.getX()) << measure;
        if (measure == 1)
        {
            ASSERT_FALSE (key.isEmpty());
            EXPECT_LE (clef.getRight(), key.getX()) << "the clef stands before the key";
            EXPECT_LE (key.getRight(), heads.getX());
        }
    }
    EXPECT_EQ (CheckEngraving (*score).Count (EDrawKind::clef), 0);
}

// A clef that changes at the start of a later system is shown by that system's header
// (as its key would be), not drawn a second time by the item over the old clef.
TEST_F (EngraveFixture, AClefChangeOpeningASystemIsShownByItsHeader)
{
    std::string high, low;
    for (int k = 0; k < 4; ++k)
    {
        high += Note ("D", 5, 1, "quarter");
        low += Note ("D", 3, 1, "quarter");
    }
    const std::string toBass = "<print new-system=\"yes\"/><attributes><clef><sign>F</sign><line>4</line></clef></attributes>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + high) + Measure ("2", high) + Measure ("3", toBass + low) })),
               kImportOk);
    score->MakeCurrent();
    ASSERT_EQ (score->GetLines().Count(), 2);
    ASSERT_NE (score->GetLines()[1].GetStaff (0), nullptr);
    EXPECT_EQ (score->GetLines()[0].GetStaff (0)->clefs[0], 0);
    EXPECT_EQ (score->GetLines()[1].GetStaff (0)->clefs[0], 1) << "the second system's header shows the bass clef";
    int clefs = 0;
    for (const auto& b : PageBoxes (*score, 0))
        clefs += b.kind == EDrawKind::clef ? 1 : 0;
    EXPECT_EQ (clefs, 2) << "one clef per system header, none drawn twice";
    EXPECT_EQ (CheckEngraving (*score).Count (EDrawKind::clef), 0);
}

// The brace of a grand staff whose staves stand far apart keeps its weight: it grows
// wider with its height.
TEST_F (EngraveFixture, TallBracesGrowWide)
{
    Check ("tall-grand-staff.xml");
    int braces = 0;
    for (const auto& b : PageBoxes (*score, 0))
        if (b.kind == EDrawKind::bracket)
        {
            ++braces;
            EXPECT_GT (b.box.getHeight(), 0.0f);
            EXPECT_GE (b.box.getWidth() * 12.0f, b.box.getHeight());
        }
    EXPECT_GT (braces, 0);
}

// A piano part's dynamics and hairpins stand at the dynamics line of their own staff: the
// upper staff's between the staves, the lower staff's below the bass staff.
TEST_F (EngraveFixture, PianoDynamicsStandAtTheLineOfTheirOwnStaff)
{
    const auto direction = [] (const std::string& type, int staff)
    {
        return "<direction placement=\"below\"><direction-type>" + type + "</direction-type><staff>" + std::to_string (staff)
               + "</staff></direction>";
    };
    const auto note = [] (const char* step, int octave, int staff)
    {
        return std::string ("<note><pitch><step>") + step + "</step><octave>" + std::to_string (octave)
               + "</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type><staff>" + std::to_string (staff)
               + "</staff></note>";
    };
    const std::string attributes = "<attributes><divisions>1</divisions><staves>2</staves><clef number=\"1\"><sign>G</sign>"
                                   "<line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    const std::string body = attributes + direction ("<dynamics><f/></dynamics>", 1) + note ("C", 5, 1) + note ("C", 5, 1)
                             + note ("C", 5, 1) + note ("C", 5, 1) + "<backup><duration>4</duration></backup>"
                             + direction ("<dynamics><p/></dynamics>", 2) + direction ("<wedge type=\"crescendo\"/>", 2)
                             + note ("C", 3, 2) + note ("C", 3, 2) + direction ("<wedge type=\"stop\"/>", 2) + note ("C", 3, 2)
                             + note ("C", 3, 2);
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    const auto boxes = RecordPageBoxes (*score, 0);
    std::vector<float> lines;
    std::vector<juce::Rectangle<float>> dynamics, hairpins;
    for (const auto& b : boxes)
        if (b.kind == EDrawKind::staffLine)
            lines.push_back (b.box.getCentreY());
        else if (b.kind == EDrawKind::dynamic)
            dynamics.push_back (b.box);
        else if (b.kind == EDrawKind::hairpin)
            hairpins.push_back (b.box);
    std::sort (lines.begin(), lines.end());
    lines.erase (std::unique (lines.begin(), lines.end(), [] (float a, float b) { return std::abs (a - b) < 0.5f; }), lines.end());
    ASSERT_EQ (lines.size(), 10u);
    ASSERT_EQ (dynamics.size(), 2u);
    ASSERT_FALSE (hairpins.empty());
    std::sort (dynamics.begin(), dynamics.end(), [] (const auto& a, const auto& b) { return a.getY() < b.getY(); });
    EXPECT_GT (dynamics[0].getY(), lines[4]) << "f below the treble staff";
    EXPECT_LT (dynamics[0].getBottom(), lines[5]) << "f above the bass staff";
    EXPECT_GT (dynamics[1].getY(), lines[9]) << "p below the bass staff";
    for (const auto& h : hairpins)
        EXPECT_GT (h.getY(), lines[9]) << "the crescendo below the bass staff";
}

// A tablature part shows fret numbers on its strings, not note heads (the quarters' stems
// stand below the strings).
TEST_F (EngraveFixture, TablatureNotesShowTheirFrets)
{
    const std::string attributes = "<attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
                                   "<staff-details><staff-lines>6</staff-lines></staff-details></attributes>";
    std::string body = attributes;
    const int frets[4] = { 0, 3, 12, 5 };
    for (int i = 0; i < 4; ++i)
        body += "<note><pitch><step>E</step><octave>3</octave></pitch><duration>1</duration><type>quarter</type>"
                "<notations><technical><string>" + std::to_string (i + 1) + "</string><fret>" + std::to_string (frets[i])
                + "</fret></technical></notations></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    const auto boxes = RecordPageBoxes (*score, 0);
    int heads = 0, lines = 0;
    std::vector<juce::Rectangle<float>> numbers;
    for (const auto& b : boxes)
        if (b.kind == EDrawKind::head)
            ++heads;
        else if (b.kind == EDrawKind::staffLine)
            ++lines;
        else if (b.tag.kind == EDrawKind::note && b.kind != EDrawKind::stem && b.kind != EDrawKind::flag)
            numbers.push_back (b.box);
    EXPECT_EQ (heads, 0) << "no note-head glyphs on a tablature staff";
    EXPECT_EQ (lines, 6);
    EXPECT_EQ (numbers.size(), 5u) << "the digits of 0, 3, 12 and 5";
}

// Two grace notes under a double beam between two notes: each grace is drawn at the grace
// size, clear of its neighbours, and has its stem up to the beam.
TEST_F (EngraveFixture, BeamedGraceNotesHaveTheirStems)
{
    const auto grace = [] (const char* step, const char* beam)
    {
        return std::string ("<note><grace/><pitch><step>") + step + "</step><octave>5</octave></pitch><type>16th</type>"
               "<beam number=\"1\">" + beam + "</beam><beam number=\"2\">" + beam + "</beam></note>";
    };
    const std::string half = "<note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration><type>half</type></note>";
    const std::string body = kDivisions + half + grace ("E", "begin") + grace ("D", "end") + half;
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    // The beam draws the stems of its notes: thin upright pieces that reach the grace heads.
    std::vector<juce::Rectangle<float>> heads, beamStems;
    for (const auto& b : RecordPageBoxes (*score, 0))
        if (b.kind == EDrawKind::head)
            heads.push_back (b.box);
        else if (b.kind == EDrawKind::beam && b.box.getWidth() < b.box.getHeight() / 4)
            beamStems.push_back (b.box);
    ASSERT_EQ (heads.size(), 4u);
    std::sort (heads.begin(), heads.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
    for (int g = 1; g <= 2; ++g)
    {
        EXPECT_NEAR (heads[(size_t) g].getWidth() / heads[0].getWidth(), 0.6f, 0.08f) << "grace " << g;
        EXPECT_LT (heads[(size_t) g].getRight(), heads[(size_t) g + 1].getX()) << "grace " << g;
    }
    ASSERT_EQ (beamStems.size(), 2u) << "a stem for each grace note";
    std::sort (beamStems.begin(), beamStems.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
    for (int g = 0; g < 2; ++g)
    {
        // Up stems stand at the right edge of their grace head and reach down to it.
        const auto& head = heads[(size_t) g + 1];
        EXPECT_NEAR (beamStems[(size_t) g].getRight(), head.getRight(), head.getWidth() / 3) << "grace " << g;
        EXPECT_GE (beamStems[(size_t) g].getBottom(), head.getCentreY()) << "grace " << g;
    }
}

// Eight measures whose syllables need more than a system's width are broken into systems
// by width instead of being pressed into one, where the words would run into each other.
TEST_F (EngraveFixture, FewMeasuresThatOverfillASystemAreBroken)
{
    std::string measures;
    for (int m = 1; m <= 8; ++m)
    {
        std::string body = m == 1 ? kDivisions : std::string();
        for (int k = 0; k < 4; ++k)
            body += Note ("C", 5, 1, "quarter", "<lyric number=\"1\"><text>Wunderschoensten" + std::to_string (k) + "</text></lyric>");
        measures += Measure (std::to_string (m), body);
    }
    ASSERT_EQ (Import (Doc ({ measures })), kImportOk);
    score->MakeCurrent();
    EXPECT_GT (score->GetLines().Count(), 1);
    EXPECT_EQ (CheckEngraving (*score).Count (EDrawKind::lyric, EDrawKind::lyric), 0);
}

} // namespace
