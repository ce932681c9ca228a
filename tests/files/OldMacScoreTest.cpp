/*
 * Makes old Mac score files in memory, opens them through CScoreFile and checks what the
 * converters turned them into. Most tests take the score from TwoTracks, alter one part of it, let
 * WriteOldMacScore produce the bytes and compare items, fonts or the result code; two tests skip
 * the file and hand single records to ReadMacTrack and ReadMacLyricLines. Files() and LegacyRead()
 * hold state that outlives a single open, so tests put back the flags they set and check that the
 * load state is cleared. Many expected offsets are written as n * 25 / 6, the scale from stored to
 * score units, multiplied first because the division is an integer one.
 */
#include "support/BinaryScoreFixture.h"
#include "support/OldMacScoreWriter.h"

#include "files/OldMacScore.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/BarNumber.h"
#include "items/BeatChart.h"
#include "items/Dynamic.h"
#include "items/ChordSuffixTable.h"
#include "items/Ending.h"
#include "items/GuitarFrame.h"
#include "items/GuitarLib.h"
#include "items/Hairpin.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/Lyric.h"
#include "items/PageText.h"
#include "items/RawNote.h"
#include "items/Text.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"
#include "settings/FontMap.h"
#include "settings/FontTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Gives the tests two ways in: Open for a described score whose contents are examined afterwards,
// and OpenBytes for raw, often damaged bytes where the result code is what counts.
struct OldMacScore : AskingFileFixture
{
    using BinaryScoreFixture::Open;
    // Declaring an Open here would hide the base class's overloads, which is why the using line
    // above brings them back.
    int Open (CScore& score, const TOldMacScore& s) { return CScoreFile::Open (score, Write (WriteOldMacScore (s))); }
    // Opens into a throwaway score and returns the result code. Whatever that code is, the open
    // must add no reader fault and must leave the legacy state cleared, so a refused file cannot
    // influence the next one. The checks are EXPECT because ASSERT needs a function that returns
    // void.
    int OpenBytes (const TBytes& bytes)
    {
        CScore score;
        // Taken before the open because the count runs on across opens; the difference is what
        // matters, not the total.
        const int faults = Files().readerFaults;
        const int result = CScoreFile::Open (score, Write (bytes));
        EXPECT_EQ (Files().readerFaults, faults) << Files().lastError;
        EXPECT_EQ (LegacyRead().fileVersion, 0);
        EXPECT_FALSE (Files().oldMacReading);
        return result;
    }
};

// Two tracks, two measures: notes, a dynamic, a hairpin and a lyric on the first track,
// a rest-free second track, measure items on the first measure and one lyric line.
TOldMacScore TwoTracks()
{
    // The base score for most tests. Its items go into the first measure, which leaves bars[1] for
    // a test to fill with its own and check without these getting in the way.
    TOldMacScore s;
    s.tracks = { TMacTrack {}, TMacTrack { "Bass", "B.", 0x40, 0x08, 6 } };
    s.systems[0].staves = { TMacStaff {}, TMacStaff {} };
    s.systems[0].numBars = 2;
    s.bars = { TMacBar {}, TMacBar {} };
    // MacNote takes clock, pitch and track, the track being 0 when left out. Notes 60 and 62
    // therefore go to the first track and note 43 to the second, although they share one list in
    // the file.
    s.bars[0].items = { MacNote (0, 60), MacNote (480, 62), MacDynamic (5, 0), MacHairpin (0x02, 1, 0),
                        MacLyric (0, 1, 0x40), MacNote (0, 43, 1) };
    s.lyricLines = { TMacLyricLine {} };
    return s;
}

// Deleted items are passed over, since the walk goes from one live item to the next until it meets
// null.
int CountOfType (const CItemBuffer& items, int type)
{
    int n = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        n += i->GetType() == type ? 1 : 0;
    return n;
}
// Gives the first live match in buffer order, or null when there is none, so callers check the
// pointer before they cast it. It points at the buffer's own item and is good only while the score
// lives.
const CBarItem* FirstOfType (const CItemBuffer& items, int type)
{
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->GetType() == type)
            return i;
    return nullptr;
}

