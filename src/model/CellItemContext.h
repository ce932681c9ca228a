#pragma once
// The item context of one cell: its staff, measure, system and document, read where they
// live, and the drawing state of its pass (the view's options with the cell's own page,
// measure, zoom and staff scaling). A cell builds one on the stack while its items lay
// out, draw or hit-test. Items that stand on a page rather than in a cell take the page's
// context.

#include "items/DrawContext.h"
#include "items/ItemContext.h"

namespace kantorel
{
class CScore;
class CLine;
class CBar;
class CStaff;
class CTrack;
class CTrkBar;

// The objects an item context answers from; any may be missing.
struct TCellPlaces
{
    CTrkBar* cell = nullptr;
    CBar* bar = nullptr;
    CLine* line = nullptr;
    CStaff* staff = nullptr;
    CTrack* track = nullptr;
    // The document; the cell's (or else the measure's) when not given.
    CScore* score = nullptr;
};

class CCellItemContext final : public CItemContext
{
public:
    // ---- staff
    int GetSpaceSize() const override;
    int StaffPosToY (int staffPos, int part = 0) const override;
    int SnapYToStaffPos (int y, int part, int16_t& offset) const override;
    int FindNearestStaffPart (int y) const override;
    int ToUnits (int hundredths) const override;
    int GetStaffMiddleY() const override;
    int GetStaffTopY() const override;
    int GetStaffBottomY() const override;
    int GetStaffDistance() const override;
    int GetStaffParts() const override;
    int GetStaffType() const override;
    float GetExactSpaceSize() const override;
    bool ShowsTabRhythms() const override;
    bool TabNumbersTransparent() const override;
    int GetSlashSPos() const override;
    int GetStaffLeftX() const override;
    bool ShowsKeySig() const override;
    float GetLineThickness() const override;
    float GetStemThickness() const override;
    float GetLedgerThickness() const override;
    float GetMusicSize() const override;
    int GetBlackHeadWidth() const override;
    bool ShowsLedgerLines() const override;
    int GetLyricOffset (int verse) const override;
    int GetStemSetting (int voice) const override;
    // Voices 0 and 1 share a staff when both hold notes on one sub-staff: then 2, and
    // their means are those of their notes there.
    int GetVoicesOnStaff() const override;
    int GetVoiceMean (int voice) const override;

    // ---- measure and system
    int GetBarIndex() const override;
    int GetBarCount() const override;
    int GetBarClocks (int barOffset = 0) const override;
    int GetBeatClocks() const override;
    int GetBarLeftX() const override;
    int GetBarRightX() const override;
    int GetSignatureGap() const override;
    int GetStartClefX() const override;
    bool HeaderShowsStartClef() const override;
    int GetRightBarlineType() const override;
    bool BarEndsSystem() const override;
    bool NextBarStartsMultiRest() const override;
    int GetMultiBarAmount() const override;
    bool IsFirstBarOfSystem() const override;
    // Bar numbers: the measure's counted number and the measure whose bar-number item
    // governs it.
    int GetCountedNumber() const override;
    bool BarHoldsBarNumber() const override;
    int GetNearestBarNumberBar() const override;
    int GetSystemFirstBarX() const override;
    int GetSystemRightX() const override;
    int GetSystemPiece() const override;
    int GetSystemMaxSpacing() const override;
    int GetSystemTopY() const override;
    int GetSystemBottomY() const override;
    int SlotToX (int slot) const override;
    int SlotToXWithOffset (int slot, int offset) const override;
    int GetBarCenterX() const override;
    int ClockToX (int clock) const override;
    int GetSpanEndX (int barOffset, int slot, int offset) const override;
    int GetBarNumberHOffset() const override;
    int GetBarNumberVOffset() const override;
    void SetBarNumberOffsets (int hOffset, int vOffset) const override;
    juce::Rectangle<int> GetChordFrameArea() const override;
    // The measure shows its beat chart for editing (Options > Beat Chart).
    bool IsBeatChartEditing() const override;

    // ---- document and pages
    const EngraverSettings& GetEngraver() const override;
    bool IsShowingPart() const override;
    bool IsGeneratingPart() const override;
    int GetTrackCount() const override;
    int GetFontType() const override;
    int16_t GetTextFamilyOfFontType() const override;
    TScoreChordSettings GetChordSettings() const override;
    TFontDesc GetBarNumberFont() const override;
    TFontDesc GetEndingFont() const override;
    TFontDesc GetLyricFont() const override;
    TFontDesc GetTabFont() const override;
    TFontDesc GetMultiRestFont() const override;
    int GetMultiRestPct() const override;
    int GetTimeCodePos() const override;
    bool HasTimeCodeGrid() const override;
    int GetTimeCodeType() const override;
    const TImageEntry* FindImage (int16_t id) const override;
    int GetVolumeController (int track, int voice) const override;
    int GetPageCount() const override;
    int GetPageWidth() const override;
    int GetPageHeight() const override;
    int GetLeftMargin() const override;
    int GetRightMargin() const override;
    int GetTopMargin() const override;
    int GetBottomMargin() const override;
    bool MirrorsOddPages() const override;
    float GetPageScale() const override;
    int GetTopMarginUnits() const override;
    int GetCurrentPageNumber() const override;

