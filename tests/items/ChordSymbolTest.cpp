// Chord-symbol typesetting and the drawing of guitar frames, through the recording
// renderer.

#include "items/ChordSymbol.h"
#include "items/GuitarFrame.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "settings/FontTable.h"
#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"
#include "support/FakeItemContext.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kantorel;
using kantorel::test::RecordingArtist;
using kantorel::test::ScopedCurrentArtist;

namespace
{
// Runs layout and drawing against a recording renderer, so that a test can read back positions,
// sizes and drawing calls without a real surface.
class ChordSymbols : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ResetFakeContext();
        test::FakeContext().middleY = 200;
        test::FakeContext().barX = 100;
    }
    std::vector<TChordGlyph> Layout (const juce::String& suffix, float size = 12.0f)
    {
        std::vector<TChordGlyph> list;
        LayoutChordSuffix (artist, size, suffix, list, test::FakeContext());
        return list;
    }
    // The music flag has to match as well, because a text character could carry the same number as
    // a symbol.
    static bool HasCode (const std::vector<TChordGlyph>& list, int32_t code)
    {
        return std::any_of (list.begin(), list.end(),
                            [code] (const TChordGlyph& g) { return g.music && g.character == code; });
    }
    int Top (const std::string& op) const
    {
        int n = 0;
        for (const auto& call : artist.topLevelCalls())
            n += call.op == op ? 1 : 0;
        return n;
    }
    RecordingArtist artist;
    // Has to be declared after artist: members are built in order of declaration and destroyed in
    // reverse, so the renderer it refers to exists for its whole life.
    ScopedCurrentArtist current{artist};
};

bool Contains (const std::vector<juce::String>& texts, const juce::String& t)
{
    return std::find (texts.begin(), texts.end(), t) != texts.end();
}

CGuitarFrame Frame (int root, int type, int bass)
{
    CGuitarFrame f;
    InitFrameDefaults (f);
    // Set after InitFrameDefaults, so that the defaults cannot overwrite the chord.
    f.root = (uint8_t) root;
    f.type = (uint8_t) type;
    f.bass = (uint8_t) bass;
    return f;
}
} // namespace

TEST_F (ChordSymbols, MeasureChordText)
{
    // The expected widths are read from the same renderer, so the font has to be set before the
    // first of them is taken.
    artist.SetFont (FindFontFamily ("Times New Roman", true), 12.0f, 0);
    const int c = artist.GetCharWidth ('C');
    EXPECT_EQ (MeasureChordText (artist, "Cm"), c + artist.GetCharWidth ('m'));
    // The product comes first because the division is in whole numbers: a width of 8 gives 16 / 3
    // = 5, while 2 / 3 alone would be 0.
    EXPECT_EQ (MeasureChordText (artist, "C#"), c + artist.GetCharWidth ('#') * 2 / 3);
    EXPECT_EQ (MeasureChordText (artist, "Co"), c + artist.GetCharWidth ('o') / 2);
    EXPECT_EQ (MeasureChordText (artist, "[C]"), c + 2 * artist.GetCharWidth ('['));
}

