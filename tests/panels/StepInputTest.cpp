// Step input: the typed pitch and its keys, the notes palette's shortcut keys, and a MIDI
// chord entered as one step through the input queue.

#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/PaletteColumn.h"
#include "panels/StepInput.h"
#include "playback/MidiQueue.h"
#include "widgets/ToolState.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// The character is given both as key code and as typed text, and an upper-case letter brings no
// Shift of its own. Char ('C') is therefore a capital without modifiers, which is a different key
// from Char ('c', kShift).
juce::KeyPress Char (juce::juce_wchar c, int mods = 0)
{
    return juce::KeyPress ((int) c, juce::ModifierKeys (mods), c);
}
// The text character stays 0, as for keys that type nothing. These presses can be recognised by
// key code and modifiers alone.
juce::KeyPress Code (int code, int mods = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), 0);
}
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;

// Replaces the step-input services with recorders, so a test can compare what the keys or the MIDI
// poll asked for. The callbacks hold a pointer to this fixture, which must therefore outlive every
// use of the services and take them back at the end.
struct StepFixture
{
    CScore score;
    CPaletteColumn column;
    std::vector<TStep> steps;
    std::vector<std::pair<int, int>> sent, auditioned;
    std::vector<int> moves;
    StepFixture()
    {
        EXPECT_TRUE (score.InitNew (1, 2, false));
        Model().shownScore = &score;
        auto& s = StepInputServices();
        s.enterStep = [this] (const TStep& st) { steps.push_back (st); };
        s.dispatch = [this] (int id, int p) { sent.emplace_back (id, p); };
        s.audition = [this] (int p, int v) { auditioned.emplace_back (p, v); };
        s.moveInsertionPoint = [this] (int d) { moves.push_back (d); };
        // With false, a typed letter only moves the step pitch. A test that wants the letter to
        // enter a note as well puts its own callback here.
        s.enterTypedPitch = [] { return false; };
        auto& t = ToolState();
        t.mode = kModeInsert;
        t.panelTab = 0;
        t.palette = kPaletteNotes;
        t.tool = 3;
        t.stepInputEnabled = true;
    }
    ~StepFixture()
    {
        Model().shownScore = nullptr;
        // Assigning fresh services drops the callbacks that captured this fixture. Left in place,
        // they would write to destroyed vectors in a later test.
        StepInputServices() = StepServices();
        // The queue is shared by all tests, so messages still waiting are thrown out under its
        // lock, or they would turn up in the next test's chord.
        const juce::ScopedLock lock (TheQueue().GetLock());
        TheQueue().Clear();
    }
};
} // namespace

TEST (StepInput, KeysGiveTheirPitches)
{
    struct Case
    {
        int start;
        juce::KeyPress key;
        int pitch;
    };
    // A letter goes to the closest pitch of its name: from 60, A is 57 (3 down) and not 69 (9 up).
    // A tie goes up, so C from 66 gives 72 though 60 is equally near. Where the closest lies
    // outside 0 to 127 the other octave is taken: B from 1 gives 11, not -1. The "o" key moves by
    // 12 and stops at the limits, so 120 gives 127 and 5 with Shift gives 0.
    const Case cases[] = {
        {60, Char ('e'), 64},  {60, Char ('a'), 57},  {62, Char ('g'), 67}, {66, Char ('c'), 72},
        {60, Char ('C'), 60},  {126, Char ('a'), 117}, // 129 lies past 127: the lower A
        {127, Char ('c'), 120}, {1, Char ('b'), 11},  {0, Char ('c'), 0},  {5, Char ('b'), 11},
        {120, Char ('o'), 127}, {5, Char ('o', kShift), 0}, {60, Char ('o'), 72},
        {127, Char ('+'), 127}, {0, Char ('-'), 0},   {64, Char ('+'), 65}, {64, Char ('-'), 63},
        {127, Code (juce::KeyPress::upKey), 127},     {0, Code (juce::KeyPress::downKey), 0},
        {60, Code (juce::KeyPress::upKey), 61},
    };
    for (const auto& c : cases)
    {
        TToolState t;
        t.stepPitch = c.start;
        const auto r = DecideStepKey (c.key, t, false);
        // A key at its limit still counts as consumed: Up at 127 leaves the pitch alone but must
        // not be passed on as an unknown key.
        EXPECT_NE (r.action, EStepKey::NotConsumed) << c.key.getTextDescription();
        EXPECT_EQ (t.stepPitch, c.pitch) << c.start << " " << c.key.getTextDescription();
    }
}

