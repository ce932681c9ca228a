#include "app/GraphicEditorWiring.h"

#include "app/Commands.h"
#include "app/LinearViewWiring.h"
#include "app/MainView.h"
#include "app/MainViewParts.h"
#include "app/ViewGlue.h"
#include "edit/EditState.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/SelectionState.h"
#include "panels/PaletteCommands.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "views/ViewContainers.h"
#include "widgets/PanelContainer.h"

namespace kantorel
{
namespace
{
void RepaintViews()
{
    if (auto* view = MainViews().mainView)
        view->repaint();
    if (auto* c = ViewContainers().trackView)
    {
        c->data.repaint();
        c->dataHeader.repaint();
    }
}
} // namespace

void InstallGraphicEditor()
{
    auto& s = GraphicEditors().services;
    s.moveCursorTo = [] (int track, int bar, int clock) { MoveCursorTo (track, bar, clock, -1); };
    s.deselectAllAndRefresh = []
    {
        if (auto* score = Model().shownScore)
            score->GetSelection().DeselectAll();
        RepaintViews();
    };
    s.repaintViews = RepaintViews;
    s.mixerShown = IsMixerViewShown;
    // A double click on a data item opens the editor its kind has on the page (dynamics,
    // hairpins, expressions); kinds without one do nothing.
    s.editItem = [] (CBarItem& item, juce::Point<int>)
    {
        auto* score = Model().shownScore;
        if (auto& open = EditState().openItemEditor; score != nullptr && open)
            open (*score, item);
    };
    // The two linear views share one zoom and scroll position.
    s.linearZoomAndScroll = [] (int zoom, int viewX) { SetViewZoom (false, zoom, viewX); };
    LinearViews().services.graphicZoomAndScroll = [] (int zoom, int viewX) { SetViewZoom (true, zoom, viewX); };
    InstallPageLink();
    MainKeyRoutes().graphicEditorKey = [] (const juce::KeyPress& key)
    {
        auto* editor = GraphicEditors().editor;
        return editor != nullptr && editor->HandleKey (key);
    };
    // A palette choice on the page view: the editor's note palette and lanes follow.
    Panels().services.refreshInsertPreview = []
    {
        if (auto* editor = GraphicEditors().editor)
            editor->SyncInsertTool();
    };
    // What find selected: the linear view shows its cell (its own handler), the info
    // panel shows its kind (a note the velocities, a MIDI event the controllers) and the
    // editor scrolls to it.
    SelectionState().onFound = [linear = SelectionState().onFound] (int kind)
    {
        if (linear)
            linear (kind);
        auto* editor = GraphicEditors().editor;
        auto* score = Model().shownScore;
        if (editor == nullptr || score == nullptr)
            return;
        if (kind == 0)
            editor->info.SetDataTypeForItem (144);
        else if (kind == 1)
            editor->info.SetDataTypeForItem (171);
        editor->viewport.ScrollToBar (score->GetCurrentPos().bar);
        editor->window.RepaintAll();
    };
    PanelContent().graphicEditor = MakeGraphicEditor;
}
} // namespace kantorel
