#include "app/ResetAll.h"
#include "app/AutoSave.h"
#include "app/PreviewPane.h"
#include "app/ViewGlue.h"
#include "panels/InspectorEdit.h"

#include "app/Commands.h"
#include "app/TransportBar.h"
#include "commands/Dispatcher.h"
#include "commands/TrackCommands.h"
#include "app/DocumentServices.h"
#include "app/Geometry.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/PageOutput.h"
#include "app/EventListWiring.h"
#include "app/FloatingWindows.h"
#include "platform/PrintSpooler.h"
#include "platform/VideoSource.h"
#include "app/StartupServices.h"
#include "audio/AudioEngine.h"
#include "edit/EditState.h"
#include "edit/RemapPlayback.h"
#include "edit/ItemDialogs.h"
#include "edit/NoteTaskOptions.h"
#include "edit/CapoTask.h"
#include "edit/HumanizeTask.h"
#include "edit/OttavaTask.h"
#include "edit/TrackCommandTasks.h"
#include "edit/HarpTask.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/MeasureCommandTasks.h"
#include "edit/NoteTools.h"
#include "edit/TempoTask.h"
#include "edit/RewriteOptions.h"
#include "edit/ScoreTask.h"
#include "exchange/MidiImport.h"
#include "exchange/MusicXmlReader.h"
#include "edit/ScoreView.h"
#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "dialogs/NewScoreModel.h"
#include "dialogs/NewScoreDlg.h"
#include "dialogs/ExportAudio.h"
#include "panels/PaletteCommands.h"
#include "panels/MixerTools.h"
#include "panels/LibraryPanel.h"
#include "playback/PlaybackReset.h"
#include "synth/File.h"
#include "items/AutoBeam.h"
#include "items/BeamDrag.h"
#include "items/BeatChart.h"
#include "items/ChordSuffixTable.h"
#include "items/Clef.h"
#include "items/DragState.h"
#include "items/ExpressionLibrary.h"
#include "items/GuitarLib.h"
#include "items/ItemDrag.h"
#include "items/Notation.h"
#include "items/Text.h"
#include "model/BarHit.h"
#include "model/ModelState.h"
#include "model/ScoreDrawing.h"
#include "model/SelectionState.h"
#include "model/ScoreServices.h"
#include "model/TrkBar.h"
#include "platform/AppFolders.h"
#include "platform/DisplayLoss.h"
#include "render/Artist.h"
#include "settings/AppearancePrefs.h"
#include "settings/ChunkReader.h"
#include "settings/FontTable.h"
#include "settings/InstrumentTable.h"
#include "settings/StepInputState.h"
#include "settings/TrackImageLibrary.h"
#include "util/TextFunctions.h"
#include "widgets/AppShell.h"
#include "widgets/ChooserState.h"
#include "widgets/PluginWindows.h"
#include "widgets/ProgressBar.h"
#include "widgets/Resources.h"
#include "widgets/ToolState.h"
#include "widgets/WidgetState.h"
#include "views/LinearLayout.h"
#include "views/Mixer.h"
#include "views/ViewContainers.h"

namespace kantorel
{
// Left out:
// - platform::Fonts(): the bundled fonts are registered and the platform look-and-feel is
//   installed as the framework's default once per process; its Reset uninstalls that
//   default, which every component made afterwards would miss.
// Not process-wide state, though they have a Reset(): XmlTree and TItemScratch (values of
// their owners), and ArtistFontContext (part of RenderState, reset with it).
void ResetAll()
{
    // First what owns windows and documents, top floor first as the program's tear-down
    // goes: the main window (its main view detaches from the shown score), the open
    // documents, then the pointers and dialogs of the views and the widget layer, whose
    // look-and-feel goes last.
    FloatingWindows().Reset();
    DestroyEventListWindow();
    App().Reset();
    Documents().Reset();
    PageOutput().Reset();
    platform::PrintSpooler().Reset();
    platform::VideoSources().Reset();
    MainViews().Reset();
    AutoSaves().Reset();
    ResetPreviewPane();
    ViewGlue().Reset();
    ScoreViews().Reset();
    PluginWindows().Reset();
    AppShell().Reset();
    Widgets().Reset();

    // Then the rest, lowest floor first, so that a Reset that reads a lower subsystem
    // (the guitar library takes its fonts from the font table) sees it fresh.
    ModifierKeys().Reset();
    AppIdentity().Reset();
    platform::DisplayLoss().Reset();

    Settings().Reset();
    FontTable().Reset();
    LegacyRead().Reset();
    InstrumentTable().Reset();
    StepInput().Reset();
    TrackImages().Reset();

    Render().Reset();

    Progress().Reset();
    TransportBar().Reset();
    Resources().Reset();
    ToolState().Reset();
    Panels().Reset();
    Choosers().Reset();
    NewScore().Reset();
    ExportAudio().Reset();
    NewScoreHooks() = NewScoreServices();
    ResetMainViewParts();
    Mixer() = MixerServices();
    InspectorState().Reset();
    LinearViews().Reset();
    MixerViews().Reset();
    ViewContainers().Reset();
    ResetEditState();
    RewriteOptions().Reset();
    ItemDialogs().Reset();
    NoteTaskOptions().Reset();
    HumanizeHooks().Reset();
    CapoHooks().Reset();
    TempoHooks().Reset();
    OttavaHooks().Reset();
    MeasureCommandHooks().Reset();
    TrackTaskHooks().Reset();
    HarpHooks().Reset();
    LayoutTasks().Reset();
    RemapPlayback().Reset();
    CScoreTask::GetOrphanNodeHooks().Reset();
    CScoreTask::GetLinearViewHooks().Reset();
    ResetNoteTools();

    BeamContext().Reset();
    BeamDrag().Reset();
    BeatChartEdit().Reset();
    ChordNaming().Reset();
    ClefDrag().Reset();
    DragState().Reset();
    ExpressionLibrary().Reset();
    GuitarLib().Reset();
    ItemDrag().Reset();
    NotationSettings().Reset();
    TextDrag().Reset();

    Model().Reset();
    PageDrawState().Reset();
    ScoreDrawing().Reset();
    SelectionState().Reset();
    BarHit().Reset();
    ScoreServices().Reset();

    Files().Reset();
    PlaybackServices().Reset();
    Exchange().Reset();
    MidiImport().Reset();
    ResetAudio();
    ResetPlayback();
    SynthShared().Reset();

    CScoreTask::GetAudition().Reset();

    Errors().Reset();
    StartupServices().Reset();
    Commands().Reset();
    CommandDispatch().Reset();
    TrackCommandHooks().Reset();
    LibraryPanels().Reset();
    LibraryHooks().Reset();
}
} // namespace kantorel
