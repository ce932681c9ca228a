#pragma once
// A tab container that can fit its height to the page shown.

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace kantorel
{
class CTabbedComponent : public juce::TabbedComponent
{
public:
    CTabbedComponent (juce::TabbedButtonBar::Orientation orientation, bool fitToPage);

    std::vector<std::pair<juce::Component*, int>> pages; // page and its height when added
    bool fitToPage = false;

    void AddPage (const juce::String& name, juce::Colour colour, juce::Component* page);
    void FitToPage();
    void currentTabChanged (int newIndex, const juce::String& name) override;
};
} // namespace kantorel
