// The automatic save: when it is due (preference, changes, interval, preview, playback,
// a save pending), the copy in the auto-save folder beside the user's untouched file, and
// the timer step that runs one save at a time from the message loop.

#include "app/AutoSave.h"
#include "app/DocumentServices.h"
#include "app/ResetAll.h"
#include "edit/ScoreView.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Sets up one changed score of two tracks and four bars as the shown document, with the automatic
// save on at five minutes and a clock that the tests move by hand.
struct AutoSaveFixture : ::testing::Test
{
    juce::TemporaryFile folder;
    // Not owned: the document list holds the score, and this pointer gives the tests access to it.
    TShownScore* doc = nullptr;
    // In seconds, as the tests' sums of minutes times 60 show.
    int64_t clock = 1'000'000;

    AutoSaveFixture()
    {
        folder.getFile().createDirectory();
        auto shown = std::make_unique<TShownScore>();
        shown->document = std::make_unique<CScore>();
        shown->document->BuildEmpty (2, 4);
        shown->name = "Etude";
        shown->saveTime = clock;
        // Taken before the move below, which leaves the unique_ptr empty.
        doc = shown.get();
        Documents().documents.push_back (std::move (shown));
        Documents().shown = 0;
        Prefs().Save = true;
        Prefs().SaveMinutes = 5;
        Prefs().AutoSaveFolder = folder.getFile().getChildFile ("Auto Save").getFullPathName();
        // Reads the member at each call, so a test moves time forward by changing the clock,
        // without waiting.
        AutoSaves().now = [this] { return clock; };
        doc->document->SetModifiedAndUnsaved (true);
    }
    ~AutoSaveFixture() override
    {
        // Deleted with its contents here, because the TemporaryFile's own clean-up does not remove
        // a folder that still holds files.
        folder.getFile().deleteRecursively();
        ResetAll();
    }
    // Runs the message loop for 30 milliseconds, so that work posted to it gets done.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
};
} // namespace

TEST_F (AutoSaveFixture, IsDueOnlyForAChangedScoreAfterItsInterval)
{
    struct Case
    {
        const char* what;
        std::function<void()> set;
        bool due;
    };
    // Each row changes one condition of a state that is otherwise due. The interval must be
    // exceeded: 300 seconds are not enough, 301 are. In the last row 0 minutes count as 1, so 61
    // seconds suffice.
    const std::vector<Case> cases {
        {"just after the interval", [] {}, true},
        {"preference off", [] { Prefs().Save = false; }, false},
        {"no change since the last copy", [this] { doc->document->SetModifiedSinceSave (false); }, false},
        {"exactly the interval", [this] { clock = doc->saveTime + 5 * 60; }, false},
        {"a save pending", [] { AutoSaves().pending = true; }, false},
        {"a template previewed", [] { ScoreViews().previewMode = true; }, false},
        {"minutes held to 1..60", [this] { Prefs().SaveMinutes = 0; clock = doc->saveTime + 61; }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set before the row's own change, which may move the clock again.
        clock = doc->saveTime + 5 * 60 + 1;
        c.set();
        EXPECT_EQ (AutoSaveDue (AutoSaveDocument(), clock), c.due);
        // Undoes whatever the row changed, so that the next one starts from the due state.
        Prefs().Save = true;
        Prefs().SaveMinutes = 5;
        doc->document->SetModifiedSinceSave (true);
        AutoSaves().pending = false;
        ScoreViews().previewMode = false;
    }
    EXPECT_FALSE (AutoSaveDue (nullptr, clock));
}

TEST_F (AutoSaveFixture, TheCopyGoesToTheAutoSaveFolderAndLeavesTheUsersFileAlone)
{
    // Has the same file name as the copy but lies one folder higher, so a copy written to the
    // wrong place would replace this text.
    const auto own = folder.getFile().getChildFile ("Etude.kntx");
    ASSERT_TRUE (own.replaceWithText ("the user's file"));
    doc->file = own;
    clock += 3600;
    ASSERT_TRUE (SaveAutomaticCopy (*doc));
    EXPECT_EQ (own.loadFileAsString(), "the user's file");
    const auto copy = juce::File (Prefs().AutoSaveFolder).getChildFile ("Etude.kntx");
    EXPECT_EQ (AutoSaveFile (*doc), copy);
    ASSERT_TRUE (copy.existsAsFile());
    // Reading the copy back proves it a complete score: the tracks and bars must match the 2 and 4
    // of the fixture.
    CScore back;
    EXPECT_EQ (CScoreFile::LoadXml (back, copy), kOpenOk);
    EXPECT_EQ (back.GetTracks().Count(), 2);
    EXPECT_EQ (back.GetBars().Count(), 4);
    // Still changed for the user's own save; the interval starts again.
    EXPECT_TRUE (doc->document->IsModified());
    EXPECT_FALSE (doc->document->IsModifiedSinceSave());
    EXPECT_EQ (doc->saveTime, clock);
    // No temporary file is left beside the copy.
    EXPECT_EQ (copy.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (AutoSaveFixture, ANameThatIsNoFileNameStillGivesOneInTheFolder)
{
    // Separators, parent steps and a colon must not lead out of the auto-save folder.
    doc->name = "../../a/b:c";
    const auto f = AutoSaveFile (*doc);
    EXPECT_EQ (f.getParentDirectory(), juce::File (Prefs().AutoSaveFolder));
    doc->name = "  ";
    EXPECT_EQ (AutoSaveFile (*doc).getFileName(), "Untitled.kntx");
    // A relative folder gives no file at all, and the save then reports failure.
    Prefs().AutoSaveFolder = "relative/folder";
    EXPECT_EQ (AutoSaveFile (*doc), juce::File());
    EXPECT_FALSE (SaveAutomaticCopy (*doc));
}

TEST_F (AutoSaveFixture, TheTimerStepSavesOnceFromTheMessageLoop)
{
    // One second past the five minutes, so the first tick finds the save due.
    clock += 5 * 60 + 1;
    AutoSaveTick();
    EXPECT_TRUE (AutoSaves().pending);
    AutoSaveTick(); // a second tick while the first is pending triggers nothing more
    const auto copy = juce::File (Prefs().AutoSaveFolder).getChildFile ("Etude.kntx");
    EXPECT_FALSE (copy.existsAsFile()) << "the save waits for the message loop";
    Pump();
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_FALSE (AutoSaves().pending);
    EXPECT_EQ (doc->saveTime, clock);
    // Nothing changed since: the next interval passes without a save.
    copy.deleteFile();
    clock += 3600;
    AutoSaveTick();
    Pump();
    // The copy was deleted above, so its absence proves that no new one was written although an
    // hour had passed.
    EXPECT_FALSE (copy.existsAsFile());
}
