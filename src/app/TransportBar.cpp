/*
 * Builds and runs the transport bar: it creates and lays out the buttons, sliders, menus and time
 * pane, and turns clicks, menu results, command ids and machine control codes into transport, tool
 * and preference changes. Setup has to run before the bar is laid out, because resized does
 * nothing until then. Transport requests pass through PrepareStart and DoTransportCommand, after
 * which UpdateTransportButtons reads the new transport state back into the buttons. A 20 ms timer
 * picks up changes made elsewhere and refreshes the time pane. Other code reaches the bar through
 * the shared TransportBarState, whose hooks InstallTransportBarHooks fills. Popup menus are
 * asynchronous, and their results meet again in HandleToolbarMenuResult, sorted by a kind number.
 */
#include "app/TransportBar.h"

#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "commands/Dispatcher.h"
#include "commands/ViewServices.h"
#include "edit/ScoreView.h"
#include "edit/UndoList.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "platform/Fonts.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "render/ShownScore.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "util/CommandIds.h"
#include "widgets/NoteValues.h"
#include "widgets/ProgressBar.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"
#include "widgets/ToolbarIcons.h"

#include <algorithm>
#include <iterator>

namespace kantorel
{
// Assigning a fresh value also drops the registered bar and the hidePanels, linearViewShown and
// showPartRow hooks, so they have to be installed again before the bar can use them.
void TransportBarState::Reset() { *this = TransportBarState {}; }

TransportBarState& TransportBar()
{
    // A local static is built on the first call, so other start-up code can use it whatever order
    // the globals are initialised in.
    static TransportBarState state;
    return state;
}

namespace
{
// The position in this table is the offset from cmd::FirstZoom in BuildViewMenu: 25% is FirstZoom
// itself and 100% is FirstZoom + 5. An entry inserted in the middle shifts the command ids of the
// labels after it.
constexpr int kZooms[] = {25, 50, 65, 75, 85, 100, 125, 150, 200, 250, 300, 400, 500, 800};

CScore* Document()
{
    auto* score = Model().shownScore;
    return score;
}

// The clock can be on while the transport state is still 0, so both are asked. RunTransport and
// DoMachineControl use the answer to turn a Play into a Stop.
bool ClockRunning() { return GetTransportState() != 0 || PlaybackClock().clockOn.load(); }

juce::Colour DisabledIconColour() { return juce::Colour (0xff6a6a6a); }
juce::Colour SchemeIconColour() { return juce::Colour (0xffe8e8e8); }

void DrawCornerTriangle (juce::Graphics& g, int w, int h)
{
    // The triangle points down and keeps 6 pixels to the right edge and 2 to the bottom. On a 40
    // by 30 button it runs from x 26 to 34, with its top at y 22 and its tip at y 28.
    juce::Path p;
    const float x = (float) (w - 6 - 8), y = (float) (h - 8);
    p.addTriangle (x, y, x + 8.0f, y, x + 4.0f, y + 6.0f);
    g.setColour (juce::Colour (0xffb0b0b0));
    g.fillPath (p);
}
} // namespace

// ---- Buttons

void CIconBtn::DrawContent (juce::Graphics& g)
{
    DrawToolbarIcon (g, character, getLocalBounds().toFloat(), isEnabled() ? normalColour : disabledColour);
    if (showArrow)
        DrawCornerTriangle (g, getWidth(), getHeight());
}

// Tests the stored press position, so moving the mouse before the release does not change what the
// click does. On a 40 by 30 button the corner is x above 28 and y above 18.
bool CIconBtn::PressInCorner() const { return downPos.x > getWidth() - 12 && downPos.y > getHeight() - 12; }

// Reads the modifiers stored in downMods rather than the current keyboard state, so letting go of
// Ctrl before the click arrives makes no difference.
bool CIconBtn::CtrlAtPress() const { return juce::ModifierKeys (downMods).isCtrlDown(); }

void CSelectBtn::mouseDown (const juce::MouseEvent& e)
{
    // A press in the outer 8 pixels opens the menu at once. Slightly further in, up to 12 pixels,
    // the press goes on to the base class and buttonClicked opens the menu through PressInCorner:
    // on a 40 by 30 button, (34, 24) opens it here and (30, 20) on the click.
    if (e.x > getWidth() - 8 && e.y > getHeight() - 8)
    {
        if (auto* bar = TransportBar().transport)
            ShowToolMenu (*bar);
        // Returning without the base class keeps the button from going down, so no click follows
        // that would also choose the tool.
        return;
    }
    CIconBtn::mouseDown (e);
}

void CPencilBtn::mouseDown (const juce::MouseEvent& e)
{
    // The same two-stage corner as on the select button, here for the insert menu.
    if (e.x > getWidth() - 8 && e.y > getHeight() - 8)
    {
        if (auto* bar = TransportBar().transport)
            ShowInsertMenu (*bar);
        return;
    }
    CIconBtn::mouseDown (e);
}

void CQuantizeBtn::DrawContent (juce::Graphics& g)
{
    g.setColour (isEnabled() ? normalColour : disabledColour);
    g.setFont (juce::Font (UIFontName(), 13.0f, juce::Font::plain));
    g.drawSingleLineText ("Q", 2, 12);
    // A stored index outside the table is drawn as the nearest valid value instead of giving a
    // note of impossible shape.
    const int index = std::clamp<int> (Prefs().QuantizeIndex, 0, kNoteValueCount - 1);
    // The note of the value: a breve, whole and half note hollow, the others filled with
    // a stem and one flag per halving below the quarter.
    const float size = index < 6 ? 17.0f : 14.0f;
    // The head stands at a fixed x beside the "Q" and hangs on the bottom edge, so taller buttons
    // move the note down while the letter stays at the top.
    const float hx = 14.0f, hy = (float) getHeight() - 6.0f, hw = size * 0.42f, hh = size * 0.3f;
    const juce::Rectangle<float> head (hx, hy - hh, hw, hh);
    if (index <= 2)
        g.drawEllipse (head, 1.2f);
    else
        g.fillEllipse (head);
    // Indices 0 and 1 get no stem. The half note at 2 and the quarter at 3 get a bare one, because
    // the flag count is index - 3; index 5 draws two flags, 3 pixels apart from the stem's top
    // down.
    if (index >= 2)
    {
        const float sx = hx + hw - 1.0f, top = hy - hh * 0.5f - size * 0.8f;
        g.fillRect (sx, top, 1.0f, size * 0.8f);
        for (int f = 0; f < index - 3; ++f)
            g.fillRect (sx, top + 3.0f * (float) f, 4.0f, 1.2f);
    }
    if (showArrow)
        DrawCornerTriangle (g, getWidth(), getHeight());
}

void CTransposeBtn::DrawContent (juce::Graphics& g)
{
    // The wider button spreads the staff: its three lines lie at y 24, 17 and 10, against 24, 18
    // and 12 on a narrow one. The second sharp follows the same two steps, so the signs stay in
    // place against the lines.
    const bool wide = getWidth() >= 40;
    const int s = wide ? 7 : 6, t = wide ? 11 : 8;
    g.setColour (isEnabled() ? normalColour : disabledColour);
    for (int i = 0; i < 3; ++i)
        g.fillRect (4, 24 - i * s, getWidth() - 8, 1);
    g.setFont (juce::Font (UIFontName(), wide ? 20.0f : 18.0f, juce::Font::bold));
    g.drawSingleLineText ("#", 12, 24 + 6);
    g.drawSingleLineText ("#", 12 + t, 24 - s - 3 + 6);
}

CViewMenuPane::CViewMenuPane()
{
    setName ("View Menu");
    setTooltip ("Choose Current View");
    setButtonText ("100%");
}

void CViewMenuPane::paintButton (juce::Graphics& g, bool over, bool down)
{
    // The text follows zoom, fit and voice changes from keys and menus alike.
    if (const auto label = GetViewLabel(); getButtonText() != label)
        setButtonText (label);
    CMenuButton::paintButton (g, over, down);
}

// With a command manager, most items run through the command target. With null, they become plain
// items, whose ids come back as the menu's result. Page View and All Voices are plain in both
// cases because they carry their own tick, and HandleToolbarMenuResult dispatches these two
// itself.
juce::PopupMenu CViewMenuPane::BuildViewMenu (juce::ApplicationCommandManager* commands)
{
    juce::PopupMenu menu;
    const auto* shown = ShownScore();
    // With no score or no document the menu falls back to the page view's choices.
    const bool scroll = shown != nullptr && shown->document != nullptr && shown->document->IsScrollView();
    const auto add = [&] (int id, const juce::String& text)
    {
        if (commands != nullptr)
            menu.addCommandItem (commands, id, text);
        else
            menu.addItem (id, text);
    };
    // In the scroll view the three layout choices give way to a single Page View item, and the fit
    // commands further down are left out.
    if (scroll)
        menu.addItem (cmd::PageView, "Page View", ScoreViews().scoreView != nullptr && ScoreViews().scoreView->isVisible());
    else
    {
        add (cmd::LinearView, "Linear View");
        add (cmd::HorizontalPages, "Horizontal Pages");
        add (cmd::VerticalPages, "Vertical Pages");
    }
    menu.addSeparator();
    add (cmd::ZoomIn, "Zoom In");
    add (cmd::ZoomOut, "Zoom Out");
    if (! scroll)
    {
        add (cmd::FitPageWidth, "Fit Page Width");
        add (cmd::FitPageHeight, "Fit Page Height");
        add (cmd::FitView, "Fit in View");
    }
    menu.addSeparator();
    // The loop stops at the shorter of the id range and the table, so neither an id past LastZoom
    // nor an entry past the table is used.
    for (int i = 0; i <= cmd::LastZoom - cmd::FirstZoom && i < (int) std::size (kZooms); ++i)
        add (cmd::FirstZoom + i, juce::String (kZooms[i]) + "%");
    menu.addSeparator();
    const auto* doc = shown != nullptr ? shown->document.get() : nullptr;
    // Without a document the item is ticked, as if all voices were shown.
    menu.addItem (cmd::AllVoices, "All Voices", true, doc == nullptr || doc->GetCurrentPos().allVoices);
    for (int v = 0; v < 8; ++v)
        add (cmd::FirstViewVoice + v, "Voice " + juce::String (v + 1));
    return menu;
}

CPartsMenuPane::CPartsMenuPane()
{
    setName ("Parts Menu");
    setTooltip ("Choose Part to Edit");
    setButtonText ("Master Score");
}

// ---- The bar

juce::String CTransport::KeyText (int commandId)
{
    // Before the main window exists the key text is empty, and the tooltips built from it show
    // just the name.
    auto* window = App().mainWindow.get();
    return window != nullptr ? window->GetKeyText (commandId) : juce::String();
}

CTransport::CTransport()
{
    setName ("Transport");
}

CTransport::~CTransport()
{
    // The timer goes first because timerCallback works on timePane and the buttons, which are
    // about to be taken down.
    stopTimer();
    RemoveColorListener (this);
    auto& state = TransportBar();
    // The registration is cleared only when it still names this bar, so a bar that has registered
    // since keeps its place.
    if (state.transport == this)
        state.transport = nullptr;
    // The hook captured this in Setup and would otherwise be called on a destroyed bar by the next
    // load or save that reports progress.
    if (Progress().stepProgress)
        Progress().stepProgress = nullptr;
    progress.reset();
    timePane.reset();
}

void CTransport::Setup()
{
    // A second call would add the listeners, children and hooks again, so it returns here. Bounds
    // given to the bar before the first call lay out nothing; the bar needs a resized afterwards.
    if (setUp)
        return;
    // From here on resized does its work, although progress and timePane are created further down.
    // Nothing in between may change the bar's own size, since resized uses both pointers
    // unchecked.
    setUp = true;
    auto& state = TransportBar();
    state.transport = this;
    state.tempoMeterShown = false;

    // One row for each icon button. A command of 0 means the button has none of its own, and
    // buttonClicked tells it by its address.
    struct TIcon
    {
        CIconBtn* button;
        int code;
        bool menu;
        int command;
        // Which sides join a neighbour: 0 none, 1 left, 2 right, 3 both. A group therefore reads
        // 2, then 3s, then 1, as in score view, data view and mixer. Regrouping buttons means
        // changing these along with the positions in resized.
        int edges;
    };
    // Quantize and transpose have the code 0 because their own DrawContent paints them without a
    // toolbar icon.
    const TIcon icons[] = {
        {&libraryToggle, 0x260F, false, 0, 0},           {&toolsToggle, 0x2605, false, 0, 0},
        {&scoreViewToggle, 0x2604, false, 0, 2},         {&dataViewToggle, 0x2607, false, 0, 3},
        {&mixerToggle, 0x2606, false, 0, 1},             {&selectButton, 0x2600, true, cmd::SelectionTool, 2},
        {&insertButton, 0x2601, true, cmd::PencilTool, 3}, {&eraserButton, 0x2602, false, cmd::EraserTool, 1},
        {&undoButton, 0x2616, false, 0, 2},              {&redoButton, 0x2617, false, 0, 1},
        {&rewindButton, 0x2610, false, cmd::Rewind, 2},  {&playFromStartButton, 0x2611, false, cmd::PlayFromStart, 3},
        {&stopButton, 0x2613, false, cmd::Stop, 3},      {&playButton, 0x2612, true, cmd::Play, 3},
        {&recordButton, 0x2614, true, cmd::Record, 1},   {&metronomeButton, 0x260C, false, 0, 2},
        {&loopButton, 0x260B, false, 0, 3},              {&quantizeButton, 0, true, cmd::TransportQuantize, 3},
        {&transposeButton, 0, false, 0, 1},              {&partsToggle, 0x260E, false, 0, 0},
        {&scrollViewToggle, 0x260D, false, 0, 0},        {&layoutToggle, 0x2608, false, 0, 2},
        {&browserToggle, 0x260A, false, 0, 3},           {&inspectorToggle, 0x2609, false, 0, 1},
    };
    // The main view has to be registered before Setup. It is read once here, and buttonClicked has
    // no branch for the three toggles that are meant to go to it.
    auto* mainView = MainViews().mainView;
    for (const auto& icon : icons)
    {
        // The score layout, browser and inspector toggles go to the main view.
        const bool toMain = icon.button == &layoutToggle || icon.button == &browserToggle
                            || icon.button == &inspectorToggle;
        juce::Button::Listener* listener = toMain && mainView != nullptr ? static_cast<juce::Button::Listener*> (mainView)
                                                                         : this;
        icon.button->Setup (this, listener, icon.code, icon.menu);
        icon.button->setConnectedEdges (icon.edges == 1   ? juce::Button::ConnectedOnLeft
                                        : icon.edges == 2 ? juce::Button::ConnectedOnRight
                                        : icon.edges == 3 ? juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                                          : 0);
        // HandleCommand gets this id when rewind, play from start or stop is clicked.
        icon.button->commandId = icon.command;
        // The buttons leave the keyboard focus where it was, so a click does not take the keys
        // away from the score.
        icon.button->setWantsKeyboardFocus (false);
    }
    scoreViewToggle.setToggleState (true, juce::dontSendNotification);
    // Matches the select mode that is stored in the tool state further down; the two have to agree
    // at the start.
    selectButton.setToggleState (true, juce::dontSendNotification);
    // Stop and play from start share one place in the row. The transport stands still at first, so
    // stop is the one hidden.
    stopButton.setVisible (false);
    metronomeButton.setToggleState (Prefs().ClickInPlay, juce::dontSendNotification);
    // The note value popup opens on the press rather than on the release.
    quantizeButton.setTriggeredOnMouseDown (true);

    for (auto* menu : {static_cast<CMenuButton*> (&viewMenu), static_cast<CMenuButton*> (&partsMenu)})
    {
        addAndMakeVisible (*menu);
        menu->addListener (this);
        menu->setWantsKeyboardFocus (false);
    }

    // The start values are set without notification, so building the bar changes neither the tempo
    // scale nor the zoom.
    for (auto* slider : {&tempoSlider, &zoomSlider})
    {
        addAndMakeVisible (*slider);
        slider->addListener (this);
        slider->setSliderStyle (juce::Slider::LinearBar);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->setTextValueSuffix ("%");
        slider->setWantsKeyboardFocus (false);
    }
    tempoSlider.setRange (25, 200, 1);
    tempoSlider.setValue (100, juce::dontSendNotification);
    tempoSlider.setDoubleClickReturnValue (true, 100);
    tempoSlider.SetDefault (100);
    tempoSlider.SetCaption ("Tempo");
    // The ends match ZoomStepValue's limits and the first and last entries of kZooms, so the menu,
    // the zoom keys and the slider cover the same span.
    zoomSlider.setRange (25, 800, 5);
    zoomSlider.setValue (100, juce::dontSendNotification);
    zoomSlider.setDoubleClickReturnValue (true, 100);
    zoomSlider.SetDefault (100);
    zoomSlider.SetCaption ("View Percentage");

    progress = std::make_unique<CProgressBar>();
    // Added hidden; StepProgress shows it with the first step and hides it at the end.
    addChildComponent (*progress);
    Progress().stepProgress = [this] (double f) { StepProgress ((float) f); };

    auto& tools = ToolState();
    tools.mode = kModeSelect;

    timePane = std::make_unique<CTimePane>();
    addAndMakeVisible (*timePane);
    timePane->SetSmpteDisplay (Prefs().ShowTimeCode);

    AddColorListener (this);
    // Started last, when the parts that the callback refreshes have been built.
    startTimer (20);
}

void CTransport::paint (juce::Graphics& g)
{
    // A theme colour that is fully transparent counts as not set and is replaced by a built-in
    // grey, so the bar keeps an opaque background.
    auto top = ThemeColour (1), bottom = ThemeColour (2);
    if (top.isTransparent())
        top = juce::Colour (0xff4f4f4f);
    if (bottom.isTransparent())
        bottom = juce::Colour (0xff657082);
    g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, (float) getHeight(), false));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (0, 0, getWidth(), 1);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

