#include "platform/TermSignal.h"

#include <atomic>
#include <csignal>

namespace kantorel::platform
{
namespace
{
volatile std::sig_atomic_t terminateRequested = 0; // set only by the signal handler

extern "C" void onTermSignal (int) { terminateRequested = 1; }
} // namespace

TermSignalWatcher::TermSignalWatcher (std::function<void()> callback) : onTerminate (std::move (callback))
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

bool TermSignalWatcher::received() { return terminateRequested != 0; }

void TermSignalWatcher::timerCallback()
{
    if (terminateRequested != 0 && ! fired)
    {
        fired = true;
        if (onTerminate)
            onTerminate();
    }
}
} // namespace kantorel::platform
