// Item records of older binary score files opened through the score file: hairpins,
// tuplets, the bend family, bar numbers, chord frames and notes come to the present
// records, and a saved score reopens to the same XML.

#include "support/BinaryScoreFixture.h"

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/BarNumber.h"
#include "items/Bend.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Pedal.h"
#include "items/Tuplet.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"
#include "settings/FontTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace kantorel;
using kantorel::test::TBinaryScore;
using kantorel::test::TBytes;

namespace
{
// Adds nothing to the shared fixture: the type gives these tests a suite name of their own and
// takes Open, Files and ExpectRoundTrip from its base.
struct ItemLegacyFile : test::BinaryScoreFixture
{
};

// Builds the smallest score these tests need, with the given records in cell { 0, 0 }, which
// CellItems reads back by its default track and bar. The version set here must be the one the
// records were built for, since the layout of a stored record depends on it.
TBinaryScore WithCell (std::vector<TBytes> records, int version = 1056)
{
    TBinaryScore s;
    s.version = version;
    // The minimum version never exceeds the file's own: 1056 gives 1024, while 900 gives 900.
    s.minVersion = std::min (version, 1024);
    s.bars = 2;
    // The one system holds both bars, so this count has to stay equal to s.bars. The bar number
    // test relies on the second bar.
    s.systems[0].numBars = 2;
    s.cells[{ 0, 0 }] = std::move (records);
    return s;
}

// The live items of a buffer of one type, in buffer order.
template <class T>
std::vector<const T*> ItemsOf (CItemBuffer& items, int type)
{
    // The type number alone decides the cast, so the caller must pair T with the right type;
    // nothing here checks it. Bends and pedal lines are both read as CBend this way. The pointers
    // refer to the buffer's own items and hold only while the buffer lives and stays unchanged.
    std::vector<const T*> found;
    items.ForEachLive ([&] (CBarItem& i) {
        if (i.type == type)
            found.push_back (reinterpret_cast<const T*> (&i));
    });
    return found;
}

// The track and the bar must exist in the score. The result borrows from the score, so a test
// finishes with the pointers before it opens anything else into that score.
template <class T>
std::vector<const T*> CellItems (CScore& score, int type, int track = 0, int bar = 0)
{
    return ItemsOf<T> (score.GetTracks()[track].GetTrkBar (bar)->Items(), type);
}
} // namespace

