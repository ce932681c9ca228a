/*
 * Checks the sung syllable item and the reader of stored verse records. The item tests share a
 * fixture that lays out a fake staff and one syllable, "la"; they change flags, offsets or the
 * fake context, draw into a recording artist and compare the logged calls with positions worked
 * out by hand. The log keeps growing until it is cleared, so a test that draws twice clears it in
 * between. The verse tests need no fixture: they build the record's bytes, damage some of them,
 * and check what Read accepts.
 */
#include "items/Lyric.h"
#include "items/LyricLine.h"
#include "support/FakeItemContext.h"

#include "util/Xml.h"
#include "TextAndJumpTestSupport.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class LyricItem : public TextAndJumpFixture
{
protected:
    Record<CLyric> lyric{CLyric::kCode};
    void SetUp() override
    {
        TextAndJumpFixture::SetUp();
        auto& ctx = FakeContext();
        // A bar that starts at 0 and is 1024 units wide puts slot 100 at x 100, which the expected
        // positions below build on.
        ctx.barX = 0;
        ctx.barWidth = 1024;
        // One space is 100 in stored offsets, so with 10 units to the space a stored 10 is one
        // drawn unit: dragging by 10 units stores 100.
        ctx.space = 10;
        ctx.PlaceStaffAt (100); // middle line at 120
        // Half of 11, rounded up, is the 6 added to x 100 for a centred syllable.
        ctx.blackHeadWidth = 11;
        // One entry per verse, counted from 0: verse 0 lies 70 units below the middle line and
        // verse 1 lies 100.
        ctx.lyricOffsets = {700, 1000, 1300};
        ctx.lyricFont = {0, 10, 0, 0};
        lyric->slot = 100;
        lyric->SetText ("la");
    }
};

// The stored form of a verse record: header, name, then pool, fonts and syllables.
std::vector<uint8_t> StoredVerse (int count, int poolLength, const std::vector<uint8_t>& tail)
{
    // The fixed part is 52 bytes, so the tail's first byte lands at offset 52; the damaged cases
    // index from there.
    std::vector<uint8_t> b (52, 0);
    b[0] = 0;
    b[1] = 54;
    b[2] = 13;
    // Counts are stored high byte first. A negative count keeps its bit pattern: -3 becomes 0xff
    // 0xfd.
    b[10] = (uint8_t) (count >> 8);
    b[11] = (uint8_t) count;
    b[12] = (uint8_t) (poolLength >> 8);
    b[13] = (uint8_t) poolLength;
    const char name[] = "Verse 1";
    // The size includes the terminating zero, so the name fills bytes 20 to 27.
    std::memcpy (b.data() + 20, name, sizeof name);
    b.insert (b.end(), tail.begin(), tail.end());
    return b;
}

// Thirty bytes: 6 of pool, 2 of font count, 8 for the font and 7 for each syllable. Read must find
// all of them for a count of 2.
const std::vector<uint8_t> kPoolFontsSyllables{
    'l', 'a', 0, 'l', 'i', 0,          // pool of 6 bytes
    0,   1,                            // one font
    0,   7,   0, 3,   0,   20,   1, 0, // id 7, family 3, size 20, style 1
    0,   1,   0, 2,   9,   0xc5, 0,    // syllable 1
    0,   3,   0, 4,   8,   0x02, 0,    // syllable 2
};
} // namespace

TEST_F (LyricItem, TextSetsDataLengthAndSize)
{
    // Two letters and the terminator are 3 bytes, rounded up to an even 4. The item is 44 bytes
    // plus this length, hence 48 here and 76 for a full 32.
    EXPECT_EQ (lyric->dataLength, 4);
    EXPECT_EQ (lyric->GetSize(), 48);
    EXPECT_EQ (lyric->ComputeSize(), 48);

    // 40 bytes: 30 ASCII, then two-byte characters; the one that would end at byte 32 goes.
    juce::String forty = juce::String::repeatedString ("a", 29);
    for (int i = 0; i < 5; ++i)
        forty += juce::String::fromUTF8 ("ü");
    lyric->SetText (forty);
    EXPECT_EQ ((int) std::strlen (lyric->GetText().toRawUTF8()), 31);
    EXPECT_EQ (lyric->dataLength, 32);
    EXPECT_EQ (lyric->GetSize(), 76);
    // 30 + 2 bytes leave no room for the terminator within 32, so the whole last character is
    // dropped; 30 letters and the terminator are 31, rounded up to 32 again.
    lyric->SetText (juce::String::repeatedString ("a", 30) + juce::String::fromUTF8 ("ü"));
    EXPECT_EQ (lyric->GetText(), juce::String::repeatedString ("a", 30)); // cut before the character
    EXPECT_EQ (lyric->dataLength, 32);
}

