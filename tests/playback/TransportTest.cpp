// The transport: start and stop with their note-offs and channel resets, count-in bars,
// the range end acting again at each start, machine control, and a recording through
// the input loopback that lands as one undoable "Record".

#include "PlaybackFixture.h"
#include "items/RawNote.h"
#include "playback/Metronome.h"
#include "playback/MidiQueue.h"
#include "playback/Transport.h"
#include "settings/AppearancePrefs.h"
#include "edit/UndoList.h"

#include <thread>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Runs the transport against a test engine that keeps what it is sent. A test builds a score,
// shows it, gives a transport command and moves time on with Tick, then reads the engine's
// messages, the player's position or the notes in the score. Input comes in through Loopback and
// takes effect when the test polls or ticks the timer. Clock, preferences, tape deck and model are
// shared by the whole process, so they are set before each test and let go after it.
class Transport : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // The tests read 0 as stopped, 1 as playing and 2 as recording. Each begins stopped, with
        // no count-in bars and no clicks, and switches on only what it needs.
        PlaybackClock().transportState = 0;
        Prefs().CountBars = 0;
        Prefs().ClickInRecord = Prefs().ClickInPlay = Prefs().ClickInCountoff = false;
        Prefs().Transcribe = false;
    }
    void TearDown() override
    {
        TapeDeck().Reset();
        // The model points at the fixture's score, so the pointer is dropped before the base class
        // tears down.
        Model().shownScore = nullptr;
        PlaybackTest::TearDown();
    }
    // The transport takes its document from shownScore, so this must come before the first
    // command. The position is given as track, bar and clock.
    void Show()
    {
        Model().shownScore = &score;
        score.SetCurrent (0, 0, 0);
    }
    // Delivers the messages from a thread other than the test's. The join makes sure that all of
    // them are routed before the test goes on, and that the vector captured by reference outlives
    // its use.
    void Loopback (std::vector<juce::MidiMessage> messages)
    {
        std::thread input ([&messages]
        {
            for (const auto& m : messages)
                RouteMidiInput (nullptr, m);
        });
        input.join();
    }
    struct TRaw
    {
        int clock, pitch, length, voice;
    };
    // Looks only at live items, so a note taken away by an undo is not counted. The type check has
    // to come before the cast, because a cell can hold other kinds of item.
    std::vector<TRaw> RawNotes (int track, int bar)
    {
        std::vector<TRaw> out;
        auto& items = score.GetTracks()[track].Cells()[bar].Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == ItemType::kRawNote)
            {
                const auto& n = static_cast<const CRawNote&> (*i);
                out.push_back ({n.GetClock(), n.Head (0).pitch, n.Head (0).clocks, n.GetVoice()});
            }
        return out;
    }
    // Counting empties the queue, so a second call gives only the clicks queued since the first.
    // Messages other than note-ons are taken out too, but not counted.
    int ClicksQueued()
    {
        int ons = 0;
        TClickMessage m;
        while (Metronome().fifo.Pop (m))
            ons += (m.status & 0xf0) == 0x90 ? 1 : 0;
        return ons;
    }
};
} // namespace

TEST_F (Transport, StopSendsNoteOffsAndResetsTheChannels)
{
    Build (1, 4);
    AddNote (0, 0, 0, 60, 1920);
    Show();
    TransportPlayFromStart();
    EXPECT_EQ (GetTransportState(), 1);
    // At 0.96 clocks a millisecond this is 96 clocks into a note of 1920, so the note still sounds
    // when the stop comes and needs its note-off.
    Tick (100);
    ASSERT_FALSE (engine.Notes().empty());
    EXPECT_EQ (engine.Notes()[0].bytes, (std::vector<uint8_t> {0x90, 60, 90}));
    // Drops what the start sent, so that the comparison below sees only the messages of the stop.
    engine.sent.clear();
    TransportStop();
    EXPECT_EQ (GetTransportState(), 0);
    EXPECT_FALSE (PlaybackClock().clockOn.load());
    std::vector<std::vector<uint8_t>> bytes;
    for (const auto& s : engine.sent)
        if (s.port == 5)
            bytes.push_back (s.bytes);
    // The order counts as well as the content. The sounding note is ended first; then come all
    // notes off (123), all sound off (120), pitch bend at its centre, sustain pedal up (64) and
    // channel pressure 0.
    const std::vector<std::vector<uint8_t>> expected {
        {0x80, 60, 64}, {0xb0, 123, 0}, {0xb0, 120, 0}, {0xe0, 0, 64}, {0xb0, 64, 0}, {0xd0, 0}};
    EXPECT_EQ (bytes, expected);
    // The current position follows the play position.
    EXPECT_EQ (score.GetCurrentPos().bar, 0);
    EXPECT_EQ (score.GetCurrentPos().clock, ThePlayer().GetClockInBar());
    // A second stop command while stopped does nothing.
    engine.sent.clear();
    TransportStop();
    EXPECT_TRUE (engine.sent.empty());
}

