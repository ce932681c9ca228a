// Setting up a new score from its template: the title texts, the first tempo, one meter
// for every measure and a key for every track.

#include "files/NewDocumentSettings.h"

#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/Tempo.h"
#include "settings/FontTable.h"
#include "model/Score.h"

#include <algorithm>

namespace kantorel
{
namespace
{
void DeleteLive (CItemBuffer& items, int type)
{
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (item->GetType() == type)
            item->MarkDeleted();
}
} // namespace


bool ApplyNewDocumentSettings (CScore& score, const TNewDocumentSettings& s)
{
    if (score.GetTracks().IsEmpty() || score.GetBars().IsEmpty())
        return true;
    auto& first = score.GetBars()[0];
    if (first.HasItemBuffer())
    {
        DeleteLive (first.Items(), CTempo::kType);
        DeleteLive (first.Items(), CKeySig::kType);
        first.CompactItems();
    }
    if (! s.keepTemplate)
    {
        score.SetTitleLine (0, 0, s.title);
        score.SetTitleLine (1, 0, s.instructions);
        score.SetTitleLine (2, 0, s.composer);
        score.SetTitleLine (3, 0, s.copyright);
        alignas (8) uint8_t bytes[CTempo::kSize + 16] {};
        auto* mark = reinterpret_cast<CTempo*> (ConstructItemByType (CTempo::kType, reinterpret_cast<CScoreItem*> (bytes), (int) sizeof bytes));
        if (mark != nullptr)
        {
            if (s.fontType != 0)
                score.StoreFontType ((int16_t) s.fontType);
            // The mark writes its figure in the score's tempo fonts, and shows it only when
            // "Show Tempo" was ticked (else it is a hidden mark that still sets the tempo).
            mark->InitTempo (s.tempo, s.beatUnitIndex + 1, s.dotted, score.GetScoreFont (CScore::kTempoFont),
                             score.GetScoreFont (CScore::kMetronomeFont));
            mark->SetFlag (CTempo::kShowText, s.showTempoText);
            mark->SetFlag (CTempo::kShowMetro, s.showTempoText);
            if (s.fontType != 0)
                mark->font = FontTable().defaultTextFont;
            score.SetFirstTempo (*mark);
        }
        score.SetMeterAll (s.meterKind, s.meterFlag);
        if (s.key != 0)
            score.SetKeyAll (s.key);
        score.UpdateBarStates();
    }
    score.Renumber (false);
    return true;
}
} // namespace kantorel
