#pragma once
// Rebar: after meters changed, the content of a run of measures is laid out again so that
// every measure holds as much music as its meter allows. From the current measure on, the
// notes and the other items of each track keep their time from the run's start and move
// into the measure where that time now falls; notes that cross a barline are split into
// tied notes, measures are appended when the content needs more room, the voices get
// their rests and beams again. One undo step; a cell that cannot take its items aborts
// the task and the score is rolled back.

#include "edit/StructureTasks.h"

namespace kantorel
{
class CScore;

class CRebarTask : public CStructureTask
{
public:
    void Execute() override;

    // The clocks the measure's notes and rests really fill (the longest voice of any
    // track), its meter length when it holds none.
    static int ContentLength (CScore& score, int bar);
    // The clocks the measure holds after rebarring: its meter's, a pickup's its content's.
    static int TargetLength (CScore& score, int bar, int content);
    // The run that Execute rebars from a measure: from `first` to the first measure where
    // meters and content come out even again, or the score's last measure; its meter and
    // content totals. False when the first measure is already complete.
    struct TRun
    {
        int first = 0, last = 0;
        int64_t meterClocks = 0, contentClocks = 0;
    };
    static bool FindRun (CScore& score, int first, TRun& run);
};

void InstallRebarTask (const TTaskMakerSetter& setTaskMaker);
} // namespace kantorel
