#pragma once
// The item context of one cell: its staff, measure, system and document, read where they
// live. A cell builds one on the stack and installs it while its items lay out, draw or
// hit-test.

#include "items/ItemContext.h"

namespace kantorel
{
class CScore;
class CLine;
class CBar;
class CStaff;
class CTrack;
class CTrkBar;

class CCellItemContext final : public CItemContext
{
public:
    // The cell's own objects, found through the cell; any of them may be missing (a
    // cell outside a document), and then the default answers stand.
    explicit CCellItemContext (const CTrkBar& cell);

    const CTrkBar& cell;
    const CScore* score;
    const CBar* bar;
    const CStaff* staff;
    const CLine* line;
    const CTrack* track;

    // ---- item families: lines, texts, chord symbols, pictures and page items
    int ToUnits (int hundredths) const override;
    int StaffSpace() const override;
    int StaffTopY() const override;
    int StaffMiddleY() const override;
    int StaffBottomY() const override;
    int StaffLeftX() const override;
    int StaffDistance() const override;
    bool StaffVisible() const override;
    int BlackHeadWidth() const override;
    int LyricOffset (int verse) const override;
    int StaffLineThickness() const override;
    TFontDesc DynamicsFont() const override;
    int BarIndex() const override;
    int BarLeftX() const override;
    int BarRightX() const override;
    int SlotAreaLeftX() const override { return slotAreaLeft; }
    int SlotAreaWidth() const override { return slotAreaWidth; }
    int BarLength (int bars) const override;
    int BeatLength() const override;
    int MultiBarAmount() const override;
    bool LastBarOfScore() const override;
    bool FirstBarOfSystem() const override;
    int SystemFirstBarX() const override;
    int SystemRightX() const override;
    int SystemMaxSpacing() const override;
    int SystemTopY() const override;
    int SystemBottomY() const override;
    bool ScoreCurrent() const override { return score != nullptr; }
    bool PartView() const override;
    int BarCount() const override;
    int TrackCount() const override;
    int FontType() const override;
    TScoreChordSettings ChordSettings() const override;
    static TChordSpelling ChordSpellingOf (const CScore& score);
    int16_t TextFamilyOfFontType() const override;
    TFontDesc BarNumberFont() const override;
    TFontDesc EndingFont() const override;
    TFontDesc LyricFont() const override;
    TFontDesc MultiRestFont() const override;
    int MultiRestPct() const override;
    int HyphenSpaces() const override;
    int TimeCodePos() const override;
    bool TimeCodeGrid() const override;
    int TimeCodeType() const override;
    const TImageEntry* FindImage (int16_t id) const override;
    int VolumeController (int track, int voice) const override;
    int PageCount() const override;
    int PageWidth() const override;
    int PageHeight() const override;
    int LeftMargin() const override;
    int RightMargin() const override;
    int TopMargin() const override;
    int BottomMargin() const override;
    bool MirrorOddPages() const override;
    float PageScale() const override;
    int TopMarginUnits() const override;
    int CurrentPageNumber() const override;
    int BarNumberHOffset() const override;
    int BarNumberVOffset() const override;
    void SetBarNumberOffsets (int hOffset, int vOffset) const override;
    bool FindNextLyricX (int staff, int voice, int slot, int verse, int& x) const override;
    bool FindNoteAfter (int staff, int voice, int slot, int n, TNoteAt& out) const override;

private:
    int slotAreaLeft = 0, slotAreaWidth = 1024; // the measure's slot area in drawing units
};
} // namespace kantorel

namespace kantorel
{
// The item context of a page: the document's page size, margins and scaling, for the
// items that stand on a page rather than in a cell (page texts, page pictures).
class CPageItemContext final : public CItemContext
{
public:
    CPageItemContext (const CScore* score, int pageIndex) : score (score), pageIndex (pageIndex) {}

    int FontType() const override;
    const TImageEntry* FindImage (int16_t id) const override;
    int PageCount() const override;
    int PageWidth() const override;
    int PageHeight() const override;
    int LeftMargin() const override;
    int RightMargin() const override;
    int TopMargin() const override;
    int BottomMargin() const override;
    bool MirrorOddPages() const override;
    float PageScale() const override;
    int TopMarginUnits() const override;
    int CurrentPageNumber() const override { return pageIndex; }

    const CScore* score;
    int pageIndex;
};
} // namespace kantorel

#include <optional>

namespace kantorel
{
// Installs the item context of the drawing context's cell (none outside a cell) for the
// lifetime of the scope: for code that makes a cell current and then lets its items
// measure, draw or hit-test.
class TCellContextScope
{
public:
    TCellContextScope();
    TCellContextScope (const TCellContextScope&) = delete;
    TCellContextScope& operator= (const TCellContextScope&) = delete;

private:
    std::optional<CCellItemContext> context;
    std::optional<TItemContextScope> scope;
};
} // namespace kantorel