TEST_F (OldMacScore, OpensAfterTheQuestionAndSavesToTheSameXml)
{
    CScore score;
    ASSERT_EQ (Open (score, TwoTracks()), kOpenOk) << Files().lastError;
    EXPECT_EQ (prompt.asked, 1);
    EXPECT_TRUE (prompt.message.startsWith ("Opening old Mac files is not complete and only basic symbols can be read.\n"))
        << prompt.message;
    EXPECT_TRUE (prompt.message.endsWith ("Kantorel may even crash!"));
    EXPECT_TRUE (score.GetFilePath().endsWith (".kntx")) << score.GetFilePath();
    EXPECT_EQ (score.GetTracks().Count(), 2);
    EXPECT_EQ (score.GetBars().Count(), 2);
    EXPECT_EQ (score.GetTracks()[1].GetName(), "Bass");
    EXPECT_EQ ((int) score.GetTracks()[1].clef, 6);
    EXPECT_EQ ((int) score.GetStoredPrintPct(), 100);
    const auto& first = score.GetTracks()[0].GetTrkBar (0)->Items();
    // The measure's single stored list has been split by track: two of its three notes are here
    // and the third is on the other track.
    EXPECT_EQ (CountOfType (first, ItemType::kNote), 2);
    EXPECT_EQ (CountOfType (score.GetTracks()[1].GetTrkBar (0)->Items(), ItemType::kNote), 1);
    const auto* note = static_cast<const CRawNote*> (FirstOfType (first, ItemType::kNote));
    ASSERT_NE (note, nullptr);
    EXPECT_EQ ((int) note->Head (0).pitch, 60);
    // MacLyric was given numbers and no text, so the word has to come from the lyric line.
    // Syllable 1, counted from 0, is "di", and the 0x40 passed with it becomes the underline flag.
    const auto* lyric = reinterpret_cast<const CLyric*> (FirstOfType (first, ItemType::kLyric));
    ASSERT_NE (lyric, nullptr);
    EXPECT_EQ (lyric->GetText(), "di"); // the second syllable of the verse
    EXPECT_TRUE (lyric->HasFlag (CLyric::kHasUnderline));
    EXPECT_EQ (LegacyRead().fileVersion, 0); // the load state is cleared
    EXPECT_FALSE (LegacyRead().oldMac);
    EXPECT_FALSE (Files().oldMacReading);

    // Saves the converted score and reads it again, which catches items whose size or fields the
    // score format would not give back unchanged.
    ExpectRoundTrip (score);
}

TEST_F (OldMacScore, ADeclinedQuestionGivesOneAndThePreviewAsksNothing)
{
    prompt.answer = false;
    CScore score;
    EXPECT_EQ (Open (score, TwoTracks()), kOpenDeclined);
    // Declining must leave the score as it was, with no half-read tracks in it.
    EXPECT_EQ (score.GetTracks().Count(), 0);
    // The answer stays at no for the preview open. That open still succeeds, so it cannot have
    // gone through the question; the counter is reset because the first open has already raised
    // it.
    prompt.asked = 0;
    Files().previewOpen = true;
    CScore preview;
    EXPECT_EQ (Open (preview, TwoTracks()), kOpenOk) << Files().lastError;
    // The flag is shared state: left on, it would let later opens skip the question too.
    Files().previewOpen = false;
    EXPECT_EQ (prompt.asked, 0);
}

TEST_F (OldMacScore, TrackBytesFollowTheirRules)
{
    struct Case
    {
        int flags, typeByte, capoStrings, display, type, voices, capo, strings;
    };
    // In capoStrings the high half is the capo and the low half the string count: 0x26 gives capo
    // 2 and 6 strings. 0x1f gives capo 1 and 15 strings, which is held at 8.
    for (const auto& c : std::vector<Case> { { 0x80, 0x62, 0x26, CTrack::kShowName, 4, 8, 2, 6 },
                                             { 0x01, 0x09, 0x00, CTrack::kRecord, 3, 1, 0, 0 },
                                             { 0x00, 0x10, 0x1f, 0, 0, 2, 1, 8 } })
    {
        TMacTrack t;
        t.flags = c.flags;
        t.typeByte = c.typeByte;
        t.capoStrings = c.capoStrings;
        // A stored volume of 255 is not taken over as it is; the voice ends up with 96.
        t.volume = 255;
        // 256 + 0x41 does not fit in a byte, so the expected 0x41 shows that the low byte alone is
        // the patch.
        t.patch = 256 + 0x41;
        auto bytes = MacTrackRecord (t, 0);
        ASSERT_EQ (bytes.Size(), 306);
        CScore score;
        // ReadMacTrack fills a track that already exists, so the score needs one before the record
        // is read.
        score.InitNew (1, 1, false);
        TMacBytes in (static_cast<const uint8_t*> (bytes.block.getData()), bytes.block.getSize());
        ReadMacTrack (score.GetTracks()[0], score, in);
        // The reader must use up exactly the 306 bytes of the record. A byte more or less would
        // shift the start of the next track's record.
        EXPECT_EQ (in.Left(), 0u);
        const auto& track = score.GetTracks()[0];
        EXPECT_EQ ((int) track.displayFlags, c.display) << c.flags;
        EXPECT_EQ ((int) track.trackType, c.type) << c.typeByte;
        EXPECT_EQ ((int) track.numVoices, c.voices) << c.typeByte;
        EXPECT_EQ ((int) track.capo, c.capo) << c.capoStrings;
        EXPECT_EQ ((int) track.numStrings, c.strings) << c.capoStrings;
        EXPECT_EQ ((int) track.voices[0].volume, 96);
        EXPECT_EQ ((int) track.voices[0].patchId, 0x41);
    }
}

