/*
 * Shows the export settings and turns the start button into export files. StartFile names a file,
 * begins the engine's export and starts the playback; a timer then calls Tick, which moves the
 * progress bar and ends the file once the last bar has been played. The end goes through a delay
 * to FinishStop, which stops the back end, puts back position and mutes, and may go on with the
 * next track. The flags recording and stopping carry this state, both false when idle.
 * BuildControls must run first: it finds the score and saves what is restored.
 */
#include "dialogs/ExportAudioDlg.h"

#include "items/ScorePos.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/AppFolders.h"
#include "settings/AppearancePrefs.h"
#include "audio/ExportSettings.h"
#include "widgets/GroupBox.h"
#include "widgets/ModalFocus.h"
#include "widgets/Theme.h"

namespace kantorel
{
// Defined here so that the header needs no score position type. It also owns the captions and
// group boxes, which have no members of their own in the dialog and must live as long as it shows
// them.
struct CExportAudioDlg::SavedPosition
{
    TScorePos position;
    juce::OwnedArray<CLabel> captions;
    juce::OwnedArray<CGroupBox> groups;
};

namespace
{
// Asks the first voice alone: the track counts when that voice has no node (-1) and a device id of
// 2 or more. BuildControls greys such a track and leaves it unticked.
bool PlaysOutsideTheEngine (const CTrack& t)
{
    return t.voices[0].node == -1 && t.voices[0].deviceId >= 2;
}
} // namespace

CExportAudioDlg::CExportAudioDlg (std::unique_ptr<IExportBackend> b, std::unique_ptr<IExportFiles> f)
    : CDialog ("Export Audio"), backend (std::move (b)), files (std::move (f)), saved (std::make_unique<SavedPosition>())
{
}

// A dialog closed in the middle of an export still ends it here, since the delayed FinishStop
// finds its safe pointer null and does nothing. The destructor has to stay in this file, where
// SavedPosition is a complete type for the unique_ptr.
CExportAudioDlg::~CExportAudioDlg()
{
    poll.stopTimer();
    if (recording || stopping)
    {
        backend->Stop();
        backend->End();
        RestoreMuteSolo();
    }
}

void CExportAudioDlg::BuildControls()
{
    SetDialogSize (850, 470);
    CDialog::BuildControls();
    auto& s = ExportAudio();
    score = Model().shownScore;
    // The shown score may be a view of a larger one; the export then works on the full score, so
    // the track rows and mutes refer to that.
    if (score != nullptr && score->GetFullScorePointer() != nullptr)
        score = score->GetFullScorePointer();
    // The ticked and disabled arrays hold kMaxTracks entries, so tracks past the first 128 get no
    // row and no saved mute state. getNumRows applies the same limit.
    const int trackCount = score != nullptr ? juce::jmin (score->GetTracks().Count(), kMaxTracks) : 0;
    if (score != nullptr && score->GetTracks().Count() == 1)
        s.mode = 0;
    // A folder chosen earlier in this run wins over the music folder of the preferences, and the
    // scores folder for audio is the last resort.
    if (s.rememberedFolder.isNotEmpty())
        s.exportFolder = s.rememberedFolder;
    else if (Prefs().MusicFolder.isNotEmpty())
        s.exportFolder = Prefs().MusicFolder;
    else
        s.exportFolder = GetScoresFolder ("Audio").getFullPathName();

    const int h = 470;
    const auto left = juce::Justification::centredLeft;
    // The group box and the label made by these two helpers belong to saved, not to the dialog
    // that displays them.
    const auto group = [&] (juce::Rectangle<int> r, const juce::String& title) {
        auto* g = saved->groups.add (new CGroupBox());
        AddGroupBox (g, r, true, title);
    };
    const auto caption = [&] (juce::Rectangle<int> r, const juce::String& text) {
        auto* l = saved->captions.add (new CLabel());
        AddStaticText (l, r, true, text, left);
    };
    group ({8, 10, 260, h - 20}, "Tracks to Export");
    caption ({16, 30, 200, 19}, "Export");
    // The choices are as wide as their texts, which the dialog font measures.
    for (int i = 0; i < 3; ++i)
    {
        AddButton (&modes[i], this, {24, 50 + 20 * i, 180, 16}, true, modes[i].getName(), &font);
        modes[i].setToggleState (s.mode == i, juce::dontSendNotification);
    }
    addAndMakeVisible (table);
    table.setBounds (26, 118, 234, 290);
    table.getHeader().addColumn ({}, 1, 20, 50, 500, juce::TableHeaderComponent::visible);
    table.getHeader().addColumn ({}, 2, 190, 50, 500, juce::TableHeaderComponent::visible);
    // The header is hidden, but its two columns are still needed: they give the tick box 20 pixels
    // and the track name 190.
    table.setHeaderHeight (0);
    group ({280, 10, 470, h - 20}, "File Information");
    caption ({290, 30, 100, 19}, "File Name");
    AddEditLabel (&fileName, this, {290, 50, 450, 19}, true);
    fileName.setText (s.fileName, juce::dontSendNotification);
    caption ({290, 80, 100, 19}, "Path");
    AddButton (&pathButton, this, {290, 100, 450, 19}, true, s.exportFolder);
    caption ({290, 130, 100, 19}, "Channel Format");
    AddComboBox (&channelCombo, this, {290, 150, 150, 20}, true);
    channelCombo.addItem ("Mono", 1);
    channelCombo.addItem ("Stereo", 2);
    channelCombo.setSelectedItemIndex (s.channels, juce::sendNotificationAsync);
    caption ({290, 174, 100, 19}, "File Format");
    AddComboBox (&formatCombo, this, {290, 194, 150, 20}, true);
    // The position in this list is used as the format number (0 AIFF, 1 WAV, 2 MP3), so MP3 has to
    // stay last for the other two to keep their numbers when it is not offered.
    formatCombo.addItem ("AIFF File", 1);
    formatCombo.addItem ("WAV File", 2);
    if (backend->Mp3EncoderExists())
        formatCombo.addItem ("MP3 File", 3);
    if (s.format >= 0 && s.format < formatCombo.getNumItems())
        formatCombo.setSelectedItemIndex (s.format, juce::dontSendNotification);
    caption ({490, 130, 100, 19}, "Sample Rate");
    AddComboBox (&rateCombo, this, {490, 150, 150, 20}, true);
    caption ({490, 174, 100, 19}, "Bit Rate");
    AddComboBox (&depthCombo, this, {490, 194, 150, 20}, true);
    AddButton (&replace, this, {290, 244, 150, 16}, true, "Replace Existing Files", &font);
    replace.setToggleState (s.replace, juce::dontSendNotification);
    caption ({290, 264, 150, 19}, "Play From:");
    for (int i = 0; i < 2; ++i)
    {
        AddButton (&playFrom[i], this, {298, 284 + 20 * i, 150, 16}, true, playFrom[i].getName(), &font);
        // The starting point is not among the kept settings, so the dialog opens with "Beginning"
        // chosen.
        playFrom[i].setToggleState (i == 0, juce::dontSendNotification);
    }
    caption ({490, 244, 100, 19}, "Render:");
    for (int i = 0; i < 3; ++i)
    {
        AddButton (&renders[i], this, {502, 264 + 20 * i, 150, 16}, true, renders[i].getName(), &font);
        renders[i].setToggleState (s.renderMode == i, juce::dontSendNotification);
    }
    AddButton (&startButton, this, {290, 344, 140, 42}, true, "Start Recording");
    AddStaticText (&status, {450, 344, 270, 19}, true, {}, left);
    // Added hidden; UpdateControls shows it while a file is being recorded or stopped.
    addChildComponent (progressBar);
    progressBar.setBounds (450, 364, 270, 16);
    progressBar.setPercentageDisplay (false);
    progressBar.setTextToDisplay ("Writing audio to file");
    progressBar.setColour (juce::ProgressBar::foregroundColourId, ThemeColour (ThemeRole::HiliteBottom));
    doneButton.setButtonText ("Close");
    HideCancelButton();

    for (int t = 0; t < trackCount; ++t)
    {
        auto& track = score->GetTracks()[t];
        // Must come before an export changes a mute, because RestoreMuteSolo goes back to the
        // state saved here.
        track.SaveMuteSoloState();
        disabled[t] = track.IsTablature() || PlaysOutsideTheEngine (track);
        ticked[t] = !disabled[t];
    }
    // StartPlayback starts from this position when "Current Position" is chosen, and FinishStop
    // puts it back after a file, as the playback may have moved it.
    if (score != nullptr)
        saved->position = score->GetCurrentPos();
    table.updateContent();
    FillRateLists();
    UpdateControls();
}

// Run again whenever the format changes, because the offered rates and depths depend on it. The
// item ids are the values themselves: 44100 Hz has the id 44100, so the stored setting selects its
// item directly.
void CExportAudioDlg::FillRateLists()
{
    auto& s = ExportAudio();
    rateCombo.clear (juce::dontSendNotification);
    depthCombo.clear (juce::dontSendNotification);
    for (int rate : ExportSampleRates (s.format))
        rateCombo.addItem (juce::String (rate), rate);
    for (int depth : ExportBitDepths (s.format))
        depthCombo.addItem (juce::String (depth), depth);
    rateCombo.setSelectedId (s.sampleRate, juce::dontSendNotification);
    depthCombo.setSelectedId (s.bitDepth, juce::dontSendNotification);
}

int CExportAudioDlg::getNumRows()
{
    return score != nullptr ? juce::jmin (score->GetTracks().Count(), kMaxTracks) : 0;
}

void CExportAudioDlg::paintRowBackground (juce::Graphics& g, int, int w, int h, bool)
{
    g.setColour (juce::Colour (0xffeeeeee).withAlpha (0.2f));
    g.drawHorizontalLine (h - 1, 0.0f, (float) w);
}

void CExportAudioDlg::paintCell (juce::Graphics& g, int row, int column, int w, int h, bool)
{
    // The row indexes the fixed arrays and the track list, so a row outside the list is dropped
    // before either is read.
    if (row < 0 || row >= getNumRows())
        return;
    const auto text = ThemeColour (ThemeRole::Text).withAlpha (disabled[row] ? 0.25f : 1.0f);
    g.setColour (text);
    if (column == 1)
    {
        g.drawRect (3, 3, 12, 12, 1);
        if (ticked[row])
        {
            // The tick is two strokes inside the 12 pixel box that starts at 3, 3: down from (6,
            // 9) to (9, 12), then up to (12, 6).
            g.drawLine (6.0f, 9.0f, 9.0f, 12.0f, 1.5f);
            g.drawLine (9.0f, 12.0f, 12.0f, 6.0f, 1.5f);
        }
    }
    else
    {
        g.setFont (UIFont (14.0f));
        g.drawText (score->GetTracks()[row].GetName (true), 2, 0, w - 4, h, juce::Justification::centredLeft, true);
    }
}

// Ticks are frozen from the start of a recording until the stop is through, since StartNextTrack
// reads them again between files.
void CExportAudioDlg::ToggleTrack (int track)
{
    if (track < 0 || track >= getNumRows() || disabled[track] || recording || stopping)
        return;
    ticked[track] = !ticked[track];
    table.repaint();
}

void CExportAudioDlg::cellClicked (int row, int, const juce::MouseEvent&)
{
    ToggleTrack (row);
}

// Derives the state of the controls from recording, stopping and the settings, so it has to be
// called after a change to one of them. The start button stays enabled while recording, because it
// then serves as the stop button; during the stop it is off.
void CExportAudioDlg::UpdateControls()
{
    const bool idle = !recording && !stopping;
    auto& s = ExportAudio();
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &doneButton, &formatCombo, &rateCombo, &depthCombo, &channelCombo, &pathButton, &fileName, &modes[0],
             &modes[1], &modes[2], &renders[0], &renders[1], &renders[2], &playFrom[0], &playFrom[1]})
        c->setEnabled (idle);
    startButton.setEnabled (s.fileName.isNotEmpty() && !stopping);
    startButton.setButtonText (recording ? "Stop Recording" : "Start Recording");
    status.setVisible (!idle);
    progressBar.setVisible (!idle);
    if (s.mode == 2)
    {
        if (score != nullptr && trackIndex < score->GetTracks().Count())
            status.setText ("Writing Track: " + score->GetTracks()[trackIndex].GetName (true), juce::dontSendNotification);
    }
    else
        status.setText ("Writing Entire Score", juce::dontSendNotification);
}

