#pragma once
// The navigation marker editor: segno, coda, "To Coda", the D.S. and D.C. instructions and
// "Fine", their text (where "#1" and "#2" stand for the segno and coda signs) and font;
// for a new marker from the Measures menu or the marker at the current position.

#include "edit/Cruise.h"
#include "items/Jumper.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
class CJumperDlg : public CDialog
{
public:
    static constexpr int kKinds = 8;
    // The text a kind puts into the text field.
    static juce::String KindText (int kind);

    explicit CJumperDlg (CTextJumper& marker);
    void buttonClicked (juce::Button* button) override;

    CTextJumper& marker;
    CGroupBox typeGroup, textGroup;
    std::array<CRadioBtn, kKinds> kinds;
    CEditBox text;
    CLabel hint1, hint2, sizeLabel;
    CButton fontButton { "Font" };
    CNumeric size;
};

class CNavigationMarkerTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;

    bool editing = false;
    int bar = -1;
    int64_t offset = -1; // of the edited marker in the measure's items
    alignas (8) std::array<uint8_t, 256> record {};
    CTextJumper& Marker() { return *reinterpret_cast<CTextJumper*> (record.data()); }
};
} // namespace kantorel
