// The engraving check over the public MusicXML test files: the total of pieces that must
// not meet may only fall. The figure is in tests/data/engrave/corpus-overlaps.txt; lower
// it when a change removes overlaps.

#include "ImportTestSupport.h"

#include "files/ScoreFile.h"
#include "files/ImportServices.h"
#include "items/Lyric.h"
#include "items/Slur.h"
#include "model/EngraveCheck.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/PagePicture.h"
#include "model/Staff.h"
#include "settings/FontTable.h"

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
} // namespace

namespace
{
class EngraveFixture : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        ASSERT_TRUE (SetUpProgramFonts());
    }
    TEngraveReport Check (const juce::String& name)
    {
        const auto text = fixture ("engrave/" + name).loadFileAsString().toStdString();
        EXPECT_EQ (Import (text), kImportOk);
        score->MakeCurrent();
        return CheckEngraving (*score);
    }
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
    const int staffTop = page.GetFirstLine()->GetStaff (CLine::kFirstVisible)->GetTopY (0);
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
    const float space = (float) score->GetLine (0)->GetStaff (0)->GetSpaceSize (0);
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
} // namespace
