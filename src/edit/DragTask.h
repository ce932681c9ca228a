#pragma once
// The mouse-gesture task: one gesture on a page (press, drags, release) as one undoable
// task. The page pane makes it at the press, begins it with the pressed item, and hands
// it the press, every movement and the release; after the release the pane pushes it when
// it is undoable. Points are pane pixels: the threshold, the axis lock and the band work
// there; the hit tests get drawing units (the pane's page origin taken off).
//
// Items make their own drag tasks through the maker that InstallDragTasks registers
// (items/DragTaskMaker.h); such a task keeps the hit that started it and hands it to each
// step of the drag in TDragContext::hit.

#include "edit/ScoreTask.h"
#include "items/DragState.h"
#include "items/DragTaskMaker.h"
#include "items/ScorePos.h"
#include "model/BarHit.h"

namespace kantorel
{
class CBar;
struct CNote;
class CPagePane;
class CStaff;

// What the hooks of a gesture receive.
struct TGesture
{
    bool horizontalLock = false, verticalLock = false;
    bool moved = false;
    juce::Point<int> current, start, last; // pane pixels
    juce::Point<int> anchor;
    CBarItem* item = nullptr; // into a cell's buffer: re-found after every edit
    CPagePane* pane = nullptr;
    CTrkBar* cell = nullptr;
    juce::Point<int> step;  // pixels since the previous movement
    int slotDelta = 0;      // slots since the previous movement, across the system's measures
    int staffPos = 0;       // staff position under the pointer
    int staffPosDelta = 0;  // since the previous movement
    int pressStaff = 0, pressStaffPos = 0, pressSlot = 0;
    int row = 0; // the staff row of the track under the pointer
};

class CDragTask : public CScoreTask
{
public:
    CDragTask() = default;
    explicit CDragTask (const THit& startHit) : hit (startHit) {}
    ~CDragTask() override = default;

    // Begins the gesture on the document with the pressed item (none for a band or a
    // tool); saves the current cell (the rest of the score for a clef or key signature).
    virtual bool BeginGesture (CScore* score, const juce::String& name, CBarItem* pressed, bool cellItem);
    bool SaveRange (int firstTrack, int firstBar, int lastTrack, int lastBar) override;
    void MouseDown (juce::Point<int> point, CBarItem* pressed) override;
    void MouseDrag (juce::Point<int> point) override;
    void MouseUp (juce::Point<int> point) override;

    virtual void OnPress (TGesture& g);
    virtual void OnDrag (TGesture& g);
    virtual void OnRelease (TGesture& g);
    virtual void OnLineChange() {}

    // Makes the gesture one on a measure: a measure item pressed (a jump, an ending, a
    // tempo mark, a measure text or number) is dragged with the measure saved; without an
    // item the drag changes the measure's width (the system saved). False when a save failed.
    bool TakeMeasure (CBar& bar);
    CBar* GetMeasure() const { return measure; }

    const THit& Hit() const { return hit; }
    TDragContext StepContext() const
    {
        TDragContext c;
        c.hit = hit;
        return c;
    }
    void KeepStep (const TDragContext& c) { hit = c.hit; }
    const TGesture& Gesture() const { return gesture; }
    void SetPane (CPagePane* pane) { gesture.pane = pane; }
    bool IsCopy() const { return copy; }

    // The movement threshold of the first drag, in pane pixels.
    static constexpr int kThresholdX = 2, kThresholdY = 3;
    // The viewport scrolls while the pointer is within this many pixels of its edge, at
    // most this many pixels a step.
    static constexpr int kAutoScrollBorder = 3, kAutoScrollSpeed = 50;

protected:
    // The drawing-unit point of a pane point.
    juce::Point<int> ToDrawing (juce::Point<int> p) const;
    // Fills pos from a pane point; false without measures or systems there.
    bool HitTest (juce::Point<int> p, TScorePos& pos) const;
    // A dropped cell item whose drop lies in another track or measure moves into that
    // cell (saved first), at the drop's clock and slot.
    void MoveToDropCell (TGesture& g);
    // A dropped slur, bend or horizontal bracket that the drop re-places starts and ends on
    // the notes of its staff and voice nearest to where its anchors were dropped (a slur's
    // may be rests): it moves into the cell of the start note at that note's clock and slot,
    // the horizontal offsets keep the drawn ends (and a bend's change points) where they
    // lay, the link flags leave the old notes (unless Ctrl copied it) for the new ones, and
    // a bracket's ends go just outside its new notes. Every cell it
    // changes is saved first. False (nothing changed) when no note lies there. `first` and
    // `last` are the dropped shape's end points, which a moved slur's offsets are corrected
    // to.
    bool ReanchorSpan (TGesture& g, juce::Point<int> start, juce::Point<int> end, juce::Point<int> first,
                       juce::Point<int> last);
    // In a part view: the full score's item that the dragged one stands for takes its part
    // offsets (the twin saves that cell first).
    void CopyPartOffsetsToFullScore (TGesture& g);
    // The same for one item of a part view's cell; false when the twin's save failed.
    bool CopyItemPartOffsetsToFullScore (CTrkBar& partCell, const CBarItem& item);
    // In a part view: the full score's twin that carries the gesture's undo step there.
    void BeginPartViewTwin (const juce::String& taskName);
    // In a part view: the full score keeps the stem of a note of the part's cell, turned or
    // lengthened by the gesture, inside the twin (KeepPartStem); the twin's undo gives the
    // shown part's note its stem before the gesture, its redo the stem after it.
    void KeepStemInFullScore (const CTrkBar& partCell, const CNote& note, bool upBefore, int heightBefore);

