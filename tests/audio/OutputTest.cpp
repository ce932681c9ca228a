// The output stage: the fader law, pan, meters, state; the recorder's files and its
// failures; the export in its three modes.

#include "AudioFixture.h"

#include "files/OpenResult.h"
#include "support/WaitFor.h"

#include <thread>

using namespace kantorel;
using namespace kantorel::test;

// The fader position from 0 to 1 maps to decibels: 0.82 is unity, 1.0 is +6 dB, and 0.05 and below
// count as silence at -100 dB.
TEST (OutputProcessor, FollowsTheFaderLaw)
{
    const std::pair<double, double> cases[] = {
        { 1.0, 6.0 }, { 0.82, 0.0 }, { 0.64, -6.0 }, { 0.5, -12.0 }, { 0.4, -18.0 },
        { 0.3, -24.0 }, { 0.175, -36.0 }, { 0.05, -100.0 }, { 0.0, -100.0 },
    };
    for (const auto& [position, db] : cases)
        EXPECT_NEAR (COutputProcessor::GainDbForPosition (position), db, 1e-4) << position;
    // Just above 0.05 the level is between -47 and -48 dB, so the fall to -100 is a jump at that
    // position and not a ramp.
    EXPECT_LT (COutputProcessor::GainDbForPosition (0.0501), -47.0);
    EXPECT_GT (COutputProcessor::GainDbForPosition (0.0501), -48.0);
}

TEST (OutputProcessor, PansGainsAndMetersABlock)
{
    COutputProcessor out;
    out.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> b (2, 64);
    juce::MidiBuffer midi;
    b.clear();
    // The channels differ in size and sign, so swapped channels or a meter that ignores negative
    // samples would show.
    for (int i = 0; i < 64; ++i)
        b.setSample (0, i, 1.0f), b.setSample (1, i, -0.5f);
    out.processBlock (b, midi);
    // Neither gain nor pan was set, so this uses the defaults. Position 0.75 lies between 0.82 (0
    // dB) and 0.64 (-6 dB): 0.07 / 0.18 * 6 gives about -2.33 dB, a factor of 0.7644. The centre
    // pan takes each channel by 0.7071, which leaves about 0.5405.
    const float expected = (float) std::pow (10.0, COutputProcessor::GainDbForPosition (0.75) * 0.05) * 0.70710677f;
    EXPECT_NEAR (b.getSample (0, 10), expected, 1e-5);
    EXPECT_NEAR (out.GetPeakLeft(), expected, 1e-5);
    // The right input is -0.5, and the peak is its size without the sign.
    EXPECT_NEAR (out.GetPeakRight(), expected * 0.5f, 1e-5);
    // Ties the expected value to plain numbers, since it was computed with the function under
    // test.
    EXPECT_NEAR (expected, 0.7644f * 0.7071f, 1e-3);
    // Hard left clears the right channel; silence at the bottom of the fader.
    out.SetPan (0.0f);
    // At 0 dB and hard left the left channel passes at full level: the side panned to has factor
    // 1, not the 0.7071 of the centre.
    out.SetGain (0.82f);
    for (int i = 0; i < 64; ++i)
        b.setSample (0, i, 1.0f), b.setSample (1, i, 1.0f);
    out.processBlock (b, midi);
    EXPECT_NEAR (b.getSample (0, 0), 1.0f, 1e-5);
    EXPECT_EQ (b.getSample (1, 0), 0.0f);
    out.SetGain (0.05f);
    out.processBlock (b, midi);
    // Exactly 0, so the bottom of the fader mutes. A plain -100 dB would still leave a factor of
    // 0.00001.
    EXPECT_EQ (out.GetPeakLeft(), 0.0f);
    // Suspended: the block is cleared.
    for (int i = 0; i < 64; ++i)
        b.setSample (0, i, 1.0f);
    // The fader is raised to the top, so the silence below can come only from the suension.
    out.SetGain (1.0f);
    out.suspendProcessing (true);
    out.processBlock (b, midi);
    EXPECT_EQ (b.getMagnitude (0, 64), 0.0f);
}

