#include "dialogs/TextItemEditor.h"

#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "edit/ScoreContextCommands.h"
#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "items/ItemScratch.h"
#include "items/PageText.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "panels/InsertItemTask.h"
#include "settings/FontTable.h"
#include "widgets/FontListBox.h"

#include <cstring>

namespace kantorel
{
namespace
{
const char* const kKindNames[6] = {"Measure Text", "System Text", "Rehearsal Text", "Page Text", "Expression Text",
                                   "Extract Part Text"};
const char* const kNumbering[5] = {"A,B,C AA,BB,CC", "A,B,C A1,B1,C1", "a,b,c aa,bb,cc", "a,b,c a1,b1,c1", "1,2,3"};

bool IsBreak (juce::juce_wchar c) { return c == '\n' || c == '\r'; }
bool SameFont (const TFontDesc& a, const TFontDesc& b)
{
    return a.family == b.family && a.size == b.size && a.style == b.style;
}
int Utf8Bytes (juce::juce_wchar c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
} // namespace

TextDialogState& TextDialogs()
{
    static TextDialogState state;
    return state;
}

TTextMetrics MeasureWithFonts (const TFontDesc& font, const juce::String& text)
{
    const auto f = MakeFont (font);
    return {juce::roundToInt (f.getStringWidthFloat (text)), juce::roundToInt (f.getAscent()),
            juce::roundToInt (f.getDescent())};
}

// The field ----------------------------------------------------------------------------------

CTextField::CTextField()
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
}

juce::String CTextField::GetText() const
{
    juce::String s;
    for (const auto& ch : chars)
        s += juce::String::charToString (ch.c);
    return s;
}

int CTextField::Bytes() const
{
    int n = 0;
    for (const auto& ch : chars)
        n += Utf8Bytes (ch.c);
    return n;
}

void CTextField::SetText (const juce::String& text, const TFontDesc& font)
{
    chars.clear();
    caret = anchor = 0;
    typingFont = font;
    Append (text, font);
}

void CTextField::Append (const juce::String& text, const TFontDesc& font)
{
    caret = anchor = (int) chars.size();
    const auto keep = typingFont;
    typingFont = font;
    Insert (text);
    typingFont = keep;
}

int CTextField::Insert (const juce::String& text)
{
    const auto sel = Selection();
    chars.erase (chars.begin() + sel.getStart(), chars.begin() + sel.getEnd());
    caret = anchor = sel.getStart();
    int bytes = Bytes(), breaks = 0, taken = 0;
    for (const auto& ch : chars)
        breaks += IsBreak (ch.c) ? 1 : 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (bytes + Utf8Bytes (c) > maxBytes || (IsBreak (c) && breaks >= maxBreaks))
            break;
        // A new run (the typed font differs from both neighbours) only while runs are left.
        const bool newRun = (caret == 0 || ! SameFont (chars[(size_t) caret - 1].font, typingFont))
                            && (caret >= (int) chars.size() || ! SameFont (chars[(size_t) caret].font, typingFont));
        if (newRun && ! chars.empty() && (int) Runs().size() + 2 > maxRuns)
            break;
        chars.insert (chars.begin() + caret, TFieldChar {c, typingFont});
        ++caret;
        bytes += Utf8Bytes (c);
        breaks += IsBreak (c) ? 1 : 0;
        ++taken;
    }
    anchor = caret;
    Changed();
    return taken;
}

void CTextField::DeleteSelectionOrChar (bool forward)
{
    auto sel = Selection();
    if (sel.isEmpty())
        sel = forward ? juce::Range<int> (caret, std::min (caret + 1, (int) chars.size()))
                      : juce::Range<int> (std::max (0, caret - 1), caret);
    chars.erase (chars.begin() + sel.getStart(), chars.begin() + sel.getEnd());
    caret = anchor = sel.getStart();
    Changed();
}

void CTextField::ApplyFont (const TFontDesc& font)
{
    const auto sel = Selection();
    typingFont = font;
    if (sel.isEmpty())
        return;
    const auto before = chars;
    for (int i = sel.getStart(); i < sel.getEnd(); ++i)
        if (! IsBreak (chars[(size_t) i].c))
            chars[(size_t) i].font = font;
    if ((int) Runs().size() > maxRuns)
        chars = before; // more runs than the record holds
    Changed();
}

