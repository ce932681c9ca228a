// Cell contents: copies and exchanges, inserting and creating items, compaction, the
// storage and slot orders.

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Edits the variable-sized records that a cell keeps in its items buffer: copying, adding,
// compacting and reordering them. Deleting only marks a record, and walks over live items skip it
// until Compact rebuilds the buffer without it. SortItems rearranges the buffer itself by clock,
// using ItemSortsAfter for equal clocks, while GetSortedItems leaves the buffer alone and returns
// pointers ordered by slot through CompareItemsBySlot. Both rebuilding methods fill a second store
// and move it in only once it is complete, so a failed append leaves the cell's records in place.
bool IsNoteLike (int t)
{
    return t == ItemType::kRawNote || t == ItemType::kRest || t == ItemType::kNote;
}

bool HasHeads (const CBarItem& item)
{
    return (item.type == ItemType::kRawNote || item.type == ItemType::kNote) &&
           static_cast<const CRawNote&> (item).GetHeadCount() > 0;
}

int FirstHeadOffset (const CBarItem& item)
{
    return HasHeads (item) ? static_cast<const CRawNote&> (item).Heads()[0].offsetTime : 0;
}

bool StandsFirst (int t)
{
    return t == ItemType::kClef || t == ItemType::kKeySig || t == ItemType::kOttava;
}
} // namespace

// Settles pairs that share a clock: true means a has to move behind b, false means the pair may
// stay as it is, which includes any pair with a deleted record.
bool ItemSortsAfter (const CBarItem& a, const CBarItem& b)
{
    if (a.IsDeleted() || b.IsDeleted())
        return false;
    if (IsNoteLike (a.type))
    {
        if (! IsNoteLike (b.type))
            return true;
        // A rest has no head offset to compare, so it keeps its place among notes.
        if (a.type == ItemType::kRest || b.type == ItemType::kRest)
            return false;
        return (int16_t) FirstHeadOffset (a) > (int16_t) FirstHeadOffset (b);
    }
    if (StandsFirst (b.type))
        return ! StandsFirst (a.type);
    // Of two tuplets at one clock, the one that ends earlier comes first.
    if (a.type == ItemType::kTuplet && b.type == ItemType::kTuplet)
        return a.Ops().GetEndSlot (a) > b.Ops().GetEndSlot (b);
    return a.type == ItemType::kHairpin && b.type == ItemType::kDynamic;
}

int CompareItemsBySlot (const CBarItem& a, const CBarItem& b)
{
    auto key = [] (const CBarItem& i)
    {
        // A key signature in slot 0 gets a key below the others, so it leads even the other items
        // of that slot.
        const int slot = i.Ops().GetSlot (i);
        return i.type == ItemType::kKeySig && slot == 0 ? -32767 : slot;
    };
    if (const int ka = key (a), kb = key (b); ka != kb)
        return ka - kb;
    const bool na = IsNoteLike (a.type), nb = IsNoteLike (b.type);
    if (na && nb)
    {
        // Notes in the same slot follow their sounding start: clock 480 with offset -20 gives 460
        // and goes before clock 470 with offset 0.
        const int ta = a.clock + FirstHeadOffset (a), tb = b.clock + FirstHeadOffset (b);
        return ta < tb ? -1 : ta > tb ? 1 : 0;
    }
    return na ? 1 : nb ? -1 : 0;
}

