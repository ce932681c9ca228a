/*
 * Builds score files in the older binary layout byte by byte, opens them through CScoreFile::Open
 * and checks what arrives in the CScore. The Stored helpers make single item records, TwoTracks
 * and WithItems set up a TBinaryScore around them, and WriteBinaryScore turns that into the bytes
 * of a file. Many tests then save the score as XML, reopen it and save it again: the two saves
 * must inflate to the same text, which shows that nothing was lost or converted twice. Progress
 * hooks, playback hooks and the batch flag are global, so a test that sets them puts them back
 * before it ends.
 */
#include "support/BinaryScoreFixture.h"

#include "files/BinaryScore.h"
#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "files/ScoreFile.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/ItemLegacy.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/Ottava.h"
#include "items/Rest.h"
#include "items/Text.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"
#include "settings/FontTable.h"
#include "widgets/ProgressBar.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace kantorel;
using kantorel::test::TBinaryScore;
using kantorel::test::TBytes;
using kantorel::test::WriteBinaryScore;

namespace
{
// Adds nothing to the shared fixture but a name, under which googletest groups and lists the tests
// below.
struct BinaryScore : test::BinaryScoreFixture
{
};

// The small valid score that the tests start from and then change in one or two places: two
// tracks, the second named, and three measures.
TBinaryScore TwoTracks()
{
    TBinaryScore s;
    s.tracks.resize (2);
    s.tracks[1].name = "Bass";
    s.bars = 3;
    // The first system has to be widened together with the measure count, so that it spans all
    // three measures.
    s.systems[0].numBars = 3;
    return s;
}

// An ottava record as the files store it: its kind in the low bits of the flag byte,
// the offset in old units (72 becomes 300).
TBytes StoredOttava (int type, int version = 1056)
{
    test::TStoredItem item;
    item.type = COttava::kCode;
    // The 4 stands for the bytes just written (1 + 1 + 2), so header and body together come to
    // COttava::kSize. Old units grow by 25/6 on loading, hence 72 * 25 / 6 = 300.
    item.body.Byte (type).Byte (0).Short (72).Zeros (COttava::kSize - kBarItemHeaderSize - 4);
    return test::StoredItem (item, version);
}
// An old expression record of kind k with the int32 at 36 stored big-endian, and text.
TBytes StoredExpression (int kind, std::array<uint8_t, 4> value, const char* text = "", int version = 1056)
{
    test::TStoredItem item;
    item.type = ItemType::kExpression;
    item.clock = 480;
    item.slot = 256;
    auto& b = item.body;
    b.Short (24).Short (-12).Short (0).Short (0).Short (0).Short (0); // offsets, end
    // Bit 0x10 tells that a text follows and is set only for a text that is not empty; the kind
    // sits in the bits below it.
    b.Byte (kind | (text[0] != 0 ? 0x10 : 0)).Byte (0).Byte (0).Byte (0);
    // The caller gives the four bytes in the order they have in memory after loading, and they are
    // written back to front. { 6, 5, 4, 3 } is stored as 3, 4, 5, 6 and must come back as 6, 5, 4,
    // 3.
    b.Byte (value[3]).Byte (value[2]).Byte (value[1]).Byte (value[0]);
    b.Short (0).Short (12).Short (0);
    for (const char* c = text; *c != 0; ++c)
        b.Byte ((uint8_t) *c);
    // Pads header and body to 84 + 40 = 124 bytes whatever the text's length, which also ends the
    // text with a zero. The text has to be short enough that this count stays above zero.
    b.Zeros (84 + 40 - kBarItemHeaderSize - b.Size());
    return test::StoredItem (item, version);
}

// Makes a dynamic record. The index shares its byte with four one-bit fields, so it must lie in 0
// to 15; a larger one would lose its upper bits in the cast.
TBytes StoredDynamic (int index, int value, int version = 1056)
{
    test::TStoredItem item;
    item.type = ItemType::kDynamic;
    // StoreCurrentBits takes the byte as the program lays it out, with the widths of its fields,
    // which add up to 8. Index 5 goes in as 0x50, above the four single bits.
    item.body.Short (0).Byte (StoreCurrentBits ((uint8_t) (index << 4), { 1, 1, 1, 1, 4 })).Byte (value).Short (6);
    // Records from version 1024 on are two bytes longer, so the version given here must be that of
    // the file the record goes into.
    if (version >= 1024)
        item.body.Byte (7).Byte (0);
    return test::StoredItem (item, version);
}

// A quarter rest with two rest marks (old kinds 38 and 40), as the files store it.
TBytes StoredRestWithMarks (int version = 1056)
{
    test::TStoredItem item;
    item.type = ItemType::kRest;
    item.clock = 480;
    auto& b = item.body;
    b.Byte (0).Byte (0).Byte (StoreCurrentBits (CRawHead::kIsRhythmic, { 1, 1, 1, 1, 1, 1, 2 }));
    // The widths 1, 3 and 4 fill the byte: the three-bit field gets 2 and the four-bit field gets
    // 4, together 0x44 before the bits are put in stored order.
    b.Byte (StoreCurrentBits ((4 << 4) | (2 << 1), { 1, 3, 4 })).Byte (0).Byte (0);
    // Each mark starts with its own length, 40, which counts the length field too: 2 + 1 + 1 + 2 +
    // 2 + 32. A change to the fields must keep that sum.
    for (const int kind : { 38, 40 })
        b.Short (40).Byte (kind).Byte (0).Short (24).Short (0).Zeros (32);
    return test::StoredItem (item, version);
}

// An old single-font text: flags (single font, system text), four old coordinates, a
// plain enclosure, the Latin-1 text and its font (stored family 0, 20 points).
TBytes StoredText (const std::string& text, int version = 1056)
{
    test::TStoredItem item;
    item.type = ItemType::kText;
    item.clock = 240;
    auto& b = item.body;
    // The widths are 1, 1, 1, 2 and 3: 0x04 sets the third single bit, and 1 << 5 puts a 1 in the
    // three-bit field at the top.
    b.Byte (StoreCurrentBits (0x04 | (1 << 5), { 1, 1, 1, 2, 3 })).Byte (0);
    b.Long (24).Long (-12).Long (0).Long (0);
    b.Zeros (10).Short (16).Short (0);
    // Room for the text and at least one zero, rounded to an even count: 4 characters take 6
    // bytes, and 5 characters also take 6.
    const int n = (int) (text.size() + 2) & ~1;
    b.Short (n);
    for (const char c : text)
        b.Byte ((uint8_t) c);
    b.Zeros (n - (int) text.size());
    b.Bytes (test::Font (0, 20));
    return test::StoredItem (item, version);
}

// An old lyric with its Latin-1 syllable (the text flag set).
TBytes StoredLyric (const std::string& syllable)
{
    test::TStoredItem item;
    item.type = ItemType::kLyric;
    item.clock = 480;
    auto& b = item.body;
    // The same even length as for a text, with at least one closing zero: a syllable of 3 bytes
    // takes 4.
    const int n = (int) (syllable.size() + 2) & ~1;
    b.Byte (StoreCurrentBits (0x08, { 1, 1, 1, 1, 1, 1, 2 })).Byte (0).Short (0).Short (0).Short (0).Short (0).Short (n).Short (0);
    // Fills the fixed part up to its full size, so that the syllable starts directly behind it.
    // The header is subtracted because StoredItem is given only the body here.
    b.Zeros (CLyric::kFixedSize - kBarItemHeaderSize - b.Size());
    for (const char c : syllable)
        b.Byte ((uint8_t) c);
    b.Zeros (n - (int) syllable.size());
    return test::StoredItem (item);
}

// A score whose cells and measures hold records of the classes that convert themselves.
TBinaryScore WithItems (int version = 1056)
{
    auto s = TwoTracks();
    s.version = version;
    // The minimum version must not exceed the file's own, so a file of version 900 asks for 900
    // and one of 1056 asks for 1024.
    s.minVersion = std::min (version, 1024);
    // Cells are keyed by track and measure, while conductorItems below is keyed by measure alone.
    // The version goes to each record as well as to the file, since the record layout depends on
    // it.
    s.cells[{ 0, 0 }] = { StoredOttava (0, version), StoredDynamic (5, 80, version), StoredExpression (2, { 6, 5, 4, 3 }, "cresc.", version) };
    s.cells[{ 1, 2 }] = { StoredExpression (0, {}, "rit.", version) };
    s.conductorItems[1] = { StoredExpression (1, { 0x40, 0x1f, 0x40, 0x1f }, "", version) };
    return s;
}
} // namespace

