#pragma once
// The floating editor windows of graph nodes: one window per node, made from the node's
// own editor (the framework's generic parameter editor when it has none), placed where
// the node's properties "uiLastX" and "uiLastY" say and writing its position back there
// when it moves, so that the position is saved with the graph. A window lives until the
// user closes it or its node or graph goes; the graph closes the windows of the nodes it
// removes before the processors are deleted.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kantorel
{
class CPluginWindow : public juce::DocumentWindow
{
public:
    class CPWLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        CPWLookAndFeel();
    };

    CPluginWindow (juce::AudioProcessorEditor* editor, const juce::AudioProcessorGraph& graph,
                   juce::AudioProcessorGraph::Node& node, bool generic);
    ~CPluginWindow() override;

    void moved() override;
    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;
    // The main window first, then this one, then every plug-in window stays above it.
    void BringToFront();

    const juce::AudioProcessorGraph& GetGraph() const { return graph; }
    int GetNodeId() const { return nodeId; }
    bool IsGeneric() const { return generic; }

private:
    CPWLookAndFeel look;
    const juce::AudioProcessorGraph& graph;
    juce::AudioProcessorGraph::Node::Ptr node;
    const int nodeId;
    const bool generic;
};

// The open plug-in windows (owned here, each also listed for the dialogs' on-top switch).
struct PluginWindowListState
{
    std::vector<std::unique_ptr<CPluginWindow>> windows;
    juce::Random random; // the place of a window whose node has no stored one
    void Reset();
};
PluginWindowListState& PluginWindowList();

// The open window of the node, else a new one; null when the graph has no such node or
// no editor could be made.
CPluginWindow* GetPluginWindow (juce::AudioProcessorGraph& graph, int node);
CPluginWindow* FindPluginWindow (const juce::AudioProcessorGraph& graph, int node);
// Closes the windows of one node of the graph, or of every node of the graph.
void ClosePluginWindowsOfNode (const juce::AudioProcessorGraph& graph, int node);
void ClosePluginWindowsOfGraph (const juce::AudioProcessorGraph& graph);
void CloseAllPluginWindows();
// The window's place for a node without a stored one: 200, or a second draw when the
// first is above 200 (draws are 0 to 599).
int DrawWindowPosition (juce::Random& random);
// True when windows can be shown (a display answers); headless runs make windows that
// stay off the desktop.
bool HasScreen();
} // namespace kantorel
