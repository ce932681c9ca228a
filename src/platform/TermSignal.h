#pragma once
// Turns SIGTERM and SIGINT into an orderly quit on the message thread: the handler only
// sets a flag; a timer on the message thread sees it and asks the application to quit.

#include <juce_events/juce_events.h>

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
    bool fired = false;
};
} // namespace kantorel::platform
