// What a save keeps of the file it replaces: links stay links and their target is
// written, the target's mode and owner stay, and a failed write gives the system's reason.

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/Score.h"
#include "platform/FileReplace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kantorel;

namespace
{
struct SaveTargetTest : ::testing::Test
{
    juce::TemporaryFile tempDir;
    juce::File dir;
    CScore score;

    void SetUp() override
    {
        dir = tempDir.getFile();
        ASSERT_TRUE (dir.createDirectory());
        ASSERT_TRUE (score.InitNew (2, 4, false));
    }
    void TearDown() override { dir.deleteRecursively(); }

    juce::File Write (const juce::String& name, const juce::String& text)
    {
        auto f = dir.getChildFile (name);
        f.replaceWithText (text);
        return f;
    }
    juce::Result Save (const juce::File& f) { return CScoreFile::SaveXml (score, f.getFullPathName()); }
    static struct stat Stat (const juce::File& f)
    {
        struct stat st {};
        ::lstat (f.getFullPathName().toRawUTF8(), &st);
        return st;
    }
    static bool Opens (const juce::File& f)
    {
        CScore back;
        return CScoreFile::Open (back, f) == kOpenOk;
    }
};
} // namespace

TEST_F (SaveTargetTest, SavingThroughSymbolicLinksWritesTheFileTheyName)
{
    // Absolute and relative links, a chain of two, and a link to a file not yet made.
    struct Case
    {
        const char* what;
        const char* link;
        const char* pointsTo; // relative to the folder unless absolute
        const char* real;
    };
    const Case cases[] = {
        { "relative", "rel.kntx", "real1.kntx", "real1.kntx" },
        { "into a sub-folder", "sub.kntx", "inner/real2.kntx", "inner/real2.kntx" },
        { "chain", "chain.kntx", "rel.kntx", "real1.kntx" },
        { "dangling", "new.kntx", "made-by-save.kntx", "made-by-save.kntx" },
    };
    dir.getChildFile ("inner").createDirectory();
    Write ("real1.kntx", "old");
    Write ("inner/real2.kntx", "old");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto link = dir.getChildFile (c.link);
        ASSERT_EQ (::symlink (c.pointsTo, link.getFullPathName().toRawUTF8()), 0);
        ASSERT_TRUE (Save (link).wasOk()) << Files().lastError;
        EXPECT_TRUE (S_ISLNK (Stat (link).st_mode)) << "the link stays a link";
        const auto real = dir.getChildFile (c.real);
        EXPECT_TRUE (S_ISREG (Stat (real).st_mode));
        EXPECT_TRUE (Opens (real));
    }
    // An absolute link, and one that loops (saved as the path given, which then is a file).
    const auto absolute = dir.getChildFile ("abs.kntx");
    Write ("real3.kntx", "old");
    ASSERT_EQ (::symlink (dir.getChildFile ("real3.kntx").getFullPathName().toRawUTF8(), absolute.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (Save (absolute).wasOk());
    EXPECT_TRUE (S_ISLNK (Stat (absolute).st_mode));
    EXPECT_TRUE (Opens (dir.getChildFile ("real3.kntx")));
    juce::String why;
    const auto loop = dir.getChildFile ("loop.kntx");
    ASSERT_EQ (::symlink ("loop.kntx", loop.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (platform::ResolveLinks (loop, &why), loop);
    EXPECT_TRUE (why.isNotEmpty());
}

TEST_F (SaveTargetTest, TheReplacedFileKeepsItsModeAndOwner)
{
    const auto f = Write ("private.kntx", "old");
    ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0600), 0);
    // Another user's file, where this user may give files away (as the system's
    // administrator); otherwise only the mode can be checked.
    const bool mayChown = ::geteuid() == 0;
    if (mayChown)
        ASSERT_EQ (::chown (f.getFullPathName().toRawUTF8(), 4321, 4322), 0);
    ASSERT_TRUE (Save (f).wasOk()) << Files().lastError;
    const auto st = Stat (f);
    EXPECT_EQ (st.st_mode & 07777, 0600u);
    if (mayChown)
    {
        EXPECT_EQ (st.st_uid, 4321u);
        EXPECT_EQ (st.st_gid, 4322u);
    }
    EXPECT_TRUE (Opens (f));

    // Through a link, the mode is the target's, not the link's.
    const auto target = Write ("shared.kntx", "old");
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);
    const auto link = dir.getChildFile ("link.kntx");
    ASSERT_EQ (::symlink ("shared.kntx", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (Save (link).wasOk());
    EXPECT_EQ (Stat (target).st_mode & 07777, 0640u);
}

TEST_F (SaveTargetTest, AFailedWriteGivesTheSystemsReason)
{
    // A file-size limit makes the system refuse the write part way, as a full disk does:
    // first a short write, then the error.
    struct rlimit old {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    const auto f = Write ("big.kntx", "old");
    const auto result = Save (f);
    ::setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);
    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().endsWith (std::strerror (EFBIG))) << result.getErrorMessage();
    EXPECT_EQ (f.loadFileAsString(), "old");
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (SaveTargetTest, ReadOnlyFilesAreKnown)
{
    const auto f = Write ("ro.kntx", "old");
    EXPECT_FALSE (platform::IsReadOnlyFile (f));
    ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_TRUE (platform::IsReadOnlyFile (f));
    EXPECT_FALSE (platform::IsReadOnlyFile (dir.getChildFile ("none.kntx")));
    EXPECT_FALSE (platform::IsReadOnlyFile (dir));
}

TEST_F (SaveTargetTest, AFileWithOtherNamesIsWrittenInPlaceSoEveryNameSeesTheSave)
{
    const auto f = Write ("score.kntx", "old");
    const auto other = dir.getChildFile ("other-name.kntx");
    ASSERT_EQ (::link (f.getFullPathName().toRawUTF8(), other.getFullPathName().toRawUTF8()), 0);
    const auto inode = Stat (f).st_ino;
    ASSERT_TRUE (Save (f).wasOk()) << Files().lastError;
    EXPECT_EQ (Stat (f).st_ino, inode);
    EXPECT_EQ (Stat (f).st_nlink, 2u);
    EXPECT_TRUE (Opens (other));
    EXPECT_TRUE (f.hasIdenticalContentTo (other));
    // No temporary or backup file is left.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (SaveTargetTest, AFailedWriteInPlaceBringsTheOldContentBack)
{
    const auto f = Write ("score.kntx", "old");
    const auto other = dir.getChildFile ("other-name.kntx");
    ASSERT_EQ (::link (f.getFullPathName().toRawUTF8(), other.getFullPathName().toRawUTF8()), 0);
    const auto from = Write ("new.tempx", juce::String::repeatedString ("new ", 100));
    // A file-size limit stops the copy into the target part way, as a full disk does.
    struct rlimit old {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    juce::String why;
    const bool ok = platform::CopyOverKeepingNames (from, f, why);
    ::setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);
    EXPECT_FALSE (ok);
    EXPECT_TRUE (why.endsWith (std::strerror (EFBIG))) << why;
    EXPECT_EQ (f.loadFileAsString(), "old");
    EXPECT_EQ (other.loadFileAsString(), "old");
    // The new file stays for the caller; the backup is gone.
    EXPECT_TRUE (from.existsAsFile());
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 3);
}
