// The audio export dialog: file names, rate lists, progress, and the export of the score
// or of each track against a fake engine and transport, with every mute and solo put back.

#include "../widgets/WidgetTestSupport.h"

#include "dialogs/ExportAudio.h"
#include "dialogs/ExportAudioDlg.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "widgets/Pane.h"
#include "widgets/Theme.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Gives a test a directory of its own. The TemporaryFile supplies the path, and the constructor
// makes a folder there. Members are initialised in declaration order, so temp has to stay above
// root, which reads its path.
struct TempFolder
{
    juce::TemporaryFile temp;
    juce::File root = temp.getFile();
    TempFolder() { root.createDirectory(); }
    ~TempFolder()
    {
        // Write permission comes back first, through the whole tree, because entries cannot be
        // deleted from a read-only directory and a test may have locked one.
        root.setReadOnly (false, true);
        root.deleteRecursively();
    }
};

// Stands in for engine and transport. The dialog's requests are logged in order, so a test can
// compare the whole sequence, and the test moves the transport by writing bar. A text in
// beginError makes the next Begin fail with that reason; while it is empty, Begin succeeds.
struct FakeBackend : IExportBackend
{
    juce::StringArray calls, messages;
    juce::String beginError;
    int bar = 0, played = 0;
    bool mp3 = false;
    juce::String Begin (const juce::File& f) override
    {
        // The bare file name is logged because the folder has a different path on every run.
        calls.add ("begin " + f.getFileName());
        // PlayToTheEnd leaves bar at the last bar. Without this reset the next track's file would
        // already be at its end when its play starts.
        bar = 0; // a new play starts at the beginning
        return beginError;
    }
    juce::String End() override
    {
        calls.add ("end");
        // The report is empty, so the text in messages after a finished export comes from the
        // dialog itself.
        return {};
    }
    void PlayFromStart() override { calls.add ("play start"); }
    void PlayFromCurrent() override { calls.add ("play current"); }
    void Stop() override { calls.add ("stop"); }
    int PlayedBar() const override { return bar; }
    int PlayedClocks() const override { return played; }
    bool Mp3EncoderExists() const override { return mp3; }
    void Message (const juce::String&, const juce::String& text) override { messages.add (text); }
};
} // namespace

// The steps build on each other: every file or folder made here takes a name that the following
// call must avoid or may replace.
TEST (ExportNames, NumberedReplacedAndLegal)
{
    TempFolder t;
    const IExportFiles files;
    const auto name = [&] (const juce::String& n, const juce::String& suffix, int format, bool replace) {
        return BuildExportFileName (t.root, n, suffix, format, replace, files).getFileName();
    };
    EXPECT_EQ (name ("Take", "", 1, false), "Take.wav");
    t.root.getChildFile ("Take.wav").replaceWithText ("old");
    EXPECT_EQ (name ("Take", "", 1, false), "Take(1).wav");
    t.root.getChildFile ("Take(1).wav").replaceWithText ("old");
    EXPECT_EQ (name ("Take", "", 1, false), "Take(2).wav");
    EXPECT_EQ (name ("Take", "", 1, true), "Take.wav"); // replaced by the recorder's rename
    EXPECT_TRUE (t.root.getChildFile ("Take.wav").existsAsFile()); // nothing deleted here
    // A folder in the way is never removed: the next number is taken.
    t.root.getChildFile ("Mix.aiff").createDirectory();
    EXPECT_EQ (name ("Mix", "", 0, true), "Mix(1).aiff");
    EXPECT_TRUE (t.root.getChildFile ("Mix.aiff").isDirectory());
    EXPECT_EQ (name ("Take", "Flute", 2, false), "Take_Flute.mp3");
    // Both slashes are dropped from the suffix, so "Vl/1\a" becomes "Vl1a". Format 5 gets the same
    // ending as format 2.
    EXPECT_EQ (name ("Take", "Vl/1\\a", 5, false), "Take_Vl1a.mp3");
    // Losing its slash turns "../up" into the plain name "..up", which stays inside the export
    // folder.
    EXPECT_EQ (name ("../up", "", 1, false), "..up.wav");
    // Linux file systems commonly allow 255 bytes in a name. The 400 letters have to be shortened
    // in front of the suffix, since the suffix tells one track's file from another's.
    const auto longName = name (juce::String::repeatedString ("x", 400), "Oboe", 1, false);
    EXPECT_LE ((int) longName.getNumBytesAsUTF8(), 255);
    EXPECT_TRUE (longName.endsWith ("_Oboe.wav"));
    EXPECT_EQ (BuildExportFileName (t.root, "Take", "", 1, false, files).getParentDirectory(), t.root);
}

