// A click on a note in insert mode adds a head to it: the note's record grows in its
// cell's buffer, so nothing may read the note through the pointer taken before.

#include "EditFixture.h"

#include "edit/DragNoteTask.h"
#include "edit/UndoList.h"
#include "items/RawNote.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

using namespace kantorel;
using namespace kantorel::test;

TEST_F (EditTest, AHeadAddedToANoteLeavesOneNoteWithTwoHeads)
{
    ToolState().noteValue = 3;
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        auto* cell = score.GetTrkBar (0, 1);
        ASSERT_NE (cell, nullptr);
        TScorePos at;
        at.track = 0;
        at.bar = 1;
        at.trkBarPtr = cell;
        at.slot = 0;
        at.row = 0;
        at.staffPos = -20 + 2 * i;
        auto task = std::make_unique<CInsertNoteTask>();
        ASSERT_TRUE (task->BeginInsert (&score, "Insert Note", at));
        task->MouseUp ({ 0, 0 });
        CUndoList (score).AddTask (std::move (task));
        const auto notes = Items (score, 0, 1, ItemType::kNote);
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (static_cast<CRawNote*> (notes[0])->GetHeadCount(), 2 + i);
    }
    ToolState().Reset();
}
