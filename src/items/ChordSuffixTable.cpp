/*
 * Turns a chord given as root, type and bass numbers into its displayed name, and goes back from a
 * name to its parts or from pitches to a type. The type number is the row index of both tables,
 * which supply the plain suffix, the pitch-class mask and the harmony kind. BuildName takes the
 * plain suffix and replaces its words one after another by the aliases chosen in the shared
 * ChordNaming state, so a change to that state alters the names built afterwards. Flat root names
 * also depend on the note-name type in Prefs, except on the English path.
 */
#include "items/ChordSuffixTable.h"

#include "items/GuitarFrame.h"
#include "settings/AppearancePrefs.h"

namespace kantorel
{
// The mask is a sum of bits: "minor" is 137 = 1 + 8 + 128, bits 0, 3 and 7. The suffixes must keep
// the plain words ("major", "minor", "sus" and so on), since BuildName searches for exactly these.
// Some masks occur twice, and FindChordTypeOfMask answers the earlier row, so the order of rows
// decides which type such a mask gets.
const TChordSuffixRow ChordSuffixTable[kChordTypeCount] = {
    {"major", 145},
    {"minor", 137},
    {"aug", 273},
    {"dim", 73},
    {"dim7", 585},
    {"sus2", 133},
    {"sus4", 161},
    {"sus2, sus4", 165},
    {"add2", 147},
    {"add9", 149},
    {"omit3", 129},
    {"omit5", 17},
    {"add4", 177},
    {"5", 81},
    {"6", 657},
    {"6/9", 661},
    {"7", 1169},
    {"7 b5", 1105},
    {"7 b9", 1171},
    {"7 #9", 1177},
    {"7 #11", 1233},
    {"7 b5#9", 1113},
    {"7 b5b9", 1107},
    {"7 b9#9", 1179},
    {"7 b9#11", 1235},
    {"7 sus4", 2209},
    {"9", 1173},
    {"9 b5", 1109},
    {"9 #11", 1237},
    {"9 sus4", 1189},
    {"11", 1205},
    {"13", 1557},
    {"13 b5", 1617},
    {"13 b9", 1683},
    {"13 #9", 1689},
    {"13 #11", 1621},
    {"13 sus4", 597},
    {"minor add2", 141},
    {"minor add9", 641},
    {"minor maj7", 2185},
    {"minor6", 649},
    {"minor6 add9", 653},
    {"minor7", 1161},
    {"minor7 b5", 1097},
    {"minor7 add4", 1193},
    {"minor7 add11", 3209},
    {"minor9", 1165},
    {"minor9 b5", 1101},
    {"minor9 maj7", 3213},
    {"minor11", 1069},
    {"minor13", 1677},
    {"major7", 2193},
    {"major7 b5", 2129},
    {"major7 #5", 2321},
    {"major7 6/9", 2709},
    {"major7 add9", 2197},
    {"major7 #11", 2257},
    {"major9", 2197},
    {"major9 sus4", 2213},
    {"major9 b5", 2133},
    {"major9 #5", 2453},
    {"major9 #11", 2133},
    {"major13", 2709},
    {"major13 b5", 2645},
    {"major13 b9", 2963},
    {"major13 b9b5", 1323},
    {"major13 #11", 2773},
    {"aug7", 1297},
    {"aug7 b9", 1299},
    {"aug7 #9", 1305},
    {"5 add6/9", 517},
    {"7 #5", 2321},
    {"7 #5#9", 1305},
    {"7 #11#9", 1241},
    {"7 add4", 1201},
    {"7 add13", 1681},
    {"7 b5 omit3", 1089},
    {"aug9", 1299},
    {"half-dim", 1097},
    {"#11", 209},
    {"minor b13", 393},
    {"minor maj9", 2061},
};

// Runs in step with ChordSuffixTable: row t describes the same type in both, so a row is inserted
// or moved in both tables together. Unused fields hold empty text rather than null, because
// GetChordKindRow turns each of them into a string.
const TChordKindRow ChordKindTable[kChordTypeCount] = {
    {"major", "", "", ""},
    {"minor", "", "", ""},
    {"augmented", "", "", ""},
    {"diminished", "", "", ""},
    {"diminished-seventh", "", "", ""},
    {"suspended-second", "", "", ""},
    {"suspended-fourth", "", "", ""},
    {"suspended-second", "suspended-fourth", "", "sus2, sus4"},
    {"major", "2", "", "add2"},
    {"major", "9", "", "add9"},
    {"major", "no 3", "", "omit3"},
    {"major", "no 5", "", "omit5"},
    {"major", "4", "", "add4"},
    {"power", "", "", ""},
    {"major-sixth", "", "", ""},
    {"major-sixth", "9", "", "6/9"},
    {"dominant", "", "", ""},
    {"dominant", "b5", "", ""},
    {"dominant", "b9", "", ""},
    {"dominant", "#9", "", ""},
    {"dominant", "#11", "", ""},
    {"dominant", "b5", "#9", ""},
    {"dominant", "b5", "b9", ""},
    {"dominant", "b9", "#9", ""},
    {"dominant", "b9", "#11", ""},
    {"dominant", "suspended-fourth", "", "sus4"},
    {"dominant-ninth", "", "", ""},
    {"dominant-ninth", "b5", "", ""},
    {"dominant-ninth", "#11", "", ""},
    {"dominant-ninth", "suspended-fourth", "", "sus4"},
    {"dominant-11th", "", "", ""},
    {"dominant-13th", "", "", ""},
    {"dominant-13th", "b5", "", ""},
    {"dominant-13th", "b9", "", ""},
    {"dominant-13th", "#9", "", ""},
    {"dominant-13th", "#11", "", ""},
    {"dominant-13th", "suspended-fourth", "", "sus4"},
    {"minor", "2", "", "add2"},
    {"minor", "9", "", "add9"},
    {"minor", "major-seventh", "", "maj7"},
    {"minor-sixth", "", "", ""},
    {"minor-sixth", "9", "", "add9"},
    {"minor-seventh", "", "", ""},
    {"minor-seventh", "b5", "", ""},
    {"minor-seventh", "4", "", "add4"},
    {"minor-seventh", "11", "", "add11"},
    {"minor-ninth", "", "", ""},
    {"minor-ninth", "b5", "", ""},
    {"minor-ninth", "major-seventh", "", "maj7"},
    {"minor-eleventh", "", "", ""},
    {"minor-eleventh", "", "", ""},
    {"major-seventh", "", "", ""},
    {"major-seventh", "b5", "", ""},
    {"major-seventh", "#5", "", ""},
    {"major-seventh", "major-sixth", "9", ""},
    {"major-seventh", "9", "", "add9"},
    {"major-seventh", "#11", "", ""},
    {"major-ninth", "", "", ""},
    {"major-ninth", "suspended-fourth", "", "sus4"},
    {"major-ninth", "b5", "", ""},
    {"major-ninth", "#5", "", ""},
    {"major-ninth", "#11", "", ""},
    {"major-thirteenth", "", "", ""},
    {"major-thirteenth", "b5", "", ""},
    {"major-thirteenth", "b9", "", ""},
    {"major-thirteenth", "b9", "b5", ""},
    {"major-thirteenth", "#11", "", ""},
    {"aug-seventh", "", "", ""},
    {"aug-seventh", "b9", "", ""},
    {"aug-seventh", "#9", "", ""},
    {"power", "major-sixth", "9", "add6/9"},
    {"dominant", "#5", "", ""},
    {"dominant", "#5", "#9", ""},
    {"dominant", "#11", "#9", ""},
    {"dominant", "4", "", "add4"},
    {"dominant", "13", "", "add13"},
    {"dominant", "b5", "no 3", "b5 omit3"},
    {"augmented-ninth", "", "", ""},
    {"half-diminished", "", "", ""},
    {"major", "#11", "", ""},
    {"minor", "b13", "", ""},
    {"major-minor", "9", "", "add9"},
};

namespace
{
// The index into each list is a spelling value, so moving a word changes what existing settings
// show. The first word here is empty, which lets a plain major chord show its root alone;
// kMajor7Words has no empty word, or "major7" could read as "7".
const char* const kMajorWords[] = {"", "ma", "maj", "M", "MA", "MAJ", "^"};
const char* const kMinorWords[] = {"m", "mi", "min", "-"};
const char* const kMajor7Words[] = {"ma", "maj", "M", "MA", "MAJ", "^"};
const char* const kSusWords[] = {"sus", "SUS"};
const char* const kAddWords[] = {"add", "ADD"};
const char* const kOmitWords[] = {"omit", "OMIT"};
const char* const kAugWords[] = {"aug", "+"};
const char* const kDimWords[] = {"dim", "o"};
const char* const kHalfDimWords[] = {"half-dim", "0"};

const char* const kSharpRoots[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
const char* const kFlatRoots[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
// Differs from kFlatRoots in the last two names: "B" for pitch class 10 and "H" for 11.
const char* const kFlatRootsBH[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "B", "H"};

template <size_t N> juce::String Pick (const char* const (&words)[N], int index)
{
    // A spelling value past the end of its list (a damaged file or document) gives the
    // list's first word.
    return words[(index >= 0 && (size_t) index < N) ? (size_t) index : 0];
}
} // namespace

ChordNamingState& ChordNaming()
{
    // Built on first use and shared by all callers; the reference is mutable, so whoever changes
    // the state changes it for every later name.
    static ChordNamingState state;
    return state;
}

juce::String GetChordSuffixText (int type)
{
    return (type >= 0 && type < kChordTypeCount) ? juce::String (ChordSuffixTable[type].suffix) : juce::String();
}

bool GetChordKindRow (int type, juce::String& kind, juce::String& degree1, juce::String& degree2,
                      juce::String& kindText)
{
    if (type < 0 || type >= kChordTypeCount)
    {
        // Cleared so that a caller reusing its strings does not keep the texts of an earlier type.
        kind = degree1 = degree2 = kindText = {};
        return false;
    }
    const auto& row = ChordKindTable[type];
    kind = row.kind;
    degree1 = row.degree1;
    degree2 = row.degree2;
    kindText = row.kindText;
    return true;
}

int32_t GetChordSuffixMask (int type)
{
    return (type >= 0 && type < kChordTypeCount) ? ChordSuffixTable[type].mask : 0;
}

juce::String GetChordRootName (int pitchClass, bool flat)
{
    const int pc = ((pitchClass % 12) + 12) % 12;
    if (!flat)
        return kSharpRoots[pc];
    return Prefs().NoteNameType == 1 ? kFlatRootsBH[pc] : kFlatRoots[pc];
}

juce::String GetChordSuffixSpelling (int which)
{
    const auto& s = ChordNaming().spelling;
    switch (which)
    {
        case 0:
            return Pick (kMajorWords, s.major);
        case 1:
            return Pick (kMinorWords, s.minor);
        case 2:
            return Pick (kMajor7Words, s.major7);
        case 3:
            return Pick (kSusWords, s.sus);
        case 4:
            // The sus value also picks the add and omit words, so the three switch to capitals
            // together. The aug value serves aug, dim and half-dim in the same way, and 1 there
            // gives "+", "o" and "0".
            return Pick (kAddWords, s.sus);
        case 5:
            // The replacement flag wins over the chosen omit word: "omit3" then shows as "no3".
            return ChordNaming().replaceOmit ? juce::String ("no") : Pick (kOmitWords, s.sus);
        case 6:
            return Pick (kAugWords, s.aug);
        case 7:
            return Pick (kDimWords, s.aug);
        case 8:
            return Pick (kHalfDimWords, s.aug);
        default:
            return {};
    }
}

namespace
{
juce::String RootName (int pc, bool flat, bool english)
{
    if (english)
        return flat ? kFlatRoots[((pc % 12) + 12) % 12] : kSharpRoots[((pc % 12) + 12) % 12];
    return GetChordRootName (pc, flat);
}

juce::String BuildName (int root, int type, int bass, bool flatRoot, bool flatBass, bool english)
{
    const juce::String rootText = RootName (root, flatRoot, english);
    juce::String s = GetChordSuffixText (type);
    if (s.contains ("major"))
    {
        // Every table suffix with "major" starts with it, so index 5 is the character right after
        // the word. A digit there selects the major-seventh list: "major7 b5" becomes "ma7 b5"
        // with the default spelling, while "major" alone becomes empty text.
        const juce::juce_wchar next = s.length() > 5 ? s[5] : 0;
        const bool seventh = next >= '1' && next <= '9';
        s = s.replace ("major", GetChordSuffixSpelling (seventh ? 2 : 0));
    }
    if (s.contains ("minor"))
    {
        s = s.replace ("minor", GetChordSuffixSpelling (1));
        // In the table "maj" as a word of its own stands only behind a "minor", as in "minor
        // maj7", which gives "m ma7" by default.
        if (s.contains ("maj"))
            s = s.replace ("maj", GetChordSuffixSpelling (2));
    }
    if (s.contains ("aug"))
        s = s.replace ("aug", GetChordSuffixSpelling (6));
    // Tested before "dim", which it contains; the other way round "half-dim" could turn into
    // "half-o".
    if (s.contains ("half-dim"))
        s = s.replace ("half-dim", GetChordSuffixSpelling (8));
    else if (s.contains ("dim"))
        s = s.replace ("dim", GetChordSuffixSpelling (7));
    if (s.contains ("sus"))
        s = s.replace ("sus", GetChordSuffixSpelling (3));
    if (s.contains ("add"))
        s = s.replace ("add", GetChordSuffixSpelling (4));
    if (s.contains ("omit"))
        s = s.replace ("omit", GetChordSuffixSpelling (5));
    juce::String name = rootText + s;
    // The numbers are compared as they come, not modulo 12: root 0 with bass 12 gives "C/C", so
    // both should be passed in the same range. Type 42 on root 9 with bass 7 gives "Am7/G" in the
    // default spelling.
    if (bass != root)
        name << "/" << RootName (bass, flatBass, english);
    return name;
}
} // namespace

juce::String BuildChordName (int root, int type, int bass, bool flatRoot, bool flatBass)
{
    return BuildName (root, type, bass, flatRoot, flatBass, false);
}

juce::String BuildChordNameEnglish (int root, int type, int bass, bool flatRoot, bool flatBass)
{
    return BuildName (root, type, bass, flatRoot, flatBass, true);
}

juce::String BuildChordName (const CGuitarFrame& frame)
{
    // A spelling choice of 1 asks for the flat list; 0 and any other value give sharp names.
    return BuildChordName (frame.root, frame.type, frame.bass, frame.enharmonic == 1, frame.bassEnharmonic == 1);
}

// Unlike SplitNameParts, this reads a root letter a to h in either case with one accidental or a
// double flat, and leaves "6/9" whole: "C6/9/E" gives "C", "6/9" and "E". Text that does not start
// with such a letter is all suffix up to the bass, with an empty root.
bool SplitChordName (const juce::String& name, juce::String& root, juce::String& suffix, juce::String& bass)
{
    root = suffix = bass = {};
    const int n = name.length();
    if (n == 0)
        return false;
    int start = 0;
    const juce::juce_wchar first = juce::CharacterFunctions::toLowerCase (name[0]);
    if (first >= 'a' && first <= 'h')
    {
        root << juce::String::charToString (name[0]);
        start = 1;
        if (n == 1)
            return false;
        const juce::juce_wchar second = juce::CharacterFunctions::toLowerCase (name[1]);
        if (second == '#' || second == 'b' || second == 'x')
        {
            root << juce::String::charToString (name[1]);
            start = 2;
            if (n == 2)
                return false;
            if (second == 'b' && juce::CharacterFunctions::toLowerCase (name[2]) == 'b')
            {
                root << juce::String::charToString (name[2]);
                start = 3;
            }
        }
    }
    for (int i = start; i < n; ++i)
    {
        const juce::juce_wchar c = name[i];
        // A slash followed by 9 belongs to the suffix. One at the very end is dropped and counts
        // as no bass.
        if (c == '/' && (i + 1 >= n || name[i + 1] != '9'))
        {
            if (i + 1 >= n)
                return false;
            bass = name.substring (i + 1);
            return true;
        }
        suffix << juce::String::charToString (c);
    }
    return false;
}

int32_t ComputeChordMask (int rootPitch, const int* pitches, int count)
{
    const int r = ((rootPitch % 12) + 12) % 12;
    int32_t mask = 0;
    const int n = std::min (count, 12);
    // Adding 144 before the modulo keeps the difference positive for MIDI pitches. Root 62 with
    // 62, 65 and 69 sets bits 0, 3 and 7, which is 137, the mask of "minor"; a doubled note sets
    // the same bit again.
    for (int i = 0; i < n; ++i)
        mask |= 1 << ((((pitches[i] - r + 144) % 12) + 12) % 12);
    return mask;
}

int FindChordTypeOfMask (int32_t mask)
{
    // Needs an exact match, so one extra or missing pitch class can already give -1. Mask 2197
    // belongs to both "major7 add9" and "major9" and answers the first.
    for (int t = 0; t < kChordTypeCount; ++t)
        if (ChordSuffixTable[t].mask == mask)
            return t;
    return -1;
}
} // namespace kantorel
