#include "edit/DragTask.h"

#include "edit/EditState.h"
#include "edit/MeasureDragTasks.h"
#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "items/ItemAltered.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/TieType.h"
#include "model/BarHit.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/StemTurn.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "edit/UndoList.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <cmath>
#include <cstdlib>

namespace kantorel
{
namespace
{
class CDragTaskMaker final : public IDragTaskMaker
{
public:
    CDragTask* NewPlainDrag (const THit& h) override { return new CDragTask (h); }
    CDragTask* NewBeamDrag (const THit& h) override { return new CDragBeamTask (h); }
    void Delete (CDragTask* task) override { delete task; }
};

CDragTaskMaker dragTaskMaker;

// The full score's step of a drag made in a part view. The part shows its own copy of
// the dragged item, so the exchange also gives that copy (in the part view shown now)
// the part offsets the full score's item has after it: the view shows the undo and redo.
class CPartViewTwin final : public CScoreTask
{
public:
    // A full score's item the drag gave its part offsets: the nth of its type, clock and
    // voice in cell (track, bar). A group drag keeps one for each item it moved.
    void Keep (int t, int b, const CBarItem& item, int n)
    {
        kept.push_back ({ t, b, item.type, item.clock, item.GetVoice(), n });
    }
    // A note of the part's cell (full score track, bar) whose stem the part keeps, by its
    // clock, voice and place among the cell's notes of both, with its stem before and after.
    void KeepStem (int t, int b, const CNote& note, int ordinal, bool upBefore, int heightBefore)
    {
        stems.push_back ({ { t, b, ItemType::kNote, note.clock, note.GetVoice(), ordinal }, upBefore, heightBefore,
                           note.IsStemUp(), note.GetStemHeight() });
    }
    // Whether no item of the full score took changed part offsets or a kept stem.
    bool IsEmpty() const { return kept.empty() && stems.empty(); }
    void Exchange() override
    {
        CScoreTask::Exchange();
        // Undo and redo alternate: the shown part's notes take the stems before, then after.
        after = ! after;
        auto* full = GetScore();
        auto* part = Model().shownScore;
        if (full == nullptr || part == nullptr || part == full || part->GetFullScorePointer() != full)
            return;
        for (const auto& k : stems)
            ShowStem (*part, k, after);
        for (const auto& k : kept)
        {
            const auto* from = Find (full->GetTrkBar (k.track, k.bar), k);
            if (from == nullptr)
                continue;
            for (int t = 0; t < part->GetTracks().Count(); ++t)
                if (part->GetMainTrackIndex (t) == k.track)
                    if (auto* copy = Find (part->GetTrkBar (t, k.bar), k))
                        copy->Ops().CopyPartOffsets (*copy, from);
        }
        SetRepaintAll();
    }

private:
    struct TKept
    {
        int track = -1, bar = -1, type = 0, clock = 0, voice = 0, nth = 0;
    };
    struct TKeptStem
    {
        TKept at;
        bool upBefore = false;
        int heightBefore = 0;
        bool upAfter = false;
        int heightAfter = 0;
    };
    static void ShowStem (CScore& part, const TKeptStem& k, bool after)
    {
        alignas (8) uint8_t bytes[CItemAltered::kSize] = {};
        auto& key = *reinterpret_cast<CItemAltered*> (bytes);
        key.InitAltered (ItemType::kNote, k.at.clock, k.at.voice, 0);
        key.values[kNoteOrdinalValue] = (int16_t) k.at.nth;
        for (int t = 0; t < part.GetTracks().Count(); ++t)
            if (auto* cell = part.GetMainTrackIndex (t) == k.at.track ? part.GetTrkBar (t, k.at.bar) : nullptr;
                cell != nullptr && cell->HasBuffer())
                if (auto* note = static_cast<CNote*> (FindAlteredNote (cell->Items(), key)))
                {
                    note->SetStemHeight (after ? k.heightAfter : k.heightBefore);
                    note->SetChanged (true);
                    TurnStem (*cell, *note, after ? k.upAfter : k.upBefore);
                    cell->UpdateChangedItems (1);
                }
    }
    std::vector<TKeptStem> stems;
    bool after = true;
    static CBarItem* Find (CTrkBar* cell, const TKept& k)
    {
        if (cell == nullptr || ! cell->HasBuffer())
            return nullptr;
        int left = k.nth;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == k.type && i->clock == k.clock && i->GetVoice() == k.voice && left-- == 0)
                return i;
        return nullptr;
    }
    std::vector<TKept> kept;
};

// The beat-chart, ending and loop drags of a measure.
class CBarDragTaskMaker final : public IBarDragTasks
{
public:
    CDragTask* NewBeatChartDrag (const THit& h) override { return new CDragBeatChartTask (h); }
    CDragTask* NewEndingDrag (const THit& h) override { return new CDragEndingTask (h); }
    CDragTask* NewLoopDrag (const THit& h) override { return new CDragLoopTask (h); }
};

CBarDragTaskMaker barDragTaskMaker;

bool IsNoteLike (int type)
{
    return type == ItemType::kNote || type == ItemType::kRawNote || type == ItemType::kRest;
}

bool IsPageItemOf (CScore& s, const CBarItem* i)
{
    if (i == nullptr || s.GetPageItems().Data() == nullptr)
        return false;
    return s.GetPageItems().Contains (i);
}

// The gesture's items answer from the pressed cell; the document alone without one.
TCellPlaces GesturePlaces (const TGesture& g, CScore* score)
{
    if (g.cell != nullptr)
        return CCellItemContext::PlacesOf (*g.cell);
    return {nullptr, nullptr, nullptr, nullptr, nullptr, score};
}
} // namespace

