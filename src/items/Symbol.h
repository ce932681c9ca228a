#pragma once
// Symbols (type code 22, element "Symbol"): one character placed in the score: a music
// glyph by SMuFL code point, a text-font character, or a bar-type stroke across the
// system. A symbol may carry a playback record (a pedal sign sends a controller).

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "items/Playback.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"
#include "render/MusicGlyphs.h"
#include "items/ItemContext.h"

namespace kantorel
{
#pragma pack(push, 2)

struct CSymbol : CBarItem
{
    static constexpr int kCode = ItemType::kSymbol;
    static constexpr int kFixedSize = 70;
    static constexpr uint8_t kBarType = 0x01;
    static constexpr uint8_t kMusicChar = 0x02;
    static constexpr uint8_t kCentered = 0x04;
    static constexpr uint8_t kMarkType = 0x08;
    static constexpr uint8_t kFlipped = 0x10;
    static constexpr uint32_t kPartOffsetColour = 0xFF4682B4;

    int16_t hOffset; // hundredths of a space from the slot's x
    int16_t vOffset; // hundredths of a space, staff offset-to-y
    uint8_t flags;
    uint8_t spare;
    uint16_t data; // SMuFL code point, or a character of the text font
    TFontDesc font;
    TPlayback playback;
    int16_t partHOffset; // corrections that apply only in extracted parts
    int16_t partVOffset;

    bool IsBarType() const { return (flags & kBarType) != 0; }
    bool IsMusicChar() const { return (flags & kMusicChar) != 0; }
    bool IsCentered() const { return (flags & kCentered) != 0; }
    void SetFlag (uint8_t mask, bool on) { flags = (uint8_t) (on ? flags | mask : flags & ~mask); }

    // hOffset and vOffset, plus the part offsets while a part is shown (not generated).
    void GetOffsets (int& h, int& v, const CItemContext& ctx) const;
    // The drawn position (drawing units).
    TPoint GetPosition (const CItemContext& ctx) const;
    static bool IsPauseCode (int code)
    {
        return code == Glyph::fermataAbove || code == Glyph::fermataBelow || code == Glyph::breathMarkComma ||
               code == Glyph::caesura;
    }
    // The twin of a repeat sign: U+E501 for U+E500, else U+E500.
    int GetRepeatGlyph() const
    {
        return IsMusicChar() && data == Glyph::repeat1Bar ? Glyph::repeat2Bars : Glyph::repeat1Bar;
    }

    // ---- item operations
    bool IsTrackItem() const { return !IsBarType(); }
    bool IsSameKind (const CScoreItem& other) const;
    void Draw (CArtist& a, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const;
    THit HitBounds (TPoint p, const CItemContext& ctx) const { return HitTest (p, ctx); }
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    void Drag (TDragContext& c, const CItemContext& ctx);
    void DropAt (TDragContext& c, const CItemContext& ctx);
    void CopyPartOffsets (const CBarItem* source);
    int GetMidiController() const { return playback.ctrlNum0; }
    int GetMidiControllerValue() const { return playback.ctrlValue0; }
    int GetPlaybackController (int i) const { return i >= 0 && i < 2 ? playback.CtrlNum (i) : -1; }
    int GetPlaybackValue (int i) const { return i >= 0 && i < 2 ? playback.CtrlValue (i) : -1; }
    void SetPlaybackController (int i, int n);
    void SetPlaybackValue (int i, int v);
    // velValue when the record's bit 2 is set and its velocity type is 1, else -1.
    int GetPlaybackVelocity() const;
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void SetOffsetY (int v) { vOffset = (int16_t) v; }
    // Records of older files: before version 4.0 (1024) the flipped flag is cleared and
    // pedal signs get a sustain-pedal record (controller 64, stored as 65; 127 down, 0 up);
    // before 5.0 (1280) the font size is scaled by 0.7.
    void UpgradeLegacyData (int fileVersion);
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);

private:
    // The font a music character is measured and drawn in.
    TFontDesc GlyphFont (const CItemContext& ctx) const;
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CSymbol>);
static_assert (sizeof (CSymbol) == CSymbol::kFixedSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CSymbol, flags) == 24);
static_assert (offsetof (CSymbol, data) == 26);
static_assert (offsetof (CSymbol, font) == 28);
static_assert (offsetof (CSymbol, playback) == 34);
static_assert (offsetof (CSymbol, partHOffset) == 66);
#pragma GCC diagnostic pop
} // namespace kantorel
