/*
 * Checks how a note record lays itself out, draws and answers hits. MakeNote builds a chord in a
 * scratch record; AfterPaste then sorts the heads and works out their side of the stem, the dot
 * shift and the accidental offsets. Layout tests read those fields, while drawing tests hand the
 * note to a recording artist and inspect what it collected. Positions are staff steps with 0 on
 * the middle line, and y grows downwards. A scratch holds one record, so a second note built in it
 * replaces the first.
 */
#include "items/Note.h"
#include "NoteTestSupport.h"
#include "items/ItemBuffer.h"
#include "support/RecordingArtist.h"

#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct HeadSpec
{
    int sPos;
    int accidental = 0;
    bool courtesy = false;
};

// The result is valid until the next MakeNote on the same scratch. AfterPaste is left to the
// caller, so a test can change fields first or pass its own argument; until then the heads keep
// the order given.
CNote& MakeNote (TItemScratch& s, std::vector<HeadSpec> heads, bool stemUp, int index = 3)
{
    auto& n = Fresh<CNote> (s, 144);
    n.SetIndex (index);
    n.SetStemUp (stemUp);
    n.headCount = (uint8_t) heads.size();
    for (size_t i = 0; i < heads.size(); ++i)
    {
        auto& h = n.Head ((int) i);
        h.sPos = (int8_t) heads[i].sPos;
        h.SetAccidental (heads[i].accidental);
        h.SetShowAcc (heads[i].accidental != 0);
        h.SetCourtesy (heads[i].courtesy);
    }
    n.SetSize (n.ComputeSize());
    // The drawing tests expect the first head at SlotToX (512), so this slot and their
    // expectations change together.
    n.slot = 512;
    return n;
}

// Looks a head up by position because AfterPaste reorders the heads, so an index from the spec
// list no longer fits. Null means that no head stands there. The pointer reaches into the note's
// own record.
const TNoteHead* HeadAt (const CNote& n, int sPos)
{
    for (int i = 0; i < n.GetHeadCount(); ++i)
        if (n.Head (i).sPos == sPos)
            return &n.Head (i);
    return nullptr;
}

int Count (const std::vector<DrawnGlyph>& glyphs, uint32_t code)
{
    return (int) std::count_if (glyphs.begin(), glyphs.end(), [code] (const DrawnGlyph& g) { return g.code == code; });
}

class NoteDrawing : public ::testing::Test
{
protected:
    test::TFakeItemContext ctx;
    void SetUp() override {}
    void TearDown() override {}
};
} // namespace

TEST (NoteLayout, SecondsGoToTheOtherSideOfTheStem)
{
    TItemScratch s;
    // Sorted upwards the heads are 0, 1, 2. Head 1 is a step from 0 and moves right; head 2 is a
    // step from 1, but 1 is already out of the way, so 2 keeps offset 0.
    auto& up = MakeNote (s, {{2}, {0}, {1}}, true);
    up.AfterPaste();
    EXPECT_EQ (up.Head (0).sPos, 0) << "stem up sorts upwards";
    EXPECT_EQ (HeadAt (up, 1)->GetHOffset(), 1);
    EXPECT_EQ (HeadAt (up, 0)->GetHOffset(), 0);
    EXPECT_EQ (HeadAt (up, 2)->GetHOffset(), 0);
    EXPECT_TRUE (up.HasRhythm (CRawHead::kShiftDotsRight));

    TItemScratch s2;
    // With the stem down the sorting starts at the top: 1 keeps its side and 0 moves left. Nothing
    // stands further right, so the dots need no shift.
    auto& down = MakeNote (s2, {{0}, {1}}, false);
    down.AfterPaste();
    EXPECT_EQ (down.Head (0).sPos, 1) << "stem down sorts downwards";
    EXPECT_EQ (HeadAt (down, 0)->GetHOffset(), -1);
    EXPECT_EQ (HeadAt (down, 1)->GetHOffset(), 0);
    EXPECT_FALSE (down.HasRhythm (CRawHead::kShiftDotsRight));

    // A single head: dots move up from a line and stay in a space.
    TItemScratch s3;
    // Even positions are lines and odd ones spaces, as 0 is the middle line: 2 gives a dot offset
    // of 1, 3 gives 0.
    auto& line = MakeNote (s3, {{2}}, true);
    line.AfterPaste();
    EXPECT_EQ (line.Head (0).GetDotVOffset(), 1);
    auto& space = MakeNote (s3, {{3}}, true);
    space.AfterPaste();
    EXPECT_EQ (space.Head (0).GetDotVOffset(), 0);
}

