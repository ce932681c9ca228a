/*
 * Applies pan and fader gain to each audio block, measures the peaks and, while a recording runs,
 * hands the finished block to a CAudioRecorder that writes it to disk on its own thread.
 * StartRecording builds and opens the recorder before it lets the audio thread see it;
 * StopRecording withdraws it in the reverse order and only then finishes the file. The two sides
 * share three atomics, recording, activeRecorder and inHandOver, instead of a lock. Failures
 * travel as text: an empty string means success, and anything else is the reason to show.
 */
#include "audio/OutputProcessor.h"

#include "audio/ExportSettings.h"
#include "files/OpenResult.h"
#include "platform/AppFolders.h"

#include <cmath>

namespace kantorel
{
AudioRecorderState& AudioRecorder()
{
    // Made on the first call and shared from then on, so a changed hook or FIFO length stays in
    // force until it is set again. StartRecording and Open read it when a recording begins; the
    // audio thread does not touch it.
    static AudioRecorderState state;
    return state;
}

namespace
{
// Forwards to the real stream and remembers a failed write or flush, so that the
// recorder can tell after the writer (which owns the stream) is gone.
class CCheckedStream : public juce::OutputStream
{
public:
    CCheckedStream (std::unique_ptr<juce::OutputStream> s, std::shared_ptr<std::atomic<bool>> f)
        : inner (std::move (s)), failed (std::move (f))
    {
    }
    ~CCheckedStream() override { flush(); }
    // A flush returns nothing, so the file's status is the one way to learn that the last buffered
    // bytes did not reach the disk: up to 16384 bytes can still be in memory after write() has
    // returned true. A stream that is not a FileOutputStream is judged by its write() results
    // alone.
    void flush() override
    {
        inner->flush();
        if (auto* file = dynamic_cast<juce::FileOutputStream*> (inner.get()); file != nullptr && file->failedToOpen())
            failed->store (true);
        if (auto* file = dynamic_cast<juce::FileOutputStream*> (inner.get()); file != nullptr && ! file->getStatus().wasOk())
            failed->store (true);
    }
    bool setPosition (juce::int64 p) override { return inner->setPosition (p); }
    juce::int64 getPosition() override { return inner->getPosition(); }
    bool write (const void* data, size_t n) override
    {
        if (! inner->write (data, n))
        {
            // The flag is set and not cleared again: one failed write condemns the whole file,
            // even if later writes succeed.
            failed->store (true);
            return false;
        }
        return true;
    }

private:
    std::unique_ptr<juce::OutputStream> inner;
    std::shared_ptr<std::atomic<bool>> failed;
};
} // namespace

// The FIFO, the writer and the time-slice client that drains one into the other.
class CAudioRecorder : public juce::TimeSliceClient
{
public:
    CAudioRecorder (int channelCount, int frames) : channels (channelCount), fifo (frames), store (channelCount, frames)
    {
        store.clear();
    }
    ~CAudioRecorder() override { thread.stopThread (1000); }

    juce::String Open (const juce::File& target, int format, int rate, int bits)
    {
        targetFile = target;
        // For "Song.wav" this is ".Song.wav.part" in the same folder, so that the move in Finish
        // stays within one volume and needs no copy.
        tempFile = target.getSiblingFile ("." + target.getFileName() + ".part");
        failed = std::make_shared<std::atomic<bool>> (false);
        std::unique_ptr<juce::OutputStream> raw;
        if (AudioRecorder().openStream)
            raw = AudioRecorder().openStream (tempFile);
        else
        {
            // A FileOutputStream on an existing file appends to it, so a leftover from an earlier
            // recording has to go first.
            tempFile.deleteFile();
            auto file = std::make_unique<juce::FileOutputStream> (tempFile, 16384);
            if (file->openedOk())
                raw = std::move (file);
        }
        if (raw == nullptr)
            return "Cannot write into the folder " + target.getParentDirectory().getFullPathName();
        auto stream = std::make_unique<CCheckedStream> (std::move (raw), failed);
        std::unique_ptr<juce::AudioFormat> fmt;
        juce::StringPairArray metadata;
        if (format == kFormatMp3)
        {
            const juce::File lame = GetMp3EncoderPath();
            if (! lame.existsAsFile())
                return DropTemp ("The MP3 encoder \"lame\" was not found");
            fmt = std::make_unique<juce::LAMEEncoderAudioFormat> (lame);
        }
        else if (format == kFormatWav)
        {
            fmt = std::make_unique<juce::WavAudioFormat>();
            metadata = juce::WavAudioFormat::createBWAVMetadata ("Wave File", AppIdentity().companyName, {},
                                                                 juce::Time::getCurrentTime(), rate, {});
        }
        else if (format == kFormatAiff)
            fmt = std::make_unique<juce::AiffAudioFormat>();
        else
            return DropTemp ("Unknown audio file format");
        if (! fmt->getPossibleBitDepths().contains (bits))
            return DropTemp (juce::String (bits) + " bits per sample are not possible in " + fmt->getFormatName());
        // An empty list of rates counts as no restriction.
        if (! fmt->getPossibleSampleRates().isEmpty() && ! fmt->getPossibleSampleRates().contains (rate))
            return DropTemp (juce::String (rate) + " Hz is not possible in " + fmt->getFormatName());
        writer.reset (fmt->createWriterFor (stream.get(), rate, (unsigned int) channels, bits, metadata, 0));
        if (writer == nullptr)
            return DropTemp ("No " + fmt->getFormatName() + " writer could be made");
        stream.release(); // the writer owns it now
        // The writer must be set before this: from here on the thread may call Drain at any
        // moment, and Drain uses the writer without a lock.
        thread.addTimeSliceClient (this);
        thread.startThread();
        return {};
    }

