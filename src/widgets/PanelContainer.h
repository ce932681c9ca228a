#pragma once
// The side-panel container: a pane with a strip of equal-width tabs across its top, one
// page shown below it, a rounded frame and a themed background. The browser, the
// inspector, the library, layout and tool panels derive from it; what a tab means is left
// to them. Also the registry through which the panels of other floors put their content
// into the main view's containers.

#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kantorel
{
// The face of one 19-pixel tab: a gradient, the selected one inset by a pixel, and the
// caption centred in white bold at height 12 with its baseline at y + 13.
void DrawPanelTab (juce::Graphics& g, int x, int y, int width, bool selected, const juce::String& caption);

class CPanelContainer : public CPane, private juce::Timer
{
public:
    CPanelContainer();
    ~CPanelContainer() override;

    virtual juce::String GetTabName (int index) = 0;
    virtual void SelectTab (int index) = 0;
    virtual void TimerTick() {}
    virtual juce::Component* GetPage (int index) = 0;

    void SetFirstPage (juce::Component* page, bool side);
    // Slides the current page out and the new page in over 500 ms (forward: to the left).
    void SwitchPage (bool forward, juce::Component* page);
    void DrawTabLines (juce::Graphics& g);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    // A horizontal wheel movement over the panel stands for the two-axis swipe.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // The two-axis swipe: a mostly rightward swipe (dx > 0 and dx > 2 dy) runs the close
    // action (the panel's toolbar toggle). True when it did.
    bool Swipe (float dx, float dy);
    std::function<void()> onSwipeClose;

    bool sideFlag = false;
    int currentTab = 0;
    int tabCount = 1;
    int headerHeight = 19;
    juce::Component* currentPage = nullptr;

private:
    void timerCallback() override { TimerTick(); }
};

// A container that shows one content component below no tabs of its own, or nothing when
// no content was given: the frame of a side panel whose content another floor builds.
class CPanelShell : public CPanelContainer
{
public:
    explicit CPanelShell (const juce::String& name);
    juce::String GetTabName (int) override { return getName(); }
    void SelectTab (int) override {}
    juce::Component* GetPage (int) override { return content.get(); }
    void SetContent (std::unique_ptr<juce::Component> c);
    juce::Component* GetContent() const { return content.get(); }
    void resized() override;
    void ShowPane (bool show) override;
    void PanelToggled (bool opening) override;
    void SetActive (bool active) override;
    // Each time the shell is hidden (a closed slide, a panel hidden for another one, full
    // screen, no document), its content is told.
    void visibilityChanged() override;
    std::function<void (juce::Component& content)> onHidden;

private:
    std::unique_ptr<juce::Component> content;
};

// The makers of the content of the main view's containers, filled at start-up by the
// floors that build them; an empty maker leaves its container an empty shell.
struct PanelContentMakers
{
    std::function<std::unique_ptr<juce::Component>()> toolPanel, libraryPanel, layoutPanel;
    // What the tool panel's content does when its container hides.
    std::function<void (juce::Component& content)> toolPanelHidden;
    // The inspector's pages: 0 track, 1 articulations, 2 expressions.
    std::function<std::unique_ptr<juce::Component> (int page)> inspectorPage;
    // Brings an inspector page up to date when the inspector opens.
    std::function<void (int page, juce::Component& content)> refreshInspectorPage;
    // The data view (linear track view), the graphic editor and the mixer.
    std::function<std::unique_ptr<juce::Component>()> trackView, graphicEditor, mixer;
};
PanelContentMakers& PanelContent();
} // namespace kantorel
