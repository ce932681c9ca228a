/*
 * Builds the tabbed preferences dialog and ties its controls directly to the shared preferences.
 * Changes go into Prefs() as they are made, so theme and opacity can be seen at once; the
 * constructor keeps a backup that EndModal puts back when the result is 0 or less. Plain check
 * boxes are handled through a list of box and option pairs, while the other controls have their
 * own branches in the handlers. A state object outliving the dialog remembers the last page and
 * holds the owner's hooks.
 */
#include "dialogs/PreferencesDlg.h"

#include "platform/AppFolders.h"
#include "playback/PortDefinitions.h"
#include "settings/Preferences.h"
#include "settings/ThemeColours.h"
#include "widgets/ChooserState.h"
#include "widgets/ColorPicker.h"
#include "widgets/Painters.h"
#include "widgets/WidgetState.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace kantorel
{
namespace
{
// Lives as long as the program, so the last page and the hooks survive from one dialog to the
// next.
PreferencesDialogState preferencesDialogState;

juce::String T (const char* text) { return juce::translate (text); }

// Language indices 1 and 8 get a wider dialog and a right column that starts further over.
bool WideLanguage() { return Settings().languageInEffect == 1 || Settings().languageInEffect == 8; }

const char* const kNoteTypes[3] = {"Standard", "B=H", "Solfege"};

struct TFilterRow
{
    // Only the name is translated; the number is appended to it unchanged.
    const char* name;
    const char* number;
};
// The row order is the index order of Prefs().Filter: row i labels the box that reads and writes
// entry i. Moving a row would attach its label to another filter.
const TFilterRow kFilterRows[kFilterKindCount] = {
    {"Notes", ""},          {"Prg changes", ""},        {"Pitch bends", ""},      {"Channel pressure", ""},
    {"After touch", ""},    {"Old DX 7 After touch", ""}, {"Mod wheel", " (1)"},  {"Breath controller", " (2)"},
    {"Foot controller", " (4)"}, {"Portamento time", " (5)"}, {"Volume", " (7)"}, {"Pan", " (10)"},
    {"Sustain pedal", " (64)"}, {"Portamento pedal", " (65)"},
};
} // namespace

PreferencesDialogState& PreferencesDialog() { return preferencesDialogState; }

// Pairs a language index with the path of the text file that bears its name. Files matching none
// of the indices 0 to 8 are skipped, and a missing folder gives an empty list, which makes the
// dialog drop its language row.
std::vector<std::pair<int, juce::String>> FindTranslationFiles (const juce::File& folder)
{
    std::vector<std::pair<int, juce::String>> found;
    if (! folder.isDirectory())
        return found;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.txt");
    files.sort();
    for (const auto& f : files)
        for (int i = 0; i <= 8; ++i)
            if (f.getFileNameWithoutExtension() == GetLanguageName (i, false))
            {
                found.emplace_back (i, f.getFullPathName());
                break;
            }
    return found;
}

void CPrefDlg::CTabPane::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xffc0c0c0).withAlpha (0.1f)); }

// Painting also records where each cell lies, and the hit test depends on that. Voice 6 (index 5)
// is drawn at x = 70, y = 100, the second cell of the second row.
void CPrefDlg::CColorPane::paint (juce::Graphics& g)
{
    for (int i = 0; i < 8; ++i)
    {
        const int x = 70 * (i % 4), y = 100 * (i / 4);
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText (T ("Voice") + " " + juce::String (i + 1), x - 10, y + 64, 80, 16, juce::Justification::centred, false);
        DrawButtonFace (g, x, y, 60, 60, true, false, false, false, true, false, false, false);
        g.setColour (GetPaletteColour (Prefs().VoiceColors[i]));
        g.fillRect (x + 4, y + 4, 52, 52);
        cells[i] = {x, y, 60, 60};
    }
}