void CTextField::Select (int from, int to)
{
    const int n = (int) chars.size();
    anchor = std::clamp (from, 0, n);
    caret = std::clamp (to, 0, n);
    repaint();
}

std::vector<TTextStyleRun> CTextField::Runs() const
{
    std::vector<TTextStyleRun> runs;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        if (IsBreak (chars[i].c) && ! runs.empty())
            continue; // line breaks keep whatever font they have
        if (runs.empty() || ! SameFont (runs.back().font, chars[i].font))
            runs.push_back ({(int16_t) i, chars[i].font});
    }
    if (runs.empty())
        runs.push_back ({0, typingFont});
    return runs;
}

bool CTextField::HasLineBreak() const
{
    return std::any_of (chars.begin(), chars.end(), [] (const TFieldChar& ch) { return IsBreak (ch.c); });
}

void CTextField::Changed()
{
    repaint();
    if (onChange)
        onChange();
}

bool CTextField::keyPressed (const juce::KeyPress& key)
{
    const bool shift = key.getModifiers().isShiftDown();
    const int n = (int) chars.size();
    const auto move = [&] (int to)
    {
        caret = std::clamp (to, 0, n);
        if (! shift)
            anchor = caret;
        repaint();
        return true;
    };
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey)
        return move (caret - 1);
    if (code == juce::KeyPress::rightKey)
        return move (caret + 1);
    if (code == juce::KeyPress::homeKey)
        return move (0);
    if (code == juce::KeyPress::endKey)
        return move (n);
    if (code == juce::KeyPress::backspaceKey)
    {
        DeleteSelectionOrChar (false);
        return true;
    }
    if (code == juce::KeyPress::deleteKey)
    {
        DeleteSelectionOrChar (true);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        Insert ("\n");
        return true;
    }
    if (key.getModifiers().isCommandDown())
    {
        if (code == 'A' || code == 'a')
        {
            Select (0, n);
            return true;
        }
        if (code == 'V' || code == 'v')
        {
            Insert (juce::SystemClipboard::getTextFromClipboard());
            return true;
        }
        if (code == 'C' || code == 'c')
        {
            const auto sel = Selection();
            juce::SystemClipboard::copyTextToClipboard (GetText().substring (sel.getStart(), sel.getEnd()));
            return true;
        }
        return false;
    }
    const auto c = key.getTextCharacter();
    if (c >= ' ' && c != 127)
    {
        Insert (juce::String::charToString (c));
        return true;
    }
    return false;
}

int CTextField::IndexAt (juce::Point<int> p) const
{
    // Lines of the field's own drawing: 4 pixels in, each as high as its tallest font.
    int y = 2, line = 0, best = (int) chars.size();
    int x = 4;
    const auto measure = TextDialogs().measure ? TextDialogs().measure : MeasureWithFonts;
    int lineHeight = 16;
    for (size_t i = 0; i <= chars.size(); ++i)
    {
        if (i == chars.size() || IsBreak (chars[i].c))
        {
            if (p.y < y + lineHeight)
                return (int) i;
            y += lineHeight;
            x = 4;
            ++line;
            lineHeight = 16;
            continue;
        }
        const auto m = measure (chars[i].font, juce::String::charToString (chars[i].c));
        lineHeight = std::max (lineHeight, m.ascent + m.descent);
        if (p.y < y + lineHeight && p.x < x + m.width / 2)
            return (int) i;
        x += m.width;
    }
    return best;
}

void CTextField::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    caret = IndexAt (e.getPosition());
    if (! e.mods.isShiftDown())
        anchor = caret;
    repaint();
}

void CTextField::mouseDrag (const juce::MouseEvent& e)
{
    caret = IndexAt (e.getPosition());
    repaint();
}

void CTextField::mouseUp (const juce::MouseEvent&)
{
    // With an empty selection the controls show the font of the run at the caret.
    if (! Selection().isEmpty() || chars.empty())
        return;
    const auto& at = chars[(size_t) std::clamp (caret - 1, 0, (int) chars.size() - 1)];
    typingFont = at.font;
    if (onCaretFont)
        onCaretFont (at.font);
}

