#pragma once
// The palette list, the tool-name tables that give every palette tool its name and symbol
// id, the palette command ids (0x5000 + 256 x block + row), and the lookups the command
// table and the insertion tools use: a palette command's name and the symbol the current
// tool inserts.

#include "util/CommandIds.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
struct TPaletteRow
{
    int32_t id;
    const char* title;
    const char* icon;
};
constexpr int kPaletteCount = 13;
extern const TPaletteRow ToolPaletteTable[kPaletteCount];
// The row of a palette id; 0 when the id is not in the list.
int PaletteRowOf (int paletteId);

struct TToolName
{
    int32_t id;
    const char* name;
};
struct TToolNameTable
{
    const TToolName* rows;
    int count;
};
// The twelve tool-name tables.
enum EToolTable : int
{
    kTableNotes,
    kTableGroups,
    kTableArticulations,
    kTableOrnaments,
    kTableHeads,
    kTableGuitar,
    kTableGrace,
    kTableJazz,
    kTableDynamics,
    kTableGraphics,
    kTableClefs,
    kTableBarLines,
    kToolTableCount
};
const TToolNameTable& ToolNameTables (int table);
// The tool-name table of a palette id, or null (mixer, drums).
const TToolNameTable* ToolTableOfPalette (int paletteId);

constexpr int kPaletteCommandFirst = cmd::FirstPalette, kPaletteCommandLast = cmd::LastPalette + 0xFF;
// The palette id of a command block (0x50 notes, 0x51 groups, 0x52 ornaments, 0x53
// articulations, 0x54 jazz, 0x55 guitar, 0x56 dynamics); -1 for an id in no block.
int PaletteOfCommand (int commandId);

// The name of a palette command of the notes, groups, ornaments and articulations blocks;
// empty for every other id and for a row past the end of its table.
juce::String GetPaletteToolName (int commandId);

// The tooltip name of a palette's tool id (notes: rests by their note's name with "Rest",
// ids above 17 name row id - 9); empty when the id names no row.
juce::String ToolTipName (int paletteId, int toolId);

// The row-to-id lookup: ornaments (0x5200 + r), articulations (0x5300 + r) and jazz
// (0x5400 + r) give the row's symbol id with variant 0; other ids leave the outputs alone.
void PaletteSymbolOf (int commandId, int& type, int& variant);

// The symbol type and variant the current tool inserts.
void GetInsertSymbol (int& type, int& variant);
} // namespace kantorel
