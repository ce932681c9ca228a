#include "model/ScoreViewer.h"

namespace kantorel
{
namespace
{
IScoreViewer* scoreViewer = nullptr;
}

void SetScoreViewer (IScoreViewer* viewer)
{
    scoreViewer = viewer;
}

IScoreViewer* ScoreViewer()
{
    return scoreViewer;
}
} // namespace kantorel
