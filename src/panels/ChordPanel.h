#pragma once
// The chord page of the tool panel: the current chord chosen from the Root, Bass, Suffix
// and Tuning combos, typed as a name or played on a MIDI keyboard, and the frame view
// (CChordView) of the library's frames for it. A frame dragged out of the view is carried
// to a page ("FrameDrop").

#include "panels/ChordEntry.h"
#include "panels/ChordPanelTabs.h"
#include "widgets/Pane.h"

namespace kantorel
{
class CChordPanel;

class CChordView : public CPane, public juce::DragAndDropTarget
{
public:
    explicit CChordView (CChordPanel& page);
    void RebuildList (bool create);
    TFrameList list;
    int cellSize = 50;
    static constexpr int kColumns = 4, kCells = 20;
    juce::Rectangle<int> CellBounds (int i) const;
    int CellAt (juce::Point<int> p) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    // Edits the library frame at index (a new frame for the current chord when the index
    // is outside the library) in the chord frame dialog beside a screen rectangle; on Done
    // the frame is the user's and the library is saved when it changed. True when confirmed.
    bool EditFrame (int index, juce::Rectangle<int> screen);
    void mouseDrag (const juce::MouseEvent& e) override;
    bool isInterestedInDragSource (const SourceDetails& d) override;
    void itemDropped (const SourceDetails& d) override;

private:
    CChordPanel& page;
    bool dragging = false;
};

// The chord settings and the two chord fonts used while no score is shown.
TChordOptions& DefaultChordOptions();
TFontDesc* DefaultChordFonts();

class CChordPanel : public CPane, private juce::Timer
{
public:
    static constexpr int kTabStrip = 26;
    CChordPanel();
    ~CChordPanel() override;
    // Takes a chord into the combos and the current chord.
    void SetFromChord (const CGuitarFrame& chord);
    bool EnterChordName (const juce::String& text);
    bool HandleChordKey (const juce::KeyPress& key);
    // Takes the held MIDI chord (notes) as the current chord; false when none was taken.
    bool TakeMidiChord (const std::vector<int>& notes);
    void SetActive (bool active) override;
    void Changed();

    TChordEntry chord;
    bool loading = false;
    juce::ComboBox rootBox, bassBox, suffixBox, tuningBox;
    juce::TextEditor nameField;
    CChordView frames { *this };
    // The tabs "Chords", "Settings" and "Font"; the keyboard of the current chord.
    juce::TextButton tabs[3] { juce::TextButton ("Chords"), juce::TextButton ("Settings"), juce::TextButton ("Font") };
    int shownTab = 0;
    void ShowTab (int tab);
    CChordKeyboard keyboard;
    CChordSettings settings;
    CChordFonts fonts;
    // Reloads the Settings and Font tabs from the shown score (the run's defaults without one).
    void Refresh();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void timerCallback() override {}
    void ShowChord();
    juce::String typed;
    juce::uint32 lastKey = 0;
};
} // namespace kantorel