TEST (NoteLayout, AccidentalColumns)
{
    struct Case
    {
        const char* name;
        std::vector<HeadSpec> heads;
        bool stemUp;
        int index;
        std::vector<std::pair<int, int>> offsets; // staff position -> accidental offset
    };
    // Offsets count outwards from the heads, 24 to a column. Accidentals a third apart collide, so
    // the lower goes to 24; a sixth leaves room for both at 0, and a natural a fifth above a flat
    // needs half a column, 12. The whole-note chord fills top, bottom, middle: 0, 32, 32 + 24 =
    // 56. In the last two cases a head displaced left takes up the first column, so the accidental
    // starts at 24.
    const Case cases[] = {
        {"sharp above a flat a third lower", {{4, 1}, {2, 2}}, true, 3, {{4, 0}, {2, 24}}},
        {"natural a sixth above a sharp", {{5, 3}, {0, 1}}, true, 3, {{5, 0}, {0, 0}}},
        {"natural a fifth above a flat", {{4, 3}, {0, 2}}, true, 3, {{4, 0}, {0, 12}}},
        {"accidentals far apart share column 0", {{8, 1}, {0, 1}}, true, 3, {{8, 0}, {0, 0}}},
        {"whole-note chord: columns 1 and 2 at 32 and 56",
         {{4, 1}, {2, 1}, {0, 1}},
         true,
         1,
         {{4, 0}, {0, 32}, {2, 56}}},
        {"one accidental next to a head displaced left", {{1, 1}, {0}}, false, 3, {{1, 24}}},
        {"one accidental on a head displaced left", {{1}, {0, 2}}, false, 3, {{0, 24}}},
    };
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& n = MakeNote (s, c.heads, c.stemUp, c.index);
        n.AfterPaste();
        for (auto [pos, offset] : c.offsets)
        {
            auto* h = HeadAt (n, pos);
            ASSERT_NE (h, nullptr) << c.name;
            EXPECT_EQ (h->accOffset, offset) << c.name << ", head at " << pos;
        }
    }
}

