// A beam that runs over a bar line, as a MusicXML file brings it: it joins its notes in
// every measure it spans, with a stem for each.

#include "ImportTestSupport.h"

#include "items/Beam.h"
#include "items/RawHead.h"
#include "model/CellItemContext.h"
#include "model/PagePicture.h"
#include "model/TrkBar.h"
#include "settings/FontTable.h"
#include "support/TestData.h"

#include <algorithm>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class BeamAcrossBarline : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        ASSERT_TRUE (SetUpProgramFonts());
        const auto text = fixture ("beams/beam-across-barline.xml").loadFileAsString().toStdString();
        ASSERT_EQ (Import (text), kImportOk);
        score->MakeCurrent();
    }
    // The page's boxes: the beam's part and the stems on each of the two systems.
    void CheckBeamOverTheSystemBreak (bool stemLengths)
    {
        ASSERT_NE (score->GetBars()[0].GetLine(), score->GetBars()[1].GetLine());
        const TScoreZoomScope zoom (*score, ZoomForDpi (150));
        const auto boxes = RecordPageBoxes (*score, 0);
        using R = juce::Rectangle<float>;
        std::vector<R> lines, heads, stems, beams;
        for (const auto& b : boxes)
            if (b.kind == EDrawKind::staffLine)
                lines.push_back (b.box);
            else if (b.kind == EDrawKind::head)
                heads.push_back (b.box);
            else if (b.kind == EDrawKind::stem || (b.kind == EDrawKind::beam && b.box.getHeight() > 3 * b.box.getWidth()))
                stems.push_back (b.box);
            else if (b.kind == EDrawKind::beam)
                beams.push_back (b.box);
        ASSERT_EQ (lines.size(), 10u);
        std::sort (lines.begin(), lines.end(), [] (const R& a, const R& b) { return a.getCentreY() < b.getCentreY(); });
        const float space = lines[1].getCentreY() - lines[0].getCentreY();
        const float split = (lines[4].getCentreY() + lines[5].getCentreY()) / 2;
        const auto onFirst = [split] (const R& r) { return r.getCentreY() < split; };
        const float firstRight = lines[0].getRight(), secondLeft = lines[5].getX();

        ASSERT_EQ (heads.size(), 6u);
        EXPECT_EQ (stems.size(), 6u) << "a stem for each note, none in a margin";
        std::sort (heads.begin(), heads.end(),
                   [&] (const R& a, const R& b) { return onFirst (a) != onFirst (b) ? onFirst (a) : a.getX() < b.getX(); });
        ASSERT_TRUE (onFirst (heads[2]) && ! onFirst (heads[3]));
        for (const int k : { 1, 2, 3 })
        {
            SCOPED_TRACE (k);
            const auto& head = heads[(size_t) k];
            const auto stem = std::find_if (stems.begin(), stems.end(), [&] (const R& s)
                                            { return onFirst (s) == onFirst (head) && s.getCentreX() >= head.getX() - 1
                                                     && s.getCentreX() <= head.getRight() + 1; });
            ASSERT_NE (stem, stems.end()) << "the beamed note has no stem";
            const float x = stem->getCentreX(), tip = stem->getY();
            EXPECT_TRUE (std::any_of (beams.begin(), beams.end(), [&] (const R& p)
                                      { return onFirst (p) == onFirst (head) && p.getX() <= x + 1 && p.getRight() >= x - 1
                                               && tip >= p.getY() - 3 && tip <= p.getBottom() + 3; }))
                << "the stem does not reach the beam";
            if (stemLengths)
                EXPECT_GE (stem->getHeight(), 2.5f * space - 2) << "the beam is not fitted to its notes";
        }
        int pieces[2] {};
        for (const auto& p : beams)
            if (onFirst (p))
            {
                ++pieces[0];
                EXPECT_LE (p.getRight(), firstRight + 1) << "past the first system's right edge";
                EXPECT_GE (p.getRight(), firstRight - space) << "short of the first system's right edge";
            }
            else
            {
                ++pieces[1];
                EXPECT_GE (p.getX(), std::max (secondLeft, heads[3].getX() - 2 * space)) << "before the second system's notes";
            }
        EXPECT_EQ (pieces[0], 1);
        EXPECT_EQ (pieces[1], 1);
    }
};

TEST_F (BeamAcrossBarline, TheBeamCollectsItsNotesOfBothMeasures)
{
    const auto beams = Items (0, 0, ItemType::kBeam);
    ASSERT_EQ (beams.size(), 1u);
    const auto& beam = *static_cast<CBeam*> (beams[0]);
    ASSERT_EQ (beam.firstPart.endBar, 1);
    const CCellItemContext items (*score->GetTrkBar (0, 0));
    CRawHead* notes[CBeam::kMaxNotes];
    int bars[CBeam::kMaxNotes];
    ASSERT_EQ (beam.CollectNotes (notes, CBeam::kMaxNotes, items, bars), 3);
    EXPECT_EQ (std::vector<int> (bars, bars + 3), (std::vector<int> { 0, 0, 1 }));
    EXPECT_EQ (notes[2], Items (0, 1, ItemType::kNote)[0]);
    // Without the measures asked for, the cell's own notes only.
    EXPECT_EQ (beam.CollectNotes (notes, CBeam::kMaxNotes, items), 2);
}

