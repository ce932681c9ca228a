#pragma once
// One page of the page view: the pane the score view places per page. It paints its page
// through the screen renderer, follows the pointer with the ruler markers, and turns the
// mouse gestures made on it into selection changes, undoable drag, insert and erase tasks,
// and commands for the central dispatcher (through EditState().executeCommand). Files
// dropped on it open or import, and drops from the side panels go to the panel-drop
// service. Message thread only.

#include "edit/DragTask.h"
#include "items/ItemContext.h"
#include "items/ScorePos.h"
#include "widgets/Pane.h"

#include <functional>
#include <memory>

namespace kantorel
{
struct TShownScore;
class CScore;
class CDragTask;
class CBar;
class CTrkBar;
struct CBarItem;

class CPagePane : public CPane, public juce::FileDragAndDropTarget, public juce::DragAndDropTarget
{
public:
    // What the hit classification found under the pointer.
    enum HitKind
    {
        kHitNothing = 0,
        kHitItem = 1,
        kHitMeasure = 2,
        kHitBracket = 3,
        kHitIndicator = 4,
        kHitTrackName = 5,
        kHitGroupName = 6,
        kHitStaff = 7,
        kHitOssia = 8,
        kHitTitle = 9,
        kHitHeader = 10,
        kHitInstrumentName = 11,
        kHitHollywood = 12,
        kHitAlwaysDrag = 14,
        kHitStaffArea = 16
    };

    CPagePane();
    ~CPagePane() override;

    void SetPage (int index, bool blank);
    int GetPageIndex() const { return pageIndex; }
    bool IsBlank() const { return blank; }
    virtual bool IsBlankPane() const { return false; }
    void SetEnabled (bool on) { enabled = on; }

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Hit classification of a pane point: sets the hit kind, whether the press drags an
    // item whatever the mode, and the cursor. The dispatcher calls it to refresh the cursor.
    void ClassifyHit (juce::Point<int> point);
    int GetHitKind() const { return hitKind; }
    const THitResult& GetHitNotePart() const { return hitNotePart; }
    bool HitIsItem() const { return hitIsItem; }
    CBarItem* GetPressedItem() const { return pressedItem; }
    // Opens the editor of an item; true when one opened.
    virtual bool EditItem (juce::Point<int> point, CBarItem* item);
    // The context menus of a release with the right button.
    virtual void ShowContextMenu (juce::Point<int> point);
    // The ghost of the note being entered, shown at the pointer in insert mode with the
    // note tool inside the page margins.
    juce::Component& NoteCursor() { return *noteCursor; }
    juce::Point<int> GetCursorPoint() const { return { cursorX, cursorY }; }
    // The bend-amount chooser of a right-button release on a bend's amount: a choice is
    // one undo step "Set Bend Amount". True when the press was on such an amount.
    bool ChooseBendAmount (juce::Point<int> point);

    // Drops.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    // Draws the page's contents inside the page frame; the main view installs the
    // document's page drawing (DrawShownPage). Without one the page is blank paper.
    static std::function<void (juce::Graphics&, const TShownScore&, int pageIndex, juce::Rectangle<int> page)>& PageDrawer();

