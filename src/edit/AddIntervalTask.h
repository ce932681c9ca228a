#pragma once
// Add Interval: each selected note gains a head a diatonic interval above its highest head
// (2nd to 9th Above) or below its lowest one (2nd to 9th Below), spelt in the key of its
// staff at its place, with the same duration. A head already at that position is not
// doubled. Percussion and tablature notes are left alone. The walk is also the base of
// Redo Pitches, which gives the selected notes new pitches through the same per-note hook.

#include "edit/Cruise.h"

namespace kantorel
{
struct CRawNote;

class CAddIntervalTask : public CCruise
{
public:
    // The interval of a command: 2 to 9 (a 9th is an octave and a second), negative for
    // the Below commands; 0 for other ids.
    static int IntervalOf (int commandId);

    void Setup (int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

protected:
    // One selected note of the walk (notated or raw).
    virtual void OnNote (CRawNote& note);

private:
    int interval = 0;
    bool changedInCell = false;
};
} // namespace kantorel
