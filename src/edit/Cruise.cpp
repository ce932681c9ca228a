/*
 * Drives an editing task over the selection: it saves the cells in range, walks tracks, measures,
 * voices and items, and calls the OnItem hook for the selected ones. Start begins the task and
 * lets Setup choose the options; Run then does the work. The default walk finishes a cell with its
 * voices and staves before the next, while the other follows one staff and voice through the whole
 * range. Hooks read the position from members such as cell, bar, line and item. Two separate
 * routines visit the selected staves and delete alterations whose target is gone.
 */
#include "edit/Cruise.h"

#include "edit/EditState.h"
#include "items/ItemAltered.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Selection.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "settings/ChunkReader.h"
#include "edit/UndoList.h"

#include <algorithm>

namespace kantorel
{
namespace
{
bool IsMidiDataCode (int type)
{
    return type >= 170 && type <= 175;
}
} // namespace

bool CCruise::Start (CScore* document, const juce::String& taskName, int cmd, int param)
{
    if (! Begin (document, taskName))
        return false;
    Setup (cmd, param);
    return true;
}

// The flags are reset here, so an override that sets them must do so after calling this.
void CCruise::Setup (int cmd, int param)
{
    commandId = cmd;
    parameter = param;
    CopyRange();
    invalidateItems = relayoutOnDelete = true;
    updateBarStates = walkByStaff = false;
}

void CCruise::CopyRange()
{
    if (score == nullptr)
        return;
    const auto& sel = score->GetSelection();
    // A negative or unset bound becomes 0. The last track, line and measure are also cut to the
    // score: measure 12 in a score of 10 becomes 9.
    const auto clean = [] (int v) { return (v < 0 || v == CSelection::kNone) ? 0 : v; };
    range.firstTrack = clean (sel.firstTrack);
    range.firstPage = clean (sel.firstPage);
    range.firstLine = clean (sel.firstSystem);
    range.firstBar = clean (sel.firstBar);
    range.lastTrack = std::min (clean (sel.lastTrack), score->GetTracks().Count() - 1);
    range.lastPage = clean (sel.lastPage);
    range.lastLine = std::min (clean (sel.lastSystem), score->GetLineCount() - 1);
    range.lastBar = std::min (clean (sel.lastBar), score->GetBars().Count() - 1);
}

void CCruise::Run()
{
    if (score == nullptr || score->IsEmpty())
        return;
    CopyRange();
    // A walk that cannot be undone must not edit: a failed save stops the task before
    // anything changes, and the document puts back what was saved.
    if (! SaveRange (range.firstTrack, range.firstBar, range.lastTrack, range.lastBar))
    {
        saveFailed = true;
        ThrowTaskMemoryError();
    }
    if (walkByStaff)
        WalkTracksByStaff();
    else
        WalkTracks();
    // A set keepSelection clears the selection after the walk; VisitItem has by then deselected
    // the items it visited.
    const bool deselect = keepSelection;
    if (deselect)
        score->GetSelection().Clear();
    if (deselect)
        DeselectSaved();
    ForgetItemPointers();
    // In a part view a twin made by the task goes on the full score's list in its place;
    // without one the undo list's part-view step carries the task there.
    if (score->GetFullScorePointer() != nullptr && score->GetFullScorePointer() != score && twin != nullptr)
    {
        if (undoable)
            CUndoList (*score->GetFullScorePointer()).AddTask (std::move (twin));
        twin.reset();
        undoable = false;
    }
}

void CCruise::WalkTracks()
{
    for (curTrack = range.firstTrack; curTrack <= range.lastTrack; ++curTrack)
    {
        track = score->GetTrack (curTrack);
        if (track == nullptr)
            continue;
        WalkBars();
    }
    if (updateBarStates)
        score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
}

void CCruise::SetCell (int b)
{
    curBar = b;
    cell = score->GetTrkBar (curTrack, b);
    bar = score->GetBar (b);
    // The line must be found before the staff can be taken from it. A scroll view has one line for
    // all measures. Cell, bar, line and staff may end up null, so callers test them.
    line = score->IsScrollView() ? &score->GetScrollLine() : (bar != nullptr ? bar->GetLine() : nullptr);
    curLine = line != nullptr ? line->GetIndex() : 0;
    curPage = score->IsScrollView() ? 0 : std::max (score->GetPageOfBar (b), 0);
    staff = line != nullptr ? line->GetStaff (curTrack) : nullptr;
}

CRawNote* CCruise::NextNoteOfGroup (CRawNote& note, bool anyNext, int& nextBar)
{
    nextBar = curBar;
    if (cell == nullptr || score == nullptr)
        return nullptr;
    CBarItem* found = cell->FindNextNoteAfter (note.GetStaffVoice(), note.slot, &nextBar);
    if (found == nullptr || found->type != ItemType::kNote || nextBar > curBar + 1)
        return nullptr;
    // An unselected note ends the group when more than one item is selected; with a single
    // selected item, or with anyNext, it is accepted.
    if (! anyNext && ! found->Ops().IsSelected (*found) && score->GetSelection().itemCount > 1)
        return nullptr;
    // The next measure may lie outside the range saved by Run, so it is saved before the caller
    // gets a note to change.
    if (nextBar != curBar && ! SaveTrackBar (curTrack, nextBar))
        ThrowTaskMemoryError();
    if (score->GetTrkBar (curTrack, nextBar) == nullptr)
        return nullptr;
    return static_cast<CRawNote*> (found);
}

void CCruise::WalkBars()
{
    for (int b = range.firstBar; b <= range.lastBar; ++b)
    {
        SetCell (b);
        if (cell != nullptr && cell->HasBuffer())
            WalkVoices();
    }
}

int CCruise::StaffPasses (const CTrkBar& c) const
{
    // A cell with an ossia is walked over all eight staves, whatever number the track itself has.
    if (c.ossiaAbove != 0 || c.ossiaBelow != 0)
        return 8;
    return track != nullptr ? track->GetNumStaves() : 1;
}

bool CCruise::Matches (const CBarItem& i) const
{
    return i.GetStaff() == staffPass && i.GetVoice() == voicePass;
}

void CCruise::VisitItem (CBarItem*& cursor)
{
    auto& i = *cursor;
    i.SetTransient (false);
    if (i.type == ItemType::kNote || i.type == ItemType::kRest)
        cell->usedVoices[i.GetVoice()] = 1;
    // Noted before the selection test, so unselected items count too: WalkVoices skips a voice
    // that was not met here.
    voiceSeen[(size_t) i.GetVoice()] = true;
    if (! i.Ops().IsSelected (i) || ! Matches (i))
        return;
    staffMatched[(size_t) std::clamp (staffPass, 0, 7)] = true;
    // Invalidated before the hook runs, while the item still has its old place and look.
    if ((invalidateItems || keepSelection) && ! IsMidiDataCode (i.type))
        i.Ops().Invalidate (i, CellItems());
    item = cursor;
    OnItem();
    // The hook may have replaced the record (a grown note): follow it.
    if (item != nullptr)
        cursor = item;
    if (keepSelection && cursor != nullptr && ! cursor->IsDeleted())
        cursor->Ops().DeselectAll (*cursor);
    // Left for AfterCell, because a layout here would compact the buffer that the walk's cursor
    // points into.
    if (cursor != nullptr && cursor->IsDeleted())
        metDeleted = true;
    item = nullptr;
}

void CCruise::AfterCell (int usedBefore)
{
    if (metDeleted && relayoutOnDelete)
        Relayout();
    const int usedAfter = cell->CountUsedVoices();
    // When the number of used voices changes, say from 1 to 2, stems are set anew on the staves
    // with visited items. The flag passed is false for exactly one voice.
    if (usedAfter != usedBefore)
        for (int s = 0; s < 8; ++s)
            if (staffMatched[(size_t) s])
                cell->SetStemDirections (s, usedAfter != 1);
}

void CCruise::WalkVoices()
{
    cellItems.emplace (*cell);
    voiceSeen.fill (false);
    staffMatched.fill (false);
    metDeleted = false;
    const int usedBefore = cell->CountUsedVoices();
    // The walk starts at the current voice, marked as seen so that it is not skipped; lower voices
    // are not visited. The first pass goes over all items of the cell and so marks the other
    // voices present.
    const int firstVoice = std::clamp (score->GetCurrentPos().voice, 0, 7);
    voiceSeen[(size_t) firstVoice] = true;
    const bool allVoices = score->GetCurrentPos().allVoices;
    const int passes = StaffPasses (*cell);
    for (voicePass = firstVoice; voicePass < 8; ++voicePass)
    {
        if (! voiceSeen[(size_t) voicePass])
            continue;
        for (staffPass = 0; staffPass < passes; ++staffPass)
        {
            CBarItem* cursor = nullptr;
            while (cell->NextItem (cursor, TStaffVoice { -1, -1 }))
                VisitItem (cursor);
            // Called after each staff pass, even if no item matched, so an override must find out
            // for itself whether there is work.
            OnVoiceDone();
        }
        if (! allVoices)
            break;
    }
    AfterCell (usedBefore);
    cellItems.reset();
}

void CCruise::WalkTracksByStaff()
{
    for (curTrack = range.firstTrack; curTrack <= range.lastTrack; ++curTrack)
    {
        track = score->GetTrack (curTrack);
        if (track == nullptr)
            continue;
        voiceSeen.fill (false);
        // Voice 0 goes through the track's staves and measures first, which fills voiceSeen for
        // the whole range; later voices that were not met are skipped.
        for (voicePass = 0; voicePass < 8; ++voicePass)
        {
            if (voicePass != 0 && ! voiceSeen[(size_t) voicePass])
                continue;
            for (staffPass = 0; staffPass < track->GetNumStaves(); ++staffPass)
                WalkBarsOfStaff();
        }
    }
    if (updateBarStates)
        score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
}

void CCruise::WalkBarsOfStaff()
{
    for (int b = range.firstBar; b <= range.lastBar; ++b)
    {
        SetCell (b);
        if (cell != nullptr && cell->HasBuffer() && staffPass < StaffPasses (*cell))
            WalkStaffItems();
    }
}

// OnVoiceDone is not called on this route, so a task that finishes its work there needs the
// default walk.
void CCruise::WalkStaffItems()
{
    staffMatched.fill (false);
    metDeleted = false;
    cellItems.emplace (*cell);
    const int usedBefore = cell->CountUsedVoices();
    CBarItem* cursor = nullptr;
    while (cell->NextItem (cursor, TStaffVoice { -1, -1 }))
        if (cursor->GetStaff() == staffPass)
            VisitItem (cursor);
    AfterCell (usedBefore);
    cellItems.reset();
}

void CCruise::Relayout()
{
    if (cell == nullptr)
        return;
    // Compacting comes first, so that the clocks, and then the measure's spacing, are worked out
    // from the records that remain.
    cell->Compact();
    cell->RecalcClocks();
    if (bar != nullptr)
        bar->CalcSpacing (false);
}

void CCruise::DeselectSaved()
{
    // The saved copies are private to the task; deselecting them makes an undo bring the
    // items back unselected. Only what the copy holds of its own is touched.
    const auto deselect = [] (CItemBuffer& items)
    {
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->Ops().IsSelected (*i))
                i->Ops().DeselectAll (*i);
    };
    ForEachSavedBuffer (deselect);
}
void CCruise::WalkSystemStaves()
{
    if (score == nullptr || score->IsEmpty())
        return;
    const bool saved = SaveAll();
    // Unlike Run, this goes on when saving fails: the copies made so far are dropped and the
    // staves are still visited.
    if (! saved)
        FreeSnapshots();
    const int page = std::max (score->GetCurrentPos().page, 0);
    for (int l = 0; l < score->GetLineCount(); ++l)
    {
        auto* system = score->GetLine (l);
        if (system == nullptr || (! score->IsScrollView() && system->GetPageIndex() != page))
            continue;
        line = system;
        curLine = l;
        curPage = page;
        for (int k = 0; k < system->numStaves; ++k)
        {
            auto* s = system->GetStaff (k);
            if (s == nullptr || ! s->IsSelected())
                continue;
            staff = s;
            // The hook gets a null item and finds its target in the member staff, which is already
            // deselected by then.
            s->SetSelected (false);
            item = nullptr;
            OnItem();
        }
    }
    staff = nullptr;
    if (! saved)
        FreeSnapshots();
}

