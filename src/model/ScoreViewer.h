#pragma once
// What the model asks of the view that shows the document: to bring a position into view
// after a new layout or a move of the current position. The page view registers its
// viewer at start-up (InstallScoreViewer, edit/ScoreView.h); without one nothing scrolls.

namespace kantorel
{
class IScoreViewer
{
public:
    virtual ~IScoreViewer() = default;
    virtual void ShowPosition (int track, int measure, int clock, int slot) = 0;
};

// Registers the viewer (not owned; it lives as long as the program).
void SetScoreViewer (IScoreViewer* viewer);
// The registered viewer; null when none is.
IScoreViewer* ScoreViewer();
} // namespace kantorel
