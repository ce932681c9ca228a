#pragma once
// The palette commands (0x5000 to 0x56FF) and the operations that make a palette or entry
// kind the current insert tool. The symbol page's palette container registers itself as
// the palette host; until it exists the commands only change the tool state.

#include "items/Expression.h"
#include "items/GuitarFrame.h"
#include "items/StaffVoice.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace kantorel
{
class CScore;
class CToolBox;
class CScoreTask;

// What the palette container offers: brings a palette forward (and repaints it) and
// gives it back; null when it has no palette of that id.
class IPaletteHost
{
public:
    virtual ~IPaletteHost() = default;
    virtual CToolBox* BringForward (int paletteId) = 0;
    virtual CToolBox* FindPalette (int paletteId) = 0;
    // The palette kind the container shows (its chosen cells are painted highlighted).
    virtual int ShownKind() const = 0;
};

// What the panels ask of the shell and the commands, installed at start-up; empty hooks
// do nothing.
struct PanelServices
{
    std::function<void()> openToolPanel;              // side panel 2
    std::function<void (int tab)> showToolTab;        // 0 symbols, 1 text, 2 chords, 3 lyrics
    std::function<void()> repaintMainView;
    // After a step or a move of the insertion point: the shown score's views follow.
    std::function<void()> refreshScore;
    std::function<void()> refreshInsertPreview;       // after a palette choice on the page view
    // The tuplet dialog at a button: true when a ratio was chosen (it sets the panel
    // state's tuplet ratio).
    std::function<bool (juce::Component* button)> runTupletDialog;
    // Shows a pop-up menu at a component and gives the chosen id (0 none); empty: the
    // framework's menu, run modally.
    std::function<int (juce::PopupMenu& menu, juce::Component* target)> showMenu;
    // Opens the step-input settings pop-over beside a component; empty: the call-out.
    std::function<void (juce::Component* target)> showInputSettings;
    // Empties the MIDI input queue under its lock (enabling step input).
    std::function<void()> clearMidiInput;
    // The key-binding text of a command: " (key)" or empty.
    std::function<juce::String (int commandId)> keyText;
    // The pitch name with octave of a MIDI pitch in the current key; empty without a score.
    std::function<juce::String (int pitch)> pitchName;
    // A leftward horizontal gesture over the tool panel: the main view's tools-panel
    // button's own gesture (it closes the panel).
    std::function<void()> toolButtonGesture;
    // The symbol page's state changed (order or open flags): stored with the score when
    // the preferences ask for it.
    std::function<void (const XmlNode& state)> storeStateInScore;
    // The font chooser beside a component: true when a font was chosen into the
    // descriptor.
    std::function<bool (TFontDesc& font, juce::Component* beside)> chooseFont;
    // Begins an undo step on the shown score that saves nothing yet; null without one.
    std::function<CScoreTask* (const juce::String& name)> beginUndoStep;
    // Removes the last (empty) undo step of the shown score.
    std::function<void()> dropUndoStep;
    // After a lyric entry: the shown score's measures re-laid and the views refreshed.
    std::function<void (const std::vector<int>& bars)> relayoutBars;
    // The text in the page view's in-place text box, when it is open (chord entry keys go
    // there). Empty: no box.
    std::function<bool (const juce::KeyPress& key)> textBoxKey;
    // Opens the quick symbols at the mouse (command "P").
    std::function<void()> quickSymbols;
    // The held MIDI chord of the input queue (emptied by the call); empty: none.
    std::function<std::vector<int>()> takeMidiChord;
};

struct PanelState
{
    IPaletteHost* host = nullptr;
    bool dynamicsInsertion = false; // insert mode, symbols tab, dynamics palette
    PanelServices services;
    // Key state of the last press on a palette.
    int clickCount = 0;
    bool shift = false, ctrl = false, alt = false;
    // The global tuplet ratio the tuplet dialog sets.
    int tupletCount = 3, tupletSpace = 2;
    // The step-input poll timer, made once and owned by the framework's shut-down list
    // (Reset keeps it).
    juce::Timer* stepPoll = nullptr;
    // The palette strips, drawn from the music font on first use, by palette id.
    std::map<int, juce::Image> strips;
    // The symbol pages' scroll offset, 0 down to -500.
    int symbolScroll = 0;
    // What a drag out of the text page or the frame view carries to a page.
    TExprDefinition draggedExpression {};
    CGuitarFrame draggedFrame {};
    // The chord the chord page holds for insertion, and its library index (-1 none).
    CGuitarFrame currentChord {};
    int currentChordIndex = -1;
    bool includeVerseNumber = false;
    // The score whose palette state the symbol page last took (compared only).
    const CScore* stateScore = nullptr;
    // A tie the step tie key asked for while no note followed yet: the note it leaves
    // (its score compared only).
    struct
    {
        const CScore* score = nullptr;
        int track = 0, bar = 0, clock = 0;
        TStaffVoice pair {};
    } pendingTie;
    // Also empties the step-input services.
    void Reset();
};
PanelState& Panels();
// A tool-panel entry page becomes the one that inserts: the insert tool with that page's
// tool and variant, the tool panel open, its palette the page's.
void StartEntryPage (int palette, int tool, int variant);

// The shown score, or null; its selection is not empty.
CScore* PanelScore();
bool ScoreHasSelection();

// Makes a palette or entry kind the insert tool (insert mode, tool panel open, the tab
// that serves the kind).
void ActivatePaletteKind (int kind);
// Brings a palette forward, chooses its tool in row (-1: none) and activates its kind.
// Returns the palette shown (null without a host or for the Mixer).
CToolBox* ShowPaletteTool (int kind, int row);
// Performs a palette command: on a selection through the central dispatcher, otherwise
// by choosing its tool; the articulations block sets the step-input mark while step
// input is on.
void RunPaletteCommand (int commandId);
// Makes an articulation id the step-input mark; -1 switches the mark off.
void SetStepInputMark (int articulationId);

// Fills the tool state's services (the central dispatcher, id and param) and the mixer
// palette's picture and program services.
void InstallToolPanels (std::function<void (int id, int param)> dispatch);
} // namespace kantorel