void InstallDragTasks()
{
    SetDragTaskMaker (&dragTaskMaker);
    SetBarDragTasks (&barDragTaskMaker);
}

void CDragTask::BeginPartViewTwin (const juce::String& taskName)
{
    if (score == nullptr || score->GetFullScorePointer() == nullptr || score->GetFullScorePointer() == score || twin != nullptr)
        return;
    auto made = std::make_unique<CPartViewTwin>();
    // Beginning a task on the full score makes it that score's current task; the part
    // view's own task stays current on the part.
    if (made->Begin (score->GetFullScorePointer(), taskName))
        twin = std::move (made);
    score->SetCurrentTask (this);
}

juce::Point<int> CDragTask::ToDrawing (juce::Point<int> p) const
{
    return PaneToDrawing (p);
}

juce::Point<int> PaneToDrawing (juce::Point<int> p)
{
    // The pane draws its page inside a one-pixel frame. A pointer far outside the pane
    // is held to a range the page geometry can scale without overflowing.
    constexpr int kReach = 1 << 20;
    return { std::clamp (p.x, -kReach, kReach) - 1, std::clamp (p.y, -kReach, kReach) - 1 };
}

bool CDragTask::HitTest (juce::Point<int> p, TScorePos& pos) const
{
    if (score == nullptr || score->IsEmpty())
        return false;
    pos = score->GetCurrentPos();
    pos.page = EditState().pressedPage >= 0 ? EditState().pressedPage : score->GetCurrentPos().page;
    return score->FindPosition (ToDrawing (p), pos);
}

