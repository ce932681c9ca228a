#include "edit/NudgeTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/CellItemContext.h"
#include "model/Selection.h"
#include "settings/AppearancePrefs.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <cstdint>

namespace kantorel
{
namespace
{
bool HoldsBeam (const CBarItem& i)
{
    return (i.type == ItemType::kNote || i.type == ItemType::kRest) && static_cast<const CRawHead&> (i).HasBeam();
}
} // namespace

bool CNudgeTask::Start (CScore* document, const juce::String& taskName, int cmd, int param)
{
    open = true;
    return CCruise::Start (document, taskName, cmd, param);
}

void CNudgeTask::OnItem()
{
    if (item == nullptr || cell == nullptr)
        return;
    int dx = 0, dy = 0;
    switch (commandId - cmd::FirstNudge)
    {
        case kEarlier:
        case kLater: break;
        case kUp: dy = 1; break;
        case kDown: dy = -1; break;
        case kLeft: dx = -1; break;
        case kRight: dx = 1; break;
        default: return;
    }
    auto& i = *item;
    if (commandId == cmd::NudgeEarlier || commandId == cmd::NudgeLater)
    {
        ShiftPlayback (i);
        return;
    }
    const int slotBefore = i.Ops().GetSlot (i);
    if (dy != 0 && i.type == ItemType::kNote)
    {
        // A notated note steps its selected heads (every head when none is picked) to the
        // next staff position in the key, as a drag does; the stem turns with them.
        auto& note = static_cast<CRawNote&> (i);
        bool picked = false;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            picked = picked || note.Head (h).IsSelected();
        int clef = 0, key = 0;
        cell->GetClefKeyAtClock (i.slot, i.GetStaff(), clef, key);
        // A single note takes the notes tied to it or joined by a glissando along, so
        // that its ties still join heads of one pitch and its glissandi their heads.
        const bool follow = Prefs().NudgeTiedNotes && score->GetSelection().noteCount <= 1;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            if (! picked || note.Head (h).IsSelected())
            {
                if (follow && (note.Head (h).TieIn() || note.Head (h).TieOut() || note.Head (h).GlissIn() || note.Head (h).GlissOut()))
                    StepTieChain (note, h, dy > 0);
                else
                    note.StepHead (h, clef, key, dy > 0, false, CellItems());
            }
        note.UpdateStemDirection (3, CellItems());
        AuditionHead (i, kAllHeads);
    }
    else
        i.Ops().Nudge (i, dx, dy, CellItems());
    // A moved note or rest under a beam changes the beam's shape.
    if (HoldsBeam (i))
    {
        CTrkBar* where = nullptr;
        if (auto* beam = cell->FindBeam (i, &where))
        {
            if (where == nullptr)
                where = cell;
            // Placed again, the beam turns the stems of its notes in every measure it spans.
            const int span = beam->Ops().GetBarSpan (*beam, CellItems());
            for (int d = 0; d <= span && where->GetIndex() + d < score->GetBars().Count(); ++d)
                if (! SaveTrackBar (where->track, where->GetIndex() + d))
                    ThrowTaskMemoryError();
            // A beam from an earlier measure is fitted again in its own cell.
            if (where != cell)
            {
                const auto at = std::make_pair (where->track, where->GetIndex());
                if (std::find (beamCells.begin(), beamCells.end(), at) == beamCells.end())
                    beamCells.push_back (at);
            }
            beam->SetChanged (true);
            placeBeams = placeBeams || (dy != 0 && i.type == ItemType::kNote);
        }
    }
    if (i.type == ItemType::kNote || i.type == ItemType::kRest || i.type == ItemType::kRawNote)
        SetRepaintLinearViews();
    movedAcross = movedAcross || i.Ops().GetSlot (i) != slotBefore;
    movedInCell = true;
    SetChanged();
}

void CNudgeTask::StepTieChain (CRawNote& note, int head, bool up)
{
    struct TLink
    {
        CTrkBar* cell;
        CRawNote* note;
        int head;
    };
    // A line between two linked heads: a tie keeps one pitch, a glissando joins the
    // positions of its two heads.
    struct TLine
    {
        CTieType* line;
        CTrkBar* cell;
        size_t from, to;
    };
    int first = range.firstBar, last = range.lastBar;
    if (! SaveTiedBars (*cell, note, first, last))
        ThrowTaskMemoryError();
    std::vector<TLink> chain {{cell, &note, head}};
    std::vector<TLine> lines;
    const auto indexOf = [&chain] (const CRawNote* n, int h)
    {
        for (size_t k = 0; k < chain.size(); ++k)
            if (chain[k].note == n && chain[k].head == h)
                return k;
        return chain.size();
    };
    // Every head reached through ties and glissandi, both ways; the bound only guards
    // against broken links looping.
    for (size_t k = 0; k < chain.size() && chain.size() < 256; ++k)
    {
        const auto at = chain[k];
        const auto& h = at.note->Head (at.head);
        for (int kind = 0; kind < 4; ++kind)
        {
            const bool tie = kind < 2, forward = (kind & 1) == 0;
            if (! (tie ? (forward ? h.TieOut() : h.TieIn()) : (forward ? h.GlissOut() : h.GlissIn())))
                continue;
            CTrkBar* lineCell = at.cell;
            CBarItem* line = tie ? (forward ? at.cell->FindTieFrom (*at.note, at.head, false, &lineCell)
                                            : at.cell->FindTieTo (*at.note, at.head, &lineCell))
                                 : (forward ? at.cell->FindGlissandoFrom (*at.note, at.head, &lineCell)
                                            : at.cell->FindGlissandoTo (*at.note, at.head, &lineCell));
            if (line == nullptr || lineCell == nullptr || line->size < (int) sizeof (CTieType))
                continue;
            CTrkBar* found = nullptr;
            int fh = at.head;
            CBarItem* next = lineCell->FindLinkedNote (*line, fh, ! forward, &found);
            if (next == nullptr || found == nullptr || ! IsNote (next->type))
                continue;
            auto* partner = static_cast<CRawNote*> (next);
            size_t j = indexOf (partner, fh);
            if (j == chain.size())
            {
                if (found != cell && ! SaveCell (*found))
                    ThrowTaskMemoryError();
                chain.push_back ({found, partner, fh});
            }
            if (lineCell != cell && ! SaveCell (*lineCell))
                ThrowTaskMemoryError();
            auto* l = static_cast<CTieType*> (line);
            bool known = false;
            for (const auto& e : lines)
                known = known || e.line == l;
            if (! known)
                lines.push_back ({l, lineCell, forward ? k : j, forward ? j : k});
        }
    }
    for (auto& link : chain)
    {
        int clef = 0, key = 0;
        link.cell->GetClefKeyAtClock (link.note->slot, link.note->GetStaff(), clef, key);
        const CCellItemContext ctx (*link.cell);
        link.note->StepHead (link.head, clef, key, up, false, ctx);
        if (link.note != &note)
            link.note->UpdateStemDirection (3, ctx);
    }
    for (auto& e : lines)
    {
        const auto& from = chain[e.from].note->Head (chain[e.from].head);
        const auto& to = chain[e.to].note->Head (chain[e.to].head);
        e.line->SetPitch (from.pitch);
        e.line->SetSPos (from.sPos);
        e.line->SetEndSPos (e.line->type == ItemType::kTie ? from.sPos : to.sPos);
        e.line->SetChanged (true);
        if (e.cell != cell)
            e.cell->UpdateChangedItems();
    }
    for (auto& link : chain)
        if (link.cell != cell)
        {
            link.cell->UpdateChangedItems();
            SetRepaintAll();
        }
}

void CNudgeTask::ShiftPlayback (CBarItem& i)
{
    if (i.type != ItemType::kNote && i.type != ItemType::kRawNote)
        return;
    // A held key repeats the step: the offset stays inside its 16-bit field.
    const int step = commandId == cmd::NudgeEarlier ? -parameter : parameter;
    auto& note = static_cast<CRawNote&> (i);
    bool picked = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        picked = picked || note.Head (h).IsSelected();
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (! picked || note.Head (h).IsSelected())
        {
            auto& head = note.Head (h);
            head.offsetTime = (int16_t) std::clamp (head.offsetTime + step, (int) INT16_MIN, (int) INT16_MAX);
        }
    SetRepaintLinearViews();
    SetChanged();
}

void CNudgeTask::OnVoiceDone()
{
    if (! movedInCell || cell == nullptr)
        return;
    movedInCell = false;
    // Items that crossed their neighbours take their place in clock order again.
    if (movedAcross)
    {
        cell->SortItems();
        cell->RecalcClocks();
        movedAcross = false;
    }
    // A beam over notes that changed pitch is placed again over all of them, its stems
    // turned with its first note's.
    const int beamMode = placeBeams ? 1 : 0;
    placeBeams = false;
    cell->UpdateChangedItems (beamMode);
    for (const auto& [t, b] : beamCells)
        if (auto* where = score->GetTrkBar (t, b); where != nullptr && where != cell && where->HasBuffer())
        {
            where->UpdateChangedItems (beamMode);
            AddCellUpdate (t, b);
            SetRepaintAll();
        }
    beamCells.clear();
    Relayout();
}

void CNudgeTask::Step (int cmd)
{
    if (score == nullptr || cmd < cmd::FirstNudge || cmd > cmd::NudgeLater)
        return;
    commandId = cmd;
    Run();
    Refresh();
}

bool IsOpenNudge (const CScoreTask& task)
{
    const auto* nudge = dynamic_cast<const CNudgeTask*> (&task);
    return nudge != nullptr && nudge->IsOpen();
}

void StepNudge (CScoreTask& task, int cmd)
{
    if (auto* nudge = dynamic_cast<CNudgeTask*> (&task))
        nudge->Step (cmd);
}
} // namespace kantorel
