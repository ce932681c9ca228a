// Clock recalculation of a cell: the durations of notes and rests are the truth, their
// clocks follow voice by voice; items between notes keep their place in time.

#include "items/AutoBeam.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "items/Slur.h"
#include "items/DrawContext.h"
#include "model/Score.h"
#include "model/CellItemContext.h"

#include <algorithm>
#include <array>

namespace kantorel
{
namespace
{
struct TVoiceState
{
    int notes = 0;
    int rests = 0;
    int graces = 0;
    double clock = 0.0;
    // The start of the last rest of the voice, -1 after a note.
    double restStart = -1.0;
    std::array<CBarItem*, 8> tuplets {};
    int depth = 0;
    std::vector<CBarItem*> waiting; // grace notes waiting for their main note
};
} // namespace

int CTrkBar::RecalcClocks (int* trackOut, int* voiceOut)
{
    auto* bar = GetBar();
    if (bar == nullptr || ! items.HasBuffer())
        return 0;
    const int length = std::max<int> (bar->meter.barClocks, 1);
    std::vector<CBarItem*> list;
    GetSortedItems (list);
    std::array<TVoiceState, 64> states;
    double content = 0.0;
    for (auto* item : list)
    {
        const int key = std::clamp (item->GetStaff() * 8 + item->GetVoice(), 0, 63);
        auto& s = states[(size_t) key];
        const int t = item->type;
        if (t == ItemType::kRawNote || IsMidiData (t) || (t == ItemType::kTempo && item->IsHidden()))
            continue;
        if (t == ItemType::kNote || t == ItemType::kRest)
        {
            auto& n = static_cast<CRawHead&> (*item);
            item->clock = (int16_t) std::min (s.clock, 32767.0);
            if (n.IsGrace())
            {
                ++s.graces;
                s.waiting.push_back (item);
                continue;
            }
            if (t == ItemType::kNote)
            {
                ++s.notes;
                if (s.waiting.size() > 1)
                {
                    const int offset = static_cast<CRawNote&> (*item).GetHeadCount() > 0
                                           ? static_cast<CRawNote&> (*item).Heads()[0].offsetTime
                                           : 0;
                    SpreadGraceNotes (s.waiting.data(), (int) s.waiting.size(), offset);
                }
                s.waiting.clear();
            }
            else
                ++s.rests;
            s.restStart = t == ItemType::kRest ? s.clock : -1.0;
            double d = n.GetDuration();
            if (n.HasRhythm (CRawHead::kHasTuplet) && s.depth > 0)
                d += 0.0001;
            if (s.depth > 0 && item->slot >= s.tuplets[(size_t) s.depth - 1]->Ops().GetEndSlot (*s.tuplets[(size_t) s.depth - 1]))
                --s.depth;
            if (t == ItemType::kRest && d >= length)
                d = length;
            s.clock += d;
            content = std::max (content, s.clock);
            continue;
        }
        if (t == ItemType::kTuplet)
        {
            if (s.depth < 8)
                s.tuplets[(size_t) s.depth++] = item;
        }
        else
            while (s.depth > 0
                   && s.tuplets[(size_t) s.depth - 1]->Ops().GetEndSlot (*s.tuplets[(size_t) s.depth - 1]) <= item->slot)
                --s.depth;
        // A syllable within a rest of its voice (a lyric line of its own, as a karaoke
        // file's words track) has no note to follow: it keeps its time.
        const bool restSyllable = t == ItemType::kLyric && s.restStart >= 0.0 && item->clock >= s.restStart
                                  && item->clock < s.clock;
        if (t != ItemType::kGuitarFrame && ! restSyllable)
            item->clock = (int16_t) std::min (s.clock, 32767.0);
        // A clef, symbol or pedal belongs to the end of the note or rest before it.
        if (t == ItemType::kClef || t == ItemType::kSymbol || t == ItemType::kPedal)
        {
            const int staff = t == ItemType::kPedal ? -1 : item->GetStaff();
            for (auto* prev : list)
            {
                if (prev == item)
                    break;
                if ((prev->type == ItemType::kNote || prev->type == ItemType::kRest) &&
                    (staff < 0 || prev->GetStaff() == staff))
                    item->clock = (int16_t) (prev->clock + (int) static_cast<CRawHead&> (*prev).GetDuration() - 1);
            }
        }
    }
    for (auto& s : states)
        if (s.waiting.size() > 1)
            SpreadGraceNotes (s.waiting.data(), (int) s.waiting.size(), 0);
    SortItems();

    // Items between notes take the time of their slot between the notes around them.
    std::vector<CBarItem*> pending;
    int g = 0, e = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        const int t = i->type;
        if (t == ItemType::kHairpin || t == ItemType::kDynamic || t == ItemType::kSymbol || t == ItemType::kPedal ||
            t == ItemType::kExpression)
            pending.push_back (i);
        else if (t == ItemType::kNote || t == ItemType::kRest)
        {
            const int u = i->clock, v = i->slot;
            for (auto* p : pending)
                p->clock = (int16_t) (v > e ? g + (int) ((float) (u - g) * (float) (p->slot - e) / (float) (v - e)) : u);
            pending.clear();
            g = u;
            e = v;
        }
    }
    for (auto* p : pending)
        p->clock = (int16_t) bar->SlotToClock (p->slot);
    SortItems();