    // The document the pane edits: the page view's shown document.
    static CScore* EditedScore();

protected:
    virtual void paintPaper (juce::Graphics& g, juce::Rectangle<int> page);
    // Makes the task of a press by the tool mode and starts it.
    virtual void StartGesture (juce::Point<int> point);
    std::unique_ptr<CDragTask> MakeSelectTask (juce::Point<int> point);
    // A select-mode press: the current clock, slot and staff row become the pressed ones;
    // a press on an item without shift also makes it the anchor of range selection.
    void TakeClickPosition();
    std::unique_ptr<CDragTask> MakeInsertTask (juce::Point<int> point);
    void StartErase (juce::Point<int> point);
    // Removes the clicked staff of a two-staff track as one undo step.
    bool RemoveClickedStaff();
    // Places the note cursor for a pointer position (hidden outside the margins or with
    // another tool).
    void PlaceNoteCursor (juce::Point<int> point);
    // The release of the zoom tool: the default zoom with ctrl, else the band fills the view.
    void ZoomAtRelease (juce::Rectangle<int> band, bool ctrl);
    // Pushes a finished gesture on the full score's list, or drops it and remembers its
    // release command; then runs that command.
    void FinishGesture (juce::Point<int> point);
    // Repaints what a drag step of the gesture changed.
    void RepaintStep (const CDragTask& task);
    // The task a press of the hand tool asks for: on the pressed staff the staff drag
    // (the press then counts as a staff hit), in the 100 pixels left of it the track
    // reorder, elsewhere none.
    enum class THandTask
    {
        kNone,
        kStaff,
        kMoveTrack
    };
    THandTask HandTaskAt (juce::Point<int> point);
    // In the playback-follow state a press only moves the score's cursor to the point.
    void PickPosition (juce::Point<int> point);
    // A freehand data curve: begun at a press with a data lane chosen, a point per drag
    // (held to the pressed staff's range), turned into data events at the release.
    void BeginDataCurve (juce::Point<int> point);
    void AddCurvePoint (juce::Point<int> point);
    void FinishDataCurve();
    // The release of a shift press with the expression kind: "New Expression" above the
    // staff when the point lies above its top, else below.
    void PlaceNewExpression (juce::Point<int> point);
    // The release of the page-image tool: the band's area of the page (the whole page
    // for a band under 4 pixels) is exported; the band's task is dropped.
    void ExportPageImage (juce::Point<int> point);
    // The item of the press position's cell under a pane point, with its hit part.
    CBarItem* FindCellItemAt (juce::Point<int> point, int& part);
    // The measure hit test of the press (drawing units): the pressed measure's own
    // objects and items, then those of the measures around it. The hit is left in BarHit().
    bool FindMeasureHit (juce::Point<int> p);
    void TakeMeasureHit (CBar& bar, CTrkBar* cell);
    // Whether the press fell on a head of the pressed note at that head's own position.
    bool PressedOnOwnHead() const;
    // The measure whose own buffer holds an item; none for a cell's item.
    static CBar* MeasureHolding (CScore& s, const CBarItem& item);
    TScorePos PositionAt (juce::Point<int> point);

    int pageIndex = 0;
    bool blank = false;
    bool hitIsItem = false;
    bool copyOnRelease = false;
    int hitKind = kHitNothing;
    int hitPart = 0;
    int hitHead = -1; // the head of a pressed note that was hit
    THitResult hitNotePart; // what of a pressed note was hit (part -2 the stem, kind 3 a mark)
    TScorePos hoverPos;
    bool enabled = true;
    bool mouseIsDown = false;
    CBarItem* pressedItem = nullptr; // into a buffer: cleared after every task
    bool rightButton = false, middleButton = false;
    std::unique_ptr<juce::Component> noteCursor;
    int cursorX = 0, cursorY = 0;
};

// The hand tool's drag in the band left of a staff: the release moves the pressed track
// to the place of the staff under the pointer, as its own step "Reorder Tracks" that keeps
// the selection.
class CTrackOrderDrag final : public CDragTask
{
public:
    ~CTrackOrderDrag() override;
    void OnPress (TGesture& g) override;
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    // The floating staff while the gesture lasts (null before the press and after the release).
    const juce::Component* FloatingStaff() const { return floating.get(); }

private:
    int from = -1;
    std::unique_ptr<juce::Component> floating;
};

// A page without systems (a title page): title-page texts through its menu, page items
// selected and dragged, guitar frames and texts inserted.
class CBlankPagePane : public CPagePane
{
public:
    bool IsBlankPane() const override { return true; }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void ShowContextMenu (juce::Point<int> point) override;

protected:
    void paintPaper (juce::Graphics& g, juce::Rectangle<int> page) override;
    CBarItem* clickedItem = nullptr;
};

// The framework's pop-up menu, or the installed menu service (tests answer it).
int RunPopupMenu (const juce::PopupMenu& menu, juce::Point<int> screen);
} // namespace kantorel
