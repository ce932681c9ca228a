#pragma once
// Composer Tools: rewrites of the selected notes chosen in one dialog. Reverse Pitches
// plays the selected pitches of each voice backwards over the same rhythm, Reverse
// Rhythms the rhythm backwards under the same pitches, Invert Pitches mirrors the
// selected heads about a staff position in the key, Convert to Scale moves them onto a
// scale built on the key's tonic, and Meter 4 to Meter 8 writes the selected notes and
// rests at one and a half times their value.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"

#include <functional>
#include <vector>

namespace kantorel
{
struct CRawNote;

struct TComposerOptions
{
    enum TTool
    {
        kReversePitches = 0,
        kReverseRhythms,
        kInvertPitches,
        kConvertToScale,
        kMeter4ToMeter8,
        kToolCount
    };
    enum TScale
    {
        kBlues = 0,
        kDorian,
        kMajorPentatonic,
        kMinorPentatonic,
        kMixolydian,
        kScaleCount
    };
    static constexpr int kMinAxis = -12, kMaxAxis = 12;
    int tool = kReversePitches;
    int axis = 0;  // the staff position of the inversion axis, 0 the middle line
    int scale = kBlues;

    static const char* ToolName (int tool);
    static const char* ScaleName (int scale);
    // The semitones a pitch class (counted from the tonic) moves to reach the scale.
    static int ScaleOffset (int scale, int pitchClass);
};

struct TComposerHooks
{
    TComposerOptions options;
    // Shown the options, writes them back; false cancels. Start-up fills it with the
    // "Composer Tools" dialog.
    std::function<bool (TComposerOptions& options)> runDialog;
    void Reset() { *this = TComposerHooks {}; }
};
TComposerHooks& ComposerHooks();

// The shared part: beams and slurs of the walk are asked to recompute, and the selection
// stays.
class CComposerTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    void OnItem() override;

protected:
    virtual void OnNote (CRawNote& note) = 0;
    // The clef and key in effect at the note.
    void ClefKeyAt (const CRawNote& note, int& clef, int& key);
    bool touched = false;
};

class CInvertTask : public CComposerTask
{
public:
    explicit CInvertTask (int axis) : axis (axis) {}
    void OnVoiceDone() override;

protected:
    void OnNote (CRawNote& note) override;

private:
    int axis;
};

class CPentatonicTask : public CComposerTask
{
public:
    explicit CPentatonicTask (int scale) : scale (scale) {}
    void OnVoiceDone() override;

protected:
    void OnNote (CRawNote& note) override;

private:
    int scale;
};

// The reversals: the selected notes of each staff and voice of a track are gathered over
// every measure of the selection and turned round once the track's walk is done, so that
// the reversal reaches across bar lines.
class CReverseTask : public CComposerTask
{
public:
    void WalkBars() override;

protected:
    struct TGathered
    {
        int bar = 0;
        CRawNote* note = nullptr;
    };
    void OnNote (CRawNote& note) override;
    // Rewrites the gathered notes of one staff and voice in place; notes that must move to
    // another measure go to `moves`. Nothing may be inserted yet: the other voices still
    // point into the cells.
    virtual void Reverse (std::vector<TGathered>& notes) = 0;
    // Removes the ties at the head (both ends), saving the cells they reach first.
    void RemoveTies (const TGathered& g, int head);
    CTrkBar* CellOf (int bar) const;
    struct TMove
    {
        int bar = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<TMove> moves;
    std::vector<int> touchedBars;
    // By staff * 8 + voice, in walk order.
    std::vector<std::pair<int, std::vector<TGathered>>> gathered;
};

class CReversePitchTask : public CReverseTask
{
protected:
    void Reverse (std::vector<TGathered>& notes) override;
};

class CReverseRhythmTask : public CReverseTask
{
protected:
    void Reverse (std::vector<TGathered>& notes) override;
};

// The Composer Tools command: the dialog chooses the tool (the "repeat" parameter 1 runs
// the last choice without it), whose name is the undo step's.
void InstallComposerTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
