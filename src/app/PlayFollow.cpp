// The play cursor's follow: while the transport runs, the main view's timer moves the
// shown score's current position along with the playback and brings it into view, and
// stops the transport once playback has run past the last measure.

#include "app/Commands.h"

#include "app/DocumentServices.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "model/ScoreViewer.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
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
        return;
    }
    int bar = -1, clock = 0;
    const auto& source = ScoreServices().playPosition;
    if (!source || !source (bar, clock) || score->IsEmpty())
        return;
    if (bar >= score->bars.Count())
    {
        // A recording runs on past the end; it appends its own measures.
        if (transport == 2)
            return;
        DoTransportCommand (TransportCommand::kStop);
        state.followBar = state.followBeat = state.followStep = -1;
        // A played selection leaves the current position at its start.
        TPlayRange range;
        if (auto& selection = TapeDeck().selectionRange; selection && selection (*score, range) && range.startBar >= 0)
        {
            score->SetCurrentClock (std::min (range.startBar, score->bars.Count() - 1), std::max (range.startClock, 0));
            if (auto* viewer = ScoreViewer())
                viewer->ShowPosition (score->current.track, score->current.bar, score->current.clock, score->current.slot);
        }
        return;
    }
    bar = std::max (bar, 0);
    clock = std::max (clock, 0);
    const int beat = clock / std::max<int> (score->bars[bar].meter.beatClocks, 1);
    const int step = clock / 30;
    if (bar == state.followBar && beat == state.followBeat && step == state.followStep)
        return;
    state.followBar = bar;
    state.followBeat = beat;
    state.followStep = step;
    score->SetCurrentClock (bar, clock);
    if (auto* viewer = ScoreViewer())
        viewer->ShowPosition (score->current.track, score->current.bar, score->current.clock, score->current.slot);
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
