// The main window's state stored for the next start: full screen as the window system shows
// the window, whatever the framework's own flag says, and a place that a start puts the
// window back at, under a window manager's frame as without one.

#include "app/MainWindow.h"
#include "platform/WindowState.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"

#include "XWindows.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;

namespace
{
struct PlainWindow : juce::DocumentWindow
{
    PlainWindow() : juce::DocumentWindow ("State test", juce::Colours::grey, juce::DocumentWindow::allButtons, false)
    {
        setUsingNativeTitleBar (true);
        setBounds (60, 40, 400, 300);
        addToDesktop();
        setVisible (true);
    }
    void closeButtonPressed() override {}
};

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
} // namespace

TEST (MainWindowState, FullScreenIsStoredAsTheWindowSystemShowsTheWindow)
{
    Settings().Reset();
    test::XWindows x;
    ASSERT_TRUE (x.IsOpen());
    PlainWindow window;
    pump (100);
    ASSERT_NE (window.getPeer(), nullptr);
    const auto handle = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    // The program asked for full screen; no window manager maximised the window (or the user
    // restored it since): the framework's flag stays set.
    window.setFullScreen (true);
    pump (50);
    ASSERT_TRUE (window.isFullScreen());
    const auto placed = window.getBounds();
    struct Case
    {
        juce::StringArray state;
        bool fullScreen;
    };
    const Case cases[] = {
        { {}, false },
        { { "_NET_WM_STATE_ABOVE" }, false },
        { { "_NET_WM_STATE_MAXIMIZED_HORZ" }, false },
        { { "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" }, true },
        { { "_NET_WM_STATE_FULLSCREEN" }, true },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (x.SetShownState (handle, c.state));
        Prefs().IsFullScreen = ! c.fullScreen;
        StoreMainWindowState (window);
        EXPECT_EQ (Prefs().IsFullScreen, c.fullScreen) << c.state.size() << " states";
        EXPECT_EQ (juce::Rectangle<int> (Prefs().MainWindowBounds[0], Prefs().MainWindowBounds[1],
                                         Prefs().MainWindowBounds[2], Prefs().MainWindowBounds[3]),
                   placed);
    }
    EXPECT_FALSE (platform::IsShownMaximised (nullptr));
    Settings().Reset();
}

// A window manager puts the frame's corner where the framework asks the window to stand;
// the framework takes off the frame size it knows (none until the window manager publishes
// one). A window stored and restored that way stands where it stood, whether or not the
// frame size was known at the start.
TEST (MainWindowState, AStoredPlaceIsRestoredWhereTheWindowStood)
{
    Settings().Reset();
    struct Case
    {
        juce::BorderSize<int> frame;
        bool knownAtStart;
    };
    const Case cases[] = {
        {{}, false}, {{24, 2, 2, 2}, false}, {{24, 2, 2, 2}, true}, {{30, 0, 0, 0}, false}, {{18, 4, 6, 4}, true}};
    for (const auto& c : cases)
    {
        const auto where = [&] (juce::Rectangle<int> asked)
        {
            const auto known = c.knownAtStart ? c.frame : juce::BorderSize<int>();
            return asked.translated (c.frame.getLeft() - known.getLeft(), c.frame.getTop() - known.getTop());
        };
        juce::DocumentWindow window ("Place test", juce::Colours::grey, 0, false);
        juce::Rectangle<int> stood (200, 150, 1300, 800);
        for (int start = 0; start < 3; ++start)
        {
            window.setBounds (stood);
            StoreMainWindowState (window, c.frame);
            const juce::Rectangle<int> stored (Prefs().MainWindowBounds[0], Prefs().MainWindowBounds[1],
                                               Prefs().MainWindowBounds[2], Prefs().MainWindowBounds[3]);
            EXPECT_EQ (stored, stood.translated (-c.frame.getLeft(), -c.frame.getTop()));
            const auto next = where (RestoredWindowBounds (stored, c.knownAtStart ? c.frame : juce::BorderSize<int>()));
            EXPECT_EQ (next, stood) << "frame " << c.frame.getTop() << " known " << c.knownAtStart << " start " << start;
            stood = next;
        }
    }
    Settings().Reset();
}

// The frame a window manager puts around the window without publishing its size is found
// on the window system and stored: the frame's corner with the window's size.
TEST (MainWindowState, TheFrameOfAReparentingWindowManagerIsMeasured)
{
    Settings().Reset();
    test::XWindows x;
    ASSERT_TRUE (x.IsOpen());
    PlainWindow window;
    pump (100);
    ASSERT_NE (window.getPeer(), nullptr);
    EXPECT_TRUE (platform::FrameBorder (window.getPeer()).isEmpty()); // no window manager
    const auto handle = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    ASSERT_NE (x.Reparent (handle, {300, 200, 410, 330}, {4, 24}), 0u);
    pump (100);
    EXPECT_EQ (x.Bounds (handle), juce::Rectangle<int> (304, 224, 400, 300));
    const auto frame = platform::FrameBorder (window.getPeer());
    EXPECT_EQ (frame, juce::BorderSize<int> (24, 4, 6, 6));
    EXPECT_EQ (platform::ShownBounds (window.getPeer()), juce::Rectangle<int> (304, 224, 400, 300));
    StoreMainWindowState (window);
    EXPECT_EQ (juce::Rectangle<int> (Prefs().MainWindowBounds[0], Prefs().MainWindowBounds[1],
                                     Prefs().MainWindowBounds[2], Prefs().MainWindowBounds[3]),
               juce::Rectangle<int> (300, 200, 400, 300));
    Settings().Reset();
}

