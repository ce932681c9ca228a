// The instrument library panel in the running program: the main view's side panel and its
// toggle, a double click in its tree and an "InstrumentDrop" on the page, each one
// undoable edit of the open score.

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "commands/TrackCommands.h"
#include "edit/EditState.h"
#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "files/OpenResult.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/InstrumentPicker.h"
#include "panels/LibraryPanel.h"
#include "playback/DeviceDefinition.h"
#include "playback/PortDefinitions.h"
#include "support/Screenshots.h"
#include "support/TestData.h"
#include "util/CommandIds.h"
#include "views/LinearLayout.h"

#include "widgets/PanelContainer.h"

#include "MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Checks the instrument library inside a real main window, judging each way of using it by what
// happens to the open score. The fixture runs the startup wiring, then builds a window, and the
// tests reach the panel, the drop callback and the track list's services through shared accessors
// such as LibraryPanels(), EditState() and LinearViews(). Each test calls Open() first to get a
// score. The editing tests note the track count or undo index beforehand and compare it after each
// step, because an edit has to arrive as exactly one undo task.
struct LibraryWiring : ::testing::Test
{
    // createTempFile only picks an unused name and puts nothing on disk, so the constructor must
    // create the directory before Open() can copy a score into it.
    juce::File dir = juce::File::createTempFile ("kantorel-library");

    LibraryWiring()
    {
        dir.createDirectory();
        WireStartup();
        App().mainWindow = std::make_unique<CMainWindow>();
    }
    ~LibraryWiring() override
    {
        // The window closes before the folder is deleted, so the score's file still exists while
        // its document is being closed.
        test::CloseTheMainWindow();
        dir.deleteRecursively();
    }
    // Opens a copy in the test's own folder, so the shared fixture file is not the one being
    // edited. The checks are EXPECTs because a fatal ASSERT only compiles in a function returning
    // void. The reference belongs to the shown score and holds only while that score is open.
    CScore& Open()
    {
        const auto file = dir.getChildFile ("a.kntx");
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        EXPECT_EQ (OpenScoreFileCommand (file), kOpenOk);
        return *ShownScore()->document;
    }
    // Passing false runs the command synchronously, so its effect can be checked as soon as this
    // returns.
    bool Invoke (int id) { return App().mainWindow->commandManager.invokeDirectly (id, false); }
    // Looks two levels deep and returns the first match, testing a top row before its children.
    // Without a current panel the loop never starts and the result is nullptr, as it is when no
    // name matches.
    static CLibraryItem* Row (const juce::String& name)
    {
        auto* panel = LibraryPanels().current;
        for (int i = 0; panel != nullptr && i < panel->root->getNumSubItems(); ++i)
        {
            auto* top = dynamic_cast<CLibraryItem*> (panel->root->getSubItem (i));
            if (top->name == name)
                return top;
            for (int j = 0; j < top->getNumSubItems(); ++j)
                if (auto* row = dynamic_cast<CLibraryItem*> (top->getSubItem (j)); row->name == name)
                    return row;
        }
        return nullptr;
    }
};
} // namespace

TEST_F (LibraryWiring, TheLibraryViewCommandShowsTheMainViewsPanel)
{
    Open();
    auto* view = MainViews().mainView;
    ASSERT_NE (view, nullptr);
    // The main view's library side panel holds this floor's panel.
    auto* shell = dynamic_cast<CPanelShell*> (view->libraryPanel.get());
    ASSERT_NE (shell, nullptr);
    auto* library = dynamic_cast<CLibraryPanel*> (shell->GetContent());
    ASSERT_NE (library, nullptr);
    EXPECT_EQ (LibraryPanels().current, library);
    auto* panel = view->libraryPanel.get();
    EXPECT_FALSE (panel->isVisible());
    // The tool panel is shown first so that finding it hidden after the command proves the library
    // took its place.
    view->ShowToolPanel (true);
    ASSERT_TRUE (Invoke (cmd::LibraryView));
    EXPECT_TRUE (panel->isVisible());
    EXPECT_FALSE (view->toolPanel->isVisible()) << "the two share the left side";
    EXPECT_GT (panel->getHeight(), 300);
    auto& window = *App().mainWindow;
    window.setSize (1200, 800);
    window.setVisible (true);
    // Gives the message loop 100 ms to handle pending layout and paint messages before the
    // snapshot is taken.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    test::SaveScreenshot (window.createComponentSnapshot (window.getLocalBounds()), "library-panel-in-main-view");
    ASSERT_TRUE (Invoke (cmd::LibraryView));
    // Hiding is a slide, so the panel is still visible right after the command. The steps are
    // driven by hand, and the limit of 20 makes an endless slide fail the check below instead of
    // hanging the test.
    for (int tick = 0; tick < 20 && view->IsSliding(); ++tick)
        view->SlideTick();
    EXPECT_FALSE (panel->isVisible());
}

