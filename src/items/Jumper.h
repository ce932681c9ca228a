#pragma once
// Repeats and navigation marks: the plain jump record (type code 48, element "Jumper",
// the end repeat) and the text jump (49, "TextJumper") for Segno, Coda, To Coda, D.S.,
// D.C. and Fine, whose text may hold the inline signs "#1" (segno) and "#2" (coda).
// Both are measure-wide items of the measure's own item buffer.

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"
#include "render/MusicGlyphs.h"

#include <vector>

namespace kantorel
{
// One drawn piece of a text jump: a run of text-font characters or an inline sign.
struct TJumpPiece
{
    int kind = 0; // 0 characters, 1 segno, 2 coda
    juce::String chars;
    int x = 0, y = 0, width = 0;
    TRect box;
};

#pragma pack(push, 2)

struct CJumper : CBarItem
{
    static constexpr int kCode = ItemType::kJumper;
    static constexpr int kFixedSize = 30;

    // Kinds of jump.
    enum Kind
    {
        kSegno = 0,
        kCoda,
        kToCoda,
        kDSalCoda,
        kDSalFine,
        kDCalCoda,
        kDCalFine,
        kFine,
        kEndRepeat,
        kFirstEnding,
        kFinalEnding
    };

    uint8_t jumpType; // "type": the kind
    uint8_t numEndings;
    uint8_t passCounter; // playback only, never stored
    uint8_t numPasses;
    int16_t extra1;    // older score files only
    int16_t targetBar; // -1 none; for endings a measure count
    int16_t extra2;    // older score files only

    // Size of the code's fixed record, target 1, the kind, one pass.
    void SetDefaults (int kind);
    int GetSubtype() const { return jumpType; }
    void SetSubtype (int v) { jumpType = (uint8_t) v; }
    // Only navigation marks (kinds below 8) are re-placed at their drop position.
    bool MovesOnDrop() const { return jumpType < 8; }
    bool IsTrackItem() const { return false; }
    // Older score files: the four bytes, then the three int16 values big-endian.
    void ReadLegacyBody (CChunkReader& r);
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
};

struct CTextJumper : CJumper
{
    static constexpr int kCode = ItemType::kTextJumper;
    static constexpr int kFixedSize = 86;
    static constexpr int kTextBytes = 32;
    static constexpr uint16_t kSegnoGlyph = Glyph::segno;
    static constexpr uint16_t kCodaGlyph = Glyph::coda;

    int16_t textHOffset;  // page units from the anchor
    int16_t textVOffset;  // hundredths of a space above the staff's top line
    int16_t segnoHOffset; // page units
    int16_t segnoVOffset; // hundredths of a space below the baseline
    int16_t codaHOffset;
    int16_t codaVOffset;
    TFontDesc font;
    TFontDesc charFont;
    char text[kTextBytes];

    using TPiece = TJumpPiece;

    void SetDefaults (int kind);
    juce::String GetText() const;
    void SetText (const juce::String& s);
    // The whole text is one inline sign ("#1" or "#2" alone).
    bool IsSingleSign() const;
    // The text origin: the anchor of the current measure plus the offsets.
    TPoint GetTextOrigin (const CItemContext& ctx) const;
    // The laid-out pieces in drawing order (sets the renderer's fonts while measuring).
    std::vector<TPiece> Layout (CArtist& a, const CItemContext& ctx) const;

    void Draw (CArtist& a, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const;
    THit HitBounds (TPoint p, const CItemContext& ctx) const { return HitTest (p, ctx); }
    void Drag (TDragContext& c, const CItemContext& ctx);
    void UpgradeLegacyData (int fileVersion);
    // Older score files: the jump's body, then, when the chunk holds more, the six offsets
    // (big-endian, in the old unit), the two fonts and the 32 text bytes.
    void ReadLegacyBody (CChunkReader& r);
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CTextJumper>);
static_assert (sizeof (CJumper) == CJumper::kFixedSize);
static_assert (sizeof (CTextJumper) == CTextJumper::kFixedSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CJumper, targetBar) == 26);
static_assert (offsetof (CTextJumper, font) == 42);
static_assert (offsetof (CTextJumper, text) == 54);
#pragma GCC diagnostic pop
} // namespace kantorel
