#pragma once
// One measure of the score: the column of the grid that all tracks share. It carries the
// meter, the tempo at its start, its barlines, its geometry inside its system, layout
// flags, the measure-number and large-meter presentation, and an item buffer of its own
// for the measure-wide items (beat chart, measure number, jumps, tempo marks). The
// measure owns its buffer; copying a measure copies the buffer.

#include "items/DragTaskMaker.h"
#include "items/DrawContext.h"
#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/Meter.h"
#include "model/ArrayItem.h"
#include "model/Owned.h"
#include "util/Xml.h"
#include "items/StaffVoice.h"
#include <functional>

namespace kantorel
{
class CArtist;
class CLine;
class CPage;
class CStaff;
class CTrack;
class CTrkBar;
struct TBarDrag;
struct TScorePos;

#pragma pack(push, 2)
// One spacing column of a measure: a distinct clock at which something starts, with the
// room after it and before it (hundredths of a staff space).
struct TSpacingColumn
{
    int16_t index = 0;
    int16_t clock = 0;
    int16_t space = 0;
    int16_t lead = 0;
    int16_t duration = 0; // written by the cell pass
    int16_t endRoom = 0;  // column 0 only: room a clef at the measure end asks for
};
#pragma pack(pop)
static_assert (sizeof (TSpacingColumn) == 12);

// Each column takes the larger room of the two lists.
void MergeSpacingColumns (TSpacingColumn* into, const TSpacingColumn* from, int count);
// Spreads a note's room over the columns its duration covers.
void SpreadNoteSpace (TSpacingColumn* columns, int column, int count, int duration, int space);

class CBar : public CArrayItem
{
public:
    static constexpr int kType = ItemType::kBar;
    static constexpr int kSize = 240;

    // flag bits of barFlags
    static constexpr uint16_t kAlwaysShowMeter = 0x0001;
    static constexpr uint16_t kShowMeter = 0x0002;
    static constexpr uint16_t kHidden = 0x0004;
    static constexpr uint16_t kPickup = 0x0008;
    static constexpr uint16_t kShowBeatChart = 0x0010;
    static constexpr uint16_t kHasWarning = 0x0020;
    static constexpr uint16_t kSplitSystem = 0x0040;
    static constexpr uint16_t kLocked = 0x0080;

    CBar() : CArrayItem (kType, kSize) {}

    // Clears the record, sets every default and gives the measure a buffer holding the
    // end marker and a beat chart of the meter's pulses.
    // Draws the measure on its system through the renderer, its cells with the view's
    // options (the screen's without a view) (BarDrawing.cpp).
    void Draw (CArtist& artist, const TDrawContext& view = {});
    void Init (CScore* score);
    void InitNumbered (CScore* score, int index, int meterPreset);
    bool AssignTo (CBar& target) const { return AssignKeepingPlace (*this, target); }
    // Releases the item buffer and the cached items.
    void FreeOwned();
    // The buffer handed to the caller and back (undo keeps measure contents apart from
    // the measure array); the cached items are refound after either.
    bool HasItemBuffer() const { return items.HasBuffer(); }
    CItemStore TakeItems();
    void PutItems (CItemStore&& store);
    // Copies the buffer into the target; false when memory runs out.
    bool CopyItemsTo (CBar& target) const;

    bool GetFlag (uint16_t bit) const { return (barFlags & bit) != 0; }
    void SetFlag (uint16_t bit, bool on) { barFlags = (uint16_t) (on ? barFlags | bit : barFlags & ~bit); }
    int GetLeftType() const { return leftType; }
    int GetRightType() const { return rightType; }
    void SetLeftType (int t) { leftType = (uint8_t) (t & 15); }
    void SetRightType (int t) { rightType = (uint8_t) (t & 15); }

    // Items.
    CItemBuffer& Items() { return items; }
    const CItemBuffer& Items() const { return items; }
    // Inserts a copy in clock order; null when the record does not fit or memory runs out.
    CBarItem* AddItem (const CBarItem& item);
    void RemoveBarNumber();
    CBarItem* ReplaceBarNumber (const CBarItem& item);
    void SortItemsByClock();
    int CountItems() const { return items.CountItems(); }
    CBarItem* FirstItem() { return items.First(); }
    // Steps the cursor (null = start) to the next live record of the type (0 any).
    bool NextItem (CBarItem*& cursor, int type);
    void CompactItems();
    void UpdateItemCache();
    CBarItem* GetBeatChart();
    CBarItem* GetEnding() { return CachedAt (endingOffset); }
    CBarItem* GetBarNumber() { return CachedAt (barNumberOffset); }
    // Replaces the beat chart with an even one of n pulses.
    void ResetBeatChart (int numPulses, bool even);
    int64_t GetTotalSize() const { return kSize + items.Length(); }

