#pragma once
// Events that wait unseen in the X library's queue. The framework reads X events only when
// its connection's socket turns readable. An event that the X library has already taken
// off the socket while waiting for the answer to another request (a repaint, a window
// query) sits in the library's own queue until the next byte arrives from the server; with
// nothing else happening on the display, a close request from the window manager or a key
// press can wait there for ever. This watcher looks at that queue on the message thread and,
// when events wait in it, sends the program a no-op event, so that the socket turns readable
// and the framework takes every waiting event.

#include <juce_events/juce_events.h>

namespace kantorel::platform
{
class XEventWake : private juce::Timer
{
public:
    XEventWake();
    ~XEventWake() override;

    // How many times events were found waiting in the queue.
    int wakes() const { return wakeCount; }

private:
    void timerCallback() override;
    int wakeCount = 0;
};
} // namespace kantorel::platform