bool CDragTask::BeginGesture (CScore* document, const juce::String& taskName, CBarItem* pressed, bool isCellItem)
{
    if (! CScoreTask::Begin (document, taskName))
        return false;
    auto& s = *score;
    // In a part view a plain twin on the full score carries the undo of items other than
    // notes, raw notes and rests.
    if (s.GetFullScorePointer() != nullptr && s.GetFullScorePointer() != &s && pressed != nullptr && ! IsNoteLike (pressed->type))
    {
        BeginPartViewTwin (taskName);
        // The full score's cell of the pressed one: its track by the part track's id.
        const int t = std::max (s.GetMainTrackIndex (std::max (s.GetCurrentPos().track, 0)), 0);
        if (twin != nullptr)
            twin->SaveRange (t, std::max (s.GetCurrentPos().bar, 0), t, std::max (s.GetCurrentPos().bar, 0));
    }
    axisLockAllowed = firstMovePending = autoScroll = true;
    gesture = TGesture {};
    copy = false;
    cellItem = false;
    item = pressed;
    gesture.item = pressed;
    if (pressed != nullptr && (pressed->type == ItemType::kHairpin || pressed->type == ItemType::kSlur))
        repaintWholeView = true;
    const auto& edit = EditState();
    if (pressed != nullptr)
    {
        cellItem = isCellItem && ! IsPageItemOf (s, pressed);
        copy = edit.ctrl && cellItem && pressed->type != ItemType::kBeam;
        axisLockAllowed = ! copy;
        if (IsPageItemOf (s, pressed))
            repaintPage = true;
        if (pressed->type == ItemType::kClef)
            repaintWholeView = true;
    }
    startTrack = std::max (s.GetCurrentPos().track, 0);
    startBar = std::max (s.GetCurrentPos().bar, 0);
    gesture.cell = s.GetTrkBar (startTrack, startBar);
    SaveRange (startTrack, startBar, startTrack, startBar);
    lineAtLastHook = s.GetCurrentPos().line;
    return true;
}

bool CDragTask::TakeMeasure (CBar& bar)
{
    if (score == nullptr)
        return false;
    measure = &bar;
    cellItem = false;
    copy = false;
    axisLockAllowed = true;
    const int b = bar.GetIndex();
    if (item != nullptr)
    {
        // An item spanning measures (an ending, a jump) changes them all.
        const int span = std::clamp (item->Ops().GetBarSpan (*item, kUnplacedContext), 0, score->GetBars().Count() - 1 - b);
        return SaveBars (b, b + span);
    }
    const auto* line = bar.GetLine();
    const int first = line != nullptr ? line->firstBar : b;
    const int last = line != nullptr ? std::min (line->firstBar + line->numBars, score->GetBars().Count()) - 1 : b;
    return SaveAll() && SaveBars (first, std::max (first, last));
}

bool CDragTask::SaveRange (int t0, int b0, int t1, int b1)
{
    if (score == nullptr)
        return false;
    const auto* i = gesture.item;
    if (i != nullptr)
    {
        if (cellItem && (i->type == ItemType::kClef || i->type == ItemType::kKeySig))
            b1 = score->GetBars().Count() - 1; // the change reaches to the end of the score
        else if (i->type == ItemType::kTrack)
        {
            SetName ("Drag Track Name");
            return SaveTracks();
        }
        else if (IsPageItemOf (*score, i))
        {
            SetName ("Drag Page Item");
            return SavePageItems();
        }
        else if (i->type == ItemType::kStaff)
        {
            SetName ("Drag Staff");
            SetStaffDrag();
        }
    }
    return CScoreTask::SaveRange (t0, b0, t1, b1);
}

void CDragTask::MouseDown (juce::Point<int> point, CBarItem* pressed)
{
    gesture.start = gesture.last = gesture.current = point;
    gesture.step = {};
    gesture.slotDelta = 0;
    if (pressed != nullptr)
        gesture.item = pressed;
    if (HitTest (point, lastHit))
    {
        gesture.pressStaff = gesture.row = lastHit.row;
        gesture.pressStaffPos = gesture.staffPos = lastHit.staffPos;
        gesture.pressSlot = lastHit.slot;
        hitTrack = lastHit.track;
        hitLine = lastHit.line;
        hitStaffPos = lastHit.staffPos;
    }
    gesture.anchor = point;
    EditState().snap = true;
    OnPress (gesture);
    EditState().dragInProgress = true;
}

