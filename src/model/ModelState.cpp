#include "model/ModelState.h"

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
    shownScore = nullptr;
    fullScore = nullptr;
    DrawContext().Reset();
    nextTrackColour = 0;
    thruTarget.store (0);
    ResetPlaybackLink();
}

ModelState& Model()
{
    return modelState;
}
} // namespace kantorel
