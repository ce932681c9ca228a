/*
 * Implements the program's buttons on top of juce::TextButton: text, check, radio, image, menu,
 * music-character and close buttons. A press first stores its position and modifier keys and then
 * goes to JUCE, which may fire the click from inside that call. Painting reads the enabled, toggle
 * and down states, takes its colours from the theme and leaves most faces to the shared painters.
 * The dialog style switches several classes to another look and, in text, check and radio buttons,
 * adds a focus frame.
 */
#include "widgets/Button.h"
#include "widgets/ToolbarIcons.h"

#include "render/MusicDigits.h"
#include "widgets/AppShell.h"
#include "widgets/Resources.h"
#include "platform/Fonts.h"
#include "widgets/Painters.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
const juce::Colour grey (0xff808080);

void drawSmallDownArrow (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xffb0b0b0));
    DrawTriangleArrow (g, (width - 6), (height - 8), 8, 6, false);
}
} // namespace

CButton::CButton() : CButton (juce::String()) {}

CButton::CButton (const juce::String& name) : juce::TextButton (name)
{
    // Neither tabbing nor clicking moves the keyboard focus here, so the component being edited
    // keeps the keys.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

// The codes are replaced for drawing only; getButtonText() still returns them.
juce::String CButton::DisplayText() const
{
    auto text = getButtonText();
    if (expandCodes)
        text = text.replace ("[#]", " ").replace ("[b]", " ").replace ("[n]", " ");
    return text;
}

void CButton::SetDialogLook (bool inDialog)
{
    dialogStyle = inDialog;
    // In a dialog the button can be reached with the Tab key. A click still leaves the focus where
    // it was, as the constructor turned that off.
    setWantsKeyboardFocus (inDialog);
}

void CButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    // Stored before the base call, because a button triggered on mouse down runs its click
    // handlers inside that call, and they would otherwise find the values of the previous press.
    downPos = e.getPosition();
    downMods = e.mods.getRawFlags();
    juce::TextButton::mouseDown (e);
}

void CButton::paintFocusFrame (juce::Graphics& g)
{
    // The false asks about this button alone, not its children.
    if (! hasKeyboardFocus (false))
        return;
    g.setColour (juce::Colour (0xffc0c0c0).withAlpha (0.6f));
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}

void CButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    const bool pressed = getToggleState() || down;
    if (dialogStyle)
    {
        g.setFont (UIFont (15.0f));
        DrawDialogButton (g, getWidth(), getHeight(), DisplayText(), textJustify, isEnabled(), over, pressed,
                          defaultButton);
        paintFocusFrame (g);
        return;
    }
    // In JUCE, bit 1 stands for a neighbour joined on the left and bit 2 for one on the right.
    // Joins at top and bottom are not passed on.
    const int edges = getConnectedEdgeFlags();
    DrawButtonFace (g, 0, 0, getWidth(), getHeight(), isEnabled(), latched, pressed, HasArrow(), rounded,
                    (edges & 1) != 0, (edges & 2) != 0, false);
    if (! isEnabled())
        g.setColour (juce::Colour (0xffd3d3d3).withAlpha (0.5f));
    else if (latched || pressed)
        g.setColour (ThemeColour (ThemeRole::LatchedText));
    else
        g.setColour (ThemeColour (ThemeRole::ComboText));
    g.setFont (UIFont ((float) fontSize));
    const auto just = textJustify == 1 ? juce::Justification::left
                    : textJustify == 2 ? juce::Justification::right
                                       : juce::Justification::horizontallyCentred;
    // Text that does not fit is wrapped to at most two lines and squeezed to no less than 70 % of
    // its width.
    g.drawFittedText (DisplayText(), 0, 2, getWidth(), getHeight() - 4, just | juce::Justification::verticallyCentred,
                      2, 0.7f);
}

CCheckBox::CCheckBox() : CCheckBox (juce::String()) {}

CCheckBox::CCheckBox (const juce::String& name) : CButton (name)
{
    setClickingTogglesState (true);
}

