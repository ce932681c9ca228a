#pragma once
// The Tracks menu's tasks on the notes of a track: "Explode Track" splits the selected
// measures of one track onto several tracks, by voice or by the notes of each chord, and
// "Insert Instrument Change" writes an instrument change (the instrument's name, with
// its program change for playback) at the current position.

#include "edit/EditTasks.h"
#include "edit/StructureTasks.h"

#include <functional>

namespace kantorel
{
// What Explode Track does.
struct TExplodeChoice
{
    bool byVoice = false;  // each voice to a track; else each note of a chord, top note first
    bool newTracks = true; // new tracks below the track; else the tracks below it
};

// The program of an instrument change (0-127, General MIDI numbering) and its shown text.
struct TInstrumentChangeChoice
{
    int program = 0;
    juce::String text;
};

struct TTrackTaskHooks
{
    // The dialogs (filled at start-up by the dialogs floor); false when cancelled. Empty:
    // the choice as it stands is taken.
    std::function<bool (TExplodeChoice&)> runExplodeDialog;
    std::function<bool (TInstrumentChangeChoice&)> runInstrumentDialog;
    TExplodeChoice explode;       // the last choice, for the next run
    TInstrumentChangeChoice instrument; // the last choice, for the next run
    void Reset() { *this = TTrackTaskHooks {}; }
};
TTrackTaskHooks& TrackTaskHooks();

// The selected measures of exactly one track: their notes become parts, part 0 staying
// on the track and part k going to the k-th track below it (new tracks taking the track's
// clef, instrument and name, or the tracks already there, whose notes and rests of those
// measures the parts replace). By voice, each used voice is a part (as voice 1 of its
// track); by chord, part k takes the k-th highest note of each chord, or its lowest
// where the chord has fewer notes. Nothing to split, no step.
class CExplodeTask : public CStructureTask
{
public:
    bool Start (CScore* score, const juce::String& name, int commandId, int parameter);
    bool RunDialog() override;
    void Execute() override;

    static constexpr int kMaxParts = 8;

private:
    // The parts the range holds: the used voices (by voice) or the widest chord's size.
    int CountParts (std::vector<int>& voices) const;
    bool PrepareTargets (int parts, std::vector<int>& targets);
    void KeepPart (CTrkBar& cell, int part, const std::vector<int>& voices) const;

    int source = -1, firstBar = 0, lastBar = -1;
    TExplodeChoice choice;
};

// An expression of the chosen instrument's name with its program change at the current
// track, measure and slot, as one undo step.
class CInstrumentChangeTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int commandId, int parameter);
    bool RunDialog() override;
    void Execute() override;

private:
    TInstrumentChangeChoice choice;
};

void InstallTrackCommandTasks (const std::function<void (const juce::String&, TEditTaskMaker)>& setTaskMaker);
} // namespace kantorel
