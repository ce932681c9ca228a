/*
 * Holds one chooser state for the process and sends menus to its runner, else to the modal menu;
 * without modal loops the result is 0.
 */
#include "widgets/ChooserState.h"

namespace kantorel
{
ChooserState& Choosers()
{
    static ChooserState state;
    return state;
}

int RunChooserMenu (juce::PopupMenu& menu, juce::Rectangle<int> screenArea)
{
    if (auto& run = Choosers().menuRunner)
        return run (menu);
#if JUCE_MODAL_LOOPS_PERMITTED
    return menu.showMenu (juce::PopupMenu::Options().withTargetScreenArea (screenArea));
#else
    juce::ignoreUnused (screenArea);
    return 0;
#endif
}
} // namespace kantorel
