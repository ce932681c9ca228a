#include "app/ContentComp.h"

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/StartupServices.h"
#include "commands/Dispatcher.h"
#include "commands/MenuLayout.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "platform/AppFolders.h"
#include "settings/AppearancePrefs.h"
#include "util/TextFunctions.h"
#include "widgets/ToolStateTables.h"
#include "widgets/TextInputBox.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
CScore* ShownDocument()
{
    auto* shown = ShownScore();
    return shown != nullptr ? shown->document.get() : nullptr;
}

CScore* FullOfShown()
{
    auto* score = ShownDocument();
    return score != nullptr && score->fullScore != nullptr ? score->fullScore : score;
}

// The preference flag an Options command toggles, or null.
bool* OptionFlag (int id)
{
    auto& p = Prefs();
    switch (id)
    {
        case 0x2601:
            return &p.Beam;
        case 0x2602:
            return &p.Correct;
        case 0x2603:
            return &p.Space;
        case 0x2604:
            return &p.Rests;
        case 0x2605:
            return &p.Transcribe;
        case 0x2606:
            return &p.Wrap;
        case 0x2607:
            return &p.Collisions;
        case 0x2608:
            return &p.FillHairpins;
        case 0x2623:
            return &p.ShowTrackVoiceNames;
        case 0x2624:
            return &p.ShowSecondaryNames;
        case 0x2630:
            return &p.ClickInRecord;
        case 0x2631:
            return &p.ClickInPlay;
        case 0x2632:
            return &p.ClickInCountoff;
        case 0x2654:
            return &StartupServices().holdNoteValues;
        default:
            return nullptr;
    }
}

// The shown score's view setting an Options command toggles, or null.
bool* ScoreFlag (CScore* score, int id)
{
    if (id == 0x2613)
        return &Commands().showHandles;
    if (score == nullptr)
        return nullptr;
    switch (id)
    {
        case 0x2614:
            return &score->showMargins;
        case 0x2615:
            return &score->showRulers;
        case 0x2616:
            return &score->showGrid;
        case 0x2617:
            return &score->showVoiceColors;
        case 0x2620:
            return &score->showInvisibles;
        default:
            return nullptr;
    }
}

bool AnyCellSelected (const CScore& score, bool& singleTrack)
{
    int tracks = 0;
    for (int t = 0; t < score.tracks.Count(); ++t)
    {
        const auto& track = score.tracks[t];
        for (int b = 0; b < score.bars.Count(); ++b)
            if (const auto* cell = const_cast<CTrack&> (track).GetTrkBar (b);
                cell != nullptr && cell->IsAnyStaffSelected())
            {
                ++tracks;
                break;
            }
    }
    singleTrack = tracks == 1;
    return tracks > 0;
}

void CloseTextEntry()
{
    if (auto* box = Widgets().currentTextInput)
    {
        if (box->showEditedItem)
            box->showEditedItem();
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
    if (id == 0x2650)
        return Prefs().ThruOn.get();
    auto* full = FullOfShown();
    if (id >= 0x2640 && id <= 0x2642)
        return full != nullptr && full->playStyle == id - 0x2640;
    if (id == 0x2643)
        return full != nullptr && full->playRepeats != 0;
    if (auto* flag = ScoreFlag (ShownDocument(), id))
        return *flag;
    return false;
}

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
    s.optionOn = IsOptionOn;
    s.paletteToolName = GetPaletteToolName;
    s.palettesExist = true;
    s.lastCommandStored = CommandDispatch().lastCommand >= 0;
    s.editMidiData = StartupServices().editMidiData;
    s.hasClipboard = Commands().hasClipboard != nullptr && Commands().hasClipboard();
    if (score != nullptr)
    {
        s.hasTracks = score->tracks.Count() > 0;
        s.hasMeasures = score->bars.Count() > 0;
        s.partView = score->fullScore != nullptr;
        s.hasSelection = AnyCellSelected (*score, s.singleTrackSelected);
        if (const auto* page = score->GetPage (-1))
            s.systemsOnPage = page->numLines;
        s.undoName = score->GetUndoText();
        s.redoName = score->GetRedoText();
        auto* full = FullOfShown();
        s.canUndo = full->GetUndoIndex() > 0;
        s.canRedo = full->GetUndoIndex() < full->GetUndoCount();
        s.scrollView = score->scrollView;
        s.pageArrangement = shown->arrangement;
        s.fitMode = score->zoomFit;
        s.allVoices = score->current.allVoices;
        s.currentVoice = score->current.voice;
        s.zoom = shown->Zoom();
        const bool idle = !s.playing;
        s.documentSavable = true;
        s.canSaveImage = idle && score->GetPageCount() > 0;
        s.canPrint = idle;
        s.canRevert = idle && shown->file.existsAsFile() && IsDocumentChanged (*shown);
        s.canExtract = idle && s.hasTracks && !s.partView;
    }
    s.canQuit = true;
    return s;
}

ContentComp::ContentComp (CMainWindow& w) : window (w)
{
    menuNames = MenuNames();
    SetSplashStatus ("Creating Main View");
    mainView = std::make_unique<CMainView>();
    addAndMakeVisible (*mainView);
    setWantsKeyboardFocus (true);
    mainView->setBounds (0, 0, getWidth(), getHeight());
}