TEST_F (LyricItem, SyllablesInAnyScriptRoundTripByteForByte)
{
    // Characters of one to four bytes, combining marks and right-to-left text. Each string is
    // under 32 bytes, so SetText cuts none of them.
    for (const char* syllable : {"la", "Grü-", "歌", "こころ", "שָׁלוֹם", "سلام", "🎤🎶", "ça"})
    {
        lyric->SetText (juce::String::fromUTF8 (syllable));
        lyric->SetFlag (CLyric::kIsDash, true);
        lyric->verse = 2;
        lyric->hOffset = -15;
        lyric->childOffset[0] = 4;
        lyric->childOffset[1] = -6;
        lyric->font = {1, 11, 1, 0};
        RoundTrip trip (*lyric);
        ASSERT_TRUE (trip.result.wasOk()) << syllable;
        EXPECT_EQ (trip.first, trip.second);
        const auto& back = trip.Back<CLyric>();
        EXPECT_STREQ (back.GetText().toRawUTF8(), syllable);
        EXPECT_EQ (back.GetSize(), lyric->GetSize());
        // The first 12 bytes are left out of the comparison; the size is checked separately above.
        EXPECT_EQ (std::memcmp (back.Bytes() + 12, lyric->Bytes() + 12, (size_t) lyric->GetSize() - 12), 0) << syllable;
    }
}

TEST_F (LyricItem, ReadsEndBarAndRecomputesTheTextLength)
{
    // The length and dataLength given here contradict the text. Both are worked out again from
    // "lo" (4 and 44 + 4), while endBar and numNotes are taken as read.
    auto e = XmlTree::FromText (R"(<Lyric status="24" length="300" endBar="2" dataLength="90" data="lo" numNotes="3"/>)");
    TItemScratch s;
    ASSERT_TRUE (ReadItemXml (*e, s).wasOk());
    const auto& back = *reinterpret_cast<const CLyric*> (s.bytes);
    EXPECT_EQ (back.endBar, 2);
    EXPECT_EQ (back.dataLength, 4);
    EXPECT_EQ (back.GetSize(), 48);
    EXPECT_EQ (back.numNotes, 3);
}

TEST_F (LyricItem, CentredUnlessItLeadsAVerseOrAnExtender)
{
    ScopedCurrentArtist current (artist);
    lyric->Draw (artist, test::FakeContext());
    auto centred = TopCalls (artist, "DrawTextCentred");
    ASSERT_EQ (centred.size(), 1u);
    EXPECT_EQ (centred[0].arg (0), 100 + 6);  // centred on the note head
    EXPECT_EQ (centred[0].arg (1), 120 + 70 + 1); // on the first verse line, below the middle line (a positive offset lies one unit lower)

    artist.clear();
    lyric->SetFlag (CLyric::kShowVerse, true);
    lyric->verse = 1;
    // The verse number ends this far left of the syllable, at 100 - 40. It is printed one higher
    // than the stored verse, so verse 1 shows "2.".
    FakeContext().systemMaxSpacing = 40;
    lyric->Draw (artist, test::FakeContext());
    const auto right = TopCalls (artist, "DrawTextRight");
    ASSERT_EQ (right.size(), 1u);
    EXPECT_EQ (right[0].text, "2.");
    EXPECT_EQ (right[0].arg (0), 100 - 40);
    const auto left = TopCalls (artist, "DrawText");
    ASSERT_EQ (left.size(), 1u);
    EXPECT_EQ (left[0].arg (0), 100);
    EXPECT_EQ (left[0].arg (1), 120 + 100 + 1);
}

TEST_F (LyricItem, FontSizeZeroFollowsTheScoresLyricFont)
{
    ScopedCurrentArtist current (artist);
    // Size 0 is resolved at each drawing and not stored in the item, so changing the context's
    // font is enough to change the second drawing.
    lyric->font = {1, 0, 0, 0};
    lyric->Draw (artist, test::FakeContext());
    EXPECT_FLOAT_EQ (TopCalls (artist, "DrawTextCentred")[0].font.size, 10.0f);
    FakeContext().lyricFont = {0, 13, 0, 0}; // the font type changed
    artist.clear();
    lyric->Draw (artist, test::FakeContext());
    EXPECT_FLOAT_EQ (TopCalls (artist, "DrawTextCentred")[0].font.size, 13.0f);
}

