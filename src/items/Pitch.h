#pragma once
// Pitch arithmetic: conversions between MIDI pitch, staff position under a clef, the
// spelled name (letter plus accidental) under a key signature, and the texts users read
// and type. Pure functions over constant tables; no state.
//
// Units: pitch is a MIDI note number (60 = middle C); a staff position counts diatonic
// steps from the middle line, upward positive; letters 0..6 are C D E F G A B; degrees
// 0..6 count steps above the tonic of a key.
//
// Clef and key arguments are row numbers of ClefTable and KeyTable. Numbers outside the
// tables (from damaged files) are read as row 0 (treble clef, C major), never indexed.
//
// The two user settings the names depend on are parameters here: the note-name style
// ("Note type": 0 Standard, 1 B=H, 2 Solfege) and the octave numbering of middle C
// ("Middle C is": 0 C3, 1 C4, 2 C5).

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kantorel
{
// Accidental codes, three bits wherever an accidental is stored.
enum AccidentalCode : int
{
    kAccNone = 0, // as the key signature says
    kAccSharp = 1,
    kAccFlat = 2,
    kAccNatural = 3,
    kAccDoubleSharp = 4,
    kAccDoubleFlat = 5,
};

// Accidentals beyond the three-bit codes: the quarter-tone kinds and the triples, kept in
// a head field of their own. The head's pitch carries the whole semitones of the kind
// (a quarter tone sounds the semitone of its letter, three quarters one semitone away).
enum ExtraAccidental : int
{
    kExtNone = 0,
    kExtQuarterSharp = 1,
    kExtThreeQuarterSharp = 2,
    kExtQuarterFlat = 3,
    kExtThreeQuarterFlat = 4,
    kExtTripleSharp = 5,
    kExtTripleFlat = 6,
};
constexpr int kNumExtraAccidentals = 7;

struct TExtraAccidentalRow
{
    const char* xmlName; // the MusicXML accidental value
    uint16_t glyph;      // SMuFL code point
    int8_t semitones;    // alteration the pitch carries against the natural letter
    int8_t quarterTones; // the written alteration in quarter tones
    int8_t shape;        // the plain code of the same outline (columns, room below)
    int16_t width;       // glyph width, hundredths of a space
};
// The row of a kind; kinds outside 1..6 give the empty row of kExtNone.
const TExtraAccidentalRow& GetExtraAccidentalRow (int kind);
// The kind a MusicXML accidental value names, else kExtNone.
int ExtraAccidentalOfXmlName (juce::StringRef name);
// The kind an alteration in semitones (+-0.5, +-1.5, +-3) calls for, else kExtNone.
int ExtraAccidentalOfAlter (double alter);

enum NoteNameStyle : int
{
    kNoteNamesStandard = 0,
    kNoteNamesBH = 1,
    kNoteNamesSolfege = 2,
};

constexpr int kNumClefs = 14;
constexpr int kNumKeys = 16;
constexpr int kNumIntervals = 19;
constexpr int kMixedKey = 15; // the fixed mixed signature on C

struct TClefRow
{
    uint32_t glyph;      // SMuFL code point of the clef glyph
    int8_t glyphSPos;    // staff position of the glyph's reference point
    int8_t middleC;      // staff position of middle C
    int8_t flatSPos[7];  // key-signature flats, order B E A D G C F
    int8_t sharpSPos[7]; // key-signature sharps, order F C G D A E B
};

struct TKeyRow
{
    int8_t tonicPitch;    // 59..71
    int8_t count;         // accidentals of the signature
    int8_t tonicLetter;   // 0..6
    int8_t degreeAcc[7];  // accidental code (0, 1, 2) of each degree
    int8_t transpose[12]; // key whose tonic lies n semitones above
    int8_t spelling[12];  // accidental code written for the pitch n semitones above the tonic
};

struct TIntervalRow
{
    int8_t steps; // diatonic steps
    int8_t semis; // semitones
};

extern const std::array<TClefRow, kNumClefs> ClefTable;
extern const std::array<TKeyRow, kNumKeys> KeyTable;
extern const std::array<TIntervalRow, kNumIntervals> IntervalTable;

// Letter semitones of C major (also the major scale by degree): 0 2 4 5 7 9 11.
extern const std::array<int8_t, 7> LetterSemitones;
// Default degree of each of the twelve steps above a tonic: 0 0 1 2 2 3 3 4 4 5 6 6.
extern const std::array<int8_t, 12> SemitoneToDegree;

// Rows with out-of-range numbers read as row 0.
const TClefRow& GetClefRow (int clef);
const TKeyRow& GetKeyRow (int key);

struct TSpelledPitch
{
    int letter;     // 0..6
    int accidental; // absolute accidental code
};

// ---- Core conversions -----------------------------------------------------------------

int PitchToStaffPos (int pitch, int clef, int key);
// Pitch of a staff position (folded into 0..127) and the key's accidental on its degree.
int StaffPosToPitch (int staffPos, int clef, int key, int& keyAccidental);
int StaffPosToPitch (int staffPos, int clef, int key);
TSpelledPitch SpellPitch (int pitch, int key);

// Moves a head into a new key. direction 0 respells it (pitch kept) and returns 0;
// -1 / +1 move it by scale degree down / up and return the semitones to add to its pitch.
int TransposeHeadToKey (int& staffPos, int& accidental, int clef, int oldKey, int newKey, int direction);
// Transposes a spelled letter by a signed interval number (1..19, IntervalTable row
// |interval| - 1). The letter comes back unreduced. Returns the signed semitones
// (0 and nothing changed for an interval outside the table).
int TransposeSpelled (int& letter, int& accidental, int interval);
// Moves a chord root by scale degree from one key into another.
void TransposeRootToKey (int& letter, int& accidental, int oldKey, int newKey);
// Symbols a key signature draws when it follows previousKey, cancelling naturals included.
int CountKeySigAccidentals (int previousKey, int newKey);

// ---- Text ------------------------------------------------------------------------------

// Name without octave, e.g. "F#", "Bb", "H", "sol". Writes at most size bytes including
// the terminating zero (6 bytes always suffice).
void FormatNoteName (int letter, int accidental, int style, char* buffer, std::size_t size);
juce::String FormatNoteName (int letter, int accidental, int style);
void FormatPitchLetter (int pitch, int key, int style, char* buffer, std::size_t size);
juce::String FormatPitchLetter (int pitch, int key, int style);
// Name with octave number, e.g. "C#4".
juce::String GetPitchName (int pitch, int key, int style, int middleC);
// Reads "C#4", "bb-1", "Eb" (pitch class), or a plain number (returned unclamped).
int ParsePitchName (const juce::String& text, int middleC);

struct TStepAlterOctave
{
    juce::String step; // "C" .. "B"
    int alter = 0;     // semitones above the step's natural pitch
    int octave = 0;    // octave of the written step (60 is C in octave 4)
};
// Step, alteration and octave of a head for the exchange formats; pitch 0 (a rest's
// display position) takes the natural pitch of the position.
TStepAlterOctave GetPitchStepAlterOctave (int staffPos, int pitch, int clef, int key);

// The chord text with its root replaced by the scale-degree number in the key.
juce::String FormatNashvilleNumber (const juce::String& chordText, int key);

// Empty strings for indices outside 0..7 and 0..18.
juce::String GetIntervalName (int index);
juce::String GetIntervalQualityName (int index);

// ---- Table accessors -------------------------------------------------------------------

int AccidentalToAlter (int accidental);
// The sign written for an alteration of -2 to 2 against the natural letter (a natural
// for 0 and anything else).
int AlterToAccidental (int alter);
int LetterToSemitone (int letter, int accidental);
int PitchToLetter (int pitch, int key);
int GetSpellingCode (int pitch, int key);
// Letter and semitone alteration of the pitch spelled in C major.
TSpelledPitch SpellPitchInC (int pitch);
int StaffPosToDegree (int staffPos, int clef, int key);
int StepToStaffPos (int stepsAboveMiddleC, int clef);
int ClefShift (int clefA, int clefB);
int GetKeyAccidentalOfLetter (int letter, int key);
// letter := (letter + delta) mod 7; returns its accidental in the key. With respell an
// F flat becomes E and an E sharp becomes F, accidental 0.
int StepLetterInKey (int& letter, int stepDelta, int key, bool respell);
// Adds offsets[pitch mod 12] to the pitch of the position, places the result in the new
// key (staffPos and accidental out) and returns the new pitch.
int MapStaffPosByPitchClass (int& staffPos, int& accidental, int clef, int key, int newKey, const int (&offsets)[12]);
void RespellEnharmonic (int& letter, int& accidental);
int TransposeKey (int key, int semitones);
int GetKeyAccidentalCount (int key);

struct TKeyTonics
{
    int tonic;
    int relativeMinor; // tonic - 3
};
TKeyTonics GetKeyTonics (int key);
uint32_t GetClefGlyph (int clef);
int GetClefGlyphSPos (int clef);
// i = 0..6; other indices give 0.
int GetKeySigFlatSPos (int clef, int i);
int GetKeySigSharpSPos (int clef, int i);

// Relative alteration of a head against its key's degree accidental, and back.
int ToRelativeAccidental (int accidental, int keyDegreeAccidental);
int ToAbsoluteAccidental (int relative, int keyDegreeAccidental);
} // namespace kantorel
