/*
 * Lays out, paints and answers a question box with two or three buttons. The constructor measures
 * the texts first, sizes and centres the frame from them, and then places the buttons at evenly
 * spaced slots. Measuring and painting both split the stored message and question into lines, and
 * a click ends the dialog with the result of its button.
 */
#include "widgets/YesNoCancel.h"

#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    return lines;
}
} // namespace

CYesNoCancel::CYesNoCancel (const juce::String& msg, const juce::String& q, const juce::String& secondText,
                            const juce::String& firstText, const juce::String& thirdText)
    : CDialog ({})
{
    const auto F = UIFont (15.0f);
    int H = 110, Wt = 400;
    // Both texts must be stored before the loop below, because Lines reads the members.
    message = msg;
    question = q;
    for (const auto& line : Lines())
    {
        Wt = juce::jmax (Wt, juce::roundToInt (F.getStringWidthFloat (line)));
        H += 20;
    }
    const int Wb = juce::jmax (juce::roundToInt (F.getStringWidthFloat (firstText)),
                               juce::roundToInt (F.getStringWidthFloat (secondText)),
                               juce::roundToInt (F.getStringWidthFloat (thirdText)))
                 + 40;
    // The box grows until its buttons stand apart at their slot points and its lines,
    // drawn 30 pixels apart, end above the buttons.
    const bool three = thirdText.isNotEmpty();
    // With Wb = 120, three buttons need 130 * 4 - 40 = 480. S is then 520, the slots lie 130 apart
    // and 10 pixels stay free between buttons.
    Wt = juce::jmax (Wt, (Wb + 10) * (three ? 4 : 3) - 40);
    // Six lines have made H 230 so far, and this raises it to 240: the last line ends at 190 and
    // the buttons start at 200.
    H = juce::jmax (H, 30 * Lines().size() + 60);

    // Used as it stands when no display is found.
    juce::Rectangle<int> area (0, 0, 1024, 768);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (frame.getScreenBounds()))
        area = display->userArea;
    frame.setBounds (area.getX() + area.getWidth() / 2 - (Wt + 60) / 2, area.getY() + area.getHeight() / 2 - (H + 50) / 2,
                     Wt + 60, H + 50);

    const int S = Wt + 40, y = H - 40;
    auto place = [&] (CButton& b, int slot) {
        b.setBounds (slot - Wb / 2, y, Wb, 24);
    };
    auto setUp = [&] (CButton& b, const juce::String& text) {
        addAndMakeVisible (b);
        b.setButtonText (text);
        b.addListener (this);
        b.toFront (false);
        b.SetDialogLook (true);
    };
    if (three)
    {
        setUp (thirdButton, thirdText);
        place (thirdButton, 3 * (S / 4));
    }
    setUp (firstButton, firstText);
    place (firstButton, three ? S / 4 : S / 3);
    AddButton (&secondButton, this, {}, true, secondText);
    place (secondButton, three ? S / 2 : 2 * (S / 3));

    setWantsKeyboardFocus (false);
    firstButton.defaultButton = true;
    // The Tab key reaches these two first; the third button has no explicit order and so comes
    // after them.
    firstButton.setExplicitFocusOrder (1);
    secondButton.setExplicitFocusOrder (2);
}

juce::StringArray CYesNoCancel::Lines() const
{
    auto lines = splitLines (message);
    lines.addArray (splitLines (question));
    return lines;
}

void CYesNoCancel::buttonClicked (juce::Button* button)
{
    if (button == &firstButton)
        EndModal (1);
    else if (button == &secondButton)
        EndModal (-1);
    else if (button == &thirdButton)
        EndModal (0);
}

void CYesNoCancel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (16.0f));
    const auto lines = Lines();
    // A line too wide for the box is squeezed to no less than 70 percent of its width before it is
    // cut short.
    for (int k = 0; k < lines.size(); ++k)
        g.drawFittedText (lines[k], 0, 10 + 30 * k, getWidth(), 30, juce::Justification::centred, 1, 0.7f);
}
} // namespace kantorel
