// The MIDI half of the module: channel dispatch, controllers, RPN and NRPN registers,
// the GS receive gates, both resets and the universal system-exclusive messages.

#include "SynthFixture.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// An initialised module with short ways to send messages and look at its parts. Part takes a
// zero-based index within the first group, and its cast is unchecked, so it relies on the module's
// parts being MMidPartGs.
struct MidiRig
{
    MMidModuleGs module;
    MidiRig() { module.Init(); }
    MMidPartGs& Part (int i) { return *static_cast<MMidPartGs*> (module.GetPart (0, i)); }
    // The low four bits of a channel status are the zero-based channel, so 0xB2 reaches the part
    // with index 2. The data lives on this stack frame, so the module has to be done with it when
    // the call returns.
    void Send (int status, int d1, int d2 = 0)
    {
        const uint8_t data[3] = { (uint8_t) d1, (uint8_t) d2, 0 };
        MMidMsg m { 0, (uint8_t) status, data };
        module.ChannelMessage (m);
    }
    // The bytes are given without the leading 0xF0 but with the closing 0xF7. Handled or ignored,
    // each message must answer 0.
    void SysEx (std::vector<uint8_t> bytes)
    {
        MMidSysEx m { 0, bytes.data(), (int) bytes.size() };
        EXPECT_EQ (module.SystemExclusive (m), 0);
    }
};
} // namespace

TEST (MidiPart, ControllerTableStoresAndRoutes)
{
    MidiRig rig;
    struct Case
    {
        int controller, value, index, expected;
    };
    // The cases run in order on one rig and leave their values behind. The checks after the loop
    // build on that: volume 90, pan 1, and mono mode from the last case.
    const Case cases[] = {
        { 7, 90, 7, 90 }, { 11, 70, 11, 70 }, { 10, 0, 10, 1 } /* pan 0 applies as 1 */, { 1, 33, 1, 33 },
        { 91, 12, 91, 12 }, { 93, 14, 93, 14 }, { 74, 100, 74, 100 }, { 64, 127, 64, 127 }, { 20, 5, 20, 5 },
        { 84, 61, 84, 61 }, { 126, 1, 126, 1 },
    };
    for (const auto& c : cases)
    {
        rig.Send (0xB0, c.controller, c.value);
        EXPECT_EQ (rig.Part (0).GetController (c.index), c.expected) << "controller " << c.controller;
    }
    EXPECT_EQ (rig.Part (0).playMode, 3) << "mono after controller 126";
    rig.Send (0xB0, 127, 0);
    EXPECT_EQ (rig.Part (0).playMode, 2);
    EXPECT_EQ (rig.Part (1).GetController (7), 100) << "other channels keep their reset values";
    rig.Send (0xC0, 19);
    EXPECT_EQ (rig.Part (0).program, 19);
    rig.Send (0xE0, 0x00, 0x60);
    // The first data byte is the low seven bits, so 0x00, 0x60 gives 96 * 128 = 12288, where 8192
    // is the centre.
    EXPECT_EQ (rig.Part (0).pitchBend, 0x60 * 128);

    // Reset All Controllers: volume, pan, RPN registers and program stay.
    rig.Send (0xB0, 101, 0);
    rig.Send (0xB0, 100, 0);
    rig.Send (0xB0, 121, 0);
    EXPECT_EQ (rig.Part (0).GetController (7), 90);
    EXPECT_EQ (rig.Part (0).GetController (10), 1);
    EXPECT_EQ (rig.Part (0).rpn, 0);
    EXPECT_EQ (rig.Part (0).program, 19);
    EXPECT_EQ (rig.Part (0).pitchBend, 8192);
    EXPECT_EQ (rig.Part (0).GetController (65), 127);
    EXPECT_EQ (rig.Part (0).GetController (64), 0);
    EXPECT_EQ (rig.Part (0).GetController (11), 127);
}

