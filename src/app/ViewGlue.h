#pragma once
// What the main view's neighbours hear when the shown document's current track changes:
// the inspector's pages, the graphic editor and the track list follow it, and the track
// list scrolls to its row. Each does nothing while its view is absent.

namespace kantorel
{
class CScore;

void CurrentTrackChanged (const CScore& score, int track, bool scroll);

// The main view's timer step: when the shown document or its current track differs from
// the last step's, CurrentTrackChanged with scrolling.
void FollowCurrentTrack();

struct ViewGlueState
{
    const CScore* score = nullptr; // the document and track of the last step (not owned)
    int track = -1;
    void Reset() { *this = ViewGlueState {}; }
};
ViewGlueState& ViewGlue();
} // namespace kantorel
