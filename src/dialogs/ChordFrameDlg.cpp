#include "dialogs/ChordFrameDlg.h"

#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "edit/ItemDialogs.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kStep = 20;
const char* const kFingerItems[7] = {"None", "0", "1", "2", "3", "4", "T"};
const char* const kHints[4] = {"Click on fret position to place a dot.", "Click at top to toggle between 0 and X.",
                               "Shift click two dots to connect them with a barre.",
                               "Click rectangles at bottom to add fingering."};
} // namespace

ChordFrameDialogState& ChordFrameDialogs()
{
    static ChordFrameDialogState state;
    return state;
}

// The grid pane ----------------------------------------------------------------------------

CFramePane::CFramePane (CGuitarFrame& f, CScoreTask* t) : frame (f), task (t) {}

int CFramePane::Columns() const
{
    // Frames from files may claim more strings than the per-string arrays hold.
    return std::clamp<int> (frame.numStrings, 0, CGuitarFrame::kMaxStrings);
}

int CFramePane::Rows() const
{
    // A fret row stores its number in a signed byte: frames from files are held to 24.
    return std::clamp<int> (frame.numFrets, 0, 24);
}

juce::Point<int> CFramePane::Origin() const
{
    const int x0 = getWidth() / 2 + (kStep - Columns() * kStep) / 2;
    const int y0 = Rows() * 10 + getHeight() / 2;
    return {x0, y0};
}

juce::Rectangle<int> CFramePane::FingerBox (int column) const
{
    const auto o = Origin();
    return {o.x + kStep * column - 6, o.y + 16, 16, 16};
}

juce::Rectangle<int> CFramePane::Cell (int column, int row) const
{
    const auto o = Origin();
    const int n = Rows();
    return {o.x - 10 + kStep * column, o.y - kStep * (n + 1) + kStep * row, kStep, kStep};
}

void CFramePane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, getWidth(), getHeight(), 2, juce::Colours::black, juce::Colours::white,
                                     true, false);
    const int columns = Columns();
    const int rows = Rows();
    if (columns <= 0)
        return;
    g.setColour (juce::Colours::black);
    // Strings and frets, the nut thick at the first position.
    const auto top = Cell (0, 1).getY();
    const auto bottom = Cell (0, rows).getBottom();
    const int left = Cell (0, 0).getCentreX(), right = Cell (columns - 1, 0).getCentreX();
    for (int i = 0; i < columns; ++i)
        g.drawVerticalLine (Cell (i, 0).getCentreX(), (float) top, (float) bottom);
    for (int j = 0; j <= rows; ++j)
        g.fillRect (left, top + kStep * j - (j == 0 && frame.startFret == 0 ? 2 : 0), right - left + 1,
                    j == 0 && frame.startFret == 0 ? 3 : 1);
    if (frame.startFret > 0)
        g.drawText (juce::String (frame.startFret + 1) + "fr", Cell (columns - 1, 1).translated (kStep, 0).withWidth (30),
                    juce::Justification::centredLeft);
    g.setFont (juce::Font (13.0f));
    for (int i = 0; i < columns; ++i)
    {
        const int s = columns - 1 - i;
        const int pos = frame.fretPos[s];
        if (pos == 0)
            g.drawEllipse (Cell (i, 0).reduced (5).toFloat(), 1.2f);
        else if (pos == -1)
            g.drawText ("X", Cell (i, 0), juce::Justification::centred);
        else if (pos > 0 && pos <= rows)
        {
            const auto dot = Cell (i, pos).reduced (3).toFloat();
            g.fillEllipse (dot);
            // A barre joins this dot to the next dot of the same fret to the right.
            if (frame.barre[s] > 0)
                for (int k = i + 1; k < columns; ++k)
                {
                    const int t = columns - 1 - k;
                    if (t >= 0 && frame.barre[t] == frame.barre[s] && frame.fretPos[t] == pos)
                    {
                        g.fillRect (juce::Rectangle<float> (dot.getCentreX(), dot.getY() + 4,
                                                            (float) (kStep * (k - i)), dot.getHeight() - 8));
                        break;
                    }
                }
        }
    }
    // The finger boxes.
    for (int i = 0; i < columns; ++i)
    {
        const auto box = FingerBox (i);
        g.setColour (juce::Colour (128, 128, 128).withAlpha (0.4f));
        g.drawRect (box, 1);
        const int v = frame.fingerPos[i];
        // Values above 6 have no digit: nothing is drawn for them.
        if (v <= 0 || v > 6)
            continue;
        g.setColour (juce::Colours::black);
        g.drawText (v == 6 ? juce::String ("T") : juce::String (v - 1), box, juce::Justification::centred);
    }
}

