#pragma once
// What an item asks of the staff, measure, system and document it stands in while it
// lays out, draws and hit-tests. The cell builds one context from its own objects and
// installs it for as long as its items work (TItemContextScope); items read the
// document's values through it, never from copies. Every operation has the least
// behaviour as its default (one five-line staff at the origin, one measure of 1024
// units, no partners), which is what an item sees outside any cell.

#include "settings/EngraverSettings.h"

namespace kantorel
{
class CArtist;
struct CBarItem;
struct CKeySig;

// What a partner search found: the item and how many measures after the asking cell's
// it stands.
struct TFoundItem
{
    CBarItem* item = nullptr;
    int barOffset = 0;
};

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

// The part of an item a hit test met: the handle or segment, a head or point index and
// the kind of element. The caller that installed the context reads it after the test.
struct THitResult
{
    int part = 0;
    int index = 0;
    int kind = 0;
};

class CItemContext
{
public:
    // ---- the cell's staff, measure and document (notes, rests, ties, beams, clefs,
    // keys, tempo marks and the other cell items), drawing units

    // Staff geometry. Staff positions are half spaces, up positive; offsets and sizes
    // in hundredths of a staff space.
    virtual int GetSpaceSize() const { return 8; }
    virtual int StaffPosToY (int staffPos, int /*part*/ = 0) const { return -staffPos * GetSpaceSize() / 2; }
    virtual int ToUnits (int hundredths) const { return (hundredths * GetSpaceSize() + 49) / 100; }
    // y of a vertical offset below the top line.
    int OffsetToY (int offset) const { return GetStaffTopY() + ToUnits (offset); }
    virtual int GetStaffMiddleY() const { return 0; }
    virtual int GetStaffTopY() const { return -2 * GetSpaceSize(); }
    virtual int GetStaffBottomY() const { return 2 * GetSpaceSize(); }
    virtual int GetStaffParts() const { return 1; }
    virtual int GetStaffType() const { return 0; } // 3 percussion, 4 tablature
    virtual int GetSlashSPos() const { return 0; } // staff position of rhythmic slash heads
    virtual bool ShowsKeySig() const { return true; }
    virtual float GetLineThickness() const { return 1.0f; }
    virtual float GetStemThickness() const { return 1.0f; }
    virtual float GetLedgerThickness() const { return 1.5f; }
    virtual float GetMusicSize() const { return 24.0f; } // music font size of the staff
    virtual bool ShowsLedgerLines() const { return true; }
    virtual bool ShowsRestLedgerLines() const { return true; }
    // The track's stem setting of a voice: 0 automatic, 1 up, 2 down.
    virtual int GetStemSetting (int /*voice*/) const { return 0; }
    // Voices with notes on the staff, their mean head midpoints, and whether other voices
    // of the cell hold notes (raw notes take their stems from them).
    virtual int GetVoicesOnStaff() const { return 1; }
    virtual int GetVoiceMean (int /*voice*/) const { return 0; }
    virtual bool HasOtherVoicesInCell() const { return false; }

    // Measure and system.
    virtual int GetBarIndex() const { return 0; }
    virtual int GetBarCount() const { return 1; }
    virtual int GetBarClocks() const { return 1920; }
    virtual int GetBeatClocks() const { return 480; }
    virtual int GetBarLeftX() const { return 0; }
    virtual int GetBarRightX() const { return 1024; }
    virtual int GetSignatureGap() const { return 0; }
    virtual int GetRightBarlineType() const { return 0; }
    virtual bool BarEndsSystem() const { return false; }
    virtual bool NextBarStartsMultiRest() const { return false; }
    virtual int GetSystemRightX() const { return 1024; }
    virtual int GetSystemTopY() const { return GetStaffTopY(); }
    virtual int GetSystemBottomY() const { return GetStaffBottomY(); }
    virtual bool IsBeatChartEditing() const { return false; }
    virtual int SlotToX (int slot) const { return slot; }
    virtual int ClockToX (int clock) const { return clock * 1024 / 1920; }
    // x of a slot (1024: the right edge) barOffset measures later, plus an offset in
    // hundredths of a space, in the coordinates of the current measure's system.
    virtual int GetSpanEndX (int barOffset, int slot, int offset) const
    {
        return barOffset * 1024 + SlotToX (slot) + (offset != 0 ? ToUnits (offset) : 0);
    }

    // Document and view.
    virtual const EngraverSettings& GetEngraver() const;
    virtual bool ShowsBeatCharts() const { return false; }
    virtual bool HasSinglePulseChart() const { return false; }
    virtual int GetCurrentTool() const { return 0; } // 3 the clef tool
    virtual bool IsShowingPart() const { return false; }
    virtual int GetFontType() const { return 0; } // 1 the Groove fonts
    // The default spacing weight of a meter index.
    virtual int DefaultSpacing (int /*meterIndex*/) const { return 200; }

    // Partner searches and calls into the cell.
    virtual TFoundItem FindStartNote (const CBarItem&) const { return {}; }
    virtual TFoundItem FindEndNote (const CBarItem&) const { return {}; }
    // The notes and rests of a staff and voice between two slots of the cell, both
    // included, in clock order; returns how many were put into out.
    virtual int NotesInSpan (int, int, int, int, CBarItem**, int) const { return 0; }
    // The measure of the next item of the item's type, staff and voice in the track
    // after the item's own, or -1.
    virtual int NextOfSameTypeBar (const CBarItem&) const { return -1; }
    // The clef in effect at a slot of a part of the staff, -1 when unknown.
    virtual int ClefAtSlot (int, int) const { return -1; }
    // The cell moves its heads after the clef at a slot of a part changed from
    // previousClef (-1: the clef in effect just before the slot).
    virtual void ClefChanged (int, int, int) const {}
    virtual void DrawKeySignature (const TKeySigDrawCall&) const {}
    // The measure states follow a deleted key signature.
    virtual void KeySigDeleted (CKeySig&) const {}
    virtual void ExecuteCommand (int, int) const {}
    // A hit test tells which part of its item it met.
    virtual void ReportHit (const THitResult&) const {}

    CItemContext() = default;
    CItemContext (const CItemContext&) = delete;
    CItemContext& operator= (const CItemContext&) = delete;
    virtual ~CItemContext() = default;
};

// The context installed by the innermost scope, or the default context.
const CItemContext& ItemContext();

// Installs a context for the lifetime of the scope; scopes nest.
class TItemContextScope
{
public:
    explicit TItemContextScope (const CItemContext& context);
    TItemContextScope (const TItemContextScope&) = delete;
    TItemContextScope& operator= (const TItemContextScope&) = delete;
    ~TItemContextScope();

private:
    const CItemContext* previous;
};
} // namespace kantorel
