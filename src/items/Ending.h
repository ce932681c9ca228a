#pragma once
// Endings (volta brackets): a bracket over one or more bars with a label such as "1."
// and optional hooks at both ends. Which passes they belong to is carried by the jump
// part; the ending draws and edits the bracket.

#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"
#include "items/ItemContext.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CEnding : CJumper
{
    int16_t startHOffset; // hundredths of a staff space
    int16_t startHeight;  // start hook length (0 = none)
    int16_t endHOffset;
    int16_t endHeight; // end hook length (0 = open end)
    int16_t vOffset;   // height of the line above the staff
    int16_t textHOffset;
    int16_t textVOffset;
    TFontDesc font;
    char text[32]; // terminated UTF-8 label
    int16_t lineVOffsets[16];

    static constexpr int kCode = ItemType::kEnding;
    static constexpr int kSize = 114;
    static constexpr int kFirstEnding = 9;
    static constexpr int kFinalEnding = 10;
    // Hit parts.
    static constexpr int kStartHook = 0, kLineStart = 1, kLineEnd = 2, kEndHook = 3, kLabel = 4, kLine = 5;

    void SetDefaults (int kindValue, const CItemContext& ctx);
    // A fresh record of the kind is a first ending with the defaults.
    void InitDefaults() { SetDefaults (kFirstEnding, kUnplacedContext); }
    juce::String GetText() const;
    void SetText (const juce::String& label);

    void Draw (CArtist&, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetOffsetY() const { return vOffset; }
    int GetEndOffsetX() const { return endHOffset; }
    // Bars the ending covers, counting the first (the jump record's target field).
    int BarCount() const { return targetBar; }
    int GetBarSpan (const CItemContext& ctx) const { return std::max (0, targetBar - 1); }
    bool CanTranspose() const { return jumpType < 8; }
    bool CanCopy() const { return jumpType < 8; }
    void BeginDrag (TDragContext&);
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void RemapFonts (const TFontStorage&) {}
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;

    // The end of the bracket dropped n bars after the start bar at a horizontal offset.
    void DropEnd (int barsAfterStart, int hOffset);
    // Font sizes of files before version 1280 were larger.
    void ScaleLegacyFontSize (int fileVersion);
    // Height of the line above the staff on the n-th system of the ending (0 = first).
    int LineHeight (int system) const;
    // The bracket ends on the system being drawn (it does not go on to a later one).
    bool EndsOnSystem (const CItemContext& ctx) const;
};
#pragma pack(pop)

static_assert (sizeof (CEnding) == CEnding::kSize);
static_assert (std::is_trivially_copyable_v<CEnding>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CEnding, startHOffset) == 30);
static_assert (offsetof (CEnding, font) == 44);
static_assert (offsetof (CEnding, text) == 50);
static_assert (offsetof (CEnding, lineVOffsets) == 82);
#pragma GCC diagnostic pop
} // namespace kantorel