// The disabled case is tested first, so a disabled box in a dialog gets the disabled colours and
// not the dialog ones.
CCheckBox::Colours CCheckBox::boxColours() const
{
    const auto hiliteTop = ThemeColour (ThemeRole::HiliteTop), hiliteBottom = ThemeColour (ThemeRole::HiliteBottom);
    const juce::Colour light (0xffe0e0e0);
    if (! isEnabled())
        return { grey.brighter (0.2f), hiliteTop.withAlpha (0.25f), hiliteTop, juce::Colour (0x00ffffff),
                 juce::Colour (0x00ffffff) };
    if (dialogStyle)
        return { juce::Colours::white, hiliteBottom.withAlpha (0.25f), hiliteTop.withAlpha (0.5f),
                 light.withAlpha (0.75f), light.withAlpha (0.1f) };
    return { ThemeColour (ThemeRole::Text), grey.withAlpha (0.3f), light.withAlpha (0.5f), light.withAlpha (0.75f),
             light.withAlpha (0.1f) };
}

// How far the box moves down to stay beside the text. A height of 24 gives 8: the box, drawn from
// 1 to 14, lands at 9 to 22, and the text's baseline is at 21. A height of 10 would give -6 and is
// held at -1, so the box rises by one pixel at most.
int CCheckBox::BoxDrop (int height)
{
    return std::max (-1, height - 16);
}

void CCheckBox::paintButton (juce::Graphics& g, bool, bool)
{
    const auto c = boxColours();
    const bool enabled = isEnabled();
    juce::Graphics::ScopedSaveState keep (g);
    // The box stays level with the text, which sits on the button's bottom.
    g.addTransform (juce::AffineTransform::translation (0.0f, (float) BoxDrop (getHeight())));
    g.setColour (c.d);
    g.drawRect (juce::Rectangle<float> (0.0f, 1.0f, 13.0f, 13.0f), 1.0f);
    const juce::Rectangle<float> inner (2.0f, 3.0f, 9.0f, 9.0f);
    if (enabled)
    {
        g.setGradientFill (juce::ColourGradient (c.f, 2.0f, 3.0f, c.e, 11.0f, 12.0f, false));
        g.fillRect (inner);
    }
    // A disabled box has no inner fill, and its bevel goes round the outer 13 pixel square, over
    // the outline just drawn.
    const auto bevel = enabled ? inner : juce::Rectangle<float> (0.0f, 1.0f, 13.0f, 13.0f);
    g.setGradientFill (juce::ColourGradient (c.a, bevel.getX(), bevel.getY(), c.c, bevel.getRight(), bevel.getBottom(),
                                             false));
    g.drawRect (bevel, 1.0f);
    if (getToggleState())
    {
        g.setColour (c.d);
        // The tick is two strokes that meet at (6, 11).
        g.drawLine (3.0f, 8.0f, 6.0f, 11.0f, 1.5f);
        g.drawLine (6.0f, 11.0f, 10.0f, 4.0f, 1.5f);
    }
    // Transforms add up, so the opposite shift brings the origin back to the button's top. Without
    // it the text, placed from the full height, would sink by BoxDrop() as well.
    g.addTransform (juce::AffineTransform::translation (0.0f, (float) -BoxDrop (getHeight())));
    g.setColour (c.d);
    g.setFont (UIFont (15.0f));
    // The text starts at 16, three pixels right of the 13 pixel box.
    g.drawSingleLineText (getButtonText(), 16, getHeight() - 3);
    if (dialogStyle)
        paintFocusFrame (g);
}

CRadioBtn::CRadioBtn() : CRadioBtn (juce::String()) {}

CRadioBtn::CRadioBtn (const juce::String& name) : CCheckBox (name)
{
    setClickingTogglesState (true);
}

