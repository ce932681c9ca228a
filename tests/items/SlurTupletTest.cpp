/*
 * Exercises slurs, tuplets and the list of items attached to a note. Notes and rests are built in
 * NoteBytes storage, while the slur or tuplet under test usually sits in the fixture's scratch, so
 * making the next one replaces the last. Results are read from the item fields, from the calls the
 * artist recorded, or from the hit that HitTest leaves in ctx. The signs differ between the two
 * kinds: a slur above has negative control heights, a tuplet above has a height of zero or more.
 */
#include "NoteTestSupport.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "items/Slur.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "render/Artist.h"
#include "support/RecordingArtist.h"

#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Storage in which a note or rest is built in place. The returned reference points into bytes, so
// the object must outlive it, and a second Make or MakeRest on the same object overwrites the
// first item.
struct NoteBytes
{
    alignas (8) uint8_t bytes[128]{};
    CNote& Make (int sPos, bool stemUp, int slot, int index = 3)
    {
        auto& n = *reinterpret_cast<CNote*> (bytes);
        n.Init (144, 44);
        n.headCount = 1;
        n.Head (0).sPos = (int8_t) sPos;
        n.SetIndex (index);
        n.SetStemUp (stemUp);
        n.slot = (int16_t) slot;
        return n;
    }
    CRest& MakeRest (int sPos, int slot)
    {
        auto& r = *reinterpret_cast<CRest*> (bytes);
        r.Init (128, 26);
        r.sPos = (int8_t) sPos;
        r.SetIndex (3);
        r.slot = (int16_t) slot;
        return r;
    }
};

class LineFixture : public ::testing::Test
{
protected:
    test::TFakeItemContext ctx;
    RecordingArtist artist;
    TItemScratch scratch;
    void SetUp() override
    {
        // Drawing that goes through Render() is recorded as well. TearDown puts the screen back
        // because artist dies with the fixture and current would otherwise point at a dead object.
        Render().current = &artist;
    }
    void TearDown() override
    {
        Render().current = &Render().screen;
    }
    // Builds the slur in the shared scratch, so a reference from an earlier call must no longer be
    // used. endBar counts measures from the slur's own, and 0 keeps both ends in one measure.
    CSlur& MakeSlur (int slot, int endSlot, bool above, int endBar = 0)
    {
        auto& s = Fresh<CSlur> (scratch, 27);
        s.slot = (int16_t) slot;
        s.endSlot = (int16_t) endSlot;
        s.endBar = (int16_t) endBar;
        s.ctrlX0 = 256;
        s.ctrlX1 = 768;
        s.SetAbove (above);
        return s;
    }
};
} // namespace

TEST_F (LineFixture, SlurWithoutNotesBetweenGetsTheStandardHeight)
{
    struct Case
    {
        bool above;
        int endBar, endSlot;
        bool grace;
        int ctrl;
    };
    // Positive heights bend down, negative ones up. Across the barline an end at slot 700 gets 300
    // while one at 600 still gets 150, so the length matters. A grace note at the start halves 150
    // to 75.
    const Case cases[] = {{false, 0, 600, false, 150}, {true, 0, 600, false, -150}, {false, 1, 700, false, 300},
                          {true, 1, 700, false, -300}, {false, 1, 600, false, 150}, {false, 0, 600, true, 75}};
    for (const auto& c : cases)
    {
        NoteBytes a, b;
        auto& start = a.Make (0, true, 100);
        auto& end = b.Make (0, true, c.endSlot);
        start.SetRhythm (CRawHead::kIsGrace, c.grace);
        auto& slur = MakeSlur (100, c.endSlot, c.above, c.endBar);
        slur.AutoPosition (start, end, nullptr, 0, ctx);
        EXPECT_EQ (slur.ctrlY0, c.ctrl) << c.above << " bar " << c.endBar;
        EXPECT_EQ (slur.ctrlY1, c.ctrl);
    }

    // A rest at an end leaves the slur where it is.
    NoteBytes a, b;
    auto& rest = a.MakeRest (0, 100);
    auto& end = b.Make (0, true, 600);
    auto& slur = MakeSlur (100, 600, false);
    // The standard heights do not include 7, so finding it again shows that AutoPosition left the
    // field alone.
    slur.ctrlY0 = 7;
    slur.AutoPosition (rest, end, nullptr, 0, ctx);
    EXPECT_EQ (slur.ctrlY0, 7);
}

