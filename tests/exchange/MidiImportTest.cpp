// The MIDI import: small files built in code become scores with their tracks, channels,
// notes, tempos, meters, keys, controllers and texts; the corpus of public test files
// opens through the dispatcher or is refused as an unknown file.

#include "files/ScoreFile.h"
#include "app/MidiImportWiring.h"
#include "exchange/MidiTestFiles.h"

#include "ImportTestSupport.h"
#include "exchange/MidiImport.h"
#include "files/ImportServices.h"
#include "items/Data.h"
#include "items/ItemOps.h"
#include "items/Pitch.h"
#include "items/Lyric.h"
#include "items/RawNote.h"
#include "items/Symbol.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "model/Bar.h"
#include "model/EngraveCheck.h"
#include "model/Line.h"
#include "model/PagePicture.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "playback/DeviceDefinition.h"
#include "playback/MidiLink.h"
#include "settings/AppearancePrefs.h"
#include "settings/FontTable.h"

#include <algorithm>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// One sounding note in a form that can be compared and printed. Tests build it from bare braces,
// so the field order is part of every expected list: {0, 480, 64, 1920, 0, 64, 64} is measure
// index 0, clock 480, pitch 64, 1920 clocks long, voice 0, both velocities 64. A new field has to
// go into the comparison and the printing too.
struct TPlayedNote
{
    int bar, clock, pitch, length, voice, onVelocity, offVelocity;
    bool operator== (const TPlayedNote& o) const
    {
        return bar == o.bar && clock == o.clock && pitch == o.pitch && length == o.length && voice == o.voice &&
               onVelocity == o.onVelocity && offVelocity == o.offVelocity;
    }
};
// Lets gtest print a note in words when a comparison of lists fails; without it the message would
// show raw bytes. It stands in the same namespace as the struct so that gtest finds it by argument
// lookup.
std::ostream& operator<< (std::ostream& os, const TPlayedNote& n)
{
    return os << "{bar " << n.bar << " clock " << n.clock << " pitch " << n.pitch << " length " << n.length
              << " voice " << n.voice << " velocities " << n.onVelocity << "/" << n.offVelocity << "}";
}

// Runs an import on bytes built in memory and reads the raw notes back. The importer keeps its
// state and hooks in one object reached through MidiImport(), so the fixture clears it on both
// sides of a test; a dialog or entry hook set by one test would otherwise answer in the next.
class MidiImportTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        MidiImport().Reset();
    }
    void TearDown() override
    {
        MidiImport().Reset();
        ImportTest::TearDown();
    }
    // Imports the bytes; raw notes stay raw unless transcribe is asked for.
    int Import (const TBytes& bytes, bool transcribe = false)
    {
        // Overwrites whatever options hook was there. A test that needs its own dialog, or the one
        // that InstallMidiFileImport puts in, therefore calls ImportMidiBytes directly instead of
        // this helper. The flag is captured by value because the hook stays in the shared state
        // after this call returns.
        MidiImport().optionsDialog = [transcribe] (TMidiImport& state, const juce::String&)
        {
            for (auto& r : state.tracks)
                r.transcribe = transcribe;
            // True lets the import go on; false makes it end with kMidiCancelled.
            return true;
        };
        // Replaces the score of an earlier import in the same test, so item pointers taken from
        // that one are dead from here on.
        score = std::make_unique<CScore>();
        return ImportMidiBytes (*score, bytes.data(), bytes.size(), "test");
    }
    // Collects the raw notes of track t measure by measure, and within a measure in buffer order.
    // It reads head 0 alone, so a chord would show as its first head; tests that count heads walk
    // them themselves. A track that was transcribed gives an empty list, since its notes are of
    // another item type.
    std::vector<TPlayedNote> RawNotes (int t)
    {
        std::vector<TPlayedNote> out;
        for (int b = 0; b < score->GetBars().Count(); ++b)
            for (auto* it : Items (t, b, ItemType::kRawNote))
            {
                const auto& n = *static_cast<CRawNote*> (it);
                // The length is read as an unsigned 16-bit number, so a note of up to 65535 clocks
                // compares as a positive length. A note belongs to the measure it starts in, even
                // if it sounds on past the barline.
                out.push_back ({b, it->clock, n.Head (0).pitch, (uint16_t) n.Head (0).clocks, it->GetVoice(),
                                n.Head (0).onVelocity, n.Head (0).offVelocity});
            }
        return out;
    }
};
} // namespace