int CPrefDlg::CColorPane::CellAt (juce::Point<int> p) const
{
    // Cells are empty until the first paint has filled them in, so an earlier hit test finds
    // nothing.
    for (int i = 0; i < 8; ++i)
        if (! cells[i].isEmpty() && cells[i].contains (p))
            return i;
    return -1;
}

void CPrefDlg::CColorPane::mouseUp (const juce::MouseEvent& e)
{
    const int i = CellAt (e.getPosition());
    if (i < 0)
        return;
    CColorPicker picker (Prefs().VoiceColors[i], false);
    picker.setBounds (cells[i].getX(), cells[i].getY(), 340, 220);
    const int r = RunCalloutBeside (picker, this, T ("Choose Color"));
    if (r > 0)
    {
        // The picker's result is the palette index plus one, leaving 0 and below for no choice: a
        // result of 5 stores colour 4. The limit keeps the value within a byte.
        Prefs().VoiceColors[i] = (uint8_t) juce::jlimit (0, 255, r - 1);
        repaint();
    }
}

CPrefDlg::CPrefDlg (const juce::File& languagesFolder) : CDialog ("Preferences")
{
    // The files are looked up before any layout, since the dialog and the General page are taller
    // when there is a language row.
    languages = FindTranslationFiles (languagesFolder);
    auto& state = PreferencesDialog();
    state.haveLanguages = ! languages.empty();
    const int width = WideLanguage() ? 710 : 600;
    const int right = WideLanguage() ? 400 : 350;
    SetDialogSize (width + 130, state.haveLanguages ? 480 : 450);
    BuildControls();
    // Must come before the pages are built: BuildPlayback may already refresh the stored sync
    // device name, and Cancel has to undo that as well.
    backup = Prefs();
    // The pages get their size before they are filled, because BuildGeneral measures the page's
    // width to place its right column.
    general.setSize (width, state.haveLanguages ? 394 : 360);
    playback.setSize (width, 130);
    record.setSize (width, 320);
    colors.setSize (width, 320);
    tabs = std::make_unique<CTabbedComponent> (juce::TabbedButtonBar::TabsAtTop, true);
    tabs->setColour (juce::TabbedComponent::backgroundColourId, juce::Colour (0x00ffffff));
    tabs->setColour (juce::TabbedComponent::outlineColourId, juce::Colour (0xffc0c0c0).withAlpha (0.5f));
    tabs->AddPage (T ("General"), juce::Colour (0x00ffffff), &general);
    tabs->AddPage (T ("Playback"), juce::Colour (0x00ffffff), &playback);
    tabs->AddPage (T ("Record"), juce::Colour (0x00ffffff), &record);
    tabs->AddPage (T ("Colors"), juce::Colour (0x00ffffff), &colors);
    addAndMakeVisible (*tabs);
    tabs->setBounds (16, 10, width, 430);
    BuildGeneral (width, right);
    BuildPlayback();
    BuildRecord();
    BuildColors();
    tabs->setCurrentTabIndex (juce::jlimit (0, 3, state.lastPage));
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

CPrefDlg::~CPrefDlg()
{
    // The pages are members of this dialog handed over by address, so the tabs let go of them
    // here, while they still exist.
    if (tabs != nullptr)
        tabs->clearTabs();
}

int CPrefDlg::CurrentPage() const { return tabs != nullptr ? tabs->getCurrentTabIndex() : 0; }

// Makes a check box bound to one preference. The pair stored in checks lets buttonClicked write
// the new state through the pointer without a branch per option. The option must outlive the
// dialog. The returned reference stays valid as the list grows, since the box itself is on the
// heap.
CCheckBox& CPrefDlg::AddCheck (CPane& page, const juce::String& text, juce::Rectangle<int> bounds, bool fitted, bool* option)
{
    auto box = std::make_unique<CCheckBox> (text);
    page.AddButton (box.get(), this, bounds, true, text, fitted ? &font : nullptr);
    box->setToggleState (*option, juce::dontSendNotification);
    checks.emplace_back (std::move (box), option);
    return *checks.back().first;
}

void CPrefDlg::BuildGeneral (int, int right)
{
    auto& p = Prefs();
    auto& page = general;
    page.AddStaticText (&musicFolderLabel, {16, 16, 200, 19}, true, T ("Default document folder"), juce::Justification::centredLeft);
    page.AddEditLabel (&musicFolder, this, {16, 36, 500, 19}, true);
    musicFolder.setText (p.MusicFolder, juce::dontSendNotification);
    page.AddButton (&browseMusic, this, {524, 34, 60, 25}, true, T ("Browse"));
    page.AddStaticText (&middleCLabel, {16, 76, 50, 19}, true, T ("Middle C is") + ":", juce::Justification::centredLeft, &font);
    const char* cs[3] = {"C3", "C4", "C5"};
    // The buttons start after the label's actual right edge, so a longer translation pushes them
    // along instead of being covered.
    int x = middleCLabel.getRight() + 8;
    for (int i = 0; i < 3; ++i, x += 50)
    {
        page.AddButton (&middleC[i], this, {x, 78, 50, 16}, true, T (cs[i]));
        middleC[i].setToggleState (p.MiddleC == i, juce::dontSendNotification);
    }
    page.AddStaticText (&noteTypeLabel, {270, 76, 100, 19}, true, T ("Note type") + ":", juce::Justification::centredLeft, &font);
    page.AddButton (&noteType, this, {noteTypeLabel.getRight() + 4, 76, 100, 20}, true,
                    T (kNoteTypes[juce::jlimit (0, 2, p.NoteNameType)]));
    // Each row gives the text, the preference it switches, its column and its y position. A new
    // plain option needs only a new row here; the click handler picks it up through the checks
    // list.
    const struct
    {
        const char* text;
        bool* option;
        bool rightColumn;
        int y;
    } rows[] = {
        {"Drag notes chromatically", &p.DragChromatic, false, 106},
        {"Skip tied notes in lyrics", &p.SkipTiedNotes, false, 126},
        {"Add double bar for key changes", &p.DoubleBar, false, 146},
        {"Advance cursor when entering notes", &p.AdvanceCursor, false, 166},
        {"Advance cursor after paste", &p.AdvanceAfterPaste, false, 186},
        {"Don't draw rehearsal mark enclosures", &p.NoRehearsalBox, false, 206},
        {"Show all controller and key switch names", &p.ShowAllPopupNames, false, 226},
        {"Save palette positions with score", &p.PalettesWithScore, false, 246},
        {"Draw slurs while inserting", &p.ManualSlurs, false, 266},
        {"Leave inserted symbol selected", &p.LeaveHilighted, true, 106},
        {"Show Undo/Redo buttons", &p.ShowUndoBtns, true, 126},
        {"Show large symbol palettes", &p.LargeTools, true, 146},
        {"Use full screen during playback", &p.PlayInFullScreen, true, 166},
        {"Open graphic data with linear view", &p.LinearHasData, true, 186},
        {"Fit imported files entirely in view", &p.FitImportedScores, true, 206},
        {"Enter note directly in Step Input", &p.StepEnterTypedPitch, true, 226},
        {"Place plugin windows on top", &p.PluginsOnTop, true, 246},
        {"Show guitar frames on new scores", &p.ShowGuitarFrames, true, 266},
        {"Arrow keys change pitch by an octave", &p.ArrowKeysChangePitch, true, 286},
        {"Arrow keys move tied notes together", &p.NudgeTiedNotes, true, 306},
    };
    // Each box is as wide as its text; the right column moves left where its widest text would
    // pass the page's edge.
    int rightX = right;
    // With a page 600 wide and a widest text of 260, the limit is 600 - 8 - 260 = 332, so a column
    // meant for 350 starts at 332. All right-hand boxes share the smallest limit and stay aligned.
    for (const auto& r : rows)
        if (r.rightColumn)
            rightX = std::min (rightX, page.getWidth() - 8 - CPane::FittedButtonWidth (font, T (r.text)));
    for (const auto& r : rows)
        AddCheck (page, T (r.text), {r.rightColumn ? std::max (rightX, 16) : 16, r.y, 200, 16}, true, r.option);
    // The minutes field and its unit label are chained to the right edge of this box, so the line
    // still reads as one sentence in any language.
    auto& save = AddCheck (page, T ("Auto save score every"), {16, 296, 200, 16}, true, &p.Save);
    page.AddNumeric (&saveMinutes, this, {save.getRight() + 2, 296, 30, 19}, true, false);
    // The stored value is brought into the range 1 to 60 for display only; the preference changes
    // when the field is edited.
    saveMinutes.SetRangeAndValue (juce::jlimit (1, 60, p.SaveMinutes), 1, 60);
    page.AddStaticText (&minutesLabel, {saveMinutes.getRight() + 4, 296, 100, 19}, true, T ("minute(s)"),
                        juce::Justification::centredLeft, &font);
    page.AddEditLabel (&autoSaveFolder, this, {16, 326, 500, 19}, true);
    autoSaveFolder.setText (p.AutoSaveFolder, juce::dontSendNotification);
    page.AddButton (&browseAutoSave, this, {524, 324, 60, 25}, true, T ("Browse"));
    if (PreferencesDialog().haveLanguages)
    {
        page.AddStaticText (&languageLabel, {16, 356, 100, 19}, true, T ("Language") + ":", juce::Justification::centredLeft, &font);
        page.AddButton (&language, this, {languageLabel.getRight() + 4, 356, 200, 20}, true, GetLanguageName (p.Language, true));
        page.AddStaticText (&rebootLabel, {language.getRight() + 10, 356, 200, 19}, true, T ("(Requires rebooting)"),
                            juce::Justification::centredLeft);
    }
}

void CPrefDlg::BuildPlayback()
{
    auto& p = Prefs();
    AddCheck (playback, T ("Play notes while inserting"), {16, 16, 200, 16}, true, &p.DragNote);
    AddCheck (playback, T ("Play entire chord while dragging notes"), {16, 36, 200, 16}, true, &p.DragChord);
    playback.AddButton (&sendSync, this, {16, 56, 200, 16}, true, T ("Send sync on") + ":", &font);
    sendSync.setToggleState (p.SendSync.get(), juce::dontSendNotification);
    // While a port is set, the device name is taken afresh from the port definitions, so the
    // button shows the port's present name rather than the stored one.
    if (p.SyncPort.get() != -1)
        p.SyncDevice = GetPortName (p.SyncPort.get(), 0);
    // The button reads "None" both when no port is set and when the port has no name.
    playback.AddButton (&syncDevice, this, {sendSync.getRight() + 4, 56, 270, 20}, true,
                        p.SyncPort.get() != -1 && p.SyncDevice.isNotEmpty() ? p.SyncDevice : T ("None"));
    AddCheck (playback, T ("Send Local off at startup"), {16, 76, 270, 16}, false, &p.LocalOff);
    AddCheck (playback, T ("Send Local on at exit"), {16, 96, 270, 16}, false, &p.LocalOn);
}

void CPrefDlg::BuildRecord()
{
    auto& p = Prefs();
    auto& split = AddCheck (record, T ("Split point is"), {16, 16, 200, 16}, true, &p.SplitEnabled);
    record.AddNumeric (&splitPitch, this, {split.getRight() + 2, 16, 40, 19}, true, false);
    splitPitch.pitchNames = true;
    splitPitch.SetRangeAndValue (juce::jlimit (0, 127, p.SplitPitch), 0, 127);
    AddCheck (record, T ("Auto transcribe"), {16, 36, 270, 16}, false, &p.Transcribe);
    AddCheck (record, T ("One voice per staff"), {36, 56, 270, 16}, false, &p.OneVoice);
    AddCheck (record, T ("Tuplets"), {36, 76, 270, 16}, false, &p.Tuplets);
    auto& staccato = AddCheck (record, T ("Add stacatto on notes shorter than"), {36, 96, 200, 16}, true, &p.Staccato);
    record.AddNumeric (&staccatoValue, this, {staccato.getRight() + 2, 96, 30, 19}, true, false);
    staccatoValue.SetRangeAndValue (juce::jlimit (1, 100, p.StaccatoValue), 1, 100);
    record.AddStaticText (&staccatoPct, {staccatoValue.getRight() + 4, 96, 50, 19}, true, "%", juce::Justification::centredLeft);
    AddCheck (record, T ("Add tenuto on notes longer than"), {36, 116, 200, 16}, true, &p.Tenuto);
    // Lined up with the staccato field above instead of following its own text, so the two
    // percentages form a column.
    record.AddNumeric (&tenutoValue, this, {staccatoValue.getX(), 116, 30, 19}, true, false);
    tenutoValue.SetRangeAndValue (juce::jlimit (1, 100, p.TenutoValue), 1, 100);
    record.AddStaticText (&tenutoPct, {tenutoValue.getRight() + 4, 116, 50, 19}, true, "%", juce::Justification::centredLeft);
    record.AddStaticText (&recordLabel, {16, 146, 80, 19}, true, T ("Record"), juce::Justification::centredLeft);
    const char* types[3] = {"All", "Only", "All Except"};
    int x = recordLabel.getRight() + 20;
    // Each button is placed from the fitted width of the one before it, with a gap of 10.
    for (int i = 0; i < 3; ++i)
    {
        record.AddButton (&filterType[i], this, {x, 148, 60, 16}, true, T (types[i]), &font);
        filterType[i].setToggleState (p.FilterType == i, juce::dontSendNotification);
        x = filterType[i].getRight() + 10;
    }
    for (int i = 0; i < kFilterKindCount; ++i)
    {
        // Seven boxes to a column: index 9 goes to x = 236 and y = 166 + 20 * 2 = 206.
        record.AddButton (&filters[i], this, {i < 7 ? 36 : 236, 166 + 20 * (i % 7), 190, 16}, true,
                          T (kFilterRows[i].name) + kFilterRows[i].number);
        filters[i].setToggleState (p.Filter[i], juce::dontSendNotification);
    }
}

void CPrefDlg::BuildColors()
{
    auto& p = Prefs();
    colors.AddGroupBox (&themeGroup, {10, 16, 290, 64}, false, T ("Theme"));
    colors.AddButton (&themes[0], this, {20, 36, 100, 16}, true, T ("Dark Grey"), &font);
    colors.AddButton (&themes[1], this, {20, 56, 100, 16}, true, T ("Slate Grey"), &font);
    for (int i = 0; i < 2; ++i)
        themes[i].setToggleState (p.Theme == i, juce::dontSendNotification);
    colors.AddStaticText (&opacityLabel, {140, 30, 120, 20}, true, T ("Dialog Opacity"), juce::Justification::centred);
    colors.addAndMakeVisible (opacity);
    opacity.setBounds (140, 52, 120, 18);
    opacity.setSliderStyle (juce::Slider::LinearHorizontal);
    opacity.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The range stops at 0.1, so the slider cannot make the dialogs fully transparent.
    opacity.setRange (0.1, 1.0, 0.1);
    opacity.setValue (juce::jlimit (0.1, 1.0, (double) p.DialogOpacity), juce::dontSendNotification);
    opacity.addListener (this);
    colors.AddGroupBox (&voiceGroup, {10, 86, 290, 220}, false, T ("Voice Colors"));
    colors.AddChild (&colorPane, 20, 116, 280, 180);
}

// Reapplies the colours from the current preferences, so the preference must be set before this is
// called. It serves the theme buttons, the opacity slider and the restore on Cancel. The owner's
// hook is optional.
void CPrefDlg::ThemeChanged()
{
    ApplyThemeColours();
    repaint();
    frame.repaint();
    if (PreferencesDialog().themeChanged)
        PreferencesDialog().themeChanged();
}

void CPrefDlg::ChooseFolder (bool music)
{
    auto& p = Prefs();
    // A reference to the preference itself, so the assignment at the end stores the chosen folder
    // for either button.
    auto& value = music ? p.MusicFolder : p.AutoSaveFolder;
    const juce::String title = music ? T ("Choose Folder") : T ("Choose Auto Save Folder");
    // juce::File expects an absolute path, so an empty or relative entry makes the chooser start
    // in the user's music folder.
    const juce::File start = value.isNotEmpty() && juce::File::isAbsolutePath (value)
                                 ? juce::File (value)
                                 : juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    juce::File chosen;
    // A hook set by the owner takes the place of the system's folder chooser. Either way, an empty
    // file means nothing was chosen and the old folder stays.
    if (PreferencesDialog().chooseFolder)
        chosen = PreferencesDialog().chooseFolder (title, start);
    else
    {
        juce::FileChooser chooser (title, start);
        if (chooser.browseForDirectory())
            chosen = chooser.getResult();
    }
    if (chosen == juce::File())
        return;
    value = chosen.getFullPathName();
    (music ? musicFolder : autoSaveFolder).setText (value, juce::dontSendNotification);
}

// Each branch deals with one control or group and returns, apart from the record filters at the
// end, which share a final step. Values are stored straight away, so Done has nothing left to
// copy.
void CPrefDlg::buttonClicked (juce::Button* button)
{
    auto& p = Prefs();
    if (button == &doneButton)
    {
        PreferencesDialog().lastPage = CurrentPage();
        // Called before the dialog closes, with the preferences already holding the new values.
        // Cancel never reaches this hook.
        if (PreferencesDialog().applied)
            PreferencesDialog().applied();
        EndModal (1);
        return;
    }
    if (button == &cancelButton)
    {
        EndModal (0);
        return;
    }
    // Covers every box made by AddCheck. Boxes and buttons added directly to a page are not in
    // this list and need their own branch below.
    for (const auto& c : checks)
        if (c.first.get() == button)
        {
            *c.second = button->getToggleState();
            return;
        }
    for (int i = 0; i < 3; ++i)
        if (button == &middleC[i])
        {
            p.MiddleC = i;
            for (int k = 0; k < 3; ++k)
                middleC[k].setToggleState (k == i, juce::dontSendNotification);
            return;
        }
    if (button == &noteType)
    {
        juce::PopupMenu menu;
        for (int i = 0; i < 3; ++i)
            menu.addItem (i + 1, T (kNoteTypes[i]), true, p.NoteNameType == i);
        // Menu ids start at 1 because JUCE returns 0 when a menu is dismissed; the stored value is
        // the id less one.
        const int n = RunChooserMenu (menu, noteType.getScreenBounds());
        if (n >= 1 && n <= 3)
        {
            p.NoteNameType = n - 1;
            noteType.setButtonText (T (kNoteTypes[n - 1]));
        }
        return;
    }
    if (button == &language)
    {
        juce::PopupMenu menu;
        // English needs no translation file and is offered as id 1, index 0. The others use their
        // language index plus one, so index 3 has id 4 and is stored as 3 again.
        menu.addItem (1, "English");
        for (const auto& l : languages)
            menu.addItem (l.first + 1, GetLanguageName (l.first, true));
        const int n = RunChooserMenu (menu, language.getScreenBounds());
        if (n >= 1 && n <= 9)
        {
            p.Language = n - 1;
            language.setButtonText (GetLanguageName (n - 1, true));
        }
        return;
    }
    if (button == &sendSync)
    {
        p.SendSync = sendSync.getToggleState();
        return;
    }
    if (button == &syncDevice)
    {
        juce::PopupMenu menu;
        menu.addItem (10000, T ("None"), true, p.SyncPort.get() == -1);
        const auto outputs = juce::MidiOutput::getAvailableDevices();
        // Device ids run from 1 to 9999 at most, which keeps them clear of 10000, the id of
        // "None". The device whose name equals the stored one is ticked.
        for (int i = 0; i < outputs.size() && i < 9999; ++i)
            menu.addItem (i + 1, outputs[i].name, true, outputs[i].name == p.SyncDevice);
        const int n = RunChooserMenu (menu, syncDevice.getScreenBounds());
        if (n <= 0)
            return;
        if (n == 10000)
        {
            p.SyncPort = -1;
            p.SyncDevice = {};
            syncDevice.setButtonText (T ("None"));
            return;
        }
        if (n - 1 < outputs.size())
        {
            const auto name = outputs[n - 1].name;
            // The preference holds a port number, so the chosen device is matched by name first.
            // If there is no match, or the port has no name, the device's own name is kept for the
            // button.
            const int port = MatchMidiOutputByName (name);
            p.SyncPort = port;
            p.SyncDevice = port >= 0 ? GetPortName (port, 0) : name;
            if (p.SyncDevice.isEmpty())
                p.SyncDevice = name;
            syncDevice.setButtonText (p.SyncDevice);
        }
        return;
    }
    if (button == &browseMusic || button == &browseAutoSave)
    {
        ChooseFolder (button == &browseMusic);
        return;
    }
    // A theme takes effect on the click, before Done, so the user can judge it on the open dialog.
    for (int i = 0; i < 2; ++i)
        if (button == &themes[i])
        {
            p.Theme = i;
            for (int k = 0; k < 2; ++k)
                themes[k].setToggleState (k == i, juce::dontSendNotification);
            ThemeChanged();
            return;
        }
    // No early return here: a click on a type button or on a filter box ends in the same copy of
    // all the boxes into the preferences. A type button changes FilterType and leaves the boxes as
    // they are.
    bool filterClick = false;
    for (int i = 0; i < 3; ++i)
        if (button == &filterType[i])
        {
            p.FilterType = i;
            for (int k = 0; k < 3; ++k)
                filterType[k].setToggleState (k == i, juce::dontSendNotification);
            filterClick = true;
        }
    for (auto& f : filters)
        filterClick = filterClick || button == &f;
    if (filterClick)
        for (int i = 0; i < kFilterKindCount; ++i)
            p.Filter[i] = filters[i].getToggleState();
}

// Stores an edited number at once, like the buttons do. Each field was given its range when it was
// built.
void CPrefDlg::labelTextChanged (juce::Label* label)
{
    auto& p = Prefs();
    if (label == &saveMinutes)
        p.SaveMinutes = saveMinutes.GetValue();
    else if (label == &splitPitch)
        p.SplitPitch = splitPitch.GetValue();
    else if (label == &staccatoValue)
        p.StaccatoValue = staccatoValue.GetValue();
    else if (label == &tenutoValue)
        p.TenutoValue = tenutoValue.GetValue();
}

void CPrefDlg::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &opacity)
        return;
    Prefs().DialogOpacity = (float) opacity.getValue();
    // Opacity goes through the theme path, so the dialog and the owner follow while the slider
    // moves.
    ThemeChanged();
}

// Both Done and Cancel end here, which makes it the one place where changes are undone. The page
// is noted first, so the dialog reopens on it even after Cancel.
void CPrefDlg::EndModal (int result)
{
    PreferencesDialog().lastPage = CurrentPage();
    if (result <= 0)
    {
        // The backup goes back before ThemeChanged, which reads the preferences; in the other
        // order a tried-out theme would stay on screen. Assigning the whole object undoes every
        // page at once.
        Prefs() = backup;
        ThemeChanged();
    }
    CDialog::EndModal (result);
}

// The result is not needed: by the time the dialog returns, the preferences hold either the new
// values or the restored ones.
void RunPreferencesDialog()
{
    CPrefDlg dialog (GetDataFolder ("Resources").getChildFile ("Languages"));
    dialog.RunWithTitle ("Preferences");
}
} // namespace kantorel
