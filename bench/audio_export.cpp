// Offline export of a generated five-minute sequence on 16 channels to WAV 44.1 kHz /
// 16 bits and to MP3 through the encoder, as the export runs it: the render thread
// drives the graph one block and then a 2 ms pause, while a feeder sends the sequence's
// events a little ahead of the rendered time. Prints multiples of real time (aim: 4).

#include "SynthBench.h"
#include "audio/AudioEngine.h"

#include <benchmark/benchmark.h>

#include <thread>

using namespace kantorel;
using namespace kantorel::bench;

namespace
{
void Export (benchmark::State& state, int format, const char* extension)
{
    const juce::File midi = WriteMidi (FiveMinutes(), "kantorel-bench-five-minutes.mid");
    const auto events = InSeconds (midi);
    const double seconds = events.getEndTime() + 1.0;
    double wall = 0;
    for (auto _ : state)
    {
        TAudioEngineOptions options;
        options.settingsFile = juce::File::createTempFile ("Audio.settings");
        options.openDevice = false;
        options.openSystemMidi = false;
        options.loadDefinitions = false;
        CAudioDeviceEngine engine (options);
        engine.CreateGraph();
        AudioExportSettings().renderMode = kRenderOffline;
        AudioExportSettings().sampleRate = 44100;
        AudioExportSettings().format = format;
        AudioExportSettings().bitsPerSample = 16;
        const auto file = juce::File::createTempFile (extension);
        const double start = juce::Time::getMillisecondCounterHiRes();
        if (const auto error = engine.BeginAudioExport (file); error.isNotEmpty())
        {
            state.SkipWithError (error.toRawUTF8());
            return;
        }
        // The render's millisecond count is the feeder's clock.
        const auto first = engine.GetPlayer().GetTicks();
        int next = 0;
        for (;;)
        {
            const double now = (double) (engine.GetPlayer().GetTicks() - first) / 1000.0;
            if (now >= seconds)
                break;
            while (next < events.getNumEvents() && events.getEventPointer (next)->message.getTimeStamp() <= now + 0.1)
            {
                const auto& m = events.getEventPointer (next)->message;
                if (! m.isMetaEvent() && ! m.isSysEx())
                    engine.SendToPort (0, 0, m);
                ++next;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        const auto report = engine.FinishAudioExport();
        wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        state.SetIterationTime (wall);
        if (report.isNotEmpty())
            state.SkipWithError (report.toRawUTF8());
        std::printf ("%s: %.0f s of audio in %.1f s = %.1f x real time (%lld bytes)\n", extension, seconds, wall,
                     seconds / wall, (long long) file.getSize());
        file.deleteFile();
        options.settingsFile.deleteFile();
    }
    state.counters["x_realtime"] = seconds / wall;
}
} // namespace

BENCHMARK_CAPTURE (Export, wav, kFormatWav, ".wav")->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (Export, mp3, kFormatMp3, ".mp3")->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
