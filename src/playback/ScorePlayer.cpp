/*
 * Plays a score by running a list of timed events, one clock per step, and sending what is due as
 * MIDI. Start resets the counters, event pool and track states, then hands over the opening
 * programs and, on request, the first stretch of music. InsertEvent only queues a record; Step
 * links queued records into a list ordered by time, runs those due and then advances the clock.
 * Bar markers travel in the same list, so bar position and metronome change exactly where the
 * music does. Two rings of packed marks let other code relate clocks to bars.
 */
#include "playback/ScorePlayer.h"

#include "items/Jumper.h"
#include "items/Tempo.h"
#include "model/Score.h"
#include "playback/Metronome.h"
#include "playback/Midi.h"

namespace kantorel
{
namespace
{
// The generator table lives beside the player rather than in it, so generators can be registered
// before the player exists.
struct PlayerState
{
    std::unique_ptr<CScorePlayer> player;
    std::array<TEventGenerator, 256> generators {};
};
PlayerState& Players()
{
    static PlayerState state;
    return state;
}

// What RunEvent tells Step: a failed event ends the step, a kept one stays linked for later steps,
// a removed one returns to the free list.
constexpr int kEventFailed = 0, kKeepEvent = 1, kRemoveEvent = 2;

// Bar in the high 32 bits, clock in the low 32, so that one atomic load yields a matching pair.
// The clock goes through uint32_t because a negative one would otherwise spread its sign over the
// bar half. Bar -1 reads back as -1 and marks an empty slot.
int64_t PackMark (int bar, int clock) { return ((int64_t) (uint32_t) bar << 32) | (uint32_t) clock; }

// Mute wins over solo: a track with both flags is silent, yet its solo flag still silences the
// tracks without one. An index outside the score never plays.
bool DefaultTrackPlays (const CScore& score, int track)
{
    if (track < 0 || track >= score.GetTracks().Count())
        return false;
    const auto& t = score.GetTracks()[track];
    if ((t.displayFlags & CTrack::kMute) != 0)
        return false;
    for (const auto& other : score.GetTracks())
        if ((other.displayFlags & CTrack::kSolo) != 0)
            return (t.displayFlags & CTrack::kSolo) != 0;
    return true;
}
} // namespace

// Written out because atomics cannot be copied by default. Start relies on it when it assigns a
// fresh TTrackPlayState.
TProgramCache& TProgramCache::operator= (const TProgramCache& other)
{
    constexpr auto r = std::memory_order_relaxed;
    port.store (other.port.load (r), r);
    routing.store (other.routing.load (r), r);
    value.store (other.value.load (r), r);
    done.store (other.done.load (r), r);
    return *this;
}

bool TProgramCache::Holds (int32_t p, int32_t r, int v) const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    return port.load (relaxed) == p && routing.load (relaxed) == r && value.load (relaxed) == v;
}

// A newly set program counts as not yet sent; done turns true only in MarkCacheDone, once the
// event carrying this very value has gone out.
void TProgramCache::Set (int32_t p, int32_t r, int v)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    done.store (false, relaxed);
    port.store (p, relaxed);
    routing.store (r, relaxed);
    value.store ((int16_t) v, relaxed);
}

TControllerCache::TControllerCache()
{
    // -1 lies outside the MIDI range 0 to 127, so an untouched controller matches no real value,
    // not even 0.
    for (auto& v : value)
        v.store (-1, std::memory_order_relaxed);
    for (auto& d : done)
        d.store (false, std::memory_order_relaxed);
}

TControllerCache& TControllerCache::operator= (const TControllerCache& other)
{
    constexpr auto r = std::memory_order_relaxed;
    port.store (other.port.load (r), r);
    routing.store (other.routing.load (r), r);
    for (size_t i = 0; i < value.size(); ++i)
    {
        value[i].store (other.value[i].load (r), r);
        done[i].store (other.done[i].load (r), r);
    }
    return *this;
}

