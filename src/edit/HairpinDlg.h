#pragma once
// The hairpin's dialog: the seven playback levels drawn with the mouse on a data pane or
// typed into their fields, the playback mode, the text form's dashes, and the scope of
// "Change all of this type". It edits the task's working copy of the hairpin.

#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"

#include <array>

namespace kantorel
{
struct CHairpin;

// Seven handles over a baseline 10 pixels above the bottom; a handle's height above the
// baseline is its value (0..127). Dragging a handle sets it; a stroke drawn across the
// pane sets every handle whose centre column it crosses (with Shift, along the straight
// line between its ends).
class CDataPane : public CPane
{
public:
    static constexpr int kHandles = 7;
    static constexpr int kColumns = 1024;

    explicit CDataPane (std::array<CNumeric, kHandles>& fields);

    std::array<CNumeric, kHandles>& fields;
    int grabbed = -1;
    bool shift = false, alt = false, control = false;
    juce::Point<int> first, last, leftmost, rightmost;
    bool drawing = false;
    std::array<int, kColumns> stroke {}; // y per pixel column, 0 = not drawn

    // The handle's rectangle at its field's value.
    juce::Rectangle<int> HandleRect (int handle) const;

    void Press (juce::Point<int> p, const juce::ModifierKeys& mods);
    void DragTo (juce::Point<int> p);
    void Release();

    void mouseDown (const juce::MouseEvent& e) override { Press (e.getPosition(), e.mods); }
    void mouseDrag (const juce::MouseEvent& e) override { DragTo (e.getPosition()); }
    void mouseUp (const juce::MouseEvent&) override { Release(); }
    void paint (juce::Graphics& g) override;

private:
    int Baseline() const { return getHeight() - 10; }
    static int Column (int x) { return std::clamp (x, 0, kColumns - 1); }
};

class CHairpinDlg : public CDialog
{
public:
    explicit CHairpinDlg (CHairpin& workingCopy);
    int Run (const juce::String& title, juce::Rectangle<int> beside);

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    CHairpin& hairpin;
    std::array<CNumeric, CDataPane::kHandles> values;
    CDataPane pane { values };
    CLabel hint, valuesLabel;
    CGroupBox playbackGroup, scopeGroup, textGroup;
    CRadioBtn velocity { "Velocity" }, controller { "Controller" };
    CComboBox controllerBox;
    CCheckBox play { "Play" }, allVoices { "On all voices" };
    CCheckBox inThisTrack { "In this track" }, inEntireScore { "In entire score" }, includeValues { "Include values" };
    CButton fontButton { "Font" };
    CCheckBox dashes { "Show dashes" };
};
} // namespace kantorel
