/*
 * Checks the conversions that run while an older binary score is opened, by building such files in
 * memory and looking at the score that results. A test usually starts from Tracks, places stored
 * items in cells and extra chunks in optional, and passes the whole to the fixture's Open; several
 * then have ExpectRoundTrip examine the loaded score. Note marks and plug-in text are also checked
 * by calling their conversion functions directly on bytes. Playback services, the playback link
 * and the batch flag are shared between tests, so what a test sets there lasts until the fixture's
 * TearDown.
 */
#include "support/BinaryScoreFixture.h"

#include "files/LegacyLoadSteps.h"
#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "files/ScoreFile.h"
#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/ItemLegacy.h"
#include "items/Lyric.h"
#include "items/Note.h"
#include "items/Slur.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"
#include "settings/FontTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace kantorel;
using kantorel::test::TBinaryLyricLine;
using kantorel::test::TBinaryScore;
using kantorel::test::TBytes;
using kantorel::test::WriteBinaryScore;

namespace
{
struct LegacyLoadSteps : test::BinaryScoreFixture
{
    void TearDown() override
    {
        BinaryScoreFixture::TearDown();
        // These outlive a test. The plug-in test installs a callback that captures a local vector
        // by reference and a link that lives on its stack, and both would dangle in the next test
        // if left in place.
        PlaybackServices().Reset();
        SetPlaybackLink (nullptr);
        Files().batchMode = false;
    }
};

TBinaryScore Tracks (int n, int bars = 2)
{
    TBinaryScore s;
    s.tracks.resize ((size_t) n);
    for (int t = 0; t < n; ++t)
        s.tracks[(size_t) t].name = "T" + std::to_string (t);
    s.bars = bars;
    s.systems[0].numBars = bars;
    return s;
}

std::vector<const CLyric*> Lyrics (CScore& score, int track, int bar)
{
    std::vector<const CLyric*> out;
    score.GetTracks()[track].GetTrkBar (bar)->Items().ForEachLive ([&] (CBarItem& i) {
        if (i.type == ItemType::kLyric)
            out.push_back (reinterpret_cast<const CLyric*> (&i));
    });
    return out;
}

// A lyric holding its own Latin-1 text (the text flag set) with further flags.
TBytes StoredOwnLyric (const std::string& syllable, uint8_t flags, int clock, int verse = 0, int version = 1056)
{
    test::TStoredItem item;
    item.type = ItemType::kLyric;
    item.clock = clock;
    auto& b = item.body;
    // Room for the text and a terminating zero, brought to an even count: an empty syllable takes
    // 2 bytes, "La" takes 4, and a text of three letters takes 4 as well.
    const int n = (int) (syllable.size() + 2) & ~1;
    b.Byte (StoreCurrentBits ((uint8_t) (0x08 | flags), { 1, 1, 1, 1, 1, 1, 2 })).Byte (0);
    b.Short (0).Short (0).Short (0).Short (0).Short (n).Short (verse);
    // Fills up the fixed part, counted without the item header, so that the text starts exactly at
    // kFixedSize; the amount depends on what has been written to b so far.
    b.Zeros (CLyric::kFixedSize - kBarItemHeaderSize - b.Size());
    for (const char c : syllable)
        b.Byte ((uint8_t) c);
    b.Zeros (n - (int) syllable.size());
    return test::StoredItem (item, version);
}

TBytes StoredDynamicAt (int clock)
{
    test::TStoredItem item;
    item.type = ItemType::kDynamic;
    item.clock = clock;
    item.body.Short (0).Byte (StoreCurrentBits ((uint8_t) (5 << 4), { 1, 1, 1, 1, 4 })).Byte (80).Short (6).Byte (7).Byte (0);
    return test::StoredItem (item);
}
} // namespace

