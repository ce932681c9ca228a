/*
 * Treats a track's voices as MIDI sources: names, patches, channels, levels, mute and solo, output
 * routing and the menus made from instrument definitions. Setters write into the eight voices and,
 * when asked, send through the playback link. The fake link keeps the messages, the calls and the
 * state of the routing unit, and the tests compare these with what they expect. PlayNote sends
 * only the note-on itself; the note-off waits in a queue until the message loop's timer finds it
 * due, by a clock that a test can replace.
 */
#include "FakePlaybackLink.h"
#include "ModelTestSupport.h"
#include "model/NoteOffClock.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class TrackVoices : public ModelTest
{
protected:
    CScore s;
    CFakePlaybackLink link;

    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (2, 2);
        SetPlaybackLink (&link);
        // The list is emptied last, so that a test counts only the messages it causes itself.
        link.sent.clear();
    }
    CTrack& T (int i = 0) { return s.GetTracks()[i]; }
};

TEST_F (TrackVoices, NamesFallBackToTheTrackNumber)
{
    auto& t = T();
    // The id counts from 0 and the shown number from 1, so 4 reads as Track 5. Passing true asks
    // for the stored text alone.
    t.uniqueId = 4;
    EXPECT_EQ (t.GetName (false), "Track 5");
    EXPECT_EQ (t.GetName (true), "");
    EXPECT_EQ (t.GetAbbreviation (false), "Track 5");
    EXPECT_EQ (t.GetShortName (true), "");
    EXPECT_EQ (t.GetShortName (false), "");
    t.SetName ("Flute");
    // The short name borrows the track's name until it has a text of its own.
    EXPECT_EQ (t.GetShortName (true), "Flute");
    t.SetShortName ("Fl.");
    EXPECT_EQ (t.GetShortName (true), "Fl.");
    // For names, -1 does not mean all voices: slot 0 of the table gets the text, while voice 3
    // stays empty.
    t.SetVoiceName (-1, "Lead");
    EXPECT_EQ (t.GetVoiceName (-1), "Lead");
    EXPECT_EQ (t.GetVoiceNameFillTable (3), "");
    EXPECT_EQ (VoiceNameTable()[0], "Lead");
}

// A 64-byte name keeps 63 bytes and its terminator, never a part of a character.
TEST_F (TrackVoices, NameSettersKeepATerminatorAndWholeCharacters)
{
    auto& t = T();
    const juce::String ascii = juce::String::repeatedString ("a", 64);
    // The accented letter takes two bytes in UTF-8, so the text is 62 + 2 = 64 bytes long. A cut
    // at 63 would keep half the letter; the setter has to stop at 62.
    juce::String accented = juce::String::repeatedString ("a", 62) + juce::String::fromUTF8 ("\xc3\xa9");
    struct Case
    {
        juce::String text;
        int bytes;
    } cases[] = {{ascii, 63}, {accented, 62}, {"Oboe", 4}};
    for (const auto& c : cases)
    {
        t.SetName (c.text);
        t.SetAbbreviation (c.text);
        t.SetShortName (c.text);
        t.SetVoiceName (2, c.text);
        for (const char* field : {t.name, t.abbr, t.shortName, t.voiceNames[2]})
        {
            // The length search is bounded by the field, so a missing terminator gives 64 and a
            // failed check instead of a read past the array.
            EXPECT_EQ ((int) strnlen (field, CTrack::kNameBytes), c.bytes) << c.text;
            EXPECT_EQ (field[CTrack::kNameBytes - 1], 0);
        }
        EXPECT_TRUE (c.text.startsWith (t.GetName()));
    }
    char buffer[64];
    // The buffer starts full of x, so the zero after the four letters of Oboe must have been
    // written by the copy.
    std::memset (buffer, 'x', sizeof buffer);
    t.CopyVoiceName (2, buffer);
    EXPECT_EQ (buffer[4], 0);
}

