// The floating keyboard and video windows: notes from the mouse reach the MIDI input
// handler and incoming notes light the keys, the key-width menu, the Window menu's
// toggles and suspension, the video view's layout and zoom sizes, the transport's timer
// applying the playback's requests, and which paths may be opened as media.

#include "app/DocumentServices.h"
#include "app/FloatingWindows.h"
#include "app/KantorelApp.h"
#include "app/ResetAll.h"
#include "app/VideoTransport.h"
#include "commands/Dispatcher.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/MidiQueue.h"
#include "util/CommandIds.h"
#include "widgets/Dialog.h"

#include "XWindows.h"

#include "support/Screenshots.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kantorel;

namespace
{
// The MIDI object's input handler as the keyboard reaches it.
struct CRecordingMidi : CMidi
{
    std::vector<juce::MidiMessage> received;
    std::vector<bool> fromDevice;
    void HandleInput (juce::MidiInput* source, const juce::MidiMessage& m) override
    {
        received.push_back (m);
        fromDevice.push_back (source != nullptr);
    }
};

// A video of a given size and length whose time moves only when told.
struct CFakeVideo : platform::IVideoSource
{
    juce::Rectangle<int> size {0, 0, 640, 480};
    double length = 10.0, at = 0.0, volume = 1.0;
    bool loaded = false, playing = false;
    bool Open (const juce::File&, juce::String&) override { return loaded = true; }
    void Close() override { loaded = playing = false; }
    bool IsLoaded() const override { return loaded; }
    juce::Rectangle<int> NativeSize() const override { return size; }
    double Duration() const override { return length; }
    double Position() const override { return at; }
    void Seek (double s) override { at = juce::jlimit (0.0, length, s); }
    void Play() override { playing = true; }
    void Pause() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    void SetVolume (double v) override { volume = v; }
    double Volume() const override { return volume; }
    juce::Image CurrentFrame() override { return juce::Image (juce::Image::RGB, 4, 3, true); }
};

struct FloatingWindowsTest : ::testing::Test
{
    CRecordingMidi midi;
    CMidi* previous = nullptr;
    CFakeVideo* video = nullptr; // owned by the display once made
    juce::TemporaryFile clipFile { ".mp4" };

    void SetUp() override
    {
        previous = SetMidi (&midi);
        platform::VideoSources().factory = [this]
        {
            auto made = std::make_unique<CFakeVideo>();
            video = made.get();
            return std::unique_ptr<platform::IVideoSource> (std::move (made));
        };
        CreateFloatingWindows();
        InstallFloatingWindows();
        clipFile.getFile().replaceWithText ("not really a video");
    }
    void TearDown() override
    {
        DestroyFloatingWindows();
        SetMidi (previous);
        ResetAll();
    }
    CMIDIkeyboard& Keyboard() { return *FloatingWindows().keyboard; }
    TransportControl& Transport() { return *VideoTransport(); }
    CVideoView& View() { return *FloatingWindows().video->view; }
};
} // namespace

TEST_F (FloatingWindowsTest, KeyboardNotesGoToTheInputHandlerAndLightTheKeys)
{
    ASSERT_NE (FloatingWindows().keyboard, nullptr);
    EXPECT_FALSE (IsKeyboardWindowVisible()); // created hidden
    EXPECT_EQ (Keyboard().getName(), "Keyboard Window");
    EXPECT_TRUE (Keyboard().isAlwaysOnTop());
    EXPECT_FALSE (Keyboard().getWantsKeyboardFocus());

    KeyboardNoteOn (1, 60, 100);
    EXPECT_TRUE (Keyboard().state.isNoteOn (1, 60));
    KeyboardNoteOff (1, 60);
    EXPECT_FALSE (Keyboard().state.isNoteOn (1, 60));
    ASSERT_EQ (midi.received.size(), 2u);
    EXPECT_TRUE (midi.received[0].isNoteOn());
    EXPECT_EQ (midi.received[0].getNoteNumber(), 60);
    EXPECT_EQ (midi.received[0].getVelocity(), 100);
    EXPECT_TRUE (midi.received[1].isNoteOff());
    EXPECT_FALSE (midi.fromDevice[0]); // no input device as the source

    // The MIDI input routes notes through the keyboard only while it shows.
    auto& routing = MidiInputRouting();
    EXPECT_FALSE (routing.keyboardShowing());
    ToggleKeyboardWindow();
    EXPECT_TRUE (IsKeyboardWindowVisible());
    EXPECT_TRUE (routing.keyboardShowing());
    routing.keyboardNote (2, 64, 90, true);
    EXPECT_TRUE (Keyboard().state.isNoteOn (2, 64));
    routing.keyboardNote (2, 64, 0, false);
    EXPECT_FALSE (Keyboard().state.isNoteOn (2, 64));
    ToggleKeyboardWindow();
    EXPECT_FALSE (routing.keyboardShowing());
}

