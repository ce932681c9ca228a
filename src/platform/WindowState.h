#pragma once
// What the window system shows of a desktop window. The framework's full-screen flag keeps
// what the program last asked for: a window the user restored, or one shown where no window
// manager maximises anything, still reads as full screen there.

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class ComponentPeer;
}

namespace kantorel::platform
{
// true when the window's _NET_WM_STATE holds both maximised states or the full-screen state;
// false when it holds neither (a restored window, a display without a window manager) and
// for a null peer.
bool IsShownMaximised (const juce::ComponentPeer* peer);

// The window manager's frame around a desktop window: the frame size the window manager
// publishes (_NET_FRAME_EXTENTS) when it does, else the distance from the window to the
// inside of its outermost ancestor below the root window (the frame a reparenting window
// manager such as twm puts around it without publishing its size). Empty without a window
// manager and for a null peer.
juce::BorderSize<int> FrameBorder (const juce::ComponentPeer* peer);

// The desktop window's bounds on the root window as the window system shows them (the
// framework's own may lag behind a window manager's move); empty for a null peer or when
// the window system does not answer.
juce::Rectangle<int> ShownBounds (const juce::ComponentPeer* peer);
} // namespace kantorel::platform
