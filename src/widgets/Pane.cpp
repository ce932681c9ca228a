/*
 * Builds the common base of panes and the factory that puts controls on them. The Add methods
 * attach a control through addOnTop, then set its bounds, look and listener; AddNumeric does so by
 * way of AddEditLabel. Controls come in as raw pointers and are not deleted here, so their owner
 * must keep them alive while they are in use. A control may be added again to move or relabel it.
 */
#include "widgets/Pane.h"

#include "widgets/ColorListener.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Theme.h"

namespace kantorel
{
// Clicking a pane leaves the keyboard focus where it was. A subclass that handles keys has to turn
// focus on again in its own constructor.
CPane::CPane()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

CPane::~CPane() = default;

void CPane::addOnTop (juce::Component* c)
{
    c->setVisible (true);
    if (c->getParentComponent() != this)
        addChildComponent (c);
    else
        c->toFront (false); // added again: still one child, moved on top
}

// Left keeps the left edge, right keeps the right edge, and any other flags keep the centre. For
// bounds at x 100, 80 wide, and a text width of 40, the label spans 100 to 140, 140 to 180 or 120
// to 160.
juce::Rectangle<int> FitLabelBounds (juce::Rectangle<int> b, int w, juce::Justification j)
{
    const int flags = j.getFlags();
    if (flags == juce::Justification::left)
        return { b.getX(), b.getY(), w, b.getHeight() };
    if (flags == juce::Justification::right)
        return { b.getX() + b.getWidth() - w, b.getY(), juce::jmax (0, w), b.getHeight() };
    const int c = b.getX() + b.getWidth() / 2;
    const int left = c - w / 2, right = c + w / 2;
    return { left, b.getY(), right - left, b.getHeight() };
}

void CPane::AddButton (CButton* button, juce::Button::Listener* listener, juce::Rectangle<int> bounds, bool inDialog,
                       const juce::String& text, const juce::Font* fitFont)
{
    addOnTop (button);
    button->setBounds (bounds);
    button->setButtonText (text);
    button->SetDialogLook (inDialog);
    if (! inDialog)
    {
        const auto colour = ThemeColour (ThemeRole::ControlText);
        button->setColour (juce::TextButton::textColourOnId, colour);
        button->setColour (juce::TextButton::textColourOffId, colour);
    }
    // The font only measures: it replaces the width, while the position and height stay as given.
    if (fitFont != nullptr)
        button->setBounds (bounds.withWidth (FittedButtonWidth (*fitFont, text)));
    if (listener != nullptr)
    {
        // Removing first leaves a single registration when the same control is added again. A
        // different listener from an earlier call stays registered as well.
        button->removeListener (listener);
        button->addListener (listener);
    }
    button->toFront (false);
}

// The text width is rounded, then 20 pixels are added for the sides: 43.6 gives 64.
int CPane::FittedButtonWidth (const juce::Font& fitFont, const juce::String& text)
{
    return juce::roundToInt (fitFont.getStringWidthFloat (text)) + 20;
}

void CPane::AddGroupBox (CGroupBox* box, juce::Rectangle<int> bounds, bool style, const juce::String& title)
{
    addOnTop (box);
    box->setBounds (bounds);
    box->title = title;
    box->setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff808080).withAlpha (0.25f));
    box->setColour (juce::GroupComponent::textColourId, juce::Colour (0xff555555));
    // addOnTop has just put the box in front; it must go behind its siblings, or it would cover
    // the controls it frames.
    box->toBack();
    box->boxStyle = style ? 1 : 0;
}

void CPane::AddStaticText (CLabel* label, juce::Rectangle<int> bounds, bool dialog, const juce::String& text,
                           juce::Justification justification, const juce::Font* fitFont)
{
    if (dialog)
        label->setComponentID ("dlg");
    addOnTop (label);
    label->setBounds (bounds);
    AddColorListener (label);
    // Setting the text in code must not reach labelTextChanged as if the user had edited it.
    label->setText (text, juce::dontSendNotification);
    label->setBorderSize (juce::BorderSize<int> (0));
    label->setJustificationType (justification);
    label->toFront (false);
    label->setFont (UIFont (15.0f));
    if (fitFont != nullptr)
    {
        const int w = juce::roundToInt (fitFont->getStringWidthFloat (text)) + 2;
        label->setBounds (FitLabelBounds (bounds, w, justification));
    }
}

void CPane::AddNumeric (CNumeric* field, juce::Label::Listener* listener, juce::Rectangle<int> bounds, bool dialog,
                        bool twoSpeed)
{
    AddEditLabel (field, listener, bounds, dialog);
    field->twoSpeed = twoSpeed;
}

void CPane::AddComboBox (CComboBox* box, juce::ComboBox::Listener* listener, juce::Rectangle<int> bounds, bool dialog)
{
    if (dialog)
    {
        box->setComponentID ("dlg");
        box->setColour (juce::ComboBox::textColourId, ThemeColour (ThemeRole::ComboText));
    }
    addOnTop (box);
    box->setBounds (bounds);
    if (listener != nullptr)
    {
        box->removeListener (listener);
        box->addListener (listener);
    }
    AddColorListener (box);
    box->toFront (false);
}

void CPane::AddEditLabel (CLabel* label, juce::Label::Listener* listener, juce::Rectangle<int> bounds, bool dialog)
{
    if (dialog)
        label->setComponentID ("dlg");
    addOnTop (label);
    label->setBounds (bounds);
    if (listener != nullptr)
    {
        label->removeListener (listener);
        label->addListener (listener);
    }
    AddColorListener (label);
    label->toFront (false);
}

void CPane::AddChild (juce::Component* child, int x, int y, int width, int height)
{
    addOnTop (child);
    child->setBounds (x, y, width, height);
}
} // namespace kantorel
