/*
 * Assigns instrument definitions to tracks and checks what follows: track type, staff lines,
 * names, programs, drum map, written pitches and articulation records. The fixture shows a score
 * of two tracks over three bars and installs a fake playback link, whose instrument list is the
 * source of the definitions, and a scripted prompt that records the questions asked. A test takes
 * an entry's index from that list, hands it to AssignInstrument and then reads the track, the
 * staves of the score's lines or the link's log.
 */
#include "FakePlaybackLink.h"
#include "NoteFixture.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class TrackInstrument : public ModelTest
{
protected:
    CScore s;
    CFakePlaybackLink link;
    CScriptedPrompt prompt;

    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (2, 3, 2, 4);
        Model().shownScore = &s;
        SetPlaybackLink (&link);
        SetPrompt (&prompt);
    }
    CTrack& T (int i = 0) { return s.GetTracks()[i]; }
    // A name that is not in the list gives -1, which AssignInstrument takes as "look the entry up
    // by voice 0's name". A misspelt name here therefore runs another path instead of stopping the
    // test.
    int Index (const char* name)
    {
        for (size_t i = 0; i < link.instruments.size(); ++i)
            if (link.instruments[i].name == name)
                return (int) i;
        return -1;
    }
};

TEST_F (TrackInstrument, PercussionClefMakesADrumTrackEverywhere)
{
    auto& t = T();
    // The second argument is the voice, with -1 for the whole track; the third is the index into
    // the link's instruments.
    t.AssignInstrument (0, -1, Index ("Drum Set"), false, true);
    EXPECT_EQ (t.trackType, 3);
    // The type is held by the track and again by its staff in each line, so a change has to reach
    // both.
    for (int l = 0; l < s.GetLines().Count(); ++l)
        EXPECT_EQ (s.GetLines()[l].GetStaff (0)->trackType, 3);
    EXPECT_EQ (t.GetName(), "Drum Set");
    EXPECT_EQ (t.GetAbbreviation(), "Dru.");
    // Channels count from 0, so 9 is MIDI channel 10, the percussion channel of General MIDI.
    EXPECT_EQ (t.GetVoiceChannel (0), 9);
    EXPECT_EQ (t.GetVoiceName (0), "Drum Set");
    EXPECT_TRUE (prompt.asked.empty());
}

TEST_F (TrackInstrument, SinglePercussionKeyFillsTheFirstPart)
{
    auto& t = T();
    t.AssignInstrument (0, -1, Index ("Triangle"), false, true);
    // Key 81 is the open triangle in the General MIDI percussion map. It takes part 0, and the
    // other 47 parts must be emptied to pitch 0.
    EXPECT_EQ (t.GetDrumPartPitch (0), 81);
    for (int i = 1; i < 48; ++i)
        EXPECT_EQ (t.GetDrumPartPitch (i), 0);
    // A staff line is one bit of lineMap, and bit 8 is the middle line at staff position 0: 1 << 8
    // = 256.
    EXPECT_EQ (t.lineMap, 256);
}

TEST_F (TrackInstrument, StaffLineCodes)
{
    auto& t = T();
    struct Case
    {
        // Two lines are bits 7 and 8, 128 + 256 = 384. Five lines are bits 6 to 10, 64 + 128 + 256
        // + 512 + 1024 = 1984, and the seven-line entry ends with those same five.
        const char* name;
        int map;
    } cases[] = {{"Lines Two", 384}, {"Lines Seven", 1984}, {"Piano", 1984}};
    for (const auto& c : cases)
    {
        t.AssignInstrument (0, -1, Index (c.name), false, true);
        EXPECT_EQ (t.lineMap, c.map) << c.name;
        EXPECT_EQ (s.GetLines()[1].GetStaff (0)->lineMap, c.map) << c.name;
    }
}