// The saved position is set again before playing from it, so that in mode 2 the files of later
// tracks start at the same place as the first.
void CExportAudioDlg::StartPlayback()
{
    if (playFrom[1].getToggleState() && score != nullptr)
    {
        score->SetCurrentClock (saved->position.bar, saved->position.clock);
        backend->PlayFromCurrent();
    }
    else
        backend->PlayFromStart();
}

// A track of 0 or more adds its name to the file name, and -1 leaves the suffix empty. With the
// name "Suite", a track called "Flute" and format 1, the file is Suite_Flute.wav if that name is
// free. Returns false when nothing was started.
bool CExportAudioDlg::StartFile (int track)
{
    auto& s = ExportAudio();
    const juce::String suffix = track >= 0 ? score->GetTracks()[track].GetName (true) : juce::String();
    const auto file = BuildExportFileName (juce::File (s.exportFolder), s.fileName, suffix, s.format, s.replace, *files);
    auto& engine = AudioExportSettings();
    engine.renderMode = s.renderMode;
    engine.mono = s.mono;
    engine.sampleRate = s.sampleRate;
    engine.format = s.format;
    engine.bitsPerSample = s.bitDepth;
    // An empty file means the namer found no name; that is treated like an error of the recorder,
    // and Begin is not called.
    const auto error = file == juce::File() ? juce::String ("No free file name was found") : backend->Begin (file);
    if (error.isNotEmpty())
    {
        // Nothing plays without a file: the reason is shown and the tracks come back.
        backend->Message ("Export Audio", error);
        RestoreMuteSolo();
        recording = false;
        return false;
    }
    // Entered after Begin has succeeded, so a file that was refused does not turn up in the
    // report.
    writtenFiles.add (file);
    StartPlayback();
    recording = true;
    poll.startTimer (100);
    return true;
}