// Follows each kind of record from its stored bytes to the loaded fields, once in a track's cell
// and once among a measure's own items, then checks that saving and reopening changes nothing
// more.
TEST_F (BinaryScore, ItemRecordsComeToThePresentLayoutAndSurviveASave)
{
    CScore score;
    ASSERT_EQ (Open (score, WithItems()), kOpenOk) << Files().lastError;
    std::vector<const CBarItem*> cell;
    // The items come in the order they were stored: ottava, dynamic, expression. The indexes 1 and
    // 2 used below rest on that.
    score.GetTracks()[0].GetTrkBar (0)->Items().ForEachLive ([&] (CBarItem& i) { cell.push_back (&i); });
    ASSERT_EQ (cell.size(), 3u);
    const auto& e = *reinterpret_cast<const CExpression*> (cell[2]);
    // The reference above was made without looking at the record's class, so this check has to
    // stop the test before any field of CExpression is read.
    ASSERT_EQ (e.type, ItemType::kExpression);
    EXPECT_EQ (e.clock, 480);
    EXPECT_EQ (e.slot, 256);
    // Old units times 25/6: the stored 24 becomes 100, and the -12 below becomes -50.
    EXPECT_EQ (e.hOffset, 100);
    EXPECT_EQ (e.vOffset, -50);
    EXPECT_EQ (e.GetKind(), 2);
    // The value was given as { 6, 5, 4, 3 }: bank is its first byte and ctrlNum its third, so both
    // being right shows that the byte order was turned round.
    EXPECT_EQ (e.data.bank, 6);
    EXPECT_EQ (e.data.ctrlNum, 4);
    EXPECT_STREQ (e.TextBytes(), "cresc.");
    const auto& d = *reinterpret_cast<const CDynamic*> (cell[1]);
    EXPECT_EQ (d.index, 5);
    EXPECT_EQ (d.value, 80);
    // The stored 6 becomes 25 by the change of units, and the load adds 75 for a dynamic.
    EXPECT_EQ (d.hOffset, 25 + 75);
    const auto* text = reinterpret_cast<const CExpression*> (score.GetTracks()[1].GetTrkBar (2)->Items().FirstLive());
    ASSERT_NE (text, nullptr);
    EXPECT_STREQ (text->TextBytes(), "rit.");
    const CExpression* tempo = nullptr;
    score.GetBars()[1].Items().ForEachLive ([&] (CBarItem& i) { if (i.type == ItemType::kExpression) tempo = reinterpret_cast<const CExpression*> (&i); });
    ASSERT_NE (tempo, nullptr);
    EXPECT_EQ (tempo->GetKind(), 1);
    // The first two bytes given were 0x40 and 0x1f, read with the low byte first: 0x1f40 is 8000.
    EXPECT_EQ (tempo->startTempo, 8000);

    const auto first = dir.getChildFile ("items.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, first.getFullPathName()).wasOk()) << Files().lastError;
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, first), kOpenOk) << Files().lastError;
    const auto second = dir.getChildFile ("items2.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (back, second.getFullPathName()).wasOk());
    // The texts are compared inflated, so a difference points to the XML itself and not to its
    // compression.
    EXPECT_EQ (Inflated (first), Inflated (second));
}

