// The Standard MIDI File reader and scan: headers and chunks are checked against the bytes
// present, events stay inside their chunk, running status belongs to one track, delta
// times keep exact time, and the scan's records, names, channels and measures.

#include "exchange/MidiTestFiles.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Small MIDI files are built byte by byte and given to the reader, and the tests compare what
// comes out with values worked out by hand. Tests of the import state go through TScan, which
// reads the header and parses the tracks only if the header was accepted. Tests of single events
// call SetBytes, ReadMidiHeader and then ReadTrack in that order, since seeking a track needs the
// bytes and the header read first. Expected times are in clocks, 480 to a quarter note whatever
// the file's division, so a 4/4 measure is 1920. Tracks, records and channels count from 0 in the
// code.
TBytes OneNote (int channel = 0) { return Track ({{0, On (channel, 60)}, {480, Off (channel, 60)}}); }
} // namespace

// TScan gives one result for two steps, the header read and the parse, so a case here fixes that
// the file is refused but not which step refuses it.
TEST (MidiHeader, UnusableHeadersAreRefused)
{
    struct TCase
    {
        // Printed when a check fails, as the loop would otherwise not show which row broke.
        const char* what;
        TBytes bytes;
    };
    // The valid file that several rows damage: a header of 14 bytes (4 of magic, 4 of length, 6 of
    // data) and one track. Cutting it to 13 bytes leaves the header one byte short.
    const TBytes full = Cat ({Header (0, 1, 96), OneNote()});
    // Some rows keep the rest of the file valid, so the named field alone must cause the refusal.
    // The high byte of an SMPTE division is a negative frame rate: 0xe9 is -23, not a rate in use,
    // while 0xe7 is the valid -25 and fails for its low byte of 0 ticks. The length 0xFFFFFFFF is
    // there for overflow: the chunk's data starts at offset 22, and 22 + 0xFFFFFFFF in 32 bits
    // wraps to 21, which would look like an end inside the file.
    const std::vector<TCase> cases = {
        {"empty", {}},
        {"shorter than a header", TBytes (full.begin(), full.begin() + 13)},
        {"no magic", Cat ({{'M', 'T', 'h', 'x'}, TBytes (full.begin() + 4, full.end())})},
        {"header length below 6", Cat ({Header (0, 1, 96, 5), OneNote()})},
        {"format 2", Cat ({Header (2, 1, 96), OneNote()})},
        {"no tracks", Cat ({Header (1, 0, 96), OneNote()})},
        {"division 0", Cat ({Header (0, 1, 0), OneNote()})},
        {"SMPTE division of 23 frames", Cat ({Header (0, 1, 0xe928), OneNote()})},
        {"SMPTE division of no ticks a frame", Cat ({Header (0, 1, 0xe700), OneNote()})},
        {"track chunk missing", Header (0, 1, 96)},
        {"track runs past the file", TBytes (full.begin(), full.end() - 1)},
        {"track length 0xFFFFFFFF", Cat ({Header (0, 1, 96), {'M', 'T', 'r', 'k', 0xff, 0xff, 0xff, 0xff, 0, 0xff, 0x2f, 0}})},
    };
    for (const auto& c : cases)
    {
        // The reader's copy is exactly the bytes, so the sanitizer sees any read past them.
        TScan scan (c.bytes);
        EXPECT_EQ (scan.result, kMidiUnreadable) << c.what;
    }
    // The undamaged file must pass, otherwise the rows above could be refused for a reason they
    // all share.
    TScan ok (full);
    EXPECT_EQ (ok.result, kMidiOk);
}

TEST (MidiHeader, LongerHeaderAndUnknownChunksAreSkipped)
{
    // A header of length 8 (two extra bytes), then a chunk of another type between tracks.
    auto header = Header (1, 2, 96, 8);
    // Header writes the length field as given but still only 6 bytes of data, so these two bytes
    // make the length of 8 true. The first chunk then starts at offset 16; a reader that assumed
    // 14 would take 0xaa 0xbb 'M' 'T' for a chunk type.
    header.push_back (0xaa);
    header.push_back (0xbb);
    const auto bytes = Cat ({header, Track ({{0, Tempo (500000)}}), {'X', 'F', 'I', 'H', 0, 0, 0, 3, 1, 2, 3},
                             OneNote (2)});
    CMidiFileData reader;
    reader.SetBytes (bytes.data(), bytes.size());
    TMidiHeader h;
    ASSERT_EQ (ReadMidiHeader (reader, h), kMidiOk);
    EXPECT_EQ (CountMidiTracks (reader), 2);
    // Index 1 counts track chunks only. The XFIH chunk lies between the two and must not take a
    // number, which the status 0x92 (note on, channel 2) confirms.
    const auto events = ReadTrack (reader, 1);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].status, 0x92);
    EXPECT_FALSE (SeekMidiTrack (reader, 2));
    TScan scan (bytes);
    ASSERT_EQ (scan.result, kMidiOk);
    // The first track holds only a tempo and gets no record, so record 0 comes from the second
    // track.
    EXPECT_EQ (scan.state.count, 1);
    EXPECT_EQ (scan.Record (0).channel, 2);
}

