/*
 * Lets the user switch MIDI devices, choose an instrument definition for each output, watch input
 * arrive and play a test note, all on copies of the engine's records. Run builds the controls,
 * opens the inputs and starts the light timer, then either writes the copies back or puts the
 * engine's own input settings in force again. Clicks in the lists come back to the dialog, which
 * changes the copies and calls Refresh so that all panes show the same rows. Row numbers tie the
 * parts together: a row of the outputs is also the row of its definition, its arrow and its port.
 */
#include "audio/MidiSettingsDlg.h"

#include "audio/AudioEngine.h"
#include "audio/PluginWindow.h"
#include "platform/AppFolders.h"
#include "playback/Midi.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
// Painting and hit-testing share these widths, so a change moves the "Enabled" text and its click
// zone together.
constexpr int kEnableColumn = 80;
constexpr int kRemoveWidth = 20;
constexpr int kListWidth = 290;
constexpr int kDefinitionWidth = 230;
constexpr int kLightMs = 100;

juce::Colour TextColour()
{
    return ThemeColour (ThemeRole::Text);
}
juce::Colour Dimmed()
{
    return TextColour().withAlpha (0.6f);
}
} // namespace

// ---- lists

CDevicesPane::CDevicesPane (CMIDISettingsDlg& d, int k) : dialog (d), kind (k)
{
    setModel (this);
    setRowHeight (18);
}

// The definitions list has no records of its own: it counts the outputs, so both lists stay the
// same length.
int CDevicesPane::getNumRows()
{
    return (int) (kind == kInputs ? dialog.Inputs().size() : dialog.Outputs().size());
}

void CDevicesPane::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    const auto& list = kind == kInputs ? dialog.Inputs() : dialog.Outputs();
    if (row < 0 || row >= (int) list.size())
        return;
    const auto& r = list[(size_t) row];
    g.setFont (juce::Font (14.0f));
    if (kind == kDefinitions)
    {
        g.setColour (r.userName.isEmpty() ? Dimmed() : TextColour());
        g.drawText (r.userName.isEmpty() ? juce::String ("none") : r.userName, 4, 0, width - 8, height,
                    juce::Justification::centredLeft, true);
        return;
    }
    // An absent device reads "Disabled" even while its enabled flag is set, because a click flips
    // the flag whatever the device's presence.
    const bool on = r.enabled && r.present;
    g.setColour (on ? TextColour() : Dimmed());
    g.drawText (on ? "Enabled" : "Disabled", 4, 0, kEnableColumn - 4, height, juce::Justification::centredLeft, true);
    g.setColour (r.name.isEmpty() ? Dimmed() : TextColour());
    g.drawText (r.name.isEmpty() ? juce::String ("none") : r.name, kEnableColumn, 0,
                width - kEnableColumn - kRemoveWidth, height, juce::Justification::centredLeft, true);
    if (!r.present)
    {
        // The cross that removes a device this machine does not have.
        const auto box =
            juce::Rectangle<float> ((float) (width - kRemoveWidth + 5), (float) height / 2.0f - 5.0f, 10.0f, 10.0f);
        // The box lies inside the removal zone: in a row 290 wide and 18 high it spans x 275 to
        // 285 and y 4 to 14, while the zone begins at x 270.
        g.setColour (Dimmed());
        g.drawRect (box);
        g.drawLine (box.getX() + 2, box.getY() + 2, box.getRight() - 2, box.getBottom() - 2);
        g.drawLine (box.getRight() - 2, box.getY() + 2, box.getX() + 2, box.getBottom() - 2);
    }
}

void CDevicesPane::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (kind != kDefinitions)
    {
        dialog.ClickDeviceRow (kind, row, e.x, getVisibleRowWidth());
        return;
    }
    if (row < 0 || row >= (int) dialog.Outputs().size())
        return;
    juce::StringArray names;
    auto menu = BuildDefinitionMenu (GetSoundMapsFolder(), names);
    // The call blocks until the menu closes. A dismissed menu gives 0, which matches neither
    // branch below and leaves the definition as it was; 3 picks names[1].
    const int chosen = menu.showMenu (juce::PopupMenu::Options().withTargetComponent (this));
    if (chosen == 1)
        dialog.SetDefinition (row, {});
    else if (chosen >= 2 && chosen - 2 < names.size())
        dialog.SetDefinition (row, names[chosen - 2]);
}

