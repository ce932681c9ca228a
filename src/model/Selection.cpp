#include "model/Selection.h"

#include "items/ItemOps.h"
#include "items/RawHead.h"
#include "model/Score.h"

namespace kantorel
{
void CSelection::Clear()
{
    auto* keep = score;
    *this = CSelection (keep);
}

void CSelection::ExtendBounds (CBarItem& item, int head, CTrkBar* cell)
{
    if (cell != nullptr && score != nullptr)
    {
        const int t = cell->track;
        const int m = cell->GetIndex();
        const int s = item.GetStaff();
        int system = 0, page = 0;
        if (const auto* bar = score->GetBar (m))
        {
            system = bar->line != nullptr ? bar->line->GetIndex() : 0;
            page = score->GetPageOfBar (m);
        }
        if (t < firstTrack || (t == firstTrack && s < firstStaff))
            firstStaff = s;
        if (t > lastTrack || (t == lastTrack && s > lastStaff))
            lastStaff = s;
        firstTrack = std::min (firstTrack, t);
        lastTrack = std::max (lastTrack, t);
        firstPage = std::min (firstPage, page);
        lastPage = std::max (lastPage, page);
        firstSystem = std::min (firstSystem, system);
        lastSystem = std::max (lastSystem, system);
        if (m < firstBar)
            firstBar = m, firstClock = kNone, firstSlot = kNone;
        if (m > lastBar)
            lastBar = m, lastClock = -1, lastSlot = -1;
        if (m == firstBar)
        {
            firstSlot = std::min<int> (firstSlot, item.slot);
            firstClock = std::min<int> (firstClock, item.clock);
        }
        if (m == lastBar)
        {
            lastSlot = std::max<int> (lastSlot, item.slot);
            lastClock = std::max<int> (lastClock, item.clock);
        }
    }
    ++itemCount;
    if (head >= 0)
        item.Ops().Select (item, head);
    else
        item.Ops().SelectAll (item);
    switch (item.type)
    {
        case ItemType::kBeam: ++beamCount; break;
        case ItemType::kLyric: ++lyricCount; break;
        case ItemType::kGuitarFrame: ++frameCount; break;
        case ItemType::kRawNote: ++rawNoteCount; break;
        case ItemType::kNote:
            if (static_cast<CRawHead&> (item).IsGrace())
            {
                ++graceCount;
                break;
            }
            [[fallthrough]];
        case ItemType::kRest: ++noteCount; break;
        default: break;
    }
}

void CSelection::SelectTrackRange (int ft, int fs, int lt, int ls, bool extend)
{
    if (score == nullptr || score->IsEmpty())
        return;
    ft = std::max (ft, 0);
    lt = std::min (lt, score->tracks.Count() - 1);
    if (ft > lt)
        return;
    firstPage = 0;
    firstSystem = 0;
    firstBar = 0;
    lastPage = score->GetPageCount() - 1;
    lastSystem = score->GetLineCount() - 1;
    lastBar = score->bars.Count() - 1;
    if (extend && firstTrack != kNone)
        firstTrack = std::min (firstTrack, ft), lastTrack = std::max (lastTrack, lt);
    else
        firstTrack = ft, lastTrack = lt;
    firstStaff = fs;
    lastStaff = ls;
    for (int t = ft; t <= lt; ++t)
        for (int b = 0; b < score->bars.Count(); ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || !cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                const int s = i->GetStaff();
                if (!score->IsVoiceCurrent (i->GetVoice()) || s < fs || s > ls)
                    continue;
                const bool midiData = i->type >= 170 && i->type <= 175;
                if (midiData || i->Ops().IsSelectable (*i))
                    ExtendBounds (*i, -1, cell);
            }
            for (int k = std::max (fs, 0); k <= ls && k < 4; ++k)
                cell->staffSelected[k] = 1;
        }
}

void CSelection::DeselectAll()
{
    if (score != nullptr)
        for (int t = 0; t < score->tracks.Count(); ++t)
            for (int b = 0; b < score->tracks[t].GetTrkBarCount(); ++b)
            {
                auto* cell = score->GetTrkBar (t, b);
                if (cell == nullptr)
                    continue;
                std::fill (std::begin (cell->staffSelected), std::end (cell->staffSelected), (uint8_t) 0);
                if (!cell->HasBuffer())
                    continue;
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (i->Ops().IsSelected (*i))
                        i->Ops().DeselectAll (*i);
            }
    Clear();
}
} // namespace kantorel
