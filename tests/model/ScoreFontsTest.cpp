/*
 * Checks how a score's font sets, chosen font type and zoom reach its items and measurements, and
 * how title pages, title blocks and headers are kept. The fixture gives each font of the three
 * sets its own size, so comparing a font descriptor tells which set and slot it came from. Tests
 * add items to measures and cells, switch the type or store new fonts, and then read the items
 * back from their buffers. Line thicknesses and the fallback for a missing font also depend on
 * shared preferences and the shared font table, which the tests set themselves.
 */
#include "ModelTestSupport.h"

#include "items/BarNumber.h"
#include "items/Ending.h"
#include "items/Lyric.h"
#include "items/PageText.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "render/Artist.h"
#include "settings/AppearancePrefs.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Holds a score of two tracks and two measures and makes it the shown score. Tests also call the
// static CScore::ZoomRect, which is handed no score.
class ScoreFonts : public ModelTest
{
protected:
    CScore s;
    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (2, 2);
        Model().shownScore = &s;
        // Every set: family 0, sizes 100 × (type + 1) + index, so each font is told apart.
        for (int t = 0; t < 3; ++t)
            for (int f = 0; f < CScore::kFontsPerSet; ++f)
                s.SetFontOfSet (t, f, TFontDesc{0, (int16_t) (100 * (t + 1) + f), 0});
    }
};

// Adds a default item of a type to a measure and returns the stored item, so that later changes
// such as setting textType reach the score and not the local copy.
CBarItem* AddToBar (CBar& bar, int code)
{
    TItem item (code, 0);
    return bar.AddItem (*item.Bar());
}

CBarItem* AddToCell (CTrkBar& cell, int code)
{
    TItem item (code, 0);
    return cell.AddItem (*item.Bar());
}

// The font of the first live item of a code in a buffer.
template <class T> const T* FirstOf (CItemBuffer& items, int code)
{
    // Deleted items are passed over. The result is null when none is left, and the tests use it
    // unchecked, so the item must have been added first.
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == code)
            return static_cast<const T*> (i);
    return nullptr;
}
} // namespace

TEST_F (ScoreFonts, AFontTypeGivesItemsTheFontsOfItsSet)
{
    AddToBar (s.GetBars()[0], CBarNumber::kCode);
    AddToBar (s.GetBars()[0], CTempo::kType);
    AddToBar (s.GetBars()[1], CEnding::kCode);
    static_cast<CText*> (AddToBar (s.GetBars()[1], CText::kCode))->textType = 2; // rehearsal mark
    AddToCell (*s.GetTrkBar (0, 0), CText::kCode);
    AddToCell (*s.GetTrkBar (1, 1), CLyric::kCode);
    // A deleted text keeps its font.
    AddToCell (*s.GetTrkBar (1, 0), CText::kCode)->MarkDeleted();
    // First also returns deleted items, which FirstLive would pass over, so it is the way to reach
    // this text's font.
    const TFontDesc before = reinterpret_cast<const CText*> (s.GetTrkBar (1, 0)->Items().First())->GetSingleFont();

    s.SetFontType (1);
    EXPECT_EQ (s.GetFontType(), 1);
    EXPECT_TRUE (Render().fontType1);
    EXPECT_FALSE (Render().fontType2);
    const auto set = [this] (int font) { return s.GetFontOfSet (1, font); };
    // Set 1 has sizes from 200 up, so a font left over from another set cannot match.
    EXPECT_EQ (FirstOf<CBarNumber> (s.GetBars()[0].Items(), CBarNumber::kCode)->font, set (CScore::kBarNumFont));
    const auto* tempo = FirstOf<CTempo> (s.GetBars()[0].Items(), CTempo::kType);
    EXPECT_EQ (tempo->font, set (CScore::kTempoFont));
    // A tempo mark carries two fonts, and each comes from its own slot of the set.
    EXPECT_EQ (tempo->metroFont, set (CScore::kMetronomeFont));
    EXPECT_EQ (FirstOf<CEnding> (s.GetBars()[1].Items(), CEnding::kCode)->font, set (CScore::kEndingsFont));
    // The slot for a text depends on where it is and on its textType: as a rehearsal mark in a
    // measure it takes kRehearsalFont, while the text in a cell takes kMeasureFont.
    EXPECT_EQ (FirstOf<CText> (s.GetBars()[1].Items(), CText::kCode)->GetSingleFont(), set (CScore::kRehearsalFont));
    EXPECT_EQ (FirstOf<CText> (s.GetTrkBar (0, 0)->Items(), CText::kCode)->GetSingleFont(), set (CScore::kMeasureFont));
    EXPECT_EQ (FirstOf<CLyric> (s.GetTrkBar (1, 1)->Items(), CLyric::kCode)->font, set (CScore::kLyricFont));
    EXPECT_EQ (reinterpret_cast<const CText*> (s.GetTrkBar (1, 0)->Items().First())->GetSingleFont(), before);

    // The same type again changes no item.
    auto* number = const_cast<CBarNumber*> (FirstOf<CBarNumber> (s.GetBars()[0].Items(), CBarNumber::kCode));
    // No set contains a size of 7, so it survives only if the repeated call skips the items.
    number->font.size = 7;
    s.SetFontType (1);
    EXPECT_EQ (number->font.size, 7);
}

