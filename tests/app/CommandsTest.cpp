// The main window's commands: what each category of invoked command reaches, the file
// commands with their choosers and questions, the windows list, the options and the view,
// and real X key presses reaching their commands.

#include "app/FloatingWindows.h"
#include "app/PageOutput.h"
#include "app/VideoTransport.h"
#include "edit/PrintJob.h"
#include "files/ScoreFile.h"
#include "app/Commands.h"
#include "dialogs/YesNoWithArrow.h"
#include "app/ContentComp.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "commands/CommandTable.h"
#include "commands/Dispatcher.h"
#include "dialogs/NewScoreDlg.h"
#include "dialogs/NewScoreModel.h"
#include "edit/ScoreTask.h"
#include "edit/ScoreView.h"
#include "items/Tempo.h"
#include "files/OpenResult.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "platform/AppFolders.h"
#include "playback/Midi.h"
#include "widgets/ToolState.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"
#include "support/TestData.h"
#include "widgets/TextInputBox.h"
#include "widgets/WidgetState.h"
#include "widgets/YesNoCancel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "MainWindowFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kantorel;

namespace
{
// Runs the message loop for the given number of milliseconds. Timers, asynchronous clicks and X
// key events arrive through that loop, on the thread the tests run on, so sleeping instead would
// hold them all back.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// A folder of its own for one test, removed with its contents when the object goes out of scope.
struct TempFolder
{
    juce::File dir = juce::File::createTempFile ("kantorel-commands");
    // createTempFile only picks a name that is not in use and makes nothing on disk, so the folder
    // has to be created here.
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

// Answers the question boxes with the button of the given result (1 first, -1 second,
// 0 third), noting each question as "title|lines".
class Answerer : private juce::Timer
{
public:
    // Make the Answerer before invoking the command that asks: the command waits in the box's
    // modal loop, and it is this timer, running in that loop, that presses the button. Keep it in
    // a scope of its own, so that it has stopped before the next one starts with another answer.
    explicit Answerer (int button) : button (button) { startTimer (30); }
    ~Answerer() override { stopTimer(); }
    juce::StringArray questions;

private:
    void timerCallback() override
    {
        // At most one box is answered per tick: each branch that finds a modal box returns. The
        // false passed to isCurrentlyModal accepts a box that is modal but lies under another
        // modal component.
        for (auto* dialog : Widgets().openDialogs)
            if (auto* box = dynamic_cast<CYesNoCancel*> (dialog); box != nullptr && box->frame.isCurrentlyModal (false))
            {
                // The click is delivered asynchronously: a box already answered that is
                // still up on the next tick is the same question, not a second one.
                if (answered.getComponent() == &box->frame)
                    return;
                answered = &box->frame;
                // Empty lines are dropped, so the note holds just the text shown and then the
                // first two button texts, as in "Close Score|Save your changes to "a"|before
                // closing?|Yes/No".
                auto lines = box->Lines();
                lines.removeEmptyStrings();
                questions.add (box->frame.getName() + "|" + lines.joinIntoString ("|") + "|" +
                               box->firstButton.getButtonText() + "/" + box->secondButton.getButtonText());
                (button == 1 ? box->firstButton : button == -1 ? box->secondButton : box->thirdButton).triggerClick();
                return;
            }
            else if (auto* question = dynamic_cast<CYesNoWithArrow*> (dialog);
                     question != nullptr && question->frame.isCurrentlyModal (false))
            {
                if (answered.getComponent() == &question->frame)
                    return;
                answered = &question->frame;
                // This box has two buttons to choose from here, so 1 presses the action button and
                // both -1 and 0 press the second one. The note has the same form as above, with
                // the message as a single part.
                questions.add (question->frame.getName() + "|" + question->message + "|"
                               + question->actionButton.getButtonText() + "/" + question->secondButton.getButtonText());
                (button == 1 ? question->actionButton : question->secondButton).triggerClick();
                return;
            }
    }
    int button;
    // The box answered last. A SafePointer turns null when its component is deleted, so a new box
    // that happens to get the same address is not taken for the one already answered.
    juce::Component::SafePointer<juce::Component> answered;
};

// A task that leaves the score's content alone but reports a change, so that running it still
// gives an undo step under the name passed to Begin. The tests can then follow Undo and Redo
// without depending on what the real tasks do.
class CRecordedTask : public CScoreTask
{
public:
    void Execute() override { SetChanged(); }
};

// A main window whose outside contacts are replaced by records: messages, choosers, the New Score
// dialog, task makers and several handlers write to the members below instead of opening windows
// or editing. Tests invoke command ids and then compare those records. The callbacks capture this,
// so they must not run after the fixture is gone.
struct CommandsFixture : ::testing::Test
{
    TempFolder folder;
    // Message boxes as "title|text", and tasks asked for as "task|name|hex id", both in the order
    // they came.
    juce::StringArray messages, made;
    // Ids that reached one of the replaced handlers, in the order they came.
    std::vector<int> handled;
    juce::StringArray chooserTitles;
    juce::Array<juce::File> chooserStarts;
    // What the next file chooser returns. It starts as an empty File, which the commands take as
    // Cancel, so a test that sets nothing cancels every chooser.
    juce::File chooserAnswer;
    // The New Score dialog's answers in turn, {-1, {}} for Cancel; once they run out, Done in
    // the create mode with the template. The mode it started in at each run.
    std::vector<std::pair<int, juce::File>> newScoreAnswers;
    juce::Array<int> newScoreStartModes;
    // The initializer reads folder.dir, so folder has to stay declared above this member.
    juce::File templateFile = folder.dir.getChildFile ("Templates").getChildFile ("Piano.kntx");

    // The window is made last, when messages, choosers, tasks and handlers already lead to the
    // records. The chooser, dialog, task and handler replacements come after InstallCommands, so
    // that they are the ones in force.
    CommandsFixture()
    {
        templateFile.getParentDirectory().createDirectory();
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (templateFile));
        Files().showMessage = [this] (const juce::String& t, const juce::String& m) { messages.add (t + "|" + m); };
        InstallDocumentServices();
        InstallCommands();
        // Stands where the file dialog would open: notes the title with its patterns, and the file
        // or folder the dialog would start at, then answers at once.
        Commands().chooseFile =
            [this] (const juce::String& title, const juce::String& patterns, bool, const juce::File& start)
        {
            chooserTitles.add (title + "|" + patterns);
            chooserStarts.add (start);
            return chooserAnswer;
        };
        // The mode is noted before an answer is given, so newScoreStartModes shows what the round
        // before left in lastMode. Returning false is Cancel and leaves mode and chosen untouched.
        Commands().chooseNewScore = [this] (int& mode, juce::File& chosen)
        {
            newScoreStartModes.add (NewScore().lastMode);
            auto answer = std::make_pair (0, templateFile);
            if (! newScoreAnswers.empty())
            {
                answer = newScoreAnswers.front();
                newScoreAnswers.erase (newScoreAnswers.begin());
            }
            if (answer.first < 0)
                return false;
            mode = answer.first;
            chosen = answer.second;
            return true;
        };
        // Each known task gets a maker that notes the request and returns a CRecordedTask.
        // Invoking 0x2500, for example, adds "CTransposeTask|Transpose|2500". The task name is
        // captured by value because the loop variable is gone when the maker runs.
        for (const auto& task : TaskNames())
            SetTaskMaker (task,
                          [this, task] (CScore& s, const juce::String& name, int cmd, int)
                          {
                              made.add (task + "|" + name + "|" + juce::String::toHexString (cmd));
                              auto t = std::make_unique<CRecordedTask>();
                              t->Begin (&s, name);
                              return std::unique_ptr<CScoreTask> (std::move (t));
                          });
        // For these slots it is enough to know which id arrived; the second handler argument is
        // ignored.
        for (const char* slot :
             {"transport", "tool panels", "panel switch", "tool panel", "beat chart", "preferences dialog", "audio settings"})
            SetHandler (slot, [this] (int id, int) { handled.push_back (id); });
        App().mainWindow = std::make_unique<CMainWindow>();
    }
    ~CommandsFixture() override
    {
        // Closed without questions.
        test::CloseTheMainWindow();
    }

