#include "app/MainWindow.h"

#include "platform/AppFolders.h"
#include "platform/WindowState.h"
#include "widgets/AppShell.h"
#include "app/Commands.h"
#include "app/ContentComp.h"
#include "commands/CommandTable.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "widgets/PluginWindows.h"
#include "edit/ScoreView.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"
#include "settings/ThemeColours.h"

namespace kantorel
{
bool IsUsableWindowBounds (juce::Rectangle<int> b, const juce::Array<juce::Rectangle<int>>& areas)
{
    if (b.getWidth() < kMainWindowMinWidth || b.getHeight() < kMainWindowMinHeight || b.getWidth() > 32000
        || b.getHeight() > 32000)
        return false;
    for (const auto& area : areas)
    {
        // The whole window on one display, so that its title bar and edges can be reached.
        if (area.contains (b))
            return true;
    }
    return false;
}

juce::Rectangle<int> StoredWindowPlace (juce::Rectangle<int> windowBounds, juce::BorderSize<int> frame)
{
    return windowBounds.translated (-frame.getLeft(), -frame.getTop());
}

juce::Rectangle<int> RestoredWindowBounds (juce::Rectangle<int> storedPlace, juce::BorderSize<int> knownFrame)
{
    return storedPlace.translated (knownFrame.getLeft(), knownFrame.getTop());
}

void StoreMainWindowState (const juce::ResizableWindow& window)
{
    const auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr;
    StoreMainWindowState (window, platform::FrameBorder (peer));
}

void StoreMainWindowState (const juce::ResizableWindow& window, juce::BorderSize<int> frame)
{
    auto& prefs = Prefs();
    // The framework keeps its flag set after the window manager restored the window (and
    // where none maximises it), so the window system is asked.
    const auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr;
    prefs.IsFullScreen = peer != nullptr ? platform::IsShownMaximised (peer) : window.isFullScreen();
    // The framework's bounds can lag behind a window manager's last move; the window
    // system's are taken where it answers.
    const auto shown = platform::ShownBounds (peer);
    const auto b = StoredWindowPlace (shown.isEmpty() ? window.getBounds() : shown, frame);
    prefs.MainWindowBounds[0] = b.getX();
    prefs.MainWindowBounds[1] = b.getY();
    prefs.MainWindowBounds[2] = b.getWidth();
    prefs.MainWindowBounds[3] = b.getHeight();
}

CMainWindow* GetMainWindow() { return App().mainWindow.get(); }

void SetUpKeyMappings (juce::ApplicationCommandManager& commands)
{
    auto& mappings = *commands.getKeyMappings();
    mappings.resetToDefaultMappings();
    LoadKeyMappings (mappings);
    // A command whose keys were all removed gets its first default key back.
    for (int i = 0; i < commands.getNumCommands(); ++i)
        if (const auto* info = commands.getCommandForIndex (i))
            if (! info->defaultKeypresses.isEmpty() && mappings.getKeyPressesAssignedToCommand (info->commandID).isEmpty())
                mappings.addKeyPress (info->commandID, info->defaultKeypresses[0]);
}

bool CKeyNormaliser::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (mappings == nullptr)
        return false;
    const auto normal = NormaliseKeyPress (key);
    if (mappings->keyPressed (normal, origin))
        return true;
    // A greyed command's key does nothing; the open-score limit says why.
    return ExplainScoreLimit (mappings->findCommandForKeyPress (normal));
}

bool CKeyNormaliser::keyStateChanged (bool isKeyDown, juce::Component* origin)
{
    return mappings != nullptr && mappings->keyStateChanged (isKeyDown, origin);
}