TEST_F (ScoreFonts, LineThicknessesFollowTheMusicFont)
{
    auto& app = Prefs().Engraver;
    app.barLineUnits = 40;
    app.stemLineUnits = 30;
    app.staffLineUnits = 20;
    app.legerLineUnits = 33;
    struct TCase
    {
        int type;
        int bar, stem, staff, leger;
    };
    // Type 1 widens bar, stem and ledger lines by a quarter and staff lines by three tenths,
    // dropping fractions: 30 becomes 37 and 33 becomes 41. Type 2 changes just the staff lines,
    // from 20 to 22. The order matters: after type 1 the bar line is back at 40 and not derived
    // from 50, so each result starts from the preferences.
    for (const auto& c : {TCase{1, 50, 37, 26, 41}, TCase{2, 40, 30, 22, 33}, TCase{0, 40, 30, 20, 33}})
    {
        FontTable().bravuraFamily = 5;
        s.UpdateFontTypeMetrics (c.type);
        EXPECT_EQ (s.GetEngraver().barLineUnits, c.bar) << c.type;
        EXPECT_EQ (s.GetEngraver().stemLineUnits, c.stem) << c.type;
        EXPECT_EQ (s.GetEngraver().staffLineUnits, c.staff) << c.type;
        EXPECT_EQ (s.GetEngraver().legerLineUnits, c.leger) << c.type;
    }
}

TEST_F (ScoreFonts, BravuraFallsBackToTheStandardTypeWhenMissing)
{
    // A family of -1 stands for a font that is missing; other values in these tests are 3 and 5.
    FontTable().bravuraFamily = -1;
    // Starting from type 1 shows that the fallback goes to type 0 and does not just keep the type
    // already set.
    s.StoreFontType (1);
    s.SetFontType (2);
    EXPECT_EQ (s.GetFontType(), 0);
    EXPECT_FALSE (Render().fontType2);
    FontTable().bravuraFamily = 3;
    s.SetFontType (2);
    EXPECT_EQ (s.GetFontType(), 2);
    EXPECT_TRUE (Render().fontType2);
    s.SetFontType (99); // out of range reads as the nearest type
    EXPECT_EQ (s.GetFontType(), 2);
}

TEST_F (ScoreFonts, ZoomedRectanglesScaleEachMember)
{
    s.GetCurrentPos().zoom = 100;
    // At zoom 100 the factor is 1.25 and fractions are dropped, so 10 becomes 12 and 30 becomes
    // 37.
    EXPECT_EQ (CScore::ZoomRect ({10, 20, 30, 40}), TRect (12, 25, 37, 50));
    // 37 / 1.25 is 29.6, which has to come back as 30; dropping the fraction here as well would
    // give 29.
    EXPECT_EQ (s.UnscaleByZoom (37), 30);
    // Printing uses a factor of 4 whatever the zoom, so 10 becomes 40 and 120 goes back to 30.
    EXPECT_EQ (CScore::ZoomRect ({10, 20, 30, 40}, true), TRect (40, 80, 120, 160)); // printing
    EXPECT_EQ (s.UnscaleByZoom (120, true), 30);
    s.GetCurrentPos().zoom = -25; // clamped: never a division by zero
    EXPECT_GT (s.UnscaleByZoom (120), 0);
}

