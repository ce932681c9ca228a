#pragma once
// The "Extract parts" dialog: the parts of the full score to write, the folder and the
// file-name pattern, and the extraction that saves one native score file per ticked part.
// The folder and the pattern are kept in the full score ("extractPath", "extractNames").

#include "widgets/Dialog.h"
#include "widgets/DlgTable.h"
#include "widgets/Label.h"
#include "widgets/GroupBox.h"

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

inline constexpr const char* kDefaultExtractPattern = "%t-P%i-%p";

// The name of part n from the pattern: "%f" the score's document name, "%t" its title
// ("Title" when empty), "%p" the part's name, "%i" n + 1, "%" and another character that
// character. Empty when the pattern holds neither "%p" nor "%i" (every part would share
// one file).
juce::String BuildPartFileName (const CScore& full, const juce::String& pattern, int part);
// Whether a pattern names each part apart.
bool PatternNamesEachPart (const juce::String& pattern);

// The outcome of an extraction: the files written and a line per failure.
struct TExtractResult
{
    juce::Array<juce::File> written;
    juce::StringArray failures;
};

// Extracts and saves each chosen part to folder/name.kntx: names made legal for a file,
// ".kntx" appended, a name taken twice (or taken by a folder) numbered " (2)", " (3)" ...
// The full score is shown again afterwards.
TExtractResult ExtractPartsToFolder (CScore& full, const juce::File& folder, const juce::String& pattern,
                                     const std::vector<bool>& chosen);

class CExtractDlg : public CDialog
{
public:
    explicit CExtractDlg (CScore& full);
    ~CExtractDlg() override;

    CLabel selectLabel, folderLabel, patternLabel, example;
    CLabel legendKeys[4], legendTexts[4];
    CDlgTable table;
    CButton checkAll { "Check all" }, checkNone { "Check none" }, folderButton;
    CGroupBox namesGroup;
    juce::TextEditor pattern;
    std::vector<std::unique_ptr<CCheckBox>> boxes; // one per part
    juce::File folder;
    TExtractResult result;

    void PaintTableCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void TableCellClicked (int row, int columnId, int x, int y, const juce::ModifierKeys& mods) override;
    void buttonClicked (juce::Button* button) override;
    void UpdateExample();
    std::vector<bool> Chosen() const;
    // Done: refuses a pattern that does not name each part, else extracts.
    bool Confirm();

private:
    CScore& full;
};

struct ExtractPartsHooks
{
    // Tests replace the folder chooser.
    std::function<juce::File (const juce::File& start)> chooseFolder;
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    void Reset() { *this = ExtractPartsHooks(); }
};
ExtractPartsHooks& ExtractPartsDialog();

// The "Extract Parts" command on the full score of the shown document.
void RunExtractPartsDialog (CScore& shown);
} // namespace kantorel
