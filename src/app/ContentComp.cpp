/*
 * Gathers the open documents, the preferences and the transport into one TCommandState that
 * enables, ticks and names the commands, then carries out the command invoked. perform finds the
 * command's table row and branches to PerformOwn, PerformHandler or ExecuteCommand; PerformOwn
 * branches again by menu. IsOptionOn and PerformOption are a pair: both resolve an id through
 * OptionFlag and ScoreFlag, so a tick and its toggle concern the same setting. Plain keys take
 * another way in, through keyPressed to the installed main key handler or, without one, to
 * HandleScoreKey, which also ends in ExecuteCommand.
 */
#include "app/ContentComp.h"

#include "app/FloatingWindows.h"

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/StartupServices.h"
#include "commands/Dispatcher.h"
#include "commands/MenuLayout.h"
#include "edit/NewPitchTask.h"
#include "edit/NudgeTask.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "platform/AppFolders.h"
#include "settings/AppearancePrefs.h"
#include "util/TextFunctions.h"
#include "widgets/TextInputBox.h"
#include "widgets/ToolState.h"
#include "widgets/ToolStateTables.h"
#include "widgets/WidgetState.h"
#include "edit/UndoList.h"

namespace kantorel
{
namespace
{
// The full score behind the shown document: the one a part points to, or the document itself when
// it has no such pointer. Null when no document is shown. Play style, repeats and the undo
// position are read from here.
CScore* FullOfShown()
{
    auto* score = ShownDocument();
    return score != nullptr && score->GetFullScorePointer() != nullptr ? score->GetFullScorePointer() : score;
}

// The preference flag an Options command toggles, or null.
bool* OptionFlag (int id)
{
    // The pointer leads to the live setting, so IsOptionOn reads and PerformOption flips the same
    // variable. Null tells both to try the other kinds of option.
    auto& p = Prefs();
    switch (id)
    {
        case cmd::AutoBeam:
            return &p.Beam;
        case cmd::AutoCorrect:
            return &p.Correct;
        case cmd::AutoSpaceNotes:
            return &p.Space;
        case cmd::AutoFillRests:
            return &p.Rests;
        case cmd::AutoTranscribe:
            return &p.Transcribe;
        case cmd::AutoWrap:
            return &p.Wrap;
        case cmd::AutoSymbolSpacing:
            return &p.Collisions;
        case cmd::AutoFillHairpins:
            return &p.FillHairpins;
        case cmd::ShowTrackVoiceNames:
            return &p.ShowTrackVoiceNames;
        case cmd::ShowSecondaryTrackNames:
            return &p.ShowSecondaryNames;
        case cmd::ClickInRecord:
            return &p.ClickInRecord;
        case cmd::ClickInPlay:
            return &p.ClickInPlay;
        case cmd::ClickInCountOff:
            return &p.ClickInCountoff;
        // This flag lives with the start-up services, not in the preferences, but toggles in the
        // same way.
        case cmd::HoldNoteValues:
            return &StartupServices().holdNoteValues;
        default:
            return nullptr;
    }
}

// The score's view flag an Options command toggles; null members for other commands.
TScoreFlag ScoreFlag (int id)
{
    // Getter and setter are given as a pair, so callers test only get before using either.
    switch (id)
    {
        case cmd::ShowMargin:
            return {&CScore::GetShowMargins, &CScore::SetShowMargins};
        case cmd::ShowRulers:
            return {&CScore::GetShowRulers, &CScore::SetShowRulers};
        case cmd::ShowGrid:
            return {&CScore::GetShowGrid, &CScore::SetShowGrid};
        case cmd::ShowSymbolsInColor:
            return {&CScore::GetShowVoiceColors, &CScore::SetShowVoiceColors};
        case cmd::ShowInvisibleSymbols:
            return {&CScore::GetShowInvisibles, &CScore::SetShowInvisibles};
        default:
            return {};
    }
}

// Whether any cell of the score is selected; singleTrack is written in every case and is true only
// when the selected cells lie in exactly one track.
bool AnyCellSelected (const CScore& score, bool& singleTrack)
{
    int tracks = 0;
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        const auto& track = score.GetTracks()[t];
        for (int b = 0; b < score.GetBars().Count(); ++b)
            if (const auto* cell = const_cast<CTrack&> (track).GetTrkBar (b);
                cell != nullptr && cell->IsAnyStaffSelected())
            {
                // Leaving the measure loop at the first hit makes this a count of tracks, not
                // cells: measures 2 and 5 selected in one track give 1, the same measure selected
                // in two tracks gives 2.
                ++tracks;
                break;
            }
    }
    singleTrack = tracks == 1;
    return tracks > 0;
}

// Ends an open text entry and deletes its box; does nothing when none is open.
void CloseTextEntry()
{
    if (auto* box = Widgets().currentTextInput)
    {
        // The edited item is shown again while the box still exists, as the callback belongs to
        // the box.
        if (box->showEditedItem)
            box->showEditedItem();
        // Cleared before the delete, so nothing that runs during the destruction finds a pointer
        // to a dying box.
        Widgets().currentTextInput = nullptr;
        delete box;
    }
}

void RepaintScoreView()
{
    if (auto* view = ScoreViews().scoreView)
        view->repaint();
}
} // namespace