// The engine readies the graph that plays (an opened document's) before the first note.
TEST_F (Transport, EachStartReadiesTheEngineBeforeItsFirstNote)
{
    Build (1, 4);
    AddNote (0, 0, 0, 60, 1920);
    Show();
    // The counts in sentWhenPrepared are positions in this list, so it has to start empty.
    engine.sent.clear();
    TransportPlayFromStart();
    ASSERT_EQ (engine.sentWhenPrepared.size(), 1u);
    Tick (100);
    ASSERT_FALSE (engine.Notes().empty());
    // The first entry of sentWhenPrepared tells how many messages had gone out when the engine was
    // readied. Messages before that point may be anything but a note; a note-on of velocity 0 is a
    // release and passes.
    for (size_t i = 0; i < engine.sentWhenPrepared[0] && i < engine.sent.size(); ++i)
        EXPECT_FALSE ((engine.sent[i].bytes[0] & 0xf0) == 0x90 && engine.sent[i].bytes.size() > 2 && engine.sent[i].bytes[2] > 0)
            << "a note went out before the engine was readied";
    TransportStop();
    TransportPlay();
    EXPECT_EQ (engine.sentWhenPrepared.size(), 2u);
    TransportStop();
}

// The play head's frame rate follows the shown document's time code: the engine has the
// format before the start gives the play head its tempo, and a changed format on the next start.
TEST_F (Transport, EachStartGivesTheEngineTheShownScoresTimeCodeBeforeTheTempo)
{
    Build (1, 2);
    Show();
    for (const uint8_t type : {3, 2, 4})
    {
        auto timeCode = score.GetTimeCode();
        timeCode.type = type;
        score.SetTimeCode (timeCode);
        // Taken before the start. If temposBefore still equals this count, the format reached the
        // engine ahead of any tempo of this start, and the larger count checked afterwards shows
        // that a tempo did follow.
        const size_t tempos = engine.tempos.size();
        TransportPlayFromStart();
        ASSERT_FALSE (engine.formats.empty());
        EXPECT_EQ (engine.formats.back().format, type);
        EXPECT_EQ (engine.formats.back().temposBefore, tempos);
        EXPECT_GT (engine.tempos.size(), tempos);
        TransportStop();
    }
}

// A bar has 1920 clocks. Without a range, recording from bar 3 counts in one bar if either click
// preference is on, and playing does not count in. With a range from bar 3 and one count bar, the
// start moves back to bar 2. With a range from bar 1 and three count bars, only bar 0 lies before
// it, so the other two are counted in: 2 x 1920 = 3840.
TEST_F (Transport, CountInBarsByStateAndRecordRange)
{
    Build (1, 8);
    struct Case
    {
        int command;
        bool rangeActive;
        int rangeStart, countBars;
        bool clickInRecord, countOffOnly;
        int countIn, startBar;
    } cases[] = {
        {TransportCommand::kRecord, false, 0, 1, true, false, 1920, 3},
        {TransportCommand::kRecord, false, 0, 1, false, true, 1920, 3},
        {TransportCommand::kRecord, false, 0, 1, false, false, 0, 3},
        {TransportCommand::kPlay, false, 0, 2, true, false, 0, 3},
        // An active record range leads in through the bars before it; bars missing
        // before the first are counted in.
        {TransportCommand::kRecord, true, 3, 1, false, false, 0, 2},
        {TransportCommand::kRecord, true, 1, 3, false, false, 3840, 0},
    };
    for (const auto& c : cases)
    {
        Show();
        score.SetCurrent (0, c.rangeActive ? c.rangeStart : 3, 0);
        Prefs().CountBars = (int16_t) c.countBars;
        Prefs().ClickInRecord = c.clickInRecord;
        Prefs().ClickInCountoff = c.countOffOnly;
        TapeDeck().recordRange = {c.rangeActive, c.rangeStart, 0, 7, 0};
        DoTransportCommand (c.command);
        // No time passes between the command and this check, so the count-in is still whole.
        EXPECT_EQ (TheMidi().GetCountInRemaining(), c.countIn) << c.command << " " << c.rangeStart;
        EXPECT_EQ (ThePlayer().GetCurrentBar(), c.startBar) << c.command << " " << c.rangeStart;
        // The next case needs a stopped transport to start from.
        TransportStop();
        EXPECT_EQ (GetTransportState(), 0);
    }
}

