#include "model/CellItemContext.h"

#include "model/TrkBar.h"

namespace kantorel
{
CCellItemContext::CCellItemContext (const CTrkBar& c)
    : cell (c), score (c.score), bar (c.GetBar()), staff (c.GetStaff()), line (c.GetLine()), track (c.GetTrack())
{
}
} // namespace kantorel
