// On a JACK server (scripts/test runs one on the dummy driver): the engine opens the
// device that "audioDeviceState" names, runs the document's graph on it and a note sent
// to port 0 reaches the master, as its meters and a real-time recording show.

#include "AudioFixture.h"
#include "platform/AppFolders.h"
#include "support/WaitFor.h"

using namespace kantorel;
using namespace kantorel::test;

class JackAudio : public AudioTest
{
};

TEST_F (JackAudio, ANoteOnPortZeroSoundsThroughTheMasterOnTheDevice)
{
    auto o = Offline();
    o.openDevice = true;
    // The state names the JACK type and the server's first output device.
    juce::String output;
    {
        juce::AudioDeviceManager probe;
        for (auto* type : probe.getAvailableDeviceTypes())
            if (type != nullptr && type->getTypeName() == "JACK")
            {
                type->scanForDevices();
                output = type->getDeviceNames (false)[0];
            }
    }
    if (output.isEmpty())
        GTEST_SKIP() << "JACK is not reachable here (no output device); scripts/test runs the dummy server";
    juce::XmlElement state ("DEVICESETUP");
    state.setAttribute ("deviceType", "JACK");
    state.setAttribute ("audioOutputDeviceName", output);
    state.setAttribute ("audioInputDeviceName", "");
    juce::PropertiesFile props (folder.getChildFile ("Audio.settings"), GetAppSettingsOptions());
    props.setValue ("audioDeviceState", &state);
    ASSERT_TRUE (props.save());
    auto& e = Make (o);
    if (! e.HasAudioDevice() || e.GetDeviceManager().getCurrentAudioDeviceType() != "JACK")
        GTEST_SKIP() << "JACK is not reachable here (" << e.GetDeviceStatus()
                     << "); scripts/test runs the dummy server";
    ASSERT_GT (e.GetSampleRate(), 0.0f);
    ASSERT_EQ (e.CreateGraph(), 0);
    AudioExportSettings().renderMode = kRenderRealTimeMonitor;
    AudioExportSettings().sampleRate = (int) e.GetSampleRate();
    const auto file = folder.getChildFile ("live.wav");
    ASSERT_EQ (e.BeginAudioExport (file), "");
    const auto ticks = e.GetPlayer().GetTicks();
    e.SendToPort (0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110));
    float peak = 0.0f;
    WaitFor ([&] { return (peak = MasterOutput()->GetPeakLeft()) > 0.0f; });
    // The note sounds 300 ms on the device's clock.
    WaitFor ([&] { return e.GetPlayer().GetTicks() - ticks >= 300; });
    e.SendToPort (0, 0, juce::MidiMessage::noteOff (1, 60));
    EXPECT_GT (peak, 0.0f) << "the master's meter stayed at zero";
    EXPECT_GT (e.GetPlayer().GetTicks() - ticks, 100) << "the device did not tick the clock";
    EXPECT_EQ (e.FinishAudioExport(), "");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> back (2, (int) reader->lengthInSamples);
    reader->read (&back, 0, (int) reader->lengthInSamples, 0, true, true);
    EXPECT_GT (back.getMagnitude (0, 0, back.getNumSamples()), 0.01f) << "the recording is silent";
}
