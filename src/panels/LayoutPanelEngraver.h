#pragma once
// The engraver page of the layout panel: the engraving distances, line thicknesses and
// symbol placement of the shown score, and its note spacing with the "Tight" to "Loose"
// slider. Each edit of the full score is one undo step (CEngraverTask); a slider drag
// makes one step, made at its first value change, so a click leaves none; edits of an
// extracted part go into the part's record without a step.

#include "edit/ScoreTask.h"
#include "settings/EngraverSettings.h"
#include "settings/NoteSpacing.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"
#include "widgets/TabbedComponent.h"

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

// One numeric field of the page: its label, the settings field, range (hundredths for the
// decimal fields) and whether an edit lays the score out again.
struct TEngraverField
{
    const char* tab;   // "Score" or "Symbols"
    const char* group;
    const char* label;
    int16_t EngraverSettings::*field;
    int minValue, maxValue;
    bool decimal, relayout;
};
extern const std::vector<TEngraverField>& EngraverFields();

class CEngraverTask : public CScoreTask
{
public:
    // Begins on the score and saves it; false (nothing kept) when the snapshot failed.
    bool Start (CScore& score, bool noteSpacing, int sliderValue);
    void Exchange() override;
    bool NoteSpacing() const { return noteSpacing; }
    int sliderValue = 6;
    // Told after an exchange with the slider value to show; gives the value shown before,
    // which the next exchange puts back.
    std::function<int (int sliderValue)> exchanged;

private:
    bool noteSpacing = false;
    TNoteSpacing savedSpacing {};
};

// Stores edited settings for the shown score: a part view's go into its part record and the
// part's document (no step); the full score's as one step "Edit Engraver Settings", applied
// (relayout when asked) unless quiet. Gives that step, or null when none was pushed (a part,
// nothing changed, or a snapshot that failed).
CEngraverTask* StoreEngraverSettings (CScore& shown, const EngraverSettings& settings, bool relayout, bool quiet,
                                      int sliderValue);
// Writes the settings (and relayouts when asked) or the note-spacing table into the score
// in page layout, returning to the scroll layout when it was shown.
void ApplyEngraverSettings (CScore& score, const EngraverSettings& settings, bool relayout);
void ApplyNoteSpacing (CScore& score, const TNoteSpacing& table, int curve);
// The slider position 0 to 12 as the spacing factor 0.70 to 1.30.
float SpacingFactor (int position);

class CEngraverPanel : public CPane, public juce::Slider::Listener
{
public:
    CEngraverPanel();
    ~CEngraverPanel() override;

    // Shows the stored values of the shown score or part.
    void Refresh();

    EngraverSettings settings {};
    TNoteSpacing spacing {};
    CTabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop, false };
    CPane scorePage, notesPage, symbolsPage;
    std::vector<std::unique_ptr<CLabel>> labels;
    std::vector<std::unique_ptr<CNumeric>> fields;       // by EngraverFields()
    std::vector<std::unique_ptr<CNumeric>> spacingCells; // 8 × 3
    CNumeric graceAround, graceAfter;
    juce::Slider slider;
    CLabel tight, loose;
    CRadioBtn curves[3];
    CComboBox tupletSide;
    CCheckBox tupletOutside { "Outside Staff" };
    CButton loadButton { "Load" }, saveButton { "Save" };

    void labelTextChanged (juce::Label* label) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* s) override;
    void sliderDragStarted (juce::Slider* s) override;
    void sliderDragEnded (juce::Slider* s) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    int Curve() const;
    // The step of the drag under way, null when none (held only while it is the newest
    // step of the score's undo list).
    CEngraverTask* PendingTask() const;

    // Told after an edit changed the shown score (the views repaint).
    std::function<void()> changed;
    // Tests replace the library file choices.
    std::function<juce::String (int libraryIndex)> chooseLibraryFile;

private:
    // The panel's copies came from another score than the shown one (another document or
    // part shown since): read the shown one's first, so that an edit changes only what
    // was edited.
    void ReadShownIfStale();
    const CScore* readFrom = nullptr;
    void StoreField (int index);
    void ApplySettingsEdit (bool relayout, bool quiet);
    void ApplySpacingEdit (int curve, bool fromSlider);
    void SliderStep();
    CScore* Score() const;
    CEngraverTask* pending = nullptr;
    CScore* pendingScore = nullptr;
    bool dragging = false;
    int savedSliderValue = 6;
};
} // namespace kantorel
