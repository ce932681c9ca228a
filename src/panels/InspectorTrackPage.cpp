// The inspector's track page: construction, refresh and the dispatch of its controls.
// The small drawn controls of its pages are in InspectorTrackControls.cpp.

#include "panels/InspectorTrackPage.h"

#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/PortDefinitions.h"
#include "settings/FrettedTuningTable.h"
#include "widgets/ChooserState.h"
#include "widgets/PickImage.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Builds the track panel, keeps its controls in step with the shown track and handles its context
// menu and colour changes. The constructor lays out the name section and five pages once, then
// puts the pages into tabs; Refresh later copies the track's values into the controls, swapping
// the tab that depends on the track type. Score and track are looked up anew at each use, so a
// change of the shown score needs no rewiring, only a Refresh. Values are set without
// notification, which keeps a refresh from being taken for an edit.
constexpr juce::uint32 kTabGrey = 0xFF808080, kSteelBlue = 0xFF4682B4;
// The order is playback, settings, show, drum and tuning, the same as the pages array in the
// constructor.
constexpr int kPageHeights[5] = { 270, 438, 372, 290, 410 };
const char* const kStyleNames[5] = { "Normal staff", "Piano system", "Organ system", "Percussive staff", "Tablature staff" };
// The position in this table is the flag number used by ApplyShowFlag and GetShowFlag, so entries
// can't be reordered alone. Flags 9 and 10 have no text because they get a CAcciBox, explained by
// the two labels above them.
const char* const kShowNames[12] = { "Bar lines", "Clefs", "Leger Lines", "Key Signature", "Time Signature",
                                     "Filled Rests", "Flat Beams", "Staff Clefs", "Key Signatures on all staves",
                                     "", "", "Stems outside staff" };
// Where each display-flag box sits (x, y), by flag.
constexpr int kShowPlaces[12][2] = { { 16, 176 }, { 166, 176 }, { 166, 212 }, { 16, 194 }, { 16, 212 }, { 166, 230 },
                                     { 16, 230 }, { 166, 194 }, { 16, 266 }, { 16, 322 }, { 16, 340 }, { 16, 248 } };

bool InterfaceIsFrench()
{
    auto* mappings = juce::LocalisedStrings::getCurrentMappings();
    return mappings != nullptr && mappings->getLanguageName().startsWithIgnoreCase ("fr");
}

// The colon is added after the lookup, so the translation key stays the bare word: "Color" is
// looked up and ":" follows whatever comes back.
juce::String FieldText (const juce::String& text)
{
    return juce::translate (text) + ":";
}

// Without notification, the listener isn't called. A refresh through a notifying call would run
// buttonClicked and edit the track that is only being displayed.
void SetToggle (juce::Button& b, bool on)
{
    b.setToggleState (on, juce::dontSendNotification);
}
} // namespace

// The sections have to be built first, since the tabs are placed below the name section and take
// the finished pages. With the name section ending at 192, the tabs start at y 196.
CTrackInfoPanel::CTrackInfoPanel()
{
    setName ("Track Info");
    InspectorState().trackPanel = this;
    selectedDrumEntry = 0;
    BuildNameSection();
    BuildPlaybackPage();
    BuildSettingsPage();
    BuildShowPage();
    BuildDrumPage();
    BuildTuningPage();

    tabs = std::make_unique<CTabbedComponent> (juce::TabbedButtonBar::TabsAtTop, true);
    tabs->setTabBarDepth (26);
    tabs->setComponentID (InspectorTexts::kInPanel);
    addAndMakeVisible (*tabs);
    const int y = nameSection.getBottom() + 4;
    CTPGroupBox* pages[5] = { &playbackPage, &settingsPage, &showPage, &drumPage, &tuningPage };
    for (int i = 0; i < 5; ++i)
    {
        pages[i]->setSize (284, kPageHeights[i]);
        tabs->AddPage (juce::translate (pages[i]->header), juce::Colour (kTabGrey), pages[i]);
    }
    for (int i = 0; i < 5; ++i)
        tabs->setTabBackgroundColour (i, juce::Colour (kSteelBlue).withAlpha (0.5f));
    tabs->setBounds (8, y, 284, 410);
    // The listener is attached before FitToPage, so a resize made there already adjusts the panel
    // through componentMovedOrResized. The setSize that follows gives the panel its width of 300
    // and covers the case where the tabs kept their size.
    tabs->addComponentListener (this);
    tabs->FitToPage();
    setSize (300, tabs->getBottom() + 8);
    // The callback captures this panel, so it must not outlive it; the destructor clears it.
    InspectorState().refreshPages = [this] { Refresh(); };
}