TEST (MidiEvents, EventsStayInsideTheirChunk)
{
    struct TCase
    {
        const char* what;
        TBytes track; // data of the first chunk
        // Whole events returned before the reader stops; an event cut short is not counted.
        size_t events;
    };
    // Each chunk is followed by a second, valid chunk whose bytes must not be read into.
    const std::vector<TCase> cases = {
        {"delta of five bytes", {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 64}, 0},
        {"largest delta of four bytes", {0xff, 0xff, 0xff, 0x7f, 0x90, 60, 64}, 1},
        {"delta cut by the chunk end", {0x00, 0x90, 60, 64, 0x81}, 1},
        {"meta data past the chunk", {0x00, 0xff, 0x01, 0x10, 'a', 'b'}, 0},
        {"meta length past the chunk", {0x00, 0xff, 0x01, 0x81}, 0},
        {"sysex past the chunk", {0x00, 0xf0, 0x05, 0x7e, 0xf7}, 0},
        {"note cut after its key", {0x00, 0x90, 60}, 0},
        {"data byte with no status", {0x00, 60, 64}, 0},
    };
    for (const auto& c : cases)
    {
        // Put together by hand because Track encodes the deltas itself and could not produce the
        // malformed ones.
        const TBytes chunk = Cat ({{'M', 'T', 'r', 'k'}, Be ((uint32_t) c.track.size(), 4), c.track});
        const auto bytes = Cat ({Header (1, 2, 96), chunk, Track ({{0, Meta (1, "next")}})});
        CMidiFileData reader;
        reader.SetBytes (bytes.data(), bytes.size());
        TMidiHeader h;
        ASSERT_EQ (ReadMidiHeader (reader, h), kMidiOk);
        EXPECT_EQ (ReadTrack (reader, 0).size(), c.events) << c.what;
        // Checked apart from the event count, since a reader could return the right events and
        // still leave its cursor in the next chunk.
        EXPECT_LE (reader.cursor, reader.chunkEnd) << c.what;
    }
}

TEST (MidiEvents, RunningStatusBelongsToOneTrack)
{
    // Track 1 leaves running status 0x90; track 2 starts with a data byte: it ends there.
    const auto bytes = Cat ({Header (1, 3, 96), Track ({}),
                             Track ({{0, On (0, 60)}, {10, {62, 64}}, {0, Meta (1, "x")}, {0, {64, 64}},
                                     {0, {0xf0, 0x01, 0xf7}}, {0, {65, 64}}}),
                             Track ({{0, {67, 64}}, {0, On (1, 69)}})});
    CMidiFileData reader;
    reader.SetBytes (bytes.data(), bytes.size());
    TMidiHeader h;
    ASSERT_EQ (ReadMidiHeader (reader, h), kMidiOk);
    std::vector<int> keys;
    // The meta and system exclusive events are returned too, so the status filter leaves just the
    // notes to compare.
    for (const auto& e : ReadTrack (reader, 1))
        if (e.status == 0x90)
            keys.push_back (e.data1);
    // Meta and system exclusive events keep the running status.
    EXPECT_EQ (keys, (std::vector<int> {60, 62, 64, 65}));
    // The stray data byte ends the track at once: even the complete note on of key 69 behind it is
    // not returned, and the damage is flagged.
    EXPECT_TRUE (ReadTrack (reader, 2).empty());
    EXPECT_TRUE (reader.trackDamaged);
}

