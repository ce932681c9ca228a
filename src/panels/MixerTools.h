#pragma once
// The "Mixer" palette: the volume, pan, mute, solo and program of the current track's
// current voice, with the track's picture and name.

#include "panels/ToolBox.h"
#include "widgets/Slider.h"

#include <functional>

namespace kantorel
{
class CTrack;

// A small latching button that shows "M" (mute kind) or "S" (solo kind). With a container,
// it acts on the press, and a drag from it over buttons of the same kind in the
// container's other children clicks each one whose state differs, so one stroke sets a
// column alike; without one a drag does nothing.
class CMuteBtn : public juce::Button
{
public:
    explicit CMuteBtn (bool soloKind);
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void SetContainer (juce::Component* c);
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    const bool solo;

private:
    juce::Component* container = nullptr;
    juce::Point<int> lastDrag;
};

// What the mixer palette asks of the command floor, installed at start-up.
struct MixerServices
{
    std::function<void (int track, int voice, int controller, int value)> setController;
    std::function<void (int track, int voice, bool on)> setSolo;
    std::function<void (int track, int voice, int patch)> setPatch;
    std::function<void (int id)> dispatch; // the solo and mute resolve after a mute change
    std::function<juce::Image (const CTrack& track)> picture;
    std::function<juce::String (const CTrack& track, int voice)> programName;
    // Fills the program menu of the track's voice; empty: none offered.
    std::function<void (const CTrack& track, int voice, juce::PopupMenu& menu)> programMenu;
    // The program a result of that menu chose: its number, -1 for none, -256 for no
    // choice; empty: the result less 1.
    std::function<int (const CTrack& track, int voice, int result)> programOfResult;
};
MixerServices& Mixer();

// Fills the picture and program services from the track's instrument picture and the
// instrument definition of its voice's port.
void InstallMixerPalette();

class CMixerTools : public CToolBox, public juce::Slider::Listener, private juce::Timer
{
public:
    CMixerTools();
    ~CMixerTools() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    int PaletteHeight() const override;
    juce::Rectangle<int> UpdateSize() override;
    void AddExtraControls() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    void SetMixerProgramText (const juce::String& text);
    // Reloads the controls from the current track and voice.
    void Refresh();
    // The note activity the palette shows of its track (0 to 127).
    int GetShownActivity() const { return shownActivity; }
    // One meter tick: the strips' activity decays and the light follows the track's.
    void timerCallback() override;
    // Where the activity light of the track is drawn.
    juce::Rectangle<int> ActivityArea() const;
    // Where the track's name stands: above the volume slider, which would cover it.
    juce::Rectangle<int> NameArea() const;

    CKnob pan;
    CSlider volume;
    CMuteBtn mute { false };
    CMuteBtn solo { true };
    juce::TextButton program;

private:
    int shownActivity = 0;
};

// The track and voice the mixer shows: the current position's track, else the score's
// current track; null without a score or tracks.
CTrack* MixerTrack (int& voice);
// The picture size that fits a width: both sides shrink by one pixel at a time.
juce::Point<int> FitPictureSize (int width, int height, int maxWidth);
// The volume scale's values for a range and interval: min, then + 32 x interval while not
// above max, and last max.
juce::Array<int> VolumeScale (int minimum, int maximum, int interval);
} // namespace kantorel
