// Ornaments, rehearsal marks, navigation signs and chord symbols of MusicXML: what the
// import makes of them, how the page draws them and what the export writes back.

#include "ExportTestSupport.h"

#include "items/ChordSuffixTable.h"
#include "items/GuitarFrame.h"
#include "items/Jumper.h"
#include "items/NoteMark.h"
#include "items/Text.h"
#include "model/EngraveCheck.h"
#include "model/PagePicture.h"
#include "settings/FontTable.h"

#include <algorithm>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
std::string Ornamented (const std::string& step, int octave, const std::string& ornaments,
                        const std::string& type = "quarter", const std::string& extraNotations = {})
{
    return "<note><pitch><step>" + step + "</step><octave>" + std::to_string (octave)
           + "</octave></pitch><duration>1</duration><type>" + type + "</type><notations>" + extraNotations
           + (ornaments.empty() ? "" : "<ornaments>" + ornaments + "</ornaments>") + "</notations></note>";
}

// The marks of a note as "kind" with "+lower", "+section" and "+acc<n>" where set.
std::vector<std::string> MarkList (const CNote& note)
{
    std::vector<std::string> out;
    for (int i = 0; i < note.GetMarkCount(); ++i)
    {
        const auto* m = note.GetMark (i);
        if (m == nullptr || m->IsDeleted())
            continue;
        std::string s = std::to_string (m->kind);
        if (m->Has (TNoteMark::kBit4) && m->kind == 6)
            s += "+lower";
        if (m->kind <= 2 && m->Has (TNoteMark::kHasSection))
            s += "+section";
        if (m->kind <= 1 && m->trill.accidental != 0)
            s += "+acc" + std::to_string (m->trill.accidental);
        out.push_back (s);
    }
    return out;
}

TEST_F (ImportTest, OrnamentsBecomeTheMarksOfTheirNotes)
{
    struct Case
    {
        std::string ornaments;
        std::vector<std::string> marks;
    };
    const Case cases[] = {
        { "<trill-mark/>", { "0" } },
        { "<mordent/>", { "4" } },
        { "<inverted-mordent/>", { "3" } },
        { "<inverted-mordent long=\"yes\"/>", { "5" } },
        { "<turn/>", { "6" } },
        { "<inverted-turn/>", { "6+lower" } },
        // A trill sign's accidental is its own; another ornament's is a small accidental
        // mark above it, or below it (given first, nearer the note).
        { "<trill-mark/><accidental-mark>sharp</accidental-mark>", { "0+acc1" } },
        { "<turn/><accidental-mark placement=\"above\">flat</accidental-mark>", { "6", "13" } },
        { "<turn/><accidental-mark placement=\"below\">natural</accidental-mark>", { "15", "6" } },
        { "<turn default-y=\"34\"/><accidental-mark default-y=\"14\">sharp</accidental-mark>", { "14", "6" } },
        { "<tremolo type=\"single\">3</tremolo>", { "34" } },
        { "<tremolo type=\"start\">3</tremolo>", {} },
        { "<shake/>", { "38" } },
        { "<delayed-turn/>", { "6" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ornaments);
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Ornamented ("C", 5, c.ornaments, "whole")) })), kImportOk);
        const auto notes = Notes();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (MarkList (*notes[0]), c.marks);
    }
}

