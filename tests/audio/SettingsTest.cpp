// "Audio.settings": the MIDI device records, damaged files, the output port names.

#include "AudioFixture.h"

using namespace kantorel;
using namespace kantorel::test;

// BuildMidiDeviceRecords merges the devices attached now with the saved text: attached ones come
// first, in the order given, then the saved ones that are absent. User names come from the text in
// both cases.
TEST (MidiDeviceRecords, KeepUserNamesOfAbsentDevicesAndTakeSavedFlags)
{
    std::vector<TMidiDeviceRecord> in, out;
    const juce::String saved = "<midiDeviceState><Inputs>"
                               "<Device enabled=\"0\" name=\"Keys\" userName=\"Main\"/>"
                               "<Device enabled=\"1\" name=\"Unplugged\" userName=\"Old pads\"/>"
                               "</Inputs><Outputs><Device enabled=\"1\" name=\"Rack\" userName=\"Strings\"/>"
                               "</Outputs></midiDeviceState>";
    // The inputs become Keys, Other, Unplugged. OutputPortNames puts the two GM players before
    // Rack, so out holds three records and Rack sits at index 2.
    BuildMidiDeviceRecords ({ "Keys", "Other" }, OutputPortNames ({ "Rack" }), saved, in, out);
    ASSERT_EQ (in.size(), 3u);
    EXPECT_FALSE (in[0].enabled);
    EXPECT_EQ (in[0].userName, "Main");
    EXPECT_TRUE (in[1].enabled) << "a device the file does not name stays enabled";
    EXPECT_EQ (in[2].name, "Unplugged");
    EXPECT_FALSE (in[2].present);
    // The text says enabled="1" for Unplugged, but an absent device reads as disabled whatever was
    // saved.
    EXPECT_FALSE (in[2].enabled);
    EXPECT_EQ (in[2].userName, "Old pads");
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[0].userName, "General MIDI");
    EXPECT_EQ (out[2].userName, "Strings");
    // Written back, the absent device is still there.
    const auto xml = MidiDeviceStateXml (in, out);
    std::vector<TMidiDeviceRecord> in2, out2;
    // Only Keys is attached this time. Other was never in the first text; it comes back as absent
    // because MidiDeviceStateXml wrote a record for it too.
    BuildMidiDeviceRecords ({ "Keys" }, OutputPortNames ({}), xml->toString(), in2, out2);
    ASSERT_EQ (in2.size(), 3u) << "Keys, then Other and Unplugged, both absent now";
    EXPECT_FALSE (in2[1].present);
    EXPECT_EQ (in2[2].userName, "Old pads");
    // Damaged or empty text gives the defaults.
    for (const char* bad : { "", "<midiDeviceState><Inputs><Device", "\x01\x02garbage", "<x/>" })
    {
        // in and out still hold the records of the build before, where Keys was disabled and named
        // Main. One enabled, unnamed input therefore shows that a build replaces the old contents.
        BuildMidiDeviceRecords ({ "Keys" }, OutputPortNames ({}), bad, in, out);
        ASSERT_EQ (in.size(), 1u) << bad;
        EXPECT_TRUE (in[0].enabled);
        EXPECT_TRUE (in[0].userName.isEmpty());
    }
}

TEST (MidiDeviceRecords, OutputPortsLeaveOutTheGsWavetable)
{
    const auto names = OutputPortNames ({ "Microsoft GS Wavetable Synth", "Rack", "Desk" });
    ASSERT_EQ (names.size(), 4);
    EXPECT_EQ (names[0], "GM Player 1");
    EXPECT_EQ (names[1], "GM Player 2");
    EXPECT_EQ (names[2], "Rack");
    juce::StringArray many;
    for (int i = 0; i < 300; ++i)
        many.add ("Out " + juce::String (i));
    // 300 devices are offered: the two GM players take ports 0 and 1 and 252 devices take ports 2
    // to 253, which makes 254. The other 48 are dropped.
    EXPECT_EQ (OutputPortNames (many).size(), 254) << "ports 2 to 253 only";
}

TEST_F (AudioTest, ADamagedSettingsFileGivesTheDefaultsAndIsWrittenWhole)
{
    const auto file = folder.getChildFile ("Audio.settings");
    // The text stops inside the value, with neither VALUE nor PROPERTIES closed.
    file.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"midiDeviceState\">&lt;broken");
    auto& e = MakeOffline();
    std::vector<TMidiDeviceRecord> in, out;
    e.ReadMidiDeviceState (in, out);
    ASSERT_EQ (out.size(), 2u);
    // With false the call gives the port's own name, with true the user name. A port past the end
    // of the list gives an empty string.
    EXPECT_EQ (e.GetMidiOutputName (0, false), "GM Player 1");
    EXPECT_EQ (e.GetMidiOutputName (1, true), "General MIDI");
    EXPECT_EQ (e.GetMidiOutputName (5, false), "");
    out[1].userName = "Second";
    in.push_back ({ false, false, "Gone", "Kept" });
    e.WriteMidiDeviceState (in, out);
    // The first engine must be gone before the second opens the same file, so what is read next
    // comes from the disk and not from the first engine's memory.
    engine.reset();
    auto& again = MakeOffline();
    again.ReadMidiDeviceState (in, out);
    EXPECT_EQ (out[1].userName, "Second");
    ASSERT_EQ (in.size(), 1u);
    EXPECT_EQ (in[0].userName, "Kept");
}

TEST_F (AudioTest, ASettingsFileTheFrameworkCannotOpenIsKeptAsideAndNotRead)
{
    // An element after a text inside a value: the framework's properties file crashes
    // writing it as it opens the file.
    const auto file = folder.getChildFile ("Audio.settings");
    const juce::String damaged ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"midiDeviceState\">"
                                "<A>text<B/></A></VALUE></PROPERTIES>");
    file.replaceWithText (damaged);
    auto& e = MakeOffline();
    EXPECT_EQ (e.GetMidiOutputName (0, false), "GM Player 1");
    const auto aside = folder.getChildFile ("Audio.settings.damaged");
    ASSERT_TRUE (aside.existsAsFile());
    EXPECT_EQ (aside.loadFileAsString(), damaged) << "the damaged file is kept as it was";
}

TEST_F (AudioTest, TheFirstStartSetUpIsShownOnceEvenWithoutADevice)
{
    // No device gives a state to store; the file is still written once the set-up was
    // seen, so the next start is no first start.
    int shown = 0;
    // The callback holds a reference to the local counter, so it has to be cleared again before
    // the test returns.
    AudioEngine().showAudioSetup = [&] (juce::AudioDeviceManager&) { ++shown; };
    auto& e = MakeOffline();
    ASSERT_TRUE (e.WasFirstStart());
    e.ShowAudioSetup();
    EXPECT_EQ (shown, 1);
    EXPECT_TRUE (folder.getChildFile ("Audio.settings").existsAsFile());
    engine.reset();
    EXPECT_FALSE (MakeOffline().WasFirstStart());
    AudioEngine().showAudioSetup = nullptr;
}
