#include "app/KantorelApp.h"

#include "app/EventListWiring.h"
#include "app/FloatingWindows.h"
#include "app/VideoTransport.h"

#include "platform/AppFolders.h"
#include "widgets/AppShell.h"
#include "widgets/Resources.h"
#include "app/Commands.h"
#include "audio/GMProcessor.h"
#include "app/DocumentServices.h"
#include "files/OpenResult.h"
#include "app/InstanceChannel.h"
#include "widgets/PluginWindows.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "app/StartupServices.h"
#include "app/StartupWiring.h"
#include "util/TextFunctions.h"
#include "playback/DeviceDefinition.h"
#include "playback/MidiLink.h"
#include "settings/InstrumentTable.h"
#include "settings/FontTable.h"
#include "platform/DisplayLoss.h"
#include "platform/Folders.h"
#include "platform/Fonts.h"
#include "platform/LoopWake.h"
#include "platform/TermSignal.h"
#include "platform/XEventWake.h"
#include "files/PlaybackServices.h"
#include "edit/ScoreView.h"
#include "settings/AppearancePrefs.h"
#include "items/GuitarLib.h"
#include "settings/Preferences.h"
#include "settings/ThemeColours.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetState.h"

#include <cstdio>
#include <cstdlib>

namespace kantorel
{
void AppState::Reset()
{
    splash = nullptr;
    mainWindow.reset();
    scratch.clear();
    fileVersion = minVersion = buildNumber = 0;
    splashHistory.clear();
    suspended = false;
    pluginWindowsReleased = false;
    hiddenFloatingWindows.clear();
    tornDown = false;
}

AppState& App()
{
    static AppState state;
    return state;
}

namespace
{
// With KANTOREL_TRACE_STARTUP set, start-up and quit steps are written to standard output
// (the start-up tests and the start-up benchmark read them).
void Trace (const juce::String& text)
{
    static const bool enabled = juce::SystemStats::getEnvironmentVariable ("KANTOREL_TRACE_STARTUP", {}).isNotEmpty();
    if (! enabled)
        return;
    std::printf ("kantorel: %s %u\n", text.toRawUTF8(), juce::Time::getMillisecondCounter());
    std::fflush (stdout);
}

void OpenAndTrace (const juce::File& file)
{
    Trace ("open " + file.getFullPathName().quoted());
    if (OpenScoreFileCommand (file) == kOpenOk)
        if (auto* shown = ShownScore())
            Trace ("opened " + juce::String (shown->PageCount()) + " pages of " + file.getFileName().quoted());
}

class TermTimer : public juce::Timer
{
public:
    explicit TermTimer (std::function<void()> f) : watcher (std::move (f)) {}
    void timerCallback() override {}

private:
    platform::TermSignalWatcher watcher;
};
} // namespace

void PumpMessages (int ms)
{
    auto* mm = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! mm->hasStopMessageBeenSent() && juce::Time::getMillisecondCounter() < end)
        if (! mm->runDispatchLoopUntil (1))
            break;
}

void SetSplashStatus (const juce::String& text)
{
    auto& app = App();
    app.splashHistory.add (text);
    Trace ("splash " + text.quoted());
    if (auto* splash = app.splash.getComponent())
    {
        splash->SetStatus (text);
        splash->repaint();
    }
    PumpMessages (20);
}

juce::StringArray OpenCommandLineFiles (const juce::String& commandLine,
                                       const std::function<void (const juce::File&)>& open)
{
    juce::StringArray problems;
    if (commandLine.trim().isEmpty())
        return problems;
    juce::StringArray params;
    params.addTokens (commandLine, true);
    params.removeEmptyStrings();
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    int files = 0;
    for (const auto& param : params)
    {
        const auto path = param.unquoted();
        if (path.isEmpty())
            continue;
        // The program has no options; a file whose name starts with "-" is given as "./-name".
        if (path.startsWithChar ('-'))
        {
            problems.add ("Unknown option " + path.quoted() + ".");
            continue;
        }
        if (++files > kMaxCommandLineFiles)
        {
            problems.add ("Only " + juce::String (kMaxCommandLineFiles) + " files are opened at start-up: "
                          + path.quoted() + " was not opened.");
            continue;
        }
        const auto file = cwd.getChildFile (path);
        if (file.exists())
            open (file);
        else
            problems.add (file.getFullPathName() + " was not Found!");
    }
    return problems;
}

