/*
 * Checks pitch spelling, staff placement, note names and transposition against expected values.
 * The first test collects cases made of a label, a deferred call and an expected text: twelve
 * steps for each of fifteen keys, generated from the written table, then a hand-made list, with
 * one loop running them all at the end. Later tests play functions against one another, such as
 * pitch to position and back, or pass rows, intervals and pitches beyond the tables. Letters count
 * 0 to 6 from C to B, staff position 0 is the middle line, and the usual accidental codes are 1
 * sharp, 2 flat, 3 natural, 4 double sharp and 5 double flat.
 */
#include "items/Pitch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kantorel;

namespace
{
constexpr int kTreble = 0;
// Key rows 1 to 7 carry that many flats (F is 1, C flat is 7); rows 8 to 14 carry the row number
// minus 7 in sharps, so G (8) has one and C sharp (14) has seven. The rows of the written table
// below follow the same order, since the key number is its index.
constexpr int kKeyC = 0, kKeyF = 1, kKeyEb = 3, kKeyAb = 4, kKeyCb = 7, kKeyG = 8, kKeyD = 9, kKeyA = 10, kKeyCs = 14;

// The written spelling of the twelve steps above each tonic, as users read it.
const char* const kWrittenSpelling[15] = {
    "C C# D Eb E F F# G G# A Bb B",
    "F F# G Ab A Bb B-natural C C# D Eb E",
    "Bb B-natural C Db D Eb E-natural F F# G Ab A",
    "Eb E-natural F Gb G Ab A-natural Bb B-natural C Db D",
    "Ab A-natural Bb Cb C Db D-natural Eb E-natural F Gb G",
    "Db D-natural Eb Fb F Gb G-natural Ab A-natural Bb Cb C",
    "Gb G-natural Ab Bbb Bb Cb C-natural Db D-natural Eb Fb F",
    "Cb C-natural Db Ebb Eb Fb F-natural Gb G-natural Ab Bbb Bb",
    "G G# A Bb B C C# D D# E F-natural F#",
    "D D# E F-natural F# G G# A A# B C-natural C#",
    "A A# B C-natural C# D D# E E# F# G-natural G#",
    "E E# F# G-natural G# A A# B B# C# D-natural D#",
    "B B# C# D-natural D# E E# F# Fx G# A-natural A#",
    "F# Fx G# A-natural A# B B# C# Cx D# E-natural E#",
    "C# Cx D# E-natural E# F# Fx G# Gx A# B-natural B#",
};

// One parsed table entry. A plain "E" and an "E-natural" both have alter 0; explicitNatural alone
// tells them apart, because the second must come out with a printed natural sign while the first
// needs none.
struct Written
{
    int letter;
    int alter;
    bool explicitNatural;
};

// The first character is the letter and the rest is the sign, so "Bbb" splits into B (6) and "bb"
// (-2) and cannot be mistaken for a plain B.
Written parseWritten (const juce::String& token)
{
    // The position in this string is the letter number, C = 0 to B = 6. A character outside it
    // would give -1 and fail the letter comparison.
    Written w{juce::String ("CDEFGAB").indexOfChar (token[0]), 0, false};
    const juce::String sign = token.substring (1);
    if (sign == "#")
        w.alter = 1;
    else if (sign == "x")
        w.alter = 2;
    else if (sign == "b")
        w.alter = -1;
    else if (sign == "bb")
        w.alter = -2;
    else if (sign == "-natural")
        w.explicitNatural = true;
    return w;
}

// Goes from semitones to the stored sign code. The codes are not in semitone order (a flat is -1
// but code 2), so arithmetic on the alteration would not do. Zero maps to the natural sign, not to
// "no sign"; the caller decides when no sign is wanted.
int signCode (int alter)
{
    switch (alter)
    {
        case 1:
            return kAccSharp;
        case 2:
            return kAccDoubleSharp;
        case -1:
            return kAccFlat;
        case -2:
            return kAccDoubleFlat;
        default:
            return kAccNatural;
    }
}

// Numbers are compared as text so that integer results and note names fit the same case type.
std::string str (int v)
{
    return std::to_string (v);
}

// The call is stored, not its result, so it runs in the final loop and a mismatch is reported
// together with its label.
struct Case
{
    std::string what;
    std::function<std::string()> actual;
    std::string expected;
};
} // namespace

