// The event input buses of a VST 3 plug-in as its component answers them, absurd answers
// included.

#include "audio/Vst3Buses.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

using namespace kantorel;
using namespace Steinberg;

namespace
{
// A component that answers only the bus queries.
class CFakeComponent : public Vst::IComponent
{
public:
    // The count is kept apart from the names so that a test can claim more buses than getBusInfo
    // will describe.
    int32 count = 0;
    std::vector<std::u16string> names;
    bool fillWholeName = false; // a name without its terminating zero

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The tests keep this object on the stack, so the reference count is fixed and release must
    // not delete it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API initialize (FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API getControllerClassId (TUID) override { return kNotImplemented; }
    tresult PLUGIN_API setIoMode (Vst::IoMode) override { return kNotImplemented; }
    int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection dir) override
    {
        // Buses are reported for event inputs only; a query for another media type or direction
        // gets 0.
        return type == Vst::kEvent && dir == Vst::kInput ? count : 0;
    }
    tresult PLUGIN_API getBusInfo (Vst::MediaType, Vst::BusDirection, int32 index, Vst::BusInfo& bus) override
    {
        if (fillWholeName)
        {
            // All 128 characters are filled and the index is not looked at, so each bus gets a
            // name without an end.
            for (auto& c : bus.name)
                c = u'x';
            return kResultOk;
        }
        if (index < 0 || (size_t) index >= names.size())
            return kInvalidArgument;
        const auto& n = names[(size_t) index];
        std::copy (n.begin(), n.end(), bus.name);
        // The terminator needs a place too, so a test name may have at most 127 characters.
        bus.name[n.size()] = 0;
        return kResultOk;
    }
    tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo&, Vst::RoutingInfo&) override { return kNotImplemented; }
    tresult PLUGIN_API activateBus (Vst::MediaType, Vst::BusDirection, int32, TBool) override { return kResultOk; }
    tresult PLUGIN_API setActive (TBool) override { return kResultOk; }
    tresult PLUGIN_API setState (IBStream*) override { return kResultOk; }
    tresult PLUGIN_API getState (IBStream*) override { return kResultOk; }
};
} // namespace

TEST (Vst3Buses, CountsAndNamesComeFromTheComponentWithinBounds)
{
    CFakeComponent c;
    c.count = 2;
    c.names = {u"Port A", u"Zweiter \u00dcbergang"};
    EXPECT_EQ (CountEventInputBuses (&c), 2);
    EXPECT_EQ (EventInputBusName (&c, 0), "Port A");
    // The literal is split after \x9c because a hex escape takes in every hex digit that follows,
    // and the b and e of the next word would count as such.
    EXPECT_EQ (EventInputBusName (&c, 1), juce::String (juce::CharPointer_UTF8 ("Zweiter \xc3\x9c" "bergang")));
    EXPECT_EQ (EventInputBusName (&c, 2), "");
    EXPECT_EQ (EventInputBusName (&c, -1), "");
    // A bus the component will not describe has no name.
    c.count = 3;
    // Index 2 now lies within the count, but there are only two names, so getBusInfo fails and the
    // name stays empty.
    EXPECT_EQ (EventInputBusName (&c, 2), "");
    // Absurd counts are bounded; a name that fills its buffer is cut at its end.
    c.count = -7;
    EXPECT_EQ (CountEventInputBuses (&c), 0);
    c.count = 1 << 30;
    EXPECT_EQ (CountEventInputBuses (&c), kMaxEventBuses);
    c.fillWholeName = true;
    // The count is still 1 << 30, so index 5 is a valid bus. Of the 128 characters one place is
    // kept for the end, which leaves 127.
    EXPECT_EQ (EventInputBusName (&c, 5).length(), 127);
    EXPECT_EQ (CountEventInputBuses (nullptr), 0);
    EXPECT_EQ (Vst3ComponentOf (nullptr), nullptr);
}
