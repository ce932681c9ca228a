#pragma once
// The system's look-and-feel: flat, gradient-shaded controls in the colours of the current
// colour theme, read at paint time. It derives from the platform look-and-feel so that the
// family mapping of the bundled and substituted fonts keeps working when it is the default;
// where the system relies on the classic framework drawing it calls LookAndFeel_V2 itself.

#include "platform/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
// A file browser with this property set keeps its file-name editor when it opens files:
// the modal choosers of the file commands, where a name or path is typed.
inline constexpr const char* kTypedNameProperty = "typedName";

class CLookAndFeel : public platform::PlatformLookAndFeel
{
public:
    CLookAndFeel();
    ~CLookAndFeel() override;

    // Scroll bars
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool over, bool down) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    bool areScrollbarButtonsVisible() override { return true; }
    int getDefaultScrollbarWidth() override { return juce::LookAndFeel_V2::getDefaultScrollbarWidth(); }

    // Buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool over,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;

    // Message boxes: the colours of the current theme, taken when a box is made (its text
    // layout keeps them), and the icon inside the box.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // Text editors
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    // File browser
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    // Popup menus and the menu bar
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Sliders (the classic linear drawing, which draws the background through us)
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override {}

    // Tabs
    int getTabButtonSpaceAroundImage() override { return 0; }
    int getTabButtonOverlap (int) override { return 0; }
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void createTabButtonShape (juce::TabBarButton&, juce::Path&, bool isMouseOver, bool isMouseDown) override;
    void fillTabButtonShape (juce::TabBarButton&, juce::Graphics&, const juce::Path&, bool isMouseOver,
                             bool isMouseDown) override;

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;

    const juce::Image& upArrowImage() const { return browserUpArrow; }

private:
    juce::Image browserUpArrow;
};

// Scroll bars without arrow buttons, 12 pixels thick; owned by every dialog, list box and table.
class CScroLLBarLF : public CLookAndFeel
{
public:
    bool areScrollbarButtonsVisible() override { return false; }
    int getDefaultScrollbarWidth() override { return 12; }
};

// The library panel's look: its own tree-view open/close triangle.
class CLibraryLF : public CScroLLBarLF
{
public:
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour background,
                                   bool isOpen, bool isMouseOver) override;
};

// A popup menu that uses the application's look-and-feel.
juce::PopupMenu MakePopupMenu();
} // namespace kantorel