void CTransport::resized()
{
    if (! setUp)
        return;
    const int W = getWidth(), H = getHeight();
    const auto& views = MainViews();
    // The narrow window wins when both flags are set, so large buttons are not used in a compact
    // bar.
    const bool compact = views.narrowWindow, large = views.wideWindow && ! compact;
    notCompact = ! compact;
    auto& state = TransportBar();
    // Set before the time pane is placed, because the pane's width further down depends on it. A
    // narrow window drops the tempo and meter read-outs whatever the preference says.
    state.tempoMeterShown = Prefs().ShowTempo && notCompact;
    const bool undo = Prefs().ShowUndoBtns;

    // The default size is for a window that is neither narrow nor wide. In a narrow one, showing
    // undo and redo shrinks the buttons further, from 32 to 28 pixels wide.
    int bw = 40, bh = 30, g = 4;
    if (compact && undo)
        bw = 28, bh = 28, g = 2;
    else if (compact)
        bw = 32, bh = 30;
    else if (large)
        bw = 50, bh = 48;
    const int y0 = (H - bh) / 2;
    const auto place = [&] (juce::Component& c, int x) { c.setBounds (x, y0, bw, bh); };

    place (libraryToggle, 8);
    // Neighbours overlap by one pixel so that their borders fall together: the first button starts
    // at 8, the next at 8 + bw - 1. The same - 1 returns in the other groups.
    place (toolsToggle, bw + 7);
    int x = toolsToggle.getX() + bw + g + (notCompact ? g : 0);
    place (scoreViewToggle, x);
    place (dataViewToggle, x + bw - 1);
    place (mixerToggle, x + 2 * bw - 2);
    x = mixerToggle.getX() + bw + (notCompact ? 2 * g : g);
    place (selectButton, x);
    place (insertButton, x + bw - 1);
    place (eraserButton, x + 2 * bw - 2);
    undoButton.setVisible (undo);
    redoButton.setVisible (undo);
    int left = eraserButton.getX() + 10;
    if (undo)
    {
        place (undoButton, eraserButton.getX() + bw + g + (notCompact ? g : 0));
        place (redoButton, undoButton.getX() + bw - 1);
        // Undo and redo push the left limit of the transport group outward. With 40-pixel buttons
        // in a window of normal size, redo starts at 386 and ends at 426, which makes this limit
        // 435.
        left = redoButton.getX() + bw - 1 + 10;
    }

    const bool code = Prefs().ShowTimeCode;
    int tw = large ? (code ? 210 : 250) : (code ? 170 : 190);
    const int th = large ? 60 : 42;
    if (state.tempoMeterShown)
        tw += large ? 60 : 40;
    // The pane sits in the middle of the bar unless the four buttons to its left need the room.
    // With the limit of 435 and 40-pixel buttons the pane starts at 595 or later, which puts
    // rewind at 431, just past redo. In a bar 1400 wide with a 190-pixel pane, the middle gives
    // 605 and is used.
    const int tx = std::max ((W - tw) / 2, left + 4 * bw);
    timePane->setBounds (tx, (H - th) / 2, tw, th);

    // The transport buttons are placed from the time pane leftwards, so each position depends on
    // the one before it and the order of these lines matters.
    place (recordButton, tx - bw - 7);
    place (playButton, recordButton.getX() - bw + 1);
    place (stopButton, playButton.getX() - bw + 1);
    // The same place as stop, on purpose: UpdateTransportButtons shows one of the two at a time.
    place (playFromStartButton, playButton.getX() - bw + 1);
    place (rewindButton, stopButton.getX() - bw + 1);

    const int R = tx + tw;
    place (metronomeButton, R + 8);
    place (loopButton, R + 7 + bw);
    place (quantizeButton, R + 2 * bw + 6);
    place (transposeButton, R + 3 * bw + 5);
    // Each slider lies directly under its button group and reaches slightly past it on both sides:
    // tempo from metronome to transpose, zoom from rewind to record.
    tempoSlider.setBounds (metronomeButton.getX() - 2, metronomeButton.getBottom(),
                           transposeButton.getRight() - metronomeButton.getX() + 6, 10);
    zoomSlider.setBounds (rewindButton.getX() - 2, rewindButton.getBottom(),
                          recordButton.getRight() - rewindButton.getX() + 6, 10);

    // The right-hand group is measured from the window's edge and placed from right to left; the
    // two menus then line up to its left.
    place (inspectorToggle, W - bw - 7);
    place (browserToggle, inspectorToggle.getX() - bw + 1);
    place (layoutToggle, browserToggle.getX() - bw + 1);

    const int mh = large ? 22 : 19, d = large ? 2 : 1;
    // J is the bar's middle line. The parts menu ends d pixels above it and the view menu starts d
    // below, with their toggles in the same two rows.
    const int M = layoutToggle.getX() - 128 - g, J = H / 2;
    partsMenu.setBounds (M, J - d - mh, 128, mh);
    viewMenu.setBounds (M, J + d, 128, mh);
    partsToggle.setBounds (M - 28, J - d - mh, 24, mh);
    scrollViewToggle.setBounds (M - 28, J + d, 24, mh);

    // The tooltips are built again at each layout, so a changed key assignment shows up here after
    // the next resize.
    selectButton.setTooltip ("Selection Tool" + KeyText (cmd::SelectionTool));
    insertButton.setTooltip ("Insert Tool" + KeyText (cmd::PencilTool));
    eraserButton.setTooltip ("Eraser Tool" + KeyText (cmd::EraserTool));
    undoButton.setTooltip ("Undo");
    redoButton.setTooltip ("Redo");
    rewindButton.setTooltip ("Rewind" + KeyText (cmd::Rewind));
    playFromStartButton.setTooltip ("Play From Beginning" + KeyText (cmd::PlayFromStart));
    stopButton.setTooltip ("Stop" + KeyText (cmd::Stop));
    playButton.setTooltip ("Play" + KeyText (cmd::Play));
    recordButton.setTooltip ("Record" + KeyText (cmd::Record));
    metronomeButton.setTooltip ("Metronome");
    loopButton.setTooltip ("Enable Loop" + KeyText (cmd::SetLoop) + "\nEnable Replay" + KeyText (cmd::SetReplay));
    quantizeButton.setTooltip ("Set Quantize Value");
    transposeButton.setTooltip ("Show Transposed Score");
    partsMenu.setTooltip ("Choose Part to Edit");
    viewMenu.setTooltip ("Choose Current View");

    progress->setBounds (0, H - 3, W, 3);
    // setBounds calls the pane's resized only when the size changes, so this call lays out its
    // contents even when the size has stayed the same.
    timePane->resized();
}

