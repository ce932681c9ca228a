#pragma once
// The settings of an audio export, set by the export dialog before an export begins and
// read on the audio thread once per block: render mode, mono, target rate, format, depth.

#include <atomic>

namespace kantorel
{
enum EAudioRenderMode : int
{
    kRenderOffline = 0,
    kRenderRealTimeSilent = 1,
    kRenderRealTimeMonitor = 2,
};
enum EAudioFileFormat : int
{
    kFormatAiff = 0,
    kFormatWav = 1,
    kFormatMp3 = 2,
};

struct AudioExportSettingsState
{
    std::atomic<int> renderMode {kRenderOffline};
    std::atomic<bool> mono {false};
    std::atomic<int> sampleRate {44100};
    std::atomic<int> format {kFormatWav};
    std::atomic<int> bitsPerSample {16};
    void Reset()
    {
        renderMode = kRenderOffline;
        mono = false;
        sampleRate = 44100;
        format = kFormatWav;
        bitsPerSample = 16;
    }
};
AudioExportSettingsState& AudioExportSettings();
} // namespace kantorel
