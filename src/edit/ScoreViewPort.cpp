/*
 * Scrolls the score view by wheel and by hand-tool drag, and asks for the rulers to be repainted
 * whenever the visible area or the scrolled content moves. A drag is turned into small wheel
 * steps, so both gestures end in the framework's own wheel scrolling.
 */
#include "edit/ScoreViewPort.h"

#include "edit/Ruler.h"
#include "edit/ScoreView.h"

namespace kantorel
{
CScoreViewPort::CScoreViewPort()
{
    setName ("Page Viewport");
    const bool bars = ScoreViews().previewMode;
    setScrollBarsShown (bars, bars);
}

CScoreViewPort::~CScoreViewPort()
{
    // Only the viewport that is registered clears the shared pointer, so destroying an older one
    // leaves its successor in place.
    if (ScoreViews().viewport == this)
        ScoreViews().viewport = nullptr;
}

void CScoreViewPort::visibleAreaChanged (const juce::Rectangle<int>&) { RepaintRulers(); }

void CScoreViewPort::componentMovedOrResized (juce::Component& component, bool moved, bool resized)
{
    juce::Viewport::componentMovedOrResized (component, moved, resized);
    RepaintRulers();
}

void CScoreViewPort::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isCtrlDown())
        juce::Component::mouseWheelMove (e, wheel);
    else
        juce::Viewport::mouseWheelMove (e, wheel);
}

void DragScrollStep (const juce::MouseEvent& e)
{
    auto* viewport = ScoreViews().viewport;
    if (viewport == nullptr)
        return;
    // Measured relative to the viewport, because the score view itself moves while it scrolls. A
    // move of 45 pixels gives a step of 0.2.
    const auto p = e.getEventRelativeTo (viewport).getPosition();
    if (p != viewport->lastGesturePoint)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = (float) (p.x - viewport->lastGesturePoint.x) / 225.0f;
        wheel.deltaY = (float) (p.y - viewport->lastGesturePoint.y) / 225.0f;
        wheel.isSmooth = true;
        viewport->useMouseWheelMoveIfNeeded (e.getEventRelativeTo (viewport), wheel);
    }
    viewport->lastGesturePoint = p;
}
} // namespace kantorel
