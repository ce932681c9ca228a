// F11 in the main window with the program's own start-up wiring: the event list window
// shows the shown score's current measure, gives the keys back, and hides on the next F11.

#include "app/Commands.h"
#include "app/ContentComp.h"
#include "app/DocumentServices.h"
#include "app/EventListWiring.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "support/TestData.h"
#include "views/EventList.h"

#include "MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct EventListWiring : ::testing::Test
{
    juce::File dir = juce::File::createTempFile ("kantorel-eventlist");

    EventListWiring()
    {
        dir.createDirectory();
        WireStartup();
        App().mainWindow = std::make_unique<CMainWindow>();
    }
    ~EventListWiring() override
    {
        test::CloseTheMainWindow();
        dir.deleteRecursively();
    }
    CScore& Open()
    {
        const auto file = dir.getChildFile ("a.kntx");
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        EXPECT_EQ (OpenScoreFileCommand (file), kOpenOk);
        return *ShownScore()->document;
    }
};
} // namespace

TEST_F (EventListWiring, F11TogglesTheListOfTheCurrentMeasure)
{
    auto& score = Open();
    auto& window = *App().mainWindow;
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    window.GetContent()->grabKeyboardFocus();
    const int last = score.GetBars().Count() - 1;
    ASSERT_GT (last, 0);
    score.SetCurrent (0, last, 0);

    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::F11Key));
    auto* list = EventListWindow();
    ASSERT_NE (list, nullptr);
    EXPECT_TRUE (list->isVisible());
    EXPECT_EQ (list->Main().Header().Measure().bar, last);
    const auto rows = ListMeasureItems (score, last);
    EXPECT_FALSE (rows.empty());
    EXPECT_EQ (list->Main().Port().View().Rows(), rows);
    EXPECT_FALSE (list->hasKeyboardFocus (true));

    // The keys still reach the main window: the second F11 hides the list.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::F11Key));
    EXPECT_FALSE (list->isVisible());
    EXPECT_EQ (EventListWindow(), list); // hidden, not destroyed
}
