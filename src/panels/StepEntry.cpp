/*
 * Turns note, chord and rest steps into score edits at the current position, and routes keys,
 * commands and polled MIDI to them. EnterStep brings the position into a real measure, saves the
 * cells around it in an undo task, lets EnterInto change the cell, then either rolls back or moves
 * the position past the step. A tie asked for before its second note exists waits in the panels'
 * shared state until the next note step succeeds. InsertNoteAtPosition does a similar entry inside
 * a task its caller owns. InstallStepInput must run first for the keyboard and MIDI routes, since
 * it fills the service hooks and starts the polling timer.
 */
#include "panels/StepEntry.h"

#include "edit/EditState.h"
#include "edit/EntrySpacing.h"
#include "edit/ScoreTask.h"
#include "edit/TieTask.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/RawNote.h"
#include "model/CellItemContext.h"
#include "model/ModelState.h"
#include "model/NoteEntry.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "panels/PaletteCommands.h"
#include "panels/ToolBox.h"
#include "panels/ToolPanel.h"
#include "playback/MidiQueue.h"
#include "playback/Transport.h"
#include "util/CommandIds.h"
#include "widgets/AppShell.h"
#include "widgets/ToolState.h"
#include "edit/UndoList.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace kantorel
{
namespace
{
// The insertion point as measure and clock, brought into the measure it lies in.
struct TInsertAt
{
    int bar = 0;
    int clock = 0;
};

// The result is at least 1, so the loops in Normalise get closer to their end with each pass. A
// measure that cannot be fetched counts as 1920 clocks.
int LengthOf (CScore& score, int bar)
{
    const auto* b = score.GetBar (bar);
    return b != nullptr ? std::max (b->GetLength(), 1) : 1920;
}

// With measures of 1920 clocks, measure 1 at clock -480 becomes measure 0 at 1440, and measure 0
// at 2400 becomes measure 1 at 480. A clock equal to the measure's length moves to the next
// measure at 0, except in the last measure, where it stays and marks the score's end. The score
// must have at least one measure, so callers test IsEmpty first.
TInsertAt Normalise (CScore& score, TInsertAt p)
{
    const int last = score.GetBars().Count() - 1;
    while (p.clock < 0 && p.bar > 0)
        p.clock += LengthOf (score, --p.bar);
    // The length taken off is that of the measure being left, because the index goes up after it
    // is read; the loop above lowers the index first, to add the length of the measure being
    // entered.
    while (p.bar < last && p.clock >= LengthOf (score, p.bar))
        p.clock -= LengthOf (score, p.bar++);
    p.clock = std::clamp (p.clock, 0, LengthOf (score, p.bar));
    return p;
}

// The item is cleared because it belongs to the old position and would no longer match the new
// clock.
void MoveTo (CScore& score, TInsertAt p)
{
    p = Normalise (score, p);
    score.GetCurrentPos().item = nullptr;
    score.SetCurrentClock (p.bar, p.clock);
}

// The note or rest of the staff and voice that starts at the clock.
CBarItem* ItemAt (CTrkBar& cell, TStaffVoice pair, int clock)
{
    if (!cell.HasBuffer())
        return nullptr;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && i->clock == clock &&
            i->GetStaff() == pair.staff && (i->GetVoice() & 7) == pair.voice &&
            !static_cast<CRawHead&> (*i).IsGrace())
            return i;
    return nullptr;
}

// Finds what the last entry made by its flags, transient and selected together. That works only
// when the older transient flags in the cell were cleared before the entry.
CBarItem* MadeItem (CTrkBar& cell)
{
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && i->IsTransient() && i->IsSelected())
            return i;
    return nullptr;
}

