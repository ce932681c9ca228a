/*
 * Checks how a head gets its pitch, position and accidental, both when a note is entered and when
 * it is stepped up or down. Entry goes one of two ways: from a pitch, which finds its own
 * position, or from a staff position, which finds its pitch. Clef, key and earlier accidentals
 * have a say on pitched staves, a drum map on percussion staves and the open strings on tablature.
 * The context's staff type selects the path, so a test sets it before calling SetHeadPitch or
 * StepHead.
 */
#include "items/Note.h"
#include "items/Pitch.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
constexpr int kTreble = 0;
// A key is an index into a table and not a signed count of sharps or flats: the flat key F major
// has the number 8.
constexpr int kCMajor = 0, kGMajor = 1, kFMajor = 8;

// Gives one note with a single head in its own bytes. Calling Make again starts over in the same
// storage, so a reference from an earlier call then shows the new note.
struct TOneHead
{
    alignas (8) uint8_t bytes[96]{};
    CNote& Make (int sPos, int pitch)
    {
        auto& n = *reinterpret_cast<CNote*> (bytes);
        n.Init (144, 28);
        n.headCount = 1;
        // Position and pitch are stored as given, without a check that they agree. Tests use this
        // to start from a state that differs from the expected one.
        n.Head (0).sPos = (int8_t) sPos;
        n.Head (0).pitch = (uint8_t) pitch;
        n.SetIndex (3);
        n.SetSize (n.ComputeSize());
        n.slot = 512;
        return n;
    }
};

class NoteHeadEntry : public ::testing::Test
{
protected:
    test::TFakeItemContext ctx;
    TOneHead r;
};
} // namespace

// Pitch 61 is C sharp on -6 by the key's table, and a forced flat respells it as D flat, one
// position higher on -5. A natural cannot produce 61 at all, so that request falls back to the
// key's spelling.
TEST_F (NoteHeadEntry, EnteredPitchTakesTheKeysSpellingAndAForcedAccidentalRespells)
{
    struct Case
    {
        int pitch, key, forced;
        int sPos, accidental;
    };
    // Treble clef: middle C on -6, F4 on -3. The key's table spells F sharp in G major
    // with its sharp.
    for (auto c : { Case { 61, kCMajor, -1, -6, kAccSharp }, Case { 61, kCMajor, kAccFlat, -5, kAccFlat },
                    Case { 61, kCMajor, kAccNatural, -6, kAccSharp }, Case { 66, kGMajor, -1, -3, kAccSharp },
                    Case { 60, kCMajor, -1, -6, kAccNone } })
    {
        auto& note = r.Make (0, 0);
        TNoteEntry entry;
        entry.staffPos = 4; // replaced by the pitch's own position
        entry.pitch = c.pitch;
        entry.accidental = c.forced;
        entry.clef = kTreble;
        entry.key = c.key;
        note.SetHeadPitch (0, entry, ctx);
        EXPECT_EQ (note.Head (0).pitch, c.pitch) << c.pitch << " key " << c.key;
        EXPECT_EQ (note.Head (0).sPos, c.sPos) << c.pitch << " key " << c.key;
        EXPECT_EQ (note.Head (0).GetAccidental(), c.accidental) << c.pitch << " key " << c.key;
    }
}

