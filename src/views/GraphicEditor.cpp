/*
 * Shows the bars of a score as lanes, a piano roll or staff above a data lane, beside an info
 * column and under a ruler. The editor owns these parts and polls the score on a timer, comparing
 * it with the state it last showed to choose between a full refresh and a repaint. Horizontal
 * scrolling and zoom belong to the outer viewport, which passes them on to the linear view and the
 * page view and takes theirs back. A flag marks moves in progress so that they do not echo between
 * the views. Pitch scrolling belongs to an inner viewport, mirrored by a separate scroll bar and
 * the key strip.
 */
#include "views/GraphicEditor.h"

#include "edit/NudgeTask.h"
#include "edit/UndoList.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/Transport.h"
#include "util/CommandIds.h"
#include "views/LinearLayout.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
GraphicEditorState& GraphicEditors()
{
    // Created at the first call and shared from then on. It holds the current editor, the hooks to
    // other views and the state of a held nudge key.
    static GraphicEditorState state;
    return state;
}

// ---- the window

CGraphicData::CGraphicData (CGraphicEditor& e) : dataLane (e), pianoLane (e), staffLane (e), pianoViewport (e), editor (e)
{
    setName ("Graphic Data");
    dataLane.setName ("Data Lane");
    pianoLane.setName ("Piano Lane");
    staffLane.setName ("Staff Lane");
    // The lane is a member, so the viewport does not delete it, and the destructor detaches it
    // again.
    pianoViewport.setViewedComponent (&pianoLane, false);
    // Both scroll bars are hidden, but vertical scrolling stays allowed, so the wheel still works.
    // The editor's own pianoBar is the visible bar.
    pianoViewport.setScrollBarsShown (false, false, true, false);
    addAndMakeVisible (pianoViewport);
    // Added without being shown. ShowPianoRoll makes one of the two upper lanes visible at a time.
    addChildComponent (staffLane);
    splitter = std::make_unique<CLaneSplitter> (&layout, this);
    addAndMakeVisible (*splitter);
    addAndMakeVisible (dataLane);
    // Negative sizes are shares of the height: the upper lane prefers 60 percent and the data lane
    // 40, and both may shrink to 1 pixel. The splitter between them is fixed at 8 pixels.
    layout.setItemLayout (0, 1, -1.0, -0.6);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, 1, -1.0, -0.4);
}

CGraphicData::~CGraphicData()
{
    pianoViewport.setViewedComponent (nullptr, false);
}

void CGraphicData::resized()
{
    const auto& s = editor.info.settings;
    const int w = getWidth(), h = getHeight();
    if (s.pianoRoll)
    {
        // The scroll position of a viewport is the offset of the component in it. Setting the lane
        // to 0, 0 below therefore scrolls to the top, and the saved position is put back after the
        // layout.
        const auto view = pianoViewport.getViewPosition();
        // One row for each of the 128 pitches, so a row height of 11 makes the lane 1408 pixels
        // high.
        pianoLane.setBounds (0, 0, w, std::clamp (s.rowHeight, 8, 20) * 128);
        juce::Component* items[] = {&pianoViewport, splitter.get(), &dataLane};
        layout.layOutComponents (items, 3, 0, 0, w, h, true, true);
        pianoViewport.setViewPosition (view);
    }
    else
    {
        // The staff lane takes the same slot in the layout as the piano viewport, so the split
        // between upper lane and data lane carries over when the two are swapped.
        juce::Component* items[] = {&staffLane, splitter.get(), &dataLane};
        layout.layOutComponents (items, 3, 0, 0, w, h, true, true);
    }
    AlignSplitter();
    editor.info.keys.setBounds (editor.info.getWidth() - 82, GraphicEditor::kLanesTop, 80, pianoViewport.getHeight());
    editor.info.repaint();
}

