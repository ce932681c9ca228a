#pragma once
// The transport bar along the top of the main view: the panel toggles, the edit-tool
// buttons, undo and redo, the playback buttons, the time display in the middle, the
// metronome, loop, quantize and transposed-score buttons, the tempo-scale and zoom sliders,
// the view and parts menu buttons. It turns toolbar clicks, the transport commands
// (0x3000 to 0x300A) and the tool commands (0x3080 to 0x3085) into actions, and its 20 ms
// timer refreshes the time display and carries out MIDI Machine Control commands that the
// MIDI input stored. Message thread only.

#include "app/TimePane.h"
#include "widgets/Button.h"
#include "widgets/ColorListener.h"
#include "widgets/Pane.h"
#include "widgets/Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kantorel
{
class CProgressBar;
class CTransport;
class CScore;

// Process-wide values of the transport bar.
struct TransportBarState
{
    CTransport* transport = nullptr;
    bool replay = false;          // the loop button replays from one position
    bool tempoMeterShown = false; // ShowTempo and the toolbar not compact
    bool bothHands = false;       // record both hands
    bool quiet = false;           // background work shows no progress
    double progressTotal = 0.0;   // 0 to 1, drawn by the progress bar
    // Hides (true) or restores the side panels while playing in full screen; empty: the
    // main view keeps its panels.
    std::function<void (bool hide)> hidePanels;
    // Whether the main view shows its linear view; empty: it does not.
    std::function<bool()> linearViewShown;
    // The parts panel shows row r of its table (0 the full score); empty: nothing.
    std::function<void (int row)> showPartRow;
    void Reset();
};
TransportBarState& TransportBar();

// An icon button of the bar: one of our toolbar icons (codes U+2600 to U+2617) in its
// normal or disabled colour, the command id it stands for and, with the menu flag, the
// small grey corner triangle.
class CIconBtn : public CFontCharBtn
{
public:
    juce::Colour normalColour { 0xffe0e0e0 }, disabledColour { 0xff707070 };
    int commandId = 0;
    void DrawContent (juce::Graphics& g) override;
    // Whether the press stored at the last mouse-down lies in the 12-pixel corner.
    bool PressInCorner() const;
    bool CtrlAtPress() const;
};

// The select and insert buttons: a press in their last 8 x 8 pixels opens their menu at
// once without pressing the button.
class CSelectBtn : public CIconBtn
{
public:
    void mouseDown (const juce::MouseEvent& e) override;
};
class CPencilBtn : public CIconBtn
{
public:
    void mouseDown (const juce::MouseEvent& e) override;
};
// The quantize button shows "Q" and the note of the quantize value.
class CQuantizeBtn : public CIconBtn
{
public:
    void DrawContent (juce::Graphics& g) override;
};
// The transposed-score button shows three staff lines with two sharps.
class CTransposeBtn : public CIconBtn
{
public:
    void DrawContent (juce::Graphics& g) override;
};

// The view menu button: shows the view text (zoom or fit mode and the shown voices).
class CViewMenuPane : public CMenuButton
{
public:
    CViewMenuPane();
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    // The view menu for the shown document (page or scroll view, zooms, voices).
    static juce::PopupMenu BuildViewMenu (juce::ApplicationCommandManager* commands);
};

// The parts menu button: the active part's name or "Master Score".
class CPartsMenuPane : public CMenuButton
{
public:
    CPartsMenuPane();
};

class CTransport : public CPane, public juce::Slider::Listener, public CColorListener, public juce::Timer
{
public:
    CTransport();
    ~CTransport() override;
    // Builds the children, the progress bar and the time pane, registers the bar as the
    // transport global and starts the 20 ms timer.
    void Setup();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void ColorsChanged() override { ColorSchemeChanged(); }
    void ColorSchemeChanged();
    void timerCallback() override;

    // The toolbar part of every "Transport" command.
    void HandleCommand (int id);
    // Shows the transport's state on its buttons (and remembers it, so that the timer
    // shows a change made elsewhere).
    void UpdateTransportButtons();
    void ToggleLoop();
    void ToggleReplay();
    void UpdateUndoButtons();
    void UpdateZoomSlider();
    // Advances the progress bar by the increment, up to full (0 resets and hides it), and
    // paints it at once.
    void StepProgress (float increment);
    // Carries out one MIDI Machine Control command number (1 stop, 2 play, 4 fast forward,
    // 5 rewind, 6 record strobe, 7 record exit; others nothing).
    void DoMachineControl (int command);
    // Sets the tool buttons' states for an edit tool (the tool state's toolbar hook).
    void ShowEditTool (int tool);
    // The record button's light while a recording blinks outside its range.
    void LightRecordButton (bool lit);
    // The parts menu button's text from the shown document.
    void UpdatePartNameButton();
    // Without a document: the parts button reads as at start, greyed (no part name stays).
    void ClearPartNameButton();

    // Key text of a command: " (key)" or empty.
    static juce::String KeyText (int commandId);

    bool notCompact = true;
    CViewMenuPane viewMenu;
    CPartsMenuPane partsMenu;
    CSelectBtn selectButton;
    CPencilBtn insertButton;
    CIconBtn eraserButton, inspectorToggle, browserToggle, layoutToggle, undoButton, redoButton, toolsToggle,
        libraryToggle, loopButton, scrollViewToggle, dataViewToggle, scoreViewToggle, mixerToggle, partsToggle,
        rewindButton, playFromStartButton, stopButton, playButton, recordButton, metronomeButton;
    CTransposeBtn transposeButton;
    CQuantizeBtn quantizeButton;
    CSlider tempoSlider, zoomSlider;
    std::unique_ptr<CTimePane> timePane;
    std::unique_ptr<CProgressBar> progress;

private:
    void PrepareStart (CScore& score);
    void RunTransport (CScore& score, int id);
    void SetTool (int tool);
    bool setUp = false;
    int shownTransportState = 0;
};

// The tool state's toolbar hook and the record light go to the bar (start-up wiring).
void InstallTransportBarHooks();

// The menus of the bar. Kinds of the shared result handler: 0 view, 2 tool, 3 insert,
// 4 record mode, 5 play style, 6 time display.
juce::PopupMenu BuildToolMenu();
juce::PopupMenu BuildInsertMenu();
juce::PopupMenu BuildPlayStyleMenu();
juce::PopupMenu BuildRecordModeMenu();
juce::PopupMenu BuildPartsMenu();
void ShowToolMenu (CTransport& bar);
void ShowInsertMenu (CTransport& bar);
void ShowPlayStyleMenu (CTransport& bar);
void ShowRecordModeMenu (CTransport& bar);
void ShowViewMenu (CTransport& bar);
void ShowPartsMenu (CTransport& bar);
void HandleToolbarMenuResult (int result, juce::Component* component, int kind);
// One zoom step of the page view (5 percent, 25 to 800).
void ZoomStep (bool in);
// The zoom one step in or out from z; -1 when it would leave 25 to 800.
int ZoomStepValue (int z, bool in);

} // namespace kantorel
