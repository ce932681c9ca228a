/*
 * Places notes, ties, slurs, beams, glissandos and lyrics in the cells of a track of three
 * measures and checks the searches that lead from one to another, often across a barline. The
 * helpers build each item in a scratch record, set its slot and end position, and hand it to
 * AddItem; the tests then look the stored item up again. A link depends on two things that have to
 * agree: the line item between the notes and the flags on the note heads. Several tests clear or
 * omit one of the two and check the result.
 */
#include "ModelTestSupport.h"

#include "items/Beam.h"
#include "items/Lyric.h"
#include "items/Note.h"
#include "items/Tie.h"
#include "items/TieType.h"
#include "model/CellItemContext.h"
#include "render/Artist.h"

#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class NoteLinks : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 3);
        score.MakeCurrent();
        // Searches respect the voices shown, so all are switched on; a test of hidden voices turns
        // this off again.
        score.GetCurrentPos().allVoices = true;
    }
    CTrkBar& Cell (int b) { return *score.GetTrkBar (0, b); }
    // A note of one head at a slot; tie flags on that head.
    CBarItem* AddNote (int b, int slot, int sPos, bool tieIn, bool tieOut, int voice = 0)
    {
        // A measure of 1920 clocks has 1024 slots: slot 768 is clock 1440, and slot 100 is 187
        // after truncation. As the division loses a fraction, the slot is also stored itself
        // further down.
        TItem item (144, slot * 1920 / 1024, voice);
        auto& n = static_cast<CNote&> (*item.Bar());
        n.SetIndex (3);
        n.headCount = 1;
        n.Head (0).sPos = (int8_t) sPos;
        n.Head (0).pitch = 60;
        n.Head (0).SetTieIn (tieIn);
        n.Head (0).SetTieOut (tieOut);
        // The size depends on the number of heads, so it is computed after headCount is set and
        // before the note is added.
        n.SetSize (n.ComputeSize());
        n.slot = (int16_t) slot;
        return Cell (b).AddItem (n);
    }
    void AddTie (int b, int slot, int sPos, int endBar, int endSlot)
    {
        TItem item (30, slot * 1920 / 1024);
        auto& t = static_cast<CTieType&> (*item.Bar());
        t.slot = (int16_t) slot;
        // A tie joins heads of one pitch, so both ends have the same staff position. It has to
        // match the sPos given to AddNote.
        t.startSPos = t.endSPos = (int16_t) sPos;
        t.SetPitch (60);
        // endBar counts measures from the tie's own cell: 0 ends in the same measure, 1 in the
        // next.
        t.SetEndPos (endBar, endSlot);
        Cell (b).AddItem (t);
    }
    CBarItem* NoteAt (int b, int slot)
    {
        // Goes by type and slot alone. Where two voices have a note at one slot, the first in
        // buffer order is returned.
        for (auto* i = Cell (b).Items().FirstLive(); i != nullptr; i = Cell (b).Items().NextLive (i))
            if (i->type == 144 && i->slot == slot)
                return i;
        return nullptr;
    }
    CScore score;
};
} // namespace

TEST_F (NoteLinks, TiesLeadToTheNextAndPreviousNote)
{
    AddNote (0, 768, 2, false, true);
    AddNote (1, 0, 2, true, false);
    AddTie (0, 768, 2, 1, 0);
    // Goes in as the head to start from and comes back as the head found in the other note.
    int head = 0;
    CTrkBar* in = nullptr;
    auto* next = Cell (0).FindTiedNextNote (*NoteAt (0, 768), head, &in);
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (in, &Cell (1));
    EXPECT_EQ (next, NoteAt (1, 0));
    EXPECT_EQ (head, 0);
    auto* prev = Cell (1).FindTiedPrevNote (*NoteAt (1, 0), head, &in);
    ASSERT_NE (prev, nullptr);
    EXPECT_EQ (in, &Cell (0));
    EXPECT_EQ (prev, NoteAt (0, 768));
    // A head without the tie-in flag is not the end of the tie.
    static_cast<CNote*> (NoteAt (1, 0))->Head (0).SetTieIn (false);
    // Set back because the searches above wrote to it.
    head = 0;
    EXPECT_EQ (Cell (0).FindTiedNextNote (*NoteAt (0, 768), head), nullptr);
}

TEST_F (NoteLinks, ATieBeyondTheLastCellIsCutToIt)
{
    AddNote (1, 768, 2, false, true);
    AddNote (2, 0, 2, true, false);
    // The tie claims to end nine measures on, but from cell 1 just one cell remains.
    AddTie (1, 768, 2, 9, 0);
    int head = 0;
    EXPECT_EQ (Cell (1).FindTiedNextNote (*NoteAt (1, 768), head), NoteAt (2, 0));
    CBarItem* tie = nullptr;
    ASSERT_TRUE (Cell (1).NextItemOfType (tie, 30, { 0, 0 }));
    // The stored tie has been shortened too, from 9 to 1, not merely the search.
    EXPECT_EQ (static_cast<CTieType*> (tie)->endBar, 1);
}

