/*
 * Turns key presses and captured MIDI chords into TStep values and hands them to the enterStep
 * service. For a typed key, DecideStepKey changes pitch or mark in the tool state and names an
 * action, which HandleStepInputKey carries out. A played chord comes through PollStepInput, which
 * a timer drives, and skips the key logic. Both routes share ToolState() and the hooks in
 * StepInputServices(); an empty hook means a fallback or no effect. Palette shortcuts take a
 * separate path through HandleNoteShortcutKey.
 */
#include "panels/StepInput.h"

#include "model/Score.h"
#include "model/Track.h"
#include "panels/PaletteCommands.h"
#include "panels/ToolBox.h"
#include "playback/MidiQueue.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"

namespace kantorel
{
StepServices& StepInputServices()
{
    static StepServices services;
    return services;
}

namespace
{
constexpr int kNumpadEnter = 0x50003;

bool Plain (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown();
}

// Letter matching ignores case. A press that carries no text character falls back to its key code,
// so it can still match a letter or digit.
juce::juce_wchar Upper (const juce::KeyPress& key)
{
    auto c = key.getTextCharacter();
    if (c == 0)
        c = (juce::juce_wchar) key.getKeyCode();
    return juce::CharacterFunctions::toUpperCase (c);
}

void Dispatch (int id, int param)
{
    if (auto& d = StepInputServices().dispatch)
        d (id, param);
    else if (auto& t = ToolState().services.dispatch)
        t (id, param);
}

// FindPalette does more than look up: on the symbol page it also makes the notes palette the
// highlighted one.
void RepaintNotes()
{
    if (auto* host = Panels().host)
        if (auto* notes = host->FindPalette (kPaletteNotes))
            notes->repaint();
}

void DeselectAll()
{
    if (auto* score = PanelScore())
        score->GetSelection().DeselectAll();
}

// The hook replaces the built-in sound entirely. Without it the note plays on the score's track in
// the current voice, limited to 0 to 7; with no score or track nothing sounds.
void Audition (int pitch, int velocity)
{
    if (auto& a = StepInputServices().audition)
    {
        a (pitch, velocity);
        return;
    }
    if (auto* score = PanelScore())
        if (auto* track = score->GetTrack (-1))
            track->PlayNote (pitch, velocity, juce::jlimit (0, 7, score->GetCurrentPos().voice), true);
}

void AdvanceCurrentItem()
{
    if (auto* score = PanelScore())
        score->StepCurrentItem (true, false);
}

void Enter (const TStep& step)
{
    if (auto& e = StepInputServices().enterStep)
        e (step);
}

// One mark at a time: with 16 on, asking for 25 switches to 25, and asking for 25 again turns it
// off. stepMark keeps its last id when off, so readers must test stepMarkOn.
void ToggleMark (TToolState& t, int id)
{
    if (t.stepMarkOn && t.stepMark == id)
        t.stepMarkOn = 0;
    else
    {
        t.stepMark = id;
        t.stepMarkOn = 1;
    }
}
} // namespace

int NearestPitchOfClass (int pitch, int pitchClass)
{
    pitch = juce::jlimit (0, 127, pitch);
    pitchClass = ((pitchClass % 12) + 12) % 12;
    // Distances up and down on the 12-step circle. From 60 to class 9, up is 9 and down is 3, so
    // 57 wins; to class 6 both are 6 and the tie gives 66.
    const int up = ((pitchClass - pitch) % 12 + 12) % 12;
    const int down = (12 - up) % 12;
    const int above = pitch + up, below = pitch - down;
    const bool preferUp = up <= down;
    const int first = preferUp ? above : below, second = preferUp ? below : above;
    // One candidate always fits, since the two are the same pitch or 12 apart. From 127 to class
    // 8, 128 is out of range and 116 is returned.
    if (first >= 0 && first <= 127)
        return first;
    return second;
}

// Tests run in order and the first match returns. Pitch and mark are written to t here, whereas
// moves, ties, notes and rests are only reported, so calling this twice for one press would change
// the state twice.
TStepKeyResult DecideStepKey (const juce::KeyPress& key, TToolState& t, bool enterTypedPitch)
{
    TStepKeyResult r;
    const auto mods = key.getModifiers();
    const bool plain = Plain (key);
    const bool onlyShift = mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();
    const auto c = Upper (key);
    const auto consumed = [&] (EStepKey a) {
        r.action = a;
        return r;
    };
    if (c == ';' && plain)
        return consumed (EStepKey::Tie);
    if (c == 'O' && (plain || onlyShift))
    {
        // Shift goes down an octave. The clamp applies to the sum, so 120 plus 12 gives 127.
        t.stepPitch = juce::jlimit (0, 127, t.stepPitch + (onlyShift ? -12 : 12));
        return consumed (EStepKey::Consumed);
    }
    if (c == '/' && plain)
    {
        ToggleMark (t, 16);
        return consumed (EStepKey::Consumed);
    }
    if (c == '?' && (plain || onlyShift))
    {
        ToggleMark (t, 25);
        return consumed (EStepKey::Consumed);
    }
    if ((c == '+' || c == '-') && (plain || onlyShift))
    {
        t.stepPitch = juce::jlimit (0, 127, t.stepPitch + (c == '+' ? 1 : -1));
        return consumed (EStepKey::Consumed);
    }
    if (plain && (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey))
    {
        t.stepPitch = juce::jlimit (0, 127, t.stepPitch + (code == juce::KeyPress::upKey ? 1 : -1));
        return consumed (EStepKey::Consumed);
    }
    if (plain && code == juce::KeyPress::leftKey)
        return consumed (EStepKey::MoveBack);
    if (plain && code == juce::KeyPress::rightKey)
        return consumed (EStepKey::MoveForward);
    // The range test also keeps the index inside the seven-entry table. The new pitch is stored
    // before the action is returned, because EnterTypedNote reads it from the tool state. From 60,
    // B gives class 11 and pitch 59.
    if (plain && c >= 'A' && c <= 'G')
    {
        static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
        t.stepPitch = NearestPitchOfClass (t.stepPitch, kClasses[c - 'A']);
        if (!enterTypedPitch)
            return consumed (EStepKey::Consumed);
        return consumed (EStepKey::EnterNote);
    }
    if (code == juce::KeyPress::returnKey && (plain || onlyShift))
    {
        r.advanceFirst = onlyShift;
        r.replace = !onlyShift;
        return consumed (EStepKey::EnterNote);
    }
    if (code == kNumpadEnter && Plain (key))
    {
        r.advanceFirst = true;
        r.replace = false;
        return consumed (EStepKey::EnterNote);
    }
    if (code == juce::KeyPress::spaceKey && plain)
        return consumed (EStepKey::EnterRest);
    return r;
}

int NoteShortcutButton (const juce::KeyPress& key, const TToolState& t)
{
    if (key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
        return -1;
    switch (Upper (key))
    {
        case '0': return 0;
        case '1': return 1;
        case '2': return 2;
        case '4': return 3;
        case '8': return 4;
        case '6': return 5;
        case '5': return 6;
        case '.': return 18;
        case '3': return 21;
        case 'G': return 22;
        case 'S': return 23;
        case 'F': return 24;
        case 'R':
            // R switches between two ranges of nine: value 3 gives button 12, and value 12 gives
            // button 3. A value outside 0 to 17 has no counterpart, so the key is refused.
            if (t.noteValue >= 0 && t.noteValue <= 8)
                return t.noteValue + 9;
            if (t.noteValue >= 9 && t.noteValue <= 17)
                return t.noteValue - 9;
            return -1;
        default: return -1;
    }
}

bool StepEntryActive()
{
    const auto& t = ToolState();
    const bool busy = StepInputServices().midiBusy && StepInputServices().midiBusy();
    return t.mode == kModeInsert && t.panelTab == 0 && t.palette == kPaletteNotes && t.stepInputEnabled && !busy;
}

// Does not look at stepInputEnabled: PollStepInput has to get past this test with step input off
// in order to empty the queue.
bool StepPollActive()
{
    const auto& t = ToolState();
    return t.panelTab == 0 && t.mode == kModeInsert && t.palette == kPaletteNotes && t.tool < 10;
}

void SetStepInputEnabled (bool on)
{
    ToolState().stepInputEnabled = on;
    if (!on)
        return;
    if (auto& clear = Panels().services.clearMidiInput)
        clear();
    SetEditTool (kModeInsert, -1);
}

std::vector<int> TakeQueuedMidiChord()
{
    TStepChordEntry entries[kStepChordEntries];
    const int n = std::clamp (CaptureStepChord (entries), 0, kStepChordEntries);
    std::vector<int> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back (entries[i].key & 0x7f);
    return keys;
}

void ClearMidiInputQueue()
{
    TheQueue().Clear();
}

void EnterTypedNote (bool advanceFirst)
{
    auto& t = ToolState();
    // Moves on before the step is handed over; the same flag turns replace off for the step that
    // follows.
    if (advanceFirst)
        AdvanceCurrentItem();
    TStep step;
    step.count = 1;
    step.notes[0] = {juce::jlimit (0, 127, t.stepPitch), t.constantVelocity, t.constantVelocity, 0};
    step.isNote = true;
    step.replace = !advanceFirst;
    Enter (step);
    Audition (step.notes[0].pitch, t.constantVelocity);
}

bool HandleStepInputKey (const juce::KeyPress& key)
{
    auto& t = ToolState();
    const bool typed = StepInputServices().enterTypedPitch ? StepInputServices().enterTypedPitch()
                                                           : Prefs().StepEnterTypedPitch;
    // Runs before the key is judged, so even a key that is not consumed clears the selection.
    DeselectAll();
    const auto r = DecideStepKey (key, t, typed);
    switch (r.action)
    {
        case EStepKey::NotConsumed: return false;
        case EStepKey::Consumed: break;
        case EStepKey::Tie:
            // Every key deselected above, so the note to tie is the step's, not a selection.
            if (auto& tie = StepInputServices().tieNote)
                tie();
            else
                Dispatch (cmd::Tie, -1);
            break;
        case EStepKey::MoveBack:
        case EStepKey::MoveForward:
            if (auto& move = StepInputServices().moveInsertionPoint)
                move (r.action == EStepKey::MoveBack ? -1 : 1);
            break;
        case EStepKey::EnterNote: EnterTypedNote (r.advanceFirst); break;
        case EStepKey::EnterRest:
        {
            TStep rest;
            rest.count = 0;
            rest.isNote = false;
            rest.replace = true;
            Enter (rest);
            break;
        }
    }
    RepaintNotes();
    return true;
}

bool HandleNoteShortcutKey (const juce::KeyPress& key)
{
    const int button = NoteShortcutButton (key, ToolState());
    if (button < 0)
        return false;
    auto& t = ToolState();
    // Taken before a tool is chosen, so it reflects the state at the key press. For R with a
    // tuplet on, button 21, the one the 3 key chooses, is selected again afterwards.
    const bool hadTuplet = t.tupletCount != 0;
    const bool rest = juce::CharacterFunctions::toUpperCase (key.getTextCharacter()) == 'R'
                   || key.getKeyCode() == 'R' || key.getKeyCode() == 'r';
    CToolBox* notes = Panels().host != nullptr ? Panels().host->FindPalette (kPaletteNotes) : nullptr;
    if (notes != nullptr)
    {
        notes->SelectTool (button);
        if (rest && hadTuplet)
            notes->SelectTool (21);
    }
    ActivatePaletteKind (kPaletteNotes);
    return true;
}

void PollStepInput (bool shiftHeld)
{
    auto& s = StepInputServices();
    // Returns without touching the queue, so notes that arrive while something is busy stay there.
    if (!StepPollActive() || (s.midiBusy && s.midiBusy()) || ToolsBusy())
        return;
    if (!ToolState().stepInputEnabled)
    {
        ClearMidiInputQueue();
        return;
    }
    TStep step;
    TStepChordEntry entries[kStepChordEntries];
    const int n = juce::jlimit (0, TStep::kMaxNotes, CaptureStepChord (entries));
    const auto& t = ToolState();
    for (int i = 0; i < n; ++i)
    {
        const int velocity = t.velocityAsPlayed ? entries[i].velocity : t.constantVelocity;
        step.notes[i] = {entries[i].key & 0x7F, velocity,
                         t.velocityAsPlayed ? entries[i].releaseVelocity : t.constantVelocity, 0};
    }
    step.count = n;
    // Must come before the Shift handling: a poll often finds no chord, and holding Shift would
    // otherwise move the current item on at each such tick.
    if (step.count <= 0)
        return;
    if (shiftHeld)
        AdvanceCurrentItem();
    step.isNote = true;
    step.replace = !shiftHeld;
    Enter (step);
}
} // namespace kantorel
