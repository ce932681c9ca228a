/*
 * Checks the chord-type table from both sides: building a name from root, type and bass numbers,
 * and splitting a written name back into its parts. It also checks the pitch masks that describe
 * each type's notes. The wording of a suffix depends on ChordNaming() and the root letters on
 * Prefs(), neither of which is passed as an argument, so the tests set them before they ask for a
 * name.
 */
#include "items/ChordSuffixTable.h"
#include "items/GuitarFrame.h"
#include "settings/AppearancePrefs.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
class ChordNaming_ : public ::testing::Test
{
};
} // namespace

TEST_F (ChordNaming_, NamesOfTheTableComeOutAsGiven)
{
    struct Case
    {
        int type, bass;
        TChordSpelling spelling;
        bool replaceOmit;
        const char* name;
    };
    // Each number in the spelling picks a word from its own list. Type 51 follows the third: 5
    // gives ^7 and 1 gives maj7, even with the first at 2. One number can serve several types, as
    // the fifth does for o7, 0 and +.
    const Case cases[] = {
        {0, 0, {}, false, "C"},
        {51, 0, {0, 0, 5, 0, 0}, false, "C^7"},
        {39, 0, {0, 0, 1, 0, 0}, false, "Cm maj7"},
        {4, 0, {0, 0, 0, 0, 1}, false, "Co7"},
        {10, 0, {}, true, "Cno3"},
        {16, 4, {}, false, "C7/E"},
        {78, 0, {0, 0, 0, 0, 1}, false, "C0"},
        {78, 0, {}, false, "Chalf-dim"},
        {7, 0, {0, 0, 0, 1, 0}, false, "CSUS2, SUS4"},
        {2, 0, {0, 0, 0, 0, 1}, false, "C+"},
        {14, 0, {}, false, "C6"},
        {51, 0, {2, 0, 1, 0, 0}, false, "Cmaj7"},
        {0, 0, {3, 0, 0, 0, 0}, false, "CM"},
        {42, 0, {0, 3, 0, 0, 0}, false, "C-7"},
    };
    for (const auto& c : cases)
    {
        // Both settings outlive the iteration, so each case writes both; otherwise the replaceOmit
        // of the no3 case would carry over into the cases after it.
        ChordNaming().spelling = c.spelling;
        ChordNaming().replaceOmit = c.replaceOmit;
        EXPECT_EQ (BuildChordName (0, c.type, c.bass, false, false), c.name) << "type " << c.type;
    }
}

TEST_F (ChordNaming_, BassIsSpelledByItsOwnFlatFlag)
{
    EXPECT_EQ (BuildChordName (10, 1, 3, true, false), "Bbm/D#");
    EXPECT_EQ (BuildChordName (10, 1, 3, false, true), "A#m/Eb");
    // A bass equal to the root adds no slash part, whatever the flags.
    EXPECT_EQ (BuildChordName (2, 1, 2, true, true), "Dm");
}

TEST_F (ChordNaming_, SpellingBeyondItsListGivesTheFirstWord)
{
    ChordNaming().spelling.minor = 200;
    EXPECT_EQ (GetChordSuffixSpelling (1), "m");
    EXPECT_EQ (GetChordSuffixSpelling (9), "");
}

TEST_F (ChordNaming_, GermanRootNames)
{
    Prefs().NoteNameType = 1;
    EXPECT_EQ (GetChordRootName (10, true), "B");
    EXPECT_EQ (GetChordRootName (11, true), "H");
    // Without the flat flag the names stay English, so B means 10 or 11 depending on the flag.
    EXPECT_EQ (GetChordRootName (10, false), "A#");
    EXPECT_EQ (GetChordRootName (11, false), "B");
}

TEST (ChordSuffixTable, SplitChordName)
{
    struct Case
    {
        const char* name;
        const char* root;
        const char* suffix;
        const char* bass;
        bool result;
    };
    // The result is true only when a bass was found. A slash before a digit stays in the suffix,
    // so C6/9/E splits at its second slash. A name without a root letter goes whole into the
    // suffix.
    const Case cases[] = {
        {"C#m7/G#", "C#", "m7", "G#", true}, {"Bbb7", "Bbb", "7", "", false},
        {"C6/9", "C", "6/9", "", false},     {"C/", "C", "", "", false},
        {"Hm", "H", "m", "", false},         {"x7", "", "x7", "", false},
        {"6/9", "", "6/9", "", false},       {"CB", "CB", "", "", false},
        {"C", "C", "", "", false},           {"", "", "", "", false},
        {"Am7/G", "A", "m7", "G", true},     {"C6/9/E", "C", "6/9", "E", true},
    };
    for (const auto& c : cases)
    {
        juce::String root, suffix, bass;
        EXPECT_EQ (SplitChordName (c.name, root, suffix, bass), c.result) << c.name;
        EXPECT_EQ (root, c.root) << c.name;
        EXPECT_EQ (suffix, c.suffix) << c.name;
        EXPECT_EQ (bass, c.bass) << c.name;
    }
}

TEST (ChordSuffixTable, MasksIgnoreOrderAndOctave)
{
    const int a[] = {60, 64, 67};
    const int b[] = {64, 67, 72};
    // Bit n stands for n semitones above the root: 0, 4 and 7 give 1 + 16 + 128 = 145. In the
    // second set 72 is 12 above and folds back to bit 0.
    EXPECT_EQ (ComputeChordMask (60, a, 3), 145);
    EXPECT_EQ (ComputeChordMask (60, b, 3), 145);
    EXPECT_EQ (ComputeChordMask (60, b, 3), GetChordSuffixMask (0));
    const int many[14] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73};
    // Notes 72 and 73 repeat bits 0 and 1, which are merged and not added, so the mask stays at
    // twelve set bits.
    EXPECT_EQ (ComputeChordMask (60, many, 14), 4095);
}

TEST (ChordSuffixTable, RowsAndOutOfRange)
{
    EXPECT_EQ (GetChordSuffixText (82), "");
    EXPECT_EQ (GetChordSuffixText (-1), "");
    EXPECT_EQ (GetChordSuffixText (76), "7 b5 omit3");
    juce::String kind, d1, d2, text;
    ASSERT_TRUE (GetChordKindRow (54, kind, d1, d2, text));
    EXPECT_EQ (kind, "major-seventh");
    EXPECT_EQ (d1, "major-sixth");
    EXPECT_EQ (d2, "9");
    EXPECT_FALSE (GetChordKindRow (82, kind, d1, d2, text));
    // Masks shared by two types.
    const std::pair<int, int> shared[] = {{43, 78}, {53, 71}, {54, 62}, {55, 57}, {59, 61}, {68, 77}, {69, 72}};
    // A mask therefore cannot be turned back into one type without a further rule to choose
    // between the two.
    for (auto [a, b] : shared)
        EXPECT_EQ (GetChordSuffixMask (a), GetChordSuffixMask (b));
    for (int t = 0; t < kChordTypeCount; ++t)
        EXPECT_EQ (GetChordSuffixMask (t) & ~0xfff, 0);
}
