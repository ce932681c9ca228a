// Quitting with open documents: the save question for each changed one, and what each
// answer does to the documents and their files.

#include "files/ScoreFile.h"
#include "app/ResetAll.h"
#include "app/DocumentServices.h"
#include "app/StartupServices.h"
#include "files/OpenResult.h"
#include "edit/ScoreTask.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "support/TestData.h"
#include "widgets/WidgetState.h"
#include "widgets/YesNoCancel.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct TempFolder
{
    juce::File dir = juce::File::createTempFile ("kantorel-quit");
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

// Answers every save question with the button of the given result, noting each question.
class Answerer : private juce::Timer
{
public:
    explicit Answerer (int button) : button (button) { startTimer (30); }
    ~Answerer() override { stopTimer(); }
    juce::StringArray questions;

private:
    void timerCallback() override
    {
        for (auto* dialog : Widgets().openDialogs)
            if (auto* box = dynamic_cast<CYesNoCancel*> (dialog); box != nullptr && box->frame.isCurrentlyModal (false))
            {
                // The click is delivered asynchronously: a box already answered that is
                // still up on the next tick is the same question, not a second one.
                if (answered.getComponent() == &box->frame)
                    return;
                answered = &box->frame;
                questions.add (box->frame.getName() + "|" + box->Lines().joinIntoString ("|"));
                (button == 1 ? box->firstButton : button == -1 ? box->secondButton : box->thirdButton).triggerClick();
                return;
            }
    }
    int button;
    juce::Component::SafePointer<juce::Component> answered;
};

struct QuitFixture : ::testing::Test
{
    TempFolder folder;
    juce::StringArray messages;

    QuitFixture()
    {
        Files().showMessage = [this] (const juce::String& t, const juce::String& m) { messages.add (t + "|" + m); };
    }
    ~QuitFixture() override { ResetAll(); } // the documents close while their folder is there

    // Opens a copy of the small score; changed marks it changed and puts other bytes in
    // its file, so that a save shows as a readable score again.
    juce::File Open (const char* name, bool changed)
    {
        const auto file = folder.dir.getChildFile (name);
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        EXPECT_EQ (OpenScoreFile (file, false), kOpenOk);
        if (changed)
        {
            Documents().documents.back()->document->MarkChanged();
            file.replaceWithText ("not written");
        }
        return file;
    }
};
} // namespace

TEST_F (QuitFixture, EachAnswerDoesWhatItSays)
{
    struct Case
    {
        int button;     // 1 "Yes", -1 "No", 0 "Cancel"
        bool quits;
        bool saved;
    };
    for (const auto& c : { Case { 1, true, true }, Case { -1, true, false }, Case { 0, false, false } })
    {
        SCOPED_TRACE (c.button);
        Documents().Reset();
        const auto unchanged = Open ("first.kntx", false);
        const auto changed = Open ("second.kntx", true);
        Answerer answer (c.button);
        EXPECT_EQ (CloseAllForQuit(), c.quits);
        ASSERT_EQ (answer.questions.size(), 1);
        EXPECT_EQ (answer.questions[0], "Close Score|Save your changes to \"second\"|before quitting?");
        EXPECT_EQ (StartupServices().quitting, c.quits);
        // Cancel keeps the changed document and the ones before it (closed last to first).
        EXPECT_EQ (OpenDocumentCount(), c.quits ? 0 : 2);
        if (! c.quits)
        {
            EXPECT_TRUE (IsDocumentChanged (*Documents().documents.back()));
            EXPECT_EQ (ShownScore(), Documents().documents.back().get());
        }
        EXPECT_EQ (changed.loadFileAsString() == "not written", ! c.saved);
        if (c.saved)
        {
            CScore reread;
            EXPECT_EQ (CScoreFile::Open (reread, changed), kOpenOk);
        }
        // Only the two scores: a save leaves no temporary file behind.
        EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFiles), 2);
        EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n").toStdString();
    }
}

TEST_F (QuitFixture, UnchangedDocumentsCloseWithoutAQuestion)
{
    Open ("a.kntx", false);
    Open ("b.kntx", false);
    Answerer answer (0);
    EXPECT_TRUE (CloseAllForQuit());
    EXPECT_TRUE (answer.questions.isEmpty());
    EXPECT_EQ (OpenDocumentCount(), 0);
}

TEST_F (QuitFixture, AFailedSaveKeepsTheDocumentAndStopsTheQuit)
{
    const auto file = Open ("score.kntx", true);
    // The folder goes away under the document: the temporary file cannot be written.
    TempFolder other;
    Documents().documents.back()->file = other.dir.getChildFile ("gone/score.kntx");
    Answerer answer (1);
    EXPECT_FALSE (CloseAllForQuit());
    EXPECT_EQ (OpenDocumentCount(), 1);
    EXPECT_TRUE (IsDocumentChanged (*Documents().documents.back()));
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].startsWith ("Save Error|")) << messages[0];
    EXPECT_EQ (file.loadFileAsString(), "not written");
}

TEST_F (QuitFixture, CloseScoreAsksBeforeClosingAndShowsTheOtherDocument)
{
    InstallDocumentServices();
    Open ("a.kntx", false);
    Open ("b.kntx", true);
    ASSERT_TRUE (Widgets().isScoreOpen());
    {
        Answerer answer (0);
        Widgets().closeScore (nullptr, 0);
        ASSERT_EQ (answer.questions.size(), 1);
        EXPECT_EQ (answer.questions[0], "Close Score|Save your changes to \"b\"|before closing?");
        EXPECT_EQ (OpenDocumentCount(), 2);
    }
    Answerer answer (-1);
    Widgets().closeScore (nullptr, 0);
    EXPECT_EQ (OpenDocumentCount(), 1);
    EXPECT_EQ (ShownScore()->file.getFileName(), "a.kntx");
    Widgets().closeScore (nullptr, 0);
    EXPECT_FALSE (Widgets().isScoreOpen());
}

// Quitting or closing while the transport records on a document: the transport stops and
// lets go of it, and the recording's step goes before the document does (it used to be
// freed at exit, reading the deleted document).
TEST_F (QuitFixture, ADocumentClosedWhileRecordingLeavesNothingOfItInTheTransport)
{
    for (const bool quit : { true, false })
    {
        SCOPED_TRACE (quit);
        Documents().Reset();
        Open ("other.kntx", false);
        Open ("recorded.kntx", true);
        auto* recorded = Documents().documents.back()->document.get();
        Model().shownScore = recorded;
        auto& deck = TapeDeck();
        deck.score = recorded;
        deck.recordTask = std::make_unique<CScoreTask>();
        ASSERT_TRUE (deck.recordTask->Begin (recorded, "Record"));
        ThePlayer().Start (recorded, {}, 0, 0, false, false);
        PlaybackClock().transportState = 2;
        Answerer answer (-1);
        if (quit)
            EXPECT_TRUE (CloseAllForQuit());
        else
            EXPECT_TRUE (CloseScore (nullptr, 0));
        EXPECT_EQ (deck.score, nullptr);
        EXPECT_EQ (deck.recordTask, nullptr);
        EXPECT_EQ (ThePlayer().GetScore(), nullptr);
        EXPECT_EQ (GetTransportState(), 0);
        EXPECT_EQ (OpenDocumentCount(), quit ? 0 : 1);
    }
}