void CGraphicData::AlignSplitter()
{
    // The splitter is made late in the constructor, and calls that come before that have nothing
    // to align.
    if (splitter == nullptr)
        return;
    // This component is as wide as the whole score. The splitter covers just the part in view and
    // is moved along with each scroll, so it can be reached at any position.
    splitter->setBounds (editor.viewport.getViewPositionX(), splitter->getY(), std::max (1, editor.viewport.getViewWidth()),
                         splitter->getHeight());
}

void CGraphicData::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto at = e.getEventRelativeTo (this).getPosition();
    // A plain vertical wheel over the piano roll scrolls the pitches. Everything else goes to the
    // outer viewport, which handles the modifier keys and sideways scrolling.
    if (! dataLane.getBounds().contains (at) && editor.info.settings.pianoRoll && pianoViewport.getBounds().contains (at)
        && ! e.mods.isCtrlDown() && ! e.mods.isAltDown() && ! e.mods.isShiftDown() && wheel.deltaY != 0.0f)
    {
        pianoViewport.useMouseWheelMoveIfNeeded (e.getEventRelativeTo (&pianoViewport), wheel);
        return;
    }
    editor.viewport.mouseWheelMove (e.getEventRelativeTo (&editor.viewport), wheel);
}

void CGraphicData::handleCommandMessage (int id)
{
    if (id != 1000 || getHeight() <= 0)
        return;
    const int h = getHeight();
    // The message folds the data lane down to 1 pixel, or opens it again if it is already folded.
    // With a height of 400 and an upper lane of 235, the split is kept as 58 percent and the
    // splitter goes to 391. The next message puts it at 58 x 400 / 100 = 232.
    if (dataLane.getHeight() > 1)
    {
        const int upper = editor.info.settings.pianoRoll ? pianoViewport.getHeight() : staffLane.getHeight();
        splitPercent = std::clamp (upper * 100 / h, 1, 99);
        layout.setItemPosition (1, h - 8 - 1);
    }
    else
        layout.setItemPosition (1, splitPercent * h / 100);
    // Setting an item position just records it in the layout. The components move when they are
    // laid out here.
    resized();
}

void CGraphicData::RepaintAll()
{
    // The piano lane is not among these, so callers that change notes repaint it themselves.
    editor.header.repaint();
    staffLane.repaint();
    dataLane.repaint();
}

void CGraphicData::SetPlayPosition (int bar, int clock)
{
    auto* score = LinearScore();
    // Scrolling comes before the play line is set. A negative bar, sent when playback ends, skips
    // the scroll but is still passed to the lanes.
    if (bar >= 0 && score != nullptr && ! score->IsEmpty())
        editor.viewport.ScrollToBar (bar);
    for (CGraphicLane* lane : {(CGraphicLane*) &pianoLane, (CGraphicLane*) &staffLane, (CGraphicLane*) &dataLane})
        lane->SetPlayLine (bar, clock);
}

