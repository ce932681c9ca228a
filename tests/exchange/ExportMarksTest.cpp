// Marks and syllables that a MusicXML round trip keeps: the wavy lines of trills (with
// and without a trill sign, across measures, on one note), the jazz marks among the
// articulations, the lyrics of every verse and the words of directions.

#include "ExportTestSupport.h"

#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Group.h"
#include "items/Hairpin.h"
#include "items/Lyric.h"
#include "items/Text.h"
#include "items/NoteMark.h"
#include "items/Ottava.h"
#include "items/Symbol.h"
#include "settings/FontTable.h"
#include "support/RecordingArtist.h"

#include <algorithm>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Builds one note in octave 5 whose ornaments and articulations are pasted in as ready XML. An
// empty string leaves out its own element, but the notations element is written even when both are
// empty, so a bare note also takes that path through the import.
std::string Marked (const std::string& step, const std::string& ornaments, const std::string& type = "quarter",
                    const std::string& articulations = {})
{
    // Duration follows type for just two cases: "whole" lasts 4 and everything else lasts 1. A
    // type such as "half" would get a quarter's duration, so pass only "quarter" or "whole", or
    // extend this line first.
    const int duration = type == "whole" ? 4 : 1;
    return "<note><pitch><step>" + step + "</step><octave>5</octave></pitch><duration>" + std::to_string (duration)
           + "</duration><type>" + type + "</type><notations>"
           + (ornaments.empty() ? "" : "<ornaments>" + ornaments + "</ornaments>")
           + (articulations.empty() ? "" : "<articulations>" + articulations + "</articulations>")
           + "</notations></note>";
}

// Every note's marks, measure by measure: kind, the section's end for a trill line, the
// side for the others.
std::vector<std::string> MarksOf (CScore& score)
{
    // The result has one entry per note item of the first track, in score order, so an index into
    // it is the note's ordinal over the whole score. Slots are part of the text, so comparing two
    // results also compares how the notes are spaced.
    std::vector<std::string> out;
    // Measures whose cell is absent or has no buffer add nothing, which would shift the indices of
    // the notes after them.
    for (int b = 0; b < score.GetBars().Count(); ++b)
        if (auto* cell = score.GetTrkBar (0, b); cell != nullptr && cell->HasBuffer())
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                if (it->GetType() == ItemType::kNote)
                {
                    const auto& note = static_cast<const CNote&> (*it);
                    std::string s = "m" + std::to_string (b + 1) + " slot " + std::to_string (note.slot) + ":";
                    // Marks flagged as deleted can still sit in the note's list, so they are
                    // passed over here and don't count as a difference.
                    for (int i = 0; i < note.GetMarkCount(); ++i)
                        if (const auto* m = note.GetMark (i); m != nullptr && ! m->IsDeleted())
                        {
                            s += " " + std::to_string (m->kind);
                            // The trill end fields are read only for kinds 0 to 2 that carry a
                            // section. A mark of those kinds without a section falls to the other
                            // branch and reports its side like the rest. The end measure is
                            // relative: "+2/0" means slot 0 two measures on.
                            if (m->kind <= 2 && m->Has (TNoteMark::kHasSection))
                                s += " line to +" + std::to_string (m->trill.endBar) + "/" + std::to_string (m->trill.endSlot);
                            else
                                s += m->Has (TNoteMark::kDrawAbove) ? " above" : " below";
                        }
                    // Pushed even when no mark was found, as "m1 slot 0:" with nothing after the
                    // colon, which keeps the entries aligned with the notes.
                    out.push_back (s);
                }
    return out;
}
} // namespace

