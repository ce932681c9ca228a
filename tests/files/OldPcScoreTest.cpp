/*
 * Checks how old version 2 score files are opened, from raw bytes to a saved and reopened score.
 * TwoTracks describes a small score in memory, a test alters a part of it, and the writer turns
 * the result into bytes. Those bytes go either through the whole open, with its question to the
 * user, or straight into the reader of one record. Whole opens are followed up with a round trip
 * or with the result code of a refusal. Opening also touches state outside the score, reached
 * through Files() and LegacyRead(), which several tests check or put back.
 */
#include "support/BinaryScoreFixture.h"
#include "support/OldPcScoreWriter.h"

#include "files/OldPcScore.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/BarNumber.h"
#include "items/BeatChart.h"
#include "items/Ending.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/Meter.h"
#include "items/RawNote.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct OldPcScore : AskingFileFixture
{
    using BinaryScoreFixture::Open;
    int Open (CScore& score, const TOldPcScore& s) { return CScoreFile::Open (score, Write (WriteOldPcScore (s))); }
};

// The base score most tests start from: valid as it stands, so a test that alters one part knows
// what caused a different result. It is returned by value, so changes never leak into another
// test.
TOldPcScore TwoTracks()
{
    TOldPcScore s;
    s.tracks = { TPcTrack {}, TPcTrack { "Bass", "B.", 0x02, 6 } };
    // The counts have to agree with each other: two staves for the two tracks, and numBars equal
    // to the size of bars. A test that changes one of them on its own is describing a damaged
    // file.
    s.systems[0].staves = { TPcStaff {}, TPcStaff {} };
    s.systems[0].numBars = 2;
    s.bars = { TPcBar {}, TPcBar {} };
    // The first cell holds a note at clock 0 and a rest at 480, the second a single rest; these
    // are the items counted after the open.
    s.cells[{ 0, 0 }] = { PcNote (0, 60), PcRest (480) };
    s.cells[{ 1, 1 }] = { PcRest (0) };
    return s;
}

// Walks the live items from first to last and gives 0 when none matches, so it can also prove that
// an item was dropped on reading.
int CountOfType (const CItemBuffer& items, int type)
{
    int n = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        n += i->GetType() == type ? 1 : 0;
    return n;
}
// Gives null when no item has the type. Callers static_cast the result to the item's class, which
// is valid just because GetType() matched, so the type asked for and the class cast to must be
// changed together.
const CBarItem* FirstOfType (const CItemBuffer& items, int type)
{
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->GetType() == type)
            return i;
    return nullptr;
}

// Puts the bar number, both jump forms with text and a beat chart into one measure, so a single
// open covers them side by side.
TOldPcScore WithMeasureItems()
{
    auto s = TwoTracks();
    s.bars[0].items = { PcBarNumberItem (30), PcJumpItem (9, "1."), PcJumpItem (3, "Fine"), PcBeatChartItem (4) };
    return s;
}

TEST_F (OldPcScore, MeasureItemsSurviveASave)
{
    CScore score;
    ASSERT_EQ (Open (score, WithMeasureItems()), kOpenOk) << Files().lastError;
    ExpectRoundTrip (score);
    // A beat chart without entries too.
    auto empty = TwoTracks();
    // With 0 entries the chart has nothing after its fixed part, the smallest size that saving and
    // reopening must handle.
    empty.bars[1].items = { PcBeatChartItem (0) };
    CScore emptyChart;
    ASSERT_EQ (Open (emptyChart, empty), kOpenOk) << Files().lastError;
    ExpectRoundTrip (emptyChart, "empty-chart");
}

