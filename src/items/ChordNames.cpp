/*
 * Converts root spellings between cells of one 12 by 3 table and (letter, alteration) pairs, and
 * respells whole chord names or puts them into German letters. A name is split into root, suffix
 * and bass, the root and bass are looked up in the table and swapped for another column's cell,
 * and the parts are joined again. The German step comes last, because the table holds English
 * spellings and would not find an "H".
 */
#include "items/ChordNames.h"

#include "settings/AppearancePrefs.h"

namespace kantorel
{
const char* const PitchSpellingTable[12][3] = {
    {"C", "B#", "Dbb"}, {"C#", "Db", "C#"}, {"D", "Cx", "Ebb"}, {"D#", "Eb", "D#"},
    {"E", "Fb", "Dx"},  {"F", "E#", "Gbb"}, {"F#", "Gb", "F#"}, {"G", "Fx", "Abb"},
    {"G#", "Ab", "G#"}, {"A", "Gx", "Bbb"}, {"A#", "Bb", "A#"}, {"B", "Cb", "Ax"},
};

namespace
{
constexpr const char* kLetters = "CDEFGAB";

int LetterIndex (juce::juce_wchar c)
{
    for (int i = 0; i < 7; ++i)
        if (kLetters[i] == c)
            return i;
    return 0;
}

bool IsGerman()
{
    return Prefs().NoteNameType == 1;
}

juce::String GermanRoot (const juce::String& root, bool german)
{
    if (!german)
        return root;
    // Returning at once keeps a "Bb" that became "B" from going on to become "H".
    if (root == "Bb")
        return "B";
    if (root == "B")
        return "H";
    return root;
}

// Replaces a spelling by the cell of the given column in the first row holding it.
juce::String Respell (const juce::String& spelling, int column, bool blackKeysOnly)
{
    for (int row = 0; row < 12; ++row)
    {
        // For a bass, white keys are left as they stand: with column 1 the bass "E" stays "E",
        // while the root "E" becomes "Fb".
        if (blackKeysOnly && !IsBlackKey (row))
            continue;
        for (int c = 0; c < 3; ++c)
            if (spelling == PitchSpellingTable[row][c])
                return PitchSpellingTable[row][juce::jlimit (0, 2, column)];
    }
    return spelling;
}
} // namespace

bool IsBlackKey (int pc)
{
    pc = ((pc % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

TLetterAlter SpellingToLetter (int pitchClass, int column)
{
    const juce::String cell = PitchSpellingTable[((pitchClass % 12) + 12) % 12][juce::jlimit (0, 2, column)];
    TLetterAlter out;
    out.letter = LetterIndex (cell[0]);
    // Missing characters read as 0, so "D" gives alteration 0 and "Dbb" gives letter 1 with -2.
    const juce::juce_wchar a = cell.length() > 1 ? cell[1] : 0;
    const juce::juce_wchar b = cell.length() > 2 ? cell[2] : 0;
    if (a == 'b')
        out.alter = b == 'b' ? -2 : -1;
    else if (a == '#')
        out.alter = 1;
    else if (a == 'x')
        out.alter = 2;
    return out;
}

TSpellingCell LetterToSpelling (int letter, int alter)
{
    letter = ((letter % 7) + 7) % 7;
    juce::String s;
    switch (alter)
    {
        case 0:
            s = juce::String::charToString (kLetters[letter]);
            break;
        case 1:
            s = juce::String::charToString (kLetters[letter]) + "#";
            break;
        case -1:
            s = juce::String::charToString (kLetters[letter]) + "b";
            break;
        case 2:
            s = juce::String::charToString (kLetters[(letter + 1) % 7]);
            break;
        case -2:
            s = juce::String::charToString (kLetters[(letter + 6) % 7]);
            break;
        default:
            return {};
    }
    // Searching the columns in rising order makes "C#", held twice in its row, answer column 0.
    for (int row = 0; row < 12; ++row)
        for (int c = 0; c < 3; ++c)
            if (s == PitchSpellingTable[row][c])
                return {row, c};
    return {};
}

juce::String RespellChordName (const juce::String& name, int column)
{
    return RespellChordName (name, column, IsGerman());
}

juce::String GermanChordName (const juce::String& name)
{
    juce::String root, suffix, bass;
    const bool hasBass = SplitNameParts (name, root, suffix, bass);
    juce::String result = GermanRoot (root, true) + suffix;
    // Tests for the slash, not for bass text, so "C/" keeps its slash here; RespellChordName drops
    // it.
    if (hasBass)
        result << "/" << GermanRoot (bass, true);
    return result;
}

juce::String RespellChordName (const juce::String& name, int column, bool german)
{
    juce::String root, suffix, bass;
    SplitNameParts (name, root, suffix, bass);
    // With column 1 and German on, "A#m/C#" first becomes "Bb", "m" and "Db", then "Bm/Db".
    juce::String result = GermanRoot (Respell (root, column, false), german) + suffix;
    if (bass.isNotEmpty())
        result << "/" << GermanRoot (Respell (bass, column, true), german);
    return result;
}

bool SplitNameParts (const juce::String& name, juce::String& root, juce::String& suffix, juce::String& bass)
{
    root = suffix = bass = {};
    bool inBass = false, inSuffix = false;
    for (int i = 0; i < name.length(); ++i)
    {
        const juce::juce_wchar c = name[i];
        if (inBass)
            bass << juce::String::charToString (c);
        else if (c == '/')
            inBass = true;
        else if (!inSuffix && (i == 0 || c == 'b' || c == '#' || c == 'x'))
            root << juce::String::charToString (c);
        else
        {
            // From here on accidentals belong to the suffix: "C7b5" splits into "C" and "7b5".
            inSuffix = true;
            suffix << juce::String::charToString (c);
        }
    }
    return inBass;
}

int AlterToAccidentalCode (int alter)
{
    switch (alter)
    {
        case -2:
            return 5;
        case -1:
            return 2;
        case 1:
            return 1;
        case 2:
            return 4;
        default:
            // Code 3 stands for no alteration, and AccidentalCodeToAlter brings it back to 0
            // through its default.
            return 3;
    }
}

int AccidentalCodeToAlter (int code)
{
    switch (code)
    {
        case 5:
            return -2;
        case 2:
            return -1;
        case 1:
            return 1;
        case 4:
            return 2;
        default:
            return 0;
    }
}

int NextSpellingColumn (int pitchClass, int column)
{
    const int count = IsBlackKey (pitchClass) ? 2 : 3;
    // A black key at column 2 moves to (2 + 1) % 2 = 1, just as it does from column 0, whose
    // spelling it shares.
    return (juce::jlimit (0, 2, column) + 1) % count;
}
} // namespace kantorel
