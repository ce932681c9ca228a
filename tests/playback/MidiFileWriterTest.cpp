// The MIDI file export: the real scheduler runs clock by clock into the capture; the
// file's bytes, the audible tracks, repeats, tempos and names; the file is replaced only
// by a complete one; and what the scheduler plays comes back through the import.

#include "PlaybackFixture.h"

#include "exchange/MidiImport.h"
#include "exchange/MidiTestFiles.h"
#include "exchange/MusicXmlReader.h"
#include "edit/ScoreTask.h"
#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "items/Expression.h"
#include "items/Lyric.h"
#include "items/RawNote.h"
#include "items/Tempo.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "playback/MidiFileWriter.h"
#include "support/TestData.h"

#include <map>
#include <set>
#include <thread>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// One note as channel, key, start, length and velocity, the common form for what a file holds,
// what the scheduler sent and what an import gives back. The brace lists in the tests follow the
// member order, channel first, while sorting follows Key().
struct TNote
{
    int channel, pitch;
    int64_t start, length;
    int velocity;
    // Start comes first, so sorted lists run in time order and two lists of the same notes are
    // equal whatever order the tracks were read in. The tuple holds references to this note and
    // must not outlive it.
    auto Key() const { return std::tie (start, channel, pitch, length, velocity); }
    bool operator< (const TNote& o) const { return Key() < o.Key(); }
    bool operator== (const TNote& o) const { return Key() == o.Key(); }
};
// GoogleTest finds this operator when a comparison of notes fails and prints the fields instead of
// raw bytes.
std::ostream& operator<< (std::ostream& os, const TNote& n)
{
    return os << "{ch " << n.channel << " key " << n.pitch << " at " << n.start << " for " << n.length << " velocity " << n.velocity << "}";
}

// The chunks of a file: {type, data}.
std::vector<std::pair<std::string, TBytes>> Chunks (const std::vector<uint8_t>& file)
{
    std::vector<std::pair<std::string, TBytes>> out;
    size_t at = 0;
    // A chunk header takes eight bytes: four of type, then the data length with its high byte
    // first.
    while (at + 8 <= file.size())
    {
        const uint32_t length = ((uint32_t) file[at + 4] << 24) | ((uint32_t) file[at + 5] << 16)
                                | ((uint32_t) file[at + 6] << 8) | file[at + 7];
        // A chunk whose stated length runs past the end is not returned and ends the walk, so a
        // truncated file shows up as too few chunks in the caller's count.
        if (at + 8 + length > file.size())
            break;
        out.push_back ({std::string (file.begin() + (long) at, file.begin() + (long) at + 4),
                        TBytes (file.begin() + (long) at + 8, file.begin() + (long) (at + 8 + length))});
        at += 8 + length;
    }
    return out;
}

// The notes of every track of a file, read back with the reader (ticks are clocks).
std::vector<TNote> FileNotes (const std::vector<uint8_t>& file)
{
    CMidiFileData reader;
    reader.SetBytes (file.data(), file.size());
    TMidiHeader h;
    std::vector<TNote> out;
    // An unreadable header gives an empty list, which fails against any expected notes.
    if (ReadMidiHeader (reader, h) != kMidiOk)
        return out;
    // Track 0 is the conductor and holds no notes, so reading starts at track 1.
    for (int t = 1; t < h.tracks; ++t)
    {
        // Open notes are kept per track, so the same channel and key sounding in two tracks cannot
        // close each other. A second note-on of an open key replaces the first, and a note still
        // open at the track's end is dropped.
        std::map<std::pair<int, int>, std::pair<int64_t, int>> on;
        for (const auto& e : ReadTrack (reader, t))
        {
            const auto key = std::make_pair (e.Channel(), (int) e.data1);
            // A note-on of velocity 0 is a note-off in MIDI; it falls through to the branch below,
            // which closes the key only if it is open.
            if (e.Kind() == 0x90 && e.data2 > 0)
                on[key] = {e.clock, e.data2};
            else if ((e.Kind() == 0x80 || e.Kind() == 0x90) && on.count (key) != 0)
            {
                out.push_back ({e.Channel(), e.data1, on[key].first, e.clock - on[key].first, on[key].second});
                on.erase (key);
            }
        }
    }
    // The notes were gathered track by track and in order of their ends; sorting puts them in the
    // order the expected lists use.
    std::sort (out.begin(), out.end());
    return out;
}