bool CTrkBar::CopyItemsTo (CTrkBar& target) const
{
    // A cell without a buffer has nothing to copy: this counts as success and leaves the target's
    // items untouched.
    if (! items.HasBuffer())
        return true;
    try
    {
        target.items = items;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool CTrkBar::CopyTo (CTrkBar& target) const
{
    // The items go first because only they can fail; the target's other fields are then still
    // unchanged.
    if (! CopyItemsTo (target))
        return false;
    target.index = index;
    target.track = track;
    std::memcpy (target.staffSelected, staffSelected, sizeof staffSelected);
    target.carried0 = carried0;
    target.ossiaAbove = ossiaAbove;
    target.ossiaBelow = ossiaBelow;
    target.overlay = overlay;
    target.workByte = 0;
    return true;
}

void CTrkBar::MarkAllDeleted()
{
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        i->MarkDeleted();
}

// Returns the item's id, giving it the lowest free one from 1 to 15 if it has none (0). Ids need
// to differ only within a type, except that an item of type 0 avoids those of every live item.
// With 1, 2 and 4 taken the result is 3; with all 15 taken it is -1 and the item stays unchanged.
int CTrkBar::AssignAlterId (CBarItem& item)
{
    if (item.GetAlterId() != 0)
        return item.GetAlterId();
    uint16_t taken = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i != &item && (item.type == 0 || i->type == item.type))
            taken = (uint16_t) (taken | (1u << i->GetAlterId()));
    for (int id = 1; id <= 15; ++id)
        if ((taken & (1u << id)) == 0)
        {
            item.SetAlterId (id);
            return id;
        }
    return -1;
}

bool CTrkBar::IsFirstInSystem() const
{
    auto* bar = GetBar();
    auto* line = bar != nullptr ? bar->GetLine() : nullptr;
    return line != nullptr && line->firstBar == index;
}

CBarItem* CTrkBar::AddItem (const CBarItem& item)
{
    if (item.size < kBarItemHeaderSize || item.size > kMaxItemSize)
        return nullptr;
    if (! items.HasBuffer() && ! items.MakeEmpty())
        return nullptr;
    auto* gap = items.InsertAtClock (item.clock, item.size);
    if (gap == nullptr)
        return nullptr;
    // The record must be in place before Ops() is asked for its span, since the gap has no type
    // until then.
    std::memcpy (gap, &item, (size_t) item.size);
    // A spanner added with its end reaches the later measures at once: their respacing
    // within the same edit finds it before the measures' states are refreshed.
    if (auto* bar = GetBar())
        bar->maxCrossBar = (int16_t) std::clamp<int> (gap->Ops().GetBarSpan (*gap, kUnplacedContext), bar->maxCrossBar, 32767);
    return gap;
}

CBarItem* CTrkBar::NewItem (int type, int clock)
{
    // The size depends on the type, so a bare header stands in for the item until the room it
    // needs is known.
    CBarItem probe {};
    probe.Init (type, kBarItemHeaderSize);
    const int size = FixedSizeOfType (probe);
    if (size < kBarItemHeaderSize || size > kMaxItemSize || type == kEndMarkerType)
        return nullptr;
    if (! items.HasBuffer() && ! items.MakeEmpty())
        return nullptr;
    auto* gap = items.InsertAtClock (clock, size);
    if (gap == nullptr)
        return nullptr;
    ConstructItemByType (type, gap, size);
    gap->Init (type, size);
    gap->clock = (int16_t) clock;
    return gap;
}

void CTrkBar::Compact()
{
    if (! items.HasBuffer())
        return;
    CItemStore compacted;
    if (! compacted.MakeEmpty())
        return;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (compacted.AppendItem (*i) == nullptr)
            return; // out of memory: the cell keeps its records
    items = std::move (compacted);
    // Sizes are corrected in the new buffer. ResizeItem returns the record's current address, and
    // the walk has to go on from that one.
    for (auto* i = items.First(); i != nullptr; i = items.After (i))
        if (const int want = i->Ops().ComputeSize (*i); want != i->size && want >= kBarItemHeaderSize)
        {
            i = items.ResizeItem (i, want - i->size);
            if (i == nullptr)
                break;
        }
    items.ShrinkToFit();
}

void CTrkBar::SortItems()
{
    std::vector<const CBarItem*> order;
    for (auto* i = items.First(); i != nullptr; i = items.After (i))
        order.push_back (i);
    // Insertion by neighbour exchanges: the order the scan of neighbouring pairs reaches.
    auto outOfOrder = [] (const CBarItem* a, const CBarItem* b)
    { return b->clock < a->clock || (b->clock == a->clock && ItemSortsAfter (*a, *b)); };
    // Neighbour exchanges are used because the order is not transitive: a rest ties with two notes
    // that do not tie with each other, which std::sort does not allow.
    bool changed = false;
    for (size_t k = 1; k < order.size(); ++k)
        for (size_t m = k; m > 0 && outOfOrder (order[m - 1], order[m]); --m)
        {
            std::swap (order[m - 1], order[m]);
            changed = true;
        }
    // Without an exchange the buffer is not rebuilt, so pointers to its records stay valid.
    if (! changed)
        return;
    CItemStore rebuilt;
    if (! rebuilt.MakeEmpty())
        return;
    for (auto* i : order)
        if (rebuilt.AppendItem (*i) == nullptr)
            return; // out of memory: the old order stays
    rebuilt.ShrinkToFit();
    items = std::move (rebuilt);
}

// The list points into the buffer, so it must be fetched again after records are added, resized or
// compacted. Items that compare equal keep their buffer order.
int CTrkBar::GetSortedItems (std::vector<CBarItem*>& list)
{
    list.clear();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (! IsMidiData (i->type))
            list.push_back (i);
    std::stable_sort (list.begin(), list.end(),
                      [] (const CBarItem* a, const CBarItem* b) { return CompareItemsBySlot (*a, *b) < 0; });
    return (int) list.size();
}

// Spaces grace notes evenly before the principal note unless their starts already rise strictly.
// Lengths of 60 and 30 make a total of 90 and a step of 45, so the offsets become principalOffset
// - 90 and principalOffset - 45.
void CTrkBar::SpreadGraceNotes (CBarItem* const* graces, int count, int principalOffset)
{
    if (graces == nullptr || count < 2)
        return;
    int total = 0;
    bool rising = true;
    for (int j = 0; j < count; ++j)
    {
        // One grace without heads ends the method before any offset has been written.
        if (! HasHeads (*graces[j]))
            return;
        const auto& n = static_cast<const CRawNote&> (*graces[j]);
        total += n.Heads()[0].clocks;
        if (j + 1 < count)
            rising = rising && n.clock + FirstHeadOffset (n) < graces[j + 1]->clock + FirstHeadOffset (*graces[j + 1]);
    }
    if (rising)
        return;
    const int step = total / count;
    int running = total;
    for (int j = 0; j < count; ++j)
    {
        auto& n = static_cast<CRawNote&> (*graces[j]);
        for (int h = 0; h < n.GetHeadCount(); ++h)
            n.Heads()[h].offsetTime = (int16_t) (principalOffset - running);
        running -= step;
    }
}
} // namespace kantorel