// The controller number indexes the array unchecked and must be within it; MarkCacheDone tests for
// 0 to 127 before it calls.
bool TControllerCache::Holds (int32_t p, int32_t r, int controller, int v) const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    return port.load (relaxed) == p && routing.load (relaxed) == r
           && value[(size_t) controller].load (relaxed) == v;
}

CScorePlayer& ThePlayer()
{
    auto& s = Players();
    if (s.player == nullptr)
    {
        s.player = std::make_unique<CScorePlayer>();
        // The defaults go in only when the whole table is empty. A single generator set before the
        // first call therefore keeps all of them out.
        bool any = false;
        for (const auto& g : s.generators)
            any = any || (bool) g;
        if (! any)
            InstallDefaultGenerators();
    }
    return *s.player;
}

// References obtained from ThePlayer before this call are dangling afterwards; the next ThePlayer
// call builds a new player. Custom generators are dropped in favour of the defaults.
void ResetScorePlayer()
{
    auto& s = Players();
    s.player.reset();
    for (auto& g : s.generators)
        g = nullptr;
    InstallDefaultGenerators();
}

// An empty function clears the slot, and GetEventGenerator then answers nullptr for it. Codes
// outside 0 to 255 are ignored.
void SetEventGenerator (int typeCode, TEventGenerator generator)
{
    if (typeCode >= 0 && typeCode < 256)
        Players().generators[(size_t) typeCode] = std::move (generator);
}

// The pointer leads into the shared table, so a later SetEventGenerator for the same code changes
// what it refers to.
const TEventGenerator* GetEventGenerator (int typeCode)
{
    if (typeCode < 0 || typeCode >= 256)
        return nullptr;
    const auto& g = Players().generators[(size_t) typeCode];
    return g ? &g : nullptr;
}

// Takes the item types from kJumper to kEnding as one consecutive range, so their order in the
// enumeration matters. The size test comes before the cast so that a shorter record is not written
// past its end.
void ResetRepeatCounters (CScore& score)
{
    for (auto& bar : score.GetBars())
        for (auto* item = bar.Items().FirstLive(); item != nullptr; item = bar.Items().NextLive (item))
            if (item->type >= ItemType::kJumper && item->type <= ItemType::kEnding
                && item->size >= (int) sizeof (CJumper))
                static_cast<CJumper*> (item)->passCounter = 0;
}

CScorePlayer::CScorePlayer()
{
    pool.resize (kEventPoolSize);
    // One slot more than the pool, because a juce::AbstractFifo keeps one slot empty to tell full
    // from empty.
    handOver.resize (kEventPoolSize + 1);
    // Needs the pool at its full size, since it writes the link of every record.
    InitEventPool();
    trackPlays = DefaultTrackPlays;
    voiceAudible = [] (const CScore&, int, int) { return true; };
}

int CScorePlayer::BarCount() const { return score != nullptr ? score->GetBars().Count() : 0; }

CBar* CScorePlayer::Bar (int index) const
{
    return score != nullptr && index >= 0 && index < score->GetBars().Count() ? &score->GetBars()[index] : nullptr;
}

void CScorePlayer::InitEventPool()
{
    const juce::SpinLock::ScopedLockType hold (TheMidi().GetLock());
    // Chains all records into the free list: 0 leads to 1, 1 to 2, and the last holds -1 as the
    // end.
    for (int i = 0; i < kEventPoolSize; ++i)
        pool[(size_t) i].next = i + 1 < kEventPoolSize ? i + 1 : -1;
    freeHead = 0;
    head = -1;
    insertHint = -1;
    // The writer is this thread and the reader steps under the lock, so neither is inside.
    handOverFifo.reset();
    count = 0;
    linked = 0;
}

// Called on the filling side; the event is only queued here, and the next step sorts it into the
// list. False means that there is no room and nothing was stored, so a caller that counted the
// event beforehand must take it back, as Start does with pendingMarkers.
bool CScorePlayer::InsertEvent (const TPlayEvent& event)
{
    // The count covers what waits in the hand-over too, so that the step always finds a
    // free record for what it takes.
    if (count.load() >= kEventPoolSize)
        return false;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    handOverFifo.prepareToWrite (1, start1, size1, start2, size2);
    if (size1 + size2 < 1)
        return false;
    handOver[(size_t) (size1 > 0 ? start1 : start2)] = event;
    // Raised before the record is published, so the count never lags behind what the reader can
    // link. A step falling in between sees a difference but nothing ready, and picks the record up
    // next time.
    ++count;
    handOverFifo.finishedWrite (1);
    return true;
}