    // Jump and ending items (types 48 to 50), by their kind byte: 1 forces a system
    // break, 8 end repeat, 9 first ending, 10 final ending.
    static constexpr int kBreakJump = 1;
    static constexpr int kEndRepeat = 8;
    static constexpr int kFirstEnding = 9;
    static constexpr int kFinalEnding = 10;
    static int JumpKind (const CBarItem& item);
    int GetJumperCount();
    CBarItem* GetJumper (int n);
    CBarItem* FindEnding();
    CBarItem* FindEndRepeat();
    bool HasBreakJump();
    // Removes a jump item; an ending takes the end repeat of its last measure with it.
    void RemoveJumper (CBarItem* item);
    // Clears the right barline, then removes the first jump item of the kind.
    void RemoveJumperOfKind (int kind);
    // Puts a new end repeat on the last measure of this measure's multi-measure group
    // (replacing one there), with its right barline; false when it cannot be inserted.
    bool AddEndRepeat();
    // first = this measure; last = the last measure of the cached ending; the result is
    // the number of measures beyond the first.
    int GetEndingRange (int& first, int& last);

    int GetLength() const { return std::max<int> (meter.barClocks, actualLength); }

    // Spacing. The real length from the longest voice of any track.
    int16_t CalcActualLength();
    // The widths at the start of the measure and the room before its right barline.
    int16_t CalcHeaderSpace();
    int GetMeterWidth() const;
    // The least width for breaking and justification (without courtesy signatures).
    int GetMinWidth() const;
    // Room, in hundredths of a space, for the courtesy signatures that the measure before
    // this one draws at a system break: its warned key changes and a meter shown at breaks.
    int GetWarningWidth() const;
    // Spacing columns from every track, the content width and, with rebuild, the beat
    // chart and every item's slot. False only when the new beat chart cannot be stored.
    // A locked measure is left as it is.
    bool CalcSpacing (bool rebuild);

    // Clock, slot and x mapping. Slots run 0..1023 across the slot area; clocks 480 per
    // quarter note. A measure of length 0 is treated as one clock long.
    // The measure's slot area in drawing units: its left edge, right edge and the room
    // before the first slot.
    struct TSlotArea
    {
        int left = 0;
        int right = 0;
        int firstRoom = 0;
    };
    int ClockToSlot (int clock, bool snap);
    // The slot at x, unclamped: below 0 left of the measure's slots.
    int64_t XToRawSlot (int x, const TSlotArea& a);
    int ClockToSlotLinear (int clock) const;
    int SlotToClock (int slot);
    // The slot of pulse 0 (0 without a beat chart).
    int GetFirstPulseSlot();
    int SlotToX (int slot, const TSlotArea& area);
    // x of a slot plus an offset in hundredths of the staff's space (the system's first
    // visible staff when none is given), drawing units.
    int SlotToXWithOffset (int slot, int offset, const CStaff* staff);
    // x of a clock in proportion to the measure's whole width, beat chart aside.
    int ClockToXLinear (int clock);
    // x of a slot over the measure's whole width (barline to barline).
    int SlotToXLinear (int slot);
    // The clock at which the slot lies in a track's cell of this measure: the end of the
    // note or rest before it; without notes or rests one beat per guitar frame before it;
    // without either the slot in proportion to the measure.
    int FindClockAtSlot (int track, TStaffVoice filter, int slot);
    int XToSlot (int x, const TSlotArea& area);
    // The slot reached from slot by moving by step until its x changes (1023 or 0 at
    // the ends of the measure).
    int StepSlot (int slot, int step, const TSlotArea& area);
    // The horizontal offset, in percent of the staff's space, of x from the slot's x:
    // the first offset whose position is at or right of x.
    int XToOffset (int x, int slot, const TSlotArea& area, const CStaff* staff);
    int GetPickupShortfall() const;
    bool HasStartRepeat() const { return leftType == 2 || leftType == 9; }
    bool HasEndRepeat() const { return rightType == 3 || rightType == 10; }
    CLine* GetLine() const { return line; }
    CStaff* GetStaff (int track) const;
    int GetTrackCount() const;

