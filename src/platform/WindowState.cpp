// The framework's X declarations are only visible with this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/WindowState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace kantorel::platform
{
bool IsShownMaximised (const juce::ComponentPeer* peer)
{
    if (peer == nullptr)
        return false;
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windows != nullptr ? windows->getDisplay() : nullptr;
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    if (display == nullptr || window == 0)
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

juce::BorderSize<int> FrameBorder (const juce::ComponentPeer* peer)
{
    if (peer == nullptr)
        return {};
    if (const auto published = peer->getFrameSizeIfPresent(); published && ! published->isEmpty())
        return *published;
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windows != nullptr ? windows->getDisplay() : nullptr;
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    if (display == nullptr || window == 0)
        return {};
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // On the root window: (x, y) of the top-left corner, the size and the X border width.
    const auto placeOnRoot = [&] (::Window w, ::Window root, juce::Rectangle<int>& place)
    {
        ::Window geometryRoot = 0, child = 0;
        int wx = 0, wy = 0, rootX = 0, rootY = 0;
        unsigned int ww = 0, wh = 0, border = 0, depth = 0;
        if (! x->xGetGeometry (display, w, &geometryRoot, &wx, &wy, &ww, &wh, &border, &depth)
            || ! x->xTranslateCoordinates (display, w, root, 0, 0, &rootX, &rootY, &child))
            return false;
        const int b = (int) border;
        place = {rootX - b, rootY - b, (int) ww + 2 * b, (int) wh + 2 * b};
        return true;
    };
    // The outermost ancestor below the root window.
    ::Window frame = window, root = 0;
    for (int depth = 0; depth < 16; ++depth)
    {
        ::Window parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (! x->xQueryTree (display, frame, &root, &parent, &children, &count))
            return {};
        if (children != nullptr)
            x->xFree (children);
        if (parent == 0 || parent == root)
            break;
        frame = parent;
    }
    if (frame == window)
        return {};
    juce::Rectangle<int> client, outer;
    if (! placeOnRoot (window, root, client) || ! placeOnRoot (frame, root, outer) || ! outer.contains (client))
        return {};
    const double scale = std::max (0.01, peer->getPlatformScaleFactor());
    const auto logical = [scale] (int v) { return juce::roundToInt (v / scale); };
    return {logical (client.getY() - outer.getY()), logical (client.getX() - outer.getX()),
            logical (outer.getBottom() - client.getBottom()), logical (outer.getRight() - client.getRight())};
}
} // namespace kantorel::platform
