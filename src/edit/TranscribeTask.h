#pragma once
// Notes to Raw turns the notated notes and rests of the selection back into raw notes
// (one per head, at the time it sounds, a tie chain as one note); Transcribe does that
// and then notates the raw notes of the range again on the quantize grid.

#include "edit/Cruise.h"

#include <array>
#include <vector>

namespace kantorel
{
struct CRawNote;

class CNoteToRawTask : public CCruise
{
public:
    void Execute() override;
    bool SaveRange (int firstTrack, int firstBar, int lastTrack, int lastBar) override;
    void OnItem() override;
    void OnVoiceDone() override;

protected:
    std::array<bool, 8> voiceUsed{};
    std::array<bool, 8> staffUsed{};
    int savedFirstBar = 0, savedLastBar = 0;

private:
    // One raw note to place: its record bytes and where its clock counts from.
    struct TPending
    {
        std::vector<uint8_t> bytes;
        int bar = 0;
        int clock = 0;
    };
    void Convert (CRawNote& note, std::vector<TPending>& out);
    std::vector<CRawNote*> marked; // the notes of the current pass; valid until an insert
};

class CNotateTask : public CNoteToRawTask
{
public:
    CNotateTask();
    void WalkTracks() override;
    // Widens the range by the measures the selection's voices sound or are tied into
    // (and the one before, when a head sounds early), saves it, and selects the other
    // notes and rests of each staff and voice that holds a selected one in those measures.
    bool SaveRange (int firstTrack, int firstBar, int lastTrack, int lastBar) override;
    void SetGrid (int clocks) { grid = clocks; }
    int GetGrid() const { return grid; }

private:
    int grid = 120;
};
} // namespace kantorel
