#pragma once
// The page viewport: the framework viewport that scrolls the score view.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
struct TShownScore;

class CScoreViewPort : public juce::Viewport
{
public:
    CScoreViewPort();
    ~CScoreViewPort() override;

    void paint (juce::Graphics&) override {}
    void visibleAreaChanged (const juce::Rectangle<int>& area) override;
    void componentMovedOrResized (juce::Component& component, bool moved, bool resized) override;
    // The wheel scrolls; with ctrl held it goes on to the middle container, which zooms.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    TShownScore* score = nullptr;
    juce::Point<int> lastGesturePoint;
};

// The hand tool's drag scroll: a smooth wheel step of (position - last) / 225.
void DragScrollStep (const juce::MouseEvent& e);
} // namespace kantorel