TEST_F (LibraryWiring, ADoubleClickInsertsTheTracksAsOneUndoStep)
{
    auto& score = Open();
    const int tracks = score.GetTracks().Count();
    const int undo = score.GetUndoIndex();
    auto* row = Row ("Add 2 Parts");
    ASSERT_NE (row, nullptr);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    auto& panel = *LibraryPanels().current;
    // The handler is called directly with a made-up event whose click count is 2, so no real
    // pointer movement is needed.
    row->itemDoubleClicked ({ source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, now, {}, now, 2, false });
    EXPECT_EQ (score.GetTracks().Count(), tracks + 2);
    // Two tracks but one step: an index of 0 becomes 1, and the new task sits at the old index 0.
    // This is fatal on failure because the next check reads that task.
    ASSERT_EQ (score.GetUndoIndex(), undo + 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (undo)->GetName(), "Insert Track");
    EXPECT_EQ (ShownScore()->numTracks, tracks + 2) << "the views took the new tracks";
    // A single undo must take both tracks out again.
    UndoTask();
    EXPECT_EQ (score.GetTracks().Count(), tracks);
}

TEST_F (LibraryWiring, AnInstrumentDropOnAPageInsertsOrChangesATrack)
{
    auto& score = Open();
    const int tracks = score.GetTracks().Count();
    auto& drop = EditState().panelDrop;
    ASSERT_TRUE (drop);
    auto& panel = *LibraryPanels().current;
    TScorePos at;
    at.track = 0;
    // The default track row inserts a new track at the staff it was dropped on.
    panel.selectedInstrument = -1;
    drop ("InstrumentDrop", at);
    EXPECT_EQ (score.GetTracks().Count(), tracks + 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (score.GetUndoIndex() - 1)->GetName(), "Insert Track");
    // An instrument of the definition goes to the track under the drop.
    if (const auto* d = FindDeviceDefinition (panel.port, panel.definition); d != nullptr && ! d->instruments.empty())
    {
        // With an instrument selected, the same drop on track 0 changes that track, so the count
        // stays at tracks + 1. The block is skipped if the panel's definition is missing or empty.
        panel.selectedInstrument = 0;
        drop ("InstrumentDrop", at);
        EXPECT_EQ (score.GetTracks().Count(), tracks + 1);
        EXPECT_EQ (CUndoList (score).GetTaskAt (score.GetUndoIndex() - 1)->GetName(), "Change Track's Instrument");
    }
    // Beside every staff: a new track after the last.
    at.track = -1;
    panel.selectedInstrument = -1;
    drop ("InstrumentDrop", at);
    EXPECT_EQ (score.GetTracks().Count(), tracks + 2);
    // Tracks count from 0: a score of 3 has grown to 5 by now, and its last track is number 4,
    // which is tracks + 1.
    EXPECT_EQ (score.GetCurrentPos().track, tracks + 1);
}

