/*
 * Tests the marks that hang behind a note or rest as records of varying length. They follow each
 * mark from its initialisation by code, through reading and writing as XML, to adding and removing
 * it in the item buffer. The item's size must at each stage equal its own part plus the lengths of
 * its marks, because the marks lie directly behind one another. An item holds at most seven marks,
 * and its kind decides which ones it accepts.
 */
#include "support/CheckedXmlOut.h"
#include "NoteTestSupport.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Clears the bytes before Init, which would otherwise keep a draw-above flag from whatever was in
// memory.
TNoteMark MakeMark (int code, int index = 0)
{
    TNoteMark m;
    std::memset (&m, 0, sizeof (m));
    m.Init (code, index);
    return m;
}

// Without marks this note takes 44 bytes, 28 for the note and 16 for its head. The size checks
// below build on that figure.
const char* kNote = "<Note clock=\"0\" slot=\"10\" index=\"3\"><Parts><Head sPos=\"0\" clocks=\"480\" pitch=\"71\""
                    " onVelocity=\"64\" offVelocity=\"64\"/></Parts>%MARKS%</Note>";

juce::String NoteWithMarks (const juce::String& marks)
{
    return juce::String (kNote).replace ("%MARKS%", marks);
}
} // namespace

TEST (NoteMark, LengthsAndInitialisationByKind)
{
    struct Case
    {
        int code, index, kind, length;
    };
    // Code and kind are not the same thing: codes 230 and 231 combine with the index, so 230 with
    // 2 becomes kind 102 and 231 with 3 becomes 111. The length depends on the kind, from 40 bytes
    // for a plain mark to 54 for a trill.
    const Case cases[] = {{0, 0, 0, 54},     {2, 0, 2, 54},     {31, 0, 31, 44},   {70, 0, 70, 46}, {82, 0, 82, 46},
                          {230, 2, 102, 48}, {231, 3, 111, 48}, {250, 0, 250, 48}, {16, 0, 16, 40}, {39, 0, 39, 40}};
    for (const auto& c : cases)
    {
        const TNoteMark m = MakeMark (c.code, c.index);
        EXPECT_EQ (m.kind, c.kind);
        EXPECT_EQ (m.length, c.length) << c.code;
    }
    EXPECT_EQ (MakeMark (231, 3).symbol.symbol, 0xE837);
    EXPECT_EQ (MakeMark (230, 2).symbol.symbol, 0xED1A);
    EXPECT_TRUE (MakeMark (4).Has (TNoteMark::kBit4));
    EXPECT_EQ (MakeMark (5).GetPlayType(), 1);
    EXPECT_EQ (MakeMark (13).vOffset, 50);
    EXPECT_EQ (MakeMark (14).vOffset, 75);
    EXPECT_EQ (MakeMark (15).vOffset, 62);
    EXPECT_EQ (MakeMark (82).jazz.waveType, 6);

    TNoteMark kept;
    // Filling with ones makes any field that Init leaves alone visible. The offsets and the
    // playback value have to come out as zero.
    std::memset (&kept, 0xff, sizeof (kept));
    kept.Init (16, 0);
    EXPECT_EQ (kept.flags, TNoteMark::kDrawAbove) << "only drawAbove survives";
    EXPECT_EQ (kept.hOffset, 0);
    EXPECT_EQ (kept.playback.durValue, 0);
}

