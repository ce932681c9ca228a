// Drags of the title blocks and of the header and footer entries: each moves its block's
// offsets by the gesture, an unmoved gesture leaves no undo step, and undo and redo swap
// the block exactly.

#include "EditFixture.h"

#include "edit/PageItemDrags.h"
#include "edit/UndoList.h"
#include "model/Page.h"
#include "model/PartInfo.h"

#include <functional>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class PageItemDragTest : public EditTest
{
protected:
    // Runs a gesture through the task's mouse operations and pushes it as the pane does.
    template <class Task> bool Gesture (int index, juce::Point<int> by)
    {
        auto task = std::make_unique<Task>();
        if (! task->BeginBlockDrag (&score, index))
            return false;
        task->MouseDown ({ 100, 100 }, nullptr);
        // The offset is multiplied before the integer division, so the last step lands exactly on
        // the target: for { 40, 30 } the steps are { 10, 7 }, { 20, 15 }, { 30, 22 } and { 40, 30
        // }.
        for (int k = 1; k <= 4; ++k)
            task->MouseDrag (juce::Point<int> (100, 100) + by * k / 4);
        task->MouseUp (juce::Point<int> (100, 100) + by);
        // An unmoved task is dropped here with its unique_ptr; false therefore means either a
        // refused index or a gesture without a change.
        if (! task->IsUndoable())
            return false;
        // AddTask, not DoTask: the mouse operations have already moved the block, so the step is
        // just recorded.
        CUndoList (score).AddTask (std::move (task));
        return true;
    }
};

TEST_F (PageItemDragTest, ATitleBlockMovesByTheDragAndUndoPutsItBack)
{
    TTitleBlock block;
    block.text = "Title";
    block.xOffset = 10;
    block.yOffset = 20;
    score.SetTitleBlock (2, block);
    ASSERT_TRUE (Gesture<CDragTitleTask> (2, { 40, 30 }));
    TTitleBlock moved;
    ASSERT_TRUE (score.GetTitleBlock (2, moved));
    // The gesture is in view pixels and the offsets are in page units, so the expected move is the
    // pixels divided by the scale. The tolerance of 2 units leaves room for rounding to whole
    // pixels and units.
    const float unit = PageToView (&score, 1.0f);
    EXPECT_NEAR (moved.xOffset - 10, 40 / unit, 2);
    EXPECT_NEAR (moved.yOffset - 20, 30 / unit, 2);
    EXPECT_EQ (CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(), "Drag Title Item");
    CUndoList (score).Undo();
    TTitleBlock back;
    score.GetTitleBlock (2, back);
    EXPECT_EQ (back.xOffset, 10);
    EXPECT_EQ (back.yOffset, 20);
    EXPECT_EQ (back.text, "Title");
    CUndoList (score).Redo();
    score.GetTitleBlock (2, back);
    EXPECT_EQ (back.xOffset, moved.xOffset);
    EXPECT_EQ (back.yOffset, moved.yOffset);
}

TEST_F (PageItemDragTest, AHeaderEntryMovesAndAnUnmovedGestureLeavesNoStep)
{
    THeaderItem header;
    header.text = "Page #";
    score.SetHeaderItem (3, header);
    // The unmoved gesture comes first, while the list is empty, so a count of 0 proves that it
    // left nothing behind.
    EXPECT_FALSE (Gesture<CDragHeaderTask> (3, { 0, 0 }));
    EXPECT_EQ (score.GetUndoCount(), 0);
    ASSERT_TRUE (Gesture<CDragHeaderTask> (3, { -60, 0 }));
    THeaderItem moved;
    score.GetHeaderItem (3, moved);
    EXPECT_LT (moved.xOffset, 0);
    EXPECT_EQ (moved.yOffset, 0);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Drag Header Item");
    CUndoList (score).Undo();
    score.GetHeaderItem (3, moved);
    EXPECT_EQ (moved.xOffset, 0);
}

TEST_F (PageItemDragTest, BlockIndicesOutsideTheFourAreRefused)
{
    // -1 and 4 are the direct neighbours of the valid range 0 to 3; 1000 is far outside it.
    for (int index : { -1, 4, 1000 })
    {
        CDragTitleTask title;
        CDragHeaderTask header;
        EXPECT_FALSE (title.BeginBlockDrag (&score, index)) << index;
        EXPECT_FALSE (header.BeginBlockDrag (&score, index)) << index;
    }
}
} // namespace

