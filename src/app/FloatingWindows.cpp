/*
 * Runs the two tool windows that float beside the main window, the on-screen piano keyboard and
 * the video view. A single FloatingWindowsState owns both; CreateFloatingWindows fills it, and the
 * free functions that show, hide or play look the window up there and do nothing while it is
 * missing. A mouse click on a key and a note passed to KeyboardNoteOn both change the same
 * MidiKeyboardState, whose listener callbacks send the note on to TheMidi().HandleInput. The video
 * side chains window, view and transport, and a timer in the picture component repaints as frames
 * change. InstallFloatingWindows connects menu commands, MIDI routing and playback services to
 * these functions.
 */
#include "app/FloatingWindows.h"

#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/VideoTransport.h"
#include "audio/VideoSound.h"
#include "commands/Dispatcher.h"
#include "files/PlaybackServices.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "playback/Midi.h"
#include "platform/WindowState.h"
#include "playback/MidiQueue.h"
#include "render/MusicDigits.h"
#include "render/ShownScore.h"
#include "settings/AppearancePrefs.h"
#include "util/TextFunctions.h"
#include "widgets/AppShell.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
constexpr juce::uint32 kSilver = 0xffc0c0c0;

// The width in pixels doubles as the menu item id, so it must be unique and above 0: a popup menu
// gives 0 when it is dismissed.
struct TKeyWidth
{
    int width;
    const char* text;
};
constexpr TKeyWidth kKeyWidths[] = {{15, "Very small key width"},
                                    {25, "Small key width"},
                                    {40, "Medium key width"},
                                    {60, "Large key width"},
                                    {80, "Very large key width"}};

// The width of the monitor area that holds a component (its limit as a window), at least 320.
int MonitorWidth (const juce::Component& c)
{
    // No display may be found for the bounds; 1920 then stands in for the width.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (c.getScreenBounds());
    return display != nullptr ? std::max (320, display->userArea.getWidth()) : 1920;
}

// The floor of 200 equals the minimum height CVideoWindow passes to its resize limits, so the
// maximum never falls below the minimum.
int MonitorHeight (const juce::Component& c)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (c.getScreenBounds());
    return display != nullptr ? std::max (200, display->userArea.getHeight()) : 1080;
}

// The main window comes back to the front with the keyboard focus.
void ReturnToMainWindow()
{
    // A main window that is absent or not showing is left alone, so this cannot make it appear.
    if (auto* window = App().mainWindow.get(); window != nullptr && window->isShowing())
        window->toFront (true);
}
} // namespace

// ---- title bar

void CVWLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int,
                                                 int, const juce::Image*, bool)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0, 0, juce::Colour (kSilver), 0, (float) h, false));
    g.fillAll();
    if (w > 0)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (0, h - 1, w, 1);
    }
    g.setColour (juce::Colours::black);
    // The text height follows the bar: 20 pixels high gives a 13 pixel font.
    g.setFont (juce::Font ("Liberation Sans", (float) h * 0.65f, juce::Font::bold));
    // The title is centred over the full bar width, not over the title space passed in, and may be
    // squeezed to 70 % before it is shortened.
    g.drawFittedText (window.getName(), 0, 0, w, h, juce::Justification::centred, 1, 0.7f);
}

// ---- floating window

CFloatingWindow::CFloatingWindow (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (kSilver), juce::DocumentWindow::closeButton, true)
{
    // With a native title bar the system would draw the bar and CVWLookAndFeel would not be asked
    // to.
    setUsingNativeTitleBar (false);
    setTitleBarHeight (20);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setLookAndFeel (&look);
}

// The look is a member and dies before the base class does, so the window must let go of it first.
CFloatingWindow::~CFloatingWindow() { setLookAndFeel (nullptr); }

void CFloatingWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    // The title bar's buttons answer only while their window is the active one; this one
    // never takes the keyboard focus, so its close button stays enabled regardless.
    if (auto* close = getCloseButton())
        close->setEnabled (true);
}

