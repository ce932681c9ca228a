/*
 * Draws the dynamic marks as a grid of button faces and turns a click into the pop-over's result.
 * Painting and hit testing share the rectangles in cells, so the cell that is drawn is the one
 * that is hit. Both a mark and "None" end through finish, which stores the result before it closes
 * the call-out.
 */
#include "widgets/ChooseDynamic.h"

#include "platform/Fonts.h"
#include "widgets/Painters.h"

namespace kantorel
{
CChooseDynamic::CChooseDynamic (bool withNone)
{
    setSize (320, 140);
    if (withNone)
    {
        noneButton = std::make_unique<CButton> ("None");
        // Placed from the current size, so setSize has to come first: 320 by 140 gives x 130, y
        // 116.
        AddButton (noneButton.get(), this, { getWidth() / 2 - 30, getHeight() - 24, 70, 21 }, true, "None");
    }
    LayoutCells();
}

void CChooseDynamic::LayoutCells()
{
    const int x0 = (getWidth() - 280) / 2;
    juce::Point<int> origin (x0, 36);
    for (int k = 0; k < numMarks; ++k)
    {
        cells[(size_t) k] = { origin.x, origin.y, 36, 36 };
        // Cells are 36 wide but step by 35, so that neighbours share an edge. At width 320 the
        // first row starts at 20, 55, 90.
        origin.x += 35;
        if (k == 7)
            origin = { x0, 72 };
    }
}

void CChooseDynamic::resized()
{
    LayoutCells();
}

int CChooseDynamic::CellAt (juce::Point<int> p) const
{
    for (int k = 0; k < numMarks; ++k)
        if (cells[(size_t) k].contains (p))
            return k;
    return -1;
}

void CChooseDynamic::paint (juce::Graphics& g)
{
    // An em of 20 pixels (staff spaces of 5), smaller for a mark wider than its cell; black
    // on the light faces, white on the chosen dark one.
    const auto font = platform::musicFont ("VardeloU", 5.0f);
    LayoutCells();
    for (int k = 0; k < numMarks; ++k)
    {
        const auto cell = cells[(size_t) k];
        DrawButtonFace (g, cell.getX(), cell.getY(), 36, 36, true, false, k == selected, false, true,
                        k != 0 && k != 8, k != 7 && k != 15, true);
        const auto glyph = juce::String::charToString ((juce::juce_wchar) glyphs[(size_t) k]);
        auto shown = font;
        // Scales by the measured width: a glyph 40 wide gets 5 * 30 / 40 = 3.75 and comes out
        // about 30 wide.
        if (const float natural = font.getStringWidthFloat (glyph); natural > 30.0f)
            shown = platform::musicFont ("VardeloU", 5.0f * 30.0f / natural);
        g.setFont (shown);
        const int glyphWidth = juce::roundToInt (shown.getStringWidthFloat (glyph));
        g.setColour (k == selected ? juce::Colours::white : juce::Colours::black);
        g.drawSingleLineText (glyph, cell.getX() + (37 - glyphWidth) / 2, juce::roundToInt ((float) cell.getY() + 23.0f));
    }
}

void CChooseDynamic::finish (int value)
{
    result = value;
    EndCallout (value);
}

void CChooseDynamic::mouseUp (const juce::MouseEvent& e)
{
    const int k = CellAt (e.getPosition());
    // A release outside the cells leaves the pop-over open.
    if (k < 0)
        return;
    selected = k;
    repaint();
    finish (k + 1);
}

void CChooseDynamic::buttonClicked (juce::Button* button)
{
    if (button == noneButton.get())
        finish (0);
}
} // namespace kantorel
