/*
 * Runs the pane in a call-out box on the stack: RunCallout blocks in the modal loop until
 * EndCallout, or a dismissal, ends it.
 */
#include "widgets/Popover.h"

#include "widgets/LookAndFeel.h"
#include "widgets/ModalFocus.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
int CPopover::RunCallout (const juce::String& title, juce::Point<int> screenPoint)
{
    setName (title);
    setVisible (true);
    juce::CallOutBox box (*this, { screenPoint.x, screenPoint.y, 1, 1 }, nullptr);
    box.setLookAndFeel (&SharedLookAndFeel());
#if JUCE_MODAL_LOOPS_PERMITTED
    const CModalFocus keepKeys;
    const int result = box.runModalLoop();
#else
    const int result = 0;
#endif
    // The box owns neither the look nor the pane, so both are detached before it is destroyed.
    box.setLookAndFeel (nullptr);
    box.removeChildComponent (this);
    return result;
}

void CPopover::EndCallout (int result)
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->exitModalState (result);
}
} // namespace kantorel
