// Quarter-tone and triple accidentals: read from MusicXML, drawn with their own signs,
// kept in the score file and written back.

#include "ExportTestSupport.h"

#include "files/ScoreFile.h"
#include "items/Pitch.h"
#include "model/Page.h"
#include "model/TrkBar.h"
#include "settings/FontTable.h"
#include "support/MusicFontMetrics.h"
#include "support/RecordingArtist.h"
#include "support/TestData.h"

#include <algorithm>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class ImportAccidentals : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        ASSERT_TRUE (SetUpProgramFonts());
    }
    std::string Fixture() { return fixture ("musicxml/quarter-tones-triples.xml").loadFileAsString().toStdString(); }

    // Every head of the first track as "pitch extra code shown", measure by measure, the
    // heads of a chord from the lowest.
    std::vector<std::string> Heads()
    {
        std::vector<std::string> out;
        for (int b = 0; b < score->GetBars().Count(); ++b)
            for (auto* n : Notes (0, b))
            {
                std::vector<const TNoteHead*> heads;
                for (int h = 0; h < n->GetHeadCount(); ++h)
                    heads.push_back (&n->Head (h));
                std::sort (heads.begin(), heads.end(), [] (auto* x, auto* y) { return x->sPos < y->sPos; });
                for (const auto* h : heads)
                    out.push_back (std::to_string (h->pitch) + " " + std::to_string (h->GetExtraAccidental()) + " "
                                   + std::to_string (h->GetAccidental()) + (h->ShowAcc() ? " shown" : ""));
            }
        return out;
    }
};

// The fixture's notes: measure 1 a quarter sharp, the plain C after it (a natural), a
// three-quarter sharp, a quarter flat from its alteration alone; measure 2 a three-quarter
// flat from its alteration, a triple sharp, a triple flat from its alteration, a flat;
// measure 3 two chords of a triple flat and a sharp a third apart, and a double sharp.
const std::vector<std::string> kHeads = {
    "72 1 3 shown", "72 0 3 shown", "75 2 1 shown", "76 3 3 shown",                    // C C D E
    "76 4 2 shown", "70 5 4 shown", "66 6 5 shown", "70 0 2 shown",                    // F G A B
    "69 6 5 shown", "77 0 1 shown", "69 0 4 shown", "73 0 1 shown", "73 6 5 shown",    // C+E, G, C+E
};

TEST_F (ImportAccidentals, EachKindIsReadDrawnSavedAndWrittenBack)
{
    ASSERT_EQ (Import (Fixture()), kImportOk);
    EXPECT_EQ (Heads(), kHeads) << "the pitch keeps the alteration's whole semitones";

    // Drawn: each head's own sign; no two signs of a chord meet, and no sign meets a head.
    score->MakeCurrent();
    RecordingArtist artist;
    {
        const ScopedCurrentArtist current (artist);
        for (auto& page : score->GetPages())
            page.Draw (artist);
    }
    struct TBox
    {
        uint32_t code;
        float left, right, y, space;
    };
    std::vector<TBox> signs, heads;
    for (const auto& g : artist.glyphs())
    {
        const auto* m = glyphMetrics ((uint16_t) g.code);
        if (m == nullptr)
            continue;
        const float space = artist.emOf (g.font.size) / 4.0f;
        const TBox box {g.code, g.x + (float) m->sw.x * space, g.x + (float) m->ne.x * space, g.y, space};
        if ((g.code >= 0xE260 && g.code <= 0xE266) || (g.code >= 0xE280 && g.code <= 0xE283))
            signs.push_back (box);
        else if (g.code == 0xE0A4)
            heads.push_back (box);
    }
    std::vector<uint32_t> codes;
    for (const auto& s : signs)
        codes.push_back (s.code);
    std::sort (codes.begin(), codes.end());
    EXPECT_EQ (codes, (std::vector<uint32_t> {0xE260, 0xE261, 0xE262, 0xE262, 0xE263, 0xE265, 0xE266, 0xE266, 0xE266,
                                              0xE280, 0xE281, 0xE282, 0xE283}));
    ASSERT_EQ (heads.size(), 13u);
    const auto meet = [] (const TBox& a, const TBox& b)
    { return a.left < b.right - 0.5f && b.left < a.right - 0.5f && std::abs (a.y - b.y) < 3.0f * a.space; };
    for (size_t i = 0; i < signs.size(); ++i)
    {
        for (size_t j = i + 1; j < signs.size(); ++j)
            EXPECT_FALSE (meet (signs[i], signs[j])) << std::hex << "U+" << signs[i].code << " and U+" << signs[j].code;
        for (const auto& h : heads)
            EXPECT_FALSE (meet (signs[i], h)) << std::hex << "U+" << signs[i].code << " on a head";
    }

    // Kept through the score file.
    juce::TemporaryFile saved (".kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (*score, saved.getFile().getFullPathName()).wasOk());
    score = std::make_unique<CScore>();
    ASSERT_EQ (CScoreFile::Open (*score, saved.getFile()), kOpenOk);
    EXPECT_EQ (Heads(), kHeads) << "read from the score file";

    // Written back as the alteration and the accidental's own value, and read again alike.
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    std::vector<std::string> written;
    for (const auto* note : FindAll (*tree, "note"))
        if (const auto* pitch = note->getChildByName ("pitch"))
            written.push_back ((ChildText (*pitch, "step") + " " + ChildText (*pitch, "alter") + " "
                                + ChildText (*note, "accidental")).toStdString());
    std::sort (written.begin(), written.end());
    EXPECT_EQ (written, (std::vector<std::string> {"A -3 triple-flat", "B -1 flat", "C -3 triple-flat", "C 0.5 quarter-sharp",
                                                   "C 1 sharp", "C <none> natural", "D 1.5 three-quarters-sharp",
                                                   "E -0.5 quarter-flat", "E -3 triple-flat", "E 1 sharp",
                                                   "F -1.5 three-quarters-flat", "G 2 double-sharp", "G 3 triple-sharp"}));
    const std::string exported = text;
    ASSERT_EQ (Import (exported), kImportOk);
    EXPECT_EQ (Heads(), kHeads) << "the export read again";
}

// A head whose pitch no longer carries its sign's semitones (moved or given another
// accidental) loses the sign and shows the plain one its pitch calls for.
TEST_F (ImportAccidentals, ASignGoesWhenThePitchNoLongerCarriesIt)
{
    ASSERT_EQ (Import (Fixture()), kImportOk);
    auto notes = Notes (0, 1);
    ASSERT_EQ (notes.size(), 4u);
    auto& tripleSharp = notes[1]->Head (0);
    ASSERT_EQ (tripleSharp.GetExtraAccidental(), kExtTripleSharp);
    tripleSharp.pitch = (uint8_t) (tripleSharp.pitch - 1);
    score->GetTrkBar (0, 1)->RecalcAccidentals();
    EXPECT_EQ (tripleSharp.GetExtraAccidental(), kExtNone);
    EXPECT_EQ (tripleSharp.GetAccidental(), kAccDoubleSharp);

    auto& tripleFlat = notes[2]->Head (0);
    ASSERT_EQ (tripleFlat.GetExtraAccidental(), kExtTripleFlat);
    notes[2]->SetHeadAccidental (0, kAccFlat, false, 0, 0, true);
    EXPECT_EQ (tripleFlat.GetExtraAccidental(), kExtNone) << "the accidental chosen replaces the sign";
    EXPECT_EQ (tripleFlat.pitch, 68);
}
} // namespace
