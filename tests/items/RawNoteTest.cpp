/*
 * Checks note records: one block of bytes with a fixed front part of 28, then 16 per head, then 40
 * per mark. Tests build such a record in a scratch buffer, either from XML or through the Chord
 * helper, call one operation and inspect heads, marks and sizes. They cover the XML round trip,
 * limits on the counts, stems, head removal, accidentals, ties, drawing and the upgrade of older
 * data. A fake context supplies staff settings and coordinates where an operation needs them.
 */
#include "NoteTestSupport.h"
#include "items/Note.h"
#include "items/Tie.h"
#include "support/RecordingArtist.h"

#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Positions repeat after 20 so that even 300 heads keep to small values; just the number of heads
// matters to the callers.
juce::String Heads (int n)
{
    juce::String s;
    for (int i = 0; i < n; ++i)
        s += "<Head sPos=\"" + juce::String (i % 20) +
             "\" clocks=\"480\" pitch=\"60\" onVelocity=\"64\" offVelocity=\"64\"/>";
    return s;
}

// Builds a quarter-note chord inside the caller's scratch buffer. The returned reference points
// into that buffer, so it must not outlive it, and another Chord call on the same buffer replaces
// the note.
CRawNote& Chord (TItemScratch& s, std::initializer_list<int> positions, int code = 144)
{
    auto& n = Fresh<CRawNote> (s, code);
    n.SetIndex (3);
    n.headCount = (uint8_t) positions.size();
    int i = 0;
    for (int p : positions)
        n.Head (i++).sPos = (int8_t) p;
    // The size depends on the head count, so it is stored after the count is set. Marks appended
    // later go behind this end.
    n.SetSize (n.ComputeSize());
    return n;
}
} // namespace

TEST (RawNote, NoteElementRoundTripsExactly)
{
    const char* text =
        "<RawNote staff=\"1\" voice=\"2\" clock=\"960\" slot=\"300\" index=\"5\" numDots=\"2\" stemUp=\"1\""
        " stemHeight=\"-3\" hideStem=\"1\" noGraceSlash=\"1\" stemExtra=\"1\" wasRecorded=\"1\" startSlur=\"1\" endBend=\"1\">"
        "<Parts><Head sPos=\"-3\" clocks=\"100\" pitch=\"64\" onVelocity=\"90\" offVelocity=\"40\" headType=\"5\""
        " offsetTime=\"-12\" staff=\"-1\" scalePct=\"80\" hidden=\"1\" accidental=\"2\" showAcc=\"1\" lockAcc=\"1\""
        " accOffset=\"24\" glissIn=\"1\" slideOut=\"1\" tieIn=\"1\" tieOut=\"1\" oppositeSide=\"1\" hOffset=\"-1\""
        " hasParen=\"1\" dotVOffset=\"-1\" courtesy=\"1\" divisi=\"3\"/>"
        "<Head sPos=\"2\" clocks=\"100\" pitch=\"67\" onVelocity=\"90\" offVelocity=\"40\"/></Parts>"
        "<Marks><Mark length=\"40\" type=\"25\" playType=\"0\"><Playback/></Mark></Marks></RawNote>";
    auto e = ParseXml (text);
    TItemScratch s;
    auto& n = static_cast<CRawNote&> (ReadInto (s, 112, *e));
    ASSERT_FALSE (n.IsDeleted());
    ASSERT_EQ (n.GetHeadCount(), 2);
    EXPECT_EQ (n.GetSize(), 28 + 32 + 40);
    const auto& h = n.Head (0);
    EXPECT_EQ (h.sPos, -3);
    EXPECT_EQ (h.GetStaff(), -1);
    EXPECT_EQ (h.GetHOffset(), -1);
    EXPECT_EQ (h.GetDotVOffset(), -1);
    EXPECT_EQ (h.GetAccidental(), 2);
    EXPECT_EQ (h.offsetTime, -12);
    EXPECT_EQ (n.GetStemHeight(), -3);
    EXPECT_TRUE (n.HasFlag (CRawNote::kNoGraceSlash));

    auto out = WriteOut (n);
    EXPECT_EQ (out->getTagName(), "RawNote");
    TItemScratch s2;
    auto& again = static_cast<CRawNote&> (ReadInto (s2, 112, *out));
    ASSERT_EQ (again.GetSize(), n.GetSize());
    // Comparing the raw bytes also catches a field that is lost on writing but has no check of its
    // own above.
    EXPECT_EQ (std::memcmp (again.Bytes(), n.Bytes(), (size_t) n.GetSize()), 0);
    EXPECT_TRUE (out->isEquivalentTo (WriteOut (again).get(), false));
}