// How long a file plays, in seconds, at its own tempos: JUCE's reader times its events.
double FileSeconds (const std::vector<uint8_t>& file)
{
    // The stream reads the caller's bytes in place (false means no copy), so file has to stay
    // alive until readFrom is done.
    juce::MemoryInputStream in (file.data(), file.size(), false);
    juce::MidiFile midi;
    // A negative result cannot equal any expected duration, so an unreadable file fails the
    // comparison.
    if (! midi.readFrom (in))
        return -1.0;
    // Converts each time stamp through the tempo events of the file itself, so the result depends
    // on the written tempos as well as on the clocks. Without this call the last time stamp would
    // be in ticks.
    midi.convertTimestampTicksToSeconds();
    return midi.getLastTimestamp();
}

// Fixture for the export tests. It adds the two views that are compared with each other: Export()
// for the bytes of the file and Played() for the notes the scheduler sends live.
class MidiExport : public PlaybackTest
{
protected:
    // Port names are the test's own: no system MIDI output is asked for one.
    void SetUp() override
    {
        // The base set-up runs first and the port name hook is replaced after it, so that the base
        // cannot overwrite the hook.
        PlaybackTest::SetUp();
        PlaybackServices().portName = [] (int) { return juce::String(); };
    }
    void TearDown() override
    {
        // Several tests install hooks that capture their own local variables by reference. They
        // are dropped here, before the base tears down, so that no later test calls into a stack
        // frame that is gone.
        PlaybackServices().Reset();
        Files().Reset();
        MidiImport().Reset();
        PlaybackTest::TearDown();
    }
    std::vector<uint8_t> Export()
    {
        std::vector<uint8_t> bytes;
        // A non-fatal check, since GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value. After a failure the caller still goes on with whatever bytes there are.
        EXPECT_EQ (BuildMidiFile (score, bytes), kMidiWriteOk);
        return bytes;
    }
    // What the scheduler plays of the score through a recording engine, as notes.
    std::vector<TNote> Played (int ticks)
    {
        // Drops what earlier playing sent, so the result holds this run only. ticks has to reach
        // past the last note-off, because a note still sounding at the end is not returned.
        engine.sent.clear();
        Play (ticks);
        TheMidi().StopClock();
        std::map<std::pair<int, int>, std::pair<int64_t, int>> on;
        std::vector<TNote> out;
        for (const auto& s : engine.Notes())
        {
            // Keyed by channel and key number as in FileNotes. The else branch takes whatever is
            // not a sounding note-on as a note-off, so Notes() must hand out note messages only.
            const auto key = std::make_pair (s.bytes[0] & 15, (int) s.bytes[1]);
            if ((s.bytes[0] & 0xf0) == 0x90 && s.bytes[2] > 0)
                on[key] = {s.clock, s.bytes[2]};
            else if (on.count (key) != 0)
            {
                out.push_back ({key.first, key.second, on[key].first, s.clock - on[key].first, on[key].second});
                on.erase (key);
            }
        }
        std::sort (out.begin(), out.end());
        return out;
    }
};
} // namespace

// Pins the bytes of the smallest export: one header, one conductor track and one note track.
TEST_F (MidiExport, OneMeasureGivesHeaderConductorAndTrack)
{
    Build (1, 1);
    AddNote (0, 0, 0, 60, 480);
    score.GetTracks()[0].SetName ("Flute");
    // Taken before the export because the check at the end is on identity: the very same object
    // has to be in place, not an equal one.
    const auto* before = &TheMidi();
    const auto bytes = Export();
    const auto chunks = Chunks (bytes);
    ASSERT_EQ (chunks.size(), 3u);
    EXPECT_EQ (chunks[0].first, "MThd");
    // Format 1, two tracks, and 0x01e0 = 480 ticks to the quarter. One tick is therefore one clock
    // of the score, and the tests compare file times with score clocks directly.
    EXPECT_EQ (chunks[0].second, (TBytes {0, 1, 0, 2, 0x01, 0xe0}));
    EXPECT_EQ (chunks[1].first, "MTrk");
    // The tempo is 0x07a120 = 500000 microseconds a quarter. The last delta, 0x8f 0x00, is 15 *
    // 128 = 1920, the length of the 4/4 measure, so the conductor lasts to the measure's end
    // although the note stops at 480.
    const TBytes conductor = {0x00, 0xff, 0x03, 0x00,                               // no title
                              0x00, 0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,        // 4/4
                              0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20,              // 120
                              0x8f, 0x00, 0xff, 0x2f, 0x00};                          // at 1920
    EXPECT_EQ (chunks[1].second, conductor);
    const auto& track = chunks[2].second;
    const TBytes name = {0x00, 0xff, 0x03, 0x05, 'F', 'l', 'u', 't', 'e'};
    ASSERT_GE (track.size(), name.size());
    EXPECT_EQ (TBytes (track.begin(), track.begin() + (long) name.size()), name);
    // FF 2F 00 is End of Track, which has to be the last event of a track chunk.
    EXPECT_EQ (TBytes (track.end() - 3, track.end()), (TBytes {0xff, 0x2f, 0x00}));
    EXPECT_EQ (FileNotes (bytes), (std::vector<TNote> {{0, 60, 0, 480, 90}}));
    // The system's MIDI object is back in place and playback stopped.
    EXPECT_EQ (&TheMidi(), before);
    EXPECT_EQ (PlaybackClock().transportState.load(), 0);
    EXPECT_FALSE (PlaybackClock().clockOn.load());
}