TEST_F (ScoreFonts, ATitlePageTakesNoSystemsAndGetsItsTexts)
{
    // The pages have to be laid out before they are counted.
    s.Relayout();
    const int pagesBefore = s.GetPages().Count();
    // The return value is the index of the new page.
    EXPECT_EQ (s.InsertTitlePage (0, false), 0);
    ASSERT_EQ (s.GetPages().Count(), pagesBefore + 1);
    EXPECT_TRUE (s.GetPages()[0].isBlank);
    EXPECT_EQ (s.GetPages()[0].numLines, 0);
    // The blank page holds no systems, so the page after it still starts with system 0.
    EXPECT_EQ (s.GetPages()[1].topLine, 0);
    EXPECT_TRUE (s.CheckConsistency().wasOk()) << s.CheckConsistency().getErrorMessage();

    s.SetTitleLine (0, 0, "Sonata");
    for (const auto [b, size] : { std::pair {0, 20}, {2, 12}, {3, 8} })
    {
        // GetTitleBlock hands out a copy here, so the new size counts only once SetTitleBlock
        // stores it.
        auto block = s.GetTitleBlock (b);
        block.fonts[0].size = size;
        s.SetTitleBlock (b, block);
    }
    ASSERT_EQ (s.AddTitlePageTexts (0, false), 3);
    ASSERT_EQ (s.GetPageItems().Count(), 3);
    struct TExpect
    {
        const char* text;
        int size;
        double place;
    };
    const TExpect expect[] = {{"Composer", 24, 0.1}, {"Sonata", 30, 0.3}, {"Copyright", 12, 0.85}};
    const int height = s.GetPageHeight();
    int k = 0;
    for (auto* i = s.GetPageItems().FirstLive(); i != nullptr; i = s.GetPageItems().NextLive (i), ++k)
    {
        ASSERT_EQ (i->type, CPageText::kCode);
        const auto& t = *static_cast<const CPageText*> (i);
        EXPECT_EQ (t.GetText(), expect[k].text);
        EXPECT_EQ (t.GetSingleFont().size, expect[k].size);
        // The offset is cut to a whole number, and the expected value is computed in the same way.
        EXPECT_EQ (t.vOffset, (int) (expect[k].place * height));
        EXPECT_EQ (t.pageNumber, 0);
        EXPECT_EQ (t.pageAlign, 1);
        // The texts must already be measured when they are added, as no layout runs in between.
        EXPECT_GT (t.boxWidth, 0) << t.GetText();
        EXPECT_GT (t.boxHeight, 0) << t.GetText();
    }

    // An instrumentation page lists the tracks; a page that is not there gets nothing.
    s.GetTracks()[0].SetName ("Flute");
    s.GetTracks()[1].SetName ("Oboe");
    // Two texts are added: a heading and one text with all track names, joined by line breaks in
    // track order. The heading is then the first live page item, ahead of anything left from the
    // title page.
    EXPECT_EQ (s.AddTitlePageTexts (1, true), 2);
    EXPECT_EQ (static_cast<const CPageText*> (s.GetPageItems().FirstLive())->GetText(), "INSTRUMENTATION");
    EXPECT_EQ (static_cast<const CPageText*> (s.GetPageItems().NextLive (s.GetPageItems().FirstLive()))->GetText(),
               "Flute\nOboe");
    EXPECT_EQ (s.AddTitlePageTexts (99, false), 0);
    EXPECT_EQ (s.AddTitlePageTexts (-1, true), 0);
}

