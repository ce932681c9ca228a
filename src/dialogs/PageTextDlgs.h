#pragma once
// The editors of a page's texts: a title-page block (four lines with a font each, an
// offset and its flags) and a page header or footer entry (font, text, alignment, the
// pages it appears on, offsets and the even/odd flip). Both write every change into the
// score at once so the page shows it; Done keeps it as one undo step, Cancel puts the
// entry back as it was.

#include "edit/ScoreTask.h"
#include "model/Score.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>
#include <functional>

namespace kantorel
{
// The task of a live page-text edit: keeps the entry as it was, and swaps it with the
// score's on undo and redo.
class CPageTextTask : public CScoreTask
{
public:
    enum Kind
    {
        kTitleBlock,
        kHeader
    };
    CPageTextTask (Kind kind, int index, juce::Rectangle<int> beside);
    bool Start (CScore* score, const juce::String& name);
    bool RunDialog() override;
    void Execute() override { SetChanged(); }
    void Exchange() override;
    // Repaints the page after a live change (the owner's views follow the score).
    void ShowChange();

    Kind kind;
    int index;
    juce::Rectangle<int> beside;
    TTitleBlock keptBlock;
    THeaderItem keptHeader;
};

class CTitleItemDlg : public CDialog
{
public:
    CTitleItemDlg (CScore& score, int block, std::function<void()> changed);

    // The current line's font shown in the font controls.
    void ShowLineFont();
    // Stores the working block into the score and tells the owner.
    void Store();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    // A line editor taking the focus makes its line the current one.
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    // Inserts a text at the caret of the current line.
    void InsertAtCaret (const juce::String& text);

    CScore& score;
    int blockIndex;
    std::function<void()> changed;
    TTitleBlock block;
    int currentLine = 0;
    CGroupBox fontGroup, textGroup;
    CLabel fontLabel, sizeLabel, styleLabel, offsetLabel;
    CButton fontButton { "FontBox" };
    CNumeric size, xOffset, yOffset;
    CComboBox style;
    std::array<CEditBox, 4> lines;
    CCheckBox allPages { "All pages" }, extract { "Extract" };
    CButton breakButton { "Break" }, copyright { "Copyright" };
};

class CHeaderItemDlg : public CDialog
{
public:
    CHeaderItemDlg (CScore& score, int entry, std::function<void()> changed);

    void Store();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    CScore& score;
    int entryIndex;
    std::function<void()> changed;
    THeaderItem entry;
    CGroupBox fontGroup, textGroup;
    CLabel fontLabel, sizeLabel, styleLabel, startLabel, offsetLabel, xyLabel;
    std::array<CLabel, 4> hints;
    CButton fontButton { "FontBox" };
    CNumeric size, startingPage, pageOffset, xOffset, yOffset;
    CComboBox style;
    CEditBox text;
    std::array<CRadioBtn, 3> alignment;
    CCheckBox flip { "Flip on even/odd pages" };
};

// Offsets are stored in sixteenths of a unit and shown in units (toward zero).
inline int ShownOffset (int stored) { return stored / 16; }
inline int StoredOffset (int shown) { return shown * 16; }

// Opens the title block (kind 0) or header/footer entry (kind 1) editor on the shown
// score as one undo step; false when cancelled or the index is outside 0..3.
bool EditPageText (CScore& score, int kind, int index, juce::Rectangle<int> beside);
} // namespace kantorel