// One set of stored values is written in the layout of three versions, so the differences between
// the rows of the table come from the version alone.
TEST_F (ItemLegacyFile, HairpinsComeToThePresentRecordAndSurviveASave)
{
    test::TStoredHairpin stored;
    stored.type = 1;
    stored.playType = 2;
    stored.useText = stored.hasDash = stored.allVoices = true;
    // Offsets are stored in old units, and 6 old units are 25 present ones. 24 therefore becomes
    // 100, and 12 becomes 50.
    stored.vOffset = 24;
    stored.fontFamily = 3;
    stored.fontSize = 14;
    // Stored texts are Latin-1, one byte for the accented letter; the expected text below has the
    // same letter as two UTF-8 bytes. The hex escape ends at the 's' because that is no hex digit.
    stored.text = "cr\xe9sc.";
    stored.dynTypes[0] = 4;
    // Entry 0 comes back as the first horizontal offset (12 becomes 50) and entry 3 as the first
    // vertical one (-24 becomes -100).
    stored.dynOffsets[0] = 12;
    stored.dynOffsets[3] = -24;
    struct Case
    {
        int version;
        int playType, controller;
        // Before 4.0 the even places hold 40, 50, 60 and 70, and each odd place is the midpoint of
        // its neighbours, as in (40 + 50) / 2 = 45.
        std::vector<int> values;
        const char* text;
        // The stored 24 comes to 100, and the 1056 and 900 rows then move up by a further 400, to
        // -300; the 700 row stays at 100. The three dynamic fields stay zero before 4.0, although
        // the test fills them in.
        int vOffset, dynType, dynH, dynV;
    };
    // From 4.0 on the stored fields as they are (a play type past the controller is the
    // controller); before it the play type of the old table, four values spread over
    // seven, and the default text for a text hairpin.
    const Case cases[] = {
        { 1056, 1, 11, { 40, 50, 60, 70, 80, 90, 100 }, "cr\xc3\xa9sc.", 100 - 400, 4, 50, -100 },
        { 900, 1, 1, { 40, 45, 50, 55, 60, 65, 70 }, "decresc.", 100 - 400, 0, 0, 0 },
        { 700, 1, 1, { 40, 45, 50, 55, 60, 65, 70 }, "decresc.", 100, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        CScore score;
        // The body, the record header and the file all take the same c.version. If one differed,
        // the reader would look for fields where the writer had not put them. ASSERT stops the
        // test here, because the later lines index into the opened score.
        ASSERT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kHairpin, test::StoredHairpinBody (stored, c.version), 240, 128, c.version) }, c.version)), kOpenOk)
            << Files().lastError;
        const auto hairpins = CellItems<CHairpin> (score, ItemType::kHairpin);
        ASSERT_EQ (hairpins.size(), 1u);
        const auto& h = *hairpins[0];
        EXPECT_EQ (h.size, CHairpin::kSize);
        EXPECT_EQ (h.clock, 240);
        EXPECT_EQ (h.slot, 128);
        EXPECT_EQ (h.type, 1);
        EXPECT_EQ (h.useText, 1);
        EXPECT_EQ (h.hasDash, 1);
        EXPECT_EQ (h.isBoth, 0);
        EXPECT_EQ (h.allVoices, 1);
        EXPECT_EQ (h.playType, c.playType);
        EXPECT_EQ (h.controller, c.controller);
        EXPECT_EQ (h.vOffset, c.vOffset);
        // The offsets and end position checked from here to endHOffset are not set in this test.
        // They come from the support code that builds the record, so a change there changes these
        // expectations too.
        EXPECT_EQ (h.topVOffset, 50);
        EXPECT_EQ (h.botVOffset, 50);
        EXPECT_EQ (h.endBar, 1);
        EXPECT_EQ (h.endSlot, 512);
        EXPECT_EQ (h.endHOffset, 100);
        EXPECT_EQ (std::vector<int> (h.values, h.values + 7), c.values);
        // The bytes are wrapped as UTF-8 because a juce::String made from a plain char pointer
        // expects ASCII and would not read the accented letter correctly.
        EXPECT_EQ (h.GetText(), juce::String (juce::CharPointer_UTF8 (c.text)));
        EXPECT_EQ (h.dynType[0], c.dynType);
        EXPECT_EQ (h.dynHOffset[0], c.dynH);
        EXPECT_EQ (h.dynVOffset[0], c.dynV);
        EXPECT_EQ (h.repelHOffset, 0);
        // For 1056 the stored size 14 becomes 9.8 and rounds to 10. The older rows expect the
        // default text font's size, whatever size was stored.
        if (c.version >= 1024)
            EXPECT_EQ (h.font.size, 10); // sizes of files before 5.0 scaled by 0.7
        else
            EXPECT_EQ (h.font.size, FontTable().defaultTextFont.size);
        // The round trip compares only the opened score with its saved form. A value converted
        // wrongly but saved faithfully would pass it, so the field checks above are needed as
        // well.
        ExpectRoundTrip (score);
    }
}