bool CFloatingWindow::keyPressed (const juce::KeyPress& key)
{
    auto* window = App().mainWindow.get();
    if (window == nullptr)
        return false;
    // Focus moves to the main window, so later keys arrive there directly. The key at hand has
    // already come here and is passed on through the main window's peer, whose answer tells
    // whether it was used.
    window->toFront (true);
    if (auto* peer = window->getPeer())
        return peer->handleKeyPress (key);
    return false;
}

void CFloatingWindow::resized()
{
    juce::DocumentWindow::resized();
    // Sizing in the constructors happens while the window is hidden; the test keeps that from
    // pulling the main window forward.
    if (isShowing())
        ReturnToMainWindow();
}

void CFloatingWindow::moved()
{
    juce::DocumentWindow::moved();
    if (isShowing())
        ReturnToMainWindow();
}

void CFloatingWindow::childBoundsChanged (juce::Component* child)
{
    // The base class fits the window to its content, so comparing the bounds around that call
    // shows whether the content caused a size change. When the border is dragged, the window
    // already has its new size here and the method returns early.
    const auto before = getBounds();
    juce::DocumentWindow::childBoundsChanged (child);
    const auto now = getBounds();
    if (now.getWidth() == before.getWidth() && now.getHeight() == before.getHeight())
        return;
    auto area = workArea ? workArea() : juce::Rectangle<int>();
    if (! workArea)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (now))
            area = display->userArea;
    // The window's bounds leave out the system frame, so the border is taken off the area instead.
    // An area that ends up empty, as when no display is found, leaves the window where it is.
    area = platform::FrameBorder (isOnDesktop() ? getPeer() : nullptr).subtractedFrom (area);
    if (area.isEmpty())
        return;
    // With an area from 0 to 1920, a window 600 wide at x 1500 moves to 1320. One wider than the
    // area is cut to the area's width.
    if (const auto inside = now.constrainedWithin (area); inside != now)
        setBounds (inside);
}

// ---- keyboard

CMidiKeyboardComponent::CMidiKeyboardComponent (juce::MidiKeyboardState& s)
    : juce::MidiKeyboardComponent (s, juce::MidiKeyboardComponent::horizontalKeyboard)
{
}

// The result decides whether the base class plays the key: true for the left button, false once
// the right button has opened the width menu.
bool CMidiKeyboardComponent::mouseDownOnKey (int, const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return true; // the key plays
    juce::PopupMenu menu;
    // The current width is ticked; the cast turns the stored float, such as 25.0, into the table's
    // whole number.
    for (const auto& k : kKeyWidths)
        menu.addItem (k.width, k.text, true, (int) getKeyWidth() == k.width);
    const int chosen = runMenu ? runMenu (menu) : menu.show();
    if (chosen > 0)
    {
        // Inside the keyboard window the change goes through the window, because its height limits
        // depend on the key width. Standing alone, the component has just its own width to set.
        if (auto* window = findParentComponentOfClass<CMIDIkeyboard>())
            window->SetKeyWidth (chosen);
        else
            setKeyWidth ((float) chosen);
    }
    return false;
}

bool CMidiKeyboardComponent::mouseDraggedToKey (int, const juce::MouseEvent&)
{
    return false; // a drag across the keys plays no further notes
}

void CMidiKeyboardComponent::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                            bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, isDown, isOver, lineColour, textColour);
    // Note 60 is middle C. The tint goes on after the base drawing, so it lies over the key's
    // normal, hovered or pressed look, and the inset leaves the key's edge lines visible.
    if (note == 60)
    {
        g.setColour (juce::Colour (0xffe0e0e0).withAlpha (0.4f));
        g.fillRect (area.getX() + 1, area.getY() + 1, area.getWidth() - 1, area.getHeight() - 2);
    }
}

