#pragma once
// The MIDI import options dialog ("Importing" + the file name): per track of the file
// whether it is imported, its clef, voices, split, quantize grid, transcription, and the
// sustain and volume mappings, with the "Score Order", "Hide Empty Staves" and "Map
// Channels to Staves" switches. It edits the import state in place.

#include "exchange/MidiFile.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

namespace kantorel
{
// The General MIDI family order key of a program (family × 128 + position); a track on
// channel 10 has family 3, position 0. -1 for a program outside 0 to 127.
int ImportOrderKey (int program, int mainChannel);
// The main channel of a record: the channel with the most notes, the first on a tie.
int ImportMainChannel (const TMidiImportTrack& track);
// Orders the records: "Score Order" on, imported records by family key after each other,
// records not imported moved behind; off, back to file order.
void OrderImportTracks (TMidiImport& state, bool scoreOrder);

struct ImportDialogState
{
    bool scoreOrder = false; // kept while the program runs
    void Reset() { *this = ImportDialogState(); }
};
ImportDialogState& ImportDialog();

class CImportDlg : public CDialog, public juce::TableListBoxModel
{
public:
    CImportDlg (TMidiImport& state, const juce::String& fileName);
    ~CImportDlg() override;

    CCheckBox scoreOrder { "Score Order" }, hideEmpty { "Hide Empty Staves" }, mapChannels { "Map Channels to Staves" };
    juce::TableListBox table;
    CLabel reduction;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* button) override;

    // The click on a cell: toggles or cycles the value (split and quantize take `choice`,
    // -2 to ask with a pop-up); with `below` the new value goes to every row below too.
    void ClickCell (int row, int columnId, bool below, int choice = -2);
    juce::String CellText (int row, int columnId) const;
    void UpdateDone();

private:
    TMidiImport& state;
    int Rows() const;
};

// Runs the dialog; true when Done was pressed.
bool RunImportDialog (TMidiImport& state, const juce::String& fileName);
// Fills the MIDI import's options seam with the dialog.
void InstallMidiImportOptionsDialog();
} // namespace kantorel
