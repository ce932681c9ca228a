// The "Track" element: every flag of the track under its own attribute, and a track
// written and read back into a reset track has every written field again.

#include "support/CheckedXmlOut.h"
#include "ModelTestSupport.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A track whose fields all differ from the reset's; the flag bytes take `bits` (and the
// record bit, which is not stored).
CTrack MakeTrack (uint8_t bits)
{
    CTrack t;
    // ReadBack resets its track with the same arguments, so a field left alone here starts out
    // equal on both sides, and one set below can match only by going through the XML.
    t.Reset (nullptr, 2, 0);
    t.SetName ("Violin");
    std::strcpy (t.abbr, "Vln.");
    std::strcpy (t.shortName, "V");
    t.SetOutputDevice (5);
    t.uniqueId = 17;
    t.trackType = 3;
    // Gives -3, 97, 197 up to 697: one negative value, and no two alike, so a lost sign or a
    // swapped slot shows.
    for (int i = 0; i < 8; ++i)
        t.soundId[0][i] = (int16_t) (100 * i - 3);
    t.imageIndex = 9;
    t.color = 77;
    // The record bit is on in each pattern, even 0x00, so that the comparison can tell that it was
    // left out of the XML.
    t.displayFlags = (uint8_t) (bits | CTrack::kRecord);
    // Three flags live in this byte: 0xa5 gives 0x05 and 0x5a gives 0x02, so the two patterns
    // still complement each other after the mask.
    t.staffFlags = (uint8_t) (bits & 0x07);
    t.drawFlags = bits;
    t.tabFlags = (uint8_t) (bits & 0x0f);
    t.nameHOffset = -40, t.nameVOffset = 12, t.abbrHOffset = 7, t.abbrVOffset = -8;
    t.sourceBus = 2, t.groupBus = 3, t.ksEnharmonic = 3;
    t.transposeSteps = -2, t.rangeHigh = 96, t.rangeLow = 40;
    t.clef = 4, t.transposeClef = 2, t.key = 11, t.staffSize = 18;
    t.capo = 3, t.numStrings = 6, t.lineMap = 0x5540;
    t.tabFont = TFontDesc { 0, 11, 2, 0 };
    // Six strings to match numStrings, then two zero slots; the comparison covers all eight bytes.
    const uint8_t tunings[8] = { 76, 71, 67, 62, 57, 52, 0, 0 };
    std::memcpy (t.tunings, tunings, 8);
    t.numVoices = 3;
    for (int v = 0; v < 3; ++v)
    {
        auto& voice = t.voices[v];
        // The values depend on v (ports 1, 2, 3; channels 9, 10, 11), so voices read back in the
        // wrong order do not compare equal.
        voice.port = v + 1, voice.libraryIndex = 4 + v, voice.channel = (uint8_t) (9 + v);
        voice.volume = 100, voice.pitch = -12, voice.pan = (int8_t) (10 * v);
        voice.reverb = 30, voice.chorus = 20, voice.expression = -1, voice.modulation = 5;
        // Both bytes of the patch id are non-zero, so one that came back cut to eight bits would
        // differ.
        voice.patchId = 0x0102 + v, voice.voiceSoloMute = (uint8_t) v;
        t.stemDirection[v] = v;
        std::strcpy (t.voiceNames[v], "voice");
    }
    // Part 12, for example, becomes { 47, 2, 2, 0, 9 }. The third value is negative for the first
    // ten parts, which tests the sign as well.
    for (int d = 0; d < CTrack::kNumDrumParts; ++d)
        t.drumMap[d] = TDrumPart { (int16_t) (35 + d), (int16_t) (d % 5), (int16_t) (d - 10), (int16_t) (d % 4),
                                   (int16_t) 9 };
    for (int i = 0; i < 16; ++i)
        t.dynamics[i] = 20 + 6 * i;
    t.volumeController = 11;
    return t;
}

CTrack ReadBack (const CTrack& original, juce::String* text = nullptr)
{
    XmlTree list ("Tracks");
    // WriteXml adds its element under the root of the list, which is why the track is fetched as
    // the first child both for the text and for reading.
    test::WriteChecked (*list.Root(), [&] (XmlOut& out) { original.WriteXml (out); });
    if (text != nullptr)
        *text = Text (*list.Root()->getFirstChildElement());
    CTrack back;
    // Reading leaves some flags as they were when their attribute is absent, so the track must
    // start from a known state.
    back.Reset (nullptr, 2, 0);
    back.ReadXml (*list.Root()->getFirstChildElement());
    return back;
}