    // Audio thread: copies n frames in; false when they did not fit (counted).
    bool Push (const juce::AudioBuffer<float>& block, int n, bool mono, bool wait, const std::atomic<bool>& going)
    {
        while (fifo.getFreeSpace() < n)
        {
            // Only an offline render waits for room. It also gives up once recording turns false;
            // otherwise StopRecording, which waits for this call to end, could wait on a full
            // FIFO.
            if (! wait || ! going.load())
            {
                // Counts frames, not single channel values: a stereo block of 512 frames adds 512.
                dropped.fetch_add (n, std::memory_order_relaxed);
                return false;
            }
            juce::Thread::sleep (1);
        }
        // The frames become visible to Drain when this scope object is destroyed at the return, so
        // both copies below must be done by then.
        const auto scope = fifo.write (n);
        // The free space can wrap round the end of the ring, hence two copies. With a ring of 4096
        // frames, the write position at 4000 and n = 200, the first copy puts frames 0 to 95 at
        // 4000 and the second puts frames 96 to 199 at 0.
        auto copy = [&] (int start, int size, int from) {
            if (size <= 0)
                return;
            if (mono)
            {
                float* out = store.getWritePointer (0, start);
                const int inChannels = block.getNumChannels();
                for (int i = 0; i < size; ++i)
                {
                    float sum = 0.0f;
                    // The sum is divided by the channel count, so the mix cannot exceed the
                    // loudest input: 0.8 and 0.4 give 0.6.
                    for (int c = 0; c < inChannels; ++c)
                        sum += block.getSample (c, from + i);
                    out[i] = inChannels > 0 ? sum / (float) inChannels : 0.0f;
                }
            }
            else
                for (int c = 0; c < channels; ++c)
                {
                    // A channel the block lacks is written as silence, since the ring still holds
                    // old audio from its previous round.
                    if (c < block.getNumChannels())
                        store.copyFrom (c, start, block, c, from, size);
                    else
                        store.clear (c, start, size);
                }
        };
        copy (scope.startIndex1, scope.blockSize1, 0);
        copy (scope.startIndex2, scope.blockSize2, scope.blockSize1);
        return true;
    }

    // The result is the wait in milliseconds before the next call: at once while audio keeps
    // coming, 5 ms after finding nothing.
    int useTimeSlice() override { return Drain() > 0 ? 0 : 5; }

    // Stops the thread, writes what is left and puts the file in place.
    juce::String Finish()
    {
        // The order matters. The FIFO allows one reader, so the client must be off the thread
        // before Drain runs here. Destroying the writer then completes the file and flushes the
        // checked stream, which can still set the failed flag; it is therefore read last.
        thread.removeTimeSliceClient (this);
        thread.stopThread (1000);
        Drain();
        writer.reset();
        if (failed->load() || writeFailed)
            return DropTemp ("The audio file could not be written whole (is the disk full?)");
        // Until this move the old file at the target is untouched. The folder test is repeated
        // because one may have appeared there since StartRecording looked.
        if (targetFile.isDirectory() || ! tempFile.moveFileTo (targetFile))
            return DropTemp ("The audio file could not replace " + targetFile.getFullPathName());
        return {};
    }