CTrackInfoPanel::~CTrackInfoPanel()
{
    auto& state = InspectorState();
    // Another panel may have registered itself since. Its pointer and callback must survive, so
    // they are cleared only while they still belong to this one.
    if (state.trackPanel == this)
    {
        state.trackPanel = nullptr;
        state.refreshPages = nullptr;
    }
    voiceTable.dragSlider.reset();
    // The listener goes first, so that emptying the tabs can't call back into a panel that is
    // being destroyed.
    tabs->removeComponentListener (this);
    tabs->clearTabs();
}

// Fixed positions inside a box of 284 by 184. The two check boxes toggle by themselves on a click,
// so buttonClicked finds their new state already set.
void CTrackInfoPanel::BuildNameSection()
{
    addAndMakeVisible (nameSection);
    nameSection.setBounds (8, 8, 284, 184);
    auto& s = nameSection;
    s.AddEditLabel (&nameField, this, { 126, 30, 150, 20 }, false);
    s.AddEditLabel (&abbreviationField, this, { 126, 54, 150, 20 }, false);
    s.AddEditLabel (&groupField, this, { 126, 78, 150, 20 }, false);
    s.AddGroupBox (&displayGroup, { 8, 110, 268, 70 }, false, juce::translate ("Display"));
    s.AddButton (&showNameBox, this, { 16, 130, 150, 16 }, false, juce::translate ("Show name"));
    s.AddButton (&showAbbreviationBox, this, { 16, 152, 150, 16 }, false, juce::translate ("Show abbreviation"));
    showNameBox.setClickingTogglesState (true);
    showAbbreviationBox.setClickingTogglesState (true);
    s.AddButton (&nameFontButton, this, { 196, 129, 70, 20 }, false, juce::translate ("Font") + "...");
    s.AddStaticText (&colourLabel, { 138, 156, 100, 19 }, false, FieldText ("Color"), juce::Justification::centredRight);
    // A picked colour comes back as a command message, handled in handleCommandMessage, and not
    // through buttonClicked.
    colourSwatch.listener = this;
    s.AddChild (&colourSwatch, 242, 152, 24, 24);
}

void CTrackInfoPanel::BuildPlaybackPage()
{
    auto& p = playbackPage;
    p.AddGroupBox (&outputGroup, { 8, 16, 268, 80 }, false, juce::translate ("Output Device"));
    pluginEditorButton.Setup (&p, this, 0x2609, false);
    pluginEditorButton.textColour = juce::Colour (0xFFC0C0C0);
    pluginEditorButton.activeTextColour = juce::Colour (0xFFFFFF00);
    pluginEditorButton.setBounds (16, 36, 22, 22);
    p.AddButton (&deviceButton, this, { 46, 34, 220, 28 }, false, {});
    const juce::Font font (15.0f);
    p.AddButton (&showVoicesBox, this, { 16, 70, 100, 16 }, false, juce::translate ("Show Voices"), &font);
    showVoicesBox.setClickingTogglesState (true);
    // The box is switched on before LayoutPlaybackPage runs at the end, because that method reads
    // its state to decide whether the voice table is visible.
    SetToggle (showVoicesBox, true);
    p.AddNumeric (&voicesField, this, { showVoicesBox.getRight() + 4, 70, 32, 19 }, false, false);
    voicesField.SetRangeAndValue (1, 1, 8);
    // The height is the one-voice case of LayoutPlaybackPage: 20 for the table's fixed part, 16
    // for one row and 12 for the scroll bar, 48 in all.
    p.AddChild (&voicePort, 16, 92, 252, 20 + 16 + 12);
    voicePort.setScrollBarThickness (12);
    voicePort.getHorizontalScrollBar().setLookAndFeel (&scrollBarLook);
    voicePort.getVerticalScrollBar().setLookAndFeel (&scrollBarLook);
    voicePort.setWantsKeyboardFocus (false);
    // With false the viewport doesn't delete the table, which is a member of the panel.
    voicePort.setViewedComponent (&voiceTable, false);
    voiceTable.setBounds (0, 0, kVoiceTableWidth, 36);
    LayoutPlaybackPage();
}

