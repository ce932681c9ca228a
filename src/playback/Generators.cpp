// The event generators of the item kinds that sound: notes and raw notes (tie chains
// joined, head offsets and velocities, octave lines), tempo marks, dynamics, pedals and
// MIDI data. Each inserts its events at clocks counted from the start of playback;
// false means the pool is full and the walk resumes at the item.

#include "items/Data.h"
#include "items/Dynamic.h"
#include "items/Note.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/Tempo.h"
#include "model/Score.h"
#include "playback/ScorePlayer.h"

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

// The length of bar index + k bars in score order (0 past the end).
int BarLengthAt (CScore& score, int index)
{
    auto* b = score.GetBar (index);
    return b != nullptr && index >= 0 ? std::max (1, b->GetLength()) : 0;
}

// The sounding length of a head with the heads tied on from it: each following note of
// the same voice, in this cell and the next ones in score order, with a head of the same
// pitch that a tie enters.
int TiedLength (CScore& score, int track, int barIndex, const CRawNote& note, const TNoteHead& head)
{
    int length = std::max<int> (1, head.clocks);
    if (! head.TieOut())
        return length;
    int offset = 0; // clocks from the note's bar to the searched bar
    int from = note.GetClock();
    const CBarItem* after = &note;
    for (int b = barIndex; b < barIndex + 64; ++b)
    {
        auto* cell = score.GetTrkBar (track, b);
        if (cell == nullptr || ! cell->HasBuffer())
            return length;
        auto& items = cell->Items();
        const CBarItem* item = b == barIndex ? items.After (after) : items.First();
        for (; item != nullptr; item = items.After (item))
        {
            if (item->IsDeleted() || ! IsNote (item->type) || item->GetVoice() != note.GetVoice()
                || item->size < CRawNote::kFixedPart)
                continue;
            const auto& next = static_cast<const CRawNote&> (*item);
            const int heads = std::min<int> (next.GetHeadCount(), CRawNote::MaxHeads (next.size));
            for (int h = 0; h < heads; ++h)
            {
                const auto& nh = next.Head (h);
                if (nh.pitch == head.pitch && nh.TieIn())
                {
                    const int start = offset + next.GetClock();
                    length = std::max (length, start - from + std::max<int> (1, nh.clocks));
                    if (! nh.TieOut())
                        return length;
                    goto nextNote;
                }
            }
            return length; // the chain breaks at a note without the tied head
        nextNote:;
        }
        offset += BarLengthAt (score, b);
    }
    return length;
}

bool GenerateNote (CScorePlayer& player, CScore& score, int track, CTrkBar&, CBarItem& item)
{
    if (item.size < CRawNote::kFixedPart || track < 0)
        return true;
    auto& note = static_cast<CRawNote&> (item);
    auto* state = player.TrackState (track);
    if (state == nullptr)
        return true;
    const int voice = note.GetVoice();
    const int start = player.GeneratedClock() + note.GetPlayClock();
    int shift = 0;
    for (int i = 0; i < state->ottavaCount; ++i)
        if (start >= state->ottavas[(size_t) i].from && start < state->ottavas[(size_t) i].to)
            shift = state->ottavas[(size_t) i].shift;
    const int heads = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
    const auto* v = VoiceOf (score, track, voice);
    const int transpose = v != nullptr ? v->pitch : 0;
    for (int h = 0; h < heads; ++h)
    {
        const auto& head = note.Head (h);
        if (head.TieIn())
            continue; // sounded by the head the tie leaves
        const int key = head.pitch + shift + transpose;
        if (key < 0 || key > 127)
            continue;
        const int at = std::max (0, start + head.offsetTime);
        const int length = TiedLength (score, track, player.GeneratedBar(), note, head);
        if (! player.HasRoomFor (2))
            return false;
        auto e = NewEvent (player, score, track, voice, at, PlayEventKind::kNote);
        if (! e.valid)
            return true;
        int velocity = state->velocity[(size_t) voice];
        if (velocity <= 0)
            velocity = head.onVelocity > 0 ? head.onVelocity : kDefaultVelocity;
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

bool GenerateOttava (CScorePlayer& player, CScore& score, int track, CTrkBar&, CBarItem& item)
{
    if (item.size < (int) sizeof (COttava) || track < 0)
        return true;
    const auto& o = static_cast<const COttava&> (item);
    auto* state = player.TrackState (track);
    if (state == nullptr)
        return true;
    int end = player.GeneratedClock();
    const int span = std::clamp<int> (o.endBar, 0, 1000);
    for (int k = 0; k < span; ++k)
        end += BarLengthAt (score, player.GeneratedBar() + k);
    end += std::max<int> (0, o.endClock);
    if (state->ottavaCount >= (int) state->ottavas.size())
    {
        // The oldest span gives way.
        std::move (state->ottavas.begin() + 1, state->ottavas.end(), state->ottavas.begin());
        --state->ottavaCount;
    }
    state->ottavas[(size_t) state->ottavaCount++] = {player.GeneratedClock() + o.GetClock(), end + 1,
                                                     (int16_t) std::clamp<int> (o.pitchOffset, -48, 48)};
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
            break;
        case ItemType::kPatchChange:
            e->data1 = 0xc0;
            e->data2 = (uint8_t) (value & 0x7f);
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
    return player.InsertEvent (e.record);
}
} // namespace

void InstallDefaultGenerators()
{
    SetEventGenerator (ItemType::kNote, GenerateNote);
    SetEventGenerator (ItemType::kRawNote, GenerateNote);
    SetEventGenerator (ItemType::kTempo, GenerateTempo);
    SetEventGenerator (ItemType::kDynamic, GenerateDynamic);
    SetEventGenerator (ItemType::kPedal, GeneratePedal);
    SetEventGenerator (ItemType::kOttava, GenerateOttava);
    for (int code = ItemType::kAfterTouch; code <= ItemType::kOtherMidiData; ++code)
        SetEventGenerator (code, GenerateMidiData);
}
} // namespace kantorel
