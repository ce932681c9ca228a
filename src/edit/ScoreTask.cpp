/*
 * Keeps the state from before an edit and swaps it with the score for undo and redo. Begin records
 * the position, counts, zooms and engraver settings; the Save methods then copy what the edit will
 * touch, and must run before it. Single cells and measures are kept whole in savedParts until
 * SaveTracks or SaveBarArray copies the full array, which then takes them over. In such an array
 * an entry without a buffer means that its items were not saved and the live ones still hold.
 * Exchange is its own inverse, and Refresh turns the noted updates into areas to repaint.
 */
#include "edit/ScoreTask.h"

#include "edit/EditState.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "util/Xml.h"

#include <algorithm>
#include <unordered_set>

namespace kantorel
{
namespace
{
// These hooks are shared by all tasks, not kept per task or per score.
CScoreTask::Audition taskAudition;
CScoreTask::OrphanNodeHooks taskOrphanNodeHooks;
CScoreTask::LinearViewHooks taskLinearViewHooks;

// A copy of an array whose objects hold no item contents: the buffers are taken out for
// the copy and put back after it, so nothing is copied twice.
template <class Array, class Each>
std::unique_ptr<Array> CopyWithoutContents (Array& live, Each&& forEachHolder)
{
    std::vector<CItemStore> held;
    forEachHolder (live, [&held] (auto& holder) { held.push_back (holder.TakeItems()); });
    std::unique_ptr<Array> copy;
    try
    {
        // A failed copy must not leave this function early: the live objects are without their
        // items here and get them back below, whether or not there is a copy.
        copy = std::make_unique<Array> (live);
    }
    catch (const std::bad_alloc&)
    {
        copy.reset();
    }
    size_t k = 0;
    // Buffers go back by order alone, so forEachHolder has to visit the holders in the same order
    // both times.
    forEachHolder (live, [&held, &k] (auto& holder) { holder.PutItems (std::move (held[k++])); });
    return copy;
}

auto cellHolders = [] (CTrackArray& tracks, auto&& f)
{
    for (auto& t : tracks)
        for (auto& c : t.Cells())
            f (c);
};

auto barHolders = [] (CBarArray& bars, auto&& f)
{
    for (auto& b : bars)
        f (b);
};

int64_t BytesOf (const CItemBuffer& items)
{
    return items.Capacity();
}

int64_t BytesOf (const CLine& line)
{
    // A negative staff count is taken as none, so it cannot lower the total of saved bytes.
    return (int64_t) sizeof (CLine) + (int64_t) std::max (line.numStaves, 0) * (int64_t) sizeof (CStaff);
}

int64_t BytesOf (const CTrackArray& tracks)
{
    int64_t n = 0;
    for (const auto& t : tracks)
        n += (int64_t) sizeof (CTrack) + (int64_t) t.Cells().Count() * (int64_t) sizeof (CTrkBar);
    return n;
}
} // namespace

// Holds cells and measures copied together with their items, for edits that leave the arrays
// themselves alone. The set of keys outlives the two lists: these are emptied when a full array
// takes their entries over.
struct CScoreTask::TSavedParts
{
    struct TCell
    {
        int track = 0, bar = 0;
        CTrkBar cell;
    };
    struct TBar
    {
        int index = 0;
        CBar bar;
    };
    std::vector<TCell> cells;
    std::vector<TBar> bars;
    // What is saved, by (track + 1) << 32 | measure, and by measure with track 0.
    std::unordered_set<int64_t> saved;

