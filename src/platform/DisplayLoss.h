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

// GTK 2 puts its own I/O error handler in place when a plug-in sets it up (which ends the
// process at once): this puts ours back when quitOnDisplayLoss installed it. Nothing
// otherwise. Called after a plug-in is made and after its editor is opened.
void restoreDisplayLossHandler();

// Plug-in editors built on GTK 2 install its X error handler when they open, and that
// handler ends the process on the first X error any window of the process causes (the
// framework's windows cause some where no window manager runs). When a plug-in has
// brought GTK 2 into the process, this leaves one of GTK's error traps open for good, so
// that its handler records errors instead of ending the program, and keeps GTK 2 loaded
// (its handler stays installed when the plug-ins that brought it are unloaded). Nothing
// happens without GTK 2, and only once per process. True when the trap is open.
bool keepToolkitErrorsFromEndingTheProgram();

// The installed callback (empty once it has run).
struct DisplayLossState
{
    std::function<void()> tearDown;
    void Reset() { tearDown = nullptr; }
};
DisplayLossState& DisplayLoss();
} // namespace kantorel::platform
