/*
 * Builds the output and effect menus, shows them and carries out the effect choice. The Make
 * functions only assemble items, whose ids encode the answer; Show displays the result or hands it
 * to the replaceable hook in OutputMenus. Since a dismissed menu yields 0, output ids are the port
 * plus 1, and BuildOutputPortMenu takes the 1 off again. ApplyEffectSlotChoice then turns an
 * effect menu's id into a change to the unit's slot.
 */
#include "audio/OutputMenus.h"

#include "audio/AudioEngine.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/AppFolders.h"

#include <set>
#include <vector>

namespace kantorel
{
namespace
{
// Entries grouped under their maker, the makers in the order of their first entry.
struct TMakerGroups
{
    struct TGroup
    {
        juce::String maker;
        juce::PopupMenu menu;
    };
    std::vector<TGroup> groups;

    void Add (const juce::String& maker, int id, const juce::String& text)
    {
        // The linear search keeps makers in order of first appearance; a maker's later entries
        // join its existing group even when others came between.
        for (auto& g : groups)
            if (g.maker == maker)
            {
                g.menu.addItem (id, text);
                return;
            }
        groups.push_back ({maker, {}});
        groups.back().menu.addItem (id, text);
    }
    void AddTo (juce::PopupMenu& menu)
    {
        for (auto& g : groups)
            menu.addSubMenu (g.maker, g.menu);
    }
};

// A section as a sub-menu (only when it holds an item), or its items in the menu itself.
void AddSection (juce::PopupMenu& menu, bool asSubMenu, const juce::String& title, const juce::PopupMenu& section)
{
    if (asSubMenu)
    {
        if (section.getNumItems() > 0)
            menu.addSubMenu (title, section);
        return;
    }
    for (juce::PopupMenu::MenuItemIterator it (section); it.next();)
        menu.addItem (it.getItem());
}

int Show (const juce::PopupMenu& menu, juce::Component* target)
{
    // When the hook is set its return value stands for the chosen id, so it must follow the same
    // rule: 0 for dismissed.
    if (auto& show = OutputMenus().show)
        return show (menu, target);
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);
    else
        options = options.withMousePosition();
    auto shown = menu; // the framework shows a menu it may change
    return shown.showMenu (options);
}
} // namespace

OutputMenusState& OutputMenus()
{
    static OutputMenusState state;
    return state;
}

juce::PopupMenu MakeOutputPortMenu (CAudioDeviceEngine& engine, const CScore* score, int kind)
{
    juce::PopupMenu menu;
    menu.addItem (kOutputMenuNone + 1, "None");
    menu.addSeparator();
    const bool all = kind == kOutputMenuAll;

    if (all || kind == kOutputMenuMidi)
    {
        juce::PopupMenu outputs;
        const auto& records = engine.GetOutputRecords();
        for (int i = 0; i < engine.GetOutputPortCount(); ++i)
        {
            // A disabled output is skipped without renumbering: with port 1 off, ports 0 and 2
            // keep ids 1 and 3. A port that has no record is still offered.
            if ((size_t) i < records.size() && ! records[(size_t) i].enabled)
                continue;
            auto text = engine.GetMidiOutputName (i, false);
            const auto user = engine.GetMidiOutputName (i, true);
            if (user.isNotEmpty())
                text << " - " << user;
            outputs.addItem (i + 1, text);
        }
        AddSection (menu, all, "MIDI Devices", outputs);
    }

    if ((all || kind == kOutputMenuSharedPlugins) && score != nullptr)
    {
        juce::PopupMenu shared;
        std::set<int> offered;
        for (int t = 0; t < score->GetTracks().Count(); ++t)
        {
            const auto& track = score->GetTracks()[t];
            if (track.voices[0].node < 0 || track.insertIndex < 0)
                continue;
            const auto* unit = engine.GetUnit (kInsertTrack, track.insertIndex);
            if (unit == nullptr)
                continue;
            int node = -1;
            // The unit's first source other than -1 counts as the track's plug-in node.
            for (int s : unit->sources)
                if (s != -1)
                {
                    node = s;
                    break;
                }
            // The insert fails for a node already offered, so tracks sharing a plug-in yield one
            // item, named after the first of them.
            if (node < 0 || ! offered.insert (node).second)
                continue;
            const auto name = engine.GetNodeName (node);
            // Node 5 gets id 3006 and so answers port 3005.
            shared.addItem (node + 3001, name.isEmpty() ? juce::String() : name + " - " + track.GetName (true));
        }
        AddSection (menu, all, "Share Existing Track Plugin", shared);
    }

    if (all || kind == kOutputMenuInstruments)
    {
        TMakerGroups makers;
        for (int k = 0; k < engine.CountInstrumentPlugins(); ++k)
        {
            juce::String maker;
            const auto name = engine.GetInstrumentPluginName (k, false, &maker);
            // Instruments answer from 2000 and shared nodes from 3000, so the two ranges stay
            // apart for up to 1000 instruments.
            makers.Add (maker, k + 2001, name);
        }
        makers.AddTo (menu);
    }
    return menu;
}

