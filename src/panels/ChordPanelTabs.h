#pragma once
// The chord page's keyboard of the current chord's sounding notes, and its "Settings"
// and "Font" tabs: the suffix display of each chord type, the chord display flags and the
// two chord fonts of the shown score (without a score, the defaults of the run).

#include "items/GuitarFrame.h"
#include "model/ScoreOptions.h"
#include "settings/FontDesc.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kantorel
{
struct TGuitarTuning;

// The notes a frame sounds: for each string that is not muted, the tuning's open pitch
// plus the fret (rows count from the frame's first fret), plus the capo. Strings count
// from the rightmost, as the tuning's pitches do from the highest. Ascending.
std::vector<int> FrameSoundingNotes (const CGuitarFrame& frame, const TGuitarTuning& tuning);

// Three octaves of keys from C4 with a dot on each sounding note.
class CChordKeyboard : public juce::Component
{
public:
    static constexpr int kFirstNote = 60, kOctaves = 3, kWhiteWidth = 11;
    std::vector<int> notes;
    std::function<std::vector<int>()> source; // when set, the notes are taken from it at each paint
    void paint (juce::Graphics& g) override;
};

// The suffix display labels ("Major" .. "Aug/dim/half-dim") and each type's spellings.
juce::StringArray ChordTypeLabels();
juce::StringArray ChordTypeSpellings (int type);
// The size of Size item i (0 to 10): 50 + 5 × i percent, and the item of a size.
int ChordSizeOfItem (int item);
int ChordItemOfSize (int percent);

// The "Settings" tab. Every change is written into the options at once and reported.
class CChordSettings : public juce::Component
{
public:
    CChordSettings();
    // Shows the options (no change is reported).
    void Load (const TChordOptions& options);
    TChordOptions options;
    std::function<void (bool relayout)> changed;

    juce::ComboBox type, spelling, position, size;
    juce::ToggleButton halfDim { "Prefer half-dim over m7b5" }, replaceOmit { "Replace omit with no" },
        bassBelow { "Bass on bottom" }, vertical { "Vertical" }, jazz1 { "Jazz style 1" }, jazz2 { "Jazz style 2" },
        alterations { "Alterations and extensions" }, modifiers { "Modifiers (sus,add,omit)" },
        major7 { "Major 7ths on minor chords" }, large { "Large chords" }, frames { "Show guitar frames" },
        solid { "Solid barre lines" }, legend { "Show legend" };
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void Store (juce::Component* from);
    void ShowType();
    bool loading = false;
};

// The "Font" tab: "Default Font" and "Fret Number Font", each family, size and style.
class CChordFonts : public juce::Component
{
public:
    CChordFonts();
    // The name of the chord the previews show under each row, in that row's font.
    std::function<juce::String()> chordName;
    void Load (const TFontDesc& chordFont, const TFontDesc& fretFont);
    TFontDesc fonts[2] {};
    std::function<void()> changed;
    juce::ComboBox family[2], style[2];
    juce::TextEditor size[2];
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void Store (int row);
    bool loading = false;
};
} // namespace kantorel