    // Measures use track -1 and so share no key with cells: measure 5 alone has key 5, while track
    // 0 in measure 5 has 4294967296 + 5. The unsigned cast keeps a negative measure from spilling
    // into the track half.
    static int64_t Key (int track, int bar) { return (int64_t) (track + 1) << 32 | (uint32_t) bar; }
};

CScoreTask::Audition& CScoreTask::GetAudition()
{
    return taskAudition;
}

void CScoreTask::AuditionHead (const CBarItem& note, int head, bool withVelocity)
{
    const auto& audition = GetAudition();
    if (!audition.enabled || !audition.playNote || score == nullptr || !IsNote (note.type))
        return;
    CTrack* track = score->GetTrack (-1);
    constexpr int kDrumKitTrack = 4;
    if (track == nullptr || track->trackType == kDrumKitTrack)
        return;
    const auto& n = static_cast<const CRawNote&> (note);
    // The head count is limited by what the record's size can hold, so a count too large for the
    // record does not lead past its end.
    const int heads = std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
    for (int h = 0; h < heads; ++h)
        if (head == kAllHeads || head == h)
            audition.playNote (*track, n.Head (h).pitch, withVelocity ? n.Head (h).onVelocity : 0, n.GetVoice());
}

// An id of -1 stands for no node. The two lists run in parallel: entry i of one belongs to entry i
// of the other.
void CScoreTask::AddOrphanNode (int32_t id, const void* graph)
{
    if (id == -1)
        return;
    orphanNodes.push_back (id);
    orphanGraphs.push_back (graph);
}

CScoreTask::OrphanNodeHooks& CScoreTask::GetOrphanNodeHooks()
{
    return taskOrphanNodeHooks;
}

CScoreTask::LinearViewHooks& CScoreTask::GetLinearViewHooks()
{
    return taskLinearViewHooks;
}

CScoreTask::CScoreTask() = default;

CScoreTask::~CScoreTask()
{
    // The snapshots go first, which also lets unused plug-in nodes leave the graph; then the score
    // forgets this task, so that it keeps no pointer to a destroyed object.
    FreeSnapshots();
    if (score != nullptr && score->GetCurrentTask() == this)
        score->SetCurrentTask (nullptr);
}

// Puts the flags and snapshots back to their starting state and makes this the score's current
// task. That happens before the copies that can fail, so a caller that gets false has to restore
// the previous task itself.
bool CScoreTask::Begin (CScore* document, const juce::String& taskName)
{
    undoable = ok = deselectAfterExchange = true;
    changed = structural = repaintWholeView = repaintPage = staffDrag = exchanged = keepSelection = false;
    name = taskName;
    score = document;
    if (score == nullptr)
        return Fail();
    // GetCurrent is called for its effect on the current position, which is copied on the next
    // line.
    score->GetCurrent();
    savedPos = std::make_unique<TScorePos> (score->GetCurrentPos());
    fontType = score->GetFontType();
    // In scroll view pages and lines count as one each, as that view has a single running line.
    countsAtBegin = { score->GetTracks().Count(), score->IsScrollView() ? 1 : score->GetPages().Count(),
                      score->IsScrollView() ? 1 : score->GetLines().Count(), score->GetBars().Count() };
    item = nullptr;
    savedTracks.reset();
    savedBars.reset();
    savedLines.reset();
    savedPages.reset();
    savedGroupNames.reset();
    savedPageItems.reset();
    savedHitPoints.reset();
    savedParts.reset();
    savedBytes = 0;
    score->SetCurrentTask (this);
    if (! score->IsEmpty())
    {
        const auto* page = score->GetPage (-1);
        // A page without systems has no staff area to repaint, so the whole page is repainted.
        if (page != nullptr && page->numLines == 0)
            repaintPage = true;
    }
    scrollViewAtBegin = score->IsScrollView();
    try
    {
        savedScrollLine = std::make_unique<CLine> (score->GetScrollLine());
        savedEngraver = std::make_unique<EngraverSettings> (score->GetEngraver());
        savedBytes += BytesOf (*savedScrollLine) + (int64_t) sizeof (EngraverSettings);
    }
    catch (const std::bad_alloc&)
    {
        return Fail();
    }
    scrollZoom = score->GetScrollZoom();
    pageZoom = score->GetPageZoom();
    return true;
}

void CScoreTask::FreeSnapshots()
{
    savedTracks.reset();
    savedBars.reset();
    savedLines.reset();
    savedPages.reset();
    savedScrollLine.reset();
    savedGroupNames.reset();
    savedPageItems.reset();
    savedHitPoints.reset();
    savedParts.reset();
    savedBytes = 0;
    // Plug-in instances the task made and no routing unit uses any more leave the graph.
    const auto nodes = std::move (orphanNodes);
    // The lists are moved out and emptied before the hook runs, so a further call of FreeSnapshots
    // does not remove the same nodes again.
    const auto graphs = std::move (orphanGraphs);
    orphanNodes.clear();
    orphanGraphs.clear();
    if (const auto& remove = GetOrphanNodeHooks().removeIfUnused)
        for (size_t i = 0; i < nodes.size(); ++i)
            remove (graphs[i], nodes[i]);
}

// Copies all measures without their items, for edits that add, remove or reorder measures. The
// items of a measure that will itself change still have to be saved through SaveBar.
bool CScoreTask::SaveBarArray()
{
    if (savedBars != nullptr)
        return true;
    if (score == nullptr)
        return Fail();
    savedBars = CopyWithoutContents (score->GetBars(), barHolders);
    if (savedBars == nullptr)
        return Fail();
    savedBytes += (int64_t) savedBars->Count() * (int64_t) sizeof (CBar);
    // Measures saved whole before take their places in the array: they hold the state
    // from before the edit, which the copy just made may no longer show.
    if (savedParts != nullptr)
    {
        for (auto& b : savedParts->bars)
            if (auto* place = savedBars->GetAt (b.index))
            {
                // The whole measure changes places, items included, and its item cache is rebuilt
                // to match what it now holds.
                std::swap (*place, b.bar);
                place->UpdateItemCache();
            }
        savedParts->bars.clear();
    }
    return true;
}

bool CScoreTask::SaveWholeBar (int index)
{
    if (score == nullptr)
        return Fail();
    auto* live = score->GetBars().GetAt (index);
    // A measure that does not exist counts as saved, since there is nothing to bring back.
    if (live == nullptr)
        return true;
    try
    {
        if (savedParts == nullptr)
            savedParts = std::make_unique<TSavedParts>();
        // The first save wins. A later request during the same edit would otherwise overwrite the
        // old state with a half-edited one.
        if (savedParts->saved.count (TSavedParts::Key (-1, index)) != 0)
            return true;
        savedParts->bars.push_back ({ index, *live });
        savedParts->saved.insert (TSavedParts::Key (-1, index));
        savedParts->bars.back().bar.UpdateItemCache();
    }
    catch (const std::bad_alloc&)
    {
        return Fail();
    }
    savedBytes += (int64_t) sizeof (CBar) + BytesOf (live->Items());
    return true;
}

bool CScoreTask::SaveBar (int index)
{
    if (savedBars == nullptr)
        return SaveWholeBar (index);
    auto* saved = savedBars->GetAt (index);
    // A buffer in the snapshot shows that the items were saved before, and they must not be
    // replaced by newer ones. A measure missing from the snapshot did not exist when the array was
    // copied.
    if (saved == nullptr || saved->HasItemBuffer())
        return true;
    auto* live = score->GetBars().GetAt (index);
    if (live == nullptr)
        return true;
    if (! live->CopyItemsTo (*saved))
        return Fail();
    savedBytes += BytesOf (saved->Items());
    return true;
}

bool CScoreTask::SaveBars (int a, int b)
{
    if (score == nullptr)
        return Fail();
    // The ends may come in either order and reach outside the score: with five measures, SaveBars
    // (7, -2) saves 0 to 4.
    const int lo = std::max (std::min (a, b), 0), hi = std::min (std::max (a, b), score->GetBars().Count() - 1);
    for (int i = lo; i <= hi; ++i)
        if (! SaveBar (i))
            return false;
    return true;
}

bool CScoreTask::SaveTracks()
{
    if (savedTracks != nullptr)
        return true;
    if (score == nullptr)
        return Fail();
    // Like SaveBarArray, this copies the tracks and their cells without items; a cell whose items
    // change still needs SaveTrackBar.
    savedTracks = CopyWithoutContents (score->GetTracks(), cellHolders);
    if (savedTracks == nullptr)
        return Fail();
    savedBytes += BytesOf (*savedTracks);
    // Cells saved whole before take their places in the array (see SaveBarArray).
    if (savedParts != nullptr)
    {
        for (auto& c : savedParts->cells)
            if (auto* t = savedTracks->GetAt (c.track))
                if (auto* place = t->GetTrkBar (c.bar))
                    std::swap (*place, c.cell);
        savedParts->cells.clear();
    }
    // Group names belong to the track structure and are saved along with it.
    return SaveGroupNames();
}

bool CScoreTask::SavePages()
{
    if (savedPages != nullptr)
        return true;
    try
    {
        savedPages = std::make_unique<CPageArray> (score->GetPages());
        savedBytes += (int64_t) savedPages->Count() * (int64_t) sizeof (CPage);
    }
    catch (const std::bad_alloc&)
    {
        return Fail();
    }
    return true;
}

bool CScoreTask::SaveLines()
{
    if (savedLines != nullptr)
        return true;
    try
    {
        savedLines = std::make_unique<CLineArray> (score->GetLines());
        for (const auto& l : *savedLines)
            savedBytes += BytesOf (l);
    }
    catch (const std::bad_alloc&)
    {
        return Fail();
    }
    return true;
}

bool CScoreTask::SaveGroupNames()
{
    if (savedGroupNames != nullptr)
        return true;
    savedGroupNames = std::make_unique<std::vector<TGroupName>> (score->GetGroupNames());
    savedBytes += (int64_t) (score->GetGroupNames().size() * sizeof (TGroupName));
    // Exchanging group names can alter the drawing outside the edited cells, so the whole view is
    // repainted when there are any.
    if (! score->GetGroupNames().empty())
        repaintWholeView = true;
    return true;
}

bool CScoreTask::SavePageItems()
{
    // Already saved is success; without a score the result is that of Fail.
    if (savedPageItems != nullptr || score == nullptr)
        return score != nullptr || Fail();
    // An empty list is saved too, so that undo takes out the first page item added.
    auto copy = std::make_unique<CItemArray>();
    if (score->GetPageItems().Data() != nullptr && ! score->GetPageItems().CopyTo (*copy))
        return Fail();
    copy->SetCount (score->GetPageItems().Count());
    savedBytes += BytesOf (*copy);
    savedPageItems = std::move (copy);
    return true;
}

bool CScoreTask::SaveHitPoints()
{
    if (score == nullptr)
        return Fail();
    if (savedHitPoints != nullptr)
        return true;
    try
    {
        savedHitPoints = std::make_unique<std::vector<CHitPoint>> (score->GetHitPoints());
    }
    catch (const std::bad_alloc&)
    {
        return Fail();
    }
    savedBytes += (int64_t) (savedHitPoints->size() * sizeof (CHitPoint));
    // Hit points have no cell update of their own, so the page is repainted instead.
    repaintPage = true;
    return true;
}

// The caller has checked that there is a score. The cell is copied with its items, once per task,
// and noted for repainting at the same time.
bool CScoreTask::SaveWholeCell (int track, int bar)
{
    auto* live = score->GetTrkBar (track, bar);
    if (live == nullptr)
        return true;
    try
    {
        if (savedParts == nullptr)
            savedParts = std::make_unique<TSavedParts>();
        if (savedParts->saved.count (TSavedParts::Key (track, bar)) != 0)
            return true;
        savedParts->cells.push_back ({ track, bar, *live });
        savedParts->saved.insert (TSavedParts::Key (track, bar));
    }
    catch (const std::bad_alloc&)
    {
        return Fail();
    }
    savedBytes += (int64_t) sizeof (CTrkBar) + BytesOf (live->Items());
    AddCellUpdate (track, bar);
    return true;
}

bool CScoreTask::SaveTrackBar (int track, int bar)
{
    // Track numbers beyond 127 and measures outside the score make the task fail. A position
    // within these limits that has no cell is no error and saves nothing.
    if (score == nullptr || track < 0 || track > 127 || bar < 0 || bar >= score->GetBars().Count())
        return Fail();
    // The measure is saved with each of its cells, so an edit that changes measure values along
    // with the cell can be undone too.
    if (! SaveBar (bar))
        return false;
    if (savedTracks == nullptr)
        return SaveWholeCell (track, bar);
    auto* savedTrack = savedTracks->GetAt (track);
    auto* saved = savedTrack != nullptr ? savedTrack->GetTrkBar (bar) : nullptr;
    // No cell in the snapshot means it came with the edit; one with a buffer was saved earlier.
    // Neither is saved again, so the oldest state stays.
    if (saved == nullptr || saved->HasBuffer())
        return true;
    auto* live = score->GetTrkBar (track, bar);
    if (live == nullptr)
        return true;
    if (! live->CopyTo (*saved))
        return Fail();
    savedBytes += BytesOf (saved->Items());
    AddCellUpdate (track, bar);
    return true;
}

bool CScoreTask::SaveCell (const CTrkBar& cell)
{
    return SaveTrackBar (cell.track, cell.GetIndex());
}

bool CScoreTask::SaveCells (int t0, int b0, int t1, int b1)
{
    if (score == nullptr)
        return Fail();
    // Takes the corners in any order and cuts the block to the score; a block wholly outside is
    // empty and succeeds.
    const int tl = std::max (std::min (t0, t1), 0), th = std::min (std::max (t0, t1), score->GetTracks().Count() - 1);
    const int bl = std::max (std::min (b0, b1), 0), bh = std::min (std::max (b0, b1), score->GetBars().Count() - 1);
    for (int t = tl; t <= th; ++t)
        for (int b = bl; b <= bh; ++b)
            if (! SaveTrackBar (t, b))
                return false;
    return true;
}

bool CScoreTask::SaveTrackRows (int firstTrack, int lastTrack)
{
    return SaveCells (firstTrack, 0, lastTrack, score->GetBars().Count() - 1);
}

bool CScoreTask::SaveBarColumns (int firstBar, int lastBar)
{
    return SaveCells (0, firstBar, score->GetTracks().Count() - 1, lastBar);
}

bool CScoreTask::SaveLine (int index)
{
    if (! SaveBarArray() || ! SaveLines() || ! SavePages())
        return false;
    auto* line = score->GetLine (index);
    if (line == nullptr)
        return true;
    // The last index is included, so the range goes two measures past the system where the score
    // has them: a system starting at 8 with 4 measures holds 8 to 11, and 8 to 13 are saved.
    return SaveCells (0, line->firstBar, score->GetTracks().Count() - 1,
                      std::min (line->firstBar + line->numBars + 1, score->GetBars().Count() - 1));
}

bool CScoreTask::SaveRange (int t0, int b0, int t1, int b1)
{
    // ok stays false until every part is saved, so a step broken off half way is not exchanged by
    // undo.
    ok = false;
    const auto* page = score != nullptr ? score->GetPage (-1) : nullptr;
    const bool blankPage = page != nullptr && page->numLines == 0;
    // The order of the tests stops at the first failure. On a page without systems the page items
    // are saved as well.
    const bool all = SavePages() && SaveLines() && SaveBars (b0, b1) && SaveCells (t0, b0, t1, b1)
                     && (! blankPage || SavePageItems());
    ok = all;
    return all;
}

bool CScoreTask::SaveAll()
{
    // Saves the four arrays, not the items in them. An edit that follows SaveAll and changes the
    // items of a cell or measure has to save that one too, or Exchange keeps the edited items.
    structural = true;
    if (! (SaveBarArray() && SavePages() && SaveLines() && SaveTracks()))
        return Fail();
    return true;
}

void CScoreTask::SwapTracks()
{
    // From here on live is the array that was saved and other the one just shown. Cells whose
    // items were never saved are empty in live and fetch them from the matching cell in other.
    std::swap (score->GetTracks(), *savedTracks);
    auto& live = score->GetTracks();
    auto& other = *savedTracks;
    for (int t = 0; t < live.Count(); ++t)
    {
        // The same track in the other array: by its unique id when it has one that names
        // one track there, else the track of the same index.
        CTrack* match = nullptr;
        // The id finds a track that has moved: if a track was inserted above it, the saved track 2
        // is track 3 in the other array, and going by index would give it its neighbour's items.
        if (live[t].uniqueId >= 0)
            for (auto& o : other)
                if (o.uniqueId == live[t].uniqueId)
                {
                    match = &o;
                    break;
                }
        if (match == nullptr)
            match = other.GetAt (t);
        if (match == nullptr)
            continue;
        auto& cells = live[t].Cells();
        // A cell that has a buffer was saved with its own items and keeps them.
        for (int b = 0; b < cells.Count(); ++b)
            if (! cells[b].HasBuffer())
                if (auto* o = match->GetTrkBar (b))
                    cells[b].SwapItems (*o);
    }
}

namespace
{
// The two measures hold the same stored values and items.
bool SameMeasure (const CBar& a, const CBar& b)
{
    // Both measures are written out as XML and the trees compared, so the comparison covers what
    // WriteXml stores and leaves out the rest.
    XmlTree x ("M"), y ("M");
    XmlTreeOut xOut (*x.Root()), yOut (*y.Root());
    a.WriteXml (xOut);
    b.WriteXml (yOut);
    return x.Root()->isEquivalentTo (y.Root());
}
} // namespace

bool CScoreTask::ExchangeParts()
{
    bool measuresChanged = false;
    if (savedParts == nullptr)
        return measuresChanged;
    for (auto& b : savedParts->bars)
        if (auto* live = score->GetBars().GetAt (b.index))
        {
            // The comparison must come before the swap, and it is costly, so it stops after the
            // first measure found to differ.
            if (! measuresChanged && ! SameMeasure (*live, b.bar))
                measuresChanged = true;
            std::swap (*live, b.bar);
            live->UpdateItemCache();
            b.bar.UpdateItemCache();
        }
    // Cells do not count towards the result: swapping their contents alone calls for no
    // renumbering.
    for (auto& c : savedParts->cells)
        if (auto* live = score->GetTrkBar (c.track, c.bar))
            std::swap (*live, c.cell);
    return measuresChanged;
}

void CScoreTask::Exchange()
{
    // A task whose saves failed holds an incomplete state, and swapping it in would mix old and
    // new.
    if (! ok || score == nullptr)
        return;
    // Every swap below leaves the replaced state in the task, so the next call goes the other way:
    // the first is undo, the second redo.
    exchanged = ! exchanged;
    const int16_t shownFontType = score->GetFontType(), shownScrollZoom = score->GetScrollZoom();
    const int16_t shownPageZoom = score->GetPageZoom();
    score->StoreFontType (fontType);
    score->SetScrollZoom (scrollZoom);
    score->SetPageZoom (pageZoom);
    fontType = shownFontType;
    scrollZoom = shownScrollZoom;
    pageZoom = shownPageZoom;
    score->ExchangeCounts (countsAtBegin);
    // The arrays are swapped before the single measures and cells, because ExchangeParts finds its
    // places by index in the arrays then live.
    if (savedPages != nullptr)
        std::swap (score->GetPages(), *savedPages);
    if (savedLines != nullptr)
        std::swap (score->GetLines(), *savedLines);
    if (savedBars != nullptr)
    {
        std::swap (score->GetBars(), *savedBars);
        auto& live = score->GetBars();
        auto& other = *savedBars;
        // A measure without a buffer was copied without its items, so these are moved over from
        // the array just taken out. Only indices present in both arrays have a counterpart.
        for (int b = 0; b < std::min (live.Count(), other.Count()); ++b)
            if (! live[b].HasItemBuffer())
                live[b].PutItems (other[b].TakeItems());
        for (auto& b : live)
            b.UpdateItemCache();
    }
    if (savedTracks != nullptr)
        SwapTracks();
    // What renumbering derives (indices, links, measure times, numbers) comes from the
    // structure and the measures: unchanged when the task exchanged neither.
    const bool measuresChanged = ExchangeParts();
    // Saving an array is enough to renumber, even if nothing in it differs; single measures count
    // only when ExchangeParts found a difference.
    const bool renumber = measuresChanged || savedBars != nullptr || savedTracks != nullptr || savedLines != nullptr
                          || savedPages != nullptr;
    if (savedGroupNames != nullptr)
        score->ExchangeGroupNames (*savedGroupNames);
    if (savedPageItems != nullptr)
        score->ExchangePageItems (*savedPageItems);
    if (savedHitPoints != nullptr)
        score->ExchangeHitPoints (*savedHitPoints);
    if (savedScrollLine != nullptr)
        score->ExchangeScrollLine (*savedScrollLine);
    // Every pointer into the model's arrays is stale now.
    item = nullptr;
    ForgetItemPointers();
    if (renumber)
        score->Update (TScoreUpdate::Numbers());
    // The position is swapped after renumbering, and GetCurrent is called below, once the arrays
    // and numbers it relates to are in place.
    if (savedPos != nullptr)
        std::swap (score->GetCurrentPos(), *savedPos);
    if (savedEngraver != nullptr)
    {
        // The shown settings are copied first, since SetEngraver replaces them; the copy then
        // becomes the saved state for the next exchange.
        const auto shown = score->GetEngraver();
        score->SetEngraver (*savedEngraver);
        *savedEngraver = shown;
    }
    score->GetCurrent();
    // The current item and staff pointed into what was exchanged.
    score->GetCurrentPos().item = nullptr;
    score->GetCurrentPos().staffPtr = score->GetCurrentPos().linePtr != nullptr ? score->GetCurrentPos().linePtr->GetStaff (score->GetCurrentPos().track)
                                                                : nullptr;
}

// Visits only buffers the task really holds. Entries without one are passed over, as their items
// are still in the score.
void CScoreTask::ForEachSavedBuffer (const std::function<void (CItemBuffer&)>& f)
{
    if (savedBars != nullptr)
        for (auto& b : *savedBars)
            if (b.HasItemBuffer())
                f (b.Items());
    if (savedTracks != nullptr)
        for (auto& t : *savedTracks)
            for (auto& c : t.Cells())
                if (c.HasBuffer())
                    f (c.Items());
    if (savedParts != nullptr)
    {
        for (auto& c : savedParts->cells)
            if (c.cell.HasBuffer())
                f (c.cell.Items());
        for (auto& b : savedParts->bars)
            if (b.bar.HasItemBuffer())
                f (b.bar.Items());
    }
}

void CScoreTask::Rollback()
{
    const bool wasOk = ok;
    // A failed save may have left ok false, and Exchange would then return at once. What was saved
    // up to then is swapped back, and the flag gets its old value afterwards.
    ok = true;
    Exchange();
    ok = wasOk;
}

void CScoreTask::Refresh()
{
    if (const auto& repaint = GetLinearViewHooks().repaint; repaint && repaintLinearViews)
        repaint();
    repaintList.clear();
    // When the view or page is repainted as a whole, the list stays empty and no single areas are
    // worked out.
    if (repaintWholeView || repaintPage)
        return;
    // Areas are made only if this task's score is the one on screen; an edit of another score adds
    // none.
    if (score != nullptr && Model().shownScore == score)
        for (const auto& u : updates)
            AddAreasOf (u);
}

void CScoreTask::AddAreasOf (const TUpdate& u)
{
    auto& s = *score;
    const int currentPage = s.GetCurrentPos().page;
    const float unit = s.PageToDrawF (1.0f);
    const auto toView = [unit] (int v) { return (int) ((float) v * unit); };
    // Every area is grown by a margin so that what items draw beyond their bounds goes too.
    // The areas are those of the screen's pages.
    const int margin = (s.GetZoomInUse() + 25) * 1200 / 1600;
    const auto add = [this, margin] (int page, juce::Rectangle<int> r)
    {
        r = r.expanded (margin);
        repaintList.push_back ({ page, r.withSize (std::max (r.getWidth(), 0), std::max (r.getHeight(), 0)) });
    };
    const auto pageBounds = [&s] { return juce::Rectangle<int> (0, 0, s.GetPageWidthView(), s.GetPageHeightView()); };
    // The rectangle of a system's staves (or of one staff) over a stretch of page units.
    const auto staffBand = [&] (CLine& line, int x, int w, int firstStaff, int lastStaff, int page)
    {
        const TStaffFrame at (&s, &line, page);
        const auto* top = line.GetStaff (firstStaff);
        const auto* bottom = line.GetStaff (lastStaff);
        juce::Rectangle<int> r;
        if (top != nullptr && bottom != nullptr)
        {
            const int left = s.GetPageLeftEdge (page) + toView (x);
            // The height is taken from the smaller y and the absolute difference, so the rectangle
            // is valid whichever of the two edges comes out lower.
            const int y0 = top->GetTopY (at, 0), y1 = bottom->GetBottomY (at, -1);
            r = { left, std::min (y0, y1), std::max (toView (w), 0), std::abs (y1 - y0) };
        }
        return r;
    };
    switch (u.kind)
    {
        case 1:
            if (s.GetPage (u.a) != nullptr && u.a >= 0)
                add (currentPage, pageBounds());
            break;
        case 2:
            if (auto* line = u.a >= 0 ? s.GetLine (u.a) : nullptr)
            {
                // The scroll view has one long page, number 0; elsewhere the line knows its page.
                const int page = s.IsScrollView() ? 0 : line->GetPageIndex();
                add (page, staffBand (*line, line->xPos, line->width, 0, std::max (line->numStaves - 1, 0), page));
            }
            break;
        case 4:
        {
            auto* bar = u.b >= 0 ? s.GetBar (u.b) : nullptr;
            // In scroll view the measure lies on the scroll line, not on the line of its page, and
            // the staff is looked up there.
            auto* line = bar != nullptr ? (s.IsScrollView() ? &s.GetScrollLine() : bar->GetLine()) : nullptr;
            if (line == nullptr || u.a < 0 || s.GetTrack (u.a) == nullptr)
                break;
            const int page = s.IsScrollView() ? 0 : s.GetPageOfBar (u.b);
            auto r = staffBand (*line, bar->xPos, bar->width, u.a, u.a, page);
            // Half the staff's height is added above and below, for notes and marks off the staff:
            // a band 40 high becomes 80 before the margin is added.
            add (page, r.expanded (0, r.getHeight() / 2));
            break;
        }
        case 7:
            add (currentPage, pageBounds());
            break;
        case 8:
            // This area is already in the form the list needs and goes in as given, without the
            // margin.
            repaintList.push_back ({ u.a, u.area });
            break;
        default:
            break;
    }
}

void CScoreTask::AddUpdate (const TUpdate& entry)
{
    // updateKeys holds the kind and both indices of what is already listed, so a repeated report
    // is dropped here.
    if (! updateKeys.insert ({ entry.kind, entry.a, entry.b }).second)
        return;
    updates.push_back (entry);
}

void CScoreTask::AddCellUpdate (const CTrkBar& cell)
{
    AddCellUpdate (cell.track, cell.GetIndex());
}
// Saves the cells that the ties of a note run through, before an edit that affects the whole
// chain. firstBar and lastBar are only widened, so the caller sets them beforehand: with 5 and 5
// passed in and a chain from 4 to 6, they return as 4 and 6. An item that is not a note succeeds
// and changes nothing.
bool CScoreTask::SaveTiedBars (CTrkBar& cell, const CBarItem& note, int& firstBar, int& lastBar)
{
    if (note.type != ItemType::kNote && note.type != ItemType::kRawNote)
        return true;
    const auto& n = static_cast<const CRawNote&> (note);
    const int track = cell.track;
    for (int h = 0; h < n.GetHeadCount(); ++h)
    {
        if (! n.Head (h).TieIn() && ! n.Head (h).TieOut())
            continue;
        // Each tied head is followed by itself, since the heads of a chord may be tied over
        // different stretches.
        CTrkBar::TBarClock start, end;
        cell.GetTiedChainSpan (note, h, start, end);
        const int from = std::min (start.bar, end.bar), to = std::max (start.bar, end.bar);
        if (! SaveCells (track, from, track, to))
            return false;
        firstBar = std::min (firstBar, from);
        lastBar = std::max (lastBar, to);
    }
    return true;
}
} // namespace kantorel
