// What the generators put out beyond plain notes: the state chased up to a start in the
// middle of the score, controller and program values that only repeat the cache left
// out, and key switches through the instrument definitions.

#include "PlaybackFixture.h"
#include "exchange/MidiImport.h"
#include "exchange/MidiTestFiles.h"
#include "items/Data.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/NoteMark.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/RawHead.h"
#include "items/Slur.h"
#include "items/Symbol.h"
#include "playback/DeviceDefinition.h"
#include "playback/PortDefinitions.h"

#include <future>
#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Generators : public PlaybackTest
{
protected:
    void AddData (int track, int bar, int clock, int type, int controller, int value)
    {
        TItemRecord item (type, clock);
        auto& d = *static_cast<CData*> (item.Bar());
        if (type == ItemType::kController)
            d.SetDataBytes (controller, 0);
        d.SetValue (value);
        ASSERT_NE (score.GetTracks()[track].Cells()[bar].AddItem (d), nullptr);
    }
    void AddDynamic (int track, int bar, int clock, int value)
    {
        TItemRecord item (ItemType::kDynamic, clock);
        auto& d = *static_cast<CDynamic*> (item.Bar());
        d.playType = 0;
        d.value = (int16_t) value;
        d.allVoices = 1;
        ASSERT_NE (score.GetTracks()[track].Cells()[bar].AddItem (d), nullptr);
    }
    void AddMark (CBarItem* note, int track, int bar, int code)
    {
        TNoteMark mark {};
        mark.Init (code, 0);
        ASSERT_NE (CRawHead::AddMark (score.GetTracks()[track].Cells()[bar].Items(), static_cast<CRawHead*> (note), mark),
                   nullptr);
    }
    // The messages sent to the port, without the clock and realtime bytes.
    std::vector<std::vector<uint8_t>> Sent (int port = 5)
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& s : engine.sent)
            if (s.port == port && ! s.bytes.empty() && s.bytes[0] < 0xf0)
                out.push_back (s.bytes);
        return out;
    }
    void Steps (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            if (i % 240 == 0)
                ThePlayer().FillAhead (480);
            ThePlayer().Step();
        }
    }
};

using Bytes = std::vector<std::vector<uint8_t>>;
} // namespace

TEST_F (Generators, ChaseReestablishesTheStateBeforeAStart)
{
    Build (1, 4);
    AddData (0, 0, 0, ItemType::kPatchChange, 0, 40);
    AddData (0, 0, 0, ItemType::kController, 7, 100);
    AddData (0, 0, 960, ItemType::kController, 7, 90);
    AddData (0, 0, 480, ItemType::kPitchBend, 0, 100);
    AddDynamic (0, 0, 240, 50);
    AddData (0, 1, 960, ItemType::kController, 10, 30); // after the start: played in time
    AddNote (0, 1, 0, 60, 240);
    for (bool chase : {true, false})
    {
        engine.sent.clear();
        ThePlayer().Start (&score, {}, 1, 0, chase, true);
        Steps (100);
        const Bytes expected = chase ? Bytes {{0xc0, 40}, {0xb0, 7, 90}, {0xe0, 8292 & 0x7f, 8292 >> 7}, {0x90, 60, 50}}
                                     : Bytes {{0x90, 60, 90}};
        EXPECT_EQ (Sent(), expected) << "chase " << chase;
    }
    // A start at the score's first clock has nothing to chase.
    engine.sent.clear();
    ThePlayer().Start (&score, {}, 0, 0, true, true);
    Steps (1);
    EXPECT_EQ (Sent(), (Bytes {{0xb0, 7, 100}, {0xc0, 40}})); // in the cell's order
}