TEST_F (NoteLinks, NotesAtSlotsReachOneCellFurther)
{
    AddNote (0, 100, 0, false, false);
    AddNote (0, 500, 0, false, false);
    AddNote (1, 200, 0, false, false);
    CTrkBar* out = nullptr;
    // The search is strict: from slot 100 it gives the note at 500, not the one at 100 itself.
    EXPECT_EQ (Cell (0).FindNoteAtSlot ({ 0, 0 }, 100, &out, true), NoteAt (0, 500));
    EXPECT_EQ (out, &Cell (0));
    EXPECT_EQ (Cell (0).FindNoteAtSlot ({ 0, 0 }, 500, &out, true), NoteAt (1, 200));
    EXPECT_EQ (out, &Cell (1));
    // Backwards, the note found in the cell before is its last one, at 500, not the one at 100.
    EXPECT_EQ (Cell (1).FindNoteAtSlot ({ 0, 0 }, 200, &out, false), NoteAt (0, 500));
    // Without a place to report the cell, the search stays in its own cell and finds nothing
    // before slot 200.
    EXPECT_EQ (Cell (1).FindNoteAtSlot ({ 0, 0 }, 200, nullptr, false), nullptr);
    EXPECT_EQ (Cell (0).FindNoteAtSlot ({ 0, 0 }, 100, &out, false), nullptr); // cell 0 has none before
    EXPECT_EQ (Cell (2).FindNoteAtSlot ({ 0, 0 }, 0, &out, true), nullptr);   // none after the last cell
    // Hidden voices are passed over.
    score.GetCurrentPos().allVoices = false;
    score.GetCurrentPos().voice = 1;
    // The notes are in voice 0 and only voice 1 is shown, so even a search with -1 for both
    // numbers finds none.
    EXPECT_EQ (Cell (0).FindNoteAtSlot ({ -1, -1 }, 0, &out, true), nullptr);
}

TEST_F (NoteLinks, TheItemAtANote)
{
    AddNote (0, 300, 0, false, true);
    AddTie (0, 300, 0, 0, 600);
    auto* note = NoteAt (0, 300);
    auto* tie = Cell (0).FindItemAtNote (*note, 30);
    ASSERT_NE (tie, nullptr);
    EXPECT_EQ (tie->type, 30);
    // With -1 any type will do, and the result is the tie, not the note itself.
    EXPECT_EQ (Cell (0).FindItemAtNote (*NoteAt (0, 300), -1), tie);
    EXPECT_EQ (Cell (0).FindItemAtNote (*NoteAt (0, 300), 27), nullptr);
}

TEST_F (NoteLinks, TheNotesUnderABeamLevelAcrossABarline)
{
    // The beam below runs from slot 768 to slot 100 of the next measure. The notes at 512 and 400
    // lie just outside it and must be left out, while those at both ends belong to it.
    for (int slot : { 512, 768, 900 })
        AddNote (0, slot, 0, false, false);
    for (int slot : { 0, 100, 400 })
        AddNote (1, slot, 0, false, false);
    AddNote (1, 100, 0, false, false, 1); // another voice
    TItem item (16, 960);
    auto& beam = static_cast<CBeam&> (*item.Bar());
    beam.segmentCount = 1;
    beam.firstPart.startSlot = 768;
    beam.firstPart.startBar = 0;
    beam.SetEndPos (1, 100);
    beam.slot = 768;
    // Computed after segmentCount is set, before the beam is stored.
    beam.SetSize (beam.ComputeSize());
    Cell (0).AddItem (beam);
    CBarItem* stored = nullptr;
    ASSERT_TRUE (Cell (0).NextItemOfType (stored, 16, { 0, 0 }));
    std::vector<CBarItem*> notes;
    EXPECT_EQ (Cell (0).CollectBeamLevelNotes (*stored, 0, notes), 4);
    std::vector<int> slots;
    for (auto* n : notes)
        slots.push_back (n->slot);
    EXPECT_EQ (slots, (std::vector<int> { 768, 900, 0, 100 }));
    // The level does not exist, and the call still answers with the four notes of the beam.
    EXPECT_EQ (Cell (0).CollectBeamLevelNotes (*stored, 5, notes), 4); // no such level
}

