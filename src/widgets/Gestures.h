#pragma once
// The pointer-gesture tracker: touch pointers become pinch-zoom calls, and a quick mouse
// drag a pan with a fling at release. The framework has no pinch or pan operations of its
// own, so a component takes them through CGestureTarget; one that does not implement them
// hands them to its nearest parent that does.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
class CGestureTarget
{
public:
    virtual ~CGestureTarget() = default;
    // centre in the target's own coordinates. True when taken.
    virtual bool PinchGesture (juce::Point<int> centre, float scale, bool horizontal);
    virtual bool PanGesture (float dx, float dy);
    // The component the target is (for the coordinate conversion and the parent walk).
    virtual juce::Component* GestureComponent() { return dynamic_cast<juce::Component*> (this); }
};

// The mix-in that hands both gestures to the nearest parent taking them.
using TGestureForwarder = CGestureTarget;

// One pointer event as the tracker sees it: screen position, whether it is a touch, the
// time now and of the press (milliseconds, one clock), and how long the button has been
// held by the framework's measure.
struct TPointerRecord
{
    int index = 0;
    bool touch = false;
    juce::Point<int> screen;
    int64_t now = 0;
    int64_t downTime = 0;
    int lengthOfPress = 0;
};
TPointerRecord MakePointerRecord (const juce::MouseEvent& e);

struct GestureTrackerState
{
    struct TTracked
    {
        int index, x, y;
    };
    std::vector<TTracked> pointers;
    bool panMode = false;
    juce::Point<int> last;
    float lastDistance = 0.0f;
    int64_t pressTime = 0;
};
GestureTrackerState& GestureTracker();

// True when the tracker took the event (the caller skips its own handling).
bool GestureMouseDown (const TPointerRecord& p, CGestureTarget& target);
bool GestureMouseDrag (const TPointerRecord& p, CGestureTarget& target);
bool GestureMouseUp (const TPointerRecord& p, CGestureTarget& target);
bool GestureMouseDown (const juce::MouseEvent& e, CGestureTarget& target);
bool GestureMouseDrag (const juce::MouseEvent& e, CGestureTarget& target);
bool GestureMouseUp (const juce::MouseEvent& e, CGestureTarget& target);
} // namespace kantorel