void CScorePlayer::TakeHandedOver()
{
    // Equal numbers mean that nothing waits, which spares most steps the queue access.
    if (count.load (std::memory_order_acquire) == linked)
        return;
    const int ready = handOverFifo.getNumReady();
    if (ready <= 0)
        return;
    // The ready records form two runs when they wrap around the end of the ring; taking the first
    // run before the second keeps the order of insertion.
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    handOverFifo.prepareToRead (ready, start1, size1, start2, size2);
    for (int i = 0; i < size1; ++i)
        LinkEvent (handOver[(size_t) (start1 + i)]);
    for (int i = 0; i < size2; ++i)
        LinkEvent (handOver[(size_t) (start2 + i)]);
    handOverFifo.finishedRead (size1 + size2);
}

// Sorts one event into the list by time. Events of equal time keep their order of arrival: with 0,
// 480, 480 and 960 linked, a new 480 lands behind both others and before 960. Setting a program
// before a note of the same clock depends on this.
void CScorePlayer::LinkEvent (const TPlayEvent& event)
{
    if (freeHead < 0)
    {
        --count; // cannot happen while the count bounds the hand-over; dropped, not lost track of
        return;
    }
    const int32_t index = freeHead;
    auto& e = pool[(size_t) index];
    // The free list must move on before the copy in the next line, which overwrites the record's
    // next link.
    freeHead = e.next;
    e = event;
    const int time = e.time;
    // Behind the last event whose time is at most this one: from the hint when it lies
    // at or before the time, else from the head.
    int32_t prev = -1;
    int32_t at = head;
    if (insertHint >= 0 && pool[(size_t) insertHint].time <= time)
    {
        prev = insertHint;
        at = pool[(size_t) insertHint].next;
    }
    while (at >= 0 && pool[(size_t) at].time <= time)
    {
        prev = at;
        at = pool[(size_t) at].next;
    }
    e.next = at;
    if (prev < 0)
        head = index;
    else
        pool[(size_t) prev].next = index;
    insertHint = index;
    ++linked;
}

// Packs a bar into general event fields that EnterBar unpacks: value is the bar index, port its
// length, routing the clocks missing before a pickup, aux the beat length. An index without a bar
// gives the end marker, with value -1 and the bar count in port.
TPlayEvent CScorePlayer::MakeBarMarker (int barIndex, int time) const
{
    TPlayEvent marker;
    marker.time = time;
    marker.kind = PlayEventKind::kBarMarker;
    const auto* b = Bar (barIndex);
    if (b == nullptr)
    {
        marker.value = -1;
        marker.port = BarCount();
        return marker;
    }
    const int meter = b->meter.barClocks;
    marker.value = barIndex;
    marker.port = std::max (1, b->GetLength());
    // With a meter of 1920 clocks and a pickup bar of 480, this gives 1440, so the bar is entered
    // at clock 1440 and its notes fall on the last beat.
    marker.routing = b->GetFlag (CBar::kPickup) && b->actualLength < meter ? meter - b->actualLength : 0;
    marker.aux = std::max<int> (1, b->meter.beatClocks);
    return marker;
}

// The argument must be the link that leads to the event, either head or the next field of its
// predecessor. Overwriting it unlinks the event without a search and leaves the caller's link at
// the successor.
void CScorePlayer::RemoveCurrent (int32_t& link)
{
    const int32_t index = link;
    auto& e = pool[(size_t) index];
    link = e.next;
    // A hint to a freed record would send LinkEvent along the free list.
    if (insertHint == index)
        insertHint = -1;
    e.next = freeHead;
    freeHead = index;
    --linked;
    --count;
}