    // ---- partner searches and calls into the cell
    TFoundItem FindStartNote (const CBarItem& spanner) const override;
    TFoundItem FindEndNote (const CBarItem& spanner) const override;
    int NotesInSpan (int staff, int voice, int fromSlot, int toSlot, CBarItem** out, int capacity) const override;
    int NotesInLaterBar (int barOffset, int staff, int voice, int toSlot, CBarItem** out, int capacity) const override;
    bool FindNextLyricX (int staff, int voice, int slot, int verse, int& x) const override;
    bool FindNoteAfter (int staff, int voice, int slot, int n, TNoteAt& out) const override;
    int NextOfSameTypeBar (const CBarItem& item) const override;
    CBarItem* FindTieFrom (const CBarItem& note, int head) const override;
    TFoundItem FindSpanNote (const CBarItem& spanner, int barOffset, bool end) const override;
    TFoundItem FindSlurFrom (const CBarItem& note, int barOffset) const override;
    TFoundItem FindSlurTo (const CBarItem& note, int barOffset) const override;
    void SelectTrackStaff() const override;
    CBarItem* MoveItemToCell (CBarItem& item, int barOffset, int clock) const override;
    bool GetMarkPlayback (int entry, TPlayback& out) const override;
    int AccidentalBefore (int slot, int part, int staffPos) const override;
    int GetPitchLow() const override;
    int GetPitchHigh() const override;
    bool GetDrumPlace (int pitch, int& staffPos, int& headType) const override;
    int GetStringPitch (int staffPos) const override;
    int ClefAtSlot (int slot, int part) const override;
    void ClefChanged (int slot, int part, int previousClef) const override;
    void DrawKeySignature (const TKeySigDrawCall& call) const override;
    void ReportHit (const THitResult& result) const override { hit = result; }
    void RepaintArea (juce::Rectangle<int> area) const override;
    const TDrawContext& GetDrawing() const override { return drawing; }

    // The chord spelling of a document's "Chords" options, one per chord kind.
    static TChordSpelling ChordSpellingOf (const CScore& score);

    // The cell's own objects, found through the cell; any of them may be missing (a
    // cell outside a document), and then the default answers stand. The view's options
    // (printing, colours, hidden items) come from the pass's drawing state; without one,
    // those of the screen.
    explicit CCellItemContext (CTrkBar& cell, const TDrawContext& view = {});
    // The objects given: a measure's own items in the cell of a staff, a staff measured
    // in its system before its measures are placed there.
    CCellItemContext (const TCellPlaces& places, const TDrawContext& view = {});
    // No objects: the default answers until SetPlaces gives it some.
    CCellItemContext() = default;
    // Answers from other objects (a walk over the measures of a staff).
    void SetPlaces (const TCellPlaces& places, const TDrawContext& view);
    // The cell's own objects.
    static TCellPlaces PlacesOf (CTrkBar& cell);

    CTrkBar* cell = nullptr;
    CScore* score = nullptr;
    CBar* bar = nullptr;
    CStaff* staff = nullptr;
    CLine* line = nullptr;
    CTrack* track = nullptr;
    // The drawing state items read (GetDrawing), its places those of this context.
    TDrawContext drawing;
    // The part of its item that the last hit test under this context met; the cell's
    // HitTestItem returns it.
    mutable THitResult hit;
};

// The item context of a page: the document's page size, margins and scaling, for the
// items that stand on a page rather than in a cell (page texts, page pictures).
class CPageItemContext final : public CItemContext
{
public:
    CPageItemContext (const CScore* score, int pageIndex, const TDrawContext& view = {});

    int GetFontType() const override;
    const TImageEntry* FindImage (int16_t id) const override;
    int GetPageCount() const override;
    int GetPageWidth() const override;
    int GetPageHeight() const override;
    int GetLeftMargin() const override;
    int GetRightMargin() const override;
    int GetTopMargin() const override;
    int GetBottomMargin() const override;
    bool MirrorsOddPages() const override;
    float GetPageScale() const override;
    int GetTopMarginUnits() const override;
    int GetCurrentPageNumber() const override { return pageIndex; }
    juce::Rectangle<int> GetChordFrameArea() const override;
    void RepaintArea (juce::Rectangle<int> area) const override;
    const TDrawContext& GetDrawing() const override { return drawing; }

    const CScore* score;
    int pageIndex;
    // The view's drawing state on this page.
    TDrawContext drawing;
};
} // namespace kantorel
