#pragma once
// The rhythm and mark part shared by raw notes, notated notes and rests: note value,
// dots, tuplet ratio, rhythm flags and the count of the marks that follow the record's
// fixed part (behind the heads of a note, behind the fixed part of a rest).

#include "items/BarItem.h"
#include "items/NoteMark.h"
#include "util/Xml.h"

namespace kantorel
{
class CItemBuffer;
class CArtist;

// The items attached to a note or rest, with the head they hang on; never listed twice
// and never more than the capacity.
struct TAttachedItem
{
    int head;
    CBarItem* item;
    CBarItem* note;
    int barOffset = 0; // measures from the collecting note's cell to the item's
};
struct TAttachedList
{
    TAttachedItem* entries;
    int capacity;
    int count = 0;
    bool Add (int head, CBarItem* item, CBarItem* note, int barOffset = 0);
};

#pragma pack(push, 2)
struct CRawHead : CBarItem
{
    uint8_t tupletTop;   // notes played; 0 = no ratio
    uint8_t tupletBot;   // notes of the written value they replace
    uint8_t rhythmFlags; // see the k... masks
    uint8_t valueByte;   // bit 0 tremolo beam, bits 1-3 mark count, bits 4-7 duration index

    static constexpr uint8_t kIsRhythmic = 0x01;
    static constexpr uint8_t kIsGrace = 0x02;
    static constexpr uint8_t kHasCrossBeam = 0x04;
    static constexpr uint8_t kHasBeam = 0x08;
    static constexpr uint8_t kHasTuplet = 0x10;
    static constexpr uint8_t kShiftDotsRight = 0x20;
    static constexpr uint8_t kDotsMask = 0xc0;
    static constexpr int kDotsShift = 6;
    static constexpr uint8_t kTremoloBeam = 0x01;
    static constexpr uint8_t kMarkCountMask = 0x0e;
    static constexpr int kMarkCountShift = 1;
    static constexpr uint8_t kIndexMask = 0xf0;
    static constexpr int kIndexShift = 4;
    static constexpr int kMaxMarks = 7;
    static constexpr int kMaxIndex = 8; // 128th; higher indices have no value

    // Clocks of the duration indices 0 (breve) to 8 (128th).
    static int IndexClocks (int index);
    // A tuplet ratio that misses the time a note of the index and dots takes by more than
    // a clock (a nested group's time modification that is not the product of its groups'
    // ratios) becomes the ratio that gives that time, where one fits in 255:255.
    static void FitRatioToClocks (int index, int dots, int clocks, int& actual, int& normal);

    int GetIndex() const { return (valueByte & kIndexMask) >> kIndexShift; }
    void SetIndex (int i) { valueByte = (uint8_t) ((valueByte & ~kIndexMask) | ((i << kIndexShift) & kIndexMask)); }
    int GetNumDots() const { return (rhythmFlags & kDotsMask) >> kDotsShift; }
    void SetNumDots (int n) { rhythmFlags = (uint8_t) ((rhythmFlags & ~kDotsMask) | ((n << kDotsShift) & kDotsMask)); }
    int GetMarkCount() const { return (valueByte & kMarkCountMask) >> kMarkCountShift; }
    void SetMarkCount (int n)
    {
        valueByte = (uint8_t) ((valueByte & ~kMarkCountMask) | ((n << kMarkCountShift) & kMarkCountMask));
    }
    bool HasRhythm (uint8_t bit) const { return (rhythmFlags & bit) != 0; }
    void SetRhythm (uint8_t bit, bool on) { rhythmFlags = (uint8_t) (on ? (rhythmFlags | bit) : (rhythmFlags & ~bit)); }
    bool IsRhythmic() const { return HasRhythm (kIsRhythmic); }
    bool IsGrace() const { return HasRhythm (kIsGrace); }
    bool HasBeam() const { return HasRhythm (kHasBeam); }
    void SetHasBeam (bool on) { SetRhythm (kHasBeam, on); }
    bool HasTremoloBeam() const { return (valueByte & kTremoloBeam) != 0; }
    void SetTremoloBeam (bool on)
    {
        valueByte = (uint8_t) (on ? (valueByte | kTremoloBeam) : (valueByte & ~kTremoloBeam));
    }

    // Duration in clocks (dots, tuplet ratio, tremolo halving); a breve ignores dots and ratio.
    double GetDuration() const;
    int GetEndClock() const { return clock + (int) GetDuration(); }
    // Beams or flags of the value: index - 3 above a quarter, else 0.
    int GetBeamCount() const { return GetIndex() > 3 ? GetIndex() - 3 : 0; }
    // 0 -> 1 -> 2 -> 3 -> 0 dots.
    void CycleDots() { SetNumDots ((GetNumDots() + 1) % 4); }

    // Marks: the first lies behind the fixed part (and the heads of a note).
    int MarksOffset() const;
    // Mark i, or null when i is not a stored mark or it would reach past the record.
    TNoteMark* GetMark (int i);
    const TNoteMark* GetMark (int i) const { return const_cast<CRawHead*> (this)->GetMark (i); }
    uint8_t* GetFirstMark() { return Bytes() + MarksOffset(); }
    // Bytes of the stored marks, each taken at its kind's length.
    int MarksLength() const;
    int ComputeSize() const { return MarksOffset() + MarksLength(); }
    // An older binary file's record: the rhythm bytes in the present bit order, a note's
    // stem, flag and line bytes and its heads in the present bit order and machine order,
    // and every stored mark brought to the present mark layout (kinds, sizes, fields).
    void UpgradeLegacy();
    // Fills a mark record from a palette code (230 + n fingering letter n, 231 + n string
    // number n, 250 the palette's free symbol, else the kind); returns its length.
    static int InitMark (TNoteMark& mark, int code, int variant, const TMarkPalette& palette = TMarkPalette{})
    {
        return mark.Init (code, variant, palette);
    }
    // Whether this item takes a mark of the kind (a rest only fermatas, pedals and pauses).
    bool CanTakeMark (int kind) const;

