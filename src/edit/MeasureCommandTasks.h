#pragma once
// The Measures menu's measure commands: the Breaks sub-menu (split and combine systems,
// make a system of the selected measures, system and page breaks, locking the spacing),
// the measure numbers, filling the gaps with rests, justifying the measures and the bar
// lines of the measure tools.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"
#include "items/BarNumber.h"

#include <array>
#include <functional>

#include <vector>

namespace kantorel
{
// The measures a measure command applies to: the selected measures, else the current one.
// False when the score has no measure.
bool CommandBars (const CScore& score, int& first, int& last);

class CBreakTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;

    // The measure counts of the systems after splitting system `line` after its measure
    // `bar` (a measure index of the score) or combining it with the next; empty when
    // nothing changes (the measure ends its system, the system is the last).
    static std::vector<int> Split (std::vector<int> counts, int line, int firstBar, int bar);
    static std::vector<int> Combine (std::vector<int> counts, int line);

private:
    void SetKind (int kind, int bar, int count);
    void SplitOrCombine (bool split);
    void MarkSplit (int bar);
    void UnmarkBetween (int line);
    void HoldCombined (int line, const std::vector<int>& counts);
    void SetLocked (bool on);

    int command = 0;
};

// Fills the gaps of every voice of the selected cells (the current cell when none is
// selected) with rests of the meter.
class CFillRestsTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;
};

// Spaces the selected measures that are not locked again from their contents and lays
// their systems out.
class CJustifyTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;
};

// What the measure-number dialog shows and answers: how the numbers run from the
// measure on. `number` is the number the measure shows (`numberOffset` + its counted
// number + 1).
struct TMeasureNumberChoice
{
    int showType = 1;     // 0 first system of a page, 1 every system, 2 every `interval`, 3 never, 4 every measure
    int interval = 1;
    int number = 1;
    bool letters = false, smallLetters = false, doubleUp = true;
    juce::String prefix;  // at most two characters
    int track = 0;        // the staff row that shows them (0 the first)
    int trackCount = 1;
    int position = 0;     // 0 left, 1 centre, 2 right
    bool enclosed = false;
    bool canRemove = false, remove = false;
};

// The bar-number record of a choice and the choice of a record; counted is the counted
// number of the measure the dialog was opened on.
void WriteMeasureNumberChoice (const TMeasureNumberChoice& choice, int counted, CBarNumber& number);
TMeasureNumberChoice ReadMeasureNumberChoice (const CBarNumber& number, int counted);

struct TMeasureCommandHooks
{
    // The measure-number dialog: false cancels.
    std::function<bool (TMeasureNumberChoice& choice)> runMeasureNumberDialog;
    void Reset() { *this = TMeasureCommandHooks {}; }
};
TMeasureCommandHooks& MeasureCommandHooks();

// "Set Measure Numbers..." starts a measure-number record at the current measure (from a
// copy of the one in force there) or edits the measure's own; the page view's edit of a
// measure number edits the one in force.
class CMeasureNumberTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    bool RunDialog() override;
    void Execute() override;

private:
    int command = 0;
    int target = -1;  // the measure whose record changes
    bool insert = false;
    TMeasureNumberChoice choice;
    std::array<uint8_t, 64> record {};
};

// The bar lines of the measure tools and of the page's pop-up menu: the barline nearest
// the click (the right one of the current measure, or of the one before when the click
// lies in the measure's first half) takes the kind of the command; a repeat in a
// measure's first half is a start repeat.
class CBarlineTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;
    // The right barline type a command sets; -1 for a command that sets none.
    static int RightType (int cmd);

    // The bar lines the page's pop-up menu offers: the measure tools' four and the kinds
    // the palette has no tool for (dotted, invisible, thick-thin, thick).
    struct TKind
    {
        int command;
        const char* name;
    };
    static const std::array<TKind, 8>& MenuKinds();

private:
    int command = 0;
};

void InstallMeasureCommandTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
