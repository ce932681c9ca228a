/*
 * Makes, places, finds and closes the windows that show plug-in editors, at most one for each node
 * of a graph. GetPluginWindow returns the open window or builds one around the processor's own
 * editor, or a generic one. The window list owns the windows, while a second list holds plain
 * pointers to them, so closing goes through CloseWhere, which keeps the two in step. A window's
 * position lives in its node's properties and so outlasts the window.
 */
#include "audio/PluginWindow.h"

#include "platform/DisplayLoss.h"
#include "widgets/AppShell.h"
#include "widgets/PluginWindows.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The window takes the editor's bounds; a zero-sized editor still gives a usable window.
constexpr int kInitialWidth = 400, kInitialHeight = 300;

// Going backwards, an erase shifts only entries already visited. Since the window is in neither
// list when it is deleted, nothing that runs during its deletion can find it there.
void CloseWhere (const std::function<bool (const CPluginWindow&)>& match)
{
    auto& list = PluginWindowList().windows;
    // From the last to the first, each taken out of both lists before it is deleted.
    for (size_t i = list.size(); i-- > 0;)
        if (match (*list[i]))
        {
            auto window = std::move (list[i]);
            list.erase (list.begin() + (std::ptrdiff_t) i);
            PluginWindows().editorWindows.removeFirstMatchingValue (window.get());
            window.reset();
        }
}
} // namespace

CPluginWindow::CPWLookAndFeel::CPWLookAndFeel()
{
    // The alpha is forced to 1 so that the window's background is opaque whatever the theme colour
    // holds.
    setColour (juce::DocumentWindow::backgroundColourId, ThemeColour (ThemeRole::Dialog).withAlpha (1.0f));
    setColour (juce::DocumentWindow::textColourId, ThemeColour (ThemeRole::Text));
}

// The editor must not be null: its name is read before the body runs. The window owns it from
// setContentOwned on. The last base argument keeps the window off the desktop until the position
// is set.
CPluginWindow::CPluginWindow (juce::AudioProcessorEditor* editor, const juce::AudioProcessorGraph& g,
                              juce::AudioProcessorGraph::Node& n, bool isGeneric)
    : juce::DocumentWindow (
          editor->getName(),
          juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false),
      graph (g),
      node (&n),
      nodeId ((int) n.nodeID.uid),
      generic (isGeneric)
{
    setLookAndFeel (&look);
    setUsingNativeTitleBar (false);
    setSize (kInitialWidth, kInitialHeight);
    setContentOwned (editor, true);

    auto& random = PluginWindowList().random;
    const auto& props = node->properties;
    // Each coordinate is looked up on its own, and one not stored is drawn at random. Setting the
    // position calls moved(), which stores a drawn position in the node too.
    const int x = props.contains ("uiLastX") ? (int) props["uiLastX"] : DrawWindowPosition (random);
    const int y = props.contains ("uiLastY") ? (int) props["uiLastY"] : DrawWindowPosition (random);
    setTopLeftPosition (x, y);
    // Without a screen the window still exists and can be found, but gets no native window.
    if (HasScreen())
        addToDesktop();
}

