/*
 * Turns a stored key-mapping element into changes to a JUCE key mapping set, in two passes.
 * ReadKeyMappings checks the children one by one and builds a plain list, counting what it drops;
 * RestoreKeyMappings then resets the set to its defaults or empties it and applies the list in
 * stored order. The set is not touched until the whole element has been read.
 */
#include "settings/KeyMappingsXml.h"

#include <map>

namespace kantorel
{
namespace
{
constexpr int kMaxDescription = 64;

// Eight hexadecimal digits at most and nothing else (the framework's reader skips
// stray characters, which would turn a damaged id into another command's).
bool ParseCommandId (const juce::String& text, int& id)
{
    const auto t = text.trim();
    if (t.isEmpty() || t.length() > 8 || ! t.containsOnly ("0123456789abcdefABCDEF"))
        return false;
    // Eight digits can set the sign bit: "2001" gives 8193, but "80000000" comes out negative and
    // is refused below, as is 0, which the framework uses for "no command".
    id = t.getHexValue32();
    return id > 0;
}

// Keys compared as the framework compares them: code and modifiers.
struct KeyOrder
{
    bool operator() (const juce::KeyPress& a, const juce::KeyPress& b) const
    {
        if (a.getKeyCode() != b.getKeyCode())
            return a.getKeyCode() < b.getKeyCode();
        return a.getModifiers().getRawFlags() < b.getModifiers().getRawFlags();
    }
};
} // namespace

TKeyMappingList ReadKeyMappings (const juce::XmlElement& element, const std::function<bool (int command)>& known)
{
    TKeyMappingList list;
    if (! element.hasTagName ("KEYMAPPINGS"))
    {
        list.refused = 1;
        return list;
    }
    list.basedOnDefaults = element.getBoolAttribute ("basedOnDefaults", true);
    // Only added keys are entered here, so an "UNMAPPING" may take a key from one command while a
    // "MAPPING" gives the same key to another.
    std::map<juce::KeyPress, int, KeyOrder> owner; // the command each key was given to
    for (auto* child : element.getChildIterator())
    {
        const bool add = child->hasTagName ("MAPPING"), remove = child->hasTagName ("UNMAPPING");
        int command = 0;
        const auto description = child->getStringAttribute ("key");
        // The entry limit is tested first, so once the list is full each further child just counts
        // as refused. An empty `known` accepts any positive id.
        if ((int) list.entries.size() >= kMaxStoredKeyMappings || (! add && ! remove)
            || ! ParseCommandId (child->getStringAttribute ("commandId"), command) || (known && ! known (command))
            || description.isEmpty() || description.length() > kMaxDescription)
        {
            ++list.refused;
            continue;
        }
        const auto key = juce::KeyPress::createFromDescription (description);
        if (! key.isValid())
        {
            ++list.refused;
            continue;
        }
        if (add)
        {
            const auto it = owner.find (key);
            if (it != owner.end() && it->second != command)
            {
                ++list.refused; // one key, one command: the first entry keeps it
                continue;
            }
            owner[key] = command;
        }
        list.entries.push_back ({command, key, remove});
    }
    return list;
}

bool RestoreKeyMappings (juce::KeyPressMappingSet& mappings, const juce::XmlElement& element)
{
    if (! element.hasTagName ("KEYMAPPINGS"))
        return false;
    auto& commands = mappings.getCommandManager();
    const auto list = ReadKeyMappings (element, [&commands] (int id) { return commands.getCommandForID (id) != nullptr; });
    if (list.basedOnDefaults)
        mappings.resetToDefaultMappings();
    else
        mappings.clearAllKeyPresses();
    for (const auto& e : list.entries)
    {
        if (e.remove)
        {
            // A key the command does not hold gives -1, and the entry then changes nothing.
            const int index = mappings.getKeyPressesAssignedToCommand (e.command).indexOf (e.key);
            if (index >= 0)
                mappings.removeKeyPress (e.command, index);
            continue;
        }
        // A stored key replaces a default key of another command.
        const int other = mappings.findCommandForKeyPress (e.key);
        // 0 means that no command holds the key. Without this removal the key would stay with both
        // commands, since addKeyPress does not take it from another one.
        if (other != 0 && other != e.command)
            mappings.removeKeyPress (e.key);
        mappings.addKeyPress (e.command, e.key);
    }
    return true;
}
} // namespace kantorel
