#pragma once
// The loss of the X server. The X library calls its I/O error handler when the connection
// breaks and ends the process with exit() as soon as the handler returns; the framework's
// own handler only stops the message loop, which never gets to run again. This layer puts
// a handler of ours in its place that runs the program's tear-down first.

#include <functional>

namespace kantorel::platform
{
// Installs the handler on the X library the framework uses (loaded at run time; nothing
// happens without one). Call after the framework has opened its display. The callback
// runs once, on the thread that found the broken connection, with the display unusable.
void quitOnDisplayLoss (std::function<void()> tearDown);

// The installed callback (empty once it has run).
struct DisplayLossState
{
    std::function<void()> tearDown;
    void Reset() { tearDown = nullptr; }
};
DisplayLossState& DisplayLoss();
} // namespace kantorel::platform
