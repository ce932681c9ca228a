// The track commands: inserting and deleting through the structure task slots, the count
// rule, mute and solo with their strip buttons and the part view's full score, and the
// pop-up menus of channels, buses and source buses.

#include "commands/Dispatcher.h"
#include "commands/TrackCommands.h"

#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "edit/ScoreTask.h"
#include "model/FakePlaybackLink.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "edit/UndoList.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Stands in for the structure tasks: inserts or removes plain tracks.
class CTrackStructureTask : public CScoreTask
{
public:
    CTrackStructureTask (bool insertTracks, int taskParam) : insert (insertTracks), param (taskParam) {}
    // Decodes the parameter the same way the command encoded it, so the insert tests cover both
    // directions. Undo, the current position and the count limit are left to the caller.
    void Execute() override
    {
        auto& s = *GetScore();
        if (insert)
        {
            int position = 0, count = 0;
            bool below = false;
            DecodeInsertTrackParam (param, position, below, count);
            // Each track goes in at the same index and pushes the earlier ones down. With position
            // 1, below and count 4, all four enter at index 2 and end up at 2 to 5.
            for (int i = 0; i < count; ++i)
            {
                CTrack track;
                // In a score without tracks there is nothing to be below, so the position is
                // ignored and the first track goes to 0.
                const int at = s.GetTracks().IsEmpty() ? 0 : position + (below ? 1 : 0);
                // The new track is given the score's own bar count, so it is as long as its
                // neighbours.
                track.Reset (&s, at, s.GetBars().Count());
                s.GetTracks().Insert (at, std::move (track));
            }
        }
        else
            s.GetTracks().Remove (param);
        // Must follow the insertion or removal, since the tracks behind the changed place have
        // moved to other indexes.
        s.Renumber();
        SetChanged();
    }
    bool insert;
    int param;
};

struct TrackCommandsTest : ::testing::Test
{
    CScore score;
    // The parameter of each structure task made, in order; its size also tells how many tasks a
    // command used.
    std::vector<int> params;
    // The track names the delete command asked about, recorded whether or not the answer was yes.
    std::vector<juce::String> asked;
    // What the confirmation returns; false stands for a user who declines the deletion.
    bool answer = true;

    void SetUp() override
    {
        score.BuildEmpty (3, 2, 4, 4);
        // The commands take no score argument and work on the current one, so this must come
        // before any of them is called.
        score.MakeCurrent();
        score.SetCurrent (0, 0, 0);
        InstallTrackCommands (
            [this] (const juce::String& name)
            {
                asked.push_back (name);
                return answer;
            });
        // Registers a maker for each task name. The makers capture this fixture, so they must be
        // gone before it is destroyed, which the dispatcher reset in TearDown sees to.
        for (const bool insert : {true, false})
            SetTaskMaker (insert ? "CInsertTrackTask" : "CDeleteTrackTask",
                          [this, insert] (CScore& s, const juce::String& name, int cmd, int param)
                          {
                              EXPECT_EQ (name, insert ? "Insert Track" : "Delete Track");
                              EXPECT_EQ (cmd, insert ? kInsertTrackCommand : kDeleteTrackCommand);
                              params.push_back (param);
                              auto t = std::make_unique<CTrackStructureTask> (insert, param);
                              // Begin ties the task to its score and names the step; Execute reads
                              // the score back through GetScore, so this has to come first.
                              t->Begin (&s, name);
                              // Ownership passes to the caller, as a pointer to the base class.
                              return std::unique_ptr<CScoreTask> (std::move (t));
                          });
    }
    // Runs while the score member still exists, so neither the undo list, the dispatcher nor the
    // model is left referring to a destroyed score.
    void TearDown() override
    {
        score.ClearUndoList();
        CommandDispatch().Reset();
        Model().Reset();
    }
};
} // namespace