TEST (RawNote, HeadAttributesWrittenOnlyWhenMeaningful)
{
    TItemScratch s;
    auto& n = Chord (s, {0}, 112);
    // The field is three bits wide, starting at bit 3. It holds 5 here, but the attribute is
    // written as 1, so the value read back is 1 as well.
    n.noteFlags = (uint8_t) (5 << 3); // stemExtra of 5
    auto& h = n.Head (0);
    h.SetShowAcc (true);
    h.SetLockAcc (true);
    h.accOffset = 12;
    h.SetDotVOffset (1);
    auto out = WriteOut (n);
    auto* head = out->getChildByName ("Parts")->getChildElement (0);
    // The head has no accidental, so the settings that describe one are left out of the XML.
    EXPECT_FALSE (head->hasAttribute ("showAcc"));
    EXPECT_FALSE (head->hasAttribute ("lockAcc"));
    EXPECT_FALSE (head->hasAttribute ("accOffset"));
    EXPECT_FALSE (head->hasAttribute ("dotVOffset")) << "a note without dots clears the dot offset";
    EXPECT_EQ (out->getIntAttribute ("stemExtra"), 1);
    TItemScratch s2;
    auto& again = static_cast<CRawNote&> (ReadInto (s2, 112, *out));
    EXPECT_EQ ((again.noteFlags & CRawNote::kStemExtraMask) >> 3, 1);
}

TEST (RawNote, BadHeadListsAreCappedOrDeleted)
{
    struct Case
    {
        const char* name;
        juce::String body;
        bool deleted;
        int heads;
        int marks = -1; // -1: not checked
    };
    // A Marks element is added behind each body below. In the last case the body's own Marks come
    // first with two entries, so the added one is ignored and the count stays 2. The head count is
    // one byte, which caps 300 heads at 255.
    const Case cases[] = {
        {"no Parts", "", true, 0},
        {"empty Parts", "<Parts/>", true, 0},
        {"Parts name in other case", "<parts>" + Heads (2) + "</parts>", false, 2},
        {"more heads than the field holds", "<Parts>" + Heads (300) + "</Parts>", false, 255},
        {"only the first Parts", "<Parts>" + Heads (1) + "</Parts><Parts>" + Heads (3) + "</Parts>", false, 1, 1},
        {"only the first Marks, before the Parts",
         "<Marks><Mark type=\"16\"/><Mark type=\"17\"/></Marks><Parts>" + Heads (2) + "</Parts>", false, 2, 2},
    };
    for (const auto& c : cases)
    {
        auto e = ParseXml ("<Note index=\"3\">" + c.body + "<Marks><Mark type=\"16\"/></Marks></Note>");
        TItemScratch s;
        auto& n = static_cast<CRawNote&> (ReadInto (s, 144, *e));
        EXPECT_EQ (n.IsDeleted(), c.deleted) << c.name;
        EXPECT_EQ (n.GetHeadCount(), c.heads) << c.name;
        if (c.marks >= 0)
            EXPECT_EQ (n.GetMarkCount(), c.marks) << c.name;
        if (c.deleted)
        {
            EXPECT_EQ (n.GetMarkCount(), 0) << c.name << ": marks of a deleted note are not read";
        }
        EXPECT_LE (n.GetSize(), kMaxItemSize);
    }
    // A record with less room keeps only the heads that fit, and no mark behind them.
    auto e = ParseXml ("<Note index=\"3\"><Parts>" + Heads (40) + "</Parts><Marks><Mark type=\"16\"/></Marks></Note>");
    TItemScratch s;
    auto& n = Fresh<CNote> (s, 144);
    // The room is 28 + 160 + 8 bytes: ten heads fit, and the 8 bytes left are too few for a
    // 40-byte mark.
    n.ReadXmlInto (*e, 28 + 16 * 10 + 8);
    EXPECT_EQ (n.GetHeadCount(), 10);
    EXPECT_EQ (n.GetMarkCount(), 0);
    EXPECT_EQ (CRawNote::MaxHeads (kMaxItemSize), 255);
    // Ten bytes are less than the fixed part alone, so the answer must be 0 and not a negative
    // count.
    EXPECT_EQ (CRawNote::MaxHeads (10), 0);
}