// Rests are stored both among a measure's items and in a track's cell, as the two places are
// loaded into different buffers and the marks must be converted in each.
TEST_F (BinaryScore, ARestAmongAMeasuresItemsKeepsItsMarksThroughASave)
{
    auto s = TwoTracks();
    s.conductorItems[0] = { StoredRestWithMarks() };
    s.cells[{ 0, 1 }] = { StoredRestWithMarks() };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto marksOf = [] (CItemBuffer& items)
    {
        std::vector<int> kinds;
        items.ForEachLive ([&] (CBarItem& i) {
            // Leaves only the callback for this one item; the walk goes on with the next.
            if (i.type != ItemType::kRest)
                return;
            const auto& rest = static_cast<const CRest&> (i);
            for (int m = 0; m < rest.GetMarkCount(); ++m)
                if (const auto* mark = rest.GetMark (m))
                    kinds.push_back (mark->kind);
        });
        return kinds;
    };
    // The stored kinds 38 and 40 each come one higher in the present numbering. The same list is
    // expected after the save, so a reopened file must not raise them again.
    const std::vector<int> expected { 39, 41 };
    EXPECT_EQ (marksOf (score.GetBars()[0].Items()), expected);
    EXPECT_EQ (marksOf (score.GetTracks()[0].GetTrkBar (1)->Items()), expected);

    const auto first = dir.getChildFile ("rest.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, first.getFullPathName()).wasOk()) << Files().lastError;
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, first), kOpenOk) << Files().lastError;
    EXPECT_EQ (marksOf (back.GetBars()[0].Items()), expected);
    EXPECT_EQ (marksOf (back.GetTracks()[0].GetTrkBar (1)->Items()), expected);
    const auto second = dir.getChildFile ("rest2.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (back, second.getFullPathName()).wasOk());
    EXPECT_EQ (Inflated (first), Inflated (second));
}

