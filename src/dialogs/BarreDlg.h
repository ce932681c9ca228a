#pragma once
// The barre dialog: the barre's type, line, brackets, fraction and fret. It edits the
// process-wide barre settings, which an edited barre loads and which then seed the next
// new barre.

#include "edit/ItemDialogs.h"
#include "edit/SlurTasks.h"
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

// "Edit Barre": parameter -1 edits the barre at the current position (anything else
// there abandons the task); any other parameter adds a barre over the selected notes,
// its kind byte the parameter, seeded from the settings (their first-use defaults when
// no barre was made or edited yet). One undo step either way.
class CEditBarreTask : public CAddBendTask
{
public:
    bool RunDialog() override;
    void Execute() override;

    int track = -1, bar = -1;
    int64_t offset = -1;

protected:
    // The new barre's record, its kind the parameter.
    void BuildItem() override;
    // After the anchoring on the notes: the settings into the new barre (showText when
    // its kind is 0), and its start and end staff positions 8.
    void Shape() override;
};
} // namespace kantorel