// Six tuplets share one cell and the same stored number offset; only the flags and the side
// differ, so each row shows the shift of one form. Without a bracket or slur the number moves by
// 50 either way, with one it moves by 87 above or -84 below, and a broken bracket leaves it at 50.
TEST_F (ItemLegacyFile, TupletsMoveTheirNumberByTheirForm)
{
    struct Case
    {
        uint8_t flags;
        bool above;
        int numberVOffset;
    };
    // The stored number offset of 12 old units is 50; the form moves it.
    const Case cases[] = {
        { 0, true, 50 - 50 },
        { 0, false, 50 + 50 },
        { CTuplet::kHasBracket, true, 50 + 87 },
        { CTuplet::kHasBracket, false, 50 - 84 },
        { CTuplet::kHasSlur, false, 50 - 84 },
        { CTuplet::kHasBracket | CTuplet::kBreakIt, true, 50 },
    };
    std::vector<TBytes> records;
    // Clocks rise from 10 to 60, which keeps the tuplets in the order of the table. The checks
    // below match them to their cases by index.
    int clock = 0;
    for (const auto& c : cases)
        records.push_back (test::StoredBody (ItemType::kTuplet, test::StoredTupletBody (c.flags, c.above, c.above ? 24 : -24, 6, 12), clock += 10));
    CScore score;
    ASSERT_EQ (Open (score, WithCell (records)), kOpenOk) << Files().lastError;
    const auto tuplets = CellItems<CTuplet> (score, ItemType::kTuplet);
    // This must be an ASSERT: the loop uses the same index for tuplets and cases, and a surplus
    // item would read past the table.
    ASSERT_EQ (tuplets.size(), std::size (cases));
    for (size_t i = 0; i < tuplets.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& t = *tuplets[i];
        EXPECT_EQ (t.size, CTuplet::kSize);
        // The form moves the number only; the flags themselves come through unchanged, the break
        // flag included.
        EXPECT_EQ (t.tupletFlags, cases[i].flags);
        EXPECT_EQ (t.height, cases[i].above ? 100 : -100);
        EXPECT_EQ (t.numberHOffset, 25);
        EXPECT_EQ (t.numberVOffset, cases[i].numberVOffset);
        EXPECT_EQ (t.tupletTop, 3);
        EXPECT_EQ (t.tupletBot, 2);
        EXPECT_EQ (t.endSlot, 900);
        EXPECT_EQ (t.style, 0);
    }
    ExpectRoundTrip (score);
}

TEST_F (ItemLegacyFile, BendsAndPedalLinesBringTheirPointsAndPlayback)
{
    // Each point lists its bar, amount, slot, vertical offset and the two text offsets, the last
    // three in old units. The first point's 12, 24 and -12 come back as 50, 100 and -50.
    const std::vector<test::TStoredBendPoint> points { { 0, 2, 300, 12, 24, -12 }, { 1, -1, 64, 0, 6, 0 } };
    for (const int version : { 1056, 900 })
    {
        SCOPED_TRACE (version);
        CScore score;
        // One body serves both records, since bends and pedal lines share a layout. The loop below
        // can therefore expect identical fields for the two types.
        const auto body = test::StoredBendBody (5, 3, points, 12, 36, version);
        ASSERT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kBend, body, 0, 0, version),
                                            test::StoredBody (ItemType::kPedal, body, 10, 0, version) },
                                          version)),
                   kOpenOk)
            << Files().lastError;
        for (const int type : { (int) ItemType::kBend, (int) ItemType::kPedal })
        {
            SCOPED_TRACE (type);
            const auto bends = CellItems<CBend> (score, type);
            ASSERT_EQ (bends.size(), 1u);
            const auto& b = *bends[0];
            EXPECT_EQ (b.bendKind, 5);
            EXPECT_EQ (b.amount, 3);
            ASSERT_EQ (b.numMidPoints, 2);
            // A record is as long as its points plus nine more point sizes, so two points make
            // eleven. A wrong count would also shift whatever record follows it.
            EXPECT_EQ (b.size, (2 + 9) * CBend::kPointSize);
            EXPECT_EQ (b.endSlot, 256);
            EXPECT_EQ (b.startHOffset, 50);
            EXPECT_EQ (b.txHOffset, 50);
            // 36 old units come to 150, and 32 is then taken off, which leaves 118.
            EXPECT_EQ (b.txVOffset, 150 - 32);
            EXPECT_EQ (b.reserved, 0);
            const auto* p0 = b.GetPoint (0);
            const auto* p1 = b.GetPoint (1);
            ASSERT_NE (p0, nullptr);
            ASSERT_NE (p1, nullptr);
            EXPECT_EQ (p0->amount, 2);
            EXPECT_EQ (p0->slot, 300);
            EXPECT_EQ (p0->vOffset, 50);
            EXPECT_EQ (p0->txHOffset, 100);
            EXPECT_EQ (p0->txVOffset, -50);
            EXPECT_EQ (p1->bar, 1);
            EXPECT_EQ (p1->amount, -1);
            EXPECT_EQ (p1->txHOffset, 25);
            // The playback record: stored from 4.0 on, opened (with the older timing)
            // before it.
            const auto* words = reinterpret_cast<const int16_t*> (b.Bytes() + 74);
            // words starts at byte 74 of the record, so words[3] lies at byte 80. From 4.0 on the
            // two hold the stored 1 and 4; for 900 both are zero and the first clock offset is -10
            // instead.
            EXPECT_EQ (words[0], version >= 1024 ? 1 : 0);
            EXPECT_EQ (words[3], version >= 1024 ? 4 : 0);
            EXPECT_EQ (b.playback.offsetClock0, version >= 1024 ? 0 : -10);
        }
        ExpectRoundTrip (score);
    }
}

