/*
 * Drives the video from the score's playback and sends user actions on the strip back to both.
 * Play and play from the beginning only issue commands; the video itself starts when Step, run by
 * the 20 ms timer, picks up the requests left in the playback clock and calls SetPlaying. Step
 * also publishes the video's time as the clock's chase target. Slider moves arrive in
 * sliderValueChanged, which seeks the source and, under a held mouse button, moves the score. The
 * video source and the score work out times in different units, seconds and milliseconds, so
 * values are multiplied by 1000 on the way to the score.
 */
#include "app/VideoTransport.h"

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/FloatingWindows.h"
#include "commands/ViewServices.h"
#include "edit/ScoreContextCommands.h"
#include "edit/ScoreTask.h"
#include "files/PlaybackServices.h"
#include "items/HitPoint.h"
#include "items/ItemOps.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "playback/Midi.h"
#include "render/ShownScore.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
// The shown score's current position moves to a time of the video (milliseconds).
void MoveScoreToTime (double milliseconds)
{
    auto* score = ShownDocument();
    if (score == nullptr)
        return;
    // Works on a copy, so the conversion does not touch the score's own position; only
    // MoveCursorTo changes it.
    TScorePos pos = score->CopyCurrent();
    score->TimeToPosition (milliseconds, pos);
    MoveCursorTo (-1, pos.bar, pos.clock, -1);
}

// As one undo step "Set Hit Point": a hit point at a time of the video (milliseconds).
bool AddHitPointAt (double milliseconds)
{
    auto* score = ShownDocument();
    // Takes milliseconds like MoveScoreToTime, but SetHitPoint wants seconds: 12500 becomes 12.5.
    // A refused point returns false before the cursor call.
    if (score == nullptr || ! SetHitPoint (*score, milliseconds / 1000.0))
        return false;
    MoveCursorTo (-1, -1, -1, -1); // the views and panels show the new point
    return true;
}
} // namespace

TransportControl::TransportControl (CVideoView& v, CShowComponent& d, CVideoTimePane& t)
    : view (v), display (d), timePane (t)
{
    setWantsKeyboardFocus (false);
    position.setName ("Position");
    position.setRange (0.0, 1.0, 0.0);
    position.addListener (this);
    position.setValue (0.0, juce::sendNotificationAsync);
    position.setPopupDisplayEnabled (false, false, nullptr);
    addAndMakeVisible (position);
    volume.setName ("Volume");
    volume.setRange (0.0, 100.0, 1.0);
    volume.addListener (this);
    volume.setValue (0.0, juce::sendNotificationAsync);
    addAndMakeVisible (volume);
    fromStartButton.Setup ("Transport_png", this, this, 6, 1);
    playButton.Setup ("Transport_png", this, this, 6, 3);
    fromStartButton.setTooltip ("Play From Beginning");
    playButton.setTooltip ("Play (Space Bar)");
    // The order must match the zoom indexes in ZoomedSize, because SetZoom and buttonClicked use
    // the array index as the zoom.
    const char* zooms[] = {"25%", "50%", "100%", "200%"};
    for (int i = 0; i < 4; ++i)
    {
        zoomButtons[i].setButtonText (zooms[i]);
        zoomButtons[i].addListener (this);
        addAndMakeVisible (zoomButtons[i]);
    }
    openButton.setButtonText ("Open");
    closeButton.setButtonText ("Close");
    for (auto* b : {&openButton, &closeButton})
    {
        b->addListener (this);
        addAndMakeVisible (*b);
    }
    markerButton.Setup ("MovieMarker_png", this, this, 1, 0);
    markerButton.setTooltip ("Click to add marker");
    startTimer (20);
}

TransportControl::~TransportControl() { stopTimer(); }