void CTextField::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffe0e0e0));
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds());
    const auto sel = Selection();
    float x = 4.0f, y = 2.0f;
    float lineHeight = 16.0f;
    for (size_t i = 0; i <= chars.size(); ++i)
    {
        if ((int) i == caret && hasKeyboardFocus (false))
        {
            g.setColour (juce::Colours::black);
            g.drawVerticalLine ((int) x, y, y + lineHeight);
        }
        if (i == chars.size())
            break;
        if (IsBreak (chars[i].c))
        {
            x = 4.0f;
            y += lineHeight;
            lineHeight = 16.0f;
            continue;
        }
        const auto font = MakeFont (chars[i].font);
        const auto text = juce::String::charToString (chars[i].c);
        const float w = font.getStringWidthFloat (text);
        lineHeight = std::max (lineHeight, font.getHeight());
        if (sel.contains ((int) i))
        {
            g.setColour (juce::Colour (0xff9cc3f0));
            g.fillRect (x, y, w, font.getHeight());
        }
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (y + font.getAscent()));
        x += w;
    }
}

// Into the record ---------------------------------------------------------------------------

void ApplyFieldToText (const CTextField& field, CText& text, int spacePageUnits)
{
    const auto measure = TextDialogs().measure ? TextDialogs().measure : MeasureWithFonts;
    text.SetText (field.GetText());
    // The item measures its single-font box again; the tables carry the lines.
    text.boxWidth = text.boxHeight = 0;
    const auto runs = field.Runs();
    if (runs.size() == 1 && ! field.HasLineBreak())
    {
        text.SetFont (runs[0].font);
        return;
    }
    const bool pageUnits = text.type == ItemType::kPageText;
    const int space = std::max (1, spacePageUnits);
    const auto vertical = [&] (int page) { return pageUnits ? page : page * 100 / space; };
    std::vector<TTextLine> lines;
    TTextLine line {0, 0, 0, 0};
    int descent = 0, widest = 0, total = 0;
    const auto endLine = [&]
    {
        const int height = line.ascent + descent;
        widest = std::max (widest, (int) line.width);
        total += height;
        lines.push_back ({line.position, line.width, (int16_t) vertical (height), (int16_t) vertical (line.ascent)});
    };
    for (size_t i = 0; i < field.chars.size(); ++i)
    {
        const auto& ch = field.chars[i];
        const auto m = measure (ch.font, IsBreak (ch.c) ? juce::String (" ") : juce::String::charToString (ch.c));
        line.ascent = (int16_t) std::max<int> (line.ascent, m.ascent);
        descent = std::max (descent, m.descent);
        if (IsBreak (ch.c))
        {
            endLine();
            line = {(int16_t) (i + 1), 0, 0, 0};
            descent = 0;
            continue;
        }
        line.width = (int16_t) std::clamp<int> (line.width + m.width, 0, 32767);
    }
    if (line.ascent == 0)
    {
        const auto m = measure (field.typingFont, " ");
        line.ascent = (int16_t) m.ascent;
        descent = m.descent;
    }
    endLine();
    text.SetStyles (runs, lines);
    text.boxWidth = (int16_t) std::clamp (widest, 0, 32767);
    text.boxHeight = (int16_t) std::clamp (total, 0, 32767);
}

// The dialog --------------------------------------------------------------------------------

