#pragma once
// The last stage of every routing unit: pan, fader gain and peak meters, and on the
// master during an audio export the recorder. COutputProcessor ("Output") and
// CSendProcessor ("Send", on the send paths to the effect buses) are the same processor.
//
// The recorder: StartRecording opens a writer on a temporary file beside the target and
// a preallocated FIFO of a few seconds; the audio thread copies each block (averaged
// for a mono export) into the FIFO without allocating or locking; the time-slice thread
// "Audio Recorder" drains it into the file; StopRecording waits for the hand-over to
// leave the audio thread, writes what is left, and renames the file over the target.
// In real time a full FIFO drops the block and counts it; in an offline export the
// render thread waits (sleeping, holding nothing) until the writer catches up.

#include "audio/PluginInstance.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace kantorel
{
class CAudioRecorder;

class COutputProcessor : public CPluginInstance
{
public:
    COutputProcessor();
    ~COutputProcessor() override;

    const juce::String getName() const override { return "Output"; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void fillInPluginDescription (juce::PluginDescription& d) const override;
    void getStateInformation (juce::MemoryBlock& data) override;
    void setStateInformation (const void* data, int size) override;

    // The fader law: gain in dB for a fader position 0..1 (-100: silent).
    static double GainDbForPosition (double position);

    float GetGain() const { return gain->getValue(); }
    float GetPan() const { return pan->getValue(); }
    void SetGain (float position) { gain->setValueNotifyingHost (position); }
    void SetPan (float p) { pan->setValueNotifyingHost (p); }
    double GetGainDb() const { return gainDb.load(); }
    float GetPeakLeft() const { return peakLeft.load (std::memory_order_relaxed); }
    float GetPeakRight() const { return peakRight.load (std::memory_order_relaxed); }

    // Format 0 AIFF, 1 WAV, 2 MP3. Gives the reason when no file can be written (an empty
    // path, a folder, a depth the format lacks, no encoder, a stream that cannot open);
    // then nothing records. Empty on success.
    juce::String StartRecording (const juce::File& path, int format, int sampleRate, int bits);
    // Ends the recording: the file is complete and in place. Gives the reason when the
    // file could not be written whole (the old file at the path is kept then), or when
    // audio was dropped because the writer fell behind.
    juce::String StopRecording();
    bool IsRecording() const { return recording.load(); }
    // Frames dropped by the real-time hand-over since the recording started.
    int64_t GetDroppedFrames() const;

protected:
    explicit COutputProcessor (bool);

private:
    void GainChanged (float position) { gainDb.store (GainDbForPosition (position)); }

    CInternalParameter* gain = nullptr;
    CInternalParameter* pan = nullptr;
    std::atomic<double> gainDb {0.0};
    std::atomic<float> peakLeft {0.0f}, peakRight {0.0f};
    std::atomic<bool> recording {false};
    std::atomic<int> inHandOver {0};
    std::unique_ptr<CAudioRecorder> recorder;
    std::atomic<CAudioRecorder*> activeRecorder {nullptr};
    juce::String lastDropReport;
};

class CSendProcessor : public COutputProcessor
{
public:
    CSendProcessor() = default;
    const juce::String getName() const override { return "Send"; }
    void fillInPluginDescription (juce::PluginDescription& d) const override;
};

// Replaceable for tests: opens the stream the recorder writes (default: a file stream
// of 16384 bytes' buffer; null when it cannot open).
struct AudioRecorderState
{
    std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)> openStream;
    // Whether an existing file can be replaced (default: its folder takes new entries).
    std::function<bool (const juce::File&)> canReplace;
    double fifoSeconds = 4.0;
    void Reset()
    {
        openStream = nullptr;
        canReplace = nullptr;
        fifoSeconds = 4.0;
    }
};
AudioRecorderState& AudioRecorder();
} // namespace kantorel
