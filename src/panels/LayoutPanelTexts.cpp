/*
 * Fills the text tabs from the full score and writes edits back to it. Each edit takes one path:
 * the handler fetches the stored record afresh, alters the field behind the control that fired,
 * stores the whole record and tells the hook. The tabs keep no copy of the texts, only the number
 * of the block or entry on view, so Refresh must run after that number changes. The full score is
 * looked up through the shown score on every call, and without a shown score the handlers do
 * nothing.
 */
#include "panels/LayoutPanelTexts.h"

#include "dialogs/FontChooserDlg.h"
#include "items/Utf8Field.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Leads to the full score even while a part is shown, so edits land in one place. Null when no
// score is shown; callers test for that first.
CScore* FullScore()
{
    auto* shown = Model().shownScore;
    return shown != nullptr ? &shown->GetFullScore() : nullptr;
}

// Marks the score before calling the hook, so that the listener already finds it marked. An empty
// hook is skipped, since calling an empty std::function throws.
void Changed (const TPageTextHooks& hooks, bool rebuild)
{
    if (auto* full = FullScore())
        full->MarkChanged();
    if (hooks.changed)
        hooks.changed (rebuild);
}
} // namespace

juce::String CutUtf8Text (const juce::String& text, int maxBytes)
{
    // The pointer refers to the string's own storage, so it holds only while text lives unchanged.
    // strlen counts bytes, the unit of maxBytes: 126 plain letters and a two-byte character make
    // 128, and a limit of 127 leaves the 126 letters.
    const char* utf8 = text.toRawUTF8();
    return juce::String::fromUTF8 (utf8, Utf8CutLength (utf8, (int) std::strlen (utf8), maxBytes));
}

// On false the callers return without storing, so a cancelled choice leaves the score as it was.
bool TPageTextHooks::ChooseFont (juce::Component& beside, TFontDesc& descriptor) const
{
    if (chooseFont)
        return chooseFont (beside, descriptor);
    return RunChooseFontDialog (&beside, descriptor);
}

// Only lays out the controls; they show no score values until Refresh runs.
CTitlePageTab::CTitlePageTab()
{
    setName ("Title Page");
    AddGroupBox (&typeGroup, {6, 6, 272, 70}, false, "Type");
    // Two columns by two rows: button 3 gets x = 16 + 130 = 146 and y = 26 + 22 = 48.
    for (int i = 0; i < 4; ++i)
        AddButton (&types[i], this, {16 + 130 * (i % 2), 26 + 22 * (i / 2), 120, 18}, false, types[i].getButtonText());
    AddGroupBox (&textGroup, {6, 84, 272, 170}, false, "Text");
    for (int i = 0; i < 4; ++i)
    {
        AddEditLabel (&lines[i], this, {16, 106 + 26 * i, 180, 19}, false);
        AddButton (&fonts[i], this, {202, 105 + 26 * i, 66, 21}, false, "Font...");
    }
    AddButton (&allPages, this, {16, 214, 120, 18}, false, "All pages");
    AddButton (&locked, this, {146, 214, 120, 18}, false, "Locked");
    setSize (284, 300);
}

// Sets the controls without notification, as a notified change would come back through the
// handlers as an edit.
void CTitlePageTab::Refresh()
{
    auto* full = FullScore();
    if (full == nullptr)
        return;
    TTitleBlock b;
    full->GetTitleBlock (block, b);
    for (int i = 0; i < 4; ++i)
    {
        types[i].setToggleState (i == block, juce::dontSendNotification);
        lines[i].setText (b.GetLine (i), juce::dontSendNotification);
    }
    allPages.setToggleState (b.allPages, juce::dontSendNotification);
    // Only the instructions and the composer can be locked.
    locked.setVisible (block == 1 || block == 2);
    // Set even while the box is hidden. Any nonzero flag2 ticks it, while a click stores exactly 0
    // or 1.
    locked.setToggleState (b.flag2 != 0, juce::dontSendNotification);
}

