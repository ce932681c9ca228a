#pragma once
// The lyric page of the tool panel: track, measure, voice and verse fields, the verse's
// text, "Apply" (the syllables placed on the notes in one step "Insert Lyric") and "Load
// from Score" (the verse's text read back).

#include "panels/LyricEntry.h"
#include "widgets/Pane.h"

namespace kantorel
{
class CLyricPanel : public CPane
{
public:
    CLyricPanel();
    void SetActive (bool active) override;
    // Fields from the score's current position (1-based).
    void Refresh();
    // "Apply": places the editor's text; the number of lyrics placed.
    int InsertLyrics (const juce::String& text);
    void LoadLyricsFromScore();

    juce::TextEditor editor;
    juce::Slider track, measure, voice, verse;
    juce::TextButton loadButton { "Load from Score" }, applyButton { "Apply" }, deleteButton { "Delete" },
        spaceButton { "Non-Breaking Space" }, dashButton { "Non-Breaking Dash" };
    juce::ToggleButton verseNumber { "Include verse number" }, throughEnd { "Through end" };
    TFontDesc lyricFont { 0, 0, 0, 0 }; // size 0: the score's lyric font

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* b) override;
};
} // namespace kantorel
