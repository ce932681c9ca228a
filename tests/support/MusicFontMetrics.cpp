// Generated from bravura_metadata.json (glyphAdvanceWidths, glyphBBoxes and
// engravingDefaults of the bundled Bravura); code points checked against the font's
// outlines.

#include "support/MusicFontMetrics.h"

#include <cstring>

namespace kantorel::test
{
namespace
{
// Holds the glyph metrics and engraving defaults that tests measure against, as constant data with
// read-only access. Both glyph lookups walk the same vector from the top and hand back a pointer
// into it, while the full list goes out as a reference to that vector, so nothing is copied and no
// caller owns a result. The engraving defaults sit apart in a static of their own. The vector is
// filled during static initialisation, so the glyph functions count on being called after that, as
// from a running test. Rows ascend by code point, and no code or name occurs twice.
const std::vector<GlyphMetrics> table = {
    { 0xE000, "brace", 0.336, { 0.008, 0.0 }, { 0.328, 3.988 } },
    { 0xE001, "reversedBrace", 0.38, { 0.032, 0.0 }, { 0.352, 3.988 } },
    { 0xE002, "bracket", 2.232, { 0.0, -1.272 }, { 1.876, 5.284 } },
    { 0xE003, "bracketTop", 1.876, { 0.0, 0.0 }, { 1.876, 1.18 } },
    { 0xE004, "bracketBottom", 1.876, { 0.0, -1.18 }, { 1.876, 0.0 } },
    { 0xE005, "reversedBracketTop", 1.876, { 0.0, 0.0 }, { 1.876, 1.18 } },
    { 0xE006, "reversedBracketBottom", 1.876, { 0.0, -1.18 }, { 1.876, 0.0 } },
    { 0xE007, "systemDivider", 4.232, { 0.0, -0.272 }, { 4.232, 4.24 } },
    { 0xE030, "barlineSingle", 0.144, { 0.0, 0.0 }, { 0.144, 4.0 } },
    { 0xE031, "barlineDouble", 0.576, { 0.0, 0.0 }, { 0.576, 4.0 } },
    { 0xE032, "barlineFinal", 0.916, { 0.0, 0.0 }, { 0.912, 4.0 } },
    { 0xE033, "barlineReverseFinal", 0.912, { 0.0, 0.0 }, { 0.912, 4.0 } },
    { 0xE034, "barlineHeavy", 0.5, { 0.0, 0.0 }, { 0.5, 4.0 } },
    { 0xE035, "barlineHeavyHeavy", 1.372, { 0.0, 0.0 }, { 1.372, 4.0 } },
    { 0xE036, "barlineDashed", 0.144, { 0.0, 0.0 }, { 0.144, 4.0 } },
    { 0xE037, "barlineDotted", 0.196, { 0.0, 0.0 }, { 0.196, 3.988 } },
    { 0xE040, "repeatLeft", 1.472, { 0.0, 0.0 }, { 1.464, 4.0 } },
    { 0xE041, "repeatRight", 1.468, { 0.004, 0.0 }, { 1.468, 4.0 } },
    { 0xE042, "repeatRightLeft", 2.432, { 0.004, 0.0 }, { 2.432, 4.0 } },
    { 0xE043, "repeatDots", 0.4, { 0.0, 1.272 }, { 0.4, 2.68 } },
    { 0xE044, "repeatDot", 0.4, { 0.0, -0.2 }, { 0.4, 0.2 } },
    { 0xE045, "dalSegno", 4.328, { 0.044, -0.036 }, { 4.328, 1.768 } },
    { 0xE046, "daCapo", 4.332, { 0.044, -0.036 }, { 4.328, 1.768 } },
    { 0xE047, "segno", 2.228, { 0.016, -0.108 }, { 2.2, 3.036 } },
    { 0xE048, "coda", 3.816, { -0.016, -0.632 }, { 3.82, 3.592 } },
    { 0xE049, "codaSquare", 3.276, { 0.0, -0.616 }, { 3.288, 3.612 } },
    { 0xE050, "gClef", 2.684, { 0.0, -2.632 }, { 2.684, 4.392 } },
    { 0xE051, "gClef15mb", 2.684, { 0.0, -3.524 }, { 2.684, 4.392 } },
    { 0xE052, "gClef8vb", 2.656, { 0.0, -3.512 }, { 2.684, 4.392 } },
    { 0xE053, "gClef8va", 2.684, { 0.0, -2.632 }, { 2.684, 5.28 } },
    { 0xE054, "gClef15ma", 2.684, { 0.0, -2.632 }, { 2.684, 5.276 } },
    { 0xE05C, "cClef", 2.796, { 0.0, -2.024 }, { 2.796, 2.024 } },
    { 0xE062, "fClef", 2.736, { -0.02, -2.54 }, { 2.736, 1.048 } },
    { 0xE063, "fClef15mb", 2.736, { -0.02, -2.968 }, { 2.736, 1.048 } },
    { 0xE064, "fClef8vb", 2.736, { -0.02, -2.976 }, { 2.736, 1.048 } },
    { 0xE065, "fClef8va", 2.736, { -0.02, -2.54 }, { 2.736, 1.98 } },
    { 0xE066, "fClef15ma", 2.736, { -0.02, -2.54 }, { 2.736, 1.984 } },
    { 0xE069, "unpitchedPercussionClef1", 1.528, { 0.0, -1.0 }, { 1.528, 1.0 } },
    { 0xE06A, "unpitchedPercussionClef2", 1.248, { 0.0, -1.86 }, { 1.248, 1.844 } },
    { 0xE06D, "6stringTabClef", 1.636, { -0.012, -2.992 }, { 1.632, 3.056 } },
    { 0xE06E, "4stringTabClef", 1.084, { -0.012, -2.032 }, { 1.088, 2.016 } },
    { 0xE080, "timeSig0", 1.88, { 0.08, -1.0 }, { 1.8, 1.004 } },
    { 0xE081, "timeSig1", 1.336, { 0.08, -1.0 }, { 1.256, 1.004 } },
    { 0xE082, "timeSig2", 1.784, { 0.08, -1.028 }, { 1.704, 1.016 } },
    { 0xE083, "timeSig3", 1.684, { 0.08, -1.004 }, { 1.604, 0.996 } },
    { 0xE084, "timeSig4", 1.88, { 0.08, -1.0 }, { 1.8, 1.004 } },
    { 0xE085, "timeSig5", 1.612, { 0.08, -1.004 }, { 1.532, 0.984 } },
    { 0xE086, "timeSig6", 1.736, { 0.08, -0.996 }, { 1.656, 1.004 } },
    { 0xE087, "timeSig7", 1.764, { 0.08, -1.0 }, { 1.684, 0.996 } },
    { 0xE088, "timeSig8", 1.744, { 0.08, -1.036 }, { 1.664, 1.036 } },
    { 0xE089, "timeSig9", 1.736, { 0.08, -0.996 }, { 1.656, 1.004 } },
    { 0xE08A, "timeSigCommon", 1.696, { 0.02, -0.996 }, { 1.696, 1.004 } },
    { 0xE08B, "timeSigCutCommon", 1.668, { 0.0, -1.436 }, { 1.672, 1.444 } },
    { 0xE08C, "timeSigPlus", 2.0, { -0.004, -1.0 }, { 1.996, 1.0 } },
    { 0xE0A0, "noteheadDoubleWhole", 2.396, { 0.0, -0.62 }, { 2.396, 0.62 } },
    { 0xE0A1, "noteheadDoubleWholeSquare", 1.664, { 0.0, -0.76 }, { 1.664, 0.792 } },
    { 0xE0A2, "noteheadWhole", 1.688, { 0.0, -0.5 }, { 1.688, 0.5 } },
    { 0xE0A3, "noteheadHalf", 1.18, { 0.0, -0.5 }, { 1.18, 0.5 } },
    { 0xE0A4, "noteheadBlack", 1.18, { 0.0, -0.5 }, { 1.18, 0.5 } },
    { 0xE0A9, "noteheadXBlack", 1.16, { 0.0, -0.5 }, { 1.16, 0.5 } },
    { 0xE1D0, "noteDoubleWhole", 2.62, { 0.0, -0.672 }, { 2.62, 0.68 } },
    { 0xE1D1, "noteDoubleWholeSquare", 2.132, { 0.0, -0.76 }, { 1.664, 0.792 } },
    { 0xE1D2, "noteWhole", 1.836, { 0.0, -0.548 }, { 1.836, 0.544 } },
    { 0xE1D3, "noteHalfUp", 1.364, { 0.0, -0.58 }, { 1.364, 3.5 } },
    { 0xE1D4, "noteHalfDown", 1.364, { 0.0, -3.5 }, { 1.364, 0.58 } },
    { 0xE1D5, "noteQuarterUp", 1.328, { 0.0, -0.564 }, { 1.328, 3.5 } },
    { 0xE1D6, "noteQuarterDown", 1.328, { 0.0, -3.5 }, { 1.328, 0.564 } },
    { 0xE1D7, "note8thUp", 2.264, { 0.0, -0.552 }, { 2.264, 3.492 } },
    { 0xE1D8, "note8thDown", 1.328, { 0.0, -3.528 }, { 1.328, 0.564 } },
    { 0xE1D9, "note16thUp", 2.324, { 0.0, -0.552 }, { 2.324, 3.492 } },
    { 0xE1DA, "note16thDown", 1.328, { 0.0, -3.532 }, { 1.328, 0.564 } },
    { 0xE1E7, "augmentationDot", 0.4, { 0.0, -0.2 }, { 0.4, 0.2 } },
    { 0xE220, "tremolo1", 0.6, { -0.6, -0.372 }, { 0.6, 0.376 } },
    { 0xE221, "tremolo2", 0.596, { -0.604, -0.748 }, { 0.596, 0.748 } },
    { 0xE222, "tremolo3", 0.6, { -0.6, -1.12 }, { 0.6, 1.112 } },
    { 0xE223, "tremolo4", 0.596, { -0.6, -1.48 }, { 0.6, 1.496 } },
    { 0xE224, "tremolo5", 0.596, { -0.604, -1.84 }, { 0.6, 1.88 } },
    { 0xE240, "flag8thUp", 1.056, { 0.0, -3.240768470618394 }, { 1.056, 0.03521239682756091 } },
    { 0xE241, "flag8thDown", 1.224, { 0.0, -0.0575672 }, { 1.224, 3.232896633157715 } },
    { 0xE242, "flag16thUp", 1.116, { 0.0, -3.252 }, { 1.116, 0.008 } },
    { 0xE243, "flag16thDown", 1.168, { -1.9418183745617774e-05, -0.03601094374150052 }, { 1.1635806326044895, 3.2480256 } },
    { 0xE244, "flag32ndUp", 1.048, { 0.0, -3.248 }, { 1.044, 0.596 } },
    { 0xE245, "flag32ndDown", 1.096, { 0.0, -0.687477099907407 }, { 1.092, 3.248 } },
    { 0xE246, "flag64thUp", 1.048, { 0.0, -3.248 }, { 1.044, 1.387108 } },
    { 0xE247, "flag64thDown", 1.1, { 0.0, -1.5040263329569774 }, { 1.092, 3.248 } },
    { 0xE248, "flag128thUp", 1.036, { 0.0, -3.248 }, { 1.044, 2.1320003247537183 } },
    { 0xE249, "flag128thDown", 1.1, { 0.0, -2.320034471092627 }, { 1.092, 3.248 } },
    { 0xE250, "flagInternalUp", 1.064, { 0.0, -2.08 }, { 1.056, 0.044 } },
    { 0xE251, "flagInternalDown", 1.2, { -1.556769638829293e-05, -0.08400221704258153 }, { 1.2, 2.284 } },
    { 0xE260, "accidentalFlat", 0.904, { 0.0, -0.7 }, { 0.904, 1.756 } },
    { 0xE261, "accidentalNatural", 0.672, { 0.0, -1.34 }, { 0.672, 1.364 } },
    { 0xE262, "accidentalSharp", 0.996, { 0.0, -1.392 }, { 0.996, 1.4 } },
    { 0xE263, "accidentalDoubleSharp", 1.0, { 0.0, -0.5 }, { 0.988, 0.508 } },
    { 0xE264, "accidentalDoubleFlat", 1.652, { 0.0, -0.7 }, { 1.644, 1.748 } },
    { 0xE265, "accidentalTripleSharp", 2.052, { 0.0, -1.392 }, { 2.052, 1.4 } },
    { 0xE266, "accidentalTripleFlat", 2.4, { 0.0, -0.7 }, { 2.384, 1.756 } },
    { 0xE280, "accidentalQuarterToneFlatStein", 0.908, { 0.004, -0.7 }, { 0.908, 1.756 } },
    { 0xE281, "accidentalThreeQuarterTonesFlatZimmermann", 1.864, { 0.004, -0.7 }, { 1.864, 1.756 } },
    { 0xE282, "accidentalQuarterToneSharpStein", 0.716, { 0.0, -1.412 }, { 0.716, 1.228 } },
    { 0xE283, "accidentalThreeQuarterTonesSharpStein", 1.268, { 0.012, -1.388 }, { 1.268, 1.476 } },
    { 0xE4A0, "articAccentAbove", 1.356, { 0.0, 0.004 }, { 1.356, 0.98 } },
    { 0xE4A1, "articAccentBelow", 1.356, { 0.0, -0.976 }, { 1.356, 0.0 } },
    { 0xE4A2, "articStaccatoAbove", 0.336, { 0.0, 0.0 }, { 0.336, 0.336 } },
    { 0xE4A3, "articStaccatoBelow", 0.336, { 0.0, -0.336 }, { 0.336, 0.0 } },
    { 0xE4A4, "articTenutoAbove", 1.352, { -0.004, 0.0 }, { 1.352, 0.192 } },
    { 0xE4A5, "articTenutoBelow", 1.352, { -0.004, -0.192 }, { 1.352, 0.0 } },
    { 0xE4A6, "articStaccatissimoAbove", 0.408, { 0.004, -0.008 }, { 0.4, 1.172 } },
    { 0xE4A7, "articStaccatissimoBelow", 0.408, { 0.004, -1.18 }, { 0.4, 0.0 } },
    { 0xE4AC, "articMarcatoAbove", 0.944, { -0.004, -0.004 }, { 0.94, 1.012 } },
    { 0xE4AD, "articMarcatoBelow", 0.944, { -0.004, -1.016 }, { 0.94, 0.0 } },
    { 0xE4C0, "fermataAbove", 2.42, { 0.012, -0.012 }, { 2.42, 1.316 } },
    { 0xE4C1, "fermataBelow", 2.42, { 0.012, -1.328 }, { 2.42, 0.0 } },
    { 0xE4E2, "restDoubleWhole", 0.504, { 0.0, 0.0 }, { 0.5, 1.0 } },
    { 0xE4E3, "restWhole", 1.132, { 0.0, -0.54 }, { 1.128, 0.036 } },
    { 0xE4E4, "restHalf", 1.132, { 0.0, -0.008 }, { 1.128, 0.568 } },
    { 0xE4E5, "restQuarter", 1.08, { 0.004, -1.5 }, { 1.08, 1.492 } },
    { 0xE4E6, "rest8th", 1.0, { 0.0, -1.004 }, { 0.988, 0.696 } },
    { 0xE4E7, "rest16th", 1.28, { 0.0, -2.0 }, { 1.28, 0.716 } },
    { 0xE4E8, "rest32nd", 1.452, { 0.0, -2.0 }, { 1.452, 1.704 } },
    { 0xE4E9, "rest64th", 1.696, { 0.0, -3.012 }, { 1.692, 1.72 } },
    { 0xE4EA, "rest128th", 1.94, { 0.0, -3.0 }, { 1.94, 2.756 } },
    { 0xE510, "ottava", 1.544, { 0.0, -0.04 }, { 1.544, 1.852 } },
    { 0xE511, "ottavaAlta", 3.54, { 0.0, -0.04 }, { 3.54, 1.852 } },
    { 0xE512, "ottavaBassa", 3.356, { 0.0, -0.04 }, { 3.356, 1.852 } },
    { 0xE520, "dynamicPiano", 1.46, { -0.356, -0.568 }, { 1.464, 1.096 } },
    { 0xE521, "dynamicMezzo", 1.748, { -0.08, -0.04 }, { 1.784, 1.096 } },
    { 0xE522, "dynamicForte", 1.456, { -0.564, -0.608 }, { 1.456, 1.776 } },
    { 0xE523, "dynamicRinforzando", 1.108, { -0.08, 0.0 }, { 1.108, 1.096 } },
    { 0xE524, "dynamicSforzando", 0.916, { 0.0, -0.04 }, { 0.916, 1.092 } },
    { 0xE525, "dynamicZ", 0.976, { -0.12, -0.04 }, { 0.976, 1.072 } },
    { 0xE526, "dynamicNiente", 1.232, { -0.092, -0.04 }, { 1.232, 1.096 } },
    { 0xE527, "dynamicPPPPPP", 8.496, { -0.408, -0.568 }, { 8.512, 1.096 } },
    { 0xE528, "dynamicPPPPP", 7.104, { -0.408, -0.568 }, { 7.092, 1.096 } },
    { 0xE529, "dynamicPPPP", 5.668, { -0.408, -0.568 }, { 5.672, 1.096 } },
    { 0xE52A, "dynamicPPP", 4.288, { -0.368, -0.568 }, { 4.292, 1.096 } },
    { 0xE52B, "dynamicPP", 2.908, { -0.328, -0.568 }, { 2.912, 1.096 } },
    { 0xE52C, "dynamicMP", 3.304, { -0.08, -0.568 }, { 3.3, 1.096 } },
    { 0xE52D, "dynamicMF", 3.188, { -0.08, -0.66 }, { 3.272, 1.724 } },
    { 0xE52E, "dynamicPF", 3.08, { -0.288, -0.608 }, { 3.08, 1.776 } },
    { 0xE52F, "dynamicFF", 2.436, { -0.54, -0.608 }, { 2.44, 1.776 } },
    { 0xE530, "dynamicFFF", 3.324, { -0.62, -0.608 }, { 3.32, 1.776 } },
    { 0xE531, "dynamicFFFF", 4.28, { -0.62, -0.608 }, { 4.28, 1.776 } },
    { 0xE532, "dynamicFFFFF", 5.24, { -0.62, -0.608 }, { 5.24, 1.776 } },
    { 0xE533, "dynamicFFFFFF", 6.2, { -0.62, -0.608 }, { 6.2, 1.776 } },
    { 0xE534, "dynamicFortePiano", 2.476, { -0.564, -0.608 }, { 2.476, 1.776 } },
    { 0xE535, "dynamicForzando", 1.988, { -0.564, -0.608 }, { 1.988, 1.776 } },
    { 0xE536, "dynamicSforzando1", 2.416, { 0.0, -0.608 }, { 2.416, 1.776 } },
    { 0xE537, "dynamicSforzandoPiano", 3.384, { 0.0, -0.608 }, { 3.38, 1.776 } },
    { 0xE538, "dynamicSforzandoPianissimo", 4.792, { 0.0, -0.608 }, { 4.796, 1.776 } },
    { 0xE539, "dynamicSforzato", 2.928, { 0.0, -0.608 }, { 2.932, 1.776 } },
    { 0xE53A, "dynamicSforzatoPiano", 4.3, { 0.0, -0.608 }, { 4.304, 1.776 } },
    { 0xE53B, "dynamicSforzatoFF", 3.856, { 0.0, -0.608 }, { 3.856, 1.776 } },
    { 0xE53C, "dynamicRinforzando1", 2.5, { -0.08, -0.608 }, { 2.5, 1.776 } },
    { 0xE53D, "dynamicRinforzando2", 2.976, { -0.08, -0.608 }, { 2.976, 1.776 } },
    { 0xE566, "ornamentTrill", 2.084, { 0.0, -0.04 }, { 2.084, 1.56 } },
    { 0xE567, "ornamentTurn", 1.84, { 0.0, 0.0 }, { 1.84, 0.872 } },
    { 0xE568, "ornamentTurnInverted", 1.828, { -0.012, 0.0 }, { 1.828, 0.872 } },
    { 0xE56C, "ornamentShortTrill", 2.92, { 0.0, 0.0 }, { 2.9, 0.98 } },
    { 0xE56D, "ornamentMordent", 2.916, { 0.004, -0.292 }, { 2.916, 1.276 } },
    { 0xE650, "keyboardPedalPed", 4.076, { 0.0, -0.032 }, { 4.076, 2.22 } },
    { 0xE655, "keyboardPedalUp", 1.8, { 0.0, 0.0 }, { 1.8, 1.8 } },
    { 0xE833, "guitarString0", 2.168, { 0.004, 0.0 }, { 2.164, 2.156 } },
    { 0xE834, "guitarString1", 2.16, { 0.0, 0.0 }, { 2.16, 2.156 } },
    { 0xE835, "guitarString2", 2.16, { 0.0, 0.0 }, { 2.16, 2.156 } },
    { 0xE836, "guitarString3", 2.16, { 0.0, 0.0 }, { 2.16, 2.156 } },
    { 0xE837, "guitarString4", 2.172, { 0.004, 0.0 }, { 2.164, 2.156 } },
    { 0xE838, "guitarString5", 2.164, { 0.0, 0.0 }, { 2.16, 2.156 } },
    { 0xE839, "guitarString6", 2.16, { 0.0, 0.0 }, { 2.16, 2.156 } },
    { 0xE83A, "guitarString7", 2.16, { 0.0, 0.0 }, { 2.16, 2.156 } },
    { 0xE83B, "guitarString8", 2.16, { 0.0, 0.0 }, { 2.16, 2.156 } },
    { 0xE83C, "guitarString9", 2.16, { 0.0, 0.0 }, { 2.16, 2.156 } },
    { 0xE880, "tuplet0", 1.276, { -0.001204330173715796, -0.032 }, { 1.2731041262817027, 1.5 } },
    { 0xE881, "tuplet1", 0.984, { 0.04, 0.0 }, { 1.024, 1.488 } },
    { 0xE882, "tuplet2", 1.276, { 0.04, -0.024 }, { 1.316, 1.5 } },
    { 0xE883, "tuplet3", 1.184, { 0.04, -0.032 }, { 1.224, 1.5 } },
    { 0xE884, "tuplet4", 1.212, { 0.04, 0.0 }, { 1.252, 1.488 } },
    { 0xE885, "tuplet5", 1.268, { 0.04, -0.032 }, { 1.308, 1.492 } },
    { 0xE886, "tuplet6", 1.216, { 0.04105974105482295, -0.032 }, { 1.256, 1.5 } },
    { 0xE887, "tuplet7", 1.212, { 0.12, -0.016 }, { 1.332, 1.488 } },
    { 0xE888, "tuplet8", 1.252, { 0.04, -0.032 }, { 1.292, 1.5 } },
    { 0xE889, "tuplet9", 1.216, { 0.04, -0.032 }, { 1.254940258945177, 1.5 } },
    { 0xED10, "fingering0", 1.02, { 0.08, -0.004 }, { 0.94, 1.004 } },
    { 0xED11, "fingering1", 0.628, { 0.08, 0.0 }, { 0.548, 1.016 } },
    { 0xED12, "fingering2", 0.968, { 0.08, -0.012 }, { 0.888, 1.012 } },
    { 0xED13, "fingering3", 0.9, { 0.08, 0.0 }, { 0.82, 1.008 } },
    { 0xED14, "fingering4", 0.944, { 0.08, 0.004 }, { 0.864, 1.012 } },
    { 0xED15, "fingering5", 0.9, { 0.08, 0.0 }, { 0.82, 1.032 } },
};
} // namespace

// Gives tests the whole table, for checks that must hold for each glyph rather than for one looked
// up by code or name. Rows arrive in ascending code order, from brace at 0xE000 to fingering5 at
// 0xED15, with gaps where the table has no glyph, so an index is not an offset from the first
// code: row 8 is 0xE030, not 0xE008.
const std::vector<GlyphMetrics>& allGlyphMetrics()
{
    // Returned by reference, so the rows seen here are the very ones glyphMetrics points to, and
    // the address of a row can be compared with a lookup result. The vector is const and never
    // grows, which keeps references and pointers into it valid until static objects are destroyed
    // at exit. A caller that stores the result in a plain auto variable gets a copy, whose rows
    // have other addresses.
    return table;
}

// Finds a row by code point with a linear scan, which needs no order in the table and is cheap at
// this size. For example, 0xE0A4 reaches noteheadBlack, with an advance of 1.18 and a box from (0,
// -0.5) to (1.18, 0.5); in an em of 40 units a staff space is 10, so that head is 11.8 wide and 10
// high. The parameter has 16 bits, so a wider integer is cut to its low 16 bits before the search
// begins.
const GlyphMetrics* glyphMetrics (uint16_t code)
{
    // The loop variable has to be a reference: the function returns its address, and with a copy
    // per row that pointer would dangle as soon as the loop ended. The first match wins, so if a
    // code were ever entered twice, the later row could not be reached through this lookup, though
    // it would still show up in allGlyphMetrics.
    for (const auto& g : table)
        if (g.code == code)
            return &g;
    // Reached when no row has the code, as with 0xE055, which falls in the gap between gClef15ma
    // at 0xE054 and cClef at 0xE05C. A null result means only that this table lacks the glyph, not
    // that the font does. Callers have to test for it before they read a field.
    return nullptr;
}

// Finds a row by its glyph name, with the same scan and the same kind of result as the lookup by
// code, so "noteheadBlack" and 0xE0A4 yield the same pointer. The argument type picks the
// overload: a string literal or nullptr comes here and a hex code goes to the other, but a bare
// literal 0 converts equally well to both and does not compile.
const GlyphMetrics* glyphMetrics (const char* name)
{
    // The null test must stand before strcmp, which has undefined behaviour on a null pointer;
    // with it, a null name matches no row and the loop simply runs out. strcmp compares the
    // characters, not the addresses, so a name built at run time works as well as a literal. The
    // match is exact and case-sensitive: "gClef" does not stop at "gClef8vb", and "gclef" finds
    // nothing.
    for (const auto& g : table)
        if (name != nullptr && std::strcmp (g.name, name) == 0)
            return &g;
    // Covers both an unknown name and a null one, so a caller cannot tell the two apart from the
    // result. A misspelt glyph name in a test therefore shows up here as a null pointer, not as an
    // error of its own.
    return nullptr;
}

const EngravingDefaults& engravingDefaults()
{
    // The values are matched to the members of EngravingDefaults by position alone; the trailing
    // names are comments that the compiler does not check. All 28 members are doubles, so two
    // swapped lines would still compile: exchanging the third and fourth would turn beamSpacing
    // into 0.5 and beamThickness into 0.25. A value left out would shift those after it up by one
    // member and leave the last, tupletBracketThickness, at zero. A member added to or moved in
    // the struct needs the same change here.
    static const EngravingDefaults defaults = {
        0.16, // arrowShaftThickness
        0.4, // barlineSeparation
        0.25, // beamSpacing
        0.5, // beamThickness
        0.5, // bracketThickness
        0.5, // dashedBarlineDashLength
        0.25, // dashedBarlineGapLength
        0.16, // dashedBarlineThickness
        1.0, // hBarThickness
        0.16, // hairpinThickness
        0.4, // legerLineExtension
        0.16, // legerLineThickness
        0.16, // lyricLineThickness
        0.16, // octaveLineThickness
        0.16, // pedalLineThickness
        0.16, // repeatBarlineDotSeparation
        0.16, // repeatEndingLineThickness
        0.1, // slurEndpointThickness
        0.22, // slurMidpointThickness
        0.13, // staffLineThickness
        0.12, // stemThickness
        0.16, // subBracketThickness
        0.16, // textEnclosureThickness
        0.5, // thickBarlineThickness
        0.16, // thinBarlineThickness
        0.1, // tieEndpointThickness
        0.22, // tieMidpointThickness
        0.16, // tupletBracketThickness
    };
    // The object is a function-local static, so returning a reference to it is sound after the
    // function ends, and later calls give the same object instead of building it again. Being set
    // up no later than the first call, it does not depend on the glyph table having been filled.
    return defaults;
}
} // namespace kantorel::test
