/*
 * Keeps the inspector, graphic editor, track list, mixer and page view in step with the shown
 * document. Two functions are polled: FollowCurrentTrack and FollowPageView compare the present
 * state with what ViewGlueState remembers and act only on a difference. Controller and zoom
 * changes are instead pushed by the caller to the views concerned. Views are looked up through
 * their global holders on each call and may be absent, so pointers to them are checked before use.
 */
#include "app/ViewGlue.h"

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "commands/TrackCommands.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "items/ItemOps.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "panels/Inspector.h"
#include "render/ShownScore.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "views/Mixer.h"
#include "views/ViewContainers.h"
#include "widgets/ColorPicker.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The graphic editor while it is on screen.
CGraphicEditor* ShownEditor()
{
    // An editor that exists but is hidden counts as none.
    auto* editor = GraphicEditors().editor;
    return editor != nullptr && editor->isShowing() ? editor : nullptr;
}

// The shown score lies in scroll view under the page view: the linear zoom is the page's.
bool PageLinked()
{
    auto* view = MainViews().mainView;
    auto* shown = ShownScore();
    return view != nullptr && shown != nullptr && shown->scrollView && view->scoreViewOpen;
}
} // namespace

ViewGlueState& ViewGlue()
{
    // One instance for the whole process, made on the first call; FollowCurrentTrack and
    // FollowPageView share it but use different fields.
    static ViewGlueState state;
    return state;
}

void CurrentTrackChanged (const CScore& score, int track, bool scroll)
{
    RefreshInspector();
    // The tool panel's mixer palette shows the new track's volume, pan, mute and program.
    if (auto* view = MainViews().mainView)
        view->RefreshToolPanel();
    if (auto* editor = GraphicEditors().editor)
        editor->Refresh();
    if (auto* view = ViewContainers().trackView)
    {
        view->Refresh();
        // The list is refreshed before scrolling, so it scrolls over its current rows. A track
        // outside the score, such as -1, refreshes the list without scrolling.
        if (scroll && track >= 0 && track < score.GetTracks().Count())
            view->list.ScrollToTrack (track);
    }
    // The track's strip is the selected one (SetCurrentTrack repaints only what changed).
    if (auto* mixer = MixerViews().view)
    {
        // FindMixerStrip returns a pointer into trackStrips, and the loop turns it back into an
        // index by comparing addresses. No strip gives -1.
        auto* strip = FindMixerStrip (track);
        int index = -1;
        for (int i = 0; i < CMixerView::kTracks && strip != nullptr; ++i)
            if (&mixer->trackStrips[(size_t) i] == strip)
                index = i;
        mixer->SetCurrentTrack (index);
    }
}

void FollowCurrentTrack()
{
    auto& glue = ViewGlue();
    auto* score = ShownDocument();
    const int track = score != nullptr ? score->GetCurrentPos().track : -1;
    // The document is compared by address only and never read through the remembered pointer,
    // which may outlive it. Moving from track 2 to 5 notifies once; the next step returns here.
    if (score == glue.score && track == glue.track)
        return;
    // Also stored when no document is shown, so that the next one counts as a change even on the
    // same track.
    glue.score = score;
    glue.track = track;
    if (score != nullptr)
        CurrentTrackChanged (*score, track, true);
}

CBusComponent* FindMixerStrip (int track)
{
    auto* mixer = MixerViews().view;
    auto* score = ShownDocument();
    if (mixer == nullptr || score == nullptr || track < 0 || track >= score->GetTracks().Count())
        return nullptr;
    // Strips are matched by kind and index, not by their place in the array, since a strip's place
    // need not equal its track number.
    for (auto& strip : mixer->trackStrips)
        if (strip.kind == kStripTrack && strip.index == track)
            return &strip;
    return nullptr;
}

void TrackControllerChanged (int track, int voice, int controller, int value)
{
    auto* score = ShownDocument();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    // A negative track stands for the current one, which is itself checked, as it may lie outside
    // the score.
    const int t = track < 0 ? score->GetCurrentPos().track : track;
    if (t < 0 || t >= score->GetTracks().Count())
        return;
    if (auto* view = ViewContainers().trackView)
        view->list.SetTrackControl (t, voice, controller, value);
    // The strip shows the track as a whole, so a change to voice 2, for example, reaches the list
    // but not the strip.
    if (voice == -1 || voice == 0)
        if (auto* strip = FindMixerStrip (t))
            strip->SetControllerValue (controller, value);
    if (t == score->GetCurrentPos().track)
    {
        RefreshInspector();
        // Controllers 7 and 10 are volume and pan in MIDI; others leave the tool panel as it is.
        if (controller == 7 || controller == 10)
            if (auto* view = MainViews().mainView)
                view->RefreshToolPanel();
    }
}

void ChangeTrackController (int track, int voice, int controller, int value)
{
    // The track must hold the value first: the inspector and tool panel are refreshed without
    // being handed it.
    SetTrackVoiceController (track, voice, controller, value);
    TrackControllerChanged (track, voice, controller, value);
}

void SetViewZoom (bool graphic, int zoom, int viewX)
{
    // A hidden target is left alone, and the call does not pass to the other view.
    if (graphic)
    {
        if (auto* editor = ShownEditor())
            editor->viewport.SetZoomAndScroll (zoom, viewX);
    }
    else if (auto* c = ViewContainers().trackView; c != nullptr && c->isShowing())
        c->viewport.SetZoom (zoom, viewX);
}

void SetLinearZoom (int zoom)
{
    const int z = std::clamp (zoom, (int) LinearViewState::kMinZoom, (int) LinearViewState::kMaxZoom);
    // Stored even when neither view exists, so GetLinearZoom can answer without an editor.
    LinearViews().zoom = z;
    // Each view hands the zoom and its position on to the other.
    if (auto* editor = ShownEditor())
        editor->viewport.SetZoom (z);
    else if (auto* c = ViewContainers().trackView)
        c->viewport.SetHorizontalZoom (z);
}

