/*
 * Keeps one shared state, made on first use and alive until exit.
 */
#include "widgets/EditTools.h"

namespace kantorel
{
TEditToolState& EditTools()
{
    static TEditToolState state;
    return state;
}
} // namespace kantorel
