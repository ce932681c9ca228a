// Setting up a new score's document: the skeleton of tracks, measures, systems and
// pages, the first tempo, one meter for every measure and a key for every track.

#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/Tempo.h"
#include "model/Score.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
// Works out all the counts first, then frees the old contents and fills pages, measures, tracks
// and systems before linking them. Counts out of range are clamped, not refused, and the result is
// true on every path.
bool CScore::InitNew (int trackCount, int barCount, bool breakSystems)
{
    trackCount = std::clamp (trackCount, 1, kMaxTracks);
    barCount = std::clamp (barCount, 1, 32767);
    const auto& eng = engraver;
    const int barsPerLine = std::max<int> (eng.barsPerLine, 1);
    const int maxLines = std::max<int> (eng.linesPerPage, 1);
    // Fewer systems fit as tracks are added: 3 tracks give 3 systems a page, while 12 give 0,
    // which the clamp lifts to 1.
    const int perPage = std::clamp (10 / trackCount, 1, maxLines);
    // Rounds up and yields at least one system: 10 measures at 4 per line give 2, and the
    // remainder makes it 3.
    int systems = std::max (1, barCount / barsPerLine);
    if (barCount > barsPerLine && barCount % barsPerLine != 0)
        ++systems;
    int pageCount = std::max (1, systems / perPage);
    if (systems > perPage && systems % perPage != 0)
        ++pageCount;

    FreeContents();
    FreeFileLists();
    pages.Resize (pageCount);
    for (int i = 0; i < pageCount; ++i)
        pages[i].Init (this, i, i * perPage, i == pageCount - 1 ? systems - i * perPage : perPage);
    bars.Resize (barCount);
    for (int i = 0; i < barCount; ++i)
    {
        bars[i].Init (this);
        bars[i].SetMadeTempo();
        bars[i].SetIndex (i);
    }
    tracks.Resize (trackCount);
    for (int t = 0; t < trackCount; ++t)
    {
        tracks[t].Reset (this, t, barCount);
        tracks[t].uniqueId = t;
        for (int m = 0; m < barCount; ++m)
        {
            tracks[t].Cells()[m].track = t;
            tracks[t].Cells()[m].SetIndex (m);
        }
    }
    lines.Resize (systems);
    for (int i = 0; i < systems; ++i)
    {
        auto& line = lines[i];
        line.InitAt (this, i, i / perPage, trackCount);
        line.firstBar = i * barsPerLine;
        // The last system takes what is left: 10 measures at 4 per line stand as 4, 4 and 2.
        line.numBars = i == systems - 1 ? barCount - i * barsPerLine : barsPerLine;
        line.numPhysicalBars = line.numBars;
        line.SetDistance (i == 0 ? 1800 : eng.systemSpace);
    }
    scrollLine.InitAt (this, 0, 0, trackCount);
    scrollPage.Init (this, 0, 0, 1);
    RelinkLayout();
    Renumber();
    if (breakSystems)
    {
        BreakSystems (false);
        UpdateBarStates();
    }
    current.track = current.bar = current.line = current.page = 0;
    printName = "untitled";
    return true;
}

void CScore::SetFirstTempo (const CBarItem& mark)
{
    if (bars.IsEmpty())
        return;
    auto& bar = bars[0];
    CBarItem* item = nullptr;
    bool replaced = false;
    // Only a tempo of the same size at slot 0 is overwritten, since the copy replaces the whole
    // record in place; otherwise the mark is added as a new item.
    while (bar.NextItem (item, CTempo::kType))
        if (item->slot == 0 && item->GetSize() == mark.GetSize())
        {
            std::memcpy ((void*) item, &mark, (size_t) mark.GetSize());
            replaced = true;
            break;
        }
    if (! replaced)
        bar.AddItem (mark);
    bar.UpdateItemCache();
}

void CScore::SetMeterAll (int presetKind, bool flag)
{
    if (bars.IsEmpty())
        return;
    // The preset is applied to a copy of the first measure's meter, so whatever it leaves alone
    // also comes from measure 0.
    TMeter meter = bars[0].meter;
    meter.SetPreset (presetKind, flag);
    for (auto& bar : bars)
    {
        bar.meter = meter;
        bar.CalcActualLength();
        bar.CalcSpacing (true);
    }
}

void CScore::SetKeyAll (int key)
{
    if (bars.IsEmpty())
        return;
    for (auto& track : tracks)
    {
        auto* cell = track.GetTrkBar (0);
        if (cell == nullptr)
            continue;
        CBarItem* item = nullptr;
        // Every key signature in the first cell goes, whatever its clock or voice, before the new
        // one is added at clock 0.
        while (cell->NextItemOfTypeAnyVoice (item, CKeySig::kType))
            item->MarkDeleted();
        cell->Compact();
        // Zeroed, aligned storage for building the item; it lives for one pass of the loop.
        alignas (8) uint8_t bytes[CKeySig::kSize + 16] {};
        auto* sig = reinterpret_cast<CKeySig*> (ConstructItemByType (CKeySig::kType, reinterpret_cast<CScoreItem*> (bytes), (int) sizeof bytes));
        if (sig == nullptr)
            continue;
        sig->key = sig->concertKey = (uint8_t) key;
        sig->SetClock (0);
        cell->AddItem (*sig);
    }
    UpdateBarStates();
}
} // namespace kantorel
