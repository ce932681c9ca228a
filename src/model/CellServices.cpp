/*
 * Keeps one shared state from which item code takes its staff frame, engraver settings and partner
 * searches. Constructing it runs Reset, which puts back defaults and installs the searches. These
 * fetch the drawing context's cell on each call, so they follow the cell being drawn, and they
 * find nothing while there is none.
 */
#include "model/CellServices.h"

#include "items/ItemOps.h"
#include "util/Xml.h"
#include "model/DrawContext.h"
#include "model/TrkBar.h"

#include <cstdlib>
#include <cstring>

namespace kantorel
{
TCellServices::TCellServices()
{
    Reset();
}

void TCellServices::Reset()
{
    frame = TStaffFrame{};
    engraver = EngraverSettings{};
    SetEngraverDefaults (engraver);
    trackPlayback = nullptr;
    // The partner searches run in the drawing context's cell.
    findStartNote = [] (const CBarItem& spanner) -> TFoundItem
    {
        auto* cell = DrawContext().cell;
        if (cell == nullptr)
            return {};
        auto* note = cell->FindStartNote (spanner);
        return { note, note != nullptr ? CellSearch().foundCell->GetIndex() - cell->GetIndex() : 0 };
    };
    findEndNote = [] (const CBarItem& spanner) -> TFoundItem
    {
        auto* cell = DrawContext().cell;
        if (cell == nullptr)
            return {};
        auto* note = cell->FindEndNote (spanner);
        // The found cell is read only after a hit. A partner in cell 7, seen from cell 5, gives an
        // offset of 2.
        return { note, note != nullptr ? CellSearch().foundCell->GetIndex() - cell->GetIndex() : 0 };
    };
    notesInSpan = [] (int staff, int voice, int fromSlot, int toSlot, CBarItem** out, int capacity)
    {
        auto* cell = DrawContext().cell;
        if (cell == nullptr || out == nullptr)
            return 0;
        int n = 0;
        CBarItem* cursor = nullptr;
        // Capacity is tested before each step, so out is never overrun; both slot limits are
        // inclusive.
        while (n < capacity && cell->NextNoteOrRest (cursor, { staff, voice }))
            if (const int slot = cursor->Ops().GetSlot (*cursor); slot >= fromSlot && slot <= toSlot)
                out[n++] = cursor;
        return n;
    };
    hitPart = hitIndex = hitKind = 0;
}

TCellServices& CellServices()
{
    static TCellServices state;
    return state;
}

bool IsPointNear (juce::Point<int> a, juce::Point<int> b, int tolerance)
{
    const int t = std::min (tolerance, 6);
    return std::abs (a.y - b.y) <= t && std::abs (a.x - b.x) <= t;
}
} // namespace kantorel
