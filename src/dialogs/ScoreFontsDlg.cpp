/*
 * Edits a working copy of the score's font records in a dialog and applies it to the full score as
 * one undoable task. The dialog fills its copies from the score and its handlers write through one
 * selected descriptor, so the score stays untouched until the dialog ends with 1. Applying
 * compares the records, starts a task that snapshots the score, changes the fonts and hands the
 * task to the undo list; switching the music font takes the same path. The snapshot must be
 * complete before the first change, because the task's exchange swaps it with the live state.
 */
#include "dialogs/ScoreFontsDlg.h"

#include "edit/UndoList.h"
#include "settings/FontTable.h"
#include "widgets/FontListBox.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Lives outside the dialog so that the next one opens with the same tick. It is set on the click
// itself, so a cancelled dialog still passes it on.
bool rememberedReplace = false;
const char* const kSetNames[3] = {"Vardelo", "Vardelo Groove", "Bravura"};
// The index is the low two bits of a descriptor's style (1 bold, 2 italic, 3 both), so the order
// must stay.
const char* const kStyles[4] = {"Plain", "Bold", "Italic", "Bold Italic"};

bool SameFonts (const CScore::TFontSetsRecord& a, const CScore::TPageFontsRecord& ap, const CScore::TFontSetsRecord& b,
                const CScore::TPageFontsRecord& bp)
{
    return std::memcmp (&a, &b, sizeof a) == 0 && std::memcmp (&ap, &bp, sizeof ap) == 0;
}
} // namespace

// The order is that of the role buttons: entries 0 to 11 fill the left column, 12 to 23 the right
// one.
const TFontRole kFontRoles[24] = {
    {"Bar Number", 0},   {"Ending", 9},        {"Alternate Meter", 6}, {"Multi-Rest", 5},   {"Guitar Chord", 3},
    {"Guitar Fret", 4},  {"Tempo", 7},         {"Metronome", 8},       {"Tablature", 16},   {"Track Name", 1},
    {"Track Abbr", 2},   {"Instrument Name", 18}, {"Measure", 11},     {"System", 12},      {"Rehearsal", 13},
    {"Page", 14},        {"Lyric", 15},        {"Title", -1},          {"Composer", -2},    {"Copyright", -3},
    {"Instructions", -4}, {"Header", -5},      {"Footer", -6},         {"Time Code Font", 10},
};

bool CChangeFontsTask::Start (CScore& score, const juce::String& taskName)
{
    // Read before Begin so that a failed start can put the former current task back.
    auto* last = score.GetCurrentTask();
    if (! Begin (&score, taskName) || ! SaveAll() || ! SaveBars (0, score.GetBars().Count() - 1)
        || ! SaveCells (0, 0, score.GetTracks().Count() - 1, score.GetBars().Count() - 1))
    {
        Rollback();
        score.SetCurrentTask (last);
        return false;
    }
    score.GetFonts (savedFonts, savedPageFonts);
    return true;
}

// Swaps the live state with the saved one, so a second call brings the first state back.
void CChangeFontsTask::Exchange()
{
    auto* s = GetScore();
    if (s == nullptr || ! IsOk())
        return;
    CScore::TFontSetsRecord fonts;
    CScore::TPageFontsRecord pageFonts;
    s->GetFonts (fonts, pageFonts);
    const int live = s->GetFontType();
    CScoreTask::Exchange();
    const int target = s->GetFontType();
    // No text replacement here: the texts come back with the measures and cells that the base has
    // just exchanged.
    s->SetFonts (savedFonts, savedPageFonts, false);
    savedFonts = fonts;
    savedPageFonts = pageFonts;
    // The base swapped the type as a number: switch through SetFontType.
    s->StoreFontType ((int16_t) live);
    // The old number is back in place, so this call sees a real change. After a switch from 0 to
    // 2, an undo finds live 2 and target 0, stores 2 again and then asks for 0.
    s->SetFontType (target);
    // Stored once more because SetFontType can leave the type as it was, a case SwitchMusicFont
    // tests for.
    s->StoreFontType ((int16_t) target);
    s->UpdateFontTypeMetrics (target);
}