    CMainWindow& Window() { return *App().mainWindow; }
    ContentComp& Content() { return *Window().GetContent(); }
    bool Invoke (int id) { return Window().commandManager.invokeDirectly (id, false); }
    // Asks the content component for the command's state at this moment, so the answer follows the
    // open documents, the undo list and playback without a refresh in between.
    bool IsEnabled (int id)
    {
        juce::ApplicationCommandInfo info (id);
        Content().getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }
    // The name as the menu would show it now. It can change with the state: Undo, for instance,
    // carries the name of the task it would undo.
    juce::String NameOf (int id)
    {
        juce::ApplicationCommandInfo info (id);
        Content().getCommandInfo (id, info);
        return info.shortName;
    }

    // Puts the small score into the temporary folder under the given name, so tests may overwrite,
    // damage or lock the file without touching the shared fixture.
    juce::File Copy (const char* name)
    {
        const auto file = folder.dir.getChildFile (name);
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        return file;
    }
    // Opens a fresh copy through the same function the program uses and gives back the shown
    // document. The reference is good only while that document stays open.
    TShownScore& Open (const char* name)
    {
        EXPECT_EQ (OpenScoreFileCommand (Copy (name)), kOpenOk);
        return *ShownScore();
    }
};
} // namespace

TEST_F (CommandsFixture, EachCategoryReachesItsAction)
{
    Open ("a.kntx");
    // Notes, measures, tracks and the other Edit commands go to the dispatcher.
    for (int id : {0x2500, 0x2420, 0x2302, 0x2580})
        EXPECT_TRUE (Invoke (id)) << std::hex << id;
    // The full list is compared, so this also proves that the four commands made one task each and
    // in the order invoked.
    EXPECT_EQ (made,
               (juce::StringArray{"CTransposeTask|Transpose|2500", "CKeySigTask|Set Key Signature|2420",
                                  "CRemapSoundsTask|Remap Track Playback|2302", "CFlipTask|Flip Direction|2580"}));
    // Undo and Redo follow the undo list and take the task's name.
    EXPECT_EQ (NameOf (0x2100), "Undo Flip Direction");
    EXPECT_TRUE (Invoke (0x2100));
    // With Flip Direction undone, the step before it becomes the next to undo, and Flip Direction
    // moves to the redo side.
    EXPECT_EQ (NameOf (0x2100), "Undo Remap Track Playback");
    EXPECT_EQ (NameOf (0x2101), "Redo Flip Direction");
    EXPECT_TRUE (Invoke (0x2101));
    // Nothing is left to redo, so the name is the bare word without a task.
    EXPECT_EQ (NameOf (0x2101), "Redo");
    // Transport, tool panels, windows, options and audio reach their handlers.
    for (int id : {0x3002, 0x3085, 0x3201, 0x3280, 0x2921, 0x2611, 0x2680, 0x2800})
        EXPECT_TRUE (Invoke (id)) << std::hex << id;
    EXPECT_EQ (handled, (std::vector<int>{0x3002, 0x3085, 0x3201, 0x3280, 0x2921, 0x2611, 0x2680, 0x2800}));
    // Handlers not there yet are seams: logged, nothing changes.
    CommandDispatch().notDone.clear();
    // 0x2928 has no handler and is logged with its slot name. 0x2803 does have an action: it asks
    // for a file, gets the empty chooserAnswer and adds nothing to the log, which is why just one
    // entry is expected.
    EXPECT_TRUE (Invoke (0x2928));
    EXPECT_TRUE (Invoke (0x2803));
    EXPECT_EQ (CommandDispatch().notDone, (juce::StringArray{"library view 0x2928"}));
    EXPECT_EQ (chooserTitles.joinIntoString ("\n"), "Export Audio|*.wav; *.aif; *.aiff; *.mp3");
}

TEST_F (CommandsFixture, ATextEntryBoxClosesForEveryCategoryButView)
{
    Open ("a.kntx");
    // 0x2725 is a view command and must leave the box open; 0x3002 belongs to the transport and
    // must close it.
    for (int id : {0x2725, 0x3002})
    {
        auto* box = new CTextInputBox (juce::Font (12.0f), false);
        box->MakeCurrent();
        bool shownAgain = false;
        // Called when the box closes and the item being edited is to be drawn again, so it has to
        // agree with closed in both rounds.
        box->showEditedItem = [&] { shownAgain = true; };
        Invoke (id);
        const bool closed = Widgets().currentTextInput == nullptr;
        EXPECT_EQ (closed, id != 0x2725) << std::hex << id;
        EXPECT_EQ (shownAgain, closed);
        // The test deletes the box only when the command left it current; after a close it must
        // not be touched here.
        if (!closed)
            delete box;
    }
}

TEST_F (CommandsFixture, OptionsToggleTheirSettingsAndTick)
{
    auto& doc = Open ("a.kntx");
    auto& prefs = Prefs();
    // The options are compared with their value before the command rather than with a fixed one,
    // because the test does not set what the preferences start with.
    const bool beam = prefs.Beam;
    Invoke (0x2601);
    EXPECT_NE (prefs.Beam, beam);
    EXPECT_EQ (IsOptionOn (0x2601), prefs.Beam);
    const bool grid = doc.document->GetShowGrid();
    Invoke (0x2616);
    EXPECT_NE (doc.document->GetShowGrid(), grid);
    Invoke (0x2641);
    // The play styles exclude one another: choosing 0x2641 ticks it and leaves 0x2640 without a
    // tick. 0x2643 below is a plain switch that turns to its opposite.
    EXPECT_EQ (doc.document->GetPlayStyle(), 1);
    EXPECT_TRUE (IsOptionOn (0x2641));
    EXPECT_FALSE (IsOptionOn (0x2640));
    const bool repeats = IsOptionOn (0x2643);
    Invoke (0x2643);
    EXPECT_NE (IsOptionOn (0x2643), repeats);
    const bool thru = prefs.ThruOn.get();
    Invoke (0x2650);
    EXPECT_NE (prefs.ThruOn.get(), thru);
}

TEST_F (CommandsFixture, ViewCommandsSetZoomFitAndVoices)
{
    auto& doc = Open ("a.kntx");
    Invoke (0x2725);
    // 0x2725 gives a known starting zoom for the steps that follow. The steps are not equal
    // amounts: one in goes from 100 to 125, and two out bring 125 down to 85.
    EXPECT_EQ (doc.Zoom(), 100);
    Invoke (0x2702);
    EXPECT_EQ (doc.Zoom(), 125);
    Invoke (0x2703);
    Invoke (0x2703);
    EXPECT_EQ (doc.Zoom(), 85);
    // Choosing a voice clears allVoices and sets the voice of the current position; 0x2710 sets
    // allVoices again.
    Invoke (0x2713);
    EXPECT_FALSE (doc.document->GetCurrentPos().allVoices);
    EXPECT_EQ (doc.document->GetCurrentPos().voice, 2);
    Invoke (0x2710);
    EXPECT_TRUE (doc.document->GetCurrentPos().allVoices);
    // 0x2706 is a switch: this call turns the fit on, and the same id at the end of the test turns
    // it off.
    Invoke (0x2706);
    EXPECT_EQ (doc.document->GetZoomFit(), 1);
    EXPECT_TRUE (ReadCommandState().fitMode == 1);
    // Pages one under the other, then horizontal again: fitted to the page width they still
    // stand one under another, and lie side by side once the fit is off.
    Invoke (0x2705);
    EXPECT_EQ (doc.arrangement, 1);
    EXPECT_EQ (ReadCommandState().pageArrangement, 1);
    Invoke (0x2704);
    // While the pages are fitted to the width, the arrangement chosen and the one laid out may
    // differ. The command state already shows 0, but doc.arrangement stays 1 until the fit is off.
    EXPECT_EQ (ReadCommandState().pageArrangement, 0);
    EXPECT_EQ (doc.arrangement, 1);
    Invoke (0x2706);
    EXPECT_EQ (doc.document->GetZoomFit(), 0);
    EXPECT_EQ (doc.arrangement, 0);
}