TEST_F (Generators, ChaseHoldsAPedalPressedAcrossTheStartUntilItsEnd)
{
    struct Case
    {
        int endBar, endSlot, startBar;
        Bytes expected;
    };
    // A pedal from bar 0, clock 0; the start at bar 1 or 2 (bars of 1920 clocks).
    const Case cases[] = {
        {2, 512, 1, {{0xb0, 64, 127}, {0xb0, 64, 0}}}, // held into bar 2: let go there
        {0, 512, 1, {{0xb0, 64, 0}}},                  // released in bar 0: up at the start
        {1, 0, 2, {{0xb0, 64, 0}}},                    // released on bar 1's barline
        {3, 0, 2, {{0xb0, 64, 127}, {0xb0, 64, 0}}},
    };
    for (const auto& c : cases)
    {
        Build (1, 4);
        TItemRecord item (ItemType::kPedal, 0);
        auto& p = *static_cast<CPedal*> (item.Bar());
        p.endBar = (int16_t) c.endBar;
        p.endSlot = (int16_t) c.endSlot;
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (p), nullptr);
        engine.sent.clear();
        ThePlayer().Start (&score, {}, c.startBar, 0, true, true);
        Steps (6000);
        EXPECT_EQ (Sent(), c.expected) << "pedal to bar " << c.endBar << " slot " << c.endSlot << ", start " << c.startBar;
    }
}

TEST_F (Generators, ExpressionsSendTheirProgramControllerAndKeySwitch)
{
    Build (1, 2);
    const auto add = [&] (int clock, int kind, int program, int controller, int key, bool latch, int duration = 0)
    {
        TItemRecord item (ItemType::kExpression, clock);
        auto& x = *static_cast<CExpression*> (item.Bar());
        x.SetKind (kind);
        x.data.prgChg = (uint8_t) program;
        x.data.ctrlNum = (uint8_t) controller;
        x.data.ctrlValue = 90;
        x.data.ksPitch = (uint8_t) key;
        x.data.ksVelocity = 100;
        x.data.latch = latch ? 1 : 0;
        x.data.ksDuration = (int16_t) duration;
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (x), nullptr);
    };
    add (0, 2, 41, 12, 25, true);        // program 40, controller 11, latching switch on key 24
    add (240, 1, 10, 0, 30, true);       // a tempo expression sends nothing
    add (480, 2, 41, 12, 25, true);      // the same again: nothing repeated
    add (960, 2, 0, 0, 27, false, 120);  // a momentary switch on key 26, held 120 clocks
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    Steps (1900);
    EXPECT_EQ (Sent(), (Bytes {{0xc0, 40}, {0xb0, 11, 90}, {0x90, 24, 100}, {0x80, 24, 1}, {0x90, 26, 100}, {0x80, 26, 64}}));
}

TEST_F (Generators, ValuesThatRepeatTheCacheAreLeftOut)
{
    Build (1, 4);
    AddData (0, 0, 0, ItemType::kController, 7, 100);
    AddData (0, 0, 480, ItemType::kController, 7, 100);
    AddData (0, 0, 960, ItemType::kController, 7, 80);
    AddData (0, 0, 1200, ItemType::kPatchChange, 0, 5);
    AddData (0, 0, 1440, ItemType::kPatchChange, 0, 5);
    AddData (0, 1, 0, ItemType::kController, 7, 100);
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    Steps (2000);
    EXPECT_EQ (Sent(), (Bytes {{0xb0, 7, 100}, {0xb0, 7, 80}, {0xc0, 5}, {0xb0, 7, 100}}));
    // What the step sent is marked done in the cache.
    const auto* state = ThePlayer().TrackState (0);
    ASSERT_NE (state, nullptr);
    EXPECT_TRUE (state->controllerCache[0].done[7]);
    EXPECT_EQ (state->controllerCache[0].value[7], 100);
    EXPECT_TRUE (state->programCache[0].done);
}

// The walk keeps the caches without the scheduler's lock, so that walking ahead while
// the score plays never makes the clock leave a tick for later.
TEST_F (Generators, TheWalkKeepsTheCachesWithoutTheSchedulersLock)
{
    Build (1, 2);
    for (int c = 0; c < 1920; c += 240)
        AddData (0, 0, c, ItemType::kController, 7, 60 + c / 240);
    AddData (0, 0, 960, ItemType::kPatchChange, 0, 9);
    ThePlayer().Start (&score, {}, 0, 0, false, false);
    std::future<void> walk;
    bool walked = false;
    {
        const juce::SpinLock::ScopedLockType hold (TheMidi().GetLock());
        walk = std::async (std::launch::async, [] { ThePlayer().FillAhead (1920); });
        walked = walk.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    }
    walk.get();
    ASSERT_TRUE (walked) << "the walk waited for the scheduler's lock";
    const auto* state = ThePlayer().TrackState (0);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->controllerCache[0].value[7].load(), 67);
    EXPECT_EQ (state->programCache[0].value.load(), 9);
    Steps (1920);
    EXPECT_EQ (Sent().size(), 9u);
    EXPECT_TRUE (state->controllerCache[0].done[7].load());
    EXPECT_TRUE (state->programCache[0].done.load());
}

