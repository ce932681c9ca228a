#pragma once
// A position in a score as the insertion and move operations pass it: the voice, staff,
// bar, clock and slot of the cursor or of a drop point, and the point in drawing units.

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
};
} // namespace kantorel
