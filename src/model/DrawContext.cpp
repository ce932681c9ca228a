#include "model/DrawContext.h"

#include "model/ModelState.h"

namespace kantorel
{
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
    return Model().drawContext;
}
} // namespace kantorel