// Calls the placement step directly, without a note. Of eleven colliding entries the first eight
// get a column each, 0 to 7 * 24 = 168, and the other three share 8 * 24 = 192.
TEST (NoteLayout, AccidentalColumnsRunOutAtColumnEight)
{
    std::vector<TAccidentalSlot> accs;
    for (int i = 0; i < 11; ++i)
        accs.push_back ({i, 0, 1, false});
    PlaceAccidentals (accs.data(), (int) accs.size(), nullptr, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (accs[(size_t) i].offset, i * 24);
    for (int i = 8; i < 11; ++i)
        EXPECT_EQ (accs[(size_t) i].offset, 8 * 24);

    // A courtesy accidental moves one step out and pushes its neighbours a column further.
    std::vector<TAccidentalSlot> pair = {{0, 4, 1, true}, {1, 2, 1, false}};
    // The step is 3, so the courtesy entry goes from 0 to 3. Its neighbour lands in column 2, 2 *
    // 24 = 48, where a second entry got 24 above.
    PlaceAccidentals (pair.data(), 2, nullptr, 0);
    EXPECT_EQ (pair[0].offset, 3);
    EXPECT_EQ (pair[1].offset, 48);
}

// The true argument makes AfterPaste leave accidental offsets alone. The column table gives this
// chord 0 at position 4, so a surviving 77 shows that placement did not overwrite it.
TEST (NoteLayout, AutomaticBeamingKeepsAccidentalOffsets)
{
    TItemScratch s;
    auto& n = MakeNote (s, {{4, 1}, {2, 2}}, true);
    n.Head (0).accOffset = 77;
    n.AfterPaste (true);
    EXPECT_EQ (HeadAt (n, 4)->accOffset, 77);
}

// The arguments are head kind, duration index, grace flag and stem direction. Index 1 has its own
// glyph on a normal note but shares that of index 5 on a grace note. Kind 14 chooses by stem
// direction. Accidental 0 yields 0, no glyph.
TEST (NoteLayout, HeadGlyphs)
{
    EXPECT_EQ (CNote::HeadGlyph (0, 0, false, true), 0xE1D0);
    EXPECT_EQ (CNote::HeadGlyph (0, 1, false, true), 0xE1D2);
    EXPECT_EQ (CNote::HeadGlyph (0, 2, false, true), 0xE0A3);
    EXPECT_EQ (CNote::HeadGlyph (0, 5, false, true), 0xE0A4);
    EXPECT_EQ (CNote::HeadGlyph (0, 1, true, true), 0xE0A4) << "grace";
    EXPECT_EQ (CNote::HeadGlyph (2, 3, false, true), 0xE100);
    EXPECT_EQ (CNote::HeadGlyph (2, 2, false, true), 0xE104);
    EXPECT_EQ (CNote::HeadGlyph (14, 3, false, true), 0xE0C9);
    EXPECT_EQ (CNote::HeadGlyph (14, 3, false, false), 0xE0C0);
    EXPECT_EQ (CNote::HeadGlyph (17, 2, false, false), 0xE0CC);
    EXPECT_EQ (CNote::AccidentalGlyph (1, false), 0xE262);
    EXPECT_EQ (CNote::AccidentalGlyph (5, false), 0xE264);
    EXPECT_EQ (CNote::AccidentalGlyph (2, true), 0xF5E0); // accidentalFlatParens
    EXPECT_EQ (CNote::AccidentalGlyph (0, false), 0);
}

TEST_F (NoteDrawing, HeadStemFlagsAndLedgerLines)
{
    const auto& f = ctx;
    struct Case
    {
        int index;
        int sPos;
        bool stemUp;
        std::vector<uint32_t> flags;
        int ledgers;
        bool stem;
    };
    // Index 3 has no flag, 4 has one, 5 has one glyph for two flags, and each index above adds a
    // glyph: 8 gives 0xE243 and three times 0xE251. Index 1 has no stem. Ledger lines fall on even
    // positions from 6 outwards, so 8 needs two, at 6 and 8, and -7 needs one, at -6.
    const Case cases[] = {
        {3, 0, false, {}, 0, true},
        {4, -2, true, {0xE240}, 0, true},
        {4, 2, false, {0xE241}, 0, true},
        {5, -2, true, {0xE242}, 0, true},
        {6, -2, true, {0xE242, 0xE250}, 0, true},
        {8, 2, false, {0xE243, 0xE251, 0xE251, 0xE251}, 0, true},
        {1, 0, false, {}, 0, false},
        {3, 8, false, {}, 2, true},
        {3, -7, true, {}, 1, true},
    };
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& n = MakeNote (s, {{c.sPos}}, c.stemUp, c.index);
        n.AfterPaste();
        RecordingArtist artist;
        n.Draw (artist, ctx);
        const auto glyphs = artist.glyphs();
        ASSERT_FALSE (glyphs.empty());
        EXPECT_EQ (glyphs[0].code, CNote::HeadGlyph (0, c.index, false, c.stemUp));
        EXPECT_FLOAT_EQ (glyphs[0].x, (float) f.SlotToX (512));
        EXPECT_FLOAT_EQ (glyphs[0].y, (float) f.StaffPosToY (c.sPos));
        std::vector<uint32_t> flags;
        for (auto& g : glyphs)
            if (g.code >= 0xE240 && g.code <= 0xE251)
                flags.push_back (g.code);
        EXPECT_EQ (flags, c.flags) << "index " << c.index;
        EXPECT_EQ (artist.count ("DrawHLine"), c.ledgers) << "index " << c.index << " at " << c.sPos;
        EXPECT_EQ (artist.count ("DrawStem"), c.stem ? 1 : 0);
    }
}

