#pragma once
// The event input buses of a hosted VST 3 plug-in (the ports a track can play on), read
// from the plug-in's component. The plug-in's answers are outside input: the count is
// bounded and each name is cut at its buffer's end.

#include <juce_audio_processors/juce_audio_processors.h>

namespace Steinberg::Vst
{
class IComponent;
}

namespace kantorel
{
constexpr int kMaxEventBuses = 4096;

// From the component itself (null: none).
int CountEventInputBuses (Steinberg::Vst::IComponent* component);
juce::String EventInputBusName (Steinberg::Vst::IComponent* component, int bus);
// From a hosted plug-in: its component when it is a VST 3 plug-in, else none.
Steinberg::Vst::IComponent* Vst3ComponentOf (juce::AudioProcessor* processor);
} // namespace kantorel