// Old texts bring three conversions at once: Latin-1 to UTF-8, old units to new, and a stored font
// to one of the present table. All must hold after a save as well.
TEST_F (BinaryScore, TextsOpenWithTheirFontsAndSurviveASave)
{
    auto s = TwoTracks();
    s.cells[{ 0, 0 }] = { StoredText ("Allegro \xe0 la"), StoredLyric ("S\xfc\xdf") };
    s.conductorItems[2] = { StoredText ("Coda") };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto* text = reinterpret_cast<const CText*> (score.GetTracks()[0].GetTrkBar (0)->Items().FirstLive());
    ASSERT_NE (text, nullptr);
    ASSERT_EQ (text->type, ItemType::kText);
    // The single Latin-1 byte e0 becomes the two bytes c3 a0, so the text grows by a byte while
    // its characters stay the same.
    EXPECT_EQ (text->GetText(), juce::String (juce::CharPointer_UTF8 ("Allegro \xc3\xa0 la")));
    EXPECT_EQ (text->hOffset, 100);
    EXPECT_EQ (text->GetSingleFont().size, 14); // a file before 5.0
    EXPECT_FALSE (GetFontFamilyName (text->GetSingleFont().family).isEmpty());
    const CText* coda = nullptr;
    score.GetBars()[2].Items().ForEachLive ([&] (CBarItem& i) { if (i.type == ItemType::kText) coda = reinterpret_cast<const CText*> (&i); });
    ASSERT_NE (coda, nullptr);
    EXPECT_EQ (coda->GetText(), "Coda");

    const auto first = dir.getChildFile ("text.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, first.getFullPathName()).wasOk()) << Files().lastError;
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, first), kOpenOk) << Files().lastError;
    // FirstLive is enough here because the text was stored ahead of the lyric in this cell. The
    // lyric has to be searched for by its type.
    const auto* again = reinterpret_cast<const CText*> (back.GetTracks()[0].GetTrkBar (0)->Items().FirstLive());
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->GetText(), text->GetText());
    EXPECT_EQ (again->GetSingleFont().size, 14);
    const CLyric* lyric = nullptr;
    back.GetTracks()[0].GetTrkBar (0)->Items().ForEachLive ([&] (CBarItem& i) { if (i.type == ItemType::kLyric) lyric = reinterpret_cast<const CLyric*> (&i); });
    ASSERT_NE (lyric, nullptr);
    EXPECT_EQ (lyric->GetText(), juce::String (juce::CharPointer_UTF8 ("S\xc3\xbc\xc3\x9f")));
    const auto second = dir.getChildFile ("text2.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (back, second.getFullPathName()).wasOk());
    EXPECT_EQ (Inflated (first), Inflated (second));
}

// The load steps the main window's progress bar and resets it on every way out; a
// batch run leaves it alone.
TEST_F (BinaryScore, TheLoadStepsTheProgressBarOutsideABatchRun)
{
    std::vector<double> steps;
    // The hook keeps a reference to the local vector, so it must be taken out again before the
    // test returns; the Reset at the end is there for that.
    Progress().stepProgress = [&steps] (double f) { steps.push_back (f); };
    // Kept so that the flag can be put back at the end, since Files() is shared with the other
    // tests.
    const bool batch = Files().batchMode;
    Files().batchMode = false;
    CScore score;
    ASSERT_EQ (Open (score, TwoTracks()), kOpenOk) << Files().lastError;
    ASSERT_GE (steps.size(), 3u);
    EXPECT_DOUBLE_EQ (steps.front(), 0.1);
    // A step of 0 is how the reset shows up in the list, so it has to be the last entry.
    EXPECT_DOUBLE_EQ (steps.back(), 0.0);
    double sum = 0;
    for (const double f : steps)
        sum += f;
    // The steps are shares that the bar adds up, not positions, so together they may not pass the
    // whole.
    EXPECT_LE (sum, 1.0);

    // Cut short: the reader throws, the bar is reset all the same.
    steps.clear();
    const auto whole = test::WriteBinaryScore (TwoTracks());
    TBytes cut;
    // Half the file keeps a valid start, so the load gets under way and takes some steps before it
    // runs out of bytes.
    cut.block.append (whole.block.getData(), (size_t) whole.Size() / 2);
    CScore damaged;
    EXPECT_NE (CScoreFile::Open (damaged, Write (cut)), kOpenOk);
    ASSERT_FALSE (steps.empty());
    EXPECT_DOUBLE_EQ (steps.back(), 0.0);

    steps.clear();
    Files().batchMode = true;
    CScore batchScore;
    ASSERT_EQ (Open (batchScore, TwoTracks()), kOpenOk);
    EXPECT_TRUE (steps.empty());
    Files().batchMode = batch;
    Progress().Reset();
}