// The wavy line starts on the note of its sign (or on its own) and stops on the last note
// it covers, so that it comes back over the same notes; a line on one note starts and
// stops there. An accidental mark of a note under the line is the trill's: it stands in
// the ornaments, after the line (continued or stopped there). Plop, scoop, doit and falloff are the jazz marks of the same names, the
// shake the mark of its name.
TEST_F (ExportTest, TrillLinesAndJazzMarksComeBackFromTheirExport)
{
    // Neither element has a number here. The export adds one, which is why the lines are later
    // expected as "start1" and "stop1".
    const std::string start = "<wavy-line type=\"start\"/>", stop = "<wavy-line type=\"stop\"/>";
    // The measures are joined with + into a single list element because each element of the list
    // becomes a part of its own; separated by commas they would be six parts of one measure. The
    // notes number 4, 4, 1, 1, 4 and 4, so measure 2 starts at index 4, measure 5 at 10 and
    // measure 6 at 14.
    const auto doc = Doc ({ Measure ("1", kDivisions + Marked ("C", "<trill-mark/>" + start) + Marked ("D", "<shake/>")
                                              + Marked ("E", stop) + Marked ("F", ""))
                            + Measure ("2", Marked ("C", "") + Marked ("D", "") + Marked ("E", "")
                                                + Marked ("F", "<wavy-line type=\"start\" placement=\"below\"/>"))
                            + Measure ("3", Marked ("G", stop, "whole"))
                            + Measure ("4", Marked ("A", "<trill-mark/><accidental-mark>sharp</accidental-mark>" + start + stop, "whole"))
                            + Measure ("5", Marked ("C", "", "quarter", "<plop/>") + Marked ("D", "", "quarter", "<scoop placement=\"below\"/>")
                                                + Marked ("E", "", "quarter", "<doit/>") + Marked ("F", "", "quarter", "<falloff/>"))
                            + Measure ("6", Marked ("C", "<trill-mark/>" + start)
                                                + Marked ("D", "<wavy-line type=\"continue\"/><accidental-mark>natural</accidental-mark>")
                                                + Marked ("E", stop + "<accidental-mark>flat</accidental-mark>") + Marked ("F", "")) });
    // Leaves the imported score in score and the exported document in text, besides returning the
    // parsed export. The checks below use all three, so this has to come first.
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    // Taken from the first import and kept as the reference for the second import at the end.
    const auto before = MarksOf (*score);
    // The import made the marks this test expects of it.
    EXPECT_NE (before[0].find ("0 line to +0/"), std::string::npos) << before[0];
    // Index 7 is the last note of measure 2, where the line without a trill sign starts; it gets
    // kind 2, while a line with a sign gets kind 0. Its stop stands on the whole note of measure
    // 3, and the model stores the end as the start of the measure after that note: 2 + 2 = 4, slot
    // 0.
    EXPECT_NE (before[7].find ("2 line to +2/0"), std::string::npos) << before[7] << ": to the start of measure 4";
    EXPECT_EQ (before.size(), 18u);
    // Indices 15 and 16 are the second and third notes of measure 6, under the trill line.
    // Searching for the colon together with the number demands that the accidental is the first
    // mark of its note, and keeps the digits of a slot from matching.
    EXPECT_NE (before[15].find (": 15"), std::string::npos) << before[15];
    EXPECT_NE (before[16].find (": 13"), std::string::npos) << before[16];
    EXPECT_NE (before[10].find (": 70"), std::string::npos) << before[10];
    EXPECT_NE (before[1].find (": 38 above"), std::string::npos) << before[1];

    // One entry per exported note, with the types and numbers of its wavy lines. Notes without a
    // line add an empty string, so the positions match those of the imported notes.
    std::vector<std::string> lines;
    for (const auto* note : FindAll (*tree, "note"))
    {
        std::string s;
        // Type and number are joined without a gap, and a blank separates two elements on one
        // note: the line of measure 4 that begins and ends on its only note reads "start1 stop1".
        for (const auto* w : FindAll (*note, "wavy-line"))
            s += (s.empty() ? "" : " ") + w->getStringAttribute ("type").toStdString() + w->getStringAttribute ("number").toStdString();
        lines.push_back (s);
    }
    ASSERT_EQ (lines.size(), 18u);
    // Index 8 holds the stop of the line whose model end is the start of measure 4: the export
    // steps back to the last note covered, in measure 3. Index 1 is empty although the first line
    // passes over it, while index 15 gets a continue because an accidental mark has to follow the
    // line there.
    EXPECT_EQ (lines, (std::vector<std::string> { "start1", "", "stop1", "", "", "", "", "start1", "stop1", "start1 stop1",
                                                  "", "", "", "", "start1", "continue1", "stop1", "" }));
    const auto notes = FindAll (*tree, "note");
    for (const size_t i : { 15u, 16u })
    {
        // A single ornaments element must hold both the wavy line and the accidental. Two
        // elements, or the accidental placed elsewhere in the notations, would lose the link
        // between them.
        const auto ornaments = FindAll (*notes[i], "ornaments");
        ASSERT_EQ (ornaments.size(), 1u) << "note " << i;
        EXPECT_EQ (ChildTags (*ornaments[0]), "wavy-line accidental-mark") << "note " << i;
        EXPECT_EQ (ChildText (*ornaments[0], "accidental-mark"), i == 15 ? "natural" : "flat");
    }
    const auto articulations = FindAll (*tree, "articulations");
    // Four and not five: the shake was read from the ornaments and must not turn up among the
    // articulations. Each of the four elements holds exactly one mark, so joining their child tags
    // gives the four names in note order.
    ASSERT_EQ (articulations.size(), 4u);
    EXPECT_EQ (ChildTags (*articulations[0]) + " " + ChildTags (*articulations[1]) + " " + ChildTags (*articulations[2]) + " "
                   + ChildTags (*articulations[3]),
               "plop scoop doit falloff");

    // The second import goes into a score of its own, since score still holds the first one to
    // compare with.
    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    // Equality covers kinds, sides, line ends and note slots in one go, so a change of spacing
    // between the two imports fails here as well.
    EXPECT_EQ (MarksOf (*again), before);
}

namespace
{
// Builds a quarter in octave 4 with the lyric elements pasted in after the type, which is where
// MusicXML wants them. Several verses are passed as one string of consecutive elements.
std::string Sung (const std::string& step, const std::string& lyrics)
{
    return "<note><pitch><step>" + step + "</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice>"
           "<type>quarter</type>" + lyrics + "</note>";
}
// The children follow the order MusicXML prescribes: syllabic, text, extend. The text is pasted in
// unescaped, so a caller has to write an ampersand as an entity, as the second verse of the test
// does.
std::string Lyric (int verse, const std::string& syllabic, const std::string& text, bool extend = false)
{
    return "<lyric number=\"" + std::to_string (verse) + "\">" + (syllabic.empty() ? "" : "<syllabic>" + syllabic + "</syllabic>")
           + "<text>" + text + "</text>" + (extend ? "<extend/>" : "") + "</lyric>";
}
// Every syllable of the score: measure, clock, verse, text, hyphen and extender.
std::vector<std::string> SyllablesOf (CScore& score)
{
    // Syllables are told apart by clock and not by slot, so this comparison, unlike the one of the
    // marks, does not depend on the spacing.
    std::vector<std::string> out;
    for (int b = 0; b < score.GetBars().Count(); ++b)
        if (auto* cell = score.GetTrkBar (0, b); cell != nullptr && cell->HasBuffer())
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                if (it->GetType() == ItemType::kLyric)
                {
                    const auto& l = static_cast<const CLyric&> (*it);
                    // The hyphen and the extender are separate flags and can both appear. A
                    // syllable with a hyphen reads like "Hal -" at its end, one with an extender
                    // like "jah __".
                    out.push_back ("m" + std::to_string (b + 1) + " " + std::to_string (l.clock) + " v" + std::to_string (l.verse) + " "
                                   + l.GetText().toStdString() + (l.HasFlag (CLyric::kIsDash) ? " -" : "")
                                   + (l.HasFlag (CLyric::kHasUnderline) ? " __" : ""));
                }
    // This is plain text order, so clock 1440 comes before 480 and verses may interleave. It
    // serves only to make two lists comparable whatever order the items have in their cells.
    std::sort (out.begin(), out.end());
    return out;
}
} // namespace