// Mute takes a track out of the file, and a solo on one track takes out the others; the header's
// track count has to follow both.
TEST_F (MidiExport, OnlyAudibleTracksAreWritten)
{
    Build (3, 1);
    for (int t = 0; t < 3; ++t)
        AddNote (t, 0, 0, 60 + t, 480);
    score.GetTracks()[1].displayFlags |= CTrack::kMute;
    auto bytes = Export();
    // Four chunks: the header, the conductor and the tracks that are not muted.
    EXPECT_EQ (Chunks (bytes).size(), 4u);
    // Byte 11 is the low byte of the track count: eight bytes of chunk header, two of format, then
    // the count in bytes 10 and 11.
    EXPECT_EQ (bytes[11], 3); // the conductor and two tracks
    EXPECT_EQ (FileNotes (bytes), (std::vector<TNote> {{0, 60, 0, 480, 90}, {2, 62, 0, 480, 90}}));
    // Track 0 is neither muted nor soloed and still drops out, which leaves the conductor and
    // track 2.
    score.GetTracks()[2].displayFlags |= CTrack::kSolo;
    bytes = Export();
    EXPECT_EQ (bytes[11], 2);
    EXPECT_EQ (FileNotes (bytes), (std::vector<TNote> {{2, 62, 0, 480, 90}}));
}

// Covers both entry points: WriteMidiFile takes the score and returns a result, while
// ExportMidiFile works on the shown score and also tells the user.
TEST_F (MidiExport, NoAudibleTrackKeepsTheFileAndSaysSo)
{
    Build (1, 1);
    AddNote (0, 0, 0, 60, 480);
    score.GetTracks()[0].displayFlags |= CTrack::kMute;
    juce::TemporaryFile temp (".mid");
    // Known content makes it visible if the file is emptied or replaced although nothing could be
    // written.
    ASSERT_TRUE (temp.getFile().replaceWithText ("old"));
    EXPECT_EQ (WriteMidiFile (score, temp.getFile()), kMidiWriteNothing);
    EXPECT_EQ (temp.getFile().loadFileAsString(), "old");
    juce::StringArray shown;
    Files().showMessage = [&shown] (const juce::String& title, const juce::String&) { shown.add (title); };
    // ExportMidiFile is given only the target, so the score reaches it through the model. The
    // pointer is cleared after the call, because the score belongs to the fixture and does not
    // outlive the test.
    Model().shownScore = &score;
    EXPECT_EQ (ExportMidiFile (temp.getFile()), kMidiWriteNothing);
    Model().shownScore = nullptr;
    EXPECT_EQ (shown.size(), 1);
    EXPECT_EQ (temp.getFile().loadFileAsString(), "old");
    // An audible track replaces the file whole.
    score.GetTracks()[0].displayFlags &= (uint8_t) ~CTrack::kMute;
    EXPECT_EQ (WriteMidiFile (score, temp.getFile()), kMidiWriteOk);
    juce::MemoryBlock written;
    ASSERT_TRUE (temp.getFile().loadFileAsData (written));
    EXPECT_EQ (juce::String ((const char*) written.getData(), 4), "MThd");
}

TEST_F (MidiExport, AFailedWriteIsReportedAndLeavesNoFile)
{
    Build (1, 1);
    AddNote (0, 0, 0, 60, 480);
    // A target inside a regular file cannot be written.
    juce::TemporaryFile blocker;
    // The blocker has to exist as a regular file. Were the parent path merely absent, a writer
    // could create the folder and succeed.
    ASSERT_TRUE (blocker.getFile().replaceWithText ("not a folder"));
    const auto target = blocker.getFile().getChildFile ("out.mid");
    std::vector<std::pair<juce::String, juce::String>> shown;
    Files().showMessage = [&shown] (const juce::String& title, const juce::String& text) { shown.push_back ({title, text}); };
    Model().shownScore = &score;
    EXPECT_EQ (ExportMidiFile (target), kMidiWriteFailed);
    Model().shownScore = nullptr;
    // Fatal, because the next lines index the first message.
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].first, "File Write Error");
    EXPECT_EQ (shown[0].second, "Unknown Error");
    // Together with the blocker's unchanged text this shows that a failed write leaves nothing
    // behind, neither at the target nor in its place.
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (blocker.getFile().loadFileAsString(), "not a folder");
}

