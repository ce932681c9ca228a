/*
 * Splits the selected measures of one track onto several, and writes an expression with a program
 * change at the current position. Both tasks take the same path: Start checks the document and
 * position, RunDialog settles the choice, and Execute saves what will change before it edits. The
 * hooks object is shared state: it supplies the dialogs and carries the last accepted choice from
 * one run to the next. In the split, each target cell first gets a full copy of the source cell
 * and is then thinned to its part, so the source cell has to be thinned last.
 */
#include "edit/TrackCommandTasks.h"

#include "edit/EditState.h"
#include "items/Expression.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/FontTable.h"
#include "widgets/ComboFillers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

namespace kantorel
{
namespace
{
bool IsNote (const CBarItem& i)
{
    return i.type == ItemType::kNote || i.type == ItemType::kRawNote;
}
} // namespace

TTrackTaskHooks& TrackTaskHooks()
{
    static TTrackTaskHooks hooks;
    return hooks;
}

// ---- CExplodeTask

bool CExplodeTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    if (document == nullptr || document->IsEmpty())
        return false;
    const auto& sel = document->GetSelection();
    // The measures of one track.
    if (sel.firstTrack != sel.lastTrack || sel.lastTrack < 0 || sel.lastTrack >= document->GetTracks().Count()
        || sel.lastBar < 0 || sel.firstBar > sel.lastBar)
        return false;
    source = sel.firstTrack;
    // The selection may reach past the score, so it is cut to existing measures: 8 to 12 in a
    // score of 10 measures becomes 8 to 9. A selection wholly past the end leaves lastBar below
    // firstBar, and the loops over the range then do nothing.
    firstBar = std::max (0, sel.firstBar);
    lastBar = std::min (sel.lastBar, document->GetBars().Count() - 1);
    return Begin (document, taskName);
}

bool CExplodeTask::RunDialog()
{
    auto& hooks = TrackTaskHooks();
    // The dialog works on a copy, so a cancelled dialog leaves the remembered choice as it was.
    choice = hooks.explode;
    if (hooks.runExplodeDialog && ! hooks.runExplodeDialog (choice))
        return false;
    hooks.explode = choice;
    return true;
}

// Fills voices in ascending order in both modes, and KeepPart uses it to turn a part number into a
// voice: voices 0 and 2 in use give {0, 2}, so part 1 is voice 2. Rests make a voice count as used
// but add nothing to the chord width.
int CExplodeTask::CountParts (std::vector<int>& voices) const
{
    std::set<int> used;
    int widest = 0;
    for (int b = firstBar; b <= lastBar; ++b)
    {
        const auto* cell = score->GetTrkBar (source, b);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        {
            if (! IsNote (*i) && i->type != ItemType::kRest)
                continue;
            used.insert (i->GetVoice());
            if (IsNote (*i))
                widest = std::max (widest, (int) static_cast<const CRawNote&> (*i).GetHeadCount());
        }
    }
    voices.assign (used.begin(), used.end());
    return std::min (choice.byVoice ? (int) voices.size() : widest, kMaxParts);
}

