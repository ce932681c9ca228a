#pragma once
// The lyric page of the tool panel: track, measure, voice and verse fields, the verse's
// text, "Apply" (the syllables placed on the notes in one step "Insert Lyric") and "Load
// from Score" (the verse's text read back), the spaces between hyphens, and the "Lyric
// Font" section (the font of new syllables; "Replace in Score" gives it to every one).

#include "panels/LyricEntry.h"
#include "widgets/Pane.h"

namespace kantorel
{
class CLyricPanel : public CPane, public juce::Slider::Listener
{
public:
    CLyricPanel();
    void SetActive (bool active) override;
    // Fields from the score's current position (1-based).
    void Refresh();
    // "Apply": places the editor's text; the number of lyrics placed.
    int InsertLyrics (const juce::String& text);
    void LoadLyricsFromScore();
    // The font new syllables take: the page's own once one was chosen, else the score's
    // lyric font.
    TFontDesc LyricFont() const;
    // A choice of the font section: the page's font and the score's lyric font.
    void ApplyLyricFont (const TFontDesc& font);
    // "Replace in Score": every syllable takes the font, as one step "Change Lyric Font".
    void ReplaceFontInScore();
    // "Spaces between hyphens" (1 to 12): the shown score's engraver value.
    void StoreHyphenSpaces (int spaces);

    juce::TextEditor editor;
    juce::Slider track, measure, voice, verse, hyphenSpaces;
    juce::TextButton loadButton { "Load from Score" }, applyButton { "Apply" }, deleteButton { "Delete" },
        spaceButton { "Non-Breaking Space" }, dashButton { "Non-Breaking Dash" };
    juce::ToggleButton verseNumber { "Include verse number" }, throughEnd { "Through end" };
    TFontDesc lyricFont { 0, 0, 0, 0 }; // size 0: the score's lyric font
    juce::TextButton fontButton { "Font" }, replaceButton { "Replace in Score" };
    juce::ComboBox sizeBox, styleBox;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* b) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* s) override;

private:
    void ShowFont();
    juce::Rectangle<int> FontSection() const;
};
} // namespace kantorel