    int64_t Dropped() const { return dropped.load(); }

private:
    // Empties the FIFO into the writer and returns the number of frames taken. It runs on the
    // recorder's thread and, once that has let go of the client, one last time from Finish.
    int Drain()
    {
        int total = 0;
        for (;;)
        {
            const int ready = fifo.getNumReady();
            if (ready <= 0 || writer == nullptr)
                return total;
            const auto scope = fifo.read (ready);
            auto write = [&] (int start, int size) {
                if (size <= 0)
                    return;
                const float* pointers[8] = {};
                for (int c = 0; c < channels && c < 8; ++c)
                    pointers[c] = store.getReadPointer (c, start);
                // A failure is only noted and the frames still count as read. The FIFO thus keeps
                // emptying, an offline render is not held up, and Finish reports the error.
                if (! writer->writeFromFloatArrays (pointers, channels, size))
                    writeFailed = true;
            };
            write (scope.startIndex1, scope.blockSize1);
            write (scope.startIndex2, scope.blockSize2);
            total += ready;
        }
    }
    juce::String DropTemp (const juce::String& reason)
    {
        writer.reset();
        tempFile.deleteFile();
        return reason;
    }

    const int channels;
    juce::AbstractFifo fifo;
    // Has as many frames as the FIFO has slots, so the indices the FIFO hands out are positions in
    // this buffer.
    juce::AudioBuffer<float> store;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::shared_ptr<std::atomic<bool>> failed;
    // Needs no atomic: only Drain sets it, and Finish reads it after the thread has given up the
    // client.
    bool writeFailed = false;
    std::atomic<int64_t> dropped {0};
    juce::File targetFile, tempFile;
    juce::TimeSliceThread thread {"Audio Recorder"};
};

COutputProcessor::COutputProcessor() : COutputProcessor (true) {}

// Takes no MIDI, so its inbox is the small one.
COutputProcessor::COutputProcessor (bool) : CPluginInstance (StereoBuses(), CMidiInbox::kNoMidiCapacity)
{
    auto g = std::make_unique<CInternalParameter> ("gain", "Gain", 0.75f, [this] (float v) { GainChanged (v); });
    auto p = std::make_unique<CInternalParameter> ("pan", "Pan", 0.5f);
    // The processor takes ownership of both parameters below; these plain pointers stay valid as
    // long as it lives.
    gain = g.get();
    pan = p.get();
    addHostedParameter (std::move (g));
    addHostedParameter (std::move (p));
    // Brings gainDb, which starts at 0 dB, into line with the default position: 0.75 is about -2.3
    // dB.
    GainChanged (0.75f);
}

// Completes a recording still running, so that the audio thread has left the recorder before the
// members go. The reason for a failure is lost here.
COutputProcessor::~COutputProcessor() { StopRecording(); }

double COutputProcessor::GainDbForPosition (double position)
{
    // In single precision, as the fader positions are held: 0.05 is then exactly the
    // point where the law drops to silence.
    const float r = 1.0f - (float) position;
    if (r <= 0.0f)
        return 6.0;
    if (r < 0.18f)
        return (0.18f - r) * 6.0f / 0.18f;
    if (r < 0.36f)
        return (0.36f - r) * 6.0f / 0.18f - 6.0f;
    if (r < 0.5f)
        return (0.5f - r) * 6.0f / 0.14f - 12.0f;
    if (r < 0.6f)
        return (0.6f - r) * 6.0f / 0.1f - 18.0f;
    if (r < 0.7f)
        return (0.7f - r) * 6.0f / 0.1f - 24.0f;
    if (r < 0.825f)
        return (0.825f - r) * 96.0f - 36.0f;
    if (r < 0.95f)
        return (0.95f - r) * 96.0f - 48.0f;
    return -100.0;
}

void COutputProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const int channelCount = buffer.getNumChannels();
    if (isSuspended())
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        return;
    }
    const float p = pan->getValue();
    constexpr float kHalfPi = 1.5707964f;
    // Constant-power pan: the squares of the two factors add up to 1. The centre, 0.5, gives both
    // sides about 0.707, or -3 dB; at 0 the left factor is 1 and the right is 0, so that channel
    // is cleared.
    const float factors[2] = { std::sin ((1.0f - p) * kHalfPi), std::sin (p * kHalfPi) };
    for (int c = 0; c < 2 && c < channelCount; ++c)
        if (factors[c] != 1.0f && ! buffer.hasBeenCleared())
        {
            if (factors[c] == 0.0f)
                buffer.clear (c, 0, n);
            else
                buffer.applyGain (c, 0, n, factors[c]);
        }
    const double db = gainDb.load (std::memory_order_relaxed);
    // Decibels to a linear factor: -6 dB becomes about 0.5. The value -100 is turned into an exact
    // 0, not a very small gain.
    buffer.applyGain (db > -100.0 ? (float) std::pow (10.0, db * 0.05) : 0.0f);
    const bool clear = buffer.hasBeenCleared();
    peakLeft.store (clear || channelCount < 1 ? 0.0f : buffer.getMagnitude (0, 0, n), std::memory_order_relaxed);
    peakRight.store (clear || channelCount < 2 ? 0.0f : buffer.getMagnitude (1, 0, n), std::memory_order_relaxed);

    if (! recording.load())
        return;
    // The counter goes up before recording is read again. Either this second test sees that
    // StopRecording has cleared the flag, or StopRecording sees the counter and waits; the
    // recorder cannot be destroyed in between.
    inHandOver.fetch_add (1);
    if (recording.load())
        if (CAudioRecorder* r = activeRecorder.load())
        {
            const int mode = AudioExportSettings().renderMode.load (std::memory_order_relaxed);
            r->Push (buffer, n, AudioExportSettings().mono.load (std::memory_order_relaxed), mode == kRenderOffline,
                     recording);
            // The meters were read above, so they keep moving while the export itself is silent.
            // Only the monitoring mode lets the block through to the output.
            if (mode != kRenderRealTimeMonitor)
                buffer.clear();
        }
    inHandOver.fetch_sub (1);
}

