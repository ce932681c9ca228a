#pragma once
// Slurs: a cubic curve from one note to another with two control points, placed clear
// of the notes in between. A slur carries a playback record applied to the notes it covers.

#include "items/TieType.h"
#include "items/ItemContext.h"
#include "util/Xml.h"
#include "items/Playback.h"

namespace kantorel
{
struct CRawHead;

// The whole span a slur's playback record applies to: the scheduler's span (start
// measure, voice, slot, start clock and the end clock in the end measure), the end
// counted in clocks from the start of the start measure with the slur's end offset
// added, the end measure's index and a copy of the record.
struct TSlurPlaybackSpan
{
    TPlaybackSpan span;
    int spanEnd = 0;
    int endBar = 0;
    TPlayback playback {};
};

#pragma pack(push, 2)
struct CSlur : CTieType
{
    int16_t ctrlX0, ctrlX1; // control points along the span, 1/1024 of it
    int16_t ctrlY0, ctrlY1; // relative to the start point, hundredths of a space, positive down
    int16_t endOffsetClock;
    int16_t notePct;
    int16_t repelVOffsets[2]; // raise from the collision test
    TPlayback playback;
    int16_t childOffsets[9]; // part offsets: ends, control points, and the part's flip flag

    static constexpr int kSize = 106;
    static constexpr int kPartFlipped = 8;

    bool IsAbove() const { return AboveBit(); }
    void SetAbove (bool above) { SetAboveBit (above); }
    int GetShapePoints (TPoint* points, const CItemContext& ctx) const;
    void DrawShape (CArtist& artist, const TPoint* points, int count, const CItemContext& ctx);
    // The curve flattened into steps + 1 points.
    int GetCurvePoints (TPoint* out, int steps, const CItemContext& ctx) const;
    bool HitTest (TPoint p, const CItemContext& ctx) const;
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    // The first of the 20 segments of the curve that crosses the rectangle, or -1.
    int TouchesRect (const TRect& r, const CItemContext& ctx) const;

    // Places the slur between its notes: end positions outside the notes on the slur's
    // side and a height clear of the notes between (given in clock order); the first
    // `collide` of them (all when negative) are also tested against the curve.
    void AutoPosition (const CRawHead& start, const CRawHead& end, const CRawHead* const* between, int count,
                       const CItemContext& ctx, int collide = -1);
    // Toggles the side and re-places the slur between the given notes (when both given).
    void FlipWith (const CRawHead* start, const CRawHead* end, const CItemContext& ctx);
    // Flips between the notes the cell finds at the slur's ends. In a part view the part
    // flag turns too: the full score's slur takes it with the part offsets.
    void Flip (const CItemContext& ctx);
    // A part being built turns the slur when its part flag is set.
    void ApplyPartFlip (const CItemContext& ctx);
    void FlipBetweenNotes (const CItemContext& ctx);
    // Drag of a grab target (0 start, 1 and 2 control points, kEndHandle end, 4 the
    // curve) by hundredths of a space; alongSpan is the horizontal move in 1/1024 of the
    // span; with Alt or Ctrl the whole slur moves.
    void DragBy (int target, int dx, int dy, int alongSpan, bool whole);
    // The same on the part offsets (the ends' dx in page units).
    void DragPartBy (int target, int dx, int dy, int alongSpan, bool whole);
    // Whether a part offset of the ends or the control points is set.
    bool HasPartOffsets() const;
    // A step of a drag of the pointer (drawing units) on the grabbed target; with Alt or
    // Ctrl, or on the whole item, the whole slur. A part view moves the part offsets.
    void Drag (TDragContext& c, const CItemContext& ctx);
    // Playback: the record is copied out (answering 2) or in; controller i of the
    // record (-1 when it names none); its velocity when it sets one as a value, else -1;
    // and the span it applies to, in the measures of the slur's cell context.
    int GetAnchorData (TPlayback& out) const
    {
        out = playback;
        return 2;
    }
    void SetAnchorData (const TPlayback& in) { playback = in; }
    int GetPlaybackController (int i) const;
    int GetPlaybackVelocity() const;
    int GetPlaybackSpan (TPlaybackSpan& out, const CItemContext& ctx) const;
    int GetSlurPlaybackSpan (TSlurPlaybackSpan& out, const CItemContext& ctx) const;
    // Clears the slur flags of the start and end note, then marks the slur deleted.
    void DeleteLinks (const CItemContext& ctx);
    void Delete (const CItemContext& ctx) { DeleteLinks (ctx); }
    // Takes the part offsets of another slur, or clears them without one.
    void CopyPartOffsets (const CBarItem* source);
    // Whether a note between the ends (the notes after the start note up to the end
    // note) meets the curve; with raise the control points move away from each such note
    // (at most ten steps a note) and the answer tells whether one still meets it.
    bool CheckCollisions (bool raise, const CRawHead* const* notes, int count, const CItemContext& ctx);
    // Files of version 5.0 and older stored the offsets with the automatic end
    // adjustments included: they are taken out again.
    void UpgradeOffsets (int fileVersion, const CItemContext& ctx);
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
};
#pragma pack(pop)
static_assert (sizeof (CSlur) == CSlur::kSize);
} // namespace kantorel