TEST (OutputProcessor, KeepsGainAndPanInItsStateAndRestoresDefaults)
{
    COutputProcessor out;
    out.SetGain (0.3f);
    out.SetPan (0.9f);
    juce::MemoryBlock state;
    out.getStateInformation (state);
    COutputProcessor back;
    back.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (back.GetGain(), 0.3f);
    EXPECT_FLOAT_EQ (back.GetPan(), 0.9f);
    EXPECT_NEAR (back.GetGainDb(), COutputProcessor::GainDbForPosition (0.3f), 1e-9);
    // The right tag without any attributes: missing values fall back to the defaults 0.75 and 0.5
    // and do not keep the 0.3 and 0.9 restored before.
    juce::MemoryBlock bare;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OutputSettings"), bare);
    back.setStateInformation (bare.getData(), (int) bare.getSize());
    EXPECT_FLOAT_EQ (back.GetGain(), 0.75f);
    EXPECT_FLOAT_EQ (back.GetPan(), 0.5f);
    // State under another tag, or bytes that are no state at all, must be refused without changing
    // the gain.
    juce::MemoryBlock other;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Other"), other);
    back.setStateInformation (other.getData(), (int) other.getSize());
    back.setStateInformation ("garbage", 7);
    EXPECT_FLOAT_EQ (back.GetGain(), 0.75f);
}

TEST (InternalFormat, MakesProcessorsByDescriptionName)
{
    InternalPluginFormat format;
    juce::PluginDescription d;
    // Processors are found by the name in their description, which can differ from getName():
    // "Send Processor" makes one that calls itself "Send". The description it fills in has to
    // carry the first name, or it could not be made again from it.
    d.name = "Send Processor";
    auto send = format.CreateInstance (d);
    ASSERT_NE (send, nullptr);
    EXPECT_EQ (send->getName(), "Send");
    juce::PluginDescription again;
    send->fillInPluginDescription (again);
    EXPECT_EQ (again.name, "Send Processor");
    EXPECT_EQ (again.pluginFormatName, "Internal");
    EXPECT_EQ (send->getTotalNumInputChannels(), 2);
    EXPECT_EQ (send->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (send->acceptsMidi());
    EXPECT_FALSE (send->hasEditor());
    // The match is exact and case-sensitive: "reverb" makes nothing, while "Reverb" below makes
    // the effect.
    for (const char* name : { "", "Some VST Synth", "reverb" })
    {
        d.name = name;
        EXPECT_EQ (format.CreateInstance (d), nullptr) << name;
    }
    for (const char* name : { "Reverb", "Equalizer" })
    {
        d.name = name;
        auto effect = format.CreateInstance (d);
        ASSERT_NE (effect, nullptr) << name;
        EXPECT_EQ (effect->getName(), name);
        EXPECT_TRUE (effect->hasEditor());
    }
    d.name = format.GetDescription (InternalPluginFormat::kAudioOutput).name;
    EXPECT_NE (format.CreateInstance (d), nullptr);
    d.name = "GM Player";
    auto gm = format.CreateInstance (d);
    ASSERT_NE (gm, nullptr);
    EXPECT_TRUE (gm->acceptsMidi());
    EXPECT_EQ (format.GetDescription (InternalPluginFormat::kGmPlayer).isInstrument, true);
}

namespace
{
// Makes a new block for each call, because processBlock changes its buffer in place and a reused
// one would be attenuated again.
juce::AudioBuffer<float> Stereo (int n, float l, float r)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
        b.setSample (0, i, l), b.setSample (1, i, r);
    return b;
}

// Records blocks of a constant signal through an output processor at unity gain.
juce::String Record (const juce::File& file, int format, int rate, int bits, int blocks, float l = 0.5f,
                     float r = -0.25f, juce::String* stopReport = nullptr)
{
    COutputProcessor out;
    // Position 0.82 is 0 dB, but the centre pan still applies its 0.7071, so an input of 0.5 is
    // recorded as about 0.354.
    out.SetGain (0.82f);
    out.SetPan (0.5f);
    // A failed start returns its error before any block is processed. An empty string means
    // success here and in the report at the end.
    const auto error = out.StartRecording (file, format, rate, bits);
    if (error.isNotEmpty())
        return error;
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        auto block = Stereo (512, l, r);
        out.processBlock (block, midi);
    }
    const auto report = out.StopRecording();
    if (stopReport != nullptr)
        *stopReport = report;
    return report;
}
} // namespace

class RecorderTest : public AudioTest
{
};

