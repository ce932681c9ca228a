/*
 * Checks what a staff draws by letting it draw into a RecordingArtist and reading back the calls
 * and their arguments. The expected places are worked out from the staff's own GetSpaceSize(),
 * GetBaseY() and StaffPosToY(), so the tests don't depend on one fixed size in pixels. A call made
 * from within another recorded call has a depth above 0, and topLevelCalls() leaves such calls
 * out, which separates what the staff draws itself from the parts of a larger call. Tests that
 * draw several times clear the log in between, as the calls add up.
 */
#include "ModelTestSupport.h"

#include "../support/RecordingArtist.h"
#include "items/Pitch.h"
#include "model/Line.h"
#include "model/StaffDrawing.h"
#include "settings/ThemeColours.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class StaffDrawing : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.GetCurrentPos().zoom = 100;
        Model().shownScore = &score;
        staff.Init();
        staff.SetPosition (0, 8000);
        // 1984 is 64 + 128 + 256 + 512 + 1024: five neighbouring bits, for the five lines checked
        // below.
        staff.lineMap = 1984;
        at = TStaffFrame (&score, &line, 0);
    }
    std::vector<ArtistCall> Glyphs (uint32_t code) const
    {
        std::vector<ArtistCall> out;
        for (auto& c : artist.calls ("DrawGlyph"))
            if (c.code == code)
                out.push_back (c);
        return out;
    }
    CScore score;
    CStaff staff;
    CLine line;
    TStaffFrame at;
    RecordingArtist artist;
};
} // namespace

TEST_F (StaffDrawing, FiveLineMaskDrawsFiveLinesAroundTheBaseLine)
{
    staff.Draw (artist, at);
    auto lines = artist.calls ("DrawStaffLines");
    ASSERT_EQ (lines.size(), 1u) << artist.dump();
    const int s = staff.GetSpaceSize (at, 0), b = staff.GetBaseY (at, 0);
    EXPECT_EQ (lines[0].arg (0), staff.GetLeftX (at));
    EXPECT_EQ (lines[0].arg (1), b);
    EXPECT_EQ (lines[0].arg (2), staff.GetWidth (at));
    EXPECT_EQ (lines[0].arg (3), s);
    EXPECT_EQ (lines[0].arg (4), 1984);
    std::vector<double> ys;
    // DrawStaffLines makes its lines from nested FillRect calls, so a depth above 0 picks the
    // lines and leaves out fills the staff makes itself.
    for (auto& c : artist.calls ("FillRect"))
        if (c.depth > 0)
            ys.push_back (c.arg (1));
    EXPECT_EQ (ys, (std::vector<double> { (double) b - 2 * s, (double) b - s, (double) b, (double) b + s,
                                          (double) b + 2 * s }));
}

TEST_F (StaffDrawing, GrandStaffDrawsLinesOfEachSubStaffAndLockMarksWhenLocked)
{
    // With track type 1 the staff has two sub-staves, and each gets its own DrawStaffLines call.
    staff.trackType = 1;
    staff.Draw (artist, at);
    EXPECT_EQ (artist.count ("DrawStaffLines"), 2);
    int topFills = 0;
    for (auto& c : artist.topLevelCalls())
        topFills += c.op == "FillRect";
    // No top-level fill while unlocked means that the four found below belong to the lock marks
    // alone.
    EXPECT_EQ (topFills, 0);

    artist.clear();
    staff.SetFlagA (CStaff::kLockedBit, true);
    staff.Draw (artist, at);
    std::vector<double> xs;
    for (auto& c : artist.topLevelCalls())
        if (c.op == "FillRect")
            xs.push_back (c.arg (0));
    ASSERT_EQ (xs.size(), 4u);
    EXPECT_LT (xs[0], xs[1]);
}

