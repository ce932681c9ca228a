#pragma once
// The inspector's articulation and expression pages and the mark playback pane that
// edits one playback record (also used by the item edit dialogs).

#include "items/Playback.h"
#include "panels/InspectorEdit.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"

#include <array>

namespace kantorel
{
class CScore;

class CMarkPlaybackPane : public CPane
{
public:
    // Creates and places the controls; compact leaves out the attack, pause and tremolo
    // rows, startEndChoice adds "At note start" / "At note end".
    void Build (bool dialogMode, bool compact, bool startEndChoice);
    // Shows a record (not owned); the note-start side.
    void Load (TPlayback* record);
    // Fills the five lists for the track's output (-1 the current track) and selects the record's values.
    void FillLists (int track, int voice);
    void StoreLists();
    // Inspector mode: the selected working record into the current track's articulation table.
    void StoreToTrack();
    int GetChangeScope() const;

    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    bool dialogMode = false;
    int side = 0;
    int deviceId = 0, libraryIndex = 0, channel = 0, patch = -1;
    TPlayback* record = nullptr;

    CGroupBox playbackGroup, midiGroup;
    CLabel changeText, toText, percentText, tenthsText, repetitionsText, clocksText;
    CCheckBox attackBox { "Attack from" }, durationBox { "Duration to" }, velocityBox { "Velocity with" },
        pauseBox { "Pause for" }, tremoloBox { "Tremolo" };
    CNumeric attackFromField, attackToField, durationField, velocityField, pauseField, repetitionsField;
    std::array<CRadioBtn, 3> velocityTypes;
    CRadioBtn measuredButton { "Measured (number of beams)" }, unmeasuredButton { "Unmeasured (note divisions)" };
    CRadioBtn startButton { "At note start" }, endButton { "At note end" };
    CNumeric offsetField, ctrlValueField, ksVelocityField;
    std::array<CComboPopupBox, 5> lists; // voice, bank, program, key switch, controller
    std::array<CLabel, 7> midiTexts;
    CLabel valueText;
    CCheckBox changeTrackBox { "Change all in track" }, changeScoreBox { "Change all in score" };

private:
    void ShowSide();
    int& SideBank();
};

// The grid of the 24 normal articulations and the 12 jazz marks.
class CMarkTablePane : public CPane
{
public:
    void Init (juce::Component* owner);
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* button) override;
    static juce::String CellName (int cell, bool jazz);

    CRadioBtn normalButton { "Normal" }, jazzButton { "Jazz" };
    juce::Component* owner = nullptr;
};

class CArticulationPanel : public CPane
{
public:
    CArticulationPanel();
    void Refresh();
    void handleCommandMessage (int cell) override;
    void buttonClicked (juce::Button* button) override;
    void SelectEntry (int entry);

    CSectionPane section { "Edit Articulations" };
    CMarkTablePane grid;
    CMarkPlaybackPane pane;
    CButton applyButton;
};

// The music-font glyphs above the sixteen dynamics fields.
class CDynamicPane : public CSectionPane
{
public:
    CDynamicPane() : CSectionPane ("Edit Dynamics") {}
    void paint (juce::Graphics& g) override;
};

class CExpressionPanel : public CPane
{
public:
    CExpressionPanel();
    void Refresh();
    void FillLists();
    void UpdateControls();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    int selectedExpression = 0;
    std::array<TPlayback, 6> expressionCopy {};
    TPlayback* current = &expressionCopy[0];

    CSectionPane section { "Edit Expressions" };
    CDynamicPane dynamics;
    CGroupBox listGroup, alterGroup, midiGroup;
    std::array<CRadioBtn, 6> expressionButtons;
    CButton applyButton;
    CCheckBox durationBox { "Duration to" }, velocityBox { "Velocity with" };
    CNumeric durationField, velocityField, offsetField, ctrlValueField;
    std::array<CRadioBtn, 3> velocityTypes;
    std::array<CComboPopupBox, 5> lists;
    std::array<CLabel, 10> texts;
    std::array<CNumeric, 16> dynamicFields;
    CComboPopupBox volumeControllerList;
};
} // namespace kantorel
