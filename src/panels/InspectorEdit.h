#pragma once
// The edits of the inspector's pages on the shown document, without their controls: the
// "Edit Track" undo step and its recorder, the staff-style change, the display flags, the
// staff lines, the tuning, the drum map and the "Apply" of the articulation and
// expression pages. Each takes the document it works on; the pages call them.

#include "edit/ScoreTask.h"
#include "items/Playback.h"
#include "settings/FontDesc.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace kantorel
{
class CScore;
class CTrack;
struct TArticulationHooks;

// The modifier keys of the last mouse press on the inspector's controls; command is Ctrl.
struct TClickModifiers
{
    bool shift = false, alt = false, command = false;
};

// What the inspector asks of the command floor and the main view, filled at start-up.
// Every slot may be empty (tests and a program without that service): then the edit that
// needs it does nothing more than its own change.
struct InspectorServices
{
    std::function<void (int track, int voice, bool on)> setMute, setSolo;
    std::function<void (int track, int voice, int controller, int value)> setVoiceController;
    std::function<void (int track, int voice, int patch)> setVoicePatch; // sent to the output
    // The instrument chooser for a voice (-1 every voice) at a screen point; true when it changed the track.
    std::function<bool (juce::Component* owner, int track, int voice, juce::Rectangle<int> where)> chooseInstrument;
    std::function<void (int track, int clef, bool transposing)> setClef;
    std::function<void (int track, int bar, int clock)> moveCursorTo;
    std::function<void()> hidePanel;                        // hides the inspector's column
    std::function<void()> repaintViews;                     // score view, track list, linear views
    std::function<void (int node)> showPluginWindow;
    // The font dialog on a descriptor; true when confirmed (the descriptor then holds the choice).
    std::function<bool (TFontDesc& font)> chooseFont;
    std::function<int (int clef, juce::Point<int> screen)> chooseClef; // -1 when dismissed
    std::function<bool (const juce::String& question)> ask;  // yes / no
};

// The inspector's process-wide state: the pages' pointers (cleared by their destructors),
// the last press's modifiers, the articulation working table and its selected entry.
class CTrackInfoPanel;
class CInspectorPage;
struct InspectorStateData
{
    std::array<CInspectorPage*, 3> pages {}; // the pages the inspector shows
    CTrackInfoPanel* trackPanel = nullptr;  // TheTrackInfoPanel
    TClickModifiers lastClick;
    std::array<TPlayback, 36> working {};   // the articulation working table
    int selectedEntry = 0;                  // 0-35
    bool jazzMode = false;
    InspectorServices services;
    // Reloads the pages after an undo or redo of an inspector step (set by the page).
    std::function<void()> refreshPages;
    void Reset();
};
InspectorStateData& InspectorState();
inline TClickModifiers& LastClickModifiers() { return InspectorState().lastClick; }
TClickModifiers ModifiersOf (const juce::ModifierKeys& mods);

// The track the inspector shows: the current position's track, else the document's
// current track; -1 without tracks.
int InspectorTrackIndex (const CScore& score);
CTrack* InspectorTrack (CScore& score);
// The full score's track for a track of the shown document, found by identity (a part
// holds chosen tracks, so its track n is not the full score's track n); the track itself
// on a full score.
CTrack* FullScoreTrack (CScore& shown, int trackIndex);
int FullScoreTrackIndex (CScore& shown, int trackIndex);
// A change the inspector makes without an undo step still changes the document.
void MarkDocumentChanged (CScore& shown);

// The "Edit Track" step: saved structure (and cells when asked), pushed on the full score.
class CTrackInfoTask : public CScoreTask
{
public:
    void Exchange() override;
};

// Records an "Edit Track" step on the shown document's full score before a change of the
// shown document's track: with saveCells the cells of that track (drumEntry -1: every
// cell; else the cells holding a head of that drum entry's pitch). The step is pushed only
// when every save succeeded; false (no step) otherwise, and the caller makes no change.
bool BeginTrackEdit (CScore& shown, bool saveCells, int drumEntry, int trackIndex = -1);

// The staff styles (the track types).
enum TStaffStyle
{
    kNormalStaff = 0,
    kPianoSystem = 1,
    kOrganSystem = 2,
    kPercussiveStaff = 3,
    kTablatureStaff = 4
};
// Converts the track between staff styles with its undo step; false when nothing was done
// (no track, a style outside 0-4, or the step could not be recorded).
bool ChangeStaffStyle (CScore& shown, int trackIndex, int style);

// The twelve display flags of the "Show" page (0 bar lines ... 11 stems outside).
bool GetShowFlag (const CTrack& track, int flag);
void SetShowFlag (CTrack& track, int flag, bool on);
// A display-flag box: for the track or, with allTracks, every track of the shown
// document, one "Edit Track" step each ("Flat Beams" also saves and re-beams the cells).
// The number of tracks changed.
int ApplyShowFlag (CScore& shown, int trackIndex, int flag, bool on, bool allTracks);
// Toggles staff line k (0 the top) of the track's line map, in the track and its staff in
// every system; no undo step (the document is marked changed).
void ToggleStaffLine (CScore& shown, int trackIndex, int line);

// The tuning page.
bool ChooseTuningRow (CScore& shown, int trackIndex, int row);
bool SetStringCount (CScore& shown, int trackIndex, int count);
bool SetCapoFret (CScore& shown, int trackIndex, int capo);
bool SetStringPitch (CScore& shown, int trackIndex, int string, int pitch);

// The drum map page (the shown track and, in a part view, its full-score track).
bool SetDrumEntryStaffPos (CScore& shown, int trackIndex, int entry, int staffPos, bool recordStep);
bool SetDrumEntryPitch (CScore& shown, int trackIndex, int entry, int pitch);
bool SetDrumEntryHead (CScore& shown, int trackIndex, int entry, int head);
constexpr int kDrumHeadShapes = 18;
// The two glyphs of a head shape; {0, 0} outside 0-17 (draw nothing).
std::array<juce::juce_wchar, 2> DrumHeadGlyphs (int shape);
// The staff position a drag to y reaches on a drum staff of that middle line: 4 px a half
// space, held to -10..10.
int DrumDragStaffPos (int middle, int y);

// The voice table's column under x (0-9); -1 left of the table, on or past its last pixel.
int VoiceTableColumnAt (int x);
int VoiceTableColumnLeft (int column);
int VoiceTableColumnWidth (int column);
constexpr int kVoiceTableWidth = 610;

// The grid cell under a point of the articulation grid pane; -1 for none.
int MarkGridCellAt (juce::Point<int> p, bool jazz);
// The entry of a cell and the mark code an entry governs.
int MarkGridEntry (int cell, bool jazz);
int MarkCodeOfEntry (int entry);

// "Apply" of the articulation page: the working record of the entry into the matching
// marks of the track's notes (only selected ones when the selection holds items) as one
// "Add Mark" step; the number of marks changed (0: no step).
int ApplyArticulationEntry (CScore& shown, int trackIndex, int entry, const TPlayback& record);
// Re-applies the track's whole articulation and expression table (ApplyTrackArticulations)
// as one "Add Mark" step, asking first through the services; the number of items changed.
int ApplyTrackTable (CScore& shown, int trackIndex);
// The hooks that run ApplyTrackArticulations inside a task.
TArticulationHooks ArticulationHooksFor (CScoreTask& task);

// "Apply" of the expression page: expression items of the track named as expression n;
// the number matched (0: no step).
int ApplyExpressionEntry (CScore& shown, int trackIndex, int expression, const TPlayback& record);
const char* TrackExpressionName (int n);
} // namespace kantorel