TEST_F (StaffDrawing, KeySignatureAtSystemStartDrawsItsAccidentalsAtTheClefPositions)
{
    staff.SetFlagB (CStaff::kShowKeySigBit, true);
    struct Case
    {
        int key;
        uint32_t glyph;
        int count;
    };
    // In the keys used in these tests a flat key is the number of its flats and a sharp key is 7
    // plus its sharps: 3 has three flats, 10 has three sharps, and 0 has nothing to draw.
    for (auto [key, glyph, count] : { Case { 10, 0xE262, 3 }, Case { 3, 0xE260, 3 }, Case { 0, 0xE262, 0 } })
    {
        artist.clear();
        staff.SetKey (key);
        staff.Draw (artist, at);
        auto drawn = Glyphs (glyph);
        ASSERT_EQ ((int) drawn.size(), count) << key;
        const auto& row = GetClefRow (staff.GetClef (0));
        for (int i = 0; i < count; ++i)
        {
            const int pos = glyph == 0xE262 ? row.sharpSPos[i] : row.flatSPos[i];
            EXPECT_EQ (drawn[(size_t) i].arg (1), staff.StaffPosToY (at, pos, 0, 0)) << key << " " << i;
            if (i > 0)
                EXPECT_EQ (drawn[(size_t) i].arg (0) - drawn[(size_t) i - 1].arg (0), staff.GetSpaceSize (at, 0));
        }
        EXPECT_TRUE (Glyphs (0xE261).empty());
    }
    // A key with a colour of its own is drawn in it; the staff goes on in black.
    for (int code : { 0, 4 })
    {
        artist.clear();
        staff.SetKey (10);
        staff.keySigColor = (int16_t) code;
        staff.Draw (artist, at);
        const auto drawn = Glyphs (0xE262);
        ASSERT_EQ (drawn.size(), 3u);
        // Code 0 means no colour of its own, and the others count from 1: code 4 takes palette
        // entry 3.
        for (const auto& g : drawn)
            EXPECT_EQ (g.colour, code > 0 ? GetPaletteColour (code - 1) : juce::Colours::black) << code;
        EXPECT_EQ (artist.colour, juce::Colours::black);
    }
    staff.keySigColor = 0;
    artist.clear();
    staff.SetKey (10);
    // kShowKeySigBit is still set from above, so this shows that kNoKeyAtStartBit wins over it.
    staff.SetFlagB (CStaff::kNoKeyAtStartBit, true);
    staff.Draw (artist, at);
    EXPECT_TRUE (Glyphs (0xE262).empty());
}

TEST_F (StaffDrawing, KeyChangeCancelsTheDroppedSharps)
{
    const int clef = staff.GetClef (0);
    const auto& row = GetClefRow (clef);
    const int s = staff.GetSpaceSize (at, 0);
    // The key goes from 10 to 8, three sharps to one. The first sharp stays, so only the second
    // and third need naturals, and these stand before the new sharp.
    staff.DrawKeySignature (artist, at, 100, 8, 10, clef, 2, 2, false, 0, -1);
    auto naturals = Glyphs (0xE261);
    auto sharps = Glyphs (0xE262);
    ASSERT_EQ (naturals.size(), 2u) << artist.dump();
    ASSERT_EQ (sharps.size(), 1u);
    EXPECT_EQ (naturals[0].arg (1), staff.StaffPosToY (at, row.sharpSPos[1], 0, 0));
    EXPECT_EQ (naturals[1].arg (1), staff.StaffPosToY (at, row.sharpSPos[2], 0, 0));
    EXPECT_EQ (naturals[0].arg (0), 100);
    // The two naturals take a space each and a gap of half a space follows, so the sharp starts
    // 2.5 spaces after x.
    EXPECT_EQ (sharps[0].arg (0), 100 + 2 * s + s / 2);
    EXPECT_EQ (sharps[0].arg (1), staff.StaffPosToY (at, row.sharpSPos[0], 0, 0));

    artist.clear();
    // With 1 in place of 2 here, all three old sharps are cancelled, the one that stays included.
    staff.DrawKeySignature (artist, at, 100, 8, 10, clef, 1, 2, false, 0, -1);
    EXPECT_EQ (Glyphs (0xE261).size(), 3u);

    artist.clear();
    staff.DrawKeySignature (artist, at, 100, 8, 10, clef, 2, 0, false, 0, -1); // naturals only
    EXPECT_EQ (Glyphs (0xE261).size(), 2u);
    EXPECT_TRUE (Glyphs (0xE262).empty());

    artist.clear();
    staff.DrawKeySignature (artist, at, 100, 8, 10, clef, 2, 1, false, 0, -1); // new only, room kept
    ASSERT_EQ (Glyphs (0xE262).size(), 1u);
    // The naturals are not drawn but still counted, so the sharp keeps the place it had with them.
    EXPECT_EQ (Glyphs (0xE262)[0].arg (0), 100 + 2 * s + s / 2);
    EXPECT_TRUE (Glyphs (0xE261).empty());

    artist.clear();
    staff.DrawKeySignature (artist, at, 100, 0, 3, clef, 2, 1, false, 0, -1);
    EXPECT_TRUE (artist.log.empty());

    artist.clear(); // flats to sharps cancel every flat; right-aligned ends at x
    const int w = staff.DrawKeySignature (artist, at, 300, 9, 2, clef, 2, 2, true, 0, -1);
    // The width is two naturals, the half-space gap and two sharps. With right alignment x is the
    // right edge, so the first natural stands at 300 - w.
    EXPECT_EQ (w, 2 * s + s / 2 + 2 * s);
    ASSERT_EQ (Glyphs (0xE261).size(), 2u);
    EXPECT_EQ (Glyphs (0xE261)[0].arg (0), 300 - w);
}