// Spelling, staff positions, names and transposition as the system defines them.
TEST (Pitch, TablesHoldForEveryListedCase)
{
    std::vector<Case> cases;

    // Spelling rows of keys 0..14: letter, sounding alteration, stored code, staff letter.
    for (int key = 0; key < 15; ++key)
    {
        const auto tokens = juce::StringArray::fromTokens (kWrittenSpelling[key], " ", "");
        // A row with a missing or extra word would shift the later steps and make tokens[n] read
        // the wrong entry, so the test stops here instead of going on.
        ASSERT_EQ (tokens.size(), 12);
        for (int n = 0; n < 12; ++n)
        {
            const Written w = parseWritten (tokens[n]);
            const int pitch = GetKeyRow (key).tonicPitch + n;
            // The steps 0, 2, 4, 5, 7, 9 and 11 are the major scale above the tonic. Notes on them
            // take their alteration from the key signature.
            const bool degreeOfKey = n == 0 || n == 2 || n == 4 || n == 5 || n == 7 || n == 9 || n == 11;
            // In G major, step 11 is F#, a scale note, so the code is none; step 6 is C#, outside
            // the scale, so it is a sharp; step 10 is F-natural, which has to cancel the signature
            // and so is a natural. The explicit natural is tested first because its alteration of
            // 0 says nothing about a sign.
            const int code = w.explicitNatural ? kAccNatural : (degreeOfKey ? kAccNone : signCode (w.alter));
            const std::string tag = "key " + str (key) + " +" + str (n) + " " + tokens[n].toStdString();
            // The lambdas capture by value. They run after both loops have ended, when references
            // to pitch and key would dangle.
            cases.push_back ({tag + " letter", [=] { return str (SpellPitch (pitch, key).letter); }, str (w.letter)});
            // Compares the sounding alteration, which includes what the signature supplies. The
            // next case checks the stored code, which leaves that part out: Bb in F major has
            // alteration -1 but code none.
            cases.push_back ({tag + " alter",
                              [=] { return str (AccidentalToAlter (SpellPitch (pitch, key).accidental)); },
                              str (w.alter)});
            cases.push_back ({tag + " code", [=] { return str (GetSpellingCode (pitch, key)); }, str (code)});
            // Middle C sits on -6 in the treble clef, so adding 6 makes C step 0. The double
            // remainder keeps the letter in 0..6 below middle C: in C sharp major pitch 60 sits on
            // -7, giving -1, then 6, which is B.
            cases.push_back ({tag + " staff letter",
                              [=] { return str (((PitchToStaffPos (pitch, kTreble, key) + 6) % 7 + 7) % 7); },
                              str (w.letter)});
        }
    }

    // Single facts that the generated rows do not reach. Positions whose pitch leaves 0..127 are
    // folded by whole octaves, keeping the letter: treble -60 is an E at -32, and three octaves up
    // gives 4; treble 60 is an F at 173, and four octaves down gives 125. Signature counts include
    // the naturals that cancel the old key, so three flats to two sharps need 3 + 2 = 5 signs,
    // while two flats to four flats need just 4.
    const std::vector<Case> listed = {
        // Staff positions.
        {"treble C: 60 sits on -6", [] { return str (PitchToStaffPos (60, kTreble, kKeyC)); }, "-6"},
        {"treble C: -6 is 60", [] { return str (StaffPosToPitch (-6, kTreble, kKeyC)); }, "60"},
        {"treble C: 61 sits on -6", [] { return str (PitchToStaffPos (61, kTreble, kKeyC)); }, "-6"},
        {"treble C: 61 is a sharp", [] { return str (GetSpellingCode (61, kKeyC)); }, "1"},
        {"treble C: 63 sits on -4", [] { return str (PitchToStaffPos (63, kTreble, kKeyC)); }, "-4"},
        {"treble C: 63 is a flat", [] { return str (GetSpellingCode (63, kKeyC)); }, "2"},
        {"F: 71 sits on 0", [] { return str (PitchToStaffPos (71, kTreble, kKeyF)); }, "0"},
        {"F: 71 has a natural", [] { return str (GetSpellingCode (71, kKeyF)); }, "3"},
        {"F: 70 spells Bb", [] { return FormatPitchLetter (70, kKeyF, kNoteNamesStandard).toStdString(); }, "Bb"},
        {"F: 70 is flat from the key", [] { return str (SpellPitch (70, kKeyF).accidental); }, "2"},
        {"Cb: -6 is 59", [] { return str (StaffPosToPitch (-6, kTreble, kKeyCb)); }, "59"},
        {"C#: 60 sits on -7", [] { return str (PitchToStaffPos (60, kTreble, kKeyCs)); }, "-7"},
        {"C#: 60 is B#", [] { return FormatPitchLetter (60, kKeyCs, kNoteNamesStandard).toStdString(); }, "B#"},
        {"bass C: 60 sits on 6", [] { return str (PitchToStaffPos (60, 1, kKeyC)); }, "6"},
        {"treble 8va: 72 sits on -6", [] { return str (PitchToStaffPos (72, 7, kKeyC)); }, "-6"},
        {"low position folds up", [] { return str (StaffPosToPitch (-60, kTreble, kKeyC)); }, "4"},
        {"high position folds down", [] { return str (StaffPosToPitch (60, kTreble, kKeyC)); }, "125"},
        // Names.
        {"0 under C4", [] { return GetPitchName (0, kKeyC, kNoteNamesStandard, 1).toStdString(); }, "C-1"},
        {"0 under C3", [] { return GetPitchName (0, kKeyC, kNoteNamesStandard, 0).toStdString(); }, "C-2"},
        {"61 in D under C5", [] { return GetPitchName (61, kKeyD, kNoteNamesStandard, 2).toStdString(); }, "C#5"},
        {"solfege 67", [] { return GetPitchName (67, kKeyC, kNoteNamesSolfege, 1).toStdString(); }, "sol4"},
        {"parse c-1 under C4", [] { return str (ParsePitchName ("c-1", 1)); }, "0"},
        {"parse Bb", [] { return str (ParsePitchName ("Bb", 1)); }, "10"},
        {"parse 200", [] { return str (ParsePitchName ("200", 1)); }, "200"},
        {"parse G9 under C3 clamps", [] { return str (ParsePitchName ("G9", 0)); }, "127"},
        {"parse F#4 under C4", [] { return str (ParsePitchName ("F#4", 1)); }, "66"},
        {"B=H: 70 in C", [] { return FormatPitchLetter (70, kKeyC, kNoteNamesBH).toStdString(); }, "B"},
        {"B=H: 71 in C", [] { return FormatPitchLetter (71, kKeyC, kNoteNamesBH).toStdString(); }, "H"},
        {"B=H: B sharp", [] { return FormatNoteName (6, kAccSharp, kNoteNamesBH).toStdString(); }, "H#"},
        {"double flat sign", [] { return FormatNoteName (6, kAccDoubleFlat, kNoteNamesStandard).toStdString(); },
         "Bbb"},
        {"double sharp sign", [] { return FormatNoteName (3, kAccDoubleSharp, kNoteNamesStandard).toStdString(); },
         "Fx"},
        {"natural has no sign", [] { return FormatNoteName (3, kAccNatural, kNoteNamesStandard).toStdString(); }, "F"},
        // Key signatures.
        {"3 flats then 2 sharps", [] { return str (CountKeySigAccidentals (kKeyEb, kKeyD)); }, "5"},
        {"2 flats then 4 flats", [] { return str (CountKeySigAccidentals (2, kKeyAb)); }, "4"},
        {"A major then C", [] { return str (CountKeySigAccidentals (kKeyA, kKeyC)); }, "3"},
        {"C then A major", [] { return str (CountKeySigAccidentals (kKeyC, kKeyA)); }, "3"},
        {"G then mixed", [] { return str (CountKeySigAccidentals (kKeyG, kMixedKey)); }, "4"},
        {"mixed then mixed", [] { return str (CountKeySigAccidentals (kMixedKey, kMixedKey)); }, "3"},
        // Transposition.
        {"C up a Major Second",
         []
         {
             // TransposeSpelled changes letter and accidental in place and returns the semitones
             // moved. A result without alteration comes back as code 3, an explicit natural, even
             // though the input used 0.
             int l = 0, a = 0;
             const int s = TransposeSpelled (l, a, 4);
             return str (l) + "/" + str (a) + "/" + str (s);
         },
         "1/3/2"},
        {"B up a Major Second",
         []
         {
             // The letter is not wrapped: B (6) goes up to 7, the C of the next octave. Reducing
             // it inside the function would lose the octave crossing that this case expects to
             // see.
             int l = 6, a = 0;
             const int s = TransposeSpelled (l, a, 4);
             return str (l) + "/" + str (a) + "/" + str (s);
         },
         "7/1/2"},
        {"E double sharp up a Major Second",
         []
         {
             // E double sharp is 6 semitones above C and two more make 8. On the letter F that
             // would take a triple sharp, for which there is no code, so the result moves on to G
             // sharp.
             int l = 2, a = kAccDoubleSharp;
             TransposeSpelled (l, a, 4);
             return str (l % 7) + "/" + str (a);
         },
         "4/1"},
        {"C double flat down a Major Second",
         []
         {
             // C double flat is -2, and two semitones down is -4. B would need a triple flat, so
             // the answer is A flat. The letter falls below 0 here, hence the double remainder
             // before printing.
             int l = 0, a = kAccDoubleFlat;
             const int s = TransposeSpelled (l, a, -4);
             return str (((l % 7) + 7) % 7) + "/" + str (a) + "/" + str (s);
         },
         "5/2/-2"},
        {"F up a Perfect Fourth is B flat",
         []
         {
             int l = 3, a = 0;
             TransposeSpelled (l, a, 9);
             return str (l) + "/" + str (a);
         },
         "6/2"},
        {"C up a semitone: D flat", [] { return str (TransposeKey (kKeyC, 1)); }, "5"},
        {"G up six: C sharp", [] { return str (TransposeKey (kKeyG, 6)); }, "14"},
        {"F up six: C flat", [] { return str (TransposeKey (kKeyF, 6)); }, "7"},
        {"D up nine: B", [] { return str (TransposeKey (kKeyD, 9)); }, "12"},
        {"E flat down three: C", [] { return str (TransposeKey (kKeyEb, -3)); }, "0"},
        {"mixed transposes as C", [] { return str (TransposeKey (kMixedKey, 6)); }, "6"},
    };
    // The generated and the listed cases now share one vector, so a new entry in either group
    // needs no further wiring.
    cases.insert (cases.end(), listed.begin(), listed.end());

    for (const Case& c : cases)
        EXPECT_EQ (c.actual(), c.expected) << c.what;
}

