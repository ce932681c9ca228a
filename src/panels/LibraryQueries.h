#pragma once
// What the instrument library panel and the instrument picker ask of the instrument
// definitions and the outputs: the levels and instruments of a port's definition by
// path, its hierarchy as an element tree, the sampler plug-ins' definitions, a sound id
// match, and a port's device through the shown document. Level indices are those the
// definition records carry (an entry's place in its level's list); -1 where a level is
// absent. Every lookup answers empty (none, -1, an empty text) when nothing applies.
// Message thread only.

#include "playback/DeviceDefinition.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kantorel
{
// Port numbers of the output kinds.
constexpr int kFirstPluginPort = 2000; // 2000 + n: a new instance of instrument plug-in n
constexpr int kFirstNodePort = 3000;   // 3000 + n: the existing plug-in node n
constexpr int kNoneChoice = 10000;     // a menu's "None"
constexpr int kAddPartsNumber = 30000; // 30000 + (n - 1): n default tracks

// True for the names of the ensemble plug-in that loads no instrument itself.
bool IsViennaEnsemblePro (const juce::String& name);
// The first port 0 to 2999 whose display name equals the name; -1 for an empty name or none.
int FindPortByName (const juce::String& name);
// The name of definition n of the port; empty when there is none.
juce::String GetDefinitionNameForPort (int port, int n);
// The port's definition named "Kontakt Factory Library" (any case); -1 when none.
int FindKontaktDefinition (int port);
// The port's "Vienna Instruments" definition, or for the ensemble player (or failing
// that) its "Vienna Special Edition" definition; -1 when neither.
int FindViennaDefinition (int port);
// The definition number for a sampler plug-in output: its name with the platform
// suffixes cut decides; -1 for any other output.
int DefaultSamplerDefinition (int port);

// The device a port stands for through the shown document's full score (a plug-in node
// becomes the port of the track that owns it); without a document a node port has none.
int ResolveDeviceId (int port);
// True while nothing plays or exports and some track of the full score has a plug-in
// node of its own.
bool HasSharedInstrumentPlugin();

// The instrument entries whose path equals (m, s, c, g) exactly, as their indices in the
// definition's instrument list, in list order.
std::vector<int> InstrumentsAt (const TDeviceDefinition& d, int m, int s, int c, int g);
// The level entries below a path, as indices into their level's list: submenus of menu m;
// sections of (m, s); groups of (m, s, c).
std::vector<int> SubMenusOf (const TDeviceDefinition& d, int m);
std::vector<int> SectionsOf (const TDeviceDefinition& d, int m, int s);
std::vector<int> GroupsOf (const TDeviceDefinition& d, int m, int s, int c);

juce::String GetMenuName (int port, int n, int index);
int CountInstrumentsAt (int port, int n, int m, int s, int c, int g);
juce::String GetInstrumentNameAt (int port, int n, int m, int s, int c, int g, int k);
int GetInstrumentIndexAt (int port, int n, int m, int s, int c, int g, int k);

// The instrument whose sound id equals the key (a starred entry first), else the one
// that agrees with it in most leading words, else the first of that program; -1 when
// nothing matches, the key is all zero and no entry has the program, or there is no
// definition.
int FindInstrumentBySoundId (int port, int n, int program, const TDefinitionSoundKey& key);

// Appends the hierarchy of definition n of the port to the element: "Root" per menu
// (kept when empty), "Ensemble" per submenu, "Section", "Group", then each level's own
// instruments as "Instrument" (attributes "Name" and "Number", the list index), each
// preceded by a "Separator" when it carries one; levels below the top that hold nothing
// are left out. Nothing for a negative definition or a port without it.
void FillInstrumentTree (int port, int n, juce::XmlElement& element);
} // namespace kantorel