bool CGraphicData::NudgeKey (const juce::KeyPress& key)
{
    auto* score = LinearScore();
    const int code = key.getKeyCode();
    // Returning false leaves the key to others: HandleKey offers it to the info column next. True
    // means the key is used up, even if nothing moved.
    if (score == nullptr || score->IsEmpty() || score->GetSelection().itemCount <= 0 || key.getModifiers().isShiftDown()
        || key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown()
        || (code != juce::KeyPress::leftKey && code != juce::KeyPress::rightKey))
        return false;
    auto& state = GraphicEditors();
    const auto now = juce::Time::getMillisecondCounter();
    // Left and Right play the selected heads one grid step earlier or later.
    const int command = code == juce::KeyPress::leftKey ? cmd::NudgeEarlier : cmd::NudgeLater;
    // No key release reaches here: a pause longer than a key repeat ends the hold.
    if (state.keyNudge && now - state.lastNudge > 600)
        state.keyNudge = false;
    if (state.keyNudge)
    {
        // Fast repeats are swallowed without touching lastNudge, so the wait is measured from the
        // last real step. With a repeat every 30 ms, those at 30, 60 and 90 are dropped and the
        // one at 120 steps.
        if (now - state.lastNudge < 100)
            return true;
        state.lastNudge = now;
        // While the key is held, the task already on the undo list is stepped further instead of a
        // new one being added, so one undo covers the whole hold. If another task has come on top
        // or the nudge is closed, a new one starts below.
        auto* last = CUndoList (*score).GetCurrentTask();
        if (last != nullptr && IsOpenNudge (*last))
        {
            StepNudge (*last, command);
            RepaintAll();
            pianoLane.repaint();
            return true;
        }
    }
    state.keyNudge = true;
    state.lastNudge = now;
    auto task = std::make_unique<CNudgeTask>();
    // A task that cannot start is dropped here and never reaches the undo list. The step is at
    // least 1, whatever the grid setting gives.
    if (task->Start (score, "Nudge", command, std::max (1, editor.info.settings.GetGridStep())))
        CUndoList (*score).DoTask (std::move (task));
    RepaintAll();
    pianoLane.repaint();
    if (auto& r = GraphicEditors().services.repaintViews)
        r();
    return true;
}

void CGraphicData::ForwardMouseMove (const juce::MouseEvent& e)
{
    pianoLane.mouseMove (e.getEventRelativeTo (&pianoLane));
}

int CGraphicData::PitchScrollY (int pitch) const
{
    // Pitch 127 is the top row. With rows of 11 and a viewport 300 high, pitch 60 lies at 11 x 67
    // = 737 and the view starts at 587, which puts the pitch in the middle. High pitches can give
    // a negative result, which the caller raises to 0.
    return editor.info.settings.rowHeight * (127 - pitch) - pianoViewport.getHeight() / 2;
}

void CGraphicData::ShowPianoRoll (bool piano)
{
    // The position is read before the lanes are swapped and laid out, and applied again at the
    // end, once the sizes are right.
    const int x = pianoViewport.getViewPositionX();
    int y = pianoViewport.getViewPositionY();
    pianoViewport.setVisible (piano);
    staffLane.setVisible (! piano);
    resized();
    auto& bar = editor.pianoBar;
    if (piano)
    {
        // A pitch to centre on is a single request, used once and then reset to 0. It has to wait
        // until after resized, because the calculation needs the new viewport height.
        if (centrePitch > 0)
        {
            y = std::max (0, PitchScrollY (centrePitch));
            centrePitch = 0;
        }
        bar.setSingleStepSize (10);
        bar.setRangeLimits (0, std::max (0, pianoLane.getHeight()));
        // The bar is set silently. A notification would come back through scrollBarMoved and
        // scroll the lane a second time.
        bar.setCurrentRange (y, pianoViewport.getHeight(), juce::dontSendNotification);
    }
    else
    {
        // The staff does not scroll by pitch, so the bar gets an empty range.
        bar.setRangeLimits (0, 0);
        bar.setSingleStepSize (0.1);
        bar.setCurrentRange (0, 0, juce::dontSendNotification);
    }
    pianoViewport.setViewPosition (x, y);
    editor.info.keys.scrollOffset = pianoViewport.getViewPositionY();
    repaint();
}

void CGraphicData::SetPianoScroll (int y)
{
    pianoViewport.setViewPosition (pianoViewport.getViewPositionX(), y);
    // The offset is read back instead of using y, since the viewport may have limited the position
    // to its content.
    editor.info.keys.scrollOffset = pianoViewport.getViewPositionY();
    editor.info.keys.repaint();
}

void CGraphicData::CPianoViewport::visibleAreaChanged (const juce::Rectangle<int>& area)
{
    // Scrolling by wheel bypasses the bar, so the new area is copied to it here without a
    // notification, which would start another scroll. The key strip takes the same offset to keep
    // its keys level with the rows.
    editor.pianoBar.setCurrentRange (area.getY(), area.getHeight(), juce::dontSendNotification);
    editor.info.keys.scrollOffset = area.getY();
    editor.info.keys.repaint();
}

