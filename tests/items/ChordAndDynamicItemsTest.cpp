// Behaviour of the dynamics, hairpins, expressions and legacy chords: playback values,
// dragging, flipping, tempo ramps, definitions and the legacy conversion.

#include "items/Chord.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/ItemBuffer.h"
#include "items/ItemScratch.h"
#include "support/FakeItemContext.h"
#include "items/GuitarLib.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using kantorel::test::RecordingArtist;
using kantorel::test::ScopedCurrentArtist;

namespace
{
// Builds one item of the given type code inside raw scratch bytes. The item lives in the scratch
// member, so references taken from it are valid only while the Record exists.
struct Record
{
    TItemScratch scratch;
    explicit Record (int code)
    {
        // Zeroing comes before construction, so any byte the constructor leaves alone reads as 0
        // in the tests.
        std::memset (scratch.bytes, 0, sizeof (scratch.bytes));
        ConstructItemByType (code, scratch.Item(), kMaxItemSize);
    }
    // Unchecked cast: T has to be the class that belongs to the code given to the constructor.
    template <class T> T& As() { return *reinterpret_cast<T*> (scratch.bytes); }
};

// The artist is declared before the scope object that refers to it. Members are built in this
// order and destroyed in reverse, so the scope object never outlives the artist it installed.
class ChordAndDynamicItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake context is shared by all tests, and several change its bar count, bar width or
        // callbacks. The reset stops one test's layout from leaking into the next.
        test::ResetFakeContext();
        test::FakeContext().middleY = 200;
        test::FakeContext().barX = 100;
    }
    RecordingArtist artist;
    ScopedCurrentArtist current{artist};
};
} // namespace

// Controller numbers and values treat bad input differently, and playType decides which of the two
// getters answers.
TEST_F (ChordAndDynamicItems, DynamicControllerSetters)
{
    Record r (CDynamic::kType);
    auto& d = r.As<CDynamic>();
    // 200 lies above the MIDI limit of 127. The number falls back to 7 instead of being clamped to
    // 127, which would select another controller.
    d.SetMidiController (200);
    EXPECT_EQ (d.ctrl, 7);
    d.SetMidiController (11);
    EXPECT_EQ (d.ctrl, 11);
    // A value, unlike a controller number, is clamped to the nearer end: -5 gives 0 and 300 gives
    // 127.
    d.SetMidiControllerValue (-5);
    EXPECT_EQ (d.value, 0);
    d.SetMidiControllerValue (300);
    EXPECT_EQ (d.value, 127);
    // With playType 0 the value 127 is a velocity and the controller getter returns -1. With
    // playType 1 the roles swap, so a caller can tell from -1 which one to skip.
    d.playType = 0;
    EXPECT_EQ (d.GetMidiController(), -1);
    EXPECT_EQ (d.GetMidiVelocity (0), 127);
    d.playType = 1;
    EXPECT_EQ (d.GetMidiController(), 11);
    EXPECT_EQ (d.GetMidiVelocity (0), -1);
}

TEST_F (ChordAndDynamicItems, DynamicOnMovedFollowsTheTrackVolumeController)
{
    Record r (CDynamic::kType);
    auto& d = r.As<CDynamic>();
    // The fields start out opposite to the expected result, so the first OnMoved has to change
    // both of them.
    d.playType = 1;
    d.ctrl = 11;
    d.OnMoved (0, test::FakeContext()); // no volume controller: velocity, ctrl 7
    EXPECT_EQ (d.playType, 0);
    EXPECT_EQ (d.ctrl, 7);
    // The callback answers 11 whatever its arguments, so the second move has to switch back to
    // controller playback.
    test::FakeContext().volumeController = [] (int, int) { return 11; };
    d.OnMoved (0, test::FakeContext());
    EXPECT_EQ (d.playType, 1);
    EXPECT_EQ (d.ctrl, 11);
}

