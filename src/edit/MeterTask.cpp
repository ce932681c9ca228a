/*
 * Sets a meter over a range of measures, together with the score's settings for drawing it, as one
 * undoable step. Start fills choice from the current measure and the score, RunDialog has the hook
 * edit it until CheckMeterChoice accepts it, and Execute applies it. Execute saves the measures
 * first, then writes meters and flags, renumbers, recalculates the cells and lays the systems out.
 * The Hollywood values, the meter font and the track flags are not part of a measure, so members
 * hold them and Exchange swaps them with the live ones.
 */
#include "edit/MeterTask.h"
#include "edit/EditTasks.h"
#include "edit/ScrollViewScope.h"

#include "model/Bar.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/Selection.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <new>
#include <vector>

namespace kantorel
{
namespace
{
// Zero is left to the caller through zeroOk; negative numbers and values such as 6 or 128 are
// refused.
bool PowerOfTwoUpTo64 (int v, bool zeroOk)
{
    if (v == 0)
        return zeroOk;
    return v == 1 || v == 2 || v == 4 || v == 8 || v == 16 || v == 32 || v == 64;
}

// Tells whether two measures belong to one meter region. Pulses and show flags are not compared,
// so 6/8 in two pulses and 6/8 in six count as the same region.
bool SameMeterRegion (const TMeter& a, const TMeter& b)
{
    if (a.topNum != b.topNum || a.botNum != b.botNum || a.isCommonTime() != b.isCommonTime() || a.isCutTime() != b.isCutTime())
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.compTop[i] != b.compTop[i] || a.compBot[i] != b.compBot[i])
            return false;
    return true;
}

} // namespace

// The tests run in a fixed order and the first failure is returned, so a choice with two errors
// names only the earlier one.
EMeterField CheckMeterChoice (const TMeterChoice& c)
{
    if (c.lastBar < c.firstBar)
        return EMeterField::kThrough;
    if (! PowerOfTwoUpTo64 (c.meter.botNum, false))
        return EMeterField::kDenominator;
    // The helper accepts 1, which a composite denominator may not be, hence the extra test.
    for (int i = 0; i < 3; ++i)
        if (! PowerOfTwoUpTo64 (c.meter.compBot[i], true) || c.meter.compBot[i] == 1)
            return EMeterField::kComposite;
    // A pulse count below 1 is taken as 1, which also avoids dividing by zero. With 3 pulses a
    // numerator of 6 passes and 7 fails on the remainder; 0 has no remainder, so the size test is
    // what refuses it.
    const int pulses = std::max<int> (1, c.meter.numPulses);
    if (c.meter.topNum < pulses || c.meter.topNum % pulses != 0)
        return EMeterField::kPulses;
    return EMeterField::kNone;
}

MeterTaskHooks& MeterTaskHook()
{
    // One set of hooks serves the whole program. It is created at the first call, so filling it
    // does not depend on the order in which static objects are built.
    static MeterTaskHooks hooks;
    return hooks;
}

// Needs a score with at least one measure, since bars - 1 is the upper bound of the clamps; Start
// checks this before calling.
void CMeterTask::ProposedRange (CScore& score, int current, int& first, int& last)
{
    const int bars = score.GetBars().Count();
    int a = 0, b = 0;
    const auto& sel = score.GetSelection();
    bool selected = sel.GetBarRange (a, b);
    // When GetBarRange gives nothing, the selection's own first and last measure are used if they
    // are set.
    if (! selected && sel.firstBar != CSelection::kNone && sel.lastBar >= 0)
    {
        a = sel.firstBar;
        b = sel.lastBar;
        selected = true;
    }
    if (selected)
    {
        first = std::clamp (a, 0, bars - 1);
        last = std::clamp (b, first, bars - 1);
        return;
    }
    first = last = std::clamp (current, 0, bars - 1);
    const auto* start = score.GetBar (first);
    if (start == nullptr)
        return;
    // The region is followed forwards only. With 4/4 in measures 0 to 5 and 3/4 from 6 on, current
    // measure 2 proposes 2 to 5, unless a measure on the way always shows its meter.
    for (int i = first + 1; i < bars; ++i)
    {
        const auto* next = score.GetBar (i);
        if (next == nullptr || next->GetFlag (CBar::kAlwaysShowMeter) || ! SameMeterRegion (next->meter, start->meter))
            break;
        last = i;
    }
}

