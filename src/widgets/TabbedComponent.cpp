/*
 * Remembers each page's height as it is added and, when fitting is on, resizes the whole component
 * at every tab change.
 */
#include "widgets/TabbedComponent.h"

namespace kantorel
{
CTabbedComponent::CTabbedComponent (juce::TabbedButtonBar::Orientation orientation, bool fit)
    : juce::TabbedComponent (orientation), fitToPage (fit)
{
    setTabBarDepth (26);
    setIndent (-1);
    resized();
    repaint();
}

void CTabbedComponent::AddPage (const juce::String& name, juce::Colour colour, juce::Component* page)
{
    // Recorded before addTab, which selects the first tab and so can already trigger the fitting.
    if ((int) pages.size() <= getNumTabs())
        pages.emplace_back (page, page != nullptr ? page->getHeight() : 0);
    addTab (name, colour, page, false);
}

void CTabbedComponent::FitToPage()
{
    if (getOrientation() != juce::TabbedButtonBar::TabsAtTop)
        return;
    auto* page = getCurrentContentComponent();
    if (page == nullptr)
        return;
    for (const auto& [component, height] : pages)
        if (component == page)
        {
            // Uses the recorded height because the tab component resizes the page itself; 300
            // gives 320.
            setSize (getWidth(), height + 20);
            return;
        }
}

void CTabbedComponent::currentTabChanged (int, const juce::String&)
{
    if (fitToPage)
        FitToPage();
}
} // namespace kantorel
