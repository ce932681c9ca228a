#pragma once
// The beat chart of a bar: the bar's 1024 slots divided into pulses, each with its first
// slot, its width, its spacing weight and its clock. The bar's clock-to-slot and
// slot-to-clock conversions read it.
//
// A chart holds as many pulses as its record has room for: `numPulses` is never trusted
// beyond (size - 22) / 8. Records that grow (reading a file) lie in a scratch record of
// kMaxItemSize bytes, as every item reader's do.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

#include <algorithm>

namespace kantorel
{
class CChunkReader;

#pragma pack(push, 2)
struct TPulse
{
    int16_t slot;     // first slot of the pulse (0..1023)
    int16_t numSlots; // slots the pulse covers
    int16_t space;    // spacing weight (default 200)
    int16_t clock;    // clock from the start of the bar
};

// One beat of the bar's spacing: clock, space weight and width in clocks (12 bytes).
struct TBeatEntry
{
    int16_t clock;
    int16_t space;
    int16_t width;
    int16_t unused[3];
};

struct CBeatChart : CBarItem
{
    static constexpr int kType = ItemType::kBeatChart;
    static constexpr int kHeadSize = kBarItemHeaderSize + 2;
    static constexpr int kMaxPulses = (kMaxItemSize - kHeadSize) / (int) sizeof (TPulse);

    int16_t numPulses;
    TPulse firstPulse; // the pulses follow, 8 bytes each

    static constexpr int SizeFor (int count) { return kHeadSize + 8 * (count < 1 ? 1 : count); }

    // A fresh chart of `count` pulses (limited to the room) in a record of `room` bytes;
    // all pulses zero, space 200.
    void InitChart (int count, int room);
    // Pulses the record has room for, and the usable count.
    int Capacity() const { return size > kHeadSize ? (size - kHeadSize) / (int) sizeof (TPulse) : 0; }
    int PulseCount() const;
    TPulse* Pulses() { return reinterpret_cast<TPulse*> (Bytes() + kHeadSize); }
    const TPulse* Pulses() const { return reinterpret_cast<const TPulse*> (Bytes() + kHeadSize); }

    // Equal pulses over the bar (count already stored); nothing for a chart without pulses.
    void SetEvenPulses (int meterIndex, int clockStep, bool withScore, const CItemContext& ctx);
    // Pulses from the bar's beat list; as many as fit the record.
    void SetFromMeter (const TBeatEntry* beats, int count, int barClocks, bool shortLastBeat, const CItemContext& ctx);
    // The clock at a slot; 0 for a chart without pulses.
    int SlotToClock (int x, int barClocks, bool snap) const;

    void Draw (CArtist&, const CItemContext& ctx);
    int ComputeSize() const { return 30 + 8 * (std::clamp ((int) numPulses, 1, kMaxPulses) - 1); }
    void BeginDrag (TDragContext&);
    void DropAt (TDragContext&, const CItemContext& ctx);
    void ReadLegacyBody (CChunkReader&);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
};
#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CBeatChart>);
static_assert (sizeof (TPulse) == 8);
static_assert (sizeof (TBeatEntry) == 12);
static_assert (sizeof (CBeatChart) == 30);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CBeatChart, numPulses) == 20);
static_assert (offsetof (CBeatChart, firstPulse) == 22);
#pragma GCC diagnostic pop

// The chart being edited (set by BeginDrag, cleared by DropAt) and its dragged pulse.
struct TBeatChartEdit
{
    const CBeatChart* active = nullptr; // identity only
    int draggedPulse = -1;

    void Reset() { *this = TBeatChartEdit{}; }
};
TBeatChartEdit& BeatChartEdit();
} // namespace kantorel
