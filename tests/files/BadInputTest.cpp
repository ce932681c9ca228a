#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/Score.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

using namespace kantorel;

namespace
{
struct BadInput : ::testing::Test
{
    juce::TemporaryFile tempDir;
    juce::File dir;

    void SetUp() override
    {
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        dir = tempDir.getFile();
        ASSERT_TRUE (dir.createDirectory());
    }
    void TearDown() override
    {
        // Damaged input is refused by the readers' own checks, never by an exception.
        EXPECT_EQ (Files().readerFaults, 0) << Files().lastError;
        dir.setReadOnly (false, true);
        dir.deleteRecursively();
    }
    juce::File Write (const juce::String& name, const juce::String& text)
    {
        auto f = dir.getChildFile (name);
        f.replaceWithText (text, false, false, nullptr);
        return f;
    }
};

const juce::String kHead = "<?xml version=\"1.0\"?>\n<Score numTracks=\"3\" numPages=\"1\" numLines=\"1\" numBars=\"2\">"
                           "<Pages><Page topLine=\"0\" numLines=\"1\"/></Pages><Systems><System firstBar=\"0\" numBars=\"2\" "
                           "numPhysicalBars=\"2\" pageNumber=\"0\" numStaves=\"3\"/></Systems>";
} // namespace

TEST_F (BadInput, BytesThatAreNotUtf8AreRefused)
{
    // A lead byte that announces more bytes than the text holds once carried the parser
    // past the end of its buffer.
    juce::MemoryBlock bytes;
    bytes.append ("<Score a=\"", 10);
    for (int i = 0; i < 40; ++i)
        bytes.append ("\xff", 1);
    for (const char* name : { "u.kxml", "u.kntx" })
    {
        const auto f = dir.getChildFile (name);
        if (juce::String (name).endsWith ("kntx"))
        {
            juce::MemoryOutputStream packed;
            ASSERT_TRUE (DeflateZlib (bytes.getData(), bytes.getSize(), packed));
            f.replaceWithData (packed.getData(), packed.getDataSize());
        }
        else
            f.replaceWithData (bytes.getData(), bytes.getSize());
        CScore score;
        EXPECT_EQ (CScoreFile::Open (score, f), kOpenUnknownType) << name;
        EXPECT_TRUE (Files().lastError.contains ("UTF-8")) << Files().lastError;
    }
    // Latin-1 text in a value is not UTF-8 either.
    const auto latin = dir.getChildFile ("l.kxml");
    latin.replaceWithData ("<Score name=\"Sch\xf6n\"/>", 21);
    CScore score;
    EXPECT_EQ (CScoreFile::Open (score, latin), kOpenUnknownType);
}

TEST_F (BadInput, MalformedTextIsRefusedBeforeTheParserSeesIt)
{
    // Inputs the fuzzer found: tags that never match kept the parser busy for minutes,
    // bytes that are not UTF-8 carried it past the end of its buffer.
    for (const char* name : { "files/malformed-tags.kxml", "files/not-utf8.kxml" })
    {
        CScore score;
        EXPECT_EQ (CScoreFile::Open (score, test::fixture (name)), kOpenUnknownType) << name;
        EXPECT_TRUE (score.GetTracks().IsEmpty());
    }
    const char* bad[] = { "<Score numTracks=\"1\"><a></b></Score>", "<Score><!-- open", "<Score><a x=\"1\"></Score>",
                          "<Score/><Score/>", "<Score>< a/></Score>", "<Score><a b=\"<\"/></Score>", "text<Score/>",
                          "<Score><?pi</Score>", "<Score><![CDATA[x</Score>", "<Score><a><?pi?>text</a></Score>" };
    for (const char* text : bad)
    {
        juce::String why;
        EXPECT_FALSE (CheckXmlStructure (text, 64, why)) << text;
        EXPECT_TRUE (why.isNotEmpty());
    }
    juce::String why;
    EXPECT_TRUE (CheckXmlStructure ("<?xml version=\"1.0\"?>\r\n<!-- a -->\n<Score a='>'><b/><c>x &amp; y<![CDATA[<]]></c></Score>\n", 64, why)) << why;
}

