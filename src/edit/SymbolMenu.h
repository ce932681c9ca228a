#pragma once
// The symbol context menu of the page view: for the item under a context click, the
// visibility, colour and playback-time commands, "Make Enharmonic" for chord frames, the
// enclosure shape and thickness of texts and expressions, and copies of the item on the
// staves above or below.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kantorel
{
class CScore;
struct CBarItem;

// The menu's own result ids besides command ids.
namespace SymbolMenuId
{
constexpr int kDuplicateAbove = 1, kDuplicateAllAbove = 2, kDuplicateBelow = 3, kDuplicateAllBelow = 4;
constexpr int kFirstShape = 100;      // + enclosure shape 0..10 (3 is "none")
constexpr int kEnclosureNone = 1000;
constexpr int kFirstThickness = 2000; // + n: 1 + n / 4 point
constexpr int kFirstDrumPitch = 3000; // + MIDI pitch: "Change Note Pitch" of a drum note
} // namespace SymbolMenuId

// The menu for the item; empty when the item is in no cell of the score.
juce::PopupMenu MakeSymbolMenu (const CBarItem& item);
// Carries out a chosen entry on the item of the cell of track, bar: command ids go to
// execute with parameter -1 (the item selected first), a drum pitch as "Change Note
// Pitch" with the pitch as its parameter, the duplicate and enclosure entries
// are undo steps of their own. False when nothing was done.
bool ApplySymbolMenuChoice (CScore& score, CBarItem& item, int chosen, const std::function<void (int, int)>& execute);
// On a note of a drum track, the "Change Note Pitch" sub-menu of the track's drum map
// (each entry's instrument and pitch, the note's own ticked); else nothing.
void AddDrumPitchMenu (CScore& score, const CBarItem& item, juce::PopupMenu& menu);
// Shows the menu at a screen point (through the page view's menu hook) and applies it.
void RunSymbolMenu (CScore& score, CBarItem& item, juce::Point<int> screen, const std::function<void (int, int)>& execute);
} // namespace kantorel