CTextEditDlg::CTextEditDlg (CText& scratch, int spacePageUnits)
    : CDialog ("Edit Text"), item (scratch), space (spacePageUnits)
{
    const bool rehearsal = item.textType == 2;
    SetDialogSize (530, rehearsal ? 436 : 356); // a frame of 550 by 400 (480 for rehearsal)
    BuildControls();
    auto& seq = TextDialogs().rehearsal;

    // The field from the item: one font, or its runs (counts and indices from files checked).
    const auto text = item.GetText();
    const int length = text.length();
    if (item.noStyles != 0 || item.GetStyleCount() <= 0)
    {
        font = item.noStyles != 0 ? item.GetSingleFont() : FontTable().defaultTextFont;
        field.SetText (text, font);
    }
    else
    {
        const int n = item.GetStyleCount();
        field.SetText ({}, item.GetStyle (0).font);
        int from = 0;
        for (int r = 0; r < n && from < length; ++r)
        {
            const int to = r + 1 < n ? std::clamp<int> (item.GetStyle (r + 1).startPosition, from, length) : length;
            field.Append (text.substring (from, to), item.GetStyle (r).font);
            from = to;
        }
        if (from < length)
            field.Append (text.substring (from), item.GetStyle (n - 1).font);
        font = item.GetStyle (0).font;
    }
    field.typingFont = font;
    if (rehearsal)
    {
        seq.appendMeasureNumber = item.showBarNumber != 0;
        seq.autoIncrement = item.sequenceStart >= 0;
        seq.startNewSequence = item.sequenceStart > 0;
        seq.numberingType = std::clamp<int> (item.sequenceType, 0, 4);
    }

    const juce::Font ui (14.0f);
    const int fw = juce::roundToInt (std::max (ui.getStringWidthFloat ("Font:"), ui.getStringWidthFloat ("Style:"))) + 20;
    AddGroupBox (&fontGroup, {8, 10, 440, 80}, false, "Font");
    AddButton (&fontButton, this, {fw, 30, 200, 20}, true, {});
    AddStaticText (&sizeLabel, {fw + 210, 30, 40, 19}, true, "Size:", juce::Justification::centredLeft);
    AddNumeric (&sizeField, this, {fw + 250, 30, 30, 19}, true, false);
    AddStaticText (&styleLabel, {16, 60, fw - 16, 20}, true, "Style:", juce::Justification::centredLeft);
    AddComboBox (&styleBox, this, {fw, 60, 100, 20}, true);
    for (int k = 0; k < 4; ++k)
        styleBox.addItem (juce::StringArray {"Regular", "Bold", "Italic", "Bold Italic"}[k], k + 1);

    AddGroupBox (&textGroup, {8, 100, 440, 150}, false, "Text");
    addAndMakeVisible (field);
    field.setBounds (16, 120, 424, 100);
    field.onChange = [this] { ApplyTextToItem(); };
    field.onCaretFont = [this] (const TFontDesc& f) { ShowFontInControls (f); };
    int x = 120;
    const char* const names[3] = {"Left", "Center", "Right"};
    for (int k = 0; k < 3; ++k)
    {
        AddButton (&alignment[(size_t) k], this, {x, 226, 70, 16}, true, names[k]);
        alignment[(size_t) k].setClickingTogglesState (false);
        alignment[(size_t) k].setToggleState (item.align == k, juce::dontSendNotification);
        x += juce::roundToInt (ui.getStringWidthFloat (names[k])) + 50;
    }

    AddGroupBox (&enclosureGroup, {8, 260, 440, 86}, false, "Enclosure");
    AddButton (&opaque, this, {18, 280, 100, 16}, true, "Opaque");
    AddButton (&enclosure, this, {18, 300, 100, 16}, true, "Enclosure");
    opaque.setToggleState (item.opaque != 0, juce::dontSendNotification);
    enclosure.setToggleState (item.showEnclosure != 0, juce::dontSendNotification);
    AddStaticText (&thicknessLabel, {34, 320, 70, 19}, true, "Thickness:", juce::Justification::centredLeft);
    AddNumeric (&thickness, this, {104, 320, 40, 19}, true, false);
    thickness.hundredths = true;
    thickness.SetRangeAndValue (std::clamp (item.enclosure.thickness * 100 / 16, 100, 800), 100, 800);
    const char* const shapes[3] = {"Rectangle", "Rounded Rectangle", "Oval"};
    for (int k = 0; k < 3; ++k)
    {
        AddButton (&shape[(size_t) k], this, {160, 280 + 20 * k, 150, 16}, true, shapes[k]);
        shape[(size_t) k].setClickingTogglesState (false);
        shape[(size_t) k].setToggleState (item.enclosure.kind == k, juce::dontSendNotification);
    }
    AddStaticText (&offsetsLabel, {354, 277, 84, 16}, true, "Offsets:", juce::Justification::centredLeft);
    AddStaticText (&xyLabel, {316, 295, 36, 19}, true, "X Y:", juce::Justification::centredRight);
    AddStaticText (&whLabel, {316, 317, 36, 19}, true, "W H:", juce::Justification::centredRight);
    for (auto* n : {&xOffset, &yOffset, &wMargin, &hMargin})
    {
        const bool upper = n == &xOffset || n == &yOffset;
        const bool left = n == &xOffset || n == &wMargin;
        AddNumeric (n, this, {left ? 354 : 398, upper ? 295 : 317, 40, 19}, true, false);
        n->hundredths = true;
    }
    xOffset.SetRangeAndValue (item.enclosure.xOffset * 100 / 16, -32767, 32767);
    yOffset.SetRangeAndValue (item.enclosure.yOffset * 100 / 16, -32767, 32767);
    wMargin.SetRangeAndValue (item.enclosure.widthMargin * 100 / 16, -32767, 32767);
    hMargin.SetRangeAndValue (item.enclosure.heightMargin * 100 / 16, -32767, 32767);

    if (rehearsal)
    {
        AddGroupBox (&sequenceGroup, {8, 352, 440, 82}, false, "Sequence");
        AddButton (&autoIncrement, this, {16, 372, 200, 16}, true, "Auto increment");
        AddButton (&appendNumber, this, {16, 392, 200, 16}, true, "Append measure number");
        AddButton (&startNew, this, {16, 412, 200, 16}, true, "Start new sequence");
        AddStaticText (&typeLabel, {160 + 60, 372, 37, 20}, true, "Type:", juce::Justification::centredRight);
        AddComboBox (&numberingBox, this, {260, 372, 140, 20}, true);
        for (int k = 0; k < 5; ++k)
            numberingBox.addItem (kNumbering[k], k + 1);
        autoIncrement.setToggleState (seq.autoIncrement, juce::dontSendNotification);
        appendNumber.setToggleState (seq.appendMeasureNumber, juce::dontSendNotification);
        startNew.setToggleState (seq.autoIncrement && seq.startNewSequence, juce::dontSendNotification);
        startNew.setEnabled (seq.autoIncrement);
        numberingBox.setSelectedId (seq.numberingType + 1, juce::dontSendNotification);
    }
    ShowFontInControls (font);
    ApplyTextToItem();
    field.Select ((int) field.chars.size(), (int) field.chars.size());
    // The text is typed at once: the field takes the keys when the dialog has opened.
    focusComponent = &field;
    startTimer (100);
}

