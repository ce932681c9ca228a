// The application's handlers of the commands: the dispatcher's document host, the refresh
// after a task, the view commands and the MIDI-data editing switch.

#include "app/Commands.h"

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/TransportBar.h"
#include "app/ViewGlue.h"
#include "app/StartupServices.h"
#include "commands/Dispatcher.h"
#include "commands/TrackCommands.h"
#include "commands/ViewServices.h"
#include "dialogs/ExportAudioDlg.h"
#include "edit/EditState.h"
#include "edit/PasteTask.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "exchange/MusicXmlWriter.h"
#include "model/BarHit.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreViewer.h"
#include "model/SelectionState.h"
#include "model/TrkBar.h"
#include "panels/MixerTools.h"
#include "panels/PaletteCommands.h"
#include "panels/StepEntry.h"
#include "playback/MidiFileWriter.h"
#include "playback/Transport.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <vector>

namespace kantorel
{
namespace
{
constexpr int kZooms[] = {25, 50, 65, 75, 85, 100, 125, 150, 200, 250, 300, 400, 500, 800};

// After a change of the shown score: the fields the views read, then its pages again when
// their number changed, else a repaint.
void RefreshShownScore()
{
    auto* shown = ShownScore();
    if (shown == nullptr)
        return;
    const int pagesBefore = shown->PageCount();
    FillShownScore (*shown);
    auto* mainView = MainViews().mainView;
    if (mainView == nullptr)
        return;
    if (shown->PageCount() != pagesBefore || mainView->attachedScore != shown)
        mainView->AttachScore (shown);
    else if (auto* view = ScoreViews().scoreView)
        view->repaint();
}

// The zoom at which the page's width (or height, or both) fills the viewport.
int FitZoom (const TShownScore& shown, int mode)
{
    auto* viewport = ScoreViews().viewport;
    if (viewport == nullptr)
        return shown.Zoom();
    const double perZoomW = (double) shown.PageWidthPixels() / (shown.Zoom() + 25);
    const double perZoomH = (double) shown.PageHeightPixels() / (shown.Zoom() + 25);
    const int w = viewport->getMaximumVisibleWidth() - 40, h = viewport->getMaximumVisibleHeight() - 40;
    const int zw = perZoomW > 0 ? (int) (w / perZoomW) - 25 : shown.Zoom();
    const int zh = perZoomH > 0 ? (int) (h / perZoomH) - 25 : shown.Zoom();
    const int z = mode == 1 ? zw : mode == 2 ? zh : std::min (zw, zh);
    return std::clamp (z, 25, 800);
}

void ViewCommand (int id)
{
    auto* shown = ShownScore();
    auto* score = shown != nullptr ? shown->document.get() : nullptr;
    auto* mainView = MainViews().mainView;
    if (score == nullptr || mainView == nullptr)
        return;
    if (id == cmd::PageView || id == cmd::LinearView)
    {
        if (score->IsScrollView() != (id == cmd::LinearView))
            score->SetScrollView (id == cmd::LinearView, true);
        FillShownScore (*shown);
        mainView->AttachScore (shown);
    }
    else if ((id == cmd::ZoomIn || id == cmd::ZoomOut) && mainView->dataViewOpen && ! mainView->scoreViewOpen)
        StepGraphicZoom (id == cmd::ZoomIn); // the data view zooms its bars
    else if (id == cmd::ZoomIn || id == cmd::ZoomOut)
    {
        const int zoom = shown->Zoom();
        int next = zoom;
        if (id == cmd::ZoomIn)
        {
            for (int z : kZooms)
                if (z > zoom)
                {
                    next = z;
                    break;
                }
        }
        else
            for (int z : kZooms)
                if (z < zoom)
                    next = z;
        score->SetZoomFit (0);
        mainView->SetZoom (next);
    }
    else if (id == cmd::HorizontalPages || id == cmd::VerticalPages)
    {
        score->GetCurrentPos().arrangement = id - cmd::HorizontalPages;
        FillShownScore (*shown);
        mainView->AttachScore (shown);
    }
    else if (id >= cmd::FitPageWidth && id <= cmd::FitView)
    {
        const int mode = id - cmd::VerticalPages;
        score->SetZoomFit (score->GetZoomFit() == mode ? 0 : mode);
        score->GetCurrentPos().fit = score->GetZoomFit();
        if (score->GetZoomFit() != 0)
            mainView->SetZoom (FitZoom (*shown, score->GetZoomFit()));
        // Fitted to the page width the pages stand one under another.
        const bool sideBySide = shown->arrangement == 0;
        FillShownScore (*shown);
        if ((shown->arrangement == 0) != sideBySide)
            mainView->AttachScore (shown);
    }
    else if (id == cmd::AllVoices)
    {
        score->GetCurrentPos().allVoices = true;
        RefreshShownScore();
    }
    else if (id >= cmd::FirstViewVoice && id <= cmd::LastViewVoice)
    {
        score->GetCurrentPos().allVoices = false;
        score->GetCurrentPos().voice = id - cmd::FirstViewVoice;
        RefreshShownScore();
    }
    else if (id >= cmd::FirstZoom && id <= cmd::LastZoom)
    {
        score->SetZoomFit (score->GetCurrentPos().fit = 0);
        mainView->SetZoom (kZooms[id - cmd::FirstZoom]);
    }
    mainView->repaint();
}
// Repaints the given pages of the shown score whole.
void RepaintPages (const std::vector<int>& pages)
{
    constexpr int kWholePage = 1 << 22; // wider and higher than any page; clipped to the pane
    std::vector<TUpdateArea> areas;
    for (int page : pages)
        areas.push_back ({page, {0, 0, kWholePage, kWholePage}});
    RepaintPageAreas (areas.data(), (int) areas.size());
}

// Options > Beat Chart (the current measure) and Beat Charts (every measure): the row of
// pulses above the current track's staff, shown or hidden; the pages it is on repaint.
void BeatChartCommand (int id)
{
    auto* score = Model().shownScore;
    if (score == nullptr || score->IsEmpty())
        return;
    const bool all = id == cmd::ShowBeatCharts;
    score->ToggleBeatChart (all);
    std::vector<int> pages;
    if (all || score->IsScrollView())
        for (int p = 0; p < score->GetPageCount(); ++p)
            pages.push_back (p);
    else if (const auto* bar = score->GetBar (std::clamp (score->GetCurrentPos().bar, 0, score->GetBars().Count() - 1));
             bar != nullptr && bar->GetLine() != nullptr)
        pages.push_back (bar->GetLine()->GetPageIndex());
    RepaintPages (pages);
}

// Options > Incorrect Rhythms and Range Errors: the next cell whose voices do not fill
// their measure, or the next note of the current track outside its range, from the
// current measure on, becomes current and is shown. Nothing found leaves the position.
void ProblemCommand (int id)
{
    auto* score = Model().shownScore;
    if (score == nullptr || score->IsEmpty())
        return;
    if (score->FindNextProblem (id == cmd::ShowRangeErrors))
        RefreshShownScore();
    else
        juce::Logger::writeToLog (id == cmd::ShowRangeErrors ? "kantorel: no note out of range found"
                                                             : "kantorel: no incorrect rhythm found");
}

// The transport's toolbar commands: playback, loop and replay, and the edit tools.
void TransportHandler (int id)
{
    // The transport bar carries out every transport and tool command.
    if (auto* bar = TransportBar().transport)
    {
        bar->HandleCommand (id);
        return;
    }
    // Without the bar (no main window): the transport and the tools directly.
    if (id >= cmd::Rewind && id <= cmd::Record)
    {
        DoTransportCommand (id);
        return;
    }
    static constexpr int kTools[] = {kModeSelect, kModeInsert, kModeErase, kModeHand, kModeScale, kModeZoom};
    if (id >= cmd::SelectionTool && id <= cmd::ZoomTool)
    {
        SetEditTool (kTools[id - cmd::SelectionTool], -1);
        RefreshToolPanels();
    }
}
} // namespace

void InstallCommands()
{
    Commands().dispatch = [] (int id, int param) { DispatchCommand (id, param); };
    auto& dispatch = CommandDispatch();
    dispatch.documents.documentCount = [] { return OpenDocumentCount(); };
    dispatch.documents.pageViewExists = []
    { return ScoreViews().viewport != nullptr || MainViews().mainView != nullptr; };
    dispatch.documents.newScore = [] { NewScoreCommand(); };
    InstallNewScorePreview();
    dispatch.documents.openScoreFile = [] (const juce::File& file) { OpenScoreFileCommand (file); };
    dispatch.afterTask = [] { RefreshShownScore(); };
    // Paste, Merge and the other pastes are greyed until the score clipboard holds a sound copy.
    Commands().hasClipboard = [] { return ClipboardIsSound (EditState().clipboard); };
    // A palette's command carries the palette's selection (mode, tab, palette, tool): the
    // guitar palette's bends and the note heads read it.
    InstallToolPanels (
        [] (int id, int param)
        {
            const auto& t = ToolState();
            CommandDispatch().palette = {t.mode, t.panelTab, t.palette, t.tool};
            DispatchCommand (id, param);
        });
    // Step entry on the shown score opens its "Insert Note" or "Insert Rest" step as a
    // named undo step of the command floor.
    InstallStepInput ({SetHandler, [] { RefreshShownScore(); }, BeginUndoStep});
    InstallPanelCommands();
    InstallPlayFollow();
    // The page view's position picker moves the cursor as the commands do, with the views.
    EditState().moveCursorTo = [] (CScore& score, int track, int bar, int staff)
    {
        score.GetCurrentPos().row = staff;
        auto* shown = ShownScore();
        if (shown != nullptr && shown->document.get() == &score)
            MoveCursorTo (track, bar, -1, -1);
        else
            score.SetCurrent (track, bar, -1);
    };
    SetHandler ("palette command", [] (int id, int) { RunPaletteCommand (id); });
    SetHandler ("audio export", [] (int, int) { RunExportAudioDialog (Commands().pendingFile); });
    Mixer().setController = ChangeTrackController;
    Mixer().setSolo = [] (int t, int v, bool on) { SetTrackSolo (t, v, on, false); };
    Mixer().setPatch = [] (int t, int v, int patch) { SetTrackVoicePatch (t, v, patch); };
    Mixer().dispatch = [] (int id) { DispatchCommand (id, -1); };
    SetHandler ("view", [] (int id, int) { ViewCommand (id); });
    SetHandler ("beat chart", [] (int id, int) { BeatChartCommand (id); });
    SetHandler ("rhythm and range check", [] (int id, int) { ProblemCommand (id); });
    SetHandler ("transport", [] (int id, int) { TransportHandler (id); });
    // Windows > Tool Panel shows the palettes beside the score, or hides them again.
    SetHandler ("tool panel",
                [] (int, int)
                {
                    if (auto* view = MainViews().mainView; view != nullptr && view->toolPanel != nullptr)
                        view->ShowToolPanel (! view->toolPanel->isVisible());
                });
    // At start and stop the page view brings the score's current position into view.
    TapeDeck().showPosition = [] (CScore& score)
    {
        if (auto* viewer = ScoreViewer())
            viewer->ShowPosition (score.GetCurrentPos().track, score.GetCurrentPos().bar, score.GetCurrentPos().clock, score.GetCurrentPos().slot);
    };
    InstallAudioCommands();
    TapeDeck().selectionRange = [] (CScore& s, TPlayRange& r)
    { return SelectionPlayRange (s, r.startBar, r.startClock, r.endBar, r.endClock); };
    // A double click on a measure item issues its command through the dispatcher.
    BarEditHooks().issueCommand = [] (int id, int param) { DispatchCommand (id, param); };
    // Selection on the shown score: All, Current Track and None, the filters and find.
    SetHandler ("select all",
                [] (int id, int)
                {
                    auto* score = Model().shownScore;
                    if (score == nullptr || score->IsEmpty())
                        return;
                    auto& selection = score->GetSelection();
                    if (id == cmd::SelectNone)
                        selection.DeselectAll();
                    else
                    {
                        const int current = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
                        selection.DeselectAll();
                        if (id == cmd::SelectCurrentTrack)
                            selection.SelectTrackRange (current, 0, current, 8, false);
                        else
                            selection.SelectTrackRange (0, 0, score->GetTracks().Count() - 1, 8, false);
                    }
                    RefreshShownScore();
                });
    SetHandler ("select by filter",
                [] (int id, int)
                {
                    if (auto* score = Model().shownScore)
                    {
                        score->GetSelection().ApplyFilter (id);
                        RefreshShownScore();
                    }
                });
    SetHandler ("find",
                [] (int id, int)
                {
                    if (auto* score = Model().shownScore)
                    {
                        score->GetSelection().FindItem (id);
                        RefreshShownScore();
                    }
                });
    SetHandler ("export MusicXML file", [] (int, int) { ExportMusicXml (Commands().pendingFile); });
    SetHandler ("export MIDI file", [] (int, int) { ExportMidiFile (Commands().pendingFile); });
    // A MusicXML or MIDI file opens as a new score through the importer the open dispatcher holds.
    SetHandler ("import",
                [] (int, int)
                {
                    const auto file = Commands().pendingFile;
                    if (IsImportFile (file))
                        OpenScoreFileCommand (file);
                });
    SetHandler ("edit MIDI data",
                [] (int, int)
                {
                    auto& startup = StartupServices();
                    startup.editMidiData = !startup.editMidiData;
                    ScoreDrawing().midiDataEditing = startup.editMidiData;
                    if (auto* view = ScoreViews().scoreView)
                        view->repaint();
                });
}
} // namespace kantorel
