#include "widgets/ModalFocus.h"

#include "widgets/Dialog.h"

namespace kantorel
{
namespace
{
// The window whose keys the user was using: the one holding the focus, else the active
// top-level window, else the first top-level window that shows.
juce::Component* KeyWindow (juce::Component* focused)
{
    if (focused != nullptr)
        if (auto* top = focused->getTopLevelComponent(); top != nullptr && top->isOnDesktop())
            return top;
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow())
        return active;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w != nullptr && w->isShowing())
            return w;
    return nullptr;
}
} // namespace

CModalFocus::CModalFocus()
{
    focused = juce::Component::getCurrentlyFocusedComponent();
    window = KeyWindow (focused.getComponent());
}

CModalFocus::~CModalFocus()
{
    if (window == nullptr || ! window->isShowing() || window->getPeer() == nullptr)
        return;
    // A modal window of another run that is still up keeps the focus.
    if (auto* modal = juce::Component::getCurrentlyModalComponent();
        modal != nullptr && modal->getTopLevelComponent() != window.getComponent())
        return;
    window->toFront (true);
    if (focused != nullptr && focused->isShowing() && focused->getTopLevelComponent() == window.getComponent())
        focused->grabKeyboardFocus();
    else if (window->getWantsKeyboardFocus())
        window->grabKeyboardFocus();
}

int RunModalKeepingKeys (juce::DialogWindow::LaunchOptions& options, juce::Rectangle<int> beside)
{
    const CModalFocus keepKeys;
    options.useNativeTitleBar = false;
    if (beside.isEmpty())
        return options.runModal();
    std::unique_ptr<juce::DialogWindow> window (options.create());
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (beside))
        window->setTopLeftPosition (
            ComputeDialogPlacement (beside, window->getWidth(), window->getHeight(), display->userArea).topLeft);
    window->setVisible (true);
    return window->runModalLoop();
}
} // namespace kantorel
