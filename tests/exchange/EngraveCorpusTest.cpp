// The engraving check over the public MusicXML test files: the total of pieces that must
// not meet may only fall. The figure is in tests/data/engrave/corpus-overlaps.txt; lower
// it when a change removes overlaps.

#include "ImportTestSupport.h"

#include "files/ScoreFile.h"
#include "files/ImportServices.h"
#include "model/EngraveCheck.h"
#include "model/Line.h"
#include "model/Page.h"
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
} // namespace
