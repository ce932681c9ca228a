/*
 * Edits one of four title blocks, or one of four header and footer entries, with the score itself
 * as the preview. EditPageText hands a CPageTextTask to the undo list; the task's RunDialog keeps
 * a copy of the stored record and opens the matching dialog. That dialog works on a record of its
 * own, writes it to the score after an edit and calls back for a repaint. A run that isn't
 * confirmed puts the kept copy back. After a confirmed one the copy stays in the task, where
 * Exchange swaps it with the live record.
 */
#include "dialogs/PageTextDlgs.h"

#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "panels/PaletteCommands.h"
#include "settings/FontTable.h"
#include "widgets/FontListBox.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The font list under a button: a family index, or negative for no choice.
int ChooseFamily (juce::Component& button, int current, int height)
{
    const auto beside = button.getScreenBounds();
    // A chooser set here replaces the list altogether; it gets the button's screen bounds and
    // decides by itself where to appear.
    if (auto& choose = ItemDialogs().chooseFont)
        return choose (current, beside);
    // The list opens straight below the button and is as wide. Its height is rounded down to a
    // multiple of 16 but is at least 16: a height of 250 gives 240, and 10 gives 16.
    CFontListBox list;
    return list.RunAtRect ({beside.getX(), beside.getBottom(), beside.getWidth(), std::max (16, height / 16 * 16)}, current);
}

// The index is the bold and italic bits themselves, with no table between them, so 0 is plain and
// 3 is both. Other style bits are masked off.
int StyleIndex (const TFontDesc& f) { return std::clamp<int> (f.style & (TFontDesc::kBold | TFontDesc::kItalic), 0, 3); }
// Replaces the bold and italic bits with the index and leaves the other style bits alone. A combo
// box with no selection has id 0, so its callers pass -1, which is clamped to 0 and stored as
// plain.
void SetStyleIndex (TFontDesc& f, int index)
{
    f.style = (uint8_t) ((f.style & ~(TFontDesc::kBold | TFontDesc::kItalic)) | (std::clamp (index, 0, 3)));
}
int TextWidth (const juce::Font& font, const juce::String& s) { return (int) std::ceil (font.getStringWidthFloat (s)); }
} // namespace

// The task ---------------------------------------------------------------------------------

CPageTextTask::CPageTextTask (Kind k, int i, juce::Rectangle<int> r) : kind (k), index (i), beside (r) {}

bool CPageTextTask::Start (CScore* s, const juce::String& n)
{
    // The index is checked first, so a task for a record outside 0 to 3 fails without reaching
    // Begin.
    return index >= 0 && index < 4 && Begin (s, n);
}

void CPageTextTask::ShowChange()
{
    if (auto& repaint = Panels().services.repaintMainView)
        repaint();
}

bool CPageTextTask::RunDialog()
{
    if (score == nullptr)
        return false;
    const auto changed = [this] { ShowChange(); };
    int result = 0;
    if (kind == kTitleBlock)
    {
        // The copy must be taken before the dialog runs, since the dialog writes its edits
        // straight into the score and the old block would be gone.
        score->GetTitleBlock (index, keptBlock);
        AddKindUpdate (5, index);
        CTitleItemDlg dialog (*score, index, changed);
        result = RunItemDialog (dialog, name, beside);
        if (result > 0)
        {
            // A part view keeps its lines' fonts in its full score's part record.
            if (auto* full = score->GetFullScorePointer(); full != nullptr && full != score)
            {
                TTitleBlock block;
                if (full->GetTitleBlock (index, block))
                {
                    // Only the fonts are carried over, so the full score's block keeps its own
                    // text, offsets and flags. They come from the dialog's record, which holds the
                    // last edits.
                    std::copy (std::begin (dialog.block.fonts), std::end (dialog.block.fonts), std::begin (block.fonts));
                    full->SetTitleBlock (index, block);
                }
            }
        }
        else
            score->SetTitleBlock (index, keptBlock);
    }
    else
    {
        score->GetHeaderItem (index, keptHeader);
        AddKindUpdate (6, index);
        CHeaderItemDlg dialog (*score, index, changed);
        result = RunItemDialog (dialog, name, beside);
        if (result <= 0)
            score->SetHeaderItem (index, keptHeader);
    }
    // The edits were painted while the dialog was open, so the restored record has to be painted
    // too. After a confirmed run the score already holds the result and nothing is left to apply.
    if (result <= 0)
    {
        ShowChange();
        return false;
    }
    return true;
}

