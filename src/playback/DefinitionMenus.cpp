/*
 * Turns the flat lists of an instrument definition into nested pop-up menus and turns a menu
 * result back into an entry. Each instrument, group, section and sub-menu names its parents by
 * index, -1 for none, and the builder filters the whole lists again for each level. An item id is
 * firstId plus an index into the definition, so both result functions need the port, n and firstId
 * the menu was built with.
 */
#include "playback/DefinitionMenus.h"

#include "playback/PortDefinitions.h"

namespace kantorel
{
namespace
{
// A place in the menu tree. All four indices must match, so an instrument appears only at its
// innermost place: {2, -1, 0, -1} holds what stands directly in section 0 of menu 2, not what
// stands in a group of that section.
struct TMenuKey
{
    int menu = -1, subMenu = -1, section = -1, group = -1;
    bool Holds (const TInstrumentEntry& e) const
    {
        return e.menu == menu && e.subMenu == subMenu && e.section == section && e.group == group;
    }
};

// The state of one build. It is filled by position as {definition, firstId, current}, so the order
// of these fields matters; count keeps adding up through the nested levels.
struct TMenuBuild
{
    const TDeviceDefinition& d;
    int firstId = 1;
    int current = -1;
    int count = 0;

    void AddInstruments (juce::PopupMenu& menu, const TMenuKey& key)
    {
        for (const auto& e : d.instruments)
        {
            // The id is built from ownIndex, so an entry with a negative one could not be found
            // again from a menu result.
            if (! key.Holds (e) || e.ownIndex < 0)
                continue;
            const auto separator = DefinitionText (e.separator, kDefNameBytes);
            if (separator.isNotEmpty())
            {
                menu.addSeparator();
                // A separator text without a letter or digit, such as "---", draws only the line;
                // "Strings" draws the line and a heading.
                if (separator.containsAnyOf ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
                    menu.addSectionHeader (separator);
            }
            const auto columnHead = DefinitionText (e.menuBreak, kDefNameBytes);
            if (columnHead.isNotEmpty())
            {
                menu.addColumnBreak();
                menu.addSectionHeader (columnHead);
            }
            menu.addItem (firstId + e.ownIndex, e.GetName(), true, e.ownIndex == current);
            ++count;
        }
    }

    // A group's instruments, as a sub-menu.
    void AddGroups (juce::PopupMenu& menu, const TMenuKey& section)
    {
        for (int g = 0; g < (int) d.groups.size(); ++g)
        {
            const auto& e = d.groups[(size_t) g];
            if (e.menu != section.menu || e.subMenu != section.subMenu || e.section != section.section)
                continue;
            juce::PopupMenu sub;
            // The instruments must carry the same three parents as the group as well as its index
            // g. The sub-menu is filled before it is added, so an empty group leaves no entry.
            AddInstruments (sub, {section.menu, section.subMenu, section.section, g});
            if (sub.getNumItems() > 0)
                menu.addSubMenu (e.GetName(), sub);
        }
    }

    // The sections of a menu level: a heading each, its groups and instruments below.
    void AddSections (juce::PopupMenu& menu, int menuIndex, int subMenuIndex)
    {
        for (int s = 0; s < (int) d.sections.size(); ++s)
        {
            const auto& e = d.sections[(size_t) s];
            if (e.menu != menuIndex || e.subMenu != subMenuIndex)
                continue;
            menu.addSectionHeader (e.GetName());
            const TMenuKey key {menuIndex, subMenuIndex, s, -1};
            AddGroups (menu, key);
            AddInstruments (menu, key);
        }
    }

    // A level's own instruments first, then its sub-menus and groups, then its sections.
    void AddLevel (juce::PopupMenu& menu, int menuIndex, int subMenuIndex)
    {
        AddInstruments (menu, {menuIndex, subMenuIndex, -1, -1});
        // Only a menu's own level looks for sub-menus. The nested call passes s, which is not
        // negative, so the recursion ends after one step.
        if (menuIndex >= 0 && subMenuIndex < 0)
            for (int s = 0; s < (int) d.subMenus.size(); ++s)
            {
                const auto& e = d.subMenus[(size_t) s];
                if (e.menu != menuIndex)
                    continue;
                juce::PopupMenu sub;
                AddLevel (sub, menuIndex, s);
                if (sub.getNumItems() > 0)
                    menu.addSubMenu (e.GetName(), sub);
            }
        AddGroups (menu, {menuIndex, subMenuIndex, -1, -1});
        AddSections (menu, menuIndex, subMenuIndex);
    }
};
} // namespace

int BuildInstrumentMenu (int port, int n, juce::PopupMenu& menu, int firstId, int current)
{
    // A negative port has no output, so nothing to choose for it.
    const auto* d = port >= 0 ? FindDeviceDefinition (port, n) : nullptr;
    if (d == nullptr)
        return 0;
    TMenuBuild build {*d, firstId, current};
    // The top level follows the order of AddLevel with the menus in the place of sub-menus; the
    // default key, all -1, picks the entries without a parent.
    build.AddInstruments (menu, {});
    for (int m = 0; m < (int) d->menus.size(); ++m)
    {
        juce::PopupMenu sub;
        build.AddLevel (sub, m, -1);
        if (sub.getNumItems() > 0)
            menu.addSubMenu (d->menus[(size_t) m].GetName(), sub);
    }
    build.AddGroups (menu, {});
    build.AddSections (menu, -1, -1);
    return build.count;
}

bool InstrumentOfMenuResult (int port, int n, int result, int firstId, TInstrumentEntry& entry)
{
    const auto* d = port >= 0 ? FindDeviceDefinition (port, n) : nullptr;
    const int index = result - firstId;
    // A cancelled menu gives 0, which is refused even when firstId would make it a valid index.
    // With firstId 10, result 13 is instrument 3. On false, entry keeps its old value.
    if (d == nullptr || result <= 0 || index < 0 || index >= (int) d->instruments.size())
        return false;
    entry = d->instruments[(size_t) index];
    return true;
}

int FillProgramMenu (int port, int n, juce::PopupMenu& menu, int firstId, int currentProgram)
{
    menu.addItem (firstId, "None", true, currentProgram == -1);
    // The programs in number order; a menu holds at most the 128 of a bank.
    struct TEntry
    {
        int index, number;
    };
    std::vector<TEntry> programs;
    for (int i = 0; i < 128; ++i)
    {
        const auto program = GetDefinitionProgram (port, n, i);
        // -256 marks the end of the programs, so the list stops at the first index that gives it.
        if (program.number == -256)
            break;
        programs.push_back ({i, program.number});
    }
    // Sorting changes only the order shown; the id keeps the index from before. Programs 40 and 5
    // at indices 0 and 1 with firstId 1 are shown as 5 (id 3) and 40 (id 2).
    std::stable_sort (programs.begin(), programs.end(), [] (const TEntry& a, const TEntry& b) { return a.number < b.number; });
    for (const auto& p : programs)
        menu.addItem (firstId + 1 + p.index, GetProgramName (port, n, -1, p.number), true, p.number == currentProgram);
    return 1 + (int) programs.size();
}

int ProgramOfMenuResult (int port, int n, int result, int firstId)
{
    // The cancelled result is tested before "None", so 0 is never taken for an entry.
    if (result <= 0 || result < firstId)
        return -256;
    if (result == firstId)
        return -1;
    const int index = result - firstId - 1;
    return index < 128 ? GetProgramNumberByIndex (port, n, index) : -256;
}
} // namespace kantorel
