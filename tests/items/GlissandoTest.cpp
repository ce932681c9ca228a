/*
 * Tests a glissando line between two notes: deleting it, cutting its text, drawing it straight or
 * wavy, dragging its middle and carrying it through XML. The item lives in a raw record, and a
 * context owned by the fixture answers its questions about notes, spacing and score or part view.
 * Deletion also changes other items, the notes at the ends and between them, which it finds
 * through functions that a test plugs into that context.
 */
#include "support/FakeItemContext.h"
#include "LineAndGraphicTestSupport.h"

#include "items/Glissando.h"
#include "items/RawNote.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct GlissandoTest : LineAndGraphicFixture
{
    test::TFakeItemContext ctx;
    Record r;
    CGlissando& item = r.As<CGlissando>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        ctx.barCount = 4;
        NewKind (CGlissando::kCode, r);
        // Gives the line some length, so that its start, middle and end are separate points. The
        // zero-length test takes this back.
        item.SetSlot (100);
        item.endSlot = 600;
        item.endSPos = 4;
        item.lineThickness = 16;
    }
    void TearDown() override { LineAndGraphicFixture::TearDown(); }
};

// Lays out a note with one head directly in the bytes, muted so that a test can see whether the
// mute is lifted. sPos has to fit in a signed byte.
void MakeNote (Record& n, int sPos)
{
    n.bytes.fill (0);
    auto& note = n.As<CRawNote>();
    note.SetType (144);
    note.SetSize (CRawNote::kFixedPart + 16);
    note.headCount = 1;
    note.Head (0).sPos = (int8_t) sPos;
    note.SetMuted (true);
}
} // namespace

TEST_F (GlissandoTest, DeletingClearsTheFlagsAndUnmutesTheNotesBetween)
{
    Record start, middle, end;
    MakeNote (start, 0);
    MakeNote (middle, 2);
    MakeNote (end, 4);
    start.As<CRawNote>().Head (0).SetGlissOut (true);
    end.As<CRawNote>().Head (0).SetGlissIn (true);
    // These functions hold references to local records, while ctx belongs to the fixture and lives
    // longer, so they must not be called after the test body has returned.
    ctx.findStartNote = [&] (const CBarItem&) { return TFoundItem{&start.Bar(), 0}; };
    ctx.findEndNote = [&] (const CBarItem&) { return TFoundItem{&end.Bar(), 0}; };
    // Offers the two end notes along with the middle one and writes no more than capacity entries.
    ctx.notesInSpan = [&] (int, int, int, int, CBarItem** out, int capacity)
    {
        CBarItem* all[] = {&start.Bar(), &middle.Bar(), &end.Bar()};
        const int n = std::min (3, capacity);
        for (int i = 0; i < n; ++i)
            out[i] = all[i];
        return n;
    };
    item.MarkDeleted (ctx);
    EXPECT_TRUE (item.IsDeleted());
    EXPECT_FALSE (start.As<CRawNote>().Head (0).GlissOut());
    EXPECT_FALSE (end.As<CRawNote>().Head (0).GlissIn());
    for (Record* n : {&start, &middle, &end})
        EXPECT_FALSE (n->Bar().IsMuted());
}

// findEndNote is left unset, so just the start note is found, and it is still unmuted. The middle
// note stays muted although notesInSpan would offer it: with one end missing, the span between the
// notes is not swept.
TEST_F (GlissandoTest, WithoutBothNotesTheNotesBetweenKeepTheirMute)
{
    Record start, middle;
    MakeNote (start, 0);
    MakeNote (middle, 2);
    start.As<CRawNote>().Head (0).SetGlissOut (true);
    ctx.findStartNote = [&] (const CBarItem&) { return TFoundItem{&start.Bar(), 0}; };
    ctx.notesInSpan = [&] (int, int, int, int, CBarItem** out, int)
    {
        out[0] = &middle.Bar();
        return 1;
    };
    item.MarkDeleted (ctx);
    EXPECT_FALSE (start.Bar().IsMuted());
    EXPECT_TRUE (middle.Bar().IsMuted());
}

