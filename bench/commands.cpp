// The command layer: building the Notes menu from the command table ("menus/s", the
// target is well under 2 ms each), carrying a command to a task that changes nothing
// ("commands/s"), repainting 1,000 changed areas over the panes of 100 pages
// ("repaints/s"), and activating a document of 64 tracks and 2,000 measures without a
// main window ("activations/s").

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "commands/CommandTable.h"
#include "commands/Dispatcher.h"
#include "commands/MenuLayout.h"
#include "commands/ViewServices.h"
#include "edit/ScoreTask.h"
#include "edit/ScoreView.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "render/ShownScore.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
// Answers the command manager from the command table and a fixed state. It ends the target chain
// by returning no next target, and perform claims success without doing anything, so only the
// menu's construction is measured.
struct TableTarget : juce::ApplicationCommandTarget
{
    // Handed to FillCommandInfo for each command; set its flags before the target is registered.
    TCommandState state;
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& c) override { GetAllCommands (c); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        FillCommandInfo (id, info, state);
    }
    bool perform (const InvocationInfo&) override { return true; }
};

void BM_NotesMenu (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TableTarget target;
    // Must come before the registration below, which already asks the target for each command's
    // info.
    target.state.scoreOpen = target.state.hasTracks = target.state.hasMeasures = true;
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    manager.setFirstCommandTarget (&target);
    int items = 0;
    for (auto _ : state)
    {
        // getNumItems counts the top level only, so entries inside submenus are not part of "top
        // items".
        auto menu = BuildMenu (5, &manager, {true, 0, 1});
        items = menu.getNumItems();
        benchmark::DoNotOptimize (items);
    }
    // The manager holds a plain pointer to the target and does not own it. The target is also
    // declared first, so it outlives the manager.
    manager.setFirstCommandTarget (nullptr);
    // A rate counter is divided by the measured time: 1,000 menus in 0.5 s print as 2,000 per
    // second. The 2 ms target therefore means more than 500 menus per second.
    state.counters["menus/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["top items"] = items;
}
BENCHMARK (BM_NotesMenu)->Unit (benchmark::kMicrosecond);

// A task that begins and changes nothing, so no undo step is kept.
class CNoOpTask : public CScoreTask
{
};

// Replaces the maker registered under "CFlipTask" with one that counts its calls, then dispatches
// the same command in every iteration. "tasks made" shows whether the dispatches reached the
// maker, and "undo steps" whether a task left an entry behind.
void BM_ExecuteCommandToNoOpTask (benchmark::State& state)
{
    CScore score;
    score.BuildEmpty (4, 16);
    // The shared model now points at a local score, so it has to be reset before this function
    // returns.
    Model().shownScore = &score;
    int64_t made = 0;
    // The maker captures the counter by reference and must not be called once this function has
    // ended. The return type is spelled out because the lambda builds a CNoOpTask but has to hand
    // over a pointer to the base class.
    SetTaskMaker ("CFlipTask",
                  [&made] (CScore& s, const juce::String& name, int, int)
                  {
                      ++made;
                      auto task = std::make_unique<CNoOpTask>();
                      task->Begin (&s, name);
                      return std::unique_ptr<CScoreTask> (std::move (task));
                  });
    for (auto _ : state)
        DispatchCommand (0x2580, -1);
    state.counters["commands/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["undo steps"] = score.GetUndoCount();
    state.counters["tasks made"] = (double) made;
    CommandDispatch().Reset();
    Model().Reset();
}
BENCHMARK (BM_ExecuteCommandToNoOpTask)->Unit (benchmark::kMicrosecond);

// Spreads 1,000 areas over 100 pages, ten to a page, and repaints them all in each iteration. One
// "repaint" in the counter is thus a whole batch of 1,000 areas.
void BM_RepaintPageAreas (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TShownScore shown;
    shown.pageWidth = 9600;
    shown.pageHeight = 12800;
    shown.pages.assign (100, TShownPage{});
    CScoreView view;
    view.SetScore (&shown);
    view.LayoutPages();
    ScoreViews().scoreView = &view;
    ScoreViews().score = &shown;
    std::vector<TUpdateArea> areas (1000);
    for (int i = 0; i < 1000; ++i)
        areas[(size_t) i] = {i % 100, {(i * 37) % 9000, (i * 53) % 12000, 600, 400}};
    for (auto _ : state)
        RepaintPageAreas (areas.data(), (int) areas.size());
    state.counters["repaints/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["panes"] = view.GetPaneCount();
    // Both shared pointers refer to locals and are cleared before those go out of scope. The panes
    // are then removed while JUCE is still initialised.
    ScoreViews().scoreView = nullptr;
    ScoreViews().score = nullptr;
    view.ClearPanes();
}
BENCHMARK (BM_RepaintPageAreas)->Unit (benchmark::kMicrosecond);

void BM_ActivateLargeScore (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto score = std::make_unique<CScore>();
    score->BuildEmpty (64, 2000);
    // The document list takes over the score, so the local pointer is empty from here on. The
    // empty File means the document has no path.
    AddOpenDocument (std::move (score), juce::File());
    for (auto _ : state)
        ActivateScore (0);
    state.counters["activations/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["pages"] = ShownScore() != nullptr ? ShownScore()->PageCount() : 0;
    // The document list, the dispatcher and the model are shared by the whole process, so all
    // three are reset for the benchmarks that follow. The page count above has to be read before
    // this.
    Documents().Reset();
    CommandDispatch().Reset();
    Model().Reset();
}
BENCHMARK (BM_ActivateLargeScore)->Unit (benchmark::kMillisecond);
} // namespace
