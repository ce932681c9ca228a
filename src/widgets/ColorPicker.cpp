/*
 * Runs the colour grid as a call-out and hands the choice back to the swatch button. Results are
 * the colour index plus one, which leaves 0 for a cancelled choice; Choose subtracts the one
 * again. Callers reach the call-out through RunAt, where a runner set in the chooser state takes
 * the place of the real box.
 */
#include "widgets/ColorPicker.h"

#include "settings/ThemeColours.h"
#include "widgets/ChooserState.h"
#include "widgets/Painters.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
int RunAt (CPopover& popover, const juce::String& title, juce::Rectangle<int> target)
{
    if (auto& run = Choosers().calloutRunner)
        return run (popover, title);
    return popover.RunCallout (title, target.getCentre());
}
} // namespace

int RunCalloutBeside (CPopover& popover, juce::Component* component, const juce::String& title)
{
    const auto target = component != nullptr ? component->getScreenBounds() : juce::Rectangle<int> (0, 0, 10, 10);
    return RunAt (popover, title, target);
}

int RunCalloutAtBounds (CPopover& popover, const juce::String& title)
{
    return RunAt (popover, title, popover.getBounds());
}

CColorPicker::CColorPicker (int colourIndex, bool withCancel)
{
    setSize (340, 220);
    // Clamped so that the first swatch and a Return without a click have a valid colour.
    selected = juce::jlimit (0, kChooserColours - 1, colourIndex);
    AddButton (&done, this, {272, 34, 60, 21}, false, "Done");
    if (withCancel)
        AddButton (&cancel, this, {272, 64, 60, 21}, false, "Cancel");
    setWantsKeyboardFocus (true);
}

juce::Rectangle<int> CColorPicker::CellBounds (int index)
{
    // Sixteen cells to a row, 17 pixels wide at a step of 16, so neighbours share a border line.
    // Index 17 is column 1 of row 1, at (26, 92).
    return {10 + 16 * (index % 16), 76 + 16 * (index / 16), 17, 17};
}

int CColorPicker::CellAt (juce::Point<int> p)
{
    // On a shared border the lower index wins. 122 colours fill seven rows and ten cells of the
    // eighth.
    for (int i = 0; i < kChooserColours; ++i)
        if (CellBounds (i).contains (p))
            return i;
    return -1;
}

void CColorPicker::paint (juce::Graphics& g)
{
    g.setColour (GetPaletteColour (selected));
    g.fillRect (10, 30, 256, 30);
    const auto outline = ThemeColour (ThemeRole::Text);
    for (int i = 0; i < kChooserColours; ++i)
    {
        const auto cell = CellBounds (i);
        g.setColour (GetPaletteColour (i));
        g.fillRect (cell);
        g.setColour (outline);
        g.drawRect (cell, i == selected ? 3 : 1);
    }
}

void CColorPicker::mouseDown (const juce::MouseEvent& e)
{
    const int cell = CellAt (e.getPosition());
    if (cell < 0)
        return;
    selected = cell;
    repaint();
    // The first click only selects; a double click also confirms, with the same result as "Done".
    if (e.getNumberOfClicks() >= 2)
        EndCallout (cell + 1);
}

void CColorPicker::buttonClicked (juce::Button* button)
{
    if (button == &done)
        EndCallout (selected + 1);
    else if (button == &cancel)
        EndCallout (0);
}

bool CColorPicker::keyPressed (const juce::KeyPress& key)
{
    // Keys with a modifier are left unhandled, so they can pass on to a parent.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        EndCallout (0);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        EndCallout (selected + 1);
        return true;
    }
    return false;
}

CPickColor::CPickColor (int index, juce::Component* l) : colourIndex (index), listener (l) {}

void CPickColor::paint (juce::Graphics& g)
{
    DrawButtonFace (g, 0, 0, getWidth(), getHeight(), isEnabled(), false, false, false, true, false, false, false);
    g.setColour (GetPaletteColour (colourIndex));
    g.fillRect (getLocalBounds().reduced (4));
}

bool CPickColor::Choose()
{
    CColorPicker picker (colourIndex, false);
    picker.setBounds (0, 20, 340, 220);
    const int result = RunCalloutBeside (picker, this, "Choose Color");
    // Cancelled or ended without a colour: the old index stays and the listener hears nothing.
    if (result <= 0)
        return false;
    colourIndex = result - 1;
    // Posted, not called: the listener gets the command later from the message loop, when
    // colourIndex already holds the new colour.
    if (listener != nullptr)
        listener->postCommandMessage (kColorChangedCommand);
    repaint();
    return true;
}

void CPickColor::mouseUp (const juce::MouseEvent& e)
{
    // Releasing the mouse outside the swatch does not open the chooser.
    if (getLocalBounds().contains (e.getPosition()))
        Choose();
}
} // namespace kantorel
