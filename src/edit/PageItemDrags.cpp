#include "edit/PageItemDrags.h"

#include <cmath>
#include <utility>

namespace kantorel
{
juce::Point<int> StepInPageUnits (const CScore* score, juce::Point<int> step, juce::Point<float>& pending)
{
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
    auto* record = score != nullptr && score->fullScore != score ? score->GetPartRecord() : nullptr;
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

void CPartOffsetKeep::Release (CScore* score, int index, juce::Point<int> moved) const
{
    if (auto* place = moved.isOrigin() ? nullptr : PlaceOf (score, block, index))
    {
        place->x += moved.x;
        place->y += moved.y;
    }
}

// ---- CDragTitleTask

bool CDragTitleTask::BeginBlockDrag (CScore* s, int i)
{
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
    if (d.isOrigin())
        return;
    TTitleBlock block;
    if (! score->GetTitleBlock (index, block))
        return;
    block.xOffset += d.x;
    block.yOffset += d.y;
    moved += d;
    score->SetTitleBlock (index, block);
    SetChanged();
    AddKindUpdate (5, index);
    Refresh();
}

void CDragTitleTask::OnRelease (TGesture&)
{
    part.Release (score, index, moved);
    SetRepaintAll();
    Refresh();
}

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
    moved += d;
    score->SetHeaderItem (index, header);
    SetChanged();
    AddKindUpdate (6, index);
    Refresh();
}

void CDragHeaderTask::OnRelease (TGesture&)
{
    part.Release (score, index, moved);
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
    saved = s->partTitle;
    AddKindUpdate (7, s->current.page);
    return true;
}

void CDragInstrumentNameTask::OnDrag (TGesture& g)
{
    if (score == nullptr)
        return;
    const auto d = StepInPageUnits (score, g.step, pending);
    if (d.isOrigin())
        return;
    score->partTitle.xOffset += d.x;
    score->partTitle.yOffset += d.y;
    moved += d;
    SetChanged();
    SetRepaintPage();
    Refresh();
}

void CDragInstrumentNameTask::OnRelease (TGesture&)
{
    part.Release (score, 0, moved);
    SetRepaintAll();
    Refresh();
}

void CDragInstrumentNameTask::Exchange()
{
    if (ok && score != nullptr)
        std::swap (score->partTitle, saved);
    CDragTask::Exchange();
}
} // namespace kantorel
