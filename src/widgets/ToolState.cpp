#include "widgets/ToolState.h"

namespace kantorel
{
ToolStateData& ToolState()
{
    static ToolStateData state;
    return state;
}
} // namespace kantorel