TEST_F (TrackInstrument, ANewPitchOffsetTransposesWrittenNotes)
{
    auto& t = T();
    s.GetTrkBar (0, 0)->Items().InsertItemSorted (*TNoteOf (144, 0, 3, 60, -6).Bar());
    t.AssignInstrument (0, -1, Index ("Clarinet in Bb"), false, true);
    auto* n = static_cast<CRawNote*> (LiveOf (*s.GetTrkBar (0, 0), 144)[0]);
    // The written pitch moves against the offset so that the sound stays: 60 becomes 62, and 62 -
    // 2 sounds as 60 again.
    EXPECT_EQ (n->Head (0).pitch, 62);
    EXPECT_EQ (t.GetVoicePitch (0), -2);
    EXPECT_EQ (t.transposeSteps, 2);

    auto& d = T (1);
    d.trackType = 3;
    d.clef = 12;
    s.GetTrkBar (1, 0)->Items().InsertItemSorted (*TNoteOf (144, 0, 3, 38, 1).Bar());
    // On a drum track the pitch names a drum key, so the same offset of -2 must leave 38 alone.
    link.instruments[Index ("Drum Set")].pitchOffset = -2;
    d.AssignInstrument (0, -1, Index ("Drum Set"), false, true);
    EXPECT_EQ (static_cast<CRawNote*> (LiveOf (*s.GetTrkBar (1, 0), 144)[0])->Head (0).pitch, 38);
}

TEST_F (TrackInstrument, AVoiceMayBecomeTheArticulationsVoice)
{
    auto& t = T();
    prompt.answers = {true};
    t.AssignInstrument (0, 2, Index ("Pizz Strings"), false, true);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0], "The instrument assigned to this voice can be used as the articulation: pizz\n"
                                "Do you want to force this track's pizz articulation to use this voice?|");
    // Records count voices from 1, so voice 2 is stored as 3.
    EXPECT_EQ (t.articulationTable.entries[63].voiceNumber, 3);
    EXPECT_EQ (t.articulationTable.entries[63].keySwitch0, -1);
    EXPECT_EQ (t.articulationTable.entries[62].voiceNumber, 3);
    EXPECT_EQ (t.GetVoiceName (2), "Pizz Strings");

    // Voice 0 takes the whole track and asks nothing; "No" changes no record.
    prompt.asked.clear();
    t.AssignInstrument (0, 0, Index ("Pizz Strings"), false, true);
    EXPECT_TRUE (prompt.asked.empty());
    const auto before = T (1).articulationTable;
    T (1).AssignInstrument (0, 3, Index ("Pizz Strings"), false, true);
    EXPECT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (std::memcmp (&before.entries[63], &T (1).articulationTable.entries[63], sizeof (TPlayback)), 0);
}

// A definition's articulation codes name records 61 to 63 (21 to 23) or the marks 0 to 35
// (codes 1 to 36); larger codes name nothing and change no record.
TEST_F (TrackInstrument, ArticulationCodesOutsideTheTableAreIgnored)
{
    auto& t = T();
    auto& entry = link.instruments[Index ("Violin")];
    // Code 100 names no record, so no question may be asked although two yes answers stand ready.
    entry.articulations[0] = 100;
    prompt.answers = {true, true};
    t.AssignInstrument (0, 1, Index ("Violin"), false, true);
    EXPECT_TRUE (prompt.asked.empty());

    // Code 36 is the last that names a mark, record 36 - 1 = 35. The codes 128 and 37 beside it
    // name nothing, which leaves one question for three codes.
    entry.articulations[0] = 36;
    entry.articulations[1] = 128;
    entry.articulations[2] = 37;
    const auto before = t.articulationTable;
    t.AssignInstrument (0, 1, Index ("Violin"), false, true);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (t.articulationTable.entries[35].voiceNumber, 2);
    for (int r = 36; r < 64; ++r)
        EXPECT_EQ (std::memcmp (&before.entries[r], &t.articulationTable.entries[r], sizeof (TPlayback)), 0) << r;
}