void CTransport::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &tempoSlider)
    {
        // Keeps the scale at 25 percent or more, the same lower end as the slider's range.
        const int scale = std::max (25, (int) tempoSlider.getValue());
        PlaybackClock().tempoScale = scale;
    }
    else if (slider == &zoomSlider)
    {
        // Without a shown score or an installed hook the slider moves but no zoom is set.
        if (auto& setZoom = ScoreViews().setZoom; setZoom && ShownScore() != nullptr)
            setZoom ((int) zoomSlider.getValue());
    }
}

void CTransport::ColorSchemeChanged()
{
    CIconBtn* all[] = {&libraryToggle, &toolsToggle, &scoreViewToggle, &dataViewToggle, &mixerToggle,
                       &selectButton, &insertButton, &eraserButton, &undoButton, &redoButton,
                       &rewindButton, &playFromStartButton, &stopButton, &playButton, &recordButton,
                       &metronomeButton, &loopButton, &quantizeButton, &transposeButton, &partsToggle,
                       &scrollViewToggle, &layoutToggle, &browserToggle, &inspectorToggle};
    // The per-button colours below belong to theme 0. With another theme the icons keep the one
    // scheme colour set at the top of the loop.
    const bool fixed = Prefs().Theme == 0;
    const juce::Colour yellow (0xffffff00), orchid (0xffda70d6), lime = juce::Colour (0xff00ff00).darker (0.2f),
        sky (0xff87ceeb), red (0xffff0000), deepSky (0xff00bfff), orange (0xffffa500);
    for (auto* b : all)
    {
        // Both base colours are set before the choice below, so a button named in none of its
        // branches still has a valid pair. The insert button gets its final colour after the loop,
        // from ShowEditTool, unless the eraser is active.
        b->disabledColour = DisabledIconColour();
        b->normalColour = SchemeIconColour();
        if (fixed)
        {
            if (b == &libraryToggle || b == &toolsToggle || b == &inspectorToggle || b == &quantizeButton || b == &loopButton)
                b->normalColour = yellow;
            else if (b == &mixerToggle || b == &browserToggle || b == &scoreViewToggle || b == &dataViewToggle)
                b->normalColour = orchid;
            else if (b == &selectButton || b == &insertButton || b == &eraserButton || b == &playButton
                     || b == &metronomeButton || b == &layoutToggle)
                b->normalColour = lime;
            else if (b == &rewindButton || b == &playFromStartButton || b == &stopButton || b == &scrollViewToggle)
                b->normalColour = sky;
            else if (b == &transposeButton)
                b->normalColour = sky.brighter (0.5f);
            else if (b == &recordButton)
                b->normalColour = red;
            else if (b == &undoButton || b == &redoButton)
                b->normalColour = deepSky;
            else if (b == &partsToggle)
                b->normalColour = orange;
        }
        b->repaint();
    }
    // The insert button's colour follows the insert target.
    if (ToolState().mode != kModeErase)
        ShowEditTool (ToolState().mode);
}