// Swaps the kept record with the live one, so the same call serves both directions. With "A" kept
// and "B" in the score, one call leaves "A" in the score and "B" kept, and the next call turns
// that round.
void CPageTextTask::Exchange()
{
    CScoreTask::Exchange();
    if (score == nullptr)
        return;
    if (kind == kTitleBlock)
    {
        TTitleBlock live;
        score->GetTitleBlock (index, live);
        score->SetTitleBlock (index, keptBlock);
        keptBlock = live;
    }
    else
    {
        THeaderItem live;
        score->GetHeaderItem (index, live);
        score->SetHeaderItem (index, keptHeader);
        keptHeader = live;
    }
}

bool EditPageText (CScore& score, int kind, int index, juce::Rectangle<int> beside)
{
    if (index < 0 || index >= 4 || (kind != 0 && kind != 1))
        return false;
    auto task = std::make_unique<CPageTextTask> (kind == 0 ? CPageTextTask::kTitleBlock : CPageTextTask::kHeader, index,
                                                 beside);
    if (! task->Start (&score, kind == 0 ? "Edit Title" : index < 2 ? "Edit Header" : "Edit Footer"))
        return false;
    // The move below empties the task pointer, so the address is taken first. It is only compared,
    // never followed, because the list may already have dropped a task that wasn't confirmed.
    const auto* raw = task.get();
    CUndoList list (score);
    list.DoTask (std::move (task));
    return list.GetCurrentTask() == raw;
}

// Title block ------------------------------------------------------------------------------

CTitleItemDlg::CTitleItemDlg (CScore& s, int b, std::function<void()> onChange)
    : CDialog ("Edit Title"), score (s), blockIndex (b), changed (std::move (onChange))
{
    score.GetTitleBlock (blockIndex, block);
    SetDialogSize (550, 336);
    BuildControls();
    const juce::Font bold (14.0f, juce::Font::bold);
    // The column is set by the wider of the two labels plus 20. Both labels end at e + 4 and their
    // fields start at e + 8, so the fields line up whatever the text widths are.
    const int e = std::max (TextWidth (bold, "Font:"), TextWidth (bold, "Style:")) + 20;
    AddGroupBox (&fontGroup, {8, 30, 420, 80}, false, "Font");
    AddStaticText (&fontLabel, {e - TextWidth (bold, "Font:") - 4 + 8, 50, TextWidth (bold, "Font:"), 20}, true, "Font:",
                   juce::Justification::centredRight);
    AddButton (&fontButton, this, {e + 8, 50, 200, 20}, true, "FontBox");
    AddStaticText (&sizeLabel, {e + 218, 50, TextWidth (bold, "Size:"), 20}, true, "Size:", juce::Justification::centredLeft);
    AddNumeric (&size, this, {e + 222 + TextWidth (bold, "Size:"), 50, 36, 20}, true, false);
    size.SetRange (6, 72);
    AddStaticText (&styleLabel, {e - TextWidth (bold, "Style:") - 4 + 8, 80, TextWidth (bold, "Style:"), 20}, true,
                   "Style:", juce::Justification::centredRight);
    AddComboBox (&style, this, {e + 8, 80, 100, 20}, true);
    FillFontStyleCombo (style);

    const int g = 30 + 80 + 10;
    AddGroupBox (&textGroup, {8, g, 420, 158}, false, "Text");
    for (int i = 0; i < 4; ++i)
    {
        auto& line = lines[(size_t) i];
        AddEditLabel (&line, this, {16, g + 20 + 26 * i, 402, 23}, true);
        line.setColour (juce::Label::backgroundColourId, juce::Colour (0xffe0e0e0));
        line.setColour (juce::Label::textColourId, juce::Colours::black);
        // Filled without notification: a handler running now would call Store, which would read
        // offsets and check boxes that aren't filled yet and write them to the score.
        line.setText (block.GetLine (i), juce::dontSendNotification);
    }
    const int y = g + 20 + 26 * 4 + 6;
    AddStaticText (&offsetLabel, {16, y, TextWidth (bold, "X Y Offset:"), 19}, true, "X Y Offset:",
                   juce::Justification::centredLeft);
    const int ox = 20 + TextWidth (bold, "X Y Offset:");
    AddNumeric (&xOffset, this, {ox, y, 36, 19}, true, false);
    AddNumeric (&yOffset, this, {ox + 40, y, 36, 19}, true, false);
    xOffset.SetRangeAndValue (ShownOffset (block.xOffset), -32767, 32767);
    yOffset.SetRangeAndValue (ShownOffset (block.yOffset), -32767, 32767);
    AddButton (&allPages, this, {ox + 110, y, 100, 16}, true, "All pages");
    allPages.setToggleState (block.allPages, juce::dontSendNotification);
    AddButton (&extract, this, {ox + 110, y + 20, 100, 16}, true, "Extract");
    extract.setToggleState (block.flag2 != 0, juce::dontSendNotification);
    AddButton (&breakButton, this, {440, g + 20, 90, 21}, true, "Break");
    AddButton (&copyright, this, {440, g + 46, 90, 21}, true, "Copyright");
    // Comes last because it needs the size field's range and the style list's items in place.
    ShowLineFont();
}

