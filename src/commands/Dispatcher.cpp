/*
 * Looks up the table row of a command id and switches on its dispatch part, ending in a task made
 * by a registered maker or in a call to a handler slot. Both kinds of slot, the palette selection,
 * the last command and the nudge timing live in the one state returned by CommandDispatch, so
 * makers and handlers have to be registered there before a command can reach them. Most tasks pass
 * through RunTask, which makes the task, remembers the id for repeating, runs it through the undo
 * list and then calls the afterTask hook. Nudges that join an open task and inserted dynamics take
 * their own paths.
 */
#include "commands/Dispatcher.h"

#include "edit/ScoreTask.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"
#include "edit/UndoList.h"

#include <algorithm>

namespace kantorel
{
namespace
{
using D = TDispatch;

// Builds one entry per TSlot value, None included at index 0, so a slot's enum value is directly
// its index in the vector.
std::vector<THandlerSlot> MakeSlots()
{
    std::vector<THandlerSlot> slots;
    for (int i = 0; i < (int) TSlot::Count; ++i)
        slots.push_back ({SlotName ((TSlot) i), {}});
    return slots;
}

int64_t Now()
{
    // A clock set in the state replaces the system time, which lets a caller control the nudge
    // interval.
    auto& s = CommandDispatch();
    return s.clock != nullptr ? s.clock() : juce::Time::currentTimeMillis();
}

void NotDone (const juce::String& what, int id)
{
    // Only the hex digits are upper-cased, so id 0x23ab under the slot "transport" is logged as
    // "transport 0x23AB". A command that fails twice is listed twice.
    const auto entry = what + " 0x" + juce::String::toHexString (id).toUpperCase();
    CommandDispatch().notDone.add (entry);
    juce::Logger::writeToLog ("kantorel: not done: " + entry);
}

int CmdOf (const TCommandRow& row, int id)
{
    switch (row.cmd)
    {
        case TTaskCmd::kCmdValue:
            return row.value;
        // A palette subtype of 18 gives cmd 2. The palette is read when the command runs, so the
        // selection must be set before dispatching.
        case TTaskCmd::kCmdSubtypeLess16:
            return CommandDispatch().palette.subtype - 16;
        default:
            return id;
    }
}

int ParamOf (const TCommandRow& row, int param)
{
    switch (row.param)
    {
        case TTaskParam::kParamZero:
            return 0;
        case TTaskParam::kParamSubtype:
            return CommandDispatch().palette.subtype;
        default:
            return param;
    }
}

// The common tail: start, store the last command, run as one undo step, refresh.
void RunTask (const TCommandRow& row, int id, int cmd, int param, const juce::String& name)
{
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    // The task is made before anything else changes: an empty slot or a maker that returns null
    // leaves the last command, the undo list and the views as they were.
    auto task = MakeSlotTask (row.task, id, *score, name, cmd, param);
    if (task == nullptr)
        return;
    auto& s = CommandDispatch();
    // Only the id is kept. The cmd and param are worked out again on a repeat, from the row, the
    // palette and the param given then.
    if (StoresLastCommand (id))
        s.lastCommand = id;
    CUndoList (*score).DoTask (std::move (task));
    if (s.afterTask)
        s.afterTask();
}

void RunRow (const TCommandRow& row, int id, int param)
{
    RunTask (row, id, CmdOf (row, id), ParamOf (row, param), row.undoName);
}

// A sub-dispatcher's part: the row's task, else its handler.
void RunTaskOrHandler (const TCommandRow* row, TDispatch part, int id, int param)
{
    // The part must match, so calling DoPageCommand with the id of a note command does nothing.
    // When a row names both a task and a handler, the task wins.
    if (row == nullptr || row->dispatch != part)
        return;
    if (row->task != TTask::None)
        RunRow (*row, id, param);
    else if (row->slot != TSlot::None)
        RunHandler (id, param);
}

void RunPaletteBlock (const TCommandRow& row, int id, int param)
{
    auto& s = CommandDispatch();
    auto* score = Model().shownScore;
    // The pen needs a score with at least one track; otherwise it returns before the maker is
    // asked and nothing is logged as not done.
    if (row.task == TTask::Pen && (score == nullptr || score->GetTracks().Count() < 1))
        return;
    if (row.task == TTask::FlipTranspose && score == nullptr)
        return;
    if (id == cmd::AddMark)
    {
        const auto& p = s.palette;
        // On this palette page, subtypes from 16 up are bends: subtype 18 runs the bend row's task
        // with param 2 and cmd still the AddMark id. Lower subtypes go on as ordinary marks
        // through RunRow.
        if (p.group == 1 && p.group2 == 0 && p.page == 5 && p.subtype >= 16)
        {
            const auto& bend = BendRow();
            RunTask (bend, id, id, p.subtype - 16, bend.undoName);
            return;
        }
    }
    RunRow (row, id, param);
}

void RunNudge (const TCommandRow& row, int id, int param)
{
    auto& s = CommandDispatch();
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    // The done task on top of the undo list, when the list has no redo tail.
    CScoreTask* last = nullptr;
    // An undo index below the count means something has been undone, so the top entry is not in
    // effect and must not be moved further; last stays null and a new nudge task starts.
    if (score->GetUndoIndex() == score->GetUndoCount() && score->GetUndoCount() > 0)
        last = CUndoList (*score).GetTaskAt (score->GetUndoCount() - 1);
    // The null test on last has to come before isOpen, which takes the task by reference. Without
    // an isOpen hook, every nudge starts a task of its own.
    const bool joins = s.nudging && last != nullptr && s.nudge.isOpen != nullptr && s.nudge.isOpen (*last);
    if (!joins)
    {
        s.nudging = true;
        s.lastNudgeMs = Now();
        RunRow (row, id, param);
        return;
    }
    const auto now = Now();
    // Limits joined steps to one per 100 ms. With a nudge started at 0, a step at 60 is dropped
    // without moving the stored time, and one at 120 is taken and becomes the new reference.
    if (now - s.lastNudgeMs < 100)
        return;
    s.lastNudgeMs = now;
    if (s.nudge.step)
        s.nudge.step (*last, id);
}

void RunInsertDynamic (const TCommandRow& row, int id)
{
    auto& s = CommandDispatch();
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    const int saved = s.palette.subtype;
    // The subtype counts from LastPalette, so LastPalette + 3 gives 3, a dynamic, and LastPalette
    // + 16 gives 16, a hairpin. It stays in the shared palette while the task is made and run, and
    // the user's own selection is put back afterwards, even when no task was made.
    s.palette.subtype = id - cmd::LastPalette;
    const juce::String name = s.palette.subtype < 16 ? "Insert Dynamic" : "Insert Hairpin";
    if (auto task = MakeSlotTask (row.task, id, *score, name, id, 0))
    {
        // This path goes around RunTask, so the command is not stored for Repeat Last Command.
        CUndoList (*score).AddTask (std::move (task));
        if (s.afterTask)
            s.afterTask();
    }
    s.palette.subtype = saved;
}

// A row of no sub-dispatcher that names a handler (the view, window, option and file
// handlers): the handler runs, as from its menu item. Record is left to its key and its
// menu item; a palette tool's handler is the palette's own click, which comes here.
void RunRowHandler (const TCommandRow& row, int id, int param)
{
    if (row.slot == TSlot::None || row.slot == TSlot::PaletteCommand || id == cmd::Record)
        return;
    RunHandler (id, param);
}

void OpenRecent (int id)
{
    auto& s = CommandDispatch();
    // An unset documentCount hook counts as no open documents. With four or more open, the command
    // is ignored.
    const int open = s.documents.documentCount ? s.documents.documentCount() : 0;
    if (open >= 4)
        return;
    // The entry must exist: these ids can be keyed whatever the list holds.
    const int index = id - cmd::FirstRecent;
    auto& recent = Settings().recentFiles;
    if (index >= recent.getNumFiles())
        return;
    if (s.documents.openScoreFile)
        s.documents.openScoreFile (recent.getFile (index));
}
} // namespace

CommandDispatchState::CommandDispatchState() : taskMakers ((size_t) TTask::Count), handlers (MakeSlots()) {}

// Assigning a fresh state also drops the makers, handlers, document hooks and clock, so they must
// be registered again before commands work.
void CommandDispatchState::Reset()
{
    *this = CommandDispatchState{};
}

CommandDispatchState& CommandDispatch()
{
    // Constructed on the first call, so code that registers slots during start-up finds it ready
    // whatever the initialisation order.
    static CommandDispatchState state;
    return state;
}

bool StoresLastCommand (int id)
{
    // Repeating a quick copy or an erase would work through a stale selection or hit, and
    // a Redo Pitches step through a chord already taken.
    return id != cmd::RepeatLast && id != cmd::QuickCopy && id != cmd::BreakBarline && id != cmd::RedoPitches &&
           !(id >= cmd::DeleteMeasureItem && id <= cmd::DeleteItems);
}

bool RunHandler (int id, int param)
{
    const auto* row = FindCommand (id);
    if (row == nullptr || row->slot == TSlot::None)
        return false;
    auto& handlers = CommandDispatch().handlers;
    const auto index = (size_t) row->slot;
    if (index < handlers.size() && handlers[index].run)
    {
        // The handler may replace the slots; run a copy.
        auto run = handlers[index].run;
        // Calling the slot's own function would destroy it in mid-call if the handler set its slot
        // anew. The result is true even for an empty slot: it says that the row names a slot, not
        // that the command ran.
        run (id, param);
    }
    else
        NotDone (SlotName (row->slot), id);
    return true;
}

bool IsHandled (int id)
{
    const auto* row = FindCommand (id);
    return row != nullptr && IsFilled (row->slot);
}

bool IsFilled (TSlot slot)
{
    const auto& handlers = CommandDispatch().handlers;
    // None has an entry in the vector too, but never counts as filled.
    return slot != TSlot::None && (size_t) slot < handlers.size() && handlers[(size_t) slot].run != nullptr;
}

bool IsFilled (TTask task)
{
    const auto& makers = CommandDispatch().taskMakers;
    return task != TTask::None && (size_t) task < makers.size() && makers[(size_t) task] != nullptr;
}

bool SetHandler (const juce::String& slotName, TCommandHandler handler)
{
    const auto slot = SlotNamed (slotName);
    auto& handlers = CommandDispatch().handlers;
    if (slot == TSlot::None || (size_t) slot >= handlers.size())
        return false;
    // Passing an empty function empties the slot again.
    handlers[(size_t) slot].run = std::move (handler);
    return true;
}

bool SetTaskMaker (const juce::String& taskName, TTaskMaker maker)
{
    const auto task = TaskNamed (taskName);
    if (task == TTask::None)
        return false;
    auto& makers = CommandDispatch().taskMakers;
    if (makers.size() < (size_t) TTask::Count)
        makers.resize ((size_t) TTask::Count);
    makers[(size_t) task] = std::move (maker);
    return true;
}

std::unique_ptr<CScoreTask> MakeSlotTask (TTask task, int id, CScore& score, const juce::String& name, int cmd,
                                          int param)
{
    if (!IsFilled (task))
    {
        NotDone (TaskName (task), id);
        return nullptr;
    }
    // A null from the maker itself is handed on without being logged, so callers must test the
    // result in either case.
    return CommandDispatch().taskMakers[(size_t) task](score, name, cmd, param);
}

juce::StringArray EmptySlots()
{
    juce::StringArray empty;
    // Starts at 1 to pass over None.
    for (int i = 1; i < (int) TTask::Count; ++i)
        if (!IsFilled ((TTask) i))
            empty.add (juce::String ("task ") + TaskName ((TTask) i));
    for (int i = 1; i < (int) TSlot::Count; ++i)
        if (!IsFilled ((TSlot) i))
            empty.add (juce::String ("handler ") + SlotName ((TSlot) i));
    return empty;
}

juce::StringArray TaskNames()
{
    juce::StringArray names;
    for (const auto& row : CommandRows())
        if (row.task != TTask::None)
            names.addIfNotAlreadyThere (TaskName (row.task));
    // The bend row is fetched apart from the table's rows, so its task is added separately,
    // without a duplicate if a row already names it.
    names.addIfNotAlreadyThere (TaskName (BendRow().task));
    return names;
}

juce::StringArray HandlerSlotNames()
{
    juce::StringArray names;
    for (int i = 1; i < (int) TSlot::Count; ++i)
        names.add (SlotName ((TSlot) i));
    return names;
}

void DoEditCommand (int id, int param)
{
    auto& s = CommandDispatch();
    if (id == cmd::RepeatLast)
    {
        // Repeat Last Command is never stored, so repeating never repeats itself.
        if (s.lastCommand >= 0 && s.lastCommand != cmd::RepeatLast)
            DispatchCommand (s.lastCommand, param);
        return;
    }
    RunTaskOrHandler (FindCommand (id), D::kEdit, id, param);
}

void DoPageCommand (int id, int param)
{
    RunTaskOrHandler (FindCommand (id), D::kPage, id, param);
}

void DoMeasureCommand (int id, int param)
{
    RunTaskOrHandler (FindCommand (id), D::kMeasure, id, param);
}

void DoNoteCommand (int id, int param)
{
    RunTaskOrHandler (FindCommand (id), D::kNote, id, param);
}

void DispatchCommand (int id, int param)
{
    const auto* row = FindCommand (id);
    if (row == nullptr)
        return;
    auto& s = CommandDispatch();
    switch (row->dispatch)
    {
        case D::kNew:
            if (s.documents.pageViewExists && s.documents.pageViewExists() && s.documents.newScore)
                s.documents.newScore();
            break;
        case D::kRecent:
            OpenRecent (id);
            break;
        case D::kEdit:
            DoEditCommand (id, param);
            break;
        case D::kPage:
            DoPageCommand (id, param);
            break;
        case D::kMeasure:
            DoMeasureCommand (id, param);
            break;
        case D::kNote:
            DoNoteCommand (id, param);
            break;
        case D::kTrack:
        case D::kItem:
        case D::kHandler:
            // These parts have no function of their own; passing the row's own dispatch value
            // makes the part test succeed.
            RunTaskOrHandler (row, row->dispatch, id, param);
            break;
        case D::kPaletteBlock:
            RunPaletteBlock (*row, id, param);
            break;
        case D::kNudge:
            RunNudge (*row, id, param);
            break;
        case D::kMarkPalette:
            // Skips the bend and track checks of RunPaletteBlock.
            RunRow (*row, id, param);
            break;
        case D::kInsertDynamic:
            RunInsertDynamic (*row, id);
            break;
        case D::kNone:
            RunRowHandler (*row, id, param);
            break;
    }
}
} // namespace kantorel
