// An X event that the X library took off the socket while it waited for another answer:
// the framework, which reads only when the socket turns readable, never sees it unless
// the watcher wakes it.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/XEventWake.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct ClosableWindow : juce::DocumentWindow
{
    ClosableWindow() : juce::DocumentWindow ("Wake test", juce::Colours::grey, juce::DocumentWindow::allButtons, false)
    {
        setUsingNativeTitleBar (true);
        setBounds (50, 50, 200, 100);
        addToDesktop();
        setVisible (true);
    }
    void closeButtonPressed() override { ++closeRequests; }
    int closeRequests = 0;
};

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// Sends the window manager's close request to the window, then asks the server for a
// round trip: the request comes back before the answer, and the X library queues it.
void QueueCloseRequestUnseen (juce::Component& window)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto handle = (::Window) window.getPeer()->getNativeHandle();
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = handle;
    e.xclient.message_type = x->xInternAtom (display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long) x->xInternAtom (display, "WM_DELETE_WINDOW", False);
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x->xSendEvent (display, handle, False, NoEventMask, &e);
    x->xSync (display, False);
}

int QueuedEvents()
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (juce::XWindowSystem::getInstance()->getDisplay(),
                                                            QueuedAlready);
}
} // namespace

TEST (XEventWake, ACloseRequestQueuedByTheXLibraryArrives)
{
    ClosableWindow window;
    pump (200);
    ASSERT_NE (window.getPeer(), nullptr);

    kantorel::platform::XEventWake wake;
    QueueCloseRequestUnseen (window);
    ASSERT_GT (QueuedEvents(), 0); // the request sits in the library's queue, the socket is empty
    for (int i = 0; i < 40 && window.closeRequests == 0; ++i)
        pump (25);
    EXPECT_EQ (window.closeRequests, 1);
    EXPECT_GE (wake.wakes(), 1);
}