void CFramePane::mouseDown (const juce::MouseEvent& e)
{
    PressAt (e.getPosition(), e.mods.isShiftDown());
}

void CFramePane::PressAt (juce::Point<int> p, bool shift)
{
    const int columns = Columns();
    for (int i = 0; i < columns; ++i)
    {
        if (FingerBox (i).contains (p))
        {
            juce::PopupMenu menu;
            const int current = frame.fingerPos[i];
            for (int k = 0; k < 7; ++k)
                menu.addItem (k + 1, kFingerItems[k], true, current == k);
            const int result = ChordFrameDialogs().showMenu ? ChordFrameDialogs().showMenu (menu) : menu.show();
            if (result <= 0 || result > 7)
                return;
            frame.fingerPos[i] = (uint8_t) (result - 1);
            break;
        }
        const int n = Rows();
        int hitRow = -1;
        for (int j = 0; j <= n && hitRow < 0; ++j)
            if (Cell (i, j).contains (p))
                hitRow = j;
        if (hitRow < 0)
            continue;
        const int s = columns - 1 - i;
        int value = hitRow;
        if (hitRow == 0)
            value = frame.fretPos[s] == 0 ? -1 : frame.fretPos[s] == -1 ? -2 : 0;
        frame.fretPos[s] = (int8_t) value;
        frame.barre[s] = (int8_t) (shift && value > 0 ? value : 0);
        break;
    }
    AfterEdit();
}

void CFramePane::AfterEdit()
{
    repaint();
    if (changed)
        changed();
    // A checked chord kind: frames from files may carry any byte there.
    if (frame.type < kChordTypeCount)
        GuitarLib().SetFrameMask (frame);
}

// The dialog -------------------------------------------------------------------------------

CGuitarFrameDlg::CGuitarFrameDlg (CGuitarFrame& f, CScoreTask* t)
    : CDialog ("Edit Chord"), frame (f), task (t), pane (f, t)
{
    SetDialogSize (400, 402); // a frame of 420 by 446
    BuildControls();
    const auto label = juce::String ("Always Display") + ":";
    const int w = juce::roundToInt (font.getStringWidthFloat (label));
    AddButton (&alwaysDisplay, this, {10, 10, w + 20, 16}, true, label);
    alwaysDisplay.setToggleState (frame.GetFlag (CGuitarFrame::kUseInternalTextBit), juce::dontSendNotification);
    AddEditLabel (&textBox, this, {w + 30, 10, 280 - w, 19}, true);
    textBox.setText (frame.GetText(), juce::dontSendNotification);
    AddButton (&alwaysShowFrame, this, {10, 34, 150, 16}, true, "Always Show Frame");
    alwaysShowFrame.setToggleState (frame.alwaysShow != 0, juce::dontSendNotification);
    AddStaticText (&fretCaption, {10, 64, w + 16, 19}, true, "Fret Position:", juce::Justification::centredLeft);
    AddComboBox (&fretBox, this, {w + 30, 64, 40, 20}, true);
    for (int k = 1; k <= 24; ++k)
        fretBox.addItem (juce::String (k), k);
    // A selection that matches no item selects nothing.
    if (frame.startFret < 24)
        fretBox.setSelectedItemIndex (frame.startFret, juce::dontSendNotification);
    AddStaticText (&framesCaption, {10, 88, w + 16, 19}, true, label, juce::Justification::centredLeft);
    AddComboBox (&framesBox, this, {w + 30, 88, 150, 20}, true);
    for (int k = 3; k <= 6; ++k)
        framesBox.addItem (" At Least " + juce::String (k) + " Frets", k - 2);
    if (frame.minNumFrets >= 3 && frame.minNumFrets <= 6)
        framesBox.setSelectedItemIndex (frame.minNumFrets - 3, juce::dontSendNotification);
    addAndMakeVisible (pane);
    pane.setBounds (10, 118, 300, 200);
    pane.changed = [this] { Changed(); };
    for (int k = 0; k < 4; ++k)
        AddStaticText (&hints[(size_t) k], {10, 326 + 15 * k, 300, 19}, true, kHints[k],
                       juce::Justification::centredLeft);
}

