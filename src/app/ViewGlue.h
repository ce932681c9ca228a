#pragma once
// What the main view's neighbours hear when the shown document changes under them: the
// inspector's pages, the graphic editor, the track list and the mixer follow the current
// track and the tracks' controllers, the two linear views share one zoom, and commands
// find where to point their pop-overs. Each does nothing while its view is absent.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CScore;
class CBusComponent;

void CurrentTrackChanged (const CScore& score, int track, bool scroll);

// The main view's timer step: when the shown document or its current track differs from
// the last step's, CurrentTrackChanged with scrolling.
void FollowCurrentTrack();

// The mixer's strip of a track: the first track strip showing it; null when none shows it
// or there is no mixer.
CBusComponent* FindMixerStrip (int track);

// A track's controller changed (track -1 the current one, voice -1 all): the track list's
// row, the mixer strip (voice -1 or 0) and, for the current track, the inspector and the
// tool panel's mixer palette show the value.
void TrackControllerChanged (int track, int voice, int controller, int value);
// A view's control set a track's controller: the track takes it and the other views
// show it.
void ChangeTrackController (int track, int voice, int controller, int value);

// The graphic editor's zoom and scroll (graphic set) or the linear track view's.
void SetViewZoom (bool graphic, int zoom, int viewX);
// The linear zoom both linear views share, stored and shown by both.
void SetLinearZoom (int zoom);
int GetLinearZoom();
// One zoom step of the linear views: 1 from the graphic editor's zoom, or, while the
// shown score lies in scroll view under the page view, 5 from the score's own zoom.
void StepGraphicZoom (bool in);

// Where a command's pop-over points, in screen coordinates: with `item` the current
// item's bounds on its page (100, 100, 100, 100 when there is none to find), else the
// track list's row.
juce::Rectangle<int> GetPopupAnchor (int row, bool item);

// The glue's hooks into the views and the item commands (at start-up).
void InstallViewGlue();
// The page view as the linear views see it: shown or not, its zoom, scroll and width.
void InstallPageLink();
// The main view timer's step: a graphic editor lying under the page view takes the page's
// horizontal position (and, through its widths, its zoom).
void FollowPageView();

struct ViewGlueState
{
    const CScore* score = nullptr; // the document and track of the last step (not owned)
    int track = -1;
    int pageX = -1; // the page view's position the graphic editor last followed
    void Reset() { *this = ViewGlueState {}; }
};
ViewGlueState& ViewGlue();
} // namespace kantorel
