// On a JACK server (scripts/with-jack runs one on the dummy driver): a track playing a note
// on every beat on the first General MIDI player is remapped to the second while the score
// plays on the device; the notes after the remap sound on the second player and the first
// falls silent.

#include "app/RemapPlaybackWiring.h"
#include "audio/AudioEngine.h"
#include "audio/GMProcessor.h"
#include "edit/RemapPlayback.h"
#include "edit/UndoList.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/AppFolders.h"
#include "playback/Midi.h"
#include "playback/MidiLink.h"
#include "playback/ScorePlayer.h"
#include "support/JackDevice.h"
#include "support/WaitFor.h"

#include "../playback/PlaybackFixture.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Puts a note with one head on the first track. The size is computed only after the head count and
// the head are filled in, and the note is added last. A failed assertion here leaves only this
// helper, and the test marks the failure and goes on.
void AddNote (CScore& score, int bar, int clock, int pitch, int length)
{
    TItemRecord item (ItemType::kNote, clock);
    auto& n = *static_cast<CNote*> (item.Bar());
    n.headCount = 1;
    n.SetIndex (3);
    n.Head (0).pitch = (uint8_t) pitch;
    n.Head (0).clocks = (int16_t) length;
    n.Head (0).onVelocity = 100;
    n.SetSize (n.ComputeSize());
    ASSERT_NE (score.GetTracks()[0].Cells()[bar].AddItem (n), nullptr);
}
} // namespace

// Runs the real engine, player and remap task together and judges the result by how many voices
// each General MIDI player has active. The order matters: the first player must be heard before
// the remap, or its later silence would prove nothing.
TEST (RemapPlaybackJack, ATrackRemappedWhilePlayingSendsItsNotesToTheNewOutput)
{
    const auto output = JackOutput();
    if (output.isEmpty())
        GTEST_SKIP() << "JACK is not reachable here (no output device); scripts/test runs the dummy server";
    // A settings file of the test's own selects the device, so the user's settings are neither
    // read for it nor changed. It is declared first and so deleted last, after the engine is
    // removed.
    const juce::TemporaryFile settings (".settings");
    {
        // The form in which JUCE's device manager stores its setup. The empty input name asks for
        // output only.
        juce::XmlElement state ("DEVICESETUP");
        state.setAttribute ("deviceType", "JACK");
        state.setAttribute ("audioOutputDeviceName", output);
        state.setAttribute ("audioInputDeviceName", "");
        juce::PropertiesFile props (settings.getFile(), GetAppSettingsOptions());
        props.setValue ("audioDeviceState", &state);
        ASSERT_TRUE (props.save());
    }
    TAudioEngineOptions options;
    options.settingsFile = settings.getFile();
    options.openSystemMidi = false;
    options.loadDefinitions = false;
    InstallAudioEngine (options);
    CScore score;
    // Declared after the score, so it is destroyed before it: playback and the link let go while
    // the score still exists. It also runs when an assertion or a skip leaves the test early.
    // Playback stops first and the engine goes last.
    const struct TCleanUp
    {
        ~TCleanUp()
        {
            TheMidi().StopPlayback();
            PlaybackClock().transportState = 0;
            SetPlaybackLink (nullptr);
            Model().Reset();
            ForgetPlaybackLinkUnits();
            RemapPlayback().Reset();
            CScoreTask::GetOrphanNodeHooks().Reset();
            RemoveAudioEngine();
        }
    } cleanUp;
    auto* engine = TheAudioEngine();
    ASSERT_NE (engine, nullptr);
    // A named output does not prove that the device opened, so the engine is asked which device
    // type it really uses.
    if (! engine->HasAudioDevice() || engine->GetDeviceManager().getCurrentAudioDeviceType() != "JACK")
        GTEST_SKIP() << "JACK is not reachable here (" << engine->GetDeviceStatus() << "); scripts/test runs the dummy server";
    ASSERT_GE (engine->CreateGraph(), 0);
    ASSERT_EQ (engine->AddTrackUnit(), 0);
    InstallPlaybackLink();
    InstallRemapPlayback();

    // Eight bars at 120 quarter notes a minute, a short note on every beat.
    score.BuildEmpty (1, 8, 4, 4);
    score.MakeCurrent();
    for (auto& bar : score.GetBars())
    {
        // The tempo is in hundredths, so 12000 is 120. A beat of 480 clocks then lasts half a
        // second and the 32 beats 16 seconds, within which all the waiting below has to finish.
        bar.tempo = 12000;
        bar.tempoNoteHead = 3;
    }
    for (auto& v : score.GetTracks()[0].voices)
    {
        v.deviceId = 0;
        v.port = 0;
        v.channel = 0;
        v.patchId = -1;
    }
    score.GetTracks()[0].SetOutputPort (0, 0, -1, -1);
    // Notes start at clocks 0, 480, 960 and 1440 and last 120, which leaves 360 clocks of rest in
    // each beat for the active count to fall to zero.
    for (int bar = 0; bar < 8; ++bar)
        for (int beat = 0; beat < 4; ++beat)
            AddNote (score, bar, beat * 480, 72, 120);
    auto* graph = engine->GetCurrentGraph();
    auto& first = graph->Get<CGMProcessor> (engine->GetGmPlayerNode (0))->GetCore();
    auto& second = graph->Get<CGMProcessor> (engine->GetGmPlayerNode (1))->GetCore();

    // Played on the device's clock; the walk kept ahead as the message thread's timer does.
    PlaybackClock().transportState = 1;
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    // Each poll refills the player before testing the condition, since playback would otherwise
    // run out of prepared events during the wait.
    const auto playing = [&] (auto&& condition)
    {
        return WaitFor ([&] {
            ThePlayer().FillAhead (480);
            return condition();
        });
    };
    ASSERT_TRUE (playing ([&] { return first.ActiveCount() > 0; })) << "the first player never sounded";
    EXPECT_EQ (second.ActiveCount(), 0);

    // Answers the remap dialog: the first row goes to device 1 and true accepts it.
    RemapPlayback().runDialog = [] (CScore&, std::vector<TRemapRow>& rows)
    {
        rows[0].device = 1;
        return true;
    };
    auto task = std::make_unique<CRemapSoundsTask>();
    ASSERT_TRUE (task->Start (&score, "Remap Track Playback", 0, 0));
    CUndoList (score).DoTask (std::move (task));
    // Checks the model apart from the sound, so a failure further on points at the playback side.
    ASSERT_EQ (score.GetTracks()[0].voices[0].deviceId, 1);

    EXPECT_TRUE (playing ([&] { return second.ActiveCount() > 0; })) << "the remapped track did not reach the second player";
    EXPECT_TRUE (playing ([&] { return first.ActiveCount() == 0; })) << "the first player kept sounding";
    // Two more beats on the device's clock: each sounds on the second player only.
    const auto ticks = engine->GetPlayer().GetTicks();
    int firstMost = 0, secondMost = 0;
    playing ([&] {
        // The highest counts are kept because a note sounds for only a quarter of its beat; a
        // single sample could fall into the rest.
        firstMost = std::max (firstMost, first.ActiveCount());
        secondMost = std::max (secondMost, second.ActiveCount());
        return engine->GetPlayer().GetTicks() - ticks >= 1100;
    });
    EXPECT_EQ (firstMost, 0);
    EXPECT_GT (secondMost, 0);
    EXPECT_GT (ThePlayer().GetCurrentClock(), 0);
    // The undo steps go while the score and the engine are both still there, ahead of the
    // clean-up.
    score.ClearUndoList();
}
