#pragma once
// The process-wide state of mouse editing on the pages: the gesture in progress (its task,
// the press position and modifiers, the click count, the rubber band), the hit record the
// erase tasks read, and the score clipboard. Pointers into item buffers held here (the
// hit item, the pressed item) are cleared after every task, exchange and compaction
// (ForgetItemPointers).
//
// The services of higher floors that the page view and the tasks call are filled at
// start-up (InstallEditTasks); empty, each falls back to what is said beside it.

#include "items/ScorePos.h"
#include "util/CommandIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CDragTask;
class CPagePane;
class CScore;
class CScoreTask;
struct CBarItem;

// Command ids the page view and the tasks issue.
namespace EditCommand
{
constexpr int kCut = cmd::Cut, kCopy = cmd::Copy, kPaste = cmd::Paste, kClear = cmd::Clear, kQuickCopy = cmd::QuickCopy;
constexpr int kMerge = cmd::Merge, kPasteAsCue = cmd::PasteAsCue, kPasteSpecial = cmd::PasteSpecial;
constexpr int kDeleteTrack = cmd::DeleteTrack;
constexpr int kRemoveGrace = cmd::DeleteArticulations, kRemoveBeams = cmd::DeleteBeams, kRemoveDuplicates = cmd::DeleteDuplicateNotes;
constexpr int kBreakBarline = cmd::BreakBarline, kAddParentheses = cmd::ItemParentheses, kEraseBarItem = cmd::DeleteMeasureItem, kEraseBracket = cmd::DeleteBracket,
              kEraseEnding = cmd::DeleteEnding, kEraseItem = cmd::DeleteItems, kScaleItem = cmd::ScaleItem;
constexpr int kMeasureTool = cmd::FirstBarline + 1;
} // namespace EditCommand

// What the erase tool hit: the erase tasks read it once and it is cleared after every
// task and exchange, so that a repeated command never reaches a freed record.
struct THitRecord
{
    int kind = 0;           // the hit kind of the page view
    CBarItem* item = nullptr; // into a cell's or measure's buffer
    int index = -0x7fff;    // head or mark index, hit-point index, bracket slot
    int part = 0;           // the hit part kind (3: a mark on a head)
    int track = -1, bar = -1;
    bool valid = false;
    void Clear() { *this = THitRecord(); }
};

// A freehand data curve in progress (a data lane chosen in the tool state): its points in
// drawing units of the pressed page, each held to the pressed staff's vertical range.
struct TDataCurve
{
    bool active = false;
    int page = -1, track = -1;
    int top = 0, bottom = 0; // the pressed staff's range
    std::vector<juce::Point<int>> points;
};

// The gesture tasks the page view asks the later edits for (EditStateData::laterTask).
enum class TLaterTask : uint8_t
{
    kNone,
    kDragBracket,
    kDragIndicator,
    kDragTrackName,
    kDragGroupName,
    kDragStaff,
    kDragOssia,
    kDragInstrumentName,
    kDragHollywood,
    kDragScale,          // the scale mode's band
    kInsertTool,         // a press with an insertion tool of the palettes
    kEraseGroupName,
};
// What a later task is asked for; an insertion tool gives its page, palette, symbol and
// variant.
struct TLaterAsk
{
    TLaterTask what = TLaterTask::kNone;
    int panelTab = 0, palette = 0, symbol = 0, variant = 0;
};

// What the tuplet dialog edits: the ratio (top notes in the time of bottom), the four
// display bits of a tuplet's flag byte, and after it returns its apply-to-all check box.
struct TTupletChoice
{
    int top = 3, bottom = 2;
    uint8_t display = 0x01; // bracket
    bool applyToAll = false;
    bool editing = false; // an existing tuplet is edited (else one is added)
};

// What the multi-measure rest dialog edits; kept until the program ends.
struct TMultiRestChoice
{
    bool showNumber = true, showRange = false, below = false, jazz = false;
    int endCap = 0;  // 0 thin, 1 thick, 2 none
    int count = 2;   // measures combined
    int fill = 90;   // % of the measure
    int maxCount = 9999;
};

struct EditStateData
{
    // The gesture in progress.
    CDragTask* gestureTask = nullptr; // owned by the page view from press to release
    TScorePos pressPos;
    int pressedPage = -1;
    CPagePane* pressedPane = nullptr;
    CBarItem* pressBarItem = nullptr; // the item the hit classification found
    bool shift = false, alt = false, ctrl = false;
    int clicks = 1;
    juce::Rectangle<int> band; // pane pixels; no band when empty
    int bandPage = -1;
    bool pressInProgress = false;
    // The release of the gesture asked the user a question (the pointer went to it).
    bool releaseAsked = false;
    bool commandFromRelease = false;
    bool dragInProgress = false;
    bool snap = false;
    THitRecord hit;
    TDataCurve curve;
    // Horizontal drags of notated notes change their length as raw notes' do (off: they
    // move in time).
    bool dragNoteLengths = false;

    // The score clipboard: one byte block in the copy layout (ClipboardHeader.h).
    std::vector<uint8_t> clipboard;
    // The Paste Special choices, kept until the program ends.
    struct TPasteChoices
    {
        bool notes = false, chords = false, lyrics = false, meters = false, tempos = false, measureText = false;
    } pasteChoices;