int GetLinearZoom()
{
    // The editor's viewport has the say when there is an editor; the stored zoom serves otherwise.
    if (auto* editor = GraphicEditors().editor)
        return editor->viewport.GetZoom();
    return LinearViews().zoom;
}

void StepGraphicZoom (bool in)
{
    if (PageLinked())
    {
        // The page view's zoom governs the linear widths: steps of 5 within 25 to 800.
        auto* view = MainViews().mainView;
        // PageLinked has already checked the main view and the shown score. The clamp shortens the
        // last step: 798 goes to 800 and 27 to 25.
        const int base = ShownScore()->Zoom();
        view->SetZoom (std::clamp (base + (in ? 5 : -5), 25, 800));
        if (auto* editor = GraphicEditors().editor)
            editor->viewport.UpdateZoomSliders();
        return;
    }
    SetLinearZoom (GetLinearZoom() + (in ? 1 : -1));
}

juce::Rectangle<int> GetPopupAnchor (int row, bool item)
{
    // Returned whenever the row or item cannot be found on screen, so callers get a usable
    // rectangle in every case.
    const juce::Rectangle<int> fallback (100, 100, 100, 100);
    auto* score = ShownDocument();
    if (! item)
    {
        auto* c = ViewContainers().trackView;
        if (c == nullptr || score == nullptr || row < 0 || row >= score->GetTracks().Count() || ! c->list.isShowing())
            return fallback;
        const int top = GetRowTop (row);
        return c->list.localAreaToGlobal (juce::Rectangle<int> (0, top, c->list.getWidth(), GetRowHeight (row)));
    }
    if (score == nullptr || score->IsEmpty())
        return fallback;
    auto& current = score->GetCurrentPos();
    auto* cell = score->GetTrkBar (current.track, current.bar);
    auto* view = ScoreViews().scoreView;
    // The item must still be among the cell's items before it is used, because the position could
    // name one the cell no longer holds.
    if (cell == nullptr || view == nullptr || current.item == nullptr || ! cell->Items().Contains (current.item))
        return fallback;
    CPagePane* pane = nullptr;
    // Takes the first pane on screen that shows the current page; a pane with the right page but
    // hidden does not count.
    for (int i = 0; i < view->GetPaneCount() && pane == nullptr; ++i)
        if (auto* p = view->GetPane (i); p != nullptr && p->GetPageIndex() == current.page && p->isShowing())
            pane = p;
    if (pane == nullptr)
        return fallback;
    TRect bounds;
    current.item->Ops().GetBounds (*current.item, bounds, CCellItemContext (*cell));
    if (bounds.isEmpty())
        return fallback;
    // The pane draws its page inside a one-pixel frame.
    const juce::Rectangle<int> area (bounds.getX() + 1, bounds.getY() + 1, bounds.getWidth(), bounds.getHeight());
    return pane->localAreaToGlobal (area);
}

void InstallPageLink()
{
    // The hooks look up the main view on each call instead of capturing it, so they stay valid
    // when it is replaced or gone. Without a view or score they answer with not shown, zoom 100 or
    // width 0.
    auto& s = LinearViews().services;
    s.pageViewShown = []
    {
        auto* view = MainViews().mainView;
        return view != nullptr && view->scoreViewOpen;
    };
    s.pageZoom = []
    {
        auto* shown = ShownScore();
        return shown != nullptr ? shown->Zoom() : 100;
    };
    s.setPageZoom = [] (int zoom)
    {
        if (auto* view = MainViews().mainView)
            view->SetZoom (zoom);
    };
    s.scrollPageView = [] (int x)
    {
        auto* view = MainViews().mainView;
        // Does nothing when the page already stands at x, and keeps its vertical position
        // otherwise.
        if (view != nullptr && view->pageViewport != nullptr && view->pageViewport->getViewPositionX() != x)
            view->pageViewport->setViewPosition (x, view->pageViewport->getViewPositionY());
    };
    s.pageContentWidth = []
    {
        auto* view = MainViews().mainView;
        return view != nullptr && view->scoreView != nullptr ? view->scoreView->getWidth() : 0;
    };
}

void FollowPageView()
{
    auto* editor = ShownEditor();
    auto* view = MainViews().mainView;
    if (editor == nullptr || view == nullptr || view->pageViewport == nullptr || ! PageLinked())
    {
        // Forgets the followed position, so that the editor is aligned again as soon as both views
        // are linked once more.
        ViewGlue().pageX = -1;
        return;
    }
    const int x = view->pageViewport->getViewPositionX();
    const auto& bars = LinearViews().bars;
    auto* score = ShownDocument();
    // A new page position, or widths laid out for another page zoom: the lanes follow.
    const float key = -(float) ShownScore()->Zoom();
    if (x != ViewGlue().pageX || score == nullptr || LinearViews().layoutOwner != score
        || LinearViews().layoutZoom != key || (int) bars.size() != score->GetBars().Count())
    {
        ViewGlue().pageX = x;
        editor->viewport.SetZoomAndScroll (-1, x);
    }
}

void InstallViewGlue()
{
    // The colour chooser of the item commands points at the current item.
    LayoutTasks().runColourChooser = [] (int current)
    {
        // The command's number is one above the picker's, so 5 opens the picker at 4, while 0
        // opens it at 0. A negative result comes back as 0.
        CColorPicker picker (std::max (current - 1, 0), true);
        picker.setSize (340, 220);
        return std::max (picker.RunCallout ("Choose Color", GetPopupAnchor (-1, true).getCentre()), 0);
    };
}
} // namespace kantorel
