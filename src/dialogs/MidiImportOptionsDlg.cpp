/*
 * Lets the user settle, record by record, how a MIDI file is to be imported, by showing the import
 * state as a table and writing changes straight back into it. Opening the dialog has the options
 * guessed, sorts the records and fills the table; a click on a cell then goes through ClickCell,
 * which changes the record and refreshes the Done button. Sorting moves the records themselves, so
 * a table row is an index into state.tracks and can stand for another record after a switch is
 * clicked. The score order switch is stored outside the dialog and outlasts it.
 */
#include "dialogs/MidiImportOptionsDlg.h"

#include "exchange/MidiImport.h"
#include "widgets/ChooserState.h"
#include "widgets/Label.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
ImportDialogState importDialogState;
const char* const kClefs[5] = {"Treble", "Bass", "Alto", "Tenor", "Perc."};
// The index is the stored quantize value q, whose note is the 2^(q-1)th part of a whole note: 2
// gives Half, 5 gives 16th. The first two entries stay blank because 2 is the lowest value in use.
const char* const kQuantize[8] = {"", "", "Half", "Quarter", "Eighth", "16th", "32nd", "64th"};
const char* const kTitles[9] = {"Track", "Name", "Clef", "Voices", "Split", "Quantize", "Transcribe", "Sustain", "Volume"};
const int kWidths[9] = {38, 160, 44, 48, 40, 56, 68, 68, 68};
} // namespace

ImportDialogState& ImportDialog() { return importDialogState; }

// The table row supplies the offset inside the family: program 40 falls in 40 to 45, so its key is
// 2 * 128 - 36 + 40 = 260, just behind programs 48 to 51 with 256 to 259. Program 96 uses the
// negative sign and gets 9 * 128 + 112 - 96 = 1168.
int ImportOrderKey (int program, int mainChannel)
{
    // Channels count from 0 here, so 9 is the drum channel; its program is ignored, which lets
    // callers pass -1.
    if (mainChannel == 9)
        return 3 * 128;
    struct TRow
    {
        int first, last, family, base, sign;
    };
    // position = base + sign * program
    static constexpr TRow rows[] = {
        {64, 71, 0, -60, 1}, {72, 79, 0, -72, 1}, {56, 63, 1, -56, 1}, {48, 51, 2, -48, 1}, {40, 45, 2, -36, 1},
        {47, 47, 3, -31, 1}, {112, 119, 3, -112, 1}, {8, 15, 4, 0, 1}, {0, 7, 5, 0, 1}, {16, 23, 5, -8, 1},
        {46, 46, 5, -30, 1}, {24, 31, 6, -24, 1}, {32, 39, 6, -24, 1}, {52, 55, 7, -52, 1}, {104, 111, 8, -104, 1},
        {80, 87, 9, -80, 1}, {88, 95, 9, -80, 1}, {96, 103, 9, 112, -1}, {120, 127, 10, -120, 1},
    };
    for (const auto& r : rows)
        if (program >= r.first && program <= r.last)
            return r.family * 128 + r.base + r.sign * program;
    return -1;
}

int ImportMainChannel (const TMidiImportTrack& track)
{
    int main = juce::jlimit (0, 15, track.channel), most = -1;
    for (int c = 0; c < 16; ++c)
        if (track.stats[(size_t) c].notes > most)
        {
            most = track.stats[(size_t) c].notes;
            main = c;
        }
    return main;
}

// Sorts in place by swaps, with the import flag ranking above the key. That holds with scoreOrder
// off too, where the key is the record's index and records not imported still end up behind the
// others. A count larger than the array is cut to the array's size.
void OrderImportTracks (TMidiImport& state, bool scoreOrder)
{
    const int count = juce::jmin (state.count, (int) state.tracks.size());
    auto& t = state.tracks;
    auto keyOf = [&] (const TMidiImportTrack& r)
    {
        if (! scoreOrder)
            return r.index;
        const int main = state.mapChannelsToStaves ? juce::jlimit (0, 15, r.channel) : ImportMainChannel (r);
        const int program = r.stats[(size_t) main].program;
        // A negative program gives no key, except on the drum channel, where the program does not
        // matter.
        return main == 9 ? ImportOrderKey (-1, 9) : program < 0 ? -1 : ImportOrderKey (program, main);
    };
    // Each walk swaps at most one pair, then starts again from the top; the walk ends
    // when nothing is out of order (at most count² walks).
    for (int guard = 0; guard < count * count + 1; ++guard)
    {
        bool swapped = false;
        int lastKey = -1, lastRow = -1;
        for (int i = 0; i < count && ! swapped; ++i)
        {
            // An imported row directly under one that is not imported moves up one place per walk,
            // so unimported rows sink to the end and keep their order among themselves.
            if (i > 0 && t[(size_t) i].import && ! t[(size_t) (i - 1)].import)
            {
                std::swap (t[(size_t) i], t[(size_t) (i - 1)]);
                swapped = true;
                break;
            }
            if (! t[(size_t) i].import)
                continue;
            const int key = keyOf (t[(size_t) i]);
            if (key < 0)
                continue;
            // The partner is the last row with a key, not simply the row above: keys 5, none, 3
            // become 3, none, 5. Equal keys are left alone, which keeps their order and lets the
            // walks come to an end.
            if (lastRow >= 0 && key < lastKey)
            {
                std::swap (t[(size_t) i], t[(size_t) lastRow]);
                swapped = true;
                break;
            }
            lastKey = key;
            lastRow = i;
        }
        if (! swapped)
            return;
    }
}

