// "Data View" and "Mixer View" in the program's own window: their keys show the linear
// track view and the mixer for the open score, and hide them again.

#include "app/Commands.h"
#include "app/ContentComp.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/LinearViewWiring.h"
#include "app/MainViewParts.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "app/ViewGlue.h"
#include "commands/Dispatcher.h"
#include "files/OpenResult.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "support/Screenshots.h"
#include "support/TestData.h"
#include "util/CommandIds.h"
#include "views/ViewContainers.h"

#include "MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Shows and hides the data view and the mixer in a main window, and checks that the track list
// scrolls to the current track. The fixture installs the services, commands, linear views and
// hooks before it builds the window, and the tests then find the views through MainViews() and
// ViewContainers(). One test opens a score file and sends real key presses where it can, falling
// back on the commands themselves; the other builds its score in memory. Pump() runs the message
// loop for a given time, so that queued events and layout are handled before the checks.
void Pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

struct LinearViewCommands : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("kantorel-linear");
    LinearViewCommands()
    {
        folder.createDirectory();
        // Messages are swallowed, so none can stop the test by waiting for someone to close it.
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        InstallDocumentServices();
        InstallCommands();
        InstallLinearViews();
        InstallMainViewHooks();
        App().mainWindow = std::make_unique<CMainWindow>();
    }
    ~LinearViewCommands() override
    {
        test::CloseTheMainWindow();
        folder.deleteRecursively();
    }
    // Neither accessor checks for null, so both are meant for use only while the fixture's window
    // exists.
    CMainWindow& Window() { return *App().mainWindow; }
    CMainView& View() { return *MainViews().mainView; }
};
} // namespace

TEST_F (LinearViewCommands, TheirKeysShowAndHideTheViews)
{
    const auto file = folder.getChildFile ("a.kntx");
    ASSERT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
    ASSERT_EQ (OpenScoreFileCommand (file), kOpenOk);
    auto* score = Model().shownScore;
    ASSERT_NE (score, nullptr);
    auto& window = Window();
    window.setSize (1400, 900);
    window.setVisible (true);
    window.toFront (true);
    Pump (200);
    // Sends a real key press through xdotool and does nothing where that program is not installed,
    // so callers must check whether the view changed.
    const auto key = [&] (const char* keys)
    {
        if (juce::File ("/usr/bin/xdotool").existsAsFile())
        {
            juce::ChildProcess p;
            const auto handle = juce::String ((juce::uint64) (juce::pointer_sized_uint) window.getWindowHandle());
            // --sync makes xdotool wait until the window has the focus; a key sent earlier could
            // go to another window.
            p.start (juce::StringArray {"xdotool", "windowfocus", "--sync", handle}, 0);
            p.waitForProcessToFinish (10000);
            // Waiting for the process does not run this program's message loop, so the focus
            // change is handled here, before the key is sent.
            Pump (200);
            juce::ChildProcess k;
            k.start (juce::StringArray {"xdotool", "key", keys}, 0);
            k.waitForProcessToFinish (10000);
            Pump (400);
        }
    };

    key ("shift+d");
    // The command is a toggle, so it is invoked only if the key did not work. Running it after a
    // successful key press would hide the view again.
    if (! IsDataViewShown()) // no key events reach a window without focus here: the command itself
        EXPECT_TRUE (window.commandManager.invokeDirectly (cmd::DataView, false));
    Pump (300);
    ASSERT_TRUE (IsDataViewShown());
    auto* trackView = ViewContainers().trackView;
    ASSERT_NE (trackView, nullptr);
    EXPECT_TRUE (trackView->isShowing());
    EXPECT_FALSE (View().scorePane->isVisible());
    // The first row shows exactly when the score has a track to put in it.
    EXPECT_EQ (trackView->list.rows[0]->isVisible(), score->GetTracks().Count() > 0);
    EXPECT_GT (trackView->data.getWidth(), 100);
    test::SaveScreenshot (View().createComponentSnapshot (View().getLocalBounds()), "program-data-view.png");

    key ("shift+m");
    if (! IsMixerViewShown())
        EXPECT_TRUE (window.commandManager.invokeDirectly (cmd::MixerView, false));
    Pump (300);
    auto* lower = ViewContainers().lower;
    ASSERT_NE (lower, nullptr);
    EXPECT_TRUE (lower->mixer.isShowing());
    EXPECT_EQ (lower->mixer.trackStrips[0].getParentComponent(), &lower->mixer);
    // The track view must end at or above the top of the lower pane, so the two do not overlap.
    EXPECT_LE (trackView->getScreenBounds().getBottom(), lower->getScreenY());
    test::SaveScreenshot (View().createComponentSnapshot (View().getLocalBounds()), "program-data-and-mixer.png");
    // Showing the views changes nothing in the document.
    EXPECT_FALSE (score->IsModified());

    // Both again: the page view comes back and the mixer goes.
    EXPECT_TRUE (window.commandManager.invokeDirectly (cmd::DataView, false));
    EXPECT_TRUE (window.commandManager.invokeDirectly (cmd::MixerView, false));
    Pump (100);
    EXPECT_FALSE (trackView->isShowing());
    EXPECT_FALSE (lower->isShowing());
    EXPECT_TRUE (View().scorePane->isVisible());
    for (const auto& entry : CommandDispatch().notDone)
        EXPECT_FALSE (entry.contains ("2923") || entry.contains ("2924")) << entry;
}

TEST_F (LinearViewCommands, TheDataViewFollowsTheCurrentTrack)
{
    // Without a document nothing is told and nothing breaks.
    FollowCurrentTrack();
    auto score = std::make_unique<CScore>();
    // 40 tracks make the list taller than the 700 pixel window, which leaves it room to scroll.
    ASSERT_TRUE (score->InitNew (40, 4, false));
    ASSERT_NE (AddOpenDocument (std::move (score), {}), nullptr);
    // A newly added document is the last one, so its index is the count less one: 0 when it is the
    // only one open.
    ActivateScore (OpenDocumentCount() - 1);
    auto& window = Window();
    window.setSize (1400, 700);
    View().ShowView (1);
    auto* trackView = ViewContainers().trackView;
    ASSERT_NE (trackView, nullptr);
    // Settles the list on the starting track, so that the position read next is a fair baseline.
    FollowCurrentTrack();
    const int top = trackView->viewport.getViewPositionY();
    // Writing the position directly scrolls nothing by itself; the next FollowCurrentTrack() has
    // to notice that the track is now 30.
    ShownScore()->document->GetCurrentPos().track = 30;
    FollowCurrentTrack();
    EXPECT_GT (trackView->viewport.getViewPositionY(), top) << "the list scrolled to the new current track";
    // An unchanged track scrolls nothing more (the user may scroll away).
    trackView->viewport.setViewPosition (0, top);
    FollowCurrentTrack();
    EXPECT_EQ (trackView->viewport.getViewPositionY(), top);
}