TEST_F (CommandsFixture, SelectAllCurrentTrackAndNoneChangeTheSelection)
{
    auto& doc = Open ("a.kntx");
    auto& score = *doc.document;
    const int tracks = score.GetTracks().Count();
    // The test selects track 1, and tracks count from 0, so the score needs at least two.
    ASSERT_GE (tracks, 2);
    Invoke (0x2130);
    EXPECT_EQ (score.GetSelection().GetSelectedTrackCount(), tracks);
    score.GetCurrentPos().track = 1;
    Invoke (0x2131);
    int first = -1, last = -1;
    EXPECT_EQ (score.GetSelection().GetSelectedTrackCount(), 1);
    // GetTrackRange gives the first and last selected track through its arguments and returns
    // whether there is a selection at all, as the last check shows.
    ASSERT_TRUE (score.GetSelection().GetTrackRange (first, last));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (last, 1);
    Invoke (0x2132);
    EXPECT_EQ (score.GetSelection().GetSelectedTrackCount(), 0);
    EXPECT_FALSE (score.GetSelection().GetTrackRange (first, last));
}

TEST_F (CommandsFixture, NewOpensAnUntitledScoreAndTheWindowsMenuSwitches)
{
    Open ("first.kntx");
    EXPECT_TRUE (Invoke (0x2000));
    ASSERT_EQ (OpenDocumentCount(), 2);
    EXPECT_EQ (ShownScore()->name, "Untitled");
    // The document list and the model each keep a notion of the shown score. Opening and switching
    // must move both, or commands would act on a score other than the one on screen.
    EXPECT_EQ (Model().shownScore, ShownScore()->document.get());
    EXPECT_EQ (Window().getName(), "Kantorel 5 - Untitled");
    EXPECT_EQ (NameOf (0x2900), "first");
    EXPECT_EQ (NameOf (0x2901), "Untitled");
    // The windows list has fixed ids from 0x2900 on, one per document index. An id without a
    // document has a single blank as its name.
    EXPECT_EQ (NameOf (0x2902), " ");
    Invoke (0x2900);
    EXPECT_EQ (Documents().shown, 0);
    EXPECT_EQ (Model().shownScore, Documents().documents[0]->document.get());
    // No such document: nothing.
    Invoke (0x2903);
    Invoke (0x2904);
    EXPECT_EQ (Documents().shown, 0);
    // Four documents: New, Open, Import and the recent scores are greyed.
    Invoke (0x2000);
    Invoke (0x2000);
    ASSERT_EQ (OpenDocumentCount(), 4);
    for (int id : {0x2000, 0x2001, 0x2010, 0x2040})
        EXPECT_FALSE (IsEnabled (id)) << std::hex << id;
    // This goes past the command manager and its greying straight to the dispatcher, so it shows
    // that the limit of four holds in the action as well as in the menu.
    DispatchCommand (0x2000, -1);
    EXPECT_EQ (OpenDocumentCount(), 4);
    // Their keys say why, as a failed open does; a key of another command says nothing.
    messages.clear();
    // A greyed command is not carried out by its key, so the key handler itself has to explain.
    // Here the key is Ctrl+O, for Open.
    EXPECT_TRUE (Window().keyNormaliser.keyPressed (juce::KeyPress ('o', juce::ModifierKeys::commandModifier, 0), &Window()));
    EXPECT_EQ (messages.joinIntoString ("\n"),
               "File Open Error|At most 4 scores are open at once: close one to open another.");
    EXPECT_TRUE (ExplainScoreLimit (0x2010));
    EXPECT_TRUE (ExplainScoreLimit (0x2040));
    EXPECT_FALSE (ExplainScoreLimit (0x2000)) << "New opens no file";
    // One message from the key, one for 0x2010 and one for 0x2040; the call for 0x2000 returns
    // false and adds none.
    EXPECT_EQ (messages.size(), 3);
    EXPECT_EQ (OpenDocumentCount(), 4);
}

TEST_F (CommandsFixture, NewMakesAnUntitledScoreFromTheTemplateWithTheCreateChoices)
{
    Settings().recentFiles.clear();
    juce::MemoryBlock templateBytes;
    ASSERT_TRUE (templateFile.loadFileAsData (templateBytes));
    // A reference to the record the New Score dialog edits and New reads. SetDefaults comes first
    // so that choices left by an earlier run do not get in.
    auto& record = NewScore().record;
    record.SetDefaults();
    record.SetTitle ("Nocturne");
    record.SetComposer ("Anon.");
    record.tempo = 9000;
    record.meter = 3; // 3/4
    Invoke (0x2000);
    ASSERT_EQ (OpenDocumentCount(), 1);
    const auto& made = *ShownScore();
    // A new score has no file, so that Save has to ask for a name, and it does not count as
    // changed although the choices have been written into it.
    EXPECT_EQ (made.file, juce::File());
    EXPECT_EQ (made.name, "Untitled");
    EXPECT_FALSE (IsDocumentChanged (made));
    auto& score = *made.document;
    EXPECT_EQ (score.GetTitleBlock (0).GetLine (0), "Nocturne");
    EXPECT_EQ (score.GetTitleBlock (2).GetLine (0), "Anon.");
    // The title was that score's: the dialog's next score starts without it; the composer stays.
    EXPECT_EQ (record.Title(), "");
    EXPECT_EQ (record.Composer(), "Anon.");
    ASSERT_FALSE (score.GetBars().IsEmpty());
    for (auto& bar : score.GetBars())
        EXPECT_EQ (bar.meter.topNum, 3);
    // NextItem starts from the first item when given null and moves the pointer to the next item
    // of the asked type. That type filter is what makes the cast to CTempo below valid.
    CBarItem* item = nullptr;
    ASSERT_TRUE (score.GetBars()[0].NextItem (item, CTempo::kType));
    EXPECT_EQ (reinterpret_cast<CTempo*> (item)->displayedValue, 9000);
    // The template stays as it was and is no recent score.
    juce::MemoryBlock after;
    // Compared byte by byte: New must work on a score of its own and never write to the template.
    ASSERT_TRUE (templateFile.loadFileAsData (after));
    EXPECT_EQ (after, templateBytes);
    EXPECT_EQ (Settings().recentFiles.getNumFiles(), 0);

    // Keeping the template: its own title page stays.
    record.keepTemplate = 1;
    Invoke (0x2000);
    ASSERT_EQ (OpenDocumentCount(), 2);
    ASSERT_EQ (OpenScoreFile (templateFile, false), kOpenOk);
    ASSERT_EQ (OpenDocumentCount(), 3);
    EXPECT_EQ (Documents().documents[1]->document->GetTitleBlock (0).GetLine (0),
               Documents().documents[2]->document->GetTitleBlock (0).GetLine (0));
    EXPECT_NE (Documents().documents[1]->document->GetTitleBlock (0).GetLine (0), "Nocturne");
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
}