// Makes the step one note at a time: the first pass enters a note or rest, and later passes add
// heads to it. A false return can leave the cell half changed, so the caller must roll its task
// back. On success endClock is the clock just after the step.
bool EnterInto (CScore& score, CTrkBar& cell, const TStep& step, TScorePos pos, int& endClock)
{
    const TStaffVoice pair = pos.staffVoice;
    auto& entry = NoteEntry();
    const double length = EntryDuration (pos.durationIndex, !step.isNote, entry.dots, entry.tupletTop, entry.tupletBottom);
    score.GetSelection().DeselectAll();
    // Old transient flags go first, otherwise MadeItem and the loop at the end could take an
    // earlier item for the new one.
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        i->SetTransient (false);
    auto* there = ItemAt (cell, pair, pos.clock);
    // For a replacing step the old note is turned into rests before the entry, so the new pitches
    // do not join it. Without replace the note stays as the position's item and takes the new
    // heads.
    if (step.isNote && step.replace && there != nullptr && there->type == ItemType::kNote)
        there = cell.NotesToRests (*there, length);
    pos.item = there;
    // A rest has a count of 0, yet the loop below still runs once for it.
    const int count = step.isNote ? juce::jlimit (1, TStep::kMaxNotes, step.count) : 0;
    int clef = 0, key = 0;
    // The track's clef and key are the starting values; the lookup at the slot then puts in those
    // that hold there, which the staff position of each pitch depends on.
    if (auto* track = cell.GetTrack())
        clef = track->clef, key = track->key;
    cell.GetClefKeyAtClock (pos.slot, pair.staff, clef, key);
    for (int n = 0; n < std::max (count, 1); ++n)
    {
        if (step.isNote)
        {
            const int pitch = juce::jlimit (0, 127, step.notes[n].pitch);
            pos.pitch = pitch;
            pos.staffPos = PitchToStaffPos (pitch, clef, key) + step.notes[n].staffOffset;
            pos.accidental = -1;
        }
        // The copy lets the next pass start from the position as it was before the entry, with
        // just the item, clock, slot and voice taken over from the note made.
        const TScorePos before = pos;
        const bool entered = step.isNote ? cell.EnterNote (pos, true) : cell.EnterRest (pos, true);
        if (!entered)
            return false;
        auto* made = MadeItem (cell);
        if (made == nullptr)
            return false;
        if (step.isNote && (made->type == ItemType::kNote))
        {
            // Heads are matched by pitch, since a chord may hold heads from earlier passes or from
            // a note that was already there. The on velocity is kept at 1 or more because MIDI
            // reads a note-on of velocity 0 as a note-off.
            auto& note = static_cast<CRawNote&> (*made);
            for (int h = 0; h < note.GetHeadCount(); ++h)
                if (note.Head (h).pitch == (uint8_t) juce::jlimit (0, 127, step.notes[n].pitch))
                {
                    note.Head (h).onVelocity = (uint8_t) juce::jlimit (1, 127, step.notes[n].onVelocity);
                    note.Head (h).offVelocity = (uint8_t) juce::jlimit (0, 127, step.notes[n].offVelocity);
                }
        }
        // Tuplet lengths need not be whole, so the end is rounded: a length of 137.14 clocks from
        // clock 480 ends at 617.
        endClock = made->clock + (int) std::lround (length);
        // Further notes of a chord join the note just made.
        pos = before;
        pos.item = made;
        pos.clock = made->clock;
        pos.slot = made->GetSlot();
        pos.voice = made->GetVoice() & 7;
        pos.staffVoice.voice = pos.voice;
    }
    // With the step-input mark on, the note made carries it (accent, staccato ...).
    const auto& tools = ToolState();
    if (step.isNote && tools.stepMarkOn && pos.item != nullptr && pos.item->type == ItemType::kNote)
    {
        // After the loop pos.item is the finished note with all its heads, so the mark is added
        // once and not per head. A mark the note cannot take is left out without failing the step;
        // a failed AddMark does fail it.
        const CCellItemContext context (cell);
        auto* note = static_cast<CNote*> (pos.item);
        if (note->CanTakeMark (tools.stepMark))
        {
            TNoteMark mark {};
            note->InitMark (mark, tools.stepMark, 0, 0, false, context);
            if (CNote::AddMark (cell.Items(), note, mark) == nullptr)
                return false;
        }
    }
    // The entry selects what it made; a step leaves nothing selected.
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
    {
        // The transient flag tells the items of this entry from the rest of the cell.
        if (!i->IsTransient())
            continue;
        i->SetSelected (false);
        if (i->type == ItemType::kNote)
            for (int h = 0; h < static_cast<CRawNote&> (*i).GetHeadCount(); ++h)
                static_cast<CRawNote&> (*i).Head (h).SetSelected (false);
    }
    return true;
}
auto& PendingTie()
{
    return Panels().pendingTie;
}

// Staff and voice are limited in the same way as in EnterStep, so a tie searches the staff and
// voice that the steps go into.
TStaffVoice CurrentPair (const TScorePos& c)
{
    return {juce::jlimit (0, 2, c.staffVoice.staff), juce::jlimit (0, 7, c.voice)};
}

