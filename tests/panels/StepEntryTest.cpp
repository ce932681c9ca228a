// The step-entry operation on a real score: typed notes, chords, rests, replace and join,
// the insertion point's moves and the end of the score, undo, and the start-up wiring of
// keys, commands and the MIDI poll.

#include "edit/EditState.h"
#include "edit/ScoreTask.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "panels/PaletteColumn.h"
#include "panels/PaletteCommands.h"
#include "panels/StepEntry.h"
#include "playback/MidiQueue.h"
#include "settings/AppearancePrefs.h"
#include "widgets/AppShell.h"
#include "widgets/ToolState.h"
#include "edit/UndoList.h"

#include <gtest/gtest.h>

#include <map>

using namespace kantorel;

namespace
{
juce::KeyPress Char (juce::juce_wchar c, int mods = 0)
{
    return juce::KeyPress ((int) c, juce::ModifierKeys (mods), c);
}

// What a voice of a cell holds: clock, kind (note or rest) and the heads' pitches.
struct TEntry
{
    int clock;
    bool note;
    std::vector<int> pitches;
    int index = -1;
    bool operator== (const TEntry& o) const { return clock == o.clock && note == o.note && pitches == o.pitches; }
};

std::vector<TEntry> Voice0 (CScore& score, int bar)
{
    std::vector<TEntry> out;
    auto* cell = score.GetTrkBar (0, bar);
    if (cell == nullptr || !cell->HasBuffer())
        return out;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
    {
        if ((i->type != ItemType::kNote && i->type != ItemType::kRest) || (i->GetVoice() & 7) != 0)
            continue;
        TEntry e {i->clock, i->type == ItemType::kNote, {}};
        e.index = static_cast<CRawHead&> (*i).GetIndex();
        if (e.note)
        {
            auto& n = static_cast<CRawNote&> (*i);
            for (int h = 0; h < n.GetHeadCount(); ++h)
                e.pitches.push_back (n.Head (h).pitch);
            std::sort (e.pitches.begin(), e.pitches.end());
        }
        out.push_back (e);
    }
    std::sort (out.begin(), out.end(), [] (const TEntry& a, const TEntry& b) { return a.clock < b.clock; });
    return out;
}

std::vector<TEntry> NotesOf (const std::vector<TEntry>& v)
{
    std::vector<TEntry> out;
    for (const auto& e : v)
        if (e.note)
            out.push_back (e);
    return out;
}

TStep Chord (std::initializer_list<int> pitches, bool replace = true)
{
    TStep s;
    for (int p : pitches)
        s.notes[s.count++] = {p, 90, 64, 0};
    s.replace = replace;
    return s;
}

struct EntryFixture
{
    // The tool panel's palettes, as the main view holds them.
    CPaletteColumn palettes;
    CScore score;
    std::map<juce::String, std::function<void (int, int)>> handlers;
    // Keys as the main window hands them to the tool panel.
    std::function<bool (const juce::KeyPress&)> mainKey = [] (const juce::KeyPress& k) { return HandleToolPanelKey (k); };
    int refreshes = 0;
    EntryFixture()
    {
        EXPECT_TRUE (score.InitNew (1, 2, false));
        Model().shownScore = &score;
        score.SetCurrent (0, 0, 0);
        score.GetCurrentPos().voice = 0;
        auto& t = ToolState();
        t.noteValue = 3;
        TStepInputInstall install;
        install.setHandler = [this] (const juce::String& slot, std::function<void (int, int)> h)
        {
            handlers[slot] = std::move (h);
            return true;
        };
        install.refresh = [this] { ++refreshes; };
        InstallStepInput (install);
        StepInputServices().audition = [] (int, int) {};
        StepInputServices().enterTypedPitch = [] { return true; };
    }
    ~EntryFixture() { Model().shownScore = nullptr; }
    void StepOn()
    {
        ASSERT_TRUE (handlers.count ("tool panels"));
        handlers["tool panels"] (0x3200, -1);
        handlers["tool panels"] (0x3280, -1);
    }
};
} // namespace

