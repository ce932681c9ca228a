#include "model/Track.h"

#include "model/ModelState.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kTrackColours[] = {64, 66, 67, 68, 69, 70, 72, 73, 75, 76, 77, 78};
constexpr int kDynamics[16] = {30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 110, 110, 110, 110, 110, 110};
} // namespace

void CTrack::Reset (CScore* owner, int newIndex, int cellCount)
{
    auto keepCells = std::move (cells);
    *this = CTrack{};
    cells = std::move (keepCells);
    head.Init (kType, kResetSize);
    index = (int16_t) newIndex;
    score = owner;
    displayFlags = kShowName | kPlay;
    numVoices = 4;
    staffSize = 24;
    drawFlags = 0x3f;
    tabFlags = 0x06;
    std::copy (kDynamics, kDynamics + 16, dynamics);
    articulationTable.Init (true);
    expressionTable.Init (false);
    // What reading gives a track's expressions, so that a new track saves and reads back
    // the same.
    ApplyLegatoDefaults();
    LoadDefaultDrumMap();
    auto& counter = Model().nextTrackColour;
    color = kTrackColours[counter % (int) std::size (kTrackColours)];
    counter = (counter + 1) % (int) std::size (kTrackColours);
    cells.Clear();
    cells.Resize (cellCount);
    for (int i = 0; i < cellCount; ++i)
    {
        auto& cell = cells[i];
        cell.Init (owner);
        cell.SetIndex (i);
        cell.track = newIndex;
    }
    cells.Renumber();
}

bool CTrack::InsertTrkBar (int at, CScore* owner)
{
    CTrkBar cell;
    if (! cell.Init (owner))
        return false;
    cell.SetIndex (at);
    cell.track = index;
    try
    {
        cells.Insert (at, std::move (cell));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // A change of transposition stays with the measure that holds it.
    for (auto& change : transpositionChanges)
        if (change.bar >= at)
            ++change.bar;
    return true;
}

void CTrack::DeleteTrkBar (int at)
{
    cells.Remove (at);
    // A change in the deleted measure takes effect from the measure that follows.
    for (auto& change : transpositionChanges)
        if (change.bar > at)
            --change.bar;
        else if (change.bar == at && at >= cells.Count())
            change.bar = -1; // the last measure went: the change goes with it
    TidyTranspositionChanges();
}

bool CTrack::GetPlaybackAttributes (int number, TPlayback& out) const
{
    if ((number >= 0 && number < kStoredArticulations) || number == 61 || number == 62)
    {
        out = articulationTable.entries[number];
        return true;
    }
    // Articulations the track does not define come from the instrument definitions,
    // which the playback code will supply.
    if (number >= kFirstExpressionId)
    {
        GetExpressionPlayback (number - kFirstExpressionId, out);
        return true;
    }
    return false;
}

void CTrack::ApplyLegatoDefaults()
{
    auto& legato = expressionTable.entries[4];
    if (legato.durValue == 0)
        legato.flags = TPlayback::kApplyDuration, legato.durValue = 99;
    auto& slur = expressionTable.entries[5];
    if (slur.durValue == 0)
        slur = legato;
}

bool CTrack::SetExpressionPlayback (int expression, const TPlayback& record)
{
    if (expression < 0 || expression >= kNumTrackExpressions)
        return false;
    expressionTable.entries[expression] = record;
    return true;
}

bool CTrack::GetExpressionPlayback (int expression, TPlayback& out) const
{
    if (expression < 0 || expression >= kNumTrackExpressions)
        return false;
    out = expressionTable.entries[expression];
    return true;
}

int CTrack::GetArticulationController (int, int which) const
{
    const auto& e = articulationTable.entries[kArticulationController];
    if (e.ctrlNum0 <= 0)
        return 0; // the instrument definition's, once definitions exist
    return which == 0 ? e.ctrlNum0 - 1 : which == 1 ? e.ctrlValue0 : e.ctrlValue1;
}

} // namespace kantorel
