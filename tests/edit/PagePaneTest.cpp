/*
 * Sends mouse events, drops and direct task calls to a page pane and checks what the score, the
 * undo list and the hooks in the shared edit state show afterwards. Points are worked out from the
 * laid-out score, a gesture is played as press, two drags and release, and the result is compared
 * as XML before the gesture, after it and after undo. Tool mode, hooks and view state are shared
 * objects, so the tests set what they need before the gesture, and several put it back before
 * local variables captured by a hook go away. Later fixtures add direct note drags, a scrolling
 * viewport and a pane with its protected parts opened.
 */
#include "PagePaneFixture.h"

#include "edit/DragNoteTask.h"
#include "edit/SymbolTool.h"
#include "items/NoteMark.h"
#include "widgets/ToolState.h"
#include "widgets/EditTools.h"
#include "edit/EraseTask.h"
#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "items/AutoBeam.h"
#include "items/Beam.h"
#include "items/Bend.h"
#include "items/DrawContext.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/ExpressionLibrary.h"
#include "items/Data.h"
#include "settings/AppearancePrefs.h"
#include "items/Text.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "items/Tie.h"
#include "model/TrkBar.h"
#include "edit/UndoList.h"
#include "edit/EditState.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Turns score places into pane points and plays whole gestures there. The note drag, release and
// probe fixtures build on it, so a change in the event order of Gesture reaches their tests too.
class PagePaneTest : public PagePaneFixture
{
protected:
    // The pane point of the head of the first note of a cell.
    juce::Point<int> NotePoint (int t, int b)
    {
        auto* note = static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]);
        auto* staff = score.GetBars()[b].GetLine()->GetStaff (t);
        const TStaffFrame frame (*score.GetBars()[b].GetLine());
        const int x = BarSlotToX (score.GetBars()[b], note->slot);
        const int y = staff->StaffPosToY (frame, note->Head (0).sPos, 0, 0);
        // The pane is two pixels larger than the page, so a page point lies one pixel further
        // right and down in the pane. The other 3 pixels go from the left edge into the head.
        return { x + 1 + 3, y + 1 };
    }
    // Plays one complete gesture on the pane. The press point is passed with each event, as the
    // pane may compare it with the current point. When both points are equal no drag is sent at
    // all, which makes the gesture a plain click.
    void Gesture (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys::Flags button, int extra = 0,
                  int clicks = 1)
    {
        const juce::ModifierKeys mods (button | extra);
        pane.mouseDown (At (pane, from, mods, from, clicks));
        if (to != from)
        {
            // A moved gesture has exactly two drag events, the middle and the end. The touch
            // tracker test counts on this with its phases 0, 1, 1, 2.
            const auto mid = (from + to) / 2;
            pane.mouseDrag (At (pane, mid, mods, from, clicks));
            pane.mouseDrag (At (pane, to, mods, from, clicks));
        }
        // The button is already up in the release event while the held keys stay, so the pane has
        // to remember which button began the gesture.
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
    // The pitch is checked as a rise and not as an exact value, because how many steps 14 pixels
    // make depends on the size of the layout.
    Gesture (p, p - juce::Point<int> (0, 14), juce::ModifierKeys::leftButtonModifier);
    EXPECT_GT (Pitch (0, 1), 61);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Drag");
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (PagePaneTest, DraggingANoteUnderABeamFromTheMeasureBeforePlacesThatBeamAgain)
{
    // A beam across the barline is built below, so both measures have to stand on the same line.
    ASSERT_EQ (score.GetBars()[0].GetLine(), score.GetBars()[1].GetLine());
    // Eighths: two at the end of measure 0 and two at the start of measure 1 under one beam.
    const std::vector<int> clocks[2] = { { 0, 960, 1440, 1680 }, { 0, 240, 960 } };
    for (int b : { 0, 1 })
    {
        auto& cell = *score.GetTrkBar (0, b);
        // The fixture's own note is marked and then compacted away before the new ones come in, so
        // the indices used for the beam count the new notes alone.
        cell.MarkAllDeleted();
        cell.Compact();
        for (const int clock : clocks[b])
            cell.AddItem (*TRecord (ItemType::kNote, clock, 0, 67, -1, 4));
        cell.RecalcClocks();
    }
    score.Relayout();
    auto& first = *score.GetTrkBar (0, 0);
    const CCellItemContext items (first);
    BeginAutoBeam (first.Items(), score.GetBar (0)->meter, false, 0, 0, items);
    // Items 2 and 3 of measure 0 are the notes at 1440 and 1680, and items 0 and 1 of measure 1
    // those at 0 and 240: four eighths in a row, 240 clocks apart over the barline. The other
    // notes stay unbeamed.
    for (int k : { 2, 3 })
        AddBeamCandidate (static_cast<CRawHead*> (Items (score, 0, 0, ItemType::kNote)[(size_t) k]));
    // The second measure's notes are passed with a measure distance of 1 and their own item list,
    // since the group was begun on the list of measure 0.
    for (int k : { 0, 1 })
        AddBeamCandidate (static_cast<CRawHead*> (Items (score, 0, 1, ItemType::kNote)[(size_t) k]), 1,
                          &score.GetTrkBar (0, 1)->Items());
    ASSERT_TRUE (MakeBeamGroup (false));
    // The candidates are gathered in a shared context, so it is emptied once the group is made and
    // before the layout runs.
    BeamContext().Reset();
    score.Relayout();
    // Measures the beam through the cell of measure 0, which owns it. Without a beam it gives
    // default ends, so the failed count is reported without reading a missing item.
    const auto beamEnds = [&]
    {
        const auto beams = Items (score, 0, 0, ItemType::kBeam);
        EXPECT_EQ (beams.size(), 1u);
        const CCellItemContext context (*score.GetTrkBar (0, 0));
        return beams.empty() ? CBeam::TEnds {} : static_cast<CBeam*> (beams[0])->GetSegmentEnds (context.GetSpaceSize(), context);
    };
    const auto was = beamEnds();
    const auto before = ScoreXml (score);
    const auto p = NotePoint (0, 1);
    // The pressed note is in measure 1 while its beam is stored in measure 0. A layout limited to
    // the dragged note's cell would leave the beam where it was.
    Gesture (p, p - juce::Point<int> (0, 40), juce::ModifierKeys::leftButtonModifier);
    ASSERT_GT (Pitch (0, 1), 67);
    const auto now = beamEnds();
    EXPECT_TRUE (now.start != was.start || now.end != was.end) << "the beam is placed over the raised note";
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (PagePaneTest, PressingANoteOfAPercussiveTrackNamesItsPitch)
{
    std::vector<int> named;
    // The hook refers to the local list, which is why it is cleared at the end of the test.
    EditState().drumNoteClicked = [&named] (int pitch) { named.push_back (pitch); };
    const auto p = NotePoint (0, 1);
    const int pitch = Pitch (0, 1);
    // The same click is sent before and after the track becomes a drum track, so the track type is
    // the one difference between silence and a named pitch.
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (named.empty()) << "not a percussive track";
    score.GetTracks()[0].trackType = CTrack::kDrumTrack;
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (named, std::vector<int> { pitch });
    EditState().drumNoteClicked = nullptr;
}

TEST_F (PagePaneTest, GestureWithinTheThresholdMakesNoStep)
{
    const auto p = NotePoint (0, 1);
    // Two pixels each way count as a click with a shaky hand: neither the pitch nor the undo list
    // may change.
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
    // The pane does not copy by itself here; it posts the command, with -1 as the parameter, and
    // no gesture may remain open afterwards.
    EXPECT_EQ (commands[0], std::make_pair (EditCommand::kQuickCopy, -1));
    EXPECT_EQ (EditState().gestureTask, nullptr);
}

TEST_F (PagePaneTest, RightButtonOpensTheMenuAtTheReleaseAndRunsTheChoice)
{
    int menus = 0;
    // The hook plays the user's part: the returned number is taken as the chosen menu entry and
    // must come back as the posted command.
    EditState().showMenu = [&] (const juce::PopupMenu&, juce::Point<int>)
    {
        ++menus;
        return EditCommand::kClear;
    };
    const auto p = Empty();
    pane.mouseDown (At (pane, p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), p));
    EXPECT_EQ (menus, 0);
    // The release carries no button flag, so the menu depends on what the pane noted at the press.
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
    // The order matters: the copy has to fill the clipboard before the paste reads it.
    EXPECT_EQ (commands[0].first, EditCommand::kCopy);
    EXPECT_EQ (commands[1].first, EditCommand::kPaste);
}

TEST_F (PagePaneTest, EraseModeOnANoteSendsTheEraseCommandWithTheHit)
{
    ToolState().mode = kModeErase;
    CBarItem* seen = nullptr;
    // Replaces the fixture's recorder to read the hit item while the command is running, which is
    // when a real command would look at it in the edit state.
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

TEST_F (PagePaneTest, EraseModeOnAHeadOfAChordErasesOnlyThatHead)
{
    // A chord of two heads a sixth apart in (1, 2); the click lands on the upper one.
    auto* cell = score.GetTrkBar (1, 2);
    auto* note = static_cast<CRawNote*> (Items (score, 1, 2, ItemType::kNote)[0]);
    const int lowPitch = note->Head (0).pitch;
    // A copy of the existing head, so the new pitch and staff position do not touch the original:
    // 9 semitones and 5 staff steps higher, a sixth.
    auto head = note->Head (0);
    head.pitch = (uint8_t) (lowPitch + 9);
    head.sPos = (int8_t) (note->Head (0).sPos + 5);
    cell->AddHeadSlots (note, &head, 1);
    score.Relayout();
    const auto before = ScoreXml (score);
    ToolState().mode = kModeErase;
    // Here the command really runs the erase task, so the test covers the way from the press over
    // the shared hit to the changed chord.
    EditState().executeCommand = [&] (int id, int param)
    {
        commands.push_back ({ id, param });
        auto task = std::make_unique<CEraseTask>();
        if (id == EditCommand::kEraseItem && task->Start (&score, "Delete Items", id, -1))
            CUndoList (score).DoTask (std::move (task));
    };
    const auto low = NotePoint (1, 2);
    const auto* staff = score.GetBars()[2].GetLine()->GetStaff (1);
    const TStaffFrame frame (*score.GetBars()[2].GetLine());
    // Takes its x from the lower head and its y from the upper head's staff position, so both
    // heads share a column and the height alone picks one.
    const juce::Point<int> high { low.x, staff->StaffPosToY (frame, head.sPos, 0, 0) + 1 };
    Gesture (high, high, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ (commands.size(), 1u);
    const auto notes = Items (score, 1, 2, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u) << "the chord stays";
    ASSERT_EQ (static_cast<CRawNote*> (notes[0])->GetHeadCount(), 1);
    // The remaining pitch shows that the upper head went; the head count alone would also fit the
    // loss of the lower one.
    EXPECT_EQ (static_cast<CRawNote*> (notes[0])->Head (0).pitch, lowPitch);
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (PagePaneTest, InsertModeEntersANoteAndDecliningTheOverfullQuestionLeavesNone)
{
    ToolState().mode = kModeInsert;
    const auto before = ScoreXml (score);
    // 60 pixels right of the existing note, so the click enters a second note later in the measure
    // instead of hitting the first.
    auto p = NotePoint (0, 2) + juce::Point<int> (60, 0);
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (Items (score, 0, 2, ItemType::kNote).size(), 2u);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Note");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // A whole note after the quarter overfills the measure; "No" takes it back.
    score.ClearUndoList();
    ToolState().noteValue = 1;
    int asked = 0;
    // Answer 2 declines the overfull measure and answer 1 keeps the note; the cursor test further
    // down tries both.
    EditState().askTooManyBeats = [&]
    {
        ++asked;
        return 2;
    };
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);

    // A double click: each click asks and is declined; nothing is left, neither at once nor
    // when the next gesture ends one in progress.
    asked = 0;
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier, 0, 2);
    // Ending a gesture commits whatever is still open, so a declined note left in a pending task
    // would show up here as a step.
    EndGestureInProgress();
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (PagePaneTest, ANoteEnteredOrDraggedFarBelowTheStaffStopsTenLedgerLinesDown)
{
    ToolState().mode = kModeInsert;
    const auto p = NotePoint (1, 2) + juce::Point<int> (60, 0);
    const auto* staff = score.GetBars()[2].GetLine()->GetStaff (1);
    const TStaffFrame frame (*score.GetBars()[2].GetLine());
    // Turns a staff position into a click point. The bottom line is at -4 and a ledger line is two
    // positions, so 25 lines down is -4 - 50 = -54, and the limit of ten lines is -4 - 20 = -24.
    const auto below = [&] (int sPos) { return juce::Point<int> (p.x, staff->StaffPosToY (frame, sPos, 0, 0) + 1); };
    // A click 25 ledger lines down, and a drag from the staff to there.
    for (const auto& [from, to] : { std::pair { below (-54), below (-54) }, std::pair { p, below (-54) } })
    {
        Gesture (from, to, juce::ModifierKeys::leftButtonModifier);
        const auto notes = Items (score, 1, 2, ItemType::kNote);
        ASSERT_EQ (notes.size(), 2u);
        // The entered note is the one with the later clock, so the check does not depend on the
        // order in which the cell lists its notes.
        const auto* entered = static_cast<CRawNote*> (notes[0]->clock > notes[1]->clock ? notes[0] : notes[1]);
        EXPECT_EQ (entered->Head (0).sPos, -24) << from.y;
        // Takes the note out again; the next pass also expects exactly two notes in the cell.
        CUndoList (score).Undo();
    }
}

TEST_F (PagePaneTest, TheNoteCursorLeavesThePageAfterTheOverfullQuestionWhateverTheAnswer)
{
    ToolState().mode = kModeInsert;
    const auto p = NotePoint (0, 2) + juce::Point<int> (60, 0);
    // A plain click shows the ghost at the pointer again.
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (pane.NoteCursor().isVisible());
    CUndoList (score).Undo();
    score.ClearUndoList();
    ToolState().noteValue = 1;
    // 0: the question closed with Escape or its window's close box.
    for (const int answer : {1, 2, 0})
    {
        // The answer is captured by value, as the hook stays installed beyond this pass of the
        // loop.
        EditState().askTooManyBeats = [answer] { return answer; };
        Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
        // An answer of 1 keeps the note and its step. The other two leave nothing, so closing the
        // question counts as declining it.
        EXPECT_EQ (score.GetUndoCount(), answer == 1 ? 1 : 0) << answer;
        EXPECT_FALSE (pane.NoteCursor().isVisible()) << answer;
        EXPECT_FALSE (EditState().releaseAsked);
        // The next move brings it back.
        pane.mouseMove (At (pane, p, {}, p));
        EXPECT_TRUE (pane.NoteCursor().isVisible()) << answer;
        // A declined note left no step, so there is something to undo for answer 1 alone.
        if (answer == 1)
            CUndoList (score).Undo();
        score.ClearUndoList();
    }
    // Leaving the page takes it away too.
    pane.mouseExit (At (pane, p, {}, p));
    EXPECT_FALSE (pane.NoteCursor().isVisible());
}

TEST_F (PagePaneTest, AnInsertedNoteTakesTheToolsVelocityOrTheDefault)
{
    ToolState().mode = kModeInsert;
    const auto p = NotePoint (0, 2) + juce::Point<int> (60, 0);
    // A tool velocity of 0 stands for "none set" and gives the default; 100 is used as it is.
    for (const auto& [toolVelocity, expected] : { std::pair { 0, kDefaultEntryVelocity }, std::pair { 100, 100 } })
    {
        EditTools().velocity = toolVelocity;
        Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
        const auto notes = Items (score, 0, 2, ItemType::kNote);
        ASSERT_EQ (notes.size(), 2u) << toolVelocity;
        // The note entered after the measure's first one.
        const auto* entered = static_cast<CRawNote*> (notes[0]->clock > notes[1]->clock ? notes[0] : notes[1]);
        EXPECT_EQ (entered->Head (0).onVelocity, expected) << toolVelocity;
        CUndoList (score).Undo();
    }
}

TEST_F (PagePaneTest, AClickWithAMarkToolPutsTheMarkOnTheNoteAsOneStep)
{
    // Accent (articulations row 0), mordent (ornaments row 4), a jazz fall (tool 5) and a
    // guitar fingering (tool 1, "Index Finger"), each on the pressed note or beside it.
    struct Case
    {
        int palette, tool, kind;
        // The distance of the click from the head, in pixels: the mordent is pressed 12 above the
        // note and the fingering 10 below it, so a near miss must still find its note.
        juce::Point<int> offset;
    };
    const Case cases[] = {
        {kPaletteArticulations, 0, 16, {0, 0}},
        {kPaletteOrnaments, 4, 4, {0, -12}},
        {kPaletteJazz, 5, 75, {0, 0}},
        {kPaletteGuitar, 1, 101, {0, 10}},
    };
    for (const auto& c : cases)
    {
        // The tool is chosen by mode, panel tab, palette and row together, so all of them are set
        // again for each case.
        ToolState().mode = kModeInsert;
        ToolState().panelTab = 0;
        ToolState().palette = c.palette;
        ToolState().tool = c.tool;
        ToolState().variant = c.tool;
        score.ClearUndoList();
        const auto before = ScoreXml (score);
        const auto p = NotePoint (0, 1) + c.offset;
        Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
        auto notes = Items (score, 0, 1, ItemType::kNote);
        // The pane is in insert mode, where a click could also enter a note. The count of one
        // shows that the mark tool took the click instead.
        ASSERT_EQ (notes.size(), 1u) << c.palette << ": nothing is moved or entered";
        auto* note = static_cast<CRawHead*> (notes[0]);
        ASSERT_EQ (note->GetMarkCount(), 1) << c.palette;
        EXPECT_EQ (note->GetMark (0)->kind, c.kind) << c.palette;
        ASSERT_EQ (score.GetUndoCount(), 1) << c.palette;
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Symbol");
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << c.palette;
    }
}

TEST_F (PagePaneTest, TheSymbolToolFindsTheNearestNoteThatTakesTheMark)
{
    auto& cell = *score.GetTrkBar (0, 2);
    // With the fixture's note the cell now offers three targets to the search: notes at 0 and 1440
    // and a rest at 960.
    cell.AddItem (*TRecord (ItemType::kRest, 960));
    cell.AddItem (*TRecord (ItemType::kNote, 1440, 1));
    TScorePos at;
    at.track = 0;
    at.bar = 2;
    at.row = 0;
    TNoteMark accent {};
    accent.Init (16, 0);
    TNoteMark fermata {};
    fermata.Init (39, 0);
    // A measure of 1920 clocks spans 1024 slots. The click at clock 900 is slot 900 * 1024 / 1920
    // = 480; the rest at 960 is slot 512 and the last note slot 768.
    const auto slotOf = [&] (int clock) { return clock * 1024 / 1920; };
    at.slot = slotOf (900);
    auto* found = CSymbolTool::FindTarget (cell, at, fermata, 0);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->type, ItemType::kRest) << "a fermata goes on the rest nearest the click";
    // With the rest ruled out, the note at 1440 is 288 slots from the click and the one at 0 is
    // 480 away, so the later note is found.
    found = CSymbolTool::FindTarget (cell, at, accent, 0);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->type, ItemType::kNote) << "a rest takes no accent";
    EXPECT_EQ (found->clock, 1440);
    at.row = 1;
    EXPECT_EQ (CSymbolTool::FindTarget (cell, at, accent, 0), nullptr) << "only the pressed staff";

    // Nothing to mark: no step begins and the score stays as it was.
    for (auto* n : Items (score, 0, 3))
        if (n->type == ItemType::kNote)
            n->Ops().Delete (*n, kUnplacedContext);
    // Taken after the notes are deleted, so it is the state that the refused insertion must leave.
    const auto before = ScoreXml (score);
    CSymbolTool tool;
    at.bar = 3;
    at.row = 0;
    EXPECT_FALSE (tool.BeginInsert (&score, "Insert Symbol", at, 16, 0));
    // A rollback has to be harmless even when BeginInsert returned false and nothing was begun.
    tool.Rollback();
    EXPECT_EQ (ScoreXml (score), before);
    // 231 and 232 are neighbours on either side of the boundary between the marks and the bends.
    EXPECT_TRUE (CSymbolTool::InsertsMark (kPaletteGuitar, 231));
    EXPECT_FALSE (CSymbolTool::InsertsMark (kPaletteGuitar, 232)) << "bends have a tool of their own";
    EXPECT_FALSE (CSymbolTool::InsertsMark (kPaletteDynamics, 3));
}

TEST_F (PagePaneTest, UndoMidGestureEndsTheGestureFirst)
{
    const auto p = NotePoint (0, 1);
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
    pane.mouseDown (At (pane, p, mods, p));
    // No release follows, so the drag is still open when the gesture is ended from outside, as an
    // undo in the middle of a drag would do.
    pane.mouseDrag (At (pane, p - juce::Point<int> (0, 14), mods, p));
    ASSERT_NE (EditState().gestureTask, nullptr);
    EndGestureInProgress();
    EXPECT_EQ (EditState().gestureTask, nullptr);
    // The open drag is committed as a step, not thrown away. The undo then has that drag to take
    // back, and the pitch returns to 61.
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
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
    // createTempFile picks an unused name without making the file, and the pane skips files that
    // do not exist, so something has to be written first.
    file.replaceWithText ("x");
    pane.filesDropped ({ file.getFullPathName(), "/no/such/file.kntx" }, 10, 10);
    EXPECT_EQ (opened, 1) << "only files that exist are opened";
    file.deleteFile();

    // A MIDI file goes to the track under the drop point and never opens as a score, also
    // when that track does not take it.
    const auto midi = juce::File::createTempFile (".mid");
    midi.replaceWithText ("x");
    // Both answers of the MIDI service are tried. A refusal must not fall through to opening the
    // file as a score, so the opened count stays 0 either way.
    for (const bool taken : { true, false })
    {
        int offered = 0;
        EditState().dropMidiIntoTrack = [&] (const juce::File& f, const TScorePos&)
        {
            offered += f == midi ? 1 : 0;
            return taken;
        };
        opened = 0;
        pane.filesDropped ({ midi.getFullPathName() }, 10, 10);
        EXPECT_EQ (offered, 1) << taken;
        EXPECT_EQ (opened, 0) << taken;
    }
    // The hook refers to the local file and to a counter of the loop, so it is removed before they
    // are gone.
    EditState().dropMidiIntoTrack = {};
    midi.deleteFile();
}

TEST_F (PagePaneTest, AFileDraggedFromTheBrowsersTreeDropsAsAFile)
{
    const auto folder = juce::File::createTempFile ("tree");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("dropped.kntx");
    file.replaceWithText ("x");
    juce::TimeSliceThread thread ("tree");
    // The directory list reads the folder on this thread, so it must be running before the tree
    // can show any file.
    thread.startThread();
    juce::DirectoryContentsList list (nullptr, thread);
    list.setDirectory (folder, true, true);
    juce::FileTreeComponent tree (list);
    // The tree fills itself through messages while the folder is read, so selecting the file works
    // after some delay. The loop runs the message queue for 10 ms a time and gives up after 100
    // rounds, about a second.
    for (int i = 0; i < 100 && tree.getSelectedFile() != file; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        tree.setSelectedFile (file);
    }
    ASSERT_EQ (tree.getSelectedFile(), file);

    juce::StringArray opened;
    EditState().openDroppedFile = [&] (const juce::File& f)
    {
        opened.add (f.getFileName());
        return true;
    };
    // The drag carries just the name "FileTree"; the file itself is asked from the tree passed as
    // the source component.
    juce::DragAndDropTarget::SourceDetails details ("FileTree", &tree, { 40, 40 });
    ASSERT_TRUE (pane.isInterestedInDragSource (details));
    pane.itemDropped (details);
    EXPECT_EQ (opened, juce::StringArray ("dropped.kntx")) << "the tree's file goes where a file dropped from outside goes";

    // A folder chosen in the tree, or another source with that name, drops nothing.
    tree.clearSelectedItems();
    pane.itemDropped (details);
    // The description matches but there is no tree behind it, so the pane must check the source
    // component before using it.
    juce::DragAndDropTarget::SourceDetails noTree ("FileTree", nullptr, { 40, 40 });
    pane.itemDropped (noTree);
    EXPECT_EQ (opened.size(), 1);
    // The thread is stopped before the folder it reads is deleted, with a wait of at most 1000 ms.
    thread.stopThread (1000);
    folder.deleteRecursively();
}

TEST_F (PagePaneTest, ScoreWithoutTracksIgnoresPresses)
{
    CScore empty;
    // The pane works on whichever score is current. The empty one is local, so the fixture's score
    // is made current again before this one ends.
    empty.MakeCurrent();
    Gesture (Empty(), Empty() + juce::Point<int> (50, 50), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (EditState().gestureTask, nullptr);
    EXPECT_TRUE (commands.empty());
    score.MakeCurrent();
}

// Note drags beyond moving in time and pitch: edge drags of raw notes, the fret head,
// the tie chain, another staff of the track, and the drum map at an insertion.
class NoteDragTest : public PagePaneTest
{
protected:
    // The pane points inside the left and right ends of the sounding span of the first
    // note (or raw note) of a cell.
    std::pair<juce::Point<int>, juce::Point<int>> Ends (int t, int b, int type)
    {
        auto* cell = score.GetTrkBar (t, b);
        const CCellItemContext context (*cell);
        const auto& note = *static_cast<CRawNote*> (Items (score, t, b, type)[0]);
        const auto& f = context;
        // The span runs from the clock plus the playback offset over the sounding length, not over
        // the written value, because these are the edges a raw note is dragged by.
        const int x0 = f.ClockToX (note.clock + note.Head (0).offsetTime);
        const int x1 = f.ClockToX (note.clock + note.Head (0).offsetTime + note.Head (0).clocks);
        const int y = f.StaffPosToY (note.Head (0).sPos, 0) + 1;
        // Goes an eighth of the width inwards, and at least one pixel, so that a press lands
        // inside the note and still near the chosen edge.
        const int inset = std::max (1, (x1 - x0) / 8);
        return { { x0 + 1 + inset, y }, { x1 + 1 - inset, y } };
    }
    // Drags the first raw note of (0, 1) directly (raw notes are pressed in the linear
    // views, not hit on the page).
    void DragRaw (juce::Point<int> from, juce::Point<int> to, bool shift, int type = ItemType::kRawNote)
    {
        score.SetCurrent (0, 1, 0);
        auto* raw = Items (score, 0, 1, type)[0];
        // The task is driven without mouse events here, so the Shift key reaches it through the
        // shared edit state, and it is released again after the gesture.
        EditState().shift = shift;
        auto task = std::make_unique<CDragNoteTask>();
        ASSERT_TRUE (task->BeginGesture (&score, "Drag", raw, true));
        task->MouseDown (from, raw);
        task->MouseDrag ((from + to) / 2);
        task->MouseDrag (to);
        task->MouseUp (to);
        EditState().shift = false;
        // A gesture without a change leaves the list as it was, which lets callers count steps
        // after it.
        if (task->IsUndoable())
            CUndoList (score).AddTask (std::move (task));
    }
    CRawNote& First (int t, int b, int type = ItemType::kNote)
    {
        return *static_cast<CRawNote*> (Items (score, t, b, type)[0]);
    }
    // Cell (0, 1) holds a raw quarter note instead of its note.
    void UseRawNote()
    {
        auto& cell = *score.GetTrkBar (0, 1);
        cell.MarkAllDeleted();
        cell.Compact();
        // One raw note at the start of the measure with pitch 61. The old items are compacted away
        // first, so index 0 of this type is the new note.
        cell.AddItem (*TRecord (ItemType::kRawNote, 0, 0, 61));
        score.Relayout();
    }
};

TEST_F (NoteDragTest, RawNoteEdgesChangeItsStartOrLengthWithinTheirLimits)
{
    struct Case
    {
        const char* what;
        bool fromStart;
        int dx;
        bool shift;
        // The expected outcome against the quarter's 480 clocks: longer means more than 480,
        // offsetMoves an offset above 0, and offsetOnly a length of exactly 480. For the shortened
        // case longer is false.
        bool longer, offsetMoves, offsetOnly;
    };
    const Case cases[] = {
        { "the end dragged right lengthens", false, 40, false, true, false, false },
        { "the start dragged right shortens and moves the start", true, 40, false, false, true, false },
        { "with Shift both edges only move", false, 40, true, false, true, true },
    };
    for (const auto& c : cases)
    {
        // Each case changes the note, so it is built anew before its edges are measured.
        UseRawNote();
        score.ClearUndoList();
        const auto [from, to] = Ends (0, 1, ItemType::kRawNote);
        const auto p = c.fromStart ? from : to;
        const int slot = First (0, 1, ItemType::kRawNote).slot;
        DragRaw (p, p + juce::Point<int> (c.dx, 0), c.shift);
        const auto& head = First (0, 1, ItemType::kRawNote).Head (0);
        EXPECT_EQ (head.clocks > 480, c.longer) << c.what << ": " << head.clocks;
        EXPECT_EQ (head.offsetTime > 0, c.offsetMoves) << c.what;
        if (c.offsetOnly)
            EXPECT_EQ (head.clocks, 480) << c.what;
        // An edge drag changes the playback offset and length of the head; the written position in
        // the measure has to stay.
        EXPECT_EQ (First (0, 1, ItemType::kRawNote).slot, slot) << c.what << ": the record stays in place";
        EXPECT_EQ (score.GetUndoCount(), 1) << c.what;
    }
    // Far beyond its other end a drag stops at 15 clocks from the start, 16 from the end.
    UseRawNote();
    // The pane points belong to the fresh note's layout, so they are measured again after each
    // rebuild.
    auto [from, to] = Ends (0, 1, ItemType::kRawNote);
    // 400 pixels go well past the other edge, so the result shows the limit itself and not the
    // distance dragged.
    DragRaw (from, from + juce::Point<int> (400, 0), false);
    EXPECT_EQ (First (0, 1, ItemType::kRawNote).Head (0).clocks, CDragNoteTask::kMinStartLength);
    UseRawNote();
    std::tie (from, to) = Ends (0, 1, ItemType::kRawNote);
    DragRaw (to, to - juce::Point<int> (400, 0), false);
    EXPECT_EQ (First (0, 1, ItemType::kRawNote).Head (0).clocks, CDragNoteTask::kMinLength);
}

TEST_F (NoteDragTest, CtrlOnAFretHeadSetsTheHeadInsteadOfCopying)
{
    // Gives the head a fret number type, which changes the meaning of Ctrl: on other heads it
    // copies, here it steps through the head types.
    First (0, 1).Head (0).SetHeadType (40);
    const auto p = NotePoint (0, 1);
    Gesture (p, p - juce::Point<int> (0, 14), juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u) << "never copied";
    const auto& head = First (0, 1).Head (0);
    EXPECT_GT (head.GetHeadType(), 40);
    // Pitch and head type have to move by the same amount: from head 40 and pitch 61, head 43
    // would go with pitch 64.
    EXPECT_EQ (head.pitch - 61, head.GetHeadType() - 40) << "a semitone per head step";
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Set Note Head");
}

TEST_F (NoteDragTest, ALengthDragOfATiedNoteGoesToTheEndOfItsChain)
{
    // (0, 1) is tied into (0, 2).
    auto& from = First (0, 1);
    auto& to = First (0, 2);
    // A chain needs the same pitch on both notes, the tie flags out of the first and into the
    // second, and the tie item itself in the first cell.
    to.Head (0).pitch = from.Head (0).pitch;
    to.Head (0).SetTieIn (true);
    from.Head (0).SetTieOut (true);
    TRecord tie (ItemType::kTie, 0);
    reinterpret_cast<CTie*> (tie.Bar())->SetupTie (0, 0, 0, 0, 0, from.Head (0).sPos, 0, true, true, false);
    reinterpret_cast<CTie*> (tie.Bar())->SetPitch (from.Head (0).pitch);
    score.GetTrkBar (0, 1)->AddItem (*tie);
    EditState().dragNoteLengths = true;
    const auto before = ScoreXml (score);
    // Pressed in the right half of the head: the length changes.
    juce::Point<int> p;
    {
        auto* cell = score.GetTrkBar (0, 1);
        const CCellItemContext context (*cell);
        TRect head;
        First (0, 1).Ops().GetBounds (First (0, 1), head, context);
        ASSERT_FALSE (head.isEmpty());
        // A quarter of the head's width in from its right edge, or at least one pixel, plus the
        // pane's one-pixel border.
        p = { head.getRight() - std::max (1, head.getWidth() / 4) + 1, head.getCentreY() + 1 };
    }
    // The tie lies over the head: the note is pressed directly.
    DragRaw (p, p + juce::Point<int> (40, 0), false, ItemType::kNote);
    // The drag begins on the first note, but the chain sounds as one, so the extra clocks go to
    // its last note.
    EXPECT_EQ (First (0, 1).Head (0).clocks, 480) << "the pressed head keeps its value";
    EXPECT_GT (First (0, 2).Head (0).clocks, 480) << "the last of the chain takes the length";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // Shortened by far more than half of the continuation: the continuation goes.
    DragRaw (p, p - juce::Point<int> (400, 0), false, ItemType::kNote);
    // The continuation may be deleted or merely be untied, and both are accepted. The emptiness is
    // tested first, since First would read a note that is not there.
    EXPECT_TRUE (Items (score, 0, 2, ItemType::kNote).empty() || ! First (0, 2).Head (0).TieIn());
    EXPECT_FALSE (First (0, 1).Head (0).TieOut());
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (NoteDragTest, AHeadDraggedOntoTheOtherStaffOfItsTrackMovesThere)
{
    // This track type has two staves, as the next assertion confirms, and the layout must run
    // again before the lower staff has a position.
    score.GetTracks()[0].SetTrackType (1, 0, 0, true);
    score.Relayout();
    ASSERT_EQ (score.GetTracks()[0].GetNumStaves(), 2);
    auto* staff = score.GetBars()[1].GetLine()->GetStaff (0);
    const TStaffFrame frame (*score.GetBars()[1].GetLine());
    const auto p = NotePoint (0, 1);
    const int lower = staff->StaffPosToY (frame, 0, 1, 0) + 1;
    // Makes sure the target really is below the pressed head by more than a few pixels, so the
    // drag counts as a move.
    ASSERT_GT (lower, p.y + 6);
    const auto before = ScoreXml (score);
    Gesture (p, { p.x, lower }, juce::ModifierKeys::leftButtonModifier);
    const auto& head = First (0, 1).Head (0);
    // A head's staff is counted from its note's staff. The sum is 1 whether the whole note or just
    // the head went to the lower staff.
    EXPECT_EQ (First (0, 1).GetStaff() + head.GetStaff(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (NoteDragTest, ShiftOnADrumTrackChoosesTheEnteredHeadFromTheDrumMap)
{
    auto& drums = score.GetTracks()[0];
    drums.SetTrackType (CTrack::kDrumTrack, 0, 0, true);
    // The drum map is emptied first, so the menu can hold just the two parts set below, and the
    // count of 2 means something.
    for (int i = 0; i < CTrack::kNumDrumParts; ++i)
        drums.SetDrumPart (i, {});
    drums.SetDrumPart (0, { 38, 5, 1, 0, 9 });
    // The first three values are pitch, head type and staff position: choosing this part must
    // enter pitch 42 with head type 7 at position 5.
    drums.SetDrumPart (1, { 42, 7, 5, 0, 9 });
    score.Relayout();
    int entries = 0;
    EditState().showMenu = [&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ++entries;
        // Picks the second entry; the entries are numbered from 1, so this is the part with pitch
        // 42.
        return 2;
    };
    ToolState().mode = kModeInsert;
    auto p = NotePoint (0, 2) + juce::Point<int> (60, 0);
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (entries, 2);
    auto notes = Items (score, 0, 2, ItemType::kNote);
    ASSERT_EQ (notes.size(), 2u);
    bool found = false;
    for (auto* n : notes)
    {
        const auto& head = static_cast<CRawNote*> (n)->Head (0);
        if (head.pitch == 42)
        {
            found = true;
            EXPECT_EQ (head.sPos, 5);
            EXPECT_EQ (head.GetHeadType(), 7);
        }
    }
    // Without this the loop would pass even when no entered note has pitch 42.
    EXPECT_TRUE (found);
}

// The pane's release in zoom and insert mode, the viewport's scrolling during a drag, the
// bend-amount chooser and the erase of a staff.
class CProbePane : public CPagePane
{
public:
    using CPagePane::RemoveClickedStaff;
    // Stands for what a real press would have found, so a part of an item can be chosen without
    // computing its point.
    void SetHitPart (int part) { hitPart = part; }
    // A press whose hit classification took an item to drag.
    void PressOn (CBarItem& item, juce::Point<int> point)
    {
        // Writes the results that ClassifyHit would leave, then starts the gesture and ends it at
        // once. The test sees the effects of the press, and no drag task stays open.
        hitIsItem = true;
        hitKind = kHitItem;
        pressedItem = &item;
        StartGesture (point);
        EndGestureInProgress();
    }
};

class PaneReleaseTest : public PagePaneTest
{
protected:
    // A small viewport over a much larger content that holds the pane, so a drag can scroll. The
    // bands and zoom values record what the pane hands to the shared view hooks.
    CScoreViewPort viewport;
    juce::Component content;
    std::vector<int> zooms;
    std::vector<juce::Rectangle<int>> bands;
    void SetUp() override
    {
        PagePaneTest::SetUp();
        ScoreViews().zoomToRect = [this] (juce::Rectangle<int> band) { bands.push_back (band); };
        content.setSize (4000, 4000);
        content.addAndMakeVisible (pane);
        // The false keeps ownership of the content with the fixture; the viewport must not delete
        // a member.
        viewport.setViewedComponent (&content, false);
        viewport.setSize (400, 300);
        ScoreViews().viewport = &viewport;
        ScoreViews().setZoom = [this] (int z) { zooms.push_back (z); };
    }
    void TearDown() override
    {
        // The shared view state points to members of this fixture, so the viewport and both hooks
        // are taken out before the members are destroyed.
        ScoreViews().viewport = nullptr;
        ScoreViews().setZoom = {};
        ScoreViews().zoomToRect = {};
        // Detaches the content while both components still exist.
        viewport.setViewedComponent (nullptr, false);
        PagePaneTest::TearDown();
    }
};

TEST_F (PaneReleaseTest, ADragNearTheViewportEdgeScrollsIt)
{
    const auto p = NotePoint (0, 1);
    ASSERT_EQ (viewport.getViewPositionX(), 0);
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
    pane.mouseDown (At (pane, p, mods, p));
    pane.mouseDrag (At (pane, { p.x + 20, p.y }, mods, p));
    EXPECT_EQ (viewport.getViewPositionX(), 0) << "inside the view nothing scrolls";
    // One pixel inside the right edge of the view is close enough to scroll.
    pane.mouseDrag (At (pane, { viewport.getViewWidth() - 1, p.y }, mods, p));
    EXPECT_GT (viewport.getViewPositionX(), 0);
    // One drag event may scroll by at most this step. Otherwise the view would run away from the
    // pointer.
    EXPECT_LE (viewport.getViewPositionX(), CDragTask::kAutoScrollSpeed);
    pane.mouseUp (At (pane, { viewport.getViewWidth() - 1, p.y }, juce::ModifierKeys(), p));
}

TEST_F (PaneReleaseTest, ZoomReleaseHandsTheBandToTheMainViewOrResetsWithCtrl)
{
    ToolState().mode = kModeZoom;
    Select (0, 0, 0, 0, ItemType::kNote);
    const auto from = Empty() + juce::Point<int> (30, 150);
    Gesture (from, from + juce::Point<int> (100, 75), juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ (bands.size(), 1u);
    EXPECT_EQ (bands[0].getWidth(), 100);
    EXPECT_EQ (bands[0].getHeight(), 75);
    EXPECT_EQ (bands[0].getPosition(), from) << "without a score view, in the pane's own pixels";
    EXPECT_TRUE (zooms.empty());
    // The note selected before the gesture is no longer selected: the zoom release clears the
    // selection as well.
    EXPECT_EQ (score.GetSelection().itemCount, 0);
    Gesture (from, from + juce::Point<int> (100, 75), juce::ModifierKeys::leftButtonModifier,
             juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ (zooms.size(), 1u);
    EXPECT_EQ (zooms[0], 100);
    // With Ctrl the pane asks for 100 percent and hands over no band, so the count stays at the
    // one from before.
    EXPECT_EQ (bands.size(), 1u);
    // A click hands an empty band (the main view zooms in one step).
    Gesture (from, from, juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ (bands.size(), 2u);
    EXPECT_TRUE (bands[1].isEmpty());
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (PaneReleaseTest, TheNoteCursorFollowsThePointerInsideTheMargins)
{
    ToolState().mode = kModeInsert;
    const auto inside = NotePoint (0, 1) + juce::Point<int> (40, 0);
    pane.mouseMove (At (pane, inside, {}, inside));
    ASSERT_TRUE (pane.NoteCursor().isVisible());
    // The cursor component is centred on the pointer, so its bounds change with it while the
    // reported cursor point stays in pane pixels.
    EXPECT_EQ (pane.NoteCursor().getBounds().getCentre(), inside);
    EXPECT_EQ (pane.GetCursorPoint(), inside);
    // The ghost is a head of the staff's size: one staff space high, wider than high (it
    // was a dot of a third of that).
    {
        auto* staff = score.GetBars()[1].GetLine()->GetStaff (0);
        const TStaffFrame frame (*score.GetBars()[1].GetLine());
        // Two staff positions make one staff space. The absolute value is needed because y grows
        // downwards while staff positions grow upwards.
        const int space = std::abs (staff->StaffPosToY (frame, 2, 0, 0) - staff->StaffPosToY (frame, 0, 0, 0));
        ASSERT_GT (space, 4);
        auto& ghost = pane.NoteCursor();
        const auto image = ghost.createComponentSnapshot (ghost.getLocalBounds());
        juce::Rectangle<int> ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 64)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
        EXPECT_GE (ink.getHeight(), space - 1) << ink.toString() << " space " << space;
        EXPECT_LE (ink.getHeight(), space + 1) << ink.toString() << " space " << space;
        EXPECT_GT (ink.getWidth(), ink.getHeight()) << ink.toString();
    }
    bool self = true, children = true;
    // If the cursor took mouse events, it would cover the point under the pointer and the pane
    // would miss the click.
    pane.NoteCursor().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self) << "the cursor never takes the mouse";
    pane.mouseMove (At (pane, Empty(), {}, Empty()));
    EXPECT_FALSE (pane.NoteCursor().isVisible()) << "in the margin";
    ToolState().mode = kModeSelect;
    pane.mouseMove (At (pane, inside, {}, inside));
    EXPECT_FALSE (pane.NoteCursor().isVisible());
}

class PaneProbeTest : public PagePaneTest
{
protected:
    CProbePane probe;
    void SetUp() override
    {
        PagePaneTest::SetUp();
        // The probe shows the same page at the same size as the fixture's pane, so points computed
        // for one are valid in the other.
        probe.setBounds (pane.getBounds());
        probe.SetPage (0, false);
    }
};

TEST_F (PaneProbeTest, TheBendAmountChooserMakesOneUndoStep)
{
    TRecord bend (ItemType::kBend, 0);
    score.GetTrkBar (0, 1)->AddItem (*bend);
    auto* placed = Items (score, 0, 1, ItemType::kBend)[0];
    const auto before = ScoreXml (score);
    auto& edit = EditState();
    // The chooser reads the pressed item and its cell from the edit state, so they are filled in
    // by hand in place of a real press.
    edit.pressBarItem = placed;
    edit.pressPos.track = 0;
    edit.pressPos.bar = 1;
    probe.SetHitPart (0);
    int shown = 0;
    edit.showMenu = [&] (const juce::PopupMenu& menu, juce::Point<int>)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ++shown;
        // The menu numbers its entries from 1, because 0 means dismissed: choosing 4 stores the
        // amount 3.
        return 4;
    };
    ASSERT_TRUE (probe.ChooseBendAmount ({ 50, 50 }));
    EXPECT_EQ (shown, CBend::kAmountCount);
    EXPECT_EQ (static_cast<CBend*> (Items (score, 0, 1, ItemType::kBend)[0])->GetPartAmount (0), 3);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Set Bend Amount");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // Dismissed: no step; not a bend: no chooser.
    score.ClearUndoList();
    // The bend is looked up again, because the undo has put the cell back and the pointer from
    // before may no longer be its item.
    edit.pressBarItem = Items (score, 0, 1, ItemType::kBend)[0];
    edit.showMenu = [] (const juce::PopupMenu&, juce::Point<int>) { return 0; };
    // True says that the chooser was shown, even though nothing was picked. False, as for the note
    // below, tells the caller that the press was not on a bend.
    EXPECT_TRUE (probe.ChooseBendAmount ({ 50, 50 }));
    EXPECT_EQ (score.GetUndoCount(), 0);
    edit.pressBarItem = Items (score, 0, 1, ItemType::kNote)[0];
    EXPECT_FALSE (probe.ChooseBendAmount ({ 50, 50 }));
}

TEST_F (PaneProbeTest, ErasingAStaffOfATwoStaffTrackLeavesOneStaff)
{
    score.GetTracks()[0].SetTrackType (1, 0, 0, true);
    score.Relayout();
    TRecord lower (ItemType::kNote, 960, 0, 40);
    // The record is placed on the second staff before it is added, and its pitch of 40 tells it
    // from the upper staff's 61 once the staves are renumbered.
    lower.Bar()->SetStaff (1);
    score.GetTrkBar (0, 1)->AddItem (*lower);
    const auto before = ScoreXml (score);
    auto& at = EditState().pressPos;
    at.track = 0;
    at.row = 0;
    at.line = 0;
    // The position names the first system by number and has no line pointer, so the pane must work
    // from the number.
    at.linePtr = nullptr;
    ASSERT_TRUE (probe.RemoveClickedStaff());
    EXPECT_EQ (score.GetTracks()[0].GetNumStaves(), 1);
    auto notes = Items (score, 0, 1, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u) << "the upper staff's notes went with it";
    // The lower staff becomes the first one, so its notes move from staff 1 to staff 0.
    EXPECT_EQ (notes[0]->GetStaff(), 0);
    EXPECT_EQ (static_cast<CRawNote*> (notes[0])->Head (0).pitch, 40);
    ASSERT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_EQ (score.GetTracks()[0].GetNumStaves(), 2);
    // A one-staff track keeps its staff.
    at.track = 1;
    EXPECT_FALSE (probe.RemoveClickedStaff());
}

TEST_F (PagePaneTest, AnEraseClickBesideAStaffOfATwoStaffTrackRemovesThatStaff)
{
    score.GetTracks()[0].SetTrackType (1, 0, 0, true);
    score.Relayout();
    TRecord lower (ItemType::kNote, 960, 0, 40);
    lower.Bar()->SetStaff (1);
    score.GetTrkBar (0, 1)->AddItem (*lower);
    const auto before = ScoreXml (score);
    // Beside the lower staff of the first system, left of where its measures start.
    juce::Point<int> beside;
    {
        auto* line = score.GetBars()[0].GetLine();
        auto* staff = line->GetStaff (0);
        const TStaffFrame frame (*line);
        // Two pixels left of the staff, plus the pane's one-pixel border, at the base line of the
        // second staff, so the click must pick the staff by height.
        beside = { staff->GetLeftX (frame) - 2 + 1, staff->GetBaseY (frame, 1) + 1 };
    }
    pane.mouseMove (At (pane, beside, {}, beside));
    pane.ClassifyHit (beside);
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitStaff);
    ToolState().mode = kModeErase;
    Gesture (beside, beside, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (commands.empty()) << "no erase command or band";
    EXPECT_EQ (score.GetTracks()[0].GetNumStaves(), 1);
    auto notes = Items (score, 0, 1, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u) << "the upper staff stays, the lower one went";
    // Pitch 61 is the upper staff's note. The probe test above erases the other staff and keeps
    // pitch 40.
    EXPECT_EQ (static_cast<CRawNote*> (notes[0])->Head (0).pitch, 61);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Remove Staff");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // The same click in select mode removes nothing.
    ToolState().mode = kModeSelect;
    score.ClearUndoList();
    Gesture (beside, beside, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (score.GetTracks()[0].GetNumStaves(), 2);
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (PagePaneTest, AnItemDroppedOnAnotherTrackAndMeasureMovesIntoThatCell)
{
    TRecord record (ItemType::kText, 0);
    auto* text = static_cast<CText*> (record.Bar());
    text->InitDefaults();
    text->SetText ("solo");
    score.GetTrkBar (0, 1)->AddItem (*text);
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 1, 0);
    auto* pressed = Items (score, 0, 1, ItemType::kText)[0];
    CDragTask task;
    // The task runs without the pane's own mouse handling, but it still needs the pane to work out
    // where a point lies.
    task.SetPane (&pane);
    ASSERT_TRUE (task.BeginGesture (&score, "Drag", pressed, true));
    const auto from = NotePoint (0, 1) + juce::Point<int> (20, 0), to = NotePoint (1, 2) + juce::Point<int> (20, 0);
    task.MouseDown (from, pressed);
    // Four steps from the first cell to the second, so the target changes on the way and not in a
    // single jump.
    for (int k = 1; k <= 4; ++k)
        task.MouseDrag (from + (to - from) * k / 4);
    task.MouseUp (to);
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kText).empty());
    auto moved = Items (score, 1, 2, ItemType::kText);
    ASSERT_EQ (moved.size(), 1u);
    EXPECT_EQ (static_cast<CText*> (moved[0])->GetText(), "solo");
    EXPECT_EQ (Pitch (1, 2), 74) << "the target cell keeps its own items";
    ASSERT_TRUE (task.IsUndoable());
    // The task was never put on an undo list, so it takes its own change back. Both cells must
    // then match the state before the drag.
    task.Rollback();
    EXPECT_EQ (ScoreXml (score), before);
}
TEST_F (PagePaneTest, AnItemDroppedOnAnotherTrackTakesThatTracksController)
{
    score.GetTracks()[1].SetVolumeControllerNumber (11);
    TRecord record (ItemType::kDynamic, 0);
    static_cast<CDynamic*> (record.Bar())->InitDefaults();
    score.GetTrkBar (0, 1)->AddItem (*record);
    // The dynamic starts with no controller of its own, shown as -1, so the 11 found later can
    // come from the target track alone.
    ASSERT_EQ (static_cast<CDynamic*> (Items (score, 0, 1, ItemType::kDynamic)[0])->GetMidiController(), -1);
    score.SetCurrent (0, 1, 0);
    auto* pressed = Items (score, 0, 1, ItemType::kDynamic)[0];
    CDragTask task;
    task.SetPane (&pane);
    ASSERT_TRUE (task.BeginGesture (&score, "Drag", pressed, true));
    const auto from = NotePoint (0, 1) + juce::Point<int> (20, 0), to = NotePoint (1, 2) + juce::Point<int> (20, 0);
    task.MouseDown (from, pressed);
    for (int k = 1; k <= 4; ++k)
        task.MouseDrag (from + (to - from) * k / 4);
    task.MouseUp (to);
    auto moved = Items (score, 1, 2, ItemType::kDynamic);
    ASSERT_EQ (moved.size(), 1u);
    EXPECT_EQ (static_cast<CDynamic*> (moved[0])->GetMidiController(), 11);
}
TEST_F (PaneProbeTest, APressOnATextShowsItsKindOnTheTextPage)
{
    std::vector<int> shown;
    EditState().showTextKind = [&] (int kind) { shown.push_back (kind); };
    // Builds a text expression record that differs from another just in its name.
    const auto expression = [] (const char* name)
    {
        TRecord r (ItemType::kExpression, 0);
        auto* e = static_cast<CExpression*> (r.Bar());
        e->InitDefaults();
        TExprDefinition def;
        InitExpressionDef (def);
        std::snprintf (def.name, sizeof (def.name), "%s", name);
        def.hasText = 1;
        // The size is set to what the definition takes before the definition is written into the
        // record.
        r.Bar()->size = (uint16_t) CExpression::DefinitionSize (def);
        e->ApplyDefinitionInPlace (def);
        return r;
    };
    TRecord rehearsal (ItemType::kText, 0);
    static_cast<CText*> (rehearsal.Bar())->InitDefaults();
    static_cast<CText*> (rehearsal.Bar())->SetText ("A");
    static_cast<CText*> (rehearsal.Bar())->textType = 2;
    struct Case
    {
        TRecord record;
        int kind;
        const char* what;
    };
    // "solo" and "cresc." are built the same way and still give the kinds 5 and 4, so the kind of
    // an expression depends on its text.
    Case cases[] = { { rehearsal, 2, "a rehearsal text" }, { expression ("solo"), 5, "an extraction text" },
                     { expression ("cresc."), 4, "another expression" } };
    for (auto& c : cases)
    {
        auto* cell = score.GetTrkBar (0, 1);
        ASSERT_NE (cell->AddItem (*c.record), nullptr) << c.what;
        auto* placed = Items (score, 0, 1, c.record.Bar()->type).back();
        score.SetCurrent (0, 1, 0);
        probe.PressOn (*placed, NotePoint (0, 1));
        EXPECT_EQ (EditTools().textKind, c.kind) << c.what;
        ASSERT_FALSE (shown.empty()) << c.what;
        EXPECT_EQ (shown.back(), c.kind) << c.what;
        // The item is fetched once more after the press and then removed, so the next case does
        // not find it when it takes the last item of its type.
        placed = Items (score, 0, 1, c.record.Bar()->type).back();
        placed->MarkDeleted();
        cell->Compact();
    }
    // A note leaves the text page alone.
    shown.clear();
    probe.PressOn (*Items (score, 0, 1, ItemType::kNote)[0], NotePoint (0, 1));
    EXPECT_TRUE (shown.empty());
}

TEST_F (PagePaneTest, InPlaybackFollowAPressOnlyPicksThePosition)
{
    std::vector<std::array<int, 3>> moves;
    EditState().moveCursorTo = [&] (CScore&, int t, int b, int row) { moves.push_back ({ t, b, row }); };
    ScoreViews().playbackFollow = true;
    const auto before = ScoreXml (score);
    const auto p = NotePoint (1, 2);
    Gesture (p, p + juce::Point<int> (0, -40), juce::ModifierKeys::leftButtonModifier);
    // Switched off before the first assertion that can leave the test, so the shared flag does not
    // stay on for other tests.
    ScoreViews().playbackFollow = false;
    ASSERT_EQ (moves.size(), 1u);
    EXPECT_EQ (moves[0][0], 1);
    // The press reports track 1 and measure 2, the cell of the note, although the gesture went on
    // for 40 pixels.
    EXPECT_EQ (moves[0][1], 2);
    EXPECT_EQ (score.GetSelection().itemCount, 0) << "nothing selected";
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before) << "the note stays where it was";
    EXPECT_FALSE (pane.NoteCursor().isVisible());
}

TEST_F (PagePaneTest, WithTheRepelOptionAPressOnANoteRepelsItsCell)
{
    TRecord record (ItemType::kDynamic, 0);
    static_cast<CDynamic*> (record.Bar())->InitDefaults();
    // A value the layout would hardly choose serves as a marker: as long as it is still there, the
    // cell has not been laid out again.
    static_cast<CDynamic*> (record.Bar())->repelVOffset = -300;
    score.GetTrkBar (0, 1)->AddItem (*record);
    const auto repel = [&] { return static_cast<CDynamic*> (Items (score, 0, 1, ItemType::kDynamic)[0])->repelVOffset; };
    const auto p = NotePoint (0, 1);
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (repel(), -300) << "the option is off";
    // The preference is shared, so it is on for this one click alone.
    Prefs().Collisions = true;
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    Prefs().Collisions = false;
    EXPECT_NE (repel(), -300) << "the stale offset was laid out again";
    EXPECT_EQ (score.GetUndoCount(), 0) << "a click makes no step";
}

TEST_F (PagePaneTest, ThePageImageToolExportsTheBandOrTheWholePage)
{
    auto& tools = ToolState();
    tools.mode = kModeInsert;
    tools.panelTab = 0;
    tools.palette = kPaletteGraphics;
    tools.variant = 12;
    std::vector<std::pair<int, juce::Rectangle<int>>> saved;
    EditState().savePageImage = [&] (CScore&, int page, juce::Rectangle<int> area) { saved.push_back ({ page, area }); };
    const juce::Point<int> from { 300, 300 };
    Gesture (from, from + juce::Point<int> (120, 80), juce::ModifierKeys::leftButtonModifier);
    // A band 3 pixels wide and 30 high: one short side is enough to fall back to the whole page,
    // which is reported as an empty area.
    Gesture (from, from + juce::Point<int> (3, 30), juce::ModifierKeys::leftButtonModifier);
    ASSERT_EQ (saved.size(), 2u);
    EXPECT_EQ (saved[0].first, 0);
    // The drag began at pane point 300, which is page point 299 after the one-pixel border is
    // taken off; the size stays 120 by 80.
    EXPECT_EQ (saved[0].second, juce::Rectangle<int> (299, 299, 120, 80));
    EXPECT_TRUE (saved[1].second.isEmpty()) << "under 4 pixels: the whole page";
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (EditState().gestureTask, nullptr);
    EXPECT_EQ (score.GetSelection().itemCount, 0);
}

TEST_F (PagePaneTest, ADataCurveBecomesControllerEventsAsOneUndoStep)
{
    // With a data lane set, a drag on the staff draws a curve for that controller instead of
    // moving or selecting. It is set back to -1 after the gesture.
    EditTools().dataLane = 7;
    ToolState().noteValue = 3; // a quarter-note grid
    const auto before = ScoreXml (score);
    juce::Point<int> start, end;
    int top = 0, bottom = 0;
    {
        auto& bar = score.GetBars()[2];
        auto* staff = bar.GetLine()->GetStaff (1);
        const TStaffFrame frame (*bar.GetLine());
        top = staff->GetTopY (frame, 0) + 1;
        bottom = staff->GetBottomY (frame, 0) + 1;
        start = { BarSlotToX (bar, 0) + 1, top };
        end = { BarSlotToX (bar, 900) + 1, bottom };
    }
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
    pane.mouseDown (At (pane, start, mods, start));
    // Far above the staff first: held to its top.
    pane.mouseDrag (At (pane, start + juce::Point<int> (1, -200), mods, start));
    for (int k = 1; k <= 8; ++k)
    {
        // Goes from the top left to the bottom right of the staff in eight parts. At k = 8 the
        // point is exactly { end.x, bottom }.
        const auto p = start + juce::Point<int> ((end.x - start.x) * k / 8, (bottom - top) * k / 8);
        pane.mouseDrag (At (pane, p, mods, start));
    }
    pane.mouseUp (At (pane, end, {}, start));
    EditTools().dataLane = -1;
    auto events = Items (score, 1, 2, ItemType::kController);
    ASSERT_GE (events.size(), 2u);
    // One more than the highest controller value, so the first event passes the test for falling
    // values with 127.
    int previous = 128;
    for (auto* e : events)
    {
        const auto& d = *static_cast<CData*> (e);
        EXPECT_EQ (d.GetMidiController(), 7);
        EXPECT_EQ (d.scalePct, 0) << "a clean record";
        // A quarter is 480 clocks, so the events can stand at 0, 480, 960 and 1440.
        EXPECT_EQ (d.clock % 480, 0) << "on the grid";
        EXPECT_LT (d.GetValue(), previous) << "the curve falls";
        previous = d.GetValue();
    }
    EXPECT_EQ (static_cast<CData*> (events.front())->GetValue(), 127);
    EXPECT_EQ (Pitch (1, 2), 74) << "the cell keeps its note";
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Data");
    EXPECT_FALSE (EditState().curve.active);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}
TEST_F (PagePaneTest, AShiftClickWithTheExpressionKindPlacesANewExpressionAboveOrBelow)
{
    ToolState().mode = kModeInsert;
    ToolState().panelTab = 1;
    EditTools().textKind = 4;
    std::vector<std::array<int, 3>> placed;
    // Records the track, the measure and the side in place of opening an editor, so the score
    // itself must stay unchanged.
    EditState().newExpression = [&] (CScore&, const TScorePos& at, bool above)
    { placed.push_back ({ at.track, at.bar, above ? 1 : 0 }); };
    juce::Point<int> above, below;
    {
        auto& bar = score.GetBars()[2];
        auto* staff = bar.GetLine()->GetStaff (1);
        const TStaffFrame frame (*bar.GetLine());
        const int x = BarSlotToX (bar, 600) + 1;
        // 4 pixels outside the staff's top and bottom lines, plus the border: close enough to
        // belong to the staff, with the side telling above from below.
        above = { x, staff->GetTopY (frame, 0) - 4 + 1 };
        below = { x, staff->GetBottomY (frame, 0) + 4 + 1 };
    }
    const auto before = ScoreXml (score);
    for (auto p : { above, below })
        Gesture (p, p + juce::Point<int> (30, 0), juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::shiftModifier);
    ASSERT_EQ (placed.size(), 2u);
    EXPECT_EQ (placed[0], (std::array<int, 3> { 1, 2, 1 }));
    EXPECT_EQ (placed[1], (std::array<int, 3> { 1, 2, 0 }));
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
    // Without shift the press is the text tool's own.
    placed.clear();
    Gesture (above, above, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (placed.empty());
}
TEST_F (PagePaneTest, TheHandToolAsksNoLaterTaskOnOrBesideAStaff)
{
    ToolState().mode = kModeHand;
    std::vector<TLaterTask> asked;
    // Records each kind of task the pane asks for and offers none, so a gesture that did ask would
    // be seen without changing the score.
    EditState().laterTask = [&] (const TLaterAsk& what, CScore&, CBarItem*) -> std::unique_ptr<CDragTask>
    {
        asked.push_back (what.what);
        return nullptr;
    };
    juce::Point<int> on, left, farLeft, between;
    {
        auto& bar = score.GetBars()[0];
        auto* staff = bar.GetLine()->GetStaff (1);
        const TStaffFrame frame (*bar.GetLine());
        const int y = staff->GetBaseY (frame, 0) + 1;
        on = { BarSlotToX (bar, 700) + 1, y };
        left = { staff->GetLeftX (frame) - 40 + 1, y };
        farLeft = { staff->GetLeftX (frame) - 140 + 1, y };
        // Halfway between the bottom of the first track's staff and the top of the second's, where
        // no staff is pressed.
        between = { on.x, (bar.GetLine()->GetStaff (0)->GetBottomY (frame, 0) + staff->GetTopY (frame, 0)) / 2 + 1 };
    }
    struct Case
    {
        juce::Point<int> p;
        TLaterTask task;
    };
    // On the staff and in the band left of it the pane drags the track itself.
    for (auto c : { Case { on, TLaterTask::kNone }, Case { left, TLaterTask::kNone }, Case { farLeft, TLaterTask::kNone },
                    Case { between, TLaterTask::kNone } })
    {
        asked.clear();
        Gesture (c.p, c.p, juce::ModifierKeys::leftButtonModifier);
        if (c.task == TLaterTask::kNone)
            EXPECT_TRUE (asked.empty()) << c.p.toString();
        else
            EXPECT_EQ (asked, std::vector<TLaterTask> { c.task }) << c.p.toString();
    }
    EXPECT_EQ (ToolState().mode, kModeHand);
}
TEST_F (PagePaneTest, TheTouchTrackerSeesEachEventFirstAndMayTakeIt)
{
    std::vector<int> phases;
    bool take = true;
    // Phase 0 is the press, 1 a drag and 2 the release. Returning true takes the event away from
    // the pane.
    EditState().touchGesture = [&] (const juce::MouseEvent&, int phase)
    {
        phases.push_back (phase);
        return take;
    };
    const auto p = NotePoint (0, 1);
    Gesture (p, p + juce::Point<int> (0, -30), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (phases, (std::vector<int> { 0, 1, 1, 2 }));
    EXPECT_EQ (Pitch (0, 1), 61) << "a taken gesture edits nothing";
    EXPECT_EQ (score.GetUndoCount(), 0);
    // Declined, the drag goes on as ever.
    take = false;
    // The same gesture once more with the tracker declining: the note now moves, so the earlier
    // stillness came from the tracker.
    Gesture (p, p + juce::Point<int> (0, -30), juce::ModifierKeys::leftButtonModifier);
    EXPECT_GT (Pitch (0, 1), 61);
    EXPECT_EQ (score.GetUndoCount(), 1);
}
} // namespace

namespace
{
// The notes of the score that are selected, as (track, measure) pairs.
std::vector<std::pair<int, int>> SelectedNotes (CScore& s)
{
    // The pairs come out by track and then by measure, and the tests compare whole lists, so this
    // order is part of the result.
    std::vector<std::pair<int, int>> out;
    for (int t = 0; t < s.GetTracks().Count(); ++t)
        for (int b = 0; b < s.GetBars().Count(); ++b)
            for (auto* i : Items (s, t, b, ItemType::kNote))
                if (i->Ops().IsSelected (*i))
                    out.push_back ({ t, b });
    return out;
}
} // namespace

TEST_F (PagePaneTest, AShiftClickAfterAClickOnANoteSelectsTheRangeBetweenAcrossTracks)
{
    ToolState().mode = kModeSelect;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    // The plain click selects its note and also sets the start from which the later Shift click
    // measures its range.
    Gesture (NotePoint (0, 1), NotePoint (0, 1), left);
    ASSERT_EQ (SelectedNotes (score), (std::vector<std::pair<int, int>> { { 0, 1 } }));
    // Right of the note of track 1 in measure 2, on empty staff.
    const auto to = NotePoint (1, 2) + juce::Point<int> (40, 0);
    pane.ClassifyHit (to);
    // The range has to end on empty staff: a hit on a note would test the selection of an item
    // instead.
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitNothing);
    Gesture (to, to, left, juce::ModifierKeys::shiftModifier);
    // The range is a block: tracks 0 to 1 by measures 1 to 2 give four notes, with the first
    // click's note among them.
    EXPECT_EQ (SelectedNotes (score), (std::vector<std::pair<int, int>> { { 0, 1 }, { 0, 2 }, { 1, 1 }, { 1, 2 } }));
    EXPECT_EQ (score.GetSelection().itemCount, 4);
    EXPECT_EQ (score.GetUndoCount(), 0);

    // With control also held the next range adds to this one.
    Gesture (NotePoint (0, 3), NotePoint (0, 3), left, juce::ModifierKeys::ctrlModifier);
    // Ctrl adds the note in measure 3 to the four already selected.
    EXPECT_EQ (score.GetSelection().itemCount, 5);
}

TEST_F (PagePaneTest, ADoubleClickOnEmptyStaffSelectsTheCellWithItsStaffFlag)
{
    ToolState().mode = kModeSelect;
    const auto p = NotePoint (1, 1) + juce::Point<int> (40, 0);
    pane.ClassifyHit (p);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitNothing);
    // A real double click reaches the pane as a single click and then one with a count of 2, so
    // both are sent, and the first must not select the cell.
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (SelectedNotes (score).empty()) << "a single click on empty staff selects nothing";
    Gesture (p, p, juce::ModifierKeys::leftButtonModifier, 0, 2);
    EXPECT_EQ (SelectedNotes (score), (std::vector<std::pair<int, int>> { { 1, 1 } }));
    auto* cell = score.GetTrkBar (1, 1);
    // The flag marks the staff as a whole, apart from the flags of its notes, so the empty part of
    // the cell counts as selected too.
    EXPECT_EQ (cell->staffSelected[0], 1);
    EXPECT_EQ (score.GetSelection().GetSelectedCellCount(), 1);
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (PagePaneTest, ADoubleClickLeftOfAStaffSelectsItsTrackAcrossTheScore)
{
    ToolState().mode = kModeSelect;
    juce::Point<int> beside;
    {
        auto* line = score.GetBars()[2].GetLine();
        auto* staff = line->GetStaff (1);
        const TStaffFrame frame (*line);
        // Two pixels left of the staff, plus the border. This point is in measure 2's system, yet
        // the selection must reach the whole track.
        beside = { staff->GetLeftX (frame) - 2 + 1, staff->GetBaseY (frame, 0) + 1 };
    }
    pane.ClassifyHit (beside);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitStaff);
    Gesture (beside, beside, juce::ModifierKeys::leftButtonModifier);
    Gesture (beside, beside, juce::ModifierKeys::leftButtonModifier, 0, 2);
    EXPECT_EQ (SelectedNotes (score), (std::vector<std::pair<int, int>> { { 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 } }));
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_NE (score.GetTrkBar (1, b)->staffSelected[0], 0) << b;
        // The staff flags of the other track stay clear, so the double click takes the track
        // beside the pointer and not the whole system.
        EXPECT_EQ (score.GetTrkBar (0, b)->staffSelected[0], 0) << b;
    }
}
