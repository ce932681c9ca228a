// Every task command of the command table, run as the menu runs it on real scores: with
// everything selected and with nothing selected, each leaves a sound score, and its undo
// step gives back exactly the score it found; redo gives back what it made. After the
// command, its undo and its redo, what is flagged selected is what the selection counts
// and bounds (the next command acts on what is drawn selected). Dialogs the
// commands open are closed with Done, so each runs with its dialog's defaults.

#include "app/Commands.h"
#include "app/ContentComp.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "commands/CommandTable.h"
#include "commands/Dispatcher.h"
#include "dialogs/ProgressDlg.h"
#include "exchange/ScoreDump.h"
#include "files/OpenResult.h"
#include "items/ItemOps.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "support/TestData.h"
#include "MainWindowFixture.h"
#include "util/CommandIds.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Closes whatever runs modally (a task's dialog, a question) as its Done or first button.
struct TModalCloser : juce::Timer
{
    int closed = 0;
    TModalCloser() { startTimer (10); }
    ~TModalCloser() override { stopTimer(); }
    void timerCallback() override
    {
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        // An import's progress window is left to the import.
        if (modal != nullptr && dynamic_cast<CProgressDlg*> (modal) == nullptr)
        {
            ++closed;
            modal->exitModalState (1);
        }
    }
};

struct CommandSweep : ::testing::Test
{
    juce::File dir = juce::File::createTempFile ("kantorel-sweep");
    juce::StringArray messages;
    int ran = 0, disabled = 0, undone = 0;

    CommandSweep()
    {
        dir.createDirectory();
        WireStartup();
        Files().showMessage = [this] (const juce::String& t, const juce::String& m) { messages.add (t + "|" + m); };
        App().mainWindow = std::make_unique<CMainWindow>();
    }
    ~CommandSweep() override
    {
        test::CloseTheMainWindow();
        dir.deleteRecursively();
    }

