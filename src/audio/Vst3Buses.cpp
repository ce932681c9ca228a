/*
 * Reads the event inputs of a VST 3 component and finds that component behind a hosted processor.
 */
#include "audio/Vst3Buses.h"

#include <pluginterfaces/vst/ivstcomponent.h>

namespace kantorel
{
int CountEventInputBuses (Steinberg::Vst::IComponent* component)
{
    if (component == nullptr)
        return 0;
    const auto count = component->getBusCount (Steinberg::Vst::kEvent, Steinberg::Vst::kInput);
    // A count of -1 becomes 0 and one of 5000 becomes 4096, which also bounds the bus index
    // accepted for names.
    return juce::jlimit (0, kMaxEventBuses, (int) count);
}

juce::String EventInputBusName (Steinberg::Vst::IComponent* component, int bus)
{
    if (component == nullptr || bus < 0 || bus >= CountEventInputBuses (component))
        return {};
    Steinberg::Vst::BusInfo info{};
    if (component->getBusInfo (Steinberg::Vst::kEvent, Steinberg::Vst::kInput, bus, info) != Steinberg::kResultOk)
        return {};
    constexpr int length = (int) (sizeof (info.name) / sizeof (info.name[0]));
    // The last unit is forced to zero, so a name that fills the buffer still ends inside it.
    info.name[length - 1] = 0;
    int n = 0;
    while (n < length && info.name[n] != 0)
        ++n;
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.name)),
                         (size_t) n);
}

Steinberg::Vst::IComponent* Vst3ComponentOf (juce::AudioProcessor* processor)
{
    auto* plugin = dynamic_cast<juce::AudioPluginInstance*> (processor);
    // The platform data is an untyped pointer whose meaning depends on the format, so the format
    // is checked before the cast.
    if (plugin == nullptr || plugin->getPluginDescription().pluginFormatName != "VST3")
        return nullptr;
    return static_cast<Steinberg::Vst::IComponent*> (plugin->getPlatformSpecificData());
}
} // namespace kantorel
