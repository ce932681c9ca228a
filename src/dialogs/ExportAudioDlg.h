#pragma once
// The audio export dialog: the whole score or chosen tracks, to one file or one file per
// track, as AIFF, WAV or MP3, rendered offline or in real time. It mutes and unmutes the
// tracks, names the files, starts and ends the engine's export and the playback, and
// follows the playback position on a timer; every track's mute and solo come back after.

#include "dialogs/ExportAudio.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <memory>

namespace kantorel
{
class CScore;

class CExportAudioDlg : public CDialog, public juce::TableListBoxModel
{
public:
    static constexpr int kMaxTracks = 128;

    explicit CExportAudioDlg (std::unique_ptr<IExportBackend> backend = MakeProgramExportBackend(),
                              std::unique_ptr<IExportFiles> files = std::make_unique<IExportFiles>());
    ~CExportAudioDlg() override;

    void BuildControls() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void labelTextChanged (juce::Label* label) override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int w, int h, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int column, int w, int h, bool selected) override;
    void cellClicked (int row, int column, const juce::MouseEvent& e) override;
    void ToggleTrack (int track);

    void FillRateLists();
    void UpdateControls();
    void StartRecording();
    // Stops the current file; with goOn in mode 2 the next track follows.
    void StopRecording (bool goOn);
    void Tick();
    bool Recording() const { return recording; }
    bool Stopping() const { return stopping; }

    CScore* score = nullptr; // the full score worked on
    bool ticked[kMaxTracks] {};
    bool disabled[kMaxTracks] {};
    int trackIndex = 0;
    double progress = 0.0;

    CRadioBtn modes[3] { CRadioBtn ("Current score to one file"), CRadioBtn ("Selected tracks to one file"),
                         CRadioBtn ("Selected tracks to individual files") };
    CRadioBtn playFrom[2] { CRadioBtn ("Beginning"), CRadioBtn ("Current Position") };
    CRadioBtn renders[3] { CRadioBtn ("Offline"), CRadioBtn ("Real Time (Silent)"), CRadioBtn ("Real Time (Monitor)") };
    CCheckBox replace { "Replace Existing Files" };
    CButton pathButton { "Path" }, startButton { "Start Recording" };
    CEditBox fileName;
    CComboBox channelCombo, formatCombo, rateCombo, depthCombo;
    CLabel status;
    juce::ProgressBar progressBar { progress };
    juce::TableListBox table { "Tracks", this };
    juce::Array<juce::File> writtenFiles; // every file an export began

private:
    struct Poll : juce::Timer
    {
        CExportAudioDlg& owner;
        explicit Poll (CExportAudioDlg& o) : owner (o) {}
        void timerCallback() override { owner.Tick(); }
    } poll { *this };

    bool StartFile (int track);
    void StartNextTrack();
    void FinishStop (bool goOn);
    void RestoreMuteSolo();
    // Says which files the export that just ended wrote.
    void ReportWritten();
    void StartPlayback();

    std::unique_ptr<IExportBackend> backend;
    std::unique_ptr<IExportFiles> files;
    bool recording = false, stopping = false;
    int reportFrom = 0; // the first of writtenFiles not yet reported
    struct SavedPosition;
    std::unique_ptr<SavedPosition> saved;
};

// The file a browser chose before the dialog: its name (without the extension) becomes
// the file name, its folder the export folder (remembered as "Choose Folder" does), and
// its extension the format when the dialog offers it. An empty file changes nothing.
void TakeChosenExportFile (const juce::File& chosen, bool mp3Offered);
// Runs the dialog on the current document's full score, with the file chosen before it.
void RunExportAudioDialog (const juce::File& chosen = {});
} // namespace kantorel