// One data byte too few or too many puts the reader out of step with the next delta. If 0xf4 took
// a byte, it would swallow the delta 0 of the note 90 40 40; then 90 40 would read as a delta and
// the last 40 as a data byte without status.
TEST (MidiEvents, SystemMessagesTakeTheirOwnDataBytes)
{
    struct TCase
    {
        TBytes message;
        int key; // the note that follows must read as this key
    };
    const std::vector<TCase> cases = {
        {{0xf1, 0x10}, 61}, {{0xf2, 0x10, 0x20}, 62}, {{0xf3, 0x05}, 63}, {{0xf4}, 64}, {{0xf5}, 65},
        {{0xf6}, 66},       {{0xf8}, 67},             {{0xfa}, 68},       {{0xfe}, 69},
    };
    for (const auto& c : cases)
    {
        const auto bytes = Cat ({Header (0, 1, 96), Track ({{0, c.message}, {0, On (0, c.key)}})});
        CMidiFileData reader;
        reader.SetBytes (bytes.data(), bytes.size());
        TMidiHeader h;
        ASSERT_EQ (ReadMidiHeader (reader, h), kMidiOk);
        const auto events = ReadTrack (reader, 0);
        // The system message counts as an event itself, so the note is the second.
        ASSERT_EQ (events.size(), 2u) << std::hex << (int) c.message[0];
        EXPECT_EQ (events[1].status, 0x90);
        EXPECT_EQ (events[1].data1, c.key) << std::hex << (int) c.message[0];
    }
}

TEST (MidiEvents, DeltaTimesKeepExactTime)
{
    struct TCase
    {
        int division;
        std::vector<uint32_t> deltas;
        std::vector<int64_t> clocks;
    };
    // Clocks are the running tick total times 480 / division, rounded down. At division 100 a tick
    // is 4.8 clocks, so five ticks give 4, 9, 14, 19, 24. Rounding each delta alone would give 20
    // at the fifth tick and drift further with every event. The last row has one clock a tick, so
    // the largest delta must come through unchanged.
    const std::vector<TCase> cases = {
        {96, {1, 1, 95}, {5, 10, 485}},
        {384, {1, 1, 1, 1}, {1, 2, 3, 5}},
        {100, {1, 1, 1, 1, 1, 95}, {4, 9, 14, 19, 24, 480}},
        {480, {0x0fffffff}, {0x0fffffff}},
    };
    for (const auto& c : cases)
    {
        std::vector<TEv> events;
        for (auto d : c.deltas)
            events.push_back ({d, On (0, 60)});
        const auto bytes = Cat ({Header (0, 1, c.division), Track (events)});
        CMidiFileData reader;
        reader.SetBytes (bytes.data(), bytes.size());
        TMidiHeader h;
        ASSERT_EQ (ReadMidiHeader (reader, h), kMidiOk);
        std::vector<int64_t> clocks;
        for (const auto& e : ReadTrack (reader, 0))
            clocks.push_back (e.clock);
        EXPECT_EQ (clocks, c.clocks) << "division " << c.division;
    }
}

TEST (MidiScan, MeasuresCountedWithTheConductorsMeters)
{
    struct TCase
    {
        const char* what;
        std::vector<TEv> conductor;
        uint32_t lastNote; // ticks (division 480) of the music track's End of Track
        int measures;
    };
    // An unusable meter is passed over and 4/4 stays in force, so 3840 ticks make 2 measures. In
    // the row that changes meter, 1920 ticks fill one 4/4 measure and 2880 fill three of 960, 4 in
    // all.
    const std::vector<TCase> cases = {
        {"end of track on a barline adds none", {}, 1920 * 2, 2},
        {"a tick past it adds one", {}, 1920 * 2 + 1, 3},
        {"3/4 from the start", {{0, TimeSig (3, 2)}}, 1440 * 4, 4},
        {"4/4 then 2/4 from measure 2", {{0, TimeSig (4, 2)}, {1920, TimeSig (2, 2)}}, 1920 + 960 * 3, 4},
        {"numerator 0 is skipped", {{0, TimeSig (0, 2)}}, 1920 * 2, 2},
        {"a vast denominator is skipped", {{0, TimeSig (4, 40)}}, 1920 * 2, 2},
        {"255/1 is skipped", {{0, TimeSig (255, 0)}}, 1920 * 2, 2},
        {"32nd notes byte 0 changes no time", {{0, TimeSig (4, 2, 24, 0)}}, 1920 * 2, 2},
        {"32nd notes byte 99 changes no time", {{0, TimeSig (4, 2, 24, 99)}}, 1920 * 2, 2},
    };
    for (const auto& c : cases)
    {
        const auto bytes = Cat ({Header (1, 2, 480), Track (c.conductor),
                                 Track ({{0, On (0, 60)}, {c.lastNote, Off (0, 60)}})});
        TScan scan (bytes);
        ASSERT_EQ (scan.result, kMidiOk) << c.what;
        EXPECT_EQ (scan.state.measures, c.measures) << c.what;
    }
    // The largest delta time is valid: what lies past the measures a score holds is left
    // out, the file is used up to there.
    const auto huge = Cat ({Header (1, 2, 1), Track ({}),
                            Track ({{0, On (0, 60)}, {1, Off (0, 60)}, {0x0fffffff, On (0, 62)}, {0x0fffffff, Off (0, 62)}})});
    TScan scan (huge);
    ASSERT_EQ (scan.result, kMidiOk);
    EXPECT_EQ (scan.state.measures, 1);
    EXPECT_EQ (scan.state.tracks[0].stats[0].notes, 1);
}