juce::String COutputProcessor::StartRecording (const juce::File& path, int format, int sampleRate, int bits)
{
    StopRecording();
    if (path == juce::File())
        return "No file was given for the recording";
    if (path.isDirectory())
        return path.getFullPathName() + " is a folder";
    if (sampleRate <= 0)
        return "No sample rate for the recording";
    // The old file stays until the new one is complete, but it must be replaceable then.
    const bool replaceable = AudioRecorder().canReplace ? AudioRecorder().canReplace (path)
                                                        : path.getParentDirectory().hasWriteAccess();
    if (path.existsAsFile() && ! replaceable)
    {
        const juce::String title = "Could not delete existing file " + path.getFullPathName();
        if (auto& show = Files().showMessage)
            show (title, "Have you got the file open elsewhere? (e.g. in another File Player)");
        return title;
    }
    const bool mono = AudioExportSettings().mono.load();
    // At 44100 Hz and the default 4 seconds this is 176400 frames; 4096 is the floor for very
    // short settings.
    const int frames = std::max (4096, (int) (AudioRecorder().fifoSeconds * sampleRate));
    auto r = std::make_unique<CAudioRecorder> (mono ? 1 : 2, frames);
    if (auto error = r->Open (path, format, sampleRate, bits); error.isNotEmpty())
        return error;
    recorder = std::move (r);
    // The pointer is published before the flag, so that an audio thread that sees recording as
    // true also finds the recorder.
    activeRecorder.store (recorder.get());
    recording.store (true);
    return {};
}

juce::String COutputProcessor::StopRecording()
{
    if (recorder == nullptr)
    {
        recording.store (false);
        return {};
    }
    recording.store (false);
    // The audio thread may be inside the hand-over: wait until it leaves (without any
    // lock it could wait on).
    while (inHandOver.load() != 0)
        juce::Thread::sleep (1);
    activeRecorder.store (nullptr);
    const int64_t dropped = recorder->Dropped();
    juce::String result = recorder->Finish();
    recorder.reset();
    // A write failure takes precedence over the drop count. With drops alone the file is in place,
    // though incomplete, and the text says so.
    if (result.isEmpty() && dropped > 0)
        result = juce::String (dropped) + " samples were dropped because the file was written too slowly";
    return result;
}

int64_t COutputProcessor::GetDroppedFrames() const
{
    const auto* r = activeRecorder.load();
    return r != nullptr ? r->Dropped() : 0;
}

void COutputProcessor::fillInPluginDescription (juce::PluginDescription& d) const
{
    // CreateInstance in PluginInstance.cpp compares against this exact name, so both must change
    // together.
    DescribeInternal (d, "Output Processor", "Internal Processor", false, 2, 2, true);
}

void CSendProcessor::fillInPluginDescription (juce::PluginDescription& d) const
{
    DescribeInternal (d, "Send Processor", "Internal Processor", false, 2, 2, true);
}

void COutputProcessor::getStateInformation (juce::MemoryBlock& data)
{
    juce::XmlElement xml ("OutputSettings");
    // Saves the fader position, not the decibels, with 20 decimals so that the value survives the
    // way through text.
    xml.setAttribute ("gain", juce::String ((double) gain->getValue(), 20));
    xml.setAttribute ("pan", juce::String ((double) pan->getValue(), 20));
    copyXmlToBinary (xml, data);
}

void COutputProcessor::setStateInformation (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return;
    const auto xml = getXmlFromBinary (data, size);
    if (xml == nullptr || ! xml->hasTagName ("OutputSettings"))
        return;
    // An attribute missing from the state falls back to the constructor's default. Data that is
    // empty or has another root tag leaves both parameters as they were.
    gain->setValue ((float) xml->getDoubleAttribute ("gain", 0.75));
    pan->setValue ((float) xml->getDoubleAttribute ("pan", 0.5));
}
} // namespace kantorel
