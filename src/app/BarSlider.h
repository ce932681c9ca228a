#pragma once
// The bar slider of the main view: its value is a bar of the shown score. A press or a
// drag moves the current position to the bar and shows it; its bubble names the bar, its
// page, repeat signs and markers; the right button opens the bar menu, every bar with
// something worth navigating to.

#include "widgets/ColorListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

struct TBarEntry
{
    juce::String text;
    int kind = 0; // 0 text, rehearsal mark or hit point; 1, 2 markers; 3, 4 repeats; 5 key; 6 meter
    int bar = 0;
    int position = 0; // clock in the bar; kBarEnd for the bar's end
    static constexpr int kBarEnd = 0x7FFF;
};

// The name of a key's tonic and mode: the key's tonic for major, the pitch class three
// semitones lower for minor (taken modulo 12), then " major" or " minor".
juce::String KeyTonicName (int key, bool minor, int noteStyle);
// What stands in measure `bar` (-1: the current measure), in the menu's order.
std::vector<TBarEntry> DescribeBar (CScore& score, int bar, int noteStyle = 0);

struct TBarMenuItem
{
    int id = 0; // bar index + 1
    juce::String text;
};
// The number a bar shows: its index plus the offset of the measure number that governs it
// (its own, or that of the measure it names), plus 1.
int DisplayedBarNumber (CScore& score, int bar);
// The bar menu's items, every described bar's entries in bar order.
std::vector<TBarMenuItem> BarMenuItems (CScore& score, int noteStyle = 0);
// Moves the current position to bar r - 1 of the current track and shows it (r > 0).
void GoToBarFromMenu (CScore& score, int result);
// The bar-number label step: 4 up to 64 bars, 8 up to 256, 16 up to 512, else 32.
int BarLabelStep (int bars);

class CBarSlider : public juce::Slider, public CColorListener, private juce::Timer
{
public:
    CBarSlider();
    ~CBarSlider() override;
    // The score it stands for; null: presses do nothing.
    std::function<CScore*()> score;
    // Runs the bar menu; empty: shown at the mouse. Gives the chosen id.
    std::function<int (juce::PopupMenu&)> runMenu;
    // Shows the current position after a move (page view or scroll view).
    std::function<void (int bar)> showBar;
    // After a bar menu choice: the views beside the page view scroll to the bar.
    std::function<void (int bar)> scrollViews;

    juce::String getTextFromValue (double value) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void stoppedDragging() override {}
    // Track, thumb, fill, background and label colours from the current theme.
    void ColorsChanged() override;
    void valueChanged() override { currentBarPending = false; }
    // Takes the score's bar count as its range and its current bar as its value, unless the
    // mouse is on it (a timer runs it while the slider shows).
    void Follow();
    // Opens the bar menu (the linear view's too). Gives the chosen id, 0 for none.
    int ShowBarMenu();
    // "The current bar": set before a press hands over to the framework, cleared when the
    // press changes the value (JUCE clamps a value to its range, so -1 cannot be stored).
    bool currentBarPending = false;

private:
    void timerCallback() override;
    void MoveToValue();
    int pressX = 0;
    bool rightPress = false; // the last press was a right-button press: its drag does nothing
};
// The main view's slider: the shown score, shown through the page view (scroll view:
// ScrollViewToBar).
std::unique_ptr<CBarSlider> MakeMainBarSlider();
// The linear view's header lanes take their entries from DescribeBar, and its right-button
// press opens the main slider's bar menu.
void InstallBarNavigation();
} // namespace kantorel
