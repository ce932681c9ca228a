#pragma once
// The program's call-out box: a small modal editor that points at a control (a mixer
// strip's bus name editor). Return confirms it (1), Escape cancels it (-1), and a click
// outside cancels it on the box's next timer tick once such clicks are allowed. It draws
// its name in a band across its top, and gives the keyboard focus back to the
// application's focus component when it goes.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CCallOutBox : public juce::CallOutBox
{
public:
    CCallOutBox (juce::Component& content, juce::Rectangle<int> pointAt, juce::Component* parent);
    ~CCallOutBox() override;

    // Clicks outside end the box once this is set; the timer checks every period (ms).
    void AllowDismiss (int periodMs);

    bool keyPressed (const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;
    void paint (juce::Graphics& g) override;

    bool dismissRequested = false;
    bool dismissAllowed = false;

private:
    // The framework's box is a timer of its own; the dismiss check runs on this one.
    struct TDismissTimer : juce::Timer
    {
        explicit TDismissTimer (CCallOutBox& b) : box (b) {}
        void timerCallback() override;
        CCallOutBox& box;
    };
    TDismissTimer dismissTimer {*this};
};
} // namespace kantorel