TEST_F (OldPcScore, OpensAfterTheQuestionWithoutAFileAndSavesToTheSameXml)
{
    CScore score;
    ASSERT_EQ (Open (score, TwoTracks()), kOpenOk) << Files().lastError;
    EXPECT_EQ (prompt.asked, 1);
    EXPECT_TRUE (prompt.message.startsWith ("Opening old version 2 files is not complete")) << prompt.message;
    EXPECT_EQ (score.GetTracks().Count(), 2);
    EXPECT_EQ (score.GetBars().Count(), 2);
    EXPECT_EQ (score.GetTracks()[1].GetName(), "Bass");
    EXPECT_EQ ((int) score.GetTracks()[1].clef, 6);
    // The opened score is left without a path, although it came from a file on disk.
    EXPECT_TRUE (score.GetFilePath().isEmpty()) << score.GetFilePath();
    EXPECT_EQ ((int) score.GetStoredPrintPct(), 100);
    // Ids follow the order of the tracks, counting from 0.
    EXPECT_EQ ((int) score.GetTracks()[0].uniqueId, 0);
    EXPECT_EQ ((int) score.GetTracks()[1].uniqueId, 1);
    EXPECT_EQ (CountOfType (score.GetTracks()[0].GetTrkBar (0)->Items(), ItemType::kNote), 1);
    EXPECT_EQ (CountOfType (score.GetTracks()[0].GetTrkBar (0)->Items(), ItemType::kRest), 1);
    EXPECT_EQ (CountOfType (score.GetTracks()[1].GetTrkBar (1)->Items(), ItemType::kRest), 1);
    const auto* note = static_cast<const CRawNote*> (FirstOfType (score.GetTracks()[0].GetTrkBar (0)->Items(), ItemType::kNote));
    // Stops the test here when the note is missing, because the next line dereferences it.
    ASSERT_NE (note, nullptr);
    EXPECT_EQ ((int) note->Head (0).pitch, 60);
    EXPECT_EQ (LegacyRead().fileVersion, 0); // the load state is cleared
    EXPECT_FALSE (LegacyRead().pre40);

    ExpectRoundTrip (score);
}

TEST_F (OldPcScore, ADeclinedQuestionGivesOneAndReadsNothing)
{
    prompt.answer = false;
    CScore score;
    // Declining has its own result code, distinct from the codes for damaged files, and the score
    // stays without tracks.
    EXPECT_EQ (Open (score, TwoTracks()), kOpenDeclined);
    EXPECT_EQ (score.GetTracks().Count(), 0);
    // In the new-score preview no question is asked.
    prompt.asked = 0;
    // prompt.answer is still false here, so an OK result also shows that the answer was not
    // consulted. The check of the result is an EXPECT because a failing ASSERT would leave the
    // test before previewOpen is put back.
    Files().previewOpen = true;
    CScore preview;
    EXPECT_EQ (Open (preview, TwoTracks()), kOpenOk) << Files().lastError;
    Files().previewOpen = false;
    EXPECT_EQ (prompt.asked, 0);
}

// A measure holding more than its meter counts its notes; the native reopen starts the
// next measure at the same time.
TEST_F (OldPcScore, AMeasureLongerThanItsMeterReopensWithTheSameTimes)
{
    auto s = TwoTracks();
    // Six notes 480 clocks apart: the last starts at 2400, which is 480 past the 1920 clocks of a
    // 4/4 measure.
    s.cells[{ 0, 0 }] = { PcNote (0, 60), PcNote (480, 62), PcNote (960, 64), PcNote (1440, 65), PcNote (1920, 67),
                          PcNote (2400, 69) };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const int length = score.GetBars()[0].actualLength;
    // Both guards give the later comparisons their meaning: without them, a length cut to the
    // meter or a start time left at 0 would compare equal after the reopen and prove nothing.
    ASSERT_GT (length, 1920);
    const double second = score.GetBars()[1].smpteTime;
    ASSERT_GT (second, 0.0);
    const auto saved = dir.getChildFile ("long.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, saved.getFullPathName()).wasOk()) << Files().lastError;
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, saved), kOpenOk) << Files().lastError;
    EXPECT_EQ ((int) back.GetBars()[0].actualLength, length);
    EXPECT_DOUBLE_EQ (back.GetBars()[1].smpteTime, second);
    ExpectRoundTrip (score, "long");
}

