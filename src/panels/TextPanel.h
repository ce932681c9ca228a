#pragma once
// The text page of the tool panel: the six text kinds ("Measure", "System", "Rehearsal",
// "Page", "Expression", "Part Extraction"), the font of the chosen kind, the expression
// library's entries (with "Insert", "Delete" and "Edit") and the ten part-extraction
// texts. A click chooses what a click on a page inserts; a drag of an entry carries it
// to a page ("ExprDrop").

#include "items/Expression.h"
#include "widgets/Pane.h"

#include <functional>

namespace kantorel
{
// The ten part-extraction texts and the extraction code of each ("tutti" shares 1).
extern const char* const ExtractionTexts[10];
int ExtractionCode (int index);
// A fresh definition carrying an extraction text (at most 63 bytes).
TExprDefinition ExtractionDefinition (int index);

// The grid cell of a point in a list of count cells (3 columns), -1 when none.
int ListCellAt (juce::Point<int> p, int width, int top, int cellHeight, int count);

// The picture a dragged expression or extraction text shows: its text in its font, in a
// frame of a list cell's size, both at the size they have on the shown page (the cell as
// CScore::ZoomRect gives it).
juce::Image ExpressionDragPicture (const TExprDefinition& def, int cellWidth, int cellHeight);

// The definition being dragged: the page view's drop inserts it.
TExprDefinition& DraggedExpression();

// A font section's rows (the text page's and the lyric page's): the size box holds 6 to
// 72, the style box the four styles; both report to the listener.
void FillFontBoxes (juce::ComboBox& size, juce::ComboBox& style, juce::ComboBox::Listener& listener);
void ShowFontInRows (const TFontDesc& font, juce::Button& family, juce::ComboBox& size, juce::ComboBox& style);
// The font with the choice of the size or the style box; false for another box or no choice.
bool FontFromRows (const juce::ComboBox* changed, const juce::ComboBox& size, const juce::ComboBox& style, TFontDesc& font);

class CTextPanel : public CPane
{
public:
    CTextPanel();
    void SetTextType (int kind);
    void SetActive (bool active) override;
    int Kind() const { return kind; }
    int SelectedExpression() const { return exprSelection; }
    int SelectedExtraction() const { return extractSelection; }
    void UpdateDeleteButton();

    // The expression editor for a new entry (-1) or an entry: the entry's index, -1 when
    // cancelled. Empty: a text prompt for the name.
    std::function<int (int index)> editExpression;
    // The yes/no question before a removal; empty: yes.
    std::function<bool (const juce::String& title, const juce::String& question)> ask;

    void InsertExpression();
    void DeleteExpression();
    void EditExpression();
    // "Replace in score": every text of the chosen kind takes the kind's font, as one step.
    void ReplaceFontInScore();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* b) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    juce::Rectangle<int> KindRow (int i) const { return { 18, 36 + 28 * i, getWidth() - 36, 24 }; }
    int ListTop() const { return 280; }
    int CellHeight() const;

    juce::TextButton insertButton { "Insert" }, deleteButton { "Delete" }, editButton { "Edit" };
    juce::TextButton fontButton { "Font" }, replaceButton { "Replace in score" };
    juce::ComboBox sizeBox, styleBox;

private:
    // The font of the kind: the score's font set or the preferences.
    TFontDesc FontOfKind (int k) const;
    void ApplyFont (const TFontDesc& f);
    void ShowFont();
    int kind = 0;
    int exprSelection = -1, extractSelection = -1;
    juce::Point<int> pressAt;
    bool dragStarted = false;
};
} // namespace kantorel
