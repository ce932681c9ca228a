#pragma once
// The command table: every numbered command of the main window with its name,
// description, category, default keys and the rules that grey or tick it. The rules read
// a snapshot of the documents, the playback and the settings (TCommandState) that the
// application fills each time the framework asks, so the table itself holds no state.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kantorel
{
// Ids the code refers to by name; the table below holds all of them.
namespace cmd
{
constexpr int New = 0x2000, Open = 0x2001, Close = 0x2002, Save = 0x2003, SaveAs = 0x2004, Revert = 0x2005,
              ExtractParts = 0x2006, Import = 0x2010, ExportMidi = 0x2011, ExportXml = 0x2012, LoadImage = 0x2020,
              SaveImage = 0x2021, Print = 0x2031, FirstRecent = 0x2040, LastRecent = 0x2049, Quit = 0x2060;
constexpr int Undo = 0x2100, Redo = 0x2101, QuickCopy = 0x2114, RepeatLast = 0x2152, EditMidiData = 0x2174;
constexpr int FirstDocument = 0x2900, LastDocument = 0x2903, About = 0x2940, QuickHelp = 0x2941;
constexpr int View100 = 0x2725;
constexpr int Record = 0x3004;
constexpr int FirstPalette = 0x5000, LastPalette = 0x5600;
} // namespace cmd

// The menu-bar names in order; the category of the commands of blocks 0x20-0x26, 0x28, 0x29.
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
    // The command object's state flags.
    bool documentSavable = false; // Save, Save As, the exports
    bool canSaveImage = false, canPrint = false, canRevert = false, canExtract = false, canQuit = true;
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

// The category of an id (empty for ids outside the blocks and for 0x5600).
juce::String CategoryOf (int id);

// The default key presses of an id, as the framework's key presses (Ctrl is the command
// modifier).
juce::Array<juce::KeyPress> DefaultKeys (int id);

// X11 hands a shifted digit or punctuation key over as its shifted character (Shift+9
// arrives as '(' with Shift); the default keys name the unshifted key. Gives the press
// with the unshifted key of a US keyboard, other presses unchanged.
juce::KeyPress NormaliseKeyPress (const juce::KeyPress& key);
} // namespace kantorel
