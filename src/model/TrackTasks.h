#pragma once
// The undoable tasks that track operations start: the tasks live on the edit floor, which
// registers one ITrackTasks at start-up. Without it the voice change is made directly (no
// undo entry) and the notation task is not run.

#include <functional>
#include <utility>
#include <vector>

namespace kantorel
{
class CScore;

class ITrackTasks
{
public:
    virtual ~ITrackTasks() = default;
    // The voice task "Change Voice" (command 9680 + voice, parameter voice): saves the
    // tracks and the cells given as (track, measure), then makes the track's own change
    // (change, may be empty), pushes itself onto the document's undo list and moves the
    // notes of the document's selection into the voice.
    virtual void ChangeVoice (CScore& score, int voice, const std::vector<std::pair<int, int>>& cells,
                              const std::function<void()>& change) = 0;
    // The notate-as task (command 9649) over the document's selection: its cells are saved
    // into the task being built, or into a task of its own that goes on the undo list.
    virtual void NotateSelection (CScore& score) = 0;
};
ITrackTasks* TrackTasks();
void SetTrackTasks (ITrackTasks* tasks);
} // namespace kantorel
