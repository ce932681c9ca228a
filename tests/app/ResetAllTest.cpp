// ResetAll: every subsystem's process-wide state back to that of a fresh process, with
// the open documents closed, while the bundled fonts and the installed look-and-feel stay.

#include "app/DocumentServices.h"
#include "commands/Dispatcher.h"
#include "app/Geometry.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/ResetAll.h"
#include "app/Commands.h"
#include "app/StartupServices.h"
#include "edit/ScoreTask.h"
#include "edit/ScoreView.h"
#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "items/AutoBeam.h"
#include "items/BeamDrag.h"
#include "items/BeatChart.h"
#include "items/ChordSuffixTable.h"
#include "items/Clef.h"
#include "items/DragState.h"
#include "items/DrawContext.h"
#include "items/ExpressionLibrary.h"
#include "items/GuitarLib.h"
#include "items/ItemDrag.h"
#include "items/Notation.h"
#include "items/Text.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreDrawing.h"
#include "model/TrkBar.h"
#include "platform/AppFolders.h"
#include "platform/DisplayLoss.h"
#include "platform/Fonts.h"
#include "render/Artist.h"
#include "settings/AppearancePrefs.h"
#include "settings/ChunkReader.h"
#include "settings/FontTable.h"
#include "settings/InstrumentTable.h"
#include "settings/StepInputState.h"
#include "settings/TrackImageLibrary.h"
#include "util/TextFunctions.h"
#include "widgets/AppShell.h"
#include "widgets/LookAndFeel.h"
#include "widgets/PluginWindows.h"
#include "widgets/ProgressBar.h"
#include "widgets/Resources.h"
#include "widgets/ToolState.h"
#include "widgets/WidgetState.h"
#include "widgets/ChooserState.h"
#include "panels/PaletteCommands.h"
#include "dialogs/NewScoreModel.h"
#include "dialogs/ExportAudio.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kantorel;

