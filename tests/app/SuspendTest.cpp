// Suspending and resuming the application: floating windows hidden and shown again,
// dialogs moved out of sight and back, plug-in editors released from staying on top and
// hidden until the resume.

#include "app/ResetAll.h"
#include "widgets/AppShell.h"
#include "app/KantorelApp.h"
#include "app/StartupServices.h"
#include "widgets/PluginWindows.h"
#include "settings/AppearancePrefs.h"
#include "widgets/Dialog.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct SmallDialog : CDialog
{
    SmallDialog() : CDialog ("Small Dialog")
    {
        SetDialogSize (200, 100);
        BuildControls();
    }
};

struct SuspendFixture : ::testing::Test
{
    juce::Component keyboard, video, editor;

    SuspendFixture()
    {
        StartupServices().audioEngineCreated = true;
        Prefs().PluginsOnTop = true;
        keyboard.setVisible (true); // the video window stays hidden
        AppShell().floatingWindows.addArray ({ &keyboard, &video });
        editor.setAlwaysOnTop (true);
        PluginWindows().editorWindows.add (&editor);
    }
    ~SuspendFixture() override { ResetAll(); } // drops the windows' pointers before they go
};
} // namespace

TEST_F (SuspendFixture, SuspendAndResumeUndoWhatTheyChanged)
{
    SmallDialog dialog;
    dialog.frame.setTopLeftPosition (120, 80);
    {
        KantorelApp app;
        for (int repeat = 0; repeat < 2; ++repeat) // a second report changes nothing more
        {
            app.suspended();
            EXPECT_TRUE (App().suspended);
            EXPECT_FALSE (keyboard.isVisible()) << repeat;
            EXPECT_FALSE (video.isVisible()) << repeat;
            EXPECT_EQ (dialog.frame.getPosition().toString(), "10120, 80") << repeat;
            EXPECT_FALSE (editor.isAlwaysOnTop()) << repeat;
            EXPECT_FALSE (editor.isVisible()) << repeat; // plug-in editors hidden
        }
        for (int repeat = 0; repeat < 2; ++repeat)
        {
            app.resumed();
            EXPECT_FALSE (App().suspended);
            EXPECT_TRUE (keyboard.isVisible()) << repeat;
            EXPECT_FALSE (video.isVisible()) << repeat; // hidden before: stays hidden
            EXPECT_EQ (dialog.frame.getPosition().toString(), "120, 80") << repeat;
            EXPECT_TRUE (editor.isAlwaysOnTop()) << repeat;
            EXPECT_TRUE (editor.isVisible()) << repeat; // and shown again
        }
        // A resume without a suspend before it does nothing.
        keyboard.setVisible (false);
        app.resumed();
        EXPECT_FALSE (keyboard.isVisible());
        EXPECT_EQ (dialog.frame.getPosition().toString(), "120, 80");
    }
}

TEST_F (SuspendFixture, EditorsStayAsTheyAreWithoutThePreference)
{
    Prefs().PluginsOnTop = false;
    editor.setVisible (true);
    KantorelApp app;
    app.suspended();
    EXPECT_TRUE (editor.isAlwaysOnTop());
    EXPECT_TRUE (editor.isVisible());
    EXPECT_FALSE (keyboard.isVisible());
    app.resumed();
    EXPECT_TRUE (editor.isAlwaysOnTop());
    EXPECT_TRUE (keyboard.isVisible());
}
