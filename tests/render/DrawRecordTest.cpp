// The recording context keeps the inked box of what the renderer draws with the piece's
// kind, and the overlap check finds the pieces that must not meet.

#include "render/Artist.h"
#include "render/DrawRecord.h"
#include "render/MusicGlyphs.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// The tag's second field names the part within the item. For a tuplet it is what tells the number
// from the bracket, since kind and item are the same for both; other kinds leave it at other.
TDrawBox Box (EDrawKind kind, int item, float x, float y, float w, float h, int measure = 0)
{
    // A tuplet's box is its number (a digit glyph); TupletLine is its bracket.
    TDrawTag tag {kind, kind == EDrawKind::tuplet ? EDrawKind::tuplet : EDrawKind::other, item, measure};
    return {{x, y, w, h}, tag, kind};
}

// One stroke of the bracket. Several calls with the same item build a whole bracket from a
// horizontal line and its hooks, so the space between them stays free.
TDrawBox TupletLine (int item, float x, float y, float w, float h)
{
    return {{x, y, w, h}, TDrawTag {EDrawKind::tuplet, EDrawKind::other, item, 0}, EDrawKind::tuplet};
}

const juce::Rectangle<float> kPage (0.0f, 0.0f, 1000.0f, 1400.0f);
// Spans x 100 to 900 and y 100 to 1300. The cases count a slur that leaves this area, but not a
// text that does so while still on the page.
const juce::Rectangle<float> kContent (100.0f, 100.0f, 800.0f, 1200.0f);

TEST (DrawRecord, TheRecorderKeepsInkedBoxesWithTheirTagsThroughTransforms)
{
    CArtist artist;
    CBoxRecorder recorder (artist);
    {
        juce::Graphics g (recorder);
        // Boxes are kept in page coordinates, after the transform: the rectangle at 1, 2 is
        // expected at 11, 22, and the text drawn at 100, 100 has its baseline at 120.
        g.setOrigin ({10, 20});
        // The tag is copied into each box as it is drawn, so it can still be read after this scope
        // has ended.
        const TDrawTagScope tag (artist, {EDrawKind::dynamic, EDrawKind::other, 7, 3});
        g.setColour (juce::Colours::black);
        g.fillRect (juce::Rectangle<float> (1.0f, 2.0f, 30.0f, 4.0f));
        g.setColour (juce::Colours::white); // an erasure is not ink
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 50.0f, 50.0f));
        g.setColour (juce::Colours::black);
        g.setFont (20.0f);
        g.drawSingleLineText ("x", 100, 100);
    }
    // Two boxes from three drawing calls: the white fill is left out, though it covers the black
    // bar.
    ASSERT_EQ (recorder.boxes.size(), 2u);
    EXPECT_EQ (recorder.boxes[0].box, juce::Rectangle<float> (11.0f, 22.0f, 30.0f, 4.0f));
    EXPECT_EQ (recorder.boxes[0].kind, EDrawKind::dynamic);
    EXPECT_EQ (recorder.boxes[0].tag.item, 7);
    EXPECT_EQ (recorder.boxes[0].tag.measure, 3);
    // The glyph's ink sits on its baseline, right of its origin.
    const auto glyph = recorder.boxes[1].box;
    EXPECT_GE (glyph.getX(), 110.0f);
    // One unit of slack below the baseline at 120.
    EXPECT_LE (glyph.getBottom(), 121.0f);
    EXPECT_GT (glyph.getHeight(), 4.0f);
    // The box holds the ink of the x, not the line height, so it must be lower than the font size
    // of 20.
    EXPECT_LT (glyph.getHeight(), 20.0f);
}

