/*
 * Turns the flat lists of an instrument definition into levels, trees and search results.
 * Submenus, sections, groups and instruments carry the indices of the levels above them, so the
 * contents of a level are found by scanning a list for an equal path, in list order and without
 * keeping anything between calls. The counting and naming getters and the tree filler share these
 * scans. The port functions work on display names and the port directory instead, and the
 * questions about plug-in nodes go to the model's score.
 */
#include "panels/LibraryQueries.h"

#include "model/ModelState.h"
#include "model/Score.h"
#include "playback/PlaybackEngine.h"
#include "playback/PortDefinitions.h"
#include "playback/Transport.h"

namespace kantorel
{
namespace
{
// A negative port is stopped here and never reaches FindDeviceDefinition; callers take null as "no
// definition".
const TDeviceDefinition* Definition (int port, int n) { return port >= 0 ? FindDeviceDefinition (port, n) : nullptr; }

const CScore* FullScore() { return Model().fullScore != nullptr ? Model().fullScore : Model().shownScore; }

int FindDefinitionNamed (int port, const juce::String& name)
{
    // The list is fetched for its length: its positions are the numbers GetDefinitionName takes.
    // The first of several equal names wins.
    TPortDefinitionList list;
    GetPortDefinitions (port, list);
    for (int i = 0; i < (int) list.size(); ++i)
        if (GetDefinitionName (port, i).equalsIgnoreCase (name))
            return i;
    return -1;
}

void AddInstruments (const TDeviceDefinition& d, juce::XmlElement& parent, int m, int s, int c, int g)
{
    // With g = -1 this gives the instruments lying directly in the level, since the path has to
    // match exactly.
    for (const int i : InstrumentsAt (d, m, s, c, g))
    {
        const auto& e = d.instruments[(size_t) i];
        const auto separator = DefinitionText (e.separator, kDefNameBytes);
        if (separator.isNotEmpty())
            parent.createNewChildElement ("Separator")->setAttribute ("Name", separator);
        auto* x = parent.createNewChildElement ("Instrument");
        x->setAttribute ("Name", e.GetName());
        x->setAttribute ("Number", i);
    }
}

// A child level element, dropped again when nothing went into it.
template <typename Fill>
void AddLevel (juce::XmlElement& parent, const char* tag, const TInstrumentEntry& entry, Fill&& fill)
{
    // The element stays owned here until it proves to have children; release then hands it to the
    // parent, which deletes it with the tree. Inner levels are dropped first, so a section whose
    // groups are all empty disappears as well.
    auto x = std::make_unique<juce::XmlElement> (tag);
    x->setAttribute ("Name", entry.GetName());
    fill (*x);
    if (x->getNumChildElements() > 0)
        parent.addChildElement (x.release());
}

// The contents of the level at (m, s, c): its lower levels in order, then its own
// instruments. A level without entries of the next kind passes on to the kind after it.
void AddContents (const TDeviceDefinition& d, juce::XmlElement& parent, int m, int s, int c)
{
    // Each recursion fixes one more index, so it ends: menu 2 goes from (2, -1, -1) to (2, 5, -1)
    // for submenu 5 and to (2, 5, 1) for section 1 in it, where just groups and instruments
    // remain. The test on m keeps the top call from taking up submenus whose menu is -1.
    if (m >= 0 && s < 0 && c < 0)
        for (const int j : SubMenusOf (d, m))
            AddLevel (parent, "Ensemble", d.subMenus[(size_t) j],
                      [&] (juce::XmlElement& x) { AddContents (d, x, m, j, -1); });
    if (c < 0)
        for (const int j : SectionsOf (d, m, s))
            AddLevel (parent, "Section", d.sections[(size_t) j],
                      [&] (juce::XmlElement& x) { AddContents (d, x, m, s, j); });
    // Groups are looked up at each depth with -1 for the absent levels, so a group directly under
    // a menu appears there and not again under its sections.
    for (const int j : GroupsOf (d, m, s, c))
        AddLevel (parent, "Group", d.groups[(size_t) j],
                  [&] (juce::XmlElement& x) { AddInstruments (d, x, m, s, c, j); });
    AddInstruments (d, parent, m, s, c, -1);
}

// Leading words on which two sound ids agree (0 when the first differs).
int LeadingAgreement (const TDefinitionSoundKey& a, const TDefinitionSoundKey& b)
{
    // Counting stops at the first difference: 5, 2, 7 against 5, 2, 9 gives 2. Equal zeros count
    // as agreement too.
    int k = 0;
    while (k < (int) a.size() && a[(size_t) k] == b[(size_t) k])
        ++k;
    return k;
}
} // namespace

bool IsViennaEnsemblePro (const juce::String& name)
{
    return name == "Vienna Ensemble Pro" || name == "Vienna Ensemble Pro (VST3)" || name == "Vienna Ensemble Pro Surround"
           || name == "Vienna Ensemble Pro Surround (VST3)";
}

int FindPortByName (const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    // Only the ports that exist are asked: a name lookup of a MIDI output lists the
    // system's outputs each time.
    const auto& directory = PortDirectory();
    // An unset count function or a negative count means no ports of that kind.
    const int outputs = directory.midiOutputCount ? std::max (directory.midiOutputCount(), 0) : 0;
    const int plugins = directory.instrumentPluginCount ? std::max (directory.instrumentPluginCount(), 0) : 0;
    for (int port = 0; port < kFirstNodePort; ++port)
    {
        // With 3 MIDI outputs, ports 0 to 6 are asked and port 7 jumps to 2000; with 4 plug-ins
        // the loop then ends at 2004. The jump comes before the end test so that port 2000 is not
        // asked when there are no plug-ins.
        if (port >= 2 + outputs + 2 && port < kFirstPluginPort)
            port = kFirstPluginPort;
        if (port >= kFirstPluginPort + plugins)
            break;
        if (GetPortName (port, 1) == name)
            return port;
    }
    return -1;
}

juce::String GetDefinitionNameForPort (int port, int n) { return port >= 0 ? GetDefinitionName (port, n) : juce::String(); }

int FindKontaktDefinition (int port) { return port >= 0 ? FindDefinitionNamed (port, "Kontakt Factory Library") : -1; }

int FindViennaDefinition (int port)
{
    if (port < 0)
        return -1;
    int found = -1;
    if (! GetPortName (port, 1).contains ("Vienna Ensemble"))
        found = FindDefinitionNamed (port, "Vienna Instruments");
    if (found < 0)
        found = FindDefinitionNamed (port, "Vienna Special Edition");
    return found;
}

int DefaultSamplerDefinition (int port)
{
    if (port < 0)
        return -1;
    // The longer suffix goes first: "Kontakt 5 VST_x64" becomes "Kontakt 5", while cutting at
    // "x64" first would leave "Kontakt 5 VST_" and match nothing. The comparisons below are exact,
    // so "Vienna Ensemble Pro" ends at -1.
    auto name = GetPortName (port, 1);
    if (name.contains ("VST_x64"))
        name = name.upToFirstOccurrenceOf ("VST_x64", false, false);
    if (name.contains ("x64"))
        name = name.upToFirstOccurrenceOf ("x64", false, false);
    name = name.trim();
    if (name == "Kontakt 5")
        return FindKontaktDefinition (port);
    if (name == "Vienna Instruments" || name == "Vienna Ensemble")
        return FindViennaDefinition (port);
    return -1;
}

int ResolveDeviceId (int port)
{
    if (port < 0)
        return -1;
    // Ports below 3000 are their own device and need no document.
    if (port < kFirstNodePort)
        return port;
    const auto* score = FullScore();
    return score != nullptr ? score->ResolveDeviceId (port) : -1;
}

bool HasSharedInstrumentPlugin()
{
    if (GetTransportState() != 0)
        return false;
    if (const auto* engine = GetPlaybackEngine(); engine != nullptr && engine->IsAudioExportRunning())
        return false;
    const auto* score = FullScore();
    if (score == nullptr)
        return false;
    // Just the first voice entry of each track is looked at; node 0 is a valid node, a negative
    // one means none.
    for (int t = 0; t < score->GetTracks().Count(); ++t)
        if (score->GetTracks()[t].voices[0].node >= 0)
            return true;
    return false;
}

// Plain equality makes -1 a value of its own and no wildcard: an instrument in group 4 of a
// section is not listed for that section with g = -1.
std::vector<int> InstrumentsAt (const TDeviceDefinition& d, int m, int s, int c, int g)
{
    std::vector<int> out;
    for (int i = 0; i < (int) d.instruments.size(); ++i)
    {
        const auto& e = d.instruments[(size_t) i];
        if (e.menu == m && e.subMenu == s && e.section == c && e.group == g)
            out.push_back (i);
    }
    return out;
}

std::vector<int> SubMenusOf (const TDeviceDefinition& d, int m)
{
    std::vector<int> out;
    for (int i = 0; i < (int) d.subMenus.size(); ++i)
        if (d.subMenus[(size_t) i].menu == m)
            out.push_back (i);
    return out;
}

std::vector<int> SectionsOf (const TDeviceDefinition& d, int m, int s)
{
    std::vector<int> out;
    for (int i = 0; i < (int) d.sections.size(); ++i)
        if (d.sections[(size_t) i].menu == m && d.sections[(size_t) i].subMenu == s)
            out.push_back (i);
    return out;
}

std::vector<int> GroupsOf (const TDeviceDefinition& d, int m, int s, int c)
{
    std::vector<int> out;
    for (int i = 0; i < (int) d.groups.size(); ++i)
    {
        const auto& e = d.groups[(size_t) i];
        if (e.menu == m && e.subMenu == s && e.section == c)
            out.push_back (i);
    }
    return out;
}

juce::String GetMenuName (int port, int n, int index)
{
    const auto* d = Definition (port, n);
    return d != nullptr && index >= 0 && index < (int) d->menus.size() ? d->menus[(size_t) index].GetName() : juce::String();
}

int CountInstrumentsAt (int port, int n, int m, int s, int c, int g)
{
    const auto* d = Definition (port, n);
    return d != nullptr ? (int) InstrumentsAt (*d, m, s, c, g).size() : 0;
}

int GetInstrumentIndexAt (int port, int n, int m, int s, int c, int g, int k)
{
    const auto* d = Definition (port, n);
    // k is the place among the instruments of this path, not the list index: if the path holds
    // entries 4 and 9, k = 1 gives 9 and k = 2 gives -1.
    if (d == nullptr || k < 0)
        return -1;
    const auto at = InstrumentsAt (*d, m, s, c, g);
    return k < (int) at.size() ? at[(size_t) k] : -1;
}

juce::String GetInstrumentNameAt (int port, int n, int m, int s, int c, int g, int k)
{
    const int i = GetInstrumentIndexAt (port, n, m, s, c, g, k);
    const auto* d = Definition (port, n);
    return i >= 0 && d != nullptr ? d->instruments[(size_t) i].GetName() : juce::String();
}

int FindInstrumentBySoundId (int port, int n, int program, const TDefinitionSoundKey& key)
{
    const auto* d = Definition (port, n);
    if (d == nullptr)
        return -1;
    // An all-zero key skips the word search, as its zeros would agree with entries whose own key
    // starts with zero; the program decides then.
    const bool hasKey = std::any_of (key.begin(), key.end(), [] (int16_t w) { return w != 0; });
    int best = -1, bestAgreement = 0;
    bool bestStarred = false;
    if (hasKey)
        for (int i = 0; i < (int) d->instruments.size(); ++i)
        {
            const auto& e = d->instruments[(size_t) i];
            const int agreement = LeadingAgreement (e.soundKey, key);
            // A longer agreement wins whatever the stars say; at equal length a starred entry
            // replaces an unstarred one, otherwise the earlier stays. Agreements of 2, 3 and 3
            // with the last starred choose the last. The first word has to match for an entry to
            // count.
            if (agreement > bestAgreement || (agreement == bestAgreement && agreement > 0 && e.starred && ! bestStarred))
            {
                best = i;
                bestAgreement = agreement;
                bestStarred = e.starred;
            }
        }
    if (best >= 0)
        return best;
    // Reached when no entry shares the key's first word. A starred entry of the program returns at
    // once, while the first plain one waits for the end of the scan. A negative program matches
    // nothing, even entries that carry the same number.
    int first = -1;
    for (int i = 0; i < (int) d->instruments.size(); ++i)
        if (d->instruments[(size_t) i].program == program && program >= 0)
        {
            if (d->instruments[(size_t) i].starred)
                return i;
            if (first < 0)
                first = i;
        }
    return first;
}

void FillInstrumentTree (int port, int n, juce::XmlElement& element)
{
    const auto* d = Definition (port, n);
    if (d == nullptr)
        return;
    for (int m = 0; m < (int) d->menus.size(); ++m)
    {
        // Menus are added directly and not through AddLevel, which is what keeps an empty one.
        auto* x = element.createNewChildElement ("Root");
        x->setAttribute ("Name", d->menus[(size_t) m].GetName());
        AddContents (*d, *x, m, -1, -1);
    }
    // Entries that belong to no menu follow after the menus, straight in the passed element.
    AddContents (*d, element, -1, -1, -1);
}
} // namespace kantorel