void CDragTask::MouseDrag (juce::Point<int> point)
{
    if (point == gesture.last)
        return;
    gesture.current = point;
    const auto& edit = EditState();
    if (firstMovePending)
    {
        const int dx = std::abs (point.x - gesture.start.x), dy = std::abs (point.y - gesture.start.y);
        if (dx <= kThresholdX && dy < kThresholdY)
            return;
        gesture.horizontalLock = dx >= dy;
        gesture.verticalLock = ! gesture.horizontalLock;
        firstMovePending = false;
    }
    if (edit.shift && axisLockAllowed)
    {
        if (gesture.horizontalLock)
            point.y = gesture.current.y = gesture.last.y = gesture.start.y;
        else
            point.x = gesture.current.x = gesture.last.x = gesture.start.x;
        if (point == gesture.last)
            return;
    }
    gesture.step = point - gesture.last;
    gesture.slotDelta = 0;
    gesture.staffPosDelta = 0;
    TScorePos now;
    if (HitTest (point, now))
    {
        // The slot distance across the measures of the system: 1024 slots a measure.
        if (now.line == lastHit.line)
            gesture.slotDelta = (now.bar - lastHit.bar) * 1024 + (now.slot - lastHit.slot);
        gesture.staffPosDelta = now.staffPos - lastHit.staffPos;
        gesture.staffPos = now.staffPos;
        gesture.row = now.row;
        // A cell item moves to another track or system only when the pointer has gone
        // more than three staff positions beyond the previous hit.
        if (cellItem && (now.track != hitTrack || now.line != hitLine) && std::abs (now.staffPos - hitStaffPos) <= 3
            && now.line == hitLine)
        {
            now.track = hitTrack;
            now.trackPtr = score->GetTrack (hitTrack);
        }
        if (now.line != lineAtLastHook)
        {
            lineAtLastHook = now.line;
            OnLineChange();
        }
        hitTrack = now.track;
        hitLine = now.line;
        hitStaffPos = now.staffPos;
        lastHit = now;
        EditState().pressPos = now;
    }
    // Near the viewport's edges the page view scrolls on.
    if (autoScroll && gesture.pane != nullptr)
        if (auto* viewport = ScoreViews().viewport; viewport != nullptr && viewport->isParentOf (gesture.pane))
        {
            const auto at = viewport->getLocalPoint (gesture.pane, point);
            viewport->autoScroll (at.x, at.y, kAutoScrollBorder, kAutoScrollSpeed);
        }
    OnDrag (gesture);
    gesture.last = point;
}

void CDragTask::MouseUp (juce::Point<int> point)
{
    auto& edit = EditState();
    edit.dragInProgress = false;
    gesture.current = point;
    gesture.moved = point != gesture.start;
    undoable = gesture.moved;
    if (gesture.item != nullptr && gesture.item->type == ItemType::kTempo)
        structural = true;
    const bool partView = score != nullptr && score->GetFullScorePointer() != nullptr && score->GetFullScorePointer() != score;
    const bool repel =
        cellItem && gesture.moved && gesture.item != nullptr && CTrkBar::RepelsAfterMoving (gesture.item->type);
    OnRelease (gesture);
    // In a part view only the twin reaches the full score's list; it carries the part
    // offsets the drag gave the item over to the full score's item.
    if (partView)
    {
        if (undoable && twin != nullptr)
            CopyPartOffsetsToFullScore (gesture);
        // A drag that changed no part offset (a tuplet's number, which keeps its place in a
        // part) leaves no step.
        const auto* offsets = dynamic_cast<const CPartViewTwin*> (twin.get());
        if (undoable && twin != nullptr && (offsets == nullptr || ! offsets->IsEmpty()))
        {
            twin->SetChanged();
            CUndoList (*score->GetFullScorePointer()).AddTask (std::move (twin));
            score->SetCurrentTask (this);
        }
        twin.reset();
        undoable = false;
    }
    if (cellItem && score != nullptr && lastHit.track >= 0 && lastHit.bar >= 0)
        score->SetCurrent (lastHit.track, lastHit.bar, lastHit.clock);
    if (repel && gesture.cell != nullptr && score != nullptr && score->GetTrkBar (startTrack, startBar) == gesture.cell)
    {
        SetRepaintAll();
        gesture.cell->RepelItems();
    }
    const bool stateItem = gesture.item != nullptr
                           && (gesture.item->type == ItemType::kClef || gesture.item->type == ItemType::kKeySig);
    if ((gesture.moved || copy) && gesture.cell != nullptr && score != nullptr
        && score->GetTrkBar (startTrack, startBar) == gesture.cell)
    {
        if (stateItem && cellItem)
        {
            // A moved clef or key signature changes the measure states and the staff
            // positions of the cell's notes after it.
            score->UpdateBarStates();
            gesture.cell->RecalcClocks();
            gesture.cell->RecalcAccidentals();
        }
        gesture.cell->RecalcClocks();
        if (structural)
            score->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
        score->GetCurrentPos().item = nullptr;
    }
    gesture.item = nullptr;
    item = nullptr;
    ForgetItemPointers();
    if (partView)
        undoable = false;
    Refresh();
}

