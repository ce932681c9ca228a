#include "model/DrawContext.h"

namespace kantorel
{
namespace
{
TDrawContext drawContext;
}

void TDrawContext::ForgetScore (const CScore* gone)
{
    if (gone == nullptr || score != gone)
        return;
    score = nullptr;
    page = nullptr;
    line = nullptr;
    bar = nullptr;
    staff = nullptr;
    track = nullptr;
    cell = nullptr;
    scoreCurrent = false;
}

TDrawContext& DrawContext()
{
    return drawContext;
}
} // namespace kantorel
