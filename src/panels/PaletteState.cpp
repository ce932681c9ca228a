#include "panels/PaletteState.h"

#include "widgets/ToolState.h"
#include "widgets/ToolStateTables.h"

#include <cmath>

namespace kantorel
{
TPaletteSlots DefaultPaletteSlots()
{
    TPaletteSlots s;
    for (int i = 0; i < kPaletteSlots; ++i)
    {
        s.kind[(size_t) i] = ToolPaletteTable[i].id;
        s.open[(size_t) i] = i < 4;
    }
    return s;
}

bool IsPaletteKind (int kind)
{
    return kind >= 0 && kind < kPaletteSlots;
}

int SlotOfKind (const TPaletteSlots& slots, int kind)
{
    for (int i = 0; i < kPaletteSlots; ++i)
        if (slots.kind[(size_t) i] == kind)
            return i;
    return -1;
}

TPaletteSlots ReadPaletteState (const XmlNode& element, const TPaletteSlots& current)
{
    TPaletteSlots start = current;
    if (element.hasAttribute ("Version") && element.getIntAttribute ("Version", 1) != 1)
        start = DefaultPaletteSlots();
    TPaletteSlots out = start;
    std::array<bool, kPaletteSlots> placed{};
    int next = 0;
    for (const auto* child = element.getFirstChildElement(); child != nullptr && next < kPaletteSlots;
         child = child->getNextElement())
    {
        if (! child->hasTagName ("Palette"))
            continue;
        const int kind = child->hasAttribute ("type") ? child->getIntAttribute ("type", -1) : -1;
        if (! IsPaletteKind (kind) || placed[(size_t) kind])
            continue;
        placed[(size_t) kind] = true;
        out.kind[(size_t) next] = kind;
        out.open[(size_t) next] = child->getBoolAttribute ("open", start.open[(size_t) next]);
        ++next;
    }
    for (const auto& row : ToolPaletteTable)
        if (next < kPaletteSlots && IsPaletteKind (row.id) && ! placed[(size_t) row.id])
        {
            out.kind[(size_t) next] = row.id;
            out.open[(size_t) next] = false;
            ++next;
        }
    return out;
}

void WritePaletteState (XmlNode& element, const TPaletteSlots& slots)
{
    while (auto* child = element.getFirstChildElement())
        element.removeChildElement (child);
    element.setAttribute ("Version", 1);
    for (int i = 0; i < kPaletteSlots; ++i)
    {
        auto* p = element.createNewChildElement ("Palette");
        p->setAttribute ("type", slots.kind[(size_t) i]);
        p->setAttribute ("open", slots.open[(size_t) i] ? 1 : 0);
    }
}

int MovePaletteSlot (TPaletteSlots& slots, int source, int top, const std::array<int, kPaletteSlots>& slotTops,
                     const std::array<int, kPaletteSlots>& slotHeights)
{
    if (top == 0 || source < 0 || source >= kPaletteSlots)
        return source;
    int target = kPaletteSlots - 1;
    for (int i = 0; i < kPaletteSlots - 1; ++i)
        if (slotTops[(size_t) i] + slotHeights[(size_t) i] > top)
        {
            target = i;
            break;
        }
    if (target == source)
        return source;
    const int kind = slots.kind[(size_t) source];
    const bool open = slots.open[(size_t) source];
    if (target < source)
        for (int i = source; i > target; --i)
        {
            slots.kind[(size_t) i] = slots.kind[(size_t) i - 1];
            slots.open[(size_t) i] = slots.open[(size_t) i - 1];
        }
    else
        for (int i = source; i < target; ++i)
        {
            slots.kind[(size_t) i] = slots.kind[(size_t) i + 1];
            slots.open[(size_t) i] = slots.open[(size_t) i + 1];
        }
    slots.kind[(size_t) target] = kind;
    slots.open[(size_t) target] = open;
    return target;
}

int ScrollAfterWheel (int offset, float deltaY)
{
    if (deltaY > 0 && offset < 0)
        return offset + 20;
    if (deltaY < 0 && offset > -500)
        return offset - 20;
    return offset;
}

bool GestureOpensToolButton (float x, float y)
{
    return std::abs (x) > std::abs (y) && x < 0 && x < 2 * y;
}
} // namespace kantorel
