/*
 * Applies one chosen change to the selected notes, or to controller events, using values held in a
 * single static hooks object. The RunDialog of either task offers a copy of the stored values to
 * an optional dialog, stores the answer for the next run, and takes its own clamped copy. OnItem
 * then applies that copy item by item, so it relies on RunDialog having come first. For raw notes
 * OnItem only marks that a new layout is due, and OnVoiceDone carries it out once for the voice.
 */
#include "edit/ModifyTasks.h"
#include "edit/EditTasks.h"

#include "items/Data.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The heads an edit of the note takes: the picked ones, every head when none is picked.
template <class F> void ForEachPickedHead (CRawNote& note, F&& f)
{
    // The first pass looks at every head before the second calls f, so one selected head is enough
    // to shut out the others. With only head 1 of three selected, f gets head 1; with none
    // selected it gets 0, 1 and 2.
    bool picked = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        picked = picked || note.Head (h).IsSelected();
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (! picked || note.Head (h).IsSelected())
            f (h, note.Head (h));
}
} // namespace

TModifyHooks& ModifyHooks()
{
    static TModifyHooks hooks;
    return hooks;
}

std::pair<int, int> TModifyOptions::Range (int property, int operation)
{
    const bool percent = operation == kScale || operation == kSetLegato;
    // A duration amount may reach 99 * 480 + 479 = 47999 clocks. That is above kMaxLength, so
    // OnItem still has to cut the resulting length to 32767.
    if (property == kDuration)
        return percent ? std::pair {0, 999} : std::pair {0, 99 * kClocksPerQuarter + kClocksPerQuarter - 1};
    return percent ? std::pair {1, 999} : std::pair {1, 127};
}

int TModifyOptions::Apply (int operation, int a, int m)
{
    // The product is formed in 64 bits so that value times percent cannot overflow, and the result
    // is cut to the int range at the end. Scaling 240 by 150 gives 36000 / 100 = 360; the division
    // drops any fraction.
    const int64_t v = a, amount = m;
    int64_t r = v;
    switch (operation)
    {
        case kSet: r = amount; break;
        case kScale:
        case kSetLegato: r = v * amount / 100; break;
        case kAdd: r = v + amount; break;
        case kSubtract: r = v - amount; break;
        case kSetMaximum: r = std::min (v, amount); break;
        case kSetMinimum: r = std::max (v, amount); break;
        default: break;
    }
    return (int) std::clamp<int64_t> (r, INT32_MIN, INT32_MAX);
}

int TModifyCtrlOptions::NewValue (int value) const
{
    if (! modify)
        return std::clamp (value, 0, 127);
    int r = value;
    switch (mode)
    {
        case 0: r = values[0]; break;
        // Adding 49 rounds to the nearest value with an exact half going down: 50 percent of 5 is
        // 299 / 100 = 2, while 51 percent is 304 / 100 = 3. At 100 percent each value from 0 to
        // 127 stays as it was.
        case 1: r = (std::clamp (values[1], 10, 900) * value + 49) / 100; break;
        case 2: r = value + values[2]; break;
        case 3: r = value - values[3]; break;
        default: break;
    }
    return std::clamp (r, 0, 127);
}

// Modify Notes ---------------------------------------------------------------------------

void CModifyTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    SetDeselect (false);
    SetRepaintLinearViews();
}

bool CModifyTask::RunDialog()
{
    auto& hooks = ModifyHooks();
    if (hooks.runNotesDialog)
    {
        // The dialog works on a copy, so cancelling leaves the stored values as they were.
        TModifyOptions asked = hooks.notes;
        if (! hooks.runNotesDialog (asked))
            return false;
        hooks.notes = asked;
    }
    options = hooks.notes;
    // Both clamps must come before Amount() is called, because operation and property are its
    // indexes into the amounts table. The amount comes last, since its range depends on both.
    options.operation = std::clamp (options.operation, 0, (int) TModifyOptions::kOperationCount - 1);
    options.property = std::clamp (options.property, 0, (int) TModifyOptions::kPropertyCount - 1);
    // Legato is a length: on a velocity it would set nonsense.
    if (options.operation == TModifyOptions::kSetLegato && options.property != TModifyOptions::kDuration)
        return false;
    const auto [low, high] = TModifyOptions::Range (options.property, options.operation);
    options.Amount() = std::clamp (options.Amount(), low, high);
    return true;
}