// Fills targets so that entry k - 1 is the track of part k; part 0 stays on the source and has no
// entry. On false nothing may be written to the tracks.
bool CExplodeTask::PrepareTargets (int parts, std::vector<int>& targets)
{
    // Every track from the source on may move or change: structure and contents are kept.
    if (! SaveFrom (source, -1) || ! SaveGroupNames())
        return false;
    for (int k = 1; k < parts; ++k)
    {
        const int below = source + k;
        // Existing tracks serve as long as there are any, then new ones are made. With 5 tracks,
        // source 3 and 4 parts, part 1 goes to track 4 and parts 2 and 3 get inserted tracks.
        if (! choice.newTracks && below < score->GetTracks().Count())
        {
            targets.push_back (below);
            continue;
        }
        const int made = score->InsertTrack (below - 1, true);
        // A negative result is a problem code. Earlier passes may already have inserted tracks, so
        // the task is rolled back before it refuses.
        if (made < 0)
        {
            RollBack();
            Refuse (CScore::InsertTrackProblem (made));
            return false;
        }
        // The new track reads and plays as the exploded one.
        const auto& from = score->GetTracks()[source];
        auto& to = score->GetTracks()[made];
        to.SetTrackType (from.trackType, from.clef, from.transposeClef, true);
        to.transposeSteps = from.transposeSteps;
        to.rangeHigh = from.rangeHigh;
        to.rangeLow = from.rangeLow;
        for (int v = 0; v < CTrack::kNumVoices; ++v)
        {
            to.voices[v] = from.voices[v];
            // A plug-in instance belongs to one track.
            to.voices[v].node = -1;
        }
        // Part 1 is the second part, hence k + 1: "Piano" is followed by "Piano 2" and "Piano 3".
        to.SetName (from.GetName() + " " + juce::String (k + 1));
        targets.push_back (made);
    }
    return true;
}

// Thins a cell holding all of the source's items down to one part. By chord, rests, single notes
// and other items stay in every part; by voice, whatever lies in another voice goes, whatever its
// type.
void CExplodeTask::KeepPart (CTrkBar& cell, int part, const std::vector<int>& voices) const
{
    if (! cell.HasBuffer())
        return;
    auto& items = cell.Items();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        i->Ops().DeselectAll (*i);
        if (choice.byVoice)
        {
            // The part's voice stays, as the first voice of its track.
            if (i->GetVoice() != voices[(size_t) part])
                i->MarkDeleted();
            else
                i->SetVoice (0);
            continue;
        }
        if (! IsNote (*i))
            continue;
        auto& note = static_cast<CRawNote&> (*i);
        const int count = note.GetHeadCount();
        if (count <= 1)
            continue;
        // Part k takes the k-th highest head; a smaller chord doubles its lowest.
        std::array<int, 64> order {};
        const int n = std::min (count, (int) order.size());
        for (int h = 0; h < n; ++h)
            order[(size_t) h] = h;
        // Ranks head indexes, not the heads. Pitches 60, 67, 64 give the order 1, 2, 0: part 0
        // keeps head 1, part 2 keeps head 0, and part 3 is held to the last rank and keeps head 0
        // as well. Equal pitches stay in head order.
        std::stable_sort (order.begin(), order.begin() + n,
                          [&] (int a, int b) { return note.Head (a).pitch > note.Head (b).pitch; });
        const int keep = order[(size_t) std::min (part, n - 1)];
        // The ties of the heads that go, go with them.
        for (int h = 0; h < count; ++h)
            if (h != keep)
                if (auto* tie = cell.FindTieFrom (note, h); tie != nullptr && tie->type == ItemType::kTie)
                    tie->MarkDeleted();
        // Going down from the top keeps the indexes still to be visited, and keep itself, valid
        // while heads above them disappear.
        for (int h = count - 1; h >= 0; --h)
            if (h != keep)
                note.RemoveHead (h);
        note.SetChanged (true);
    }
    // Items were only marked as deleted during the walk; the records are cleaned up once no
    // pointer into them is in use.
    cell.Compact();
    cell.ReattachSpanners();
    cell.UpdateChangedItems();
    cell.InvalidateItems();
}

