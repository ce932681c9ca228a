/*
 * Turns the current MIDI ports and the saved XML text into two record lists, and the lists back
 * into XML. The ports go in first with default values, then the saved entries are laid over them
 * by name, so unreadable text costs the user's choices but no port. Reading and writing share the
 * same element and attribute names, which have to change together.
 */
#include "audio/AudioSettings.h"

#include "util/Xml.h"

namespace kantorel
{
namespace
{
void Merge (const juce::XmlElement* list, std::vector<TMidiDeviceRecord>& records)
{
    // A save without this section leaves the records as they are.
    if (list == nullptr)
        return;
    for (const auto* device : list->getChildWithTagNameIterator ("Device"))
    {
        const juce::String name = device->getStringAttribute ("name");
        if (name.isEmpty())
            continue;
        // An entry with no "enabled" attribute counts as enabled.
        const bool enabled = device->getIntAttribute ("enabled", 1) != 0;
        const juce::String user = device->getStringAttribute ("userName");
        // The name is the only key. An entry that matches no record is added as disabled and not
        // present, whatever its saved "enabled" says.
        auto match = std::find_if (records.begin(), records.end(), [&] (const TMidiDeviceRecord& r) { return r.name == name; });
        if (match != records.end())
        {
            match->enabled = enabled;
            match->userName = user;
            match->present = true;
        }
        else
            records.push_back ({ false, false, name, user });
    }
}

// The present flag is not written, because BuildMidiDeviceRecords works it out again from the
// ports it is given.
void Write (juce::XmlElement& list, const std::vector<TMidiDeviceRecord>& records)
{
    for (const auto& r : records)
    {
        auto* device = list.createNewChildElement ("Device");
        device->setAttribute ("enabled", r.enabled ? 1 : 0);
        device->setAttribute ("name", r.name);
        device->setAttribute ("userName", r.userName);
    }
}
} // namespace

void BuildMidiDeviceRecords (const juce::StringArray& inputs, const juce::StringArray& outputPorts,
                             const juce::String& saved, std::vector<TMidiDeviceRecord>& inputRecords,
                             std::vector<TMidiDeviceRecord>& outputRecords)
{
    inputRecords.clear();
    outputRecords.clear();
    for (const auto& name : inputs)
        inputRecords.push_back ({ true, true, name, {} });
    // Ports 0 and 1 are the GM players that OutputPortNames puts first, so they alone start with a
    // user name.
    for (int i = 0; i < outputPorts.size(); ++i)
        outputRecords.push_back ({ true, true, outputPorts[i], i < 2 ? juce::String ("General MIDI") : juce::String() });
    if (saved.isEmpty())
        return;
    // Parsed by our XML layer: the framework's parser reads past the end of damaged text.
    const auto tree = XmlTree::FromText (saved);
    const auto xml = tree ? tree->ToJuce() : nullptr;
    if (xml == nullptr)
        return;
    Merge (xml->getChildByName ("Inputs"), inputRecords);
    Merge (xml->getChildByName ("Outputs"), outputRecords);
}

std::unique_ptr<juce::XmlElement> MidiDeviceStateXml (const std::vector<TMidiDeviceRecord>& inputRecords,
                                                      const std::vector<TMidiDeviceRecord>& outputRecords)
{
    auto xml = std::make_unique<juce::XmlElement> ("midiDeviceState");
    Write (*xml->createNewChildElement ("Inputs"), inputRecords);
    Write (*xml->createNewChildElement ("Outputs"), outputRecords);
    return xml;
}

juce::StringArray OutputPortNames (const juce::StringArray& systemOutputs)
{
    // The limit of 254 below counts these two names as well, which leaves 252 for system outputs.
    juce::StringArray names { "GM Player 1", "GM Player 2" };
    for (const auto& name : systemOutputs)
        if (! name.contains ("GS Wavetable") && names.size() < 254)
            names.add (name);
    return names;
}
} // namespace kantorel