TEST_F (LineFixture, SlurClearsTheNotesBetween)
{
    NoteBytes a, b, m;
    auto& start = a.Make (-2, true, 100);
    auto& end = b.Make (-2, true, 900);
    auto& middle = m.Make (6, false, 500);
    const CRawHead* between[] = {&middle};
    auto& slur = MakeSlur (100, 900, true);
    slur.AutoPosition (start, end, between, 1, ctx);
    EXPECT_LT (slur.ctrlY0, -150) << "higher than the standard arc";
    TRect box;
    middle.GetPartBounds (box, kWholeItem, ctx);
    // The box is raised by 2 units first, so the curve has to leave a gap over the note. A
    // negative result means no contact.
    EXPECT_LT (slur.TouchesRect (box.withTop (box.getY() - 2), ctx), 0);
}

TEST_F (LineFixture, SlurElementAndNotePct)
{
    auto& slur = MakeSlur (10, 700, true, 2);
    slur.ctrlY0 = -150;
    slur.ctrlY1 = -120;
    slur.repelVOffsets[1] = -25;
    slur.childOffsets[8] = 1;
    slur.playback.durValue = 110;
    slur.endOffsetClock = 12;
    auto out = WriteOut (slur);
    EXPECT_EQ (out->getTagName(), "Slur");
    EXPECT_EQ (out->getIntAttribute ("notePct"), 110);
    EXPECT_NE (out->getChildByName ("Playback"), nullptr);
    TItemScratch other;
    auto& again = static_cast<CSlur&> (ReadInto (other, 27, *out));
    EXPECT_EQ (again.GetSize(), CSlur::kSize);
    again.notePct = slur.notePct = 0; // notePct is read into the field but written from the record
    EXPECT_EQ (std::memcmp (again.Bytes(), slur.Bytes(), CSlur::kSize), 0);

    auto bare = ParseXml ("<Slur endSlot=\"100\" notePct=\"110\"/>");
    // Without a Playback child, notePct supplies the duration value of the record.
    EXPECT_GE (static_cast<CSlur&> (ReadInto (other, 27, *bare)).playback.durValue, 110);
    auto withChild = ParseXml ("<Slur endSlot=\"100\" notePct=\"110\"><Playback velValue=\"3\"/></Slur>");
    // Once there is a Playback child, notePct no longer fills the duration, which stays 0 because
    // the child does not give it.
    EXPECT_EQ (static_cast<CSlur&> (ReadInto (other, 27, *withChild)).playback.durValue, 0);
}

TEST_F (LineFixture, SlurDrawsACurveAndHitsItsHandles)
{
    auto& slur = MakeSlur (100, 800, false);
    slur.ctrlY0 = slur.ctrlY1 = 150;
    slur.Draw (artist, ctx);
    ASSERT_EQ (artist.count ("DrawCurve"), 1);
    TPoint p[4];
    // Points 0 and 3 are the ends, 1 and 2 the control points. HitTest reports the part through
    // ctx.hit, so it is read before the next call.
    slur.GetShapePoints (p, ctx);
    EXPECT_LT (p[0].x, p[1].x);
    EXPECT_GT (p[1].y, p[0].y) << "a slur below bends downwards";
    EXPECT_TRUE (slur.HitTest (p[0], ctx));
    EXPECT_EQ (ctx.hit.part, 0);
    EXPECT_TRUE (slur.HitTest (p[3], ctx));
    EXPECT_EQ (ctx.hit.part, CTieType::kEndHandle);

    slur.startVOffset = 20;
    // Two flips must cancel out, for the side as well as the offset, and a flip must work without
    // the end notes.
    slur.FlipWith (nullptr, nullptr, ctx);
    slur.FlipWith (nullptr, nullptr, ctx);
    EXPECT_FALSE (slur.IsAbove());
    EXPECT_EQ (slur.startVOffset, 20);
}

