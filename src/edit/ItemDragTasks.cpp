#include "edit/ItemDragTasks.h"

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstdlib>

namespace kantorel
{
namespace
{
CNote* PressedNote (const TGesture& g)
{
    if (g.item == nullptr || g.item->type != ItemType::kNote || g.cell == nullptr || ! g.cell->Items().Contains (g.item))
        return nullptr;
    return static_cast<CNote*> (g.item);
}
} // namespace

CDragStemTask::TStemDrag CDragStemTask::StemForDistance (int distance, int space)
{
    TStemDrag r;
    space = std::max (space, 1);
    r.flip = distance < 0;
    const int quarters = (std::abs (distance) * 4 + space / 2 - 1) / space;
    r.height = std::clamp (quarters - 14, -64, 63);
    return r;
}

void CDragStemTask::OnPress (TGesture& g)
{
    if (g.cell != nullptr)
        AddCellUpdate (*g.cell);
}

void CDragStemTask::OnDrag (TGesture& g)
{
    auto* note = PressedNote (g);
    if (note == nullptr || note->GetHeadCount() == 0)
        return;
    g.cell->SetDrawContext();
    const CCellItemContext ctx (*g.cell);
    const int space = ctx.GetSpaceSize();
    // The head nearest the stem's end: the stem leaves the chord there.
    const auto stem = note->GetStemGeometry (0, ctx);
    const int chord = (note->GetStemLength() - 14 - note->GetStemHeight()) * space / 4;
    const int endHeadY = note->IsStemUp() ? stem.y1 - chord : stem.y1 + chord;
    const int y = ToDrawing (g.current).y;
    const int distance = note->IsStemUp() ? endHeadY - y : y - endHeadY;
    const auto next = StemForDistance (distance, space);
    if (next.flip)
        note->SetStemUp (! note->IsStemUp());
    note->SetStemHeight (next.height);
    SetChanged();
    AddCellUpdate (*g.cell);
    Refresh();
}

void CDragStemTask::OnRelease (TGesture& g)
{
    if (g.moved && g.cell != nullptr)
    {
        g.cell->UpdateChangedItems();
        AddCellUpdate (*g.cell);
    }
    Refresh();
}

void CDragMarkTask::OnDrag (TGesture& g)
{
    auto* note = PressedNote (g);
    if (note == nullptr)
        return;
    auto* m = note->GetMark (mark);
    if (m == nullptr || m->IsDeleted())
        return;
    g.cell->SetDrawContext();
    const CCellItemContext ctx (*g.cell);
    // Drawing units to hundredths of a space.
    const int space = std::max (ctx.GetSpaceSize(), 1);
    pending += g.step * 100;
    const juce::Point<int> d (pending.x / space, pending.y / space);
    pending -= d * space;
    m->hOffset = (int16_t) std::clamp (m->hOffset + d.x, -32000, 32000);
    m->vOffset = (int16_t) std::clamp (m->vOffset + d.y, -32000, 32000);
    // Past the note's outer staff position by more than a step the mark changes sides.
    const bool above = (m->flags & TNoteMark::kDrawAbove) != 0;
    if (above ? g.staffPos < note->GetBottomSPos() - 1 : g.staffPos > note->GetTopSPos() + 1)
    {
        m->flags = (uint8_t) (m->flags ^ TNoteMark::kDrawAbove ^ TNoteMark::kFlip);
        m->vOffset = 0;
    }
    SetChanged();
    AddCellUpdate (*g.cell);
    Refresh();
}

void CDragMarkTask::OnRelease (TGesture& g)
{
    if (g.cell != nullptr)
        AddCellUpdate (*g.cell);
    Refresh();
}
} // namespace kantorel
