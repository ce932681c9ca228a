#pragma once
// What the widget layer needs of the application shell: the main window and main view
// components, the floating windows that stay on top, the main display's width, the cursor
// table and a few drawing helpers. The application object fills these in when it builds
// its windows; until then they are empty.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
struct AppShellState
{
    juce::Component* mainView = nullptr;   // takes focus back from combo boxes; parent of slider bubbles
    juce::Component* mainWindow = nullptr; // the top-level window; reachable while dialogs are modal
    juce::Array<juce::Component*> floatingWindows; // MIDI keyboard and video windows (always on top)
    int mainDisplayWidth = 0;              // 0: taken from the first display when asked
    juce::MouseCursor cursors[20];         // the cursor table; empty slots show the normal pointer
    bool cursorSet[20] {};
    juce::Component::SafePointer<juce::Component> lastCursorComponent; // where SetAppCursor last set one
    juce::MouseCursor savedCursor;         // that component's cursor right after
    void Reset();
};
AppShellState& AppShell();

// A press on the page or a linear view gives the main view the keys back, so that a text
// field of a side panel typed into before no longer takes the editing keys.
void FocusMainView();

// Switches always-on-top of the floating keyboard and video windows.
void SetFloatingWindowsOnTop (bool onTop);
// Whether a floating window shows on the desktop.
bool IsAnyFloatingWindowShown();

// The width of the first display's total area, taken once.
int MainDisplayWidth();

// The cursor table: 0 hidden, 1 arrow, 2 cross-hair, 3 eraser, 4 dragging hand, 5 scale,
// 6 zoom in, 7 zoom out, 8 I-beam, 9 drag start, 10 large drag, 11 drag end.
constexpr int kCursorCount = 12;
void FillCursorTable();
void ReleaseCursorTable();

// Shows cursor index (0-11) of the cursor table on a component (null: the component under
// the mouse; none there: nothing). Another index leaves the cursor as it is. The component
// becomes the last cursor component and its cursor the saved cursor.
void SetAppCursor (juce::Component* component, int index);
// false hides the cursor of the last cursor component; true gives it the saved cursor back.
void ShowAppCursor (bool show);

// The file browser's go-up button: an up arrow.
class CArrowBtn : public juce::Button
{
public:
    CArrowBtn();
    void paintButton (juce::Graphics& g, bool over, bool down) override;
};
} // namespace kantorel
