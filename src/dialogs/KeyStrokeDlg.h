#pragma once
// Key strokes for the symbols of two palettes: the dynamics and expressions palette and
// the articulations and ornaments palette. One table per palette binds a key stroke to
// each symbol index; the dialog waits for a key stroke and names the symbol bound to it,
// or, in its edit mode, binds key strokes to the symbols of a grid.

#include "util/Xml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
enum TKeyStrokePalette
{
    kKeysDynamics = 0,      // 0-20 dynamics, 21-68 library expressions 0-47
    kKeysArticulations = 1, // 0-35 articulations, 36 and above ornaments
};
inline constexpr int kKeysFirstExpression = 21;
inline constexpr int kKeysLastExpression = 68;
inline constexpr int kKeysFirstOrnament = 36;
// The most entries a table holds (a saved file may ask for more).
inline constexpr int kMaxKeyStrokes = 128;

// One binding: a key code of 0 binds nothing. Modifier flags: 1 Shift, 2 Ctrl, 4 Alt.
struct TKeyStroke
{
    uint32_t key = 0, modifiers = 0, character = 0;
    bool operator== (const TKeyStroke&) const = default;
};
using TKeyStrokeTable = std::vector<TKeyStroke>;

// The key stroke of a key press; the text character is the one the press types, 0 for
// none.
TKeyStroke KeyStrokeOf (const juce::KeyPress& key);
// The built-in "Default" (finale false) or "Finale" set of a palette.
TKeyStrokeTable KeyStrokeSet (int palette, bool finale);
// The first entry bound to the stroke: the same modifiers, the same text character (or
// either 0) and the same key code (codes below 256 without regard to letter case); -1.
int FindKeyStroke (const TKeyStrokeTable& table, const TKeyStroke& stroke);
// Binds the stroke to the symbol, growing the table to it; a stroke with key 0 clears it.
void SetKeyStroke (TKeyStrokeTable& table, int index, const TKeyStroke& stroke);
// A short text of a stroke for the grid ("1", "Ctrl+Z"); empty for none.
juce::String KeyStrokeText (const TKeyStroke& stroke);

// The process-wide tables, read from the saved file the first time they are asked for;
// an empty table is filled with the "Default" set.
TKeyStrokeTable& KeyStrokeTableOf (int palette);
// The saved form: "KeyStrokes" with one "Palette" child per table ("index") holding one
// "Key" per entry ("code", "modifiers", "character"). Reading skips unknown palettes and
// keeps at most kMaxKeyStrokes entries a table.
void WriteKeyStrokes (XmlNode& root, const TKeyStrokeTable tables[2]);
void ReadKeyStrokes (const XmlNode& root, TKeyStrokeTable tables[2]);
// Saves the process-wide tables into the user settings folder.
bool SaveKeyStrokeTables();

// What entering symbol i of a palette does: a palette command (0x5200 + ornament,
// 0x5300 + articulation, 0x5600 + dynamic), or the library expression to insert.
struct TKeyStrokeAction
{
    int command = 0;
    int expression = -1;
};
TKeyStrokeAction KeyStrokeAction (int palette, int index);

// Runs the dialog in select mode ("Edit Keys" switches it to edit mode); the symbol index
// bound to the key stroke typed, or -1 (Escape, no binding, or the window closed). The
// tables are saved when the edit mode changed them.
int RunKeyStrokeDialog (int palette);
} // namespace kantorel
