// The tracks' link to the MIDI object and the instrument definitions: a track takes an
// instrument of the shipped General MIDI document and its auditioned notes leave through
// the MIDI object.

#include "PlaybackFixture.h"
#include "edit/ScoreTask.h"
#include "model/PlaybackLink.h"
#include "playback/DeviceDefinition.h"
#include "playback/MidiLink.h"
#include "support/TestData.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Expects the definitions to be loaded and the link installed before a track is touched, because
// both tests resolve names, programs and ports through them.
class MidiLinkTest : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        DeviceDefinitionTable().folderOverride = test::sourceDir().getChildFile ("resources/data/Sound Maps");
        // A failed assertion here leaves SetUp at once; the test body is then skipped, but
        // TearDown still runs.
        ASSERT_EQ (LoadInstrumentDefinitions(), 1);
        InstallPlaybackLink();
        // Build gives every voice device 5, so the loop that moves track 0 to device 0 has to come
        // after it.
        Build (1, 2);
        for (auto& v : score.GetTracks()[0].voices)
            v.deviceId = 0; // the General MIDI document's device
    }
    void TearDown() override
    {
        // The link and the audition are process-wide, so they are cleared while the recording
        // engine is still attached.
        SetPlaybackLink (nullptr);
        CScoreTask::GetAudition().Reset();
        PlaybackTest::TearDown();
    }
};
} // namespace

TEST_F (MidiLinkTest, TrackTakesADefinitionInstrumentWithItsProgram)
{
    auto& track = score.GetTracks()[0];
    // Programs count from 0: 40 is the 41st, Violin, and comes back in the low byte of the voice's
    // patch id.
    track.AssignInstrument (0, -1, 40, false, true); // the 41st program
    EXPECT_EQ (track.GetName (true), "Violin");
    EXPECT_EQ (track.GetVoicePatchId (0) & 0xff, 40);
    std::vector<TNoteNameInfo> kit;
    ASSERT_TRUE (PlaybackLink()->GetNoteNameList (0, 0, "Drum Set", track.soundId[0], kit));
    ASSERT_EQ (kit.size(), 61u);
    EXPECT_EQ (kit.front().pitch, 35);
    juce::String number, name;
    ASSERT_TRUE (PlaybackLink()->GetProgramName (0, 0, 0, 0, 0, number, name));
    EXPECT_EQ (number, "1");
    EXPECT_EQ (name, "Acoustic Grand Piano");
}

TEST_F (MidiLinkTest, AuditionedNotesStartAndEndThroughTheMidiObject)
{
    auto& track = score.GetTracks()[0];
    track.voices[0].channel = 3;
    auto& audition = CScoreTask::GetAudition();
    ASSERT_TRUE (audition.playNote);
    audition.playNote (track, 64, 0, 0); // the default velocity
    // Nothing ticks the clock in this test, so the note-off has to come out of this call for two
    // messages to be recorded.
    SendDueNoteOffs (true);
    const auto notes = engine.Notes();
    ASSERT_EQ (notes.size(), 2u);
    // 0x93 is the note-on status 0x90 with channel 3, and the velocity passed as 0 leaves as 80.
    EXPECT_EQ (notes[0].bytes, (std::vector<uint8_t> { 0x93, 64, 80 }));
    EXPECT_EQ (notes[1].bytes[1], 64);
    // MIDI ends a note with status 0x80 or with a note-on of velocity 0; either form passes.
    EXPECT_TRUE ((notes[1].bytes[0] & 0xf0) == 0x80 || notes[1].bytes[2] == 0) << "the note ends";
}

TEST (MidiLinkInfo, DefinitionEntriesReadAsTheTracksExpect)
{
    struct Case
    {
        int16_t numLines;
        int staffLines;
    };
    // Five lines read as 0, 1 and 4 are kept as they are, and 0 and 7 both come out as 5.
    for (const auto c : { Case { 5, 0 }, Case { 1, 1 }, Case { 4, 4 }, Case { 0, 5 }, Case { 7, 5 } })
    {
        TInstrumentEntry e;
        e.numLines = c.numLines;
        EXPECT_EQ (ToInstrumentInfo (e).staffLines, c.staffLines) << c.numLines;
    }
    TInstrumentEntry e;
    SetDefinitionText (e.name, kDefNameBytes, "Triangle");
    SetDefinitionText (e.title, kDefNameBytes, "Tri.");
    e.keyboard = 1;
    e.clef = 11;
    e.secondClef = 3;
    e.staffPitch = 81;
    e.transpose = -2;
    const auto info = ToInstrumentInfo (e);
    EXPECT_EQ (info.name, "Triangle");
    EXPECT_EQ (info.displayName, "Tri.");
    EXPECT_TRUE (info.grandStaff);
    EXPECT_EQ (info.clef, 11);
    EXPECT_EQ (info.transposeClef, 3);
    EXPECT_EQ (info.drumKey, 81);
    EXPECT_EQ (info.transposeSteps, -2);
}