TEST (Pitch, TransposeRowsLandOnTheTonicAbove)
{
    // Shifts run from an octave down to nearly two octaves up, so negative shifts and shifts
    // beyond an octave both have to be reduced to a key row.
    for (int key = 0; key < kNumKeys; ++key)
        for (int n = -12; n < 24; ++n)
        {
            const int to = TransposeKey (key, n);
            // The range is asserted before the result is used as a row number in the comparison
            // below.
            ASSERT_GE (to, 0);
            ASSERT_LT (to, 15);
            // Tonics may differ by whole octaves, so the shift is compared modulo 12. The
            // remainder of a negative multiple is also 0, so the sign of the difference does not
            // matter. From F up six the tonic is B in sound, and C flat (row 7) passes this check
            // as well as B (row 12) would; the listed cases pin down which one is chosen.
            EXPECT_EQ ((GetKeyRow (to).tonicPitch - GetKeyRow (key).tonicPitch - n) % 12, 0) << key << " +" << n;
        }
}

TEST (Pitch, ClefTableRows)
{
    // The expected columns are the clef's glyph code and its staff position, the position of
    // middle C, and the positions of the first flat and the seventh sharp.
    struct Row
    {
        int clef;
        uint32_t glyph;
        int glyphPos, middleC, firstFlat, lastSharp;
    };
    const Row rows[] = {
        {0, 0xE050, -2, -6, 0, 0},   {1, 0xE062, 2, 6, -2, -2},   {2, 0xE05C, 0, 0, -1, -1},
        {3, 0xE05C, 2, 2, 1, 1},     {4, 0xE05C, -4, -4, 2, 2},   {5, 0xE05C, -2, -2, 4, 4},
        {6, 0xE05C, 4, 4, 3, 3},     {7, 0xE053, -2, -13, 0, 0},  {8, 0xE065, 2, -1, -2, -2},
        {9, 0xE052, -2, 1, 0, 0},    {10, 0xE064, 2, 13, -2, -2}, {11, 0xE069, 0, -6, -2, -2},
        {12, 0xE06A, 0, -6, -2, -2}, {13, 0xE06D, 0, -6, 0, 0},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ (GetClefGlyph (r.clef), r.glyph) << r.clef;
        EXPECT_EQ (GetClefGlyphSPos (r.clef), r.glyphPos) << r.clef;
        EXPECT_EQ (StepToStaffPos (0, r.clef), r.middleC) << r.clef;
        EXPECT_EQ (GetKeySigFlatSPos (r.clef, 0), r.firstFlat) << r.clef;
        EXPECT_EQ (GetKeySigSharpSPos (r.clef, 6), r.lastSharp) << r.clef;
    }
    // Octave clefs move middle C by seven steps only.
    EXPECT_EQ (ClefShift (7, 0), -7);
    // The shift explains the middle C column above: clef 7 has -6 - 7 = -13 and clef 10 has 6 + 7
    // = 13, while their signature positions equal those of clefs 0 and 1.
    EXPECT_EQ (ClefShift (10, 1), 7);
    // Tenor sharps: F C G D A E B.
    const int tenor[7] = {-2, 2, -1, 3, 0, 4, 1};
    // The last entry, 1, is the same seventh sharp that row 3 lists above.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (GetKeySigSharpSPos (3, i), tenor[i]);
    // Pitch round trip through every clef and key.
    for (int clef = 0; clef < kNumClefs; ++clef)
        for (int key = 0; key < kNumKeys; ++key)
            for (int pitch = 24; pitch <= 100; ++pitch)
            {
                // The range 24..100 stays clear of the ends of 0..127, where StaffPosToPitch folds
                // by octaves and the pitch could not be recovered.
                const int pos = PitchToStaffPos (pitch, clef, key);
                int keyAcc = 0;
                const int natural = StaffPosToPitch (pos, clef, key, keyAcc);
                const int code = GetSpellingCode (pitch, key);
                // A position alone gives the pitch that the key puts there, so a written sign has
                // to replace the key's alteration, not add to it. In F major pitch 71 sits on 0,
                // which reads as 70 with a flat from the key; 70 + 1 + 0 for the natural gives 71
                // again.
                const int written =
                    code == kAccNone ? natural : natural - AccidentalToAlter (keyAcc) + AccidentalToAlter (code);
                ASSERT_EQ (written, pitch) << "clef " << clef << " key " << key << " pitch " << pitch;
            }
}

