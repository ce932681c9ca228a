/*
 * Tests the plain and the text-bearing jump record: defaults, drawing, hit testing, dragging, XML
 * and the older binary form. The fixture writes a fixed geometry into the shared fake context and
 * prepares one text record, and the tests then compare drawing calls caught by a recording artist
 * with positions worked out from that geometry. Layout, drawing and hit testing must agree,
 * because the tests click on boxes that Layout and GetBounds return. The storage tests compare
 * both the XML text and the raw bytes of the records.
 */
#include "items/Jumper.h"
#include "settings/ChunkReader.h"
#include "support/FakeItemContext.h"

#include "util/Xml.h"
#include "TextAndJumpTestSupport.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Sets a measure from x 100 to 600 with the top staff line at y 300 and a staff space of 10, the
// numbers behind the positions expected below. The context is reached by reference, so the values
// are in place when a test passes FakeContext() on.
class JumperItem : public TextAndJumpFixture
{
protected:
    Record<CTextJumper> jump{CTextJumper::kCode};
    void SetUp() override
    {
        TextAndJumpFixture::SetUp();
        auto& ctx = FakeContext();
        ctx.barLeftX = 100;
        ctx.barRightX = 600;
        ctx.staffTopY = 300;
        ctx.space = 10;
        jump->SetDefaults (CJumper::kSegno);
        // The fonts are assigned after SetDefaults, and again in the test that calls SetDefaults a
        // second time, so that widths rest on known sizes and not on the defaults.
        jump->font = {0, 12, 0, 0};
        jump->charFont = {FontTable().musicFont.family, 16, 0, 0};
    }
};
} // namespace

TEST_F (JumperItem, DefaultsOfBothRecords)
{
    EXPECT_EQ (jump->GetSize(), 86);
    EXPECT_EQ (jump->targetBar, 1);
    EXPECT_EQ (jump->numPasses, 1);
    // Counted in hundredths of a staff space, upwards: 150 at a space of 10 is 15 pixels above the
    // top line.
    EXPECT_EQ (jump->textVOffset, 150);
    EXPECT_EQ (jump->GetText(), "");
    Record<CJumper> repeat (CJumper::kCode);
    repeat->SetDefaults (CJumper::kEndRepeat);
    EXPECT_EQ (repeat->GetSize(), 30);
    EXPECT_EQ (repeat->jumpType, 8);
    EXPECT_FALSE (repeat->MovesOnDrop());
    EXPECT_TRUE (jump->MovesOnDrop());
}

TEST_F (JumperItem, SegnoAloneDrawsOnlyTheSign)
{
    // "#1" in the text stands for the segno sign, as "#2" does for the coda. With no other
    // characters around it, there must be no DrawText call, not even an empty one.
    jump->SetText ("#1");
    jump->Draw (artist, test::FakeContext());
    EXPECT_EQ ((int) TopCalls (artist, "DrawText").size(), 0) << artist.dump();
    EXPECT_EQ (artist.glyphCodes(), std::vector<uint32_t>{CTextJumper::kSegnoGlyph});
    const auto glyph = TopCalls (artist, "DrawGlyph");
    ASSERT_EQ (glyph.size(), 1u);
    EXPECT_EQ (glyph[0].arg (0), 100);      // the measure's left edge
    EXPECT_EQ (glyph[0].arg (1), 300 - 15); // 1.5 spaces above the top line
}

TEST_F (JumperItem, ToCodaEndsAtTheMeasuresRightEdge)
{
    ScopedCurrentArtist current (artist);
    jump->SetDefaults (CJumper::kToCoda);
    jump->font = {0, 12, 0, 0};
    jump->charFont = {FontTable().musicFont.family, 16, 0, 0};
    jump->SetText ("To Coda #2");
    jump->Draw (artist, test::FakeContext());
    const auto texts = TopCalls (artist, "DrawText");
    const auto glyphs = TopCalls (artist, "DrawGlyph");
    ASSERT_EQ (texts.size(), 1u);
    ASSERT_EQ (glyphs.size(), 1u);
    EXPECT_EQ (texts[0].text, "To Coda ");
    EXPECT_EQ (glyphs[0].code, CTextJumper::kCodaGlyph);
    // Widths depend on the font selected in the artist, so the sign's font is set before measuring
    // the sign and the text font before measuring the text.
    artist.SetFont (jump->charFont.family, 16, 0);
    const int signWidth = artist.GetGlyphWidth (CTextJumper::kCodaGlyph);
    // This kind of jump is aligned by its end: the sign's right edge meets the measure's right
    // edge at 600, and the text ends where the sign begins.
    EXPECT_EQ (glyphs[0].arg (0) + signWidth, 600);
    artist.SetFont (0, 12, 0);
    EXPECT_EQ (texts[0].arg (0) + artist.GetTextWidth ("To Coda "), glyphs[0].arg (0));

    jump->textHOffset = -50;
    // Without clearing, index 0 would still be the glyph of the first drawing.
    artist.clear();
    jump->Draw (artist, test::FakeContext());
    EXPECT_EQ (TopCalls (artist, "DrawGlyph")[0].arg (0) + signWidth, 550);
}

