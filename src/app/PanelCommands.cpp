// The application's side of the tool panel: the panel services the palettes ask for
// (opening the panel, showing a page, naming a pitch), the refresh of the palettes after
// a switch of documents, and the placing of a loaded picture on the current page.

#include "app/Commands.h"

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "commands/Dispatcher.h"
#include "commands/ViewServices.h"
#include "edit/ScoreTask.h"
#include "items/GraphicImage.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "panels/PaletteCommands.h"
#include "panels/ToolPanel.h"
#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
namespace
{
} // namespace

juce::Rectangle<int> PlacedImageBounds (int imageWidth, int imageHeight, int printableWidth)
{
    // A pixel at the screen's 96 dots per inch, in page units (1/1200 inch); a picture wider
    // than half the printable width is scaled down to it, keeping its proportions.
    constexpr double kUnitsPerPixel = 1200.0 / 96.0;
    double w = std::max (1, imageWidth) * kUnitsPerPixel, h = std::max (1, imageHeight) * kUnitsPerPixel;
    const double widest = std::max (CGraphicImage::kMinSize, printableWidth / 2);
    if (w > widest)
    {
        h = h * widest / w;
        w = widest;
    }
    const auto clampSize = [] (double v) { return (int) std::clamp (v, (double) CGraphicImage::kMinSize, 32767.0); };
    return { 0, 0, clampSize (w), clampSize (h) };
}

bool PlaceImage (CScore& score, const juce::Image& image)
{
    if (!image.isValid() || score.IsEmpty())
        return false;
    score.GetCurrent();
    const int page = score.IsScrollView() ? 0 : std::clamp (score.GetCurrentPos().page, 0, std::max (score.GetPageCount() - 1, 0));
    auto* task = NewUndoStep ("Load Image");
    if (task == nullptr || !task->SavePageItems())
        return false;
    const int id = score.AddImage (image);
    if (id < 0)
        return false;
    const auto size = PlacedImageBounds (image.getWidth(), image.getHeight(),
                                         score.GetPageWidth() - score.GetLeftMargin() - score.GetRightMargin());
    TItemScratch scratch;
    scratch.Reset();
    auto* record = scratch.Item();
    record->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (CGraphicImage::kCode, record, kMaxItemSize);
    record->InitItem (0, 0, 0);
    auto& picture = static_cast<CGraphicImage&> (*record);
    picture.pageNumber = (int16_t) page;
    picture.uniqueID = (int16_t) id;
    picture.width = (int16_t) size.getWidth();
    picture.height = (int16_t) size.getHeight();
    picture.hOffset = (int16_t) std::clamp (score.GetLeftMargin(), 0, 32767);
    picture.vOffset = 0;
    picture.borderWidth = 0;
    if (score.InsertPageItemFirst (picture) == nullptr)
        return false;
    score.MarkChanged();
    return true;
}

void RefreshToolPanels()
{
    if (Commands().temporaryDocument)
        return;
    // A score that becomes the shown one brings its palette state when the preferences
    // keep palettes with scores.
    auto* shown = Model().shownScore;
    if (auto* panel = ToolPanel(); panel != nullptr && shown != Panels().stateScore)
    {
        Panels().stateScore = shown;
        if (shown != nullptr && Prefs().PalettesWithScore && shown->GetToolPanelState() != nullptr)
            panel->symbols.ReadState (*shown->GetToolPanelState());
    }
    if (auto* view = MainViews().mainView)
        view->RefreshToolPanel();
}

void InstallPanelCommands()
{
    auto& services = Panels().services;
    services.openToolPanel = []
    {
        if (auto* view = MainViews().mainView)
            view->ShowToolPanel (true);
    };
    services.showToolTab = [] (int tab)
    {
        if (auto* panel = ToolPanel(); panel != nullptr && panel->ShownTab() != tab)
            panel->SelectTab (tab);
        if (auto* view = MainViews().mainView)
            view->RefreshToolPanel();
    };
    // The step-input pitch box names the pitch in the key at the current position.
    services.pitchName = [] (int pitch)
    {
        auto* score = Model().shownScore;
        if (score == nullptr)
            return juce::String();
        int clef = 0, key = 0;
        if (auto* cell = score->IsEmpty() ? nullptr : score->GetTrkBar (-1, -1))
            cell->GetClefKeyAtClock (std::max (score->GetCurrentPos().slot, 0), 0, clef, key);
        return GetPitchName (pitch, key, Prefs().NoteNameType, Prefs().MiddleC);
    };
    services.repaintMainView = []
    {
        if (auto* view = MainViews().mainView)
            view->repaint();
    };
    SetHandler ("place image",
                [] (int, int)
                {
                    auto* score = Model().shownScore;
                    const auto file = Commands().pendingFile;
                    if (score == nullptr || file == juce::File())
                        return;
                    if (PlaceImage (*score, juce::ImageFileFormat::loadFrom (file)))
                        if (auto& after = CommandDispatch().afterTask)
                            after();
                });
}
} // namespace kantorel