TEST (MidiPart, RpnAndNrpnRules)
{
    MidiRig rig;
    MMidPartGs& p = rig.Part (2);
    // Controllers 101 and 100 select an RPN, 99 and 98 an NRPN, and 6 and 38 carry the high and
    // low data for whichever was selected last.
    auto cc = [&] (int n, int v) { rig.Send (0xB2, n, v); };
    cc (101, 0);
    cc (100, 0);
    cc (6, 12);
    EXPECT_EQ (p.pitchBendRange, 12);
    cc (101, 0);
    cc (100, 1);
    // The two halves join as seven bits each: 0x40 * 128 + 0x10 = 0x2010.
    cc (6, 0x40);
    cc (38, 0x10);
    EXPECT_EQ (p.fineTune, 0x2010);
    // Only the low half is sent; the high half is still 0 from above, so this selects RPN 2.
    cc (100, 2);
    cc (6, 70);
    EXPECT_EQ (p.coarseTune, 70);
    // The null RPN: data entry changes nothing.
    cc (101, 0x7F);
    cc (100, 0x7F);
    // Selecting the null RPN also clears the NRPN selection, visible as 0x7F in its low register.
    // Otherwise the data entry that follows could land on an old NRPN.
    EXPECT_EQ (p.GetController (98), 0x7F);
    cc (6, 3);
    EXPECT_EQ (p.coarseTune, 70);
    EXPECT_EQ (p.pitchBendRange, 12);
    // An NRPN selected after an RPN takes the next data entry.
    cc (101, 0);
    cc (100, 0);
    cc (99, 0x01);
    cc (98, 0x08);
    cc (6, 99);
    EXPECT_EQ (p.GetController (76), 99) << "NRPN 0108 is the vibrato rate";
    EXPECT_EQ (p.pitchBendRange, 12);
}

TEST (MidiPart, NotesHeldKeysAndVelocityCurve)
{
    MidiRig rig;
    MMidPartGs& p = rig.Part (0);
    rig.Send (0x80, 60, 0);
    EXPECT_EQ (p.heldNotes[60], 0) << "a note-off without a held note stays at 0";
    rig.Send (0x90, 60, 100);
    rig.Send (0x90, 64, 100);
    rig.Send (0x90, 55, 0); // velocity 0 is a note-off
    EXPECT_EQ (p.heldNotes[55], 0);
    EXPECT_EQ (p.heldNotes[60], 1);
    // From 62, equally far from 60 and 64, the search gives 64. The key asked about is itself left
    // out: once 64 is released, searching from 60 finds no other key and gives 255.
    EXPECT_EQ (p.HeldKeySearch (62), 64);
    EXPECT_EQ (p.HeldKeySearch (70), 64);
    rig.Send (0x80, 64, 0);
    EXPECT_EQ (p.HeldKeySearch (64), 60);
    EXPECT_EQ (p.HeldKeySearch (60), 255);
    EXPECT_EQ (p.MapVelocity (77), 77) << "identity at depth 64, offset 64";
    p.SetVelocitySenseDepth (32);
    p.SetVelocitySenseOffset (80);
    // Depth scales around 64 and offset counts twice around 64: 100 * 32 / 64 + 2 * 80 - 128 = 82.
    // With both at 64 the terms cancel, which is the identity above.
    EXPECT_EQ (p.MapVelocity (100), SynClamp (100 * 32 / 64 + 160 - 128, 0, 127));
    // Pressures have no effect.
    rig.Send (0xA0, 60, 100);
    rig.Send (0xD0, 100);
    EXPECT_EQ (p.heldNotes[60], 1);
}

TEST (MidiPart, GsReceiveGates)
{
    MidiRig rig;
    MMidPartGs& p = rig.Part (3);
    p.SetRx (MMidPartGs::kRxControlChange, 0);
    rig.Send (0xB3, 7, 20);
    EXPECT_EQ (p.GetController (7), 100) << "control change not received";
    // The note is held while control changes are still shut off, so only the exemption for
    // controller 123 can release it.
    rig.Send (0x93, 60, 90);
    rig.Send (0xB3, 123, 0);
    EXPECT_EQ (p.heldNotes[60], 0) << "All Notes Off still works";
    // Control changes are let in again so that the volume gate alone blocks the next message.
    p.SetRx (MMidPartGs::kRxControlChange, 1);
    p.SetRx (MMidPartGs::kRxVolume, 0);
    rig.Send (0xB3, 7, 20);
    EXPECT_EQ (p.GetController (7), 100);
    p.SetRx (MMidPartGs::kRxNoteMessage, 0);
    rig.Send (0x93, 61, 90);
    EXPECT_EQ (p.heldNotes[61], 0);
    p.SetRx (MMidPartGs::kRxProgramChange, 0);
    rig.Send (0xC3, 40);
    EXPECT_EQ (p.program, 0);
    // A part listening on another channel takes that channel's messages too.
    rig.Part (5).rxChannel = 3;
    // Part 3 takes this as well, because its control change gate is open again and its closed
    // volume gate does not cover controller 11.
    rig.Send (0xB3, 11, 50);
    EXPECT_EQ (rig.Part (5).GetController (11), 50);
    EXPECT_EQ (p.GetController (11), 50);
}

