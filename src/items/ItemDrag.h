#pragma once
// The running drag of one item: which record is being dragged (compared by address,
// never dereferenced) and the totals its drawing adds until the drop. A drag gesture
// starts it (BeginDrag), the drop ends it, and closing a document clears it.

namespace kantorel
{
struct TItemDrag
{
    const void* item = nullptr;
    int dx = 0;    // horizontal total of the start (or of the whole item)
    int endDx = 0; // horizontal total of the end of a line
    int savedLineType = 0;

    bool Drags (const void* record) const { return record != nullptr && item == record; }
    void Start (const void* record)
    {
        *this = TItemDrag{};
        item = record;
    }
    void Reset() { *this = TItemDrag{}; }
};

// The item drag in progress (message thread only; one gesture at a time).
TItemDrag& ItemDrag();
} // namespace kantorel
