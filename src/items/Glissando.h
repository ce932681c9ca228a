#pragma once
// Glissandi: the straight or wavy line of the tie family between two notes of a
// glissando or slide, with an optional text ("gliss.") along it at the line's angle. The
// start head carries glissOut and the end head glissIn.

#include "items/ItemTypes.h"
#include "items/TieType.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

namespace kantorel
{
struct CRawNote;

#pragma pack(push, 2)
struct CGlissando : CTieType
{
    int8_t scaleType;
    int8_t lineThickness; // sixteenths of a drawing unit
    uint8_t hasText;
    uint8_t reserved[7];
    int16_t txHOffset; // hundredths of a space
    int16_t txVOffset; // hundredths of a space, positive = up
    char text[32];     // terminated UTF-8; empty means "gliss."
    int16_t fontFamily;
    int16_t fontSize; // 0 = not set
    int16_t fontStyle;
    int16_t childOffsets[5]; // start x, start y, end x, end y in a linked part score; one more word

    static constexpr int kCode = ItemType::kGlissando;
    static constexpr int kSize = 102;
    static constexpr int kEditCommand = 13063;
    static constexpr int kTextPart = 3, kMiddlePart = 1;

    juce::String GetText() const;
    void SetText (const juce::String& t);
    // 0 straight, 1 wavy; other values are ignored.
    void SetLineStyle (int lineStyle);
    // Makes this record (constructed, not yet in a cell) the line from head fromHead of
    // `from` to head toHead of `to`, which stands barSpan measures later; a straight line
    // carries the "gliss." label when `labelled`. Sets glissOut and glissIn on the heads.
    void Join (CRawNote& from, int fromHead, CRawNote& to, int toHead, int barSpan, bool wavy, bool labelled);

    // Hundredths of a space between the start head's left edge and the line's start,
    // and between the line's end and the end head.
    static constexpr int kStartGap = 150;
    static constexpr int kEndGap = -50;

    void Edit (const CItemContext& ctx);
    bool CanTranspose() const { return false; }
    bool CanCopy() const { return false; }
    bool MovesOnDrop() const { return false; }
    int ComputeSize() const { return kSize; }
    void Draw (CArtist&, const CItemContext& ctx);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    void DrawShape (CArtist&, const TPoint* points, int count, const CItemContext& ctx);
    // S, M, E and, with a text, the text point T; returns 3 or 4.
    int GetLineEnds (TPoint* points, const CItemContext& ctx) const;
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    THit HitTest (TPoint, const CItemContext& ctx) const;
    THit HitBounds (TPoint p, const CItemContext& ctx) const { return HitTest (p, ctx); }
    void Drag (TDragContext&, const CItemContext& ctx);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void ScaleLegacyFontSize (int fileVersion);
    void MarkDeleted (const CItemContext& ctx);
    void Delete (const CItemContext& ctx) { MarkDeleted (ctx); }
    void SyncPartner (CBarItem& partner);
    // Takes the part offsets of another item of its type, or clears them without one.
    void CopyPartOffsets (const CBarItem* source);
};
#pragma pack(pop)

static_assert (sizeof (CGlissando) == CGlissando::kSize);
static_assert (std::is_trivially_copyable_v<CGlissando>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CGlissando, txHOffset) == 50);
static_assert (offsetof (CGlissando, text) == 54);
static_assert (offsetof (CGlissando, fontFamily) == 86);
static_assert (offsetof (CGlissando, childOffsets) == 92);
#pragma GCC diagnostic pop
} // namespace kantorel
