#include "model/DrawContext.h"

namespace kantorel
{
namespace
{
TDrawContext drawContext;
}

TDrawContext& DrawContext()
{
    return drawContext;
}
} // namespace kantorel
