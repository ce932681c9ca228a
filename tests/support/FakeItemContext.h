#pragma once
// An item context whose answers a test sets as plain values, for items tested outside a
// document. Install it with TItemContextScope.

#include "items/ItemContext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kantorel::test
{
class TFakeItemContext : public CItemContext
{
public:
    // ---- cell items: a staff whose middle line is at middleY, measures laid end to end
    int space = 8;
    int middleY = 0;
    int staffDistance = 0; // y from one part of the staff to the next
    int staffTopY = -16;
    int staffBottomY = 16;
    int staffParts = 1;
    int staffType = 0;
    int slashSPos = 0;
    bool showKeySig = true;
    float lineThickness = 1.0f;
    float stemThickness = 1.0f;
    float ledgerThickness = 1.5f;
    float musicSize = 24.0f;
    bool showLedgerLines = true;
    bool showRestLedgerLines = true;
    std::array<int, 8> stemSetting{};
    int voicesOnStaff = 1;
    std::array<int, 2> voiceMeans{};
    bool otherVoicesInCell = false;
    int barX = 0;        // x of slot 0
    int barWidth = 1024; // x of slot 1024 minus barX; later measures lie to the right
    int barClocks = 1920;
    int beatClocks = 480;
    int barIndex = 0;
    int barCount = 1;
    int barLeftX = 0;
    int barRightX = 1024;
    int signatureGap = 0;
    int rightBarlineType = 0;
    bool barEndsSystem = false;
    bool nextBarStartsMultiRest = false;
    int systemRightX = 1024;
    int systemTopY = -16;
    int systemBottomY = 16;
    bool beatChartEditing = false;
    EngraverSettings engraver = [] { EngraverSettings e; SetEngraverDefaults (e); return e; }();
    bool showBeatCharts = false;
    bool singlePulseChart = false;
    int currentTool = 0;
    bool showingPart = false;
    int fontType = 0;
    std::function<int (int)> defaultSpacing;
    std::function<TFoundItem (const CBarItem&)> findStartNote, findEndNote;
    std::function<int (int, int, int, int, CBarItem**, int)> notesInSpan;
    std::function<int (const CBarItem&)> nextOfSameTypeBar;
    std::function<int (int, int)> clefAtSlot;
    std::function<void (int, int, int)> clefChanged;
    std::function<void (const TKeySigDrawCall&)> drawKeySignature;
    std::function<void (CKeySig&)> keySigDeleted;
    std::function<void (int, int)> executeCommand;
    mutable THitResult hit;

    int GetSpaceSize() const override { return space; }
    int StaffPosToY (int pos, int part = 0) const override { return middleY + part * staffDistance - pos * space / 2; }
    int ToUnits (int h) const override { return (h * space + (h >= 0 ? 49 : -49)) / 100; }
    int GetStaffMiddleY() const override { return middleY; }
    int GetStaffTopY() const override { return staffTopY; }
    int GetStaffBottomY() const override { return staffBottomY; }
    int GetStaffParts() const override { return staffParts; }
    int GetStaffType() const override { return staffType; }
    int GetSlashSPos() const override { return slashSPos; }
    bool ShowsKeySig() const override { return showKeySig; }
    float GetLineThickness() const override { return lineThickness; }
    float GetStemThickness() const override { return stemThickness; }
    float GetLedgerThickness() const override { return ledgerThickness; }
    float GetMusicSize() const override { return musicSize; }
    bool ShowsLedgerLines() const override { return showLedgerLines; }
    bool ShowsRestLedgerLines() const override { return showRestLedgerLines; }
    int GetStemSetting (int v) const override { return stemSetting[(size_t) std::clamp (v, 0, 7)]; }
    int GetVoicesOnStaff() const override { return voicesOnStaff; }
    int GetVoiceMean (int v) const override { return voiceMeans[(size_t) std::clamp (v, 0, 1)]; }
    bool HasOtherVoicesInCell() const override { return otherVoicesInCell; }
    int GetBarIndex() const override { return barIndex; }
    int GetBarCount() const override { return barCount; }
    int GetBarClocks() const override { return barClocks; }
    int GetBeatClocks() const override { return beatClocks; }
    int GetBarLeftX() const override { return barLeftX; }
    int GetBarRightX() const override { return barRightX; }
    int GetSignatureGap() const override { return signatureGap; }
    int GetRightBarlineType() const override { return rightBarlineType; }
    bool BarEndsSystem() const override { return barEndsSystem; }
    bool NextBarStartsMultiRest() const override { return nextBarStartsMultiRest; }
    int GetSystemRightX() const override { return systemRightX; }
    int GetSystemTopY() const override { return systemTopY; }
    int GetSystemBottomY() const override { return systemBottomY; }
    bool IsBeatChartEditing() const override { return beatChartEditing; }
    int SlotToX (int slot) const override { return barX + (int) ((int64_t) slot * barWidth / 1024); }
    int ClockToX (int clock) const override
    {
        return barX + (int) ((int64_t) clock * barWidth / std::max (1, barClocks));
    }
    int GetSpanEndX (int bars, int slot, int offset) const override
    {
        return barX + bars * barWidth + (int) ((int64_t) slot * barWidth / 1024) + ToUnits (offset);
    }
    const EngraverSettings& GetEngraver() const override { return engraver; }
    bool ShowsBeatCharts() const override { return showBeatCharts; }
    bool HasSinglePulseChart() const override { return singlePulseChart; }
    int GetCurrentTool() const override { return currentTool; }
    bool IsShowingPart() const override { return showingPart; }
    int GetFontType() const override { return fontType; }
    int DefaultSpacing (int m) const override { return defaultSpacing ? defaultSpacing (m) : 200; }
    TFoundItem FindStartNote (const CBarItem& s) const override { return findStartNote ? findStartNote (s) : TFoundItem{}; }
    TFoundItem FindEndNote (const CBarItem& s) const override { return findEndNote ? findEndNote (s) : TFoundItem{}; }
    int NotesInSpan (int st, int v, int from, int to, CBarItem** out, int n) const override
    {
        return notesInSpan ? notesInSpan (st, v, from, to, out, n) : 0;
    }
    int NextOfSameTypeBar (const CBarItem& i) const override { return nextOfSameTypeBar ? nextOfSameTypeBar (i) : -1; }
    int ClefAtSlot (int slot, int part) const override { return clefAtSlot ? clefAtSlot (slot, part) : -1; }
    void ClefChanged (int slot, int staff, int previous) const override
    {
        if (clefChanged)
            clefChanged (slot, staff, previous);
    }
    void DrawKeySignature (const TKeySigDrawCall& c) const override
    {
        if (drawKeySignature)
            drawKeySignature (c);
    }
    void KeySigDeleted (CKeySig& k) const override
    {
        if (keySigDeleted)
            keySigDeleted (k);
    }
    void ExecuteCommand (int command, int parameter) const override
    {
        if (executeCommand)
            executeCommand (command, parameter);
    }
    void ReportHit (const THitResult& h) const override { hit = h; }
};

// A fake context installed for the lifetime of the object (a fixture member or a local).
struct TInstalledFakeItemContext : TFakeItemContext
{
    TItemContextScope scope{*this};
};
} // namespace kantorel::test
