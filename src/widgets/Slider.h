#pragma once
// Sliders and rotary knobs for panels and dialogs, and the mixer-style family. All show a
// value bubble while the mouse is over them, step one interval per wheel notch (with Shift,
// Ctrl or Alt the wheel scrolls the panel instead) and return to a default value on a
// double click or on a release with Ctrl held.

#include "widgets/TextInputBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
// What the panel sliders and the mixer-style sliders share: the value bubble while the
// mouse is over them, wheel steps and the return to the default value. Each kind gives
// the bubble's text and the component the bubble opens in.
class CBubbleSlider : public juce::Slider
{
public:
    ~CBubbleSlider() override;

    double defaultValue;
    juce::String caption;
    int bubbleFlags; // placement flags of the bubble; 0 shows none
    std::unique_ptr<CBubble> bubble;

    void SetCaption (const juce::String& text);
    void SetDefault (double value);
    virtual juce::String BubbleText() const = 0;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void valueChanged() override;

protected:
    CBubbleSlider (double defaultValue, int bubbleFlags) : defaultValue (defaultValue), bubbleFlags (bubbleFlags) {}
    // The component the bubble opens in; null puts it on the desktop.
    virtual juce::Component* BubbleParent() = 0;
};

class CSlider : public CBubbleSlider
{
public:
    CSlider();

    int userValue = 0;

    juce::String BubbleText() const override;

protected:
    juce::Component* BubbleParent() override;
};

class CKnob : public CSlider
{
public:
    CKnob();
    bool bipolar = false;

    // The value arc's start and end angles; empty (equal) for a bipolar knob at its centre.
    std::pair<float, float> ValueArc();
    void paint (juce::Graphics& g) override;
};

class CAESlider : public CBubbleSlider
{
public:
    class CSliderLook : public juce::LookAndFeel_V2
    {
    public:
        void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                         juce::Slider&) override;
        void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                    juce::Slider&) override;
        int getSliderThumbRadius (juce::Slider&) override { return 11; }
    };

    CAESlider();
    ~CAESlider() override;

    int displayMode = 0; // 0 value, 1 value - 0.5, 2 percent
    double displayScale = 1.0;
    juce::Label nameLabel;
    CSliderLook look;

    void Setup (juce::Slider::Listener* listener, const juce::String& name, int scheme);
    juce::String BubbleText() const override;

protected:
    juce::Component* BubbleParent() override;
};

class CAEKnob : public CAESlider
{
public:
    CAEKnob();
    void paint (juce::Graphics& g) override;
};

class CAEPillSlider : public juce::Slider
{
public:
    CAEPillSlider();
    int defaultValue = -1;
    void SetDefault (int value);
    void paint (juce::Graphics& g) override;
};

// Moves a slider by one interval per wheel notch; with Shift, Ctrl or Alt the event goes to
// the parent. Returns true when the slider handled it.
bool WheelStep (juce::Slider& slider, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);
} // namespace kantorel
