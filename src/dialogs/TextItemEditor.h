#pragma once
// The text item editor: a rich-text field (each character with its own font), the font,
// size and style of the selection, the alignment of the lines, the enclosure and, for
// rehearsal marks, the automatic sequence. The dialog edits a scratch copy of the text
// item; its task writes the copy over the item on Done as one undo step.

#include "items/Text.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>
#include <functional>
#include <vector>

namespace kantorel
{
class CScore;
struct TItemDialogServices;
struct TScorePos;

// One character of the field with its font.
struct TFieldChar
{
    juce::juce_wchar c = 0;
    TFontDesc font {};
};

// The size and ascent of a piece of text in one font, in page units.
struct TTextMetrics
{
    int width = 0, ascent = 0, descent = 0;
};
using TMeasureText = std::function<TTextMetrics (const TFontDesc& font, const juce::String& text)>;
// The measure of the framework's fonts (MakeFont).
TTextMetrics MeasureWithFonts (const TFontDesc& font, const juce::String& text);

// A rich-text editor: runs of fonts, a caret, a selection, typing in the typing font and
// re-fonting a range. Its text never grows past maxBytes of UTF-8 nor past maxBreaks line
// breaks, so that the item record always holds it.
class CTextField : public juce::Component
{
public:
    CTextField();

    std::vector<TFieldChar> chars;
    int caret = 0, anchor = 0;
    TFontDesc typingFont {};
    int maxBytes = CText::kMaxTextBytes;
    int maxBreaks = CText::kMaxBreaks - 1;
    int maxRuns = CText::kMaxStyles;
    std::function<void()> onChange;                     // after every edit
    std::function<void (const TFontDesc&)> onCaretFont; // a click put the caret in a run

    juce::String GetText() const;
    void SetText (const juce::String& text, const TFontDesc& font);
    // Appends text in a font (the caret goes to the end).
    void Append (const juce::String& text, const TFontDesc& font);
    // Types text at the caret in the typing font, replacing the selection; what would
    // overrun the limits is left out. The characters taken.
    int Insert (const juce::String& text);
    void DeleteSelectionOrChar (bool forward);
    // Gives the selection the font (line breaks keep theirs); without a selection it
    // becomes the typing font.
    void ApplyFont (const TFontDesc& font);
    void Select (int from, int to);
    juce::Range<int> Selection() const { return juce::Range<int>::between (caret, anchor); }
    // The runs: the first character of each and its font.
    std::vector<TTextStyleRun> Runs() const;
    bool HasLineBreak() const;
    int Bytes() const;

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    int IndexAt (juce::Point<int> p) const;
    void Changed();
};

// The sequence settings of rehearsal marks, shared by every text dialog of the run.
struct TRehearsalSettings
{
    bool autoIncrement = true;
    bool appendMeasureNumber = false;
    bool startNewSequence = false;
    int numberingType = 0;
    void Reset() { *this = TRehearsalSettings {}; }
};

struct TextDialogState
{
    TRehearsalSettings rehearsal;
    TMeasureText measure; // empty: MeasureWithFonts
    std::function<void()> refresh; // the views, after each change of a text being edited
    void Reset() { *this = TextDialogState {}; }
};
TextDialogState& TextDialogs();

// Writes the field into a text record whose storage holds kMaxItemSize bytes: one font
// and no tables for a single run without line breaks, else the run table and one line
// record per line (widths in page units; heights and ascents in hundredths of a staff
// space of spacePageUnits, page units for page texts).
void ApplyFieldToText (const CTextField& field, CText& text, int spacePageUnits);

class CTextEditDlg : public CDialog
{
public:
    // Edits the text record in scratch (kMaxItemSize bytes); the kind names the dialog.
    CTextEditDlg (CText& scratch, int spacePageUnits);
    int Run (const juce::String& title, juce::Rectangle<int> beside);
    // The field and the controls into the scratch record.
    void ApplyTextToItem();
    void ShowFontInControls (const TFontDesc& font);

    void buttonClicked (juce::Button* b) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void labelTextChanged (juce::Label* label) override;
    void EndModal (int result) override;

    CText& item;
    int endedWith = -1; // the result the dialog ended with
    std::function<void()> onApplied; // after each change reached the scratch record
    int space;
    TFontDesc font {};
    CGroupBox fontGroup, textGroup, enclosureGroup, sequenceGroup;
    CMenuButton fontButton;
    CLabel sizeLabel, styleLabel, thicknessLabel, offsetsLabel, xyLabel, whLabel, typeLabel;
    CNumeric sizeField, thickness, xOffset, yOffset, wMargin, hMargin;
    CComboBox styleBox, numberingBox;
    CTextField field;
    std::array<CRadioBtn, 3> alignment, shape;
    CCheckBox opaque { "Opaque" }, enclosure { "Enclosure" };
    CCheckBox autoIncrement { "Auto increment" }, appendNumber { "Append measure number" },
        startNew { "Start new sequence" };

private:
    void ChooseFont();
    void FontChanged();
};

// Edits the text item in the score at its place (a cell's or a measure's items) as one
// undo step "Edit Text"; false when cancelled or the item is not a text there.
bool EditTextItem (CScore& score, CBarItem& item, juce::Rectangle<int> beside);

// A new measure (0), system (1) or rehearsal (2) text at a position, typed in the editor:
// into the cell for a measure text, into the measure's own items otherwise, as one step
// "Insert Text". False when cancelled, empty or the kind has no place here.
bool NewTextAt (CScore& score, const TScorePos& at, int kind);

// A new page text at a click on a page (at.page; at.pageX and at.pageY in page units from
// the margins), shown on that page only, typed in the editor and put first in the page
// items as one step "Insert Text". False when cancelled, empty or off the score's pages.
bool NewPageTextAt (CScore& score, const TScorePos& at);

// Start-up registration: a double click on a text opens the editor (other items go on to
// the editor that was there); afterTask also refreshes the views while a text is edited.
void InstallTextDialogs (std::function<bool (juce::Rectangle<int>&, const CScoreItem&)> rectOnScreen,
                         std::function<void()> afterTask);
} // namespace kantorel