TEST (RawNote, StemDirectionRules)
{
    test::TFakeItemContext ctx;
    struct Case
    {
        std::vector<int> heads;
        bool grace;
        bool up;
    };
    // The head farther from the middle line decides: with 3 and -5 the lower one wins and the stem
    // goes up, with 5 and -3 it goes down. A tie, or a single head on the middle line, gives a
    // stem down, except that a grace note there points up.
    const Case cases[] = {{{3, -5}, false, true}, {{5, -3}, false, false}, {{4, -4}, false, false}, {{0}, false, false},
                          {{-1}, false, true},    {{0}, true, true},       {{1}, false, false}};
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& n = Fresh<CRawNote> (s, 112);
        n.headCount = (uint8_t) c.heads.size();
        for (size_t i = 0; i < c.heads.size(); ++i)
            n.Head ((int) i).sPos = (int8_t) c.heads[i];
        n.SetRhythm (CRawHead::kIsGrace, c.grace);
        n.UpdateStemDirection (0, ctx);
        EXPECT_EQ (n.IsStemUp(), c.up) << c.heads[0];
    }
    // The staff setting does not apply while other voices share the cell.
    ctx.stemSetting[0] = 1;
    ctx.otherVoicesInCell = true;
    TItemScratch s;
    // A head on 4 takes a stem down by itself, so the later change to up can come only from the
    // staff setting.
    auto& n = Chord (s, {4}, 112);
    n.UpdateStemDirection (3, ctx);
    EXPECT_FALSE (n.IsStemUp());
    ctx.otherVoicesInCell = false;
    n.UpdateStemDirection (3, ctx);
    EXPECT_TRUE (n.IsStemUp());
}

TEST (RawNote, RemovingHeads)
{
    TItemScratch s;
    auto& n = Chord (s, {0, 2, 4});
    n.RemoveHead (1);
    EXPECT_EQ (n.GetHeadCount(), 2);
    // The head behind the removed one moves down a place, so indexes taken before the call no
    // longer match.
    EXPECT_EQ (n.Head (1).sPos, 4);
    EXPECT_EQ (n.ComputeSize(), 28 + 32);
    EXPECT_EQ (n.GetSize(), 28 + 48) << "the record keeps its room until its cell is compacted";
    EXPECT_FALSE (n.IsDeleted());

    auto& hidden = Chord (s, {0, 2});
    hidden.Head (1).SetHidden (true);
    // The visible head goes and a hidden one is left, which counts as an empty note.
    hidden.RemoveHead (0);
    EXPECT_TRUE (hidden.IsDeleted()) << "only hidden heads remain";

    auto& single = Chord (s, {3});
    single.RemoveHead (0);
    EXPECT_TRUE (single.IsDeleted());
}

TEST (RawNote, AccidentalSpace)
{
    test::TFakeItemContext ctx;
    TItemScratch s;
    auto& n = Chord (s, {0});
    auto& h = n.Head (0);
    EXPECT_EQ (n.GetAccidentalSpace (0, ctx), 0);
    h.SetAccidental (1);
    EXPECT_EQ (n.GetAccidentalSpace (0, ctx), 0) << "not shown";
    h.SetShowAcc (true);
    EXPECT_EQ (n.GetAccidentalSpace (0, ctx), 112);
    h.SetAccidental (2);
    EXPECT_EQ (n.GetAccidentalSpace (0, ctx), 95);
    h.SetCourtesy (true);
    // The parentheses add 150 to the flat's 95.
    EXPECT_EQ (n.GetAccidentalSpace (0, ctx), 245);
    ctx.engraver.accToNote = 10;
    // The larger gap would push the sum further, but the space stops at 255.
    EXPECT_EQ (n.GetAccidentalSpace (0, ctx), 255);
}