TEST_F (RecorderTest, WritesWavAiffAndMp3FilesThatReadBackAsAsked)
{
    juce::AudioFormatManager formats;
    // The basic formats are enough for the WAV and AIFF cases; the MP3 file is judged by its size
    // and first bytes.
    formats.registerBasicFormats();
    struct Case
    {
        int format;
        const char* name;
        int rate, bits;
        bool mono;
    };
    const Case cases[] = {
        { kFormatWav, "a.wav", 44100, 16, false },
        { kFormatWav, "b.wav", 48000, 24, true },
        { kFormatAiff, "c.aiff", 44100, 24, false },
        { kFormatMp3, "d.mp3", 44100, 16, false },
    };
    for (const auto& c : cases)
    {
        // Mono and the render mode come from the shared export settings and are not arguments of
        // StartRecording, so they must be set before Record.
        AudioExportSettings().mono = c.mono;
        AudioExportSettings().renderMode = kRenderOffline;
        const auto file = folder.getChildFile (c.name);
        const auto error = Record (file, c.format, c.rate, c.bits, 40);
        ASSERT_TRUE (error.isEmpty()) << c.name << ": " << error;
        ASSERT_TRUE (file.existsAsFile()) << c.name;
        // The recording is written under a hidden ".part" name next to the target, and that file
        // must be gone once the recording has ended.
        EXPECT_FALSE (file.getSiblingFile ("." + file.getFileName() + ".part").exists());
        if (c.format == kFormatMp3)
        {
            EXPECT_GT (file.getSize(), 1000) << "the encoder wrote nothing";
            juce::MemoryBlock head;
            file.loadFileAsData (head);
            const auto* p = static_cast<const uint8_t*> (head.getData());
            // An MP3 file starts either with an "ID3" tag or directly with a frame, whose first 11
            // bits are set: 0xFF and the top three bits of the next byte.
            EXPECT_TRUE ((p[0] == 'I' && p[1] == 'D' && p[2] == '3') || (p[0] == 0xFF && (p[1] & 0xE0) == 0xE0));
            continue;
        }
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ ((int) reader->sampleRate, c.rate) << c.name;
        EXPECT_EQ ((int) reader->bitsPerSample, c.bits) << c.name;
        EXPECT_EQ ((int) reader->numChannels, c.mono ? 1 : 2) << c.name;
        // 40 blocks of 512 make 20480 frames. The exact count shows that nothing was lost or
        // padded.
        EXPECT_EQ (reader->lengthInSamples, 40 * 512) << c.name;
        juce::AudioBuffer<float> back ((int) reader->numChannels, 64);
        // Reads 64 frames from frame 1000 on, well inside the constant signal.
        reader->read (&back, 0, 64, 1000, true, true);
        // After the pan the left is about 0.3536 and the right -0.1768. A mono file holds their
        // mean, 0.0884, rather than their sum.
        const float l = 0.5f * 0.70710677f, r = -0.25f * 0.70710677f;
        EXPECT_NEAR (back.getSample (0, 3), c.mono ? (l + r) / 2 : l, 1e-3) << c.name;
        if (c.format == kFormatWav)
            EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavDescription], "Wave File");
    }
}

TEST_F (RecorderTest, AMonoExportOfOppositeChannelsWritesZeros)
{
    AudioExportSettings().mono = true;
    const auto file = folder.getChildFile ("zero.wav");
    // Inputs of 1 and -1 get the same gain and pan, so their mean is exactly 0. Four blocks make
    // the 2048 frames read back below.
    ASSERT_TRUE (Record (file, kFormatWav, 44100, 16, 4, 1.0f, -1.0f).isEmpty());
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and the argument true has the stream deleted if
    // no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> back (1, 2048);
    reader->read (&back, 0, 2048, 0, true, false);
    EXPECT_EQ (back.getMagnitude (0, 2048), 0.0f);
}

