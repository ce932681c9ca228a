/*
 * Adds a barre or edits an existing one through a dialog that works directly on the shared barre
 * settings. RunDialog must come first: it fills the settings from the last choices, the defaults
 * or the live barre, and for an edit it also records the cell and offset that Execute needs. The
 * controls then change the settings in place, and the task copies them into the barre's record, in
 * Shape for a new barre and in Execute for an existing one.
 */
#include "dialogs/BarreDlg.h"

#include "edit/EditState.h"
#include "items/Barre.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
void LoadBarreSettings (TBarreSettings& s, const CBarre& b)
{
    s.style = std::clamp (b.Style(), 0, 2);
    s.lineType = std::clamp (b.LineType(), 0, 2);
    s.showBrackets = b.ShowsBrackets() ? 1 : 0;
    // A fret outside 1..31 (0 from a file) is shown as 1.
    s.fret = std::clamp (b.Fret(), 1, 31);
    // The byte is read as unsigned before clamping, so a stored -1 counts as 255 and becomes 5,
    // not 0.
    s.fraction = std::clamp<int> ((uint8_t) b.amount, 0, 5);
}

void StoreBarreSettings (const TBarreSettings& s, CBarre& b)
{
    b.SetStyle (std::clamp (s.style, 0, 2));
    b.SetLineType (std::clamp (s.lineType, 0, 2));
    b.SetShowBrackets (s.showBrackets != 0);
    b.SetFret (std::clamp (s.fret, 1, 31));
    b.amount = (int8_t) std::clamp (s.fraction, 0, 5);
    b.SetShowText (b.bendKind == 0);
}

void SeedBarreSettings (TBarreSettings& s)
{
    // A fret of 0 marks settings that were never filled. Loading a barre leaves 1 to 31 here, so
    // later choices are not overwritten by the defaults.
    if (s.fret != 0)
        return;
    s.style = 1;
    s.lineType = 1;
    s.showBrackets = 1;
    s.fret = 1;
    s.fraction = 3;
}

CBarreDlg::CBarreDlg (TBarreSettings& s, bool kind) : CDialog ("Edit Barre"), settings (s), hasKind (kind)
{
    SetDialogSize (440, 210);
    BuildControls();
    AddGroupBox (&typeGroup, {8, 10, 100, 110}, false, "Type");
    const char* typeNames[] = {"II", "1/2 BII", "1/2 CII"};
    for (int i = 0; i < 3; ++i)
    {
        AddButton (&types[(size_t) i], this, {16, 30 + 21 * i, 100, 16}, true, typeNames[i]);
        // Initial states are set without notification, so building the dialog does not run
        // buttonClicked and the settings stay as passed in.
        types[(size_t) i].setToggleState (settings.style == i, juce::dontSendNotification);
        types[(size_t) i].setEnabled (! hasKind);
    }
    const int sx = 8 + 100 + 10;
    AddGroupBox (&showGroup, {sx, 10, 100, 110}, false, "Show");
    AddButton (&brackets, this, {sx + 8, 30, 100, 16}, true, "Brackets");
    brackets.setToggleState (settings.showBrackets != 0, juce::dontSendNotification);
    const char* lineNames[] = {"Solid", "Dashed", "Dotted"};
    for (int j = 0; j < 3; ++j)
    {
        AddButton (&lines[(size_t) j], this, {sx + 8, 51 + 21 * j, 100, 16}, true, lineNames[j]);
        lines[(size_t) j].setToggleState (settings.lineType == j, juce::dontSendNotification);
    }
    const int fx = sx + 100 + 10;
    AddGroupBox (&fractionGroup, {fx, 10, 100, 110}, false, "Show");
    const char* fractionNames[] = {"All", "1/6", "1/3", "1/2", "2/3", "5/6"};
    for (int j = 0; j < 6; ++j)
    {
        // The six fractions fill two columns of three: index 4 ("2/3") lands in the right column,
        // second row, at y 29 + 21 = 50.
        const juce::Rectangle<int> r = j < 3 ? juce::Rectangle<int> {fx + 8, 30 + 21 * j, 100, 16}
                                             : juce::Rectangle<int> {fx + 58, 29 + 21 * (j - 3), 100, 16};
        AddButton (&fractions[(size_t) j], this, r, true, fractionNames[j]);
        fractions[(size_t) j].setToggleState (settings.fraction == j, juce::dontSendNotification);
        fractions[(size_t) j].setEnabled (! hasKind);
    }
    // The fret field is centred in the 440 wide dialog at x 205; its label spans 105 to 203 and so
    // ends 2 pixels before it.
    const int x = (440 - 30) / 2, y = 10 + 110 + 10;
    AddNumeric (&fret, this, {x, y, 30, 19}, true, false);
    fret.SetRangeAndValue (std::clamp (settings.fret, 1, 31), 1, 31);
    fret.setEnabled (! hasKind);
    AddStaticText (&fretLabel, {x - 100, y, 98, 19}, true, "Fret:", juce::Justification::centredRight);
}