void CTrackInfoPanel::BuildSettingsPage()
{
    auto& p = settingsPage;
    p.AddGroupBox (&staffStyleGroup, { 8, 8, 268, 108 }, false, juce::translate ("Staff Style"));
    const juce::Font font (15.0f);
    constexpr int kPlaces[5][2] = { { 16, 30 }, { 16, 48 }, { 16, 66 }, { 146, 30 }, { 146, 48 } };
    for (int i = 0; i < 5; ++i)
    {
        p.AddButton (&styleButtons[(size_t) i], this, { kPlaces[i][0], kPlaces[i][1], 100, 16 }, false,
                     juce::translate (kStyleNames[i]), &font);
        // Buttons that share this id under one parent exclude each other: switching one on
        // switches the others off.
        styleButtons[(size_t) i].setRadioGroupId (5601);
    }
    SetToggle (styleButtons[0], true);
    p.AddNumeric (&pointSizeField, this, { 126, 90, 36, 19 }, false, false);
    // The start value comes first, then the lower and upper limit. The limits match those that
    // labelTextChanged applies when the size is stored.
    pointSizeField.SetRangeAndValue (24, 6, 64);
    p.AddStaticText (&settingsLabels[0], { 16, 90, 106, 19 }, false, FieldText ("Point Size"), juce::Justification::centredRight);
    // The rows of the transposition group are measured from this offset, so the group can be moved
    // as a whole. It ends at 122 + 146 = 268, just above the stems group at 274.
    const int o = 122;
    p.AddGroupBox (&transpositionGroup, { 8, o, 268, 146 }, false, juce::translate ("Transposition"));
    const auto centred = juce::Justification::centred;
    p.AddStaticText (&settingsLabels[1], { 25, o + 16, 100, 19 }, false, juce::translate ("Starting"), centred);
    p.AddStaticText (&settingsLabels[2], { 159, o + 16, 100, 19 }, false, juce::translate ("Transposed"), centred);
    p.AddButton (&startingClefBox, this, { 50, o + 38, 50, 40 }, false, {});
    p.AddButton (&transposedClefBox, this, { 184, o + 38, 50, 40 }, false, {});
    p.AddStaticText (&settingsLabels[3], { 25, o + 86, 100, 19 }, false, juce::translate ("Note Range"), centred);
    p.AddStaticText (&settingsLabels[4], { 159, o + 86, 100, 19 }, false, juce::translate ("Transpose"), centred);
    const char* const lowHigh[4] = { "Low", "High", "Part", "Playback" };
    constexpr int kLabelX[4] = { 20, 70, 154, 204 };
    for (int i = 0; i < 4; ++i)
        p.AddStaticText (&settingsLabels[(size_t) (5 + i)], { kLabelX[i], o + 102, 60, 19 }, false, juce::translate (lowHigh[i]), centred);
    p.AddNumeric (&lowNoteField, this, { 32, o + 122, 36, 19 }, false, false);
    p.AddNumeric (&highNoteField, this, { 82, o + 122, 36, 19 }, false, false);
    // Both fields show their MIDI numbers as pitch names, while the stored values remain 0 to 127.
    lowNoteField.pitchNames = highNoteField.pitchNames = true;
    lowNoteField.SetRangeAndValue (0, 0, 127);
    highNoteField.SetRangeAndValue (127, 0, 127);
    p.AddNumeric (&partTranspositionField, this, { 166, o + 122, 36, 19 }, false, false);
    p.AddNumeric (&playbackTranspositionField, this, { 216, o + 122, 36, 19 }, false, false);
    // Drags and the wheel reach negative transpositions too.
    partTranspositionField.SetRangeAndValue (0, -48, 48);
    playbackTranspositionField.SetRangeAndValue (0, -48, 48);
    p.AddGroupBox (&stemsGroup, { 8, 274, 268, 156 }, false, juce::translate ("Stems"));
    p.AddButton (&stemPanel, this, { 16, 288, 254, 136 }, false, {});
}