// The file has no repeat signs, so a repeated measure must appear as further notes at later times:
// five measures played from a score of three.
TEST_F (MidiExport, RepeatsArePlayedOut)
{
    Build (1, 3);
    AddNote (0, 0, 0, 60, 480);
    AddNote (0, 1, 0, 62, 480);
    AddNote (0, 2, 0, 64, 480);
    AddJump (1, 8, 1, 0); // bars 0 1 0 1 2
    const auto bytes = Export();
    EXPECT_EQ (FileNotes (bytes), (std::vector<TNote> {{0, 60, 0, 480, 90},
                                                       {0, 62, 1920, 480, 90},
                                                       {0, 60, 3840, 480, 90},
                                                       {0, 62, 5760, 480, 90},
                                                       {0, 64, 7680, 480, 90}}));
    // The conductor's End of Track comes after the five measures played.
    const auto conductor = Chunks (bytes)[1].second;
    CMidiFileData reader;
    reader.SetBytes (bytes.data(), bytes.size());
    TMidiHeader h;
    ASSERT_EQ (ReadMidiHeader (reader, h), kMidiOk);
    // The conductor, which FileNotes passes over.
    ASSERT_TRUE (SeekMidiTrack (reader, 0));
    TMIDIEvent e;
    e.ResetForTrack (1920);
    // Runs until the reader returns something other than an event. The clock left in e is then the
    // time of the track's end: 9600, not the 5760 of the three written measures.
    while (ReadMidiEvent (reader, e) == TMidiRead::kEvent)
        ;
    EXPECT_EQ (e.clock, 5 * 1920);
}

TEST_F (MidiExport, TempoMarksAndNamesAsTheFileWantsThem)
{
    Build (1, 2);
    AddNote (0, 0, 0, 60, 480);
    // 6/8 with a dotted-quarter mark of 60 in the second measure: a quarter-note tempo of 90.
    TMeter meter;
    // 6/8 goes into both measures, so the file needs one form of it: numerator 6 and denominator
    // 3, since the event stores the power of two and 2 to the 3rd is 8.
    meter.topNum = 6;
    meter.botNum = 8;
    meter.SetPreset (-1, false);
    meter.GetWidth();
    for (auto& bar : score.GetBars())
        bar.meter = meter;
    TItemRecord item (ItemType::kTempo, 0);
    // The cast holds only because the record was made with kTempo; the two have to be changed
    // together.
    auto& mark = *static_cast<CTempo*> (item.Bar());
    // Tempos are in hundredths of a beat a minute, so 6000 is 60. The dot makes the beat one and a
    // half quarters: 60 * 1.5 = 90 quarters a minute.
    mark.InitTempo (6000, 3, true);
    mark.displayedValue = 6000;
    mark.SetNoteHead (3);
    mark.SetFlag (CTempo::kHasDot, true);
    ASSERT_NE (score.GetBars()[1].AddItem (mark), nullptr);
    // A long port name takes a length of more than one byte.
    PlaybackServices().portName = [] (int device)
    { return device == 5 ? juce::String::repeatedString ("P", 200) : juce::String(); };
    const auto bytes = Export();
    const auto chunks = Chunks (bytes);
    ASSERT_EQ (chunks.size(), 3u);
    const auto& conductor = chunks[1].second;
    // A quarter at 90 a minute lasts 666666 microseconds when divided out; the writer gives
    // 666660, a multiple of ten, and these bytes pin that value (0x0a2c24).
    const TBytes slower = {0xff, 0x51, 0x03, 0x0a, 0x2c, 0x24}; // 666660 microseconds
    EXPECT_NE (std::search (conductor.begin(), conductor.end(), slower.begin(), slower.end()), conductor.end());
    const TBytes sixEight = {0xff, 0x58, 0x04, 0x06, 0x03};
    EXPECT_NE (std::search (conductor.begin(), conductor.end(), sixEight.begin(), sixEight.end()), conductor.end());
    const auto& track = chunks[2].second;
    // The length 200 is written in groups of seven bits: 200 = 1 * 128 + 72, so 0x81 with the
    // continuation bit and then 0x48.
    const TBytes port = {0x00, 0xff, 0x04, 0x81, 0x48, 'P', 'P'};
    EXPECT_NE (std::search (track.begin(), track.end(), port.begin(), port.end()), track.end());
    // Without an output no Instrument Name is written.
    for (auto& v : score.GetTracks()[0].voices)
        v.deviceId = -1;
    const auto none = Chunks (Export())[2].second;
    const TBytes instrument = {0xff, 0x04};
    EXPECT_EQ (std::search (none.begin(), none.end(), instrument.begin(), instrument.end()), none.end());
}

