#pragma once
// The command table: every numbered command with its category, menu text, description,
// default keys, who carries it out (the content component, the dispatcher's part, the task
// or handler slot) and the rules that grey or tick it. The ids are named in
// util/CommandIds.h; everything that routes a command reads these rows. The rules read
// a snapshot of the documents, the playback and the settings (TCommandState) that the
// application fills each time the framework asks, so the table itself holds no state.

#include <juce_gui_basics/juce_gui_basics.h>

#include "util/CommandIds.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kantorel
{
// Where a command belongs: a menu of the menu bar, another category of the key mappings,
// a palette, or none (commands that only the program issues).
enum class TMenu : uint8_t
{
    kFile,
    kEdit,
    kScore,
    kTracks,
    kMeasures,
    kNotes,
    kOptions,
    kAudioMidi,
    kWindows,
    kHelp,
    kView,
    kTransport,
    kToolPanels,
    kNotePalette,
    kGroupPalette,
    kOrnamentPalette,
    kArticulationPalette,
    kJazzPalette,
    kGuitarPalette,
    kNone,
};

// Who carries out a command chosen from a menu or by its keys: nobody, the content
// component itself (file commands, undo, options, windows, help), the central dispatcher,
// or the command's handler slot directly.
enum class TPerform : uint8_t
{
    kNone,
    kOwn,
    kDispatch,
    kHandler,
};

// The part of the central dispatcher that carries out an id it is given.
enum class TDispatch : uint8_t
{
    kNone,
    kNew,
    kRecent,
    kEdit,
    kPage,
    kTrack,
    kMeasure,
    kNote,
    kPaletteBlock,
    kItem,
    kNudge,
    kMarkPalette,
    kInsertDynamic,
    kHandler, // the handler slot
};

// The task slots: each names one task class that a maker registered at start-up builds.
enum class TTask : uint8_t
{
    None,
    NoteValue,
    Accidental,
    NoteDot,
    Parentheses,
    ConvertToRest,
    AddPedal,
    Drum,
    Pen,
    AddMark,
    NoteHead,
    FlipTranspose,
    AddDrumExpr,
    ChangeDrumPitch,
    Cut,
    Paste,
    Clear,
    QuickCopy,
    PasteSpecial,
    Visibility,
    SetColor,
    ScaleItems,
    PlaybackFlag,
    PlaybackTime,
    ModifyController,
    InsertPage,
    DeletePage,
    SystemsOnPage,
    HideStaves,
    RespaceStaves,
    RecalcLayout,
    RemapSounds,
    Explode,
    InstrumentChange,
    InsertMeasure,
    DeleteMeasure,
    WrapMeasure,
    Break,
    KeySig,
    TimeSig,
    Tempo,
    NavigationMarker,
    MeasureNumber,
    Ossia,
    Rebar,
    MultiRest,
    FillRests,
    Justify,
    Transpose,
    ModifyNotes,
    Humanize,
    Quantize,
    RedoPitches,
    ComposerTools,
    AddInterval,
    DeleteNoteMarks,
    Beam,
    AddTie,
    AddSlur,
    Ottava,
    AddGliss,
    AddTuplet,
    Flip,
    Enharmonic,
    Stem,
    StemHeight,
    ChangeStaff,
    NotateAs,
    GraceNote,
    Transcribe,
    NotesToRaw,
    Tablature,
    Capo,
    SetVoice,
    SetPlaybackVoice,
    EditBarre,
    EditPlayback,
    Dynamic,
    Ending,
    EditExpr,
    EditGliss,
    Hairpin,
    Harp,
    EditRepeat,
    EditTuplet,
    BreakBarline,
    EraseBar,
    EraseBracket,
    Erase,
    ScaleItem,
    Barline,
    Nudge,
    InsertDynamic,
    AddBend,
    InsertTrack,
    DeleteTrack,
    Move,
    Count
};

// The handler slots: each runs the commands of one subsystem.
enum class TSlot : uint8_t
{
    None,
    Copy,
    SelectAll,
    SelectByFilter,
    Find,
    EditMidiData,
    ScoreStyle,
    InsertTrack,
    DeleteTrack,
    ResolveSoloAndMute,
    EditChordFrame,
    FocusAction,
    ExtractParts,
    Import,
    ExportMidiFile,
    ExportMusicXmlFile,
    PlaceImage,
    SavePageImage,
    Print,
    BeatChart,
    RhythmAndRangeCheck,
    LocalControl,
    AllNotesOff,
    KeyBindingsDialog,
    SaveToolPanelState,
    PreferencesDialog,
    View,
    AudioSettings,
    MidiSettings,
    PluginManager,
    AudioExport,
    PanelSwitch,
    ToolPanel,
    VideoWindow,
    KeyboardWindow,
    LibraryView,
    Transport,
    ToolPanels,
    PaletteCommand,
    Count
};

// How a task's cmd and param come from the id, the caller's param and the palette.
enum class TTaskCmd : uint8_t
{
    kCmdId,           // cmd = the id
    kCmdValue,        // cmd = value
    kCmdSubtypeLess16 // cmd = palette subtype - 16
};
enum class TTaskParam : uint8_t
{
    kParamPass, // the caller's param
    kParamZero,
    kParamSubtype, // the palette's subtype
};

// One row of the command table: ids first..last with their menu, menu text, description
// (null: the text), default keys ("Ctrl+N"; several separated by ','; null: none), who
// carries them out, and the task (with its undo name and cmd and param rules) or the
// handler slot that runs them. A null text: the name is built from the state or a pattern,
// or the id has no menu item.
struct TCommandRow
{
    int first, last;
    TMenu menu;
    TPerform perform;
    TDispatch dispatch;
    const char* name;
    const char* description;
    const char* keys;
    TTask task;
    TSlot slot;
    const char* undoName;
    TTaskCmd cmd = TTaskCmd::kCmdId;
    TTaskParam param = TTaskParam::kParamPass;
    int value = 0;
};

// Every row, ascending by id, none overlapping.
const std::vector<TCommandRow>& CommandRows();
// The row that holds id, or null.
const TCommandRow* FindCommand (int id);
// The bend page of the mark palette makes this task of cmd::AddMark instead.
const TCommandRow& BendRow();

// The class name of a task slot ("CFlipTask") and the name of a handler slot ("transport");
// the slot of a name (None when there is none).
const char* TaskName (TTask task);
const char* SlotName (TSlot slot);
TTask TaskNamed (const juce::String& name);
TSlot SlotNamed (const juce::String& name);

// The menu-bar names in order (the categories of TMenu::kFile .. kHelp).
const juce::StringArray& MenuNames();

// What the greying and ticking rules read.
struct TCommandState
{
    bool scoreOpen = false; // a score is shown
    bool playing = false;   // the transport plays or records
    int documentCount = 0;
    int shownDocument = -1;
    juce::StringArray documentNames;
    juce::StringArray recentFiles; // file names as shown
    bool hasTracks = false, hasMeasures = false;
    bool partView = false;
    bool hasSelection = false;
    bool hasClipboard = false;
    bool singleTrackSelected = false; // exactly one track with selected cells
    int systemsOnPage = 0;            // systems on the current page
    juce::String undoName = "Undo", redoName = "Redo";
    bool canUndo = false, canRedo = false;
    bool lastCommandStored = false;
    bool editMidiData = false;
    bool redoPitchesOn = false; // Redo Pitches takes the chords played on the MIDI input
    // The command object's state flags.
    bool documentSavable = false; // Save, Save As, the exports
    bool canSaveImage = false, canPrint = false, canRevert = false, canExtract = false, canQuit = true;
    // The floating windows that show (their Window-menu items are ticked).
    bool videoWindowShown = false, keyboardWindowShown = false;
    // View state of the shown score.
    bool scrollView = false; // linear (scroll) view instead of pages
    int pageArrangement = 0; // 0 side by side, 1 one under the other
    int fitMode = 0;
    bool allVoices = true;
    int currentVoice = 0; // 0-7
    int zoom = 100;
    // Whether an Options command's setting is on.
    std::function<bool (int id)> optionOn;
    // The palette's tool name of a palette id; empty while the palettes do not exist.
    std::function<juce::String (int id)> paletteToolName;
    bool palettesExist = false;
    juce::String applicationName = "Kantorel 5";
};

// The 300 ids of the framework's command list, in their fixed order.
const std::vector<int>& AllCommandIds();
// Appends them to the framework's list (the array grows once).
void GetAllCommands (juce::Array<juce::CommandID>& commands);
// Fills the record of one id: name, description, category, flags and default keys. Ids
// outside every block are left as they are.
void FillCommandInfo (int id, juce::ApplicationCommandInfo& info, const TCommandState& state);

// The category of an id (empty for ids of no category and ids outside the table).
juce::String CategoryOf (int id);

// The default key presses of an id, as the framework's key presses (Ctrl is the command
// modifier).
juce::Array<juce::KeyPress> DefaultKeys (int id);

// X11 hands a shifted digit or punctuation key over as its shifted character (Shift+9
// arrives as '(' with Shift); the default keys name the unshifted key. Gives the press
// with the unshifted key of a US keyboard, other presses unchanged.
juce::KeyPress NormaliseKeyPress (const juce::KeyPress& key);
} // namespace kantorel