TEST_F (CommandsFixture, NewCancelledMakesNothingAndAFailedOpenAsksAgainInItsMode)
{
    Settings().recentFiles.clear();
    // A negative mode is Cancel: one round of the dialog, no document.
    newScoreAnswers = {{-1, {}}};
    Invoke (0x2000);
    EXPECT_EQ (OpenDocumentCount(), 0);
    EXPECT_EQ (newScoreStartModes.size(), 1);

    // A recent score that is gone: its message, then the dialog again in the recent mode.
    const auto existing = Copy ("existing.kntx");
    const auto gone = folder.dir.getChildFile ("gone.kntx");
    newScoreStartModes.clear();
    // The first answer names a missing file in mode 1, so the dialog comes back and starts in mode
    // 1; the second opens existing.kntx in mode 2. The starting modes are therefore 0 and 1, and
    // lastMode ends at 2.
    newScoreAnswers = {{1, gone}, {2, existing}};
    Invoke (0x2000);
    EXPECT_EQ (newScoreStartModes, (juce::Array<int>{0, 1}));
    EXPECT_EQ (messages, (juce::StringArray{"File Open Error|" + gone.getFullPathName() + " was not Found!"}));
    ASSERT_EQ (OpenDocumentCount(), 1);
    EXPECT_EQ (ShownScore()->file, existing);
    EXPECT_EQ (Settings().recentFiles.getFile (0), existing);
    EXPECT_EQ (NewScore().lastMode, 2);

    // An imported file goes through the opening of scores; a template that is gone asks again.
    const auto midi = folder.dir.getChildFile ("tune.mid");
    {
        // One quarter note: on at tick 0 and off at tick 480, with 480 ticks to the quarter. The
        // block closes the stream at its end, so the file is complete on disk before New opens it.
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (track);
        juce::FileOutputStream out (midi);
        ASSERT_TRUE (file.writeTo (out));
    }
    messages.clear();
    newScoreStartModes.clear();
    const auto noTemplate = folder.dir.getChildFile ("no template.kntx");
    // The missing template fails in mode 0 and brings the dialog back in that mode; the MIDI file
    // is tried next. The Cancel at the end stops the loop should the dialog return once more,
    // since running out of answers would create a score from the template instead.
    newScoreAnswers = {{0, noTemplate}, {3, midi}, {-1, {}}};
    Invoke (0x2000);
    ASSERT_FALSE (messages.isEmpty());
    EXPECT_EQ (messages[0], "File Open Error|" + noTemplate.getFullPathName() + " was not Found!");
    // The first round starts in mode 2, left over from the successful open above.
    EXPECT_EQ (newScoreStartModes[0], 2);
    EXPECT_EQ (newScoreStartModes[1], 0);
    EXPECT_EQ (Documents().openAttempts.getLast(), midi);
}

TEST_F (CommandsFixture, NewScorePreviewShowsTheChoicesAndGoesWithoutAQuestion)
{
    Open ("first.kntx");
    juce::MemoryBlock templateBytes;
    ASSERT_TRUE (templateFile.loadFileAsData (templateBytes));
    auto& hooks = NewScoreHooks();
    // The hooks are function objects that may be empty; calling an empty one throws, so all four
    // are checked first.
    ASSERT_TRUE (hooks.openPreview && hooks.closePreview && hooks.applyToPreview && hooks.setPreviewTitle);
    // Not a score: no preview document and no message.
    const auto bad = folder.dir.getChildFile ("bad.kntx");
    // A single letter is not a score, so the preview must refuse it and leave the document list as
    // it was.
    bad.replaceWithText ("x");
    EXPECT_FALSE (hooks.openPreview (bad));
    EXPECT_EQ (OpenDocumentCount(), 1);
    ASSERT_TRUE (hooks.openPreview (templateFile));
    // A second preview takes the place of the first.
    ASSERT_TRUE (hooks.openPreview (templateFile));
    // Two documents and not three: the second preview closed the first.
    ASSERT_EQ (OpenDocumentCount(), 2);
    EXPECT_EQ (Documents().shown, 1);
    TNewScoreRecord record;
    record.SetDefaults();
    record.meter = 3;
    record.SetTitle ("Preview");
    hooks.applyToPreview (record);
    // The second argument picks the title block: 2 changes that block and leaves block 0 with the
    // record's "Preview".
    hooks.setPreviewTitle ("Typed", 2);
    auto& score = *ShownScore()->document;
    EXPECT_EQ (score.GetBars()[0].meter.topNum, 3);
    EXPECT_EQ (score.GetTitleBlock (0).GetLine (0), "Preview");
    EXPECT_EQ (score.GetTitleBlock (2).GetLine (0), "Typed");
    // Closing asks nothing (a question would be noted and cancelled), shows the other
    // score again and leaves the template file as it was.
    Answerer cancel (0);
    hooks.closePreview();
    EXPECT_TRUE (cancel.questions.isEmpty()) << cancel.questions.joinIntoString ("\n");
    ASSERT_EQ (OpenDocumentCount(), 1);
    EXPECT_EQ (ShownScore()->name, "first");
    juce::MemoryBlock after;
    ASSERT_TRUE (templateFile.loadFileAsData (after));
    EXPECT_EQ (after, templateBytes);
    // With no preview open, closing again must do nothing; in particular it must not close the
    // user's score.
    hooks.closePreview();
    EXPECT_EQ (OpenDocumentCount(), 1);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
}

TEST_F (CommandsFixture, OpenUsesTheChooserAndRemembersTheScore)
{
    chooserAnswer = Copy ("chosen score.kntx");
    // The recent list is emptied first, so that entry 0 and the text of 0x2040 can only come from
    // this open.
    Settings().recentFiles.clear();
    Invoke (0x2001);
    // Open runs only with the score view; the main window has one.
    EXPECT_EQ (chooserTitles, (juce::StringArray{"Load Score|*.knt; *.kntx; *.twb; *.twbx;"}));
    ASSERT_EQ (OpenDocumentCount(), 1);
    EXPECT_EQ (ShownScore()->file, chooserAnswer);
    EXPECT_EQ (Settings().recentFiles.getFile (0), chooserAnswer);
    // The menu text is the position in the list, counted from 1, followed by the file name with
    // its extension.
    EXPECT_EQ (NameOf (0x2040), "1 chosen score.kntx");
    // A cancelled chooser opens nothing.
    chooserAnswer = juce::File();
    Invoke (0x2001);
    EXPECT_EQ (OpenDocumentCount(), 1);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
}