// A wavy line from its start to its stop: the trill sign (or a line of its own) carries
// a section to the note after the last one it covers, in this measure or the next.
TEST_F (ImportTest, AWavyLineIsTheSectionOfItsTrill)
{
    const auto start = std::string ("<wavy-line type=\"start\"/>");
    const auto stop = std::string ("<wavy-line type=\"stop\"/>");
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Ornamented ("C", 5, "<trill-mark/>" + start)
                                                + Ornamented ("D", 5, "") + Ornamented ("E", 5, stop)
                                                + Ornamented ("F", 5, ""))
                              + Measure ("2", Ornamented ("C", 5, "") + Ornamented ("D", 5, "")
                                                  + Ornamented ("E", 5, "") + Ornamented ("F", 5, start))
                              + Measure ("3", Ornamented ("G", 5, stop, "whole")) })),
              kImportOk);
    const auto first = Notes (0, 0);
    ASSERT_EQ (first.size(), 4u);
    EXPECT_EQ (MarkList (*first[0]), std::vector<std::string> { "0+section" });
    const auto* trill = first[0]->GetMark (0);
    EXPECT_EQ (trill->trill.endBar, 0);
    EXPECT_EQ (trill->trill.endSlot, first[3]->slot) << "to the note after its stop";
    EXPECT_GT (trill->trill.endSlot, first[2]->slot);

    // Without a sign: a trill line of its own, whose stop at the end of the last measure
    // runs to that measure's end.
    const auto second = Notes (0, 1);
    ASSERT_EQ (second.size(), 4u);
    EXPECT_EQ (MarkList (*second[3]), std::vector<std::string> { "2+section" });
    EXPECT_EQ (second[3]->GetMark (0)->trill.endBar, 1);
    EXPECT_EQ (second[3]->GetMark (0)->trill.endSlot, 1024);
}

class OrnamentEngraving : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        ASSERT_TRUE (SetUpProgramFonts());
    }
    std::vector<TDrawBox> Boxes (EDrawKind kind)
    {
        score->MakeCurrent();
        const TScoreZoomScope zoom (*score, ZoomForDpi (150));
        std::vector<TDrawBox> out;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == kind)
                out.push_back (b);
        return out;
    }
};

// Ornaments over articulations and under fermatas: on one note every mark stands clear of
// the others, and the wavy line of a trill draws from the sign towards its end.
TEST_F (OrnamentEngraving, OrnamentsStandAboveTheNoteClearOfItsOtherMarks)
{
    const std::string marks[] = {
        "<articulations><accent placement=\"above\"/></articulations><fermata type=\"upright\"/>",
        "<articulations><staccato placement=\"above\"/><tenuto placement=\"above\"/></articulations>",
        "<fermata type=\"upright\"/>",
        "",
    };
    const std::string ornaments[] = {
        "<trill-mark/>",
        "<turn/><accidental-mark placement=\"above\">sharp</accidental-mark>",
        "<inverted-mordent/>",
        "<trill-mark/><wavy-line type=\"start\"/><wavy-line type=\"stop\"/>",
    };
    std::string body = kDivisions;
    for (int i = 0; i < 4; ++i)
        body += "<note><pitch><step>A</step><octave>5</octave></pitch><duration>1</duration><stem>down</stem>"
                "<type>quarter</type><notations>"
                + marks[i] + "<ornaments>" + ornaments[i] + "</ornaments></notations></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) + Measure ("2", Ornamented ("C", 5, "", "whole")) })), kImportOk);
    const auto boxes = Boxes (EDrawKind::mark);
    // Accent, fermata and trill; staccato, tenuto, turn and sharp; fermata and mordent;
    // the trill sign and its line.
    ASSERT_GE (boxes.size(), 11u);
    // The glyphs of one line follow each other at one height: they are one piece.
    const auto ofOneLine = [] (const TDrawBox& a, const TDrawBox& b)
    { return a.box.getY() == b.box.getY() && a.box.getHeight() == b.box.getHeight() && a.box.getHeight() < 8.0f; };
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (! ofOneLine (boxes[i], boxes[j]))
                EXPECT_FALSE (boxes[i].box.reduced (0.5f).intersects (boxes[j].box.reduced (0.5f)))
                    << "marks " << i << " and " << j << " meet";
    const auto heads = Boxes (EDrawKind::head);
    ASSERT_GE (heads.size(), 4u);
    for (const auto& b : boxes)
        EXPECT_LT (b.box.getBottom(), heads[0].box.getY()) << "every mark stands above the heads";
    // The line: glyphs in a row from right of the last note's sign to near the next note.
    float lineLeft = 1e9f, lineRight = 0.0f;
    int pieces = 0;
    for (size_t i = 0; i + 1 < boxes.size(); ++i)
        if (ofOneLine (boxes[i], boxes[i + 1]))
        {
            lineLeft = std::min (lineLeft, boxes[i].box.getX());
            lineRight = std::max (lineRight, boxes[i + 1].box.getRight());
            ++pieces;
        }
    EXPECT_GE (pieces, 3);
    EXPECT_GT (lineLeft, heads[3].box.getRight());
    EXPECT_GT (lineRight - lineLeft, 4.0f * heads[3].box.getWidth());
    EXPECT_EQ (CheckEngraving (*score).overlaps.size(), 0u);
}