CMIDIkeyboard::CMIDIkeyboard() : CFloatingWindow ("Keyboard Window")
{
    centreWithSize (800, 240);
    setResizable (true, false);
    // The window listens to the state that the keyboard component changes, so a mouse click on a
    // key comes back through handleNoteOn and handleNoteOff.
    state.addListener (this);
    keyboard = std::make_unique<CMidiKeyboardComponent> (state);
    keyboard->setWantsKeyboardFocus (false);
    keyboard->setMouseClickGrabsKeyboardFocus (false);
    keyboard->setSize (800, 200);
    keyboard->setKeyWidth (25.0f);
    // The window does not own the component, as the unique_ptr does; passing true makes the window
    // take its size from the content.
    setContentNonOwned (keyboard.get(), true);
    SetMiddleCOctave (Prefs().MiddleC);
    // Equal minimum and maximum heights leave just the width free to drag. The 200 matches 8 times
    // the starting key width of 25, the rule SetKeyWidth follows.
    setResizeLimits (320, 200, MonitorWidth (*this), 200);
}

CMIDIkeyboard::~CMIDIkeyboard()
{
    // The content is detached before the component is deleted, so the window keeps no pointer to
    // it. The state is a member and outlives the component that refers to it.
    state.removeListener (this);
    clearContentComponent();
    keyboard.reset();
}

void CMIDIkeyboard::SetMiddleCOctave (int value)
{
    // Changes the octave number printed on the keys, not the notes they play: a value of 0 labels
    // middle C as C3, 1 as C4.
    keyboard->setOctaveForMiddleC (value + 3);
    keyboard->repaint();
}

void CMIDIkeyboard::SetKeyWidth (int width)
{
    // The height is fixed at eight key widths, so 40 gives 320 and 80 gives 640. The limits are
    // set before the keys are laid out at their new width.
    setResizeLimits (320, 8 * width, MonitorWidth (*this), 8 * width);
    keyboard->setKeyWidth ((float) width);
    keyboard->resized();
}

// Called in whichever thread changes the state: the message thread for a mouse click, a MIDI input
// thread for a note routed in by KeyboardNoteOn.
void CMIDIkeyboard::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    TheMidi().HandleInput (nullptr, juce::MidiMessage::noteOn (channel, note, velocity));
}

void CMIDIkeyboard::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    // The release velocity is dropped and sent as 0.
    TheMidi().HandleInput (nullptr, juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
}

void CMIDIkeyboard::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Each flag is written from the given state, pressed or not, so letting a key go clears its
    // flag as well.
    auto& keys = ModifierKeys();
    keys.shift = modifiers.isShiftDown();
    keys.alt = modifiers.isAltDown();
    keys.ctrl = modifiers.isCtrlDown();
}

void CMIDIkeyboard::visibilityChanged()
{
    CFloatingWindow::visibilityChanged();
    // The close button, the menu toggle and the tear-down each change visibility through
    // setVisible and so pass here. The atomic copy lets MIDI threads ask without touching the
    // component.
    FloatingWindows().keyboardShown = isVisible();
}

// ---- video window

void CVideoTimePane::paint (juce::Graphics& g)
{
    DrawSunkenPanel (g, getWidth(), getHeight());
    auto* shown = ShownScore();
    if (shown == nullptr || shown->document == nullptr)
        return;
    // The time is kept in seconds and passed in milliseconds: 12.5 becomes 12500.
    const auto text = FormatTimeCode (shown->document->GetTimeCode().type, 0.0, time * 1000.0);
    g.setColour (ThemeColour (ThemeRole::FieldText));
    g.setFont (juce::Font ("Liberation Sans", 72.0f, juce::Font::plain));
    // In a pane 70 high the text area runs from y 6 to y 56: 10 off each side, then 4 up.
    g.drawFittedText (text, getLocalBounds().reduced (10).translated (0, -4), juce::Justification::centred, 1, 0.7f);
}

CShowComponent::CShowComponent() : source (platform::CreateVideoSource())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    // The timer checks for a new frame every 40 ms, about 25 times a second.
    startTimer (40);
    // The video's sound plays through the audio output.
    SetVideoSound (source.get());
}

CShowComponent::~CShowComponent()
{
    // Another source may have been registered since, and that one must stay. The source is still
    // alive here, as members are destroyed after this body.
    if (GetVideoSound() == source.get())
        SetVideoSound (nullptr);
}

void CShowComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (! IsLoaded())
        return;
    const auto frame = source->CurrentFrame();
    // Kept as an identity for timerCallback to compare with, never read through.
    painted = frame.getPixelData();
    if (frame.isValid())
        g.drawImage (frame, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

// Frames are decoded at the size they are shown at (a 1080p video at 25 % at 480 x 270).
void CShowComponent::resized()
{
    if (source != nullptr)
        source->SetFrameSize (getLocalBounds());
}

void CShowComponent::timerCallback()
{
    // While paused too: the frame of a seek comes from the decoder after the seek's paint.
    if (IsLoaded() && (source->IsPlaying() || source->CurrentFrame().getPixelData() != painted))
        repaint();
}

void CShowComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;
    // Outside a CVideoView there are no controls to switch, so no menu opens.
    auto* view = findParentComponentOfClass<CVideoView>();
    if (view == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem (1, view->controlsShown ? "Hide Controls" : "Show Controls");
    if ((runMenu ? runMenu (menu) : menu.show()) == 1)
        view->ShowControls (! view->controlsShown);
}

CVideoView::CVideoView()
{
    addAndMakeVisible (display);
    setWantsKeyboardFocus (false);
    // The transport is built on the view, the display and the time pane, so those members must
    // exist before it.
    transport = std::make_unique<TransportControl> (*this, display, timePane);
    addAndMakeVisible (*transport);
    controlsShown = true;
    addAndMakeVisible (timePane);
}

// The transport goes first, while the parts it was built on are alive. The header merely declares
// TransportControl, so this destructor needs its full definition from VideoTransport.h.
CVideoView::~CVideoView() { transport.reset(); }

void CVideoView::ShowControls (bool show)
{
    controlsShown = show;
    transport->setVisible (show);
    timePane.setVisible (show);
    // Changing the children's visibility leaves the view's size alone, so the layout is redone by
    // hand to give the picture the 140 pixels of the controls or take them back.
    resized();
}

void CVideoView::resized()
{
    const int w = getWidth(), h = getHeight();
    juce::Rectangle<int> area (0, 0, w, h);
    if (controlsShown)
    {
        timePane.setBounds (0, 0, w, 70);
        transport->setBounds (0, h - 70, w, 70);
        // In a view 240 high the picture gets y 70 to 170; below 140 its height stops at 0.
        area = {0, 70, w, std::max (0, h - 140)};
    }
    const auto native = display.IsLoaded() ? display.source->NativeSize() : juce::Rectangle<int>();
    // The picture keeps its proportions: 1920 x 1080 in an area of 320 x 100 becomes 178 x 100,
    // centred. Without a loaded video or a usable size, the display fills the area.
    if (w > 0 && area.getHeight() > 0 && native.getWidth() > 0 && native.getHeight() > 0)
        display.setBounds (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                               .appliedTo (native.toFloat(), area.toFloat())
                               .toNearestInt());
    else
        display.setBounds (area);
}

CVideoWindow::CVideoWindow() : CFloatingWindow ("Video Window")
{
    centreWithSize (320, 240);
    setResizable (true, false);
    view = new CVideoView();
    view->setSize (320, 240);
    // The window takes ownership and deletes the view; the view member is a plain pointer for
    // access.
    setContentOwned (view, true);
    setResizeLimits (320, 200, MonitorWidth (*this), MonitorHeight (*this));
}

// ---- management

FloatingWindowsState& FloatingWindows()
{
    static FloatingWindowsState state;
    return state;
}

void FloatingWindowsState::Reset()
{
    // The shell's list holds plain pointers, so each window leaves it before being deleted.
    AppShell().floatingWindows.removeFirstMatchingValue (video.get());
    AppShell().floatingWindows.removeFirstMatchingValue (keyboard.get());
    video.reset();
    keyboard.reset();
    keyboardShown = false;
}

FloatingWindowsState::~FloatingWindowsState()
{
    video.release(); // windows outliving the message loop are left to the process's end
    keyboard.release();
}

void CreateFloatingWindows()
{
    auto& f = FloatingWindows();
    // A window that already exists is kept, so a second call creates nothing twice.
    if (f.video == nullptr)
    {
        f.video = std::make_unique<CVideoWindow>();
        AppShell().floatingWindows.addIfNotAlreadyThere (f.video.get());
    }
    if (f.keyboard == nullptr)
    {
        f.keyboard = std::make_unique<CMIDIkeyboard>();
        AppShell().floatingWindows.addIfNotAlreadyThere (f.keyboard.get());
    }
}

void DestroyFloatingWindows()
{
    auto& f = FloatingWindows();
    // Hiding comes before deletion; for the keyboard this clears keyboardShown through
    // visibilityChanged while the window still exists.
    if (f.video != nullptr)
        f.video->setVisible (false);
    if (f.keyboard != nullptr)
        f.keyboard->setVisible (false);
    f.Reset();
}

TransportControl* VideoTransport()
{
    auto& f = FloatingWindows();
    return f.video != nullptr && f.video->view != nullptr ? f.video->view->transport.get() : nullptr;
}

void ShowVideoWindow()
{
    if (auto& w = FloatingWindows().video)
    {
        w->setVisible (true);
        if (auto* t = VideoTransport())
            t->RefreshVideoFrame();
    }
}

void HideVideoWindow()
{
    if (auto& w = FloatingWindows().video)
        w->setVisible (false);
}

bool IsVideoWindowVisible()
{
    auto& w = FloatingWindows().video;
    return w != nullptr && w->isVisible();
}

bool IsKeyboardWindowVisible()
{
    auto& w = FloatingWindows().keyboard;
    return w != nullptr && w->isVisible();
}

void ToggleVideoWindow()
{
    if (IsVideoWindowVisible())
        HideVideoWindow();
    else
        ShowVideoWindow();
}

void ToggleKeyboardWindow()
{
    if (auto& w = FloatingWindows().keyboard)
        w->setVisible (! w->isVisible());
}

void KeyboardNoteOn (int channel, int note, int velocity)
{
    // The channel is clamped, the note wraps and the velocity is scaled to 0 to 1: channel 0
    // becomes 1, note 130 becomes 2, velocity 64 becomes about 0.504.
    if (auto& w = FloatingWindows().keyboard)
        w->state.noteOn (juce::jlimit (1, 16, channel), note & 127, (float) juce::jlimit (0, 127, velocity) / 127.0f);
}

void KeyboardNoteOff (int channel, int note)
{
    // Channel and note are brought into range just as in KeyboardNoteOn, so a release reaches the
    // key that was pressed.
    if (auto& w = FloatingWindows().keyboard)
        w->state.noteOff (juce::jlimit (1, 16, channel), note & 127, 0.0f);
}

void InstallFloatingWindows()
{
    SetHandler ("video window", [] (int, int) { ToggleVideoWindow(); });
    SetHandler ("keyboard window", [] (int, int) { ToggleKeyboardWindow(); });
    // These callbacks look the windows up on each call and hold no pointer, so they may be
    // installed before the windows exist and stay in place after they are destroyed.
    auto& routing = MidiInputRouting();
    routing.keyboardShowing = [] { return FloatingWindows().keyboardShown.load(); };
    // From a MIDI input thread: the keyboard state guards its notes with its own lock.
    routing.keyboardNote = [] (int channel, int key, int velocity, bool on)
    {
        if (on)
            KeyboardNoteOn (channel, key, velocity);
        else
            KeyboardNoteOff (channel, key);
    };
    PlaybackServices().openVideo = [] (const juce::File& file)
    {
        auto* t = VideoTransport();
        // Without a video window the answer is false, as for a file that did not open.
        return t != nullptr && t->OpenVideo (file);
    };
    PlaybackServices().applyVideoVolume = [] (int volume)
    {
        if (auto* t = VideoTransport())
            t->volume.setValue (volume, juce::sendNotificationSync);
    };
    PlaybackServices().closeVideo = []
    {
        if (auto* t = VideoTransport())
            t->CloseVideo();
    };
}
} // namespace kantorel