TEST_F (FloatingWindowsTest, TheKeyWidthMenuSetsTheKeysAndTheHeightLimits)
{
    auto& k = *Keyboard().keyboard;
    EXPECT_FLOAT_EQ (k.getKeyWidth(), 25.0f);
    juce::StringArray items;
    k.runMenu = [&] (juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().text + (it.getItem().isTicked ? " *" : ""));
        return 40;
    };
    ToggleKeyboardWindow();
    const auto centre = k.getLocalBounds().getCentre().toFloat();
    juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), centre,
                            juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0, 0, 0, 0, 0, &k, &k,
                            juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false);
    k.mouseDown (right);
    EXPECT_EQ (items.joinIntoString ("|"),
               "Very small key width|Small key width *|Medium key width|Large key width|Very large key width");
    EXPECT_FLOAT_EQ (k.getKeyWidth(), 40.0f);
    auto* limits = Keyboard().getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumHeight(), 320);
    EXPECT_EQ (limits->getMaximumHeight(), 320);
    EXPECT_TRUE (midi.received.empty()); // the right click sounds nothing
    KeyboardNoteOn (1, 64, 100); // a lit key in the picture
    test::SaveScreenshot (Keyboard().createComponentSnapshot (Keyboard().getLocalBounds()), "keyboard-window.png");
}

TEST_F (FloatingWindowsTest, WindowCommandsToggleAndSuspensionRestores)
{
    EXPECT_TRUE (RunHandler (cmd::VideoWindow, -1));
    EXPECT_TRUE (IsVideoWindowVisible());
    EXPECT_TRUE (RunHandler (cmd::VideoWindow, -1));
    EXPECT_FALSE (IsVideoWindowVisible());
    EXPECT_TRUE (RunHandler (cmd::KeyboardWindow, -1));
    EXPECT_TRUE (IsKeyboardWindowVisible());

    // The application's suspension hides the visible one and shows it again.
    {
        KantorelApp app;
        app.suspended();
        EXPECT_FALSE (IsKeyboardWindowVisible());
        app.resumed();
        EXPECT_TRUE (IsKeyboardWindowVisible());
        EXPECT_FALSE (IsVideoWindowVisible());
        App().tornDown = true; // the test's windows go with the fixture
    }
}

TEST (VideoZoom, Sizes)
{
    struct Case
    {
        int w, h, zoom, W, H;
    };
    const Case cases[] = {{1920, 1080, 0, 480, 270}, {400, 300, 0, 300, 225}, {0, 0, 0, 320, 400},
                          {640, 480, 2, 640, 480},   {640, 480, 3, 1280, 960}, {640, 480, 1, 320, 240},
                          {16384, 16, 0, 4096, 4},   {100, 0, 2, 320, 400}};
    for (const auto& c : cases)
        EXPECT_EQ (TransportControl::ZoomedSize ({0, 0, c.w, c.h}, c.zoom), juce::Rectangle<int> (0, 0, c.W, c.H))
            << c.w << "x" << c.h << " zoom " << c.zoom;
}

