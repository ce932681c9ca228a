#pragma once
// Freehand data curves drawn on a page with a data lane chosen: the points become MIDI
// data events of the lane's kind in the pressed track, one undo step "Insert Data".

#include "edit/EditState.h"

namespace kantorel
{
class CScore;

// The data event a lane draws: lanes 0 to 127 a controller of that number, 170 to 175
// that data type.
struct TDataLaneKind
{
    int type = 0;
    int controller = -1;
    bool valid = false;
};
TDataLaneKind DataLaneKind (int lane);

// Converts the curve into data events of the lane's kind: each point's time is found on
// the pressed track and quantised to the grid clocks, its value scaled from the staff
// range (bottom 0, top 127); events of the same kind in the drawn span make way. One undo
// step "Insert Data" pushed on the score; false when nothing was inserted.
bool InsertDataCurve (CScore& score, const TDataCurve& curve, int lane, int gridClocks);
} // namespace kantorel
