#pragma once
// The erase tasks the page view's erase tool starts through the dispatcher: the cell
// item erase (0x3406), and those of measure items, barline joints and brackets (0x3400,
// 0x3403 to 0x3405). Each reads the hit record once, checks that what it names is still
// there, and clears it, so that a repeated command never reaches a freed record.

#include "edit/Cruise.h"

namespace kantorel
{
// Removes the one item the erase tool clicked in the current cell: a page item, a
// spanning item, a clef or key signature, an ottava, a pedal point, a tie, a whole note or
// rest, or one note head.
class CEraseTask : public CCruise
{
public:
    void Execute() override;
};

// Measure items: hit points, jumps and endings, measure numbers, breaks and barlines.
class CEraseBarTask : public CCruise
{
public:
    void Execute() override;
};

// Clears the current track's staff joint to the next staff in every system.
class CBreakBarlineTask : public CCruise
{
public:
    void Execute() override;
};

// Removes the hit bracket slot of the current track's staff in every system.
class CEraseBracketTask : public CCruise
{
public:
    void Execute() override;
};
} // namespace kantorel
