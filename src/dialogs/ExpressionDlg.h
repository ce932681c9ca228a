#pragma once
// The expression dialog: the text, font and appearance of an expression, how it is used
// when parts are extracted, its tempo change or note alteration, and the MIDI it sends.
// It edits a private copy of a definition and writes the whole copy back on Done (or
// Return). The edit task of a placed expression applies the confirmed definition to the
// item as one undo step; the text page's library entries are edited through it too.

#include "edit/ItemDialogs.h"
#include "items/Expression.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>
#include <functional>

namespace kantorel
{
struct TScorePos;
// The preview: the definition's text centred in its font, size and style.
class CExprTextPane : public juce::Component
{
public:
    void SetExpression (const TExprDefinition& def);
    void paint (juce::Graphics& g) override;
    TExprDefinition shown {};
};

// What the dialog needs of the voice that plays the item (zeros for a library entry).
struct TExprVoice
{
    int port = 0;
    int device = 0;
    int channel = 0;
    std::array<uint8_t, 16> instrument {};
};

class CEditExprDlg : public CDialog
{
public:
    // itemMode adds the tempo change's end and length (placed and dropped expressions).
    CEditExprDlg (const TExprVoice& voice, TExprDefinition& caller, bool itemMode);

    int Run (const juce::String& title, juce::Rectangle<int> beside);
    const TExprDefinition& Record() const { return record; }

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void labelTextChanged (juce::Label* label) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Copies the text field into the record (at most 63 bytes, cut at a character) and
    // enables Done while it is not empty.
    void TextEdited();
    // Sets the controls that follow the record from it.
    void RefreshControls();

    TExprDefinition record;
    TExprDefinition& caller;
    TExprVoice voice;
    bool itemMode;

    CExprTextPane preview;
    CGroupBox appearance, partsUsage, playback, sendMidi;
    CLabel fontLabel, sizeLabel, styleLabel, textLabel, lineTypeLabel, endCapLabel;
    CMenuButton fontButton;
    CNumeric sizeField;
    CComboBox styleBox, lineTypeBox, endCapBox;
    CEditBox textField;
    CCheckBox extractAll { "Extract on all tracks" }, opaque { "Opaque" }, printText { "Print Text" };
    std::array<CRadioBtn, 7> usage;
    CCheckBox appropriateVoices { "Play on appropriate voices" };
    CRadioBtn noPlayback { "None" }, tempo { "Tempo" };
    CNumeric startTempo, endTempo, bars;
    CLabel toLabel, forLabel, barsLabel, alterLabel, percentLabel;
    CCheckBox durationTo { "Duration to" }, velocityWith { "Velocity with" };
    CNumeric durValue, velValue;
    std::array<CRadioBtn, 3> velocityKind;
    CRadioBtn send { "Send" };
    CLabel voiceLabel, bankLabel, programLabel, pitchLabel, keySwitchLabel, ksVelocityLabel, controllerLabel,
        valueLabel;
    CComboBox voiceBox, bankBox, programBox, pitchBox, keySwitchBox, controllerBox;
    CNumeric ksVelocity, ctrlValue;
    CCheckBox latch { "Latch" };

private:
    void ChooseFont();
    void FillPrograms();
    void ShowFontName();
};

// Edits a definition in the dialog (item mode off, not placed); true when confirmed, the
// definition then holding the result.
bool EditExpressionDefinition (TExprDefinition& def, const juce::String& title);

// The text page's expression editor: a new library entry (index below 0, "New
// Expression") or the entry at index ("Edit Expression"); the stored entry's index, -1
// when cancelled or the index is outside the library.
int EditLibraryExpression (int index);

// The edit task of a placed expression ("Edit Expression"): the expression under the
// current position gets the confirmed definition, its record growing or shrinking with
// its text, as one undo step.
class CEditExprTask : public CItemEditTask
{
public:
    CEditExprTask();
    void Execute() override;
    TExprDefinition definition {};

protected:
    bool RunKindDialog (juce::Rectangle<int> beside) override;
    int KindOf (const CBarItem&) const override { return 0; }
    void CopyFields (const CBarItem&, CBarItem&, bool) const override {}
};

// The expression entry: a new expression from the dialog ("New Expression") at a position,
// above or below its staff, as one step; false when cancelled or nothing was inserted.
bool NewExpressionAt (CScore& score, const TScorePos& at, bool above);

// Start-up registration: the edit task's slot and the page view's expression entry.
struct TExprDialogServices
{
    std::function<void (const juce::String& taskName,
                        std::function<std::unique_ptr<CScoreTask> (CScore&, const juce::String&, int, int)> maker)>
        setTaskMaker;
    std::function<void()> afterTask; // refreshes the views after an inserted expression
};
void InstallExpressionDialogs (const TExprDialogServices& services);
} // namespace kantorel
