#pragma once
// How an item hands a drag task to the edit framework without knowing the tasks: the
// edit framework registers its maker at start-up (InstallDragTasks, edit/DragTask.h), and
// an item's NewDragTask asks it for the task of its kind. The task is deleted through the
// same maker, so that items never need the task classes.

#include "items/Hit.h"

#include <memory>

namespace kantorel
{
class CDragTask;

struct TDragTaskDelete
{
    void operator() (CDragTask* task) const;
};
using TDragTaskPtr = std::unique_ptr<CDragTask, TDragTaskDelete>;

class IDragTaskMaker
{
public:
    virtual ~IDragTaskMaker() = default;
    // A plain drag task that keeps the hit which starts it.
    virtual CDragTask* NewPlainDrag (const THit& hit) = 0;
    // The drag task of a beam with its hit (part 0 start, 1 whole beam, 100 end).
    virtual CDragTask* NewBeamDrag (const THit& hit) = 0;
    virtual void Delete (CDragTask* task) = 0;
};

// Registers the maker (not owned; it lives as long as the program).
void SetDragTaskMaker (IDragTaskMaker* maker);
// The tasks of the registered maker; null when none is registered.
TDragTaskPtr NewPlainDragTask (const THit& hit);
TDragTaskPtr NewBeamDragTask (const THit& hit);
} // namespace kantorel