// ---- Clicks

void CTransport::buttonClicked (juce::Button* button)
{
    // Looked up again at each click and possibly null. Branches that need a score test it
    // themselves, so the tool and menu buttons work without one.
    auto* score = Document();
    auto* view = MainViews().mainView;
    if (button == &scrollViewToggle)
    {
        if (score == nullptr)
            return;
        // The linear view is the scroll view together with an open data view. From there the click
        // sends the Page View command; from the plain scroll view or from pages it simply flips
        // the scroll setting.
        const bool linear = TransportBar().linearViewShown && TransportBar().linearViewShown();
        if (! linear || ! score->IsScrollView())
            score->SetScrollView (! score->IsScrollView(), true);
        else
            DispatchCommand (cmd::PageView, -1);
        // The views read the scroll system's width and height from the shown score's
        // fields, which the switch has changed.
        auto* shown = ShownScore();
        // This has to come before AttachScore or resized below, which work with the refreshed
        // fields.
        if (shown != nullptr)
            FillShownScore (*shown);
        if (view != nullptr && shown != nullptr)
            view->AttachScore (shown);
        else if (view != nullptr)
            view->resized();
        timePane->repaint();
        UpdateZoomSlider();
    }
    else if (button == &undoButton)
        UndoTask();
    else if (button == &redoButton)
        RedoTask();
    else if (button == &partsToggle)
    {
        // Switching between the score and the part of the current track is the parts
        // panel's; the toggle shows whether a part is shown.
        if (score == nullptr)
            return;
        partsToggle.setToggleState (score->GetFullScorePointer() != nullptr, juce::dontSendNotification);
    }
    else if (button == &loopButton)
    {
        // Ctrl at the press chooses replay instead of the loop. Both share this button, so its lit
        // state can mean either.
        if (loopButton.CtrlAtPress())
            ToggleReplay();
        else
            ToggleLoop();
    }
    else if (button == &selectButton)
    {
        // The corner is tested first; otherwise opening the menu would also switch the tool.
        if (selectButton.PressInCorner())
            ShowToolMenu (*this);
        else
            SetEditTool (kModeSelect, -1);
    }
    else if (button == &insertButton)
    {
        if (insertButton.PressInCorner())
            ShowInsertMenu (*this);
        else
            SetEditTool (kModeInsert, -1);
    }
    else if (button == &eraserButton)
        SetEditTool (kModeErase, -1);
    else if (button == &libraryToggle || button == &toolsToggle || button == &dataViewToggle
             || button == &scoreViewToggle || button == &mixerToggle)
    {
        // A Ctrl click in the scroll view changes whether the linear view has its data part. It
        // returns early so that the same click does not also open or close the data view.
        if (button == &dataViewToggle && dataViewToggle.CtrlAtPress() && score != nullptr && score->IsScrollView())
        {
            Prefs().LinearHasData = ! Prefs().LinearHasData;
            DispatchCommand (cmd::PageView, -1);
            return;
        }
        // Once the tool panel exists it is shown or hidden by its present visibility. Until then
        // the click goes to the main view like those of the other panel toggles.
        if (button == &toolsToggle && view != nullptr && view->toolPanel != nullptr)
            view->ShowToolPanel (! view->toolPanel->isVisible());
        else if (view != nullptr)
            view->buttonClicked (button);
    }
    else if (button == &partsMenu)
    {
        ShowPartsMenu (*this);
        // The menu is asynchronous, so this runs while it is still open and leaves the button
        // unlit, whatever is chosen later.
        partsMenu.setToggleState (false, juce::dontSendNotification);
    }
    else if (button == &viewMenu)
    {
        ShowViewMenu (*this);
        viewMenu.repaint();
        viewMenu.setToggleState (false, juce::dontSendNotification);
    }
    else if (button == &transposeButton)
    {
        transposeButton.setToggleState (! transposeButton.getToggleState(), juce::dontSendNotification);
        if (! ClockRunning())
            DispatchCommand (cmd::ShowTransposed, -1);
    }
    else if (button == &recordButton)
    {
        // The corner offers the record modes without starting a recording.
        if (recordButton.PressInCorner())
            ShowRecordModeMenu (*this);
        else
            HandleCommand (cmd::Record);
    }
    else if (button == &playButton)
    {
        if (playButton.PressInCorner())
            ShowPlayStyleMenu (*this);
        else
            HandleCommand (cmd::Play);
    }
    else if (button == &rewindButton || button == &playFromStartButton || button == &stopButton)
        HandleCommand (static_cast<CIconBtn*> (button)->commandId);
    else if (button == &metronomeButton)
    {
        Prefs().ClickInPlay = ! Prefs().ClickInPlay;
        metronomeButton.setToggleState (Prefs().ClickInPlay, juce::dontSendNotification);
    }
    else if (button == &quantizeButton)
    {
        // The button stays lit while the popup is open and is cleared after it, whether or not a
        // value was chosen.
        quantizeButton.setToggleState (true, juce::dontSendNotification);
        int value = std::clamp<int> (Prefs().QuantizeIndex, 0, kNoteValueCount - 1);
        const auto at = quantizeButton.localPointToGlobal (juce::Point<int> (0, quantizeButton.getHeight() - 1));
        if (ChooseNoteValuePopup (at, value))
        {
            // The preference is written only after a choice; cancelling leaves even an
            // out-of-range stored value as it was.
            Prefs().QuantizeIndex = value;
            repaint();
        }
        quantizeButton.setToggleState (false, juce::dontSendNotification);
    }
}

