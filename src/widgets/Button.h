#pragma once
// The system's buttons: push buttons, check boxes, radio buttons, image buttons, menu
// buttons, music-font character buttons and the main view's close box. They paint in
// the colours of the current theme; inside dialogs they take the dialog style.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CButton : public juce::TextButton
{
public:
    CButton();
    explicit CButton (const juce::String& name);

    int textJustify = 4;     // 1 left, 2 right, otherwise centred
    int fontSize = 14;
    int textOffsetY = 5;     // vertical text offset of music-font character buttons
    bool latched = false;
    bool rounded = true;
    bool expandCodes = false; // "[#]", "[b]" and "[n]" are shown as a space each
    bool defaultButton = false;
    bool dialogStyle = false;
    juce::Point<int> downPos;
    int downMods = 0;

    virtual bool HasArrow() const { return false; }

    // The text as painted: with expandCodes, each accidental code becomes a space.
    juce::String DisplayText() const;

    // Dialog style and keyboard focus together, as dialogs set them.
    void SetDialogLook (bool inDialog);

    void mouseDown (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool over, bool down) override;

protected:
    void paintFocusFrame (juce::Graphics& g);
};

class CCheckBox : public CButton
{
public:
    // How far the box is drawn below its place in a 16-pixel button, so that it stays level
    // with the text on the button's bottom.
    static int BoxDrop (int height);
    CCheckBox();
    explicit CCheckBox (const juce::String& name);
    void paintButton (juce::Graphics& g, bool over, bool down) override;

protected:
    struct Colours
    {
        juce::Colour d, f, e, a, c;
    };
    Colours boxColours() const;
};

class CRadioBtn : public CCheckBox
{
public:
    CRadioBtn();
    explicit CRadioBtn (const juce::String& name);
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};

class CImageBtn : public CButton
{
public:
    juce::Image image;
    bool showArrow = false;
    int frameCount = 1;
    int frameIndex = 0;

    void Setup (const juce::String& imageName, juce::Component* parent, juce::Button::Listener* listener,
                int frames, int index);
    virtual void DrawContent (juce::Graphics& g);
    virtual void DrawFace (juce::Graphics& g, bool down);
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};

class CMenuButton : public CButton, private juce::Timer
{
public:
    CMenuButton();
    int fontStyle = 0; // juce::Font style flags
    bool hasArrow = true;

    bool HasArrow() const override { return hasArrow; }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paintButton (juce::Graphics& g, bool over, bool down) override;

private:
    void timerCallback() override;
};

class CFontCharBtn : public CButton
{
public:
    int character = 0; // code point in the music font
    bool showArrow = false;
    juce::Colour textColour { 0xffffffff };
    juce::Colour activeTextColour { 0xffe0e0e0 };

    void Setup (juce::Component* parent, juce::Button::Listener* listener, int characterCode, bool arrow);
    virtual juce::Font DrawFace() const; // the music font at size 16
    virtual void DrawContent (juce::Graphics& g);
    void mouseDown (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};

class CCloseBox : public CButton
{
public:
    void mouseDown (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};
} // namespace kantorel
