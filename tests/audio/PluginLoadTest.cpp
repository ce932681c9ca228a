// The deferred instrument load: the sampler's vendor protocol against a fake sampler, the
// preset path for other plug-ins, and the port names the engine gives the playback floor.

#include "AudioFixture.h"

#include "audio/PluginLoad.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/MidiLink.h"
#include "playback/PortDefinitions.h"

#include <cstring>
#include <map>

using namespace kantorel;
using kantorel::test::AudioTest;

namespace
{
// A sampler with banks of instruments and 16 channels, answering the vendor calls.
struct CFakeSampler
{
    // The wanted bank name is both parts joined by a space: "Garritan" and "Orchestra" are found
    // as "Garritan Orchestra".
    struct Bank
    {
        int id;
        std::string first, second;
        std::vector<std::string> paths;
    };
    std::vector<Bank> banks;
    // Zero-initialised, and zero does not count as free, so a fresh sampler has no free channel
    // until a test marks one.
    int channelStates[16]{};
    std::vector<intptr_t> calls;
    std::map<intptr_t, intptr_t> failing; // sub-command -> answer
    int loadedChannel = -1, loadedBank = -1;
    std::string loadedPath;

    // Each call is logged before it is answered. A sub-command listed in failing returns its set
    // answer at once, with the request untouched and nothing recorded as loaded.
    intptr_t operator() (intptr_t sub, void* request)
    {
        using namespace aria;
        calls.push_back (sub);
        if (failing.count (sub) != 0)
            return failing[sub];
        if (sub == kListBanks)
        {
            auto* list = static_cast<TBankList*> (request);
            // Null records ask for the number of banks alone, so a caller can size its array from
            // count and ask again. The loop also stops at the caller's count, so a short array is
            // not overrun.
            if (list->records != nullptr)
                for (uint32_t i = 0; i < list->count && i < banks.size(); ++i)
                {
                    auto& r = static_cast<TBankRecord*> (list->records)[i];
                    r.id = banks[i].id;
                    r.instrumentCount = (int32_t) banks[i].paths.size();
                    std::strncpy (r.namePart1, banks[i].first.c_str(), 511);
                    std::strncpy (r.namePart2, banks[i].second.c_str(), 511);
                }
            // The total, not the number of records filled in: two banks give 2 even when the
            // caller had room for one.
            list->count = (uint32_t) banks.size();
            return 0;
        }
        if (sub == kListInstruments)
        {
            // Unlike the bank list, count is read here but not written back; the number of
            // instruments comes from instrumentCount in the bank's record. An unknown bank leaves
            // the records as they were.
            auto* list = static_cast<TInstrumentList*> (request);
            for (const auto& b : banks)
                if (b.id == list->bank)
                    for (uint32_t i = 0; i < list->count && i < b.paths.size(); ++i)
                        std::strncpy (static_cast<TInstrumentRecord*> (list->records)[i].path, b.paths[i].c_str(), 511);
            // Success is 1 for this call and 0 for the others, so a caller can't use one test for
            // all of them.
            return 1;
        }
        auto* ask = static_cast<TChannelRequest*> (request);
        if (sub == kChannelState)
        {
            // The mask keeps the index within 0 to 15 whatever channel is asked for.
            ask->state = channelStates[ask->channel & 15];
            return 0;
        }
        // Reached by every sub-command not handled above; the tests read these fields to see what
        // was loaded and where.
        loadedChannel = ask->channel;
        loadedBank = ask->bank;
        loadedPath = ask->path;
        ask->state = 1;
        return 0;
    }
};

struct AriaCase
{
    const char* what;
    const char* bank;
    const char* file;
    // -1 asks the loader to pick a free channel and write it back.
    int channel; // the caller's
    bool loaded;
    int channelAfter; // what the caller's channel holds afterwards
};
} // namespace