    const int contentLength = (int) content;
    if (bar->actualLength != contentLength && score != nullptr)
    {
        bar->CalcActualLength();
        uint32_t start = 0;
        for (auto& b : score->GetBars())
        {
            b.scoreTime = start;
            start += (uint32_t) b.GetLength();
        }
    }
    if (bar->GetFlag (CBar::kPickup) && contentLength < length && contentLength > 0)
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (!IsMidiData (i->type) && i->type != ItemType::kRawNote)
                i->clock = (int16_t) std::min (i->clock + (length - contentLength), 32767);

    for (int key = 0; key < 64; ++key)
    {
        const auto& s = states[(size_t) key];
        const int end = (int) s.clock;
        const bool report = bar->GetFlag (CBar::kPickup) ? end > length
                                                         : end != 0 && end != length && (s.notes > 0 || s.rests > 1);
        if (report)
        {
            if (trackOut != nullptr)
                *trackOut = track;
            if (voiceOut != nullptr)
                *voiceOut = key;
            return end - length;
        }
    }
    return 0;
}

int CTrkBar::CheckRhythm() const
{
    const auto* bar = GetBar();
    if (bar == nullptr || ! items.HasBuffer())
        return 0;
    const int length = std::max<int> (bar->meter.barClocks, 1);
    std::array<double, 64> ends {};
    std::array<int, 64> notes {}, rests {};
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i->type != ItemType::kNote && i->type != ItemType::kRest)
            continue;
        const auto& n = static_cast<const CRawHead&> (*i);
        if (n.IsGrace())
            continue;
        const size_t key = (size_t) std::clamp (i->GetStaff() * 8 + i->GetVoice(), 0, 63);
        double d = n.GetDuration();
        if (i->type == ItemType::kRest)
        {
            ++rests[key];
            d = std::min<double> (d, length);
        }
        else
            ++notes[key];
        ends[key] += d;
    }
    for (size_t key = 0; key < 64; ++key)
    {
        // Tuplets leave a fraction of a clock.
        const int end = (int) (ends[key] + 0.5);
        const bool report = bar->GetFlag (CBar::kPickup) ? end > length
                                                         : end != 0 && end != length && (notes[key] > 0 || rests[key] > 1);
        if (report)
            return end - length;
    }
    return 0;
}

namespace
{
// Saves, through the task being built, the cells from `from` on that a beam stored in
// `from` spans: placing the beam turns the stems of its notes in each of them.
void SaveBeamSpan (CTrkBar& from, const CBarItem& beam, const CItemContext& ctx)
{
    auto* task = from.score != nullptr ? from.score->GetRunningEntry() : nullptr;
    if (task == nullptr)
        return;
    const int span = beam.Ops().GetBarSpan (beam, ctx);
    for (int d = 0; d <= span && from.Neighbour (d) != nullptr; ++d)
        task->SaveTrackBar (from.track, from.GetIndex() + d);
}

bool IsCarried (const CBarItem& i)
{
    return (i.type == ItemType::kNote || i.type == ItemType::kRest) && static_cast<const CRawHead&> (i).HasBeam()
           && static_cast<const CRawHead&> (i).HasRhythm (CRawHead::kHasCrossBeam);
}
} // namespace

void CTrkBar::RefitChangedBeams (int beamMode)
{
    // A changed beam of an earlier measure over notes of this one is fitted again in its
    // own cell, over its notes in every measure it spans.
    std::vector<CTrkBar*> earlier;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (IsCarried (*i))
        {
            CTrkBar* where = nullptr;
            if (auto* beam = FindBeam (*i, &where); beam != nullptr && beam->IsChanged() && where != nullptr
                                                    && where != this
                                                    && std::find (earlier.begin(), earlier.end(), where) == earlier.end())
                earlier.push_back (where);
        }
    for (auto* cell : earlier)
        cell->RefitChangedBeams (beamMode);

    const CCellItemContext cellItems (*this);
    // Changed beams are fitted to their notes again, one at a time: a beam that grows or
    // goes moves the records after it.
    const auto* bar = GetBar();
    BeginAutoBeam (items, bar != nullptr ? bar->meter : TMeter {}, true, 0, 0, cellItems);
    for (;;)
    {
        CBeam* beam = nullptr;
        for (auto* i = items.FirstLive(); i != nullptr && beam == nullptr; i = items.NextLive (i))
            if (i->type == ItemType::kBeam && i->IsChanged() && i->size >= CBeam::kFixedPart)
                beam = static_cast<CBeam*> (i);
        if (beam == nullptr)
            break;
        beam->SetChanged (false);
        SaveBeamSpan (*this, *beam, cellItems);
        UpdateBeam (*beam, beamMode, false);
    }
}

