#pragma once
// The editor window of a GM player: its title and two sliders, "gain" ("Throughput
// level:") and "delay" ("Delay:"), 0 to 1 in steps of 0.01. The sliders are shown for
// the player's window and change nothing of the sound.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CGMProcessor;

class CGMProcessorEditor : public juce::AudioProcessorEditor, private juce::Slider::Listener, private juce::Timer
{
public:
    explicit CGMProcessorEditor (CGMProcessor& processor);
    ~CGMProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label title;
    juce::Label gainLabel{{}, "Throughput level:"};
    juce::Label delayLabel{{}, "Delay:"};
    juce::Slider gain, delay;
    juce::ComponentBoundsConstrainer constrainer;
    std::unique_ptr<juce::ResizableCornerComponent> corner;

private:
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback() override {}
};
} // namespace kantorel