void ReportCommandLineProblems (const juce::StringArray& problems, std::function<void()> then)
{
    if (problems.isEmpty())
    {
        if (then)
            juce::MessageManager::callAsync (std::move (then));
        return;
    }
    for (const auto& p : problems)
        std::fprintf (stderr, "kantorel: %s\n", p.toRawUTF8());
    std::fflush (stderr);
    // After start-up, once the message loop runs: the splash screen is gone by then. The
    // box is modal; what follows it waits until it is closed.
    juce::MessageManager::callAsync ([text = problems.joinIntoString ("\n"), then = std::move (then)] {
        if (App().tornDown)
            return;
        Trace ("command line problems shown");
        Files().showMessage ("Command Line", text);
        if (then && ! App().tornDown)
            then();
    });
}

void ShowAboutBox()
{
    auto& app = App();
    // The menu bar and the command both ask for it when About is chosen: one box.
    if (app.splash != nullptr)
        return;
    auto* splash = new CSplashScreen (LoadResourceImage ("KR5Splash_png"));
    app.splash = splash;
    splash->deleteAfterDelay (juce::RelativeTime::seconds (60), true);
    auto text = AppIdentity().versionText;
    if (ModifierKeys().shift)
        text << "-" << (int) app.buildNumber;
    SetSplashStatus (text);
}

void TearDownApplication()
{
    auto& app = App();
    if (app.tornDown)
        return;
    app.tornDown = true;
    DestroyFloatingWindows();
    DestroyEventListWindow();
    if (auto* window = app.mainWindow.get())
        window->setVisible (false);
    app.mainWindow.reset();
    auto& documents = Documents();
    documents.Reset();
    ReleaseCursorTable();
    app.scratch.clear();
    app.scratch.shrink_to_fit();
    FontTable().families.clear();
}

namespace
{
// exit() after start-up (the X library calls it when the connection breaks) runs this
// handler before the static states it reaches are destroyed: they were constructed
// before it was registered.
void TearDownAtExit() { TearDownApplication(); }

void RegisterExitTearDown()
{
    auto& app = App();
    if (app.exitHandlerRegistered)
        return;
    app.exitHandlerRegistered = true;
    ConstructDocumentStates();
    AppShell();
    Settings();
    Widgets();
    FontTable();
    platform::Fonts();
    platform::DisplayLoss();
    StartupServices();
    std::atexit (TearDownAtExit);
}
} // namespace

KantorelApp::KantorelApp() = default;
KantorelApp::~KantorelApp() { TearDownApplication(); }