TEST_F (OldMacScore, ItemConvertersFollowTheirTables)
{
    auto s = TwoTracks();
    // These two header values together make the reader raise some dynamic indexes by one: 13
    // becomes 14 further down, while the first measure's 5 stays 5.
    s.header.version = 1026;
    s.header.release = 6;
    s.bars[1].items = { MacDynamic (13, 0x20), MacHairpin (0x06, 0, -12), MacItem (22, TBytes {}.Zeros (8)),
                        MacNote (0, 64, 5) /* a track past the last */ };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto& first = score.GetTracks()[0].GetTrkBar (0)->Items();
    const auto& second = score.GetTracks()[0].GetTrkBar (1)->Items();
    const auto* d0 = static_cast<const CDynamic*> (FirstOfType (first, ItemType::kDynamic));
    const auto* d1 = static_cast<const CDynamic*> (FirstOfType (second, ItemType::kDynamic));
    ASSERT_NE (d0, nullptr);
    ASSERT_NE (d1, nullptr);
    EXPECT_EQ ((int) d0->playType, 1);
    EXPECT_EQ ((int) d0->index, 5);
    // 96 * 25 / 6 is 400, so with 400 taken off the expected offset is 0.
    EXPECT_EQ ((int) d0->vOffset, 96 * 25 / 6 - 400);
    EXPECT_EQ ((int) d0->size, CDynamic::kSize);
    EXPECT_EQ ((int) d1->playType, 0);   // stored bit 5
    EXPECT_EQ ((int) d1->index, 14);     // raised for 1026 with release 6
    const auto* h0 = static_cast<const CHairpin*> (FirstOfType (first, ItemType::kHairpin));
    const auto* h1 = static_cast<const CHairpin*> (FirstOfType (second, ItemType::kHairpin));
    ASSERT_NE (h0, nullptr);
    ASSERT_NE (h1, nullptr);
    EXPECT_EQ ((int) h0->playType, 0);
    EXPECT_EQ ((int) h0->controller, 7);
    EXPECT_EQ ((int) h0->endBar, 1);
    EXPECT_EQ ((int) h1->playType, 1);
    EXPECT_EQ ((int) h1->controller, 11);
    // The stored -12 comes back as a positive slot number, 12, with a horizontal offset of 100
    // beside it.
    EXPECT_EQ ((int) h1->endSlot, 12);
    EXPECT_EQ ((int) h1->endHOffset, 100);
    EXPECT_EQ ((int) h1->size, CHairpin::kSize);
    EXPECT_EQ (CountOfType (second, 22), 0); // outside the placement list: dropped
    // The note was stored for track 5 of a score with two tracks. It must be on neither, which
    // shows that it is dropped and not moved to the nearest track, and the file still opens.
    for (int t = 0; t < 2; ++t)
        EXPECT_EQ (CountOfType (score.GetTracks()[t].GetTrkBar (1)->Items(), ItemType::kNote), 0) << t;
    ExpectRoundTrip (score);
}

