// Every test of the suite starts from fresh playback state.

#include "playback/PlaybackReset.h"
#include "support/ProcessState.h"

namespace
{
const bool registered = kantorel::test::AddProcessSetUp ([] { kantorel::ResetPlayback(); });
} // namespace