int CTextEditDlg::Run (const juce::String& title, juce::Rectangle<int> beside)
{
    return RunItemDialog (*this, title, beside);
}

void CTextEditDlg::ShowFontInControls (const TFontDesc& f)
{
    font = f;
    fontButton.setButtonText (GetFontFamilyName (f.family));
    sizeField.SetRangeAndValue (std::clamp<int> (f.size, 6, 72), 6, 72);
    styleBox.setSelectedId ((f.style & 3) + 1, juce::dontSendNotification);
}

void CTextEditDlg::ApplyTextToItem()
{
    auto& seq = TextDialogs().rehearsal;
    for (int k = 0; k < 3; ++k)
        if (alignment[(size_t) k].getToggleState())
            item.align = (int16_t) k;
    item.opaque = opaque.getToggleState() ? 1 : 0;
    item.showEnclosure = enclosure.getToggleState() ? 1 : 0;
    for (int k = 0; k < 3; ++k)
        if (shape[(size_t) k].getToggleState())
            item.enclosure.kind = (uint8_t) k;
    item.enclosure.thickness = (int16_t) (thickness.GetValue() * 16 / 100);
    item.enclosure.xOffset = (int16_t) (xOffset.GetValue() * 16 / 100);
    item.enclosure.yOffset = (int16_t) (yOffset.GetValue() * 16 / 100);
    item.enclosure.widthMargin = (int16_t) (wMargin.GetValue() * 16 / 100);
    item.enclosure.heightMargin = (int16_t) (hMargin.GetValue() * 16 / 100);
    if (item.textType == 2)
    {
        item.showBarNumber = seq.appendMeasureNumber ? 1 : 0;
        item.sequenceStart = (int16_t) (seq.startNewSequence ? 1 : seq.autoIncrement ? 0 : -1);
        item.sequenceType = (uint8_t) seq.numberingType;
    }
    ApplyFieldToText (field, item, space);
    if (onApplied)
        onApplied();
}

void CTextEditDlg::EndModal (int result)
{
    endedWith = result;
    CDialog::EndModal (result);
}

void CTextEditDlg::FontChanged()
{
    field.ApplyFont (font);
    fontButton.setButtonText (GetFontFamilyName (font.family));
    ApplyTextToItem();
}

void CTextEditDlg::ChooseFont()
{
    const auto under = fontButton.getScreenBounds();
    const juce::Rectangle<int> at (under.getX(), under.getBottom(), under.getWidth(), 210);
    int chosen = -1;
    if (auto& choose = ItemDialogs().chooseFont)
        chosen = choose (font.family, at);
    else
    {
        CFontListBox list;
        chosen = list.RunAtRect (at, font.family);
    }
    if (chosen >= 0 && chosen < GetFontFamilyCount())
    {
        font.family = (int16_t) chosen;
        FontChanged();
    }
}