CMainWindow::CMainWindow()
    : juce::DocumentWindow (AppIdentity().applicationName, juce::Colour (0xff202020), juce::DocumentWindow::allButtons, false)
{
    const bool savedFullScreen = Prefs().IsFullScreen;
    const juce::Rectangle<int> saved (Prefs().MainWindowBounds[0], Prefs().MainWindowBounds[1],
                                      Prefs().MainWindowBounds[2], Prefs().MainWindowBounds[3]);
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    centreWithSize (kMainWindowMinWidth, kMainWindowMinHeight);

    juce::LookAndFeel::setDefaultLookAndFeel (&mainLookAndFeel);
    secondLookAndFeel = std::make_unique<CLookAndFeel>();
    if (Settings().UIFontName.isNotEmpty())
    {
        mainLookAndFeel.setSansSerifFamily (Settings().UIFontName);
        secondLookAndFeel->setSansSerifFamily (Settings().UIFontName);
    }

    keyNormaliser.mappings = commandManager.getKeyMappings();
    content = new ContentComp (*this);
    commandManager.registerAllCommandsForTarget (content);
    SetUpKeyMappings (commandManager);
    addKeyListener (&keyNormaliser);
    setContentOwned (content, false);
    setMenuBar (content);
    measuringContext = std::make_unique<juce::Graphics> (measuringImage);

    setResizeLimits (kMainWindowMinWidth, kMainWindowMinHeight, 32000, 32000);
    setBoundsConstrained (getBounds());
    AppShell().mainWindow = this;

    // The saved place is taken first also for a full-screen window: it is where the window
    // goes when the user restores it. It is given before the window is shown, so that a
    // window manager places the new window there; a move of a window it has placed already
    // it may take as one of the window itself rather than of its frame.
    if (saved.getWidth() > 0 && saved.getHeight() > 0)
    {
        juce::Array<juce::Rectangle<int>> areas;
        for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
            areas.add (d.totalArea);
        if (IsUsableWindowBounds (saved, areas))
            setBounds (RestoredWindowBounds (saved, {}));
    }
    addToDesktop();
    setVisible (true);
    if (savedFullScreen)
        setFullScreen (true);
}

CMainWindow::~CMainWindow()
{
    measuringContext.reset();
    removeKeyListener (&keyNormaliser);
    setMenuBar (nullptr);
    clearContentComponent();
    content = nullptr;
    if (AppShell().mainWindow == this)
        AppShell().mainWindow = nullptr;
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &mainLookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (platform::Fonts().lookAndFeel.get());
    secondLookAndFeel.reset();
}

void CMainWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (ScoreViews().fullScreen)
        return;
    auto edge = ThemeColour (0);
    if (edge.isTransparent())
        edge = juce::Colour (0xff505a6b);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffff7f50), 0, 0, edge, 16, 0, false));
    g.fillRect (0, 0, 16, getHeight());
    g.setGradientFill (juce::ColourGradient (edge, (float) getWidth() - 16, 0, juce::Colour (0xffff7f50),
                                             (float) getWidth(), 0, false));
    g.fillRect (getWidth() - 16, 0, 16, getHeight());
}

bool CMainWindow::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isAltDown() && ! mods.isShiftDown() && ! mods.isCtrlDown())
    {
        static constexpr const char* letters = "FESTMNOAW";
        const auto c = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
        for (int i = 0; letters[i] != 0; ++i)
            if (c == (juce::juce_wchar) letters[i])
            {
                if (auto* bar = getMenuBarComponent())
                    if (auto* menuBar = dynamic_cast<juce::MenuBarComponent*> (bar))
                        menuBar->showMenu (i);
                return true;
            }
        return false;
    }
    // With no component holding the keyboard (a click on a page does not take it) keys
    // come to the window itself: they go to the content as if it held the focus.
    if (auto* content = GetContent(); content != nullptr && ! content->hasKeyboardFocus (true))
        return content->keyPressed (key);
    return false;
}

void CMainWindow::broughtToFront() { SetPluginWindowsOnTop (true); }

void CMainWindow::closeButtonPressed()
{
    if (closeAllowed)
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
}

juce::String CMainWindow::GetKeyText (juce::CommandID command)
{
    const auto keys = commandManager.getKeyMappings()->getKeyPressesAssignedToCommand (command);
    if (keys.isEmpty())
        return {};
    return " (" + keys[0].getTextDescriptionWithIcons() + ")";
}
} // namespace kantorel