juce::Rectangle<int> TransportControl::ZoomedSize (juce::Rectangle<int> native, int zoom)
{
    // At zoom 0, 1920 x 1080 gives 480 x 270. A size that reaches zero, also by the integer
    // division, takes the default.
    int w = native.getWidth(), h = native.getHeight();
    switch (zoom)
    {
        case 0: w /= 4, h /= 4; break;
        case 1: w /= 2, h /= 2; break;
        case 3: w *= 2, h *= 2; break;
        default: break;
    }
    if (w <= 0 || h <= 0)
        w = 320, h = 400;
    else if (w < 320)
    {
        // A whole factor keeps the proportions: 640 x 480 at zoom 0 is 160 x 120, the factor is 2,
        // and the result is 320 x 240. Widths from 161 to 319 get factor 1 and stay as they are.
        const int f = 320 / w;
        w *= f, h *= f;
    }
    return {0, 0, w, h};
}

void TransportControl::setPlayImage (bool stop)
{
    // The picture shows what a click will do, not the current state: frame 2 for stop while
    // playing, frame 3 for play otherwise.
    playButton.frameIndex = stop ? 2 : 3;
    playButton.repaint();
    playButton.setTooltip (stop ? "Stop" : "Play");
}

bool TransportControl::OpenVideo (const juce::File& given)
{
    auto file = given;
    // An empty path or a folder leads to the chooser first. Cancelling it returns false without a
    // message and leaves the current video alone.
    if (file.getFullPathName().isEmpty() || file.isDirectory())
    {
        const auto title = "Please find the video " + file.getFileName();
        file = chooseFile ? chooseFile (title, file) : ChooseFile (title, "*", false, file);
        if (file == juce::File())
            return false;
    }
    juce::String why;
    // The path check runs first, and the decoder sees the file only if it passes. Both write their
    // reason into the same string for the message below.
    bool loaded = platform::IsOpenableMediaFile (file, why) && display.source->Open (file, why);
    if (! loaded)
    {
        // The reason the path or the decoder gave follows, so that a folder, a pipe or a
        // damaged file can be told apart.
        auto text = juce::String ("Sorry, the file is not a compatible file!");
        if (why.isNotEmpty())
            text << "\n\n" << why;
        if (showMessage)
            showMessage ("Could not load the file!", text);
        else
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Could not load the file!",
                                                    text);
        return false;
    }
    videoPath = file.getFullPathName();
    // Needs the source open, since it reads the duration and position from it; SetZoom then reads
    // the native size.
    SyncControls();
    SetZoom (0);
    display.repaint();
    return true;
}

void TransportControl::CloseVideo()
{
    zoomIndex = -1;
    if (display.source != nullptr)
        display.source->Close();
    videoPath = {};
    // Must be cleared before RefreshVideoFrame, which returns at once while playing. Setting it
    // directly rather than through SetPlaying also keeps the score's cursor where it is.
    playing = false;
    RefreshVideoFrame();
    display.repaint();
}

void TransportControl::SyncControls()
{
    const double duration = display.IsLoaded() ? display.source->Duration() : 0.0;
    // The range comes before the value, because the slider clips a value to its range. The minimum
    // of 0.001 keeps the range from being empty when there is no video or its duration is 0.
    position.setRange (0.0, std::max (duration, 1e-3), 0.0);
    position.setValue (display.IsLoaded() ? display.source->Position() : 0.0, juce::sendNotificationAsync);
    volume.setValue (GetVolumePercent(), juce::sendNotificationAsync);
}

void TransportControl::SetZoom (int zoom)
{
    zoomIndex = zoom;
    const auto size = ZoomedSize (display.IsLoaded() ? display.source->NativeSize() : juce::Rectangle<int>(), zoom);
    // Sent without notification, since a click message would come back through buttonClicked into
    // SetZoom.
    for (int i = 0; i < 4; ++i)
        zoomButtons[i].setToggleState (i == zoom, juce::dontSendNotification);
    // The view grows by 140 for the controls: a 640 x 480 video at zoom 2 makes it 640 x 620, and
    // no video makes it 320 x 540.
    view.setSize (size.getWidth(), size.getHeight() + (view.controlsShown ? 140 : 0));
}