TEST_F (LineFixture, TupletDigits)
{
    struct Case
    {
        int top, bot;
        bool second;
        std::vector<uint16_t> glyphs;
    };
    // A digit is drawn as 0xE880 plus its value, with 0xE88A between the two numbers: 12 and 8
    // give 0xE881, 0xE882, 0xE88A, 0xE888. With kShowSecond off, the 2 of the first case is left
    // out.
    const Case cases[] = {{3, 2, false, {0xE883}},
                          {12, 8, true, {0xE881, 0xE882, 0xE88A, 0xE888}},
                          {5, 4, true, {0xE885, 0xE88A, 0xE884}}};
    for (const auto& c : cases)
    {
        auto& t = Fresh<CTuplet> (scratch, 31);
        t.tupletTop = (uint8_t) c.top;
        t.tupletBot = (uint8_t) c.bot;
        t.Set (CTuplet::kShowSecond, c.second);
        t.Set (CTuplet::kHasBracket, true);
        t.height = 100;
        t.slot = 100;
        t.endSlot = 600;
        // The artist is shared by the passes, so without clear the glyphs and lines of earlier
        // cases would be counted again.
        artist.clear();
        t.Draw (artist, ctx);
        std::vector<uint16_t> drawn;
        for (auto code : artist.glyphCodes())
            drawn.push_back ((uint16_t) code);
        EXPECT_EQ (drawn, c.glyphs);
        EXPECT_EQ (artist.count ("DrawLine"), 3) << "hooks and bracket line";
    }
}

TEST_F (LineFixture, TupletNumberAndHitTest)
{
    auto& t = Fresh<CTuplet> (scratch, 31);
    t.tupletTop = 3;
    t.height = 100;
    t.slot = 100;
    t.endSlot = 600;
    t.Set (CTuplet::kHasBracket, true);
    t.Set (CTuplet::kBreakIt, true);
    TPoint p[5];
    // The points run from the tip of the start hook over the two bracket corners to the tip of the
    // end hook. Point 4 is the place of the number, midway between the corners.
    ASSERT_EQ (t.GetShapePoints (p, ctx), 5);
    EXPECT_EQ (p[0].y - p[1].y, ctx.ToUnits (100)) << "hooks point towards the notes";
    EXPECT_EQ (p[4].x, p[1].x + (p[2].x - p[1].x) / 2);
    t.Draw (artist, ctx);
    EXPECT_EQ (artist.count ("FillBackgroundRect"), 1) << "a broken bracket clears behind the number";
    EXPECT_TRUE (t.HitTest ({p[4].x, p[4].y - 1}, ctx));
    EXPECT_EQ (ctx.hit.part, 4);
    // Halfway between corner and number there is just the bracket line, which counts as the whole
    // item.
    EXPECT_TRUE (t.HitTest ({(p[1].x + p[4].x) / 2, p[1].y}, ctx));
    EXPECT_EQ (ctx.hit.part, kWholeItem);
}

TEST_F (LineFixture, TupletElementRoundTrips)
{
    auto& t = Fresh<CTuplet> (scratch, 31);
    t.tupletTop = 5;
    t.tupletBot = 4;
    t.height = -100;
    t.tupletFlags = CTuplet::kHasSlur | CTuplet::kManualFlip;
    t.numberVOffset = 30;
    t.childOffsets[2] = 9;
    t.endSlot = 700;
    auto out = WriteOut (t);
    EXPECT_EQ (out->getTagName(), "Tuplet");
    EXPECT_TRUE (out->hasAttribute ("manualFilp"));
    TItemScratch other;
    auto& again = static_cast<CTuplet&> (ReadInto (other, 31, *out));
    EXPECT_EQ (std::memcmp (again.Bytes(), t.Bytes(), CTuplet::kSize), 0);
}

