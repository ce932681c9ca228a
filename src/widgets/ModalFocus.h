#pragma once
// Hands the keyboard back after a modal window. A dialog or chooser has its own desktop
// window; when it goes, the window system does not always give the input focus back to
// the window it came from (with no window manager it goes to the root window), and the
// program's keys would then do nothing until a click. Held across a modal run, this notes
// the active window and the focused component before the run and gives both the focus
// again after it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CModalFocus
{
public:
    CModalFocus();
    ~CModalFocus();
    CModalFocus (const CModalFocus&) = delete;
    CModalFocus& operator= (const CModalFocus&) = delete;
    // Hands nothing back when it goes (its window is going too).
    void Forget()
    {
        window = nullptr;
        focused = nullptr;
    }

private:
    juce::Component::SafePointer<juce::Component> window, focused;
};

// Runs a launched dialog modally and hands the keyboard back when it closes. The dialog
// draws its own title bar, as the program's other dialogs do: a native one needs a window
// manager, and without one the dialog would show no title at all.
// With a target rectangle on screen, the dialog opens beside it, on the screen.
int RunModalKeepingKeys (juce::DialogWindow::LaunchOptions& options, juce::Rectangle<int> beside = {});
} // namespace kantorel