TEST (RawNote, DrawsEveryHeadAtItsOwnTime)
{
    test::TFakeItemContext ctx;
    const auto& f = ctx;
    TItemScratch s;
    auto& n = Chord (s, {0, 4}, 112);
    n.clock = 480;
    // The offset counts from the note's clock, so this head is drawn at 480 + 240 = 720 while the
    // first stays at 480.
    n.Head (1).offsetTime = 240;
    RecordingArtist artist;
    n.Draw (artist, ctx);
    auto glyphs = artist.glyphs();
    ASSERT_EQ (glyphs.size(), 2u);
    EXPECT_FLOAT_EQ (glyphs[0].x, (float) f.ClockToX (480));
    EXPECT_FLOAT_EQ (glyphs[1].x, (float) f.ClockToX (720));
    EXPECT_FLOAT_EQ (glyphs[1].y, (float) f.StaffPosToY (4));
}

TEST (RawNote, UpgradeOfOlderFiles)
{
    TItemScratch s;
    auto& n = Chord (s, {0}, 144);
    n.SetIndex (6);
    n.SetRhythm (CRawHead::kIsGrace, true);
    TNoteMark marks[3];
    // Zeroed first so that bytes Init does not set are the same on each run.
    std::memset (marks, 0, sizeof (marks));
    marks[0].Init (4, 0);
    marks[0].Set (TNoteMark::kBit4, false);
    marks[1].Init (0, 0);
    // An old end slot counts on across bars: 2100 = 2 * 1024 + 52, so the upgrade splits it into
    // bar 2 and slot 52.
    marks[1].trill.endSlot = 2100;
    marks[2].Init (250, 0, TMarkPalette{222, {}, 6});
    for (auto& m : marks)
        ASSERT_TRUE (n.AppendMark (m, kMaxItemSize));
    // Two copies are taken before the upgrade: one is upgraded with the newer version number, the
    // other stays as the reference for it.
    TItemScratch copy, before;
    std::memcpy (copy.bytes, s.bytes, (size_t) n.GetSize());
    std::memcpy (before.bytes, s.bytes, (size_t) n.GetSize());

    n.UpgradeAfterRead (1024);
    EXPECT_EQ (n.GetIndex(), 4) << "grace notes of files before 4.2 become eighths";
    EXPECT_TRUE (n.GetMark (0)->Has (TNoteMark::kBit4));
    EXPECT_EQ (n.GetMark (1)->trill.endSlot, 52);
    EXPECT_EQ (n.GetMark (1)->trill.endBar, 2);
    EXPECT_EQ (n.GetMark (2)->kind, 110);

    auto& current = *reinterpret_cast<CRawNote*> (copy.bytes);
    current.UpgradeAfterRead (1280);
    EXPECT_EQ (std::memcmp (copy.bytes, before.bytes, (size_t) current.GetSize()), 0)
        << "files of 5.0 and later are left alone";
}