namespace
{
TEST_F (PageItemDragTest, ThePartNameOfAPartViewIsHitOnItsPageAndDragsByItsOffsets)
{
    // The full score needs a part list and a shown part before the part view is linked to it: the
    // dragged offsets are written into that part's entry, parts[0] here.
    score.SetPartList (std::vector<TPartInfo> (1));
    score.SetShownPart (0);
    CScore part;
    part.BuildEmpty (1, 2, 2, 1);
    part.SetFullScore (&score);
    auto title = part.GetPartTitle();
    // The literal holds one backslash, which splits the name into two printed lines. The drag must
    // leave the text as it is, which is checked again at the end.
    title.SetText ("Horns 1\\2");
    title.xOffset = 30;
    part.SetPartTitle (title);
    part.MakeCurrent();
    part.Relayout();
    const auto rect = part.GetPages()[0].GetPartTitleRect();
    ASSERT_FALSE (rect.isEmpty()) << "two lines at the top of the part's first page";
    TScorePos pos;
    pos.page = 0;
    EXPECT_EQ (part.FindPageItemAt (rect.getCentre(), pos), CScore::kHitPartTitle);
    // The same title goes to the full score, so its empty rectangle comes from being a full score
    // and not from a missing text.
    score.SetPartTitle (part.GetPartTitle());
    EXPECT_TRUE (score.GetPages()[0].GetPartTitleRect().isEmpty()) << "a full score prints no part name";

    // In the part view the name moves, and the part's record keeps the offsets for the
    // next time the part is shown.
    auto task = std::make_unique<CDragInstrumentNameTask>();
    ASSERT_TRUE (task->BeginBlockDrag (&part));
    task->MouseDown ({ 100, 100 }, nullptr);
    for (int k = 1; k <= 4; ++k)
        task->MouseDrag (juce::Point<int> (100, 100 + 10 * k));
    task->MouseUp ({ 100, 140 });
    // The drag is purely vertical, so the x offset set above has to survive it.
    EXPECT_EQ (part.GetPartTitle().xOffset, 30);
    EXPECT_GT (part.GetPartTitle().yOffset, 0);
    EXPECT_EQ (score.GetParts()[0].instrumentItems[0].y, part.GetPartTitle().yOffset);
    EXPECT_EQ (part.GetPartTitle().GetText(), "Horns 1\\2");
    // The local part was made the current score and ends with this test, so the fixture's score
    // takes its place again.
    score.MakeCurrent();
}

TEST_F (PageItemDragTest, ThePartNameDragIsOneStepThatUndoesExactly)
{
    auto title = score.GetPartTitle();
    title.SetText ("Violin I");
    // A start value other than 0 shows that undo restores the old offsets instead of clearing
    // them.
    title.yOffset = 5;
    score.SetPartTitle (title);
    auto task = std::make_unique<CDragInstrumentNameTask>();
    ASSERT_TRUE (task->BeginBlockDrag (&score));
    task->MouseDown ({ 100, 100 }, nullptr);
    task->MouseDrag ({ 120, 100 });
    task->MouseDrag ({ 160, 100 });
    task->MouseUp ({ 160, 100 });
    ASSERT_TRUE (task->IsUndoable());
    EXPECT_EQ (task->GetName(), "Drag Header Item");
    CUndoList (score).AddTask (std::move (task));
    const int x = score.GetPartTitle().xOffset;
    EXPECT_GT (x, 0);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetPartTitle().xOffset, 0);
    EXPECT_EQ (score.GetPartTitle().yOffset, 5);
    EXPECT_EQ (score.GetPartTitle().GetText(), "Violin I");
    CUndoList (score).Redo();
    EXPECT_EQ (score.GetPartTitle().xOffset, x);
}
// Runs the same drag on a title block, a footer and the part name, and follows two copies of the
// offsets: the part view's own block and the part's record in the full score. Both must move, undo
// and redo together.
TEST_F (PageItemDragTest, InAPartViewThePartsRecordKeepsTheOffsetsOfEveryMovedBlock)
{
    score.SetPartList (std::vector<TPartInfo> (1));
    score.SetShownPart (0);
    CScore part;
    part.BuildEmpty (1, 2, 2, 1);
    part.SetFullScore (&score);
    part.MakeCurrent();
    part.Relayout();
    auto& record = score.GetParts()[0];
    struct Case
    {
        const char* block;
        std::function<std::unique_ptr<CDragTask> ()> begin;
        // A reference into the full score's part record, so reading it after an undo or redo gives
        // the value of that moment. The part list must not be replaced while the cases are in use.
        TPartTextPos& kept;
        std::function<juce::Point<int>()> shown; // the part's own block offsets
    };
    const auto titleAt = [&] (int i) { TTitleBlock b; part.GetTitleBlock (i, b); return juce::Point<int> (b.xOffset, b.yOffset); };
    const auto headerAt = [&] (int i) { THeaderItem h; part.GetHeaderItem (i, h); return juce::Point<int> (h.xOffset, h.yOffset); };
    const std::vector<Case> cases {
        { "title block", [&] () -> std::unique_ptr<CDragTask> {
              auto t = std::make_unique<CDragTitleTask>();
              // A refused drag comes back as null, which the loop turns into a failure naming the
              // block.
              return t->BeginBlockDrag (&part, 1) ? std::move (t) : nullptr;
          }, record.titleItems[1], [&] { return titleAt (1); } },
        { "footer", [&] () -> std::unique_ptr<CDragTask> {
              auto t = std::make_unique<CDragHeaderTask>();
              return t->BeginBlockDrag (&part, 2) ? std::move (t) : nullptr;
          }, record.headerItems[2], [&] { return headerAt (2); } },
        { "part name", [&] () -> std::unique_ptr<CDragTask> {
              auto t = std::make_unique<CDragInstrumentNameTask>();
              return t->BeginBlockDrag (&part) ? std::move (t) : nullptr;
          }, record.instrumentItems[0], [&] { return juce::Point<int> (part.GetPartTitle().xOffset, part.GetPartTitle().yOffset); } },
    };
    for (const auto& c : cases)
    {
        const auto before = c.shown();
        auto task = c.begin();
        ASSERT_NE (task, nullptr) << c.block;
        task->MouseDown ({ 100, 100 }, nullptr);
        for (int k = 1; k <= 4; ++k)
            task->MouseDrag ({ 100 + 5 * k, 100 + 10 * k });
        task->MouseUp ({ 120, 140 });
        EXPECT_GT (c.kept.y, 0) << c.block;
        EXPECT_GT (c.kept.x, 0) << c.block;
        // A real copy, unlike c.kept: the undo below sets the record back to 0, and the redo is
        // compared with this.
        const TPartTextPos kept = c.kept;
        const auto moved = c.shown();
        EXPECT_NE (moved, before) << c.block;
        // One step on the full score's list, undone and redone from the part view.
        ASSERT_EQ (score.GetUndoCount(), 1) << c.block;
        // The list passed to CUndoList below is the part's, whose own count stays 0, yet the step
        // of the full score is the one undone and redone.
        EXPECT_EQ (part.GetUndoCount(), 0) << c.block;
        CUndoList (part).Undo();
        EXPECT_EQ (c.kept.x, 0) << c.block;
        EXPECT_EQ (c.kept.y, 0) << c.block;
        EXPECT_EQ (c.shown(), before) << c.block;
        CUndoList (part).Redo();
        EXPECT_EQ (c.kept.x, kept.x) << c.block;
        EXPECT_EQ (c.kept.y, kept.y) << c.block;
        EXPECT_EQ (c.shown(), moved) << c.block;
        // The next case again expects a count of exactly 1.
        score.ClearUndoList();
    }
    // An unmoved press makes no step.
    {
        CDragTitleTask still;
        ASSERT_TRUE (still.BeginBlockDrag (&part, 0));
        still.MouseDown ({ 100, 100 }, nullptr);
        still.MouseUp ({ 100, 100 });
        EXPECT_EQ (score.GetUndoCount(), 0);
    }
    // A drag in the full score leaves the part's record alone.
    record = TPartInfo {};
    // Gesture works on the fixture's score, so that score has to be current instead of the part.
    score.MakeCurrent();
    ASSERT_TRUE (Gesture<CDragHeaderTask> (2, { 0, 40 }));
    EXPECT_EQ (record.headerItems[2].y, 0);
}
} // namespace
