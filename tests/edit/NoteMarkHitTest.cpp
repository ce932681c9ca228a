// The marks of notes and rests on the page: a press on one finds its note or rest and
// the mark, also where the mark reaches over another staff's area and on a rest that is
// not selected; a double click opens the mark's editor, the erase tool takes only the
// mark.

#include "PagePaneFixture.h"

#include "edit/DragTask.h"
#include "edit/EditState.h"
#include "edit/EraseTask.h"
#include "edit/PagePane.h"
#include "edit/UndoList.h"
#include "items/NoteMark.h"
#include "items/RawHead.h"
#include "model/CellItemContext.h"
#include "model/NoteMarkHit.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
constexpr int kFermata = 39, kFermataBelow = 40;

class NoteMarkHitTest : public PagePaneFixture
{
protected:
    // What carries marks: the note of (0, 0) a fermata above and one below, the high
    // note of (1, 1) a fermata drawn up in the first staff's area, the rest of (0, 2) a
    // fermata.
    void SetUp() override
    {
        PagePaneFixture::SetUp();
        Replace (1, 1, ItemType::kNote, 101);
        Replace (0, 2, ItemType::kRest, 0);
        score.Relayout();
        AddMarkTo (0, 0, ItemType::kNote, kFermata);
        AddMarkTo (0, 0, ItemType::kNote, kFermataBelow);
        AddMarkTo (1, 1, ItemType::kNote, kFermata);
        AddMarkTo (0, 2, ItemType::kRest, kFermata);
        score.Relayout();
    }
    void TearDown() override
    {
        ToolState().mode = kModeSelect;
        PagePaneFixture::TearDown();
    }
    void Replace (int t, int b, int type, int pitch)
    {
        auto& cell = *score.GetTrkBar (t, b);
        cell.MarkAllDeleted();
        cell.Compact();
        cell.AddItem (*TRecord (type, 0, 0, pitch, 18, type == ItemType::kRest ? 1 : 3));
        cell.RecalcClocks();
    }
    CRawHead& Holder (int t, int b, int type) { return *static_cast<CRawHead*> (Items (score, t, b, type)[0]); }
    void AddMarkTo (int t, int b, int type, int kind)
    {
        TNoteMark mark;
        std::memset (&mark, 0, sizeof (mark));
        mark.Init (kind, 0);
        ASSERT_NE (CRawHead::AddMark (score.GetTrkBar (t, b)->Items(), &Holder (t, b, type), mark), nullptr);
    }
    // The pane point of the middle of mark i of a cell's note or rest.
    juce::Point<int> MarkPoint (int t, int b, int type, int i)
    {
        auto* cell = score.GetTrkBar (t, b);
        const CCellItemContext items (*cell);
        return Holder (t, b, type).GetMarkBounds (i, items).getCentre() + juce::Point<int> (1, 1);
    }
    void Click (juce::Point<int> p, int clicks)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, p, mods, p, clicks));
        pane.mouseUp (At (pane, p, {}, p, clicks));
    }
    struct Case
    {
        const char* what;
        int t, b, type, mark, kind;
    };
    const std::vector<Case> cases {
        {"a fermata above a note", 0, 0, ItemType::kNote, 0, kFermata},
        {"a fermata below the same note", 0, 0, ItemType::kNote, 1, kFermataBelow},
        {"a fermata over a high note of the lower staff", 1, 1, ItemType::kNote, 0, kFermata},
        {"a fermata over a rest not selected", 0, 2, ItemType::kRest, 0, kFermata},
    };
};

TEST_F (NoteMarkHitTest, APressOnAMarkFindsItsNoteOrRestAndTheMark)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_GT (Holder (c.t, c.b, c.type).GetMarkCount(), c.mark);
        ASSERT_EQ (Holder (c.t, c.b, c.type).GetMark (c.mark)->kind, c.kind);
        pane.ClassifyHit (MarkPoint (c.t, c.b, c.type, c.mark));
        EXPECT_EQ (EditState().pressBarItem, &Holder (c.t, c.b, c.type));
        EXPECT_EQ (pane.GetHitNotePart().kind, 3);
        EXPECT_EQ (pane.GetHitNotePart().index, c.mark);
        EXPECT_EQ (EditState().pressPos.track, c.t);
        EXPECT_EQ (EditState().pressPos.bar, c.b);
    }
    // The cell's own search: the rest's marks, nothing beside them.
    auto& cell = *score.GetTrkBar (0, 2);
    const auto p = MarkPoint (0, 2, ItemType::kRest, 0) - juce::Point<int> (1, 1);
    const auto hit = FindNoteMarkAt (cell, p);
    ASSERT_TRUE (hit);
    EXPECT_EQ (hit.item, &Holder (0, 2, ItemType::kRest));
    EXPECT_EQ (hit.mark, 0);
    EXPECT_FALSE (FindNoteMarkAt (cell, p + juce::Point<int> (0, 400)));
    EXPECT_EQ (HitNoteMark (*score.GetTrkBar (0, 1), Holder (0, 2, ItemType::kRest), p), -1)
        << "a rest of another cell";
}