void CDragTask::OnPress (TGesture& g)
{
    if (measure != nullptr && g.item == nullptr)
    {
        measureDrag = TBarDrag {};
        measure->BeginDrag (measureDrag);
        return;
    }
    if (g.item != nullptr)
    {
        auto c = StepContext();
        g.item->Ops().BeginDrag (*g.item, c);
        KeepStep (c);
        if (g.cell != nullptr && cellItem)
            AddCellUpdate (*g.cell);
        const int t = g.item->type;
        if (t == ItemType::kHairpin || t == ItemType::kDynamic || t == ItemType::kTempo || t == ItemType::kExpression)
            SetRepaintLinearViews();
    }
}

void CDragTask::OnDrag (TGesture& g)
{
    if (measure != nullptr && g.item == nullptr)
    {
        // A width drag counts page units, a loop handle drawing units.
        const bool loop = BarHit().kind == BarHitKind::kLoopHandle;
        const float unit = PageToView (score, 1.0f);
        measureDrag.dx = loop || unit <= 0.0f ? g.step.x : (int) std::lround ((float) g.step.x / unit);
        measureDrag.pointerX = ToDrawing (g.current).x;
        measureDrag.moved = true;
        measure->Drag (measureDrag);
        SetChanged();
        SetRepaintAll();
        return;
    }
    if (g.item == nullptr)
        return;
    if (copy && g.cell != nullptr && g.cell->Items().Contains (g.item))
    {
        // The first accepted movement duplicates the item and drags the copy.
        auto& items = g.cell->Items();
        const auto offset = reinterpret_cast<const uint8_t*> (g.item) - items.Data();
        auto* duplicate = g.cell->DuplicateItem (g.item);
        if (duplicate == nullptr)
            ThrowTaskMemoryError();
        auto* original = reinterpret_cast<CBarItem*> (items.Data() + offset);
        original->Ops().DeselectAll (*original);
        g.item = item = duplicate;
        copy = false;
        SetChanged();
    }
    const CCellItemContext context (GesturePlaces (g, score));
    auto c = StepContext();
    c.slotDelta = g.slotDelta;
    c.dx = g.step.x;
    c.dy = g.step.y;
    c.horizontalOnly = g.horizontalLock && EditState().shift;
    c.moved = true;
    g.item->Ops().Drag (*g.item, c, context);
    KeepStep (c);
    SetChanged();
    if (lastHit.track >= 0 && lastHit.bar >= 0)
        AddCellUpdate (lastHit.track, lastHit.bar);
    Refresh();
}