// ---- Commands

void CTransport::PrepareStart (CScore& score)
{
    // A running transport keeps its position, so a Stop or a switch during playback does not jump
    // to the loop's start.
    if (GetTransportState() != 0)
        return;
    Prefs().CountBars = 1;
    // With the loop on, playback starts at the loop's start; the transport plays a proper
    // range as its loop and an empty or reversed one from its start to the end.
    if (ThePlayer().loopOn && score.GetBars().Count() > 0)
    {
        // The loop may have been set before bars were deleted, so its start is brought into the
        // score: a start bar of 12 in a score of 8 bars becomes 7, the last one.
        const int bar = std::clamp (score.GetLoopStartBar(), 0, score.GetBars().Count() - 1);
        score.SetCurrent (-1, bar, -1);
        score.SetCurrentClock (bar, std::max (0, score.GetLoopStartClock()));
    }
}

void CTransport::RunTransport (CScore& score, int id)
{
    // Runs before the command so that DoTransportCommand finds the start position already in
    // place.
    PrepareStart (score);
    // Makes the play button and its key a toggle. The id changes before the full-screen test
    // below, so this Stop brings the panels back instead of hiding them.
    if (id == cmd::Play && ClockRunning())
        id = cmd::Stop;
    // Starting playback hides the panels; any other transport command, recording included, passes
    // false and restores them.
    if (Prefs().PlayInFullScreen && TransportBar().hidePanels)
        TransportBar().hidePanels (id == cmd::PlayFromStart || id == cmd::Play);
    DoTransportCommand (id);
    UpdateTransportButtons();
}

void CTransport::SetTool (int tool)
{
    // Asking for the active tool again goes back to the one before: with select as the previous
    // mode, the hand command switches to the hand and, given once more, back to select. The bar's
    // own buttons call SetEditTool directly and do not toggle.
    const auto& tools = ToolState();
    SetEditTool (tools.mode == tool ? tools.previousMode : tool, -1);
}

