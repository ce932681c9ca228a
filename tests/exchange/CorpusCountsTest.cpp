// The corpora against tables of their contents, made once by plain readers of the tests'
// own (PlainMidiReader.h, PlainMusicXmlReader.h) and checked in under tests/data/corpus:
// the program's readers must find in each file what the table holds, and the plain
// readers must still make the table.

#include "ImportTestSupport.h"
#include "PlainMidiReader.h"
#include "PlainMusicXmlReader.h"

#include "files/ScoreFile.h"
#include "exchange/MidiFile.h"
#include "files/ImportServices.h"

#include <map>
#include <sstream>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Looks in the corpus folder first and otherwise in a shared folder next to the source tree's
// parent: for a source folder /a/b/src that is /a/shared/corpus/midi-testfiles. The second path is
// returned whether or not it exists, so callers check it.
juce::File MidiCorpus()
{
    const auto direct = corpusDir().getChildFile ("midi-testfiles");
    if (direct.isDirectory())
        return direct;
    return sourceDir().getParentDirectory().getSiblingFile ("shared").getChildFile ("corpus").getChildFile (
        "midi-testfiles");
}

// A file that cannot be loaded gives an empty vector and no failure at this point.
std::vector<uint8_t> Bytes (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return std::vector<uint8_t> (data, data + block.getSize());
}

// The table's lines by file name: the words after the name ("refused", or the numbers).
std::map<std::string, std::vector<std::string>> ReadTable (const char* name)
{
    std::map<std::string, std::vector<std::string>> rows;
    const auto lines = juce::StringArray::fromLines (fixture (juce::String ("corpus/") + name).loadFileAsString());
    for (const auto& line : lines)
    {
        // Only a '#' in the first column makes a comment line; blank lines are skipped.
        if (line.trim().isEmpty() || line.startsWithChar ('#'))
            continue;
        // Words are split at white space, so a file name in the table must not contain any.
        std::istringstream words (line.toStdString());
        std::string file, word;
        words >> file;
        auto& row = rows[file];
        while (words >> word)
            row.push_back (word);
    }
    return rows;
}

// A MIDI table row: "refused", or the division, the last event's tick and the note-ons of
// the sixteen channels.
std::string MidiRow (const std::optional<TPlainMidiCounts>& c)
{
    if (! c)
        return "refused";
    // The order of the numbers and the single spaces between them are the table's format.
    // ThePlainMidiReaderMakesTheTable compares the row as text, so a change here calls for a new
    // table.
    std::string row = std::to_string (c->division) + " " + std::to_string (c->lastTick);
    for (int n : c->noteOns)
        row += " " + std::to_string (n);
    return row;
}

// Puts a row from ReadTable back into one text with single spaces, the form the row functions
// produce. Wider gaps or tabs in the table therefore make no difference.
std::string Joined (const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// A MusicXML table row: "refused", or the measures, notes, chord notes, grace notes, rests
// and the pitch sum.
std::string MusicXmlRow (const std::optional<TPlainMusicXmlCounts>& c)
{
    if (! c)
        return "refused";
    // The same six columns, in the same order, are read back by index in
    // TheImportKeepsEveryNoteRestAndMeasure.
    return std::to_string (c->measures) + " " + std::to_string (c->notes) + " " + std::to_string (c->chordNotes) + " "
           + std::to_string (c->grace) + " " + std::to_string (c->rests) + " " + std::to_string (c->pitchSum);
}

class MusicXmlCorpusCounts : public MusicXmlCorpusTest
{
};

// Without the MIDI files the tests are reported as skipped, not failed. A skip in SetUp also keeps
// the test body from running.
class CorpusCounts : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (! MidiCorpus().isDirectory())
            GTEST_SKIP() << "no MIDI corpus at " << MidiCorpus().getFullPathName();
    }
};
} // namespace

