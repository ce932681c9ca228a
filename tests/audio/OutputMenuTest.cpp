// The output and effect choice menus: what they offer from the engine's outputs, device
// records, known plug-ins and the score's shared plug-in nodes, and what they answer.

#include "AudioFixture.h"

#include "audio/OutputMenus.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/AppFolders.h"
#include "playback/MidiLink.h"

using namespace kantorel;
using kantorel::test::AudioTest;

namespace
{
// Fixture with an engine, a graph and a score whose tracks 0 to 2 the tests use. Menus are built
// as data or answered through the OutputMenus().show hook, so none appears on the screen.
struct OutputMenuTest : AudioTest
{
    void SetUp() override
    {
        AudioTest::SetUp();
        InstallAudioEngine (Offline());
        InstallPlaybackLink();
        ASSERT_GE (Engine().CreateGraph(), 0);
        score.BuildEmpty (3, 1, 4, 4);
        score.MakeCurrent();
    }
    void TearDown() override
    {
        // Drops the show hook, which may hold references to locals of a test body that has already
        // ended.
        OutputMenus().Reset();
        SetPlaybackLink (nullptr);
        Model().Reset();
        // One test removes the engine itself, so this call must also work when there is none.
        RemoveAudioEngine();
        ForgetPlaybackLinkUnits();
        AudioTest::TearDown();
    }
    static CAudioDeviceEngine& Engine() { return *TheAudioEngine(); }
    // Every item as "text=id" (disabled ones with " off"), inside a sub-menu "title/".
    static std::vector<juce::String> Flatten (const juce::PopupMenu& menu, const juce::String& prefix = {})
    {
        std::vector<juce::String> out;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // An item with a sub-menu is replaced by its contents, so an item inside it reads
            // "Maker A/Strings=2001". A sub-menu without items leaves no entry in the result.
            if (item.subMenu != nullptr)
            {
                for (auto& s : Flatten (*item.subMenu, prefix + item.text + "/"))
                    out.push_back (s);
                continue;
            }
            // Separators and headers are left out, so the expected lists say nothing about them.
            if (item.isSeparator || item.isSectionHeader)
                continue;
            out.push_back (prefix + item.text + "=" + juce::String (item.itemID) + (item.isEnabled ? "" : " off"));
        }
        return out;
    }
    static void AddPlugin (const juce::String& name, const juce::String& maker, bool instrument)
    {
        juce::PluginDescription d;
        d.name = name;
        d.manufacturerName = maker;
        d.pluginFormatName = "VST";
        // The path and the id are both made from the name, because the known list treats two
        // descriptions with the same file and id as one plug-in and would replace the first.
        d.fileOrIdentifier = "/plugins/" + name;
        d.uniqueId = name.hashCode();
        d.isInstrument = instrument;
        Engine().GetKnownPlugins().addType (d);
    }
    // Two MIDI outputs after the players: 2 named by the user, 3 switched off.
    void TwoOutputs()
    {
        // Ports 0 and 1 are the players, so the first free slot is 2.
        Engine().SetOutputSlot (2, nullptr, "Desk Out");
        Engine().SetOutputSlot (3, nullptr, "Spare Out");
        // Sized after the slots are set, with one record per port, so that records 2 and 3 exist
        // and line up with their ports.
        std::vector<TMidiDeviceRecord> records ((size_t) Engine().GetOutputPortCount());
        records[2].userName = "Desk";
        records[3].enabled = false;
        Engine().WriteMidiDeviceState ({}, records);
    }
    CScore score;
};
} // namespace