CPluginWindow::~CPluginWindow()
{
    // Deletes the editor while the window is still whole. The look is a member, so it must be
    // detached before the members are destroyed.
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void CPluginWindow::moved()
{
    juce::DocumentWindow::moved();
    // The constructor reads these back, so a reopened editor appears where it was last.
    node->properties.set ("uiLastX", getX());
    node->properties.set ("uiLastY", getY());
}

void CPluginWindow::closeButtonPressed()
{
    // Deleted later: the close button's own callback is still running.
    juce::Component::SafePointer<CPluginWindow> self (this);
    // Hidden at once, so the user sees it close. The safe pointer turns null if something else
    // deletes the window before the message runs, and the message then does nothing.
    setVisible (false);
    juce::MessageManager::callAsync (
        [self]
        {
            if (auto* w = self.getComponent())
                CloseWhere ([w] (const CPluginWindow& c) { return &c == w; });
        });
}

bool CPluginWindow::keyPressed (const juce::KeyPress& key)
{
    // The application's shortcuts keep working while an editor has the focus.
    if (auto* main = AppShell().mainWindow)
        if (auto* peer = main->getPeer())
        {
            // The focus has to move first: JUCE gives a peer's key to the focused component, which
            // would otherwise still be in this window. Without a main window the key counts as
            // unused.
            main->toFront (true);
            return peer->handleKeyPress (key);
        }
    return false;
}

void CPluginWindow::BringToFront()
{
    // The main window is raised first and without the focus, so that this one ends up above it.
    if (auto* main = AppShell().mainWindow; main != nullptr && main->isOnDesktop())
        main->toFront (false);
    setVisible (true);
    toFront (true);
    SetPluginWindowsVisible (true);
    SetPluginWindowsOnTop (true);
}

void PluginWindowListState::Reset()
{
    CloseAllPluginWindows();
    random = juce::Random();
}

PluginWindowListState& PluginWindowList()
{
    static PluginWindowListState state;
    return state;
}

bool HasScreen()
{
    // The tests run from left to right: the desktop is asked for its displays only when the
    // environment names a display server and a message manager already exists, and none is created
    // just to ask.
    const bool display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty() ||
                         juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {}).isNotEmpty();
    return display && juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
           !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

int DrawWindowPosition (juce::Random& random)
{
    // A first draw of 0..200 gives 200, about one time in three; a higher one is thrown away for a
    // second draw of 0..599. So 150 gives 200, while 350 followed by 40 gives 40.
    const int first = random.nextInt (600);
    return first > 200 ? random.nextInt (600) : 200;
}

CPluginWindow* FindPluginWindow (const juce::AudioProcessorGraph& graph, int node)
{
    // Both are compared, since node ids are unique only within one graph.
    for (auto& w : PluginWindowList().windows)
        if (&w->GetGraph() == &graph && w->GetNodeId() == node)
            return w.get();
    return nullptr;
}

// Returns null for an unknown node. A new window is not yet visible; BringToFront shows it.
CPluginWindow* GetPluginWindow (juce::AudioProcessorGraph& graph, int node)
{
    // One window per node: a second editor of the same processor cannot be made while the
    // first is shown, so a generic window is brought back as well.
    if (auto* open = FindPluginWindow (graph, node))
        return open;
    // A negative id is refused before the conversion, which would turn -1 into 4294967295.
    auto* n = node >= 0 ? graph.getNodeForId (juce::AudioProcessorGraph::NodeID ((juce::uint32) node)) : nullptr;
    auto* processor = n != nullptr ? n->getProcessor() : nullptr;
    if (processor == nullptr)
        return nullptr;
    bool generic = false;
    juce::AudioProcessorEditor* editor = processor->hasEditor() ? processor->createEditorIfNeeded() : nullptr;
    // Also reached when a processor says it has an editor but fails to make one, so an existing
    // processor still gets a window.
    if (editor == nullptr)
    {
        editor = new juce::GenericAudioProcessorEditor (*processor);
        generic = true;
    }
    if (auto* plugin = dynamic_cast<juce::AudioPluginInstance*> (processor))
        editor->setName (plugin->getName());
    else
        editor->setName (processor->getName());
    auto window = std::make_unique<CPluginWindow> (editor, graph, *n, generic);
    // Taken before the move empties the owner. It stays valid as the list grows, because only the
    // owning pointers move.
    auto* raw = window.get();
    PluginWindowList().windows.push_back (std::move (window));
    PluginWindows().editorWindows.add (raw);
    // An editor on GTK 2 sets the toolkit up as it opens (some once shown, from the message
    // loop) and puts the toolkit's display-loss handler in place of ours.
    platform::restoreDisplayLossHandler();
    juce::MessageManager::callAsync ([] { platform::restoreDisplayLossHandler(); });
    return raw;
}

// Call this before the node's processor is deleted: JUCE needs an editor to go before its
// processor.
void ClosePluginWindowsOfNode (const juce::AudioProcessorGraph& graph, int node)
{
    CloseWhere ([&] (const CPluginWindow& w) { return &w.GetGraph() == &graph && w.GetNodeId() == node; });
}

void ClosePluginWindowsOfGraph (const juce::AudioProcessorGraph& graph)
{
    CloseWhere ([&] (const CPluginWindow& w) { return &w.GetGraph() == &graph; });
}

void CloseAllPluginWindows()
{
    CloseWhere ([] (const CPluginWindow&) { return true; });
}
} // namespace kantorel