TEST (Pitch, MixedKeyWritesItsNaturals)
{
    // Degrees C D Eb F# G A Bb: the unaltered E, F and B need a natural to read right.
    EXPECT_EQ (StaffPosToPitch (-4, kTreble, kMixedKey), 63);
    // Position -3 is F, and the mixed signature sharpens it to 66 while it flattens the E just
    // below.
    EXPECT_EQ (StaffPosToPitch (-3, kTreble, kMixedKey), 66);
    EXPECT_EQ (StaffPosToPitch (0, kTreble, kMixedKey), 70);
    EXPECT_EQ (GetSpellingCode (63, kMixedKey), kAccNone);
    EXPECT_EQ (GetSpellingCode (64, kMixedKey), kAccNatural);
    EXPECT_EQ (GetSpellingCode (65, kMixedKey), kAccNatural);
    EXPECT_EQ (GetSpellingCode (71, kMixedKey), kAccNatural);
    // C has no sign in this signature, so its sharp must be written out, unlike the F# at 66.
    EXPECT_EQ (GetSpellingCode (61, kMixedKey), kAccSharp);
    EXPECT_EQ (FormatPitchLetter (64, kMixedKey, 0), "E");
    EXPECT_EQ (FormatPitchLetter (63, kMixedKey, 0), "Eb");
    EXPECT_EQ (FormatPitchLetter (66, kMixedKey, 0), "F#");
    EXPECT_EQ (CountKeySigAccidentals (kMixedKey, kKeyC), 3);
    // From the mixed key to F (B flat): naturals on E and F, plus the flat.
    EXPECT_EQ (CountKeySigAccidentals (kMixedKey, kKeyF), 3);
    // To D (F#, C#): naturals on E and B, plus two sharps.
    EXPECT_EQ (CountKeySigAccidentals (kMixedKey, kKeyD), 4);
}

