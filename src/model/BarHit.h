#pragma once
// What the last hit test of a measure met: the process-wide hit state that the page
// pane's gestures, the measure's double-click action and the measure drag tasks read,
// the loop band's drag offsets, and the seams through which a measure reaches the drag
// tasks, the command dispatcher and the hit-point editor of higher floors.

#include "items/DragTaskMaker.h"
#include "items/Hit.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace kantorel
{
class CBar;
class CDragTask;
class CTrkBar;
struct CBarItem;

// Hit kinds of a measure.
namespace BarHitKind
{
constexpr int kNone = -1;
constexpr int kStaffTop = 0;    // the top line of a staff at the right barline (index: staff)
constexpr int kBeatChart = 1;   // a beat-chart pulse (index: pulse)
constexpr int kJump = 2;        // a jump item or the end-repeat area
constexpr int kBarNumber = 3;   // the measure number
constexpr int kEnding = 4;      // an ending, set by the ending drag
constexpr int kText = 5;        // a text or page text of the measure
constexpr int kLayoutMark = 6;  // a make-system or line-break mark
constexpr int kLoopHandle = 7;  // a loop handle (index: 0 start, 1 end)
constexpr int kStartRepeat = 8; // the start-repeat barline
constexpr int kHitPoint = 9;    // a video hit point (index: its place in the score's list)
} // namespace BarHitKind

struct TBarHitState
{
    int kind = BarHitKind::kNone;
    int index = 0;
    CBarItem* item = nullptr; // the item hit; null when the measure itself was hit
    CBar* bar = nullptr;      // the measure hit (or holding the item hit)
    CTrkBar* cell = nullptr;
    juce::Rectangle<int> hitPointRect; // of a hit video hit point
    // The loop band's start and end edges while a loop handle is dragged (drawing units).
    int loopStartOffset = 0, loopEndOffset = 0;
    // What a width drag has gathered.
    int widthDx = 0, widthDy = 0;

    void Reset() { *this = TBarHitState{}; }
};
TBarHitState& BarHit();

// One step of a measure drag as the drag task passes it: the horizontal delta since the
// last step (page units for a width drag, drawing units for a loop handle), the pointer's
// x (drawing units), whether the drag moved at all, and the width the task remembers.
struct TBarDrag
{
    int dx = 0;
    int pointerX = 0;
    bool moved = false;
    int rememberedWidth = 0;
};

// The drag tasks of a measure that the edit framework builds: the beat-chart, ending and
// loop drags. Registered at start-up; without them those kinds make no task.
class IBarDragTasks
{
public:
    virtual ~IBarDragTasks() = default;
    virtual CDragTask* NewBeatChartDrag (const THit& hit) = 0;
    virtual CDragTask* NewEndingDrag (const THit& hit) = 0;
    virtual CDragTask* NewLoopDrag (const THit& hit) = 0;
};
void SetBarDragTasks (IBarDragTasks* maker);
IBarDragTasks* BarDragTasks();

// What a measure's double click asks of higher floors: a command to the dispatcher
// (command id, parameter) and the editor of a video hit point (its index in the score's
// list). Empty: nothing happens.
struct TBarEditHooks
{
    std::function<void (int command, int parameter)> issueCommand;
    std::function<void (int hitPoint)> editHitPoint;
};
TBarEditHooks& BarEditHooks();
} // namespace kantorel
