/*
 * Inserts palette symbols by a press in the score. There are two ways in: BeginInsert attaches a
 * mark to a note or rest, and BeginMeasureSymbol adds a free symbol item to the cell. Both settle
 * what they can before changing anything, then begin the gesture, save the cell, edit it and end
 * in Inserted. A symbol set with SetSymbol must be there before BeginInsert reads it. The mouse
 * handling is that of the drag task, apart from the pressed item and the undo rule.
 */
#include "edit/SymbolTool.h"

#include "edit/EditState.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/Rest.h"
#include "items/Symbol.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "render/Units.h"
#include "settings/FontTable.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <cstdlib>

namespace kantorel
{
TMarkPalette CSymbolTool::PaletteChoices()
{
    TMarkPalette p;
    p.waveType = ToolState().graphics.jazzWave;
    return p;
}

// The same code can give different marks: a note builds its own with the cell's context, while the
// other branch uses the general head rule. The casts here and in PutMark require item to be a note
// or a rest.
TNoteMark CSymbolTool::MarkFor (CBarItem& item, int code, int variant, const CItemContext& ctx,
                                const TMarkPalette& choices)
{
    TNoteMark mark {};
    if (item.type == ItemType::kNote)
        static_cast<CNote&> (item).InitMark (mark, code, variant, 0, false, ctx, choices);
    else
        CRawHead::InitMark (mark, code, variant, choices);
    return mark;
}

CRawHead* CSymbolTool::PutMark (CItemBuffer& buffer, CBarItem& item, const TNoteMark& mark)
{
    return item.type == ItemType::kNote ? CNote::AddMark (buffer, static_cast<CNote*> (&item), mark)
                                        : CRawHead::AddMark (buffer, static_cast<CRawHead*> (&item), mark);
}

bool CSymbolTool::InsertsMark (int palette, int code)
{
    switch (palette)
    {
        case kPaletteArticulations:
        case kPaletteOrnaments:
        case kPaletteJazz:
            return TNoteMark::IsKnownKind (code);
        case kPaletteGuitar:
            return code == 230 || code == 231; // fingerings and string numbers
        default:
            return false;
    }
}

// Looks at notes and rests on the pressed staff that accept the mark and keeps the nearest by
// slot. On a tie the given voice wins, otherwise the earlier item stays: pressed at slot 100 with
// notes at 96 in voice 0 and 104 in voice 1, voice 1 takes the second.
CBarItem* CSymbolTool::FindTarget (CTrkBar& cell, const TScorePos& at, const TNoteMark& mark, int voice)
{
    CBarItem* best = nullptr;
    int bestDistance = 0;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
    {
        if ((i->type != ItemType::kNote && i->type != ItemType::kRest) || i->GetStaff() != std::clamp (at.row, 0, 2))
            continue;
        if (! static_cast<CRawHead&> (*i).CanTakeMark (mark.kind))
            continue;
        const int distance = std::abs (i->GetSlot() - at.slot);
        const bool closer = best == nullptr || distance < bestDistance
                            || (distance == bestDistance && i->GetVoice() == voice && best->GetVoice() != voice);
        if (closer)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool CSymbolTool::BeginInsert (CScore* document, const juce::String& taskName, const TScorePos& at, int code, int variant,
                               CBarItem* pressed)
{
    if (document == nullptr || document->IsEmpty() || at.track < 0 || at.bar < 0)
        return false;
    auto* cell = document->GetTrkBar (at.track, at.bar);
    if (cell == nullptr)
        return false;
    const CCellItemContext context (*cell);
    auto choices = PaletteChoices();
    // A symbol set beforehand overrides the symbol and font of the palette choices.
    if (symbolChoice)
    {
        choices.symbol = symbolChoice->first;
        choices.font = symbolChoice->second;
    }
    // Which item takes the mark is decided before anything is saved.
    CBarItem* target = nullptr;
    TNoteMark mark {};
    // The pressed item has first claim, provided it lies in this cell and accepts the mark;
    // otherwise the search below decides.
    if (pressed != nullptr && (pressed->type == ItemType::kNote || pressed->type == ItemType::kRest)
        && cell->Items().Contains (pressed))
    {
        mark = MarkFor (*pressed, code, variant, context, choices);
        if (static_cast<CRawHead&> (*pressed).CanTakeMark (mark.kind))
            target = pressed;
    }
    // The mark depends on the item it is made from, so a trial mark is made from one item after
    // another, and the whole cell is searched with it until a target turns up.
    for (auto* i = cell->Items().FirstLive(); i != nullptr && target == nullptr; i = cell->Items().NextLive (i))
        if (i->type == ItemType::kNote || i->type == ItemType::kRest)
        {
            mark = MarkFor (*i, code, variant, context, choices);
            target = FindTarget (*cell, at, mark, std::clamp (document->GetCurrentPos().voice, 0, 7));
        }
    if (target == nullptr)
        return false;
    // The kind a note takes may differ from a rest's: make the mark for the target.
    mark = MarkFor (*target, code, variant, context, choices);
    // Saving may invalidate the pointer, so the values that identify the target are copied out and
    // the pointer is dropped until it is found again.
    const int slot = target->GetSlot(), clock = target->clock, type = target->type;
    const int staffVoice = target->GetStaffVoiceIndex();
    target = nullptr;
    if (! BeginGesture (document, taskName, nullptr, true))
        return false;
    if (! SaveCells (at.track, at.bar, at.track, at.bar))
        return false;
    // The target is found again by its place in the cell, whatever the save did.
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (i->type == type && i->clock == clock && i->GetSlot() == slot && i->GetStaffVoiceIndex() == staffVoice)
        {
            target = i;
            break;
        }
    if (target == nullptr)
        return false;
    CRawHead* marked = PutMark (cell->Items(), *target, mark);
    if (marked == nullptr)
        return false;
    return Inserted (*document, *cell);
}

// Common end of both insertions: the gesture gets its cell, the cell is marked for a new layout
// and repaint, and the task counts as changed.
bool CSymbolTool::Inserted (CScore& document, CTrkBar& cell)
{
    document.GetSelection().DeselectAll();
    gesture.cell = &cell;
    cell.InvalidateItems();
    AddCellUpdate (cell);
    SetChanged();
    return true;
}

bool CSymbolTool::BeginMeasureSymbol (CScore* document, const juce::String& taskName, const TScorePos& at, int variant)
{
    // Variant 4 is the dotted bar line, 5 the one-measure and 6 the two-measure repeat sign;
    // others are refused.
    if (document == nullptr || document->IsEmpty() || at.track < 0 || at.bar < 0 || variant < 4 || variant > 6)
        return false;
    auto* bar = document->GetBar (at.bar);
    auto* cell = document->GetTrkBar (at.track, at.bar);
    if (bar == nullptr || cell == nullptr)
        return false;
    // A dotted bar line stands where it is pressed; a one-measure repeat sign in the middle
    // of its measure, a two-measure one on the bar line that ends it.
    const int slot = variant == 4 ? std::clamp (at.slot, 0, kSlotsPerMeasure - 1) : variant == 5 ? kSlotsPerMeasure / 2
                                                                                                  : kSlotsPerMeasure - 1;
    const int row = std::max (at.staffVoice.staff, 0);
    // The clock is looked up from the slot before the cell is changed, so the new item's time and
    // place agree.
    const int clock = bar->FindClockAtSlot (at.track, { row, -1 }, slot);
    // The gesture has to begin before the cell is saved; if either fails, nothing has been
    // inserted.
    if (! BeginGesture (document, taskName, nullptr, true) || ! SaveCells (at.track, at.bar, at.track, at.bar))
        return false;
    auto* item = cell->NewItem (ItemType::kSymbol, clock);
    if (item == nullptr)
        return false;
    auto& symbol = *static_cast<CSymbol*> (item);
    symbol.SetStaff (row);
    symbol.SetSlot (slot);
    symbol.SetFlag (CSymbol::kMusicChar, true);
    symbol.SetFlag (CSymbol::kCentered, variant != 4);
    symbol.data = variant == 4 ? Glyph::barlineDotted : variant == 5 ? Glyph::repeat1Bar : Glyph::repeat2Bars;
    symbol.font = FontTable().musicFont;
    // The bar line stands on the bottom line and reaches the top; a repeat sign is centred
    // on the middle line (offsets in hundredths of a space below the middle line).
    symbol.vOffset = (int16_t) (variant == 4 ? 200 : 0);
    return Inserted (*document, *cell);
}

void CSymbolTool::SetSymbol (uint16_t symbol, const TFontDesc& font)
{
    symbolChoice = { symbol, font };
}

void CSymbolTool::MouseDown (juce::Point<int> point, CBarItem*)
{
    // The pressed item is withheld from the drag task, which gets null in its place.
    CDragTask::MouseDown (point, nullptr);
}

void CSymbolTool::MouseUp (juce::Point<int> point)
{
    // The base call comes first, so that the value assigned to undoable below is the one that
    // stands.
    CDragTask::MouseUp (point);
    // The mark is the step whether or not the pointer moved; in a part view none is kept.
    undoable = score == nullptr || score->GetFullScorePointer() == nullptr || score->GetFullScorePointer() == score;
}
} // namespace kantorel
