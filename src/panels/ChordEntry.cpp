/*
 * Turns a chord given as text or as held MIDI notes into root, bass, suffix and tuning numbers,
 * and those into a chord frame. ParseChordName fills the TChordEntry; RebuildFrameList looks it up
 * in the library, sets the current frame and builds one with NewDefaultFrame when the current cell
 * has none. MidiChordFrame goes the other way, from notes to a library frame. Nothing is stored
 * between calls: the library, list and current frame belong to the caller.
 */
#include "panels/ChordEntry.h"

#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Semitones above C, so c is 0 and b is 11; -1 marks a character that is no note letter.
int LetterPitch (juce::juce_wchar c)
{
    switch (juce::CharacterFunctions::toLowerCase (c))
    {
        case 'a': return 9;
        case 'b': return 11;
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        default: return -1;
    }
}

juce::String Squeeze (juce::String s)
{
    return s.removeCharacters (" (),");
}
} // namespace

bool ParseChordName (const juce::String& text, TChordEntry& entry)
{
    if (text.isEmpty())
        return false;
    // Parsing works on a copy, so a failed parse leaves the caller's entry as it was.
    TChordEntry out = entry;
    juce::String rest;
    // A text such as "/E" keeps the root already in the entry and sets the bass to 4.
    if (text[0] == '/')
        rest = text;
    else
    {
        const int pitch = LetterPitch (text[0]);
        if (pitch < 0)
            return false;
        int root = pitch, at = 1;
        out.flatRoot = false;
        if (text[1] == '#')
        {
            root = (root + 1) % 12;
            at = 2;
        }
        else if (text[1] == 'b')
        {
            // Adding 11 modulo 12 lowers by a semitone without going negative: "Bb" gives (11 +
            // 11) % 12 = 10, and "Cb" gives 11.
            root = (root + 11) % 12;
            out.flatRoot = true;
            at = 2;
        }
        // The bass follows the root until a slash names another. In "Bb7/D" both start at 10, then
        // the bass becomes 2 and "7" is left as the suffix.
        out.root = out.bass = root;
        out.flatBass = out.flatRoot;
        out.suffix = 0;
        rest = text.substring (at);
    }
    // The last slash starts the bass, unless it belongs to "6/9".
    const int slash = rest.lastIndexOfChar ('/');
    if (slash >= 0 && ! (slash > 0 && rest[slash - 1] == '6'))
    {
        const auto bassText = rest.substring (slash + 1);
        rest = rest.substring (0, slash);
        const int pitch = bassText.isEmpty() ? -1 : LetterPitch (bassText[0]);
        // A slash without a note letter after it is still cut off, and the bass keeps its value.
        if (pitch >= 0)
        {
            int bass = pitch;
            out.flatBass = false;
            if (bassText[1] == '#')
                bass = (bass + 1) % 12;
            else if (bassText[1] == 'b')
            {
                bass = (bass + 11) % 12;
                out.flatBass = true;
            }
            out.bass = bass;
        }
    }
    rest = Squeeze (rest);
    if (! rest.startsWith ("major") && ! rest.startsWith ("minor"))
    {
        // Longer forms stand before their own beginnings, because the first match wins: with "m"
        // ahead of "maj", "maj7" would be read as a minor chord. "m7b5" becomes "minor7b5".
        static const char* const prefixes[][2] = {
            {"majo", "major"}, {"^", "major"},  {"maj", "major"}, {"ma", "major"},
            {"mino", "minor"}, {"min", "minor"}, {"mi", "minor"}, {"m", "minor"},
            {"-", "minor"},    {"o", "diminished"}, {"+", "augmented"},
        };
        for (const auto& p : prefixes)
            if (rest.startsWith (p[0]))
            {
                rest = p[1] + rest.substring ((int) strlen (p[0]));
                break;
            }
    }
    const auto shorten = [&rest] (const juce::String& word, int least, const char* to)
    {
        // The longest form is tried first, so the whole typed part is replaced and no tail stays
        // behind: "diminished7" becomes "dim7", and "au" is enough for "aug".
        for (int n = word.length(); n >= least; --n)
            if (rest.startsWith (word.substring (0, n)))
            {
                rest = rest.replace (word.substring (0, n), to);
                return;
            }
    };
    shorten ("augmented", 2, "aug");
    shorten ("diminished", 3, "dim");
    // Both sides are squeezed, so brackets, spaces and commas do not matter in the comparison. The
    // first equal row wins.
    for (int row = 0; row < kChordTypeCount; ++row)
        if (Squeeze (ChordSuffixTable[row].suffix) == rest)
        {
            out.suffix = row;
            break;
        }
    entry = out;
    return true;
}