TEST (RawNote, CountsBeyondTheRecordAreCut)
{
    struct Case
    {
        int headCount, marks, size;
        int heads, keptMarks;
        bool fitted;
    };
    // In the second case 44 - 28 leaves 16 bytes, one head instead of 200. In the third, two heads
    // end at 60 and the last 40 bytes hold one of three marks; one byte less, as in the fourth,
    // and no mark is kept. The flag is true just where nothing had to be cut.
    const Case cases[] = {{1, 0, 44, 1, 0, true},
                          {200, 0, 44, 1, 0, false},
                          {2, 3, 60 + 40, 2, 1, false},
                          {2, 1, 60 + 39, 2, 0, false},
                          {0, 0, 28, 0, 0, true}};
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& n = Fresh<CRawNote> (s, 112);
        n.headCount = (uint8_t) c.headCount;
        n.SetMarkCount (c.marks);
        // Kinds are written through the raw layout, because a mark beyond the stored size is out
        // of reach in the normal way. The head count is limited to 2 so that the claimed 200 heads
        // do not move the writes far behind the record.
        for (int m = 0; m < 3; ++m)
            reinterpret_cast<TNoteMark*> (n.Bytes() + 28 + 16 * std::min (c.headCount, 2) + 40 * m)->kind = 16;
        n.SetSize (c.size);
        EXPECT_EQ (n.FitToRecord(), c.fitted);
        EXPECT_EQ (n.GetHeadCount(), c.heads);
        EXPECT_EQ (n.GetMarkCount(), c.keptMarks);
        EXPECT_LE (n.ComputeSize(), c.size);
    }
}

TEST (RawNote, TieLayoutDirectionAndCurvature)
{
    test::TFakeItemContext ctx;
    TItemScratch s, t;
    auto& n = Chord (s, {1}, 144);
    n.SetStemUp (true);
    auto& tie = Fresh<CTie> (t, 30);
    n.LayoutTie (tie, 0, true, ctx);
    EXPECT_EQ (tie.height, -75) << "a stem-up quarter ties below";
    // A half note curves by 96 where the quarter had 75, so the amount depends on the value and
    // the sign on the stem side.
    n.SetIndex (2);
    n.SetStemUp (false);
    n.LayoutTie (tie, 0, true, ctx);
    EXPECT_EQ (tie.height, 96);
    // The note's own stem still points down; the staff setting alone turns the sign.
    ctx.stemSetting[0] = 1;
    n.LayoutTie (tie, 0, true, ctx);
    EXPECT_EQ (tie.height, -96) << "the voice's stem setting up ties below";
}

TEST (RawNote, AccidentalsSetThePitchFromPositionClefAndKey)
{
    // Treble clef (row 0), C major (row 0): the middle line is B4 (71).
    struct Case
    {
        int a;
        bool courtesy;
        int pitch, offset;
    };
    // Code -1 leaves the plain B at 71. The others move it by their alteration, and the natural
    // changes nothing in C major. A double flat shifts the sign by 24 and a parenthesised flat by
    // 12; asking for the courtesy form also locks the accidental.
    const Case cases[] = {{-1, false, 71, 0}, {1, false, 72, 0},  {2, false, 70, 0}, {3, false, 71, 0},
                          {4, false, 73, 0},  {5, false, 69, 24}, {2, true, 70, 12}};
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& n = Chord (s, {0});
        n.SetHeadAccidental (0, c.a, c.courtesy, 0, 0);
        EXPECT_EQ (n.Head (0).pitch, c.pitch) << c.a;
        EXPECT_EQ (n.Head (0).accOffset, c.offset) << c.a;
        EXPECT_EQ (n.Head (0).LockAcc(), c.courtesy);
    }
}

TEST (RawNote, EnharmonicRespelling)
{
    // Treble clef: position -6 is C4, -4 is E4, 0 is B4.
    struct Case
    {
        int sPos, accidental;
        int newPos, newAccidental;
    };
    const Case cases[] = {{-6, 1, -5, 2}, // C sharp -> D flat
                          {-4, 0, -3, 2}, // E -> F flat
                          {-5, 2, -6, 1}, // D flat -> C sharp
                          {-6, 0, -7, 1}, // C -> B sharp
                          {0, 1, 1, 3}};  // B sharp -> C (natural in C major: plain)
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& n = Chord (s, {c.sPos});
        n.Head (0).SetAccidental (c.accidental);
        n.Head (0).SetSelected (true);
        n.RespellHeads (kWholeItem, 0, 0);
        EXPECT_EQ (n.Head (0).sPos, c.newPos) << c.sPos;
        // The table names the natural for clarity, but C needs no sign in C major, so the stored
        // code must be 0.
        const int expected = c.newAccidental == 3 ? 0 : c.newAccidental;
        EXPECT_EQ (n.Head (0).GetAccidental(), expected) << c.sPos;
    }
}