TEST_F (OldMacScore, TextsConvertTheirFieldsAndLatinText)
{
    auto s = TwoTracks();
    // A staff text of the second track (centred, boxed), a system text and a page text.
    s.bars[1].items = { MacText (29, 0x80 | (1 << 3), (2 << 6) | 4, "Caf\xe9 dolce", 1),
                        MacText (29, 0x40 | 1, 0, "Allegro"), MacText (12, 0, 1, "Title page") };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto* staff = static_cast<const CText*> (FirstOfType (score.GetTracks()[1].GetTrkBar (1)->Items(), ItemType::kText));
    ASSERT_NE (staff, nullptr);
    // The file holds one byte per character: 0xe9 is the Latin-1 e acute, which takes the two
    // bytes c3 a9 in UTF-8. Reading the stored bytes as UTF-8 would spoil the text.
    EXPECT_EQ (staff->GetText(), juce::String::fromUTF8 ("Caf\xc3\xa9 dolce"));
    EXPECT_EQ ((int) staff->showEnclosure, 1);
    EXPECT_EQ ((int) staff->opaque, 0);
    EXPECT_EQ ((int) staff->align, 1);
    EXPECT_EQ ((int) staff->textType, 0);
    // The third argument of MacText packs two values: from (2 << 6) | 4 the top bits give page
    // alignment 2 and the low bits location 4.
    EXPECT_EQ ((int) staff->pageAlign, 2);
    EXPECT_EQ ((int) staff->location, 4);
    EXPECT_EQ ((int) staff->hOffset, 48 * 25 / 6);
    // Laid out once read: the offset then also carries the font's descent.
    EXPECT_GE ((int) staff->vOffset, -24 * 25 / 6);
    // -24 * 25 / 6 is -100, so the offset may lie anywhere from -100 to -1. The exact value
    // depends on the metrics of the font in use, hence a range.
    EXPECT_LT ((int) staff->vOffset, 0);
    EXPECT_EQ ((int) staff->pageNumber, 3);
    EXPECT_EQ ((int) staff->enclosure.kind, 2);
    EXPECT_EQ ((int) staff->enclosure.thickness, 3);
    EXPECT_EQ ((int) staff->sequenceStart, -1);
    EXPECT_EQ ((int) staff->noStyles, 1);
    EXPECT_EQ ((int) staff->GetSingleFont().size, 14);
    EXPECT_EQ ((int) staff->GetSingleFont().style, 1);
    // A text item varies in length with its string, so its size is compared with a computed one
    // and not with a constant.
    EXPECT_EQ ((int) staff->size, staff->ComputeSize());
    const auto* system = static_cast<const CText*> (FirstOfType (score.GetBars()[1].Items(), ItemType::kText));
    ASSERT_NE (system, nullptr) << "a system text belongs to the measure";
    EXPECT_EQ (system->GetText(), "Allegro");
    EXPECT_EQ ((int) system->opaque, 1);
    // The system text was stored with the default track 0, so this makes sure it was moved to the
    // measure and not copied there.
    EXPECT_EQ (CountOfType (score.GetTracks()[0].GetTrkBar (1)->Items(), ItemType::kText), 0);
    const auto* page = FirstOfType (score.GetTracks()[0].GetTrkBar (1)->Items(), ItemType::kPageText);
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (static_cast<const CText*> (page)->GetText(), "Title page");
    ExpectRoundTrip (score);

    // A length past the record, or negative, makes the file unreadable.
    for (const int length : { 40, 0xfffe, 30000 })
    {
        auto bad = TwoTracks();
        // The last argument replaces the true length of "short". 40 runs past the record by a
        // little and 30000 by a lot, while 0xfffe is -2 when read as a signed 16-bit number, which
        // a check of the upper bound alone would let through.
        bad.bars[1].items = { MacText (29, 0, 0, "short", 0, length) };
        EXPECT_EQ (OpenBytes (WriteOldMacScore (bad)), kOpenDamaged) << length;
    }
    // A record too short for the fields behind the header.
    auto cut = TwoTracks();
    cut.bars[1].items = { MacItem (29, TBytes {}.Zeros (20)) };
    EXPECT_EQ (OpenBytes (WriteOldMacScore (cut)), kOpenDamaged);
}

TEST_F (OldMacScore, ChordSymbolsBecomeTheLibrarysFrames)
{
    // The guitar library is shared by the whole program, so the test starts from a known state and
    // resets it again at the end; otherwise the frame added here would stay for later tests.
    GuitarLib().Reset();
    CGuitarFrame lib;
    // Clears the whole frame first, so that a field which neither Init nor InitFrameDefaults sets
    // is zero and not random.
    std::memset (&lib, 0, sizeof lib);
    lib.Init (CGuitarFrame::kType, CGuitarFrame::kSize);
    InitFrameDefaults (lib);
    lib.root = lib.bass = 11;
    lib.type = 0;
    lib.startFret = 2;
    GuitarLib().AddFrame (lib);
    // The file describes a chord suffix by a mask, the library by a type number. Taking the mask
    // of suffix 0 from the table lets the stored chords match frames of type 0.
    const int major = GetChordSuffixMask (0);
    auto s = TwoTracks();
    // Roots are semitones from C and wrap at 12: C is 0, so C flat is -1 and becomes 11, and B
    // flat is 11 - 1 = 10. Three chords are stored but two frames are expected, because flipping
    // one bit in the third mask leaves it without a match and it is dropped.
    s.bars[1].items = { MacChord (0, 2, 0, major, 0, 255, 0, 240, 1), // C flat: root and bass 11
                        MacChord (1, 0, 2, major, 4, 6, 0, 960),      // G over B flat: 7 and 10
                        MacChord (0, 0, 0, major ^ 0x400, 0, 255) };  // a mask no frame has
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto& cell = score.GetTracks()[0].GetTrkBar (1)->Items();
    EXPECT_EQ (CountOfType (cell, ItemType::kChord), 0);
    ASSERT_EQ (CountOfType (cell, CGuitarFrame::kType), 2);
    const auto* a = static_cast<const CGuitarFrame*> (FirstOfType (cell, CGuitarFrame::kType));
    // Continues from the first frame without looking at the type, which works because the count
    // above has shown two frames and this measure holds nothing else that was kept.
    const auto* b = static_cast<const CGuitarFrame*> (cell.NextLive (a));
    ASSERT_NE (b, nullptr);
    EXPECT_EQ ((int) a->root, 11);
    EXPECT_EQ ((int) a->bass, 11);
    EXPECT_EQ ((int) a->enharmonic, 1);
    EXPECT_EQ ((int) a->bassBelow, 0);
    EXPECT_TRUE (a->GetFlag (CGuitarFrame::kShowParenBit));
    EXPECT_EQ ((int) a->clock, 240);
    EXPECT_EQ ((int) a->startFret, 2); // the library's frame
    EXPECT_EQ ((int) a->vOffset, -48 * 25 / 6);
    EXPECT_EQ ((int) a->size, CGuitarFrame::kSize);
    EXPECT_EQ ((int) b->root, 7);
    EXPECT_EQ ((int) b->bass, 10);
    EXPECT_EQ ((int) b->enharmonic, 0);
    EXPECT_EQ ((int) b->bassBelow, 1);
    EXPECT_FALSE (b->GetFlag (CGuitarFrame::kShowParenBit));
    EXPECT_EQ ((int) b->clock, 960);
    ExpectRoundTrip (score);
    GuitarLib().Reset();
}

