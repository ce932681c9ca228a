#pragma once
// The large ("Hollywood lines") meter of film scores: on the staves of the tracks that
// show meters, a measure whose meter has the Hollywood form draws its numerator and
// denominator as large numbers over the staff instead of the ordinary time signature.
// The measure's own values place it (quarter points): `width` thickens the strokes,
// `xOffset` moves it sideways, `yOffset` parts the two numbers from the staff's middle,
// and with the alternate meter font the two character gaps move the top of the
// numerator and the bottom of the denominator out. Drawing and hit testing share one
// layout, computed in the cell's item context.

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
class CArtist;
class CBar;
class CItemContext;
class CLine;
class CScore;
struct TMeter;

struct THollywoodLayout
{
    juce::Rectangle<int> top, bottom;       // the numerator's and the denominator's boxes
    juce::Rectangle<int> topGap, bottomGap; // the gap handles (alternate font only)
    float thickness = 0.0f;                 // stroke thickening, drawing units
    float quarterPoint = 1.0f;              // a quarter point in drawing units
    bool gapHandles = false;
    bool IsEmpty() const { return top.isEmpty() && bottom.isEmpty(); }
};

// Limits of the measure's values as the drag keeps them.
constexpr int kHollywoodMinWidth = 1, kHollywoodMaxWidth = 72;
constexpr int kHollywoodMaxXOffset = 72, kHollywoodMaxYOffset = 72, kHollywoodMaxGap = 400;

// The large meter of `bar` (whose values place it) showing `meter`, at the meter's x on
// the staff of the context's cell.
THollywoodLayout LayoutHollywood (const CItemContext& ctx, const CBar& bar, const TMeter& meter, int x);
void DrawHollywoodMeter (CArtist& artist, const CItemContext& ctx, const CBar& bar, const TMeter& meter, int x);

// The x of the meter at a system's start (after clef and key signature).
int StartMeterX (const CLine& line);
// The x of the meter of the measure after `before` drawn after it ahead of a system break
// (after the courtesy key signatures there).
int CourtesyMeterX (const CBar& before);

// The room the large meter of `bar` takes from its x to the right edge of its numbers, in
// hundredths of a staff space (the unit of the measures' header widths); 0 when the
// measure's meter is not drawn large. The widest of the staves that show it.
int HollywoodMeterRoom (const CBar& bar);
// The room the spacing gives the meter of `bar`: its ordinary width, or the large
// numbers' room where they are drawn.
int MeterRoom (const CBar& bar);

// What a point of a page hits of a large meter: the measure whose values place it, the
// system and track it is drawn on, and the part: 0 the numerator, 1 the denominator, 2
// and 3 the top and bottom gap handles. A meter drawn before a system break names the
// measure after the break, on the system before it.
struct THollywoodHit
{
    int bar = -1, line = -1, track = -1, part = -1;
};
bool FindHollywoodAt (CScore& score, int pageIndex, juce::Point<int> point, THollywoodHit& hit);
} // namespace kantorel
