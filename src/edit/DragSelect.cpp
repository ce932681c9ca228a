#include "edit/DragSelect.h"

#include "edit/EditState.h"
#include "edit/PagePane.h"
#include "items/ItemOps.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
juce::Rectangle<int> NormalisedBand (juce::Point<int> a, juce::Point<int> b)
{
    const auto x = (int64_t) std::min (a.x, b.x), y = (int64_t) std::min (a.y, b.y);
    const auto w = std::min<int64_t> (std::abs ((int64_t) a.x - b.x), 1 << 30);
    const auto h = std::min<int64_t> (std::abs ((int64_t) a.y - b.y), 1 << 30);
    return { (int) x, (int) y, (int) w, (int) h };
}

int SelectBand (CScore& s, int page, juce::Rectangle<int> band, bool extend)
{
    if (s.IsEmpty() || band.getWidth() <= 0 || band.getHeight() <= 0)
        return 0;
    if (! extend)
        s.selection.DeselectAll();
    // The corners in the score: tracks, measures and slots the band spans.
    const auto corner = [&] (juce::Point<int> p, TScorePos& pos)
    {
        pos = s.current;
        pos.page = page;
        return s.FindPosition (PaneToDrawing (p), pos);
    };
    TScorePos a, b;
    if (! corner (band.getTopLeft(), a) || ! corner (band.getBottomRight(), b))
        return 0;
    const int t0 = std::min (a.track, b.track), t1 = std::max (a.track, b.track);
    const int k0 = std::min (a.bar * 1024 + a.slot, b.bar * 1024 + b.slot);
    const int k1 = std::max (a.bar * 1024 + a.slot, b.bar * 1024 + b.slot);
    int count = 0;
    for (int t = std::max (t0, 0); t <= t1 && t < s.tracks.Count(); ++t)
        for (int m = std::max (k0 / 1024, 0); m <= k1 / 1024 && m < s.bars.Count(); ++m)
        {
            auto* cell = s.GetTrkBar (t, m);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                const int key = m * 1024 + i->slot;
                if (key < k0 || key > k1 || ! s.IsVoiceCurrent (i->GetVoice()))
                    continue;
                if (! i->Ops().IsSelectable (*i) || i->Ops().IsSelected (*i))
                    continue;
                s.selection.ExtendBounds (*i, -1, cell);
                ++count;
            }
        }
    return count;
}

void CDragSelect::OnPress (TGesture& g)
{
    auto& edit = EditState();
    edit.bandPage = score != nullptr ? score->current.page : 0;
    if (edit.pressedPage >= 0)
        edit.bandPage = edit.pressedPage;
    edit.band = { g.start.x, g.start.y, 0, 0 };
}

void CDragSelect::OnDrag (TGesture& g)
{
    auto& edit = EditState();
    const auto repaintBand = [&g] (juce::Rectangle<int> r)
    {
        if (g.pane == nullptr)
            return;
        const auto visible = r.getIntersection (g.pane->getLocalBounds());
        if (visible.getWidth() > 0 && visible.getHeight() > 0)
            g.pane->repaint (visible.expanded (1));
    };
    repaintBand (edit.band);
    edit.band = NormalisedBand (g.start, g.current);
    repaintBand (edit.band);
}

void CDragSelect::OnRelease (TGesture& g)
{
    SetChanged (false);
    auto& edit = EditState();
    const auto band = NormalisedBand (g.start, g.current);
    if (score != nullptr)
        SelectBand (*score, edit.bandPage, band, edit.shift || edit.ctrl);
    if (g.pane != nullptr)
        g.pane->repaint();
}

bool CEditTool::StartTool (CScore* document, const juce::String& taskName, int code)
{
    if (! BeginGesture (document, taskName, nullptr, true))
        return false;
    toolCode = code;
    cellItem = true;
    hit = THit (true, -0x7fff);
    if (gesture.cell != nullptr)
        gesture.cell->SetDrawContext();
    auto* created = CreateItem();
    gesture.item = item = created;
    return created != nullptr;
}

void CEditTool::OnRelease (TGesture& g)
{
    SetChanged();
    CDragTask::OnRelease (g);
}

void CEditTool::MouseUp (juce::Point<int> point)
{
    CDragTask::MouseUp (point);
    // The created item makes the step, moved or not.
    undoable = score == nullptr || score->fullScore == nullptr || score->fullScore == score;
}
} // namespace kantorel
