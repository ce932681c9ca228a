/*
 * Keeps the shell's shared state in one object, reached through AppShell(), and the helpers that
 * work on it: colour listeners, floating windows, cursors and the cached display width. Listeners
 * are held as raw pointers, so each must be removed before it is destroyed. The drawing helpers at
 * the end use no shared state.
 */
#include "app/AppShell.h"

#include "widgets/ColorListener.h"

namespace kantorel
{
void AppShellState::Reset()
{
    mainView = nullptr;
    mainWindow = nullptr;
    colorListeners.clear();
    floatingWindows.clear();
    mainDisplayWidth = 0;
    for (int i = 0; i < 20; ++i)
    {
        cursors[i] = juce::MouseCursor();
        cursorSet[i] = false;
    }
}

AppShellState& AppShell()
{
    static AppShellState state;
    return state;
}

void AddColorListener (CColorListener* listener)
{
    if (listener == nullptr)
        return;
    // A repeated registration adds no second entry, but the listener is still told the colours at
    // once, so it need not wait for the next change.
    AppShell().colorListeners.addIfNotAlreadyThere (listener);
    listener->ColorsChanged();
}

void RemoveColorListener (CColorListener* listener)
{
    AppShell().colorListeners.removeAllInstancesOf (listener);
}

void NotifyColorListeners()
{
    // A listener may remove itself while being told; walk a copy.
    auto listeners = AppShell().colorListeners;
    // The live list is asked again before each call, since an earlier listener may have removed,
    // and even destroyed, a later one.
    for (auto* l : listeners)
        if (AppShell().colorListeners.contains (l))
            l->ColorsChanged();
}

void SetFloatingWindowsOnTop (bool onTop)
{
    for (auto* w : AppShell().floatingWindows)
        if (w != nullptr)
            w->setAlwaysOnTop (onTop);
}

int MainDisplayWidth()
{
    auto& shell = AppShell();
    // The width is looked up once and kept until Reset. Without a primary display it stays 0 and
    // the next call tries again.
    if (shell.mainDisplayWidth <= 0)
        if (auto* d = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            shell.mainDisplayWidth = d->totalArea.getWidth();
    return shell.mainDisplayWidth;
}

void SetAppCursor (juce::Component* component, int index)
{
    if (component == nullptr)
        return;
    auto& shell = AppShell();
    if (index >= 0 && index < 20 && shell.cursorSet[index])
        component->setMouseCursor (shell.cursors[index]);
    else
        component->setMouseCursor (juce::MouseCursor::NormalCursor);
}

juce::Image LoadResourceImage (const juce::String&)
{
    return {};
}

// (x, y) is the middle of the triangle's base, and the tip lies width to the right or height
// below. A negative height turns the tip upwards.
void DrawTriangleArrow (juce::Graphics& g, float x, float y, float width, float height, bool horizontal)
{
    juce::Path p;
    if (horizontal)
        p.addTriangle (x, y - height / 2, x, y + height / 2, x + width, y);
    else
        p.addTriangle (x - width / 2, y, x + width / 2, y, x, y + height);
    g.fillPath (p);
}

CArrowBtn::CArrowBtn() : juce::Button ("up") {}

void CArrowBtn::paintButton (juce::Graphics& g, bool over, bool down)
{
    auto b = getLocalBounds().toFloat();
    g.setColour (down ? juce::Colour (0xff555555) : over ? juce::Colour (0xffe0e0e0) : juce::Colour (0xffc0c0c0));
    // Base 4 below the centre and height -8 put the tip 4 above it.
    DrawTriangleArrow (g, b.getCentreX(), b.getCentreY() + 4, 12, -8, false);
}
} // namespace kantorel