// Writes the bar now entered and a forecast of the next one. The position stays on the forecast,
// so the following call replaces it: bar 3 at 5760 with length 1920 forecasts bar 4 at 7680, and a
// jump back to bar 1 then overwrites that mark.
void CScorePlayer::WriteBarMarks (int barIndex, int startClock, int length)
{
    int at = markPosition.load();
    barMarks[(size_t) at] = PackMark (barIndex, startClock);
    at = (at + 1) % kBarMarkCount;
    barMarks[(size_t) at] = PackMark (barIndex + 1, startClock + length);
    markPosition = at;
}

// Holds only bars really entered, with no forecast, which is what LocateClock searches.
void CScorePlayer::NoteEntered (int barIndex, int startClock)
{
    const int at = enteredPosition.load();
    entered[(size_t) at] = PackMark (barIndex, startClock);
    enteredPosition = (at + 1) % kBarMarkCount;
}

// Finds the latest entered bar that starts at or before the given clock. With bar 4 at 7680 and
// bar 5 at 9600, clock 8000 gives bar 4 and clock 320 within it. When no entry reaches back that
// far the answer is false and both outputs stay untouched.
bool CScorePlayer::LocateClock (int when, int& barIndex, int& clockInBarOut) const
{
    // The next slot to be overwritten is also the oldest one.
    const int from = enteredPosition.load();
    bool found = false;
    int32_t bestClock = 0;
    for (int k = 0; k < kBarMarkCount; ++k)
    {
        const auto v = entered[(size_t) ((from + k) % kBarMarkCount)].load();
        const auto b = (int32_t) (v >> 32);
        const auto c = (int32_t) (uint32_t) v;
        // Oldest first: a later entry at the same clock wins.
        if (b >= 0 && c <= when && (! found || c >= bestClock))
        {
            found = true;
            bestClock = c;
            barIndex = b;
        }
    }
    if (found)
        clockInBarOut = when - bestClock;
    return found;
}

CScorePlayer::TBarMark CScorePlayer::GetBarMark (int i) const
{
    // The double remainder brings negative indexes into the ring too, so -1 means the last slot.
    const auto v = barMarks[(size_t) (((i % kBarMarkCount) + kBarMarkCount) % kBarMarkCount)].load();
    return {(int32_t) (v >> 32), (int32_t) (uint32_t) v};
}

TPlayPosition CScorePlayer::GetPosition() const
{
    TPlayPosition p;
    p.clock = clock.load();
    p.played = played.load();
    p.barStart = barStart.load();
    p.bar = (int16_t) bar.load();
    p.clockInBar = (int16_t) clockInBar.load();
    p.barLength = (int16_t) barLength.load();
    return p;
}