std::string Rehearsal (const std::string& text, const std::string& attributes = {})
{
    return "<direction placement=\"above\"><direction-type><rehearsal" + attributes + ">" + text
           + "</rehearsal></direction-type></direction>";
}

// A rehearsal mark is the measure's, once for all parts, boxed unless the file says
// otherwise, and drawn above the system inside its enclosure.
TEST_F (OrnamentEngraving, RehearsalMarksAreTheMeasuresBoxedAboveTheSystem)
{
    const auto part = [] (const std::string& mark)
    {
        return Measure ("1", kDivisions + mark + Ornamented ("C", 5, "", "whole"))
               + Measure ("2", Rehearsal ("B", " enclosure=\"circle\"") + Ornamented ("C", 5, "", "whole"))
               + Measure ("3", Rehearsal ("C", " enclosure=\"none\"") + Ornamented ("C", 5, "", "whole"));
    };
    ASSERT_EQ (Import (Doc ({ part (Rehearsal ("A")), part (Rehearsal ("A")) })), kImportOk);
    struct Case
    {
        int bar;
        juce::String text;
        int shown, kind;
    };
    for (const auto& c : { Case { 0, "A", 1, 0 }, Case { 1, "B", 1, 2 }, Case { 2, "C", 0, 0 } })
    {
        const auto marks = BarItems (c.bar, ItemType::kText);
        ASSERT_EQ (marks.size(), 1u) << c.text;
        const auto& t = *static_cast<const CText*> (marks[0]);
        EXPECT_TRUE (t.IsRehearsalMark());
        EXPECT_EQ (t.GetText(), c.text);
        EXPECT_EQ (t.showEnclosure, c.shown) << c.text;
        EXPECT_EQ (t.enclosure.kind, c.kind) << c.text;
        EXPECT_FALSE (t.IsTrackItem());
    }
    const auto texts = Boxes (EDrawKind::text);
    const auto staffLines = Boxes (EDrawKind::staffLine);
    ASSERT_FALSE (staffLines.empty());
    const float top = std::min_element (staffLines.begin(), staffLines.end(), [] (const auto& a, const auto& b)
                                        { return a.box.getY() < b.box.getY(); })
                          ->box.getY();
    // Grouped by measure: the letter and its enclosure's strokes (four sides of a box, one
    // ellipse, none), all above the first staff, the strokes around the letter.
    std::vector<std::vector<juce::Rectangle<float>>> groups;
    auto sorted = texts;
    std::sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b)
               { return a.box.getCentreX() < b.box.getCentreX(); });
    for (const auto& b : sorted)
    {
        EXPECT_LT (b.box.getBottom(), top);
        if (groups.empty() || b.box.getCentreX() - groups.back().back().getCentreX() > 100.0f)
            groups.emplace_back();
        groups.back().push_back (b.box);
    }
    ASSERT_EQ (groups.size(), 3u);
    EXPECT_EQ (groups[0].size(), 5u);
    EXPECT_EQ (groups[1].size(), 2u);
    EXPECT_EQ (groups[2].size(), 1u);
    for (int g = 0; g < 2; ++g)
    {
        // The letter is the one piece that is not a thin stroke or the ellipse around it.
        juce::Rectangle<float> letter, strokes;
        for (const auto& r : groups[(size_t) g])
            if (std::min (r.getWidth(), r.getHeight()) > 8.0f
                && (letter.isEmpty() || r.getWidth() * r.getHeight() < letter.getWidth() * letter.getHeight()))
                letter = r;
        for (const auto& r : groups[(size_t) g])
            if (r != letter)
                strokes = strokes.isEmpty() ? r : strokes.getUnion (r);
        EXPECT_TRUE (strokes.reduced (2.0f).contains (letter)) << "group " << g;
    }
}