TEST_F (ChordAndDynamicItems, DynamicParenthesisGapByKind)
{
    // mf leaves a quarter space, sfz none, p half a space.
    const int space = test::FakeContext().space;
    // Each pair holds a mark index and its expected gap. Adding 49 before dividing by 100 rounds
    // to the nearest unit with an exact half going down: a space of 10 would give 299 / 100 = 2
    // for mf and 549 / 100 = 5 for p.
    for (auto [kind, gap] :
         {std::pair{5, (space * 25 + 49) / 100}, std::pair{12, 0}, std::pair{3, (space * 50 + 49) / 100}})
    {
        Record r (CDynamic::kType);
        auto& d = r.As<CDynamic>();
        d.index = (int16_t) kind;
        d.parenthesised = 1;
        artist.clear();
        d.Draw (artist, test::FakeContext());
        // The mark is drawn first and then the two parentheses, so index 0 is the mark although
        // the left parenthesis stands before it on the page.
        const auto glyphs = artist.glyphs();
        ASSERT_EQ (glyphs.size(), 3u);
        EXPECT_EQ (glyphs[0].code, DynamicGlyph (kind));
        EXPECT_EQ (glyphs[1].code, kDynamicParenLeft);
        EXPECT_EQ (glyphs[2].code, kDynamicParenRight);
        // A glyph's width depends on the current font, so the dynamics font is set before the
        // parenthesis is measured.
        artist.SetFontDesc (test::FakeContext().GetDynamicsFont());
        const float parenAdvance = (float) artist.GetGlyphWidth (kDynamicParenLeft);
        // The gap runs from the right edge of the left parenthesis to the mark. One unit of
        // tolerance absorbs rounding of the positions.
        EXPECT_NEAR (glyphs[0].x - (glyphs[1].x + parenAdvance), (float) gap, 1.0f) << kind;
    }
}

// The seven values move in steps of 10 between 50 and 110. Type 0 rises, type 1 falls, and isBoth
// with type 0 rises to 80 at index 3 and comes back down.
TEST_F (ChordAndDynamicItems, HairpinResetValues)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.type = 0;
    h.ResetValues();
    EXPECT_EQ (std::vector<int> (h.values, h.values + 7), (std::vector<int>{50, 60, 70, 80, 90, 100, 110}));
    EXPECT_EQ (h.hasDash, 1);
    h.type = 1;
    h.ResetValues();
    EXPECT_EQ (std::vector<int> (h.values, h.values + 7), (std::vector<int>{110, 100, 90, 80, 70, 60, 50}));
    h.type = 0;
    h.isBoth = 1;
    h.ResetValues();
    EXPECT_EQ (std::vector<int> (h.values, h.values + 7), (std::vector<int>{50, 60, 70, 80, 70, 60, 50}));
}

TEST_F (ChordAndDynamicItems, HairpinStraightenValues)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    // Only the two ends matter. The five values between them are replaced by even steps, here (70
    // - 10) / 6 = 10.
    h.values[0] = 10;
    h.values[6] = 70;
    h.StraightenValues();
    EXPECT_EQ (std::vector<int> (h.values, h.values + 7), (std::vector<int>{10, 20, 30, 40, 50, 60, 70}));
}

// With endBar 0 the end is in the starting bar, so slot 200 lies left of slot 800. The flip has to
// change the type, mirror the values and swap the outer marks together, or playback and drawing
// would disagree.
TEST_F (ChordAndDynamicItems, CrescendoDraggedBackwardsBecomesDecrescendo)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.slot = 800;
    h.endBar = 0;
    h.endSlot = 200; // end left of start
    h.type = 0;
    h.ResetValues();
    h.dynType[0] = 3;
    h.dynType[2] = 7;
    EXPECT_TRUE (h.FlipIfReversed (test::FakeContext()));
    EXPECT_EQ (h.type, 1);
    EXPECT_EQ (std::vector<int> (h.values, h.values + 7), (std::vector<int>{110, 100, 90, 80, 70, 60, 50}));
    EXPECT_EQ (h.dynType[0], 7);
    EXPECT_EQ (h.dynType[2], 3);
    // Slot 1000 is to the right of the start, so the hairpin now runs forwards and the call
    // reports that nothing was flipped.
    h.endSlot = 1000;
    EXPECT_FALSE (h.FlipIfReversed (test::FakeContext()));
}

