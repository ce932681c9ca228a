// Entering notes re-spaces the measure that takes them: it widens as it fills up, its
// system is justified again, and undo gives the widths back.

#include "EditFixture.h"

#include "edit/DragNoteTask.h"
#include "edit/UndoList.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "widgets/ToolState.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
void EnterAt (CScore& score, int bar, int slot, int staffPos)
{
    TScorePos at;
    at.track = 0;
    at.bar = bar;
    at.trkBarPtr = score.GetTrkBar (0, bar);
    at.slot = slot;
    at.row = 0;
    at.staffPos = staffPos;
    auto task = std::make_unique<CInsertNoteTask>();
    ASSERT_TRUE (task->BeginInsert (&score, "Insert Note", at));
    task->MouseUp ({0, 0});
    CUndoList (score).AddTask (std::move (task));
}
} // namespace

TEST_F (EditTest, EnteredNotesWidenTheirMeasureAndRejustifyItsSystem)
{
    for (const bool scroll : {false, true})
    {
        SCOPED_TRACE (scroll);
        TearDown();
        SetUp();
        Prefs().Space = true;
        if (scroll)
            score.SetScrollView (true, true);
        ToolState().noteValue = 5; // sixteenths
        auto& b0 = score.GetBars()[0];
        auto& b1 = score.GetBars()[1];
        const int w0 = b0.width, w1 = b1.width, spaced1 = b1.bcWidth;
        ASSERT_GT (w1, 0);
        for (int k = 1; k < 8; ++k)
            EnterAt (score, 1, k * 1024 / 8, -2 + k);
        EXPECT_GT (score.GetBars()[1].bcWidth, spaced1);
        EXPECT_GT (score.GetBars()[1].width, w1);
        if (!scroll)
        {
            // The system's width is shared again: the measure beside it gives room.
            EXPECT_LT (score.GetBars()[0].width, w0);
            const auto* line = score.GetBars()[1].GetLine();
            ASSERT_NE (line, nullptr);
            EXPECT_EQ (line, score.GetBars()[0].GetLine());
        }
        for (int k = 1; k < 8; ++k)
            CUndoList (score).Undo();
        EXPECT_EQ (score.GetBars()[1].width, w1);
        EXPECT_EQ (score.GetBars()[0].width, w0);
        EXPECT_EQ (score.GetBars()[1].bcWidth, spaced1);
        ToolState().Reset();
    }
}