TEST_F (Generators, KeySwitchesComeFromTheDefinitions)
{
    PortDirectory().midiOutputCount = [] { return 6; };
    PortDirectory().midiOutputName = [] (int i, int) { return juce::String (i == 5 ? "Test Synth" : "Other"); };
    const std::string doc = R"(<VSTNameDocument name="Strings"><Device name="Test Synth">
<ArticulationSwitchList name="Arts" keySwitchOff="C1">
  <Articulation name="Staccato" keySwitch="C0"/>
  <Articulation name="Tenuto" ksIndex="1"/>
</ArticulationSwitchList>
<KeySwitchList name="Keys"><KeySwitch name="a" key="D0" ksIndex="0"/><KeySwitch name="b" key="E0" ksIndex="1"/></KeySwitchList>
<Instruments>
  <Instrument name="Violin" keySwitchList="Keys"><UsesArticulationSwitchList name="Arts"/></Instrument>
  <Instrument name="Viola" keySwitchList="Keys" ksoctave="10"><UsesArticulationSwitchList name="Arts"/></Instrument>
</Instruments></Device></VSTNameDocument>)";
    ASSERT_EQ (ReadDefinitionDocument (doc.data(), doc.size(), "Strings.xml"), 1);
    Build (2, 2);
    score.GetTracks()[0].SetName ("Violin");
    score.GetTracks()[1].SetName ("Viola");
    for (int t = 0; t < 2; ++t)
    {
        AddMark (AddNote (t, 0, 0, 60, 120), t, 0, 25);   // Staccato: C0
        AddMark (AddNote (t, 0, 480, 62, 120), t, 0, 25); // the same switch: not sent again
        AddMark (AddNote (t, 0, 960, 64, 120), t, 0, 26); // Tenuto: the key list's entry 1, E0
        AddNote (t, 0, 1440, 65, 120);                    // none: released with the off key, C1
    }
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    Steps (1900);
    std::vector<int> violin, viola;
    for (const auto& m : Sent())
        if ((m[0] & 0xf0) == 0x90)
            ((m[0] & 15) == 0 ? violin : viola).push_back (m[1]);
    EXPECT_EQ (violin, (std::vector<int> {12, 60, 62, 16, 64, 24, 65}));
    // The viola's key-switch octave pushes the listed keys past 127: they are dropped, so
    // its tenuto has no switch and plays released from the staccato.
    EXPECT_EQ (viola, (std::vector<int> {12, 60, 62, 24, 64, 65}));
}

TEST_F (Generators, OctaveLinesShiftTheirStaffFromAnyStart)
{
    // An octave up on staff 0 from bar 0, clock 960, to bar 2, clock 480; notes of both
    // staves on every beat of bars 0 to 3 (bars of 1920 clocks).
    const auto build = [this]
    {
        Build (1, 4);
        TItemRecord item (ItemType::kOttava, 960);
        auto& o = *static_cast<COttava*> (item.Bar());
        o.SetOttavaType (0);
        o.endBar = 2;
        o.endClock = 480;
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (o), nullptr);
        for (int b = 0; b < 4; ++b)
            for (int beat = 0; beat < 4; ++beat)
            {
                AddNote (0, b, beat * 480, 60, 240)->SetStaff (0);
                AddNote (0, b, beat * 480, 40, 240)->SetStaff (1);
            }
    };
    struct Case
    {
        int startBar;
        std::vector<int> keys; // the staff-0 note-ons, beat by beat from the start
    };
    const Case cases[] = {
        {0, {60, 60, 72, 72, 72, 72, 72, 72, 72, 72, 60, 60, 60, 60, 60, 60}},
        {1, {72, 72, 72, 72, 72, 72, 60, 60, 60, 60, 60, 60}}, // started inside the line
        {3, {60, 60, 60, 60}},                                 // after its end
    };
    for (const auto& c : cases)
    {
        build();
        engine.sent.clear();
        ThePlayer().Start (&score, {}, c.startBar, 0, false, true);
        Steps (1920 * 5);
        std::vector<int> upper;
        int lower = 0;
        for (const auto& m : Sent())
            if ((m[0] & 0xf0) == 0x90)
            {
                if (m[1] == 40)
                    ++lower; // the other staff is never shifted
                else
                    upper.push_back (m[1]);
            }
        EXPECT_EQ (upper, c.keys) << "start at bar " << c.startBar;
        EXPECT_EQ (lower, (int) c.keys.size()) << "start at bar " << c.startBar;
    }
}