TEST_F (LegacyLoadSteps, LyricLinesGiveTheirSyllablesToTheLyrics)
{
    auto s = Tracks (1);
    TBinaryLyricLine line;
    // Offsets into the pool: K is 0, the first hyphen 2, r 3, the accented letter 5, the
    // underscore 6 and the last hyphen 7. A syllable is given as start and length, so { 6, 40, 0 }
    // runs far beyond the 8 characters.
    line.pool = "Ky-ri\xe9_-";
    line.syllables = { { 0, 2, 0 }, { 2, 1, 0 }, { 3, 2, 0 }, { 5, 1, 0 }, { 6, 1, 0 }, { 7, 1, 0 }, { 6, 40, 0 } };
    s.optional.push_back ({ "LYRC", test::LyricLinesBody ({ line }) });
    s.cells[{ 0, 0 }] = {
        test::StoredLyricReference (0, 0, 0, 0),   // "Ky", followed by "-": hyphenated
        test::StoredLyricReference (0, 2, 0, 240), // "ri"
        test::StoredLyricReference (0, 3, 0, 480), // Latin-1 e acute: two UTF-8 bytes
        test::StoredLyricReference (0, 4, 0, 720), // "_" without its extender: dropped
        test::StoredLyricReference (0, 5, CLyric::kIsDash, 960), // "-" with the hyphen flag: dropped
        test::StoredLyricReference (0, 9, 0, 1200), // no such syllable: no text
        test::StoredLyricReference (3, 0, 0, 1440), // no such line: no text
        test::StoredLyricReference (0, 6, 0, 1680), // a syllable past the text: no text
    };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto lyrics = Lyrics (score, 0, 0);
    // Eight references go in and two are dropped, the lone underscore and the flagged hyphen. The
    // three that point at nothing usable stay as lyrics without text, so a bad reference costs its
    // syllable but does not fail the load.
    ASSERT_EQ (lyrics.size(), 6u);
    EXPECT_EQ (lyrics[0]->GetText(), "Ky");
    EXPECT_TRUE (lyrics[0]->HasFlag (CLyric::kIsDash));
    EXPECT_EQ (lyrics[1]->GetText(), "ri");
    EXPECT_FALSE (lyrics[1]->HasFlag (CLyric::kIsDash));
    EXPECT_EQ (lyrics[2]->GetText(), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));
    // One Latin-1 byte became two in UTF-8; with the terminating zero that makes 3, rounded up to
    // an even 4, and the item's size grows with it.
    EXPECT_EQ (lyrics[2]->dataLength, 4);
    EXPECT_EQ (lyrics[2]->size, CLyric::kFixedSize + 4);
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE (lyrics[(size_t) i]->GetText().isEmpty()) << i;
    EXPECT_EQ (lyrics[0]->font.size, 14); // the line's 20 points scaled
    EXPECT_FALSE (GetFontFamilyName (lyrics[0]->font.family).isEmpty());
    ExpectRoundTrip (score, "lyrics");
}

TEST_F (LegacyLoadSteps, DamagedLyricLinesAreRefused)
{
    TBinaryLyricLine line;
    line.pool = "la";
    line.syllables = { { 0, 2, 0 } };
    const auto good = test::LyricLinesBody ({ line });
    struct Case
    {
        const char* what;
        TBytes body;
    } cases[] = {
        { "count past the body", TBytes().Long (0).Short (500).Bytes (test::LyricLineRecord (line)) },
        { "negative count", TBytes().Long (0).Short (-1) },
        { "negative byte length", TBytes().Long (-4).Short (1).Bytes (test::LyricLineRecord (line)) },
        { "record cut", TBytes().Long (0).Short (1).Bytes (test::LyricLineRecord (line)).Zeros (0) },
        { "second record missing", TBytes().Long (0).Short (2).Bytes (test::LyricLineRecord (line)).Zeros (60) },
    };
    // The cut record: its syllables end early.
    {
        auto full = test::LyricLineRecord (line);
        TBytes cut;
        cut.block.append (full.block.getData(), full.block.getSize() - 3);
        // Index 3 is the "record cut" row, which holds a whole record until this line; a row added
        // before it would move the index.
        cases[3].body = TBytes().Long (0).Short (1).Bytes (cut);
    }
    for (auto& c : cases)
    {
        auto s = Tracks (1);
        s.optional.push_back ({ "LYRC", c.body });
        CScore score;
        EXPECT_EQ (Open (score, s), kOpenUnknownType) << c.what;
    }
    // The same line in an undamaged body opens, which shows that the refusals above come from the
    // damage and not from the line itself.
    auto s = Tracks (1);
    s.optional.push_back ({ "LYRC", good });
    CScore score;
    EXPECT_EQ (Open (score, s), kOpenOk) << Files().lastError;
}