void CTransport::HandleCommand (int id)
{
    auto* score = Document();
    if (score == nullptr)
        return;
    switch (id)
    {
        // These three ids change just the look of the record button: off, on and flipped. The
        // transport is not touched.
        case 0x3006: recordButton.setToggleState (false, juce::dontSendNotification); return;
        case 0x3007: recordButton.setToggleState (true, juce::dontSendNotification); return;
        case 0x3008: recordButton.setToggleState (! recordButton.getToggleState(), juce::dontSendNotification); return;
        case cmd::SelectionTool: SetTool (kModeSelect); return;
        case cmd::PencilTool: SetTool (kModeInsert); return;
        case cmd::EraserTool: SetTool (kModeErase); return;
        case cmd::HandTool: SetTool (kModeHand); return;
        case cmd::ScaleTool: SetTool (kModeScale); return;
        case cmd::ZoomTool: SetTool (kModeZoom); return;
        case cmd::SetLoop: ToggleLoop(); return;
        case cmd::SetReplay: ToggleReplay(); return;
        // Ids not named above go on as transport commands.
        default: break;
    }
    // Quantize from a menu or a key stops a running transport and does nothing else.
    if (id == cmd::TransportQuantize)
    {
        if (ClockRunning())
            RunTransport (*score, cmd::Stop);
        return;
    }
    // The toggling of Play and the preparation of a start are left to RunTransport, so keys, menus
    // and buttons behave alike.
    RunTransport (*score, id);
}

void CTransport::UpdateTransportButtons()
{
    const int state = GetTransportState();
    // Remembered so that timerCallback can tell a change made elsewhere and calls this method only
    // when the states differ.
    shownTransportState = state;
    if (state == 2)
    {
        // While recording, play and rewind are blocked and record stays enabled and lit.
        recordButton.setToggleState (true, juce::dontSendNotification);
        playButton.setEnabled (false);
        stopButton.setVisible (true);
        playFromStartButton.setVisible (false);
        rewindButton.setEnabled (false);
    }
    else if (state == 1)
    {
        // During playback record is the blocked button, while rewind remains usable.
        recordButton.setEnabled (false);
        playButton.setToggleState (true, juce::dontSendNotification);
        stopButton.setVisible (true);
        playFromStartButton.setVisible (false);
    }
    else
    {
        // Undoes what both running states set, so a stop from either one ends with the same
        // buttons.
        recordButton.setEnabled (true);
        recordButton.setToggleState (false, juce::dontSendNotification);
        playButton.setEnabled (true);
        playButton.setToggleState (false, juce::dontSendNotification);
        stopButton.setVisible (false);
        playFromStartButton.setVisible (true);
        rewindButton.setEnabled (true);
    }
}

void CTransport::ToggleLoop()
{
    auto& state = TransportBar();
    auto& player = ThePlayer();
    // Replay uses the player's loop flag too, so a plain click while replay is on switches both
    // off rather than starting a loop.
    if (state.replay)
    {
        state.replay = false;
        player.loopOn = false;
        loopButton.setToggleState (false, juce::dontSendNotification);
    }
    else
    {
        const bool on = ! player.loopOn;
        loopButton.setToggleState (on, juce::dontSendNotification);
        player.loopOn = on;
        // The loop's range is set when it is switched on; switching it off leaves the range in the
        // score.
        if (auto* score = Document(); on && score != nullptr)
        {
            const auto& sel = score->GetSelection();
            // A selection counts when both ends exist and are in order. Its last bar is included,
            // while the loop's end is a position at clock 0, hence the + 1: bars 3 to 5 give a
            // loop from the start of bar 3 to the start of bar 6.
            if (sel.lastBar >= 0 && sel.firstBar >= 0 && sel.firstBar <= sel.lastBar)
            {
                score->SetLoopStartBar (sel.firstBar);
                score->SetLoopEndBar (sel.lastBar + 1);
            }
            else if (score->GetBars().Count() > 0)
            {
                // Without a selection the current bar alone is looped, so bar 4 gives 4 to 5. The
                // clamp covers a position outside the score.
                const int bar = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
                score->SetLoopStartBar (bar);
                score->SetLoopEndBar (bar + 1);
            }
            else
            {
                // A score without bars still gets a proper range of one bar.
                score->SetLoopStartBar (0);
                score->SetLoopEndBar (1);
            }
            score->SetLoopStartClock (0);
            score->SetLoopEndClock (0);
        }
    }
    if (auto* view = MainViews().mainView)
        view->repaint();
}

void CTransport::ToggleReplay()
{
    auto& state = TransportBar();
    auto& player = ThePlayer();
    const bool on = ! state.replay;
    loopButton.setToggleState (on, juce::dontSendNotification);
    // The loop flag goes along with replay because PrepareStart returns to the start position on
    // that flag.
    state.replay = player.loopOn = on;
    if (auto* score = Document(); on && score != nullptr)
    {
        const bool bars = score->GetBars().Count() > 0;
        const int bar = bars ? std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1) : 0;
        const int clock = bars ? (int) score->GetCurrentPos().clock : 0;
        // Start and end are the same position, which makes an empty range: playback begins here
        // again at each start and runs on to the end instead of looping. A loop range set earlier
        // is overwritten.
        score->SetLoopStartBar (bar);
        score->SetLoopEndBar (bar);
        score->SetLoopStartClock (clock);
        score->SetLoopEndClock (clock);
    }
    if (auto* view = MainViews().mainView)
        view->repaint();
}

void CTransport::UpdateUndoButtons()
{
    auto* score = Document();
    if (score == nullptr)
    {
        undoButton.setEnabled (false);
        redoButton.setEnabled (false);
        return;
    }
    // The undo list belongs to the full score, so it is read there even when a part is shown. The
    // index counts the steps that can be undone: at 3 of 5 both buttons work, at 5 of 5 only undo
    // does.
    auto& full = score->GetFullScore();
    undoButton.setEnabled (full.GetUndoIndex() > 0);
    redoButton.setEnabled (full.GetUndoIndex() < full.GetUndoCount());
}

void CTransport::UpdateZoomSlider()
{
    const auto* shown = ShownScore();
    // The notification is asynchronous, so when the value changes, sliderValueChanged hands it to
    // setZoom after this call has returned and not in the middle of the caller's work.
    zoomSlider.setValue (shown != nullptr ? shown->Zoom() : 100, juce::sendNotificationAsync);
}

void CTransport::StepProgress (float increment)
{
    auto& state = TransportBar();
    // While quiet is set, the closing zero is ignored as well as the steps.
    if (state.quiet || progress == nullptr)
        return;
    // An increment of exactly zero is the signal for the end: it hides the bar and clears the
    // total. A caller with nothing to add must therefore skip the call, not pass zero.
    if (increment == 0.0f)
    {
        state.progressTotal = 0.0;
        Progress().fraction = 0.0;
        progress->setVisible (false);
        progress->repaint();
        return;
    }
    if (! progress->isVisible())
        progress->setVisible (true);
    // Steps may add up to more than the whole: three of 0.4 stop at 1.0.
    state.progressTotal = std::min (1.0, state.progressTotal + (double) increment);
    Progress().fraction = state.progressTotal;
    progress->repaint();
    // The work runs on the message thread. Only the bar is painted at once: pumping the
    // message loop here would run timers, machine control, menus and keys in the middle
    // of a load or save, which can close or play the document being built.
    if (auto* peer = progress->getPeer(); peer != nullptr && progress->isShowing())
        peer->performAnyPendingRepaintsNow();
}

