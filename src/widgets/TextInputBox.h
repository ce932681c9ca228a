#pragma once
// The one-line editor shown on the page while the text or lyric tool types. Keys become
// entry commands (result codes of HandleKey), the box grows with its text around its
// centre, and it removes itself when the tool mode ends.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kantorel
{
class CTextInputBox : public juce::TextEditor, private juce::Timer
{
public:
    enum Result
    {
        passed = 0,
        escape = 1,
        enter = 2,
        space = 3,
        hyphen = 4,
        underscore = 5,
        tab = 6,
        goBack = 7,
    };

    CTextInputBox (const juce::Font& font, bool lyricMode);
    ~CTextInputBox() override;

    juce::Font boxFont;
    bool shiftFlag = false;
    bool lyricMode = false;
    bool selectedAll = false;
    bool caretPhase = false;
    std::function<void()> showEditedItem; // shows the edited item again when the box goes

    void SetTextFitted (const juce::String& text);
    int HandleKey (const juce::KeyPress& key);

    // Makes this the current box (the one the tools talk to).
    void MakeCurrent();

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;
    void fitToText();
};

// The text of the current box, empty when there is none.
juce::String CurrentInputText();

// The bubble that shows a slider's value text while the mouse is over it.
class CBubble : public juce::BubbleComponent
{
public:
    explicit CBubble (juce::Component* slider);
    juce::Component* slider = nullptr;
    juce::String text;

    void SetText (const juce::String& newText);
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;
};
} // namespace kantorel
