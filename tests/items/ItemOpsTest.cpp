/*
 * Exercises the operations on score records that live as raw bytes: a zeroed buffer gets a type
 * code from ConstructItemByType and is then used as a CBarItem. Operations are reached by two
 * routes, a static TItemOps table over a concrete kind and the handler that Ops() or ItemOps
 * (code) finds for a type code. Construction has to come first, because it sets the code and size
 * that later calls depend on. Several tests share the one context behind test::FakeContext(), so a
 * test that changes it restores it before ending.
 */
#include "items/ItemOps.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "items/ItemTypes.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <array>

using namespace kantorel;

namespace
{
// A kind that refines two operations; everything else falls to the bar-item base.
#pragma pack(push, 2)
struct TBoxKind : CBarItem
{
    int16_t width;
    int16_t height;

    // Slot serves as x and clock as y; the part number and the context play no role here.
    void GetPartBounds (TRect& out, int, const CItemContext&) const { out = TRect (slot, clock, width, height); }
    int GetSubtype() const { return 7; }
};
#pragma pack(pop)
// The two int16_t fields add 4 bytes to a 20-byte CBarItem; without the 2-byte packing the record
// could gain padding and no longer match its byte layout.
static_assert (sizeof (TBoxKind) == 24);

constexpr TItemOps<TBoxKind> kBoxOps;

struct Scratch
{
    // The records are reached by casting these bytes, so the buffer needs an alignment that suits
    // their fields.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    CBarItem* Bar() { return reinterpret_cast<CBarItem*> (bytes.data()); }
};
} // namespace

TEST (ItemOps, TheTemplateCallsTheMostDerivedMethodOrTheBase)
{
    // Under an unlisted code, so that the record's own handler is the bar-item base.
    Scratch s;
    ConstructItemByType (254, s.Bar(), kMaxItemSize);
    auto& box = *reinterpret_cast<TBoxKind*> (s.Bar());
    // The arguments are voice, clock and slot, which is why the rectangle below starts at x 20, y
    // 10.
    box.InitItem (1, 10, 20);
    box.width = 30;
    box.height = 40;

    TRect r;
    kBoxOps.GetPartBounds (box, r, kWholeItem, test::FakeContext());
    EXPECT_EQ (r, TRect (20, 10, 30, 40));
    EXPECT_EQ (kBoxOps.GetSubtype (box), 7);
    EXPECT_EQ (kBoxOps.GetVoice (box), 1);     // bar-item base
    EXPECT_EQ (kBoxOps.GetPartCount (box), 1); // record base
    EXPECT_TRUE (kBoxOps.CanCopy (box));
    EXPECT_EQ (kBoxOps.GetMidiController (box), -1);

    // Base operations reach refinements only through the handler registered for a code;
    // an unlisted code has the bar-item base.
    EXPECT_EQ (ItemOps (254).GetSubtype (box), 0);
    // r still holds the 30 by 40 box from above, so an empty result shows that the base overwrites
    // its output.
    ItemOps (254).GetBounds (box, r, test::FakeContext());
    EXPECT_TRUE (r.isEmpty());
}

TEST (ItemOps, BaseBehaviourOfRecordsAndBarItems)
{
    Scratch s;
    ConstructItemByType (29, s.Bar(), kMaxItemSize);
    CBarItem& item = *s.Bar();
    const auto& ops = item.Ops();
    item.InitItem (3, 480, 100);

    ops.Select (item, kWholeItem);
    EXPECT_TRUE (ops.IsSelected (item));
    EXPECT_TRUE (ops.HasSelection (item));
    // Set just before DeselectAll to show that this call drops the transient mark together with
    // the selection.
    item.SetTransient (true);
    ops.DeselectAll (item);
    EXPECT_FALSE (ops.IsSelected (item));
    EXPECT_FALSE (item.IsTransient());

    EXPECT_EQ (ops.GetColour (item), 3); // voice colour
    // GetColour returns one less than the value set, so 6 reads back as 5. The voice index stays
    // 3, so a colour of its own overrides the voice colour without changing the voice.
    ops.SetColour (item, 6);
    EXPECT_EQ (ops.GetColour (item), 5);
    EXPECT_EQ (ops.GetStaffVoiceIndex (item), 3);
    item.SetPlayOffset (-10);
    // The play offset is added to the clock: 480 - 10 = 470.
    EXPECT_EQ (ops.GetPlayClock (item), 470);

    ops.SetCue (item, false);
    EXPECT_EQ (item.scalePct, 0);
    EXPECT_FALSE (ops.IsMuted (item));
    // Cue state shows in the scale: 75 percent when on, 0 when off, and a cued item also counts as
    // muted.
    ops.SetCue (item, true);
    EXPECT_EQ (item.scalePct, 75);
    EXPECT_TRUE (ops.IsMuted (item));

    EXPECT_TRUE (ops.IsAlive (item));
    // Removal marks the record in place, so it can still be queried afterwards.
    ops.Remove (item, test::FakeContext());
    EXPECT_TRUE (ops.IsDeleted (item));
    EXPECT_FALSE (ops.IsAlive (item));

    // The end marker compares as not deleted and has clock 0.
    Scratch e;
    ConstructItemByType (255, e.Bar(), kMaxItemSize);
    EXPECT_FALSE (e.Bar()->Ops().IsDeleted (*e.Bar()));
    EXPECT_EQ (e.Bar()->Ops().GetClock (*e.Bar()), 0);

    // Model objects answer the record base.
    Scratch m;
    ConstructItemByType (3, m.Bar(), kMaxItemSize);
    EXPECT_FALSE (m.Bar()->Ops().IsAlive (*m.Bar()));
    EXPECT_FALSE (m.Bar()->Ops().CanCopy (*m.Bar()));
}

