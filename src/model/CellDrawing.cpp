// Cell drawing: the items of one track in one measure.

#include "model/TrkBar.h"

namespace kantorel
{
void CTrkBar::Draw (CArtist&)
{
    SetDrawContext();
}
} // namespace kantorel