// Prepares playback from a bar and a clock within it; a part is replaced by its full score when it
// has one. The play clock counts from the beginning of the start bar, not of the score. Track and
// voice audibility is asked for here and stored, and RunEvent looks only at the stored flags.
void CScorePlayer::Start (CScore* s, const TPlayRange& r, int startBar, int startClock, bool chase, bool fill)
{
    if (s != nullptr && s->GetFullScorePointer() != nullptr)
        s = s->GetFullScorePointer();
    score = s;
    range = r;
    lyricTexts.clear();
    const int bars = BarCount();
    startBar = bars > 0 ? std::clamp (startBar, 0, bars - 1) : 0;
    auto* b = Bar (startBar);
    // Rounds down to a multiple of 120, a sixteenth at 480 clocks per quarter, because MIDI song
    // position counts in sixteenths. A start clock of 500 becomes 480.
    const int rounded = std::max (0, startClock) / 120 * 120;
    const int absolute = ((b != nullptr ? (int) b->scoreTime : 0) + rounded) / 120 * 120;
    const auto& settings = PlaybackSettings();
    TheMidi().SendSongPosition (settings.midiClockPort.load(), 0, absolute / 120);
    ended = false;
    holdPhase = false;
    running = false;
    bar = startBar;
    clockInBar = rounded;
    clock = rounded;
    played = rounded;
    barStart = 0;
    midiClockCounter = 0;
    int tempo = 12000, beat = 480, num = 4, den = 4, length = 1920;
    if (b != nullptr)
    {
        const int written = std::clamp<int> (b->tempo > 0 ? b->tempo : 12000, 1000, 30000);
        tempo = std::max (1, ConvertTempoToQuarter (written, std::clamp<int> (b->tempoNoteHead, 0, 7), b->tempoNoteDot != 0));
        num = b->meter.topNum;
        den = b->meter.botNum;
        beat = std::max<int> (1, b->meter.beatClocks);
        length = std::max (1, b->GetLength());
    }
    currentTempo = tempo;
    TheMidi().SetTempo (tempo, num, den);
    barLength = length;
    beatUnit = beat;
    for (int t = 0; t < kMaxPlayTracks; ++t)
    {
        auto& st = tracks[(size_t) t];
        st = TTrackPlayState();
        if (score != nullptr && t < score->GetTracks().Count())
        {
            st.plays = trackPlays ? trackPlays (*score, t) : true;
            for (int v = 0; v < 8; ++v)
                st.audible[(size_t) v] = voiceAudible ? voiceAudible (*score, t, v) : true;
        }
        else
            st.plays = false;
    }
    // Throws away whatever an earlier run left behind, so it has to come before the first
    // InsertEvent below.
    InitEventPool();
    // The walk.
    finished = bars == 0;
    filling = false;
    generatedBar = startBar;
    generatedClock = actualTotal = fillTotal = 0;
    trackIndex = 0;
    resume.fill (0);
    codaJumpTaken = fineJumpTaken = 0;
    barPasses.assign ((size_t) bars, 0);
    pendingMarkers = 0;
    markPosition = 0;
    for (auto& m : barMarks)
        m = PackMark (-1, 0);
    for (auto& m : entered)
        m = PackMark (-1, 0);
    enteredPosition = 0;
    NoteEntered (startBar, 0);
    WriteBarMarks (startBar, 0, length);
    if (bars == 0)
    {
        // Nothing to play: the end marker at once.
        ++pendingMarkers;
        if (! InsertEvent (MakeBarMarker (-1, 0)))
            --pendingMarkers;
    }
    // Handed over first, so that anything the calls below insert for the same clock comes out
    // after these programs.
    GenerateStartPrograms();
    if (score != nullptr && startBar > 0)
        SeedLineSpans (*this, *score, startBar);
    if (chase && score != nullptr && (startBar > 0 || rounded > 0))
        ChaseStartState (*this, *score, startBar, rounded);
    if (fill)
        FillAhead (1920);
    // Sent last, after the song position: MIDI Start (0xfa) from the very beginning of the score,
    // Continue (0xfb) from anywhere else.
    TheMidi().SendRealtime (settings.midiClockPort.load(), 0, absolute == 0 ? 0xfa : 0xfb);
}

void CScorePlayer::GenerateStartPrograms()
{
    if (score == nullptr)
        return;
    const int n = std::min (score->GetTracks().Count(), kMaxPlayTracks);
    for (int t = 0; t < n; ++t)
    {
        const auto& track = score->GetTracks()[t];
        for (int v = 0; v < std::clamp<int> (track.numVoices, 1, 8); ++v)
        {
            const auto& voice = track.voices[(size_t) v];
            if (voice.patchId < 0 || voice.deviceId < 0)
                continue;
            // A voice that shares device, channel and patch with the first voice would only repeat
            // its program.
            if (v > 0 && voice.deviceId == track.voices[0].deviceId && voice.channel == track.voices[0].channel
                && voice.patchId == track.voices[0].patchId)
                continue;
            TPlayEvent event;
            auto* e = &event;
            e->kind = PlayEventKind::kPatch;
            e->track = (uint8_t) t;
            e->voice = (uint8_t) v;
            e->port = voice.deviceId;
            e->routing = voice.port;
            e->channel = (uint8_t) (voice.channel & 15);
            // Patch numbers up to 127 are put into the second byte of the packed form, so 5
            // becomes 0xffff05ff. Larger values are passed on as they are.
            e->value = voice.patchId <= 127 ? (int32_t) (0xffff00ffu | ((uint32_t) voice.patchId << 8)) : voice.patchId;
            if (! InsertEvent (event))
                return;
        }
    }
}