TEST_F (NoteDrawing, StemReachesTheMiddleLineAndSpansTheChord)
{
    const auto& f = ctx;
    TItemScratch s;
    // A stem of the normal 3.5 spaces covers 7 positions and would end at -12 + 7 = -5, short of
    // the middle line, so it is lengthened to position 0.
    auto& n = MakeNote (s, {{-12}}, true);
    n.AfterPaste();
    RecordingArtist artist;
    n.Draw (artist, ctx);
    auto stems = artist.calls ("DrawStem");
    ASSERT_EQ (stems.size(), 1u);
    EXPECT_EQ ((int) stems[0].arg (2), f.StaffPosToY (0)) << "a low stem-up note reaches the middle line";

    auto& chord = MakeNote (s, {{4}, {0}}, false);
    chord.AfterPaste();
    artist.clear();
    chord.Draw (artist, ctx);
    stems = artist.calls ("DrawStem");
    ASSERT_EQ (stems.size(), 1u);
    EXPECT_EQ ((int) stems[0].arg (1), f.StaffPosToY (4)) << "a stem-down stem starts at the top head";
    // 14 quarter spaces make 3.5 spaces, measured from the lowest head at 0 and not from the top
    // one, so the stem passes the whole chord first.
    EXPECT_EQ ((int) stems[0].arg (2), f.StaffPosToY (0) + 14 * f.space / 4);
}

TEST_F (NoteDrawing, AccidentalsDotsAndBeamedNotes)
{
    const auto& f = ctx;
    TItemScratch s;
    auto& n = MakeNote (s, {{0, 1}, {4, 2, true}}, true);
    n.SetNumDots (1);
    n.AfterPaste();
    RecordingArtist artist;
    n.Draw (artist, ctx);
    auto glyphs = artist.glyphs();
    ASSERT_EQ (Count (glyphs, 0xE262), 1);
    ASSERT_EQ (Count (glyphs, 0xF5E0), 1) << "courtesy flat";
    for (auto& g : glyphs)
    {
        if (g.code == 0xE262)
        {
            EXPECT_LT (g.x, (float) f.SlotToX (512)) << "accidentals stand left of the head";
        }
    }
    EXPECT_EQ (Count (glyphs, 0xE4A2), 2) << "one dot per head";

    // Index 4 with the stem up would draw a stem and the 0xE240 flag, as the flag table shows; the
    // beam flag suppresses both.
    auto& beamed = MakeNote (s, {{0}}, true, 4);
    beamed.SetHasBeam (true);
    beamed.AfterPaste();
    artist.clear();
    beamed.Draw (artist, ctx);
    EXPECT_EQ (artist.count ("DrawStem"), 0) << "beams draw the stems of their notes";
    EXPECT_EQ (Count (artist.glyphs(), 0xE240), 0);
}

TEST_F (NoteDrawing, AGraceNoteHasItsSlashUnlessItIsAnAppoggiatura)
{
    for (const bool slashed : {true, false})
    {
        TItemScratch s;
        auto& n = MakeNote (s, {{-2}}, true, 4);
        n.SetRhythm (CRawHead::kIsGrace, true);
        n.SetFlag (CRawNote::kNoGraceSlash, ! slashed);
        n.AfterPaste();
        RecordingArtist artist;
        n.Draw (artist, ctx);
        EXPECT_EQ (Count (artist.glyphs(), Glyph::graceNoteSlashStemUp), slashed ? 1 : 0) << slashed;
        EXPECT_EQ (Count (artist.glyphs(), 0xE240), 1) << "the flag stays";
    }
}