void TransportControl::SetPlaying (bool play)
{
    // Repeated requests end here, so the source is not started twice and the score's cursor moves
    // only on a real stop.
    if (playing == play)
        return;
    playing = play;
    // While playing, Step moves the slider, so the user cannot drag it.
    position.setEnabled (! play);
    if (display.IsLoaded())
    {
        if (play)
            display.source->Play();
        else
            display.source->Pause();
    }
    setPlayImage (play);
    if (! play && display.IsLoaded())
        MoveScoreToTime (display.source->Position() * 1000.0);
}

void TransportControl::RefreshVideoFrame()
{
    if (playing)
        return;
    // Setting the same value again would notify nobody, so the slider goes one second on and back,
    // as from 3 to 4 to 3 in a longer video. The notification is asynchronous: sliderValueChanged
    // runs later, reads the value then current, seeks there and repaints the frame.
    const double v = position.getValue();
    position.setValue (v + 1.0, juce::sendNotificationAsync);
    position.setValue (position.getValue() - 1.0, juce::sendNotificationAsync);
}

int TransportControl::GetVolumePercent() const
{
    if (! display.IsLoaded())
        return 0;
    // The tiny addition guards the truncation: 0.29 * 100 is slightly below 29 in floating point
    // and would otherwise give 28.
    return (int) (juce::jlimit (0.0, 1.0, display.source->Volume()) * 100.0 + 1e-9);
}

void TransportControl::Step()
{
    auto& clock = PlaybackClock();
    const bool loaded = display.IsLoaded();
    double t = loaded ? display.source->Position() : 0.0;
    // The exchange reads and clears a request in one operation, so each is served once. When start
    // and stop are both set, start is served now and stop stays for the next step.
    if (clock.videoStartRequest.exchange (false))
        SetPlaying (true);
    else if (clock.videoStopRequest.exchange (false))
        SetPlaying (false);
    // -1 means no seek is wanted. After a seek, the target itself is taken as the time to show,
    // without asking the source again.
    const double seek = clock.videoSeekRequest.exchange (-1.0);
    if (seek != -1.0)
    {
        if (loaded)
            display.source->Seek (seek);
        t = seek;
    }
    if (loaded && t != lastShownTime)
    {
        timePane.time = t;
        timePane.repaint();
        // No notification, or sliderValueChanged would seek the video to the time it has just
        // reported.
        position.setValue (t, juce::dontSendNotification);
        if (playing)
            clock.chaseTarget = t;
        lastShownTime = t;
        display.repaint();
    }
    if (! playing)
    {
        setPlayImage (false);
        // -1 withdraws the target, so the clock holds no old video time once the video stands
        // still.
        clock.chaseTarget = -1.0;
    }
}

void TransportControl::buttonClicked (juce::Button* b)
{
    // Only the command is sent; the playing flag changes later, when Step finds the request in the
    // clock.
    if (b == &playButton)
        ExecuteCommand (playing ? cmd::Stop : cmd::Play, -1);
    else if (b == &fromStartButton)
    {
        // Reaches sliderValueChanged, which seeks the video to 0. The button then stops a running
        // playback rather than restarting it.
        position.setValue (0.0, juce::sendNotificationAsync);
        ExecuteCommand (playing ? cmd::Stop : cmd::PlayFromStart, -1);
    }
    else if (b == &markerButton)
    {
        auto* score = ShownDocument();
        if (score == nullptr)
            return;
        // The video's own time wins when one is loaded; otherwise the score's current position is
        // converted to milliseconds.
        if (display.IsLoaded())
            AddHitPointAt (display.source->Position() * 1000.0);
        else
        {
            const auto pos = score->CopyCurrent();
            auto* full = score;
            AddHitPointAt (full->ClockToTime (pos.bar, pos.clock));
        }
    }
    else if (b == &openButton)
    {
        const auto file = chooseFile ? chooseFile ("Choose Video or Audio file", {})
                                     : ChooseFile ("Choose Video or Audio file", "*", false, {});
        // OpenVideo and CloseVideo do not touch the path kept in PlaybackServices. The two buttons
        // write it, and here only after a successful open.
        if (file != juce::File() && OpenVideo (file))
        {
            SetZoom (0);
            PlaybackServices().videoPath = videoPath;
        }
    }
    else if (b == &closeButton)
    {
        CloseVideo();
        PlaybackServices().videoPath = {};
    }
    else
        for (int i = 0; i < 4; ++i)
            if (b == &zoomButtons[i])
            {
                SetZoom (i);
                RefreshVideoFrame();
                return;
            }
}