TEST_F (OldPcScore, TrackBytesFollowTheirRules)
{
    struct Case
    {
        int typeByte, capoStrings, type, voices, capo, strings;
    };
    // The low half of capoStrings is the capo and the high half the string count, held to 8: 0x62
    // gives capo 2 and 6 strings, 0xf0 gives capo 0 and 8 strings instead of 15.
    for (const auto& c : std::vector<Case> { { 0x23, 0x62, 3, 1, 2, 6 }, { 0x42, 0x00, 4, 1, 0, 0 },
                                             { 0x10, 0x13, 0, 8, 3, 1 }, { 0x1e, 0xf0, 0, 8, 0, 8 } })
    {
        TPcTrack t;
        t.typeByte = c.typeByte;
        t.capoStrings = c.capoStrings;
        // Both values are too large on purpose. Volume 255 comes out as 96. Of patch 0x141 the low
        // byte 0x41 is kept and 256 taken off, so 65 becomes -191.
        t.volume = 255;
        t.patch = 0x141;
        auto bytes = PcTrackRecord (t, 0);
        ASSERT_EQ (bytes.Size(), 300);
        CScore score;
        score.InitNew (1, 1, false);
        TPcBytes in (static_cast<const uint8_t*> (bytes.block.getData()), bytes.block.getSize());
        ReadPcTrack (score.GetTracks()[0], score, in);
        // A record reader must use up its record exactly; bytes left over here would shift
        // everything read after it in a whole file.
        EXPECT_EQ (in.Left(), 0u);
        EXPECT_EQ ((int) score.GetTracks()[0].trackType, c.type) << c.typeByte;
        EXPECT_EQ ((int) score.GetTracks()[0].numVoices, c.voices) << c.typeByte;
        EXPECT_EQ ((int) score.GetTracks()[0].capo, c.capo) << c.capoStrings;
        EXPECT_EQ ((int) score.GetTracks()[0].numStrings, c.strings) << c.capoStrings;
        EXPECT_EQ ((int) score.GetTracks()[0].voices[0].volume, 96);
        EXPECT_EQ ((int) score.GetTracks()[0].voices[0].patchId, 0x41 - 256);
    }
}

TEST_F (OldPcScore, TrackNamesAreReadAsLatin1UnlessTheyAreUtf8)
{
    auto s = TwoTracks();
    s.tracks[0].name = "Fl\xfbte \x80"; // Latin-1, with a byte no UTF-8 text starts with
    s.tracks[0].abbr = "Fl.";
    s.tracks[1].name = "Cl\xc3\xa9"; // already UTF-8
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    // Each Latin-1 byte becomes the code point of the same number: 0xfb turns into the UTF-8 pair
    // c3 bb, and 0x80 into c2 80. The second name is valid UTF-8 and stays one accented letter;
    // read as Latin-1 it would become two characters.
    EXPECT_EQ (score.GetTracks()[0].GetName(), juce::String::fromUTF8 ("Fl\xc3\xbbte \xc2\x80"));
    EXPECT_EQ (score.GetTracks()[1].GetName(), juce::String::fromUTF8 ("Cl\xc3\xa9"));
    // The names measured at the open are those the saved file gives back.
    ExpectRoundTrip (score);
}

