/*
 * Edits the wings and pass count of a repeat bar line, and the title and time of a hit point. In
 * both cases the dialog comes first and the score is written only afterwards by a task, which
 * saves the old state for undo before it changes anything. CEditRepeatTask runs its own dialog and
 * carries the bar, the side and the jumper's position over to Execute, while the pass count
 * travels through the shared lastRepeatCount setting. EditHitPoint runs its dialog itself and
 * hands a finished point to CHitPointTask, whose RunDialog just agrees.
 */
#include "dialogs/RepeatDlgs.h"

#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/Jumper.h"
#include "model/Bar.h"
#include "model/BarHit.h"
#include "model/Score.h"
#include "util/TextFunctions.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
// Repeat ---------------------------------------------------------------------------------

CRepeatDlg::CRepeatDlg (bool isWinged, bool withJumper, int passes) : CDialog ("Edit Repeat"), hasJumper (withJumper)
{
    SetDialogSize (240, 130);
    BuildControls();
    AddButton (&winged, this, {10, 10, 140, 16}, true, "Winged repeat");
    winged.setToggleState (isWinged, juce::dontSendNotification);
    // The count field is set up only when there is a jumper to hold the number; otherwise passes
    // is ignored.
    if (hasJumper)
    {
        AddStaticText (&repeatLabel, {10, 40, 40, 19}, true, "Repeat", juce::Justification::centredLeft);
        AddNumeric (&count, this, {54, 40, 30, 19}, true, false);
        count.SetRangeAndValue (std::clamp (passes, 1, 99), 1, 99);
    }
}

void CRepeatDlg::buttonClicked (juce::Button* button)
{
    // The count is stored before the base class handles Done, because Execute reads it from the
    // settings. Cancel leaves the remembered count alone.
    if (button == &doneButton && hasJumper)
        ItemDialogs().settings.lastRepeatCount = count.GetValue();
    CDialog::buttonClicked (button);
}

bool CEditRepeatTask::RunDialog()
{
    if (score == nullptr)
        return false;
    bar = score->GetCurrent().bar;
    auto* measure = score->GetBar (bar);
    if (measure == nullptr)
        return false;
    opening = BarHit().kind == BarHitKind::kStartRepeat;
    // The winged types are 9 on the left side and 0xA on the right; their plain counterparts,
    // written by Execute, are 2 and 3.
    winged = opening ? measure->GetLeftType() == 9 : measure->GetRightType() == 0xA;
    int passes = ItemDialogs().settings.lastRepeatCount;
    if (! opening)
        if (auto* jump = measure->FindEndRepeat(); jump != nullptr && jump->GetType() == ItemType::kJumper)
        {
            // A byte offset is kept instead of the pointer, so that Execute can find the jumper
            // again from wherever the bar's item data then starts.
            jumperOffset = reinterpret_cast<const uint8_t*> (jump) - measure->Items().Data();
            // A stored count outside 1 to 99, such as 0, is passed over and the last used count is
            // offered.
            if (const int n = static_cast<CJumper*> (jump)->numPasses; n >= 1 && n <= 99)
                passes = n;
        }
    CRepeatDlg dialog (winged, jumperOffset >= 0, passes);
    // Beside the repeat bar line: the measure's left edge for an opening one, else its right.
    const int result = RunItemDialog (dialog, name, CurrentMeasureEdgeOnScreen (! opening));
    if (result <= 0)
        return false;
    winged = dialog.winged.getToggleState();
    return true;
}

void CEditRepeatTask::Execute()
{
    SetChanged();
    // Must come before the first write, so that undo gets the old bar; if it fails, the throw
    // leaves the bar line as it was.
    if (! SaveBar (bar))
        ThrowTaskMemoryError();
    auto* measure = score->GetBar (bar);
    if (measure == nullptr)
        throw std::runtime_error ("the measure is gone");
    if (opening)
        measure->SetLeftType (winged ? 9 : 2);
    else
        measure->SetRightType (winged ? 0xA : 0x3);
    // The whole fixed part of the jumper has to lie inside the item data, and its type is checked
    // again before the count is written.
    if (jumperOffset >= 0 && jumperOffset + CJumper::kFixedSize <= measure->Items().Length())
    {
        auto* jump = reinterpret_cast<CJumper*> (measure->Items().Data() + jumperOffset);
        if (jump->GetType() == ItemType::kJumper)
            jump->numPasses = (uint8_t) std::clamp (ItemDialogs().settings.lastRepeatCount, 1, 99);
    }
    AddKindUpdate (0, std::max (score->GetCurrent().page, 0));
    SetRepaintPage();
    ForgetItemPointers();
}

// Hit point ------------------------------------------------------------------------------

int FrameRateOf (int type)
{
    // Types 0 to 3 pick a rate from the table; any other type counts as 30 frames a second.
    static constexpr int kRates[] = {24, 24, 25, 30};
    return type >= 0 && type < 4 ? kRates[type] : 30;
}

