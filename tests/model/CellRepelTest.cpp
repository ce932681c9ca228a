#include "NoteFixture.h"

#include "edit/ScoreTask.h"
#include "items/AutoBeam.h"
#include "items/Beam.h"
#include "items/DrawContext.h"
#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/ItemOps.h"
#include "items/Symbol.h"
#include "model/CellItemContext.h"
#include "render/MusicGlyphs.h"
#include "settings/AppearancePrefs.h"
#include "edit/UndoList.h"
#include "support/FakeItemContext.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class CellRepel : public ModelTest
{
protected:
    CScore s;
    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (1, 4, 4, 4);
        s.GetCurrentPos().zoom = 100;
        Model().shownScore = &s;
        s.Relayout();
        Prefs().Collisions = true;
    }
    CTrkBar& Cell (int b = 0) { return *s.GetTrkBar (0, b); }
    // A dynamic at the clock and a note far below the staff at the same place.
    CDynamic* Build()
    {
        Cell().Items().InsertItemSorted (*TNoteOf (144, 480, 3, 41, -11, 0, 256).Bar());
        TItem dynamic (CDynamic::kType, 480);
        dynamic.Bar()->slot = 256;
        Cell().Items().InsertItemSorted (*dynamic.Bar());
        Cell().LayOutItems();
        return static_cast<CDynamic*> (LiveOf (Cell(), CDynamic::kType)[0]);
    }
    TRect Bounds (const CBarItem& i)
    {
        const CCellItemContext scope (Cell());
        TRect r;
        i.Ops().GetBounds (i, r, scope);
        return r;
    }
    int MiddleY()
    {
        const CCellItemContext scope (Cell());
        return scope.GetStaffMiddleY();
    }
    bool Meets (const CBarItem& a, const CBarItem& b)
    {
        const CCellItemContext scope (Cell());
        TRect ra, rb;
        a.Ops().GetBounds (a, ra, scope);
        b.Ops().GetBounds (b, rb, scope);
        return ra.intersects (rb);
    }
};

TEST_F (CellRepel, ADynamicMovesClearOfALowNote)
{
    auto* d = Build();
    const auto* note = LiveOf (Cell(), 144)[0];
    ASSERT_TRUE (Meets (*d, *note)) << "the fixture must start with an overlap";
    d->repelVOffset = -300; // a stale offset is cleared first
    Cell().RepelItems();
    EXPECT_GT (d->repelVOffset, 0) << "below the staff it moves down";
    EXPECT_FALSE (Meets (*d, *note));
    // Again from the cleared offset: the same place.
    const int placed = d->repelVOffset;
    Cell().RepelItems();
    EXPECT_EQ (d->repelVOffset, placed);
}

TEST_F (CellRepel, WithTheSwitchOffSymbolsKeepTheirOffsets)
{
    auto* d = Build();
    d->repelVOffset = -300;
    Prefs().Collisions = false;
    Cell().RepelItems();
    EXPECT_EQ (d->repelVOffset, -300);
    // The scroll view repels nothing either.
    Prefs().Collisions = true;
    s.SetScrollViewFlag (true);
    Cell().RepelItems();
    EXPECT_EQ (d->repelVOffset, -300);
    s.SetScrollViewFlag (false);
}

// Beamed notes measure only their heads: a symbol between the heads and the beam makes way
// for the beam line, below it when the symbol is under the staff's middle.
TEST_F (CellRepel, ASymbolUnderTheStaffMovesBelowTheBeamOfStemsDown)
{
    for (int clock : {0, 240, 480, 720})
        Cell().Items().InsertItemSorted (*TNoteOf (144, clock, 4, 74, 2, 0).Bar());
    BeginAutoBeam (Cell().Items(), s.GetBars()[0].meter, true, 0, 0, test::FakeContext());
    ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    TItem dynamic (CDynamic::kType, 240);
    dynamic.Bar()->slot = 128;
    Cell().Items().InsertItemSorted (*dynamic.Bar());
    Cell().LayOutItems();
    auto* d = static_cast<CDynamic*> (LiveOf (Cell(), CDynamic::kType)[0]);
    const auto* note = LiveOf (Cell(), 144)[1];
    ASSERT_FALSE (static_cast<const CRawNote*> (note)->IsStemUp());
    // Just below the middle line, clear of the heads.
    for (d->vOffset = -1000; Bounds (*d).getY() <= MiddleY(); d->vOffset = (int16_t) (d->vOffset + 5))
        ;
    int line = 0;
    {
        const CCellItemContext scope (Cell());
        const auto* beam = static_cast<const CBeam*> (LiveOf (Cell(), ItemType::kBeam)[0]);
        line = CBeam::LineY (beam->GetSegmentEnds (0, scope), scope.SlotToX (note->slot));
    }
    ASSERT_LE (Bounds (*d).getY(), line) << "the fixture must start with the beam line crossing the symbol";
    ASSERT_FALSE (Meets (*d, *note));
    Cell().RepelItems();
    EXPECT_GT (Bounds (*d).getY(), line);
    EXPECT_GT (d->repelVOffset, 0);
}