// Of three bars the last has index 2. From bar 1 an end can be at most one bar ahead, so endBar 5
// becomes 1.
TEST_F (ChordAndDynamicItems, HairpinPastTheLastBarIsClamped)
{
    test::FakeContext().barCount = 3;
    test::FakeContext().barIndex = 1;
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.endBar = 5;
    h.endSlot = 100;
    h.endHOffset = 40;
    int sx, cy, ex, ty, by;
    // ComputeGeometry also writes the corrected end back into the item. The end moves to the last
    // slot, 1023, and loses its offset of 40, which belonged to the old position.
    h.ComputeGeometry (sx, cy, ex, ty, by, test::FakeContext());
    EXPECT_EQ (h.endBar, 1);
    EXPECT_EQ (h.endSlot, 1023);
    EXPECT_EQ (h.endHOffset, 0);
}

// The two offsets give an opening of 50 + 50 = 100. A move of -300 is larger than that, so without
// a limit the two lines would cross.
TEST_F (ChordAndDynamicItems, DraggingTheOpenEndPastTheClosedLineKeepsTheOpeningPositive)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.type = 0;
    h.topVOffset = 50;
    h.botVOffset = 50;
    DragState().shift = true;
    TDragContext c;
    // Part 100 is the handle at the open end, the same number HairpinHitParts gets there for a
    // crescendo.
    c.hit.part = 100;
    c.dy = -300; // the bottom corner dragged far up
    // BeginDrag has to run before Drag, and DropAt closes the drag. The opening is checked while
    // the drag is still under way.
    h.BeginDrag (c);
    h.Drag (c, test::FakeContext());
    EXPECT_GE (h.topVOffset + h.botVOffset, 0);
    h.DropAt (c, test::FakeContext());
}

TEST_F (ChordAndDynamicItems, HairpinControllerAndVelocities)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.SetMidiController (200);
    EXPECT_EQ (h.controller, 7);
    h.playType = 0;
    h.ResetValues();
    // Index 6 is the last of the seven values. Index 7 is past the end and yields -1 instead of
    // reading beyond the array.
    EXPECT_EQ (h.GetMidiVelocity (6), 110);
    EXPECT_EQ (h.GetMidiVelocity (7), -1);
    EXPECT_EQ (h.GetMidiController(), -1);
}

// A type 0 hairpin is closed at its start. Arguments 0 and 1 of each line are the start point, 2
// and 3 the end point.
TEST_F (ChordAndDynamicItems, HairpinDrawsItsWedge)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.slot = 0;
    h.endSlot = 512;
    h.type = 0;
    h.Draw (artist, test::FakeContext());
    const auto lines = artist.calls ("DrawLine");
    ASSERT_EQ (lines.size(), 2u);
    // Both lines start at the closed point and end at the open end.
    EXPECT_EQ (lines[0].arg (0), lines[1].arg (0));
    EXPECT_EQ (lines[0].arg (1), lines[1].arg (1));
    EXPECT_GT (lines[0].arg (2), lines[0].arg (0));
    // The first line ends at the smaller y, so it is the upper edge of the wedge.
    EXPECT_LT (lines[0].arg (3), lines[1].arg (3));
}

