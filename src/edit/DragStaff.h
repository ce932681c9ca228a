#pragma once
// The floating staff of "Reorder Tracks": a child of the page view at the dragged staff's
// bounds, a sky-blue fill at half opacity with a one-pixel grey outline (X11 has no
// translucent windows without a compositor, so it is drawn inside the pane).

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CDragStaff : public juce::Component
{
public:
    CDragStaff();
    void paint (juce::Graphics& g) override;
    // Shows it on a parent at a rectangle of the parent.
    void ShowOn (juce::Component& parent, juce::Rectangle<int> bounds);
    // Moves it vertically by dy pixels.
    void MoveBy (int dy);
};
} // namespace kantorel