void CTransport::DoMachineControl (int command)
{
    auto* score = Document();
    if (score == nullptr)
        return;
    int id = 0;
    // Translates the code into a command id. Codes without a case are ignored before anything is
    // changed.
    switch (command)
    {
        case 1: id = cmd::Stop; break;
        // Play doubles as stop here because this path does not go through RunTransport, where that
        // swap is made for the bar.
        case 2: id = ClockRunning() ? cmd::Stop : cmd::Play; break;
        case 4:
            // Moves on by one bar and returns, leaving the transport state and the buttons alone.
            score->SetCurrent (-1, score->GetCurrentPos().bar + 1, -1);
            return;
        case 5: id = cmd::Rewind; break;
        case 6: id = cmd::Record; break;
        case 7: id = cmd::Stop; break;
        default: return;
    }
    PrepareStart (*score);
    // As in RunTransport, a command other than Play passes false and brings the panels back.
    if (Prefs().PlayInFullScreen && TransportBar().hidePanels)
        TransportBar().hidePanels (id == cmd::Play);
    DoTransportCommand (id);
    UpdateTransportButtons();
}

void CTransport::timerCallback()
{
    // While a modal window or an import runs, nothing acts on the documents; a machine
    // control command waits until it is over.
    if (ToolsBusy())
        return;
    // A transport stopped from elsewhere (a recording the score cannot take) shows it.
    if (GetTransportState() != shownTransportState)
        UpdateTransportButtons();
    // One command is handled per pass. The time pane then waits for the next pass, 20 ms later.
    const int pending = TakeMachineControlCommand();
    if (pending > 0)
        DoMachineControl (pending);
    else if (timePane != nullptr)
        timePane->Refresh();
    // The view text follows zoom, fit and voice changes from keys and menus alike.
    if (const auto label = GetViewLabel(); viewMenu.getButtonText() != label)
        viewMenu.setButtonText (label);
}

void CTransport::ShowEditTool (int tool)
{
    // Hand, scale and zoom have no button of their own, so the select button, whose menu offers
    // them, lights for them too.
    selectButton.setToggleState (tool == kModeSelect || tool == kModeScale || tool == kModeHand || tool == kModeZoom,
                                 juce::dontSendNotification);
    eraserButton.setToggleState (tool == kModeErase, juce::dontSendNotification);
    insertButton.setToggleState (tool == kModeInsert, juce::dontSendNotification);
    if (tool != kModeErase)
    {
        // A negative target means symbols and colours the button green; a controller number from 0
        // up colours it orange. The eraser leaves the last insert colour in place.
        const int target = ToolState().insertColour;
        insertButton.disabledColour = DisabledIconColour();
        insertButton.normalColour = (target < 0 ? juce::Colour (0xff00ff00) : juce::Colour (0xffffa500)).darker (0.2f);
        insertButton.repaint();
    }
}

void CTransport::LightRecordButton (bool lit) { recordButton.setToggleState (lit, juce::dontSendNotification); }

// Works without a document, where UpdatePartNameButton returns and leaves the old name standing.
void CTransport::ClearPartNameButton()
{
    partsMenu.setButtonText ("Master Score");
    partsMenu.setEnabled (false);
}

void CTransport::UpdatePartNameButton()
{
    auto* score = Document();
    if (score == nullptr)
        return;
    auto& full = score->GetFullScore();
    // Stays when the full score is shown, and also when the shown part cannot be found or has an
    // empty name.
    juce::String name = "Master Score";
    // A shown part is the one its full score names.
    if (score->GetFullScorePointer() != nullptr)
        if (const auto* part = full.GetPart (full.GetShownPart()); part != nullptr && part->name.isNotEmpty())
            name = part->name;
    partsMenu.setButtonText (name);
    // The parts are counted in the full score, so the menu stays usable while one part is shown.
    // With a single part there is nothing to choose.
    partsMenu.setEnabled (full.GetPartCount() > 1);
}

// The hooks look up the main view or the bar at the time of the call and hold no pointer to
// either, so they outlast both and do nothing while there is none.
void InstallTransportBarHooks()
{
    // Full-screen playback: the view's panels and controls go while playing, and come back.
    TransportBar().hidePanels = [] (bool enter)
    {
        // Set before HidePanels, so a layout that the call starts already sees the new full-screen
        // state.
        ScoreViews().fullScreen = enter;
        if (auto* view = MainViews().mainView)
            view->HidePanels (enter);
    };
    TransportBar().linearViewShown = []
    {
        auto* view = MainViews().mainView;
        return view != nullptr && view->dataViewOpen;
    };
    ToolState().services.toolbarMode = [] (int mode)
    {
        if (auto* bar = TransportBar().transport)
            bar->ShowEditTool (mode);
    };
    TapeDeck().recordButton = [] (bool lit)
    {
        if (auto* bar = TransportBar().transport)
            bar->LightRecordButton (lit);
    };
}

// ---- Menus

juce::PopupMenu BuildToolMenu()
{
    // The ids 1 to 4 index kTools in HandleToolbarMenuResult, so a change in the order here needs
    // the same change there.
    const int mode = ToolState().mode;
    juce::PopupMenu menu;
    menu.addItem (1, "Select Tool (Esc)", true, mode == kModeSelect);
    menu.addItem (2, "Hand Tool (H)", true, mode == kModeHand);
    menu.addItem (3, "Scale Tool", true, mode == kModeScale);
    menu.addItem (4, "Zoom Tool (Z)", true, mode == kModeZoom);
    return menu;
}

juce::PopupMenu BuildInsertMenu()
{
    const int target = ToolState().insertColour;
    juce::PopupMenu menu, controllers;
    menu.addItem (1, "Insert Symbols", true, target == -1);
    menu.addItem (2, "Insert Volume", true, target == 7);
    menu.addItem (3, "Insert Expression", true, target == 11);
    // Controller ids start at 128 to stay clear of the fixed items 1 to 3, so controller 0 is 128
    // and controller 126 is 254. Controllers 7 and 11 are also offered above, and then both items
    // are ticked.
    for (int n = 0; n <= 126; ++n)
    {
        // Null for a controller number without a name, which is then listed by its number alone.
        const char* name = juce::MidiMessage::getControllerName (n);
        controllers.addItem (128 + n, juce::String (n) + ": " + (name != nullptr ? name : ""), true, target == n);
    }
    menu.addSubMenu ("Insert Controller", controllers, controllers.getNumItems() > 0);
    return menu;
}

juce::PopupMenu BuildPlayStyleMenu()
{
    juce::PopupMenu menu;
    auto* score = Document();
    // With no score, -1 matches no style and nothing is ticked.
    const int style = score != nullptr ? score->GetFullScore().GetPlayStyle() : -1;
    menu.addItem (1, "Play As Recorded", true, style == 0);
    menu.addItem (2, "Play in Swing", true, style == 1);
    menu.addItem (3, "Play As Written", true, style == 2);
    return menu;
}

juce::PopupMenu BuildRecordModeMenu()
{
    juce::PopupMenu menu;
    const int type = Prefs().FilterType;
    // Each of the first three ids is the filter type plus one. The fourth item is a separate
    // switch and can be ticked together with any of them.
    menu.addItem (1, "Record All", true, type == 0);
    menu.addItem (2, "Record Only Notes", true, type == 1);
    menu.addItem (3, "Record All Except Notes", true, type == 2);
    menu.addItem (4, "Record Both Hands", true, TransportBar().bothHands);
    return menu;
}