TEST (StepInput, KeysThatAreNotStepKeys)
{
    // Several of these are step keys with a modifier added. Plain "e", Up, Left and Space are
    // consumed, so the modifiers have to be part of the decision.
    for (const auto& key : {Char ('h'), Char ('e', kCtrl), Char ('e', kShift), Code (juce::KeyPress::upKey, kShift),
                            Code (juce::KeyPress::leftKey, kCtrl), Char ('x'), Code (juce::KeyPress::spaceKey, kShift)})
    {
        TToolState t;
        EXPECT_EQ (DecideStepKey (key, t, false).action, EStepKey::NotConsumed) << key.getTextDescription();
        EXPECT_EQ (t.stepPitch, 60);
    }
}

TEST (StepInput, NearestPitchStaysInRange)
{
    for (int p = 0; p <= 127; ++p)
        for (int cls = 0; cls < 12; ++cls)
        {
            const int n = NearestPitchOfClass (p, cls);
            ASSERT_GE (n, 0);
            ASSERT_LE (n, 127);
            ASSERT_EQ (n % 12, cls);
            // The bound is 11 and not 6, because near the ends only one octave is left to choose
            // from. From 0, class 11 can only be 11; from 127, class 8 can only be 116.
            ASSERT_LE (std::abs (n - p), 11);
        }
    // A start outside the range still gives a valid pitch: 500 ends on 120, the highest C, and -3
    // on 0.
    EXPECT_EQ (NearestPitchOfClass (500, 0), 120);
    EXPECT_EQ (NearestPitchOfClass (-3, 0), 0);
}

TEST (StepInput, ReturnSpaceAndArrowsEnterAndMove)
{
    StepFixture f;
    auto& t = ToolState();
    t.stepPitch = 67;
    t.constantVelocity = 90;
    // Plain Return and Space ask for a replacing step, while Shift+Return and the key code 0x50003
    // ask for one that does not replace. The order of the four calls is the order of the indexes
    // checked below.
    EXPECT_TRUE (HandleStepInputKey (Code (juce::KeyPress::returnKey)));
    EXPECT_TRUE (HandleStepInputKey (Code (juce::KeyPress::returnKey, kShift)));
    EXPECT_TRUE (HandleStepInputKey (Code (0x50003)));
    EXPECT_TRUE (HandleStepInputKey (Code (juce::KeyPress::spaceKey)));
    ASSERT_EQ (f.steps.size(), 4u);
    EXPECT_EQ (f.steps[0].count, 1);
    EXPECT_EQ (f.steps[0].notes[0].pitch, 67);
    EXPECT_EQ (f.steps[0].notes[0].onVelocity, 90);
    // Without played velocities the constant one serves for the release too, so both are 90.
    EXPECT_EQ (f.steps[0].notes[0].offVelocity, 90);
    EXPECT_TRUE (f.steps[0].replace);
    EXPECT_FALSE (f.steps[1].replace);
    EXPECT_FALSE (f.steps[2].replace);
    EXPECT_FALSE (f.steps[3].isNote);
    EXPECT_TRUE (f.steps[3].replace);
    // Four steps but three sounds: the rest entered by Space is not auditioned.
    EXPECT_EQ (f.auditioned, (std::vector<std::pair<int, int>> {{67, 90}, {67, 90}, {67, 90}}));
    EXPECT_TRUE (HandleStepInputKey (Code (juce::KeyPress::leftKey)));
    EXPECT_TRUE (HandleStepInputKey (Code (juce::KeyPress::rightKey)));
    EXPECT_EQ (f.moves, (std::vector<int> {-1, 1}));
    EXPECT_TRUE (HandleStepInputKey (Char (';')));
    // The semicolon enters nothing itself; it goes out through dispatch as a command with
    // parameter -1.
    EXPECT_EQ (f.sent, (std::vector<std::pair<int, int>> {{0x2570, -1}}));
}

TEST (StepInput, TypedLetterEntersAtOnceWhenAsked)
{
    StepFixture f;
    // Now the letter does both things in one press: D moves the pitch from 60 to 62, and the step
    // is entered with the new pitch, not the old one.
    StepInputServices().enterTypedPitch = [] { return true; };
    ToolState().stepPitch = 60;
    EXPECT_TRUE (HandleStepInputKey (Char ('d')));
    ASSERT_EQ (f.steps.size(), 1u);
    EXPECT_EQ (f.steps[0].notes[0].pitch, 62);
}