TEST_F (NoteLinks, TheNotesAtTheEndsOfAGlissando)
{
    auto* from = static_cast<CNote*> (AddNote (0, 200, 1, false, false));
    // Set before the next AddNote, while the returned pointer is still fresh.
    from->Head (0).SetGlissOut (true);
    auto* to = static_cast<CNote*> (AddNote (0, 600, 4, false, false));
    to->Head (0).SetGlissIn (true);
    TItem item (21, 200 * 1920 / 1024);
    auto& line = static_cast<CTieType&> (*item.Bar());
    line.slot = 200;
    // The staff positions are those of the two heads, 1 and 4. Unlike a tie, a glissando joins
    // different pitches.
    line.startSPos = 1;
    line.endSPos = 4;
    line.SetEndPos (0, 600);
    Cell (0).AddItem (line);
    CBarItem* stored = nullptr;
    ASSERT_TRUE (Cell (0).NextItemOfType (stored, 21, { 0, 0 }));
    int head = -1;
    // False asks for the note at the end of the line, true for the one at its start.
    EXPECT_EQ (Cell (0).FindLinkedNote (*stored, head, false), NoteAt (0, 600));
    EXPECT_EQ (head, 0);
    EXPECT_EQ (Cell (0).FindLinkedNote (*stored, head, true), NoteAt (0, 200));
    // Without the glissando flag the head is not its end.
    static_cast<CNote*> (NoteAt (0, 600))->Head (0).SetGlissIn (false);
    // A null item makes the search start from the beginning of the cell again.
    stored = nullptr;
    ASSERT_TRUE (Cell (0).NextItemOfType (stored, 21, { 0, 0 }));
    EXPECT_EQ (Cell (0).FindLinkedNote (*stored, head, false), nullptr);
}

TEST_F (NoteLinks, SlursOverANote)
{
    auto addSlur = [this] (int b, int slot, int endBar, int endSlot)
    {
        TItem item (27, slot * 1920 / 1024);
        auto& s = static_cast<CTieType&> (*item.Bar());
        s.slot = (int16_t) slot;
        s.SetEndPos (endBar, endSlot);
        Cell (b).AddItem (s);
    };
    AddNote (1, 500, 0, false, false);
    // Cell 1 holds no part of this slur, so the search has to look back into earlier cells.
    addSlur (0, 100, 2, 50); // from the measure before, over the whole of measure 1
    addSlur (0, 200, 1, 400); // ends in measure 1 before the note
    std::vector<CTrkBar::TAttached> list;
    EXPECT_TRUE (Cell (1).CollectSlursOverNote (*NoteAt (1, 500), list));
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].cell, &Cell (0));
    EXPECT_EQ (list[0].item->slot, 100);
    // Not added twice; a full list takes no more but still reports the slur.
    EXPECT_TRUE (Cell (1).CollectSlursOverNote (*NoteAt (1, 500), list));
    EXPECT_EQ (list.size(), 1u);
    std::vector<CTrkBar::TAttached> none;
    // The limit of 0 keeps the list empty, but the result still says that a slur is there.
    EXPECT_TRUE (Cell (1).CollectSlursOverNote (*NoteAt (1, 500), none, 0));
    EXPECT_TRUE (none.empty());
    // A slur of the note's own cell that starts before it and ends after it.
    addSlur (1, 300, 0, 700);
    list.clear();
    EXPECT_TRUE (Cell (1).CollectSlursOverNote (*NoteAt (1, 500), list));
    // The slur from measure 0 still passes over the note, yet only the one in the note's own cell
    // is expected in the list.
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].cell, &Cell (1));
    addSlur (1, 600, 0, 700); // starts after the note
    list.clear();
    Cell (1).CollectSlursOverNote (*NoteAt (1, 500), list);
    EXPECT_EQ (list.size(), 1u);
}