TEST_F (JumperItem, DraggingASingleSignMovesTheTextOffsets)
{
    // GetBounds and HitTest receive no artist, so one is made current for the length of the test.
    ScopedCurrentArtist current (artist);
    jump->SetText ("#1");
    TRect r;
    jump->GetBounds (r, test::FakeContext());
    TDragContext c;
    c.hit = jump->HitTest (r.getCentre(), test::FakeContext());
    ASSERT_EQ (test::HitPart (c.hit), 5);
    c.dx = 7;
    c.dy = -20;
    jump->Drag (c, test::FakeContext());
    EXPECT_EQ (jump->textHOffset, 7);
    // Dragging up by 20 pixels is two staff spaces, or 200 hundredths, added to the default of
    // 150. Although the hit part is 5, the sign, the text offsets move, because the sign is the
    // whole text.
    EXPECT_EQ (jump->textVOffset, 150 + 200);
    EXPECT_EQ (jump->segnoHOffset, 0);
    EXPECT_EQ (jump->segnoVOffset, 0);
}

TEST_F (JumperItem, HitHandlesOfCharactersAndSigns)
{
    ScopedCurrentArtist current (artist);
    jump->SetText ("D.S. #1");
    const auto pieces = jump->Layout (artist, test::FakeContext());
    ASSERT_EQ (pieces.size(), 2u);
    EXPECT_EQ (test::HitPart (jump->HitTest (pieces[0].box.getCentre(), test::FakeContext())), 4);
    TDragContext c;
    c.hit = jump->HitTest (pieces[1].box.getCentre(), test::FakeContext());
    EXPECT_EQ (test::HitPart (c.hit), 5);
    c.dx = 3;
    c.dy = 10;
    jump->Drag (c, test::FakeContext());
    EXPECT_EQ (jump->segnoHOffset, 3);
    // Beside other characters the sign has offsets of its own, and its vertical one counts
    // downwards: dragging 10 pixels down gives +100, whereas the text offset grows when dragged
    // up.
    EXPECT_EQ (jump->segnoVOffset, 100);
    jump->SetText ("");
    // The box comes from the earlier layout, so the point did hit something before the text was
    // emptied.
    EXPECT_FALSE (jump->HitTest (pieces[0].box.getCentre(), test::FakeContext()));
}

TEST_F (JumperItem, LongTextsAreCutToWholeCharacters)
{
    // 30 ASCII bytes, then a three-byte character that would end at byte 33.
    const juce::String forty = juce::String::repeatedString ("x", 30) + juce::String::fromUTF8 ("歌歌歌");
    auto e = XmlTree::FromText ("<TextJumper status=\"49\"/>");
    e->setAttribute ("text", forty);
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*e, s).wasOk());
    const auto& back = *reinterpret_cast<const CTextJumper*> (s.bytes);
    EXPECT_EQ (back.GetText(), juce::String::repeatedString ("x", 30));
    EXPECT_EQ (back.text[31], 0);
}

TEST_F (JumperItem, BothRecordsRoundTripExactly)
{
    jump->SetDefaults (CJumper::kDSalFine);
    // The last character takes four bytes in UTF-8 and lies outside the 16-bit range; with 17
    // bytes in all, the text is stored uncut.
    jump->SetText (juce::String::fromUTF8 ("D.S. al Fine 🎵"));
    jump->numEndings = 2;
    jump->numPasses = 3;
    jump->targetBar = -1;
    jump->textHOffset = -12;
    jump->segnoHOffset = 4;
    jump->segnoVOffset = -9;
    jump->codaHOffset = 8;
    jump->codaVOffset = 11;
    jump->font = {1, 11, 1, 0};
    jump->passCounter = 2; // run-time, never stored
    RoundTrip trip (*jump);
    ASSERT_TRUE (trip.result.wasOk());
    EXPECT_EQ (trip.first, trip.second);
    const auto& back = trip.Back<CTextJumper>();
    EXPECT_EQ (back.passCounter, 0);
    // The run-time counter comes back as 0, so it is cleared in the source too; otherwise the byte
    // comparison would fail on it.
    jump->passCounter = 0;
    // Equal XML alone would not reveal a field that is never written, so the bytes from 12 to the
    // end are compared as well.
    EXPECT_EQ (std::memcmp (back.Bytes() + 12, jump->Bytes() + 12, 86 - 12), 0);

    Record<CJumper> repeat (CJumper::kCode);
    repeat->SetDefaults (CJumper::kEndRepeat);
    repeat->numPasses = 2;
    repeat->targetBar = 4;
    RoundTrip plain (*repeat);
    EXPECT_TRUE (plain.first.startsWith ("<Jumper "));
    EXPECT_EQ (plain.first, plain.second);
    EXPECT_EQ (std::memcmp (plain.Back<CJumper>().Bytes() + 12, repeat->Bytes() + 12, 30 - 12), 0);
}

