#pragma once
// The preview pane: while the New Score dialog runs, the first page of the template it
// shows is drawn over the main view's middle, on the main view's background, at a zoom
// that fits the page into the main view.

#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
struct TShownScore;

class CPreviewPane : public CPane
{
public:
    CPreviewPane();
    void paint (juce::Graphics& g) override;
    TShownScore* score = nullptr; // the previewed document (not owned)
};

// The zoom at which the document's page fits a main view of the size: its height when the
// view is wider than high, else its width, less 90 pixels of margin. -25 for pages too
// small to measure.
int PreviewZoom (const TShownScore& shown, int viewWidth, int viewHeight);
// Shows the document in the process-wide preview pane over the main view (at its
// preview zoom, in front, without focus), or with null takes the pane away.
class CMainView;
void ShowPreviewPane (CMainView& view, TShownScore* score);
// The pane while it is shown, else null.
CPreviewPane* ShownPreviewPane();
// A document that closes leaves the pane: it shows no page until it is given another.
void ForgetPreviewedDocument (const TShownScore* score);
// Back to the start-up state (no pane).
void ResetPreviewPane();
// Where the pane lies in a main view of the size with a toolbar of the height.
juce::Rectangle<int> PreviewPaneBounds (int viewWidth, int viewHeight, int toolbarHeight);
} // namespace kantorel