// The pending tie, made now that a note follows its note.
void TiePending (CScore& score)
{
    // The pending tie is emptied before it is tried, so it gets one attempt even when a test below
    // returns early. The stored score is merely compared with the one passed in, not used through
    // its pointer.
    auto p = std::exchange (PendingTie(), {});
    if (p.score != &score)
        return;
    auto* cell = score.GetTrkBar (p.track, p.bar);
    if (cell == nullptr || !cell->HasBuffer())
        return;
    // The note is looked up again by measure, clock, staff and voice, as the step just entered may
    // have changed the cell's items.
    if (auto* note = cell->FindNoteOrRestAtClock (p.pair, p.clock, false); note != nullptr && note->type == ItemType::kNote)
        TieNote (score, p.track, p.bar, *note);
}
} // namespace

bool TieNote (CScore& score, int track, int bar, CBarItem& note)
{
    auto* cell = score.GetTrkBar (track, bar);
    if (cell == nullptr || note.type != ItemType::kNote)
        return false;
    score.GetSelection().DeselectAll();
    // The tie task is given its note through the selection, so the selection is emptied before and
    // set to this one note.
    score.GetSelection().ExtendBounds (note, -1, cell);
    const int before = score.GetUndoCount();
    auto task = std::make_unique<CAddTieTask>();
    if (task->Start (&score, kTieNoteName, cmd::Tie, -1))
        CUndoList (score).DoTask (std::move (task));
    else
        task->Rollback();
    score.GetSelection().DeselectAll();
    // Success is read from the undo count: if no step was added to the list, nothing was tied.
    return score.GetUndoCount() > before;
}

// Ties at once when a following note exists, otherwise records the note for TiePending. Both cases
// return true, so true does not mean that a tie is already in the score; StepTiePending tells the
// two apart.
bool TieStepNote (CScore& score)
{
    PendingTie() = {};
    if (score.IsEmpty())
        return false;
    const auto& c = score.GetCurrent();
    const TInsertAt at = Normalise (score, {std::clamp (c.bar, 0, score.GetBars().Count() - 1), c.clock});
    auto* cell = score.GetTrkBar (c.track, at.bar);
    auto* bar = score.GetBar (at.bar);
    if (cell == nullptr || bar == nullptr)
        return false;
    const TStaffVoice pair = CurrentPair (c);
    // The note before the insertion point: the last step entered.
    int noteBar = at.bar;
    // The search may run back over several measures and reports where it ended in noteBar. A note
    // more than one measure before the insertion point is refused.
    auto* note = cell->FindPrevNote (pair, bar->ClockToSlot (at.clock, false), &noteBar);
    if (note == nullptr || note->type != ItemType::kNote || noteBar < at.bar - 1)
        return false;
    auto* noteCell = score.GetTrkBar (c.track, noteBar);
    if (noteCell == nullptr)
        return false;
    int nextBar = noteBar;
    auto* next = noteCell->FindNextNoteAfter (pair, note->GetSlot(), &nextBar);
    if (next != nullptr && next->type == ItemType::kNote && nextBar <= noteBar + 1)
        return TieNote (score, c.track, noteBar, *note);
    // Place and clock are stored instead of the item's address, which a later edit could make
    // invalid.
    PendingTie() = {&score, c.track, noteBar, note->clock, pair};
    return true;
}

bool StepTiePending()
{
    return PendingTie().score != nullptr;
}

int StepValueClocks()
{
    // The double remainder brings negative values into 0 to 8 as well: -1 becomes 8 and 9 becomes
    // 0.
    const int value = ((ToolState().noteValue % 9) + 9) % 9;
    return std::max (CRawHead::IndexClocks (value), 1);
}

