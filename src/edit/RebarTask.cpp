#include "edit/RebarTask.h"

#include "items/ItemOps.h"
#include "render/Units.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Tie.h"
#include "model/Bar.h"
#include "items/ItemBuffer.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace kantorel
{
namespace
{
// A live item of the run, copied out with its time from the run's start.
struct TMoved
{
    int64_t clock = 0;
    std::vector<uint8_t> bytes;
    // A spanner's end: its time from the run's start when it lies in the run; else the
    // measure (score index) and slot it keeps.
    bool spanner = false;
    int64_t endClock = -1;
    int endBar = 0, endSlot = 0;
    CBarItem& Item() { return *reinterpret_cast<CBarItem*> (bytes.data()); }
};

bool IsNoteOrRest (const CBarItem& i)
{
    return i.type == ItemType::kNote || i.type == ItemType::kRest;
}

bool IsMainNoteOrRest (const CBarItem& i)
{
    return IsNoteOrRest (i) && ! static_cast<const CRawHead&> (i).IsGrace();
}

[[noreturn]] void Abort()
{
    throw std::bad_alloc();
}

// The target measures of the run: where each starts, counted from the run's start.
struct TTargets
{
    int first = 0;
    std::vector<int64_t> starts; // one more than measures: the end of the last
    int Count() const { return (int) starts.size() - 1; }
    // The measure (index into the run) whose time holds the clock; -1 past the end.
    int Find (int64_t clock) const
    {
        auto it = std::upper_bound (starts.begin(), starts.end(), clock);
        const int k = (int) (it - starts.begin()) - 1;
        return k >= 0 && k < Count() ? k : -1;
    }
};

// The longest written value not above the clocks (with up to two dots), in clocks.
int LongestValue (CRawHead& scratch, int clocks, int& index, int& dots)
{
    CTrkBar::WrittenDuration (clocks, index, dots);
    scratch.SetIndex (index);
    scratch.SetNumDots (dots);
    return (int) scratch.GetDuration();
}

// The same for a note of a tuplet, keeping its ratio: the longest value whose tuplet
// time fits the clocks and comes out in whole clocks; 0 when none does.
int LongestTupletValue (CRawHead& scratch, int clocks)
{
    const int top = scratch.tupletTop, bot = scratch.tupletBot;
    if (top <= 0 || bot <= 0)
        return 0;
    int written = (int) ((int64_t) clocks * top / bot);
    while (written > 0)
    {
        int index = 0, dots = 0;
        CTrkBar::WrittenDuration (written, index, dots);
        scratch.SetIndex (index);
        scratch.SetNumDots (dots);
        const double actual = scratch.GetDuration();
        if (actual <= 0.0)
            return 0;
        const int whole = (int) actual;
        if (whole == actual && whole <= clocks)
            return whole;
        // A value whose tuplet time has a fraction of a clock: try the next shorter one.
        const int value = (int) ((int64_t) whole * top / bot);
        written = std::min (written - 1, value);
    }
    return 0;
}

// A copy of the record at the clock in the cell, its slot from the clock.
CBarItem* Store (CScore& score, CTrkBar& cell, CBarItem& record, int clock)
{
    record.SetClock (clock);
    auto* bar = score.GetBar (cell.GetIndex());
    record.SetSlot (bar != nullptr ? bar->ClockToSlot (clock, false) : 0);
    record.SetSelected (false);
    auto* stored = cell.AddItem (record);
    if (stored == nullptr)
        Abort();
    return stored;
}

// Places a note: whole when it fits its measure (or carries a tuplet ratio or is a grace
// note), else cut at the barlines into tied notes of written values.
void PlaceNote (CScore& score, int track, const TTargets& targets, TMoved& moved)
{
    auto& note = static_cast<CRawNote&> (moved.Item());
    int k = targets.Find (moved.clock);
    if (k < 0)
        Abort();
    auto* cell = score.GetTrkBar (track, targets.first + k);
    if (cell == nullptr)
        Abort();
    const int64_t length = std::max (1, (int) note.GetDuration());
    if (note.IsGrace() || moved.clock + length <= targets.starts[(size_t) k + 1])
    {
        Store (score, *cell, note, (int) (moved.clock - targets.starts[(size_t) k]));
        return;
    }
    // The pieces: each barline cuts, and a piece that no written value fills is made of
    // several tied values.
    std::vector<bool> tieIn, tieOut;
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        tieIn.push_back (note.Head (h).TieIn());
        tieOut.push_back (note.Head (h).TieOut());
    }
    int64_t at = moved.clock, left = length;
    bool first = true;
    while (left > 0)
    {
        k = targets.Find (at);
        if (k < 0)
            Abort();
        cell = score.GetTrkBar (track, targets.first + k);
        if (cell == nullptr)
            Abort();
        const int room = (int) std::min<int64_t> (left, targets.starts[(size_t) k + 1] - at);
        int index = 0, dots = 0;
        // A tuplet's note keeps its ratio where a tuplet value fills the piece; otherwise
        // the piece is written in plain values and leaves the tuplet.
        int value = note.tupletTop != 0 ? LongestTupletValue (note, room) : 0;
        if (value <= 0)
        {
            note.tupletTop = note.tupletBot = 0;
            note.SetRhythm (CRawHead::kHasTuplet, false);
            value = LongestValue (note, room, index, dots);
        }
        if (value <= 0)
            Abort();
        const bool more = left > value;
        for (int h = 0; h < note.GetHeadCount(); ++h)
        {
            auto& head = note.Head (h);
            head.clocks = (int16_t) std::min (value, 32767);
            head.SetTieIn (first ? (bool) tieIn[(size_t) h] : ! head.IsHidden());
            head.SetTieOut (more ? ! head.IsHidden() : (bool) tieOut[(size_t) h]);
            if (! first)
                head.SetShowAcc (false);
        }
        Store (score, *cell, note, (int) (at - targets.starts[(size_t) k]));
        at += value;
        left -= value;
        first = false;
    }
}

// Ties from every head marked as tied on to the next note of its staff and voice.
void TieNotes (CScore& score, int track, const TTargets& targets)
{
    for (int k = 0; k < targets.Count(); ++k)
    {
        auto* cell = score.GetTrkBar (track, targets.first + k);
        if (cell == nullptr)
            continue;
        std::vector<std::vector<uint8_t>> ties;
        for (CBarItem* i = nullptr; cell->NextNoteAnyVoice (i);)
        {
            auto& note = static_cast<CRawNote&> (*i);
            bool wanted = false;
            for (int h = 0; h < note.GetHeadCount(); ++h)
                wanted = wanted || (note.Head (h).TieOut() && cell->FindTieFrom (note, h) == nullptr);
            if (! wanted)
                continue;
            int nextCell = cell->GetIndex();
            auto* next = cell->FindNextNoteAfter (note.GetStaffVoice(), note.slot, &nextCell);
            if (next == nullptr)
                continue;
            const bool sameMeasure = nextCell == cell->GetIndex();
            CItemArray made;
            CreateTies (note, sameMeasure, next->slot, 1, made, false);
            for (int t = 0; t < made.CountItems(); ++t)
            {
                auto* r = static_cast<CBarItem*> (made.ItemAt (t));
                if (r == nullptr)
                    break;
                auto& tie = static_cast<CTie&> (*r);
                bool fromTiedHead = false;
                for (int h = 0; h < note.GetHeadCount(); ++h)
                    fromTiedHead = fromTiedHead || (note.Head (h).TieOut() && note.Head (h).sPos == tie.startSPos
                                                    && cell->FindTieFrom (note, h) == nullptr);
                if (! fromTiedHead)
                    continue;
                tie.SetTransient (false);
                tie.SetEndPos (std::max (0, nextCell - cell->GetIndex()), next->slot);
                const auto* b = reinterpret_cast<const uint8_t*> (r);
                ties.emplace_back (b, b + r->size);
            }
        }
        for (auto& t : ties)
            if (cell->AddItem (*reinterpret_cast<CBarItem*> (t.data())) == nullptr)
                Abort();
    }
}
// Where a spanner of measure `bar` ends: its time from the run's start when the end lies
// in the run, else the measure and slot. Items without an end of their own are no
// spanners.
void FindSpannerEnd (CScore& score, int bar, const CBarItem& item, const CRebarTask::TRun& run,
                     const std::vector<int64_t>& sourceStarts, TMoved& m)
{
    const auto& ops = item.Ops();
    const int span = std::max (0, ops.GetBarSpan (item, kUnplacedContext));
    const int endSlot = ops.GetEndSlot (item);
    if (span == 0 && endSlot == ops.GetSlot (item))
        return;
    m.spanner = true;
    m.endBar = bar + span;
    m.endSlot = endSlot;
    if (m.endBar > run.last)
        return;
    auto* end = score.GetBar (m.endBar);
    if (end == nullptr)
        return;
    m.endClock = sourceStarts[(size_t) (m.endBar - run.first)] + std::max (0, end->SlotToClock (endSlot));
}

// A placed spanner, found again in its cell by kind, clock and voice once the measures
// are spaced (the records move as the cells fill).
struct TRebarEnd
{
    TMoved* moved;
    int track, target, clock, type, staffVoice;
    bool done = false;
};

// The slot of a clock in the cell: a note or rest starting there gives its own (the ends
// of slurs and hairpins sit on notes), else the measure's mapping.
int SlotAtClock (CScore& score, CTrkBar& cell, int staffVoice, int clock)
{
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        if (IsMainNoteOrRest (*i) && i->clock == clock && i->GetStaffVoiceIndex() == staffVoice)
            return i->slot;
    auto* bar = score.GetBar (cell.GetIndex());
    return bar != nullptr ? std::clamp (bar->ClockToSlot (clock, false), 0, kSlotsPerMeasure) : 0;
}

// The ends are listed by track, then by target measure (each track's items are placed in
// time order), so a cell looks only at its own.
struct TEndOrder
{
    using Key = std::pair<int, int>;
    bool operator() (const TRebarEnd& e, Key key) const { return Key (e.track, e.target) < key; }
    bool operator() (Key key, const TRebarEnd& e) const { return key < Key (e.track, e.target); }
};

void PlaceSpannerEnds (CScore& score, CTrkBar& cell, int track, int target, const TTargets& targets,
                       std::vector<TRebarEnd>& ends)
{
    const auto [from, to] = std::equal_range (ends.begin(), ends.end(), TEndOrder::Key (track, target), TEndOrder());
    if (from == to)
        return;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        for (auto& e : std::span (from, to))
        {
            if (e.done || e.type != i->type || e.clock != i->clock || e.staffVoice != i->GetStaffVoiceIndex())
                continue;
            e.done = true;
            const auto& ops = i->Ops();
            const int startBar = targets.first + target;
            int endBar = e.moved->endBar, endSlot = e.moved->endSlot;
            if (e.moved->endClock >= 0)
            {
                int k = targets.Find (e.moved->endClock);
                if (k < 0)
                    k = targets.Count() - 1;
                k = std::max (k, target);
                endBar = targets.first + k;
                const int clock = (int) std::min<int64_t> (e.moved->endClock - targets.starts[(size_t) k],
                                                           targets.starts[(size_t) k + 1] - targets.starts[(size_t) k]);
                auto* endCell = score.GetTrkBar (track, endBar);
                endSlot = endCell != nullptr ? SlotAtClock (score, *endCell, e.staffVoice, clock) : endSlot;
            }
            else if (e.moved->endBar > targets.first + targets.Count() - 1)
                endBar = e.moved->endBar; // past the run: the same measure as before
            ops.SetBarSpan (*i, std::max (0, endBar - startBar));
            ops.SetEndSlot (*i, endSlot);
            break;
        }
}
} // namespace

