#pragma once
// The symbol tool: a click on a staff with an articulation, ornament, jazz or guitar
// fingering and string tool of the palettes puts that mark on the note (or rest) of the
// pressed cell nearest the click, as one "Insert Symbol" step.

#include "edit/DragTask.h"
#include "settings/FontDesc.h"

#include <optional>
#include <utility>

namespace kantorel
{
class CItemBuffer;
class CItemContext;
struct CRawHead;
struct TMarkPalette;
struct TNoteMark;

class CSymbolTool : public CDragTask
{
public:
    // Whether a palette and the symbol code it inserts (GetInsertSymbol) make a note mark
    // this tool puts on a note.
    static bool InsertsMark (int palette, int code);
    // The note or rest of the cell on the pressed staff nearest the pressed slot that can
    // take the mark; the current voice wins a tie. Null when there is none.
    static CBarItem* FindTarget (CTrkBar& cell, const TScorePos& at, const TNoteMark& mark, int voice);
    // The palettes' current choices a new mark takes (the jazz wave type).
    static TMarkPalette PaletteChoices();
    // The mark of a code and variant as a note (its placement rules) or a rest takes it.
    static TNoteMark MarkFor (CBarItem& item, int code, int variant, const CItemContext& ctx,
                              const TMarkPalette& choices);
    // Appends the mark to a note or rest of the buffer: the grown record, the record
    // unchanged when it refuses the mark, null when the buffer cannot grow.
    static CRawHead* PutMark (CItemBuffer& buffer, CBarItem& item, const TNoteMark& mark);
    // Adds the mark of the code and variant to the pressed note or rest when it takes the
    // mark, else to the target at the pressed position. False, with nothing changed, when
    // no note there takes the mark.
    bool BeginInsert (CScore* score, const juce::String& name, const TScorePos& at, int code, int variant,
                      CBarItem* pressed = nullptr);
    // The mark stays where it was put: the press drags nothing (the pressed note has
    // grown, so the pane's pointer to it is not taken), a drag moves nothing, and the
    // release keeps the step.
    void MouseDown (juce::Point<int> point, CBarItem* pressed) override;
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture&) override {}
    void OnRelease (TGesture&) override { Refresh(); }
    void MouseUp (juce::Point<int> point) override;
    // The bar-line palette's tools 4 to 6: a dotted bar line at the pressed slot, or a
    // one- or two-measure repeat sign in the pressed measure, on the pressed staff. False,
    // with nothing changed, when there is no cell there.
    bool BeginMeasureSymbol (CScore* score, const juce::String& name, const TScorePos& at, int variant);
    // The symbol and font a free-symbol mark (code 250) takes, in place of the default.
    void SetSymbol (uint16_t symbol, const TFontDesc& font);

private:
    // After the cell took what was put in: nothing stays selected and the cell is drawn
    // again as part of the step; true.
    bool Inserted (CScore& score, CTrkBar& cell);
    std::optional<std::pair<uint16_t, TFontDesc>> symbolChoice;
};
} // namespace kantorel
