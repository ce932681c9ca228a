// The engraving check over the public MusicXML test files: the total of pieces that must
// not meet may only fall. The figure is in tests/data/engrave/corpus-overlaps.txt; lower
// it when a change removes overlaps.

#include "ImportTestSupport.h"

#include "files/ImportServices.h"
#include "model/EngraveCheck.h"
#include "settings/FontTable.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class EngraveCorpus : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        InstallMusicXmlImport();
        if (! MusicXmlCorpus().isDirectory())
            GTEST_SKIP() << "no MusicXML corpus at " << MusicXmlCorpus().getFullPathName();
        ASSERT_TRUE (SetUpProgramFonts());
    }
    void TearDown() override
    {
        SetMusicXmlImporter ({});
        ImportTest::TearDown();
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
        if (s.Open (f) != kOpenOk)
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