TEST (Pitch, HeadsMoveIntoNewKeys)
{
    // Direction 0 keeps the sounding pitch and respells it for the new key; 1 and -1 move the head
    // by scale degree, up or down. The first group is the input, the want fields are the new
    // position, the new stored accidental and the semitones moved.
    struct Row
    {
        const char* what;
        int pos, acc, oldKey, newKey, direction;
        int wantPos, wantAcc, wantSemis;
    };
    const Row rows[] = {
        // Respell, pitch kept: Bb in C (on B with a flat) into F major: on B, from the key.
        {"respell Bb into F", 0, kAccFlat, kKeyC, kKeyF, 0, 0, kAccNone, 0},
        // F# in G (from the key) into C: on F with a sharp.
        {"respell F# into C", -3, kAccNone, kKeyG, kKeyC, 0, -3, kAccSharp, 0},
        // Explicit natural on B in F into C: plain B.
        {"respell B natural into C", 0, kAccNatural, kKeyF, kKeyC, 0, 0, kAccNone, 0},
        // By degree: E in C up to D major: F#, +2.
        {"E in C up to D", -4, kAccNone, kKeyC, kKeyD, 1, -3, kAccNone, 2},
        // Down: the shift goes the other way, one octave lower.
        {"E in C down to D", -4, kAccNone, kKeyC, kKeyD, -1, -10, kAccNone, -10},
        // F# (raised fourth) in C into F: B natural.
        {"F# in C up to F", -3, kAccSharp, kKeyC, kKeyF, 1, 0, kAccNatural, 5},
        // B natural in F (raised fourth) into G: C#.
        {"B natural in F to G", 0, kAccNatural, kKeyF, kKeyG, 1, 1, kAccSharp, 2},
        // Eb (lowered third) in C into A: C natural.
        {"Eb in C to A", -4, kAccFlat, kKeyC, kKeyA, 1, 1, kAccNatural, 9},
        // A sharp on a flat degree is two steps up: B# in F becomes C double sharp in G.
        {"B sharp in F to G", 0, kAccSharp, kKeyF, kKeyG, 1, 1, kAccDoubleSharp, 2},
        // Ab (fourth degree of Eb) down into C: F, three semitones lower.
        {"Ab in Eb to C", -1, kAccNone, kKeyEb, kKeyC, -1, -3, kAccNone, -3},
    };
    for (const Row& r : rows)
    {
        // The row is const and the call writes its results into its first two arguments, so it
        // works on copies.
        int pos = r.pos, acc = r.acc;
        // For E in C down to D the third degree becomes F#. It sits on -3, or on -10 an octave
        // lower, and its pitch falls from 64 to 54, also -10. For Eb up to A the pitch goes from
        // 63 to 72, and C needs a natural because A major sharpens it.
        const int semis = TransposeHeadToKey (pos, acc, kTreble, r.oldKey, r.newKey, r.direction);
        EXPECT_EQ (pos, r.wantPos) << r.what;
        EXPECT_EQ (acc, r.wantAcc) << r.what;
        // The semitones are checked apart from the position, since a head an octave off would
        // still have the right letter and sign.
        EXPECT_EQ (semis, r.wantSemis) << r.what;
    }
}

