#pragma once
// Beams: a bar item in the cell where the beam starts that joins the notes and rests of
// its staff and voice carrying the beam flag, between its start and end positions. The
// record holds the primary segment and any further segments (levels, stubs, sub-groups).

#include "items/BarItem.h"
#include "util/Xml.h"

#include <utility>

namespace kantorel
{
struct CRawHead;
struct CNote;

#pragma pack(push, 2)
// One segment of a beam; segment 0 is the primary beam.
struct TBeamPart
{
    uint8_t flags;    // bit 0 fractional, 1 fractionalLeft, 2 leftUp, 3 rightUp, 4 flipSide, 5-7 level
    uint8_t tuplet;   // tuplet number shown on the segment, 0 none
    uint8_t startBar; // bars after the beam's own bar
    uint8_t endBar;
    int16_t startSlot;
    int16_t endSlot;
    int16_t startHOffset; // hundredths of a staff space
    int16_t endHOffset;
    int16_t startVOffset;
    int16_t endVOffset;

    static constexpr uint8_t kFractional = 0x01;
    static constexpr uint8_t kFractionalLeft = 0x02;
    static constexpr uint8_t kLeftUp = 0x04;
    static constexpr uint8_t kRightUp = 0x08;
    static constexpr uint8_t kFlipSide = 0x10;
    static constexpr uint8_t kLevelMask = 0xe0;
    static constexpr int kLevelShift = 5;

    bool Has (uint8_t bit) const { return (flags & bit) != 0; }
    void Set (uint8_t bit, bool on) { flags = (uint8_t) (on ? (flags | bit) : (flags & ~bit)); }
    void SetFractional (bool on) { Set (kFractional, on); }
    bool IsFractional() const { return Has (kFractional); }
    void SetFractionalLeft (bool on) { Set (kFractionalLeft, on); }
    bool IsFractionalLeft() const { return Has (kFractionalLeft); }
    int GetLevel() const { return (flags & kLevelMask) >> kLevelShift; }
    void SetLevel (int l) { flags = (uint8_t) ((flags & ~kLevelMask) | ((l << kLevelShift) & kLevelMask)); }

    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
};

struct CBeam : CBarItem
{
    uint8_t beamFlags;  // see kBeatBound ...
    uint8_t staffFlags; // bits 0-2 start staff delta, 3-5 end staff delta, 6 hideTuplet, 7 connectedToTremolos
    uint8_t segmentCount;
    uint8_t firstSecondary;
    int8_t startSPos;
    int8_t endSPos;
    int8_t tremoloNotes;
    uint8_t extraFlags; // bit 0 fixedGrace, bit 1 isTablature
    uint8_t reserved2[6];
    TBeamPart firstPart; // segment 0; further segments follow in the record

    static constexpr int kFixedPart = 34;
    static constexpr int kPartSize = 16;
    static constexpr int kSize = 50;
    // The scratch of automatic beaming is 1024 bytes: room for 61 segments. No record
    // holds more, whatever a file says.
    static constexpr int kScratchBytes = 1024;
    static constexpr int kMaxParts = (kScratchBytes - kFixedPart) / kPartSize;
    static constexpr int kMaxNotes = 256;

    static constexpr uint8_t kBeatBound = 0x01;
    static constexpr uint8_t kIsGrace = 0x02;
    static constexpr uint8_t kIsTremolo = 0x04;
    static constexpr uint8_t kNoStems = 0x08;
    static constexpr uint8_t kBroken = 0x10;
    static constexpr uint8_t kLeftFeathered = 0x40;
    static constexpr uint8_t kRightFeathered = 0x80;
    static constexpr uint8_t kHideTuplet = 0x40;
    static constexpr uint8_t kConnectedToTremolos = 0x80;
    static constexpr uint8_t kFixedGrace = 0x01;
    static constexpr uint8_t kIsTablature = 0x02;

    bool Has (uint8_t bit) const { return (beamFlags & bit) != 0; }
    void Set (uint8_t bit, bool on) { beamFlags = (uint8_t) (on ? (beamFlags | bit) : (beamFlags & ~bit)); }
    bool HasStaffFlag (uint8_t bit) const { return (staffFlags & bit) != 0; }
    void SetStaffFlag (uint8_t bit, bool on)
    {
        staffFlags = (uint8_t) (on ? (staffFlags | bit) : (staffFlags & ~bit));
    }
    bool HasExtra (uint8_t bit) const { return (extraFlags & bit) != 0; }
    void SetExtraFlag (uint8_t bit, bool on)
    {
        extraFlags = (uint8_t) (on ? (extraFlags | bit) : (extraFlags & ~bit));
    }

    // Segments: GetParts() is segment 0; the record must have room for the count.
    TBeamPart* GetParts() { return reinterpret_cast<TBeamPart*> (Bytes() + kFixedPart); }
    const TBeamPart* GetParts() const { return reinterpret_cast<const TBeamPart*> (Bytes() + kFixedPart); }
    TBeamPart& Part (int i) { return GetParts()[i]; }
    const TBeamPart& Part (int i) const { return GetParts()[i]; }

