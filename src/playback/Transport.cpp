/*
 * Turns transport commands into playing, recording and stopping, and brings recorded input into
 * the score. DoTransportCommand sets the score's position and the shared transport state (0
 * stopped, 1 playing, 2 recording) and then calls StartTransport, which reads both, so that order
 * matters. While recording, a timer moves finished bars of queued input into the score under one
 * record task. StopTransport collects the rest, optionally notates it, and either hands the task
 * to the undo list or puts the score back. The deck state is shared by all these steps, and the
 * player supplies the link from play clocks to bars.
 */
#include "playback/Transport.h"

#include "edit/ScoreTask.h"
#include "items/Notation.h"
#include "model/NotationScore.h"
#include "model/Score.h"
#include "playback/Metronome.h"
#include "playback/Midi.h"
#include "playback/MidiQueue.h"
#include "settings/AppearancePrefs.h"
#include "edit/UndoList.h"

namespace kantorel
{
namespace
{
// Grid sizes in clocks, each half the one before, chosen by the quantise preference as an index
// from 0 to 7.
constexpr std::array<int, 8> kQuantiseUnits {3840, 1920, 960, 480, 240, 120, 60, 30};

// The clock a bar's playing starts at: the missing part of a pickup bar, else 0.
int PickupOffset (const CBar& bar)
{
    // Example: a pickup bar holding 480 clocks in a meter of 1920 gives 1440, so its notes fall on
    // the last beat of a full bar.
    const int meter = bar.meter.barClocks;
    return bar.GetFlag (CBar::kPickup) && bar.actualLength < meter ? meter - bar.actualLength : 0;
}

class CRecordTask : public CScoreTask
{
};

// Ends the record task without an undo step. With restore the saved cells are first exchanged back
// into the score; without it the score stays as it is.
void DropRecordTask (TapeDeckState& deck, bool restore)
{
    if (deck.recordTask == nullptr)
        return;
    if (restore)
        deck.recordTask->Exchange();
    // The score keeps a plain pointer to its current task, which has to be cleared before the task
    // is freed.
    if (deck.score != nullptr && deck.score->GetCurrentTask() == deck.recordTask.get())
        deck.score->SetCurrentTask (nullptr);
    deck.recordTask.reset();
}

// One completed note pair into the recorded voice; false when the score cannot take it.
bool AddRecordedNote (TapeDeckState& deck, int key, int32_t onClock, int32_t offClock, int onVelocity, int offVelocity)
{
    auto* score = deck.score;
    // True here means only that the recording may go on: a note with no place to go is passed
    // over. False is kept for a score that failed to take a note, and makes the callers give up
    // the whole recording.
    if (score == nullptr || deck.recordTask == nullptr)
        return true;
    int barIndex = 0, clockInBar = 0;
    // Input is stamped with clocks of the play, which keep rising through loops, so the bar comes
    // from the bars the player really entered. Example: a note at 4000 in a bar entered at 3840
    // gets clock 160.
    if (! ThePlayer().LocateClock (onClock, barIndex, clockInBar))
        return true;
    auto* bar = score->GetBar (barIndex);
    auto* cell = score->GetTrkBar (deck.recordTrack, barIndex);
    if (bar == nullptr || cell == nullptr || deck.recordTrack < 0)
        return true; // played past the score's end: nothing to put it in
    if (deck.recordRange.active && ! IsInRecordRange (barIndex))
        return true;
    TRecordedNote note;
    note.track = deck.recordTrack;
    note.bar = barIndex;
    note.clock = std::clamp (clockInBar, 0, std::max (0, bar->GetLength() - 1));
    note.startTime = onClock;
    // The length may reach past the end of the bar, but is at least one clock even if both events
    // carry the same time.
    note.length = std::max (1, offClock - onClock);
    note.pitch = (uint8_t) (key & 0x7f);
    // A struck note needs a velocity of at least 1, since MIDI reads a note-on with velocity 0 as
    // a release; the release velocity may be 0.
    note.onVelocity = (uint8_t) std::clamp (onVelocity, 1, 127);
    note.offVelocity = (uint8_t) std::clamp (offVelocity, 0, 127);
    note.voice = (uint8_t) (deck.recordVoice & 7);
    // The cell is saved before its buffer is created or a note added, so that undoing or dropping
    // the task brings back its earlier content.
    if (! deck.recordTask->SaveTrackBar (deck.recordTrack, barIndex))
        return false;
    if (! cell->HasBuffer() && ! cell->Init (score))
        return false;
    if (! cell->AddRawNoteFromEvent (note))
        return false;
    deck.recordTask->SetChanged();
    deck.recordTask->AddCellUpdate (deck.recordTrack, barIndex);
    // StopTransport takes from this list the span of bars to notate.
    deck.recorded.push_back (note);
    return true;
}

// Moves the queued input stamped before `until` into the score: note-ons are held until
// their note-offs, and each completed pair becomes a raw note. Other messages are not
// recorded. False when the score could not take a note.
bool MoveRecordedInput (TapeDeckState& deck, int32_t until)
{
    // A note held across two calls stays in deck.held, so its release may come in a later call.
    // Example: a key struck at 480 and again at 960, then released at 1200, gives one note of 480
    // clocks and one of 240.
    auto& queue = TheQueue();
    for (;;)
    {
        TQueueEvent e;
        {
            // The queue's lock covers only the look and the removal; it is free again before the
            // score is changed, so the slower work does not hold up whoever fills the queue.
            const juce::ScopedLock hold (queue.GetLock());
            const auto* next = queue.Peek();
            if (next == nullptr || next->time >= until)
                return true;
            if (! queue.Pop (e))
                return true;
        }
        const int key = e.data1 & 0x7f;
        auto& held = deck.held[(size_t) key];
        // A note-on with velocity 0 is a release by MIDI convention and falls to the branch below.
        // Such a release, like a key struck again, carries no release velocity, so 64 is used.
        if (e.status == 0x90 && e.data2 > 0)
        {
            // A key struck again before its release ends the earlier note there.
            if (held.clock >= 0 && ! AddRecordedNote (deck, key, held.clock, e.time, held.velocity, 64))
                return false;
            held = {e.time, e.data2};
        }
        else if (e.status == 0x80 || e.status == 0x90)
        {
            // A release without a held note, such as that of a key pressed before the recording
            // began, is ignored.
            if (held.clock >= 0)
            {
                const auto on = held;
                held = {};
                if (! AddRecordedNote (deck, key, on.clock, e.time, on.velocity, e.status == 0x80 ? e.data2 : 64))
                    return false;
            }
        }
    }
}

// Notes still held when the recording stops end at the stop clock.
bool ReleaseHeldNotes (TapeDeckState& deck, int32_t at)
{
    for (int key = 0; key < 128; ++key)
    {
        auto& held = deck.held[(size_t) key];
        if (held.clock < 0)
            continue;
        // The slot is emptied before the note is added, so the key counts as released even if the
        // score refuses the note.
        const auto on = held;
        held = {};
        // The end lies at least one clock after the start: a key struck at 1920 with the stop also
        // at 1920 ends at 1921.
        if (! AddRecordedNote (deck, key, on.clock, std::max (at, on.clock + 1), on.velocity, 64))
            return false;
    }
    return true;
}

void ShowPosition (TapeDeckState& deck)
{
    if (deck.showPosition && deck.score != nullptr)
        deck.showPosition (*deck.score);
}

// Copies the preferences the playback side works from. It runs at each start, so a preference
// changed during play reaches these settings through here at the next start.
void SyncPlaybackSettings()
{
    const auto& p = Prefs();
    auto& s = PlaybackSettings();
    s.clickInPlay = p.ClickInPlay;
    // With clicks limited to the count-off, the click is off for the recording proper even if
    // recording clicks are chosen.
    s.clickInRecord = p.ClickInRecord && ! p.ClickInCountoff;
    s.sendMidiClock = p.SendSync.get();
    s.midiClockPort = p.SyncPort.get();
    s.resetModulation = p.ResetModWheel;
    s.modulationValue = std::clamp<int> (p.ResetModWheelValue, 0, 127);
}
} // namespace

void CTapeDeck::timerCallback() { TransportTimerTick(); }

TapeDeckState::TapeDeckState() = default;
TapeDeckState::~TapeDeckState() = default;
TapeDeckState& TapeDeckState::operator= (TapeDeckState&&) = default;

void TapeDeckState::Reset()
{
    // The timer is stopped first, so that no tick meets a half-cleared state.
    if (timer != nullptr)
        timer->stopTimer();
    // The document may be gone already: the task is freed without touching it.
    score = nullptr;
    recordTask.reset();
    *this = TapeDeckState();
}

TapeDeckState& TapeDeck()
{
    static TapeDeckState state;
    return state;
}

int GetTransportState() { return PlaybackClock().transportState.load(); }

// Compares whole bars and includes the end bar, unlike the play range, whose end bar is the first
// one not played.
bool IsInRecordRange (int bar)
{
    const auto& r = TapeDeck().recordRange;
    return r.startBar <= bar && bar <= r.endBar;
}

// While the transport runs, every command just stops it, whichever it is. A caller that wants to
// rewind during play must therefore send two commands, as HandleMachineControl does.
void DoTransportCommand (int command)
{
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    auto& deck = TapeDeck();
    auto& clockState = PlaybackClock();
    if (clockState.transportState.load() != 0)
    {
        // StopTransport looks for state 2 to finish a recording, so the state must not be cleared
        // before this call.
        StopTransport();
        clockState.transportState = 0;
        ShowPosition (deck);
        return;
    }
    deck.score = score;
    if (score->IsEmpty())
    {
        if (command == TransportCommand::kRewind)
            score->SetCurrent (-1, 0, 0);
        return;
    }
    score->GetCurrent();
    int bar = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
    int clock = std::max (0, score->GetCurrentPos().clock);
    switch (command)
    {
        case TransportCommand::kRewind:
            score->SetCurrentClock (0, 0);
            // The video goes back with the score, as for any new position while stopped.
            clockState.videoSeekRequest =
                std::max (0.0, (score->ClockToTime (0, 0) - clockState.videoOffset.load()) / 1000.0);
            ShowPosition (deck);
            return;
        case TransportCommand::kPlayFromStart:
            bar = 0;
            clock = PickupOffset (score->GetBars()[0]);
            clockState.transportState = 1;
            break;
        case TransportCommand::kPlay:
            clockState.transportState = 1;
            break;
        case TransportCommand::kRecord:
            clock = 0;
            clockState.transportState = 2;
            break;
        // A stop command with the transport already at rest ends here, before any position is
        // changed.
        default:
            return;
    }
    // A position inside the missing part of a pickup bar is moved up to its first real clock, for
    // playing and recording alike.
    clock = std::max (clock, PickupOffset (score->GetBars()[bar]));
    // StartTransport reads its starting point back from the score, so the position has to be
    // stored first.
    score->SetCurrentClock (bar, clock);
    StartTransport();
    deck.tickCounter = 0;
    TheMidi().StartRecordClock();
    deck.recorded.clear();
    deck.timer = std::make_unique<CTapeDeck>();
    deck.timer->startTimer (100);
    ShowPosition (deck);
}

void TransportRewind() { DoTransportCommand (TransportCommand::kRewind); }
void TransportPlayFromStart() { DoTransportCommand (TransportCommand::kPlayFromStart); }
void TransportPlay() { DoTransportCommand (TransportCommand::kPlay); }
void TransportStop() { DoTransportCommand (TransportCommand::kStop); }
void TransportRecord() { DoTransportCommand (TransportCommand::kRecord); }

// Expects the transport state to be set already: it decides between playing and recording here,
// and the player's walk follows repeats only in state 1.
void StartTransport()
{
    auto& deck = TapeDeck();
    auto* score = deck.score != nullptr ? deck.score : Model().shownScore;
    if (score == nullptr || score->IsEmpty())
        return;
    deck.score = score;
    auto& clockState = PlaybackClock();
    auto& player = ThePlayer();
    const int state = clockState.transportState.load();
    const bool recording = state == 2;
    deck.stateAtStart = state;
    score->GetCurrent();
    deck.positionAtStart = score->CopyCurrent();
    SyncPlaybackSettings();
    // The range end acts again on every start; a recording without loop runs past it.
    player.ResetWalkFlags();
    if (recording && ! player.loopOn)
        player.rangeEndIgnored = true;

    const auto& prefs = Prefs();
    const int countBars = std::max<int> (0, prefs.CountBars);
    int bar = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
    int clock = std::max (0, score->GetCurrentPos().clock);
    int countIn = 0;
    if (recording)
    {
        // Example with two count-off bars: from bar 5 the play starts at bar 3 with no count-in;
        // from bar 1 the first bar would be -1, so one bar is counted in and the play starts at
        // bar 0.
        if (deck.recordRange.active)
        {
            // Playback leads in through the count-off bars before the current one; the
            // bars missing before the first are counted in.
            const int first = bar - countBars;
            countIn = first < 0 ? -first : 0;
            if (first != bar)
                clock = 0;
            bar = std::max (0, first);
        }
        else if (prefs.ClickInRecord || prefs.ClickInCountoff)
            countIn = countBars;
    }
    // Rounds down to a multiple of 120 clocks, so 500 becomes 480.
    clock = clock / 120 * 120;
    deck.startBar = bar;
    deck.startClock = clock;
    const double startTime = score->ClockToTime (bar, clock);
    clockState.videoSeekRequest = std::max (0.0, (startTime - clockState.videoOffset.load()) / 1000.0);

    if (recording)
    {
        DropRecordTask (deck, false);
        deck.recordTask = std::make_unique<CRecordTask>();
        if (! deck.recordTask->Begin (score, "Record"))
            DropRecordTask (deck, false);
        deck.recordTrack = score->GetCurrentPos().track;
        deck.recordVoice = std::clamp (score->GetCurrentPos().voice, 0, 7);
        if (auto* track = score->GetTrack (deck.recordTrack))
            track->displayFlags |= CTrack::kRecord;
        // The range is filled in from the current bar to the last one, but stays inactive, so
        // AddRecordedNote does not hold notes to it.
        if (! deck.recordRange.active)
        {
            deck.recordRange.startBar = score->GetCurrentPos().bar;
            deck.recordRange.startClock = 0;
            deck.recordRange.endBar = score->GetBars().Count() - 1;
            deck.recordRange.endClock = score->GetBars()[score->GetBars().Count() - 1].GetLength();
        }
        deck.cleanupRange = deck.recordRange;
        deck.quantise = kQuantiseUnits[(size_t) std::clamp<int> (prefs.QuantizeIndex, 0, 7)];
        // For index 4 the grid is 240 and this is 119, one less than half a step.
        deck.quantiseHalf = deck.quantise / 2 - 1;
        // Input that arrived before the start, and keys left over from an earlier recording, must
        // not turn into notes of this one.
        TheQueue().Clear();
        deck.held.fill ({});
        deck.recorded.clear();
    }

    TPlayRange range;
    range.startBar = bar;
    range.startClock = clock;
    // A selection takes precedence over the loop. If it names a start bar outside the score, the
    // position found above is kept.
    if (deck.selectionRange && deck.selectionRange (*score, range))
    {
        if (range.startBar >= 0 && range.startBar < score->GetBars().Count())
        {
            bar = range.startBar;
            clock = std::max (0, range.startClock) / 120 * 120;
        }
    }
    else if (player.loopOn && score->GetLoopEndBar() > score->GetLoopStartBar() && score->GetLoopStartBar() >= 0)
    {
        range = {score->GetLoopStartBar(), score->GetLoopStartClock(), score->GetLoopEndBar(), score->GetLoopEndClock()};
        // A position inside the loop is kept. Example: with a loop from bar 4 to 8, bar 6 starts
        // where it is, while bar 8 is already outside and moves to bar 4.
        if (bar < range.startBar || bar >= range.endBar)
        {
            bar = std::min (range.startBar, score->GetBars().Count() - 1);
            clock = 0;
        }
    }
    if (auto* engine = GetPlaybackEngine())
    {
        // The play head's frame rate is the shown document's; the start sets its tempo.
        const auto* current = Model().shownScore != nullptr ? Model().shownScore : score;
        engine->SetTimeCodeFormat (current->GetTimeCode().type);
        engine->PrepareToStart();
    }
    player.Start (score, range, bar, clock, true, true);
    const auto& startBar = score->GetBars()[bar];
    // The count-in is given in clocks: two bars of 1920 make 3840. The lower limits of 1 here and
    // below keep lengths of zero out of the click settings.
    TheMidi().SetCountIn (countIn * std::max<int> (1, startBar.meter.barClocks));
    ApplyClickSettings();
    SetMetronomeBar (std::max (1, startBar.GetLength()), std::max<int> (1, startBar.meter.beatClocks), clock);
}

// Lets go of a document that is about to disappear. It does not go through StopTransport, which
// would write the position and recorded notes into that document; an unfinished recording is given
// up.
void ForgetTransportDocument (const CScore& document)
{
    auto& deck = TapeDeck();
    auto& player = ThePlayer();
    // A score also belongs to the document when the document is its full score, so a playing part
    // is caught as well.
    const auto ofDocument = [&document] (const CScore* s)
    { return s != nullptr && (s == &document || s->GetFullScorePointer() == &document); };
    if (! ofDocument (deck.score) && ! ofDocument (player.GetScore()))
        return;
    if (deck.timer != nullptr)
    {
        deck.timer->stopTimer();
        deck.timer.reset();
    }
    auto& clockState = PlaybackClock();
    if (clockState.transportState.load() != 0)
    {
        // Playback must have stopped before the player drops its score pointer further down.
        TheMidi().StopPlayback();
        clockState.transportState = 0;
    }
    // The recording's step is freed while its document still stands.
    deck.recordTask.reset();
    deck.recorded.clear();
    deck.score = nullptr;
    player.ForgetScore();
}

void StopTransport()
{
    auto& deck = TapeDeck();
    if (deck.timer != nullptr)
    {
        deck.timer->stopTimer();
        deck.timer.reset();
    }
    auto& player = ThePlayer();
    // The clock at the moment of stopping, where notes still held are ended below.
    const int32_t stopClock = player.GetCurrentClock();
    TheMidi().StopPlayback();
    player.rangeEndIgnored = true;
    auto* score = deck.score;
    auto& clockState = PlaybackClock();
    if (score != nullptr && ! score->IsEmpty())
    {
        // Past the end the position is the last measure's end, not its start plus the
        // clocks run since.
        const int played = player.GetCurrentBar();
        const int bar = std::clamp (played, 0, score->GetBars().Count() - 1);
        const int length = score->GetBars()[bar].GetLength();
        const int clock = played >= score->GetBars().Count() ? length - 1 : player.GetClockInBar();
        score->SetCurrentClock (bar, std::clamp (clock, 0, std::max (0, length - 1)));
    }
    // Still 2 if this was a recording, because the state is cleared only at the very end of the
    // function.
    if (clockState.transportState.load() == 2 && score != nullptr)
    {
        // The largest clock as limit takes in what is left of the queue, including the current bar
        // the timer held back. Held keys are closed only after that, so that releases still
        // waiting in the queue count first.
        bool ok = MoveRecordedInput (deck, INT32_MAX) && ReleaseHeldNotes (deck, stopClock);
        if (auto* track = score->GetTrack (deck.recordTrack); track != nullptr && deck.recordTrack >= 0)
            track->displayFlags = (uint8_t) (track->displayFlags & ~CTrack::kRecord);
        if (ok && Prefs().Transcribe && ! deck.recorded.empty())
        {
            // Notes are listed in the order they were completed, not by bar, so the first and last
            // bar have to be searched for.
            int first = deck.recorded.front().bar, last = first;
            for (const auto& n : deck.recorded)
            {
                first = std::min (first, n.bar);
                last = std::max (last, n.bar);
            }
            // The notes may sound into the bars after the last one they start in.
            for (int b = first; b <= std::min (last + 1, score->GetBars().Count() - 1); ++b)
                if (deck.recordTask != nullptr && ! deck.recordTask->SaveTrackBar (deck.recordTrack, b))
                    ok = false;
            NotateSetup (deck.quantise, true, true, true);
            if (ok)
                ok = NotateRange (*score, deck.recordTrack, first, last, 0, 2, deck.recordVoice) == kNotateOk;
            if (ok)
                score->Relayout();
        }
        // Three outcomes: after a failure the saved cells go back into the score; a changed
        // recording becomes a single undo step; a task that changed nothing is simply freed.
        if (! ok)
            DropRecordTask (deck, true);
        else if (deck.recordTask != nullptr && deck.recordTask->IsChanged() && deck.recordTask->IsOk())
        {
            deck.recordTask->Refresh();
            // Ownership passes to the undo list and leaves the deck without a task, so nothing
            // here may use it afterwards.
            CUndoList (*score).AddTask (std::move (deck.recordTask));
        }
        else
            DropRecordTask (deck, false);
        deck.held.fill ({});
    }
    clockState.transportState = 0;
}

// Runs about every 100 ms. Plain playing needs nothing beyond the tick count; recording waits
// until the count-in is over.
void TransportTimerTick()
{
    auto& deck = TapeDeck();
    ++deck.tickCounter;
    if (PlaybackClock().transportState.load() != 2 || deck.score == nullptr)
        return;
    if (TheMidi().GetCountInRemaining() > 0)
        return;
    auto& player = ThePlayer();
    // Everything before the current bar's first clock.
    int barIndex = 0, clockInBar = 0;
    const int now = player.GetCurrentClock();
    // The limit is the play clock at which the current bar began: at clock 4000, 160 into the bar,
    // events before 3840 are moved. Later ones wait for a following tick or for the stop.
    if (player.LocateClock (now, barIndex, clockInBar) && ! MoveRecordedInput (deck, now - clockInBar))
    {
        // The score cannot take the notes: the recording ends and leaves it as it was.
        DropRecordTask (deck, true);
        StopTransport();
        ShowPosition (deck);
        return;
    }
    if (deck.recordRange.active)
    {
        // The record light is steady inside the range and blinks outside it. It changes at the
        // first tick at least 250 ms after the last change, and the button is called only when the
        // light really changes.
        const bool inside = IsInRecordRange (player.GetCurrentBar());
        const auto ms = juce::Time::getMillisecondCounter();
        bool lit = deck.recordLit;
        if (inside)
            lit = true;
        else if (ms >= deck.nextBlink)
        {
            lit = ! lit;
            deck.nextBlink = ms + 250;
        }
        if (lit != deck.recordLit)
        {
            deck.recordLit = lit;
            if (deck.recordButton)
                deck.recordButton (lit);
        }
    }
}

// Gives -1 for a command that has no effect in the current state. The filter matters because
// DoTransportCommand stops a running transport on any command: a Play received during play would
// otherwise end it.
int MachineControlToCommand (int mmc, int state)
{
    switch (mmc)
    {
        case 0x01: // Stop
        case 0x09: // Pause
            return state != 0 ? TransportCommand::kStop : -1;
        case 0x02: // Play
        case 0x03: // Deferred Play
            return state == 0 ? TransportCommand::kPlay : -1;
        case 0x05: // Rewind
            return TransportCommand::kRewind;
        case 0x06: // Record Strobe
            return state == 0 ? TransportCommand::kRecord : -1;
        case 0x07: // Record Exit
            return state == 2 ? TransportCommand::kStop : -1;
        default:
            return -1;
    }
}

void HandleMachineControl (int mmc)
{
    const int state = GetTransportState();
    const int command = MachineControlToCommand (mmc, state);
    if (command < 0)
        return;
    // Rewinding a running transport stops it first.
    if (command == TransportCommand::kRewind && state != 0)
        DoTransportCommand (TransportCommand::kStop);
    DoTransportCommand (command);
}

// Handles at most one received command per call; a negative value means that none was waiting.
void PollMachineControl()
{
    const int mmc = TakeMachineControlCommand();
    if (mmc >= 0)
        HandleMachineControl (mmc);
}
} // namespace kantorel