// The last argument overrides the count written into the record, while the points actually stored
// stay as given. A count of 40 over one point would make the reader run past the record's end; -1
// would slip through a test of the upper limit alone, so both are tried, each on one of the two
// types sharing the layout.
TEST_F (ItemLegacyFile, APointCountPastTheRecordRefusesTheFile)
{
    CScore score;
    const auto body = test::StoredBendBody (0, 0, std::vector<test::TStoredBendPoint> (1), 0, 0, 1056, 40);
    EXPECT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kBend, body) })), kOpenUnknownType);
    const auto negative = test::StoredBendBody (0, 0, {}, 0, 0, 1056, -1);
    EXPECT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kPedal, negative) })), kOpenUnknownType);
}

// Bar numbers belong to the conductor items, stored by bar and not in a track's cell. They are
// therefore read through GetBars() with ItemsOf, and the cell itself stays empty.
TEST_F (ItemLegacyFile, BarNumbersReadTheirStoredFields)
{
    TBinaryScore s = WithCell ({});
    // Stored intervals 0, 1 and 5: below 2 is every bar.
    s.conductorItems[0] = { test::StoredBody (ItemType::kBarNumber, test::StoredBarNumberBody (0, 2, 0, 24, 12)) };
    // The last argument replaces the enclosure's thickness, which is 16 in the first record. Two
    // different values show that the field is read and not filled with a default.
    s.conductorItems[1] = { test::StoredBody (ItemType::kBarNumber, test::StoredBarNumberBody (0, 1, 5, -6, 0, 4)) };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto first = ItemsOf<CBarNumber> (score.GetBars()[0].Items(), ItemType::kBarNumber);
    const auto second = ItemsOf<CBarNumber> (score.GetBars()[1].Items(), ItemType::kBarNumber);
    ASSERT_EQ (first.size(), 1u);
    ASSERT_EQ (second.size(), 1u);
    const auto& n = *first[0];
    EXPECT_EQ (n.size, CBarNumber::kSize);
    EXPECT_TRUE (n.ShowsEnclosure());
    EXPECT_FALSE (n.UsesChar());
    EXPECT_TRUE (n.DoublesUp());
    EXPECT_EQ (n.Justification(), 1);
    EXPECT_EQ (n.Position(), 2);
    EXPECT_EQ (n.showType, 2);
    EXPECT_EQ (n.startChar, 'a');
    EXPECT_EQ (n.hOffset, 100);
    EXPECT_EQ (n.vOffset, 50);
    EXPECT_EQ (n.numberOffset, 3);
    // The stored interval 0 is raised to 1, while the second record's 5 stays as it is.
    EXPECT_EQ (n.interval, 1);
    EXPECT_EQ (n.prefix0, '#');
    EXPECT_EQ (n.font.size, 10);
    EXPECT_EQ (n.font.style, 1);
    EXPECT_EQ (n.enclosure.kind, 1);
    EXPECT_EQ (n.enclosure.widthMargin, 25);
    EXPECT_EQ (n.enclosure.heightMargin, 50);
    EXPECT_EQ (n.enclosure.xOffset, 0);
    EXPECT_EQ (n.enclosure.yOffset, 0);
    EXPECT_EQ (n.enclosure.thickness, 16);
    EXPECT_EQ (second[0]->interval, 5);
    EXPECT_EQ (second[0]->hOffset, -25);
    EXPECT_EQ (second[0]->enclosure.thickness, 4);
    ExpectRoundTrip (score);
}