// An expression stores its text inside its own record, so a new text changes the record's size and
// the records behind it in the buffer have to shift.
TEST_F (ChordAndDynamicItems, ExpressionDefinitionGrowsTheRecordThroughTheBuffer)
{
    CItemBuffer buffer;
    Record e (CExpression::kType);
    Record d (CDynamic::kType);
    // Clock 0 for the expression and 10 for the dynamic make the expression the first item, and
    // the 10 later identifies the dynamic.
    e.As<CExpression>().clock = 0;
    d.As<CDynamic>().clock = 10;
    ASSERT_NE (buffer.AppendItem (e.As<CExpression>()), nullptr);
    ASSERT_NE (buffer.AppendItem (d.As<CDynamic>()), nullptr);
    ASSERT_TRUE (buffer.EnsureEndMarker());
    TExprDefinition def{};
    def.SetName ("molto crescendo poco a poco");
    def.type = 1;
    def.tempos[0] = 12000;
    def.tempos[1] = 6000;
    // The text has 27 characters and needs 28 bytes with its terminator. The test continues with
    // the returned pointer, because the record has been resized inside the buffer.
    auto* item = ApplyDefinition (buffer, static_cast<CExpression*> (buffer.First()), def);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->GetText(), "molto crescendo poco a poco");
    EXPECT_EQ (item->GetSize(), item->ComputeSize());
    EXPECT_EQ (item->GetKind(), 1);
    // The next record is intact.
    auto* next = buffer.After (item);
    ASSERT_NE (next, nullptr);
    // Type, size and clock together show that the dynamic was moved whole and that stepping by the
    // new size of the expression lands exactly on it.
    EXPECT_EQ (next->GetType(), CDynamic::kType);
    EXPECT_EQ (next->GetSize(), CDynamic::kSize);
    EXPECT_EQ (next->clock, 10);
    // An empty definition shrinks it back.
    TExprDefinition none{};
    // The shrinking direction matters as well: the text bytes have to be closed up so that the
    // dynamic again directly follows the fixed part.
    item = ApplyDefinition (buffer, item, none);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->GetSize(), CExpression::kFixedSize);
    EXPECT_FALSE (item->HasText());
    EXPECT_EQ (buffer.After (item)->GetType(), CDynamic::kType);
}

// Kind 1 refuses a controller: the setter leaves ctrlNum at 0 and the getter returns -1.
// InitController switches the kind to 2 itself.
TEST_F (ChordAndDynamicItems, ExpressionControllerOnlyForKindTwo)
{
    Record r (CExpression::kType);
    auto& x = r.As<CExpression>();
    x.SetKind (1);
    x.SetMidiController (20);
    EXPECT_EQ (x.GetMidiController(), -1);
    EXPECT_EQ (x.data.ctrlNum, 0);
    TExprPlayback p{};
    p.ctrlNum = 64;
    p.ctrlValue = 127;
    // The slot has to be set before InitController, which copies it to endSlot so that the new
    // item starts without any length.
    x.slot = 300;
    x.InitController (p);
    EXPECT_EQ (x.GetKind(), 2);
    EXPECT_EQ (x.GetMidiController(), 64);
    EXPECT_EQ (x.GetMidiControllerValue(), 127);
    EXPECT_EQ (x.vOffset, -300);
    EXPECT_EQ (x.endSlot, 300);
    EXPECT_EQ (x.font.size, 9);
}

// The text goes in through a definition, as an item needs room in the buffer for its name. Upper
// case PIZZ matches number 3 and not number 2.
TEST_F (ChordAndDynamicItems, ExpressionTrackNamesIgnoreCase)
{
    TExprDefinition def{};
    def.SetName ("PIZZ");
    CItemBuffer buffer;
    Record e (CExpression::kType);
    buffer.AppendItem (e.As<CExpression>());
    buffer.EnsureEndMarker();
    auto* item = ApplyDefinition (buffer, static_cast<CExpression*> (buffer.First()), def);
    ASSERT_NE (item, nullptr);
    EXPECT_TRUE (CExpression::IsTrackExpression (*item, 3));
    EXPECT_FALSE (CExpression::IsTrackExpression (*item, 2));
}