// Segno and coda of a direction show their signs.
TEST_F (OrnamentEngraving, SegnoAndCodaOfADirectionShowTheirSigns)
{
    const std::string segno = "<direction><direction-type><segno/></direction-type></direction>";
    const std::string coda = "<direction><direction-type><coda/></direction-type></direction>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + segno + Ornamented ("C", 5, "", "whole"))
                              + Measure ("2", coda + Ornamented ("C", 5, "", "whole")) })),
               kImportOk);
    for (int b = 0; b < 2; ++b)
    {
        const auto jumps = BarItems (b, ItemType::kTextJumper);
        ASSERT_EQ (jumps.size(), 1u);
        EXPECT_TRUE (static_cast<const CTextJumper*> (jumps[0])->IsSingleSign());
    }
    EXPECT_EQ (static_cast<const CTextJumper*> (BarItems (0, ItemType::kTextJumper)[0])->GetText(), "#1");
    EXPECT_EQ (static_cast<const CTextJumper*> (BarItems (1, ItemType::kTextJumper)[0])->GetText(), "#2");
    score->MakeCurrent();
    const TScoreZoomScope zoom (*score, ZoomForDpi (150));
    int signs = 0;
    for (const auto& b : RecordPageBoxes (*score, 0))
        signs += b.tag.kind == EDrawKind::other && b.box.getWidth() > 4.0f && b.box.getHeight() > 8.0f ? 1 : 0;
    EXPECT_GE (signs, 2);
}

std::string Harmony (const std::string& root, int alter, const std::string& kind, const std::string& rest = {})
{
    return "<harmony><root><root-step>" + root + "</root-step>"
           + (alter != 0 ? "<root-alter>" + std::to_string (alter) + "</root-alter>" : "") + "</root><kind>" + kind
           + "</kind>" + rest + "</harmony>";
}

std::string Degree (int value, int alter, const std::string& type)
{
    return "<degree><degree-value>" + std::to_string (value) + "</degree-value><degree-alter>"
           + std::to_string (alter) + "</degree-alter><degree-type>" + type + "</degree-type></degree>";
}

TEST_F (ImportTest, ChordSymbolsBecomeChordItemsOfTheirRootKindAndBass)
{
    struct Case
    {
        std::string harmony;
        int root, type, bass, enharmonic;
    };
    const Case cases[] = {
        { Harmony ("C", 0, "major"), 0, 0, 0, 0 },
        { Harmony ("D", 0, "major", "<bass><bass-step>F</bass-step><bass-alter>1</bass-alter></bass>"), 2, 0, 6, 0 },
        { Harmony ("B", -1, "dominant"), 10, 16, 10, 1 },
        { Harmony ("F", 1, "minor-seventh"), 6, 42, 6, 0 },
        { Harmony ("C", 0, "dominant", Degree (11, 1, "add")), 0, 20, 0, 0 },
        { Harmony ("C", 0, "dominant", Degree (5, -1, "add") + Degree (9, 1, "alter")), 0, 21, 0, 0 },
        { Harmony ("C", 0, "dominant", Degree (4, 0, "suspend")), 0, 25, 0, 0 },
        { Harmony ("C", 0, "dominant", Degree (4, 0, "add")), 0, 74, 0, 0 },
        { Harmony ("C", 0, "major", Degree (3, 0, "subtract")), 0, 10, 0, 0 },
        { Harmony ("A", 0, "minor-11th"), 9, 49, 9, 0 },
        { Harmony ("E", 0, "augmented-seventh"), 4, 67, 4, 0 },
        { Harmony ("G", 0, "major-13th", Degree (11, 1, "add")), 7, 66, 7, 0 },
        // A degree no row holds leaves the kind's plain row.
        { Harmony ("G", 0, "dominant", Degree (7, 1, "alter")), 7, 16, 7, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.harmony);
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + c.harmony + Ornamented ("C", 5, "", "whole")) })),
                   kImportOk);
        const auto frames = Items (0, 0, ItemType::kGuitarFrame);
        ASSERT_EQ (frames.size(), 1u);
        const auto& f = *static_cast<const CGuitarFrame*> (frames[0]);
        EXPECT_EQ (f.root, c.root);
        EXPECT_EQ (f.type, c.type);
        EXPECT_EQ (f.bass, c.bass);
        EXPECT_EQ (f.enharmonic, c.enharmonic);
        EXPECT_EQ (f.alwaysShow, 0);
    }
    // No chord, and a harmony without a root, make no item.
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Harmony ("C", 0, "none")
                                                + "<harmony><kind>major</kind></harmony>"
                                                + Ornamented ("C", 5, "", "whole")) })),
               kImportOk);
    EXPECT_TRUE (Items (0, 0, ItemType::kGuitarFrame).empty());
}

