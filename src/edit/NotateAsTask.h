#pragma once
// Notate As: the notation of a group of selected notes is rewritten without changing
// what they sound like: several notes as one chord with an arpeggio, trill or turn, pairs
// as swing eighths or a triplet, notes and the rests after them as longer notes, tied
// notes as one, one note as two tied ones, or notes as cue notes.

#include "edit/Cruise.h"

#include <vector>

namespace kantorel
{
struct CRawNote;

class CNotateAsTask : public CCruise
{
public:
    static constexpr int kMaxCollected = 128;
    // "Notate As" and the variant's name.
    static juce::String UndoName (int commandId);

    void Execute() override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool MergesIntoChord() const;
    void TwoTiedNotes();
    void CueNotes();
    void ReducedRests();
    void SingleNote();
    void SwingEighths();
    void Triplet();
    void MergeChord();

    std::vector<CBarItem*> collected; // this pass's notes and rests in clock order
};
} // namespace kantorel
