// Marks that a MusicXML round trip keeps: the wavy lines of trills (with and without a
// trill sign, across measures, on one note) and the jazz marks among the articulations.

#include "ExportTestSupport.h"

#include "items/NoteMark.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
std::string Marked (const std::string& step, const std::string& ornaments, const std::string& type = "quarter",
                    const std::string& articulations = {})
{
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
    std::vector<std::string> out;
    for (int b = 0; b < score.bars.Count(); ++b)
        if (auto* cell = score.GetTrkBar (0, b); cell != nullptr && cell->HasBuffer())
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                if (it->GetType() == ItemType::kNote)
                {
                    const auto& note = static_cast<const CNote&> (*it);
                    std::string s = "m" + std::to_string (b + 1) + " slot " + std::to_string (note.slot) + ":";
                    for (int i = 0; i < note.GetMarkCount(); ++i)
                        if (const auto* m = note.GetMark (i); m != nullptr && ! m->IsDeleted())
                        {
                            s += " " + std::to_string (m->kind);
                            if (m->kind <= 2 && m->Has (TNoteMark::kHasSection))
                                s += " line to +" + std::to_string (m->trill.endBar) + "/" + std::to_string (m->trill.endSlot);
                            else
                                s += m->Has (TNoteMark::kDrawAbove) ? " above" : " below";
                        }
                    out.push_back (s);
                }
    return out;
}
} // namespace

// The wavy line starts on the note of its sign (or on its own) and stops on the last note
// it covers, so that it comes back over the same notes; a line on one note starts and
// stops there. Plop, scoop, doit and falloff are the jazz marks of the same names.
TEST_F (ExportTest, TrillLinesAndJazzMarksComeBackFromTheirExport)
{
    const std::string start = "<wavy-line type=\"start\"/>", stop = "<wavy-line type=\"stop\"/>";
    const auto doc = Doc ({ Measure ("1", kDivisions + Marked ("C", "<trill-mark/>" + start) + Marked ("D", "")
                                              + Marked ("E", stop) + Marked ("F", ""))
                            + Measure ("2", Marked ("C", "") + Marked ("D", "") + Marked ("E", "")
                                                + Marked ("F", "<wavy-line type=\"start\" placement=\"below\"/>"))
                            + Measure ("3", Marked ("G", stop, "whole"))
                            + Measure ("4", Marked ("A", "<trill-mark/><accidental-mark>sharp</accidental-mark>" + start + stop, "whole"))
                            + Measure ("5", Marked ("C", "", "quarter", "<plop/>") + Marked ("D", "", "quarter", "<scoop placement=\"below\"/>")
                                                + Marked ("E", "", "quarter", "<doit/>") + Marked ("F", "", "quarter", "<falloff/>")) });
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    const auto before = MarksOf (*score);
    // The import made the marks this test expects of it.
    EXPECT_NE (before[0].find ("0 line to +0/"), std::string::npos) << before[0];
    EXPECT_NE (before[7].find ("2 line to +2/0"), std::string::npos) << before[7] << ": to the start of measure 4";
    EXPECT_EQ (before.size(), 14u);
    EXPECT_NE (before[10].find (": 70"), std::string::npos) << before[10];

    std::vector<std::string> lines;
    for (const auto* note : FindAll (*tree, "note"))
    {
        std::string s;
        for (const auto* w : FindAll (*note, "wavy-line"))
            s += (s.empty() ? "" : " ") + w->getStringAttribute ("type").toStdString() + w->getStringAttribute ("number").toStdString();
        lines.push_back (s);
    }
    ASSERT_EQ (lines.size(), 14u);
    EXPECT_EQ (lines, (std::vector<std::string> { "start1", "", "stop1", "", "", "", "", "start1", "stop1", "start1 stop1", "", "", "", "" }));
    const auto articulations = FindAll (*tree, "articulations");
    ASSERT_EQ (articulations.size(), 4u);
    EXPECT_EQ (ChildTags (*articulations[0]) + " " + ChildTags (*articulations[1]) + " " + ChildTags (*articulations[2]) + " "
                   + ChildTags (*articulations[3]),
               "plop scoop doit falloff");

    auto again = std::make_unique<CScore>();
    ASSERT_EQ (ImportMusicXmlBytes (*again, text.data(), text.size(), false, "again"), kImportOk);
    EXPECT_EQ (MarksOf (*again), before);
}
