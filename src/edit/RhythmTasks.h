#pragma once
// Rewrites of the written rhythm of the selection: quarter meters as eighth meters, a new
// note value from the note-value tools, and the drum-notation tools.

#include "edit/Cruise.h"

namespace kantorel
{
// The written value of a length scaled by one and a half: the duration index (the first
// of 3840 ... 30 clocks the length reaches, 7 when none) and 0 to 2 dots.
void Meter8Value (int length, int& index, int& dots);
// Every voice of the cell beamed again from its meter.
void BeamWholeCell (CTrkBar& cell);
// Marks the beam and the tuplet that hold the item changed, so that they are laid out again.
void FlagBeamAndTuplet (CTrkBar& cell, CBarItem& item);

class CMeter4ToMeter8Task : public CCruise
{
public:
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool touched = false;
};

// The parameter is a duration index (0 breve .. 7 64th), the value scaled by the tool
// state's length percentage; -1 gives one clock. Other indices change nothing.
class CDurationTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;
    int GetClocks() const { return clocks; }

private:
    int index = -2;
    int clocks = 0;
    bool touched = false;
};

// 3529 rewrites the note for the track's drum map; 3531 toggles the parentheses of the
// selected heads; 3532 to 3537 add a drum mark (two glyphs, the sticking letters "L" and
// "R", marks of kinds 50 and 51).
class CDrumTask : public CCruise
{
public:
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool touched = false;
};
} // namespace kantorel