TEST_F (CorpusCounts, ThePlainMidiReaderMakesTheTable)
{
    const auto table = ReadTable ("midi-counts.txt");
    const auto files = MidiCorpus().findChildFiles (juce::File::findFiles, false, "*.mid");
    // Keeps an almost empty folder from passing, since the loop below would then have little or
    // nothing to compare.
    ASSERT_GT (files.size(), 50);
    // Equal sizes, together with the lookup of every file below, also rule out rows whose file no
    // longer exists.
    EXPECT_EQ (table.size(), (size_t) files.size()) << "every corpus file has a row";
    for (const auto& f : files)
    {
        const auto name = f.getFileName().toStdString();
        const auto row = MidiRow (ReadPlainMidi (Bytes (f)));
        const auto it = table.find (name);
        // The end check comes first, so a missing row is never dereferenced. The message prints
        // the name and the numbers in the table's own form.
        EXPECT_TRUE (it != table.end() && Joined (it->second) == row) << "the plain reader gives:\n" << name << " " << row;
    }
}

TEST_F (CorpusCounts, TheMidiReaderFindsEveryNoteOnAndTheLastEvent)
{
    const auto table = ReadTable ("midi-counts.txt");
    ASSERT_GT (table.size(), 50u);
    int compared = 0;
    for (const auto& [name, row] : table)
    {
        SCOPED_TRACE (name);
        const auto bytes = Bytes (MidiCorpus().getChildFile (name));
        // The bytes stay in a variable for the whole pass, because the reader is given a pointer
        // to them.
        CMidiFileData reader;
        reader.SetBytes (bytes.data(), bytes.size());
        TMidiHeader header;
        // The header is judged only if it was read without an error.
        const bool usable = ReadMidiHeader (reader, header) == kMidiOk && IsUsableMidiHeader (header);
        if (row.size() == 1 && row[0] == "refused")
        {
            // A file counts as refused if its header is unusable or if it has no track; either is
            // enough.
            EXPECT_FALSE (usable && CountMidiTracks (reader) > 0) << "the table has the file refused";
            continue;
        }
        ASSERT_EQ (row.size(), 18u) << "a row holds the division, the last tick and sixteen channels";
        ASSERT_TRUE (usable);
        const int division = std::stoi (row[0]);
        const int64_t lastTick = std::stoll (row[1]);
        std::array<int, 16> noteOns {};
        int64_t last = 0;
        // The header's count and the tracks really found may differ, and the smaller one is used.
        // With 3 announced and 2 found, tracks 0 and 1 are read.
        const int tracks = std::min (header.tracks, CountMidiTracks (reader));
        for (int t = 0; t < tracks; ++t)
        {
            ASSERT_TRUE (SeekMidiTrack (reader, t));
            TMIDIEvent e;
            // Each track starts with a fresh event, so its clock does not carry on from the track
            // before.
            e.ResetForTrack (1920);
            for (auto r = ReadMidiEvent (reader, e); r != TMidiRead::kEnd; r = ReadMidiEvent (reader, e))
            {
                // Taken before the end-of-track check, so the clock of the end-of-track event
                // counts as well. The result is the latest clock over all the tracks.
                last = std::max (last, e.clock);
                // 0x90 is the note-on status. A note-on with velocity 0 means note-off in MIDI and
                // is not counted.
                if (e.IsChannelMessage() && e.Kind() == 0x90 && e.data2 > 0)
                    ++noteOns[(size_t) e.Channel()];
                if (r == TMidiRead::kEndOfTrack)
                    break;
            }
        }
        // The first two words are the division and the last tick, so channel index ch is at 2 +
        // ch: index 9, shown as channel 10, is word 11.
        for (int ch = 0; ch < 16; ++ch)
            EXPECT_EQ (noteOns[(size_t) ch], std::stoi (row[(size_t) (2 + ch)])) << "note-ons of channel " << ch + 1;
        // The reader's clocks are 480 a quarter; the table's ticks are the file's.
        EXPECT_EQ (header.division, division);
        // With a division of 96, tick 192 becomes 192 * 480 / 96 = 960. Multiplying first keeps
        // the rounding to one step at the end: tick 100 at division 1024 gives 46, where dividing
        // first would give 0.
        EXPECT_EQ (last, lastTick * kMidiClocksPerQuarter / division) << "the last event's clock";
        ++compared;
    }
    // Refused rows are not counted, so a table of nothing but refusals could not pass.
    EXPECT_GT (compared, 60);
}

