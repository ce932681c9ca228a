/*
 * Keeps the process's one model state, whose reset also resets playback link and note entry.
 */
#include "model/ModelState.h"
#include "model/NoteEntry.h"

namespace kantorel
{
void ResetPlaybackLink(); // PlaybackLink.cpp
}

namespace kantorel
{
namespace
{
ModelState modelState;
}

void ModelState::Reset()
{
    // Only the pointers are cleared; the scores are not deleted here.
    shownScore = nullptr;
    fullScore = nullptr;
    nextTrackColour = 0;
    generatingPart = false;
    thruTarget.store (0);
    ResetPlaybackLink();
    NoteEntry().Reset();
}

ModelState& Model()
{
    return modelState;
}
} // namespace kantorel
