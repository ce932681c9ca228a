// Multi-measure rests: runs of empty measures shown as one rest. The first measure of a
// run carries the run length and a rest record in every voice of every track; the other
// measures are hidden and counted in the first one's system, so that every system keeps
// the number of measures it shows.

#include "items/Jumper.h"
#include "items/MultiRest.h"
#include "items/Text.h"
#include "model/Score.h"
#include "model/StructureEdits.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kUnlimited = 32767;

bool SameMeter (const TMeter& a, const TMeter& b)
{
    constexpr uint8_t timeFlags = TMeter::kCommonTime | TMeter::kCutTime;
    return a.topNum == b.topNum && a.botNum == b.botNum && (a.flags & timeFlags) == (b.flags & timeFlags)
           && a.barClocks == b.barClocks && a.numPulses == b.numPulses;
}

// The measure's own items let it join a run; navigation marks only when allowed.
bool MeasureItemsAllowJoin (CBar& bar, bool navigationAllowed)
{
    auto& items = bar.Items();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i->type == ItemType::kText && i->size >= (int) sizeof (CText))
        {
            const int kind = static_cast<CText*> (i)->textType;
            if (kind == 1 || kind == 2)
                return false;
        }
        else if (i->type == ItemType::kEnding)
            return false;
        else if ((i->type == ItemType::kJumper || i->type == ItemType::kTextJumper) && i->size >= (int) sizeof (CJumper))
        {
            const int kind = static_cast<CJumper*> (i)->jumpType;
            if (kind == CJumper::kEndRepeat || (navigationAllowed && kind < CJumper::kEndRepeat))
                continue;
            return false;
        }
    }
    return true;
}

enum class TCellsAre
{
    kEmpty,    // rests and MIDI data only (key signatures and tempo marks where allowed)
    kContent,  // anything else shown
};

TCellsAre CellsOf (CScore& s, int b, bool firstOfRun)
{
    for (auto& track : s.GetTracks())
    {
        auto* cell = track.GetTrkBar (b);
        if (cell == nullptr)
            continue;
        auto& items = cell->Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            if (i->IsHidden() || i->type == ItemType::kRest || IsMidiData (i->type) || i->type == ItemType::kMultiRest)
                continue;
            if (firstOfRun && (i->type == ItemType::kKeySig || i->type == ItemType::kTempo))
                continue;
            return TCellsAre::kContent;
        }
    }
    return TCellsAre::kEmpty;
}

bool AnyVisibleNote (CScore& s)
{
    for (auto& track : s.GetTracks())
        for (auto& cell : track.Cells())
        {
            auto& items = cell.Items();
            for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
                if (IsNote (i->type) && ! i->IsHidden())
                    return true;
        }
    return false;
}

// The rest record used when the caller gives none.
struct TDefaultRest
{
    alignas (8) std::array<uint8_t, 64> bytes {};
    TDefaultRest()
    {
        auto* r = reinterpret_cast<CMultiRest*> (bytes.data());
        r->Init (CMultiRest::kCode, CMultiRest::kFixedSize);
        r->hOffset = 200;
    }
    const CBarItem& Get() const { return *reinterpret_cast<const CBarItem*> (bytes.data()); }
};

// Each system's shown measures, where a rest and the measures under it count as one.
std::vector<int> ShownPerSystem (const CScore& s)
{
    std::vector<int> shown;
    for (const auto& line : s.GetLines())
    {
        int n = 0;
        for (int b = line.firstBar; b < line.firstBar + line.numBars && b < s.GetBars().Count(); ++b)
            if (b >= 0 && ! s.GetBars()[b].GetFlag (CBar::kHidden))
                ++n;
        shown.push_back (n);
    }
    return shown;
}

// System counts that give each system the shown measures it had, the measures hidden
// under a rest going with the rest; the last system takes what is left.
std::vector<int> CountsKeepingShown (const CScore& s, const std::vector<int>& shown)
{
    std::vector<int> counts;
    int b = 0;
    const int total = s.GetBars().Count();
    for (size_t i = 0; i < shown.size() && b < total; ++i)
    {
        const bool last = i + 1 == shown.size();
        int n = 0, taken = 0;
        while (b < total && (last || taken < std::max (shown[i], 1)))
        {
            if (! s.GetBars()[b].GetFlag (CBar::kHidden))
                ++taken;
            ++n, ++b;
            // The measures under a rest stay with it.
            while (b < total && s.GetBars()[b].GetFlag (CBar::kHidden))
                ++n, ++b;
        }
        counts.push_back (n);
    }
    if (b < total)
    {
        if (counts.empty())
            counts.push_back (0);
        counts.back() += total - b;
    }
    return counts;
}
} // namespace

