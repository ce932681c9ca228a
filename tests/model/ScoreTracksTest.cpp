/*
 * Checks what a score does across its tracks: resolving solo and mute, finding free channels,
 * keeping voices on a shared channel in step, switching the transposed display and removing a
 * staff. The fixture builds three tracks of two measures with two voices in use per track, and
 * points the shown score at it. Notes, ties and chord symbols are inserted into a cell, changed
 * through the score, and read back with LiveOf. Transposing rewrites the stored pitches, so those
 * tests also switch back and expect the old values.
 */
#include "FakePlaybackLink.h"
#include "NoteFixture.h"

#include "items/Chord.h"

#include "items/Symbol.h"
#include "items/Tie.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class ScoreTracks : public ModelTest
{
protected:
    CScore s;
    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (3, 2, 2, 4);
        Model().shownScore = &s;
        for (int t = 0; t < 3; ++t)
            s.GetTracks()[t].numVoices = 2;
    }
    CTrack& T (int i) { return s.GetTracks()[i]; }
    // Lists the flags track by track, two voices each: entry 2 is voice 0 of track 1.
    std::vector<int> Audible()
    {
        std::vector<int> out;
        for (int t = 0; t < 3; ++t)
            for (int v = 0; v < 2; ++v)
                out.push_back (T (t).voices[v].audible);
        return out;
    }
};

TEST_F (ScoreTracks, SoloAndMuteDecideWhatSounds)
{
    // As soon as a voice in use is soloed, the others fall silent. A track keeps its play flag
    // while at least one of its voices sounds, and voice -1 addresses the whole track.
    struct Case
    {
        const char* what;
        std::function<void()> set;
        std::vector<int> audible;
        std::vector<bool> play;
    } cases[] = {
        {"nothing soloed", [] {}, {1, 1, 1, 1, 1, 1}, {true, true, true}},
        {"a muted voice", [this] { T (1).SetMute (0, true); }, {1, 1, 0, 1, 1, 1}, {true, true, true}},
        {"a muted track", [this] { T (2).SetMute (-1, true); }, {1, 1, 1, 1, 0, 0}, {true, true, false}},
        {"one voice soloed", [this] { T (1).SetSolo (1, true); }, {0, 0, 0, 1, 0, 0}, {false, true, false}},
        {"a soloed track", [this] { T (0).SetSolo (-1, true); }, {1, 1, 0, 0, 0, 0}, {true, false, false}},
        {"voice beyond the count", [this] { T (2).voices[5].voiceSoloMute = 2; }, {1, 1, 1, 1, 1, 1}, {true, true, true}},
    };
    for (const auto& c : cases)
    {
        for (int t = 0; t < 3; ++t)
        {
            // Drops the play flag and clears the marks of every voice, also those beyond the
            // count, so nothing carries over from the case before.
            T (t).displayFlags = CTrack::kShowName;
            for (auto& v : T (t).voices)
                v.voiceSoloMute = 0;
        }
        c.set();
        s.ResolveSoloMute();
        EXPECT_EQ (Audible(), c.audible) << c.what;
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ ((T (t).displayFlags & CTrack::kPlay) != 0, c.play[(size_t) t]) << c.what << " " << t;
    }
}

TEST_F (ScoreTracks, DevicesAndFreeChannels)
{
    for (int t = 0; t < 3; ++t)
        for (auto& v : T (t).voices)
            v.deviceId = 2, v.node = -1, v.channel = (uint8_t) (t * 3);
    // Channels 0, 3, 6, 7 and 8 are now taken, which makes 1 the lowest free one.
    for (int v = 0; v < 8; ++v)
        T (2).voices[v].channel = (uint8_t) (6 + v % 3);
    EXPECT_EQ (s.ResolveDeviceId (5), 5);
    EXPECT_EQ (s.ResolveDeviceId (3005), -1);
    EXPECT_EQ (s.FindFreeChannel (2), 1);
    // Spreads the 24 voices over channels 0 to 8. The result 9 needs all eight voices of a track
    // to count, not just the two in use: those alone would leave channel 2 free.
    for (int t = 0; t < 3; ++t)
        for (int v = 0; v < 8; ++v)
            T (t).voices[v].channel = (uint8_t) ((t * 8 + v) % 9);
    bool used[16];
    EXPECT_EQ (s.FindFreeChannel (2, used), 9);
    // True in this array marks a channel that is free: 8 is taken and reads false, 10 is free and
    // reads true.
    EXPECT_FALSE (used[8]);
    EXPECT_TRUE (used[10]);
    // Channel index 9 counts as taken only for a plug-in track.
    T (1).voices[3].channel = 9;
    EXPECT_EQ (s.FindFreeChannel (2), 9);
    // A node on the track's first voice makes it a plug-in track, so channel 9 on its voice 3 now
    // counts. Id 3005 also resolves from here on: it stands for node 5, whose voice is on device
    // 2. Before, no voice had that node and the answer was -1.
    T (1).voices[0].node = 5;
    EXPECT_EQ (s.FindFreeChannel (2), 10);
    EXPECT_EQ (s.ResolveDeviceId (3005), 2);
    EXPECT_EQ (s.FindFreeChannel (3005), 10);
    T (2).uniqueId = 77;
    EXPECT_EQ (s.FindTrackByUniqueId (77), &T (2));
    EXPECT_EQ (s.FindTrackByUniqueId (78), nullptr);
}

