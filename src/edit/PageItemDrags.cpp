/*
 * Moves title blocks, header and footer items and the part name of a page by dragging. Each task
 * saves its block at the start, turns pointer steps into whole page units, and adds them both to
 * the live block and to a running total. At the release CPartOffsetKeep adds that total to the
 * part's record and makes the full score's undo step, kept in the task's twin. Undo and redo of
 * the task itself swap the saved block with the live one, while the full score's step adds or
 * subtracts the total.
 */
#include "edit/PageItemDrags.h"

#include "model/ModelState.h"

#include <cmath>
#include <utility>

namespace kantorel
{
juce::Point<int> StepInPageUnits (const CScore* score, juce::Point<int> step, juce::Point<float>& pending)
{
    // At 2 pixels per page unit the scale is 0.5: a step of 3 pixels gives 1.5, so 1 is returned
    // and 0.5 stays pending; the next pixel brings that to 1.0 and returns 1. Without the carry,
    // slow drags would lose movement. A unit that is not positive falls back to a scale of 1 and
    // avoids the division.
    const float unit = PageToView (score, 1.0f);
    const float scale = unit > 0.0f ? 1.0f / unit : 1.0f;
    pending += step.toFloat() * scale;
    const juce::Point<int> whole ((int) std::trunc (pending.x), (int) std::trunc (pending.y));
    pending -= whole.toFloat();
    return whole;
}

// ---- CPartOffsetKeep

TPartTextPos* CPartOffsetKeep::PlaceOf (CScore* score, EBlock block, int index)
{
    // Only a part document has a record of its own.
    auto* record = score != nullptr && score->GetFullScorePointer() != score ? score->GetPartRecord() : nullptr;
    // The index is tested for the part name too, although that block uses the first entry whatever
    // the index; its drag passes 0.
    if (record == nullptr || index < 0 || index >= 4)
        return nullptr;
    switch (block)
    {
        case kTitleBlock: return &record->titleItems[index];
        case kHeaderItem: return &record->headerItems[index];
        case kPartName: return &record->instrumentItems[0];
    }
    return nullptr;
}

// Reads the block, adds d to its offsets and writes it back. A title or header item that cannot be
// read is left alone, and the index is ignored for the part name.
void CPartOffsetKeep::MoveBlock (CScore& part, EBlock block, int index, juce::Point<int> d)
{
    switch (block)
    {
        case kTitleBlock:
            if (TTitleBlock b; part.GetTitleBlock (index, b))
            {
                b.xOffset += d.x;
                b.yOffset += d.y;
                part.SetTitleBlock (index, b);
            }
            break;
        case kHeaderItem:
            if (THeaderItem h; part.GetHeaderItem (index, h))
            {
                h.xOffset += d.x;
                h.yOffset += d.y;
                part.SetHeaderItem (index, h);
            }
            break;
        case kPartName:
        {
            auto title = part.GetPartTitle();
            title.xOffset += d.x;
            title.yOffset += d.y;
            part.SetPartTitle (title);
            break;
        }
    }
}

namespace
{
// The full score's step of a block moved in a part view: undo takes the move back from
// the part's record and, while that part is shown, from its block; redo gives it again.
// The part is looked up by its number at each exchange.
class CPartBlockStep final : public CScoreTask
{
public:
    CPartBlockStep (CPartOffsetKeep::EBlock b, int part, int i, juce::Point<int> d)
        : block (b), partIndex (part), index (i), moved (d)
    {
    }
    // One method serves undo and redo by flipping the sign of the move: with moved at (30, -10)
    // the first exchange adds (-30, 10) and the second adds (30, -10). A part number out of range
    // ends it before the flag flips, so the flag still agrees with the untouched record.
    void Exchange() override
    {
        CScoreTask::Exchange();
        auto* full = GetScore();
        if (full == nullptr || partIndex < 0 || partIndex >= full->GetPartCount())
            return;
        const auto d = applied ? -moved : moved;
        applied = ! applied;
        if (auto* record = full->GetPart (partIndex))
        {
            auto* place = block == CPartOffsetKeep::kTitleBlock   ? &record->titleItems[index]
                          : block == CPartOffsetKeep::kHeaderItem ? &record->headerItems[index]
                                                                  : &record->instrumentItems[0];
            place->x += d.x;
            place->y += d.y;
        }
        // The part shown now shows the record's place: its block moves with it.
        auto* shown = Model().shownScore;
        // The block moves only in a part document of this full score that shows this very part;
        // another part's block must not take the step.
        if (shown != nullptr && shown != full && shown->GetFullScorePointer() == full && full->GetShownPart() == partIndex)
            CPartOffsetKeep::MoveBlock (*shown, block, index, d);
        SetRepaintAll();
    }

private:
    CPartOffsetKeep::EBlock block;
    int partIndex, index;
    juce::Point<int> moved;
    // Starts true because the drag has moved the block, and Release the record, before the step is
    // made.
    bool applied = true;
};
} // namespace

std::unique_ptr<CScoreTask> CPartOffsetKeep::Release (CScore* score, int index, juce::Point<int> moved,
                                                       const juce::String& name) const
{
    // A drag that ends with a total of zero leaves the record untouched and makes no step.
    auto* place = moved.isOrigin() ? nullptr : PlaceOf (score, block, index);
    if (place == nullptr)
        return nullptr;
    place->x += moved.x;
    place->y += moved.y;
    auto* full = score->GetFullScorePointer();
    // The step belongs to the full score, not to the part document, and keeps the part's number
    // for its later lookups.
    auto step = std::make_unique<CPartBlockStep> (block, full->GetShownPart(), index, moved);
    if (! step->Begin (full, name))
        return nullptr;
    return step;
}

// ---- CDragTitleTask

bool CDragTitleTask::BeginBlockDrag (CScore* s, int i)
{
    // The index is set only once the gesture has begun; until then it stays -1, which OnDrag and
    // Exchange take as nothing to do.
    if (s == nullptr || i < 0 || i >= 4 || ! BeginGesture (s, "Drag Title Item", nullptr, false))
        return false;
    index = i;
    s->GetTitleBlock (index, saved);
    AddKindUpdate (5, index);
    return true;
}

void CDragTitleTask::OnDrag (TGesture& g)
{
    if (score == nullptr || index < 0)
        return;
    const auto d = StepInPageUnits (score, g.step, pending);
    // A step smaller than one page unit changes nothing yet, but its fraction stays in pending for
    // the next one.
    if (d.isOrigin())
        return;
    TTitleBlock block;
    if (! score->GetTitleBlock (index, block))
        return;
    block.xOffset += d.x;
    block.yOffset += d.y;
    // Counted only for a step the block really takes, so the total given to the record at release
    // matches the block's movement.
    moved += d;
    score->SetTitleBlock (index, block);
    SetChanged();
    AddKindUpdate (5, index);
    Refresh();
}

void CDragTitleTask::OnRelease (TGesture&)
{
    twin = part.Release (score, index, moved, GetName());
    SetRepaintAll();
    Refresh();
}

// Swaps the saved block with the live one, so the same code undoes and then redoes: offsets of 10
// saved and 25 live become 25 saved and 10 live, and the next call turns them back.
void CDragTitleTask::Exchange()
{
    if (ok && score != nullptr && index >= 0)
    {
        TTitleBlock live;
        score->GetTitleBlock (index, live);
        score->SetTitleBlock (index, saved);
        saved = live;
    }
    CDragTask::Exchange();
}

// ---- CDragHeaderTask

bool CDragHeaderTask::BeginBlockDrag (CScore* s, int i)
{
    if (s == nullptr || i < 0 || i >= 4 || ! BeginGesture (s, "Drag Header Item", nullptr, false))
        return false;
    index = i;
    // Saved before the first step, so the first exchange brings back the header item as it was
    // when pressed.
    s->GetHeaderItem (index, saved);
    AddKindUpdate (6, index);
    return true;
}

void CDragHeaderTask::OnDrag (TGesture& g)
{
    if (score == nullptr || index < 0)
        return;
    const auto d = StepInPageUnits (score, g.step, pending);
    if (d.isOrigin())
        return;
    THeaderItem header;
    if (! score->GetHeaderItem (index, header))
        return;
    header.xOffset += d.x;
    header.yOffset += d.y;
    // The sum of whole units, which OnRelease hands to the part's record.
    moved += d;
    score->SetHeaderItem (index, header);
    SetChanged();
    AddKindUpdate (6, index);
    Refresh();
}

void CDragHeaderTask::OnRelease (TGesture&)
{
    twin = part.Release (score, index, moved, GetName());
    SetRepaintAll();
    Refresh();
}

void CDragHeaderTask::Exchange()
{
    if (ok && score != nullptr && index >= 0)
    {
        THeaderItem live;
        score->GetHeaderItem (index, live);
        score->SetHeaderItem (index, saved);
        saved = live;
    }
    CDragTask::Exchange();
}

// ---- CDragInstrumentNameTask

bool CDragInstrumentNameTask::BeginBlockDrag (CScore* s)
{
    if (s == nullptr || ! BeginGesture (s, "Drag Header Item", nullptr, false))
        return false;
    // There is a single part title, so this task keeps no index, and its OnDrag and Exchange test
    // the score alone.
    saved = s->GetPartTitle();
    AddKindUpdate (7, s->GetCurrentPos().page);
    return true;
}

void CDragInstrumentNameTask::OnDrag (TGesture& g)
{
    if (score == nullptr)
        return;
    const auto d = StepInPageUnits (score, g.step, pending);
    if (d.isOrigin())
        return;
    auto title = score->GetPartTitle();
    title.xOffset += d.x;
    title.yOffset += d.y;
    score->SetPartTitle (title);
    moved += d;
    SetChanged();
    SetRepaintPage();
    Refresh();
}

void CDragInstrumentNameTask::OnRelease (TGesture&)
{
    // The total goes to the record's first instrument entry, so index 0 is passed.
    twin = part.Release (score, 0, moved, GetName());
    SetRepaintAll();
    Refresh();
}

void CDragInstrumentNameTask::Exchange()
{
    if (ok && score != nullptr)
    {
        // The live title must be read before the saved one replaces it, or redo would have nothing
        // to return to.
        const auto shown = score->GetPartTitle();
        score->SetPartTitle (saved);
        saved = shown;
    }
    CDragTask::Exchange();
}
} // namespace kantorel
