/*
 * Builds the dialog's table and keeps its choices in a working copy, so the caller's rows change
 * only when the dialog is confirmed. Each line owns its widgets and its own TRemapRow; the combos
 * are views of that row. User choices arrive in comboBoxChanged and go through SetRowDevice or
 * SetRowProgram, which update row and combo together. Combo item ids are offsets into deviceList,
 * so the list must not change after the constructor. Names come from the RemapPlayback hooks, with
 * plain numbers where a hook is empty.
 */
#include "edit/RemapPlaybackDlg.h"

#include "model/Score.h"
#include "model/Track.h"

namespace kantorel
{
namespace
{
constexpr int kRowHeight = 24;
constexpr int kShownRows = 20;
constexpr int kWidth = 760;
constexpr int kButtonsWidth = 110; // Done and Cancel at the right of the rows
// Combo item ids: 1 is "None", device k is k + 2; program p is p + 2.
constexpr int kNoneItem = 1;

juce::String PortName (int port)
{
    if (port < 0)
        return "None";
    const auto& name = RemapPlayback().portName;
    return name ? name (port) : juce::String (port);
}

// Falls back to the number counted from 1 when the hook is empty or has no name, so program 0 then
// shows "1".
juce::String ProgramText (int port, int definition, int program)
{
    if (program < 0)
        return "None";
    const auto& name = RemapPlayback().programName;
    const auto text = name ? name (port, definition, program) : juce::String();
    return text.isNotEmpty() ? text : juce::String (program + 1);
}
} // namespace

CSoundsDlg::CSoundsDlg (CScore& score, const std::vector<TRemapRow>& rows, const std::vector<TRemapDevice>& devices)
    : CDialog ("Remap Playback"), deviceList (devices)
{
    // The frame grows with the rows only up to 20: 5 rows give a height of 90 + 5 * 24 = 210,
    // while 20 rows or more stay at 570 and scroll.
    const int shown = std::min<int> (kShownRows, (int) rows.size());
    SetDialogSize (kWidth + kButtonsWidth, 90 + shown * kRowHeight);
    BuildControls();
    AddStaticText (&setAllText, {10, 10, 180, 20}, true, "Set all output devices to", juce::Justification::centredLeft);
    AddComboBox (&setAll, this, {195, 10, 220, 20}, true);
    setAll.addItem ("None", kNoneItem);
    for (size_t k = 0; k < deviceList.size(); ++k)
        setAll.addItem (deviceList[k].name, (int) k + 2);
    // Headings and row cells share these x offsets. They line up because the viewport starts at x
    // 0 of the dialog.
    const int columns[] = {10, 130, 270, 330, 480, 620};
    const auto head = [this, &columns] (CLabel& label, int c, int w, const char* text)
    { AddStaticText (&label, {columns[c], 40, w, 20}, true, text, juce::Justification::centredLeft); };
    head (headTrack, 0, 115, "Track");
    head (headDevice, 1, 135, "Device");
    head (headLibrary, 2, 55, "Library");
    head (headInstrument, 3, 145, "Instrument");
    head (headNewDevice, 4, 135, "New Device");
    head (headNewInstrument, 5, 130, "New Instrument");

    lines.resize (rows.size());
    for (size_t j = 0; j < rows.size(); ++j)
    {
        auto& line = lines[j];
        line.row = rows[j];
        const int y = (int) j * kRowHeight;
        // Rows pair with tracks by index; a row without a track gets an empty name.
        const auto* track = score.GetTracks().GetAt ((int) j);
        const auto label = [this, y, &columns] (std::unique_ptr<CLabel>& l, int c, int w, const juce::String& text)
        {
            l = std::make_unique<CLabel>();
            rowsPane.AddStaticText (l.get(), {columns[c], y, w, 20}, true, text, juce::Justification::centredLeft);
        };
        label (line.track, 0, 115, track != nullptr ? track->GetName (false) : juce::String());
        label (line.device, 1, 135, PortName (rows[j].device));
        label (line.library, 2, 55, juce::String (rows[j].definition + 1));
        label (line.instrument, 3, 145, ProgramText (rows[j].device, rows[j].definition, rows[j].program));
        line.newDevice = std::make_unique<CComboBox>();
        rowsPane.AddComboBox (line.newDevice.get(), this, {columns[4], y, 135, 20}, true);
        line.newDevice->addItem ("None", kNoneItem);
        for (size_t k = 0; k < deviceList.size(); ++k)
            line.newDevice->addItem (deviceList[k].name, (int) k + 2);
        // A port the list does not offer (an existing plug-in node) is shown as it is.
        if (DeviceItem (line.row.device) == 0)
            line.newDevice->addItem (PortName (line.row.device), (int) deviceList.size() + 2);
        line.newDevice->setSelectedId (DeviceItem (line.row.device) != 0 ? DeviceItem (line.row.device)
                                                                         : (int) deviceList.size() + 2,
                                       juce::dontSendNotification);
        line.newInstrument = std::make_unique<CComboBox>();
        rowsPane.AddComboBox (line.newInstrument.get(), this, {columns[5], y, 130, 20}, true);
        FillInstruments (line);
    }
    // The pane has the full height of all rows and the viewport shows a part of it: 50 rows make a
    // pane of 1200 behind a window of 480.
    rowsPane.setSize (kWidth - 20, (int) rows.size() * kRowHeight);
    viewport.setViewedComponent (&rowsPane, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setBounds (0, 66, kWidth, shown * kRowHeight);
    addAndMakeVisible (viewport);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

// The viewport only borrows rowsPane, which is a member (the false tells it not to delete it), so
// it is detached before the members go.
CSoundsDlg::~CSoundsDlg() { viewport.setViewedComponent (nullptr, false); }

// Gives 0 for a port the list does not offer, which is never a valid item id; callers use it as
// the "unknown" answer. The device at index 2 gives item 4.
int CSoundsDlg::DeviceItem (int port) const
{
    if (port < 0)
        return kNoneItem;
    for (size_t k = 0; k < deviceList.size(); ++k)
        if (deviceList[k].port == port)
            return (int) k + 2;
    return 0;
}

// The names depend on the row's device and definition, so the whole list is rebuilt whenever
// either changes. Selecting without notification keeps this from coming back through
// comboBoxChanged.
void CSoundsDlg::FillInstruments (TLine& line)
{
    auto& box = *line.newInstrument;
    box.clear (juce::dontSendNotification);
    box.addItem ("None", kNoneItem);
    for (int p = 0; p < 128; ++p)
        box.addItem (ProgramText (line.row.device, line.row.definition, p), p + 2);
    // Only the shown choice is masked to 0..127; the row keeps its program as it was until another
    // one is picked.
    box.setSelectedId (line.row.program < 0 ? kNoneItem : (line.row.program & 0x7f) + 2, juce::dontSendNotification);
}

std::vector<TRemapRow> CSoundsDlg::GetRows() const
{
    std::vector<TRemapRow> out;
    for (const auto& line : lines)
        out.push_back (line.row);
    return out;
}

// The old port must still be in the row for the comparison, and FillInstruments reads the new
// device and definition, so the order of these steps matters. The program number is kept across a
// change of device.
void CSoundsDlg::SetRowDevice (int row, int port)
{
    if (row < 0 || row >= (int) lines.size())
        return;
    const int item = DeviceItem (port);
    if (item == 0)
        return;
    auto& line = lines[(size_t) row];
    if (line.row.device != port)
        line.row.definition = 0; // another device's definitions do not apply
    line.row.device = port;
    line.newDevice->setSelectedId (item, juce::dontSendNotification);
    FillInstruments (line);
}

void CSoundsDlg::SetRowProgram (int row, int program)
{
    if (row < 0 || row >= (int) lines.size() || program < -1 || program > 127)
        return;
    auto& line = lines[(size_t) row];
    line.row.program = program;
    line.newInstrument->setSelectedId (program < 0 ? kNoneItem : program + 2, juce::dontSendNotification);
}

// Port -1 passes the check, as it maps to the "None" item, and takes the output from every row.
void CSoundsDlg::SetAllDevices (int port)
{
    if (DeviceItem (port) == 0)
        return;
    for (int j = 0; j < (int) lines.size(); ++j)
        SetRowDevice (j, port);
}

// setAll is handled first because it has no line of its own. An instrument item is turned back
// into a program by subtracting 2, so "None" (1) becomes -1 and item 2 becomes program 0.
void CSoundsDlg::comboBoxChanged (juce::ComboBox* box)
{
    const auto portOf = [this] (int item) { return item == kNoneItem ? -1 : deviceList[(size_t) item - 2].port; };
    // Lets through only ids that portOf can index; 0, which a combo reports with nothing selected,
    // is refused too.
    const auto inList = [this] (int item) { return item == kNoneItem || (item >= 2 && item < (int) deviceList.size() + 2); };
    if (box == &setAll)
    {
        if (inList (setAll.getSelectedId()))
            SetAllDevices (portOf (setAll.getSelectedId()));
        return;
    }
    for (int j = 0; j < (int) lines.size(); ++j)
    {
        auto& line = lines[(size_t) j];
        if (box == line.newDevice.get() && inList (box->getSelectedId()))
            SetRowDevice (j, portOf (box->getSelectedId()));
        else if (box == line.newInstrument.get() && box->getSelectedId() > 0)
            SetRowProgram (j, box->getSelectedId() - 2);
    }
}

// Without a devices hook the list is empty, and each row then offers "None" and its present port.
bool RunSoundsDialog (CScore& score, std::vector<TRemapRow>& rows)
{
    const auto& list = RemapPlayback().devices;
    CSoundsDlg dialog (score, rows, list ? list() : std::vector<TRemapDevice> {});
    if (dialog.RunWithTitle ("Remap Playback") != 1)
        return false;
    rows = dialog.GetRows();
    return true;
}
} // namespace kantorel