// ---- the viewport

CGraphicViewPort::CGraphicViewPort (CGraphicEditor& e) : editor (e)
{
    setName ("Graphic View Port");
    // Just the horizontal bar is shown here, since vertical movement belongs to the piano
    // viewport.
    setScrollBarsShown (false, true, false, false);
    horizontalSlider.setRange (5, 200, 1);
    horizontalSlider.setValue (20, juce::dontSendNotification);
    horizontalSlider.setTooltip ("Zoom Horizontally");
    horizontalSlider.addListener (this);
    verticalSlider.setRange (8, 20, 1);
    verticalSlider.setValue (11, juce::dontSendNotification);
    verticalSlider.setTooltip ("Zoom Vertically");
    verticalSlider.addListener (this);
    addAndMakeVisible (horizontalSlider);
    addAndMakeVisible (verticalSlider);
}

CGraphicViewPort::~CGraphicViewPort()
{
    horizontalSlider.removeListener (this);
    verticalSlider.removeListener (this);
}

void CGraphicViewPort::paint (juce::Graphics& g)
{
    const auto c = ThemeColour (ThemeRole::GroupBack);
    g.fillAll (juce::Colour ((juce::uint8) (c.getRed() / 1.5), (juce::uint8) (c.getGreen() / 1.5), (juce::uint8) (c.getBlue() / 1.5)));
}

bool CGraphicViewPort::PageLinked() const
{
    auto* score = LinearScore();
    return score != nullptr && IsPageLinked (*score);
}

int CGraphicViewPort::PageZoom() const
{
    const auto& zoomOf = LinearViews().services.pageZoom;
    // Without a page view to ask, the zoom counts as 100.
    return zoomOf ? zoomOf() : 100;
}

void CGraphicViewPort::SetZoom (int z)
{
    auto* score = LinearScore();
    auto& window = editor.window;
    if (score != nullptr && PageLinked())
    {
        // The page view's zoom governs: it is set there and the lanes follow its widths.
        const int pageZoom = std::clamp (z, 25, 800);
        score->GetCurrentPos().zoom = pageZoom;
        if (auto& set = LinearViews().services.setPageZoom)
            set (pageZoom);
        // The -1 leaves the stored lane zoom alone, so it is still there when the link to the page
        // view ends.
        SetZoomAndScroll (-1, getViewPositionX());
        window.ShowPianoRoll (editor.info.settings.pianoRoll);
        window.repaint();
        UpdateZoomSliders();
        return;
    }
    // The point to hold in place is the middle of the view, or the current position if the score
    // has bars. It and the old width must be read before LayoutLinearBars moves the bars.
    double x = getViewPositionX() + getViewWidth() / 2.0;
    if (score != nullptr && ! score->IsEmpty())
    {
        const int b = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
        x = CGraphicLane::LaneBar (*score, b).LineX (score->GetCurrentPos().clock);
    }
    const int oldWidth = window.getWidth();
    zoom = std::clamp (z, (int) LinearViewState::kMinZoom, (int) LinearViewState::kMaxZoom);
    // The shared value has to follow, because Refresh takes its zoom from there and would
    // otherwise undo this change.
    LinearViews().zoom = zoom;
    const int width = score != nullptr ? LayoutLinearBars (*score, (float) zoom) + 4 : window.getWidth();
    window.setSize (width, window.getHeight());
    // Without a width to scale from (no bars, not laid out) the position is kept.
    const int viewX = oldWidth > 0 && width > 0 ? (int) (x / oldWidth * width - getViewWidth() / 2.0) : getViewPositionX();
    setViewPosition (std::max (0, viewX), getViewPositionY());
    window.ShowPianoRoll (editor.info.settings.pianoRoll);
    window.repaint();
    if (ruler != nullptr)
        ruler->repaint();
    UpdateZoomSliders();
    // If the scroll position happens to stay the same, no change of the visible area reports the
    // new zoom, so it is passed on here.
    FollowMove();
}