// Gathers the sounding notes under the lock and sends their note-offs after releasing it. Clearing
// the sounding flag while the lock is held keeps a later step from sending a second note-off. Then
// each distinct combination of device, port and channel within a track is reset once.
void CScorePlayer::StopSounding()
{
    struct TOff
    {
        int port, routing, channel, key, velocity, track;
    };
    std::vector<TOff> offs;
    {
        const juce::SpinLock::ScopedLockType hold (TheMidi().GetLock());
        for (int32_t at = head; at >= 0; at = pool[(size_t) at].next)
        {
            auto& e = pool[(size_t) at];
            if ((e.kind == PlayEventKind::kNote || e.kind == PlayEventKind::kKeySwitchNote) && e.sounding)
            {
                offs.push_back ({e.port, e.routing, e.channel, e.data1, e.data3, e.track});
                e.sounding = 0;
            }
        }
    }
    auto& midi = TheMidi();
    for (const auto& o : offs)
        midi.SendShortMessage (o.port, o.routing, 0x80 | o.channel, o.key, o.velocity);
    if (score == nullptr)
        return;
    const int n = std::min (score->GetTracks().Count(), kMaxPlayTracks);
    for (int t = 0; t < n; ++t)
    {
        const auto& track = score->GetTracks()[t];
        uint32_t sent[16] {};
        for (int v = 0; v < 8; ++v)
        {
            const auto& voice = track.voices[(size_t) v];
            const int c = voice.channel & 15;
            if (voice.deviceId < 0 || (sent[c] & (1u << (v))) != 0)
                continue;
            bool again = false;
            for (int w = 0; w < v; ++w)
                again = again
                        || (track.voices[(size_t) w].deviceId == voice.deviceId
                            && (track.voices[(size_t) w].channel & 15) == c && track.voices[(size_t) w].port == voice.port);
            if (! again)
                midi.ResetChannel (voice.deviceId, voice.port, voice.libraryIndex, c);
            sent[c] |= 1u << v;
        }
    }
}

// Sends to the event's own port and, when the voice is doubled, a copy to its alternative port and
// channel. False makes RunEvent report a failure, and the event stays in the list.
bool CScorePlayer::SendEvent (TPlayEvent& e, const juce::MidiMessage& message)
{
    auto& midi = TheMidi();
    if (! midi.SendMessage (e.port, e.routing, message))
        return false;
    if (auto* engine = GetPlaybackEngine())
    {
        if (message.isNoteOn())
            engine->ShowTrackActivity (e.track, message.getVelocity());
        else if (message.isNoteOff())
            engine->ShowTrackActivity (e.track, 0);
    }
    const int v = e.voice;
    if (v < 7 && e.track < kMaxPlayTracks && tracks[e.track].doubling[(size_t) v])
    {
        auto copy = message;
        // Messages from 0xf0 up carry no channel. JUCE counts channels from 1, hence the added 1.
        if (copy.getRawDataSize() > 0 && copy.getRawData()[0] < 0xf0)
            copy.setChannel ((tracks[e.track].altChannel[(size_t) v] & 15) + 1);
        return midi.SendMessage (tracks[e.track].altPort[(size_t) v], tracks[e.track].altRouting[(size_t) v], copy);
    }
    return true;
}

// Unpacks what MakeBarMarker stored and makes that bar the current one. A negative value ends the
// piece.
void CScorePlayer::EnterBar (int value, TPlayEvent& e)
{
    --pendingMarkers;
    if (value < 0)
    {
        ended = true;
        clockInBar = 0;
        bar = std::max (0, e.port);
        return;
    }
    const int pickup = std::max (0, e.routing);
    const int length = std::max (1, e.port);
    const int beat = std::max (1, e.aux);
    bar = value;
    clockInBar = pickup;
    barLength = length;
    // A pickup moves the play clock forward over its missing part, while the entry is noted at the
    // clock before the move. For a pickup of 1440 entered at clock 0, LocateClock then gives 1440
    // within the bar, the same as clockInBar.
    clock = clock.load() + pickup;
    barStart = clock.load();
    NoteEntered (value, clock.load() - pickup);
    beatUnit = beat;
    SetMetronomeBar (length, beat, pickup);
}