TEST_F (TrackVoices, VoiceSettersAndGetters)
{
    auto& t = T();
    t.SetVoicePatchId (-1, 0x305, false);
    t.SetVoiceProgram (2, 7);
    // The program replaces only the low byte, 0x305 to 0x307, and the bank bits stay.
    EXPECT_EQ (t.GetVoicePatchId (2), 0x307);
    EXPECT_EQ (t.GetVoiceProgram (2), 7);
    // A bank is given as the patch with its program bits all set: 0x307 | 0xff = 0x3ff.
    EXPECT_EQ (t.GetVoiceBank (2), 0x3ff);
    t.SetVoiceStemDirection (-1, 2);
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ (t.GetVoiceStemDirection (v), 2);
    EXPECT_FALSE (t.IsStemAutomatic (0));
    // The count is held between 1 and 8 and not refused: 12 becomes 8, and 0 becomes 1.
    EXPECT_TRUE (t.SetNumVoices (12));
    EXPECT_EQ (t.numVoices, 8);
    t.SetNumVoices (0);
    EXPECT_EQ (t.numVoices, 1);
    EXPECT_TRUE (link.sent.empty());
}

// Voices -1 (all) and 0 to 7 are taken; other voices, channels above 15 and values
// outside 0..127 change nothing and send nothing.
TEST_F (TrackVoices, OutOfRangeArgumentsChangeNothing)
{
    auto& t = T();
    // The whole voice is compared byte by byte after each case, so a stray write to another of its
    // fields is found too.
    const auto before = t.voices[0];
    // Each case asks for sending where the setter has that choice, so an empty message list means
    // that the call was turned down. The last case puts the patch back itself, so for the patch
    // only the sending is tested.
    struct Case
    {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"volume voice 8", [&] { t.SetVoiceVolume (8, 90, true); }},
        {"volume voice -2", [&] { t.SetVoiceVolume (-2, 90, true); }},
        {"volume 128", [&] { t.SetVoiceVolume (0, 128, true); }},
        {"volume -5", [&] { t.SetVoiceVolume (0, -5, true); }},
        {"pan 200", [&] { t.SetVoicePan (0, 200, true); }},
        {"channel 16", [&] { t.SetVoiceChannel (0, 16); }},
        {"channel voice 9", [&] { t.SetVoiceChannel (9, 3); }},
        {"effect 300", [&] { t.SetVoiceEffectLevel (0, 91, 300, true); }},
        {"effect number 5", [&] { t.SetVoiceEffectLevel (0, 5, 40, true); }},
        {"controller value 128", [&] { t.SendControllerToVoice (0, 7, 128); }},
        {"controller value -1", [&] { t.SendControllerToVoice (0, 7, -1); }},
        {"patch voice 8", [&] { t.SetVoicePatchId (8, 3, true); }},
        {"patch -1", [&] { t.SetVoicePatchId (0, -1, true); t.voices[0].patchId = before.patchId; }},
    };
    for (const auto& c : cases)
    {
        c.run();
        EXPECT_EQ (std::memcmp (&t.voices[0], &before, sizeof before), 0) << c.what;
        EXPECT_TRUE (link.sent.empty()) << c.what;
    }
    t.SetVoiceChannel (0, -4);
    EXPECT_EQ (t.GetVoiceChannel (0), 0);
}

TEST_F (TrackVoices, SettersSendOnTheVoicesChannel)
{
    auto& t = T();
    // All voices are set first and voice 3 afterwards; the other way round, the call for all would
    // overwrite its channel 5.
    t.SetVoiceChannel (-1, 2);
    t.SetVoiceChannel (3, 5);
    t.SetVoicePorts (1);
    t.SetVoiceVolume (3, 90, true);
    t.SetVoicePan (-1, 30, true);
    t.SetVoiceEffectLevel (-1, 93, 40, true);
    // The status byte is 0xB0, a control change, joined with the channel: voice 3 on channel 5
    // gives 0xB5. Controller 7 is volume and 10 is pan. Pan for all voices goes out once, on
    // channel 2, while the effect level goes out once for each voice.
    std::vector<TSent> want{{"short", 0, 1, 0xB5, 7, 90}, {"short", 0, 1, 0xB2, 10, 30}};
    for (int v = 0; v < 8; ++v)
        want.push_back ({"short", 0, 1, 0xB0 | (v == 3 ? 5 : 2), 93, 40});
    EXPECT_EQ (link.sent, want);
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ ((int) t.voices[v].chorus, 40);
    EXPECT_EQ (t.GetVoiceEffectLevel (93), 40);
    // Controller 7 is volume and not an effect, so asking for its effect level gives 0.
    EXPECT_EQ (t.GetVoiceEffectLevel (7), 0);
}

