// The Edit menu's clipboard commands and the score's own keys in the main window, with the
// program's own start-up wiring and tasks: what Cut leaves to paste, which selections
// enable Cut, Copy and Clear, and the Delete key on a selection.

#include "app/Commands.h"
#include "app/ContentComp.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "edit/EditState.h"
#include "edit/UndoList.h"
#include "files/OpenResult.h"
#include "items/ItemTypes.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "items/RawNote.h"
#include "panels/InstrumentPicker.h"
#include "settings/AppearancePrefs.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Drives a real main window over a throwaway copy of a small stored score and checks what commands
// and key strokes do to its notes, tracks and undo steps. A test opens the score first, then acts
// through the command manager or through the window's native peer, and reads the outcome back from
// the score. The clipboard, preferences, documents and window are program-wide state, so the
// constructor wires the program up for each test and the destructor takes it down in a fixed
// order.
struct EditKeysFixture : ::testing::Test
{
    // createTempFile only picks an unused path; the constructor turns it into a folder.
    juce::File dir = juce::File::createTempFile ("kantorel-editkeys");
    juce::StringArray messages;

    EditKeysFixture()
    {
        dir.createDirectory();
        WireStartup();
        // Set after the wiring, so that this recorder is the one left in place, and before the
        // window exists, so that messages from its creation are caught too.
        Files().showMessage = [this] (const juce::String& t, const juce::String& m) { messages.add (t + "|" + m); };
        App().mainWindow = std::make_unique<CMainWindow>();
    }
    ~EditKeysFixture() override
    {
        for (auto& doc : Documents().documents) // closed without questions
        {
            // The modified mark is kept twice, on the open-document entry and on the score it
            // holds, and an entry can be without a score.
            doc->modified = false;
            if (doc->document != nullptr)
                doc->document->SetModified (false);
        }
        CloseAllForQuit();
        App().mainWindow.reset();
        // The clipboard is not part of the window, and the cut and paste test expects Paste to be
        // disabled at its start.
        EditState().clipboard.clear();
        ResetAll();
        dir.deleteRecursively();
    }

    CMainWindow& Window() { return *App().mainWindow; }
    ContentComp& Content() { return *Window().GetContent(); }
    // The false asks for a synchronous call, so a test can read the command's result on its next
    // line.
    bool Invoke (int id) { return Window().commandManager.invokeDirectly (id, false); }
    // Asks the content component for the command's state at this moment. Enabled means that the
    // isDisabled bit is clear, whatever other flags are set.
    bool IsEnabled (int id)
    {
        juce::ApplicationCommandInfo info (id);
        Content().getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }
    // Working on a copy keeps the stored score unchanged whatever a test edits. The checks are
    // EXPECT because the ASSERT macros can't be used in a function that returns a value.
    CScore& Open()
    {
        const auto file = dir.getChildFile ("a.kntx");
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        EXPECT_EQ (OpenScoreFileCommand (file), kOpenOk);
        return *ShownScore()->document;
    }
    // Counts note items over all tracks and measures, not note heads: an item with several heads
    // still adds 1. Cells that are null or have no buffer are skipped.
    static int Notes (CScore& score)
    {
        int n = 0;
        for (int t = 0; t < score.GetTracks().Count(); ++t)
            for (int b = 0; b < score.GetBars().Count(); ++b)
                if (auto* cell = score.GetTrkBar (t, b); cell != nullptr && cell->HasBuffer())
                    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                        n += i->type == ItemType::kNote ? 1 : 0;
        return n;
    }
    // The first note of the first cell that has one, with its cell.
    static std::pair<CBarItem*, CTrkBar*> FirstNote (CScore& score)
    {
        // Only track 0 is searched, in measure order.
        for (int b = 0; b < score.GetBars().Count(); ++b)
            if (auto* cell = score.GetTrkBar (0, b); cell != nullptr && cell->HasBuffer())
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (i->type == ItemType::kNote)
                        return {i, cell};
        // Without a note both pointers are null, so the tests check the note before they
        // dereference it.
        return {nullptr, nullptr};
    }
};
} // namespace

