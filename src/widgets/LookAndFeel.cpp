/*
 * Draws the framework's standard controls in theme colours: scroll bars, buttons, menus, combo
 * boxes, sliders, tabs, table headers and message boxes. The framework calls these methods while
 * it lays out or paints. Apart from the message box colours, set when the box is made, theme
 * colours are looked up while drawing, so a theme change shows at the next repaint. A non-empty
 * component ID on a control, or on the parent of a tab bar, selects the dialog colours. Several
 * methods start from the V2 drawing and then add to or correct it, so the base call has to stay
 * first.
 */
#include "widgets/LookAndFeel.h"

#include "render/MusicDigits.h"
#include "widgets/AppShell.h"
#include "widgets/Resources.h"
#include "settings/AppearancePrefs.h"
#include "widgets/Painters.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
const juce::Colour grey (0xff808080);
const juce::Colour outlineGrey (0xff404040);
const juce::Colour darkGrey (0xff555555);

void line (juce::Graphics& g, int x, int y, int w, int h) { g.fillRect (x, y, w, h); }

// Any style not listed here is treated as vertical by the slider fill.
bool isHorizontalStyle (juce::Slider::SliderStyle s)
{
    return s == juce::Slider::LinearHorizontal || s == juce::Slider::LinearBar
        || s == juce::Slider::TwoValueHorizontal || s == juce::Slider::ThreeValueHorizontal;
}

// Black or white, whichever stands out on the colour.
juce::Colour ContrastingText (juce::Colour ground)
{
    // Alpha is dropped so that only the colour itself counts: mid grey 808080 measures about 0.50
    // and gets white, c0c0c0 about 0.75 and gets black.
    return ground.withAlpha (1.0f).getPerceivedBrightness() > 0.55f ? juce::Colours::black : juce::Colours::white;
}

bool inDialog (const juce::TabBarButton& button)
{
    // The ID sits on the component that holds the bar, not on the button, and a bar without a
    // parent counts as not in a dialog.
    auto* tabbed = button.getTabbedButtonBar().getParentComponent();
    return tabbed != nullptr && tabbed->getComponentID().isNotEmpty();
}
} // namespace

CLookAndFeel::CLookAndFeel()
{
    browserUpArrow = LoadResourceImage ("BrowserUpArrow_png");
    // The language is read once, when this object is built; a later change of the setting does not
    // reach the font family from here.
    if (Prefs().Language == 5) // Chinese Simplified
        setSansSerifFamily (UIFontName());
}

CLookAndFeel::~CLookAndFeel() = default;

// Direction follows the framework: 0 up, 1 right, 2 down, 3 left. The gradient runs across the
// bar, not along it, so the shading matches the thumb.
void CLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                        int direction, bool vertical, bool, bool down)
{
    juce::Colour start = juce::Colours::white, end = ThemeColour (ThemeRole::ScrollBar).brighter (0.4f);
    if (! bar.isEnabled())
    {
        start = grey.brighter (0.4f);
        end = grey;
    }
    g.setGradientFill (juce::ColourGradient (start, 0.0f, 0.0f, end, vertical ? (float) width : 0.0f,
                                             vertical ? 0.0f : (float) height, false));
    g.fillRect (0, 0, width, height);

    g.setColour (outlineGrey);
    if (vertical)
    {
        line (g, 0, 0, 1, height);
        line (g, width - 1, 0, 1, height);
        // The end line goes on the outer side only, leaving the side towards the track open.
        line (g, 0, direction == 0 ? 0 : height - 1, width, 1);
    }
    else
    {
        line (g, 0, 0, width, 1);
        line (g, 0, height - 1, width, 1);
        line (g, direction == 3 ? 0 : width - 1, 0, 1, height);
    }

    g.setColour (down ? darkGrey : grey);
    if (vertical)
    {
        // The arrow starts 4 pixels off the middle and the sign of its length follows the
        // direction: at width 16, up gets (8, 12) with -8 and down gets (8, 4) with 8. Using width
        // for the vertical place relies on the button being square.
        if (direction == 0)
            DrawTriangleArrow (g, (width / 2), (width / 2 + 4), 8, -8, false);
        else
            DrawTriangleArrow (g, (width / 2), (width / 2 - 4), 8, 8, false);
    }
    else
    {
        if (direction == 3)
            DrawTriangleArrow (g, (width / 2 + 4), (height / 2), -8, 8, true);
        else
            DrawTriangleArrow (g, (width / 2 - 4), (height / 2), 8, 8, true);
    }
}

void CLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                  bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    const bool buttons = areScrollbarButtonsVisible();
    const auto track = ThemeColour (ThemeRole::ScrollBar);
    g.setColour (buttons ? track : darkGrey);
    g.fillRect (bar.getLocalBounds());

    const bool enabled = bar.isEnabled();
    // This fill is set up for the thumb, drawn further down. Starting the gradient 5 pixels
    // outside the edge means the visible edge is already slightly tinted instead of pure white.
    if (enabled)
    {
        if (vertical)
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, (float) (x - 5), (float) y, track,
                                                     (float) width, (float) y, false));
        else
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, (float) x, (float) (y - 5), track,
                                                     (float) x, (float) height, false));
    }
    else if (vertical)
        g.setGradientFill (juce::ColourGradient (grey.brighter (0.4f), (float) (x - 5), (float) y, grey,
                                                 (float) width, (float) y, false));
    else
        g.setColour (grey);

    const auto thumb = vertical ? juce::Rectangle<int> (0, thumbStart, width, thumbSize)
                                : juce::Rectangle<int> (thumbStart, 0, thumbSize, height);
    const auto outline = enabled ? outlineGrey : juce::Colour (0xff696969).darker (0.1f);
    // A size of 0 means there is no thumb to show; the track and its lines are still drawn.
    if (thumbSize > 0)
    {
        g.fillRoundedRectangle (thumb.toFloat(), 2.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (thumb.toFloat(), 2.0f, 1.0f);
    }

    g.setColour (outline);
    if (vertical)
    {
        line (g, x, y, 1, height);
        line (g, x + width - 1, y, 1, height);
        // The end buttons draw their own outer lines, so the bar closes its ends only when it has
        // none.
        if (! buttons)
        {
            line (g, 0, 0, width, 1);
            line (g, 0, bar.getHeight() - 1, width, 1);
        }
    }
    else
    {
        line (g, x, y, width, 1);
        line (g, x, height - 1, width, 1);
        if (! buttons)
        {
            line (g, 0, 0, 1, height);
            line (g, bar.getWidth() - 1, 0, 1, height);
        }
    }
}

void CLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                         bool down)
{
    // The framework's colour is ignored in favour of the theme face, and a toggled button gets the
    // same face as one held down.
    DrawButtonFace (g, 0, 0, button.getWidth(), button.getHeight(), true, false,
                    button.getToggleState() || down, false, true, false, false, false);
}

void CLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down)
{
    // V2 is named outright here and in the slider, tab and combo text methods, which skips the V4
    // drawing the class would otherwise inherit.
    juce::LookAndFeel_V2::drawButtonText (g, button, over, down);
}

// The colours are set on this look, not on the box, and before the box is made, because the box
// finds its colours through its look. As they are set again for each box, a new one follows the
// current theme. The caller takes ownership of the returned window.
juce::AlertWindow* CLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                    const juce::String& button1, const juce::String& button2,
                                                    const juce::String& button3, juce::MessageBoxIconType iconType,
                                                    int numButtons, juce::Component* associatedComponent)
{
    // The dialog colour of the theme, opaque (a translucent box over the score is hard
    // to read), with text in black or white, whichever stands out.
    auto back = ThemeColour (ThemeRole::Dialog).withAlpha (1.0f);
    // Making a fully transparent colour opaque would expose whatever colour it happens to hold, so
    // a fixed dark one is used.
    if (ThemeColour (ThemeRole::Dialog).isTransparent())
        back = juce::Colour (0xff2b3238);
    const auto text = ContrastingText (back);
    setColour (juce::AlertWindow::backgroundColourId, back);
    setColour (juce::AlertWindow::textColourId, text);
    setColour (juce::AlertWindow::outlineColourId, text.withAlpha (0.5f));
    auto* box = LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                   associatedComponent);
    // The buttons draw on the theme's button face (drawButtonBackground).
    const auto face = ThemeColour (ThemeRole::FaceTop).interpolatedWith (ThemeColour (ThemeRole::FaceBottom), 0.5f);
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setColour (juce::TextButton::textColourOffId, ContrastingText (face));
            button->setColour (juce::TextButton::textColourOnId, ContrastingText (face));
        }
    return box;
}

