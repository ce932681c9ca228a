// The play cursor's follow: while the transport runs, the main view's timer moves the
// shown score's current position along with the playback and brings it into view, and
// stops the transport once playback has run past the last measure.

#include "app/Commands.h"

#include "app/DocumentServices.h"
#include "app/TransportBar.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "model/ScoreViewer.h"
#include "model/TrkBar.h"
#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "render/ShownScore.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The pages draw no insertion cursor while the clock runs (and a recording tints its
// measures): they are drawn again whenever that changes.
void RepaintPages()
{
    if (auto* view = ScoreViews().scoreView)
        for (int i = 0; i < view->GetPaneCount(); ++i)
            if (auto* pane = view->GetPane (i))
                pane->repaint();
}

void SetClockRunning (bool running, int transport)
{
    auto& pass = ScoreDrawing();
    const bool changed = pass.clockRunning != running || pass.transportState != transport;
    pass.clockRunning = running;
    pass.transportState = transport;
    ScoreViews().clockRunning = running;
    if (changed)
        RepaintPages();
}

void HidePlayLine()
{
    if (auto* view = ScoreViews().scoreView)
        view->HidePlayLine();
}

// The play line at the playback position, on the page that holds the measure.
void PlacePlayLine (int bar, int clock)
{
    auto* view = ScoreViews().scoreView;
    auto* shown = view != nullptr ? view->GetScore() : nullptr;
    int page = 0;
    juce::Rectangle<int> rect;
    if (shown != nullptr && shown->playLineRect && shown->playLineRect (bar, clock, page, rect))
        view->ShowPlayLine (page, rect);
    else if (view != nullptr)
        view->HidePlayLine();
}
} // namespace

void FollowPlayCursor()
{
    auto& state = Commands();
    auto* score = Model().shownScore;
    if (ToolsBusy() || score == nullptr)
        return;
    const int transport = GetTransportState();
    if (transport == 0)
    {
        state.followBar = state.followBeat = state.followStep = -1;
        HidePlayLine();
        SetClockRunning (false, 0);
        return;
    }
    SetClockRunning (true, transport);
    int bar = -1, clock = 0;
    const auto& source = ScoreServices().playPosition;
    if (!source || !source (bar, clock) || score->IsEmpty())
        return;
    if (bar >= score->GetBars().Count())
    {
        // A recording runs on past the end; it appends its own measures.
        if (transport == 2)
            return;
        DoTransportCommand (TransportCommand::kStop);
        if (auto* bar = TransportBar().transport)
            bar->UpdateTransportButtons();
        state.followBar = state.followBeat = state.followStep = -1;
        HidePlayLine();
        SetClockRunning (false, 0);
        // A played selection leaves the current position at its start.
        TPlayRange range;
        if (auto& selection = TapeDeck().selectionRange; selection && selection (*score, range) && range.startBar >= 0)
        {
            score->SetCurrentClock (std::min (range.startBar, score->GetBars().Count() - 1), std::max (range.startClock, 0));
            if (auto* viewer = ScoreViewer())
                viewer->ShowPosition (score->GetCurrentPos().track, score->GetCurrentPos().bar, score->GetCurrentPos().clock, score->GetCurrentPos().slot);
        }
        return;
    }
    bar = std::max (bar, 0);
    clock = std::max (clock, 0);
    const int beat = clock / std::max<int> (score->GetBars()[bar].meter.beatClocks, 1);
    const int step = clock / 30;
    if (bar == state.followBar && beat == state.followBeat && step == state.followStep)
        return;
    // The current measure's tint moves to the next measure.
    if (bar != state.followBar)
        RepaintPages();
    state.followBar = bar;
    state.followBeat = beat;
    state.followStep = step;
    score->SetCurrentClock (bar, clock);
    if (auto* viewer = ScoreViewer())
        viewer->ShowPosition (score->GetCurrentPos().track, score->GetCurrentPos().bar, score->GetCurrentPos().clock, score->GetCurrentPos().slot);
    PlacePlayLine (bar, clock);
}

void InstallPlayFollow()
{
    // The scheduler's measure (the measure count once it has played the last one) and
    // the clock in it, while it runs.
    ScoreServices().playPosition = [] (int& bar, int& clock)
    {
        const auto& player = ThePlayer();
        if (!player.IsRunning() && !player.IsEnded())
            return false;
        bar = player.GetCurrentBar();
        clock = player.GetClockInBar();
        return true;
    };
}
} // namespace kantorel
