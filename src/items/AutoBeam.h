#pragma once
// Automatic beaming: groups the notes and rests of one staff and voice of a cell under
// beams by the meter's beam pattern, builds the beam records with their segments, turns
// the stems of beamed notes and places the beams. One process-wide context holds the
// working state, so the engine is not re-entrant.

#include "items/Beam.h"
#include "items/Meter.h"
#include "items/StaffVoice.h"

#include <array>

namespace kantorel
{
class CItemBuffer;
class CItemContext;
struct CRawHead;

struct TBeamContext
{
    bool freeStems = true;
    bool beatBound = true;
    bool fixedGrace = false;
    int grace = 0;
    int pulse = 480;
    int unitClocks = 240;
    int unitBeams = 1;
    int patternIndex = 0;
    int patternValue = 4;
    int groupStart = 0, groupEnd = 0;
    int firstGroupClocks = 960;
    int secondaryPeriod = 0, nextSecondary = 0;
    int secondary32Period = 0, nextSecondary32 = 0;
    int tremoloCount = 0;
    bool keepGraceLevels = false; // a re-fitted grace beam of 2 or 3 notes keeps its levels
    int oldSegmentCount = 0;
    int groupCount = 0;
    int cursor = 0, candidateCount = 0;
    std::array<CRawHead*, CBeam::kMaxNotes> group{};
    std::array<CRawHead*, CBeam::kMaxNotes> candidates{};
    // For each entry: the measure it lies in, counted from the cell of the run, and its
    // cell (null: the context's cell).
    std::array<int16_t, CBeam::kMaxNotes> groupBars{};
    std::array<int16_t, CBeam::kMaxNotes> candidateBars{};
    std::array<CItemBuffer*, CBeam::kMaxNotes> groupCells{};
    std::array<CItemBuffer*, CBeam::kMaxNotes> candidateCells{};
    CItemBuffer* cell = nullptr;
    // The cell of the measure before the context's, where a beam that runs into this
    // measure lives; null when unknown. Cleared by BeginAutoBeam.
    CItemBuffer* previousCell = nullptr;
    TMeter meter;
    // The item context of the run's cell, given by BeginAutoBeam; null before a run.
    const CItemContext* items = nullptr;

    void Reset() { *this = TBeamContext{}; }
};

TBeamContext& BeamContext();

// The beam grouping of a meter by its beam pattern; a pattern of zeros (or one that
// starts with 0) is one group per measure, a meter without pulses one pulse per measure.
void FindBeamGroupAt (int clock);

// Starts a beaming run in a cell whose measure has the meter; the items of the run ask
// ctx (the cell's item context, which must outlive the run).
void BeginAutoBeam (CItemBuffer& cell, const TMeter& meter, bool beatBound, int tremoloCount, int grace,
                    const CItemContext& ctx);

// Re-beams the staff and voice (voice -1: any) of the context's cell between two clocks
// (toClock 0x7fff: to the end of the measure). False when a beam could not be inserted.
// Notes under a beam from the measure before keep it while no unbeamed note stands
// before them; otherwise that beam is cut at the bar line (in previousCell).
bool AutoBeam (TStaffVoice staffVoice, int fromClock, int toClock);

// Adds an item to the candidate list (beam commands fill it from the selection);
// entries beyond 256 are dropped. An item of a later measure than the context's cell
// gives the measures after it and its cell: beams built over the selection then run
// across the bar lines and live in the cell of their first note.
void AddBeamCandidate (CRawHead* item, int barDelta = 0, CItemBuffer* itemCell = nullptr);

// Groups the candidate list and inserts the beams into the context's cell; false when
// an insertion failed (the beams inserted so far stay).
bool MakeBeamGroup (bool invalidate);

// Builds a beam over the group list into a zeroed record of CBeam::kScratchBytes bytes:
// its segment count, 0 when no beam is wanted, -1 when the group has no notated note.
int MakeBeamRecord (CBeam& record);

// Beam count of a group entry as the segments count it.
int GetGroupBeamCount (int index);

// Fills the group list with the notes of the context's cell that the beam covers, in
// buffer order, up to the first that cannot be beamed (those lose the beam flag);
// returns their count. Notes of later measures are not reached.
int CollectBeamNotes (const CBeam& beam, bool includeHiddenStems);

// Re-fits a beam of the context's cell to its notes: options bit 0 places it again, bit 1
// lets it turn the stems. Returns the beam (moved when its size changed), or null when it
// no longer joins its notes and was deleted. A beam that runs into later measures of the
// same system is fitted to their notes too; one whose later notes lie on another system
// is only placed again over the notes of this one. A failed resize leaves the beam as it was.
CBeam* UpdateBeam (CBeam& beam, int options, bool keepGraceLevels);
} // namespace kantorel
