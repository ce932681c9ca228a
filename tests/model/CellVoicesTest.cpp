/*
 * Exercises how one cell of a score, the crossing of a track and a bar, sorts out items of several
 * voices: their ranges, stem directions, rest offsets, free time, tuplets and ties. Put feeds
 * notes and rests into a cell of the fixture's score, a test then calls one method of that cell,
 * and the result is read from the return value or from the items that LiveOf finds afterwards.
 * GoogleTest builds a new fixture for each test, so items do not carry over, and within a test
 * separate bars or local scores keep cases apart.
 */
#include "NoteFixture.h"

#include "items/Tie.h"
#include "items/Tuplet.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class CellVoices : public ModelTest
{
protected:
    CScore s;
    void SetUp() override
    {
        // The base set-up comes before the score is built. Cell dereferences what GetTrkBar
        // returns, so b has to name one of the three bars built here, 0 to 2.
        ModelTest::SetUp();
        s.BuildEmpty (1, 3, 4, 4);
        Model().shownScore = &s;
    }
    CTrkBar& Cell (int b = 0) { return *s.GetTrkBar (0, b); }
    // A temporary binds to a const reference, while Bar() needs a non-const object, hence the
    // cast. The temporary is gone after the calling statement, so a test that goes on with the
    // item uses the returned pointer.
    CBarItem* Put (const TNoteOf& n, int b = 0)
    {
        return Cell (b).Items().InsertItemSorted (*const_cast<TNoteOf&> (n).Bar());
    }
};

TEST_F (CellVoices, UsedVoicesAndRanges)
{
    // The values after the length code 3 are pitch, staff position and voice, so this note is in
    // voice 3 and the rest below is in voice 5. Rests count as use of a voice just as notes do.
    Put (TNoteOf (144, 0, 3, 67, 5, 3));
    Put (TNoteOf (128, 480, 3, 0, 0, 5));
    EXPECT_EQ (Cell().CountUsedVoices(), 2);
    EXPECT_EQ (Cell().usedVoices[3], 1);
    EXPECT_EQ (Cell().usedVoices[5], 1);
    EXPECT_EQ (Cell().usedVoices[0], 0);
    // The rest in voice 5 makes this true; the note in voice 3 belongs to the voice asked about.
    EXPECT_TRUE (Cell().UsesOtherVoice ({0, 3}));

    CTrkBar::TVoiceRanges r;
    // Bar 1 is still empty here, yet the answer is one voice with a count of 1. A count of 1
    // therefore does not prove that a note exists.
    EXPECT_EQ (Cell (1).GetVoiceRanges (0, r, false), 1);
    EXPECT_EQ (r.voices[0].count, 1);

    Put (TNoteOf (144, 0, 3, 60, 1, 0), 1);
    Put (TNoteOf (144, 480, 3, 60, 4, 0), 1);
    Put (TNoteOf (144, 960, 3, 60, -2, 0), 1);
    EXPECT_EQ (Cell (1).GetVoiceRanges (0, r, true), 1);
    EXPECT_EQ (r.voices[0].highest, 4);
    EXPECT_EQ (r.voices[0].lowest, -2);
    EXPECT_EQ (r.voices[0].middle, 1); // (1 + 4 + -2) = 3 over 3
}

TEST_F (CellVoices, VoicesSharingAStaffSplitStems)
{
    Put (TNoteOf (144, 0, 3, 72, 6, 0));
    Put (TNoteOf (144, 0, 3, 55, -5, 1));
    Put (TNoteOf (144, 480, 3, 55, -6, 1));
    Cell().SetStemDirections (0, false);
    for (auto* n : LiveOf (Cell(), 144))
        EXPECT_EQ (static_cast<CRawNote*> (n)->IsStemUp(), n->GetVoice() == 0);
    // From the track: voice 1 up.
    s.GetTracks()[0].stemDirection[1] = 1;
    // The track settings, 1 for up and 2 for down, ask for the reverse of what the first call
    // gave. Stems left as they were would fail the loop below.
    s.GetTracks()[0].stemDirection[0] = 2;
    Cell().SetStemDirections (0, true);
    for (auto* n : LiveOf (Cell(), 144))
        EXPECT_EQ (static_cast<CRawNote*> (n)->IsStemUp(), n->GetVoice() == 1);
}

