// The document's lists of pictures, hit points, group names, the processor graph and
// parts: whether a picture is shown, and emptying them.

#include "items/GraphicImage.h"
#include "model/AudioEngineServices.h"
#include "model/Score.h"
#include "model/TrkBar.h"

namespace kantorel
{
bool CScore::IsImageUsed (int16_t id) const
{
    auto& self = const_cast<CScore&> (*this);
    for (auto& track : self.tracks)
        for (auto& cell : track.Cells())
            if (cell.ContainsImage (id))
                return true;
    for (auto* item = self.GetPageItems().FirstLive(); item != nullptr; item = self.GetPageItems().NextLive (item))
        if (item->GetType() == CGraphicImage::kCode && reinterpret_cast<const CGraphicImage*> (item)->uniqueID == id)
            return true;
    return false;
}

void CScore::FreeFileLists()
{
    images.clear();
    hitPointList.clear();
    groupNames.clear();
    CAudioEngine::CreateGraph (audioGraph);
    parts.reset();
    barNumberSettings = {};
}
} // namespace kantorel