TEST (TrackCount, CountCodesInsertOneOrManyNeverPast128Tracks)
{
    struct Case
    {
        int present, code, expected;
    };
    // A code from 30000 up asks for code - 30000 + 1 tracks, and a lower one asks for a single
    // track. 30003 thus asks for 4, but with 127 present only 1 fits; 30005 asks for 6, and 126
    // present leaves room for 2.
    const Case cases[] = {
        {3, 0, 1},       {3, 29999, 1}, {3, 30000, 1}, {3, 30003, 4},
        {127, 30003, 1}, {126, 30005, 2}, {128, 0, 0}, {128, 30010, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (InsertTrackCount (c.present, c.code), c.expected) << c.present << " " << c.code;
}

TEST_F (TrackCommandsTest, InsertMakesTheCountedTracksBelowTheCurrentOne)
{
    // Starting from track 1 of three, "below" puts the new tracks at 2, so the current position
    // has to move there and the count grows from 3 to 7.
    score.SetCurrent (1, 0, 0);
    TInsertTrackRequest request;
    request.countCode = 30003;
    request.port = 7;
    EXPECT_EQ (InsertTrack (request), 4);
    EXPECT_EQ (score.GetTracks().Count(), 7);
    EXPECT_EQ (score.GetCurrentPos().track, 2); // the first new track
    // The four tracks are made by one task with the count packed into its parameter, which is why
    // a single undo step covers them.
    ASSERT_EQ (params.size(), 1u);
    int position = 0, count = 0;
    bool below = false;
    DecodeInsertTrackParam (params[0], position, below, count);
    EXPECT_EQ (position, 1);
    EXPECT_TRUE (below);
    EXPECT_EQ (count, 4);
    EXPECT_TRUE (score.IsModified());
    EXPECT_EQ (score.GetUndoCount(), 1);
}

TEST_F (TrackCommandsTest, InsertStopsAt128Tracks)
{
    TInsertTrackRequest request;
    request.countCode = 30050;
    // Adds 124 single tracks to the three from SetUp, which gives 127.
    for (int i = 3; i < 127; ++i)
        InsertTrack ({});
    ASSERT_EQ (score.GetTracks().Count(), 127);
    // The code asks for 51 tracks but one place is left, so the first call inserts 1 and the next,
    // at 128, inserts none.
    EXPECT_EQ (InsertTrack (request), 1);
    EXPECT_EQ (InsertTrack (request), 0);
    EXPECT_EQ (score.GetTracks().Count(), 128);
}

TEST_F (TrackCommandsTest, WithoutTheStructureTasksNothingChangesAndTheCommandIsLogged)
{
    // With no maker registered for a task name, a command leaves the score as it is and notes the
    // task name with the command number in hex.
    CommandDispatch().taskMakers.clear();
    EXPECT_EQ (InsertTrack ({}), 0);
    DispatchCommand (kDeleteTrackCommand, -1);
    EXPECT_EQ (score.GetTracks().Count(), 3);
    EXPECT_TRUE (CommandDispatch().notDone.contains ("CInsertTrackTask 0x2300"));
    EXPECT_TRUE (CommandDispatch().notDone.contains ("CDeleteTrackTask 0x2301"));
}

TEST_F (TrackCommandsTest, DeleteAsksByNameAndMovesToThePreviousTrack)
{
    score.GetTracks()[2].SetName ("Viola");
    score.SetCurrent (2, 0, 0);
    // The first attempt is declined, so neither a task parameter nor a change may result; the name
    // is still asked for, which is why it appears twice below.
    answer = false;
    DispatchCommand (kDeleteTrackCommand, -1);
    EXPECT_EQ (score.GetTracks().Count(), 3);
    answer = true;
    DispatchCommand (kDeleteTrackCommand, -1);
    EXPECT_EQ (asked, (std::vector<juce::String> {"Viola", "Viola"}));
    // For a deletion the parameter is the plain track index, without the packing used for
    // insertions.
    EXPECT_EQ (params, std::vector<int> {2});
    EXPECT_EQ (score.GetTracks().Count(), 2);
    EXPECT_EQ (score.GetCurrentPos().track, 1);
}

TEST_F (TrackCommandsTest, MuteClearsSoloAndTheButtonsFollowTheSolo)
{
    // Voice -1 addresses the whole track. The solo is not stored as a mute on the other tracks;
    // their buttons and sound are derived from it.
    SetTrackSolo (1, -1, true, false);
    EXPECT_EQ (GetSoloMuteButtons (score, 1).solo, true);
    for (const int t : {0, 2})
    {
        const auto b = GetSoloMuteButtons (score, t);
        EXPECT_FALSE (b.solo);
        EXPECT_TRUE (b.mute); // shown muted while another track is soloed
    }
    // The dispatcher resolved what sounds.
    EXPECT_EQ (int (score.GetTracks()[0].voices[0].audible), 0);
    EXPECT_EQ (int (score.GetTracks()[1].voices[0].audible), 1);

    // Muting the soloed track ends its solo. No solo is left then, so track 0 loses its shown mute
    // and sounds again, while track 1 falls silent.
    SetTrackMute (1, -1, true, false);
    EXPECT_FALSE (score.GetTracks()[1].IsSoloed (-1));
    EXPECT_TRUE (GetSoloMuteButtons (score, 1).mute);
    EXPECT_FALSE (GetSoloMuteButtons (score, 0).mute);
    EXPECT_EQ (int (score.GetTracks()[0].voices[0].audible), 1);
    EXPECT_EQ (int (score.GetTracks()[1].voices[0].audible), 0);

    SetTrackMute (-1, -1, true, true); // every track
    for (int t = 0; t < 3; ++t)
        EXPECT_TRUE (score.GetTracks()[t].IsMuted (-1)) << t;
    EXPECT_TRUE (score.IsModified());
}

TEST_F (TrackCommandsTest, APartViewChangesTheSameTrackOfTheFullScore)
{
    CScore part;
    part.BuildEmpty (3, 2, 4, 4);
    // A part's tracks carry the identities of the full score's tracks they show.
    for (int t = 0; t < 3; ++t)
        score.GetTracks()[t].uniqueId = part.GetTracks()[t].uniqueId = 100 + t;
    // Linked before the part becomes current, so that the model ends up with the part shown and
    // this score as the full score.
    part.SetFullScore (&score);
    part.MakeCurrent();
    ASSERT_EQ (Model().fullScore, &score);

    SetTrackMute (2, -1, true, false);
    // Controller 10 is the MIDI pan. With voice -1 it goes to the whole track, so reading voice 5
    // in both scores is enough to see it arrive.
    SetTrackVoiceController (2, -1, 10, 20);
    SetTrackName (2, 0, "Cello");
    for (auto* s : {&part, &score})
    {
        EXPECT_TRUE (s->GetTracks()[2].IsMuted (-1));
        EXPECT_EQ (s->GetTracks()[2].GetVoicePan (5), 20);
        EXPECT_EQ (s->GetTracks()[2].GetName (true), "Cello");
    }
    EXPECT_TRUE (score.IsModified());
    EXPECT_EQ (int (score.GetTracks()[2].voices[0].audible), 0); // resolved on the full score
    // The part is local to this test and TearDown clears just the fixture's score, so its undo
    // list is emptied here before it goes out of scope.
    part.ClearUndoList();
}

TEST_F (TrackCommandsTest, APartTrackIsFoundInTheFullScoreByIdentityNotByNumber)
{
    // The part shows the full score's third track, then its first.
    for (int t = 0; t < 3; ++t)
        score.GetTracks()[t].uniqueId = 100 + t;
    CScore part;
    part.BuildEmpty (2, 2, 4, 4);
    // The part's index 0 carries identity 102, which is index 2 in the full score, and its index 1
    // carries 100, which is index 0. The two scores also differ in their number of tracks.
    part.GetTracks()[0].uniqueId = 102;
    part.GetTracks()[1].uniqueId = 100;
    part.SetFullScore (&score);
    part.MakeCurrent();

    SetTrackMute (0, -1, true, false);
    SetTrackName (1, 0, "Flute");
    EXPECT_TRUE (part.GetTracks()[0].IsMuted (-1));
    EXPECT_TRUE (score.GetTracks()[2].IsMuted (-1)) << "the part's first track is the full score's third";
    // Matching by number would have muted this track, since the command was given index 0.
    EXPECT_FALSE (score.GetTracks()[0].IsMuted (-1));
    EXPECT_EQ (score.GetTracks()[0].GetName (true), "Flute");
    EXPECT_NE (score.GetTracks()[1].GetName (true), "Flute");
    part.ClearUndoList();
}

TEST_F (TrackCommandsTest, ControllersReachTheirVoiceValues)
{
    // 7, 91 and 10 are the MIDI controller numbers for volume, reverb and pan. A voice index
    // changes that voice alone, and -1 changes all of the track's voices.
    SetTrackVoiceController (0, 3, 7, 90);
    SetTrackVoiceController (0, -1, 91, 40);
    SetTrackVoiceController (0, 2, 10, 11);
    SetTrackVoiceController (0, 9, 10, 99); // no such voice
    const auto& v = score.GetTracks()[0].voices;
    EXPECT_EQ (int (v[3].volume), 90);
    // Voice 2 was given a pan but no volume, so its volume keeps the initial -1.
    EXPECT_EQ (int (v[2].volume), -1);
    EXPECT_EQ (int (v[7].reverb), 40);
    EXPECT_EQ (int (v[2].pan), 11);
    // The pan for voice 9 was dropped and the one for voice 2 stayed there, so voice 3 still has
    // the centre value 64.
    EXPECT_EQ (int (v[3].pan), 64);
}

TEST_F (TrackCommandsTest, MenusOfChannelsBusesAndSourceBuses)
{
    auto& track = score.GetTracks()[0];
    // Channels are stored from 0 but shown from 1, so channel 4 ticks the fifth entry.
    track.voices[0].channel = 4;
    const auto channels = BuildChannelMenu (track);
    ASSERT_EQ (channels.size(), 16u);
    EXPECT_EQ (channels[15].text, "16");
    EXPECT_TRUE (channels[4].ticked);
    // The menu id is the shown number, so id 10 stores channel 9; voice 7 is read to see that the
    // choice went beyond the first voice.
    ChooseTrackChannel (0, 10, true);
    EXPECT_EQ (int (track.voices[7].channel), 9);

    // An entry for no group bus stands before the given names, so two names make three entries.
    // Ids start at 1: id 3 is the second named bus, stored as 1, and id 1 stores -1.
    const auto buses = BuildBusMenu (track, {"Strings", "Brass"});
    ASSERT_EQ (buses.size(), 3u);
    EXPECT_TRUE (buses[0].ticked);
    EXPECT_EQ (buses[2].id, 3);
    ChooseTrackBus (0, 3);
    EXPECT_EQ (int (track.groupBus), 1);
    ChooseTrackBus (0, 1);
    EXPECT_EQ (int (track.groupBus), -1);

    struct Case
    {
        int channels;
        std::vector<juce::String> texts;
    };
    // Channels are offered in pairs, so 6 channels give three entries. One channel gives a mono
    // entry, and 0 is treated like a single stereo pair.
    const Case cases[] = {
        {1, {"Mono Bus "}},
        {0, {"Stereo Bus 1/2"}},
        {2, {"Stereo Bus 1/2"}},
        {6, {"Stereo Bus 1/2", "Stereo Bus 3/4", "Stereo Bus 5/6"}},
    };
    for (const auto& c : cases)
    {
        const auto menu = BuildSourceBusMenu (c.channels, 1);
        std::vector<juce::String> texts;
        for (const auto& e : menu)
            texts.push_back (e.text);
        EXPECT_EQ (texts, c.texts) << c.channels;
    }
    // The chosen source bus is passed as an index from 0, so 1 ticks "Stereo Bus 3/4".
    EXPECT_TRUE (BuildSourceBusMenu (6, 1)[1].ticked);
    // Ids count from 1 here too but no entry stands for "none", so id 3 is stored as 2, unlike the
    // group bus menu.
    ChooseTrackSourceBus (0, 3);
    EXPECT_EQ (int (track.sourceBus), 2);
}

TEST_F (TrackCommandsTest, PatchesPluginPortsAndTheOutputQuery)
{
    // Two tracks on the same output and channel: the other voice no longer claims a
    // different program.
    for (int t = 0; t < 2; ++t)
        for (auto& v : score.GetTracks()[t].voices)
            v.deviceId = 4, v.channel = 2, v.patchId = 5;
    // Track 2 has the same patch but another output, so it must not be touched by the change on
    // track 0.
    score.GetTracks()[2].voices[0].deviceId = 9;
    score.GetTracks()[2].voices[0].patchId = 5;
    SetTrackVoicePatch (0, -1, 12);
    EXPECT_EQ (score.GetTracks()[0].GetVoicePatchId (3), 12);
    // Tracks 0 and 1 share output 4 and channel 2, where one program can sound at a time. Once
    // track 0 takes patch 12, the low byte of track 1's patch may no longer say 5.
    EXPECT_NE (score.GetTracks()[1].GetVoicePatchId (0) & 0xff, 5);
    EXPECT_EQ (score.GetTracks()[2].GetVoicePatchId (0), 5); // another output

    // Without a plug-in there are no ports to choose: every voice goes to port 0.
    score.GetTracks()[0].SetVoicePorts (3);
    EXPECT_TRUE (BuildPluginPortMenu (0).empty());
    EXPECT_EQ (score.GetTracks()[0].GetVoicePort (7), 0);
    // The id is one more than the port, so id 4 stores port 3.
    ChooseTrackPluginPort (0, 4);
    EXPECT_EQ (score.GetTracks()[0].GetVoicePort (5), 3);

    score.GetTracks()[1].SetName ("Flute");
    const auto info = GetTrackOutputInfo (1);
    EXPECT_EQ (info.name, "Flute");
    // The port reported is the output device of the track's voices, set to 4 above, and not the
    // plug-in port.
    EXPECT_EQ (info.port, 4);
    EXPECT_EQ (info.sourceNode, -1); // no graph
}

TEST_F (TrackCommandsTest, TheInsertCommandAddsOneTrackOnTheCurrentOutput)
{
    score.GetTracks()[0].voices[0].deviceId = 6;
    DispatchCommand (kInsertTrackCommand, -1);
    ASSERT_EQ (score.GetTracks().Count(), 4);
    // The current track was 0 and the new one goes below it, so it becomes track 1, still without
    // a name.
    EXPECT_EQ (score.GetCurrentPos().track, 1);
    EXPECT_EQ (score.GetTracks()[1].GetName (true), "");
}

TEST_F (TrackCommandsTest, ClefsAndTransposingClefsAreSetOnTheTrack)
{
    SetTrackClef (1, 3, false);
    // The last argument selects the transposing clef, which is kept apart from the normal one: the
    // 3 set before must survive this call.
    SetTrackClef (1, 2, true);
    SetTrackClef (9, 4, false); // no such track
    EXPECT_EQ (int (score.GetTracks()[1].clef), 3);
    EXPECT_EQ (int (score.GetTracks()[1].transposeClef), 2);
    EXPECT_EQ (int (score.GetTracks()[0].clef), 0);
}

namespace
{
// The fake link, with the track taking the MIDI port it is given, as the program's does.
struct CPortLink : test::CFakePlaybackLink
{
    // Not owned. It must be set before a track is assigned an output, because the override uses it
    // without a check.
    CScore* score = nullptr;
    void AssignTrackMidiOutput (int track, int port) override
    {
        // The base class still gets the call, so its log keeps the entries that the tests count.
        CFakePlaybackLink::AssignTrackMidiOutput (track, port);
        // An index outside the track list gives null and is ignored.
        if (auto* t = score->GetTracks().GetAt (track))
            t->SetOutputDevice (port);
    }
};

struct InstrumentCommandsTest : TrackCommandsTest
{
    CPortLink link;
    std::vector<TInstrumentChoice> offered;
    std::vector<juce::String> offeredNames;
    void SetUp() override
    {
        // Comes first because it builds the three tracks that are given their outputs below.
        TrackCommandsTest::SetUp();
        link.score = &score;
        SetPlaybackLink (&link);
        // Tracks 0 and 2 on port 7 (channels 0 and 1), track 1 on port 5, channel 9.
        for (int t = 0; t < 3; ++t)
            for (auto& v : score.GetTracks()[t].voices)
            {
                v.deviceId = t == 1 ? 5 : 7;
                // Integer division gives track 0 channel 0 and track 2 channel 1, so on port 7 the
                // first free channel is 2.
                v.channel = (uint8_t) (t == 1 ? 9 : t / 2);
                v.libraryIndex = 0;
            }
        score.GetTracks()[1].SetName ("Flute");
    }
    void TearDown() override
    {
        // The picker hook captures this fixture and the link is one of its members, so both are
        // taken out before the fixture ends.
        TrackCommandHooks().Reset();
        SetPlaybackLink (nullptr);
        TrackCommandsTest::TearDown();
    }
    // A picker that offers what it is given and answers with the port and instrument.
    void Picker (bool chooses, int port, int instrument)
    {
        TrackCommandHooks().pickInstrument =
            [this, chooses, port, instrument] (TInstrumentChoice& c, const juce::String& name, juce::Component*,
                                               juce::Rectangle<int>)
        {
            // Copied before the answer is written into it, so a test sees what the command offered
            // and not what the picker returned.
            offered.push_back (c);
            offeredNames.push_back (name);
            // Written even when the picker is set to cancel, which shows that the command ignores
            // the values unless the result is true.
            c.port = port;
            c.instrument = instrument;
            return chooses;
        };
    }
};
} // namespace

TEST_F (InstrumentCommandsTest, ChangingTheInstrumentIsOneUndoableStepWithTheClefAndOutput)
{
    TInstrumentChoice choice;
    choice.port = 7;
    choice.instrument = 4; // "Triangle": a percussion clef on one line
    const int clefBefore = score.GetTracks()[1].clef;
    const int undoBefore = score.GetUndoCount();
    ASSERT_TRUE (ChangeTrackInstrument (1, choice));
    auto& track = score.GetTracks()[1];
    EXPECT_EQ (track.voices[0].deviceId, 7);
    EXPECT_EQ (track.GetName (true), "Triangle");
    EXPECT_NE (track.clef, clefBefore);
    // Name, clef and output change together in one step, so the single undo below must bring back
    // all three.
    EXPECT_EQ (score.GetUndoCount(), undoBefore + 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Change Track's Instrument");

    CUndoList (score).Undo();
    // The output is restored to 5 as well, although it is set through the playback link and not
    // just stored in the track.
    EXPECT_EQ (score.GetTracks()[1].voices[0].deviceId, 5);
    EXPECT_EQ (score.GetTracks()[1].GetName (true), "Flute");
    EXPECT_EQ (score.GetTracks()[1].clef, clefBefore);
    CUndoList (score).Redo();
    EXPECT_EQ (score.GetTracks()[1].GetName (true), "Triangle");
    EXPECT_EQ (score.GetTracks()[1].voices[0].deviceId, 7);

    // No such track or voice: nothing is done and no step is made.
    choice.instrument = 1;
    // The score has tracks 0 to 2, so 3 is the first index outside it.
    EXPECT_FALSE (ChangeTrackInstrument (3, choice));
    // Voices run from 0 to 7. The track is valid here, so it is the voice alone that makes the
    // call fail.
    choice.voice = 8;
    EXPECT_FALSE (ChangeTrackInstrument (1, choice));
    EXPECT_EQ (score.GetUndoCount(), undoBefore + 1);
}

TEST_F (InstrumentCommandsTest, InAPartViewThePartsTrackShowsTheNewInstrumentToo)
{
    CScore part;
    part.BuildEmpty (3, 2, 4, 4);
    for (int t = 0; t < 3; ++t)
        score.GetTracks()[t].uniqueId = part.GetTracks()[t].uniqueId = 100 + t;
    part.SetFullScore (&score);
    part.MakeCurrent();
    TInstrumentChoice choice;
    choice.port = 7;
    // The channel is given outright here, so no free channel has to be looked for on port 7.
    choice.channel = 4;
    choice.instrument = 1; // "Violin"
    ASSERT_TRUE (ChangeTrackInstrument (1, choice));
    for (auto* s : {&score, &part})
    {
        EXPECT_EQ (s->GetTracks()[1].GetName (true), "Violin");
        EXPECT_EQ (s->GetTracks()[1].voices[2].deviceId, 7);
        EXPECT_EQ (s->GetTracks()[1].voices[2].channel, 4);
    }
    // The undo step belongs to the full score, even though the part is the current one.
    EXPECT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (std::count (link.log.begin(), link.log.end(), "midi 7"), 1) << "the output is assigned once";
    part.ClearUndoList();
}

TEST_F (InstrumentCommandsTest, ThePickersChoiceTakesTheChannelItsPortCalls)
{
    EXPECT_FALSE (ChooseTrackInstrument (nullptr, 1, -1, {})) << "without a picker nothing is chosen";
    Picker (false, 7, 1);
    EXPECT_FALSE (ChooseTrackInstrument (nullptr, 1, -1, {}));
    EXPECT_EQ (score.GetUndoCount(), 0);
    // Just one offer was recorded: the call made before a picker was installed never reached one.
    ASSERT_EQ (offered.size(), 1u);
    EXPECT_EQ (offered[0].port, 5); // the picker starts from the voice's output
    EXPECT_EQ (offered[0].voice, -1);
    EXPECT_EQ (offeredNames[0], "Flute");
    // The picker says yes but leaves the instrument at -1, which has to count as no choice and
    // make no undo step.
    Picker (true, 7, -1);
    EXPECT_FALSE (ChooseTrackInstrument (nullptr, 1, -1, {})) << "no instrument chosen";
    EXPECT_EQ (score.GetUndoCount(), 0);

    struct Case
    {
        int port, channel;
    };
    const Case cases[] = {
        {5, 9},    // the port stays: the track's own channel
        {7, 2},    // another port: its first free channel (0 and 1 are taken there)
        {2003, 0}, // a new plug-in instance: channel 0
    };
    for (const auto& c : cases)
    {
        // Each case moves the track to another port or channel, so it is put back to port 5,
        // channel 9 before the next one.
        for (auto& v : score.GetTracks()[1].voices)
            v.deviceId = 5, v.channel = 9;
        Picker (true, c.port, 1);
        ASSERT_TRUE (ChooseTrackInstrument (nullptr, 1, -1, {})) << c.port;
        EXPECT_EQ (score.GetTracks()[1].voices[0].channel, c.channel) << c.port;
        EXPECT_EQ (score.GetTracks()[1].GetName (true), "Violin") << c.port;
    }
}

namespace
{
struct CStrips : IBusStrips
{
    // What the test sets as pressed, one entry for each bus; its size is also the number of buses
    // reported.
    std::vector<TBusStripFlags> flags;
    struct TShown
    {
        bool solo, mute, implicitMute;
        // Needed so that whole vectors of shown buttons can be compared at once.
        bool operator== (const TShown&) const = default;
    };
    std::vector<TShown> shown;
    int CountBuses() override { return (int) flags.size(); }
    TBusStripFlags GetFlags (int bus) override { return flags[(size_t) bus]; }
    void ShowBusButtons (int bus, bool solo, bool mute, bool implicitMute) override
    {
        // Sized from the flags, so buses may be shown in any order. Entries are kept between
        // calls, and a later call overwrites its own bus.
        shown.resize (flags.size());
        shown[(size_t) bus] = {solo, mute, implicitMute};
    }
};
} // namespace

TEST_F (TrackCommandsTest, BusSoloAndMuteReachTheirUnitsAndTracks)
{
    TAudioEngineOptions options;
    // Declared before the guard below, so the engine is removed before its settings file is
    // deleted.
    const juce::TemporaryFile settings;
    options.settingsFile = settings.getFile();
    // The engine runs without an audio device, system MIDI or definitions, so the result does not
    // depend on the machine.
    options.openDevice = false;
    options.openSystemMidi = false;
    options.loadDefinitions = false;
    InstallAudioEngine (options);
    // A failed ASSERT returns from the test early; the destructor still resets the hooks and
    // removes the engine.
    const struct TRemove
    {
        ~TRemove()
        {
            TrackCommandHooks().Reset();
            RemoveAudioEngine();
        }
    } remove;
    ASSERT_NE (TheAudioEngine(), nullptr);
    auto& engine = *TheAudioEngine();
    ASSERT_GE (engine.CreateGraph(), 0);
    auto& graph = *engine.GetCurrentGraph();
    const int source = engine.GetGmPlayerNode (0);
    ASSERT_GT (source, 0);
    for (int b = 0; b < 3; ++b)
    {
        // Buses are numbered from 0 in the order they are added, and the strips and the tracks'
        // groupBus use the same numbers.
        ASSERT_EQ (engine.AddGroupBus(), b);
        engine.AddSourceToGroup (source, b);
    }
    // Tells whether the source still feeds a bus, judged by the connection of channel 0 into the
    // bus's entry node.
    const auto wired = [&] (int bus)
    {
        const auto* unit = engine.GetUnit (kInsertGroup, bus);
        using C = juce::AudioProcessorGraph::Connection;
        return graph.isConnected (C {{ToNodeId (source), 0}, {ToNodeId (unit->EntryNode()), 0}});
    };
    ASSERT_TRUE (wired (0) && wired (1) && wired (2));

    // Track 0 on bus 0, track 1 on bus 1, track 2 on the master bus.
    score.GetTracks()[0].groupBus = 0;
    score.GetTracks()[1].groupBus = 1;
    CStrips strips;
    // The flags are solo, then mute: bus 0 is muted, bus 1 soloed and bus 2 neither.
    strips.flags = {{false, true}, {true, false}, {false, false}};
    TrackCommandHooks().busStrips = &strips;
    ApplyBusSoloMute();
    using S = CStrips::TShown;
    // The third value marks a bus that does not sound for whatever reason. Bus 2 has no mute of
    // its own but gets it because bus 1 is soloed.
    EXPECT_EQ (strips.shown, (std::vector<S> {{false, true, true}, {true, false, false}, {false, false, true}}));
    EXPECT_FALSE (wired (0)) << "a muted bus stays out of the graph";
    EXPECT_TRUE (wired (1));
    // Bus 2 is silenced by suspending its unit alone and keeps its connection; only the explicit
    // mute of bus 0 also takes the wiring away.
    EXPECT_TRUE (wired (2));
    EXPECT_TRUE (engine.GetUnit (kInsertGroup, 0)->suspended);
    EXPECT_FALSE (engine.GetUnit (kInsertGroup, 1)->suspended);
    EXPECT_TRUE (engine.GetUnit (kInsertGroup, 2)->suspended) << "silent while another bus is soloed";
    // The strip buttons are carried over to the tracks on that bus: the mute to track 0 and the
    // solo to track 1.
    EXPECT_TRUE (score.GetTracks()[0].IsMuted (-1));
    EXPECT_TRUE (score.GetTracks()[1].IsSoloed (-1));
    EXPECT_FALSE (score.GetTracks()[2].IsMuted (-1) || score.GetTracks()[2].IsSoloed (-1)) << "not on a bus";

    // Unmuted and unsoloed: every bus plays and is wired again.
    strips.flags = {{false, false}, {false, false}, {false, false}};
    ApplyBusSoloMute();
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_TRUE (wired (b)) << b;
        EXPECT_FALSE (engine.GetUnit (kInsertGroup, b)->suspended) << b;
    }
    EXPECT_FALSE (score.GetTracks()[0].IsMuted (-1));
    EXPECT_FALSE (score.GetTracks()[1].IsSoloed (-1));
}

TEST_F (TrackCommandsTest, InsertTrackInsertsWhatThePickerChose)
{
    score.SetCurrent (1, 0, 0);
    struct Case
    {
        bool chosen;
        int instrument;
        bool below;
        int tracksAfter, current;
    };
    // The cases build on each other. The second starts at track 1 and inserts one below it, making
    // 4 tracks with 2 current. The third inserts 30002 - 30000 + 1 = 3 at that track, so the count
    // becomes 7 and the current index stays 2.
    const Case cases[] = {
        { false, 3, true, 3, 1 },      // cancelled: nothing
        { true, -1, true, 4, 2 },      // one default track below the current one
        { true, 30002, false, 7, 2 },  // three parts at the current track
    };
    std::vector<TInstrumentChoice> asked;
    for (const auto& c : cases)
    {
        TrackCommandHooks().pickNewTrack = [&] (TInstrumentChoice& choice)
        {
            // Recorded before the fields are overwritten, so it shows the choice as the command
            // prepared it.
            asked.push_back (choice);
            choice.port = 2;
            choice.definition = 1;
            choice.instrument = c.instrument;
            choice.insertBelow = c.below;
            return c.chosen;
        };
        DispatchCommand (kInsertTrackCommand, -1);
        EXPECT_EQ (score.GetTracks().Count(), c.tracksAfter);
        EXPECT_EQ (score.GetCurrentPos().track, c.current);
    }
    ASSERT_EQ (asked.size(), 3u);
    EXPECT_EQ (asked[0].voice, -1);
    EXPECT_EQ (asked[0].port, -1) << "the picker brings back its remembered output";
    // The cancelled case leaves no step, and the three parts of the last case share one.
    EXPECT_EQ (score.GetUndoCount(), 2);

    TInstrumentChoice choice;
    choice.track = 4;
    choice.instrument = 30015;
    choice.definition = -1;
    choice.loadInstrument = true;
    choice.useDefinition = false;
    // An instrument from 30000 up is a number of tracks and not an instrument, so it moves to the
    // count code and the request's instrument becomes -1. Here 30015 asks for 16 tracks.
    const auto request = InsertRequestOf (choice);
    EXPECT_EQ (request.position, 4);
    EXPECT_EQ (request.countCode, 30015);
    EXPECT_EQ (request.instrument, -1);
    EXPECT_EQ (request.libraryIndex, 0) << "no definition stores the first";
    EXPECT_TRUE (request.loadPreset);
    EXPECT_FALSE (request.applyInstrument);
    // This fixture's TearDown does not reset the hooks, and the last picker refers to locals of
    // this test.
    TrackCommandHooks().Reset();
}