TEST_F (TrackVoices, BankChangeKeepsProgramsAndSendsEachVoice)
{
    auto& t = T();
    // Each voice gets its own program and channel, so a message that mixes up two voices cannot
    // match.
    for (int v = 0; v < 8; ++v)
        t.voices[v].patchId = v, t.voices[v].channel = (uint8_t) v;
    t.SetVoiceBank (-1, 0x100, true);
    ASSERT_EQ (link.Of ("program").size(), 8u);
    for (int v = 0; v < 8; ++v)
    {
        // The bank goes into the upper bits and the program stays in the low byte: voice 3 ends at
        // 0x100 + 3 = 0x103.
        EXPECT_EQ ((int) t.voices[v].patchId, 0x100 + v);
        EXPECT_EQ (link.sent[(size_t) v], (TSent{"program", 0, 0, v, 0x100 + v, 1}));
    }
}

TEST_F (TrackVoices, VoiceSetupSendsSharedProgramsOnce)
{
    auto& t = T();
    // A patch of -1 means no program. Only the three voices given a patch below may send one.
    for (auto& v : t.voices)
        v.patchId = -1, v.volume = 80;
    t.voices[0].channel = 2, t.voices[0].patchId = 40;
    // Voice 1 repeats the channel and patch of voice 0, so its program is not sent again. Voice 2
    // shares the channel but has another patch and needs a message of its own.
    t.voices[1].channel = 2, t.voices[1].patchId = 40;
    t.voices[2].channel = 2, t.voices[2].patchId = 41;
    t.voices[3].volume = -1;
    t.voices[3].reverb = 20;
    t.SendVoiceSetup();
    const auto programs = link.Of ("program");
    ASSERT_EQ (programs.size(), 2u);
    EXPECT_EQ (programs[0], (TSent{"program", 0, 0, 2, 40, 0}));
    EXPECT_EQ (programs[1], (TSent{"program", 0, 0, 2, 41, 0}));
    int volumes = 0;
    for (const auto& m : link.Of ("short"))
    {
        // An unset level is -1, which would be 255 as a byte; no such value may go out.
        EXPECT_NE (m.c, 255);
        if (m.b == 7)
            ++volumes;
    }
    EXPECT_EQ (volumes, 8);
    // Voice 3 has no volume and the others have 80, so a volume of 100 can only be the default
    // sent in its place.
    EXPECT_NE (std::find (link.sent.begin(), link.sent.end(), TSent{"short", 0, 0, 0xB0, 7, 100}), link.sent.end());
    EXPECT_NE (std::find (link.sent.begin(), link.sent.end(), TSent{"short", 0, 0, 0xB0, 91, 20}), link.sent.end());
    // The kit's volume controller is none: nothing goes out as volume.
    link.sent.clear();
    link.volumeController = -1;
    t.SendVoiceSetup();
    for (const auto& m : link.Of ("short"))
        EXPECT_NE (m.b, 7);
}

TEST_F (TrackVoices, NothingIsSentWithoutTheMidiObject)
{
    auto& t = T();
    link.midi = false;
    t.voices[0].patchId = 3;
    t.SendVoiceSetup();
    t.SetVoiceVolume (0, 50, true);
    // A note-on that is not sent must queue no note-off either, which the count at the end checks.
    t.PlayNote (60, 90, 0, true);
    EXPECT_TRUE (link.sent.empty());
    SetPlaybackLink (nullptr);
    t.PlayNote (60, 90, 0, true);
    t.SetVoiceBank (0, 0x100, true);
    EXPECT_EQ (PendingNoteOffCount(), 0);
}