void CTrackInfoPanel::BuildShowPage()
{
    auto& p = showPage;
    p.AddChild (&staffPreview, 16, 10, 252, 140);
    p.AddGroupBox (&showGroup, { 8, 158, 268, 204 }, false, juce::translate ("Show"));
    // The boxes are created here and owned by showBoxes; the page only gets a plain pointer. The
    // same pointer identifies the box in buttonClicked, where its index becomes the flag number.
    for (int f = 0; f < 12; ++f)
    {
        auto& box = showBoxes[(size_t) f];
        if (f == 9 || f == 10)
            box = std::make_unique<CAcciBox> (f == 9);
        else
            box = std::make_unique<CCheckBox>();
        p.AddButton (box.get(), this, { kShowPlaces[f][0], kShowPlaces[f][1], 240, 16 }, false,
                     f == 9 || f == 10 ? juce::String() : juce::translate (kShowNames[f]));
        box->setClickingTogglesState (true);
    }
    const auto left = juce::Justification::centredLeft;
    p.AddStaticText (&showLabel1, { 16, 288, 240, 16 }, false, juce::translate ("Change key signatures on"), left);
    p.AddStaticText (&showLabel2, { 16, 302, 240, 16 }, false, juce::translate ("transposing instruments from"), left);
}

void CTrackInfoPanel::BuildDrumPage()
{
    auto& p = drumPage;
    p.AddChild (&drumStaffView, 10, 10, 260, 112);
    drumStaffView.setScrollBarThickness (12);
    drumStaffView.getHorizontalScrollBar().setLookAndFeel (&scrollBarLook);
    drumStaffView.getVerticalScrollBar().setLookAndFeel (&scrollBarLook);
    drumStaffView.setWantsKeyboardFocus (false);
    // The staff is wider than its 260 pixel view and is reached by scrolling, which
    // SelectDrumPartByPitch also does by itself. The view doesn't own it.
    drumStaffView.setViewedComponent (&drumStaff, false);
    drumStaff.setBounds (0, 0, 1176, 100);
    p.AddGroupBox (&noteSettingsGroup, { 8, 132, 268, 130 }, false, juce::translate ("Note Settings"));
    p.AddButton (&drumPanel, this, { 10, 150, 254, 110 }, false, {});
}

void CTrackInfoPanel::BuildTuningPage()
{
    auto& p = tuningPage;
    const auto left = juce::Justification::centredLeft;
    p.AddStaticText (&tuningLabels[0], { 10, 17, 70, 19 }, false, FieldText ("Instrument"), left);
    p.AddComboBox (&tuningCombo, this, { 90, 17, 170, 20 }, false);
    // Ids are the table row plus one because JUCE reserves id 0 for no selection. Row 0 has id 1,
    // and the item index stays equal to the row, which comboBoxChanged depends on.
    for (int r = 0; r < kFrettedTuningCount; ++r)
        tuningCombo.addItem (GetTuningName (r), r + 1);
    p.AddStaticText (&tuningLabels[1], { 10, 47, 110, 19 }, false, juce::translate ("Number of strings"), left);
    p.AddNumeric (&stringCountField, this, { 130, 46, 30, 19 }, false, false);
    stringCountField.SetRangeAndValue (1, 1, 8);
    p.AddButton (&tabFontButton, this, { 200, 46, 60, 21 }, false, juce::translate ("Font"));
    tabFontButton.setWantsKeyboardFocus (false);
    p.AddStaticText (&tuningLabels[2], { 10, 67, 110, 19 }, false, juce::translate ("Capo is on fret"), left);
    p.AddNumeric (&capoField, this, { 130, 66, 30, 19 }, false, false);
    capoField.SetRangeAndValue (0, 0, 26);
    p.AddStaticText (&tuningLabels[3], { 10, 87, 110, 19 }, false, juce::translate ("Default lowest fret"), left);
    p.AddNumeric (&lowestFretField, this, { 130, 86, 30, 19 }, false, false);
    lowestFretField.SetRangeAndValue (0, 0, 26);
    p.AddButton (&tabRhythmsBox, this, { 10, 116, 270, 16 }, false, juce::translate ("Beam, Stems, Ties, etc."));
    p.AddButton (&transparentTabBox, this, { 10, 136, 270, 16 }, false, juce::translate ("Transparent tablature numbers"));
    p.AddButton (&showTuningBox, this, { 10, 156, 270, 16 }, false, juce::translate ("Show tuning"));
    for (auto* b : { &tabRhythmsBox, &transparentTabBox, &showTuningBox })
        b->setClickingTogglesState (true);
    // All eight rows are created once; UpdateTuningTab hides those beyond the track's string
    // count. The last one starts at 190 + 24 * 7 = 358 and so fits the page height of 410.
    for (int i = 0; i < 8; ++i)
    {
        const int y = 190 + 24 * i;
        p.AddStaticText (&stringLabels[(size_t) i], { 10, y, 30, 19 }, false, juce::String (i + 1), left);
        p.AddNumeric (&stringPitchFields[(size_t) i], this, { 44, y, 40, 19 }, false, false);
        stringPitchFields[(size_t) i].pitchNames = true;
        stringPitchFields[(size_t) i].SetRangeAndValue (0, 0, 127);
    }
    // The drawn strings run beside the pitch fields: the top at 199 is about the middle of the
    // first field (190 + 9), and the height spans the seven gaps of 24 between eight rows.
    p.AddButton (&tabStaff, nullptr, { 100, 199, 104, 24 * 7 + 2 }, false, {});
    // The staff is only a picture here, so it has no listener and lets mouse presses through to
    // what lies behind it.
    tabStaff.setInterceptsMouseClicks (false, false);
}

