/*
 * Hides, shows or resizes the stems of notes, depending on the command id. RunDialog puts the
 * chosen height into the shared note options, OnItem applies the command to a note, and
 * OnVoiceDone updates the cell when OnItem asked for it through rebeam.
 */
#include "edit/StemTask.h"
#include "edit/EditTasks.h"

#include "edit/StemDlg.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>

namespace kantorel
{
int CStemTask::ExtensionOf (int height)
{
    // The result is the difference from the default height, limited to the allowed range; the
    // default height itself gives 0 before the clamp.
    return std::clamp (height - NoteTaskOptionsData::kDefaultStemHeight, kMinExtension, kMaxExtension);
}

bool CStemTask::RunDialog()
{
    if (commandId != cmd::StemHeight)
        return true;
    // The dialog works on a copy, so cancelling leaves the stored height as it was. A
    // runStemDialog function set in the options takes the place of the real dialog.
    auto& o = NoteTaskOptions();
    int height = o.stemHeight;
    if (! (o.runStemDialog ? o.runStemDialog (height) : RunStemDialog (height)))
        return false;
    o.stemHeight = height;
    return true;
}

void CStemTask::OnItem()
{
    if (item == nullptr || cell == nullptr || item->type != ItemType::kNote)
        return;
    auto& note = static_cast<CNote&> (*item);
    switch (commandId)
    {
        case cmd::HideStem:
            // A stemless note cannot hang from a beam: it leaves it and the beam is rebuilt.
            if (note.HasBeam())
            {
                if (auto* beam = cell->FindBeam (note))
                    beam->SetChanged (true);
                note.SetHasBeam (false);
                rebeam = true;
            }
            note.SetFlag (CRawNote::kHideStem, true);
            break;
        case cmd::ShowStem:
            note.SetFlag (CRawNote::kHideStem, false);
            break;
        case cmd::StemHeight:
            if (note.HasBeam())
            {
                auto* beam = cell->FindBeamStartingAt (note);
                if (beam == nullptr)
                    beam = cell->FindBeamEndingAt (note);
                if (beam == nullptr)
                    beam = cell->FindBeam (note);
                if (beam != nullptr)
                    beam->SetChanged (true);
                rebeam = true;
            }
            note.SetStemHeight (ExtensionOf (NoteTaskOptions().stemHeight));
            break;
        default:
            return;
    }
    SetChanged();
}

void CStemTask::OnVoiceDone()
{
    if (! rebeam || cell == nullptr)
        return;
    // Cleared here so that a later voice updates the cell only when its own notes ask for it.
    rebeam = false;
    cell->RecalcClocks();
    cell->UpdateChangedItems();
}

void InstallStemTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    // Both names make the same class; the command id decides what it does.
    setTaskMaker ("CStemTask", StartedTask<CStemTask>);
    setTaskMaker ("CStemHeightTask", StartedTask<CStemTask>);
}
} // namespace kantorel