TEST_F (CommandsFixture, RecentScoresThatAreGoneOrBadShowTheOpenMessages)
{
    auto& recent = Settings().recentFiles;
    recent.clear();
    const auto damaged = folder.dir.getChildFile ("damaged.kntx");
    {
        // The first half of a score file.
        juce::MemoryBlock bytes;
        test::fixture ("scores/small-score.kntx").loadFileAsData (bytes);
        damaged.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    }
    const auto sub = folder.dir.getChildFile ("a folder");
    sub.createDirectory();
    // The name holds characters a shell would act on. It has to pass through as a plain file name
    // and appear unchanged in the message.
    const auto gone = folder.dir.getChildFile ("gone; rm -rf $(x).kntx");
    // addFile puts the newest entry first, so files added in this order are listed backwards and
    // the score added last becomes 0x2040.
    for (const auto& f : {gone, sub, damaged})
        recent.addFile (f);
    recent.addFile (Copy ("Ünïcode score.kntx"));
    // Newest first: the good score, the damaged one, the folder, the vanished one.
    for (int id = 0x2040; id <= 0x2049; ++id)
        Invoke (id);
    EXPECT_EQ (OpenDocumentCount(), 1);
    EXPECT_EQ (ShownScore()->name, "Ünïcode score");
    ASSERT_EQ (messages.size(), 3);
    // The damaged file's message is the one its open result gives, with the file and the
    // reader's reason; the folder's says it is one.
    CScore damagedScore;
    // The damaged file is read once more directly, to get the result code and lastError that the
    // expected message is built from. The read has to come before lastError is used, since it is
    // what fills it.
    const int damagedResult = CScoreFile::Open (damagedScore, damaged);
    EXPECT_NE (damagedResult, kOpenOk);
    ASSERT_TRUE (Files().lastError.isNotEmpty());
    EXPECT_EQ (messages[0], "File Open Error|" + OpenErrorText (damagedResult, damaged.getFullPathName(), Files().lastError));
    EXPECT_TRUE (messages[0].contains ("\n\n" + damaged.getFullPathName() + "\n")) << messages[0];
    EXPECT_EQ (messages[1], "File Open Error|Unknown file type\n\n" + sub.getFullPathName() + "\nIt is a folder, not a file.");
    EXPECT_EQ (messages[2], "File Open Error|" + gone.getFullPathName() + " was not Found!");
    EXPECT_TRUE (gone.getParentDirectory().exists());
}

TEST_F (CommandsFixture, CloseOnAChangedScoreAsksAndObeys)
{
    auto& doc = Open ("a.kntx");
    doc.document->MarkChanged();
    {
        // The blocks end each Answerer before the next begins; two alive at once would both press
        // buttons in the same box.
        Answerer cancel (0);
        Invoke (0x2002);
        ASSERT_EQ (cancel.questions.size(), 1);
        EXPECT_EQ (cancel.questions[0], "Close Score|Save your changes to \"a\"|before closing?|Yes/No");
    }
    EXPECT_EQ (OpenDocumentCount(), 1);
    {
        // No closes the score without saving, and doc refers to a closed document from here on.
        Answerer no (-1);
        Invoke (0x2002);
        EXPECT_EQ (no.questions.size(), 1);
    }
    EXPECT_EQ (OpenDocumentCount(), 0);
    EXPECT_EQ (Model().shownScore, nullptr);
    EXPECT_FALSE (IsEnabled (0x2002));
    EXPECT_EQ (Window().getName(), "Kantorel 5");

    // Yes saves the score, then closes it.
    auto& changed = Open ("b.kntx");
    changed.document->MarkChanged();
    // The file is overwritten with text that is no score, so the read at the end can succeed only
    // if Yes really saved before closing.
    changed.file.replaceWithText ("not written");
    {
        Answerer yes (1);
        Invoke (0x2002);
        EXPECT_EQ (yes.questions.size(), 1);
    }
    EXPECT_EQ (OpenDocumentCount(), 0);
    CScore reread;
    EXPECT_EQ (CScoreFile::Open (reread, folder.dir.getChildFile ("b.kntx")), kOpenOk);
}

TEST_F (CommandsFixture, RevertAsksAndReloadsTheFile)
{
    auto& doc = Open ("a.kntx");
    const int bars = doc.document->GetBars().Count();
    doc.document->MarkChanged();
    EXPECT_TRUE (IsEnabled (0x2005));
    {
        // -1 presses the second button, which is Cancel in this box, and the changes must survive
        // it.
        Answerer cancel (-1);
        Invoke (0x2005);
        ASSERT_EQ (cancel.questions.size(), 1);
        EXPECT_EQ (cancel.questions[0],
                   "Revert|Do you want to abandon your changes to \"a\"?|Revert to previous version/Cancel");
    }
    EXPECT_TRUE (IsDocumentChanged (doc));
    // Kept to compare addresses only. Revert replaces the score inside the same TShownScore, so
    // doc stays usable while this pointer must not be followed afterwards.
    auto* before = doc.document.get();
    {
        Answerer revert (1);
        Invoke (0x2005);
        EXPECT_EQ (revert.questions.size(), 1);
    }
    EXPECT_NE (doc.document.get(), before);
    EXPECT_FALSE (IsDocumentChanged (doc));
    EXPECT_EQ (doc.document->GetBars().Count(), bars);
    // The model has to follow to the new score object, since the old one is gone.
    EXPECT_EQ (Model().shownScore, doc.document.get());
    EXPECT_FALSE (IsEnabled (0x2005));
    // The file stores no parts: the score read again has one per track, as when opened.
    ASSERT_GT (doc.document->GetTracks().Count(), 1);
    EXPECT_EQ (doc.document->GetPartCount(), doc.document->GetTracks().Count());
}

TEST_F (CommandsFixture, SaveAsksBeforeReplacingAReadOnlyFile)
{
    auto& doc = Open ("a.kntx");
    doc.document->MarkChanged();
    // Text that is no score serves as a mark: unchanged after Cancel, and replaced by a readable
    // score after Replace.
    doc.file.replaceWithText ("kept");
    const auto path = doc.file.getFullPathName();
    ASSERT_EQ (::chmod (path.toRawUTF8(), 0444), 0);
    {
        Answerer cancel (-1);
        Invoke (0x2003);
        ASSERT_EQ (cancel.questions.size(), 1);
        EXPECT_EQ (cancel.questions[0], "Read-Only File|" + path + " is read-only.|Do you want to replace it?|Replace/Cancel");
    }
    EXPECT_EQ (doc.file.loadFileAsString(), "kept");
    EXPECT_TRUE (IsDocumentChanged (doc));
    {
        Answerer replace (1);
        Invoke (0x2003);
        EXPECT_EQ (replace.questions.size(), 1);
    }
    EXPECT_FALSE (IsDocumentChanged (doc));
    CScore reread;
    EXPECT_EQ (CScoreFile::Open (reread, doc.file), kOpenOk);
    struct stat st {};
    ASSERT_EQ (::stat (path.toRawUTF8(), &st), 0);
    // The mask takes the file type bits out of st_mode and leaves the permissions, which must
    // equal the 0444 set above although the file has been written anew.
    EXPECT_EQ (st.st_mode & 0777, 0444u); // still read-only
}

TEST_F (CommandsFixture, SaveAsWritesTheChosenFileThroughATemporaryFile)
{
    auto& doc = Open ("a.kntx");
    // The name is given without an extension; the save adds ".kntx".
    chooserAnswer = folder.dir.getChildFile ("copy");
    Invoke (0x2004);
    EXPECT_EQ (chooserTitles, (juce::StringArray{"Save Score As|*.kntx"}));
    const auto saved = folder.dir.getChildFile ("copy.kntx");
    EXPECT_EQ (doc.file, saved);
    CScore reread;
    EXPECT_EQ (CScoreFile::Open (reread, saved), kOpenOk);
    // The direct children of the folder are a.kntx and copy.kntx; the Templates subfolder is not a
    // file and does not count. A temporary file left behind would make it three.
    EXPECT_EQ (folder.dir.getNumberOfChildFiles (juce::File::findFiles), 2);
    // Save writes the same file again without asking.
    doc.document->MarkChanged();
    Invoke (0x2003);
    // Still the one chooser of Save As: the document now has a native file of its own, so Save has
    // nothing to ask.
    EXPECT_EQ (chooserTitles.size(), 1);
    EXPECT_FALSE (IsDocumentChanged (doc));
}

