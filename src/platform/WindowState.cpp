// The framework's X declarations are only visible with this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/WindowState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace kantorel::platform
{
namespace
{
// The display and native window of a shown peer; false without either.
bool NativeWindowOf (const juce::ComponentPeer* peer, ::Display*& display, ::Window& window)
{
    if (peer == nullptr)
        return false;
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    display = windows != nullptr ? windows->getDisplay() : nullptr;
    window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    return display != nullptr && window != 0;
}
} // namespace

bool IsShownMaximised (const juce::ComponentPeer* peer)
{
    ::Display* display = nullptr;
    ::Window window = 0;
    if (! NativeWindowOf (peer, display, window))
        return false;
    using Atoms = juce::XWindowSystemUtilities::Atoms;
    const auto state = Atoms::getIfExists (display, "_NET_WM_STATE");
    if (state == None)
        return false;
    const Atom horizontal = Atoms::getIfExists (display, "_NET_WM_STATE_MAXIMIZED_HORZ"),
               vertical = Atoms::getIfExists (display, "_NET_WM_STATE_MAXIMIZED_VERT"),
               full = Atoms::getIfExists (display, "_NET_WM_STATE_FULLSCREEN");
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::XWindowSystemUtilities::GetXProperty property (display, window, state, 0, 64, false, XA_ATOM);
    if (! property.success || property.actualType != XA_ATOM || property.actualFormat != 32 || property.data == nullptr)
        return false;
    const auto* begin = reinterpret_cast<const unsigned long*> (property.data);
    const auto* end = begin + property.numItems;
    const auto has = [&] (Atom atom) { return atom != None && std::find (begin, end, atom) != end; };
    return has (full) || (has (horizontal) && has (vertical));
}

namespace
{
// The window's place on the root window as the window system shows it, and the inside of
// the outermost ancestor below the root window (the window itself without a window
// manager). False when the window system does not answer.
bool PlacesOnRoot (const juce::ComponentPeer* peer, juce::Rectangle<int>& client, juce::Rectangle<int>& frame)
{
    ::Display* display = nullptr;
    ::Window window = 0;
    if (! NativeWindowOf (peer, display, window))
        return false;
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window outer = window, root = 0;
    for (int depth = 0; depth < 16; ++depth)
    {
        ::Window parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (! x->xQueryTree (display, outer, &root, &parent, &children, &count))
            return false;
        if (children != nullptr)
            x->xFree (children);
        if (parent == 0 || parent == root)
            break;
        outer = parent;
    }
    // The inside of a window on the root window: a window manager puts the inside of its
    // frame where the program asks its window to stand, the frame's own X border outside.
    const auto inside = [&] (::Window w, juce::Rectangle<int>& place)
    {
        ::Window geometryRoot = 0, child = 0;
        int wx = 0, wy = 0, rootX = 0, rootY = 0;
        unsigned int ww = 0, wh = 0, border = 0, depth = 0;
        if (! x->xGetGeometry (display, w, &geometryRoot, &wx, &wy, &ww, &wh, &border, &depth)
            || ! x->xTranslateCoordinates (display, w, root, 0, 0, &rootX, &rootY, &child))
            return false;
        place = {rootX, rootY, (int) ww, (int) wh};
        return true;
    };
    if (! inside (window, client) || ! inside (outer, frame) || ! frame.contains (client))
        return false;
    const double scale = std::max (0.01, peer->getPlatformScaleFactor());
    const auto logical = [scale] (juce::Rectangle<int> r) { return (r.toDouble() / scale).toNearestInt(); };
    client = logical (client);
    frame = logical (frame);
    return true;
}
} // namespace

juce::BorderSize<int> FrameBorder (const juce::ComponentPeer* peer)
{
    if (peer == nullptr)
        return {};
    if (const auto published = peer->getFrameSizeIfPresent(); published && ! published->isEmpty())
        return *published;
    juce::Rectangle<int> client, frame;
    if (! PlacesOnRoot (peer, client, frame))
        return {};
    return {client.getY() - frame.getY(), client.getX() - frame.getX(), frame.getBottom() - client.getBottom(),
            frame.getRight() - client.getRight()};
}

juce::Rectangle<int> ShownBounds (const juce::ComponentPeer* peer)
{
    juce::Rectangle<int> client, frame;
    return PlacesOnRoot (peer, client, frame) ? client : juce::Rectangle<int>();
}
} // namespace kantorel::platform