TEST_F (LegacyLoadSteps, TwoTracksOfAPianoPartBecomeOneTrackOfTwoStaves)
{
    auto s = Tracks (3);
    s.tracks[1].clef = 1; // the lower track's clef goes to the second staff
    // A 7 marks a staff as a placeholder, and the entry before it carries the brace. Together they
    // make tracks 0 and 1 one part; the third staff stays ordinary and its track moves up to index
    // 1.
    s.systems[0].staves = { { 1, 1, false }, { 7, 0, false }, {} };
    s.cells[{ 0, 0 }] = { StoredDynamicAt (0) };
    s.cells[{ 1, 0 }] = { StoredDynamicAt (240) };
    s.cells[{ 1, 1 }] = { StoredDynamicAt (0) };
    s.cells[{ 2, 0 }] = { StoredDynamicAt (480) };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    ASSERT_EQ (score.GetTracks().Count(), 2);
    EXPECT_EQ (score.GetCachedCount (0), 2);
    EXPECT_EQ (score.GetTracks()[0].trackType, 1);
    EXPECT_EQ (score.GetTracks()[1].GetName(), "T2");
    EXPECT_TRUE (score.GetLeftEdge());
    const auto* staff = score.GetLines().GetAt (0)->GetStaff (0);
    ASSERT_NE (staff, nullptr);
    EXPECT_EQ (staff->GetSubStaffCount(), 2);
    EXPECT_EQ (staff->GetClef (1), 1);
    // Still two staves in the line, one for each remaining track: the second staff of the piano is
    // a sub-staff, not an entry of its own.
    EXPECT_EQ (score.GetLines().GetAt (0)->GetStaffArray()->Count(), 2);
    std::vector<std::pair<int, int>> cell0; // clock, staff
    score.GetTracks()[0].GetTrkBar (0)->Items().ForEachLive ([&] (CBarItem& i) { cell0.push_back ({ i.clock, i.GetStaff() }); });
    const std::vector<std::pair<int, int>> want { { 0, 0 }, { 240, 1 } };
    EXPECT_EQ (cell0, want);
    EXPECT_EQ (score.GetTracks()[0].GetTrkBar (1)->Items().FirstLive()->GetStaff(), 1);
    ExpectRoundTrip (score, "merged");

    // Without the placeholder on the lower staff, or with the upper staff itself a
    // placeholder, the tracks stay apart.
    for (const auto& staves : { std::vector<test::TBinaryStaff> { { 1, 1, false }, {}, {} },
                                std::vector<test::TBinaryStaff> { { 7, 0, false }, { 7, 0, false }, {} },
                                std::vector<test::TBinaryStaff> { {}, { 7, 0, false }, {} } })
    {
        // The third set has its placeholder, but the upper staff carries neither brace nor joined
        // barline. A merge needs all three: a mark on the upper staff, an upper staff that is no
        // placeholder and a placeholder below.
        auto apart = s;
        apart.systems[0].staves = staves;
        CScore other;
        ASSERT_EQ (Open (other, apart), kOpenOk) << Files().lastError;
        EXPECT_EQ (other.GetTracks().Count(), 3);
        EXPECT_EQ (other.GetTracks()[0].trackType, 0);
    }
    // A barline joined to the lower staff marks the pair as the brace does.
    auto joined = s;
    joined.systems[0].staves = { { 0, 0, true }, { 7, 0, false }, {} };
    CScore other;
    ASSERT_EQ (Open (other, joined), kOpenOk) << Files().lastError;
    EXPECT_EQ (other.GetTracks().Count(), 2);
}

// A score of one piano part: the lower track's items stay on the lower staff, and a slur
// keeps both its ends there.
TEST_F (LegacyLoadSteps, APianoOfTwoTracksKeepsTheLowerItemsOnTheLowerStaff)
{
    auto s = Tracks (2);
    s.systems[0].staves = { { 1, 1, false }, { 7, 0, false } };
    // The body is nothing but zeros, so the staff number 1 found later comes from the merge and
    // not from the stored slur.
    TBytes slur;
    slur.Zeros (CSlur::kSize - kBarItemHeaderSize - 2); // the old record lacks the line style
    s.cells[{ 1, 0 }] = { test::StoredBody (ItemType::kSlur, slur, 0, 0), StoredDynamicAt (240) };
    s.cells[{ 0, 0 }] = { StoredDynamicAt (0) };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    ASSERT_EQ (score.GetTracks().Count(), 1);
    const CSlur* found = nullptr;
    score.GetTracks()[0].GetTrkBar (0)->Items().ForEachLive ([&] (CBarItem& i) {
        if (i.type == ItemType::kSlur)
            found = static_cast<const CSlur*> (&i);
    });
    ASSERT_NE (found, nullptr);
    std::vector<std::pair<int, int>> dynamics; // clock, staff
    score.GetTracks()[0].GetTrkBar (0)->Items().ForEachLive ([&] (CBarItem& i) {
        if (i.type == ItemType::kDynamic)
            dynamics.push_back ({ i.clock, i.GetStaff() });
    });
    const std::vector<std::pair<int, int>> want { { 0, 0 }, { 240, 1 } };
    EXPECT_EQ (dynamics, want);
    // The item's own staff and the two ends are separate values, and all three have to move
    // together: an end left on staff 0 would turn a plain slur into a cross-staff one.
    EXPECT_EQ (found->CBarItem::GetStaff(), 1);
    EXPECT_EQ (found->GetStartStaff(), 1);
    EXPECT_EQ (found->GetEndStaff(), 1);
    EXPECT_FALSE (found->IsCrossStaff());
    ExpectRoundTrip (score, "slur");
}

