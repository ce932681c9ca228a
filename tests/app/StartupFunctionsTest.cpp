/*
 * Exercises start-up from the command line to quit: opening files, handing a path to a running
 * instance, restoring window bounds, issuing the new-score command and shutting down the audio
 * engine. The tests call the functions directly and put recording lambdas into process-wide hooks
 * such as Files().showMessage and Commands().dispatch, then compare what was recorded.
 * Preferences, open documents and the shown score are also process-wide, so a test sets the values
 * it depends on before it acts. Results that come through the message loop are awaited by pumping
 * it, since nothing arrives while the test blocks.
 */
#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/InstanceChannel.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/StartupServices.h"
#include "audio/AudioEngine.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "settings/AppearancePrefs.h"
#include "support/TestData.h"
#include "support/WaitFor.h"
#include "widgets/ComboFillers.h"
#include "widgets/Label.h"
#include "widgets/WidgetState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>
#include <sys/stat.h>

using namespace kantorel;

namespace
{
// Owns a folder on disk for one test and deletes it with its contents when the test leaves scope,
// including after a failed ASSERT.
struct TempFolder
{
    juce::File dir = juce::File::createTempFile ("kantorel-app");
    // createTempFile only picks an unused name, so the folder must be made before anything is
    // written in it.
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
    // Writes the file before returning it, so the result exists on disk. The default text serves
    // tests where only existence matters.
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
    // One name holds a space, so a split at blanks that ignores quotes would break it into two
    // arguments.
    const auto a = t.File ("a.kntx"), b = t.File ("b.kntx"), c = t.File ("c b.kntx"), d = t.File ("d.kntx"),
               e = t.File ("e.kntx");
    juce::Array<juce::File> opened;
    auto open = [&] (const juce::File& f) { opened.add (f); };
    auto q = [] (const juce::File& f) { return f.getFullPathName().quoted(); };

    // Five existing files are given: a to d fill the four places and only e comes back as a
    // problem.
    auto problems = OpenCommandLineFiles (q (a) + " " + q (b) + " " + q (c) + " " + q (d) + " " + q (e), open);
    EXPECT_EQ (opened, (juce::Array<juce::File> { a, b, c, d }));
    EXPECT_EQ (problems, juce::StringArray ("Only 4 files are opened at start-up: " + q (e) + " was not opened."));

    // A missing second file is reported and does not stop the others; an option is
    // reported and takes no file's place.
    opened.clear();
    const auto missing = t.dir.getChildFile ("missing.kntx");
    // The problems keep the order of the arguments, and d still opens although it is the fifth
    // argument, because the option is not counted as a file.
    problems = OpenCommandLineFiles (q (a) + " --bogus " + q (missing) + " " + q (c) + " " + q (d), open);
    EXPECT_EQ (opened, (juce::Array<juce::File> { a, c, d }));
    EXPECT_EQ (problems, (juce::StringArray { "Unknown option \"--bogus\".", missing.getFullPathName() + " was not Found!" }));

