/*
 * Implements an in-place editor that is driven through HandleKey rather than by keyboard focus,
 * and a value bubble. HandleKey either returns a command code or passes the key to the base editor
 * and refits the box. One timer both blinks the caret and polls the tool state; once the tool no
 * longer matches the box, it restores the edited item and deletes the box. The box must therefore
 * be created with new and have no other owner.
 */
#include "widgets/TextInputBox.h"

#include "widgets/ToolState.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
constexpr int keypadEnter = 0x50003;
const juce::Colour steelBlue (0xff4682b4);
} // namespace

CTextInputBox::CTextInputBox (const juce::Font& font, bool lyric) : boxFont (font), lyricMode (lyric)
{
    setMultiLine (false);
    setScrollbarsShown (false);
    setSelectAllWhenFocused (true);
    setColour (juce::TextEditor::backgroundColourId, steelBlue.withAlpha (0.25f));
    setColour (juce::TextEditor::textColourId, juce::Colours::black);
    setBorder (juce::BorderSize<int> (1));
    setWantsKeyboardFocus (false);
    setFont (font);
    startTimer (400);
}

CTextInputBox::~CTextInputBox()
{
    stopTimer();
    // Another box may have become current since, so the shared pointer is cleared only if it still
    // points here.
    if (Widgets().currentTextInput == this)
        Widgets().currentTextInput = nullptr;
}

void CTextInputBox::MakeCurrent()
{
    Widgets().currentTextInput = this;
}

juce::String CurrentInputText()
{
    auto* box = Widgets().currentTextInput;
    return box != nullptr ? box->getText() : juce::String();
}

void CTextInputBox::fitToText()
{
    const float indent = (float) getLeftIndent();
    // The width never drops below two indents, so an empty box stays visible.
    const int w = juce::jmax (juce::roundToInt (boxFont.getStringWidthFloat (getText()) + indent),
                              juce::roundToInt (2.0f * indent));
    // Keeps the centre in place: a box at 100 with width 30 that grows to 54 moves to 100 + 15 -
    // 27 = 88.
    const int x = getX() + getWidth() / 2 - w / 2;
    setBounds (x, getY(), w, getHeight());
}

// The text is set before fitting because fitToText measures the editor's current text.
void CTextInputBox::SetTextFitted (const juce::String& text)
{
    setText (text, true);
    fitToText();
    moveCaretToEnd();
    selectedAll = false;
}

int CTextInputBox::HandleKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    shiftFlag = mods.isShiftDown();
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
    const int code = key.getKeyCode();
    const auto ch = key.getTextCharacter();

    // Only an empty box turns Backspace into a command; otherwise the key falls through and
    // deletes text.
    if (plain && code == juce::KeyPress::backspaceKey && getText().isEmpty())
        return goBack;
    if (plain && code == juce::KeyPress::tabKey)
        return tab;
    if (plain && (code == juce::KeyPress::returnKey || code == keypadEnter))
        return enter;
    if (plain && code == juce::KeyPress::escapeKey)
        return escape;
    // Shift is allowed here, and shiftFlag lets the caller tell the two apart. The editor does not
    // see the key, so no space enters the text.
    if (! mods.isCtrlDown() && ! mods.isAltDown() && code == juce::KeyPress::spaceKey)
        return space;

    juce::TextEditor::keyPressed (key);
    SetTextFitted (getText());
    // The editor has already handled the key, so a typed hyphen or underscore is in the text when
    // its code is returned. Shift is not excluded because an underscore usually needs it.
    if (lyricMode && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        if (ch == '-')
            return hyphen;
        if (ch == '_')
            return underscore;
    }
    return passed;
}

void CTextInputBox::mouseDoubleClick (const juce::MouseEvent&)
{
    selectedAll = true;
    selectAll();
}

void CTextInputBox::paint (juce::Graphics& g)
{
    getLookAndFeel().fillTextEditorBackground (g, getWidth(), getHeight(), *this);
    if (caretPhase)
    {
        auto caret = getCaretRectangle().translated (4, 0);
        g.setColour (steelBlue.withAlpha (0.75f));
        g.fillRect (caret.getX(), 0, juce::jmax (1, caret.getWidth()), getHeight());
    }
}

void CTextInputBox::timerCallback()
{
    const auto& tools = ToolState();
    const bool insert = tools.mode == ToolStateData::insertMode;
    // A lyric box lives only under the lyric palette and a plain one only under the text palette,
    // so switching between them also ends the box.
    const bool keep = insert
                   && ((tools.palette == ToolStateData::textPalette && ! lyricMode)
                       || (tools.palette == ToolStateData::lyricPalette && lyricMode));
    if (keep)
    {
        caretPhase = ! caretPhase;
        repaint();
        return;
    }
    caretPhase = false;
    if (showEditedItem)
        showEditedItem();
    stopTimer();
    if (Widgets().currentTextInput == this)
        Widgets().currentTextInput = nullptr;
    // This must stay the last statement, as no member may be touched afterwards.
    delete this;
}

// ---------------------------------------------------------------------------------------

CBubble::CBubble (juce::Component* s) : slider (s)
{
    setAlwaysOnTop (true);
}

void CBubble::SetText (const juce::String& newText)
{
    text = newText;
    // Positioning asks getContentSize for the size, so the new text has to be stored first.
    if (slider != nullptr)
        setPosition (slider);
    repaint();
}

void CBubble::getContentSize (int& width, int& height)
{
    // Measured at 14 but drawn at 13, which leaves some slack; short values still get a width of
    // 32.
    width = juce::jmax (32, juce::roundToInt (juce::Font (14.0f).getStringWidthFloat (text)) + 2);
    height = 6 + (int) (1.5 * 14);
}

void CBubble::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (UIFont (13.0f));
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}
} // namespace kantorel
