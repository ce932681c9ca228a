/*
 * Supplies the common base of the built-in processors and the format that describes and creates
 * them. InternalPluginFormat fills a table of descriptions once, at construction; GetDescription
 * reads from it, and CreateInstance turns a description back into a processor by its name alone.
 * The names therefore link the two halves: one that CreateInstance does not know yields null,
 * which createPluginInstance reports as an error text.
 */
#include "audio/PluginInstance.h"

#include "audio/EffectProcessors.h"
#include "audio/GMProcessor.h"
#include "audio/OutputProcessor.h"
#include "platform/AppFolders.h"

namespace kantorel
{
CPluginInstance::BusesProperties CPluginInstance::StereoBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

CPluginInstance::CPluginInstance (const BusesProperties& buses, int inboxCapacity)
    : juce::AudioPluginInstance (buses), CProcessorExtensions (inboxCapacity)
{
    // Takes the channel counts from the buses just passed in; the rate and block size stay 0 until
    // playback is prepared.
    setPlayConfigDetails (getTotalNumInputChannels(), getTotalNumOutputChannels(), 0.0, 0);
}

void CPluginInstance::DescribeInternal (juce::PluginDescription& d, const juce::String& name,
                                        const juce::String& category, bool instrument, int inputs, int outputs,
                                        bool withManufacturer)
{
    d.name = d.descriptiveName = name;
    d.pluginFormatName = "Internal";
    d.category = category;
    d.manufacturerName = withManufacturer ? AppIdentity().companyName : juce::String();
    d.version = "1.00";
    // The id is derived from the name, so renaming a processor also changes its id.
    d.uniqueId = d.deprecatedUid = name.hashCode();
    d.fileOrIdentifier = name;
    d.isInstrument = instrument;
    d.numInputChannels = inputs;
    d.numOutputChannels = outputs;
}

// Most entries come from a temporary processor that fills in its own description and is then
// destroyed; the GM player is described by a static call, without making one.
InternalPluginFormat::InternalPluginFormat()
{
    using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;
    IO (IO::audioInputNode).fillInPluginDescription (descriptions[kAudioInput]);
    IO (IO::audioOutputNode).fillInPluginDescription (descriptions[kAudioOutput]);
    IO (IO::midiInputNode).fillInPluginDescription (descriptions[kMidiInput]);
    COutputProcessor().fillInPluginDescription (descriptions[kOutputProcessor]);
    CSendProcessor().fillInPluginDescription (descriptions[kSendProcessor]);
    CReverbProcessor().fillInPluginDescription (descriptions[kReverb]);
    CEQProcessor().fillInPluginDescription (descriptions[kEqualizer]);
    CGMProcessor::Describe (descriptions[kGmPlayer]);
}

const juce::PluginDescription& InternalPluginFormat::GetDescription (int i) const
{
    // An index out of range is clamped to the nearest entry, so -1 gives the first one.
    return descriptions[juce::jlimit (0, kDescriptionCount - 1, i)];
}

std::unique_ptr<juce::AudioPluginInstance> InternalPluginFormat::CreateInstance (const juce::PluginDescription& d) const
{
    using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;
    // Only the name decides, and the comparison is case-sensitive; the id, format and category are
    // ignored.
    const juce::String& name = d.name;
    if (name.isEmpty())
        return nullptr;
    if (name == descriptions[kAudioOutput].name)
        return std::make_unique<IO> (IO::audioOutputNode);
    if (name == descriptions[kAudioInput].name)
        return std::make_unique<IO> (IO::audioInputNode);
    if (name == descriptions[kMidiInput].name)
        return std::make_unique<IO> (IO::midiInputNode);
    if (name == "Output Processor")
        return std::make_unique<COutputProcessor>();
    if (name == "Send Processor")
        return std::make_unique<CSendProcessor>();
    if (name == "Reverb")
        return std::make_unique<CReverbProcessor>();
    if (name == "Equalizer")
        return std::make_unique<CEQProcessor>();
    if (name == "GM Player")
        return std::make_unique<CGMProcessor> (0);
    return nullptr;
}

// Calls back before it returns, on the caller's thread. The sample rate and block size are not
// used.
void InternalPluginFormat::createPluginInstance (const juce::PluginDescription& d, double, int,
                                                 PluginCreationCallback callback)
{
    auto instance = CreateInstance (d);
    // The text must be made before the next line moves the instance away, as the test for null
    // would then no longer tell anything.
    const juce::String error = instance == nullptr ? "No internal processor is named " + d.name : juce::String();
    callback (std::move (instance), error);
}
} // namespace kantorel