int CRebarTask::TargetLength (CScore& score, int bar, int content)
{
    auto* b = score.GetBar (bar);
    if (b == nullptr)
        return 1;
    // A pickup keeps the length it has.
    return b->GetFlag (CBar::kPickup) ? std::max (1, content) : std::max<int> (1, b->meter.barClocks);
}

int CRebarTask::ContentLength (CScore& score, int bar)
{
    auto* b = score.GetBar (bar);
    if (b == nullptr)
        return 0;
    int longest = 0;
    for (auto& track : score.GetTracks())
    {
        auto* cell = track.GetTrkBar (bar);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (IsMainNoteOrRest (*i))
                longest = std::max (longest, i->clock + (int) static_cast<const CRawHead&> (*i).GetDuration());
    }
    return longest > 0 ? longest : (int) b->meter.barClocks;
}

bool CRebarTask::FindRun (CScore& score, int first, TRun& run)
{
    const int count = score.GetBars().Count();
    if (first < 0 || first >= count)
        return false;
    run = {};
    run.first = run.last = first;
    int64_t difference = 0;
    for (int b = first; b < count; ++b)
    {
        const int content = ContentLength (score, b);
        const int meter = TargetLength (score, b, content);
        if (b == first && meter == content)
            return false;
        difference += meter - content;
        run.meterClocks += meter;
        run.contentClocks += content;
        run.last = b;
        if (difference == 0)
            break;
    }
    return true;
}

