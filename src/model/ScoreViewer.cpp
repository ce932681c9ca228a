/*
 * Keeps one viewer pointer for the whole program and passes repaint requests on to it, dropping
 * them while it is null.
 */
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

void RepaintScorePage (int pageIndex, juce::Rectangle<int> area)
{
    if (scoreViewer != nullptr)
        scoreViewer->RepaintPage (pageIndex, area);
}
} // namespace kantorel
