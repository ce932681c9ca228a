#pragma once
// The barre dialog: the barre's type, line, brackets, fraction and fret. It edits the
// process-wide barre settings, which an edited barre loads and which then seed the next
// new barre.

#include "edit/Cruise.h"
#include "edit/ItemDialogs.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
struct CBarre;

using TBarreSettings = decltype (TItemDialogSettings::barre);

// Loads the settings from a barre, and writes them into one (showText when its kind is 0).
void LoadBarreSettings (TBarreSettings& s, const CBarre& barre);
void StoreBarreSettings (const TBarreSettings& s, CBarre& barre);
// First use (fret never set): "1/2 BII", dashed, brackets, fret 1, half.
void SeedBarreSettings (TBarreSettings& s);

class CBarreDlg : public CDialog
{
public:
    // hasKind disables the type and fraction radios and the fret field.
    CBarreDlg (TBarreSettings& settings, bool hasKind);
    // Runs titled "Edit Barre", not placed beside the item; true on Done.
    bool Run();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;

    TBarreSettings& settings;
    bool hasKind;
    CGroupBox typeGroup, showGroup, fractionGroup;
    std::array<CRadioBtn, 3> types, lines;
    std::array<CRadioBtn, 6> fractions;
    CCheckBox brackets { "Brackets" };
    CLabel fretLabel;
    CNumeric fret;
};

// Edits the barre at the current position (command parameter -1); anything else there,
// or a parameter asking for a new barre, abandons the task.
class CEditBarreTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;

    int track = -1, bar = -1;
    int64_t offset = -1;
};
} // namespace kantorel