// Puts a record with a chosen size between two notes. If the second note arrives, the reader
// stepped over the record; if only the first does, the list ended there. In both cases the file
// itself still opens.
TEST_F (OldMacScore, ARecordSizeAboveTheLimitEndsTheItemList)
{
    struct Case
    {
        int size, notes;
    };
    // 4096 is still accepted and 4098 is not. 13 and 8 end the list as well: 13 is odd, and 8 is
    // less than the 12 bytes of an item's header.
    for (const auto& c : std::vector<Case> { { 4098, 1 }, { 4096, 2 }, { 13, 1 }, { 8, 1 } })
    {
        auto s = TwoTracks();
        TBytes filler;
        // The size counts the 12-byte header, so the filler is what remains: 4084 bytes for 4096.
        // For 8 the difference is negative and is held at 0.
        filler.Zeros (std::max (c.size - 12, 0));
        s.bars[1].items = { MacNote (0, 60), MacItem (22, filler, 0, 0, 0, c.size), MacNote (480, 62) };
        CScore score;
        ASSERT_EQ (Open (score, s), kOpenOk) << c.size << Files().lastError;
        EXPECT_EQ (CountOfType (score.GetTracks()[0].GetTrkBar (1)->Items(), ItemType::kNote), c.notes) << c.size;
    }
}

TEST_F (OldMacScore, MeasureItemsComeFromTheirChunks)
{
    auto s = TwoTracks();
    s.bars[0].chartEntries = 3;
    s.bars[0].numberVOffset = 30;
    // The number decides which item a jump turns into: 9 gives the ending, 8 a plain jumper and 3
    // a text jumper that keeps its words.
    s.bars[0].jumps = { MacJump (9, "1."), MacJump (8, ""), MacJump (3, "D.S. al Coda") };
    s.bars[0].tempo = 900; // held at the limit
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto& items = score.GetBars()[0].Items();
    const auto* ending = static_cast<const CEnding*> (FirstOfType (items, ItemType::kEnding));
    ASSERT_NE (ending, nullptr);
    EXPECT_EQ (ending->GetText(), "1.");
    EXPECT_EQ ((int) ending->startHOffset, 12 * 25 / 6);
    // 84 * 25 / 6 is 350, so the text lies at -150 once 500 is taken off.
    EXPECT_EQ ((int) ending->textVOffset, 84 * 25 / 6 - 500);
    EXPECT_EQ ((int) ending->size, CEnding::kSize);
    EXPECT_EQ (CountOfType (items, ItemType::kJumper), 1);
    const auto* words = static_cast<const CTextJumper*> (FirstOfType (items, ItemType::kTextJumper));
    ASSERT_NE (words, nullptr);
    EXPECT_EQ (words->GetText(), "D.S. al Coda");
    EXPECT_EQ ((int) words->codaVOffset, 72 * 25 / 6);
    const auto* number = static_cast<const CBarNumber*> (FirstOfType (items, ItemType::kBarNumber));
    ASSERT_NE (number, nullptr);
    EXPECT_TRUE (number->ShowsEnclosure());
    EXPECT_EQ ((int) number->vOffset, 230);
    const auto* chart = static_cast<const CBeatChart*> (FirstOfType (items, ItemType::kBeatChart));
    ASSERT_NE (chart, nullptr);
    // A chart takes 22 bytes plus 8 for each pulse, which makes 46 for three entries.
    EXPECT_EQ ((int) chart->size, 8 * 3 + 22);
    // Pulses are 480 clocks apart, so the third, at index 2, falls on 960.
    EXPECT_EQ ((int) chart->Pulses()[2].clock, 960);
    EXPECT_EQ ((int) chart->Pulses()[1].space, 1000);
    ExpectRoundTrip (score);

    // A chart without entries keeps the room of one, as the score file reads it back.
    auto empty = TwoTracks();
    empty.bars[1].chartEntries = 0;
    CScore emptyChart;
    ASSERT_EQ (Open (emptyChart, empty), kOpenOk) << Files().lastError;
    const auto* none = FirstOfType (emptyChart.GetBars()[1].Items(), ItemType::kBeatChart);
    ASSERT_NE (none, nullptr);
    EXPECT_EQ ((int) none->size, CBeatChart::SizeFor (0));
    ExpectRoundTrip (emptyChart, "empty-chart");

    // A beat chart whose count runs past its record: the measure cannot be read.
    auto pastChart = TwoTracks();
    // The chart is written properly with two entries and the count is then changed in the finished
    // bytes. The record keeps its size, so a reader that trusted the count would run far past its
    // end.
    pastChart.bars[1].chartEntries = 2;
    auto bytes = WriteOldMacScore (pastChart);
    const auto* data = static_cast<const char*> (bytes.block.getData());
    const auto at = std::search (data, data + bytes.Size(), "BCHT", "BCHT" + 4) - data;
    // A search that finds nothing returns the end of the data, and the write below would then land
    // outside the block.
    ASSERT_LT (at, bytes.Size());
    static_cast<uint8_t*> (bytes.block.getData())[at + 8 + 7] = 90; // entry count 90
    EXPECT_EQ (OpenBytes (bytes), kOpenDamaged);
}

