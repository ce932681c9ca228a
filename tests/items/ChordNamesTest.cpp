/*
 * Checks how a guitar frame's root, bass, type, capo and spelling columns become a chord name, and
 * how names are respelled. Pitch classes run from 0 for C to 11 for B, and a spelling column picks
 * the letter that names one. The fixture resets the fake context before each test, but the German
 * naming comes from Prefs() and library frames from GuitarLib(), so a frame's fields alone do not
 * decide the result.
 */
#include "items/ChordNames.h"
#include "items/GuitarFrame.h"
#include "settings/AppearancePrefs.h"
#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;

namespace
{
CGuitarFrame NewFrame()
{
    CGuitarFrame f;
    InitFrameDefaults (f);
    return f;
}

class ChordNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ResetFakeContext();
        test::FakeContext().middleY = 200;
        test::FakeContext().barX = 100;
    }
};
} // namespace

TEST_F (ChordNames, LetterToSpellingReplacesDoubleAlterationsByTheNeighbour)
{
    struct Case
    {
        int letter, alter, pc, column;
    };
    // Letters count from 0 for C to 6 for B. A double alteration gives the plain neighbouring
    // letter, so E double sharp is 5, not 4 + 2 = 6. A single one wraps at the octave: B sharp is
    // 11 + 1 = 12, which becomes 0.
    const Case cases[] = {
        {1, 2, 4, 0},   // D double sharp: E
        {2, 2, 5, 0},   // E double sharp: F
        {0, -2, 11, 0}, // C double flat: B
        {0, 1, 1, 0},   {1, -1, 1, 1}, {6, 1, 0, 1}, {3, -1, 4, 1}, {5, 0, 9, 0},
    };
    for (const auto& c : cases)
    {
        const auto cell = LetterToSpelling (c.letter, c.alter);
        EXPECT_EQ (cell.pitchClass, c.pc) << c.letter << " " << c.alter;
        EXPECT_EQ (cell.column, c.column) << c.letter << " " << c.alter;
    }
    // An alteration outside -2..2 forms no spelling.
    EXPECT_EQ (LetterToSpelling (2, 3).pitchClass, 0);
}

TEST_F (ChordNames, SpellingToLetter)
{
    // Column 2 reads pitch class 2 as E lowered by two, 4 - 2; column 1 reads 7 as F raised by
    // two, 5 + 2.
    EXPECT_EQ (SpellingToLetter (2, 2).letter, 2); // Ebb
    EXPECT_EQ (SpellingToLetter (2, 2).alter, -2);
    EXPECT_EQ (SpellingToLetter (7, 1).letter, 3); // Fx
    EXPECT_EQ (SpellingToLetter (7, 1).alter, 2);
    EXPECT_EQ (SpellingToLetter (1, 1).alter, -1); // Db
    EXPECT_EQ (SpellingToLetter (9, 0).alter, 0);
}

TEST_F (ChordNames, RespellChordName)
{
    EXPECT_EQ (RespellChordName ("Db7/Ab", 0), "C#7/G#");
    EXPECT_EQ (RespellChordName ("C/E", 1), "B#/E");
    EXPECT_EQ (RespellChordName ("F#m", 1), "Gbm");
    // Input is read with English letters and only the result is German: A# is 10, written B, while
    // an input B is 11 and comes out as H.
    Prefs().NoteNameType = 1;
    EXPECT_EQ (RespellChordName ("A#m", 1), "Bm");
    EXPECT_EQ (RespellChordName ("Bm", 0), "Hm");
}

