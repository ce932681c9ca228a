/*
 * Implements themed text fields whose only store is the label's text: CNumeric writes a number out
 * as text in SetValue and parses it back in GetValue, clamping both ways. Dragging and wheeling
 * step the value silently, then notifyOnce tells the listeners, at release or after the wheel has
 * rested. Colours come from the theme through ColorsChanged, with a non-empty component ID
 * choosing the dialog set. The editor pointers are borrowed from the label and are valid only
 * while an editor is open.
 */
#include "widgets/Label.h"

#include "util/TextFunctions.h"

#include "widgets/AppShell.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"

#include <cmath>
#include <limits>

namespace kantorel
{
namespace
{
bool isDialog (const juce::Component& c) { return c.getComponentID().isNotEmpty(); }

void drawFieldBevel (juce::Graphics& g, juce::Component& c)
{
    if (ThemeIndex() != 0)
        juce::LookAndFeel_V2::drawBevel (g, 0, 0, c.getWidth(), c.getHeight(), 2, juce::Colour (0xff808080),
                                         juce::Colour (0xffe0e0e0), false, false);
}

// The text as a decimal number; a comma stands for the decimal point when there is no point.
double decimalValue (const juce::String& text)
{
    auto t = text.trim();
    // "1,5" reads as 1.5, but in "1,234.5" the comma is left alone.
    if (! t.containsChar ('.'))
        t = t.replaceCharacter (',', '.');
    return ReadDecimal (t);
}
} // namespace

// Whitespace is skipped before the sign but not after it, so "- 5" gives 0.
int LeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    juce::int64 v = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        v = v * 10 + (p.getAndAdvance() - '0');
        // Capping at each digit keeps a long number from overflowing; the cap is one past the
        // largest int so that -2147483648 can still be reached, and jlimit brings the positive
        // case back.
        if (v > (juce::int64) std::numeric_limits<int>::max() + 1)
            v = (juce::int64) std::numeric_limits<int>::max() + 1;
    }
    if (negative)
        v = -v;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), v);
}

// The shared colours are set under both the label's and the editor's id, so the field keeps its
// look when the editor opens.
void ApplyFieldColours (juce::Label& label, bool dialog)
{
    using R = ThemeRole;
    const auto back = ThemeColour (dialog ? R::DlgFieldBack : R::FieldBack);
    const auto text = ThemeColour (dialog ? R::DlgFieldText : R::FieldText);
    const auto hilite = ThemeColour (dialog ? R::DlgFieldHilite : R::FieldHilite);
    const auto hiliteText = ThemeColour (dialog ? R::DlgFieldHiliteText : R::FieldHiliteText);
    const auto outline = ThemeColour (dialog ? R::DlgFieldOutline : R::FieldOutline);
    const auto focus = ThemeColour (dialog ? R::DlgFieldFocusOutline : R::FieldFocusOutline);
    label.setColour (juce::Label::textColourId, text);
    label.setColour (juce::TextEditor::textColourId, text);
    label.setColour (juce::Label::backgroundColourId, back);
    label.setColour (juce::TextEditor::backgroundColourId, back);
    label.setColour (juce::Label::outlineColourId, outline);
    label.setColour (juce::TextEditor::outlineColourId, outline);
    label.setColour (juce::Label::outlineWhenEditingColourId, focus);
    label.setColour (juce::TextEditor::focusedOutlineColourId, focus);
    label.setColour (juce::TextEditor::highlightColourId, hilite);
    label.setColour (juce::TextEditor::highlightedTextColourId, hiliteText);
}

// ---------------------------------------------------------------------------------------

CLabel::CLabel() : CLabel (juce::String()) {}

CLabel::CLabel (const juce::String& name, const juce::String& text) : juce::Label (name, text) {}

CLabel::~CLabel()
{
    // A later colour change must not call a destroyed label.
    RemoveColorListener (this);
}

void CLabel::ColorsChanged()
{
    setColour (juce::Label::textColourId, isDialog (*this) ? juce::Colours::white : ThemeColour (ThemeRole::Text));
}

void CLabel::paint (juce::Graphics& g)
{
    if (! isDialog (*this))
        setColour (juce::Label::textColourId, ThemeColour (ThemeRole::Text));
    getLookAndFeel().drawLabel (g, *this);
}

// ---------------------------------------------------------------------------------------

CNumeric::CNumeric()
{
    setJustificationType (juce::Justification::horizontallyCentred);
    // One click opens the editor, and losing focus keeps what was typed.
    setEditable (true, false, false);
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);
    setBorderSize (juce::BorderSize<int> (2));
    setColour (juce::Label::backgroundColourId, juce::Colour (0xffc0c0c0).withAlpha (0.5f));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffb0b0b0));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff808080));
}

CNumeric::~CNumeric()
{
    stopTimer();
}

int CNumeric::Clamp (int value) const
{
    return value < minValue ? minValue : juce::jmin (maxValue, value);
}

void CNumeric::SetValue (int value)
{
    // Clamped before the choice below, so a value under the minimum also shows as empty when
    // emptyAtMin is set. Pitch names win over the other modes; 1234 in hundredths shows as 12.34.
    value = Clamp (value);
    juce::String text;
    if (pitchNames)
        text = Widgets().pitchName ? Widgets().pitchName (value) : DefaultPitchName (value);
    else if (value == minValue && emptyAtMin)
        text = {};
    else if (hundredths)
        text = juce::String::formatted ("%.2f", value / 100.0);
    else
        text = juce::String (value);
    setText (text, juce::dontSendNotification);
}