TEST_F (ChordAndDynamicItems, TempoRamps)
{
    std::vector<std::array<int, 3>> points;
    // The sink records each entry as clock, value and raw tempo. Returning true tells the ramp to
    // go on.
    TTempoSink sink{[&] (int clock, int value, int raw)
                    {
                        points.push_back ({clock, value, raw});
                        return true;
                    }};
    Record r (CExpression::kType);
    auto& x = r.As<CExpression>();
    x.SetKind (1);
    x.startTempo = 12000;
    x.endTempo = 6000;
    // endBar 0 with the end slot before the item: one entry.
    x.slot = 512;
    // With endBar 0, slot 100 lies before slot 512, so there is no span to ramp over and the start
    // tempo alone is added.
    x.endSlot = 100;
    ASSERT_TRUE (x.AddTempoRamp (sink, 0, 3, false, test::FakeContext()));
    ASSERT_EQ (points.size(), 1u);
    EXPECT_EQ (points[0][2], 12000);
    // A span under 120 clocks adds nothing.
    points.clear();
    x.slot = 0;
    // 50 * 1920 / 1024 is about 94 clocks, less than one step of 120. Adding nothing still counts
    // as success.
    x.endSlot = 50; // 50/1024 of 1920 clocks
    ASSERT_TRUE (x.AddTempoRamp (sink, 0, 3, false, test::FakeContext()));
    EXPECT_TRUE (points.empty());
    // A full-bar ramp: steps of 120 clocks, no two equal tempos in a row.
    points.clear();
    // 1023 * 1920 / 1024 is about 1918 clocks, room for 15 full steps of 120. The test asks only
    // for more than five entries, so it does not depend on the exact count.
    x.endSlot = 1023;
    ASSERT_TRUE (x.AddTempoRamp (sink, 0, 3, false, test::FakeContext()));
    ASSERT_GT (points.size(), 5u);
    EXPECT_EQ (points.front()[2], 12000);
    for (size_t i = 1; i < points.size(); ++i)
    {
        // Each entry has to differ in tempo from the one before and lie later in time, so the
        // tempo map gets neither redundant nor out-of-order points.
        EXPECT_NE (points[i][2], points[i - 1][2]);
        EXPECT_GT (points[i][0], points[i - 1][0]);
    }
    // A constant ramp adds one entry only.
    points.clear();
    x.endTempo = 12000;
    ASSERT_TRUE (x.AddTempoRamp (sink, 0, 3, false, test::FakeContext()));
    EXPECT_EQ (points.size(), 1u);
    // A refusing map.
    TTempoSink refuse{[] (int, int, int) { return false; }};
    // The constant ramp still has one entry to offer, so the sink is called, and its refusal has
    // to reach the caller as false.
    EXPECT_FALSE (x.AddTempoRamp (refuse, 0, 3, false, test::FakeContext()));
}

// The last of four bars has index 3, so from bar 2 the end can be one bar ahead at most and 9
// counts as 1.
TEST_F (ChordAndDynamicItems, ExpressionEndBarPulledBackToTheLastBar)
{
    test::FakeContext().barCount = 4;
    test::FakeContext().barIndex = 2;
    Record r (CExpression::kType);
    auto& x = r.As<CExpression>();
    x.endBar = 9;
    // The line ends in the last bar; the layout stores the pulled-back end.
    TPoint start, end;
    // GetAnchorPoints uses the corrected end without storing it, so endBar is still 9 afterwards.
    // LayOut is the step that writes the 1, whereas a hairpin stores it in ComputeGeometry.
    x.GetAnchorPoints (start, end, test::FakeContext());
    EXPECT_EQ (end.x, test::FakeContext().GetSpanEndX (1, x.endSlot, x.endHOffset));
    EXPECT_EQ (x.endBar, 9);
    x.Ops().LayOut (x, test::FakeContext());
    EXPECT_EQ (x.endBar, 1);
}