TEST (NoteMark, ElementsRoundTripPerKind)
{
    // One mark for each element name plus several plain ones, seven in all, which is as many as a
    // note can hold.
    const char* marks[] = {
        "<Trill length=\"54\" type=\"0\" hasSection=\"1\" playType=\"2\" hOffset=\"5\" vOffset=\"-7\"><Playback "
        "durValue=\"90\"/>"
        "</Trill>",
        "<Mark length=\"40\" type=\"4\" playType=\"0\" playLower=\"1\"><Playback/></Mark>",
        "<Arpeggio length=\"44\" type=\"31\" playType=\"0\" hasUpArow=\"1\" endStaff=\"1\" "
        "endVOffset=\"20\"><Playback/></Arpeggio>",
        "<Jazz length=\"46\" type=\"82\" playType=\"0\" waveType=\"3\" endHOffset=\"400\"><Playback/></Jazz>",
        "<Symbol length=\"48\" type=\"250\" playType=\"0\" symbol=\"58400\"><Playback/></Symbol>",
        "<Mark length=\"40\" type=\"16\" flip=\"1\" drawAbove=\"1\" isDeleted=\"1\" playType=\"1\"><Playback "
        "velValue=\"20\"/></Mark>",
        "<Mark length=\"40\" type=\"34\" playType=\"0\" buzzRoll=\"1\"><Playback/></Mark>",
    };
    juce::String all;
    for (auto* m : marks)
        all += m;
    auto e = ParseXml (NoteWithMarks ("<Marks>" + all + "</Marks>"));
    ASSERT_NE (e, nullptr);
    TItemScratch s;
    auto& note = static_cast<CNote&> (ReadInto (s, 144, *e));
    ASSERT_EQ (note.GetMarkCount(), 7);
    // The sum lists the note, its head and then the marks in their order. As the lengths differ,
    // one wrong length would also shift the marks behind it.
    EXPECT_EQ (note.GetSize(), 28 + 16 + 54 + 40 + 44 + 46 + 48 + 40 + 40);
    EXPECT_EQ (note.GetMark (0)->GetPlayType(), 2);
    EXPECT_EQ (note.GetMark (0)->playback.durValue, 90);
    EXPECT_EQ (note.GetMark (2)->arpeggio.endVOffset, 20);
    EXPECT_EQ (note.GetMark (3)->jazz.waveType, 3);
    EXPECT_EQ (note.GetMark (4)->symbol.symbol, 58400);
    EXPECT_TRUE (note.GetMark (5)->IsDeleted());
    EXPECT_TRUE (note.GetMark (6)->Has (TNoteMark::kBit4)) << "a tremolo drawn as a buzz roll";

    auto out = WriteOut (note);
    TItemScratch s2;
    auto& again = static_cast<CNote&> (ReadInto (s2, 144, *out));
    // The sizes must agree before the bytes are compared, or the comparison could run past the
    // shorter note.
    ASSERT_EQ (again.GetSize(), note.GetSize());
    // Comparing all bytes also covers fields that have no check of their own here: anything the
    // writer left out or the reader misplaced makes the two notes differ.
    EXPECT_EQ (std::memcmp (again.Bytes(), note.Bytes(), (size_t) note.GetSize()), 0);
    auto* list = out->getChildByName ("Marks");
    ASSERT_NE (list, nullptr);
    const char* names[] = {"Trill", "Mark", "Arpeggio", "Jazz", "Symbol", "Mark", "Mark"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (list->getChildElement (i)->getTagName(), names[i]);
    // A trill without a section offset writes "endSlot" but no section offsets.
    EXPECT_TRUE (list->getChildElement (0)->hasAttribute ("endSlot"));
    EXPECT_FALSE (list->getChildElement (0)->hasAttribute ("sectionHOffset"));
}

// Two arrows at once do not survive a round trip. The writer puts out neither attribute when both
// bits are set, while the reader turns both attributes into kBit4 alone.
TEST (NoteMark, ArpeggioArrows)
{
    TNoteMark m = MakeMark (31);
    m.Set (TNoteMark::kBit4, true);
    m.Set (TNoteMark::kBit5, true);
    XmlTree bothTree ("Arpeggio");
    auto& both = *bothTree.Root();
    test::WriteChecked (both, [&] (XmlOut& out) { m.WriteXml (out); });
    EXPECT_FALSE (both.hasAttribute ("hasUpArow"));
    EXPECT_FALSE (both.hasAttribute ("hasDownArow"));

    auto e = ParseXml ("<Arpeggio type=\"31\" hasUpArow=\"1\" hasDownArow=\"1\"/>");
    TNoteMark r = MakeMark (31);
    r.ReadXml (*e);
    EXPECT_TRUE (r.Has (TNoteMark::kBit4)) << "both read as a down arrow";
    EXPECT_FALSE (r.Has (TNoteMark::kBit5));
}

// The number of children counts as if kept in three bits: 9 leaves 1 and 8 leaves 0, while 7 is
// read in full. The length attribute has no effect, since the size of a mark follows from its
// kind; a trill that claims 40 bytes still takes 54.
TEST (NoteMark, MarkListCountsLengthsAndKindsAreChecked)
{
    struct Case
    {
        const char* name;
        int children;
        juce::String child;
        int expectCount;
        int expectMarkBytes;
    };
    const juce::String accent = "<Mark type=\"16\" length=\"40\"/>";
    const Case cases[] = {
        {"nine children read as one", 9, accent, 1, 40},
        {"eight children read as none", 8, accent, 0, 0},
        {"seven children", 7, accent, 7, 280},
        {"a lying length is not the stride", 2, "<Mark type=\"16\" length=\"30000\"/>", 2, 80},
        {"a negative length", 2, "<Mark type=\"16\" length=\"-40\"/>", 2, 80},
        {"the length follows the kind", 1, "<Trill type=\"0\" length=\"40\"/>", 1, 54},
        {"no length at all", 3, "<Mark type=\"25\"/>", 3, 120},
        {"kinds without a row are skipped", 3, "<Mark type=\"60\" length=\"40\"/>", 0, 0},
        {"kind 253 has no row", 1, "<Mark type=\"253\"/>", 0, 0},
    };
    for (const auto& c : cases)
    {
        juce::String children;
        for (int i = 0; i < c.children; ++i)
            children += c.child;
        // The list is named in lower case here and with a capital in the other tests, and the
        // reader has to accept both.
        auto e = ParseXml (NoteWithMarks ("<marks>" + children + "</marks>"));
        TItemScratch s;
        auto& note = static_cast<CNote&> (ReadInto (s, 144, *e));
        EXPECT_EQ (note.GetMarkCount(), c.expectCount) << c.name;
        // A skipped kind must add neither to the count nor to the size, so the note stays at 44
        // bytes.
        EXPECT_EQ (note.GetSize(), 44 + c.expectMarkBytes) << c.name;
    }
}

TEST (NoteMark, MarksReadOnlyAsFarAsTheRoomHolds)
{
    auto e = ParseXml (NoteWithMarks ("<Marks><Trill type=\"0\"/><Trill type=\"0\"/><Trill type=\"0\"/></Marks>"));
    TItemScratch s;
    auto& note = Fresh<CNote> (s, 144);
    // The room is meant for the whole record, not just for the marks: 44 + 108 + 10 = 162. Two
    // trills fit, and the 10 bytes left are too few for a third, which is dropped whole.
    note.ReadXmlInto (*e, 44 + 54 * 2 + 10);
    EXPECT_EQ (note.GetMarkCount(), 2);
    EXPECT_EQ (note.ComputeSize(), 44 + 108);
}

TEST (NoteMark, AddAndRemoveThroughTheBuffer)
{
    CItemBuffer buffer;
    TItemScratch s;
    auto& proto = Fresh<CNote> (s, 144);
    proto.headCount = 1;
    proto.SetIndex (3);
    auto* note = static_cast<CRawHead*> (buffer.AppendItem (proto));
    ASSERT_NE (note, nullptr);

    const int kinds[] = {16, 25, 26};
    // Each call may move the note, so its result is carried into the next one. Going on with the
    // first pointer would work on a stale record.
    for (int k : kinds)
        note = CRawHead::AddMark (buffer, note, MakeMark (k));
    ASSERT_EQ (note->GetMarkCount(), 3);
    EXPECT_EQ (note->GetSize(), 44 + 120);

    // Removing the first mark closes the gap: the marks behind it move down by one index and the
    // note gets 40 bytes shorter.
    note = CRawHead::RemoveMark (buffer, note, 0);
    ASSERT_NE (note, nullptr);
    EXPECT_EQ (note->GetMarkCount(), 2);
    EXPECT_EQ (note->GetMark (0)->kind, 25);
    EXPECT_EQ (note->GetMark (1)->kind, 26);
    EXPECT_EQ (note->GetSize(), 44 + 80);
    // The note is resized in its place in the buffer, with no second copy left beside it.
    EXPECT_EQ (buffer.CountItems(), 1);

    // Two marks are left at this point, so five more reach the limit of seven.
    for (int i = 0; i < 5; ++i)
        note = CRawHead::AddMark (buffer, note, MakeMark (24));
    ASSERT_EQ (note->GetMarkCount(), 7);
    const int full = note->GetSize();
    // A refused mark still returns a usable note, with count and size unchanged. A caller that
    // wants to know whether the mark was taken has to compare the count.
    note = CRawHead::AddMark (buffer, note, MakeMark (16));
    EXPECT_EQ (note->GetMarkCount(), 7) << "an eighth mark is refused";
    EXPECT_EQ (note->GetSize(), full);
    EXPECT_EQ (CRawHead::RemoveMark (buffer, note, 7), note) << "no mark 7";
}

TEST (NoteMark, RestTakesOnlyFermatasPedalsAndPauses)
{
    CItemBuffer buffer;
    TItemScratch s;
    auto& proto = Fresh<CRest> (s, 128);
    auto* rest = static_cast<CRawHead*> (buffer.AppendItem (proto));
    rest = CRawHead::AddMark (buffer, rest, MakeMark (16));
    EXPECT_EQ (rest->GetMarkCount(), 0) << "accent refused";
    rest = CRawHead::AddMark (buffer, rest, MakeMark (39));
    EXPECT_EQ (rest->GetMarkCount(), 1) << "fermata accepted";
    EXPECT_EQ (rest->GetSize(), 26 + 40);
    // A rest has no heads, so its marks begin right behind its own 26 bytes, not at 28 or more as
    // in a note.
    EXPECT_EQ (rest->GetMark (0), reinterpret_cast<TNoteMark*> (rest->Bytes() + 26));

    // Read from a file, a rest drops the marks it would refuse.
    auto e = ParseXml ("<Rest index=\"3\"><Marks><Mark type=\"16\"/><Mark type=\"44\"/></Marks></Rest>");
    // The same rule applies on reading as on adding: kind 16 is dropped and 44 stays, and it
    // becomes mark 0 with no gap before it.
    auto& r = static_cast<CRest&> (ReadInto (s, 128, *e));
    ASSERT_EQ (r.GetMarkCount(), 1);
    EXPECT_EQ (r.GetMark (0)->kind, 44);
}

TEST (NoteMark, TrillOnNoteTakesItsSpeedFromTheValue)
{
    CItemBuffer buffer;
    TItemScratch s;
    auto& proto = Fresh<CNote> (s, 144);
    proto.headCount = 1;
    // The value has to be set before the mark is added. MakeMark knows nothing of a note, so the
    // trill's clocks can be filled in only when AddMark joins the two.
    proto.SetIndex (6);
    auto* note = static_cast<CNote*> (buffer.AppendItem (proto));
    auto* moved = CNote::AddMark (buffer, note, MakeMark (0));
    ASSERT_NE (moved, nullptr);
    EXPECT_EQ (moved->GetMark (0)->trill.clocks, 30);
}