void CTextEditDlg::buttonClicked (juce::Button* b)
{
    auto& seq = TextDialogs().rehearsal;
    if (b == &doneButton)
    {
        ApplyTextToItem();
        const bool sequenceText = item.textType == 2 && (seq.appendMeasureNumber || seq.autoIncrement);
        EndModal (field.chars.empty() && ! sequenceText ? 0 : 1);
        return;
    }
    if (b == &fontButton)
    {
        ChooseFont();
        return;
    }
    for (auto* group : {&alignment, &shape})
        for (auto& r : *group)
            if (b == &r)
                for (auto& other : *group)
                    other.setToggleState (&other == &r, juce::dontSendNotification);
    if (b == &autoIncrement)
    {
        seq.autoIncrement = autoIncrement.getToggleState();
        if (! seq.autoIncrement)
        {
            seq.startNewSequence = false;
            startNew.setToggleState (false, juce::dontSendNotification);
        }
        startNew.setEnabled (seq.autoIncrement);
    }
    else if (b == &appendNumber)
        seq.appendMeasureNumber = appendNumber.getToggleState();
    else if (b == &startNew)
        seq.startNewSequence = startNew.getToggleState();
    else if (b == &cancelButton)
    {
        CDialog::buttonClicked (b);
        return;
    }
    ApplyTextToItem();
}

void CTextEditDlg::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &styleBox)
    {
        font.style = (uint8_t) ((font.style & ~3) | std::clamp (styleBox.getSelectedId() - 1, 0, 3));
        FontChanged();
    }
    else if (box == &numberingBox)
    {
        TextDialogs().rehearsal.numberingType = std::clamp (numberingBox.getSelectedId() - 1, 0, 4);
        ApplyTextToItem();
    }
}

void CTextEditDlg::labelTextChanged (juce::Label* label)
{
    if (label == &sizeField)
    {
        font.size = (int16_t) sizeField.GetValue();
        FontChanged();
    }
    else
        ApplyTextToItem();
}

// Running on a score ------------------------------------------------------------------------

namespace
{
// A text of the score that the editor shows live: each change of the dialog is written over
// it, so that the page draws it as it is typed. Its task saved its place before, and takes
// it back on Cancel.
struct TLiveText
{
    CScore& score;
    CItemBuffer& buffer;
    int64_t offset = 0;
    int bar = -1; // the measure whose own items hold it; -1 for a cell's or the page items

    bool Write (const CText& text)
    {
        if (offset < 0 || offset + kBarItemHeaderSize > buffer.Length())
            return false;
        auto* live = reinterpret_cast<CBarItem*> (buffer.Data() + offset);
        live = buffer.ResizeItem (live, text.GetSize() - live->GetSize());
        if (live == nullptr)
            return false;
        std::memcpy (live, &text, (size_t) text.GetSize());
        if (bar >= 0)
            if (auto* measure = score.GetBar (bar))
                measure->UpdateItemCache();
        return true;
    }
};

void RefreshViews()
{
    if (auto& refresh = TextDialogs().refresh)
        refresh();
}

// Runs the dialog with the score showing its record live.
int RunLive (CTextEditDlg& dialog, const juce::String& title, juce::Rectangle<int> beside, TLiveText& live)
{
    dialog.onApplied = [&]
    {
        if (live.Write (dialog.item))
            RefreshViews();
    };
    dialog.onApplied();
    const int result = dialog.Run (title, beside);
    dialog.onApplied = nullptr;
    return result;
}

// Ends a text task: Done (result above 0) writes the record a last time and pushes the
// step; otherwise, or when the record no longer fits, the score is as it was.
bool FinishTextTask (std::unique_ptr<CScoreTask> task, CUndoEntry* previous, int result, TLiveText& live,
                     const CText& text)
{
    auto& score = live.score;
    if (result <= 0 || ! live.Write (text))
    {
        task->Rollback();
        score.SetCurrentTask (previous);
        if (live.bar >= 0)
            if (auto* measure = score.GetBar (live.bar))
                measure->UpdateItemCache();
        RefreshViews();
        return false;
    }
    task->SetChanged();
    task->Refresh();
    CUndoList (score).AddTask (std::move (task));
    return true;
}
} // namespace