TEST_F (OldMacScore, LyricLinesConvertTheirFontsAndSyllables)
{
    // Reads one lyric line straight from an array chunk, without a file around it. The syllables
    // have different lengths, so a wrong start position shows up in the results.
    TMacLyricLine line;
    line.syllables = { "ab", "cdef", "ghij" };
    line.fonts = 2;
    line.fontSize = 12;
    TOldMacScore s;
    s.lyricLines = { line };
    const auto element = MacLyricElement (line, 0);
    TBytes body = MacArrayHeader (1, element.Size()).Bytes (element);
    CScore score;
    score.InitNew (1, 1, false);
    TMacBytes in (static_cast<const uint8_t*> (body.block.getData()), body.block.getSize());
    std::vector<CLyricLine> lines;
    ASSERT_TRUE (ReadMacLyricLines (score, in, lines));
    ASSERT_EQ (lines.size(), 1u);
    // The parts add up to 100 bytes. The 10 is the length of the text: 2 + 4 + 4 letters for the
    // three syllables.
    EXPECT_EQ (lines[0].MemorySize(), 54 + 10 + 2 + 16 + 18);
    EXPECT_EQ ((int) lines[0].fonts[1].font.size, 8);
    EXPECT_EQ ((int) lines[0].fonts[1].font.family, 3);
    // The third syllable starts after "ab" and "cdef", at 2 + 4 = 6, because the syllables lie end
    // to end in one text.
    EXPECT_EQ ((int) lines[0].syllables[2].first, 6);
    // Reading the line also sets the score's own lyric font, which gets the same converted size:
    // 12 in the file, 8 here.
    EXPECT_EQ ((int) score.GetFontOfSet (0, CScore::kLyricFont).size, 8);

    // An element larger than the header's scratch allows, or a text length past its
    // variable part, is refused.
    for (const int damage : { 0, 1 })
    {
        // Case 0 announces an element of one byte less than half its real size, so that even twice
        // the announced size falls short of it. Case 1 announces the right size, and the damage is
        // done inside the element instead.
        TBytes bad = MacArrayHeader (1, damage == 0 ? element.Size() / 2 - 1 : element.Size()).Bytes (element);
        if (damage == 1)
            static_cast<uint8_t*> (bad.block.getData())[8 + 46] = 0x7f;
        TMacBytes b (static_cast<const uint8_t*> (bad.block.getData()), bad.block.getSize());
        EXPECT_FALSE (ReadMacLyricLines (score, b, lines)) << damage;
    }
}

TEST_F (OldMacScore, DevicesAreTakenByTheirLowByte)
{
    auto s = TwoTracks();
    // 300 needs more than one byte; its low byte is 44. The track and the device table below carry
    // the same number.
    s.tracks[0].device = 300;
    s.devices = { { 300, "Port A" } };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    // No port of that name here: the track plays on device 0.
    EXPECT_EQ ((int) score.GetTracks()[0].voices[0].deviceId, 0);
}