bool ApplyScoreFonts (CScore& shown, const CScore::TFontSetsRecord& fonts, const CScore::TPageFontsRecord& pageFonts,
                      bool replaceTexts)
{
    auto& score = shown.GetFullScore();
    CScore::TFontSetsRecord oldFonts;
    CScore::TPageFontsRecord oldPageFonts;
    score.GetFonts (oldFonts, oldPageFonts);
    // Without this test, Done on an unedited dialog would push an undo step that does nothing.
    if (SameFonts (oldFonts, oldPageFonts, fonts, pageFonts))
        return false;
    auto task = std::make_unique<CChangeFontsTask>();
    if (! task->Start (score))
        return false;
    score.SetFonts (fonts, pageFonts, replaceTexts);
    score.UpdateFontTypeMetrics (score.GetFontType());
    task->SetChanged();
    CUndoList (score).AddTask (std::move (task));
    score.MarkChanged();
    return true;
}

bool SwitchMusicFont (CScore& shown, int fontType)
{
    auto& score = shown.GetFullScore();
    // Clamped before the comparison, so asking for 7 on a score of type 2 counts as no change.
    fontType = juce::jlimit (0, 2, fontType);
    if (fontType == score.GetFontType())
        return false;
    auto task = std::make_unique<CChangeFontsTask>();
    if (! task->Start (score))
        return false;
    score.SetFontType (fontType);
    if (score.GetFontType() != fontType)
    {
        // The font is missing: nothing changed.
        task->Rollback();
        return false;
    }
    score.RecalcNameAreas();
    task->SetChanged();
    CUndoList (score).AddTask (std::move (task));
    score.MarkChanged();
    return true;
}

