#pragma once
// The titled frame that groups controls, and the titled section of a panel.

#include "widgets/Pane.h"

namespace kantorel
{
class CGroupBox : public CPane
{
public:
    CGroupBox();
    juce::String title;
    int boxStyle = 0; // 0 plain frame, otherwise a filled box

    // The frame area inside the component: less 13 at the top, 2 in from the sides.
    juce::Rectangle<float> FrameArea() const;
    void paint (juce::Graphics& g) override;
};

class CSectionPane : public CPane
{
public:
    explicit CSectionPane (const juce::String& header = {});
    juce::String header;
    static constexpr int headerHeight = 20;

    // The area below the header, inside the box, where a derived section lays out its controls.
    juce::Rectangle<int> ContentArea() const;
    void paint (juce::Graphics& g) override;
};
} // namespace kantorel
