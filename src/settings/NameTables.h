#pragma once
// Constant tables of names that the program indexes by number: dynamic marks, text styles,
// MusicXML note types and clefs, note-spacing keywords and track expression names. Built at
// static initialisation; never change. Callers keep indices within the tables.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
// The dynamic marks, "pppp" .. "ffff", then "sf", "fz", "sfz", "sffz", "fp", "sfp". The
// dynamics velocities of the settings record and the "Dynamics" preferences follow it.
extern const juce::String DynamicsNames[16];
// The same 16 names, for the MusicXML reader and writer.
extern const juce::String MusicXmlDynamicsNames[16];

// The 17 text styles; default score fonts and "FontNames" follow this order.
enum TextStyle
{
    TextStyleBarText,
    TextStyleSystemText,
    TextStyleRehearsalText,
    TextStylePageText,
    TextStyleLyricText,
    TextStyleBarNumber,
    TextStyleTrackName,
    TextStyleTrackAbbr,
    TextStyleTablature,
    TextStyleEnding,
    TextStyleTempo,
    TextStyleMeter,
    TextStyleMultiRest,
    TextStyleMetronome,
    TextStyleChord,
    TextStyleGuitar,
    TextStyleGuitarFret,
    TextStyleCount
};
extern const juce::String TextStyleNames[TextStyleCount];

// MusicXML note types by duration index, breve first: "breve" .. "128th".
extern const juce::String MusicXmlNoteTypes[9];

struct MusicXmlClef
{
    juce::String sign;
    int32_t line;
    int32_t octaveChange;
};
// MusicXML clef rows by clef kind (0 to 13). Kind 13 is tablature, written with
// MusicXML's sign "TAB".
constexpr int kMusicXmlClefCount = 14;
extern const MusicXmlClef MusicXmlClefs[kMusicXmlClefCount];
// The clef kind of a MusicXML sign, line and octave change, or -1. Signs compare without
// regard to case, so both "TAB" and "Tab" read as tablature; the first matching row wins
// (percussion gives 11).
int FindMusicXmlClef (const juce::String& sign, int line, int octaveChange);

// Note-spacing keywords: a duration name followed by a variant name forms each attribute
// name of the "NoteSpacing" element ("QuarterNormal", "SixtyFourthTriplet").
extern const juce::String NoteVariantNames[3];  // "Normal", "Dotted", "Triplet"
extern const juce::String NoteDurationNames[8]; // "Breve" .. "SixtyFourth"

// Track expression names; index i stands for the playback articulation code 1000 + i.
constexpr int kTrackExpressionCount = 6;
extern const juce::String TrackExpressionNames[kTrackExpressionCount];

// The names of playback codes (1000 to 1005, 61 to 63) are given by GetMarkName
// (settings/MarkNames.h).
// Whether an expression's whole text is track expression name i, without regard to
// case; false for any i outside 0 to 5.
bool MatchesTrackExpression (const juce::String& text, int i);
} // namespace kantorel