    // Drawing (BarDrawing.cpp), in drawing units of the system's page (the edges
    // and slot area are GetBarLeftX, GetBarRightX and GetBarSlotArea of TrkBar.h).
    // The layout step of the measure's own items, in the context of its system's first
    // visible staff (MeasureStates.cpp).
    void LayOutItems();
    // Where a meter or key change inside the system starts: after the key-signature area.
    int GetSignatureStartX() const;
    // The scaled gap between the barline and a signature, and the measure's width.
    int GetSignatureGap() const;
    // The left edge of a clef that changes at the measure's start; -1 when none does.
    int GetStartClefX() const;
    int GetScaledWidth() const;
    // A barline of a kind across each group of connected staves (alignment 0 left, 1
    // centred, 2 right of x).
    void DrawBarline (CArtist& artist, int x, int kind, int alignment);
    // An item of an earlier measure that reaches into the system of the given index is
    // drawn there; the measures it spans are moved for the draw and put back after.
    void DrawCarriedItem (CArtist& artist, CBarItem& item, int systemIndex);
    // Runs inSystem while the measures of an item of this measure are moved into the system
    // of the given index, where it carries on, and puts them back after; false without such
    // a system, when the track's staff is hidden there, or when inSystem answers false.
    bool InCarriedSystem (CBarItem& item, int systemIndex, int track, const std::function<bool()>& inSystem);
    // The item of this measure (a cell's or the measure's own) that carries on into the
    // system of the given index and is hit there.
    CBarItem* FindCarriedItemAt (juce::Point<int> p, int systemIndex, TScorePos& pos);
    // The items that can reach beyond the measure, when they meet the area repainted.
    void DrawOverlappingItems (CArtist& artist);
    void DrawEndingInRect (CArtist& artist);
    // What a measure outside the repainted area still draws: what reaches into it.
    void DrawLight (CArtist& artist);

    // Hit testing and dragging (BarHitTesting.cpp), in drawing units of the measure's
    // page; the answer is left in BarHit() (model/BarHit.h).
    bool HitTest (juce::Point<int> p);
    // The item under p: a track's item in its cell of this measure, else one of the
    // measure's own tempo marks, expressions and endings (FindTrackItemAt, then
    // FindMeasureItemAt). Each fills pos and the hit state; none in a hidden measure.
    CBarItem* FindItemAt (juce::Point<int> p, TScorePos& pos);
    CBarItem* FindTrackItemAt (juce::Point<int> p, TScorePos& pos);
    CBarItem* FindMeasureItemAt (juce::Point<int> p, TScorePos& pos);
    bool HitMeterArea (juce::Point<int> p, int staff);
    bool HitKeyArea (juce::Point<int> p, int staff);
    bool HitClefArea (juce::Point<int> p, int staff);
    juce::Rectangle<int> GetBreakMarkRect();
    int GetBeatChartY();
    void Edit (juce::Point<int> p);
    TDragTaskPtr CreateDragTask (int kind);
    void BeginDrag (TBarDrag& drag);
    void Drag (TBarDrag& drag);
    void EndDrag (TBarDrag& drag);

    // Appends a "Measure" child to the parent.
    void WriteXml (XmlOut& parent) const;
    // Reads a "Measure" element into a measure prepared by Init. Only item elements whose
    // type code belongs in a measure and whose record fits are taken; the result names
    // the refused ones (the rest of the measure is read all the same).
    juce::Result ReadXml (const XmlNode& element);
    // Older "MEAS" chunk (TError 3 when it is not there).
    void ReadLegacy (CScore& score, CChunkReader& reader);
    // Older "COND" chunk: the meter and the measure-wide items.
    void ReadConductor (CChunkReader& reader);

