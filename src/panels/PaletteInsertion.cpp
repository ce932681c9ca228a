#include "panels/PaletteInsertion.h"

#include "edit/SymbolTool.h"
#include "panels/InsertItemTask.h"
#include "edit/UndoList.h"
#include "render/MusicGlyphs.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/FontTable.h"
#include "widgets/ToolState.h"

namespace kantorel
{
bool SelectPressedNote (CScore& score, const TScorePos& at, CBarItem* pressed)
{
    if (pressed == nullptr || pressed->type != ItemType::kNote || at.track < 0 || at.bar < 0)
        return false;
    auto* cell = score.GetTrkBar (at.track, at.bar);
    if (cell == nullptr || ! cell->Items().Contains (pressed))
        return false;
    score.GetSelection().DeselectAll();
    score.GetSelection().ExtendBounds (*pressed, -1, cell);
    return true;
}

TFontDesc& SymbolTextFont()
{
    static TFontDesc font = []
    {
        TFontDesc f {};
        f.family = (int16_t) FontTable().musicFont.family;
        f.size = 24;
        return f;
    }();
    return font;
}

int& SymbolTextCode()
{
    static int code = Glyph::fermataAbove;
    return code;
}

bool InsertSymbolText (CScore& score, const TScorePos& at, CBarItem* pressed,
                       const std::function<bool (TFontDesc&, int&)>& choose)
{
    if (score.IsEmpty() || at.track < 0 || at.bar < 0 || ! choose)
        return false;
    TFontDesc font = SymbolTextFont();
    int code = SymbolTextCode();
    // The chooser's modal loop may change the score's buffers: the pressed item is found
    // again by its place afterwards.
    int slot = -1, clock = -1, type = -1;
    if (pressed != nullptr)
        slot = pressed->GetSlot(), clock = pressed->clock, type = pressed->type;
    if (! choose (font, code) || code <= 32 || code > 0xffff)
        return false;
    SymbolTextFont() = font;
    SymbolTextCode() = code;
    CBarItem* target = nullptr;
    if (auto* cell = score.GetTrkBar (at.track, at.bar); cell != nullptr && type >= 0)
        for (auto* i = cell->Items().FirstLive(); i != nullptr && target == nullptr; i = cell->Items().NextLive (i))
            if (i->type == type && i->clock == clock && i->GetSlot() == slot)
                target = i;
    auto task = std::make_unique<CSymbolTool>();
    task->SetSymbol ((uint16_t) code, font);
    return PushInsertion (score, std::move (task),
                          [&] (CSymbolTool& tool) { return tool.BeginInsert (&score, "Insert Symbol", at, 250, 0, target); });
}
} // namespace kantorel