// Mode 2 hands over to StartNextTrack, which picks and mutes by itself. The other modes make one
// file, and mode 1 first sets the mutes from the ticks: ticks of on, off, on give mutes of off,
// on, off.
void CExportAudioDlg::StartRecording()
{
    auto& s = ExportAudio();
    if (score == nullptr || s.fileName.isEmpty())
        return;
    progress = 0.0;
    s.mono = s.channels == 0;
    trackIndex = 0;
    if (s.mode == 2)
        StartNextTrack();
    else
    {
        if (s.mode == 1)
            for (int t = 0; t < getNumRows(); ++t)
                score->GetTracks()[t].SetMute (-1, !(ticked[t] && !disabled[t]));
        if (files->CreateFolder (juce::File (s.exportFolder)))
            StartFile (-1);
        else
            RestoreMuteSolo();
    }
    UpdateControls();
}

// Looks for the next ticked track from trackIndex on, which FinishStop has moved past the finished
// one. With tracks 0 and 2 ticked out of three, it picks 0, then searches from 1 and picks 2, then
// searches from 3, finds none and ends the series.
void CExportAudioDlg::StartNextTrack()
{
    auto& s = ExportAudio();
    if (!files->CreateFolder (juce::File (s.exportFolder)))
        return;
    int chosen = -1;
    for (int t = trackIndex; t < getNumRows(); ++t)
        if (ticked[t] && !disabled[t])
        {
            chosen = t;
            break;
        }
    if (chosen < 0)
    {
        RestoreMuteSolo();
        return;
    }
    for (int t = 0; t < getNumRows(); ++t)
        if (t != chosen)
            score->GetTracks()[t].SetMute (-1, true);
    trackIndex = chosen;
    StartFile (chosen);
}