// Syllables of two verses, words over several notes and across the bar line, an
// extender and a syllable under a rest: written as the lyrics of their notes and rests,
// they come back as they were.
TEST_F (ExportTest, LyricsComeBackFromTheirExport)
{
    // The word "A-men" begins on the second note of measure 2 and ends on the first of measure 3,
    // with two notes without a syllable between them, so its hyphen has to cross the bar line. The
    // last syllable hangs on a rest, which is written out by hand because Sung makes pitched notes
    // only.
    const auto doc = Doc ({ Measure ("1", kDivisions + Sung ("C", Lyric (1, "begin", "Hal") + Lyric (2, "single", "Sing"))
                                              + Sung ("D", Lyric (1, "middle", "le") + Lyric (2, "single", "&amp; ye"))
                                              + Sung ("E", Lyric (1, "end", "lu")) + Sung ("F", Lyric (1, "single", "jah", true)))
                            + Measure ("2", Sung ("G", "") + Sung ("A", Lyric (1, "begin", "A")) + Sung ("B", "")
                                                + Sung ("C", ""))
                            + Measure ("3", Sung ("D", Lyric (1, "end", "men")) + Sung ("E", "") + Sung ("F", "")
                                                + "<note><rest/><duration>1</duration><voice>1</voice><type>quarter</type>"
                                                + Lyric (1, "single", "Oh") + "</note>") });
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    const auto before = SyllablesOf (*score);
    // Six syllables in measure 1, one in measure 2 and two in measure 3. The count is checked
    // first so that a syllable dropped by the import can't pass as a faithful round trip.
    ASSERT_EQ (before.size(), 9u);
    // Kept in document order and not sorted, so the verses of a note must also be written in
    // ascending order.
    std::vector<std::string> written;
    for (const auto* l : FindAll (*tree, "lyric"))
        written.push_back (l->getStringAttribute ("number").toStdString() + " " + ChildText (*l, "syllabic").toStdString() + " "
                           + ChildText (*l, "text").toStdString() + (l->getChildByName ("extend") != nullptr ? " extend" : ""));
    // The second verse shows a plain ampersand because this is the parsed tree; the entity has
    // been resolved on reading. Only "jah" carries the extend element.
    EXPECT_EQ (written, (std::vector<std::string> { "1 begin Hal", "2 single Sing", "1 middle le", "2 single & ye", "1 end lu",
                                                    "1 single jah extend", "1 begin A", "1 end men", "1 single Oh" }));
    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    EXPECT_EQ (SyllablesOf (*again), before);
}

// Staff texts and expressions are written as words on their side of the staff, in their
// font, and come back as the same texts on the same side.
TEST_F (ExportTest, WordsComeBackOnTheirSideInTheirFont)
{
    // The attributes go directly behind the tag name, so a string that is not empty must start
    // with a blank.
    const auto words = [] (const std::string& placement, const std::string& attributes, const std::string& text)
    {
        return "<direction placement=\"" + placement + "\"><direction-type><words" + attributes + ">" + text
               + "</words></direction-type></direction>";
    };
    // A direction belongs to the note written after it: "dolce" goes with the first half note, and
    // "espr." and "pizz." share the second, one on each side of the staff.
    const auto doc = Doc ({ Measure ("1", kDivisions + words ("above", " font-style=\"italic\"", "dolce") + Note ("C", 5, 2, "half")
                                              + words ("below", " font-weight=\"bold\" font-size=\"12\"", "espr.")
                                              + words ("above", "", "pizz.") + Note ("D", 5, 2, "half")) });
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    std::vector<std::string> written;
    for (const auto* d : FindAll (*tree, "direction"))
        for (const auto* w : FindAll (*d, "words"))
            written.push_back (d->getStringAttribute ("placement").toStdString() + " " + w->getAllSubText().toStdString() + " "
                               + w->getStringAttribute ("font-style").toStdString() + w->getStringAttribute ("font-weight").toStdString());
    // Sorted because two directions stand at the same beat, and the test does not fix which of
    // them the export writes first.
    std::sort (written.begin(), written.end());
    // An attribute that is absent reads as an empty string, which is why "above pizz. " ends in a
    // blank: no style and no weight follow it. The font size is not seen here; the comparison of
    // the imported texts below covers it.
    EXPECT_EQ (written, (std::vector<std::string> { "above dolce italic", "above pizz. ", "below espr. bold" }));

    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    // Lists the texts and expressions of the first measure. A text gives its side, taken from the
    // sign of its offset (negative is above), with font style and size; an expression gives its
    // words only.
    const auto texts = [] (CScore& s)
    {
        std::vector<std::string> out;
        for (auto* it = s.GetTrkBar (0, 0)->Items().FirstLive(); it != nullptr; it = s.GetTrkBar (0, 0)->Items().NextLive (it))
            if (it->GetType() == ItemType::kText)
            {
                const auto& t = static_cast<const CText&> (*it);
                out.push_back (t.GetText().toStdString() + (t.vOffset < 0 ? " above " : " below ")
                               + std::to_string (t.GetSingleFont().style) + " " + std::to_string (t.GetSingleFont().size));
            }
            else if (it->GetType() == ItemType::kExpression)
                out.push_back (static_cast<const CExpression&> (*it).GetText().toStdString() + " expression");
        std::sort (out.begin(), out.end());
        return out;
    };
    EXPECT_EQ (texts (*again), texts (*score));
    // Two lists that had both lost a text would still be equal, so the count is pinned as well.
    EXPECT_EQ (texts (*again).size(), 3u);
}