TEST_F (BadInput, DeclarationsNameNothingThatIsFetchedOrExpanded)
{
    // A DOCTYPE with a remote address, and one whose internal subset declares entities of
    // a local file and of a remote address: each file opens, the file's text stays out
    // and the references stay as written.
    const auto secret = dir.getChildFile ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("SECRET"));
    const juce::String body = "<Tracks><Track name=\"&amp;ext;\"/></Tracks></Score>";
    const juce::String subset = "<!DOCTYPE Score SYSTEM \"http://192.0.2.1/score.dtd\" [\n  <!ENTITY ext SYSTEM \"file://"
                                + secret.getFullPathName() + "\">\n  <!ENTITY remote SYSTEM \"http://192.0.2.1/e\">\n]>\n";
    const juce::String head = kHead.fromFirstOccurrenceOf ("\n", false, false);
    const juce::String cases[] = { "<?xml version=\"1.0\"?>\n<!DOCTYPE Score SYSTEM \"http://192.0.2.1/score.dtd\">\n" + head + body,
                                   "<?xml version=\"1.0\"?>\n" + subset + head + body,
                                   "<?xml version=\"1.0\"?>\n" + subset + head.replace ("<Pages>", "<Pages>&ext;&remote;") + body };
    for (const auto& text : cases)
    {
        CScore score;
        ASSERT_EQ (CScoreFile::Open (score, Write ("doctype.kxml", text)), kOpenOk) << Files().lastError << "\n" << text;
        EXPECT_EQ (score.GetTracks()[0].GetName(), "&ext;");
        for (const auto& t : score.GetTracks())
            EXPECT_FALSE (t.GetName().contains ("SECRET"));
    }
}

TEST_F (BadInput, CountsThatDisagreeWithTheChildren)
{
    // Three tracks, two "Track" children in "TrackData", cells beyond the measures, a page
    // item count beyond the children, unknown and out-of-table item codes, a systems
    // element that names more staves than tracks.
    const auto f = Write ("counts.kxml", kHead
                                             + "<Tracks><Track name=\"a\"/><Track name=\"b\"/><Track name=\"c\"/><Track name=\"d\"/></Tracks>"
                                               "<TrackData><Track number=\"5\"><TrkBar/><TrkBar/><TrkBar/><TrkBar/></Track>"
                                               "<Track number=\"-3\"/></TrackData>"
                                               "<PageItems numItems=\"40\"><Text status=\"29\"/><Bogus status=\"250\"/>"
                                               "<Zero/><Huge status=\"99999999999\"/></PageItems>"
                                               "<HitPoints numItems=\"-7\"><Hit/></HitPoints>"
                                               "<Devices numItems=\"99999999999\"><Device ID=\"-5\"/></Devices>"
                                               "</Score>");
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, f), kOpenOk) << Files().lastError;
    EXPECT_EQ (score.GetTracks().Count(), 3);
    EXPECT_EQ (score.GetTracks()[2].Cells().Count(), 2);
    EXPECT_EQ (score.GetTracks()[0].Cells().Count(), 2);
    EXPECT_TRUE (score.GetHitPoints().empty());
    EXPECT_TRUE (score.CheckStructure().wasOk()) << score.CheckStructure().getErrorMessage();
    // What was read saves and reads back.
    const auto again = dir.getChildFile ("again.kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (score, again.getFullPathName()).wasOk());
    CScore back;
    EXPECT_EQ (CScoreFile::Open (back, again), kOpenOk);
}

TEST_F (BadInput, UnreadableFilesGiveTheReadError)
{
    // A link to a file whose reads fail (for every user), and a file without read
    // permission (which root reads anyway): the file could not be read into memory.
    const auto link = dir.getChildFile ("mem.kxml");
    ASSERT_TRUE (juce::File ("/proc/self/mem").createSymbolicLink (link, true));
    CScore b;
    EXPECT_EQ (CScoreFile::Open (b, link), kOpenMemory);
    EXPECT_TRUE (b.GetTracks().IsEmpty());
    EXPECT_EQ (OpenErrorMessage (kOpenMemory, link.getFullPathName()), "Memory Error!");

    const auto locked = Write ("locked.kxml", kHead + "</Score>");
    ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
    CScore a;
    const int r = CScoreFile::Open (a, locked);
    EXPECT_EQ (r, geteuid() == 0 ? kOpenOk : kOpenMemory);
    EXPECT_TRUE (r == kOpenOk || a.GetTracks().IsEmpty());
}

