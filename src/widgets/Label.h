#pragma once
// The text controls: static and editable labels, the integer field (typed, dragged up and
// down or wheeled; shown as an integer, as hundredths or as a pitch name) and the one-line
// edit box. Each follows the colour theme; a component ID ("dlg") selects dialog colours.

#include "widgets/ColorListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CLabel : public juce::Label, public CColorListener
{
public:
    CLabel();
    explicit CLabel (const juce::String& name, const juce::String& text = {});
    ~CLabel() override;

    void ColorsChanged() override;
    void paint (juce::Graphics& g) override;
};

class CNumeric : public CLabel, private juce::Timer
{
public:
    CNumeric();
    ~CNumeric() override;

    bool hundredths = false;
    bool pitchNames = false;
    bool emptyAtMin = false;
    int maxChars = -1;
    int largeStep = 10;
    int minValue = 0;
    int maxValue = 32767;
    juce::Point<int> lastMouse;
    juce::TextEditor* editor = nullptr;
    bool stepped = false;
    bool twoSpeed = false; // the left half of the field steps by largeStep

    void SetValue (int value);
    int GetValue() const;
    void SetRange (int min, int max);
    void SetRangeAndValue (int value, int min, int max);
    int Clamp (int value) const;

    void ColorsChanged() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorAboutToBeHidden (juce::TextEditor*) override { editor = nullptr; }

private:
    void timerCallback() override;
    int stepFor (const juce::MouseEvent& e) const;
    void notifyOnce();
};

class CEditBox : public CLabel
{
public:
    CEditBox();
    int caretPos = 0;
    juce::TextEditor* editor = nullptr;

    void ColorsChanged() override;
    void paint (juce::Graphics& g) override;

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorAboutToBeHidden (juce::TextEditor* ed) override;
    void editorShown (juce::TextEditor* ed) override;
};

// The leading integer of a text ("12abc" -> 12, "-5" -> -5, "abc" -> 0), saturated to int.
int LeadingInteger (const juce::String& text);

// Applies the field colour set (dialog or panel) to a label and its editor colours.
void ApplyFieldColours (juce::Label& label, bool dialog);
} // namespace kantorel
