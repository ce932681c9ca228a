/*
 * Applies palette commands to the selected items and switches the score's transposed display. The
 * two tasks built on CCruise share one pattern: Start checks the command or parameter and can
 * refuse before the base class begins, OnItem alters one item and raises touched, and OnVoiceDone
 * updates the cell only when touched is set, then lowers it for the next voice. The transposition
 * task saves what it will alter, toggles the score, and inverts the flag again on each Exchange.
 */
#include "edit/PaletteCommandTasks.h"

#include "edit/SymbolTool.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"
#include "widgets/ToolStateTables.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Deleted marks don't count, so a note whose mark of this kind was deleted can take a new one.
bool HasMarkOfKind (const CRawHead& head, int kind)
{
    for (int i = 0; i < head.GetMarkCount(); ++i)
        if (const auto* m = head.GetMark (i); m != nullptr && m->kind == kind && ! m->IsDeleted())
            return true;
    return false;
}
} // namespace

// ---- CAddMarkTask

bool CAddMarkTask::MarkOfCommand (int commandId, int& markCode, int& markVariant)
{
    // Set before any test, so a refused command leaves -1 and 0 and not the values of an earlier
    // call.
    markCode = -1;
    markVariant = 0;
    if (commandId >= cmd::OrnamentPalette && commandId <= cmd::JazzPalette)
    {
        PaletteSymbolOf (commandId, markCode, markVariant);
        return TNoteMark::IsKnownKind (markCode);
    }
    if (commandId != cmd::AddMark)
        return false;
    // The jazz and guitar palettes send this id for the tool chosen on them: the mark is the
    // one a click on the page with that tool puts on a note.
    const auto& tools = ToolState();
    if (tools.palette != kPaletteJazz && tools.palette != kPaletteGuitar)
        return false;
    // Code and variant come from the tool state here, so this one id yields different marks as the
    // chosen tool changes.
    GetInsertSymbol (markCode, markVariant);
    return CSymbolTool::InsertsMark (tools.palette, markCode);
}

// MarkOfCommand writes straight into the members code and variant, which OnItem reads for every
// item. The palette choices are fetched once, so all notes of one run get the same ones.
bool CAddMarkTask::Start (CScore* document, const juce::String& taskName, int cmd, int param)
{
    touched = false;
    if (! MarkOfCommand (cmd, code, variant))
        return false;
    choices = CSymbolTool::PaletteChoices();
    return CCruise::Start (document, taskName, cmd, param);
}

void CAddMarkTask::OnItem()
{
    if (item == nullptr || cell == nullptr || (item->type != ItemType::kNote && item->type != ItemType::kRest))
        return;
    const auto mark = CSymbolTool::MarkFor (*item, code, variant, CellItems(), choices);
    auto& head = static_cast<CRawHead&> (*item);
    // A note that has the mark already keeps its one; a free symbol may be put again.
    if (! head.CanTakeMark (mark.kind) || (mark.kind != 250 && HasMarkOfKind (head, mark.kind)))
        return;
    auto* grown = CSymbolTool::PutMark (cell->Items(), *item, mark);
    if (grown == nullptr)
        ThrowTaskMemoryError();
    grown->SetChanged (true);
    // PutMark returns the item to use from here on; the walk must continue from it, and the old
    // pointer and head are not to be used again.
    item = grown;
    touched = true;
    SetChanged();
}

void CAddMarkTask::OnVoiceDone()
{
    if (! touched || cell == nullptr)
        return;
    touched = false;
    cell->InvalidateItems();
    cell->UpdateChangedItems();
    Relayout();
    AddCellUpdate (curTrack, curBar);
}

// ---- CChangeDrumPitchTask

bool CChangeDrumPitchTask::Start (CScore* document, const juce::String& taskName, int cmd, int param)
{
    touched = false;
    // OnItem narrows the parameter to uint8_t without another check, so the range has to be
    // settled here.
    if (param < 0 || param > 127)
        return false;
    return CCruise::Start (document, taskName, cmd, param);
}

void CChangeDrumPitchTask::OnItem()
{
    if (item == nullptr || cell == nullptr || track == nullptr || ! track->IsDrums() || item->type != ItemType::kNote)
        return;
    auto& note = static_cast<CRawNote&> (*item);
    // Capped by the number of heads the record's size has room for, so the loops stay inside the
    // note.
    const int count = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
    bool picked = false;
    for (int h = 0; h < count; ++h)
        picked = picked || note.Head (h).IsSelected();
    int sPos = 0, headType = 0;
    // When the pitch has no drum place, only the pitch changes; staff position, head type and
    // accidental stay as they were.
    const bool mapped = CellItems().GetDrumPlace (parameter, sPos, headType);
    for (int h = 0; h < count; ++h)
    {
        if (picked && ! note.Head (h).IsSelected())
            continue;
        auto& head = note.Head (h);
        head.pitch = (uint8_t) parameter;
        if (mapped)
        {
            // Clamped before narrowing: a position of 130 becomes 127, where a bare cast would
            // wrap it to -126.
            head.sPos = (int8_t) std::clamp (sPos, -128, 127);
            head.SetHeadType (headType);
            head.SetAccidental (0);
        }
    }
    note.SetChanged (true);
    touched = true;
    SetChanged();
}

void CChangeDrumPitchTask::OnVoiceDone()
{
    if (! touched || cell == nullptr)
        return;
    touched = false;
    // Heads were altered in place and no item was added or replaced, so InvalidateItems is not
    // called here as it is for marks.
    cell->UpdateChangedItems();
    Relayout();
    AddCellUpdate (curTrack, curBar);
}

// ---- CFlipTransposeTask

bool CFlipTransposeTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    return Begin (document, taskName);
}

void CFlipTransposeTask::Execute()
{
    if (score == nullptr || ! SaveAll())
        return;
    // The notes of the tracks that show other pitches or another clef when transposed.
    const int lastBar = score->GetBars().Count() - 1;
    // A score without measures gives a lastBar of -1, which keeps the loop from running.
    for (int t = 0; t < score->GetTracks().Count() && lastBar >= 0; ++t)
    {
        const auto& track = score->GetTracks()[t];
        const bool fixedPitch = track.IsDrums() || track.IsTablature();
        if (! fixedPitch && (track.transposeSteps != 0 || track.transposeClef != track.clef))
            if (! SaveCells (t, 0, t, lastBar))
                return;
    }
    score->ToggleTransposed();
    SetRepaintAll();
    SetRepaintLinearViews();
    SetChanged();
}

// The base class swaps the saved data first; the flag is then inverted, so two calls in a row
// bring it back to where it started. Bar states are updated last because they must follow the new
// flag.
void CFlipTransposeTask::Exchange()
{
    CScoreTask::Exchange();
    if (! ok || score == nullptr)
        return;
    score->SetTransposed (! score->GetTransposed());
    score->UpdateBarStates();
}

void InstallPaletteCommandTasks (const std::function<void (const juce::String&, TEditTaskMaker)>& setTaskMaker)
{
    setTaskMaker ("CAddMarkTask", StartedTask<CAddMarkTask>);
    setTaskMaker ("CFlipTransposeTask", StartedTask<CFlipTransposeTask>);
    setTaskMaker ("CChangeDrumPitchTask", StartedTask<CChangeDrumPitchTask>);
}
} // namespace kantorel