TEST_F (CellVoices, RestsMakeWayForTheOtherVoice)
{
    // Upper voice 0 lowest at 5, lower voice reaching 3: 3 + 4 = 7, raised to 8.
    Put (TNoteOf (144, 480, 3, 72, 5, 0));
    Put (TNoteOf (144, 0, 3, 60, 3, 1));
    auto* rest = Put (TNoteOf (128, 0, 3, 0, 0, 0, 400));
    // The offset is returned and also shows in the rest, which is looked up again in the cell for
    // the second check.
    EXPECT_EQ (Cell().OffsetRestForVoices (*rest), 8);
    EXPECT_EQ (static_cast<CRest*> (LiveOf (Cell(), 128)[0])->GetSPos(), 8);

    // A quarter rest of the lower voice moves down past a head of the upper voice at its slot.
    CScore t;
    // Put writes to the fixture's score, so items for this local score are inserted directly.
    t.BuildEmpty (1, 1, 4, 4);
    auto& c = *t.GetTrkBar (0, 0);
    c.Items().InsertItemSorted (*TNoteOf (144, 0, 3, 72, 3, 0, 100).Bar());
    c.Items().InsertItemSorted (*TNoteOf (144, 480, 3, 50, -4, 0, 300).Bar());
    c.Items().InsertItemSorted (*TNoteOf (144, 480, 3, 50, 0, 1, 300).Bar());
    auto* low = c.Items().InsertItemSorted (*TNoteOf (128, 0, 3, 0, 0, 1, 100).Bar());
    // Upper voice lowest -4 (not above 4), lower highest 0: min (-4 - 4, -4) = -8 ... kept clear of no head.
    const int offset = c.OffsetRestForVoices (*low);
    // A bound is checked instead of an exact number. Only the head at slot 100, the rest's own
    // slot, can collide with it: that head is at 3, so an offset of -8 would leave a distance of
    // 11 where 3 is enough.
    EXPECT_LE (offset, -2);
    for (auto* n : LiveOf (c, 144))
        if (n->slot == 100)
            for (int h = 0; h < static_cast<CRawNote*> (n)->GetHeadCount(); ++h)
                EXPECT_GE (std::abs (static_cast<CRawNote*> (n)->Head (h).sPos - offset), 3);

    // One voice: the rest sits in its place.
    CScore u;
    u.BuildEmpty (1, 1, 4, 4);
    auto& one = *u.GetTrkBar (0, 0);
    // The 6 given as position does not show in the offset; with no second voice in the bar the
    // answer is 0.
    auto* alone = one.Items().InsertItemSorted (*TNoteOf (128, 0, 3, 0, 6, 0).Bar());
    EXPECT_EQ (one.OffsetRestForVoices (*alone), 0);
}

TEST_F (CellVoices, FreeRanges)
{
    Put (TNoteOf (144, 480, 3));
    // The note fills 480 to 960. The same start and length is free, since the new note can join it
    // as a chord, but the same start with length 240 is not. Ranges that only touch are free, as 0
    // to 480 and 960 onwards; one tick more, 0 to 481, already overlaps.
    struct Case
    {
        int start, length;
        bool free;
    } cases[] = {{480, 480, true}, {480, 240, false}, {481, 100, false}, {0, 480, true},
                 {0, 481, false},  {960, 960, true},  {700, 10, false},  {470, 20, false}};
    for (const auto& c : cases)
        EXPECT_EQ (Cell().IsRangeFree ({0, 0}, c.start, c.length), c.free) << c.start << " " << c.length;
    EXPECT_TRUE (Cell().IsRangeFree ({0, 1}, 480, 240)); // another voice
}