// Called by the timer while a file is recorded. With 4 bars the file ends when the played bar
// reaches 4; until then progress is updated, which the progress bar reads by reference.
void CExportAudioDlg::Tick()
{
    if (!recording || score == nullptr)
        return;
    const int bars = score->GetBars().Count();
    if (backend->PlayedBar() >= bars)
    {
        StopRecording (true);
        return;
    }
    // Adds up the lengths of the bars before the last. With four bars of 100 clocks and a beat of
    // 25, lastStart is 300, and 175 played clocks give (175 + 25) / (300 + 100) = 0.5.
    int lastStart = 0;
    for (int b = 0; b + 1 < bars; ++b)
        lastStart += score->GetBars()[b].GetLength();
    const auto& last = score->GetBars()[bars - 1];
    progress = ExportProgress (backend->PlayedClocks(), last.meter.beatClocks, lastStart, last.GetLength());
}

// First half of the stop. The timer is stopped and recording cleared at once, so that Tick cannot
// ask for a second stop, while stopping keeps the start and close buttons from acting until
// FinishStop has run.
void CExportAudioDlg::StopRecording (bool goOn)
{
    if (!recording)
        return;
    poll.stopTimer();
    recording = false;
    stopping = true;
    UpdateControls();
    // The engine gets 250 ms to play out before the stop, without blocking the thread.
    juce::Timer::callAfterDelay (250, [safe = juce::Component::SafePointer<CExportAudioDlg> (this), goOn] {
        if (safe != nullptr)
            safe->FinishStop (goOn);
    });
}