void CCruise::SaveAlteredParts()
{
    if (score == nullptr || score->IsEmpty() || (score->GetFullScorePointer() != nullptr && score->GetFullScorePointer() != score))
        return;
    const int b = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
    auto& measure = score->GetBars()[b];
    const auto hasTarget = [] (CItemBuffer& items, int type, int alterId)
    {
        if (items.Data() == nullptr)
            return false;
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == type && i->GetAlterId() == alterId)
                return true;
        return false;
    };
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        auto* c = score->GetTrkBar (t, b);
        if (c == nullptr || ! c->HasBuffer())
            continue;
        for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
        {
            if (i->type != ItemType::kItemAltered)
                continue;
            const auto& alteration = static_cast<const CItemAltered&> (*i);
            // An alteration stays while its target, matched by type and id, is found among the
            // measure's items or the cell's. The system kind is not looked up and stays as well.
            const int type = alteration.alterType, id = alteration.GetAlterId();
            if (type == CItemAltered::kSystemKind || hasTarget (measure.Items(), type, id)
                || hasTarget (c->Items(), type, id))
                continue;
            // Saved before the mark, so that an undo can bring the alteration back.
            if (! SaveCell (*c))
                ThrowTaskMemoryError();
            i->MarkDeleted();
            SetChanged();
        }
    }
}
} // namespace kantorel