// The voice names of the file come as the instruments of their devices name them.
TEST_F (BinaryScore, VoiceNamesAreAdaptedToTheirDevices)
{
    auto s = TwoTracks();
    s.version = 1056;
    s.tracks[0].voiceName = "Strings";
    s.tracks[0].deviceId = 2;
    std::vector<std::pair<int, int>> asked; // voice, device
    // Stands in for the program's own naming: it notes who was asked and marks the name with the
    // device, so the result shows which device was used.
    PlaybackServices().adaptVoiceName = [&asked] (int voice, int device, int, const juce::String& name)
    {
        asked.push_back ({ voice, device });
        return name + " (port " + juce::String (device) + ")";
    };
    // Pretends that the computer has four outputs, 0 to 3; an empty name tells that there is no
    // such port.
    PlaybackServices().portName = [] (int device) { return device < 4 ? "Port " + juce::String (device) : juce::String(); };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    // Taken out straight after the load, before any check can end the test, because the hook
    // refers to the local list.
    PlaybackServices().Reset();
    ASSERT_EQ (asked.size(), 1u); // only voices with a name
    // The stored track name belongs to voice 1; voice 0 stays without one, as the last check
    // confirms.
    EXPECT_EQ (asked[0].first, 1);
    // Uses the device that the hook was asked about and not the stored 2, because loading may move
    // a track to another device.
    EXPECT_EQ (score.GetTracks()[0].GetVoiceName (1), "Strings (port " + juce::String (asked[0].second) + ")");
    EXPECT_TRUE (score.GetTracks()[0].GetVoiceName (0).isEmpty());
    ExpectRoundTrip (score, "voices");
}

// Expression texts of older files are Latin-1: they open as the same characters and
// reopen to the same record.
TEST_F (BinaryScore, ExpressionTextsAreConvertedFromLatin1)
{
    auto s = TwoTracks();
    s.cells[{ 0, 0 }] = { StoredExpression (2, { 6, 5, 4, 3 }, "cr\xe9sc. \xe0 2") };
    s.conductorItems[1] = { StoredExpression (0, {}, "\xc0 tempo") };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const CExpression* inCell = nullptr;
    score.GetTracks()[0].GetTrkBar (0)->Items().ForEachLive ([&] (CBarItem& i) {
        if (i.type == ItemType::kExpression)
            inCell = static_cast<const CExpression*> (&i);
    });
    ASSERT_NE (inCell, nullptr);
    EXPECT_EQ (inCell->GetText(), juce::String (juce::CharPointer_UTF8 ("cr\xc3\xa9sc. \xc3\xa0 2")));
    // Each accented letter takes two bytes in UTF-8 instead of one, so this text grows from 10 to
    // 12 bytes. The record's stored size has to follow, or a walk over the buffer would miss the
    // next item.
    EXPECT_EQ ((int) inCell->size, inCell->ComputeSize());
    const CExpression* inBar = nullptr;
    score.GetBars()[1].Items().ForEachLive ([&] (CBarItem& i) {
        if (i.type == ItemType::kExpression)
            inBar = static_cast<const CExpression*> (&i);
    });
    ASSERT_NE (inBar, nullptr);
    EXPECT_EQ (inBar->GetText(), juce::String (juce::CharPointer_UTF8 ("\xc3\x80 tempo")));
    ExpectRoundTrip (score, "latin1");
}

// Device numbers in a file belong to the computer that wrote it. A number whose output can't be
// found here falls back to device 0 in every voice of the track.
TEST_F (BinaryScore, StoredDevicesMoveToTheOutputsOfThisComputer)
{
    auto s = TwoTracks();
    s.tracks[0].deviceId = 5;
    s.tracks[1].deviceId = 2001; // a plug-in, whose set-up the file does not give here
    TBytes devices;
    // One entry: device 5, the 7 bytes that its name takes, and the name itself. The test expects
    // no output of that name here.
    devices.Short (1).Short (5).Byte (7).Text ("Missing", 7);
    s.optional.push_back ({ "ODEV", devices });
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    for (int t = 0; t < 2; ++t)
        for (const auto& v : score.GetTracks()[t].voices)
            EXPECT_EQ ((int) v.deviceId, 0) << t;

    // Without an "ODEV" chunk every track goes to device 0.
    s.optional.clear();
    CScore plain;
    ASSERT_EQ (Open (plain, s), kOpenOk) << Files().lastError;
    EXPECT_EQ ((int) plain.GetTracks()[0].voices[0].deviceId, 0);
}