// Dynamics the dynamic marks have no kind for stand as the music font's glyph of their
// name and are written back under it (as other-dynamics where MusicXML 3.0 has no
// element); a dynamic of another name is its text.
TEST_F (ExportTest, DynamicsWithoutAMarkKindAreTheirGlyphAndComeBack)
{
    const char* names[] = { "rf", "rfz", "fffff", "ffffff", "ppppp", "pppppp", "sfpp", "pf", "sfzp", "n" };
    const auto dynamic = [] (const std::string& inner)
    { return "<direction placement=\"below\"><direction-type><dynamics>" + inner + "</dynamics></direction-type></direction>"; };
    // Each part is a dynamic followed by one quarter note, so no two dynamics share a beat. There
    // are thirteen: the ten names, the free text, the mf and the rfz above the staff.
    std::vector<std::string> parts;
    for (const char* name : names)
        parts.push_back (dynamic (std::string ("<") + name + "/>") + Marked ("C", ""));
    parts.push_back (dynamic ("<other-dynamics>sfffz</other-dynamics>") + Marked ("C", ""));
    parts.push_back (dynamic ("<mf/>") + Marked ("C", ""));
    // Above the staff, where the spacing of systems makes room for texts.
    parts.push_back ("<direction placement=\"above\"><direction-type><dynamics><rfz/></dynamics></direction-type></direction>"
                     + Marked ("C", ""));
    // Four quarters to a measure.
    std::vector<std::string> measures;
    // Thirteen parts give four measures, starting at i = 0, 4, 8 and 12; the last holds a single
    // quarter. The inner loop's second bound stops it there.
    for (size_t i = 0; i < parts.size(); i += 4)
    {
        // The divisions are stated once, in the first measure, and stay in force for the following
        // ones.
        std::string body = i == 0 ? kDivisions : std::string();
        for (size_t j = i; j < i + 4 && j < parts.size(); ++j)
            body += parts[j];
        measures.push_back (Measure (std::to_string (i / 4 + 1), body));
    }
    std::string doc = measures[0];
    for (size_t i = 1; i < measures.size(); ++i)
        doc += measures[i];
    // The joined measures go in as one list element, which makes them one part.
    doc = Doc ({ doc });
    // The symbols' glyphs, the texts as "text" with "bold italic" or "music" for their font.
    const auto glyphsOf = [] (CScore& s)
    {
        // Collects in score order what stands for a dynamic without a mark kind: a symbol by the
        // hexadecimal code of its glyph, a text by its words or, in the music font, by the code of
        // its first character. Ordinary dynamic marks are of another item type and are not listed.
        std::vector<std::string> out;
        for (int b = 0; b < s.GetBars().Count(); ++b)
            if (auto* cell = s.GetTrkBar (0, b); cell != nullptr && cell->HasBuffer())
                for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                    if (it->GetType() == ItemType::kSymbol)
                        out.push_back (juce::String::toHexString ((int) static_cast<const CSymbol*> (it)->data).toStdString());
                    else if (it->GetType() == ItemType::kText)
                    {
                        const auto& t = static_cast<const CText&> (*it);
                        const auto font = t.GetSingleFont();
                        const auto shown = t.GetText();
                        // The family decides how the text is read. A glyph of the music font is no
                        // readable letter, so its code is shown. For other fonts both low bits of
                        // the style must be set to count as bold italic; one of them alone adds
                        // nothing.
                        out.push_back (font.family == FontTable().musicFont.family
                                           ? "music " + juce::String::toHexString ((int) shown[0]).toStdString()
                                           : shown.toStdString() + ((font.style & 3) == 3 ? " bold italic" : ""));
                    }
        return out;
    };
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    // Twelve entries for thirteen dynamics, as the mf is an ordinary mark. The same rfz gives
    // "e53d" as a symbol below the staff and "music e53d" as a text above it.
    const std::vector<std::string> glyphs = { "e53c", "e53d", "e532", "e533", "e528", "e527", "e538", "e52e", "e53a", "e526",
                                              "sfffz bold italic", "music e53d" };
    const auto before = glyphsOf (*score);
    EXPECT_EQ (before, glyphs);
    // An element without text gives its name alone, and other-dynamics gives its name followed by
    // the text it carries. This shows whether the export chose a real element or the fallback.
    std::vector<std::string> written;
    for (const auto* d : FindAll (*tree, "dynamics"))
        for (const auto* e : d->getChildIterator())
            written.push_back (std::string (e->Tag()) + (e->getAllSubText().trim().isEmpty() ? "" : " " + e->getAllSubText().trim().toStdString()));
    // All thirteen are here, the mf included. The rfz above the staff comes back as a proper rfz
    // element even though the model holds it as a text.
    EXPECT_EQ (written, (std::vector<std::string> { "rf", "rfz", "fffff", "ffffff", "ppppp", "pppppp", "sfpp", "other-dynamics pf",
                                                    "other-dynamics sfzp", "other-dynamics n", "other-dynamics sfffz", "mf", "rfz" }));
    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    EXPECT_EQ (glyphsOf (*again), glyphs);
}

