/*
 * Tests a picture item that refers to its image by uniqueID and keeps just the size, offsets and
 * border itself. The image is looked up in the list of the shared FakeContext, so a test adds an
 * entry there before it draws. A picture is anchored either to its bar or to a page, and
 * pageNumber tells which. The same bounds serve for drawing and for hits, and the part that was
 * hit decides whether a drag resizes or moves the picture.
 */
#include "LineAndGraphicTestSupport.h"
#include "support/FakeItemContext.h"

#include "items/GraphicImage.h"
#include "items/ScorePos.h"
#include "support/RecordingArtist.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct GraphicImageTest : LineAndGraphicFixture
{
    Record r;
    CGraphicImage& item = r.As<CGraphicImage>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        NewKind (CGraphicImage::kCode, r);
        // Values other than zero, so that the first test can show that a new picture does not keep
        // the clock, slot and staff of the cursor.
        TScorePos at;
        at.clock = 480;
        at.slot = 300;
        at.staff = 1;
        item.InitAtCursor (at);
    }
    void AddImage (int16_t id, int w, int h)
    {
        FakeContext().images.push_back ({juce::Image (juce::Image::RGB, w, h, true), id});
    }
};
} // namespace

TEST_F (GraphicImageTest, ANewPictureIsAllZeroAndAnchoredToItsBar)
{
    EXPECT_EQ (item.GetSize(), 36);
    EXPECT_EQ (item.GetType(), 80);
    EXPECT_EQ (item.clock, 0);
    EXPECT_EQ (item.slot, 0);
    EXPECT_EQ (item.GetStaff(), 0);
    EXPECT_EQ (item.width, 0);
    EXPECT_EQ (item.uniqueID, 0);
    // -1 stands for no page: the picture goes with its bar, and HasReference is false.
    EXPECT_EQ (item.pageNumber, -1);
    EXPECT_FALSE (item.HasReference());
}

TEST_F (GraphicImageTest, ResizeKeepsProportionsWithShiftAndAMinimumOf10)
{
    struct Case
    {
        int w, h, dw, dh;
        bool shift;
        int outW, outH;
    };
    // With shift the height follows the width: 200 + 50 = 250, then 250 * 100 / 200 = 125, and dh
    // plays no part. In the fourth case the height that goes with a width of 10 would be 5, so it
    // is raised to 10. One zero side is enough to turn the proportion off, so 0 by 40 becomes 10
    // by 40.
    const Case cases[] = {
        {200, 100, 50, 0, true, 250, 125},
        {200, 100, 50, 7, false, 250, 107},
        {200, 100, -1000, -1000, false, 10, 10},
        {200, 100, -1000, 0, true, 10, 10},
        {0, 0, 50, 20, true, 50, 20}, // a new picture: no proportion, no division
                                      // by zero
        {0, 40, 5, 0, true, 10, 40},
    };
    for (const auto& c : cases)
    {
        item.width = (int16_t) c.w;
        item.height = (int16_t) c.h;
        // Drag takes the shift key from the shared drag state, not from the context it is handed,
        // so it has to be set before the call.
        DragState().shift = c.shift;
        TDragContext d;
        d.hit.part = CGraphicImage::kResizeHandle;
        d.dw = c.dw;
        d.dh = c.dh;
        item.Drag (d, test::FakeContext());
        EXPECT_EQ (item.width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ (item.height, c.outH) << c.w << "x" << c.h;
    }
}

// Both offsets take the movement with its sign unchanged.
TEST_F (GraphicImageTest, OtherPartsMoveTheOffsets)
{
    TDragContext d;
    d.hit.part = kWholeItem;
    d.dx = 12;
    d.dy = -4;
    item.Drag (d, test::FakeContext());
    EXPECT_EQ (item.hOffset, 12);
    EXPECT_EQ (item.vOffset, -4);
}

TEST_F (GraphicImageTest, DrawsTheImageScaledWithBorderOrHighlight)
{
    AddImage (7, 40, 20);
    item.uniqueID = 7;
    item.width = 100;
    item.height = 50;
    // opaque accounts for the EraseRect, and the borderWidth above zero for the StrokeRect and its
    // colour.
    item.opaque = 1;
    item.borderWidth = 32;
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.count ("EraseRect"), 1);
    const auto images = artist.calls ("DrawImage");
    ASSERT_EQ (images.size(), 1u);
    EXPECT_EQ (artist.count ("StrokeRect"), 1);
    EXPECT_EQ (artist.count ("SetPaletteColour"), 1);

    artist.clear();
    // Without a border, the one outline left comes from the selection. It has to disappear in
    // print even though the item stays selected.
    item.borderWidth = 0;
    item.SetSelected (true);
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.count ("StrokeRect"), 1); // the thin highlight outline
    artist.clear();
    test::FakeContext().drawing.printing = true;
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.count ("StrokeRect"), 0);
}

