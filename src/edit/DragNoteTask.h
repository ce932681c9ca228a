#pragma once
// Note dragging and note insertion with the mouse. CDragNoteTask moves, copies and
// re-pitches the pressed note, rest or raw note of one cell and sets velocities;
// CInsertNoteTask enters a new note or rest at the pressed position from the tool state
// and then lets the user drag it like any other note.

#include "edit/DragTask.h"

namespace kantorel
{
class CDragNoteTask : public CDragTask
{
public:
    // The hit part of a head's velocity bar.
    static constexpr int kVelocityPart = 200;

    void OnPress (TGesture& g) override;
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

    // The velocity bar of the pressed head (pane pixels), given by the view that shows it.
    void SetVelocityBar (juce::Rectangle<int> bar) { velocityBar = bar; }
    // The velocity of a point inside a velocity bar: (bottom - y) / height x 128, held to
    // 1..127; -1 for a bar of height 0 or less, which gives no velocity.
    static int VelocityAt (int barBottom, int barHeight, int y);
    int PressedHead() const { return pressedHead; }

    // Whether the press changes the start of a raw note (its left half) rather than its
    // length; whether a Ctrl drag of a fret head sets the head instead.
    bool IsStartEdge() const { return startEdge; }
    bool IsSetNoteHead() const { return setHead; }
    // The lowest lengths an edge drag leaves: from the start edge, from the end.
    static constexpr int kMinStartLength = 15, kMinLength = 16;

protected:
    bool IsVelocityDrag() const { return hit.part == kVelocityPart; }
    bool DragsLength (const CBarItem& n) const;
    void StepSelectedHeads (TGesture& g, bool up);
    void StepFretHead (TGesture& g, bool up);
    void DragEdge (TGesture& g);
    // The tie chain of the pressed head takes the length change (shortening drops tied
    // continuations from the end, lengthening goes to the last).
    void SpreadOverTieChain (TGesture& g);
    int pressedHead = 0;
    int startSlot = 0;
    int startPitch = 0;
    int staffSteps = 0; // staff positions applied so far
    int stepBase = 0;   // the staff position the steps count from
    int pressLength = 0, chainLength = 0;
    int restStart = 0; // the pressed rest's staff position
    // How far from the middle line a note is entered or dragged and a rest dragged, in
    // staff positions (ten ledger lines): a click far off the staff stops there.
    static constexpr int kStaffReach = 24;
    bool startEdge = false;
    bool setHead = false;
    juce::Rectangle<int> velocityBar;
};

class CInsertNoteTask : public CDragNoteTask
{
public:
    // Enters a note or rest at the position from the tool state; false when the entry
    // failed (the creator then drops the task).
    bool BeginInsert (CScore* score, const juce::String& name, const TScorePos& at);
    void OnRelease (TGesture& g) override;
    void MouseUp (juce::Point<int> point) override;
    // Whether the release kept the entry (declining the over-full measure drops it).
    bool IsKept() const { return kept; }

private:
    bool kept = true;
};
} // namespace kantorel
