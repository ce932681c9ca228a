#pragma once
// The lanes of the graphic editor: the base (clock-to-x over the linear bar layout, the
// grid, the walk over the visible bars of the current track, hit tests and the mouse
// gestures that select, erase, move, stretch, transpose and draw as undoable steps), the
// piano-roll lane, the staff lane and the data lane (velocities, controllers, pitch bend,
// programs, tempo and pressure).

#include "views/LinearLayout.h"
#include "views/TrackData.h"
#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CGraphicEditor;
class CScore;
class CBar;
class CTrack;
class CTrkBar;
class CScoreTask;
struct CBarItem;
struct CRawNote;
struct TGraphicSettings;

// "C3" for pitch 60 ("C", "C#", "D", "Eb" ... with octave pitch / 12 - 2); empty outside 0..127.
juce::String PlainPitchName (int pitch);
// Deselects everything in the score, note heads included.
void DeselectEverything (CScore& score);

class CGraphicLane : public CPane
{
public:
    explicit CGraphicLane (CGraphicEditor& editor);
    ~CGraphicLane() override;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The play line at (bar, clock); bar -1 removes it.
    void SetPlayLine (int bar, int clock);
    bool HasPlayLine() const { return playLine.getParentComponent() == this; }

    // The bars a walk over [x0, x1] visits: found by binary search in the stored layout.
    std::vector<TLaneBar> BarsIn (CScore& score, float x0, float x1) const;
    static TLaneBar LaneBar (CScore& score, int index);

    // Value geometry (floating point: a lane without height gives 0 and no values).
    virtual int YToValue (int y) const;
    virtual juce::String ValueText (int y) const;
    virtual int PitchToY (int pitch, int staff) const { return -1; }
    virtual int YToPitch (int y, int& staff) const;
    virtual int GetValueTop() const { return 0; }
    virtual int GetValueBottom() const { return getHeight() - 3; }
    virtual int HeadToY (const CRawNote& note, int head) const { return -1; }
    virtual int RowHeight() const;
    virtual bool IsDataLane() const { return false; }
    bool HasValueHeight() const { return GetValueBottom() - GetValueTop() > 0; }

    // The note head (or data item) at a point; null when none.
    CBarItem* HitTest (juce::Point<int> p);
    int PressedHead() const { return pressHead; }
    // The undo step being built by the running gesture (null when none).
    CScoreTask* RunningTask() const { return task.get(); }

    // Whether the current track is shown with diamond heads (drum track and the option).
    bool DiamondHeads() const;
    // Plays (on) or silences the selected heads of a note on the current track.
    void AuditionNote (const CRawNote& note, bool on);
    // Silences every auditioned pitch (every exit of a gesture).
    void SilenceAuditions();

protected:
    friend class CGraphicEditor;
    // Calls f for each cell of the selection's tracks and measures that holds items, with
    // its track and measure; f answers false to stop.
    static void ForEachSelectedCell (CScore& score, const std::function<bool (CTrkBar& cell, int track, int bar)>& f);
    // Adds delta to the on-velocity of every selected head (held to 1..127), saving each
    // cell that changes into the running task.
    void ShiftSelectedVelocities (CScore& score, int delta);
    // Takes head h of a note drawn from x for o pixels as pressed at px: its thirds pick
    // the start edge, a move or the end edge (a diamond head always moves).
    void PressHeadZone (int h, int px, int x, int o);

    CGraphicEditor& editor;
    CPlayLine playLine;

    // Press state.
    juce::Point<int> pressPoint, lastPoint;
    int pressClock = 0, pressBar = 0;
    int pressHead = -1;
    bool startEdge = false, endEdge = false, move = false, velocityDrag = false, rubberBand = false;
    bool firstMove = true, temporaryDraw = false, moved = false, insertedNote = false;
    bool ctrlAtPress = false, shiftAtPress = false, altAtPress = false, doubleClick = false;
    bool headWasSelected = false;
    int axis = 0; // item drags: 0 undecided, 1 horizontal, -1 vertical
    juce::Rectangle<int> band;
    juce::Path parabola;
    std::vector<juce::Point<int>> drawn;
    CBarItem* draggedNote = nullptr;
    int draggedBar = -1;
    // The note the draw tool entered: its clock and pitch in draggedBar, so that it is
    // selected again once the release has notated its voice.
    int insertedClock = -1, insertedPitch = -1;
    CBarItem* draggedData = nullptr;
    std::unique_ptr<CScoreTask> task;
    CScoreTask* taskBefore = nullptr;
    std::vector<std::pair<int, int>> sounding; // (pitch, voice) auditioned
    // The document and its undo state at the press; a change ends the gesture.
    const CScore* pressScore = nullptr;
    int pressUndoIndex = 0, pressUndoCount = 0;
    bool GestureStillValid();