CImportDlg::CImportDlg (TMidiImport& s, const juce::String&) : CDialog ("Importing"), state (s)
{
    const int rows = Rows();
    // The window grows with the table up to 20 rows, so five rows give a height of 22 * 5 + 160 =
    // 270. Beyond that the list scrolls, and 18 more pixels of width make room for the scroll bar.
    const int shown = juce::jlimit (1, 20, rows);
    int width = 0;
    for (int w : kWidths)
        width += w;
    SetDialogSize (rows > 20 ? 728 : 710, 22 * shown + 160);
    BuildControls();
    AddButton (&scoreOrder, this, {16, 10, 200, 16}, true, "Score Order");
    AddButton (&hideEmpty, this, {16, 30, 200, 16}, true, "Hide Empty Staves");
    AddButton (&mapChannels, this, {16, 50, 200, 16}, true, "Map Channels to Staves");
    // Set without notification, since a click message would start a sort or a new guess while the
    // dialog is still being built.
    scoreOrder.setToggleState (ImportDialog().scoreOrder, juce::dontSendNotification);
    hideEmpty.setToggleState (state.hideEmptyStaves, juce::dontSendNotification);
    mapChannels.setToggleState (state.mapChannelsToStaves, juce::dontSendNotification);
    addAndMakeVisible (table);
    table.setModel (this);
    table.setHeaderHeight (20);
    table.setRowHeight (22);
    // Column ids run from 1 because the JUCE header does not accept 0. CellText, paintCell and
    // ClickCell go by these ids, so dragging a column elsewhere changes nothing for them.
    for (int c = 0; c < 9; ++c)
        table.getHeader().addColumn (kTitles[c], c + 1, kWidths[c], 30, -1,
                                     juce::TableHeaderComponent::visible | juce::TableHeaderComponent::draggable
                                         | juce::TableHeaderComponent::appearsOnColumnMenu);
    table.setBounds (16, 80, width + (rows > 20 ? 18 : 0), 22 * shown + 20);
    if (state.header.format == 1 && state.header.tracks - 1 > kMaxMidiRecords)
    {
        AddStaticText (&reduction, {190, 22 * shown + 160 - 18, 300, 19}, true,
                       "Note: The number of tracks that can be read was reduced by "
                           + juce::String (state.header.tracks - 1 - kMaxMidiRecords),
                       juce::Justification::centredLeft);
    }
    GuessImportOptions (state);
    OrderImportTracks (state, ImportDialog().scoreOrder);
    table.updateContent();
    UpdateDone();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

// The table is destroyed after this body has run, so it is detached first and cannot call back
// into a dialog that is being torn down.
CImportDlg::~CImportDlg() { table.setModel (nullptr); }

// Held between 0 and the array size, so a row index below it is valid in state.tracks.
int CImportDlg::Rows() const { return juce::jlimit (0, (int) state.tracks.size(), state.count); }
int CImportDlg::getNumRows() { return Rows(); }

void CImportDlg::UpdateDone()
{
    bool any = false;
    for (int i = 0; i < Rows(); ++i)
        any = any || state.tracks[(size_t) i].import;
    doneButton.setEnabled (any);
    table.repaint();
}

juce::String CImportDlg::CellText (int row, int columnId) const
{
    if (row < 0 || row >= Rows())
        return {};
    const auto& r = state.tracks[(size_t) row];
    switch (columnId)
    {
        case 1: return juce::String (row + 1) + (r.import ? " +" : "");
        case 2: return r.name;
        case 3: return kClefs[juce::jlimit (0, 4, r.clef)];
        case 4: return r.voices != 0 ? "Multiple" : "Single";
        case 5: return r.splitKey < 0 ? juce::String ("None") : DefaultPitchName (r.splitKey);
        case 6: return kQuantize[juce::jlimit (2, 7, r.quantize)];
        case 7: return r.transcribe ? "Auto" : "Manual";
        case 8: return r.pedalMarks ? "Pedal Mark" : "-";
        case 9: return r.modWheel ? "Mod Wheel" : "-";
        default: return {};
    }
}

void CImportDlg::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    g.fillAll (findColour (juce::ListBox::backgroundColourId).withAlpha (selected ? 0.5f : 0.25f));
}