// The font table behind the lyric lines names the file's family numbers: the score
// fonts, texts and jumps take the families it names, a number it lacks the default family.
// A table whose count the chunk cannot hold is passed over and the file still opens.
TEST_F (OldMacScore, TheFontTableNamesTheStoredFamilies)
{
    // Family numbers are positions in the font table, so the music font, the default family and
    // the search below are read after the rebuild.
    RebuildFontTable();
    const int music = FontTable().musicFont.family;
    const int fallback = FontTable().defaultFontFamily;
    // An installed family that is neither the default nor the music font.
    int other = 0;
    while (other < GetFontFamilyCount() && (other == fallback || other == music))
        ++other;
    // The search can run off the end when nothing but the default and music fonts is installed;
    // the name lookup below needs a valid index.
    ASSERT_LT (other, GetFontFamilyCount());
    // Kept as a string outside the loop because the font entries below hold its c_str() pointer,
    // which must stay valid until the file is written.
    const auto otherName = GetFontFamilyName (other).toStdString();
    // -1 writes the true number of fonts, while 40 claims more than the three names in the chunk.
    // In the second round the table is passed over, so the families checked below fall back to the
    // default.
    for (const int fontCount : { -1, 40 })
    {
        const bool read = fontCount < 0;
        auto s = TwoTracks();
        // Three situations in one table: 3 names an installed family, 5 one that ends up as the
        // music font, and 6 a family that is not installed. The jump with font 7 further down
        // covers a number the table does not list.
        s.fonts = { { 3, otherName.c_str() }, { 5, "Vardelo" }, { 6, "No Such Family" } };
        s.fontCount = fontCount;
        s.header.fontFamily = 3;
        s.bars[1].items = { MacText (29, 0x40 | 1, 0, "Allegro", 0, -1, 5) };
        s.bars[0].jumps = { MacJump (9, "1.", 3), MacJump (3, "Fine", 7) };
        CScore score;
        ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
        if (read)
        {
            ASSERT_GE (score.GetStoredFonts().size(), 3u);
            EXPECT_EQ ((int) score.GetStoredFonts()[0].number, 3);
            EXPECT_EQ (score.GetStoredFonts()[0].GetName(), juce::String (otherName));
            // The stored name is kept although no such family is installed here; it is not
            // replaced by that of the fallback.
            EXPECT_EQ (score.GetStoredFonts()[2].GetName(), "No Such Family");
        }
        for (const int f : { CScore::kBarNumFont, CScore::kTrackNumFont, CScore::kTrackAbbrFont })
            EXPECT_EQ ((int) score.GetFontOfSet (0, f).family, read ? other : fallback) << f << " " << fontCount;
        const auto* text = static_cast<const CText*> (FirstOfType (score.GetBars()[1].Items(), ItemType::kText));
        ASSERT_NE (text, nullptr);
        EXPECT_EQ ((int) text->GetSingleFont().family, read ? music : fallback) << fontCount;
        const auto* ending = reinterpret_cast<const CEnding*> (FirstOfType (score.GetBars()[0].Items(), ItemType::kEnding));
        ASSERT_NE (ending, nullptr);
        EXPECT_EQ ((int) ending->font.family, read ? other : fallback) << fontCount;
        const auto* words = reinterpret_cast<const CTextJumper*> (FirstOfType (score.GetBars()[0].Items(), ItemType::kTextJumper));
        ASSERT_NE (words, nullptr);
        // Number 7 is not in the table, so the default family is right in both rounds, whether the
        // table was read or not.
        EXPECT_EQ ((int) words->font.family, fallback) << fontCount;
        EXPECT_EQ ((int) words->charFont.family, fallback) << fontCount;
        // The lyric line's fonts name family 3 too: the score's lyric font and the
        // syllable's own font take the family once (a second pass would read the
        // present family as a stored number).
        EXPECT_EQ ((int) score.GetFontOfSet (0, CScore::kLyricFont).family, read ? other : fallback) << fontCount;
        const auto* lyric = reinterpret_cast<const CLyric*> (FirstOfType (score.GetTracks()[0].GetTrkBar (0)->Items(), ItemType::kLyric));
        ASSERT_NE (lyric, nullptr);
        EXPECT_EQ ((int) lyric->font.family, read ? other : fallback) << fontCount;
    }
}