    // Hooks of the lanes.
    virtual void DrawRange (int x0, int x1) {}
    virtual void SelectRange (int x0, int x1);
    virtual void EraseRange (int x0, int x1);
    virtual void DrawRows (juce::Graphics& g) {}
    virtual void DrawGrid (juce::Graphics& g, CScore& score, const std::vector<TLaneBar>& bars);
    virtual bool HitItem (juce::Point<int> p, CBarItem& item, const TLaneBar& bar, bool selectedOnly) { return false; }
    virtual void FillBackground (juce::Graphics& g) {}
    virtual void DrawItems (juce::Graphics& g, CScore& score, const std::vector<TLaneBar>& bars);
    virtual void DrawItem (juce::Graphics& g, CBarItem& item, const TLaneBar& bar) {}
    virtual void DrawGesture (juce::Graphics& g);
    virtual void FinishNoteDrag();
    virtual void FinishItemDrag() {}
    virtual void TrackGesture (juce::Point<int> p);
    virtual void FirstDragMove (juce::Point<int> p);
    virtual void TimeDrag (juce::Point<int> p);
    virtual void PitchDrag (juce::Point<int> p);
    virtual void VelocityDrag (juce::Point<int> p);
    virtual void PressOnItem (juce::Point<int> p, CBarItem* hit);
    virtual void ItemDrag (juce::Point<int>) {}
    // Whether an item takes part in hit tests and range walks.
    virtual bool Candidate (const CBarItem& item) const;

    // Range operations over [x0, x1]: 0 select notes, 4 erase notes (the others are the
    // data lane's).
    enum TRangeOp
    {
        kSelectNotes = 0,
        kSelectVelocity = 1,
        kSetVelocity = 2,
        kSelectData = 3,
        kEraseNotes = 4,
        kEraseData = 5
    };
    void ApplyToRange (int op, int x0, int x1);
    virtual bool ApplyToNote (int op, CTrkBar& cell, CRawNote& note, const TLaneBar& bar);
    virtual bool ApplyToDataItem (int op, CTrkBar& cell, CBarItem& item, const TLaneBar& bar) { return false; }
    // The measure-wide items a walk visits before the cell's (the tempo view's marks).
    virtual bool ApplyToBarItems (int op, CBar& bar, const TLaneBar& laneBar) { return false; }
    virtual bool WalksBarItems() const { return false; }
    // The value a draw gesture gives at x; false when x lies outside it.
    bool GestureValueAt (int x, int& value);

    // Undo steps: a range step that is pushed only when something changed; note and
    // item drags keep theirs until the release.
    bool BeginTask (std::unique_ptr<CScoreTask> t, const juce::String& name);
    bool BeginRangeTask (const juce::String& name);
    bool SaveCell (CTrkBar& cell);
    // Pushes the running task when the gesture moved (or a range gesture ran) and it
    // changed something; drops it otherwise.
    void EndTask (bool push);

    // The note tool inserts a note at the press; the note or null.
    CRawNote* CreateNote (juce::Point<int> p);
    void SelectInsertedNote();
    // The current track, its cell in a bar, the settings.
    CTrack* CurrentTrack() const;
    const TGraphicSettings& Settings() const;
    TGraphicSettings& Settings();
    void ShowMousePosition (juce::Point<int> p);
    void RepaintEditor();
    int SnappedClockAt (int x, int& bar) const;
    void ClearGesture();
    // Sets the cursor by what the pointer is over.
    void UpdateCursor (CBarItem* hit);
};

class CPianoLane : public CGraphicLane
{
public:
    using CGraphicLane::CGraphicLane;
    int YToValue (int y) const override;
    juce::String ValueText (int y) const override;
    int PitchToY (int pitch, int staff) const override;
    int YToPitch (int y, int& staff) const override;
    int HeadToY (const CRawNote& note, int head) const override;
    int RowHeight() const override;
    int GetValueBottom() const override { return getHeight() - 1; }

protected:
    void DrawRows (juce::Graphics& g) override;
    void FillBackground (juce::Graphics& g) override;
    void DrawItem (juce::Graphics& g, CBarItem& item, const TLaneBar& bar) override;
    bool HitItem (juce::Point<int> p, CBarItem& item, const TLaneBar& bar, bool selectedOnly) override;
    void PitchDrag (juce::Point<int> p) override;
    void PressOnItem (juce::Point<int> p, CBarItem* hit) override;
};

