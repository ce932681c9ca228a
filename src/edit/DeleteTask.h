#pragma once
// The selection walkers that remove things: CDeleteTask deletes the selected items (Cut,
// Clear and the three remove commands of the Notes menu), CMoveTask moves the selection
// to the current position (delete, then paste there), and CDeleteTrackTask deletes a
// track with every cell of it, undoably.

#include "edit/Cruise.h"

#include <utility>
#include <vector>

namespace kantorel
{
class CDeleteTask : public CCruise
{
public:
    bool SaveRange (int firstTrack, int firstBar, int lastTrack, int lastBar) override;
    void Execute() override;
    void OnItem() override;
    void OnVoiceDone() override;

    // A tie whose second flag byte has bit 0 set stands for every tie of its chord.
    static constexpr uint8_t kChordTieBit = 0x01;

protected:
    void TouchAttached (bool removeBeams);
    bool noteDeleted = false;
    bool tempoDeleted = false;
    bool deletedInCell = false;
    // The cells of other measures whose beams lost notes here: fitted again after the voice.
    std::vector<std::pair<int, int>> beamCells;
};

class CMoveTask : public CDeleteTask
{
public:
    void Execute() override;
};

class CDeleteTrackTask : public CCruise
{
public:
    // The track to delete; -1 the current one.
    void Setup (int commandId, int parameter) override;
    void Execute() override;
    void SwapTracks() override;
    void Exchange() override;

private:
    int deleted = -1;
};
} // namespace kantorel
