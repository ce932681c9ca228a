// Measure-level and layout tasks on the dense score of 64 tracks x 2,000 measures (a note
// on each beat of every cell): a key signature on all staves from measure 1 (under 3 s,
// its undo under 200 ms), Recalc Layout, Re-space Staves over the whole score and Hide
// Empty Staves to the end (each within 1.5 times the layout step of opening the score,
// timed here as BM_LayoutStep; undo under 200 ms), a tempo over 2,000 measures (under
// 100 ms), each repeat of a held nudge of 500 notes (under 10 ms) and Modify Notes on
// 100,000 heads (under 100 ms).

#include "edit/HideStavesTask.h"
#include "edit/KeySigTask.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/ModifyTasks.h"
#include "edit/NoteTaskOptions.h"
#include "edit/NudgeTask.h"
#include "edit/RecalcLayoutTask.h"
#include "edit/RespaceStavesTask.h"
#include "edit/TempoTask.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/SelectionState.h"
#include "util/CommandIds.h"

#include "BenchNotes.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace kantorel;

namespace
{
// Times score-wide edit tasks, and for some of them their undo, on a score filled with quarter
// notes. The fixture resets the global options and hooks, then fills and lays out the score; a
// benchmark next installs a lambda that answers in place of the task's dialog. Do starts a task
// and hands it to the undo list, and TaskAndUndo runs it, checks for one undo step and takes it
// back, so that rounds don't pile up. Hooks must be set after the fixture is made, because its
// constructor clears them.
struct TScoreFixture
{
    CScore score;
    explicit TScoreFixture (int tracks = 64, int bars = 2000)
    {
        Model().Reset();
        SelectionState().Reset();
        NoteTaskOptions().Reset();
        LayoutTasks().Reset();
        ModifyHooks().Reset();
        TempoHooks().Reset();
        score.BuildEmpty (tracks, bars);
        score.MakeCurrent();
        FillQuarterNotes (score, 470, 64);
        // Laid out after the notes are in, so that a timed task starts from a layout that has
        // taken them into account.
        score.Relayout();
        score.GetSelection().Init (&score);
        score.SetCurrent (0, 0, 0);
    }
    ~TScoreFixture()
    {
        // The tasks in the list were started with a pointer to this score, so they are dropped
        // while it and the model are still in place.
        score.ClearUndoList();
        NoteTaskOptions().Reset();
        LayoutTasks().Reset();
        ModifyHooks().Reset();
        TempoHooks().Reset();
        Model().Reset();
    }
    template <class Task> void Do (int command, const char* name)
    {
        auto task = std::make_unique<Task>();
        // The list takes ownership only of a task that started. If Start returns false, the task
        // is destroyed here and the undo count stays as it was, which is how the callers notice
        // it.
        if (task->Start (&score, name, command, 0))
            CUndoList (score).DoTask (std::move (task));
    }
};

// Each round does the task and takes it back untimed (or the other way round).
template <class Task> void TaskAndUndo (benchmark::State& state, TScoreFixture& f, int command, const char* name,
                                        bool timeUndo)
{
    for (auto _ : state)
    {
        // The timer runs on entry to each round. With timeUndo it stops for the task and starts
        // again for the undo; without it, the task runs on the clock and the timer stops right
        // after. Both paths must leave it running at the end of the round.
        if (timeUndo)
            state.PauseTiming();
        f.Do<Task> (command, name);
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        // The list is emptied after each round, so one step is expected here: 0 means that the
        // task did not start or left nothing to undo, and there would be nothing to take back.
        if (f.score.GetUndoCount() != 1)
        {
            state.SkipWithError ("the task made no undo step");
            break;
        }
        CUndoList (f.score).Undo();
        // Needed for the count check of the next round, which would otherwise find leftovers. When
        // the undo is timed, this clearing is inside the measured part too.
        f.score.ClearUndoList();
        if (! timeUndo)
            state.ResumeTiming();
    }
}

void BM_LayoutStep (benchmark::State& state)
{
    TScoreFixture f;
    for (auto _ : state)
        f.score.Relayout();
}

void KeySignatureAllStaves (benchmark::State& state, bool timeUndo)
{
    TScoreFixture f;
    // Set after the fixture, whose constructor resets these options.
    NoteTaskOptions().allStaves = true;
    NoteTaskOptions().runKeySigDialog = [] (TKeySigChoice& c)
    {
        c.newKey = 9; // D major
        c.firstBar = 0;
        // Measures count from 0, so for 2,000 of them the range is 0 to 1999.
        c.lastBar = c.barCount - 1;
        return true;
    };
    TaskAndUndo<CKeySigTask> (state, f, cmd::SetKeySignature, "Set Key Signature", timeUndo);
}
void BM_KeySignatureAllStaves (benchmark::State& s)
{
    KeySignatureAllStaves (s, false);
}
void BM_KeySignatureAllStavesUndo (benchmark::State& s)
{
    KeySignatureAllStaves (s, true);
}

void BM_RecalcLayout (benchmark::State& s)
{
    TScoreFixture f;
    TaskAndUndo<CRecalcLayoutTask> (s, f, cmd::RecalcLayout, "Recalc Layout", false);
}
void BM_RecalcLayoutUndo (benchmark::State& s)
{
    TScoreFixture f;
    TaskAndUndo<CRecalcLayoutTask> (s, f, cmd::RecalcLayout, "Recalc Layout", true);
}

void RespaceWholeScore (benchmark::State& state, bool timeUndo)
{
    TScoreFixture f;
    // Called where the dialog would be, so the task runs without a user; it changes the scope and
    // leaves the other options as they came.
    LayoutTasks().runRespaceDialog = [] (TRespaceOptions& o)
    {
        o.scope = TRespaceOptions::kEntireScore;
        return true;
    };
    TaskAndUndo<CRespaceStavesTask> (state, f, cmd::RespaceStaves, "Respace Staves", timeUndo);
}
void BM_RespaceStaves (benchmark::State& s)
{
    RespaceWholeScore (s, false);
}
void BM_RespaceStavesUndo (benchmark::State& s)
{
    RespaceWholeScore (s, true);
}

void HideEmptyStaves (benchmark::State& state, bool timeUndo)
{
    TScoreFixture f;
    // Every other track empty, so that each system has staves to hide.
    for (int t = 1; t < f.score.GetTracks().Count(); t += 2)
        for (auto& cell : f.score.GetTracks()[t].Cells())
            cell.MarkAllDeleted();
    // The fixture's layout was made while these cells still had notes. Tracks 1, 3 and so on to 63
    // are now empty, 32 of the 64, and the layout is made again before the timing so that the task
    // doesn't start from the old one.
    f.score.Relayout();
    LayoutTasks().runStavesDialog = [] (THideStavesChoice& c)
    {
        c.mode = THideStavesChoice::kHideRemaining;
        return true;
    };
    TaskAndUndo<COptimizeTask> (state, f, cmd::HideShowStaves, "Hide/Show Staves", timeUndo);
}
void BM_HideEmptyStaves (benchmark::State& s)
{
    HideEmptyStaves (s, false);
}
void BM_HideEmptyStavesUndo (benchmark::State& s)
{
    HideEmptyStaves (s, true);
}

void BM_TempoOver2000Measures (benchmark::State& state)
{
    TScoreFixture f;
    // Answers for the dialog with one tempo for the whole score, so each round covers all 2,000
    // measures.
    TempoHooks().runDialog = [] (TTempoChoice& c)
    {
        c.Mark().SetValue (132);
        c.firstBar = 0;
        c.lastBar = c.barCount - 1;
        return true;
    };
    TaskAndUndo<CTempoTask> (state, f, cmd::SetTempo, "Set Tempo", false);
}

void BM_HeldNudgeRepeat500Notes (benchmark::State& state)
{
    // 125 measures of four notes, all selected; the key is held: each repeat steps the
    // open nudge task once more.
    TScoreFixture f (1, 125);
    // Selected before the task starts, since the nudge is meant to act on these notes.
    f.score.GetSelection().SelectTrackRange (0, 0, 0, 8, false);
    auto task = std::make_unique<CNudgeTask>();
    if (! task->Start (&f.score, "Nudge", cmd::FirstNudge + CNudgeTask::kUp, 0))
    {
        state.SkipWithError ("no nudge task");
        return;
    }
    CUndoList (f.score).DoTask (std::move (task));
    // The undo list owns the task after DoTask, so this is a borrowed pointer, valid only while
    // the list keeps the task. Nothing in the loop may clear the list or undo the step.
    auto* open = f.score.GetUndoCount() == 1 ? CUndoList (f.score).GetTaskAt (0) : nullptr;
    if (open == nullptr || ! IsOpenNudge (*open))
    {
        state.SkipWithError ("the nudge is not open");
        return;
    }
    // Steps 0 to 7 go down, 8 to 15 up, 16 to 23 down and 24 to 31 up, so the notes swing about
    // one place instead of drifting towards the end of the pitch range.
    int step = 0;
    for (auto _ : state)
        StepNudge (*open, cmd::FirstNudge + ((step++ / 8) % 2 == 0 ? CNudgeTask::kDown : CNudgeTask::kUp));
}

void BM_ModifyNotes100kHeads (benchmark::State& state)
{
    // 25 tracks x 1,000 measures x 4 notes: 100,000 heads, velocities scaled.
    TScoreFixture f (25, 1000);
    f.score.GetSelection().SelectTrackRange (0, 0, 24, 8, false);
    ModifyHooks().runNotesDialog = [] (TModifyOptions& o)
    {
        o.operation = TModifyOptions::kScale;
        o.property = TModifyOptions::kOnVelocity;
        o.Amount() = 110;
        return true;
    };
    for (auto _ : state)
    {
        // Only this call is timed; the undo, the clearing and the new selection happen with the
        // timer stopped.
        f.Do<CModifyTask> (cmd::ModifyNotes, "Modify Notes");
        state.PauseTiming();
        if (f.score.GetUndoCount() != 1)
        {
            state.SkipWithError ("the task made no undo step");
            break;
        }
        CUndoList (f.score).Undo();
        f.score.ClearUndoList();
        // Selected again so that the next round works on the same 100,000 heads, whatever
        // selection the task and its undo left.
        f.score.GetSelection().SelectTrackRange (0, 0, 24, 8, false);
        state.ResumeTiming();
    }
}
} // namespace

// Fixed counts keep the library from searching for an iteration count by repeating the costly
// setup and the slow tasks.
BENCHMARK (BM_LayoutStep)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_KeySignatureAllStaves)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_KeySignatureAllStavesUndo)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_RecalcLayout)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_RecalcLayoutUndo)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_RespaceStaves)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_RespaceStavesUndo)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_HideEmptyStaves)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_HideEmptyStavesUndo)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_TempoOver2000Measures)->Unit (benchmark::kMillisecond)->Iterations (3);
// 32 is two full swings of 16 steps, which brings the nudge back to where the loop began.
BENCHMARK (BM_HeldNudgeRepeat500Notes)->Unit (benchmark::kMillisecond)->Iterations (32);
BENCHMARK (BM_ModifyNotes100kHeads)->Unit (benchmark::kMillisecond)->Iterations (3);
