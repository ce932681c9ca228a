#pragma once
// Process-wide state of the selection operations: the last range of a range selection,
// and the settings of the note filter and of find (filled by their dialogs, kept for the
// life of the process). The filter dialogs are reached through a replaceable hook that
// the dialog floor registers; without one the settings are taken as they stand.

#include <array>
#include <cstdint>
#include <functional>

namespace kantorel
{
class CScore;

// The note part shared by the note filter and find.
struct TNoteTests
{
    bool pitchOn = false;
    int16_t pitchMin = 0, pitchMax = 127;
    bool durationOn = false;
    int16_t durationMin = 120, durationMax = 480; // clocks
    bool velocityOn = false;
    int16_t velocityMin = 1, velocityMax = 127;
    bool noteValueOn = false;
    // 0..6 the plain values of duration index 1..7 (whole to 64th), 7..13 their dotted ones.
    int16_t noteValue = 3;
    bool marksOn = false;
    std::array<bool, 8> marks{};
};

// "Note Filter": the note tests and the beat test.
struct TNoteFilterSettings : TNoteTests
{
    bool beatOn = false;
    bool beatRepeat = false;
    int16_t beatStart = 0, beatStep = 0; // clocks within the measure
};

// "Find Item", "Find Next" and "Data Filter".
struct TFindSettings : TNoteTests
{
    bool notesOn = true;
    bool controllersOn = false, controllerNumberOn = false;
    int16_t controllerNumber = 0;
    bool valueRangeOn = false;
    int16_t valueMin = 0, valueMax = 127;
    bool programsOn = false, programMatchOn = false;
    int16_t program = 0;
    bool pitchBendOn = false;
    int16_t pitchBendMin = -8192, pitchBendMax = 8191;
    bool tempoOn = false, tempoRangeOn = false;
    int16_t tempoMin = 0, tempoMax = 0;
    bool hairpinsOn = false, hairpinRangeOn = false;
    int16_t hairpinMin = 0, hairpinMax = 0;
    bool dynamicsOn = false, dynamicRangeOn = false;
    int16_t dynamicMin = 0, dynamicMax = 0;
    bool expressionsOn = false, expressionModeOn = false;
    int16_t expressionMode = 0; // 0 Tempo, 1 Bank Change, 2 Prg Change, 3 Controller, 4 Voice Change, 5 Key Switch
};

// The last range of a range selection.
struct TSelectionRange
{
    int fromTrack = 0, fromStaff = 0, fromBar = 0, fromClock = 0;
    int toTrack = 0, toStaff = 0, toBar = 0, toClock = 0;
};

// The filter dialogs: true when the user confirmed (the settings then hold the answer).
enum class TFilterDialog
{
    noteFilter,
    dataFilter,
    find
};
using TFilterDialogHook = std::function<bool (TFilterDialog kind, TNoteFilterSettings& notes, TFindSettings& find)>;

struct SelectionStateData
{
    TSelectionRange range;
    TNoteFilterSettings noteFilter;
    TFindSettings find;
    // The option dialogs of the filters and of find; empty: the settings as they stand.
    TFilterDialogHook runDialog;
    // Told what find selected: 0 a note, 1 a MIDI data event, -1 anything else (the
    // graphic editor's info panel follows it).
    std::function<void (int kind)> onFound;

    // The defaults again when the note filter was never set (its velocity minimum is 0).
    void EnsureFilterDefaults();
    // Everything back to the start state, the dialog hook too.
    void Reset() { *this = SelectionStateData{}; }
};
SelectionStateData& SelectionState();

// The play range of a document's selection: from its first measure and clock to the end
// of its last measure. False when nothing is selected (no item and no flagged cell) or a
// selection pass is running.
bool SelectionPlayRange (const CScore& score, int& startBar, int& startClock, int& endBar, int& endClock);

} // namespace kantorel