// Chord symbols between the notes stand at their place in the measure and draw above
// the staff.
TEST_F (OrnamentEngraving, ChordSymbolsStandAtTheirPlaceAboveTheStaff)
{
    const std::string body = kDivisions + Harmony ("C", 0, "major") + Ornamented ("C", 5, "", "half")
                             + Harmony ("G", 0, "dominant") + Ornamented ("D", 5, "", "half");
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    const auto frames = Items (0, 0, ItemType::kGuitarFrame);
    const auto notes = Notes();
    ASSERT_EQ (frames.size(), 2u);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (frames[0]->clock, 0);
    EXPECT_EQ (frames[1]->clock, 960);
    EXPECT_EQ (frames[1]->slot, notes[1]->slot);
    const auto texts = Boxes (EDrawKind::text);
    const auto lines = Boxes (EDrawKind::staffLine);
    ASSERT_GE (texts.size(), 2u);
    ASSERT_FALSE (lines.empty());
    for (const auto& t : texts)
        EXPECT_LT (t.box.getBottom(), lines.front().box.getY());
    EXPECT_EQ (CheckEngraving (*score).overlaps.size(), 0u);
}

// Every chord row written as harmony comes back as a row of the same harmony (rows that
// write alike come back as the first of them), and the file keeps to the standard's
// order of children.
TEST_F (ExportTest, EveryChordRowComesBackFromItsHarmony)
{
    for (int type = 0; type < kChordTypeCount; ++type)
    {
        SCOPED_TRACE (type);
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Ornamented ("C", 5, "", "whole")) })), kImportOk);
        ASSERT_NE ((Add<CGuitarFrame> (0, 0, ItemType::kGuitarFrame, 0,
                                       [type] (CGuitarFrame& f)
                                       {
                                           f.root = 3;
                                           f.bass = 3;
                                           f.type = (uint8_t) type;
                                           f.enharmonic = 1;
                                       })),
                   nullptr);
        auto tree = Out();
        ASSERT_TRUE (tree != nullptr);
        for (const auto* h : FindAll (*tree, "harmony"))
            EXPECT_TRUE (ChildTags (*h).rfind ("root kind", 0) == 0) << ChildTags (*h);
        CScore again;
        ASSERT_EQ (ImportMusicXmlBytes (again, text.data(), text.size(), false, "again"), kImportOk);
        const auto* cell = again.GetTrkBar (0, 0);
        ASSERT_NE (cell, nullptr);
        const CGuitarFrame* back = nullptr;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kGuitarFrame)
                back = static_cast<const CGuitarFrame*> (it);
        ASSERT_NE (back, nullptr);
        EXPECT_EQ (back->root, 3);
        EXPECT_EQ (back->enharmonic, 1) << "E flat stays E flat";
        const auto same = [] (int a, int b)
        {
            const auto &x = ChordKindTable[a], &y = ChordKindTable[b];
            return juce::String (x.kind) == y.kind && juce::String (x.degree1) == y.degree1
                   && juce::String (x.degree2) == y.degree2;
        };
        int first = type;
        for (int t = 0; t < type; ++t)
            if (same (t, type))
            {
                first = t;
                break;
            }
        EXPECT_EQ ((int) back->type, first);
    }
}
} // namespace