TEST (DrawRecord, ANoteItemsPiecesTakeTheirKindFromTheRenderersOperation)
{
    CArtist artist;
    const TDrawTagScope tag (artist, {EDrawKind::note, EDrawKind::other, 1, 0});
    EXPECT_EQ (artist.drawTag.Resolved(), EDrawKind::note);
    {
        // For a note item the part decides the kind; before any part is set, the item's own kind
        // is used. Each scope puts back the previous part when it ends.
        const TDrawPartScope stem (artist, EDrawKind::stem);
        EXPECT_EQ (artist.drawTag.Resolved(), EDrawKind::stem);
        // A glyph of no kind of its own keeps the piece being drawn.
        const TDrawPartScope plain (artist, GlyphDrawKind (Glyph::gClef));
        EXPECT_EQ (artist.drawTag.Resolved(), EDrawKind::stem);
    }
    EXPECT_EQ (GlyphDrawKind (Glyph::noteheadBlack), EDrawKind::head);
    EXPECT_EQ (GlyphDrawKind (Glyph::flag8thUp), EDrawKind::flag);
    EXPECT_EQ (GlyphDrawKind (Glyph::augmentationDot), EDrawKind::dot);
    EXPECT_EQ (GlyphDrawKind (0xE883), EDrawKind::tuplet);
    // An item of its own kind keeps it: a dynamic's glyphs are the dynamic.
    const TDrawTagScope dynamic (artist, {EDrawKind::dynamic, EDrawKind::head, 2, 0});
    EXPECT_EQ (artist.drawTag.Resolved(), EDrawKind::dynamic);
}

struct OverlapCase
{
    // Printed when a check fails; all cases share one EXPECT_EQ, so this is what identifies the
    // culprit.
    const char* name;
    std::vector<TDrawBox> boxes;
    // Counts findings, not meeting boxes. Two boxes of lyric 1 that both touch lyric 2 give one,
    // but pieces off the page are counted singly, so two staff lines below the page give two.
    int expected;
};

// Boxes must really overlap to count: a lyric from 200 to 240 meets one that starts at 230, but
// not one at 240 or 241. Clef, key and meter are stricter and need a gap, so a clef ending at 220
// clashes with a meter at 221. Pieces of one item never clash in these cases.
TEST (DrawRecord, OverlapsAreThePairsThatMustNotMeet)
{
    using K = EDrawKind;
    // A bracket's box is far larger than its ink when it slants, so a head inside it is no
    // finding. A tuplet's number is checked against heads, and against the number and single
    // strokes of another tuplet. Staff lines cross dynamics freely but not text, so the outcome
    // depends on the pair of kinds and not on the geometry alone.
    const std::vector<OverlapCase> cases = {
        {"lyric on lyric", {Box (K::lyric, 1, 200, 500, 40, 10), Box (K::lyric, 2, 230, 500, 40, 10)}, 1},
        {"lyrics apart", {Box (K::lyric, 1, 200, 500, 40, 10), Box (K::lyric, 2, 241, 500, 40, 10)}, 0},
        {"letters of one lyric", {Box (K::lyric, 1, 200, 500, 40, 10), Box (K::lyric, 1, 230, 500, 40, 10)}, 0},
        {"text on a staff line", {Box (K::text, 1, 200, 500, 40, 10), Box (K::staffLine, 0, 100, 505, 800, 1)}, 1},
        {"page text on a head", {Box (K::pageText, 0, 200, 500, 40, 10), Box (K::head, 2, 210, 502, 10, 8)}, 1},
        {"dynamic on a stem", {Box (K::dynamic, 1, 200, 500, 20, 10), Box (K::stem, 2, 210, 480, 1, 40)}, 1},
        {"dynamic on a staff line", {Box (K::dynamic, 1, 200, 500, 20, 10), Box (K::staffLine, 0, 100, 505, 800, 1)}, 0},
        {"tuplet number on a head", {Box (K::tuplet, 1, 200, 500, 10, 10), Box (K::head, 2, 205, 505, 10, 8)}, 1},
        {"heads under a slanted tuplet bracket",
         {TupletLine (1, 200, 480, 100, 30), Box (K::tuplet, 1, 245, 470, 10, 10), Box (K::head, 2, 280, 495, 10, 8)},
         0},
        {"text on a lyric", {Box (K::text, 1, 200, 500, 40, 10), Box (K::lyric, 2, 230, 505, 40, 10)}, 1},
        {"dynamic on a lyric", {Box (K::dynamic, 1, 200, 500, 20, 10), Box (K::lyric, 2, 210, 505, 40, 10)}, 1},
        {"hairpin through a lyric", {Box (K::hairpin, 1, 200, 500, 100, 10), Box (K::lyric, 2, 250, 505, 40, 10)}, 1},
        {"text above a lyric", {Box (K::text, 1, 200, 480, 40, 10), Box (K::lyric, 2, 210, 500, 40, 10)}, 0},
        {"tuplet number on another's number",
         {Box (K::tuplet, 1, 245, 470, 10, 10), Box (K::tuplet, 2, 250, 472, 10, 10)}, 1},
        {"tuplet number across another's bracket",
         {TupletLine (1, 200, 475, 100, 1), TupletLine (1, 200, 475, 1, 10), Box (K::tuplet, 2, 245, 470, 10, 10)}, 1},
        {"tuplet number inside another's bracket, clear of its strokes",
         {TupletLine (1, 200, 440, 100, 1), TupletLine (1, 200, 440, 1, 40), TupletLine (1, 299, 440, 1, 40),
          Box (K::tuplet, 1, 245, 430, 10, 10), Box (K::tuplet, 2, 245, 460, 10, 10)},
         0},
        {"dynamic on a mark", {Box (K::dynamic, 1, 200, 500, 20, 10), Box (K::mark, 2, 205, 495, 10, 8)}, 1},
        {"clef within a quarter space of the meter", {Box (K::clef, 0, 200, 480, 20, 50), Box (K::meter, 0, 221, 490, 10, 30)}, 1},
        {"clef and meter a space apart", {Box (K::clef, 0, 200, 480, 20, 50), Box (K::meter, 0, 231, 490, 10, 30)}, 0},
        {"key touching the meter", {Box (K::keySig, 0, 200, 480, 10, 30), Box (K::meter, 0, 211, 490, 10, 30)}, 1},
        {"clef touching the key", {Box (K::clef, 0, 200, 480, 20, 50), Box (K::keySig, 0, 220, 485, 10, 30)}, 1},
        {"accidentals of one key side by side", {Box (K::keySig, 0, 200, 480, 10, 30), Box (K::keySig, 0, 211, 485, 10, 30)}, 0},
        {"heads of two notes", {Box (K::head, 1, 200, 500, 10, 8), Box (K::head, 2, 205, 500, 10, 8)}, 0},
        {"touching edges", {Box (K::lyric, 1, 200, 500, 40, 10), Box (K::lyric, 2, 240, 500, 40, 10)}, 0},
        {"a pair of items counts once",
         {Box (K::lyric, 1, 200, 500, 10, 10), Box (K::lyric, 1, 220, 500, 10, 10), Box (K::lyric, 2, 205, 500, 20, 10)},
         1},
        {"slur into the left margin", {Box (K::slur, 1, 60, 500, 100, 20)}, 1},
        {"slur inside the content", {Box (K::slur, 1, 120, 500, 100, 20)}, 0},
        {"text into the margin", {Box (K::text, 1, 60, 500, 100, 20)}, 0},
        {"glyph off the page", {Box (K::clef, 1, 990, 500, 20, 20)}, 1},
        {"staff lines off the page", {Box (K::staffLine, 0, 100, 1500, 800, 1), Box (K::staffLine, 0, 100, 1510, 800, 1)}, 2},
    };
    // Page and content are the same for every case, so the edge cases work by position: the slur
    // at x 60 starts left of 100, and the clef at 990 with width 20 ends at 1010, beyond the
    // page's 1000.
    for (const auto& c : cases)
        EXPECT_EQ ((int) FindOverlaps (c.boxes, kPage, kContent, 1).size(), c.expected) << c.name;
}