TEST_F (Generators, ATrackShownTransposedSoundsAtConcertPitch)
{
    // A written D of an instrument two semitones above concert pitch, shown transposed or
    // not, on a plain and on a drum track.
    struct Case
    {
        bool transposed;
        int trackType;
        int key;
    };
    const Case cases[] = {
        {true, 0, 60},
        {false, 0, 62},
        {true, CTrack::kDrumTrack, 62},
    };
    for (const auto& c : cases)
    {
        Build (1, 1);
        auto& track = score.GetTracks()[0];
        track.transposeSteps = 2;
        track.trackType = c.trackType;
        track.displayFlags = (uint8_t) (c.transposed ? track.displayFlags | CTrack::kTransposed
                                                     : track.displayFlags & ~CTrack::kTransposed);
        AddNote (0, 0, 0, 62, 240);
        engine.sent.clear();
        ThePlayer().Start (&score, {}, 0, 0, false, true);
        Steps (960);
        std::vector<int> keys;
        for (const auto& m : Sent())
            if ((m[0] & 0xf0) == 0x90 && m[2] > 0)
                keys.push_back (m[1]);
        EXPECT_EQ (keys, std::vector<int> {c.key}) << "transposed " << c.transposed << ", type " << c.trackType;
    }
}

TEST_F (Generators, TiedNotesSoundOnceToTheEndOfTheirChain)
{
    // A half note tied to a whole note tied to a quarter: one note-on, its note-off at the
    // end of the quarter in bar 2 (clock 960 + 960 + 1920 + 480). An untied note of the
    // same pitch after it sounds again.
    Build (1, 3);
    AddNote (0, 0, 960, 62, 960, true);
    AddNote (0, 1, 0, 62, 1920, true, true);
    AddNote (0, 2, 0, 62, 480, false, true);
    AddNote (0, 2, 960, 62, 480);
    engine.sent.clear();
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    std::vector<std::pair<int, int>> got; // (clock, status)
    for (int i = 0; i < 1920 * 4; ++i)
    {
        if (i % 240 == 0)
            ThePlayer().FillAhead (480);
        const auto before = engine.sent.size();
        ThePlayer().Step();
        for (auto k = before; k < engine.sent.size(); ++k)
            if ((engine.sent[k].bytes[0] & 0xe0) == 0x80 && engine.sent[k].bytes.size() == 3)
                got.push_back ({i, engine.sent[k].bytes[0] & 0xf0});
    }
    const std::vector<std::pair<int, int>> want = {{960, 0x90}, {4320, 0x80}, {4800, 0x90}, {5280, 0x80}};
    EXPECT_EQ (got, want);
}

