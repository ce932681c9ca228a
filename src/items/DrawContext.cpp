/*
 * Clears six place pointers; page and bar index, zoom and colours stay.
 */
#include "items/DrawContext.h"

namespace kantorel
{
void TDrawContext::ForgetPlaces()
{
    page = nullptr;
    line = nullptr;
    bar = nullptr;
    staff = nullptr;
    track = nullptr;
    cell = nullptr;
}
} // namespace kantorel