juce::PopupMenu BuildDefinitionMenu (const juce::File& soundMaps, juce::StringArray& names)
{
    names.clear();
    juce::PopupMenu menu;
    menu.addItem (1, "None");
    if (!soundMaps.isDirectory())
        return menu;
    auto folders = soundMaps.findChildFiles (juce::File::findDirectories, false);
    folders.sort();
    for (const auto& folder : folders)
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*.xml");
        files.sort();
        juce::PopupMenu sub;
        for (const auto& f : files)
        {
            // The name goes in before the id is computed, so the first file gets id 2. The
            // numbering runs on across folders: if the first holds two files (2 and 3), the next
            // starts at 4.
            names.add (f.getFileNameWithoutExtension());
            sub.addItem (names.size() + 1, f.getFileNameWithoutExtension());
        }
        menu.addSubMenu (folder.getFileName(), sub);
    }
    return menu;
}

// ---- panes

void CMIDISettingsDlg::CActivityPane::paint (juce::Graphics& g)
{
    // The height comes from the input list so that each dot sits level with its device's row.
    const int rowHeight = dialog.inputList.getRowHeight();
    for (int row = 0; row < (int) dialog.Inputs().size() && row < (int) lights.size(); ++row)
    {
        const auto dot =
            juce::Rectangle<float> (4.0f, (float) (row * rowHeight) + (float) rowHeight / 2.0f - 5.0f, 10.0f, 10.0f);
        // withAlpha replaces the alpha rather than scaling it, so an unlit dot is drawn at 0.25,
        // not at 0.6 times 0.25.
        g.setColour (lights[(size_t) row] ? juce::Colours::red : Dimmed().withAlpha (0.25f));
        g.fillEllipse (dot);
    }
}

void CMIDISettingsDlg::CPlayPane::paint (juce::Graphics& g)
{
    for (int row = 0; row < rowCount; ++row)
    {
        const float top = (float) (row * rowHeight);
        juce::Path arrow;
        arrow.addTriangle (1.0f, top + 4.0f, 1.0f, top + (float) rowHeight - 4.0f, (float) getWidth() - 1.0f,
                           top + (float) rowHeight / 2.0f);
        g.setColour (row < (int) pressed.size() && pressed[(size_t) row] ? juce::Colours::red : TextColour());
        g.fillPath (arrow);
    }
}

void CMIDISettingsDlg::CPlayPane::mouseDown (const juce::MouseEvent& e)
{
    // The lower bound of 1 keeps the division valid for a zero row height. With rows of 18, a
    // click at y 40 falls in row 2.
    const int row = e.y / juce::jmax (1, rowHeight);
    if (row >= 0 && row < rowCount)
        dialog.PressOutputRow (row);
}

void CMIDISettingsDlg::CPlayPane::mouseUp (const juce::MouseEvent&)
{
    // The release goes to the row that was pressed, not the one under the mouse now, so dragging
    // off the arrow still ends the right note.
    if (pressedRow >= 0)
        dialog.ReleaseOutputRow (pressedRow);
}

// ---- dialog

CMIDISettingsDlg::CMIDISettingsDlg (CAudioDeviceEngine& e) : CDialog ("MIDI Settings"), engine (e)
{
    engine.ReadMidiDeviceState (inputs, outputs);
    // The callback must be in place before the timer starts, since timerCallback calls it without
    // checking, and calling an empty std::function throws.
    lightTimer.tick = [this] { UpdateLights(); };
}

CMIDISettingsDlg::~CMIDISettingsDlg()
{
    // The tick uses this dialog and its panes, so it is stopped before any of them goes away.
    lightTimer.stopTimer();
    // A held test note is let go.
    if (playPane.pressedRow >= 0)
        ReleaseOutputRow (playPane.pressedRow);
}

