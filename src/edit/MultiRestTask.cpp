/*
 * Makes or restyles multi-measure rests at the score's current measure. RunDialog decides which:
 * if the measure already heads a rest, the dialog starts from that record's look and length,
 * otherwise from the look used last and a proposed count. Execute depends on the edit flag and the
 * choice RunDialog leaves behind; an unchanged count rewrites the existing records in place,
 * anything else builds the run anew. Inside the dialog, Choice turns the controls into one value
 * that serves both the live preview and the final answer.
 */
#include "edit/MultiRestTask.h"
#include "edit/EditTasks.h"

#include "edit/EditState.h"
#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
void WriteMultiRestChoice (const TMultiRestChoice& c, CMultiRest& rest)
{
    // The record stores the number as hidden while the choice stores it as shown, so the flag is
    // inverted here and inverted back in ReadMultiRestChoice.
    rest.SetFlag (CMultiRest::kHideMain, ! c.showNumber);
    rest.SetFlag (CMultiRest::kShowRange, c.showRange);
    rest.SetFlag (CMultiRest::kShowBelow, c.below);
    rest.SetFlag (CMultiRest::kIsJazz, c.jazz);
    rest.SetEndCap (std::clamp (c.endCap, 0, 2));
    rest.pctWidth = (uint8_t) std::clamp (c.fill, 10, 100);
}

void ReadMultiRestChoice (const CMultiRest& rest, TMultiRestChoice& c)
{
    c.showNumber = ! rest.HasFlag (CMultiRest::kHideMain);
    c.showRange = rest.HasFlag (CMultiRest::kShowRange);
    c.below = rest.HasFlag (CMultiRest::kShowBelow);
    c.jazz = rest.HasFlag (CMultiRest::kIsJazz);
    c.endCap = std::clamp (rest.GetEndCap(), 0, 2);
    // A width outside 10..100 is not taken over; c.fill then keeps what the caller had put there,
    // which in RunDialog is the fill used last.
    if (rest.pctWidth >= 10 && rest.pctWidth <= 100)
        c.fill = rest.pctWidth;
}

// ---- the preview

void CMultiBarPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds());
    // The pane does not own the choice. Without one it shows just the empty frame.
    if (choice == nullptr)
        return;
    const auto& c = *choice;
    // A five-line staff with the rest across the chosen share of the measure.
    const int top = getHeight() / 2 - 12, gap = 6;
    g.setColour (juce::Colours::black);
    for (int k = 0; k < 5; ++k)
        g.drawHorizontalLine (top + k * gap, 6.0f, (float) getWidth() - 6.0f);
    g.drawVerticalLine (6, (float) top, (float) (top + 4 * gap));
    g.drawVerticalLine (getWidth() - 7, (float) top, (float) (top + 4 * gap));
    const int measure = getWidth() - 12;
    // The bar is centred in the measure. In a pane 380 wide the measure is 368; a fill of 50 gives
    // a width of 184, so x0 is 6 + 92 = 98 and x1 is 282.
    const int width = measure * std::clamp (c.fill, 10, 100) / 100;
    const int x0 = 6 + (measure - width) / 2, x1 = x0 + width;
    const int mid = top + 2 * gap;
    if (c.jazz)
    {
        // Rising from a space below the middle line to a space above it, as on the page.
        g.drawLine ((float) x0, (float) (mid + gap), (float) x1, (float) (mid - gap), 4.0f);
    }
    else
    {
        g.fillRect (x0, mid - gap / 2, width, gap);
        if (c.endCap != 2)
        {
            // End cap 1 is three pixels wide and 0 is one pixel; 2 draws none. The caps reach from
            // the second staff line to the fourth.
            const int w = c.endCap == 1 ? 3 : 1;
            g.fillRect (x0, top + gap, w, 2 * gap);
            g.fillRect (x1 - w, top + gap, w, 2 * gap);
        }
    }
    g.setFont (14.0f);
    const int textY = c.below ? top + 4 * gap + 4 : top - 20;
    if (c.showNumber)
        g.drawText (juce::String (std::max (c.count, 1)), 0, textY, getWidth(), 16, juce::Justification::centred);
    // The range takes the row beyond the number as seen from the staff: lower when the text is
    // below, higher when it is above. It keeps that row even when the number is not shown.
    if (c.showRange)
        g.drawText ("(1-" + juce::String (std::max (c.count, 1)) + ")", 0, c.below ? textY + 16 : textY - 16,
                    getWidth(), 16, juce::Justification::centred);
}

// ---- the dialog