bool CScore::MakeMultiRest (int a, int b, int minimum, const CBarItem* item)
{
    b = std::min (b, bars.Count());
    if (a < 0 || a >= bars.Count() || b - a < std::max (minimum, 1))
        return false;
    const TDefaultRest fallback;
    const CBarItem& rest = item != nullptr ? *item : fallback.Get();
    if (rest.size < kBarItemHeaderSize || rest.size > kMaxItemSize)
        return false;
    ForgetStructurePlaces (*this);
    auto& first = bars[a];
    first.multiBarAmount = (int16_t) std::min (b - a, (int) kUnlimited);
    for (auto& track : tracks)
    {
        auto* cell = track.GetTrkBar (a);
        if (cell == nullptr)
            continue;
        for (int v = 0; v < std::max<int> (track.numVoices, 1); ++v)
        {
            auto* gap = cell->InsertGapAtClock (rest.clock, rest.size);
            if (gap == nullptr)
                return false;
            std::memcpy (gap, &rest, (size_t) rest.size);
            gap->SetVoice (v);
        }
    }
    first.numMBLineBars = (int16_t) (b - a);
    for (int m = a + 1; m < b; ++m)
    {
        bars[m].SetFlag (CBar::kHidden, true);
        bars[m].multiBarAmount = 0;
        bars[m].numMBLineBars = 0;
    }
    return true;
}

void CScore::MakeMultiRests (int a, int n, int minimum, int maximum, const CBarItem* item)
{
    if (bars.IsEmpty() || lines.IsEmpty())
        return;
    if (a == -1)
        a = std::clamp (current.bar, 0, bars.Count() - 1);
    if (a < 0 || a >= bars.Count() || n < 0)
        return;
    const int lastBar = bars.Count() - 1;
    const int end = (int) std::min<int64_t> ((int64_t) a + n, lastBar); // last measure of the range
    if (tracks.IsEmpty() || ! AnyVisibleNote (*this))
        maximum = kUnlimited;
    maximum = std::max (maximum, 1);
    minimum = std::max (minimum, 1);
    const int firstLine = bars[a].GetLine() != nullptr ? bars[a].GetLine()->GetIndex() : 0;
    ForgetStructurePlaces (*this);

    // What each system shows before; a rest dissolved below shows its measures again,
    // which then flow into the systems after it.
    const auto shown = ShownPerSystem (*this);
    for (int m = a; m <= end; ++m)
    {
        auto& bar = bars[m];
        bar.SetFlag (CBar::kHidden, false);
        if (bar.multiBarAmount > 0 && m < end)
        {
            // Dissolved: its rest records go with it, so that a new run is built once.
            bar.multiBarAmount = 0;
            bar.numMBLineBars = 0;
            for (auto& track : tracks)
                if (auto* cell = track.GetTrkBar (m))
                    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                        if (i->type == ItemType::kMultiRest)
                            i->MarkDeleted();
        }
    }

    const TDefaultRest fallback;
    CBarItem* scaled = nullptr;
    alignas (8) std::array<uint8_t, kMaxItemSize> scratch {};
    const auto restFor = [&] (int start) -> const CBarItem*
    {
        const CBarItem& base = item != nullptr ? *item : fallback.Get();
        if (base.size > kMaxItemSize || base.size < kBarItemHeaderSize)
            return nullptr;
        std::memcpy (scratch.data(), &base, (size_t) base.size);
        scaled = reinterpret_cast<CBarItem*> (scratch.data());
        scaled->scalePct = (uint8_t) std::clamp<int> (start == 0 ? 100 : multiRestPct, 1, 255);
        return scaled;
    };

    int runStart = CellsOf (*this, a, true) == TCellsAre::kEmpty ? a : a + 1;
    for (int m = a + 1; m <= end; ++m)
    {
        if (runStart > m - 1)
        {
            // No run is open: this measure may start one.
            runStart = CellsOf (*this, m, true) == TCellsAre::kEmpty ? m : m + 1;
            continue;
        }
        const bool navigationAllowed = m >= end - 1;
        const bool content = CellsOf (*this, m, false) == TCellsAre::kContent;
        const bool joins = SameMeter (bars[m].meter, bars[m - 1].meter) && bars[m].leftType == 0
                           && bars[m - 1].rightType == 0 && MeasureItemsAllowJoin (bars[m], navigationAllowed)
                           && ! content && m - runStart < maximum;
        if (joins)
            continue;
        if (m - runStart >= 2)
            MakeMultiRest (runStart, m, minimum, restFor (runStart));
        // The measure that did not join starts the next run unless it holds content.
        runStart = CellsOf (*this, m, true) == TCellsAre::kEmpty ? m : m + 1;
    }
    if (runStart <= end)
    {
        // The open run ends with the range (at the score's end when the range reaches it).
        const int stop = end == lastBar ? bars.Count() : end + 1;
        const bool wholeScore = runStart == 0 && stop == bars.Count();
        MakeMultiRest (runStart, stop, wholeScore ? 1 : minimum, restFor (runStart));
    }

    SetSystemBreaks (false, CountsKeepingShown (*this, shown));
    Renumber();
    for (int l = std::clamp (firstLine, 0, lines.Count() - 1); l < lines.Count(); ++l)
    {
        auto& line = lines[l];
        for (int b = line.firstBar; b < line.firstBar + line.numBars && b < bars.Count(); ++b)
            bars[b].userWidth = bars[b].bcWidth;
        line.Justify();
    }
    BreakPages (fullScore == nullptr);
}
} // namespace kantorel
