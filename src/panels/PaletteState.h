#pragma once
// The order and open flags of the symbol page's thirteen palette containers, and their
// stored form: a "ToolPanel" element with "Version" 1 and one "Palette" child per slot
// ("type" the palette kind, "open" 1 or 0). Plain values, so that reading any content is
// tested without a window.

#include "util/Xml.h"

#include <array>

namespace kantorel
{
constexpr int kPaletteSlots = 13;

struct TPaletteSlots
{
    std::array<int, kPaletteSlots> kind{};
    std::array<bool, kPaletteSlots> open{};
    bool operator== (const TPaletteSlots&) const = default;
};

// The palette list's order with the first four slots open.
TPaletteSlots DefaultPaletteSlots();
// True for a kind the palette list holds (0 to 12).
bool IsPaletteKind (int kind);
// The slot of a kind, -1 when none holds it.
int SlotOfKind (const TPaletteSlots& slots, int kind);

// Applies a stored element to the current slots. A "Version" other than 1 first resets
// them to the default; "Palette" children (tag without case) place their kinds in order,
// skipping unknown and repeated kinds; a missing "open" keeps the slot's flag; kinds not
// named follow in list order, closed. Children past the thirteenth are never looked at
// once every kind is placed.
TPaletteSlots ReadPaletteState (const XmlNode& element, const TPaletteSlots& current);
// Replaces the element's children with the slots' state.
void WritePaletteState (XmlNode& element, const TPaletteSlots& slots);

// Moves the slot contents after a header drop: source is the dragged slot, tops and
// heights the slots' laid-out edges; the target is the first slot among 0 to 11 whose
// bottom lies below top (12 when none). A top of 0 or a drop on its own slot changes
// nothing. Returns the target slot.
int MovePaletteSlot (TPaletteSlots& slots, int source, int top, const std::array<int, kPaletteSlots>& slotTops,
                     const std::array<int, kPaletteSlots>& slotHeights);

// The scroll offset of the symbol page after a wheel step (positive up), -500 to 0.
int ScrollAfterWheel (int offset, float deltaY);
// Whether a two-axis gesture (horizontal x, vertical y) goes to the tools-panel button:
// a leftward mainly horizontal move.
bool GestureOpensToolButton (float x, float y);
} // namespace kantorel