TEST (AriaProtocol, FindsTheBankAndInstrumentAndAFreeChannel)
{
    // The part of the sampler's path after its last slash is compared with the file as given:
    // "Strings/Violin.nki" is stored, so "Violin.nki" matches it and "Strings/Violin.nki" does
    // not.
    const AriaCase cases[] = {
        {"found, first free channel", "Garritan Orchestra", "Violin.nki", -1, true, 3},
        {"found, the caller's channel", "Garritan Orchestra", "Violin.nki", 5, true, 5},
        {"a path without a slash", "Garritan Orchestra", "Flute", -1, true, 3},
        {"only the last part counts", "Garritan Orchestra", "Strings/Violin.nki", -1, false, -1},
        {"no such bank", "Garritan Jazz", "Violin.nki", -1, false, -1},
        {"a bank without instruments", "Empty Bank", "Violin.nki", -1, false, -1},
        {"no such instrument", "Garritan Orchestra", "Cello.nki", -1, false, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CFakeSampler sampler;
        sampler.banks = {{7, "Garritan", "Orchestra", {"Strings/Violin.nki", "Flute"}}, {8, "Empty", "Bank", {}}};
        // Two free channels, so that the expected 3 proves the first one is taken and not the
        // last.
        sampler.channelStates[3] = sampler.channelStates[4] = aria::kFreeChannel;
        int channel = c.channel;
        // std::ref makes the loader call this very sampler; a copy would keep the recorded calls
        // to itself and the checks below would see nothing.
        EXPECT_EQ (LoadAriaInstrument (std::ref (sampler), c.bank, c.file, channel), c.loaded);
        EXPECT_EQ (channel, c.channelAfter);
        if (c.loaded)
        {
            EXPECT_EQ (sampler.loadedChannel, c.channelAfter);
            EXPECT_EQ (sampler.loadedBank, 7);
            // A path without a slash comes back whole from fromLastOccurrenceOf, so "Flute" passes
            // the same check.
            EXPECT_EQ (juce::String (sampler.loadedPath).fromLastOccurrenceOf ("/", false, false), c.file);
        }
        // A preset channel is never asked for its state.
        if (c.channel != -1)
            EXPECT_EQ (std::count (sampler.calls.begin(), sampler.calls.end(), aria::kChannelState), 0);
    }
}

TEST (AriaProtocol, AFailedCallOrNoFreeChannelLoadsNothing)
{
    // Each step of the protocol fails in turn while the rest would succeed, so one unchecked
    // answer is enough to break the test.
    for (intptr_t failing : {aria::kListBanks, aria::kListInstruments, aria::kChannelState, aria::kLoadChannel})
    {
        CFakeSampler sampler;
        sampler.banks = {{7, "Garritan", "Orchestra", {"Violin.nki"}}};
        sampler.channelStates[0] = aria::kFreeChannel;
        // 2 is neither of the fake's success answers, 0 and 1, so it reads as a failure for every
        // sub-command.
        sampler.failing[failing] = 2;
        int channel = -1;
        EXPECT_FALSE (LoadAriaInstrument (std::ref (sampler), "Garritan Orchestra", "Violin.nki", channel)) << failing;
        EXPECT_EQ (sampler.loadedChannel, -1);
    }
    // No channel is marked free, so the search has to ask all 16 once and then give up.
    CFakeSampler busy;
    busy.banks = {{7, "Garritan", "Orchestra", {"Violin.nki"}}};
    int channel = -1;
    EXPECT_FALSE (LoadAriaInstrument (std::ref (busy), "Garritan Orchestra", "Violin.nki", channel));
    EXPECT_EQ (std::count (busy.calls.begin(), busy.calls.end(), aria::kChannelState), 16);
    // An empty callable must be refused before it is called, as calling an empty std::function
    // throws.
    EXPECT_FALSE (LoadAriaInstrument ({}, "Garritan Orchestra", "Violin.nki", channel));
}

namespace
{
struct PluginLoadTest : AudioTest
{
    void SetUp() override
    {
        AudioTest::SetUp();
        InstallAudioEngine (Offline());
        InstallPlaybackLink();
        // The GM player nodes the tests ask for live in this graph. A failed ASSERT here also
        // keeps the test body from running.
        ASSERT_GE (TheAudioEngine()->CreateGraph(), 0);
        // Two tracks, because the preset test works on track index 1.
        score.BuildEmpty (2, 1, 4, 4);
        score.MakeCurrent();
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the model is reset while score still
        // exists. The base class comes last, mirroring SetUp.
        SetPlaybackLink (nullptr);
        Model().Reset();
        ResetAudio();
        ForgetPlaybackLinkUnits();
        AudioTest::TearDown();
    }
    CScore score;
};
} // namespace

TEST_F (PluginLoadTest, APluginThatIsNoSamplerTakesThePresetOnce)
{
    struct Call
    {
        int node;
        juce::String port, definition, instrument, path;
    };
    std::vector<Call> calls;
    // Replaces the real preset load with a recorder, so the test sees the arguments without any
    // preset file.
    PluginLoads().loadSampleInstrumentPreset = [&] (int node, const juce::String& port, const juce::String& def,
                                                    const juce::String& instrument, const juce::String& path) {
        calls.push_back ({node, port, def, instrument, path});
    };
    const int gm = TheAudioEngine()->GetGmPlayerNode (0);
    score.GetTracks()[1].voices[0].channel = 9;
    // The engine's ports are numbered 3000 plus the node id, hence both gm and 3000 + gm. The call
    // just queues a timer; nothing is loaded yet.
    PlaybackLink()->StartPluginLoad ("Violin", "Strings/Violin.preset", 1, 9, gm, 3000 + gm, 0);
    ASSERT_EQ (PluginLoads().pending.size(), 1u);
    auto* timer = dynamic_cast<CPluginLoadTimer*> (PluginLoads().pending[0].get());
    ASSERT_NE (timer, nullptr);
    EXPECT_TRUE (timer->isTimerRunning());
    EXPECT_EQ (timer->getTimerInterval(), 100);
    // Fired by hand, so the test neither waits the 100 ms nor needs a running message loop.
    timer->Fire();
    // Firing takes the timer off the pending list, which held it, so the pointer must not be used
    // after this.
    EXPECT_TRUE (PluginLoads().pending.empty());
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].node, gm);
    EXPECT_EQ (calls[0].port, "GM Player");
    EXPECT_EQ (calls[0].instrument, "Violin");
    EXPECT_EQ (calls[0].path, "Strings/Violin.preset");
    EXPECT_EQ (score.GetTracks()[1].voices[3].channel, 0) << "only a sampler moves the voices";

    // Without a node nothing is loaded.
    StartPluginLoad ("Violin", "x", 1, -1, 0, 0);
    // Index 0 is the new load, since the first one has left the list. It is queued even with node
    // -1 and drops out when fired.
    dynamic_cast<CPluginLoadTimer*> (PluginLoads().pending[0].get())->Fire();
    EXPECT_EQ (calls.size(), 1u);
}

