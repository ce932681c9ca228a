#pragma once
// The central command dispatcher: every numbered command, from a menu, a key, the
// toolbar, a palette, a pop-up menu of the page view or an item dialog, is carried out
// here. By id it hands the command to a sub-dispatcher (edit, page, measure, note), builds
// an edit task and runs it as one undo step on the shown score, or calls a handler.
//
// Tasks and handlers of other subsystems are slots filled at start-up: a task slot makes
// the named task already started on the score (name, cmd, param); a handler slot runs the
// command. A command whose slot is empty reaches a seam that logs it as not done and
// changes nothing: no undo step, no last command.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;
class CScoreTask;

// The palettes' current selection: palette group, a second group field, page, subtype.
struct TPaletteSelection
{
    int32_t group = 0, group2 = 0, page = 0, subtype = 0;
};

// Makes a task and starts it on the score with its undo name, cmd and param; null when
// it cannot be made.
using TTaskMaker =
    std::function<std::unique_ptr<CScoreTask> (CScore& score, const juce::String& name, int cmd, int param)>;
using TCommandHandler = std::function<void (int id, int param)>;

// One handler slot: a named range of ids that one handler of another subsystem runs.
struct THandlerSlot
{
    const char* name;
    int first, last;
    TCommandHandler run;
};

// One row of the task tables: ids first..last make the named task with the undo name.
struct TTaskRow
{
    enum Cmd : uint8_t
    {
        kCmdId,           // cmd = the id
        kCmdValue,        // cmd = value
        kCmdSubtypeLess16 // cmd = palette subtype - 16
    };
    enum Param : uint8_t
    {
        kParamPass, // the caller's param
        kParamZero,
        kParamSubtype, // the palette's subtype
    };
    int first, last;
    const char* task;
    const char* undoName;
    Cmd cmd = kCmdId;
    Param param = kParamPass;
    int value = 0;
};

// The nudge task's own operations beyond making it.
struct TNudgeOps
{
    std::function<bool (const CScoreTask& task)> isOpen;        // an open nudge that further steps join
    std::function<void (CScoreTask& task, int direction)> step; // set the direction, move once more, refresh
};

// The document side of the command object, registered by the application.
struct TDocumentHost
{
    std::function<int()> documentCount;
    std::function<bool()> pageViewExists;
    std::function<void()> newScore;
    std::function<void (const juce::File& file)> openScoreFile; // OpenScoreFile with its messages
};

struct CommandDispatchState
{
    int lastCommand = -1; // the last task command, for Repeat Last Command
    bool nudging = false;
    int64_t lastNudgeMs = 0;
    std::function<int64_t()> clock; // milliseconds; empty: the system's clock
    TPaletteSelection palette;
    std::map<juce::String, TTaskMaker> taskMakers; // by task class name
    TNudgeOps nudge;
    std::vector<THandlerSlot> handlers; // every slot, filled or not
    TDocumentHost documents;
    std::function<void()> afterTask; // refreshes the linear view and the graphic editor lanes
    juce::StringArray notDone;       // "name 0x2345" of every command that reached an empty slot

    CommandDispatchState();
    void Reset();
};
CommandDispatchState& CommandDispatch();

// Carries out command id with its parameter.
void DispatchCommand (int id, int param);

// The sub-dispatchers.
void DoEditCommand (int id, int param);
void DoPageCommand (int id, int param);
void DoMeasureCommand (int id, int param);
void DoNoteCommand (int id, int param);

// Runs the handler slot that holds id; an empty slot logs the command as not done. false
// when no slot holds id.
bool RunHandler (int id, int param);
// Whether a filled handler slot holds id.
bool IsHandled (int id);
// Fills the handler slot of that name; false when there is none.
bool SetHandler (const juce::String& slotName, TCommandHandler handler);
void SetTaskMaker (const juce::String& taskName, TTaskMaker maker);
// The names of every task the tables make, and every handler slot's name.
juce::StringArray TaskNames();
juce::StringArray HandlerSlotNames();
// The task rows of the tables (sub-dispatchers, palette block, tracks, item commands).
const std::vector<TTaskRow>& TaskRows();
// The row that makes the task of id, or null.
const TTaskRow* FindTaskRow (int id);
// Whether a task command of this id is stored as the last command.
bool StoresLastCommand (int id);
} // namespace kantorel
