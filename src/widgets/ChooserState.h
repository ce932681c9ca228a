#pragma once
// Process-wide state of the choosers: the runners of their pop-up menus and call-outs
// (tests answer them through these).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kantorel
{
class CPopover;

struct ChooserState
{
    // Runs a pop-up menu and gives the chosen id (0 none); empty: the framework's modal menu.
    std::function<int (juce::PopupMenu& menu)> menuRunner;
    // Runs a pop-over's call-out and gives its result; empty: the framework's call-out box.
    std::function<int (CPopover& popover, const juce::String& title)> calloutRunner;
    void Reset() { *this = ChooserState(); }
};
ChooserState& Choosers();

// Runs a menu through the runner, or the framework's menu at a screen area.
int RunChooserMenu (juce::PopupMenu& menu, juce::Rectangle<int> screenArea);
} // namespace kantorel