// Definitions give null, which makes ClickDeviceRow ignore that kind.
std::vector<TMidiDeviceRecord>* CMIDISettingsDlg::ListOf (int kind)
{
    return kind == CDevicesPane::kInputs ? &inputs : kind == CDevicesPane::kOutputs ? &outputs : nullptr;
}

void CMIDISettingsDlg::Build()
{
    SetDialogSize (620 - 20, 480 - 44);
    BuildControls();
    // With rows of 18 each list is 144 high, which makes the dialog 600 by 414. The inputs then
    // span y 30 to 174 and the outputs y 234 to 378.
    const int inHeight = CDevicesPane::kRows * inputList.getRowHeight();
    const int outHeight = CDevicesPane::kRows * outputList.getRowHeight();
    SetDialogSize (620 - 20, inHeight + outHeight + 170 - 44);
    setSize (620 - 20, inHeight + outHeight + 170 - 44);

    inputList.setBounds (16, 30, kListWidth, inHeight);
    activityPane.setBounds (inputList.getRight() + 4, 30, 20, inHeight);
    const int outTop = inputList.getBottom() + 60;
    outputList.setBounds (16, outTop, kListWidth, outHeight);
    playPane.setBounds (outputList.getRight() + 10, outTop, 12, outHeight);
    definitionList.setBounds (outputList.getRight() + 30, outTop, kDefinitionWidth, outHeight);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&inputList, &activityPane, &outputList, &playPane, &definitionList})
        addAndMakeVisible (c);
    // The arrows take the list's row height here, before the first paint; the pane's default of 1
    // would squeeze them together and send clicks to the wrong rows.
    playPane.rowHeight = outputList.getRowHeight();
    Refresh();

    // Every input is opened so that its light can show what arrives.
    engine.EnableAllMidiInputs();
    // Forgets any device noted earlier, so that the first tick lights only what arrives from now
    // on.
    TheMidi().NoteInputDevice (-1);
    lightTimer.startTimer (kLightMs);
}

void CMIDISettingsDlg::paint (juce::Graphics& g)
{
    CDialog::paint (g);
    g.setColour (TextColour());
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawText ("Input Devices", inputList.getX(), inputList.getY() - 20, kListWidth, 18,
                juce::Justification::centredLeft);
    g.drawText ("Output Devices", outputList.getX(), outputList.getY() - 20, kListWidth, 18,
                juce::Justification::centredLeft);
    g.drawText ("Instrument Name", definitionList.getX(), definitionList.getY() - 20, kDefinitionWidth, 18,
                juce::Justification::centredLeft);
    g.setFont (juce::Font (13.0f));
    const int helpX = activityPane.getRight() + 16;
    const int helpWidth = juce::jmax (40, getWidth() - helpX - 10);
    g.drawText ("Play a note on your MIDI keyboard.", helpX, inputList.getY() + 50, helpWidth, 18,
                juce::Justification::centredLeft);
    g.drawText ("A red light should blink beside the device.", helpX, inputList.getY() + 68, helpWidth, 18,
                juce::Justification::centredLeft);
    g.drawText ("Click the arrow beside a device to play a note.", outputList.getX(), outputList.getBottom() + 8,
                getWidth() - 30, 18, juce::Justification::centredLeft);
    g.drawText ("You should hear the note if it was received.", outputList.getX(), outputList.getBottom() + 26,
                getWidth() - 30, 18, juce::Justification::centredLeft);
}

// Has to follow every change to the records: the arrows' row count is a copy, and the lists learn
// of added or removed rows only through updateContent.
void CMIDISettingsDlg::Refresh()
{
    inputRows = (int) inputs.size();
    outputRows = definitionRows = (int) outputs.size();
    playPane.rowCount = outputRows;
    for (auto* list : {&inputList, &outputList, &definitionList})
    {
        list->updateContent();
        list->repaint();
    }
    playPane.repaint();
    activityPane.repaint();
}

