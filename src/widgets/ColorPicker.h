#pragma once
// The colour chooser pop-over (a swatch and a grid of the colour table's 122 colours)
// and the swatch button that opens it.

#include "widgets/Button.h"
#include "widgets/Popover.h"

namespace kantorel
{
constexpr int kChooserColours = 122; // colour cells drawn and selectable
constexpr int kColorChangedCommand = 3565;

// Runs a pop-over pointing at a component's screen bounds (through the chooser runner
// when one is set).
int RunCalloutBeside (CPopover& popover, juce::Component* component, const juce::String& title);
// Runs a pop-over pointing at its own bounds, which the caller sets first.
int RunCalloutAtBounds (CPopover& popover, const juce::String& title);

class CColorPicker : public CPopover
{
public:
    CColorPicker (int colourIndex, bool withCancel);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;

    static juce::Rectangle<int> CellBounds (int index);
    // The cell under a point; -1 for none and for the cells past the colours.
    static int CellAt (juce::Point<int> p);

    CButton done { "Done" };
    CButton cancel { "Cancel" };
    int selected = 0;
};

class CPickColor : public CPane
{
public:
    explicit CPickColor (int colourIndex = 0, juce::Component* listener = nullptr);
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // Opens the chooser; true when a colour was chosen.
    bool Choose();

    int colourIndex = 0;
    juce::Component* listener = nullptr;
};
} // namespace kantorel
