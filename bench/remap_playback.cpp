// Remap Playback of 128 tracks from the first built-in player to the second, then its undo
// and redo, each reconnecting the tracks' outputs in the audio engine (no device open):
// the three together should stay under 100 ms.

#include "app/RemapPlaybackWiring.h"
#include "audio/AudioEngine.h"
#include "edit/RemapPlayback.h"
#include "edit/UndoList.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/MidiLink.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace kantorel;

namespace
{
// Sets up one engine and one score, then times a round of remap, undo and redo on them. The
// remap's dialog is replaced by a function that fills in the answer, so the task runs without a
// user. Between rounds, with the timer paused, the undo list is emptied and the starting outputs
// are set again, so that each round begins from the same routing.
constexpr int kTracks = 128;

struct TEngineFixture
{
    juce::TemporaryFile settings;
    CScore score;
    // Set at the very end of the constructor. An early return leaves it false, yet the object
    // counts as constructed, so the destructor still runs after a partial set-up.
    bool ready = false;
    TEngineFixture()
    {
        TAudioEngineOptions options;
        options.settingsFile = settings.getFile();
        options.openDevice = false;
        options.openSystemMidi = false;
        options.loadDefinitions = false;
        InstallAudioEngine (options);
        auto* engine = TheAudioEngine();
        if (engine == nullptr || engine->CreateGraph() < 0)
            return;
        InstallPlaybackLink();
        InstallRemapPlayback();
        score.BuildEmpty (kTracks, 4, 4, 4);
        score.MakeCurrent();
        for (int t = 0; t < kTracks; ++t)
        {
            auto& track = score.GetTracks()[t];
            if (track.CreateTrackInsert() == nullptr)
                return;
            track.SetOutputPort (0, 0, t % 16, -1);
        }
        RemapPlayback().runDialog = [] (CScore&, std::vector<TRemapRow>& rows)
        {
            for (auto& row : rows)
                row.device = 1;
            return true;
        };
        ready = true;
    }
    // This body runs before the members are destroyed: the engine goes while the score still
    // exists, then the score, then the settings file, which is declared first. The undo list is
    // emptied while the engine and the link are still in place.
    ~TEngineFixture()
    {
        score.ClearUndoList();
        RemapPlayback().Reset();
        CScoreTask::GetOrphanNodeHooks().Reset();
        SetPlaybackLink (nullptr);
        Model().Reset();
        ForgetPlaybackLinkUnits();
        RemoveAudioEngine();
    }
};

void BM_RemapPlayback128TracksWithUndoAndRedo (benchmark::State& state)
{
    TEngineFixture f;
    if (! f.ready)
    {
        state.SkipWithError ("the audio engine could not be set up");
        return;
    }
    for (auto _ : state)
    {
        auto task = std::make_unique<CRemapSoundsTask>();
        task->Start (&f.score, "Remap Playback", 0, 0);
        CUndoList (f.score).DoTask (std::move (task));
        CUndoList (f.score).Undo();
        CUndoList (f.score).Redo();
        state.PauseTiming();
        // Read before the loop below puts the starting outputs back, which would hide the result.
        const bool remapped = f.score.GetTracks()[kTracks - 1].voices[0].deviceId == 1;
        f.score.ClearUndoList();
        for (auto& track : f.score.GetTracks())
            track.SetOutputPort (0, 0, track.GetIndex() % 16, -1);
        state.ResumeTiming();
        if (! remapped)
        {
            state.SkipWithError ("the last track did not take its new output");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
}
BENCHMARK (BM_RemapPlayback128TracksWithUndoAndRedo)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