TEST_F (ItemLegacyFile, ChordFramesOfFilesBefore4MapTheirKinds)
{
    struct Case
    {
        int version, kind, expectedKind, duration, frets;
    };
    // Kind 4 appears under both versions on purpose: the body builder takes no version, so the
    // stored body is the same, and the version alone turns kind 4 into 14 and the duration 960
    // into 480.
    const Case cases[] = {
        { 1056, 4, 4, 960, 0 },   // present kinds and duration as stored; a 4.x file keeps its fret count
        { 900, 4, 14, 480, 4 },   // the old kind table; fret count 4
        { 900, 12, 3, 480, 4 },
        { 900, 13, 13, 480, 4 },  // beyond the table: as stored
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        CScore score;
        ASSERT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kGuitarFrame, test::StoredGuitarFrameBody (2, c.kind, 7, 0, 24, -12), 0, 0, c.version) }, c.version)),
                   kOpenOk)
            << Files().lastError;
        const auto frames = CellItems<CGuitarFrame> (score, ItemType::kGuitarFrame);
        ASSERT_EQ (frames.size(), 1u);
        const auto& f = *frames[0];
        EXPECT_EQ (f.size, CGuitarFrame::kSize);
        EXPECT_EQ (f.root, 2);
        EXPECT_EQ (f.bass, 7);
        EXPECT_EQ (f.type, c.expectedKind);
        // The two bytes differ, so a read in the wrong byte order would show up as 0x2301.
        EXPECT_EQ (f.uniqueID, 0x0123);
        EXPECT_EQ (f.hOffset, 100);
        EXPECT_EQ (f.vOffset, -50);
        EXPECT_EQ (f.duration, c.duration);
        // A 0 in the table stands for the default of 4, so every row expects four frets.
        EXPECT_EQ (f.numFrets, c.frets == 0 ? 4 : c.frets); // files before 5.0 get the default
        EXPECT_EQ (f.GetText(), "C");
        ExpectRoundTrip (score);
    }
}

namespace
{
// Builds the 16 stored bytes of one head. The type sits above the two lowest bits of byte 0, and
// the position is a signed byte, so -3 is stored as 0xfd. Clocks and offset go low byte first: 480
// gives e0 01, and -10 gives f6 ff. The bytes not set here stay zero.
std::array<uint8_t, 16> Head (int headType, uint8_t b1, uint8_t b2, uint8_t b3, int sPos, int pitch, int clocks, int offset)
{
    std::array<uint8_t, 16> h {};
    h[0] = (uint8_t) (headType << 2);
    h[1] = b1, h[2] = b2, h[3] = b3;
    h[4] = 24, h[5] = (uint8_t) (int8_t) sPos, h[7] = (uint8_t) pitch, h[8] = 90, h[9] = 64;
    h[12] = (uint8_t) clocks, h[13] = (uint8_t) (clocks >> 8);
    h[14] = (uint8_t) offset, h[15] = (uint8_t) (offset >> 8);
    return h;
}
// A stored mark of 40 bytes of the old kind.
TBytes StoredMark (int kind)
{
    // The leading number is the mark's whole length, itself included: 2 + 1 + 1 + 2 + 2 + 32 = 40.
    // The zero bytes must change with it if the length ever does.
    TBytes m;
    return m.Short (40).Byte (kind).Byte (0).Short (0).Short (0).Zeros (32);
}
} // namespace