TEST (StepEntry, TypedLettersEnterNotesOneAfterAnother)
{
    EntryFixture f;
    f.StepOn();
    ASSERT_TRUE (ToolState().stepInputEnabled);
    ASSERT_EQ (ToolState().mode, kModeInsert);
    for (auto c : {'c', 'd', 'e', 'f', 'g'})
        EXPECT_TRUE (f.mainKey (Char ((juce::juce_wchar) c)));
    const std::vector<TEntry> first = {{0, true, {60}}, {480, true, {62}}, {960, true, {64}}, {1440, true, {65}}};
    EXPECT_EQ (NotesOf (Voice0 (f.score, 0)), first);
    // The fifth note went into the next measure, and the insertion point stands after it.
    EXPECT_EQ (NotesOf (Voice0 (f.score, 1)), (std::vector<TEntry> {{0, true, {67}}}));
    EXPECT_EQ (f.score.GetCurrentPos().bar, 1);
    EXPECT_EQ (f.score.GetCurrentPos().clock, 480);
    EXPECT_EQ (f.score.GetUndoCount(), 5);
    EXPECT_GE (f.refreshes, 5);
    // Undo takes back the last step only.
    CUndoList (f.score).Undo();
    EXPECT_TRUE (NotesOf (Voice0 (f.score, 1)).empty());
    EXPECT_EQ (NotesOf (Voice0 (f.score, 0)).size(), 4u);
}

TEST (StepEntry, NoteValueShortcutChangesTheEnteredValue)
{
    EntryFixture f;
    f.StepOn();
    EXPECT_TRUE (f.mainKey (Char ('8')));
    EXPECT_EQ (ToolState().noteValue, 4);
    EXPECT_TRUE (f.mainKey (Char ('c')));
    EXPECT_TRUE (f.mainKey (Char ('e')));
    const auto notes = NotesOf (Voice0 (f.score, 0));
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].clock, 0);
    EXPECT_EQ (notes[1].clock, 240);
    EXPECT_EQ (notes[0].index, 4);
    EXPECT_EQ (f.score.GetCurrentPos().clock, 480);
}

TEST (StepEntry, ChordRestReplaceAndJoin)
{
    EntryFixture f;
    ASSERT_TRUE (EnterStep (f.score, Chord ({64, 60, 67})));
    TStep rest;
    rest.isNote = false;
    ASSERT_TRUE (EnterStep (f.score, rest));
    auto v = Voice0 (f.score, 0);
    ASSERT_GE (v.size(), 2u);
    EXPECT_EQ (v[0], (TEntry {0, true, {60, 64, 67}}));
    EXPECT_EQ (v[1], (TEntry {480, false, {}}));
    EXPECT_EQ (f.score.GetCurrentPos().clock, 960);
    // The chord's velocities are the step's, and nothing stays selected.
    auto* cell = f.score.GetTrkBar (0, 0);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
    {
        EXPECT_FALSE (i->IsSelected());
        if (i->type != ItemType::kNote)
            continue;
        for (int h = 0; h < static_cast<CRawNote&> (*i).GetHeadCount(); ++h)
        {
            EXPECT_EQ (static_cast<CRawNote&> (*i).Head (h).onVelocity, 90);
            EXPECT_FALSE (static_cast<CRawNote&> (*i).Head (h).IsSelected());
        }
    }

    // Back at the chord: replace puts one note in its place, join adds to it.
    f.score.SetCurrentClock (0, 0);
    ASSERT_TRUE (EnterStep (f.score, Chord ({72})));
    EXPECT_EQ (Voice0 (f.score, 0)[0], (TEntry {0, true, {72}}));
    f.score.SetCurrentClock (0, 0);
    ASSERT_TRUE (EnterStep (f.score, Chord ({76}, false)));
    EXPECT_EQ (Voice0 (f.score, 0)[0], (TEntry {0, true, {72, 76}}));
    // A rest step on a note makes it a rest.
    f.score.SetCurrentClock (0, 0);
    ASSERT_TRUE (EnterStep (f.score, rest));
    EXPECT_FALSE (Voice0 (f.score, 0)[0].note);
}

