#pragma once
// Turns SIGTERM and SIGINT into an orderly quit on the message thread: the handler only
// counts; a timer on the message thread sees each new signal and asks the application to
// quit, again for a signal that comes after a quit was cancelled.

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>

namespace kantorel::platform
{
class TermSignalWatcher : private juce::Timer
{
public:
    explicit TermSignalWatcher (std::function<void()> onTerminate);
    ~TermSignalWatcher() override;

    // True once SIGTERM or SIGINT arrived (async-signal-safe flag).
    static bool received();

private:
    void timerCallback() override;
    std::function<void()> onTerminate;
    std::sig_atomic_t seen = 0; // the handler's count when the watcher last looked
};
} // namespace kantorel::platform