void CExplodeTask::Execute()
{
    if (score == nullptr || source < 0 || source >= score->GetTracks().Count())
        return;
    std::vector<int> voices;
    const int parts = CountParts (voices);
    // With a single part there is nothing to split, and leaving before PrepareTargets means
    // nothing has been saved or changed.
    if (parts < 2)
        return;
    std::vector<int> targets;
    if (! PrepareTargets (parts, targets))
        return;
    const int sourceClef = score->GetTracks()[source].clef;
    for (int b = firstBar; b <= lastBar; ++b)
    {
        auto* from = score->GetTrkBar (source, b);
        if (from == nullptr)
            continue;
        for (int k = 1; k < parts; ++k)
        {
            auto* to = score->GetTrkBar (targets[(size_t) k - 1], b);
            if (to == nullptr)
                continue;
            if (! from->CopyItemsTo (*to))
                throw std::bad_alloc();
            KeepPart (*to, k, voices);
            // The copied items come from a track with the source's clef. New tracks were given
            // that clef, but a track that was already there may have another.
            if (score->GetTracks()[targets[(size_t) k - 1]].clef != sourceClef)
                to->ApplyClefChange (0, 0, sourceClef);
        }
        // Part 0 comes last because thinning the source cell destroys the notes that the copies
        // for the other parts are made from.
        KeepPart (*from, 0, voices);
    }
    score->GetSelection().DeselectAll();
    score->Relayout();
    SetRepaintAll();
    SetRepaintLinearViews();
    SetChanged();
}

// ---- CInstrumentChangeTask

bool CInstrumentChangeTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    if (document == nullptr || document->IsEmpty()
        || document->GetTrkBar (document->GetCurrentPos().track, document->GetCurrentPos().bar) == nullptr)
        return false;
    return Begin (document, taskName);
}

bool CInstrumentChangeTask::RunDialog()
{
    auto& hooks = TrackTaskHooks();
    choice = hooks.instrument;
    if (hooks.runInstrumentDialog && ! hooks.runInstrumentDialog (choice))
        return false;
    // The clamp comes before the name lookup, so the lookup gets a program from 0 to 127 whatever
    // the dialog wrote. A blank text is replaced by that program's name.
    choice.program = std::clamp (choice.program, 0, 127);
    if (choice.text.trim().isEmpty())
        choice.text = GeneralMidiProgramName (choice.program);
    hooks.instrument = choice;
    return true;
}

void CInstrumentChangeTask::Execute()
{
    if (score == nullptr)
        return;
    const auto at = score->GetCurrentPos();
    auto* cell = score->GetTrkBar (at.track, at.bar);
    if (cell == nullptr || ! SaveTrackBar (at.track, at.bar))
        return;
    // A playback expression: the name shown, the program sent where it stands.
    TExprDefinition def {};
    def.SetName (choice.text.trim());
    def.hasText = 1;
    def.printText = 1;
    def.type = 2;
    def.font = FontTable().defaultTextFont;
    // Stored one higher than the choice: program 0 becomes 1 and 127 becomes 128, which still fits
    // the byte.
    def.playback.prgChg = (uint8_t) (choice.program + 1);
    // The record is put together in this local buffer, and the cell is not touched until AddItem.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* record = reinterpret_cast<CBarItem*> (bytes.data());
    record->Init (kEndMarkerType, kBarItemHeaderSize);
    if (ConstructItemByType (ItemType::kExpression, record, (int) bytes.size()) == nullptr)
        return;
    auto& expression = static_cast<CExpression&> (*record);
    expression.InitDefaults();
    // The size is worked out from the definition, so def has to be complete by this point.
    record->size = (uint16_t) CExpression::DefinitionSize (def);
    expression.ApplyDefinitionInPlace (def);
    // The current position is forced into the ranges used here: voice 0 to 7, no negative clock,
    // slot 0 to 1023.
    record->InitItem (std::clamp (at.voice, 0, 7), std::max (0, at.clock), std::clamp (at.slot, 0, 1023));
    record->SetStaff (std::clamp (at.row, 0, 2));
    if (cell->AddItem (*record) == nullptr)
        ThrowTaskMemoryError();
    cell->InvalidateItems();
    AddCellUpdate (*cell);
    SetRepaintLinearViews();
    SetChanged();
}

void InstallTrackCommandTasks (const std::function<void (const juce::String&, TEditTaskMaker)>& setTaskMaker)
{
    setTaskMaker ("CExplodeTask", StartedTask<CExplodeTask>);
    setTaskMaker ("CInstrumentChangeTask", StartedTask<CInstrumentChangeTask>);
}
} // namespace kantorel
