#pragma once
// A pane shown inside the framework's call-out box, run modally pointing at a screen
// point; the pane ends the call-out box's modal state with its result.

#include "widgets/Pane.h"

namespace kantorel
{
class CPopover : public CPane
{
public:
    // Shows the pop-over in a call-out box pointing at the point and runs it modally.
    // Returns the value the pop-over ended with; 0 when the box was dismissed.
    virtual int RunCallout (const juce::String& title, juce::Point<int> screenPoint);

    // Ends the enclosing call-out box's modal state with a result.
    void EndCallout (int result);
};
} // namespace kantorel
