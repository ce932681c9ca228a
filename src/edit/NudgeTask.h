#pragma once
// The arrow-key nudge of the selection: every selected item moves one step up, down, left
// or right through its own nudge operation; in the graphic editor Left and Right make the
// selected heads play one grid step (the parameter, in clocks) earlier or later. A held key repeats the step inside the same
// task, so that the whole hold is one undo step "Nudge".

#include "edit/Cruise.h"

#include <utility>
#include <vector>

namespace kantorel
{
struct CRawNote;

class CNudgeTask : public CCruise
{
public:
    // The four directions, as offsets from the first nudge command.
    enum TDirection
    {
        kUp = 0,
        kDown = 1,
        kLeft = 2,
        kRight = 3,
        kEarlier = 4,
        kLater = 5
    };

    bool Start (CScore* score, const juce::String& name, int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

    // Open while further steps of a held key may join this task.
    bool IsOpen() const { return open; }
    void SetOpen (bool on) { open = on; }
    // One more step in the direction of the command id, then the refresh.
    void Step (int commandId);

private:
    // Earlier and later: the selected heads' playback offset moves by the parameter.
    void ShiftPlayback (CBarItem& item);
    // Steps the head and every head tied to it or joined to it by a glissando, before
    // and after, with their ties and glissandi.
    void StepTieChain (CRawNote& note, int head, bool up);
    bool open = true;
    // The cells (track, measure) of beams from earlier measures over nudged notes.
    std::vector<std::pair<int, int>> beamCells;
    bool placeBeams = false; // a beamed note changed pitch
    bool movedInCell = false;
    bool movedAcross = false;
};

// The nudge task behind a pushed task, or null.
bool IsOpenNudge (const CScoreTask& task);
void StepNudge (CScoreTask& task, int commandId);
} // namespace kantorel
