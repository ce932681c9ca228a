#pragma once
// The chord page of the tool panel: the current chord chosen from the Root, Bass, Suffix
// and Tuning combos, typed as a name or played on a MIDI keyboard, and the frame view
// (CChordView) of the library's frames for it. A frame dragged out of the view is carried
// to a page ("FrameDrop").

#include "panels/ChordEntry.h"
#include "panels/ChordPanelTabs.h"
#include "widgets/Pane.h"
#include "widgets/TempoBtns.h"

namespace kantorel
{
class CChordPanel;
class CScore;

// Enters a chord symbol at the score's current position as one step ("Insert Chord") and
// moves the position on by the entry interval (ChordIntervalClocks). False, with nothing
// changed, without a cell there.
bool EnterChordAtCursor (CScore& score, const CGuitarFrame& chord, int interval);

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

// The MIDI-input toggle of the chord page: a rounded face, lit while on, with "MIDI".
class CKBBtn : public juce::Button
{
public:
    CKBBtn();
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};

// The preview of the current chord on the "Chords" tab: the chord's name in the chord
// font at 140 percent (the "Large chords" setting does not enlarge it), centred, its
// baseline 22 pixels above the bottom; with "Bass on bottom" and a bass other than the
// root the bass goes below a rule, its baseline 8 pixels above the bottom.
class CChordBox : public juce::Component
{
public:
    std::function<juce::String()> chordName; // with the page's spelling
    std::function<TFontDesc()> chordFont;
    std::function<bool()> bassBelow;
    // The text lines the preview draws (one, or the chord above its bass) and the font
    // height it draws them in.
    juce::StringArray Lines() const;
    float FontHeight() const;
    void paint (juce::Graphics& g) override;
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
    // MIDI chord entry, on each tick of the tool panel's timer while the chord tab is
    // shown: nothing while MIDI is busy (playing, recording); with the page's MIDI input
    // off the input queue is emptied; else the held chord becomes the current chord.
    // True when a chord was taken.
    bool PollMidiChord();
    // The MIDI toggle: switches MIDI input on or off, emptying the input queue.
    void SetMidiInput (bool on);
    bool midiEnabled = false;
    // The entry interval: the duration button's choice into the tool state (its cell
    // index, plus 7 when dotted; -1 none), and the button from the tool state.
    void StoreInterval();
    void ShowInterval();
    // A click on the duration button at a point of it.
    void ChooseInterval (juce::Point<int> at);
    CTempoBtns intervalButton;
    CKBBtn midiButton;
    CChordBox preview;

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