void CExportAudioDlg::FinishStop (bool goOn)
{
    backend->Stop();
    const auto report = backend->End();
    if (report.isNotEmpty())
        backend->Message ("Export Audio", report);
    if (score != nullptr)
        score->GetCurrentPos() = saved->position;
    ++trackIndex;
    // Has to come before StartNextTrack: the mutes for the finished track silence the next one
    // too, and StartNextTrack does not unmute the track it picks.
    RestoreMuteSolo();
    stopping = false;
    // goOn is true when Tick found the end of the score and false when the user pressed the
    // button, so a manual stop ends the whole series.
    if (goOn && ExportAudio().mode == 2)
        StartNextTrack();
    UpdateControls();
    // If the next track has started, recording is true again and the report waits; a series is
    // therefore reported once, at its end.
    if (! recording && ! stopping)
        ReportWritten();
}

void CExportAudioDlg::ReportWritten()
{
    // The files of this export that are there now; a file the recorder could not write is
    // left out (with no file at all nothing is said).
    juce::StringArray written;
    for (int i = reportFrom; i < writtenFiles.size(); ++i)
        if (files->Exists (writtenFiles[i]))
            written.addIfNotAlreadyThere (writtenFiles[i].getFullPathName());
    // Moves the mark past what has been looked at, so a second export from the same open dialog
    // does not list the files of the first.
    reportFrom = writtenFiles.size();
    if (! written.isEmpty())
        backend->Message ("Export Audio", (written.size() == 1 ? "The audio was written to\n" : "The audio was written to these files:\n")
                                              + written.joinIntoString ("\n"));
}

void CExportAudioDlg::RestoreMuteSolo()
{
    if (score == nullptr)
        return;
    for (int t = 0; t < getNumRows(); ++t)
        score->GetTracks()[t].RestoreMuteSoloState();
}