// Shows the font of the current line, as the four lines share one set of font controls. The size
// is clamped for display only: a stored 80 shows as 72, and the block's own value isn't touched
// here. Style ids are one above the index because id 0 means no selection.
void CTitleItemDlg::ShowLineFont()
{
    const auto& f = block.fonts[currentLine];
    fontButton.setButtonText (GetFontFamilyName (f.family));
    size.SetValue (std::clamp<int> (f.size, 6, 72));
    style.setSelectedId (StyleIndex (f) + 1, juce::dontSendNotification);
}

// Gathers the texts, offsets and check boxes from the controls, then writes the whole block to the
// score. Fonts aren't read here: the handlers must change them in the block before they call this.
void CTitleItemDlg::Store()
{
    for (int i = 0; i < 4; ++i)
        block.SetLine (i, lines[(size_t) i].getText());
    block.xOffset = StoredOffset (xOffset.GetValue());
    block.yOffset = StoredOffset (yOffset.GetValue());
    block.allPages = allPages.getToggleState();
    block.flag2 = extract.getToggleState() ? 1 : 0;
    score.SetTitleBlock (blockIndex, block);
    if (changed)
        changed();
}

// Inserts into the current line at the open editor's caret, or at the remembered position when no
// editor is open. The position is held to the text's length. With "Op 1" and caret 2, "^" gives
// "Op^ 1" and leaves the caret at 3, so a second insertion follows the first. The text is set
// silently, hence the explicit Store.
void CTitleItemDlg::InsertAtCaret (const juce::String& text)
{
    auto& line = lines[(size_t) currentLine];
    const auto old = line.getText();
    const int caret = std::clamp (line.editor != nullptr ? line.editor->getCaretPosition() : line.caretPos, 0, old.length());
    line.setText (old.substring (0, caret) + text + old.substring (caret), juce::dontSendNotification);
    line.caretPos = caret + text.length();
    Store();
}

// Opening a line's editor makes that line the current one, so the font controls and the two insert
// buttons act on it from then on.
void CTitleItemDlg::editorShown (juce::Label* label, juce::TextEditor&)
{
    for (int i = 0; i < 4; ++i)
        if (label == &lines[(size_t) i])
        {
            currentLine = i;
            ShowLineFont();
        }
}

void CTitleItemDlg::labelTextChanged (juce::Label* label)
{
    for (int i = 0; i < 4; ++i)
        if (label == &lines[(size_t) i])
        {
            currentLine = i;
            ShowLineFont();
        }
    // The size belongs to the current line alone. The offset fields need no case of their own,
    // since Store reads them anyway.
    if (label == &size)
        block.fonts[currentLine].size = (int16_t) size.GetValue();
    Store();
}

void CTitleItemDlg::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &style)
    {
        SetStyleIndex (block.fonts[currentLine], style.getSelectedId() - 1);
        Store();
    }
}

