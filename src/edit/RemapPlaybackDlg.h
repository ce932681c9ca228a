#pragma once
// The "Remap Playback" dialog: one row per track with its current device and instrument
// and choices of the new ones; "Set all output devices to" fills every row's new device.

#include "edit/RemapPlayback.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <memory>
#include <vector>

namespace kantorel
{
class CSoundsDlg : public CDialog
{
public:
    CSoundsDlg (CScore& score, const std::vector<TRemapRow>& rows, const std::vector<TRemapDevice>& devices);
    ~CSoundsDlg() override;

    // The rows as the choices stand.
    std::vector<TRemapRow> GetRows() const;
    // Every row's new device (as the "Set all" choice does); an unknown port changes nothing.
    void SetAllDevices (int port);
    void SetRowDevice (int row, int port);
    void SetRowProgram (int row, int program);
    int CountRows() const { return (int) lines.size(); }

    void comboBoxChanged (juce::ComboBox* box) override;

private:
    struct TLine
    {
        std::unique_ptr<CLabel> track, device, library, instrument;
        std::unique_ptr<CComboBox> newDevice, newInstrument;
        TRemapRow row;
    };
    void FillInstruments (TLine& line);
    int DeviceItem (int port) const;

    std::vector<TRemapDevice> deviceList;
    std::vector<TLine> lines;
    CLabel setAllText, headTrack, headDevice, headLibrary, headInstrument, headNewDevice, headNewInstrument;
    CComboBox setAll;
    CPane rowsPane;
    juce::Viewport viewport;
};

// Runs the dialog on the rows; false when cancelled.
bool RunSoundsDialog (CScore& score, std::vector<TRemapRow>& rows);
} // namespace kantorel