TEST (Pitch, RootsAndRespelling)
{
    // Chord root by degree: D in C into Eb is F (natural), Bb in F into G is C.
    int l = 1, a = kAccNone;
    TransposeRootToKey (l, a, kKeyC, kKeyEb);
    EXPECT_EQ (l, 3);
    // Roots spell out their own accidental instead of leaning on the signature: Bb in F major is
    // passed below with its flat, and unaltered results come back as natural, not as none.
    EXPECT_EQ (a, kAccNatural);
    l = 6, a = kAccFlat;
    TransposeRootToKey (l, a, kKeyF, kKeyG);
    EXPECT_EQ (l, 0);
    EXPECT_EQ (a, kAccNatural);
    // F is the fourth degree of C major, and the fourth degree of D major is G.
    l = 3, a = kAccNone;
    TransposeRootToKey (l, a, kKeyC, kKeyD);
    EXPECT_EQ (l, 4);
    EXPECT_EQ (a, kAccNatural);

    struct Row
    {
        int letter, acc, wantLetter, wantAcc;
    };
    const Row rows[] = {
        {1, kAccSharp, 2, kAccFlat},        {4, kAccFlat, 3, kAccSharp},      {5, kAccNone, 5, kAccNone},
        {2, kAccSharp, 3, kAccNone},        {6, kAccFlat, 5, kAccSharp},      {2, kAccNone, 3, kAccFlat},
        {6, kAccNone, 0, kAccFlat},         {0, kAccSharp, 1, kAccFlat},      {0, kAccFlat, 6, kAccNone},
        {3, kAccNone, 2, kAccSharp},        {0, kAccNone, 6, kAccSharp},      {0, kAccDoubleSharp, 1, kAccNone},
        {2, kAccDoubleSharp, 3, kAccSharp}, {0, kAccDoubleFlat, 6, kAccFlat}, {1, kAccDoubleFlat, 0, kAccNone},
    };
    for (const Row& r : rows)
    {
        int letter = r.letter, acc = r.acc;
        // The new spelling moves to a neighbouring letter where the table has one. A stays as it
        // is, since both neighbours would need a double sign, and double signs are reduced: C
        // double sharp becomes a plain D.
        RespellEnharmonic (letter, acc);
        EXPECT_EQ (letter, r.wantLetter) << r.letter << "/" << r.acc;
        EXPECT_EQ (acc, r.wantAcc) << r.letter << "/" << r.acc;
        // The sound must not change, but the letter may cross the octave break between B and C, so
        // the semitones are compared modulo 12.
        EXPECT_EQ ((LetterToSemitone (letter, acc) - LetterToSemitone (r.letter, r.acc) + 24) % 12, 0);
    }
}

