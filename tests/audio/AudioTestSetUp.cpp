// Every test of the suite starts from fresh audio and playback state.

#include "audio/AudioEngine.h"
#include "playback/PlaybackReset.h"
#include "support/ProcessState.h"

namespace
{
const bool registered = kantorel::test::AddProcessSetUp ([] {
    kantorel::ResetAudio();
    kantorel::ResetPlayback();
});
} // namespace