TEST_F (TrackInstrument, MissingEntryGivesTheDefaultNameAndFirstProgram)
{
    // The low byte of a patch is its program and the bits above it are the bank. Starting from 5
    // shows that the program survives while the bank bits 0x200 are added.
    auto& t = T();
    for (auto& v : t.voices)
        v.patchId = 5;
    t.AssignInstrument (0, -1, 99, false, true);
    EXPECT_EQ (t.GetName(), "Default");
    for (const auto& v : t.voices)
        EXPECT_EQ ((int) v.patchId, 0x205);
    // One program message goes out for each of the eight voices.
    EXPECT_EQ (link.Of ("program").size(), 8u);
    EXPECT_EQ (t.trackType, 0);

    // By name: voice 0's name finds the entry; an unknown name changes nothing.
    t.SetVoiceName (0, "Violin");
    t.AssignInstrument (0, -1, -1, false, true);
    EXPECT_EQ (t.GetName(), "Violin");
    t.SetVoiceName (0, "Nothing");
    t.SetName ("Kept");
    t.AssignInstrument (0, -1, -1, false, true);
    EXPECT_EQ (t.GetName(), "Kept");
    // Without a link there is no instrument list to read, so even index 0 leaves the name as it
    // was.
    SetPlaybackLink (nullptr);
    t.AssignInstrument (0, -1, 0, false, true);
    EXPECT_EQ (t.GetName(), "Kept");
}

TEST_F (TrackInstrument, ProgramsSoundIdsAndPresetLoading)
{
    // The ids start at 7 so that the zeros found below must have been written by the assignment.
    auto& t = T();
    for (auto& ids : t.soundId)
        std::fill (std::begin (ids), std::end (ids), (int16_t) 7);
    t.AssignInstrument (0, -1, Index ("Violin"), true, true);
    for (const auto& ids : t.soundId)
        for (auto id : ids)
            EXPECT_EQ (id, 0);
    EXPECT_EQ (t.GetVoiceProgram (0), 40);
    EXPECT_EQ (t.voices[3].patchId & 0xff, 40);
    EXPECT_TRUE (link.log.empty()); // no plug-in node: no preset

    // With the link's program flag off, the program byte of each voice becomes 255 instead of the
    // definition's 40.
    link.programFlag = false;
    t.AssignInstrument (0, -1, Index ("Violin"), false, true);
    for (const auto& v : t.voices)
        EXPECT_EQ ((int) v.patchId & 0xff, 255);

    // The track now has a plug-in node, so the first argument decides: 3005 loads no preset and
    // 2001 does.
    t.SetVoiceNode (4);
    t.AssignInstrument (3005, -1, Index ("Violin"), true, true);
    EXPECT_TRUE (link.log.empty());
    t.AssignInstrument (2001, -1, Index ("Violin"), true, true);
    ASSERT_FALSE (link.log.empty());
    EXPECT_TRUE (link.log[0].startsWith ("load Violin"));
}

TEST_F (TrackInstrument, PlugInKitRebuildsTheDrumMapFromWrittenPitches)
{
    auto& t = T();
    t.trackType = 3;
    // The higher pitch is written in the earlier bar, so the order of the parts below cannot come
    // from the order of the notes: 38 still precedes 70.
    s.GetTrkBar (0, 0)->Items().InsertItemSorted (*TNoteOf (144, 0, 3, 70, 0).Bar());
    s.GetTrkBar (0, 1)->Items().InsertItemSorted (*TNoteOf (144, 0, 3, 38, 0).Bar());
    t.AssignInstrument (2000, -1, Index ("Drum Set"), false, true);
    EXPECT_EQ (t.GetDrumPartPitch (0), 38); // the written pitches the kit knows first
    EXPECT_EQ (t.GetDrumPartPitch (1), 70);
    EXPECT_EQ (t.GetDrumPartPitch (2), 35);
    // The kit runs from key 35 to 81, which is 81 - 35 + 1 = 47 notes, so its highest key ends in
    // part 46.
    EXPECT_EQ (t.FindDrumPartByPitch (81), 46); // 47 kit notes in all
}
} // namespace