void CTitleItemDlg::buttonClicked (juce::Button* button)
{
    if (button == &fontButton)
    {
        const int chosen = ChooseFamily (fontButton, block.fonts[currentLine].family, 208);
        // A negative result means no choice was made, and an index past the table is refused too;
        // in both cases the line keeps its family and the button shows it again.
        if (chosen >= 0 && chosen < GetFontFamilyCount())
            block.fonts[currentLine].family = (int16_t) chosen;
        ShowLineFont();
        Store();
        return;
    }
    if (button == &breakButton)
        return InsertAtCaret ("^");
    if (button == &copyright)
        return InsertAtCaret (juce::String::charToString ((juce::juce_wchar) 0x00A9));
    if (button == &allPages || button == &extract)
        return Store();
    // Done stores once more before the base class handles it, so the score has the controls' final
    // state when the run returns.
    if (button == &doneButton)
        Store();
    CDialog::buttonClicked (button);
}

// Header and footer ------------------------------------------------------------------------

CHeaderItemDlg::CHeaderItemDlg (CScore& s, int e, std::function<void()> onChange)
    : CDialog ("Edit Header"), score (s), entryIndex (e), changed (std::move (onChange))
{
    // Unlike the title dialog, this one keeps its record current field by field: a handler changes
    // the entry, then Store writes it whole.
    score.GetHeaderItem (entryIndex, entry);
    SetDialogSize (530, 310);
    BuildControls();
    const juce::Font bold (14.0f, juce::Font::bold);
    const int wF = TextWidth (bold, "Font:"), wSz = TextWidth (bold, "Size:"), wSt = TextWidth (bold, "Style:"),
              wXY = TextWidth (bold, "X Y Offset:");
    const int top = 10; // the pane sits 10 below the dialog's top
    const int e0 = std::max (wF, wSt) + 20;
    AddGroupBox (&fontGroup, {8, top, 420, 80}, false, "Font");
    AddStaticText (&fontLabel, {e0 - wF - 4, top + 20, wF, 20}, true, "Font:", juce::Justification::centredRight);
    AddButton (&fontButton, this, {e0, top + 20, 200, 20}, true, GetFontFamilyName (entry.font.family));
    AddStaticText (&sizeLabel, {e0 + 210, top + 20, wSz, 20}, true, "Size:", juce::Justification::centredLeft);
    AddNumeric (&size, this, {e0 + 214 + wSz, top + 20, 36, 20}, true, false);
    size.SetRangeAndValue (std::clamp<int> (entry.font.size, 6, 72), 6, 72);
    AddStaticText (&styleLabel, {e0 - wSt - 4, top + 50, wSt, 20}, true, "Style:", juce::Justification::centredRight);
    AddComboBox (&style, this, {e0, top + 50, 100, 20}, true);
    FillFontStyleCombo (style);
    style.setSelectedId (StyleIndex (entry.font) + 1, juce::dontSendNotification);

    const int g = top + 90;
    AddGroupBox (&textGroup, {8, g, 420, 156}, false, "Text");
    AddEditLabel (&text, this, {16, g + 20, 402, 23}, true);
    text.setColour (juce::Label::backgroundColourId, juce::Colour (0xffe0e0e0));
    text.setColour (juce::Label::textColourId, juce::Colours::black);
    text.setText (entry.GetText(), juce::dontSendNotification);
    const char* names[] = {"Left", "Center", "Right"};
    for (int i = 0; i < 3; ++i)
    {
        AddButton (&alignment[(size_t) i], this, {16, g + 50 + 20 * i, 100, 16}, true, names[i]);
        // A justification outside 0 to 2 matches no button, so all three stay off until one is
        // clicked.
        alignment[(size_t) i].setToggleState (entry.justification == i, juce::dontSendNotification);
    }
    const int m = std::max (TextWidth (bold, "Starting Page:"), TextWidth (bold, "Page Offset:"));
    AddStaticText (&startLabel, {110, g + 50, m, 20}, true, "Starting Page:", juce::Justification::centredRight);
    AddStaticText (&offsetLabel, {110, g + 74, m, 20}, true, "Page Offset:", juce::Justification::centredRight);
    // Pages are stored from 0 but shown from 1: a stored 0 reads 1 and 999 reads 1000. The handler
    // takes the 1 off again, so the two shifts must change together.
    AddNumeric (&startingPage, this, {m + 114, g + 50, 44, 20}, true, false);
    // Held to the field's range before the shift: a stored page from a file may be any value.
    startingPage.SetRangeAndValue (std::clamp (entry.startingPage, 0, 999) + 1, 1, 1000);
    AddNumeric (&pageOffset, this, {m + 114, g + 74, 44, 20}, true, false);
    pageOffset.SetRangeAndValue (std::clamp (entry.pageOffset, -1000, 1000), -1000, 1000);
    const char* hintTexts[] = {"Use #P for Page", "Use #D for date", "Use #T fortime", "Use #L for last page"};
    for (int k = 0; k < 4; ++k)
        AddStaticText (&hints[(size_t) k], {m + 178, g + 46 + 14 * k, 180, 19}, true, hintTexts[k],
                       juce::Justification::centredLeft);
    AddStaticText (&xyLabel, {50, g + 124, wXY, 19}, true, "X Y Offset:", juce::Justification::centredLeft);
    AddNumeric (&xOffset, this, {54 + wXY, g + 124, 36, 19}, true, false);
    AddNumeric (&yOffset, this, {94 + wXY, g + 124, 36, 19}, true, false);
    xOffset.SetRangeAndValue (ShownOffset (entry.xOffset), -32767, 32767);
    yOffset.SetRangeAndValue (ShownOffset (entry.yOffset), -32767, 32767);
    AddButton (&flip, this, {150 + wXY, g + 124, 200, 16}, true, "Flip on even/odd pages");
    // The flip box is kept in the entry's allPages field, which buttonClicked writes back.
    flip.setToggleState (entry.allPages, juce::dontSendNotification);
}

