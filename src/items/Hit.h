#pragma once
// What an item's hit test met: whether the point lies on the item, the part it met and
// the offsets a drag of that part gathers until the drop. The hit test returns it; the
// drag task that the hit starts keeps it and hands it to every step of its drag
// (TDragContext::hit), so each drag works on the part of its own hit.

namespace kantorel
{
struct THit
{
    bool met = false;
    // -32767 the whole item (kWholeItem), 0 the start handle, 100 the end handle, or a
    // part of the kind's own.
    int part = 0;
    // Offsets a drag of the part has gathered but not yet applied (drawing units).
    int pendingDx = 0;
    int pendingDy = 0;

    constexpr THit() = default;
    // A yes or no of a hit test that tells no part: part 0.
    constexpr THit (bool isMet) : met (isMet) {}
    constexpr THit (bool isMet, int hitPart) : met (isMet), part (hitPart) {}
    // Numbers and pointers are no hit; only a bool converts.
    template <class T> THit (T) = delete;

    // A hit of a part.
    static constexpr THit Part (int hitPart) { return THit (true, hitPart); }

    explicit constexpr operator bool() const { return met; }
};
} // namespace kantorel