CChangeFontsDlg::CChangeFontsDlg (const CScore& score, int fontType) : CDialog ("Choose Score Fonts")
{
    SetDialogSize (710, 470);
    BuildControls();
    score.GetFonts (fonts, pageFonts);
    shownSet = juce::jlimit (0, 2, fontType);
    AddButton (&replaceTexts, this, {380, 290, 180, 16}, true, "Replace existing text");
    replaceTexts.setToggleState (rememberedReplace, juce::dontSendNotification);
    for (int i = 0; i < 3; ++i)
    {
        AddButton (&setButtons[i], this, {172 + 120 * i, 16, 110, 24}, true, kSetNames[i]);
        // A click must not flip the state by itself: buttonClicked lights exactly one of the
        // three.
        setButtons[i].setClickingTogglesState (false);
        setButtons[i].setToggleState (i == shownSet, juce::dontSendNotification);
    }
    AddGroupBox (&miscGroup, {16, 50, 160, 22 + 26 * 12 + 10}, false, "Misc:");
    AddGroupBox (&textGroup, {186, 50, 160, 22 + 26 * 12 + 10}, false, "Text:");
    AddGroupBox (&panelGroup, {356, 60, 240, 220}, false, {});
    for (int r = 0; r < 24; ++r)
    {
        // Twelve rows of 26 to a column: role 13 gets x 196 and y 72 + 26 * 1 = 98.
        const int x = r < 12 ? 26 : 196, y = 50 + 22 + 26 * (r % 12);
        AddButton (&roleButtons[r], this, {x, y, 140, 24}, true, kFontRoles[r].caption);
        roleButtons[r].setToggleState (r == selectedRole, juce::dontSendNotification);
    }
    AddStaticText (&fontLabel, {360, 144, 50, 19}, true, "Font:", juce::Justification::centredLeft);
    AddStaticText (&sizeLabel, {360, 174, 50, 19}, true, "Size:", juce::Justification::centredLeft);
    AddStaticText (&styleLabel, {438, 174, 50, 19}, true, "Style:", juce::Justification::centredLeft);
    AddButton (&familyButton, this, {412, 144, 172, 20}, true, {});
    AddNumeric (&sizeField, this, {412, 174, 30, 19}, true, false);
    sizeField.SetRange (6, 72);
    AddComboBox (&styleBox, this, {490, 174, 94, 20}, true);
    // Item ids start at 1 because a JUCE combo box reserves 0 for "nothing selected".
    for (int i = 0; i < 4; ++i)
        styleBox.addItem (kStyles[i], i + 1);
    // Comes last: it needs the font copies, the size range and the style items set up above.
    ShowSelected();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

TFontDesc& CChangeFontsDlg::Selected()
{
    // Page fonts ignore shownSet and so look the same under all three set buttons. Block numbers
    // do not follow the slot order: -2 is block 2, -4 is block 1. Only the first line of a block
    // and the first font of header and footer can be reached; the others pass through the dialog
    // unchanged.
    const int slot = kFontRoles[juce::jlimit (0, 23, selectedRole)].slot;
    switch (slot)
    {
        case -1: return pageFonts.blocks[0][0];
        case -2: return pageFonts.blocks[2][0];
        case -3: return pageFonts.blocks[3][0];
        case -4: return pageFonts.blocks[1][0];
        case -5: return pageFonts.headers[0];
        case -6: return pageFonts.headers[2];
        default: return fonts.sets[shownSet][juce::jlimit (0, CScore::kFontsPerSet - 1, slot)];
    }
}

void CChangeFontsDlg::ShowSelected()
{
    // An unknown family is replaced in the working copy itself, while the size limit below shapes
    // only the value handed to the field: 80 goes in as 72.
    auto& d = Selected();
    if (d.family < 0 || d.family >= GetFontFamilyCount())
        d.family = FontTable().defaultTextFont.family;
    familyButton.setButtonText (GetFontFamilyName (d.family));
    sizeField.SetValue (juce::jlimit (6, 72, (int) d.size));
    styleBox.setSelectedItemIndex (d.style & 3, juce::dontSendNotification);
}

void CChangeFontsDlg::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < 3; ++i)
        if (button == &setButtons[i])
        {
            // Chooses which set is edited; the score's music font type does not change.
            shownSet = i;
            for (int k = 0; k < 3; ++k)
                setButtons[k].setToggleState (k == i, juce::dontSendNotification);
            ShowSelected();
            return;
        }
    for (int r = 0; r < 24; ++r)
        if (button == &roleButtons[r])
        {
            selectedRole = r;
            for (int k = 0; k < 24; ++k)
                roleButtons[k].setToggleState (k == r, juce::dontSendNotification);
            ShowSelected();
            return;
        }
    if (button == &replaceTexts)
    {
        rememberedReplace = replaceTexts.getToggleState();
        return;
    }
    if (button == &familyButton)
    {
        CFontListBox list;
        // Opens the list directly below the button at the button's width. A row outside the family
        // list, such as a negative one, keeps the current family.
        const int row = list.RunAtRect (familyButton.getScreenBounds().withHeight (224).translated (0, familyButton.getHeight()),
                                        Selected().family);
        if (row >= 0 && row < GetFontFamilyCount())
        {
            Selected().family = (int16_t) row;
            familyButton.setButtonText (GetFontFamilyName (row));
        }
        return;
    }
    CDialog::buttonClicked (button);
}

void CChangeFontsDlg::labelTextChanged (juce::Label* label)
{
    if (label == &sizeField)
    {
        Selected().size = (int16_t) sizeField.GetValue();
        // Written back so that the field shows the value actually stored.
        sizeField.SetValue (Selected().size);
    }
}

void CChangeFontsDlg::comboBoxChanged (juce::ComboBox* box)
{
    // Only the low two bits change: style 6 with Bold chosen becomes (6 & ~3) | 1 = 5. No
    // selection (-1) is taken as Plain.
    if (box == &styleBox)
        Selected().style = (uint8_t) ((Selected().style & ~3) | (juce::jlimit (0, 3, styleBox.getSelectedItemIndex())));
}

int RunScoreFontsDialog (CScore& shown, int fontType)
{
    auto& score = shown.GetFullScore();
    CChangeFontsDlg dialog (score, fontType);
    if (dialog.RunWithTitle ("Choose Score Fonts") != 1)
        return 0;
    // The step may be left out when nothing was edited, yet the result is still 1: it tells how
    // the dialog closed.
    ApplyScoreFonts (score, dialog.fonts, dialog.pageFonts, dialog.replaceTexts.getToggleState());
    return 1;
}
} // namespace kantorel