void CGuitarFrameDlg::Changed()
{
    if (task != nullptr)
        task->Refresh();
    repaint();
}

void CGuitarFrameDlg::buttonClicked (juce::Button* b)
{
    if (b == &alwaysDisplay)
        frame.SetFlag (CGuitarFrame::kUseInternalTextBit, alwaysDisplay.getToggleState());
    else if (b == &alwaysShowFrame)
        frame.alwaysShow = alwaysShowFrame.getToggleState() ? 1 : 0;
    else
    {
        if (b == &doneButton && textBox.isBeingEdited())
            textBox.hideEditor (false);
        CDialog::buttonClicked (b);
        return;
    }
    Changed();
}

void CGuitarFrameDlg::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &fretBox && fretBox.getSelectedItemIndex() >= 0)
        frame.startFret = (uint8_t) fretBox.getSelectedItemIndex();
    else if (box == &framesBox && framesBox.getSelectedItemIndex() >= 0)
    {
        const int m = framesBox.getSelectedItemIndex() + 3;
        frame.minNumFrets = (uint8_t) m;
        int highest = m;
        for (int s = 0; s < pane.Columns(); ++s)
            highest = std::max<int> (highest, frame.fretPos[s]);
        frame.numFrets = (uint8_t) highest;
    }
    else
        return;
    Changed();
}

void CGuitarFrameDlg::labelTextChanged (juce::Label* label)
{
    if (label != &textBox)
        return;
    frame.SetText (textBox.getText());
    if (task != nullptr)
        task->Refresh();
}

// Running ----------------------------------------------------------------------------------

bool EditChordFrame (CScore* score, CGuitarFrame& frame, juce::Rectangle<int> beside)
{
    CGuitarFrame restore;
    std::memcpy (&restore, &frame, sizeof restore);
    std::unique_ptr<CScoreTask> task;
    CUndoEntry* previous = score != nullptr ? score->GetCurrentTask() : nullptr;
    if (score != nullptr)
    {
        task = std::make_unique<CScoreTask>();
        const auto& at = score->GetCurrent();
        if (! task->Begin (score, "Edit Chord") || ! task->SaveTrackBar (at.track, at.bar))
        {
            task->Rollback();
            score->SetCurrentTask (previous);
            return false;
        }
        task->AddCellUpdate (at.track, at.bar);
    }
    int result = 0;
    {
        CGuitarFrameDlg dialog (frame, task.get());
        result = RunItemDialog (dialog, "Edit Chord", beside);
    }
    if (result > 0)
    {
        if (task != nullptr)
        {
            task->SetChanged();
            CUndoList (*score).AddTask (std::move (task));
        }
        return true;
    }
    std::memcpy (&frame, &restore, sizeof restore);
    if (task != nullptr)
    {
        task->Refresh();
        // The task never reached the list: the score's current task is what it was.
        score->SetCurrentTask (previous);
    }
    return false;
}

bool EditCurrentChordFrame (CScore& score,
                            const std::function<bool (juce::Rectangle<int>&, const CScoreItem&)>& rectOnScreen)
{
    auto* item = CurrentLiveItemOf (score, ItemType::kGuitarFrame, CGuitarFrame::kSize);
    if (item == nullptr)
        return false;
    juce::Rectangle<int> beside;
    if (rectOnScreen && ! rectOnScreen (beside, *item))
        beside = {};
    return EditChordFrame (&score, static_cast<CGuitarFrame&> (*item), beside);
}

void InstallChordFrameDialog (const std::function<bool (const juce::String&, std::function<void (int, int)>)>& setHandler,
                              std::function<CScore*()> shownScore, std::function<void()> afterTask)
{
    if (! setHandler)
        return;
    setHandler ("edit chord frame",
                [shownScore, afterTask] (int, int)
                {
                    auto* score = shownScore ? shownScore() : nullptr;
                    if (score != nullptr && EditCurrentChordFrame (*score, ItemDialogs().itemRectOnScreen) && afterTask)
                        afterTask();
                });
}
} // namespace kantorel
