/*
 * Brings a score's derived data back in line with its arrays. Renumber refreshes indices, last
 * flags and back pointers, then walks pages, systems and measures in step to deal the measures out
 * and derive clocks, numbers and hidden flags. LinkJumps follows, giving repeats, segnos, codas
 * and endings their targets, and the totals are stored last. CheckConsistency recomputes much of
 * this without changing anything and reports each difference. Renumber must therefore run after a
 * change to the arrays and before the check.
 */
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "model/Score.h"

namespace kantorel
{
namespace
{
// The jump records (marks, text marks and endings) share their first fields: kind,
// counter, then the target at byte 26. A record too short to hold them is left alone.
constexpr int kJumpFieldsEnd = 28;

// Null also for a null, deleted, foreign or too short item, so callers can pass a lookup's result
// straight in and test once.
CJumper* AsJump (CBarItem* item)
{
    if (item == nullptr || item->IsDeleted() || ! IsJump (item->type) || item->size < kJumpFieldsEnd)
        return nullptr;
    return static_cast<CJumper*> (item);
}

CJumper* FindEnding (CBar& bar)
{
    for (auto* item = bar.Items().FirstLive(); item != nullptr; item = bar.Items().NextLive (item))
        if (auto* j = AsJump (item); j != nullptr && (j->jumpType == CJumper::kFirstEnding || j->jumpType == CJumper::kFinalEnding))
            return j;
    return nullptr;
}

// An ending spans at least one measure, so every walk over endings moves on.
int EndingSpan (const CJumper& ending)
{
    return std::max<int> (ending.targetBar, 1);
}

// A bounded stack: further entries than its room are not recorded.
struct TJumpStack
{
    static constexpr int kRoom = 16;
    // Wide enough for either a measure index or a CJumper pointer; LinkJumps stores both kinds, in
    // separate stacks.
    intptr_t entries[kRoom] {};
    int count = 0;
    void Push (intptr_t v)
    {
        if (count < kRoom)
            entries[count++] = v;
    }
    bool Empty() const { return count == 0; }
    // Does not test for an empty stack, so the caller must do so first; at count 0 it would read
    // before the array.
    intptr_t Pop() { return entries[--count]; }
};
} // namespace

// The measures are dealt out by the systems' numBars and the pages' numLines, which are taken as
// given. With append, measures that no system has room for get new systems at the end.
void CScore::Renumber (bool append)
{
    const int barCount = bars.Count();
    // Tracks and cells.
    for (int t = 0; t < tracks.Count(); ++t)
    {
        auto& track = tracks[t];
        track.SetIndex (t);
        track.SetLast (t == tracks.Count() - 1);
        track.score = this;
        // One pass over the cells: they are the bulk of the structure.
        auto& cells = track.Cells();
        const int n = cells.Count();
        for (int j = 0; j < n; ++j)
        {
            auto& cell = cells[j];
            cell.SetIndex (j);
            cell.SetLast (j == n - 1);
            cell.track = t;
            cell.score = this;
        }
    }
    // Every array gets its indices and last flags, also where the walk below does not
    // reach (a damaged structure); the walk then sets what the counts derive.
    bars.Renumber();
    lines.Renumber();
    pages.Renumber();
    for (auto& bar : bars)
    {
        bar.score = this;
        // Cleared first, so a measure the walk does not reach is left without a system instead of
        // keeping an outdated pointer.
        bar.line = nullptr;
        bar.underEndingBar = -1;
    }
    for (auto& line : lines)
    {
        line.score = this;
        line.RenumberStaves();
    }
    for (auto& page : pages)
        page.score = this;
    scrollPage.score = this;
    scrollLine.score = this;

    // Scroll view counts as one page with one system, scrollPage and scrollLine, and the same walk
    // serves both layouts.
    const int lineCount = scrollView ? 1 : lines.Count();
    const int pageCount = scrollView ? 1 : pages.Count();
    auto pageAt = [this] (int k) { return scrollView ? &scrollPage : pages.GetAt (k); };
    auto lineAt = [this] (int j) { return scrollView ? &scrollLine : lines.GetAt (j); };

    // i and j run on across systems and pages, so they are indices into the whole score. multiEnd
    // is the first measure after a multi-measure rest, whereas endingEnd is the last measure still
    // inside an ending.
    int i = 0, j = 0, counted = 0, multiEnd = -1, endingStart = -1, endingEnd = -1, lastNumberBar = -1;
    int64_t startClock = 0;
    bool done = barCount == 0;
    CLine* lastLine = nullptr;
    for (int k = 0; k < pageCount && ! done; ++k)
    {
        auto* page = pageAt (k);
        page->SetIndex (k);
        page->topLine = (int16_t) j;
        page->score = this;
        page->SetLast (k == pageCount - 1);
        if (j >= lineCount)
            page->numLines = 0;
        // A page with no layout yet takes the engraver's values, or 4 measures a system and 5
        // systems a page when those are not set.
        if (page->barsPerLine == 0)
        {
            page->barsPerLine = engraver.barsPerLine > 0 ? engraver.barsPerLine : (int16_t) 4;
            page->linesPerPage = engraver.linesPerPage > 0 ? engraver.linesPerPage : (int16_t) 5;
        }
        for (int l = 0; l < page->numLines && j < lineCount && ! done; ++l, ++j)
        {
            auto* line = lineAt (j);
            lastLine = line;
            line->SetIndex (j);
            line->SetPageIndex (k);
            line->firstBar = i;
            line->firstOnPage = l == 0;
            line->lastOnPage = l == page->numLines - 1;
            line->SetLast (j + 1 == lineCount);
            line->score = this;
            line->numPhysicalBars = 0;
            if (i >= barCount)
                line->numBars = 0;
            for (int m = 0; m < line->numBars && ! done; ++m, ++i)
            {
                auto& bar = bars[i];
                bar.line = line;
                bar.scoreTime = (uint32_t) startClock;
                // The number of counted measures before this one, so the first measure gets 0.
                bar.actualNumber = (int16_t) counted;
                bar.underEndingBar = -1;
                bar.SetLast (i == barCount - 1);
                if (i < multiEnd)
                    bar.SetFlag (CBar::kHidden, true);
                else
                {
                    bar.SetFlag (CBar::kHidden, false);
                    multiEnd = -1;
                }
                // Measure 3 with an amount of 4 sets multiEnd to 7: it stays visible itself, 4 to
                // 6 are hidden and 7 is shown again. A measure inside the run that has its own
                // amount is shown and starts a new run.
                if (bar.multiBarAmount > 0)
                {
                    bar.SetFlag (CBar::kHidden, false);
                    multiEnd = std::min (i + (int) bar.multiBarAmount, barCount);
                }
                // Tested before this measure's own ending is read. An ending in measure 5 that
                // spans 2 gives measure 6 the value 5, while measure 5 keeps -1 unless an earlier
                // ending covers it.
                if (i <= endingEnd)
                    bar.underEndingBar = (int16_t) endingStart;
                else
                    endingStart = -1;
                if (auto* ending = AsJump (bar.GetEnding()))
                {
                    endingStart = i;
                    endingEnd = i + EndingSpan (*ending) - 1;
                }
                // A measure without its own number item points to the last one that had one, or -1
                // before the first.
                if (bar.GetBarNumber() == nullptr)
                    bar.bar = (int16_t) lastNumberBar;
                else
                    lastNumberBar = i;
                // A pickup measure is left out of the count unless it closes a repeat.
                if (! (bar.GetFlag (CBar::kPickup) && ! bar.HasEndRepeat()))
                    ++counted;
                if (! bar.GetFlag (CBar::kHidden))
                    ++line->numPhysicalBars;
                startClock += bar.GetLength();
                if (i == barCount - 1)
                    done = true;
            }
            if (append)
                line->SetLast (j + 1 == lineCount);
            if (line->IsLast())
                done = true;
        }
        if (append)
            page->SetLast (k == pageCount - 1);
        if (page->IsLast())
            done = true;
    }

    // Measures left over after the last system.
    if (append && ! scrollView && lastLine != nullptr && i < barCount && i > 0)
    {
        // New systems take as many measures as the last one, at least 1 so that the loop ends. Ten
        // measures left after a system of 4 give systems of 4, 4 and 2, added to that system's
        // page.
        const int perLine = std::max (lastLine->numBars, 1);
        int left = barCount - i;
        const int pageIndex = lastLine->GetPageIndex();
        lastLine->SetLast (false);
        while (left > 0)
        {
            CLine line;
            line.InitAt (this, lines.Count(), pageIndex, tracks.Count());
            line.firstBar = barCount - left;
            line.numBars = std::min (left, perLine);
            left -= line.numBars;
            lines.Add (std::move (line));
            if (auto* page = pages.GetAt (pageIndex))
                ++page->numLines;
        }
        // The new systems' measures are not linked yet, so the whole walk is repeated. Passing
        // false keeps it from adding systems again, and that call also links the jumps and stores
        // the counts, hence the return.
        Renumber (false);
        return;
    }

    LinkJumps();
    RenumberRehearsalMarks();

    counts[0] = tracks.Count();
    counts[1] = pageCount;
    counts[2] = lineCount;
    counts[3] = barCount;
}

// One pass in score order pairs each jump with marks already met, then a second pass counts the
// endings. It writes targetBar, which is a measure index for jumps but a length in measures for
// endings.
void CScore::LinkJumps()
{
    const int barCount = bars.Count();
    if (barCount == 0)
        return;
    TJumpStack segnos, codas, repeats;
    // Measure 0 is the floor of the stack, the target of an end repeat with no start repeat before
    // it.
    repeats.Push (0);
    for (int b = 0; b < barCount; ++b)
    {
        auto& bar = bars[b];
        // Pushed before the measure's items are read, so a measure that both opens and closes a
        // repeat targets itself.
        if (bar.HasStartRepeat())
            repeats.Push (b);
        auto& items = bar.Items();
        for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        {
            auto* j = AsJump (item);
            if (j == nullptr)
                continue;
            switch (j->jumpType)
            {
                case CJumper::kSegno:
                    j->targetBar = -1;
                    segnos.Push (b);
                    break;
                case CJumper::kCoda:
                    j->targetBar = -1;
                    // The coda completes the latest "to coda" still waiting, whose pointer was
                    // stacked for this. One without a later coda keeps -1.
                    if (! codas.Empty())
                        reinterpret_cast<CJumper*> (codas.Pop())->targetBar = (int16_t) b;
                    break;
                case CJumper::kToCoda:
                    j->targetBar = -1;
                    codas.Push (reinterpret_cast<intptr_t> (j));
                    break;
                case CJumper::kDSalCoda:
                case CJumper::kDSalFine:
                    // Takes the latest segno and uses it up; -1 when none is left.
                    j->targetBar = (int16_t) (segnos.Empty() ? -1 : segnos.Pop());
                    break;
                case CJumper::kDCalCoda:
                case CJumper::kDCalFine:
                    j->targetBar = 0;
                    break;
                case CJumper::kEndRepeat:
                {
                    j->passCounter = 0;
                    while (repeats.count > 1 && ! bars[(int) repeats.entries[repeats.count - 1]].HasStartRepeat())
                        repeats.Pop();
                    // With a start repeat in measure 2, an end repeat in 5 goes back to 2 and
                    // takes it off the stack, so a further one in 9 goes back to 0.
                    if (repeats.count > 1)
                        j->targetBar = (int16_t) repeats.Pop();
                    else
                        j->targetBar = (int16_t) repeats.entries[0];
                    break;
                }
                case CJumper::kFirstEnding:
                case CJumper::kFinalEnding:
                    if (j->targetBar < 1)
                        j->targetBar = 1;
                    // The span is cut at the end of the score: with 10 measures, an ending in
                    // measure 8 that spans 4 is shortened to 2.
                    if (b + j->targetBar >= barCount)
                        j->targetBar = (int16_t) (barCount - b);
                    break;
                default:
                    break;
            }
        }
    }
    // Ending chains: the counter of an ending is the number of endings after it.
    int b = 0;
    while (b < barCount && ! bars[b].IsLast())
    {
        auto* first = FindEnding (bars[b]);
        if (first == nullptr)
        {
            ++b;
            continue;
        }
        first->numEndings = 0;
        int at = b;
        auto* ending = first;
        bool endOfScore = false;
        for (;;)
        {
            // The next ending belongs to the chain only if it starts in the measure right after
            // this one's span.
            const int next = at + EndingSpan (*ending);
            if (next >= barCount)
            {
                endOfScore = true;
                break;
            }
            auto* following = FindEnding (bars[next]);
            if (following == nullptr)
            {
                at = next;
                break;
            }
            ++first->numEndings;
            ending = following;
            at = next;
        }
        if (endOfScore)
            break;
        // A chain whose last measure closes a repeat counts one more. Endings in measures 4 and 5,
        // one measure long each, give the first a count of 1, or 2 when measure 5 has an end
        // repeat.
        if (at > 0 && bars[at - 1].HasEndRepeat())
            ++first->numEndings;
        // Moves on by the first ending's span alone, so the next ending of the chain gets a count
        // of its own.
        b += EndingSpan (*first);
    }
}

// Collects the problems instead of stopping at the first, and returns them joined in one failure
// message.
juce::Result CScore::CheckConsistency() const
{
    juce::StringArray problems;
    auto check = [&problems] (bool ok, const juce::String& what)
    {
        if (! ok)
            problems.add (what);
    };
    auto checkArray = [&check] (const auto& array, const char* name)
    {
        for (int i = 0; i < array.Count(); ++i)
        {
            check (array[i].GetIndex() == i, juce::String (name) + " " + juce::String (i) + " has index "
                                                 + juce::String (array[i].GetIndex()));
            check (array[i].IsLast() == (i == array.Count() - 1),
                   juce::String (name) + " " + juce::String (i) + " has a wrong last flag");
        }
    };
    checkArray (tracks, "track");
    checkArray (bars, "measure");
    checkArray (lines, "system");
    checkArray (pages, "page");
    for (int t = 0; t < tracks.Count(); ++t)
    {
        const auto& track = tracks[t];
        check (track.score == this, "track " + juce::String (t) + " names another document");
        checkArray (track.Cells(), "cell");
        for (const auto& cell : track.Cells())
        {
            check (cell.track == t, "a cell of track " + juce::String (t) + " names track " + juce::String (cell.track));
            check (cell.score == this, "a cell of track " + juce::String (t) + " names another document");
        }
    }
    for (int b = 0; b < bars.Count(); ++b)
        check (bars[b].score == this, "measure " + juce::String (b) + " names another document");
    // Skipped in scroll view, where Renumber points the measures at scrollLine and not at the
    // systems in the array.
    if (! scrollView)
        for (const auto& line : lines)
        {
            check (line.score == this, "system " + juce::String (line.GetIndex()) + " names another document");
            // The range is clamped to the existing measures, so a wrong firstBar or numBars cannot
            // index outside the array.
            for (int b = std::max (line.firstBar, 0); b < line.firstBar + line.numBars && b < bars.Count(); ++b)
                check (bars[b].line == &line, "measure " + juce::String (b) + " does not name its system");
            int physical = 0;
            for (int b = std::max (line.firstBar, 0); b < line.firstBar + line.numBars && b < bars.Count(); ++b)
                physical += bars[b].GetFlag (CBar::kHidden) ? 0 : 1;
            check (physical == line.numPhysicalBars,
                   "system " + juce::String (line.GetIndex()) + " counts " + juce::String (line.numPhysicalBars)
                       + " shown measures of " + juce::String (physical));
            if (const auto* page = pages.GetAt (line.pageNumber))
                check (line.GetIndex() >= page->topLine && line.GetIndex() < page->topLine + page->numLines,
                       "system " + juce::String (line.GetIndex()) + " is not on its page");
        }
    int64_t clock = 0;
    for (int b = 0; b < bars.Count(); ++b)
    {
        // The sum is cut to 32 bits just as Renumber does it, so a score long enough to wrap still
        // compares equal.
        check (bars[b].scoreTime == (uint32_t) clock, "measure " + juce::String (b) + " has a wrong start clock");
        clock += bars[b].GetLength();
    }
    check (counts[0] == tracks.Count(), "the track count is stale");
    check (counts[1] == (scrollView ? 1 : pages.Count()), "the page count is stale");
    check (counts[2] == (scrollView ? 1 : lines.Count()), "the system count is stale");
    check (counts[3] == bars.Count(), "the measure count is stale");
    if (auto structure = CheckStructure(); structure.failed())
        problems.add (structure.getErrorMessage());
    if (problems.isEmpty())
        return juce::Result::ok();
    return juce::Result::fail ("Inconsistent score: " + problems.joinIntoString ("; "));
}
} // namespace kantorel
