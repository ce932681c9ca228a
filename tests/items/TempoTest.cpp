/*
 * Takes tempo marks through their whole life: set up, drawn, hit and dragged, written to XML,
 * upgraded from older versions and altered in a part. Most calls go through the kTempoOps table,
 * which is handed the mark, while the record's own methods keep flags, texts and sizes. Tests that
 * draw use a fixture whose recording artist also serves as the current artist for measuring, and
 * they read the result back from its log. Tempo values are hundredths of a beat per minute, and
 * offsets are hundredths of a staff space.
 */
#include "support/CheckedXmlOut.h"
#include "items/Tempo.h"
#include "../support/RecordingArtist.h"
#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/SymbolItemOps.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "util/Xml.h"
#include "support/FakeItemContext.h"
#include "support/HitPart.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// The staff reaches from -48 to 48, four spaces of 24 units, and the system is just as high. One
// space dragged is therefore 24 units or 100 offset steps.
struct TempoFixture : ::testing::Test
{
    test::TFakeItemContext ctx;
    test::RecordingArtist artist;
    // Held by pointer so that it can start in SetUp and end in TearDown. It refers to artist and
    // must go before it does.
    std::unique_ptr<test::ScopedCurrentArtist> current;
    void SetUp() override
    {
        // A staff of 24-unit spaces around the origin.
        ctx.space = 24;
        ctx.staffTopY = ctx.systemTopY = -48;
        ctx.staffBottomY = ctx.systemBottomY = 48;
        current = std::make_unique<test::ScopedCurrentArtist> (artist);
    }
    void TearDown() override { current.reset(); }
    // The first font, 12 points, is for the mark's text, the second, 10 points, for the "=" and
    // the number.
    static CTempo Mark (int tempo, int unit = 3, bool dotted = false)
    {
        CTempo m{};
        m.InitTempo (tempo, unit, dotted, TFontDesc{0, 12, 0, 0}, TFontDesc{0, 10, 0, 0});
        return m;
    }
    std::vector<juce::String> DrawnTexts()
    {
        std::vector<juce::String> t;
        // Reads top-level calls only, so text that another artist call draws internally is not
        // counted.
        for (const auto& call : artist.topLevelCalls())
            if (call.op == "DrawText")
                t.push_back (call.text);
        return t;
    }
};
} // namespace

