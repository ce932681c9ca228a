#include "platform/TermSignal.h"

#include <atomic>
#include <csignal>

namespace kantorel::platform
{
namespace
{
// Signals received so far, counted only by the signal handler: each one the watcher has
// not yet seen asks for a quit, so a later signal after a cancelled quit asks again.
volatile std::sig_atomic_t terminateRequests = 0;

extern "C" void onTermSignal (int) { terminateRequests = terminateRequests + 1; }
} // namespace

TermSignalWatcher::TermSignalWatcher (std::function<void()> callback)
    : onTerminate (std::move (callback)), seen (terminateRequests)
{
    struct sigaction action {};
    action.sa_handler = onTermSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);
    startTimer (50);
}

TermSignalWatcher::~TermSignalWatcher()
{
    stopTimer();
    std::signal (SIGTERM, SIG_DFL);
    std::signal (SIGINT, SIG_DFL);
}

bool TermSignalWatcher::received() { return terminateRequests != 0; }

void TermSignalWatcher::timerCallback()
{
    // Signals that came together ask once.
    const std::sig_atomic_t now = terminateRequests;
    if (now == seen)
        return;
    seen = now;
    if (onTerminate)
        onTerminate();
}
} // namespace kantorel::platform
