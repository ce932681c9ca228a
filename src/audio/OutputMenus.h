#pragma once
// The two pop-up menus that choose where sound goes: the output menu of a track (a MIDI
// output or GM player, a shared plug-in node of another track, a new instance of an
// instrument plug-in) answering a port number, and the effect menu of an effect slot.
// Each is built as data first, so that what it offers can be read without showing it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kantorel
{
class CAudioDeviceEngine;
class CScore;
namespace audio
{
struct TInsert;
}

// The sections of the output menu: every section as a sub-menu, or one section alone as
// plain items.
enum
{
    kOutputMenuAll = -1,
    kOutputMenuMidi = 0,
    kOutputMenuSharedPlugins = 1,
    kOutputMenuInstruments = 2,
};
// The answer for "None" (no output).
constexpr int kOutputMenuNone = 10000;
// The effect menu's "Open" and "Remove" ids, and the id of the built-in reverb.
constexpr int kEffectMenuOpen = -1, kEffectMenuRemove = -2, kEffectMenuReverb = 2001, kEffectMenuEqualizer = 2002;

// The output menu of that kind; each item's id is its port + 1 ("None": 10001). The MIDI
// outputs are those of the engine's list whose device record is enabled; the shared
// plug-ins the nodes feeding the routing units of the score's tracks on a plug-in node
// (once each, the first track naming it); the instrument plug-ins grouped by maker.
juce::PopupMenu MakeOutputPortMenu (CAudioDeviceEngine& engine, const CScore* score, int kind);
// Builds the menu for the current engine and score and shows it at the component (at the
// mouse without one); the chosen port, kOutputMenuNone for "None", -1 when dismissed or
// without an engine.
int BuildOutputPortMenu (juce::Component* target, int kind);

// The effect slot menu: "Open" and "Remove" (enabled when the slot holds an effect), the
// known effect plug-ins by maker (id = position in the effect list + 1), and under the
// company's name "Reverb".
juce::PopupMenu MakeEffectSlotMenu (CAudioDeviceEngine& engine, bool slotHasEffect);
// Shows it at the mouse; the chosen id, 0 when dismissed.
int EffectSlotMenu (bool slotHasEffect);
// What a strip does with the effect slot menu's answer for a slot of the unit: "Open"
// shows the slot's editor window, "Remove" takes its effect out, an effect puts a new
// node of effect kind (answer - 1) into the slot, not bypassed; 0 does nothing.
void ApplyEffectSlotChoice (CAudioDeviceEngine& engine, audio::TInsert& unit, int slot, int choice);

// How a menu is shown; tests answer in its place.
struct OutputMenusState
{
    std::function<int (const juce::PopupMenu&, juce::Component*)> show;
    void Reset() { *this = OutputMenusState(); }
};
OutputMenusState& OutputMenus();
} // namespace kantorel