TEST_F (FloatingWindowsTest, TheVideoViewScalesTheVideoIntoItsArea)
{
    auto& view = View();
    auto& t = Transport();
    juce::StringArray messages, texts;
    t.showMessage = [&] (const juce::String& title, const juce::String& text)
    {
        messages.add (title);
        texts.add (text);
    };
    ASSERT_TRUE (t.OpenVideo (clipFile.getFile()));
    ASSERT_NE (video, nullptr);
    // Opened at 25 %: 160 x 120, widened by 320 / 160 to 320 x 240, plus the controls.
    EXPECT_EQ (view.getWidth(), 320);
    EXPECT_EQ (view.getHeight(), 240 + 140);
    EXPECT_EQ (t.GetVolumePercent(), 100);
    EXPECT_EQ (t.volume.getValue(), 100.0);

    view.setSize (640, 480);
    view.ShowControls (false);
    EXPECT_EQ (view.display.getBounds(), juce::Rectangle<int> (0, 0, 640, 480));
    view.ShowControls (true);
    EXPECT_EQ (view.display.getBounds(), juce::Rectangle<int> (93, 70, 453, 340));
    EXPECT_EQ (view.timePane.getBounds(), juce::Rectangle<int> (0, 0, 640, 70));
    ShowVideoWindow();
    test::SaveScreenshot (FloatingWindows().video->createComponentSnapshot (FloatingWindows().video->getLocalBounds()), "video-window.png");

    // A path that is not a local regular file is refused before any decoder sees it.
    const int opened = messages.size();
    EXPECT_FALSE (t.OpenVideo (juce::File ("/no/such/clip.mp4")));
    EXPECT_EQ (messages.size(), opened + 1);
    EXPECT_EQ (messages[opened], "Could not load the file!");
    // The message says why after its own sentence.
    EXPECT_EQ (texts[opened], "Sorry, the file is not a compatible file!\n\nThe file /no/such/clip.mp4 does not exist.");
}

// A zoom that makes the window reach past the work area's bottom or right edge moves it up
// or left only as far as needed, or fits it to an area smaller than it, so that the
// transport's buttons stay on the screen; a window that fits keeps its place, and so does a
// window the user resized past the edge.
TEST_F (FloatingWindowsTest, AZoomKeepsTheVideoWindowInsideTheWorkArea)
{
    auto& window = *FloatingWindows().video;
    const juce::Rectangle<int> area (100, 50, 1000, 700);
    window.workArea = [area] { return area; };
    ASSERT_TRUE (Transport().OpenVideo (clipFile.getFile())); // 640 x 480
    const auto border = window.getContentComponentBorder();
    const auto windowFor = [&] (int zoom)
    {
        const auto view = TransportControl::ZoomedSize (video->NativeSize(), zoom);
        return juce::Rectangle<int> (view.getWidth() + border.getLeftAndRight(),
                                     view.getHeight() + 140 + border.getTopAndBottom());
    };
    struct Case
    {
        juce::Point<int> at;
        int zoom;
        juce::Rectangle<int> expected;
    };
    const auto w100 = windowFor (2), w50 = windowFor (1);
    ASSERT_LT (w100.getHeight(), area.getHeight());
    ASSERT_GT (windowFor (3).getHeight(), area.getHeight());
    const Case cases[] = {
        // Fits where it stands: unmoved.
        {{150, 60}, 1, w50.withPosition (150, 60)},
        // Past the bottom: up to the bottom edge, x kept.
        {{150, 400}, 2, w100.withPosition (150, area.getBottom() - w100.getHeight())},
        // Past the right and the bottom: up and left to both edges.
        {{900, 600}, 2, w100.withPosition (area.getRight() - w100.getWidth(), area.getBottom() - w100.getHeight())},
        // Larger than the area: the area.
        {{300, 300}, 3, area},
    };
    for (const auto& c : cases)
    {
        Transport().SetZoom (1);
        window.setTopLeftPosition (c.at);
        Transport().SetZoom (c.zoom);
        EXPECT_EQ (window.getBounds(), c.expected) << "zoom " << c.zoom << " at " << c.at.toString();
        EXPECT_TRUE (area.contains (Transport().getScreenBounds())) << "zoom " << c.zoom;
    }
    // The user's own resize past the edge keeps the window's place.
    window.setBounds (150, 400, 600, 500);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (150, 400, 600, 500));
}