TEST_F (LibraryWiring, AnInstrumentDropOnTheTrackListInsertsWhereItFell)
{
    auto& score = Open();
    const int tracks = score.GetTracks().Count();
    auto& services = LinearViews().services;
    ASSERT_TRUE (services.insertInstrumentTrack);
    ASSERT_TRUE (services.replaceInstrument);
    LibraryPanels().current->selectedInstrument = -1; // the default track row
    // Taken before the insertion, since whatever is track 0 now becomes track 1.
    const auto firstName = score.GetTracks()[0].GetName();
    // Before the first track, then after the last: one "Insert Track" step each.
    ASSERT_TRUE (services.insertInstrumentTrack (0));
    EXPECT_EQ (score.GetTracks().Count(), tracks + 1);
    EXPECT_EQ (score.GetTracks()[1].GetName(), firstName) << "the new track went in before the first";
    EXPECT_EQ (CUndoList (score).GetTaskAt (score.GetUndoIndex() - 1)->GetName(), "Insert Track");
    // The position equal to the count is allowed and means after the last track.
    ASSERT_TRUE (services.insertInstrumentTrack (score.GetTracks().Count()));
    EXPECT_EQ (score.GetTracks().Count(), tracks + 2);
    EXPECT_EQ (score.GetCurrentPos().track, tracks + 1);
    // On a row with the default track row chosen: a track goes in at that row.
    ASSERT_TRUE (services.replaceInstrument (0));
    EXPECT_EQ (score.GetTracks().Count(), tracks + 3);
    // Three undos for three insertions: replaceInstrument() also inserted a track, as no
    // instrument was selected.
    UndoTask();
    UndoTask();
    UndoTask();
    EXPECT_EQ (score.GetTracks().Count(), tracks);
}

TEST_F (LibraryWiring, ChoosingATracksInstrumentRunsThePickerInVoiceMode)
{
    auto& score = Open();
    // A definition for the track's output.
    const auto port = score.GetTracks()[0].voices[0].deviceId;
    // The device carries the name of the port that the first track's voice plays to, which ties
    // the definition to that port.
    const std::string doc = "<VSTNameDocument name=\"Test Lib\"><Device name=\"" + GetPortName (port, 1).toStdString()
                            + "\"><Instruments><Instrument name=\"Cello\" prgChg=\"43\"/></Instruments></Device>"
                              "</VSTNameDocument>";
    // Every device counts as present, so the test does not depend on the MIDI devices of the
    // machine it runs on.
    DeviceDefinitionTable().isDevicePresent = [] (const juce::String&) { return true; };
    ASSERT_EQ (ReadDefinitionDocument (doc.data(), doc.size(), "Test.xml"), 1);
    ASSERT_GE (CountPortDefinitions (port), 1);
    const int undo = score.GetUndoIndex();
    // Cancelled: nothing changes.
    juce::MessageManager::callAsync ([] {
        // Queued before the picker exists, this runs from the message loop that turns while
        // ChooseTrackInstrument() waits. Posting it after that call would be too late, because the
        // call returns only once the picker has closed.
        auto* picker = LibraryPanels().openPicker;
        ASSERT_NE (picker, nullptr);
        EXPECT_EQ (picker->frame.getName(), "Choose Instrument");
        EXPECT_TRUE (picker->titleLabel.getText().startsWith ("Choose instrument for"));
        picker->cancelButton.triggerClick();
    });
    EXPECT_FALSE (ChooseTrackInstrument (nullptr, 0, 0, {}));
    EXPECT_EQ (score.GetUndoIndex(), undo);
    // An instrument chosen in the browser changes the track as one undo step.
    bool chose = false;
    juce::MessageManager::callAsync ([&chose] {
        auto* picker = LibraryPanels().openPicker;
        ASSERT_NE (picker, nullptr);
        auto& browser = picker->browser;
        // Searches from the last column back to the first and skips rows whose instrument is
        // negative, as they stand for no instrument.
        for (int c = browser.columnCount - 1; c >= 0 && ! chose; --c)
            for (int r = 0; r < browser.columns[(size_t) c].rowCount && ! chose; ++r)
                if (browser.columns[(size_t) c].rows[(size_t) r].instrument >= 0)
                {
                    browser.ItemClicked (c, r);
                    // Read from the picker and not from the row, so it turns true only if the
                    // click in the browser reached the picker.
                    chose = picker->instrument >= 0;
                }
        picker->doneButton.triggerClick();
    });
    // The lambda writes to chose by reference, which works because this call lasts until the Done
    // click has been handled.
    const bool changed = ChooseTrackInstrument (nullptr, 0, 0, {});
    EXPECT_EQ (changed, chose);
    ASSERT_TRUE (chose) << "the program's General MIDI definition lists instruments";
    ASSERT_EQ (score.GetUndoIndex(), undo + 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (undo)->GetName(), "Change Track's Instrument");
}