TEST_F (LineFixture, TupletUpdateFromItsNotes)
{
    NoteBytes a, b, c;
    auto& t = Fresh<CTuplet> (scratch, 31);
    t.height = 100;
    t.Set (CTuplet::kHasBracket, true);

    // A group that starts with a rest gets a horizontal bracket.
    const CRawHead* withRest[] = {&a.MakeRest (0, 100), &b.Make (-3, true, 300), &c.Make (-5, true, 500)};
    t.UpdateNotes (2, withRest, 3, ctx);
    // The two notes sit at -3 and -5, so equal ends show that the bracket ignores their slope.
    EXPECT_EQ (t.startSPos, t.endSPos);
    EXPECT_TRUE (t.IsAbove());

    // With the staff avoided, a tuplet above notes in the staff sits at 7 or higher.
    ctx.engraver.tupletAvoidStaff = true;
    // These notes reuse the storage of a, b and c, so withRest now refers to them too and no
    // longer describes a group with a rest.
    const CRawHead* notes[] = {&a.Make (0, false, 100), &b.Make (1, false, 300), &c.Make (2, false, 500)};
    t.UpdateNotes (2, notes, 3, ctx);
    EXPECT_GE (t.startSPos, 7);
    EXPECT_GE (t.endSPos, 7);
    EXPECT_TRUE (t.Has (CTuplet::kForceBracket)) << "above the notes, away from their stems";

    // Direction by the majority of stems, and below keeps the magnitude.
    t.UpdateNotes (3, notes, 3, ctx);
    // The three stems point down, which puts the tuplet below: 100 turns into -100, and the staff
    // is now avoided on that side.
    EXPECT_EQ (t.height, -100);
    EXPECT_LE (t.startSPos, -7);

    // A tuplet whose notes are missing goes.
    const CRawHead* none[] = {nullptr, nullptr};
    t.UpdateNotes (-1, none, 2, ctx);
    EXPECT_TRUE (t.IsDeleted());
}

TEST_F (LineFixture, TupletFromAGroupOfNotes)
{
    NoteBytes a, b, c;
    auto& rest = a.MakeRest (0, 100);
    rest.SetIndex (4);
    auto& n1 = b.Make (2, false, 300, 4);
    auto& n2 = c.Make (-1, true, 500, 5);
    CRawHead* group[] = {&rest, &n1, &n2};
    TTupletGroup g;
    g.top = 3;
    g.bot = 2;
    g.bracketKind = 4;
    // Top, bot and bracketKind are inputs, the other members of g are results. The call also
    // changes the notes themselves: the loop below finds the tuplet flag and the ratio set on the
    // rest as well as on the notes.
    ASSERT_TRUE (SummarizeNoteGroup (group, 3, g));
    EXPECT_TRUE (g.stemUp) << "a group that starts with a rest counts as stem up";
    EXPECT_EQ (g.startSPos, 3);
    EXPECT_EQ (g.endSPos, 2) << "the last note raised to the highest";
    EXPECT_EQ (g.slot, 100);
    EXPECT_EQ (g.endSlot, 500);
    EXPECT_EQ (g.index, 5) << "average of 240, 240 and 120 is 200: the first value not longer is a 16th";
    for (auto* item : group)
    {
        EXPECT_TRUE (item->HasRhythm (CRawHead::kHasTuplet));
        EXPECT_EQ (item->tupletTop, 3);
        EXPECT_EQ (item->tupletBot, 2);
    }

    auto& t = Fresh<CTuplet> (scratch, 31);
    // The summary becomes an item here: stem up puts it above, and bracket kind 4 gives a broken
    // bracket without a slur.
    t.InitFromGroup (g);
    EXPECT_EQ (t.endSlot, 500);
    EXPECT_EQ (t.startVOffset, -100);
    EXPECT_EQ (t.endHOffset, 104);
    EXPECT_TRUE (t.Has (CTuplet::kHasBracket));
    EXPECT_TRUE (t.Has (CTuplet::kBreakIt));
    EXPECT_FALSE (t.Has (CTuplet::kHasSlur));
    EXPECT_TRUE (t.IsAbove());

    CRawHead* empty[] = {nullptr};
    EXPECT_FALSE (SummarizeNoteGroup (empty, 1, g));
}