void CDragTask::OnRelease (TGesture& g)
{
    if (measure != nullptr && g.item == nullptr)
    {
        measureDrag.moved = g.moved;
        measure->EndDrag (measureDrag);
        return;
    }
    if (g.item == nullptr)
        return;
    // Measure and page items drop in the cell they were dragged in, whatever was drawn
    // since the last step.
    const CCellItemContext context (GesturePlaces (g, score));
    auto c = StepContext();
    c.moved = g.moved;
    // A slur, bend, barre or group the drop re-places goes to the notes nearest its
    // dropped ends.
    const bool reanchor = cellItem && g.cell != nullptr && ReanchorsOnDrop (*g.item)
                          && g.cell->Items().Contains (g.item)
                          && static_cast<const CTieType&> (*g.item).DropReplaces (c, context);
    g.item->Ops().DropAt (*g.item, c, context);
    KeepStep (c);
    if (reanchor)
    {
        const auto& span = static_cast<const CTieType&> (*g.item);
        TPoint start, end, shape[CTieType::kMaxShapePoints];
        span.GetAnchorPoints (start, end, context);
        const int count = span.GetShapePoints (shape, context);
        if (count >= 2)
            ReanchorSpan (g, start, end, shape[0], shape[count - 1]);
    }
    // A slur's, bend's, barre's or group's drag moved its offsets, and the drop has put it
    // on its notes; a pedal's handle drag moved one end only: each stays in its cell, the
    // start where the drag left it. Other items go into the cell under the pointer, except in a part view,
    // where a drag changes the part offsets only and the item keeps its cell.
    const bool placed = ReanchorsOnDrop (*g.item) || (g.item->type == ItemType::kPedal && c.hit.part != kWholeItem);
    const bool partView = score != nullptr && score->GetFullScorePointer() != nullptr && score->GetFullScorePointer() != score;
    if (g.moved && cellItem && ! partView && g.cell != nullptr && g.item != nullptr && ! IsNoteLike (g.item->type) && ! placed
        && g.item->Ops().MovesOnDrop (*g.item) && g.cell->Items().Contains (g.item))
        MoveToDropCell (g);
    Refresh();
}

void CDragTask::CopyPartOffsetsToFullScore (TGesture& g)
{
    if (g.item == nullptr || g.cell == nullptr || ! g.cell->Items().Contains (g.item))
        return;
    if (! CopyItemPartOffsetsToFullScore (*g.cell, *g.item))
        ThrowTaskMemoryError();
}

bool CopyPartOffsetsToFullScore (CScore& part, CTrkBar& partCell, const CBarItem& item, CScoreTask& step,
                                 TFullScoreTwin& out)
{
    out = {};
    if (part.GetFullScorePointer() == nullptr || part.GetFullScorePointer() == &part)
        return true;
    auto& full = *part.GetFullScorePointer();
    const int t = part.GetMainTrackIndex (partCell.track), b = partCell.GetIndex();
    auto* cell = full.GetTrkBar (t, b);
    if (t < 0 || cell == nullptr || ! cell->HasBuffer())
        return true;
    // The full score's item is the one at the same place among the cell's items of the
    // item's type, clock and voice.
    const auto same = [&item] (const CBarItem& i)
    { return i.type == item.type && i.clock == item.clock && i.GetVoice() == item.GetVoice(); };
    int nth = 0;
    for (auto* i = partCell.Items().FirstLive(); i != nullptr && i != &item; i = partCell.Items().NextLive (i))
        nth += same (*i) ? 1 : 0;
    if (! step.SaveTrackBar (t, b))
        return false;
    const int n = nth;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (same (*i) && nth-- == 0)
        {
            const std::vector<uint8_t> before (reinterpret_cast<const uint8_t*> (i),
                                               reinterpret_cast<const uint8_t*> (i) + i->size);
            i->Ops().CopyPartOffsets (*i, &item);
            out = { t, b, n, i, std::memcmp (before.data(), i, before.size()) != 0 };
            return true;
        }
    return true;
}

bool CDragTask::CopyItemPartOffsetsToFullScore (CTrkBar& partCell, const CBarItem& dragged)
{
    if (twin == nullptr || score == nullptr || score->GetFullScorePointer() == nullptr)
        return true;
    TFullScoreTwin found;
    if (! kantorel::CopyPartOffsetsToFullScore (*score, partCell, dragged, *twin, found))
        return false;
    if (auto* keep = dynamic_cast<CPartViewTwin*> (twin.get()); keep != nullptr && found.changed)
        keep->Keep (found.track, found.bar, *found.item, found.nth);
    return true;
}

