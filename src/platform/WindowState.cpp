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
} // namespace kantorel::platform