int32_t SmpteToMilliseconds (int hours, int minutes, int seconds, int frames, int rate)
{
    rate = std::max (rate, 1);
    // The sum is done in 64 bits and clamped afterwards. One minute, 2 seconds and 12 frames at
    // rate 24 give 500 + 62000 = 62500 ms. The frame part is cut to whole milliseconds: 1 frame at
    // 24 is 41.
    const int64_t ms = (int64_t) frames * 1000 / rate + ((int64_t) hours * 3600 + minutes * 60 + seconds) * 1000;
    return (int32_t) std::clamp<int64_t> (ms, 0, INT32_MAX);
}

CHitPointDlg::CHitPointDlg (const CHitPoint& point, int type) : CDialog ("Edit Hit Point")
{
    SetDialogSize (370, 150);
    BuildControls();
    AddStaticText (&titleLabel, {10, 10, 80, 19}, true, "Title:", juce::Justification::centredRight);
    AddEditLabel (&title, this, {96, 10, 150, 19}, true);
    title.setText (point.GetText(), juce::dontSendNotification);
    AddStaticText (&timeLabel, {10, 60, 80, 19}, true, "Time code:", juce::Justification::centredRight);
    TSmpte t;
    // A position from a file may be anything a double holds.
    double ms = point.GetVideoPosition();
    // Clamping cannot repair a NaN, as every comparison with it is false; infinities start at 0
    // too.
    if (! std::isfinite (ms))
        ms = 0.0;
    // The clamp has to precede the cast, since converting a double outside the int32_t range is
    // undefined.
    MillisecondsToSmpte ((int32_t) std::clamp (ms, 0.0, (double) INT32_MAX), type, t);
    // The highest frame depends on the rate: 24 for type 2, which has 25 frames. Hours stop at 99,
    // so a later position is shown with its hours cut to 99.
    const int highest[] = {99, 59, 59, FrameRateOf (type) - 1};
    const int values[] = {t.hours, t.minutes, t.seconds, t.frames};
    for (int i = 0; i < 4; ++i)
    {
        AddNumeric (&time[(size_t) i], this, {96 + 31 * i, 60, 30, 19}, true, false);
        time[(size_t) i].SetRangeAndValue (std::clamp (values[i], 0, highest[i]), 0, highest[i]);
    }
    focusLabel = &title;
}

void CHitPointDlg::paint (juce::Graphics& g)
{
    CDialog::paint (g);
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    const char* letters[] = {"H", "M", "S", "F"};
    // Each letter takes its place from its own field, so the letters follow if the fields are
    // moved.
    for (int i = 0; i < 4; ++i)
        g.drawText (letters[i], time[(size_t) i].getX(), time[(size_t) i].getY() - 16, 30, 14, juce::Justification::centred);
}

namespace
{
class CHitPointTask : public CScoreTask
{
public:
    int index = -1;
    CHitPoint point {};
    bool RunDialog() override { return true; }
    void Execute() override
    {
        SetChanged();
        // The list of hit points is saved before it is touched, for a replacement and an addition
        // alike.
        if (! SaveHitPoints())
            ThrowTaskMemoryError();
        // Only an index inside the list is replaced; any other (negative or past the
        // end) appends, so nothing is written outside the list.
        if (index < 0 || ! score->SetHitPoint (index, point))
            score->GetFullScore().AddHitPoint (point);
        SetRepaintAll();
    }
};
} // namespace

bool EditHitPoint (CScore& score, int index, juce::Rectangle<int> beside)
{
    CHitPoint point {};
    // When there is no point at the index, anything the failed call left behind is cleared and an
    // empty point is set up, which the task later appends.
    if (! score.GetHitPoint (index, point))
    {
        point = CHitPoint {};
        point.Init (ItemType::kHitPoint, CHitPoint::kFixedSize);
    }
    const int type = score.GetFullScore().GetTimeCode().type;
    CHitPointDlg dialog (point, type);
    if (RunItemDialog (dialog, "Edit Hit Point", beside) <= 0)
        return false;
    // Only the local copy is changed here; the score gets it when the task is executed.
    point.SetText (dialog.title.getText());
    // The same time code type sets the rate here and in the dialog, so the frame number is read
    // back in the units it was shown in.
    const int32_t ms = SmpteToMilliseconds (dialog.time[0].GetValue(), dialog.time[1].GetValue(), dialog.time[2].GetValue(),
                                            dialog.time[3].GetValue(), FrameRateOf (type));
    point.SetVideoPosition (ms);
    auto task = std::make_unique<CHitPointTask>();
    // If the task cannot begin, the edit is dropped with the score unchanged and the caller gets
    // false, as after Cancel.
    if (! task->Begin (&score, "Edit Hit Point"))
        return false;
    task->index = index;
    task->point = point;
    CUndoList (score).DoTask (std::move (task));
    return true;
}
} // namespace kantorel