    // Bar item interface.
    void InitDefaults();
    int ComputeSize() const { return kFixedPart + kPartSize * segmentCount; }
    int GetSlot() const { return firstPart.startSlot; }
    void SetSlot (int s)
    {
        firstPart.startSlot = (int16_t) s;
        slot = (int16_t) s;
    }
    void SetSlotRaw (int s) { SetSlot (s); }
    int GetPartCount() const { return segmentCount; }
    int GetOffsetY() const { return firstPart.startVOffset; }
    int GetEndOffsetY() const { return firstPart.endVOffset; }
    void SetOffsetY (int v) { firstPart.startVOffset = (int16_t) v; }
    void SetEndOffsetY (int v) { firstPart.endVOffset = (int16_t) v; }
    int GetBarSpan (const CItemContext& ctx) const { return firstPart.endBar; }
    int GetEndSlot() const { return firstPart.endSlot; }
    void SetEndPos (int barDelta, int endSlot)
    {
        firstPart.endBar = (uint8_t) std::clamp (barDelta, 0, 255);
        firstPart.endSlot = (int16_t) endSlot;
    }
    int GetStartStaff() const { return Signed3 (staffFlags & 0x07); }
    int GetEndStaff() const { return Signed3 ((staffFlags >> 3) & 0x07); }
    void SetStartStaff (int d) { staffFlags = (uint8_t) ((staffFlags & ~0x07) | (d & 0x07)); }
    void SetEndStaff (int d) { staffFlags = (uint8_t) ((staffFlags & ~0x38) | ((d & 0x07) << 3)); }
    bool IsCrossStaff() const { return GetStartStaff() != 0 || GetEndStaff() != 0; }
    bool IsGrace() const { return Has (kIsGrace); }
    bool CanTranspose() const { return false; }
    bool CanCopy() const { return false; }
    void Edit (const CItemContext& ctx) {}
    void OnKeyChange (int, int, const CItemContext& ctx) { SetChanged (true); }
    void OnClefChange (int, int, int) { SetChanged (true); }
    void InitAtCursor (const TScorePos& p);
    void MarkDeleted (const CItemContext& ctx);
    void UpgradeLegacy();
    void UpgradeLegacyData (int fileVersion);
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);

    // Geometry in drawing units of the item context's staff.
    struct TEnds
    {
        TPoint start, end;
    };
    TEnds GetSegmentEnds (int headWidth, const CItemContext& ctx) const;
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    bool OverlapsRect (const TRect& r, const CItemContext& ctx) const;
    // Point hit test: part 0 start handle, 1 whole beam, 100 end handle.
    THit HitBounds (TPoint p, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const { return HitBounds (p, ctx); }
    void Draw (CArtist& a, const CItemContext& ctx) { DrawSegment (a, IsSelected(), ctx); }
    void DrawSegment (CArtist& a, bool selected, const CItemContext& ctx);
    void DrawTupletNumber (CArtist& a, int number, TPoint at, bool up, const CItemContext& ctx);
    void Nudge (int dx, int dy, const CItemContext& ctx);
    // Dragging (BeamDrag.cpp): the start handle, the whole beam or the end handle as the
    // hit test left in the drag state.
    TDragTaskPtr NewDragTask (const THit& hit);
    void BeginDrag (TDragContext& c);
    void Drag (TDragContext& c, const CItemContext& ctx);
    // Snaps both ends to staff positions (a level beam stays level).
    void DropAt (TDragContext& c, const CItemContext& ctx);

    // Whether a note or rest of the cell `barDelta` bars after the beam's belongs to it.
    bool OwnsNote (const CBarItem& item, int barDelta) const;
    // The notes and rests of the current cell the beam covers, in buffer order (at most
    // capacity, never more than kMaxNotes). With bars, those of the later measures it runs
    // into follow (on this system or the next ones), each with its measure (counted from
    // the beam's) in bars.
    int CollectNotes (CRawHead** out, int capacity, const CItemContext& ctx, int* bars = nullptr) const;

    // The x range of the beam on the system the context draws: everything, or for a beam
    // over a system break the part on that system.
    std::pair<int, int> SystemWindow (const TEnds& e, const CItemContext& ctx) const;
    // The ends moved along the beam line into the window.
    static void CutToWindow (TEnds& e, const std::pair<int, int>& window);
    // The y of the beam line at an x between the segment-0 ends.
    static int LineY (const TEnds& e, int x);

private:
    static int Signed3 (int v) { return v >= 4 ? v - 8 : v; }
};
#pragma pack(pop)

static_assert (sizeof (TBeamPart) == 16);
static_assert (sizeof (CBeam) == CBeam::kSize);
static_assert (std::is_trivially_copyable_v<CBeam>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CBeam, beamFlags) == 20);
static_assert (offsetof (CBeam, segmentCount) == 22);
static_assert (offsetof (CBeam, startSPos) == 24);
static_assert (offsetof (CBeam, extraFlags) == 27);
static_assert (offsetof (CBeam, firstPart) == CBeam::kFixedPart);
static_assert (offsetof (TBeamPart, startSlot) == 4);
static_assert (offsetof (TBeamPart, startHOffset) == 8);
static_assert (offsetof (TBeamPart, endVOffset) == 14);
#pragma GCC diagnostic pop

// The handler of the beam kind (16), or null for other codes.
const CItemOps* BeamFamilyOps (int code);
} // namespace kantorel