TEST_F (RecorderTest, FailuresAreReportedAndKeepTheOldFile)
{
    const auto old = folder.getChildFile ("old.wav");
    // The text is not a valid recording, so any write to the old file would show when it is read
    // back as a string.
    old.replaceWithText ("the old file");
    // No writer: a depth the format lacks, an unknown format, a folder as target.
    EXPECT_TRUE (Record (old, kFormatWav, 44100, 12, 2).isNotEmpty());
    EXPECT_TRUE (Record (old, 7, 44100, 16, 2).isNotEmpty());
    EXPECT_TRUE (Record (folder, kFormatWav, 44100, 16, 2).isNotEmpty());
    EXPECT_TRUE (Record ({}, kFormatWav, 44100, 16, 2).isNotEmpty());
    // A folder that cannot be written into.
    const auto locked = folder.getChildFile ("locked");
    locked.createDirectory();
    locked.setReadOnly (true);
    // The probe finds out whether read-only has an effect here: an account with full rights can
    // still write into the folder, and the check is then skipped.
    if (! locked.getChildFile ("probe").create().wasOk())
        EXPECT_TRUE (Record (locked.getChildFile ("x.wav"), kFormatWav, 44100, 16, 2).isNotEmpty());
    locked.setReadOnly (false);
    // A disk that fills up while the file is written.
    struct CFullDisk : juce::OutputStream
    {
        void flush() override {}
        // Moving the position works even when the disk is full, so only writing can fail. The
        // bytes themselves are not kept.
        bool setPosition (juce::int64 p) override { return (position = p), true; }
        juce::int64 getPosition() override { return position; }
        bool write (const void*, size_t n) override
        {
            // Room for 3000 bytes. The recording needs 40 * 512 * 4 = 81920, so opening and the
            // first writes can succeed and the failure comes in the middle.
            if (position + (juce::int64) n > 3000)
                return false;
            position += (juce::int64) n;
            return true;
        }
        juce::int64 position = 0;
    };
    AudioRecorder().openStream = [] (const juce::File&) { return std::make_unique<CFullDisk>(); };
    // Recording starts normally, and the failed writes are reported when it stops; the old file
    // must then still be in its place.
    const auto report = Record (old, kFormatWav, 44100, 16, 40);
    EXPECT_TRUE (report.isNotEmpty());
    // Back to real files, or the good recording below would go to the full disk as well.
    AudioRecorder().openStream = nullptr;
    EXPECT_EQ (old.loadFileAsString(), "the old file");
    // A good recording replaces it.
    EXPECT_TRUE (Record (old, kFormatWav, 44100, 16, 2).isEmpty());
    EXPECT_NE (old.loadFileAsString(), "the old file");
}

TEST_F (RecorderTest, AFileThatCannotBeReplacedIsReportedInABoxAndNotRecorded)
{
    const auto old = folder.getChildFile ("busy.wav");
    old.replaceWithText ("in use");
    juce::StringArray shown;
    Files().showMessage = [&shown] (const juce::String& title, const juce::String& message) {
        shown.add (title);
        shown.add (message);
    };
    // Says that the existing file cannot be replaced, as when another program holds it open.
    AudioRecorder().canReplace = [] (const juce::File&) { return false; };
    const auto why = Record (old, kFormatWav, 44100, 16, 2);
    EXPECT_EQ (why, "Could not delete existing file " + old.getFullPathName());
    ASSERT_EQ (shown.size(), 2);
    // The box has the error itself as its title and the hint as its message, and the same error is
    // returned to the caller.
    EXPECT_EQ (shown[0], why);
    EXPECT_EQ (shown[1], "Have you got the file open elsewhere? (e.g. in another File Player)");
    EXPECT_EQ (old.loadFileAsString(), "in use");
    // A new file where none is asks nothing.
    shown.clear();
    // canReplace still answers false here, so a target that does not exist must be recorded
    // without that answer stopping it.
    EXPECT_TRUE (Record (folder.getChildFile ("fresh.wav"), kFormatWav, 44100, 16, 2).isEmpty());
    EXPECT_TRUE (shown.isEmpty());
    AudioRecorder().canReplace = nullptr;
    // The message hook refers to the local list shown, so it has to go before the test ends.
    Files().Reset();
}

TEST_F (RecorderTest, ModesSilenceOrMonitorTheMaster)
{
    for (int mode : { kRenderOffline, kRenderRealTimeSilent, kRenderRealTimeMonitor })
    {
        AudioExportSettings().renderMode = mode;
        AudioExportSettings().mono = false;
        COutputProcessor out;
        out.SetGain (0.82f);
        // The same file name serves all three modes, so the second and third pass replace the
        // recording before them.
        ASSERT_TRUE (out.StartRecording (folder.getChildFile ("m.wav"), kFormatWav, 44100, 16).isEmpty());
        auto block = Stereo (256, 0.5f, 0.5f);
        juce::MidiBuffer midi;
        out.processBlock (block, midi);
        // processBlock records the signal first and then clears the block, except in monitor mode,
        // where it goes on to be heard.
        EXPECT_EQ (block.getMagnitude (0, 256) > 0.0f, mode == kRenderRealTimeMonitor) << mode;
        // The peaks are nonzero in the silent modes too, so they have to be taken before the block
        // is cleared.
        EXPECT_GT (out.GetPeakLeft(), 0.0f) << "the meters show what was recorded";
        EXPECT_TRUE (out.StopRecording().isEmpty());
    }
}

