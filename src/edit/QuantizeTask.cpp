/*
 * Moves the starts and durations of note heads toward a rhythmic grid. RunDialog settles the
 * process-wide options, Execute turns them into a grid in ticks and starts the run, and OnItem
 * rewrites the heads through QuantizeValue. OnItem sets touched so that OnVoiceDone knows the cell
 * needs its clocks brought up to date. The dialog edits the same options object, so its choices
 * are still there the next time.
 */
#include "edit/QuantizeTask.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
RewriteOptionsData& RewriteOptions()
{
    static RewriteOptionsData options;
    return options;
}

int QuantizeGrid (const RewriteOptionsData& o)
{
    // Each resolution step halves the grid, from 960 at 0 to 60 at 4, and a triplet takes two
    // thirds, so 480 becomes 320. The smallest result is 40, so OnItem can divide by it.
    int grid = 960 >> std::clamp (o.resolution, 0, 4);
    if (o.triplet)
        grid = (2 * grid) / 3;
    return grid;
}

int QuantizeValue (int t, bool isLength, int grid, const RewriteOptionsData& o)
{
    if (grid <= 0)
        return t;
    // 32-bit throughout: lengths reach 32,767, so 16-bit sums would wrap negative.
    int d = grid / 2 + t - 1;
    // Rounds to the nearest grid point, with halves going down: on a grid of 480, 240 gives 0 and
    // 241 gives 480.
    d -= d % grid;
    if (isLength && d < grid)
        d = grid;
    // The window is a percentage of the grid: 50 on a grid of 480 gives 240. A value farther than
    // that from its grid point comes back unchanged, without the offset too.
    const int w = (grid * o.window + 49) / 100;
    if (t > d + w || t < d - w)
        return t;
    // Swing shifts the odd grid points only. At 50 the shift is zero; at 66 on a grid of 480, the
    // point 480 moves to 634.
    if ((d / grid) % 2 != 0)
        d = d + (2 * grid * o.swing + 49) / 100 - grid;
    // Strength is the share of the distance covered: at 50, a value of 250 with its point at 480
    // moves by 115 to 365, before the offset is added.
    return ((d - t) * o.strength + 49) / 100 + o.offset + t;
}

bool CQuantizeTask::RunDialog()
{
    auto& o = RewriteOptions();
    // An installed function replaces the dialog, and its return value decides whether the task
    // goes on.
    if (o.runQuantizeDialog)
        return o.runQuantizeDialog (o);
    CQuantizeDlg dialog (o);
    return dialog.RunWithTitle ("Quantize") == 1;
}

void CQuantizeTask::Execute()
{
    // Must come before Run, since OnItem reads this member.
    grid = QuantizeGrid (RewriteOptions());
    Run();
}

void CQuantizeTask::OnItem()
{
    if (item == nullptr || item->type != ItemType::kNote)
        return;
    const auto& o = RewriteOptions();
    auto& note = static_cast<CRawNote&> (*item);
    const int c = note.clock;
    const int count = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
    for (int i = 0; i < count; ++i)
    {
        auto& h = note.Head (i);
        // The old offset is kept because the next step may overwrite it and the duration still
        // needs it.
        const int o0 = h.offsetTime, n = h.clocks;
        const int s = QuantizeValue (c + o0, false, grid, o);
        if (o.changeStarts)
            h.offsetTime = (int16_t) std::clamp (s - c, -32768, 32767);
        // Normally the end lands one tick before the quantized start plus the quantized length, so
        // 400 rounded to 480 is stored as 479 when the start moves too. A swung off-beat start
        // instead shortens or lengthens the head: moved from 480 to 634, a length of 400 becomes
        // 246.
        if (o.changeDurations)
        {
            int length;
            if (o.swing != 50 && (s / grid) % 2 != 0)
                length = c + o0 + n - s; // the end stays
            else
                length = s + QuantizeValue (n, true, grid, o) - h.offsetTime - c - 1;
            h.clocks = (int16_t) std::clamp (length, 1, 32767);
        }
    }
    const CCellItemContext context (*cell);
    item->Ops().LayOut (*item, context);
    SetChanged();
    touched = true;
}

