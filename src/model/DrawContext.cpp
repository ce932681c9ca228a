/*
 * Forgets the drawing context's score and the places within it when that score goes away; a null
 * or a different score leaves everything as it was.
 */
#include "model/DrawContext.h"

#include "model/ModelState.h"

namespace kantorel
{
void TDrawContext::ForgetScore (const CScore* gone)
{
    if (gone == nullptr || score != gone)
        return;
    score = nullptr;
    ForgetPlaces();
    scoreCurrent = false;
}

void TDrawContext::ForgetPlaces()
{
    page = nullptr;
    line = nullptr;
    bar = nullptr;
    staff = nullptr;
    track = nullptr;
    cell = nullptr;
}

TDrawContext& DrawContext()
{
    return Model().drawContext;
}
} // namespace kantorel