CGuitarFrame NewDefaultFrame (const TChordEntry& chord, const juce::String& name)
{
    CGuitarFrame frame;
    InitFrameDefaults (frame);
    // Each number is limited before the cast; a -1 would otherwise wrap to 255 in the byte.
    frame.root = (uint8_t) juce::jlimit (0, 11, chord.root);
    frame.bass = (uint8_t) juce::jlimit (0, 11, chord.bass);
    frame.type = (uint8_t) juce::jlimit (0, kChordTypeCount - 1, chord.suffix);
    frame.tuning = (uint8_t) juce::jlimit (0, kMaxTunings - 1, chord.tuning);
    CopyUtf8Field (name, frame.text, CGuitarFrame::kTextBytes);
    return frame;
}

void RebuildFrameList (CGuitarLib& lib, const TChordEntry& chord, bool create, TFrameList& list, CGuitarFrame& current)
{
    // The indices are looked up afresh, since frames added, removed or moved make the old ones
    // point elsewhere.
    list.indices = lib.MatchingIndices (chord.root, chord.bass, chord.suffix, chord.tuning);
    const int index = list.CurrentIndex();
    // The chord that goes into a score is spelled as the page shows it.
    const auto spell = [&chord] (CGuitarFrame& f)
    {
        f.enharmonic = chord.flatRoot ? 1 : 0;
        f.bassEnharmonic = chord.flatBass ? 1 : 0;
    };
    if (index >= 0 && index < (int) lib.frames.size())
    {
        current = lib.frames[(size_t) index];
        // Only the copy in current is respelled; the library frame keeps its own flags.
        spell (current);
        return;
    }
    const auto name = BuildChordName (chord.root, chord.suffix, chord.bass, chord.flatRoot, chord.flatBass);
    current = NewDefaultFrame (chord, name);
    spell (current);
    if (list.indices.empty() && create)
    {
        list.currentCell = 0;
        lib.AddFrame (current);
        // The lookup is repeated so that the list, empty until now, includes the frame just added.
        list.indices = lib.MatchingIndices (chord.root, chord.bass, chord.suffix, chord.tuning);
    }
}

bool MidiChordFrame (const CGuitarLib& lib, std::vector<int> notes, int currentIndex, int& index, CGuitarFrame& frame)
{
    if (notes.empty() || lib.frames.empty())
        return false;
    // The cut comes before the sort, so it keeps the first 16 notes as passed in, not the 16
    // lowest.
    if (notes.size() > 16)
        notes.resize (16);
    std::sort (notes.begin(), notes.end());
    int root = 0, bass = 0;
    int32_t mask = 0;
    int n = lib.RecognizeChord (notes.data(), (int) notes.size(), root, bass, mask);
    // An unrecognised chord falls back on the current frame; with currentIndex -1 that is frame 0.
    if (n < 0)
        n = juce::jlimit (0, (int) lib.frames.size() - 1, currentIndex);
    index = n;
    frame = lib.frames[(size_t) n];
    return true;
}
int ChordIntervalClocks (int interval)
{
    if (interval < 0 || interval > 13)
        return 0;
    // 1920 clocks a whole note; the button's first cell is the half note.
    const int plain = 1920 >> (interval % 7 + 1);
    // Interval 1 gives 1920 >> 2 = 480 clocks. Interval 8 is the same cell dotted, 480 + 240 =
    // 720.
    return interval > 6 ? plain + plain / 2 : plain;
}
} // namespace kantorel