void CTitlePageTab::buttonClicked (juce::Button* button)
{
    auto* full = FullScore();
    if (full == nullptr)
        return;
    // The type buttons pick the block to show and store nothing, so they are dealt with before a
    // record is read.
    for (int i = 0; i < 4; ++i)
        if (button == &types[i])
        {
            block = i;
            Refresh();
            return;
        }
    // Starting from the stored record keeps the fields that this click does not touch.
    TTitleBlock b;
    full->GetTitleBlock (block, b);
    if (button == &allPages)
        b.allPages = allPages.getToggleState();
    else if (button == &locked)
        b.flag2 = locked.getToggleState() ? 1 : 0;
    else
    {
        // Stays -1 for a button that is none of the four, which ends the handler without storing.
        int line = -1;
        for (int i = 0; i < 4; ++i)
            if (button == &fonts[i])
                line = i;
        if (line < 0 || ! hooks.ChooseFont (*button, b.fonts[line]))
            return;
    }
    full->SetTitleBlock (block, b);
    if (hooks.changed)
        hooks.changed (false);
}

void CTitlePageTab::labelTextChanged (juce::Label* label)
{
    auto* full = FullScore();
    if (full == nullptr)
        return;
    for (int i = 0; i < 4; ++i)
        if (label == &lines[i])
        {
            TTitleBlock b;
            full->GetTitleBlock (block, b);
            b.SetLine (i, CutUtf8Text (lines[i].getText(), 127));
            full->SetTitleBlock (block, b);
            // Shows the line as the record holds it, so a text cut at 127 bytes does not look
            // longer on screen than it is in the score.
            lines[i].setText (b.GetLine (i), juce::dontSendNotification);
            Changed (hooks, false);
        }
}

CHeaderFooterTab::CHeaderFooterTab (bool isFooter) : footer (isFooter)
{
    setName (footer ? "Footer" : "Header");
    const juce::String kind = footer ? "Footer" : "Header";
    AddGroupBox (&typeGroup, {6, 6, 272, 70}, false, "Type");
    for (int i = 0; i < 2; ++i)
    {
        // The caption has to be set first, because AddButton below is handed the button's own
        // text.
        types[i].setButtonText (kind + " " + juce::String (i + 1));
        AddButton (&types[i], this, {16 + 130 * i, 26, 120, 18}, false, types[i].getButtonText());
    }
    AddButton (&flip, this, {16, 48, 220, 18}, false, "Flip on even/odd pages");
    AddGroupBox (&textGroup, {6, 84, 272, 250}, false, "Text");
    AddEditLabel (&text, this, {16, 106, 180, 19}, false);
    AddButton (&font, this, {202, 105, 66, 21}, false, "Font...");
    for (int i = 0; i < 3; ++i)
        AddButton (&justify[i], this, {16, 134 + 20 * i, 160, 18}, false, justify[i].getButtonText());
    AddStaticText (&startLabel, {16, 200, 100, 19}, false, "Starting page:", juce::Justification::centredLeft);
    AddNumeric (&startingPage, this, {120, 200, 50, 19}, false, false);
    // The field counts pages from 1 and the record from 0, so the lower limit of 1 stands for a
    // stored 0.
    startingPage.SetRangeAndValue (1, 1, 32767);
    AddStaticText (&offsetLabel, {16, 224, 100, 19}, false, "Page offset:", juce::Justification::centredLeft);
    AddNumeric (&pageOffset, this, {120, 224, 50, 19}, false, false);
    pageOffset.SetRangeAndValue (0, -32767, 32767);
    AddStaticText (&hint, {16, 250, 250, 64}, false,
                   "Use #P for page\rUse #L for last page\rUse #D for date\rUse #T for time",
                   juce::Justification::topLeft);
    setSize (284, 340);
}

void CHeaderFooterTab::Refresh()
{
    auto* full = FullScore();
    if (full == nullptr)
        return;
    // ItemIndex picks the record from footer and entry: the second footer is 2 + 1 = 3.
    THeaderItem h;
    full->GetHeaderItem (ItemIndex(), h);
    for (int i = 0; i < 2; ++i)
        types[i].setToggleState (i == entry, juce::dontSendNotification);
    flip.setToggleState (h.allPages, juce::dontSendNotification);
    text.setText (h.text, juce::dontSendNotification);
    for (int i = 0; i < 3; ++i)
        justify[i].setToggleState (h.justification == i, juce::dontSendNotification);
    // A stored 0 shows as 1; labelTextChanged takes the 1 off again.
    startingPage.SetValue (h.startingPage + 1);
    pageOffset.SetValue (h.pageOffset);
}

