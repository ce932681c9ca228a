// The current position of a document and the lookups between measures, systems and pages.

#include "items/ItemOps.h"
#include "model/Score.h"

namespace kantorel
{
// Keeps the current position as indices plus cached pointers to the objects behind them.
// GetCurrent looks the pointers up again from the indices, while SetCurrent moves the position and
// is the common path for SetCurrentClock and SetCurrentBar. In scroll view one special page and
// line stand in for the laid-out ones, which is why the lookups treat that view apart.
TScorePos& CScore::GetCurrent()
{
    auto& c = current;
    if (IsEmpty())
    {
        c.track = c.line = c.bar = 0;
        c.pagePtr = nullptr;
        c.linePtr = nullptr;
        c.trackPtr = nullptr;
        c.barPtr = nullptr;
        c.trkBarPtr = nullptr;
        return c;
    }
    c.pagePtr = scrollView ? &scrollPage : pages.GetAt (std::max (c.page, 0));
    c.linePtr = scrollView ? &scrollLine : lines.GetAt (std::max (c.line, 0));
    c.trackPtr = tracks.GetAt (std::max (c.track, 0));
    c.barPtr = bars.GetAt (std::max (c.bar, 0));
    c.trkBarPtr = c.trackPtr != nullptr ? c.trackPtr->GetTrkBar (std::max (c.bar, 0)) : nullptr;
    return c;
}

// For track, bar and clock, -1 keeps the present value. An empty score only resets the position
// and ignores the clock.
void CScore::SetCurrent (int t, int b, int clock)
{
    if (IsEmpty())
    {
        GetCurrent();
        return;
    }
    auto& c = current;
    t = t == -1 ? c.track : t;
    b = b == -1 ? c.bar : b;
    // Out-of-range requests land on the nearest end: bar 9 of 4 becomes index 3.
    t = std::clamp (t, 0, tracks.Count() - 1);
    b = std::clamp (b, 0, bars.Count() - 1);
    c.track = t;
    c.bar = b;
    c.trackPtr = &tracks[t];
    c.barPtr = &bars[b];
    c.trkBarPtr = c.trackPtr->GetTrkBar (b);
    c.linePtr = scrollView ? &scrollLine : c.barPtr->GetLine();
    if (c.linePtr != nullptr)
    {
        c.line = scrollView ? 0 : c.linePtr->GetIndex();
        c.staffPtr = c.linePtr->GetStaff (t);
        c.page = scrollView ? 0 : c.linePtr->GetPageIndex();
        c.pagePtr = scrollView ? &scrollPage : pages.GetAt (c.page);
    }
    else
    {
        // A bar without a line has no staff, and outside scroll view no page either; the line and
        // page indices keep their old values.
        c.staffPtr = nullptr;
        c.pagePtr = scrollView ? &scrollPage : nullptr;
    }
    if (clock != -1)
        c.clock = clock;
    // The MIDI input threads read the thru target: publish it whole.
    const auto& voice = c.trackPtr->voices[std::clamp (c.voice, 0, CTrack::kNumVoices - 1)];
    Model().thruTarget.store (ModelState::PackThru (voice.deviceId, voice.port, voice.channel, voice.patchId),
                              std::memory_order_release);
}

void CScore::SetCurrentClock (int b, int clock)
{
    current.clock = clock;
    if (auto* bar = GetBar (b))
        current.slot = bar->ClockToSlot (clock, false);
    // The clock was stored above, so -1 keeps SetCurrent from changing it.
    SetCurrent (current.track, b, -1);
}

void CScore::SetCurrentBar (int b, int slot)
{
    SetCurrent (current.track, b, -1);
    if (slot != -1)
        current.slot = slot;
}

bool CScore::IsVoiceShown (const CBarItem& item) const
{
    if (item.Ops().IsDeleted (item))
        return false;
    return current.allVoices || item.Ops().GetVoice (item) == current.voice;
}

int CScore::GetPageOfBar (int b) const
{
    if (b < 0 || b >= bars.Count())
        return -1;
    if (scrollView)
        return 0;
    for (const auto& page : pages)
        for (int l = page.topLine; l < page.topLine + page.numLines && l < lines.Count(); ++l)
            if (l >= 0 && b >= lines[l].firstBar && b < lines[l].firstBar + lines[l].numBars)
                return page.GetIndex();
    return -1;
}

// Gives -1 for an unknown page or one without lines.
int CScore::GetPageFirstBar (int p) const
{
    if (scrollView)
        return p == 0 ? 0 : -1;
    const auto* page = pages.GetAt (p);
    if (page == nullptr)
        return -1;
    const auto* line = page->numLines > 0 ? lines.GetAt (page->topLine) : nullptr;
    return line != nullptr ? line->firstBar : -1;
}
} // namespace kantorel