TEST_F (BeamAcrossBarline, EveryNoteOfEitherMeasureHasItsStem)
{
    ASSERT_EQ (score->GetBars()[0].GetLine(), score->GetBars()[1].GetLine());
    const TScoreZoomScope zoom (*score, ZoomForDpi (150));
    const auto boxes = RecordPageBoxes (*score, 0);
    std::vector<juce::Rectangle<float>> heads, stems;
    float beamRight = 0;
    for (const auto& b : boxes)
        if (b.kind == EDrawKind::head)
            heads.push_back (b.box);
        else if (b.kind == EDrawKind::stem
                 || (b.kind == EDrawKind::beam && b.box.getHeight() > 3 * b.box.getWidth()))
            stems.push_back (b.box); // the stems a beam draws are its tall thin pieces
        else if (b.kind == EDrawKind::beam)
            beamRight = std::max (beamRight, b.box.getRight());
    ASSERT_EQ (heads.size(), 6u);
    EXPECT_EQ (stems.size(), 6u);
    // The stem of the beam's note in the second measure stands at its head, and the beam
    // reaches it.
    std::sort (heads.begin(), heads.end(), [] (auto& a, auto& b) { return a.getX() < b.getX(); });
    const auto& head = heads[3];
    const bool stemmed = std::any_of (stems.begin(), stems.end(), [&head] (const auto& s)
                                      { return s.getCentreX() >= head.getX() - 1 && s.getCentreX() <= head.getRight() + 1; });
    EXPECT_TRUE (stemmed) << "the first note after the bar line has no stem";
    EXPECT_GE (beamRight, head.getX());
}

// With a system break at the bar line each system draws its part of the beam: the first
// up to its right edge, the next from just before its first note; every beamed note has
// its stem on its own system, reaching the beam, and no stem stands in a margin. With the
// break from the file each stem is long enough as well.
TEST_F (BeamAcrossBarline, OverASystemBreakEachSystemDrawsItsPartWithItsStems)
{
    for (const bool fromFile : { false, true })
    {
        SCOPED_TRACE (fromFile ? "a break from the file" : "a break set after the import");
        if (fromFile)
        {
            auto text = fixture ("beams/beam-across-barline.xml").loadFileAsString();
            text = text.replace ("<measure number=\"2\">", "<measure number=\"2\"><print new-system=\"yes\"/>");
            ASSERT_EQ (Import (text.toStdString()), kImportOk);
            score->MakeCurrent();
        }
        else
        {
            score->SetBreak (2, -1, 0, 0); // a system break after the first measure
            score->Relayout();
        }
        CheckBeamOverTheSystemBreak (true);
    }
}
} // namespace

namespace
{
// A tie over a system break draws a piece on each system, both recorded as a tie's.
TEST_F (BeamAcrossBarline, ATieOverASystemBreakIsATieOnBothSystems)
{
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1"><part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
<part id="P1">
<measure number="1"><attributes><divisions>2</divisions><time><beats>2</beats><beat-type>4</beat-type></time>
<clef><sign>G</sign><line>2</line></clef></attributes>
<note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><type>quarter</type></note>
<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><tie type="start"/><voice>1</voice><type>quarter</type><notations><tied type="start"/></notations></note>
</measure>
<measure number="2"><print new-system="yes"/>
<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><tie type="stop"/><voice>1</voice><type>quarter</type><notations><tied type="stop"/></notations></note>
<note><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><type>quarter</type></note>
</measure>
</part></score-partwise>)";
    ASSERT_EQ (Import (text), kImportOk);
    score->MakeCurrent();
    ASSERT_NE (score->GetBars()[0].GetLine(), score->GetBars()[1].GetLine());
    const TScoreZoomScope zoom (*score, ZoomForDpi (150));
    const auto boxes = RecordPageBoxes (*score, 0);
    std::vector<float> lines;
    for (const auto& b : boxes)
        if (b.kind == EDrawKind::staffLine)
            lines.push_back (b.box.getCentreY());
    ASSERT_EQ (lines.size(), 10u);
    std::sort (lines.begin(), lines.end());
    const float split = (lines[4] + lines[5]) / 2;
    int ties[2] {};
    for (const auto& b : boxes)
        if (b.kind == EDrawKind::tie)
        {
            ++ties[b.box.getCentreY() < split ? 0 : 1];
            EXPECT_EQ (b.tag.measure, 0) << "the tie belongs to the first measure";
        }
    EXPECT_GE (ties[0], 1) << "the tie's piece on the first system";
    EXPECT_GE (ties[1], 1) << "the tie's piece on the second system";
}
} // namespace