TEST_F (LineFixture, DraggingTupletsAndSlurs)
{
    struct Case
    {
        int target;
        int startH, startV, endH, endV, height, numberH, numberV;
    };
    // Targets 0 to 4 are the point numbers of GetShapePoints. A hook tip, 0 or 3, takes the
    // horizontal 10 as its end's offset and adds the vertical 5 to the height, giving 105. The
    // corners 1 and 2 take both values as offsets, 4 moves the number, and kWholeItem shifts both
    // ends alike.
    const Case cases[] = {{0, 10, 0, 0, 0, 105, 0, 0}, {1, 10, 5, 0, 0, 100, 0, 0},
                          {2, 0, 0, 10, 5, 100, 0, 0}, {3, 0, 0, 10, 0, 105, 0, 0},
                          {4, 0, 0, 0, 0, 100, 10, 5}, {kWholeItem, 10, 5, 10, 5, 100, 0, 0}};
    for (const auto& c : cases)
    {
        auto& t = Fresh<CTuplet> (scratch, 31);
        t.height = 100;
        t.DragBy (c.target, 10, 5);
        EXPECT_EQ (t.startHOffset, c.startH) << c.target;
        EXPECT_EQ (t.startVOffset, c.startV) << c.target;
        EXPECT_EQ (t.endHOffset, c.endH) << c.target;
        EXPECT_EQ (t.endVOffset, c.endV) << c.target;
        EXPECT_EQ (t.height, c.height) << c.target;
        EXPECT_EQ (t.numberHOffset, c.numberH) << c.target;
        EXPECT_EQ (t.numberVOffset, c.numberV) << c.target;
    }
    // A hook dragged across the bracket stops on its own side: only Flip turns a tuplet.
    struct Hook
    {
        int target, height, dy, after;
    };
    // Height 0 still counts as above, so 100 - 300 stops at 0 and does not reach -200. Below, the
    // last value is -1, since 0 would change the side: -100 + 300 stops at -1, while -50 + 49 gets
    // there unaided.
    const Hook hooks[] = {{0, 100, -300, 0}, {3, 100, -101, 0}, {0, -100, 300, -1}, {3, -50, 49, -1}, {0, 0, 20, 20},
                          {3, -200, -20, -220}};
    for (const auto& h : hooks)
    {
        auto& t = Fresh<CTuplet> (scratch, 31);
        t.height = (int16_t) h.height;
        t.DragBy (h.target, 0, h.dy);
        EXPECT_EQ (t.height, h.after) << h.target << " " << h.height << " " << h.dy;
        EXPECT_EQ (t.IsAbove(), h.height >= 0) << h.target << " " << h.height << " " << h.dy;
    }

    auto& slur = MakeSlur (0, 500, true);
    slur.ctrlY0 = slur.ctrlY1 = -150;
    slur.DragBy (0, 4, 20, 0, false);
    EXPECT_EQ (slur.startVOffset, 20);
    EXPECT_EQ (slur.ctrlY0, -170) << "the control points stay where they were";
    // The drag of the start took both control heights to -170, so 30 more makes -140 for the
    // second one. Its horizontal position moves by half of the 100 passed in.
    slur.DragBy (2, 0, 30, 100, false);
    EXPECT_EQ (slur.ctrlX1, 768 + 50);
    EXPECT_EQ (slur.ctrlY1, -140);
    slur.DragBy (CTieType::kEndHandle, 7, 8, 0, false);
    EXPECT_EQ (slur.endHOffset, 7);
    EXPECT_EQ (slur.endVOffset, 8);

    NoteBytes a, b;
    CRawHead* notes[] = {&a.Make (0, true, 10), &b.Make (2, true, 20)};
    notes[0]->SetRhythm (CRawHead::kHasTuplet, true);
    notes[0]->tupletTop = 3;
    auto& t = Fresh<CTuplet> (scratch, 31);
    // The flag and the ratio have to come off the notes too, or they would still claim a tuplet
    // that is gone.
    t.DeleteWith (notes, 2);
    EXPECT_TRUE (t.IsDeleted());
    EXPECT_FALSE (notes[0]->HasRhythm (CRawHead::kHasTuplet));
    EXPECT_EQ (notes[0]->tupletTop, 0);
}

