// System drawing: what of a system belongs to no single measure.

#include "model/Line.h"

#include "model/Staff.h"

namespace kantorel
{
void CLine::Draw (CArtist& artist)
{
    if (! staves)
        return;
    for (int s = 0; s < staves->Count(); ++s)
        staves->GetAt (s)->Draw (artist);
}
} // namespace kantorel
