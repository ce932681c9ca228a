#include "NoteFixture.h"

#include "items/DrawContext.h"
#include "items/Dynamic.h"
#include "items/ItemOps.h"
#include "model/CellItemContext.h"
#include "settings/AppearancePrefs.h"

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
        s.current.zoom = 100;
        DrawContext().score = &s;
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
    bool Meets (const CBarItem& a, const CBarItem& b)
    {
        const TCellItemScope scope (Cell());
        TRect ra, rb;
        a.Ops().GetBounds (a, ra);
        b.Ops().GetBounds (b, rb);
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
    s.scrollView = true;
    Cell().RepelItems();
    EXPECT_EQ (d->repelVOffset, -300);
    s.scrollView = false;
}
} // namespace