// Brackets and dashed lines over a span: a solid bracket hooked the same way at both ends
// is a horizontal bracket; another bracket or dashes the line of an expression in its
// style with the stop's hook; dashes after the words of a crescendo run the words' hairpin
// on to their stop. Written back, each comes back as it was.
TEST_F (ExportTest, BracketsAndDashesSpanTheirNotesAndComeBack)
{
    const auto direction = [] (const std::string& placement, const std::string& types)
    { return "<direction placement=\"" + placement + "\">" + types + "</direction>"; };
    // Wraps one direction-type. The words and dashes of measure 3 are two of these inside one
    // direction, and that is how the dashes are tied to the words.
    const auto type = [] (const std::string& inner) { return "<direction-type>" + inner + "</direction-type>"; };
    const auto three = [] { return Marked ("C", "") + Marked ("D", "") + Marked ("E", ""); };
    // The dashes that start with "cresc." stop after the first quarter of measure 4, so that span
    // crosses a bar line. The second pair of dashes starts at that same point without any words,
    // and uses number 2.
    const std::string doc = Doc ({ Measure ("1", kDivisions
                                                      + direction ("above", type ("<bracket type=\"start\" number=\"1\" line-end=\"down\" line-type=\"solid\"/>"))
                                                      + Marked ("C", "") + Marked ("D", "")
                                                      + direction ("above", type ("<bracket type=\"stop\" number=\"1\" line-end=\"down\"/>"))
                                                      + Marked ("E", "") + Marked ("F", ""))
                                   + Measure ("2", direction ("below", type ("<bracket type=\"start\" number=\"1\" line-end=\"none\" line-type=\"dashed\"/>"))
                                                       + three()
                                                       + direction ("below", type ("<bracket type=\"stop\" number=\"1\" line-end=\"up\"/>"))
                                                       + Marked ("F", ""))
                                   + Measure ("3", direction ("above", type ("<words font-style=\"italic\">cresc.</words>")
                                                                          + type ("<dashes type=\"start\" number=\"1\"/>"))
                                                       + three() + Marked ("F", ""))
                                   + Measure ("4", Marked ("C", "") + direction ("above", type ("<dashes type=\"stop\" number=\"1\"/>"))
                                                       + direction ("below", type ("<dashes type=\"start\" number=\"2\"/>")) + three()
                                                       + direction ("below", type ("<dashes type=\"stop\" number=\"2\"/>")))
                                   + Measure ("5", Marked ("C", "") + Marked ("D", "") + Marked ("E", "") + Marked ("F", "")) });
    // Every line of the score: kind, bar, start clock, span (bars, slot) and style.
    const auto linesOf = [] (CScore& s)
    {
        // The lines come in score order, and three item types can result: a group for the
        // horizontal bracket, an expression for a line of its own, and a hairpin for words that
        // are run on by dashes.
        std::vector<std::string> out;
        for (int b = 0; b < s.GetBars().Count(); ++b)
            if (auto* cell = s.GetTrkBar (0, b); cell != nullptr && cell->HasBuffer())
                for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                {
                    const std::string at = " m" + std::to_string (b + 1) + " " + std::to_string (it->clock);
                    if (it->GetType() == ItemType::kGroup)
                    {
                        const auto& g = static_cast<const CGroup&> (*it);
                        // The end measure is counted from the start measure, with 0 meaning the
                        // same one. The side is judged from the starting staff position, above
                        // when it is greater than 4, since the above bit is used for the direction
                        // of the hooks.
                        out.push_back ("bracket" + at + " to +" + std::to_string (g.endBar) + "/" + std::to_string (g.endSlot)
                                       + (g.AboveBit() ? " hooks down" : " hooks up") + (g.startSPos > 4 ? " above" : " below"));
                    }
                    else if (it->GetType() == ItemType::kExpression)
                    {
                        const auto& e = static_cast<const CExpression&> (*it);
                        out.push_back ("line" + at + " to +" + std::to_string (e.endBar) + "/" + std::to_string (e.endSlot) + " type "
                                       + std::to_string (e.GetLineType()) + " cap " + std::to_string (e.GetEndCap())
                                       + (e.vOffset < 0 ? " above" : " below"));
                    }
                    else if (it->GetType() == ItemType::kHairpin)
                    {
                        const auto& h = static_cast<const CHairpin&> (*it);
                        out.push_back ("words " + h.GetText().toStdString() + at + (h.hasDash != 0 ? " dashes to +" : " to +")
                                       + std::to_string (h.endBar) + "/" + std::to_string (h.endSlot)
                                       + (h.font.size > 0 ? " with its font" : " without a font") + (h.vOffset < 0 ? " above" : " below"));
                    }
                }
        return out;
    };
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    const auto before = linesOf (*score);
    // Stops after one, two and three of the four quarters end at slots 275, 551 and 827, even
    // steps of 276, and a stop after the last note ends at 1023. Cap 1 is the upward hook of
    // measure 2, and cap 0 the dashes' end without a hook.
    EXPECT_EQ (before, (std::vector<std::string> { "bracket m1 0 to +0/551 hooks down above", "line m2 0 to +0/827 type 2 cap 1 below",
                                                   "words cresc. m3 0 dashes to +1/275 with its font above",
                                                   "line m4 480 to +0/1023 type 2 cap 0 below" }));
    // The dashed bracket of measure 2 stops where its last note stands, in the measure as spaced.
    std::vector<int> secondSlots;
    // The end slot of 827 expected above comes from the spacing. Reading the notes' own slots ties
    // that number to the fourth note, so if the spacing changes, both expectations have to move
    // together.
    for (auto* it = score->GetTrkBar (0, 1)->Items().FirstLive(); it != nullptr; it = score->GetTrkBar (0, 1)->Items().NextLive (it))
        if (it->GetType() == ItemType::kNote)
            secondSlots.push_back (it->slot);
    // Must hold before the last element is read, as back() on an empty vector is undefined.
    ASSERT_EQ (secondSlots.size(), 4u);
    EXPECT_EQ (secondSlots.back(), 827);
    std::vector<std::string> written;
    for (const auto* d : FindAll (*tree, "direction-type"))
        for (const auto* e : d->getChildIterator())
            if (e->Tag() == "bracket" || e->Tag() == "dashes" || e->Tag() == "words")
                written.push_back (std::string (e->Tag()) + " " + e->getStringAttribute ("type").toStdString()
                                   + (e->hasAttribute ("line-end") ? " " + e->getStringAttribute ("line-end").toStdString() : "")
                                   + (e->hasAttribute ("line-type") ? " " + e->getStringAttribute ("line-type").toStdString() : "")
                                   + (e->Tag() == "words" ? e->getAllSubText().toStdString() : ""));
    // Both lines of type 2 come out differently: the one with a hook as a bracket, the one without
    // as dashes. Only a bracket's start states a line type, and the words carry no type attribute,
    // so their text follows the blank directly.
    EXPECT_EQ (written, (std::vector<std::string> { "bracket start down solid", "bracket stop down", "bracket start none dashed",
                                                    "bracket stop up", "words cresc.", "dashes start", "dashes stop", "dashes start",
                                                    "dashes stop" }));
    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    EXPECT_EQ (linesOf (*again), before);
}

