/*
 * Opens the edit dialog of a score item and writes the result back as a whole record.
 * OpenItemEditor makes an item current and runs the command of its kind; RunDialog of the task
 * then picks up the current item, notes its track, bar and byte offset, and lets the dialog edit a
 * copy. Execute depends on that state, so it may follow only a confirmed RunDialog. The hooks and
 * the scope choices are shared through the one ItemDialogs record.
 */
#include "edit/ItemDialogs.h"
#include "edit/EditTasks.h"

#include "edit/DynamicDlg.h"
#include "edit/EditState.h"
#include "edit/EndingTask.h"
#include "edit/HairpinDlg.h"
#include "edit/SymbolMenu.h"
#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"
#include "widgets/Dialog.h"

#include <cstring>

namespace kantorel
{
ItemDialogData& ItemDialogs()
{
    static ItemDialogData data;
    return data;
}

// Clears the hooks along with the settings, so the services must be installed again before dialogs
// can be placed.
void ItemDialogData::Reset()
{
    *this = ItemDialogData {};
}

int RunItemDialog (CDialog& dialog, const juce::String& title, juce::Rectangle<int> beside)
{
    // A run hook takes the place of both modal paths, and its answer is returned unchanged.
    if (auto& run = ItemDialogs().run)
        return run (dialog, title, beside);
    if (beside.getWidth() >= 1 && beside.getHeight() >= 1)
        return dialog.RunAtRect (title, beside);
    return dialog.RunWithTitle (title);
}

juce::Rectangle<int> ItemCentreOnScreen (const CScoreItem& item)
{
    juce::Rectangle<int> r;
    // The hook is tested before it is called, because calling an empty std::function throws. No
    // hook, a refusal and an empty rectangle all end in the empty result.
    if (auto& rect = ItemDialogs().itemRectOnScreen; ! rect || ! rect (r, item) || r.isEmpty())
        return {};
    // A centre at (100, 50) gives a rectangle from (95, 45) to (105, 55).
    return juce::Rectangle<int> (10, 10).withCentre (r.getCentre());
}

juce::Rectangle<int> CurrentMeasureEdgeOnScreen (bool right)
{
    auto& measure = ItemDialogs().currentMeasureOnScreen;
    const auto r = measure ? measure() : juce::Rectangle<int>();
    if (r.isEmpty())
        return {};
    // The square is centred on the top corner of the measure. For a measure at x 100, y 40 and 200
    // wide, the right edge gives the centre (300, 40).
    return juce::Rectangle<int> (10, 10).withCentre ({right ? r.getRight() : r.getX(), r.getY()});
}

bool RunTupletDialog (const juce::Point<int>* at)
{
    auto& run = ItemDialogs().tupletDialog;
    // Without an installed dialog the answer is false, which callers see as a cancel. The null
    // item asks for the settings of a new tuplet.
    return run && run (nullptr, at);
}

bool RunTupletEditDialog (CTuplet& item)
{
    auto& run = ItemDialogs().tupletDialog;
    return run && run (&item, nullptr);
}

int ItemEditCommand (int typeCode)
{
    switch (typeCode)
    {
        case ItemType::kBarre: return cmd::EditBarre;
        case ItemType::kGlissando: return cmd::EditGlissando;
        case ItemType::kBend: return cmd::EditBendPlayback;
        case ItemType::kGroup: return cmd::EditGroupPlayback;
        case ItemType::kGraphic:
        case ItemType::kGraphicRect:
        case ItemType::kGraphicRoundRect:
        case ItemType::kGraphicOval:
        case ItemType::kGraphicLine:
        case ItemType::kGraphicCurve:
        case ItemType::kGraphicWedge: return cmd::EditGraphicPlayback;
        case ItemType::kDynamic: return cmd::EditDynamic;
        case ItemType::kHairpin: return cmd::EditHairpin;
        case ItemType::kExpression: return cmd::EditExpression;
        case ItemType::kGuitarFrame: return cmd::EditChordFrame;
        case ItemType::kTuplet: return cmd::EditTuplet;
        case ItemType::kOttava: return cmd::EditOttava;
        case ItemType::kHarpPedal: return cmd::EditHarpPedal;
        case ItemType::kKeySig: return cmd::SetKeySignature;
        case ItemType::kMultiRest: return cmd::EditMultiRest;
        default: return 0;
    }
}

bool OpenItemEditor (CScore& score, CBarItem& item, const std::function<void (int, int)>& execute)
{
    // Endings have an editor of their own and leave here before the checks below, which therefore
    // do not apply to them.
    if (item.GetType() == ItemType::kEnding)
        return OpenEndingEditor (score, item, execute);
    // A tempo mark, a measure's own item, opens "Set Tempo" on itself: the task edits the
    // mark last hit.
    if (item.GetType() == ItemType::kTempo)
    {
        if (! execute || item.IsDeleted())
            return false;
        // Tempo marks are looked for in the items of the bars, not in the cells of the tracks, so
        // FindItemCell would not serve here.
        for (int b = 0; b < score.GetBars().Count(); ++b)
            if (score.GetBars()[b].Items().Contains (&item))
            {
                auto& hit = EditState().hit;
                hit.valid = true;
                hit.item = &item;
                hit.bar = b;
                // A tempo mark belongs to no track, so the current track is kept; a negative one
                // becomes track 0.
                score.SetCurrent (std::max (score.GetCurrent().track, 0), b, -1);
                execute (cmd::SetTempo, -1);
                return true;
            }
        return false;
    }
    const int id = ItemEditCommand (item.GetType());
    int t = -1, b = -1;
    // The search through the score comes last, after the cheap tests. It also fills in the track
    // and bar needed below.
    if (id == 0 || ! execute || item.IsDeleted() || ! FindItemCell (score, item, t, b))
        return false;
    score.SetCurrent (t, b, -1);
    // The item is set after the position and before the command runs, because the task's RunDialog
    // reads the item together with its cell from the current position.
    score.GetCurrentPos().item = &item;
    execute (id, -1);
    return true;
}

// Compares by address, walking the tracks and their cells until a buffer contains the item. The
// two outputs are written only on success, so a caller's starting values survive a failed search.
bool FindItemCell (CScore& score, const CBarItem& item, int& track, int& bar)
{
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        if (auto* row = score.GetTrack (t))
            for (int b = 0; b < row->GetTrkBarCount(); ++b)
                if (auto* cell = row->GetTrkBar (b); cell != nullptr && cell->HasBuffer() && cell->Items().Contains (&item))
                {
                    track = t;
                    bar = b;
                    return true;
                }
    return false;
}

// The task -------------------------------------------------------------------------------

CTrkBar* CItemEditTask::LiveCell() const
{
    // Looks the cell up anew on each call instead of keeping a pointer, so that Execute gets the
    // cell as it stands after the save.
    return score != nullptr ? score->GetTrkBar (track, bar) : nullptr;
}

juce::Rectangle<int> CItemEditTask::Placement (const CBarItem& live) const
{
    juce::Rectangle<int> r;
    if (auto& rect = ItemDialogs().itemRectOnScreen; rect && rect (r, live))
        return r;
    return {};
}

CBarItem* LiveRecordOf (CItemBuffer& items, const CBarItem* item, int type, int minSize)
{
    // Contains is a first filter on the address alone; it does not show that a record starts
    // there.
    if (item == nullptr || ! items.Contains (item))
        return nullptr;
    // Walking from the first live record proves that the pointer is the start of one, and the type
    // and size are read only after that match. The minimum is raised to at least 1, so a record
    // without a size is never returned.
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i == item)
            return (type < 0 || i->GetType() == type) && i->GetSize() >= std::max (1, minSize) ? i : nullptr;
    return nullptr;
}