TEST_F (LyricItem, HyphensOnlyTowardsANextSyllable)
{
    ScopedCurrentArtist current (artist);
    auto& ctx = FakeContext();
    lyric->SetFlag (CLyric::kIsDash, true);
    lyric->Draw (artist, test::FakeContext());
    // The syllable is drawn with the same operation as its hyphens, so the text has to be compared
    // to count hyphens alone.
    auto dashes = [&]
    {
        int n = 0;
        for (const auto& c : TopCalls (artist, "DrawTextCentred"))
            n += c.text == "-" ? 1 : 0;
        return n;
    };
    EXPECT_EQ (dashes(), 0);

    // The hyphens run from the right edge of the syllable centred at 106.
    const int s = 106 + (artist.GetTextWidth ("la") + 1) / 2;
    ctx.findNextLyricX = [s] (int, int, int& x)
    {
        x = s + 40;
        return true;
    };
    ctx.engraver.hyphenSpaces = 1;
    artist.clear();
    lyric->Draw (artist, test::FakeContext());
    EXPECT_EQ (dashes(), 2); // 40 / (10 × 2) = 2 hyphens
    const auto calls = TopCalls (artist, "DrawTextCentred");
    // Index 0 is the syllable. Each hyphen is centred in its share of the 40-unit gap: two shares
    // of 20 have their middles at 10 and 30.
    EXPECT_NEAR (calls[1].arg (0), s + 10, 1);
    EXPECT_NEAR (calls[2].arg (0), s + 30, 1);

    // Starting from 0 makes the result the drag alone: 5 units store as 50, in dashOffset because
    // the hit met part 1.
    lyric->dashOffset = 0;
    const THit hit = lyric->HitTest ({s + 10, 185}, test::FakeContext());
    EXPECT_EQ (test::HitPart (hit), 1);
    TDragContext c;
    c.hit = hit; // the drag works on the part its hit met
    c.dx = 5;
    lyric->Drag (c, ctx);
    EXPECT_EQ (lyric->dashOffset, 50);
}

TEST_F (LyricItem, ExtenderIntoTheNextSystemEndsBeforeTheSystemEdge)
{
    ScopedCurrentArtist current (artist);
    auto& ctx = FakeContext();
    ctx.systemRightX = 900;
    // The third note, where the extender ends, is reported in the next bar and on another system,
    // so its own x of 900 is not used; the line stops 2 units short of the system's right edge.
    ctx.findNoteAfter = [] (int, int n, TNoteAt& at)
    {
        at.x = 300 * n;
        at.barDistance = n >= 2 ? 1 : 0;
        at.otherSystem = n == 3;
        return true;
    };
    lyric->SetFlag (CLyric::kHasUnderline, true);
    lyric->numNotes = 3;
    lyric->Draw (artist, test::FakeContext());
    const auto lines = TopCalls (artist, "DrawLine");
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].arg (2), 898);
    // The layout stores the reach into the next measure; drawing only reads.
    EXPECT_FALSE (lyric->HasFlag (CLyric::kCrossesBar));
    lyric->Ops().LayOut (*lyric, test::FakeContext());
    EXPECT_TRUE (lyric->HasFlag (CLyric::kCrossesBar));
    EXPECT_EQ (lyric->endBar, 1);

    // The third note is now at 200 + 300 = 500. Distance and system flag are left untouched, so
    // laying out again must clear the flag and endBar set before.
    ctx.findNoteAfter = [] (int, int n, TNoteAt& at)
    {
        at.x = 200 + 100 * n;
        return true;
    };
    artist.clear();
    lyric->Draw (artist, test::FakeContext());
    EXPECT_EQ (TopCalls (artist, "DrawLine")[0].arg (2), 500 + 10); // one space after the last note
    lyric->Ops().LayOut (*lyric, test::FakeContext());
    EXPECT_FALSE (lyric->HasFlag (CLyric::kCrossesBar));
    EXPECT_EQ (lyric->endBar, 0);
}

