#pragma once
// The item context of one cell: its staff, measure, system and document, read where they
// live. A cell builds one on the stack and installs it while its items lay out, draw or
// hit-test.

#include "items/ItemContext.h"

namespace kantorel
{
class CScore;
class CLine;
class CBar;
class CStaff;
class CTrack;
class CTrkBar;

class CCellItemContext final : public CItemContext
{
public:
    // The cell's own objects, found through the cell; any of them may be missing (a
    // cell outside a document), and then the default answers stand.
    explicit CCellItemContext (const CTrkBar& cell);

    const CTrkBar& cell;
    const CScore* score;
    const CBar* bar;
    const CStaff* staff;
    const CLine* line;
    const CTrack* track;
};
} // namespace kantorel
