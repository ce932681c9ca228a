/*
 * Turns mouse gestures into a selection band or into a newly created item that follows the
 * pointer. The band lives in the shared edit state: the press stores its page and origin, drag
 * steps replace and repaint it, and the release converts it from pane pixels to drawing units for
 * the score's selection. The creating tools are started first, then run on the base drag's
 * handlers, adding a position bubble and an undo step.
 */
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
    // The subtraction runs in 64 bits because two distant int coordinates can differ by more than
    // an int holds; sizes stop at 2^30. Points (50, 10) and (20, 40) give x 20, y 10, width 30,
    // height 30.
    const auto x = (int64_t) std::min (a.x, b.x), y = (int64_t) std::min (a.y, b.y);
    const auto w = std::min<int64_t> (std::abs ((int64_t) a.x - b.x), 1 << 30);
    const auto h = std::min<int64_t> (std::abs ((int64_t) a.y - b.y), 1 << 30);
    return { (int) x, (int) y, (int) w, (int) h };
}

int SelectBand (CScore& s, int page, juce::Rectangle<int> band, bool extend)
{
    // This return comes before the deselection, so an empty band leaves the existing selection
    // alone even without extend.
    if (s.IsEmpty() || band.getWidth() <= 0 || band.getHeight() <= 0)
        return 0;
    auto& sel = s.GetSelection();
    if (! extend)
        sel.DeselectAll();
    const int before = sel.itemCount;
    // The selection's band pass works in drawing units of the current page.
    const auto topLeft = PaneToDrawing (band.getTopLeft()), bottomRight = PaneToDrawing (band.getBottomRight());
    // The band's page stands in for the current one during the pass and is put back afterwards.
    const int keepPage = s.GetCurrentPos().page;
    s.GetCurrentPos().page = std::clamp (page, 0, std::max (s.GetPageCount() - 1, 0));
    sel.rubberBand = juce::Rectangle<int>::leftTopRightBottom (topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    sel.mode = CSelection::kModeNormal;
    sel.SelectInRect();
    sel.rubberBand = {};
    s.GetCurrentPos().page = keepPage;
    return sel.itemCount - before;
}

TClickInput ClickInputOf (juce::Point<int> press, juce::Rectangle<int> band)
{
    const auto& edit = EditState();
    TClickInput in;
    in.shift = edit.shift;
    in.ctrl = edit.ctrl;
    in.clickCount = edit.clicks;
    in.press = PaneToDrawing (press);
    if (band.getWidth() >= 3 || band.getHeight() >= 3)
    {
        const auto topLeft = PaneToDrawing (band.getTopLeft()), bottomRight = PaneToDrawing (band.getBottomRight());
        in.dragRect = juce::Rectangle<int>::leftTopRightBottom (topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    return in;
}

void CDragSelect::OnPress (TGesture& g)
{
    auto& edit = EditState();
    edit.bandPage = score != nullptr ? score->GetCurrentPos().page : 0;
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
    // The old area is repainted before it is overwritten, otherwise a shrinking band would leave
    // its former outline behind.
    repaintBand (edit.band);
    edit.band = NormalisedBand (g.start, g.current);
    repaintBand (edit.band);
}

void CDragSelect::OnRelease (TGesture& g)
{
    // MouseUp derives undoable from movement, so the cleared changed flag is what keeps a moved
    // band out of the undo list.
    SetChanged (false);
    auto& edit = EditState();
    const auto band = NormalisedBand (g.start, g.current);
    if (score != nullptr && finishesClick && ! score->IsEmpty())
    {
        score->GetCurrentPos().page = std::clamp (edit.bandPage, 0, std::max (score->GetPageCount() - 1, 0));
        score->GetSelection().FinishClick (ClickInputOf (g.start, band));
        score->GetSelection().rubberBand = {};
    }
    else if (score != nullptr)
        SelectBand (*score, edit.bandPage, band, edit.shift || edit.ctrl);
    if (g.pane != nullptr)
        g.pane->repaint();
}

bool CEditTool::StartTool (CScore* document, const juce::String& taskName, int code)
{
    if (! BeginGesture (document, taskName, nullptr, true))
        return false;
    // BeginGesture resets cellItem and the gesture's item, so both have to be set after it.
    toolCode = code;
    cellItem = true;
    hit = THit (true, -0x7fff);
    auto* created = CreateItem();
    gesture.item = item = created;
    return created != nullptr;
}

void CEditTool::OnRelease (TGesture& g)
{
    SetChanged();
    CDragTask::OnRelease (g);
}

CEditTool::~CEditTool() = default;

juce::String CEditTool::BubbleText (juce::Point<int> page)
{
    return "X = " + juce::String (page.x / 1200.0, 2) + "\"\nY = " + juce::String (page.y / 1200.0, 2) + "\"";
}

void CEditTool::MouseDrag (juce::Point<int> point)
{
    // The base call clears firstMovePending once the pointer passes the drag threshold, so jitter
    // after the press shows no bubble.
    CDragTask::MouseDrag (point);
    auto* pane = gesture.pane;
    if (pane == nullptr || score == nullptr || firstMovePending)
        return;
    // Where the item goes, in inches from the page's top left.
    const float unit = PageToView (score, 1.0f);
    // With a unit of 0.08, drawing x 120 becomes page x 1500, shown as 1.25 inches.
    const auto drawn = ToDrawing (point).toFloat() / (unit > 0.0f ? unit : 1.0f);
    if (bubble == nullptr)
    {
        bubble = std::make_unique<juce::Label>();
        bubble->setComponentID ("PositionBubble");
        bubble->setInterceptsMouseClicks (false, false);
        bubble->setColour (juce::Label::backgroundColourId, juce::Colours::lightyellow);
        bubble->setColour (juce::Label::outlineColourId, juce::Colours::grey);
        bubble->setColour (juce::Label::textColourId, juce::Colours::black);
        bubble->setFont (juce::Font (12.0f));
        // The pane only shows the label; the unique_ptr owns it, and destroying it removes it from
        // the pane.
        pane->addAndMakeVisible (*bubble);
    }
    bubble->setText (BubbleText (drawn.roundToInt()), juce::dontSendNotification);
    bubble->setBounds (point.x + 14, point.y + 14, 90, 34);
    bubble->toFront (false);
}

void CEditTool::MouseUp (juce::Point<int> point)
{
    bubble.reset();
    // The base sets undoable from movement, so the override has to follow it; in a part view it
    // stays false.
    CDragTask::MouseUp (point);
    // The created item makes the step, moved or not.
    undoable = score == nullptr || score->GetFullScorePointer() == nullptr || score->GetFullScorePointer() == score;
}
} // namespace kantorel
