#pragma once
// Pedal lines: the sustain-pedal marking from pedal down to pedal up with optional
// notches at the change points, optionally headed by the pedal-down sign. A kind of the
// bend family: its change points are the bend's points.

#include "items/Bend.h"
#include "items/ItemTypes.h"
#include "render/MusicGlyphs.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CPedal : CBend
{
    static constexpr int kCode = ItemType::kPedal;
    static constexpr int kBracket = 0, kNotched = 1, kWithSign = 2;
    static constexpr int kLinePart = -2;
    static constexpr uint16_t kPedalSign = Glyph::keyboardPedalPed;

    int GetPlaybackController() const { return 64; }
    int GetPlaybackValue() const { return 127; }
    int GetPointCount() const { return PointCount() + 2; }
    void Flip (const CItemContext& ctx) { SetAboveBit (!AboveBit()); }

    // Removes change point n (1-based); an n outside 1..numMidPoints deletes the pedal.
    void RemovePoint (int n);
    // Orders the change points by slot; a pedal ending in its own measure is made at
    // least 300 slots long, carried into the next measures.
    void SortPoints();

    void Draw (CArtist&, const CItemContext& ctx);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    void DrawShape (CArtist&, const TPoint* points, int count, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const { return HitBounds (p, ctx); }
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    // A new pedal; the record needs room for one change point behind its fixed part.
    void InitAtCursor (const TScorePos&);
};
#pragma pack(pop)

static_assert (sizeof (CPedal) == CBend::kFixedSize);
} // namespace kantorel
