#pragma once
// Score style files: the music font, the engraver settings, the note spacing and the text
// fonts of a score as one "ScoreStyle" XML document, to give one score's look to another.
// One form carries the text fonts, the title-page fonts and the header and footer fonts,
// written, loaded and previewed alike.
//
// Form: "ScoreStyle" holds "FontStyle" (attribute "MainFont": "Vardelo", "Vardelo Groove"
// or "Bravura"), "Engraver", "NoteSpacing" and "Fonts". "Fonts" holds "Title" (one "block"
// child per title block with the attributes "line1" to "line4"), "Header" and "Footer"
// (attributes "font1" and "font2") and "Score" (one "font" child per text font with the
// attributes "name" and "style").

#include "edit/ScoreTask.h"
#include "model/Score.h"
#include "settings/EngraverSettings.h"
#include "settings/NoteSpacing.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace kantorel
{
// The eleven text fonts a style carries, by their names in the file, in the order written.
struct TStyleFontName
{
    const char* name;
    int font; // CScore::TScoreFont
};
extern const TStyleFontName kStyleFonts[11];

// The names of the three font types, by type.
juce::String ScoreStyleFamilyName (int fontType);

// What a style file holds; parts the file lacks are empty.
struct TScoreStyle
{
    std::optional<int> fontType;
    std::optional<EngraverSettings> engraver;
    std::optional<TNoteSpacing> spacing;
    bool hasFonts = false;
    TFontDesc textFonts[11] {};        // kStyleFonts order
    TFontDesc titleFonts[4][4] {};     // per title block, per line
    TFontDesc headerFonts[4] {};       // headers 0-1, footers 2-3
};

// The style of a score: the full score's font type, note spacing and fonts, and the
// engraver settings of the score shown (a part keeps its own).
TScoreStyle GetScoreStyle (const CScore& shown);
void WriteScoreStyleXml (const TScoreStyle& style, XmlOut& root);
// Reads what the element holds over the starting values in `style` (the text fonts and
// title fonts a file does not name stay as they are). Element names match without regard
// to case, "MainFont" exactly; unknown fonts and families are passed over.
void ReadScoreStyleXml (const XmlNode& root, TScoreStyle& style);

// Writes the score's style through a temporary file renamed over the target; a failure is
// reported through the settings message and gives false.
bool SaveScoreStyleFile (const CScore& shown, const juce::File& file);
// Reads a style file into `style` (over the values it holds); false, with the reason,
// for a file that is missing, does not parse or whose root is not "ScoreStyle".
bool ReadScoreStyleFile (const juce::File& file, TScoreStyle& style, juce::String& why);

// Which parts of a style a load applies.
struct TStyleLoads
{
    bool fonts = true, engraver = true, spacing = true;
};

// Applies the style to the score: the font type, then (as asked) the engraver settings
// with a relayout, the note spacing with a respace, and the fonts. True when anything of
// the score changed.
bool ApplyScoreStyle (CScore& score, const TScoreStyle& style, const TStyleLoads& loads);

// The snapshot behind a style load and its preview: besides what every task saves (font
// type, engraver settings, structure) it keeps the note spacing, the text fonts of every
// font set, the title-block fonts and the header and footer fonts, and exchanges them.
class CStyleTask : public CScoreTask
{
public:
    bool Begin (CScore* score, const juce::String& name) override;
    void Exchange() override;
    // Puts the score back to its state at Begin without keeping the change (the preview
    // between two styles and at the end of the dialog); the task stays ready for the
    // next preview.
    void Restore();

private:
    void SwapStyle();
    TNoteSpacing savedSpacing {};
    CScore::TFontSetsRecord savedFonts;
    CScore::TPageFontsRecord savedPageFonts;
    bool begun = false;
};

// "Load Score Style": reads the file first; when it holds a style, applies the asked parts
// to the score as one undo step "Load Score Style" (pushed only when the score changed).
// False, with the reason, when the file could not be read; true with `changed` false when
// it changed nothing.
bool LoadScoreStyle (CScore& score, const juce::File& file, const TStyleLoads& loads, juce::String& why,
                     bool* changed = nullptr);
} // namespace kantorel
