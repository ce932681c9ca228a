// The event generators of the item kinds that sound: notes and raw notes (tie chains
// joined, head offsets and velocities, octave lines, slurs, pauses), tempo marks,
// dynamics, hairpins, pedals, symbols (with their pauses), expressions and MIDI data. Each inserts
// its events at clocks counted from the start of playback; false means the pool is full
// and the walk resumes at the item.

#include <limits>

#include "items/Data.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/Lyric.h"
#include "items/Note.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/Slur.h"
#include "items/Symbol.h"
#include "items/Tempo.h"
#include "items/Playback.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/PortDefinitions.h"
#include "playback/ScorePlayer.h"
#include "settings/InstrumentTable.h"

namespace kantorel
{
namespace
{
constexpr int kDefaultVelocity = 80;

const TTrackVoice* VoiceOf (CScore& score, int track, int voice)
{
    auto* t = score.GetTrack (track);
    if (t == nullptr || track < 0)
        return nullptr;
    return &t->voices[(size_t) std::clamp (voice, 0, CTrack::kNumVoices - 1)];
}

// A record for the voice's output; the caller fills the rest and inserts it.
struct TNewEvent
{
    TPlayEvent record;
    bool valid = false;
    TPlayEvent* operator->() { return &record; }
};

TNewEvent NewEvent (CScorePlayer&, CScore& score, int track, int voice, int time, uint8_t kind)
{
    TNewEvent out;
    const auto* v = VoiceOf (score, track, voice);
    if (v == nullptr)
        return out;
    out.valid = true;
    auto* e = &out.record;
    e->time = time;
    e->kind = kind;
    e->track = (uint8_t) std::clamp (track, 0, kMaxPlayTracks - 1);
    e->voice = (uint8_t) std::clamp (voice, 0, 7);
    e->port = v->deviceId;
    e->routing = v->port;
    e->channel = (uint8_t) (v->channel & 15);
    return out;
}

// A playback record's pause: flag bit 5 asks for it, its value is in tenths of a second.
constexpr uint8_t kPausePlayed = 0x20;
int PauseOf (const TPlayback& p) { return (p.flags & kPausePlayed) != 0 ? p.pauseValue : 0; }

// A pause of that many tenths of a second from the clock: the hold plays as many clocks
// at tempo 1.23 quarters a minute (12500 / 123 ms, a tenth of a second each), then the
// tempo comes back. Holds that meet one already running (the same fermata on other
// staves) are dropped by the step.
bool InsertHold (CScorePlayer& player, CScore& score, int track, int at, int pause)
{
    TPlayEvent e;
    e.time = std::max (0, at);
    e.kind = PlayEventKind::kHold;
    e.track = (uint8_t) std::clamp (track, 0, kMaxPlayTracks - 1);
    e.value = e.time + pause;
    const auto* bar = score.GetBar (player.GeneratedBar());
    e.data2 = bar != nullptr ? bar->meter.topNum : 4;
    e.data3 = bar != nullptr ? bar->meter.botNum : 4;
    return player.InsertEvent (e);
}

// The length of bar index + k bars in score order (0 past the end).
int BarLengthAt (CScore& score, int index)
{
    auto* b = score.GetBar (index);
    return b != nullptr && index >= 0 ? std::max (1, b->GetLength()) : 0;
}

// The instrument a voice plays, as the definitions name it: the library row's name, else
// the track's name; and its sound key.
juce::String VoiceInstrument (const CTrack& track, int voice)
{
    const auto& rows = InstrumentTable().rows;
    const int row = track.voices[(size_t) voice].libraryIndex;
    if (row > 0 && row < (int) rows.size() && rows[(size_t) row].displayName.isNotEmpty())
        return rows[(size_t) row].displayName;
    return track.GetName();
}

TDefinitionSoundKey VoiceSoundKey (const CTrack& track, int voice)
{
    TDefinitionSoundKey key {};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = track.soundId[(size_t) voice][i];
    return key;
}

struct TKeySwitchChoice
{
    int key = -1, off = -1, velocity = 100;
};

// The key of a definition's articulation switch: from the instrument's key-switch list
// when the switch names an entry of it (its octave applied), else its own key.
int DefinitionSwitchKey (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& soundKey,
                         const TArticulationSwitch& sw)
{
    if (sw.ksIndex >= 0)
    {
        std::vector<TKeySwitchName> table;
        if (GetKeySwitchList (port, n, instrument, soundKey, table))
        {
            for (const auto& k : table)
                if (k.index == sw.ksIndex)
                    return k.key;
            if (sw.ksIndex < (int) table.size())
                return table[(size_t) sw.ksIndex].key;
        }
    }
    return sw.playback.keySwitch0;
}

// The key switch a note asks for through its marks: the instrument definition's switch
// for the mark's articulation, else the mark's own playback record. -1 when none.
TKeySwitchChoice NoteKeySwitch (CScore& score, int track, const CRawNote& note)
{
    TKeySwitchChoice choice;
    auto* t = score.GetTrack (track);
    if (t == nullptr || track < 0)
        return choice;
    const int voice = std::clamp (note.GetVoice(), 0, 7);
    const int port = t->voices[(size_t) voice].deviceId;
    const int marks = note.GetMarkCount();
    for (int i = 0; i < marks; ++i)
    {
        const auto* mark = note.GetMark (i);
        if (mark == nullptr || (mark->flags & TNoteMark::kDeleted) != 0)
            continue;
        const int entry = ArticulationIndexOfMark (mark->kind);
        if (entry < 0)
            continue;
        if (port >= 0)
        {
            const int n = (port >> 16) & 0xffff;
            const auto instrument = VoiceInstrument (*t, voice);
            const auto soundKey = VoiceSoundKey (*t, voice);
            if (const auto* sw = FindArticulationSwitch (port, n, instrument, soundKey, ArticulationEntryName (entry)))
            {
                const int key = DefinitionSwitchKey (port, n, instrument, soundKey, *sw);
                if (key >= 0 && key <= 127)
                {
                    choice.key = key;
                    choice.off = sw->playback.keySwitch1;
                    choice.velocity = sw->playback.keySwitchVel0 > 0 ? sw->playback.keySwitchVel0 : 100;
                    return choice;
                }
            }
        }
        if (mark->playback.keySwitch0 > 0)
        {
            choice.key = mark->playback.keySwitch0;
            choice.off = mark->playback.keySwitch1 > 0 ? mark->playback.keySwitch1 : -1;
            choice.velocity = mark->playback.keySwitchVel0 > 0 ? mark->playback.keySwitchVel0 : 100;
            return choice;
        }
    }
    return choice;
}

// Inserts the key switch before the note (same clock, inserted first, so sent first).
// A note without one after a switched note releases the switch with its off key.
bool GenerateKeySwitch (CScorePlayer& player, CScore& score, int track, const CRawNote& note, int at,
                        TTrackPlayState& state)
{
    const int voice = std::clamp (note.GetVoice(), 0, 7);
    auto choice = NoteKeySwitch (score, track, note);
    auto& last = state.keySwitch[(size_t) voice];
    auto& lastOff = state.keySwitchOff[(size_t) voice];
    if (choice.key < 0)
    {
        if (last < 0)
            return true;
        choice.key = lastOff;
        choice.off = -1;
        last = lastOff = -1;
        if (choice.key < 0 || choice.key > 127)
            return true;
    }
    else
    {
        if (choice.key > 127)
            return true;
        last = (int16_t) choice.key;
        lastOff = (int16_t) (choice.off >= 0 && choice.off <= 127 ? choice.off : -1);
    }
    auto e = NewEvent (player, score, track, voice, std::max (0, at), PlayEventKind::kKeySwitchNote);
    if (! e.valid)
        return true;
    e->data1 = (uint8_t) choice.key;
    e->data2 = (uint8_t) std::clamp (choice.velocity, 1, 127);
    e->data3 = 1; // latching: the channel keeps it until another switch
    e->value = std::max (0, at) + 1;
    return player.InsertEvent (e.record);
}

// The span of an octave line that starts in bar `barIndex`, whose first clock lies at
// `barStart` clocks of the play: from its clock to the end clock of its last bar.
TTrackPlayState::TOttavaSpan OttavaSpan (CScore& score, int barIndex, int barStart, const COttava& o)
{
    int64_t end = barStart;
    const int span = std::clamp<int> (o.endBar, 0, 1000);
    for (int k = 0; k < span; ++k)
        end += BarLengthAt (score, barIndex + k);
    end += std::max<int> (0, o.endClock);
    const int from = barStart + std::max (0, o.GetClock());
    const auto to = std::clamp<int64_t> (end + 1, from + 1, std::numeric_limits<int32_t>::max());
    return {from, (int32_t) to, (int16_t) std::clamp<int> (o.pitchOffset, -48, 48), (int16_t) o.GetStaff()};
}

void AddOttavaSpan (TTrackPlayState& state, const TTrackPlayState::TOttavaSpan& span)
{
    if (state.ottavaCount >= (int) state.ottavas.size())
    {
        // The oldest span gives way.
        std::move (state.ottavas.begin() + 1, state.ottavas.end(), state.ottavas.begin());
        --state.ottavaCount;
    }
    state.ottavas[(size_t) state.ottavaCount++] = span;
}

void AddVelocityRamp (TTrackPlayState& state, const TTrackPlayState::TVelocityRamp& ramp)
{
    if (state.rampCount >= (int) state.ramps.size())
    {
        std::move (state.ramps.begin() + 1, state.ramps.end(), state.ramps.begin());
        --state.rampCount;
    }
    state.ramps[(size_t) state.rampCount++] = ramp;
}

// The clock of the play at which a line ending endBar bars after its own, at endSlot of
// 1024 in that bar, ends; the bar of the line begins at barStart.
int64_t LineEnd (CScore& score, int barIndex, int barStart, int endBar, int endSlot)
{
    int64_t end = barStart;
    const int span = std::clamp (endBar, 0, 1000);
    for (int k = 0; k < span; ++k)
        end += BarLengthAt (score, barIndex + k);
    return end + (int64_t) std::clamp (endSlot, 0, 1024) * BarLengthAt (score, barIndex + span) / 1024;
}

// The velocity ramp of a hairpin played as velocities; its bar begins at barStart.
TTrackPlayState::TVelocityRamp VelocityRamp (CScore& score, int barIndex, int barStart, const CHairpin& h)
{
    TTrackPlayState::TVelocityRamp ramp;
    ramp.from = barStart + std::max (0, h.GetClock());
    const auto end = LineEnd (score, barIndex, barStart, h.endBar, h.endSlot);
    ramp.to = (int32_t) std::clamp<int64_t> (end, ramp.from + 1, std::numeric_limits<int32_t>::max());
    for (size_t k = 0; k < ramp.values.size(); ++k)
        ramp.values[k] = (int16_t) std::clamp<int> (h.values[k], 1, 127);
    ramp.voices = h.allVoices != 0 ? 0xff : (uint8_t) (1u << std::clamp (h.GetVoice(), 0, 7));
    return ramp;
}

bool IsVelocityHairpin (const CBarItem& item)
{
    return item.type == ItemType::kHairpin && item.size >= (int) sizeof (CHairpin) && ! item.IsMuted()
           && static_cast<const CHairpin&> (item).playType == 0;
}

bool IsPlayingSlur (const CBarItem& item)
{
    return item.type == ItemType::kSlur && item.size >= CSlur::kSize && ! item.IsMuted();
}

// The span of a slur of the cell whose bar begins at barStart clocks of the play.
TTrackPlayState::TSlurSpan SlurSpan (CTrkBar& cell, int barStart, const CSlur& slur)
{
    TSlurPlaybackSpan whole;
    {
        CCellItemContext scope (cell);
        slur.GetSlurPlaybackSpan (whole, scope);
    }
    TTrackPlayState::TSlurSpan out;
    out.from = barStart + std::max (0, whole.span.startClock);
    out.to = (int32_t) std::clamp<int64_t> ((int64_t) barStart + whole.spanEnd, out.from,
                                            std::numeric_limits<int32_t>::max());
    out.staff = (int16_t) slur.GetStaff();
    out.voice = (uint8_t) std::clamp (whole.span.voice, 0, 7);
    out.notePct = (int16_t) std::clamp<int> (whole.playback.durValue, 0, 1000);
    out.velocity = (int16_t) std::min (slur.GetPlaybackVelocity(), 127);
    return out;
}

void AddSlurSpan (TTrackPlayState& state, const TTrackPlayState::TSlurSpan& span)
{
    if (state.slurCount >= (int) state.slurs.size())
    {
        std::move (state.slurs.begin() + 1, state.slurs.end(), state.slurs.begin());
        --state.slurCount;
    }
    state.slurs[(size_t) state.slurCount++] = span;
}

// The newest slur of the note's staff and voice whose span holds the clock, or null.
const TTrackPlayState::TSlurSpan* SlurAt (const TTrackPlayState& state, int staff, int voice, int64_t at)
{
    for (int i = state.slurCount - 1; i >= 0; --i)
    {
        const auto& s = state.slurs[(size_t) i];
        if (s.staff == staff && s.voice == voice && at >= s.from && at < s.to)
            return &s;
    }
    return nullptr;
}

// A ramp's value at a clock inside it: the seven values joined by straight lines.
int RampValue (const std::array<int16_t, 7>& values, int64_t from, int64_t to, int64_t at)
{
    const int64_t span = std::max<int64_t> (1, to - from);
    const int64_t scaled = std::clamp<int64_t> (at - from, 0, span) * 6; // in sixths of the span
    const int k = (int) std::min<int64_t> (scaled / span, 5);
    const int64_t rest = scaled - (int64_t) k * span;
    return values[(size_t) k] + (int) ((values[(size_t) k + 1] - values[(size_t) k]) * rest / span);
}

// Takes the octave lines and velocity hairpins of the generated bar's cell into the
// state, once per bar of the play, before any of its notes is generated: a note at a
// line's own clock may come before the line in the cell.
void TakeCellLines (CScorePlayer& player, CScore& score, CTrkBar& cell, TTrackPlayState& state)
{
    if (state.linesOfBar == player.GeneratedClock())
        return;
    state.linesOfBar = player.GeneratedClock();
    if (! cell.HasBuffer())
        return;
    auto& items = cell.Items();
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (item->type == ItemType::kOttava && item->size >= (int) sizeof (COttava))
            AddOttavaSpan (state, OttavaSpan (score, player.GeneratedBar(), player.GeneratedClock(),
                                              static_cast<const COttava&> (*item)));
        else if (IsVelocityHairpin (*item))
            AddVelocityRamp (state, VelocityRamp (score, player.GeneratedBar(), player.GeneratedClock(),
                                                  static_cast<const CHairpin&> (*item)));
        else if (IsPlayingSlur (*item))
            AddSlurSpan (state, SlurSpan (cell, player.GeneratedClock(), static_cast<const CSlur&> (*item)));
}

bool GenerateNote (CScorePlayer& player, CScore& score, int track, CTrkBar& cell, CBarItem& item)
{
    if (item.size < CRawNote::kFixedPart || track < 0)
        return true;
    auto& note = static_cast<CRawNote&> (item);
    auto* state = player.TrackState (track);
    if (state == nullptr)
        return true;
    const int voice = note.GetVoice();
    const int start = player.GeneratedClock() + note.GetPlayClock();
    // The newest octave line of the note's staff that covers its clock.
    TakeCellLines (player, score, cell, *state);
    int shift = 0;
    for (int i = 0; i < state->ottavaCount; ++i)
    {
        const auto& span = state->ottavas[(size_t) i];
        if (span.staff == note.GetStaff() && start >= span.from && start < span.to)
            shift = span.shift;
    }
    const int heads = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
    const auto* v = VoiceOf (score, track, voice);
    // A track shown transposed holds its written pitches: it sounds them at concert pitch.
    const auto* t = score.GetTrack (track);
    const int transpose = (v != nullptr ? v->pitch : 0) + (t != nullptr ? t->GetTransposeOffset() : 0);
    bool anyHead = false;
    int earliest = 0;
    for (int h = 0; h < heads; ++h)
        if (! note.Head (h).TieIn())
        {
            earliest = anyHead ? std::min<int> (earliest, note.Head (h).offsetTime) : note.Head (h).offsetTime;
            anyHead = true;
        }
    // The longest pause among the note's marks (a fermata) holds the play from its start.
    int pause = 0;
    for (int i = 0; i < note.GetMarkCount(); ++i)
        if (const auto* mark = note.GetMark (i); mark != nullptr && (mark->flags & TNoteMark::kDeleted) == 0)
            pause = std::max (pause, PauseOf (mark->playback));
    if (anyHead)
    {
        if (! player.HasRoomFor (heads + 3))
            return false;
        if (pause > 0 && ! InsertHold (player, score, track, start, pause))
            return false;
        if (! GenerateKeySwitch (player, score, track, note, start + std::min (0, earliest), *state))
            return false;
    }
    for (int h = 0; h < heads; ++h)
    {
        const auto& head = note.Head (h);
        if (head.TieIn())
            continue; // sounded by the head the tie leaves
        const int key = head.pitch + shift + transpose;
        if (key < 0 || key > 127)
            continue;
        const int at = std::max (0, start + head.offsetTime);
        // A note's head sounds on through the heads tied on from it, over bar lines.
        int length = std::max (1, note.type == ItemType::kNote ? cell.GetTiedLength (note, h, false)
                                                               : (int) head.clocks);
        // Under a slur the note sounds for its share of the time to the next attack.
        const auto* slur = SlurAt (*state, note.GetStaff(), voice, at);
        if (slur != nullptr && slur->notePct > 0)
        {
            const int64_t gap = cell.GetTimeToNextNote (note, h);
            if (gap > 0)
                length = (int) std::max<int64_t> (
                    length, std::min<int64_t> ((gap * slur->notePct + 49) / 100, std::numeric_limits<int32_t>::max() - at));
        }
        if (! player.HasRoomFor (2))
            return false;
        auto e = NewEvent (player, score, track, voice, at, PlayEventKind::kNote);
        if (! e.valid)
            return true;
        int velocity = state->velocity[(size_t) voice];
        for (int r = 0; r < state->rampCount; ++r)
        {
            const auto& ramp = state->ramps[(size_t) r];
            if ((ramp.voices >> (voice & 7) & 1) != 0 && at >= ramp.from && at < ramp.to)
                velocity = RampValue (ramp.values, ramp.from, ramp.to, at);
        }
        if (velocity <= 0)
            velocity = head.onVelocity > 0 ? head.onVelocity : kDefaultVelocity;
        if (slur != nullptr && slur->velocity > 0)
            velocity = slur->velocity;
        e->data1 = (uint8_t) key;
        e->data2 = (uint8_t) std::clamp (velocity, 1, 127);
        e->data3 = (uint8_t) (head.offVelocity > 0 ? std::min<int> (head.offVelocity, 127) : 64);
        e->value = at + length;
        if (! player.InsertEvent (e.record))
            return false;
    }
    return true;
}

bool GenerateTempo (CScorePlayer& player, CScore& score, int, CTrkBar&, CBarItem& item)
{
    if (item.size < CTempo::kSize)
        return true;
    const auto& tempo = static_cast<const CTempo&> (item);
    TPlayEvent event;
    auto* e = &event;
    e->time = player.GeneratedClock() + std::max (0, item.GetPlayClock());
    e->kind = PlayEventKind::kTempo;
    e->value = std::max (1, tempo.QuarterRate());
    auto* bar = score.GetBar (player.GeneratedBar());
    e->data2 = bar != nullptr ? bar->meter.topNum : 4;
    e->data3 = bar != nullptr ? bar->meter.botNum : 4;
    return player.InsertEvent (event);
}

bool GenerateDynamic (CScorePlayer& player, CScore& score, int track, CTrkBar&, CBarItem& item)
{
    if (item.size < (int) sizeof (CDynamic) || track < 0)
        return true;
    const auto& d = static_cast<const CDynamic&> (item);
    auto* state = player.TrackState (track);
    if (state == nullptr || d.IsMuted())
        return true;
    const int value = std::clamp<int> (d.value, 0, 127);
    const bool all = d.allVoices != 0 || d.voiceNum < 0;
    if (d.playType == 0)
    {
        for (int v = 0; v < 8; ++v)
            if (all || v == d.voiceNum || v == d.GetVoice())
                state->velocity[(size_t) v] = (int16_t) value;
        return true;
    }
    auto e = NewEvent (player, score, track, d.GetVoice(), player.GeneratedClock() + std::max (0, d.GetPlayClock()),
                        PlayEventKind::kShortMessage);
    if (! e.valid)
        return true;
    e->data1 = 0xb0;
    e->data2 = (uint8_t) std::clamp<int> (d.ctrl, 0, 127);
    e->data3 = (uint8_t) value;
    e->aux = e->data2;
    if (RepeatsCachedValue (player, e.record))
        return true;
    return player.InsertEvent (e.record);
}

bool GeneratePedal (CScorePlayer& player, CScore& score, int track, CTrkBar&, CBarItem& item)
{
    if (item.size < CBend::kFixedSize || track < 0)
        return true;
    const auto& p = static_cast<const CPedal&> (item);
    if (! player.HasRoomFor (2))
        return false;
    const int start = player.GeneratedClock() + std::max (0, p.GetPlayClock());
    int end = player.GeneratedClock();
    const int span = std::clamp<int> (p.endBar, 0, 1000);
    for (int k = 0; k < span; ++k)
        end += BarLengthAt (score, player.GeneratedBar() + k);
    const int endLength = BarLengthAt (score, player.GeneratedBar() + span);
    end += (int) ((int64_t) std::clamp<int> (p.endSlot, 0, 1024) * endLength / 1024);
    end = std::max (end, start + 1);
    for (int phase = 0; phase < 2; ++phase)
    {
        auto e = NewEvent (player, score, track, p.GetVoice(), phase == 0 ? start : end, PlayEventKind::kShortMessage);
        if (! e.valid)
            return true;
        e->data1 = 0xb0;
        e->data2 = 64;
        e->data3 = phase == 0 ? 127 : 0;
        if (! player.InsertEvent (e.record))
            return false;
    }
    return true;
}

// An expression whose playback sends MIDI: at its clock the bank, program and
// controller it names, then its key switch (latching or held for its duration). The
// list fields store their choice + 1, 0 meaning none; the voice slot picks the voice
// whose output receives them.
bool GenerateExpression (CScorePlayer& player, CScore& score, int track, CTrkBar&, CBarItem& item)
{
    if (item.size < CExpression::kFixedSize || track < 0)
        return true;
    const auto& x = static_cast<const CExpression&> (item);
    if (x.GetKind() != 2)
        return true;
    const auto& d = x.data;
    if (d.bank == 0 && d.prgChg == 0 && d.ctrlNum == 0 && d.ksPitch == 0)
        return true;
    if (! player.HasRoomFor (4))
        return false;
    const int voice = d.voiceSlot > 0 && d.voiceSlot <= 8 ? d.voiceSlot - 1 : std::clamp (x.GetVoice(), 0, 7);
    const int at = player.GeneratedClock() + std::max (0, x.GetPlayClock());
    const auto send = [&] (uint8_t status, int d1, int d2, int aux)
    {
        auto e = NewEvent (player, score, track, voice, at, PlayEventKind::kShortMessage);
        if (! e.valid)
            return true;
        e->data1 = status;
        e->data2 = (uint8_t) (d1 & 0x7f);
        e->data3 = (uint8_t) (d2 & 0x7f);
        e->aux = aux;
        if (RepeatsCachedValue (player, e.record))
            return true;
        return player.InsertEvent (e.record);
    };
    if (d.bank > 0 && d.bank <= 128 && ! send (0xb0, 0, d.bank - 1, 0))
        return false;
    if (d.prgChg > 0 && d.prgChg <= 128 && ! send (0xc0, d.prgChg - 1, 0, kProgramCacheKey))
        return false;
    if (d.ctrlNum > 0 && d.ctrlNum <= 128 && ! send (0xb0, d.ctrlNum - 1, std::min<int> (d.ctrlValue, 127), d.ctrlNum - 1))
        return false;
    if (d.ksPitch > 0 && d.ksPitch <= 128)
    {
        // A latching switch stays the channel's active one (not sent again while it is);
        // a momentary one is a plain note held for its duration.
        const bool latch = d.latch != 0;
        auto e = NewEvent (player, score, track, voice, at, latch ? PlayEventKind::kKeySwitchNote : PlayEventKind::kNote);
        if (! e.valid)
            return true;
        e->data1 = (uint8_t) (d.ksPitch - 1);
        e->data2 = (uint8_t) std::clamp<int> (d.ksVelocity > 0 ? d.ksVelocity : 80, 1, 127);
        e->data3 = latch ? 1 : 64;
        e->value = at + (latch ? 1 : std::max<int> (1, d.ksDuration));
        if (! player.InsertEvent (e.record))
            return false;
    }
    return true;
}

bool GenerateOttava (CScorePlayer& player, CScore& score, int track, CTrkBar& cell, CBarItem&)
{
    if (auto* state = track >= 0 ? player.TrackState (track) : nullptr)
        TakeCellLines (player, score, cell, *state);
    return true;
}

// A mark's, slur's or symbol's playback record stores its controllers as number + 1, 0
// for none (the record's controller lists put "None" first).
int RecordController (int stored)
{
    return stored - 1;
}

// A slur's playback applies to the notes it covers: taken with the cell's lines before
// any note of the bar is generated. Its record's first controller and key switch go out
// where the span starts (the switch latching, as a legato switch does), its second
// controller and key switch where the span ends, to put the instrument back.
bool GenerateSlur (CScorePlayer& player, CScore& score, int track, CTrkBar& cell, CBarItem& item)
{
    auto* state = track >= 0 ? player.TrackState (track) : nullptr;
    if (state == nullptr)
        return true;
    TakeCellLines (player, score, cell, *state);
    if (! IsPlayingSlur (item))
        return true;
    const auto& slur = static_cast<const CSlur&> (item);
    const auto& p = slur.playback;
    const bool any = p.ctrlNum0 > 0 || p.ctrlNum1 > 0 || p.keySwitch0 > 0 || p.keySwitch1 > 0;
    if (! any)
        return true;
    if (! player.HasRoomFor (5))
        return false;
    const auto span = SlurSpan (cell, player.GeneratedClock(), slur);
    const int voice = span.voice;
    const auto controller = [&] (int at, int stored, int value)
    {
        auto e = NewEvent (player, score, track, voice, at, PlayEventKind::kShortMessage);
        if (! e.valid)
            return true;
        e->data1 = 0xb0;
        e->data2 = (uint8_t) (RecordController (stored) & 0x7f);
        e->data3 = (uint8_t) std::min (value, 127);
        e->aux = e->data2;
        return RepeatsCachedValue (player, e.record) || player.InsertEvent (e.record);
    };
    const auto keySwitch = [&] (int at, int key, int velocity)
    {
        auto e = NewEvent (player, score, track, voice, at, PlayEventKind::kKeySwitchNote);
        if (! e.valid)
            return true;
        e->data1 = (uint8_t) (key & 0x7f);
        e->data2 = (uint8_t) std::clamp (velocity > 0 ? velocity : 100, 1, 127);
        e->data3 = 1; // latching
        e->value = at + 1;
        return player.InsertEvent (e.record);
    };
    if (p.ctrlNum0 > 0 && ! controller (span.from, p.ctrlNum0, p.ctrlValue0))
        return false;
    if (p.keySwitch0 > 0)
    {
        if (! keySwitch (span.from, p.keySwitch0, p.keySwitchVel0))
            return false;
        // The notes under the slur have no switch of their own to release.
        state->keySwitch[(size_t) voice] = state->keySwitchOff[(size_t) voice] = -1;
    }
    if (p.ctrlNum1 > 0 && ! controller (span.to, p.ctrlNum1, p.ctrlValue1))
        return false;
    if (p.keySwitch1 > 0 && ! keySwitch (span.to, p.keySwitch1, p.keySwitchVel1))
        return false;
    return true;
}

// A hairpin: as velocities it shapes the notes in its span (taken with the cell's lines);
// as a controller it sends the seven values joined by straight lines, a step at least
// every 60 clocks, repeats left out.
bool GenerateHairpin (CScorePlayer& player, CScore& score, int track, CTrkBar& cell, CBarItem& item)
{
    auto* state = track >= 0 ? player.TrackState (track) : nullptr;
    if (state == nullptr || item.size < (int) sizeof (CHairpin) || item.IsMuted())
        return true;
    const auto& h = static_cast<const CHairpin&> (item);
    if (h.playType == 0)
    {
        TakeCellLines (player, score, cell, *state);
        return true;
    }
    const int from = player.GeneratedClock() + std::max (0, h.GetClock());
    const auto to = std::max<int64_t> (LineEnd (score, player.GeneratedBar(), player.GeneratedClock(), h.endBar, h.endSlot),
                                       from + 1);
    const int steps = (int) std::clamp<int64_t> ((to - from) / 60, 6, 96);
    if (! player.HasRoomFor (steps + 2))
        return false;
    std::array<int16_t, 7> values {};
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = (int16_t) std::clamp<int> (h.values[k], 0, 127);
    const int controller = std::clamp<int> (h.controller, 0, 127);
    const int voice = std::clamp (h.GetVoice(), 0, 7);
    for (int i = 0; i <= steps; ++i)
    {
        const int64_t at = from + (to - from) * i / steps;
        auto e = NewEvent (player, score, track, voice, (int) std::min<int64_t> (at, std::numeric_limits<int32_t>::max()),
                           PlayEventKind::kShortMessage);
        if (! e.valid)
            return true;
        e->data1 = 0xb0;
        e->data2 = (uint8_t) controller;
        e->data3 = (uint8_t) RampValue (values, from, to, at);
        e->aux = controller;
        if (! RepeatsCachedValue (player, e.record) && ! player.InsertEvent (e.record))
            return false;
    }
    return true;
}

// A symbol with a playback record (a pedal sign, a switch mark): at its clock its
// controller and value, then its key switch, which stays the channel's active one.
bool GenerateSymbol (CScorePlayer& player, CScore& score, int track, CTrkBar&, CBarItem& item)
{
    if (track < 0 || item.size < CSymbol::kFixedSize || item.IsMuted())
        return true;
    const auto& p = static_cast<const CSymbol&> (item).playback;
    const bool controller = p.ctrlNum0 > 0;
    const bool keySwitch = p.keySwitch0 > 0;
    const int pause = PauseOf (p); // a fermata or caesura sign
    if (! controller && ! keySwitch && pause == 0)
        return true;
    if (! player.HasRoomFor (3))
        return false;
    const int voice = std::clamp (item.GetVoice(), 0, 7);
    const int at = player.GeneratedClock() + std::max (0, item.GetPlayClock());
    if (pause > 0 && ! InsertHold (player, score, track, at, pause))
        return false;
    if (controller)
    {
        auto e = NewEvent (player, score, track, voice, at, PlayEventKind::kShortMessage);
        if (! e.valid)
            return true;
        e->data1 = 0xb0;
        e->data2 = (uint8_t) RecordController (p.ctrlNum0);
        e->data3 = (uint8_t) std::min<int> (p.ctrlValue0, 127);
        e->aux = e->data2;
        if (! RepeatsCachedValue (player, e.record) && ! player.InsertEvent (e.record))
            return false;
    }
    if (keySwitch)
    {
        auto e = NewEvent (player, score, track, voice, at, PlayEventKind::kKeySwitchNote);
        if (! e.valid)
            return true;
        e->data1 = (uint8_t) p.keySwitch0;
        e->data2 = (uint8_t) std::clamp<int> (p.keySwitchVel0 > 0 ? p.keySwitchVel0 : 100, 1, 127);
        e->data3 = 1; // latching
        e->value = at + 1;
        if (! player.InsertEvent (e.record))
            return false;
    }
    return true;
}

// A syllable of the first verse at its clock, for a capture that keeps lyrics; a syllable
// followed by a hyphen continues its word.
bool GenerateLyric (CScorePlayer& player, CScore& score, int track, CTrkBar&, CBarItem& item)
{
    if (! player.keepLyrics || track < 0 || item.size < CLyric::kFixedSize || item.IsMuted())
        return true;
    const auto& lyric = static_cast<const CLyric&> (item);
    if (lyric.verse != 0 || player.lyricTexts.size() >= CScorePlayer::kMaxLyrics)
        return true;
    const auto text = lyric.GetText();
    if (text.isEmpty())
        return true;
    auto e = NewEvent (player, score, track, lyric.GetVoice(), player.GeneratedClock() + std::max (0, lyric.GetClock()),
                       PlayEventKind::kLyric);
    if (! e.valid)
        return true;
    e->value = (int32_t) player.lyricTexts.size();
    e->data2 = lyric.HasFlag (CLyric::kIsDash) ? 1 : 0;
    e->data3 = 0;
    if (! player.InsertEvent (e.record))
        return false;
    player.lyricTexts.push_back (text);
    return true;
}

bool GenerateMidiData (CScorePlayer& player, CScore& score, int track, CTrkBar&, CBarItem& item)
{
    if (track < 0 || item.type == ItemType::kOtherMidiData)
        return true;
    const auto& d = static_cast<const CData&> (item);
    auto e = NewEvent (player, score, track, d.GetVoice(), player.GeneratedClock() + std::max (0, d.GetClock()),
                        PlayEventKind::kShortMessage);
    if (! e.valid)
        return true;
    const int value = d.GetValue();
    switch (item.type)
    {
        case ItemType::kAfterTouch:
            e->data1 = 0xa0;
            e->data2 = (uint8_t) (d.GetDataHigh() & 0x7f);
            e->data3 = (uint8_t) (value & 0x7f);
            break;
        case ItemType::kController:
            e->data1 = 0xb0;
            e->data2 = (uint8_t) (d.GetMidiController() & 0x7f);
            e->data3 = (uint8_t) (value & 0x7f);
            e->aux = e->data2;
            break;
        case ItemType::kPatchChange:
            e->data1 = 0xc0;
            e->data2 = (uint8_t) (value & 0x7f);
            e->aux = kProgramCacheKey;
            break;
        case ItemType::kChannelPressure:
            e->data1 = 0xd0;
            e->data2 = (uint8_t) (value & 0x7f);
            break;
        default:
        {
            const int bend = std::clamp (value + 8192, 0, 16383);
            e->data1 = 0xe0;
            e->data2 = (uint8_t) (bend & 0x7f);
            e->data3 = (uint8_t) (bend >> 7);
            break;
        }
    }
    if (RepeatsCachedValue (player, e.record))
        return true;
    return player.InsertEvent (e.record);
}
} // namespace

bool RepeatsCachedValue (CScorePlayer& player, const TPlayEvent& e)
{
    auto* state = player.TrackState (e.track);
    if (state == nullptr || e.kind != PlayEventKind::kShortMessage)
        return false;
    const int c = e.channel & 15;
    constexpr auto relaxed = std::memory_order_relaxed;
    if (e.data1 == 0xc0 && e.aux == kProgramCacheKey)
    {
        auto& p = state->programCache[(size_t) c];
        if (p.Holds (e.port, e.routing, e.data2))
            return true;
        p.Set (e.port, e.routing, e.data2);
    }
    else if (e.data1 == 0xb0 && e.aux >= 0 && e.aux < 128)
    {
        auto& cc = state->controllerCache[(size_t) c];
        if (cc.port.load (relaxed) != e.port || cc.routing.load (relaxed) != e.routing)
        {
            cc = TControllerCache();
            cc.port.store (e.port, relaxed);
            cc.routing.store (e.routing, relaxed);
        }
        else if (cc.value[(size_t) e.aux].load (relaxed) == e.data3)
            return true;
        cc.done[(size_t) e.aux].store (false, relaxed);
        cc.value[(size_t) e.aux].store ((int16_t) e.data3, relaxed);
    }
    return false;
}

void ChaseStartState (CScorePlayer& player, CScore& score, int startBar, int startClock)
{
    // Per voice: the last program, controllers, bend and pressure before the start, in
    // score order.
    struct TVoiceChase
    {
        int program = -1, bend = -1, pressure = -1;
        // The end of a pedal held across the start, in clocks from the start bar's
        // beginning; -1 when none is held.
        int pedalEnd = -1;
        std::array<int16_t, 128> controllers;
        TVoiceChase() { controllers.fill (-1); }
    };
    const int trackCount = std::min (score.GetTracks().Count(), kMaxPlayTracks);
    const int lastBar = std::min (startBar, score.GetBars().Count() - 1);
    std::vector<TVoiceChase> voices (8);
    for (int t = 0; t < trackCount; ++t)
    {
        auto* state = player.TrackState (t);
        if (state == nullptr || ! state->plays)
            continue;
        for (auto& v : voices)
            v = TVoiceChase();
        bool any = false;
        for (int b = 0; b <= lastBar; ++b)
        {
            auto* cell = score.GetTrkBar (t, b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            auto& items = cell->Items();
            for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
            {
                if (b == startBar && item->GetClock() >= startClock)
                    break;
                const int voice = std::clamp (item->GetVoice(), 0, 7);
                auto& v = voices[(size_t) voice];
                if (item->type == ItemType::kPedal && item->size >= CBend::kFixedSize)
                {
                    // A pedal pressed before the start and released after it is held
                    // down at the start and let go where it ends.
                    const auto& p = static_cast<const CPedal&> (*item);
                    const int endBar = b + std::clamp<int> (p.endBar, 0, 1000);
                    int end = (int) ((int64_t) std::clamp<int> (p.endSlot, 0, 1024) * BarLengthAt (score, endBar) / 1024);
                    if (endBar == b)
                        end = std::max (end, std::max (0, p.GetPlayClock()) + 1);
                    int endFromStart = -1;
                    if (endBar >= startBar)
                    {
                        int64_t sum = end;
                        for (int k = startBar; k < endBar; ++k)
                            sum += BarLengthAt (score, k);
                        endFromStart = (int) std::min<int64_t> (sum, std::numeric_limits<int>::max());
                    }
                    const bool held = endFromStart > startClock;
                    v.controllers[64] = held ? 127 : 0;
                    v.pedalEnd = held ? endFromStart : -1;
                    any = true;
                    continue;
                }
                if (item->type == ItemType::kDynamic && item->size >= (int) sizeof (CDynamic))
                {
                    const auto& d = static_cast<const CDynamic&> (*item);
                    if (d.IsMuted())
                        continue;
                    const int value = std::clamp<int> (d.value, 0, 127);
                    if (d.playType == 0)
                    {
                        const bool all = d.allVoices != 0 || d.voiceNum < 0;
                        for (int w = 0; w < 8; ++w)
                            if (all || w == d.voiceNum || w == voice)
                                state->velocity[(size_t) w] = (int16_t) value;
                    }
                    else
                        v.controllers[(size_t) std::clamp<int> (d.ctrl, 0, 127)] = (int16_t) value;
                    any = true;
                    continue;
                }
                if (! IsMidiData (item->type) || item->type == ItemType::kOtherMidiData)
                    continue;
                const auto& d = static_cast<const CData&> (*item);
                const int value = d.GetValue();
                any = true;
                switch (item->type)
                {
                    case ItemType::kController:
                        v.controllers[(size_t) (d.GetMidiController() & 0x7f)] = (int16_t) (value & 0x7f);
                        break;
                    case ItemType::kPatchChange:
                        v.program = value & 0x7f;
                        break;
                    case ItemType::kChannelPressure:
                        v.pressure = value & 0x7f;
                        break;
                    case ItemType::kPitchBend:
                        v.bend = std::clamp (value + 8192, 0, 16383);
                        break;
                    default:
                        break;
                }
            }
        }
        if (! any)
            continue;
        for (int voice = 0; voice < 8; ++voice)
        {
            const auto& v = voices[(size_t) voice];
            const auto add = [&] (uint8_t status, int d1, int d2, int aux)
            {
                auto e = NewEvent (player, score, t, voice, startClock, PlayEventKind::kShortMessage);
                if (! e.valid)
                    return;
                e->data1 = status;
                e->data2 = (uint8_t) (d1 & 0x7f);
                e->data3 = (uint8_t) (d2 & 0x7f);
                e->aux = aux;
                if (! RepeatsCachedValue (player, e.record))
                    player.InsertEvent (e.record);
            };
            if (v.program >= 0)
                add (0xc0, v.program, 0, kProgramCacheKey);
            for (int c = 0; c < 128; ++c)
                if (v.controllers[(size_t) c] >= 0)
                    add (0xb0, c, v.controllers[(size_t) c], c);
            if (v.pressure >= 0)
                add (0xd0, v.pressure, 0, -1);
            if (v.bend >= 0)
                add (0xe0, v.bend & 0x7f, v.bend >> 7, -1);
            if (v.pedalEnd >= 0)
            {
                auto e = NewEvent (player, score, t, voice, v.pedalEnd, PlayEventKind::kShortMessage);
                if (e.valid)
                {
                    e->data1 = 0xb0;
                    e->data2 = 64;
                    e->data3 = 0;
                    player.InsertEvent (e.record);
                }
            }
        }
    }
}

void SeedLineSpans (CScorePlayer& player, CScore& score, int startBar)
{
    const int trackCount = std::min (score.GetTracks().Count(), kMaxPlayTracks);
    const int before = std::min (startBar, score.GetBars().Count());
    for (int t = 0; t < trackCount; ++t)
    {
        auto* state = player.TrackState (t);
        if (state == nullptr)
            continue;
        // Bar b starts lead clocks before the start bar; older lines go in first, so that
        // a newer one covering the same clock wins.
        int64_t lead = 0;
        for (int b = 0; b < before; ++b)
            lead += BarLengthAt (score, b);
        for (int b = 0; b < before; ++b)
        {
            const int64_t barLead = lead;
            lead -= BarLengthAt (score, b);
            auto* cell = score.GetTrkBar (t, b);
            if (cell == nullptr || ! cell->HasBuffer() || barLead > std::numeric_limits<int32_t>::max() / 2)
                continue;
            auto& items = cell->Items();
            for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
            {
                if (item->type == ItemType::kOttava && item->size >= (int) sizeof (COttava))
                {
                    const auto span = OttavaSpan (score, b, (int) -barLead, static_cast<const COttava&> (*item));
                    if (span.to > 0)
                        AddOttavaSpan (*state, span);
                }
                else if (IsVelocityHairpin (*item))
                {
                    const auto ramp = VelocityRamp (score, b, (int) -barLead, static_cast<const CHairpin&> (*item));
                    if (ramp.to > 0)
                        AddVelocityRamp (*state, ramp);
                }
                else if (IsPlayingSlur (*item))
                {
                    const auto span = SlurSpan (*cell, (int) -barLead, static_cast<const CSlur&> (*item));
                    if (span.to > 0)
                        AddSlurSpan (*state, span);
                }
            }
        }
    }
}

void InstallDefaultGenerators()
{
    SetEventGenerator (ItemType::kNote, GenerateNote);
    SetEventGenerator (ItemType::kRawNote, GenerateNote);
    SetEventGenerator (ItemType::kTempo, GenerateTempo);
    SetEventGenerator (ItemType::kDynamic, GenerateDynamic);
    SetEventGenerator (ItemType::kPedal, GeneratePedal);
    SetEventGenerator (ItemType::kOttava, GenerateOttava);
    SetEventGenerator (ItemType::kHairpin, GenerateHairpin);
    SetEventGenerator (ItemType::kSlur, GenerateSlur);
    SetEventGenerator (ItemType::kSymbol, GenerateSymbol);
    SetEventGenerator (ItemType::kExpression, GenerateExpression);
    SetEventGenerator (ItemType::kLyric, GenerateLyric);
    for (int code = ItemType::kAfterTouch; code <= ItemType::kOtherMidiData; ++code)
        SetEventGenerator (code, GenerateMidiData);
}
} // namespace kantorel