TEST_F (Generators, HairpinsShapeVelocitiesOrSendTheirController)
{
    // A crescendo over bars 0 and 1 (bars of 1920 clocks) with the values 50 to 110; a
    // note on every beat of bars 0 to 2.
    const auto build = [this] (int playType)
    {
        Build (1, 3);
        TItemRecord item (ItemType::kHairpin, 0);
        auto& h = *static_cast<CHairpin*> (item.Bar());
        h.type = 0;
        h.playType = (int16_t) playType;
        h.controller = 11;
        h.allVoices = 1;
        h.endBar = 1;
        h.endSlot = 1024;
        for (int k = 0; k < 7; ++k)
            h.values[k] = (int16_t) (50 + 10 * k);
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (h), nullptr);
        for (int b = 0; b < 3; ++b)
            for (int beat = 0; beat < 4; ++beat)
                AddNote (0, b, beat * 480, 60 + beat, 240);
    };
    const auto velocities = [this]
    {
        std::vector<int> out;
        for (const auto& m : Sent())
            if ((m[0] & 0xf0) == 0x90)
                out.push_back (m[2]);
        return out;
    };
    // Each beat is an eighth of the span, the values straight lines between the seven;
    // the notes after it keep their own velocity.
    build (0);
    engine.sent.clear();
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    Steps (1920 * 4);
    EXPECT_EQ (velocities(), (std::vector<int> {50, 57, 65, 72, 80, 87, 95, 102, 90, 90, 90, 90}));
    // Started inside it, the notes still follow it.
    build (0);
    engine.sent.clear();
    ThePlayer().Start (&score, {}, 1, 0, false, true);
    Steps (1920 * 3);
    EXPECT_EQ (velocities(), (std::vector<int> {80, 87, 95, 102, 90, 90, 90, 90}));

    // As a controller: from 50 at its start to 110 at its end, rising, velocities untouched.
    build (1);
    engine.sent.clear();
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    Steps (1920 * 4);
    std::vector<int> values;
    for (const auto& m : Sent())
        if (m[0] == 0xb0 && m[1] == 11)
            values.push_back (m[2]);
    ASSERT_GE (values.size(), 7u);
    EXPECT_EQ (values.front(), 50);
    EXPECT_EQ (values.back(), 110);
    EXPECT_TRUE (std::is_sorted (values.begin(), values.end()));
    EXPECT_EQ (std::adjacent_find (values.begin(), values.end()), values.end()) << "a repeated value is left out";
    EXPECT_EQ (velocities(), std::vector<int> (12, 90));
}

TEST_F (Generators, SymbolsSendTheControllerAndKeySwitchOfTheirPlayback)
{
    struct Case
    {
        int controller, value, keySwitch;
        bool muted;
        Bytes expected;
    };
    const Case cases[] = {
        // The record stores controller number + 1.
        {65, 127, 0, false, {{0xb0, 64, 127}}}, // a pedal sign
        {65, 0, 0, false, {{0xb0, 64, 0}}},     // its release
        {1, 90, 0, false, {{0xb0, 0, 90}}},     // controller 0
        {0, 0, 24, false, {{0x90, 24, 100}}},   // a switch mark: the latching key switch
        {65, 127, 0, true, {}},                 // not played
        {0, 0, 0, false, {}},                   // no playback record
    };
    for (const auto& c : cases)
    {
        Build (1, 1);
        TItemRecord item (ItemType::kSymbol, 480);
        auto& sym = *static_cast<CSymbol*> (item.Bar());
        sym.playback.ctrlNum0 = (int8_t) c.controller;
        sym.playback.ctrlValue0 = (uint8_t) c.value;
        sym.playback.keySwitch0 = (int8_t) c.keySwitch;
        sym.SetMuted (c.muted);
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (sym), nullptr);
        engine.sent.clear();
        ThePlayer().Start (&score, {}, 0, 0, false, true);
        Steps (1920);
        Bytes got;
        for (const auto& m : Sent())
            if ((m[0] & 0xf0) != 0x80)
                got.push_back (m);
        EXPECT_EQ (got, c.expected) << c.controller << " " << c.value << " " << c.keySwitch;
    }
}

// The pedal signs a MIDI file's sustain pedal becomes play that pedal again.
TEST_F (Generators, AnImportedPedalSignPlaysTheSustainController)
{
    using namespace kantorel::test;
    InstallMidiFileImport();
    const auto bytes = Cat ({Header (1, 2, 480), Track ({}),
                             Track ({{0, Program (0, 0)}, {0, Control (0, 64, 127)}, {0, On (0, 60)},
                                     {480, Off (0, 60)}, {0, Control (0, 64, 0)}})});
    CScore imported;
    ASSERT_EQ (ImportMidiBytes (imported, bytes.data(), bytes.size(), "test"), kMidiOk);
    Build (1, 1);
    int signs = 0;
    for (int t = 0; t < imported.GetTracks().Count(); ++t)
        if (auto* cell = imported.GetTrkBar (t, 0))
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == ItemType::kSymbol)
                {
                    ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (*i), nullptr);
                    ++signs;
                }
    ASSERT_EQ (signs, 2);
    engine.sent.clear();
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    Steps (1920);
    Bytes got;
    for (const auto& m : Sent())
        if ((m[0] & 0xf0) == 0xb0 && m[1] == 64)
            got.push_back (m);
    EXPECT_EQ (got, (Bytes {{0xb0, 64, 127}, {0xb0, 64, 0}}));
}