class CStaffLane : public CGraphicLane
{
public:
    using CGraphicLane::CGraphicLane;
    int YToValue (int y) const override;
    juce::String ValueText (int y) const override;
    int PitchToY (int pitch, int staff) const override;
    int YToPitch (int y, int& staff) const override;
    int HeadToY (const CRawNote& note, int head) const override;
    int RowHeight() const override;
    int GetValueBottom() const override { return getHeight() - 1; }
    // Fits the staff space to the height; the y of each staff's middle line.
    void LayoutStaves();
    int StaffY (int staff) const;
    int StaffCount() const { return staffCount; }
    int Space() const { return space; }

protected:
    void DrawRows (juce::Graphics& g) override;
    void FillBackground (juce::Graphics& g) override;
    void DrawItem (juce::Graphics& g, CBarItem& item, const TLaneBar& bar) override;
    bool HitItem (juce::Point<int> p, CBarItem& item, const TLaneBar& bar, bool selectedOnly) override;
    void PressOnItem (juce::Point<int> p, CBarItem* hit) override;

private:
    int space = 11, staffCount = 1;
    int staffY[3] = {};
};

class CDataLane : public CGraphicLane
{
public:
    using CGraphicLane::CGraphicLane;
    void mouseDrag (const juce::MouseEvent& e) override;
    int YToValue (int y) const override;
    juce::String ValueText (int y) const override;
    bool IsDataLane() const override { return true; }
    // The y of an item's value (0..127 kinds, pitch bend, tempo); 0 for others.
    float ValueToY (const CBarItem& item) const;
    bool MatchesDataType (const CBarItem& item) const;
    // The value in effect at the start of a bar for the shown data kind, found by a walk
    // back from that bar; false when none is.
    bool ValueBefore (CScore& score, int bar, int voice, int& value) const;
    // The playback curve of a hairpin (its seven values) or a pedal line (down, lifts at
    // each change point, up) as lane x and 0..127 values; the count, 0 for other items
    // and curves the view does not show.
    struct TCurvePoint
    {
        float x = 0.0f;
        int value = 0;
    };
    static constexpr int kMaxCurvePoints = 64;
    int CurvePoints (CScore& score, const CBarItem& item, const TLaneBar& bar, TCurvePoint* out) const;
    float ValueY (int value) const;

protected:
    void DrawRange (int x0, int x1) override;
    void SelectRange (int x0, int x1) override;
    void EraseRange (int x0, int x1) override;
    void DrawRows (juce::Graphics& g) override;
    void FillBackground (juce::Graphics& g) override;
    void DrawItems (juce::Graphics& g, CScore& score, const std::vector<TLaneBar>& bars) override;
    bool HitItem (juce::Point<int> p, CBarItem& item, const TLaneBar& bar, bool selectedOnly) override;
    void FinishNoteDrag() override;
    void FinishItemDrag() override;
    void TrackGesture (juce::Point<int> p) override;
    void VelocityDrag (juce::Point<int> p) override;
    void PressOnItem (juce::Point<int> p, CBarItem* hit) override;
    bool ApplyToNote (int op, CTrkBar& cell, CRawNote& note, const TLaneBar& bar) override;
    bool ApplyToDataItem (int op, CTrkBar& cell, CBarItem& item, const TLaneBar& bar) override;
    bool ApplyToBarItems (int op, CBar& bar, const TLaneBar& laneBar) override;
    bool WalksBarItems() const override;
    bool Candidate (const CBarItem& item) const override;

private:
    void InsertDrawnData (int x0, int x1);
    void DragDataValues (juce::Point<int> p);
    void DragHairpinValue (juce::Point<int> p);
    void DrawCurve (juce::Graphics& g, CScore& score, const CBarItem& item, const TLaneBar& bar);
    void MoveDataAcrossBars();
    // Rebuilds the tempo map after a change of tempo marks at or right of x.
    void RebuildTempo (int x);
    int pressedValue = 0;
};
} // namespace kantorel