TEST_F (ChordNames, CyclingTheSpelling)
{
    auto f = NewFrame();
    f.root = 6;
    std::vector<int> columns;
    for (int i = 0; i < 4; ++i)
    {
        f.CycleEnharmonic (true);
        columns.push_back (f.enharmonic);
    }
    // Pitch class 6 alternates between two columns; pitch class 0 below goes through three before
    // it repeats.
    EXPECT_EQ (columns, (std::vector<int>{1, 0, 1, 0}));
    f.root = 0;
    f.enharmonic = 0;
    columns.clear();
    for (int i = 0; i < 4; ++i)
    {
        f.CycleEnharmonic (true);
        columns.push_back (f.enharmonic);
    }
    EXPECT_EQ (columns, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F (ChordNames, ChordNameOfTheFrame)
{
    auto f = NewFrame();
    f.root = 9;
    f.type = 1;
    f.bass = 9;
    EXPECT_EQ (f.GetChordName(), "Am");
    // The capo counts only while the name is built and the stored root stays 9: 9 + 2 = 11 gives
    // B, then 9 + 1 = 10 gives Bb.
    f.capo = 2;
    EXPECT_EQ (f.GetChordName(), "Bm");
    EXPECT_EQ (f.enharmonic, 0);
    f.capo = 1;
    EXPECT_EQ (f.GetChordName(), "Bbm");

    auto g = NewFrame();
    g.root = 0;
    g.type = 0;
    g.SetText ("Xyz");
    g.SetFlag (CGuitarFrame::kUseInternalTextBit, true);
    EXPECT_EQ (g.GetChordName(), "Xyz");

    auto h = NewFrame();
    h.bass = 4;
    h.SetFlag (CGuitarFrame::kBassOnlyBit, true);
    EXPECT_EQ (h.GetChordName(), "/E");
}

TEST_F (ChordNames, GermanNamesConvertOnce)
{
    Prefs().NoteNameType = 1;
    auto f = NewFrame();
    f.root = 10;
    f.bass = 10;
    f.type = 0;
    f.enharmonic = 1;
    // A second conversion would take this B for the English one and turn it into H.
    EXPECT_EQ (f.GetChordName(), "B");
    f.root = f.bass = 11;
    f.enharmonic = 0;
    EXPECT_EQ (f.GetChordName(), "H");
    f.root = 10;
    f.bass = 11;
    f.enharmonic = 1;
    f.bassEnharmonic = 0;
    EXPECT_EQ (f.GetChordName(), "B/H");
}

TEST_F (ChordNames, SetTextKeepsFifteenBytesAtACharacterBoundary)
{
    auto f = NewFrame();
    f.SetText ("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ (f.GetText(), "ABCDEFGHIJKLMNO");
    // Of 20 bytes 15 are kept, which leaves text[15] for the terminating zero.
    EXPECT_EQ (f.text[15], 0);
    // 14 ASCII bytes then a two-byte character: the character does not fit whole.
    f.SetText (juce::String ("ABCDEFGHIJKLMN") + juce::String::fromUTF8 ("\xc3\xa9"));
    EXPECT_EQ (f.GetText(), "ABCDEFGHIJKLMN");
}

TEST_F (ChordNames, SetChordWithoutLibraryFrameKeepsTheSuffix)
{
    auto f = NewFrame();
    f.root = 9;
    f.bass = 7;
    f.type = 42;
    f.SetText ("Am7/G");
    f.fretPos[0] = 3;
    f.fingerPos[1] = 2;
    // With no matching library frame the name is rebuilt around its old suffix: the m7 of Am7/G
    // stays between the new root D and bass C. Frets and fingers are cleared, since they formed
    // the old chord.
    f.SetChord (2, 0);
    EXPECT_EQ (f.GetText(), "Dm7/C");
    EXPECT_EQ (f.root, 2);
    EXPECT_EQ (f.bass, 0);
    EXPECT_EQ (f.fretPos[0], 0);
    EXPECT_EQ (f.fingerPos[1], 0);
}

TEST_F (ChordNames, SetChordTakesTheLibraryFrame)
{
    auto frame = NewFrame();
    frame.root = 7;
    frame.bass = 7;
    frame.startFret = 2;
    frame.fretPos[0] = 1;
    frame.SetText ("G");
    // SetChord looks the chord up when it is called, so the frame has to be in the library first.
    GuitarLib().AddFrame (frame);
    auto f = NewFrame();
    f.SetChord (7, 7);
    EXPECT_EQ (f.root, 7);
    EXPECT_EQ (f.startFret, 2);
    EXPECT_EQ (f.fretPos[0], 1);
    EXPECT_EQ (f.GetText(), "G");
}

TEST_F (ChordNames, TransposeOnKeyChangeByChromaticStep)
{
    auto f = NewFrame();
    f.root = 0;
    f.bass = 4;
    f.OnKeyChange (2, 2, test::FakeContext()); // two semitones in C
    EXPECT_EQ (f.root, 2);
    EXPECT_EQ (f.bass, 6);
}

TEST_F (ChordNames, FramesDifferingOnlyInFingeringAreTheSameVoicing)
{
    auto a = NewFrame();
    auto b = NewFrame();
    b.fingerPos[2] = 3;
    EXPECT_TRUE (a.SameChord (b));
    b.fretPos[2] = 1;
    EXPECT_FALSE (a.SameChord (b));
    EXPECT_FALSE (a.SameGrid (b));
}