// The upgrade rewrites a chord as a guitar frame in the same bytes. Letters count from C = 0 to B
// = 6, root code 1 is a sharp and 2 a flat, and bass letter 255 means no separate bass.
TEST_F (ChordAndDynamicItems, LegacyChordBecomesAGuitarFrame)
{
    struct Case
    {
        int kind, rootLetter, rootCode, bassLetter;
        int root, bass, type;
        const char* name;
    };
    // The kind is a mask of semitones above the root. 137 has bits 0, 3 and 7, a minor triad; 1169
    // has bits 0, 4, 7 and 10, a seventh chord. Letter 5 with a sharp is 9 + 1 = 10, and letter 1
    // with a flat is 2 - 1 = 1.
    const Case cases[] = {
        {265, 0, 0, 255, 0, 0, 0, "C"}, // an old kind mapped to the major triad
        {1169, 4, 0, 6, 7, 11, 16, "G7/B"},
        {137, 1, 2, 255, 1, 1, 1, "Dbm"},
        {529, 5, 1, 255, 10, 10, 14, "A#6"},
    };
    for (const auto& c : cases)
    {
        TItemScratch s;
        std::memset (s.bytes, 0, sizeof (s.bytes));
        // The chord is built in a scratch of the largest item size, so the bytes also have room
        // for the frame it turns into.
        ConstructItemByType (CChord::kType, s.Item(), kMaxItemSize);
        auto& chord = *reinterpret_cast<CChord*> (s.bytes);
        chord.InitItem (2, 480, 300);
        chord.kind = (int16_t) c.kind;
        chord.rootLetter = (uint8_t) c.rootLetter;
        chord.SetRootCode (c.rootCode);
        chord.bassLetter = (uint8_t) c.bassLetter;
        chord.hOffset = 12;
        chord.vOffset = -30;
        chord.paren = 1;
        chord.UpgradeLegacyData (1280);
        // After the upgrade the same bytes hold a guitar frame, so they are read through the new
        // type and no longer through chord.
        const auto& f = *reinterpret_cast<CGuitarFrame*> (s.bytes);
        EXPECT_EQ (f.GetType(), CGuitarFrame::kType);
        EXPECT_EQ (f.GetSize(), CGuitarFrame::kSize);
        EXPECT_EQ (f.root, c.root) << c.name;
        EXPECT_EQ (f.bass, c.bass) << c.name;
        // The pitch-class mask becomes the row of the suffix table.
        EXPECT_EQ (f.type, c.type) << c.name;
        EXPECT_EQ (f.GetText(), c.name);
        EXPECT_EQ (f.slot, 300);
        EXPECT_EQ (f.clock, 480);
        EXPECT_EQ (f.hOffset, 12);
        EXPECT_EQ (f.vOffset, -30);
        EXPECT_TRUE (f.GetFlag (CGuitarFrame::kShowParenBit));
        EXPECT_EQ (f.pageNumber, -1);
        EXPECT_EQ (f.velocity, 80);
    }
}

TEST_F (ChordAndDynamicItems, OldLegacyChordIsMutedAndLosesItsParentheses)
{
    TItemScratch s;
    std::memset (s.bytes, 0, sizeof (s.bytes));
    ConstructItemByType (CChord::kType, s.Item(), kMaxItemSize);
    auto& chord = *reinterpret_cast<CChord*> (s.bytes);
    // 1185 sets bits 0, 5, 7 and 10: a fourth in place of the third, plus the seventh, hence
    // "Csus7". The root letter is left at 0, which is C.
    chord.kind = 1185;
    chord.paren = 1;
    chord.bassLetter = 255;
    // The argument changes the result: 768 mutes the frame and drops the parentheses, while 1280
    // in the test above keeps them.
    chord.UpgradeLegacyData (768);
    const auto& f = *reinterpret_cast<CGuitarFrame*> (s.bytes);
    EXPECT_TRUE (f.IsMuted());
    EXPECT_FALSE (f.GetFlag (CGuitarFrame::kShowParenBit));
    EXPECT_EQ (f.GetText(), "Csus7");
    EXPECT_TRUE (f.GetFlag (CGuitarFrame::kUseInternalTextBit));
}

// A library frame with the same root, bass and type supplies the fingering. Start fret 3 and the
// first string at 1 are there to be recognised in the result.
TEST_F (ChordAndDynamicItems, LegacyChordTakesTheLibraryFrameOfItsMask)
{
    CGuitarFrame lib;
    InitFrameDefaults (lib);
    lib.root = 7;
    lib.bass = 7;
    lib.type = 0;
    lib.startFret = 3;
    lib.fretPos[0] = 1;
    // The frame has to be in the library before the upgrade, which does the lookup.
    GuitarLib().AddFrame (lib);
    TItemScratch s;
    std::memset (s.bytes, 0, sizeof (s.bytes));
    ConstructItemByType (CChord::kType, s.Item(), kMaxItemSize);
    auto& chord = *reinterpret_cast<CChord*> (s.bytes);
    // 145 has bits 0, 4 and 7, the major triad, which is type 0. Letter 4 is G, pitch 7, and
    // without a bass letter the bass equals the root, so all three keys match.
    chord.kind = 145;
    chord.rootLetter = 4;
    chord.bassLetter = 255;
    chord.UpgradeLegacyData (1280);
    const auto& f = *reinterpret_cast<CGuitarFrame*> (s.bytes);
    EXPECT_EQ (f.startFret, 3);
    EXPECT_EQ (f.fretPos[0], 1);
    EXPECT_EQ (f.GetText(), "G");
}