TEST_F (JumperItem, OlderFilesScaleFontsAndLowerTheSigns)
{
    jump->font.size = 20;
    jump->charFont.size = 24;
    jump->segnoVOffset = 10;
    jump->codaVOffset = -10;
    jump->UpgradeLegacyData (1024);
    EXPECT_EQ (jump->font.size, 14);
    EXPECT_EQ (jump->charFont.size, 17);
    EXPECT_EQ (jump->segnoVOffset, 87);
    EXPECT_EQ (jump->codaVOffset, 67);
    // The second call must leave the size at 14: with 1280 the shrinking no longer applies, and a
    // size that is already converted stays as it is.
    jump->UpgradeLegacyData (1280);
    EXPECT_EQ (jump->font.size, 14);
}

namespace
{
// Writes the low 16 bits with the high byte first, as the older bodies store them; -3 becomes the
// bytes ff fd.
void PutShort (juce::MemoryOutputStream& out, int v)
{
    out.writeByte ((char) ((v >> 8) & 0xff));
    out.writeByte ((char) (v & 0xff));
}
} // namespace

// Builds an older body by hand: 4 single bytes and 3 shorts for the jump, then 6 offsets, 2 fonts
// of 6 bytes each and 32 bytes of text, 66 bytes in all. Offsets are scaled by 25/6 on reading, so
// 120 becomes 500 and 12 becomes 50.
TEST_F (JumperItem, OlderFilesBodiesAreReadWithinTheirChunk)
{
    juce::MemoryOutputStream body;
    for (int b : {4, 0, 9, 2}) // D.S. al Fine, pass counter 9 (dropped), two passes
        body.writeByte ((char) b);
    for (int v : {11, 6, -3})
        PutShort (body, v);
    for (int v : {120, 240, -120, 24, 0, 12})
        PutShort (body, v);
    for (int i = 0; i < 2; ++i)
    {
        PutShort (body, 1);
        PutShort (body, 14);
        body.writeByte (1);
        body.writeByte (0);
    }
    char text[32] = {};
    // Copies 12 characters without a terminator; the zeroed array supplies it.
    std::memcpy (text, "D.S. al Fine", 12);
    body.write (text, 32);

    juce::MemoryOutputStream file;
    file.write ("TJMP", 4);
    file.writeIntBigEndian ((int) body.getDataSize());
    file.write (body.getData(), body.getDataSize());
    // With false the stream does not copy the data, so the buffer it reads from must stay alive
    // and unchanged while the reader is in use.
    juce::MemoryInputStream in (file.getData(), file.getDataSize(), false);
    CChunkReader reader (in);
    ASSERT_GT (reader.FindChunk ("TJMP"), 0);
    jump->ReadLegacyBody (reader);
    EXPECT_EQ (jump->jumpType, CJumper::kDSalFine);
    EXPECT_EQ (jump->passCounter, 0);
    EXPECT_EQ (jump->numPasses, 2);
    EXPECT_EQ (jump->targetBar, 6);
    EXPECT_EQ (jump->textHOffset, 500);
    EXPECT_EQ (jump->textVOffset, 1000);
    EXPECT_EQ (jump->segnoHOffset, -500);
    EXPECT_EQ (jump->codaVOffset, 50);
    EXPECT_EQ (jump->font, (TFontDesc{1, 14, 1, 0}));
    EXPECT_EQ (jump->GetText(), "D.S. al Fine");

    // A chunk holding only the jump's body keeps the text defaults.
    Record<CTextJumper> shortOne (CTextJumper::kCode);
    shortOne->SetDefaults (CJumper::kFine);
    juce::MemoryOutputStream small;
    small.write ("TJMP", 4);
    small.writeIntBigEndian (10);
    // Ten bytes are exactly the jump's part, 4 + 3 x 2. The record starts as another jump type, so
    // the type must come from the chunk, while the text offset has to keep its default of 150.
    small.write (body.getData(), 10);
    juce::MemoryInputStream in2 (small.getData(), small.getDataSize(), false);
    CChunkReader reader2 (in2);
    ASSERT_EQ (reader2.FindChunk ("TJMP"), 10);
    shortOne->ReadLegacyBody (reader2);
    EXPECT_EQ (shortOne->jumpType, CJumper::kDSalFine);
    EXPECT_EQ (shortOne->textVOffset, 150);
}
