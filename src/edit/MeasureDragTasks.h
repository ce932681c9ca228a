#pragma once
// The drag tasks of a measure's own handles: a pulse of its beat chart, an ending over
// it, and the playback loop band's handles. The measure's hit test names the handle; the
// page pane begins the task with the measure taken (CDragTask::TakeMeasure).

#include "edit/DragTask.h"

#include <array>

namespace kantorel
{
// Moves the boundary in front of the pressed pulse (hit part = pulse index) by the slots
// the pointer travels; every cell of the measure takes its slots from the new chart.
class CDragBeatChartTask : public CDragTask
{
public:
    explicit CDragBeatChartTask (const THit& startHit) : CDragTask (startHit) {}
    void OnPress (TGesture& g) override;
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

    // The smallest pulse the drag leaves, in slots.
    static constexpr int kMinPulse = 8;

private:
    int pulse = -1;
};

// Moves an ending: its start (hit parts 0 and 1) or its end (hit part 2) to the measure
// under the pointer; the ending is re-homed in its new first measure. Other parts drag its
// label, hooks and lines as the ending itself does.
class CDragEndingTask : public CDragTask
{
public:
    explicit CDragEndingTask (const THit& startHit) : CDragTask (startHit) {}
    CDragEndingTask() = default;
    // The bar palette's ending tools: a new ending of one measure at the pressed measure
    // (a final ending, labelled "2.", when `final`), whose end then follows the drag.
    // False, with nothing changed, without that measure.
    bool BeginInsert (CScore* score, const juce::String& name, int bar, bool final);
    void MouseDown (juce::Point<int> point, CBarItem* pressed) override;
    void OnPress (TGesture& g) override;
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

private:
    bool MovesMeasures() const { return part >= 0 && part <= 2; }
    void MoveTo (TGesture& g, int newStart, int count);
    int part = -1;
    int startBar = -1, endBar = -1;
    CBarItem* inserted = nullptr; // the new ending until the press takes it
    bool insertedOne = false;
};

// Drags a handle of the playback loop band; undo gives the loop range back.
class CDragLoopTask : public CDragTask
{
public:
    explicit CDragLoopTask (const THit& startHit) : CDragTask (startHit) {}
    void OnPress (TGesture& g) override;
    void Exchange() override;

private:
    void SwapLoop();
    std::array<int32_t, 4> savedLoop {};
    bool loopSaved = false;
};
} // namespace kantorel
