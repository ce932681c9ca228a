#pragma once
// The editors of the built-in effects, shown in plug-in windows: the equaliser's five
// bands of three knobs under a schematic picture of the bands, and the reverb's room
// chooser and five sliders under its picture. They read and write only their processor's
// parameters (0 to 1 each).

#include "audio/EffectProcessors.h"
#include "widgets/Slider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kantorel
{
// An equaliser frequency value (0..1) as the editor shows it: "20.0Hz" to "20.0kHz".
juce::String EqFrequencyText (float value);

class CEQComponent : public juce::AudioProcessorEditor, private juce::Slider::Listener
{
public:
    static constexpr int kWidth = 460, kHeight = 332;
    explicit CEQComponent (CEQProcessor& processor);
    ~CEQComponent() override;

    void paint (juce::Graphics& g) override;
    // The knob of band b (0..4) and setting s (0 frequency, 1 Q, 2 gain).
    juce::Slider& Knob (int band, int setting) { return *knobs[(size_t) setting][(size_t) band]; }
    // The schematic curve's path for a width (what paint strokes).
    juce::Path CurvePath (int width) const;

private:
    void sliderValueChanged (juce::Slider* slider) override;

    CEQProcessor& eq;
    std::array<std::array<std::unique_ptr<CAEKnob>, CEQProcessor::kBands>, 3> knobs;
};

class CReverbComponent : public juce::AudioProcessorEditor,
                         private juce::Slider::Listener,
                         private juce::ComboBox::Listener
{
public:
    static constexpr int kRooms = 11;
    // The room names, entry = room size × 10.
    static juce::String RoomName (int entry);
    // The entry a room size shows.
    static int RoomEntry (float roomSize) { return juce::jlimit (0, kRooms - 1, (int) ((roomSize + 0.01f) * 10.0f)); }

    explicit CReverbComponent (CReverbProcessor& processor);
    ~CReverbComponent() override;

    void paint (juce::Graphics& g) override;
    // The sliders in their order on screen: Damping, Room Size, Stereo Width, Dry, Wet.
    juce::Slider& SliderAt (int i) { return *sliders[(size_t) i]; }
    juce::ComboBox rooms;

private:
    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    CReverbProcessor& reverb;
    juce::Image picture;
    std::array<std::unique_ptr<CAESlider>, CReverbProcessor::kParameters> sliders;
};

// Registers the two editors as the built-in effects' editors.
void InstallEffectEditors();
} // namespace kantorel
