/*
 * Keeps the application shell's shared state in one static object, with helpers for keyboard
 * focus, floating windows, display width and mouse cursors. FillCursorTable() has to run before
 * SetAppCursor() can show the table's shapes; until then the normal pointer stands in.
 * SetAppCursor() also remembers its component and that component's cursor, which ShowAppCursor()
 * later hides and restores. The arrow button at the end takes nothing from this state.
 */
#include "widgets/AppShell.h"

#include "render/MusicDigits.h"

#include "widgets/Resources.h"
#include "widgets/Theme.h"

namespace kantorel
{
// Forgets the windows without deleting them: the state holds plain pointers and owns no component.
void AppShellState::Reset()
{
    mainView = nullptr;
    mainWindow = nullptr;
    floatingWindows.clear();
    mainDisplayWidth = 0;
    for (int i = 0; i < 20; ++i)
    {
        cursors[i] = juce::MouseCursor();
        cursorSet[i] = false;
    }
    lastCursorComponent = nullptr;
    savedCursor = juce::MouseCursor();
}

AppShellState& AppShell()
{
    static AppShellState state;
    return state;
}

void FocusMainView()
{
    auto* view = AppShell().mainView;
    // JUCE can give the focus only to a component that is on screen, hence the isShowing() test.
    if (view != nullptr && view->isShowing() && juce::Component::getCurrentlyFocusedComponent() != view)
        view->grabKeyboardFocus();
}

void SetFloatingWindowsOnTop (bool onTop)
{
    for (auto* w : AppShell().floatingWindows)
        if (w != nullptr)
            w->setAlwaysOnTop (onTop);
}

bool IsAnyFloatingWindowShown()
{
    for (auto* w : AppShell().floatingWindows)
        if (w != nullptr && w->isOnDesktop() && w->isVisible())
            return true;
    return false;
}

int MainDisplayWidth()
{
    auto& shell = AppShell();
    // Without a primary display the width stays 0, so the next call asks again.
    if (shell.mainDisplayWidth <= 0)
        if (auto* d = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            shell.mainDisplayWidth = d->totalArea.getWidth();
    return shell.mainDisplayWidth;
}

void SetAppCursor (juce::Component* component, int index)
{
    auto& shell = AppShell();
    if (component == nullptr)
        component = juce::Desktop::getInstance().findComponentAt (
            juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt());
    if (component == nullptr)
        return;
    shell.lastCursorComponent = component;
    if (index >= 0 && index < kCursorCount)
        component->setMouseCursor (shell.cursorSet[index] ? shell.cursors[index] : juce::MouseCursor());
    // Read back from the component, so an index outside the table saves the cursor that was
    // already there.
    shell.savedCursor = component->getMouseCursor();
}

void ShowAppCursor (bool show)
{
    auto& shell = AppShell();
    // The SafePointer turns null when its component is deleted, so a pointer kept from an earlier
    // call cannot dangle.
    auto* component = shell.lastCursorComponent.getComponent();
    if (component == nullptr)
        return;
    if (! show)
    {
        // savedCursor stays untouched, since a later ShowAppCursor (true) puts it back.
        component->setMouseCursor (juce::MouseCursor (juce::MouseCursor::NoCursor));
        return;
    }
    if (component->getMouseCursor() != shell.savedCursor)
    {
        component->setMouseCursor (shell.savedCursor);
        // Changes the pointer at once instead of at the next mouse move.
        if (component->isShowing())
            component->updateMouseCursor();
    }
}

namespace
{
// Holds each index from 0 to 11 once. One left out would stay unset, and SetAppCursor() would show
// the normal pointer for it.
const int kCursorOrder[kCursorCount] = { 0, 1, 8, 4, 2, 3, 9, 10, 11, 5, 6, 7 };

juce::MouseCursor MakeCursor (int index)
{
    // x and y are the hot spot in image pixels. An image that fails to load is replaced by one
    // transparent pixel.
    auto image = [] (const char* name, int x, int y) {
        auto img = LoadResourceImage (name);
        if (! img.isValid())
            img = juce::Image (juce::Image::ARGB, 1, 1, true);
        return juce::MouseCursor (juce::ScaledImage (img, 1.0), juce::Point<int> (x, y));
    };
    switch (index)
    {
        case 0: return juce::MouseCursor (juce::MouseCursor::NoCursor);
        case 1: return juce::MouseCursor();
        case 2: return image ("CrossHairCursor_png", 9, 7);
        case 3: return image ("EraserCursor_png", 9, 9);
        case 4: return juce::MouseCursor (juce::MouseCursor::DraggingHandCursor);
        case 5: return image ("ScaleCursor_png", 9, 9);
        case 6: return image ("ZoomInCursor_png", 9, 9);
        case 7: return image ("ZoomOutCursor_png", 9, 9);
        case 8: return juce::MouseCursor (juce::MouseCursor::IBeamCursor);
        case 9: return image ("DragStartCursor_png", 9, 9);
        case 10: return image ("DragCursorLarge_png", 9, 9);
        case 11: return image ("DragEndCursor_png", 9, 9);
        default: return {};
    }
}
} // namespace

void FillCursorTable()
{
    auto& shell = AppShell();
    for (int index : kCursorOrder)
    {
        shell.cursors[index] = MakeCursor (index);
        shell.cursorSet[index] = true;
    }
}

void ReleaseCursorTable()
{
    auto& shell = AppShell();
    for (int index : kCursorOrder)
    {
        // The slot falls back to the normal pointer; components keep the cursor they were given.
        shell.cursors[index] = juce::MouseCursor();
        shell.cursorSet[index] = false;
    }
}

CArrowBtn::CArrowBtn() : juce::Button ({}) {}

void CArrowBtn::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill ({ThemeColour (ThemeRole::FaceTop), 0.0f, 0.0f, ThemeColour (ThemeRole::FaceBottom), 0.0f, h, false});
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 3.0f, 1.0f);
    juce::Path arrow;
    // The line runs from the bottom edge to the top, so the head points up; 6 is the shaft's
    // thickness, 14 the head's width and 12 its length.
    arrow.addArrow ({w / 2, h - 3, w / 2, 2}, 6.0f, 14.0f, 12.0f);
    g.setColour (ThemeColour (ThemeRole::Arrow).darker (0.25f));
    g.fillPath (arrow);
}
} // namespace kantorel