TEST_F (OldPcScore, SystemsAndStavesConvertTheirCoordinates)
{
    TPcSystem s;
    // Old coordinates shrink by 5/6. -1203 gives -1002.5 and is expected as -1002, so the half
    // goes toward zero; the chord offset 720 gives exactly 600.
    s.vOffset = -1203;
    s.staves = { TPcStaff { 2, 6, 0, 720, 1, 2, 0 } };
    auto bytes = PcSystemRecord (s, 0);
    ASSERT_EQ (bytes.Size(), 34 + 102);
    CScore score;
    score.InitNew (1, 1, false);
    CLine line;
    TPcBytes in (static_cast<const uint8_t*> (bytes.block.getData()), bytes.block.getSize());
    ReadPcSystem (line, score, in);
    EXPECT_EQ (in.Left(), 0u);
    EXPECT_EQ ((int) line.vOffset, -1002);
    auto& staff = *line.GetStaffArray()->GetAt (0);
    EXPECT_EQ ((int) staff.key, 2);
    EXPECT_EQ ((int) staff.clefs[3], 6);
    EXPECT_EQ ((int) staff.chordVOffsets[0], 600);
    EXPECT_EQ ((int) staff.chordVOffsets[1], 0);
    EXPECT_EQ ((int) staff.chordVOffsets[3], -1200);
    EXPECT_EQ ((int) staff.numChordRows, 1);
    EXPECT_EQ ((int) staff.brackets[0].type, 1);
    EXPECT_EQ ((int) staff.brackets[0].hOffset, 75);

    // More staves than the document has tracks, or staves past the bytes: refused.
    for (const int count : { 2, 3 })
    {
        TPcSystem wide;
        wide.staffCount = count;
        auto b = PcSystemRecord (wide, 0);
        TPcBytes w (static_cast<const uint8_t*> (b.block.getData()), b.block.getSize());
        CLine l;
        CScore two;
        // Each count hits a different check. 2 staves fit the two tracks, so it is the bytes that
        // run out; 3 staves exceed the single track.
        two.InitNew (count == 2 ? 2 : 1, 1, false);
        EXPECT_THROW (ReadPcSystem (l, two, w), TError) << count;
    }
}

TEST_F (OldPcScore, MeasureRecordsTakeTheirFieldsAndThreeKindsOfItem)
{
    TPcBar m;
    m.tempo = 120;
    m.width = 600;
    // The jump number picks the class: 9 becomes an ending, 8 a plain jumper and 3 with text a
    // text jumper. The item of type 16 is well formed but not converted, and the chart behind it
    // must still be found.
    m.items = { PcBarNumberItem (0), PcJumpItem (9, "1."), PcJumpItem (8, ""), PcJumpItem (3, "D.S. al Coda"),
                PcBarItem (16, PcBytes().Zeros (20)), PcBeatChartItem (3) };
    auto bytes = PcBarRecord (m, 0);
    CScore score;
    score.InitNew (1, 1, false);
    TPcBytes in (static_cast<const uint8_t*> (bytes.block.getData()), bytes.block.getSize());
    auto& bar = score.GetBars()[0];
    ReadPcBar (bar, score, in);
    EXPECT_EQ (in.Left(), 0u);
    // Tempo is kept in hundredths, so 120 becomes 12000, while the width follows the 5/6 rule from
    // 600 to 500.
    EXPECT_EQ ((int) bar.tempo, 12000);
    EXPECT_EQ ((int) bar.width, 500);
    EXPECT_EQ ((int) bar.meter.barClocks, 1920);
    const auto& items = bar.Items();
    const auto* number = static_cast<const CBarNumber*> (FirstOfType (items, ItemType::kBarNumber));
    ASSERT_NE (number, nullptr);
    EXPECT_EQ ((int) number->vOffset, -200);
    EXPECT_EQ ((int) number->size, CBarNumber::kSize);
    const auto* ending = static_cast<const CEnding*> (FirstOfType (items, ItemType::kEnding));
    ASSERT_NE (ending, nullptr);
    EXPECT_EQ ((int) ending->size, CEnding::kSize);
    EXPECT_EQ (ending->GetText(), "1.");
    EXPECT_EQ ((int) ending->startHOffset, 10);
    EXPECT_EQ ((int) ending->textVOffset, 70);
    EXPECT_EQ ((int) FirstOfType (items, ItemType::kJumper)->size, CJumper::kFixedSize);
    const auto* text = static_cast<const CTextJumper*> (FirstOfType (items, ItemType::kTextJumper));
    ASSERT_NE (text, nullptr);
    // Sizes are compared with the constants of the item classes; the length of the text does not
    // add to them.
    EXPECT_EQ ((int) text->size, CTextJumper::kFixedSize);
    EXPECT_EQ (text->GetText(), "D.S. al Coda");
    EXPECT_EQ ((int) text->codaVOffset, 0);
    EXPECT_EQ (CountOfType (items, ItemType::kBeam), 0);
    EXPECT_EQ (CountOfType (items, ItemType::kBeatChart), 1);
    const auto* chart = static_cast<const CBeatChart*> (FirstOfType (items, ItemType::kBeatChart));
    // A chart grows by 8 for each pulse on top of a fixed 22, so 3 pulses give 46. Pulses lie 480
    // clocks apart, which puts the third at 960.
    EXPECT_EQ ((int) chart->size, 8 * 3 + 22);
    EXPECT_EQ ((int) chart->Pulses()[2].clock, 960);
    EXPECT_EQ ((int) chart->Pulses()[1].space, 200); // 240 as an old coordinate

    // A bar number above the staff moves up by 200; a record of size 4098 ends the list.
    TPcBar cut;
    cut.items = { PcBarNumberItem (30), PcBarItem (16, PcBytes().Zeros (20), 4098), PcJumpItem (8, "") };
    auto b = PcBarRecord (cut, 0);
    TPcBytes c (static_cast<const uint8_t*> (b.block.getData()), b.block.getSize());
    // Reads into the bar that was filled above. The jumper from the first read must be gone and
    // the new bar number found first, so reading replaces the old items instead of adding to them.
    ReadPcBar (bar, score, c);
    EXPECT_EQ ((int) static_cast<const CBarNumber*> (FirstOfType (bar.Items(), ItemType::kBarNumber))->vOffset, 230);
    EXPECT_EQ (CountOfType (bar.Items(), ItemType::kJumper), 0);
}