TEST_F (ItemLegacyFile, NotesBringTheirStemFlagsAndHeads)
{
    // A quarter note, stem up and three quarter spaces shorter, hidden stem, recorded,
    // slur start and bend end; a tied head with its accidental shown and a second head.
    const uint8_t stem = (uint8_t) (1 | ((-3 << 1) & 0xfe));
    const auto heads = std::vector<std::array<uint8_t, 16>> {
        Head (2, 0x08 | 0x10, 0x01 | (1 << 5), 0x04 | (2 << 5) | 0x01, -3, 62, 480, -10),
        Head (0, 0, 0, 0, 1, 69, 240, 0),
    };
    TBytes marks;
    marks.Bytes (StoredMark (38));
    // The value byte packs the duration index into its top four bits and the number of marks from
    // bit 1 up, so (4 << 4) | (1 << 1) announces exactly the one mark passed at the end.
    const auto body = test::StoredNoteBody (CRawHead::kIsRhythmic, (4 << 4) | (1 << 1), stem,
                                            CRawNote::kHideStem | CRawNote::kWasRecorded, CRawNote::kStartSlur | CRawNote::kEndBend, heads, marks);
    CScore score;
    ASSERT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kRawNote, body, 0, 0) })), kOpenOk) << Files().lastError;
    const auto notes = CellItems<CRawNote> (score, ItemType::kRawNote);
    ASSERT_EQ (notes.size(), 1u);
    const auto& n = *notes[0];
    EXPECT_TRUE (n.IsStemUp());
    // The stem byte is 0xfb: bit 0 says the stem is up, and the seven bits above it hold the
    // signed height -3.
    EXPECT_EQ (n.GetStemHeight(), -3);
    EXPECT_TRUE (n.HasFlag (CRawNote::kHideStem));
    EXPECT_TRUE (n.IsRecorded());
    EXPECT_FALSE (n.IsTablature());
    EXPECT_TRUE (n.IsSlurStart());
    EXPECT_TRUE (n.HasLine (CRawNote::kEndBend));
    EXPECT_FALSE (n.IsSlurEnd());
    ASSERT_EQ (n.GetHeadCount(), 2);
    const auto& h = n.Head (0);
    EXPECT_EQ (h.GetHeadType(), 2);
    EXPECT_TRUE (h.TieOut());
    EXPECT_FALSE (h.TieIn());
    EXPECT_EQ (h.GetHOffset(), 1);
    EXPECT_TRUE (h.SlideIn());
    EXPECT_EQ (h.GetStaff(), 0) << "the head's second staff is cleared: its track has one staff";
    EXPECT_EQ (h.GetDotVOffset(), 1);
    EXPECT_TRUE (h.ShowAcc());
    EXPECT_EQ (h.GetAccidental(), 2);
    // Unlike the item offsets, this one is not rescaled: the 24 put into byte 4 by Head comes back
    // as 24.
    EXPECT_EQ (h.accOffset, 24);
    EXPECT_EQ (h.sPos, -3);
    EXPECT_EQ (h.pitch, 62);
    EXPECT_EQ (h.onVelocity, 90);
    EXPECT_EQ (h.clocks, 480);
    EXPECT_EQ (h.offsetTime, -10);
    EXPECT_EQ (n.Head (1).pitch, 69);
    EXPECT_EQ (n.Head (1).clocks, 240);
    ASSERT_EQ (n.GetMarkCount(), 1);
    // The old kind 38 moves up by one in the present numbering.
    EXPECT_EQ (n.GetMark (0)->kind, 39);
    // Two heads of 16 bytes and one mark of 40 follow the fixed part, 72 bytes in all.
    EXPECT_EQ (n.size, CRawNote::kFixedPart + 2 * 16 + 40);
    ExpectRoundTrip (score);
}

TEST_F (ItemLegacyFile, NoteFixupsFollowTheVersionOfTheFileBeingLoaded)
{
    // A grace eighth with a mark of kind 4: files before 4.2 (1026) make grace notes
    // eighths of index 4, files before 4.16 (1040) turn on the mark's fourth flag. The
    // reader's fix-up level (1024 for every file from 4.0 on) must not stand in for the
    // version.
    struct Case
    {
        int version, index;
        bool markFlag;
    };
    // 1030 lies between the two limits: it is past 1026, so the index stays 5, but below 1040, so
    // the flag is turned on. Were the fix-up level 1024 used in place of the version, all three
    // rows would give index 4 and a set flag, and the first two would fail.
    for (const Case c : { Case { 1056, 5, false }, Case { 1030, 5, true }, Case { 1024, 4, true } })
    {
        SCOPED_TRACE (c.version);
        TBytes marks;
        marks.Bytes (StoredMark (4));
        const auto body = test::StoredNoteBody (CRawHead::kIsRhythmic | CRawHead::kIsGrace, (5 << 4) | (1 << 1), 1, 0, 0,
                                                { Head (0, 0, 0, 0, 0, 60, 240, 0) }, marks);
        CScore score;
        ASSERT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kRawNote, body) }, c.version)), kOpenOk) << Files().lastError;
        const auto notes = CellItems<CRawNote> (score, ItemType::kRawNote);
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0]->GetIndex(), c.index);
        ASSERT_EQ (notes[0]->GetMarkCount(), 1);
        EXPECT_EQ (notes[0]->GetMark (0)->Has (TNoteMark::kBit4), c.markFlag);
    }
}

