/*
 * Checks how a track describes its staves: lines, strings and tunings, clef defaults,
 * transposition, display flags, drum map, labels and sizes. Setters that change the look of a
 * staff write to the track and to its staff in the score's lines, so several tests read both.
 * Others put notes straight into a bar's cell, call a track method and read the cell again to see
 * how heads, voices and positions moved. The fixture has three tracks over four bars and installs
 * no playback link; the drum kit test does that itself, because it also checks the state without
 * one.
 */
#include "FakePlaybackLink.h"
#include "NoteFixture.h"

#include "items/Pitch.h"
#include "model/TrackWalks.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class TrackStaff : public ModelTest
{
protected:
    CScore s;
    CFakePlaybackLink link;

    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (3, 4, 2, 4);
        Model().shownScore = &s;
    }
    CTrack& T (int i = 0) { return s.GetTracks()[i]; }
    std::vector<int> Tuning() { return std::vector<int> (T().tunings, T().tunings + 8); }
    // Inserts the note and returns the item stored in the cell, so a caller can edit the live note
    // through the result. The cast is there because the insertion takes a non-const reference
    // while callers pass temporaries.
    CRawNote* Put (int bar, const TNoteOf& n)
    {
        return static_cast<CRawNote*> (s.GetTrkBar (0, bar)->Items().InsertItemSorted (*const_cast<TNoteOf&> (n).Bar()));
    }
};

TEST_F (TrackStaff, TablatureTypeSetsLinesAndTuning)
{
    auto& t = T();
    t.SetTrackType (4, 13, 13, true);
    // Six lines are bits 5 to 10 of the map: 32 + 64 + 128 + 256 + 512 + 1024 = 2016.
    EXPECT_EQ (t.lineMap, 2016);
    // The open strings run from the highest down, a guitar's tuning written an octave above its
    // sound (64 is written 76). The two unused slots hold 0.
    EXPECT_EQ (Tuning(), (std::vector<int>{76, 71, 67, 62, 57, 52, 0, 0}));
    EXPECT_EQ (s.GetLines()[1].GetStaff (0)->lineMap, 2016);
    // The mask joins two flags, so 0 means that neither meters nor filling rests are drawn in
    // tablature.
    EXPECT_EQ (t.drawFlags & (CTrack::kDrawMeters | CTrack::kDrawFillRests), 0);

    auto& u = T (1);
    u.SetTrackType (4, 0, 0, true);
    // With clef 0 the first five strings are those of a five-string bass, again an octave above
    // their sound.
    EXPECT_EQ (std::vector<int> (u.tunings, u.tunings + 5), (std::vector<int>{55, 50, 45, 40, 35}));
    EXPECT_EQ (u.lineMap, 2016);
    // Going back to type 0 has to restore the five lines and the meters that tablature took away.
    u.SetTrackType (0, 0, 0, true);
    EXPECT_EQ (u.lineMap, 1984);
    EXPECT_NE (u.drawFlags & CTrack::kDrawMeters, 0);
}

