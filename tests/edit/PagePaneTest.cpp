#include "EditFixture.h"

#include "edit/DragNoteTask.h"
#include "edit/PagePane.h"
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

class PagePaneTest : public EditTest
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
    // The pane point of the head of the first note of a cell.
    juce::Point<int> NotePoint (int t, int b)
    {
        auto* cell = score.GetTrkBar (t, b);
        cell->SetDrawContext();
        auto* note = static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]);
        auto* staff = score.bars[b].GetLine()->GetStaff (t);
        const int x = BarSlotToX (score.bars[b], note->slot);
        const int y = staff->StaffPosToY (note->Head (0).sPos, 0, 0);
        return { x + 1 + 3, y + 1 };
    }
    void Gesture (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys::Flags button, int extra = 0,
                  int clicks = 1)
    {
        const juce::ModifierKeys mods (button | extra);
        pane.mouseDown (At (pane, from, mods, from, clicks));
        if (to != from)
        {
            const auto mid = (from + to) / 2;
            pane.mouseDrag (At (pane, mid, mods, from, clicks));
            pane.mouseDrag (At (pane, to, mods, from, clicks));
        }
        pane.mouseUp (At (pane, to, juce::ModifierKeys (extra), from, clicks));
    }
    juce::Point<int> Empty() { return { 8, 8 }; }
};

TEST_F (PagePaneTest, PressOnANoteFindsIt)
{
    pane.ClassifyHit (NotePoint (0, 1));
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitItem);
    EXPECT_TRUE (pane.HitIsItem());
}

TEST_F (PagePaneTest, DraggingANoteUpRaisesItAsOneUndoStep)
{
    const auto before = ScoreXml (score);
    const auto p = NotePoint (0, 1);
    Gesture (p, p - juce::Point<int> (0, 14), juce::ModifierKeys::leftButtonModifier);
    EXPECT_GT (Pitch (0, 1), 61);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (score.GetUndoText(), "Undo Drag");
    const auto after = ScoreXml (score);
    score.Undo();
    EXPECT_EQ (ScoreXml (score), before);
    score.Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (PagePaneTest, GestureWithinTheThresholdMakesNoStep)
{
    const auto p = NotePoint (0, 1);
    Gesture (p, p + juce::Point<int> (2, 2), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (Pitch (0, 1), 61);
}

TEST_F (PagePaneTest, BandOnEmptySpaceMakesNoStep)
{
    Gesture (Empty(), Empty() + juce::Point<int> (400, 400), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_TRUE (EditState().band.isEmpty()) << "the band is cleared after the release";
}

TEST_F (PagePaneTest, AltClickWithASelectionQuickCopies)
{
    Select (0, 0, 0, 0);
    Gesture (Empty(), Empty(), juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::altModifier);
    ASSERT_FALSE (commands.empty());
    EXPECT_EQ (commands[0], std::make_pair (EditCommand::kQuickCopy, -1));
    EXPECT_EQ (EditState().gestureTask, nullptr);
}

TEST_F (PagePaneTest, RightButtonOpensTheMenuAtTheReleaseAndRunsTheChoice)
{
    int menus = 0;
    EditState().showMenu = [&] (const juce::PopupMenu&, juce::Point<int>)
    {
        ++menus;
        return EditCommand::kClear;
    };
    const auto p = Empty();
    pane.mouseDown (At (pane, p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), p));
    EXPECT_EQ (menus, 0);
    pane.mouseUp (At (pane, p, {}, p));
    EXPECT_EQ (menus, 1);
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].first, EditCommand::kClear);
}

TEST_F (PagePaneTest, MiddleButtonCopiesAndPastes)
{
    const auto p = Empty();
    Gesture (p, p, juce::ModifierKeys::middleButtonModifier);
    ASSERT_EQ (commands.size(), 2u);
    EXPECT_EQ (commands[0].first, EditCommand::kCopy);
    EXPECT_EQ (commands[1].first, EditCommand::kPaste);
}

TEST_F (PagePaneTest, EraseModeOnANoteSendsTheEraseCommandWithTheHit)
{
    ToolState().mode = kModeErase;
    CBarItem* seen = nullptr;
    EditState().executeCommand = [&] (int id, int)
    {
        commands.push_back ({ id, -1 });
        seen = EditState().hit.item;
    };
    const auto p = NotePoint (1, 2);
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].first, EditCommand::kEraseItem);
    ASSERT_NE (seen, nullptr);
    EXPECT_EQ (seen, Items (score, 1, 2, ItemType::kNote)[0]) << static_cast<CRawNote*> (seen)->Head (0).pitch;
    EXPECT_EQ (ToolState().mode, kModeErase) << "the press never changes the mode";
}

TEST_F (PagePaneTest, InsertModeEntersANoteAndDecliningTheOverfullQuestionLeavesNone)
{
    ToolState().mode = kModeInsert;
    const auto before = ScoreXml (score);
    auto p = NotePoint (0, 2) + juce::Point<int> (60, 0);
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (Items (score, 0, 2, ItemType::kNote).size(), 2u);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (score.GetUndoText(), "Undo Insert Note");
    score.Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // A whole note after the quarter overfills the measure; "No" takes it back.
    score.ClearUndoList();
    ToolState().noteValue = 1;
    int asked = 0;
    EditState().askTooManyBeats = [&]
    {
        ++asked;
        return 2;
    };
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (PagePaneTest, UndoMidGestureEndsTheGestureFirst)
{
    const auto p = NotePoint (0, 1);
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
    pane.mouseDown (At (pane, p, mods, p));
    pane.mouseDrag (At (pane, p - juce::Point<int> (0, 14), mods, p));
    ASSERT_NE (EditState().gestureTask, nullptr);
    EndGestureInProgress();
    EXPECT_EQ (EditState().gestureTask, nullptr);
    ASSERT_EQ (score.GetUndoCount(), 1);
    score.Undo();
    EXPECT_EQ (Pitch (0, 1), 61);
}

TEST_F (PagePaneTest, PanelDropsAndFilesReachTheirServices)
{
    juce::String dropped;
    EditState().panelDrop = [&] (const juce::String& what, const TScorePos&) { dropped = what; };
    juce::DragAndDropTarget::SourceDetails details ("InstrumentDrop", nullptr, { 40, 40 });
    EXPECT_TRUE (pane.isInterestedInDragSource (details));
    pane.itemDropped (details);
    EXPECT_EQ (dropped, "InstrumentDrop");
    juce::DragAndDropTarget::SourceDetails other ("Something", nullptr, { 40, 40 });
    EXPECT_FALSE (pane.isInterestedInDragSource (other));

    int opened = 0;
    EditState().openDroppedFile = [&] (const juce::File&)
    {
        ++opened;
        return true;
    };
    const auto file = juce::File::createTempFile (".kntx");
    file.replaceWithText ("x");
    pane.filesDropped ({ file.getFullPathName(), "/no/such/file.kntx" }, 10, 10);
    EXPECT_EQ (opened, 1) << "only files that exist are opened";
    file.deleteFile();
}

TEST_F (PagePaneTest, ScoreWithoutTracksIgnoresPresses)
{
    CScore empty;
    empty.MakeCurrent();
    Gesture (Empty(), Empty() + juce::Point<int> (50, 50), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (EditState().gestureTask, nullptr);
    EXPECT_TRUE (commands.empty());
    score.MakeCurrent();
}
} // namespace