bool EditTextItem (CScore& score, CBarItem& item, juce::Rectangle<int> beside)
{
    const bool pageText = item.GetType() == ItemType::kPageText;
    if ((item.GetType() != ItemType::kText && ! pageText) || item.IsDeleted() || item.GetSize() < CText::kFixedSize
        || item.GetSize() > kMaxItemSize)
        return false; // a larger item is not opened: the scratch would not hold it
    // Where the text lives: a cell's items or a measure's own.
    int track = -1, bar = -1;
    CItemBuffer* buffer = nullptr;
    if (pageText && score.GetPageItems().Contains (&item))
        buffer = &score.GetPageItems();
    for (int b = 0; ! pageText && b < score.GetBars().Count() && buffer == nullptr; ++b)
    {
        auto* measure = score.GetBar (b);
        if (measure != nullptr && measure->Items().Contains (&item))
            bar = b, buffer = &measure->Items();
        for (int t = 0; t < score.GetTracks().Count() && buffer == nullptr; ++t)
            if (auto* cell = score.GetTrkBar (t, b); cell != nullptr && cell->HasBuffer() && cell->Items().Contains (&item))
                track = t, bar = b, buffer = &cell->Items();
    }
    if (buffer == nullptr)
        return false;
    const int64_t offset = reinterpret_cast<const uint8_t*> (&item) - buffer->Data();
    // The task saves the text's place first: the dialog then edits the text in the score.
    auto task = std::make_unique<CScoreTask>();
    auto* previous = score.GetCurrentTask();
    const bool saved = task->Begin (&score, "Edit Text")
                       && (pageText ? task->SavePageItems() : track >= 0 ? task->SaveTrackBar (track, bar) : task->SaveBar (bar));
    if (! saved)
    {
        task->Rollback();
        score.SetCurrentTask (previous);
        return false;
    }
    TItemScratch scratch;
    scratch.Reset();
    std::memcpy (scratch.bytes, buffer->Data() + offset, (size_t) item.GetSize());
    auto& text = *reinterpret_cast<CText*> (scratch.bytes);
    TLiveText live {score, *buffer, offset, track < 0 && ! pageText ? bar : -1};
    if (pageText)
        task->SetRepaintPage();
    else if (track >= 0)
        task->AddCellUpdate (track, bar);
    else
        task->SetRepaintPage();
    int result = 0;
    {
        CTextEditDlg dialog (text, 8);
        result = RunLive (dialog, kKindNames[pageText ? 3 : std::clamp<int> (text.textType, 0, 3)], beside, live);
    }
    return FinishTextTask (std::move (task), previous, result, live, text);
}

