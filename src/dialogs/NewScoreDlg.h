#pragma once
// The New Score dialog: create a score from a template, open a recent or an existing
// score, or import a MIDI or MusicXML file. It only chooses; the caller creates or opens
// after Done. A template or native score chosen is shown as a preview behind it through
// the preview services.

#include "dialogs/FolderBrowser.h"
#include "dialogs/KeyPane.h"
#include "dialogs/MeterBtns.h"
#include "dialogs/NewScoreModel.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"
#include "widgets/TempoBtns.h"

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
// What the dialog asks of the document floor, installed by it; empty hooks do nothing.
struct NewScoreServices
{
    std::function<bool (const juce::File& file)> openPreview; // true when the preview opened
    std::function<void()> closePreview;
    std::function<void (const TNewScoreRecord& record)> applyToPreview;
    std::function<void (const juce::String& title, int kind)> setPreviewTitle; // kinds 0, 2, 3
    std::function<void (bool show)> sidePanels; // hide when building, show again after
    std::function<void()> alert;                // the alert sound of a refused Done
};
NewScoreServices& NewScoreHooks();

class CNewScoreDlg : public CDialog, private juce::FileBrowserListener
{
public:
    // A list of names with the paths beside them.
    class CTemplatePane : public juce::ListBox, public juce::ListBoxModel
    {
    public:
        CTemplatePane (CNewScoreDlg& owner, int which);
        int getNumRows() override { return names.size(); }
        void paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
        void Fill (const juce::StringArray& names, const juce::StringArray& paths);
        juce::StringArray names, paths;
        bool shaded = false;
        CNewScoreDlg& owner;
        const int which; // 0 templates, 1 open, 2 import, 3 recent
    };

    class CFolderPane : public juce::ListBox, public juce::ListBoxModel
    {
    public:
        explicit CFolderPane (CNewScoreDlg& owner);
        int getNumRows() override { return owner.folderRows.size(); }
        void paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
        CNewScoreDlg& owner;
    };

    class CDeleteBtn : public CButton
    {
    public:
        CDeleteBtn() : CButton ("Remove") { setTooltip ("Remove from list"); }
        void paintButton (juce::Graphics& g, bool over, bool down) override;
        int recentIndex = -1;
    };

    CNewScoreDlg();
    ~CNewScoreDlg() override;

    void BuildControls() override;
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;

    void SetMode (int mode);
    int Mode() const { return mode; }
    // Clicking a folder row: toggles it and lists its templates.
    void ClickFolderRow (int row);
    // Choosing an entry of a list (0 templates, 1 open, 2 import, 3 recent).
    void ChooseEntry (int which, int row);
    void FillFileLists (const juce::File& folder);
    void FillRecent();
    void RemoveRecent (int recentIndex);
    void ApplyCreateSettings();
    // Done: false (alert, the dialog stays) when nothing is chosen.
    bool TryDone();
    void Cancel();
    // Every way of ending with 0 (Cancel, Escape, the window's close) undoes the live changes.
    void EndModal (int result) override;

    juce::String chosenFile;
    juce::XmlElement mainTree { "MainTree" };
    juce::Array<juce::XmlElement*> folderRows;
    int selectedFolder = -1;

    CButton modeButtons[4] { CButton ("Create from Template"), CButton ("Open Recent Score"),
                             CButton ("Open Existing Score"), CButton ("Import File") };
    CRadioBtn filters[4] { CRadioBtn ("All"), CRadioBtn ("Today"), CRadioBtn ("This week"), CRadioBtn ("This month") };
    CLabel nameValue, pathValue, nameCaption, pathCaption;
    juce::Component createPage, openPage, recentPage, importPage;
    CFolderPane folders { *this };
    CTemplatePane templates { *this, 0 }, openList { *this, 1 }, importList { *this, 2 }, recentList { *this, 3 };
    // The folder trees of the open and import pages; both show the same folder.
    std::unique_ptr<CBrowser> openBrowser, importBrowser;
    CMeterBtns meterButtons;
    CLabel keyLabel, meterLabel;
    CKSPane keyPane;
    CButton keyName { "Key Name" };
    CTempoBtns tempoButtons;
    CNumeric tempo;
    CCheckBox showTempo { "Show Tempo" }, pickup { "Pickup Measure" }, atStartup { "Open this dialog at startup" };
    CRadioBtn fonts[3] { CRadioBtn ("Vardelo"), CRadioBtn ("Vardelo Groove"), CRadioBtn ("Bravura") };
    CLabel titleLabels[3];
    CEditBox titleEdits[3];
    std::vector<std::unique_ptr<CDeleteBtn>> deleteButtons; // one per recent entry shown
    juce::StringArray recentCopy; // the recent list when the dialog opened
    int recentMax = 10;
    bool previewOpen = false;
    bool cancelled = false;

private:
    void ShowChosen();
    void Preview (const juce::File& file);
    void ClosePreview();
    void CopyIntoRecord();
    void ChooseKey();
    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File& root) override;
    bool settingRoots = false;
    void ShowMusicFont (int font);
    int mode = 0;
};

// Runs the dialog; true on Done with the mode and chosen file (mode 0: the template).
bool RunNewScoreDialog (int& mode, juce::File& chosen);
} // namespace kantorel