// Each way out after the task has begun must either roll it back or leave it on the undo list. The
// insertion point moves on success alone.
bool EnterStep (CScore& score, const TStep& step)
{
    if (score.IsEmpty() || (step.isNote && step.count <= 0))
        return false;
    auto& c = score.GetCurrent();
    const TInsertAt at = Normalise (score, {std::clamp (c.bar, 0, score.GetBars().Count() - 1), c.clock});
    auto* cell = score.GetTrkBar (c.track, at.bar);
    // At the very end of the last measure there is no room for a step.
    if (cell == nullptr || at.clock >= LengthOf (score, at.bar))
        return false;
    const auto& t = ToolState();
    // Work is done on a copy, so the score's own position is not written through pos while the
    // step can still fail.
    TScorePos pos = c;
    pos.bar = at.bar;
    pos.clock = at.clock;
    if (auto* bar = score.GetBar (at.bar))
        pos.slot = bar->ClockToSlot (at.clock, false);
    pos.trkBarPtr = cell;
    pos.grace = false;
    pos.durationIndex = juce::jlimit (0, 8, ((t.noteValue % 9) + 9) % 9);
    pos.voice = juce::jlimit (0, 7, c.voice);
    pos.staffVoice = {juce::jlimit (0, 2, c.staffVoice.staff), pos.voice};
    pos.stemChoice = t.stemDirection;
    pos.tupletTop = pos.tupletBottom = 0;
    // The dots and tuplet reach EntryDuration in EnterInto through this shared entry state, so
    // they must be set before it is called. A tuplet counts when both its numbers are above 0;
    // otherwise both are set to 0.
    auto& entry = NoteEntry();
    entry.dots = juce::jlimit (0, 3, (int) t.dots);
    const bool tuplet = t.tupletCount > 0 && t.tupletSpace > 0;
    entry.tupletTop = tuplet ? t.tupletCount : 0;
    entry.tupletBottom = tuplet ? t.tupletSpace : 0;

    // Kept so that a failed step can make the earlier task current again.
    auto* previous = score.GetCurrentTask();
    // The step can tie into the next measure; the one before holds beams and ties into it.
    const int first = std::max (at.bar - 1, 0), last = std::min (at.bar + 1, score.GetBars().Count() - 1);
    const juce::String name = step.isNote ? kStepNoteName : kStepRestName;
    // On the shown score the command floor's named step is pushed at once; another score
    // gets a step of its own, pushed when the entry succeeds.
    std::unique_ptr<CScoreTask> own;
    CScoreTask* task = nullptr;
    const bool listed = StepInputServices().beginUndoStep && Model().shownScore == &score;
    if (listed)
        task = StepInputServices().beginUndoStep (name, c.track, first, c.track, last);
    else
    {
        try
        {
            own = std::make_unique<CScoreTask>();
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        // If either call fails, task stays null and the own task is destroyed on return, before
        // any cell has been changed.
        if (own->Begin (&score, name) && own->SaveCells (c.track, first, c.track, last))
            task = own.get();
    }
    if (task == nullptr)
    {
        score.SetCurrentTask (previous);
        return false;
    }
    int endClock = at.clock;
    bool ok = false;
    try
    {
        // Running out of memory partway is treated like a refused entry, so the rollback below
        // still runs.
        ok = EnterInto (score, *cell, step, pos, endClock);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    // An over-full measure is put to the user as on entry with the mouse; anything but
    // "Yes" ("No", Escape, closing the question) takes the step back.
    if (ok && cell->CheckRhythm() > 0)
        if (auto& ask = EditState().askTooManyBeats; ask && ask() != 1)
            ok = false;
    // Where no question is installed, an over-full measure is accepted and the step stays.
    if (!ok)
    {
        // The rollback comes before the removal from the list, and task is not used after it.
        task->Rollback();
        if (listed)
            score.RemoveLastTask();
        score.SetCurrentTask (previous);
        score.GetSelection().DeselectAll();
        return false;
    }
    // The measure that took the step is spaced again and its system re-justified; a
    // failed save leaves the layout as it was.
    RespaceEnteredMeasure (*task, at.bar);
    task->SetChanged();
    // The list takes over the task only now, so a failed step on another score leaves nothing on
    // it.
    if (own != nullptr)
        CUndoList (score).AddTask (std::move (own));
    score.GetSelection().DeselectAll();
    // An end clock equal to the measure's length moves to clock 0 of the next measure. In the last
    // measure it stays at the end, where the next EnterStep returns false.
    MoveTo (score, {at.bar, endClock});
    // The tie needs the new note in the score, so it comes last and makes an undo step of its own.
    // A rest breaks the link and drops the waiting tie.
    if (step.isNote)
        TiePending (score);
    else
        PendingTie() = {};
    return true;
}

// Only the sign of direction counts. With a value of 480 clocks, a step back from clock 0 gives
// -480, which MoveTo turns into 1440 of a preceding 1920-clock measure. Moving by hand drops a
// waiting tie.
void StepInsertionPoint (CScore& score, int direction)
{
    if (score.IsEmpty() || direction == 0)
        return;
    PendingTie() = {};
    auto& c = score.GetCurrent();
    const TInsertAt at = Normalise (score, {std::clamp (c.bar, 0, score.GetBars().Count() - 1), c.clock});
    MoveTo (score, {at.bar, at.clock + (direction < 0 ? -1 : 1) * StepValueClocks()});
}

// Unlike StepInsertionPoint, this leaves a waiting tie in place.
void AdvanceInsertionPoint (CScore& score, int clocks)
{
    if (score.IsEmpty() || clocks <= 0)
        return;
    auto& c = score.GetCurrent();
    const TInsertAt at = Normalise (score, {std::clamp (c.bar, 0, score.GetBars().Count() - 1), c.clock});
    MoveTo (score, {at.bar, at.clock + clocks});
}

namespace
{
// A clock late in a held note of the staff and voice (in the last quarter of its span and
// past the first) moves to that note's clock.
int JoinHeldNote (CTrkBar& cell, TStaffVoice pair, int clock)
{
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
    {
        if (i->type != ItemType::kNote || !pair.Matches (i->GetStaffVoice()) || static_cast<CRawHead&> (*i).IsGrace())
            continue;
        const int from = i->clock, to = static_cast<CRawHead&> (*i).GetEndClock();
        const int span = to - from;
        // For a note from 0 to 1920 the quarter is 480, so clocks 1440 to 1919 give 0 and 1439 is
        // kept. A span under 4 clocks has a quarter of 0 and never draws a clock to it.
        if (span > 0 && clock < to && clock > from + span / 4 && clock >= to - span / 4)
            return from;
    }
    return clock;
}

// Scroll view uses index 0 for every measure. With -1 the caller marks no line for refresh.
int LineIndexOf (CScore& score, const CBar& bar)
{
    if (score.IsScrollView())
        return 0;
    for (int i = 0; i < score.GetLines().Count(); ++i)
        if (score.GetLine (i) == bar.GetLine())
            return i;
    return -1;
}
} // namespace

TEnteredNote InsertNoteAtPosition (CScore& score, const TScorePos& at, int clock, CScoreTask& task, bool joinHeld)
{
    auto* cell = at.bar >= 0 ? score.GetTrkBar (at.track, at.bar) : nullptr;
    auto* bar = score.GetBar (at.bar);
    auto* track = score.GetTrack (at.track);
    if (cell == nullptr || bar == nullptr || track == nullptr || at.pitch < 0 || at.pitch > 127)
        return {};
    const auto& tools = ToolState();
    auto& entry = NoteEntry();
    // The entry state is shared with the step input, so its dots and tuplet are kept here and put
    // back once the note is entered.
    const NoteEntryState kept = entry;
    entry.dots = juce::jlimit (0, 3, (int) tools.dots);
    const bool tuplet = tools.tupletCount > 0 && tools.tupletSpace > 0;
    entry.tupletTop = tuplet ? tools.tupletCount : 0;
    entry.tupletBottom = tuplet ? tools.tupletSpace : 0;
    TScorePos pos = at;
    pos.trkBarPtr = cell;
    pos.barPtr = bar;
    pos.item = nullptr;
    pos.grace = false;
    pos.durationIndex = juce::jlimit (0, 8, ((tools.noteValue % 9) + 9) % 9);
    pos.tupletTop = pos.tupletBottom = 0;
    pos.accidental = -1;
    pos.voice = juce::jlimit (0, 7, at.voice);
    pos.staffVoice = {juce::jlimit (0, 2, at.staff), pos.voice};
    const double value = EntryDuration (pos.durationIndex, false, entry.dots, entry.tupletTop, entry.tupletBottom);
    // At least 1, as the clock is divided by it below.
    const int length = std::max (1, (int) std::lround (value));
    const int barLength = LengthOf (score, at.bar);
    if (clock < 0)
    {
        // Rounding down to the value: clock 1100 with a length of 480 has a remainder of 140 and
        // becomes 960.
        clock = std::max (0, bar->SlotToClock (at.slot));
        clock -= clock % length;
    }
    // The last clock allowed is one before the measure's end, so the note starts inside the
    // measure.
    clock = std::clamp (clock, 0, std::max (barLength - 1, 0));
    if (joinHeld && !StepEntryActive())
        clock = JoinHeldNote (*cell, pos.staffVoice, clock);
    pos.clock = clock;
    // The slot, and the clef and key that hold there, are worked out after the clock has its final
    // value; joining a held note may have moved it.
    pos.slot = bar->ClockToSlot (clock, false);
    int clef = track->clef, key = track->key;
    cell->GetClefKeyAtClock (pos.slot, pos.staffVoice.staff, clef, key);
    pos.staffPos = PitchToStaffPos (at.pitch, clef, key);
    const auto restore = [&] { entry.dots = kept.dots, entry.tupletTop = kept.tupletTop, entry.tupletBottom = kept.tupletBottom; };
    // The cell must be saved before its first change, or the task would have no earlier state to
    // return to.
    if (!task.SaveCell (*cell))
    {
        restore();
        return {};
    }
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        i->SetTransient (false);
    // The settings are put back straight after the entry, before its result is tested, so a
    // refusal restores them too. A refusal also returns before the task is marked as changed.
    const bool entered = cell->EnterNote (pos, true);
    restore();
    if (!entered)
        return {};
    task.SetChanged();
    task.AddCellUpdate (*cell);
    if (const int line = LineIndexOf (score, *bar); line >= 0)
        task.AddLineUpdate (line);
    const int percent = juce::jlimit (1, 100, (int) tools.durationPercent);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (i->type == ItemType::kNote && i->IsTransient())
        {
            auto& note = static_cast<CRawNote&> (*i);
            TEnteredNote made {&note, -1};
            // The first head of the pitch is taken. A note with a single head is accepted whatever
            // its pitch, which is then set to the one asked for.
            for (int h = 0; h < note.GetHeadCount(); ++h)
                if (made.head < 0 && (note.Head (h).pitch == at.pitch || note.GetHeadCount() == 1))
                    made.head = h;
            if (made.head < 0)
                return {};
            auto& head = note.Head (made.head);
            head.pitch = (uint8_t) at.pitch;
            head.onVelocity = 64;
            // Adding 49 before dividing rounds to the nearest clock with halves going down: 99
            // percent of 137 is 135.63 and gives 136, 50 percent is 68.5 and gives 68. The limits
            // keep at least one clock and fit the 16-bit field.
            head.clocks = (int16_t) std::clamp ((percent * length + 49) / 100, 1, 32767);
            head.SetSelected (true);
            return made;
        }
    return {};
}

namespace
{
// The tool panel's timer: the MIDI step-input poll. It also joins the tool panel's keys
// to the main window, ahead of the window's key mappings, once the window exists.
class CStepPollTimer : public juce::Timer, public juce::DeletedAtShutdown, private juce::KeyListener
{
public:
    // Leaves neither the window nor the panels' state pointing at a deleted timer.
    ~CStepPollTimer() override
    {
        stopTimer();
        if (auto* w = window.getComponent())
            w->removeKeyListener (this);
        if (Panels().stepPoll == this)
            Panels().stepPoll = nullptr;
    }
    void timerCallback() override
    {
        auto* main = AppShell().mainWindow;
        // The window is compared on each tick, so the listener is added soon after the window
        // appears and moves along if another one takes its place. The safe pointer turns null when
        // the window is deleted, so no listener is removed from a dead component.
        if (main != window.getComponent())
        {
            if (auto* old = window.getComponent())
                old->removeKeyListener (this);
            window = main;
            if (main != nullptr)
                main->addKeyListener (this);
        }
        PollStepInput (juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown());
    }

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        const auto mods = key.getModifiers();
        return !mods.isCtrlDown() && !mods.isAltDown() && HandleToolPanelKey (key);
    }
    juce::Component::SafePointer<juce::Component> window;
};

std::function<void()>& RefreshHook()
{
    return Panels().services.refreshScore;
}

void Refresh()
{
    if (auto& r = RefreshHook())
        r();
}

bool Plain (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown();
}

void ToolPanelCommand (int id)
{
    auto& t = ToolState();
    // The table is indexed by the distance from the first id, so these command ids must be
    // consecutive and in the table's order.
    if (id >= cmd::OpenSymbolTools && id <= cmd::OpenLyricTools)
    {
        static constexpr int kKinds[] = {kPaletteNotes, kEntryText, kEntryChords, kEntryLyrics};
        ActivatePaletteKind (kKinds[id - cmd::OpenSymbolTools]);
    }
    else if (id == cmd::EnableStepInput)
    {
        // The command toggles the setting. When the notes palette exists the change goes through
        // it, otherwise the setting is changed directly.
        const bool on = !t.stepInputEnabled;
        CNoteTools* notes = nullptr;
        if (auto* host = Panels().host)
            notes = dynamic_cast<CNoteTools*> (host->FindPalette (kPaletteNotes));
        if (notes != nullptr)
            notes->EnableStepInput (on);
        else
            SetStepInputEnabled (on);
    }
    else if (id == cmd::EnableAddArticulation)
        SetStepInputMark (t.stepMarkOn ? -1 : t.stepMark);
}
} // namespace

// The order of the tests decides who gets a key: the panel's page, Escape, the quick symbols, the
// selection, step entry, then the note shortcuts. False leaves the key to whoever handles it next.
bool HandleToolPanelKey (const juce::KeyPress& key)
{
    // A page result of 0 lets the tests below go on; a negative one ends the handling with the key
    // unused.
    if (auto* panel = ToolPanel())
        if (const int page = panel->HandlePageKey (key); page != 0)
            return page > 0;
    auto* score = PanelScore();
    const int code = key.getKeyCode();
    // Escape is used up even with no score shown, since the tool mode changes in any case.
    if (code == juce::KeyPress::escapeKey && Plain (key))
    {
        SetEditTool (kModeSelect, -1);
        if (score != nullptr)
        {
            score->GetCurrentPos().item = nullptr;
            score->GetSelection().DeselectAll();
        }
        Refresh();
        return true;
    }
    // "P": the quick symbols at the mouse.
    if (const auto c = key.getTextCharacter(); (c == 'p' || c == 'P') && !key.getModifiers().isCtrlDown()
                                                && !key.getModifiers().isAltDown())
    {
        // The key counts as used even when no quick-symbols service is installed.
        if (auto& quick = Panels().services.quickSymbols)
            quick();
        return true;
    }
    const bool stepEntry = StepEntryActive();
    if (score != nullptr && ScoreHasSelection() && !stepEntry)
    {
        const auto& t = ToolState();
        const auto c = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());
        // With a selection and no step entry, keys in select mode are passed on, as are F, N and S
        // while inserting with the notes palette. This has to come before the shortcuts, which
        // would otherwise get them.
        if (t.mode == kModeSelect || (t.mode == kModeInsert && t.palette == kPaletteNotes && (c == 'F' || c == 'N' || c == 'S')))
            return false;
        // In the other modes the plain delete and arrow keys are still passed on while something
        // is selected.
        if (Plain (key) && (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey || code == juce::KeyPress::leftKey
                            || code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey || code == juce::KeyPress::downKey))
            return false;
    }
    if (stepEntry && HandleStepInputKey (key))
    {
        Refresh();
        return true;
    }
    return HandleNoteShortcutKey (key);
}