TEST_F (MidiExport, PlaybackStopsFirstAndTheAudioTickStaysOut)
{
    Build (2, 2);
    AddNote (0, 0, 0, 60, 480);
    AddNote (1, 1, 240, 67, 960);
    // The reference bytes, exported while nothing plays or ticks.
    const auto quiet = Export();
    // Playing, with an audio thread ticking the clock all through the export.
    Play (100);
    // Fatal checks stay ahead of the thread: returning from the test with a joinable std::thread
    // would end the whole process.
    ASSERT_TRUE (PlaybackClock().clockOn.load());
    std::atomic<bool> stop {false};
    std::thread audio ([&stop]
    {
        while (! stop.load())
            PlaybackTick();
    });
    std::vector<uint8_t> bytes;
    // The result is kept and checked only after the join, so the thread is finished before
    // anything is compared.
    const int result = BuildMidiFile (score, bytes);
    stop = true;
    audio.join();
    EXPECT_EQ (result, kMidiWriteOk);
    EXPECT_FALSE (PlaybackClock().clockOn.load());
    // Equal bytes mean that no outside tick moved the export's clock and that the position of the
    // interrupted playback did not leak into the file.
    EXPECT_EQ (bytes, quiet);
}

// Checks the event encoders on their own, without a score or scheduler. Clear() between the cases
// empties the buffer, and the following events start with a delta of 0.
TEST (MidiTrackBuffer, DeltasTemposAndLengths)
{
    CMidiTrackBuffer b;
    b.time = 200;
    b.WriteDeltaTime();
    EXPECT_EQ (b.bytes, (TBytes {0x81, 0x48}));
    b.Clear();
    b.WriteTempo (12000);
    EXPECT_EQ (b.bytes, (TBytes {0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20}));
    b.Clear();
    // 3 is 0.03 quarters a minute, or 2000000000 microseconds a quarter. The event has three
    // bytes, so the value is held at 0xffffff = 16777215 instead of wrapping to a faster tempo.
    b.WriteTempo (3); // slower than 24 bits hold: the slowest the event can say
    EXPECT_EQ (b.bytes, (TBytes {0x00, 0xff, 0x51, 0x03, 0xff, 0xff, 0xff}));
    b.Clear();
    // 4/1: the denominator is stored as power 0, and the click is 0x60 = 96 MIDI clocks, a whole
    // note at 24 to the quarter.
    b.WriteMeter (4, 1, 1920);
    EXPECT_EQ (b.bytes, (TBytes {0x00, 0xff, 0x58, 0x04, 0x04, 0x00, 0x60, 0x08}));
    b.Clear();
    CMidiRedirect capture (b);
    capture.CaptureLyric ("la", false, true);
    // The syllable gets a blank and so has length 3; with these flags a second Lyric event of
    // length 0 follows at the same time.
    EXPECT_EQ (b.bytes, (TBytes {0x00, 0xff, 0x05, 0x03, 'l', 'a', ' ', 0x00, 0xff, 0x05, 0x00}));
}