// Technical notations, articulations and ornaments: the mark each makes (a free symbol of
// its glyph where the mark table has no row), its side, and the element written back.
TEST_F (ExportTest, NotationsBecomeMarksAndAreWrittenBack)
{
    struct Case
    {
        std::string notation;  // inside <notations>
        int kind;              // the mark made; -1 none
        std::string written;   // the element written back, with its type and text
        int glyph = 0;         // a free symbol's glyph
        std::string side = {}; // "above" or "below" where the file decides it
    };
    const auto technical = [] (const std::string& t) { return "<technical>" + t + "</technical>"; };
    const auto articulation = [] (const std::string& t) { return "<articulations>" + t + "</articulations>"; };
    const auto ornament = [] (const std::string& t) { return "<ornaments>" + t + "</ornaments>"; };
    const Case cases[] = {
        { technical ("<up-bow/>"), 27, "up-bow" },
        { technical ("<down-bow/>"), 28, "down-bow" },
        { technical ("<harmonic/>"), 36, "harmonic" },
        { technical ("<harmonic><artificial/></harmonic>"), 37, "harmonic" },
        { technical ("<snap-pizzicato/>"), 52, "snap-pizzicato" },
        { technical ("<open-string/>"), 7, "open-string" },
        { technical ("<thumb-position/>"), 250, "thumb-position", 0xE624, "above" },
        { technical ("<fingering>1</fingering>"), 8, "fingering 1" },
        { technical ("<fingering placement=\"below\">5</fingering>"), 12, "fingering 5", 0, "below" },
        { technical ("<fingering>7</fingering>"), -1, "" },
        { technical ("<fingering substitution=\"yes\">2</fingering>"), -1, "" },
        { technical ("<pluck>p</pluck>"), 100, "pluck p" },
        { technical ("<pluck>a</pluck>"), 103, "pluck a" },
        { technical ("<pluck>pi</pluck>"), -1, "" },
        { technical ("<string>2</string>"), 109, "string 2" },
        { technical ("<string>9</string>"), -1, "" },
        // The strong accent points up unless the file turns it down, on the side it gives.
        { articulation ("<strong-accent/>"), 19, "strong-accent type=up", 0, "above" },
        { articulation ("<strong-accent placement=\"above\" type=\"up\"/>"), 19, "strong-accent type=up", 0, "above" },
        { articulation ("<strong-accent placement=\"below\" type=\"up\"/>"), 19, "strong-accent type=up", 0, "below" },
        { articulation ("<strong-accent type=\"down\"/>"), 22, "strong-accent type=down" },
        { articulation ("<strong-accent placement=\"above\" type=\"down\"/>"), 22, "strong-accent type=down", 0, "above" },
        // A mark that takes its side from the stem takes the side the file gives.
        { articulation ("<accent placement=\"below\"/>"), 16, "accent", 0, "below" },
        { articulation ("<staccato/>"), 25, "staccato", 0, "above" },
        { articulation ("<stress/>"), 250, "stress", 0xE4B6, "above" },
        { articulation ("<stress placement=\"below\"/>"), 250, "stress", 0xE4B7, "below" },
        { articulation ("<unstress/>"), 250, "unstress", 0xE4B8 },
        { articulation ("<soft-accent placement=\"below\"/>"), 250, "other-articulation soft-accent", 0xED41, "below" },
        { ornament ("<delayed-turn/>"), 6, "delayed-turn" },
        { ornament ("<delayed-inverted-turn/>"), 6, "delayed-inverted-turn" },
        { ornament ("<inverted-turn/>"), 6, "inverted-turn" },
        { ornament ("<vertical-turn/>"), 250, "vertical-turn", 0xE56A },
        { ornament ("<inverted-vertical-turn/>"), 250, "other-ornament inverted-vertical-turn", 0xE56B },
        { ornament ("<haydn/>"), 250, "other-ornament haydn", 0xE56F },
        { ornament ("<schleifer placement=\"below\"/>"), 250, "schleifer", 0xE587, "below" },
        // An accidental mark of the note itself (not of an ornament).
        { "<accidental-mark placement=\"above\">double-sharp</accidental-mark>", 250, "accidental-mark double-sharp", 0xE263, "above" },
        { "<accidental-mark placement=\"below\">flat</accidental-mark>", 13, "accidental-mark flat", 0, "below" },
        { "<accidental-mark placement=\"above\">three-quarters-flat</accidental-mark>", 250,
          "accidental-mark three-quarters-flat", 0xE281, "above" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.notation);
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Ornamented ("C", 5, {}, "whole", c.notation)) })), kImportOk);
        const auto notes = Notes();
        ASSERT_EQ (notes.size(), 1u);
        std::vector<int> kinds;
        for (int i = 0; i < notes[0]->GetMarkCount(); ++i)
            kinds.push_back (notes[0]->GetMark (i)->kind);
        EXPECT_EQ (kinds, c.kind < 0 ? std::vector<int>{} : std::vector<int>{ c.kind });
        EXPECT_FALSE (notes[0]->IsTablature());
        if (c.kind >= 0 && ! kinds.empty())
        {
            const auto& mark = *notes[0]->GetMark (0);
            if (c.glyph != 0)
                EXPECT_EQ (mark.symbol.symbol, c.glyph);
            if (! c.side.empty())
            {
                // The side the mark is drawn on: its row's, turned by the flip.
                bool above = false;
                notes[0]->GetMarkOffset (mark, *GetMarkRow (mark.kind), above);
                EXPECT_EQ (above ? "above" : "below", c.side);
            }
        }

        auto tree = Out();
        ASSERT_TRUE (tree != nullptr);
        std::vector<std::string> written;
        for (const char* parent : { "technical", "articulations", "ornaments" })
            for (const auto* t : FindAll (*tree, parent))
                for (const auto* e : t->getChildIterator())
                    written.push_back (std::string (e->Tag()) + (e->hasAttribute ("type") ? " type=" + e->getStringAttribute ("type").toStdString() : "")
                                       + (e->getAllSubText().trim().isEmpty() ? "" : " " + e->getAllSubText().trim().toStdString()));
        for (const auto* t : FindAll (*tree, "notations"))
            for (const auto* e : t->getChildWithTagNameIterator ("accidental-mark"))
                written.push_back ("accidental-mark " + e->getAllSubText().trim().toStdString());
        EXPECT_EQ (written, c.written.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.written });
        // Read again, the element makes the same mark.
        if (c.kind >= 0)
        {
            auto again = std::make_unique<CScore>();
            ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
            const auto* cell = again->GetTrkBar (0, 0);
            ASSERT_TRUE (cell != nullptr && cell->HasBuffer());
            const CNote* back = nullptr;
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                if (it->GetType() == ItemType::kNote)
                    back = static_cast<const CNote*> (it);
            ASSERT_TRUE (back != nullptr);
            ASSERT_EQ (back->GetMarkCount(), 1);
            EXPECT_EQ (back->GetMark (0)->kind, c.kind);
            EXPECT_EQ (back->GetMark (0)->hOffset, notes[0]->GetMark (0)->hOffset);
            EXPECT_EQ (back->GetMark (0)->flags & (TNoteMark::kFlip | TNoteMark::kBit4),
                       notes[0]->GetMark (0)->flags & (TNoteMark::kFlip | TNoteMark::kBit4));
        }
    }
}
