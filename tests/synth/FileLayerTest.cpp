// The synthesizer's file layer: disk and memory files, the shared load blocks and the
// RIFF walker.

#include "Sf2Writer.h"
#include "support/TestData.h"
#include "synth/FileRiff.h"
#include "synth/WtblReader.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The tick count in the name keeps files from different tests and runs apart. The caller deletes
// the file.
juce::File WriteTemp (const Bytes& bytes, const char* name)
{
    auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("kantorel-synth-" + juce::String (juce::Time::getHighResolutionTicks()) + name);
    f.replaceWithData (bytes.data(), bytes.size());
    return f;
}

// Writes down each callback as "parent/id@position:length" so that a whole walk can be compared as
// a list of strings. Returning 0 lets the walk go on, and forms other than "test" are turned away.
struct Recorder : MFileRiff
{
    std::vector<std::string> seen;
    int CheckFormType (uint32_t formType) override { return formType == SynFourCc ("test") ? 0 : kSynNotRiff; }
    // The first character of an id sits in the lowest byte, so the bytes are taken from the low
    // end up.
    static std::string Id (uint32_t v) { return std::string { (char) v, (char) (v >> 8), (char) (v >> 16), (char) (v >> 24) }; }
    int OnList (uint32_t parent, uint32_t type, uint32_t pos, uint32_t len, int depth, void*) override
    {
        seen.push_back (Id (parent) + "/" + Id (type) + "@" + std::to_string (pos) + ":" + std::to_string (len));
        return 0;
    }
    int OnChunk (uint32_t parent, uint32_t id, uint32_t pos, uint32_t len, int depth, void*) override
    {
        seen.push_back (Id (parent) + "/" + Id (id) + "@" + std::to_string (pos) + ":" + std::to_string (len));
        return 0;
    }
};
} // namespace