bool IsOptionOn (int id)
{
    if (auto* flag = OptionFlag (id))
        return *flag;
    if (id == cmd::KeyboardThru)
        return Prefs().ThruOn.get();
    auto* full = FullOfShown();
    // The play-style ids form one block in the order of the style values, so the distance from
    // PlayAsRecorded is the style: the id one above it is ticked when GetPlayStyle() is 1.
    // Reordering the ids would change what is ticked and, in PerformOption, what is stored.
    if (id >= cmd::PlayAsRecorded && id <= cmd::PlayAsWritten)
        return full != nullptr && full->GetPlayStyle() == id - cmd::PlayAsRecorded;
    if (id == cmd::PlayRepeats)
        return full != nullptr && full->GetPlayRepeats() != 0;
    if (id == cmd::ShowHandles)
        return Commands().showHandles;
    auto* score = ShownDocument();
    const auto flag = ScoreFlag (id);
    return flag.get != nullptr && score != nullptr && (score->*flag.get)();
}

// Fields that depend on a score are filled only when one is shown and otherwise keep the defaults
// of TCommandState.
TCommandState ReadCommandState()
{
    TCommandState s;
    auto& docs = Documents();
    auto* shown = ShownScore();
    auto* score = ShownDocument();
    s.scoreOpen = score != nullptr;
    s.playing = ScoreDrawing().transportState != 0 || ScoreViews().clockRunning;
    s.documentCount = (int) docs.documents.size();
    s.shownDocument = docs.shown;
    for (const auto& doc : docs.documents)
        s.documentNames.add (doc->name);
    const auto& recent = Settings().recentFiles;
    for (int i = 0; i < recent.getNumFiles(); ++i)
        s.recentFiles.add (recent.getFile (i).getFileName());
    s.applicationName = AppIdentity().applicationName;
    // Handed over as a function, so an option's tick is looked up when it is asked for and is not
    // part of the copied values.
    s.optionOn = IsOptionOn;
    s.paletteToolName = GetPaletteToolName;
    s.palettesExist = true;
    s.lastCommandStored = CommandDispatch().lastCommand >= 0;
    s.editMidiData = StartupServices().editMidiData;
    s.redoPitchesOn = RedoPitch().on;
    // The callback may be empty, and calling an empty std::function throws, so it is tested first.
    s.hasClipboard = Commands().hasClipboard != nullptr && Commands().hasClipboard();
    // A non-null score also means shown is non-null, since ShownDocument goes through ShownScore;
    // shown is therefore used below without a test.
    if (score != nullptr)
    {
        s.hasTracks = score->GetTracks().Count() > 0;
        s.hasMeasures = score->GetBars().Count() > 0;
        s.partView = score->GetFullScorePointer() != nullptr;
        // Whole cells, or items picked one by one or with the rubber band.
        s.hasSelection = AnyCellSelected (*score, s.singleTrackSelected)
                         || (score->GetSelection().valid && score->GetSelection().itemCount > 0);
        if (const auto* page = score->GetPage (-1))
            s.systemsOnPage = page->numLines;
        s.undoName = CUndoList (*score).GetUndoText();
        s.redoName = CUndoList (*score).GetRedoText();
        auto* full = FullOfShown();
        // The undo index is a position among the recorded steps: with 3 steps and index 2, both
        // undo and redo are possible; at 0 only redo is, at 3 only undo.
        s.canUndo = full->GetUndoIndex() > 0;
        s.canRedo = full->GetUndoIndex() < full->GetUndoCount();
        s.scrollView = score->IsScrollView();
        // The menu ticks the arrangement chosen, which a fit to the page width overrides.
        s.pageArrangement = score->GetCurrentPos().arrangement;
        s.fitMode = score->GetZoomFit();
        s.allVoices = score->GetCurrentPos().allVoices;
        s.currentVoice = score->GetCurrentPos().voice;
        s.zoom = shown->Zoom();
        // Playback blocks image saving, printing, reverting and part extraction, while saving the
        // document stays possible.
        const bool idle = !s.playing;
        s.documentSavable = true;
        s.canSaveImage = idle && score->GetPageCount() > 0;
        s.canPrint = idle;
        // Reverting needs a file on disk to go back to and changes to give up.
        s.canRevert = idle && shown->file.existsAsFile() && IsDocumentChanged (*shown);
        s.canExtract = idle && s.hasTracks && !s.partView;
    }
    s.canQuit = true;
    s.videoWindowShown = IsVideoWindowVisible();
    s.keyboardWindowShown = IsKeyboardWindowVisible();
    return s;
}