namespace
{
// One row of the reset check. The change and the fresh test must concern the same state: fresh()
// has to hold before the change, fail after it and hold again once ResetAll has run.
struct StateCase
{
    // Only labels failures, so that a broken row can be found without counting through the table.
    const char* name;
    // Writes straight to process-wide state. Two of the changes store the component pointer they
    // captured, so that component has to live until ResetAll has dropped it.
    std::function<void()> change;
    // Must depend on what change() touches. Where it joins several conditions, one failing
    // condition is enough to show the change, while after the reset all of them have to hold
    // again.
    std::function<bool()> fresh;
};

// A change to each subsystem's state, and how its fresh state shows.
std::vector<StateCase> Cases (juce::Component* component)
{
    // Fresh does not mean zero everywhere: step velocity returns to 80, the notation grid to 120,
    // the tuplet count to 3 and the dragged pulse to -1. A new row therefore needs a changed value
    // that differs from the real default. The theme is compared with a newly built
    // AppearancePrefs, so that row follows the default if it is altered.
    return {
        { "modifier keys", [] { ModifierKeys().shift = true; }, [] { return ! ModifierKeys().shift; } },
        { "application identity", [] { AppIdentity().createUserFolders = true; },
          [] { return ! AppIdentity().createUserFolders; } },
        { "display loss", [] { platform::DisplayLoss().tearDown = [] {}; },
          [] { return ! platform::DisplayLoss().tearDown; } },
        { "settings", [] { Prefs().Theme = 3; Settings().UIFontName = "Arial"; },
          [] { return Prefs().Theme == AppearancePrefs().Theme && Settings().UIFontName.isEmpty(); } },
        { "font table", [] { FontTable().families.clear(); FontTable().keepUnknown = true; },
          [] { return FontTable().families.size() == 6 && ! FontTable().keepUnknown; } },
        { "legacy read", [] { LegacyRead().openError = 3; }, [] { return LegacyRead().openError == 0; } },
        { "instrument table", [] { InstrumentTable().rows.push_back ({}); },
          [] { return InstrumentTable().rows.empty(); } },
        { "step input", [] { StepInput().StepVelocity = 1; }, [] { return StepInput().StepVelocity == 80; } },
        { "track images", [] { TrackImages().pictures.push_back (1); },
          [] { return TrackImages().pictures.empty(); } },
        { "renderer", [] { Render().dimmed = true; Render().printing = true; },
          [] { return ! Render().dimmed && ! Render().printing && Render().current == &Render().screen; } },
        { "progress", [] { Progress().fraction = 0.5; }, [] { return Progress().fraction == 0.0; } },
        { "resources", [] { Resources().images["x"] = juce::Image(); }, [] { return Resources().images.empty(); } },
        { "tool state", [] { ToolState().mode = 1; }, [] { return ToolState().mode == 0; } },
        { "panels", [] { Panels().tupletCount = 7; }, [] { return Panels().tupletCount == 3; } },
        { "choosers", [] { Choosers().menuRunner = [] (juce::PopupMenu&) { return 1; }; },
          [] { return ! Choosers().menuRunner; } },
        { "new score", [] { NewScore().recentFilter = 2; }, [] { return NewScore().recentFilter == 0; } },
        { "audio export dialog", [] { ExportAudio().fileName = "x"; }, [] { return ExportAudio().fileName.isEmpty(); } },
        { "plug-in windows", [component] { PluginWindows().editorWindows.add (component); },
          [] { return PluginWindows().editorWindows.isEmpty(); } },
        { "application shell", [component] { AppShell().floatingWindows.add (component); AppShell().mainView = component; },
          [] { return AppShell().floatingWindows.isEmpty() && AppShell().mainView == nullptr; } },
        { "widgets", [] { SharedLookAndFeel(); Widgets().pitchName = [] (int) { return juce::String(); }; },
          [] { return Widgets().sharedLookAndFeel == nullptr && ! Widgets().pitchName; } },
        { "beam context", [] { BeamContext().pulse = 1; }, [] { return BeamContext().pulse == 480; } },
        { "beam drag", [] { BeamDrag().featherToggled = true; }, [] { return ! BeamDrag().featherToggled; } },
        { "beat chart edit", [] { BeatChartEdit().draggedPulse = 2; }, [] { return BeatChartEdit().draggedPulse == -1; } },
        { "chord naming", [] { ChordNaming().replaceOmit = true; }, [] { return ! ChordNaming().replaceOmit; } },
        { "clef drag", [] { ClefDrag().runningDx = 5; }, [] { return ClefDrag().runningDx == 0; } },
        { "drag state", [] { DragState().alt = true; }, [] { return ! DragState().alt; } },
        { "expression library", [] { ExpressionLibrary().definitions.push_back ({}); },
          [] { return ExpressionLibrary().definitions.empty(); } },
        { "guitar library", [] { GuitarLib().frames.clear(); GuitarLib().replaceOmit = true; },
          [] { return GuitarLib().frames.size() == 1 && ! GuitarLib().replaceOmit; } },
        { "item drag", [] { ItemDrag().dx = 4; }, [] { return ItemDrag().dx == 0; } },
        { "notation settings", [] { NotationSettings().grid = 30; }, [] { return NotationSettings().grid == 120; } },
        { "text drag", [] { TextDrag().totalX = 9; }, [] { return TextDrag().totalX == 0; } },
        { "model", [] { Model().nextTrackColour = 3; }, [] { return Model().nextTrackColour == 0; } },
        { "page drawing", [] { PageDrawState().frameLine = 2; }, [] { return PageDrawState().frameLine == -1; } },
        { "score drawing", [] { ScoreDrawing().exporting = true; }, [] { return ! ScoreDrawing().exporting; } },
        { "files", [] { Files().readerFaults = 1; Files().lastError = "x"; },
          [] { return Files().readerFaults == 0 && Files().lastError.isEmpty(); } },
        { "playback services", [] { PlaybackServices().videoVolume = 50; PlaybackServices().openVideo = nullptr; },
          [] { return PlaybackServices().videoVolume == 0 && PlaybackServices().openVideo; } },
        { "score views", [] { ScoreViews().fullScreen = true; ScoreViews().setZoom = [] (int) {}; },
          [] { return ! ScoreViews().fullScreen && ! ScoreViews().setZoom; } },
        { "note audition", [] { CScoreTask::GetAudition().enabled = true; },
          [] { return ! CScoreTask::GetAudition().enabled; } },
        { "main views", [] { MainViews().sidePanelWidth = 1; }, [] { return MainViews().sidePanelWidth == 280; } },
        { "application", [] { App().suspended = true; App().splashHistory.add ("x"); },
          [] { return ! App().suspended && App().splashHistory.isEmpty(); } },
        { "documents", [] { Documents().openAttempts.add (juce::File ("/x")); Documents().shown = 0; },
          [] { return Documents().openAttempts.isEmpty() && Documents().shown == -1; } },
        { "errors", [] { Errors().errorCode = 2; }, [] { return Errors().errorCode == 0; } },
        { "start-up services", [] { StartupServices().quitting = true; }, [] { return ! StartupServices().quitting; } },
        { "commands", [] { Commands().dispatch = [] (int, int) {}; }, [] { return ! Commands().dispatch; } },
        { "command dispatch",
          [] {
              // Changes both halves of the dispatcher's state, the last command and a handler
              // slot, since a reset could restore one and miss the other.
              CommandDispatch().lastCommand = 0x2500;
              SetHandler ("transport", [] (int, int) {});
          },
          [] {
              // The slots themselves have to survive the reset and only their functions go. The
              // check for a non-empty table is needed because none_of is true for an empty range
              // and would otherwise accept a table that had been wiped out.
              const auto& slots = CommandDispatch().handlers;
              return CommandDispatch().lastCommand == -1 && ! slots.empty()
                     && std::none_of (slots.begin(), slots.end(), [] (const THandlerSlot& s) { return (bool) s.run; });
          } },
    };
}
} // namespace

