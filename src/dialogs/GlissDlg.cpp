/*
 * Edits a glissando directly in the score's item data. CEditGlissTask::RunDialog locates the item,
 * saves its bar, keeps a byte copy and then opens CGlissDlg on the live object. Each handler of
 * the dialog writes one property and calls Changed(), which repaints the main view so the effect
 * shows at once. When the dialog ends without Done, the task copies the kept bytes back over the
 * item and repaints again.
 */
#include "dialogs/GlissDlg.h"

#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "items/Glissando.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "panels/PaletteCommands.h"
#include "settings/FontTable.h"
#include "widgets/FontListBox.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
// The dialog holds a reference into the score, so the item must not move or be freed while it is
// open. Opening it writes nothing to the item: a font size of 4 shows as 6 but stays 4 until the
// field is changed.
CGlissDlg::CGlissDlg (CGlissando& g, std::function<void()> onChange)
    : CDialog ("Edit Glissando"), gliss (g), changed (std::move (onChange))
{
    SetDialogSize (400, 410);
    BuildControls();
    const auto width = [this] (const juce::String& s) { return (int) std::ceil (font.getStringWidthFloat (s)); };
    // Left edge of the controls, taken from the wider of the two labels; both labels end 4 pixels
    // before it.
    const int m = std::max (width ("Font:"), width ("Style:")) + 20;
    AddGroupBox (&fontGroup, {8, 10, 270, 80}, false, "Font");
    AddStaticText (&fontLabel, {m - 4 - width ("Font:"), 30, width ("Font:"), 20}, true, "Font:",
                   juce::Justification::centredRight);
    AddButton (&fontButton, this, {m, 30, 200, 20}, true, GetFontFamilyName (gliss.fontFamily));
    AddStaticText (&styleLabel, {m - 4 - width ("Style:"), 60, width ("Style:"), 20}, true, "Style:",
                   juce::Justification::centredRight);
    AddComboBox (&style, this, {m, 60, 100, 20}, true);
    FillFontStyleCombo (style);
    // Only the low two bits select the style, and ids start at 1: a fontStyle of 6 shows style 2,
    // which is id 3.
    style.setSelectedId (std::clamp<int> (gliss.fontStyle & 3, 0, 3) + 1, juce::dontSendNotification);
    AddStaticText (&sizeLabel, {m + 110, 60, width ("Size:"), 19}, true, "Size:", juce::Justification::centredLeft);
    AddNumeric (&size, this, {m + 114 + width ("Size:"), 60, 30, 19}, true, false);
    size.SetRangeAndValue (std::clamp<int> (gliss.fontSize, 6, 72), 6, 72);

    const int a = 10 + 80 + 6;
    AddGroupBox (&appearanceGroup, {8, a, 270, 130}, false, "Appearance");
    AddStaticText (&lineTypeLabel, {16, a + 18, 150, 19}, true, "Line Type:", juce::Justification::centredLeft);
    AddStaticText (&thicknessLabel, {116, a + 18, 150, 19}, true, "Line Thickness:", juce::Justification::centredLeft);
    AddButton (&solid, this, {26, a + 38, 80, 16}, true, "Solid");
    AddButton (&wavy, this, {26, a + 58, 80, 16}, true, "Wavy");
    // Any style other than 1 shows as solid, and the thickness can only be edited for a solid
    // line.
    const bool isWavy = gliss.style == 1;
    solid.setToggleState (! isWavy, juce::dontSendNotification);
    wavy.setToggleState (isWavy, juce::dontSendNotification);
    AddNumeric (&thickness, this, {116, a + 38, 40, 19}, true, false);
    thickness.SetRangeAndValue (std::clamp<int> (gliss.lineThickness, 10, 50), 10, 50);
    thickness.setEnabled (! isWavy);
    AddButton (&hasText, this, {16, a + 82, 200, 16}, true, "Text (gliss.)");
    hasText.setToggleState (gliss.hasText != 0, juce::dontSendNotification);
    AddEditLabel (&text, this, {36, a + 102, 200, 19}, true);
    text.setText (gliss.GetText(), juce::dontSendNotification);

    const int p = a + 130 + 6;
    AddGroupBox (&playbackGroup, {8, p, 270, 126}, false, "Playback");
    const char* names[] = {"Diatonic", "Chromatic", "White Keys", "Last Harp Pedal Setting"};
    for (int i = 0; i < 4; ++i)
    {
        AddButton (&scales[(size_t) i], this, {16, p + 24 + 20 * i, 200, 16}, true, names[i]);
        // A scale type outside 0 to 3 shows as the first choice, so exactly one radio button is
        // on.
        scales[(size_t) i].setToggleState (gliss.scaleType == i || (i == 0 && (gliss.scaleType < 0 || gliss.scaleType > 3)),
                                           juce::dontSendNotification);
    }
    AddButton (&play, this, {16, p + 24 + 20 * 3 + 24, 150, 16}, true, "Play");
    // The box is the inverse of the stored flag: ticked means not muted.
    play.setToggleState (! gliss.IsMuted(), juce::dontSendNotification);
}