void InstallStepInput (TStepInputInstall install)
{
    auto& s = StepInputServices();
    // The score is fetched on each call and not captured, so the service follows whichever score
    // the panels show. A refused step causes no repaint.
    s.enterStep = [] (const TStep& step)
    {
        if (auto* score = PanelScore())
            if (EnterStep (*score, step))
                Refresh();
    };
    s.moveInsertionPoint = [] (int direction)
    {
        if (auto* score = PanelScore())
        {
            StepInsertionPoint (*score, direction);
            Refresh();
        }
    };
    s.tieNote = []
    {
        if (auto* score = PanelScore())
            if (TieStepNote (*score))
                Refresh();
    };
    // A recording takes the MIDI input's notes into the score itself.
    s.midiBusy = [] { return GetTransportState() == 2; };
    // This may be empty; EnterStep then makes a task of its own for the shown score too.
    s.beginUndoStep = install.beginUndoStep;
    if (install.refresh)
    {
        RefreshHook() = install.refresh;
        // The palettes' changes that show on the page (the mixer's mute, the dynamics
        // insertion) repaint it the same way.
        if (!Panels().services.repaintMainView)
            Panels().services.repaintMainView = install.refresh;
    }
    if (install.setHandler)
        install.setHandler ("tool panels", [] (int id, int) { ToolPanelCommand (id); });
    auto& p = Panels();
    // A repeated call keeps the running timer, so there is never a second poll or a second key
    // listener.
    if (p.stepPoll == nullptr)
    {
        // JUCE deletes the object at shutdown through DeletedAtShutdown, so the pointer kept here
        // does not own it. The timer ticks every 50 ms.
        p.stepPoll = new CStepPollTimer();
        p.stepPoll->startTimer (50);
    }
}
} // namespace kantorel
