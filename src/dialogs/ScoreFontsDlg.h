#pragma once
// "Choose Score Fonts": every font of the score (the three font sets of the music font
// styles and the title-page, header and footer fonts) edited in one undoable step
// "Change Fonts"; the task behind it also carries a switch of the music font.

#include "edit/ScoreTask.h"
#include "model/Score.h"
#include "widgets/Dialog.h"
#include "widgets/ComboBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <memory>

namespace kantorel
{
// The snapshot of a font change: the fonts of the score, every measure and cell (texts
// take new fonts) and the music font type, which an exchange switches back through
// CScore::SetFontType so the renderer and the items follow.
class CChangeFontsTask : public CScoreTask
{
public:
    // Begins on the score with the name and saves it; false (nothing kept) when a save failed.
    bool Start (CScore& score, const juce::String& name = "Change Fonts");
    void Exchange() override;

private:
    CScore::TFontSetsRecord savedFonts;
    CScore::TPageFontsRecord savedPageFonts;
};

// The 24 font roles of the dialog: caption, and the set slot (-1 to -6 for the title,
// composer, copyright, instructions, header and footer records).
struct TFontRole
{
    const char* caption;
    int slot;
};
extern const TFontRole kFontRoles[24];

class CChangeFontsDlg : public CDialog
{
public:
    CChangeFontsDlg (const CScore& score, int fontType);

    CScore::TFontSetsRecord fonts;
    CScore::TPageFontsRecord pageFonts;
    int shownSet = 0, selectedRole = 0;
    CCheckBox replaceTexts { "Replace existing text" };
    CButton setButtons[3];
    CButton roleButtons[24];
    CGroupBox miscGroup, textGroup, panelGroup;
    CLabel fontLabel, sizeLabel, styleLabel;
    CButton familyButton;
    CNumeric sizeField;
    CComboBox styleBox;

    // The descriptor the font panel edits: the selected role in the shown set.
    TFontDesc& Selected();
    void ShowSelected();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;
};

// Applies the dialog's fonts to the full score as one step "Change Fonts" (none when
// nothing changed); true when a step was made.
bool ApplyScoreFonts (CScore& score, const CScore::TFontSetsRecord& fonts, const CScore::TPageFontsRecord& pageFonts,
                      bool replaceTexts);
// Switches the full score's music font type as one step "Change Fonts"; true when made.
bool SwitchMusicFont (CScore& score, int fontType);
// The command: runs the dialog on the full score; 1 after Done, 0 after Cancel.
int RunScoreFontsDialog (CScore& score, int fontType);
} // namespace kantorel