void CGraphicViewPort::SetVerticalZoom (int v)
{
    auto& s = editor.info.settings;
    auto& pv = editor.window.pianoViewport;
    if (s.pianoRoll)
    {
        const int H = pv.getViewHeight(), y = pv.getViewPositionY(), r = std::max (1, s.rowHeight);
        // The row in the middle of the view stays there. With a view of 300 at y 550 and rows of
        // 11, the middle is 700 / 1408 of the lane. With rows of 20 the same share lies at 1272,
        // so the view moves to 1122.
        const double f = (y + H / 2.0) / (128.0 * r);
        s.rowHeight = std::clamp (v, 8, 20);
        editor.info.SetDataType (-1);
        pv.setViewPosition (pv.getViewPositionX(), std::max (0, (int) (128.0 * s.rowHeight * f - H / 2.0)));
    }
    else
    {
        // The staff keeps its component size, so a repaint is enough.
        s.staffZoom = std::clamp (v, 8, 20);
        editor.window.repaint();
        editor.window.staffLane.repaint();
        editor.info.repaint();
    }
    UpdateZoomSliders();
}

void CGraphicViewPort::StepVerticalZoom (bool up)
{
    const auto& s = editor.info.settings;
    if (s.pianoRoll)
        SetVerticalZoom (s.rowHeight + (up ? 1 : -1));
    else
        SetVerticalZoom (s.staffZoom + (up ? 2 : -2));
}

void CGraphicViewPort::UpdateZoomSliders()
{
    if (PageLinked())
    {
        // The range is set before the value, because a slider limits its value to the range it
        // has. The value is set silently, or the slider would call SetZoom again.
        horizontalSlider.setRange (25, 800, 5);
        horizontalSlider.setValue (PageZoom(), juce::dontSendNotification);
    }
    else
    {
        horizontalSlider.setRange (5, 200, 1);
        horizontalSlider.setValue (zoom, juce::dontSendNotification);
    }
    const auto& s = editor.info.settings;
    verticalSlider.setValue (s.pianoRoll ? s.rowHeight : s.staffZoom, juce::dontSendNotification);
}

void CGraphicViewPort::ScrollToBar (int bar)
{
    auto* score = LinearScore();
    if (editor.IsMixerShown() || score == nullptr || score->GetTracks().Count() == 0 || score->GetBars().Count() == 0 || ! isVisible()
        || getViewWidth() == 0 || bar < 0 || bar >= score->GetBars().Count())
        return;
    const auto lb = CGraphicLane::LaneBar (*score, bar);
    const int V = getViewPositionX(), W = getViewWidth();
    const int e = (int) (lb.x + lb.width);
    // A bar that is wholly in view causes no scroll, so the view stays still while playback moves
    // within it.
    if (lb.x >= (float) V && e < V + W)
        return;
    // A bar cut off at the left is moved to the left edge. In the other cases the view starts one
    // bar width earlier: a bar at 1000 with width 200 gives 800, which keeps the music before it
    // visible.
    if (lb.x < (float) V && e < V + W)
        setViewPosition ((int) lb.x, getViewPositionY());
    else
        setViewPosition (std::max (0, (int) (lb.x - lb.width)), getViewPositionY());
}

