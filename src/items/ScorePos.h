#pragma once
// A position in a score as the insertion and move operations pass it: the voice, staff,
// bar, clock and slot of the cursor or of a drop point, and the point in drawing units.

#include "items/StaffVoice.h"

#include <cstdint>

namespace kantorel
{
class CBar;
class CLine;
class CPage;
class CStaff;
class CTrack;
class CTrkBar;
struct CBarItem;

struct TScorePos
{
    int track = -1;
    int bar = -1;
    int staff = 0;
    int voice = 0;
    int clock = 0;
    int slot = 0;
    int x = 0;
    int y = 0;
    int pitch = 0;
    int endClockOffset = 0;
    int subtype = 0;
    // The document's view state.
    int page = 0;
    int line = 0;
    bool scrollView = false;
    int zoom = 100;
    int arrangement = 0; // page view: 0 pages side by side, 1 pages one below the other
    int fit = 0;         // page view: 0 none, 1 page width, 2 page height, 3 whole page
    bool allVoices = true; // every voice is current
    double clockExact = 0.0;
    // Caches of the objects the indices name: valid after CScore::GetCurrent or
    // CScore::SetCurrent until the next change of the model's arrays.
    CBar* barPtr = nullptr;
    CLine* linePtr = nullptr;
    CPage* pagePtr = nullptr;
    CStaff* staffPtr = nullptr;
    CTrack* trackPtr = nullptr;
    CTrkBar* trkBarPtr = nullptr;
    CBarItem* item = nullptr;

    // What a hit test of a point fills in besides the indices above.
    int row = 0;        // staff row: 0..2 the track's staves, 3 the ossia above, 5 below
    int staffPos = 0;   // staff position of the point (half spaces)
    int xOffset = 0;    // horizontal offset of the point from its slot (percent of a space)
    int yOffset = 0;    // vertical offset of the point (percent of a space)
    int pageX = 0;      // the point in page units, from the page's margins
    int pageY = 0;
    int beat = 0;       // clock / the measure's beat length
    int hitIndex = -1;  // the page pane's hit tests: which block, header or handle was hit
    TStaffVoice staffVoice; // filter of the cell searches: the row and the voice
    // Note and rest entry: what the entry task asks for, and the clef and key that the
    // entry finds at its slot.
    bool grace = false;
    int durationIndex = 3;  // 0 breve .. 7 thirty-second
    int tupletTop = 0;      // the entered value's tuplet (0 none)
    int tupletBottom = 0;
    int stemChoice = 0;     // 1 up, 2 down, other automatic
    int insertShift = 0;    // clocks later items move in insert mode
    int accidental = -1;    // the entered head's accidental, -1 none
    int string = 0;         // tablature: the string and fret of the entered head
    int fret = 0;
    int entryClef = 0, entryKey = 0;
};
} // namespace kantorel