TEST_F (Transport, CountInClicksWithoutSteppingThenPlays)
{
    Build (1, 4);
    AddNote (0, 0, 0, 60, 240);
    Show();
    Prefs().CountBars = 1;
    Prefs().ClickInCountoff = true; // clicks in the count-off only
    TransportRecord();
    ASSERT_EQ (TheMidi().GetCountInRemaining(), 1920);
    // 1920 clocks at 120 beats a minute take 2000 ms.
    Tick (1999);
    EXPECT_EQ (ThePlayer().GetCurrentClock(), 0);
    EXPECT_TRUE (engine.Notes().empty());
    // One click for each beat of the bar. The call also empties the queue, so the later count
    // covers only what came after it.
    EXPECT_EQ (ClicksQueued(), 4);
    // The count-in ends with the first of these milliseconds, and the remaining 99 already belong
    // to bar 0, where the note at clock 0 goes out.
    Tick (100);
    EXPECT_GT (ThePlayer().GetCurrentClock(), 0);
    ASSERT_FALSE (engine.Notes().empty());
    EXPECT_EQ (engine.Notes()[0].bytes[1], 60);
    Tick (2000);
    EXPECT_EQ (ClicksQueued(), 0) << "no clicks after the count-off";
    TransportStop();
}

// The loop ends at bar 3, clock 0, so bar 2 is the last one inside it and the bar after it is 1
// again. The first stop sets the flag that ignores the range end, and the second round shows that
// a new start clears it.
TEST_F (Transport, EachStartLetsTheRangeEndActAgain)
{
    Build (1, 8);
    Show();
    ThePlayer().loopOn = true;
    score.SetLoopStartBar (1);
    score.SetLoopStartClock (0);
    score.SetLoopEndBar (3);
    score.SetLoopEndClock (0);
    score.SetCurrent (0, 1, 0);
    for (int round = 0; round < 2; ++round)
    {
        TransportPlay();
        EXPECT_EQ (ThePlayer().NextBar (2), 1) << "round " << round;
        TransportStop(); // a stop sets the range-end-ignored flag
        EXPECT_TRUE (ThePlayer().rangeEndIgnored);
        // The stop moves the current position to where playing ended, so it is put back inside the
        // loop for the next round.
        score.SetCurrent (0, 1, 0);
    }
}

// Rewinding while stopped takes the video to the score's start less the video's offset.
TEST_F (Transport, RewindMovesTheVideoToTheScoresStart)
{
    Build (1, 4);
    Show();
    // Only a negative offset gives a place later than 0: -2000 leads to 2.0 seconds, while 0 and
    // 3000 both lead to the video's start.
    for (const int offset : {0, -2000, 3000})
    {
        score.SetCurrent (0, 2, 240);
        PlaybackClock().videoOffset = offset;
        // A value that no case expects, so a rewind that made no request would show.
        PlaybackClock().videoSeekRequest = -1.0;
        TransportRewind();
        EXPECT_EQ (score.GetCurrentPos().bar, 0);
        EXPECT_DOUBLE_EQ (PlaybackClock().videoSeekRequest.load(), std::max (0, -offset) / 1000.0) << offset;
    }
    // The clock is shared with other tests, so the offset does not stay behind.
    PlaybackClock().videoOffset = 0;
}