TEST (MidiPart, GmAndGsResetsAndUniversalMessages)
{
    MidiRig rig;
    rig.Send (0xB0, 0, 8);
    EXPECT_EQ (rig.Part (0).GetController (0), 8) << "GS mode after initialisation takes bank select";
    rig.SysEx ({ 0x7E, 0x7F, 0x09, 0x01, 0xF7 }); // GM System On
    EXPECT_EQ (rig.Part (0).GetController (0), 0);
    rig.Send (0xB0, 0, 8);
    EXPECT_EQ (rig.Part (0).GetController (0), 0) << "GM mode ignores bank select MSB";
    rig.Send (0xB0, 32, 3);
    EXPECT_EQ (rig.Part (0).GetController (32), 0) << "and takes every LSB as 0";
    EXPECT_EQ (rig.Part (9).rhythmMap, 1) << "channel 10 is the rhythm part";
    EXPECT_EQ (rig.Part (0).rhythmMap, 0);
    rig.module.GsReset();
    rig.Send (0xB0, 0, 8);
    EXPECT_EQ (rig.Part (0).GetController (0), 8);
    // A volume away from its default of 100 makes the reset visible.
    rig.Send (0xB0, 7, 5);
    rig.SysEx ({ 0x7E, 0x7F, 0x09, 0x02, 0xF7 }); // GM System Off resets the same way
    EXPECT_EQ (rig.Part (0).GetController (7), 100);
    EXPECT_EQ (rig.module.reverb->macro, 4);
    EXPECT_EQ (rig.module.chorus->macro, 2);

    rig.SysEx ({ 0x7F, 0x10, 0x04, 0x01, 0x00, 0x20, 0xF7 }); // another device
    EXPECT_EQ (rig.module.masterVolume[0], 127);
    // 0x7F addresses all devices. The volume comes low byte first, so the 0x20 is the high half,
    // and it must reach the parts as well as the module.
    rig.SysEx ({ 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x20, 0xF7 });
    EXPECT_EQ (rig.module.masterVolume[0], 0x20);
    EXPECT_EQ (rig.Part (4).masterVolume, 0x20);
    rig.SysEx ({ 0x7F, 0x7F, 0x04, 0x04, 0x00, 0x50, 0xF7 });
    EXPECT_EQ (rig.Part (4).masterKeyShift, 0x50);
}

TEST (MidiPart, AnyBytesAnswerZeroAndStayInTheTables)
{
    MidiRig rig;
    // Data bytes with the top bit set index nothing beyond the 128-entry tables.
    for (int status = 0; status < 256; ++status)
        for (int d : { 0x80, 0xFF, 0xC8, 0x7F, 0 })
        {
            // The exclusive-or gives the second byte a different value with the same top bit, for
            // example 0x80 with 0xD5 and 0x7F with 0x2A. Status values below 0x80, which are not
            // valid statuses, are sent too.
            const uint8_t data[3] = { (uint8_t) d, (uint8_t) (d ^ 0x55), 0 };
            MMidMsg m { (uint8_t) (status & 1), (uint8_t) status, data };
            EXPECT_EQ (rig.module.ChannelMessage (m), 0);
            MMidMsg none { 0, (uint8_t) status, nullptr };
            EXPECT_EQ (rig.module.ChannelMessage (none), 0);
        }
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 128; ++c)
            EXPECT_LE (rig.Part (i).controllers[c], 0xFF);
    // Short and odd system-exclusive messages are ignored.
    const std::vector<std::vector<uint8_t>> shortOnes {
        {}, { 0x7E }, { 0x7E, 0x7F }, { 0x7E, 0x7F, 0x09 }, { 0x7F, 0x7F, 0x04, 0x01 }, { 0x7F, 0x7F, 0x04, 0x01, 0x00 },
        { 0x41 }, { 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x41, 0xF7 }, { 0x43, 0x10 },
    };
    // The flood above may have left any volume, so a known one is set before checking that nothing
    // changes it.
    rig.Send (0xB0, 7, 33);
    for (auto bytes : shortOnes)
        rig.SysEx (bytes);
    EXPECT_EQ (rig.Part (0).GetController (7), 33);
    EXPECT_EQ (rig.module.masterVolume[0], 127);
    // The length claims five bytes but the pointer is null, so the length alone must not be
    // trusted.
    MMidSysEx null { 0, nullptr, 5 };
    EXPECT_EQ (rig.module.SystemExclusive (null), 0);
}