// A dialog run while the keyboard shows opens above it: the keyboard's native window is
// made afresh when it gives up staying on top, and with no window manager to raise the
// dialog the window system keeps the order the windows were made in.
TEST_F (FloatingWindowsTest, ADialogRunWhileTheKeyboardShowsOpensAboveIt)
{
    test::XWindows x;
    ASSERT_TRUE (x.IsOpen());
    ToggleKeyboardWindow();
    ASSERT_TRUE (IsKeyboardWindowVisible());
    struct TOneDialog : CDialog
    {
        TOneDialog() : CDialog ("Stacking Check")
        {
            SetDialogSize (300, 200);
            BuildControls();
        }
    };
    int keyboardIndex = -1, dialogIndex = -1;
    {
        TOneDialog dialog;
        EXPECT_FALSE (FloatingWindows().keyboard->isAlwaysOnTop());
        juce::MessageManager::callAsync (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
                keyboardIndex = x.StackingIndex (x.Find ("Keyboard Window"));
                dialogIndex = x.StackingIndex (x.Find ("Stacking Check"));
                dialog.EndModal (0);
            });
        dialog.RunModal();
    }
    ASSERT_GE (keyboardIndex, 0);
    ASSERT_GE (dialogIndex, 0);
    EXPECT_GT (dialogIndex, keyboardIndex);
    // With the dialog gone the keyboard stays on top again.
    EXPECT_TRUE (FloatingWindows().keyboard->isAlwaysOnTop());
}

TEST_F (FloatingWindowsTest, TheTimerAppliesThePlaybacksRequests)
{
    auto& t = Transport();
    ASSERT_TRUE (t.OpenVideo (clipFile.getFile()));
    auto& clock = PlaybackClock();
    clock.videoSeekRequest = 2.5;
    t.Step();
    EXPECT_DOUBLE_EQ (video->at, 2.5);
    EXPECT_DOUBLE_EQ (clock.videoSeekRequest.load(), -1.0);
    EXPECT_DOUBLE_EQ (clock.chaseTarget.load(), -1.0); // not playing

    clock.videoStartRequest = true;
    video->at = 3.0;
    t.Step();
    EXPECT_TRUE (video->playing);
    EXPECT_FALSE (clock.videoStartRequest.load());
    EXPECT_FALSE (t.position.isEnabled());
    EXPECT_DOUBLE_EQ (clock.chaseTarget.load(), 3.0); // the clock follows the video
    video->at = 3.02;
    t.Step();
    EXPECT_DOUBLE_EQ (clock.chaseTarget.load(), 3.02);

    clock.videoStopRequest = true;
    t.Step();
    EXPECT_FALSE (video->playing);
    EXPECT_TRUE (t.position.isEnabled());
    EXPECT_DOUBLE_EQ (clock.chaseTarget.load(), -1.0);

    t.CloseVideo();
    EXPECT_FALSE (video->loaded);
    EXPECT_EQ (t.GetVolumePercent(), 0);
}

// A stop while the video runs ahead of the score: the video pauses where it is, and the
// score, the video's time pane and the video all stand at the video's time; past the
// score's end they stand at its end.
TEST_F (FloatingWindowsTest, AStopLeavesScoreAndVideoAtTheVideosTime)
{
    auto shown = std::make_unique<TShownScore>();
    shown->document = std::make_unique<CScore>();
    auto& score = *shown->document;
    score.BuildEmpty (1, 4, 4, 4);
    for (auto& bar : score.GetBars())
        bar.SetMadeTempo();
    score.RebuildTempoMap(); // two seconds a measure
    Documents().documents.push_back (std::move (shown));
    Documents().shown = 0;
    Model().shownScore = &score;
    auto& t = Transport();
    ASSERT_TRUE (t.OpenVideo (clipFile.getFile()));
    auto& clock = PlaybackClock();
    const auto& pane = FloatingWindows().video->view->timePane;
    struct Case
    {
        double video, scoreStop, expected;
    };
    for (const auto& c : { Case {3.0, 2.7, 3.0}, Case {9.5, 7.9, 8.0} })
    {
        clock.videoStartRequest = true;
        video->at = 1.0;
        t.Step();
        ASSERT_TRUE (video->playing);
        // The stop as the playback sends it: the pause, and a seek to the score's own
        // time, which ran behind the video.
        clock.transportState = 0;
        video->at = c.video;
        clock.videoStopRequest = true;
        clock.videoSeekRequest = c.scoreStop;
        t.Step();
        t.Step();
        EXPECT_FALSE (video->playing);
        EXPECT_NEAR (video->at, c.expected, 0.002) << c.video;
        EXPECT_NEAR (pane.time, c.expected, 0.002) << c.video;
        EXPECT_NEAR (score.ClockToTime (score.GetCurrentPos().bar, score.GetCurrentPos().clock), c.expected * 1000.0, 2.0) << c.video;
    }
    t.CloseVideo();
}

