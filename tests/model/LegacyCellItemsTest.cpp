/*
 * Feeds hand-built "BDAT" chunks to a cell's ReadLegacyItems and checks which item codes survive,
 * how long the cell's data becomes and what the user is told. Chunk turns a list of records into
 * bytes, and Read runs them through a CChunkReader into one cell and returns its live codes. The
 * fixture gathers warnings through the process-wide warn hook, and they pile up across reads
 * within a test. Damaged records are expected to be repaired with a warning, whereas a wrong tag
 * throws.
 */
#include "ModelTestSupport.h"

#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"

#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A stored record: its length (the size in memory less 4), code and scale big-endian,
// then the rest of the record after its 12-byte header; `size` may lie about what
// follows.
struct TStored
{
    int size, code, bytesAfter;
};

std::vector<uint8_t> Chunk (int count, const std::vector<TStored>& records, int extra = 0)
{
    // The count is written as given and never compared with the records, so a test can claim 30000
    // with one present. A count of -1 becomes the bytes ff ff.
    std::vector<uint8_t> body { (uint8_t) ((count >> 8) & 0xff), (uint8_t) (count & 0xff) };
    for (const auto& r : records)
    {
        // Lengths are not checked here: size 0 gives -4, stored as ff fc.
        const int length = r.size - 4;
        body.push_back ((uint8_t) ((length >> 8) & 0xff));
        body.push_back ((uint8_t) (length & 0xff));
        body.push_back ((uint8_t) r.code);
        body.push_back (0);
        body.insert (body.end(), (size_t) r.bytesAfter, 0);
    }
    // The filler lies inside the chunk's length but behind the last record.
    body.insert (body.end(), (size_t) extra, 0xee);
    std::vector<uint8_t> out { 'B', 'D', 'A', 'T' };
    const auto length = (uint32_t) body.size();
    // Big-endian, highest byte first. The length covers the count, the records and the filler, not
    // the tag or itself.
    for (int s = 24; s >= 0; s -= 8)
        out.push_back ((uint8_t) ((length >> s) & 0xff));
    out.insert (out.end(), body.begin(), body.end());
    return out;
}

// A stored record of the code whose size is its fixed size.
TStored Whole (int code)
{
    // A code whose fixed size is below the item header still gets a whole header.
    const int size = std::max (ItemTypeInfo (code).fixedSize, kBarItemHeaderSize);
    return { size, code, size - 12 };
}

const TStored kEnd { kBarItemHeaderSize, kEndMarkerType, kBarItemHeaderSize - 12 };

class LegacyCell : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (2, 20, 4, 1);
        // The handler captures the fixture, so it is only valid while the fixture lives.
        ScoreServices().warn = [this] (const juce::String& title, const juce::String& message)
        { warnings.push_back (title + ": " + message); };
    }
    // Reads the chunk into the cell (track 1, measure 14) and answers the codes kept.
    std::vector<int> Read (const std::vector<uint8_t>& bytes, int bar = 14, int* left = nullptr)
    {
        // With false the stream reads the caller's bytes in place, so they must outlive the
        // reader.
        juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
        CChunkReader reader (in);
        auto& cell = *score.GetTrkBar (1, bar);
        // A value other than zero beforehand shows that the read itself resets the field, as
        // checked below.
        cell.ossiaAbove = 3;
        cell.ReadLegacyItems (&score, reader);
        if (left != nullptr)
            *left = reader.BytesLeft();
        EXPECT_EQ (cell.ossiaAbove, 0);
        return Codes (cell.Items());
    }
    int Length (int bar = 14) { return (int) score.GetTrkBar (1, bar)->GetDataSize(); }
    CScore score;
    std::vector<juce::String> warnings;
};
} // namespace

TEST_F (LegacyCell, IntactChunksKeepTheirRecordsAndOneEndMarker)
{
    const TStored note = Whole (ItemType::kNote), picture = Whole (ItemType::kPicture);
    EXPECT_TRUE (Read (Chunk (0, {})).empty());
    EXPECT_EQ (Length(), kBarItemHeaderSize);

    int left = -1;
    // The count of 3 includes the end marker. The picture record is well formed, yet it is not
    // kept, and the length below has room for just the note and one end marker.
    EXPECT_EQ (Read (Chunk (3, { note, picture, kEnd }, 40), 14, &left), (std::vector<int> { ItemType::kNote }));
    EXPECT_EQ (Length(), note.size + kBarItemHeaderSize);
    EXPECT_EQ (left, 0); // what the chunk held beyond the records is dropped
    // Without an end marker the cell still ends with exactly one.
    EXPECT_EQ (Read (Chunk (2, { note, note })), (std::vector<int> { ItemType::kNote, ItemType::kNote }));
    EXPECT_EQ (Length(), 2 * note.size + kBarItemHeaderSize);
    EXPECT_TRUE (warnings.empty());
}