// Compares the same notes three times: as the scheduler sends them, as the file holds them and as
// the import rebuilds them. All three are in clocks from the start, so the tempo changes must not
// move any of them.
TEST_F (MidiExport, WhatTheSchedulerPlaysComesBackThroughTheImport)
{
    Build (3, 3);
    score.GetTracks()[1].voices[0].channel = 9; // drums on channel 10
    for (auto& v : score.GetTracks()[2].voices)
        v.channel = 3;
    // Each note with a velocity of its own.
    auto note = [this] (int track, int bar, int clock, int pitch, int length, int velocity)
    { static_cast<CNote*> (AddNote (track, bar, clock, pitch, length))->Head (0).onVelocity = (uint8_t) velocity; };
    // The velocities all differ, so notes swapped between tracks or paired wrongly show up. 1 and
    // 127 are the limits for a note-on, as 0 would read as a note-off.
    note (0, 0, 0, 60, 480, 1);
    note (0, 0, 480, 64, 960, 45);
    note (0, 1, 0, 67, 1440, 127);
    note (0, 2, 0, 72, 240, 64);
    note (1, 0, 0, 36, 120, 110);
    note (1, 1, 720, 38, 120, 20);
    // Starts at 960 and ends at 2880, past the bar line at 1920: it has to stay one note of 1920
    // clocks.
    note (2, 0, 960, 48, 1920, 77); // sounds into the second measure
    note (2, 2, 240, 50, 480, 99);
    // The second measure in 3/4 at another tempo.
    TMeter meter;
    meter.topNum = 3;
    meter.botNum = 4;
    meter.SetPreset (-1, false);
    meter.GetWidth();
    // The second measure is now 1440 clocks long, so the third starts at 3360 and not at 3840.
    score.GetBars()[1].meter = meter;
    score.GetBars()[1].tempo = 9000;
    score.GetBars()[2].tempo = 15000;
    // The last note-off is due at clock 1920 + 1440 + 720 = 4080, and the count leaves room beyond
    // it.
    const auto played = Played (3 * 1920 + 200);
    // Without this count two empty lists would compare as equal further down.
    ASSERT_EQ (played.size(), 8u);
    std::multiset<int> velocities;
    for (const auto& n : played)
        velocities.insert (n.velocity);
    EXPECT_EQ (velocities, (std::multiset<int> {1, 20, 45, 64, 77, 99, 110, 127}));
    const auto bytes = Export();
    EXPECT_EQ (FileNotes (bytes), played);

    // Stands in for the options dialog and accepts. With transcribe off the notes arrive as raw
    // notes, the item type the loop below collects; transcribed ones would not be found there.
    MidiImport().optionsDialog = [] (TMidiImport& state, const juce::String&)
    {
        for (auto& r : state.tracks)
            r.transcribe = false;
        return true;
    };
    Files().batchMode = true;
    CScore back;
    ASSERT_EQ (ImportMidiBytes (back, bytes.data(), bytes.size(), "round trip"), kMidiOk);
    // Three tracks and not four: the conductor does not become a track of the score.
    ASSERT_EQ (back.GetTracks().Count(), 3);
    std::vector<TNote> imported;
    // Items hold their clock within the measure, so the measure's start is added to get the time
    // from the beginning that played uses.
    int64_t barStart = 0;
    for (int b = 0; b < back.GetBars().Count(); ++b)
    {
        for (int t = 0; t < back.GetTracks().Count(); ++t)
        {
            auto* cell = back.GetTrkBar (t, b);
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                if (it->GetType() == ItemType::kRawNote)
                {
                    const auto& n = *static_cast<CRawNote*> (it);
                    // The channel is read from the track's first voice, so this also checks that
                    // channels 0, 9 and 3 came back, each on its own track.
                    imported.push_back ({back.GetTracks()[t].voices[0].channel, n.Head (0).pitch, barStart + it->clock,
                                         (uint16_t) n.Head (0).clocks, n.Head (0).onVelocity});
                }
        }
        // Advanced only after all tracks of the measure are read, and by the measure's own length,
        // because the second one is shorter.
        barStart += back.GetBars()[b].GetLength();
    }
    std::sort (imported.begin(), imported.end());
    EXPECT_EQ (imported, played);
    EXPECT_EQ (back.GetBars()[1].meter.topNum, 3);
}

// Measures without a tempo mark play at 120 quarter notes a minute wherever the score
// came from: two measures of 4/4 last 4 s.
TEST_F (MidiExport, ScoresWithoutATempoMarkPlayAtTheDefaultQuarterTempo)
{
    // The score is made by InitNew and not by the fixture's Build, so the tempo checked below is
    // the one a new score starts with.
    ASSERT_TRUE (score.InitNew (1, 2, false));
    for (auto& v : score.GetTracks()[0].voices)
        v.deviceId = 5;
    AddNote (0, 0, 0, 60, 1920);
    AddNote (0, 1, 0, 62, 1920);
    // Run after each change to the tempo marks and before the tempos are read or exported.
    score.UpdateBarStates();
    EXPECT_EQ (score.GetBars()[0].tempo, 12000);
    EXPECT_EQ (score.GetBars()[0].tempoNoteHead, 3);
    // Eight quarters at 120 a minute, half a second each.
    EXPECT_DOUBLE_EQ (FileSeconds (Export()), 4.0);

    // A tempo mark of 60 on a quarter doubles it; its undo gives the 4 s back.
    CScoreTask task;
    ASSERT_TRUE (task.Begin (&score, "Tempo"));
    // The measure has to be saved before SetFirstTempo changes it, since this is the state
    // Exchange puts back.
    ASSERT_TRUE (task.SaveBar (0));
    TItemRecord item (ItemType::kTempo, 0);
    auto& mark = *static_cast<CTempo*> (item.Bar());
    mark.InitTempo (6000, 3, false);
    score.SetFirstTempo (mark);
    score.UpdateBarStates();
    EXPECT_DOUBLE_EQ (FileSeconds (Export()), 8.0);
    // Exchange swaps the saved measure with the current one, so the same call undoes here and
    // redoes the next time: 8 s, 4 s, 8 s.
    task.Exchange();
    score.UpdateBarStates();
    EXPECT_DOUBLE_EQ (FileSeconds (Export()), 4.0);
    task.Exchange();
    score.UpdateBarStates();
    EXPECT_DOUBLE_EQ (FileSeconds (Export()), 8.0);
}