// The cache may already hold a newer value than the event just sent, as events are queued ahead of
// time. Only an event that still matches the cache marks it as done, so an older program 5 does
// not vouch for a waiting 7.
void CScorePlayer::MarkCacheDone (const TPlayEvent& e)
{
    if (e.track >= kMaxPlayTracks)
        return;
    auto& st = tracks[e.track];
    const int c = e.channel & 15;
    if (e.data1 == 0xc0)
    {
        auto& p = st.programCache[(size_t) c];
        if (e.aux == kProgramCacheKey && p.Holds (e.port, e.routing, e.data2))
            p.done.store (true, std::memory_order_relaxed);
    }
    else if (e.data1 == 0xb0 && e.aux >= 0 && e.aux < 128)
    {
        auto& cc = st.controllerCache[(size_t) c];
        if (e.aux == e.data2 && cc.Holds (e.port, e.routing, e.aux, e.data3))
            cc.done[(size_t) e.aux].store (true, std::memory_order_relaxed);
    }
}

int CScorePlayer::RunEvent (TPlayEvent& e)
{
    auto& midi = TheMidi();
    const int now = clock.load();
    const bool trackOk = e.track < kMaxPlayTracks;
    const bool plays = trackOk && tracks[e.track].plays;
    switch (e.kind)
    {
        case PlayEventKind::kNote:
        case PlayEventKind::kKeySwitchNote:
        {
            const bool audible = plays && e.voice < 8 && tracks[e.track].audible[e.voice];
            // A note ends at the clock in value, or earlier when its track or voice falls silent.
            if ((now >= e.value && e.kind != PlayEventKind::kKeySwitchNote) || (e.sounding && ! audible))
            {
                if (e.sounding)
                {
                    // A zero in data3 suppresses the note-off. If sending fails, sounding stays
                    // set, so the next step tries again.
                    if (e.data3 != 0 && ! SendEvent (e, juce::MidiMessage (0x80 | e.channel, e.data1, e.data3)))
                        return kEventFailed;
                    e.sounding = 0;
                }
                // A note silenced before its end stays linked and starts again if it becomes
                // audible in time.
                return now >= e.value ? kRemoveEvent : kKeepEvent;
            }
            if (! audible || e.sounding)
            {
                return kKeepEvent;
            }
            // From here on the event behaves as an ordinary note, so its end is handled by the
            // branch above.
            if (e.kind == PlayEventKind::kKeySwitchNote)
            {
                e.kind = PlayEventKind::kNote;
                auto& active = tracks[e.track].activeKeySwitch[e.channel & 15];
                if (e.data3 != 0)
                {
                    // The same key switch is already in force on this port and channel, so it need
                    // not be sent again.
                    if (active.port == e.port && active.routing == e.routing && active.key == e.data1
                        && active.channel == e.channel)
                    {
                        return kRemoveEvent;
                    }
                    active = {e.port, e.routing, (int16_t) e.channel, (int16_t) e.data1, true};
                }
                else
                    active = TKeySwitchState();
            }
            // A note-on with velocity 0 means note-off in MIDI, hence the minimum of 1.
            if (! SendEvent (e, juce::MidiMessage (0x90 | e.channel, e.data1, std::max<int> (1, e.data2))))
                return kEventFailed;
            e.sounding = 1;
            return kKeepEvent;
        }
        case PlayEventKind::kShortMessage:
            if (plays)
            {
                const int status = (e.data1 & 0xf0) | (e.channel & 15);
                const auto m = (e.data1 == 0xc0 || e.data1 == 0xd0) ? juce::MidiMessage (status, e.data2 & 0x7f)
                                                                  : juce::MidiMessage (status, e.data2 & 0x7f, e.data3 & 0x7f);
                if (! SendEvent (e, m))
                    return kEventFailed;
                // Reached only when the message was really sent; events of a silent track are
                // dropped without marking the cache.
                MarkCacheDone (e);
            }
            return kRemoveEvent;
        case PlayEventKind::kPatch:
            if (plays && ! midi.SendPackedProgram (e.port, e.routing, e.channel, e.value))
                return kEventFailed;
            return kRemoveEvent;
        case PlayEventKind::kLyric:
            if (plays && ! midi.SendLyric (e.value, e.data2 != 0, e.data3 != 0))
                return kEventFailed;
            return kRemoveEvent;
        case PlayEventKind::kKeySignature:
            if (plays)
                midi.SendKeySignature (0, 0, e.data1);
            return kRemoveEvent;
        case PlayEventKind::kTempo:
            if (! midi.SetTempo (e.value, e.data2, e.data3))
                return kEventFailed;
            currentTempo = e.value;
            return kRemoveEvent;
        case PlayEventKind::kVoiceDoubling:
            if (trackOk && e.voice < 8)
                tracks[e.track].doubling[e.voice] = e.sounding != 0;
            return kRemoveEvent;
        case PlayEventKind::kHold:
            // An event whose own state differs from the player's is dropped, so a second hold that
            // falls due during a running one has no effect.
            if ((e.sounding != 0) != holdPhase)
            {
                return kRemoveEvent;
            }
            if (! holdPhase)
            {
                holdPhase = true;
                e.sounding = 1;
                // The port field is free in a hold event and keeps the tempo to restore when the
                // clock reaches value.
                e.port = PlaybackClock().tempo.load();
                midi.SetTempo (123, e.data2, e.data3);
                return kKeepEvent;
            }
            if (now < e.value)
            {
                return kKeepEvent;
            }
            holdPhase = false;
            midi.SetTempo (e.port, e.data2, e.data3);
            return kRemoveEvent;
        case PlayEventKind::kBarMarker:
        {
            EnterBar (e.value, e);
            WriteBarMarks (bar.load(), clock.load(), barLength.load());
            return kRemoveEvent;
        }
        default:
            return kRemoveEvent;
    }
}