TEST_F (LyricItem, DragsMoveOffsetsByKind)
{
    TDragContext c;
    c.dx = 10;
    c.dy = 20;
    c.hit.part = 0;
    c.horizontalOnly = true;
    lyric->Drag (c, test::FakeContext());
    EXPECT_EQ (lyric->hOffset, 100);
    EXPECT_EQ (lyric->vOffset, 0);
    c.horizontalOnly = false;
    lyric->Drag (c, test::FakeContext());
    EXPECT_EQ (lyric->vOffset, 200);

    // In a part view the same drag goes to childOffset, and the score's own offsets are not used
    // for it.
    FakeContext().showingPart = true;
    lyric->Drag (c, test::FakeContext());
    EXPECT_EQ (lyric->childOffset[0], 100);
    EXPECT_EQ (lyric->childOffset[1], 200);
    c.hit.part = 1;
    // The syllable has no dash flag here, and a drag on part 1 in a part view changes neither the
    // child offsets nor dashOffset.
    lyric->Drag (c, test::FakeContext());
    EXPECT_EQ (lyric->childOffset[0], 100);
    EXPECT_EQ (lyric->dashOffset, 0);
}

TEST (LyricLine, ReadsAWellFormedVerse)
{
    const auto bytes = StoredVerse (2, 6, kPoolFontsSyllables);
    CLyricLine line;
    ASSERT_TRUE (line.Read (bytes.data(), (int) bytes.size()).wasOk());
    EXPECT_EQ (line.name, "Verse 1");
    ASSERT_EQ (line.syllables.size(), 2u);
    EXPECT_EQ (line.syllables[0].first, 1);
    EXPECT_EQ (line.syllables[0].second, 2);
    EXPECT_EQ (line.syllables[0].lowBits, 1);
    EXPECT_EQ (line.syllables[0].sixBits, 5);
    ASSERT_EQ (line.fonts.size(), 1u);
    EXPECT_EQ (line.fonts[0].id, 7);
    EXPECT_EQ (line.fonts[0].font.size, 14); // 20 × 0.7
    EXPECT_EQ (line.PoolText (3), "li");
    // An offset beyond the 6-byte pool gives an empty text instead of a read past its end.
    EXPECT_EQ (line.PoolText (99), "");
    // The fixed part, pool, font count, one font and two syllables; a syllable counts 6 bytes here
    // but takes 7 in the stored form.
    EXPECT_EQ (line.MemorySize(), 54 + 6 + 2 + 8 + 12);
}

TEST (LyricLine, CountsBeyondTheBytesPresentAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto truncated = StoredVerse (2, 6, kPoolFontsSyllables);
    // Leaves the last syllable 4 of its 7 bytes.
    truncated.resize (truncated.size() - 3);
    auto fontsLie = StoredVerse (2, 6, kPoolFontsSyllables);
    // The low byte of the font count, which follows the 52 fixed bytes and the 6 of the pool.
    fontsLie[52 + 6 + 1] = 200; // 200 fonts
    const std::vector<Case> cases{
        {"no header", std::vector<uint8_t> (20, 0)},
        {"pool past the end", StoredVerse (2, 30000, kPoolFontsSyllables)},
        {"negative count", StoredVerse (-3, 6, kPoolFontsSyllables)},
        {"syllables cut short", truncated},
        {"font count past the end", fontsLie},
        {"many syllables", StoredVerse (32000, 6, kPoolFontsSyllables)},
    };
    for (const auto& c : cases)
    {
        CLyricLine line;
        const auto r = line.Read (c.bytes.data(), (int) c.bytes.size());
        EXPECT_TRUE (r.failed()) << c.what;
        EXPECT_TRUE (r.getErrorMessage().startsWith ("The verse record is damaged")) << c.what;
        // A refused record must leave nothing half read, even when the pool itself was intact.
        EXPECT_TRUE (line.syllables.empty() && line.pool.empty()) << c.what;
    }
    CLyricLine empty;
    // With no syllables the record may end after its fixed part, although it still claims a pool
    // of 6 bytes.
    const auto noSyllables = StoredVerse (0, 6, {});
    EXPECT_TRUE (empty.Read (noSyllables.data(), (int) noSyllables.size()).wasOk());
    EXPECT_EQ (empty.MemorySize(), 54);
}

TEST_F (LyricItem, NudgesMoveTheDrawnSyllableByAtLeastOneUnit)
{
    const auto& ctx = FakeContext();
    lyric->Nudge (1, 1, ctx);
    EXPECT_EQ (ctx.ToUnits (lyric->hOffset), 1);
    EXPECT_LE (lyric->hOffset, 10);
    EXPECT_EQ (ctx.ToUnits (lyric->vOffset), -1); // up is a negative offset
    // Back down from -1 to 0: a step of -3 is not three drawn units, which would have ended at 2.
    lyric->Nudge (0, -3, ctx);
    EXPECT_EQ (ctx.ToUnits (lyric->vOffset), 0);
}