TEST (Pitch, TextHelpers)
{
    EXPECT_EQ (FormatNashvilleNumber ("F#m7", kKeyD), "3m7");
    EXPECT_EQ (FormatNashvilleNumber ("G", kKeyD), "4");
    // The degree comes first, then the sign, then the untouched suffix: Bb7 is degree 7, "b", "7".
    // F# in D above gets no sign because the key already sharpens it. Text without a note letter
    // is passed through.
    EXPECT_EQ (FormatNashvilleNumber ("Bb7", kKeyC), "7b7");
    EXPECT_EQ (FormatNashvilleNumber ("C#dim", kKeyC), "1#dim");
    EXPECT_EQ (FormatNashvilleNumber ("N.C.", kKeyC), "N.C.");
    EXPECT_EQ (FormatNashvilleNumber ("", kKeyC), "");

    EXPECT_EQ (GetIntervalName (0), "Unison");
    EXPECT_EQ (GetIntervalName (7), "Octave");
    EXPECT_EQ (GetIntervalName (8), "");
    // Quality names have a finer numbering than plain intervals: the octave is 18 here but 7
    // above. Numbers outside either list give an empty name.
    EXPECT_EQ (GetIntervalQualityName (11), "Perfect Fifth");
    EXPECT_EQ (GetIntervalQualityName (18), "Perfect Octave");
    EXPECT_EQ (GetIntervalQualityName (-1), "");

    // Three bytes hold two characters and the terminator, so "solbb" is cut to "so". Six bytes are
    // the exact fit for its five characters.
    char small[3];
    FormatNoteName (4, kAccDoubleFlat, kNoteNamesSolfege, small, sizeof (small));
    EXPECT_STREQ (small, "so");
    char full[6];
    FormatNoteName (4, kAccDoubleFlat, kNoteNamesSolfege, full, sizeof (full));
    EXPECT_STREQ (full, "solbb");

    // Names carry the octave of the sounding pitch (B sharp 4 sounds as C5).
    EXPECT_EQ (GetPitchName (72, kKeyCs, kNoteNamesStandard, 1), "B#5");
    // With octave setting 1 the number is pitch / 12 - 1, so 59 gives 3 although C flat is written
    // in octave 4.
    EXPECT_EQ (GetPitchName (59, kKeyCb, kNoteNamesStandard, 1), "Cb3");
    // Texts that are not names are numbers, unclamped; empty reads 0.
    EXPECT_EQ (ParsePitchName ("-5", 1), -5);
    EXPECT_EQ (ParsePitchName ("", 1), 0);
    // A name without an octave reads in the lowest one, as Bb gives 10, so C flat would be -1 and
    // is clamped to 0.
    EXPECT_EQ (ParsePitchName ("Cb", 1), 0);
    EXPECT_EQ (ParsePitchName ("A99999999999999", 1), 127);
    // A plain number is not held to 127 but stops at the largest int when it has too many digits,
    // whereas an oversized octave after a letter ends at 127.
    EXPECT_EQ (ParsePitchName ("99999999999999", 1), 2147483647);
}

// The octave here belongs to the written step and so follows the staff position. GetPitchName
// follows the sound instead: for pitch 72 in C sharp major it says B#5, and this call says octave
// 4.
TEST (Pitch, ExchangeStepAlterOctave)
{
    // Bb in F major: step B, one below the natural step.
    auto r = GetPitchStepAlterOctave (0, 70, kTreble, kKeyF);
    EXPECT_EQ (r.step, "B");
    EXPECT_EQ (r.alter, -1);
    EXPECT_EQ (r.octave, 4);
    // B sharp 4 sounds 72 yet is written in octave 4; C flat 5 sounds 71.
    r = GetPitchStepAlterOctave (0, 72, kTreble, kKeyCs);
    EXPECT_EQ (r.step, "B");
    EXPECT_EQ (r.alter, 1);
    EXPECT_EQ (r.octave, 4);
    r = GetPitchStepAlterOctave (1, 71, kTreble, kKeyCb);
    EXPECT_EQ (r.step, "C");
    EXPECT_EQ (r.alter, -1);
    EXPECT_EQ (r.octave, 5);
    // A rest's position: bass clef middle line is D3.
    r = GetPitchStepAlterOctave (0, 0, 1, kKeyC);
    // Middle C sits on 6 in the bass clef, so position 0 is six steps lower: B, A, G, F, E, D. The
    // pitch argument of 0 plays no part in the answer.
    EXPECT_EQ (r.step, "D");
    EXPECT_EQ (r.alter, 0);
    EXPECT_EQ (r.octave, 3);
}

