/*
 * Builds the 196 built-in instrument rows from a constant list of texts and a set of functions
 * that work out the numbers from a row's position. FillInstrumentTable asks BuiltInInstrumentRow
 * for the rows in order and stores them in the one shared state that InstrumentTable hands out.
 * Because the numbers come from positions, the order of the literals and the row ranges in the
 * functions must change together. Code that needs the built-in rows in the shared state has to run
 * the fill first.
 */
#include "settings/InstrumentTable.h"

#include <iterator>

namespace kantorel
{
namespace
{
// The single shared instance. Its name is private to this file, so other code reaches it through
// InstrumentTable(). The fill changes it without a lock, so the rows must not be read on another
// thread meanwhile.
InstrumentTableState instrumentTable;

// The text part of a row. The pointers refer to string literals, which live as long as the
// program, so nothing here is owned or freed.
struct TRowLiteral
{
    // Not unique: rows 27 to 31 and row 131 are all "Electric Guitar". Only the row number
    // identifies a row.
    const char* name;
    const char* picture;
    // Not unique either: rows 2, 4 and 5 share one id, so a search by sound id can fit several
    // rows.
    const char* soundId;
};

// Names, pictures and sound ids in row order; the numbers follow from the row (below).
constexpr TRowLiteral kRows[] = {
    {"Grand Piano", "Grand_Piano_01_png", "keyboard.piano.grand"}, // 0
    {"Bright Piano", "Upright_Piano_01_png", "keyboard.piano.grand.bright"}, // 1
    {"Electric Grand", "Grand_Piano_01_png", "keyboard.piano.electric"}, // 2
    {"Honky Tonk Piano", "Upright_Piano_01_png", "keyboard.piano.honky-tonk"}, // 3
    {"Electric Piano", "Keyboard_01_png", "keyboard.piano.electric"}, // 4
    {"Electric Piano", "Keyboard_01_png", "keyboard.piano.electric"}, // 5
    {"Harpsicord", "Harpsicord_01_png", "keyboard.harpsichord.8'"}, // 6
    {"Clavinet", "Clavinet_01_png", "keyboard.clavinet"}, // 7
    {"Celesta", "Celeste_01_png", "keyboard.celesta"}, // 8
    {"Glockenspiel", "Glockenspiel_01_png", "pitched percussion.metal.glockenspiel"}, // 9
    {"Music Box", "Keyboard_01_png", "keyboard.piano.toy"}, // 10
    {"Vibraphone", "Glockenspiel_01_png", "pitched percussion.metal.vibraphone"}, // 11
    {"Marimba", "Xylophone_01_png", "pitched percussion.wood.marimba"}, // 12
    {"Xylophone", "Xylophone_01_png", "pitched percussion.wood.xylophone"}, // 13
    {"Tubular Bells", "Tubular_Bells_01_png", "pitched percussion.metal.bells.tubular bells"}, // 14
    {"Dulcimer", "Acoustic_Guitar_01_png", "guitar.dulcimer"}, // 15
    {"Organ", "Organ_01_png", "keyboard.organ.drawbar"}, // 16
    {"Organ", "Organ_01_png", "keyboard.organ.percussive"}, // 17
    {"Rock Organ", "Organ_01_png", "keyboard.organ.drawbar.with rotary speaker.rock"}, // 18
    {"Pipe Organ", "Organ_01_png", "keyboard.organ.pipe"}, // 19
    {"Organ", "Organ_01_png", "keyboard.organ.reed"}, // 20
    {"Accordion", "Accordion_01_png", "keyboard.organ.reed.accordion"}, // 21
    {"Harmonica", "Harmonica_01_png", "wind.harmonica"}, // 22
    {"Tango Organ", "Harmonica_01_png", "keyboard.organ.tango"}, // 23
    {"Classical Guitar", "Classical_Guitar_01_png", "guitar.nylon string"}, // 24
    {"Acoustic Guitar", "Acoustic_Guitar_01_png", "guitar.steel string"}, // 25
    {"Electric Jazz Guitar", "Electric_Guitar_02_png", "guitar.electric.jazz"}, // 26
    {"Electric Guitar", "Electric_Guitar_01_png", "guitar.electric"}, // 27
    {"Electric Guitar", "Electric_Guitar_01_png", "guitar.electric.mute"}, // 28
    {"Electric Guitar", "Electric_Guitar_01_png", "guitar.electric.overdrive"}, // 29
    {"Electric Guitar", "Electric_Guitar_01_png", "guitar.electric.distortion"}, // 30
    {"Electric Guitar", "Electric_Guitar_01_png", "guitar.electric.harmonic"}, // 31
    {"Acoustic Bass", "Bass_Guitar_01_png", "guitar.bass.acoustic"}, // 32
    {"Electric Bass", "Bass_Guitar_01_png", "guitar.bass.electric.finger"}, // 33
    {"Electric Bass", "Bass_Guitar_01_png", "guitar.bass.electric.pick"}, // 34
    {"Fretless Bass", "Bass_Guitar_01_png", "guitar.bass.electric.retless"}, // 35
    {"Electric Bass", "Bass_Guitar_01_png", "guitar.bass.electric.slap"}, // 36
    {"Electric Bass", "Bass_Guitar_01_png", "guitar.bass.electric.pop"}, // 37
    {"Synth Bass", "Bass_Guitar_01_png", "guitar.bass.synth"}, // 38
    {"Synth Bass", "Bass_Guitar_01_png", "guitar.bass.synth"}, // 39
    {"Violin", "Violin_01_png", "strings.violin"}, // 40
    {"Viola", "Viola_01_png", "strings.viola"}, // 41
    {"Cello", "Cello_01_png", "strings.violoncello"}, // 42
    {"Double Bass", "Double_Bass_01_png", "strings.bass"}, // 43
    {"Strings", "Violin_01_png", "strings.string orchestra.tremolo"}, // 44
    {"Strings", "Violin_01_png", "strings.string orchestra.pizzicato"}, // 45
    {"Harp", "Harp_01_png", "pitched percussion.stringed.harp"}, // 46
    {"Timpani", "Timpani_01_png", "pitched percussion.drum.timpani"}, // 47
    {"Strings", "Violin_01_png", "strings.string orchestra"}, // 48
    {"Strings", "Violin_01_png", "strings.string orchestra"}, // 49
    {"Strings", "Violin_01_png", "strings.string orchestra.synth"}, // 50
    {"Strings", "Violin_01_png", "strings.string orchestra.synth"}, // 51
    {"Choir", "Chorus_01_png", "voice.ensemble.ah"}, // 52
    {"Male Vocal", "Male_Vocal_01_png", "voice.male.ah"}, // 53
    {"Female Vocal", "Female_Vocal_01_png", "voice.femal.ah"}, // 54
    {"Choir", "Chorus_01_png", "voice.ensemble.oo"}, // 55
    {"Male Vocal", "Chorus_01_png", "voice.male.oo"}, // 56
    {"Female Vocal", "Chorus_01_png", "voice.female.oo"}, // 57
    {"Synth Voice", "Chorus_01_png", "voice.synth"}, // 58
    {"Orchestra Hit", "Female_Vocal_01_png", "orchestra.hit"}, // 59
    {"Trumpet", "Trumpet_01_png", "brass.trumpets.trumpet"}, // 60
    {"Trombone", "Trombone_01_png", "brass.trombones.trombone"}, // 61
    {"Tuba", "Tuba_01_png", "brass.tubas.tuba"}, // 62
    {"Trumpet", "Trumpet_01_png", "brass.trumpets.trumpet.mute"}, // 63
    {"French Horn", "French_Horn_01_png", "brass.horns.french horn"}, // 64
    {"Flugelhorn", "Flugelhorn_01_png", "brass.trumpets.flugel horn"}, // 65
    {"Bass Trombone", "Bass_Trombone_01_png", "brass.trombones.bass"}, // 66
    {"Euphonium", "Euphonium_01_png", "brass.tubas.euphonium"}, // 67
    {"Baritone Horn", "Euphonium_01_png", "brass.tubas.baritone horn"}, // 68
    {"Brass Section", "Trumpet_01_png", "brass.brass group.horn section"}, // 69
    {"Synth Brass", "Trumpet_01_png", "brass.brass group.synth"}, // 70
    {"Synth Brass", "Trumpet_01_png", "brass.brass group.synth"}, // 71
    {"Soprano Sax", "Soprano_Sax_01_png", "wind.saxophones.mezzo-soprano"}, // 72
    {"Alto Sax", "Alto_Sax_01_png", "wind.saxophones.alto"}, // 73
    {"Tenor Sax", "Tenor_Sax_01_png", "wind.saxophones.tenor"}, // 74
    {"Baritone Sax", "Baritone_Sax_01_png", "wind.saxophones.baritone"}, // 75
    {"Oboe", "Oboe_01_png", "wind.oboes.oboe"}, // 76
    {"English Horn", "English_Horn_01_png", "wind.oboes.english horn"}, // 77
    {"Bassoon", "Bassoon_01_png", "wind.bassoons.bassoon"}, // 78
    {"Conta Bassoon", "Contra_Bassoon_01_png", "wind.bassoons.contrabassoon"}, // 79
    {"Clarinet", "Clarinet_01_png", "wind.clarinets.clarinet"}, // 80
    {"Alto Clarinet", "Alto_Clarinet_01_png", "wind.clarinets.alto"}, // 81
    {"Bass Clarinet", "Bass_Clarinet_01_png", "wind.clarinets.bass"}, // 82
    {"Piccolo", "Piccolo_01_png", "wind.flutes.flute.piccolo"}, // 83
    {"Flute", "Flute_01_png", "wind.flutes.flute"}, // 84
    {"Recorder", "Recorder_01_png", "wind.flutes.recorder.descant"}, // 85
    {"Pan Flute", "Flute_01_png", "wind.flutes.breathy.pan pipe"}, // 86
    {"Blown Bottle", "Flute_01_png", "wind.flutes.whistle.*"}, // 87
    {"Shakuhachi", "Shakuhachi_01_png", "wind.flutes.breathy.blown bottle"}, // 88
    {"Whistle", "Flute_01_png", "wind.flutes.whistle.*"}, // 89
    {"Ocarina", "Ocarina_01_png", "wind.flutes.breathy.ocarina"}, // 90
    {"Lead 1", "Keyboard_01_png", "synth.tone.thin.square"}, // 91
    {"Lead 2", "Keyboard_01_png", "synth.tone.fat.sawtooth"}, // 92
    {"Lead 3", "Keyboard_01_png", "wind.flutes.flute.ensemble.synth.calliope"}, // 93
    {"Lead 4", "Keyboard_01_png", "guitar.electric.synth.chiff"}, // 94
    {"Lead 5", "Keyboard_01_png", "guitar.electric.synth.charang"}, // 95
    {"Lead 6", "Keyboard_01_png", "voice.synth.ensemble.oo"}, // 96
    {"Lead 7", "Keyboard_01_png", "brass.brass group.synth.fifths"}, // 97
    {"Lead 8", "Keyboard_01_png", "guitar.bass.synth.bass+lead"}, // 98
    {"Pad 1", "Keyboard_01_png", "keyboard.piano.synth.new age"}, // 99
    {"Pad 2", "Keyboard_01_png", "synth.pad.warm.static"}, // 100
    {"Pad 3", "Keyboard_01_png", "brass.brass group.synth.polysynth"}, // 101
    {"Pad 4", "Keyboard_01_png", "voice.synth.ensemble.ah"}, // 102
    {"Pad 5", "Keyboard_01_png", "synth.pad.warm.static.bowed"}, // 103
    {"Pad 6", "Keyboard_01_png", "synth.pad.bright.metallic.shimmering"}, // 104
    {"Pad 7", "Keyboard_01_png", "voice.synth.ensemble.ah.halo"}, // 105
    {"Pad 8", "Keyboard_01_png", "synth.sweep"}, // 106
    {"Fx 1", "Keyboard_01_png", "synth.sweep.rain"}, // 107
    {"Fx 2", "Keyboard_01_png", "synth.sweep.soundtrack"}, // 108
    {"Fx 3", "Keyboard_01_png", "pitched percussion.metal.bells.synth.crystal"}, // 109
    {"Fx 4", "Keyboard_01_png", "keyboard.piano.synth.atmosphere"}, // 110
    {"Fx 5", "Keyboard_01_png", "voice.synth.ensemble.ah.brightness"}, // 111
    {"Fx 6", "Keyboard_01_png", "synth.sweep.goblins"}, // 112
    {"Fx 7", "Keyboard_01_png", "voice.synth.ensemble.ah.echoes"}, // 113
    {"Fx 8", "Keyboard_01_png", "synth.pad.bright.static.sci-fi"}, // 114
    {"Sitar", "Sitar_01_png", "guitar.sitar"}, // 115
    {"Banjo", "Banjo_01_png", "guitar.steel string.banjo"}, // 116
    {"Shamisen", "Shamisen_01_png", "guitar.shamisen"}, // 117
    {"Koto", "Koto_01_png", "guitar.koto"}, // 118
    {"Kalimba", "Kalimba_01_png", "pitched percussion.wood.kalimba"}, // 119
    {"Bagpipe", "Bagpipe_01_png", "wind.pipes.bagpipes.chanter"}, // 120
    {"Fiddle", "Violin_01_png", "strings.fiddle"}, // 121
    {"Shanai", "Shanai_01_png", "wind.oboes.shanai"}, // 122
    {"Tinkle Bell", "Shanai_01_png", "pitched percussion.metal.bells.tinkle bells"}, // 123
    {"Agogo", "Agogo_01_png", "unpitched.metal.bells.high.agogo"}, // 124
    {"Steel Drums", "Bass_Drum_01_png", "pitched percussion.metal.steel drums"}, // 125
    {"Woodblock", "Woodblock_01_png", "pitched percussion.wood.woodblocks"}, // 126
    {"Taiko Drum", "Taiko_Drum_01_png", "pitched percussion.drum.taiko"}, // 127
    {"Melodic Tom", "Bass_Drum_01_png", "unpitched.drum.medium-high.tom-tom"}, // 128
    {"Synth Drum", "Bass_Drum_01_png", "unpitched.drum.synth"}, // 129
    {"Reverse Cymbal", "Cymbals_01_png", "unpitched.metal.cymbal.reverse"}, // 130
    {"Electric Guitar", "Electric_Guitar_01_png", "unpitched.exotic.guitar fret noise"}, // 131
    {"Voice", "Chorus_01_png", "unpitched.exotic.breath noise"}, // 132
    {"Sea Shore", "Chorus_01_png", "unpitched.exotic.seashore"}, // 133
    {"Bird Tweet", "Chorus_01_png", "unpitched.exotic.bird.tweet"}, // 134
    {"Telephone Ring", "Chorus_01_png", "unpitched.exotic.telephone ring"}, // 135
    {"Helicopter", "Chorus_01_png", "unpitched.exotic.helicopter"}, // 136
    {"Applause", "Chorus_01_png", "unpitched.exotic.seashore"}, // 137
    {"Gunshot", "Chorus_01_png", "unpitched.exotic.seashore"}, // 138
    {"Bass Drum", "Bass_Drum_01_png", "unpitched.drum.very low.bass drum"}, // 139
    {"Bass Drum", "Bass_Drum_01_png", "unpitched.drum.very low.kick drum"}, // 140
    {"Snare Drum", "Snare_Drum_01_png", "unpitched.drum.medium.snare drum.snares on.rim.cross stick"}, // 141
    {"Snare Drum", "Snare_Drum_01_png", "unpitched.drum.medium.snare drum.snares on"}, // 142
    {"Hand Clap", "Snare_Drum_01_png", "unpitched.exotic.hand clap"}, // 143
    {"Electric Snare", "Snare_Drum_01_png", "unpitched.drum.snare drum.snares on.electric"}, // 144
    {"Low Floor Tom", "Drum_Set_01_png", "unpitched.drum.very low.tom-tom"}, // 145
    {"Closed Hi-Hat", "Cymbals_01_png", "unpitched.metal.hi-hat.closed"}, // 146
    {"High Floor Tom", "Drum_Set_01_png", "unpitched.drum.low.tom-tom"}, // 147
    {"Pedal Hi-Hat", "Cymbals_01_png", "unpitched.metal.hi-hat.closed.pedal"}, // 148
    {"Low Tom", "Drum_Set_01_png", "unpitched.drum.medium-low.tom-tom"}, // 149
    {"Open Hi-Hat", "Cymbals_01_png", "unpitched.metal.hi-hat.open"}, // 150
    {"Low-Mid Tom", "Cymbals_01_png", "unpitched.drum.medium.tom-tom"}, // 151
    {"Hi-Mid Tom", "Cymbals_01_png", "unpitched.drum.medium-high.tom-tom"}, // 152
    {"Crash Cymbal 1", "Cymbals_01_png", "unpitched.metal.cymbal.crash.high"}, // 153
    {"High Tom", "Cymbals_01_png", "unpitched.drum.high.tom-tom"}, // 154
    {"Ride Cymbal 1", "Cymbals_01_png", "unpitched.metal.cymbal.ride.high"}, // 155
    {"Chinese Cymbal", "Cymbals_01_png", "unpitched.metal.cymbal.chinese"}, // 156
    {"Ride Bell", "Cymbals_01_png", "unpitched.metal.cymbal.ride.bell"}, // 157
    {"Tambourine", "Tambourine_01_png", "unpitched.drum.medium.tambourine.stroke.frame"}, // 158
    {"Splash Cymbal", "Cymbals_01_png", "unpitched.metal.cymbal.splash"}, // 159
    {"Cowbell", "Cymbals_01_png", "unpitched.metal.bells.medium.cowbell"}, // 160
    {"Crash Cymbal 2", "Cymbals_01_png", "unpitched.metal.cymbal.crash.medium"}, // 161
    {"Vibraslap", "Cymbals_01_png", "unpitched.rattle.vibraslap"}, // 162
    {"Ride Cymbal 2", "Cymbals_01_png", "unpitched.metal.cymbal.ride.medium"}, // 163
    {"Hi Bongo", "Cymbals_01_png", "unpitched.drum.high.bongo"}, // 164
    {"Low Bongo", "Cymbals_01_png", "unpitched.drum.medium.bongo"}, // 165
    {"Mute Hi Conga", "Congo_Drums_01_png", "unpitched.drum.medium.conga.mute"}, // 166
    {"Open Hi Conga", "Congo_Drums_01_png", "unpitched.drum.medium.conga"}, // 167
    {"Low Conga", "Congo_Drums_01_png", "unpitched.drum.medium-low.conga"}, // 168
    {"High Timbale", "Cymbals_01_png", "unpitched.drum.medium-high.timbale.rim.stick"}, // 169
    {"Low Timbale", "Cymbals_01_png", "unpitched.drum.medium-low.timbale.rim.stick"}, // 170
    {"High Agogo", "Agogo_01_png", "unpitched.metal.bells.high.agogo"}, // 171
    {"Low Agogo", "Agogo_01_png", "unpitched.metal.bells.medium.agogo"}, // 172
    {"Cabasa", "Cymbals_01_png", "unpitched.rattle.cabasa"}, // 173
    {"Maracas", "Maracas_01_png", "unpitched.rattle.maraca"}, // 174
    {"Short Whistle", "Cymbals_01_png", "unpitched.wind.whistle.police.short"}, // 175
    {"Long Whistle", "Cymbals_01_png", "unpitched.wind.whistle.police.long"}, // 176
    {"Short Guiro", "Cymbals_01_png", "unpitched.wood.medium.guiro.short"}, // 177
    {"Long Guiro", "Cymbals_01_png", "unpitched.wood.medium.guiro.long"}, // 178
    {"Claves", "Cymbals_01_png", "unpitched.wood.claves"}, // 179
    {"Hi Wood Block", "Woodblock_01_png", "unpitched.wood.high.woodblock"}, // 180
    {"Low Wood Block", "Woodblock_01_png", "unpitched.wood.low.woodblock"}, // 181
    {"Mute Cuica", "Cymbals_01_png", "unpitched.drum.medium-high.cuica.muted"}, // 182
    {"Open Cuica", "Cymbals_01_png", "unpitched.drum.medium-low.cuica.open"}, // 183
    {"Mute Triangle", "Triangle_01_png", "unpitched.metal.bells.high.triangle.muted"}, // 184
    {"Open Triangle", "Triangle_01_png", "unpitched.metal.bells.high.triangle.open"}, // 185
    {"Drum Set", "Drum_Set_01_png", "unpitched.drum"}, // 186
    {"Percussion", "Drum_Set_02_png", "unpitched.drum"}, // 187
    {"Triangle", "Triangle_01_png", "unpitched.metal.bells.high.triangle"}, // 188
    {"Castanets", "Castanet_01_png", "unpitched.wood.high.casanets"}, // 189
    {"Maracas", "Maracas_01_png", "unpitched.wood.high.maracas"}, // 190
    {"Conga Drums", "Congo_Drums_01_png", "unpitched.drum.medium.conga"}, // 191
    {"Tambourine", "Tambourine_01_png", "unpitched.drum.medium.tambourine.stroke.frame"}, // 192
    {"Cymbals", "Cymbals_01_png", "unpitched.metal.cymbal.crash.high"}, // 193
    {"Chimes", "Chimes_01_png", "unpitched.wood.high.casanets"}, // 194
    {"Wind Chimes", "Wind_Chimes_01_png", "unpitched.wood.high.casanets"}, // 195
};
// Stops the build when a literal is added or removed without changing the count, which would let
// BuiltInInstrumentRow index past the list or miss its end. It cannot notice reordered literals: a
// moved text would silently take the numbers of its new position.
static_assert (std::size (kRows) == kInstrumentRowCount);

// Rows 0-138 hold the 128 programs in ascending order, eleven of them twice or thrice.
int ProgramOfRow (int r)
{
    // The tests run in ascending order and each relies on the earlier ones having returned, so "r
    // <= 54" below means only rows 53 and 54. Up to row 52 row and program are equal. Where
    // several rows share a program, the offset between row and program grows by the number of
    // repeats.
    if (r <= 52)
        return r;
    if (r <= 54)
        return 52;
    if (r <= 57)
        return 53;
    // Four rows have repeated a program by now (53, 54, 56 and 57), hence the offset of 4: row 58
    // gives 54 and row 64 gives 60.
    if (r <= 64)
        return r - 4;
    // Rows 65 to 68 step back to programs already used: row 65 gives 56 like row 60, and rows 66
    // to 68 give 57 like row 61. A search by program from row 0 upwards therefore meets rows 60
    // and 61 first.
    if (r == 65)
        return 56;
    if (r <= 68)
        return 57;
    // Those four repeats raise the offset to 8, and the numbering goes on where row 64 left it:
    // row 69 gives 61 and row 78 gives 70.
    if (r <= 78)
        return r - 8;
    if (r == 79)
        return 70;
    if (r <= 82)
        return 71;
    // Row 79 repeats 70, and rows 80 to 82 share 71, which adds three more repeats and makes the
    // offset 11. Row 83 gives 72 and row 138 gives 127, the highest MIDI program number counted
    // from 0.
    if (r <= 138)
        return r - 11;
    // Rows from 139 on have no program; DrumKeyOfRow gives them a value instead.
    return -1;
}

int DrumKeyOfRow (int r)
{
    // The boundary is the same as in ProgramOfRow, so for a row of the table exactly one of
    // program and drum key is -1. Moving the boundary in one function means moving it in the
    // other.
    if (r <= 138)
        return -1;
    if (r <= 185)
        return r - 104; // the General MIDI percussion keys 35-81 in key order
    // Rows 186 to 195 lie past the run of keys. Row 188 gets 80, the same key as row 184, and the
    // other nine get 0. To tell these rows from program rows, compare the key with -1, since a
    // test for a key above 0 would miss those nine.
    return r == 188 ? 80 : 0;
}

// Tells whether a row lies in one of the listed ranges. Both ends are included, so a single row is
// written as { 13, 13 }. The ranges need no order, and an empty list gives false.
bool InRows (int r, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [first, last] : ranges)
        if (r >= first && r <= last)
            return true;
    return false;
}

// Sorts a row into a family number by its position. The ranges of the different tests do not
// overlap, so their order has no effect now; if an edit makes two overlap, the earlier test wins.
// The value 4 is not returned for any row.
int FamilyOfRow (int r)
{
    // Row 88 is left out between the two ranges because it belongs to family 8 below, together
    // with row 90.
    if (InRows (r, { { 72, 87 }, { 89, 89 } }))
        return 0;
    if (InRows (r, { { 60, 71 } }))
        return 1;
    // Rows 46 and 47 interrupt the strings: the harp goes to family 5 and the timpani to family 3.
    if (InRows (r, { { 40, 45 }, { 48, 51 } }))
        return 2;
    // Besides the percussion rows from 139 on, this takes in single rows from the program part,
    // such as the xylophone (13), so family 3 does not imply that a row has a drum key.
    if (InRows (r, { { 13, 13 }, { 47, 47 }, { 123, 130 }, { 139, 195 } }))
        return 3;
    if (InRows (r, { { 0, 12 }, { 16, 20 }, { 46, 46 } }))
        return 5;
    // Row 131 carries the name "Electric Guitar" and joins the guitars and basses, although its
    // neighbours up to 138 are sound effects; row 132, "Voice", likewise joins the voices below.
    if (InRows (r, { { 24, 39 }, { 131, 131 } }))
        return 6;
    if (InRows (r, { { 52, 59 }, { 132, 132 } }))
        return 7;
    if (InRows (r, { { 14, 15 }, { 21, 23 }, { 88, 88 }, { 90, 90 }, { 115, 122 } }))
        return 8;
    if (InRows (r, { { 91, 114 } }))
        return 9;
    // Also the result for any row the tests above fail to list, so a row added without a range
    // would end up here unnoticed.
    return 10; // 133-138
}

// Gives the value stored in the row's code field, again by position. It is worked out separately
// from the family, so a change to the ranges of one does not carry over to the other.
int ClefOfRow (int r)
{
    if (InRows (r, { { 32, 39 }, { 43, 43 }, { 61, 61 }, { 66, 67 }, { 78, 79 } }))
        return 1;
    if (r == 42)
        return 3;
    // Close to the rows of family 3 but not the same: rows 13 and 123 are in that family and yet
    // fall through to 0.
    if (InRows (r, { { 47, 47 }, { 124, 130 }, { 139, 195 } }))
        return 11;
    // The default for rows in none of the lists, such as the violin (40) or the flute (84).
    return 0;
}
} // namespace