TEST (StepInput, MarkKeysToggleAccentAndStaccato)
{
    TToolState t;
    t.stepMarkOn = 0;
    // One field holds the mark and another tells whether it is on. A different mark key replaces
    // the mark and leaves it on (16 becomes 25); the same key again switches it off.
    DecideStepKey (Char ('/'), t, false);
    EXPECT_EQ (t.stepMarkOn, 1);
    EXPECT_EQ (t.stepMark, 16);
    DecideStepKey (Char ('?', kShift), t, false);
    EXPECT_EQ (t.stepMark, 25);
    EXPECT_EQ (t.stepMarkOn, 1);
    DecideStepKey (Char ('?', kShift), t, false);
    EXPECT_EQ (t.stepMarkOn, 0);
}

TEST (StepInput, ShortcutKeysChooseNotesTools)
{
    StepFixture f;
    auto& t = ToolState();
    // Starting in select mode makes the later mode check meaningful: the shortcut keys themselves
    // must have switched to insert.
    SetEditTool (kModeSelect, -1);
    const std::pair<juce::juce_wchar, int> cases[] = {{'0', 0}, {'1', 1}, {'2', 2}, {'4', 3}, {'8', 4},
                                                      {'6', 5}, {'5', 6}};
    for (const auto& [key, value] : cases)
    {
        EXPECT_TRUE (HandleNoteShortcutKey (Char (key)));
        EXPECT_EQ (t.noteValue, value) << (char) key;
    }
    EXPECT_EQ (t.mode, kModeInsert);
    EXPECT_TRUE (HandleNoteShortcutKey (Char ('s')));
    EXPECT_EQ (t.accidental, 1);
    EXPECT_TRUE (HandleNoteShortcutKey (Char ('F')));
    EXPECT_EQ (t.accidental, 2);
    EXPECT_TRUE (HandleNoteShortcutKey (Char ('r')));
    // Rests lie nine above their notes. The "5" key left note value 6, so "r" gives 6 + 9 = 15,
    // and the next "R" goes back to 6.
    EXPECT_EQ (t.noteValue, 15); // the thirty-second rest
    EXPECT_TRUE (HandleNoteShortcutKey (Char ('R')));
    EXPECT_EQ (t.noteValue, 6);
    EXPECT_FALSE (HandleNoteShortcutKey (Char ('x')));
    // The plain "4" was consumed above; with Ctrl it must be left for others.
    EXPECT_FALSE (HandleNoteShortcutKey (Char ('4', kCtrl)));

    // "R" with a tuplet keeps a tuplet, with the default ratio, on the rest.
    EXPECT_TRUE (HandleNoteShortcutKey (Char ('3')));
    ASSERT_NE (t.tupletCount, 0);
    EXPECT_TRUE (HandleNoteShortcutKey (Char ('r')));
    EXPECT_EQ (t.noteValue, 15);
    EXPECT_EQ (t.tupletCount, 3);
    EXPECT_EQ (t.tupletSpace, 2);
}

TEST (StepInput, MidiChordEntersAsOneStep)
{
    StepFixture f;
    auto& q = TheQueue();
    for (int key : {60, 64, 67})
        q.PushMessage (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100));
    // Only note-ons are queued so far. The poll has to leave them there, since the chord is
    // complete only when its last key is up.
    PollStepInput (false);
    EXPECT_TRUE (f.steps.empty()); // not all released yet
    for (int key : {60, 64, 67})
        q.PushMessage (juce::MidiMessage::noteOff (1, key, (juce::uint8) 40));
    // Set after the notes were queued at velocity 100, so the 70 found in the step shows that the
    // constant velocity is read when the chord is taken.
    ToolState().constantVelocity = 70;
    PollStepInput (false);
    ASSERT_EQ (f.steps.size(), 1u);
    EXPECT_EQ (f.steps[0].count, 3);
    EXPECT_EQ (f.steps[0].notes[2].pitch, 67);
    EXPECT_EQ (f.steps[0].notes[0].onVelocity, 70);
    EXPECT_TRUE (f.steps[0].replace);
    EXPECT_EQ (q.Pending(), 0);

    ToolState().velocityAsPlayed = 1;
    q.PushMessage (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100));
    q.PushMessage (juce::MidiMessage::noteOff (1, 50, (juce::uint8) 40));
    // The argument turns replacing off: false gave a replacing step above, true gives one that
    // does not replace. With velocities as played, the note-on's 100 and the release's 40 both
    // reach the step.
    PollStepInput (true);
    ASSERT_EQ (f.steps.size(), 2u);
    EXPECT_FALSE (f.steps[1].replace);
    EXPECT_EQ (f.steps[1].notes[0].onVelocity, 100);
    EXPECT_EQ (f.steps[1].notes[0].offVelocity, 40);
}