TEST (ItemOps, InitItemGivesTheFixedSizeAndKeepsTheScaleZero)
{
    Scratch s;
    ConstructItemByType (20, s.Bar(), kMaxItemSize);
    // Stale values are planted to show that InitItem replaces them: size 300 returns to 46, the
    // fixed size of code 20, and scale 40 becomes 0.
    s.Bar()->size = 300;
    s.Bar()->scalePct = 40;
    s.Bar()->flags2 = 0xff;
    s.Bar()->Ops().InitItem (*s.Bar(), 2, 100, 5);
    EXPECT_EQ (s.Bar()->size, 46);
    EXPECT_EQ (s.Bar()->scalePct, 0);
    EXPECT_EQ (s.Bar()->GetVoice(), 2);
    EXPECT_FALSE (s.Bar()->IsDeleted());
    EXPECT_FALSE (s.Bar()->IsSelected());
}

TEST (ItemOps, CloneCopiesTheBytes)
{
    Scratch s;
    ConstructItemByType (33, s.Bar(), kMaxItemSize);
    s.Bar()->InitItem (1, 2, 3);
    // Byte 80 lies far beyond the 20-byte header but inside the 90-byte record, so a copy of the
    // header alone would fail the comparison.
    s.bytes[80] = 0x5a;
    TItemPtr clone (s.Bar()->Ops().Clone (*s.Bar()));
    ASSERT_NE (clone, nullptr);
    EXPECT_EQ (clone->GetSize(), 90);
    EXPECT_EQ (std::memcmp (clone.get(), s.bytes.data(), 90), 0);
}

TEST (ItemOps, InvalidateAsksItsContextToRepaintTheNormalisedBounds)
{
    auto& context = test::FakeContext();
    std::vector<TRect> areas;
    // The lambda refers to the local vector but is stored in the shared context, so it must be
    // removed before this test returns.
    context.repaintArea = [&] (TRect r) { areas.push_back (r); };
    Scratch s;
    ConstructItemByType (18, s.Bar(), kMaxItemSize);
    s.Bar()->Ops().Invalidate (*s.Bar(), context);
    // Cleared ahead of the ASSERT below, which leaves the test at once when it fails.
    context.repaintArea = nullptr;
    ASSERT_EQ (areas.size(), 1u);
    TRect bounds;
    s.Bar()->Ops().GetBounds (*s.Bar(), bounds, context);
    // Bounds may run backwards: with x 10 and width -4 the right edge is 6, so the repaint area
    // starts at 6 and is 4 wide.
    EXPECT_EQ (areas[0].getX(), std::min (bounds.getX(), bounds.getRight()));
    EXPECT_EQ (areas[0].getY(), std::min (bounds.getY(), bounds.getBottom()));
    EXPECT_EQ (areas[0].getWidth(), std::abs (bounds.getWidth()));
    EXPECT_EQ (areas[0].getHeight(), std::abs (bounds.getHeight()));
}

// A hidden item counts as visible only under a view that shows hidden items; the view is
// the one of the pass's item context.
TEST (ItemOps, AHiddenItemIsVisibleOnlyInAViewShowingHiddenItems)
{
    Scratch s;
    ConstructItemByType (29, s.Bar(), kMaxItemSize);
    CBarItem& item = *s.Bar();
    item.InitItem (0, 0, 100);
    test::TViewItemContext view;
    for (const bool hidden : {false, true})
        for (const bool showHidden : {false, true})
        {
            item.SetHidden (hidden);
            view.drawing.showHidden = showHidden;
            // Of the four combinations only hidden without showHidden gives false.
            EXPECT_EQ (item.Ops().IsVisible (item, view), !hidden || showHidden) << hidden << showHidden;
        }
}

TEST (ItemOps, DrawColourFollowsSelectionHighlightAndVoiceColours)
{
    auto& context = test::FakeContext().drawing;
    Scratch s;
    ConstructItemByType (20, s.Bar(), kMaxItemSize);
    s.Bar()->InitItem (2, 0, 0);
    const CBarItem& item = *s.Bar();
    EXPECT_EQ (item.DrawColourFor (false, -1, test::FakeContext()), juce::Colours::black);
    EXPECT_EQ (item.DrawColourFor (true, -1, test::FakeContext()), context.selectionColour);
    context.colourByVoice = true;
    EXPECT_EQ (item.DrawColourFor (false, -1, test::FakeContext()), context.voicePalette[2]);
    // A voice of 0 or more replaces the item's own; -1 above fell back to voice 2.
    EXPECT_EQ (item.DrawColourFor (false, 5, test::FakeContext()), context.voicePalette[5]);
    // Voice colouring is still on here, so this shows that highlighting takes precedence over it.
    context.highlightMode = true;
    EXPECT_EQ (item.DrawColourFor (false, -1, test::FakeContext()), context.highlightColour);
    context.Reset();
}