void CRadioBtn::paintButton (juce::Graphics& g, bool, bool)
{
    auto c = boxColours();
    if (! isEnabled())
    {
        const auto hiliteTop = ThemeColour (ThemeRole::HiliteTop);
        // Differs from the disabled set of boxColours() in the first colour alone, which is
        // lighter here.
        c = { juce::Colour (0xffe0e0e0), hiliteTop.withAlpha (0.25f), hiliteTop, juce::Colour (0x00ffffff),
              juce::Colour (0x00ffffff) };
    }
    juce::Graphics::ScopedSaveState keep (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, (float) BoxDrop (getHeight())));
    g.setColour (c.d);
    // With its one pixel stroke the ring covers 0 to 13 across and 1 to 14 down, the same square
    // as a check box, so BoxDrop() suits both.
    g.drawEllipse (0.5f, 1.5f, 12.0f, 12.0f, 1.0f);
    g.setGradientFill (juce::ColourGradient (c.f, 2.5f, 3.5f, c.e, 10.5f, 11.5f, false));
    g.fillEllipse (2.5f, 3.5f, 8.0f, 8.0f);
    g.setGradientFill (juce::ColourGradient (c.a, 2.5f, 3.5f, c.c, 10.5f, 11.5f, false));
    g.drawEllipse (2.5f, 3.5f, 8.0f, 8.0f, 1.0f);
    if (getToggleState())
    {
        g.setColour (c.d);
        // The mark covers the gradient and rim drawn before it, so it has to come last.
        g.fillEllipse (2.5f, 3.5f, 8.0f, 8.0f);
    }
    g.addTransform (juce::AffineTransform::translation (0.0f, (float) -BoxDrop (getHeight())));
    g.setColour (c.d);
    g.setFont (UIFont (15.0f));
    g.drawSingleLineText (getButtonText(), 16, getHeight() - 3);
    if (dialogStyle)
        paintFocusFrame (g);
}

void CImageBtn::Setup (const juce::String& imageName, juce::Component* parent, juce::Button::Listener* listener,
                       int frames, int index)
{
    setVisible (true);
    if (parent != nullptr)
        parent->addAndMakeVisible (this);
    // JUCE keeps a bare pointer to the listener, so the listener must outlive the button or remove
    // itself first.
    if (listener != nullptr)
        addListener (listener);
    image = LoadResourceImage (imageName);
    rounded = true;
    frameCount = juce::jmax (1, frames);
    frameIndex = index;
    showArrow = false;
}

// The face is drawn as enabled whatever the button's state; a disabled button shows by its grey
// picture in DrawContent().
void CImageBtn::DrawFace (juce::Graphics& g, bool down)
{
    const int edges = getConnectedEdgeFlags();
    DrawButtonFace (g, 0, 0, getWidth(), getHeight(), true, getToggleState(), down, false, rounded, (edges & 1) != 0,
                    (edges & 2) != 0, dialogStyle);
}

void CImageBtn::DrawContent (juce::Graphics& g)
{
    if (image.isValid())
    {
        // The frames lie side by side in one image. With a width of 96 and 4 frames each is 24
        // wide: index 2 is cut out at x = 48, and index 7 is held to 3, at x = 72.
        const int frameWidth = image.getWidth() / juce::jmax (1, frameCount);
        const int index = juce::jlimit (0, juce::jmax (0, frameCount - 1), frameIndex);
        auto frame = image.getClippedImage ({ index * frameWidth, 0, frameWidth, image.getHeight() });
        if (! isEnabled())
        {
            // A clipped image shares its pixels with the whole one. Without the copy, desaturating
            // would grey the stored picture, and it would stay grey once the button is enabled
            // again.
            frame = frame.createCopy();
            frame.desaturate();
        }
        // A picture larger than the button gets a negative offset and so stays centred.
        g.drawImageAt (frame, (getWidth() - frameWidth) / 2, (getHeight() - image.getHeight()) / 2);
    }
    if (showArrow)
        drawSmallDownArrow (g, getWidth(), getHeight());
}

void CImageBtn::paintButton (juce::Graphics& g, bool, bool down)
{
    DrawFace (g, down);
    DrawContent (g);
}

CMenuButton::CMenuButton() : CButton ("MenuButton")
{
    textJustify = 1;
    // The click fires on the press, not on the release.
    setTriggeredOnMouseDown (true);
}

void CMenuButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    // Set before the base call, which fires the click, so the handler already finds the button
    // toggled on. No notification goes out for the toggle itself.
    setToggleState (true, juce::dontSendNotification);
    CButton::mouseDown (e);
}

// Turns the wheel into steps for the parent: -1 for a positive deltaY, otherwise 1, followed by 0
// when the wheel rests. Every move restarts the 250 ms wait, so moves at 0, 100 and 200 ms bring a
// single 0 at about 450 ms.
void CMenuButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (wheel.deltaY > 0 ? -1 : 1);
    startTimer (250);
}

void CMenuButton::timerCallback()
{
    // Makes the timer fire once per rest instead of repeating the 0.
    stopTimer();
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (0);
}