TEST_F (NoteDrawing, StaccatoSitsOppositeTheStemUnlessFlipped)
{
    const auto& f = ctx;
    CItemBuffer buffer;
    TItemScratch s;
    auto& proto = MakeNote (s, {{0}}, false);
    // The mark is added to a record inside a buffer, with the scratch note as its template.
    // AddMark returns the note to go on with, which replaces the pointer held before the call.
    auto* note = static_cast<CNote*> (buffer.AppendItem (proto));
    TNoteMark staccato;
    std::memset (&staccato, 0, sizeof (staccato));
    staccato.Init (25, 0);
    note = static_cast<CNote*> (CNote::AddMark (buffer, note, staccato));
    ASSERT_EQ (note->GetMarkCount(), 1);

    RecordingArtist artist;
    note->Draw (artist, ctx);
    auto glyphs = artist.glyphs();
    ASSERT_EQ (Count (glyphs, 0xE4A2), 1);
    float dotY = 0;
    for (auto& g : glyphs)
        if (g.code == 0xE4A2)
            dotY = g.y;
    EXPECT_LT (dotY, (float) f.StaffPosToY (0)) << "above the head of a stem-down note";
    EXPECT_TRUE (note->GetMark (0)->Has (TNoteMark::kDrawAbove));

    note->GetMark (0)->Set (TNoteMark::kFlip, true);
    artist.clear();
    note->Draw (artist, ctx);
    for (auto& g : artist.glyphs())
    {
        if (g.code == 0xE4A2)
        {
            EXPECT_GT (g.y, (float) f.StaffPosToY (0)) << "flipped below";
        }
    }
    // The test set just kFlip; kDrawAbove has followed the new side by the time the mark is drawn.
    EXPECT_FALSE (note->GetMark (0)->Has (TNoteMark::kDrawAbove));

    // Deleted marks are not drawn but stay in the record.
    note->GetMark (0)->Set (TNoteMark::kDeleted, true);
    artist.clear();
    note->Draw (artist, ctx);
    EXPECT_EQ (Count (artist.glyphs(), 0xE4A2), 0);
    EXPECT_EQ (note->GetMarkCount(), 1);
}

TEST_F (NoteDrawing, HitTestFindsHeadsAndStemHandle)
{
    const auto& f = ctx;
    TItemScratch s;
    auto& n = MakeNote (s, {{0}, {4}}, true);
    n.AfterPaste();
    EXPECT_TRUE (n.HitTest ({f.SlotToX (512) + 2, f.StaffPosToY (4)}, ctx));
    // HitTest leaves its details in the context. Stem-up heads sort upwards, so position 4 has
    // index 1.
    EXPECT_EQ (ctx.hit.index, 1);
    EXPECT_FALSE (n.HitTest ({f.SlotToX (512) - 200, f.StaffPosToY (4)}, ctx));
    TRect handle;
    n.GetPartBounds (handle, -2, ctx);
    EXPECT_TRUE (n.HitTest (handle.getCentre(), ctx));
    EXPECT_EQ (ctx.hit.part, -2);
}

TEST (NoteLayout, CycleDotsStoresTheSoundingLength)
{
    TItemScratch s;
    auto& n = MakeNote (s, {{0}, {2}}, true);
    n.CycleDots();
    EXPECT_EQ (n.GetNumDots(), 1);
    // One dot adds half the length: 480 + 240 = 720, stored in both heads and not just the first.
    EXPECT_EQ (n.Head (0).clocks, 720);
    EXPECT_EQ (n.Head (1).clocks, 720);
}