TEST_F (GraphicImageTest, MissingOrDamagedImagesDrawAPlaceholderAndKeepTheirSize)
{
    FakeContext().images.push_back ({juce::Image(), 5}); // an entry that is no image
    // 5 finds an entry without a usable image and 99 finds no entry at all; both have to end in
    // the same placeholder.
    for (int16_t id : {(int16_t) 5, (int16_t) 99})
    {
        item.uniqueID = id;
        item.width = 120;
        item.height = 60;
        RecordingArtist artist;
        item.Draw (artist, test::FakeContext());
        EXPECT_EQ (artist.count ("DrawImage"), 0) << id;
        EXPECT_EQ (artist.count ("StrokeRect"), 1) << id;
        TRect bounds;
        item.GetBounds (bounds, test::FakeContext());
        EXPECT_EQ (bounds.getWidth(), (int) item.ScaleSize (120.0f, test::FakeContext())) << id;
        EXPECT_EQ (item.width, 120);
        // The placeholder takes up the stored size, so the user can still click the picture.
        EXPECT_TRUE (item.HitBounds (bounds.getCentre(), test::FakeContext())) << id;
    }
}

TEST_F (GraphicImageTest, HitPartsAndPages)
{
    AddImage (1, 10, 10);
    item.uniqueID = 1;
    item.width = 200;
    item.height = 100;
    TRect b;
    item.GetBounds (b, test::FakeContext());
    struct Case
    {
        TPoint p;
        bool hit;
        int part;
    };
    // The corners belong to the picture as well, so the handles have to be tried before the whole
    // item. The last point, 20 units out both ways, is beyond the reach of the resize handle.
    const Case cases[] = {
        {b.getTopLeft(), true, CGraphicImage::kMoveHandle},
        {b.getBottomRight(), true, CGraphicImage::kResizeHandle},
        {b.getCentre(), true, kWholeItem},
        {b.getBottomRight() + TPoint (20, 20), false, 0},
    };
    for (const auto& c : cases)
    {
        const THit hit = item.HitBounds (c.p, test::FakeContext());
        EXPECT_EQ (hit.met, c.hit) << c.p.toString();
        if (c.hit)
            EXPECT_EQ (hit.part, c.part);
    }
    // Anchors the picture to page 2. The bounds are read again because the anchor has changed, and
    // a hit counts only while that page is the current one.
    item.SetReference (2);
    FakeContext().currentPageNumber = 1;
    item.GetBounds (b, test::FakeContext());
    EXPECT_FALSE (item.HitBounds (b.getCentre(), test::FakeContext()));
    FakeContext().currentPageNumber = 2;
    EXPECT_TRUE (item.HitBounds (b.getCentre(), test::FakeContext()));
}

TEST_F (GraphicImageTest, XmlRoundTripAndMissingPageNumber)
{
    item.width = 320;
    item.height = 200;
    item.hOffset = -15;
    item.vOffset = 44;
    item.borderWidth = 3;
    item.uniqueID = 12;
    item.opaque = 1;
    // pageNumber is still -1 here and must be written out, because a missing attribute reads as 0
    // and would tie the picture to a page.
    ExpectRoundTrip (item);
    item.pageNumber = 3;
    ExpectRoundTrip (item);

    Record back;
    // A width too large for 16 bits is held at 32767 instead of wrapping round, and an id that is
    // no number gives 0.
    ReadKindXml (*Parse ("<GraphicImage status=\"80\" width=\"99999\" uniqueID=\"x\"/>"), CGraphicImage::kCode, back);
    const auto& b = back.As<CGraphicImage>();
    EXPECT_EQ (b.pageNumber, 0); // page-anchored to page 0, not bar-anchored
    EXPECT_TRUE (b.Ops().HasReference (b));
    EXPECT_EQ (b.width, 32767);
    EXPECT_EQ (b.uniqueID, 0);
}
