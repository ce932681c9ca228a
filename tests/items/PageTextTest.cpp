/*
 * Checks a text that belongs to the page and not to a bar: which pages show it, where its box
 * lies, how it is hit and nudged, and its XML form. The location and page number decide the pages,
 * and both drawing and hit testing obey that choice. The box is then placed from the alignment,
 * the margins and the offsets. The fixture gives it a fixed size of 1200 by 200.
 */
#include "items/PageText.h"
#include "support/FakeItemContext.h"

#include "TextAndJumpTestSupport.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class PageTextItem : public TextAndJumpFixture
{
protected:
    Record<CPageText> text{CPageText::kCode};
    void SetUp() override
    {
        TextAndJumpFixture::SetUp();
        text->InitDefaults();
        text->SetText ("Page header");
        text->SetFont ({0, 12, 0, 0});
        text->boxWidth = 1200;
        text->boxHeight = 200;
    }
};
} // namespace

TEST_F (PageTextItem, ShowsOnThePagesItsLocationNames)
{
    struct Case
    {
        int location, pageNumber;
        std::vector<int> pages;
    };
    // Page numbers count from 0. Location 0 means just pageNumber, 1 each page, 2 the odd indices,
    // 3 the even ones and 4 pageNumber onwards. Other locations, and a page past the end, give an
    // empty list.
    for (const Case& c : {Case{0, 2, {2}}, Case{1, 0, {0, 1, 2, 3, 4}}, Case{2, 0, {1, 3}}, Case{3, 0, {0, 2, 4}},
                          Case{4, 2, {2, 3, 4}}, Case{0, 7, {}}, Case{9, 0, {}}, Case{-1, 0, {}}})
    {
        text->location = (int16_t) c.location;
        text->pageNumber = (int16_t) c.pageNumber;
        const auto shown = text->PagesShownOn (5);
        EXPECT_EQ (std::vector<int> (shown.begin(), shown.end()), c.pages) << c.location << "/" << c.pageNumber;
    }
    text->pageNumber = -1;
    text->location = 0;
    EXPECT_TRUE (text->IsOnPage (-1));
    EXPECT_FALSE (text->IsOnPage (-2));
}

TEST_F (PageTextItem, ATextOnNoExistingPageIsNeitherDrawnNorHit)
{
    ScopedCurrentArtist current (artist);
    text->location = 0;
    text->pageNumber = 9; // the document has five pages
    for (int page = 0; page < 5; ++page)
    {
        test::FakeContext().drawing.pageIndex = page;
        text->Draw (artist, test::FakeContext());
        TRect r;
        // The bounds are still computed for a page that does not show the text, so HitTest has to
        // check the page itself.
        text->GetBounds (r, test::FakeContext());
        EXPECT_FALSE (text->HitTest (r.getCentre(), test::FakeContext()));
    }
    EXPECT_EQ ((int) TopCalls (artist, "DrawText").size(), 0);
}

TEST_F (PageTextItem, BoundsFollowAlignmentAndMargins)
{
    ScopedCurrentArtist current (artist);
    auto& ctx = FakeContext();
    ctx.pageWidth = 10200;
    ctx.pageHeight = 13200;
    ctx.leftMargin = ctx.rightMargin = 600;
    ctx.topMargin = 500;
    ctx.bottomMargin = 700;
    text->location = 1;

    text->pageAlign = 2;
    TRect r;
    text->GetBounds (r, ctx);
    EXPECT_EQ (r.getX(), 10200 - 600 - 1200); // one inch left of the right content edge
    EXPECT_EQ (r.getWidth(), 1200);

    text->pageAlign = 1;
    text->GetBounds (r, ctx);
    // The content is 10200 - 2 * 600 = 9000 wide, which leaves 9000 - 1200 = 7800 beside the box;
    // half of it, 3900, puts the left edge at 4500.
    EXPECT_EQ (r.getX(), 600 + (10200 - 1200 - 1200) / 2);

    text->pageAlign = 0;
    text->textType = 2; // footer
    text->vOffset = -300;
    text->GetBounds (r, ctx);
    // A footer's vOffset counts from the bottom margin line to the top of the box: 13200 - 700 -
    // 300 = 12200.
    EXPECT_EQ (r.getY(), 13200 - 700 - 300); // a quarter inch above the bottom margin line
}

TEST_F (PageTextItem, HitsTheGrownBoxWithTheBottomStripAsHandle100)
{
    ScopedCurrentArtist current (artist);
    text->location = 1;
    TRect r;
    text->GetBounds (r, test::FakeContext());
    // One unit outside still hits and three units do not, so the box is grown by a small margin.
    // Just below the bottom edge the handle wins over the body.
    EXPECT_EQ (test::HitPart (text->HitTest ({r.getX() - 1, r.getY()}, test::FakeContext())), 0);
    EXPECT_EQ (test::HitPart (text->HitTest ({r.getCentreX(), r.getBottom() + 1}, test::FakeContext())), 100);
    EXPECT_FALSE (text->HitTest ({r.getX() - 3, r.getY()}, test::FakeContext()));
}

TEST_F (PageTextItem, NudgeMovesAtLeastOneDrawnUnit)
{
    const auto& ctx = FakeContext();
    FakeContext().pageScale = 0.1f; // ten page units per drawing unit
    text->hOffset = 0;
    text->Nudge (1, -1, ctx);
    EXPECT_EQ (ctx.PageToDrawing (text->hOffset), 1);
    EXPECT_EQ (ctx.PageToDrawing (text->vOffset), -1);
    // At this scale a step of one page unit rounds to no movement on screen. About 5 units round
    // to a whole drawing unit, and 6 leaves room for either way of rounding a half.
    EXPECT_LE (text->hOffset, 6); // the smallest step that moves
    EXPECT_GE (text->vOffset, -6);
}

TEST_F (PageTextItem, RoundTripsAsAPageTextElement)
{
    text->location = 4;
    text->pageNumber = 2;
    text->pageAlign = 1;
    text->textType = 2;
    text->hOffset = 120;
    text->vOffset = -300;
    RoundTrip trip (*text);
    ASSERT_TRUE (trip.result.wasOk());
    EXPECT_TRUE (trip.first.startsWith ("<PageText "));
    EXPECT_EQ (trip.first, trip.second);
    // The comparison skips the first 12 bytes of the record and covers the rest up to its size.
    EXPECT_EQ (std::memcmp (trip.Back<CPageText>().Bytes() + 12, text->Bytes() + 12, (size_t) text->GetSize() - 12), 0);
}
