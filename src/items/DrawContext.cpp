#include "items/DrawContext.h"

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

namespace
{
TDrawContext drawContext;
}

TDrawContext& DrawContext()
{
    return drawContext;
}
} // namespace kantorel