TEST_F (NoteHeadEntry, EnteredPositionTakesTheChosenOrAnEarlierAccidental)
{
    // The starting values match no expected query, so the checks after the loop fail if the
    // callback is never asked.
    int askedSlot = -1, askedPart = -1, askedPos = 99;
    int earlier = -1;
    ctx.accidentalBefore = [&] (int slot, int part, int sPos)
    {
        askedSlot = slot;
        askedPart = part;
        askedPos = sPos;
        return earlier;
    };
    struct Case
    {
        int chosen, earlier;
        int pitch, accidental, accOffset;
    };
    // F4 (-3) in C major.
    for (auto c : { Case { -1, -1, 65, kAccNone, 0 }, Case { kAccSharp, kAccFlat, 66, kAccSharp, 0 },
                    Case { -1, kAccFlat, 64, kAccFlat, 0 }, Case { kAccDoubleFlat, -1, 63, kAccDoubleFlat, 24 } })
    {
        earlier = c.earlier;
        auto& note = r.Make (0, 0);
        // The entry's pitch is left at its default, which makes the position decide. Clef and key
        // are left alone too, and -3 reads as F4 under them.
        TNoteEntry entry;
        entry.staffPos = -3;
        entry.part = 1;
        entry.accidental = c.chosen;
        note.SetHeadPitch (0, entry, ctx);
        EXPECT_EQ (note.Head (0).sPos, -3);
        EXPECT_EQ (note.Head (0).pitch, c.pitch) << c.chosen << "/" << c.earlier;
        EXPECT_EQ (note.Head (0).GetAccidental(), c.accidental) << c.chosen << "/" << c.earlier;
        EXPECT_EQ (note.Head (0).accOffset, c.accOffset);
    }
    // These are the arguments of the last query: the slot comes from the note itself, part and
    // position from the entry.
    EXPECT_EQ (askedSlot, 512);
    EXPECT_EQ (askedPart, 1);
    EXPECT_EQ (askedPos, -3);
}

TEST_F (NoteHeadEntry, EntryMarksRhythmicNotesAndSetsTheStemByTheVoice)
{
    // The stem setting has to win over the automatic direction. With a head at 4 the two disagree,
    // so a setting that was ignored would show.
    ctx.stemSetting[0] = 1; // up
    auto& note = r.Make (0, 0);
    TNoteEntry entry;
    entry.staffPos = 4; // above the middle line: an automatic stem would point down
    note.SetHeadPitch (0, entry, ctx);
    EXPECT_TRUE (note.IsStemUp());
    EXPECT_FALSE (note.IsRhythmic());

    // Uses the same bytes as the note above, which must not be read as a separate note from here
    // on.
    auto& slash = r.Make (0, 0);
    entry.rhythmic = true;
    slash.SetHeadPitch (0, entry, ctx);
    EXPECT_TRUE (slash.IsRhythmic());
    slash.SetHeadPitch (3, entry, ctx); // no such head: nothing happens
}

TEST_F (NoteHeadEntry, PercussionEntryTakesPlaceAndHeadFromTheDrumMap)
{
    ctx.staffType = 3;
    // Only pitch 38 has a place in this map. The place 1 has to replace the entered -2, and the
    // head type comes from the map as well.
    ctx.drumPlace = [] (int pitch, int& sPos, int& head)
    {
        if (pitch != 38)
            return false;
        sPos = 1;
        head = 5;
        return true;
    };
    auto& note = r.Make (0, 0);
    TNoteEntry entry;
    entry.staffPos = -2;
    entry.pitch = 38;
    note.SetHeadPitch (0, entry, ctx);
    EXPECT_EQ (note.Head (0).pitch, 38);
    EXPECT_EQ (note.Head (0).sPos, 1);
    EXPECT_EQ (note.Head (0).GetHeadType(), 5);
    EXPECT_EQ (note.Head (0).GetAccidental(), kAccNone);
}