TEST_F (GlissandoTest, TextIsCutTo31BytesAtACharacterBoundary)
{
    item.SetText (juce::String::repeatedString ("g", 40));
    EXPECT_EQ (std::strlen (item.text), 31u);
    // One byte is left for a character that needs two, so none of it is kept.
    item.SetText (juce::String::repeatedString ("a", 30) + juce::String::fromUTF8 ("\xc3\xa9"));
    EXPECT_EQ (std::strlen (item.text), 30u);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (item.text, 32));
    auto e = WriteKindXml (item);
    // Reading from XML has to keep the same limit as SetText.
    e->setAttribute ("text", juce::String::repeatedString ("z", 100));
    Record back;
    ReadKindXml (*e, CGlissando::kCode, back);
    EXPECT_EQ (back.As<CGlissando>().GetText().length(), 31);
}

TEST_F (GlissandoTest, DrawsStraightOrWavyWithTheDefaultText)
{
    // The text itself is empty, so the default "gliss." is drawn in its place.
    item.hasText = 1;
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.Draw (artist, ctx);
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 1u);
    const auto texts = TopCalls (artist, "DrawTextRotated");
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0].text, "gliss.");
    artist.clear();
    item.SetLineStyle (1);
    item.SetLineStyle (7); // ignored
    EXPECT_EQ (item.style, 1);
    item.Draw (artist, ctx);
    const auto wave = TopCalls (artist, "DrawGlyphLine");
    ASSERT_EQ (wave.size(), 1u);
    EXPECT_EQ (wave[0].code, 0xEAA9u);
}

TEST_F (GlissandoTest, ZeroLengthDrawsItsTextAtTheStartPlusOffsets)
{
    // With both ends on one point the line has no direction to place text along, so the text point
    // p[3] is simply the start plus txHOffset. At 8 units per space, 100 hundredths give (800 +
    // 49) / 100 = 8; the 49 is there for rounding.
    item.endSlot = item.slot;
    item.endSPos = item.startSPos;
    item.hasText = 1;
    item.txHOffset = 100;
    TPoint p[4];
    ASSERT_EQ (item.GetLineEnds (p, ctx), 4);
    const int space = ctx.space;
    EXPECT_EQ (p[3], p[0] + TPoint ((100 * space + 49) / 100, 0));
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.Draw (artist, ctx);
    const auto texts = TopCalls (artist, "DrawTextRotated");
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ ((int) texts[0].arg (0), p[0].x + (100 * space + 49) / 100);
    EXPECT_EQ ((int) texts[0].arg (1), p[0].y);
}

TEST_F (GlissandoTest, MiddleMovesTheWholeLineAndPartScoresMoveOffsetsOnly)
{
    TPoint p[4];
    item.GetLineEnds (p, ctx);
    TDragContext c;
    // The part is taken from a real hit on the middle point p[1], so hit test and drag are checked
    // to agree.
    c.hit = item.HitTest (p[1], ctx);
    ASSERT_EQ (test::HitPart (c.hit), CGlissando::kMiddlePart);
    // Drawing units of the pointer: two and a half spaces right, one and a quarter up.
    c.dx = 20;
    c.dy = -10;
    item.Drag (c, ctx);
    // At 8 units per space, 20 * 100 / 8 = 250 and -10 * 100 / 8 = -125. Both ends get the same
    // shift, which keeps length and slope.
    EXPECT_EQ (item.startHOffset, 250);
    EXPECT_EQ (item.endHOffset, 250);
    EXPECT_EQ (item.startVOffset, -125);
    EXPECT_EQ (item.endVOffset, -125);
    // In part view the same drag goes into childOffsets, and the offsets of the score stay at 250
    // instead of going on to 500.
    ctx.showingPart = true;
    item.Drag (c, ctx);
    EXPECT_EQ (item.startHOffset, 250);
    EXPECT_EQ (item.childOffsets[0], 250);
    EXPECT_EQ (item.childOffsets[3], -125);
}

TEST_F (GlissandoTest, XmlRoundTrip)
{
    item.hasText = 1;
    item.SetLineStyle (1);
    item.scaleType = 2;
    item.txVOffset = -40;
    item.fontFamily = 1;
    item.fontSize = 11;
    item.fontStyle = 2;
    item.SetText (juce::String::fromUTF8 ("port. \xc3\xa0"));
    item.childOffsets[4] = 9;
    item.SetAboveBit (true);
    ExpectRoundTrip (item);
    EXPECT_FALSE (item.Ops().CanCopy (item));
    EXPECT_TRUE (item.Ops().IsLineItem (item));
}
