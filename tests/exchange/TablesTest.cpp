// The built-in instrument and fretted-instrument tuning tables.

#include "settings/FrettedTuningTable.h"
#include "settings/InstrumentTable.h"
#include "settings/TrackImageLibrary.h"

#include "app/ResetAll.h"

#include <gtest/gtest.h>

#include <set>

using namespace kantorel;

namespace
{
// The tables are reached through global accessors and not owned by a test, so each test fills the
// instrument table anew and calls ResetAll at its end. A test that needs the sound key records or
// the picture list builds them itself.
class Tables : public ::testing::Test
{
protected:
    void SetUp() override { FillInstrumentTable(); }
    void TearDown() override { ResetAll(); }
};

TEST_F (Tables, InstrumentRowsKeepTheirOrderAndNumbers)
{
    const auto& rows = InstrumentTable().rows;
    // The fatal form matters: the rows below are indexed up to 195 without a bounds check, so a
    // table of the wrong size must end the test here.
    ASSERT_EQ ((int) rows.size(), kInstrumentRowCount);
    struct Case
    {
        int row;
        const char* name;
        // A row has either a program or a drum key, and -1 marks the one it lacks.
        int program, drumKey, family, clef;
        const char* picture;
        const char* soundId;
    };
    // Row and program drift apart further down, so neither can stand for the other: row 42 has
    // program 42, but row 57 has 53, row 79 has 70 and row 131 has 120.
    for (const Case& c : {
             Case{ 0, "Grand Piano", 0, -1, 5, 0, "Grand_Piano_01_png", "keyboard.piano.grand" },
             Case{ 5, "Electric Piano", 5, -1, 5, 0, "Keyboard_01_png", "keyboard.piano.electric" },
             Case{ 42, "Cello", 42, -1, 2, 3, "Cello_01_png", "strings.violoncello" },
             Case{ 47, "Timpani", 47, -1, 3, 11, "Timpani_01_png", "pitched percussion.drum.timpani" },
             Case{ 57, "Female Vocal", 53, -1, 7, 0, "Chorus_01_png", "voice.female.oo" },
             Case{ 79, "Conta Bassoon", 70, -1, 0, 1, "Contra_Bassoon_01_png", "wind.bassoons.contrabassoon" },
             Case{ 131, "Electric Guitar", 120, -1, 6, 0, "Electric_Guitar_01_png", "unpitched.exotic.guitar fret noise" },
             Case{ 139, "Bass Drum", -1, 35, 3, 11, "Bass_Drum_01_png", "unpitched.drum.very low.bass drum" },
             Case{ 185, "Open Triangle", -1, 81, 3, 11, "Triangle_01_png", "unpitched.metal.bells.high.triangle.open" },
             Case{ 186, "Drum Set", -1, 0, 3, 11, "Drum_Set_01_png", "unpitched.drum" },
             Case{ 188, "Triangle", -1, 80, 3, 11, "Triangle_01_png", "unpitched.metal.bells.high.triangle" },
             Case{ 195, "Wind Chimes", -1, 0, 3, 11, "Wind_Chimes_01_png", "unpitched.wood.high.casanets" },
         })
    {
        const auto& r = rows[(size_t) c.row];
        EXPECT_EQ (r.displayName, c.name) << c.row;
        EXPECT_EQ (r.program, c.program) << c.row;
        EXPECT_EQ (r.drumKey, c.drumKey) << c.row;
        EXPECT_EQ (r.family, c.family) << c.row;
        EXPECT_EQ (r.code, c.clef) << c.row;
        EXPECT_EQ (r.picture, c.picture) << c.row;
        EXPECT_EQ (r.soundId, c.soundId) << c.row;
    }
    // Every General MIDI program once in rows 0-138, ascending; keys 0 or 35-81 only.
    std::set<int> programs, pictures;
    for (int i = 0; i < kInstrumentRowCount; ++i)
    {
        const auto& r = rows[(size_t) i];
        if (i <= 138)
        {
            programs.insert (r.program);
            EXPECT_EQ (r.drumKey, -1);
        }
        else
        {
            EXPECT_EQ (r.program, -1);
            EXPECT_TRUE (r.drumKey == 0 || (r.drumKey >= 35 && r.drumKey <= 81)) << i;
        }
        EXPECT_NE (r.family, 4);
        EXPECT_LE (r.displayName.length(), 20);
    }
    // The set drops repeats: 139 rows feed it and 128 different programs must remain, so some
    // programs have more than one row.
    EXPECT_EQ (programs.size(), 128u);
}

TEST_F (Tables, FirstMatchingRowsWin)
{
    BuildSoundKeyRecords();
    // Row 5 carries both this name and program 5, yet the answer is row 4: the lower row wins even
    // where a later one fits exactly.
    EXPECT_EQ (InstrumentRowFromName ("Electric Piano", 5, -1), 4);
    // With a name the table lacks, the drum key decides. Key 80 is also in row 188 and key 0 also
    // in row 195, and again the lower row is given.
    EXPECT_EQ (InstrumentRowFromName ("Theremin", -1, 80), 184);
    EXPECT_EQ (InstrumentRowFromName ("Theremin", -1, 0), 186);
    // Key 99 lies outside the keys the table holds. The result is then row 0, not a failure value,
    // so a caller can't tell it from a real match on the first row.
    EXPECT_EQ (InstrumentRowFromName ("Theremin", 99, 99), 0);
    EXPECT_EQ (TrackImageFromSoundKey (BuildSoundKey ("unpitched.exotic.seashore")), 133);
    BuildPictureList();
    const auto& list = TrackImages().pictures;
    // Fatal, because front and back of an empty list are undefined. The list is not in ascending
    // order: it holds 25 although it begins with 72.
    ASSERT_EQ (list.size(), 71u);
    EXPECT_EQ (list.front(), 72);
    EXPECT_EQ (list.back(), 120);
    EXPECT_NE (std::find (list.begin(), list.end(), 25), list.end());
    EXPECT_EQ (std::find (list.begin(), list.end(), 15), list.end());
}

TEST (FrettedTunings, RowsNamesAndLookup)
{
    using P = uint8_t[kMaxTuningStrings];
    struct Case
    {
        int strings;
        std::array<uint8_t, 8> pitches;
        int row;
    };
    // The string count and the pitches must both fit. Changing the last pitch of row 15 from 52 to
    // 51 gives -1, and so does asking for seven strings with the seventh left at 0. Pitches need
    // not fall from string to string: row 26 ends by rising from 72 to 79.
    for (const Case& c : {
             Case{ 6, { 76, 71, 67, 62, 57, 52 }, 15 },
             Case{ 7, { 76, 71, 67, 62, 57, 52 }, -1 },
             Case{ 7, { 76, 71, 67, 62, 57, 52, 47 }, 16 },
             Case{ 6, { 76, 71, 67, 62, 57, 51 }, -1 },
             Case{ 4, { 74, 71, 67, 62 }, 0 },
             Case{ 5, { 76, 71, 67, 62, 57 }, 4 },
             Case{ 4, { 79, 76, 72, 79 }, 26 },
             Case{ 8, { 76, 71, 67, 62, 57, 52, 47, 40 }, -1 },
         })
    {
        // Arrays can't be assigned, so the pitches are copied, all eight of them, which needs
        // kMaxTuningStrings to be at least 8.
        P p{};
        std::copy (c.pitches.begin(), c.pitches.end(), p);
        EXPECT_EQ (FindTuning (c.strings, p), c.row) << c.strings << " " << (int) c.pitches[0];
    }
    EXPECT_EQ (GetTuningName (15), "Guitar");
    // A row outside the table gives an empty name. As -1 is also FindTuning's answer for no match,
    // that answer can be passed on unchecked.
    EXPECT_EQ (GetTuningName (27), "");
    EXPECT_EQ (GetTuningName (-1), "");
    // The 9s show which slots were written: row 25 has seven strings, so slot 6 changes and slot 7
    // keeps its 9.
    int32_t slots[kMaxTuningStrings] = { 9, 9, 9, 9, 9, 9, 9, 9 };
    GetTuningPitches (slots, 25);
    EXPECT_EQ (slots[0], 84);
    EXPECT_EQ (slots[3], 48);
    EXPECT_EQ (slots[6], 65);
    EXPECT_EQ (slots[7], 9) << "slots past the strings are left";
    for (int row = 0; row < kFrettedTuningCount; ++row)
        EXPECT_TRUE (FrettedTuningTable[row].stringCount >= 3 && FrettedTuningTable[row].stringCount <= 7);
}
} // namespace
