#pragma once
// The central command dispatcher: every numbered command, from a menu, a key, the
// toolbar, a palette, a pop-up menu of the page view or an item dialog, is carried out
// here. The command table's row of the id names the sub-dispatcher (edit, page, measure,
// note ...) and the task or handler slot: it builds the task and runs it as one undo step
// on the shown score, or calls the handler.
//
// Tasks and handlers of other subsystems are slots filled at start-up: a task slot makes
// the named task already started on the score (name, cmd, param); a handler slot runs the
// command. A command whose slot is empty reaches a seam that logs it as not done and
// changes nothing: no undo step, no last command.

#include "commands/CommandTable.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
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

// One handler slot of the command table (TSlot): its name and its handler.
struct THandlerSlot
{
    const char* name;
    TCommandHandler run;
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
    std::vector<TTaskMaker> taskMakers; // by TTask; missing entries are empty slots
    TNudgeOps nudge;
    std::vector<THandlerSlot> handlers; // by TSlot, every slot, filled or not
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

// Runs the handler slot of id's row; an empty slot logs the command as not done. false
// when id's row names no slot.
bool RunHandler (int id, int param);
// Whether the handler slot of id's row is filled.
bool IsHandled (int id);
// Fills the handler slot of that name; false when there is none.
bool SetHandler (const juce::String& slotName, TCommandHandler handler);
// Fills the task slot of that task class name; false when the table has no such task.
bool SetTaskMaker (const juce::String& taskName, TTaskMaker maker);
// Whether a task or handler slot is filled.
bool IsFilled (TTask task);
bool IsFilled (TSlot slot);
// Makes the task of a slot on the score; null (logged as not done with id) when the slot
// is empty.
std::unique_ptr<CScoreTask> MakeSlotTask (TTask task, int id, CScore& score, const juce::String& name, int cmd,
                                          int param);
// Every task and handler slot that is still empty, as "task CFlipTask" and "handler view".
juce::StringArray EmptySlots();
// The names of every task the table's rows make, and every handler slot's name.
juce::StringArray TaskNames();
juce::StringArray HandlerSlotNames();
// Whether a task command of this id is stored as the last command.
bool StoresLastCommand (int id);
} // namespace kantorel