void CHeaderFooterTab::buttonClicked (juce::Button* button)
{
    auto* full = FullScore();
    if (full == nullptr)
        return;
    for (int i = 0; i < 2; ++i)
        if (button == &types[i])
        {
            // ItemIndex is computed from entry, so this must come before Refresh.
            entry = i;
            Refresh();
            Changed (hooks, false);
            return;
        }
    THeaderItem h;
    full->GetHeaderItem (ItemIndex(), h);
    bool markChanged = false;
    if (button == &flip)
        h.allPages = flip.getToggleState();
    else if (button == &font)
    {
        if (! hooks.ChooseFont (font, h.font))
            return;
    }
    else
    {
        int j = -1;
        for (int i = 0; i < 3; ++i)
            if (button == &justify[i])
                j = i;
        if (j < 0)
            return;
        h.justification = j;
        markChanged = true;
    }
    full->SetHeaderItem (ItemIndex(), h);
    Refresh();
    if (markChanged)
        Changed (hooks, false);
    else if (hooks.changed)
        hooks.changed (false);
}

// The text box and both number fields report here. Only the field that fired is read; the others
// keep their stored values.
void CHeaderFooterTab::labelTextChanged (juce::Label* label)
{
    auto* full = FullScore();
    if (full == nullptr)
        return;
    THeaderItem h;
    full->GetHeaderItem (ItemIndex(), h);
    if (label == &text)
        h.SetText (CutUtf8Text (text.getText(), 127));
    else if (label == &startingPage)
        h.startingPage = startingPage.GetValue() - 1;
    else if (label == &pageOffset)
        h.pageOffset = pageOffset.GetValue();
    else
        return;
    full->SetHeaderItem (ItemIndex(), h);
    Refresh();
    // Asks for a rebuild, so that a shown part is made again with the new text or page numbers.
    Changed (hooks, true);
}

CPartFontsTab::CPartFontsTab()
{
    setName ("Text");
    AddStaticText (&partName, {16, 16, 90, 19}, false, "Part name:", juce::Justification::centredLeft);
    AddButton (&font, this, {110, 15, 66, 21}, false, "Font...");
    AddButton (&allPages, this, {16, 44, 200, 16}, false, "Display on all pages");
    setSize (284, 80);
    Refresh();
}

void CPartFontsTab::Refresh()
{
    const auto* shown = Model().shownScore;
    const bool on = shown != nullptr && const_cast<CScore*> (shown)->GetFullScore().GetPartTitle().OnAllPages();
    allPages.setToggleState (on, juce::dontSendNotification);
}

void CPartFontsTab::buttonClicked (juce::Button* button)
{
    auto* shown = Model().shownScore;
    if (shown == nullptr)
        return;
    auto& full = shown->GetFullScore();
    if (button == &allPages)
    {
        // The full score keeps the setting; a shown part takes it at once.
        const bool on = allPages.getToggleState();
        // When the full score itself is shown, both pointers are the same and the second pass sets
        // the same flag again. Each score's title is read separately, so a part keeps its own
        // other title settings.
        for (auto* s : {&full, shown})
        {
            auto title = s->GetPartTitle();
            // Touches the one bit and keeps the other flags; the cast is needed because the bit
            // operations yield an int.
            title.flags = (uint8_t) (on ? (title.flags | TPartTitleItem::kAllPages) : (title.flags & ~TPartTitleItem::kAllPages));
            s->SetPartTitle (title);
        }
        full.MarkChanged();
        if (hooks.changed)
            hooks.changed (false);
        return;
    }
    if (button != &font)
        return;
    // Clamps the font type to the sets 0 to 2, so a type of 3 would use set 2.
    const int set = juce::jlimit (0, 2, (int) shown->GetFontType());
    TFontDesc descriptor = shown->GetFontOfSet (set, CScore::kInstrumentFont);
    if (! hooks.ChooseFont (font, descriptor))
        return;
    full.SetFontOfSet (set, CScore::kInstrumentFont, descriptor);
    // A shown part has its own fonts, so it gets the new one too and shows it without being made
    // again.
    if (shown != &full)
        shown->SetFontOfSet (set, CScore::kInstrumentFont, descriptor);
    full.MarkChanged();
    if (hooks.changed)
        hooks.changed (false);
}
} // namespace kantorel