void CTrkBar::ReleaseCarriedNotes()
{
    // The later measures' notes and rests that a beam of an earlier measure carried: where
    // the beam is gone or no longer reaches them they lose its flags, up to the first
    // measure that carries none.
    auto* task = score != nullptr ? score->GetRunningEntry() : nullptr;
    for (CTrkBar* cell = IsLast() ? nullptr : Neighbour (1); cell != nullptr && cell->HasBuffer();
         cell = cell->IsLast() ? nullptr : cell->Neighbour (1))
    {
        bool carried = false, saved = false;
        for (auto* i = cell->items.FirstLive(); i != nullptr; i = cell->items.NextLive (i))
        {
            if (! IsCarried (*i))
                continue;
            carried = true;
            if (cell->FindBeam (*i) != nullptr)
                continue;
            if (! saved && task != nullptr)
                task->SaveTrackBar (cell->track, cell->GetIndex());
            saved = true;
            auto& head = static_cast<CRawHead&> (*i);
            head.SetHasBeam (false);
            head.SetRhythm (CRawHead::kHasCrossBeam, false);
        }
        if (! carried)
            break;
    }
}

void CTrkBar::PlaceSlur (CSlur& slur)
{
    const CCellItemContext cellItems (*this);
    const auto pair = slur.Ops().GetStaffVoice (slur);
    const auto noteAt = [pair] (CTrkBar& cell, int slot) -> CRawNote*
    {
        CBarItem* c = nullptr;
        while (cell.NextNote (c, pair))
            if (c->slot == slot)
                return static_cast<CRawNote*> (c);
        return nullptr;
    };
    CTrkBar* endCell = this;
    for (int k = 0; k < std::max<int> (slur.endBar, 0) && endCell != nullptr && ! endCell->IsLast(); ++k)
        endCell = endCell->Neighbour (1);
    auto* start = noteAt (*this, slur.slot);
    auto* end = endCell != nullptr ? noteAt (*endCell, slur.endSlot) : nullptr;
    if (start != nullptr)
        start->SetSlurStart (true);
    if (end != nullptr)
        end->SetSlurEnd (true);
    if (start != nullptr && end != nullptr)
    {
        // The notes between, in this cell and in the cells up to the end's; only those
        // of this cell are laid out where the collision test measures them.
        std::vector<const CRawHead*> between;
        int here = 0;
        for (CTrkBar* cell = this; cell != nullptr; cell = cell->Neighbour (1))
        {
            CBarItem* c = nullptr;
            while (cell->NextNoteOrRest (c, pair))
                if ((cell != this || c->slot > start->slot) && (cell != endCell || c->slot < end->slot))
                    between.push_back (static_cast<const CRawHead*> (c));
            if (cell == this)
                here = (int) between.size();
            if (cell == endCell || cell->IsLast())
                break;
        }
        slur.AutoPosition (*start, *end, between.data(), (int) between.size(), cellItems, here);
    }
}

int CTrkBar::UpdateChangedItems (int beamMode)
{
    if (! items.HasBuffer())
        return 0;
    // Remembered by their place in the buffer: the records move when ties and flags are
    // refreshed below.
    std::vector<int64_t> slurs;
    std::vector<TStaffVoice> tuplets; // the staff and voice of each changed tuplet
    RefitChangedBeams (beamMode);
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (! i->IsChanged())
            continue;
        if (i->type == ItemType::kBeam)
            i->SetChanged (false);
        else if (i->type == ItemType::kSlur && slurs.size() < 256)
            slurs.push_back ((int64_t) (reinterpret_cast<uint8_t*> (i) - items.Data()));
        else if (i->type == ItemType::kTuplet && tuplets.size() < 256)
            tuplets.push_back (i->GetStaffVoice());
    }
    // The changed tuplets of each staff and voice take the notes of their spans again.
    const int tupletMode = score != nullptr ? EngraverOf (score).tupletSide : -1;
    for (const auto pair : tuplets)
        UpdateTuplets (pair, tupletMode);
    // Notes whose beam is gone lose their beam flag.
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && static_cast<CRawHead&> (*i).HasBeam() &&
            FindBeam (*i) == nullptr)
            static_cast<CRawHead&> (*i).SetHasBeam (false);
    ReleaseCarriedNotes();
    // Slurs, last remembered first: their notes get the slur flags and the slur is placed
    // between them.
    for (auto it = slurs.rbegin(); it != slurs.rend(); ++it)
    {
        if (*it < 0 || *it + (int64_t) sizeof (CSlur) > items.Length())
            continue;
        auto& slur = *reinterpret_cast<CSlur*> (items.Data() + *it);
        if (slur.type != ItemType::kSlur || slur.size < (int) sizeof (CSlur))
            continue;
        slur.SetChanged (false);
        PlaceSlur (slur);
    }
    return ! tuplets.empty() ? RecalcClocks() : 0;
}
} // namespace kantorel