TEST_F (OldPcScore, MetersAreHeldToWhatTheRecordKeeps)
{
    struct Case
    {
        int top, bottom, flags, compTop, compBot, expectTop, expectFlags, expectCompTop, expectCompBot;
    };
    // Numbers the program cannot count keep the measure's 4/4; flag bits beyond the four
    // known ones and composite values out of range are dropped.
    for (const auto& c : std::vector<Case> { { 3, 4, 0xf1, 150, 3, 3, 0x01, 99, 0 }, { 0, 4, 0, 0, 0, 4, 0, 0, 0 },
                                             { 6, 3, 0, 0, 0, 4, 0, 0, 0 }, { 6, 8, 0x02, 2, 8, 6, 0x02, 2, 8 } })
    {
        auto b = PcBytes();
        b.Byte (c.top).Byte (c.bottom).Short (480).Short (1440).Short (1440).Short (480);
        b.Byte (3).Byte (1).Byte (c.flags).Byte (1).Byte (c.compTop).Zeros (2).Byte (c.compBot).Zeros (2);
        b.Byte (4).Zeros (3).Byte (4).Byte (8);
        ASSERT_EQ (b.Size(), 26);
        TMeter meter;
        TPcBytes in (static_cast<const uint8_t*> (b.block.getData()), b.block.getSize());
        ReadPcMeter (meter, in);
        EXPECT_EQ ((int) meter.topNum, c.expectTop) << c.top << "/" << c.bottom;
        EXPECT_EQ ((int) meter.flags, c.expectFlags) << c.flags;
        EXPECT_EQ ((int) meter.compTop[0], c.expectCompTop);
        EXPECT_EQ ((int) meter.compBot[0], c.expectCompBot);
        // The length is worked out from the accepted numbers, not taken from the record, which
        // says 1440 in each case: 6/8 gives 240 * 6 = 1440, but the fallback to 4/4 gives 1920.
        // The max keeps a bottom number of 0 from dividing by zero.
        EXPECT_EQ ((int) meter.barClocks, 1920 / std::max<int> (meter.botNum, 1) * meter.topNum);
    }
}