TEST_F (OldMacScore, DamagedFilesAreRefused)
{
    // The field leave names a chunk that the writer omits. The file must be refused without any of
    // the five, so none of them is optional.
    struct Case
    {
        const char* leave;
        int result;
    };
    for (const auto& c : std::vector<Case> { { "TRAK", kOpenDamaged }, { "PAGE", kOpenDamaged }, { "LINL", kOpenDamaged },
                                             { "PGTX", kOpenDamaged }, { "LYRC", kOpenDamaged } })
    {
        auto s = TwoTracks();
        s.leave = c.leave;
        EXPECT_EQ (OpenBytes (WriteOldMacScore (s)), c.result) << c.leave;
    }
    auto later = TwoTracks();
    // The file asks for a newer reader than this one. That has a result of its own, so the user
    // can be told something other than that the file is damaged.
    later.header.minVersion = 2000;
    EXPECT_EQ (OpenBytes (WriteOldMacScore (later)), kOpenLaterVersion);
    {
        auto lower = WriteOldMacScore (TwoTracks());
        // Replaces the four letters at the start of the file with lower-case ones. The type is
        // compared with case, so the file counts as unknown and not as a damaged Mac score.
        std::memcpy (lower.block.getData(), "krdc", 4);
        EXPECT_EQ (OpenBytes (lower), kOpenUnknownType);
    }
    // Counts: no tracks, more than a document has, more tracks in "TRAK" than the header
    // made, more staves than tracks, more measures than the file can hold.
    for (const int tracks : { 0, 129 })
    {
        auto s = TwoTracks();
        s.header.tracks = tracks;
        EXPECT_EQ (OpenBytes (WriteOldMacScore (s)), kOpenDamaged) << tracks;
    }
    auto moreTracks = TwoTracks();
    // The header makes one track while the "TRAK" chunk still brings two, so reading on would
    // write to a track that does not exist.
    moreTracks.header.tracks = 1;
    EXPECT_EQ (OpenBytes (WriteOldMacScore (moreTracks)), kOpenDamaged);
    auto wide = TwoTracks();
    wide.systems[0].staffCount = 3;
    EXPECT_EQ (OpenBytes (WriteOldMacScore (wide)), kOpenDamaged);
    auto manyBars = TwoTracks();
    manyBars.header.bars = 30000;
    EXPECT_EQ (OpenBytes (WriteOldMacScore (manyBars)), kOpenDamaged);

    // Every truncation up to the end of "LYRC" is refused, never read past (the chunks
    // behind, here an empty font table of 16 bytes, end the walk where they are cut).
    const auto whole = WriteOldMacScore (TwoTracks());
    // The cuts start with an empty file and go up by five bytes. An odd step makes them fall
    // inside two- and four-byte fields as well as between them.
    for (int n = 0; n < whole.Size() - 16; n += 5)
    {
        TBytes cut;
        cut.block.append (whole.block.getData(), (size_t) n);
        // The check is for anything but success, because the code depends on the cut: in the
        // shortest files even the type mark is incomplete.
        EXPECT_NE (OpenBytes (cut), kOpenOk) << n;
    }
}

// Writes the writer's files as fuzz seeds into the folder KANTOREL_WRITE_SEEDS names
// (run by hand with --gtest_also_run_disabled_tests).
TEST_F (OldMacScore, DISABLED_WritesFuzzSeeds)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KANTOREL_WRITE_SEEDS", {});
    // Without the variable the test stops here, before any folder is made or file written.
    ASSERT_TRUE (folder.isNotEmpty());
    juce::File out (folder);
    out.createDirectory();
    auto plain = TwoTracks();
    auto measures = TwoTracks();
    measures.bars[0].chartEntries = 2;
    measures.bars[0].numberVOffset = -20;
    measures.bars[0].jumps = { MacJump (9, "1."), MacJump (8, ""), MacJump (3, "Fine") };
    auto devices = TwoTracks();
    devices.devices = { { 3, "Port" } };
    auto fonts = TwoTracks();
    fonts.fonts = { { 3, "Bravura" }, { 5, "Vardelo" } };
    fonts.header.fontFamily = 3;
    fonts.bars[0].jumps = { MacJump (9, "1.", 5) };
    auto texts = TwoTracks();
    // 0x88, 0x84 and 0x41 are the same values that the text test above builds from shifted parts,
    // for example (2 << 6) | 4 = 0x84.
    texts.bars[1].items = { MacText (29, 0x88, 0x84, "Caf\xe9", 1), MacText (29, 0x41, 0, "Allegro"),
                            MacText (12, 0, 1, "Title"), MacChord (1, 2, 1, 145, 3, 5) };
    // Numbers the files by their place in the list below, so plain becomes oldmac-0 and fonts
    // oldmac-4. A new score belongs at the end; put in earlier, it would rename the seeds behind
    // it and overwrite files from a former run.
    int k = 0;
    for (const auto* s : { &plain, &measures, &devices, &texts, &fonts })
    {
        const auto bytes = WriteOldMacScore (*s);
        out.getChildFile ("oldmac-" + juce::String (k++)).replaceWithData (bytes.block.getData(), bytes.block.getSize());
    }
}
} // namespace