CMultiBarDlg::CMultiBarDlg (const TMultiRestChoice& start) : CDialog ("Multi-Measure Rests"), shown (start)
{
    SetDialogSize (420, 250);
    BuildControls();
    AddStaticText (&combineLabel, { 20, 20, 70, 20 }, true, "Combine", juce::Justification::centredLeft);
    AddNumeric (&count, this, { 95, 20, 60, 20 }, true, false);
    // Taking at least 1 as the upper bound keeps the range valid when maxCount is 0, since
    // std::clamp needs its low bound not above its high one.
    count.SetRangeAndValue (std::clamp (start.count, 1, std::max (start.maxCount, 1)), 1, std::max (start.maxCount, 1));
    AddStaticText (&barsLabel, { 160, 20, 140, 20 }, true, "bars into a rest", juce::Justification::centredLeft);
    AddStaticText (&fillLabel, { 20, 50, 70, 20 }, true, "Fill", juce::Justification::centredLeft);
    AddNumeric (&fill, this, { 95, 50, 60, 20 }, true, false);
    fill.SetRangeAndValue (std::clamp (start.fill, 10, 100), 10, 100);
    AddStaticText (&pctLabel, { 160, 50, 140, 20 }, true, "% of measure", juce::Justification::centredLeft);
    // "Number"
    AddButton (&showNumber, this, { 20, 85, 120, 20 }, true, "Show Number");
    AddButton (&showRange, this, { 20, 110, 120, 20 }, true, "Show Range");
    AddButton (&below, this, { 20, 135, 120, 20 }, true, "Below Staff");
    // "Style" and "End Cap"
    AddButton (&normal, this, { 150, 85, 90, 20 }, true, "Normal");
    AddButton (&jazz, this, { 150, 110, 90, 20 }, true, "Jazz");
    AddButton (&thin, this, { 250, 85, 90, 20 }, true, "Thin");
    AddButton (&thick, this, { 250, 110, 90, 20 }, true, "Thick");
    AddButton (&none, this, { 250, 135, 90, 20 }, true, "None");
    // Group 1 holds the two styles and group 2 the three end caps, so that a choice in one leaves
    // the other alone.
    normal.setRadioGroupId (1, juce::dontSendNotification);
    jazz.setRadioGroupId (1, juce::dontSendNotification);
    thin.setRadioGroupId (2, juce::dontSendNotification);
    thick.setRadioGroupId (2, juce::dontSendNotification);
    none.setRadioGroupId (2, juce::dontSendNotification);
    // The starting states are set without notification, so no click handling runs while the dialog
    // is still being built.
    showNumber.setToggleState (start.showNumber, juce::dontSendNotification);
    showRange.setToggleState (start.showRange, juce::dontSendNotification);
    below.setToggleState (start.below, juce::dontSendNotification);
    (start.jazz ? jazz : normal).setToggleState (true, juce::dontSendNotification);
    (start.endCap == 1 ? thick : start.endCap == 2 ? none : thin).setToggleState (true, juce::dontSendNotification);
    // The preview points at the member itself. Assigning a new choice to shown later is therefore
    // enough; the pointer need not be set again, only a repaint is needed.
    preview.choice = &shown;
    AddChild (&preview, 20, 165, 380, 70);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

TMultiRestChoice CMultiBarDlg::Choice() const
{
    // Starting from shown carries over maxCount, which has no control of its own and is needed to
    // limit the count below.
    TMultiRestChoice c = shown;
    c.showNumber = showNumber.getToggleState();
    c.showRange = showRange.getToggleState();
    c.below = below.getToggleState();
    c.jazz = jazz.getToggleState();
    // Thin is the fallback: it is what results when neither Thick nor None is on.
    c.endCap = thick.getToggleState() ? 1 : none.getToggleState() ? 2 : 0;
    c.count = std::clamp (count.GetValue(), 1, std::max (shown.maxCount, 1));
    c.fill = std::clamp (fill.GetValue(), 10, 100);
    return c;
}

void CMultiBarDlg::buttonClicked (juce::Button* button)
{
    // Returns true when the button belongs to the group, after turning it on and all the others in
    // the group off. Clicking the one that is already on leaves it on.
    const auto pick = [&] (std::initializer_list<CRadioBtn*> group)
    {
        for (auto* b : group)
            if (b == button)
            {
                for (auto* other : group)
                    other->setToggleState (other == button, juce::dontSendNotification);
                return true;
            }
        return false;
    };
    // The check boxes toggle themselves before telling the dialog.
    const bool checkBox = button == &showNumber || button == &showRange || button == &below;
    if (! checkBox && ! pick ({ &normal, &jazz }) && ! pick ({ &thin, &thick, &none }))
    {
        // A button that is neither a check box nor in one of the two groups is left to the base
        // dialog.
        CDialog::buttonClicked (button);
        return;
    }
    // The choice is renewed before the repaint, because the preview draws from shown and not from
    // the controls.
    shown = Choice();
    preview.repaint();
}

void CMultiBarDlg::labelTextChanged (juce::Label*)
{
    shown = Choice();
    preview.repaint();
}

bool RunMultiBarDialog (TMultiRestChoice& choice)
{
    CMultiBarDlg dialog (choice);
    // The caller's choice is overwritten only when the dialog ends with 1; any other result leaves
    // it untouched.
    if (dialog.RunWithTitle ("Multi-Measure Rests") != 1)
        return false;
    choice = dialog.Choice();
    return true;
}

// ---- the task

namespace
{
// The multi-measure rest record of a measure's first cell that holds one.
CMultiRest* RestAt (CScore& score, int b)
{
    // Goes through the tracks from the top and returns the first match. The size test makes sure
    // the record is long enough for the fields of CMultiRest before it is treated as one. The
    // result points into the cell's own items, and is null when no track has such a record.
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        if (auto* c = score.GetTrkBar (t, b); c != nullptr && c->HasBuffer())
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if (i->type == ItemType::kMultiRest && i->size >= CMultiRest::kFixedSize)
                    return static_cast<CMultiRest*> (i);
    return nullptr;
}
} // namespace

bool CMultiBarTask::RunDialog()
{
    if (score == nullptr || score->GetBars().IsEmpty() || score->GetTracks().IsEmpty())
        return false;
    const int b = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
    auto& state = EditState();
    choice = state.multiRestChoice;
    // The run may reach to the last measure: with 10 measures and b = 3 the limit is 7.
    choice.maxCount = score->GetBars().Count() - b;
    // Both signs are needed: the measure must count as the start of a run, and some track must
    // hold a record whose look can be read.
    edit = score->GetBars()[b].multiBarAmount > 0 && RestAt (*score, b) != nullptr;
    if (edit)
    {
        ReadMultiRestChoice (*RestAt (*score, b), choice);
        choice.count = score->GetBars()[b].multiBarAmount;
    }
    else
    {
        // The selected measures, else every measure from here on.
        const int selected = range.lastBar - range.firstBar + 1;
        // A selection counts only if it starts at the current measure and covers more than one.
        // Measures 3 to 6 with b = 3 propose 4; a single selected measure proposes everything up
        // to the end.
        choice.count = range.firstBar == b && selected > 1 ? selected : choice.maxCount;
    }
    choice.count = std::clamp (choice.count, 1, std::max (choice.maxCount, 1));
    if (! state.runMultiRestDialog || ! state.runMultiRestDialog (choice))
        return false;
    // The dialog is a replaceable function, so its answer is held to the limits again before it is
    // stored for the next run.
    choice.count = std::clamp (choice.count, 1, std::max (choice.maxCount, 1));
    state.multiRestChoice = choice;
    return true;
}

void CMultiBarTask::Execute()
{
    if (score == nullptr || score->GetBars().IsEmpty())
        return;
    const int b = std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1);
    const int last = score->GetBars().Count() - 1;
    if (edit && choice.count == score->GetBars()[b].multiBarAmount)
    {
        // The look of the rest that starts here, in every track.
        for (int t = 0; t < score->GetTracks().Count(); ++t)
        {
            auto* c = score->GetTrkBar (t, b);
            if (c == nullptr || ! c->HasBuffer())
                continue;
            // The cell is saved for undo before its records are written to. The writing below
            // changes fields in place and adds no record, so the walk over the items can go on.
            if (! SaveCell (*c))
                ThrowTaskMemoryError();
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                if (i->type == ItemType::kMultiRest && i->size >= CMultiRest::kFixedSize)
                    WriteMultiRestChoice (choice, static_cast<CMultiRest&> (*i));
            AddCellUpdate (t, b);
        }
        SetChanged();
        SetRepaintAll();
        return;
    }
    // A new run stops before the next measure that starts a rest of its own.
    int count = choice.count;
    // With b = 2 and a count of 8, a rest already starting at measure 6 cuts the count to 4,
    // covering measures 2 to 5.
    for (int m = b + 1; m < std::min (b + count, last + 1); ++m)
        if (score->GetBars()[m].multiBarAmount > 0)
        {
            count = m - b;
            break;
        }
    // The saved range includes the measure just after the run when there is one: b = 2 and count =
    // 4 save measures 2 to 6. The minimum keeps it within the score.
    const int end = std::min (b + count, last);
    if (! SaveAll() || ! SaveRange (0, b, score->GetTracks().Count() - 1, end))
        ThrowTaskMemoryError();
    // The pattern record is built in a zeroed, aligned buffer on the stack and handed to
    // MakeMultiRests by address, so the buffer has to stay alive until that call returns.
    alignas (8) std::array<uint8_t, 64> bytes {};
    auto& rest = *reinterpret_cast<CMultiRest*> (bytes.data());
    rest.Init (CMultiRest::kCode, CMultiRest::kFixedSize);
    rest.hOffset = 200;
    WriteMultiRestChoice (choice, rest);
    score->MakeMultiRests (b, count, 2, 9999, &rest);
    SetChanged();
    SetRepaintAll();
}

void InstallMultiRestTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    auto& edit = EditState();
    // A dialog function that was set earlier is kept; the standard one only fills an empty place.
    // This happens even when there is no maker callback to register with.
    if (! edit.runMultiRestDialog)
        edit.runMultiRestDialog = RunMultiBarDialog;
    if (! setTaskMaker)
        return;
    setTaskMaker ("CMultiRestTask", StartedTask<CMultiBarTask>);
}
} // namespace kantorel
