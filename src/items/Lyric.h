#pragma once
// Lyric syllables (type code 24, element "Lyric"): attached by clock and slot to a note
// of a staff and voice, drawn on the line of their verse under the staff, with hyphens
// to the next syllable of the verse or an extender line over the following notes.
// Record: the 44-byte fixed part, then the text (dataLength bytes: UTF-8, at most 31
// bytes, zero-terminated, padded to even).

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)

struct CLyric : CBarItem
{
    static constexpr int kCode = ItemType::kLyric;
    static constexpr int kFixedSize = 44;
    static constexpr int kMaxTextBytes = 31;
    static constexpr uint8_t kIsDash = 0x01;
    static constexpr uint8_t kHasUnderline = 0x02;
    static constexpr uint8_t kCrossesBar = 0x04;
    static constexpr uint8_t kShowVerse = 0x10;
    static constexpr uint8_t kTieOut = 0x20;

    uint8_t lyricFlags;
    uint8_t numNotes;   // notes the extender runs over
    int16_t hOffset;    // hundredths of a space from the note's slot
    int16_t vOffset;    // added to the verse line's offset
    int16_t dashOffset; // horizontal offset of the hyphens
    int16_t endBar;     // measures to the extender's end; recomputed when drawn
    int16_t dataLength;
    int16_t verse;
    TFontDesc font; // size 0: the score's lyric font
    int16_t childOffset[2];

    bool HasFlag (uint8_t mask) const { return (lyricFlags & mask) != 0; }
    void SetFlag (uint8_t mask, bool on) { lyricFlags = (uint8_t) (on ? lyricFlags | mask : lyricFlags & ~mask); }

    // The text behind the fixed part: cut at a whole character to 31 bytes; dataLength
    // becomes the bytes plus the terminator rounded up to even, the size 44 + dataLength.
    // The record's storage must have room for 44 + 32 bytes.
    void SetText (const juce::String& text);
    juce::String GetText() const;
    int StoredDataLength() const;

    // The font the syllable draws in (the score's lyric font when its size is 0).
    TFontDesc EffectiveFont (const CItemContext& ctx) const;
    // x and y of the syllable's reference point and whether it is left-aligned.
    TPoint Position (bool& leftAligned, const CItemContext& ctx) const;

    // ---- item operations
    int ComputeSize() const { return kFixedSize + StoredDataLength(); }
    // An older binary file's record: flags from the top bit down, old coordinates,
    // big-endian numbers and font, the Latin-1 syllable (when its text flag, bit 3, is
    // set) as UTF-8. A stored text length past the record is TError 3.
    void UpgradeLegacy();
    int GetEndBar (int& bar, int& end, const CItemContext& ctx) const
    {
        bar = 0;
        end = endBar;
        return endBar;
    }
    void SetFont (const TFontDesc& f) { font = f; }
    void CopyPartOffsets (const CBarItem* other);
    void Drag (TDragContext& c, const CItemContext& ctx);
    // hOffset and vOffset step by dx and -dy until the drawn position changes.
    void Nudge (int dx, int dy, const CItemContext& ctx);
    void Draw (CArtist& a, const CItemContext& ctx) { DrawSegment (a, IsSelected(), ctx); }
    // Sets crossesBar and endBar from the notes the extender runs over.
    void LayOut (const CItemContext& ctx);
    void DrawSegment (CArtist& a, bool selected, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const;
    THit HitBounds (TPoint p, const CItemContext& ctx) const { return HitTest (p, ctx); }
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);

private:
    // Box of the first hyphen drawn last (drawing units), for the hyphen handle.
    TRect FirstHyphenBox (const CItemContext& ctx) const;
    // The extender from x start over the notes it runs over: whether it met any, its end
    // and the measures between the syllable and its last note.
    struct TExtender
    {
        bool found = false;
        int end = 0;
        int bars = 0;
    };
    TExtender Extender (int start, const CItemContext& ctx) const;
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CLyric>);
static_assert (sizeof (CLyric) == CLyric::kFixedSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CLyric, dataLength) == 30);
static_assert (offsetof (CLyric, font) == 34);
static_assert (offsetof (CLyric, childOffset) == 40);
#pragma GCC diagnostic pop
} // namespace kantorel