void CGraphicViewPort::SetZoomAndScroll (int z, int x)
{
    // Other views call this to move the lanes. It does nothing while a move is already being
    // passed on, so two views cannot drive each other in a loop, and nothing during playback, when
    // the lanes follow the play position.
    if (following || editor.IsMixerShown() || editor.IsPlaying())
        return;
    auto* score = LinearScore();
    // A zoom of -1 means that only the position changes.
    if (z != -1)
        zoom = z;
    auto& services = LinearViews().services;
    int width = score != nullptr ? LayoutLinearBars (*score, (float) zoom) + 4 : editor.window.getWidth();
    if (score != nullptr && PageLinked())
    {
        // Under the page view: its position first, and its content less the system start.
        if (services.scrollPageView)
            services.scrollPageView (x);
        if (services.pageContentWidth)
            width = std::max (width, services.pageContentWidth() - 280);
    }
    if (width != editor.window.getWidth())
    {
        editor.window.setSize (width, editor.window.getHeight());
        if (ruler != nullptr)
            ruler->repaint();
    }
    // The flag is up just for this call. Otherwise visibleAreaChanged would report the move back
    // to the view that asked for it.
    following = true;
    setViewPosition (x, getViewPositionY());
    following = false;
    editor.window.AlignSplitter();
    UpdateZoomSliders();
}

void CGraphicViewPort::LayoutZoomSliders()
{
    const bool hide = editor.IsMixerShown();
    horizontalSlider.setVisible (! hide);
    verticalSlider.setVisible (! hide);
    if (hide)
        return;
    // The bar gives up its last 85 pixels to the zoom slider: in a viewport 800 wide it ends at
    // 715 and the slider runs from there to 785. The base class places its bars again when it
    // updates the visible area, so this is repeated after resizing and after scrolling.
    auto& hb = getHorizontalScrollBar();
    const int t = getScrollBarThickness();
    hb.setBounds (0, getHeight() - t, std::max (0, getWidth() - 85), t);
    horizontalSlider.setBounds (std::max (0, getWidth() - 85), getHeight() - t, 70, t);
    verticalSlider.setBounds (getWidth() - t, 0, t, 0);
}

void CGraphicViewPort::MagnifyGesture (float scale, bool horizontal)
{
    // Only the direction of the gesture counts. Each event zooms by one step, however large its
    // scale, and a scale of exactly 1 has no direction.
    if (scale == 1.0f)
        return;
    if (horizontal)
        StepZoom (scale > 1.0f);
    else
        StepVerticalZoom (scale > 1.0f);
}

void CGraphicViewPort::StepZoom (bool in)
{
    // By 1, or by 5 from the page view's zoom while the lanes follow it.
    if (PageLinked())
        SetZoom (PageZoom() + (in ? 5 : -5));
    else
        SetZoom (zoom + (in ? 1 : -1));
}

void CGraphicViewPort::PanGesture (int dx, int dy)
{
    // The larger movement decides the axis, and a tie goes to the vertical one. The distance is
    // subtracted so that the content moves with the gesture.
    if (std::abs (dx) > std::abs (dy))
        setViewPosition (getViewPositionX() - dx, getViewPositionY());
    else
        editor.window.SetPianoScroll (editor.window.pianoViewport.getViewPositionY() - dy);
}

void CGraphicViewPort::sliderValueChanged (juce::Slider* s)
{
    // Without a score there is nothing to lay out, so a moved slider has no effect on the zoom.
    if (LinearScore() == nullptr)
        return;
    if (s == &horizontalSlider)
        SetZoom ((int) s->getValue());
    else if (s == &verticalSlider)
        SetVerticalZoom ((int) s->getValue());
}

void CGraphicViewPort::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // X11 has no pinch: the wheel with ctrl zooms horizontally, with alt vertically.
    if (e.mods.isCtrlDown())
    {
        if (wheel.deltaY != 0.0f)
            StepZoom (wheel.deltaY > 0);
    }
    else if (e.mods.isAltDown())
    {
        if (wheel.deltaY != 0.0f)
            StepVerticalZoom (wheel.deltaY > 0);
    }
    else if (e.mods.isShiftDown())
        getHorizontalScrollBar().moveScrollbarInSteps (wheel.deltaY > 0 ? -1 : 1);
    else if (wheel.deltaX != 0.0f)
        getHorizontalScrollBar().moveScrollbarInSteps (wheel.deltaX < 0 ? 1 : -1);
}

