#pragma once
// The "Choose Score Style" dialog of "Load Score Style": the style files of the "Score
// Styles" library folder, the three choices of what to load, and a preview of a style on
// the full score as soon as its row is clicked. The preview task keeps the score's state
// from when the dialog opened and puts it back before each preview and at the end.

#include "dialogs/ScoreStyle.h"
#include "widgets/Dialog.h"
#include "widgets/ListBox.h"

#include <functional>

namespace kantorel
{
// The "*.xml" files of the folder whose root element is "ScoreStyle", in name order.
juce::Array<juce::File> ListScoreStyleFiles (const juce::File& folder);
// The "Score Styles" libraries sub-folder, else the libraries folder.
juce::File GetScoreStylesFolder();

class CHSDlg : public CDialog
{
public:
    CHSDlg (CScore& score, const juce::File& folder);
    ~CHSDlg() override;

    CCheckBox fontsBox { "Load Text Fonts" }, engraverBox { "Load Engraver Settings" }, spacingBox { "Load Note Spacing" };
    CListBox styleList;
    juce::StringArray stylePaths;

    // Previews the style of the row (after restoring the state from the dialog's start).
    void Preview (int row);
    // Puts the score back to its state from the dialog's start.
    void RestorePreview();
    TStyleLoads Loads() const;
    juce::String SelectedPath() const;
    void handleCommandMessage (int row) override;

private:
    CScore& score;
    std::unique_ptr<CStyleTask> previewTask;
    CUndoEntry* lastTask = nullptr;
};

// Runs the dialog on the score; true with the chosen path and loads when Done was pressed.
// The score is as it was before whatever the result.
bool RunChooseScoreStyleDialog (CScore& score, juce::String& path, TStyleLoads& loads);

struct ScoreStyleHooks
{
    // Tests replace the dialog and the save chooser.
    std::function<bool (CScore& score, juce::String& path, TStyleLoads& loads)> chooseStyle;
    std::function<juce::File (const juce::String& title, const juce::File& folder)> chooseSaveFile;
    // Told after a load changed the score (the views and the layout panel refresh).
    std::function<void (CScore& score)> changed;
    // Failures are shown here.
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    void Reset() { *this = ScoreStyleHooks(); }
};
ScoreStyleHooks& ScoreStyles();

// The commands: "Save Score Style" and "Load Score Style" on the shown document.
void SaveScoreStyleAs (CScore& shown);
void LoadScoreStyleCommand (CScore& shown);
} // namespace kantorel
