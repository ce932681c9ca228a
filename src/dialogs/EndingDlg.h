#pragma once
// "Set Ending": eight boxes for the passes the ending is taken on, its bracket text and the
// text's font. Ticking a box writes the text of the ticked passes ("1,3."); what is typed
// afterwards stands. Done writes mask, text (at most the field's bytes, whole characters)
// and font into the ending it was given; Cancel writes nothing.

#include "items/Ending.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <array>
#include <functional>

namespace kantorel
{
class CEndingDlg : public CDialog
{
public:
    explicit CEndingDlg (CEnding& ending);

    std::array<CCheckBox, 8> passes;
    CLabel textLabel;
    juce::TextEditor textBox;
    CButton fontButton { "Font" };

    // The font chooser of the Font button; empty: the program's "Choose Font" dialog.
    // Tests answer here. True when the chooser was confirmed.
    static std::function<bool (juce::Component* parent, TFontDesc& font)>& ChooseFont();

    int Mask() const;
    void buttonClicked (juce::Button* button) override;

private:
    CEnding& ending;
    TFontDesc font;
};

bool RunEndingDialog (CEnding& ending);
} // namespace kantorel