TEST_F (ScoreFonts, TitleBlocksAndHeadersOutsideTheirRangeAreLeftAlone)
{
    TTitleBlock block;
    block.text = "Andante";
    s.SetTitleBlock (1, block);
    TTitleBlock out;
    ASSERT_TRUE (s.GetTitleBlock (1, out));
    EXPECT_EQ (out.text, "Andante");
    // Blocks and headers both run from 0 to 3, so 4 is the first index past the end. Setting such
    // an index does nothing, and getting it returns false.
    for (int bad : {-1, 4, 100})
    {
        s.SetTitleBlock (bad, block);
        EXPECT_FALSE (s.GetTitleBlock (bad, out));
        THeaderItem h;
        s.SetHeaderItem (bad, h);
        EXPECT_FALSE (s.GetHeaderItem (bad, h));
    }
    THeaderItem header;
    header.text = "Page";
    // 3 is the last valid header, the counterpart to the refused 4.
    s.SetHeaderItem (3, header);
    THeaderItem got;
    ASSERT_TRUE (s.GetHeaderItem (3, got));
    EXPECT_EQ (got.text, "Page");
}

TEST_F (ScoreFonts, StoredFontsReachTextsOnlyWhenAsked)
{
    AddToBar (s.GetBars()[0], CBarNumber::kCode);
    AddToBar (s.GetBars()[0], CTempo::kType);
    AddToBar (s.GetBars()[1], CEnding::kCode);
    static_cast<CText*> (AddToBar (s.GetBars()[1], CText::kCode))->textType = 1; // system text
    AddToCell (*s.GetTrkBar (0, 0), CText::kCode);
    AddToCell (*s.GetTrkBar (1, 1), CLyric::kCode);
    // These read the font from the buffer at each call, so the same lambda gives the state before
    // and after SetFonts.
    const auto textFont = [&] { return FirstOf<CText> (s.GetTrkBar (0, 0)->Items(), CText::kCode)->GetSingleFont(); };
    const auto systemFont = [&] { return FirstOf<CText> (s.GetBars()[1].Items(), CText::kCode)->GetSingleFont(); };
    const auto lyricFont = [&] { return FirstOf<CLyric> (s.GetTrkBar (1, 1)->Items(), CLyric::kCode)->font; };
    const TFontDesc text0 = textFont(), system0 = systemFont(), lyric0 = lyricFont();

    CScore::TFontSetsRecord fonts;
    CScore::TPageFontsRecord pageFonts;
    s.GetFonts (fonts, pageFonts);
    EXPECT_EQ (fonts.sets[2][5], s.GetFontOfSet (2, 5));
    // Set 0 is the one changed because the score still has its first font type, and items take
    // their fonts from the set in use.
    for (auto& f : fonts.sets[0])
        f.size = (int16_t) (f.size + 50);
    pageFonts.blocks[3][1].size = 33;
    pageFonts.headers[2].size = 44;
    // With false, bar numbers, tempo marks and endings still follow the new set, while texts and
    // lyrics keep their fonts. The title block and header fonts are stored either way.
    s.SetFonts (fonts, pageFonts, false);
    const auto set = [this] (int font) { return s.GetFontOfSet (0, font); };
    // The bar number font was 100 in the fixture and has grown by 50.
    EXPECT_EQ (set (CScore::kBarNumFont).size, 150);
    EXPECT_EQ (s.GetTitleBlock (3).fonts[1].size, 33);
    EXPECT_EQ (s.GetHeaderItem (2).font.size, 44);
    EXPECT_EQ (FirstOf<CBarNumber> (s.GetBars()[0].Items(), CBarNumber::kCode)->font, set (CScore::kBarNumFont));
    EXPECT_EQ (FirstOf<CTempo> (s.GetBars()[0].Items(), CTempo::kType)->font, set (CScore::kTempoFont));
    EXPECT_EQ (FirstOf<CEnding> (s.GetBars()[1].Items(), CEnding::kCode)->font, set (CScore::kEndingsFont));
    EXPECT_EQ (textFont(), text0);
    EXPECT_EQ (systemFont(), system0);
    EXPECT_EQ (lyricFont(), lyric0);

    // The same records again, now with true, so the flag alone accounts for the texts and lyrics
    // changing.
    s.SetFonts (fonts, pageFonts, true);
    EXPECT_EQ (textFont(), set (CScore::kMeasureFont));
    EXPECT_EQ (systemFont(), set (CScore::kSystemFont));
    EXPECT_EQ (lyricFont(), set (CScore::kLyricFont));
}
