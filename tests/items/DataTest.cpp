/*
 * Checks the MIDI data items, which keep their two data bytes in the slot word where other bar
 * items keep a position. Pitch bend spreads its value over both bytes, a controller has its number
 * in the low byte and its value in the high one, and a patch change uses the low byte alone.
 */
#include "support/FakeItemContext.h"
#include "support/CheckedXmlOut.h"
#include "items/Data.h"
#include "items/SymbolItemOps.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (Data, PitchBendStoresItsValueBiasedInTwoSevenBitBytes)
{
    CData d{};
    d.InitData (CData::kPitchBend, 0);
    struct Case
    {
        int value, high, low;
    };
    // The value is stored plus 8192 and split at seven bits: 100 becomes 8292 = 64 * 128 + 100,
    // and -1 becomes 8191 = 63 * 128 + 127.
    const Case cases[] = {{0, 64, 0},    {-8192, 0, 0},  {8191, 127, 127},
                          {-1, 63, 127}, {100, 64, 100}, {20000, 127, 127}}; // beyond the range: held to it
    for (const auto& c : cases)
    {
        kDataOps.SetValue (d, c.value);
        EXPECT_EQ (d.GetDataHigh(), c.high) << c.value;
        EXPECT_EQ ((uint16_t) d.slot & 0xff, c.low) << c.value;
        EXPECT_EQ (kDataOps.GetValue (d), std::clamp (c.value, -8192, 8191));
    }
}

TEST (Data, ControllerAndSingleByteEvents)
{
    CData c{};
    c.InitData (CData::kController, 240);
    c.SetDataBytes (7, 0);
    kDataOps.SetValue (c, 100);
    // Value 100 in the high byte and controller 7 in the low one: 100 * 256 + 7 = 25607.
    EXPECT_EQ (c.slot, 25607);
    EXPECT_EQ (kDataOps.GetMidiController (c), 7);
    EXPECT_EQ (kDataOps.GetMidiControllerValue (c), 100);
    EXPECT_TRUE (kDataOps.SendsController (c, 7));
    EXPECT_FALSE (kDataOps.SendsController (c, 10));

    CData p{};
    p.InitData (CData::kPatchChange, 0);
    p.SetDataBytes (0, 9);
    kDataOps.SetValue (p, 41);
    EXPECT_EQ (kDataOps.GetValue (p), 41);
    EXPECT_EQ (p.GetDataHigh(), 9); // kept
    // The number matches the patch, but a patch change is no controller event.
    EXPECT_FALSE (kDataOps.SendsController (p, 41));
    p.SetDataByte (5);
    EXPECT_EQ (kDataOps.GetValue (p), 5);

    // Never hit, never drawn, never nudged: the slot word is data.
    EXPECT_FALSE (kDataOps.HitTest (p, {0, 0}, test::FakeContext()));
    // Moving the slot as a position would change the patch number.
    kDataOps.Nudge (p, 3, 3, test::FakeContext());
    EXPECT_EQ (kDataOps.GetValue (p), 5);
    EXPECT_EQ (p.GetDataHigh(), 9);

    // XML is the bar-item attributes alone; the data travels in "slot".
    XmlTree eTree ("PatchChange");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { kDataOps.WriteXml (p, out); });
    CData back{};
    back.InitData (CData::kPatchChange, 0);
    kDataOps.ReadXml (back, e);
    EXPECT_EQ (back.slot, p.slot);
}