TEST_F (LegacyLoadSteps, TheRepairPassExtendsLyricsAndMendsTempiAndVersions)
{
    auto s = Tracks (1);
    s.version = 1000;
    s.minVersion = 0;
    s.tempo = 120;
    constexpr uint8_t u = CLyric::kHasUnderline;
    // Empty underlined lyrics of a verse continue the syllable before them and are then removed.
    // "La" has two in its own bar and one in the next, which makes numNotes 3; "lo" lacks the
    // underline flag, so the empty lyric after it is removed without being counted.
    s.cells[{ 0, 0 }] = { StoredOwnLyric ("La", u, 0, 0, 1000), StoredOwnLyric ("", u, 240, 0, 1000),
                          StoredOwnLyric ("", u, 480, 0, 1000), StoredOwnLyric ("lo", 0, 720, 1, 1000),
                          StoredOwnLyric ("", u, 960, 1, 1000) };
    s.cells[{ 0, 1 }] = { StoredOwnLyric ("", u, 0, 0, 1000) };
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto first = Lyrics (score, 0, 0);
    ASSERT_EQ (first.size(), 2u);
    EXPECT_EQ (first[0]->GetText(), "La");
    EXPECT_EQ (first[0]->numNotes, 3);
    EXPECT_EQ (first[1]->GetText(), "lo");
    EXPECT_EQ (first[1]->numNotes, 0);
    EXPECT_TRUE (Lyrics (score, 0, 1).empty());
    EXPECT_EQ (score.GetBars()[0].tempo, 12000);
    EXPECT_EQ (score.GetVersion(), 1299);
    EXPECT_EQ (score.GetMinVersion(), 1280);
    EXPECT_EQ (score.GetRelease(), 0);

    // A tempo whose hundredfold does not fit is held at the limit; 4.0 files keep theirs.
    s.tempo = 900;
    CScore fast;
    ASSERT_EQ (Open (fast, s), kOpenOk);
    // 900 * 100 is 90000, more than 16 bits can hold.
    EXPECT_EQ (fast.GetBars()[0].tempo, 65535);
    s.version = 1056;
    s.tempo = 120;
    // The cells hold items laid out for version 1000 and would not suit a file that says 1056.
    s.cells.clear();
    CScore later;
    ASSERT_EQ (Open (later, s), kOpenOk);
    EXPECT_EQ (later.GetBars()[0].tempo, 120);
}

// Hairpin ends the file places outside the score come back into it.
TEST_F (LegacyLoadSteps, TheRepairPassBringsHairpinEndsIntoTheScore)
{
    struct Case
    {
        // endBar counts from the hairpin's own bar. From bar 2 of three, an end one bar on is past
        // the last bar, so it comes back to 0, the same bar.
        int bar, endBar, endSlot, wantBar, wantSlot, wantOffset;
    };
    // An end past the score goes to slot 1023 of the last bar with no offset. An end before the
    // hairpin's bar goes to that bar and keeps its slot and offset. A slot over 1023 is only
    // lowered to 1023.
    for (const auto& c : std::vector<Case> { { 0, 1, 512, 1, 512, 100 }, { 0, 5, 512, 2, 1023, 0 }, { 2, 1, 40, 0, 1023, 0 },
                                             { 1, -3, 40, 0, 40, 100 }, { 0, 0, 2000, 0, 1023, 100 } })
    {
        auto s = Tracks (1, 3);
        test::TStoredHairpin h;
        h.endBar = c.endBar;
        h.endSlot = c.endSlot;
        // 24 old units scale to 100 (24 * 25 / 6), so a 0 in wantOffset means the end was moved
        // back from beyond the last bar.
        h.endHOffset = 24;
        s.cells[{ 0, c.bar }] = { test::StoredBody (ItemType::kHairpin, test::StoredHairpinBody (h), 0, 0) };
        CScore score;
        ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
        const CHairpin* found = nullptr;
        score.GetTracks()[0].GetTrkBar (c.bar)->Items().ForEachLive ([&] (CBarItem& i) {
            if (i.type == ItemType::kHairpin)
                found = static_cast<const CHairpin*> (&i);
        });
        ASSERT_NE (found, nullptr) << c.endBar;
        EXPECT_EQ ((int) found->endBar, c.wantBar) << c.bar << " " << c.endBar;
        EXPECT_EQ ((int) found->endSlot, c.wantSlot) << c.bar << " " << c.endBar;
        EXPECT_EQ ((int) found->endHOffset, c.wantOffset) << c.bar << " " << c.endBar;
        ExpectRoundTrip (score, "hairpin");
    }
}

