/*
 * Acts as a small X client on a connection of its own, through libX11 functions that are looked up
 * at run time and kept as pointers in Impl. The constructor loads the library and opens the
 * display; if either fails, the display stays null and the public calls return their empty result
 * (0, -1, false, an empty rectangle or an invalid image). Find gives the window handle that the
 * other calls take. The X error handler is one per process, so ownDisplay and previousHandler are
 * shared by all instances and tie the handler to a single connection.
 */
#include "XWindows.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kantorel::test
{
namespace
{
using Window = unsigned long;
using Atom = unsigned long;
// No X header is included, so these types repeat Xlib's layout by hand. The library reads the
// fields by offset: their order and widths must stay as they are.
struct XClientMessageEvent
{
    int type;
    unsigned long serial;
    int send_event;
    void* display;
    Window window;
    Atom message_type;
    int format;
    union
    {
        char b[20];
        short s[10];
        long l[5];
    } data;
};
// The type field overlays the first field of each event struct. The pad gives the union Xlib's
// full event size, so the library can copy a whole event from it.
union XEvent
{
    int type;
    XClientMessageEvent xclient;
    long pad[24];
};
constexpr int ClientMessage = 33;
struct XErrorEvent
{
    int type;
    void* display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
using ErrorHandler = int (*) (void*, XErrorEvent*);

// The windows of the program under test come and go while this connection walks them: a
// window that vanished between two requests answers BadWindow (or BadDrawable, BadMatch).
// Such errors on this connection are expected and ignored; errors of any other
// connection in the process go to the handler that was there before.
void* ownDisplay = nullptr;
ErrorHandler previousHandler = nullptr;
// Swallows an error only if both the connection and the code match. BadWindow on ownDisplay gives
// 0, while the same code on the framework's connection goes on to previousHandler.
int IgnoreVanishedWindows (void* display, XErrorEvent* e)
{
    constexpr unsigned char BadWindow = 3, BadMatch = 8, BadDrawable = 9;
    if (display == ownDisplay
        && (e->error_code == BadWindow || e->error_code == BadMatch || e->error_code == BadDrawable))
        return 0;
    return previousHandler != nullptr ? previousHandler (display, e) : 0;
}
// Xlib allocates value, and the caller releases it with xfree. The unit of nitems depends on
// format: at format 8 it counts bytes.
struct XTextProperty
{
    unsigned char* value;
    Atom encoding;
    int format;
    unsigned long nitems;
};
} // namespace

struct XWindows::Impl
{
    void* lib = nullptr;
    void* display = nullptr;
    // These signatures are written by hand too, and the compiler can't check them against the
    // library. A pointer stays null when its symbol isn't found.
    void* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    Window (*defaultRoot) (void*) = nullptr;
    int (*queryTree) (void*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*getWMName) (void*, Window, XTextProperty*) = nullptr;
    int (*xfree) (void*) = nullptr;
    Atom (*internAtom) (void*, const char*, int) = nullptr;
    int (*sendEvent) (void*, Window, int, long, XEvent*) = nullptr;
    int (*flush) (void*) = nullptr;
    int (*changeProperty) (void*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    int (*sync) (void*, int) = nullptr;
    int (*getGeometry) (void*, Window, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*) = nullptr;
    int (*translate) (void*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    void* (*getImage) (void*, Window, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    unsigned long (*getPixel) (void*, int, int) = nullptr;
    int (*destroyImage) (void*) = nullptr;
    ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
    Window (*createSimpleWindow) (void*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                                  unsigned long) = nullptr;
    int (*reparentWindow) (void*, Window, Window, int, int) = nullptr;
    int (*mapWindow) (void*, Window) = nullptr;

    // F is deduced from the field, so the cast takes the type declared there.
    template <typename F>
    void Load (F& f, const char* name)
    {
        f = reinterpret_cast<F> (dlsym (lib, name));
    }

    // Tests the window itself before its children, so a matching parent wins over a match inside
    // it. The root has depth 0; windows at depth 5 still have their names tested but aren't
    // searched further.
    Window FindIn (Window w, const juce::String& name, int depth)
    {
        // The name as the window's WM_NAME holds it (UTF-8 or plain text).
        XTextProperty property {};
        if (getWMName (display, w, &property) != 0 && property.value != nullptr)
        {
            // The main window's title adds " - " and the shown document's name.
            const auto title = juce::String::fromUTF8 ((const char*) property.value, (int) property.nitems);
            // For the name "App", the titles "App" and "App - Song" match, but "App Setup"
            // doesn't.
            const bool match = property.format == 8 && (name == title || title.startsWith (name + " - "));
            xfree (property.value);
            if (match)
                return w;
        }
        if (depth > 4)
            return 0;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // A window that vanished during the walk fails here and counts as no match, so the caller
        // goes on with its siblings.
        if (queryTree (display, w, &root, &parent, &children, &count) == 0)
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = FindIn (children[i], name, depth + 1);
        if (children != nullptr)
            xfree (children);
        return found;
    }
};

XWindows::XWindows() : impl (std::make_unique<Impl>())
{
    auto& x = *impl;
    if (std::getenv ("DISPLAY") == nullptr)
        return;
    x.lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x.lib == nullptr)
        return;
    x.Load (x.openDisplay, "XOpenDisplay");
    x.Load (x.closeDisplay, "XCloseDisplay");
    x.Load (x.defaultRoot, "XDefaultRootWindow");
    x.Load (x.queryTree, "XQueryTree");
    x.Load (x.getWMName, "XGetWMName");
    x.Load (x.xfree, "XFree");
    x.Load (x.internAtom, "XInternAtom");
    x.Load (x.sendEvent, "XSendEvent");
    x.Load (x.flush, "XFlush");
    x.Load (x.changeProperty, "XChangeProperty");
    x.Load (x.sync, "XSync");
    x.Load (x.getGeometry, "XGetGeometry");
    x.Load (x.translate, "XTranslateCoordinates");
    x.Load (x.getImage, "XGetImage");
    x.Load (x.getPixel, "XGetPixel");
    x.Load (x.destroyImage, "XDestroyImage");
    x.Load (x.setErrorHandler, "XSetErrorHandler");
    x.Load (x.createSimpleWindow, "XCreateSimpleWindow");
    x.Load (x.reparentWindow, "XReparentWindow");
    x.Load (x.mapWindow, "XMapWindow");
    // These functions are needed before a connection is opened. Those for capturing, framing and
    // writing the state are tested in their own methods, so lacking one disables only that call.
    if (x.openDisplay != nullptr && x.queryTree != nullptr && x.getWMName != nullptr && x.sendEvent != nullptr
        && x.getGeometry != nullptr && x.translate != nullptr && x.sync != nullptr && x.setErrorHandler != nullptr)
        x.display = x.openDisplay (nullptr);
    if (x.display != nullptr && ownDisplay == nullptr) // one walker connection at a time owns the handler
    {
        // A second instance must not install the handler again: previousHandler would then be
        // IgnoreVanishedWindows itself, and an error passed on would recurse without end.
        ownDisplay = x.display;
        previousHandler = x.setErrorHandler (IgnoreVanishedWindows);
    }
}

XWindows::~XWindows()
{
    if (impl->display != nullptr)
    {
        // Closing still syncs with the server and can report late errors, so the handler is put
        // back only afterwards. The library is unloaded last because the pointers lead into it.
        impl->closeDisplay (impl->display);
        if (ownDisplay == impl->display)
        {
            impl->setErrorHandler (previousHandler);
            ownDisplay = nullptr;
            previousHandler = nullptr;
        }
    }
    if (impl->lib != nullptr)
        dlclose (impl->lib);
}

bool XWindows::IsOpen() const { return impl->display != nullptr; }

unsigned long XWindows::Find (const juce::String& name)
{
    if (! IsOpen())
        return 0;
    // The round trip has the server process earlier requests first; the 0 keeps queued events.
    impl->sync (impl->display, 0);
    return impl->FindIn (impl->defaultRoot (impl->display), name, 0);
}

int XWindows::StackingIndex (unsigned long window)
{
    if (! IsOpen() || window == 0)
        return -1;
    impl->sync (impl->display, 0);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are listed. Once Reparent has framed a window, its own
    // handle gives -1 and the frame's handle has the index.
    if (impl->queryTree (impl->display, impl->defaultRoot (impl->display), &root, &parent, &children, &count) == 0)
        return -1;
    int index = -1;
    for (unsigned int i = 0; i < count && index < 0; ++i)
        if (children[i] == window)
            index = (int) i;
    if (children != nullptr)
        impl->xfree (children);
    return index;
}

juce::Rectangle<int> XWindows::Bounds (unsigned long window)
{
    if (! IsOpen() || window == 0)
        return {};
    Window root = 0, child = 0;
    int x = 0, y = 0, rx = 0, ry = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (impl->getGeometry (impl->display, window, &root, &x, &y, &w, &h, &border, &depth) == 0)
        return {};
    // getGeometry gives a position relative to the parent, so the window's origin is translated to
    // the root. A window at (5, 20) in a borderless frame at (100, 100) gives (105, 120).
    impl->translate (impl->display, window, root, 0, 0, &rx, &ry, &child);
    return { rx, ry, (int) w, (int) h };
}

bool XWindows::SendDeleteWindow (unsigned long window)
{
    if (! IsOpen() || window == 0)
        return false;
    XEvent e;
    std::memset (&e, 0, sizeof (e));
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = impl->internAtom (impl->display, "WM_PROTOCOLS", 0);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long) impl->internAtom (impl->display, "WM_DELETE_WINDOW", 0);
    e.xclient.data.l[1] = 0; // CurrentTime
    // With an event mask of 0, the event goes to the client that created the window. A nonzero
    // result means the request was encoded, not that the window closed. The flush is needed
    // because sending only fills the output buffer.
    const int ok = impl->sendEvent (impl->display, window, 0, 0, &e);
    impl->flush (impl->display);
    return ok != 0;
}
bool XWindows::SetShownState (unsigned long window, const juce::StringArray& states)
{
    if (! IsOpen() || window == 0 || impl->changeProperty == nullptr)
        return false;
    constexpr Atom XA_ATOM = 4;
    constexpr int PropModeReplace = 0;
    std::vector<Atom> atoms;
    for (const auto& name : states)
        atoms.push_back (impl->internAtom (impl->display, name.toRawUTF8(), 0));
    // Format 32 data is passed as an array of longs, which Atom is here, and the count is in
    // elements, not bytes. An empty list replaces the property with no states.
    impl->changeProperty (impl->display, window, impl->internAtom (impl->display, "_NET_WM_STATE", 0), XA_ATOM, 32,
                          PropModeReplace, reinterpret_cast<const unsigned char*> (atoms.data()), (int) atoms.size());
    impl->sync (impl->display, 0);
    return true;
}

unsigned long XWindows::Reparent (unsigned long window, juce::Rectangle<int> frame, juce::Point<int> offset)
{
    auto& x = *impl;
    if (! IsOpen() || window == 0 || x.createSimpleWindow == nullptr || x.reparentWindow == nullptr
        || x.mapWindow == nullptr)
        return 0;
    const auto made = x.createSimpleWindow (x.display, x.defaultRoot (x.display), frame.getX(), frame.getY(),
                                            (unsigned) frame.getWidth(), (unsigned) frame.getHeight(), 0, 0, 0);
    if (made == 0)
        return 0;
    x.mapWindow (x.display, made);
    x.reparentWindow (x.display, window, made, offset.x, offset.y);
    // Waits until the server has handled the reparenting, so later queries see the window in its
    // frame.
    x.sync (x.display, 0);
    return made;
}

juce::Image XWindows::Capture (juce::Rectangle<int> area)
{
    auto& x = *impl;
    if (! IsOpen() || x.getImage == nullptr || x.getPixel == nullptr || x.destroyImage == nullptr || area.isEmpty())
        return {};
    constexpr int ZPixmap = 2;
    // The mask ~0ul asks for all planes. An area reaching outside the root window makes the
    // request fail, which ends in an invalid image.
    auto* image = x.getImage (x.display, x.defaultRoot (x.display), area.getX(), area.getY(),
                              (unsigned) area.getWidth(), (unsigned) area.getHeight(), ~0ul, ZPixmap);
    if (image == nullptr)
        return {};
    juce::Image out (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    // Takes the low 24 bits as red, green and blue and forces full opacity: 0x336699 becomes
    // 0xff336699. This relies on a screen with 8 bits per channel, red highest.
    for (int py = 0; py < area.getHeight(); ++py)
        for (int px = 0; px < area.getWidth(); ++px)
            out.setPixelAt (px, py, juce::Colour ((juce::uint32) (0xff000000u | (x.getPixel (image, px, py) & 0xffffffu))));
    x.destroyImage (image);
    return out;
}
} // namespace kantorel::test
