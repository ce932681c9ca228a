#include "app/ViewGlue.h"

#include "app/DocumentServices.h"
#include "model/Score.h"
#include "panels/Inspector.h"
#include "views/GraphicEditor.h"
#include "views/ViewContainers.h"

namespace kantorel
{
ViewGlueState& ViewGlue()
{
    static ViewGlueState state;
    return state;
}

void CurrentTrackChanged (const CScore& score, int track, bool scroll)
{
    RefreshInspector();
    if (auto* editor = GraphicEditors().editor)
        editor->Refresh();
    if (auto* view = ViewContainers().trackView)
    {
        view->Refresh();
        if (scroll && track >= 0 && track < score.tracks.Count())
            view->list.ScrollToTrack (track);
    }
}

void FollowCurrentTrack()
{
    auto& glue = ViewGlue();
    auto* shown = ShownScore();
    const CScore* score = shown != nullptr ? shown->document.get() : nullptr;
    const int track = score != nullptr ? score->current.track : -1;
    if (score == glue.score && track == glue.track)
        return;
    glue.score = score;
    glue.track = track;
    if (score != nullptr)
        CurrentTrackChanged (*score, track, true);
}
} // namespace kantorel
