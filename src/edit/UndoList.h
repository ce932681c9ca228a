#pragma once
// The operations of a document's undo list that run tasks: it takes the score, whose
// entries it pushes, exchanges and names. The list itself (its entries, index and the
// running entry) belongs to the document (model/Score.h).

#include "model/Score.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kantorel
{
class CScoreTask;

class CUndoList
{
public:
    explicit CUndoList (CScore& score) : score (score) {}

    // Runs a new task: its dialog, its change and refresh; pushes it when it is ok and
    // changed. A task that throws is exchanged back and dropped.
    void DoTask (std::unique_ptr<CScoreTask> task);
    // Pushes a performed task: drops the redo tail, then at 1000 done entries the 99
    // oldest; while the entries' saved copies hold more than the budget, the oldest go
    // the same way, 99 at a time (the new entry stays).
    void AddTask (std::unique_ptr<CScoreTask> task);
    void Undo();
    void Redo();
    // "Undo" or "Redo", with a space and the task's name when there is one (read from
    // the full score).
    juce::String GetUndoText() const;
    juce::String GetRedoText() const;
    CScoreTask* GetTaskAt (int i) const;
    // The task last pushed or being built; null when there is none.
    CScoreTask* GetCurrentTask() const;

private:
    // An undo or redo changed the document: its full score and the score worked on are
    // marked modified.
    void MarkChanged (CScore& full);
    CScore& score;
};

// Undo and redo on the full score of the shown document; RemoveLastTask on the shown
// document.
void UndoTask();
void RedoTask();
void RemoveLastTask();
} // namespace kantorel