// Returns a reference to the shared state itself, so changes made through it are seen by later
// callers. It does not fill the rows; that takes a call of FillInstrumentTable.
InstrumentTableState& InstrumentTable()
{
    return instrumentTable;
}

// Puts one row together from its literal and the position functions, without touching the shared
// table, so it gives the built-in values even after the shared rows were changed. Row 65, for
// example, becomes "Flugelhorn" with family 1, code 0, program 56 and drum key -1; row 139 becomes
// "Bass Drum" with family 3, code 11, program -1 and drum key 35.
TInstrumentRow BuiltInInstrumentRow (int r)
{
    // A number outside the table falls back to row 0, so both -1 and 196 give "Grand Piano". The
    // caller gets no sign of this and must check the range itself if the difference matters. The
    // check has to come before the list is indexed and before the position functions, which do not
    // test for such numbers.
    if (r < 0 || r >= kInstrumentRowCount)
        r = 0;
    const auto& lit = kRows[r];
    TInstrumentRow row;
    row.displayName = juce::String::fromUTF8 (lit.name);
    row.picture = juce::String::fromUTF8 (lit.picture);
    row.family = FamilyOfRow (r);
    // The narrowing casts lose nothing: the codes run from 0 to 11 and the programs from -1 to
    // 127.
    row.code = (int16_t) ClefOfRow (r);
    row.program = (int16_t) ProgramOfRow (r);
    row.soundId = juce::String::fromUTF8 (lit.soundId);
    row.drumKey = DrumKeyOfRow (r);
    return row;
}

// Sets the shared table back to the built-in rows. It can be called again at any time, but changes
// made to the rows are lost and references into them become invalid.
void FillInstrumentTable()
{
    auto& rows = InstrumentTable().rows;
    // Without this a second call would append another 196 rows behind the first.
    rows.clear();
    rows.reserve (kInstrumentRowCount);
    // Rows are added in ascending order so that the index in the shared table equals the row
    // number that the position functions use.
    for (int r = 0; r < kInstrumentRowCount; ++r)
        rows.push_back (BuiltInInstrumentRow (r));
}
} // namespace kantorel
