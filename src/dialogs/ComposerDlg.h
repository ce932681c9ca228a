#pragma once
// "Composer Tools": the tool, the staff position that Invert Pitches mirrors about (clicked
// on a small staff) and the scale of Convert to Scale (choosing one chooses that tool).

#include "edit/ComposerTasks.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
// A five-line staff with a head on the axis; a click or drag puts the axis at the nearest
// line or space.
class CAxisPane : public juce::Component
{
public:
    int axis = 0;
    std::function<void()> changed;
    static constexpr int kHalfSpace = 4;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override { Take (e.y); }
    void mouseDrag (const juce::MouseEvent& e) override { Take (e.y); }
    // The staff position at a height of the pane.
    int PositionAt (int y) const;

private:
    void Take (int y);
};

class CComposerDlg : public CDialog
{
public:
    explicit CComposerDlg (TComposerOptions& options);

    std::array<CRadioBtn, TComposerOptions::kToolCount> tools;
    CLabel axisLabel;
    CAxisPane axisPane;
    CComboBox scales;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void Choose (int tool);
    TComposerOptions& options;
};

bool RunComposerDialog (TComposerOptions& options);
} // namespace kantorel