bool NewTextAt (CScore& score, const TScorePos& at, int kind)
{
    if (kind < 0 || kind > 2 || score.IsEmpty() || at.track < 0 || at.bar < 0 || at.bar >= score.GetBars().Count()
        || score.GetTrkBar (at.track, at.bar) == nullptr)
        return false;
    TItemScratch scratch;
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (ItemType::kText, r, kMaxItemSize) == nullptr)
        return false;
    r->InitItem (std::clamp (score.GetCurrentPos().voice, 0, 7), std::max (0, at.clock), std::clamp (at.slot, 0, 1023));
    r->SetStaff (std::clamp (at.row, 0, 2));
    auto& t = static_cast<CText&> (*r);
    t.textType = (int16_t) kind;
    t.inConductor = kind != 0 ? 1 : 0; // system texts and rehearsal marks belong to the measure
    t.sequenceStart = -1;
    t.enclosure.thickness = 16;
    auto& seq = TextDialogs().rehearsal;
    juce::String text;
    if (kind == 2)
    {
        // A new rehearsal mark continues the sequence of the one before it.
        const CText* earlier = nullptr;
        for (int b = at.bar; b >= 0 && earlier == nullptr; --b)
        {
            CBarItem* i = nullptr;
            while (score.GetBar (b)->NextItem (i, ItemType::kText))
                if (static_cast<const CText*> (i)->textType == 2)
                    earlier = static_cast<const CText*> (i);
        }
        seq.startNewSequence = false;
        if (earlier != nullptr)
        {
            seq.appendMeasureNumber = earlier->showBarNumber != 0;
            seq.autoIncrement = earlier->sequenceStart >= 0;
            seq.numberingType = std::clamp<int> (earlier->sequenceType, 0, 4);
        }
        t.sequenceStart = (int16_t) (seq.autoIncrement ? 0 : -1);
        t.sequenceType = (uint8_t) seq.numberingType;
        t.showBarNumber = seq.appendMeasureNumber ? 1 : 0;
        t.enclosure.thickness = 32;
        t.vOffset = -600;
        t.showEnclosure = 1;
        if (! seq.autoIncrement)
            text = "A";
    }
    t.SetText (text);
    t.SetFont (score.GetScoreFont (TextKindFontSlot (kind)));
    // The new text goes into the score at once (its task saved the place), so that the
    // page shows it as it is typed.
    auto task = std::make_unique<CScoreTask>();
    auto* previous = score.GetCurrentTask();
    CItemBuffer* buffer = nullptr;
    CBarItem* added = nullptr;
    if (task->Begin (&score, "Insert Text") && (kind == 0 ? task->SaveTrackBar (at.track, at.bar) : task->SaveBar (at.bar)))
    {
        if (kind == 0)
        {
            auto* cell = score.GetTrkBar (at.track, at.bar);
            added = cell != nullptr ? cell->AddItem (t) : nullptr;
            buffer = cell != nullptr ? &cell->Items() : nullptr;
        }
        else
        {
            added = score.GetBar (at.bar)->AddItem (t);
            buffer = &score.GetBar (at.bar)->Items();
        }
    }
    if (added == nullptr || buffer == nullptr)
    {
        task->Rollback();
        score.SetCurrentTask (previous);
        return false;
    }
    TLiveText live {score, *buffer, reinterpret_cast<const uint8_t*> (added) - buffer->Data(), kind == 0 ? -1 : at.bar};
    if (kind == 0)
        task->AddCellUpdate (at.track, at.bar);
    else
        task->SetRepaintPage();
    int result = 0;
    {
        CTextEditDlg dialog (t, 8);
        result = RunLive (dialog, kKindNames[kind], {}, live);
    }
    if (result > 0 && kind == 2)
        score.RenumberRehearsalMarks (task.get());
    return FinishTextTask (std::move (task), previous, result, live, t);
}

bool NewPageTextAt (CScore& score, const TScorePos& at)
{
    if (score.IsEmpty() || at.page < 0 || at.page >= score.GetPageCount())
        return false;
    TItemScratch scratch;
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (ItemType::kPageText, r, kMaxItemSize) == nullptr)
        return false;
    auto& t = static_cast<CPageText&> (*r);
    t.textType = 3;
    t.pageNumber = (int16_t) at.page;
    t.location = 0;
    t.align = 0;
    t.pageAlign = 0;
    // The text's top left stands at the click.
    t.hOffset = (int16_t) std::clamp (at.pageX, -32768, 32767);
    t.vOffset = (int16_t) std::clamp (at.pageY, -32768, 32767);
    t.sequenceStart = -1;
    t.enclosure.thickness = 16;
    t.SetText ({});
    t.SetFont (score.GetScoreFont (TextKindFontSlot (3)));
    auto task = std::make_unique<CScoreTask>();
    auto* previous = score.GetCurrentTask();
    if (! task->Begin (&score, "Insert Text") || ! task->SavePageItems() || score.InsertPageItemFirst (t) == nullptr)
    {
        task->Rollback();
        score.SetCurrentTask (previous);
        return false;
    }
    task->SetRepaintPage();
    TLiveText live {score, score.GetPageItems(), 0, -1};
    int result = 0;
    {
        CTextEditDlg dialog (t, 8);
        result = RunLive (dialog, kKindNames[3], {}, live);
    }
    return FinishTextTask (std::move (task), previous, result, live, t);
}

void InstallTextDialogs (std::function<bool (juce::Rectangle<int>&, const CScoreItem&)> rectOnScreen,
                         std::function<void()> afterTask)
{
    TextDialogs().refresh = afterTask;
    auto& open = EditState().openItemEditor;
    open = [previous = open, rectOnScreen, afterTask] (CScore& score, CBarItem& item)
    {
        if (item.GetType() != ItemType::kText && item.GetType() != ItemType::kPageText)
            return previous ? previous (score, item) : false;
        juce::Rectangle<int> beside;
        if (rectOnScreen && ! rectOnScreen (beside, item))
            beside = {};
        if (EditTextItem (score, item, beside) && afterTask)
            afterTask();
        return true;
    };
}
} // namespace kantorel
