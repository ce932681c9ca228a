#include "EditFixture.h"
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"

#include "commands/Dispatcher.h"
#include "edit/MeasureCommandTasks.h"
#include "edit/NoteCommandTasks.h"
#include "items/Note.h"
#include "edit/UndoList.h"
#include "exchange/PartExtraction.h"
#include "model/Bar.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A part view of the fixture's second track, shown.
class PartViewUndo : public PartViewTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        InstallMeasureCommandTasks (SetTaskMaker);
        InstallNoteCommandTasks (SetTaskMaker);
        ASSERT_NO_FATAL_FAILURE (ShowPart());
    }
};
} // namespace

// A measure task run in the part view is one step of the list undo reads: undo puts back
// both documents exactly, redo makes the break again, on both.
TEST_F (PartViewUndo, ABreakMadeInThePartIsUndoneInBothDocuments)
{
    const auto fullBefore = DocumentXml (score), partBefore = DocumentXml (*part);
    const int count = score.GetUndoCount();
    for (int id : { cmd::SystemBreakAfterMeasure, cmd::PageBreakAfterMeasure })
    {
        SCOPED_TRACE (id);
        DispatchCommand (id, 0);
        ASSERT_EQ (score.GetUndoCount(), count + 1);
        EXPECT_EQ (part->GetUndoCount(), 0) << "nothing waits on the part's own list";
        EXPECT_EQ (CUndoList (*part).GetUndoText(), "Undo Enter Break");
        EXPECT_NE (part->GetBars()[1].lineBreak, 0);
        const auto fullAfter = DocumentXml (score), partAfter = DocumentXml (*part);
        EXPECT_NE (fullAfter, fullBefore) << "the full score keeps the part's break";
        UndoTask();
        EXPECT_EQ (DocumentXml (score), fullBefore);
        EXPECT_EQ (DocumentXml (*part), partBefore);
        RedoTask();
        EXPECT_EQ (DocumentXml (score), fullAfter);
        EXPECT_EQ (DocumentXml (*part), partAfter);
        UndoTask();
        score.RemoveLastTask();
        ASSERT_EQ (score.GetUndoCount(), count);
    }
}

// The part view goes while its step stays on the full score's list: undo and redo then
// exchange the full score alone, and a part built again takes the full score's state.
TEST_F (PartViewUndo, AStepOutlivesItsPartView)
{
    const auto fullBefore = DocumentXml (score);
    DispatchCommand (cmd::SystemBreakAfterMeasure, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    const auto fullAfter = DocumentXml (score);
    score.MakeCurrent();
    documents.Free();
    UndoTask();
    EXPECT_EQ (DocumentXml (score), fullBefore);
    RedoTask();
    EXPECT_EQ (DocumentXml (score), fullAfter);
    ASSERT_TRUE (ExtractParts (score, documents, 1));
    EXPECT_EQ (documents.Get (1)->GetBars()[1].lineBreak, 2) << "the break comes back from the full score";
}

// A walk task (Flip Direction) run in the part view turns the part's stem and is undone
// from the full score's list.
TEST_F (PartViewUndo, AFlipInThePartIsUndone)
{
    auto notes = Items (*part, 0, 0, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u);
    const bool up = static_cast<CNote*> (notes[0])->IsStemUp();
    part->GetSelection().ExtendBounds (*notes[0], -1, part->GetTrkBar (0, 0));
    part->SetCurrent (0, 0, 0);
    const auto fullBefore = DocumentXml (score), partBefore = DocumentXml (*part);
    DispatchCommand (cmd::FlipDirection, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (part->GetUndoCount(), 0);
    EXPECT_EQ (static_cast<CNote*> (Items (*part, 0, 0, ItemType::kNote)[0])->IsStemUp(), ! up);
    const auto partAfter = DocumentXml (*part);
    UndoTask();
    EXPECT_EQ (DocumentXml (score), fullBefore);
    EXPECT_EQ (DocumentXml (*part), partBefore);
    RedoTask();
    EXPECT_EQ (DocumentXml (*part), partAfter);
}

// The part view is built again after its step: undo and redo reach the view shown now
// for the same part, and the part's record (its own layout settings) comes back with it.
TEST_F (PartViewUndo, AnOlderStepReachesThePartViewBuiltAgain)
{
    // A task of the part view that changes the part's record as well as its break.
    class CRecordAndBreak final : public CScoreTask
    {
    public:
        void Execute() override
        {
            if (auto* record = score->GetPartRecord())
            {
                record->minMulti = 7;
                record->engraver.staffSpace = 1500;
            }
            score->SetBreak (2, 0, 1, 0);
            undoable = true;
            SetChanged();
        }
    };
    const int minMulti = score.GetPart (1)->minMulti;
    const int staffSpace = score.GetPart (1)->engraver.staffSpace;
    ASSERT_NE (minMulti, 7);
    ASSERT_NE (staffSpace, 1500);
    const auto fullBefore = DocumentXml (score);
    auto task = std::make_unique<CRecordAndBreak>();
    ASSERT_TRUE (task->Begin (part, "Enter Break"));
    CUndoList (*part).DoTask (std::move (task));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (score.GetPart (1)->minMulti, 7);

    // Shown again, built anew: the new view takes the break from the full score.
    score.MakeCurrent();
    documents.Remove (1);
    ASSERT_TRUE (ExtractParts (score, documents, 1));
    part = documents.Get (1);
    score.SetShownPart (1);
    part->MakeCurrent();
    ASSERT_EQ (part->GetBars()[1].lineBreak, 2);
    ASSERT_EQ (part->GetEngraver().staffSpace, 1500);

    UndoTask();
    EXPECT_EQ (DocumentXml (score), fullBefore);
    EXPECT_EQ (score.GetPart (1)->minMulti, minMulti);
    EXPECT_EQ (part->GetBars()[1].lineBreak, 0) << "the view shown takes the undo";
    EXPECT_EQ (part->GetBars()[1].GetLine(), part->GetBars()[2].GetLine()) << "measures 1 and 2 share a system again";
    EXPECT_EQ (part->GetMinMulti(), minMulti) << "and the record's settings";
    EXPECT_EQ (part->GetEngraver().staffSpace, staffSpace);
    RedoTask();
    EXPECT_EQ (score.GetPart (1)->minMulti, 7);
    EXPECT_EQ (part->GetBars()[1].lineBreak, 2);
    EXPECT_NE (part->GetBars()[1].GetLine(), part->GetBars()[2].GetLine());
    EXPECT_EQ (part->GetMinMulti(), 7);
    EXPECT_EQ (part->GetEngraver().staffSpace, 1500);
}

// A step whose task left the part's record alone gives back nothing of it: what the
// record took later, outside the list (the layout panel's part settings), stays.
TEST_F (PartViewUndo, AStepThatLeftTheRecordAloneKeepsItsLaterSettings)
{
    DispatchCommand (cmd::SystemBreakAfterMeasure, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    score.GetPart (1)->minMulti = 9;
    UndoTask();
    EXPECT_EQ (part->GetBars()[1].lineBreak, 0);
    EXPECT_EQ (score.GetPart (1)->minMulti, 9);
}
