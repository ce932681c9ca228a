#include "app/DocumentServices.h"
#include "app/InstanceChannel.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kantorel;

namespace
{
struct TempFolder
{
    juce::File dir = juce::File::createTempFile ("kantorel-app");
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
    juce::File File (const char* name, const char* text = "x") const
    {
        auto f = dir.getChildFile (name);
        f.replaceWithText (text);
        return f;
    }
};
} // namespace

TEST (CommandLine, AtMostFourExistingFilesInOrder)
{
    TempFolder t;
    const auto a = t.File ("a.kntx"), b = t.File ("b.kntx"), c = t.File ("c b.kntx"), d = t.File ("d.kntx"),
               e = t.File ("e.kntx");
    juce::Array<juce::File> opened;
    auto open = [&] (const juce::File& f) { opened.add (f); };
    auto q = [] (const juce::File& f) { return f.getFullPathName().quoted(); };

    OpenCommandLineFiles (q (a) + " " + q (b) + " " + q (c) + " " + q (d) + " " + q (e), open);
    EXPECT_EQ (opened, (juce::Array<juce::File> { a, b, c, d }));

    // A missing second file is skipped; the fifth parameter is never looked at.
    opened.clear();
    OpenCommandLineFiles (q (a) + " " + q (t.dir.getChildFile ("missing.kntx")) + " " + q (c) + " " + q (d) + " " + q (e),
                          open);
    EXPECT_EQ (opened, (juce::Array<juce::File> { a, c, d }));

    opened.clear();
    OpenCommandLineFiles ("   ", open);
    EXPECT_TRUE (opened.isEmpty());
}

TEST (OpenScoreFile, ResultsAndMessages)
{
    TempFolder t;
    Documents().Reset();
    juce::StringArray messages;
    Documents().showError = [&] (const juce::String& m) { messages.add (m); };
    const auto damaged = t.File ("damaged.kntx", "not a score");
    EXPECT_EQ (OpenScoreFile (damaged, true), OpenUnknownType);
    EXPECT_EQ (OpenScoreFile (t.dir, true), OpenUnknownType);
    EXPECT_EQ (OpenScoreFile (t.dir.getChildFile ("gone.kntx"), true), OpenNoFile);
    EXPECT_EQ (OpenScoreFile (damaged, false), OpenUnknownType);
    EXPECT_EQ (messages, (juce::StringArray { "Unknown file type", "Unknown file type",
                                              t.dir.getChildFile ("gone.kntx").getFullPathName() + " was not Found!" }));
    EXPECT_EQ (OpenDocumentCount(), 0);

    // With a reader, at most four documents stay open.
    Documents().reader = [] (const juce::File&, TShownScore& s) {
        s.pages.resize (2);
        return (int32_t) OpenRead;
    };
    for (int i = 0; i < 5; ++i)
        OpenScoreFile (damaged, true);
    EXPECT_EQ (OpenDocumentCount(), kMaxOpenDocuments);
    EXPECT_EQ (Documents().pendingOpenResult, OpenDeclined);
    EXPECT_EQ (messages.size(), 3); // a declined open shows nothing
    EXPECT_TRUE (CloseAllForQuit());
    EXPECT_EQ (OpenDocumentCount(), 0);
    EXPECT_EQ (OpenResultMessage (OpenDamaged, {}), "The file is corrupted and can not be read!");
    EXPECT_EQ (OpenResultMessage (99, {}), "Unknown Error!");
    Documents().Reset();
}

TEST (InstanceChannel, ForwardedTexts)
{
    const juce::File cwd ("/home/u/scores");
    EXPECT_EQ (ForwardedPath ("\"my score.kntx\" other.kntx", cwd), "/home/u/scores/my score.kntx");
    EXPECT_EQ (ForwardedPath ("/abs/a.kntx", cwd), "/abs/a.kntx");
    EXPECT_EQ (ForwardedPath ("", cwd), "");
    EXPECT_EQ (PathFromForwardedText ("\"/s/a.kntx\""), "/s/a.kntx");
    EXPECT_EQ (PathFromForwardedText ("\\\\\"/s/a.kntx\""), "/s/a.kntx");
    EXPECT_EQ (PathFromForwardedText ("relative.kntx"), "");
    EXPECT_EQ (PathFromForwardedText ("~/a.kntx"), "");
    EXPECT_EQ (PathFromForwardedText ("\"\""), "");
}

TEST (InstanceChannel, FolderMustBePrivate)
{
    TempFolder t;
    const auto folder = InstanceChannelFolder (t.dir);
    ASSERT_NE (folder, juce::File());
    struct stat st {};
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_mode & 0777, 0700u);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (InstanceChannelFolder (t.dir), juce::File());
    EXPECT_FALSE (SendToRunningInstance (folder, "/x"));
}

TEST (InstanceChannel, HandsTextToTheListener)
{
    TempFolder t;
    const auto folder = InstanceChannelFolder (t.dir);
    ASSERT_NE (folder, juce::File());
    EXPECT_FALSE (SendToRunningInstance (folder, "/nobody/listens", 200));
    juce::StringArray received;
    {
        CInstanceListener listener (folder, [&] (const juce::String& s) { received.add (s); });
        ASSERT_TRUE (listener.IsListening());
        EXPECT_TRUE (SendToRunningInstance (folder, "/s/a b.kntx"));
        for (int i = 0; i < 200 && received.isEmpty(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (received, juce::StringArray { "/s/a b.kntx" });
    }
    // The pipe left behind has no reader: a later start does not hang and runs on its own.
    EXPECT_FALSE (SendToRunningInstance (folder, "/s/a.kntx", 200));
}

TEST (MainWindowGeometry, DamagedBoundsAreRefused)
{
    juce::Array<juce::Rectangle<int>> screen;
    screen.add (juce::Rectangle<int> (0, 0, 1600, 1200));
    struct Case
    {
        juce::Rectangle<int> b;
        bool ok;
    } cases[] = {
        { { 100, 50, 1400, 900 }, true },     { { 0, 0, 1280, 720 }, true },
        { { -5000, -5000, 1400, 900 }, false }, { { 100, 50, -1400, 900 }, false },
        { { 100, 50, 99999, 99999 }, false }, { { 4000, 4000, 1400, 900 }, false },
        { { 10, 10, 100, 100 }, false },      { { 0, 0, 0, 0 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (IsUsableWindowBounds (c.b, screen), c.ok) << c.b.toString();
}
