// Transpose (up an octave), Quantize Notes and Enharmonic over the whole of a score of 64
// tracks x 2,000 measures (a note on each beat of every cell), each as one undo step, and
// the undo and redo of each. Each task should stay under 3 s, undo and redo under 200 ms;
// the "saved" counter is the snapshot's bytes against the items' own.

#include "edit/QuantizeTask.h"
#include "edit/TransposeTask.h"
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
// Times three note-rewriting tasks over a fully selected score, first doing each one, then taking
// it back and doing it again. The fixture builds the score and clears the global model, selection
// and rewrite options it depends on, so that one benchmark leaves nothing for the next. Both
// templates start a task on that score and hand it to the score's undo list, which owns it from
// then on.
struct TScoreFixture
{
    CScore score;
    int64_t itemBytes = 0;
    TScoreFixture()
    {
        Model().Reset();
        SelectionState().Reset();
        RewriteOptions().Reset();
        // Stands in for the dialog: it accepts at once and leaves the options as the reset set
        // them, so Quantize runs unattended.
        RewriteOptions().runQuantizeDialog = [] (RewriteOptionsData&) { return true; };
        score.BuildEmpty (64, 2000);
        score.MakeCurrent();
        score.Relayout();
        FillQuarterNotes (score, 470, 0, 7);
        score.GetSelection().Init (&score);
        score.GetSelection().SelectTrackRange (0, 0, 63, 8, false);
        for (auto& track : score.GetTracks())
            for (auto& cell : track.Cells())
                itemBytes += cell.GetDataSize();
    }
    ~TScoreFixture()
    {
        // The destructor's body runs before the score member is destroyed, so the score still
        // exists while its undo list and then the model are cleared.
        score.ClearUndoList();
        RewriteOptions().Reset();
        Model().Reset();
    }
};

template <class Task> void RunTask (benchmark::State& state, int command, const char* name)
{
    TScoreFixture f;
    int64_t saved = 0;
    for (auto _ : state)
    {
        auto task = std::make_unique<Task>();
        task->Start (&f.score, name, command, 0);
        CUndoList (f.score).DoTask (std::move (task));
        state.PauseTiming();
        // The task was moved into the list, so its snapshot size is read back through the newest
        // entry, at count - 1.
        if (auto* done = CUndoList (f.score).GetTaskAt (f.score.GetUndoCount() - 1))
            saved = done->SavedBytes();
        // Nothing is undone here: the second round starts from the notes the first one left.
        f.score.ClearUndoList();
        state.ResumeTiming();
    }
    // Figures of the last round: 3 MB saved against 4 MB of items gives 0.75.
    state.counters["saved/items"] = f.itemBytes > 0 ? (double) saved / (double) f.itemBytes : 0.0;
}

template <class Task> void UndoRedo (benchmark::State& state, int command, const char* name)
{
    TScoreFixture f;
    auto task = std::make_unique<Task>();
    task->Start (&f.score, name, command, 0);
    // Done once before the loop, so the rewrite itself is not timed.
    CUndoList (f.score).DoTask (std::move (task));
    for (auto _ : state)
    {
        // One iteration is the pair, so the reported time is undo plus redo; the redo also leaves
        // the task in place for the next undo.
        CUndoList (f.score).Undo();
        CUndoList (f.score).Redo();
    }
}

void BM_Transpose (benchmark::State& s)
{
    RunTask<CTransposeTask> (s, cmd::UpAnOctave, "Transpose");
}
void BM_Quantize (benchmark::State& s)
{
    RunTask<CQuantizeTask> (s, cmd::QuantizeNotes, "Quantize Notes");
}
void BM_Enharmonic (benchmark::State& s)
{
    RunTask<CEnharmonicTask> (s, cmd::Enharmonic, "Flip Accidental");
}
void BM_TransposeUndoRedo (benchmark::State& s)
{
    UndoRedo<CTransposeTask> (s, cmd::UpAnOctave, "Transpose");
}
void BM_QuantizeUndoRedo (benchmark::State& s)
{
    UndoRedo<CQuantizeTask> (s, cmd::QuantizeNotes, "Quantize Notes");
}
void BM_EnharmonicUndoRedo (benchmark::State& s)
{
    UndoRedo<CEnharmonicTask> (s, cmd::Enharmonic, "Flip Accidental");
}
} // namespace

BENCHMARK (BM_Transpose)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_Quantize)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_Enharmonic)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_TransposeUndoRedo)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_QuantizeUndoRedo)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EnharmonicUndoRedo)->Unit (benchmark::kMillisecond);