CScore* CTrackInfoPanel::Score() const
{
    return Model().shownScore;
}

// Returns -1 when no score is shown, so callers that use the index without a track check have to
// allow for it.
int CTrackInfoPanel::TrackIndex() const
{
    auto* s = Score();
    return s != nullptr ? InspectorTrackIndex (*s) : -1;
}

CTrack* CTrackInfoPanel::Track() const
{
    auto* s = Score();
    return s != nullptr ? InspectorTrack (*s) : nullptr;
}

// FitToPage can change the height of the tabs, and the panel follows with a margin of 8. Mere
// moves are ignored, and only the tabs' own resize counts.
void CTrackInfoPanel::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    if (&c == tabs.get() && wasResized)
        setSize (getWidth(), tabs->getBottom() + 8);
}

// Rebuilds the tab after the three fixed ones. Types 0 and 4 get the tuning page, type 3 gets the
// drum map, and types 1 and 2, or no track at all, get neither.
void CTrackInfoPanel::UpdateTuningTab()
{
    auto* track = Track();
    const int selected = tabs->getCurrentTabIndex();
    // The higher index goes first, since removing tab 3 would move tab 4 down into its place. On
    // later calls one or both may not exist, and JUCE ignores an index that is out of range.
    tabs->removeTab (4);
    tabs->removeTab (3);
    if (track != nullptr)
    {
        const int type = track->trackType;
        if (type == 0 || type == 4)
        {
            // A first string pitch of 0 counts as no tuning yet. The default is written into the
            // track itself, so merely showing such a track fills in its tuning.
            if (track->tunings[0] == 0)
                track->SetDefaultTuning();
            // A negative row means that the strings match no named tuning; the combo then keeps
            // its previous entry.
            const int row = FindTuning (track->numStrings, track->tunings);
            if (row >= 0)
                tuningCombo.setSelectedId (row + 1, juce::dontSendNotification);
            stringCountField.SetValue (track->numStrings);
            capoField.SetValue (track->capo);
            for (int i = 0; i < 8; ++i)
            {
                const bool shown = i < track->numStrings;
                // Hidden rows get their values too, so they are already right when a larger string
                // count makes them visible.
                stringPitchFields[(size_t) i].SetValue (track->tunings[i]);
                stringPitchFields[(size_t) i].setVisible (shown);
                stringLabels[(size_t) i].setVisible (shown);
            }
            tabs->AddPage (juce::translate ("Tuning"), juce::Colour (kTabGrey), &tuningPage);
            tabs->setTabBackgroundColour (3, juce::Colour (kSteelBlue).withAlpha (0.5f));
        }
        else if (type == 3)
        {
            tabs->AddPage (juce::translate ("Drum Map"), juce::Colour (kTabGrey), &drumPage);
            tabs->setTabBackgroundColour (3, juce::Colour (kSteelBlue).withAlpha (0.5f));
        }
    }
    // The earlier tab is chosen again if it still exists. With tab 3 open and a change to a piano
    // system only three tabs remain, so the first one is shown.
    tabs->setCurrentTabIndex (selected >= 0 && selected < tabs->getNumTabs() ? selected : 0);
}