// A plain step goes to the next position and takes its pitch from the key: 60 becomes 62. A
// chromatic step moves by a semitone and changes position only when the spelling needs it: 60 to
// 61 stays on -6 with a sharp, 64 to 65 moves to -3 without one.
TEST_F (NoteHeadEntry, HeadsStepOnPitchedStaves)
{
    struct Case
    {
        int sPos, pitch, key;
        bool up, chromatic;
        bool moved;
        int toPos, toPitch, toAccidental;
    };
    for (auto c : { Case { -6, 60, kCMajor, true, false, true, -5, 62, kAccNone },
                    Case { -6, 60, kCMajor, false, false, true, -7, 59, kAccNone },
                    Case { -6, 60, kCMajor, true, true, true, -6, 61, kAccSharp },
                    Case { -4, 64, kCMajor, true, true, true, -3, 65, kAccNone },
                    Case { 0, 71, kFMajor, false, true, true, 0, 70, kAccFlat },
                    Case { -3, 66, kGMajor, true, false, true, -2, 67, kAccNone },
                    Case { -6, 72, kCMajor, true, true, false, -6, 72, kAccNone } })
    {
        // The top of the range is allowed but not passed. In the last row the pitch is 72 already,
        // so the step is refused and the head keeps all its values, even though its position is
        // low.
        ctx.pitchHigh = 72;
        auto& note = r.Make (c.sPos, c.pitch);
        EXPECT_EQ (note.StepHead (0, kTreble, c.key, c.up, c.chromatic, ctx), c.moved)
            << c.pitch << (c.up ? " up" : " down");
        EXPECT_EQ (note.Head (0).sPos, c.toPos) << c.pitch << (c.up ? " up" : " down");
        EXPECT_EQ (note.Head (0).pitch, c.toPitch) << c.pitch << (c.up ? " up" : " down");
        EXPECT_EQ (note.Head (0).GetAccidental(), c.toAccidental) << c.pitch << (c.up ? " up" : " down");
    }
    EXPECT_FALSE (r.Make (0, 60).StepHead (1, kTreble, kCMajor, true, false, ctx));
}

// The chromatic flag is off, yet the step is one semitone, because percussion heads walk through
// pitches and ask the drum map for the place. At 39, the upper limit, the second step changes
// nothing.
TEST_F (NoteHeadEntry, PercussionHeadsStepByPitchWithinTheRange)
{
    ctx.staffType = 3;
    ctx.pitchLow = 36;
    ctx.pitchHigh = 39;
    ctx.drumPlace = [] (int pitch, int& sPos, int& head)
    {
        sPos = pitch - 36;
        head = 0;
        return true;
    };
    auto& note = r.Make (2, 38);
    EXPECT_TRUE (note.StepHead (0, kTreble, kCMajor, true, false, ctx));
    EXPECT_EQ (note.Head (0).pitch, 39);
    EXPECT_EQ (note.Head (0).sPos, 3);
    EXPECT_FALSE (note.StepHead (0, kTreble, kCMajor, true, false, ctx));
    EXPECT_EQ (note.Head (0).pitch, 39);
}

TEST_F (NoteHeadEntry, TablatureHeadsMoveToTheNeighbouringStringKeepingThePitch)
{
    ctx.staffType = 4;
    // Three strings from the top: E4 on 2, B3 on 0, G3 on -2.
    ctx.stringPitch = [] (int sPos) { return sPos == 2 ? 64 : sPos == 0 ? 59 : sPos == -2 ? 55 : -1; };
    auto& note = r.Make (0, 62); // D4 on the B string: fret 3
    // Head types on tablature are 32 plus the fret: 62 - 59 = 3 gives 35. On the G string the same
    // pitch needs 62 - 55 = 7. On the E string it would need 62 - 64 = -2, so the move up is
    // refused.
    note.Head (0).SetHeadType (35);
    EXPECT_FALSE (note.StepHead (0, kTreble, kCMajor, true, false, ctx)); // below the open E string
    EXPECT_TRUE (note.StepHead (0, kTreble, kCMajor, false, false, ctx));
    EXPECT_EQ (note.Head (0).sPos, -2);
    EXPECT_EQ (note.Head (0).GetHeadType(), 32 + 7);
    EXPECT_EQ (note.Head (0).pitch, 62);
    EXPECT_FALSE (note.StepHead (0, kTreble, kCMajor, false, false, ctx)); // past the outer string
    EXPECT_EQ (note.Head (0).sPos, -2);
}
