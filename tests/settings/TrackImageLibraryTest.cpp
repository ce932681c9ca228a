/*
 * Checks how a track is matched to a row of the instrument table, either by name, program and drum
 * key or by sound id, and how the picture list is drawn from the same rows. SetUp() fills the
 * shared InstrumentTable() and then builds the sound key records from it; a test that changes a
 * sound id has to build them again. Expected results are mostly row indexes, so the order of the
 * rows matters.
 */
#include "settings/TrackImageLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;

namespace
{
class TrackImageLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& rows = InstrumentTable().rows;
        // The first two columns are name and picture, the third orders the picture list, the fifth
        // is the program and the last the drum key, -1 where there is none.
        rows = {
            {"Piccolo", "Flute", 0, 10, 72, "wind.flute.piccolo", -1},            // 0
            {"Flute", "Flute", 0, 11, 73, "wind.flute", -1},                      // 1
            {"Violin", "Violin", 3, 40, 40, "strings.violin", -1},                // 2
            {"Viola", "Viola", 3, 41, 41, "strings.viola", -1},                   // 3
            {"Contrabass", "Bass", 3, 43, 43, "strings.contrabass", -1},          // 4
            {"Acoustic Guitar", "Guitar", 5, 50, 24, "pluck.guitar", -1},         // 5
            {"Nylon Guitar", "Guitar", 5, 51, 24, "pluck.guitar.nylon", -1},      // 6
            {"Electric Guitar", "EGuitar", 5, 52, 26, "pluck.guitar.e", -1},      // 7
            {"Clean Guitar", "EGuitar", 5, 53, 27, "pluck.guitar.clean", -1},     // 8
            {"Jazz Guitar", "EGuitar", 5, 54, 26, "pluck.guitar.jazz", -1},       // 9
            {"Distortion Guitar", "EGuitar", 5, 55, 30, "pluck.guitar.dist", -1}, // 10
            {"Bass Drum", "Drums", 10, 90, 0, "drum.kick", 36},                   // 11
            {"Snare", "Drums", 10, 91, 0, "drum.snare", 38},                      // 12
            {"Tuba", "Tuba", 2, 60, 58, "brass.tuba", -1},                        // 13
            {"Grand Piano", "Piano", 1, 1, 0, "keyboard.piano.grand", -1},        // 14
            {"Upright Piano", "Piano", 1, 2, 1, "keyboard.piano.upright", -1},    // 15
        };
        BuildSoundKeyRecords();
    }
};
} // namespace

TEST_F (TrackImageLibrary, RowFromTrackName)
{
    struct Case
    {
        const char* name;
        int program, drumKey, row;
    };
    // The search minds case: "Bas" is not found in "Contrabass" (row 4) but in "Bass Drum" (row
    // 11). When nothing is left of the name the result is row 0, although program 40 would fit the
    // violin in row 2.
    for (const Case& c : {
             Case{"Violins 1", 0, -1, 2}, // digit, space and final s go
             Case{"Bass", 0, -1, 11},     // "Bas": the first row containing it
             Case{"Tuba III", 0, -1, 13}, Case{"Tuba 2", 0, -1, 13}, Case{"Viola I", 0, -1, 3},
             Case{"Electric Guitar", 27, -1, 8},                 // a guitar takes the row of its program
             Case{"Electric Guitar", 99, -1, 9},                 // none has it: two rows on
             Case{"Theremin", 0, 38, 12},                        // by program and drum key
             Case{"Theremin", 127, -1, 0},                       // nothing fits
             Case{"", 40, -1, 0}, Case{"1/2, 3-4 &", 40, -1, 0}, // nothing left of the name
         })
        EXPECT_EQ (InstrumentRowFromName (c.name, c.program, c.drumKey), c.row) << c.name << " " << c.program;
}

TEST_F (TrackImageLibrary, AGuitarNearTheEndOfTheTableStaysInIt)
{
    // Two rows on from row 10 would be 12, but the table now ends at 10, so the result must stay
    // there.
    InstrumentTable().rows.resize (11); // "Distortion Guitar" is the last row
    EXPECT_EQ (InstrumentRowFromName ("Distortion Guitar", 99, -1), 10);
}