bool CMeterTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    if (document == nullptr || document->GetBars().Count() < 1 || document->GetTracks().Count() < 1)
        return false;
    if (! Begin (document, taskName))
        return false;
    const int bars = document->GetBars().Count();
    const int current = std::clamp (document->GetCurrent().bar, 0, bars - 1);
    choice.barCount = bars;
    ProposedRange (*document, current, choice.firstBar, choice.lastBar);
    const auto* bar = document->GetBar (current);
    choice.meter = choice.before = bar != nullptr ? bar->meter : TMeter {};
    choice.pickup = bar != nullptr && bar->GetFlag (CBar::kPickup);
    choice.hollywood = savedHollywood = document->GetHollywoodLines();
    choice.trackNames.clear();
    choice.showMeter.clear();
    for (int t = 0; t < document->GetTracks().Count(); ++t)
    {
        const auto* track = document->GetTrack (t);
        choice.trackNames.push_back (track != nullptr ? track->GetName() : juce::String());
        choice.showMeter.push_back (track != nullptr && (track->drawFlags & CTrack::kDrawMeters) != 0 ? 1 : 0);
    }
    savedShowMeter = choice.showMeter;
    choice.meterFont = savedMeterFont = document->GetScoreFont (CScore::kAltMeterFont);
    return true;
}

// Works in both directions: each track takes the saved flag and its former flag is saved in its
// place. Execute uses this to apply the dialog's ticks, which leaves the old flags ready for undo.
// An empty vector makes the call do nothing.
void CMeterTask::SwapTrackFlags()
{
    if (score == nullptr)
        return;
    for (int t = 0; t < score->GetTracks().Count() && t < (int) savedShowMeter.size(); ++t)
        if (auto* track = score->GetTrack (t))
        {
            const uint8_t now = (track->drawFlags & CTrack::kDrawMeters) != 0 ? 1 : 0;
            track->drawFlags = (uint8_t) (savedShowMeter[(size_t) t] != 0 ? track->drawFlags | CTrack::kDrawMeters
                                                                         : track->drawFlags & ~CTrack::kDrawMeters);
            savedShowMeter[(size_t) t] = now;
        }
}

bool CMeterTask::RunDialog()
{
    auto& run = MeterTaskHook().runDialog;
    if (! run)
        return false;
    for (;;)
    {
        // The hook edits a copy, so cancelling drops the edits of that round.
        TMeterChoice asked = choice;
        if (! run (asked))
            return false;
        if (CheckMeterChoice (asked) == EMeterField::kNone)
        {
            choice = asked;
            break;
        }
        PlayAlertSound();
        choice = asked;
        // The refused entries are kept for the next round, but the range shrinks to its first
        // measure, so 5 to 3 comes back as 5 to 5.
        choice.lastBar = choice.firstBar;
    }
    return true;
}

