// The public MusicXML test files: each opens through the dispatcher with a result; those
// refused are refused as unknown files, the rest give a dump; the tablature file's notes
// are the pitches of their strings and frets.

#include "ImportTestSupport.h"

#include "files/ScoreFile.h"
#include "files/ImportServices.h"
#include "items/Slur.h"
#include "model/CellItemContext.h"
#include "settings/FrettedTuningTable.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Corpus : public MusicXmlCorpusTest
{
};

TEST_F (Corpus, EveryFileOpensOrIsRefusedAsUnknown)
{
    const auto folder = MusicXmlCorpus();
    ASSERT_TRUE (folder.isDirectory()) << folder.getFullPathName();
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.xml;*.mxl");
    ASSERT_GT (files.size(), 100);
    int opened = 0;
    for (const auto& f : files)
    {
        CScore s;
        const int result = CScoreFile::Open (s, f);
        // The one file whose parts are missing from its part list is refused.
        if (f.getFileName() == "41h-TooManyParts.xml")
        {
            EXPECT_EQ (result, kOpenUnknownType);
            EXPECT_EQ (OpenErrorMessage (result, f.getFullPathName()), "Unknown file type");
            continue;
        }
        ASSERT_EQ (result, kOpenOk) << f.getFileName();
        EXPECT_TRUE (s.CheckStructure().wasOk()) << f.getFileName();
        EXPECT_TRUE (DumpScore (s).isNotEmpty());
        ++opened;
    }
    EXPECT_EQ (opened, files.size() - 1);
}

TEST_F (Corpus, TheCompressedFileOpensLikeAPlainOne)
{
    const auto folder = MusicXmlCorpus();
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, folder.getChildFile ("90a-Compressed-MusicXML.mxl")), kOpenOk);
    const auto counts = CountScore (s);
    EXPECT_EQ (counts.tracks, 1);
    EXPECT_GT (counts.notes, 0);
}

TEST_F (Corpus, TabNotesAreTheirStringsPitchPlusTheirFret)
{
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, MusicXmlCorpus().getChildFile ("71e-TabStaves.xml")), kOpenOk);
    int checked = 0;
    for (const auto& track : s.GetTracks())
    {
        // The lines of the staff from the top, as positions (the middle line of five is 0).
        std::vector<int> lines;
        for (int bit = 15; bit >= 0; --bit)
            if ((track.lineMap >> bit) & 1)
                lines.push_back (2 * bit - 16);

        for (const auto& cell : track.Cells())
        {
            auto& items = const_cast<CItemBuffer&> (cell.Items());
            for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
                if (it->GetType() == ItemType::kNote && static_cast<CNote*> (it)->IsTablature())
                {
                    const auto* note = static_cast<CNote*> (it);
                    for (int h = 0; h < note->GetHeadCount(); ++h)
                    {
                        const auto& head = note->Head (h);
                        const auto at = std::find (lines.begin(), lines.end(), head.sPos);
                        ASSERT_NE (at, lines.end());
                        const int string = (int) (at - lines.begin());
                        EXPECT_EQ (head.pitch, track.tunings[string] + head.GetHeadType() - 32)
                            << track.GetName() << " string " << string + 1;
                        ++checked;
                    }
                }
        }
    }
    EXPECT_GT (checked, 30);
    EXPECT_EQ (GetTuningName (FindTrackTuning (s.GetTracks()[0])), "Guitar") << "standard tuned";
}
} // namespace

namespace
{
// Every slur of the first two measures runs from a grace note (D5) to its main note (C5):
// two in measure 1, one in measure 2 after other grace notes of the measure.
TEST_F (Corpus, GraceNoteSlursStartOnTheirGraceNotes)
{
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, MusicXmlCorpus().getChildFile ("24a-GraceNotes.xml")), kOpenOk);
    const int expected[] = { 2, 1 };
    for (int b = 0; b < 2; ++b)
    {
        SCOPED_TRACE (b);
        auto* cell = s.GetTrkBar (0, b);
        ASSERT_NE (cell, nullptr);
        int slurs = 0;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kSlur)
            {
                ++slurs;
                const auto* from = static_cast<const CRawNote*> (cell->FindStartNote (*it));
                const auto* to = static_cast<const CRawNote*> (cell->FindEndNote (*it));
                ASSERT_NE (from, nullptr);
                ASSERT_NE (to, nullptr);
                EXPECT_TRUE (from->IsGrace());
                EXPECT_EQ (from->Head (0).pitch, 74) << "D5";
                EXPECT_FALSE (to->IsGrace());
                EXPECT_EQ (to->Head (0).pitch, 72) << "C5";
                // The short slur arches shallowly: its control points stay within half its
                // length (or half a space) of the line between its ends, not a loop below.
                const CCellItemContext cellItems (*cell);
                TPoint p[4];
                static_cast<const CSlur&> (*it).GetShapePoints (p, cellItems);
                const int reach = std::max (cellItems.GetSpaceSize() / 2, std::abs (p[3].x - p[0].x) / 2);
                for (int i = 1; i <= 2; ++i)
                {
                    const int onLine = p[0].y + (p[3].y - p[0].y) * (p[i].x - p[0].x) / std::max (1, p[3].x - p[0].x);
                    EXPECT_LE (std::abs (p[i].y - onLine), reach + 1) << "control point " << i;
                }
            }
        EXPECT_EQ (slurs, expected[b]);
    }
}
} // namespace