bool KeepPartStem (CScore& part, const CTrkBar& partCell, const CNote& note, CScoreTask& step, bool height)
{
    auto* full = part.GetFullScorePointer();
    if (full == nullptr || full == &part)
        return true;
    const int t = part.GetMainTrackIndex (partCell.track), b = partCell.GetIndex();
    auto* fullCell = t >= 0 ? full->GetTrkBar (t, b) : nullptr;
    if (fullCell == nullptr || ! fullCell->HasBuffer())
        return true;
    if (! step.SaveTrackBar (t, b))
        return false;
    auto* alteration = FindNoteAlter (fullCell->Items(), note.clock, note.GetVoice(), NoteOrdinal (partCell.Items(), note), true);
    if (alteration == nullptr)
        return false;
    alteration->values[kNoteStemValue] = (int16_t) (note.IsStemUp() ? 1 : -1);
    if (height)
    {
        alteration->values[kNoteStemHeightValue] = (int16_t) note.GetStemHeight();
        alteration->values[kNoteHeightKeptValue] = 1;
    }
    fullCell->SortItems();
    return true;
}

void CDragTask::KeepStemInFullScore (const CTrkBar& partCell, const CNote& note, bool upBefore, int heightBefore)
{
    if (twin == nullptr || score == nullptr)
        return;
    if (! KeepPartStem (*score, partCell, note, *twin, true))
        ThrowTaskMemoryError();
    if (auto* keep = dynamic_cast<CPartViewTwin*> (twin.get()))
        keep->KeepStem (score->GetMainTrackIndex (partCell.track), partCell.GetIndex(), note,
                        NoteOrdinal (partCell.Items(), note), upBefore, heightBefore);
}

void CDragTask::MoveToDropCell (TGesture& g)
{
    if (score == nullptr || lastHit.track < 0 || lastHit.bar < 0)
        return;
    auto* target = score->GetTrkBar (lastHit.track, lastHit.bar);
    if (target == nullptr || target == g.cell || ! target->HasBuffer())
        return;
    if (! SaveTrackBar (lastHit.track, lastHit.bar))
        ThrowTaskMemoryError();
    // The record goes into the cell under the drop, at the clock and slot there; a staff
    // the target track lacks becomes its first.
    std::vector<uint8_t> copy ((size_t) g.item->size);
    std::memcpy (copy.data(), g.item, copy.size());
    auto& moved = *reinterpret_cast<CBarItem*> (copy.data());
    moved.SetClock (std::clamp (lastHit.clock, 0, 0x7fff));
    moved.SetSlot (std::clamp (lastHit.slot, 0, 1023));
    if (auto* tr = score->GetTrack (lastHit.track); tr != nullptr && moved.GetStaff() >= tr->GetNumStaves())
        moved.SetStaff (0);
    auto* inserted = target->AddItem (moved);
    if (inserted == nullptr)
        ThrowTaskMemoryError();
    if (g.cell->track != target->track)
    {
        // The item takes the settings of the track it moved to.
        const CCellItemContext context (*target);
        inserted->Ops().OnMoved (*inserted, lastHit.track, context);
    }
    g.item->MarkDeleted();
    g.cell->Compact();
    g.cell->RecalcClocks();
    AddCellUpdate (*g.cell);
    AddCellUpdate (*target);
    // Other buffers changed; the inserted record stays where the target put it.
    g.item = item = inserted;
    g.cell = target;
    SetChanged();
}

void EndGestureInProgress()
{
    auto& edit = EditState();
    auto* task = edit.gestureTask;
    if (task == nullptr)
        return;
    edit.gestureTask = nullptr;
    std::unique_ptr<CDragTask> owned (task);
    owned->MouseUp (owned->Gesture().last);
    edit.pressInProgress = false;
    edit.band = {};
    auto* s = owned->GetScore();
    if (s != nullptr && owned->IsOk() && owned->IsUndoable() && owned->IsChanged())
        CUndoList (s->GetFullScorePointer() != nullptr ? *s->GetFullScorePointer() : *s).AddTask (std::move (owned));
}
} // namespace kantorel