TEST (StepInput, TheQueuedChordIsTakenOnceReleasedAndTheQueueEmptied)
{
    StepFixture f;
    auto& q = TheQueue();
    for (int key : {62, 66, 69})
        q.PushMessage (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100));
    for (int key : {62, 66})
        q.PushMessage (juce::MidiMessage::noteOff (1, key, (juce::uint8) 40));
    EXPECT_TRUE (TakeQueuedMidiChord().empty()) << "a note is still held";
    EXPECT_GT (q.Pending(), 0) << "the held chord stays queued";
    q.PushMessage (juce::MidiMessage::noteOff (1, 69, (juce::uint8) 40));
    EXPECT_EQ (TakeQueuedMidiChord(), (std::vector<int> {62, 66, 69}));
    EXPECT_EQ (q.Pending(), 0);
    // Taking the chord uses it up, so a second call finds nothing.
    EXPECT_TRUE (TakeQueuedMidiChord().empty());

    q.PushMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    // Clearing drops the waiting note-on. The release that arrives afterwards has no partner and
    // must not count as a chord.
    ClearMidiInputQueue();
    EXPECT_EQ (q.Pending(), 0);
    q.PushMessage (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 40));
    EXPECT_TRUE (TakeQueuedMidiChord().empty()) << "a release alone is no chord";
}

TEST (StepInput, ChordOfMoreThanSixteenNotesKeepsSixteen)
{
    StepFixture f;
    auto& q = TheQueue();
    // Keys 40 to 57 are 18 notes, two more than a step holds; the chord is still entered, with 16.
    for (int key = 40; key < 58; ++key)
        q.PushMessage (juce::MidiMessage::noteOn (1, key, (juce::uint8) 90));
    for (int key = 40; key < 58; ++key)
        q.PushMessage (juce::MidiMessage::noteOff (1, key, (juce::uint8) 10));
    PollStepInput (false);
    ASSERT_EQ (f.steps.size(), 1u);
    EXPECT_EQ (f.steps[0].count, 16);
}

TEST (StepInput, PollEmptiesTheQueueWhenOffAndWaitsWhileBusy)
{
    StepFixture f;
    auto& q = TheQueue();
    q.PushMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    q.PushMessage (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 40));
    bool busy = true;
    StepInputServices().midiBusy = [&] { return busy; };
    // While busy, the poll neither enters nor discards: the chord stays queued for later.
    PollStepInput (false);
    EXPECT_TRUE (f.steps.empty());
    EXPECT_GT (q.Pending(), 0);
    // Each phase leaves one reason not to enter: first busy, then the tool, then step input
    // switched off. That is why the tool goes back to 3 before the last phase.
    ToolState().tool = 12; // a rest past the first: no poll
    busy = false;
    PollStepInput (false);
    EXPECT_TRUE (f.steps.empty());
    ToolState().tool = 3;
    ToolState().stepInputEnabled = false;
    PollStepInput (false);
    EXPECT_TRUE (f.steps.empty());
    // Switched off, the poll empties the queue, so old notes do not appear as a step when step
    // input is enabled again.
    EXPECT_EQ (q.Pending(), 0);
}

TEST (StepInput, PollWaitsWhileAnotherModalComponentIsUp)
{
    StepFixture f;
    auto& q = TheQueue();
    q.PushMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    q.PushMessage (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 40));
    juce::Component modal;
    modal.setBounds (0, 0, 50, 50);
    modal.addToDesktop (0);
    modal.enterModalState (false);
    PollStepInput (false);
    EXPECT_TRUE (f.steps.empty());
    modal.exitModalState (0);
    bool importing = true;
    // A second reason to wait, separate from the midiBusy service used above: the tool state's own
    // busy service.
    ToolState().services.busy = [&] { return importing; };
    PollStepInput (false);
    EXPECT_TRUE (f.steps.empty());
    importing = false;
    PollStepInput (false);
    // The chord outlasted both waits and is entered once.
    EXPECT_EQ (f.steps.size(), 1u);
}
