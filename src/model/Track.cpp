#include "model/Track.h"

#include <cstring>

namespace kantorel
{
namespace
{
TrackState trackState;
constexpr int kTrackColours[] = { 64, 66, 67, 68, 69, 70, 72, 73, 75, 76, 77, 78 };
constexpr int kDynamics[16] = { 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 110, 110, 110, 110, 110, 110 };
} // namespace

TrackState& Tracks()
{
    return trackState;
}

void CTrack::Reset (CScore* owner, int newIndex, int cellCount)
{
    auto keepCells = std::move (cells);
    *this = CTrack {};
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
    auto& counter = Tracks().nextColour;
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

void CTrack::SetName (const juce::String& text)
{
    std::memset (name, 0, sizeof name);
    const char* utf8 = text.toRawUTF8();
    size_t n = std::min (std::strlen (utf8), sizeof name - 1);
    while (n > 0 && n < std::strlen (utf8) && (((uint8_t) utf8[n]) & 0xc0) == 0x80)
        --n;
    std::memcpy (name, utf8, n);
}

void CTrack::ReadLegacy (CScore& owner, CChunkReader&)
{
    Reset (&owner, index, 0);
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
    return true;
}
} // namespace kantorel
