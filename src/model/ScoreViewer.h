#pragma once
// What the model asks of the view that shows the document: to bring a position into view
// after a new layout or a move of the current position, and to draw an area of a page
// again after a change. The page view registers its viewer at start-up
// (InstallScoreViewer, edit/ScoreView.h); without one nothing scrolls or repaints.

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
class IScoreViewer
{
public:
    virtual ~IScoreViewer() = default;
    virtual void ShowPosition (int track, int measure, int clock, int slot) = 0;
    // An area of a page (empty: the whole page) is to be drawn again.
    virtual void RepaintPage (int /*pageIndex*/, juce::Rectangle<int> /*area*/) {}
};

// Registers the viewer (not owned; it lives as long as the program).
void SetScoreViewer (IScoreViewer* viewer);
// The registered viewer; null when none is.
IScoreViewer* ScoreViewer();
// Asks the registered viewer to draw an area of a page again; nothing without a viewer.
void RepaintScorePage (int pageIndex, juce::Rectangle<int> area = {});
} // namespace kantorel
