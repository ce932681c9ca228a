#pragma once
// Helpers of the widget tests: synthetic mouse events delivered through the component API,
// pumping the message loop, and a guard that ends a modal loop a test failed to end.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel::test
{
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {},
                                 juce::Point<int> downAt = { -1, -1 }, int clicks = 1, bool dragged = false)
{
    if (downAt.x < 0)
        downAt = p;
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downAt.toFloat(), now, clicks, dragged);
}

inline juce::ModifierKeys leftButton (int extra = 0)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra);
}

inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails w {};
    w.deltaY = deltaY;
    return w;
}

inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Ends a component's modal loop with -99 after a while, so that a test that fails to end
// it fails instead of hanging. Lives as long as the test's scope.
class ModalGuard : private juce::Timer
{
public:
    explicit ModalGuard (juce::Component& c, int milliseconds = 3000) : modal (&c) { startTimer (milliseconds); }
    ~ModalGuard() override { stopTimer(); }

private:
    void timerCallback() override
    {
        stopTimer();
        if (modal != nullptr && modal->isCurrentlyModal (false))
            modal->exitModalState (-99);
    }
    juce::Component::SafePointer<juce::Component> modal;
};

} // namespace kantorel::test
