#pragma once
// The base of every pane, side panel, page and dialog: a component that listens to its
// own buttons, labels and combo boxes, with the control factory that adds each control
// visible, in front, themed and (inside dialogs) marked with the component ID "dlg".

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CButton;
class CLabel;
class CNumeric;
class CComboBox;
class CGroupBox;

class CPane : public juce::Component,
              public juce::Button::Listener,
              public juce::Label::Listener,
              public juce::ComboBox::Listener,
              public juce::SettableTooltipClient
{
public:
    CPane();
    ~CPane() override;

    virtual void ShowPane (bool show) { setVisible (show); }
    virtual void PanelToggled (bool opening) {}
    virtual void SetActive (bool active) {}

    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override {}
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override {}
    void editorHidden (juce::Label*, juce::TextEditor&) override {}
    void comboBoxChanged (juce::ComboBox*) override {}

    void AddButton (CButton* button, juce::Button::Listener* listener, juce::Rectangle<int> bounds, bool inDialog,
                    const juce::String& text, const juce::Font* fitFont = nullptr);
    // The width AddButton gives a button fitted to its text in fitFont.
    static int FittedButtonWidth (const juce::Font& fitFont, const juce::String& text);
    void AddGroupBox (CGroupBox* box, juce::Rectangle<int> bounds, bool style, const juce::String& title);
    void AddStaticText (CLabel* label, juce::Rectangle<int> bounds, bool dialog, const juce::String& text,
                        juce::Justification justification, const juce::Font* fitFont = nullptr);
    void AddNumeric (CNumeric* field, juce::Label::Listener* listener, juce::Rectangle<int> bounds, bool dialog,
                     bool twoSpeed);
    void AddComboBox (CComboBox* box, juce::ComboBox::Listener* listener, juce::Rectangle<int> bounds, bool dialog);
    void AddEditLabel (CLabel* label, juce::Label::Listener* listener, juce::Rectangle<int> bounds, bool dialog);
    void AddChild (juce::Component* child, int x, int y, int width, int height);

private:
    void addOnTop (juce::Component* c);
};

// The bounds of a label fitted to a text width w (see CPane::AddStaticText).
juce::Rectangle<int> FitLabelBounds (juce::Rectangle<int> bounds, int textWidth, juce::Justification justification);
} // namespace kantorel