TEST_F (PluginLoadTest, PortNamesComeFromTheEngineAndNotAfterIt)
{
    const int gm = TheAudioEngine()->GetGmPlayerNode (1);
    EXPECT_EQ (GetPortName (3000 + gm, 0), "GM Player");
    // No node has the id 999, and an unknown port gives an empty name rather than an error.
    EXPECT_EQ (GetPortName (3999, 0), "");
    juce::PluginDescription d;
    d.name = "Pad";
    d.descriptiveName = "Pad Synth";
    d.pluginFormatName = "VST3";
    d.isInstrument = true;
    d.fileOrIdentifier = "/plugins/pad.vst3";
    TheAudioEngine()->GetKnownPlugins().addType (d);
    // The same description is reused for a second plug-in, this time an effect, which must not be
    // counted among the instruments.
    d.name = d.descriptiveName = "Delay";
    d.isInstrument = false;
    d.fileOrIdentifier = "/plugins/delay.vst3";
    TheAudioEngine()->GetKnownPlugins().addType (d);
    EXPECT_EQ (PortDirectory().instrumentPluginCount(), 1);
    // Ports from 2000 number the instrument plug-ins: 2000 is Pad, and 2001 is empty because Delay
    // is no instrument. The second argument picks the short name (0) or the descriptive one (1).
    EXPECT_EQ (GetPortName (2000, 0), "Pad (VST3)");
    EXPECT_EQ (GetPortName (2000, 1), "Pad Synth (VST3)");
    EXPECT_EQ (GetPortName (2001, 0), "");

    // The directory forgets the engine with it (the engine's memory is gone then).
    RemoveAudioEngine();
    EXPECT_EQ (GetPortName (3000 + gm, 0), "");
    EXPECT_EQ (GetPortName (2000, 0), "");
    GetPortName (0, 0);
}

#include "audio/EffectProcessors.h"

TEST_F (PluginLoadTest, ASampleInstrumentPresetIsFoundInThePluginsFolderAndApplied)
{
    const auto root = folder.getChildFile ("Sample Instruments");
    const auto preset = root.getChildFile ("Reverb/Strings/Violin.xml");
    preset.getParentDirectory().createDirectory();
    // Cello lies directly in the plug-in's folder, outside any group. The folder exists because
    // createDirectory made the missing parents too.
    root.getChildFile ("Reverb/Cello.xml").replaceWithText ("<FILTER/>");
    struct Case
    {
        const char* plugin;
        const char* group;
        const char* instrument;
        juce::File found;
    };
    CReverbProcessor source;
    source.SetParameter (0, 0.25f);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    // The state travels as JUCE's own base64 text, the form MemoryBlock reads back.
    preset.replaceWithText ("<FILTER><STATE>" + state.toBase64Encoding() + "</STATE></FILTER>");
    // The group's folder is tried first, then the plug-in's: "Winds" does not exist, so Cello is
    // found one level up. "../Reverb/Strings" and "../Cello" would lead to existing files, so
    // their empty results show that such names are refused.
    const Case cases[] = {
        {"Reverb", "Strings", "Violin", preset},
        {"Reverb", "Winds", "Cello", root.getChildFile ("Reverb/Cello.xml")},
        {"Reverb", "", "Cello", root.getChildFile ("Reverb/Cello.xml")},
        {"Reverb", "../Reverb/Strings", "Violin", {}},
        {"..", "Reverb/Strings", "Violin", {}},
        {"Reverb", "Strings", "../Cello", {}},
        {"Other", "Strings", "Violin", {}},
        {"Reverb", "Strings", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (FindSampleInstrumentPreset (root, c.plugin, c.group, c.instrument), c.found)
            << c.plugin << " " << c.group << " " << c.instrument;

    auto* engine = TheAudioEngine();
    const int node = engine->CreateEffectNode (CAudioDeviceEngine::kEffectReverb);
    auto* reverb = engine->GetCurrentGraph()->Get<CReverbProcessor> (node);
    ASSERT_NE (reverb, nullptr);
    EXPECT_TRUE (engine->ApplyPluginStateXml (preset.loadFileAsString(), node));
    // 0.25 has gone from the source reverb through its state, the XML file and back into a
    // different node.
    EXPECT_FLOAT_EQ (reverb->GetParameter (0), 0.25f);
}
