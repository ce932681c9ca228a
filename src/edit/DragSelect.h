#pragma once
// The rubber band and the insertion-tool bases. CDragSelect draws a band from the press
// point to the pointer and, at the release, hands it to the document's selection; a bare
// band only changes the selection and is never pushed. CEditTool is the base of the tools
// that create one item at the press and let the user drag it into place.

#include "edit/DragTask.h"
#include "model/Selection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
class CDragSelect : public CDragTask
{
public:
    void OnPress (TGesture& g) override;
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    // The command the page view runs after the release (0 none): the erase band clears.
    int releaseCommand = 0;
    int releaseParam = -1;
    // The select tool's band: the release is the document selection's mouse-up (a click,
    // a shift click, a double click or the rubber band) instead of a plain band pass.
    bool finishesClick = false;
};

// What the selection's mouse-up reads of a select gesture: the press's modifier keys and
// click count, the press point and the band in drawing units of the pressed page. A band
// of under three pixels each way is a click (the pointer's jitter), an empty rectangle.
TClickInput ClickInputOf (juce::Point<int> press, juce::Rectangle<int> band);

// The band between two pane points: the smaller coordinates and the distances.
juce::Rectangle<int> NormalisedBand (juce::Point<int> a, juce::Point<int> b);
// Selects what a band of pane pixels on a page covers (the cells' items whose slots and
// staves lie inside it); an empty band is a click at its origin, which selects nothing.
// With extend the band adds to the selection. The number of items selected.
int SelectBand (CScore& score, int page, juce::Rectangle<int> band, bool extend);

class CEditTool : public CDragTask
{
public:
    // Begins on the current score with no item, then creates the tool's item at the
    // current position; false when nothing could be created.
    bool StartTool (CScore* score, const juce::String& name, int toolCode);
    // Builds the item at the task's position, inserts it into the current cell and makes
    // it the dragged item.
    virtual CBarItem* CreateItem() = 0;
    // A created item is kept even without movement.
    void OnRelease (TGesture& g) override;
    void MouseDrag (juce::Point<int> point) override;
    void MouseUp (juce::Point<int> point) override;
    ~CEditTool() override;

    // The position bubble's text of a point of the page in page units (1/1200 inch):
    // "X = 1.25\"\nY = 2.50\"", free of the locale.
    static juce::String BubbleText (juce::Point<int> pageUnits);
    // The bubble shown while the tool drags (null when none).
    const juce::Component* Bubble() const { return bubble.get(); }

protected:
    int toolCode = 0;
    std::unique_ptr<juce::Label> bubble;
};
} // namespace kantorel