TEST_F (LegacyLoadSteps, EngraverSettingsComeFromTheirChunk)
{
    // All 48 values start at 0 and only a few are set, so the checks also cover what the loader
    // makes of a stored 0.
    std::vector<int> v (48, 0);
    v[0] = 3;       // barsPerLine
    v[1] = 6;       // linesPerPage
    v[2] = 48;      // staffSpace, old units: 200
    v[19] = 96;     // clefToNote (value 20): 400 - 275
    v[32] = 12;     // accToNote: 50
    v[34] = 75;     // gracePct
    v[38 + 3] = 6;  // the fourth line value: tieThickness 25
    auto s = Tracks (1);
    s.optional.push_back ({ "ENGR", test::EngraverBody (v) });
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    const auto& e = score.GetEngraver();
    EXPECT_EQ (e.barsPerLine, 3);
    EXPECT_EQ (e.linesPerPage, 6);
    EXPECT_EQ (e.staffSpace, 200);
    EXPECT_EQ (e.clefToNote, 400 - 275);
    EXPECT_EQ (e.clefToOther, -275);
    EXPECT_EQ (e.accToNote, 50);
    EXPECT_EQ (e.gracePct, 75);
    EXPECT_EQ (e.tieThickness, 25);
    EXPECT_EQ (e.slurThickness, 16); // 0 takes the default
    EXPECT_EQ (e.hairpinThickness, 16);
    EXPECT_EQ (e.tupletThickness, 12);
    EXPECT_EQ (e.staffLineUnits, 11);
    EXPECT_TRUE (e.tupletAvoidStaff);
    EXPECT_EQ (e.dynamicAlign, 1);

    s.version = 1000;
    s.minVersion = 0;
    CScore old;
    ASSERT_EQ (Open (old, s), kOpenOk);
    EXPECT_EQ (old.GetEngraver().endOfBarSpace, 100);

    // A short chunk reads what it holds; the rest reads as 0.
    auto cut = Tracks (1);
    cut.optional.push_back ({ "ENGR", TBytes().Short (4) });
    CScore shortOne;
    ASSERT_EQ (Open (shortOne, cut), kOpenOk);
    EXPECT_EQ (shortOne.GetEngraver().barsPerLine, 4);
    // Reading 0 for the missing value leads to the default again, as it does for a 0 that is
    // stored.
    EXPECT_EQ (shortOne.GetEngraver().tieThickness, 16);
}

TEST_F (LegacyLoadSteps, TheFontMapTakesTheEntriesInUse)
{
    auto s = Tracks (1);
    s.optional.push_back ({ "FMAP", test::FontMapBody ({ { 33, { 65, 0, 24, 12, -6 } }, { 200, { 66, 0, 18, 0, 0 } } }) });
    CScore score;
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    // The chunk has a place for each of the 256 symbols, but only used ones are kept, so the list
    // index does not equal the symbol number, which has to be read from the entry.
    ASSERT_EQ (score.GetFontMap().size(), 2u);
    EXPECT_EQ (score.GetFontMap()[0].symbol, 33);
    EXPECT_EQ (score.GetFontMap()[0].fontChar, 65);
    EXPECT_EQ (score.GetFontMap()[0].fontSize, 24);
    EXPECT_EQ (score.GetFontMap()[0].xOffset, 50);
    EXPECT_EQ (score.GetFontMap()[0].yOffset, -25);
    EXPECT_FALSE (GetFontFamilyName (score.GetFontMap()[0].family).isEmpty());
    EXPECT_EQ (score.GetFontMap()[1].symbol, 200);
    ExpectRoundTrip (score, "fontmap");

    // A map shorter than its 256 entries is passed over.
    auto cut = Tracks (1);
    // The chunk's length is true here, only too small for a map, and the load goes on. This
    // differs from damaged lyric lines, which make the whole file fail.
    cut.optional.push_back ({ "FMAP", TBytes().Zeros (100) });
    CScore other;
    ASSERT_EQ (Open (other, cut), kOpenOk);
    EXPECT_TRUE (other.GetFontMap().empty());
}

TEST_F (LegacyLoadSteps, OldFingeringAndStringMarksTakeThePresentGlyphsAndOffsets)
{
    struct Case
    {
        int kind;
        bool up;
        // Kinds 100 and 101 move right by 100, so a stored 5 becomes 105; the kinds from 108 on
        // keep their x in these cases. For kind 100 the stem direction alone turns the same stored
        // y of 10 into 580 or 320.
        int x, y;     // stored
        int wantX, wantY;
        uint16_t glyph; // 0: the kind holds none
    } cases[] = {
        { 100, true, 0, 10, 100, 580, 0xED17 },
        { 100, false, 0, 10, 100, 320, 0xED17 },
        { 101, false, 5, 20, 105, -50, 0xED19 },
        { 108, true, 0, 0, 0, 75, 0xE834 },
        { 115, false, 0, 0, 0, -50, 0xE83B },
        { 116, true, 0, 0, 0, 75, 0 },
    };
    for (const auto& c : cases)
    {
        // A note grows as marks are appended, so it is laid into a raw buffer with spare room
        // behind it. The buffer is aligned and zeroed, and its length is what AppendMark gets as
        // the limit.
        alignas (8) uint8_t bytes[512] {};
        auto& n = *reinterpret_cast<CNote*> (bytes);
        n.Init (144, CRawNote::kFixedPart);
        n.headCount = 1;
        n.Head (0).pitch = 71;
        n.SetIndex (3);
        n.stemByte = c.up ? 1 : 0;
        n.SetSize (n.ComputeSize());
        TNoteMark m {};
        // Kind 116 has no present layout: it is stored over a plain mark of its length.
        m.Init (c.kind == 116 ? 16 : c.kind, 0);
        m.hOffset = (int16_t) c.x;
        m.vOffset = (int16_t) c.y;
        ASSERT_TRUE (n.AppendMark (m, (int) sizeof (bytes))) << c.kind;
        // Puts back the kind the case asks for. It matters for 116, which was appended under
        // another number.
        n.GetMark (0)->kind = (uint8_t) c.kind;
        ConvertLegacyMarks (n);
        const auto& got = *n.GetMark (0);
        EXPECT_EQ (got.hOffset, c.wantX) << c.kind;
        // With the stem up these kinds depend on the chord's span, which the table does not hold;
        // the check after the loop computes it.
        if (c.kind >= 101 && c.kind < 108 && c.up)
            continue;
        EXPECT_EQ (got.vOffset, c.wantY) << c.kind << (c.up ? " up" : " down");
        if (c.glyph != 0)
            EXPECT_EQ (got.symbol.symbol, c.glyph) << c.kind;
    }
    // Stem up, kinds 101 to 107: the offset is mirrored over the chord's span.
    alignas (8) uint8_t bytes[512] {};
    auto& n = *reinterpret_cast<CNote*> (bytes);
    n.Init (144, CRawNote::kFixedPart);
    n.headCount = 1;
    n.SetIndex (3);
    n.stemByte = 1;
    n.SetSize (n.ComputeSize());
    TNoteMark m {};
    m.Init (102, 0);
    m.vOffset = 40;
    ASSERT_TRUE (n.AppendMark (m, (int) sizeof (bytes)));
    // Taken before the conversion, from the same note. A stem length of 6 would give b = 150 and
    // an offset of -(40 + 150), so -190.
    const int b = (n.GetStemLength() / 2) * 50;
    ConvertLegacyMarks (n);
    EXPECT_EQ (n.GetMark (0)->vOffset, -(40 + b));
}