// The nudge command of an arrow key: up, down, left, right in the order of the block.
int NudgeCommandOf (int keyCode)
{
    if (keyCode == juce::KeyPress::upKey)
        return cmd::FirstNudge;
    if (keyCode == juce::KeyPress::downKey)
        return cmd::FirstNudge + 1;
    if (keyCode == juce::KeyPress::leftKey)
        return cmd::FirstNudge + 2;
    if (keyCode == juce::KeyPress::rightKey)
        return cmd::FirstNudge + 3;
    // Zero means that the key is no arrow; HandleScoreKey tests for it.
    return 0;
}

// With changePitch set, the up and down arrows become the octave commands. Left and right, and
// every arrow when it is not set, keep their nudge command.
int ArrowCommandOf (int nudge, bool changePitch)
{
    if (changePitch && nudge == cmd::FirstNudge + CNudgeTask::kUp)
        return cmd::UpAnOctave;
    if (changePitch && nudge == cmd::FirstNudge + CNudgeTask::kDown)
        return cmd::DownAnOctave;
    return nudge;
}

bool HandleScoreKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (const int nudge = NudgeCommandOf (code); nudge != 0 && ! key.getModifiers().isAnyModifierKeyDown())
    {
        // The arrows move the selected items while step entry does not take them.
        auto* score = Model().shownScore;
        if (score == nullptr || ToolState().stepInputEnabled || ! score->GetSelection().valid
            || score->GetSelection().itemCount <= 0)
            return false;
        ExecuteCommand (ArrowCommandOf (nudge, Prefs().ArrowKeysChangePitch), -1);
        return true;
    }
    if (key.getModifiers().isAnyModifierKeyDown()
        || (code != juce::KeyPress::deleteKey && code != juce::KeyPress::backspaceKey))
        return false;
    // Clear is asked about through the same table code that greys its menu item, so the key works
    // exactly when the item is enabled.
    juce::ApplicationCommandInfo info (cmd::Clear);
    FillCommandInfo (cmd::Clear, info, ReadCommandState());
    if ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0)
        return false;
    ExecuteCommand (cmd::Clear, -1);
    return true;
}

// The main view is created here because resized uses it without a test; it must exist before the
// window gives this component a size.
ContentComp::ContentComp (CMainWindow& w) : window (w)
{
    menuNames = MenuNames();
    SetSplashStatus ("Creating Main View");
    mainView = std::make_unique<CMainView>();
    addAndMakeVisible (*mainView);
    setWantsKeyboardFocus (true);
    mainView->setBounds (0, 0, getWidth(), getHeight());
}

void ContentComp::menuBarActivated (bool isActive)
{
    if (isActive)
    {
        // Made once per opening: a further activation while the menus are open keeps the first
        // object.
        if (menuFocus == nullptr)
            menuFocus = std::make_unique<CModalFocus>();
        return;
    }
    // After the menu's window has gone.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ContentComp> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->menuFocus.reset();
                                     });
}

ContentComp::~ContentComp()
{
    if (menuFocus != nullptr)
        menuFocus->Forget(); // nothing is handed back while the window goes
    // The text entry goes while the main view still exists, because closing it runs the edited
    // item's callback.
    CloseTextEntry();
    mainView.reset();
}

void ContentComp::resized()
{
    mainView->setBounds (0, 0, getWidth(), getHeight());
}

bool ContentComp::keyPressed (const juce::KeyPress& key)
{
    auto& mainKey = Commands().mainKey;
    const int code = key.getKeyCode();
    // The paging keys go to the main key handler whatever modifiers are held. Without a handler
    // they stay unused.
    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey || code == juce::KeyPress::endKey ||
        code == juce::KeyPress::homeKey)
        return mainKey != nullptr && mainKey (key);
    // Ctrl and Alt combinations are refused here and left to others; Shift alone does not stop a
    // key.
    const auto mods = key.getModifiers();
    if (!mods.isCtrlDown() && !mods.isAltDown() && mainView != nullptr)
        return mainKey != nullptr ? mainKey (key) : HandleScoreKey (key); // the main key handler ends with the score's keys
    return false;
}