// A dynamic and a wedge at the file's heights are written back at them (tenths from the
// top line) and read again at the same offsets.
TEST_F (ExportTest, DynamicsAndWedgesKeepTheirHeights)
{
    // Only the start of the wedge is given a height; its stop has none.
    const auto doc = Doc ({ Measure ("1", kDivisions
                                              + "<direction placement=\"below\"><direction-type><dynamics default-y=\"-80\"><f/></dynamics>"
                                                "</direction-type></direction>"
                                              + "<direction placement=\"below\"><direction-type><wedge type=\"crescendo\" default-y=\"-73\"/>"
                                                "</direction-type></direction>"
                                              + Note ("C", 5, 2, "half")
                                              + "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>"
                                              + Note ("D", 5, 2, "half")) });
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    // Elements without the attribute are passed over, so the result says nothing about how many
    // dynamics or wedges were written.
    const auto heights = [&] (const char* tag)
    {
        std::vector<std::string> out;
        for (const auto* e : FindAll (*tree, tag))
            if (e->hasAttribute ("default-y"))
                out.push_back (e->getStringAttribute ("default-y").toStdString());
        return out;
    };
    EXPECT_EQ (heights ("dynamics"), std::vector<std::string> { "-80" });
    const auto wedges = heights ("wedge");
    // Without this the loop below would pass on an empty list and check nothing.
    ASSERT_FALSE (wedges.empty());
    for (const auto& h : wedges)
        EXPECT_EQ (h, "-73");
    // Gives the vertical offsets of the dynamics and hairpins in the order they stand in the cell,
    // without naming the type, so the comparison also relies on both imports keeping that order.
    const auto offsets = [] (CScore& s)
    {
        std::vector<int> out;
        for (auto* it = s.GetTrkBar (0, 0)->Items().FirstLive(); it != nullptr; it = s.GetTrkBar (0, 0)->Items().NextLive (it))
            if (it->GetType() == ItemType::kDynamic)
                out.push_back (static_cast<const CDynamic&> (*it).vOffset);
            else if (it->GetType() == ItemType::kHairpin)
                out.push_back (static_cast<const CHairpin&> (*it).vOffset);
        return out;
    };
    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    // One dynamic and one hairpin. Checked before the comparison so that two empty lists can't
    // count as equal.
    ASSERT_EQ (offsets (*score).size(), 2u);
    EXPECT_EQ (offsets (*again), offsets (*score));
}