TEST_F (LegacyLoadSteps, PluginSetupTextIsParsedWithinItsBytes)
{
    const auto parse = [] (const std::string& text) { return ParsePluginSetup (reinterpret_cast<const uint8_t*> (text.data()), text.size()); };
    {
        // Tag names match in either case. A state is the Length bytes right behind its Chunk tag,
        // with no closing tag, and the next plug-in follows at once.
        const auto p = parse ("<Instruments Count=\"2\"><VSTI Name=\"Synth &amp; Co &quot;\" Slot=\"1\" Mute=\"0\">"
                              "<Chunk Length=\"3\">abc<vsti Name=\"B\" Slot=\"4\"><chunk Length=\"2\">xy");
        ASSERT_EQ (p.size(), 2u);
        EXPECT_EQ (p[0].name, "Synth & Co &quot;");
        EXPECT_EQ (p[0].slot, 1);
        EXPECT_EQ (p[0].state.toString(), "abc");
        EXPECT_EQ (p[1].name, "B");
        EXPECT_EQ (p[1].slot, 4);
        EXPECT_EQ (p[1].state.toString(), "xy");
    }
    struct Case
    {
        const char* what;
        // The row with a zero byte passes its length, 25, because a string built from the literal
        // alone would end at that byte. The cut tag has Slot first, so 2 is read although the
        // name, unclosed within 255 characters, comes out empty.
        std::string text;
        // The row with the unclosed quote has three quote marks. The second closes the name, the
        // third opens a new string, and the closing bracket falls inside it, so the tag does not
        // end and no plug-in is found.
        size_t plugins;
        juce::String name;
        // The slot is carried from one plug-in to the next: B names none and gets the 5 of A
        // before it.
        int slot;
        // A state is held to what the text has: a length of 99 gives the 3 bytes present, and -50
        // gives none.
        int stateBytes;
    } cases[] = {
        { "length past the text", "<VSTI Name=\"A\" Slot=\"2\"><Chunk Length=\"99\">abc", 1, "A", 2, 3 },
        { "negative length", "<VSTI Name=\"A\" Slot=\"2\"><Chunk Length=\"-50\">abc", 1, "A", 2, 0 },
        { "unclosed quote hides every '>'", "<VSTI Name=\"A Slot=\"2\">", 0, "", 0, 0 },
        { "name cut at the tag's 255 characters", "<VSTI Slot=\"2\" Name=\"" + std::string (300, 'a') + "\">", 1, "", 2, 0 },
        { "unclosed tag", "<VSTI Name=\"A\" Slot=\"2\"", 0, "", 0, 0 },
        { "quote hides the '>'", "<VSTI Name=\"a>b\" Slot=\"3\">", 1, "a>b", 3, 0 },
        { "missing slot keeps the last", "<VSTI Name=\"A\" Slot=\"5\"><VSTI Name=\"B\">", 2, "B", 5, 0 },
        { "zero byte ends the text", std::string ("<VSTI Name=\"A\"\0 Slot=\"2\">", 25), 0, "", 0, 0 },
        { "long tag", "<VSTI Name=\"A\" Slot=\"7\" " + std::string (600, 'x') + ">", 1, "A", 7, 0 },
        { "effect", "<Effects ><VSTFX Name=\"E\" Slot=\"1\">", 1, "E", 1, 0 },
    };
    for (const auto& c : cases)
    {
        const auto p = parse (c.text);
        ASSERT_EQ (p.size(), c.plugins) << c.what;
        if (p.empty())
            continue;
        EXPECT_EQ (p.back().name, c.name) << c.what;
        EXPECT_EQ (p.back().slot, c.slot) << c.what;
        EXPECT_EQ ((int) p.back().state.getSize(), c.stateBytes) << c.what;
    }
}