TEST (ResetAll, EverySubsystemStateIsFreshAgain)
{
    // Only its address is used, as an entry in the window lists and as the main view. It is
    // declared first so that it outlives both the table and the reset.
    juce::Component window;
    const auto cases = Cases (&window);
    // The changes pile up with no reset between them. The check at the head of each round
    // therefore also shows that no earlier row has disturbed this subsystem: the tool state, for
    // example, is tested after the settings and the renderer have already been altered.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (c.fresh()) << "not fresh at the start of a test";
        c.change();
        // An ASSERT, unlike the check before it, because a change that fresh() cannot see would
        // make the check after the reset pass without proving anything.
        ASSERT_FALSE (c.fresh()) << "the change shows nothing";
    }
    // One call has to undo all the rows together, so an order of resets in which one subsystem
    // dirties another again would show up below.
    ResetAll();
    // EXPECT lets the loop run on, so a single run names every subsystem that was not restored.
    for (const auto& c : cases)
        EXPECT_TRUE (c.fresh()) << c.name;
}

TEST (ResetAll, OpenDocumentsCloseAndNothingPointsIntoThem)
{
    // Ownership moves into the document list with the call below, and the test keeps no pointer to
    // the score that could dangle after the reset.
    auto score = std::make_unique<CScore>();
    ASSERT_TRUE (score->InitNew (2, 2, false));
    ASSERT_NE (AddOpenDocument (std::move (score), {}), nullptr);
    // Without this precondition the null check after the reset would also pass if the document had
    // never been shown.
    ASSERT_NE (Model().shownScore, nullptr);
    ResetAll();
    // The list owns the document, while the model and the score views each hold their own pointer
    // to a score. Clearing the list alone would leave those two pointing at freed memory, so all
    // three are checked.
    EXPECT_TRUE (Documents().documents.empty());
    EXPECT_EQ (Model().shownScore, nullptr);
    EXPECT_EQ (ScoreViews().score, nullptr);
}

TEST (ResetAll, TheBundledFontsAndTheInstalledLookAndFeelStay)
{
    // Kept as a plain pointer to compare identity: a reset that built an equal new object would
    // still fail the test.
    auto* installed = platform::Fonts().lookAndFeel.get();
    ASSERT_NE (installed, nullptr);
    // JUCE keeps its default look-and-feel apart from the owner in Fonts(), so the two can drift
    // apart. Both are compared before and after the reset.
    ASSERT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
    ResetAll();
    EXPECT_EQ (platform::Fonts().lookAndFeel.get(), installed);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
    // Looks the typeface up by name after the reset, which shows that the font can still be found
    // and not just that the look-and-feel survived.
    EXPECT_NE (platform::findBundledFont ("VardeloU"), nullptr);
}
