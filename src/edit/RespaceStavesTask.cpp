/*
 * Resets staff distances in the chosen scope and lays the pages out again. RunDialog leaves the
 * choices in the shared LayoutTasks() state, and Execute reads them from there, so they also
 * preset the next dialog. Execute saves the score first, then resets distances, breaks pages,
 * reflows if asked and finally fills the pages. The pages affected are noted by index before the
 * first break, and the later steps use those indices.
 */
#include "edit/RespaceStavesTask.h"

#include "edit/EditState.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"

#include <algorithm>
#include <vector>

namespace kantorel
{
CRespaceDlg::CRespaceDlg (const TRespaceOptions& options) : CDialog ("Re-space Staves")
{
    SetDialogSize (260, 150);
    BuildControls();
    AddButton (&staffRadio, this, {20, 14, 200, 20}, true, "Current staff");
    AddButton (&systemRadio, this, {20, 38, 200, 20}, true, "Current system");
    AddButton (&scoreRadio, this, {20, 62, 200, 20}, true, "Entire score");
    AddButton (&reflowCheck, this, {20, 94, 220, 20}, true, "Reflow score");
    AddButton (&fillCheck, this, {20, 118, 220, 20}, true, "Fill to bottom of page");
    CRadioBtn* radios[] = {&staffRadio, &systemRadio, &scoreRadio};
    // The order of the array stands for scope numbers 0, 1 and 2. Clamping a stray scope keeps
    // exactly one radio button on: a scope of 7 selects "Entire score".
    for (int i = 0; i < 3; ++i)
    {
        radios[i]->setRadioGroupId (1, juce::dontSendNotification);
        radios[i]->setToggleState (i == std::clamp (options.scope, 0, 2), juce::dontSendNotification);
    }
    reflowCheck.setToggleState (options.reflow, juce::dontSendNotification);
    fillCheck.setToggleState (options.fillPage, juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

// The system scope is the fallback when neither of the other two radio buttons is on.
TRespaceOptions CRespaceDlg::GetOptions() const
{
    TRespaceOptions o;
    o.scope = staffRadio.getToggleState()    ? TRespaceOptions::kCurrentStaff
              : scoreRadio.getToggleState() ? TRespaceOptions::kEntireScore
                                            : TRespaceOptions::kCurrentSystem;
    o.reflow = reflowCheck.getToggleState();
    o.fillPage = fillCheck.getToggleState();
    return o;
}

// Exclusive choice is kept by hand here, without notifications. The check boxes need no action, as
// GetOptions reads their state at the end; every other button goes to the base class.
void CRespaceDlg::buttonClicked (juce::Button* button)
{
    CRadioBtn* radios[] = {&staffRadio, &systemRadio, &scoreRadio};
    for (auto* r : radios)
        if (button == r)
        {
            for (auto* other : radios)
                other->setToggleState (other == button, juce::dontSendNotification);
            return;
        }
    if (button == &reflowCheck || button == &fillCheck)
        return;
    CDialog::buttonClicked (button);
}

bool RunRespaceDialog (TRespaceOptions& options)
{
    CRespaceDlg dialog (options);
    if (dialog.RunWithTitle ("Re-space Staves") != 1)
        return false;
    options = dialog.GetOptions();
    return true;
}

bool CRespaceStavesTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    return Begin (document, taskName);
}

// A hook that is set answers in place of the dialog. Both write into the same state.respace that
// Execute reads.
bool CRespaceStavesTask::RunDialog()
{
    auto& state = LayoutTasks();
    return state.runRespaceDialog ? state.runRespaceDialog (state.respace) : RunRespaceDialog (state.respace);
}

void CRespaceStavesTask::Execute()
{
    if (score == nullptr || score->IsEmpty() || score->IsScrollView())
        return;
    // Everything is saved before the first change, because page breaking can reach well beyond the
    // chosen staff or system. If the save fails, the task stops with the score unchanged.
    if (! SaveAll())
        ThrowTaskMemoryError();
    SetChanged();
    SetRepaintAll();
    const auto options = LayoutTasks().respace;
    // Sized by the page count before breaking. BreakPages can alter that count, so the loops below
    // run to the smaller of the two: with 5 pages before and 4 after, they visit pages 0 to 3.
    std::vector<bool> touched ((size_t) score->GetPages().Count(), false);
    if (options.scope == TRespaceOptions::kEntireScore)
    {
        for (auto& system : score->GetLines())
        {
            system.ResetStaffDistances (-1);
            system.CalcStaffPositions();
        }
        std::fill (touched.begin(), touched.end(), true);
    }
    else if (auto* system = score->GetLine (-1))
    {
        // Distance k - 1 belongs to staff k, so a system of 4 staves resets 0, 1 and 2. The top
        // staff has no such distance, and with the current staff scope nothing is reset for it.
        // The inner max keeps the clamp's range valid when the system has no staves.
        const int staves = system->numStaves;
        if (options.scope == TRespaceOptions::kCurrentSystem)
            for (int k = 1; k < staves; ++k)
                system->ResetStaffDistances (k - 1);
        else if (const int k = std::clamp (score->GetCurrentPos().track, 0, std::max (staves - 1, 0)); k > 0)
            system->ResetStaffDistances (k - 1);
        system->CalcStaffPositions();
        const int page = system->GetPageIndex();
        if (page >= 0 && page < (int) touched.size())
            touched[(size_t) page] = true;
    }
    score->BreakPages (true);
    if (options.reflow)
    {
        // A page's system count is its layout hint: cleared, the page takes what fits.
        for (int p = 0; p < std::min<int> ((int) touched.size(), score->GetPages().Count()); ++p)
            if (touched[(size_t) p])
                score->GetPages()[p].numLines = 0;
        score->BreakPages (true);
    }
    // Comes last, since stretching has to work on the systems that the final break left on each
    // page.
    if (options.fillPage)
        for (int p = 0; p < std::min<int> ((int) touched.size(), score->GetPages().Count()); ++p)
            if (touched[(size_t) p])
                score->GetPages()[p].JustifyVertically();
}
} // namespace kantorel