TEST_F (RecorderTest, ARealTimeHandOverThatFindsTheFifoFullDropsAndReports)
{
    // In real time the audio side hands frames to a writer thread through a FIFO and must not wait
    // for it, so frames that find no room are dropped and counted.
    AudioExportSettings().renderMode = kRenderRealTimeSilent;
    AudioRecorder().fifoSeconds = 0.0; // the smallest FIFO (4096 frames)
    // A stream that holds the writer thread until the test lets it go: the writer falls
    // behind for certain (the header, written on the test's thread, goes through).
    auto gate = std::make_shared<juce::WaitableEvent> (true);
    const auto testThread = juce::Thread::getCurrentThreadId();
    AudioRecorder().openStream = [gate, testThread] (const juce::File& f) -> std::unique_ptr<juce::OutputStream> {
        struct CHeld : juce::FileOutputStream
        {
            CHeld (const juce::File& file, std::shared_ptr<juce::WaitableEvent> g, juce::Thread::ThreadID t)
                : juce::FileOutputStream (file), gate (std::move (g)), owner (t)
            {
            }
            bool write (const void* d, size_t n) override
            {
                // Writes from the test's own thread pass at once. The others wait, but for a
                // limited time, so a failing test cannot hang for good.
                if (juce::Thread::getCurrentThreadId() != owner)
                    gate->wait (kHungRunMs);
                return juce::FileOutputStream::write (d, n);
            }
            // Shared ownership keeps the event alive for as long as the stream may wait on it.
            std::shared_ptr<juce::WaitableEvent> gate;
            juce::Thread::ThreadID owner;
        };
        auto s = std::make_unique<CHeld> (f, gate, testThread);
        return s->openedOk() ? std::move (s) : nullptr;
    };
    COutputProcessor out;
    ASSERT_TRUE (out.StartRecording (folder.getChildFile ("slow.wav"), kFormatWav, 44100, 16).isEmpty());
    juce::MidiBuffer midi;
    // 200 blocks are 102400 frames against a FIFO of 4096, which is full after about eight blocks
    // while the writer is held.
    for (int b = 0; b < 200; ++b)
    {
        auto block = Stereo (512, 0.1f, 0.1f);
        out.processBlock (block, midi);
    }
    // Signalled before StopRecording, because the writer has to get through its held write before
    // the file can be finished.
    gate->signal();
    EXPECT_GT (out.GetDroppedFrames(), 0);
    EXPECT_TRUE (out.StopRecording().contains ("dropped"));
}

TEST_F (AudioTest, AnOfflineExportWithoutADeviceRendersAndRestoresTheRate)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    // The start values differ from the expected ones, so the checks show that the call filled them
    // in.
    int block = 0, ins = -1, outs = 0;
    e.GetRenderShape (block, ins, outs);
    EXPECT_EQ (block, 512);
    EXPECT_EQ (outs, 2);
    EXPECT_EQ (e.FinishAudioExport(), "") << "no export running: nothing happens";
    AudioExportSettings().renderMode = kRenderOffline;
    AudioExportSettings().sampleRate = 48000;
    AudioExportSettings().format = kFormatWav;
    AudioExportSettings().bitsPerSample = 16;
    const auto file = folder.getChildFile ("export.wav");
    ASSERT_EQ (e.BeginAudioExport (file), "");
    EXPECT_TRUE (e.IsAudioExportRunning());
    // The engine takes the export's rate as soon as the export begins, before anything is
    // rendered.
    EXPECT_EQ (e.GetSampleRate(), 48000.0f);
    e.SendToPort (0, 0, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100));
    // Taken after the export has begun, so the difference counts the ticks of the render. A tick
    // is a millisecond of rendered sound, not of real time.
    const auto start = e.GetPlayer().GetTicks();
    // The render thread runs the clock on its own, without a device.
    EXPECT_TRUE (WaitFor ([&] { return e.GetPlayer().GetTicks() - start > 300; })) << "the render did not run";
    EXPECT_EQ (e.FinishAudioExport(), "");
    EXPECT_FALSE (e.IsAudioExportRunning());
    // Without a device no rate had been set, so the rate to come back to is 0.
    EXPECT_EQ (e.GetSampleRate(), 0.0f) << "the rate before the export came back";
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ ((int) reader->sampleRate, 48000);
    // At least a tenth of a second, 4800 frames. The wait above lasted for more than 300 ticks, so
    // this leaves a wide margin.
    EXPECT_GT (reader->lengthInSamples, 48000 / 10);
    // The clock counted in 48 samples a millisecond during the export.
    EXPECT_NEAR ((double) reader->lengthInSamples / 48.0, (double) (e.GetPlayer().GetTicks() - start), 600.0);
}