TEST_F (MusicXmlCorpusCounts, ThePlainReaderMakesTheTable)
{
    const auto table = ReadTable ("musicxml-counts.txt");
    const auto files = MusicXmlCorpus().findChildFiles (juce::File::findFiles, false, "*.xml;*.mxl");
    ASSERT_GT (files.size(), 100);
    EXPECT_EQ (table.size(), (size_t) files.size()) << "every corpus file has a row";
    for (const auto& f : files)
    {
        const auto name = f.getFileName().toStdString();
        const auto row = MusicXmlRow (ReadPlainMusicXml (f));
        const auto it = table.find (name);
        EXPECT_TRUE (it != table.end() && Joined (it->second) == row) << "the plain reader gives:\n" << name << " " << row;
    }
}

TEST_F (MusicXmlCorpusCounts, TheImportKeepsEveryNoteRestAndMeasure)
{
    const auto table = ReadTable ("musicxml-counts.txt");
    ASSERT_GT (table.size(), 100u);
    // The counts known to differ: {file, count} to the import's value.
    std::map<std::pair<std::string, std::string>, int64_t> differences;
    for (const auto& line : juce::StringArray::fromLines (fixture ("corpus/musicxml-differences.txt").loadFileAsString()))
    {
        std::istringstream words (line.toStdString());
        std::string file, count;
        int64_t value = 0;
        // A line counts only if a name, a count's name and a number can all be read from it. Blank
        // and incomplete lines are passed over without a failure.
        if (! line.startsWithChar ('#') && (words >> file >> count >> value))
            differences[{file, count}] = value;
    }
    // If the file of differences were not found, the map would be empty; this reports it before
    // the counts start to disagree.
    EXPECT_GT (differences.size(), 0u);
    int compared = 0;
    for (const auto& [name, row] : table)
    {
        SCOPED_TRACE (name);
        // A new score for each file, so nothing from the file before can enter the counts.
        CScore s;
        const int result = CScoreFile::Open (s, MusicXmlCorpus().getChildFile (name));
        if (row.size() == 1 && row[0] == "refused")
        {
            EXPECT_NE (result, kOpenOk) << "the table has the file refused";
            continue;
        }
        ASSERT_EQ (row.size(), 6u) << "a row holds six counts";
        // The table holds counts for this file because the plain reader accepts it, while the
        // program is expected to turn it down. It is left out of the comparison and of the total.
        if (name == "41h-TooManyParts.xml")
        {
            EXPECT_EQ (result, kOpenUnknownType) << "its parts are missing from its part list";
            continue;
        }
        ASSERT_EQ (result, kOpenOk);
        const auto c = CountScore (s);
        // The order must be that of the table's columns, since found[k] is compared with row[k].
        // The names are also the keys used in the file of differences.
        const std::pair<const char*, int64_t> found[] = {{"measures", c.measures}, {"notes", c.notes},
                                                         {"chordNotes", c.chordNotes}, {"grace", c.grace},
                                                         {"rests", c.rests}, {"pitchSum", c.pitchSum}};
        for (size_t k = 0; k < std::size (found); ++k)
        {
            const auto known = differences.find ({name, found[k].first});
            // A listed difference replaces the table's number instead of allowing a range, so an
            // import that starts to give a third value, or the plain reader's, fails until the
            // list is changed.
            const int64_t expected = known != differences.end() ? known->second : std::stoll (row[k]);
            EXPECT_EQ (found[k].second, expected) << found[k].first << " (the plain reader's: " << row[k] << ")";
        }
        ++compared;
    }
    EXPECT_GT (compared, 100);
}
