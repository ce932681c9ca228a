#pragma once
// Modify Notes changes the sounding length or a velocity of the selected heads by one
// operation (set, scale, add, subtract, at most, at least, legato); Modify Controller
// gives controller events another number and rescales their values; Redo Pitch gives the
// selected notes the pitches of the chord just played on the MIDI input. The dialogs'
// values are kept for the whole run of the program.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"

#include <array>
#include <functional>

namespace kantorel
{
struct TModifyOptions
{
    enum TOperation
    {
        kSet = 0,
        kScale,
        kAdd,
        kSubtract,
        kSetMaximum,
        kSetMinimum,
        kSetLegato,
        kOperationCount
    };
    enum TProperty
    {
        kDuration = 0,
        kOnVelocity,
        kOffVelocity,
        kPropertyCount
    };
    static constexpr int kClocksPerQuarter = 480;
    static constexpr int kMaxLength = 32767;

    int operation = kSet;
    int property = kDuration;
    // The amount of each (property, operation): durations in clocks, Scale and Legato in
    // percent, velocities as values.
    std::array<std::array<int, kOperationCount>, kPropertyCount> amounts {{
        {240, 100, 240, 240, 240, 240, 100},
        {80, 100, 64, 64, 127, 40, 100},
        {64, 100, 64, 64, 127, 40, 100},
    }};
    int& Amount() { return amounts[(size_t) property][(size_t) operation]; }
    int Amount() const { return amounts[(size_t) property][(size_t) operation]; }

    // The range of the value field for a property and an operation.
    static std::pair<int, int> Range (int property, int operation);
    // The result of an operation on a value a with amount m (before the clamps).
    static int Apply (int operation, int a, int m);
};

struct TModifyCtrlOptions
{
    bool reassign = false;
    int from = 1, to = 1;        // controller numbers, 0..127
    bool modify = false;
    int mode = 0;                // 0 set, 1 scale, 2 add, 3 subtract
    std::array<int, 4> values {64, 100, 0, 0}; // set, scale (percent, 10..900), add, subtract

    // The value of an event after the chosen modification, held to 0..127.
    int NewValue (int value) const;
};

struct TModifyHooks
{
    TModifyOptions notes;
    TModifyCtrlOptions controller;
    // Shown the options, write them back; false cancels. Start-up fills them with the
    // "Modify Notes" and "Modify Controller" dialogs.
    std::function<bool (TModifyOptions& options)> runNotesDialog;
    std::function<bool (TModifyCtrlOptions& options)> runControllerDialog;
    void Reset() { *this = TModifyHooks {}; }
};
TModifyHooks& ModifyHooks();

class CModifyTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    bool RunDialog() override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    TModifyOptions options;
    bool relayout = false;
};

class CModifyCtrlTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    bool RunDialog() override;
    void OnItem() override;

private:
    TModifyCtrlOptions options;
};

void InstallModifyTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