// Copies the model into the controls. UpdateTuningTab runs before the track's values are read
// because it may itself give the track a default tuning. With no score or no tracks, the controls
// keep what they had.
void CTrackInfoPanel::Refresh()
{
    auto* score = Score();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    UpdateTuningTab();
    auto* track = Track();
    if (track == nullptr)
        return;
    // A type outside 0 to 4 is pulled to the nearest end, so exactly one style button is switched
    // on.
    const int type = std::clamp<int> (track->trackType, 0, 4);
    for (int i = 0; i < 5; ++i)
        SetToggle (styleButtons[(size_t) i], i == type);
    SetToggle (tabRhythmsBox, (track->tabFlags & 0x04) != 0);
    SetToggle (transparentTabBox, (track->tabFlags & 0x02) != 0);
    SetToggle (showTuningBox, (track->tabFlags & CTrack::kShowTuning) != 0);
    startingClefBox.setEnabled (type == 0);
    transposedClefBox.setEnabled (type == 0);

    // This has to precede LayoutPlaybackPage below, which takes the number of table rows from the
    // field and not from the track.
    voicesField.SetValue (std::clamp<int> (track->numVoices, 1, 8));
    const int output = track->GetOutputId();
    deviceButton.SetLines (GetPortName (output, 0), GetDefinitionName (output, track->voices[0].libraryIndex));
    pluginEditorButton.setEnabled (output >= 2000);

    const int number = TrackIndex() + 1;
    const auto fallback = juce::translate ("Track") + " " + juce::String (number);
    auto name = track->GetName();
    auto abbreviation = track->GetAbbreviation();
    // An empty name is shown as its place in the score, so the track at index 2 reads "Track 3".
    // The substitute exists only in the field and isn't stored by a refresh.
    nameField.setText (name.isEmpty() ? fallback : name, juce::dontSendNotification);
    abbreviationField.setText (abbreviation.isEmpty() ? fallback : abbreviation, juce::dontSendNotification);
    // The length is limited to kNameBytes because a name that fills the whole array has no
    // terminating zero to stop at.
    groupField.setText (juce::String::fromUTF8 (track->shortName, (int) strnlen (track->shortName, CTrack::kNameBytes)),
                        juce::dontSendNotification);
    SetToggle (showNameBox, (track->displayFlags & CTrack::kShowName) != 0);
    SetToggle (showAbbreviationBox, (track->displayFlags & CTrack::kShowAbbr) != 0);

    lowNoteField.SetValue (track->rangeLow);
    highNoteField.SetValue (track->rangeHigh);
    partTranspositionField.SetValue (track->transposeSteps);
    // The first voice stands for the whole track here, although each voice has its own pitch.
    playbackTranspositionField.SetValue (track->voices[0].pitch);
    for (int f = 0; f < 12; ++f)
        SetToggle (*showBoxes[(size_t) f], GetShowFlag (*track, f));
    pointSizeField.SetValue (track->staffSize);

    LayoutPlaybackPage();
    repaint();
    for (auto* c : std::initializer_list<juce::Component*> { &voiceTable, &stemPanel, &staffPreview, &drumStaff, &drumPanel,
                                                            &tabStaff, &startingClefBox, &transposedClefBox })
        c->repaint();
    colourSwatch.colourIndex = track->GetColor();
    colourSwatch.repaint();
}

