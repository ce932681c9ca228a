#pragma once
// The counter in the middle of the transport bar: bar, beat and clock of the current
// position with the page number, or the position as time code, with optional tempo and
// meter read-outs and the audio load. The transport bar's timer refreshes it every 20 ms;
// only digits whose value changed repaint. Page arrows step through the pages while held;
// its context menu chooses the display and opens the go-to dialogs.

#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace kantorel
{
class CTimePane : public CPane
{
public:
    class CDigitPane : public CPane
    {
    public:
        enum Mode
        {
            kBar,
            kBeat,
            kClock,
            kPage,
            kTimeCode,
            kLoad,
            kTempo,
            kMeter
        };
        CDigitPane (int mode, int value);
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        // Repaints only when the value changes.
        void SetValue (int value);
        void SetValues (int value, int second);
        int mode, value, second = 4;
        // What the digits show as text (the dimmed leading zeros of a bar apart).
        juce::String Text() const;
    };

    CTimePane();
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void SetSmpteDisplay (bool on);
    // The 20 ms pass: page arrows, then the digits from the current position.
    void Refresh();
    // The context menu's items (ids 1 to 5).
    juce::PopupMenu BuildMenu() const;

    CDigitPane bar { CDigitPane::kBar, 1 }, beat { CDigitPane::kBeat, 1 }, clock { CDigitPane::kClock, 0 },
        page { CDigitPane::kPage, 1 }, timeCode { CDigitPane::kTimeCode, 0 }, load { CDigitPane::kLoad, 0 },
        tempo { CDigitPane::kTempo, 0 }, meter { CDigitPane::kMeter, 4 };
    juce::Rectangle<int> leftArrow, rightArrow;
    int lastBar = -1, lastBeat = -1, lastClock = -1;
    int pageIndex = 0;
    bool leftPressed = false, rightPressed = false, hover = false;
    uint32_t nextRepeat = 0;
    // The millisecond clock the arrows repeat by; empty: the system's.
    std::function<uint32_t()> now;
};

// The time display's text colour.
juce::Colour TimeDisplayColour();
bool LargeToolbar();

// The go-to dialogs of the time display: runs "Go to Bar" (bars) or "Goto to Page" beside
// a component and moves the current position there; false when cancelled.
bool RunGotoDialog (bool bars, juce::Component* beside);
// Moves the current position of the shown document to a bar and shows it.
void GoToBar (int bar);
} // namespace kantorel
