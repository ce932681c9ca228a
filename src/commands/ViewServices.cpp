/*
 * Pushes named undo tasks onto the shown score and reports where its items and current position
 * lie, on screen and in musical time. Two public functions share one helper that runs the save
 * first and pushes the task only if it succeeded. The rectangle functions find a cell, then its
 * page pane, and add the pane's screen origin to the drawing units. The beat, tempo and meter
 * functions read the current measure, whose index is clamped into the score. The score is looked
 * up again on each call, and a missing one gives null, false, an empty rectangle or a default.
 */
#include "commands/ViewServices.h"

#include "edit/ItemDialogs.h"
#include "edit/PagePane.h"
#include "edit/ScoreTask.h"
#include "edit/ScoreView.h"
#include "items/ItemOps.h"
#include "items/ScoreItem.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "playback/Midi.h"
#include "render/ShownScore.h"
#include "edit/UndoList.h"

#include <algorithm>
#include <map>

namespace kantorel
{
namespace
{
CScore* Shown()
{
    return Model().shownScore;
}

// Begins a plain task on the shown score; the save runs before anything is pushed.
CScoreTask* PushUndoStep (const juce::String& name, const std::function<bool (CScoreTask&)>& save)
{
    auto* score = Shown();
    if (score == nullptr)
        return nullptr;
    std::unique_ptr<CScoreTask> task;
    try
    {
        task = std::make_unique<CScoreTask>();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // Read before Begin, so that a failed begin or save can put it back; the new task is destroyed
    // on that return and must not stay the score's current one.
    auto* previous = score->GetCurrentTask();
    if (!task->Begin (score, name) || (save && !save (*task)))
    {
        // The task never reached the list: the score's current task is what it was.
        score->SetCurrentTask (previous);
        return nullptr;
    }
    task->SetChanged();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The caller
    // receives a non-owning pointer and must not delete it.
    auto* raw = task.get();
    CUndoList (*score).AddTask (std::move (task));
    return raw;
}

// A position outside the score still yields a measure: with 12 measures, bar 12 gives index 11 and
// bar -1 gives index 0. The empty test has to come first, because std::clamp needs an upper bound
// no lower than 0.
const CBar* CurrentBar()
{
    auto* score = Shown();
    if (score == nullptr || score->GetBars().IsEmpty())
        return nullptr;
    return score->GetBar (std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1));
}
} // namespace

CScoreTask* NewUndoStep (const juce::String& name)
{
    // The empty function tests false in the helper, which then skips the save step.
    return PushUndoStep (name, {});
}

CScoreTask* BeginUndoStep (const juce::String& name, int track0, int bar0, int track1, int bar1)
{
    return PushUndoStep (name,
                         [=] (CScoreTask& task)
                         {
                             auto& score = *task.GetScore();
                             // For the whole score both SaveAll and the range over every cell must
                             // succeed. An empty score has no cells to save, so there SaveAll
                             // alone decides.
                             if (bar0 == -1)
                                 return task.SaveAll() &&
                                        (score.IsEmpty() ||
                                         task.SaveRange (0, 0, score.GetTracks().Count() - 1, score.GetBars().Count() - 1));
                             return task.SaveRange (track0, bar0, track1, bar1);
                         });
}

void RepaintPageAreas (const TUpdateArea* areas, int count)
{
    auto* view = ScoreViews().scoreView;
    auto* shown = ScoreViews().score;
    if (view == nullptr || shown == nullptr || areas == nullptr || count <= 0)
        return;
    // The bounds start crossed: if no area is accepted, the page loop below runs from 32767 to
    // -32767, that is, not at all.
    int low = 32767, high = -32767;
    const int pageCount = shown->PageCount();
    std::map<int, juce::Rectangle<int>> dirty;
    for (int i = 0; i < count; ++i)
    {
        const auto& a = areas[i];
        if (a.page < 0 || a.page >= pageCount || a.page >= view->GetPaneCount())
            continue;
        const juce::Rectangle<int> scaled (shown->ScaleToPixels (a.area.getX()), shown->ScaleToPixels (a.area.getY()),
                                           shown->ScaleToPixels (a.area.getWidth()),
                                           shown->ScaleToPixels (a.area.getHeight()));
        // The map creates an empty rectangle for a page's first area, which then replaces it;
        // later areas widen it to the enclosing rectangle. Areas spanning x 10 to 30 and 50 to 60
        // become 10 to 60, so the gap is repainted too.
        auto& pending = dirty[a.page];
        pending = pending.isEmpty() ? scaled : pending.getUnion (scaled);
        low = std::min (low, (int) a.page);
        high = std::max (high, (int) a.page);
    }
    for (int page = low; page <= high; ++page)
    {
        auto* pane = view->GetPane (page);
        // Pages between the lowest and highest need not have an area: with areas on pages 2 and 5,
        // pages 3 and 4 have no entry and are skipped.
        const auto it = dirty.find (page);
        if (pane == nullptr || it == dirty.end())
            continue;
        const auto r = it->second.getIntersection (pane->getLocalBounds());
        if (r.getWidth() > 0 && r.getHeight() > 0)
            pane->repaint (r);
    }
}

bool GetItemRectOnScreen (juce::Rectangle<int>& out, const CScoreItem& item)
{
    auto* score = Shown();
    if (score == nullptr)
        return false;
    // The item edited is the current one. Its cell places it on its page, a measure's item
    // the cell of the measure's first visible staff (as its hit test does); a page's own
    // item stands on the current page.
    auto& edited = const_cast<CBarItem&> (static_cast<const CBarItem&> (item));
    CTrkBar* cell = score->GetTrkBar (score->GetCurrentPos().track, score->GetCurrentPos().bar);
    // The cell at the current position is tried first; the wider search runs only when that cell
    // is missing, has no buffer or does not hold the item.
    if (cell == nullptr || ! cell->HasBuffer() || ! cell->Items().Contains (&edited))
    {
        int t = -1, b = -1;
        cell = FindItemCell (*score, edited, t, b) ? score->GetTrkBar (t, b) : nullptr;
    }
    // Reached with a null cell only when the item is in no track's cell. The loop stops at the
    // first measure that yields one; a negative first visible staff is taken as track 0.
    for (int b = 0; cell == nullptr && b < score->GetBars().Count(); ++b)
        if (auto& bar = score->GetBars()[b]; bar.HasItemBuffer() && bar.Items().Contains (&edited) && bar.GetLine() != nullptr)
            cell = score->GetTrkBar (std::max (0, bar.GetLine()->GetFirstVisibleStaff()), b);
    juce::Rectangle<int> r;
    int page = score->GetCurrentPos().page;
    // An item found neither in a cell nor among the page's items is measured without a cell, in
    // the unplaced context, and keeps the current page.
    if (cell != nullptr || score->GetPageItems().Contains (&edited))
    {
        r = score->GetSelection().ItemRect (edited, cell);
        if (cell != nullptr && ! score->IsScrollView())
            page = std::max (0, score->GetPageOfBar (cell->GetIndex()));
    }
    else
        item.Ops().GetBounds (item, r, kUnplacedContext);
    // The test precedes the addition so that the grown size stays below the limit: a width of
    // 32758 becomes 32766, while 32759 becomes 0. Moving the origin by 4 splits the 8 evenly, so x
    // 100 with width 20 becomes x 96 with width 28.
    constexpr int limit = 0x7fff;
    const int w = r.getWidth() >= limit - 8 ? 0 : r.getWidth() + 8;
    const int h = r.getHeight() >= limit - 8 ? 0 : r.getHeight() + 8;
    r = {r.getX() - 4, r.getY() - 4, w, h};
    auto* pane = GetPageComponent (page);
    if (pane == nullptr)
        return false;
    // Drawing units are the pane's pixels inside its one-pixel frame.
    out = r + pane->localPointToGlobal (juce::Point<int> (1, 1));
    return true;
}

juce::Rectangle<int> GetCurrentMeasureRectOnScreen()
{
    auto* score = Shown();
    auto* cell = score != nullptr ? score->GetTrkBar (score->GetCurrentPos().track, score->GetCurrentPos().bar) : nullptr;
    if (cell == nullptr)
        return {};
    // The scroll view uses pane 0; in page view a negative page index is raised to 0.
    auto* pane = GetPageComponent (score->IsScrollView() ? 0 : std::max (0, score->GetPageOfBar (cell->GetIndex())));
    if (pane == nullptr)
        return {};
    return cell->GetBounds() + pane->localPointToGlobal (juce::Point<int> (1, 1));
}

juce::Rectangle<int> GetCurrentSlotRectOnScreen()
{
    auto* score = Shown();
    const auto measure = GetCurrentMeasureRectOnScreen();
    auto* bar = score != nullptr ? score->GetBar (score->GetCurrentPos().bar) : nullptr;
    auto* cell = score != nullptr ? score->GetTrkBar (score->GetCurrentPos().track, score->GetCurrentPos().bar) : nullptr;
    if (measure.isEmpty() || bar == nullptr || cell == nullptr)
        return measure;
    // The slot's x and the cell's bounds share drawing units, so their difference is the offset to
    // add to the measure's screen position. With the cell at 200, the slot at 260 and the measure
    // at 500 on screen, the result is 560.
    const int x = BarSlotToX (*bar, std::clamp (score->GetCurrentPos().slot, 0, 1024));
    return {measure.getX() + (x - cell->GetBounds().getX()), measure.getY() - 20, 1, 1};
}

int GetCurrentClock()
{
    auto* score = Shown();
    if (score == nullptr || score->GetBars().IsEmpty())
        return 0;
    return score->GetCurrentPos().clock;
}

int GetCurrentPage()
{
    auto* score = Shown();
    const auto* bar = CurrentBar();
    // Page 0 also stands for the scroll view and for a measure that has no line.
    if (score == nullptr || bar == nullptr || bar->GetLine() == nullptr || score->IsScrollView())
        return 0;
    return bar->GetLine()->GetPageIndex();
}

int GetCurrentBeat()
{
    const auto* bar = CurrentBar();
    if (bar == nullptr || bar->meter.beatClocks <= 0)
        return 0;
    // Beats count from 0. With 480 clocks to a beat, clock 1000 is beat 2, and GetClockInBeat
    // returns the remaining 40. The test above keeps a zero beat length out of the division.
    return GetCurrentClock() / bar->meter.beatClocks;
}

int GetClockInBeat()
{
    const auto* bar = CurrentBar();
    if (bar == nullptr || bar->meter.beatClocks <= 0)
        return 0;
    return GetCurrentClock() % bar->meter.beatClocks;
}

int GetCurrentTempo()
{
    if (Shown() == nullptr)
        return 9600;
    // While the transport runs, the tempo playback is at.
    if (PlaybackClock().transportState.load() != 0)
        return PlaybackClock().tempo.load();
    // With the transport stopped and no measures the fallback is 9600, which is 96 beats per
    // minute.
    const auto* bar = CurrentBar();
    return bar != nullptr ? (int) bar->tempo : 9600;
}

void GetCurrentMeter (int& numerator, int& denominator)
{
    // Set before the lookup, so the caller's variables hold 4/4 when there is no measure.
    numerator = denominator = 4;
    if (const auto* bar = CurrentBar())
    {
        numerator = bar->meter.topNum;
        denominator = bar->meter.botNum;
    }
}

juce::String ViewLabelOf (int zoom, int fitMode, bool allVoices, int voice)
{
    // The zoom is ignored unless the fit mode is 0, and a mode other than 0, 1 or 2 reads "Fit
    // View". Voices are stored from 0 and shown from 1: mode 2 with voice 0 gives "Fit Height -
    // Voice 1".
    juce::String text;
    if (fitMode == 0)
        text << juce::String (zoom) << "% - ";
    else
        text << (fitMode == 1 ? "Fit Width" : fitMode == 2 ? "Fit Height" : "Fit View") << " - ";
    if (allVoices)
        text << "All";
    else
        text << "Voice " << juce::String (voice + 1);
    return text;
}

juce::String GetViewLabel()
{
    auto* score = Shown();
    if (score == nullptr)
        return "100%";
    const auto* shown = ScoreViews().score;
    // The zoom of the view on display wins; without one, the score's own stored zoom for its
    // scroll or page view is used.
    const int zoom = shown != nullptr ? shown->Zoom() : (score->IsScrollView() ? score->GetScrollZoom() : score->GetPageZoom());
    return ViewLabelOf (zoom, score->GetZoomFit(), score->GetCurrentPos().allVoices, score->GetCurrentPos().voice);
}
} // namespace kantorel