// Advances playback by one clock. False means that an event could not be sent: the clock stands
// still and the event remains linked, so the next call resumes with it.
bool CScorePlayer::Step()
{
    if (count.load (std::memory_order_acquire) != linked)
        TakeHandedOver();
    running = true;
    // After the end marker no further events run and no MIDI clock is sent, but position and bar
    // marks go on in bars of the last length.
    if (ended.load())
    {
        if (clockInBar.load() >= barLength.load())
        {
            bar = bar.load() + 1;
            clockInBar = 0;
            WriteBarMarks (bar.load(), clock.load(), barLength.load());
        }
        ++clock;
        ++clockInBar;
        ++played;
        return true;
    }
    const int n = midiClockCounter++;
    // Steps 0, 20, 40 and so on, which gives the 24 MIDI clocks per quarter of the standard at 480
    // clocks per quarter.
    if (n % 20 == 0)
        TheMidi().SendClock (PlaybackSettings().midiClockPort.load(), 0);
    int32_t* link = &head;
    while (*link >= 0)
    {
        const int32_t index = *link;
        auto& e = pool[(size_t) index];
        // The clock is read anew for each event, because a bar marker with a pickup moves it
        // during this walk and makes further events due. The list is sorted, so the first later
        // event ends the walk.
        if (e.time > clock.load())
            break;
        const int result = RunEvent (e);
        if (result == kEventFailed)
            return false;
        // RemoveCurrent already leaves the link at the following event; moving on here as well
        // would skip one.
        if (result == kRemoveEvent)
            RemoveCurrent (*link);
        else
            link = &pool[(size_t) index].next;
    }
    ++clock;
    ++clockInBar;
    ++played;
    return true;
}
} // namespace kantorel