// A pause in a mark's or a symbol's playback record holds the play at its clock: as many
// clocks as tenths of a second at tempo 123, then the tempo comes back. A fermata on every
// staff at one clock holds once.
TEST_F (Generators, PausesHoldThePlayForTheirTenthsOfASecond)
{
    struct Case
    {
        const char* what;
        bool symbol;
        uint8_t flags, pause;
        int tracks;
        int from, held; // the first held clock and the clocks at tempo 123
    };
    const Case cases[] = {
        {"fermata", false, 0x20, 10, 1, 480, 10},
        {"long pause", false, 0x20 | TPlayback::kApplyVelocity, 45, 1, 480, 45},
        {"pause not played", false, TPlayback::kApplyVelocity, 10, 1, 0, 0},
        {"played, no length", false, 0x20, 0, 1, 0, 0},
        {"on both staves", false, 0x20, 12, 2, 480, 12},
        {"caesura sign", true, 0x20, 25, 1, 960, 25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Build (c.tracks, 1);
        for (int t = 0; t < c.tracks; ++t)
        {
            if (c.symbol)
            {
                TItemRecord item (ItemType::kSymbol, 960);
                auto& sym = *static_cast<CSymbol*> (item.Bar());
                sym.playback.flags = c.flags;
                sym.playback.pauseValue = c.pause;
                ASSERT_NE (score.GetTracks()[t].Cells()[0].AddItem (sym), nullptr);
                continue;
            }
            auto* note = AddNote (t, 0, 480, 60, 480);
            TNoteMark mark {};
            mark.Init (39, 0);
            mark.playback.flags = c.flags;
            mark.playback.pauseValue = c.pause;
            ASSERT_NE (CRawHead::AddMark (score.GetTracks()[t].Cells()[0].Items(), static_cast<CRawHead*> (note), mark),
                       nullptr);
        }
        PlaybackClock().tempo = 12000;
        ThePlayer().Start (&score, {}, 0, 0, false, true);
        int held = 0, first = -1;
        for (int i = 0; i < 1920; ++i)
        {
            if (i % 240 == 0)
                ThePlayer().FillAhead (480);
            const int clock = ThePlayer().GetCurrentClock();
            ThePlayer().Step();
            if (PlaybackClock().tempo.load() == 123)
            {
                held += 1;
                first = first < 0 ? clock : first;
            }
        }
        EXPECT_EQ (held, c.held);
        if (c.held > 0)
        {
            EXPECT_EQ (first, c.from);
        }
        EXPECT_EQ (PlaybackClock().tempo.load(), 12000) << "the tempo came back";
    }
}

// A slur's playback record switches the instrument where the slur starts (its first
// controller and latching key switch) and back where it ends (the second ones).
TEST_F (Generators, SlursSendTheControllersAndKeySwitchesOfTheirPlayback)
{
    struct Case
    {
        const char* what;
        int ctrl0, value0, key0, ctrl1, value1, key1;
        Bytes atStart, atEnd;
    };
    const Case cases[] = {
        {"legato switch and back", 0, 0, 24, 0, 0, 25, {{0x90, 24, 100}}, {{0x90, 25, 100}}},
        {"legato pedal on and off (stored as number + 1)", 69, 127, 0, 69, 0, 0, {{0xb0, 68, 127}}, {{0xb0, 68, 0}}},
        {"nothing to send", 0, 0, 0, 0, 0, 0, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Build (1, 2);
        TItemRecord item (ItemType::kSlur, 0);
        auto& slur = *static_cast<CSlur*> (item.Bar());
        slur.endBar = 1;
        slur.endSlot = 512;
        slur.playback.ctrlNum0 = (int8_t) c.ctrl0;
        slur.playback.ctrlValue0 = (uint8_t) c.value0;
        slur.playback.keySwitch0 = (int8_t) c.key0;
        slur.playback.ctrlNum1 = (int8_t) c.ctrl1;
        slur.playback.ctrlValue1 = (uint8_t) c.value1;
        slur.playback.keySwitch1 = (int8_t) c.key1;
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (slur), nullptr);
        engine.sent.clear();
        ThePlayer().Start (&score, {}, 0, 0, false, true);
        Steps (1920 * 2);
        Bytes start, end;
        for (const auto& m : engine.sent)
            if (m.port == 5 && ! m.bytes.empty() && m.bytes[0] < 0xf0 && (m.bytes[0] & 0xf0) != 0x80)
                (m.clock < 480 ? start : end).push_back (m.bytes);
        EXPECT_EQ (start, c.atStart);
        EXPECT_EQ (end, c.atEnd);
        // The end goes out where the slur ends, in its second bar.
        for (const auto& m : engine.sent)
            if (m.port == 5 && ! m.bytes.empty() && m.bytes[0] < 0xf0 && m.clock >= 480)
                EXPECT_GE (m.clock, 1920 + 960);
    }
}

TEST_F (Generators, SlursLengthenTheNotesTheyCover)
{
    // Quarter notes on every beat of two bars, each written 240 clocks long; a slur from
    // bar 0, clock 0, to bar 1 at slot 512 (clock 960) on voice 0.
    struct Case
    {
        const char* what;
        int notePct, velocityType, startBar;
        std::vector<int> lengths; // of the voice-0 notes played, in order
        std::vector<int> velocities;
    };
    const std::vector<int> v90 (8, 90);
    const Case cases[] = {
        {"no length change", 0, 0, 0, {240, 240, 240, 240, 240, 240, 240, 240}, v90},
        {"legato to the next attack", 100, 0, 0, {480, 480, 480, 480, 480, 480, 240, 240}, v90},
        {"never shorter than written", 40, 0, 0, {240, 240, 240, 240, 240, 240, 240, 240}, v90},
        {"overlapping", 110, 0, 0, {528, 528, 528, 528, 528, 528, 240, 240}, v90},
        {"velocity as a value", 100, 1, 0, {480, 480, 480, 480, 480, 480, 240, 240}, {70, 70, 70, 70, 70, 70, 90, 90}},
        {"started inside the slur", 100, 0, 1, {480, 480, 240, 240}, {90, 90, 90, 90}},
    };
    for (const auto& c : cases)
    {
        Build (1, 2);
        TItemRecord item (ItemType::kSlur, 0);
        auto& s = *static_cast<CSlur*> (item.Bar());
        s.endBar = 1;
        s.endSlot = 512;
        s.playback.durValue = (int16_t) c.notePct;
        s.playback.velValue = 70;
        s.playback.velocityType = (uint8_t) c.velocityType;
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (s), nullptr);
        for (int b = 0; b < 2; ++b)
            for (int beat = 0; beat < 4; ++beat)
                AddNote (0, b, beat * 480, 60 + beat, 240);
        // A note of another voice under the slur plays as written.
        TItemRecord other (ItemType::kNote, 0, 1);
        auto& n = *static_cast<CNote*> (other.Bar());
        n.headCount = 1;
        n.SetIndex (3);
        n.Head (0).pitch = 40;
        n.Head (0).clocks = 240;
        n.Head (0).onVelocity = 90;
        n.SetSize (n.ComputeSize());
        ASSERT_NE (score.GetTracks()[0].Cells()[0].AddItem (n), nullptr);

        engine.sent.clear();
        ThePlayer().Start (&score, {}, c.startBar, 0, false, true);
        Steps (1920 * 3);
        std::map<int, int> onAt; // key -> clock of its sounding note-on
        std::vector<int> lengths, velocities;
        int otherLength = -1;
        for (const auto& m : engine.Notes())
        {
            const int key = m.bytes[1];
            if ((m.bytes[0] & 0xf0) == 0x90 && m.bytes[2] > 0)
            {
                onAt[key] = m.clock;
                if (key != 40)
                    velocities.push_back (m.bytes[2]);
            }
            else if (onAt.count (key) != 0)
            {
                if (key == 40)
                    otherLength = m.clock - onAt[key];
                else
                    lengths.push_back (m.clock - onAt[key]);
                onAt.erase (key);
            }
        }
        EXPECT_EQ (lengths, c.lengths) << c.what;
        EXPECT_EQ (velocities, c.velocities) << c.what;
        if (c.startBar == 0)
            EXPECT_EQ (otherLength, 240) << c.what;
    }
}
