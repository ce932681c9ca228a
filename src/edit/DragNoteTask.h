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

protected:
    bool IsVelocityDrag() const { return hit.part == kVelocityPart; }
    void StepSelectedHeads (TGesture& g, bool up);
    int pressedHead = 0;
    int startSlot = 0;
    int startPitch = 0;
    int staffSteps = 0; // staff positions applied so far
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