TEST (SynthFile, DiskFileSeeksStayInsideAndShortReadsSay6)
{
    const Bytes bytes { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    const auto f = WriteTemp (bytes, "disk.bin");
    MFile file;
    uint8_t buf[16] = {};
    EXPECT_EQ (file.Read (buf, 1), kSynNoData);
    EXPECT_EQ (file.Open ("/nonexistent/kantorel/file"), kSynCannotOpen);
    EXPECT_EQ (file.Open (f.getParentDirectory().getFullPathName().toRawUTF8()), kSynCannotOpen); // a folder
    ASSERT_EQ (file.Open (f.getFullPathName().toRawUTF8()), kSynOk);
    EXPECT_EQ (file.GetSize(), 10u);
    // A disk file pulls a seek outside its range back to the nearest end and reports success: -5
    // lands on 0, and 3 past the end lands on 10. The memory file in the next test refuses such
    // seeks instead.
    EXPECT_EQ (file.Seek (-5, 0), kSynOk);
    EXPECT_EQ (file.Tell(), 0u);
    EXPECT_EQ (file.Seek (3, 2), kSynOk);
    EXPECT_EQ (file.Tell(), 10u);
    // Four before the end is position 6, which holds the value 7. The two bytes read move on to
    // position 8, so asking for 8 more finds only 2.
    EXPECT_EQ (file.Seek (-4, 2), kSynOk);
    EXPECT_EQ (file.Read (buf, 2), kSynOk);
    EXPECT_EQ (buf[0], 7);
    EXPECT_EQ (file.Read (buf, 8), kSynShortRead);
    EXPECT_EQ (file.Seek (0, 7), kSynBadArgument);
    f.deleteFile();
}

TEST (SynthFile, MemoryReadsNeverPassTheData)
{
    const uint8_t data[6] = { 1, 2, 3, 4, 5, 6 };
    MFileMem mem;
    uint8_t buf[16];
    EXPECT_EQ (mem.OpenMemory (nullptr, 5), kSynBadArgument);
    EXPECT_EQ (mem.Read (buf, 1), kSynNoData);
    ASSERT_EQ (mem.OpenMemory (data, 4), kSynOk); // the caller holds 6, the file is 4
    EXPECT_EQ (mem.IsOwned(), 0);
    // A refused seek must also make the next read fail, so that a caller who ignores the seek's
    // result does not get bytes from the old position.
    EXPECT_EQ (mem.Seek (-1, 0), kSynSeekOutside);
    EXPECT_EQ (mem.Read (buf, 1), kSynReadFailed);
    EXPECT_EQ (mem.Seek (5, 0), kSynSeekOutside);
    EXPECT_EQ (mem.Read (buf, 1), kSynReadFailed);
    // The end itself is a valid position, but nothing can be read there. That is kSynReadFailed;
    // kSynShortRead is kept for reads that deliver at least one byte, like the one from position 2
    // below.
    EXPECT_EQ (mem.Seek (4, 0), kSynOk);
    EXPECT_EQ (mem.Read (buf, 1), kSynReadFailed);
    // 0xEE does not occur in the data, so a byte that still holds it was not written. Reading 8
    // from position 2 copies the 3 and the 4 only, although the caller's array goes on with 5 and
    // 6.
    std::memset (buf, 0xEE, sizeof buf);
    EXPECT_EQ (mem.Seek (2, 0), kSynOk);
    EXPECT_EQ (mem.Read (buf, 8), kSynShortRead);
    EXPECT_EQ (buf[0], 3);
    EXPECT_EQ (buf[1], 4);
    EXPECT_EQ (buf[2], 0xEE) << "nothing past the held data is copied";
    EXPECT_EQ (mem.Tell(), 4u);
    EXPECT_EQ (mem.Seek (-2, 2), kSynOk);
    EXPECT_EQ (mem.Read (buf, 2), kSynOk);
    EXPECT_EQ (mem.Seek (0, 3), kSynBadArgument);
}

TEST (SynthFile, OneBlockPerFileSharedByItsReaders)
{
    // Counts are compared with this starting value, because blocks may already be held when the
    // test begins.
    const int before = SynthShared().LiveBlocks();
    const auto small = WriteTemp (Bytes (100, 7), "small.bin");
    const auto large = WriteTemp (Bytes (5000, 9), "large.bin");
    {
        // The inner scope closes the remaining readers through their destructors, which is what
        // brings the count back to its starting value below.
        MFileMem a, b, c;
        ASSERT_EQ (a.Open (small.getFullPathName().toRawUTF8()), kSynOk);
        ASSERT_EQ (b.Open (small.getFullPathName().toRawUTF8()), kSynOk);
        EXPECT_EQ (a.GetData(), b.GetData()) << "the same file is held once";
        EXPECT_EQ (a.IsOwned(), 1);
        EXPECT_EQ (SynthShared().LiveBlocks(), before + 1);
        // A larger file gets its own block; the first one's readers keep their bytes.
        ASSERT_EQ (c.Open (large.getFullPathName().toRawUTF8()), kSynOk);
        EXPECT_NE (c.GetData(), a.GetData());
        EXPECT_EQ (c.GetSize(), 5000u);
        EXPECT_EQ (a.GetSize(), 100u);
        EXPECT_EQ (a.GetData()[99], 7);
        EXPECT_EQ (c.GetData()[4999], 9);
        EXPECT_EQ (SynthShared().LiveBlocks(), before + 2);
        // A reader that loads another file leaves the block its partner plays from.
        ASSERT_EQ (b.Open (large.getFullPathName().toRawUTF8()), kSynOk);
        EXPECT_EQ (b.GetData(), c.GetData());
        EXPECT_EQ (a.GetData()[0], 7);
        // Since b moved to the large file, a is the last reader of the small block. Closing it
        // frees that block, while b and c still share the other.
        a.Close();
        EXPECT_EQ (SynthShared().LiveBlocks(), before + 1);
        // A rewritten file is a new file.
        large.replaceWithData (Bytes (4000, 3).data(), 4000);
        MFileMem d;
        ASSERT_EQ (d.Open (large.getFullPathName().toRawUTF8()), kSynOk);
        // Opening the same path after the rewrite must not return the cached block: d reads the
        // new 3s, while c goes on reading the 9s it loaded.
        EXPECT_NE (d.GetData(), c.GetData());
        EXPECT_EQ (d.GetData()[0], 3);
        EXPECT_EQ (c.GetData()[0], 9);
    }
    EXPECT_EQ (SynthShared().LiveBlocks(), before);
    small.deleteFile();
    large.deleteFile();
}

TEST (SynthRiff, WalksOddChunksAndNestedLists)
{
    const Bytes file = Riff ("test", { Chunk ("odd ", { 1, 2, 3 }), List ("LSTA", { Chunk ("in  ", { 4 }) }),
                                       Chunk ("last", { 5, 6 }) });
    MFileMem mem;
    ASSERT_EQ (mem.OpenMemory (file.data(), (uint32_t) file.size()), kSynOk);
    Recorder r;
    ASSERT_EQ (r.Parse (&mem, nullptr), kSynOk);
    // Positions point at the data, after the 8-byte chunk header. "odd " has its data at 20 with
    // length 3, and a pad byte moves the next header to 24. A list's position also skips its type,
    // so LSTA is at 36, and its length of 10 is the inner header 8, one data byte and one pad
    // byte.
    const std::vector<std::string> expected { "RIFF/odd @20:3", "RIFF/LSTA@36:10", "LSTA/in  @44:1",
                                              "RIFF/last@54:2" };
    EXPECT_EQ (r.seen, expected);
}

TEST (SynthRiff, DamagedTreesGiveTheirCodes)
{
    struct Case
    {
        const char* what;
        Bytes file;
        int result;
    };
    Bytes pastParent = Riff ("test", { List ("LSTA", { Chunk ("in  ", { 1, 2 }) }) });
    // Offset 28 is the inner chunk's size field: 12 bytes of RIFF header, 8 of list header, 4 of
    // list type and 4 of chunk id come before it.
    SetU32 (pastParent, 28, 40); // the inner chunk claims more than its list holds
    Bytes shortList = Riff ("test", { Chunk ("abcd", { 1, 2, 3, 4 }) });
    // The plain chunk's id at offset 12 is overwritten so that it is walked as a list, and its
    // size field follows at 16.
    std::memcpy (&shortList[12], "LIST", 4);
    SetU32 (shortList, 16, 2); // a list of 2 bytes cannot even hold its type
    Bytes truncated = Riff ("test", { Chunk ("abcd", Bytes (40, 1)) });
    // The header still claims 52 bytes after the first 8, but only 50 of the 60 bytes in the file
    // remain.
    truncated.resize (truncated.size() - 10);
    Bytes deep = Chunk ("x   ", {});
    // Each turn wraps the previous tree in one more list. Twenty levels pass the depth the walker
    // accepts, which it reports as kSynNotRiff rather than recursing on.
    for (int i = 0; i < 20; ++i)
        deep = List ("deep", { deep });
    const std::vector<Case> cases {
        { "chunk past its parent", pastParent, kSynPastParent },
        { "list under 4 bytes", shortList, kSynPastParent },
        { "RIFF size past the file", truncated, kSynPastParent },
        { "not RIFF", Bytes { 'R', 'I', 'F', 'X', 4, 0, 0, 0, 't', 'e', 's', 't' }, kSynNotRiff },
        { "other form", Riff ("WAVE", {}), kSynNotRiff },
        { "shorter than a header", Bytes { 'R', 'I', 'F', 'F' }, kSynShortRead },
        { "lists nested without end", Riff ("test", { deep }), kSynNotRiff },
    };
    for (const auto& c : cases)
    {
        MFileMem mem;
        ASSERT_EQ (mem.OpenMemory (c.file.data(), (uint32_t) c.file.size()), kSynOk);
        Recorder r;
        EXPECT_EQ (r.Parse (&mem, nullptr), c.result) << c.what;
    }
}

TEST (SynthFile, TwoModulesHoldOneCopyOfTheSoundFont)
{
    const auto path = kantorel::test::dataDir().getChildFile ("Resources/GM Sounds").getFullPathName();
    // The readers share the load blocks of the file tests above, so two opens of one path add a
    // single block, and closing one reader must leave the other's data in place.
    const int before = SynthShared().LiveBlocks();
    MWtblReader a, b;
    ASSERT_EQ (a.Open (path.toRawUTF8()), kSynOk);
    ASSERT_EQ (b.Open (path.toRawUTF8()), kSynOk);
    EXPECT_EQ (a.GetData(), b.GetData());
    EXPECT_EQ (SynthShared().LiveBlocks(), before + 1);
    b.Close();
    EXPECT_TRUE (a.IsLoaded());
    EXPECT_EQ (SynthShared().LiveBlocks(), before + 1) << "the other reader still holds it";
}
