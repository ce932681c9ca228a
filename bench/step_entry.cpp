// Step entry of 2,000 quarter notes one after another into a track, each at the insertion
// point the step before left. The per-step figure is printed for 200 and 2,000 steps: it
// should stay within a factor of two when the cost of a step does not grow with the score.

#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/StepEntry.h"
#include "panels/StepInput.h"
#include "widgets/ToolState.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kantorel;

namespace
{
void EnterQuarterSteps (benchmark::State& state)
{
    const int steps = (int) state.range (0);
    ToolState().noteValue = 3;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto score = std::make_unique<CScore>();
        score->BuildEmpty (1, steps / 4 + 1, 4, 6);
        Model().shownScore = score.get();
        score->SetCurrent (0, 0, 0);
        score->GetCurrentPos().voice = 0;
        state.ResumeTiming();
        for (int s = 0; s < steps; ++s)
        {
            TStep step;
            step.notes[step.count++] = { 60 + s % 5, 90, 64, 0 };
            if (! EnterStep (*score, step))
            {
                state.SkipWithError ("a step was refused");
                break;
            }
        }
        state.PauseTiming();
        Model().shownScore = nullptr;
        score.reset();
        state.ResumeTiming();
    }
    state.counters["per_step"] =
        benchmark::Counter ((double) steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (EnterQuarterSteps)->Arg (200)->Arg (2000)->Unit (benchmark::kMillisecond);