TEST_F (TrackVoices, PlayNoteSendsTheNoteOffFromTheMessageLoop)
{
    auto& t = T();
    t.voices[1].channel = 4;
    t.voices[1].pitch = 1;
    t.voices[1].port = 2;
    // The shown pitch 60 sounds two steps lower because the track is displayed transposed, and the
    // voice adds 1: 60 + 1 - 2 = 59.
    t.transposeSteps = 2;
    t.displayFlags |= CTrack::kTransposed;
    // The note-offs fall due by a clock of the test's own, stopped at 1000 ms.
    std::atomic<uint32_t> now {1000};
    SetNoteOffClock ([&now] { return now.load(); });
    t.PlayNote (60, 90, 1, true);
    // It returns at once with the note-on sent and the note-off queued, not waited for.
    ASSERT_EQ (link.sent.size(), 1u);
    // 0x94 is a note-on for channel 4, sent to the voice's port 2.
    EXPECT_EQ (link.sent[0], (TSent{"short", 0, 2, 0x94, 59, 90}));
    EXPECT_EQ (link.activity, (std::vector<std::pair<int, int>>{{0, 90}}));
    EXPECT_EQ (PendingNoteOffCount(), 1);
    // The message loop's timer leaves it until 50 ms have passed on that clock.
    now = 1049;
    // The loop runs for real time while the test's clock shows 49 ms, so only that clock can keep
    // the note-off back.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (link.sent.size(), 1u) << "not due before 50 ms";
    // Asking the queue directly, without the timer, finds nothing due either.
    EXPECT_EQ (SendDueNoteOffs (false), 0);
    now = 1050;
    // Then the timer sends it; the loop runs until it has (bounded only to end a hung run).
    for (int i = 0; i < 3000 && link.sent.size() < 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (link.sent.size(), 2u);
    // The note-off repeats the port, channel and sounding pitch of the note-on; any other pitch
    // would leave the note hanging.
    EXPECT_EQ (link.sent[1], (TSent{"short", 0, 2, 0x84, 59, 0}));
    EXPECT_EQ (link.stripChanges, std::vector<int>{0});
    EXPECT_EQ (PendingNoteOffCount(), 0);
    // The clock holds a reference to the local variable, so it has to be removed before the
    // variable goes.
    SetNoteOffClock (nullptr);
}

// A sounding pitch outside 0..127 is not sent; a drum track is not transposed.
TEST_F (TrackVoices, PlayNoteKeepsToMidiPitches)
{
    auto& t = T();
    // The voice's offset is added and the transposition of 2 taken off before the range is
    // checked: 127 + 1 = 128 and 1 - 2 = -1 are dropped, while 100 + 27 = 127 is just inside.
    struct Case
    {
        int pitch, offset, type;
        bool transposed;
        int sounding; // -1: nothing sent
    } cases[] = {{127, 1, 0, false, -1}, {1, -2, 0, false, -1}, {0, 0, 0, true, -1},
                 {0, 0, 3, true, 0},     {100, 27, 0, false, 127}, {126, 0, 0, true, 124}};
    t.transposeSteps = 2;
    for (const auto& c : cases)
    {
        link.sent.clear();
        t.voices[0].pitch = (int8_t) c.offset;
        t.trackType = c.type;
        // The cases share one track, so the flag has to be cleared as well as set.
        t.displayFlags = (uint8_t) (c.transposed ? t.displayFlags | CTrack::kTransposed : t.displayFlags & ~CTrack::kTransposed);
        // With the last argument false no note-off is queued, which the count after the loop
        // confirms.
        t.PlayNote (c.pitch, 64, 0, false);
        if (c.sounding < 0)
            EXPECT_TRUE (link.sent.empty()) << c.pitch;
        else
        {
            ASSERT_EQ (link.sent.size(), 1u);
            EXPECT_EQ (link.sent[0].b, c.sounding);
        }
    }
    EXPECT_EQ (PendingNoteOffCount(), 0);
}

// (voice, on) applied in order to a track of two voices; then the track's mute and solo
// bits and voice bytes.
TEST_F (TrackVoices, MuteAndSolo)
{
    // The result is the state that the call reports afterwards, not whether it succeeded: unmuting
    // a muted voice returns false.
    struct Step
    {
        bool solo;
        int voice;
        bool on;
        bool result;
    };
    // In the voice bytes 1 means muted and 2 soloed, and setting one clears the other. Voice 2
    // lies beyond the track's two voices, so its byte must stay 0 throughout.
    struct Case
    {
        const char* what;
        uint8_t flags;
        std::vector<Step> steps;
        bool mute, soloBit;
        uint8_t v0, v1, v2;
    } cases[] = {
        {"mute all clears voices and solo", CTrack::kSolo, {{true, 1, true, true}, {false, -1, true, true}}, true, false, 0, 0, 0},
        {"a voice beyond the voices", 0, {{false, 2, true, false}}, false, false, 0, 0, 0},
        {"mute voice 1", 0, {{false, 1, true, true}}, false, false, 0, 1, 0},
        {"solo clears the voice's mute", 0, {{false, 1, true, true}, {true, 1, true, true}}, false, false, 0, 2, 0},
        {"mute clears the voice's solo", 0, {{true, 0, true, true}, {false, 0, true, true}}, false, false, 1, 0, 0},
        {"unmute", 0, {{false, 0, true, true}, {false, 0, false, false}}, false, false, 0, 0, 0},
        {"track muted: voice reads the track", CTrack::kMute, {{false, 1, true, true}}, true, false, 0, 0, 0},
        // The voice's solo bit flips against the track's solo bit; the calls end.
        {"track muted and soloed ends", CTrack::kMute | CTrack::kSolo, {{false, 1, true, true}}, true, true, 0, 2, 0},
        {"solo all clears mute", CTrack::kMute, {{true, -1, true, true}}, false, true, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        auto& t = T();
        // The track is reset for each case, because the steps of a case build on each other and
        // must not carry over to the next.
        t.numVoices = 2;
        t.displayFlags = c.flags;
        for (auto& v : t.voices)
            v.voiceSoloMute = 0;
        for (const auto& st : c.steps)
            EXPECT_EQ (st.solo ? t.SetSolo (st.voice, st.on) : t.SetMute (st.voice, st.on), st.result) << c.what;
        EXPECT_EQ ((t.displayFlags & CTrack::kMute) != 0, c.mute) << c.what;
        EXPECT_EQ ((t.displayFlags & CTrack::kSolo) != 0, c.soloBit) << c.what;
        EXPECT_EQ ((int) t.voices[0].voiceSoloMute, c.v0) << c.what;
        EXPECT_EQ ((int) t.voices[1].voiceSoloMute, c.v1) << c.what;
        EXPECT_EQ ((int) t.voices[2].voiceSoloMute, c.v2) << c.what;
    }
}

TEST_F (TrackVoices, MuteSoloStateSavesAndRestores)
{
    auto& t = T();
    t.SetMute (-1, true);
    // A voice byte is set beside the track's mute, so the snapshot has to hold both kinds of
    // state.
    t.voices[3].voiceSoloMute = 2;
    t.SaveMuteSoloState();
    // Soloing the track clears its mute, so the muted state read at the end can only come from the
    // restore.
    t.SetSolo (-1, true);
    t.voices[3].voiceSoloMute = 0;
    t.RestoreMuteSoloState();
    EXPECT_TRUE (t.IsMuted (-1));
    EXPECT_FALSE (t.IsSoloed (-1));
    EXPECT_EQ ((int) t.voices[3].voiceSoloMute, 2);
}

TEST_F (TrackVoices, OutputsAndTheRoutingUnit)
{
    auto& t = T();
    t.insertIndex = 0;
    t.voices[0].deviceId = 2005;
    link.unit.sources[0] = 17;
    // With an insert in use, the source of the routing unit wins over the device stored in the
    // voice: 2000 + 17 = 2017, not 2005.
    EXPECT_EQ (t.GetOutputId(), 2017);
    link.graph = false;
    EXPECT_EQ (t.GetOutputId(), -1);
    link.graph = true;
    t.SetOutputDevice (1);
    EXPECT_EQ (t.GetOutputId(), 1);
    EXPECT_EQ (link.unit.sources[0], 901);
    // The new device feeds the unit through a single node, so the second source is unset.
    EXPECT_EQ (link.unit.sources[1], -1);
    EXPECT_EQ (link.unit.instrumentNode, 901);
    EXPECT_TRUE (link.unit.changed);
    for (const auto& v : t.voices)
        EXPECT_EQ ((int) v.deviceId, 1);

    EXPECT_EQ (t.GetOutputName (3), "MIDI 1:3");
    t.SetVoiceNode (12);
    EXPECT_EQ (t.GetOutputName (0), "VI PRO Strings");
    // A node without a name counts as gone: the output name is empty, and the link is told to
    // remove node 12.
    link.nodeName = "";
    EXPECT_EQ (t.GetOutputName (0), "");
    EXPECT_EQ (link.log.back(), "remove 12");

    // A source bus picks the pair of output channels the unit takes from its node.
    const int source = link.unit.sources[0];
    // Bus n takes the channel pair 2 * n and 2 * n + 1, here 6 and 7, and the source node stays
    // the same.
    t.SetSourceBus (3);
    EXPECT_EQ (link.unit.sources[0], source);
    EXPECT_EQ (link.unit.channels[0], 6);
    EXPECT_EQ (link.unit.channels[1], 7);
    EXPECT_EQ (t.sourceBus, 3);
}

TEST_F (TrackVoices, OutputPortNoneLeavesTheUnitUnconnected)
{
    auto& t = T();
    t.insertIndex = 0;
    // The voices start with other values, so the zeros found below must have been written by the
    // call.
    for (auto& v : t.voices)
        v.channel = 5, v.libraryIndex = 2;
    link.log.clear();
    // Without a port the library 3 and channel 4 passed along are not used; the voices go back to
    // 0.
    t.SetOutputPort (-1, 3, 4, 0);
    for (const auto& v : t.voices)
    {
        EXPECT_EQ ((int) v.channel, 0);
        EXPECT_EQ ((int) v.libraryIndex, 0);
        EXPECT_EQ ((int) v.node, -1);
    }
    EXPECT_EQ (link.unit.sources[0], 0);
    EXPECT_EQ (link.unit.sources[1], 1);
    ASSERT_FALSE (link.log.empty());
    EXPECT_EQ (link.log.back(), "disconnect");

    // A plug-in port that fails falls back to the first GM player.
    link.log.clear();
    link.failedPluginSource = 5;
    t.SetOutputPort (2003, 1, 6, 2);
    // The channel 6 and library 1 asked for still reach the voices, although the device falls back
    // to 0. The log shows that the plug-in was tried first.
    EXPECT_EQ ((int) t.voices[2].channel, 6);
    EXPECT_EQ ((int) t.voices[7].libraryIndex, 1);
    EXPECT_NE (std::find (link.log.begin(), link.log.end(), "plugin 2003"), link.log.end());
    EXPECT_EQ ((int) t.voices[0].deviceId, 0);
}

TEST_F (TrackVoices, SetupCopiesEffectLevelsIntoTheUnit)
{
    auto& t = T();
    t.insertIndex = 0;
    t.voices[0].reverb = 10, t.voices[0].chorus = 20, t.voices[0].modulation = 30, t.voices[0].expression = 40;
    t.SendVoiceSetup();
    // The unit takes its four levels in the order reverb, chorus, modulation, expression, so four
    // different values expose a swap.
    EXPECT_EQ (std::vector<int> (link.unit.sendLevels, link.unit.sendLevels + 4), (std::vector<int>{10, 20, 30, 40}));
}

// Names program 40 alone and lists two banks, so that the lookups can be seen both to succeed and
// to fail.
struct CNamedPrograms : CFakePlaybackLink
{
    bool GetProgramName (int, int, int, int bank, int program, juce::String& number, juce::String& name) override
    {
        if (program != 40)
            return false;
        number = juce::String (program);
        name = bank == 0x2ff ? "Violin Bank 2" : "Violin";
        return true;
    }
    // Banks are listed by their patch number with the program bits set.
    bool GetDefinitionProgram (int, int, int n, int& number, juce::String& name) override
    {
        // Returning false past the last bank tells the caller that the list has ended.
        if (n < 0 || n > 1)
            return false;
        number = n == 0 ? 0x2ff : 0x3ff;
        name = n == 0 ? "Bank Two" : "Bank Three";
        return true;
    }
};

TEST_F (TrackVoices, PatchAndBankNames)
{
    CNamedPrograms named;
    SetPlaybackLink (&named);
    auto& t = T();
    // 0x228 splits into bank 0x2ff and program 0x28 = 40, so both names are found. 0x341 has a
    // listed bank, but its program is 0x41 = 65, which has no name. Without a device, even patch
    // 40 has no name.
    struct Case
    {
        int device, patch;
        const char* patchName;
        const char* bankName;
    } cases[] = {
        {0, 40, "Violin", "None"},          {0, 0x228, "Violin Bank 2", "Bank Two"}, // bank 0 is no listed bank
        {0, 0x341, "None", "Bank Three"},   {0, -1, "None", "None"},
        {-1, 40, "None", "None"},
    };
    for (const auto& c : cases)
    {
        t.SetOutputDevice (c.device);
        t.voices[2].patchId = c.patch;
        EXPECT_EQ (t.GetVoicePatchName (2), c.patchName) << c.patch;
        EXPECT_EQ (t.GetVoiceBankName (2), c.bankName) << c.patch;
    }
    SetPlaybackLink (nullptr);
    EXPECT_EQ (t.GetVoicePatchName (2), "None");
    EXPECT_EQ (t.GetVolumeController (0), -1);
    // A controller number of the track's own needs no link, so it is found even now that the
    // definitions are gone.
    t.SetVolumeControllerNumber (11);
    EXPECT_EQ (t.GetVolumeController (0), 11);
    EXPECT_EQ (t.GetSustainController (0), -1);
    EXPECT_FALSE (t.GetInstrumentArticulationFlag (0));
    EXPECT_EQ (t.GetOutputName (0), "");
    EXPECT_EQ (t.GetOutputId(), -1); // the last case left no device
}

TEST_F (TrackVoices, MenusComeFromTheDefinition)
{
    auto& t = T();
    std::vector<CTrack::TMenuEntry> menu;
    EXPECT_EQ (t.BuildControllerMenu (0, menu), 0);
    // The definition is found by the voice's name; while voice 0 has none, the controller menu
    // above stays empty.
    t.SetVoiceName (0, "Drum Set");
    EXPECT_EQ (t.BuildNoteNameMenu (0, 42, menu), 47);
    // An entry's id is 3000 plus its key. The keys start at 35, so entry 7 is key 42, the one
    // passed in to be ticked.
    EXPECT_EQ (menu[7].id, 3042);
    EXPECT_TRUE (menu[7].ticked);
    EXPECT_FALSE (menu[6].ticked);
    // The old entries are removed first, so that the tick set above cannot be met in the loop
    // below.
    menu.clear();
    t.BuildNoteNameMenu (0, -1, menu);
    for (const auto& m : menu)
        EXPECT_FALSE (m.ticked);
}
} // namespace