bool ContentComp::keyStateChanged (bool isKeyDown)
{
    auto& dispatch = CommandDispatch();
    // The release of any key ends a running nudge. Only that first release is reported as used,
    // since the flag is then down.
    if (!isKeyDown && dispatch.nudging)
    {
        dispatch.nudging = false;
        return true;
    }
    return false;
}

void ContentComp::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Keeps a shared copy of the held modifiers for code that has no event at hand. PerformHandler
    // may clear part of it, which lasts until the next modifier change.
    auto& held = ModifierKeys();
    held.shift = modifiers.isShiftDown();
    held.alt = modifiers.isAltDown();
    held.ctrl = modifiers.isCtrlDown();
}

juce::StringArray ContentComp::getMenuBarNames()
{
    juce::StringArray names;
    for (const auto& n : menuNames)
    {
        // Stops at the first empty name instead of skipping it, which keeps a name's place in the
        // bar equal to the index getMenuForIndex receives. Skipping the gap in "File", "", "Help"
        // would move Help from 2 to 1.
        if (n.isEmpty())
            break;
        names.add (n);
    }
    return names;
}

juce::PopupMenu ContentComp::getMenuForIndex (int index, const juce::String&)
{
    TMenuContext context;
    context.scoreShown = ShownScore() != nullptr;
    context.recentCount = Settings().recentFiles.getNumFiles();
    context.documentCount = OpenDocumentCount();
    // Every command item of the menu reads the same state.
    menuState = std::make_unique<TCommandState> (ReadCommandState());
    auto menu = BuildMenu (index, &window.commandManager, context);
    // Dropped as soon as the menu is built, so that later queries, such as those for a shortcut,
    // do not get an outdated state.
    menuState.reset();
    return menu;
}

void ContentComp::menuItemSelected (int resultId, int)
{
    if (resultId == cmd::About)
        ShowAboutBox();
}

juce::ApplicationCommandTarget* ContentComp::getNextCommandTarget()
{
    // Commands this component does not take pass to the nearest parent component that is a command
    // target.
    return findFirstTargetParentComponent();
}

void ContentComp::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    GetAllCommands (commands);
}

void ContentComp::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    if (menuState != nullptr)
        FillCommandInfo (id, info, *menuState);
    else
        FillCommandInfo (id, info, ReadCommandState());
}

bool ContentComp::perform (const InvocationInfo& invocation)
{
    // The command table's row says who carries the command out.
    const int id = invocation.commandID;
    const auto* row = FindCommand (id);
    // An open text entry is finished before the command runs, so the command finds no half-edited
    // text box. View commands leave it open.
    if (row == nullptr || row->menu != TMenu::kView)
        CloseTextEntry();
    // Even an unknown id reports success; false would make the command manager offer the command
    // to the next target.
    if (row == nullptr)
        return true;
    switch (row->perform)
    {
        case TPerform::kOwn:
            PerformOwn (*row, id);
            break;
        case TPerform::kDispatch:
            ExecuteCommand (id, -1);
            break;
        case TPerform::kHandler:
            PerformHandler (id);
            break;
        case TPerform::kNone:
            break;
    }
    return true;
}

void ContentComp::PerformOwn (const TCommandRow& row, int id)
{
    switch (row.menu)
    {
        case TMenu::kFile:
            PerformFile (id);
            break;
        case TMenu::kEdit:
            if (id == cmd::Undo)
                UndoTask();
            else if (id == cmd::Redo)
                RedoTask();
            else
                break;
            // Reached only after undo or redo: the break above leaves the whole switch for any
            // other id. The hook may be empty.
            if (auto& after = CommandDispatch().afterTask)
                after();
            break;
        case TMenu::kOptions:
            PerformOption (id);
            break;
        case TMenu::kAudioMidi:
            if (id == cmd::ExportToFile)
                AudioExportCommand();
            break;
        case TMenu::kWindows:
            PerformWindow (id);
            break;
        case TMenu::kHelp:
            if (id == cmd::About)
                ShowAboutBox();
            else if (id == cmd::QuickHelp)
                OpenQuickHelp (AppIdentity().applicationName + " Quick Help.html");
            break;
        default:
            break;
    }
}