TEST_F (LegacyCell, DamagedRecordsEndTheCellWithOneWarningOneBased)
{
    const TStored note = Whole (ItemType::kNote);
    struct TCase
    {
        const char* name;
        std::vector<uint8_t> chunk;
    };
    // Each chunk starts with a whole note, so the cases also show that records before the damage
    // stay. "Past the body" claims 400 in memory but has 20 bytes behind its code and scale.
    const TCase cases[] = {
        {"size 0", Chunk (3, { note, { 0, ItemType::kNote, 0 }, kEnd })},
        {"type 12", Chunk (3, { note, Whole (ItemType::kPageText), kEnd })},
        {"type 200", Chunk (3, { note, { 40, 200, 28 }, kEnd })},
        {"past the body", Chunk (3, { note, { 400, ItemType::kNote, 20 } })},
        {"count past the records", Chunk (30000, { note })},
        {"odd size", Chunk (3, { note, { 41, ItemType::kNote, 29 }, kEnd })},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Without this the warnings of earlier cases would be counted too.
        warnings.clear();
        EXPECT_EQ (Read (c.chunk), (std::vector<int> { ItemType::kNote }));
        EXPECT_EQ (Length(), note.size + kBarItemHeaderSize);
        ASSERT_EQ (warnings.size(), 1u);
        // Read uses track 1 and measure 14, both counted from zero, hence 2 and 15 in the text.
        EXPECT_EQ (warnings[0], "Warning: Track 2 measure 15 was damaged and needed repair.");
    }
}

TEST_F (LegacyCell, NegativeCountsReadNothingAndAWrongTagIsAFormatError)
{
    const TStored note = Whole (ItemType::kNote);
    EXPECT_TRUE (Read (Chunk (-1, { note, kEnd })).empty());
    EXPECT_EQ (Length(), kBarItemHeaderSize);
    EXPECT_TRUE (warnings.empty());

    auto wrong = Chunk (1, { note });
    wrong[0] = 'X';
    juce::MemoryInputStream in (wrong.data(), wrong.size(), false);
    CChunkReader reader (in);
    EXPECT_THROW (score.GetTrkBar (0, 0)->ReadLegacyItems (&score, reader), TError);
}

TEST_F (LegacyCell, APreviewSkipsCellsBeyondTheFirstPageAndRepairsSilently)
{
    ScoreServices().previewOpen = true;
    const TStored note = Whole (ItemType::kNote);
    // The first page holds the first system's four measures.
    ASSERT_GT (score.GetPages().Count(), 1);
    // Measures per system times systems on the page gives the index of the first measure after the
    // page, here 4 * 1 = 4.
    const int firstPage = score.GetLines()[0].numBars * score.GetPages()[0].numLines;
    // Two chunks back to back: the skipped one must leave the stream at the next.
    auto bytes = Chunk (2, { note, kEnd });
    const auto second = Chunk (2, { note, kEnd });
    bytes.insert (bytes.end(), second.begin(), second.end());
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    CChunkReader reader (in);
    score.GetTrkBar (1, firstPage)->ReadLegacyItems (&score, reader);
    EXPECT_EQ (score.GetTrkBar (1, firstPage)->CountItems(), 0);
    // This read succeeds only if the skipped chunk was consumed to its end. Otherwise the reader
    // would meet the middle of the first chunk instead of a tag.
    score.GetTrkBar (1, 0)->ReadLegacyItems (&score, reader);
    EXPECT_EQ (score.GetTrkBar (1, 0)->CountItems(), 1);

    // Measure 1 is on the first page, so it is read; its second record has size 0 and is dropped
    // without a warning.
    EXPECT_EQ (Read (Chunk (2, { note, { 0, 1, 0 } }), 1), (std::vector<int> { ItemType::kNote }));
    EXPECT_TRUE (warnings.empty());
}