TEST (StepEntry, InsertionPointMovesByTheNoteValueWithinTheScore)
{
    EntryFixture f;
    struct Case
    {
        int bar, clock, direction, noteValue;
        int wantBar, wantClock;
    };
    const Case cases[] = {
        {0, 0, -1, 3, 0, 0},       // back stops at the start
        {0, 1440, 1, 3, 1, 0},     // forward into the next measure
        {1, 0, -1, 3, 0, 1440},    // back into the one before
        {1, 240, -1, 12, 0, 1680}, // a rest value counts as its note value
        {1, 1920, 1, 0, 1, 1920},  // forward stops at the end of the last measure
        {0, 0, 1, 0, 1, 1920},     // a breve across the bar line
    };
    for (const auto& c : cases)
    {
        ToolState().noteValue = c.noteValue;
        f.score.SetCurrentClock (c.bar, c.clock);
        StepInputServices().moveInsertionPoint (c.direction);
        EXPECT_EQ (f.score.GetCurrentPos().bar, c.wantBar) << c.bar << ":" << c.clock << " by " << c.direction;
        EXPECT_EQ (f.score.GetCurrentPos().clock, c.wantClock) << c.bar << ":" << c.clock << " by " << c.direction;
    }
}

TEST (StepEntry, AtTheEndOfTheScoreNothingIsEntered)
{
    EntryFixture f;
    f.score.SetCurrentClock (1, 1920);
    const auto before = Voice0 (f.score, 1);
    EXPECT_FALSE (EnterStep (f.score, Chord ({60})));
    EXPECT_EQ (Voice0 (f.score, 1), before);
    EXPECT_EQ (f.score.GetUndoCount(), 0);
    TStep empty;
    empty.count = 0;
    f.score.SetCurrentClock (0, 0);
    EXPECT_FALSE (EnterStep (f.score, empty));
}

TEST (StepEntry, AnOverfullMeasureIsAskedAboutAndNoTakesTheStepBack)
{
    EntryFixture f;
    int asked = 0, answer = 2;
    EditState().askTooManyBeats = [&]
    {
        ++asked;
        return answer;
    };
    for (int p : {60, 62, 64})
        ASSERT_TRUE (EnterStep (f.score, Chord ({p})));
    ASSERT_EQ (f.score.GetCurrentPos().clock, 1440);
    ASSERT_EQ (asked, 0);
    ToolState().noteValue = 2; // a half note on the last beat
    const auto before = Voice0 (f.score, 0);
    EXPECT_FALSE (EnterStep (f.score, Chord ({65})));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (Voice0 (f.score, 0), before);
    EXPECT_EQ (f.score.GetUndoCount(), 3);
    EXPECT_EQ (f.score.GetCurrentPos().bar, 0);
    EXPECT_EQ (f.score.GetCurrentPos().clock, 1440);
    answer = 1;
    EXPECT_TRUE (EnterStep (f.score, Chord ({65})));
    EXPECT_EQ (f.score.GetUndoCount(), 4);
    // A step that fits asks nothing.
    ToolState().noteValue = 3;
    f.score.SetCurrentClock (1, 0);
    EXPECT_TRUE (EnterStep (f.score, Chord ({62})));
    EXPECT_EQ (asked, 2);
}

TEST (StepEntry, TheStepMarkGoesOnEachNoteEntered)
{
    EntryFixture f;
    ToolState().stepMarkOn = 1;
    ToolState().stepMark = 25; // staccato
    ASSERT_TRUE (EnterStep (f.score, Chord ({60, 64})));
    ToolState().stepMarkOn = 0;
    ASSERT_TRUE (EnterStep (f.score, Chord ({62})));
    std::vector<std::vector<int>> marks;
    auto* cell = f.score.GetTrkBar (0, 0);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (i->type == ItemType::kNote)
        {
            auto& note = static_cast<CRawHead&> (*i);
            std::vector<int> kinds;
            for (int m = 0; m < note.GetMarkCount(); ++m)
                if (const auto* mark = note.GetMark (m))
                    kinds.push_back (mark->kind);
            marks.push_back (kinds);
        }
    EXPECT_EQ (marks, (std::vector<std::vector<int>> {{25}, {}})); // once on the chord
}

