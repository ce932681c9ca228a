// The main window's state stored for the next start: full screen as the window system shows
// the window, whatever the framework's own flag says.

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
