#pragma once
// Groups: parentheses, a brace or a bracket set around notes; a line item of the bend
// family whose kind and amount mean the shape and the glyph size.

#include "items/Bend.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CGroup : CBend
{
    static constexpr int kCode = ItemType::kGroup;
    static constexpr int kSize = 90;
    static constexpr int kEditCommand = 13075;
    static constexpr int kParentheses = 0, kBrace = 1, kVerticalBracket = 2, kHorizontalBracket = 3;
    static constexpr int kMinAmount = 6, kMaxGlyphAmount = 99;

    void Edit (const CItemContext& ctx);
    int ComputeSize() const { return kSize; }
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    int GetLineEnds (TPoint* points, const CItemContext& ctx) const;
    void Draw (CArtist&, const CItemContext& ctx);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    void DrawShape (CArtist&, const TPoint* points, int count, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const { return HitBounds (p, ctx); }
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    void Drag (TDragContext&, const CItemContext& ctx);
    // The tie-like drop; a vertical bracket then snaps its start to a staff position of
    // its staff and its end to one of the part of the staff nearest the end.
    void DropAt (TDragContext&, const CItemContext& ctx);
    void InitAtCursor (const TScorePos&);
    // After a move: flips the direction unless mode is 1; horizontal brackets take the
    // staff positions just outside their start and end notes.
    void AfterMove (int mode, const CItemContext& ctx);
    void WriteXml (XmlOut& e) const { WriteBendXml (e); }
    void ReadXml (const XmlNode&);

private:
    int GlyphSize (const CItemContext& ctx) const;
};
#pragma pack(pop)

static_assert (sizeof (CGroup) == CGroup::kSize);
} // namespace kantorel
