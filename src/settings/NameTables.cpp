/*
 * Holds name tables that are indexed by number, with one lookup from MusicXML clef values back to
 * a number and one test of a text against a name. The position of a string is its meaning, and
 * several strings double as XML attribute names, so reordering or rewording an entry changes how
 * stored files are read. Both functions ignore letter case.
 */
#include "settings/NameTables.h"

namespace kantorel
{
const juce::String DynamicsNames[16] = { "pppp", "ppp", "pp", "p",  "mp",   "mf", "f",  "ff",
                                         "fff",  "ffff", "sf", "fz", "sfz", "sffz", "fp", "sfp" };
const juce::String MusicXmlDynamicsNames[16] = { "pppp", "ppp", "pp", "p",  "mp",   "mf", "f",  "ff",
                                                 "fff",  "ffff", "sf", "fz", "sfz", "sffz", "fp", "sfp" };

const juce::String TextStyleNames[TextStyleCount] = { "BarText",   "SystemText", "RehearsalText", "PageText",
                                                      "LyricText", "BarNumber",  "TrackName",     "TrackAbbr",
                                                      "Tablature", "Ending",     "Tempo",         "Meter",
                                                      "MultiRest", "Metronome",  "Chord",         "Guitar",
                                                      "GuitarFret" };

// One entry longer than NoteDurationNames, because it goes on to "128th"; the first eight run in
// the same order, so index 3 is a quarter in both.
const juce::String MusicXmlNoteTypes[9] = { "breve", "whole", "half", "quarter", "eighth",
                                            "16th",  "32nd",  "64th", "128th" };

const MusicXmlClef MusicXmlClefs[kMusicXmlClefCount] = {
    { "G", 2, 0 },          { "F", 4, 0 },          { "C", 3, 0 }, { "C", 4, 0 },  { "C", 1, 0 },
    { "C", 2, 0 },          { "C", 5, 0 },          { "G", 2, 1 }, { "F", 4, 1 },  { "G", 2, -1 },
    { "F", 4, -1 },         { "percussion", 1, 0 }, { "percussion", 1, 0 },         { "TAB", 1, 0 },
};

int FindMusicXmlClef (const juce::String& sign, int line, int octaveChange)
{
    for (int k = 0; k < kMusicXmlClefCount; ++k)
    {
        const auto& c = MusicXmlClefs[k];
        if (c.sign.equalsIgnoreCase (sign) && c.line == line && c.octaveChange == octaveChange)
            return k;
    }
    return -1;
}

const juce::String NoteVariantNames[3] = { "Normal", "Dotted", "Triplet" };
const juce::String NoteDurationNames[8] = { "Breve",   "Whole",     "Half",         "Quarter",
                                            "Eighth",  "Sixteenth", "ThirtySecond", "SixtyFourth" };

const juce::String TrackExpressionNames[kTrackExpressionCount] = { "Marcato", "Staccato", "arco",
                                                                   "pizz",    "legato",   "slur" };

bool MatchesTrackExpression (const juce::String& text, int i)
{
    if (i < 0 || i >= kTrackExpressionCount)
        return false;
    return text.equalsIgnoreCase (TrackExpressionNames[i]);
}
} // namespace kantorel
