#pragma once
// What the page, system and measure drawing share besides the pass's drawing state: the view
// switches of a pass, the counter of systems that a carried item walks, and the area
// being repainted.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace kantorel
{
class CArtist;
class CBar;
class CStaff;

// The export, preview and MIDI-data modes of a pass are in ScoreDrawing() (TrkBar.h);
// these are what the page, system and measure drawing add.
struct TPageDrawState
{
    int systemsPassed = 0;      // raised while a carried item walks later systems; 0 outside
    bool showLoop = false;      // the loop range is shown
    int frameLine = -1;         // the system that shows the current-system frame (-1 none)
    bool showHandles = false;   // the current system shows its staff handles
    // The indicator switches of the view: chord, lyric, slash, dynamics and time-code rows.
    bool chordRows = false, lyricRows = false, slashRow = false, dynamicsRows = false, timeCodeRow = false;
    int lyricLine = 0;          // the lyric line whose row indicator is shown
    bool audioExport = false;   // an audio export runs (indicators are not drawn)

    void Reset() { *this = TPageDrawState{}; }
};
TPageDrawState& PageDrawState();

// The kind of piece a cell's item draws, for a recording context.
enum class EDrawKind : uint8_t;
EDrawKind CellItemDrawKind (int type);

// True while printing or exporting a page image: screen-only marks, tints and the cursor
// are not drawn.
bool DrawingForOutput();

// The area being repainted, in drawing units: the renderer's clip, or everything when the
// renderer has no clip.
juce::Rectangle<int> RepaintArea (CArtist& artist);

// Time-code text hh:mm:ss:ff of start + time (milliseconds) for a frame kind: 0 23.976,
// 1 24, 2 25, 3 29.97 drop frame, else 30 frames per second.
juce::String FormatTimeCode (int kind, double start, double time);
} // namespace kantorel
