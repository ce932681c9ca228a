#include "support/BinaryScoreWriter.h"

#include "files/BinaryScore.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Ottava.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using kantorel::test::TBinaryScore;
using kantorel::test::TBytes;
using kantorel::test::WriteBinaryScore;

namespace
{
struct BinaryScore : ::testing::Test
{
    juce::TemporaryFile tempDir;
    juce::File dir;

    void SetUp() override
    {
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        ScoreServices().warn = [] (const juce::String&, const juce::String&) {};
        dir = tempDir.getFile();
        ASSERT_TRUE (dir.createDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }

    juce::File Write (const TBytes& bytes, const char* name = "old.knt")
    {
        auto f = dir.getChildFile (name);
        f.replaceWithData (bytes.block.getData(), bytes.block.getSize());
        return f;
    }
    int Open (CScore& score, const TBinaryScore& s) { return CScoreFile::Open (score, Write (WriteBinaryScore (s))); }
    static juce::String Inflated (const juce::File& f)
    {
        juce::MemoryBlock raw, plain;
        f.loadFileAsData (raw);
        juce::String why;
        EXPECT_TRUE (InflateZlib (raw.getData(), raw.getSize(), plain, why)) << why;
        return plain.toString();
    }
};

TBinaryScore TwoTracks()
{
    TBinaryScore s;
    s.tracks.resize (2);
    s.tracks[1].name = "Bass";
    s.bars = 3;
    s.systems[0].numBars = 3;
    return s;
}

// An ottava record as the files store it: its kind in the low bits of the flag byte,
// the offset in old units (72 becomes 300).
TBytes StoredOttava (int type)
{
    test::TStoredItem item;
    item.type = COttava::kCode;
    item.body.Byte (type).Byte (0).Short (72).Zeros (COttava::kSize - kBarItemHeaderSize - 4);
    return test::StoredItem (item);
}
} // namespace

TEST_F (BinaryScore, OpensAndSavesAsTheNativeFormatThatReopensToTheSameXml)
{
    CScore score;
    const auto file = Write (WriteBinaryScore (TwoTracks()));
    ASSERT_EQ (CScoreFile::Open (score, file), kOpenOk) << Files().lastError;
    EXPECT_EQ (score.tracks.Count(), 2);
    EXPECT_EQ (score.bars.Count(), 3);
    EXPECT_EQ (score.tracks[1].GetName(), "Bass");
    EXPECT_EQ (score.tracks[0].GetTrkBarCount(), 3);
    EXPECT_TRUE (score.filePath.endsWith (".kntx")) << score.filePath;
    EXPECT_EQ (score.tracks[0].uniqueId, 0);
    EXPECT_EQ (score.tracks[1].uniqueId, 1);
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

TEST_F (BinaryScore, HeaderFieldsFollowTheirRules)
{
    struct Case
    {
        int viewIn, viewOut;
    } views[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 3 } };
    for (const auto& c : views)
    {
        auto s = TwoTracks();
        s.viewtype = c.viewIn;
        CScore score;
        ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
        EXPECT_EQ (score.viewtype, c.viewOut) << c.viewIn;
    }
    struct Page
    {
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
            EXPECT_EQ (score.paper.width, p.wantW);
            EXPECT_EQ (score.paper.height, p.wantH);
        }
        else
        {
            EXPECT_EQ (score.paper.width, (int) ((12240LL * 200 + 199) / 400 * 100 / 120));
        }
        EXPECT_EQ (score.paper.landScape, p.landscape);
    }
    auto s = TwoTracks();
    s.multiRestPct = 0;
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk);
    EXPECT_EQ (score.multiRestPct, 90);
    EXPECT_EQ (score.timeCode.centerText, 1);
}

TEST_F (BinaryScore, RefusalsNameTheReason)
{
    struct Case
    {
        const char* what;
        std::function<void (TBinaryScore&)> change;
        int result;
    } cases[] = {
        { "old Mac tag", [] (TBinaryScore& s) { s.firstTag = "KRDC"; }, kOpenUnknownType },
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
            EXPECT_TRUE (score.tracks.IsEmpty()) << c.what;
        }
    }
}

TEST_F (BinaryScore, OptionalChunksAreSkippedOrRefusedByTheirLengths)
{
    auto s = TwoTracks();
    s.endMarker = false;
    auto bytes = WriteBinaryScore (s);
    TBytes unknown;
    unknown.Zeros (10);
    const auto good = TBytes (bytes).Chunk ("XTRA", unknown).Byte (0xff).Byte (0xff).Byte (0xff).Byte (0xff);
    CScore score;
    EXPECT_EQ (CScoreFile::Open (score, Write (good)), kOpenOk) << Files().lastError;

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
    s.cells[{ 0, 0 }].push_back (StoredOttava (1));
    const auto bytes = WriteBinaryScore (s);
    const auto* data = static_cast<const char*> (bytes.block.getData());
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
    const auto& a = score.tracks[0];
    const auto& b = score.tracks[1];
    EXPECT_EQ (a.GetName(), "Flute\\Alto");
    EXPECT_EQ (a.staffSize, 18);
    EXPECT_EQ (score.tracks[1].staffSize, 24);
    EXPECT_EQ (a.voices[0].pan, 0);
    EXPECT_EQ (b.voices[0].pan, 127);
    EXPECT_EQ (a.voices[0].volume, 96);
    EXPECT_EQ (a.numVoices, 8);
    EXPECT_EQ (b.trackType, 3);
    EXPECT_EQ (b.drumMap[0].head, 11);
}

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
        score.tracks[t].GetTrkBar (b)->Items().ForEachLive ([&] (CBarItem& i) { n += i.GetType() == ItemType::kOttava; });
        return n;
    };
    EXPECT_EQ (count (0, 0), 1);
    EXPECT_EQ (count (0, 1), 0);
    EXPECT_EQ (count (0, 2), 0);
    const auto* first = static_cast<const COttava*> (score.tracks[0].GetTrkBar (0)->Items().FirstLive());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->GetBarSpan (kUnplacedContext), 2);
    EXPECT_EQ (first->lineVOffsets[15], 300);
    EXPECT_EQ (count (1, 1), 1);
    EXPECT_EQ (static_cast<const COttava*> (score.tracks[1].GetTrkBar (0)->Items().FirstLive())->GetBarSpan (kUnplacedContext), 0);
}

// Writes the writer's files as fuzz seeds into the folder KANTOREL_WRITE_SEEDS names
// (run by hand with --gtest_also_run_disabled_tests).
TEST_F (BinaryScore, DISABLED_WritesFuzzSeeds)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KANTOREL_WRITE_SEEDS", {});
    ASSERT_TRUE (folder.isNotEmpty());
    juce::File out (folder);
    out.createDirectory();
    auto plain = TwoTracks();
    auto items = TwoTracks();
    items.cells[{ 0, 0 }].push_back (StoredOttava (0));
    items.cells[{ 0, 1 }].push_back (StoredOttava (0));
    auto old = TwoTracks();
    old.version = 1000, old.minVersion = 0;
    auto newest = TwoTracks();
    newest.version = 1280;
    newest.tracks[0].articulationCount = 2;
    TBytes extra;
    extra.Zeros (6);
    newest.optional.push_back ({ "XTRA", extra });
    int k = 0;
    for (const auto* s : { &plain, &items, &old, &newest })
    {
        const auto bytes = WriteBinaryScore (*s);
        out.getChildFile ("writer-" + juce::String (k++)).replaceWithData (bytes.block.getData(), bytes.block.getSize());
    }
}
