#pragma once
// The text tabs of the parts page: "Title Page" (the four title-page blocks), "Header"
// and "Footer" (two entries each) and, for a part, "Text" (the part-name font). Edits go
// straight into the full score and repaint the views; they make no undo step.

#include "settings/FontDesc.h"
#include "widgets/Button.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"

#include <functional>

namespace kantorel
{
class CScore;

// A text cut to maxBytes of UTF-8 on a whole character.
juce::String CutUtf8Text (const juce::String& text, int maxBytes);

struct TPageTextHooks
{
    // Runs the font chooser on a descriptor; true (descriptor changed) after OK. Empty:
    // the program's "Choose Font" dialog.
    std::function<bool (juce::Component& beside, TFontDesc& font)> chooseFont;
    // Told after an edit changed the score (the views repaint); rebuild: the shown
    // part is made again from its record.
    std::function<void (bool rebuild)> changed;
    bool ChooseFont (juce::Component& beside, TFontDesc& font) const;
};

class CTitlePageTab : public CPane
{
public:
    CTitlePageTab();
    TPageTextHooks hooks;
    CGroupBox typeGroup, textGroup;
    CRadioBtn types[4] { CRadioBtn ("Title"), CRadioBtn ("Instructions"), CRadioBtn ("Composer"),
                         CRadioBtn ("Copyright") };
    CEditBox lines[4];
    CButton fonts[4] { CButton ("Font..."), CButton ("Font..."), CButton ("Font..."), CButton ("Font...") };
    CCheckBox allPages { "All pages" }, locked { "Locked" };
    int block = 0;
    void Refresh();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
};

class CHeaderFooterTab : public CPane
{
public:
    explicit CHeaderFooterTab (bool footer);
    TPageTextHooks hooks;
    bool footer;
    int entry = 0; // 0 or 1 within the headers (or the footers)
    CGroupBox typeGroup, textGroup;
    CRadioBtn types[2];
    CCheckBox flip { "Flip on even/odd pages" };
    CEditBox text;
    CButton font { "Font..." };
    CRadioBtn justify[3] { CRadioBtn ("Left justified"), CRadioBtn ("Center justified"), CRadioBtn ("Right justified") };
    CLabel startLabel, offsetLabel, hint;
    CNumeric startingPage, pageOffset;
    // The score's index of the entry shown: 0, 1 headers, 2, 3 footers.
    int ItemIndex() const { return (footer ? 2 : 0) + entry; }
    void Refresh();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
};

// The part name printed on part pages: its font (the part-name entry of the shown
// document's font set, stored into the full score).
class CPartFontsTab : public CPane
{
public:
    CPartFontsTab();
    TPageTextHooks hooks;
    CLabel partName;
    CButton font { "Font..." };
    CCheckBox allPages { "Display on all pages" };
    void buttonClicked (juce::Button* button) override;
    // Shows the full score's part-name setting.
    void Refresh();
};
} // namespace kantorel
