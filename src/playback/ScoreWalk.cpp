// The score walk of the scheduler: the bar that follows in play order (repeats, endings,
// D.S. and D.C. jumps, To Coda, Fine, the play range and the loop) and the visit of each
// track's cell with a resume mark, so that a walk stopped by a full pool goes on where it
// stopped.

#include "items/Jumper.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"

namespace kantorel
{
namespace
{
constexpr int kBarListMark = kMaxPlayTracks; // resume mark of the bar's own item list

// Gives an item as a jumper only when its type lies in the jumper range and its stored size covers
// a whole CJumper: the cast itself checks nothing, and a shorter record would be read past its
// end. Callers pass over a null result.
CJumper* JumperOf (CBarItem* item)
{
    if (item == nullptr || item->type < ItemType::kJumper || item->type > ItemType::kEnding
        || item->size < (int) sizeof (CJumper))
        return nullptr;
    return static_cast<CJumper*> (item);
}
} // namespace

// Plain score order without any jumps; -1 for an invalid index and after the last bar.
int CScorePlayer::FollowingBar (int index) const
{
    auto* b = Bar (index);
    if (b == nullptr || index + 1 >= BarCount())
        return -1;
    return index + 1;
}

// Settles which bar is really entered when the walk comes to the candidate, and counts the pass of
// its ending. An ending's targetBar is its length in bars and its numPasses a bit mask of the
// passes that play it. Example: a two-bar ending at bar 4 with mask 1 and an end repeat in bar 5
// plays on the first arrival, which moves its counter to 1; on the second arrival bit 1 is clear,
// so the walk goes on at bar 6.
int CScorePlayer::Arrival (int candidate)
{
    // Endings of the candidate; a skip runs the check again on the new candidate. Each
    // skip moves forward, so the loop ends.
    for (int guard = 0; guard <= BarCount(); ++guard)
    {
        auto* bar = Bar (candidate);
        if (bar == nullptr)
            return -1;
        bool skipped = false;
        const int jumps = bar->GetJumperCount();
        for (int j = 0; j < jumps && ! skipped; ++j)
        {
            auto* e = JumperOf (bar->GetJumper (j));
            if (e == nullptr || (e->jumpType != 9 && e->jumpType != 10))
                continue;
            // An empty mask names no pass, so such an ending never causes a skip.
            if (e->numPasses == 0)
            {
                e->passCounter = 0;
                continue;
            }
            const int lastIndex = candidate + e->targetBar - 1;
            auto* last = e->targetBar >= 1 ? Bar (lastIndex) : nullptr;
            // The repeat at the ending's last bar is set to jump back exactly once, whatever it
            // held before, because the ending's mask decides which rounds play it. This happens
            // before the mask is tested, so it applies to an ending that is then skipped as well.
            if (last != nullptr)
                if (auto* repeat = last->FindEndRepeat())
                    if (auto* r = JumperOf (repeat))
                    {
                        r->passCounter = 0;
                        r->numPasses = 1;
                    }
            if (e->passCounter < 8 && ((e->numPasses >> e->passCounter) & 1) != 0)
            {
                ++e->passCounter;
                // No repeat leads back from this ending, so its counter returns to 0 for a later
                // visit, such as one after a D.S. jump.
                if (last != nullptr && ! last->HasEndRepeat())
                    e->passCounter = 0;
                break;
            }
            const int target = candidate + std::max<int> (e->targetBar, 1);
            if (Bar (target) == nullptr)
            {
                e->passCounter = 0;
                break;
            }
            auto* before = Bar (target - 1);
            // The ending is skipped only if it closes with a repeat. Otherwise its bars are
            // entered although the mask excludes this pass: a final ending with mask 2 still has
            // its counter at 0 when the walk first comes to it, and plays through this branch.
            if (before != nullptr && before->HasEndRepeat())
            {
                candidate = target;
                skipped = true;
            }
            else
            {
                e->passCounter = 0;
                break;
            }
        }
        if (! skipped)
            return candidate;
    }
    return candidate;
}

// Decides in a fixed order: the range end and loop, then the plain walk, then the bar's jumps. It
// changes pass counters and jump flags as it answers, so it must be asked once for each played
// bar; a second call would count a pass that was never played.
int CScorePlayer::NextBar (int index)
{
    auto* bar = Bar (index);
    if (bar == nullptr)
        return -1;
    // The end bar is exclusive: with endBar 8 the play ends or loops after bar 7. A loop returns
    // straight to its start, without the bar's own jumps or the endings check of Arrival.
    if (! rangeEndIgnored && range.endBar >= 0 && index + 1 >= range.endBar)
    {
        if (! loopOn)
            return -1;
        const int start = range.startBar < 0 && score != nullptr ? score->GetCurrentPos().bar : range.startBar;
        return Bar (start) != nullptr ? start : -1;
    }
    const bool followRepeats = score != nullptr && score->GetPlayRepeats() != 0;
    // Only state 1 (playing) follows repeats; in state 2 (recording) the bars come in written
    // order.
    if (! followRepeats || PlaybackClock().transportState.load() != 1)
        return FollowingBar (index);
    const int jumps = bar->GetJumperCount();
    for (int j = 0; j < jumps; ++j)
    {
        auto* e = JumperOf (bar->GetJumper (j));
        if (e == nullptr)
            continue;
        int target = -2; // -2: no jump
        switch (e->jumpType)
        {
            // Here targetBar is the index of the bar to go to, not a length as in an ending.
            // numPasses counts the jumps back, so a value of 1 plays the section twice; once they
            // are used up the counter returns to 0 for the next visit.
            case 8:
                if (e->passCounter < e->numPasses)
                {
                    ++e->passCounter;
                    target = e->targetBar;
                }
                else
                    e->passCounter = 0;
                break;
            case 3:
            case 5:
                // The flag keeps this jump from being taken twice in a row and arms the type 2
                // jump below. If the walk meets the jump again with the flag still set, it clears
                // the flag and goes on.
                if (codaJumpTaken == 0)
                {
                    codaJumpTaken = 1;
                    target = e->targetBar;
                }
                else
                    codaJumpTaken = 0;
                break;
            case 4:
            case 6:
                if (fineJumpTaken == 0)
                {
                    fineJumpTaken = 1;
                    target = e->targetBar;
                }
                else
                    fineJumpTaken = 0;
                break;
            case 7:
                // Ends the play only once a type 4 or 6 jump has been taken; the first time
                // through, the walk passes over it.
                if (fineJumpTaken > 0)
                {
                    fineJumpTaken = 0;
                    return -1;
                }
                break;
            case 2:
                if (codaJumpTaken > 0)
                {
                    codaJumpTaken = 0;
                    target = e->targetBar;
                }
                break;
            default:
                break;
        }
        // The first jumper that yields a target wins and later ones in the bar are not looked at.
        // The target may itself begin an ending, so it goes through Arrival too.
        if (target != -2)
            return Bar (target) != nullptr ? Arrival (target) : -1;
    }
    const int next = FollowingBar (index);
    return next < 0 ? -1 : Arrival (next);
}

// Generates one track's events for generatedBar from its resume mark on: 0 for a fresh bar, -1
// when done. A false result means a generator could not place its events; the mark then stays on
// that item, and the next FillAhead offers it again.
bool CScorePlayer::WalkTrack()
{
    if (score == nullptr)
        return true;
    auto* bar = Bar (generatedBar);
    if (bar == nullptr)
        return true;
    const int t = trackIndex;
    // The bar's own items are generated along with the first track only, so that they go out once.
    // They are passed as track -1, with track 0's cell.
    if (t == 0 && resume[kBarListMark] != -1)
    {
        auto& items = bar->Items();
        const int total = items.CountItems();
        for (int i = std::max (0, resume[kBarListMark]); i < total; ++i)
        {
            auto* item = items.ItemAt (i);
            if (item == nullptr)
                break;
            if (item->IsDeleted() || (item->type != ItemType::kTempo && item->type != ItemType::kExpression))
                continue;
            if (const auto* g = GetEventGenerator (item->type))
            {
                CTrkBar* cell = score->GetTrkBar (0, generatedBar);
                if (cell != nullptr && ! (*g) (*this, *score, -1, *cell, *item))
                {
                    resume[kBarListMark] = i;
                    return false;
                }
            }
        }
        resume[kBarListMark] = -1;
    }
    if (t >= kMaxPlayTracks || resume[(size_t) t] == -1)
        return true;
    CTrkBar* cell = score->GetTrkBar (t, generatedBar);
    if (cell == nullptr || ! cell->HasBuffer())
    {
        resume[(size_t) t] = -1;
        return true;
    }
    auto& items = cell->Items();
    const bool plays = tracks[(size_t) t].plays;
    for (auto* item = items.First(); item != nullptr; item = items.After (item))
    {
        // The mark is an offset into the cell's data rather than a pointer, so it still fits if
        // the buffer has moved between two calls.
        const auto offset = (int32_t) (item->Bytes() - items.Data());
        if (offset < resume[(size_t) t])
            continue;
        resume[(size_t) t] = offset;
        if (item->IsDeleted() || ! plays)
            continue;
        if (const auto* g = GetEventGenerator (item->type))
            if (! (*g) (*this, *score, t, *cell, *item))
                return false;
    }
    resume[(size_t) t] = -1;
    return true;
}

// Finishes at most one bar per call and does nothing while two bar markers are still unplayed,
// which limits how far the walk runs ahead of the step.
void CScorePlayer::FillAhead (int n)
{
    if (finished || filling || pendingMarkers.load() > 1 || score == nullptr)
        return;
    fillTotal += n;
    filling = true;
    bool allDone = true;
    const int tracksToWalk = std::min (score->GetTracks().Count(), kMaxPlayTracks);
    for (trackIndex = 0; trackIndex < std::max (1, tracksToWalk); ++trackIndex)
    {
        // Tracks already finished keep their mark of -1 and are passed over next time, so a bar
        // continued after a full pool does not get their events twice.
        if (! WalkTrack())
        {
            filling = false;
            return;
        }
        if (trackIndex < kMaxPlayTracks && resume[(size_t) trackIndex] != -1 && trackIndex < tracksToWalk)
            allDone = false;
    }
    filling = false;
    if (! allDone)
        return;
    resume.fill (0);
    auto* bar = Bar (generatedBar);
    if (bar != nullptr)
    {
        if ((size_t) generatedBar < barPasses.size())
            ++barPasses[(size_t) generatedBar];
        // A bar advances time by at least one clock, even if its length is 0. Example: from clock
        // 3840 a bar of 1920 puts the marker at 5760, where the next bar begins.
        generatedClock += std::max (1, bar->GetLength());
        actualTotal += bar->actualLength;
    }
    const int next = NextBar (generatedBar);
    // Counted before the hand-over: the step may enter the bar at once.
    ++pendingMarkers;
    if (! InsertEvent (MakeBarMarker (next, generatedClock)))
        --pendingMarkers;
    if (next >= 0)
        generatedBar = next;
    else
        finished = true;
}
} // namespace kantorel
