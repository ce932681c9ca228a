#include "app/GraphicEditorWiring.h"

#include "app/Commands.h"
#include "app/LinearViewWiring.h"
#include "app/MainView.h"
#include "app/MainViewParts.h"
#include "model/ModelState.h"
#include "model/Score.h"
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
            score->selection.DeselectAll();
        RepaintViews();
    };
    s.repaintViews = RepaintViews;
    s.mixerShown = IsMixerViewShown;
    // The two linear views share one zoom and scroll position.
    s.linearZoomAndScroll = [] (int zoom, int viewX)
    {
        if (auto* c = ViewContainers().trackView; c != nullptr && c->isShowing())
            c->viewport.SetZoom (zoom, viewX);
    };
    LinearViews().services.graphicZoomAndScroll = [] (int zoom, int viewX)
    {
        if (auto* editor = GraphicEditors().editor; editor != nullptr && editor->isShowing())
            editor->viewport.SetZoomAndScroll (zoom, viewX);
    };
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
    PanelContent().graphicEditor = MakeGraphicEditor;
}
} // namespace kantorel