TEST (ExportNames, RateListsAndProgress)
{
    EXPECT_EQ (ExportSampleRates (2), (juce::Array<int> {44100}));
    EXPECT_EQ (ExportBitDepths (2), (juce::Array<int> {16, 24, 32, 64}));
    EXPECT_EQ (ExportBitDepths (0), (juce::Array<int> {8, 16, 24}));
    EXPECT_EQ (ExportSampleRates (1).size(), 14);
    EXPECT_EQ (ExportSampleRates (0).getFirst(), 22050);
    // With no length at all the progress is 0 rather than a division by zero, and a position
    // beyond the end, as with 9000 below, is held at 1.0.
    EXPECT_DOUBLE_EQ (ExportProgress (0, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ (ExportProgress (480, 480, 1920, 1920), 0.25);
    EXPECT_DOUBLE_EQ (ExportProgress (9000, 480, 1920, 1920), 1.0);
}

namespace
{
// A score, a folder and a dialog on the fake backend. The constructor publishes the score and the
// export settings; a test then adjusts tracks or settings and calls Open, which builds the
// controls from them. ExportAudio() is shared by all tests and outlives the fixture, so a test
// that depends on a mode or format sets it itself.
struct ExportFixture
{
    CScore score;
    TempFolder folder;
    FakeBackend* backend = nullptr;
    std::unique_ptr<CExportAudioDlg> dialog;
    explicit ExportFixture (int tracks)
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function in a way
        // a constructor does not allow.
        EXPECT_TRUE (score.InitNew (tracks, 2, false));
        Model().shownScore = &score;
        ExportAudio().rememberedFolder = folder.root.getFullPathName();
        ExportAudio().fileName = "Take";
    }
    void Open()
    {
        auto b = std::make_unique<FakeBackend>();
        // The plain pointer is taken before the move, which empties b. The dialog owns the backend
        // from then on, so the pointer is good while that dialog lives.
        backend = b.get();
        dialog = std::make_unique<CExportAudioDlg> (std::move (b));
        dialog->BuildControls();
    }
    // Lets the timer see the end of the score and the delayed stop run.
    void PlayToTheEnd()
    {
        backend->bar = score.GetBars().Count();
        // Long enough for the timer and the delayed stop together. When another track follows, its
        // Begin sets bar back to 0 within this wait, so one call finishes one file and leaves the
        // next one running.
        pump (500);
    }
    ~ExportFixture()
    {
        // The dialog goes while its score is still alive and published. The shared pointer is
        // cleared next, because the score dies with the fixture.
        dialog.reset();
        Model().shownScore = nullptr;
    }
};
} // namespace

TEST (ExportDialog, OneTrackAlwaysExportsTheScoreToOneFile)
{
    // Mode 2, a file for each track, is left in the settings on purpose: opening on a single track
    // has to turn it back to 0.
    ExportAudio().mode = 2;
    ExportFixture f (1);
    f.Open();
    EXPECT_EQ (ExportAudio().mode, 0);
    EXPECT_TRUE (f.dialog->modes[0].getToggleState());
}

TEST (ExportDialog, EveryChoiceIsAsWideAsItsTextAndStaysInItsGroup)
{
    ExportFixture f (2);
    f.Open();
    auto& d = *f.dialog;
    const auto font = UIFont (15.0f);
    std::vector<CButton*> choices { &d.replace };
    for (auto& b : d.modes)
        choices.push_back (&b);
    for (auto& b : d.playFrom)
        choices.push_back (&b);
    for (auto& b : d.renders)
        choices.push_back (&b);
    // The groups: "Tracks to Export" ends at x 268, "File Information" at 750.
    for (auto* b : choices)
    {
        EXPECT_GE (b->getWidth(), CPane::FittedButtonWidth (font, b->getButtonText())) << b->getButtonText();
        // A button's left edge decides its group: one that starts at x 20 must end by 268, one
        // that starts at 300 by 750.
        EXPECT_LE (b->getRight(), b->getX() < 268 ? 268 : 750) << b->getButtonText();
    }
}

TEST (ExportDialog, TablatureAndSystemOutputTracksAreDimmedAndUnticked)
{
    ExportFixture f (3);
    f.score.GetTracks()[1].trackType = CTrack::kTabTrack;
    // Node -1 together with a device id makes this the system output track. Like the track type
    // above, it is set before Open, where the ticks and the dimming are worked out.
    f.score.GetTracks()[2].voices[0].node = -1;
    f.score.GetTracks()[2].voices[0].deviceId = 2;
    f.Open();
    EXPECT_TRUE (f.dialog->ticked[0]);
    EXPECT_FALSE (f.dialog->ticked[1]);
    EXPECT_TRUE (f.dialog->disabled[1]);
    EXPECT_TRUE (f.dialog->disabled[2]);
    // A dimmed track ignores the toggle and stays unticked, while track 0 below flips as usual.
    f.dialog->ToggleTrack (1);
    EXPECT_FALSE (f.dialog->ticked[1]);
    f.dialog->ToggleTrack (0);
    EXPECT_FALSE (f.dialog->ticked[0]);
    f.dialog->ToggleTrack (500); // out of range: nothing
}

TEST (ExportDialog, EachTrackToItsOwnFileThenMuteAndSoloComeBack)
{
    ExportAudio().mode = 2;
    ExportFixture f (3);
    f.score.GetTracks()[0].SetName ("Flute");
    f.score.GetTracks()[1].SetName ("Oboe");
    f.score.GetTracks()[2].SetName ("Horn");
    // The solo is set at -1 and the mute at 2, so that putting things back is checked at both
    // levels and cannot pass by simply clearing everything.
    f.score.GetTracks()[1].SetSolo (-1, true);
    f.score.GetTracks()[2].SetMute (2, true);
    f.Open();
    f.dialog->ToggleTrack (2); // Horn stays out
    f.dialog->StartRecording();
    EXPECT_TRUE (f.dialog->Recording());
    EXPECT_FALSE (f.dialog->doneButton.isEnabled());
    EXPECT_EQ (f.dialog->startButton.getButtonText(), "Stop Recording");
    EXPECT_EQ (f.dialog->status.getText(), "Writing Track: Flute");
    EXPECT_TRUE (f.score.GetTracks()[1].IsMuted (-1)); // every other track muted
    EXPECT_TRUE (f.score.GetTracks()[2].IsMuted (-1));
    f.PlayToTheEnd();
    EXPECT_TRUE (f.dialog->Recording()); // the next track went on by itself
    // Oboe is now being written, so Flute has changed from the sounding track to a muted one.
    EXPECT_TRUE (f.score.GetTracks()[0].IsMuted (-1));
    f.PlayToTheEnd();
    EXPECT_FALSE (f.dialog->Recording());
    // The transport stops before the file is ended, and a file is ended before the next begins.
    // Horn does not appear, as it was unticked.
    EXPECT_EQ (f.backend->calls, (juce::StringArray {"begin Take_Flute.wav", "play start", "stop", "end",
                                                     "begin Take_Oboe.wav", "play start", "stop", "end"}));
    EXPECT_FALSE (f.score.GetTracks()[0].IsMuted (-1));
    EXPECT_TRUE (f.score.GetTracks()[1].IsSoloed (-1));
    // During the export Horn was muted at -1 as well. That mute is gone again, and the one at 2
    // from before the export remains.
    EXPECT_FALSE (f.score.GetTracks()[2].IsMuted (-1));
    EXPECT_TRUE (f.score.GetTracks()[2].IsMuted (2));
    EXPECT_TRUE (f.dialog->doneButton.isEnabled());
}

TEST (ExportDialog, StopRecordingEndsTheFileWithoutTheNextTrack)
{
    ExportAudio().mode = 2;
    ExportFixture f (2);
    f.Open();
    f.dialog->StartRecording();
    f.dialog->startButton.triggerClick();
    // triggerClick is delivered through the message loop. 50 is enough for the click to arrive but
    // too short for the delayed stop, so the state in between can be seen.
    pump (50);
    EXPECT_TRUE (f.dialog->Stopping());
    EXPECT_FALSE (f.dialog->startButton.isEnabled());
    pump (400);
    EXPECT_FALSE (f.dialog->Recording());
    EXPECT_FALSE (f.dialog->Stopping());
    // One file makes four calls: begin, play, stop and end. The second track would have brought
    // another four.
    EXPECT_EQ (f.backend->calls.size(), 4); // one file only
}

TEST (ExportDialog, AWriterThatCannotStartPlaysNothingAndSaysWhy)
{
    ExportAudio().mode = 1;
    ExportFixture f (2);
    f.score.GetTracks()[0].SetSolo (-1, true);
    f.Open();
    // With track 1 unticked the export would mute it, so a failed start has something to undo
    // besides the solo on track 0.
    f.dialog->ToggleTrack (1);
    // The backend exists from Open onwards, so the error can be set no earlier than here.
    f.backend->beginError = "MP3 cannot be written at 64 bits";
    f.dialog->StartRecording();
    EXPECT_FALSE (f.dialog->Recording());
    EXPECT_EQ (f.backend->messages, (juce::StringArray {"MP3 cannot be written at 64 bits"}));
    EXPECT_FALSE (f.backend->calls.contains ("play start"));
    EXPECT_TRUE (f.score.GetTracks()[0].IsSoloed (-1));
    EXPECT_FALSE (f.score.GetTracks()[1].IsMuted (-1));
}

TEST (ExportDialog, SelectedTracksMuteTheOthersAndAnEmptyNameKeepsStartOff)
{
    ExportAudio().mode = 1;
    ExportFixture f (2);
    f.Open();
    f.dialog->ToggleTrack (1);
    f.dialog->StartRecording();
    EXPECT_FALSE (f.score.GetTracks()[0].IsMuted (-1));
    EXPECT_TRUE (f.score.GetTracks()[1].IsMuted (-1));
    // Mode 1 writes the ticked tracks into one file, and the status names the score rather than a
    // track.
    EXPECT_EQ (f.dialog->status.getText(), "Writing Entire Score");
    f.PlayToTheEnd();
    EXPECT_FALSE (f.score.GetTracks()[1].IsMuted (-1));
    // The synchronous notification lets the dialog react to the empty name before the next line
    // looks at the button.
    f.dialog->fileName.setText ("", juce::sendNotificationSync);
    EXPECT_FALSE (f.dialog->startButton.isEnabled());
}

TEST (ExportDialog, ReadOnlyFolderThatCannotBeMadeStartsNothing)
{
    ExportFixture f (1);
    const auto locked = f.folder.root.getChildFile ("locked");
    locked.createDirectory();
    locked.setReadOnly (true);
    // "inner" does not exist, and its read-only parent keeps the dialog from making it.
    ExportAudio().rememberedFolder = locked.getChildFile ("inner").getFullPathName();
    f.Open();
    f.dialog->StartRecording();
    // Root may write into a read-only directory, so the result is checked for ordinary users.
    if (geteuid() != 0)
    {
        EXPECT_FALSE (f.dialog->Recording());
        EXPECT_TRUE (f.backend->calls.isEmpty());
    }
    locked.setReadOnly (false);
}

TEST (ExportDialog, FormatListsFollowTheEncoder)
{
    ExportAudio().format = 2;
    {
        // The inner scope ends this fixture before the second one is made: its destructor clears
        // shownScore, which the second has to set for itself.
        ExportFixture f (1);
        f.Open();
        EXPECT_EQ (f.dialog->formatCombo.getNumItems(), 2);
        EXPECT_EQ (f.dialog->formatCombo.getSelectedItemIndex(), -1); // a stored MP3 shows none
    }
    ExportFixture f (1);
    // Open is not used here, because mp3 has to be set before BuildControls fills the lists.
    // f.backend stays null in this part.
    auto b = std::make_unique<FakeBackend>();
    b->mp3 = true;
    f.dialog = std::make_unique<CExportAudioDlg> (std::move (b));
    f.dialog->BuildControls();
    EXPECT_EQ (f.dialog->formatCombo.getNumItems(), 3);
    // The stored format 2 can now be selected, which leaves 44100 as the one rate and makes 64 the
    // fourth depth.
    EXPECT_EQ (f.dialog->rateCombo.getNumItems(), 1);
    EXPECT_EQ (f.dialog->depthCombo.getItemText (3), "64");
}

namespace kantorel::test
{
namespace
{
// Owns the score for the engine tests, which cannot hold a CScore themselves.
std::unique_ptr<CScore> shown;
}
// Returns the bar count as a plain int, so the caller needs no model header. A further call
// destroys the score shown before.
int ShowNewScore (int tracks, int bars)
{
    shown = std::make_unique<CScore>();
    EXPECT_TRUE (shown->InitNew (tracks, bars, false));
    Model().shownScore = shown.get();
    return shown->GetBars().Count();
}
void DropShownScore()
{
    // The shared pointer is cleared before the score is destroyed, so it does not point at a dead
    // score.
    Model().shownScore = nullptr;
    shown.reset();
}
} // namespace kantorel::test

TEST (ExportDialog, PaintsWithAndWithoutAScore)
{
    for (bool withScore : {true, false})
    {
        CScore score;
        ASSERT_TRUE (score.InitNew (2, 2, false));
        score.GetTracks()[0].SetName ("Flute");
        Model().shownScore = withScore ? &score : nullptr;
        CExportAudioDlg d (std::make_unique<FakeBackend>());
        d.BuildControls();
        // Without a score there is no track 0, so that pass also covers a toggle that is out of
        // range.
        d.ToggleTrack (0);
        juce::Image image (juce::Image::ARGB, d.getWidth(), d.getHeight(), true);
        juce::Graphics g (image);
        // Draws the dialog and its children straight into the image, so no window has to be on the
        // screen.
        d.paintEntireComponent (g, false);
        EXPECT_EQ (d.getNumRows(), withScore ? 2 : 0);
        d.StartRecording(); // without a score: nothing starts
        if (!withScore)
            EXPECT_FALSE (d.Recording());
        // The score is local to this pass, so the shared pointer must not outlast it. The dialog,
        // declared later, is destroyed before the score.
        Model().shownScore = nullptr;
    }
}

TEST (ExportDialog, TheFileChosenBeforeGivesNameFolderAndFormat)
{
    struct Case
    {
        const char* name;
        bool mp3Offered;
        int format;
    };
    // Each pass starts from format 1. Both AIFF endings lead to 0, and MP3 leads to 2 when it is
    // offered but ends at 1 when it is not.
    const Case cases[] = {{"Evening.aiff", false, 0}, {"Evening.aif", false, 0}, {"Evening.wav", false, 1},
                          {"Evening.mp3", true, 2}, {"Evening.mp3", false, 1}};
    for (const auto& c : cases)
    {
        ExportAudio().format = 1;
        ExportFixture f (1);
        // The fixture's constructor has stored "Take", so the name is emptied afterwards to show
        // that "Evening" comes from the chosen file.
        ExportAudio().fileName = "";
        const auto chosen = f.folder.root.getChildFile ("Songs").getChildFile (c.name);
        TakeChosenExportFile (chosen, c.mp3Offered);
        f.Open();
        EXPECT_EQ (f.dialog->fileName.getText(), "Evening") << c.name;
        EXPECT_EQ (f.dialog->pathButton.getButtonText(), chosen.getParentDirectory().getFullPathName());
        EXPECT_TRUE (f.dialog->startButton.isEnabled()) << "a chosen name needs no typing";
        EXPECT_EQ (ExportAudio().format, c.format) << c.name;
    }
    // Nothing chosen leaves the stored name.
    ExportAudio().fileName = "Take";
    TakeChosenExportFile ({}, false);
    EXPECT_EQ (ExportAudio().fileName, "Take");
    ExportAudio().format = 1;
}

TEST (ExportDialog, TheEndOfAnExportSaysWhichFilesItWrote)
{
    ExportAudio().mode = 0;
    ExportFixture f (1);
    f.Open();
    f.dialog->StartRecording();
    const auto file = f.folder.root.getChildFile ("Take.wav");
    // The fake backend writes nothing, so the test puts the file there while the export runs, and
    // the dialog finds it when it ends.
    file.replaceWithText ("RIFF"); // as the recorder would write it
    f.PlayToTheEnd();
    ASSERT_FALSE (f.dialog->Recording());
    ASSERT_EQ (f.backend->messages.size(), 1);
    EXPECT_TRUE (f.backend->messages[0].contains (file.getFullPathName())) << f.backend->messages[0];
    // A writer that could not be made leaves no file: nothing is claimed.
    f.backend->messages.clear();
    f.dialog->StartRecording();
    f.PlayToTheEnd();
    EXPECT_TRUE (f.backend->messages.isEmpty()) << f.backend->messages.joinIntoString ("\n");
}