TEST_F (LineFixture, AttachedItemsOfNotesAndRests)
{
    CItemBuffer cell;
    NoteBytes nb, rb;
    auto& note = nb.Make (2, true, 300);
    note.SetRhythm (CRawHead::kHasTuplet, true);
    note.Head (0).SetTieOut (true);
    note.SetSize (note.ComputeSize());
    auto& rest = rb.MakeRest (0, 500);
    rest.SetRhythm (CRawHead::kHasTuplet, true);

    alignas (8) uint8_t tieBytes[CTie::kSize]{};
    auto& tie = *reinterpret_cast<CTie*> (tieBytes);
    // The tie carries the note's slot 300 and head position 2. The slur starts at 300 as well,
    // while the tuplet's 100 to 600 takes in both the note and the rest at 500, so the rest ends
    // up with the tuplet alone.
    tie.SetupTie (0, 0, 0, 300, 900, 2, 0, false, true, false);
    alignas (8) uint8_t tupletBytes[CTuplet::kSize]{};
    auto& tuplet = *reinterpret_cast<CTuplet*> (tupletBytes);
    tuplet.Init (31, CTuplet::kSize);
    tuplet.slot = 100;
    tuplet.endSlot = 600;
    alignas (8) uint8_t slurBytes[CSlur::kSize]{};
    auto& slur = *reinterpret_cast<CSlur*> (slurBytes);
    slur.Init (27, CSlur::kSize);
    slur.slot = 300;
    slur.endSlot = 800;

    cell.AppendItem (tuplet);
    auto* n = static_cast<CRawHead*> (cell.AppendItem (note));
    cell.AppendItem (tie);
    cell.AppendItem (slur);
    auto* r = static_cast<CRawHead*> (cell.AppendItem (rest));
    // The note is fetched again by index, so nothing relies on a pointer from before the later
    // appends. The order in the cell is tuplet 0, note 1, tie 2, slur 3, rest 4.
    n = static_cast<CRawHead*> (cell.ItemAt (1));
    ASSERT_EQ (n->type, 144);

    TAttachedItem entries[8];
    // The list writes into storage the caller provides, up to the given capacity. Later lists
    // reuse entries, so filling one overwrites the items of the one before.
    TAttachedList list{entries, 8};
    n->CollectAttachedItems (cell, list, kWholeItem, ctx);
    EXPECT_EQ (list.count, 3) << "tuplet, slur and tie";

    TAttachedList restList{entries, 8};
    r = static_cast<CRawHead*> (cell.ItemAt (4));
    r->CollectAttachedItems (cell, restList, kWholeItem, ctx);
    EXPECT_EQ (restList.count, 1);
    EXPECT_EQ (entries[0].item->type, 31);

    TAttachedList small{entries, 1};
    n->CollectAttachedItems (cell, small, kWholeItem, ctx);
    EXPECT_EQ (small.count, 1) << "the list stops at its capacity";

    // A tie flag without its tie is cleared.
    auto* tieInCell = cell.ItemAt (2);
    tieInCell->MarkDeleted (ctx);
    TAttachedList again{entries, 8};
    // Collecting can change the note: when it finds no live tie for the head, it clears the head's
    // TieOut flag.
    n->CollectAttachedItems (cell, again, kWholeItem, ctx);
    EXPECT_FALSE (static_cast<CRawNote*> (n)->Head (0).TieOut());
}