void CRebarTask::Execute()
{
    if (score == nullptr || score->IsEmpty())
        return;
    const int first = std::clamp (score->GetCurrent().bar, 0, score->GetBars().Count() - 1);
    TRun run;
    if (! FindRun (*score, first, run))
        return;
    if (! SaveFrom (-1, first))
        Abort();

    // Where each measure's content began before: the sum of the content before it.
    std::vector<int64_t> sourceStarts;
    std::vector<int> targetLengths;
    int64_t start = 0;
    for (int b = run.first; b <= run.last; ++b)
    {
        const int content = ContentLength (*score, b);
        sourceStarts.push_back (start);
        targetLengths.push_back (TargetLength (*score, b, content));
        start += content;
    }

    // The content of the run, per track, with each item's time from the run's start.
    // Rests and beams are made again afterwards; ties again from the heads' tie marks.
    const int tracks = score->GetTracks().Count();
    std::vector<std::vector<TMoved>> moved ((size_t) tracks);
    std::vector<TRebarEnd> ends;
    std::vector<std::set<std::pair<int, int>>> voices ((size_t) tracks);
    for (int b = run.first; b <= run.last; ++b)
        for (int t = 0; t < tracks; ++t)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                if (IsNoteOrRest (*i))
                    voices[(size_t) t].insert ({i->GetStaff(), i->GetVoice()});
                if (i->type == ItemType::kRest || i->type == ItemType::kBeam || i->type == ItemType::kTie)
                    continue;
                TMoved m;
                m.clock = sourceStarts[(size_t) (b - run.first)] + i->clock;
                FindSpannerEnd (*score, b, *i, run, sourceStarts, m);
                const auto* bytes = reinterpret_cast<const uint8_t*> (i);
                m.bytes.assign (bytes, bytes + i->size);
                moved[(size_t) t].push_back (std::move (m));
            }
            cell->MarkAllDeleted();
            cell->Compact();
        }

    // Measures after the score's end for content that needs more room than the meters
    // give; they take the meter of the measure before them.
    TTargets targets;
    targets.first = run.first;
    int64_t end = 0;
    for (int length : targetLengths)
    {
        targets.starts.push_back (end);
        end += length;
    }
    int appended = 0;
    if (run.last == score->GetBars().Count() - 1)
    {
        const int meter = std::max<int> (1, score->GetBar (run.last)->meter.barClocks);
        while (end < run.contentClocks)
        {
            targets.starts.push_back (end);
            end += meter;
            ++appended;
        }
        if (appended > 0 && score->InsertBars (score->GetBars().Count(), appended) == nullptr)
            Abort();
    }
    targets.starts.push_back (end);

    for (int t = 0; t < tracks; ++t)
    {
        auto& list = moved[(size_t) t];
        std::stable_sort (list.begin(), list.end(), [] (const TMoved& a, const TMoved& b) { return a.clock < b.clock; });
        for (auto& m : list)
        {
            if (m.Item().type == ItemType::kNote)
            {
                PlaceNote (*score, t, targets, m);
                continue;
            }
            const int k = targets.Find (m.clock);
            auto* cell = k >= 0 ? score->GetTrkBar (t, targets.first + k) : nullptr;
            if (cell == nullptr)
                Abort();
            const int clock = (int) (m.clock - targets.starts[(size_t) k]);
            Store (*score, *cell, m.Item(), clock);
            if (m.spanner)
                ends.push_back ({&m, t, k, clock, m.Item().type, m.Item().GetStaffVoiceIndex()});
        }
        TieNotes (*score, t, targets);
        voices[(size_t) t].insert ({0, 0});
        for (int k = 0; k < targets.Count(); ++k)
        {
            auto* cell = score->GetTrkBar (t, targets.first + k);
            if (cell == nullptr)
                continue;
            for (const auto& [s, v] : voices[(size_t) t])
                if (! cell->FillWithRests ({s, v}, 0, false, true))
                    Abort();
            for (const auto& [s, v] : voices[(size_t) t])
                cell->Rebeam ({s, v}, v);
            cell->RecalcClocks();
            cell->RecalcAccidentals();
            cell->CountUsedVoices();
        }
    }

    score->Renumber();
    score->UpdateBarStates();
    for (int k = 0; k < targets.Count(); ++k)
        if (auto* bar = score->GetBar (targets.first + k))
        {
            bar->CalcActualLength();
            bar->CalcSpacing (true);
            for (int t = 0; t < tracks; ++t)
                if (auto* cell = score->GetTrkBar (t, targets.first + k))
                    cell->AssignSlots (0, 32767);
        }
    // The spanners' ends follow the measure their end time landed in, now that the
    // measures are spaced.
    for (int k = 0; k < targets.Count(); ++k)
        for (int t = 0; t < tracks; ++t)
            if (auto* cell = score->GetTrkBar (t, targets.first + k))
                PlaceSpannerEnds (*score, *cell, t, k, targets, ends);
    for (int k = 0; k < targets.Count(); ++k)
        score->RelayoutBarSystem (targets.first + k);
    SetRepaintAll();
    SetRepaintLinearViews();
    SetChanged();
}

void InstallRebarTask (const TTaskMakerSetter& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CRebarTask",
                  [] (CScore& score, const juce::String& name, int, int) -> std::unique_ptr<CScoreTask>
                  {
                      auto task = std::make_unique<CRebarTask>();
                      if (! task->Begin (&score, name))
                          return nullptr;
                      return task;
                  });
}
} // namespace kantorel
