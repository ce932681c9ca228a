// Setting up a new score's document: the first tempo, one meter for every measure and a
// key for every track.

#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/Tempo.h"
#include "model/Score.h"

#include <cstring>

namespace kantorel
{
void CScore::SetFirstTempo (const CBarItem& mark)
{
    if (bars.IsEmpty())
        return;
    auto& bar = bars[0];
    CBarItem* item = nullptr;
    bool replaced = false;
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
        while (cell->NextItemOfTypeAnyVoice (item, CKeySig::kType))
            item->MarkDeleted();
        cell->Compact();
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