TEST_F (CellVoices, TupletsFollowTheirNotes)
{
    // A changed tuplet whose notes are gone stays deleted; a note outside every tuplet
    // loses its ratio unless it is beamed.
    TItem tuplet (ItemType::kTuplet, 0);
    auto& t = static_cast<CTuplet&> (*tuplet.Bar());
    t.slot = 0;
    t.endSlot = 200;
    t.tupletTop = 3;
    t.tupletBot = 2;
    // The tuplet spans slots 0 to 200, while the notes added below are at 600 and 700, so it finds
    // none of its own.
    t.SetChanged (true);
    Cell().Items().InsertItemSorted (*tuplet.Bar());
    TNoteOf outside (144, 960, 4, 67, 0, 0, 600);
    outside.Note().tupletTop = 3;
    outside.Note().tupletBot = 2;
    Put (outside);
    TNoteOf beamed (144, 1200, 4, 67, 0, 0, 700);
    beamed.Note().tupletTop = 3;
    beamed.Note().SetHasBeam (true);
    Put (beamed);
    Cell().UpdateTuplets ({0, 0}, -1);
    EXPECT_TRUE (LiveOf (Cell(), ItemType::kTuplet).empty());
    // The note at 600 drops from 3 to 0. The one at 700 keeps its 3 because of the beam flag,
    // although it lies outside the tuplet too.
    for (auto* n : LiveOf (Cell(), 144))
        EXPECT_EQ (static_cast<CRawHead*> (n)->tupletTop, n->slot == 700 ? 3 : 0);

    // A tuplet reaching into the next measure ends at its last note in its own.
    TItem reach (ItemType::kTuplet, 0);
    auto& r = static_cast<CTuplet&> (*reach.Bar());
    // With endBar 1 the end slot 100 belongs to the following bar, so the notes at 10, 90 and 170
    // all fall within the span. The update moves the start from 0 to 10 and the end to 170, with
    // endBar back at 0.
    r.slot = 0;
    r.endSlot = 100;
    r.endBar = 1;
    r.tupletTop = 3;
    r.tupletBot = 2;
    r.SetChanged (true);
    Cell (1).Items().InsertItemSorted (*reach.Bar());
    Put (TNoteOf (144, 0, 4, 67, 0, 0, 10), 1);
    Put (TNoteOf (144, 160, 4, 67, 0, 0, 90), 1);
    Put (TNoteOf (144, 320, 4, 67, 0, 0, 170), 1);
    Cell (1).UpdateTuplets ({0, 0}, -1);
    const auto left = LiveOf (Cell (1), ItemType::kTuplet);
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ (left.size(), 1u);
    auto& kept = static_cast<CTuplet&> (*left[0]);
    EXPECT_EQ (kept.endBar, 0);
    EXPECT_EQ (kept.slot, 10);
    EXPECT_EQ (kept.endSlot, 170);
    // Relinking also has to mark the notes: each one in the span carries the tuplet flag
    // afterwards.
    for (auto* n : LiveOf (Cell (1), 144))
        EXPECT_NE (static_cast<CRawHead*> (n)->rhythmFlags & CRawHead::kHasTuplet, 0);
}

