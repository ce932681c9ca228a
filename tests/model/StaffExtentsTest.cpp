#include "model/CellItemContext.h"
#include "support/FakeItemContext.h"
#include "ModelTestSupport.h"

#include "items/Rest.h"
#include "items/Text.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class StaffExtents : public ModelTest
{
protected:
    CScore s;
    void Build (int tracks, int bars)
    {
        s.BuildEmpty (tracks, bars);
        Model().shownScore = &s;
        s.Relayout();
    }
    CBarItem* AddRest (int track, int bar, int sPos, int staff = 0)
    {
        TItem item (128, 0);
        auto* rest = static_cast<CRest*> (item.Bar());
        rest->SetSPos (sPos);
        rest->SetStaff (staff);
        return s.GetTrkBar (track, bar)->AddItem (*item.Bar());
    }
    CText* AddText (int track, int bar, int slot, int vOffset)
    {
        TItem item (29, 0);
        auto* text = static_cast<CText*> (item.Bar());
        text->slot = (int16_t) slot;
        text->vOffset = (int16_t) vOffset;
        text->boxWidth = 1200;
        text->boxHeight = 400;
        return static_cast<CText*> (s.GetTrkBar (track, bar)->AddItem (*item.Bar()));
    }
    TRect BoundsOf (CLine& line, int track, int bar, const CBarItem& item)
    {
        CCellItemContext items;
        line.SetItemFrames (track, bar, items);
        TRect r;
        item.Ops().GetBounds (item, r, items);
        return r;
    }
    int View (int pageUnits) { return (int) PageToView (&s, (float) pageUnits); }
};
} // namespace

TEST_F (StaffExtents, AnEmptyStaffReachesHalfTheSystemSpaceBeyondItsLines)
{
    Build (1, 4);
    auto& line = s.GetLines()[0];
    std::vector<TRect> rects;
    int top = 0, bottom = 0;
    const int result = line.GetStaffExtent (0, rects, top, bottom);
    ASSERT_EQ (rects.size(), 1u);
    const auto* st = line.GetStaff (0);
    const TStaffFrame frame (line);
    const int half = View (s.GetEngraver().systemSpace / 2);
    EXPECT_EQ (top, st->GetTopY (frame, 0) - half);
    EXPECT_EQ (bottom, st->GetBottomY (frame, -1) + half);
    EXPECT_EQ (result, bottom);
    EXPECT_EQ (rects[0].getY(), st->GetTopY (frame, 0));
    // In page units the extent lies half a system space below the bottom line.
    // (within the rounding of a few drawing units at this zoom).
    const int unit = (int) (1.0f / PageToView (&s, 1.0f));
    EXPECT_NEAR (line.GetHeight (true), line.GetHeight (false) + s.GetEngraver().systemSpace / 2, 6 * unit);
}

TEST_F (StaffExtents, ItemsWidenTheExtentAndDeletedOnesDoNot)
{
    Build (1, 4);
    auto& line = s.GetLines()[0];
    std::vector<TRect> rects;
    int top0 = 0, bottom0 = 0;
    line.GetStaffExtent (0, rects, top0, bottom0);

    auto* high = AddRest (0, 1, 60); // thirty spaces above the middle line
    int top = 0, bottom = 0;
    line.GetStaffExtent (0, rects, top, bottom);
    EXPECT_EQ (rects.size(), 2u);
    EXPECT_LT (top, top0);
    EXPECT_EQ (top, BoundsOf (line, 0, 1, *high).getY());
    EXPECT_EQ (bottom, bottom0);

    high->MarkDeleted();
    AddRest (0, 2, -60);
    line.GetStaffExtent (0, rects, top, bottom);
    EXPECT_EQ (top, top0);
    EXPECT_GT (bottom, bottom0);
}

TEST_F (StaffExtents, AutoSpacingMovesTheLowerStaffClearOfTheItemsAbove)
{
    Build (2, 4);
    auto& line = s.GetLines()[0];
    EXPECT_FALSE (line.AutoSpaceStaff (1)) << "nothing collides in an empty system";

    AddRest (1, 0, 26); // reaches up into the staff above
    const int y0 = line.GetStaff (1)->y;
    ASSERT_TRUE (line.AutoSpaceStaff (1));
    EXPECT_GT (line.GetStaff (1)->repel[0], 0);
    EXPECT_GT (line.GetStaff (1)->y, y0);

    // Spaced once, the staves stand clear: a second pass moves them by a unit at most.
    const int y1 = line.GetStaff (1)->y;
    line.AutoSpaceStaff (1);
    EXPECT_LE (line.GetStaff (1)->y - y1, 2);

    // A locked lower staff is left where it is.
    CScore other;
    other.BuildEmpty (2, 4);
    Model().shownScore = &other;
    other.Relayout();
    other.GetLines()[0].GetStaff (1)->SetFlagA (CStaff::kLockedBit, true);
    TItem item (128, 0);
    static_cast<CRest*> (item.Bar())->SetSPos (-26);
    other.GetTrkBar (0, 0)->AddItem (*item.Bar());
    EXPECT_FALSE (other.GetLines()[0].AutoSpaceStaff (0));
    EXPECT_EQ (other.GetLines()[0].GetStaff (1)->repel[0], 0);
}

