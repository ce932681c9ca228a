#pragma once
// Seam between the clef, key-signature, beat-chart and tempo items and the document:
// what those items ask of the current staff, bar, cell and score while they draw, hit,
// drag or delete. The document fills these in as it makes its objects current; the
// defaults here are the least behaviour (a plain five-line staff at the origin, nothing
// to tell), enough for the items to run on their own.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace kantorel
{
class CArtist;
struct CBarItem;
struct CBarItem;
struct CKeySig;

// What a key signature hands to the staff's key-signature drawing.
struct TKeySigDrawCall
{
    int barLeftX = 0;
    int x = 0;
    int key = 0;
    int prevKey = 0;
    int clef = 0;
    int cancelType = 0;
    int placement = 2; // 1 before the barline, 2 after it
    bool beforeBar = false;
    int part = 0; // part of the staff (0..2)
    int colourIndex = 0;
    CArtist* artist = nullptr; // the renderer the key signature draws through
};

// The bar of the next item of the item's type, staff and voice in the drawing
// context's track after the item's own bar (the item lies in the drawing context's
// cell), or -1.
int NextOfSameTypeBar (const CBarItem& item);

// The drawing context's cell moves its heads after a clef change (CTrkBar::ApplyClefChange);
// nothing without a cell.
void RespellAfterClefChange (int slot, int staff, int previousClef);
// The clef in effect at a slot of a sub-staff of the drawing context's cell
// (CTrkBar::GetClefKeyAtClock); -1 without a cell.
int ClefInEffectAt (int slot, int part);

struct TSymbolServices
{
    // ---- current staff
    int staffSpace = 24;    // staff space in drawing units (at least 1)
    int staffTopY = -48;    // y of the top line
    int staffBottomY = 48;  // y of the bottom line
    int staffParts = 1;     // parts of the staff (1..3); other kinds draw on the first only
    bool showKeySig = true; // the staff's "showKeySig" setting
    // y of a staff position (half spaces, up positive) on a part of the staff.
    std::function<int (int staffPos, int part)> staffPosToY;
    // y of a vertical offset in hundredths of a staff space.
    std::function<int (int offset)> offsetToY;

    // ---- current bar and system
    int barLeftX = 0;
    int barRightX = 1024;
    int barIndex = 0;                    // index of the current bar in the score
    int lastBarIndex = 0;                // index of the score's last bar
    bool barEndsSystem = false;          // the current bar is the last of its system
    bool nextBarStartsMultiRest = false; // the next bar begins a multi-measure rest
    int systemRightX = 1024;             // right edge of the current system
    int signatureGap = 0;                // CBar::GetSignatureGap
    int rightBarlineType = 0;
    int systemTopY = -48;          // top of the first visible staff of the system
    int systemBottomY = 48;        // bottom of the system
    int beatClocks = 480;          // the bar's beat length
    bool beatChartEditing = false; // the bar is in beat-chart editing state
    // x of a slot and of a clock in the current bar.
    std::function<int (int slot)> slotToX;
    std::function<int (int clock)> clockToX;

    // ---- view and score options
    bool showBeatCharts = false;   // the view's show-beat-charts flag
    bool singlePulseChart = false; // the score's single-pulse beat-chart option
    int currentTool = 0;           // tool of the tool state (3 = the clef tool)
    bool showingPart = false;      // the document shown is an extracted part
    int fontType = 0;              // the score's font type (1 = the Groove fonts)
    // The score's default spacing weight for a meter index; empty gives 200.
    std::function<int (int meterIndex)> defaultSpacing;

    // ---- calls into the staff and the cell
    std::function<void (const TKeySigDrawCall&)> drawKeySignature;   // CStaff::DrawKeySignature
    // The clef in effect at a slot of a part of the staff, -1 when unknown.
    std::function<int (int slot, int part)> clefAtSlot = ClefInEffectAt;
    // The cell moves its heads after the clef at the slot of a sub-staff changed from
    // previousClef (-1: the clef in effect just before the slot).
    std::function<void (int slot, int staff, int previousClef)> clefChanged = RespellAfterClefChange;
    std::function<void (CKeySig&)> keySigDeleted;                    // measure states and cell rebuild
    std::function<void (int command, int parameter)> executeCommand; // the central dispatcher
    // Bar of the next item of the same type, staff and voice in the track (after the
    // item's own bar), or -1 (CTrkBar::FindNextOfSameType).
    std::function<int (const CBarItem&)> nextOfSameTypeBar = NextOfSameTypeBar;

    int SpaceOffset (int hundredths) const { return (hundredths * staffSpace + 49) / 100; }
    int StaffPosToY (int staffPos, int part = 0) const
    {
        return staffPosToY ? staffPosToY (staffPos, part) : -staffPos * staffSpace / 2;
    }
    int OffsetToY (int offset) const { return offsetToY ? offsetToY (offset) : SpaceOffset (offset); }
    int SlotToX (int slot) const { return slotToX ? slotToX (slot) : barLeftX + slot; }
    int ClockToX (int clock) const { return clockToX ? clockToX (clock) : barLeftX + clock; }
    int DefaultSpacing (int meterIndex) const { return defaultSpacing ? defaultSpacing (meterIndex) : 200; }

    void Reset() { *this = TSymbolServices{}; }
};

// The process-wide seam.
TSymbolServices& SymbolServices();
} // namespace kantorel
