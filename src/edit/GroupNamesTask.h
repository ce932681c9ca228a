#pragma once
// Group names as undo steps: creating, editing and removing one entry of the document's
// list of staff-group names. Each is a plain task that saves the list, the display flags
// and the structure (the systems' name areas follow the names) and is pushed on the
// document's undo list only when those saves succeeded.

#include "edit/ScoreTask.h"
#include "items/GroupName.h"

namespace kantorel
{
class CGroupNameTask : public CScoreTask
{
public:
    // Begins the task and makes every save; false (nothing changed) when one failed.
    bool BeginAndSave (CScore* score, const juce::String& name);
    void Exchange() override;

private:
    bool savedShowNames = false, savedShowAbbr = false;
};

// The entry of the list that labels the track (its range holds it), -1 when none.
int GroupNameOfTrack (const CScore& score, int track);

// The three edits; each is one undo step and gives false when nothing was changed (a
// failed save, an empty name, an index outside the list). Tracks are held to the score
// and put in order; the show-abbreviations flag is the dialog's.
bool CreateGroupName (CScore& score, TGroupName group, bool showAbbr);
bool EditGroupName (CScore& score, int index, TGroupName group, bool showAbbr);
bool RemoveGroupName (CScore& score, int index);
} // namespace kantorel