TEST_F (LineFixture, SlurPlaybackSpanRunsToItsEndNoteOrEndSlot)
{
    NoteBytes end;
    auto& endNote = end.Make (0, true, 0);
    endNote.clock = 480;
    struct Case
    {
        const char* what;
        int barCount;
        bool withEndNote;
        int endClock, spanEnd, endBar;
    };
    // endClock is relative to the measure where the slur ends, while spanEnd counts from the start
    // of the slur's own measure and includes endOffsetClock. The first case gives 960 + 40 + 2 *
    // 1920 = 4840, the second 480 + 40 + 1920 = 2440. With three measures, index 2 is the last, so
    // the third case stops there at 1000.
    const Case cases[] = {
        {"end slot of the measure two later", 6, false, 960, 960 + 40 + 2 * 1920, 4},
        {"end note one measure later", 6, true, 480, 480 + 40 + 1920, 3},
        {"the score ends in the slur's measure", 3, false, 960, 960 + 40, 2},
    };
    for (const auto& c : cases)
    {
        ctx.barIndex = 2;
        ctx.barCount = c.barCount;
        ctx.barClocks = 1920;
        // The 1 is the distance in measures to the end note, and a note found this way takes
        // precedence over the slur's endBar of 2. The lambda refers to c, so it must not be called
        // after this pass.
        ctx.findEndNote = [&] (const CBarItem&) { return c.withEndNote ? TFoundItem {&endNote, 1} : TFoundItem {}; };
        auto& s = MakeSlur (256, 512, true, 2);
        s.clock = 240;
        s.playOffset = 30;
        s.endOffsetClock = 40;
        s.playback.durValue = 110;
        TPlaybackSpan span;
        EXPECT_EQ (ItemOps (s.type).GetPlaybackSpan (s, span, ctx), 2) << c.what;
        EXPECT_EQ (span.bar, 2) << c.what;
        EXPECT_EQ (span.slot, 256) << c.what;
        // The start is the slur's clock plus its offset, 240 + 30.
        EXPECT_EQ (span.startClock, 270) << c.what;
        EXPECT_EQ (span.endClock, c.endClock) << c.what;
        TSlurPlaybackSpan whole;
        EXPECT_EQ (s.GetSlurPlaybackSpan (whole, ctx), 2) << c.what;
        EXPECT_EQ (whole.span.endClock, c.endClock) << c.what;
        EXPECT_EQ (whole.spanEnd, c.spanEnd) << c.what;
        EXPECT_EQ (whole.endBar, c.endBar) << c.what;
        EXPECT_EQ (whole.playback.durValue, 110) << c.what;
    }
}

TEST_F (LineFixture, SlurPlaybackRecordAccessors)
{
    auto& s = MakeSlur (0, 512, true);
    s.playback.ctrlNum0 = 0;
    s.playback.ctrlNum1 = 65;
    // Controller numbers are stored one higher, which leaves 0 for none: 0 reads as -1 and 65 as
    // 64.
    EXPECT_EQ (s.GetPlaybackController (0), -1);
    EXPECT_EQ (s.GetPlaybackController (1), 64);
    s.playback.velValue = 100;
    s.playback.velocityType = 0;
    EXPECT_EQ (s.GetPlaybackVelocity(), -1); // not a value
    // The stored 100 is reported once the type is 1; with type 0 the same number was ignored.
    s.playback.velocityType = 1;
    EXPECT_EQ (s.GetPlaybackVelocity(), 100);

    TPlayback record {};
    record.durValue = 95;
    // The record goes in and out through the operations looked up by item type, so this checks
    // that a slur's entry reaches its playback record.
    ItemOps (s.type).SetAnchorData (s, record);
    TPlayback out {};
    EXPECT_EQ (ItemOps (s.type).GetAnchorData (s, out), 2);
    EXPECT_EQ (out.durValue, 95);
}