void ContentComp::PerformHandler (int id)
{
    // A palette tool chosen by its key does not carry the held modifiers into the tool.
    if (id >= cmd::FirstPalette && id <= cmd::LastPalette)
        ModifierKeys().shift = ModifierKeys().ctrl = false;
    // Remembered for the test below. After a handled MIDI settings command the cursor goes to
    // track 0, while the -1 values keep measure, clock and slot.
    const bool handled = IsHandled (id);
    RunHandler (id, -1);
    // A seam changes nothing, so nothing is refreshed after it.
    if (id == cmd::MidiSettings && handled && ShownScore() != nullptr)
        MoveCursorTo (0, -1, -1, -1);
}

void ContentComp::PerformFile (int id)
{
    // These commands, with Print and Quit, are dealt with before the score view test, so they work
    // with no view present.
    if (id == cmd::New || (id >= cmd::FirstRecent && id <= cmd::LastRecent))
    {
        ExecuteCommand (id, -1);
        return;
    }
    if (id == cmd::Print)
    {
        PrintCommand();
        return;
    }
    if (id == cmd::Quit)
    {
        // Quitting takes the same path as the window's close button.
        window.closeButtonPressed();
        return;
    }
    // The rest work only while the score view exists.
    if (ScoreViews().scoreView == nullptr)
        return;
    switch (id)
    {
        case cmd::Open:
            OpenCommand();
            break;
        case cmd::Close:
            CloseCommand();
            break;
        case cmd::Save:
            SaveCommand (false);
            break;
        case cmd::SaveAs:
            SaveCommand (true);
            break;
        case cmd::Revert:
            RevertCommand();
            break;
        case cmd::ExtractParts:
            RunHandler (id, -1);
            break;
        case cmd::Import:
            ImportCommand ({});
            break;
        case cmd::ExportMidi:
            ExportCommand (true);
            break;
        case cmd::ExportXml:
            ExportCommand (false);
            break;
        case cmd::LoadImage:
            LoadImageFile();
            break;
        case cmd::SaveImage:
            RunHandler (id, -1);
            break;
        default:
            break;
    }
}

// Tries the kinds of option in turn, much as IsOptionOn does, and returns at the first that
// matches.
void ContentComp::PerformOption (int id)
{
    auto* score = ShownDocument();
    if (auto* flag = OptionFlag (id))
    {
        *flag = !*flag;
        if (id == cmd::ShowTrackVoiceNames || id == cmd::ShowSecondaryTrackNames)
            mainView->repaint();
        return;
    }
    if (id == cmd::KeyboardThru)
    {
        Prefs().ThruOn = !Prefs().ThruOn.get();
        return;
    }
    // ShowHandles is kept in Commands() and needs no score; the other view flags enter only with a
    // score, so the dereference below is sound.
    if (const auto flag = ScoreFlag (id); id == cmd::ShowHandles || (flag.get != nullptr && score != nullptr))
    {
        if (id == cmd::ShowHandles)
            Commands().showHandles = ! Commands().showHandles;
        else
            (score->*flag.set) (! (score->*flag.get)());
        if (auto* shown = ShownScore())
            FillShownScore (*shown);
        // The rulers take room in the view, so their change needs a new layout. It follows
        // FillShownScore, which copies the new showRulers value into the shown score.
        if (id == cmd::ShowRulers)
            mainView->resized();
        RepaintScoreView();
        return;
    }
    auto* full = FullOfShown();
    if (id >= cmd::PlayAsRecorded && id <= cmd::PlayAsWritten)
    {
        // Stored on the full score, where IsOptionOn reads it, so a part being shown does not get
        // a setting of its own.
        if (full != nullptr)
            full->SetPlayStyle ((uint8_t) (id - cmd::PlayAsRecorded));
        return;
    }
    if (id == cmd::PlayRepeats)
    {
        // Any non-zero value counts as on, so 1 and 2 both become 0, and 0 becomes 1.
        if (full != nullptr)
            full->SetPlayRepeats (full->GetPlayRepeats() != 0 ? 0 : 1);
        return;
    }
    // The rest run their handler slots.
    RunHandler (id, -1);
}

void ContentComp::PerformWindow (int id)
{
    if (id >= cmd::FirstDocument && id <= cmd::LastDocument)
    {
        // Ids count from FirstDocument, and one past the open documents is ignored: with 2 open,
        // FirstDocument + 2 gives i = 2 and nothing happens.
        const int i = id - cmd::FirstDocument;
        if (i < OpenDocumentCount())
        {
            // The scroll position is stored under the document being left, so this must come
            // before ActivateScore changes which one is shown.
            if (auto* shown = ShownScore(); shown != nullptr && ScoreViews().viewport != nullptr)
                Commands().scrollPositions[shown] = ScoreViews().viewport->getViewPosition();
            ActivateScore (i);
        }
        return;
    }
}
} // namespace kantorel
