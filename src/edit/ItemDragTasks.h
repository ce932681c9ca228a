#pragma once
// Drags of the parts of a note: its stem (the length, flipping when pulled through the
// note) and one of its marks (the mark's offsets, flipping sides past the note).

#include "edit/DragTask.h"

#include <algorithm>
#include <functional>

namespace kantorel
{
class CCellItemContext;
struct CNote;

class CDragStemTask : public CDragTask
{
public:
    // The stem adjustment (quarter spaces beyond the default 3.5 spaces) for a pointer
    // `distance` drawing units from the head nearest the stem end along the stem, with
    // spaces of `space` units: at most 63; a negative distance flips the stem.
    struct TStemDrag
    {
        int height = 0;
        bool flip = false;
    };
    static TStemDrag StemForDistance (int distance, int space);

    void OnPress (TGesture& g) override;
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

private:
    bool pressUp = false; // the stem at the press
    int pressHeight = 0;
};

// The accidental of one head of a note, dragged sideways: its offset (4 hundredths of a
// space a unit, left of the head) follows the pointer within 0..255. With automatic
// spacing on, the release respaces the measure and justifies its system.
class CDragAccTask : public CDragTask
{
public:
    explicit CDragAccTask (int headIndex) : head (headIndex) {}
    // The offset after a horizontal move of dx hundredths of a space (right positive).
    static int OffsetAfter (int offset, int dx) { return std::clamp (offset - dx / 4, 0, 255); }
    void OnPress (TGesture& g) override;
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

private:
    int head = 0;
    int pending = 0; // pixels x 100 not yet a whole offset unit
};

class CDragMarkTask : public CDragTask
{
public:
    explicit CDragMarkTask (int markIndex) : mark (markIndex) {}
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

private:
    int mark = 0;
    juce::Point<int> pending;
};
// "add pedal point": Alt on a pedal's line gives the pedal a change point at the pressed
// slot (the record grows by one point at the front), which the rest of the gesture drags.
class CDragPedalTask : public CDragTask
{
public:
    explicit CDragPedalTask (const THit& startHit) : CDragTask (startHit) {}
    // Begins "add pedal point" on a pedal of the cell: saves the cell, adds the point at
    // the slot and makes it the part dragged. False when the pedal cannot grow.
    bool BeginAddPoint (CScore* score, CTrkBar& cell, CBarItem& pedal, int slot);
    // Keeps the new point as the part dragged (the base press starts at the item's start).
    void OnPress (TGesture& g) override
    {
        const THit keep = hit;
        CDragTask::OnPress (g);
        hit = keep;
    }
    // Adds the point to the pedal of the cell at the slot (measures and slots from the
    // pedal's own); the moved record, or null when the cell cannot grow (nothing changed).
    static CBarItem* AddPoint (CTrkBar& cell, CBarItem& pedal, int barOffset, int slot);
};

// Two or more selected items dragged together: each selected item other than notes, rests
// and beams moves its offsets by the same amount; the selection's range is saved.
class CDragGroupTask : public CDragTask
{
public:
    bool BeginGroup (CScore* score);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    // Moves the selected items of the saved range by hundredths of a space; how many moved.
    int MoveSelectedBy (int dx, int dy);
    // In a part view: drags the selected items of the saved range by a step of drawing
    // units, as each one's own drag moves it there (by its part offsets); how many moved.
    int DragSelectedInPart (juce::Point<int> step);

private:
    // The selected items the group moves: every kind but notes, rests and beams.
    static bool IsMovedKind (const CBarItem& i);
    // Calls act on every moved item of the dragged range with its cell and the cell's
    // context, counts them and marks their cells changed.
    int ForMovedItems (const std::function<void (CBarItem&, CTrkBar&, const CCellItemContext&)>& act);
    int firstTrack = 0, firstBar = 0, lastTrack = -1, lastBar = -1;
    juce::Point<int> pending;
};
} // namespace kantorel