CBarItem* CurrentLiveItemOf (CScore& score, int type, int minSize)
{
    // The item pointer is judged against the current cell only; an item that lies in another cell
    // gives null.
    auto& at = score.GetCurrent();
    if (at.trkBarPtr == nullptr || ! at.trkBarPtr->HasBuffer())
        return nullptr;
    return LiveRecordOf (at.trkBarPtr->Items(), at.item, type, minSize);
}

CBarItem* TakeCurrentLiveItem (CScore& score, int type, int minSize, int& track, int& bar, int64_t& offset)
{
    auto* live = CurrentLiveItemOf (score, type, minSize);
    if (live == nullptr)
        return nullptr;
    const auto& at = score.GetCurrent();
    track = at.track;
    bar = at.bar;
    // The place is kept as a byte offset, not a pointer, so it can still be applied if the
    // buffer's memory moves between the dialog and the write.
    offset = reinterpret_cast<const uint8_t*> (live) - at.trkBarPtr->Items().Data();
    return live;
}

bool CItemEditTask::RunDialog()
{
    if (score == nullptr)
        return false;
    // Repeat Last Command replays the edit on whatever is current: only the task's own
    // kind, live and inside the current cell, is edited.
    auto* live = TakeCurrentLiveItem (*score, editedType, 1, track, bar, offset);
    if (live == nullptr)
        return false;
    // The copy takes the record's full size, so fields the dialog does not show go back unchanged.
    copy.assign (reinterpret_cast<const uint8_t*> (live), reinterpret_cast<const uint8_t*> (live) + live->GetSize());
    // The kind is noted before the dialog can alter it. If mark 3 is changed to mark 5 for the
    // entire score, the other items to change are those still at 3.
    oldKind = KindOf (*live);
    return RunKindDialog (Placement (*live));
}

