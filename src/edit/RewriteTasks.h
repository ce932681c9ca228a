#pragma once
// Start-up registration of the pitch and rhythm rewrites: Transpose and the octave
// commands, Quantize Notes, the enharmonic commands, the staff changes, the Notate As
// variants, Transcribe and Notes to Raw, the drum tools, and the note values of the
// palette applied to the selection (CDurationTask, a duration index as parameter).
// Meter 4 to Meter 8 is one of the composer tools.

#include "edit/EditTasks.h"

namespace kantorel
{
void InstallRewriteTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);

// The task of a slot name (or "CMeter4ToMeter8Task", "CDurationTask"), started on the score; null for
// other names and where the command needs a selection and the score has none.
std::unique_ptr<CScoreTask> MakeRewriteTask (const juce::String& taskName, CScore& score, const juce::String& name,
                                             int cmd, int param);

// Notes to raw notes and notation again over measures firstBar..lastBar of a track,
// inside a running task: the cells are saved into that task, so its undo takes the
// notation back with the rest of its edit.
void RenotateBars (CScoreTask& running, int track, int firstBar, int lastBar);
} // namespace kantorel