// The plain way through: a binary file opens, gets a path with the native extension, and after one
// save behaves like any native file.
TEST_F (BinaryScore, OpensAndSavesAsTheNativeFormatThatReopensToTheSameXml)
{
    CScore score;
    const auto file = Write (WriteBinaryScore (TwoTracks()));
    ASSERT_EQ (CScoreFile::Open (score, file), kOpenOk) << Files().lastError;
    EXPECT_EQ (score.GetTracks().Count(), 2);
    EXPECT_EQ (score.GetBars().Count(), 3);
    EXPECT_EQ (score.GetTracks()[1].GetName(), "Bass");
    EXPECT_EQ (score.GetTracks()[0].GetTrkBarCount(), 3);
    EXPECT_TRUE (score.GetFilePath().endsWith (".kntx")) << score.GetFilePath();
    // The tracks are numbered in file order, starting from 0.
    EXPECT_EQ (score.GetTracks()[0].uniqueId, 0);
    EXPECT_EQ (score.GetTracks()[1].uniqueId, 1);
    // LegacyRead() is global: a version left behind would make a later load of another file follow
    // the rules of this one.
    EXPECT_EQ (LegacyRead().fileVersion, 0); // the load state is cleared
    EXPECT_FALSE (LegacyRead().oldMac);

    const auto first = dir.getChildFile ("first.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, first.getFullPathName()).wasOk()) << Files().lastError;
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, first), kOpenOk) << Files().lastError;
    const auto second = dir.getChildFile ("second.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (back, second.getFullPathName()).wasOk());
    EXPECT_EQ (Inflated (first), Inflated (second));
}

// Checks header values that are not taken over as they stand. Each case starts from a fresh
// TwoTracks, so no change carries over to the next.
TEST_F (BinaryScore, HeaderFieldsFollowTheirRules)
{
    struct Case
    {
        // Not a plain shift: 1 falls to 0 and 2 to 1, but 3 stays 3.
        int viewIn, viewOut;
    } views[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 3 } };
    for (const auto& c : views)
    {
        auto s = TwoTracks();
        s.viewtype = c.viewIn;
        CScore score;
        ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
        EXPECT_EQ (score.GetViewType(), c.viewOut) << c.viewIn;
    }
    struct Page
    {
        // Page sizes shrink by 100/120: 12240 becomes 10200 and 15840 becomes 13200. A page stored
        // wider than high comes out with the same upright size, and only landScape tells the two
        // apart.
        int w, h, version;
        int wantW, wantH;
        bool landscape;
    } pages[] = {
        { 12240, 15840, 1056, 10200, 13200, false },
        { 15840, 12240, 1056, 10200, 13200, true },
        // Below 4.0 the stored size is first scaled by the print percentage (here 50).
        { 12240, 15840, 1000, 5100, 6600, false },
    };
    for (const auto& p : pages)
    {
        auto s = TwoTracks();
        s.pageW = p.w, s.pageH = p.h, s.version = p.version, s.minVersion = 0, s.printPct = 50;
        if (p.version < 1024)
            s.printPct = 10; // (v * 200 + 199) / 400
        CScore score;
        ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
        if (p.version >= 1024)
        {
            EXPECT_EQ (score.GetPaper().width, p.wantW);
            EXPECT_EQ (score.GetPaper().height, p.wantH);
        }
        else
        {
            // The scaling comes first and is cut to a whole number before the change of units:
            // (12240 * 200 + 199) / 400 is 6120, and 6120 * 100 / 120 is 5100.
            EXPECT_EQ (score.GetPaper().width, (int) ((12240LL * 200 + 199) / 400 * 100 / 120));
        }
        EXPECT_EQ (score.GetPaper().landScape, p.landscape);
    }
    auto s = TwoTracks();
    s.multiRestPct = 0;
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk);
    // A stored 0 counts as not set and is replaced by 90.
    EXPECT_EQ (score.GetMultiRestPct(), 90);
    EXPECT_EQ (score.GetTimeCode().centerText, 1);
}