    THit hit;
    TGesture gesture;
    bool cellItem = false;
    bool axisLockAllowed = true;
    bool firstMovePending = true;
    bool copy = false;
    bool autoScroll = true;
    int lineAtLastHook = 0;
    int hitTrack = -1, hitLine = -1, hitStaffPos = 0;
    int startTrack = 0, startBar = 0;
    TScorePos lastHit;
    CBar* measure = nullptr;
    TBarDrag measureDrag;
    // The full score's twin of a gesture in a part view.
    std::unique_ptr<CScoreTask> twin;
};

// The drag task of a beam: its hit's part is the mode (0 start, 1 whole beam, 100 end).
// The press saves the measure before the beam and the measures it spans; a moved release
// takes the tuplets of the beam's voice that lie within it along.
class CDragBeamTask : public CDragTask
{
public:
    explicit CDragBeamTask (const THit& startHit) : CDragTask (startHit) {}
    int Mode() const { return Hit().part; }
    void OnPress (TGesture& g) override;
    void OnRelease (TGesture& g) override;

    // Where a beam's ends lie: direction, end staff positions and end offsets.
    struct TBeamEnds
    {
        bool up = false;
        int startSPos = 0, endSPos = 0;
        int startVOffset = 0, endVOffset = 0;
    };
    static TBeamEnds EndsOf (const CBarItem& beam);
    // Moves the tuplets of the cell in the beam's voice that start at or after it and end
    // within it as the beam moved from `before` to where it is.
    static void TakeTuplets (CTrkBar& cell, const CBarItem& beam, const TBeamEnds& before);

private:
    TBeamEnds before;
};

// The drawing-unit point of a point of a page pane (pixels), held to the page geometry's
// range however far outside the pane it lies.
juce::Point<int> PaneToDrawing (juce::Point<int> p);

// Whether a drop that re-places the item also takes it to the nearest notes: slurs, bends
// other than slides, barres and groups.
bool ReanchorsOnDrop (const CBarItem& item);

// The full score's item that an item of a part view's cell stands for: the nth live item
// of the full score's cell with the item's type, clock and voice.
struct TFullScoreTwin
{
    int track = -1, bar = -1, nth = 0;
    CBarItem* item = nullptr;
    bool changed = false; // whether it took changed part offsets
};
// Gives that item the part offsets of `item`, the full score's cell saved in `step` (a
// task on the full score) first. False when the save failed.
bool CopyPartOffsetsToFullScore (CScore& part, CTrkBar& partCell, const CBarItem& item, CScoreTask& step,
                                 TFullScoreTwin& out);
// In a part view a note's stem turned (and with `height` lengthened) there is the part's
// own: the full score's cell keeps it as a part alteration of the note, saved in `step`
// first, which a part built again gives back. False when the save or the alteration
// fails.
bool KeepPartStem (CScore& part, const CTrkBar& partCell, const CNote& note, CScoreTask& step, bool height);
// While a task of one of a full score's part views runs through the undo list: the full
// score's step that saves what the task changes there; else null.
CScoreTask* RunningPartViewStep (CScore& score);

// Registers the edit framework's drag tasks as the items' drag-task maker (at start-up).
void InstallDragTasks();
// Ends a gesture in progress (an Undo keyed mid-gesture): its release runs at its last
// point and it is pushed or dropped like any other.
void EndGestureInProgress();
} // namespace kantorel