TEST_F (NoteMarkHitTest, ADoubleClickOnAMarkOpensItsEditorAndOneOnAHeadDoesNot)
{
    std::vector<std::pair<CBarItem*, int>> opened;
    EditState().editNoteMark = [&] (CScore&, CBarItem& item, int mark)
    {
        opened.push_back ({&item, mark});
        return true;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        opened.clear();
        Click (MarkPoint (c.t, c.b, c.type, c.mark), 2);
        ASSERT_EQ (opened.size(), 1u);
        EXPECT_EQ (opened[0].first, &Holder (c.t, c.b, c.type));
        EXPECT_EQ (opened[0].second, c.mark);
    }
    opened.clear();
    auto* cell = score.GetTrkBar (0, 3);
    TRect head;
    {
        const CCellItemContext items (*cell);
        auto& note = Holder (0, 3, ItemType::kNote);
        note.Ops().GetPartBounds (note, head, 0, items);
    }
    Click (head.getCentre() + juce::Point<int> (1, 1), 2);
    EXPECT_TRUE (opened.empty());
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (NoteMarkHitTest, AHitTestLeavesTheMarksRecordAsItIs)
{
    // A side stored in the record that the layout would not choose (as a file may give
    // it): a press finds the mark where it is drawn and writes nothing into the score.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = MarkPoint (c.t, c.b, c.type, c.mark);
        auto& mark = *Holder (c.t, c.b, c.type).GetMark (c.mark);
        mark.Set (TNoteMark::kDrawAbove, ! mark.Has (TNoteMark::kDrawAbove));
        const auto before = ScoreXml (score);
        pane.ClassifyHit (p);
        EXPECT_EQ (EditState().pressBarItem, &Holder (c.t, c.b, c.type));
        EXPECT_EQ (pane.GetHitNotePart().kind, 3);
        EXPECT_EQ (pane.GetHitNotePart().index, c.mark);
        EXPECT_EQ (ScoreXml (score), before);
        MarkPoint (c.t, c.b, c.type, c.mark); // the layout takes its side again
    }
}

TEST_F (NoteMarkHitTest, TheEraseToolTakesOnlyThePressedMark)
{
    // The erase command runs its task at once, as the dispatcher does, while the hit
    // record holds the press.
    int part = -1, index = 0;
    EditState().executeCommand = [&] (int id, int param)
    {
        commands.push_back ({id, param});
        part = EditState().hit.part;
        index = EditState().hit.index;
        auto task = std::make_unique<CEraseTask>();
        if (id == EditCommand::kEraseItem && task->Start (&score, "Delete Items", id, -1))
            CUndoList (score).DoTask (std::move (task));
    };
    ToolState().mode = kModeErase;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        score.ClearUndoList();
        // Laying out a mark (as drawing does) decides the side it is drawn on.
        pane.ClassifyHit (MarkPoint (c.t, c.b, c.type, c.mark));
        const auto before = ScoreXml (score);
        const int marks = Holder (c.t, c.b, c.type).GetMarkCount();
        commands.clear();
        Click (MarkPoint (c.t, c.b, c.type, c.mark), 1);
        ASSERT_EQ (commands.size(), 1u);
        EXPECT_EQ (commands[0].first, EditCommand::kEraseItem);
        EXPECT_EQ (part, 3);
        EXPECT_EQ (index, c.mark);
        ASSERT_EQ (score.GetUndoCount(), 1);
        ASSERT_EQ (Items (score, c.t, c.b, c.type).size(), 1u) << "the note or rest stays";
        auto& holder = Holder (c.t, c.b, c.type);
        ASSERT_EQ (holder.GetMarkCount(), marks - 1);
        for (int i = 0; i < holder.GetMarkCount(); ++i)
            EXPECT_NE (holder.GetMark (i)->kind, c.kind) << "the other marks stay";
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
    }
}
} // namespace

// With the note tool, a press on a mark enters a note there; the entry rebuilds the cell,
// and the press must go on with the note it entered, not with a pointer into the cell as
// it stood before (which held the marked note or rest).
TEST_F (NoteMarkHitTest, ANoteEnteredOnAMarkIsTheOneThePressHolds)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ToolState().mode = kModeInsert;
        ToolState().noteValue = 4;
        const auto& holder = Holder (c.t, c.b, c.type);
        const int marks = holder.GetMarkCount();
        const auto p = MarkPoint (c.t, c.b, c.type, c.mark);
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, p, mods, p, 1));
        // The gesture holds the entered note, new and selected, not the marked one.
        auto* task = EditState().gestureTask;
        if (task == nullptr)
            continue; // nothing entered there
        const auto* held = task->Gesture().item;
        ASSERT_NE (held, nullptr);
        EXPECT_TRUE (held->IsTransient());
        pane.mouseUp (At (pane, p, {}, p, 1));
        // A marked note keeps its marks (a rest the note replaced is gone).
        if (c.type == ItemType::kNote)
        {
            const auto notes = Items (score, c.t, c.b, ItemType::kNote);
            EXPECT_TRUE (std::any_of (notes.begin(), notes.end(), [marks] (CBarItem* n)
                                      { return static_cast<CRawHead*> (n)->GetMarkCount() == marks; }));
        }
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
}
