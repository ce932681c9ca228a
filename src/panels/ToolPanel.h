#pragma once
// The tool panel: the entry pages behind four tabs, "Symbols" (the palette containers),
// "Text", "Chords" and "Lyrics". The tab shown is the tool state's panelTab. The panel
// restores the saved palette state when it is built and keeps it as the first saved
// state when there is none.

#include "panels/ChordPanel.h"
#include "panels/LyricPanel.h"
#include "panels/SymbolPanel.h"
#include "panels/TextPanel.h"

namespace kantorel
{
class CToolPanel : public CPane, private juce::Timer
{
public:
    static constexpr int kTabHeight = 19;
    CToolPanel();
    ~CToolPanel() override;

    static juce::String TabName (int index);
    void SelectTab (int index);
    int ShownTab() const { return shownTab; }
    CPane* PageOf (int index);
    // The tab under an x position of the strip (0 to 3) and its tooltip text.
    int TabAt (int x) const;
    // The key handling of the entry pages: true when the key was used.
    bool HandleKey (const juce::KeyPress& key);
    // The keys the pages take before the shared tool keys: the chord page's and the lyric
    // editor's keys. 1: used; -1: left to the focused
    // editor (not used, and no other tool key handling); 0: not a page key.
    int HandlePageKey (const juce::KeyPress& key);
    void PanelHidden();

    // The palette state: written into an element, and the saved application-wide state.
    void SaveState();

    CSymbolPanel symbols;
    CTextPanel text;
    CChordPanel chords;
    CLyricPanel lyrics;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::String getTooltip() override;

private:
    void timerCallback() override;
    juce::Viewport textView, chordView, lyricView;
    int shownTab = 0;
    int tipTab = 0;
};

// The process-wide tool panel, or null.
CToolPanel* ToolPanel();
} // namespace kantorel