TEST (MidiReader, SmpteDivisionsCountHalfASecondAQuarterNote)
{
    struct TCase
    {
        int division;
        int64_t clockOf100Ticks;
    };
    // 25 frames of 40 ticks: 500 ticks a quarter note at 120 a minute; 30 of 80: 1200;
    // 29 (29.97) of 4: 60.
    const TCase cases[] = {{0xe728, 96}, {0xe250, 40}, {0xe304, 800}};
    for (const auto& c : cases)
    {
        const auto bytes = Cat ({Header (0, 1, c.division), Track ({{0, On (0, 60)}, {100, Off (0, 60)}})});
        TScan scan (bytes);
        ASSERT_EQ (scan.result, kMidiOk) << c.division;
        CMidiFileData reader;
        reader.SetBytes (bytes.data(), bytes.size());
        TMidiHeader header;
        ASSERT_EQ (ReadMidiHeader (reader, header), kMidiOk);
        ASSERT_TRUE (SeekMidiTrack (reader, 0));
        TMIDIEvent e;
        // The event carries state from one read to the next, so it is reset once for the track and
        // then reused for both reads.
        e.ResetForTrack (1920);
        ASSERT_EQ (ReadMidiEvent (reader, e), TMidiRead::kEvent);
        // The second event is the note off, 100 ticks in; the first is at 0 and would show nothing
        // about the division.
        ASSERT_EQ (ReadMidiEvent (reader, e), TMidiRead::kEvent);
        EXPECT_EQ (e.clock, c.clockOf100Ticks) << c.division;
    }
}

TEST (MidiScan, FormatZeroSplitsByChannel)
{
    // One track with three channels in use. The note off for key 35 comes once for two note ons,
    // yet both starts count as notes.
    const auto bytes = Cat ({Header (0, 1, 96),
                             Track ({{0, Meta (3, "Title")}, {0, KeySig (-3)}, {0, Program (1, 40)}, {0, On (0, 60)},
                                     {0, On (1, 72)}, {0, On (9, 35)}, {0, On (9, 35)}, {96, Off (0, 60)},
                                     {0, Off (1, 72)}, {0, Program (0, 5)}, {0, Off (9, 35)}})});
    TScan scan (bytes);
    ASSERT_EQ (scan.result, kMidiOk);
    ASSERT_EQ (scan.state.count, 3);
    EXPECT_TRUE (scan.state.mapChannelsToStaves);
    EXPECT_EQ (scan.Record (0).channel, 0);
    // The track's name "Title" is not given to the channel's record either.
    EXPECT_EQ (scan.Record (0).name, "Track 1"); // its program came after its first note
    EXPECT_EQ (scan.Record (1).channel, 1);
    EXPECT_EQ (scan.Record (1).name, "Violin");
    EXPECT_EQ (scan.Record (1).Stats().program, 40);
    EXPECT_EQ (scan.Record (2).channel, 9);
    // Both notes have key 35, and the record takes that drum's name; the drum track in the format
    // 1 test has two different keys and is called "Drums".
    EXPECT_EQ (scan.Record (2).name, "Acoustic Bass Drum");
    EXPECT_EQ (scan.Record (2).Stats().notes, 2);
    // The key is not the signed count of the file: -3, three flats, reads as 3, while the two
    // sharps of the format 1 test read as 9.
    EXPECT_EQ (scan.Record (0).key, 3);
    EXPECT_EQ (scan.state.noteOns.size(), 4u);
}