ContentComp::~ContentComp()
{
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
    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey || code == juce::KeyPress::endKey ||
        code == juce::KeyPress::homeKey)
        return mainKey != nullptr && mainKey (key);
    const auto mods = key.getModifiers();
    if (!mods.isCtrlDown() && !mods.isAltDown() && mainView != nullptr)
        return mainKey != nullptr && mainKey (key);
    return false;
}

bool ContentComp::keyStateChanged (bool isKeyDown)
{
    auto& dispatch = CommandDispatch();
    if (!isKeyDown && dispatch.nudging)
    {
        dispatch.nudging = false;
        return true;
    }
    return false;
}

void ContentComp::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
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
    const int id = invocation.commandID;
    juce::ApplicationCommandInfo info (id);
    getCommandInfo (id, info);
    auto category = info.categoryName;
    if (category.isEmpty())
        category = CategoryOf (id);
    if (category != "View")
        CloseTextEntry();

    if (category == menuNames[0])
        PerformFile (id);
    else if (category == menuNames[1])
    {
        if (id == cmd::Undo || id == cmd::Redo)
        {
            if (id == cmd::Undo)
                UndoTask();
            else
                RedoTask();
            if (auto& after = CommandDispatch().afterTask)
                after();
        }
        else
            ExecuteCommand (id, -1);
    }
    else if (category == menuNames[2])
    {
        if ((id >= 0x2200 && id <= 0x2202) || (id >= 0x2210 && id <= 0x2212) || id == 0x2220 || id == 0x2221 ||
            id == 0x2230 || id == 0x2231)
            ExecuteCommand (id, -1);
    }
    else if (category == menuNames[3] || category == menuNames[4] || category == menuNames[5])
        ExecuteCommand (id, -1);
    else if (category == menuNames[6])
        PerformOption (id);
    else if (category == menuNames[7])
    {
        if (id == 0x2803)
            AudioExportCommand();
        else if (id >= 0x2800 && id <= 0x2802)
        {
            const bool handled = IsHandled (id);
            RunHandler (id, -1);
            // A seam changes nothing, so nothing is refreshed after it.
            if (id == 0x2801 && handled && ShownScore() != nullptr)
                MoveCursorTo (0, -1, -1, -1);
        }
    }
    else if (category == menuNames[8])
        PerformWindow (id);
    else if (category == menuNames[9])
    {
        if (id == cmd::About)
            ShowAboutBox();
        else if (id == cmd::QuickHelp)
            OpenQuickHelp (AppIdentity().applicationName + " Quick Help.html");
    }
    else if (category == "View")
    {
        if (id >= 0x2700 && id <= 0x272D && !(id >= 0x2709 && id <= 0x270F) && id != 0x2719)
            RunHandler (id, -1);
    }
    else if (category == "Transport")
        RunHandler (id, -1);
    else if (category == "Tool Panels")
    {
        if ((id >= 0x3200 && id <= 0x3203) || id == 0x3280 || id == 0x3281)
            RunHandler (id, -1);
    }
    else if (id >= cmd::FirstPalette && id <= cmd::LastPalette)
    {
        ModifierKeys().shift = ModifierKeys().ctrl = false;
        RunHandler (id, -1);
    }
    return true;
}

void ContentComp::PerformFile (int id)
{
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

void ContentComp::PerformOption (int id)
{
    auto* score = ShownDocument();
    if (auto* flag = OptionFlag (id))
    {
        *flag = !*flag;
        if (id == 0x2623 || id == 0x2624)
            mainView->repaint();
        return;
    }
    if (id == 0x2650)
    {
        Prefs().ThruOn = !Prefs().ThruOn.get();
        return;
    }
    if (auto* flag = ScoreFlag (score, id))
    {
        *flag = !*flag;
        if (auto* shown = ShownScore())
            FillShownScore (*shown);
        if (id == 0x2615)
            mainView->resized();
        RepaintScoreView();
        return;
    }
    auto* full = FullOfShown();
    if (id >= 0x2640 && id <= 0x2642)
    {
        if (full != nullptr)
            full->playStyle = (uint8_t) (id - 0x2640);
        return;
    }
    if (id == 0x2643)
    {
        if (full != nullptr)
            full->playRepeats = full->playRepeats != 0 ? 0 : 1;
        return;
    }
    if (id == 0x2611 || id == 0x2612 || id == 0x2621 || id == 0x2622 || (id >= 0x2651 && id <= 0x2653) ||
        id == 0x2670 || id == 0x2671 || id == 0x2680)
        RunHandler (id, -1);
}

void ContentComp::PerformWindow (int id)
{
    if (id >= cmd::FirstDocument && id <= cmd::LastDocument)
    {
        const int i = id - cmd::FirstDocument;
        if (i < OpenDocumentCount())
        {
            if (auto* shown = ShownScore(); shown != nullptr && ScoreViews().viewport != nullptr)
                Commands().scrollPositions[shown] = ScoreViews().viewport->getViewPosition();
            ActivateScore (i);
        }
        return;
    }
    if ((id >= 0x2920 && id <= 0x2928))
        RunHandler (id, -1);
}
} // namespace kantorel