TEST_F (OldPcScore, DamagedFilesAreRefusedAsUnknown)
{
    // Besides the result, each open must leave the fault count as it was, so the refusal comes
    // from a check and not from a reader failing midway. The load state must be cleared on these
    // failing paths too.
    const auto open = [this] (const TBytes& bytes)
    {
        CScore score;
        const int faults = Files().readerFaults;
        const int result = CScoreFile::Open (score, Write (bytes));
        EXPECT_EQ (Files().readerFaults, faults) << Files().lastError;
        EXPECT_EQ (LegacyRead().fileVersion, 0);
        return result;
    };
    auto wrongTag = TwoTracks();
    wrongTag.scoreTag = 1;
    EXPECT_EQ (open (WriteOldPcScore (wrongTag)), kOpenUnknownType);
    auto longHeader = TwoTracks();
    longHeader.header.length = 65;
    EXPECT_EQ (open (WriteOldPcScore (longHeader)), kOpenUnknownType);
    auto shortHeader = TwoTracks();
    shortHeader.header.length = 8;
    EXPECT_EQ (open (WriteOldPcScore (shortHeader)), kOpenUnknownType);
    // The one case here with a different code: the file is well formed but asks for a newer
    // reader, so it is not reported as unknown.
    auto later = TwoTracks();
    later.header.minVersion = 2000;
    EXPECT_EQ (open (WriteOldPcScore (later)), kOpenLaterVersion);
    auto lower = TwoTracks();
    lower.header.tag = "krp1";
    EXPECT_EQ (open (WriteOldPcScore (lower)), kOpenUnknownType);

    // Counts: no tracks, more than a document has, more measures than the file holds.
    auto none = TwoTracks();
    none.tracks.clear();
    none.systems[0].staves.clear();
    EXPECT_EQ (open (WriteOldPcScore (none)), kOpenUnknownType);
    auto many = TOldPcScore {};
    many.tracks.assign (129, TPcTrack {});
    many.systems[0].staves.clear();
    EXPECT_EQ (open (WriteOldPcScore (many)), kOpenUnknownType);
    {
        // Patches the finished bytes, since the writer takes the count from the description. The
        // offset is added up by hand to 64, so a change in the size of anything before it would
        // make this damage a different field.
        auto bytes = WriteOldPcScore (TwoTracks());
        // The measure count of "SCOR" (at 8 + 26 + 8 + 22) far beyond the bytes.
        static_cast<uint8_t*> (bytes.block.getData())[8 + 26 + 8 + 22 + 1] = 0x7f;
        EXPECT_EQ (open (bytes), kOpenUnknownType);
    }
    // A cell whose byte count runs past the file, a cell record past its cell.
    auto cellPast = TwoTracks();
    // The record announces 40 bytes, but the cell supplies 10.
    cellPast.cells[{ 1, 1 }] = { PcBytes().Short (40).Byte (128).Byte (100).Zeros (6) };
    EXPECT_EQ (open (WriteOldPcScore (cellPast)), kOpenUnknownType);

    // Every truncation is refused, never read past.
    const auto whole = WriteOldPcScore (TwoTracks());
    // Starts at the empty file and stops short of the full size, which would open. The odd step
    // makes cuts fall on even and odd offsets, inside fields as well as between them. Which
    // refusal code comes back is left open.
    for (int n = 0; n < whole.Size(); n += 7)
    {
        TBytes cut;
        cut.block.append (whole.block.getData(), (size_t) n);
        EXPECT_NE (open (cut), kOpenOk) << n;
    }
}

// Writes the writer's files as fuzz seeds into the folder KANTOREL_WRITE_SEEDS names
// (run by hand with --gtest_also_run_disabled_tests).
TEST_F (OldPcScore, DISABLED_WritesFuzzSeeds)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KANTOREL_WRITE_SEEDS", {});
    // Without the variable the test stops before it creates a folder or writes a file.
    ASSERT_TRUE (folder.isNotEmpty());
    juce::File out (folder);
    out.createDirectory();
    auto plain = TwoTracks();
    auto measures = WithMeasureItems();
    auto kinds = TwoTracks();
    // Gives the two tracks the type bytes that TrackBytesFollowTheirRules reads as types 3 and 4,
    // so the seeds also reach those kinds of track.
    kinds.tracks[0].typeByte = 0x23;
    kinds.tracks[1].typeByte = 0x42;
    int k = 0;
    for (const auto* s : { &plain, &measures, &kinds })
    {
        const auto bytes = WriteOldPcScore (*s);
        // Numbered names, version2-0 to version2-2, make a second run overwrite the earlier seeds.
        out.getChildFile ("version2-" + juce::String (k++)).replaceWithData (bytes.block.getData(), bytes.block.getSize());
    }
}
} // namespace
