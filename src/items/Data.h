#pragma once
// MIDI data items: a raw MIDI event at a clock (after-touch, controller, patch change,
// channel pressure, pitch bend). A bare bar item whose slot word holds the event data.

#include "items/BarItem.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CData : CBarItem
{
    static constexpr int kAfterTouch = 170;
    static constexpr int kController = 171;
    static constexpr int kPatchChange = 172;
    static constexpr int kChannelPressure = 173;
    static constexpr int kPitchBend = 174;
    static constexpr int kSize = kBarItemHeaderSize;

    // A fresh data record of a type 170..175 at a clock, data word 0.
    void InitData (int type, int clock);

    void Draw (CArtist&, const CItemContext& ctx) {}
    bool HitTest (TPoint, const CItemContext& ctx) const { return false; }
    int GetValue() const;
    void SetValue (int v);
    int GetMidiController() const { return DataLow(); }
    int GetMidiControllerValue() const { return GetValue(); }
    bool SendsController (int n) const { return type == kController && DataLow() == n; }
    void SetDataByte (int v) { SetDataBytes (v, GetDataHigh()); }
    int GetDataHigh() const { return (Word() >> 8) & 0xff; }
    void SetDataBytes (int low, int high) { slot = (int16_t) (uint16_t) (((high & 0xff) << 8) | (low & 0xff)); }
    void Nudge (int, int, const CItemContext& ctx) {}

private:
    uint16_t Word() const { return (uint16_t) slot; }
    int DataLow() const { return Word() & 0xff; }
};
#pragma pack(pop)

static_assert (sizeof (CData) == kBarItemHeaderSize);
} // namespace kantorel