TEST_F (StaffDrawing, LegerLinesOnlyBeyondTheStaff)
{
    const int s = staff.GetSpaceSize (at, 0), b = staff.GetBaseY (at, 0);
    struct Case
    {
        int pos;
        std::vector<double> ys;
    };
    // Staff positions count in half spaces from the middle line, so the outer lines are at 4 and
    // -4. Position 6 is the first that needs a leger line; 7 sits above that line and adds none; 8
    // needs two, at 3 and 4 spaces from the base line.
    for (const auto& c : { Case { 5, {} }, Case { -5, {} }, Case { 0, {} }, Case { 6, { (double) b - 3 * s } },
                           Case { 7, { (double) b - 3 * s } }, Case { 8, { (double) b - 3 * s, (double) b - 4 * s } },
                           Case { -6, { (double) b + 3 * s } },
                           Case { -8, { (double) b + 3 * s, (double) b + 4 * s } } })
    {
        artist.clear();
        DrawLegerLines (artist, staff, at, 50.0f, c.pos, 0);
        std::vector<double> ys;
        for (auto& call : artist.topLevelCalls())
            if (call.op == "DrawHLine")
                ys.push_back (call.arg (1));
        EXPECT_EQ (ys, c.ys) << c.pos;
    }
    artist.clear();
    DrawLegerLines (artist, staff, at, 50.0f, 6, 0);
    auto l = artist.calls ("DrawHLine");
    ASSERT_FALSE (l.empty());
    EXPECT_EQ (l[0].arg (0), 50.0 - s / 2.0);
    EXPECT_EQ (l[0].arg (2), 50.0 + s / 2.0 + 1 + s); // h = (100 + 25) x 0.5 / 100 -> 1
}

TEST_F (StaffDrawing, TimeSignatureDigitsUseTheTimeSignatureCodePoints)
{
    TMeter m;
    m.topNum = 3;
    m.botNum = 4;
    int centre = 0;
    const int w = staff.DrawMeter (artist, at, 200, 0, m, centre);
    // The code point is 0xE080 plus the digit, so 3 over 4 gives 0xE083 and 0xE084.
    EXPECT_EQ (artist.glyphCodes(), (std::vector<uint32_t> { 0xE083, 0xE084 }));
    EXPECT_GT (w, 0);
    EXPECT_EQ (centre, 200 + w / 2);
    const int s = staff.GetSpaceSize (at, 0), b = staff.GetBaseY (at, 0);
    auto g = artist.calls ("DrawGlyph");
    ASSERT_EQ (g.size(), 2u);
    EXPECT_EQ (g[0].arg (1), b - s);
    EXPECT_EQ (g[1].arg (1), b + s);

    artist.clear();
    m.flags = TMeter::kCommonTime;
    m.showFlags = TMeter::kShowMain | TMeter::kMainParen;
    staff.DrawMeter (artist, at, 200, 0, m, centre);
    // The common-time sign takes the place of the digits, though topNum and botNum are still 3 and
    // 4, and the parentheses stand around it.
    EXPECT_EQ (artist.glyphCodes(), (std::vector<uint32_t> { 0xE094, 0xE08A, 0xE095 }));

    artist.clear();
    artist.SetMusicFont (-1, -1);
    artist.clear();
    EXPECT_EQ (DrawMeterDigits (artist, 0.0f, 10.0f, "12+3", 10.0f),
               artist.GetGlyphWidthF (0xE081) + artist.GetGlyphWidthF (0xE082) + artist.GetGlyphWidthF (0xE582)
                   + artist.GetGlyphWidthF (0xE083));
    EXPECT_EQ (artist.glyphCodes(), (std::vector<uint32_t> { 0xE081, 0xE082, 0xE582, 0xE083 }));
    artist.clear();
    DrawMeterDigits (artist, 0.0f, -1.0f, "7", 0.0f);
    EXPECT_EQ (artist.count ("DrawGlyph"), 0);
}