TEST_F (TrackImageLibrary, SoundKeysAddCodesAndPositionsPerComponent)
{
    const TSoundKey key = BuildSoundKey ("ab.c");
    // A component adds up its character codes and their positions in the whole text: 97 + 0 + 98 +
    // 1 = 196. The dot at position 2 is not added but still counts, so c has position 3.
    EXPECT_EQ (key[0], 'a' + 0 + 'b' + 1);
    EXPECT_EQ (key[1], 'c' + 3);
    EXPECT_EQ (SoundKeyLength (key), 2);
    EXPECT_EQ (BuildSoundKey ("a b")[0], 'a' + 0 + 'b' + 2); // the space is skipped, positions still count
    // Ten components, but a key holds no more than eight codes.
    EXPECT_EQ (SoundKeyLength (BuildSoundKey ("a.b.c.d.e.f.g.h.i.j")), 8);
    juce::String longWord = juce::String::repeatedString ("z", 2000);
    // The sum is 2000 * 122 + 1999000 = 2243000, which leaves 14776 in 16 bits.
    EXPECT_NE (BuildSoundKey (longWord)[0], 0); // wraps in 16 bits without fault
}

TEST_F (TrackImageLibrary, RowFromSoundKey)
{
    EXPECT_EQ (TrackImageFromSoundKey (BuildSoundKey ("keyboard.piano.upright")), 15);  // equal key: at once
    // Rows 14 and 15 both share two leading codes with this key; the earlier one is taken.
    EXPECT_EQ (TrackImageFromSoundKey (BuildSoundKey ("keyboard.piano.electric")), 14); // best common prefix
    EXPECT_EQ (TrackImageFromSoundKey (BuildSoundKey ("strings.cello")), -1);           // only the first code
    EXPECT_EQ (TrackImageFromSoundKey (BuildSoundKey ("pluck.guitar.jazz")), 9);
    EXPECT_EQ (TrackImageFromSoundKey (BuildSoundKey ("pluck.guitar.fretless")), 5); // a record of length 2 wins
    EXPECT_EQ (TrackImageFromSoundKey (TSoundKey{}), -1);
}

TEST_F (TrackImageLibrary, PictureListHasEachPictureOnceInFamilyOrder)
{
    BuildPictureList();
    // Each number is the first row with its picture, ordered by family, so row 14 (family 1) comes
    // before row 13 (family 2). Row 1 is left out because row 0 already has the Flute picture.
    EXPECT_EQ (TrackImages().pictures, (std::vector<int>{0, 14, 13, 2, 3, 4, 5, 7, 11}));
    BuildPictureList(); // rebuilt, not appended
    EXPECT_EQ (TrackImages().pictures.size(), 9u);
}

TEST_F (TrackImageLibrary, RecordsAndRowLookups)
{
    ASSERT_EQ (TrackImages().RecordCount(), 16);
    const auto r = TrackImages().RecordAt (14);
    EXPECT_EQ (r.valid, 1);
    EXPECT_EQ (r.rowIndex, 14);
    EXPECT_EQ (r.code, 1);
    EXPECT_STREQ (r.name, "Grand Piano");
    EXPECT_STREQ (r.name2, "Grand Piano");
    EXPECT_STREQ (r.soundId, "keyboard.piano.grand");
    // An index outside the table yields a record marked invalid, so check valid before using the
    // other fields.
    EXPECT_EQ (TrackImages().RecordAt (16).valid, 0);
    EXPECT_EQ (TrackImages().RecordAt (-1).valid, 0);

    EXPECT_EQ (GetInstrumentName (2), "Violin");
    EXPECT_EQ (GetInstrumentPicture (4), "Bass");
    EXPECT_EQ (GetInstrumentName (196), "");
    EXPECT_EQ (GetInstrumentName (-1), "");
    EXPECT_EQ (GetInstrumentPicture (16), ""); // past this table's rows

    // The last character takes two bytes, making 64 in all. Keeping only its first byte would
    // leave 63 and broken UTF-8, so the whole character goes.
    InstrumentTable().rows[0].soundId = juce::String::repeatedString ("x", 62) + juce::String::fromUTF8 ("é");
    BuildSoundKeyRecords();
    EXPECT_EQ (std::strlen (TrackImages().RecordAt (0).soundId), 62u); // whole characters only
}
