// An offline export from the Export Audio dialog of a three-minute score of eight tracks,
// each playing a quarter note on every beat, as the program runs it: the dialog starts the
// engine's recorder and the transport, its timer follows the player to the score's end and
// stops. Prints the multiple of real time (aim: 4 or more).

#include "audio/AudioEngine.h"
#include "dialogs/ExportAudio.h"
#include "dialogs/ExportAudioDlg.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/StepEntry.h"
#include "platform/Fonts.h"
#include "playback/MidiLink.h"
#include "playback/Transport.h"
#include "widgets/ToolState.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace kantorel;

namespace
{
constexpr int kTracks = 8;
// 90 bars of four beats at half a second a beat make 180 seconds, the three minutes of the export.
// The filler enters kBars * 4 = 360 notes on each track, so this figure sets both the length and
// the amount of work.
constexpr int kBars = 90; // 4/4 at 120 beats a minute: two seconds a bar

void FillScore (CScore& score)
{
    ToolState().noteValue = 3;
    for (int t = 0; t < kTracks; ++t)
    {
        // The position is set once per track; the loop below never moves it, so each EnterStep has
        // to carry on from where the last one left off.
        score.SetCurrent (t, 0, 0);
        score.GetCurrentPos().voice = 0;
        for (int n = 0; n < kBars * 4; ++n)
        {
            TStep step;
            step.count = 1;
            // The first value stays within 48 to 83 and starts five higher on each track, so the
            // tracks don't play in unison: track 3 at step 30 gives 48 + 45 % 36 = 57.
            step.notes[0] = {48 + (t * 5 + n) % 36, 90, 64, 0};
            EnterStep (score, step);
        }
    }
    score.ClearUndoList();
    score.SetCurrent (0, 0, 0);
}

void BM_OfflineExportFromTheDialog (benchmark::State& state)
{
    // The name is one that doesn't exist yet, so the recursive delete at the end removes only what
    // this run made.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kantorel-export-bench", "", false);
    folder.createDirectory();
    TAudioEngineOptions options;
    options.settingsFile = folder.getChildFile ("Audio.settings");
    options.openDevice = false;
    options.openSystemMidi = false;
    options.loadDefinitions = false;
    InstallAudioEngine (options);
    TheAudioEngine()->CreateGraph();
    InstallPlaybackLink();
    CScore score;
    score.InitNew (kTracks, kBars, false);
    for (auto& bar : score.GetBars())
    {
        // In hundredths: 12000 stands for the 120 beats a minute that kBars counts on.
        bar.tempo = 12000;
        bar.tempoNoteHead = 3; // quarter notes a minute
        bar.tempoNoteDot = 0;
    }
    FillScore (score);
    // The model gets the address of a local, so it is set back to null before the score goes out
    // of scope.
    Model().shownScore = &score;
    double audio = 0.0, wall = 0.0;
    int64_t bytes = 0;
    for (auto _ : state)
    {
        ExportAudio().Reset();
        ExportAudio().rememberedFolder = folder.getFullPathName();
        ExportAudio().fileName = "Take";
        ExportAudio().replace = true;
        ExportAudio().renderMode = 0;
        CExportAudioDlg dialog;
        dialog.BuildControls();
        // Taken after the controls are built, so the figure covers the recording and its stop but
        // not the making of the dialog.
        const double start = juce::Time::getMillisecondCounterHiRes();
        dialog.StartRecording();
        if (!dialog.Recording())
        {
            // Leaving the loop still runs the clean-up below; wall is then 0 and the ratio is
            // reported as 0 instead of being divided.
            state.SkipWithError ("the export did not start");
            break;
        }
        // The dialog's timer fires only while messages are dispatched, hence the short slices of
        // 20 ms. Waiting for Stopping as well lets the export finish before its file is measured.
        while (dialog.Recording() || dialog.Stopping())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        state.SetIterationTime (wall);
        const auto file = folder.getChildFile ("Take.wav");
        bytes = file.getSize();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        audio = reader != nullptr && reader->sampleRate > 0 ? (double) reader->lengthInSamples / reader->sampleRate : 0.0;
        std::printf ("%d tracks: %.1f s of audio in %.1f s = %.1f x real time (%lld bytes)\n", kTracks, audio, wall,
                     wall > 0 ? audio / wall : 0.0, (long long) bytes);
    }
    state.counters["x_realtime"] = wall > 0 ? audio / wall : 0.0;
    state.counters["audio_s"] = audio;
    Model().shownScore = nullptr;
    RemoveAudioEngine();
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (BM_OfflineExportFromTheDialog)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    platform::registerBundledFonts();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done by hand while the JUCE initialiser above is still alive; it shuts JUCE down only when
    // main returns.
    platform::Fonts().Reset();
    return 0;
}