TEST (DrawRecord, AnOverlapNamesItsPageMeasureAndKinds)
{
    // The head is passed first, yet the tuplet is reported first, so the order within a pair does
    // not follow the input. The measure comes from that first piece: index 3 gives 4, where the
    // head's index 4 would have given 5.
    const auto found = FindOverlaps ({Box (EDrawKind::head, 2, 205, 505, 10, 8, 4), Box (EDrawKind::tuplet, 1, 200, 500, 10, 10, 3)},
                                     kPage, kContent, 2);
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].page, 2);
    EXPECT_EQ (found[0].measure, 4); // the tuplet's measure (index 3), 1-based
    EXPECT_EQ (found[0].first, EDrawKind::tuplet);
    EXPECT_EQ (found[0].second, EDrawKind::head);
    EXPECT_EQ (found[0].what, "overlap");
}

TEST (DrawRecord, APictureIsWhitePaperWithWhatWasPainted)
{
    // The callback only paints the black square, which covers pixels 10 to 14 both ways. The white
    // at 0, 0 must therefore come from PaintImage itself.
    const auto image = PaintImage (40, 30, [] (juce::Graphics& g)
                                   {
                                       g.setColour (juce::Colours::black);
                                       g.fillRect (10, 10, 5, 5);
                                   });
    ASSERT_EQ (image.getWidth(), 40);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (12, 12), juce::Colours::black);
}
} // namespace