namespace
{
// Records the plug-in outputs the reader asks for and gives each new instance a node.
struct RecordingLink : IPlaybackLink
{
    std::vector<std::pair<int, int>> calls; // track, port
    CScore* score = nullptr;
    int nextNode = 10;
    int AssignTrackOutput (int track, int port) override
    {
        calls.push_back ({ track, port });
        auto& t = score->GetTracks()[track];
        t.SetOutputDevice (port);
        // A port from kTrackPluginDevice up names a node that exists already, so its number is the
        // port less that base; lower ports start a new node. With the first node at 10, port 3010
        // leads back to it.
        const int node = port >= kTrackPluginDevice ? port - kTrackPluginDevice : nextNode++;
        for (auto& v : t.voices)
            v.node = node;
        return node;
    }
};
} // namespace

TEST_F (LegacyLoadSteps, PluginSetupGivesTracksTheirPluginsOrDeviceZero)
{
    auto s = Tracks (4);
    // Device ids 2001 and 2002 stand for slots 1 and 2 of the plug-in text, so three tracks ask
    // for Pad and one for Gone.
    s.tracks[0].deviceId = 2001;
    s.tracks[1].deviceId = 2001;
    s.tracks[2].deviceId = 2001;
    s.tracks[3].deviceId = 2002;
    const std::string text = "<Instruments Count=\"2\"><VSTI Name=\"Pad\" Slot=\"1\"><Chunk Length=\"4\">ABCD"
                             "<VSTI Name=\"Gone\" Slot=\"2\"><Chunk Length=\"1\">Z";
    TBytes body;
    for (const char c : text)
        body.Byte ((uint8_t) c);
    s.optional.push_back ({ "VSTD", body });
    // The file's slot gives way to the index this lookup returns: Pad is plug-in 6, so the first
    // track is assigned 2006. A result of -1 means the plug-in was not found.
    PlaybackServices().findInstrumentPlugin = [] (const juce::String& name) { return name == "Pad" ? 6 : -1; };
    std::vector<std::pair<int, std::string>> states;
    PlaybackServices().setPluginState = [&states] (int node, const void* data, size_t size)
    {
        states.push_back ({ node, std::string (static_cast<const char*> (data), size) });
        return true;
    };
    CScore score;
    RecordingLink link;
    link.score = &score;
    SetPlaybackLink (&link);
    ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
    // The first track of slot 1 gets a new instance, the other two share its node.
    const std::vector<std::pair<int, int>> want { { 0, 2006 }, { 1, 3010 }, { 2, 3010 } };
    EXPECT_EQ (link.calls, want);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ (score.GetTracks()[t].voices[0].node, 10) << t;
    EXPECT_EQ ((int) score.GetTracks()[0].voices[0].deviceId, 2006);
    // The state goes in once, to the node the three tracks share; Gone gets no node, so its one
    // byte is not passed on.
    const std::vector<std::pair<int, std::string>> wantStates { { 10, "ABCD" } };
    EXPECT_EQ (states, wantStates);
    // The missing plug-in's track plays on device 0.
    EXPECT_EQ ((int) score.GetTracks()[3].voices[0].deviceId, 0);

    // A batch run leaves the audio set-up alone.
    Files().batchMode = true;
    link.calls.clear();
    CScore batch;
    // The link looks tracks up through this pointer, so it has to follow the score being opened.
    link.score = &batch;
    ASSERT_EQ (Open (batch, s), kOpenOk);
    EXPECT_TRUE (link.calls.empty());
}

TEST_F (LegacyLoadSteps, TheHeadersFontsTakeThePresentFamiliesAndSizes)
{
    // Files of version 1000 and 1056 get a size by the font's use, 8 for bar numbers and 10 for
    // guitar, while 1296 keeps the stored 12.
    struct Case
    {
        int version;
        int barNumbers, guitar; // the stored 12 points become
    } cases[] = { { 1056, 8, 10 }, { 1000, 8, 10 }, { 1280, 8, 10 }, { 1296, 12, 12 } }; // 1280 reads as 1056
    for (const auto& c : cases)
    {
        auto s = Tracks (1);
        s.version = c.version;
        s.minVersion = 0;
        CScore score;
        ASSERT_EQ (Open (score, s), kOpenOk) << Files().lastError;
        EXPECT_EQ (score.GetFontOfSet (0, 0).size, c.barNumbers) << c.version;
        EXPECT_EQ (score.GetFontOfSet (0, 3).size, c.guitar) << c.version;
        EXPECT_FALSE (GetFontFamilyName (score.GetFontOfSet (0, 0).family).isEmpty());
    }
}

