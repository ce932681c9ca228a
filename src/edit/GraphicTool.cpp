#include "edit/GraphicTool.h"

#include "edit/EditState.h"
#include "items/Graphic.h"
#include "items/ItemTypes.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <array>

namespace kantorel
{
namespace
{
// The new shape's extent in hundredths of a staff space: lines and wedges run four spaces
// to the right, the closed shapes are two spaces square.
constexpr int kWidth = 400, kBoxHeight = 200, kWedgeOpening = 100;
} // namespace

bool CGraphicTool::BeginInsert (CScore* document, const juce::String& taskName, const TScorePos& where, int tool)
{
    if (document == nullptr || document->IsEmpty() || ! IsShapeTool (tool) || where.track < 0 || where.bar < 0
        || document->GetTrkBar (where.track, where.bar) == nullptr)
        return false;
    at = where;
    return StartTool (document, taskName, tool);
}

CBarItem* CGraphicTool::CreateItem()
{
    auto* cell = score != nullptr ? score->GetTrkBar (at.track, at.bar) : nullptr;
    if (cell == nullptr)
        return nullptr;
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* record = reinterpret_cast<CBarItem*> (bytes.data());
    record->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (CGraphic::kFirstShapeCode + toolCode, record, kMaxItemSize);
    const int slot = std::clamp (at.slot, 0, 1023);
    record->InitItem (0, std::max (0, at.clock), slot);
    record->SetStaff (std::clamp (at.row, 0, 2));
    auto& g = static_cast<CGraphic&> (*record);
    g.InitDefaults();
    const auto& settings = ToolState().graphics;
    g.penStyle = (int16_t) std::clamp (settings.lineStyle, 0, 2);
    g.penWidth = (int16_t) std::clamp (settings.lineThickness, 0, 128);
    g.SetFlag (CGraphic::kOpaque, settings.opacity != 0);
    g.SetFlag (CGraphic::kStartArrow, (settings.arrowEnds & 1) != 0);
    g.SetFlag (CGraphic::kEndArrow, (settings.arrowEnds & 2) != 0);
    // Offsets run downward in hundredths of a space; staff positions upward in half spaces.
    const int top = std::clamp (-at.staffPos * 50, -6000, 6000);
    g.startHOffset = 0;
    g.startVOffset = (int16_t) top;
    g.endBar = 0;
    g.endSlot = (int16_t) slot;
    g.endHOffset = (int16_t) kWidth;
    const bool open = g.shape == 3 || g.shape == 4 || g.shape == 5;
    g.endVOffset = (int16_t) (g.shape == 5 ? top + kWedgeOpening : open ? top : top + kBoxHeight);
    if (g.shape == 1)
        static_cast<CGrRndRect&> (g).radius = 50;
    if (g.shape == 4)
    {
        // The curve's inner points stand at slots, so its end does too: an eighth of the
        // measure on, bowing up a space between its ends.
        auto& curve = static_cast<CGrCurve&> (g);
        const int end = std::min (slot + 128, 1023);
        g.endSlot = (int16_t) end;
        g.endHOffset = 0;
        curve.SetMidPoint (0, slot + (end - slot) / 3, top - 100);
        curve.SetMidPoint (1, slot + (end - slot) * 2 / 3, top - 100);
    }
    auto* added = cell->AddItem (*record);
    if (added == nullptr)
        ThrowTaskMemoryError();
    AddCellUpdate (*cell);
    SetChanged();
    undoable = true;
    return added;
}

void CGraphicTool::MouseDown (juce::Point<int> point, CBarItem*)
{
    CDragTask::MouseDown (point, nullptr);
}
} // namespace kantorel
