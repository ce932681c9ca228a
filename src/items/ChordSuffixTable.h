#pragma once
// The 82 chord types: their suffix texts, pitch-class masks and MusicXML harmony kinds,
// the alias words a score chooses for them, the root names, and the rules that turn a
// chord (root, type, bass) into its displayed name and a typed name back into its parts.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
struct CGuitarFrame;

constexpr int kChordTypeCount = 82;

struct TChordSuffixRow
{
    const char* suffix;
    int32_t mask; // bit k: the pitch class k semitones above the root
};
struct TChordKindRow
{
    const char* kind;
    const char* degree1;
    const char* degree2;
    const char* kindText;
};
extern const TChordSuffixRow ChordSuffixTable[kChordTypeCount];
extern const TChordKindRow ChordKindTable[kChordTypeCount];

// The chord-spelling state: which alias word each chord class uses.
struct TChordSpelling
{
    uint8_t major = 0;  // 0..6
    uint8_t minor = 0;  // 0..3
    uint8_t major7 = 0; // 0..5
    uint8_t sus = 0;    // 0..1 (suspended, added, omitted)
    uint8_t aug = 0;    // 0..1 (augmented, diminished, half-diminished)
};

// The chord naming state of the process: the spelling the library loaded (overwritten by
// a document's own chord settings while one is open) and the omit-replacement flag.
struct ChordNamingState
{
    TChordSpelling spelling;
    bool replaceOmit = false;
    void Reset() { *this = ChordNamingState{}; }
};
ChordNamingState& ChordNaming();

// The suffix text of a type; empty outside 0..81.
juce::String GetChordSuffixText (int type);
// The harmony kind row of a type; false (outputs empty) outside 0..81.
bool GetChordKindRow (int type, juce::String& kind, juce::String& degree1, juce::String& degree2,
                      juce::String& kindText);
// The mask of a type; 0 outside 0..81.
int32_t GetChordSuffixMask (int type);
// The root name of a pitch class (taken modulo 12), flat or sharp list, by the note-name
// type of the settings (1 = B=H).
juce::String GetChordRootName (int pitchClass, bool flat);
// The alias word of list 0..8 under the current spelling; a spelling value past the end
// of its list gives the list's first word; any other list gives the empty text.
juce::String GetChordSuffixSpelling (int which);
// The displayed name of the frame's root, type and bass.
juce::String BuildChordName (const CGuitarFrame& frame);
// The displayed name of a chord given by its numbers.
juce::String BuildChordName (int root, int type, int bass, bool flatRoot, bool flatBass);
// The same with English root names whatever the note-name type.
juce::String BuildChordNameEnglish (int root, int type, int bass, bool flatRoot, bool flatBass);
// Splits a displayed name; true when a bass follows a slash.
bool SplitChordName (const juce::String& name, juce::String& root, juce::String& suffix, juce::String& bass);
// The mask of the first min(count, 12) MIDI pitches relative to the root.
int32_t ComputeChordMask (int rootPitch, const int* pitches, int count);
// The first type whose mask is this one, or -1.
int FindChordTypeOfMask (int32_t mask);
} // namespace kantorel
