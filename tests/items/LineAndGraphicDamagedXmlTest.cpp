/*
 * Puts bad values into the XML of many item kinds and checks that what is read back is still a
 * usable record. A fresh record of a kind is written to an element, the element's attributes are
 * overwritten, and ReadKindXml builds a second record from it. That second record is then sized,
 * written and read again, drawn and hit-tested. A last pass for the kind strains the point list,
 * with a count and a number of children that disagree.
 */
#include "support/FakeItemContext.h"
#include "LineAndGraphicTestSupport.h"

#include "items/BarNumber.h"
#include "items/Barre.h"
#include "items/Ending.h"
#include "items/Glissando.h"
#include "items/Graphic.h"
#include "items/GraphicImage.h"
#include "items/Group.h"
#include "items/HarpPed.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "support/RecordingArtist.h"

using namespace kantorel;
using namespace kantorel::test;

using LineAndGraphicDamagedXml = LineAndGraphicFixture;

// Every kind read from damaged elements keeps its fixed size, reads back what it writes
// and draws and hit-tests without touching memory outside its record.
TEST_F (LineAndGraphicDamagedXml, EveryKindSurvivesDamagedAttributes)
{
    test::TFakeItemContext ctx;
    const int codes[] = {CBarNumber::kCode,
                         CEnding::kCode,
                         64,
                         65,
                         66,
                         67,
                         68,
                         69,
                         70,
                         CGraphicImage::kCode,
                         CHarpPed::kCode,
                         COttava::kCode,
                         CBend::kCode,
                         CBarre::kCode,
                         CGroup::kCode,
                         CPedal::kCode,
                         CGlissando::kCode};
    // An empty string, a non-number, integers beyond 64 bits in both directions, a negative, a
    // list of 18 numbers, a list of empty entries, and a run of two-byte characters, where a cut
    // at a byte limit can fall inside a character.
    const char* values[] = {"",
                            "x",
                            "-99999999999999999999",
                            "99999999999999999999",
                            "-1",
                            "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18",
                            ",,,",
                            "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                            "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"};
    // One list serves all the kinds: setAttribute adds a name the element lacks, so a kind also
    // meets attributes it does not write itself.
    const char* names[] = {
        "length",   "slot",         "clock",        "type",         "text",       "font",
        "data",     "lineVOffsets", "lineXOffsets", "midSlot",      "midVOffset", "interval",
        "endBar",   "endSlot",      "pageNumber",   "width",        "startChar",  "textJustification",
        "position", "targetBar",    "uniqueID",     "change",       "radius",     "numMidPoints",
        "amount",   "startStaff",   "endStaff",     "dashed",       "fret",       "lineType",
        "wavy",     "hasText",      "childOffsets", "lineThickness"};
    ctx.barCount = 4;
    for (const int code : codes)
    {
        Record fresh;
        NewKind (code, fresh);
        const int fixed = (fresh.Bar()).Ops().ComputeSize (fresh.Bar());
        for (const char* value : values)
        {
            // Written anew from the undamaged record for each value, so that one value's damage
            // does not carry over to the next.
            auto e = WriteKindXml (fresh.Bar());
            for (const char* name : names)
                e->setAttribute (name, juce::String::fromUTF8 (value));
            Record back;
            ReadKindXml (*e, code, back);
            auto& item = back.Bar();
            // A plain graphic's size follows its shape; every other kind keeps its own.
            if (code != CGraphic::kCode)
                EXPECT_EQ (item.GetSize(), fixed) << code << " " << value;
            // ReadKindXml clamps the size to between the header size and kMaxItemSize, so this
            // equality also shows that the computed size needed no clamping.
            EXPECT_EQ (item.GetSize(), item.Ops().ComputeSize (item)) << code << " " << value;
            ExpectRoundTrip (item);
            RecordingArtist artist;
            ScopedCurrentArtist current (artist);
            item.Ops().Draw (item, artist, ctx);
            TRect bounds;
            item.Ops().GetBounds (item, bounds, ctx);
            item.Ops().HitBounds (item, bounds.getCentre(), ctx);
        }
        // Point children beyond the count, and a count beyond the children.
        auto e = WriteKindXml (fresh.Bar());
        // The element claims 5000 points but gets 900 children, and a slot of 70000 is more than
        // 16 bits can hold.
        e->setAttribute ("numMidPoints", 5000);
        for (int i = 0; i < 900; ++i)
            e->createNewChildElement ("BendPt" + juce::String (i))->setAttribute ("slot", 70000);
        Record back;
        ReadKindXml (*e, code, back);
        EXPECT_LE (back.Bar().GetSize(), kMaxItemSize) << code;
        EXPECT_EQ (back.Bar().GetSize(), (back.Bar()).Ops().ComputeSize (back.Bar())) << code;
        RecordingArtist artist;
        ScopedCurrentArtist current (artist);
        (back.Bar()).Ops().Draw (back.Bar(), artist, ctx);
    }
}