TEST (Pitch, NumbersOutsideTheTablesAreSafe)
{
    // Clef and key numbers from damaged files read as row 0.
    EXPECT_EQ (PitchToStaffPos (60, 99, 99), -6);
    // Negative numbers take the same fallback as too large ones, so a check of the upper bound
    // alone would not be enough.
    EXPECT_EQ (PitchToStaffPos (60, -1, -1), -6);
    EXPECT_EQ (StaffPosToPitch (-6, 300, 300), 60);
    EXPECT_EQ (CountKeySigAccidentals (-3, 40), 0);
    EXPECT_EQ (GetKeySigFlatSPos (0, 7), 0);
    EXPECT_EQ (GetKeySigSharpSPos (0, -1), 0);
    EXPECT_EQ (TransposeKey (200, 5), TransposeKey (0, 5));
    int l = 0, a = 0;
    EXPECT_EQ (TransposeSpelled (l, a, 0), 0);
    // The listed intervals end at 18 in either direction. Beyond that the call returns 0 and
    // leaves letter and accidental as they were, which the two checks below confirm.
    EXPECT_EQ (TransposeSpelled (l, a, 20), 0);
    EXPECT_EQ (TransposeSpelled (l, a, -20), 0);
    EXPECT_EQ (l, 0);
    EXPECT_EQ (a, 0);
    // Pitches far outside 0..127 still spell and place without faults.
    EXPECT_EQ (SpellPitch (-1, kKeyC).letter, 6);
    // Pitch 0 is five octaves below middle C, at -6 - 35 = -41, and the B under it is one step
    // lower.
    EXPECT_EQ (PitchToStaffPos (-1, kTreble, kKeyC), -42);
    const int offsets[12] = {200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int pos = -6, acc = 0;
    // Offset 0 belongs to pitch class C, so middle C is sent to 260. The exact landing place is
    // left open; the returned pitch just has to be within 0..127.
    const int mapped = MapStaffPosByPitchClass (pos, acc, kTreble, kKeyC, kKeyC, offsets);
    EXPECT_GE (mapped, 0);
    EXPECT_LE (mapped, 127);
}

TEST (Pitch, StepsInKeyAndPitchClassMaps)
{
    int letter = 2; // E in C flat major, one step up: F flat, respelled as E
    EXPECT_EQ (StepLetterInKey (letter, 1, kKeyCb, true), kAccNone);
    EXPECT_EQ (letter, 2);
    letter = 1; // D in C sharp major, one step up: E sharp, respelled as F
    EXPECT_EQ (StepLetterInKey (letter, 1, kKeyCs, true), kAccNone);
    EXPECT_EQ (letter, 3);
    letter = 6;
    // Without respelling the key's own sign is returned, and the letter wraps from B (6) to C (0).
    EXPECT_EQ (StepLetterInKey (letter, 1, kKeyD, false), kAccSharp); // C#
    EXPECT_EQ (letter, 0);

    // Raise every E a semitone, landing in G major: E -> F natural.
    int offsets[12] = {};
    // Offsets are indexed by pitch class, so entry 4 applies to an E in any octave. The landing
    // key sharpens F, which is why the moved head at 65 needs a natural.
    offsets[4] = 1;
    int pos = -4, acc = kAccNone;
    EXPECT_EQ (MapStaffPosByPitchClass (pos, acc, kTreble, kKeyC, kKeyG, offsets), 65);
    EXPECT_EQ (pos, -3);
    EXPECT_EQ (acc, kAccNatural);

    // Degrees count from 0 at the tonic: G is 0, so the C on position -6 is 3.
    EXPECT_EQ (StaffPosToDegree (-6, kTreble, kKeyG), 3);
    EXPECT_EQ (GetKeyAccidentalOfLetter (6, kKeyF), kAccFlat);
    EXPECT_EQ (GetKeyAccidentalOfLetter (3, kKeyD), kAccSharp);
    EXPECT_EQ (SpellPitchInC (70).letter, 6);
    // This accidental is an alteration in semitones, -1, not the flat code 2 that SpellPitch
    // returns for the same pitch in F major.
    EXPECT_EQ (SpellPitchInC (70).accidental, -1);
    EXPECT_EQ (PitchToLetter (66, kKeyCs), 3);
    EXPECT_EQ (GetKeyTonics (kKeyA).relativeMinor, 66);
    EXPECT_EQ (GetKeyAccidentalCount (12), 5);
}