TEST_F (StaffDrawing, AnOpaqueMeterClearsItsBoxAndRedrawsTheLinesBeforeItsDigits)
{
    TMeter fraction;
    fraction.topNum = 12;
    fraction.botNum = 8;
    TMeter common;
    common.flags = TMeter::kCommonTime;
    common.showFlags = TMeter::kShowMain | TMeter::kMainParen;
    const int s = staff.GetSpaceSize (at, 0);
    for (const auto& shown : { fraction, common })
    {
        int centre = 0;
        artist.clear();
        // The plain drawing is the yardstick: the opaque meter must return the same width and put
        // the same glyphs at the same x.
        const int plainWidth = staff.DrawMeter (artist, at, 200, 0, shown, centre);
        const auto plainGlyphs = artist.glyphs();
        EXPECT_EQ (artist.count ("FillBackgroundRect"), 0) << "a plain meter leaves the staff as it is";

        auto opaque = shown;
        opaque.setFlag (TMeter::kOpaque, true);
        artist.clear();
        EXPECT_EQ (staff.DrawMeter (artist, at, 200, 0, opaque, centre), plainWidth);
        const auto glyphs = artist.glyphs();
        ASSERT_EQ (glyphs.size(), plainGlyphs.size()) << "the measuring pass draws nothing";
        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            EXPECT_EQ (glyphs[i].code, plainGlyphs[i].code);
            EXPECT_EQ (glyphs[i].x, plainGlyphs[i].x);
        }
        std::vector<std::string> order;
        // Repeats in a row are folded into one entry, so several glyphs count once, but a fill or
        // a staff line after the first glyph would show up as an extra entry.
        for (const auto& call : artist.topLevelCalls())
            if (call.op == "FillBackgroundRect" || call.op == "DrawStaffLines" || call.op == "DrawGlyph")
                if (order.empty() || order.back() != call.op)
                    order.push_back (call.op);
        EXPECT_EQ (order, (std::vector<std::string> { "FillBackgroundRect", "DrawStaffLines", "DrawGlyph" }));
        const auto fill = artist.calls ("FillBackgroundRect");
        ASSERT_EQ (fill.size(), 1u);
        const double left = fill[0].arg (0), right = left + fill[0].arg (2);
        // The box starts 16 hundredths of a space left of the meter. The product has to come
        // before the division, as in whole numbers 16 / 100 alone would be 0.
        EXPECT_EQ (left, 200 - s * 16 / 100);
        EXPECT_GE (right, 200 + plainWidth) << "the whole meter is covered";
        EXPECT_EQ (fill[0].arg (1), staff.GetTopY (at, 0));
        EXPECT_EQ (fill[0].arg (3), staff.GetHeight (at, 0));
        const auto lines = artist.calls ("DrawStaffLines");
        ASSERT_FALSE (lines.empty());
        // The lines are redrawn just over the cleared box, from its left edge and with its width,
        // because the fill has covered them there.
        EXPECT_EQ (lines[0].arg (0), left);
        EXPECT_EQ (lines[0].arg (2), right - left);
        EXPECT_EQ (lines[0].arg (1), staff.GetBaseY (at, 0));
    }
}

TEST_F (StaffDrawing, EmptyOrSizelessStaffDrawsNothing)
{
    // With a size of 0 the log must stay completely empty, not just free of staff lines.
    staff.SetPosition (0, 0);
    staff.Draw (artist, at);
    EXPECT_EQ (artist.count ("DrawStaffLines"), 0);
    EXPECT_TRUE (artist.log.empty());
}