// Sizes the table and the frame around it from the voice count. Eight voices give 8 * 16 + 20 =
// 148 for the table, 160 for the port and 243 for the frame; with the table hidden the frame
// shrinks to 78.
void CTrackInfoPanel::LayoutPlaybackPage()
{
    if (showVoicesBox.getToggleState())
    {
        voicePort.setVisible (true);
        // Resizing the table and the port can move the scrolled position, so it is saved before
        // and restored after both have their new size.
        const auto position = voicePort.getViewPosition();
        voiceTable.setBounds (0, 0, kVoiceTableWidth, voicesField.GetValue() * 16 + 20);
        voicePort.setSize (voicePort.getWidth(), voiceTable.getHeight() + 12);
        voicePort.setViewPosition (position);
        outputGroup.setSize (outputGroup.getWidth(), voicePort.getBottom() - outputGroup.getY() + 7);
    }
    else
    {
        voicePort.setVisible (false);
        outputGroup.setSize (outputGroup.getWidth(), showVoicesBox.getBottom() - outputGroup.getY() + 8);
    }
}

// Selects the drum part for a pitch and scrolls it into view. A pitch without a part, or an entry
// outside the table, leaves the selection as it was.
void CTrackInfoPanel::SelectDrumPartByPitch (int pitch)
{
    auto* track = Track();
    if (track == nullptr)
        return;
    const int entry = track->FindDrumPartByPitch (pitch);
    if (entry < 0 || entry >= CTrack::kNumDrumParts)
        return;
    selectedDrumEntry = entry;
    drumPanel.repaint();
    drumStaff.repaint();
    // Entries are 24 pixels apart and the chosen one is brought near the middle: entry 10 in a
    // view 260 wide scrolls to 240 - 130 = 110. Early entries would give a negative position, so
    // the view stops at 0.
    drumStaffView.setViewPosition (std::max (0, entry * 24 - drumStaffView.getWidth() / 2), drumStaffView.getViewPositionY());
}

// The service is optional, so with none installed this does nothing.
void CTrackInfoPanel::RepaintViews()
{
    if (auto& repaintViews = InspectorState().services.repaintViews)
        repaintViews();
}

// Ends most button edits. The bar states are updated before the views are asked to repaint, so
// that the repaint finds them current.
void CTrackInfoPanel::CommonTail()
{
    staffPreview.repaint();
    if (auto* s = Score())
        s->UpdateBarStates();
    RepaintViews();
}

// Stores the modifiers for any press that reaches the panel, context clicks included, since later
// edits read them from the shared state.
void CTrackInfoPanel::mouseDown (const juce::MouseEvent& e)
{
    LastClickModifiers() = ModifiersOf (e.mods);
    if (e.mods.isPopupMenu())
        ShowContextMenu();
}

// Without a score the count is 0 and the index -1, which disables both track items and leaves only
// "Hide Panel" usable.
void CTrackInfoPanel::ShowContextMenu()
{
    auto* score = Score();
    const int t = TrackIndex();
    const int count = score != nullptr ? score->GetTracks().Count() : 0;
    juce::PopupMenu menu;
    menu.addItem (1, juce::translate ("Hide Panel"));
    menu.addItem (2, juce::translate ("Next Track"), t >= 0 && t < count - 1);
    menu.addItem (3, juce::translate ("Previous Track"), t > 0);
    const int id = RunChooserMenu (menu, juce::Rectangle<int> (juce::Desktop::getMousePosition(), juce::Point<int>()).withSize (1, 1));
    auto& services = InspectorState().services;
    if (id == 1 && services.hidePanel)
        services.hidePanel();
    else if (score != nullptr && services.moveCursorTo && ((id == 2 && t < count - 1) || (id == 3 && t > 0)))
        services.moveCursorTo (id == 2 ? t + 1 : t - 1, score->GetCurrentPos().bar, score->GetCurrentPos().clock);
}

// Receives the colour picked in the swatch, whose colourIndex already holds the new value. The
// change goes to the shown track and its full-score counterpart without BeginTrackEdit, so the
// document is marked as changed here.
void CTrackInfoPanel::handleCommandMessage (int id)
{
    if (id != kColorChangedCommand)
        return;
    auto* score = Score();
    if (score == nullptr)
        return;
    if (auto* track = Track())
    {
        track->SetColor (colourSwatch.colourIndex);
        if (auto* full = FullScoreTrack (*score, TrackIndex()); full != nullptr && full != track)
            full->SetColor (colourSwatch.colourIndex);
        MarkDocumentChanged (*score);
        RepaintViews();
    }
}
} // namespace kantorel