void CMeterTask::Execute()
{
    if (score == nullptr)
        return;
    const int bars = score->GetBars().Count();
    const int first = std::clamp (choice.firstBar, 0, bars - 1);
    // SetChoice can bring in a range that was not checked; a reversed one becomes a single measure
    // here.
    const int last = std::clamp (choice.lastBar, first, bars - 1);
    auto meter = choice.meter;
    meter.GetWidth();
    const int current = std::clamp (score->GetCurrent().bar, 0, bars - 1);
    const auto* currentBar = score->GetBar (current);
    const bool changed = currentBar == nullptr || currentBar->meter.topNum != meter.topNum
                         || currentBar->meter.botNum != meter.botNum || currentBar->meter.numPulses != meter.numPulses
                         || currentBar->GetFlag (CBar::kPickup) != choice.pickup;
    // The measures of the systems the range lies in are saved too: laying those systems
    // out again changes their widths, which an undo gives back.
    int a = first, z = std::min (bars - 1, last + 1);
    const auto sameLine = [this] (int x, int y)
    {
        const auto* p = score->GetBar (x);
        const auto* q = score->GetBar (y);
        return p != nullptr && q != nullptr && p->GetLine() == q->GetLine();
    };
    // The range grows to whole systems. It starts at last + 1 on the right because the measure
    // after the range may lose its meter sign below. With four measures to a system, a change to 5
    // to 7 therefore saves 4 to 11.
    while (a > 0 && sameLine (a, a - 1))
        --a;
    while (z + 1 < bars && sameLine (z, z + 1))
        ++z;
    // The saving must come before the first change to a measure; if it fails, the meters are still
    // the old ones.
    if (! SaveBars (a, z) || ! SaveRange (0, first, score->GetTracks().Count() - 1, last))
        throw std::bad_alloc();
    // Lives until Execute returns, so the layout at the end falls within it too.
    const TScrollViewScope pageLayout (*score);
    // Read again here, so that undo gets exactly the value replaced on the next line.
    savedHollywood = score->GetHollywoodLines();
    score->SetHollywoodLines (choice.hollywood);
    savedMeterFont = score->GetScoreFont (CScore::kAltMeterFont);
    score->SetScoreFont (CScore::kAltMeterFont, choice.meterFont);
    // With Hollywood lines the tracks show the meter as the dialog ticked them.
    savedShowMeter.clear();
    // If the flags are not applied, savedShowMeter stays empty and Exchange leaves the tracks
    // alone. The size test skips a choice made for another number of tracks.
    if (meter.isHollywood() && choice.showMeter.size() == (size_t) score->GetTracks().Count())
    {
        savedShowMeter = choice.showMeter;
        SwapTrackFlags();
    }
    for (int b = first; b <= last; ++b)
    {
        auto* bar = score->GetBar (b);
        if (bar == nullptr)
            continue;
        const auto old = bar->meter;
        // Worked out from the old meter: whether a region began at this measure before the change.
        // The first measure of the score always counts as a beginning.
        const bool showBefore = b == 0 || (score->GetBar (b - 1) != nullptr && ! SameMeterRegion (score->GetBar (b - 1)->meter, old));
        bar->meter = meter;
        if (meter.isHollywood())
        {
            // The large meter takes the drawing values the dialog set for the score.
            const auto& lines = score->GetHollywoodLines();
            bar->hollywood.width = lines.lineWidth;
            bar->hollywood.xOffset = lines.lineXOffset;
            bar->hollywood.yOffset = lines.lineYOffset;
            bar->hollywood.topGapOffset = lines.topGap;
            bar->hollywood.bottomGapOffset = lines.bottomGap;
        }
        if (first == last)
        {
            bar->SetFlag (CBar::kPickup, choice.pickup);
            const auto* prev = b > 0 ? score->GetBar (b - 1) : nullptr;
            const bool show = (meter.showFlags & TMeter::kShowMain) != 0;
            // The same meter as in the measure before hides the sign. Otherwise it shows if the
            // choice asks for it or a region already began here.
            bar->SetFlag (CBar::kShowMeter, prev == nullptr || ! SameMeterRegion (prev->meter, meter) ? show || showBefore : false);
        }
        else
        {
            // In a longer range the first measure carries both flags and the others lose them, so
            // the whole range reads as one region.
            bar->SetFlag (CBar::kShowMeter | CBar::kAlwaysShowMeter, b == first);
            if (b == first)
                bar->SetFlag (CBar::kPickup, choice.pickup);
        }
        bar->CalcActualLength();
    }
    // If the measure after the range now has the same meter, it no longer begins a region: setting
    // 2 to 4 to 3/4 in front of a 3/4 measure 5 hides the sign on 5.
    if (auto* after = score->GetBar (last + 1); after != nullptr && ! after->GetFlag (CBar::kAlwaysShowMeter)
                                                && SameMeterRegion (after->meter, meter))
        after->SetFlag (CBar::kShowMeter, false);
    score->Renumber();
    score->UpdateBarStates();
    std::vector<int> relayout;
    // A second pass, so that Renumber and UpdateBarStates have seen all the new meters before the
    // cells are recalculated.
    for (int b = first; b <= last; ++b)
    {
        auto* bar = score->GetBar (b);
        if (bar == nullptr)
            continue;
        if (changed)
            bar->CalcSpacing (true);
        for (int t = 0; t < score->GetTracks().Count(); ++t)
            if (auto* cell = score->GetTrkBar (t, b))
            {
                if (changed)
                    cell->AssignSlots (0, 32767);
                cell->RecalcClocks();
                AddCellUpdate (t, b);
            }
        // Collected first, so that each measure of the range is recalculated before the first
        // system is laid out.
        relayout.push_back (b);
    }
    // The systems of the range are laid out again; their other measures are saved first so
    // that an undo gives their widths back too.
    for (int b : relayout)
        score->RelayoutBarSystem (b);
    SetRepaintAll();
    SetChanged();
}

void CMeterTask::Exchange()
{
    if (score != nullptr)
    {
        // The live value is copied out before it is overwritten, so the same code serves undo and
        // redo.
        const auto shownLines = score->GetHollywoodLines();
        score->SetHollywoodLines (savedHollywood);
        savedHollywood = shownLines;
        const auto shownFont = score->GetScoreFont (CScore::kAltMeterFont);
        score->SetScoreFont (CScore::kAltMeterFont, savedMeterFont);
        savedMeterFont = shownFont;
    }
    SwapTrackFlags();
    CScoreTask::Exchange();
}

void InstallMeterTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    // Calling an empty std::function would throw, so nothing is registered then.
    if (! setTaskMaker)
        return;
    setTaskMaker ("CTimeSigTask", StartedTask<CMeterTask>);
}
} // namespace kantorel
