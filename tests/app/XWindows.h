#pragma once
// A small X client for the start-up tests: finds top-level windows by name, reads their
// geometry and asks one to close the way a window manager's close button does
// (WM_PROTOCOLS / WM_DELETE_WINDOW), shows it maximised or puts a frame around it. libX11 is loaded at run time.

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace kantorel::test
{
class XWindows
{
public:
    XWindows();
    ~XWindows();
    bool IsOpen() const;
    // The first window (depth-first from the root) whose name is name, or name, " - " and a
    // document's name (the main window's title); 0 if none.
    unsigned long Find (const juce::String& name);
    // Where a top-level window stands among the root window's children, bottom first
    // (a window above another has the higher number); -1 if it is not one of them.
    int StackingIndex (unsigned long window);
    // The window's bounds on the root window.
    juce::Rectangle<int> Bounds (unsigned long window);
    bool SendDeleteWindow (unsigned long window);
    // Writes the window's _NET_WM_STATE (atom names) as a window manager does.
    bool SetShownState (unsigned long window, const juce::StringArray& states);
    // Puts the window into a new frame window at frame on the root window, at offset
    // inside it, as a reparenting window manager does; gives the frame (0 on failure). The
    // frame lives until this connection closes.
    unsigned long Reparent (unsigned long window, juce::Rectangle<int> frame, juce::Point<int> offset);
    // The pixels of an area of the root window (a screenshot); invalid when unavailable.
    juce::Image Capture (juce::Rectangle<int> area);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace kantorel::test