void CMIDISettingsDlg::ClickDeviceRow (int kind, int row, int x, int rowWidth)
{
    auto* list = ListOf (kind);
    if (list == nullptr || row < 0 || row >= (int) list->size())
        return;
    auto& r = (*list)[(size_t) row];
    // The enable zone is tested first and wins where the two overlap. In a row 290 wide the
    // removal zone starts at x 270; a click between the zones changes nothing.
    if (x >= 0 && x < kEnableColumn)
        r.enabled = !r.enabled;
    else if (!r.present && x >= rowWidth - kRemoveWidth)
        list->erase (list->begin() + row);
    Refresh();
}

void CMIDISettingsDlg::SetDefinition (int row, const juce::String& name)
{
    if (row < 0 || row >= (int) outputs.size())
        return;
    outputs[(size_t) row].userName = name;
    Refresh();
}

// The output rows stand in port order (the players, then the system outputs): the row is
// the port. A row of a device this machine lacks reaches nothing.
void CMIDISettingsDlg::PressOutputRow (int row)
{
    if (row < 0 || row >= (int) outputs.size() || row >= (int) playPane.pressed.size())
        return;
    // Only one test note is held at a time. Letting the old one go first ensures its note-off is
    // sent before pressedRow is overwritten.
    if (playPane.pressedRow >= 0)
        ReleaseOutputRow (playPane.pressedRow);
    playPane.pressedRow = row;
    playPane.pressed[(size_t) row] = true;
    if (outputs[(size_t) row].present)
        engine.SendToPort (row, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    playPane.repaint();
}

void CMIDISettingsDlg::ReleaseOutputRow (int row)
{
    // The pressed bit makes a second release of the same row do nothing, so each press gets at
    // most one note-off.
    if (row < 0 || row >= (int) playPane.pressed.size() || !playPane.pressed[(size_t) row])
        return;
    playPane.pressed[(size_t) row] = false;
    if (playPane.pressedRow == row)
        playPane.pressedRow = -1;
    // The state above is cleared even when nothing can be sent. The status byte 0x80 is a note-off
    // on channel 1, matching the note-on's channel.
    if (row < (int) outputs.size() && outputs[(size_t) row].present)
        engine.SendToPort (row, 0, juce::MidiMessage (0x80, 60, 0));
    playPane.repaint();
}

void CMIDISettingsDlg::UpdateLights()
{
    auto& midi = TheMidi();
    const int device = midi.GetInputDevice();
    auto& pane = activityPane;
    if (device >= 0)
    {
        // Taken: the next tick sees only what arrives after this one.
        midi.NoteInputDevice (-1);
        // A device number past the 256 lights is consumed but shows nothing.
        if (device < (int) pane.lights.size())
        {
            pane.lights[(size_t) device] = true;
            pane.anyLit = true;
        }
    }
    else if (pane.anyLit)
    {
        // Lights add up while every tick finds input: device 0 on one tick and device 2 on the
        // next leave both lit. The first quiet tick puts them all out.
        pane.lights.reset();
        pane.anyLit = false;
    }
    pane.repaint();
}

void CMIDISettingsDlg::StoreLists()
{
    engine.WriteMidiDeviceState (inputs, outputs);
}

bool CMIDISettingsDlg::Run()
{
    Build();
    const bool done = RunWithTitle ("MIDI Settings") == 1;
    // Stopped before the records are handled, so no tick runs once the dialog has closed.
    lightTimer.stopTimer();
    if (done)
        StoreLists();
    else
        engine.ApplyMidiInputRecords (engine.GetInputRecords());
    return done;
}

void ShowMidiSettings()
{
    auto* engine = TheAudioEngine();
    if (engine == nullptr || !HasScreen())
        return;
    CMIDISettingsDlg dialog (*engine);
    dialog.Run();
}

void InstallMidiSettingsDialog (const TMidiHandlerSetter& setHandler)
{
    // An empty setter is passed over, and the handler ignores its two arguments.
    if (setHandler)
        setHandler ("MIDI settings", [] (int, int) { ShowMidiSettings(); });
}
} // namespace kantorel