namespace
{
// A rolled chord is one arpeggio of the chord, whichever of its notes the file gives it
// on, drawn with the arrow of its direction; the export writes it on every head of the
// chord.
TEST_F (ExportTest, ArpeggiosKeepTheirDirectionAndAreWrittenOnEveryHead)
{
    // Takes one notations string per note of the chord, from the bottom up. All but the first get
    // the chord element, which in MusicXML puts them at the same time as the note before.
    const auto chord = [] (const std::vector<std::string>& notations)
    {
        std::string out;
        // Three steps, indexed by the position in the list, so a chord can have at most three
        // entries.
        const char* steps[] = {"C", "E", "G"};
        for (size_t i = 0; i < notations.size(); ++i)
            out += std::string ("<note>") + (i > 0 ? "<chord/>" : "") + "<pitch><step>" + steps[i]
                   + "</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>"
                   + (notations[i].empty() ? "" : "<notations>" + notations[i] + "</notations>") + "</note>";
        return out;
    };
    // The four chords cover an arpeggio on every note, on the lowest alone, on the lower two and
    // on the upper two. The last shows that the first note of a chord need not carry it.
    const std::string body = chord ({"<arpeggiate/>", "<arpeggiate/>", "<arpeggiate/>"})
                             + chord ({"<arpeggiate direction=\"up\"/>", "", ""})
                             + chord ({"<arpeggiate direction=\"down\"/>", "<arpeggiate direction=\"down\"/>", ""})
                             + chord ({"", "<arpeggiate/>", "<arpeggiate/>"});
    auto tree = RoundOut (Doc ({Measure ("1", kDivisions + body)}));
    ASSERT_TRUE (tree != nullptr);
    // Each chord's arpeggio: none, up or down.
    const auto rolls = [] (CScore& s)
    {
        std::vector<std::string> out;
        auto* cell = s.GetTrkBar (0, 0);
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
        {
            if (it->GetType() != ItemType::kNote)
                continue;
            const auto& n = *static_cast<const CNote*> (it);
            std::string roll = "no arpeggio";
            // Counting matters because a chord is one note item here: if the import added a mark
            // for each head that names the arpeggio, the first chord would hold three. More than
            // one is reported as "twice", which matches none of the expected values.
            int count = 0;
            for (int m = 0; m < n.GetMarkCount(); ++m)
                if (const auto* mark = n.GetMark (m); mark != nullptr && mark->kind == 31)
                {
                    ++count;
                    // Bit 5 is tested first and means up, bit 4 means down, and a mark with
                    // neither is a plain roll without a direction.
                    roll = mark->Has (TNoteMark::kBit5) ? "up" : mark->Has (TNoteMark::kBit4) ? "down" : "plain";
                }
            out.push_back (count > 1 ? "twice" : roll);
        }
        return out;
    };
    const std::vector<std::string> want {"plain", "up", "down", "plain"};
    EXPECT_EQ (rolls (*score), want);
    // Drawn, the rolled chords show the arrowhead of their direction.
    {
        // The score is made the current one before its pages are drawn, and the artist is current
        // only for this block.
        score->MakeCurrent();
        RecordingArtist artist;
        const ScopedCurrentArtist current (artist);
        for (auto& page : score->GetPages())
            page.Draw (artist);
        const auto codes = artist.glyphCodes();
        // Exactly one of each arrowhead is expected among four rolled chords, which also proves
        // that the two plain ones are drawn without either.
        EXPECT_EQ (std::count (codes.begin(), codes.end(), 0xEB78u), 1) << "the upward roll's arrowhead";
        EXPECT_EQ (std::count (codes.begin(), codes.end(), 0xEB7Cu), 1) << "the downward roll's arrowhead";
    }
    const auto arpeggios = FindAll (*tree, "arpeggiate");
    // Four chords of three heads, so indices 3 to 5 belong to the upward chord and 6 to 8 to the
    // downward one. Index 8 is the top note of the third chord, which had no arpeggio in the
    // source, so a direction there shows it was spread to every head.
    ASSERT_EQ (arpeggios.size(), 12u) << "every head of every rolled chord";
    EXPECT_EQ (arpeggios[3]->getStringAttribute ("direction"), "up");
    EXPECT_EQ (arpeggios[8]->getStringAttribute ("direction"), "down");
    EXPECT_FALSE (arpeggios[0]->hasAttribute ("direction"));
    CScore again;
    ASSERT_EQ (ImportMusicXmlBytes (again, text.data(), text.size(), false, "again"), kImportOk);
    EXPECT_EQ (rolls (again), want);
}
} // namespace

namespace
{
// A quarter in octave 5. In contrast to Marked, it writes no notations element when there is
// nothing to put in it.
std::string PlainNote (const std::string& step, const std::string& notations = {})
{
    return "<note><pitch><step>" + step + "</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type>"
           + (notations.empty() ? "" : "<notations>" + notations + "</notations>") + "</note>";
}
// The number is fixed at 1, so two shifts built with this can't overlap; one has to be stopped
// before the next starts. The size is 8 for one octave and 15 for two.
std::string OctaveShift (const std::string& type, int size)
{
    return "<direction><direction-type><octave-shift type=\"" + type + "\" size=\"" + std::to_string (size)
           + "\" number=\"1\"/></direction-type></direction>";
}
// The ottavas of the first track: kind, start measure and clock, end measure and clock.
std::vector<std::string> OttavasOf (CScore& score)
{
    std::vector<std::string> out;
    for (int b = 0; b < score.GetBars().Count(); ++b)
        for (auto* it = score.GetTrkBar (0, b)->Items().FirstLive(); it != nullptr; it = score.GetTrkBar (0, b)->Items().NextLive (it))
            if (it->GetType() == ItemType::kOttava)
            {
                const auto& o = *static_cast<const COttava*> (it);
                // The stored end measure is relative to the start, so it is added to the printed
                // number: a start in measure 2 with an end of 1 reads "to m3".
                out.push_back (std::to_string (o.OttavaType()) + " m" + std::to_string (b + 1) + "@" + std::to_string (o.clock)
                               + " to m" + std::to_string (b + 1 + o.endBar) + "@" + std::to_string (o.endClock));
            }
    return out;
}
} // namespace