// Each case breaks one rule of an otherwise good score. Where tracks are added or removed, the
// staff count is changed with them, so that it can't be the reason for the refusal. The missing
// end marker is the one case that must still open.
TEST_F (BinaryScore, RefusalsNameTheReason)
{
    struct Case
    {
        const char* what;
        std::function<void (TBinaryScore&)> change;
        int result;
    } cases[] = {
        { "sibling tag", [] (TBinaryScore& s) { s.firstTag = "TWSC"; }, kOpenUnknownType },
        { "lower-case tag", [] (TBinaryScore& s) { s.firstTag = "krsc"; }, kOpenUnknownType },
        { "later minimum version", [] (TBinaryScore& s) { s.minVersion = 1300; }, kOpenLaterVersion },
        { "no tracks", [] (TBinaryScore& s) { s.tracks.clear(); s.systems[0].numStaves = 0; }, kOpenUnknownType },
        { "129 tracks", [] (TBinaryScore& s) { s.tracks.resize (129); s.systems[0].numStaves = 1; }, kOpenUnknownType },
        { "more staves than tracks", [] (TBinaryScore& s) { s.systems[0].numStaves = 3; }, kOpenUnknownType },
        { "65 articulation records",
          [] (TBinaryScore& s) { s.version = 1056; s.tracks[0].articulationCount = 65; }, kOpenUnknownType },
        { "no end marker",
          [] (TBinaryScore& s) { s.endMarker = false; }, kOpenOk },
    };
    for (const auto& c : cases)
    {
        auto s = TwoTracks();
        c.change (s);
        CScore score;
        EXPECT_EQ (Open (score, s), c.result) << c.what;
        if (c.result != kOpenOk)
        {
            EXPECT_FALSE (Files().lastError.isEmpty()) << c.what;
            // A refused file must leave the score without tracks, not half filled.
            EXPECT_TRUE (score.GetTracks().IsEmpty()) << c.what;
        }
    }
}

// Unknown chunks may follow the score. They are stepped over by their length, so that length has
// to be checked against the bytes that are really left.
TEST_F (BinaryScore, OptionalChunksAreSkippedOrRefusedByTheirLengths)
{
    auto s = TwoTracks();
    // The writer's end marker is left off because the chunks have to come before it; the good file
    // gets its four ff bytes by hand.
    s.endMarker = false;
    auto bytes = WriteBinaryScore (s);
    TBytes unknown;
    unknown.Zeros (10);
    // Works on a copy, so that the cases below start again from the same unextended bytes.
    const auto good = TBytes (bytes).Chunk ("XTRA", unknown).Byte (0xff).Byte (0xff).Byte (0xff).Byte (0xff);
    CScore score;
    EXPECT_EQ (CScoreFile::Open (score, Write (good)), kOpenOk) << Files().lastError;

    // Ten bytes follow the chunk header. A length of 11 reaches one byte past the end and
    // 0x7fffffff far past it, and a negative one would lead backwards. All must be refused.
    for (int64_t length : { -8LL, -1LL, 11LL, 0x7fffffffLL })
    {
        auto bad = TBytes (bytes).Tag ("XTRA").Long (length).Bytes (unknown);
        CScore other;
        EXPECT_EQ (CScoreFile::Open (other, Write (bad)), kOpenUnknownType) << length;
    }
    // Four bytes that are not the end marker and no room for a chunk header.
    auto torn = TBytes (bytes).Tag ("XTRA");
    CScore other;
    EXPECT_EQ (CScoreFile::Open (other, Write (torn)), kOpenUnknownType);
}

TEST_F (BinaryScore, EveryTruncationIsRefusedOrRead)
{
    auto s = TwoTracks();
    // Puts an item record into the file, so that some of the cuts fall inside one.
    s.cells[{ 0, 0 }].push_back (StoredOttava (1));
    const auto bytes = WriteBinaryScore (s);
    const auto* data = static_cast<const char*> (bytes.block.getData());
    // Tries every shorter file, from the empty one to the one that lacks a single byte. The marker
    // is the last four bytes, so a cut that leaves 1 to 3 of them must open just as one that
    // leaves none.
    for (int n = 0; n < bytes.Size(); ++n)
    {
        TBytes cut;
        cut.block.append (data, (size_t) n);
        CScore score;
        const int r = CScoreFile::Open (score, Write (cut));
        // Only the end marker may be missing.
        if (n >= bytes.Size() - 4)
            EXPECT_EQ (r, kOpenOk) << n;
        else
            EXPECT_NE (r, kOpenOk) << n;
    }
}

// Stores values at or beyond the edge of their range, so that clamping and renumbering show. The
// second track mostly holds the opposite edge or the plain default.
TEST_F (BinaryScore, TrackRecordsConvertTheirFields)
{
    auto s = TwoTracks();
    s.tracks[0].name = "Flute,Alto";
    s.tracks[0].staffPct = 75;
    s.tracks[0].pan = -64;
    s.tracks[0].volume = 255;
    s.tracks[0].drumHead0 = 5;
    s.tracks[0].voices = 12;
    s.tracks[1].pan = 63;
    s.tracks[1].drumHead0 = 8;
    s.tracks[1].type = 1; // drums
    s.tracks[1].articulationCount = 3;
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto& a = score.GetTracks()[0];
    const auto& b = score.GetTracks()[1];
    // The comma in the stored name comes back as a backslash.
    EXPECT_EQ (a.GetName(), "Flute\\Alto");
    // 75 percent of the full staff size 24, which the other track keeps, is 18.
    EXPECT_EQ (a.staffSize, 18);
    EXPECT_EQ (score.GetTracks()[1].staffSize, 24);
    // Stored pans run from -64 to 63 and are moved up by 64, which gives 0 and 127 at the two
    // ends.
    EXPECT_EQ (a.voices[0].pan, 0);
    EXPECT_EQ (b.voices[0].pan, 127);
    EXPECT_EQ (a.voices[0].volume, 96);
    // The stored count of 12 is brought down to 8 voices.
    EXPECT_EQ (a.numVoices, 8);
    EXPECT_EQ (b.trackType, 3);
    EXPECT_EQ (b.drumMap[0].head, 11);
}