TEST_F (NoteLinks, TheNextLyricOfAVerseAndTheNotesBeforeIt)
{
    AddNote (0, 300, 0, false, false);
    AddNote (0, 700, 0, false, false);
    AddNote (1, 100, 0, false, false);
    auto addLyric = [this] (int b, int slot, int verse)
    {
        TItem item (24, slot * 1920 / 1024);
        auto& l = static_cast<CLyric&> (*item.Bar());
        l.slot = (int16_t) slot;
        l.verse = (int16_t) verse;
        l.hOffset = 0;
        l.SetText ("la");
        Cell (b).AddItem (l);
    };
    addLyric (0, 300, 0);
    // Added before the lyric of verse 0 at the same slot, so a search that ignored the verse would
    // stop here.
    addLyric (1, 100, 1); // another verse
    addLyric (1, 100, 0);
    int x = 0, count = 0;
    CTrkBar* cell = nullptr;
    auto* lyric = Cell (0).FindLyricX ({ 0, 0 }, 300, 0, x, count, &cell);
    ASSERT_NE (lyric, nullptr);
    EXPECT_EQ (cell, &Cell (1));
    EXPECT_EQ (static_cast<CLyric*> (lyric)->verse, 0);
    EXPECT_EQ (count, 1); // the note at 700; the lyric stands before its own note
    // The lyric is centred on the head at its slot in its measure, this system holding
    // both: x is its left edge.
    const int width = CurrentArtist().GetTextWidth ("la");
    // Half the head is rounded up and half the text is rounded down, hence the tolerance of 1 in
    // the comparison.
    const int head = (CCellItemContext (Cell (1)).GetBlackHeadWidth() + 1) / 2;
    EXPECT_LE (std::abs (x - (BarSlotToX (score.GetBars()[1], 100) + head - width / 2)), 1);
    // Nothing further: null at the end of the track.
    EXPECT_EQ (Cell (1).FindLyricX ({ 0, 0 }, 100, 0, x, count, &cell), nullptr);
    EXPECT_EQ (cell, nullptr);
}

TEST_F (NoteLinks, TieFlagsFollowTheTiesPresentAndTiesTakeTheirSide)
{
    AddNote (0, 768, 2, false, false); // a tie leaves it, its flag is missing
    AddNote (0, 256, 2, false, true);  // its flag is set, no tie leaves it
    AddTie (0, 768, 2, 1, 0);
    // Looks the tie up on each use instead of keeping a pointer across the calls that change it.
    auto tieOf = [this] { return static_cast<CTie*> (Cell (0).FindTieFrom (*NoteAt (0, 768), 0)); };
    ASSERT_NE (tieOf(), nullptr);
    // Cleared so that the 75 expected below must come from RelinkTiesOut.
    tieOf()->height = 0;
    auto& tied = static_cast<CRawNote&> (*NoteAt (0, 768));
    EXPECT_TRUE (Cell (0).RelinkTiesOut (tied));
    EXPECT_TRUE (tied.Head (0).TieOut());
    EXPECT_EQ (+tieOf()->height, 75) << "a quarter's tie is laid out with the shorter curve";
    auto& loose = static_cast<CRawNote&> (*NoteAt (0, 256));
    // False although the flag did change: the result tells whether a tie leaves the note, not
    // whether anything was corrected.
    EXPECT_FALSE (Cell (0).RelinkTiesOut (loose));
    EXPECT_FALSE (loose.Head (0).TieOut());

    // Re-deciding the side follows the voice's stem setting: stems up tie below, stems
    // down tie above.
    struct TCase
    {
        int stem, height;
    };
    // Stem setting 1 is up and gives a negative height, below the note; 2 is down and gives a
    // positive one, above it.
    for (auto c : {TCase{1, -75}, TCase{2, 75}})
    {
        score.GetTracks()[0].stemDirection[0] = c.stem;
        Cell (0).LayoutTies (tied, true);
        EXPECT_EQ (+tieOf()->height, c.height) << c.stem;
        EXPECT_EQ (tieOf()->AboveBit(), c.height > 0) << c.stem;
    }
}

TEST_F (NoteLinks, RemovingATieClearsTheFlagsAtBothEnds)
{
    for (bool fromStart : {true, false})
    {
        AddNote (0, 768, 2, false, true);
        AddNote (1, 0, 2, true, false);
        AddTie (0, 768, 2, 1, 0);
        auto& start = static_cast<CRawNote&> (*NoteAt (0, 768));
        auto& end = static_cast<CRawNote&> (*NoteAt (1, 0));
        // Removal is tried from either end. Each way must delete the tie and clear the flag in the
        // other measure too.
        EXPECT_TRUE (fromStart ? Cell (0).RemoveTieOut (start, 0) : Cell (1).RemoveTieIn (end, 0)) << fromStart;
        EXPECT_FALSE (start.Head (0).TieOut()) << fromStart;
        EXPECT_FALSE (end.Head (0).TieIn()) << fromStart;
        EXPECT_EQ (Cell (0).FindTieFrom (start, 0), nullptr) << fromStart;
        // Nothing left to remove; a head out of range is refused.
        EXPECT_FALSE (Cell (0).RemoveTieOut (start, 0)) << fromStart;
        EXPECT_FALSE (Cell (1).RemoveTieIn (end, 0)) << fromStart;
        EXPECT_FALSE (Cell (1).RemoveTieIn (end, 3)) << fromStart;
        // The next pass adds notes at the same slots. Since NoteAt returns the first live match,
        // the old ones have to be marked deleted or they would be found again.
        start.MarkDeleted();
        end.MarkDeleted();
    }
}
