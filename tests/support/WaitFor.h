#pragma once
// Waiting in tests for something another thread or the message loop does: the condition
// is polled until it holds. The deadline only ends a hung run (the suites run under the
// sanitizers, often on a loaded machine); it never decides a result: the caller checks the
// condition's answer. These are the only waits on the wall clock the suites use.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace kantorel::test
{
constexpr int kHungRunMs = 180000;

// Polls the condition every pollMs until it holds or timeoutMs have passed; its last answer.
template <typename Condition>
bool WaitFor (Condition&& condition, int timeoutMs = kHungRunMs, int pollMs = 5)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() > end)
            return condition();
        juce::Thread::sleep (pollMs);
    }
}

// The same, running the message loop between the polls (timers and async calls run).
template <typename Condition>
bool PumpUntil (Condition&& condition, int timeoutMs = kHungRunMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() > end)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}
} // namespace kantorel::test
