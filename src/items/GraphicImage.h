#pragma once
// Picture items: a bitmap of the document's image store drawn scaled into a rectangle,
// anchored either to its bar and staff or to a page. The record names the image by id
// and holds no pixels.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CGraphicImage : CBarItem
{
    uint8_t opaque; // erase the rectangle before drawing
    uint8_t reserved;
    int16_t pageNumber; // -1 anchored to the bar and staff, else the page it lies on
    int16_t width;      // unscaled units
    int16_t height;
    int16_t hOffset;     // from the bar position, or from the page's left edge
    int16_t vOffset;     // from the staff, or from the top margin
    int16_t borderWidth; // 0 = no border
    int16_t uniqueID;    // id in the image store

    static constexpr int kCode = ItemType::kGraphicImage;
    static constexpr int kSize = 36;
    static constexpr int kMinSize = 10;
    // Hit parts.
    static constexpr int kMoveHandle = 1, kResizeHandle = 3;

    // The image of uniqueID when the store holds a valid one; null otherwise.
    const juce::Image* FindValidImage (const CItemContext& ctx) const;

    void InitDefaults() { pageNumber = -1; }
    void Draw (CArtist&, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void SetOffsetY (int v) { vOffset = (int16_t) v; }
    void Drag (TDragContext&, const CItemContext& ctx);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    bool UsesReference (int n) const { return pageNumber == n; }
    bool HasReference() const { return pageNumber != -1; }
    int GetReference() const { return pageNumber; }
    void SetReference (int n) { pageNumber = (int16_t) n; }
    void InitAtCursor (const TScorePos&);
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    void AfterMove() {}
};
#pragma pack(pop)

static_assert (sizeof (CGraphicImage) == CGraphicImage::kSize);
static_assert (std::is_trivially_copyable_v<CGraphicImage>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CGraphicImage, pageNumber) == 22);
static_assert (offsetof (CGraphicImage, uniqueID) == 34);
#pragma GCC diagnostic pop
} // namespace kantorel