// Old files store one ottava per measure. Neighbours of the same kind in a track are joined into
// the first, and the others vanish from their cells.
TEST_F (BinaryScore, OttavasOverRunsOfMeasuresBecomeOne)
{
    auto s = TwoTracks();
    for (int b = 0; b < 3; ++b)
        s.cells[{ 0, b }].push_back (StoredOttava (0));
    s.cells[{ 1, 0 }].push_back (StoredOttava (0));
    s.cells[{ 1, 1 }].push_back (StoredOttava (1)); // another kind ends the run
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto count = [&] (int t, int b) {
        int n = 0;
        // The comparison counts as 1 or 0, so n ends as the number of ottavas in the cell.
        score.GetTracks()[t].GetTrkBar (b)->Items().ForEachLive ([&] (CBarItem& i) { n += i.GetType() == ItemType::kOttava; });
        return n;
    };
    EXPECT_EQ (count (0, 0), 1);
    EXPECT_EQ (count (0, 1), 0);
    EXPECT_EQ (count (0, 2), 0);
    const auto* first = static_cast<const COttava*> (score.GetTracks()[0].GetTrkBar (0)->Items().FirstLive());
    ASSERT_NE (first, nullptr);
    // The span counts the measures after the first, so a run of three gives 2 and an ottava that
    // stands alone gives 0, as in the last check.
    EXPECT_EQ (first->GetBarSpan (kUnplacedContext), 2);
    EXPECT_EQ (first->lineVOffsets[15], 300);
    // The other kind in track 1 is not swallowed by the run before it and keeps its own item.
    EXPECT_EQ (count (1, 1), 1);
    EXPECT_EQ (static_cast<const COttava*> (score.GetTracks()[1].GetTrkBar (0)->Items().FirstLive())->GetBarSpan (kUnplacedContext), 0);
}

// Writes the writer's files as fuzz seeds into the folder KANTOREL_WRITE_SEEDS names
// (run by hand with --gtest_also_run_disabled_tests).
TEST_F (BinaryScore, DISABLED_WritesFuzzSeeds)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KANTOREL_WRITE_SEEDS", {});
    // Without the variable there is no folder to write to, so the test stops before it creates
    // anything.
    ASSERT_TRUE (folder.isNotEmpty());
    juce::File out (folder);
    out.createDirectory();
    auto plain = TwoTracks();
    auto items = TwoTracks();
    items.cells[{ 0, 0 }].push_back (StoredOttava (0));
    items.cells[{ 0, 1 }].push_back (StoredOttava (0));
    auto old = TwoTracks();
    // The minimum version has to go down as well, or it could be higher than the file's own.
    old.version = 1000, old.minVersion = 0;
    auto newest = TwoTracks();
    newest.version = 1280;
    newest.tracks[0].articulationCount = 2;
    TBytes extra;
    extra.Zeros (6);
    newest.optional.push_back ({ "XTRA", extra });
    int k = 0;
    auto classes = WithItems();
    // Version 900 lies below 1024, so its dynamic record is the one without the two extra bytes.
    auto oldItems = WithItems (900);
    auto rests = TwoTracks();
    rests.conductorItems[0] = { StoredRestWithMarks() };
    rests.cells[{ 1, 1 }] = { StoredRestWithMarks(), StoredText ("Dolce") };
    rests.conductorItems[1] = { StoredText ("Fine") };
    rests.cells[{ 0, 2 }] = { StoredLyric ("La") };
    for (const auto* s : { &plain, &items, &old, &newest, &classes, &oldItems, &rests })
    {
        const auto bytes = WriteBinaryScore (*s);
        // Files are named by their place in the list, writer-0 to writer-6. A score added in the
        // middle would shift the names of those after it.
        out.getChildFile ("writer-" + juce::String (k++)).replaceWithData (bytes.block.getData(), bytes.block.getSize());
    }
}