void CGraphicViewPort::resized()
{
    juce::Viewport::resized();
    LayoutZoomSliders();
}

void CGraphicViewPort::visibleAreaChanged (const juce::Rectangle<int>&)
{
    editor.window.AlignSplitter();
    // The ruler lies outside the viewport, so it is not scrolled with the content and has to draw
    // itself shifted by this amount.
    editor.header.originX = -getViewPositionX();
    editor.header.repaint();
    LayoutZoomSliders();
    FollowMove();
    // FollowMove has lowered the flag again by now if it raised it. It is still up here if the
    // move came from SetZoomAndScroll, and then the page view is not told.
    if (! following && ! editor.IsMixerShown() && PageLinked())
        if (auto& scroll = LinearViews().services.scrollPageView)
            scroll (getViewPositionX());
    editor.info.repaint();
}

void CGraphicViewPort::FollowMove()
{
    if (following || editor.IsMixerShown())
        return;
    if (auto& follow = GraphicEditors().services.linearZoomAndScroll)
    {
        // The view called here may answer with SetZoomAndScroll, which returns at once while the
        // flag is up.
        following = true;
        follow (zoom, getViewPositionX());
        following = false;
    }
}

// ---- the editor

CGraphicEditor::CGraphicEditor() : info (*this), window (*this), viewport (*this)
{
    setName ("Graphic Editor");
    viewport.setViewedComponent (&window, false);
    viewport.ruler = &header;
    // A new editor opens at the zoom the linear views already share.
    viewport.zoom = LinearViews().zoom;
    addAndMakeVisible (info);
    addAndMakeVisible (header);
    addAndMakeVisible (viewport);
    pianoBar.addListener (this);
    addAndMakeVisible (pianoBar);
    GraphicEditors().editor = this;
    startTimer (100);
}

CGraphicEditor::~CGraphicEditor()
{
    // The timer and the listener go first, then the window is detached, so nothing calls into
    // members that are being destroyed.
    stopTimer();
    pianoBar.removeListener (this);
    viewport.setViewedComponent (nullptr, false);
    // Another editor may have registered itself in the meantime, and its entry must stay.
    if (GraphicEditors().editor == this)
        GraphicEditors().editor = nullptr;
}

bool CGraphicEditor::IsMixerShown() const
{
    auto& shown = GraphicEditors().services.mixerShown;
    return shown && shown();
}

bool CGraphicEditor::IsPlaying() const
{
    // Either the editor's own flag or a transport state other than 0 counts as playing.
    return playing || GetTransportState() != 0;
}

void CGraphicEditor::paint (juce::Graphics& g)
{
    g.fillAll (ThemeColour (ThemeRole::GroupBack));
}

void CGraphicEditor::resized()
{
    const int w = getWidth(), h = getHeight(), iw = std::min (CGraphicInfo::kWidth, w);
    const int t = viewport.getScrollBarThickness();
    info.setBounds (0, 0, iw, h);
    header.setBounds (iw, 0, std::max (0, w - iw - t), kHeaderHeight);
    viewport.setBounds (iw, kHeaderHeight, std::max (0, w - iw - t), std::max (0, h - kHeaderHeight));
    // The pitch bar stands in the strip kept free at the right of the viewport and ends above the
    // level of the horizontal bar.
    pianoBar.setBounds (w - t, kHeaderHeight, t, std::max (0, h - kHeaderHeight - t));
    // The height of the lanes depends on the viewport, so the window is sized again after it.
    Refresh();
}

void CGraphicEditor::scrollBarMoved (juce::ScrollBar* bar, double start)
{
    if (bar == &pianoBar && info.settings.pianoRoll)
        window.SetPianoScroll ((int) start);
}

