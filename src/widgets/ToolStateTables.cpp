/*
 * Holds the static palette and tool-name tables and translates between the numbers that refer to
 * them: palette ids, command ids, row positions and symbol ids. A command id splits into a block
 * in its high bits and a row in its low byte; the row then picks a table entry, whose id may
 * differ from the row. GetInsertSymbol starts from the shared tool state and uses the same
 * translation for articulations and ornaments. Row order is therefore part of the contract: moving
 * a row changes what a command or tool number means.
 */
#include "widgets/ToolStateTables.h"

#include "util/CommandIds.h"
#include "widgets/ToolState.h"

namespace kantorel
{
// The position of a row is independent of its id, so use PaletteRowOf to get from one to the
// other: id 8 is found at row 5.
const TPaletteRow ToolPaletteTable[kPaletteCount] = {
    {12, "Mixer", "BarlineTools24_png"},        {0, "Notes", "NoteTools24_png"},
    {1, "Groups", "GroupTools24_png"},          {2, "Articulations", "ArticulationTools24_png"},
    {3, "Ornaments", "OrnamentTools24_png"},    {8, "Dynamics", "DynamicTools24_png"},
    {11, "Bar Lines", "BarlineTools24_png"},    {10, "Clefs", "ClefTools24_png"},
    {9, "Graphics", "GraphicTools24_png"},      {4, "Note Heads", "HeadTools24_png"},
    {5, "Guitar", "GuitarTools24_png"},         {7, "Jazz", "JazzTools24_png"},
    {6, "Drums", "DrumTools24_png"},
};

int PaletteRowOf (int paletteId)
{
    for (int r = 0; r < kPaletteCount; ++r)
        if (ToolPaletteTable[r].id == paletteId)
            return r;
    // Row 0 is also the true answer for id 12, so a caller cannot tell an unknown id from that one
    // by the result.
    return 0;
}

namespace
{
// Rows 0 to 8 must remain the plain note values, because ToolTipName derives the rest names from
// them by position.
const TToolName kNotes[] = {
    {0, "Double Whole Note (0)"}, {1, "Whole Note (1)"}, {2, "Half Note (2)"}, {3, "Quarter Note (4)"},
    {4, "Eighth Note (8)"}, {5, "Sixteenth Note (6)"}, {6, "Thirty Second Note (5)"}, {7, "Sixty Fourth Note"},
    {8, "One Twenty Eighth Note"}, {9, "Single Dot (.)"}, {10, "Double Dots"}, {11, "Triple Dots"},
    {12, "Tuplet"}, {13, "Grace Note (g)"}, {14, "Sharp (s)"}, {15, "Flat (f)"}, {16, "Natural"},
    {17, "Double Sharp"}, {18, "Double Flat"}, {19, "Sharp Caution"}, {20, "Flat Caution"},
    {21, "Natural Caution"}, {21, "Double Sharp Caution"}, {23, "Double Flat Caution"},
    {24, "Natural Caution"}, {25, "Slash Head"}, {26, "Rhythmic Head"},
};
const TToolName kGroups[] = {
    {0, "Dotted Tie"}, {1, "Tie"}, {2, "Dashed Slur"}, {3, "Slur"}, {4, "Glissando-Straight"},
    {5, "Glissando-Wavy"}, {6, "Tuplet"}, {7, "Tuplet Dialog"}, {8, "Ottava Up"}, {9, "Ottava Down"},
    {10, "Pedal Mark"}, {11, "Half Pedal Mark"}, {12, "Pedal Mark Extended"}, {13, "Parentheses"},
    {14, "Harp Pedal Marking"}, {15, "Brace"}, {16, "Bracket"},
};
// Ids here do not follow the rows: row 15, Snap Pizzicato, has id 52. A tool number has to go
// through PaletteSymbolOf before it is used as a symbol type.
const TToolName kArticulations[] = {
    {16, "Accent"}, {17, "Accent Dot"}, {18, "Heavy Accent"}, {19, "Marcato"}, {20, "Marcato Dot"},
    {21, "Heavier Marcato"}, {22, "Marcato Inverted"}, {23, "Marcato Dot Inverted"}, {24, "Staccatissimo"},
    {25, "Staccato"}, {26, "Tenuto"}, {27, "Up Bow"}, {28, "Down Bow"}, {29, "Up Bow Inverted"},
    {30, "Down Bow Inverted"}, {52, "Snap Pizzicato"}, {36, "Natural Harmonic"}, {37, "Artificial Harmonic"},
    {38, "Plus Sign"}, {32, "Tremolo Eighths"}, {33, "Tremolo Sixteenths"}, {34, "Tremolo Thirty seconds"},
    {35, "Tremolo Sixty Fourths"}, {31, "Arpeggio"}, {53, "Arpeggio Up"}, {54, "Arpeggio Down"},
    {39, "Fermata"}, {40, "Fermata Inverted"}, {41, "Pedal down"}, {42, "Pedal up"}, {43, "Pause"},
    {44, "Grand Pause"}, {45, "Toe Pedal"}, {46, "Heel Pedal"}, {47, "Toe to Heel Pedal"},
    {48, "Heel to Toe Pedal"},
};
// Rows 13 and 14 carry ids 14 and 13, so even here a row number cannot stand in for the id.
const TToolName kOrnaments[] = {
    {0, "Major Trill"}, {1, "Minor Trill"}, {2, "Trill Section"}, {3, "Inverted Mordent"}, {4, "Mordent"},
    {5, "Long Inverted Mordent"}, {6, "Turn"}, {7, "Open String"}, {8, "Finger 1"}, {9, "Finger 2"},
    {10, "Finger 3"}, {11, "Finger 4"}, {12, "Finger 5"}, {14, "Sharp Accidental for Trill"},
    {13, "Flat Accidental for Trill"}, {15, "Natural Accidental for Trill"},
};
const TToolName kHeads[] = {
    {0, "Standard Head"}, {1, "Invisible Head"}, {2, "Rhythmic"}, {3, "Chord Slash"}, {4, "Percussion"},
    {5, "Slashed"}, {6, "Back Slashed"}, {7, "Circle Dot"}, {8, "Sharp"}, {9, "Triangle"}, {10, "Diamond"},
    {11, "Do"}, {12, "Re"}, {13, "Mi"}, {14, "Fa"}, {15, "Sol"}, {16, "La"}, {17, "Ti"},
};
// GetInsertSymbol cuts rows 0 to 25 into groups of eight by position, so inserting a row in the
// middle would shift the type and variant of those after it.
const TToolName kGuitar[] = {
    {0, "Thumb"}, {1, "Index Finger"}, {2, "Middle Finger"}, {3, "Ring Finger"}, {4, "Pinky Finger"},
    {5, "Tap"}, {6, "Hammer"}, {7, "Pluck"}, {8, "1st String"}, {9, "2nd String"}, {10, "3rd String"},
    {11, "4th String"}, {12, "5th String"}, {13, "6th String"}, {14, "7th String"}, {15, "8th String"},
    {16, "Pre-Bend"}, {17, "Bend Up"}, {18, "Pre-Bend Release"}, {19, "Bend Up/Release"},
    {20, "Pre-Bend release Over Time"}, {21, "Bend Up release Over Time"}, {22, "Tremolo"}, {23, "Slide"},
    {24, "Vibrato"}, {25, "Barre at Fret Number"}, {26, "Continue Until"},
};
// ToolTableOfPalette has no case for this table; it is reached by its index through
// ToolNameTables.
const TToolName kGrace[] = {
    {0, "Insert Grace Note"}, {1, "Make Ghost Note"}, {2, "Attach Circle"}, {3, "Attach Plus"},
    {4, "Attach Left"}, {5, "Attach Right"}, {6, "Attach Up Arrow"}, {7, "Attach Down Arrow"},
};
// Each id is 70 plus its row, which lets GetInsertSymbol add 70 instead of looking the row up. A
// new row has to keep to this.
const TToolName kJazz[] = {
    {70, "Plop"}, {71, "Scoop"}, {72, "Lift"}, {73, "Smooth Lift"}, {74, "Doit"}, {75, "Fall"},
    {76, "Smooth Fall"}, {77, "Rough Fall"}, {78, "Flip"}, {79, "Smear"}, {80, "Bend"}, {81, "Turn"},
    {82, "Wave"},
};
const TToolName kDynamics[] = {
    {0, "pianissississimo"}, {1, "pianississimo"}, {2, "pianissimo"}, {3, "piano"}, {4, "mezzo-piano"},
    {5, "mezzo-forte"}, {6, "forte"}, {7, "fortissimo"}, {8, "fortississimo"}, {9, "fortissississimo"},
    {10, "sforzando"}, {11, "forzando"}, {12, "sforzato"}, {13, "sfforzato"}, {14, "forte-piano"},
    {15, "sforzando piano"}, {16, "Crescendo"}, {17, "Decrescendo"}, {18, "Double hairpins"},
    {19, "Crescendo text"}, {20, "Decrescendo text"},
};
const TToolName kGraphics[] = {
    {0, "Rectangle"}, {1, "Rounded Rectangle"}, {2, "Oval"}, {3, "Line"}, {4, "Curve"}, {5, "Wedge"},
    {6, "Symbol Text"}, {7, "Solid, Dashed, or Dotted"}, {8, "Line Thickness"}, {9, "Opaque or Transparent"},
    {10, "Arrows at End Points"}, {11, "Graphic Inport"}, {12, "Graphic Export"},
};
const TToolName kClefs[] = {
    {0, "Treble Clef"}, {1, "Bass Clef"}, {2, "Movable C Clef"}, {3, "Modern Piccolo Clef"},
    {4, "Modern Baritone Clef"}, {5, "Modern Tenor Clef"}, {6, "8va Bassa Clef"}, {7, "Percussion Clef 2"},
    {8, "Percussion Clef 1"}, {9, "Percussion Clef"},
};
const TToolName kBarLines[] = {
    {0, "Standard barline"}, {1, "Double Barline"}, {2, "Fine Barline"}, {3, "Repeat Barline"},
    {4, "Dotted Barline"}, {5, "Single Measure Repeat"}, {6, "Double Measure Repeat"}, {7, "First Ending"},
    {8, "Second Ending"}, {9, "Group as System"}, {10, "Group with Bracket"}, {11, "Group with Brace"},
    {12, "Group with Thin Bracket"}, {13, "Cross Staff Barlines"},
};

// Takes the row count from the array type, so adding a row to a table updates its count.
template <size_t N> constexpr TToolNameTable T (const TToolName (&rows)[N]) { return {rows, (int) N}; }
// The order must match EToolTable, since the enum values are used directly as indexes. The
// declared size does not catch two swapped entries.
const TToolNameTable kTables[kToolTableCount] = {
    T (kNotes), T (kGroups), T (kArticulations), T (kOrnaments), T (kHeads),    T (kGuitar),
    T (kGrace), T (kJazz),   T (kDynamics),      T (kGraphics),  T (kClefs),    T (kBarLines),
};

// Only the row is checked, and one out of range gives null. The table index must already be valid,
// as it is for the constants passed by the callers here.
const TToolName* RowOf (int table, int row)
{
    const auto& t = kTables[table];
    return row >= 0 && row < t.count ? &t.rows[row] : nullptr;
}
} // namespace

const TToolNameTable& ToolNameTables (int table)
{
    // An index out of range is clamped rather than refused: -1 gives the notes table and 99 the
    // bar-line table.
    return kTables[juce::jlimit (0, kToolTableCount - 1, table)];
}

const TToolNameTable* ToolTableOfPalette (int paletteId)
{
    switch (paletteId)
    {
        case kPaletteNotes: return &kTables[kTableNotes];
        case kPaletteGroups: return &kTables[kTableGroups];
        case kPaletteArticulations: return &kTables[kTableArticulations];
        case kPaletteOrnaments: return &kTables[kTableOrnaments];
        case kPaletteHeads: return &kTables[kTableHeads];
        case kPaletteGuitar: return &kTables[kTableGuitar];
        case kPaletteJazz: return &kTables[kTableJazz];
        case kPaletteDynamics: return &kTables[kTableDynamics];
        case kPaletteGraphics: return &kTables[kTableGraphics];
        case kPaletteClefs: return &kTables[kTableClefs];
        case kPaletteBarLines: return &kTables[kTableBarLines];
        default: return nullptr;
    }
}

int PaletteOfCommand (int commandId)
{
    if (commandId < kPaletteCommandFirst || commandId > kPaletteCommandLast)
        return -1;
    // Listed in command-block order, where ornaments come before articulations, the reverse of
    // EToolTable. The range check above keeps the shifted value usable as an index, so a longer
    // command range needs more entries here.
    static constexpr int kBlocks[] = {kPaletteNotes, kPaletteGroups, kPaletteOrnaments, kPaletteArticulations,
                                      kPaletteJazz,  kPaletteGuitar, kPaletteDynamics};
    // For example, 0x5312 is 0x312 past the first command; shifted right by 8 that is 3, the
    // articulations.
    return kBlocks[(commandId - kPaletteCommandFirst) >> 8];
}

juce::String GetPaletteToolName (int commandId)
{
    static constexpr int kNamed[] = {kTableNotes, kTableGroups, kTableOrnaments, kTableArticulations};
    // 0x400 covers four blocks of 256 ids, one for each entry of kNamed; the jazz, guitar and
    // dynamics commands return an empty name.
    if (commandId < kPaletteCommandFirst || commandId >= kPaletteCommandFirst + 0x400)
        return {};
    const int block = (commandId - kPaletteCommandFirst) >> 8;
    // 0x5205 gives block 2 and row 5 of the ornaments, "Long Inverted Mordent".
    const auto* row = RowOf (kNamed[block], commandId & 0xFF);
    return row != nullptr ? juce::String (row->name) : juce::String();
}

juce::String ToolTipName (int paletteId, int toolId)
{
    if (toolId < 0)
        return {};
    if (paletteId == kPaletteNotes)
    {
        // Tool ids 9 to 17 are the rests of the nine note values: id 12 takes row 3, "Quarter Note
        // (4)", and becomes "Quarter Rest (4)". The row is always 0 to 8 here, so the pointer
        // needs no null check.
        if (toolId >= 9 && toolId <= 17)
        {
            const auto* row = RowOf (kTableNotes, toolId - 9);
            return juce::String (row->name).replace ("Note", "Rest");
        }
        // The nine rest ids have no rows of their own, so later ids step back by 9: id 18 is row
        // 9, "Single Dot (.)".
        const auto* row = RowOf (kTableNotes, toolId > 17 ? toolId - 9 : toolId);
        return row != nullptr ? juce::String (row->name) : juce::String();
    }
    const auto* table = ToolTableOfPalette (paletteId);
    if (table == nullptr || toolId >= table->count)
        return {};
    // For the other palettes the tool id is the row position, not the id stored in the row.
    return table->rows[toolId].name;
}

// The command id is taken by value, so a caller may build it from the same variable it passes as
// the type output. The range tests rely on the ornament, articulation, jazz and guitar blocks
// following each other in that order.
void PaletteSymbolOf (int commandId, int& type, int& variant)
{
    const int row = commandId & 0xFF;
    const TToolName* entry = nullptr;
    if (commandId >= cmd::OrnamentPalette && commandId < cmd::ArticulationPalette)
        entry = RowOf (kTableOrnaments, row);
    else if (commandId >= cmd::ArticulationPalette && commandId < cmd::JazzPalette)
        entry = RowOf (kTableArticulations, row);
    else if (commandId >= cmd::JazzPalette && commandId < cmd::GuitarPalette)
        entry = RowOf (kTableJazz, row);
    // A row past the end of its table also leaves both outputs unchanged, so callers should set
    // them beforehand.
    if (entry == nullptr)
        return;
    type = entry->id;
    variant = 0;
}

void GetInsertSymbol (int& type, int& variant)
{
    const auto& t = ToolState();
    type = t.tool;
    variant = t.variant;
    // Outside insert mode, or on a panel tab other than 0, the stored tool and variant are
    // returned untranslated.
    if (t.mode != kModeInsert || t.panelTab != 0)
        return;
    switch (t.palette)
    {
        case kPaletteArticulations:
            // The limit of 256 keeps the sum inside the articulation block; a larger number would
            // run into the next one. Tool 15 becomes symbol 52, while a number with no row stays
            // as it is.
            if (type >= 0 && type < 256)
                PaletteSymbolOf (cmd::ArticulationPalette + type, type, variant);
            break;
        case kPaletteOrnaments:
            if (type >= 0 && type < 256)
                PaletteSymbolOf (cmd::OrnamentPalette + type, type, variant);
            break;
        case kPaletteJazz: type += 70; break;
        case kPaletteGuitar:
            // Rows are split into groups of eight, and the last group has just rows 24 and 25. Row
            // 18 is group 2, giving type 232 and variant 2; row 25 gives type 233 and variant 1.
            // Row 26 is not translated.
            if (type >= 0 && type <= 25)
            {
                static constexpr int kBases[] = {0, 8, 16, 24};
                const int group = type < 24 ? type / 8 : 3;
                // The variant must be computed first, because the next line overwrites the type it
                // is derived from.
                variant = type - kBases[group];
                type = 230 + group;
            }
            break;
        case kPaletteGraphics:
            // Only row 6, "Symbol Text", is turned into a symbol type; the other graphic tools
            // keep their own number and variant.
            if (type == 6)
            {
                type = 250;
                variant = 0;
            }
            break;
        default: break;
    }
}
} // namespace kantorel