TEST (MidiScan, FormatOneRecordsTheirChannelsAndNames)
{
    const auto bytes = Cat ({Header (1, 6, 96), Track ({{0, KeySig (2)}}),
                             // A drum track without a channel prefix: channel 10.
                             Track ({{0, On (9, 38)}, {0, On (9, 42)}, {10, Off (9, 38)}}),
                             // A channel prefix names the channel; a named track keeps its name.
                             Track ({{0, Meta (0x20, TBytes {5})}, {0, Meta (3, "Flöte")}, {0, On (0, 70)}}),
                             // Channel 3 only, no name, no program: the default name.
                             Track ({{0, On (2, 60)}}),
                             // A name in Latin-1 reads one character per byte.
                             Track ({{0, Meta (3, TBytes {'C', 'a', 'f', 0xe9})}, {0, On (4, 60)}}),
                             // A program change in the second measure is not the first program.
                             Track ({{0, On (6, 60)}, {400, Program (6, 10)}})});
    TScan scan (bytes);
    ASSERT_EQ (scan.result, kMidiOk);
    // Six tracks give five records, because the first has a key signature but no notes.
    ASSERT_EQ (scan.state.count, 5);
    EXPECT_FALSE (scan.state.mapChannelsToStaves);
    EXPECT_EQ (scan.Record (0).channel, 9);
    EXPECT_EQ (scan.Record (0).name, "Drums");
    // The prefix wins over the notes themselves, which are on channel 0.
    EXPECT_EQ (scan.Record (1).channel, 5);
    EXPECT_EQ (scan.Record (1).name, juce::String (juce::CharPointer_UTF8 ("Fl\xc3\xb6te")));
    EXPECT_EQ (scan.Record (2).channel, 2);
    EXPECT_EQ (scan.Record (2).name, "Track 3");
    EXPECT_EQ (scan.Record (3).name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    // At division 96 a 4/4 measure has 384 ticks, so the program change at tick 400 is too late;
    // -1 stands for no program.
    EXPECT_EQ (scan.Record (4).Stats().program, -1);
    // The key signature is only in the first track and must reach the records of the others.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (scan.Record (i).key, 9) << i;
    // Six notes start in this file, so the list does not hold one entry for each, as it does for
    // the four of the format 0 test.
    EXPECT_EQ (scan.state.noteOns.size(), 2u);
}

TEST (MidiScan, NotesOfTheConductorTrackGetARecordOfTheirOwn)
{
    const auto bytes = Cat ({Header (1, 2, 96),
                             Track ({{0, Meta (3, "Song")}, {0, Tempo (400000)}, {0, On (3, 50)}, {96, Off (3, 50)}}),
                             OneNote (1)});
    TScan scan (bytes);
    ASSERT_EQ (scan.result, kMidiOk);
    ASSERT_EQ (scan.state.count, 2);
    EXPECT_TRUE (scan.state.conductorRecord);
    EXPECT_EQ (scan.Record (0).sourceTrack, 0);
    EXPECT_EQ (scan.Record (0).channel, 3);
    EXPECT_EQ (scan.Record (0).Stats().notes, 1);
    // The conductor's name is the sequence's (the title) and names its own notes too.
    EXPECT_EQ (scan.Record (0).name, "Song");
    EXPECT_TRUE (scan.Record (0).named);
    EXPECT_EQ (scan.Record (1).sourceTrack, 1);
}

TEST (MidiScan, AtMost128Records)
{
    auto bytes = Cat ({Header (1, 200, 96), Track ({})});
    // The channel must stay below 16 because On merges it into the status byte: 32 would turn 0x90
    // into 0xb0, a controller message.
    for (int t = 1; t < 200; ++t)
        bytes = Cat ({bytes, OneNote (t % 16)});
    TScan scan (bytes);
    ASSERT_EQ (scan.result, kMidiOk);
    EXPECT_EQ (scan.state.count, 128);
    // Track 0 has no notes and no record, so record 127 belongs to track 128. Later tracks are
    // left out and the result is still kMidiOk.
    EXPECT_EQ (scan.Record (127).sourceTrack, 128);
}

TEST (MidiScan, KaraokeTextsNameTheLyricsTrack)
{
    // Builds the same file with or without the karaoke marker, so a difference between the two
    // scans can only come from that text.
    auto scanOf = [] (bool karaoke)
    {
        std::vector<TEv> track;
        if (karaoke)
            track.push_back ({0, Meta (1, "@KMIDI KARAOKE FILE")});
        track.push_back ({0, Meta (3, "@LENGL")});
        track.push_back ({0, Meta (1, "Hel")});
        return Cat ({Header (1, 3, 100), Track ({}), Track (track), OneNote (1)});
    };
    TScan with (scanOf (true));
    ASSERT_EQ (with.result, kMidiOk);
    EXPECT_TRUE (with.reader.karaoke);
    // The track has texts but no notes and still gets a record, unlike the empty first track.
    EXPECT_EQ (with.Record (0).name, "Lyrics");
    EXPECT_TRUE (with.Record (0).lyrics);
    TScan without (scanOf (false));
    ASSERT_EQ (without.result, kMidiOk);
    // Without the marker "@LENGL" is an ordinary track name and is kept as it stands.
    EXPECT_EQ (without.Record (0).name, "@LENGL");
    EXPECT_FALSE (without.Record (0).lyrics);
}