void CExportAudioDlg::buttonClicked (juce::Button* button)
{
    auto& s = ExportAudio();
    if (button == &doneButton)
    {
        if (!recording && !stopping)
            EndModal (0);
        return;
    }
    if (button == &startButton)
    {
        if (recording)
            StopRecording (false);
        else if (!stopping)
            StartRecording();
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (button == &modes[i] || button == &renders[i])
        {
            // The modes and the render choices are both three buttons of which one is lit, so one
            // loop serves both; the index of the button is the value stored in the setting.
            auto* group = button == &modes[i] ? modes : renders;
            (button == &modes[i] ? s.mode : s.renderMode) = i;
            for (int j = 0; j < 3; ++j)
                group[j].setToggleState (j == i, juce::dontSendNotification);
            UpdateControls();
            return;
        }
    for (int i = 0; i < 2; ++i)
        if (button == &playFrom[i])
        {
            playFrom[i].setToggleState (true, juce::dontSendNotification);
            playFrom[1 - i].setToggleState (false, juce::dontSendNotification);
            return;
        }
    if (button == &replace)
        s.replace = replace.getToggleState();
    else if (button == &pathButton)
    {
#if JUCE_MODAL_LOOPS_PERMITTED
        juce::FileChooser chooser ("Choose Folder", juce::File (s.exportFolder));
        const CModalFocus keepKeys;
        if (chooser.browseForDirectory())
        {
            // Remembering the folder as well makes it win over the preferences when the dialog is
            // opened again in this run.
            s.exportFolder = s.rememberedFolder = chooser.getResult().getFullPathName();
            pathButton.setButtonText (s.exportFolder);
        }
#endif
    }
}

void CExportAudioDlg::comboBoxChanged (juce::ComboBox* box)
{
    auto& s = ExportAudio();
    if (auto* view = juce::Component::getCurrentlyFocusedComponent())
        view->giveAwayKeyboardFocus();
    // The checks for a selection keep an empty list from overwriting a setting: a box without a
    // choice gives the index -1 or the id 0.
    if (box == &formatCombo && formatCombo.getSelectedItemIndex() >= 0)
    {
        s.format = formatCombo.getSelectedItemIndex();
        FillRateLists();
    }
    else if (box == &rateCombo && rateCombo.getSelectedId() > 0)
        s.sampleRate = rateCombo.getSelectedId();
    else if (box == &depthCombo && depthCombo.getSelectedId() > 0)
        s.bitDepth = depthCombo.getSelectedId();
    else if (box == &channelCombo && channelCombo.getSelectedItemIndex() >= 0)
        s.channels = channelCombo.getSelectedItemIndex();
}

void CExportAudioDlg::labelTextChanged (juce::Label* label)
{
    if (label != &fileName)
        return;
    ExportAudio().fileName = fileName.getText();
    // The start button depends on the file name being there, so it is brought up to date with the
    // text.
    UpdateControls();
}

void TakeChosenExportFile (const juce::File& chosen, bool mp3Offered)
{
    if (chosen == juce::File())
        return;
    auto& s = ExportAudio();
    s.fileName = chosen.getFileNameWithoutExtension();
    s.exportFolder = s.rememberedFolder = chosen.getParentDirectory().getFullPathName();
    if (chosen.hasFileExtension ("aif;aiff"))
        s.format = 0;
    else if (chosen.hasFileExtension ("wav"))
        s.format = 1;
    else if (chosen.hasFileExtension ("mp3") && mp3Offered)
        s.format = 2;
}

void RunExportAudioDialog (const juce::File& chosen)
{
    // Must come before BuildControls, which fills the fields from these settings. The back end
    // made here answers this one question and is then dropped; the dialog makes its own.
    TakeChosenExportFile (chosen, MakeProgramExportBackend()->Mp3EncoderExists());
    CExportAudioDlg dialog;
    dialog.BuildControls();
    dialog.RunWithTitle ("Export Audio");
}
} // namespace kantorel