TEST_F (OutputMenuTest, TheOutputMenuOffersEachSectionByKind)
{
    TwoOutputs();
    // The known list puts each new type first: its order is Strings, Brass, Delay, Keys.
    AddPlugin ("Keys", "Maker A", true);
    AddPlugin ("Delay", "Maker B", false);
    AddPlugin ("Brass", "Maker B", true);
    AddPlugin ("Strings", "Maker A", true);
    const int gm1 = Engine().GetGmPlayerNode (1);
    // Two tracks share one node: it is offered once, with the first track's name.
    score.GetTracks()[0].SetName ("Cello");
    score.GetTracks()[2].SetName ("Viola");
    // Assigned in the order 2, 0 so that the name in the menu shows which track counts as first:
    // it is Cello, the lowest track, not Viola, which was assigned earlier.
    for (int t : {2, 0})
    {
        score.GetTracks()[t].SetOutputPort (0, 0, -1, -1);
        ASSERT_EQ (PlaybackLink()->AssignTrackOutput (t, 3000 + gm1), gm1);
    }
    const auto player0 = Engine().GetMidiOutputName (0, false), player1 = Engine().GetMidiOutputName (1, false);
    const auto node = Engine().GetNodeName (gm1);
    ASSERT_TRUE (node.isNotEmpty());
    // The item id is the port value plus one, 3000 + gm1 + 1, because a popup menu answers 0 when
    // it is dismissed.
    const auto shared = node + " - Cello=" + juce::String (gm1 + 3001);

    using L = std::vector<juce::String>;
    // MIDI ids are the port plus one: port 2 is 3, and port 3 is switched off and missing.
    // Instruments are numbered from 2001 among themselves, so Delay takes no number and Keys is
    // 2003. Makers stand in the order in which the list first meets them.
    EXPECT_EQ (Flatten (MakeOutputPortMenu (Engine(), &score, kOutputMenuAll)),
               (L {"None=10001", "MIDI Devices/" + player0 + "=1", "MIDI Devices/" + player1 + "=2",
                   "MIDI Devices/Desk Out - Desk=3", "Share Existing Track Plugin/" + shared,
                   "Maker A/Strings=2001", "Maker A/Keys=2003", "Maker B/Brass=2002"}));
    // With a single section asked for, its items stand at the top level without the section's
    // sub-menu; the maker sub-menus of the instruments remain.
    EXPECT_EQ (Flatten (MakeOutputPortMenu (Engine(), &score, kOutputMenuMidi)),
               (L {"None=10001", player0 + "=1", player1 + "=2", "Desk Out - Desk=3"}));
    EXPECT_EQ (Flatten (MakeOutputPortMenu (Engine(), &score, kOutputMenuSharedPlugins)), (L {"None=10001", shared}));
    EXPECT_EQ (Flatten (MakeOutputPortMenu (Engine(), &score, kOutputMenuInstruments)),
               (L {"None=10001", "Maker A/Strings=2001", "Maker A/Keys=2003", "Maker B/Brass=2002"}));
}

TEST_F (OutputMenuTest, EmptySectionsAreLeftOut)
{
    // The records cover the players as well, so switching them all off empties the whole MIDI
    // section.
    std::vector<TMidiDeviceRecord> off ((size_t) Engine().GetOutputPortCount());
    for (auto& r : off)
        r.enabled = false;
    Engine().WriteMidiDeviceState ({}, off);
    using L = std::vector<juce::String>;
    EXPECT_EQ (Flatten (MakeOutputPortMenu (Engine(), &score, kOutputMenuAll)), (L {"None=10001"}));
    EXPECT_EQ (Flatten (MakeOutputPortMenu (Engine(), &score, kOutputMenuMidi)), (L {"None=10001"}));
    // Without a score there are no tracks whose nodes could be shared, so only "None" is left.
    EXPECT_EQ (Flatten (MakeOutputPortMenu (Engine(), nullptr, kOutputMenuSharedPlugins)), (L {"None=10001"}));
}

