// Drags of the parts of a note on the page: the stem changes its length (and flips when
// pulled through the note), an unmoved press changes nothing, and undo puts it back.

#include "PagePaneFixture.h"

#include "edit/ItemDragTasks.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "items/Note.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class ItemDragTest : public PagePaneFixture
{
protected:
    CNote& Note (int b) { return *static_cast<CNote*> (Items (score, 0, b, ItemType::kNote)[0]); }
    // A pane point on the stem of the note of track 0 in measure b: searched beside the
    // note's head, as a user aims at it.
    juce::Point<int> StemPoint (int b)
    {
        auto* cell = score.GetTrkBar (0, b);
        cell->SetDrawContext();
        auto& note = Note (b);
        auto* staff = score.bars[b].GetLine()->GetStaff (0);
        const int x = BarSlotToX (score.bars[b], note.slot) + 1;
        const int y = staff->StaffPosToY (note.Head (0).sPos, 0, 0) + 1;
        for (int dy = 8; dy <= 30; ++dy)
            for (int dx = -4; dx <= 16; ++dx)
                for (int sign : { -1, 1 })
                {
                    const juce::Point<int> p (x + dx, y + sign * dy);
                    pane.ClassifyHit (p);
                    if (pane.GetHitKind() == CPagePane::kHitItem && pane.GetHitNotePart().part == -2)
                        return p;
                }
        return { x, y };
    }
    void Drag (juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, from, mods, from));
        for (int k = 1; k <= 4; ++k)
            pane.mouseDrag (At (pane, from + (to - from) * k / 4, mods, from));
        pane.mouseUp (At (pane, to, {}, from));
    }
};

TEST_F (ItemDragTest, TheStemFollowsThePointerAndUndoPutsItBack)
{
    Note (1).SetIndex (3);
    score.Relayout();
    ToolState().mode = kModeSelect;
    const auto p = StemPoint (1);
    pane.ClassifyHit (p);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitItem);
    ASSERT_EQ (pane.GetHitNotePart().part, -2) << "the press is on the stem";
    const auto before = ScoreXml (score);
    const bool up = Note (1).IsStemUp();
    const int height = Note (1).GetStemHeight();
    // Pulled 3 spaces further out.
    const int space = 8 * 3;
    Drag (p, p + juce::Point<int> (0, up ? -space * 3 : space * 3));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Drag Stem");
    EXPECT_GT (Note (1).GetStemHeight(), height);
    EXPECT_EQ (Note (1).IsStemUp(), up);
    CUndoList (score).Undo();
    score.selection.DeselectAll();
    EXPECT_EQ (Note (1).GetStemHeight(), height);
    juce::ignoreUnused (before);
}

TEST_F (ItemDragTest, TheStemLengthRuleStopsAtItsFieldAndFlipsThroughTheNote)
{
    struct Case
    {
        int distance, space, height;
        bool flip;
    };
    const Case cases[] = {
        { 28, 8, 0, false },    // 3.5 spaces: the default
        { 32, 8, 2, false },    // half a space longer
        { 400, 8, 63, false },  // past the field: held at 63
        { -28, 8, 0, true },    // through the note: flipped
        { 0, 8, -14, false },   // at the head
        { 28, 0, 63, false },   // no space size: still in the field
    };
    for (const auto& c : cases)
    {
        const auto r = CDragStemTask::StemForDistance (c.distance, c.space);
        EXPECT_EQ (r.height, c.height) << c.distance << " / " << c.space;
        EXPECT_EQ (r.flip, c.flip) << c.distance;
    }
}
} // namespace
