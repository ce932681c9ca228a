/*
 * Holds the one StepInputState that callers of StepInput share, built with its defaults on the
 * first call.
 */
#include "settings/StepInputState.h"

namespace kantorel
{
StepInputState& StepInput()
{
    static StepInputState state;
    return state;
}
} // namespace kantorel
