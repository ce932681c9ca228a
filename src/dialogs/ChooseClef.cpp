#include "dialogs/ChooseClef.h"

#include "items/Pitch.h"
#include "platform/Fonts.h"
#include "widgets/Theme.h"

namespace kantorel
{
CChooseClef::CChooseClef (int clefKind, int f) : CDialog ("Choose Clef"), flag (f)
{
    selected = juce::jlimit (0, kCells - 1, clefKind);
}

void CChooseClef::BuildControls()
{
    SetDialogSize (470, 230);
    CDialog::BuildControls();
}

juce::Rectangle<int> CChooseClef::CellBounds (int cell)
{
    return {10 + 50 * (cell % 7), 30 + 64 * (cell / 7), 50, 64};
}

int CChooseClef::KindOfCell (int cell)
{
    // Each cell shows the clef of its own row of the clef table and gives that kind, so
    // the two percussion clefs stay apart.
    return juce::jlimit (0, kCells - 1, cell);
}

int CChooseClef::CellAt (juce::Point<int> p) const
{
    for (int i = 0; i < kCells; ++i)
        if (CellBounds (i).contains (p))
            return i;
    return -1;
}

void CChooseClef::paint (juce::Graphics& g)
{
    const auto font = platform::musicFont ("VardeloU", 6.0f);
    for (int i = 0; i < kCells; ++i)
    {
        const auto cell = CellBounds (i);
        g.setColour (i == selected ? ThemeColour (ThemeRole::HiliteBottom) : juce::Colour (0xffe0e0e0));
        g.fillRect (cell);
        g.setColour (juce::Colours::black);
        g.drawRect (cell);
        for (int line = 0; line < 5; ++line)
            g.fillRect (cell.getX() + 8, cell.getY() + 20 + 6 * line, 34, 1);
        const auto& row = GetClefRow (KindOfCell (i));
        g.setFont (font);
        const int middle = cell.getY() + 32;
        g.drawSingleLineText (juce::String::charToString ((juce::juce_wchar) row.glyph), cell.getX() + 15,
                              middle - 3 * row.glyphSPos);
    }
}

void CChooseClef::mouseDown (const juce::MouseEvent& e)
{
    const int cell = CellAt (e.getPosition());
    if (cell < 0)
        return;
    selected = cell;
    repaint();
    if (e.getNumberOfClicks() >= 2)
    {
        chosen = cell;
        EndModal (1);
    }
}

bool RunChooseClefDialog (juce::Point<int> screenPoint, int& clefKind, int flag)
{
    CChooseClef dialog (clefKind, flag);
    dialog.BuildControls();
    if (dialog.RunAtPoint ("Choose Clef", screenPoint) != 1)
        return false;
    clefKind = CChooseClef::KindOfCell (dialog.selected);
    return true;
}
} // namespace kantorel
