#pragma once
// The process-wide share of the layout and property tasks: the option dialogs' values,
// kept between runs until the program quits (never stored in the preferences), and the
// dialogs of higher floors that start-up fills.

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

struct TRespaceOptions
{
    enum Scope
    {
        kCurrentStaff = 0,
        kCurrentSystem = 1,
        kEntireScore = 2
    };
    int scope = kCurrentSystem;
    bool reflow = true;
    bool fillPage = true;
};

// What the Hide/Show Staves dialog shows and gives back.
struct THideStavesChoice
{
    enum Mode
    {
        kApplyTable = 0,
        kHideRemaining = 1,
        kShowRemaining = 2
    };
    int mode = kApplyTable;
    std::vector<bool> show;        // one per track, from the current system's staves
    juce::StringArray trackNames;  // one per track
};

// The tablature choices: strings, tuning, capo and the fret window.
struct TTabChoice
{
    static constexpr int kMaxStrings = 8, kMaxFret = 24;
    int strings = 6;
    std::array<int, kMaxStrings> tuning {};
    std::array<int, kMaxStrings> position {}; // staff position of each string
    int capo = 0;
    int span = 4;          // finger span 3..31
    bool floating = true;  // else the window starts at fixedFret
    int fixedFret = 0;
    bool showStems = false;
    bool includeLines = false; // glissandi, slurs and ties
};

struct TLayoutTaskState
{
    TRespaceOptions respace;
    // Finger span, fret window and the two checks of the tablature dialog.
    TTabChoice tab;
    // The dialogs; an empty dialog hook: the dialog of this floor where there is one,
    // else the task is cancelled.
    std::function<bool (TRespaceOptions& options)> runRespaceDialog;
    std::function<bool (THideStavesChoice& choice)> runStavesDialog;
    // "Set Scale Factor": the percentage in and out; false cancels.
    std::function<bool (int& percent)> runScaleDialog;
    // The colour chooser from a colour code: 0 cancelled, else the chosen code.
    std::function<int (int current)> runColourChooser;
    std::function<bool (TTabChoice& choice)> runTabDialog;
    void Reset() { *this = TLayoutTaskState {}; }
};
TLayoutTaskState& LayoutTasks();
} // namespace kantorel

namespace kantorel
{
class CScoreTask;
using TLayoutTaskMaker =
    std::function<std::unique_ptr<CScoreTask> (CScore& score, const juce::String& name, int cmd, int param)>;
// Registers the layout and property tasks' makers under their slot names (start-up
// passes the dispatcher's SetTaskMaker).
void InstallLayoutTasks (const std::function<void (const juce::String& taskName, TLayoutTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
