/*
 * Turns raw pointer events into pinch and pan calls on a CGestureTarget. A press, its drags and
 * its release must arrive in that order, because each step works from what the one before left in
 * the single shared GestureTrackerState. While pointers are being tracked the drags feed the pinch
 * path; otherwise a drag begun soon after the press feeds the pan path. The base gesture methods
 * pass a call upward until an override takes it or the parents run out.
 */
#include "widgets/Gestures.h"

#include <cmath>

namespace kantorel
{
namespace
{
// The walk starts at the parent, so a target never finds itself; if it did, the base PinchGesture
// and PanGesture would call themselves without end.
CGestureTarget* ParentTarget (CGestureTarget& self)
{
    auto* c = self.GestureComponent();
    for (auto* p = c != nullptr ? c->getParentComponent() : nullptr; p != nullptr; p = p->getParentComponent())
        if (auto* t = dynamic_cast<CGestureTarget*> (p))
            return t;
    return nullptr;
}

float Distance (const GestureTrackerState::TTracked& a, const GestureTrackerState::TTracked& b)
{
    return std::hypot ((float) (b.x - a.x), (float) (b.y - a.y));
}
} // namespace

bool CGestureTarget::PinchGesture (juce::Point<int> centre, float scale, bool horizontal)
{
    auto* parent = ParentTarget (*this);
    if (parent == nullptr)
        return false;
    auto* from = GestureComponent();
    auto* to = parent->GestureComponent();
    // Each hop converts the centre, as a target expects it in its own coordinates.
    if (from != nullptr && to != nullptr)
        centre = to->getLocalPoint (from, centre);
    return parent->PinchGesture (centre, scale, horizontal);
}

bool CGestureTarget::PanGesture (float dx, float dy)
{
    auto* parent = ParentTarget (*this);
    return parent != nullptr && parent->PanGesture (dx, dy);
}

GestureTrackerState& GestureTracker()
{
    static GestureTrackerState state;
    return state;
}

TPointerRecord MakePointerRecord (const juce::MouseEvent& e)
{
    TPointerRecord p;
    p.index = e.source.getIndex();
    p.touch = e.source.isTouch();
    p.screen = e.getScreenPosition();
    p.now = juce::Time::currentTimeMillis();
    p.downTime = e.mouseDownTime.toMilliseconds();
    p.lengthOfPress = e.getLengthOfMousePress();
    return p;
}

bool GestureMouseDown (const TPointerRecord& p, CGestureTarget&)
{
    auto& s = GestureTracker();
    s.panMode = false;
    s.last = p.screen;
    s.pressTime = p.downTime;
    // A lone mouse press is not tracked, but the press time and position stored above are what the
    // pan path needs later.
    if (s.pointers.empty() && ! p.touch)
        return false;
    for (const auto& t : s.pointers)
        if (t.index == p.index)
            return true;
    s.pointers.push_back ({ p.index, p.screen.x, p.screen.y });
    if (s.pointers.size() == 2)
        s.lastDistance = std::floor (Distance (s.pointers[0], s.pointers[1]));
    return true;
}

bool GestureMouseDrag (const TPointerRecord& p, CGestureTarget& target)
{
    auto& s = GestureTracker();
    if (! s.pointers.empty())
    {
        auto it = std::find_if (s.pointers.begin(), s.pointers.end(), [&] (const auto& t) { return t.index == p.index; });
        if (it == s.pointers.end())
            return true;
        it->x = p.screen.x;
        it->y = p.screen.y;
        if (s.pointers.size() == 2)
        {
            const auto& a = s.pointers[0];
            const auto& b = s.pointers[1];
            const float d = Distance (a, b);
            // Two pointers on one spot give no ratio: the step is skipped.
            if (s.lastDistance >= 1.0f && d >= 1.0f)
            {
                // With 100 stored and a new distance of 150.7, scale is 1.507 and 150 is stored
                // for the next step, so a scale is relative to the last step, not to the start.
                const float scale = d / s.lastDistance;
                const bool horizontal = std::abs (b.x - a.x) > std::abs (b.y - a.y);
                juce::Point<int> centre ((a.x + b.x) / 2, (a.y + b.y) / 2);
                if (auto* c = target.GestureComponent())
                    centre = c->getLocalPoint (nullptr, centre);
                target.PinchGesture (centre, scale, horizontal);
            }
            s.lastDistance = std::floor (d);
        }
        return true;
    }
    // Pan mode has to be won early in the press; once on, it stays on for later drags until
    // release or a new press.
    if (p.lengthOfPress == 0 && p.now - s.pressTime < 150)
        s.panMode = true;
    if (! s.panMode)
        return false;
    if (s.last.getDistanceFrom (p.screen) >= 1.0f)
    {
        const auto d = p.screen - s.last;
        s.last = p.screen;
        target.PanGesture (2.0f * (float) d.x, 2.0f * (float) d.y);
    }
    return true;
}

bool GestureMouseUp (const TPointerRecord& p, CGestureTarget& target)
{
    auto& s = GestureTracker();
    // Read before the erase and the reset below, which would otherwise hide that this release was
    // ours.
    const bool handled = ! s.pointers.empty() || s.panMode;
    s.pointers.erase (std::remove_if (s.pointers.begin(), s.pointers.end(), [&] (const auto& t) { return t.index == p.index; }),
                      s.pointers.end());
    if (s.panMode)
    {
        s.panMode = false;
        const int dist = (int) s.last.getDistanceFrom (p.screen);
        // At least 1 ms, so that a release in the press's millisecond flings finitely.
        const int64_t elapsed = std::max<int64_t> (1, p.now - s.pressTime);
        s.pressTime = elapsed;
        if (dist > 10 && elapsed < 500)
        {
            int dx = p.screen.x - s.last.x, dy = p.screen.y - s.last.y;
            const auto raise = [] (int& v)
            {
                if (v >= -49 && v <= -1)
                    v = -50;
                else if (v >= 1 && v <= 49)
                    v = 50;
            };
            // Only the longer axis is raised to at least 50. A release 20 right and 5 down of the
            // last drag point, 100 ms after the press, gives dx 50, factor 10 and a pan of (500,
            // 50).
            if (std::abs (dx) >= std::abs (dy))
                raise (dx);
            else
                raise (dy);
            const float factor = 500.0f / (float) elapsed * 2.0f;
            target.PanGesture ((float) dx * factor, (float) dy * factor);
        }
    }
    return handled;
}

bool GestureMouseDown (const juce::MouseEvent& e, CGestureTarget& t) { return GestureMouseDown (MakePointerRecord (e), t); }
bool GestureMouseDrag (const juce::MouseEvent& e, CGestureTarget& t) { return GestureMouseDrag (MakePointerRecord (e), t); }
bool GestureMouseUp (const juce::MouseEvent& e, CGestureTarget& t) { return GestureMouseUp (MakePointerRecord (e), t); }
} // namespace kantorel