void KantorelApp::initialise (const juce::String& commandLine)
{
    Trace ("start");
    termWatcher = std::make_unique<TermTimer> ([this]
    {
        terminated = true;
        systemRequestedQuit();
    });
    xEventWake = std::make_unique<platform::XEventWake>();
    loopWake = std::make_unique<platform::CLoopWake>();

    // A second start hands its file to the running instance and ends.
    const auto channel = InstanceChannelFolder (platform::userSettingsFolder());
    if (SendToRunningInstance (channel, ForwardedPath (commandLine, juce::File::getCurrentWorkingDirectory())))
    {
        Trace ("handed over");
        quit();
        return;
    }

    // Names, splash image and screen, first status.
    auto& id = AppIdentity();
    id.companyName = "Fenlowe";
    id.applicationName = getApplicationName();
    platform::installPlatformLookAndFeel();
    const auto splashImage = LoadResourceImage ("KR5Splash_png");
    id.binaryExtension = ".knt";
    id.nativeExtension = ".kntx";
    auto& app = App();
    app.splash = new CSplashScreen (splashImage);
    app.splash->onClosed = [] { Trace ("splash closed"); };
    PumpMessages (20);
    SetSplashStatus ("Initializing");

    // Versions and the playback and view defaults.
    app.fileVersion = 0x0513;
    app.minVersion = 0x0500;
    app.buildNumber = 0;
    auto& services = StartupServices();
    services.tempoScale = 100;
    ScoreViews().fullScreen = false;
    services.transportBytes[0] = 0;
    services.transportBytes[1] = 1;

    // Fonts; without the music font the program cannot draw a score.
    if (! SetUpProgramFonts())
    {
        Trace ("no music font");
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::NoIcon, "Could not find the Vardelo music font",
                                           {});
        if (auto* splash = app.splash.getComponent())
            splash->deleteAfterDelay (juce::RelativeTime::seconds (0), false);
        quit();
        return;
    }

    // Buffers, cursors, tool defaults, preferences and libraries.
    app.scratch.assign (kScratchBufferSize, 0);
    FillCursorTable();
    services.chordSymbolFlag = true;
    services.taskDocumentFlag = false;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        services.displayDpi = display->dpi;
        services.displayWidth = display->totalArea.getWidth();
    }
    services.stepDurationPct = 90;
    services.stepVelocity = 80;
    services.stepVelocityAsPlayed = false;
    services.stepTranspose = true;
    services.lineStyle = 16;
    services.jazzVariant = 6;
    services.guitarVariant = 0;
    services.graceKind = 1;
    services.holdNoteValues = true;
    services.editMidiData = false;
    services.quitting = false;
    services.transcribeOption = true;

    GetAppSettingsOptions();
    WireStartup();
    FillInstrumentTable();
    id.createUserFolders = true;
    SetDefaultPreferences();
    ApplyThemeColours();
    LoadPreferences();
    // The instrument definitions of the output devices ("Sound Maps").
    LoadInstrumentDefinitions();
    // The chord-symbol and guitar-frame library: the library file, then the user's.
    GuitarLib().LoadFile (true);
    GuitarLib().LoadFile (false);

    // The audio engine and the sync output.
    SetSplashStatus ("Creating Audio Engine");
    CreateAudioEngine();
    services.syncPortIndex = FindMidiOutputByName (Prefs().SyncDevice);
    if (services.syncPortIndex < 0)
        Prefs().SyncDevice = {};

    // The main window (its content sets "Creating Main View").
    RegisterExitTearDown();
    app.mainWindow = std::make_unique<CMainWindow>();
    platform::quitOnDisplayLoss ([] {
        Trace ("display lost");
        TearDownApplication();
    });
    Trace ("main window shown");
    // The trace notes the first page painted (the start-up benchmark reads it).
    if (auto& drawer = ScoreViews().pageDrawer)
        drawer = [draw = drawer, traced = false] (juce::Graphics& g, const TShownScore& shown, int page,
                                                  juce::Rectangle<int> area) mutable {
            draw (g, shown, page, area);
            if (! traced)
            {
                traced = true;
                Trace ("first page painted");
            }
        };
    CreateFloatingWindows();
    CreateEventListWindow();
    services.floatingWindowsCreated = true;

    // The running instance listens for the files of later starts.
    listener = std::make_unique<CInstanceListener> (channel, [this] (const juce::String& text) {
        anotherInstanceStarted (text);
    });

    // The command line (at most four files).
    const auto commandLineProblems = OpenCommandLineFiles (commandLine, [] (const juce::File& file) {
        OpenAndTrace (file);
    });

    // The splash goes after a second.
    if (auto* splash = app.splash.getComponent())
        splash->deleteAfterDelay (juce::RelativeTime::seconds (1), false);
    // With no score open, the "New" command starts one when the preference asks for it:
    // once start-up has returned, since its dialog runs a modal loop, and after the box of
    // command-line problems is closed.
    std::function<void()> startNew;
    if (OpenDocumentCount() == 0 && Prefs().NewDialog)
        startNew = [] {
            Trace ("command New");
            IssueNewAtStartup (OpenDocumentCount(), Prefs().NewDialog);
        };
    // A damaged built-in SoundFont is said before the New dialog: the GM player is silent.
    if (const auto why = CheckBuiltInSounds(); why.isNotEmpty())
    {
        const auto text = "The built-in SoundFont " + BuiltInSoundsFile().getFullPathName() + " cannot be used: " + why
                          + ". The GM player stays silent.";
        std::fprintf (stderr, "kantorel: %s\n", text.toRawUTF8());
        startNew = [text, then = std::move (startNew)] {
            Files().showMessage ("SoundFont Error", text);
            if (then && ! App().tornDown)
                then();
        };
    }
    ReportCommandLineProblems (commandLineProblems, std::move (startNew));
    Trace ("ready");
}

