#pragma once
// The stored key mappings ("KEYMAPPINGS" of the preferences), read with every value
// checked: only "MAPPING" and "UNMAPPING" entries whose command id is plain hexadecimal
// and names a known command, whose key description is short and gives a valid key, and
// that do not hand a key already taken to a second command; a bounded number of entries.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kantorel
{
struct TKeyMappingEntry
{
    int command = 0;
    juce::KeyPress key;
    bool remove = false; // "UNMAPPING": the key leaves the command
};

struct TKeyMappingList
{
    bool basedOnDefaults = true; // entries change the default keys; else they are all the keys
    std::vector<TKeyMappingEntry> entries;
    int refused = 0; // entries left out
};

constexpr int kMaxStoredKeyMappings = 4096;

// The checked entries of a "KEYMAPPINGS" element; an element of another name gives none
// (and counts as refused).
TKeyMappingList ReadKeyMappings (const juce::XmlElement& element, const std::function<bool (int command)>& known);

// Puts the checked entries into the mapping set (its command manager names the known
// commands). False when the element is no key-mapping element.
bool RestoreKeyMappings (juce::KeyPressMappingSet& mappings, const juce::XmlElement& element);
} // namespace kantorel