TEST_F (OutputMenuTest, TheAnswerIsThePortOfTheChosenItem)
{
    struct Case
    {
        int answer, port;
    };
    // The port is the answer minus one: 3008 gives 3007, which is node 7. Two answers are special:
    // 0, the dismissed menu, gives -1, and 10001 gives kOutputMenuNone. No plug-in was added here,
    // so 2006 is translated without being looked up.
    const Case cases[] = {{0, -1}, {10001, kOutputMenuNone}, {1, 0}, {3, 2}, {2006, 2005}, {3008, 3007}};
    for (const auto& c : cases)
    {
        OutputMenus().show = [&] (const juce::PopupMenu&, juce::Component*) { return c.answer; };
        EXPECT_EQ (BuildOutputPortMenu (nullptr, kOutputMenuAll), c.port) << c.answer;
    }
    // Without an engine the answer is -1, the same as for a dismissed menu, so callers need to
    // handle one case.
    RemoveAudioEngine();
    EXPECT_EQ (BuildOutputPortMenu (nullptr, kOutputMenuAll), -1) << "no engine, no menu";
}

TEST_F (OutputMenuTest, TheEffectMenuOffersOpenRemoveTheEffectsAndTheReverb)
{
    // In list order (each new type goes first): Delay, Strings, Chorus, Echo.
    AddPlugin ("Echo", "Maker B", false);
    AddPlugin ("Chorus", "Maker A", false);
    AddPlugin ("Strings", "Maker A", true);
    AddPlugin ("Delay", "Maker B", false);
    const auto company = AppIdentity().companyName;
    using L = std::vector<juce::String>;
    // The effects are numbered from 1 among themselves, so Strings is skipped: Delay 1, Chorus 2,
    // Echo 3. Grouping by maker then puts 3 before 2. The argument false means an empty slot,
    // where Open and Remove are shown but disabled.
    EXPECT_EQ (Flatten (MakeEffectSlotMenu (Engine(), false)),
               (L {"Open=-1 off", "Remove=-2 off", "Maker B/Delay=1", "Maker B/Echo=3", "Maker A/Chorus=2",
                   company + "/Reverb=2001", company + "/Equalizer=2002"}));
    EXPECT_EQ (Flatten (MakeEffectSlotMenu (Engine(), true)).front(), "Open=-1");
    OutputMenus().show = [] (const juce::PopupMenu&, juce::Component*) { return 0; };
    EXPECT_EQ (EffectSlotMenu (true), 0);
}

#include "audio/EffectProcessors.h"

TEST_F (OutputMenuTest, AnEffectChosenInTheSlotMenuFillsTheSlotAndRemoveEmptiesIt)
{
    auto& e = Engine();
    auto& g = *e.GetCurrentGraph();
    auto& unit = g.master;
    // Set beforehand, so the check below shows that filling a slot switches its bypass off.
    unit.effectBypass[1] = true;
    ApplyEffectSlotChoice (e, unit, 1, kEffectMenuEqualizer);
    EXPECT_NE (g.Get<CEQProcessor> (unit.effectNodes[1]), nullptr);
    EXPECT_FALSE (unit.effectBypass[1]);
    // The number is kept because the next choice overwrites the slot, and the old node must then
    // be looked up to show that it is gone.
    const int equalizer = unit.effectNodes[1];
    // Another choice replaces the slot's effect, and its node goes.
    ApplyEffectSlotChoice (e, unit, 1, kEffectMenuReverb);
    EXPECT_NE (g.Get<CReverbProcessor> (unit.effectNodes[1]), nullptr);
    EXPECT_EQ (g.GetProcessor (equalizer), nullptr);
    // Dismissed, a slot out of range and an effect plug-in that is not there change nothing.
    const int reverb = unit.effectNodes[1];
    // Answer 0 is a dismissed menu, slot 9 is outside the unit's slots, and 5 would be the fifth
    // known effect, while none was added in this test.
    ApplyEffectSlotChoice (e, unit, 1, 0);
    ApplyEffectSlotChoice (e, unit, 9, kEffectMenuRemove);
    ApplyEffectSlotChoice (e, unit, 1, 5);
    EXPECT_EQ (unit.effectNodes[1], reverb);
    ApplyEffectSlotChoice (e, unit, 1, kEffectMenuRemove);
    // An empty slot holds -1, and the effect's node has left the graph too.
    EXPECT_EQ (unit.effectNodes[1], -1);
    EXPECT_EQ (g.GetProcessor (reverb), nullptr);
}