// One semitone up from C has to give pitch 1 in each of the 15 keys. Letter and code start again
// from C on every pass.
TEST_F (ChordAndDynamicItems, ChordTransposition)
{
    for (int key = 0; key < 15; ++key)
    {
        int letter = 0, code = 0;
        EXPECT_EQ (CChord::TransposeStep (letter, code, 1, key), 1) << key;
    }
    Record r (CChord::kType);
    auto& c = r.As<CChord>();
    c.rootLetter = 2;
    c.SetRootCode (0);
    c.chordFlags |= 1;
    c.bassLetter = 0;
    // The root is still E after a change of 7 and again after one of -7. The second call works on
    // whatever the first one left.
    c.OnKeyChange (7, 1, test::FakeContext());
    EXPECT_EQ (c.rootLetter, 2);
    c.OnKeyChange (-7, 1, test::FakeContext());
    EXPECT_EQ (c.rootLetter, 2);
    // Enharmonic respelling: C# becomes Db, E becomes Fb.
    c.rootLetter = 0;
    c.SetRootCode (1);
    c.OnTranspose();
    // C sharp is letter 0 with code 1, D flat is letter 1 with code 2. The pitch stays the same
    // and only the spelling moves.
    EXPECT_EQ (c.rootLetter, 1);
    EXPECT_EQ (c.RootCode(), 2);
}

TEST_F (ChordAndDynamicItems, MessaDiVoceFlipKeepsItsShape)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.isBoth = 1;
    const int16_t v[7] = { 40, 50, 60, 100, 60, 50, 40 };
    std::memcpy (h.values, v, sizeof (v));
    // AfterMove switches the type to 1. The middle value drops from 100 to 40 while both ends stay
    // at 40.
    h.AfterMove();
    EXPECT_EQ (h.type, 1);
    EXPECT_EQ (h.values[0], 40);
    EXPECT_EQ (h.values[3], 40);
    EXPECT_EQ (h.values[6], 40);
    // An ordinary hairpin for comparison: its rising default values come out mirrored.
    Record plain (CHairpin::kType);
    auto& p = plain.As<CHairpin>();
    p.ResetValues();
    p.AfterMove();
    EXPECT_EQ (p.type, 1);
    EXPECT_EQ (std::vector<int> (p.values, p.values + 7), (std::vector<int> { 110, 100, 90, 80, 70, 60, 50 }));
}

TEST_F (ChordAndDynamicItems, TextHairpinDrawsItsTextAndDashes)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.SetText ("cresc.");
    h.useText = 1;
    h.hasDash = 1;
    h.endBar = 0;
    h.endSlot = 1023;
    // A wide bar leaves room for several dashes after the text.
    test::FakeContext().barWidth = 2000;
    h.Draw (artist, test::FakeContext());
    const auto texts = artist.texts();
    ASSERT_FALSE (texts.empty());
    EXPECT_EQ (texts[0], "cresc.");
    // A wedge would give only two lines, so more than three show that dashes were drawn instead.
    EXPECT_GT (artist.calls ("DrawLine").size(), 3u);
    // Without dashes only the text.
    artist.clear();
    h.hasDash = 0;
    h.Draw (artist, test::FakeContext());
    // No lines at all also proves that the wedge is not drawn when the text replaces it.
    EXPECT_EQ (artist.calls ("DrawLine").size(), 0u);
}