TEST_F (CellVoices, RebuildingTheChangedItemsRelinksAChangedTuplet)
{
    // A tuplet marked changed by an edit, reaching into the next measure: the rebuild of
    // the cell's changed items confines it to its notes here; one without notes goes.
    for (const bool withNotes : { true, false })
    {
        SCOPED_TRACE (withNotes);
        // Each pass has its own bar, so the tuplet kept in the first cannot be counted in the
        // second. Bar 2 is the last one, so there endBar 1 points past the end of the score.
        const int c = withNotes ? 1 : 2;
        TItem reach (ItemType::kTuplet, 0);
        auto& r = static_cast<CTuplet&> (*reach.Bar());
        r.slot = 0;
        r.endSlot = 100;
        r.endBar = 1;
        r.tupletTop = 3;
        r.tupletBot = 2;
        r.SetChanged (true);
        Cell (c).Items().InsertItemSorted (*reach.Bar());
        if (withNotes)
        {
            Put (TNoteOf (144, 0, 4, 67, 0, 0, 10), c);
            Put (TNoteOf (144, 320, 4, 67, 0, 0, 170), c);
        }
        // No voice or start is passed, unlike in the direct call of UpdateTuplets above; this call
        // has to find the changed tuplet itself.
        Cell (c).UpdateChangedItems();
        const auto left = LiveOf (Cell (c), ItemType::kTuplet);
        ASSERT_EQ (left.size(), withNotes ? 1u : 0u);
        if (withNotes)
        {
            EXPECT_EQ (static_cast<CTuplet&> (*left[0]).endBar, 0);
            EXPECT_EQ (static_cast<CTuplet&> (*left[0]).endSlot, 170);
        }
    }
}

TEST_F (CellVoices, StemsUnderASpanner)
{
    TNoteOf up (144, 0, 3, 67, 0, 0, 100);
    up.Note().SetStemUp (true);
    TNoteOf down (144, 480, 3, 67, 0, 0, 300);
    down.Note().SetStemUp (false);
    Put (up);
    Put (down);
    // The slur is not inserted into the cell. Its slots and endBar are all this test sets for the
    // query.
    TItem slur (27, 0);
    auto& sl = static_cast<CTieType&> (*slur.Bar());
    sl.slot = 100;
    sl.endSlot = 200;
    sl.endBar = 0;
    EXPECT_FALSE (Cell().SpanHasStemDown (sl));
    // The end slot is inclusive: 100 to 200 meets only the stem up at 100, while an end of exactly
    // 300 takes in the stem down there.
    sl.endSlot = 300;
    EXPECT_TRUE (Cell().SpanHasStemDown (sl));
    sl.slot = 200;
    sl.endSlot = 50;
    sl.endBar = 1; // into the next measure: the rest of this one counts
    EXPECT_TRUE (Cell().SpanHasStemDown (sl));
}
} // namespace

namespace
{
TEST_F (CellVoices, TiesTurnToTheSideOfTheirVoicesStems)
{
    // Voice 0 above voice 1; each voice's tie starts on the wrong side.
    TNoteOf upper (144, 0, 3, 72, 6, 0, 0);
    upper.Note().Head (0).SetTieOut (true);
    Put (upper);
    Put (TNoteOf (144, 480, 3, 72, 6, 0, 256));
    TNoteOf lower (144, 0, 3, 55, -5, 1, 0);
    lower.Note().Head (0).SetTieOut (true);
    Put (lower);
    Put (TNoteOf (144, 480, 3, 55, -5, 1, 256));
    for (int v : {0, 1})
    {
        TItem tie (ItemType::kTie, 0, v);
        auto& t = static_cast<CTie&> (*tie.Bar());
        t.slot = 0;
        t.endSlot = 256;
        t.startSPos = t.endSPos = (int16_t) (v == 0 ? 6 : -5);
        t.height = (int16_t) (v == 0 ? -80 : 80);
        Cell().Items().InsertItemSorted (*tie.Bar());
    }
    // Ties are not mentioned in the call: setting the stems of the cell has to turn them as well.
    // They are then fetched again through LiveOf, since the local tie items ended with the loop.
    Cell().SetStemDirections (0, false);
    const auto ties = LiveOf (Cell(), ItemType::kTie);
    ASSERT_EQ (ties.size(), 2u);
    for (auto* i : ties)
        EXPECT_EQ (static_cast<CTie*> (i)->IsAbove(), i->GetVoice() == 0) << "voice " << i->GetVoice();
}
} // namespace