TEST_F (ChordSymbols, MajorSeventhSuffixCategories)
{
    const auto list = Layout ("maj7");
    // Four characters and a closing entry with character 0. The x of that entry is where the
    // suffix ends, so it also gives the width of the whole suffix.
    ASSERT_EQ (list.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (list[(size_t) i].category, 0);
    EXPECT_EQ (list[3].character, '7');
    EXPECT_EQ (list[3].category, 2);
    EXPECT_FLOAT_EQ (list[3].size, 12.0f * 90 / 100);
    EXPECT_EQ (list.back().character, 0);
    // The digit is set at 90 percent, 10.8 for a size of 12, and its width has to be measured at
    // that size to match the layout.
    artist.SetFont (FindFontFamily ("Times New Roman", true), 12.0f * 90 / 100, 0);
    EXPECT_EQ (list.back().x, list[3].x + artist.GetCharWidth ('7'));
}

TEST_F (ChordSymbols, DiminishedGlyphUnlessFollowedByR)
{
    EXPECT_TRUE (HasCode (Layout ("o7"), ChordGlyphs::kDiminished));
    // An o followed by r is taken as the start of a word and stays a letter.
    EXPECT_FALSE (HasCode (Layout ("or"), ChordGlyphs::kDiminished));
    EXPECT_TRUE (HasCode (Layout ("0"), ChordGlyphs::kHalfDiminished));
    EXPECT_TRUE (HasCode (Layout ("^7"), ChordGlyphs::kMajorSeventh));
    EXPECT_TRUE (HasCode (Layout ("7b5"), ChordGlyphs::kFlat));
    EXPECT_TRUE (HasCode (Layout ("#11"), ChordGlyphs::kSharp));
}

TEST_F (ChordSymbols, SixNineIsDrawnWithASlashLine)
{
    const auto list = Layout ("6/9");
    ASSERT_GE (list.size(), 4u);
    EXPECT_EQ (list[0].character, '6');
    EXPECT_EQ (list[1].character, '/');
    // A y2 other than 0 gives the slash a second end point, and DrawGlyphList then draws it as a
    // line, not as a character. Negative y is upwards, which puts the 6 above and the 9 below.
    EXPECT_NE (list[1].y2, 0);
    EXPECT_EQ (list[2].character, '9');
    EXPECT_LT (list[0].y, 0); // raised
    EXPECT_GT (list[2].y, 0); // lowered
    // Drops whatever the layout recorded, so that the count below covers the drawing alone.
    artist.clear();
    DrawGlyphList (artist, 100, 200, list, test::FakeContext());
    EXPECT_EQ (Top ("DrawLine"), 1);
}

TEST_F (ChordSymbols, UnclosedParenthesisIsClosed)
{
    // With this option the layout puts a parenthesis before add9 that the text itself never
    // closes. The closing one is the last but one entry, because the entry with character 0
    // follows it.
    test::FakeContext().chord.parenAddSus = true;
    const auto list = Layout ("add9");
    ASSERT_GE (list.size(), 3u);
    EXPECT_EQ (list.front().character, '(');
    EXPECT_EQ (list[list.size() - 2].character, ')');
}

TEST_F (ChordSymbols, NameDrawsRootSuffixAndBass)
{
    auto f = Frame (0, 16, 4); // C7/E
    DrawChordSymbol (artist, f, {500, 400}, 100, 8, true, test::FakeContext());
    const auto texts = artist.texts();
    ASSERT_FALSE (texts.empty());
    EXPECT_EQ (texts[0], "C");
    EXPECT_TRUE (Contains (texts, "7"));
    // The slash and the bass go out as one string after the suffix, which is why the last text is
    // compared whole.
    EXPECT_EQ (texts[texts.size() - 1], "/E");
}

TEST_F (ChordSymbols, DiminishedNameDrawsTheGlyph)
{
    // This spelling turns type 4 into o7, and the o is then drawn as a music glyph. It has to be
    // looked for among the glyph codes and not among the texts.
    ChordNaming().spelling.aug = 1;
    auto f = Frame (0, 4, 0); // Co7
    DrawChordSymbol (artist, f, {500, 400}, 100, 8, true, test::FakeContext());
    const auto codes = artist.glyphCodes();
    EXPECT_NE (std::find (codes.begin(), codes.end(), (uint32_t) ChordGlyphs::kDiminished), codes.end());
}

TEST_F (ChordSymbols, ScaleZeroDrawsAtFullSize)
{
    auto f = Frame (2, 0, 2);
    DrawChordSymbol (artist, f, {500, 400}, 0, 8, true, test::FakeContext());
    const auto a = artist.calls ("DrawText");
    // The first calls are already copied into a; without clearing, b would hold both runs and the
    // sizes would differ.
    artist.clear();
    DrawChordSymbol (artist, f, {500, 400}, 100, 8, true, test::FakeContext());
    const auto b = artist.calls ("DrawText");
    ASSERT_EQ (a.size(), b.size());
    ASSERT_FALSE (a.empty());
    EXPECT_EQ (a[0].font.size, b[0].font.size);
    EXPECT_EQ (a[0].args, b[0].args);
}

TEST_F (ChordSymbols, DiagramDrawsStringsFretsDotsAndMarks)
{
    auto f = Frame (0, 0, 0);
    f.alwaysShow = 1;
    f.fretPos[0] = 0;   // open: circle
    f.fretPos[1] = 1;   // dot
    f.fretPos[5] = -1;  // muted: cross
    f.fingerPos[0] = 6; // thumb below the leftmost string
    artist.clear();
    DrawFretDiagram (artist, f, {100, 300}, 5, test::FakeContext());
    // String 1 is fretted and string 5 muted; the other four keep the default fret 0 and each get
    // a circle.
    EXPECT_EQ (Top ("StrokeEllipse"), 4); // the open strings 0, 2, 3, 4
    EXPECT_EQ (Top ("FillEllipse"), 1);
    // The nut belongs to a diagram that starts at the top of the neck; the start-fret test below
    // expects no filled rectangle.
    EXPECT_EQ (Top ("FillRect"), 1); // the nut
    const auto texts = artist.texts();
    EXPECT_TRUE (Contains (texts, "T"));
    // 6 strings + 5 fret lines + 2 cross strokes
    EXPECT_EQ (Top ("DrawLine"), 6 + 5 + 2);
}

TEST_F (ChordSymbols, BarreRunsOverStringsAtOrAboveItsFret)
{
    auto f = Frame (5, 0, 5);
    for (int i = 0; i < 6; ++i)
        f.fretPos[i] = 1;
    f.barre[5] = 1; // leftmost string
    f.barre[0] = 1; // rightmost string
    test::FakeContext().chord.barreAsLine = true;
    DrawFretDiagram (artist, f, {100, 300}, 5, test::FakeContext());
    const auto bars = artist.calls ("FillRoundRectF");
    // The two barre entries are the ends of one bar, so they must not give a bar each.
    ASSERT_EQ (bars.size(), 1u);
    // Six strings have five gaps of 5, and the bar reaches half a dot beyond both outer strings:
    // 25 + 3.5 = 28.5.
    EXPECT_NEAR (bars[0].arg (2), 5 * 5 + 3.5, 0.01); // five gaps plus a dot
}

TEST_F (ChordSymbols, StartFretNumberIncludesTheCapo)
{
    auto f = Frame (0, 0, 0);
    f.startFret = 4;
    f.capo = 2;
    DrawFretDiagram (artist, f, {100, 300}, 5, test::FakeContext());
    // The start fret counts from 0, so 4 means the fifth fret, and the capo moves it on by two: 4
    // + 1 + 2 = 7.
    EXPECT_TRUE (Contains (artist.texts(), "7fr"));
    EXPECT_EQ (Top ("FillRect"), 0);
}

TEST_F (ChordSymbols, PageFrameSnapsToItsGrid)
{
    auto f = Frame (0, 0, 0);
    f.pageNumber = 0;
    f.hOffset = 1000;
    f.vOffset = 1000;
    TDragContext c;
    f.BeginDrag (c);
    // The drop snaps even though no drag step came before it. The two directions have different
    // grids: the same 1000 becomes 900 across and 720 down.
    f.DropAt (c, test::FakeContext());
    EXPECT_EQ (f.hOffset, 900);
    EXPECT_EQ (f.vOffset, 720);
}

TEST_F (ChordSymbols, EstimateNameWidth)
{
    auto f = Frame (1, 0, 1);
    // The estimate counts characters and does not measure the font: 3 * 50 + 100 = 250. With
    // display style 1 and a bass other than the root it grows by 100 to 350.
    f.SetText ("C#m");
    EXPECT_EQ (f.EstimateNameWidth (test::FakeContext()), 3 * 50 + 100);
    test::FakeContext().chord.displayStyle = 1;
    f.bass = 4;
    EXPECT_EQ (f.EstimateNameWidth (test::FakeContext()), 3 * 50 + 100 + 100);
}