TEST_F (AudioTest, AnExportThatCannotWriteReportsAndChangesNothing)
{
    auto& e = MakeOffline();
    // A known rate that differs from the export's 48000, so a rate left behind by the failed start
    // would show.
    e.SetSampleRate (44100.0f);
    EXPECT_TRUE (e.BeginAudioExport (folder.getChildFile ("x.wav")).isNotEmpty()) << "no document";
    e.CreateGraph();
    AudioExportSettings().sampleRate = 48000;
    // No writer takes 13 bits, so the start fails after the export's settings were asked for, and
    // the engine must be back at 44100.
    AudioExportSettings().bitsPerSample = 13;
    EXPECT_TRUE (e.BeginAudioExport (folder.getChildFile ("x.wav")).isNotEmpty());
    EXPECT_FALSE (e.IsAudioExportRunning());
    EXPECT_EQ (e.GetSampleRate(), 44100.0f);
    // The depth is valid again, so the next refusal comes from the render mode and the lack of a
    // device.
    AudioExportSettings().bitsPerSample = 16;
    AudioExportSettings().renderMode = kRenderRealTimeMonitor;
    EXPECT_TRUE (e.BeginAudioExport (folder.getChildFile ("x.wav")).isNotEmpty()) << "real time needs a device";
}

TEST_F (AudioTest, AnExportReopensTheDeviceAtItsRateAndRestoresIt)
{
    auto o = Offline();
    o.openDevice = true;
    o.extraDeviceTypes.push_back ([] { return std::make_unique<CAnyRateDeviceType>(); });
    // The settings have to be on disk before the engine is made below, because it opens the device
    // they name. A buffer of 441 frames at 44100 is 10 ms.
    folder.getChildFile ("Audio.settings")
        .replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"audioDeviceState\"><DEVICESETUP "
                          "deviceType=\"Any Rate\" audioOutputDeviceName=\"Any Rate Output\" audioDeviceRate=\"44100\" "
                          "audioDeviceBufferSize=\"441\"/></VALUE></PROPERTIES>");
    auto& e = Make (o);
    ASSERT_TRUE (e.HasAudioDevice()) << e.GetDeviceStatus();
    ASSERT_EQ (e.GetDeviceManager().getCurrentAudioDeviceType(), "Any Rate");
    EXPECT_EQ (e.GetSampleRate(), 44100.0f);
    e.CreateGraph();
    // The offline mode is tried with a device as well: there too the device changes to the
    // export's rate and back.
    for (int mode : { kRenderRealTimeSilent, kRenderOffline })
    {
        AudioExportSettings().renderMode = mode;
        AudioExportSettings().sampleRate = 48000;
        ASSERT_EQ (e.BeginAudioExport (folder.getChildFile ("rt.wav")), "") << mode;
        EXPECT_EQ (e.GetSampleRate(), 48000.0f);
        // The device and the engine each have a rate, and both must follow the export; after it
        // both are checked again at 44100.
        EXPECT_EQ (e.GetDeviceManager().getAudioDeviceSetup().sampleRate, 48000.0);
        // Read after the start, so any advance beyond it shows that the export itself is moving
        // the clock.
        const auto during = e.GetPlayer().GetTicks();
        EXPECT_TRUE (WaitFor ([&] { return e.GetPlayer().GetTicks() > during; })) << mode << ": the export ran";
        EXPECT_EQ (e.FinishAudioExport(), "") << mode;
        EXPECT_EQ (e.GetDeviceManager().getAudioDeviceSetup().sampleRate, 44100.0);
        EXPECT_EQ (e.GetSampleRate(), 44100.0f);
        // The device drives the player again.
        const auto before = e.GetPlayer().GetTicks();
        EXPECT_TRUE (WaitFor ([&] { return e.GetPlayer().GetTicks() > before; })) << mode;
    }
}
