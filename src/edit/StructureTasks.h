#pragma once
// The undoable tasks of the score's structure: inserting and deleting measures, pages and
// tracks, and moving a track. Each saves the structure arrays (without contents), then
// the contents that the edit moves or removes: the cells and measures from the edit point
// to the end of the score, the page items, the group names and the part records. Undo
// and redo exchange those copies, so that the document's XML is restored exactly.

#include "edit/ScoreTask.h"
#include "model/PartInfo.h"

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CPartDocuments;

class CStructureTask : public CScoreTask
{
public:
    bool Begin (CScore* score, const juce::String& name) override;
    void FreeSnapshots() override;
    void Exchange() override;

protected:
    // The structure, the contents of every cell and measure from bar `fromBar` (and of
    // every track from `fromTrack`) to the end, the page items and the part records.
    bool SaveFrom (int fromTrack, int fromBar);
    // The contents of every cell from track fromTrack and measure fromBar on, into the
    // saved structure (SaveAll first).
    bool SaveCellContents (int fromTrack, int fromBar);
    // The part records alone (once per task).
    bool SaveParts();
    // Undoes what was done so far and marks the task as not done.
    void RollBack();
    // Tells the user why the edit was refused.
    static void Refuse (const juce::String& why);

private:
    std::unique_ptr<std::vector<TPartInfo>> savedPartList;
    bool partsSaved = false;
};

// Measures: cmd 0x2400 and 0x2401 insert before the current measure, 0x2402 after it;
// param is the number of measures (below 1: one).
class CInsertMeasureTask : public CStructureTask
{
public:
    CInsertMeasureTask (int cmd, int param) : cmd (cmd), param (param) {}
    void Execute() override;

private:
    int cmd, param;
};

// Deletes param measures (below 1: one) from the current measure on.
class CDeleteMeasureTask : public CStructureTask
{
public:
    explicit CDeleteMeasureTask (int param) : param (param) {}
    void Execute() override;

private:
    int param;
};

// cmd 0x2200: a page after the current one laid out like it; 0x2202: a blank page after
// the current one.
class CInsertPageTask : public CStructureTask
{
public:
    explicit CInsertPageTask (int cmd) : cmd (cmd) {}
    void Execute() override;

private:
    int cmd;
};

// Deletes the current page with its systems and measures; the last page stays.
class CDeletePageTask : public CStructureTask
{
public:
    void Execute() override;
};

// param packs the position, the below flag and the count (commands/TrackCommands.h).
class CInsertTrackTask : public CStructureTask
{
public:
    explicit CInsertTrackTask (int param) : param (param) {}
    void Execute() override;
    // The index of the first track inserted, -1 when none was.
    int GetFirstInserted() const { return firstInserted; }

private:
    int param;
    int firstInserted = -1;
};

// Moves track `from` to index `to`.
class CMoveTrackTask : public CStructureTask
{
public:
    CMoveTrackTask (int from, int to) : from (from), to (to) {}
    void Execute() override;

private:
    int from, to;
};

// Deletes one track as one undoable step (for callers that hold the document; the
// dispatcher's delete-track slot is filled by the edit framework).
class CTrackDeleteStep : public CStructureTask
{
public:
    explicit CTrackDeleteStep (int track) : track (track) {}
    void Execute() override;

private:
    int track;
};

// Removes one part record of the full score; undo brings it back whichever document
// is shown, since the step lives in the full score's list. Undo and redo keep the
// score's shown part on the same record (its index moves with the list; -1 when the
// shown record is the one removed).
class CDeletePartTask : public CStructureTask
{
public:
    explicit CDeletePartTask (int part) : part (part) {}
    void Execute() override;
    void Exchange() override;

private:
    int part;
};

// Deletes part `part` of the full score as the step "Delete Parts" on the full score's
// undo list. The part documents are freed first (when given), so that none shows a
// record that is gone. False when there is no such part.
bool DeletePart (CScore& full, int part, CPartDocuments* documents);

// Makes a task by its slot name and starts it on the score (the dispatcher's task-maker
// form), and what registers one under its name.
using TStructureTaskMaker =
    std::function<std::unique_ptr<CScoreTask> (CScore& score, const juce::String& name, int cmd, int param)>;
using TTaskMakerSetter = std::function<void (const juce::String& taskName, TStructureTaskMaker maker)>;
// Registers the makers of "CInsertMeasureTask", "CDeleteMeasureTask", "CInsertPageTask",
// "CDeletePageTask" and "CInsertTrackTask" (start-up passes the dispatcher's SetTaskMaker).
void InstallStructureTasks (const TTaskMakerSetter& setTaskMaker);
} // namespace kantorel