    // A line of blanks yields neither a file nor a problem, the same as a start without arguments.
    opened.clear();
    EXPECT_TRUE (OpenCommandLineFiles ("   ", open).isEmpty());
    EXPECT_TRUE (opened.isEmpty());
}

TEST (CommandLine, WhatFollowsTheProblemsBoxWaitsUntilItIsClosed)
{
    juce::StringArray events;
    // The hook is shared by the whole process, so the old one is kept and put back at the end; the
    // recorder refers to locals of this test.
    const auto before = Files().showMessage;
    // The box is modal: the recorder stands for it being shown and closed.
    Files().showMessage = [&] (const juce::String& title, const juce::String& text) {
        events.add ("box " + title + ": " + text);
    };
    ReportCommandLineProblems ({ "/x/a.kntx was not Found!" }, [&] { events.add ("new score"); });
    ReportCommandLineProblems ({}, [&] { events.add ("new score without a box"); });
    // The follow-up actions may run from the message loop, so the test pumps until all three
    // events are in: one box and two follow-ups. An empty problem list adds no box.
    EXPECT_TRUE (test::PumpUntil ([&] { return events.size() == 3; }));
    EXPECT_EQ (events, (juce::StringArray { "box Command Line: /x/a.kntx was not Found!", "new score",
                                            "new score without a box" }));
    Files().showMessage = before;
}

TEST (OpenScoreFile, ResultsAndMessages)
{
    TempFolder t;
    juce::StringArray messages;
    // Title and text are joined with a bar so that one string comparison checks both.
    Files().showMessage = [&] (const juce::String& title, const juce::String& m) { messages.add (title + "|" + m); };
    const auto damaged = t.File ("damaged.kntx", "not a score");
    const auto cut = t.dir.getChildFile ("cut.kntx");
    {
        juce::MemoryBlock whole;
        ASSERT_TRUE (test::fixture ("scores/small-score.kntx").loadFileAsData (whole));
        // Keeping the first half gives a file that begins like a real score but ends too early,
        // unlike the damaged one, which is wrong from its first byte.
        cut.replaceWithData (whole.getData(), whole.getSize() / 2);
    }
    // The order of these calls fixes the message indexes used below: 0 to 2 for the refused items
    // and 3 for the missing file.
    EXPECT_EQ (OpenScoreFile (damaged, true), kOpenUnknownType);
    EXPECT_EQ (OpenScoreFile (cut, true), kOpenUnknownType);
    EXPECT_EQ (OpenScoreFile (t.dir, true), kOpenUnknownType);
    EXPECT_EQ (OpenScoreFile (t.dir.getChildFile ("gone.kntx"), true), kOpenNoFile);
    // With false as second argument the result is the same but no box appears, which is why the
    // count below is four after five calls.
    EXPECT_EQ (OpenScoreFile (damaged, false), kOpenUnknownType);
    // Each box names its file and the reason, and the reasons differ.
    ASSERT_EQ (messages.size(), 4);
    const juce::File refused[] = { damaged, cut, t.dir };
    // Only distinct reasons are added, so a size of three proves that no two refusals share their
    // explanation.
    juce::StringArray reasons;
    for (int i = 0; i < 3; ++i)
    {
        const auto head = "File Open Error|Unknown file type\n\n" + refused[i].getFullPathName() + "\n";
        EXPECT_TRUE (messages[i].startsWith (head)) << messages[i];
        reasons.addIfNotAlreadyThere (messages[i].fromFirstOccurrenceOf (head, false, false));
    }
    EXPECT_EQ (reasons.size(), 3) << reasons.joinIntoString ("|");
    EXPECT_TRUE (reasons.contains ("It is a folder, not a file."));
    EXPECT_EQ (messages[3], "File Open Error|" + t.dir.getChildFile ("gone.kntx").getFullPathName() + " was not Found!");
    // Failed opens must leave nothing behind, neither a document nor a shown score.
    EXPECT_EQ (OpenDocumentCount(), 0);
    EXPECT_EQ (ShownScore(), nullptr);

    // A real score opens into a laid-out document; at most four stay open and a fifth
    // is declined without a message.
    const auto score = test::fixture ("scores/small-score.kntx");
    messages.clear();
    for (int i = 0; i < 5; ++i)
        OpenScoreFile (score, true);
    EXPECT_EQ (OpenDocumentCount(), kMaxOpenDocuments);
    // The loop drops the return values, so the outcome of the fifth call is read from the stored
    // result.
    EXPECT_EQ (Documents().pendingOpenResult, kOpenDeclined);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n").toStdString();
    ASSERT_NE (ShownScore(), nullptr);
    // The document opened last is the shown one, and the model's pointer must refer to the same
    // score.
    EXPECT_EQ (ShownScore(), Documents().documents.back().get());
    EXPECT_EQ (Model().shownScore, ShownScore()->document.get());
    EXPECT_EQ (ShownScore()->file, score);
    EXPECT_EQ (ShownScore()->name, "small-score");
    EXPECT_TRUE (CloseAllForQuit());
    EXPECT_EQ (OpenDocumentCount(), 0);
    // The model holds a plain pointer to the score, so it must be cleared once the documents are
    // gone or it would dangle.
    EXPECT_EQ (Model().shownScore, nullptr);
}

TEST (DocumentServices, ControlsNamePitchesAsTheNotationAndVoicesAsTheCurrentTrack)
{
    InstallDocumentServices();
    CNumeric field;
    field.pitchNames = true;
    field.SetRange (0, 127);
    // The expected octave is pitch / 12 - 2 + middleC. Pitch 60 gives 5 - 2 + 0 = 3 with middleC 0
    // and 5 with middleC 2; pitch 0 with middleC 1 gives -1. Style 1 writes 71 as H and 70 as B,
    // and style 2 uses syllables.
    const struct
    {
        int style, middleC, pitch;
        const char* text;
    } shown[] = {
        { 0, 1, 61, "C#4" }, { 0, 0, 60, "C3" }, { 0, 2, 60, "C5" }, { 0, 1, 0, "C-1" },
        { 1, 1, 71, "H4" },  { 1, 1, 70, "B4" }, { 2, 1, 67, "sol4" },
    };
    for (const auto& c : shown)
    {
        Prefs().NoteNameType = c.style;
        Prefs().MiddleC = c.middleC;
        field.SetValue (c.pitch);
        EXPECT_EQ (field.getText(), c.text) << c.pitch << " style " << c.style;
    }
    Prefs().NoteNameType = 0;
    Prefs().MiddleC = 1;
    // With middle C as C4, octave n starts at (n + 1) * 12: G9 is 120 + 7 = 127 and G#-1 is 0 + 8.
    // In "bb4" the second b is a flat, so 71 becomes 70. A bare "C" gives 0, and the plain number
    // 200 is held to the top of the range.
    const std::pair<const char*, int> typed[] = { { "bb4", 70 }, { "C", 0 }, { "G#-1", 8 }, { "G9", 127 }, { "200", 127 } };
    for (const auto& [text, pitch] : typed)
    {
        // Listeners are not told of this text, so the value has to be found without their help.
        field.setText (text, juce::dontSendNotification);
        EXPECT_EQ (field.GetValue(), pitch) << text;
    }

    // Voice names come from the shown score's current track.
    juce::ComboBox voices;
    FillVoiceCombo (voices, true);
    // Item indexes start at 0 and Voice 1 sits at index 1, so one entry precedes the voices.
    EXPECT_EQ (voices.getItemText (2), "Voice 2"); // no score
    auto score = std::make_unique<CScore>();
    ASSERT_TRUE (score->InitNew (2, 2, false));
    std::strcpy (score->GetTracks()[1].voiceNames[1], "Alto");
    // Points at the track that was just given a name; reading track 0 instead would not find
    // "Alto".
    score->GetCurrentPos().track = 1;
    // Ownership of the score passes to the open documents here, and the local pointer is empty
    // afterwards.
    ASSERT_NE (AddOpenDocument (std::move (score), {}), nullptr);
    FillVoiceCombo (voices, true);
    EXPECT_EQ (voices.getItemText (2), "Alto");
    // The first voice was given no name here, so it shows its number.
    EXPECT_EQ (voices.getItemText (1), "Voice 1");
}

TEST (InstanceChannel, ForwardedTexts)
{
    const juce::File cwd ("/home/u/scores");
    // Only the first argument is forwarded. Its quotes are removed and it is joined to the
    // sender's folder, which the receiver does not know.
    EXPECT_EQ (ForwardedPath ("\"my score.kntx\" other.kntx", cwd), "/home/u/scores/my score.kntx");
    EXPECT_EQ (ForwardedPath ("/abs/a.kntx", cwd), "/abs/a.kntx");
    EXPECT_EQ (ForwardedPath ("", cwd), "");
    EXPECT_EQ (PathFromForwardedText ("\"/s/a.kntx\""), "/s/a.kntx");
    // Without the C++ escapes the text is two backslashes followed by the quoted path; the result
    // is the same bare path.
    EXPECT_EQ (PathFromForwardedText ("\\\\\"/s/a.kntx\""), "/s/a.kntx");
    // Anything but a full path starting with a slash gives an empty result. That includes a
    // leading tilde, which juce::File would expand to the home folder.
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
    // The mask drops the file type bits, leaving the permissions: full access for the owner and
    // none for group or others.
    EXPECT_EQ (st.st_mode & 0777, 0700u);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // Once group and others can read and enter the folder, the next call returns an empty File
    // instead of that folder, and sending through it fails too.
    EXPECT_EQ (InstanceChannelFolder (t.dir), juce::File());
    EXPECT_FALSE (SendToRunningInstance (folder, "/x"));
}

TEST (InstanceChannel, HandsTextToTheListener)
{
    TempFolder t;
    const auto folder = InstanceChannelFolder (t.dir);
    ASSERT_NE (folder, juce::File());
    // False means that nobody took the text, so the caller has to carry on as an instance of its
    // own.
    EXPECT_FALSE (SendToRunningInstance (folder, "/nobody/listens", 200));
    juce::StringArray received;
    {
        // The inner block ends the listener's life before the last send, while the array its
        // callback writes to outlives it.
        CInstanceListener listener (folder, [&] (const juce::String& s) { received.add (s); });
        ASSERT_TRUE (listener.IsListening());
        EXPECT_TRUE (SendToRunningInstance (folder, "/s/a b.kntx"));
        // The text is delivered while the message loop runs. Up to 200 rounds of 10 ms bound the
        // wait at about two seconds if nothing arrives.
        for (int i = 0; i < 200 && received.isEmpty(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (received, juce::StringArray { "/s/a b.kntx" });
    }
    // The pipe left behind has no reader: a later start does not hang and runs on its own.
    EXPECT_FALSE (SendToRunningInstance (folder, "/s/a.kntx", 200));
}

namespace
{
// Raw bytes into the hand-over pipe, as a sender that does not follow the format would
// write them.
bool WriteRaw (const juce::File& folder, const juce::MemoryBlock& bytes)
{
    juce::NamedPipe pipe;
    // openExisting never creates a pipe, so this fails unless a listener has made one under this
    // same name.
    if (! pipe.openExisting (folder.getChildFile ("instance").getFullPathName()))
        return false;
    // Waits at most 1000 ms, and a partial write counts as failure, so a case never runs on fewer
    // bytes than it intended.
    return pipe.write (bytes.getData(), (int) bytes.getSize(), 1000) == (int) bytes.getSize();
}

// The stated length is independent of the body, so the two can disagree. The length takes four
// bytes, lowest first: 9 becomes 09 00 00 00.
juce::MemoryBlock Frame (int length, const juce::String& body)
{
    juce::MemoryOutputStream out;
    out.writeInt (length);
    out.write (body.toRawUTF8(), body.getNumBytesAsUTF8());
    return out.getMemoryBlock();
}

} // namespace

TEST (InstanceChannel, RefusesBadLengthsAndShortBodies)
{
    // Each refused message is dropped with whatever of it follows; the next proper
    // message arrives alone.
    juce::MemoryBlock inner = Frame (9, "/s/inner");
    // The text has 8 bytes, and this ninth one makes the message complete. A reader that resumed
    // straight after the refused length would therefore deliver it.
    inner.append ("x", 1);
    // One more than the limit is the smallest length that must be refused.
    juce::MemoryBlock tooLong = Frame (kMaxForwardedBytes + 1, {});
    tooLong.append (inner.getData(), inner.getSize()); // a message hidden in the body
    // The last case promises 100 bytes but brings only 8, so the refusal has to come from the
    // missing rest and not from the length itself.
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "negative length", Frame (-1, "/s/negative") },
        { "length beyond the limit, body holding a message", tooLong },
        { "body shorter than its length", Frame (100, "/s/short") },
    };
    TempFolder t;
    const auto folder = InstanceChannelFolder (t.dir);
    ASSERT_NE (folder, juce::File());
    for (const auto& c : cases)
    {
        juce::StringArray received;
        // A fresh listener for each case starts its refusal count at zero and hears nothing from
        // the case before.
        CInstanceListener listener (folder, [&] (const juce::String& s) { received.add (s); });
        ASSERT_TRUE (listener.IsListening());
        ASSERT_TRUE (WriteRaw (folder, c.bytes)) << c.what;
        // The listener refuses it and drops its rest; nothing of it arrives.
        EXPECT_TRUE (test::PumpUntil ([&] { return listener.RefusedCount() == 1; })) << c.what;
        // Checked only after the refusal was counted; earlier, an empty list would merely mean
        // that nothing had been read yet.
        EXPECT_TRUE (received.isEmpty()) << c.what << ": " << received.joinIntoString ("|");
        // The next proper messages arrive alone: nothing comes between or before them.
        EXPECT_TRUE (SendToRunningInstance (folder, "/s/next.kntx")) << c.what;
        EXPECT_TRUE (test::PumpUntil ([&] { return received.size() >= 1; })) << c.what;
        // A second message shows that the reader is still in step. Waiting for it before comparing
        // the whole list also catches stray text between the two.
        EXPECT_TRUE (SendToRunningInstance (folder, "/s/last.kntx")) << c.what;
        EXPECT_TRUE (test::PumpUntil ([&] { return received.contains ("/s/last.kntx"); })) << c.what;
        EXPECT_EQ (received.joinIntoString ("|"), "/s/next.kntx|/s/last.kntx") << c.what;
        EXPECT_EQ (listener.RefusedCount(), 1) << c.what;
    }
}

TEST (MainWindowGeometry, DamagedBoundsAreRefused)
{
    juce::Array<juce::Rectangle<int>> screen;
    screen.add (juce::Rectangle<int> (0, 0, 1600, 1200));
    // Rectangles are x, y, width and height. The first ends at 1500 by 950, inside the screen. The
    // refused ones lie wholly off it, have a negative, zero or huge size, or, at 100 by 100, are
    // on the screen but too small.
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

TEST (StartupNew, RunsTheNewCommandOnlyWithNoScoreOpenAndThePreferenceSet)
{
    struct Case
    {
        int openDocuments;
        bool preference;
        bool issued;
    };
    const Case cases[] = { { 0, true, true }, { 0, false, false }, { 1, true, false }, { 4, true, false } };
    for (const auto& c : cases)
    {
        // Reset also removes the dispatcher, so it has to come before the recorder is installed.
        Commands().Reset();
        std::vector<std::pair<int, int>> run;
        Commands().dispatch = [&] (int id, int param) { run.emplace_back (id, param); };
        // The return value and the recorded commands are checked separately: a refused start must
        // return false and also dispatch nothing.
        EXPECT_EQ (IssueNewAtStartup (c.openDocuments, c.preference), c.issued) << c.openDocuments << c.preference;
        if (c.issued)
            EXPECT_EQ (run, (std::vector<std::pair<int, int>> { { kNewCommand, -1 } }));
        else
            EXPECT_TRUE (run.empty());
    }
    // Without a dispatcher the command goes nowhere and nothing fails.
    Commands().Reset();
    // True reports that the command was issued, not that anyone carried it out.
    EXPECT_TRUE (IssueNewAtStartup (0, true));
    Commands().Reset();
}

TEST (AudioEngineStartup, LocalOnAtExitFollowsThePreferenceAsItIsAtQuit)
{
    // The engine was made while "Send Local on at exit" was off; the user switched it on
    // since: the quit sends Local Control on (B0 7A 7F) to the outputs.
    struct Loopback : IMidiOutputSlot
    {
        // Keeps only a reference to the caller's vector, because the engine owns the slot and the
        // messages are read after the engine is gone.
        explicit Loopback (std::vector<juce::MidiMessage>& s) : sent (s) {}
        void SendNow (const juce::MidiMessage& m) override { sent.push_back (m); }
        std::vector<juce::MidiMessage>& sent;
    };
    TempFolder folder;
    TAudioEngineOptions options;
    // The settings go to the temporary folder and no audio device or system MIDI is opened, so the
    // result does not depend on the machine's hardware or on stored settings.
    options.settingsFile = folder.dir.getChildFile ("Audio.settings");
    options.openDevice = false;
    options.openSystemMidi = false;
    options.loadDefinitions = false;
    InstallAudioEngine (options);
    ASSERT_NE (TheAudioEngine(), nullptr);
    StartupServices().audioEngineCreated = true;
    // Declared outside the engine so that it is still there when shutdown sends its last message.
    std::vector<juce::MidiMessage> sent;
    TheAudioEngine()->SetOutputSlot (2, std::make_unique<Loopback> (sent), "Synth A");
    // Set after the engine exists, so a copy of the preference taken at creation would not pass
    // this test.
    Prefs().LocalOn = true;
    DeleteAudioEngine();
    EXPECT_EQ (TheAudioEngine(), nullptr);
    // One slot was filled and exactly one message is expected, so a repeat on further channels
    // would fail here.
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sent[0].isController());
    // Controller 122 is 7A in hexadecimal, Local Control, and the value 127 is 7F, which means on.
    EXPECT_EQ (sent[0].getControllerNumber(), 122);
    EXPECT_EQ (sent[0].getControllerValue(), 127);
}