void CModifyTask::OnItem()
{
    if (item == nullptr || cell == nullptr || (item->type != ItemType::kNote && item->type != ItemType::kRawNote))
        return;
    auto& note = static_cast<CRawNote&> (*item);
    const int op = options.operation, m = options.Amount();
    ForEachPickedHead (note,
                       [&] (int h, TNoteHead& head)
                       {
                           switch (options.property)
                           {
                               case TModifyOptions::kOnVelocity:
                                   // A velocity is held to 1..127, so subtracting or scaling down
                                   // stops at 1 and does not reach 0.
                                   head.onVelocity = (uint8_t) std::clamp (TModifyOptions::Apply (op, head.onVelocity, m), 1, 127);
                                   break;
                               case TModifyOptions::kOffVelocity:
                                   head.offVelocity = (uint8_t) std::clamp (TModifyOptions::Apply (op, head.offVelocity, m), 1, 127);
                                   break;
                               default:
                               {
                                   int a = head.clocks;
                                   if (op == TModifyOptions::kSetLegato)
                                   {
                                       // Up to the next attack of the voice; a notated note stops at
                                       // the bar line (its tie carries it on), a raw note may overhang.
                                       a = cell->GetTimeToNextNote (note, h);
                                       if (note.type == ItemType::kNote)
                                           a = std::min (a, cell->GetBarLength() - note.GetClock());
                                       // The clock is taken off before the percentage is applied.
                                       // For a notated note at 1440 in a bar of 1920 whose next
                                       // attack is 960 away, the bar line limits a to 480; one
                                       // less is 479, and 80 percent of that is 383.
                                       a -= 1;
                                   }
                                   // The length is stored in 16 bits, hence the upper limit of
                                   // 32767; the lower limit keeps every head at least one clock
                                   // long.
                                   head.clocks = (int16_t) std::clamp (TModifyOptions::Apply (op, a, m), 1,
                                                                       (int) TModifyOptions::kMaxLength);
                                   break;
                               }
                           }
                       });
    // Only a raw note asks for a new layout here. The flag delays it until the voice is done, so
    // that it runs once and not in the middle of the walk over the items.
    if (note.type == ItemType::kRawNote)
        relayout = true;
    SetChanged();
}

void CModifyTask::OnVoiceDone()
{
    if (! relayout || cell == nullptr)
        return;
    relayout = false;
    Relayout();
}

// Modify Controller ----------------------------------------------------------------------

void CModifyCtrlTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    SetDeselect (true);
    SetRepaintLinearViews();
}

bool CModifyCtrlTask::RunDialog()
{
    auto& hooks = ModifyHooks();
    if (hooks.runControllerDialog)
    {
        TModifyCtrlOptions asked = hooks.controller;
        if (! hooks.runControllerDialog (asked))
            return false;
        hooks.controller = asked;
    }
    options = hooks.controller;
    options.from = std::clamp (options.from, 0, 127);
    options.to = std::clamp (options.to, 0, 127);
    // With neither part chosen there is nothing to do, and the task ends here.
    return options.reassign || options.modify;
}

void CModifyCtrlTask::OnItem()
{
    if (item == nullptr || item->type != ItemType::kController)
        return;
    auto& data = static_cast<CData&> (*item);
    int number = data.GetMidiController();
    if (options.reassign && number == options.from)
        number = options.to;
    // The new value does not depend on the controller number: with modify on, events of other
    // numbers than from are changed too. With it off, the value is still held to 0..127.
    const int value = options.NewValue (data.GetMidiControllerValue());
    data.SetDataBytes (number, value);
    SetChanged();
}

void InstallModifyTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CModifyNotesTask", StartedTask<CModifyTask>);
    setTaskMaker ("CModifyControllerTask", StartedTask<CModifyCtrlTask>);
}
} // namespace kantorel