// The same byte can give a command or -1, depending on the state. Stop (0x01) needs a running
// transport, play (0x02) and record (0x06) act only while stopped, 0x07 ends a recording but not
// playing, and rewind (0x05) works in either of the states tried.
TEST_F (Transport, MachineControlBytesAreTransportCommands)
{
    struct Case
    {
        int mmc, state, command;
    } cases[] = {
        {0x01, 1, TransportCommand::kStop}, {0x01, 0, -1}, {0x09, 2, TransportCommand::kStop},
        {0x02, 0, TransportCommand::kPlay}, {0x02, 1, -1}, {0x03, 0, TransportCommand::kPlay},
        {0x05, 0, TransportCommand::kRewind}, {0x05, 1, TransportCommand::kRewind},
        {0x06, 0, TransportCommand::kRecord}, {0x06, 1, -1}, {0x07, 2, TransportCommand::kStop},
        {0x07, 1, -1}, {0x44, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (MachineControlToCommand (c.mmc, c.state), c.command) << c.mmc << " " << c.state;

    Build (1, 4);
    Show();
    TheMidi();
    // MMC Play from a device starts the transport, MMC Stop stops it; short MMC is ignored.
    const uint8_t play[] = {0xf0, 0x7f, 0x7f, 0x06, 0x02, 0xf7};
    // Has the frame of a machine control message, but the end byte stands where the command
    // belongs.
    const uint8_t shortMmc[] = {0xf0, 0x7f, 0x7f, 0x06, 0xf7};
    const uint8_t stop[] = {0xf0, 0x7f, 0x7f, 0x06, 0x01, 0xf7};
    Loopback ({juce::MidiMessage (shortMmc, (int) sizeof (shortMmc))});
    // Routing and acting are separate steps: the input thread only delivers the message, and the
    // state is checked after this poll on the test's thread.
    PollMachineControl();
    EXPECT_EQ (GetTransportState(), 0);
    Loopback ({juce::MidiMessage (play, (int) sizeof (play))});
    PollMachineControl();
    EXPECT_EQ (GetTransportState(), 1);
    Loopback ({juce::MidiMessage (stop, (int) sizeof (stop))});
    PollMachineControl();
    EXPECT_EQ (GetTransportState(), 0);
}

TEST_F (Transport, LoopbackRecordingLandsAsOneUndoableRecord)
{
    Build (1, 4);
    // Existing content of the voice stays: the recording merges into it.
    AddNote (0, 0, 1440, 72, 480);
    Show();
    // Set before the recording starts, since the recorded notes are expected in the voice of the
    // current position.
    score.GetCurrentPos().voice = 1;
    TransportRecord();
    ASSERT_EQ (GetTransportState(), 2);
    EXPECT_NE (score.GetTracks()[0].displayFlags & CTrack::kRecord, 0);
    // 0.96 clocks a millisecond at 120 beats a minute.
    Tick (500); // clock 480
    Loopback ({juce::MidiMessage::noteOn (1, 60, (uint8_t) 100)});
    Tick (500); // 960
    Loopback ({juce::MidiMessage::noteOff (1, 60, (uint8_t) 40)});
    Tick (1500); // 2400: bar 1, clock 480
    Loopback ({juce::MidiMessage::noteOn (1, 64, (uint8_t) 90)});
    Tick (2000); // 4320: bar 2, clock 480
    // Moves finished notes into the score while the recording still runs.
    TransportTimerTick();
    // The finished note is in bar 0 already; the held one waits for its release.
    EXPECT_EQ (RawNotes (0, 0).size(), 1u);
    EXPECT_TRUE (RawNotes (0, 1).empty());
    // A note-on of velocity 0 ends the note as a note-off does.
    Loopback ({juce::MidiMessage::noteOn (1, 64, (uint8_t) 0), juce::MidiMessage::noteOn (1, 67, (uint8_t) 80)});
    // 250 ms are 240 clocks, the length that note 67 has when the stop ends it.
    Tick (250); // 4560
    TransportStop();
    EXPECT_EQ (GetTransportState(), 0);
    EXPECT_EQ (score.GetTracks()[0].displayFlags & CTrack::kRecord, 0);

    // Time moves in whole milliseconds of 0.96 clocks, so positions and lengths may be off by up
    // to 2 clocks.
    const auto near = [] (int a, int b) { return std::abs (a - b) <= 2; };
    auto bar0 = RawNotes (0, 0);
    ASSERT_EQ (bar0.size(), 1u);
    EXPECT_TRUE (near (bar0[0].clock, 480)) << bar0[0].clock;
    EXPECT_EQ (bar0[0].pitch, 60);
    EXPECT_TRUE (near (bar0[0].length, 480)) << bar0[0].length;
    EXPECT_EQ (bar0[0].voice, 1);
    auto bar1 = RawNotes (0, 1);
    ASSERT_EQ (bar1.size(), 1u);
    EXPECT_EQ (bar1[0].pitch, 64);
    EXPECT_TRUE (near (bar1[0].clock, 480)) << bar1[0].clock;
    // Pressed at 2400 and released at 4320, the note crosses the bar line at 3840. It stays one
    // note of 1920 clocks in the bar where it began.
    EXPECT_TRUE (near (bar1[0].length, 1920)) << "held over the bar line: " << bar1[0].length;
    auto bar2 = RawNotes (0, 2);
    ASSERT_EQ (bar2.size(), 1u);
    EXPECT_EQ (bar2[0].pitch, 67);
    EXPECT_TRUE (near (bar2[0].length, 240)) << "ended at the stop: " << bar2[0].length;
    EXPECT_EQ (score.GetTracks()[0].Cells()[0].Items().CountItems(), 2) << "the note before stays";

    // Notes reached the score at the timer tick and again at the stop, yet together they make one
    // step, so a single undo removes them from all three bars.
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Record");
    CUndoList (score).Undo();
    EXPECT_TRUE (RawNotes (0, 0).empty());
    EXPECT_TRUE (RawNotes (0, 1).empty());
    EXPECT_TRUE (RawNotes (0, 2).empty());
    // Only the note that was there before the recording remains.
    EXPECT_EQ (score.GetTracks()[0].Cells()[0].Items().CountItems(), 1);
    CUndoList (score).Redo();
    EXPECT_EQ (RawNotes (0, 0).size(), 1u);
    EXPECT_EQ (RawNotes (0, 2).size(), 1u);
}

TEST_F (Transport, RecordRangeKeepsOnlyNotesInsideIt)
{
    Build (1, 4);
    Show();
    score.SetCurrent (0, 1, 0);
    // The range is active, from bar 1 to bar 1, both with clock 0. The note at clock 480 of bar 1
    // still counts as inside.
    TapeDeck().recordRange = {true, 1, 0, 1, 0};
    // There are no count-in bars, so the recording begins in bar 1 itself, not before the range.
    TransportRecord();
    ASSERT_EQ (ThePlayer().GetCurrentBar(), 1);
    Tick (500); // bar 1, clock 480
    Loopback ({juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), juce::MidiMessage::noteOff (1, 60)});
    // 2000 ms are 1920 clocks, one whole bar, which puts the second note at bar 2, clock 480.
    Tick (2000); // bar 2
    Loopback ({juce::MidiMessage::noteOn (1, 62, (uint8_t) 100), juce::MidiMessage::noteOff (1, 62)});
    Tick (100);
    TransportStop();
    EXPECT_EQ (RawNotes (0, 1).size(), 1u);
    EXPECT_TRUE (RawNotes (0, 2).empty());
    EXPECT_EQ (score.GetUndoCount(), 1);
}

TEST_F (Transport, ARecordingWithoutNotesLeavesNoUndoStep)
{
    Build (1, 4);
    Show();
    TransportRecord();
    Tick (300);
    TransportStop();
    EXPECT_EQ (score.GetUndoCount(), 0);
    // The recording must not leave an open task behind, as later edits would meet it.
    EXPECT_EQ (score.GetCurrentTask(), nullptr);
}

TEST_F (Transport, ARecordingTheScoreCannotTakeEndsAndLeavesTheScoreAsBefore)
{
    // The undo copies reach 128 tracks; a recording on the 129th cannot be kept.
    Build (kMaxPlayTracks + 1, 4);
    Show();
    // Tracks count from 0, so the index kMaxPlayTracks means the 129th track, the last of those
    // built.
    score.SetCurrent (kMaxPlayTracks, 0, 0);
    AddNote (kMaxPlayTracks, 0, 0, 50, 240);
    TransportRecord();
    Tick (200);
    Loopback ({juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), juce::MidiMessage::noteOff (1, 60)});
    Tick (2000); // into bar 1
    // The finished note is due to go into the score at this tick. The recording ends here, without
    // a stop command from the test.
    TransportTimerTick();
    EXPECT_EQ (GetTransportState(), 0) << "the recording ended";
    EXPECT_FALSE (PlaybackClock().clockOn.load());
    EXPECT_TRUE (RawNotes (kMaxPlayTracks, 0).empty());
    // The note added before the recording is still the only item.
    EXPECT_EQ (score.GetTracks()[kMaxPlayTracks].Cells()[0].Items().CountItems(), 1);
    EXPECT_EQ (score.GetTracks()[kMaxPlayTracks].displayFlags & CTrack::kRecord, 0);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (score.GetCurrentTask(), nullptr);
}