// Reads no controls, so a change that a handler hasn't put into the entry first doesn't reach the
// score.
void CHeaderItemDlg::Store()
{
    score.SetHeaderItem (entryIndex, entry);
    if (changed)
        changed();
}

void CHeaderItemDlg::labelTextChanged (juce::Label* label)
{
    if (label == &text)
        entry.SetText (text.getText());
    else if (label == &size)
        entry.font.size = (int16_t) size.GetValue();
    else if (label == &startingPage)
        entry.startingPage = startingPage.GetValue() - 1;
    else if (label == &pageOffset)
        entry.pageOffset = pageOffset.GetValue();
    else if (label == &xOffset || label == &yOffset)
    {
        // Both offsets are converted back with StoredOffset, the counterpart of the ShownOffset
        // used to fill the fields.
        entry.xOffset = StoredOffset (xOffset.GetValue());
        entry.yOffset = StoredOffset (yOffset.GetValue());
    }
    Store();
}

void CHeaderItemDlg::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &style)
        return;
    SetStyleIndex (entry.font, style.getSelectedId() - 1);
    Store();
}

void CHeaderItemDlg::buttonClicked (juce::Button* button)
{
    if (button == &fontButton)
    {
        // The list may use the space left under the button; ChooseFamily rounds it down to a
        // multiple of 16.
        const int room = getHeight() - fontButton.getBottom();
        const int chosen = ChooseFamily (fontButton, entry.font.family, room);
        if (chosen >= 0 && chosen < GetFontFamilyCount())
        {
            entry.font.family = (int16_t) chosen;
            fontButton.setButtonText (GetFontFamilyName (chosen));
        }
        return Store();
    }
    for (int i = 0; i < 3; ++i)
        if (button == &alignment[(size_t) i])
        {
            entry.justification = i;
            // Sets all three toggles by hand, so exactly the clicked one is on even when it was on
            // before.
            for (int k = 0; k < 3; ++k)
                alignment[(size_t) k].setToggleState (k == i, juce::dontSendNotification);
            return Store();
        }
    if (button == &flip)
    {
        entry.allPages = flip.getToggleState();
        return Store();
    }
    // Done needs no store of its own here, as the handlers have already written their changes to
    // the score.
    CDialog::buttonClicked (button);
}
} // namespace kantorel
