#include "app/StartupWiring.h"
#include "app/MidiImportWiring.h"
#include "app/PartViews.h"
#include "widgets/PanelContainer.h"

#include "app/BarSlider.h"
#include "dialogs/FindDataDlg.h"
#include "dialogs/KeyBindingslDlg.h"
#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/EventListWiring.h"
#include "app/FloatingWindows.h"
#include "app/InspectorWiring.h"
#include "app/KantorelApp.h"
#include "app/LibraryWiring.h"
#include "app/GraphicEditorWiring.h"
#include "app/LinearViewWiring.h"
#include "app/MainView.h"
#include "app/MainViewParts.h"
#include "app/MainWindow.h"
#include "app/PageOutput.h"
#include "app/PaletteTaskWiring.h"
#include "app/RemapPlaybackWiring.h"
#include "app/ToolPanelWiring.h"
#include "audio/EffectEditors.h"
#include "audio/LegacyPluginState.h"
#include "audio/PluginLoad.h"
#include "commands/Dispatcher.h"
#include "commands/TrackCommands.h"
#include "commands/ViewServices.h"
#include "app/TransportBar.h"
#include "app/ViewGlue.h"
#include "dialogs/ChordFrameDlg.h"
#include "dialogs/ExpressionDlg.h"
#include "dialogs/ProgressDlg.h"
#include "dialogs/TextItemEditor.h"
#include "panels/InputPane.h"
#include "dialogs/ItemEditDialogs.h"
#include "dialogs/KeySigDlg.h"
#include "dialogs/LayoutDialogs.h"
#include "dialogs/GroupNamesDlg.h"
#include "dialogs/OptimizeDlg.h"
#include "dialogs/OttavaDlg.h"
#include "dialogs/TempoDlg.h"
#include "dialogs/NoteToolDialogs.h"
#include "dialogs/TooManyBeats.h"
#include "edit/DragTask.h"
#include "edit/EditState.h"
#include "edit/EditTasks.h"
#include "edit/ItemDialogs.h"
#include "edit/KeySigTask.h"
#include "edit/NoteCommandTasks.h"
#include "edit/NoteTaskOptions.h"
#include "edit/NudgeTask.h"
#include "edit/OttavaTask.h"
#include "edit/RebarTask.h"
#include "edit/RemapPlayback.h"
#include "edit/RewriteTasks.h"
#include "edit/ScoreView.h"
#include "edit/MultiRestTask.h"
#include "edit/MeasureCommandTasks.h"
#include "edit/SlurTasks.h"
#include "edit/StemTask.h"
#include "edit/BeamCommandTasks.h"
#include "edit/TupletTasks.h"
#include "edit/StructureTasks.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/TempoTask.h"
#include "edit/TrackTasks.h"
#include "exchange/MidiImport.h"
#include "exchange/MusicXmlReader.h"
#include "files/OpenResult.h"
#include "model/NoteMerge.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "model/SelectionState.h"
#include "model/StructureViews.h"
#include "panels/LayoutPanel.h"
#include "panels/PaletteCommands.h"
#include "panels/StepInput.h"
#include "playback/MidiLink.h"
#include "playback/PortDefinitions.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
// The views after a change of a document's track rows: once the change is done (the model
// calls in the middle of it), the shown score's fields again and the page view attached to
// it again, when the document is still the shown one.
class CStructureViews : public IStructureViews
{
public:
    void TrackInserted (CScore& score, int) override { RefreshLater (score); }
    void TrackDeleted (CScore& score, int) override { RefreshLater (score); }
    void TrackMoved (CScore& score, int from, int to) override
    {
        LinearViewsTrackMoved (score, from, to);
        RefreshLater (score);
    }

private:
    static void RefreshLater (const CScore& score)
    {
        juce::MessageManager::callAsync (
            [changed = &score]
            {
                auto* shown = ShownScore();
                if (shown == nullptr || shown->document.get() != changed)
                    return;
                FillShownScore (*shown);
                if (auto* view = MainViews().mainView)
                    view->AttachScore (shown);
                RefreshLinearViews();
            });
    }
};

