#pragma once
// The band above the linear track grid: bar numbers, beat ticks, the loop range and the
// lanes of markers, tempo markings, time and key signatures and repeats. The graphic
// editor's header derives from it. Dragging in the loop band moves the loop's ends.

#include "widgets/Pane.h"

#include <functional>

namespace kantorel
{
class CScore;
class CTrackViewPort;

class CTrackDataHeader : public CPane
{
public:
    CTrackDataHeader();
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    // Paints the header of the score (the paint and the benchmarks).
    void PaintHeader (juce::Graphics& g, CScore& score);
    // The loop drag to the bar under x (content coordinates): the start, the end or the
    // whole range, clamped inside the score; true when a bar changed.
    enum class LoopDrag
    {
        none,
        start,
        end,
        range
    };
    static bool DragLoopTo (CScore& score, LoopDrag drag, int bar, int& lastBar);
    // Whether the loop range shows (the transport's loop switch).
    static bool LoopShown();

    int originX = 0;
    int originY = 0;
    CTrackViewPort* viewport = nullptr;
    LoopDrag drag = LoopDrag::none;
    int lastBar = -1;
    // Repaints the other headers that show the loop (the graphic editor's).
    std::function<void()> onLoopChanged;

private:
    int BarAtX (int x) const;
};
} // namespace kantorel
