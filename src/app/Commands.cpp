/*
 * Holds the shared command state and passes command ids to whatever dispatch function is installed
 * there. The rest keeps the window in step with the shown score: its title, its cursor and its
 * panels. Switching documents ties these together: it makes the score current, attaches it to the
 * main view, then runs the cursor move and the title update.
 */
#include "app/Commands.h"
#include "panels/Inspector.h"

#include "playback/Midi.h"

#include "audio/DocumentGraphs.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "commands/Dispatcher.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "platform/AppFolders.h"

namespace kantorel
{
CommandsState& Commands()
{
    // Built on the first call, so code that runs during start-up can use it whatever the
    // initialization order of the source files.
    static CommandsState state;
    return state;
}

void ExecuteCommand (int id, int param)
{
    // An empty function tests false, so a command issued before InstallCommands has run is dropped
    // silently.
    if (auto& dispatch = Commands().dispatch)
        dispatch (id, param);
}

bool IssueNewAtStartup (int openDocuments, bool newDialogPreference)
{
    if (openDocuments > 0 || !newDialogPreference)
        return false;
    ExecuteCommand (kNewCommand, -1);
    // True means the command was issued, not that a score was created.
    return true;
}

void UpdateWindowTitle()
{
    auto* window = GetMainWindow();
    if (window == nullptr)
        return;
    auto title = AppIdentity().applicationName;
    if (const auto* shown = ShownScore())
        title << " - " << shown->name;
    window->setName (title);
}

// A negative argument keeps that part of the position: (-1, 7, -1, -1) changes only the bar, to
// index 7. An empty score keeps its position, but the main view still repaints.
void MoveCursorTo (int track, int bar, int clock, int slot)
{
    auto* shown = ShownScore();
    auto* score = shown != nullptr ? shown->document.get() : nullptr;
    if (score == nullptr)
        return;
    if (!score->IsEmpty())
    {
        const auto& current = score->GetCurrentPos();
        score->SetCurrent (track < 0 ? current.track : track, bar < 0 ? current.bar : bar,
                           clock < 0 ? current.clock : clock);
        // Must follow SetCurrent, because the slot is applied to the bar that call has just made
        // current.
        if (slot >= 0)
            score->SetCurrentBar (score->GetCurrentPos().bar, slot);
        FillShownScore (*shown);
        if (auto* view = ScoreViews().scoreView; view != nullptr && ScoreViews().score == shown)
            view->ShowPosition (score->GetCurrentPos().track, score->GetCurrentPos().bar, score->GetCurrentPos().clock, score->GetCurrentPos().slot);
        // A new position while nothing plays moves the video to its time.
        auto& clock = PlaybackClock();
        // A time of 5000 with an offset of 2000 requests 3.0; an offset of 8000 would go negative
        // and is held at 0.0.
        if (clock.transportState.load() == 0)
            clock.videoSeekRequest =
                std::max (0.0, (score->ClockToTime (score->GetCurrentPos().bar, score->GetCurrentPos().clock) - clock.videoOffset.load())
                                   / 1000.0);
    }
    if (auto* mainView = MainViews().mainView)
        mainView->repaint();
}

void RefreshPanels (int fontType)
{
    auto* shown = ShownScore();
    auto* score = shown != nullptr ? shown->document.get() : nullptr;
    if (score == nullptr)
        return;
    score->SetFontType (fontType);
    if (auto* view = ScoreViews().scoreView)
        view->repaint();
    // Of the side panels, the tool panel's palettes and the inspector exist so far.
    RefreshToolPanels();
    RefreshInspector();
}

void ActivateScore (int index)
{
    auto& docs = Documents();
    if (index < 0 || index >= (int) docs.documents.size())
        return;
    docs.shown = index;
    auto* shown = docs.documents[(size_t) index].get();
    auto* score = shown->document.get();
    if (score == nullptr)
        return;
    // The model's shown and full score and the graph that plays, then the layout links.
    score->MakeCurrent();
    SelectDocumentGraph (*score);
    score->RelinkLayout();
    FillShownScore (*shown);
    if (auto* mainView = MainViews().mainView)
    {
        mainView->AttachScore (shown);
        auto& positions = Commands().scrollPositions;
        // The count test keeps operator[] from inserting a default position for a score that has
        // none stored.
        if (auto* viewport = ScoreViews().viewport; viewport != nullptr && positions.count (shown) != 0)
            viewport->setViewPosition (positions[shown]);
        mainView->repaint();
    }
    score->GetCurrent();
    const int page = score->IsScrollView() ? 0 : score->GetCurrentPos().page;
    ScoreViews().currentPagePane = GetPageComponent (page);
    if (!Commands().temporaryDocument)
    {
        // All -1 keeps the position but still brings it into view, after the stored scroll
        // position is restored.
        MoveCursorTo (-1, -1, -1, -1);
        RefreshToolPanels();
    }
    CommandDispatch().lastCommand = -1;
    UpdateWindowTitle();
}
} // namespace kantorel
