#pragma once
// Drawing helpers of a staff that items and measures call besides the CStaff
// drawing methods: leger lines and the digits of time signatures.

#include <juce_core/juce_core.h>

namespace kantorel
{
class CArtist;
class CStaff;
struct TStaffFrame;

// Leger lines for a note at a staff position on a layer of a staff in a frame: none
// within -5..5, else one per two positions beyond the staff.
void DrawLegerLines (CArtist& artist, const CStaff& staff, const TStaffFrame& at, float x, int staffPos, int layer);
// Draws a time-signature number ("+" as the plus glyph at glyphY); with y == -1 only
// measures. Returns the end x.
float DrawMeterDigits (CArtist& artist, float x, float y, const juce::String& text, float glyphY);
float MeasureMeterDigits (CArtist& artist, const juce::String& text);
} // namespace kantorel