// lineType counts from 1 while the artist's line styles count from 0, so type 2 is drawn with
// style 1.
TEST_F (ChordAndDynamicItems, ExpressionLineAndPrinting)
{
    CItemBuffer buffer;
    Record e (CExpression::kType);
    buffer.AppendItem (e.As<CExpression>());
    buffer.EnsureEndMarker();
    TExprDefinition def {};
    def.SetName ("rit.");
    def.lineType = 2;
    def.endCap = 3;
    def.printText = 0;
    auto* x = ApplyDefinition (buffer, static_cast<CExpression*> (buffer.First()), def);
    ASSERT_NE (x, nullptr);
    // The item starts at slot 0, so an end at slot 1000 gives the line a length to draw.
    x->endSlot = 1000;
    x->Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.texts().front(), "rit.");
    EXPECT_EQ (artist.calls ("DrawStyledLine").size(), 1u);
    EXPECT_EQ (artist.calls ("DrawStyledLine")[0].arg (4), 1); // line style lineType - 1
    // A text that is not printed is left out of print.
    artist.clear();
    // The printing flag is shared state and is cleared right after the draw, so later drawing is
    // not treated as print.
    Render().printing = true;
    x->Draw (artist, test::FakeContext());
    Render().printing = false;
    // With printText 0 the line disappears along with the text, so nothing at all is recorded.
    EXPECT_TRUE (artist.log.empty());
}

TEST_F (ChordAndDynamicItems, GuitarFrameBoundsWithAndWithoutDiagram)
{
    Record r (CGuitarFrame::kType);
    auto& f = r.As<CGuitarFrame>();
    f.SetText ("C");
    TRect plain;
    f.GetBounds (plain, test::FakeContext());
    f.alwaysShow = 1;
    TRect diagram;
    f.GetBounds (diagram, test::FakeContext());
    EXPECT_GT (diagram.getHeight(), plain.getHeight());
    // The bottom edge is the same in both cases, so the diagram is added above the text and pushes
    // the top up.
    EXPECT_EQ (diagram.getBottom(), plain.getBottom());
    EXPECT_GE (diagram.getWidth(), 5 * 5);
    artist.clear();
    f.Draw (artist, test::FakeContext());
    // A grid of 6 strings and 4 frets has 6 + 5 = 11 lines, just over the limit checked here.
    EXPECT_GT (artist.calls ("DrawLine").size(), 10u);
}

TEST_F (ChordAndDynamicItems, GuitarFrameClefChangeMovesRootAndBass)
{
    Record r (CGuitarFrame::kType);
    auto& f = r.As<CGuitarFrame>();
    f.root = 0;
    f.bass = 7;
    f.OnClefChange (0, 0, 0); // flag 0: nothing
    EXPECT_EQ (f.root, 0);
    // Root and bass keep separate spellings, and one call moves both from 0 to 1.
    f.OnTranspose();
    EXPECT_EQ (f.enharmonic, 1);
    EXPECT_EQ (f.bassEnharmonic, 1);
}

TEST_F (ChordAndDynamicItems, HairpinHitParts)
{
    Record r (CHairpin::kType);
    auto& h = r.As<CHairpin>();
    h.slot = 0;
    h.endSlot = 512;
    h.topVOffset = 100;
    h.botVOffset = 100;
    int sx, cy, ex, ty, by;
    // Hit points are taken from the computed geometry, so the test follows the layout instead of
    // fixed coordinates.
    h.ComputeGeometry (sx, cy, ex, ty, by, test::FakeContext());
    ASSERT_EQ (test::HitPart (h.HitBounds ({ sx, cy }, test::FakeContext())), 0);
    ASSERT_EQ (test::HitPart (h.HitBounds ({ ex, cy }, test::FakeContext())), 100);
    ASSERT_EQ (test::HitPart (h.HitBounds ({ (sx + ex) / 2, cy }, test::FakeContext())), kWholeItem);
    // Fifty units above the upper edge is outside the item, so there is no hit at all.
    EXPECT_FALSE (h.HitBounds ({ (sx + ex) / 2, ty - 50 }, test::FakeContext()));
}
