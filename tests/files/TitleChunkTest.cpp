/*
 * Builds title chunks byte by byte in memory, reads them into a score and checks the title blocks
 * and header items that come out. Chunks find their targets by order: four blocks come first, then
 * four header items. The reader is told a file version, and the same bytes can give other results
 * under another version. Shortened and missing chunks are fed in as well.
 */
#include "ChunkBytes.h"
#include "files/TitlePage.h"
#include "settings/ChunkReader.h"
#include "model/Score.h"

#include <gtest/gtest.h>

using namespace kantorel;
using kantorel::test::TBytes;

namespace
{
TBytes Font (int family, int size, int style) { return TBytes().Short (family).Short (size).Byte (style).Byte (0); }

// Each line is written as its length, the text without a terminator, then a font of its own. The
// font size is 12 plus the length, so a test can tell which line a font came from: "in G" has 4
// characters and gives 16.
TBytes BlockBody (int allPages, int placement, int x, int y, std::initializer_list<const char*> lines)
{
    TBytes b;
    b.Byte (allPages).Byte (placement).Short (0).Short (x).Short (y);
    for (const char* line : lines)
    {
        const int n = (int) std::strlen (line);
        b.Short (n);
        b.block.append (line, (size_t) n);
        b.Bytes (Font (0, 12 + n, 1));
    }
    return b;
}

TBytes HeaderBody (int justification, const char* text, int count = -1)
{
    const int n = count < 0 ? (int) std::strlen (text) : count;
    TBytes b;
    b.Short (0).Short (justification).Short (12).Short (-7).Short (1).Short (2).Short (-1).Short (n);
    b.block.append (text, std::strlen (text));
    return b.Bytes (Font (0, 10, 0));
}

struct Read
{
    CScore score;
    explicit Read (const TBytes& bytes, int version)
    {
        // The stream borrows the bytes instead of copying them, which is enough because the whole
        // read ends inside this constructor.
        juce::MemoryInputStream in (bytes.block, false);
        CChunkReader reader (in);
        reader.SetFileVersion (version);
        CTitleChunkReader (score).ReadTitleChunks (reader);
    }
};

TBytes EightChunks (int placementOfComposer, std::initializer_list<const char*> titleLines)
{
    TBytes all;
    all.Chunk ("TITL", BlockBody (1, 0, 12, -7, titleLines));
    all.Chunk ("TITL", BlockBody (1, 0, 0, 0, { "", "", "", "" }));
    all.Chunk ("TITL", BlockBody (1, placementOfComposer, 0, 60, { "Composer", "", "", "" }));
    all.Chunk ("TITL", BlockBody (0, 0, 0, 0, { "", "", "", "" }));
    all.Chunk ("TITL", HeaderBody (1, "Page #P"));
    all.Chunk ("TITL", HeaderBody (2, "Caf\xe9"));
    all.Chunk ("TITL", HeaderBody (0, ""));
    all.Chunk ("TITL", HeaderBody (0, "footer"));
    return all;
}
} // namespace

TEST (TitleChunks, BlocksHeadersAndFootersOfAVersionFiveFile)
{
    Read r (EightChunks (3, { "Sonata", "in G", "", "op. 2" }), 0x505);
    const auto& s = r.score;
    EXPECT_EQ (s.GetTitleBlock (0).GetLine (0), "Sonata");
    EXPECT_EQ (s.GetTitleBlock (0).GetLine (3), "op. 2");
    EXPECT_EQ (s.GetTitleBlock (0).fonts[1].size, 16);
    // Old units are scaled by 25/6: 12 gives 50, 60 gives 250, and -7 gives -29.17, kept as -29.
    EXPECT_EQ (s.GetTitleBlock (0).xOffset, 50);  // 12 old units
    EXPECT_EQ (s.GetTitleBlock (0).yOffset, -29); // -7 old units
    EXPECT_TRUE (s.GetTitleBlock (0).allPages);
    EXPECT_EQ (s.GetTitleBlock (2).yOffset, 250); // placement 3 counts only before 5.0
    EXPECT_EQ (s.GetHeaderItem (0).text, "Page #P");
    EXPECT_EQ (s.GetHeaderItem (0).justification, 1);
    EXPECT_EQ (s.GetHeaderItem (0).xOffset, 50);
    EXPECT_TRUE (s.GetHeaderItem (0).allPages);
    EXPECT_EQ (s.GetHeaderItem (0).startingPage, 2);
    EXPECT_EQ (s.GetHeaderItem (0).pageOffset, -1);
    EXPECT_EQ (s.GetHeaderItem (1).text, juce::String::fromUTF8 ("Caf\xc3\xa9")); // Latin-1 in every version
    EXPECT_EQ (s.GetHeaderItem (3).text, "footer");
    EXPECT_EQ (s.GetHeaderItem (3).font.size, 10);
}

TEST (TitleChunks, OlderVersionRules)
{
    Read r4 (EightChunks (3, { "Caf\xe9", "", "", "" }), 0x410);
    EXPECT_EQ (r4.score.GetTitleBlock (0).GetLine (0), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    // Under this version placement 3 drops the stored offset of 60, where the version 5 file gives
    // 250.
    EXPECT_EQ (r4.score.GetTitleBlock (2).yOffset, 0);
    EXPECT_TRUE (r4.score.GetTitleBlock (0).allPages);
    Read r3 (EightChunks (0, { "x", "", "", "" }), 0x320);
    // Three of the four blocks store 1 for this flag, yet at version 0x320 it must stay off.
    for (int b = 0; b < 4; ++b)
        EXPECT_FALSE (r3.score.GetTitleBlock (b).allPages);
}

TEST (TitleChunks, LongAndShortChunksStayInTheirFields)
{
    // As UTF-8 these 200 characters need 400 bytes, more than the 127 a line may take. The line
    // after it must still be found, so the reader has to step over the full stored text and not
    // just the part it keeps.
    const std::string longText (200, '\xe9'); // Latin-1, two UTF-8 bytes each
    TBytes all;
    all.Chunk ("TITL", BlockBody (0, 0, 0, 0, { longText.c_str(), "after", "", "" }));
    // A count far beyond the chunk, then chunks cut short and missing altogether.
    all.Chunk ("TITL", TBytes().Byte (0).Byte (0).Short (0).Short (0).Short (0).Short (30000).Byte ('a'));
    all.Chunk ("TITL", TBytes().Byte (1));
    Read r (all, 0x410);
    const auto line = r.score.GetTitleBlock (0).GetLine (0);
    EXPECT_LE (line.getNumBytesAsUTF8(), 127u);
    EXPECT_EQ (r.score.GetTitleBlock (0).GetLine (1), "after");
    EXPECT_TRUE (r.score.GetTitleBlock (2).GetLine (0).isEmpty());
    EXPECT_TRUE (r.score.GetHeaderItem (3).text.isEmpty());
}