// The order of arguments matters: `a` is the track that was written and `b` the one read. The
// record bit is masked out of `a` alone, and the count of stored voices is taken from `a`.
void ExpectSameStoredFields (const CTrack& a, const CTrack& b)
{
    EXPECT_EQ (a.GetName(), b.GetName());
    EXPECT_STREQ (a.abbr, b.abbr);
    EXPECT_STREQ (a.shortName, b.shortName);
    EXPECT_EQ (a.uniqueId, b.uniqueId);
    EXPECT_EQ (a.trackType, b.trackType);
    EXPECT_EQ (std::memcmp (a.soundId[0], b.soundId[0], sizeof a.soundId[0]), 0);
    EXPECT_EQ (a.imageIndex, b.imageIndex);
    EXPECT_EQ (a.color, b.color);
    // No mask on `b`: its record bit has to be clear. With the pattern 0x00 the left side is 0
    // although the record bit was set, so `b` must hold 0.
    EXPECT_EQ (a.displayFlags & ~CTrack::kRecord, b.displayFlags);
    EXPECT_EQ (a.staffFlags, b.staffFlags);
    EXPECT_EQ (a.drawFlags, b.drawFlags);
    EXPECT_EQ (a.tabFlags, b.tabFlags);
    EXPECT_EQ (a.nameHOffset, b.nameHOffset);
    EXPECT_EQ (a.nameVOffset, b.nameVOffset);
    EXPECT_EQ (a.abbrHOffset, b.abbrHOffset);
    EXPECT_EQ (a.abbrVOffset, b.abbrVOffset);
    EXPECT_EQ (a.sourceBus, b.sourceBus);
    EXPECT_EQ (a.groupBus, b.groupBus);
    EXPECT_EQ (a.ksEnharmonic, b.ksEnharmonic);
    EXPECT_EQ (a.transposeSteps, b.transposeSteps);
    EXPECT_EQ (a.rangeHigh, b.rangeHigh);
    EXPECT_EQ (a.rangeLow, b.rangeLow);
    EXPECT_EQ (a.clef, b.clef);
    EXPECT_EQ (a.transposeClef, b.transposeClef);
    EXPECT_EQ (a.key, b.key);
    EXPECT_EQ (a.staffSize, b.staffSize);
    EXPECT_EQ (a.capo, b.capo);
    EXPECT_EQ (a.numStrings, b.numStrings);
    EXPECT_EQ (a.lineMap, b.lineMap);
    EXPECT_EQ (a.tabFont, b.tabFont);
    EXPECT_EQ (std::memcmp (a.tunings, b.tunings, sizeof a.tunings), 0);
    EXPECT_EQ (a.numVoices, b.numVoices);
    // Runs over all voices, not just the counted ones, because the device id is expected to match
    // on voices past the count too.
    for (int v = 0; v < CTrack::kNumVoices; ++v)
    {
        // Packed records: their fields are compared by value.
        const auto &x = a.voices[v], &y = b.voices[v];
        // The unary plus makes a temporary int. EXPECT_EQ takes its arguments by reference, which
        // cannot bind to a packed field, and one-byte values would be printed as characters.
        EXPECT_EQ (+x.deviceId, +y.deviceId) << v;
        if (v >= a.numVoices)
            continue; // voices past the count are not stored
        EXPECT_EQ (+x.port, +y.port) << v;
        EXPECT_EQ (+x.libraryIndex, +y.libraryIndex) << v;
        EXPECT_EQ (+x.channel, +y.channel) << v;
        EXPECT_EQ (+x.volume, +y.volume) << v;
        EXPECT_EQ (+x.pitch, +y.pitch) << v;
        EXPECT_EQ (+x.pan, +y.pan) << v;
        EXPECT_EQ (+x.reverb, +y.reverb) << v;
        EXPECT_EQ (+x.chorus, +y.chorus) << v;
        EXPECT_EQ (+x.expression, +y.expression) << v;
        EXPECT_EQ (+x.modulation, +y.modulation) << v;
        EXPECT_EQ (+x.patchId, +y.patchId) << v;
        EXPECT_EQ (+x.voiceSoloMute, +y.voiceSoloMute) << v;
        EXPECT_EQ (a.stemDirection[v], b.stemDirection[v]) << v;
        EXPECT_STREQ (a.voiceNames[v], b.voiceNames[v]) << v;
    }
    EXPECT_EQ (std::memcmp (a.drumMap, b.drumMap, sizeof a.drumMap), 0);
    EXPECT_EQ (std::memcmp (a.dynamics, b.dynamics, sizeof a.dynamics), 0);
    EXPECT_EQ (a.volumeController, b.volumeController);
}
} // namespace