// The window with the build's own decoder on a real clip: it opens at the clip's size,
// follows the clock's seek, start and stop requests, and shows the frame of its time.
TEST_F (FloatingWindowsTest, TheBuildsDecoderPlaysARealClipAtTheClocksRequests)
{
    DestroyFloatingWindows();
    platform::VideoSources().Reset();
    CreateFloatingWindows();
    InstallFloatingWindows();
    auto& t = Transport();
    t.showMessage = [] (const juce::String& title, const juce::String& text) { ADD_FAILURE() << title << ": " << text; };
    ASSERT_TRUE (t.OpenVideo (test::fixture ("video/ramp.avi")));
    auto& display = FloatingWindows().video->view->display;
    ASSERT_TRUE (display.IsLoaded());
    EXPECT_EQ (display.source->NativeSize(), juce::Rectangle<int> (64, 48));
    auto& clock = PlaybackClock();
    clock.videoSeekRequest = 1.0;
    t.Step();
    EXPECT_DOUBLE_EQ (display.source->Position(), 1.0);
    juce::Image frame;
    for (int i = 0; i < 500 && ! frame.isValid(); ++i, juce::Thread::sleep (10))
        frame = display.source->CurrentFrame();
    ASSERT_TRUE (frame.isValid());
    EXPECT_NEAR (frame.getPixelAt (32, 24).getRed(), 125, 20); // the sixth of ten frames

    clock.videoStartRequest = true;
    t.Step();
    EXPECT_TRUE (display.source->IsPlaying());
    juce::Thread::sleep (150);
    clock.videoStopRequest = true;
    t.Step();
    EXPECT_FALSE (display.source->IsPlaying());
    EXPECT_GT (display.source->Position(), 1.1);
    t.CloseVideo();
    EXPECT_FALSE (display.IsLoaded());
}

TEST (MediaPaths, OnlyLocalRegularFilesOpen)
{
    juce::TemporaryFile file (".mp4");
    file.getFile().replaceWithText ("x");
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto fifo = folder.getFile().getChildFile ("pipe");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    juce::String why;
    EXPECT_TRUE (platform::IsOpenableMediaFile (file.getFile(), why)) << why;
    for (const auto& bad : {folder.getFile(), fifo, folder.getFile().getChildFile ("missing.mp4"),
                            juce::File ("/tmp/http://example.org/a.m3u8"), juce::File(), juce::File ("/dev/null")})
    {
        why = {};
        EXPECT_FALSE (platform::IsOpenableMediaFile (bad, why)) << bad.getFullPathName();
        EXPECT_TRUE (why.isNotEmpty());
    }
    folder.getFile().deleteRecursively();
    // The build's own decoder refuses a file that holds no media, and says why.
    auto none = platform::CreateVideoSource();
    EXPECT_FALSE (none->Open (file.getFile(), why));
    EXPECT_TRUE (why.isNotEmpty());
}

// A press and release on a window's close button, through the window's own peer as the
// X events arrive, hide the window.
TEST_F (FloatingWindowsTest, TheCloseButtonOfEachWindowHidesIt)
{
    for (CFloatingWindow* window : {static_cast<CFloatingWindow*> (FloatingWindows().video.get()),
                                    static_cast<CFloatingWindow*> (FloatingWindows().keyboard.get())})
    {
        window->setVisible (true);
        auto* peer = window->getPeer();
        auto* close = window->getCloseButton();
        ASSERT_NE (peer, nullptr) << window->getName();
        ASSERT_NE (close, nullptr) << window->getName();
        const auto at = close->getBounds().getCentre().toFloat();
        const auto send = [&] (juce::ModifierKeys mods, int64_t time)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
        };
        const auto now = juce::Time::currentTimeMillis();
        send ({}, now);
        send (juce::ModifierKeys::leftButtonModifier, now + 10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        send ({}, now + 60);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_FALSE (window->isVisible()) << window->getName().toStdString();
    }
}