    CMainWindow& Window() { return *App().mainWindow; }
    bool Invoke (int id) { return Window().commandManager.invokeDirectly (id, false); }
    // A menu command goes through the window's command manager; the others (the page's
    // pop-up menus, the palettes) straight to the dispatcher, as their senders do.
    void Run (int id)
    {
        if (Window().commandManager.getCommandForID (id) != nullptr)
            Invoke (id);
        else
            DispatchCommand (id, -1);
    }
    bool IsEnabled (int id)
    {
        juce::ApplicationCommandInfo info (id);
        Window().GetContent()->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    static juce::File Corpus (const juce::String& name)
    {
        auto folder = test::corpusDir().getChildFile ("musicxml-testsuite");
        if (! folder.isDirectory())
            folder = test::sourceDir().getParentDirectory().getSiblingFile ("shared").getChildFile ("corpus").getChildFile (
                "musicxml-testsuite");
        return folder.getChildFile (name);
    }

    CScore* Open (const juce::File& source)
    {
        const auto file = dir.getChildFile (source.getFileName());
        if (! source.copyFileTo (file) || OpenScoreFileCommand (file) != kOpenOk || ShownScore() == nullptr)
            return nullptr;
        // The track page gives a track without string pitches the default ones when it
        // shows it, whenever that is; given them now, every fingerprint has them.
        auto* score = ShownScore()->document.get();
        for (int t = 0; t < score->GetTracks().Count(); ++t)
            if (score->GetTracks()[t].tunings[0] == 0)
                score->GetTracks()[t].SetDefaultTuning();
        return score;
    }

    // What a command may change and its undo must give back: the model's summary and each
    // cell's count of live items.
    static juce::String Fingerprint (const CScore& score)
    {
        juce::String s = DumpScore (score);
        for (int t = 0; t < score.GetTracks().Count(); ++t)
            for (int b = 0; b < score.GetBars().Count(); ++b)
                if (auto* cell = const_cast<CScore&> (score).GetTrkBar (t, b); cell != nullptr && cell->HasBuffer())
                {
                    int n = 0;
                    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                        ++n;
                    s << "\ncell " << t << " " << b << " " << n;
                }
        return s;
    }

    // Where the selected items' flags and the selection's counters disagree: the count of
    // flagged items against the item counter, and a flagged cell item outside the bounds.
    // Empty when they agree.
    static juce::String SelectionMismatch (CScore& score)
    {
        const auto& sel = score.GetSelection();
        int flagged = 0;
        juce::String outside;
        for (auto* i = score.GetPageItems().FirstLive(); i != nullptr; i = score.GetPageItems().NextLive (i))
            flagged += i->Ops().IsSelected (*i) ? 1 : 0;
        for (auto& bar : score.GetBars())
            for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
                flagged += i->Ops().IsSelected (*i) ? 1 : 0;
        for (int t = 0; t < score.GetTracks().Count(); ++t)
            for (int b = 0; b < score.GetBars().Count(); ++b)
                if (auto* cell = score.GetTrkBar (t, b); cell != nullptr && cell->HasBuffer())
                    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                        if (i->Ops().IsSelected (*i))
                        {
                            ++flagged;
                            if (outside.isEmpty()
                                && (t < sel.firstTrack || t > sel.lastTrack || b < sel.firstBar || b > sel.lastBar))
                                outside = "; a selected item of track " + juce::String (t) + " measure " + juce::String (b)
                                          + " lies outside the bounds";
                        }
        if (flagged == sel.itemCount && outside.isEmpty())
            return {};
        return juce::String (flagged) + " items flagged selected, " + juce::String (sel.itemCount) + " counted" + outside;
    }

    // The ids to try of each filled task row: its first and last.
    static std::vector<int> TaskIds()
    {
        std::vector<int> ids;
        for (const auto& row : CommandRows())
        {
            if (row.task == TTask::None || ! IsFilled (row.task))
                continue;
            ids.push_back (row.first);
            if (row.last != row.first)
                ids.push_back (row.last);
        }
        return ids;
    }

    // The first line where two fingerprints differ, for the failure message.
    static juce::String FirstDifference (const juce::String& a, const juce::String& b)
    {
        juce::StringArray x, y;
        x.addLines (a);
        y.addLines (b);
        for (int i = 0; i < juce::jmax (x.size(), y.size()); ++i)
            if (x[i] != y[i])
                return "line " + juce::String (i) + ": \"" + x[i] + "\" / \"" + y[i] + "\"";
        return {};
    }

    static juce::String Name (int id)
    {
        return "0x" + juce::String::toHexString (id).toUpperCase();
    }

    // Runs every task id on the open score, selecting as told before each.
    void Sweep (CScore*& score, const juce::File& source, int selectId)
    {
        TModalCloser closer;
        for (int id : TaskIds())
        {
            Invoke (selectId);
            if (! IsEnabled (id))
            {
                ++disabled;
                continue;
            }
            ++ran;
            const auto before = Fingerprint (*score);
            const int steps = score->GetUndoIndex();
            // As after a click on the page: the main window has the keyboard.
            if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
                Window().grabKeyboardFocus();
            const bool hadKeys = juce::Component::getCurrentlyFocusedComponent() != nullptr;
            Run (id);
            // The program's keys go on working after it: the keyboard is not left nowhere.
            EXPECT_TRUE (! hadKeys || juce::Component::getCurrentlyFocusedComponent() != nullptr)
                << Name (id) << " leaves no component with the keyboard focus";
            // A command may open another document or close this one; the sweep goes on
            // with the score it works on.
            if (ShownScore() == nullptr || ShownScore()->document.get() != score)
            {
                ADD_FAILURE() << Name (id) << " left another document shown";
                return;
            }
            ASSERT_TRUE (score->CheckStructure().wasOk()) << Name (id) << ": " << score->CheckStructure().getErrorMessage();
            const auto after = Fingerprint (*score);
            const auto ranSelection = SelectionMismatch (*score);
            EXPECT_TRUE (ranSelection.isEmpty()) << Name (id) << ", run: " << ranSelection;
            if (score->GetUndoIndex() <= steps)
            {
                EXPECT_TRUE (after == before) << Name (id) << " changed the score without an undo step; "
                                              << FirstDifference (before, after);
                if (after != before)
                    score = Reopen (source);
                if (score == nullptr)
                    return;
                continue;
            }
            ++undone;
            while (score->GetUndoIndex() > steps && IsEnabled (cmd::Undo))
            {
                const int at = score->GetUndoIndex();
                Invoke (cmd::Undo);
                if (score->GetUndoIndex() >= at)
                {
                    ADD_FAILURE() << Name (id) << ": Undo is enabled but undoes nothing";
                    break;
                }
            }
            const auto back = Fingerprint (*score);
            const auto undoneSelection = SelectionMismatch (*score);
            EXPECT_TRUE (undoneSelection.isEmpty()) << Name (id) << ", undone: " << undoneSelection;
            EXPECT_TRUE (back == before) << Name (id) << ": undo does not give the score back; "
                                             << FirstDifference (before, back);
            if (back != before)
            {
                score = Reopen (source);
                if (score == nullptr)
                    return;
                continue;
            }
            Invoke (cmd::Redo);
            const auto redone = Fingerprint (*score);
            const auto redoneSelection = SelectionMismatch (*score);
            EXPECT_TRUE (redoneSelection.isEmpty()) << Name (id) << ", redone: " << redoneSelection;
            EXPECT_TRUE (redone == after) << Name (id) << ": redo does not make it again; "
                                          << FirstDifference (after, redone);
            Invoke (cmd::Undo);
            const auto again = Fingerprint (*score);
            EXPECT_TRUE (again == before) << Name (id) << ": the second undo differs; "
                                          << FirstDifference (before, again);
            if (again != before)
                score = Reopen (source);
            if (score == nullptr)
                return;
        }
    }

    CScore* Reopen (const juce::File& source)
    {
        for (auto& doc : Documents().documents)
        {
            doc->modified = false;
            if (doc->document != nullptr)
                doc->document->SetModified (false);
        }
        CloseAllForQuit();
        return Open (source);
    }
};
} // namespace

TEST_F (CommandSweep, EveryTaskCommandLeavesASoundScoreAndUndoesExactly)
{
    // Pitches, slurs, verses, a grand staff, tuplets, grace notes and tablature.
    const char* files[] = { "01a-Pitches-Pitches.xml", "33c-Spanners-Slurs.xml", "61a-Lyrics.xml",
                            "43a-PianoStaff.xml",      "23a-Tuplets.xml",        "24a-GraceNotes.xml",
                            "71e-TabStaves.xml" };
    if (! Corpus (files[0]).existsAsFile())
        GTEST_SKIP() << "the MusicXML corpus is not beside the project (../shared/corpus, or KANTOREL_CORPUS_DIR)";
    ASSERT_GT (TaskIds().size(), 100u);
    for (const char* name : files)
    {
        SCOPED_TRACE (name);
        const auto source = Corpus (name);
        auto* score = Open (source);
        ASSERT_NE (score, nullptr);
        Sweep (score, source, cmd::SelectAll);
        ASSERT_NE (score, nullptr);
        Sweep (score, source, cmd::SelectNone);
        ASSERT_NE (score, nullptr);
        score = Reopen (source);
    }
    // Most commands must have had something to work on.
    EXPECT_GT (undone, ran / 8) << ran << " run, " << disabled << " greyed";
    RecordProperty ("run", ran);
    RecordProperty ("undone", undone);
}
