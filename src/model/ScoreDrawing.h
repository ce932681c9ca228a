#pragma once
// What the page, system and measure drawing share besides the drawing context: the
// drawing flags of a pass (page-image export, the MIDI-data view), the counter of systems
// that a carried item walks, the area being repainted, and the publication of the current
// measure and staff to the item seams.

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
class CArtist;
class CBar;
class CStaff;

struct TScoreDrawState
{
    bool exporting = false;     // a page image is being exported
    bool midiDataView = false;  // cells draw only notes and raw notes; measures their beat chart
    int systemsPassed = 0;      // raised while a carried item walks later systems; 0 outside
    bool multiRestDrawn = false; // a cell of the current measure drew a multi-measure rest
    bool showLoop = false;      // the loop range is shown
    int frameLine = -1;         // the system that shows the current-system frame (-1 none)
    bool showHandles = false;   // the current system shows its staff handles
    // The indicator switches of the view: chord, lyric, slash, dynamics and time-code rows.
    bool chordRows = false, lyricRows = false, slashRow = false, dynamicsRows = false, timeCodeRow = false;
    bool audioExport = false;   // an audio export runs (indicators are not drawn)

    void Reset() { *this = TScoreDrawState{}; }
};
TScoreDrawState& ScoreDrawState();

// True while printing or exporting a page image: screen-only marks, tints and the cursor
// are not drawn.
bool DrawingForOutput();

// The area being repainted, in drawing units: the renderer's clip, or everything when the
// renderer has no clip.
juce::Rectangle<int> RepaintArea (CArtist& artist);

// Copies the geometry of the drawing context's measure and staff into the item seams, so
// that the items drawn next find their measure and staff.
void PublishMeasureFrame();

// Time-code text hh:mm:ss:ff of start + time (milliseconds) for a frame kind: 0 23.976,
// 1 24, 2 25, 3 29.97 drop frame, else 30 frames per second.
juce::String FormatTimeCode (int kind, double start, double time);
} // namespace kantorel