void CMenuButton::paintButton (juce::Graphics& g, bool, bool down)
{
    g.setFont (juce::Font (UIFontName(), 14.0f, fontStyle));
    DrawMenuButton (g, getButtonText(), getLocalBounds(), dialogStyle, isEnabled(), down, HasArrow(),
                    juce::Justification::centredLeft);
}

void CFontCharBtn::Setup (juce::Component* parent, juce::Button::Listener* listener, int characterCode, bool arrow)
{
    setVisible (true);
    if (parent != nullptr)
        parent->addAndMakeVisible (this);
    if (listener != nullptr)
        addListener (listener);
    rounded = true;
    fontSize = 16;
    textOffsetY = 0;
    character = characterCode;
    activeTextColour = juce::Colour (0xffe0e0e0);
    showArrow = arrow;
}

// Unlike the method of this name in CImageBtn, it paints nothing and just returns the font for
// DrawContent().
juce::Font CFontCharBtn::DrawFace() const
{
    // Size 16: an em of 16 pixels, four staff spaces of 4.
    return platform::musicFont ("VardeloU", 4.0f);
}

void CFontCharBtn::DrawContent (juce::Graphics& g)
{
    // The program's toolbar icons stand for their codes, which the music font has no glyphs for.
    const bool lit = (isDown() || getToggleState()) && isEnabled();
    const auto ink = (lit ? activeTextColour : textColour).withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f);
    // The icon comes first; a code without one is drawn as a character of the music font. That
    // character takes the colour current in g, so paintButton() sets a colour before it calls
    // DrawContent().
    if (! DrawToolbarIcon (g, character, getLocalBounds().toFloat().reduced (2.0f), ink))
    {
        g.setFont (DrawFace());
        g.drawFittedText (juce::String::charToString ((juce::juce_wchar) character),
                          getLocalBounds().translated (0, textOffsetY), juce::Justification::centred, 1, 0.7f);
    }
    if (showArrow)
        drawSmallDownArrow (g, getWidth(), getHeight());
}

void CFontCharBtn::mouseDown (const juce::MouseEvent& e)
{
    // Stored before the enabled test, so a press on a disabled button updates them too, unlike in
    // CButton::mouseDown().
    downPos = e.getPosition();
    downMods = e.mods.getRawFlags();
    if (! isEnabled())
        return;
    juce::TextButton::mouseDown (e);
}

void CFontCharBtn::paintButton (juce::Graphics& g, bool, bool down)
{
    const bool active = down || getToggleState();
    const int edges = getConnectedEdgeFlags();
    DrawButtonFace (g, 0, 0, getWidth(), getHeight(), isEnabled(), active, down, false, true, (edges & 1) != 0,
                    (edges & 2) != 0, dialogStyle);
    if (active && isEnabled())
        g.setColour (activeTextColour);
    else
    {
        // Below a width of 5 the highlight line would have no length: at 5 it is one pixel long,
        // at 4 it would be zero.
        if (getWidth() - 2 > 2)
        {
            g.setColour (ThemeColour (ThemeRole::FaceTop).brighter (0.25f));
            g.fillRect (2, 1, getWidth() - 4, 1);
        }
        g.setColour (textColour);
    }
    DrawContent (g);
}

// An open score is closed on the press, before the normal button handling. Both callbacks are
// optional, so they are tested before use; without them, or with no score open, this is an
// ordinary press.
void CCloseBox::mouseDown (const juce::MouseEvent& e)
{
    auto& w = Widgets();
    if (w.isScoreOpen && w.isScoreOpen() && w.closeScore)
        w.closeScore (this, 0);
    CButton::mouseDown (e);
}

void CCloseBox::paintButton (juce::Graphics& g, bool over, bool down)
{
    const bool active = over || down || getToggleState();
    const auto top = active ? ThemeColour (ThemeRole::FaceDownTop) : juce::Colours::white;
    const auto bottom = active ? ThemeColour (ThemeRole::FaceDownBottom) : grey;
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) getHeight(), false));
    const juce::Rectangle<float> r (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
    g.fillEllipse (r);
    g.setColour (grey);
    g.drawEllipse (r, 1.0f);
    g.setColour (active ? ThemeColour (ThemeRole::LatchedText) : grey);
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 12.0f));
    // The X stands at a fixed point while the circle follows the button's size, so a change of
    // size needs new numbers here.
    g.drawSingleLineText ("X", 4, 12);
}
} // namespace kantorel