TEST_F (EditKeysFixture, WhatCutTakesPastesBackAtTheCurrentPosition)
{
    auto& score = Open();
    const int notes = Notes (score);
    ASSERT_GT (notes, 0);
    EXPECT_FALSE (IsEnabled (cmd::Paste));
    ASSERT_TRUE (Invoke (cmd::SelectAll));
    ASSERT_TRUE (IsEnabled (cmd::Cut));
    ASSERT_TRUE (Invoke (cmd::Cut));
    EXPECT_EQ (Notes (score), 0);
    EXPECT_TRUE (IsEnabled (cmd::Paste)) << "Cut leaves its items on the clipboard";
    // Paste works from the current position, so it is put back to the start, where the cut items
    // came from.
    score.SetCurrent (0, 0, 0);
    ASSERT_TRUE (Invoke (cmd::Paste));
    EXPECT_EQ (Notes (score), notes);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
}

TEST_F (EditKeysFixture, ItemsPickedOneByOneEnableCutCopyAndClear)
{
    auto& score = Open();
    Invoke (cmd::SelectNone);
    const int ids[] = {cmd::Cut, cmd::Copy, cmd::Clear};
    for (int id : ids)
        EXPECT_FALSE (IsEnabled (id)) << juce::String::toHexString (id);
    // As the rubber band and a click pick a note: the item, not its whole cell.
    auto [note, cell] = FirstNote (score);
    ASSERT_NE (note, nullptr);
    // The cell goes along with the item because the selection is told which cell the note belongs
    // to.
    score.GetSelection().AddItem (*note, CSelection::kWhole, cell, false);
    ASSERT_EQ (score.GetSelection().itemCount, 1);
    for (int id : ids)
        EXPECT_TRUE (IsEnabled (id)) << juce::String::toHexString (id);
    // Copy takes it, Clear removes it.
    const int notes = Notes (score);
    ASSERT_TRUE (Invoke (cmd::Copy));
    EXPECT_TRUE (IsEnabled (cmd::Paste));
    ASSERT_TRUE (Invoke (cmd::Clear));
    EXPECT_EQ (Notes (score), notes - 1);
}

TEST_F (EditKeysFixture, DeleteAndBackspaceClearTheSelectionAndNothingElse)
{
    auto& score = Open();
    auto& window = Window();
    // The native peer exists only once the window is on the desktop. Keys given to the peer take
    // the route of real key strokes: to the focused component first, then up through its parents.
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    Content().grabKeyboardFocus();
    const int notes = Notes (score);
    // Without a selection the keys change nothing.
    Invoke (cmd::SelectNone);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (Notes (score), notes);
    struct Case
    {
        int key;
        juce::ModifierKeys mods;
        bool clears;
    };
    const Case cases[] = {
        {juce::KeyPress::deleteKey, {}, true},
        {juce::KeyPress::backspaceKey, {}, true},
        {juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, false},
    };
    for (const auto& c : cases)
    {
        // Fetched again in each round, since the round before may have removed the note. With N
        // notes at the start, the three rounds leave N-1, N-2 and N-2.
        auto [note, cell] = FirstNote (score);
        ASSERT_NE (note, nullptr);
        const int before = Notes (score);
        score.GetSelection().AddItem (*note, CSelection::kWhole, cell, false);
        peer->handleKeyPress (juce::KeyPress (c.key, c.mods, 0));
        EXPECT_EQ (Notes (score), c.clears ? before - 1 : before) << c.key;
        // After the Shift+Delete round the note is still selected, and would otherwise stay so for
        // the steps that follow.
        Invoke (cmd::SelectNone);
    }
    // With nothing holding the keyboard (a click on a page takes none) the key comes to
    // the window and clears as well.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    auto [note, cell] = FirstNote (score);
    ASSERT_NE (note, nullptr);
    const int before = Notes (score);
    score.GetSelection().AddItem (*note, CSelection::kWhole, cell, false);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (Notes (score), before - 1);
    EXPECT_TRUE (IsEnabled (cmd::Undo));
}