TEST (TrackXml, WrittenFieldsReadBackIntoAResetTrack)
{
    // Each flag bit is set in one pattern and clear in the other, so a bit that is not
    // stored, or stored under the wrong name, reads back as the reset's value in one.
    for (uint8_t bits : { (uint8_t) 0xa5, (uint8_t) 0x5a, (uint8_t) 0xff, (uint8_t) 0x00 })
    {
        // The cast makes the message show a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE (testing::Message() << "flags " << (int) bits);
        const auto original = MakeTrack (bits);
        juce::String text;
        const auto back = ReadBack (original, &text);
        ExpectSameStoredFields (original, back);
        // What was read writes the same element again.
        juce::String again;
        // The track returned is not needed, just the text of the second writing. This also catches
        // a written field that has no line in ExpectSameStoredFields but is lost in reading.
        ReadBack (back, &again);
        EXPECT_EQ (again, text);
    }
}

TEST (TrackXml, EveryFlagHasItsOwnAttributeInTheWrittenOrder)
{
    auto track = MakeTrack (0);
    // One "show" bit and one "hide" bit, set over a pattern of 0, to see both ways a bit is turned
    // into an attribute.
    track.staffFlags = CTrack::kShowPartName | CTrack::kHideGuitarFrames;
    XmlTree list ("Tracks");
    test::WriteChecked (*list.Root(), [&] (XmlOut& out) { track.WriteXml (out); });
    const auto& e = *list.Root()->getFirstChildElement();
    // Joins the attribute names in the order they stand in the element. Names hold no spaces, so
    // comparing the joined text compares the order too.
    const auto names = [] (const XmlNode& n) {
        juce::StringArray out;
        for (int i = 0; i < n.getNumAttributes(); ++i)
            out.add (n.getAttributeName (i));
        return out.joinIntoString (" ");
    };
    EXPECT_TRUE (names (e).endsWith ("imageIndex color showPartName")) << names (e);
    EXPECT_EQ (e.getIntAttribute ("showPartName"), 1);
    const auto* settings = e.getChildByName ("Settings");
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (names (*settings).contains ("sourceBus groupBus hideKeySigs ksEnharmonic transposeSteps"))
        << names (*settings);
    const auto* staff = e.getChildByName ("Staff");
    ASSERT_NE (staff, nullptr);
    // The whole list is compared, so a new, missing or moved attribute of the staff fails here;
    // the checks on the track and its settings look at a part of theirs.
    EXPECT_EQ (names (*staff), "clef transposeClef key staffSize drawLegers drawClefs drawMeters drawKeySigs drawBarline "
                               "drawFillRests drawFlatBeams hideSingleClefs stemsOutsideStaff transparentTab tabRhythms "
                               "showTuning capo numStrings showGuitarFrames lineMap tabFont tunings");
    // The bit says hide and the attribute says show, so the set bit is written as 0. An absent
    // attribute would read as 0 as well; the list of names above rules that out.
    EXPECT_EQ (staff->getIntAttribute ("showGuitarFrames"), 0);
}

TEST (TrackXml, FlagsMissingFromTheElement)
{
    // "showPartName" absent: off; "hideKeySigs" and "showGuitarFrames" absent: as the
    // track was; "showGuitarFrames" present sets the hide bit to its negation.
    struct Case
    {
        const char* element;
        uint8_t before, after;
    };
    // Bit 0x02 is the part name: without its attribute 0x07 becomes 0x05, and with it 0x00 becomes
    // 0x02. Bits 0x01 and 0x04 are the two hide flags, which the last two rows clear and set
    // together. The first row also has no child elements at all, and the last takes "yes" as true.
    const Case cases[] = {
        { "<Track/>", 0x07, 0x05 },
        { "<Track showPartName=\"1\"><Settings/><Staff/></Track>", 0x00, 0x02 },
        { "<Track><Settings hideKeySigs=\"0\"/><Staff showGuitarFrames=\"1\"/></Track>", 0x05, 0x00 },
        { "<Track><Settings hideKeySigs=\"yes\"/><Staff showGuitarFrames=\"0\"/></Track>", 0x00, 0x05 },
    };
    for (const auto& c : cases)
    {
        auto tree = XmlTree::FromText (c.element);
        ASSERT_NE (tree, nullptr) << c.element;
        CTrack t;
        t.Reset (nullptr, 0, 0);
        // Set after the reset, so that these are the flags ReadXml starts from.
        t.staffFlags = c.before;
        t.ReadXml (*tree);
        EXPECT_EQ (t.staffFlags, c.after) << c.element;
    }
}