TEST_F (CommandsFixture, SavingANewScoreOffersItsNameInTheScoresFolder)
{
    Invoke (0x2000);
    ASSERT_EQ (OpenDocumentCount(), 1);
    auto& doc = *ShownScore();
    // chooserAnswer is still empty, so each chooser below is cancelled and what counts is the file
    // it was offered to start with.
    const auto offered = GetScoresFolder().getChildFile ("Untitled.kntx");
    // Save and Save As ask alike; a cancelled chooser saves nothing.
    for (int id : { 0x2003, 0x2004 })
    {
        chooserStarts.clear();
        Invoke (id);
        EXPECT_EQ (chooserStarts, (juce::Array<juce::File>{ offered })) << std::hex << id;
        EXPECT_EQ (doc.file, juce::File());
    }
    // A score read from another format offers its own name as a native score.
    doc.file = folder.dir.getChildFile ("imported.xml");
    chooserStarts.clear();
    Invoke (0x2003);
    EXPECT_EQ (chooserStarts, (juce::Array<juce::File>{ folder.dir.getChildFile ("imported.kntx") }));
}

TEST_F (CommandsFixture, ImportExportAndImageAskForTheirFiles)
{
    Open ("a.kntx");
    juce::Array<juce::File> given;
    // Replaces the real handlers with ones that only note pendingFile, which the command sets
    // before calling them. The import therefore never reads x.mid, which does not exist.
    for (const char* slot : {"import", "export MIDI file", "export MusicXML file", "place image"})
        SetHandler (slot, [&] (int, int) { given.add (Commands().pendingFile); });
    chooserAnswer = folder.dir.getChildFile ("x.mid");
    Invoke (0x2010);
    Invoke (0x2011);
    Invoke (0x2012);
    // An image that does not decode is refused before it reaches the page.
    chooserAnswer = folder.dir.getChildFile ("not a picture.png");
    chooserAnswer.replaceWithText ("text");
    Invoke (0x2020);
    EXPECT_EQ (chooserTitles,
               (juce::StringArray{"Import MIDI or MusicXML File|*.xml; *.musicxml; *.mxl; *.mid; *.midi; *.kar", "Export as MIDI file|*.mid",
                                  "Export as Music Xml file|*.xml", "Load Image|*.png;*.jpeg;*.gif"}));
    // Import and the two exports. The refused image would have been the fourth.
    EXPECT_EQ (given.size(), 3);
    EXPECT_EQ (messages, (juce::StringArray{"File Open Error|Unknown file type\n\n" + chooserAnswer.getFullPathName()
                                            + "\nThe file is not a picture in a format that can be read."}));
}

TEST_F (CommandsFixture, ImportStartsInTheFolderOfTheLastFileImported)
{
    ASSERT_EQ (ShownScore(), nullptr);
    // The preferences are shared by the tests of the run, so the folder is kept here and put back
    // at the end.
    const auto kept = Prefs().ImportInputFolder;
    // A file that does not read still leaves its folder for the next Import.
    const auto imports = folder.dir.getChildFile ("imports");
    ASSERT_TRUE (imports.createDirectory());
    chooserAnswer = imports.getChildFile ("damaged.xml");
    chooserAnswer.replaceWithText ("<not-music/>");
    Invoke (0x2010);
    ASSERT_EQ (ShownScore(), nullptr);
    EXPECT_EQ (messages.size(), 1);
    chooserAnswer = juce::File();
    chooserStarts.clear();
    // This chooser is cancelled; the command is invoked just to see where it would start.
    Invoke (0x2010);
    EXPECT_EQ (chooserStarts, (juce::Array<juce::File> { imports }));
    Prefs().ImportInputFolder = kept;
}

TEST_F (CommandsFixture, ImportListsAndOpensEveryExtensionTheReadersTake)
{
    Open ("a.kntx");
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // What Import lists and what its handler hands to the opening of scores.
    const std::pair<const char*, bool> cases[] = {{"notes.txt", false},     {"score.xml", true}, {"score.musicxml", true},
                                                  {"score.mxl", true},      {"song.mid", true},  {"song.midi", true},
                                                  {"SONG.KAR", true}};
    for (const auto& [name, imported] : cases)
    {
        const auto file = folder.dir.getChildFile (name);
        // hasFileExtension takes a list parted by semicolons and ignores case, so SONG.KAR gets
        // MIDI content too. The stream closes with its block, before Import reads the file.
        if (file.hasFileExtension ("mid;midi;kar"))
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (midi.writeTo (out));
        }
        else
            file.replaceWithText ("<score-partwise/>");
        chooserTitles.clear();
        chooserAnswer = file;
        Invoke (0x2010);
        ASSERT_EQ (chooserTitles.size(), 1);
        // The chooser note is "title|patterns", so the text after the first bar is the very
        // pattern list the dialog would filter with.
        EXPECT_EQ (MatchesPatterns (file, chooserTitles[0].fromFirstOccurrenceOf ("|", false, false)), imported) << name;
        // openAttempts keeps the attempts of earlier rounds, so its last entry is compared with
        // this round's file; for notes.txt it must be something else.
        const bool attempted = ! Documents().openAttempts.isEmpty() && Documents().openAttempts.getLast() == file;
        EXPECT_EQ (attempted, imported) << name;
    }
}

TEST (CommandFiles, PatternsMatchWithoutRegardToCase)
{
    // The list ends in a semicolon, as the one Open uses does. What follows it must not count as a
    // pattern that matches everything, which b.mid checks.
    const auto patterns = "*.knt; *.kntx; *.twb; *.twbx;";
    for (const char* name : {"a.kntx", "B.KNTX", "c.Knt", "d.twbx"})
        EXPECT_TRUE (MatchesPatterns (juce::File ("/tmp").getChildFile (name), patterns)) << name;
    // The extension has to stand at the end of the name and after a dot: "a.kntx.bak" and "kntx"
    // both fail.
    for (const char* name : {"a.kntx.bak", "b.mid", "kntx"})
        EXPECT_FALSE (MatchesPatterns (juce::File ("/tmp").getChildFile (name), patterns)) << name;
    EXPECT_TRUE (MatchesPatterns (juce::File ("/tmp/x.JPEG"), "*.png;*.jpeg;*.gif"));
}

TEST (CommandFiles, QuickHelpOpensOnlyAPlainNameInItsFolder)
{
    TempFolder data;
    const auto help = data.dir.getChildFile ("Quick Help");
    help.createDirectory();
    help.getChildFile ("Kantorel 5 Quick Help.html").replaceWithText ("<html/>");
    // This file does exist, so "../outside.html" is refused for leading out of the help folder and
    // not for being absent. In the same way "sub" exists but is a folder.
    data.dir.getChildFile ("outside.html").replaceWithText ("<html/>");
    help.getChildFile ("sub").createDirectory();
    // The data folder of the run, put back at the end (dataDir() reads the variable).
    const auto runData = test::dataDir().getFullPathName();
    ::setenv ("KANTOREL_DATA_DIR", data.dir.getFullPathName().toRawUTF8(), 1);
    juce::Array<juce::File> opened;
    Commands().openDocumentFile = [&] (const juce::File& f)
    {
        opened.add (f);
        return true;
    };
    EXPECT_TRUE (OpenQuickHelp ("Kantorel 5 Quick Help.html"));
    for (const char* name : {"../outside.html", "sub", "missing.html", "", "a/b.html", "..", "$(reboot).html"})
        EXPECT_FALSE (OpenQuickHelp (name)) << name;
    // One entry: the refused names must not reach the opening function at all.
    EXPECT_EQ (opened, (juce::Array<juce::File>{help.getChildFile ("Kantorel 5 Quick Help.html")}));
    ::setenv ("KANTOREL_DATA_DIR", runData.toRawUTF8(), 1);
}

