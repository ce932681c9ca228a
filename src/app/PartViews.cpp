#include "app/PartViews.h"

#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/MainView.h"
#include "app/TransportBar.h"
#include "exchange/PartExtraction.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/LayoutPanel.h"

namespace kantorel
{
namespace
{
TShownScore* OwnerOf (const CScore& full)
{
    for (auto& doc : Documents().documents)
        if (doc != nullptr && doc->document.get() == &full)
            return doc.get();
    return nullptr;
}
} // namespace

bool ShowPartView (CScore& full, int part, bool rebuild)
{
    auto* owner = OwnerOf (full);
    if (owner == nullptr)
        return false;
    if (owner->partDocuments == nullptr)
        owner->partDocuments = std::make_unique<CPartDocuments>();
    auto& documents = *owner->partDocuments;
    bool shown = true;
    if (part < 0)
    {
        // The full score is shown first; then its part documents go.
        full.MakeCurrent();
        full.SetShownPart (-1);
        documents.Free();
    }
    else
    {
        if (rebuild)
            documents.Remove (part);
        shown = ShowPart (full, documents, part);
        if (auto* doc = Model().shownScore)
            doc->MakeCurrent();
    }
    FillShownScore (*owner);
    if (auto* view = MainViews().mainView; view != nullptr && Documents().documents.size() > 0 && ShownScore() == owner)
        view->AttachScore (owner);
    return shown;
}

bool ToggleScoreParts (TShownScore& shown)
{
    auto* viewed = shown.Viewed();
    auto& show = TransportBar().showPartRow;
    if (viewed != nullptr && show)
    {
        // From a part back to the full score; from the full score to the part that holds
        // the current track, when the score has parts to choose from.
        auto& full = viewed->GetFullScore();
        if (viewed->GetFullScorePointer() != nullptr)
            show (0);
        else if (full.HasPartList() && full.GetParts().size() > 1)
            if (const int part = full.FindPartOfTrack (full.GetCurrentPos().track); part >= 0)
                show (part + 1);
    }
    const auto* now = shown.Viewed();
    return now != nullptr && now->GetFullScorePointer() != nullptr;
}

void InstallPartViews()
{
    LayoutPanels().showPart = ShowPartView;
    // The parts page's print and save buttons do what the File menu's items do.
    LayoutPanels().perform = [] (int id)
    {
        if (auto* window = App().mainWindow.get())
            window->commandManager.invokeDirectly (id, true);
    };
    LayoutPanels().partDocuments = [] (CScore& full) -> CPartDocuments*
    {
        auto* owner = OwnerOf (full);
        return owner != nullptr ? owner->partDocuments.get() : nullptr;
    };
    // The parts menu of the transport bar: 0 the full score, n part n - 1.
    TransportBar().showPartRow = [] (int choice)
    {
        if (auto* panel = LayoutPanel())
            panel->partsPage.ShowPart (choice - 1);
    };
}
} // namespace kantorel