bool CBarreDlg::Run()
{
    // An installed run hook takes over showing the dialog; the empty rectangle gives it no item to
    // open beside. In both cases only a positive result counts as Done.
    if (ItemDialogs().run)
        return RunItemDialog (*this, "Edit Barre", {}) > 0;
    return RunWithTitle ("Edit Barre") > 0;
}

void CBarreDlg::labelTextChanged (juce::Label* label)
{
    if (label == &fret)
        settings.fret = fret.GetValue();
}

void CBarreDlg::buttonClicked (juce::Button* button)
{
    // Finds the clicked radio in one group, stores its index and sets that group's states by hand,
    // leaving the other groups alone. Returning true ends the chain of calls below, so a click
    // changes one setting at most.
    const auto pick = [button] (auto& group, int& value)
    {
        for (int i = 0; i < (int) group.size(); ++i)
            if (button == &group[(size_t) i])
            {
                value = i;
                for (int k = 0; k < (int) group.size(); ++k)
                    group[(size_t) k].setToggleState (k == i, juce::dontSendNotification);
                return true;
            }
        return false;
    };
    if (pick (types, settings.style) || pick (lines, settings.lineType) || pick (fractions, settings.fraction))
        return;
    if (button == &brackets)
    {
        settings.showBrackets = brackets.getToggleState() ? 1 : 0;
        return;
    }
    // Done takes the fret from the field itself, before the base class handles the click.
    if (button == &doneButton)
        settings.fret = fret.GetValue();
    CDialog::buttonClicked (button);
}

bool CEditBarreTask::RunDialog()
{
    if (score == nullptr)
        return false;
    auto& settings = ItemDialogs().settings.barre;
    if (parameter != -1)
    {
        // A new barre: the last choices, or the first-use defaults.
        SeedBarreSettings (settings);
        // A positive parameter is the kind of the new barre and locks the type, fraction and fret
        // controls; for an existing barre its own kind decides this.
        CBarreDlg dialog (settings, parameter > 0);
        return dialog.Run();
    }
    // Only a live barre of the current cell is edited: anything else abandons the task.
    auto* live = TakeCurrentLiveItem (*score, ItemType::kBarre, CBarre::kSize, track, bar, offset);
    if (live == nullptr)
        return false;
    const auto& barre = static_cast<const CBarre&> (*live);
    LoadBarreSettings (settings, barre);
    CBarreDlg dialog (settings, barre.bendKind > 0);
    return dialog.Run();
}

void CEditBarreTask::BuildItem()
{
    auto& r = Record();
    ConstructItemByType (ItemType::kBarre, &r, (int) buildArea.size());
    TScorePos at;
    // The kind is limited to the non-negative range of a signed byte, so a parameter of 200
    // becomes 127.
    at.subtype = std::clamp (parameter, 0, 127);
    static_cast<CBarre&> (static_cast<CBarItem&> (r)).InitAtCursor (at);
}

void CEditBarreTask::Shape()
{
    // The bend shapes do not apply (they resize the record): a single note's barre
    // reaches a quarter of the measure on.
    auto& barre = static_cast<CBarre&> (static_cast<CBarItem&> (Record()));
    if (lastNote == nullptr)
    {
        barre.endBar = 0;
        // A measure has 1024 slots, so a quarter is 256, and the end stops at the measure's end:
        // slot 300 ends at 556, slot 900 at 1024.
        barre.endSlot = (int16_t) std::min (barre.slot + 256, 1024);
        barre.endSPos = barre.startSPos;
    }
    StoreBarreSettings (ItemDialogs().settings.barre, barre);
    barre.startSPos = barre.endSPos = 8;
}

void CEditBarreTask::Execute()
{
    if (parameter != -1)
    {
        CAddBendTask::Execute();
        return;
    }
    SetChanged();
    // The cell is saved before its record is touched, so undo can restore the former barre.
    if (! SaveTrackBar (track, bar))
        ThrowTaskMemoryError();
    auto* cell = score->GetTrkBar (track, bar);
    // The barre is held as an offset and checked again here. The whole record must fit inside the
    // buffer, though it may end exactly at its length, and the type test below must pass before
    // the cast to a barre is valid.
    if (cell == nullptr || offset < 0 || offset + CBarre::kSize > cell->Items().Length())
        throw std::runtime_error ("the barre is gone");
    auto* item = reinterpret_cast<CBarItem*> (cell->Items().Data() + offset);
    if (item->GetType() != ItemType::kBarre)
        throw std::runtime_error ("the barre is gone");
    StoreBarreSettings (ItemDialogs().settings.barre, static_cast<CBarre&> (*item));
    AddCellUpdate (*cell);
    ForgetItemPointers();
}
} // namespace kantorel