void TransportControl::sliderValueChanged (juce::Slider* s)
{
    if (s == &volume)
    {
        if (display.IsLoaded())
            display.source->SetVolume (volume.getValue() / 100.0);
        // Kept even without a video, in percent, while the source takes 0 to 1: 40 is stored as 40
        // and set as 0.4.
        PlaybackServices().videoVolume = (int) volume.getValue();
        return;
    }
    if (s != &position || ShownDocument() == nullptr)
        return;
    const double v = position.getValue();
    if (display.IsLoaded())
        display.source->Seek (v);
    // Tells a drag from changes made by SyncControls or RefreshVideoFrame: the score's cursor
    // follows only while a mouse button is held.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        MoveScoreToTime (v * 1000.0);
    timePane.time = v;
    timePane.repaint();
    display.repaint();
}

void TransportControl::paint (juce::Graphics& g)
{
    auto* score = ShownDocument();
    if (score == nullptr)
        return;
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ("Liberation Sans", 11.0f, juce::Font::plain));
    const auto r = position.getBounds();
    const int baseline = r.getBottom() + 8;
    g.drawSingleLineText ("0", r.getX(), baseline, juce::Justification::left);
    // The right label is the duration in the score's time code format, so without a document
    // nothing is drawn.
    const double duration = display.IsLoaded() ? display.source->Duration() : 0.0;
    g.drawSingleLineText (FormatTimeCode (score->GetTimeCode().type, 0.0, duration * 1000.0), r.getRight(), baseline,
                          juce::Justification::right);
}

void TransportControl::resized()
{
    const int W = getWidth(), H = getHeight();
    // For a width of 600 the position slider covers 8 to 404 and the volume slider 410 to 592. The
    // lower bound of 0 keeps the volume width from turning negative in a narrow strip.
    position.setBounds (8, H - 64, (int) (W * 0.66), 20);
    volume.setBounds (position.getRight() + 6, H - 64, std::max (0, W - 8 - (position.getRight() + 6)), 20);
    const int y = H - 32, b = 28;
    fromStartButton.setBounds (10, y, b, b);
    fromStartButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    playButton.setBounds (b + 9, y, b, b);
    playButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    // Neighbouring buttons overlap by one pixel so that their borders coincide: with 28-pixel
    // buttons the zoom buttons start at 70, 97, 124 and 151.
    int x = b + 9 + b + 5;
    for (int i = 0; i < 4; ++i)
    {
        zoomButtons[i].setBounds (x, y, b, b);
        zoomButtons[i].setConnectedEdges (i == 0 ? juce::Button::ConnectedOnRight : juce::Button::ConnectedOnLeft);
        x += b - 1;
    }
    markerButton.setBounds (position.getRight() - b, y, b, b);
    const int half = (volume.getWidth() - 4) / 2;
    openButton.setBounds (volume.getX() + 2, y, half, b);
    openButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    closeButton.setBounds (openButton.getRight() - 1, y, half, b);
    closeButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
}
} // namespace kantorel