TEST_F (MidiExport, AnImportedFileWithoutATempoPlaysAtTheDefaultQuarterTempo)
{
    // The file's own tempo marks keep their values: a metronome mark of 60 beside one
    // without.
    struct Case
    {
        // MusicXML put in front of the first note. Both measures hold eight quarters in all, so
        // the expected seconds follow from the tempo: 4 s at 120, 8 s at 60 and 16 s at 30, the
        // last from a sound element without a metronome mark.
        const char* direction;
        double seconds;
    } cases[] = {{"", 4.0},
                 {"<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>60</per-minute>"
                  "</metronome></direction-type><sound tempo=\"60\"/></direction>",
                  8.0},
                 {"<direction><direction-type><words>Largo</words></direction-type><sound tempo=\"30\"/></direction>",
                  16.0}};
    for (const auto& c : cases)
    {
        const std::string text =
            std::string ("<?xml version=\"1.0\"?><score-partwise version=\"3.0\"><part-list><score-part id=\"P1\">"
                         "<part-name>A</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\">"
                         "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                         "</attributes>")
            + c.direction
            + "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration><type>whole</type></note>"
              "</measure><measure number=\"2\"><note><pitch><step>D</step><octave>4</octave></pitch><duration>4"
              "</duration><type>whole</type></note></measure></part></score-partwise>";
        // A new score for each case, so the tempo of one import cannot reach the next.
        CScore imported;
        Files().batchMode = true;
        ASSERT_EQ (ImportMusicXmlBytes (imported, text.data(), text.size(), false, "tempo"), kOpenOk) << c.direction;
        std::vector<uint8_t> bytes;
        ASSERT_EQ (BuildMidiFile (imported, bytes), kMidiWriteOk) << c.direction;
        EXPECT_DOUBLE_EQ (FileSeconds (bytes), c.seconds) << c.direction;
    }

    // A file of the corpus without a tempo: two measures of 4/4.
    auto folder = corpusDir().getChildFile ("musicxml-testsuite");
    if (! folder.isDirectory()) // the project as one of several checkouts
        folder = sourceDir().getParentDirectory().getSiblingFile ("shared").getChildFile ("corpus").getChildFile (
            "musicxml-testsuite");
    const auto file = folder.getChildFile ("12b-Clefs-NoKeyOrClef.xml");
    // The cases above have run by now, and a failure among them still counts; only the check on
    // the corpus file is skipped.
    if (! file.existsAsFile())
        GTEST_SKIP() << "no MusicXML corpus at " << file.getFullPathName();
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    CScore corpus;
    ASSERT_EQ (ImportMusicXmlBytes (corpus, data.getData(), data.getSize(), false, "corpus"), kOpenOk);
    std::vector<uint8_t> bytes;
    ASSERT_EQ (BuildMidiFile (corpus, bytes), kMidiWriteOk);
    EXPECT_DOUBLE_EQ (FileSeconds (bytes), 4.0);
}

TEST_F (MidiExport, TracksStartWithTheirKeyAndTempoChangesRamp)
{
    Build (1, 2);
    AddNote (0, 0, 0, 60, 480);
    // D major on the first system's staff: two sharps.
    score.GetLines()[0].GetStaff (0)->SetKey (9);
    // A ritardando from 120 to 60 over the first measure.
    TItemRecord item (ItemType::kExpression, 0);
    auto& ramp = *static_cast<CExpression*> (item.Bar());
    ramp.SetKind (1);
    ramp.startTempo = 12000;
    // From 120 down to 60, ending at slot 0 of the second measure, so the change fills exactly the
    // first.
    ramp.endTempo = 6000;
    ramp.endBar = 1;
    ramp.endSlot = 0;
    ASSERT_NE (score.GetBars()[0].AddItem (ramp), nullptr);
    const auto chunks = Chunks (Export());
    ASSERT_EQ (chunks.size(), 3u);
    const auto& track = chunks[2].second;
    // Key Signature at time 0: two sharps, then 0 for major.
    const TBytes key = {0x00, 0xff, 0x59, 0x02, 0x02, 0x00};
    EXPECT_NE (std::search (track.begin(), track.end(), key.begin(), key.end()), track.end());
    const auto& conductor = chunks[1].second;
    int tempos = 0, slowest = 0;
    // A plain byte search for FF 51 03, with the bound leaving room for the three data bytes that
    // follow. More microseconds a quarter means slower, so the largest value is the slowest tempo.
    for (size_t i = 0; i + 5 < conductor.size(); ++i)
        if (conductor[i] == 0xff && conductor[i + 1] == 0x51 && conductor[i + 2] == 3)
        {
            ++tempos;
            slowest = std::max (slowest, (conductor[i + 3] << 16) | (conductor[i + 4] << 8) | conductor[i + 5]);
        }
    EXPECT_GT (tempos, 8) << "the ramp is written as steps";
    // 60 a minute is 1000000 microseconds; 990000 is about 60.6, which allows for a last step just
    // short of the goal.
    EXPECT_GT (slowest, 990000) << "it reaches about 60 a minute";
    // A drum track shows no key and writes none.
    score.GetTracks()[0].trackType = CTrack::kDrumTrack;
    const auto drums = Chunks (Export())[2].second;
    const TBytes anyKey = {0xff, 0x59};
    // Any Key Signature event counts here, whatever its key, so only the first two bytes are
    // searched for.
    EXPECT_EQ (std::search (drums.begin(), drums.end(), anyKey.begin(), anyKey.end()), drums.end());
}

namespace
{
// The syllables of the first verse go into the track as Lyric events at their notes: a
// hyphenated syllable without the blank that ends a word.
TEST_F (MidiExport, LyricsOfTheFirstVerseAreWrittenAtTheirNotes)
{
    Build (1, 1);
    AddNote (0, 0, 0, 60, 480);
    AddNote (0, 0, 480, 62, 480);
    // The ASSERT returns from the lambda only; after a failure the test goes on and fails at the
    // comparison of the syllables.
    const auto addLyric = [&] (int clock, const char* text, bool dash, int verse)
    {
        TItemRecord item (ItemType::kLyric, clock);
        auto& lyric = *static_cast<CLyric*> (item.Bar());
        lyric.SetText (text);
        lyric.SetFlag (CLyric::kIsDash, dash);
        lyric.verse = (int16_t) verse;
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (lyric), nullptr);
    };
    addLyric (0, "Hal", true, 0);
    addLyric (480, "lo", false, 0);
    addLyric (0, "Two", false, 1); // a second verse is not written
    const auto chunks = Chunks (Export());
    ASSERT_EQ (chunks.size(), 3u);
    const auto& track = chunks[2].second;
    std::vector<std::pair<int64_t, std::string>> lyrics;
    int64_t time = 0;
    for (size_t i = 0; i < track.size();)
    {
        // Delta time, then the event; only meta events are walked closely.
        uint32_t delta = 0;
        while (i < track.size())
        {
            const uint8_t b = track[i++];
            delta = (delta << 7) | (b & 0x7f);
            if ((b & 0x80) == 0)
                break;
        }
        // Deltas are added up, so each syllable is kept with its time from the track's start and
        // can be compared with the clock of its note.
        time += delta;
        if (i >= track.size())
            break;
        // The status byte picks the step: meta event, system exclusive, or a channel message of
        // two bytes for Cn and Dn and three for others. Each event has to carry its own status
        // byte, or a data byte would be taken for one and the walk would lose its place.
        if (track[i] == 0xff && i + 2 < track.size())
        {
            // Takes the length as a single byte, which holds for texts below 128 bytes; the empty
            // port names from SetUp help to keep it so.
            const uint8_t type = track[i + 1], length = track[i + 2];
            if (type == 0x05)
                lyrics.push_back ({time, std::string (track.begin() + (long) i + 3, track.begin() + (long) (i + 3 + length))});
            i += 3 + length;
        }
        else if (track[i] == 0xf0)
        {
            // A system exclusive event states its length in groups of seven bits, like a delta
            // time, and is stepped over whole.
            uint32_t length = 0;
            ++i;
            while (i < track.size())
            {
                const uint8_t b = track[i++];
                length = (length << 7) | (b & 0x7f);
                if ((b & 0x80) == 0)
                    break;
            }
            i += length;
        }
        else
            i += (track[i] & 0xf0) == 0xc0 || (track[i] & 0xf0) == 0xd0 ? 2 : 3;
    }
    // Hal joins the next syllable and has no blank, lo ends the word and has one. The syllable of
    // verse 1 shares clock 0 with Hal and must not appear.
    const std::vector<std::pair<int64_t, std::string>> expected = {{0, "Hal"}, {480, "lo "}};
    EXPECT_EQ (lyrics, expected);
    // The player is shared with live playback, so the flag has to be off once the export has
    // returned.
    EXPECT_FALSE (ThePlayer().keepLyrics) << "live playback keeps no syllables";
}
} // namespace