CStructureViews structureViews;

// The shown score's fields and its page view again after a score-wide change.
void RefreshShownScore()
{
    auto* shown = ShownScore();
    if (shown == nullptr)
        return;
    FillShownScore (*shown);
    if (auto* view = MainViews().mainView)
        view->AttachScore (shown);
}
// The "Converting" window of the MusicXML and MIDI imports.
CImportProgress importProgress;
} // namespace

void WireStartup()
{
    // The lower floors' interfaces and hooks.
    InstallSettingsMessageBox();
    InstallDocumentServices();
    InstallDragTasks();
    InstallScoreViewer();
    SetStructureViews (&structureViews);
    InstallTrackTasks();
    InstallMusicXmlImport();
    InstallMidiFileImport();
    InstallMidiImportInstruments();
    Exchange().progress = &importProgress;
    // The built-in equaliser and reverb show their own editors.
    InstallEffectEditors();
    // A track given a plug-in takes its sample-instrument preset shortly after.
    PluginLoads().loadSampleInstrumentPreset = [] (int node, const juce::String& plugin, const juce::String& definition,
                                                   const juce::String& instrument, const juce::String& group)
    { LoadSampleInstrumentPreset (node, plugin, definition, instrument, group); };
    // The dispatcher, its handler slots and the application's handlers.
    InstallCommands();
    InstallPlaybackLink();
    InstallScoreFileLookups();
    InstallLegacyPluginState();
    InstallTrackCommands (ConfirmDeleteTrack);
    InstallLibraryPanel();
    WireInspector();
    // The linear track view, the track list and the mixer: their services and hooks.
    InstallLinearViews();
    InstallBarNavigation();
    // The graphic editor below the score: its services and the hooks it fills.
    InstallGraphicEditor();
    InstallViewGlue();
    // The task slots of the edit floor.
    InstallStructureTasks (SetTaskMaker);
    InstallRebarTask (SetTaskMaker);
    InstallEditTasks ({SetTaskMaker, SetHandler, DispatchCommand, ShowCautionTooManyBeats});
    // A held arrow key steps the open nudge task again instead of making new ones.
    CommandDispatch().nudge = {IsOpenNudge, StepNudge};
    // Page images, printing and the printing renderer.
    InstallPageOutput();
    // The keyboard and video windows' commands, MIDI input and video services.
    InstallFloatingWindows();
    InstallRewriteTasks (SetTaskMaker);
    // Item edit dialogs: a double click on an item runs its edit command; the dialogs
    // open beside the item.
    InstallItemDialogs ({SetTaskMaker, DispatchCommand, GetItemRectOnScreen});
    ItemDialogs().currentMeasureOnScreen = GetCurrentMeasureRectOnScreen;
    InstallItemEditDialogs ({SetTaskMaker, DispatchCommand, GetItemRectOnScreen});
    // After an item's dialog changed the score, what follows a task runs.
    const auto afterTask = []
    {
        if (auto& after = CommandDispatch().afterTask)
            after();
    };
    InstallExpressionDialogs ({SetTaskMaker, afterTask});
    // A double click on a text opens the text editor; other items go on to their own.
    InstallTextDialogs (GetItemRectOnScreen, afterTask);
    InstallChordFrameDialog (SetHandler, [] { return Model().shownScore; }, afterTask);
    InstallToolPanelPages();
    // The main view's layout side panel shows the layout panel's pages.
    PanelContent().layoutPanel = [] { return std::unique_ptr<juce::Component> (MakeLayoutPanel()); };
    // The part records changed (a part deleted, or that undone): the layout panel shows them.
    ScoreServices().partsChanged = PartsChanged;
    LayoutPanels().repaintViews = [] { RefreshShownScore(); };
    // The parts list and the parts menu show a part in the views.
    InstallPartViews();
    // Score styles, part extraction and the MIDI import's options dialog.
    InstallLayoutDialogs ({SetHandler,
                           [] (CScore&)
                           {
                               RefreshShownScore();
                               RefreshLayoutPanels();
                           },
                           []
                           {
                               if (auto* view = MainViews().mainView)
                                   view->resized();
                               if (auto* window = App().mainWindow.get())
                                   window->repaint();
                           },
                           []
                           {
                               if (auto* window = App().mainWindow.get())
                                   window->repaint();
                           }});
    // Note heads, stems and the measure-level tasks.
    InstallStemTasks (SetTaskMaker);
    InstallPaletteAndTrackTasks();
    InstallBeamCommandTasks (SetTaskMaker);
    InstallNoteCommandTasks (SetTaskMaker);
    InstallSlurTasks (SetTaskMaker);
    InstallTupletTasks (SetTaskMaker);
    InstallOttavaTask (SetTaskMaker);
    OttavaHooks().chooseKind = RunOttavaDialog;
    InstallMultiRestTask (SetTaskMaker);
    InstallMeasureCommandTasks (SetTaskMaker);
    InstallKeySigTask (SetTaskMaker);
    NoteTaskOptions().runKeySigDialog = [] (TKeySigChoice& c) { return RunKeySigDialog (c, GetCurrentMeasureRectOnScreen()); };
    InstallTempoTask (SetTaskMaker);
    TempoHooks().runDialog = RunTempoDialog;
    TempoHooks().currentSlotOnScreen = GetCurrentSlotRectOnScreen;
    TempoHooks().repaintViews = [] { RefreshShownScore(); };
    // Layout and property tasks: recalc layout, respace, hide/show staves, scale.
    InstallLayoutTasks (SetTaskMaker);
    LayoutTasks().runStavesDialog = RunOptimizeDialog;
    EditState().groupNameMenu = ShowGroupNameMenu;
    // Remap Playback and the removal of plug-in nodes freed tasks leave behind.
    InstallRemapPlaybackTask (SetTaskMaker);
    InstallRemapPlayback();
    InstallNoteToolTasks (SetTaskMaker);
    // A note dragged longer is notated again; the MIDI import's drum tracks let notes
    // absorb the rests after them.
    EditState().renotateBars = RenotateBars;
    MidiImport().mergeNoteWithRest = [] (CTrkBar& cell, int voice) { MergeNotesWithRests (cell, voice); };
    // A score, MusicXML or MIDI file dropped on a page opens as a document.
    EditState().openDroppedFile = [] (const juce::File& file)
    {
        const bool known = MatchesPatterns (file, "*.knt; *.kntx; *.twb; *.twbx") || IsImportFile (file);
        return known && file.existsAsFile() && OpenScoreFileCommand (file) == kOpenOk;
    };
    // The note filter, data filter and find dialogs.
    InstallFilterDialogs();
    // Edit Key Commands: the window's mappings; the tooltips that name keys follow them.
    InstallKeyBindingsDialog (
        SetHandler,
        []
        {
            auto* window = App().mainWindow.get();
            return window != nullptr ? window->commandManager.getKeyMappings() : nullptr;
        },
        []
        {
            if (auto* view = MainViews().mainView)
            {
                view->UpdateToggleTooltips();
                if (view->transport != nullptr)
                    view->transport->resized();
            }
        });
    // Reports such as the plug-in scan's end show the information icon, not the warning.
    Files().showNote = ShowNoteBox;
    EditState().reportMemoryError = []
    {
        if (Files().showMessage)
            Files().showMessage ("Error", "Memory Error!");
    };
    // The main view's gestures, panel commands and keys.
    InstallMainViewHooks();
    InstallEventListHooks();
    // The transport bar shows the edit tool, the record light, and the step-input
    // settings open as their call-out.
    InstallTransportBarHooks();
    Panels().services.showInputSettings = ShowInputSettings;
    // The chord page and step input take chords from and empty the MIDI input queue.
    Panels().services.takeMidiChord = TakeQueuedMidiChord;
    Panels().services.clearMidiInput = ClearMidiInputQueue;
    // The palettes' tool tips name a command's key from the window's key mappings.
    Panels().services.keyText = [] (int id)
    {
        auto* window = App().mainWindow.get();
        return window != nullptr ? window->GetKeyText (id) : juce::String();
    };
}
} // namespace kantorel