// Ottavas and fermatas come back from the export: an octave above over two notes of a
// measure, two octaves below from the middle of one measure into the next; a fermata
// above one note and one below another.
TEST_F (ExportTest, OttavasAndFermatasComeBackFromTheirExport)
{
    // MusicXML names the shift by how the written notes move against the sound, so "down" is the
    // octave sign above the staff and "up" the one below.
    const auto doc = Doc ({ Measure ("1", kDivisions + PlainNote ("C") + OctaveShift ("down", 8) + PlainNote ("D") + PlainNote ("E")
                                              + OctaveShift ("stop", 8) + PlainNote ("F", "<fermata type=\"upright\"/>"))
                            + Measure ("2", PlainNote ("C") + PlainNote ("D") + OctaveShift ("up", 15) + PlainNote ("E") + PlainNote ("F"))
                            + Measure ("3", PlainNote ("G") + OctaveShift ("stop", 15) + PlainNote ("A", "<fermata type=\"inverted\"/>")
                                                + PlainNote ("B") + PlainNote ("C")) });
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    const auto ottavas = OttavasOf (*score);
    // The end clock is the last one before the note after the stop. With 480 clocks to a quarter,
    // a stop after the third quarter ends at 3 x 480 - 1 = 1439, and one after the first quarter
    // of measure 3 at 479.
    EXPECT_EQ (ottavas, (std::vector<std::string> { "0 m1@480 to m1@1439", "3 m2@960 to m3@479" })) << "as the import makes them";
    std::vector<std::string> shifts, fermatas;
    for (const auto* e : FindAll (*tree, "octave-shift"))
        shifts.push_back ((e->getStringAttribute ("type") + " " + e->getStringAttribute ("size")).toStdString());
    for (const auto* e : FindAll (*tree, "fermata"))
        fermatas.push_back (e->getStringAttribute ("type").toStdString());
    EXPECT_EQ (shifts, (std::vector<std::string> { "down 8", "stop 8", "up 15", "stop 15" }));
    EXPECT_EQ (fermatas, (std::vector<std::string> { "upright", "inverted" }));

    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    EXPECT_EQ (OttavasOf (*again), ottavas);
    EXPECT_EQ (MarksOf (*again), MarksOf (*score));
    // Walks the twelve notes of both scores side by side, since an ottava affects how a note's
    // written place relates to its pitch.
    for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 4; ++k)
        {
            auto* was = Notes (0, b)[(size_t) k];
            auto* now = static_cast<CNote*> (nullptr);
            int i = 0;
            // The counter goes up only for note items, because the type test comes first and cuts
            // the condition short. It thus picks the k-th note whatever else stands in the cell.
            for (auto* it = again->GetTrkBar (0, b)->Items().FirstLive(); it != nullptr; it = again->GetTrkBar (0, b)->Items().NextLive (it))
                if (it->GetType() == ItemType::kNote && i++ == k)
                    now = static_cast<CNote*> (it);
            ASSERT_TRUE (now != nullptr);
            EXPECT_EQ (now->Head (0).pitch, was->Head (0).pitch) << "m" << b + 1 << " note " << k + 1;
            // Pitch and staff position are both needed: an octave applied twice, or left out, on
            // one of the two would leave the other unchanged.
            EXPECT_EQ (now->Head (0).sPos, was->Head (0).sPos) << "m" << b + 1 << " note " << k + 1;
        }
}

namespace
{
// The rehearsal marks of every measure: clock, text, enclosure (none, box, circle), the
// side and the place after the mark before it.
std::vector<std::string> RehearsalsOf (CScore& score)
{
    std::vector<std::string> out;
    for (int b = 0; b < score.GetBars().Count(); ++b)
    {
        // The walk starts from null, and NextItem moves the pointer on to the next text with each
        // call. These items are read from the bar itself and not from a track's cell, unlike the
        // notes and marks above.
        CBarItem* i = nullptr;
        while (score.GetBars()[b].NextItem (i, ItemType::kText))
            if (const auto& t = *static_cast<const CText*> (i); t.IsRehearsalMark())
                out.push_back ("m" + std::to_string (b + 1) + "@" + std::to_string (t.clock) + " " + t.GetText().toStdString() + " "
                               + (t.showEnclosure == 0 ? "none" : t.enclosure.kind == 2 ? "circle" : "box")
                               + (t.vOffset > 0 ? " below" : " above") + (t.hOffset > 0 ? " after" : ""));
    }
    // The order of marks at the same clock is thereby settled by their text: "12" comes before
    // "bis".
    std::sort (out.begin(), out.end());
    return out;
}
} // namespace

// Rehearsal marks come back from the export with their enclosures and places: a boxed
// letter, a bare one below the staff, a circled one later in the measure, and two marks
// of one direction side by side.
TEST_F (ExportTest, RehearsalMarksComeBackFromTheirExport)
{
    const auto rehearsal = [] (const std::string& marks, const std::string& placement = "above", int offset = 0)
    {
        return "<direction placement=\"" + placement + "\"><direction-type>" + marks + "</direction-type>"
               + (offset != 0 ? "<offset>" + std::to_string (offset) + "</offset>" : std::string()) + "</direction>";
    };
    // The plain "A" names no enclosure and is expected in a box, so only "none" removes it. The
    // circled mark follows two quarters, which puts it at clock 2 x 480 = 960. The marks of
    // measure 3 share one direction-type and therefore one clock.
    const auto doc = Doc ({ Measure ("1", kDivisions + rehearsal ("<rehearsal>A</rehearsal>") + PlainNote ("C") + PlainNote ("D")
                                              + rehearsal ("<rehearsal enclosure=\"circle\">Crc</rehearsal>") + PlainNote ("E")
                                              + PlainNote ("F"))
                            + Measure ("2", rehearsal ("<rehearsal enclosure=\"none\">B</rehearsal>", "below") + PlainNote ("C")
                                                + PlainNote ("D") + PlainNote ("E") + PlainNote ("F"))
                            + Measure ("3", rehearsal ("<rehearsal>12</rehearsal><rehearsal font-style=\"italic\">bis</rehearsal>")
                                                + PlainNote ("G") + PlainNote ("A") + PlainNote ("B") + PlainNote ("C")) });
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    const auto marks = RehearsalsOf (*score);
    EXPECT_EQ (marks, (std::vector<std::string> { "m1@0 A box above", "m1@960 Crc circle above", "m2@0 B none below",
                                                  "m3@0 12 box above", "m3@0 bis box above after" }))
        << "as the import makes them";
    // Each mark is written once and in its own element, the two that share a direction included.
    EXPECT_EQ (FindAll (*tree, "rehearsal").size(), 5u);
    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    // The sides and the place after another mark are part of the text, so a second mark that came
    // back on top of the first would fail here.
    EXPECT_EQ (RehearsalsOf (*again), marks);
}
