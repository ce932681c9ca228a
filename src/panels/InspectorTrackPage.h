#pragma once
// The inspector's track page: the "Name" section (names, picture, display options,
// colour) and the tab strip with the "Playback", "Settings", "Show" and "Tuning" or
// "Drum Map" pages of the current track.

#include "panels/InspectorEdit.h"
#include "widgets/Button.h"
#include "widgets/ColorPicker.h"
#include "widgets/ComboBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/LookAndFeel.h"
#include "widgets/Pane.h"
#include "widgets/TabbedComponent.h"

#include <array>
#include <memory>

namespace kantorel
{
class CScore;
class CTrack;
class CTrackInfoPanel;

// The "Name" section (kind 0: labels and the track picture) and the page sections.
class CTPGroupBox : public CSectionPane
{
public:
    CTPGroupBox (CTrackInfoPanel& owner, int kind, const juce::String& title);
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    CTrackInfoPanel& owner;
    const int kind;
};

class CDeviceBtn : public CButton
{
public:
    juce::String line1, line2;
    void SetLines (const juce::String& first, const juce::String& second);
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};

// The per-voice output table of the "Playback" page.
class CVoicePanel : public CPane, private juce::Timer
{
public:
    explicit CVoicePanel (CTrackInfoPanel& owner);
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void labelTextChanged (juce::Label* label) override;
    // The text a cell shows.
    static juce::String CellText (CTrack& track, int voice, int column);

    CTrackInfoPanel& owner;
    CNumeric channelField;
    int pressedVoice = -1, pressedColumn = -1;
    juce::Rectangle<int> pressedCell;
    std::unique_ptr<juce::Slider> dragSlider; // between a press on a volume, pan or pitch cell and the release
    int dragColumn = -1, dragStartValue = 0;

private:
    void timerCallback() override;
    void OpenChannelMenu();
};

class CClefBox : public CButton
{
public:
    explicit CClefBox (bool starting) : starting (starting) {}
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    const bool starting;
};

class CStemPanel : public CButton
{
public:
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    // The voice and button (0 auto, 1 up, 2 down) at a point; false outside every button.
    static bool ButtonAt (juce::Point<int> p, int& voice, int& which);
    static juce::Rectangle<int> ButtonBounds (int voice, int which);
};

// The "Show" page's staff preview: a square per possible line toggles it.
class CTPStaffBox : public CPane
{
public:
    explicit CTPStaffBox (CTrackInfoPanel& owner) : owner (owner) {}
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    static juce::Rectangle<int> LineSquare (int line, int width);
    CTrackInfoPanel& owner;
};

class CAcciBox : public CCheckBox
{
public:
    explicit CAcciBox (bool sixToSix) : sixToSix (sixToSix) {}
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    const bool sixToSix;
};

// The drum map's mini staff: a click selects an entry, a vertical drag moves it.
class CDrumStaff : public CPane
{
public:
    explicit CDrumStaff (CTrackInfoPanel& owner) : owner (owner) {}
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    CTrackInfoPanel& owner;
    bool dragPending = false;
};

// Pitch, voice and head of the selected drum entry.
class CDrumPanel : public CButton
{
public:
    explicit CDrumPanel (CTrackInfoPanel& owner) : owner (owner) {}
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void HandleClick (juce::Point<int> p);
    static juce::Rectangle<int> VoiceRect (int i) { return { 44 + 23 * i, 40, 24, 24 }; }
    static juce::Rectangle<int> PitchRect() { return { 44, 5, 186, 20 }; }
    static juce::Rectangle<int> HeadRect() { return { 44, 80, 100, 24 }; }
    CTrackInfoPanel& owner;
};

// The head menu's look: each item shows its two glyphs in the music font.
class CDrumLF : public CLookAndFeel
{
public:
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
};

class CTabStaff : public CButton
{
public:
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};

// The completion of the drum pitch (kind 0) and head (kind 1) menus; nothing when the
// menu was dismissed or the page is gone.
void DrumMenuCallback (int result, juce::Component::SafePointer<CTrackInfoPanel> page, int kind);

class CTrackInfoPanel : public CPane, private juce::ComponentListener
{
public:
    CTrackInfoPanel();
    ~CTrackInfoPanel() override;

