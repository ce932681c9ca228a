#pragma once
// The "Preferences" dialog: the General, Playback, Record and Colors pages of the settings
// record. Every control writes its option at once; Cancel (and Escape) put back the copy
// taken when the pages were built, colours included; the dialog reopens on the page it
// was closed on.

#include "settings/AppearancePrefs.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Slider.h"
#include "widgets/TabbedComponent.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kantorel
{
struct PreferencesDialogState
{
    int lastPage = 0;
    bool haveLanguages = false;
    // Done: the views that lay themselves out from the options do so again.
    std::function<void()> applied;
    // Theme or opacity changed while the dialog is open: the main window repaints.
    std::function<void()> themeChanged;
    // Tests replace the folder chooser.
    std::function<juce::File (const juce::String& title, const juce::File& start)> chooseFolder;
    void Reset() { *this = PreferencesDialogState(); }
};
PreferencesDialogState& PreferencesDialog();

// The translation files of the folder whose names (without extension) are a language's
// untranslated name, exactly: {language index, path}, in name order.
std::vector<std::pair<int, juce::String>> FindTranslationFiles (const juce::File& folder);

class CPrefDlg : public CDialog, public juce::Slider::Listener
{
public:
    class CTabPane : public CPane
    {
    public:
        void paint (juce::Graphics& g) override;
    };
    class CColorPane : public CPane
    {
    public:
        explicit CColorPane (CPrefDlg& owner) : owner (owner) {}
        juce::Rectangle<int> cells[8];
        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;
        // The cell under a point of the pane, -1 none.
        int CellAt (juce::Point<int> p) const;

    private:
        CPrefDlg& owner;
    };

    // The translation folder is looked through for languages.
    explicit CPrefDlg (const juce::File& languagesFolder);
    ~CPrefDlg() override;

    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void sliderValueChanged (juce::Slider* slider) override;
    // Cancel and Escape: the record as it was when the dialog opened.
    void EndModal (int result) override;

    AppearancePrefs backup;
    std::vector<std::pair<int, juce::String>> languages;
    std::unique_ptr<CTabbedComponent> tabs;
    CTabPane general, playback, record, colors;

    // General.
    CLabel musicFolderLabel, middleCLabel, noteTypeLabel, minutesLabel, languageLabel, rebootLabel;
    CEditBox musicFolder, autoSaveFolder;
    CButton browseMusic, browseAutoSave;
    CRadioBtn middleC[3];
    CMenuButton noteType, language;
    std::vector<std::pair<std::unique_ptr<CCheckBox>, bool*>> checks; // every check box bound to a plain option
    CCheckBox autoSave;
    CNumeric saveMinutes;
    // Playback.
    CCheckBox sendSync;
    CMenuButton syncDevice;
    // Record.
    CNumeric splitPitch, staccatoValue, tenutoValue;
    CLabel recordLabel, staccatoPct, tenutoPct;
    CRadioBtn filterType[3];
    CCheckBox filters[kFilterKindCount];
    // Colors.
    CGroupBox themeGroup, voiceGroup;
    CRadioBtn themes[2];
    CLabel opacityLabel;
    CSlider opacity;
    CColorPane colorPane { *this };

    int CurrentPage() const;

private:
    CCheckBox& AddCheck (CPane& page, const juce::String& text, juce::Rectangle<int> bounds, bool fitted, bool* option);
    void BuildGeneral (int width, int right);
    void BuildPlayback();
    void BuildRecord();
    void BuildColors();
    void ThemeChanged();
    void ChooseFolder (bool music);
};

// The "Preferences" command.
void RunPreferencesDialog();
} // namespace kantorel
