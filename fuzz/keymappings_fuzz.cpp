// The stored key mappings: the checked reader over any element the preferences could hold,
// and the mapping set it fills. Every entry kept names a known command and a valid key,
// no key goes to two commands, and the count stays bounded.

#include "FuzzSupport.h"

#include "settings/KeyMappingsXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

using namespace kantorel;

namespace
{
class Commands : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override
    {
        for (int id = 0x2000; id < 0x2010; ++id)
            ids.add (id);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Command " + juce::String (id), {}, "Fuzz", 0);
        info.addDefaultKeypress ('a' + (id & 15), juce::ModifierKeys::ctrlModifier);
    }
    bool perform (const InvocationInfo&) override { return true; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 ((const char*) data, (int) size);
    const auto xml = juce::parseXML (text);
    if (xml == nullptr)
        return 0;
    auto known = [] (int id) { return id >= 0x2000 && id < 0x2010; };
    const auto list = ReadKeyMappings (*xml, known);
    if ((int) list.entries.size() > kMaxStoredKeyMappings)
        fuzz::Fail ("more entries than the bound");
    std::map<juce::String, int> owner;
    for (const auto& e : list.entries)
    {
        if (! known (e.command) || ! e.key.isValid())
            fuzz::Fail ("an entry of an unknown command or an invalid key was kept");
        if (e.remove)
            continue;
        const auto key = e.key.getTextDescription();
        if (owner.count (key) != 0 && owner[key] != e.command)
            fuzz::Fail ("one key kept for two commands");
        owner[key] = e.command;
    }
    Commands target;
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    RestoreKeyMappings (*manager.getKeyMappings(), *xml);
    return 0;
}
