// Measure states derived from what comes before: running tempo, keys and clefs at
// system starts, shown meters, courtesy warnings, the tempo map and the start times.

#include "items/Clef.h"
#include "items/Expression.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/PageText.h"
#include "model/CellItemContext.h"
#include "items/DrawContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "render/Units.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Artist.h"

#include <cstring>

namespace kantorel
{
namespace
{
// The same meter, however it is drawn: an opaque meter is no change of meter.
bool SameMeter (const TMeter& a, const TMeter& b)
{
    TMeter x = a, y = b;
    x.flags = (uint8_t) (x.flags & ~TMeter::kOpaque);
    y.flags = (uint8_t) (y.flags & ~TMeter::kOpaque);
    return std::memcmp (&x, &y, sizeof (TMeter)) == 0;
}

TTempoState BarTempo (const CBar& bar)
{
    TTempoState t;
    t.tempo = bar.tempo > 0 ? bar.tempo : 12000;
    t.beatUnit = std::clamp<int> (bar.tempoNoteHead, 0, 7);
    t.dotted = bar.tempoNoteDot != 0;
    return t;
}

// Tempo-change expressions of a measure's own items enter their ramps, in the beat unit
// of the tempo in force; bars past the end of the score count 0 clocks, so a ramp that
// reaches beyond the score ends with it.
TTempoRampFn RampsOf (const CScore& s)
{
    return [&s] (const CBarItem& item, TTempoMap& map, const TTempoMeasure& measure, const TTempoState& running)
    {
        if (item.type != CExpression::kType || item.size < CExpression::kFixedSize)
            return false;
        const auto& e = static_cast<const CExpression&> (item);
        if (e.GetKind() != 1)
            return false;
        auto entry = [&map, &measure] (int clock, int value, int raw)
        { return map.SetPoint (measure.index, clock, value, raw); };
        auto barLength = [&s, &measure] (int bars)
        {
            const int64_t b = (int64_t) measure.index + bars;
            return b >= 0 && b < s.GetBars().Count() ? std::max (1, s.GetBars()[(int) b].GetLength()) : 0;
        };
        return e.AddTempoRamp (entry, measure.startClock + e.clock, running.beatUnit, running.dotted, barLength);
    };
}

// Fills the tempo map from the measures' tempo marks and ramps, gives every measure its start
// time and tempo, and returns the score's length in ms.
double BuildTimes (CScore& s, TTempoMap& map)
{
    std::vector<TTempoMeasure> measures ((size_t) s.GetBars().Count());
    for (int b = 0; b < s.GetBars().Count(); ++b)
    {
        auto& bar = s.GetBars()[b];
        auto& m = measures[(size_t) b];
        m.index = b;
        m.startClock = (int) bar.scoreTime;
        m.barClocks = std::max (1, bar.GetLength());
        m.tempo = b == 0 ? BarTempo (bar) : TTempoState {};
        m.items = bar.HasItemBuffer() ? &bar.Items() : nullptr;
    }
    const double total = BuildTempoMap (map, measures, RampsOf (s));
    for (int b = 0; b < s.GetBars().Count(); ++b)
    {
        auto& bar = s.GetBars()[b];
        const auto& m = measures[(size_t) b];
        bar.smpteTime = m.startTime;
        bar.tempo = (uint16_t) std::clamp (m.tempo.tempo, 0, 65535);
        bar.tempoNoteHead = m.tempo.beatUnit;
        bar.tempoNoteDot = m.tempo.dotted ? 1 : 0;
    }
    return total;
}
// A key signature of a track at position j of its system: redundant ones are deleted,
// those at a system start are drawn by the staff, changes inside a system widen the
// measure; the track's key becomes its key.
void ApplyKeySig (CKeySig& k, int& key, int& colour, int clef, CLine& line, int track, int j, CBar& bar, CBar* prev,
                  bool firstSystem, bool scroll)
{
    k.prevKey = (uint8_t) std::clamp (key, 0, 255);
    k.clef = (uint8_t) std::clamp (clef, 0, 255);
    const int symbols = k.GetSymbolCount();
    const int before = k.Has (CKeySig::kBeforeBar) ? k.GetCancelCount() : 0;
    k.numSpaces = (uint8_t) std::clamp (symbols - before, 0, 255);
    if (k.Has (CKeySig::kCourtesy))
    {
        bar.SetFlag (CBar::kHasWarning, true);
        bar.warningWidth = (int16_t) std::min (32767, 100 * symbols);
        return;
    }
    k.SetFlag (CKeySig::kDontShow, false);
    auto* staff = line.GetStaff (track);
    if (k.Key() == key)
    {
        // The first measure's signature states the track's own key, which the first
        // system's header draws: its colour is the header's.
        if (firstSystem && j == 0)
            colour = k.colour;
        k.MarkDeleted();
        if (staff != nullptr)
            staff->keySigColor = (int16_t) colour;
        return;
    }
    // A new key brings its colour (the item's code: 0 none, n palette entry n - 1), also
    // to the staff that draws it at a system start.
    colour = k.colour;
    if (j == 0 && !scroll)
    {
        k.SetFlag (CKeySig::kDontShow, true);
        if (staff != nullptr)
        {
            staff->key = (int16_t) k.Key();
            staff->keySigColor = (int16_t) colour;
        }
        if (firstSystem)
            k.MarkDeleted();
        else if (k.Has (CKeySig::kWarning) && prev != nullptr)
            prev->SetFlag (CBar::kHasWarning, true);
    }
    else
    {
        bar.keySigSize = std::max<int> (bar.keySigSize, 97 * k.numSpaces);
        if (before > 0 && prev != nullptr)
        {
            prev->warningWidth = (int16_t) std::max<int> (prev->warningWidth, 97 * before);
            prev->SetFlag (CBar::kHasWarning, true);
        }
    }
    key = k.Key();
}
} // namespace

void CScore::RecalcScoreTimes()
{
    uint32_t t = 0;
    for (auto& bar : bars)
    {
        bar.scoreTime = t;
        t += (uint32_t) std::max (0, bar.GetLength());
    }
}

void CScore::RebuildTempoMap()
{
    if (bars.IsEmpty())
        return;
    totalTime = BuildTimes (*this, tempoMap);
}

void CScore::UpdateBarStates()
{
    if (bars.IsEmpty())
        return;
    RecalcScoreTimes();
    // Per-track state is sized by the track count: the track limit is kept by the
    // readers and the track insertion, not by this walk.
    struct TTrackState
    {
        int key = 0;
        int keyColour = -1;
        int clefs[4] {};
    };
    std::vector<TTrackState> state ((size_t) tracks.Count());
    if (auto* first = lines.GetAt (0))
        for (int t = 0; t < tracks.Count(); ++t)
            if (auto* st = first->GetStaff (t))
            {
                state[(size_t) t].key = st->key;
                state[(size_t) t].keyColour = st->keySigColor;
                for (int k = 0; k < 3; ++k)
                    state[(size_t) t].clefs[k] = st->clefs[k];
                state[(size_t) t].clefs[3] = st->clefs[0];
            }
    const CBar* prev = nullptr;
    int running = 0;
    for (int li = 0; li < lines.Count(); ++li)
    {
        auto& line = lines[li];
        if (auto* arr = line.GetStaffArray())
            for (int t = 0; t < arr->Count() && t < tracks.Count(); ++t)
            {
                auto& st = (*arr)[t];
                for (int k = 0; k < 3; ++k)
                    st.clefs[k] = state[(size_t) t].clefs[k];
                st.key = (int16_t) state[(size_t) t].key;
                st.keySigColor = (int16_t) state[(size_t) t].keyColour;
                const auto& track = tracks[t];
                const auto draw = [&track] (int bit) { return (track.drawFlags & (1 << bit)) != 0; };
                const bool hideKeySigs = (track.staffFlags & 1) != 0;
                st.SetTrackType (track.trackType);
                st.SetFlagB (CStaff::kHideMeterBit, !draw (2));
                st.SetFlagB (CStaff::kShowClefBit,
                             draw (1) && !st.GetFlagB (CStaff::kHideClefBit) && !(li > 0 && draw (7)));
                st.SetFlagB (CStaff::kNoKeyAtStartBit, li == 0 ? !draw (3) : (!draw (3) || hideKeySigs));
                st.SetFlagB (CStaff::kShowMeterBit, li == 0 && !st.GetFlagB (CStaff::kHideMeterBit));
                st.SetFlagA (CStaff::kDrawBarlineBit, draw (4));
            }
        int maxSpacing = 0;
        if (auto* arr = line.GetStaffArray())
        {
            for (auto& st : *arr)
                if (st.clefs[0] != 13 && st.spaceSize > maxSpacing)
                {
                    maxSpacing = st.spaceSize;
                    line.maxFontSize = st.fontSize;
                }
            if (maxSpacing == 0 && arr->Count() > 0)
                maxSpacing = (*arr)[0].spaceSize;
        }
        line.maxSpacing = maxSpacing;
        line.firstBar = running;
        for (int j = 0; j < line.numBars && running < bars.Count(); ++j, ++running)
        {
            auto& bar = bars[running];
            bar.SetFlag (CBar::kShowMeter, false);
            bar.SetFlag (CBar::kHasWarning, false);
            bar.keySigWidth = 0;
            bar.warningWidth = 0;
            bar.keySigSize = 0;
            bar.clefRoom = 0;
            bar.clefInHeader = false;
            for (int t = 0; t < tracks.Count(); ++t)
                if (auto* cell = tracks[t].Cells().GetAt (running))
                {
                    auto& ts = state[(size_t) t];
                    cell->keyInForce = ts.key;
                    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    {
                        const int sub = std::clamp (i->GetStaff(), 0, 3);
                        if (i->type == CClef::kType)
                        {
                            const int kind = static_cast<const CClef*> (i)->Kind();
                            ts.clefs[sub] = kind;
                            // A change at the start of a measure within the system takes room
                            // in the measure's header (the system's first measure shows its
                            // clef in the system's own header).
                            if (j > 0 && i->clock == 0 && i->slot < kSlotsPerMeasure)
                                bar.clefRoom = std::max<int32_t> (bar.clefRoom, ClefRoom (CurrentArtist(), kind));
                            // A change at the start of a later system is shown by that
                            // system's header, as a key signature there is; the item itself
                            // does not draw (the first system's header is the track's own
                            // clef, which an item must not overwrite).
                            if (j == 0 && li > 0 && !scrollView && i->clock == 0 && i->slot < kSlotsPerMeasure)
                            {
                                bar.clefInHeader = true;
                                if (auto* arr = line.GetStaffArray(); arr != nullptr && t < arr->Count() && sub < 3)
                                    (*arr)[t].clefs[sub] = kind;
                            }
                        }
                        else if (i->type == CKeySig::kType)
                            ApplyKeySig (*static_cast<CKeySig*> (i), ts.key, ts.keyColour, ts.clefs[sub], line, t, j,
                                         bar, prev != nullptr ? &bars[running - 1] : nullptr, li == 0, scrollView);
                    }
                }
            const bool needsMeter = bar.GetFlag (CBar::kAlwaysShowMeter) || (prev != nullptr && !SameMeter (bar.meter, prev->meter));
            if (needsMeter)
            {
                if (j > 0 || scrollView)
                    bar.SetFlag (CBar::kShowMeter, j > 0);
                else if (auto* arr = line.GetStaffArray())
                {
                    for (auto& st : *arr)
                        if (!st.GetFlagB (CStaff::kHideMeterBit))
                            st.SetFlagB (CStaff::kShowMeterBit, true);
                    // Shown before the break too: the measure before it draws the meter.
                    if (bar.meter.showAtBreaks() && running > 0)
                        bars[running - 1].SetFlag (CBar::kHasWarning, true);
                }
            }
            bar.CalcHeaderSpace();
            prev = &bar;
        }
        line.CalcHeaderSpace();
    }
    // Once the measures have their headers, the items lay themselves out; then each
    // measure's furthest reach into the following ones, from its endings and its cells.
    // The times come after the items, so a ramp pulled back to the last measure plays as
    // it draws.
    LayOutItems();
    totalTime = BuildTimes (*this, tempoMap);
    for (int b = 0; b < running; ++b)
    {
        auto& bar = bars[b];
        bar.maxCrossBar = 0;
        for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
            if (i->type == 50 && !i->IsHidden())
                bar.maxCrossBar =
                    (int16_t) std::clamp<int> (i->Ops().GetBarSpan (*i, kUnplacedContext), bar.maxCrossBar, 32767);
        for (int t = 0; t < tracks.Count(); ++t)
            if (auto* cell = tracks[t].Cells().GetAt (b))
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    bar.maxCrossBar =
                        (int16_t) std::clamp<int> (i->Ops().GetBarSpan (*i, kUnplacedContext), bar.maxCrossBar, 32767);
    }
}

void CBar::LayOutItems()
{
    if (score == nullptr || line == nullptr)
        return;
    // The measure's items lay out in the cell of the system's first visible staff.
    auto* staff = line->GetStaff (CLine::kFirstVisible);
    TCellPlaces places{
        nullptr, this, line, staff, staff != nullptr ? score->GetTracks().GetAt (staff->GetIndex()) : nullptr, score};
    if (staff != nullptr)
        if (auto* cell = score->GetTrkBar (staff->GetIndex(), GetIndex()))
            places = CCellItemContext::PlacesOf (*cell);
    const CCellItemContext context (places);
    for (auto* i = Items().FirstLive(); i != nullptr; i = Items().NextLive (i))
        i->Ops().LayOut (*i, context);
}

void CScore::LayOutItems()
{
    for (auto& bar : bars)
        bar.LayOutItems();
    for (auto& track : tracks)
        for (auto& cell : track.Cells())
            cell.LayOutItems();
    for (auto* i = pageItems.FirstLive(); i != nullptr; i = pageItems.NextLive (i))
    {
        const int page = i->type == CPageText::kCode ? static_cast<const CPageText&> (*i).pageNumber : 0;
        const CPageItemContext context (this, std::max (0, page));
        i->Ops().LayOut (*i, context);
    }
}
} // namespace kantorel
