/*
 * Lays out and paints a row of equal cells and turns clicks and arrow keys into a selected note
 * value and a separate dot flag. The cell rectangles built in resized are shared by hit testing
 * and painting, so a change of cell count must lay out again before the repaint. When the dot cell
 * is enabled it is the last cell, and the selection methods keep its index out of the selected
 * value, where -1 means nothing is selected.
 */
#include "widgets/TempoBtns.h"

#include "platform/Fonts.h"
#include "render/MusicGlyphs.h"
#include "widgets/Painters.h"
#include "widgets/Theme.h"

namespace kantorel
{
CTempoBtns::CTempoBtns() : CButton ("TempoBtns")
{
    setWantsKeyboardFocus (true);
}

void CTempoBtns::SetCellCount (int count)
{
    cellCount = juce::jlimit (1, 8, count);
    resized();
    repaint();
}

// With seven cells and the dot cell enabled, 0 to 5 are accepted; 6, the dot cell, gives -1 like
// any other index out of range.
void CTempoBtns::SetSelection (int cell)
{
    selected = cell >= 0 && cell < ValueCells() ? cell : -1;
    repaint();
}

void CTempoBtns::SetDotted (bool on)
{
    dotted = on;
    repaint();
}

void CTempoBtns::resized()
{
    cells.clear();
    const int w = cellCount > 0 ? getWidth() / cellCount : 0;
    // Pixels lost in the division are split between both ends: a width of 100 with 7 cells gives
    // cells of 14 and a start at 1.
    const int x0 = (getWidth() - w * cellCount) / 2;
    for (int i = 0; i < cellCount; ++i)
        cells.add ({x0 + i * w, 0, w, getHeight()});
}

void CTempoBtns::ClickAt (juce::Point<int> p)
{
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i].contains (p))
        {
            // Toggling the dot leaves the selected note value as it was.
            if (dotCellEnabled && i == cellCount - 1)
                dotted = !dotted;
            else if (i == selected && deselectAllowed)
                selected = -1;
            else
                selected = i;
            repaint();
            return;
        }
}

bool CTempoBtns::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (code != juce::KeyPress::leftKey && code != juce::KeyPress::rightKey)
        return false;
    // The arrows stop at the ends instead of wrapping and never reach the dot cell. With nothing
    // selected (-1), either arrow lands on cell 0.
    const int next = juce::jlimit (0, ValueCells() - 1, selected + (code == juce::KeyPress::leftKey ? -1 : 1));
    selected = next;
    repaint();
    return true;
}

void CTempoBtns::paintButton (juce::Graphics& g, bool over, bool)
{
    static constexpr juce::juce_wchar kNotes[] = {Glyph::noteWhole, Glyph::noteHalfUp, Glyph::noteQuarterUp,
                                                  Glyph::note8thUp, Glyph::note16thUp, Glyph::note32ndUp,
                                                  Glyph::note64thUp};
    const auto font = platform::musicFont ("VardeloU", cellCount < 7 ? 4.0f : 3.5f);
    for (int i = 0; i < cells.size(); ++i)
    {
        const auto r = cells[i];
        const bool dotCell = dotCellEnabled && i == cellCount - 1;
        // The dot cell lights from its own flag, so it can be lit together with a note value.
        const bool on = dotCell ? dotted : i == selected;
        DrawButtonFace (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), isEnabled(), on, false, false, true, i > 0,
                        i < cellCount - 1, over);
        const auto colour = !isEnabled() ? ThemeColour (ThemeRole::Text).withAlpha (0.4f)
                          : on          ? ThemeColour (ThemeRole::LatchedText)
                                        : ThemeColour (ThemeRole::ControlText);
        g.setColour (colour);
        g.setFont (font);
        const int first = glyphSet == 1 ? 1 : 0; // set 1 starts at the half note
        // The clamp keeps the index within the seven glyphs: with set 1, cell 6 would ask for
        // entry 7 and gets entry 6.
        juce::String text = dotCell ? juce::String::charToString (Glyph::noteQuarterUp) +
                                          juce::String::charToString (Glyph::augmentationDot)
                                    : juce::String::charToString (kNotes[juce::jlimit (0, 6, i + first)]);
        // Centred by the glyph's outline: the music font's line would put stems and flags
        // above the cell.
        DrawGlyphsCentred (g, font, text, r.toFloat().getCentre());
    }
    if (hasKeyboardFocus (false))
    {
        g.setColour (ThemeColour (ThemeRole::FieldFocusOutline));
        g.drawRect (getLocalBounds(), 1);
    }
}
} // namespace kantorel
