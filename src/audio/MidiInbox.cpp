/*
 * Passes short MIDI messages between threads through a ring in which each cell's sequence number
 * tells whose turn it is. Append claims a position, fills the cell and publishes it; Pop copies it
 * out and frees the cell for the next lap.
 */
#include "audio/MidiInbox.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Doubles from 2 until the clamped request fits: 5 gives 8, and 5000 gives 2048. A power of two
// lets pos & mask stand in for a modulo.
size_t RingSize (int capacity)
{
    size_t n = 2;
    while (n < (size_t) std::clamp (capacity, 2, CMidiInbox::kCapacity))
        n *= 2;
    return n;
}
} // namespace

CMidiInbox::CMidiInbox (int capacity) : mask (RingSize (capacity) - 1), cells (std::make_unique<Cell[]> (mask + 1))
{
    // A sequence equal to the position means free for writing.
    for (size_t i = 0; i <= mask; ++i)
        cells[i].sequence.store (i, std::memory_order_relaxed);
}

bool CMidiInbox::Append (int bus, const uint8_t* data, int length, int position)
{
    if (data == nullptr || length <= 0)
        return false;
    if (length > TInboxEvent::kMaxBytes)
    {
        tooLong.fetch_add (1, std::memory_order_relaxed);
        return false;
    }
    size_t pos = enqueuePos.load (std::memory_order_relaxed);
    Cell* cell = nullptr;
    for (;;)
    {
        cell = &cells[pos & mask];
        const size_t seq = cell->sequence.load (std::memory_order_acquire);
        // In a ring of 4, position 4 maps to cell 0. While its first event is unread the sequence
        // is 1, so the difference is -3: full. Pop sets it to 4, giving 0: free.
        const auto diff = (intptr_t) seq - (intptr_t) pos;
        if (diff == 0)
        {
            // On failure pos is reloaded with the current value, and the loop tries again.
            if (enqueuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                break;
        }
        else if (diff < 0)
        {
            overflow.fetch_add (1, std::memory_order_relaxed);
            return false;
        }
        else
            pos = enqueuePos.load (std::memory_order_relaxed);
    }
    std::memcpy (cell->event.bytes, data, (size_t) length);
    cell->event.length = (uint8_t) length;
    cell->event.bus = bus;
    cell->event.position = position;
    // The release store makes the event bytes visible to the acquire load in Pop, so it must come
    // last.
    cell->sequence.store (pos + 1, std::memory_order_release);
    return true;
}

bool CMidiInbox::Pop (TInboxEvent& event)
{
    Cell& cell = cells[dequeuePos & mask];
    const size_t seq = cell.sequence.load (std::memory_order_acquire);
    // A cell claimed but not yet published stops the reader here, even if later cells are ready,
    // which preserves the order.
    if ((intptr_t) seq - (intptr_t) (dequeuePos + 1) != 0)
        return false;
    event = cell.event;
    cell.sequence.store (dequeuePos + mask + 1, std::memory_order_release);
    ++dequeuePos;
    return true;
}
} // namespace kantorel