void CImportDlg::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    g.setFont (13.0f);
    g.setColour (selected ? findColour (juce::TextEditor::highlightedTextColourId) : findColour (juce::Label::textColourId));
    const auto text = columnId == 1 ? juce::String (row + 1) : CellText (row, columnId);
    if (columnId == 1 && row >= 0 && row < Rows() && state.tracks[(size_t) row].import)
    {
        // The row number, then a tick for an imported track.
        g.drawText (text, 4, 0, 16, height, juce::Justification::centredLeft, false);
        juce::Path tick;
        tick.startNewSubPath (22.0f, (float) height * 0.5f);
        tick.lineTo (26.0f, (float) height * 0.5f + 4.0f);
        tick.lineTo (33.0f, (float) height * 0.5f - 5.0f);
        g.strokePath (tick, juce::PathStrokeType (2.0f));
    }
    else if (columnId == 1)
        g.drawText (text, 4, 0, 16, height, juce::Justification::centredLeft, false);
    else if (columnId == 2)
        g.drawText (text, 3, 0, width - 4, height, juce::Justification::centredLeft, true);
    else
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, true);
    g.setColour (juce::Colours::grey);
    g.drawVerticalLine (width - 1, 0.0f, (float) height);
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    if (columnId == 9)
        g.drawVerticalLine (0, 0.0f, (float) height);
}

// Changes one record, then with below copies its new value down. Copying, rather than toggling row
// by row, makes the rows below equal whatever they held before.
void CImportDlg::ClickCell (int row, int columnId, bool below, int choice)
{
    if (row < 0 || row >= Rows())
        return;
    auto& r = state.tracks[(size_t) row];
    // Menu id 0 means nothing was picked and 1 is None, so keys are offered as p + 2: id 62 comes
    // back as key 60.
    if (columnId == 5 && choice == -2)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "None", true, r.splitKey < 0);
        for (int p = 48; p <= 72; ++p)
            menu.addItem (p + 2, DefaultPitchName (p), true, r.splitKey == p);
        const int picked = RunChooserMenu (menu, table.getScreenBounds());
        if (picked == 0)
            return;
        choice = picked == 1 ? -1 : picked - 2;
    }
    if (columnId == 6 && choice == -2)
    {
        juce::PopupMenu menu;
        for (int q = 2; q <= 7; ++q)
            menu.addItem (q, kQuantize[q], true, r.quantize == q);
        const int picked = RunChooserMenu (menu, table.getScreenBounds());
        if (picked < 2 || picked > 7)
            return;
        choice = picked;
    }
    switch (columnId)
    {
        case 1: r.import = ! r.import; break;
        case 3: r.clef = (juce::jlimit (0, 4, r.clef) + 1) % 5; break;
        case 4: r.voices = r.voices != 0 ? 0 : 1; break;
        case 5: r.splitKey = choice; break;
        case 6: r.quantize = juce::jlimit (2, 7, choice); break;
        case 7: r.transcribe = ! r.transcribe; break;
        case 8: r.pedalMarks = ! r.pedalMarks; break;
        case 9: r.modWheel = ! r.modWheel; break;
        default: return;
    }
    if (below && columnId != 2)
        for (int i = row + 1; i < Rows(); ++i)
        {
            auto& o = state.tracks[(size_t) i];
            switch (columnId)
            {
                case 1: o.import = r.import; break;
                case 3: o.clef = r.clef; break;
                case 4: o.voices = r.voices; break;
                case 5: o.splitKey = r.splitKey; break;
                case 6: o.quantize = r.quantize; break;
                case 7: o.transcribe = r.transcribe; break;
                case 8: o.pedalMarks = r.pedalMarks; break;
                case 9: o.modWheel = r.modWheel; break;
                default: break;
            }
        }
    // A changed import flag can alter the Done button. The rows are not sorted here, so the
    // clicked record stays where it is.
    UpdateDone();
}

void CImportDlg::cellClicked (int row, int columnId, const juce::MouseEvent& e)
{
    ClickCell (row, columnId, e.mods.isShiftDown());
}

void CImportDlg::buttonClicked (juce::Button* button)
{
    if (button == &scoreOrder)
    {
        ImportDialog().scoreOrder = scoreOrder.getToggleState();
        OrderImportTracks (state, ImportDialog().scoreOrder);
        table.updateContent();
        table.repaint();
        return;
    }
    if (button == &hideEmpty)
    {
        state.hideEmptyStaves = hideEmpty.getToggleState();
        return;
    }
    if (button == &mapChannels)
    {
        state.mapChannelsToStaves = mapChannels.getToggleState();
        // The flag also changes which channel gives a record its sort key, so the guess is
        // followed by a sort, as on opening.
        GuessImportOptions (state);
        OrderImportTracks (state, ImportDialog().scoreOrder);
        table.updateContent();
        UpdateDone();
        return;
    }
    CDialog::buttonClicked (button);
}

// Edits go into state at once and are not taken back on Cancel, so the caller has to go by the
// return value.
bool RunImportDialog (TMidiImport& state, const juce::String& fileName)
{
    CImportDlg dialog (state, fileName);
    return dialog.RunWithTitle ("Importing " + fileName) > 0;
}

void InstallMidiImportOptionsDialog()
{
    MidiImport().optionsDialog = [] (TMidiImport& state, const juce::String& fileName)
    {
        // On this path OrderImportTracks does not run either, so the score order setting plays no
        // part.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            // Without a display the import goes on with the options the dialog opens with.
            GuessImportOptions (state);
            return true;
        }
        return RunImportDialog (state, fileName);
    };
}
} // namespace kantorel
