/*
 * Remembers the staff pressed and on release adds the tool's bracket to every line of the score; a
 * release off the staves counts as the pressed one.
 */
#include "edit/BracketTool.h"

#include "edit/EditState.h"
#include "model/Line.h"
#include "model/Score.h"

#include <algorithm>

namespace kantorel
{
void CBracketTool::OnPress (TGesture&)
{
    firstTrack = hitTrack;
}

void CBracketTool::OnRelease (TGesture&)
{
    const int lastTrack = lastHit.track >= 0 ? lastHit.track : firstTrack;
    if (score == nullptr || firstTrack < 0 || lastTrack < 0)
        return;
    const int from = std::min (firstTrack, lastTrack), to = std::max (firstTrack, lastTrack);
    if (to >= score->GetTracks().Count())
        return;
    if (! SaveLines())
        ThrowTaskMemoryError();
    // The end is exclusive: dragging from track 4 to track 2 passes 2 and 5.
    for (auto& line : score->GetLines())
        line.AddBracket (kind, from, to + 1);
    SetRepaintAll();
    SetChanged();
    undoable = score->GetFullScorePointer() == nullptr || score->GetFullScorePointer() == score;
}
} // namespace kantorel