TEST_F (TrackStaff, StringCountsAndTunings)
{
    auto& t = T();
    t.trackType = 4;
    // The lines grow around the middle: 4 strings take bits 6 to 9 (960), 5 take bits 6 to 10
    // (1984) and 8 take bits 4 to 11 (4080). The cases share one track and run in order, so the
    // map is already 0 when 9 and -1 are refused, and 0 there means that no lines were added.
    struct Case
    {
        int n;
        bool ok;
        int map;
    } cases[] = {{4, true, 960}, {5, true, 1984}, {8, true, 4080}, {0, true, 0}, {9, false, 0}, {-1, false, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ (t.SetNumStrings (c.n), c.ok) << c.n;
        EXPECT_EQ (t.lineMap, c.map) << c.n;
        EXPECT_EQ (s.GetLines()[0].GetStaff (0)->lineMap, c.map) << c.n;
    }
    // Strings are numbered 0 to 7. Setting string 8 or -1 stores nothing, and reading them gives
    // 0.
    t.SetTuning (2, 64);
    t.SetTuning (8, 99);
    t.SetTuning (-1, 99);
    EXPECT_EQ (t.GetTuning (2), 64);
    EXPECT_EQ (t.GetTuning (8), 0);
    EXPECT_EQ (t.GetTuning (-1), 0);
    const auto font = t.tabFont;
    EXPECT_EQ (std::memcmp (&font, &t.tabFont, sizeof font), 0);
    // A fret head's code is 32 plus the fret: pitch 69 on a string tuned to 64 is fret 5, code 37.
    // Pitch 63 lies below the open string, so it has no fret and gives 0.
    EXPECT_EQ (t.GetHeadType (69, 0, 2), 37);
    EXPECT_EQ (t.GetHeadType (63, 0, 2), 0);
    EXPECT_EQ (t.GetHeadType (64 + 30, 0, 2), 0); // past the last fret head
    // A string outside 0 to 7 has no tuning to subtract, so it gives no fret head either.
    EXPECT_EQ (t.GetHeadType (69, 0, 8), 0);
    EXPECT_EQ (t.GetHeadType (69, 0, -3), 0);
    EXPECT_EQ (t.GetHeadType (69, 0, 2), 37);
}

TEST_F (TrackStaff, CapoMovesFretHeadsWithinTheirCodes)
{
    auto& t = T();
    t.trackType = 4;
    auto* n = Put (0, TNoteOf (144, 0, 3));
    n->Head (0).SetHeadType (34);
    // A capo from 0 to 25 is accepted, even when it is the present one; 26 and -1 are refused and
    // leave capo at 0.
    EXPECT_TRUE (t.SetCapo (0, true));
    EXPECT_FALSE (t.SetCapo (26, true));
    EXPECT_FALSE (t.SetCapo (-1, true));
    EXPECT_EQ (t.capo, 0);
    t.capo = 0;
    EXPECT_TRUE (t.SetCapo (5, true)); // 34 - 5 is held at 32
    auto* head = static_cast<CRawNote*> (LiveOf (*s.GetTrkBar (0, 0), 144)[0]);
    EXPECT_EQ (head->Head (0).GetHeadType(), 32);
    head->Head (0).SetHeadType (50);
    EXPECT_TRUE (t.SetCapo (0, true)); // 50 + 5 stays 55; from 25 the top holds
    EXPECT_EQ (head->Head (0).GetHeadType(), 55);
    // The field is set directly so that no head moves yet. Removing this capo would give 55 + 25 =
    // 80, which is held at 57, the code of fret 25.
    t.capo = 25;
    t.SetCapo (0, true);
    EXPECT_EQ (head->Head (0).GetHeadType(), 57);
    t.ClearHeadTypes();
    EXPECT_EQ (head->Head (0).GetHeadType(), 0);
}

// Staff positions far below the staff, and clefs and keys outside their tables, give a
// pitch in 0..127 without reading outside a table.
TEST_F (TrackStaff, StaffPositionsToPitches)
{
    auto& t = T();
    // A pitch of -1 marks a case where only the range 0 to 127 is checked. In clef 0, position 0
    // is the middle line, B at 71, and position -6 is middle C at 60.
    struct Case
    {
        int type, pos, voice, clef, key, pitch;
    } cases[] = {
        {0, 0, 0, 0, 0, 71},    {0, -6, 0, 0, 0, 60},   {0, -120, 0, 0, 0, -1}, {0, 200, 0, 0, 0, -1},
        {0, 0, 0, 200, 99, -1}, {0, -7, 0, -5, -3, -1}, {3, 5, 0, 0, 0, 45},    {3, 5, 2, 0, 0, 45},
        {3, 9, 0, 0, 0, -1},    {4, 2, 0, 3, 0, 67 + 3},
    };
    // The part lies at position 5 and belongs to voice 0. The table asks for it with voice 2 as
    // well and must still get 45.
    t.drumMap[2] = TDrumPart{45, 0, 5, 0, 0};
    t.lineMap = 1984;
    // In the last case of the table the clef argument counts as a fret, so string 1 gives 67 + 3 =
    // 70.
    t.tunings[1] = 67; // five lines: string 1 at position 2
    for (const auto& c : cases)
    {
        t.trackType = c.type;
        const int p = t.StaffPosToPitch (c.pos, c.voice, c.clef, c.key);
        EXPECT_GE (p, 0) << c.pos;
        EXPECT_LE (p, 127) << c.pos;
        if (c.pitch >= 0)
            EXPECT_EQ (p, c.pitch) << c.type << " " << c.pos;
    }
    t.trackType = 3;
    // The qualified name calls the free function of the namespace, which knows only clef and key,
    // and not the track's method.
    EXPECT_EQ (t.StaffPosToPitch (9, 0, 0, 0), kantorel::StaffPosToPitch (9, 0, 0)); // no part there: the clef's
    t.trackType = 4;
    EXPECT_EQ (t.numStrings, 5);
}

TEST_F (TrackStaff, TransposedDisplayAndKeys)
{
    auto& t = T();
    t.transposeSteps = 2;
    t.key = 0;
    EXPECT_TRUE (t.IsTransposing());
    EXPECT_EQ (t.GetDisplayKey(), TransposeKey (0, 2));
    // The floor matters for negative steps: -14 + 24 = 10, where a plain C++ remainder would give
    // -2 and fall outside the table.
    t.transposeSteps = -14; // held into 0..11 by floor
    EXPECT_EQ (t.GetDisplayKey(), TransposeKey (0, 10));
    t.key = 40; // a damaged key reads as its table's first row
    EXPECT_EQ (t.GetDisplayKey(), TransposeKey (0, 10));
    // A drum track does not transpose, so its key is handed out as stored, even the value 40 that
    // has no row of its own.
    t.trackType = 3;
    EXPECT_FALSE (t.IsTransposing());
    EXPECT_EQ (t.GetTransposeSteps(), 0);
    EXPECT_EQ (t.GetDisplayKey(), 40);
    t.trackType = 0;
    t.transposeSteps = 2;
    t.rangeHigh = 100;
    t.displayFlags |= CTrack::kTransposed;
    // The shown range goes up by the steps, 100 + 2 = 102. The way from shown to sounding pitch is
    // the reverse, hence the offset of -2.
    EXPECT_EQ (t.GetDisplayRangeHigh(), 102);
    EXPECT_EQ (t.GetTransposeOffset(), -2);
}

TEST_F (TrackStaff, DisplayFlagsByNumber)
{
    auto& t = T();
    for (int n = 0; n <= 11; ++n)
    {
        t.SetDisplayFlag (n, true);
        EXPECT_TRUE (t.GetDisplayFlag (n)) << n;
        t.SetDisplayFlag (n, false);
        EXPECT_FALSE (t.GetDisplayFlag (n)) << n;
    }
    // A number is neither the position of a bit nor always its sense: with 7 on, the record bit is
    // clear, and turning 8 off sets the bit that hides key signatures.
    t.SetDisplayFlag (7, true);
    EXPECT_EQ (t.displayFlags & CTrack::kRecord, 0);
    t.SetDisplayFlag (8, false);
    EXPECT_NE (t.staffFlags & CTrack::kHideKeySigs, 0);
    // Numbers past either end, 12 and -1, must not touch a bit, and reading 12 gives false.
    const auto flags = t.displayFlags;
    t.SetDisplayFlag (12, true);
    t.SetDisplayFlag (-1, true);
    EXPECT_EQ (t.displayFlags, flags);
    EXPECT_FALSE (t.GetDisplayFlag (12));
}

// Entries outside 0..47 read as empty and are not stored.
TEST_F (TrackStaff, DrumPartsOutsideTheMap)
{
    auto& t = T();
    // This fills the last valid entry, next to the first index refused below, so a write that
    // slipped past the end check by one would show in it.
    t.drumMap[47] = TDrumPart{50, 3, 4, 1, 2};
    for (int i : {48, -1, 1000})
    {
        EXPECT_EQ (t.GetDrumPartPitch (i), 0);
        EXPECT_EQ (t.GetDrumPartHead (i), 0);
        EXPECT_EQ (t.GetDrumPartVoice (i), 0);
        EXPECT_EQ (t.GetDrumPartStaffPos (i), 0);
        // The result starts at 1 in each field so that the 0 read after the refusal shows that the
        // part was cleared, not left as passed in.
        TDrumPart out{1, 1, 1, 1, 1};
        EXPECT_FALSE (t.GetDrumPart (i, out));
        EXPECT_EQ ((int) out.pitch, 0);
        t.SetDrumPart (i, TDrumPart{9, 9, 9, 9, 9});
        t.SetDrumPartHead (i, 5);
        t.SetDrumPartPitch (i, 5);
        t.SetDrumPartStaffPos (i, 5);
    }
    EXPECT_EQ (t.GetDrumPartPitch (47), 50);
    EXPECT_EQ (t.GetDrumPartHead (47), 3);
    EXPECT_EQ (t.GetDrumVoiceAtStaffPos (4), 1);
    // No part lies at position 99, and -1 says so, because 0 is a real voice.
    EXPECT_EQ (t.GetDrumVoiceAtStaffPos (99), -1);
}

TEST_F (TrackStaff, StandardKitFollowsTheDrumOrder)
{
    T (2).Reset (&s, 2, 4); // without a definition: every part is the placeholder
    for (const auto& p : T (2).drumMap)
        EXPECT_EQ ((int) p.pitch, 60);
    // The kit is read from the link while the track is reset, so the link has to be installed
    // before the Reset below.
    SetPlaybackLink (&link);
    auto& t = T();
    t.Reset (&s, 0, 4);
    // These 21 keys come first, in this order and not by pitch. The kit's other 26 keys follow
    // upward: 39 is the lowest not listed, and 80 the highest.
    const int order[] = {44, 35, 36, 41, 43, 45, 54, 38, 40, 77, 37, 47, 76, 48, 56, 50, 51, 42, 46, 49, 81};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ (t.GetDrumPartPitch (i), order[i]) << i;
    EXPECT_EQ (t.GetDrumPartPitch (21), 39); // the kit's others in their order
    EXPECT_EQ (t.GetDrumPartPitch (46), 80);
    // The map has 48 parts and the kit 47 keys, so the last part keeps the placeholder.
    EXPECT_EQ (t.GetDrumPartPitch (47), 60);
    EXPECT_EQ (t.GetDrumPartVoice (17), 1); // 42 the closed hi-hat
    t.trackType = 3;
    EXPECT_EQ (t.GetDrumNoteName (42), "Closed Hi-Hat");
    EXPECT_EQ (t.GetDrumNoteName (20), "");
    // The names are asked of the link at each call and not kept in the track, so they vanish
    // together with the definitions.
    link.definitions = false;
    EXPECT_EQ (t.GetDrumNoteName (42), "");
}

TEST_F (TrackStaff, ClefDefaults)
{
    auto& t = T();
    t.SetClef (13, true);
    // The defaults are taken from the clef set just before, so SetClef has to come first.
    t.ApplyClefStaffDefaults();
    EXPECT_EQ (t.lineMap, 2016);
    // Hidden key signatures are held twice in opposite senses, as a hide bit in staffFlags and a
    // draw bit in drawFlags. Both must change together, here and when clef 4 brings the signatures
    // back.
    EXPECT_NE (t.staffFlags & CTrack::kHideKeySigs, 0);
    EXPECT_EQ (t.drawFlags & CTrack::kDrawKeySigs, 0);
    EXPECT_EQ (s.GetLines()[1].GetStaff (0)->GetClef (0), 13);
    t.SetClef (4, true);
    t.ApplyClefStaffDefaults();
    EXPECT_EQ (t.lineMap, 1984);
    EXPECT_EQ (t.staffFlags & CTrack::kHideKeySigs, 0);
    EXPECT_NE (t.drawFlags & CTrack::kDrawKeySigs, 0);
    t.SetClef (12, true);
    t.ApplyClefStaffDefaults();
    // The percussion clef gives its first two voices opposite stems, so that they can be told
    // apart on one staff.
    EXPECT_EQ (t.stemDirection[0], 1);
    EXPECT_EQ (t.stemDirection[1], 2);
    t.SetClef (200, true); // held to the clef table
    EXPECT_LT (t.clef, kNumClefs);
    // A grand staff's lower staves take the bass clef.
    t.SetStaffTrackType (1, true);
    t.SetClef (0, true);
    EXPECT_EQ (s.GetLines()[0].GetStaff (0)->GetClef (1), 1);
}

TEST_F (TrackStaff, DrumMapMovesHeadsAndSplitsVoices)
{
    auto& t = T();
    t.trackType = 3;
    // All parts are first set to one neutral entry, so that only the two entries below can move a
    // note.
    for (auto& p : t.drumMap)
        p = TDrumPart{60, 0, 0, 0, 0};
    t.drumMap[0] = TDrumPart{36, 0, -7, 0, 0};
    t.drumMap[1] = TDrumPart{42, 6, 5, 1, 0};
    Put (0, TNoteOf (144, 0, 3, 36, 0, 0));
    // The note is written in voice 0 at position 0, while the part for 42 wants voice 1, position
    // 5 and head 6. All three have to change in ApplyDrumMap.
    Put (0, TNoteOf (144, 480, 3, 42, 0, 0));
    t.ApplyDrumMap();
    auto& cell = *s.GetTrkBar (0, 0);
    // The flags start false, so a note lost while it changes voice fails the test just as a
    // misplaced one does.
    bool kick = false, hat = false;
    for (auto* i : LiveOf (cell, 144))
    {
        auto& n = static_cast<CRawNote&> (*i);
        if (n.Head (0).pitch == 36)
            kick = n.GetVoice() == 0 && n.Head (0).sPos == -7;
        if (n.Head (0).pitch == 42)
            hat = n.GetVoice() == 1 && n.Head (0).sPos == 5 && n.Head (0).GetHeadType() == 6;
    }
    EXPECT_TRUE (kick);
    EXPECT_TRUE (hat);
    EXPECT_TRUE (LiveOf (cell, 112).empty());

    // The single setters re-place notes that are already written, without another call of
    // ApplyDrumMap.
    t.SetDrumPartHead (0, 9);
    for (auto* i : LiveOf (cell, 144))
        if (static_cast<CRawNote&> (*i).Head (0).pitch == 36)
            EXPECT_EQ (static_cast<CRawNote&> (*i).Head (0).GetHeadType(), 9);
    t.SetDrumPartStaffPos (0, -3);
    for (auto* i : LiveOf (cell, 144))
        if (static_cast<CRawNote&> (*i).Head (0).pitch == 36)
            EXPECT_EQ (static_cast<CRawNote&> (*i).Head (0).sPos, -3);
}

// A chord whose heads belong to two voices splits, and the notes after it in the cell
// are still re-placed.
TEST_F (TrackStaff, DrumChordSplitsAndTheWalkGoesOn)
{
    auto& t = T();
    t.trackType = 3;
    for (auto& p : t.drumMap)
        p = TDrumPart{60, 0, 0, 0, 0};
    t.drumMap[0] = TDrumPart{36, 0, -7, 0, 0};
    t.drumMap[1] = TDrumPart{42, 6, 5, 1, 0};
    TNoteOf chord (144, 0, 3, 36, 0, 0);
    auto* c = static_cast<CRawNote*> (Put (0, chord));
    // The note is taken again from the return value, which must be checked before the second head
    // is written through it.
    c = static_cast<CRawNote*> (s.GetTrkBar (0, 0)->AddHeadSlots (c, nullptr, 1));
    ASSERT_NE (c, nullptr);
    c->Head (1).pitch = 42;
    Put (0, TNoteOf (144, 480, 3, 36, 0, 0));
    Put (0, TNoteOf (144, 960, 3, 36, 0, 0));
    t.ApplyDrumMap();
    auto& cell = *s.GetTrkBar (0, 0);
    int kicks = 0, hats = 0;
    for (auto* i : LiveOf (cell, 144))
    {
        auto& n = static_cast<CRawNote&> (*i);
        // A note's stored size must agree with its contents. After heads have moved to another
        // note, a stale size would mislead code that relies on it.
        EXPECT_EQ (n.size, n.Ops().ComputeSize (n));
        for (int h = 0; h < n.GetHeadCount(); ++h)
        {
            if (n.Head (h).pitch == 36 && n.Head (h).sPos == -7 && n.GetVoice() == 0)
                ++kicks;
            if (n.Head (h).pitch == 42 && n.GetVoice() == 1)
                ++hats;
        }
    }
    // One kick comes from the split chord and one each from the notes at 480 and 960. A walk that
    // stopped at the split would leave those two at position 0 and count fewer.
    EXPECT_EQ (kicks, 3);
    EXPECT_EQ (hats, 1);
}

TEST_F (TrackStaff, OnePitchDrumTrackBecomesOneLine)
{
    auto& t = T();
    t.trackType = 3;
    for (auto& p : t.drumMap)
        p = TDrumPart{60, 0, 0, 0, 0};
    t.drumMap[3] = TDrumPart{39, 0, 4, 0, 0};
    // Raw notes, type 112, count as used pitches too, and both have the pitch of part 3.
    Put (0, TNoteOf (112, 0, 3, 39, 4));
    Put (1, TNoteOf (112, 960, 3, 39, 4));
    t.FitDrumStaffToPitches();
    EXPECT_EQ (t.lineMap, 256);
    EXPECT_EQ (s.GetLines()[1].GetStaff (0)->lineMap, 256);
    // The single line is the middle one, so the part moves from position 4 to 0 to sit on it.
    EXPECT_EQ (t.drumMap[3].staffPos, 0);
    EXPECT_EQ (t.CountUsedPitches(), 1);
    // A second pitch in use stops the reduction, so the five lines set again below must remain.
    Put (1, TNoteOf (112, 0, 3, 40, 4));
    t.lineMap = 1984;
    t.FitDrumStaffToPitches();
    EXPECT_EQ (t.lineMap, 1984);
}

TEST_F (TrackStaff, LabelTextsAndPaths)
{
    // A backslash separates the parts of a path, and a closed pair of brackets at the end goes to
    // the second list. With nothing before the bracket the first list stays empty, without an
    // empty string in it.
    struct Case
    {
        const char* path;
        std::vector<juce::String> parts, sub;
    } cases[] = {
        {"Violin\\I[Solo]", {"Violin", "I"}, {"Solo"}},
        {"Flute", {"Flute"}, {}},
        {"Horn[a\\b", {"Horn[a", "b"}, {}}, // "[" without "]" stays in the text
        {"[x]", {}, {"x"}},
    };
    for (const auto& c : cases)
    {
        juce::StringArray parts, sub;
        SplitInstrumentPath (c.path, parts, sub);
        EXPECT_EQ (std::vector<juce::String> (parts.begin(), parts.end()), c.parts) << c.path;
        EXPECT_EQ (std::vector<juce::String> (sub.begin(), sub.end()), c.sub) << c.path;
    }
    auto& t = T();
    t.SetName ("Violin");
    t.SetAbbreviation ("Vln.");
    juce::String text;
    // Label 0 belongs to the first system and carries the name; label 1 belongs to the later ones
    // and carries the abbreviation. A result of -1 means that no label is shown.
    EXPECT_EQ (t.GetLabelKind (0, text), 0);
    EXPECT_EQ (text, "Violin");
    EXPECT_EQ (t.GetLabelKind (1, text), -1); // the abbreviation is not shown
    t.SetDisplayFlag (1, true);
    EXPECT_EQ (t.GetLabelKind (1, text), 1);
    EXPECT_EQ (text, "Vln.");
    EXPECT_TRUE (t.IsLabelShown (0));
    EXPECT_FALSE (t.IsLabelShown (2));
}

TEST_F (TrackStaff, DraggingALabelOfALaterSystemMovesEveryTrack)
{
    // Label 1 uses the abbreviation's offsets, so the name's offsets have to stay 0 in all three
    // tracks.
    T (1).DragLabel (1, 30, -10, true);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (T (i).abbrHOffset, 30);
        EXPECT_EQ (T (i).abbrVOffset, -10);
        EXPECT_EQ (T (i).nameHOffset, 0);
    }
    // With label 0 and a last argument of false, only the dragged track moves, and by its name
    // offsets.
    T (0).DragLabel (0, 5, 6, false);
    EXPECT_EQ (T (0).nameHOffset, 5);
    EXPECT_EQ (T (1).nameHOffset, 0);
}