void CGraphicEditor::visibilityChanged()
{
    if (isVisible())
        Refresh();
}

namespace
{
// The full score's track names, one per line: a rename shows in the track list.
juce::String TrackNames (CScore* score)
{
    juce::String names;
    if (score != nullptr)
        for (const auto& t : score->GetFullScore().GetTracks())
            names << t.GetName() << "\n";
    return names;
}
} // namespace

void CGraphicEditor::Refresh()
{
    auto* score = LinearScore();
    // The shown values record what is on screen. FollowScore compares the score with them, so
    // anything that is to cause a refresh needs a field set here as well.
    shownScore = score;
    shownNames = TrackNames (score);
    shownBars = score != nullptr ? score->GetBars().Count() : -1;
    shownTrack = score != nullptr ? score->GetCurrentPos().track : -1;
    // Undo index and count are packed into one number so that a change in either shows: index 3
    // and count 5 give 20483. FollowScore must use the same formula.
    shownUndo = score != nullptr ? score->GetUndoIndex() + score->GetUndoCount() * 4096 : -1;
    // The window leaves room for the horizontal scroll bar below it.
    const int height = std::max (0, viewport.getHeight() - viewport.getScrollBarThickness());
    viewport.zoom = LinearViews().zoom;
    const int width = score != nullptr ? LayoutLinearBars (*score, (float) viewport.zoom) + 4 : 0;
    window.setSize (std::max (width, 0), height);
    info.SetDataType (-1);
    window.RepaintAll();
    window.pianoLane.repaint();
}

bool CGraphicEditor::HandleKey (const juce::KeyPress& key)
{
    if (! isShowing() || IsMixerShown())
        return false;
    // The arrow keys go to the nudge first. The info column sees a key only if the nudge did not
    // take it.
    return window.NudgeKey (key) || info.HandleKey (key);
}

void CGraphicEditor::SyncInsertTool()
{
    const auto& tools = ToolState();
    // Note values 1 to 8 select cells 0 to 7. Other values leave the cell as it is, but the lanes
    // are still repainted.
    if (tools.noteValue >= 1 && tools.noteValue <= 8)
        info.SetNoteCell (tools.noteValue - 1);
    window.pianoLane.repaint();
    window.staffLane.repaint();
}

void CGraphicEditor::timerCallback()
{
    // A hidden editor does no work. The recorded values stay as they were, so differences are
    // found at the first tick after it shows again.
    if (isShowing())
        FollowScore();
}

void CGraphicEditor::FollowScore()
{
    if (ToolState().mode != shownMode)
    {
        shownMode = ToolState().mode;
        info.SyncToolButtons (shownMode);
    }
    auto* score = LinearScore();
    const int undo = score != nullptr ? score->GetUndoIndex() + score->GetUndoCount() * 4096 : -1;
    // A different score, bar count, track or name list changes the layout or the info column and
    // needs a full refresh. An edit that alters just the undo state is met with a repaint.
    if (score != shownScore || (score != nullptr && (score->GetBars().Count() != shownBars || score->GetCurrentPos().track != shownTrack))
        || TrackNames (score) != shownNames)
        Refresh();
    else if (undo != shownUndo)
    {
        shownUndo = undo;
        window.RepaintAll();
        window.pianoLane.repaint();
    }
    // While playing, the position is sent at each tick. After the end, wasPlaying lets a single
    // call with bar -1 through, and later ticks send nothing.
    const bool play = IsPlaying();
    if (play && score != nullptr)
        window.SetPlayPosition (score->GetCurrentPos().bar, score->GetCurrentPos().clock);
    else if (wasPlaying)
        window.SetPlayPosition (-1, 0);
    wasPlaying = play;
}

std::unique_ptr<juce::Component> MakeGraphicEditor()
{
    return std::make_unique<CGraphicEditor>();
}
} // namespace kantorel