void CQuantizeTask::OnVoiceDone()
{
    if (!touched || cell == nullptr)
        return;
    // Cleared so that the next voice updates its cell only if a note in it was rewritten.
    touched = false;
    if (cell->UpdateChangedItems() != 0)
        cell->RecalcClocks();
}

// ---- the dialog

namespace
{
const char* const kResolutionNames[] = {"Half", "Quarter", "Eighth", "Sixteenth", "ThirtySecond"};
const char* const kFieldNames[] = {"Strength", "Swing", "Window", "Offset"};
const char* const kUnitNames[] = {"percent", "percent", "percent", "ticks"};
} // namespace

CQuantizeDlg::CQuantizeDlg (RewriteOptionsData& o) : CDialog ("Quantize"), options (o)
{
    SetDialogSize (420, 200);
    BuildControls();
    AddGroupBox (&resolutionGroup, {10, 5, 130, 150}, false, "Resolution");
    for (int k = 0; k < 5; ++k)
    {
        auto& r = resolutions[(size_t) k];
        AddButton (&r, this, {20, 24 + 20 * k, 115, 18}, true, kResolutionNames[k]);
        r.setRadioGroupId (1, juce::dontSendNotification);
    }
    resolutions[(size_t) std::clamp (o.resolution, 0, 4)].setToggleState (true, juce::dontSendNotification);
    AddButton (&triplet, this, {20, 128, 115, 18}, true, "Triplet");
    triplet.setToggleState (o.triplet, juce::dontSendNotification);
    AddGroupBox (&changeGroup, {150, 5, 260, 60}, false, "Change");
    AddButton (&startTimes, this, {160, 24, 120, 18}, true, "Start Times");
    AddButton (&durations, this, {160, 44, 140, 18}, true, "Note Durations");
    startTimes.setToggleState (o.changeStarts, juce::dontSendNotification);
    durations.setToggleState (o.changeDurations, juce::dontSendNotification);
    AddGroupBox (&optionsGroup, {150, 70, 260, 110}, false, "Options");
    // These arrays, the name tables and the reads in buttonClicked share one order: strength,
    // swing, window, offset.
    const int values[] = {o.strength, o.swing, o.window, o.offset};
    const int lows[] = {0, 0, 0, -480};
    const int highs[] = {100, 100, 100, 480};
    for (int k = 0; k < 4; ++k)
    {
        const int y = 88 + 22 * k;
        AddStaticText (&labels[(size_t) k], {160, y, 70, 20}, true, kFieldNames[k], juce::Justification::centredLeft);
        AddNumeric (&fields[(size_t) k], this, {235, y, 60, 20}, true, false);
        fields[(size_t) k].SetRangeAndValue (values[k], lows[k], highs[k]);
        AddStaticText (&labels[(size_t) k + 4], {300, y, 70, 20}, true, kUnitNames[k],
                       juce::Justification::centredLeft);
    }
}

void CQuantizeDlg::buttonClicked (juce::Button* button)
{
    // Check boxes and radio buttons store their option at once; a later Cancel keeps it.
    for (int k = 0; k < 5; ++k)
        if (button == &resolutions[(size_t) k])
        {
            button->setToggleState (true, juce::dontSendNotification);
            options.resolution = k;
            return;
        }
    if (button == &triplet || button == &startTimes || button == &durations)
    {
        const bool on = button->getToggleState();
        (button == &triplet      ? options.triplet
         : button == &startTimes ? options.changeStarts
                                 : options.changeDurations) = on;
        return;
    }
    if (button == &doneButton)
    {
        // The numeric fields reach the options only here, so leaving the dialog any other way
        // drops what was typed.
        options.strength = fields[0].GetValue();
        options.swing = fields[1].GetValue();
        options.window = fields[2].GetValue();
        options.offset = fields[3].GetValue();
    }
    CDialog::buttonClicked (button);
}
} // namespace kantorel
