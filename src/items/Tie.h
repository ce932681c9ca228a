#pragma once
// Ties: a horizontal three-point arc from a head to the head of the same pitch in the
// next note. The sign of the height is the direction (0 or more above).

#include "items/TieType.h"
#include "util/Xml.h"

namespace kantorel
{
class CItemArray;
struct CRawNote;

#pragma pack(push, 2)
struct CTie : CTieType
{
    int16_t height;          // hundredths of a space; >= 0 above
    int16_t childOffsets[5]; // part offsets: start h, start v, end h, end v, height

    static constexpr int kSize = 52;

    // Fills a tie record for a head.
    void SetupTie (int staff, int headStaff, int clock, int slot, int endSlot, int sPos, int voice, bool nextMeasure,
                   bool above, bool isShort);

    bool IsAbove() const { return height >= 0; }
    void SetAbove (bool above) { SetAboveBit (above); }
    // The slots, offsets and arc height of the piece being drawn: the tie's own on its
    // system, its continuation's at the start of the following system.
    struct TPiece
    {
        int slot, endBar, endSlot, startHOffset, endHOffset, height;
    };
    TPiece Piece (const CItemContext& ctx) const;
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    int GetShapePoints (TPoint* points, const CItemContext& ctx) const;
    void DrawShape (CArtist& artist, const TPoint* points, int count, const CItemContext& ctx);
    bool MovesOnDrop() const { return false; }
    // Drag of a handle (0 start, 1 middle, 2 end) by hundredths of a space; with Alt both
    // ends; with part the part offsets take the move.
    void DragBy (int handle, int dx, int dy, bool alt, bool part = false);
    bool HasPartOffsets() const;
    // A step of a drag of the pointer (drawing units) on the grabbed handle; Alt moves both
    // ends. A part view moves the part offsets.
    void Drag (TDragContext& c, const CItemContext& ctx);
    void Flip (const CItemContext& ctx);
    void Delete (const CItemContext& ctx);
    // Takes the part offsets of another tie, or clears them without one.
    void CopyPartOffsets (const CBarItem* source);
    // Older binary files: the shared upgrade, then the height in present units.
    void UpgradeLegacy();
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
};
#pragma pack(pop)
static_assert (sizeof (CTie) == CTie::kSize);

// Appends one tie per visible head of the note (per selected head when asked, clearing
// those heads' selection) to the array; each ends at endSlot, in the next measure unless
// sameMeasure. Always true.
bool CreateTies (CRawNote& note, bool sameMeasure, int endSlot, int voiceCount, CItemArray& items, bool selectedOnly);
} // namespace kantorel
