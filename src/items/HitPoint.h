#pragma once
// Video hit points (type code 51, element "HitPoint"): a moment of the video beside the
// score at a position in the music, kept in the document's own list and drawn as a boxed
// label (name, measure position, time code) or, in the time-code text form, as its name.

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)

struct CHitPoint : CBarItem
{
    static constexpr int kCode = ItemType::kHitPoint;
    static constexpr int kFixedSize = 120;
    static constexpr int kTextBytes = 64;

    char text[kTextBytes];    // UTF-8, zero-terminated
    uint8_t videoPosition[8]; // double, milliseconds (bytes: the field is not 8-aligned)
    TFontDesc font;
    TEnclosure enclosure;
    uint8_t reserved2[10];

    double GetVideoPosition() const;
    void SetVideoPosition (double milliseconds);
    juce::String GetText() const;
    // At most 63 bytes, cut at a whole character, then the terminator.
    void SetText (const juce::String& s);
    // "measure:beat:tick" of the hit point in measure barIndex with the beat length.
    juce::String PositionText (int barIndex, int beatLength) const;
    // Where a hit point of measure `bar` is shown in a score of barCount measures: a hit
    // point past the end is kept as it is and shown at the right edge of the last measure
    // (slot 1024); others where they stand. Returns the measure to draw it in.
    static int ShownPlace (int bar, int slot, int barCount, int& shownSlot);

    // ---- item operations
    void SetFont (const TFontDesc& f) { font = f; }
    void Draw (CArtist& a, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    void Drag (TDragContext&, const CItemContext& ctx) {}
    TEnclosure* GetEnclosure() { return &enclosure; }
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CHitPoint>);
static_assert (sizeof (CHitPoint) == CHitPoint::kFixedSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CHitPoint, videoPosition) == 84);
static_assert (offsetof (CHitPoint, font) == 92);
static_assert (offsetof (CHitPoint, enclosure) == 98);
#pragma GCC diagnostic pop
// hours:minutes:seconds:frames of a time in milliseconds (the type picks the frame rate).
juce::String FormatTimeCode (int type, double milliseconds);
} // namespace kantorel
