// What a press on the page reaches: note and rest drags from the pane, the measure's own
// hit test (measure items, repeats, staff tops) and the items of earlier measures.

#include "EditFixture.h"

#include "edit/PagePane.h"
#include "edit/UndoList.h"
#include "items/ItemOps.h"
#include "items/Rest.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
juce::MouseEvent At (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods, juce::Point<int> downAt,
                     int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downAt.toFloat(), now, clicks, p != downAt);
}

class PaneHitTest : public EditTest
{
protected:
    CPagePane pane;
    std::vector<std::pair<int, int>> commands;

    void SetUp() override
    {
        EditTest::SetUp();
        pane.setBounds (0, 0, score.GetPageWidthView() + 2, score.GetPageHeightView() + 2);
        pane.SetPage (0, false);
        EditState().executeCommand = [this] (int id, int param) { commands.push_back ({ id, param }); };
    }
    // The pane point of a staff position at a slot of a cell.
    juce::Point<int> PointAt (int t, int b, int slot, int sPos)
    {
        auto* cell = score.GetTrkBar (t, b);
        cell->SetDrawContext();
        auto* staff = score.bars[b].GetLine()->GetStaff (t);
        return { BarSlotToX (score.bars[b], slot) + 1 + 3, staff->StaffPosToY (sPos, 0, 0) + 1 };
    }
    int Space (int t, int b) { return score.bars[b].GetLine()->GetStaff (t)->GetSpaceSize (0); }
    void Gesture (juce::Point<int> from, juce::Point<int> to, int extra = 0, int clicks = 1)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | extra);
        pane.mouseDown (At (pane, from, mods, from, clicks));
        for (int k = 1; k <= 4 && to != from; ++k)
            pane.mouseDrag (At (pane, from + (to - from) * k / 4, mods, from, clicks));
        pane.mouseUp (At (pane, to, juce::ModifierKeys (extra), from, clicks));
    }
    CRawNote& Note (int t, int b) { return *static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]); }
    // Cell (0, 1) holds one quarter note A4 (a space below the middle line of the treble staff).
    void UseA4()
    {
        auto& cell = *score.GetTrkBar (0, 1);
        cell.MarkAllDeleted();
        cell.Compact();
        cell.AddItem (*TRecord (ItemType::kNote, 0, 0, 69, -1));
        score.Relayout();
    }
};

TEST_F (PaneHitTest, ANoteDraggedOneSpaceUpMovesTwoStepsAndTurnsItsStem)
{
    for (const int mode : { kModeSelect, kModeInsert })
    {
        SCOPED_TRACE (mode);
        UseA4();
        Note (0, 1).SetStemUp (true);
        ToolState().mode = mode;
        const auto before = ScoreXml (score);
        const auto p = PointAt (0, 1, Note (0, 1).slot, -1);
        Gesture (p, p - juce::Point<int> (0, Space (0, 1)));
        ASSERT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u);
        auto& n = Note (0, 1);
        ASSERT_EQ (n.GetHeadCount(), 1) << "no doubled head";
        EXPECT_EQ (n.Head (0).sPos, 1);
        EXPECT_EQ (n.Head (0).pitch, 72) << "A4 up one space is C5";
        EXPECT_FALSE (n.IsStemUp()) << "above the middle line the stem points down";
        ASSERT_EQ (score.GetUndoCount(), 1);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
        ToolState().mode = kModeSelect;
    }
}
} // namespace