TEST_F (EditKeysFixture, InsertAndDeleteTrackShowTheirStavesAtOnce)
{
    auto& score = Open();
    const int tracks = score.GetTracks().Count();
    ASSERT_EQ (ShownScore()->numTracks, tracks);
    ASSERT_TRUE (IsEnabled (cmd::InsertTrack));
    // Insert Track asks the instrument picker for the new track first.
    bool picked = false;
    // Posted before the command starts, because Invoke comes back only when the picker is done;
    // the callback runs from the message loop while the picker is open.
    juce::MessageManager::callAsync ([&picked] {
        auto* picker = LibraryPanels().openPicker;
        ASSERT_NE (picker, nullptr);
        EXPECT_EQ (picker->frame.getName(), "Insert Instrument");
        // A box that was never added to the picker has no parent component.
        EXPECT_NE (picker->insertBelowBox.getParentComponent(), nullptr);
        picked = true;
        picker->doneButton.triggerClick();
    });
    ASSERT_TRUE (Invoke (cmd::InsertTrack));
    // A failed ASSERT in the callback leaves only the callback, so this flag shows that it got as
    // far as the Done button.
    EXPECT_TRUE (picked);
    ASSERT_EQ (score.GetTracks().Count(), tracks + 1);
    EXPECT_EQ (ShownScore()->numTracks, tracks + 1) << "the views took the new track";
    EXPECT_TRUE (ShownScore()->modified);
}

TEST_F (EditKeysFixture, ArrowKeysNudgeTheSelectionAndAHeldKeyStaysOneUndoStep)
{
    auto& score = Open();
    auto& window = Window();
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    Content().grabKeyboardFocus();
    Invoke (cmd::SelectNone);
    const int steps = score.GetUndoCount();
    // Without a selection the arrows move nothing.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (score.GetUndoCount(), steps);

    auto [note, cell] = FirstNote (score);
    ASSERT_NE (note, nullptr);
    score.GetSelection().AddItem (*note, CSelection::kWhole, cell, false);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
    ASSERT_EQ (score.GetUndoCount(), steps + 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Nudge");
    // Repeats of the held key join the same step.
    juce::Thread::sleep (120);
    // This press comes at least 120 ms after the first and no release is reported in between, so
    // the count stays at steps + 1.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (score.GetUndoCount(), steps + 1);
    // Once the key is let go the next press is a step of its own.
    Content().keyStateChanged (false);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (score.GetUndoCount(), steps + 2);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
}

TEST_F (EditKeysFixture, TieAndTieForwardAreEnabledWithAScore)
{
    Open();
    // Nothing is selected here: an open score is enough for both commands.
    EXPECT_TRUE (IsEnabled (cmd::Tie));
    EXPECT_TRUE (IsEnabled (cmd::TieForward));
}

TEST_F (EditKeysFixture, UpAndDownChangeThePitchByAnOctaveWhenTheOptionIsOn)
{
    auto& score = Open();
    auto& window = Window();
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    Content().grabKeyboardFocus();
    struct Case
    {
        bool changePitch;
        int key;
        const char* step;
        int octaves; // 0: a step on the staff
    };
    const Case cases[] = {
        {true, juce::KeyPress::upKey, "Transpose", 1},
        {true, juce::KeyPress::downKey, "Transpose", -1},
        {false, juce::KeyPress::upKey, "Nudge", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // Set in each round, as the preference is shared by the whole program and the last case
        // needs it off again.
        Prefs().ArrowKeysChangePitch = c.changePitch;
        auto [note, cell] = FirstNote (score);
        ASSERT_NE (note, nullptr);
        const int pitch = static_cast<CRawNote*> (note)->Head (0).pitch;
        score.GetSelection().AddItem (*note, CSelection::kWhole, cell, false);
        const int steps = score.GetUndoIndex();
        peer->handleKeyPress (juce::KeyPress (c.key));
        ASSERT_EQ (score.GetUndoIndex(), steps + 1);
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo " + juce::String (c.step));
        // The note is looked up again, so the check doesn't depend on the edited item staying at
        // its old address.
        const int now = static_cast<CRawNote*> (FirstNote (score).first)->Head (0).pitch;
        // An octave is 12 semitones: from pitch 67, up gives 79 and down gives 55. A staff step is
        // one or two semitones, so 67 may become 68 or 69.
        if (c.octaves != 0)
            EXPECT_EQ (now, pitch + 12 * c.octaves);
        else
        {
            EXPECT_GT (now, pitch);
            EXPECT_LE (now, pitch + 2);
        }
        // Puts the note back, so each case starts from the same pitch and the undo index can again
        // be compared with steps + 1.
        CUndoList (score).Undo();
        Invoke (cmd::SelectNone);
    }
}