TEST (StepEntry, KeysOutsideStepEntryAreLeftAlone)
{
    EntryFixture f;
    // Step input off: a letter is not consumed and enters nothing.
    EXPECT_FALSE (f.mainKey (Char ('c')));
    EXPECT_TRUE (NotesOf (Voice0 (f.score, 0)).empty());
    // Escape leaves insert mode.
    f.StepOn();
    EXPECT_TRUE (f.mainKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (ToolState().mode, kModeSelect);
    EXPECT_FALSE (f.mainKey (Char ('c')));
    // The command switches step input off again.
    f.handlers["tool panels"] (0x3280, -1);
    EXPECT_FALSE (ToolState().stepInputEnabled);
}

TEST (StepEntry, MidiChordIsPolledIntoTheScoreAsOneStep)
{
    EntryFixture f;
    f.StepOn();
    const auto play = [] (std::initializer_list<int> keys)
    {
        for (int k : keys)
            TheQueue().PushMessage (juce::MidiMessage::noteOn (1, k, (juce::uint8) 100));
        for (int k : keys)
            TheQueue().PushMessage (juce::MidiMessage::noteOff (1, k, (juce::uint8) 0));
    };
    play ({60, 64});
    PollStepInput (false);
    EXPECT_EQ (NotesOf (Voice0 (f.score, 0)), (std::vector<TEntry> {{0, true, {60, 64}}}));
    EXPECT_EQ (f.score.GetCurrentPos().clock, 480);
    EXPECT_FALSE (StepInputServices().midiBusy());
}

TEST (StepEntry, TheMainWindowsKeysReachStepInputBeforeItsMappings)
{
    EntryFixture f;
    f.StepOn();
    // A window standing for the main window, with a mapping-like listener that would take
    // every key.
    struct Everything : juce::KeyListener
    {
        int keys = 0;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { return ++keys > 0; }
    } mappings;
    juce::Component window;
    window.setSize (200, 100);
    window.addKeyListener (&mappings);
    window.addToDesktop (0);
    AppShell().mainWindow = &window;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the timer joins the window
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (Char ('e'));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    // The letter enters at once (the fixture asks for it), Return the same pitch again.
    EXPECT_EQ (NotesOf (Voice0 (f.score, 0)), (std::vector<TEntry> {{0, true, {64}}, {480, true, {64}}}));
    // Keys the tool panel does not take, and any with Ctrl, go on to the mappings.
    peer->handleKeyPress (Char ('w'));
    peer->handleKeyPress (Char ('c', juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (mappings.keys, 2);
    AppShell().mainWindow = nullptr;
    window.removeKeyListener (&mappings);
}

TEST (StepEntry, OnTheShownScoreTheStepIsTheCommandFloorsNamedUndoStep)
{
    EntryFixture f;
    struct TCall
    {
        juce::String name;
        int track0, bar0, track1, bar1;
    };
    std::vector<TCall> calls;
    // As the command floor's named step: begun, saved and pushed before the entry.
    StepInputServices().beginUndoStep = [&] (const juce::String& name, int t0, int b0, int t1, int b1) -> CScoreTask*
    {
        calls.push_back ({name, t0, b0, t1, b1});
        auto task = std::make_unique<CScoreTask>();
        if (!task->Begin (&f.score, name) || !task->SaveRange (t0, b0, t1, b1))
            return nullptr;
        auto* raw = task.get();
        CUndoList (f.score).AddTask (std::move (task));
        return raw;
    };
    int answer = 1;
    EditState().askTooManyBeats = [&] { return answer; };
    ASSERT_TRUE (EnterStep (f.score, Chord ({60})));
    TStep rest;
    rest.isNote = false;
    ASSERT_TRUE (EnterStep (f.score, rest));
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].name, "Insert Note");
    EXPECT_EQ (calls[1].name, "Insert Rest");
    EXPECT_EQ (calls[0].track0, 0);
    EXPECT_EQ (calls[0].bar0, 0);
    EXPECT_EQ (calls[0].bar1, 1) << "the next measure, which a long step ties into";
    EXPECT_EQ (f.score.GetUndoCount(), 2);
    EXPECT_EQ (CUndoList (f.score).GetUndoText(), "Undo Insert Rest");

    // A refused step leaves neither its notes nor its step behind.
    ASSERT_TRUE (EnterStep (f.score, Chord ({64})));
    ASSERT_EQ (f.score.GetCurrentPos().clock, 1440);
    ToolState().noteValue = 2; // a half note on the last beat
    answer = 2;
    const auto before = Voice0 (f.score, 0);
    EXPECT_FALSE (EnterStep (f.score, Chord ({62})));
    EXPECT_EQ (calls.size(), 4u);
    EXPECT_EQ (Voice0 (f.score, 0), before);
    EXPECT_EQ (f.score.GetUndoCount(), 3);
    // So does a question closed with Escape or its close box.
    answer = 0;
    EXPECT_FALSE (EnterStep (f.score, Chord ({62})));
    EXPECT_EQ (Voice0 (f.score, 0), before);
    EXPECT_EQ (f.score.GetUndoCount(), 3);

    // Without a step to begin nothing is entered.
    StepInputServices().beginUndoStep = [] (const juce::String&, int, int, int, int) -> CScoreTask* { return nullptr; };
    ToolState().noteValue = 3;
    EXPECT_FALSE (EnterStep (f.score, Chord ({64})));
    EXPECT_EQ (Voice0 (f.score, 0), before);
    StepInputServices().beginUndoStep = nullptr;
    EditState().askTooManyBeats = nullptr;
}

namespace
{
int TiesIn (CScore& score, int bar)
{
    int n = 0;
    auto* cell = score.GetTrkBar (0, bar);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        n += i->type == ItemType::kTie ? 1 : 0;
    return n;
}

CRawNote* NoteAtClock (CScore& score, int bar, int clock)
{
    auto* cell = score.GetTrkBar (0, bar);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (i->type == ItemType::kNote && i->clock == clock)
            return static_cast<CRawNote*> (i);
    return nullptr;
}
} // namespace

// The tie key ties the note before the insertion point: to the note after it when there
// is one, else to the next note entered; each tie is its own step "Tie Note".
TEST (StepEntry, TheTieKeyTiesTheStepsNote)
{
    struct Case
    {
        const char* what;
        const char* keys; // typed in order; '<' moves the insertion point back
        int ties;         // ties in measure 0 afterwards
        int steps;        // undo steps
    };
    const Case cases[] = {
        {"to the next note entered", "c;c", 1, 3},
        {"to a note that already follows", "cc<;", 1, 3},
        {"not across pitches", "c;d", 0, 2},
        {"nothing before the insertion point", ";c", 0, 1},
        {"a rest in between drops the tie", "c; c", 0, 3},
        {"a move drops the waiting tie", "c;<c", 0, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EntryFixture f;
        ToolState().stepInputEnabled = false; // the command toggles it
        f.StepOn();
        for (const char* k = c.keys; *k != 0; ++k)
            EXPECT_TRUE (f.mainKey (*k == '<' ? juce::KeyPress (juce::KeyPress::leftKey) : Char ((juce::juce_wchar) *k)));
        EXPECT_EQ (TiesIn (f.score, 0), c.ties);
        EXPECT_EQ (f.score.GetUndoCount(), c.steps);
        EXPECT_FALSE (StepTiePending());
        if (c.ties == 0)
            continue;
        auto* first = NoteAtClock (f.score, 0, 0);
        auto* second = NoteAtClock (f.score, 0, 480);
        ASSERT_TRUE (first != nullptr && second != nullptr);
        EXPECT_TRUE (first->Head (0).TieOut());
        EXPECT_TRUE (second->Head (0).TieIn());
        EXPECT_EQ (CUndoList (f.score).GetUndoText(), "Undo Tie Note");
        // Undo takes the tie back and leaves both notes.
        CUndoList (f.score).Undo();
        EXPECT_EQ (TiesIn (f.score, 0), 0);
        EXPECT_EQ (NotesOf (Voice0 (f.score, 0)).size(), 2u);
    }
}

// The tie waits across a barline: the last note of a measure ties into the next one.
TEST (StepEntry, AWaitingTieReachesIntoTheNextMeasure)
{
    EntryFixture f;
    f.StepOn();
    for (auto k : {'c', 'c', 'c', 'g', ';', 'g'})
        EXPECT_TRUE (f.mainKey (Char ((juce::juce_wchar) k)));
    auto* last = NoteAtClock (f.score, 0, 1440);
    auto* next = NoteAtClock (f.score, 1, 0);
    ASSERT_TRUE (last != nullptr && next != nullptr);
    EXPECT_TRUE (last->Head (0).TieOut());
    EXPECT_TRUE (next->Head (0).TieIn());
}

namespace
{
// A task on the fixture's score, as the graphic editor holds one over its gesture.
struct TaskOn
{
    CScoreTask task;
    explicit TaskOn (CScore& score) { EXPECT_TRUE (task.Begin (&score, "Insert note")); }
    bool Marks (int kind, int a) const
    {
        for (const auto& u : task.GetUpdates())
            if (u.kind == kind && u.a == a)
                return true;
        return false;
    }
};
} // namespace

// The graphic editor's note entry: the clock or the slot rounded down to the value, the
// join of a held note's last quarter (off while step entry is active), the cell and its
// system marked, and nothing left of a refused entry.
TEST (StepEntry, TheGraphicEditorsNoteEntry)
{
    struct Case
    {
        const char* what;
        int clock;     // -1: the slot of slotClock
        int slotClock;
        bool join;
        bool stepEntry;
        std::vector<TEntry> voice; // voice 0 of measure 0 afterwards (the half note at 0 first)
    };
    // A note of the voice starts after the one before it ends.
    const std::vector<TEntry> after = {{0, true, {60}}, {960, true, {64}}};
    const Case cases[] = {
        {"at its clock", 1440, 0, false, false, {{0, true, {60}}, {1440, true, {64}}}},
        {"the slot rounded down to the value", -1, 1900, false, false, {{0, true, {60}}, {1440, true, {64}}}},
        {"a late click joins the held note", 840, 0, true, false, {{0, true, {60, 64}}}},
        {"not without the join", 840, 0, false, false, after},
        {"not in the middle of the note", 480, 0, true, false, after},
        {"not while step entry is active", 840, 0, true, true, after},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EntryFixture f;
        Prefs().Rests = true; // the clocks stay where they were entered
        ToolState().noteValue = 2;
        ASSERT_TRUE (EnterStep (f.score, Chord ({60})));
        ToolState().noteValue = 3;
        if (c.stepEntry)
            f.StepOn();
        TaskOn on (f.score);
        auto at = f.score.CopyCurrent();
        at.track = 0;
        at.bar = 0;
        at.staff = 0;
        at.voice = 0;
        at.pitch = 64;
        at.slot = f.score.GetBar (0)->ClockToSlot (c.slotClock, false);
        const auto made = InsertNoteAtPosition (f.score, at, c.clock, on.task, c.join);
        ASSERT_NE (made.note, nullptr);
        EXPECT_EQ (made.note->Head (made.head).pitch, 64);
        EXPECT_TRUE (made.note->Head (made.head).IsSelected());
        EXPECT_EQ (made.note->Head (made.head).onVelocity, 64);
        EXPECT_EQ (NotesOf (Voice0 (f.score, 0)), c.voice);
        EXPECT_TRUE (on.task.IsChanged());
        EXPECT_TRUE (on.Marks (4, 0)) << "the cell";
        EXPECT_TRUE (on.Marks (2, 0)) << "its system";
        on.task.Rollback();
        EXPECT_EQ (NotesOf (Voice0 (f.score, 0)), (std::vector<TEntry> {{0, true, {60}}}));
        Prefs().Rests = false;
        ToolState().Reset();
    }

    // Off the score's cells or pitches, nothing is entered.
    EntryFixture f;
    TaskOn on (f.score);
    for (auto [bar, pitch] : {std::pair {5, 60}, std::pair {0, 128}, std::pair {-1, 60}, std::pair {0, -1}})
    {
        auto at = f.score.CopyCurrent();
        at.track = 0;
        at.bar = bar;
        at.pitch = pitch;
        EXPECT_EQ (InsertNoteAtPosition (f.score, at, 0, on.task, false).note, nullptr) << bar << " " << pitch;
    }
    EXPECT_FALSE (on.task.IsChanged());
}

TEST (StepEntry, StepsIntoAMeasureWidenItAsItFillsUp)
{
    EntryFixture f;
    Prefs().Space = true;
    ToolState().noteValue = 5; // sixteenths
    auto& bars = f.score.GetBars();
    ASSERT_GE (bars.Count(), 2);
    const int width = bars[0].width, spaced = bars[0].bcWidth, other = bars[1].width;
    for (int p : {60, 62, 64, 65, 67, 69, 71, 72})
        ASSERT_TRUE (EnterStep (f.score, Chord ({p})));
    EXPECT_GT (bars[0].bcWidth, spaced);
    EXPECT_GT (bars[0].width, width);
    if (bars[0].GetLine() != nullptr && bars[0].GetLine() == bars[1].GetLine())
        EXPECT_LT (bars[1].width, other) << "the system is justified again";
    for (int k = 0; k < 8; ++k)
        CUndoList (f.score).Undo();
    EXPECT_EQ (bars[0].width, width);
    EXPECT_EQ (bars[0].bcWidth, spaced);
    ToolState().Reset();
}