TEST (Tempo, FigureTextShowsTwoDigitsOfHundredths)
{
    struct Case
    {
        int value, type;
        const char* text;
    };
    // With type 0 the hundredths appear as two digits, but not when they are zero: 12005 gives
    // "120.05" and 12000 gives "120". Type 3 cuts them off without rounding, so 12050 gives "120".
    const Case cases[] = {
        {12000, 0, "120"}, {12050, 0, "120.50"}, {12005, 0, "120.05"}, {6099, 0, "60.99"},
        {12050, 3, "120"}, {12005, 3, "120"},    {1000, 0, "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (FormatTempoValue (c.value, c.type), c.text) << c.value;
}

TEST (Tempo, ConstructorDefaultsAndValueClamp)
{
    EXPECT_EQ (ItemTypeInfo (CTempo::kType).fixedSize, CTempo::kSize);
    CTempo m{};
    m.InitTempo (40000, 4, true);
    // InitTempo does not clamp; SetValue and the conversion to a rate do. Anyone reading
    // displayedValue directly can meet a number outside 1000..30000.
    EXPECT_EQ (m.displayedValue, 40000); // stored as given
    EXPECT_TRUE (m.Has (CTempo::kShowMetro));
    EXPECT_TRUE (m.Has (CTempo::kHasDot));
    EXPECT_FALSE (m.Has (CTempo::kShowText));
    EXPECT_EQ (m.NoteHead(), 4);
    EXPECT_EQ (m.EndNoteHead(), 4);
    EXPECT_TRUE (m.Has2 (CTempo::kIsReal));
    EXPECT_FALSE (kTempoOps.IsTrackItem (m));
    EXPECT_EQ (m.musicFontSize, 14);
    EXPECT_EQ (m.vOffset, -400);
    EXPECT_EQ (m.metroHOffset, 50);
    // The value is clamped to 30000 first and then converted: a dotted eighth has 360 clocks, so
    // the rate is 22500.
    EXPECT_EQ (m.QuarterRate(), 30000 * 360 / 480);

    kTempoOps.SetValue (m, 500);
    EXPECT_EQ (kTempoOps.GetValue (m), 1000);
    kTempoOps.SetValue (m, 65000);
    EXPECT_EQ (kTempoOps.GetValue (m), 30000);
}

TEST (Tempo, XmlRoundTripsAndBeatUnitsAreHeldToTheTable)
{
    CTempo m{};
    m.InitTempo (9650, 2, true);
    m.SetFlag (CTempo::kShowText, true);
    m.SetFlag (CTempo::kHasParen, true);
    m.SetFlag2 (CTempo::kShowSwing, true);
    m.SetMetroText ("Allegro");
    m.SetValueText ("ca. 96");
    m.showMetroType = 2;
    m.hOffset = 30;
    m.metroVOffset = -7;
    XmlTree eTree ("Tempo");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { kTempoOps.WriteXml (m, out); });
    EXPECT_EQ (e.getIntAttribute ("displayedValue"), 9650);
    EXPECT_EQ (e.getStringAttribute ("metroText"), "Allegro");
    // Switched-off flags and zero offsets may be left out of the XML, so this checks only that the
    // attribute does not appear while its flag is off.
    EXPECT_FALSE (e.hasAttribute ("showMetro") && !m.Has (CTempo::kShowMetro));
    EXPECT_FALSE (e.hasAttribute ("useEndNote"));
    EXPECT_FALSE (e.hasAttribute ("metroHOffset") && m.metroHOffset == 0);

    CTempo back{};
    // The target starts with another value, unit and dot, so what matches afterwards must have
    // been read from the XML.
    back.InitTempo (0, 0, false);
    kTempoOps.ReadXml (back, e);
    EXPECT_EQ (back.flags, m.flags);
    EXPECT_EQ (back.flags2, m.flags2);
    EXPECT_EQ (back.displayedValue, 9650);
    EXPECT_EQ (back.hOffset, 30);
    EXPECT_EQ (back.vOffset, -400);
    EXPECT_EQ (back.metroVOffset, -7);
    EXPECT_EQ (back.GetMetroText(), "Allegro");
    EXPECT_EQ (back.GetText(), "ca. 96");
    EXPECT_EQ (back.showMetroType, 2);

    // Holds beat units beyond the table, a value too large for 16 bits, and both the old and the
    // new offset names.
    auto damaged = XmlTree::FromText ("<Tempo status='28' noteHead='12' endNoteHead='31' displayedValue='70000' "
                                   "xOffset='44' yOffset='-9' vOffset='-300'/>");
    CTempo d{};
    d.InitTempo (12000, 3, false);
    kTempoOps.ReadXml (d, *damaged);
    EXPECT_EQ (d.NoteHead(), 7);
    EXPECT_EQ (d.EndNoteHead(), 7);
    // 70000 does not fit the 16-bit field and wraps to 4464; it is not clamped.
    EXPECT_EQ (d.displayedValue, 70000 & 0xffff);
    EXPECT_EQ (d.hOffset, 44); // the old name when the new one is absent
    // Where both names are present the new one wins: -300 is taken and the -9 of yOffset ignored.
    EXPECT_EQ (d.vOffset, -300);
    EXPECT_EQ (d.musicFontSize, 14); // absent: kept
    d.flags = 0xf0;                  // a beat unit of 15 in the record itself
    // The limit of 7 is applied when the unit is read from the flags too, so a record that never
    // passed through ReadXml cannot index past the table.
    EXPECT_EQ (d.NoteHead(), 7);
    EXPECT_EQ (d.QuarterRate(), ConvertTempoToQuarter (d.displayedValue, 7, false));
}

TEST (Tempo, TextsAreCutAtAWholeCharacter)
{
    CTempo m{};
    m.InitTempo (12000, 3, false);
    const juce::String long29 = juce::String::repeatedString ("a", 29);
    // The text field holds 30 bytes and a closing zero. After 29 letters the two-byte character
    // would need bytes 29 and 30, so it is dropped whole, and the "zz" after the cut is lost with
    // it.
    m.SetMetroText (long29 + juce::String::fromUTF8 ("\xc3\xa9") + "zz");
    EXPECT_EQ (m.GetMetroText(), long29);
    EXPECT_EQ (m.metroText[30], 0);
    m.SetValueText (juce::String::repeatedString ("b", 40));
    // Plain one-byte letters fill the field completely: 30 of the 40 remain.
    EXPECT_EQ (m.GetText().length(), 30);
}

TEST_F (TempoFixture, MetronomeFigureDrawsNoteEqualsAndNumber)
{
    CTempo m = Mark (12050);
    kTempoOps.Draw (m, artist, ctx);
    const auto glyphs = artist.calls ("DrawGlyph");
    ASSERT_FALSE (glyphs.empty());
    EXPECT_EQ (glyphs[0].code, 0xE1D5u); // the quarter-note glyph
    EXPECT_EQ (DrawnTexts(), (std::vector<juce::String>{"=", "120.50"}));

    artist.clear();
    // showMetroType chooses what follows the "=": 0 the number with hundredths, 3 the whole
    // number, 2 the value text, 1 a second note.
    m.showMetroType = 3;
    kTempoOps.Draw (m, artist, ctx);
    EXPECT_EQ (DrawnTexts(), (std::vector<juce::String>{"=", "120"}));

    artist.clear();
    m.showMetroType = 2; // empty valueText: nothing after "="
    kTempoOps.Draw (m, artist, ctx);
    EXPECT_EQ (DrawnTexts(), (std::vector<juce::String>{"="}));

    artist.clear();
    m.showMetroType = 1;
    m.SetFlag2 (CTempo::kEndHasDot, true);
    kTempoOps.Draw (m, artist, ctx);
    const auto second = artist.calls ("DrawGlyph");
    ASSERT_GE (second.size(), 3u);
    // The test never sets an end note, so the eighth is what InitTempo gave this quarter-note
    // mark. The dot flag set above belongs to the end note; the first note stays undotted.
    EXPECT_EQ (second[1].code, 0xE1D7u); // the end note, an eighth
    EXPECT_EQ (second[2].code, 0xE4A2u); // and its dot
}

TEST_F (TempoFixture, TextComesFirstAndAnEmptyTextSwitchesItOff)
{
    CTempo m = Mark (12000);
    m.SetFlag (CTempo::kShowText, true);
    kTempoOps.Draw (m, artist, ctx);
    const auto drawn = DrawnTexts();
    EXPECT_EQ (std::count (drawn.begin(), drawn.end(), juce::String()), 0) << "no empty text drawn";
    EXPECT_TRUE (m.Has (CTempo::kShowText)) << "drawing only reads";
    // Clearing the flag is left to LayOut, since Draw must not change the mark. Once cleared it
    // stays off, so the test sets it again after giving the mark a text.
    kTempoOps.LayOut (m, ctx);
    EXPECT_FALSE (m.Has (CTempo::kShowText)); // no text: switched off for good

    artist.clear();
    m.SetMetroText ("Allegro");
    m.SetFlag (CTempo::kShowText, true);
    kTempoOps.Draw (m, artist, ctx);
    const auto texts = DrawnTexts();
    ASSERT_EQ (texts.size(), 3u);
    EXPECT_EQ (texts[0], "Allegro");
    // The figure starts after the text, half a staff space (metroHOffset 50) and w/8 on.
    const auto calls = artist.topLevelCalls();
    const auto textCall = std::find_if (calls.begin(), calls.end(), [] (const auto& c) { return c.op == "DrawText"; });
    const auto note = artist.calls ("DrawGlyph").front();
    // Each width is taken right after setting the font it belongs to: the text in the mark's font,
    // the notehead in its music font. Swapping the steps would measure with the wrong font.
    artist.SetFontDesc (m.font);
    const int textWidth = artist.GetTextWidth ("Allegro");
    artist.SetMusicFont (m.musicFontSize);
    const float e = artist.GetGlyphWidthF (0xE0A4) / 8.0f;
    // The sum is cut to a whole number before the offset is added; ToUnits (50) is half of the
    // 24-unit space, 12.
    EXPECT_EQ ((int) note.arg (0), (int) (textCall->arg (0) + textWidth + e) + ctx.ToUnits (50));
}

TEST_F (TempoFixture, InvisibleMarksShowTheirFigureOnlyAmongHiddenItems)
{
    CTempo m = Mark (12000);
    m.SetFlag (CTempo::kShowMetro, false);
    kTempoOps.Draw (m, artist, ctx);
    EXPECT_TRUE (artist.calls ("DrawGlyph").empty());

    ctx.drawing.showHidden = true;
    kTempoOps.Draw (m, artist, ctx);
    const auto glyphs = artist.calls ("DrawGlyph");
    ASSERT_FALSE (glyphs.empty());
    EXPECT_NE (glyphs[0].colour, juce::Colours::black); // the hidden-item colour

    artist.clear();
    // showHidden is still on here, so the empty result shows that printing overrides it.
    ctx.drawing.printing = true;
    kTempoOps.Draw (m, artist, ctx);
    EXPECT_TRUE (artist.calls ("DrawGlyph").empty());
}

TEST_F (TempoFixture, SwingFigureAndParentheses)
{
    CTempo m = Mark (12000);
    m.SetFlag2 (CTempo::kShowSwing, true);
    m.SetFlag (CTempo::kHasParen, true);
    kTempoOps.Draw (m, artist, ctx);
    int quarters = 0, eighths = 0;
    for (const auto& g : artist.calls ("DrawGlyph"))
    {
        quarters += g.code == 0xE1D5 ? 1 : 0;
        eighths += g.code == 0xE1D7 ? 1 : 0;
    }
    // One quarter glyph is the mark's own beat note. The swing figure adds three more, together
    // with one eighth glyph and one beam.
    EXPECT_EQ (quarters, 1 + 3);
    EXPECT_EQ (eighths, 1);
    EXPECT_EQ (artist.count ("DrawBeamSimple"), 1);
    std::vector<test::ArtistCall> opens;
    for (const auto& call : artist.topLevelCalls())
        if (call.op == "DrawChar")
            opens.push_back (call);
    ASSERT_EQ (opens.size(), 2u);
    // The order in the log matters: the opening parenthesis is drawn before the closing one.
    EXPECT_EQ (opens[0].code, (uint32_t) '(');
    EXPECT_EQ (opens[1].code, (uint32_t) ')');
}

TEST_F (TempoFixture, DraggingTheFigureOfAMarkWithTextMovesOnlyTheFigure)
{
    ctx.barLeftX = 0;
    CTempo m = Mark (12000);
    m.SetMetroText ("Lento");
    m.SetFlag (CTempo::kShowText, true);
    TRect figure;
    kTempoOps.GetPartBounds (m, figure, CTempo::kFigurePart, ctx);
    ASSERT_FALSE (figure.isEmpty());
    TDragContext drag;
    // The hit result carries the part that was touched, and Drag uses it to choose which offsets
    // to move. It has to be taken before the drag.
    drag.hit = kTempoOps.HitTest (m, figure.getCentre(), ctx);
    EXPECT_EQ (test::HitPart (drag.hit), CTempo::kFigurePart);
    drag.dx = 24; // one staff space
    drag.dy = -12;
    kTempoOps.Drag (m, drag, ctx);
    // 24 units are 100 hundredths on top of the default 50; -12 units are -50 on top of 0.
    EXPECT_EQ (m.metroHOffset, 150);
    EXPECT_EQ (m.metroVOffset, -50);
    EXPECT_EQ (m.hOffset, 0);

    TRect text;
    kTempoOps.GetPartBounds (m, text, CTempo::kTextPart, ctx);
    drag.hit = kTempoOps.HitTest (m, text.getCentre(), ctx);
    // The text counts as part 0, the mark itself, so this drag changes hOffset and vOffset. With
    // dx and dy unchanged, vOffset goes from its default of -400 to -450.
    EXPECT_EQ (test::HitPart (drag.hit), 0);
    kTempoOps.Drag (m, drag, ctx);
    EXPECT_EQ (m.hOffset, 100);
    EXPECT_EQ (m.vOffset, -450);

    // A hidden mark is hit only when hidden items are shown.
    m.SetHidden (true);
    EXPECT_FALSE (kTempoOps.HitTest (m, text.getCentre(), ctx));
}

TEST (Tempo, OlderFilesStoredWholeBeatsPerMinute)
{
    CTempo m{};
    m.InitTempo (96, 3, false);
    m.SetFlag2 (CTempo::kUseEndNote, true);
    m.SetValueText ("x");
    m.repelHOffset = 9;
    m.UpgradeSize (1000, false);
    // Values of older versions are whole beats and are multiplied by 100. This relies on InitTempo
    // storing 96 unclamped.
    EXPECT_EQ (m.displayedValue, 9600);
    // The old end-note flag turns into showMetroType 1 and is then cleared, so the choice is kept
    // in one place.
    EXPECT_EQ (m.showMetroType, 1);
    EXPECT_FALSE (m.Has2 (CTempo::kUseEndNote));
    EXPECT_EQ (m.GetText(), "");
    EXPECT_EQ (m.repelHOffset, 0);

    CTempo n{};
    n.InitTempo (12000, 3, false);
    // At version 1280 the value is already in hundredths; multiplying again would give a tempo a
    // hundred times too fast.
    n.UpgradeSize (1280, false);
    EXPECT_EQ (n.displayedValue, 12000);
}

TEST (Tempo, PartChangesAreStoredAsOneAlterationOfTheMark)
{
    CItemBuffer fullScoreCell;
    CTempo m{};
    m.InitTempo (12000, 3, false);
    m.SetVoice (2);
    // This call comes before the offsets change, because the saved full-score offsets are what
    // later changes are measured against.
    m.ApplyPartAlteration (nullptr); // shown in a part: the full-score offsets saved
    m.hOffset = 40;
    m.metroVOffset = 9;
    ASSERT_TRUE (SyncTempoToFullScore (m, fullScoreCell));
    m.hOffset = 60;
    ASSERT_TRUE (SyncTempoToFullScore (m, fullScoreCell));
    // The second call finds the item stored by the first and updates it, so repeated edits do not
    // pile up in the cell.
    EXPECT_EQ (fullScoreCell.CountItems(), 1);
    const auto* a = FindPartAlter (fullScoreCell, {CTempo::kType, 1, 2, 0}, false);
    ASSERT_NE (a, nullptr);
    // 60 replaces the earlier 40 and is not added to it. The 9 set before the first call is still
    // there.
    EXPECT_EQ (a->values[0], 60);
    EXPECT_EQ (a->values[1], 0);
    EXPECT_EQ (a->values[3], 9);
    EXPECT_EQ (a->values[4], 0);
}

TEST (Tempo, FontsOfFilesBeforeVersion1280ShrinkToSevenTenths)
{
    std::vector<TFontStorage> stored;
    // The fix-up receives its font lookup as a callback. It holds a reference to the local list,
    // which must live as long as the callback is used.
    const auto resolve = [&stored] (TFontDesc& f) { return ResolveStoredFont (stored, f); };
    CTempo m{};
    m.InitTempo (12000, 3, false, TFontDesc{0, 15, 0, 0}, TFontDesc{0, 11, 1, 0});
    FixUpTempoFonts (m, resolve, 1024);
    EXPECT_EQ (m.font.size, 11);     // 10.5 rounds up
    EXPECT_EQ (m.metroFont.size, 8); // 7.7
    EXPECT_EQ (m.musicFontSize, 10); // 9.8
    // The sizes were already reduced above; a second reduction would turn 11 into 8, so the
    // unchanged 11 shows that version 1280 is left alone.
    FixUpTempoFonts (m, resolve, 1280);
    EXPECT_EQ (m.font.size, 11);
}

TEST_F (TempoFixture, AMarkDraggedPastItsBarGoesOnOnlyWithinTheSystem)
{
    auto& s = ctx;
    s.barIndex = 3;
    s.barCount = 10 + 1;
    CTempo m = Mark (12000);
    struct Case
    {
        int slot;
        bool endsSystem, multiRest;
        int lastBar;
        bool moves;
    };
    // A bar has slots 0 to 1023, so 1024 is the first one past its end. The last three rows are
    // well past it but blocked, by the system's end, by a multi-bar rest in the next bar, and by
    // there being no next bar (bar 3 is the last).
    const Case cases[] = {
        {1023, false, false, 10, false}, {1024, false, false, 10, true}, {1500, false, false, 10, true},
        {1100, true, false, 10, false},  {1100, false, true, 10, false}, {1100, false, false, 3, false},
    };
    for (const auto& c : cases)
    {
        s.barEndsSystem = c.endsSystem;
        s.nextBarStartsMultiRest = c.multiRest;
        // The count is one more than the last bar's index: 3 gives 4 bars, which makes the mark's
        // own bar the last.
        s.barCount = c.lastBar + 1;
        EXPECT_EQ (m.MovesIntoNextBar (c.slot, 0, ctx), c.moves) << c.slot;
    }
}

// The mark's fonts are point sizes at the staff's size: at a zoom that draws two units a
// point, the note glyph, the "=" and the number are twice their sizes.
TEST_F (TempoFixture, TheFigureScalesWithTheZoom)
{
    ctx.drawing.scoreCurrent = true;
    ctx.drawing.zoom = 175;
    ctx.drawing.staffScale = 1.0f;
    CTempo m = Mark (12000);
    kTempoOps.Draw (m, artist, ctx);
    const auto glyphs = artist.calls ("DrawGlyph");
    ASSERT_FALSE (glyphs.empty());
    // The mark keeps its size of 14 and only the drawn font grows, here to 28, so zooming never
    // alters the record.
    EXPECT_FLOAT_EQ (glyphs[0].font.size, 2.0f * (float) m.musicFontSize);
    std::vector<float> textSizes;
    for (const auto& call : artist.topLevelCalls())
        if (call.op == "DrawText")
            textSizes.push_back (call.font.size);
    EXPECT_EQ (textSizes, (std::vector<float>{20.0f, 20.0f})); // "=" and "120" in the 10-point font
}