    uint16_t barFlags = 0;
    uint8_t leftType = 0;
    uint8_t rightType = 0;
    TMeter meter{};
    uint16_t tempo = 0;
    int16_t actualLength = 0;
    int16_t bcWidth = 0;
    int16_t userWidth = 0;
    int16_t keySigWidth = 0;
    int16_t headerWidth = 0;
    int16_t warningWidth = 0;
    int16_t carried16[7]{};
    int32_t carried32 = 0;
    int16_t bar = 0;
    int16_t hOffset = 0;
    int16_t vOffset = 0;
    int16_t actualNumber = 0;
    int16_t multiBarAmount = 0;
    int16_t maxCrossBar = 0;
    int16_t underEndingBar = 0;
    uint8_t bcStaff = 0;
    uint8_t lineBreak = 0;
    uint8_t carried8 = 0;
    uint8_t makeSystem = 0;
    uint32_t scoreTime = 0;
    double smpteTime = 0.0;
    int32_t tempoNoteHead = 0;
    int32_t tempoNoteDot = 0;
    // The tempo a new or imported score gives its measures until a tempo mark says
    // otherwise: 120 on a quarter-note beat. The record's own defaults (Init: 10000 on
    // index 0, a breve) stay as they are, since they are what a stored measure without
    // these attributes reads as.
    static constexpr uint16_t kMadeTempo = 12000;
    static constexpr int32_t kQuarterBeat = 3;
    void SetMadeTempo()
    {
        tempo = kMadeTempo;
        tempoNoteHead = kQuarterBeat;
        tempoNoteDot = 0;
    }
    int32_t carried32b = 0;
    int16_t numMBLineBars = 0;
    struct THollywood
    {
        int16_t width = 0;
        int16_t xOffset = 0;
        int16_t yOffset = 0;
        int16_t topGapOffset = 0;
        int16_t bottomGapOffset = 0;
        int16_t centerHPos = 0;
    } hollywood;
    int32_t xPos = 0;
    int32_t width = 0;
    int32_t rightSpace = 0;
    int32_t meterWidth = 0;
    int32_t keySigSize = 0;
    int32_t signatureGap = 0;
    // The width of the widest clef that changes at the measure's start on some staff
    // (hundredths of a space; 0 none); it stands after the barline, before key and meter.
    int32_t clefRoom = 0;
    // A clef at the start of this measure, the first of a later system, is drawn by the
    // system's header instead of by its item.
    bool clefInHeader = false;
    int16_t warningMeterOffset = 0;
    int32_t spacedWidth = 0;
    int32_t firstSlotSpace = 0;
    int32_t firstPulseSlot = 0;
    int32_t carried32c = 0;
    float carriedF[2]{};
    CLine* line = nullptr;         // the system holding the measure; not owned
    const void* overlay = nullptr; // not owned
    CScore* score = nullptr;       // not owned

private:
    // A found item becomes the hit (its cell, the ending's part) and fills pos.
    CBarItem* TakeItemHit (CBarItem& found, CTrkBar* cell, int part, TScorePos& pos);
    // Steps of the measure drawing (BarDrawing.cpp).
    void DrawMeters (CArtist& artist, int x, const TMeter& shown);
    void DrawTimeRow (CArtist& artist);
    void DrawRightBarline (CArtist& artist);
    void DrawCells (CArtist& artist, const TDrawContext& view);
    void DrawCarriedItems (CArtist& artist);
    void DrawMeasureItems (CArtist& artist);
    void DrawCourtesySignatures (CArtist& artist);
    void DrawLoopBand (CArtist& artist);

    CBarItem* CachedAt (int64_t offset);
    CItemStore items;          // owned; copied with the measure
    int64_t endingOffset = -1; // cached records, as offsets into items
    int64_t beatChartOffset = -1;
    int64_t barNumberOffset = -1;
};

class CBarArray : public CArray<CBar>
{
};

// Older binary item records, for the native-files reader: reads one
// stored record into the scratch of room bytes and revives it by its type code. A record
// whose size or type cannot be a measure or cell item is a damaged file (TError 3).
CBarItem* ReadLegacyItem (CChunkReader& reader, uint8_t* scratch, int room);
// Older binary meter record of the "COND" chunk.
void ReadLegacyMeter (TMeter& meter, CChunkReader& reader);

// Whether an item of this type code can live in a measure's or cell's buffer: a listed
// item code that is neither a model object nor the end marker.
bool IsBufferItemType (int code);

// Writes the live items of a buffer as "Items" with "numItems" (items without a type
// name count but get no element).
void WriteItemsXml (const CItemBuffer& items, XmlOut& parent);
// Reads the item children of an "Items" element (at most "numItems", and only those
// present). Each accepted record is handed to insert; the refused are described in the
// result.
juce::Result ReadItemsXml (const XmlNode& itemsElement, const std::function<bool (const CBarItem&)>& insert);
} // namespace kantorel