TEST_F (ItemLegacyFile, AHeadCountPastTheRecordRefusesTheFile)
{
    auto body = test::StoredNoteBody (CRawHead::kIsRhythmic, 4 << 4, 1, 0, 0, { Head (0, 0, 0, 0, 0, 60, 240, 0) });
    // Byte 7 of the body is the head count. Changing it in place leaves the length alone, so the
    // record claims 9 * 16 = 144 bytes of heads and has 16. This has to happen before StoredBody
    // wraps the body.
    body.block[7] = 9; // nine heads in a record of one
    CScore score;
    EXPECT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kRawNote, body) })), kOpenUnknownType);
}

TEST_F (ItemLegacyFile, NotesWithoutAValuedDurationAreQuarters)
{
    // A duration index without a value becomes a quarter, as the score file reads it.
    const auto noValue = test::StoredNoteBody (CRawHead::kIsRhythmic, 14 << 4, 1, 0, 0, { Head (0, 0, 0, 0, 0, 60, 240, 0) });
    CScore score;
    // An index of 14 does not refuse the file, unlike a head count that does not fit: the note is
    // kept and its index replaced by 3.
    ASSERT_EQ (Open (score, WithCell ({ test::StoredBody (ItemType::kRawNote, noValue, 0) })), kOpenOk) << Files().lastError;
    const auto notes = CellItems<CRawNote> (score, ItemType::kRawNote);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0]->GetIndex(), 3);
    ExpectRoundTrip (score);
}

// Writes the writer's records of these classes as fuzz seeds into the folder
// KANTOREL_WRITE_SEEDS names (run by hand with --gtest_also_run_disabled_tests): whole
// files for the binary score target, a cell chunk for the cell target.
TEST_F (ItemLegacyFile, DISABLED_WritesFuzzSeeds)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KANTOREL_WRITE_SEEDS", {});
    // Without the variable the folder name is empty, and the test stops before it builds any path
    // from it.
    ASSERT_TRUE (folder.isNotEmpty());
    const juce::File out (folder);
    test::TStoredHairpin hairpin;
    hairpin.useText = true;
    hairpin.text = "cresc.";
    // Builds the records anew for each call, because their layout depends on the version. The
    // clocks rise from 0 to 50 in the order of the list.
    const auto records = [&] (int version)
    {
        return std::vector<TBytes> {
            test::StoredBody (ItemType::kHairpin, test::StoredHairpinBody (hairpin, version), 0, 0, version),
            test::StoredBody (ItemType::kTuplet, test::StoredTupletBody (CTuplet::kHasBracket, true, 24, 0, 12), 10, 0, version),
            test::StoredBody (ItemType::kBend, test::StoredBendBody (1, 2, { { 0, 1, 64, 0, 0, 0 } }, 0, 12, version), 20, 0, version),
            test::StoredBody (ItemType::kPedal, test::StoredBendBody (0, 0, { { 0, 0, 512, 0, 0, 0 } }, 0, 0, version), 30, 0, version),
            test::StoredBody (ItemType::kGuitarFrame, test::StoredGuitarFrameBody (0, 3, 0, 5, 0, 0), 40, 0, version),
            test::StoredBody (ItemType::kRawNote, test::StoredNoteBody (CRawHead::kIsRhythmic, (4 << 4) | (1 << 1), 1, 0, 0, { Head (2, 8, 0, 4, 0, 60, 480, 0) }, StoredMark (38)), 50, 0, version),
        };
    };
    int k = 0;
    for (const int version : { 1056, 900 })
    {
        auto s = WithCell (records (version), version);
        // The bar number goes with the conductor items of the second bar, so only the whole-file
        // seed contains one; the cell chunk below has just the six cell records.
        s.conductorItems[1] = { test::StoredBody (ItemType::kBarNumber, test::StoredBarNumberBody (0, 1, 2, 0, 0), 0, 0, version) };
        const auto file = test::WriteBinaryScore (s);
        out.getChildFile ("binary_score/lines-and-frames-" + juce::String (k)).replaceWithData (file.block.getData(), file.block.getSize());
        TBytes cell;
        cell.Byte (0);
        TBytes body;
        // The chunk's body starts with the number of records, and the records then follow one
        // after another without separators. The count is taken from the same list, so it stays
        // right when a record is added.
        body.Short ((int) records (version).size());
        for (const auto& r : records (version))
            body.Bytes (r);
        cell.Chunk ("BDAT", body);
        out.getChildFile ("legacy_cell/lines-and-frames-" + juce::String (k)).replaceWithData (cell.block.getData(), cell.block.getSize());
        ++k;
    }
}