TEST_F (CommandsFixture, HelpQuickHelpOpensThePageTheDataFolderShips)
{
    // The data folder as setup lays it out from the program's resources.
    const auto shipped = test::sourceDir().getChildFile ("resources/data");
    // The data folder of the run, put back at the end (dataDir() reads the variable).
    const auto runData = test::dataDir().getFullPathName();
    ::setenv ("KANTOREL_DATA_DIR", shipped.getFullPathName().toRawUTF8(), 1);
    juce::Array<juce::File> opened;
    Commands().openDocumentFile = [&] (const juce::File& f)
    {
        opened.add (f);
        return true;
    };
    EXPECT_TRUE (Invoke (cmd::QuickHelp));
    ::setenv ("KANTOREL_DATA_DIR", runData.toRawUTF8(), 1);
    // The hook refers to the local list, so it is cleared before the list goes. This and the
    // variable are put back before the ASSERT below, because a failing ASSERT leaves the test at
    // once.
    Commands().openDocumentFile = nullptr;
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0].getParentDirectory().getFileName(), "Quick Help");
    const auto page = opened[0].loadFileAsString();
    EXPECT_TRUE (page.startsWith ("<!DOCTYPE html>"));
    EXPECT_TRUE (page.contains ("<title>" + AppIdentity().applicationName + " Quick Help</title>"));
}

TEST_F (CommandsFixture, RealKeyPressesReachTheirCommands)
{
    // The keys are sent by an outside program, so without it there is nothing to test.
    if (juce::File ("/usr/bin/xdotool").existsAsFile() == false)
        GTEST_SKIP() << "xdotool is not installed";
    Open ("a.kntx");
    // View commands would otherwise act on the score and leave no trace here; with this handler
    // F10 and Ctrl+2 are noted by their ids like the rest.
    SetHandler ("view", [this] (int id, int) { handled.push_back (id); });
    auto& window = Window();
    window.toFront (true);
    Content().grabKeyboardFocus();
    // The X window id as a decimal number, the form in which xdotool takes it.
    const auto handle = juce::String ((juce::uint64) (juce::pointer_sized_uint) window.getWindowHandle());
    // Runs xdotool with the arguments and waits up to ten seconds for it to end. The key events it
    // sends stay queued meanwhile, as the message loop is not running, and are delivered by the
    // next pump.
    auto xdotool = [] (juce::StringArray args)
    {
        args.insert (0, "xdotool");
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (args, 0));
        process.waitForProcessToFinish (10000);
    };
    // The window needs the keyboard focus from X as well as inside the program; --sync waits until
    // it has it.
    xdotool ({"windowfocus", "--sync", handle});
    pump (300);

    struct Case
    {
        const char* keys;
        juce::String reached; // a handled id, or the task made
    };
    const Case cases[] = {
        {"w", "3000"},
        {"space", "3002"},
        {"ctrl+space", "3001"},
        {"Return", "3004"},
        {"F10", "2725"},
        {"ctrl+2", "2712"},
        {"shift+t", "2920"},
        {"ctrl+shift+s", "3200"},
        {"alt+slash", "2611"},
        {"alt+shift+slash", "2612"},
        {"shift+9", "CAddIntervalTask|Add Interval|2520"},
        {"ctrl+shift+3", "CAddIntervalTask|Add Interval|2531"},
        {"semicolon", "CAddTieTask|Add Tie|2570"},
        {"ctrl+t", "CTransposeTask|Transpose|2500"},
    };
    for (const auto& c : cases)
    {
        handled.clear();
        made.clear();
        xdotool ({"key", c.keys});
        // Waits in steps of 20 ms until something arrives, at most 150 times or about three
        // seconds, so a slow machine has time and a fast one is not held up.
        for (int i = 0; i < 150 && handled.empty() && made.isEmpty(); ++i)
            pump (20);
        // A little longer, to catch a second command set off by the same key: the list compared
        // below must hold exactly one entry.
        pump (50);
        juce::StringArray reached = made;
        for (int id : handled)
            reached.add (juce::String::toHexString (id));
        EXPECT_EQ (reached, juce::StringArray (c.reached)) << c.keys;
    }
}

TEST (CommandKeys, StoredMappingsOfUnknownCommandsLeaveTheDefaults)
{
    TempFolder folder;
    // Puts the settings through what a program start does. The folder has to be set after Reset
    // and before LoadPreferences, so that the mappings are read from the temporary folder.
    auto start = [&]
    {
        Settings().Reset();
        Settings().prefsFolder = folder.dir;
        SetDefaultPreferences();
        LoadPreferences();
    };
    start();
    {
        // A stored mapping that gives New's key to a command this program does not have.
        struct Other : juce::ApplicationCommandTarget
        {
            juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
            void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.add (0x7777); }
            void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
            {
                info.setInfo ("Other " + juce::String (id), {}, "Test", 0);
            }
            bool perform (const InvocationInfo&) override { return true; }
        } other;
        juce::ApplicationCommandManager manager;
        manager.registerAllCommandsForTarget (&other);
        // Ctrl+N, which is New's default key. Saved from this separate manager, the mapping
        // reaches the program only through the stored preferences.
        manager.getKeyMappings()->addKeyPress (0x7777, juce::KeyPress ('n', juce::ModifierKeys::commandModifier, 0));
        SavePreferences (manager.getKeyMappings());
    }
    start();
    InstallCommands();
    App().mainWindow = std::make_unique<CMainWindow>();
    auto& mappings = *App().mainWindow->commandManager.getKeyMappings();
    // The stored entry names a command that is not registered, so it must neither take Ctrl+N away
    // from New nor remove other defaults such as F10.
    EXPECT_EQ (mappings.findCommandForKeyPress (juce::KeyPress ('n', juce::ModifierKeys::commandModifier, 0)), 0x2000);
    EXPECT_EQ (mappings.findCommandForKeyPress (juce::KeyPress (juce::KeyPress::F10Key)), 0x2725);
    EXPECT_EQ (App().mainWindow->commandManager.getNumCommands(), 300);
    App().mainWindow.reset();
    ResetAll();
}

namespace
{
// The command item of id in a menu or its sub-menus; null when it is not there.
const juce::PopupMenu::Item* FindItem (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            if (auto* found = FindItem (*item.subMenu, id))
                return found;
        }
        else if (item.itemID == id)
            return &item;
    }
    return nullptr;
}
} // namespace

TEST_F (CommandsFixture, MenusAreBuiltAgainAtEachOpening)
{
    EXPECT_EQ (Content().getMenuBarNames(), MenuNames());
    Settings().recentFiles.clear();
    const auto before = Content().getMenuForIndex (0, "File");
    ASSERT_NE (FindItem (before, 0x2002), nullptr);
    // Close is listed but greyed without a score, whereas a recent score that does not exist has
    // no entry at all.
    EXPECT_FALSE (FindItem (before, 0x2002)->isEnabled);
    EXPECT_EQ (FindItem (before, 0x2040), nullptr);
    Open ("a.kntx");
    // The menu built earlier is a snapshot that does not change; the opened score shows only in
    // one built afterwards.
    const auto file = Content().getMenuForIndex (0, "File");
    EXPECT_TRUE (FindItem (file, 0x2002)->isEnabled);
    ASSERT_NE (FindItem (file, 0x2040), nullptr);
    EXPECT_EQ (FindItem (file, 0x2040)->text, "1 a.kntx");
    DispatchCommand (0x2580, -1);
    const auto edit = Content().getMenuForIndex (1, "Edit");
    EXPECT_EQ (FindItem (edit, 0x2100)->text, "Undo Flip Direction");
    EXPECT_TRUE (FindItem (edit, 0x2100)->isEnabled);
    EXPECT_TRUE (FindItem (edit, 0x2152)->isEnabled);
    Invoke (0x2000);
    const auto windows = Content().getMenuForIndex (8, "Windows");
    EXPECT_EQ (FindItem (windows, 0x2900)->text, "a");
    EXPECT_FALSE (FindItem (windows, 0x2900)->isTicked);
    // The tick marks the shown document, which is the new one, at index 1.
    EXPECT_TRUE (FindItem (windows, 0x2901)->isTicked);
    EXPECT_EQ (FindItem (windows, 0x2902), nullptr);
}