TEST_F (BadInput, SaveOverAFileOpenElsewhereLeavesTheReaderItsCopy)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    const auto target = Write ("open.kntx", "the old content");
    juce::FileInputStream reader (target);
    ASSERT_TRUE (reader.openedOk());
    ASSERT_TRUE (CScoreFile::SaveXml (score, target.getFullPathName()).wasOk()) << Files().lastError;
    EXPECT_EQ (reader.readEntireStreamAsString(), "the old content");
    CScore back;
    EXPECT_EQ (CScoreFile::Open (back, target), kOpenOk);
}

TEST_F (BadInput, FailingWriteLeavesTheTargetAndNoTemporaryFile)
{
    const auto target = Write ("t.kntx", "the old content");
    const auto r = WriteFileAtomically (target, [] (juce::OutputStream& out) {
        out.writeString ("half");
        return false;
    });
    EXPECT_TRUE (r.failed());
    EXPECT_TRUE (r.getErrorMessage().isNotEmpty());
    EXPECT_EQ (target.loadFileAsString(), "the old content");
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (BadInput, ContainerChecksBeforeAndWhileTheTextIsRead)
{
    // Each damaged container is refused with its reason; random bytes fail the check of
    // the first bytes before anything else is read.
    const juce::String text = kHead + "</Score>";
    juce::MemoryOutputStream packed;
    ASSERT_TRUE (DeflateZlib (text.toRawUTF8(), text.getNumBytesAsUTF8(), packed));
    const juce::MemoryBlock good (packed.getData(), packed.getDataSize());
    juce::MemoryOutputStream packedNothing;
    ASSERT_TRUE (DeflateZlib ("", 0, packedNothing));
    const juce::MemoryBlock nothing (packedNothing.getData(), packedNothing.getDataSize());
    juce::MemoryBlock random (1 << 20);
    juce::Random rng (7);
    rng.fillBitsRandomly (random.getData(), random.getSize());
    static_cast<uint8_t*> (random.getData())[0] = 0x13; // never a zlib header
    juce::MemoryBlock trailing = good;
    trailing.append ("x", 1);
    const juce::MemoryBlock truncated (good.getData(), good.getSize() - 3);
    juce::MemoryBlock bitFlip = good;
    static_cast<uint8_t*> (bitFlip.getData())[good.getSize() / 2] ^= 0x55;
    struct Case
    {
        const char* name;
        const juce::MemoryBlock* bytes;
        const char* why;
    };
    const Case cases[] = {
        { "random.kntx", &random, "damaged" },
        { "random.kxml", &random, "not XML" },
        { "trailing.kntx", &trailing, "follow" },
        { "truncated.kntx", &truncated, "ends early" },
        { "flipped.kntx", &bitFlip, "" },
        { "empty.kntx", nullptr, "ends early" },
        { "nothing.kntx", &nothing, "no element" }, // a whole stream of no text
    };
    for (const auto& c : cases)
    {
        const auto f = dir.getChildFile (c.name);
        if (c.bytes != nullptr)
            f.replaceWithData (c.bytes->getData(), c.bytes->getSize());
        else
            f.create();
        Files().lastError = {};
        CScore score;
        EXPECT_EQ (CScoreFile::Open (score, f), kOpenUnknownType) << c.name;
        EXPECT_TRUE (Files().lastError.contains (c.why)) << c.name << ": " << Files().lastError;
        EXPECT_TRUE (score.GetTracks().IsEmpty()) << c.name;
    }
    const auto ok = dir.getChildFile ("good.kntx");
    ok.replaceWithData (good.getData(), good.getSize());
    CScore score;
    EXPECT_EQ (CScoreFile::Open (score, ok), kOpenOk) << Files().lastError;
}

TEST (Inflate, TakesTextUpToTheLimitAndNoMore)
{
    // The text inflates straight into its growing buffer: a text of exactly the limit is
    // whole, one byte over is refused, whether the buffer grew on the way or not.
    for (const size_t size : { (size_t) 100, (size_t) 3 << 20 })
    {
        juce::MemoryBlock plain (size);
        for (size_t i = 0; i < size; ++i)
            plain[i] = (char) ('a' + i % 23);
        juce::MemoryOutputStream packed;
        ASSERT_TRUE (DeflateZlib (plain.getData(), plain.getSize(), packed));
        for (const int64_t limit : { (int64_t) size, (int64_t) size - 1 })
        {
            juce::MemoryInputStream in (packed.getData(), packed.getDataSize(), false);
            TextBuffer text;
            juce::String why;
            const bool ok = InflateZlib (in, text, why, limit);
            EXPECT_EQ (ok, limit == (int64_t) size) << size << " " << limit << ": " << why;
            if (ok)
                EXPECT_TRUE (text.size == size && std::memcmp (text.data.get(), plain.getData(), size) == 0);
            else
                EXPECT_TRUE (why.contains ("beyond the size limit")) << why;
        }
    }
}

TEST_F (BadInput, LargeTextsAreCheckedAsTheyAreReadWithTheWholeTextsVerdict)
{
    // Texts of many megabytes are checked while they are read or inflated: each fault,
    // wherever it lies, gives the verdict and the byte the check of the whole text gives.
    std::string filler;
    uint32_t seed = 1;
    while (filler.size() < (size_t) 10 << 20)
    {
        seed = seed * 1103515245u + 12345u; // numbers that do not compress away
        filler += "  <a b=\"" + std::to_string (seed) + "\" c='" + std::to_string (seed >> 7) + "'>t</a>\n";
    }
    const std::string head = "<?xml version=\"1.0\"?>\n<Score version=\"1.0\">\n";
    struct Case
    {
        const char* name;
        std::string text;
        bool structureOk;
    };
    const Case cases[] = {
        { "sound", head + filler + "</Score>\n", true },
        { "quote", head + filler + "<b x=\"<\"/></Score>", false },
        { "early", head + "<b x=\"<\"/>" + filler + "</Score>", false },
        { "unclosed", head + filler, false },
        { "mismatch", head + filler + "</Scores>", false },
        { "comment", head + filler + "<!-- open", false },
        // The old names are mended before the check: the byte counts the mended text.
        { "mended", head + "<c Ossia Above=\"1\"/>" + filler + "<d></e></Score>", false },
    };
    for (const auto& c : cases)
        for (const bool compressed : { false, true })
        {
            const auto f = dir.getChildFile (juce::String (c.name) + (compressed ? ".kntx" : ".kxml"));
            if (compressed)
            {
                juce::MemoryOutputStream packed;
                ASSERT_TRUE (DeflateZlib (c.text.data(), c.text.size(), packed));
                ASSERT_GT (packed.getDataSize(), (size_t) 64 << 10) << "too small to be read in place";
                f.replaceWithData (packed.getData(), packed.getDataSize());
            }
            else
                f.replaceWithData (c.text.data(), c.text.size());
            std::string mended = c.text;
            mended.resize (FixOssiaAttributeNames (mended.data(), mended.size()));
            juce::String expected;
            EXPECT_EQ (CheckXmlStructure (std::string_view (mended), 64, expected), c.structureOk) << c.name;

            CScore score;
            const int result = CScoreFile::Open (score, f);
            if (c.structureOk)
                EXPECT_FALSE (Files().lastError.startsWith ("the file is not XML")) << c.name << ": " << Files().lastError;
            else
            {
                EXPECT_EQ (result, kOpenUnknownType) << c.name << (compressed ? " compressed" : " plain");
                EXPECT_EQ (Files().lastError, expected) << c.name << (compressed ? " compressed" : " plain");
            }
        }
}
