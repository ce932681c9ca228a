/*
 * Flags, removes or rebuilds beams one staff and voice at a time. SaveRange widens the walk by a
 * measure on both sides, WalkTracks visits the voices, and WalkVoice either toggles a flag on
 * existing beams or splits the selected notes into runs, removes their old beams and builds new
 * ones. The steps share the list of touched measures, whose cells are compacted and re-clocked
 * once a track's voices are done. Entries hold raw pointers into the cell buffers, so they are
 * collected afresh before beams are built from them.
 */
#include "edit/BeamTask.h"

#include "items/AutoBeam.h"
#include "items/Beam.h"
#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>

namespace kantorel
{
namespace
{
bool IsBeamable (const CBarItem& item)
{
    return item.type == ItemType::kNote || item.type == ItemType::kRest;
}

// The byte offset of a record in its cell's buffer, which together with the measure identifies a
// note. It matches only while the records before it stay in place, so offsets are taken and
// compared before any new beam is inserted.
int64_t OffsetIn (const CTrkBar& cell, const CBarItem& item)
{
    return reinterpret_cast<const uint8_t*> (&item) - cell.Items().Data();
}
} // namespace

int CBeamTask::TremoloStrokes (int id)
{
    // Relies on the tremolo ids being consecutive: Tremolo8ths itself gives 1 and the id after it
    // gives 2.
    return id >= cmd::Tremolo8ths && id <= cmd::Tremolo64ths ? id - cmd::Tremolo8ths + 1 : 0;
}

bool CBeamTask::SaveRange (int t0, int b0, int t1, int b1)
{
    // Beams reach from the measure before and into the next one.
    if (score == nullptr)
        return false;
    // The widened range is kept within the score: with six measures counted from 0, a selection of
    // 3 to 5 walks 2 to 5.
    firstWalkBar = std::max (0, b0 - 1);
    lastWalkBar = std::min (score->GetBars().Count() - 1, b1 + 1);
    return CCruise::SaveRange (t0, firstWalkBar, t1, lastWalkBar);
}

void CBeamTask::WalkTracks()
{
    for (curTrack = range.firstTrack; curTrack <= range.lastTrack; ++curTrack)
    {
        track = score->GetTrack (curTrack);
        if (track == nullptr)
            continue;
        // The list holds bare measure numbers without their track, so it must start empty for each
        // track.
        touched.clear();
        const int firstVoice = std::clamp (score->GetCurrentPos().voice, 0, 7);
        for (int voice = firstVoice; voice < 8; ++voice)
        {
            // A track that reports no staves still has its staff 0 walked.
            for (int staffIndex = 0; staffIndex < std::max (1, track->GetNumStaves()); ++staffIndex)
                WalkVoice (staffIndex, voice);
            if (! score->GetCurrentPos().allVoices)
                break;
        }
        // The cells wait until every staff and voice is done, so a measure changed by several
        // voices is tidied and queued for update just once.
        for (const int b : touched)
            if (auto* c = score->GetTrkBar (curTrack, b); c != nullptr && c->HasBuffer())
            {
                c->Compact();
                c->RecalcClocks();
                c->UpdateChangedItems();
                AddCellUpdate (curTrack, b);
            }
    }
}

std::vector<CBeamTask::TEntry> CBeamTask::Collect (int staffIndex, int voice)
{
    std::vector<TEntry> out;
    for (int b = firstWalkBar; b <= lastWalkBar; ++b)
    {
        auto* c = score->GetTrkBar (curTrack, b);
        if (c == nullptr || ! c->HasBuffer())
            continue;
        // Notes of the widened measures are collected but not picked. They are there so that notes
        // under a beam reaching out of the selection can be found again later.
        const bool inSelection = b >= range.firstBar && b <= range.lastBar;
        for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
            if (IsBeamable (*i) && i->GetStaff() == staffIndex && i->GetVoice() == voice)
                out.push_back ({ b, static_cast<CRawHead*> (i), inSelection && i->Ops().IsSelected (*i) });
    }
    return out;
}

void CBeamTask::Touch (int b)
{
    if (std::find (touched.begin(), touched.end(), b) == touched.end())
        touched.push_back (b);
}

bool CBeamTask::SaveSpan (int b, const CBeam& beam)
{
    // Saves each measure the beam reaches and must run before the beam or its notes change. A beam
    // starting in measure 4 with endBar 1 saves 4 and 5; measures past the end of the score are
    // skipped.
    for (int d = 0; d <= beam.firstPart.endBar && b + d < score->GetBars().Count(); ++d)
    {
        if (! SaveTrackBar (curTrack, b + d))
            return false;
        Touch (b + d);
    }
    return true;
}

void CBeamTask::RemoveBeams (const std::vector<TEntry>& entries, std::vector<std::pair<int, int64_t>>& covered)
{
    for (const auto& e : entries)
    {
        // The first picked note of a beam clears the flag on all the notes that beam owns, so its
        // other picked notes are skipped here and the beam is removed once.
        if (! e.picked || ! e.item->HasBeam())
            continue;
        auto* c = score->GetTrkBar (curTrack, e.bar);
        CTrkBar* where = nullptr;
        auto* found = c->FindBeam (*e.item, &where);
        if (found == nullptr || found->type != ItemType::kBeam)
        {
            // A beam flag that no beam answers to is stale.
            e.item->SetHasBeam (false);
            continue;
        }
        // Without a cell reported by the search, the beam is taken to lie in the note's own
        // measure.
        if (where == nullptr)
            where = c;
        auto& beam = static_cast<CBeam&> (*found);
        const int b = where->GetIndex();
        if (! SaveSpan (b, beam))
            ThrowTaskMemoryError();
        for (int d = 0; d <= beam.firstPart.endBar; ++d)
            if (auto* span = score->GetTrkBar (curTrack, b + d); span != nullptr && span->HasBuffer())
                for (auto* i = span->Items().FirstLive(); i != nullptr; i = span->Items().NextLive (i))
                    if (beam.OwnsNote (*i, d))
                    {
                        // Unselected notes under the beam are recorded as well, since beaming by
                        // the meter has to take them up again.
                        covered.emplace_back (b + d, OffsetIn (*span, *i));
                        // The beam's own deletion reaches the notes of its first measure only.
                        auto& note = static_cast<CRawHead&> (*i);
                        note.SetHasBeam (false);
                        note.SetRhythm (CRawHead::kHasCrossBeam, false);
                        if (beam.Has (CBeam::kIsTremolo))
                        {
                            note.SetMuted (false);
                            note.SetTremoloBeam (false);
                        }
                    }
        // The beam is marked deleted last, because the loop above still reads its end measure and
        // asks it which notes it owns.
        beam.MarkDeleted (CCellItemContext (*where));
        SetChanged();
    }
}

void CBeamTask::ToggleBeamFlag (int staffIndex, int voice, const std::vector<TEntry>& entries)
{
    std::vector<std::pair<CTrkBar*, CBeam*>> beams;
    const auto add = [&beams] (CTrkBar* where, CBarItem* found)
    {
        if (found == nullptr || found->type != ItemType::kBeam)
            return;
        auto* beam = static_cast<CBeam*> (found);
        // A beam is reached through each of its picked notes and perhaps through its own
        // selection, but is listed once.
        for (const auto& [w, b] : beams)
            if (b == beam)
                return;
        beams.emplace_back (where, beam);
    };
    for (const auto& e : entries)
        if (e.picked && e.item->HasBeam())
        {
            auto* c = score->GetTrkBar (curTrack, e.bar);
            CTrkBar* where = nullptr;
            auto* found = c->FindBeam (*e.item, &where);
            add (where != nullptr ? where : c, found);
        }
    // Beams selected themselves.
    for (int b = range.firstBar; b <= range.lastBar; ++b)
        if (auto* c = score->GetTrkBar (curTrack, b); c != nullptr && c->HasBuffer())
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if (i->type == ItemType::kBeam && i->GetStaff() == staffIndex && i->GetVoice() == voice
                    && i->Ops().IsSelected (*i))
                    add (c, i);
    if (beams.empty())
        return;
    const bool broken = commandId == cmd::BreakBeamInMiddle;
    const auto has = [broken] (const CBeam& b)
    { return broken ? b.Has (CBeam::kBroken) : b.HasStaffFlag (CBeam::kHideTuplet); };
    // The new state is settled once for all the beams before any of them changes. With one of two
    // beams flagged, both end up flagged; run again, both lose the flag.
    const bool on = ! std::all_of (beams.begin(), beams.end(), [&] (const auto& p) { return has (*p.second); });
    for (auto& [where, beam] : beams)
    {
        if (! SaveSpan (where->GetIndex(), *beam))
            ThrowTaskMemoryError();
        if (broken)
            beam->Set (CBeam::kBroken, on);
        else
            beam->SetStaffFlag (CBeam::kHideTuplet, on);
        beam->Ops().Invalidate (*beam, CCellItemContext (*where));
    }
    SetChanged();
}

void CBeamTask::BeamRuns (int staffIndex, int voice, const std::vector<std::vector<int>>& runs)
{
    const int strokes = TremoloStrokes (commandId);
    const bool beatBound = commandId == cmd::BeamOnMeter;
    for (const auto& run : runs)
    {
        // New beams move the records after them: the entries are found again each time
        // (beams are no entries, so the indices hold).
        const auto entries = Collect (staffIndex, voice);
        // Runs are built with rising indices, so checking the last one covers the whole run.
        if (run.empty() || run.back() >= (int) entries.size())
            continue;
        const auto& first = entries[(size_t) run.front()];
        auto* c = score->GetTrkBar (curTrack, first.bar);
        auto* measure = score->GetBar (first.bar);
        if (c == nullptr || measure == nullptr)
            continue;
        const CCellItemContext items (*c);
        BeginAutoBeam (c->Items(), measure->meter, beatBound, strokes, 0, items);
        // The context also gets the cell before the run's first measure; the first measure of the
        // score has none.
        if (auto* before = first.bar > 0 ? score->GetTrkBar (curTrack, first.bar - 1) : nullptr;
            before != nullptr && before->HasBuffer())
            BeamContext().previousCell = &before->Items();
        for (const int k : run)
        {
            const auto& e = entries[(size_t) k];
            // A candidate is described by its distance from the run's first measure. In a run from
            // measure 4 into 5, the notes of 4 pass 0 and no cell, those of 5 pass 1 and their own
            // cell.
            auto* itemCell = e.bar != first.bar ? &score->GetTrkBar (curTrack, e.bar)->Items() : nullptr;
            AddBeamCandidate (e.item, e.bar - first.bar, itemCell);
            Touch (e.bar);
        }
        const bool inserted = MakeBeamGroup (true);
        // The shared context is reset before the result is checked, so a failure does not leave it
        // holding pointers into these cells.
        BeamContext().Reset();
        if (! inserted)
            ThrowTaskMemoryError();
        SetChanged();
    }
}

void CBeamTask::WalkVoice (int staffIndex, int voice)
{
    auto entries = Collect (staffIndex, voice);
    if (commandId == cmd::BreakBeamInMiddle || commandId == cmd::HideTuplet)
    {
        ToggleBeamFlag (staffIndex, voice, entries);
        return;
    }
    // A voice without selected notes or rests is left before anything in it is removed.
    if (std::none_of (entries.begin(), entries.end(), [] (const TEntry& e) { return e.picked; }))
        return;
    const bool meter = commandId == cmd::BeamOnMeter;
    const int strokes = TremoloStrokes (commandId);
    if (! meter && strokes == 0 && commandId != cmd::BeamManually)
        return;

    // Runs of picked entries with nothing else of the voice between them. A manual beam
    // runs on over a bar line into the next measure of the same system; beams by the
    // meter and tremolo beams stay within one measure.
    const auto sameSystem = [&] (int fromBar, int toBar)
    {
        if (meter || strokes > 0 || toBar != fromBar + 1)
            return false;
        auto* a = score->GetTrkBar (curTrack, fromBar);
        auto* b = score->GetTrkBar (curTrack, toBar);
        return a != nullptr && b != nullptr && a->GetLine() == b->GetLine();
    };
    const auto beamable = [&] (const std::vector<TEntry>& list)
    {
        std::vector<std::vector<int>> runs;
        std::vector<int> run;
        const auto close = [&]
        {
            if (! run.empty())
                runs.push_back (run);
            run.clear();
        };
        for (int k = 0; k < (int) list.size(); ++k)
        {
            const auto& e = list[(size_t) k];
            // Unpicked entries split a run, and for tremolo commands so do rests. With notes 0, 1
            // and 3 picked, the runs are 0-1 and 3.
            if (! e.picked || (strokes > 0 && e.item->type != ItemType::kNote))
            {
                close();
                continue;
            }
            if (! run.empty() && e.bar != list[(size_t) run.back()].bar
                && ! sameSystem (list[(size_t) run.back()].bar, e.bar))
                close();
            run.push_back (k);
        }
        close();
        std::vector<std::vector<int>> out;
        for (auto& r : runs)
        {
            if (strokes > 0)
            {
                // Pairs of notes; a lone selected note takes tremolo strokes on its stem.
                if (r.size() == 1)
                    out.push_back (r);
                // Pairs do not overlap: five notes give 0-1 and 2-3, and the fifth joins no pair.
                for (size_t i = 0; i + 1 < r.size(); i += 2)
                    out.push_back ({ r[i], r[i + 1] });
                continue;
            }
            // Only the ends are trimmed: rest, note, rest, note, rest becomes note, rest, note,
            // with the inner rest kept under the beam.
            if (! meter)
            {
                // A manual beam starts and ends on notes.
                while (! r.empty() && list[(size_t) r.front()].item->type != ItemType::kNote)
                    r.erase (r.begin());
                while (! r.empty() && list[(size_t) r.back()].item->type != ItemType::kNote)
                    r.pop_back();
            }
            // Trimming can empty a run or leave a single note, and neither makes a beam.
            if (r.size() >= 2)
                out.push_back (r);
        }
        return out;
    };

    // A manual or tremolo beam is built over the selection as it stands: without one to
    // build, the old beams stay. Removing beams leaves the notes and rests in their order,
    // so the runs hold.
    std::vector<std::vector<int>> beamed;
    if (! meter)
    {
        beamed = beamable (entries);
        if (beamed.empty())
            return;
    }
    // The old beams go first; beaming by the meter takes up every note they covered.
    std::vector<std::pair<int, int64_t>> covered;
    RemoveBeams (entries, covered);
    if (meter)
    {
        // The selection grows to whole old beams: if just the second of four beamed notes was
        // selected, all four are now picked and beamed again. The list is collected anew, and its
        // notes are matched by measure and offset.
        entries = Collect (staffIndex, voice);
        for (auto& e : entries)
        {
            const auto at = std::make_pair (e.bar, OffsetIn (*score->GetTrkBar (curTrack, e.bar), *e.item));
            if (std::find (covered.begin(), covered.end(), at) != covered.end())
                e.picked = true;
        }
        beamed = beamable (entries);
    }
    BeamRuns (staffIndex, voice, beamed);
}
} // namespace kantorel