TEST_F (CommandsFixture, GreyedCommandsAreNotCarriedOutWhilePlayingOrWithoutAScore)
{
    // Without a score the score commands are greyed and never reach the dispatcher.
    for (int id : {0x2500, 0x2400, 0x2200, 0x2002, 0x2725})
        EXPECT_FALSE (Invoke (id)) << std::hex << id;
    Open ("a.kntx");
    // Marks playback as running, which greys the editing, file, window and audio commands listed
    // below.
    ScoreDrawing().transportState = 1;
    for (int id : {0x2500, 0x2000, 0x2001, 0x2002, 0x2003, 0x2100, 0x2900, 0x2800})
        EXPECT_FALSE (Invoke (id)) << std::hex << id;
    EXPECT_TRUE (made.isEmpty());
    EXPECT_EQ (OpenDocumentCount(), 1);
    // The transport still runs: it stops the playback.
    EXPECT_TRUE (Invoke (0x3003));
    EXPECT_EQ (handled, std::vector<int>{0x3003});
    // With playback marked as stopped, the same id that was refused above goes through, so the
    // greying depended on that state alone.
    ScoreDrawing().transportState = 0;
    EXPECT_TRUE (Invoke (0x2500));
    EXPECT_EQ (made.size(), 1);
}

TEST (TransportCommands, LoopReplayAndQuantizeLeavePlaybackRunningWithoutTheBarWhileToolKeysChooseTheTool)
{
    ResetAll();
    InstallCommands();
    // The state is filled in by hand, so FillCommandInfo can be asked about playback without a
    // window or an open document.
    TCommandState state;
    state.scoreOpen = state.hasTracks = state.hasMeasures = true;
    state.playing = true;
    const auto enabled = [&] (int id)
    {
        juce::ApplicationCommandInfo info (id);
        FillCommandInfo (id, info, state);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    };
    for (int id : {cmd::TransportQuantize, cmd::SetReplay, cmd::SetLoop, cmd::Play, cmd::Stop, cmd::SelectionTool,
                   cmd::ZoomTool})
        EXPECT_TRUE (enabled (id)) << std::hex << id;

    CScore score;
    score.BuildEmpty (1, 2, 1, 1);
    score.MakeCurrent();
    // The model now points at a score on the stack, so it is set back to null below, before the
    // score is destroyed.
    Model().shownScore = &score;
    // Playing, without the transport bar: loop, replay and quantize leave playback alone.
    PlaybackClock().transportState = 1;
    for (int id : {cmd::TransportQuantize, cmd::SetReplay, cmd::SetLoop})
    {
        EXPECT_TRUE (RunHandler (id, -1));
        EXPECT_EQ (PlaybackClock().transportState.load(), 1) << std::hex << id;
    }
    const std::pair<int, int> tools[] = {{cmd::EraserTool, kModeErase}, {cmd::HandTool, kModeHand},
                                         {cmd::ScaleTool, kModeScale},  {cmd::ZoomTool, kModeZoom},
                                         {cmd::PencilTool, kModeInsert}, {cmd::SelectionTool, kModeSelect}};
    // Choosing a tool must change the mode and nothing about playback. SelectionTool comes last,
    // after five other modes, so its check cannot pass on a mode left from the start.
    for (const auto& [id, mode] : tools)
    {
        RunHandler (id, -1);
        EXPECT_EQ (ToolState().mode, mode) << std::hex << id;
        EXPECT_EQ (PlaybackClock().transportState.load(), 1) << std::hex << id;
    }
    PlaybackClock().transportState = 0;
    Model().shownScore = nullptr;
    ResetAll();
}

TEST (NoteCommands, TieAndTieForwardAreGreyedUntilTheirTaskExists)
{
    ResetAll();
    TCommandState state;
    state.scoreOpen = state.hasTracks = state.hasMeasures = true;
    const auto enabled = [&] (int id)
    {
        juce::ApplicationCommandInfo info (id);
        FillCommandInfo (id, info, state);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    };
    // After ResetAll no maker is set for CAddTieTask, and that alone greys both commands.
    EXPECT_FALSE (enabled (cmd::TieForward));
    EXPECT_FALSE (enabled (cmd::Tie));
    EXPECT_TRUE (enabled (cmd::QuantizeNotes)) << "other note commands keep their rule";
    // The maker returns no task and is never called here: that one is registered is enough to
    // enable the commands.
    SetTaskMaker ("CAddTieTask", [] (CScore&, const juce::String&, int, int) { return std::unique_ptr<CScoreTask>(); });
    EXPECT_TRUE (enabled (cmd::TieForward));
    EXPECT_TRUE (enabled (cmd::Tie));
    ResetAll();
}

TEST_F (CommandsFixture, PageOutputAndFloatingWindowCommandsDoTheirWork)
{
    Open ("a.kntx");
    InstallPageOutput();
    InstallFloatingWindows();
    CreateFloatingWindows();
    // Emptied here so that the check at the end covers just the commands of this test: none of
    // them may lack a handler.
    CommandDispatch().notDone.clear();

    // Save as Image: the chosen name gets ".png" and the page is written.
    chooserAnswer = folder.dir.getChildFile ("page");
    EXPECT_TRUE (Invoke (cmd::SaveImage));
    EXPECT_TRUE (folder.dir.getChildFile ("page.png").existsAsFile());

    // Print to a PDF file.
    PageOutput().printDialog = [] (TPrintSettings& s, int)
    {
        s.destination = {};
        return true;
    };
    chooserAnswer = folder.dir.getChildFile ("score.pdf");
    EXPECT_TRUE (Invoke (cmd::Print));
    EXPECT_TRUE (folder.dir.getChildFile ("score.pdf").existsAsFile());

    // The Window menu shows the keyboard, whose keys go on to the main window: Shift+K
    // typed in it hides it again.
    EXPECT_TRUE (Invoke (cmd::KeyboardWindow));
    EXPECT_TRUE (IsKeyboardWindowVisible());
    EXPECT_TRUE (IsEnabled (cmd::KeyboardWindow));
    Window().setVisible (true);
    // The key goes to the keyboard window, not to the main window, so hiding it shows that the key
    // was passed on to the command mappings.
    FloatingWindows().keyboard->keyPressed (juce::KeyPress ('k', juce::ModifierKeys::shiftModifier, 'K'));
    EXPECT_FALSE (IsKeyboardWindowVisible());

    // The marker button sets a hit point at the score's position, as one undo step.
    auto& score = *ShownScore()->document;
    const int before = score.GetHitPointCount();
    VideoTransport()->markerButton.triggerClick();
    // triggerClick delivers the click asynchronously, so the message loop has to run before the
    // hit points are counted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (score.GetHitPointCount(), before + 1);
    EXPECT_EQ (NameOf (0x2100), "Undo Set Hit Point");
    EXPECT_TRUE (CommandDispatch().notDone.isEmpty()) << CommandDispatch().notDone.joinIntoString (", ");
    // The floating windows go first, while the main window they pass their keys to still exists;
    // the fixture closes that one afterwards.
    DestroyFloatingWindows();
}