    // ---- services of higher floors
    // Runs a command through the central dispatcher.
    std::function<void (int id, int param)> executeCommand;
    // The over-full measure question: 1 continue, 2 undo the entry. Empty: continue.
    std::function<int()> askTooManyBeats;
    // A yes/no question under a message (true for "Yes"). Filled at start-up with the
    // question box; empty: "Yes".
    std::function<bool (const juce::String& message, const juce::String& question)> askYesNo;
    // The Paste Special dialog beside a screen rectangle; true when confirmed. Empty:
    // the dialog of this floor (CPasteDlg).
    std::function<bool (TPasteChoices& choices, juce::Rectangle<int> beside)> runPasteDialog;
    // Shows a pop-up menu at a screen point; the chosen id, 0 when none. Empty: the
    // framework's menu, run modally.
    std::function<int (const juce::PopupMenu& menu, juce::Point<int> screen)> showMenu;
    // Opens or imports a file dropped on a page; false when it is not a score.
    std::function<bool (const juce::File& file)> openDroppedFile;
    // A MIDI file dropped at a position of a page: its notes go into the drum track there.
    // False when nothing changed (another track type, no score, an unreadable file).
    std::function<bool (const juce::File& file, const TScorePos& at)> dropMidiIntoTrack;
    // A drop from a side panel ("InstrumentDrop", "FrameDrop", "ExprDrop", "FileTree")
    // at a position of the score.
    std::function<void (const juce::String& description, const TScorePos& at)> panelDrop;
    // A note of a percussive track was pressed: its pitch (the inspector shows its drum-map entry).
    std::function<void (int pitch)> drumNoteClicked;
    // The symbol menu of an item and the group-name menu; empty: no menu.
    std::function<void (CScore& score, CBarItem& item, juce::Point<int> screen)> symbolMenu;
    std::function<void (CScore& score, int track, juce::Point<int> screen)> groupNameMenu;
    // Editors and tasks of later edits (item dialogs, text, chord and lyric entry, the
    // item drag and insertion tools): a task for a tool or item, or none.
    std::function<std::unique_ptr<CDragTask> (const TLaterAsk& ask, CScore& score, CBarItem* item)> laterTask;
    std::function<bool (CScore& score, CBarItem& item)> openItemEditor;
    // The playback dialog of a double-clicked mark of a note or rest (its index among the
    // item's marks); false when nothing opened.
    std::function<bool (CScore& score, CBarItem& item, int markIndex)> editNoteMark;
    // The editor of a double-clicked title block (kind 0) or header/footer entry (kind 1)
    // of a page, beside a screen rectangle.
    std::function<void (CScore& score, int kind, int index, juce::Rectangle<int> screen)> editPageText;
    // The tuplet dialog, run modally on a choice; true when confirmed. Empty: cancelled.
    std::function<bool (TTupletChoice& choice)> runTupletDialog;
    // The tuplet ratio of the commands and its last choice in the dialog.
    TTupletChoice tupletChoice, lastTupletChoice;
    // The multi-measure rest dialog, run modally; true when confirmed. Empty: cancelled.
    std::function<bool (TMultiRestChoice& choice)> runMultiRestDialog;
    TMultiRestChoice multiRestChoice;
    // Re-notates the measures of a track after a note grew by a length drag, as the
    // nested task "Drag Note Time" whose saves join the running task's. Empty: the
    // lengths stay as dragged.
    std::function<void (CScoreTask& running, int track, int firstBar, int lastBar)> renotateBars;
    // Reports the memory error ("Memory Error!").
    std::function<void()> reportMemoryError;
    // The text page shows a text kind (0-3 the text kinds, 4 expression, 5 part
    // extraction text) when a press takes a text item. Empty: only the edit tools'
    // text kind changes.
    std::function<void (int kind)> showTextKind;
    // Exports an area of a page (drawing units; empty: the whole page) as an image.
    // Empty: nothing is exported.
    std::function<void (CScore& score, int page, juce::Rectangle<int> area)> savePageImage;
    // The main view's touch-gesture tracker (pinch zoom, two-finger scrolling) sees each
    // press (phase 0), drag (1) and release (2) on a page first; true when it takes the
    // event. Empty: it takes none.
    std::function<bool (const juce::MouseEvent& e, int phase)> touchGesture;
    // Places a new expression ("New Expression") at a position of the score, above or
    // below its staff (the expression entry). Empty: nothing is placed.
    std::function<void (CScore& score, const TScorePos& at, bool above)> newExpression;
    // Moves the score's cursor to a track, measure and staff and refreshes the views and
    // panels. Empty: the score's current position changes alone.
    std::function<void (CScore& score, int track, int bar, int staff)> moveCursorTo;

    void Reset();
};
EditStateData& EditState();

// Clears the hit record and every pointer into item buffers held by the gesture state.
void ForgetItemPointers();
// Resets the edit state and the tool state (tests, new documents).
void ResetEditState();
// Thrown by a task whose save or insertion failed for want of memory: CScore::DoTask and
// the page view put back what the task had saved.
[[noreturn]] void ThrowTaskMemoryError();
// Thrown by a task whose question the user declined: the document puts back what the
// task had saved and drops it.
struct TTaskCancelled
{
};
// Runs a command through the installed dispatcher (nothing without one).
void RunEditCommand (int id, int param = -1);
} // namespace kantorel