void KantorelApp::anotherInstanceStarted (const juce::String& commandLine)
{
    if (commandLine.isEmpty())
        return;
    const auto path = PathFromForwardedText (commandLine);
    if (path.isEmpty())
        return;
    const juce::File file (path);
    // Only an existing file is opened, and only as a file.
    if (! file.existsAsFile())
        return;
    OpenAndTrace (file);
}

void KantorelApp::systemRequestedQuit()
{
    // A second request while the save question is up waits for its answer, unless the
    // program was terminated: then the question goes too.
    if (quitting || (askingToQuit && ! terminated))
        return;
    // A quit while a dialog or message box is open ends those first; the request comes
    // back once their modal loops have returned, so that no caller of a dialog runs on
    // after its document was closed.
    auto* modal = juce::ModalComponentManager::getInstance();
    if (modal->getNumModalComponents() > 0 || askingToQuit)
    {
        modal->cancelAllModalComponents();
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplication::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }
    askingToQuit = true;
    const bool closed = CloseAllForQuit (terminated ? QuitKind::kTerminated : QuitKind::kAsk);
    askingToQuit = false;
    if (! closed)
        return;
    quitting = true;
    auto& app = App();
    if (auto* window = app.mainWindow.get())
    {
        StoreMainWindowState (*window);
        SavePreferences (window->commandManager.getKeyMappings());
        Trace ("stored " + window->getBounds().toString());
    }
    Trace ("quit");
    quit();
    // The save questions ran modal loops inside this message's callback: without a wake-up
    // the outer loop may wait for an event that no longer comes.
    if (loopWake != nullptr)
        loopWake->Wake();
}

void KantorelApp::shutdown()
{
    listener.reset();
    termWatcher.reset();
    xEventWake.reset();
    loopWake.reset();
    TearDownApplication();
    Trace ("shutdown");
}

void KantorelApp::suspended()
{
    auto& app = App();
    if (app.suspended)
        return;
    app.suspended = true;
    if (StartupServices().audioEngineCreated && ! app.pluginWindowsReleased)
    {
        SetPluginWindowsOnTop (false);
        SetPluginWindowsVisible (false);
        app.pluginWindowsReleased = true;
    }
    app.hiddenFloatingWindows.clear();
    for (auto* w : AppShell().floatingWindows)
        if (w != nullptr && w->isVisible())
        {
            app.hiddenFloatingWindows.add (w);
            w->setVisible (false);
        }
    MoveDialogFrames (10000);
}

void KantorelApp::resumed()
{
    auto& app = App();
    if (! app.suspended)
        return;
    app.suspended = false;
    if (StartupServices().audioEngineCreated && app.pluginWindowsReleased)
    {
        SetPluginWindowsVisible (true);
        SetPluginWindowsOnTop (true);
        app.pluginWindowsReleased = false;
    }
    for (auto& w : app.hiddenFloatingWindows)
        if (auto* c = w.getComponent())
            c->setVisible (true);
    app.hiddenFloatingWindows.clear();
    if (IsVideoWindowVisible())
        if (auto* transport = VideoTransport())
            transport->RefreshVideoFrame();
    MoveDialogFrames (-10000);
}

void MoveDialogFrames (int dx)
{
    for (auto* dialog : Widgets().openDialogs)
        if (dialog != nullptr)
            dialog->frame.setTopLeftPosition (dialog->frame.getX() + dx, dialog->frame.getY());
}
} // namespace kantorel