TEST_F (StaffExtents, EmptyStavesHideAndOneAlwaysStays)
{
    Build (3, 4);
    auto& line = s.GetLines()[0];
    AddRest (1, 2, 0);
    TItem midi (170, 0);
    s.GetTrkBar (2, 0)->AddItem (*midi.Bar());
    line.HideEmptyStaves();
    EXPECT_FALSE (line.GetStaff (0)->IsVisible());
    EXPECT_TRUE (line.GetStaff (1)->IsVisible());
    EXPECT_FALSE (line.GetStaff (2)->IsVisible()) << "MIDI data alone leaves a staff empty";
    EXPECT_EQ (line.GetFirstVisibleStaff(), 1);

    s.GetTrkBar (1, 2)->Items().FirstLive()->MarkDeleted();
    line.HideEmptyStaves();
    EXPECT_TRUE (line.GetStaff (0)->IsVisible()) << "with no staff left the first is shown";
    EXPECT_FALSE (line.GetStaff (1)->IsVisible());
    EXPECT_FALSE (line.GetStaff (2)->IsVisible());
}

TEST_F (StaffExtents, CollidingTextsAreMovedApartAwayFromTheStaff)
{
    Build (1, 4);
    auto& line = s.GetLines()[0];
    // Two texts on each other above the staff and two below.
    AddText (0, 0, 0, -800);
    AddText (0, 0, 0, -800);
    AddText (0, 1, 0, 700);
    AddText (0, 1, 0, 700);
    // Records are found again after the inserts (an insert may move the buffer).
    const auto texts = [&] (int bar)
    {
        auto& items = s.GetTrkBar (0, bar)->Items();
        auto* first = static_cast<CText*> (items.FirstLive());
        return std::make_pair (first, static_cast<CText*> (items.NextLive (first)));
    };
    auto [a, b] = texts (0);
    auto [c, d] = texts (1);
    ASSERT_TRUE (a && b && c && d);
    const int moved = line.AvoidItemCollisions (0);
    EXPECT_EQ (moved, 2);
    // Which of each pair moved depends on the buffer order; the mover went away from the staff.
    const int upper = std::min<int> (a->vOffset, b->vOffset);
    EXPECT_EQ (std::max<int> (a->vOffset, b->vOffset), -800);
    EXPECT_LT (upper, -800);
    const int lower = std::max<int> (c->vOffset, d->vOffset);
    EXPECT_EQ (std::min<int> (c->vOffset, d->vOffset), 700);
    EXPECT_GT (lower, 700);
    EXPECT_FALSE (BoundsOf (line, 0, 0, *a).intersects (BoundsOf (line, 0, 0, *b)));
    EXPECT_FALSE (BoundsOf (line, 0, 1, *c).intersects (BoundsOf (line, 0, 1, *d)));
    // Apart, they stay where they are.
    EXPECT_EQ (line.AvoidItemCollisions (0), 0);
}

TEST_F (StaffExtents, BadStaffIndicesAreRefused)
{
    Build (2, 2);
    auto& line = s.GetLines()[0];
    std::vector<TRect> rects;
    int top = 1, bottom = 1;
    for (int i : {-1, 2, 1000})
    {
        EXPECT_EQ (line.GetStaffExtent (i, rects, top, bottom), 0);
        EXPECT_TRUE (rects.empty());
        EXPECT_FALSE (line.AutoSpaceStaff (i));
        EXPECT_EQ (line.AvoidItemCollisions (i), 0);
    }
    CLine bare;
    bare.HideEmptyStaves();
    EXPECT_EQ (bare.GetStaffExtent (0, rects, top, bottom), 0);
}

// A piano part pushed down by what stands above it keeps its two staves as far apart as
// before; room found between its own staves parts them and counts in its bottom, where the
// staff below is stacked.
TEST_F (StaffExtents, AGrandStaffPushedDownKeepsItsStavesTogether)
{
    Build (2, 4);
    s.GetTracks()[1].trackType = 1;
    auto& line = s.GetLines()[0];
    auto* piano = line.GetStaff (1);
    piano->SetTrackType (1);
    line.CalcStaffPositions();
    ASSERT_EQ (piano->GetSubStaffCount(), 2);
    const TStaffFrame at (line, false);
    const int apart = piano->GetBaseY (at, 1) - piano->GetBaseY (at, 0);
    const int bottom = piano->GetBottomPageY() - piano->y;

    AddRest (1, 0, 26); // reaches up into the staff above
    ASSERT_TRUE (line.AutoSpaceStaff (1));
    ASSERT_GT (piano->repel[0], 0);
    EXPECT_EQ (piano->GetBaseY (at, 1) - piano->GetBaseY (at, 0), apart) << "the push from above parts the staves";
    EXPECT_EQ (piano->GetBottomPageY() - piano->y, bottom);

    piano->SetRepel (1, 400);
    line.CalcStaffPositions();
    EXPECT_NEAR (piano->GetBaseY (at, 1) - piano->GetBaseY (at, 0), apart + View (400), 1);
    EXPECT_EQ (piano->GetBottomPageY() - piano->y, bottom + 400) << "the room between the staves is left out of the bottom";
}