TEST_F (TrackStaff, StaffSizeAndStrings)
{
    auto& t = T();
    t.SetStaffSize (20, true);
    EXPECT_EQ (s.GetLines()[1].GetStaff (0)->pointSize, 20);
    // The other sizes follow from the point size: 20 * 4 = 80 for the spaces and 20 * 3 / 4 = 15
    // for the font.
    EXPECT_EQ (s.GetLines()[1].GetStaff (0)->spaceSize, 80);
    EXPECT_EQ (s.GetLines()[1].GetStaff (0)->fontSize, 15);
    t.lineMap = 2016;
    t.trackType = 4;
    int pos[8];
    EXPECT_EQ (t.GetStringPositions (pos), 6);
    // Bit b of the line map lies at position 2 * (b - 8), read from the top: bit 10 gives 4 and
    // bit 5 gives -6.
    EXPECT_EQ (std::vector<int> (pos, pos + 6), (std::vector<int>{4, 2, 0, -2, -4, -6}));
    EXPECT_EQ (t.StaffPosToString (-6), 5);
    // Position 3 falls between the lines at 4 and 2 and goes to the upper one, string 0.
    EXPECT_EQ (t.StaffPosToString (3), 0);
    // In tablature the first argument is a string and not a pitch: string 1 lies on the line at 2.
    EXPECT_EQ (t.PitchToStaffPos (1, 0, 0, 0), 2);
    t.tunings[1] = 60;
    t.capo = 2;
    // The capo is added to the open string, 60 + 2 = 62. String 9 does not exist and counts as
    // tuning 0, which leaves the capo's 2 alone.
    EXPECT_EQ (t.GetStringPitch (1), 62);
    EXPECT_EQ (t.GetStringPitch (9), 2);
}
} // namespace