TEST_F (LegacyLoadSteps, EveryTruncationOfTheSettingsChunksIsRefused)
{
    auto s = Tracks (2);
    TBinaryLyricLine line;
    line.pool = "la-lo";
    line.syllables = { { 0, 2, 0 }, { 2, 1, 0 }, { 3, 2, 0 } };
    s.optional.push_back ({ "LYRC", test::LyricLinesBody ({ line }) });
    s.optional.push_back ({ "ENGR", test::EngraverBody ({ 3, 6, 48 }) });
    s.optional.push_back ({ "FMAP", test::FontMapBody ({ { 33, { 65, 0, 24, 12, -6 } } }) });
    TBytes plugins;
    for (const char c : std::string ("<VSTI Name=\"Pad\" Slot=\"1\"><Chunk Length=\"2\">AB"))
        plugins.Byte ((uint8_t) c);
    s.optional.push_back ({ "VSTD", plugins });
    const auto bytes = WriteBinaryScore (s);
    auto plain = s;
    plain.optional.clear();
    plain.endMarker = false;
    // The length of the same score without optional chunks and end marker is the offset where the
    // first optional chunk begins.
    const int start = WriteBinaryScore (plain).Size();
    // A file that ends between two chunks has lost only its end marker.
    std::set<int> whole { start };
    int at = start;
    // Each chunk adds 8 bytes of tag and length to its body, so at steps from one chunk's end to
    // the next, and insert records each such end.
    for (const auto& [tag, body] : s.optional)
        whole.insert (at += 8 + body.Size());
    const auto* data = static_cast<const char*> (bytes.block.getData());
    for (int n = start; n < bytes.Size(); ++n)
    {
        TBytes cut;
        cut.block.append (data, (size_t) n);
        CScore score;
        // A cut inside a chunk leaves a length that points past the end of the file, or not even a
        // whole header. That is refused, unlike an ENGR or FMAP chunk that is short by its own
        // length, which the tests above see accepted.
        const int r = CScoreFile::Open (score, Write (cut));
        // Only the end marker may be missing; a chunk cut short is refused.
        if (n >= bytes.Size() - 4 || whole.count (n) != 0)
            EXPECT_EQ (r, kOpenOk) << n;
        else
            EXPECT_EQ (r, kOpenUnknownType) << n;
    }
}

// The DISABLED_ prefix makes GoogleTest pass over this unless disabled tests are asked for; it
// writes sample files and checks only that a folder is named.
TEST_F (LegacyLoadSteps, DISABLED_WritesFuzzSeeds)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KANTOREL_WRITE_SEEDS", {});
    ASSERT_TRUE (folder.isNotEmpty());
    juce::File out (folder);
    out.createDirectory();
    auto lyrics = Tracks (1);
    TBinaryLyricLine line;
    line.pool = "Ky-ri_";
    line.syllables = { { 0, 2, 0 }, { 2, 1, 0 }, { 3, 2, 0 }, { 5, 1, 0 } };
    lyrics.optional.push_back ({ "LYRC", test::LyricLinesBody ({ line, line }) });
    lyrics.cells[{ 0, 0 }] = { test::StoredLyricReference (0, 0, 0, 0), test::StoredLyricReference (1, 2, 0, 240),
                               StoredOwnLyric ("", CLyric::kHasUnderline, 480) };
    auto piano = Tracks (3);
    piano.systems[0].staves = { { 1, 1, false }, { 7, 0, false }, {} };
    piano.cells[{ 1, 0 }] = { StoredDynamicAt (240) };
    auto settings = Tracks (2);
    settings.optional.push_back ({ "ENGR", test::EngraverBody ({ 3, 6, 48 }) });
    settings.optional.push_back ({ "FMAP", test::FontMapBody ({ { 33, { 65, 0, 24, 12, -6 } } }) });
    const std::string text = "<Instruments Count=\"1\"><VSTI Name=\"Pad &amp; Co\" Slot=\"1\"><Chunk Length=\"4\">ABCD";
    TBytes plugins;
    for (const char c : text)
        plugins.Byte ((uint8_t) c);
    settings.optional.push_back ({ "VSTD", plugins });
    // Both tracks use slot 1, the slot of the only plug-in in the text, so the seed covers a
    // shared instance.
    settings.tracks[0].deviceId = settings.tracks[1].deviceId = 2001;
    int k = 0;
    for (const auto* s : { &lyrics, &piano, &settings })
    {
        const auto bytes = WriteBinaryScore (*s);
        // Gives steps-0 to steps-2, in the order of the list; a file of that name from an earlier
        // run is replaced.
        out.getChildFile ("steps-" + juce::String (k++)).replaceWithData (bytes.block.getData(), bytes.block.getSize());
    }
}