// The text area offered by the framework is ignored; the space is worked out again below from the
// whole window.
void CLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                 juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds();
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRect (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (bounds, 1);

    // The framework places the text 80 pixels in when the box has an icon; the icon
    // fills a 48-pixel square in that space, level with the title.
    constexpr int iconSpace = 80, iconSize = 48, top = 24;
    const auto type = alert.getAlertType();
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        // This comes to x 20 to 68 and y 24 to 72, clear of the text that starts at 80.
        const juce::Rectangle<float> r ((float) (iconSpace - iconSize) / 2.0f + 4.0f, (float) top, (float) iconSize,
                                        (float) iconSize);
        juce::Path icon;
        juce::Colour colour;
        juce::String mark;
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            icon.addTriangle (r.getCentreX(), r.getY(), r.getRight(), r.getBottom(), r.getX(), r.getBottom());
            icon = icon.createPathWithRoundedCorners (4.0f);
            colour = juce::Colour (0xffe0a030);
            mark = "!";
        }
        else
        {
            icon.addEllipse (r);
            colour = juce::Colour (0xff00a0b0);
            mark = type == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
        }
        g.setColour (colour);
        g.fillPath (icon);
        g.setColour (juce::Colours::black);
        g.setFont (UIFont (r.getHeight() * 0.6f, "Bold"));
        // Trimming a fifth, 9.6 pixels, off the top moves the centred mark down, where a triangle
        // is wide enough to hold it.
        g.drawText (mark, r.withTrimmedTop (r.getHeight() * 0.2f), juce::Justification::centred, false);
    }

    const int left = type == juce::MessageBoxIconType::NoIcon ? 0 : iconSpace;
    // A box 400 wide gives the text x 80 and width 320 with an icon, and 0 and 400 without.
    const juce::Rectangle<int> textBounds (bounds.getX() + left, top + 6, bounds.getWidth() - left,
                                           bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, textBounds.toFloat());
}

juce::Font CLookAndFeel::getAlertWindowTitleFont() { return UIFont (18.0f, "Bold"); }
juce::Font CLookAndFeel::getAlertWindowMessageFont() { return UIFont (16.0f); }
juce::Font CLookAndFeel::getAlertWindowFont() { return UIFont (14.0f); }

// A caret in a text editor takes that editor's text colour, so it shows wherever the text does;
// for any other owner it keeps the default. The caller owns the caret.
juce::CaretComponent* CLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    if (auto* editor = dynamic_cast<juce::TextEditor*> (keyFocusOwner))
        caret->setColour (juce::CaretComponent::caretColourId, editor->findColour (juce::TextEditor::textColourId));
    return caret;
}

juce::Button* CLookAndFeel::createFileBrowserGoUpButton()
{
    return new CArrowBtn();
}

void CLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                               juce::DirectoryContentsDisplayComponent* list,
                                               juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                               juce::TextEditor* filenameBox, juce::Button* goUp)
{
    // Marking the path box and the button passes the browser's dialog state down to them;
    // drawComboBox tests only that the ID is not empty, not its wording.
    if (browser.getComponentID().isNotEmpty())
    {
        if (pathBox != nullptr)
            pathBox->setComponentID ("In Dialog");
        if (goUp != nullptr)
            goUp->setComponentID ("In Dialog");
    }
    // The corrections below work from the bounds this call sets, so it has to run first.
    juce::LookAndFeel_V2::layoutFileBrowserComponent (browser, list, preview, pathBox, filenameBox, goUp);
    // The file name is typed when saving (a save browser without its name editor could
    // never name a new file) and in the modal choosers, which take a typed path.
    if (filenameBox != nullptr)
        filenameBox->setVisible (browser.isSaveMode() || (bool) browser.getProperties()[kTypedNameProperty]);
    if (pathBox != nullptr)
    {
        // The old bounds are kept while the box is changed, and the button is placed from them: a
        // box at (8, 10) sized 300 by 22 becomes (8, 8) and 314 wide, and a button 50 wide goes to
        // x 326 with width 42.
        auto b = pathBox->getBounds();
        pathBox->setBounds (b.getX(), b.getY() - 2, b.getWidth() + 14, b.getHeight());
        if (goUp != nullptr)
        {
            auto u = goUp->getBounds();
            goUp->setBounds (b.getX() + b.getWidth() + 14 + 4, b.getY() - 2, u.getWidth() - 8, b.getHeight());
        }
        // A path can then be picked from the list but not typed.
        if (pathBox->isTextEditable())
            pathBox->setEditableText (false);
    }
}

void CLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (ThemeColour (ThemeRole::MenuBack).withAlpha (0.9f));
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colour (0xffc0c0c0));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.5f);
}

void CLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                      bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                      const juce::String& text, const juce::String& shortcutKeyText,
                                      const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The shortcut is withheld from the V2 call, which would draw it in its own font, and is drawn
    // below in a smaller one instead.
    juce::LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                             text, {}, icon, textColour);
    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (UIFont (12.0f));
        g.drawSingleLineText (shortcutKeyText, area.getX() + area.getWidth() - 4,
                              area.getY() + area.getHeight() - 5, juce::Justification::right);
    }
}

juce::Font CLookAndFeel::getPopupMenuFont() { return UIFont (15.0f); }

void CLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                              int& idealWidth, int& idealHeight)
{
    juce::LookAndFeel_V2::getIdealPopupMenuItemSize (text, isSeparator, standardHeight, idealWidth, idealHeight);
    // Only the width from V2 is kept; the heights are fixed, so the standard height has no effect
    // on them.
    idealHeight = isSeparator ? 12 : 18;
}

void CLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colour (0xffc0c0c0), 0.0f,
                                             (float) height, false));
    g.fillRect (0, 0, width, height);
}

juce::Font CLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return UIFont (15.0f);
}

void CLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                    const juce::String& itemText, bool isMouseOverItem, bool, bool,
                                    juce::MenuBarComponent& bar)
{
    auto font = getMenuBarFont (bar, itemIndex, itemText);
    // The highlight follows the mouse only, not whether the menu is open. It is inset by one
    // pixel, and bold text that grows too wide is squeezed to as little as 70 percent.
    if (isMouseOverItem)
    {
        g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::HiliteTop), 0.0f, 1.0f,
                                                 ThemeColour (ThemeRole::HiliteBottom), 0.0f, (float) (height - 1),
                                                 false));
        g.fillRect (1, 1, width - 2, height - 2);
        g.setColour (juce::Colours::white);
        font = font.boldened();
    }
    else
        g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

void CLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                 juce::ComboBox& box)
{
    const bool dialog = box.getComponentID().isNotEmpty();
    DrawMenuButton (g, {}, { 0, 0, width, height }, dialog, box.isEnabled(), false, true,
                    juce::Justification::left);
    if (box.hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (0xffe0e0e0).withAlpha (0.6f));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
    }
    // The box's label draws the text, so its colour is handed over through the box. Setting an
    // unchanged colour does nothing, so this does not lead to endless repaints.
    box.setColour (juce::ComboBox::textColourId, dialog ? juce::Colour (0xffeeeeee) : ThemeColour (ThemeRole::ComboText));
}

juce::Font CLookAndFeel::getComboBoxFont (juce::ComboBox&) { return UIFont (13.0f, "Bold"); }

void CLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    juce::LookAndFeel_V2::positionComboBoxText (box, label);
}

void CLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                     juce::Slider& slider)
{
    juce::LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                            slider);
}

int CLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderThumbRadius (slider);
}

void CLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPos, float minSliderPos, float maxSliderPos,
                                               const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::LookAndFeel_V2::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                      style, slider);
    // This exact colour serves as a switch: a slider that carries it keeps the plain groove
    // without a fill.
    if (slider.findColour (juce::Slider::rotarySliderFillColourId) == juce::Colour (0x00000000))
        return;

    // For x 10, y 0, width 100, height 20 and a thumb radius of 7, r is 5 and the groove is (5, 5,
    // 110, 10); the inset of 1.5 below makes it (6.5, 6.5, 107, 7). A slider position of 60 then
    // fills 53.5 pixels.
    const int r = getSliderThumbRadius (slider) - 2;
    const bool horizontal = isHorizontalStyle (style);
    auto track = horizontal ? juce::Rectangle<float> ((float) (x - r), (float) (y + height / 2 - height / 4),
                                                      (float) (width + 2 * r), (float) (height / 2))
                            : juce::Rectangle<float> ((float) (x + width / 2 - width / 4), (float) (y - r),
                                                      (float) (width / 2), (float) (height + 2 * r));
    track = juce::Rectangle<float> (track.getX() + 1.5f, track.getY() + 1.5f, juce::jmax (0.0f, track.getWidth() - 3.0f),
                                    juce::jmax (0.0f, track.getHeight() - 3.0f));
    juce::Rectangle<float> fill;
    if (horizontal)
    {
        // Taking the smaller and larger end keeps the width from going negative when the position
        // lies before the groove's start.
        const float left = juce::jmin (track.getX(), sliderPos), right = juce::jmax (track.getX(), sliderPos);
        fill = { left, track.getY(), right - left, track.getHeight() };
    }
    else
    {
        // A vertical slider is filled from the top of the groove down to the position.
        const float top = juce::jmin (track.getY(), sliderPos), bottom = juce::jmax (track.getY(), sliderPos);
        fill = { track.getX(), top, track.getWidth(), bottom - top };
    }
    g.setColour (ThemeColour (ThemeRole::SliderFill));
    g.fillRoundedRectangle (fill, 4.0f);
}

int CLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    // The 4 pixels make up for the 2 that drawTabButtonText leaves free on each side.
    return juce::LookAndFeel_V2::getTabButtonBestWidth (button, tabDepth) + 4;
}

void CLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down)
{
    juce::LookAndFeel_V2::drawTabButton (button, g, over, down);
}

void CLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const bool front = button.getToggleState();
    // The four colours cover front or back tab, in a dialog or not; fillTabButtonShape makes the
    // same choice, so text and ground stay matched.
    const auto role = inDialog (button) ? (front ? ThemeRole::DlgTabFrontText : ThemeRole::DlgTabText)
                                        : (front ? ThemeRole::TabFrontText : ThemeRole::TabText);
    g.setColour (ThemeColour (role));
    g.setFont (UIFont (13.0f, "Bold"));
    g.drawFittedText (button.getButtonText(), 2, 0, button.getWidth() - 4, button.getHeight(),
                      juce::Justification::horizontallyCentred, 1, 0.7f);
}

void CLookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& p, bool, bool)
{
    // Stopping one pixel short of the width leaves a gap to the next tab, and starting at 2 leaves
    // one above.
    p.addRoundedRectangle (0.0f, 2.0f, (float) (button.getWidth() - 1), (float) button.getHeight(), 2.0f, 2.0f,
                           true, true, true, true);
}

void CLookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& p, bool, bool)
{
    const bool front = button.getToggleState(), dialog = inDialog (button);
    const auto top = dialog ? (front ? ThemeRole::DlgTabFrontTop : ThemeRole::DlgTabTop)
                            : (front ? ThemeRole::TabFrontTop : ThemeRole::TabTop);
    const auto bottom = dialog ? (front ? ThemeRole::DlgTabFrontBottom : ThemeRole::DlgTabBottom)
                               : (front ? ThemeRole::TabFrontBottom : ThemeRole::TabBottom);
    g.setGradientFill (juce::ColourGradient (ThemeColour (top), 0.0f, 0.0f, ThemeColour (bottom), 0.0f,
                                             (float) button.getHeight(), false));
    g.fillPath (p);
}

void CLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                          const juce::String& columnName, int, int width, int height, bool, bool,
                                          int)
{
    g.setColour (juce::Colours::black);
    // The font grows with the header, 12 high for a header of 24; the column's flags are not
    // drawn.
    g.setFont (UIFont ((float) height * 0.5f, "Bold"));
    g.drawFittedText (columnName, 4, 0, juce::jmax (0, width - 8), height, juce::Justification::centred, 1, 0.7f);
}

void CLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                             juce::Image&)
{
    if (box.getWidth() <= 0 || box.getHeight() <= 0)
        return;
    // The bubble goes into its own image because the shadow effect works from an image's alpha.
    // The inner block ends the drawing context before the image is read. The image is made afresh
    // at each paint.
    juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics ig (image);
        ig.setColour (ThemeColour (ThemeRole::CallOutBack));
        ig.fillPath (path);
        ig.setColour (juce::Colours::white.withAlpha (0.8f));
        ig.strokePath (path, juce::PathStrokeType (2.0f));
    }
    juce::DropShadowEffect shadow;
    shadow.setShadowProperties (juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 5, { 2, 3 }));
    shadow.applyEffect (image, g, 1.0f, 1.0f);
}

void CLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool, bool over, bool dragging)
{
    if (over || dragging)
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffff00), 0.0f, 0.0f, juce::Colour (0xffffa500),
                                                 0.0f, (float) h, false));
    else
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc0c0c0), 0.0f, 0.0f,
                                                 juce::Colour (0xffb0b0b0).brighter (0.1f), 0.0f, (float) h, false));
    g.fillRect (0, 0, w, h);

    // For a bar 200 by 10 the grip is a circle of radius 4 around (100, 5). The gradient's centre
    // sits at the circle's bottom, so the ball is lightest there and darkens upwards.
    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f, cr = (float) juce::jmin (w, h) * 0.4f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd3d3d3), cx + 0.1f * cr, cy + cr, juce::Colours::black,
                                             cx, cy - 4.0f * cr, true));
    g.fillEllipse (cx - cr, cy - cr, 2.0f * cr, 2.0f * cr);
}

void CLookAndFeel::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    g.setColour (darkGrey);
    g.fillRect (0, 0, width, height);
    juce::LookAndFeel_V2::drawLevelMeter (g, width, height, level);
}

void CLibraryLF::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                           bool isOpen, bool)
{
    const float x = area.getX(), y = area.getY();
    // With an 18 by 18 area at the origin e is 10 and d is 8: open points down through (4, 5),
    // (14, 5), (9, 13), closed points right through (4, 5), (14, 9), (4, 13). An area too small
    // shrinks the arrow to nothing rather than turning it inside out.
    const float e = juce::jmax (area.getWidth() - 8.0f, 0.0f), d = juce::jmax (area.getHeight() - 10.0f, 0.0f);
    juce::Path p;
    if (isOpen)
        p.addTriangle (x + 4, y + 5, x + 4 + e, y + 5, x + 4 + e / 2, y + 5 + d);
    else
        p.addTriangle (x + 4, y + 5, x + 4 + e, y + 5 + d / 2, x + 4, y + 5 + d);
    g.setColour (ThemeColour (ThemeRole::TreeArrow));
    g.fillPath (p);
}

juce::PopupMenu MakePopupMenu()
{
    juce::PopupMenu menu;
    // The menu only refers to the shared look and does not own it, so that object has to outlive
    // the menu.
    menu.setLookAndFeel (&SharedLookAndFeel());
    return menu;
}
} // namespace kantorel