void CItemEditTask::Execute()
{
    SetChanged();
    // Saving comes before the write, so that the undo step holds the old record. RunDialog only
    // read the score, which is why a cancel needs no restoring.
    if (! SaveTrackBar (track, bar))
        ThrowTaskMemoryError();
    auto* cell = LiveCell();
    // The whole record must lie within the bytes in use before its header is read: offset 40 with
    // a copy of 24 bytes needs a length of at least 64.
    if (cell == nullptr || offset < 0 || offset + (int64_t) copy.size() > cell->Items().Length())
        throw std::runtime_error ("the edited item is gone");
    auto* live = reinterpret_cast<CBarItem*> (cell->Items().Data() + offset);
    // Type and size must still match the copy. With another size, the memcpy would run into the
    // next record or leave part of the old one behind.
    if (live->GetType() != editedType || live->GetSize() != (int) copy.size())
        throw std::runtime_error ("the edited item is gone");
    std::memcpy (live, copy.data(), copy.size());
    AddCellUpdate (*cell);
    // The edited record is already in place when the scope is applied, so ApplyScope can leave it
    // out.
    if (const auto* scope = Scope(); scope != nullptr && (scope->inThisTrack || scope->inEntireScore))
        ApplyScope (*scope);
    ForgetItemPointers();
}

void CItemEditTask::ApplyScope (const TChangeAllScope& scope)
{
    // The source is the working copy, not the record in the cell, so writing to the buffers cannot
    // disturb it.
    const auto* edited = reinterpret_cast<const CBarItem*> (copy.data());
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        // With the entire score chosen, all tracks are walked, even if the track choice is set as
        // well; otherwise only the edited track is.
        if (! scope.inEntireScore && t != track)
            continue;
        auto* trackRow = score->GetTrack (t);
        for (int b = 0; trackRow != nullptr && b < trackRow->GetTrkBarCount(); ++b)
        {
            auto* cell = trackRow->GetTrkBar (b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            // The buffer is walked by offsets: saving the cell never moves the live buffer,
            // but offsets stay right whatever it does.
            const int64_t length = cell->Items().Length();
            // A full header must fit in the remaining bytes before the size is read from it.
            for (int64_t at = 0; at + kBarItemHeaderSize <= length;)
            {
                auto* i = reinterpret_cast<CBarItem*> (cell->Items().Data() + at);
                const int size = i->GetSize();
                // A size of 0 would keep the walk on the same spot for ever, and one reaching past
                // the length would lead outside the buffer, so either ends the walk of this cell.
                if (i->IsEndMarker() || size <= 0 || at + size > length)
                    break;
                const bool self = t == track && b == bar && at == offset;
                // Deleted records are not changed, but the walk still steps over them by their
                // size. The comparison uses the kind from before the edit, not the one in the
                // copy.
                if (! self && ! i->IsDeleted() && i->GetType() == editedType && KindOf (*i) == oldKind)
                {
                    if (! SaveTrackBar (t, b))
                        ThrowTaskMemoryError();
                    // The target is found again through the score after the save; the pointer i
                    // from before it is not used for writing.
                    auto* target = reinterpret_cast<CBarItem*> (score->GetTrkBar (t, b)->Items().Data() + at);
                    CopyFields (*edited, *target, scope.includeValues);
                    AddCellUpdate (t, b);
                }
                // The size was read before the fields were copied, and the step is taken for
                // records that did not match too, so the walk stays on record boundaries.
                at += size;
            }
        }
    }
}