    void Refresh();
    void UpdateTuningTab();
    void LayoutPlaybackPage();
    void SelectDrumPartByPitch (int pitch);

    void mouseDown (const juce::MouseEvent& e) override;
    void handleCommandMessage (int id) override;
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // The shown document and its inspected track (null when none).
    CScore* Score() const;
    CTrack* Track() const;
    int TrackIndex() const;
    // Repaints the preview and the views after an edit of the Name, Settings, Show or Tuning page.
    void CommonTail();
    void RepaintViews();

    // "Name" section.
    CTPGroupBox nameSection { *this, 0, "Name" };
    CEditBox nameField, abbreviationField, groupField;
    CCheckBox showNameBox { "Show name" }, showAbbreviationBox { "Show abbreviation" };
    CButton nameFontButton;
    CPickColor colourSwatch;
    CLabel colourLabel;
    CGroupBox displayGroup;
    std::unique_ptr<CTabbedComponent> tabs;
    CScroLLBarLF scrollBarLook;
    int selectedDrumEntry = 0;

    // Page sections.
    CTPGroupBox playbackPage { *this, 1, "Playback" }, settingsPage { *this, 2, "Settings" },
        showPage { *this, 3, "Show" }, drumPage { *this, 4, "Drum Map" }, tuningPage { *this, 4, "Tuning" };

    // Playback.
    CFontCharBtn pluginEditorButton;
    CDeviceBtn deviceButton;
    CGroupBox outputGroup;
    CCheckBox showVoicesBox { "Show Voices" };
    CNumeric voicesField;
    juce::Viewport voicePort;
    CVoicePanel voiceTable { *this };

    // Settings.
    CGroupBox staffStyleGroup, transpositionGroup, stemsGroup;
    std::array<CRadioBtn, 5> styleButtons;
    CNumeric pointSizeField, lowNoteField, highNoteField, partTranspositionField, playbackTranspositionField;
    std::array<CLabel, 9> settingsLabels;
    CClefBox startingClefBox { true }, transposedClefBox { false };
    CStemPanel stemPanel;

    // Show.
    CTPStaffBox staffPreview { *this };
    CGroupBox showGroup;
    std::array<std::unique_ptr<CCheckBox>, 12> showBoxes;
    CLabel showLabel1, showLabel2;

    // Drum map.
    juce::Viewport drumStaffView;
    CDrumStaff drumStaff { *this };
    CGroupBox noteSettingsGroup;
    CDrumPanel drumPanel { *this };

    // Tuning.
    std::array<CLabel, 4> tuningLabels;
    CComboBox tuningCombo;
    CNumeric stringCountField, capoField, lowestFretField;
    CButton tabFontButton;
    CCheckBox tabRhythmsBox { "Beam, Stems, Ties, etc." }, transparentTabBox { "Transparent tablature numbers" },
        showTuningBox { "Show tuning" };
    std::array<CNumeric, 8> stringPitchFields;
    std::array<CLabel, 8> stringLabels;
    CTabStaff tabStaff;

private:
    // The page grows and shrinks with the tab strip, which fits the selected page.
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override;
    void BuildNameSection();
    void BuildPlaybackPage();
    void BuildSettingsPage();
    void BuildShowPage();
    void BuildDrumPage();
    void BuildTuningPage();
    void ShowContextMenu();
};

// The track page's texts that are not translated.
namespace InspectorTexts
{
inline constexpr const char* kGroupFrench = "Groupe:";
inline constexpr const char* kInPanel = "In Panel";
inline constexpr const char* kMute = "M";
inline constexpr const char* kSolo = "S";
inline constexpr const char* kUnset = "-";
} // namespace InspectorTexts
} // namespace kantorel
