#pragma once
// A page of a score drawn as the page view draws it: into a graphics context at the
// score's zoom, into a picture at a resolution, or through a recording context that keeps
// the boxes of what was drawn.

#include "render/DrawRecord.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kantorel
{
class CScore;
class CArtist;

// Draws page pageIndex of a score (the scroll view's page in scroll view) into g at the
// score's current zoom, with the page's origin at g's origin. The score is current while
// it draws and the document shown before is shown again after. forOutput leaves out the
// screen-only marks (placeholders, margins, selection, handles), as printing does.
// False when there is no such page or it is blank.
bool DrawScorePage (CScore& score, int pageIndex, juce::Graphics& g, bool forOutput);
// The same through a renderer of the caller's (the printing renderer draws on its device
// and takes no graphics context): the renderer is current while the page draws. printing
// draws the page as paper shows it: the items take their printing branch (no selection
// colours, handles or part-offset marks).
bool DrawScorePageWith (CScore& score, int pageIndex, CArtist& artist, juce::Graphics* g, bool forOutput,
                        bool printing = false);

// Sets a score's zoom while it lives.
struct TScoreZoomScope
{
    TScoreZoomScope (CScore& s, int zoom);
    ~TScoreZoomScope();
    TScoreZoomScope (const TScoreZoomScope&) = delete;
    TScoreZoomScope& operator= (const TScoreZoomScope&) = delete;
    CScore& score;
    int saved;
};

// The page zoom that shows a page at dpi dots per inch (page units are 1/1200 inch and
// draw at (zoom + 25) / 1600 pixels each), within the zoom's range.
int ZoomForDpi (int dpi);

// Page pageIndex drawn for output into a white picture at dpi (the score's zoom is set
// for it and restored after); an invalid image when there is no such page.
juce::Image PagePicture (CScore& score, int pageIndex, int dpi);

// What a page draws for output, as boxes at the score's current zoom.
std::vector<TDrawBox> RecordPageBoxes (CScore& score, int pageIndex);
} // namespace kantorel
