// The framework's X declarations (the display of its window system and the X library it
// loads at run time) are only visible with this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/XEventWake.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's hidden message window: events sent to it are read and dropped.
extern ::Window juce_messageWindowHandle;
} // namespace juce

namespace kantorel::platform
{
namespace
{
// Looking costs no request to the server; a stuck event waits at most this long.
constexpr int kIntervalMs = 50;
} // namespace

XEventWake::XEventWake() { startTimer (kIntervalMs); }

XEventWake::~XEventWake() { stopTimer(); }

void XEventWake::timerCallback()
{
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windows == nullptr)
        return;
    auto* display = windows->getDisplay();
    if (display == nullptr || juce::juce_messageWindowHandle == 0)
        return;
    auto* x = juce::X11Symbols::getInstance();
    bool waiting = false;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        waiting = x->xEventsQueued (display, QueuedAlready) > 0;
    }
    if (! waiting)
        return;
    // Any event from the server makes the socket readable; this one comes back to the
    // framework's message window, which drops it.
    ++wakeCount;
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = juce::juce_messageWindowHandle;
    e.xclient.format = 32;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x->xSendEvent (display, juce::juce_messageWindowHandle, False, NoEventMask, &e);
    x->xFlush (display);
}
} // namespace kantorel::platform
