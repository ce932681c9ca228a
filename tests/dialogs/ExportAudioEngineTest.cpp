// The audio export dialog on the real audio engine, offline without a device and in real
// time on a JACK server (scripts/test runs one on the dummy driver): a WAV file is written
// through the engine's recorder, and a writer the engine cannot open gives its reason
// instead of a silent play.

#include "../widgets/WidgetTestSupport.h"

#include "audio/AudioEngine.h"
#include "dialogs/ExportAudioDlg.h"
#include "platform/AppFolders.h"
#include "support/JackDevice.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace kantorel;
using namespace kantorel::test;

// The engine's and the model's headers do not meet in one file; the score comes from the
// dialog tests' file.
namespace kantorel::test
{
int ShowNewScore (int tracks, int bars);
void DropShownScore();
} // namespace kantorel::test

namespace
{
// The real engine's export; the transport is replaced by one that reaches the end of the
// score when the test says so.
struct EngineBackend : IExportBackend
{
    juce::StringArray messages;
    int bars = 0;
    int started = 0; // plays asked for
    std::atomic<bool> atEnd {false};
    juce::String Begin (const juce::File& f) override { return TheAudioEngine()->BeginAudioExport (f); }
    juce::String End() override
    {
        TheAudioEngine()->EndAudioExport();
        return TheAudioEngine()->GetLastExportReport();
    }
    void PlayFromStart() override { ++started; }
    void PlayFromCurrent() override { PlayFromStart(); }
    void Stop() override {}
    int PlayedBar() const override { return atEnd.load() ? bars : 0; }
    int PlayedClocks() const override { return 0; }
    bool Mp3EncoderExists() const override { return false; }
    void Message (const juce::String&, const juce::String& text) override { messages.add (text); }
};

struct EngineFixture
{
    juce::File folder = juce::File::createTempFile ("kantorel-export");
    EngineBackend* backend = nullptr;
    std::unique_ptr<CExportAudioDlg> dialog;
    // With a device name, the engine opens that JACK output device.
    explicit EngineFixture (const juce::String& jackOutput = {})
    {
        folder.createDirectory();
        TAudioEngineOptions o;
        o.settingsFile = folder.getChildFile ("Audio.settings");
        o.openDevice = jackOutput.isNotEmpty();
        if (o.openDevice)
        {
            juce::XmlElement state ("DEVICESETUP");
            state.setAttribute ("deviceType", "JACK");
            state.setAttribute ("audioOutputDeviceName", jackOutput);
            state.setAttribute ("audioInputDeviceName", "");
            juce::PropertiesFile props (o.settingsFile, GetAppSettingsOptions());
            props.setValue ("audioDeviceState", &state);
            props.save();
        }
        o.openSystemMidi = false;
        o.loadDefinitions = false;
        AudioEngine().engine = std::make_unique<CAudioDeviceEngine> (std::move (o));
        TheAudioEngine()->CreateGraph();
        const int bars = ShowNewScore (1, 2);
        ExportAudio().rememberedFolder = folder.getFullPathName();
        ExportAudio().fileName = "Take";
        auto b = std::make_unique<EngineBackend>();
        b->bars = bars;
        backend = b.get();
        dialog = std::make_unique<CExportAudioDlg> (std::move (b));
        dialog->BuildControls();
    }
    ~EngineFixture()
    {
        dialog.reset();
        DropShownScore();
        AudioEngine().Reset();
        folder.deleteRecursively();
    }
};
} // namespace

TEST (ExportDialogOnTheEngine, OfflineExportWritesTheFile)
{
    EngineFixture f;
    f.dialog->StartRecording();
    ASSERT_TRUE (f.dialog->Recording()) << f.backend->messages.joinIntoString ("; ").toStdString();
    EXPECT_EQ (f.backend->started, 1);
    f.backend->atEnd = true;
    EXPECT_TRUE (PumpUntil ([&] { return ! f.dialog->Recording() && ! f.dialog->Stopping(); }));
    EXPECT_FALSE (f.dialog->Recording());
    const auto file = f.folder.getChildFile ("Take.wav");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_GT (file.getSize(), 44);
    juce::MemoryBlock head;
    file.loadFileAsData (head);
    EXPECT_EQ (juce::String ((const char*) head.getData(), 4), "RIFF");
    // The one message says where the audio went.
    ASSERT_EQ (f.backend->messages.size(), 1) << f.backend->messages.joinIntoString ("; ");
    EXPECT_TRUE (f.backend->messages[0].contains (file.getFullPathName())) << f.backend->messages[0];
}

TEST (ExportDialogOnTheEngine, AnUnwritableDepthIsReportedAndNothingPlays)
{
    EngineFixture f;
    ExportAudio().format = 2; // MP3 without the encoder, at 64 bits
    ExportAudio().bitDepth = 64;
    f.dialog->StartRecording();
    EXPECT_FALSE (f.dialog->Recording());
    ASSERT_EQ (f.backend->messages.size(), 1);
    EXPECT_TRUE (f.backend->messages[0].isNotEmpty());
    EXPECT_EQ (f.backend->started, 0);
    EXPECT_FALSE (TheAudioEngine()->IsAudioExportRunning());
}

TEST (ExportDialogOnTheEngine, RealTimeExportOnTheDeviceWritesWhatPlayed)
{
    const auto output = JackOutput();
    if (output.isEmpty())
        GTEST_SKIP() << "no JACK server could be reached; scripts/test runs the dummy server";
    EngineFixture f (output);
    auto* engine = TheAudioEngine();
    if (!engine->HasAudioDevice() || engine->GetDeviceManager().getCurrentAudioDeviceType() != "JACK")
        GTEST_SKIP() << "the JACK device did not open: " << engine->GetDeviceStatus();
    const int rate = (int) engine->GetSampleRate();
    ASSERT_GT (rate, 0);
    ExportAudio().renderMode = 1; // real time, silent
    ExportAudio().sampleRate = rate;
    const auto begun = engine->GetPlayer().GetTicks();
    f.dialog->StartRecording();
    ASSERT_TRUE (f.dialog->Recording()) << f.backend->messages.joinIntoString ("; ").toStdString();
    EXPECT_TRUE (engine->IsAudioExportRunning());
    // The device's clock (a tick a millisecond) runs 300 ms into the export; then the
    // transport reaches the end.
    EXPECT_TRUE (PumpUntil ([&] { return engine->GetPlayer().GetTicks() - begun >= 300; }));
    f.backend->atEnd = true;
    EXPECT_TRUE (PumpUntil ([&] { return ! f.dialog->Recording() && ! f.dialog->Stopping(); }));
    const auto took = engine->GetPlayer().GetTicks() - begun;
    EXPECT_FALSE (f.dialog->Recording());
    EXPECT_FALSE (engine->IsAudioExportRunning());
    const auto file = f.folder.getChildFile ("Take.wav");
    // The one message says where the audio went.
    ASSERT_EQ (f.backend->messages.size(), 1) << f.backend->messages.joinIntoString ("; ").toStdString();
    EXPECT_TRUE (f.backend->messages[0].contains (file.getFullPathName())) << f.backend->messages[0];
    ASSERT_TRUE (file.existsAsFile());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ ((int) reader->sampleRate, rate);
    // In real time the file holds about as long as the export ran on the device's clock:
    // more than the 300 ms before the end was reached, not more than the whole run.
    const double seconds = (double) reader->lengthInSamples / rate;
    EXPECT_GT (seconds, 0.2);
    EXPECT_LT (seconds, took / 1000.0 + 0.5);
}
