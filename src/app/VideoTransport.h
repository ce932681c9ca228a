#pragma once
// The strip of controls under the video: play and play from the beginning (through the
// score's playback, so the video plays because the score plays), the position and volume
// sliders, four zoom buttons, a marker button that adds a hit point, Open and Close. A
// 20 ms timer applies the playback's start, stop and seek requests to the video and
// publishes the video's time, which the playback clock follows.

#include "widgets/Button.h"
#include "widgets/Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CShowComponent;
class CVideoTimePane;
class CVideoView;

class TransportControl : public juce::Component,
                         public juce::Button::Listener,
                         public juce::Slider::Listener,
                         public juce::Timer
{
public:
    TransportControl (CVideoView& view, CShowComponent& display, CVideoTimePane& time);
    ~TransportControl() override;

    CImageBtn playButton, fromStartButton, markerButton;
    CButton zoomButtons[4];
    CButton openButton, closeButton;
    int zoomIndex = -1;
    CAEPillSlider position, volume;
    double lastShownTime = -1.0;

    // The video's size for a zoom index (0 25 %, 1 50 %, 2 100 %, 3 200 %): a size the
    // video does not report gives 320 x 400, a width below 320 is multiplied up.
    static juce::Rectangle<int> ZoomedSize (juce::Rectangle<int> native, int zoom);

    bool OpenVideo (const juce::File& file);
    void CloseVideo();
    void SetZoom (int zoom);
    void SetPlaying (bool play);
    void SyncControls();
    void RefreshVideoFrame();
    int GetVolumePercent() const;
    juce::String GetVideoPath() const { return videoPath; }
    // One timer step (the timer calls it every 20 ms).
    void Step();

    // The file choosers and the message box; empty: the program's own.
    std::function<juce::File (const juce::String& title, const juce::File& start)> chooseFile;
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void timerCallback() override { Step(); }
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    CVideoView& view;
    CShowComponent& display;
    CVideoTimePane& timePane;
    juce::String videoPath;
    bool playing = false;
    void setPlayImage (bool stop);
};
} // namespace kantorel
