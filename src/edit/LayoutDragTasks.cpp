/*
 * Drags parts of the page layout rather than music: a staff's guide rows, ossia margins, brackets,
 * and track and group names. MakeLayoutDrag turns a hit into a task, whose begin method checks the
 * target and saves what the drag will write. Drag steps then change the stored offsets at once and
 * repaint the pane. On release, indicator and bracket drags also copy the result to the same staff
 * of other systems, using the modifier keys noted at the press. Staves are looked up again by
 * system and track index at each event, so no staff pointer is kept between events.
 */
#include "edit/LayoutDragTasks.h"

#include "edit/EditState.h"
#include "edit/HollywoodDrag.h"
#include "edit/PageItemDrags.h"
#include "edit/PagePane.h"
#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstdint>

namespace kantorel
{
namespace
{
// The limit lies inside the range of int16_t, so the cast cannot wrap.
int16_t ClampOffset (int v) { return (int16_t) std::clamp (v, -32000, 32000); }

// The staff of a track in a system.
CStaff* StaffOf (CScore* score, int line, int track)
{
    // Null stands for a missing score or system, a system without staves, or a track outside its
    // staff array. The begin methods use this to refuse a hit, and the drag steps to do nothing.
    auto* system = score != nullptr ? score->GetLine (line) : nullptr;
    if (system == nullptr || ! system->HasStaffArray() || track < 0 || track >= system->GetStaffArray()->Count())
        return nullptr;
    return system->GetStaffArray()->GetAt (track);
}

// Whole hundredths of a space in a pixel step, the remainder carried in pending.
int HundredthsOf (int step, int space, int& pending)
{
    // At space 7 one pixel gives 100 / 7 = 14 with 2 carried, and seven single pixels add up to
    // exactly 100. Division truncates towards zero, so upward steps carry a negative remainder in
    // the same way.
    space = std::max (space, 1);
    pending += step * 100;
    const int whole = pending / space;
    pending -= whole * space;
    return whole;
}
} // namespace

// The reach runs from the dragged system downwards and leaves out those above it. With systems 0
// to 9, system 4 dragged and its page holding 3 to 6, alt gives 4 to 6 and ctrl 4 to 9; ctrl wins
// when both are held. A line outside the score gives the default reach.
TSystemReach ReachOf (const CScore& score, int line, bool ctrl, bool alt)
{
    TSystemReach r;
    const int count = score.GetLines().Count();
    if (line < 0 || line >= count)
        return r;
    r.first = r.last = line;
    if (ctrl)
        r.last = count - 1;
    else if (alt)
    {
        // The walk stops at the first system on another page, so it relies on the systems of a
        // page lying next to each other.
        const int page = score.GetLines()[line].GetPageIndex();
        while (r.last + 1 < count && score.GetLines()[r.last + 1].GetPageIndex() == page)
            ++r.last;
    }
    return r;
}

// ---- CDragIndicatorTask

int CDragIndicatorTask::ValueOf (const CStaff& s, int row)
{
    // One row number covers several fields: 0 to 3 chord rows, 4 to 7 dynamics, 8 the slash, 9 the
    // time code and 10 to 17 lyric lines. SetValue and MoveRow use the same split and must change
    // along with this one.
    if (row >= 0 && row <= 3)
        return s.chordVOffsets[row];
    if (row >= 4 && row <= 7)
        return s.dynamicOffsets[row - 4];
    if (row == 8)
        return s.slashSPos;
    if (row == 9)
        return s.timeCodeVOffset;
    if (row >= 10 && row <= 17)
        return s.lyricOffsets[row - 10];
    return 0;
}

void CDragIndicatorTask::SetValue (CStaff& s, int row, int v)
{
    // The slash row counts staff positions and is held to -32..32; the other rows hold hundredths
    // of a space. A row outside the table is ignored.
    if (row >= 0 && row <= 3)
        s.chordVOffsets[row] = ClampOffset (v);
    else if (row >= 4 && row <= 7)
        s.dynamicOffsets[row - 4] = ClampOffset (v);
    else if (row == 8)
        s.slashSPos = (int16_t) std::clamp (v, -32, 32);
    else if (row == 9)
        s.timeCodeVOffset = ClampOffset (v);
    else if (row >= 10 && row <= 17)
        s.lyricOffsets[row - 10] = ClampOffset (v);
}

// Here dy is positive downwards. Rows 4 to 7 and row 9 simply add it, while chord, slash and lyric
// rows have rules of their own.
void CDragIndicatorTask::MoveRow (CStaff& s, int row, int dy)
{
    if (dy == 0)
        return;
    // Each chord row has its own lowest place: -400 for row 0, -600 for row 1, and so on. Row 1 at
    // -700 dragged down by 150 would reach -550 and is held at -600.
    if (row >= 0 && row <= 3)
        SetValue (s, row, std::min (ValueOf (s, row) + dy, -400 - 200 * row));
    else if (row == 8)
        SetValue (s, row, s.slashSPos + (dy < 0 ? 1 : -1));
    else if (row >= 10 && row <= 17)
    {
        // The line keeps its distance below the line above it; the lines under it move
        // with it.
        const int k = row - 10;
        // The first lyric line has no line above it and so no limit here.
        int to = s.lyricOffsets[k] + dy;
        if (k > 0)
            to = std::max (to, s.lyricOffsets[k - 1] + kLeastLyricGap);
        // The distance the line really moved after the limit, not dy. Giving the lines below the
        // same d keeps their spacing even when the dragged line was stopped.
        const int d = to - s.lyricOffsets[k];
        for (int j = k; j < 8; ++j)
            s.lyricOffsets[j] = ClampOffset (s.lyricOffsets[j] + d);
    }
    else if (row >= 4 && row <= 9)
        SetValue (s, row, ValueOf (s, row) + dy);
}

CStaff* CDragIndicatorTask::Staff() const { return StaffOf (score, line, track); }

bool CDragIndicatorTask::BeginIndicator (CScore* s, int l, int t, int r)
{
    // A bad hit is refused before BeginGesture, so no task is started for it.
    if (s == nullptr || s->IsEmpty() || r < 0 || r >= CStaff::kNumIndicators || StaffOf (s, l, t) == nullptr)
        return false;
    // The offsets belong to the staves of the systems, so the systems are saved before the flag
    // below is set. A failure here leaves a begun task, which MakeLayoutDrag rolls back.
    if (! BeginGesture (s, "Drag Indicator", nullptr, false) || ! SaveLines())
        return false;
    line = l;
    track = t;
    row = r;
    const auto& edit = EditState();
    // OnRelease takes ctrl and alt as they were at the press, so letting go of them during the
    // drag does not change the reach. Shift also counts when it is held only at the release.
    shiftAtPress = edit.shift;
    ctrlAtPress = edit.ctrl;
    altAtPress = edit.alt;
    // The row shows its guide line while it is dragged.
    Staff()->SetIndicatorFlag (row, true);
    repaintWholeView = true;
    return true;
}

void CDragIndicatorTask::OnDrag (TGesture& g)
{
    auto* staff = Staff();
    if (staff == nullptr)
        return;
    const int dy = HundredthsOf (g.step.y, staff->GetSpaceSize (TStaffFrame (*score->GetLine (line)), 0), pending);
    // The slash row moves one position for each step with vertical movement, whatever its length,
    // so it tests and passes the raw pixel step. Other rows wait until a whole hundredth has
    // gathered.
    if (row == 8 ? g.step.y == 0 : dy == 0)
        return;
    MoveRow (*staff, row, row == 8 ? g.step.y : dy);
    SetChanged();
    if (g.pane != nullptr)
        g.pane->repaint();
}

// Undoes the individual placing of items that belong to the row. Value is the row's new offset and
// matters only for dynamics and hairpins; lyrics just return to their line.
void CDragIndicatorTask::PutBackItems (CTrkBar& cell, int row, int value)
{
    const CCellItemContext ctx (cell);
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
    {
        if (row >= 10 && row <= 17 && i->type == ItemType::kLyric)
        {
            // A syllable of the dragged verse sits on its line again.
            auto& lyric = *static_cast<CLyric*> (i);
            if (lyric.verse == row - 10)
                lyric.vOffset = 0;
        }
        else if (row >= 4 && row <= 7 && i->GetStaff() == row - 4
                 && (i->type == ItemType::kDynamic || i->type == ItemType::kHairpin))
        {
            // A mark drawn on the other side of the staff's middle than the row comes to
            // the row and is moved clear of its neighbours; one on the row's side loses
            // its own offset.
            const bool hairpin = i->type == ItemType::kHairpin;
            auto* dynamic = hairpin ? nullptr : static_cast<CDynamic*> (i);
            auto* wedge = hairpin ? static_cast<CHairpin*> (i) : nullptr;
            const int line = hairpin ? ctx.GetHairpinLine() : ctx.GetDynamicsLine();
            const int own = hairpin ? wedge->vOffset + wedge->repelVOffset : dynamic->vOffset + dynamic->repelVOffset;
            const bool wrongSide = (line + own < 0) != (value < 0);
            const int16_t to = (int16_t) std::clamp (wrongSide ? value - line : 0, -32000, 32000);
            if (hairpin)
                wedge->vOffset = to, wedge->repelVOffset = 0;
            else
                dynamic->vOffset = to, dynamic->repelVOffset = 0;
            // Called after both offsets are set, so that the mark is moved clear starting from its
            // new place.
            if (wrongSide)
                cell.RepelItem (*i);
        }
    }
}

void CDragIndicatorTask::OnRelease (TGesture& g)
{
    auto* staff = Staff();
    if (staff == nullptr)
        return;
    // Taken back before the early return below, so a plain click does not leave the guide line
    // showing.
    staff->SetIndicatorFlag (row, false);
    const bool shift = shiftAtPress || EditState().shift;
    // A shift click without movement goes on: it carries the row's present value over the reach
    // and puts its items back.
    if (! g.moved && ! shift)
    {
        SetChanged (false);
        return;
    }
    // The same staff of every system of the reach takes the value (a lyric line the lines
    // under it too); the walk ends after the score's last system.
    auto reach = ReachOf (*score, line, ctrlAtPress, altAtPress);
    for (int l = reach.first; l <= reach.last; ++l)
        if (auto* system = score->GetLine (l); system != nullptr && system->IsLast())
        {
            reach.last = l;
            break;
        }
    // A copy, so the source values stay the same while the loop writes staves, the dragged one
    // among them.
    const CStaff dragged = *staff;
    const bool relayoutCells = row == 9;
    const bool putBack = shift && ((row >= 4 && row <= 7) || (row >= 10 && row <= 17));
    for (int l = reach.first; l <= reach.last; ++l)
    {
        auto* other = StaffOf (score, l, track);
        if (other == nullptr)
            continue;
        // MoveRow may have shifted every line below the dragged one, so all of them are copied and
        // not just the row's own value.
        if (row >= 10)
            for (int j = row - 10; j < 8; ++j)
                other->lyricOffsets[j] = dragged.lyricOffsets[j];
        else
            SetValue (*other, row, ValueOf (dragged, row));
        const auto* system = score->GetLine (l);
        // The staff's value is already set by now. Cells are touched only for the time-code row or
        // when items are put back.
        if (! relayoutCells && ! putBack)
            continue;
        const int first = std::max (0, (int) system->firstBar);
        // Cut at the end of the score: a system with firstBar 8 and 4 measures in a score of 10
        // gives measures 8 and 9.
        const int last = std::min ((int) (system->firstBar + system->numBars), score->GetBars().Count()) - 1;
        // The cells are saved before they change. If that fails, or the system has no measures,
        // its cells are left alone while its staff keeps the new value.
        if (last < first || ! SaveCells (track, first, track, last))
            continue;
        for (int b = first; b <= last; ++b)
            if (auto* cell = score->GetTrkBar (track, b); cell != nullptr && cell->HasBuffer())
            {
                if (putBack)
                    PutBackItems (*cell, row, ValueOf (dragged, row));
                // The time-code row takes room above the staff: its cells are laid out again.
                if (relayoutCells)
                    cell->AssignSlots (0, 0x7fff);
                AddCellUpdate (track, b);
            }
    }
    if (row == 8 || row == 9)
    {
        // The slash and time-code rows change the staves' layout.
        int lastPage = -1;
        // Neighbouring systems on the same page would lay it out again, so lastPage lets each run
        // of them do it once.
        for (int l = reach.first; l <= reach.last; ++l)
            if (auto* system = score->GetLine (l); system != nullptr && system->GetPageIndex() != lastPage)
                score->LayoutPageLines (lastPage = system->GetPageIndex());
    }
    SetChanged();
    SetRepaintAll();
}

// ---- CDragOssiaTask

int CDragOssiaTask::MarginAfter (int part, int margin, int dy)
{
    // Parts 3 and 4 grow when dragged up, parts 5 and 6 when dragged down. A margin of 300 with dy
    // -50 becomes 350 for part 3 and 250 for part 5; none goes below 0.
    if (part == 3 || part == 4)
        return std::max (0, margin - dy);
    if (part == 5 || part == 6)
        return std::max (0, margin + dy);
    return margin;
}

bool CDragOssiaTask::BeginOssia (CScore* s, int l, int t, int p)
{
    // Only parts 3 to 6 are accepted, the ones MarginAfter can change.
    if (s == nullptr || s->IsEmpty() || p < 3 || p > 6 || StaffOf (s, l, t) == nullptr)
        return false;
    if (! BeginGesture (s, "Drag Ossia", nullptr, false) || ! SaveLines())
        return false;
    line = l;
    track = t;
    part = p;
    repaintWholeView = true;
    return true;
}

void CDragOssiaTask::OnDrag (TGesture& g)
{
    auto* staff = StaffOf (score, line, track);
    // A margin has no sideways movement, so a horizontally locked drag changes nothing and
    // OnRelease reports no change for it.
    if (staff == nullptr || g.horizontalLock)
        return;
    const int dy = HundredthsOf (g.step.y, staff->GetSpaceSize (TStaffFrame (*score->GetLine (line)), 0), pending);
    if (dy == 0)
        return;
    staff->SetDistanceAt (part, MarginAfter (part, staff->GetDistanceAt (part), dy));
    SetChanged();
    if (g.pane != nullptr)
        g.pane->repaint();
}

void CDragOssiaTask::OnRelease (TGesture& g)
{
    if (! g.moved || g.horizontalLock)
        SetChanged (false);
    SetRepaintAll();
}

// ---- CDragBracket

bool CDragBracket::BeginBracket (CScore* s, int l, int st, int c)
{
    auto* staff = StaffOf (s, l, st);
    // The column must hold a bracket, as its type also names the task below.
    if (staff == nullptr || c < 0 || c >= CStaff::kNumBrackets || ! staff->brackets[c].IsBracket())
        return false;
    if (! BeginGesture (s, NameOf (staff->brackets[c].type), nullptr, false) || ! SaveLines())
        return false;
    line = l;
    staffIndex = st;
    column = c;
    ctrlAtPress = EditState().ctrl;
    altAtPress = EditState().alt;
    repaintWholeView = true;
    return true;
}

void CDragBracket::OnDrag (TGesture& g)
{
    auto* staff = StaffOf (score, line, staffIndex);
    if (staff == nullptr)
        return;
    const int space = staff->GetSpaceSize (TStaffFrame (*score->GetLine (line)), 0);
    // Each axis keeps its own remainder, and both are fed even though the lock lets only one of
    // them act.
    const int dx = HundredthsOf (g.step.x, space, pending.x);
    const int dy = HundredthsOf (g.step.y, space, pending.y);
    auto& b = staff->brackets[column];
    if (dy != 0 && ! g.horizontalLock)
    {
        // The lower bound keeps the top and bottom offsets from adding up to less than 0: with
        // topVOffset 200 the bottom stops at -200.
        b.botVOffset = (int16_t) std::clamp (b.botVOffset + dy, -(int) b.topVOffset, 32000);
        movedV = true;
    }
    if (dx != 0 && g.horizontalLock)
    {
        // The column counts leftwards from the bracket's own place.
        b.hOffset = (int16_t) std::clamp (b.hOffset + dx, -32000, 0);
        movedH = true;
    }
    if (dx == 0 && dy == 0)
        return;
    SetChanged();
    if (g.pane != nullptr)
        g.pane->repaint();
}

// The two directions spread differently. The length goes to the systems of the reach, while the
// sideways place goes to every system of the score whatever keys were held. Systems with no
// bracket in that column are passed over.
void CDragBracket::CopyOut (bool vertical, bool horizontal)
{
    auto* staff = StaffOf (score, line, staffIndex);
    if (staff == nullptr)
        return;
    const TBracket dragged = staff->brackets[column];
    const auto reach = ReachOf (*score, line, ctrlAtPress, altAtPress);
    for (int l = 0; l < score->GetLines().Count(); ++l)
    {
        auto* other = StaffOf (score, l, staffIndex);
        if (other == nullptr || l == line || ! other->brackets[column].IsBracket())
            continue;
        if (vertical && l >= reach.first && l <= reach.last)
            other->brackets[column].botVOffset = dragged.botVOffset;
        if (horizontal)
            other->brackets[column].hOffset = dragged.hOffset;
    }
}

void CDragBracket::OnRelease (TGesture& g)
{
    // Pointer movement alone is not enough: sideways travel without the lock moves no bracket, so
    // movedV and movedH decide whether there is anything to keep.
    if (! g.moved || ! (movedV || movedH))
    {
        SetChanged (false);
        return;
    }
    CopyOut (movedV, movedH);
    SetChanged();
    SetRepaintAll();
}

// ---- CDragTrackNameTask

bool CDragTrackNameTask::BeginTrackName (CScore* s, int t, int l)
{
    if (s == nullptr || s->GetTrack (t) == nullptr || s->GetLine (l) == nullptr)
        return false;
    if (! BeginGesture (s, "Drag Track Name", nullptr, false) || ! SaveTracks())
        return false;
    track = t;
    line = l;
    // Read once at the press and passed to DragLabel at every step, so the whole drag treats the
    // other labels alike.
    all = EditState().ctrl;
    repaintWholeView = true;
    return true;
}

void CDragTrackNameTask::OnDrag (TGesture& g)
{
    auto* t = score != nullptr ? score->GetTrack (track) : nullptr;
    if (t == nullptr)
        return;
    // A step that comes to no whole page unit changes nothing.
    const auto d = StepInPageUnits (score, g.step, pending);
    if (d.isOrigin())
        return;
    // The first system shows the name, later ones the abbreviation.
    t->DragLabel (line, d.x, d.y, all);
    SetChanged();
    if (g.pane != nullptr)
        g.pane->repaint();
}

void CDragTrackNameTask::OnRelease (TGesture& g)
{
    if (! g.moved)
        SetChanged (false);
    SetRepaintAll();
}

// ---- CDragGroupNameTask

bool CDragGroupNameTask::BeginGroupName (CScore* s, int gi, int l)
{
    if (s == nullptr || gi < 0 || gi >= (int) s->GetGroupNames().size() || s->GetLine (l) == nullptr)
        return false;
    if (! BeginGesture (s, "Drag Group Name", nullptr, false) || ! SaveGroupNames())
        return false;
    group = gi;
    line = l;
    repaintWholeView = true;
    return true;
}

void CDragGroupNameTask::OnDrag (TGesture& g)
{
    // The index was checked at the begin, but the list is read anew here and may have become
    // shorter.
    if (score == nullptr || group >= (int) score->GetGroupNames().size())
        return;
    const auto d = StepInPageUnits (score, g.step, pending);
    if (d.isOrigin())
        return;
    // The entry is changed as a copy and handed back through SetGroupName. It belongs to the group
    // and not to one system, so a drag in any system after the first moves the abbreviation.
    auto name = score->GetGroupNames()[(size_t) group];
    if (line == 0)
        name.nameHOffset += d.x, name.nameVOffset += d.y;
    else
        name.abbrHOffset += d.x, name.abbrVOffset += d.y;
    score->SetGroupName (group, name);
    SetChanged();
    if (g.pane != nullptr)
        g.pane->repaint();
}

void CDragGroupNameTask::OnRelease (TGesture& g)
{
    if (! g.moved)
        SetChanged (false);
    SetRepaintAll();
}

// Searches the page's systems from the top and returns the first group whose name rectangle holds
// the point, with its system in lineOut. Without a hit, in scroll view or without group names,
// both results are -1.
int FindGroupNameAt (CScore& score, int pageIndex, juce::Point<int> point, int& lineOut)
{
    lineOut = -1;
    const auto* page = score.GetPage (pageIndex);
    if (page == nullptr || score.IsScrollView() || score.GetGroupNames().empty())
        return -1;
    for (int l = page->topLine; l < page->topLine + page->numLines; ++l)
    {
        auto* system = score.GetLine (l);
        if (system == nullptr || ! system->HasStaffArray())
            continue;
        for (int i = 0; i < (int) score.GetGroupNames().size(); ++i)
            if (const auto r = system->GetGroupNameRect (i); ! r.isEmpty() && r.contains (point))
            {
                lineOut = l;
                return i;
            }
    }
    return -1;
}

// The caller owns the task returned, already begun and ready for drag steps. Null means that the
// hit kind has no layout drag or that its target was refused.
std::unique_ptr<CDragTask> MakeLayoutDrag (CScore& score, int hitKind, const TScorePos& at)
{
    // A drag that cannot begin puts back what its begin saved.
    const auto begun = [] (auto task, bool ok) -> std::unique_ptr<CDragTask>
    {
        if (ok)
            return task;
        task->Rollback();
        return nullptr;
    };
    switch (hitKind)
    {
        case CPagePane::kHitIndicator:
        {
            auto task = std::make_unique<CDragIndicatorTask>();
            // The result is taken in its own statement, since the task pointer is empty once it
            // has been moved into begun. The same order holds in the other cases.
            const bool ok = task->BeginIndicator (&score, at.line, at.track, at.hitIndex);
            return begun (std::move (task), ok);
        }
        case CPagePane::kHitOssia:
        {
            auto task = std::make_unique<CDragOssiaTask>();
            // The ossia part comes in at.row, unlike the other kinds, which use hitIndex where
            // they need an index.
            const bool ok = task->BeginOssia (&score, at.line, at.track, at.row);
            return begun (std::move (task), ok);
        }
        case CPagePane::kHitBracket:
        {
            auto task = std::make_unique<CDragBracket>();
            const bool ok = task->BeginBracket (&score, at.line, at.track, at.hitIndex);
            return begun (std::move (task), ok);
        }
        case CPagePane::kHitTrackName:
        {
            auto task = std::make_unique<CDragTrackNameTask>();
            const bool ok = task->BeginTrackName (&score, at.track, at.line);
            return begun (std::move (task), ok);
        }
        case CPagePane::kHitGroupName:
        {
            auto task = std::make_unique<CDragGroupNameTask>();
            const bool ok = task->BeginGroupName (&score, at.hitIndex, at.line);
            return begun (std::move (task), ok);
        }
        case CPagePane::kHitHollywood:
        {
            auto task = std::make_unique<CDragHollywood>();
            const bool ok = task->BeginHollywood (&score, { at.bar, at.line, at.track, at.hitIndex });
            return begun (std::move (task), ok);
        }
        default: return nullptr;
    }
}

// ---- CDragScaleTask

CDragScaleTask::CDragScaleTask()
{
    releaseCommand = EditCommand::kScaleItem;
    finishesClick = true;
}
} // namespace kantorel
