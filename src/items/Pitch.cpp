#include "items/Pitch.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kantorel
{
namespace
{
constexpr int floorDiv (int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr int floorMod (int a, int b)
{
    return a - floorDiv (a, b) * b;
}

constexpr std::array<int8_t, 7> kLetterSemis{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int8_t, 12> kSemiToDegree{0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};

constexpr int alterOf (int code)
{
    switch (code)
    {
        case kAccSharp:
            return 1;
        case kAccFlat:
            return -1;
        case kAccDoubleSharp:
            return 2;
        case kAccDoubleFlat:
            return -2;
        default:
            return 0;
    }
}

// The sign written for an alteration against the natural letter.
constexpr int codeOfAlter (int alter)
{
    switch (alter)
    {
        case 1:
            return kAccSharp;
        case -1:
            return kAccFlat;
        case 2:
            return kAccDoubleSharp;
        case -2:
            return kAccDoubleFlat;
        default:
            return kAccNatural;
    }
}

// Alteration of pitch class pc written on letter, in -6..5.
constexpr int alterOnLetter (int pc, int letter)
{
    return floorMod (pc - kLetterSemis[(size_t) letter] + 6, 12) - 6;
}

struct KeyBase
{
    int8_t tonicPitch, count, tonicLetter;
    int8_t degreeAcc[7];
};

constexpr KeyBase kKeyBase[kNumKeys] = {
    {60, 0, 0, {0, 0, 0, 0, 0, 0, 0}}, // C
    {65, 1, 3, {0, 0, 0, 2, 0, 0, 0}}, // F
    {70, 2, 6, {2, 0, 0, 2, 0, 0, 0}}, // B flat
    {63, 3, 2, {2, 0, 0, 2, 2, 0, 0}}, // E flat
    {68, 4, 5, {2, 2, 0, 2, 2, 0, 0}}, // A flat
    {61, 5, 1, {2, 2, 0, 2, 2, 2, 0}}, // D flat
    {66, 6, 4, {2, 2, 2, 2, 2, 2, 0}}, // G flat
    {59, 7, 0, {2, 2, 2, 2, 2, 2, 2}}, // C flat
    {67, 1, 4, {0, 0, 0, 0, 0, 0, 1}}, // G
    {62, 2, 1, {0, 0, 1, 0, 0, 0, 1}}, // D
    {69, 3, 5, {0, 0, 1, 0, 0, 1, 1}}, // A
    {64, 4, 2, {0, 1, 1, 0, 0, 1, 1}}, // E
    {71, 5, 6, {0, 1, 1, 0, 1, 1, 1}}, // B
    {66, 6, 3, {1, 1, 1, 0, 1, 1, 1}}, // F sharp
    {61, 7, 0, {1, 1, 1, 1, 1, 1, 1}}, // C sharp
    {60, 3, 0, {0, 0, 2, 1, 0, 0, 2}}, // mixed: E flat, F sharp, B flat
};

// Transposition and spelling rows follow from the tonics and degree accidentals.
// Where two keys share a tonic, flat keys (and the mixed key) move to the flat key and
// sharp keys to the sharp one. The spelling entry is 0 where the key already writes the
// pitch, else the sign actually written; for the mixed key this means the naturals on
// E, F and B are written out, so its notes read as the pitches they are.
constexpr std::array<TKeyRow, kNumKeys> buildKeyTable()
{
    std::array<TKeyRow, kNumKeys> t{};
    for (int k = 0; k < kNumKeys; ++k)
    {
        const KeyBase& b = kKeyBase[k];
        TKeyRow& r = t[(size_t) k];
        r.tonicPitch = b.tonicPitch;
        r.count = b.count;
        r.tonicLetter = b.tonicLetter;
        for (int d = 0; d < 7; ++d)
            r.degreeAcc[d] = b.degreeAcc[d];
        const bool flatSide = k <= 7 || k == kMixedKey;
        for (int n = 0; n < 12; ++n)
        {
            const int pc = (b.tonicPitch + n) % 12;
            int chosen = 0;
            bool found = false;
            for (int j = 0; j < 15; ++j)
            {
                if (kKeyBase[j].tonicPitch % 12 != pc)
                    continue;
                if (!found || (flatSide ? j <= 7 : j >= 8))
                    chosen = j;
                found = true;
            }
            r.transpose[n] = (int8_t) chosen;

            const int degree = kSemiToDegree[(size_t) n];
            const int letter = (b.tonicLetter + degree) % 7;
            const int alter = alterOnLetter (pc, letter);
            r.spelling[n] = (int8_t) (alter == alterOf (b.degreeAcc[degree]) ? 0 : codeOfAlter (alter));
        }
    }
    return t;
}

constexpr TClefRow kTreble{Glyph::gClef, -2, -6, {0, 3, -1, 2, -2, 1, -3}, {4, 1, 5, 2, -1, 3, 0}};
constexpr TClefRow kBass{Glyph::fClef, 2, 6, {-2, 1, -3, 0, -4, -1, -5}, {2, -1, 3, 0, -3, 1, -2}};

constexpr TClefRow withGlyph (TClefRow r, uint32_t glyph, int glyphSPos, int middleC)
{
    r.glyph = glyph;
    r.glyphSPos = (int8_t) glyphSPos;
    r.middleC = (int8_t) middleC;
    return r;
}

const char* const kLetterNames[7] = {"C", "D", "E", "F", "G", "A", "B"};
const char* const kSolfegeNames[7] = {"do", "re", "mi", "fa", "sol", "la", "si"};

const char* const kIntervalNames[8] = {"Unison", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Octave"};
const char* const kIntervalQualityNames[kNumIntervals] = {
    "Augmented Unison", "Diminished Second", "Minor Second",      "Major Second",   "Augmented Second",
    "Minor Third",      "Major Third",       "Diminished Fourth", "Perfect Fourth", "Augmented Fourth",
    "Diminished Fifth", "Perfect Fifth",     "Augmented Fifth",   "Minor Sixth",    "Major Sixth",
    "Minor Seventh",    "Major Seventh",     "Diminished Octave", "Perfect Octave",
};

int foldPitch (int pitch)
{
    // Whole octaves into 0..127.
    if (pitch < 0)
        pitch += 12 * ((-pitch + 11) / 12);
    if (pitch > 127)
        pitch -= 12 * ((pitch - 128) / 12 + 1);
    return pitch;
}

int keyDegreeAcc (const TKeyRow& k, int degree)
{
    return k.degreeAcc[floorMod (degree, 7)];
}

const char* signText (int accidental)
{
    switch (accidental)
    {
        case kAccSharp:
            return "#";
        case kAccFlat:
            return "b";
        case kAccDoubleSharp:
            return "x";
        case kAccDoubleFlat:
            return "bb";
        default:
            return "";
    }
}

} // namespace

const std::array<int8_t, 7> LetterSemitones = kLetterSemis;
const std::array<int8_t, 12> SemitoneToDegree = kSemiToDegree;

const std::array<TKeyRow, kNumKeys> KeyTable = buildKeyTable();

const std::array<TClefRow, kNumClefs> ClefTable = {
    kTreble,
    kBass,
    TClefRow{Glyph::cClef, 0, 0, {-1, 2, -2, 1, -3, 0, -4}, {3, 0, 4, 1, -2, 2, -1}},  // alto
    TClefRow{Glyph::cClef, 2, 2, {1, 4, 0, 3, -1, 2, -2}, {-2, 2, -1, 3, 0, 4, 1}},    // tenor
    TClefRow{Glyph::cClef, -4, -4, {2, -2, 1, -3, 0, -4, -1}, {-1, 3, 0, 4, 1, 5, 2}}, // soprano
    TClefRow{Glyph::cClef, -2, -2, {4, 0, 3, -1, 2, -2, 1}, {1, -2, 2, -1, 3, 0, 4}},  // mezzo-soprano
    TClefRow{Glyph::cClef, 4, 4, {3, -1, 2, -2, 1, -3, 0}, {0, -3, 1, -2, 2, -1, 3}},  // baritone
    withGlyph (kTreble, Glyph::gClef8va, -2, -13),                                     // treble 8va
    withGlyph (kBass, Glyph::fClef8va, 2, -1),                                         // bass 8va
    withGlyph (kTreble, Glyph::gClef8vb, -2, 1),                                       // treble 8vb
    withGlyph (kBass, Glyph::fClef8vb, 2, 13),                                         // bass 8vb
    withGlyph (kBass, Glyph::unpitchedPercussionClef1, 0, -6),                         // percussion 1
    withGlyph (kBass, Glyph::unpitchedPercussionClef2, 0, -6),                         // percussion 2
    withGlyph (kTreble, Glyph::sixStringTabClef, 0, -6),                               // tablature
};

const std::array<TIntervalRow, kNumIntervals> IntervalTable = {{
    {0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3},  {2, 4},  {3, 4},  {3, 5},  {3, 6},
    {4, 6}, {4, 7}, {4, 8}, {5, 8}, {5, 9}, {6, 10}, {6, 11}, {7, 11}, {7, 12},
}};

const TClefRow& GetClefRow (int clef)
{
    return ClefTable[(clef >= 0 && clef < kNumClefs) ? (size_t) clef : 0];
}

const TKeyRow& GetKeyRow (int key)
{
    return KeyTable[(key >= 0 && key < kNumKeys) ? (size_t) key : 0];
}

// ---- Core conversions -----------------------------------------------------------------

int PitchToStaffPos (int pitch, int clef, int key)
{
    const TKeyRow& k = GetKeyRow (key);
    const int d = pitch - k.tonicPitch;
    const int n = floorMod (d, 12);
    const int o = floorDiv (d, 12);
    return GetClefRow (clef).middleC + k.tonicLetter + kSemiToDegree[(size_t) n] + 7 * o;
}

int StaffPosToPitch (int staffPos, int clef, int key, int& keyAccidental)
{
    const TKeyRow& k = GetKeyRow (key);
    const int s = staffPos - GetClefRow (clef).middleC - k.tonicLetter + 56;
    const int degree = floorMod (s, 7);
    const int octaves = floorDiv (s, 7);
    keyAccidental = k.degreeAcc[degree];
    int pitch;
    if (key == kMixedKey)
        pitch = kLetterSemis[(size_t) degree] + 12 * octaves - 36 + alterOf (keyAccidental);
    else
        pitch = kLetterSemis[(size_t) degree] + 12 * octaves + k.tonicPitch - 96;
    return foldPitch (pitch);
}

int StaffPosToPitch (int staffPos, int clef, int key)
{
    int acc = 0;
    return StaffPosToPitch (staffPos, clef, key, acc);
}

TSpelledPitch SpellPitch (int pitch, int key)
{
    const TKeyRow& k = GetKeyRow (key);
    const int n = floorMod (pitch - k.tonicPitch, 12);
    const int degree = kSemiToDegree[(size_t) n];
    TSpelledPitch s;
    s.letter = (k.tonicLetter + degree) % 7;
    s.accidental = k.spelling[n] != 0 ? k.spelling[n] : k.degreeAcc[degree];
    return s;
}

int ToRelativeAccidental (int accidental, int keyDegreeAccidental)
{
    // No accidental means the key's own; otherwise the head's sign counted from the
    // key's alteration of the degree (a sharp on a flat degree is two steps up).
    if (accidental == kAccNone || accidental == keyDegreeAccidental)
        return 0;
    if (accidental < kAccNone || accidental > kAccDoubleFlat)
        return 0;
    return std::clamp (alterOf (accidental) - alterOf (keyDegreeAccidental), -2, 2);
}

int ToAbsoluteAccidental (int relative, int keyDegreeAccidental)
{
    if (relative == 0)
        return kAccNone;
    return codeOfAlter (std::clamp (alterOf (keyDegreeAccidental) + relative, -2, 2));
}

int TransposeHeadToKey (int& staffPos, int& accidental, int clef, int oldKey, int newKey, int direction)
{
    const TKeyRow& oldRow = GetKeyRow (oldKey);
    const TKeyRow& newRow = GetKeyRow (newKey);
    const int middleC = GetClefRow (clef).middleC;

    if (direction == 0)
    {
        int keyAcc = 0;
        int pitch = StaffPosToPitch (staffPos, clef, oldKey, keyAcc);
        if (accidental != kAccNone)
            pitch += alterOf (accidental) - alterOf (keyAcc);
        staffPos = PitchToStaffPos (pitch, clef, newKey);
        accidental = GetSpellingCode (pitch, newKey);
        return 0;
    }

    const int degree = staffPos - middleC - oldRow.tonicLetter;
    const int relative = ToRelativeAccidental (accidental, keyDegreeAcc (oldRow, degree));
    staffPos = middleC + newRow.tonicLetter + degree;
    accidental = ToAbsoluteAccidental (relative, keyDegreeAcc (newRow, degree));

    int semis = newRow.tonicPitch - oldRow.tonicPitch;
    if (semis > 0 && direction < 0)
    {
        staffPos -= 7;
        semis -= 12;
    }
    else if (semis < 0 && direction > 0)
    {
        staffPos += 7;
        semis += 12;
    }
    return semis;
}

int TransposeSpelled (int& letter, int& accidental, int interval)
{
    const int index = interval < 0 ? -interval : interval;
    if (index < 1 || index > kNumIntervals)
        return 0;
    const TIntervalRow& row = IntervalTable[(size_t) index - 1];
    const int l0 = floorMod (letter, 7);
    const int base = kLetterSemis[(size_t) l0] + alterOf (accidental);
    const bool down = interval < 0;
    int target;
    if (down)
    {
        if (accidental == kAccDoubleFlat && (l0 == 0 || l0 == 3))
        {
            letter -= 1;
            accidental = kAccNone;
        }
        letter -= row.steps;
        target = base - row.semis;
    }
    else
    {
        if (accidental == kAccDoubleSharp && (l0 == 2 || l0 == 6))
        {
            letter += 1;
            accidental = kAccNone;
        }
        letter += row.steps;
        target = base + row.semis;
    }
    const int l1 = floorMod (letter, 7);
    int natural = kLetterSemis[(size_t) l1];
    if (down && l0 < l1)
        natural -= 12;
    if (!down && l1 < l0)
        natural += 12;
    int diff = target - natural;
    if (diff > 11)
        diff -= 12;
    else if (diff < -11)
        diff += 12;
    accidental = codeOfAlter (diff);
    return down ? -row.semis : row.semis;
}

void TransposeRootToKey (int& letter, int& accidental, int oldKey, int newKey)
{
    const TKeyRow& oldRow = GetKeyRow (oldKey);
    const TKeyRow& newRow = GetKeyRow (newKey);
    const int degree = floorMod (letter - oldRow.tonicLetter, 7);
    letter = (newRow.tonicLetter + degree) % 7;
    const int alter = alterOf (accidental) + alterOf (newRow.degreeAcc[degree]) - alterOf (oldRow.degreeAcc[degree]);
    accidental = codeOfAlter (alter);
}

int CountKeySigAccidentals (int previousKey, int newKey)
{
    auto valid = [] (int k) { return k >= 0 && k < kNumKeys; };
    if (!valid (previousKey))
        previousKey = 0;
    if (!valid (newKey))
        newKey = 0;
    auto count = [] (int k) { return k <= 7 ? k : (k == kMixedKey ? (int) KeyTable[kMixedKey].count : k - 7); };
    const int a = previousKey, b = newKey;
    if (b == kMixedKey)
        return KeyTable[kMixedKey].count + (a == kMixedKey ? 0 : count (a));
    if (b == 0)
        return count (a);
    if (a == kMixedKey)
    {
        // The new key's signs plus a natural for each letter of the mixed key that the
        // new key does not alter the same way.
        const TKeyRow& mixed = KeyTable[kMixedKey];
        int naturals = 0;
        for (int letter = 0; letter < 7; ++letter)
        {
            const int was = mixed.degreeAcc[letter];
            if (was != 0 && GetKeyAccidentalOfLetter (letter, b) != was)
                ++naturals;
        }
        return count (b) + naturals;
    }
    const bool aFlat = a <= 7, bFlat = b <= 7;
    if (a == 0 || aFlat == bFlat)
        return std::max (count (a), count (b));
    return count (a) + count (b);
}

// ---- Text ------------------------------------------------------------------------------

void FormatNoteName (int letter, int accidental, int style, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    const int l = floorMod (letter, 7);
    const char* name = style == kNoteNamesSolfege ? kSolfegeNames[l] : kLetterNames[l];
    const char* sign = signText (accidental);
    if (style == kNoteNamesBH && l == 6)
    {
        if (accidental == kAccFlat)
        {
            name = "B";
            sign = "";
        }
        else
            name = "H";
    }
    char text[8] = {};
    std::strcat (text, name);
    std::strcat (text, sign);
    const std::size_t n = std::min (std::strlen (text), size - 1);
    std::memcpy (buffer, text, n);
    buffer[n] = 0;
}

juce::String FormatNoteName (int letter, int accidental, int style)
{
    char buffer[8];
    FormatNoteName (letter, accidental, style, buffer, sizeof (buffer));
    return juce::String (buffer);
}

void FormatPitchLetter (int pitch, int key, int style, char* buffer, std::size_t size)
{
    const TSpelledPitch s = SpellPitch (pitch, key);
    FormatNoteName (s.letter, s.accidental, style, buffer, size);
}

juce::String FormatPitchLetter (int pitch, int key, int style)
{
    const TSpelledPitch s = SpellPitch (pitch, key);
    return FormatNoteName (s.letter, s.accidental, style);
}

juce::String GetPitchName (int pitch, int key, int style, int middleC)
{
    const int shift = middleC == 0 ? -2 : (middleC == 1 ? -1 : 0);
    const int octave = floorDiv (pitch, 12) + shift;
    juce::String name = FormatPitchLetter (pitch, key, style);
    if (octave < 0)
        name << "-" << juce::String (-octave);
    else
        name << juce::String (octave);
    return name;
}

int ParsePitchName (const juce::String& text, int middleC)
{
    const juce::String upper = text.substring (0, 255).toUpperCase();
    auto p = upper.getCharPointer();
    int letter = -1;
    for (int l = 0; l < 7; ++l)
        if (*p == (juce::juce_wchar) kLetterNames[l][0])
            letter = l;
    if (letter < 0)
        return XmlLeadingInt (p);
    ++p;
    int64_t pitch = kLetterSemis[(size_t) letter];
    if (*p == '#')
    {
        ++pitch;
        ++p;
    }
    else if (*p == 'B')
    {
        --pitch;
        ++p;
    }
    bool negative = false;
    if (*p == '-')
    {
        negative = true;
        ++p;
    }
    if (p.isDigit())
    {
        int64_t octave = 0;
        while (p.isDigit())
        {
            octave = std::min<int64_t> (octave * 10 + (*p - '0'), 1000);
            ++p;
        }
        pitch += 12 * (negative ? -octave : octave) - 12 * (int64_t) std::clamp (middleC, -1000, 1000) + 24;
    }
    return (int) std::clamp<int64_t> (pitch, 0, 127);
}

TStepAlterOctave GetPitchStepAlterOctave (int staffPos, int pitch, int clef, int key)
{
    juce::ignoreUnused (key);
    TStepAlterOctave r;
    const int middleC = GetClefRow (clef).middleC;
    r.step = kLetterNames[floorMod (staffPos - middleC + 56, 7)];
    // The natural pitch of the written step; the alteration and the octave count from it,
    // so B sharp and C flat keep the octave of the letter they are written on.
    const int natural = StaffPosToPitch (staffPos, clef, 0);
    if (pitch == 0)
    {
        r.alter = 0;
        r.octave = natural / 12 - 1;
        return r;
    }
    r.alter = floorMod (pitch - natural + 6, 12) - 6;
    r.octave = floorDiv (pitch - r.alter, 12) - 1;
    return r;
}

juce::String FormatNashvilleNumber (const juce::String& chordText, int key)
{
    if (chordText.isEmpty())
        return chordText;
    int letter = -1;
    for (int l = 0; l < 7; ++l)
        if (chordText[0] == (juce::juce_wchar) kLetterNames[l][0])
            letter = l;
    if (letter < 0)
        return chordText;
    int semis = kLetterSemis[(size_t) letter];
    int rest = 1;
    if (chordText[1] == '#')
    {
        ++semis;
        rest = 2;
    }
    else if (chordText[1] == 'b')
    {
        --semis;
        rest = 2;
    }
    const TKeyRow& k = GetKeyRow (key);
    const int n = floorMod (semis - k.tonicPitch, 12);
    juce::String result (kSemiToDegree[(size_t) n] + 1);
    if (k.spelling[n] == kAccSharp)
        result << "#";
    else if (k.spelling[n] == kAccFlat)
        result << "b";
    return result + chordText.substring (rest);
}

juce::String GetIntervalName (int index)
{
    return (index >= 0 && index < 8) ? juce::String (kIntervalNames[index]) : juce::String();
}

juce::String GetIntervalQualityName (int index)
{
    return (index >= 0 && index < kNumIntervals) ? juce::String (kIntervalQualityNames[index]) : juce::String();
}

// ---- Table accessors -------------------------------------------------------------------

const TExtraAccidentalRow& GetExtraAccidentalRow (int kind)
{
    static constexpr TExtraAccidentalRow kRows[kNumExtraAccidentals] = {
        {"", 0, 0, 0, kAccNone, 0},
        {"quarter-sharp", 0xE282, 0, 1, kAccSharp, 72},          // accidentalQuarterToneSharpStein
        {"three-quarters-sharp", 0xE283, 1, 3, kAccSharp, 127},  // accidentalThreeQuarterTonesSharpStein
        {"quarter-flat", 0xE280, 0, -1, kAccFlat, 91},           // accidentalQuarterToneFlatStein
        {"three-quarters-flat", 0xE281, -1, -3, kAccFlat, 186},  // accidentalThreeQuarterTonesFlatZimmermann
        {"triple-sharp", 0xE265, 3, 6, kAccSharp, 205},          // accidentalTripleSharp
        {"triple-flat", 0xE266, -3, -6, kAccFlat, 238},          // accidentalTripleFlat
    };
    return kRows[kind >= 0 && kind < kNumExtraAccidentals ? kind : 0];
}

int ExtraAccidentalOfXmlName (juce::StringRef name)
{
    const juce::String n = juce::String (name).trim();
    for (int k = 1; k < kNumExtraAccidentals; ++k)
        if (n == GetExtraAccidentalRow (k).xmlName)
            return k;
    return kExtNone;
}

int ExtraAccidentalOfAlter (double alter)
{
    const double quarters = alter * 2.0;
    if (! std::isfinite (quarters) || std::abs (quarters - std::round (quarters)) > 0.01)
        return kExtNone;
    const int q = (int) std::round (quarters);
    for (int k = 1; k < kNumExtraAccidentals; ++k)
        if (GetExtraAccidentalRow (k).quarterTones == q)
            return k;
    return kExtNone;
}

int AlterToAccidental (int alter) { return codeOfAlter (alter); }

int AccidentalToAlter (int accidental)
{
    return alterOf (accidental);
}

int LetterToSemitone (int letter, int accidental)
{
    return kLetterSemis[(size_t) floorMod (letter, 7)] + alterOf (accidental);
}

int PitchToLetter (int pitch, int key)
{
    return SpellPitch (pitch, key).letter;
}

int GetSpellingCode (int pitch, int key)
{
    const TKeyRow& k = GetKeyRow (key);
    return k.spelling[floorMod (pitch - k.tonicPitch, 12)];
}

TSpelledPitch SpellPitchInC (int pitch)
{
    const TSpelledPitch s = SpellPitch (pitch, 0);
    return {s.letter, alterOf (s.accidental)};
}

int StaffPosToDegree (int staffPos, int clef, int key)
{
    return floorMod (staffPos - GetClefRow (clef).middleC - GetKeyRow (key).tonicLetter, 7);
}

int StepToStaffPos (int stepsAboveMiddleC, int clef)
{
    return stepsAboveMiddleC + GetClefRow (clef).middleC;
}

int ClefShift (int clefA, int clefB)
{
    return GetClefRow (clefA).middleC - GetClefRow (clefB).middleC;
}

int GetKeyAccidentalOfLetter (int letter, int key)
{
    const TKeyRow& k = GetKeyRow (key);
    return k.degreeAcc[floorMod (letter - k.tonicLetter, 7)];
}

int StepLetterInKey (int& letter, int stepDelta, int key, bool respell)
{
    letter = floorMod (letter + stepDelta, 7);
    int accidental = GetKeyAccidentalOfLetter (letter, key);
    if (respell)
    {
        if (letter == 3 && accidental == kAccFlat)
        {
            letter = 2;
            accidental = kAccNone;
        }
        else if (letter == 2 && accidental == kAccSharp)
        {
            letter = 3;
            accidental = kAccNone;
        }
    }
    return accidental;
}

int MapStaffPosByPitchClass (int& staffPos, int& accidental, int clef, int key, int newKey, const int (&offsets)[12])
{
    int pitch = StaffPosToPitch (staffPos, clef, key);
    pitch = foldPitch (pitch + offsets[pitch % 12]);
    staffPos = PitchToStaffPos (pitch, clef, newKey);
    accidental = GetSpellingCode (pitch, newKey);
    return pitch;
}

void RespellEnharmonic (int& letter, int& accidental)
{
    const int l = floorMod (letter, 7);
    const int alter = alterOf (accidental);
    const bool plain = accidental == kAccNone || accidental == kAccNatural;
    const bool eb = l == 2 || l == 6;
    const bool cf = l == 0 || l == 3;
    int toLetter = l;
    if (alter > 0)
        toLetter = l + 1; // sharps move to the letter above
    else if (alter < 0)
        toLetter = l - 1; // flats to the letter below
    else if (plain && eb)
        toLetter = l + 1; // E, B: F flat, C flat
    else if (plain && cf)
        toLetter = l - 1; // C, F: B sharp, E sharp
    else
        return; // D, G, A without a sign stay
    toLetter = floorMod (toLetter, 7);
    const int pc = floorMod (kLetterSemis[(size_t) l] + alter, 12);
    const int newAlter = alterOnLetter (pc, toLetter);
    if (newAlter < -2 || newAlter > 2)
        return;
    letter = toLetter;
    accidental = newAlter == 0 ? kAccNone : codeOfAlter (newAlter);
}

int TransposeKey (int key, int semitones)
{
    return GetKeyRow (key).transpose[floorMod (semitones, 12)];
}

int GetKeyAccidentalCount (int key)
{
    return GetKeyRow (key).count;
}

TKeyTonics GetKeyTonics (int key)
{
    const int tonic = GetKeyRow (key).tonicPitch;
    return {tonic, tonic - 3};
}

uint32_t GetClefGlyph (int clef)
{
    return GetClefRow (clef).glyph;
}

int GetClefGlyphSPos (int clef)
{
    return GetClefRow (clef).glyphSPos;
}

int GetKeySigFlatSPos (int clef, int i)
{
    return (i >= 0 && i < 7) ? GetClefRow (clef).flatSPos[i] : 0;
}

int GetKeySigSharpSPos (int clef, int i)
{
    return (i >= 0 && i < 7) ? GetClefRow (clef).sharpSPos[i] : 0;
}
} // namespace kantorel