// The file counts 96 ticks to a quarter note and the score 480 clocks, so ticks are multiplied by
// 5: 48 becomes 240, 96 becomes 480 and 384 becomes 1920. The piano's second note runs from clock
// 480 to 2400, past the 1920 clocks of a 4/4 measure, which is why two measures are expected.
TEST_F (MidiImportTest, FormatOneTracksTakeTheirChannelsNotesAndNames)
{
    // The conductor's own notes, a named piano on channel 3, a drum track without a
    // channel prefix and a second measure reached by a note.
    const auto bytes = Cat ({Header (1, 3, 96),
                             Track ({{0, Meta (3, "Song;Second line")}, {0, Meta (2, "(c) Someone")},
                                     {0, On (4, 50)}, {48, Off (4, 50)}}),
                             Track ({{0, Meta (3, "Piano")}, {0, Program (2, 0)}, {0, Control (2, 7, 100)},
                                     {0, On (2, 60, 90)}, {96, Off (2, 60, 30)}, {0, On (2, 64)}, {384, Off (2, 64)}}),
                             Track ({{0, On (9, 36)}, {96, Off (9, 36)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 3);
    EXPECT_TRUE (score->CheckStructure().wasOk());
    EXPECT_EQ (score->GetTitleBlock (0).GetLine (0), "Song");
    EXPECT_EQ (score->GetTitleBlock (3).GetLine (0), "(c) Someone");
    // The conductor's notes are a track of their own.
    EXPECT_EQ (RawNotes (0), (std::vector<TPlayedNote> {{0, 0, 50, 240, 0, 64, 64}}));
    // Channels are counted from 0 throughout, as in the file's status bytes.
    EXPECT_EQ (score->GetTracks()[0].voices[0].channel, 4);
    auto& piano = score->GetTracks()[1];
    EXPECT_EQ (piano.GetName(), "Piano");
    EXPECT_EQ (piano.voices[0].channel, 2);
    EXPECT_EQ ((int) piano.voices[0].patchId, 0);
    // Controller 7 came before the track's first note, so it sets the voice's volume instead of
    // becoming an item in the measure.
    EXPECT_EQ (piano.voices[0].volume, 100);
    EXPECT_EQ (RawNotes (1), (std::vector<TPlayedNote> {{0, 0, 60, 480, 0, 90, 30}, {0, 480, 64, 1920, 0, 64, 64}}));
    // A drum track without a channel prefix plays on channel 10.
    EXPECT_EQ (score->GetTracks()[2].voices[0].channel, 9);
    // This track sends no controller 7; 96 is the volume a voice has without one.
    EXPECT_EQ (score->GetTracks()[2].voices[0].volume, 96);
    EXPECT_EQ (score->GetBars().Count(), 2);
    EXPECT_EQ (score->GetBars()[1].rightType, 4);
}

// The texts of a file: the conductor's markers and cue points and a track's texts,
// markers and cue points are texts at their clocks on the tracks they belong to, its
// lyric events the syllables of its notes.
TEST_F (MidiImportTest, TextMarkerCueAndLyricEventsBecomeTextsAndSyllables)
{
    // At 96 ticks to the quarter the conductor's cue at tick 96 lands on clock 480. In the second
    // track the deltas add up: the marker, the syllable \"lo\" and the second note share tick 96,
    // clock 480, and the last cue is at tick 192, clock 960.
    const auto bytes = Cat ({Header (1, 2, 96),
                             Track ({{0, Meta (6, "Intro")}, {96, Meta (7, "Cue")}}),
                             Track ({{0, Meta (3, "Voice")}, {0, Meta (1, "softly")}, {0, Meta (5, "la ")}, {0, On (0, 60)},
                                     {96, Off (0, 60)}, {0, Meta (6, "Verse")}, {0, Meta (5, "lo")}, {0, On (0, 62)},
                                     {96, Off (0, 62)}, {0, Meta (7, "Go")}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    // The conductor holds no notes and so gets no track; its marker and cue point are expected on
    // the first music track instead.
    ASSERT_EQ (score->GetTracks().Count(), 1);
    EXPECT_EQ (score->GetTracks()[0].GetName(), "Voice");
    std::vector<std::string> texts, syllables;
    // Each text becomes one string of clock, words and type, so a single comparison covers place,
    // content and kind.
    for (auto* it : Items (0, 0, ItemType::kText))
        texts.push_back (std::to_string (it->clock) + " " + static_cast<CText*> (it)->GetText().toStdString() + " "
                         + std::to_string (static_cast<CText*> (it)->textType));
    for (auto* it : Items (0, 0, ItemType::kLyric))
        syllables.push_back (std::to_string (it->clock) + " " + static_cast<CLyric*> (it)->GetText().toStdString());
    // Makes the check independent of the order in which the conductor's and the track's texts were
    // added. The syllables below are not sorted, so their buffer order is part of what is tested.
    std::sort (texts.begin(), texts.end());
    // Markers and cue points are system texts (type 1), a text event a staff text (0).
    EXPECT_EQ (texts, (std::vector<std::string> {"0 Intro 1", "0 softly 0", "480 Cue 1", "480 Verse 1", "960 Go 1"}));
    // The space that closed \"la \" in the file is gone from the stored syllable.
    EXPECT_EQ (syllables, (std::vector<std::string> {"0 la", "480 lo"}));
}

// A karaoke file keeps its words on a track of their own, where only rests stand: each
// syllable keeps its time and stands at the column of the melody's note at that time.
TEST_F (MidiImportTest, KaraokeSyllablesOverRestsStandAtTheirTimesUnderTheMelody)
{
    // Start ticks at 96 to the quarter; times 5 they give the clocks expected below, for example
    // 72 to 360 and 288 to 1440.
    const std::pair<int, const char*> words[] = {{0, "\\Ma"}, {72, "ry "}, {96, "was "}, {144, "a "},
                                                 {192, "lit"}, {240, "tle "}, {288, "lame,"}};
    std::vector<TEv> lyrics {{0, Meta (3, "Words")}, {0, Meta (1, "@KMIDI KARAOKE FILE")}};
    std::vector<TEv> melody {{0, Meta (3, "Melody")}};
    // The absolute tick of the syllable before. Events carry the time since their predecessor, so
    // each syllable is written as its own tick minus this one.
    int at = 0;
    for (size_t k = 0; k < std::size (words); ++k)
    {
        lyrics.push_back ({words[k].first - at, Meta (1, words[k].second)});
        at = words[k].first;
        // A melody note lasts until the next syllable starts, and the last one until tick 384, the
        // end of a 4/4 measure. With a delta of 0 before each note-on the notes follow without a
        // gap, so their starts are the ticks of the syllables.
        const int end = k + 1 < std::size (words) ? words[k + 1].first : 384;
        melody.push_back ({0, On (0, 60)});
        melody.push_back ({end - words[k].first, Off (0, 60)});
    }
    // Transcription is asked for because the test compares with notated notes; raw notes would
    // leave the list of notes empty.
    ASSERT_EQ (Import (Cat ({Header (1, 3, 96), Track ({{0, Meta (3, "Song")}}), Track (lyrics), Track (melody)}), true), kMidiOk);
    // The title track has no notes and no lyrics and disappears, which makes the words track 0 and
    // the melody track 1.
    ASSERT_EQ (score->GetTracks().Count(), 2);
    std::vector<std::pair<int, int>> notes; // clock, slot
    for (auto* it : Items (1, 0, ItemType::kNote))
        notes.push_back ({it->clock, it->slot});
    ASSERT_EQ (notes.size(), std::size (words));
    std::vector<std::string> syllables;
    std::vector<std::pair<int, int>> places;
    for (auto* it : Items (0, 0, ItemType::kLyric))
    {
        syllables.push_back (std::to_string (it->clock) + " " + static_cast<CLyric*> (it)->GetText().toStdString());
        places.push_back ({it->clock, it->slot});
    }
    // The opening backslash and the closing spaces steer the reading of the words and are not kept
    // in the syllables.
    EXPECT_EQ (syllables, (std::vector<std::string> {"0 Ma", "360 ry", "480 was", "720 a", "960 lit", "1200 tle", "1440 lame,"}));
    // Both lists hold pairs of clock and slot in buffer order. Equal lists mean that each syllable
    // shares not just the time but also the column of its note, although the two are in different
    // tracks.
    EXPECT_EQ (places, notes);
}

// The channels first sound in the order 0, 9, 3 but the tracks are expected in the order 0, 3, 9:
// they are sorted by channel number, not by first appearance. With 480 ticks to the quarter, ticks
// and clocks are the same number here and in most tests below.
TEST_F (MidiImportTest, FormatZeroGivesOneTrackPerChannel)
{
    const auto bytes = Cat ({Header (0, 1, 480),
                             Track ({{0, Meta (3, "Title")}, {0, On (0, 60, 1)}, {0, On (9, 38, 127)}, {0, On (3, 72, 33)},
                                     {0, Meta (5, "la")}, {480, Off (0, 60)}, {0, Off (9, 38)}, {0, Off (3, 72)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 3);
    const int channels[] = {0, 3, 9};
    const int pitches[] = {60, 72, 38};
    const int velocities[] = {1, 33, 127};
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_EQ (score->GetTracks()[t].voices[0].channel, channels[t]) << t;
        EXPECT_EQ (RawNotes (t), (std::vector<TPlayedNote> {{0, 0, pitches[t], 480, 0, velocities[t], 64}})) << t;
    }
    // Lyrics of such a file belong to the track of MIDI channel 4.
    EXPECT_TRUE (Items (0, 0, ItemType::kLyric).empty());
    // Channel 4 is index 3, and the track on that channel is the second one, so the syllable is
    // looked for in track 1.
    ASSERT_EQ (Items (1, 0, ItemType::kLyric).size(), 1u);
    EXPECT_EQ (static_cast<CLyric*> (Items (1, 0, ItemType::kLyric)[0])->GetText(), "la");
    EXPECT_EQ (score->GetTitleBlock (0).GetLine (0), "Title");
}

// The second argument of the time signature is a power of two, so (3, 2) is 3/4 and a measure has
// 1440 clocks. The tempo at 1440 * 3 falls on the first beat of the fourth measure, which must
// exist to hold it although no note reaches that far.
TEST_F (MidiImportTest, AConductorAloneGivesOneEmptyTrack)
{
    const auto bytes = Cat ({Header (1, 1, 480), Track ({{0, Meta (3, "Tempo map")}, {0, TimeSig (3, 2)},
                                                         {1440 * 3, Tempo (600000)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 1);
    EXPECT_EQ (score->GetBars().Count(), 4);
    EXPECT_EQ (score->GetBars()[0].meter.topNum, 3);
    EXPECT_TRUE (RawNotes (0).empty());
    EXPECT_TRUE (score->CheckStructure().wasOk());
}

TEST_F (MidiImportTest, NotesAndTheirLimits)
{
    std::vector<TEv> events;
    // 33 notes sounding at once: the 33rd finds no pending slot and is dropped.
    for (int k = 0; k < 33; ++k)
        events.push_back ({0, On (0, 40 + k)});
    // The first note-off waits 480 ticks and the others follow at once, so the notes overlap for
    // their whole length.
    for (int k = 0; k < 33; ++k)
        events.push_back ({k == 0 ? 480u : 0u, Off (0, 40 + k)});
    // A note whose off comes at once adds nothing; one without an off adds nothing.
    events.push_back ({0, On (0, 100)});
    events.push_back ({0, Off (0, 100)});
    // Left without a note-off on purpose, as the file ends with this pitch still pending.
    events.push_back ({0, On (0, 101)});
    ASSERT_EQ (Import (Cat ({Header (1, 2, 480), Track ({}), Track (events)})), kMidiOk);
    std::vector<int> pitches;
    for (const auto& n : RawNotes (0))
        pitches.push_back (n.pitch);
    std::sort (pitches.begin(), pitches.end());
    ASSERT_EQ (pitches.size(), 32u);
    EXPECT_EQ (pitches.front(), 40);
    // The notes that were kept are 40 to 71, which is 32 of them; 72 was the one without a slot.
    // Pitches 100 and 101 are absent as well, or they would be the last in the sorted list.
    EXPECT_EQ (pitches.back(), 71);
}

// Uses nine channels, 0 to 7 and then 10, and passes over 9, which plays drums. In a format 1 file
// they share a track and have to be told apart by voice; the same events in a format 0 file are
// spread over tracks.
TEST_F (MidiImportTest, ChannelsOfOneTrackBecomeVoices)
{
    std::vector<TEv> events;
    for (int c = 0; c < 9; ++c)
        events.push_back ({0, On (c == 8 ? 10 : c, 60 + c)});
    // The first note-off carries the 240 ticks and the rest have a delta of 0, so the nine notes
    // start and end together.
    events.push_back ({240, Off (0, 60)});
    for (int c = 1; c < 9; ++c)
        events.push_back ({0, Off (c == 8 ? 10 : c, 60 + c)});
    ASSERT_EQ (Import (Cat ({Header (1, 2, 480), Track ({}), Track (events)})), kMidiOk);
    std::vector<int> voices;
    for (const auto& n : RawNotes (0))
        voices.push_back (n.voice);
    std::sort (voices.begin(), voices.end());
    // Seven channels in order of their first note take voices 0-6; the rest share voice 7.
    EXPECT_EQ (voices, (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7, 7}));
    // The same channels in a format 0 file: one track each, on its channel.
    ASSERT_EQ (Import (Cat ({Header (0, 1, 480), Track (events)})), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 9);
    for (int t = 0; t < 9; ++t)
    {
        // Nothing is merged here: the two channels that shared voice 7 before have tracks of their
        // own.
        EXPECT_EQ (score->GetTracks()[t].voices[0].channel, t == 8 ? 10 : t);
        EXPECT_EQ (RawNotes (t).size(), 1u) << t;
    }
}

TEST_F (MidiImportTest, TempoMarksFollowTheMeterAndStayInRange)
{
    struct TCase
    {
        const char* what;
        // The power is the exponent of the lower number of the meter: 2 stands for quarters, 3 for
        // eighths.
        int num, power;
        uint32_t micros;
        // The note value of the mark: 3 for a quarter, 4 for an eighth.
        int displayed, unit;
    };
    const std::vector<TCase> cases = {
        {"120 in 4/4", 4, 2, 500000, 12000, 3},
        {"120 in 6/8 shows eighths", 6, 3, 500000, 24000, 4},
        {"a tiny period is held to the fastest tempo", 4, 2, 2, 30000, 3},
        {"a vast period is held to the slowest", 4, 2, 0xffffff, 1000, 3},
    };
    for (const auto& c : cases)
    {
        const auto bytes = Cat ({Header (1, 2, 480), Track ({{0, TimeSig (c.num, c.power)}, {0, Tempo (c.micros)}}),
                                 Track ({{0, On (0, 60)}, {480, Off (0, 60)}})});
        ASSERT_EQ (Import (bytes), kMidiOk) << c.what;
        const auto marks = BarItems (0, ItemType::kTempo);
        ASSERT_EQ (marks.size(), 1u) << c.what;
        const auto& mark = *static_cast<CTempo*> (marks[0]);
        EXPECT_EQ (mark.displayedValue, c.displayed) << c.what;
        EXPECT_EQ (mark.NoteHead(), c.unit) << c.what;
        EXPECT_FALSE (mark.IsHidden()) << c.what;
        EXPECT_EQ (score->GetBars()[0].meter.topNum, c.num) << c.what;
    }
}

// Both the change and the barline are at 1920 * 4, the end of the fourth 4/4 measure. The double
// barline belongs to the right edge of measure index 3, while the key signature itself is an item
// of the measure it opens, index 4.
TEST_F (MidiImportTest, KeyChangeOnABarlineGetsADoubleBarline)
{
    // The preference is shared by the whole program and read during the import, so it is set
    // before and put back right after.
    Prefs().DoubleBar = true;
    const auto bytes = Cat ({Header (1, 2, 480), Track ({{0, KeySig (0)}, {1920 * 4, KeySig (2)}}),
                             Track ({{0, On (0, 60)}, {1920 * 5, Off (0, 60)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    Prefs().DoubleBar = false;
    ASSERT_EQ (score->GetBars().Count(), 5);
    EXPECT_EQ (score->GetBars()[3].rightType, 1);
    EXPECT_EQ (Items (0, 4, ItemType::kKeySig).size(), 1u);
    EXPECT_TRUE (Items (0, 3, ItemType::kKeySig).empty());
}

// Controllers up to the end of the first note are settings of the track; later ones are events
// that must keep their time. The second volume, the bank select and the pitch bend all come at
// tick 240, when the first note has just ended.
TEST_F (MidiImportTest, ControllersSetTheVoicesUntilTheFirstNoteEnds)
{
    const auto bytes = Cat ({Header (1, 2, 480), Track ({}),
                             Track ({{0, Control (0, 7, 90)}, {0, Control (0, 10, 20)}, {0, On (0, 60)},
                                     {240, Off (0, 60)}, {0, Control (0, 7, 100)}, {0, Control (0, 0, 5)},
                                     {0, {0xe0, 0x00, 0x50}}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    // Voice 7 plays no note in this file, so finding 90 and 20 there shows that the opening
    // controllers reach the unused voices too.
    const auto& voice = score->GetTracks()[0].voices[7];
    EXPECT_EQ (voice.volume, 90);
    EXPECT_EQ (voice.pan, 20);
    const auto controllers = Items (0, 0, CData::kController);
    ASSERT_EQ (controllers.size(), 1u); // bank select adds nothing
    const auto& d = *static_cast<CData*> (controllers[0]);
    // Folds the controller and its value into one number: 7 + 256 * 100 = 25607, the volume sent
    // after the note.
    EXPECT_EQ (d.GetMidiController() + 256 * d.GetValue(), 25607);
    EXPECT_EQ (d.clock, 240);
    // The three bytes starting with 0xe0 are a pitch bend on channel index 0.
    ASSERT_EQ (Items (0, 0, CData::kPitchBend).size(), 1u);
}

// Programs 40 and 41 are both strings and 73 is a flute, so the bracket has to stop after the
// second staff. The tracks have no name event.
TEST_F (MidiImportTest, TracksOfOneFamilyGetABracket)
{
    auto trackOf = [] (int channel, int program)
    { return Track ({{0, Program (channel, program)}, {0, On (channel, 60)}, {480, Off (channel, 60)}}); };
    const auto bytes = Cat ({Header (1, 4, 480), Track ({}), trackOf (0, 40), trackOf (1, 41), trackOf (2, 73)});
    ASSERT_EQ (Import (bytes), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 3);
    // With no name in the file, the track is named after its program.
    EXPECT_EQ (score->GetTracks()[0].GetName(), "Violin");
    ASSERT_GT (score->GetLines().Count(), 0);
    const auto& line = score->GetLines()[0];
    EXPECT_TRUE (line.IsStaffBracketed (0));
    EXPECT_TRUE (line.IsStaffBracketed (1));
    EXPECT_FALSE (line.IsStaffBracketed (2));
}

// The first note ends at tick 470, 10 short of the quarter. The second starts at 480 and lasts
// 1440, so together they fill one 4/4 measure. After transcription there must be two notated notes
// and no raw ones.
TEST_F (MidiImportTest, TranscribedNotesAreNotated)
{
    const auto bytes = Cat ({Header (1, 2, 480), Track ({}),
                             Track ({{0, On (0, 60)}, {470, Off (0, 60)}, {10, On (0, 62)}, {1440, Off (0, 62)}})});
    ASSERT_EQ (Import (bytes, true), kMidiOk);
    EXPECT_TRUE (RawNotes (0).empty());
    const auto notes = Notes (0, 0);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0]->Head (0).pitch, 60);
    // The gap of 10 ticks must not shift the second note: it stands exactly on the second beat.
    EXPECT_EQ (notes[1]->clock, 480);
    // A one-staff track gets rests on its own staff only, never on staves it lacks.
    ASSERT_EQ (score->GetTracks()[0].GetNumStaves(), 1);
    for (int b = 0; b < score->GetBars().Count(); ++b)
        for (auto* rest : Items (0, b, ItemType::kRest))
            EXPECT_EQ (rest->Ops().GetStaff (*rest), 0) << "measure " << b;
}

// The final false leaves the end-of-track event off the lyric chunk, so the syllable is the last
// thing in it. Whoever looks past a syllable for what comes next has to stop at the chunk's end,
// not at the end of the file.
TEST_F (MidiImportTest, KaraokeLookAheadStaysInsideTheChunk)
{
    // The lyric track's last event is a syllable; the bytes 0x89 0x00 that follow belong to
    // the next chunk's header length and must not be read as the lyric's extender.
    const TBytes lyricTrack = Track ({{0, Meta (1, "@KMIDI KARAOKE FILE")}, {0, Meta (1, "Hel")}}, false);
    // A complete third chunk written out by hand: its type, a length of 4, and a body that is
    // nothing but an end-of-track event with a delta of 0.
    const TBytes next = {'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x04, 0x00, 0xff, 0x2f, 0x00};
    const auto bytes = Cat ({Header (1, 3, 100), Track ({}), lyricTrack, next});
    ASSERT_EQ (Import (bytes), kMidiOk);
    const auto lyrics = Items (0, 0, ItemType::kLyric);
    ASSERT_EQ (lyrics.size(), 1u);
    const auto& lyric = *static_cast<CLyric*> (lyrics[0]);
    EXPECT_EQ (lyric.GetText(), "Hel");
    // The syllable does not end with a space, so its word goes on and it carries the dash; the
    // underline would mean an extender, and no event in its chunk asks for one.
    EXPECT_TRUE (lyric.HasFlag (CLyric::kIsDash));
    EXPECT_FALSE (lyric.HasFlag (CLyric::kHasUnderline));
}

// A karaoke file without its "@K" text: a track whose texts are syllables, some opening a
// line with "/" or "\\", reads them as lyrics; words without those signs, or sentences,
// stay texts.
TEST_F (MidiImportTest, KaraokeSyllablesWithoutTheKaraokeTextAreLyrics)
{
    struct TCase
    {
        const char* what;
        std::vector<std::string> texts; // one every 120 clocks from clock 0
        bool lyrics;
        std::vector<std::string> shown; // the lyrics' texts or the texts' texts
    };
    // The signs are taken off only where the track is read as lyrics: \"\\Ma\" becomes \"Ma\",
    // while in the refused cases \"/Ma\" keeps its slash. The \"@TSong\" line of the first case is
    // neither a syllable nor a text. The last case shows that line signs alone are not enough when
    // there are just two texts.
    const std::vector<TCase> cases = {
        {"syllables with line signs", {"@TSong", "\\Ma", "ry ", "had ", "/a ", "lit", "tle "}, true,
         {"Ma", "ry", "had", "a", "lit", "tle"}},
        {"section words", {"Intro", "Verse", "Chorus", "Bridge", "Outro"}, false,
         {"Intro", "Verse", "Chorus", "Bridge", "Outro"}},
        {"sentences", {"/Play it loud", "/then softer now", "/and slower here", "/to the end"}, false,
         {"/Play it loud", "/then softer now", "/and slower here", "/to the end"}},
        {"too few syllables", {"/Ma", "ry"}, false, {"/Ma", "ry"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<TEv> events;
        for (size_t i = 0; i < c.texts.size(); ++i)
            events.push_back ({i == 0 ? 0u : 120u, Meta (1, c.texts[i])});
        // Put in front after the loop so that the first text keeps its delta of 0; the name's own
        // delta is 0 too and moves nothing.
        events.insert (events.begin(), {0, Meta (3, "Words")});
        const auto bytes = Cat ({Header (1, 2, 480), Track ({}), Track (events)});
        ASSERT_EQ (Import (bytes), kMidiOk);
        std::vector<std::string> lyrics, texts;
        for (int b = 0; b < score->GetBars().Count(); ++b)
        {
            for (auto* l : Items (0, b, ItemType::kLyric))
                lyrics.push_back (static_cast<CLyric*> (l)->GetText().toStdString());
            for (auto* t : Items (0, b, ItemType::kText))
                texts.push_back (static_cast<CText*> (t)->GetText().toStdString());
        }
        // One list must hold the expected words in order and the other must be empty, so a track
        // that was read partly as lyrics and partly as texts fails.
        EXPECT_EQ (c.lyrics ? lyrics : texts, c.shown);
        EXPECT_TRUE ((c.lyrics ? texts : lyrics).empty());
    }
}

// The rows the dialog sees are the music tracks without the conductor: row 0 is the track on
// channel index 0 and row 1 the one on index 1.
TEST_F (MidiImportTest, TheOptionsDecideWhatIsImported)
{
    const auto bytes = Cat ({Header (1, 3, 480), Track ({}), Track ({{0, On (0, 60)}, {480, Off (0, 60)}}),
                             Track ({{0, On (1, 62)}, {480, Off (1, 62)}})});
    // A dialog that is turned down ends the import with its own result, apart from the success and
    // the refusal codes.
    MidiImport().optionsDialog = [] (TMidiImport&, const juce::String&) { return false; };
    score = std::make_unique<CScore>();
    EXPECT_EQ (ImportMidiBytes (*score, bytes.data(), bytes.size(), "test"), kMidiCancelled);
    MidiImport().optionsDialog = [] (TMidiImport& state, const juce::String& name)
    {
        EXPECT_EQ (name, "test");
        // Takes the first track out. The second moves up to track 0 of the score, where its pitch
        // 62 is found below.
        state.tracks[0].import = false;
        state.tracks[1].transcribe = false;
        return true;
    };
    // A new score, so that nothing left from the cancelled attempt can reach the second one.
    score = std::make_unique<CScore>();
    ASSERT_EQ (ImportMidiBytes (*score, bytes.data(), bytes.size(), "test"), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 1);
    EXPECT_EQ (RawNotes (0), (std::vector<TPlayedNote> {{0, 0, 62, 480, 0, 64, 64}}));
}

// A semicolon and a carriage return both separate lines. Text without either is wrapped: 20 times
// \"word \" is 100 characters, and the first line may have at most 32. Five parts give four lines,
// the most a title takes.
TEST (MidiTitles, SplitIntoLines)
{
    EXPECT_EQ (SplitTitleText ("Song;Composer"), (juce::StringArray {"Song", "Composer"}));
    EXPECT_EQ (SplitTitleText ("One\rTwo"), (juce::StringArray {"One", "Two"}));
    const juce::String longText = juce::String::repeatedString ("word ", 20);
    const auto lines = SplitTitleText (longText);
    ASSERT_GE (lines.size(), 2);
    EXPECT_LE (lines[0].length(), 32);
    EXPECT_EQ (SplitTitleText ("a;b;c;d;e").size(), 4);
}

namespace
{
// Runs the import on real files through the same hooks as the program: the file dispatcher and the
// instrument entries. A machine without the folder skips the tests, and gtest still runs TearDown
// after such a skip, so the hooks come out in that case too.
class MidiCorpus : public MidiImportTest
{
protected:
    void SetUp() override
    {
        // The base clears the importer's state, so the hooks must be installed after it; the other
        // way round they would be wiped.
        MidiImportTest::SetUp();
        InstallMidiFileImport();
        // The tracks take the shipped "General MIDI" definition's entries, as in the program.
        LoadInstrumentDefinitions();
        InstallMidiImportInstruments();
        if (! Folder().isDirectory())
            GTEST_SKIP() << "no MIDI corpus at " << Folder().getFullPathName();
    }
    void TearDown() override
    {
        // An empty function takes the importer out of the dispatcher again before the base resets
        // the rest.
        SetMidiFileImporter ({});
        MidiImportTest::TearDown();
    }
    static juce::File Folder()
    {
        // Looks in the project's own corpus first and then in a \"shared\" folder beside the
        // directory that holds the project. The second path is returned even if it does not exist;
        // SetUp makes that check and prints the path.
        const auto direct = corpusDir().getChildFile ("midi-testfiles");
        if (direct.isDirectory())
            return direct;
        return sourceDir().getParentDirectory().getSiblingFile ("shared").getChildFile ("corpus").getChildFile (
            "midi-testfiles");
    }
};
} // namespace

TEST_F (MidiCorpus, EveryFileOpensOrIsRefusedAsUnknown)
{
    const auto files = Folder().findChildFiles (juce::File::findFiles, false, "*.mid");
    // Guards against a folder that is there but nearly empty, with which the loop would prove
    // little.
    ASSERT_GT (files.size(), 50);
    const juce::StringArray refused {"test-empty-file.mid", "test-not-a-midi-file.mid", "test-2-tracks-type-2.mid",
                                     "test-corrupt-file-missing-byte.mid"};
    int opened = 0;
    for (const auto& f : files)
    {
        CScore s;
        const int result = CScoreFile::Open (s, f);
        if (refused.contains (f.getFileName()))
        {
            EXPECT_EQ (result, kOpenUnknownType) << f.getFileName();
            EXPECT_EQ (OpenErrorMessage (result, f.getFullPathName()), "Unknown file type");
            continue;
        }
        ASSERT_EQ (result, kOpenOk) << f.getFileName();
        EXPECT_TRUE (s.CheckStructure().wasOk()) << f.getFileName();
        ++opened;
    }
    // Also proves that the four refused names were found: if one were missing from the folder,
    // more files would have opened than this difference allows.
    EXPECT_EQ (opened, files.size() - refused.size());
    EXPECT_EQ (Files().readerFaults, 0);
}

TEST_F (MidiCorpus, TheGeneralMidiDefinitionGivesEntriesByProgramAndName)
{
    TInstrumentInfo entry;
    ASSERT_TRUE (FindGeneralMidiInstrument (42, "Cello", entry));
    EXPECT_EQ (entry.name, "Cello");
    EXPECT_EQ (entry.program, 42);
    ASSERT_TRUE (FindGeneralMidiInstrument (0, "", entry));
    EXPECT_EQ (entry.name, "Acoustic Grand Piano");
    // 128 and -1 lie just outside the program numbers 0 to 127 and must give no entry.
    EXPECT_FALSE (FindGeneralMidiInstrument (128, "", entry));
    EXPECT_FALSE (FindGeneralMidiInstrument (-1, "", entry));
    // A file that plays every program: each takes its entry and the score stays whole.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (Folder().getChildFile ("test-all-gm-sounds.mid").loadFileAsData (bytes));
    // Copies the loaded block into the byte vector that the helper takes, as a range from its
    // first byte to one past its last.
    ASSERT_EQ (Import (TBytes ((const uint8_t*) bytes.getData(), (const uint8_t*) bytes.getData() + bytes.getSize())),
               kMidiOk);
    EXPECT_TRUE (score->CheckStructure().wasOk());
}

// The sound test file's many program markers: texts that would meet stand apart, and the
// last ones of a system stay on the page.
TEST_F (MidiCorpus, MarkerTextsStandApartAndOnThePage)
{
    // Boxes of text are as wide as the loaded fonts make them, so the fonts have to be there
    // before a page is recorded.
    ASSERT_TRUE (SetUpProgramFonts());
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, Folder().getChildFile ("test-all-gs-sounds.mid")), kOpenOk);
    s.MakeCurrent();
    std::vector<TDrawBox> texts;
    for (const auto& b : RecordPageBoxes (s, 0))
        if (b.kind == EDrawKind::text)
            texts.push_back (b);
    ASSERT_GT (texts.size(), 10u);
    const float right = (float) s.GetPageWidthView();
    for (size_t i = 0; i < texts.size(); ++i)
    {
        // This is what keeps the last marker of a system on the page: its box may reach the right
        // edge but not pass it.
        EXPECT_LE (texts[i].box.getRight(), right) << "text " << i;
        // Starting at i + 1 compares each pair once. Boxes with the same item number are pieces of
        // one text and may touch each other.
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].tag.item != texts[j].tag.item)
            {
                const auto meet = texts[i].box.getIntersection (texts[j].box);
                // Two texts meet only if they share more than half a unit both across and down, so
                // boxes that merely touch at an edge through rounding do not count.
                EXPECT_FALSE (meet.getWidth() > 0.5f && meet.getHeight() > 0.5f) << "texts " << i << " and " << j;
            }
    }
}

// A karaoke file without its "@K" mark: its syllables are the lyrics of its words track,
// and they and the staff's texts clear the title.
TEST_F (MidiCorpus, KaraokeSyllablesWithoutTheirMarkAreLyricsClearOfTheTitle)
{
    ASSERT_TRUE (SetUpProgramFonts());
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, Folder().getChildFile ("test-karaoke-kar.mid")), kOpenOk);
    s.MakeCurrent();
    std::vector<TDrawBox> texts, titles;
    // Splits the page in two: page texts, which are the title and its like, and the rest, from
    // which the loop below picks the staff's texts and lyrics.
    for (const auto& b : RecordPageBoxes (s, 0))
        (b.kind == EDrawKind::pageText ? titles : texts).push_back (b);
    ASSERT_FALSE (titles.empty());
    int checked = 0, lyrics = 0;
    for (const auto& t : texts)
        if (t.kind == EDrawKind::text || t.kind == EDrawKind::lyric)
        {
            ++checked;
            lyrics += t.kind == EDrawKind::lyric ? 1 : 0;
            for (const auto& title : titles)
            {
                const auto meet = t.box.getIntersection (title.box);
                EXPECT_FALSE (meet.getWidth() > 0.5f && meet.getHeight() > 0.5f)
                    << "text at " << t.box.toString() << " meets " << title.box.toString();
            }
        }
    EXPECT_GT (lyrics, 20);
    // Both counters rise for a lyric but only the first for a text, so they are equal exactly when
    // the page shows no staff text.
    EXPECT_EQ (checked, lyrics) << "no syllable is a text";
}

// A drum track's map takes the standard kit's entries of the keys it plays, the General
// MIDI 2 keys below 35 and above 81 among them, before the kit's others: 48 keys played
// all find their entry. A track of more keys than a map holds (every key 27 to 87) fills
// the map, and the keys left over stand where the track puts a key without an entry,
// not at their pitch far below the staff.
TEST_F (MidiCorpus, EveryDrumKeyATrackPlaysHasItsDrumMapEntry)
{
    // The program's playback link answers the kit, as the program's start-up installs it.
    struct TLinkScope
    {
        // Tied to a scope because an ASSERT leaves the test early; the destructor then still takes
        // the link out.
        TLinkScope() { InstallPlaybackLink(); }
        ~TLinkScope() { SetPlaybackLink (nullptr); }
    } link;
    // Two sets of keys: 27 to 68 and 82 to 87 make 42 + 6 = 48, as many as a map holds, and 27 to
    // 87 makes 61, which is 13 too many.
    std::vector<int> fitting, all;
    for (int k = 27; k <= 68; ++k)
        fitting.push_back (k);
    for (int k = 82; k <= 87; ++k)
        fitting.push_back (k);
    for (int k = 27; k <= 87; ++k)
        all.push_back (k);
    for (const auto* keys : {&fitting, &all})
    {
        SCOPED_TRACE (std::to_string (keys->size()) + " keys");
        std::vector<TEv> events;
        for (int k : *keys)
        {
            events.push_back ({0, On (9, k)});
            // The hits follow one another with no overlap, 120 ticks each, so no two keys share a
            // chord and each head can be counted by itself.
            events.push_back ({120, Off (9, k)});
        }
        const auto bytes = Cat ({Header (1, 2, 480), Track ({}), Track (events)});
        MidiImport().optionsDialog = [] (TMidiImport& state, const juce::String&)
        {
            // Clef 4 is the percussion clef, which is what makes the track a drum track.
            state.tracks[0].clef = 4;
            state.tracks[0].transcribe = false;
            return true;
        };
        score = std::make_unique<CScore>();
        ASSERT_EQ (ImportMidiBytes (*score, bytes.data(), bytes.size(), "drums"), kMidiOk);
        auto& t = score->GetTracks()[0];
        ASSERT_TRUE (t.IsDrums());
        int mapped = 0;
        for (int k : *keys)
            mapped += t.FindDrumPartByPitch (k) >= 0 ? 1 : 0;
        // The same number for both sets: with 48 keys each one is mapped, with 61 the map is full
        // and 13 keys go without.
        EXPECT_EQ (mapped, 48);
        int heads = 0;
        for (int b = 0; b < score->GetBars().Count(); ++b)
            for (auto* it : Items (0, b, ItemType::kRawNote))
            {
                const auto& n = *static_cast<CRawNote*> (it);
                for (int h = 0; h < n.GetHeadCount(); ++h, ++heads)
                {
                    const int key = n.Head (h).pitch;
                    const int part = t.FindDrumPartByPitch (key);
                    // With an entry the head stands where the map says. Without one, the track's
                    // own PitchToStaffPos decides, which for a drum track may differ from the
                    // place the pitch would have on a pitched staff.
                    const int expected = part >= 0 ? t.drumMap[part].staffPos : t.PitchToStaffPos (key, n.GetVoice(), t.clef, 0);
                    EXPECT_EQ (n.Head (h).sPos, expected) << "key " << key;
                    // Counts staff positions in both directions; a key left at its pitch would lie
                    // much further down.
                    EXPECT_LE (std::abs (n.Head (h).sPos), 13) << "key " << key << " on the staff";
                }
            }
        // Makes sure that the loop above saw a head for each key, since lost notes would pass its
        // checks unnoticed.
        EXPECT_EQ (heads, (int) keys->size());
    }
}

// The stacks of texts of the chords file above each staff clear the staff above them also
// where pages are printed and pictured: staff spaces round differently there than on the
// screen, and the room between the staves is measured at those resolutions too.
TEST_F (MidiCorpus, StackedTextsClearTheStaffAboveAtPrintResolutions)
{
    ASSERT_TRUE (SetUpProgramFonts());
    CScore s;
    ASSERT_EQ (CScoreFile::Open (s, Folder().getChildFile ("test-multichannel-chords-0.mid")), kOpenOk);
    s.MakeCurrent();
    // The first check runs at the screen's resolution; the loop below repeats it at two others.
    const auto report = CheckEngraving (s);
    EXPECT_EQ (report.Count (EDrawKind::text, EDrawKind::staffLine), 0);
    for (const int dpi : { 100, 300 })
    {
        // The zoom holds for this turn of the loop, so the page must be recorded and examined
        // inside it.
        const TScoreZoomScope zoom (s, ZoomForDpi (dpi));
        const auto boxes = RecordPageBoxes (s, 0);
        // A rectangle far larger than a page, so no overlap is left out for lying outside it.
        const juce::Rectangle<float> page (0.0f, 0.0f, 1e6f, 1e6f);
        int meetings = 0;
        for (const auto& o : FindOverlaps (boxes, page, page, 1))
            meetings += o.first == EDrawKind::text && o.second == EDrawKind::staffLine ? 1 : 0;
        EXPECT_EQ (meetings, 0) << dpi << " dpi";
    }
}

// Holds the importer to what can be read in files with foreign chunks or illegal messages: the
// number of tracks and the notes of the first one must come through, which means the reading goes
// on after the bad part.
TEST_F (MidiCorpus, TheFilesOfKnownFaultsImportWhatTheyHold)
{
    struct TCase
    {
        const char* file;
        int tracks;
        int notes; // raw notes of the first track
    };
    const std::vector<TCase> cases = {
        {"test-non-midi-track.mid", 1, 8},
        {"test-2-tracks-type-1.mid", 2, 8},
        {"test-multichannel-chords-1.mid", 3, 8},
        {"test-illegal-message-all.mid", 1, 8},
        {"test-illegal-message-f2-xx-xx.mid", 1, 8},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (Folder().getChildFile (c.file).loadFileAsData (bytes)) << c.file;
        ASSERT_EQ (Import (TBytes ((const uint8_t*) bytes.getData(), (const uint8_t*) bytes.getData() + bytes.getSize())),
                   kMidiOk)
            << c.file;
        EXPECT_EQ (score->GetTracks().Count(), c.tracks) << c.file;
        EXPECT_EQ ((int) RawNotes (0).size(), c.notes) << c.file;
    }
}

// The program before the first note belongs to the track and reaches its voices, voice 3 included,
// though that one plays nothing. The change to 45 after the first note has to stay an item at
// clock 480, where the second note starts.
TEST_F (MidiImportTest, LaterProgramChangesStayWhereTheyWerePlayed)
{
    const auto bytes = Cat ({Header (1, 2, 480), Track ({}),
                             Track ({{0, Program (0, 40)}, {0, On (0, 60)}, {480, Off (0, 60)}, {0, Program (0, 45)},
                                     {0, Program (0, 45)}, {0, On (0, 62)}, {480, Off (0, 62)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    EXPECT_EQ ((int) score->GetTracks()[0].voices[3].patchId, 40);
    const auto changes = Items (0, 0, CData::kPatchChange);
    ASSERT_EQ (changes.size(), 1u); // the repeated program adds nothing
    EXPECT_EQ (static_cast<CData*> (changes[0])->GetValue(), 45);
    EXPECT_EQ (changes[0]->clock, 480);
}

TEST_F (MidiImportTest, OverlappingRhythmsInTwoMeasuresCallForVoices)
{
    // Builds two measures, of which the first \"measures\" ones are uneven. There the upper note
    // ends after 240 ticks and the lower one 1680 later, at 1920; in an even measure both end at
    // 1920. Either way the next measure starts exactly on the barline.
    auto withMeasures = [] (int measures)
    {
        std::vector<TEv> events;
        for (int b = 0; b < 2; ++b)
        {
            // A long and a short note together, or two of one length in the second.
            const bool uneven = b < measures;
            events.push_back ({0, On (0, 48)});
            events.push_back ({0, On (0, 72)});
            events.push_back ({uneven ? 240u : 1920u, Off (0, 72)});
            events.push_back ({uneven ? 1680u : 0u, Off (0, 48)});
        }
        return Cat ({Header (1, 2, 480), Track ({}), Track (events)});
    };
    ASSERT_EQ (Import (withMeasures (1)), kMidiOk);
    // One measure with such an overlap is not enough to call for voices; the second import below
    // has two.
    EXPECT_FALSE (NeedsVoices (*score, 0, 120));
    ASSERT_EQ (Import (withMeasures (2)), kMidiOk);
    EXPECT_TRUE (NeedsVoices (*score, 0, 120));
}

TEST_F (MidiImportTest, TheDispatcherOpensMidiFilesAndRefusesOthers)
{
    InstallMidiFileImport();
    // The temporary files are deleted when these objects go, also if an ASSERT ends the test
    // early.
    juce::TemporaryFile good (".mid"), empty (".mid"), format2 (".mid");
    // The header announces two tracks and the foreign chunk comes between them, so it must be
    // stepped over by its length of 1 and not be counted as a track.
    const auto bytes = Cat ({Header (1, 2, 96), Track ({{0, Meta (3, "Opened")}}),
                             {'X', 'Y', 'Z', 'W', 0, 0, 0, 1, 9}, // a chunk of another type is skipped
                             Track ({{0, On (0, 60)}, {96, Off (0, 60)}})});
    ASSERT_TRUE (good.getFile().replaceWithData (bytes.data(), bytes.size()));
    ASSERT_TRUE (empty.getFile().replaceWithText (""));
    // The same notes would be fine in format 0; it is the 2 in the header that has the file
    // refused, with the same message as an empty file.
    const auto two = Cat ({Header (2, 1, 96), Track ({{0, On (0, 60)}, {96, Off (0, 60)}})});
    ASSERT_TRUE (format2.getFile().replaceWithData (two.data(), two.size()));
    {
        CScore s;
        ASSERT_EQ (CScoreFile::Open (s, good.getFile()), kOpenOk);
        EXPECT_EQ (s.GetTracks().Count(), 1);
        EXPECT_EQ (s.GetTitleBlock (0).GetLine (0), "Opened");
    }
    for (const auto* refused : {&empty, &format2})
    {
        CScore s;
        const int result = CScoreFile::Open (s, refused->getFile());
        EXPECT_EQ (result, kOpenUnknownType);
        EXPECT_EQ (OpenErrorMessage (result, {}), "Unknown file type");
    }
    SetMidiFileImporter ({});
}

// Records every step the importer reports and cancels at the one whose text starts with a given
// word. It pins down the order of the steps and that the window is closed after a cancel.
TEST_F (MidiImportTest, AProgressWindowCanCancelTheConversion)
{
    struct TCancelAt : IImportProgress
    {
        juce::String at;
        juce::StringArray seen;
        void Show (const juce::String& text) override { seen.add (text); }
        bool Update (const juce::String& text, double) override
        {
            // Recorded before the answer is given, so the step that cancels is in the list as
            // well.
            seen.add (text);
            return ! text.startsWith (at);
        }
        void Close() override { seen.add ("closed"); }
    } progress;
    progress.at = "Converting Track";
    // The shared state now points at a local object and must let go of it before the test ends.
    // The checks in between are EXPECTs, which do not leave the function, so the line that clears
    // the pointer is reached.
    Exchange().progress = &progress;
    const auto bytes = Cat ({Header (1, 2, 96), Track ({}), Track ({{0, On (0, 60)}, {96, Off (0, 60)}})});
    EXPECT_EQ (Import (bytes), kMidiCancelled);
    EXPECT_EQ (progress.seen, (juce::StringArray {"Converting test", "Importing Conductor Track", "Converting Track 1",
                                                  "closed"}));
    // No step starts with this word, so the second import runs to its end and reaches the
    // formatting step.
    progress.at = "never";
    progress.seen.clear();
    EXPECT_EQ (Import (bytes), kMidiOk);
    EXPECT_TRUE (progress.seen.contains ("Formatting Score"));
    Exchange().progress = nullptr;
}

TEST_F (MidiImportTest, APercussionClefMakesADrumTrack)
{
    const auto bytes = Cat ({Header (1, 3, 480), Track ({}),
                             Track ({{0, On (9, 36)}, {0, On (9, 42)}, {240, Off (9, 36)}, {0, Off (9, 42)},
                                     {240, On (9, 38)}, {240, Off (9, 38)}}),
                             Track ({{0, On (0, 60)}, {480, Off (0, 60)}})});
    // The drum track has to come out whole both as raw notes and as notated ones; only the item
    // type to look for differs.
    for (const bool transcribe : {false, true})
    {
        MidiImport().optionsDialog = [transcribe] (TMidiImport& state, const juce::String&)
        {
            // Just the first row gets the percussion clef. The second track keeps its own and must
            // not turn into drums.
            state.tracks[0].clef = 4;
            for (auto& r : state.tracks)
                r.transcribe = transcribe;
            return true;
        };
        score = std::make_unique<CScore>();
        ASSERT_EQ (ImportMidiBytes (*score, bytes.data(), bytes.size(), "drums"), kMidiOk);
        ASSERT_EQ (score->GetTracks().Count(), 2);
        EXPECT_TRUE (score->GetTracks()[0].IsDrums());
        EXPECT_FALSE (score->GetTracks()[1].IsDrums());
        EXPECT_EQ (score->GetTracks()[0].voices[0].channel, 9);
        EXPECT_TRUE (score->CheckStructure().wasOk());
        // Counts heads, not items: keys 36 and 42 are struck together and may stand in one chord,
        // while 38 follows alone. That is three heads however they are grouped.
        int heads = 0;
        for (auto* it : Items (0, 0, transcribe ? ItemType::kNote : ItemType::kRawNote))
            heads += static_cast<CRawNote*> (it)->GetHeadCount();
        EXPECT_EQ (heads, 3) << transcribe;
    }
}

TEST_F (MidiImportTest, AKeyAtTheStartIsTheKeyOfEveryStaff)
{
    // G major in the conductor, D major in the second track's own chunk.
    const auto bytes = Cat ({Header (1, 3, 480), Track ({{0, KeySig (1)}}), Track ({{0, On (0, 66)}, {480, Off (0, 66)}}),
                             Track ({{0, KeySig (2)}, {0, On (1, 66)}, {480, Off (1, 66)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 2);
    // A key is stored as its number of sharps plus 7: one sharp is 8, two are 9. The first track
    // has no key event and takes the conductor's; the second one's own comes first.
    const int keys[] = {8, 9};
    for (int t = 0; t < 2; ++t)
    {
        EXPECT_EQ (score->GetTracks()[t].key, keys[t]);
        ASSERT_GT (score->GetLines().Count(), 0);
        // Looks at the staff in each system, not just at the track, as the staves keep a key of
        // their own. Each track has one staff here, so the track number serves as the staff
        // number.
        for (auto& line : score->GetLines())
            EXPECT_EQ (line.GetStaff (t)->GetKey(), keys[t]) << "track " << t;
    }
}

TEST_F (MidiImportTest, WithoutTheOptionsDialogTheClefsAreGuessed)
{
    InstallMidiFileImport();
    ASSERT_TRUE ((bool) MidiImport().optionsDialog) << "start-up fills the options hook";
    // A low cello line, a drum track, a high flute line and a low bass guitar.
    const auto bytes = Cat ({Header (1, 5, 480), Track ({}),
                             Track ({{0, Meta (3, "Cello")}, {0, Program (0, 42)}, {0, On (0, 40)}, {480, Off (0, 40)},
                                     {0, On (0, 45)}, {480, Off (0, 45)}}),
                             Track ({{0, On (9, 36)}, {480, Off (9, 36)}}),
                             Track ({{0, Program (2, 73)}, {0, On (2, 79)}, {480, Off (2, 79)}}),
                             Track ({{0, Program (3, 33)}, {0, On (3, 70)}, {480, Off (3, 70)}})});
    score = std::make_unique<CScore>();
    ASSERT_EQ (ImportMidiBytes (*score, bytes.data(), bytes.size(), "test"), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 4);
    EXPECT_EQ (score->GetTracks()[0].GetName(), "Cello") << "the file's track name stays";
    // Clef 0 is the treble and 1 the bass clef. The cello's notes, 40 and 45, lie well below
    // middle C, the flute's 79 well above it.
    EXPECT_EQ (score->GetTracks()[0].GetClef(), 1);
    EXPECT_TRUE (score->GetTracks()[1].IsDrums());
    EXPECT_EQ (score->GetTracks()[2].GetClef(), 0);
    // The one note of this track, 70, is above middle C and would suggest the treble clef, so the
    // program must have decided.
    EXPECT_EQ (score->GetTracks()[3].GetClef(), 1) << "a bass guitar reads in the bass clef";
}

TEST_F (MidiImportTest, EffectControllersGiveTheVoiceOfTheirChannelThatChannel)
{
    // One track of two channels: channel 2's reverb before any note gives voice 2 channel 2.
    const auto bytes = Cat ({Header (1, 2, 480), Track ({}),
                             Track ({{0, Control (1, 91, 40)}, {0, Control (12, 93, 10)}, {0, On (0, 60)},
                                     {0, On (1, 64)}, {480, Off (0, 60)}, {0, Off (1, 64)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    const auto& t = score->GetTracks()[0];
    // Voice 1 has the channel with its own index, given by the reverb event and kept when that
    // channel's note arrives.
    EXPECT_EQ (t.voices[1].channel, 1);
    // Voice 4 plays nothing, yet it holds the reverb sent on channel index 1: values sent before
    // the first note are spread over the voices.
    EXPECT_EQ (t.voices[4].reverb, 40);
    EXPECT_EQ (t.voices[4].chorus, 10) << "channel 13 sets the value but gives no voice its channel";
}

TEST_F (MidiImportTest, SmpteTimedAndVastDeltaFilesImport)
{
    // 25 frames of 40 ticks: 500 ticks a quarter note.
    const auto smpte = Cat ({Header (0, 1, 0xe728), Track ({{0, On (0, 60)}, {500, Off (0, 60)}})});
    // The header's upper byte 0xe7 is -25 as a signed byte, meaning 25 frames a second, and the
    // lower 0x28 is 40 ticks a frame. That makes 1000 ticks a second, and a quarter at 120 beats a
    // minute lasts half a second, so 500 ticks become 480 clocks.
    ASSERT_EQ (Import (smpte), kMidiOk);
    EXPECT_EQ (RawNotes (0), (std::vector<TPlayedNote> {{0, 0, 60, 480, 0, 64, 64}}));
    // A note after the largest delta time lies past the measures a score holds.
    const auto vast = Cat ({Header (1, 2, 96), Track ({}),
                            Track ({{0, On (0, 60)}, {96, Off (0, 60)}, {0x0fffffff, On (0, 62)}, {10, Off (0, 62)}})});
    ASSERT_EQ (Import (vast), kMidiOk);
    // The delta 0x0fffffff is 268435455 ticks, or about 699000 measures of 4/4 at 96 ticks to the
    // quarter. The note behind it is dropped and no measures are made on the way to it, while the
    // import still succeeds.
    EXPECT_EQ (RawNotes (0).size(), 1u);
    EXPECT_EQ (score->GetBars().Count(), 1);
}

TEST_F (MidiImportTest, APianoTrackBecomesAGrandStaffWithPedalMarks)
{
    InstallMidiFileImport();
    // A piano's chord across middle C and its sustain pedal, down and up.
    const auto bytes = Cat ({Header (1, 2, 480), Track ({}),
                             Track ({{0, Meta (3, "Grand Piano")}, {0, Program (0, 0)}, {0, Control (0, 64, 127)},
                                     {0, On (0, 72)}, {0, On (0, 48)}, {480, Off (0, 72)}, {0, Off (0, 48)},
                                     {0, Control (0, 64, 0)}})});
    score = std::make_unique<CScore>();
    ASSERT_EQ (ImportMidiBytes (*score, bytes.data(), bytes.size(), "test"), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 1);
    const auto& piano = score->GetTracks()[0];
    EXPECT_EQ (piano.trackType, 1) << "a grand staff";
    EXPECT_EQ (piano.GetName(), "Grand Piano");
    // Notated: the high note on the upper staff, the low one on the lower.
    std::vector<std::pair<int, int>> heads; // staff, pitch
    for (auto* it : Items (0, 0, ItemType::kNote))
    {
        const auto& n = *static_cast<CNote*> (it);
        // Takes the staff from the item and the pitches from its heads, so the check holds whether
        // or not a staff's notes form a chord.
        for (int h = 0; h < n.GetHeadCount(); ++h)
            heads.push_back ({it->GetStaff(), n.Head (h).pitch});
    }
    std::sort (heads.begin(), heads.end());
    EXPECT_EQ (heads, (std::vector<std::pair<int, int>> {{0, 72}, {1, 48}}));
    const auto signs = Items (0, 0, ItemType::kSymbol);
    // One sign for the pedal going down at clock 0 and one for it coming up at 480; the lists
    // below rely on that order in the buffer.
    ASSERT_EQ (signs.size(), 2u);
    std::vector<int> glyphs, values;
    for (auto* it : signs)
    {
        glyphs.push_back (static_cast<CSymbol*> (it)->data);
        values.push_back (static_cast<CSymbol*> (it)->playback.ctrlValue0);
        EXPECT_EQ (static_cast<CSymbol*> (it)->playback.ctrlNum0, 64 + 1) << "the sustain controller, kept as number + 1";
        // Both signs belong to the lower staff of the pair.
        EXPECT_EQ (it->GetStaff(), 1);
    }
    EXPECT_EQ (glyphs, (std::vector<int> {0xE650, 0xE655}));
    EXPECT_EQ (values, (std::vector<int> {127, 0}));
    EXPECT_TRUE (Items (0, 0, CData::kController).empty()) << "the pedal is a sign, not a controller item";
}

TEST_F (MidiImportTest, ASystemTallerThanThePageShrinksTheScore)
{
    // Forty tracks of one note each stand taller than a page at full size.
    std::vector<TBytes> chunks {Header (1, 41, 480), Track ({})};
    // The remainder by 9 keeps the channels at 0 to 8, clear of the drums on index 9, so the forty
    // tracks are ordinary pitched ones.
    for (int t = 0; t < 40; ++t)
        chunks.push_back (Track ({{0, On (t % 9, 60 + t % 12)}, {480, Off (t % 9, 60 + t % 12)}}));
    TBytes bytes;
    for (const auto& c : chunks)
        bytes = Cat ({bytes, c});
    // An untouched score supplies the full size to compare with, so the test does not depend on
    // the default percentage.
    CScore plain;
    const int fullSize = plain.GetStoredPrintPct();
    ASSERT_EQ (Import (bytes), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 40);
    EXPECT_LT (score->GetStoredPrintPct(), fullSize);
    // Checks the last system of each page: with topLine 4 and numLines 2 that is system 5. A page
    // without systems is passed over, since its index would point before its first one.
    for (auto& page : score->GetPages())
        if (page.numLines > 0)
            EXPECT_LE (score->GetLines()[page.topLine + page.numLines - 1].GetHeight (true), score->GetUsableHeight());
}

TEST_F (MidiImportTest, TheStandInForTheOptionsDialogSaysWhatWasLeftOut)
{
    InstallMidiFileImport();
    struct TLog : juce::Logger
    {
        juce::StringArray lines;
        void logMessage (const juce::String& m) override { lines.add (m); }
    } log;
    // The logger is a local object that JUCE does not own, so it has to be taken out before it
    // goes.
    juce::Logger::setCurrentLogger (&log);
    // 130 music tracks after the conductor: 128 are read.
    TBytes bytes = Header (1, 131, 480);
    for (int t = 0; t < 131; ++t)
        bytes = Cat ({bytes, Track (t == 0 ? std::vector<TEv> {} : std::vector<TEv> {{0, On (0, 60)}, {480, Off (0, 60)}})});
    score = std::make_unique<CScore>();
    const int result = ImportMidiBytes (*score, bytes.data(), bytes.size(), "many");
    // Done before the first ASSERT, which could otherwise leave the function with the dead logger
    // still installed.
    juce::Logger::setCurrentLogger (nullptr);
    ASSERT_EQ (result, kMidiOk);
    EXPECT_EQ (score->GetTracks().Count(), 128);
    // A single message must carry both facts: that the dialog is not available and that 130 - 128
    // = 2 tracks were dropped.
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].contains ("not available")) << log.lines[0];
    EXPECT_TRUE (log.lines[0].contains ("reduced by 2")) << log.lines[0];
}

TEST_F (MidiImportTest, DrumHitsWithoutNoteOffsLastUntilTheNextHitOfTheirKey)
{
    // Four bass-drum hits and two snare hits on channel 10, none ended by a note-off: each
    // hit lasts until the next one of its key; the last of each key has no end and adds
    // nothing. A lone note-on elsewhere adds nothing either.
    const auto bytes = Cat ({Header (1, 3, 480), Track ({}),
                             Track ({{0, On (9, 36)}, {0, On (9, 38)}, {480, On (9, 36)}, {480, On (9, 36)},
                                     {0, On (9, 38)}, {480, On (9, 36)}, {480, Off (9, 36)}}),
                             Track ({{0, On (0, 60)}, {960, On (0, 62)}, {480, Off (0, 62)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    std::vector<std::pair<int, int>> hits; // pitch, length
    for (const auto& n : RawNotes (0))
        hits.push_back ({n.pitch, n.length});
    std::sort (hits.begin(), hits.end());
    // Key 36 is struck at 0, 480, 960 and 1440 and closed at 1920, which gives four lengths of
    // 480. Key 38 is struck at 0 and 960, so its first hit lasts 960; nothing ends the second and
    // it is missing here.
    EXPECT_EQ (hits, (std::vector<std::pair<int, int>> {{36, 480}, {36, 480}, {36, 480}, {36, 480}, {38, 960}}));
    // On a pitched channel a later note of another pitch does not end the one before: 60 has no
    // end and is dropped, and 62 stands alone.
    ASSERT_EQ (RawNotes (1).size(), 1u);
    EXPECT_EQ (RawNotes (1)[0].pitch, 62);
}

namespace
{
// Entries a definition might give: a cello in the bass clef, a guitar and a piano on a
// grand staff; every other program has none.
bool TestEntry (int program, const juce::String&, TInstrumentInfo& out)
{
    // Clears the caller's record first, so that nothing of an entry found earlier shows through,
    // also when no entry is found.
    out = TInstrumentInfo {};
    switch (program)
    {
        case 0: out.name = "Piano"; out.grandStaff = true; break;
        // A clef of -1 means that the entry names none and the track keeps its own.
        case 25: out.name = "Steel Guitar"; out.clef = -1; break;
        // The channel differs from the one in the test file on purpose, to show which of the two
        // wins.
        case 42: out.name = "Cello"; out.clef = 1; out.channel = 0; break;
        case 46: out.name = "Harp"; out.clef = -1; break;
        default: return false;
    }
    out.program = program;
    return true;
}

// (staff, pitch) of the raw notes of a cell, sorted.
std::vector<std::pair<int, int>> StaffPitches (const std::vector<CBarItem*>& notes)
{
    // Sorting by staff and then pitch makes the result independent of the buffer order. Only head
    // 0 is read, so a chord in one item would show a single pitch.
    std::vector<std::pair<int, int>> out;
    for (auto* it : notes)
        out.push_back ({it->GetStaff(), static_cast<CRawNote*> (it)->Head (0).pitch});
    std::sort (out.begin(), out.end());
    return out;
}
} // namespace

TEST_F (MidiImportTest, TracksTakeTheInstrumentEntryOfTheirProgramAndName)
{
    // The helper replaces the dialog hook and leaves this one alone, so it may be set before
    // Import is called.
    MidiImport().findInstrumentEntry = TestEntry;
    const auto bytes = Cat ({Header (1, 5, 480), Track ({}),
                             // Tremolo strings named after the cello take the cello's entry.
                             Track ({{0, Meta (3, "Cello tremolo")}, {0, Program (1, 44)}, {0, On (1, 48)},
                                     {480, Off (1, 48)}}),
                             Track ({{0, Meta (3, "Guitar")}, {0, Program (2, 25)}, {0, On (2, 52)}, {480, Off (2, 52)}}),
                             // A program without an entry, and no program at all over two channels.
                             Track ({{0, Program (5, 73)}, {0, On (5, 72)}, {480, Off (5, 72)}}),
                             Track ({{0, On (6, 60)}, {0, On (7, 67)}, {480, Off (6, 60)}, {0, Off (7, 67)}})});
    ASSERT_EQ (Import (bytes), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 4);
    const auto& cello = score->GetTracks()[0];
    // The file asks for program 44, for which the table has no entry; the name leads to the
    // cello's, and its program 42 replaces the file's.
    EXPECT_EQ ((int) cello.voices[0].patchId, 42);
    EXPECT_EQ (cello.GetName(), "Cello tremolo") << "the track's own name stays";
    EXPECT_EQ (cello.GetClef(), 1) << "the entry's clef";
    EXPECT_EQ ((int) cello.voices[0].channel, 1) << "the file's channel, not the entry's";
    EXPECT_EQ (RawNotes (0).at (0).pitch, 48);
    // The guitar is written an octave above its sound and still sounds as in the file.
    const auto& guitar = score->GetTracks()[1];
    // The shift stands in the voices and the notes are written higher to make up for it: 52 is
    // stored as 64, and 64 - 12 sounds as 52 again. Voice 7 has it too, so a note moved to another
    // voice would sound the same.
    EXPECT_EQ ((int) guitar.voices[0].pitch, -12);
    EXPECT_EQ ((int) guitar.voices[7].pitch, -12);
    ASSERT_EQ (RawNotes (1).size(), 1u);
    EXPECT_EQ (RawNotes (1)[0].pitch + (int) guitar.voices[0].pitch, 52);
    EXPECT_EQ (guitar.GetClef(), 0) << "an entry without a clef keeps the track's";
    EXPECT_EQ ((int) guitar.voices[0].patchId, 25);
    // Without an entry every voice keeps the channel the file gave it.
    EXPECT_EQ ((int) score->GetTracks()[2].voices[0].channel, 5);
    EXPECT_EQ ((int) score->GetTracks()[2].voices[0].patchId, 73);
    // Two channels in one track take voices 0 and 1 in the order of their first notes, each voice
    // keeping its channel.
    EXPECT_EQ ((int) score->GetTracks()[3].voices[0].channel, 6);
    EXPECT_EQ ((int) score->GetTracks()[3].voices[1].channel, 7);
}

// Reaches a grand staff in two ways: the piano through its entry, the harp through a split key
// given in the dialog. The harp's entry does not ask for a grand staff and must not undo the one
// that was asked for.
TEST_F (MidiImportTest, AnEntryMakesAGrandStaffAndASplitTrackStaysOne)
{
    MidiImport().findInstrumentEntry = TestEntry;
    MidiImport().optionsDialog = [] (TMidiImport& state, const juce::String&)
    {
        for (auto& r : state.tracks)
            r.transcribe = false;
        state.tracks[1].splitKey = 60; // the harp, asked for a grand staff
        return true;
    };
    auto chord = [] (int channel, int program)
    {
        return Track ({{0, Program (channel, program)}, {0, On (channel, 72)}, {0, On (channel, 48)},
                       {480, Off (channel, 72)}, {0, Off (channel, 48)}});
    };
    const auto bytes = Cat ({Header (1, 3, 480), Track ({}), chord (0, 0), chord (1, 46)});
    score = std::make_unique<CScore>();
    ASSERT_EQ (ImportMidiBytes (*score, bytes.data(), bytes.size(), "test"), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 2);
    for (int t = 0; t < 2; ++t)
    {
        EXPECT_EQ (score->GetTracks()[t].trackType, 1) << "track " << t;
        // The split key 60 lies between the two notes: 72 goes to staff 0, the upper one, and 48
        // to staff 1.
        EXPECT_EQ (StaffPitches (Items (t, 0, ItemType::kRawNote)), (std::vector<std::pair<int, int>> {{0, 72}, {1, 48}}))
            << "track " << t;
    }
    EXPECT_TRUE (score->CheckStructure().wasOk());
}

// A note below the split key normally moves to the lower staff. It stays up if it sounds with a
// note so far below that one hand could not take both, unless a note above it is just as far away.
// The distances 17 and 19 in the events lie on either side of that limit.
TEST_F (MidiImportTest, TheGrandStaffSplitKeepsTheUpperNotesOfWideChordsUp)
{
    MidiImport().optionsDialog = [] (TMidiImport& state, const juce::String&)
    {
        state.tracks[0].transcribe = false;
        state.tracks[0].splitKey = 60;
        return true;
    };
    const auto bytes = Cat ({Header (1, 2, 480), Track ({}),
                             Track ({// 55 is 19 above the 36 it sounds with: it stays up.
                                     {0, On (0, 36)}, {0, On (0, 55)}, {480, Off (0, 36)}, {0, Off (0, 55)},
                                     // Alone, 55 goes down.
                                     {0, On (0, 55)}, {480, Off (0, 55)},
                                     // 57 lies 17 above 40 but 19 below 76: down.
                                     {0, On (0, 40)}, {0, On (0, 57)}, {0, On (0, 76)},
                                     {240, Off (0, 40)}, {0, Off (0, 57)}, {0, Off (0, 76)},
                                     // 50 sounds on into the next measure over a 30 there: up.
                                     {240, On (0, 50)}, {480, On (0, 30)}, {480, Off (0, 50)}, {0, Off (0, 30)}})});
    score = std::make_unique<CScore>();
    ASSERT_EQ (ImportMidiBytes (*score, bytes.data(), bytes.size(), "test"), kMidiOk);
    ASSERT_EQ (score->GetTracks()[0].trackType, 1);
    // Pitch 55 appears twice, up from the chord with 36 and down from the place where it stands
    // alone. Pitch 50 is listed in this measure, where it starts, though the 30 that keeps it up
    // comes in the next.
    EXPECT_EQ (StaffPitches (Items (0, 0, ItemType::kRawNote)),
               (std::vector<std::pair<int, int>> {{0, 50}, {0, 55}, {0, 76}, {1, 36}, {1, 40}, {1, 55}, {1, 57}}));
    EXPECT_EQ (StaffPitches (Items (0, 1, ItemType::kRawNote)), (std::vector<std::pair<int, int>> {{1, 30}}));
    // Moved notes take their places on the lower staff's bass clef.
    for (auto* it : Items (0, 0, ItemType::kRawNote))
        if (static_cast<CRawNote*> (it)->Head (0).pitch == 36)
            EXPECT_EQ (static_cast<CRawNote*> (it)->Head (0).sPos, PitchToStaffPos (36, 1, 0));
    // Moving every note: mode 1; a cell of a one-staff track is left alone.
    auto* cell = score->GetTrkBar (0, 0);
    // Mode 1 ignores pitch and reach: even 76, well above the split key, goes down.
    cell->SplitGrandStaff (1, 60);
    for (const auto& [staff, pitch] : StaffPitches (Items (0, 0, ItemType::kRawNote)))
        EXPECT_EQ (staff, 1) << pitch;
    // Turns the track into a one-staff track in place. Its note is set back to staff 0 first, so
    // that a wrong move by the second call would show as staff 1.
    score->GetTracks()[0].trackType = 0;
    auto* next = score->GetTrkBar (0, 1);
    for (auto* it : Items (0, 1, ItemType::kRawNote))
        it->SetStaff (0);
    next->SplitGrandStaff (1, 60);
    EXPECT_EQ (StaffPitches (Items (0, 1, ItemType::kRawNote)), (std::vector<std::pair<int, int>> {{0, 30}}));
}

// The routing hook puts each track on device 0, so a 1 at the end can only come from the
// preference being applied over it. That happens for format 1 alone; a preference of -1 means
// none, and the routing's 0 stands.
TEST_F (MidiImportTest, FormatOneTracksGoToThePreferredOutputAndKeepItPastTheRouting)
{
    // Undoes the batch mode that the fixture's SetUp switched on.
    Files().batchMode = false;
    // The routing as the audio engine gives it: the first built-in player for every track.
    Exchange().createAudioRouting = [] (CScore& s)
    {
        for (auto& t : s.GetTracks())
            t.SetOutputDevice (0);
    };
    const auto one = Cat ({Header (1, 2, 480), Track ({}), Track ({{0, On (0, 60)}, {480, Off (0, 60)}})});
    const auto zero = Cat ({Header (0, 1, 480), Track ({{0, On (0, 60)}, {480, Off (0, 60)}})});
    struct TCase
    {
        const TBytes* bytes;
        int preferred, expected;
    };
    // The cases hold pointers to the two files above, so those must outlive the loop.
    for (const auto& c : {TCase {&one, 1, 1}, TCase {&one, 0, 0}, TCase {&one, -1, 0}, TCase {&zero, 1, 0}})
    {
        Prefs().DefaultDevice = c.preferred;
        ASSERT_EQ (Import (*c.bytes), kMidiOk);
        EXPECT_EQ ((int) score->GetTracks()[0].voices[0].deviceId, c.expected) << "preferred " << c.preferred;
    }
}

// Neighbouring tracks of one family are bracketed together: 48 and 40 are strings, 0 and 16
// keyboards. The flute has no neighbour of its family and stays without.
TEST_F (MidiImportTest, BracketsFollowTheInstrumentFamilies)
{
    auto trackOf = [] (int channel, int program)
    { return Track ({{0, Program (channel, program)}, {0, On (channel, 60)}, {480, Off (channel, 60)}}); };
    // String ensemble and violin are strings; piano and organ keyboards; flute alone.
    const auto bytes = Cat ({Header (1, 6, 480), Track ({}), trackOf (0, 48), trackOf (1, 40), trackOf (2, 0),
                             trackOf (3, 16), trackOf (4, 73)});
    ASSERT_EQ (Import (bytes), kMidiOk);
    ASSERT_EQ (score->GetTracks().Count(), 5);
    ASSERT_GT (score->GetLines().Count(), 0);
    std::vector<bool> bracketed;
    for (int t = 0; t < 5; ++t)
        bracketed.push_back (score->GetLines()[0].IsStaffBracketed (t));
    // The flags tell whether a staff is inside a bracket, not which one: four trues in a row do
    // not show where one bracket ends and the next begins.
    EXPECT_EQ (bracketed, (std::vector<bool> {true, true, true, true, false}));
    EXPECT_EQ (MidiProgramFamily (47), 3) << "timpani are percussion";
    // Program numbers end at 127, so 128 belongs to no family and gives -1.
    EXPECT_EQ (MidiProgramFamily (128), -1);
}

// Markers over notes high above the staff stand above them, not among their ledger lines.
TEST_F (MidiImportTest, TextsAboveTheStaffClearHighNotes)
{
    ASSERT_TRUE (SetUpProgramFonts());
    // Two half notes, 192 ticks each at 96 to the quarter, fill the measure. Pitches 105 and 101
    // need many ledger lines above the staff, right where a text would stand by default.
    const auto bytes = Cat ({Header (1, 2, 96), Track ({{0, TimeSig (4, 2)}}),
                             Track ({{0, Meta (3, "Flute")}, {0, Meta (1, "dolce espressivo")}, {0, On (0, 105)},
                                     {192, Off (0, 105)}, {0, Meta (1, "cantabile")}, {0, On (0, 101)}, {192, Off (0, 101)}})});
    ASSERT_EQ (Import (bytes, true), kMidiOk);
    score->MakeCurrent();
    // A text may be drawn in several pieces; they are joined into one box for each item, so that
    // the count below is a count of texts.
    std::map<int, juce::Rectangle<float>> texts; // by item
    std::vector<juce::Rectangle<float>> heads;
    for (const auto& b : RecordPageBoxes (*score, 0))
        if (b.kind == EDrawKind::text)
            texts[b.tag.item] = texts.count (b.tag.item) != 0 ? texts[b.tag.item].getUnion (b.box) : b.box;
        else if (b.kind == EDrawKind::head)
            heads.push_back (b.box);
    ASSERT_EQ (texts.size(), 2u);
    ASSERT_EQ (heads.size(), 2u);
    // Compares only texts and heads that overlap from left to right; the others cannot collide.
    // Heights grow downwards on the page, so a text clears a head if its bottom is not below the
    // head's top, with half a unit allowed for rounding.
    for (const auto& [item, t] : texts)
        for (const auto& h : heads)
            if (t.getX() < h.getRight() && h.getX() < t.getRight())
                EXPECT_LE (t.getBottom(), h.getY() + 0.5f) << "text " << t.toString() << " under the head " << h.toString();
}