TEST_F (ScoreTracks, VoicesSharingAChannelFollowTheEditedOne)
{
    auto& a = T (0);
    auto& b = T (1);
    for (auto* t : {&a, &b})
        for (auto& v : t->voices)
            v.deviceId = 1, v.channel = 3, v.patchId = 0x105, v.volume = 90, v.pan = 20;
    b.voices[4].channel = 4;
    // Voice 0 of track 0 is the edited one. Others on its device and channel take over its pan,
    // while their patch and volume become -1; the edited voice keeps its own values.
    a.voices[0].patchId = 0x207;
    a.voices[0].volume = 80;
    a.voices[0].pan = 64;
    s.SyncSharedChannelVoices (0, 0);
    EXPECT_EQ ((int) b.voices[0].patchId, -1 & ~0xff | 0xff); // bank cleared, then program 255
    EXPECT_EQ ((int) b.voices[0].volume, -1);
    EXPECT_EQ ((int) b.voices[0].pan, 64);
    EXPECT_EQ ((int) b.voices[4].patchId, 0x105); // another channel
    EXPECT_EQ ((int) a.voices[0].patchId, 0x207);
}

TEST_F (ScoreTracks, TransposedDisplayMovesWrittenPitches)
{
    auto& t = T (0);
    t.transposeSteps = 2;
    s.GetTrkBar (0, 1)->Items().InsertItemSorted (*TNoteOf (144, 0, 3, 60, -6).Bar());
    s.SetTrackTransposed (0, true);
    // The pointer stays usable through the later switches because pitches are changed in place and
    // nothing more is inserted into this cell.
    auto* n = static_cast<CRawNote*> (LiveOf (*s.GetTrkBar (0, 1), 144)[0]);
    EXPECT_EQ (n->Head (0).pitch, 62);
    EXPECT_NE (t.displayFlags & CTrack::kTransposed, 0);
    s.SetTrackTransposed (0, false);
    EXPECT_EQ (n->Head (0).pitch, 60);
    EXPECT_EQ (n->Head (0).sPos, -6);

    // A track of type 3 is left out of transposition: its pitch stays 38 despite the 5 steps,
    // while track 0 moves to 62 in the same toggle.
    T (1).trackType = 3;
    T (1).transposeSteps = 5;
    s.GetTrkBar (1, 0)->Items().InsertItemSorted (*TNoteOf (144, 0, 3, 38, 0).Bar());
    s.ToggleTransposed();
    EXPECT_EQ (static_cast<CRawNote*> (LiveOf (*s.GetTrkBar (1, 0), 144)[0])->Head (0).pitch, 38);
    EXPECT_EQ (n->Head (0).pitch, 62);
    EXPECT_TRUE (s.GetTransposed());
}

TEST_F (ScoreTracks, RemovingTheMiddleStaffMovesTheThirdDown)
{
    auto& cell = *s.GetTrkBar (0, 0);
    TNoteOf second (144, 0, 3, 60, 0);
    second.Bar()->SetStaff (1);
    // The staff is kept in the item and again in the head, so both are set here and both are
    // checked after the move.
    second.Note().Head (0).SetStaff (1);
    TNoteOf third (144, 480, 3, 62, 0);
    third.Bar()->SetStaff (2);
    third.Note().Head (0).SetStaff (2);
    TItem symbol (22, 960);
    symbol.Bar()->SetStaff (1);
    TItem other (29, 960);
    other.Bar()->SetStaff (1);
    for (auto* i : {second.Bar(), third.Bar(), symbol.Bar(), other.Bar()})
        cell.Items().InsertItemSorted (*i);
    s.RemoveTrackStaff (0, 1);
    const auto notes = LiveOf (cell, 144);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0]->GetStaff(), 1);
    EXPECT_EQ (static_cast<CRawNote*> (notes[0])->Head (0).GetStaff(), 1);
    ASSERT_EQ (LiveOf (cell, 22).size(), 1u);
    // What happens to items on the removed staff depends on their type: type 22 moves up to staff
    // 0, while type 29 is deleted like the note.
    EXPECT_EQ (LiveOf (cell, 22)[0]->GetStaff(), 0);
    EXPECT_TRUE (LiveOf (cell, 29).empty());
}
} // namespace