// A dynamic at a note's slot keeps whether that note's stem points down (it then stands at
// the slot instead of half a space to its right).
TEST_F (CellRepel, ADynamicKeepsTheStemSideOfItsNote)
{
    for (bool up : {true, false, true})
    {
        auto* d = Build();
        auto& note = static_cast<CRawNote&> (*LiveOf (Cell(), 144)[0]);
        note.SetStemUp (up);
        d->unshifted = up ? 1 : 0;
        Cell().RepelItems();
        EXPECT_EQ (d->unshifted, up ? 0 : 1) << up;
        Cell().MarkAllDeleted();
        Cell().Compact();
    }
}

// The running task saves the cell before its symbols move: undo gives the old offset back.
TEST_F (CellRepel, TheRunningTaskSavesTheCellItMoves)
{
    auto* d = Build();
    d->repelVOffset = -300;
    auto task = std::make_unique<CScoreTask>();
    ASSERT_TRUE (task->Begin (&s, "Move"));
    Cell().RepelItems();
    const auto moved = static_cast<CDynamic*> (LiveOf (Cell(), CDynamic::kType)[0])->repelVOffset;
    ASSERT_NE (moved, -300);
    task->SetChanged();
    CUndoList (s).AddTask (std::move (task));
    CUndoList (s).Undo();
    EXPECT_EQ (static_cast<CDynamic*> (LiveOf (Cell(), CDynamic::kType)[0])->repelVOffset, -300);
    CUndoList (s).Redo();
    EXPECT_EQ (static_cast<CDynamic*> (LiveOf (Cell(), CDynamic::kType)[0])->repelVOffset, moved);
    // Once the task is on the list, later passes save nothing into it.
    EXPECT_EQ (s.GetRunningEntry(), nullptr);
    s.ClearUndoList();
}

// A symbol has no repel offset of its own: its offset moves, once.
TEST_F (CellRepel, ASymbolMovesItsOwnOffsetOnce)
{
    Cell().Items().InsertItemSorted (*TNoteOf (144, 480, 3, 41, -11, 0, 256).Bar());
    TItem symbol (ItemType::kSymbol, 480);
    auto& sym = static_cast<CSymbol&> (*symbol.Bar());
    sym.slot = 256;
    sym.data = (uint16_t) Glyph::fermataBelow;
    sym.SetFlag (CSymbol::kMusicChar, true);
    Cell().Items().InsertItemSorted (sym);
    Cell().LayOutItems();
    auto* placed = static_cast<CSymbol*> (LiveOf (Cell(), ItemType::kSymbol)[0]);
    const auto* note = LiveOf (Cell(), 144)[0];
    for (placed->vOffset = 0; !Meets (*placed, *note) && placed->vOffset < 3000;
         placed->vOffset = (int16_t) (placed->vOffset + 25))
        ;
    ASSERT_TRUE (Meets (*placed, *note));
    const int start = placed->vOffset;
    Cell().RepelItems();
    EXPECT_NE (placed->vOffset, start);
    EXPECT_FALSE (Meets (*placed, *note));
    const int once = placed->vOffset;
    Cell().RepelItems();
    EXPECT_EQ (placed->vOffset, once);
}

// A wedge moves only when its own outline meets the note, not when its box does.
TEST_F (CellRepel, AHairpinMovesWhenItsWedgeMeetsANote)
{
    struct Case
    {
        int type; // 0 opens to the right, 1 to the left
        bool moves;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases)
    {
        // A whole note (no stem) over the start of a wedge four spaces wide at its open
        // end: inside the wedge's box, outside its thin end.
        Cell().Items().InsertItemSorted (*TNoteOf (144, 0, 1, 60, -6, 0, 0).Bar());
        TItem wedge (CHairpin::kType, 0);
        auto& h = static_cast<CHairpin&> (*wedge.Bar());
        h.slot = 0;
        h.endSlot = 1000;
        h.type = (int16_t) c.type;
        h.topVOffset = h.botVOffset = 200;
        Cell().Items().InsertItemSorted (h);
        Cell().LayOutItems();
        auto* placed = static_cast<CHairpin*> (LiveOf (Cell(), CHairpin::kType)[0]);
        const auto* note = LiveOf (Cell(), 144)[0];
        // The wedge's centre line a space and a half under the note's head.
        const TRect head = Bounds (*note);
        const int space = CCellItemContext (Cell()).GetSpaceSize();
        for (placed->vOffset = -1000; Bounds (*placed).getCentreY() < head.getCentreY() + space * 3 / 2;
             placed->vOffset = (int16_t) (placed->vOffset + 5))
            ;
        ASSERT_TRUE (Meets (*placed, *note)) << c.type;
        const int start = placed->vOffset;
        Cell().RepelItems();
        EXPECT_EQ (placed->repelVOffset != 0, c.moves) << c.type;
        EXPECT_EQ (placed->vOffset, start);
        Cell().MarkAllDeleted();
        Cell().Compact();
    }
}

// A pass over a range moves what the cells' own passes move.
TEST_F (CellRepel, ARangePassMovesLikeTheCellsOwnPasses)
{
    auto* d = Build();
    Cell().RepelItems();
    const int alone = d->repelVOffset;
    d->repelVOffset = -300;
    RepelItemsInRange (s, 0, 0, 0, 3);
    EXPECT_EQ (d->repelVOffset, alone);
}
} // namespace