// The kinds --------------------------------------------------------------------------------

namespace
{
// Edits a dynamic mark. Its kind is the mark's index, so a change of scope reaches the items that
// showed the same mark before the edit.
class CDynamicTask : public CItemEditTask
{
public:
    CDynamicTask() : CItemEditTask (ItemType::kDynamic) {}

protected:
    bool RunKindDialog (juce::Rectangle<int> beside) override
    {
        CDynamicDlg dialog (static_cast<CDynamic&> (Copy()));
        // Only a result above 0 confirms; 0 and negative results leave the score alone.
        return dialog.Run (name, beside) > 0;
    }
    const TChangeAllScope* Scope() const override { return &ItemDialogs().dynamicScope; }
    int KindOf (const CBarItem& r) const override { return static_cast<const CDynamic&> (r).index; }
    // Passes on the mark and its playback fields, while the position of the target stays its own.
    // The level goes along only when values are included, so otherwise a target can take a new
    // mark and keep its old level.
    void CopyFields (const CBarItem& from, CBarItem& into, bool values) const override
    {
        const auto& f = static_cast<const CDynamic&> (from);
        auto& d = static_cast<CDynamic&> (into);
        d.index = f.index;
        if (values)
            d.value = f.value;
        d.SetMuted (f.IsMuted());
        d.playType = f.playType;
        d.voiceNum = f.voiceNum;
        d.ctrl = f.ctrl;
    }
};

// Edits a hairpin. Its kind is the type field, so a change to a crescendo does not spread to
// decrescendos.
class CHairpinTask : public CItemEditTask
{
public:
    CHairpinTask() : CItemEditTask (ItemType::kHairpin) {}

protected:
    bool RunKindDialog (juce::Rectangle<int> beside) override
    {
        SetRepaintLinearViews();
        CHairpinDlg dialog (static_cast<CHairpin&> (Copy()));
        return dialog.Run (name, beside) > 0;
    }
    const TChangeAllScope* Scope() const override { return &ItemDialogs().hairpinScope; }
    int KindOf (const CBarItem& r) const override { return static_cast<const CHairpin&> (r).type; }
    // Copies the look of the line and the playback fields. Type, text and end position are not
    // passed on, so a target keeps its own length. The levels are copied as one whole array, and
    // only when values are included.
    void CopyFields (const CBarItem& from, CBarItem& into, bool values) const override
    {
        const auto& f = static_cast<const CHairpin&> (from);
        auto& h = static_cast<CHairpin&> (into);
        if (values)
            std::memcpy (h.values, f.values, sizeof (h.values));
        h.font = f.font;
        h.hasDash = f.hasDash;
        h.SetMuted (f.IsMuted());
        h.playType = f.playType;
        h.controller = f.controller;
    }
};

} // namespace

void InstallItemDialogs (const TItemDialogServices& services)
{
    // Assigned without a test: an empty service clears the hook, and dialogs then open without
    // placement.
    ItemDialogs().itemRectOnScreen = services.itemRectOnScreen;
    if (services.setTaskMaker)
    {
        // The tasks are registered under these strings, so the names must match those the command
        // side asks for.
        services.setTaskMaker ("CDynamicTask", StartedTask<CDynamicTask>);
        services.setTaskMaker ("CHairpinTask", StartedTask<CHairpinTask>);
    }
    // Each lambda holds its own copy of the command function, because it is called long after this
    // function has returned and the services reference may no longer be valid.
    EditState().openItemEditor = [execute = services.executeCommand] (CScore& score, CBarItem& item)
    { return OpenItemEditor (score, item, execute); };
    EditState().symbolMenu = [execute = services.executeCommand] (CScore& score, CBarItem& item, juce::Point<int> at)
    { RunSymbolMenu (score, item, at, execute); };
}
} // namespace kantorel