namespace
{
TEST_F (ScoreTracks, ChordSymbolsFollowTheTransposedDisplay)
{
    auto& t = T (0);
    t.transposeSteps = 2;
    TItem chord (CChord::kType, 0);
    auto& c = static_cast<CChord&> (*chord.Bar());
    c.rootLetter = 0; // C
    c.SetRootCode (0);
    s.GetTrkBar (0, 0)->Items().InsertItemSorted (c);
    s.SetTrackTransposed (0, true);
    const auto* shown = static_cast<CChord*> (LiveOf (*s.GetTrkBar (0, 0), CChord::kType)[0]);
    // Two steps up from C is a plain D, so the letter moves by one and the root code stays 0.
    EXPECT_EQ (shown->rootLetter, 1); // D
    EXPECT_EQ (shown->RootCode(), 0);
    s.SetTrackTransposed (0, false);
    EXPECT_EQ (static_cast<CChord*> (LiveOf (*s.GetTrkBar (0, 0), CChord::kType)[0])->rootLetter, 0);
}
} // namespace

namespace
{
// Heads move through the transposition of the note: stems of automatic voices turn, a
// head that would leave the MIDI range stays, the tie leaving a head follows it.
TEST_F (ScoreTracks, TransposedNotesTurnTheirStemsAndKeepTheirTies)
{
    // Setting 0 leaves the stem direction automatic, so it turns when the head moves from position
    // -1 to 0. Setting 1 keeps the stem up.
    struct Case
    {
        int stemSetting;
        bool upAfter;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases)
    {
        auto& t = T (0);
        t.transposeSteps = 2;
        t.stemDirection[0] = c.stemSetting;
        auto& cell = *s.GetTrkBar (0, 0);
        // Empties the cell, as the notes and tie of the first case would otherwise still be there
        // in the second.
        cell.MarkAllDeleted();
        cell.Compact();
        TNoteOf a (144, 0, 3, 69, -1);
        a.Note().SetStemUp (true);
        a.Note().Head (0).SetTieOut (true);
        cell.Items().InsertItemSorted (*a.Bar());
        // 127 + 2 would be 129, above the highest MIDI pitch, so this head must stay where it is.
        TNoteOf top (144, 960, 3, 127, 20);
        cell.Items().InsertItemSorted (*top.Bar());
        TItem tie (ItemType::kTie, 0);
        auto& link = static_cast<CTieType&> (*tie.Bar());
        // Slot, position and pitch match the first note's head, which ties it to that head. After
        // the move the tie must name the new position 0 and pitch 71.
        link.slot = 0;
        link.SetSPos (-1);
        link.SetPitch (69);
        cell.Items().InsertItemSorted (link);
        s.SetTrackTransposed (0, true);
        const auto notes = LiveOf (cell, 144);
        ASSERT_EQ (notes.size(), 2u);
        const auto& moved = static_cast<const CRawNote&> (*notes[0]);
        EXPECT_EQ (moved.Head (0).pitch, 71);
        EXPECT_EQ (moved.Head (0).sPos, 0);
        EXPECT_EQ (moved.IsStemUp(), c.upAfter) << c.stemSetting;
        EXPECT_EQ (static_cast<const CRawNote&> (*notes[1]).Head (0).pitch, 127);
        ASSERT_EQ (LiveOf (cell, ItemType::kTie).size(), 1u);
        const auto& followed = static_cast<const CTieType&> (*LiveOf (cell, ItemType::kTie)[0]);
        EXPECT_EQ (followed.startSPos, 0);
        EXPECT_EQ (followed.GetPitch(), 71);
        EXPECT_TRUE (moved.Head (0).TieOut());
        // Switches back so that the next case starts from the untransposed display.
        s.SetTrackTransposed (0, false);
    }
}
} // namespace