int CNumeric::GetValue() const
{
    const auto text = getText();
    if (pitchNames)
    {
        // Callers rely on the bounds in every mode, so a pitch is clamped too.
        const int pitch = Widgets().parsePitchName ? Widgets().parsePitchName (text) : DefaultParsePitchName (text);
        return Clamp (pitch);
    }
    if (hundredths)
    {
        double v = decimalValue (text);
        // The nudge away from zero beats truncation: 0.29 times 100 comes out just under 29 and
        // would cast to 28, while 0.291 gives 29.
        if (v > 0)
            v += 0.001;
        else if (v < 0)
            v -= 0.001;
        v *= 100.0;
        // NaN and infinity become 0, and the limit comes before the cast, since casting a double
        // outside the int range is undefined.
        if (! std::isfinite (v))
            v = 0;
        v = juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), v);
        return Clamp ((int) v);
    }
    return Clamp (LeadingInteger (text));
}

void CNumeric::SetRange (int min, int max)
{
    minValue = min;
    maxValue = max;
}

void CNumeric::SetRangeAndValue (int value, int min, int max)
{
    // The range goes first because SetValue clamps to it.
    SetRange (min, max);
    SetValue (value);
}

void CNumeric::ColorsChanged()
{
    ApplyFieldColours (*this, isDialog (*this));
}

void CNumeric::paint (juce::Graphics& g)
{
    getLookAndFeel().drawLabel (g, *this);
    drawFieldBevel (g, *this);
}

juce::TextEditor* CNumeric::createEditorComponent()
{
    editor = juce::Label::createEditorComponent();
    if (maxChars != -1)
        editor->setInputRestrictions (maxChars);
    return editor;
}

// In hundredths mode the left half changes the value by largeStep, 10 meaning 0.10, and the right
// half by 0.01.
int CNumeric::stepFor (const juce::MouseEvent& e) const
{
    return (hundredths && e.x < getWidth() / 2) ? largeStep : 1;
}

static void snapshotModifiers (const juce::MouseEvent& e)
{
    auto& k = Widgets().keyModifiers;
    k.shift = e.mods.isShiftDown();
    k.alt = e.mods.isAltDown();
    k.control = e.mods.isCtrlDown();
}

void CNumeric::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    snapshotModifiers (e);
    stepped = false;
    lastMouse = e.getPosition();
    juce::Label::mouseDown (e);
}

void CNumeric::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    snapshotModifiers (e);
    SetAppCursor (this, 0);
    const int dy = e.y - lastMouse.y;
    if (dy == 0)
        return;
    const int step = stepFor (e);
    int value = GetValue();
    // Moves of up to 2 pixels are ignored without moving lastMouse, so a slow drag adds up until
    // it passes the threshold. One event gives one step however far it went; an overshoot, such as
    // 95 plus 10 with a maximum of 100, is clamped in SetValue.
    if (dy < -2)
    {
        if (value >= maxValue)
            return;
        value += step;
    }
    else if (dy > 2)
    {
        if (value <= minValue)
            return;
        value -= step;
    }
    else
        return;
    stepped = true;
    SetValue (value);
    lastMouse = e.getPosition();
}

// setText notifies only when the text differs, and the steps have already stored the new text, so
// it is cleared silently first.
void CNumeric::notifyOnce()
{
    const auto text = getText();
    setText ({}, juce::dontSendNotification);
    setText (text, juce::sendNotificationSync);
}

void CNumeric::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    snapshotModifiers (e);
    SetAppCursor (this, 1);
    // Label's own mouseUp would open the editor, so it is called only for a click that changed
    // nothing.
    if (! stepped)
        juce::Label::mouseUp (e);
    else
        notifyOnce();
}

void CNumeric::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || wheel.deltaY == 0)
        return;
    const int step = stepFor (e);
    const int value = GetValue() + (wheel.deltaY > 0 ? step : -step);
    // Each wheel event restarts the 250 ms wait, so a quick run of them ends in one notification.
    startTimer (250);
    stepped = true;
    SetValue (value);
}

void CNumeric::timerCallback()
{
    // The timer repeats unless stopped.
    stopTimer();
    notifyOnce();
}

// ---------------------------------------------------------------------------------------

CEditBox::CEditBox()
{
    setJustificationType (juce::Justification::left);
    setEditable (true, false, false);
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);
    setBorderSize (juce::BorderSize<int> (3));
    setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain));
}

void CEditBox::ColorsChanged()
{
    ApplyFieldColours (*this, isDialog (*this));
    if (editor != nullptr)
    {
        const auto text = findColour (juce::TextEditor::textColourId);
        // Replacing the text can move the caret, so its position is read first and put back after.
        const int caret = editor->getCaretPosition();
        editor->applyColourToAllText (text, true);
        editor->setText (editor->getText(), false);
        editor->setCaretPosition (caret);
        editor->setColour (juce::CaretComponent::caretColourId, text);
    }
}

void CEditBox::paint (juce::Graphics& g)
{
    getLookAndFeel().drawLabel (g, *this);
    drawFieldBevel (g, *this);
}

juce::TextEditor* CEditBox::createEditorComponent()
{
    editor = juce::Label::createEditorComponent();
    editor->setIndents (2, 1);
    editor->setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffe0e0e0));
    return editor;
}

void CEditBox::editorShown (juce::TextEditor* ed)
{
    editor = ed;
}

// The label deletes the editor after this, so the caret position is kept for later use and the
// pointer dropped.
void CEditBox::editorAboutToBeHidden (juce::TextEditor* ed)
{
    if (ed != nullptr)
        caretPos = ed->getCaretPosition();
    editor = nullptr;
}
} // namespace kantorel
