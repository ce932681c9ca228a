#pragma once
// The symbol page of the tool panel: the thirteen palettes as a vertical stack of
// collapsible containers, each a 22-pixel header with the palette's title and an
// open/close sign above the palette. A click on a header makes its palette current, a
// click on the sign (or on a closed header) opens or closes it, a header drag reorders
// the stack, a drag or wheel on the page scrolls it. The order and open flags are the
// palette state (panels/PaletteState.h). The quick-symbol pop-up is a second page.

#include "panels/PaletteCommands.h"
#include "panels/PaletteState.h"
#include "panels/ToolBox.h"
#include "widgets/ToolState.h"

#include <array>
#include <functional>
#include <memory>

namespace kantorel
{
class CMixerTools;
class CNoteTools;
class CSymbolPanel;

class CTBContainer : public CPane
{
public:
    static constexpr int kHeaderHeight = 22;
    static constexpr int kMargin = 4;

    explicit CTBContainer (CSymbolPanel& page);
    void SetPaletteKind (int kind, CToolBox* palette);
    void FitToPalette (int width);

    juce::String title;
    int kind = -1;
    int slot = 0;
    bool open = true;
    bool highlighted = false;
    bool dragging = false;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // Only vertical moves, top kept within 0 and the lowest allowed top.
    struct CConstrain : juce::ComponentBoundsConstrainer
    {
        int lowestTop = 0;
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool, bool, bool, bool) override;
    };

private:
    bool InToggleArea (juce::Point<int> p) const { return p.x >= getWidth() - 16; }
    CSymbolPanel& page;
    CToolBox* palette = nullptr;
    CConstrain constrain;
    juce::ComponentDragger dragger;
};

class CSymbolPanel : public CPane, public IPaletteHost
{
public:
    // registerHost: the tool panel's page is the palette host of the palette commands.
    explicit CSymbolPanel (bool registerHost = true);
    ~CSymbolPanel() override;

    CToolBox* GetPalette (int kind);
    // IPaletteHost: the palette after making it current; none for the Mixer.
    CToolBox* FindPalette (int kind) override;
    CToolBox* BringForward (int kind) override { return FindPalette (kind); }
    int ShownKind() const override { return shownKind; }

    CNoteTools* Notes();
    CMixerTools* MixerPalette();
    void RefreshMixerPalette();

    void SelectContainer (int slot);
    void LayoutContainers();
    void MoveContainer (CTBContainer& container, int top);
    // A container changed: lays out and stores the state with the score when asked.
    void ContainerChanged();

    TPaletteSlots Slots() const;
    void ApplySlots (const TPaletteSlots& slots);
    void ReadState (const XmlNode& element);
    void WriteState (XmlNode& element) const;
    // The page's own activation: in insert mode on the text, chord or lyric tab the
    // entry palette becomes current, otherwise the current palette publishes its tool.
    void Activate();

    // The scroll offset, 0 down to -500, shared by every symbol page.
    static int& ScrollOffset();
    // The container width: the palettes' nine columns plus the margins.
    int ContainerWidth() const;
    int StackHeight() const;

    std::array<std::unique_ptr<CToolBox>, kPaletteSlots> palettes; // by kind
    std::array<std::unique_ptr<CTBContainer>, kPaletteSlots> containers; // by slot
    // Called after a container change with the new state (the score's copy).
    std::function<void (const CSymbolPanel&)> onStateChanged;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override { LayoutContainers(); }

protected:
    // The pop-up lays out only open containers.
    bool openOnly = false;

private:
    int shownKind = kPaletteNotes;
    int pressOffset = 0;
    bool host = false;
};

// The pop-up copy of the symbol page (the "P" key): the open containers of the tool
// panel's page, with its tools' choices.
class CQuickSymbols : public CSymbolPanel, public juce::Timer
{
public:
    explicit CQuickSymbols (CSymbolPanel* source);
    void timerCallback() override;
};
// Opens the quick symbols in a call-out box at a screen point; it closes when the
// program loses the foreground.
void ShowQuickSymbols (juce::Point<int> screen);
} // namespace kantorel