    // Appends a mark to a record that has `room` bytes from its start; false (record
    // unchanged) when refused or when the mark does not fit the room.
    bool AppendMark (const TNoteMark& mark, int room);
    // Appends a mark to a record of a buffer, growing it there. Returns the (possibly
    // moved) record; the record unchanged when the item refuses the mark; null when the
    // buffer cannot grow.
    static CRawHead* AddMark (CItemBuffer& buffer, CRawHead* item, const TNoteMark& mark);
    // Removes mark i, shrinking the record in its buffer; returns the moved record, or
    // the record unchanged for an index that is not a mark.
    static CRawHead* RemoveMark (CItemBuffer& buffer, CRawHead* item, int i);

    // XML: the rhythm attributes (after the bar-item ones) and the "Marks" child.
    void WriteRhythmXml (XmlOut& e) const;
    // Reads the rhythm attributes; false when the duration index has no value.
    bool ReadRhythmXml (const XmlNode& e);
    bool ReadRhythmAttributes (const TItemAttributes& a);
    void WriteMarkListXml (XmlOut& e) const;
    // Reads the "Marks" child into a record with `room` bytes from its start: at most
    // seven marks (the number of children modulo 8), each at its kind's length, and only
    // those that fit; marks of kinds without a layout row are skipped.
    void ReadMarkListXml (const XmlNode& e, int room);
    // The same from the "Marks" element itself (nullptr: the element has none).
    void ReadMarkList (const XmlNode* list, int room);

    // Makes the head and mark counts agree with the record's size, for records that come
    // from outside as bytes: counts beyond what the record holds are cut. True when they
    // already agreed.
    bool FitToRecord();

    // Upgrade once after reading a file older than 5.0 (1280): old grace values and
    // old mark kinds and fields.
    void UpgradeAfterRead (int fileVersion);
    // The late step of an older binary file's record: UpgradeAfterRead with the version of
    // the file being loaded (the reader's fix-up level when no load is going on).
    void UpgradeLegacyData (int fixupLevel);

    // Draws every mark that is not deleted.
    void DrawMarks (CArtist& artist, const CItemContext& ctx);
    // The wavy line of a trill mark with a section, from right of its sign (signWidth).
    void DrawTrillLine (CArtist& artist, const TNoteMark& mark, TPoint at, int signWidth,
                        const CItemContext& ctx) const;
    // The anchor point of mark i in drawing units, clear of the marks before it on its
    // side; the layout (store) keeps the chosen side in the mark, a hit test or a bounds
    // query leaves the record as it is.
    TPoint GetArticulationPos (int i, const CItemContext& ctx, bool store = true);
    // A mark's height from the middle line (hundredths of a space) before its own offset,
    // and its side: the placement rules of its kind's row.
    int GetMarkOffset (const TNoteMark& mark, const TMarkRow& row, bool& above) const;
    // Rectangle of mark i.
    TRect GetMarkBounds (int i, const CItemContext& ctx, bool store = true);
    // Mark i where its row alone places it (steps 1 to 5 of the layout), and its side.
    TPoint PlainMarkPos (int i, const CItemContext& ctx, bool store, bool& above);
    // The rectangle mark i takes with its anchor at p on the given side, and the box of
    // its ink there (by which marks of one side keep apart).
    TRect MarkRectAt (int i, TPoint p, bool above, const CItemContext& ctx);
    TRect MarkInkAt (int i, TPoint p, bool above, const CItemContext& ctx);
    // The first mark whose rectangle, grown by 2 units, holds the point: stores it in
    // the hit record (kind 3) and answers true.
    bool HitTestMarks (TPoint p, const CItemContext& ctx);

    // Collects the items of the cell attached to this note or rest (tuplets over it; for
    // notated notes also the slurs and the ties of its heads, or of one head, and the
    // dynamics, lyrics and pedal lines at its slot). A head flag whose tie is missing
    // from the cell is cleared unless the head is selected, when its tie cannot lie in
    // an earlier cell. Raw notes collect nothing.
    void CollectAttachedItems (CItemBuffer& cell, TAttachedList& list, int head, const CItemContext& ctx);

    // Staff positions and stem of the kinds, by type code.
    int GetTopSPos() const;
    int GetBottomSPos() const;
    bool IsStemUp() const;
    // Edge offset in hundredths of a space from the middle line, above or below.
    int GetEdgeOffset (bool above) const;
    // The staff position just outside the note or rest on one side, clear of its marks
    // outside the staff (with onlyGrace only a grace note's marks count); the edge above a
    // stem-up note is taken one lower.
    int GetEdgeSPosWithMarks (bool above, bool onlyGrace, const CItemContext& ctx) const;
};
#pragma pack(pop)

static_assert (sizeof (CRawHead) == 24);
static_assert (std::is_trivially_copyable_v<CRawHead>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CRawHead, tupletTop) == 20);
static_assert (offsetof (CRawHead, valueByte) == 23);
#pragma GCC diagnostic pop
} // namespace kantorel