juce::PopupMenu BuildPartsMenu()
{
    juce::PopupMenu menu;
    auto* score = Document();
    if (score == nullptr)
        return menu;
    auto& full = score->GetFullScore();
    // The empty menu tells ShowPartsMenu to open nothing: a score of one track has no separate
    // parts to show.
    if (full.GetTracks().Count() == 1)
        return menu;
    menu.addItem (1, "Master Score", true, score->GetFullScorePointer() == nullptr);
    menu.addSeparator();
    if (full.HasPartList())
    {
        // Each part takes one row of the parts table; the shown part is ticked.
        int rows = 0;
        for (const auto& part : full.GetParts())
        {
            // The full score is id 1, so row 0 of the list is id 2. A row is ticked only while a
            // part is really shown, even if the full score still remembers its last one.
            menu.addItem (2 + rows, part.name, true, score->GetFullScorePointer() != nullptr && full.GetShownPart() == rows);
            ++rows;
        }
    }
    return menu;
}

namespace
{
void ShowAsync (juce::PopupMenu menu, juce::Component& at, int kind)
{
    // An empty menu would open as a blank popup, so nothing is shown.
    if (menu.getNumItems() == 0)
        return;
    // A component deleted before the result arrives is passed as null.
    juce::Component::SafePointer<juce::Component> target (&at);
    // Returns at once; the result arrives later on the message thread, with 0 when the menu was
    // dismissed.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&at),
                        [target, kind] (int result) { HandleToolbarMenuResult (result, target.getComponent(), kind); });
}
} // namespace

// The last argument of these calls names the case in HandleToolbarMenuResult that reads the
// result, so the numbers have to match there.
void ShowToolMenu (CTransport& bar) { ShowAsync (BuildToolMenu(), bar.selectButton, 2); }
void ShowInsertMenu (CTransport& bar) { ShowAsync (BuildInsertMenu(), bar.insertButton, 3); }
void ShowPlayStyleMenu (CTransport& bar) { ShowAsync (BuildPlayStyleMenu(), bar.playButton, 5); }
void ShowRecordModeMenu (CTransport& bar) { ShowAsync (BuildRecordModeMenu(), bar.recordButton, 4); }

void ShowViewMenu (CTransport& bar)
{
    if (ShownScore() == nullptr)
        return;
    auto* window = App().mainWindow.get();
    // Without a main window there is no command manager, and the menu is built from plain items.
    ShowAsync (CViewMenuPane::BuildViewMenu (window != nullptr ? &window->commandManager : nullptr), bar.viewMenu, 0);
}

void ShowPartsMenu (CTransport& bar)
{
    auto menu = BuildPartsMenu();
    if (menu.getNumItems() == 0)
        return;
    ShowAsync (std::move (menu), bar.partsMenu, 7);
}

void HandleToolbarMenuResult (int result, juce::Component* component, int kind)
{
    // The menu was closed without a choice, so nothing changes and nothing is repainted.
    if (result == 0)
        return;
    auto& tools = ToolState();
    switch (kind)
    {
        case 0:
            // Plain items of the view menu (the command items run through the command target).
            if (result == cmd::PageView || result == cmd::AllVoices)
                DispatchCommand (result, -1);
            break;
        case 2:
        {
            static constexpr int kTools[] = {kModeSelect, kModeHand, kModeScale, kModeZoom};
            if (result >= 1 && result <= 4)
                SetEditTool (kTools[result - 1], -1);
            break;
        }
        case 3:
        {
            // Starts from the present target, so an id outside the known ranges keeps it. An id of
            // 130 gives controller 2.
            int target = tools.insertColour;
            if (result == 1)
                target = -1;
            else if (result == 2)
                target = 7;
            else if (result == 3)
                target = 11;
            else if (result >= 128 && result <= 128 + 126)
                target = result - 128;
            if (auto* view = MainViews().mainView)
                view->repaint();
            SetEditTool (kModeInsert, target);
            // ShowEditTool colours the button by the stored insert target, so it follows the call
            // that hands over the new one.
            if (auto* bar = TransportBar().transport)
                bar->ShowEditTool (kModeInsert);
            break;
        }
        case 4:
            if (result >= 1 && result <= 3)
            {
                Prefs().FilterType = result - 1;
                // Both the only-notes and the except-notes choice work on notes, so the notes
                // entry of the filter is switched on for them. Record All leaves the entry as it
                // is.
                if (result >= 2)
                    Prefs().Filter[FilterNotes] = true;
            }
            else if (result == 4)
                TransportBar().bothHands = ! TransportBar().bothHands;
            break;
        case 5:
            // Stored in the full score, so the style holds for its parts as well. The ids 1 to 3
            // become styles 0 to 2.
            if (auto* score = Document(); score != nullptr && result >= 1 && result <= 3)
                score->GetFullScore().SetPlayStyle ((uint8_t) (result - 1));
            break;
        case 6:
        {
            // Null when the pane has gone by now or the component is of another type. The tempo
            // switch and the go-to dialogs still work then, with the bar as the dialogs' anchor.
            auto* pane = dynamic_cast<CTimePane*> (component);
            if (result == 1 && pane != nullptr)
                pane->SetSmpteDisplay (false);
            else if (result == 2 && pane != nullptr)
                pane->SetSmpteDisplay (true);
            else if (result == 3)
            {
                // The read-outs change the pane's width and so the places of the buttons around
                // it, which is why the whole bar is laid out again.
                Prefs().ShowTempo = ! Prefs().ShowTempo;
                if (auto* bar = TransportBar().transport)
                    bar->resized();
            }
            else if (result == 4 || result == 5)
                RunGotoDialog (result == 4, component != nullptr ? component : TransportBar().transport);
            if (pane != nullptr)
                pane->repaint();
            break;
        }
        // Subtracting one turns the menu's id 1 into 0 and its first part, id 2, into row 1.
        case 7:
            // The parts panel shows the chosen row (0 the full score).
            if (auto& show = TransportBar().showPartRow)
                show (result - 1);
            break;
        default:
            break;
    }
    // The time pane has been repainted in its own case, and a component deleted in the meantime
    // comes as null.
    if (component != nullptr && kind != 6)
        component->repaint();
}

int ZoomStepValue (int z, bool in)
{
    // The integer division drops to a multiple of 5, so stepping in from 103 gives 105 and
    // stepping out from 100 gives 95. A step past 25 or 800 returns -1, and ZoomStep then leaves
    // the zoom alone.
    const int next = in ? ((z + 5) / 5) * 5 : ((z - 5) / 5) * 5;
    return next > 800 || next < 25 ? -1 : next;
}

void ZoomStep (bool in)
{
    auto* shown = ShownScore();
    const int next = ZoomStepValue (shown != nullptr ? shown->Zoom() : 100, in);
    if (next < 0)
        return;
    if (auto& setZoom = ScoreViews().setZoom; setZoom && shown != nullptr)
        setZoom (next);
}
} // namespace kantorel