int BuildOutputPortMenu (juce::Component* target, int kind)
{
    auto* engine = TheAudioEngine();
    if (engine == nullptr)
        return -1;
    // The full score is preferred, and the shown one serves only when there is none. Both may be
    // null, which just leaves out the shared plug-ins.
    const auto* score = Model().fullScore != nullptr ? Model().fullScore : Model().shownScore;
    const auto menu = MakeOutputPortMenu (*engine, score, kind);
    // Dismissal turns 0 into -1, and "None" turns 10001 into 10000.
    return Show (menu, target) - 1;
}

juce::PopupMenu MakeEffectSlotMenu (CAudioDeviceEngine& engine, bool slotHasEffect)
{
    juce::PopupMenu menu;
    menu.addItem (kEffectMenuOpen, "Open", slotHasEffect);
    menu.addItem (kEffectMenuRemove, "Remove", slotHasEffect);
    menu.addSeparator();
    TMakerGroups makers;
    int j = 0;
    // The counter moves only for effects, so instruments in the known list use up no id: an effect
    // listed after one instrument still gets 1.
    for (const auto& type : engine.GetKnownPlugins().getTypes())
        if (! type.isInstrument)
            makers.Add (type.manufacturerName, ++j, CAudioDeviceEngine::DisplayName (type, false));
    makers.AddTo (menu);
    juce::PopupMenu company;
    // The built-in effects: the chosen id less one is the engine's effect kind (2000, 2001).
    company.addItem (kEffectMenuReverb, "Reverb");
    company.addItem (kEffectMenuEqualizer, "Equalizer");
    menu.addSubMenu (AppIdentity().companyName, company);
    return menu;
}

int EffectSlotMenu (bool slotHasEffect)
{
    auto* engine = TheAudioEngine();
    if (engine == nullptr)
        return 0;
    return Show (MakeEffectSlotMenu (*engine, slotHasEffect), nullptr);
}

void ApplyEffectSlotChoice (CAudioDeviceEngine& engine, audio::TInsert& unit, int slot, int choice)
{
    // The graph is needed only for the bypass call below, but without one "Open" and "Remove" do
    // nothing either.
    auto* g = engine.GetCurrentGraph();
    if (g == nullptr || slot < 0 || slot >= audio::TInsert::kSlots || choice == 0)
        return;
    if (choice == kEffectMenuOpen)
        engine.ShowPluginWindow (unit.effectNodes[slot]);
    else if (choice == kEffectMenuRemove)
        engine.RemoveEffect (unit, slot);
    else if (choice > 0)
    {
        // The id less one is the effect kind, so the third plug-in effect (id 3) is kind 2. Bypass
        // is switched off after the effect is set, so that it applies to the slot's new content.
        engine.SetInternalEffect (unit, slot, choice - 1);
        unit.SetEffectBypass (*g, slot, false);
    }
}
} // namespace kantorel
