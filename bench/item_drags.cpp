// The item drags and the spanner commands on dense scores: one drag step of each item drag
// in a system of 16 staves of eighths (target: under 4 ms; the beat chart, which lays out
// its measure's cells again, under 8 ms with 64 tracks), Add Slur and Add Triplet over
// 2,000 selected eighths in 16 tracks with their undo (under 100 ms each), and the
// multi-measure rest over 16 tracks x 2,000 empty measures in one pass.

#include "edit/EditState.h"
#include "edit/HollywoodDrag.h"
#include "edit/ItemDragTasks.h"
#include "edit/LayoutDragTasks.h"
#include "edit/MeasureDragTasks.h"
#include "edit/SlurTasks.h"
#include "edit/TupletTasks.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include "BenchNotes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>

using namespace kantorel;

namespace
{
// The model and the edit state are global and outlive a benchmark, so every benchmark here resets
// them before it builds a score and again at its end, while the score it made current still
// exists.
void Fresh()
{
    Model().Reset();
    ResetEditState();
}

// Eighths in every cell of the tracks and measures.
void FillEighths (CScore& s, int tracks, int bars)
{
    // The eight notes lie 240 clocks apart, from 0 to 1680. The pitches repeat after four notes,
    // since (k * 3) % 12 gives 0, 3, 6, 9 and then 0 again: 60, 63, 66, 69.
    for (int t = 0; t < tracks; ++t)
        for (int b = 0; b < bars; ++b)
            for (int k = 0; k < 8; ++k)
                s.GetTrkBar (t, b)->AddItem (*TNote (k * 240, 60 + (k * 3) % 12, 4));
}

// A system of `tracks` staves and four dense measures; measure 0 has a large meter.
struct TDenseSystem
{
    CScore score;
    explicit TDenseSystem (int tracks)
    {
        score.BuildEmpty (tracks, 4, 4, 1);
        FillEighths (score, tracks, 4);
        // Meter, bracket and notes are all in place before the measure states are updated and the
        // score is laid out, so a drag starts on a finished layout that includes them.
        score.GetBars()[0].meter.SetPreset (4, true);
        score.GetLine (0)->AddBracket (2, 0, tracks);
        score.MakeCurrent();
        score.UpdateBarStates();
        score.Relayout();
        score.SetCurrent (0, 0, 0);
    }
    // Looks the item up on each call instead of keeping a pointer, so MouseDown gets the record as
    // it stands after the gesture has begun.
    CBarItem* FirstNote() { return score.GetTrkBar (0, 0)->Items().FirstLive(); }
};

// The values serve as the first benchmark argument, as the index into kMemberNames and as the
// cases of BeginMember. kMembers must stay last, because DragArgs loops up to it.
enum EMember
{
    kIndicator,
    kBracket,
    kHollywood,
    kAccidental,
    kStem,
    kGroup,
    kEnding,
    kLoop,
    kBeatChart,
    kMembers
};

// Must keep the order of EMember and have a name for each value before kMembers, since the label
// is read by index without a check.
const char* const kMemberNames[] = { "indicator", "bracket", "hollywood", "accidental", "stem",
                                     "group",     "ending",  "loop",      "beat chart" };

// Returns a task whose gesture has begun, or null when the task refuses to begin. The task is
// given a pointer to d.score, so d must outlive it.
std::unique_ptr<CDragTask> BeginMember (TDenseSystem& d, int member)
{
    auto& s = d.score;
    switch (member)
    {
        case kIndicator:
        {
            auto t = std::make_unique<CDragIndicatorTask>();
            return t->BeginIndicator (&s, 0, 5, 4) ? std::move (t) : nullptr;
        }
        case kBracket:
        {
            auto t = std::make_unique<CDragBracket>();
            return t->BeginBracket (&s, 0, 0, 0) ? std::move (t) : nullptr;
        }
        case kHollywood:
        {
            auto t = std::make_unique<CDragHollywood>();
            return t->BeginHollywood (&s, { 0, 0, 0, 0 }) ? std::move (t) : nullptr;
        }
        case kAccidental:
        {
            auto t = std::make_unique<CDragAccTask> (0);
            return t->BeginGesture (&s, "Drag Accidental", d.FirstNote(), true) ? std::move (t) : nullptr;
        }
        case kStem:
        {
            auto t = std::make_unique<CDragStemTask>();
            return t->BeginGesture (&s, "Drag Stem", d.FirstNote(), true) ? std::move (t) : nullptr;
        }
        case kGroup:
        {
            // The group drag is given no item of its own, so the selection has to be filled before
            // BeginGroup. With 16 tracks the eighths of measure 1 make 16 x 8 = 128 selected
            // notes.
            for (int t = 0; t < s.GetTracks().Count(); ++t)
            {
                auto* cell = s.GetTrkBar (t, 1);
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    s.GetSelection().ExtendBounds (*i, -1, cell);
            }
            auto t = std::make_unique<CDragGroupTask>();
            return t->BeginGroup (&s) ? std::move (t) : nullptr;
        }
        case kEnding:
        {
            auto t = std::make_unique<CDragEndingTask>();
            return t->BeginInsert (&s, "Drag Ending", 1, false) ? std::move (t) : nullptr;
        }
        case kLoop:
        {
            // The loop's bounds are set before the gesture begins, so the drag starts from a loop
            // that exists.
            s.SetLoopStartBar (0);
            s.SetLoopEndBar (2);
            auto t = std::make_unique<CDragLoopTask> (THit { true, 0 });
            if (! t->BeginGesture (&s, "Drag Loop", nullptr, false) || ! t->TakeMeasure (s.GetBars()[0]))
                return nullptr;
            return t;
        }
        case kBeatChart:
        {
            // Measure 0 is the one given the large meter. TakeMeasure runs only if the gesture
            // began, and when either call fails the task is destroyed on return.
            auto t = std::make_unique<CDragBeatChartTask> (THit { true, 2 });
            if (! t->BeginGesture (&s, "Drag", nullptr, false) || ! t->TakeMeasure (s.GetBars()[0]))
                return nullptr;
            return t;
        }
        default: return nullptr;
    }
}

// One movement of a drag per iteration, back and forth by a few pixels.
void BM_ItemDragStep (benchmark::State& state)
{
    const int member = (int) state.range (0), tracks = (int) state.range (1);
    state.SetLabel (kMemberNames[member]);
    Fresh();
    // Declared before the task, so the score is destroyed after it on every way out.
    TDenseSystem dense (tracks);
    auto task = BeginMember (dense, member);
    if (task == nullptr)
    {
        state.SkipWithError ("the drag did not begin");
        Fresh();
        return;
    }
    // The accidental and stem drags grab a note and need it here as well as in BeginGesture; the
    // others are pressed without an item.
    task->MouseDown ({ 200, 200 }, member == kAccidental || member == kStem ? dense.FirstNote() : nullptr);
    // This first move, 10 and 15 pixels from the press, is made outside the timed loop, so the
    // iterations measure steps of a drag already under way.
    task->MouseDrag ({ 210, 215 }); // past the threshold
    int step = 0;
    for (auto _ : state)
    {
        // Odd steps go to (224, 229) and even steps back to (210, 215). The first step is odd and
        // leaves the position set above, so no iteration repeats the point before it.
        ++step;
        const int d = (step & 1) != 0 ? 14 : 0;
        task->MouseDrag ({ 210 + d, 215 + d });
    }
    // The gesture ends and the task is destroyed while the score is alive and before the global
    // state is reset.
    task->MouseUp ({ 210, 215 });
    task.reset();
    Fresh();
}

// Gives ten runs: nine drags at 16 tracks, and the beat chart once more at 64.
void DragArgs (benchmark::internal::Benchmark* b)
{
    for (int m = 0; m < kMembers; ++m)
        b->Args ({ m, 16 });
    b->Args ({ kBeatChart, 64 });
}

// A command over 2,000 selected eighths (16 tracks x 16 measures) and its undo.
void RunSpannerCommand (benchmark::State& state, const juce::String& slot, const juce::String& name, int command)
{
    Fresh();
    // The install functions pass pairs of a slot name and a maker to the callback, which stores
    // them here. The command's task can then be made by name, and a later maker of the same name
    // replaces the earlier one.
    std::map<juce::String, TEditTaskMaker> makers;
    const auto keep = [&makers] (const juce::String& n, TEditTaskMaker make) { makers[n] = std::move (make); };
    InstallSlurTasks (keep);
    InstallTupletTasks (keep);
    CScore score;
    score.BuildEmpty (16, 16, 4, 4);
    FillEighths (score, 16, 16);
    score.MakeCurrent();
    score.Relayout();
    int notes = 0;
    for (auto _ : state)
    {
        // Each iteration selects the notes anew, untimed, so that every command starts from the
        // same selection and position. The count comes to 16 x 16 x 8 = 2,048 notes.
        state.PauseTiming();
        score.GetSelection().DeselectAll();
        notes = 0;
        for (int t = 0; t < 16; ++t)
            for (int b = 0; b < 16; ++b)
            {
                auto* cell = score.GetTrkBar (t, b);
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (i->type == ItemType::kNote)
                    {
                        score.GetSelection().ExtendBounds (*i, -1, cell);
                        ++notes;
                    }
            }
        score.SetCurrent (0, 0, 0);
        state.ResumeTiming();
        // Making the task, doing it and undoing it are all timed. An unknown slot name makes at()
        // throw.
        auto task = makers.at (slot) (score, name, command, 0);
        if (task == nullptr)
        {
            state.SkipWithError ("the command made no task");
            break;
        }
        CUndoList (score).DoTask (std::move (task));
        // A command that recorded nothing has nothing to undo, and the time then covers the
        // command alone.
        if (score.GetUndoCount() > 0)
            CUndoList (score).Undo();
        state.PauseTiming();
        // Emptied outside the timing, so the undo list does not grow from one iteration to the
        // next.
        score.ClearUndoList();
        state.ResumeTiming();
    }
    state.counters["notes"] = notes;
    Fresh();
}

void BM_AddSlurAndUndo (benchmark::State& state) { RunSpannerCommand (state, "CAddSlurTask", "Add Slur", cmd::Slur); }
void BM_AddTripletAndUndo (benchmark::State& state)
{
    RunSpannerCommand (state, "CAddTupletTask", "Add Triplet", cmd::Triplet);
}

// One multi-measure rest over 16 tracks x 2,000 empty measures.
void BM_MultiRestOverEmptyMeasures (benchmark::State& state)
{
    Fresh();
    const int bars = 2000;
    for (auto _ : state)
    {
        // Forming the rest changes the measures, so each iteration needs a newly built score, and
        // building it is not timed.
        state.PauseTiming();
        CScore score;
        score.BuildEmpty (16, bars);
        score.MakeCurrent();
        state.ResumeTiming();
        score.MakeMultiRests (0, bars - 1, 2, 32767, nullptr);
        benchmark::DoNotOptimize (score.GetBars()[0].multiBarAmount);
        state.PauseTiming();
        // A rest has to span at least two measures, so a smaller amount in measure 0 means that
        // the pass did no useful work and its time must not be reported.
        if (score.GetBars()[0].multiBarAmount < 2)
            state.SkipWithError ("no rest formed");
        Fresh();
        state.ResumeTiming();
    }
    // The library multiplies this value by the iterations and divides by the time: 2,000 measures
    // in 10 ms give 200,000 per second.
    state.counters["measures/s"] = benchmark::Counter ((double) bars, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (BM_ItemDragStep)->Apply (DragArgs)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AddSlurAndUndo)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AddTripletAndUndo)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MultiRestOverEmptyMeasures)->Unit (benchmark::kMillisecond);