void CGlissDlg::Changed()
{
    if (changed)
        changed();
}

void CGlissDlg::labelTextChanged (juce::Label* label)
{
    if (label == &size)
        gliss.fontSize = (int16_t) size.GetValue();
    else if (label == &thickness)
        gliss.lineThickness = (int8_t) thickness.GetValue();
    else if (label == &text)
        gliss.SetText (text.getText());
    Changed();
}

void CGlissDlg::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &style && style.getSelectedId() > 0)
    {
        // The combo box id is one above the stored style.
        gliss.fontStyle = (int16_t) std::clamp (style.getSelectedId() - 1, 0, 3);
        Changed();
    }
}

void CGlissDlg::buttonClicked (juce::Button* button)
{
    if (button == &fontButton)
    {
        const auto beside = fontButton.getScreenBounds();
        int chosen = -1;
        // An installed chooser takes the place of the built-in list; both get the current family.
        if (auto& choose = ItemDialogs().chooseFont)
            chosen = choose (gliss.fontFamily, beside);
        else
        {
            CFontListBox list;
            // The space below the button, rounded down to a multiple of 16 and never less than 16:
            // 370 pixels give 368.
            const int room = std::max (16, (getHeight() - fontButton.getBottom()) / 16 * 16);
            chosen = list.RunAtRect ({beside.getX(), beside.getBottom(), beside.getWidth(), room}, gliss.fontFamily);
        }
        // Only a row of the font table is taken.
        if (chosen >= 0 && chosen < GetFontFamilyCount())
        {
            gliss.fontFamily = (int16_t) chosen;
            fontButton.setButtonText (GetFontFamilyName (chosen));
        }
        return Changed();
    }
    if (button == &solid || button == &wavy)
    {
        const bool isWavy = button == &wavy;
        // The pair is switched by hand, without notification, so this handler isn't entered again
        // for the other button.
        solid.setToggleState (! isWavy, juce::dontSendNotification);
        wavy.setToggleState (isWavy, juce::dontSendNotification);
        gliss.SetLineStyle (isWavy ? 1 : 0);
        thickness.setEnabled (! isWavy);
        return Changed();
    }
    for (int i = 0; i < 4; ++i)
        if (button == &scales[(size_t) i])
        {
            for (int k = 0; k < 4; ++k)
                scales[(size_t) k].setToggleState (k == i, juce::dontSendNotification);
            gliss.scaleType = (int8_t) i;
            return Changed();
        }
    if (button == &hasText)
    {
        gliss.hasText = hasText.getToggleState() ? 1 : 0;
        return Changed();
    }
    if (button == &play)
    {
        gliss.SetMuted (! play.getToggleState());
        return Changed();
    }
    CDialog::buttonClicked (button);
}

bool CEditGlissTask::RunDialog()
{
    if (score == nullptr)
        return false;
    // Only a live glissando of the current cell is edited: anything else abandons the task.
    auto* live = TakeCurrentLiveItem (*score, ItemType::kGlissando, CGlissando::kSize, track, bar, offset);
    if (live == nullptr)
        return false;
    // Must come before the dialog opens, because its first change already alters the bar.
    if (! SaveTrackBar (track, bar))
        return false;
    // The pointer is worked out again from the bar and offset, so nothing depends on the items
    // having stayed in place during the save.
    live = reinterpret_cast<CBarItem*> (score->GetTrkBar (track, bar)->Items().Data() + offset);
    // Copies the item's whole length in bytes, so that Cancel restores every property at once.
    kept.assign (reinterpret_cast<const uint8_t*> (live), reinterpret_cast<const uint8_t*> (live) + live->GetSize());
    juce::Rectangle<int> beside;
    // Without a hook, or when it finds no rectangle, the dialog gets an empty one.
    if (auto& rect = ItemDialogs().itemRectOnScreen; ! rect || ! rect (beside, *live))
        beside = {};
    AddCellUpdate (track, bar);
    const auto repaint = [] {
        if (auto& r = Panels().services.repaintMainView)
            r();
    };
    CGlissDlg dialog (static_cast<CGlissando&> (*live), repaint);
    if (RunItemDialog (dialog, name, beside) > 0)
        return true;
    // The cell is looked up afresh and its length checked, so the copy is written only where all
    // the kept bytes still fit.
    auto* cellNow = score->GetTrkBar (track, bar);
    if (cellNow != nullptr && offset + (int64_t) kept.size() <= cellNow->Items().Length())
        std::memcpy (cellNow->Items().Data() + offset, kept.data(), kept.size());
    repaint();
    return false;
}
} // namespace kantorel
