// The MusicXML export's measures, voices, notes, spanners, marks, directions and
// harmony, from small imported documents and items made in code.

#include "ExportTestSupport.h"

#include "files/ImportServices.h"
#include "files/ScoreFile.h"

#include "items/Beam.h"
#include "items/Dynamic.h"
#include "items/Glissando.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/HarpPed.h"
#include "items/Jumper.h"
#include "items/KeySig.h"
#include "items/Lyric.h"
#include "items/Pedal.h"
#include "items/Pitch.h"
#include "items/Tempo.h"
#include "model/Line.h"
#include "support/TestData.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The attributes go in front of the body because a reader needs the divisions before it can make
// sense of a duration. With the default attributes the tests here give a quarter a duration of 1
// and a whole note 4; a test that needs finer values, such as triplets, passes its own attributes
// with more divisions.
std::string One (const std::string& body, const std::string& attributes = kDivisions)
{
    return Doc ({Measure ("1", attributes + body)});
}

std::string PitchNote (const std::string& step, int alter, int octave, int duration, const std::string& type,
                       const std::string& extra = {}, const std::string& notations = {})
{
    return "<note><pitch><step>" + step + "</step>" +
           (alter != 0 ? "<alter>" + std::to_string (alter) + "</alter>" : "") + "<octave>" + std::to_string (octave) +
           "</octave></pitch><duration>" + std::to_string (duration) + "</duration>" + extra + "<type>" + type +
           "</type>" + (notations.empty() ? "" : "<notations>" + notations + "</notations>") + "</note>";
}

// The notes of a measure with their pitch as "step alter octave".
std::vector<std::string> Pitches (const XmlNode& measure)
{
    std::vector<std::string> out;
    for (const auto* n : FindAll (measure, "note"))
        if (const auto* p = n->getChildByName ("pitch"))
            out.push_back ((ChildText (*p, "step") + " " + ChildText (*p, "alter") + " " + ChildText (*p, "octave"))
                               .toStdString());
    return out;
}

// The sequence of notes, backups and forwards of a measure: "n<clock of type>", "b<d>", "f<d>".
std::string Stream (const XmlNode& measure)
{
    // The number after n is the text of the note's voice element, and a harmony adds " h". Entries
    // start with a space, so an expected string starts with one too: a whole note in voice 1, a
    // backup over it and a note in voice 2 read " n1 b1920 n2". Attributes, directions and
    // barlines leave no trace, so they can't disturb a comparison.
    std::string s;
    for (const auto* c : measure.getChildIterator())
        if (c->Tag() == "backup" || c->Tag() == "forward")
            s += std::string (c->Tag() == "backup" ? " b" : " f") + ChildText (*c, "duration").toStdString();
        else if (c->Tag() == "note")
            s += " n" + ChildText (*c, "voice").toStdString();
        else if (c->Tag() == "harmony")
            s += " h";
    return s;
}

// Runs each list of numbers through import and export twice. The first export is compared with the
// numbers written by hand, and the second, made from the first export's own text, with the first,
// so that a number shifted or renumbered on either way shows up.
TEST_F (ExportTest, MeasuresAreWrittenWithTheNumbersTheScoreShows)
{
    struct Case
    {
        std::vector<std::string> numbers; // read
        // The expected line joins the written numbers with spaces. A star stands for
        // implicit="yes", the mark of a measure that is not counted: the list starting with 0
        // expects "0* 1 5 6".
        std::string written;              // "number[i]" per measure, pickups starred
    };
    // The lists cover a plain count, a start other than 1, a count that starts over, a jump and a
    // pickup numbered 0. An export that simply counted measures would pass the first list and fail
    // the second, writing 1 2 3 where 84 85 86 is expected.
    const Case cases[] = {
        { { "1", "2", "3" }, "1 2 3" },
        { { "84", "85", "86" }, "84 85 86" },
        { { "1", "2", "1", "2" }, "1 2 1 2" },
        { { "1", "2", "1000", "1001" }, "1 2 1000 1001" },
        { { "0", "1", "5", "6" }, "0* 1 5 6" },
    };
    for (const auto& c : cases)
    {
        std::string measures;
        // The divisions go into the first measure alone, as they stay in force for the rest of the
        // part. The measures are gathered in one string because Doc takes one string for each
        // part, and this is a single part.
        for (size_t i = 0; i < c.numbers.size(); ++i)
            measures += Measure (c.numbers[i], (i == 0 ? kDivisions : std::string()) + "<note><pitch><step>C</step>"
                                 "<octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>");
        // RoundOut imports the document and exports it again. Later lines of these tests rely on
        // three results of it: the returned tree is the export, score holds the imported score,
        // and text holds the exported document, ready to be imported once more. A null tree means
        // that a step failed, so it is asserted before use.
        auto tree = RoundOut (Doc ({ measures }));
        ASSERT_TRUE (tree != nullptr);
        juce::StringArray written;
        for (const auto* m : Measures (*tree, 0))
            written.add (m->getStringAttribute ("number") + (m->getStringAttribute ("implicit") == "yes" ? "*" : ""));
        EXPECT_EQ (written.joinIntoString (" ").toStdString(), c.written);
        // Read again, the measures show the same numbers.
        ASSERT_EQ (Import (text), kImportOk);
        // Out exports whatever score holds now, which is the score read from the first export. It
        // also renews text, so a test that still needs the earlier document has to use it before
        // this call.
        auto again = Out();
        ASSERT_TRUE (again != nullptr);
        juce::StringArray second;
        for (const auto* m : Measures (*again, 0))
            second.add (m->getStringAttribute ("number") + (m->getStringAttribute ("implicit") == "yes" ? "*" : ""));
        EXPECT_EQ (second, written);
    }
}

// Compares the spelling of six notes before and after. Several of them share a sounding pitch: B
// sharp 3 and D double flat 4 both sound as 60, the number of C4. The expected list can therefore
// come out only if the step and alter survive beside the pitch.
TEST_F (ExportTest, PitchesAreWrittenOnTheirStepWithTheKeyAndOctaveOfTheStep)
{
    // Two sharps: the F sharp and C sharp of the key are written with their alter; B#3
    // and Cb4 keep the octave of their written letter.
    const auto body = PitchNote ("F", 1, 4, 1, "quarter") + PitchNote ("B", 1, 3, 1, "quarter") +
                      PitchNote ("C", -1, 4, 1, "quarter") + PitchNote ("C", 1, 5, 1, "quarter") +
                      PitchNote ("E", 2, 4, 1, "quarter") + PitchNote ("D", -2, 4, 1, "quarter");
    // An octave worked out from the sounding pitch would be wrong here: B sharp 3 sounds as 60 and
    // would land in octave 4, and C flat 4 sounds as 59 and would land in octave 3. The key of two
    // sharps checks that a sharp the signature already implies still gets its alter element.
    auto tree = RoundOut (One (body, "<attributes><divisions>1</divisions><key><fifths>2</fifths></key></attributes>"));
    ASSERT_TRUE (tree != nullptr);
    const std::vector<std::string> expected = {"F 1 4", "B 1 3", "C -1 4", "C 1 5", "E 2 4", "D -2 4"};
    EXPECT_EQ (Pitches (*Measures (*tree, 0)[0]), expected);
}

// Sets the drum note's pitch and its place on the staff at odds, so that the result tells which of
// the two the export used. The place read from the file is C5, and the pitch is then overwritten
// with 38, which as a plain pitch would be a D.
TEST_F (ExportTest, DrumNotesAreUnpitchedAtTheirPlace)
{
    const auto attributes = "<attributes><divisions>1</divisions><clef><sign>percussion</sign></clef></attributes>";
    const auto body = "<note><unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched>"
                      "<duration>4</duration><type>whole</type></note>";
    ASSERT_EQ (Import (One (body, attributes)), kImportOk);
    // The type is set by hand after the import, so that the test does not depend on what the
    // import made of the percussion clef. The export below reads it from the track.
    score->GetTracks()[0].trackType = 3;
    auto n = Notes();
    ASSERT_EQ (n.size(), 1u);
    n[0]->Head (0).pitch = 38; // the drum map's snare, whatever the place says
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    const auto notes = FindAll (*tree, "note");
    ASSERT_EQ (notes.size(), 1u);
    // A drum note has the unpitched element in place of the pitch, not beside it, so both the
    // absence of the one and the presence of the other are checked.
    EXPECT_EQ (notes[0]->getChildByName ("pitch"), nullptr);
    const auto* u = notes[0]->getChildByName ("unpitched");
    ASSERT_NE (u, nullptr);
    EXPECT_EQ (ChildText (*u, "display-step"), "C");
    EXPECT_EQ (ChildText (*u, "display-octave"), "5");
    EXPECT_EQ (ChildText (*Measures (*tree, 0)[0]->getChildByName ("attributes")->getChildByName ("clef"), "sign"),
               "percussion");
}

// Two grace heads in a chord stand before a whole note. The checks cover what tells a grace note
// apart in the format: a grace element in front, no duration element, its own note type, and no
// effect on the position of the note that follows.
TEST_F (ExportTest, GraceNotesKeepTheirTypeTakeNoTimeAndEveryHeadSaysGrace)
{
    const auto body =
        "<note><grace/><pitch><step>D</step><octave>5</octave></pitch><voice>1</voice><type>16th</type></note>"
        "<note><grace/><chord/><pitch><step>F</step><octave>5</octave></pitch><voice>1</voice><type>16th</type></"
        "note>" +
        PitchNote ("C", 0, 5, 4, "whole");
    auto tree = RoundOut (One (body));
    ASSERT_TRUE (tree != nullptr);
    const auto notes = FindAll (*tree, "note");
    ASSERT_GE (notes.size(), 2u);
    // The first eleven characters are exactly "grace pitch", so the grace element has to come
    // first and the pitch directly after it. What follows the pitch is left open.
    EXPECT_EQ (ChildTags (*notes[0]).substr (0, 11), "grace pitch");
    EXPECT_EQ (ChildText (*notes[0], "type"), "16th") << "a grace sixteenth stays a sixteenth";
    EXPECT_EQ (notes[0]->getChildByName ("duration"), nullptr);
    // Looks at chord members other than the last note element, which is the whole note. Without
    // its own grace element the second head would count as an ordinary note of the chord.
    for (const auto* n : notes)
        if (n->getChildByName ("chord") != nullptr && n != notes.back())
            EXPECT_NE (n->getChildByName ("grace"), nullptr);
    // The file gave the whole note a duration of 4 at one division to the quarter. The export
    // counts 480 to the quarter, so the same note comes out as 4 x 480 = 1920. The other
    // durations, backups and forwards expected in these tests use this unit.
    EXPECT_EQ (ChildText (*notes.back(), "duration"), "1920");
    EXPECT_EQ (Stream (*Measures (*tree, 0)[0]).find (" f"), std::string::npos) << "the graces take no time";
}

TEST_F (ExportTest, AGraceNotesSlashComesInAndGoesOutAsTheFileSaysIt)
{
    // slash="yes": a slashed grace note; without it, an appoggiatura drawn without the slash.
    for (const bool slashed : {true, false})
    {
        const std::string grace = slashed ? "<grace slash=\"yes\"/>" : "<grace/>";
        const auto body = "<note>" + grace + "<pitch><step>D</step><octave>5</octave></pitch><voice>1</voice>"
                          "<type>eighth</type></note>" + PitchNote ("C", 0, 5, 4, "whole");
        auto tree = RoundOut (One (body));
        ASSERT_TRUE (tree != nullptr);
        // Walks the cell's live items and stops at the first grace note. The type is tested before
        // the cast, because the cell holds items of other kinds and IsGrace belongs to the note
        // class.
        const CNote* first = nullptr;
        auto& cell = *score->GetTrkBar (0, 0);
        for (auto* i = cell.Items().FirstLive(); i != nullptr && first == nullptr; i = cell.Items().NextLive (i))
            if (i->type == ItemType::kNote && static_cast<const CNote*> (i)->IsGrace())
                first = static_cast<const CNote*> (i);
        ASSERT_NE (first, nullptr) << slashed;
        // The flag records the absence of the slash, so it is the reverse of the file's attribute:
        // slash="yes" leaves it clear and a bare grace element sets it.
        EXPECT_EQ (first->HasFlag (CRawNote::kNoGraceSlash), ! slashed);
        const auto* g = FindAll (*tree, "note")[0]->getChildByName ("grace");
        ASSERT_NE (g, nullptr);
        // Compares with "yes" and not with the mere presence of the attribute, so an unslashed
        // note may come back with no slash attribute or with another value.
        EXPECT_EQ (g->getStringAttribute ("slash") == "yes", slashed);
    }
}

// Checks the ratio on the notes and on the rest inside the triplet, the pairing of the tuplet's
// start and stop, and that the three parts add up with no filling forward.
TEST_F (ExportTest, TupletsCarryTheirRatioOnNotesAndRests)
{
    const auto tm =
        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
    const auto body = PitchNote ("C", 0, 4, 2, "eighth", tm, "<tuplet type=\"start\" bracket=\"yes\"/>") +
                      "<note><rest/><duration>2</duration><type>eighth</type>" + tm + "</note>" +
                      PitchNote ("E", 0, 4, 2, "eighth", tm, "<tuplet type=\"stop\"/>") +
                      PitchNote ("G", 0, 4, 12, "half", "<dot/>");
    // Six divisions to the quarter make the triplet a whole number: an eighth is 3, and at three
    // in the time of two it is 3 x 2 / 3 = 2, the duration given above.
    auto tree = RoundOut (One (body, "<attributes><divisions>6</divisions></attributes>"));
    ASSERT_TRUE (tree != nullptr);
    const auto notes = FindAll (*tree, "note");
    ASSERT_EQ (notes.size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        // In the export's unit an eighth is 240, and 240 x 2 / 3 = 160. Three of them give 480,
        // exactly one quarter, so the next note starts on beat 2 without rounding.
        EXPECT_EQ (ChildText (*notes[(size_t) i], "duration"), "160") << i;
        // The middle element is the rest. It needs the ratio as much as the notes do, since its
        // type alone says a plain eighth.
        const auto* t = notes[(size_t) i]->getChildByName ("time-modification");
        ASSERT_NE (t, nullptr) << i;
        EXPECT_EQ (ChildText (*t, "actual-notes"), "3");
        EXPECT_EQ (ChildText (*t, "normal-notes"), "2");
    }
    const auto tuplets = FindAll (*tree, "tuplet");
    ASSERT_EQ (tuplets.size(), 2u);
    EXPECT_EQ (tuplets[0]->getStringAttribute ("type"), "start");
    EXPECT_EQ (tuplets[1]->getStringAttribute ("type"), "stop");
    // The numbers are compared with each other and not with a fixed value. A reader pairs a stop
    // with its start by number, so the two have to agree whatever the number is.
    EXPECT_EQ (tuplets[0]->getStringAttribute ("number"), tuplets[1]->getStringAttribute ("number"));
    // The dotted half follows the triplet without a gap.
    EXPECT_EQ (Stream (*Measures (*tree, 0)[0]), " n1 n1 n1 n1");
}

// Checks that the export keeps its own count of where the stream stands. A voice that starts late
// is reached by a backup and a forward, and the amounts have to follow from what was written
// before and not from the file's own backups.
TEST_F (ExportTest, ALateVoiceIsMovedToItsClockAndTheNextVoiceBacksUpByTheStreamTime)
{
    // Voice 2 starts on beat 3; voice 3 only on beat 2 after a backup.
    const auto body = PitchNote ("C", 0, 5, 4, "whole", "<voice>1</voice>") +
                      "<backup><duration>4</duration></backup>" +
                      "<forward><duration>2</duration><voice>2</voice></forward>" +
                      PitchNote ("E", 0, 4, 2, "half", "<voice>2</voice>") + "<backup><duration>3</duration></backup>" +
                      PitchNote ("G", 0, 4, 1, "quarter", "<voice>3</voice>");
    auto tree = RoundOut (One (body));
    ASSERT_TRUE (tree != nullptr);
    // Traced through: voice 1 fills 1920, the backup returns to 0, a forward of 960 reaches beat
    // 3, and the half note ends at 1920 again. Voice 3 starts at 480. The file went there with a
    // single backup of 3 quarters, while the export backs up to the measure's start and then goes
    // forward 480.
    EXPECT_EQ (Stream (*Measures (*tree, 0)[0]), " n1 b1920 f960 n2 b1920 f480 n3");
    // What comes back sits where it was.
    const auto before = RoundTripFacts (*score);
    // The export is read into a second score, so that the first one stays as it was.
    // CompareRoundTripFacts gives a list of differences; an empty list means that the two agree,
    // and a failure prints the entries.
    CScore again;
    ASSERT_EQ (ImportMusicXmlBytes (again, text.data(), text.size(), false, "again"), kImportOk);
    EXPECT_TRUE (CompareRoundTripFacts (before, RoundTripFacts (again)).isEmpty())
        << CompareRoundTripFacts (before, RoundTripFacts (again)).joinIntoString ("\n");
}

// Puts a chord symbol where voice 1 has already ended. To write it there the export has to move
// forward, and this extra movement must be part of the next backup, or voice 2 would start late.
TEST_F (ExportTest, AHarmonysForwardCountsInTheStreamTime)
{
    const auto body = PitchNote ("C", 0, 5, 1, "quarter", "<voice>1</voice>") +
                      "<backup><duration>1</duration></backup>" + PitchNote ("E", 0, 4, 2, "half", "<voice>2</voice>");
    ASSERT_EQ (Import (One (body)), kImportOk);
    // Places the chord symbol at clock 960, beat 3, while voice 1 holds one quarter and ends at
    // 480. Add gives null when the item can't be made, hence the check around the call.
    ASSERT_NE ((Add<CGuitarFrame> (0, 0, ItemType::kGuitarFrame, 960,
                                   [] (CGuitarFrame& f)
                                   {
                                       // Root and bass count semitones from C: 2 comes out as the
                                       // step D, and 6 as the step F with an alter of 1. The type
                                       // 0 is written as the kind "major", and alwaysShow is what
                                       // brings the frame element into the harmony.
                                       f.root = 2;
                                       f.bass = 6;
                                       f.type = 0;
                                       f.alwaysShow = 1;
                                   })),
               nullptr);
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    // The quarter ends at 480, the forward of 480 reaches the harmony at 960, and the backup is
    // 960. A count that left the forward out would back up by 480 and put voice 2 on beat 2.
    EXPECT_EQ (Stream (*Measures (*tree, 0)[0]), " n1 f480 h b960 n2");
    // Root, kind and bass in the standard's order, then the diagram of a frame shown as one.
    const auto harmony = FindAll (*tree, "harmony");
    ASSERT_EQ (harmony.size(), 1u);
    // The expected string lists the child tags in their order, so it fails on a wrong order as
    // well as on a missing or additional element.
    EXPECT_EQ (ChildTags (*harmony[0]), "root kind bass frame");
    EXPECT_EQ (ChildText (*harmony[0]->getChildByName ("root"), "root-step"), "D");
    EXPECT_EQ (ChildText (*harmony[0]->getChildByName ("bass"), "bass-step"), "F");
    EXPECT_EQ (ChildText (*harmony[0]->getChildByName ("bass"), "bass-alter"), "1");
    EXPECT_EQ (ChildText (*harmony[0], "kind"), "major");
}

// The second note ends a tie and a slur and begins new ones. Both slurs use number 1, so the stop
// has to come before the start: a reader that met the start first would find the number still
// open.
TEST_F (ExportTest, TiesAndSlursThatEndAndStartOnOneNoteWriteTheStopFirst)
{
    const auto body = PitchNote ("C", 0, 4, 1, "quarter", "<tie type=\"start\"/>",
                                 "<tied type=\"start\"/><slur type=\"start\" number=\"1\"/>") +
                      PitchNote ("C", 0, 4, 1, "quarter", "<tie type=\"stop\"/><tie type=\"start\"/>",
                                 "<tied type=\"stop\"/><tied type=\"start\"/><slur type=\"stop\" number=\"1\"/>"
                                 "<slur type=\"start\" number=\"1\"/>") +
                      PitchNote ("C", 0, 4, 1, "quarter", "<tie type=\"stop\"/>", "<tied type=\"stop\"/>") +
                      PitchNote ("D", 0, 4, 1, "quarter", {}, "<slur type=\"stop\" number=\"1\"/>");
    auto tree = RoundOut (One (body));
    ASSERT_TRUE (tree != nullptr);
    const auto notes = FindAll (*tree, "note");
    ASSERT_EQ (notes.size(), 4u);
    // Turns a note into a line of its tie elements followed by the children of its notations, with
    // the type and, where there is one, the number. A tie gives "tie-start" and a numbered slur
    // "slur-start1", so the expected strings also show that the tied elements carry no number.
    const auto describe = [] (const XmlNode& note)
    {
        std::string s;
        for (const auto* c : note.getChildIterator())
            if (c->Tag() == "tie")
                s += "tie-" + c->getStringAttribute ("type").toStdString() + " ";
        if (const auto* n = note.getChildByName ("notations"))
            for (const auto* c : n->getChildIterator())
                s += std::string (c->Tag()) + "-" + c->getStringAttribute ("type").toStdString() +
                     (c->hasAttribute ("number") ? c->getStringAttribute ("number").toStdString() : "") + " ";
        return s;
    };
    // Sound and sign are checked side by side: the tie element belongs to the playback, the tied
    // element to the notation, and a tied note needs both.
    EXPECT_EQ (describe (*notes[0]), "tie-start tied-start slur-start1 ");
    EXPECT_EQ (describe (*notes[1]), "tie-stop tie-start tied-stop tied-start slur-stop1 slur-start1 ");
    EXPECT_EQ (describe (*notes[2]), "tie-stop tied-stop ");
    EXPECT_EQ (describe (*notes[3]), "slur-stop1 ");
}

// The file's slurs overlap, so two are open at the same time and need different numbers. The test
// follows the written numbers as a reader would and compares the spans they describe; the numbers
// themselves may differ from the file's.
TEST_F (ExportTest, OverlappingSlursKeepTheirNumbersFromStartToStop)
{
    // Slur 1 over notes 1 to 3, slur 2 over notes 2 to 4, slur 3 over 4 to 5.
    const auto body = PitchNote ("C", 0, 4, 1, "eighth", {}, "<slur type=\"start\" number=\"1\"/>") +
                      PitchNote ("D", 0, 4, 1, "eighth", {}, "<slur type=\"start\" number=\"2\"/>") +
                      PitchNote ("E", 0, 4, 1, "eighth", {}, "<slur type=\"stop\" number=\"1\"/>") +
                      PitchNote ("F", 0, 4, 1, "eighth", {},
                                 "<slur type=\"stop\" number=\"2\"/><slur type=\"start\" number=\"1\"/>") +
                      PitchNote ("G", 0, 4, 1, "eighth", {}, "<slur type=\"stop\" number=\"1\"/>");
    auto tree = RoundOut (One (body, "<attributes><divisions>2</divisions></attributes>"));
    ASSERT_TRUE (tree != nullptr);
    // Maps an open number to the index of the note where it started. A start requires its number
    // to be free, and a stop takes the entry out, so that the number can be used again by a later
    // slur.
    std::map<int, std::string> open;
    std::vector<std::string> spans;
    const auto notes = FindAll (*tree, "note");
    for (size_t i = 0; i < notes.size(); ++i)
        for (const auto* s : FindAll (*notes[i], "slur"))
        {
            const int number = s->getIntAttribute ("number");
            // The number has to lie from 1 to 6. An attribute that is missing reads as 0 and fails
            // here as well.
            EXPECT_GE (number, 1);
            EXPECT_LE (number, 6);
            if (s->getStringAttribute ("type") == "start")
            {
                EXPECT_EQ (open.count (number), 0u) << "number " << number << " is in use";
                open[number] = std::to_string (i);
            }
            else
            {
                // This is an assertion that ends the test, because the next line reads the map
                // with the bracket operator, which would quietly add an empty entry for a number
                // that is not open.
                ASSERT_EQ (open.count (number), 1u) << "a stop of a number not open";
                spans.push_back (open[number] + "-" + std::to_string (i));
                open.erase (number);
            }
        }
    // An entry left over would be a slur that was started and not stopped.
    EXPECT_TRUE (open.empty());
    // Spans are collected in the order of their stops, so they are sorted to make the comparison
    // independent of it. They use indexes from 0: the slur over notes 1 to 3 is "0-2".
    std::sort (spans.begin(), spans.end());
    EXPECT_EQ (spans, (std::vector<std::string>{"0-2", "1-3", "3-4"}));
}

// Attaches marks directly to the notes and then looks at which parent element the export chose for
// each. The accidental mark is the telling one, since its place depends on what else the note
// carries.
TEST_F (ExportTest, MarksGoWhereTheStandardPutsThem)
{
    ASSERT_EQ (Import (One (PitchNote ("C", 0, 5, 2, "half") + PitchNote ("D", 0, 5, 2, "half"))), kImportOk);
    auto* cell = score->GetTrkBar (0, 0);
    // The two codes in each row go on one note, the first row on the first note. No two codes
    // repeat, so what a note shows comes from its own row.
    const std::vector<int> marks[2] = {{14, 17}, {34, 15}};
    for (int n = 0; n < 2; ++n)
        for (const int code : marks[n])
        {
            // The mark starts out zeroed and InitMark then fills it for the code. Notes is called
            // again for each mark, so that the note pointer handed to AddMark is one fetched after
            // the previous mark went in.
            TNoteMark mark{};
            CRawHead::InitMark (mark, code, 0);
            ASSERT_NE (CRawHead::AddMark (cell->Items(), Notes()[(size_t) n], mark), nullptr);
        }
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    const auto notations = FindAll (*tree, "notations");
    ASSERT_EQ (notations.size(), 2u);
    // Without an ornament the accidental mark stands in the notations themselves; after
    // one it follows it in the ornaments.
    EXPECT_EQ (ChildTags (*notations[0]), "accidental-mark articulations");
    EXPECT_EQ (ChildText (*notations[0], "accidental-mark"), "sharp");
    EXPECT_EQ (ChildTags (*notations[0]->getChildByName ("articulations")), "accent staccato");
    EXPECT_EQ (ChildTags (*notations[1]), "ornaments");
    EXPECT_EQ (ChildTags (*notations[1]->getChildByName ("ornaments")), "tremolo accidental-mark");
    // The content of a tremolo element is its number of strokes, so "3" here is a count and not a
    // note type.
    EXPECT_EQ (ChildText (*notations[1]->getChildByName ("ornaments"), "tremolo"), "3");
    EXPECT_EQ (ChildText (*notations[1]->getChildByName ("ornaments"), "accidental-mark"), "natural");
}

// Makes cue notes out of two tied notes and checks that the tie splits: the playback element goes,
// because the format has no place for it in a cue note, and the notation element stays.
TEST_F (ExportTest, CueNotesHaveNoTie)
{
    ASSERT_EQ (Import (One (PitchNote ("C", 0, 5, 2, "half", "<tie type=\"start\"/>", "<tied type=\"start\"/>") +
                            PitchNote ("C", 0, 5, 2, "half", "<tie type=\"stop\"/>", "<tied type=\"stop\"/>"))),
               kImportOk);
    for (auto* n : Notes())
    {
        // The test both reduces the size to 75 and mutes the note before it expects a cue element.
        // Neither of the two is tried alone here.
        n->SetScale (75);
        n->SetMuted (true);
    }
    auto tree = Out(); // the content check refuses a tie on a cue note
    ASSERT_TRUE (tree != nullptr);
    const auto notes = FindAll (*tree, "note");
    ASSERT_EQ (notes.size(), 2u);
    // The prefix of 18 characters fixes the order of the first three children; a cue element that
    // came after the pitch would fail.
    EXPECT_EQ (ChildTags (*notes[0]).substr (0, 18), "cue pitch duration");
    EXPECT_EQ (FindAll (*tree, "tied").size(), 2u) << "the tie itself is still shown";
}

// Follows the attributes through three measures: complete in the first, absent in the second where
// nothing changes, and present again in the third with a new key and time. The score is then
// changed by hand and exported a second time.
TEST_F (ExportTest, AttributesAreWrittenWhenTheyChange)
{
    const auto grand = "<attributes><divisions>1</divisions><time><beats>3</beats><beat-type>4</beat-type></time>"
                       "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                       "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    const auto n = PitchNote ("C", 0, 5, 3, "half", "<dot/><staff>1</staff>");
    ASSERT_EQ (Import (Doc ({Measure ("1", grand + n) + Measure ("2", n) +
                             Measure ("3", "<attributes><time><beats>6</beats><beat-type>8</beat-type></time>"
                                           "<key><fifths>-1</fifths></key></attributes>" +
                                               n)})),
               kImportOk);
    ASSERT_EQ (score->GetBars().Count(), 3);
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    const auto m = Measures (*tree, 0);
    const auto* a0 = m[0]->getChildByName ("attributes");
    ASSERT_NE (a0, nullptr);
    // The file's first measure gives no key, yet the export writes one there: the first measure
    // states the whole starting situation. The two clefs stand last, one for each staff, and the
    // number attribute tells them apart.
    EXPECT_EQ (ChildTags (*a0), "divisions key time staves clef clef");
    const auto clefs = FindAll (*a0, "clef");
    EXPECT_EQ (clefs[0]->getStringAttribute ("number"), "1");
    EXPECT_EQ (ChildText (*clefs[1], "sign"), "F");
    EXPECT_EQ (clefs[1]->getStringAttribute ("number"), "2");
    EXPECT_EQ (m[1]->getChildByName ("attributes"), nullptr) << "nothing changed";
    const auto* a2 = m[2]->getChildByName ("attributes");
    ASSERT_NE (a2, nullptr);
    EXPECT_EQ (ChildText (*a2->getChildByName ("time"), "beats"), "6");
    EXPECT_EQ (ChildText (*a2->getChildByName ("key"), "fifths"), "-1");

    // A cancel before the fifths; common time after plain 4/4 writes the time again.
    for (auto* it : Items (0, 2, ItemType::kKeySig))
    {
        // The key numbers used in these tests count flats from 1 to 7 and sharps from 8 on: 2 is B
        // flat major, 8 is one sharp and 9 is two. A previous key of 10 is thus three sharps,
        // which is why the cancel element is expected to say 3.
        auto* sig = static_cast<CKeySig*> (it);
        sig->prevKey = 10;
        // Sets two things in the same flag byte: the kind of cancellation, held in bits from
        // kCancelShift up, and the bit that puts it in front of the barline. Both are joined to
        // the existing flags by OR, so the other bits stay as they were.
        sig->flags = (uint8_t) (sig->flags | (1 << CKeySig::kCancelShift) | CKeySig::kBeforeBar);
    }
    // The second measure has the same 3/4 as the first, but with this flag the two meters are no
    // longer equal. That alone makes the export write the time again, with 3 beats as before and
    // without a symbol, as the checks at the end show.
    score->GetBars()[1].meter.setFlag (TMeter::kCommonTime, true);
    tree = Out();
    const auto m2 = Measures (*tree, 0);
    const auto* key = m2[2]->getChildByName ("attributes")->getChildByName ("key");
    EXPECT_EQ (ChildTags (*key), "cancel fifths mode");
    EXPECT_EQ (ChildText (*key, "cancel"), "3");
    EXPECT_EQ (key->getChildByName ("cancel")->getStringAttribute ("location"), "before-barline");
    ASSERT_NE (m2[1]->getChildByName ("attributes"), nullptr);
    EXPECT_EQ (ChildText (*m2[1]->getChildByName ("attributes")->getChildByName ("time"), "beats"), "3");
    EXPECT_FALSE (m2[1]->getChildByName ("attributes")->getChildByName ("time")->hasAttribute ("symbol"));
}

// A guitar's six strings go out and back. Two ways of counting meet here: the tuning lines run
// from the lowest string up, while the string number of a note runs from the highest string down.
TEST_F (ExportTest, TablatureStringsTuningsAndFrets)
{
    std::string tunings;
    const std::pair<const char*, int> strings[] = {{"E", 2}, {"A", 2}, {"D", 3}, {"G", 3}, {"B", 3}, {"E", 4}};
    for (int i = 0; i < 6; ++i)
        tunings += "<staff-tuning line=\"" + std::to_string (i + 1) + "\"><tuning-step>" + strings[i].first +
                   "</tuning-step><tuning-octave>" + std::to_string (strings[i].second) +
                   "</tuning-octave></staff-tuning>";
    const auto attributes = "<attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
                            "<staff-details><staff-lines>6</staff-lines>" +
                            tunings + "</staff-details></attributes>";
    // The numbers fit together: string 2 is the B of octave 3, or 59, and three frets higher is
    // 62, the D4 of the pitch. The pitch check further down therefore agrees with the fret and
    // string checks.
    const auto note = PitchNote ("D", 0, 4, 4, "whole", {}, "<technical><string>2</string><fret>3</fret></technical>");
    auto tree = RoundOut (One (note, attributes));
    ASSERT_TRUE (tree != nullptr);
    const auto* details = Measures (*tree, 0)[0]->getChildByName ("attributes")->getChildByName ("staff-details");
    ASSERT_NE (details, nullptr);
    EXPECT_EQ (ChildText (*details, "staff-lines"), "6");
    const auto lines = FindAll (*details, "staff-tuning");
    ASSERT_EQ (lines.size(), 6u);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (lines[(size_t) i]->getStringAttribute ("line"), juce::String (i + 1));
        EXPECT_EQ (ChildText (*lines[(size_t) i], "tuning-step"), strings[i].first);
        EXPECT_EQ (ChildText (*lines[(size_t) i], "tuning-octave"), juce::String (strings[i].second));
    }
    const auto notes = FindAll (*tree, "note");
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (ChildText (*notes[0], "beam"), "<none>");
    const auto* technical = notes[0]->getChildByName ("notations")->getChildByName ("technical");
    EXPECT_EQ (ChildText (*technical, "fret"), "3");
    EXPECT_EQ (ChildText (*technical, "string"), "2");
    EXPECT_EQ (Pitches (*Measures (*tree, 0)[0]), (std::vector<std::string>{"D <none> 4"}));

    // A tablature track of no strings writes no staff details.
    score->GetTracks()[0].numStrings = 0;
    tree = Out();
    EXPECT_TRUE (FindAll (*tree, "staff-details").empty());
}

// One ending covers two measures and two passes, the other a single measure. The test checks that
// the start is in the first measure of its ending and the stop in the last, and that the stop's
// type, "stop" or "discontinue", survives.
TEST_F (ExportTest, EndingsWriteTheirPassesAndStopAtTheirLastMeasure)
{
    const auto n = PitchNote ("C", 0, 5, 4, "whole");
    const auto start = [] (const char* number)
    { return std::string ("<barline location=\"left\"><ending number=\"") + number + "\" type=\"start\"/></barline>"; };
    const auto stop = [] (const char* number, const char* type)
    {
        return std::string ("<barline location=\"right\"><ending number=\"") + number + "\" type=\"" + type +
               "\"/></barline>";
    };
    auto tree = RoundOut (
        Doc ({Measure ("1", kDivisions + n) + Measure ("2", start ("1, 2") + n) +
              Measure ("3", n + stop ("1, 2", "stop")) + Measure ("4", start ("3") + n + stop ("3", "discontinue"))}));
    ASSERT_TRUE (tree != nullptr);
    const auto m = Measures (*tree, 0);
    ASSERT_EQ (m.size(), 4u);
    // Gives the endings of a measure as number and type in document order. The measure with the
    // ending for pass 3 starts and ends it, so its start has to come first in the string.
    const auto endings = [] (const XmlNode& measure)
    {
        std::string s;
        for (const auto* e : FindAll (measure, "ending"))
            s += e->getStringAttribute ("number").toStdString() + "/" + e->getStringAttribute ("type").toStdString() +
                 " ";
        return s;
    };
    EXPECT_EQ (endings (*m[0]), "");
    // The list of passes is expected with its comma and space, as the file had it. It is one
    // ending for two passes and not two endings.
    EXPECT_EQ (endings (*m[1]), "1, 2/start ");
    EXPECT_EQ (endings (*m[2]), "1, 2/stop ");
    EXPECT_EQ (endings (*m[3]), "3/start 3/discontinue ");
}

// Compares the export with the score's own layout. The test does not assume how many measures fit
// on a system: it takes the systems from the score and expects a print element at the first
// measure of each.
TEST_F (ExportTest, TheFirstMeasureOfEachSystemPrintsItsBreak)
{
    // Twelve equal measures give the layout something to divide. The divisions are added to the
    // first one in the loop below.
    std::vector<std::string> measures (12, PitchNote ("C", 0, 5, 4, "whole"));
    std::string part;
    for (size_t i = 0; i < measures.size(); ++i)
        part += Measure (std::to_string (i + 1), (i == 0 ? kDivisions : "") + measures[i]);
    auto tree = RoundOut (Doc ({part}));
    ASSERT_TRUE (tree != nullptr);
    const auto m = Measures (*tree, 0);
    const auto* first = m[0]->getChildByName ("print");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getStringAttribute ("page-number"), "1");
    // The first measure names page 1 but has no break, because nothing comes before it.
    EXPECT_FALSE (first->hasAttribute ("new-page"));
    for (const auto& line : score->GetLines())
    {
        // A system's first measure index serves as an index into the part's measures, which works
        // because the export writes one element for each measure of the score, in order. For
        // systems after the first, the break may be a new system or a new page, as the layout
        // decides.
        const auto* print = m[(size_t) line.firstBar]->getChildByName ("print");
        ASSERT_NE (print, nullptr) << "system " << line.GetIndex();
        if (line.GetIndex() > 0)
            EXPECT_TRUE (print->hasAttribute ("new-system") || print->hasAttribute ("new-page"));
    }
}

// Places spanners whose ends are awkward to reach and checks that a stop is written for each one
// within its own part. An end left pending at the last measure could otherwise appear in the part
// that is written next.
TEST_F (ExportTest, WedgesAndPedalsEndInTheirPartEvenPastTheLastMeasure)
{
    ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions + PitchNote ("C", 0, 5, 4, "whole")) +
                                 Measure ("2", PitchNote ("C", 0, 5, 4, "whole")),
                             Measure ("1", kDivisions + PitchNote ("C", 0, 5, 4, "whole")) +
                                 Measure ("2", PitchNote ("C", 0, 5, 4, "whole"))})),
               kImportOk);
    // A crescendo in voice 2 (absent from its end measure) and a diminuendo running past
    // the last measure, both in the first track; a pedal line past the end.
    ASSERT_NE ((Add<CHairpin> (0, 0, ItemType::kHairpin, 0,
                               [] (CHairpin& h)
                               {
                                   h.type = 0;
                                   // Voices count from 0 here, so this is voice 2. The imported
                                   // measures hold voice 1 alone, which means that the stop in the
                                   // second measure can't rely on finding a note of the spanner's
                                   // own voice there.
                                   h.SetVoice (1);
                                   h.endBar = 1;
                                   h.endSlot = 500;
                               })),
               nullptr);
    ASSERT_NE ((Add<CHairpin> (0, 1, ItemType::kHairpin, 0,
                               [] (CHairpin& h)
                               {
                                   h.type = 1;
                                   // The score has two measures, so an end in measure index 9 does
                                   // not exist. The stop is expected in the last measure, not
                                   // dropped.
                                   h.endBar = 9;
                                   h.endSlot = 100;
                               })),
               nullptr);
    ASSERT_NE ((Add<CPedal> (0, 0, ItemType::kPedal, 0,
                             [] (CPedal& p)
                             {
                                 p.numMidPoints = 0;
                                 p.endBar = 7;
                                 p.endSlot = 200;
                                 // The size is computed after the fields have their values and is
                                 // stored in the item itself. With no mid points the pedal is a
                                 // plain start and stop.
                                 p.SetSize (p.ComputeSize());
                             })),
               nullptr);
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    const auto wedges = [] (const XmlNode& node)
    {
        std::string s;
        for (const auto* w : FindAll (node, "wedge"))
            s += w->getStringAttribute ("type").toStdString() + " ";
        return s;
    };
    const auto pedals = [] (const XmlNode& node)
    {
        std::string s;
        for (const auto* p : FindAll (node, "pedal"))
            s += p->getStringAttribute ("type").toStdString() + " ";
        return s;
    };
    const auto p1 = Measures (*tree, 0);
    EXPECT_EQ (wedges (*p1[0]), "crescendo ");
    // In the second measure the diminuendo starts at the beginning, the crescendo ends at slot
    // 500, and the diminuendo, with nowhere further to go, ends last. The two stops are alike in
    // this string, so it shows their count and not which is which.
    EXPECT_EQ (wedges (*p1[1]), "diminuendo stop stop ");
    EXPECT_EQ (pedals (*p1[0]), "start ");
    EXPECT_EQ (pedals (*p1[1]), "stop ");
    const auto parts = FindAll (*tree, "part");
    EXPECT_EQ (wedges (*parts[1]), "") << "nothing of the first part leaks into the second";
    EXPECT_EQ (pedals (*parts[1]), "");
}
} // namespace

namespace
{
// A pedal's change points count 1024 slots for each measure after its start: a change
// in a later measure is written in that measure, at its note.
TEST_F (ExportTest, PedalChangesInLaterMeasuresStayInTheirMeasures)
{
    // The pedal direction is given without a staff or an offset, so its time is simply where it
    // stands between the notes.
    const auto pedal = [] (const std::string& type)
    { return "<direction placement=\"below\"><direction-type><pedal type=\"" + type + "\" line=\"yes\"/></direction-type></direction>"; };
    // The change in this measure comes after two quarters, on beat 3, within the first 1024 slots
    // of the pedal.
    const std::string first = pedal ("start") + PitchNote ("C", 0, 4, 1, "quarter") + PitchNote ("D", 0, 4, 1, "quarter")
                              + pedal ("change") + PitchNote ("E", 0, 4, 2, "half");
    // This change falls on beat 2 of the second measure, so its stored point is 1024 plus its slot
    // there. The export has to take the 1024 off again and move on one measure. The stop after the
    // last note closes the pedal at the measure's end.
    const std::string second = PitchNote ("F", 0, 4, 1, "quarter") + pedal ("change") + PitchNote ("G", 0, 4, 1, "quarter")
                               + PitchNote ("A", 0, 4, 2, "half") + pedal ("stop");
    const std::string third = PitchNote ("B", 0, 4, 4, "whole");
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + first) + Measure ("2", second) + Measure ("3", third) })), kImportOk);
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    const auto pedals = [] (const XmlNode& node)
    {
        std::string s;
        for (const auto* p : FindAll (node, "pedal"))
            s += p->getStringAttribute ("type").toStdString() + " ";
        return s;
    };
    const auto m = Measures (*tree, 0);
    ASSERT_EQ (m.size(), 3u);
    EXPECT_EQ (pedals (*m[0]), "start change ");
    EXPECT_EQ (pedals (*m[1]), "change stop ");
    // The third measure has to stay empty. A stop that slipped from the end of the second measure
    // to the start of the next would show up here.
    EXPECT_EQ (pedals (*m[2]), "");
}

// Changes an imported score into states that a file would hardly give, and checks that the export
// still comes out well formed: a chord spread over two staves, spanners that have lost an end, and
// a staff number beyond those the track has.
TEST_F (ExportTest, CrossStaffHeadsAndSpannersWithoutAnEndStayValid)
{
    const auto grand = "<attributes><divisions>1</divisions><staves>2</staves><clef number=\"1\"><sign>G</sign>"
                       "<line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    const auto body = PitchNote ("C", 0, 5, 1, "quarter", "<staff>1</staff>", "<slur type=\"start\" number=\"1\"/>") +
                      PitchNote ("E", 0, 5, 1, "quarter", "<chord/><staff>1</staff>") +
                      PitchNote ("D", 0, 5, 1, "quarter", "<staff>1</staff>", "<slur type=\"stop\" number=\"1\"/>") +
                      PitchNote ("C", 0, 4, 2, "half", "<staff>1</staff>", "<tuplet type=\"start\"/>");
    ASSERT_EQ (Import (One (body, grand)), kImportOk);
    auto n = Notes();
    ASSERT_GE (n.size(), 3u);
    // The two elements of the chord make one note with two heads, which is why the staff can then
    // be set for one head and not for the whole note.
    ASSERT_EQ (n[0]->GetHeadCount(), 2);
    // Staves count from 0 in the score and from 1 in the file, so staff 1 here is expected as "2"
    // below.
    n[0]->Head (1).SetStaff (1); // the upper head drawn on the lower staff
    n[2]->MarkDeleted();         // the slur's end note is gone
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    const auto notes = FindAll (*tree, "note");
    ASSERT_GE (notes.size(), 2u);
    EXPECT_EQ (ChildText (*notes[0], "staff"), "1");
    EXPECT_EQ (ChildText (*notes[1], "staff"), "2") << "a cross-staff head names its staff";
    // A slur whose end note is gone ends where the cell finds its end, or is left out:
    // never a start without a stop; a tuplet over one note is left out.
    int starts = 0, stops = 0;
    // The conditional picks one of the two counters and the increment applies to the one picked.
    // Only the balance is compared: no slur at all passes, and so does a complete one.
    for (const auto* s : FindAll (*tree, "slur"))
        (s->getStringAttribute ("type") == "start" ? starts : stops)++;
    EXPECT_EQ (starts, stops);
    EXPECT_TRUE (FindAll (*tree, "tuplet").empty());

    // A head on a staff the track does not have stays on the track's last staff.
    score->GetTracks()[0].trackType = 0;
    n[0]->Head (1).SetStaff (3);
    tree = Out();
    ASSERT_TRUE (tree != nullptr);
    EXPECT_TRUE (FindAll (*tree, "staff").empty()) << "a single staff names none";
}
} // namespace

namespace
{
// Tempo marks belong to the measure and a dynamic to a track, and this test follows both into the
// same kind of element. It checks the staff that each names, their text, and, with a second
// document, that a measure's tempo is not repeated for each part.
TEST_F (ExportTest, DirectionsAndTheirStaves)
{
    const auto grand = "<attributes><divisions>1</divisions><staves>2</staves><clef number=\"1\"><sign>G</sign>"
                       "<line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    ASSERT_EQ (Import (One (PitchNote ("C", 0, 5, 4, "whole", "<staff>1</staff>"), grand)), kImportOk);
    // A dotted-quarter tempo of 120 and one of 90.5 on plain quarters.
    const std::pair<int, bool> tempos[] = {{12000, true}, {9050, false}};
    for (const auto& [value, dotted] : tempos)
    {
        // The item is built in a scratch buffer: Reset comes first, then ConstructItemByType is
        // given the buffer and its size and answers null when it can't make the item. InitTempo
        // has to wait until the item exists.
        TItemScratch scratch;
        scratch.Reset();
        auto* r = scratch.Item();
        ASSERT_NE (ConstructItemByType (ItemType::kTempo, r, (int) sizeof scratch.bytes), nullptr);
        static_cast<CTempo*> (r)->InitTempo (value, 3, dotted);
        ASSERT_NE (score->GetBars()[0].AddItem (*r), nullptr);
    }
    ASSERT_NE ((Add<CDynamic> (0, 0, ItemType::kDynamic, 0,
                               [] (CDynamic& d)
                               {
                                   // The index chooses the sign, here "mf", and the value is the
                                   // loudness that the sound element repeats, 88. The two are
                                   // separate fields. Staff index 1 is the lower staff and comes
                                   // out as "2".
                                   d.index = 5;
                                   d.value = 88;
                                   d.SetStaff (1);
                               })),
               nullptr);
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    auto metronomes = FindAll (*tree, "metronome");
    ASSERT_EQ (metronomes.size(), 2u);
    // Both tempo marks stand at the start of the measure and the test does not care which is
    // written first, so it sorts them: the dotted one goes to index 0 before the checks.
    if (metronomes[0]->getChildByName ("beat-unit-dot") == nullptr)
        std::swap (metronomes[0], metronomes[1]);
    EXPECT_EQ (ChildTags (*metronomes[0]), "beat-unit beat-unit-dot per-minute");
    EXPECT_EQ (ChildText (*metronomes[0], "beat-unit"), "quarter");
    EXPECT_EQ (ChildText (*metronomes[0], "per-minute"), "120");
    EXPECT_EQ (ChildText (*metronomes[1], "per-minute"), "90.5");
    const auto directions = FindAll (*tree, "direction");
    // Two tempo marks and one dynamic make three. The loop below takes the first two as the
    // tempos, and the last is taken as the dynamic.
    ASSERT_EQ (directions.size(), 3u);
    for (int d = 0; d < 2; ++d)
    {
        EXPECT_EQ (ChildText (*directions[(size_t) d], "staff"), "1") << "a tempo mark stands on the first staff";
        EXPECT_EQ (directions[(size_t) d]->getChildByName ("sound")->getStringAttribute ("tempo"),
                   ChildText (*directions[(size_t) d]->getChildByName ("direction-type")->getChildByName ("metronome"),
                              "per-minute"));
    }
    const auto* dynamics = directions[2]->getChildByName ("direction-type")->getChildByName ("dynamics");
    ASSERT_NE (dynamics, nullptr);
    EXPECT_EQ (ChildTags (*dynamics), "mf");
    EXPECT_EQ (ChildText (*directions[2], "staff"), "2");
    EXPECT_EQ (directions[2]->getChildByName ("sound")->getStringAttribute ("dynamics"), "88");
    // Only the first part writes the measure's tempo marks.
    ASSERT_EQ (Import (Doc ({Measure ("1", kDivisions + PitchNote ("C", 0, 5, 4, "whole")),
                             Measure ("1", kDivisions + PitchNote ("C", 0, 5, 4, "whole"))})),
               kImportOk);
    TItemScratch scratch;
    scratch.Reset();
    ASSERT_NE (ConstructItemByType (ItemType::kTempo, scratch.Item(), (int) sizeof scratch.bytes), nullptr);
    // 10000 is a tempo of 100. The mark goes into the measure, which both parts share, so one
    // metronome in the first part and none in the second is the expected result.
    static_cast<CTempo*> (scratch.Item())->InitTempo (10000, 3, false);
    ASSERT_NE (score->GetBars()[0].AddItem (*scratch.Item()), nullptr);
    tree = Out();
    EXPECT_EQ (FindAll (*FindAll (*tree, "part")[0], "metronome").size(), 1u);
    EXPECT_TRUE (FindAll (*FindAll (*tree, "part")[1], "metronome").empty());
}

// Sets a four-string tuning by hand in which no string is natural, so that each line needs an
// alter element. The order of the children matters: step, then alter, then octave.
TEST_F (ExportTest, AlteredTuningsNameTheirAlterBeforeTheOctave)
{
    const auto attributes = "<attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
                            "<staff-details><staff-lines>4</staff-lines></staff-details></attributes>";
    ASSERT_EQ (Import (One (PitchNote ("D", 0, 4, 4, "whole"), attributes)), kImportOk);
    auto& track = score->GetTracks()[0];
    track.trackType = 4;
    track.numStrings = 4;
    const uint8_t pitches[4] = {63, 58, 54, 49}; // Eb4, Bb3, F#3, C#3 from the first string
    std::copy (std::begin (pitches), std::end (pitches), track.tunings);
    track.capo = 0;
    auto tree = Out();
    ASSERT_TRUE (tree != nullptr);
    const auto lines = FindAll (*tree, "staff-tuning");
    ASSERT_EQ (lines.size(), 4u);
    const char* expected[4] = {"C 1 2", "F 1 2", "B -1 2", "E -1 3"}; // line 1 is the last string
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (ChildTags (*lines[(size_t) i]), "tuning-step tuning-alter tuning-octave");
        EXPECT_EQ ((ChildText (*lines[(size_t) i], "tuning-step") + " " +
                    ChildText (*lines[(size_t) i], "tuning-alter") + " " +
                    ChildText (*lines[(size_t) i], "tuning-octave")),
                   expected[i]);
    }
}
} // namespace

// Writes equal slurs and ties on both staves of one part. They use the same default number and the
// same steps, so an export that looked for the end of a spanner on the upper staff alone would
// lose the lower stops.
TEST_F (ExportTest, SlursAndTiesOnTheLowerStaffKeepTheirStops)
{
    const auto grand = "<attributes><divisions>1</divisions><staves>2</staves><clef number=\"1\"><sign>G</sign>"
                       "<line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    // The same slur and tie on each staff, the lower one in its own voice.
    const auto staff = [] (int s, int octave)
    {
        // The number s names the voice and the staff alike. The tie is put in front of them, and
        // together they form the part of the note between duration and type.
        const auto extra = [s] (const std::string& tie)
        { return tie + "<voice>" + std::to_string (s) + "</voice><staff>" + std::to_string (s) + "</staff>"; };
        return PitchNote ("C", 0, octave, 1, "quarter", extra (""), "<slur type=\"start\"/>") +
               PitchNote ("D", 0, octave, 1, "quarter", extra (""), "<slur type=\"stop\"/>") +
               PitchNote ("E", 0, octave, 1, "quarter", extra ("<tie type=\"start\"/>"), "<tied type=\"start\"/>") +
               PitchNote ("E", 0, octave, 1, "quarter", extra ("<tie type=\"stop\"/>"), "<tied type=\"stop\"/>");
    };
    // The backup of 4 takes the reader from the end of the first staff's four quarters to the
    // measure's start, so both staves sound at the same time.
    auto tree = RoundOut (One (staff (1, 5) + "<backup><duration>4</duration></backup>" + staff (2, 3), grand));
    ASSERT_TRUE (tree != nullptr);
    for (const char* kind : {"slur", "tied"})
    {
        std::string got;
        for (const auto* e : FindAll (*tree, kind))
            got += e->getStringAttribute ("type").toStdString() + " ";
        // The upper staff is written completely before the lower, so the expected order is one
        // finished pair after another. A missing stop on the lower staff would end the string with
        // "start".
        EXPECT_EQ (got, "start stop start stop ") << kind;
    }
}

// Glissandi and slides: the line the import makes between the two heads, and what the
// export writes back of it.
TEST_F (ExportTest, GlissandiAndSlidesJoinTheirHeadsAndAreWrittenBack)
{
    struct Case
    {
        std::string start; // the start element's attributes and text
        bool slide;
        // As the cases show, style 0 is a solid line and 1 a wavy one; a glissando that gives no
        // line type counts as wavy. hasText says whether the line shows a label at all.
        int style, hasText;
        // The label "gliss." is the score's default and is held as an empty text with hasText set,
        // from which the export writes "gliss." again. A different label, such as "port.", is
        // stored as it is.
        std::string text;    // the line's own label ("" the default)
        std::string written; // the start element written back
    };
    const Case cases[] = {
        { "<glissando type=\"start\" line-type=\"wavy\"/>", false, 1, 0, "", "glissando wavy ''" },
        { "<glissando type=\"start\"/>", false, 1, 0, "", "glissando wavy ''" },
        { "<glissando type=\"start\" line-type=\"solid\">gliss.</glissando>", false, 0, 1, "", "glissando solid 'gliss.'" },
        { "<glissando type=\"start\" line-type=\"solid\">port.</glissando>", false, 0, 1, "port.", "glissando solid 'port.'" },
        { "<slide type=\"start\" line-type=\"solid\"/>", true, 0, 0, "", "slide solid ''" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        const std::string tag = c.slide ? "slide" : "glissando";
        // The line leaves the upper head of a chord and reaches the note after the rest.
        const auto body = PitchNote ("C", 0, 4, 1, "quarter") + "<note><chord/><pitch><step>E</step><octave>4</octave></pitch>"
                          "<duration>1</duration><type>quarter</type><notations>" + c.start + "</notations></note>" +
                          PitchNote ("A", 0, 4, 1, "quarter", {}, "<" + tag + " type=\"stop\"/>") +
                          "<note><rest/><duration>2</duration><type>half</type></note>";
        auto tree = RoundOut (One (body));
        ASSERT_TRUE (tree != nullptr);
        const auto lines = Items (0, 0, ItemType::kGlissando);
        ASSERT_EQ (lines.size(), 1u);
        // The item describes the line from note to note: it takes its start slot from the chord
        // and its end slot from the A, and both are in measure index 0.
        const auto& g = static_cast<const CGlissando&> (*lines[0]);
        const auto notes = Notes();
        ASSERT_EQ (notes.size(), 2u);
        EXPECT_EQ (g.slot, notes[0]->slot);
        EXPECT_EQ (g.endSlot, notes[1]->slot);
        EXPECT_EQ (g.endBar, 0);
        EXPECT_EQ (g.style, c.style);
        EXPECT_EQ (g.hasText, c.hasText);
        EXPECT_EQ (g.GetText().toStdString(), c.text);
        // The mark for an outgoing line is expected on the E, pitch 64, and on no other head. The
        // heads are searched by pitch because the test does not assume the order in which the
        // chord stores them.
        for (int h = 0; h < notes[0]->GetHeadCount(); ++h)
            EXPECT_EQ (notes[0]->Head (h).GlissOut(), notes[0]->Head (h).pitch == 64) << "head " << h;
        EXPECT_TRUE (notes[1]->Head (0).GlissIn());
        // The line begins at the height of the E, so its start position has to equal that head's
        // staff position, whichever of the two heads it is.
        EXPECT_EQ (g.startSPos, notes[0]->Head (notes[0]->Head (0).pitch == 64 ? 0 : 1).sPos);

        std::vector<std::string> written;
        for (const auto* e : FindAll (*tree, c.slide ? "slide" : "glissando"))
            written.push_back (e->getStringAttribute ("type").toStdString() + " " + e->getStringAttribute ("number").toStdString());
        // One start and one stop, both with number 1. The shared number is what joins them when
        // the export is read.
        EXPECT_EQ (written, (std::vector<std::string>{ "start 1", "stop 1" }));
        const auto starts = FindAll (*tree, c.slide ? "slide" : "glissando");
        ASSERT_FALSE (starts.empty());
        EXPECT_EQ (tag + " " + starts[0]->getStringAttribute ("line-type").toStdString() + " '"
                       + starts[0]->getAllSubText().trim().toStdString() + "'",
                   c.written);
        // The start is on the E, the chord's second note element.
        const auto noteElements = FindAll (*tree, "note");
        ASSERT_GE (noteElements.size(), 2u);
        EXPECT_FALSE (FindAll (*noteElements[1], c.slide ? "slide" : "glissando").empty());
    }
}

// Three incomplete lines: a start that finds no stop, a stop that finds no start, and a start and
// stop on the same note. None leaves an item in the cell, a mark on a head or an element in the
// export, so nothing half finished is carried on.
TEST_F (ExportTest, AGlissandoWithoutItsStopOrBackwardsIsLeftOut)
{
    const std::string cases[] = {
        PitchNote ("C", 0, 4, 1, "quarter", {}, "<glissando type=\"start\"/>") + PitchNote ("D", 0, 4, 3, "half", "<dot/>"),
        PitchNote ("C", 0, 4, 1, "quarter", {}, "<glissando type=\"stop\"/>") + PitchNote ("D", 0, 4, 3, "half", "<dot/>"),
        PitchNote ("C", 0, 4, 2, "half", {}, "<glissando type=\"start\"/><glissando type=\"stop\"/>")
            + PitchNote ("D", 0, 4, 2, "half"),
    };
    for (const auto& body : cases)
    {
        SCOPED_TRACE (body);
        auto tree = RoundOut (One (body));
        ASSERT_TRUE (tree != nullptr);
        EXPECT_TRUE (Items (0, 0, ItemType::kGlissando).empty());
        // Marks on the heads are set apart from the item, so they are checked as well: a head
        // marked for a line that does not exist would be a leftover of the failed pairing.
        for (auto* n : Notes())
            EXPECT_FALSE (n->Head (0).GlissOut() || n->Head (0).GlissIn());
        EXPECT_TRUE (FindAll (*tree, "glissando").empty());
    }
}

// Reads a notehead name into a head type and writes it back. The mapping is not one to one:
// "cross" and "x" share type 4 and come back as "x", while "normal" and a name the score has no
// head for, here "arrow up", give type 0 and no notehead element.
TEST_F (ExportTest, NoteheadsTakeTheirHeadTypeAndAreWrittenBack)
{
    struct Case
    {
        std::string notehead;
        int headType;
        std::string written; // "" none
    };
    const Case cases[] = {
        { "slash", 3, "slash" },          { "x", 4, "x" },
        { "cross", 4, "x" },              { "triangle", 9, "triangle" },
        { "diamond", 13, "diamond" },     { "square", 16, "square" },
        { "inverted triangle", 17, "inverted triangle" },
        { "back slashed", 6, "back slashed" },
        { "normal", 0, "" },              { "arrow up", 0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.notehead);
        auto tree = RoundOut (One (PitchNote ("A", 0, 4, 4, "whole", "<notehead>" + c.notehead + "</notehead>")));
        ASSERT_TRUE (tree != nullptr);
        const auto notes = Notes();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0]->Head (0).GetHeadType(), c.headType);
        // A slash at the note's place leaves the note pitched, at its position.
        EXPECT_FALSE (notes[0]->IsRhythmic());
        const auto heads = FindAll (*tree, "notehead");
        // No element and an empty name are treated alike, which lets the table use an empty string
        // for the plain head.
        EXPECT_EQ (heads.empty() ? std::string() : heads[0]->getAllSubText().toStdString(), c.written);
    }
}

TEST_F (ExportTest, ATwoNoteTremoloIsOneTremoloBeamAndIsWrittenBack)
{
    struct Case
    {
        std::string type;
        // With two divisions to the quarter a duration of 1 is an eighth. Under the ratio of 2 to
        // 1 a note is written at twice its length: the quarter lasts 1 and the half 2. Without the
        // ratio the half lasts its full 4.
        int duration;            // of each note, in eighths
        std::string ratio;       // the file's time modification
        std::string beamElement; // the file's own beam between the two notes
        bool tremolo;            // a tremolo beam is made
    };
    const std::string twoToOne = "<time-modification><actual-notes>2</actual-notes><normal-notes>1</normal-notes></time-modification>";
    const Case cases[] = {
        { "quarter", 1, twoToOne, "", true },
        { "half", 2, twoToOne, "<beam number=\"1\">begin</beam>", true },
        // Without the ratio the notes keep the file's time and beam.
        { "half", 4, "", "<beam number=\"1\">begin</beam>", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type + (c.tremolo ? " with its ratio" : " without a ratio"));
        // An end is written only where the case has a beginning, so the file's beam is either
        // complete or absent.
        const auto end = c.beamElement.empty() ? std::string() : std::string ("<beam number=\"1\">end</beam>");
        // The closing rest fills a measure of 8 eighths: 8 - 2 x 1 = 6 for the quarters, 4 for the
        // first pair of halves, and 0 for the halves without a ratio, which already fill the
        // measure.
        const auto body = PitchNote ("A", 0, 4, c.duration, c.type, c.ratio + c.beamElement,
                                     "<ornaments><tremolo type=\"start\">3</tremolo></ornaments>")
                          + PitchNote ("C", 0, 5, c.duration, c.type, c.ratio + end,
                                       "<ornaments><tremolo type=\"stop\">3</tremolo></ornaments>")
                          + "<note><rest/><duration>" + std::to_string (8 - 2 * c.duration) + "</duration></note>";
        auto tree = RoundOut (One (body, "<attributes><divisions>2</divisions></attributes>"));
        ASSERT_TRUE (tree != nullptr);
        // The same checks run on the score from the file and then on the score from the export.
        // The second pass stops halfway, because the rest of the loop concerns the tree written
        // after the first import.
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE (pass == 0 ? "imported" : "read again");
            const auto beams = Items (0, 0, ItemType::kBeam);
            ASSERT_EQ (beams.size(), 1u);
            EXPECT_EQ (static_cast<const CBeam&> (*beams[0]).Has (CBeam::kIsTremolo), c.tremolo);
            const auto notes = Notes();
            ASSERT_EQ (notes.size(), 2u);
            // An eighth is 240 clocks, so the second note is expected at 240, 480 and 960 in the
            // three cases. This catches a tremolo whose notes were given their written length
            // instead of half of it.
            EXPECT_TRUE (notes[0]->HasBeam() && notes[1]->HasBeam());
            // The second note stands where the file puts it.
            EXPECT_EQ (notes[1]->clock, 240 * c.duration);
            if (pass == 1)
                break;
            // The tremolo beam is expressed by the tremolo elements and writes no beam element,
            // whereas an ordinary beam does. In the case without a ratio it is the other way
            // round: a beam element and no tremolo.
            EXPECT_EQ (FindAll (*tree, "beam").empty(), c.tremolo);
            std::vector<std::string> written;
            for (const auto* t : FindAll (*tree, "tremolo"))
                written.push_back (t->getStringAttribute ("type").toStdString() + " " + t->getAllSubText().toStdString());
            const std::vector<std::string> expected = c.tremolo ? std::vector<std::string> { "start 3", "stop 3" }
                                                                : std::vector<std::string> {};
            EXPECT_EQ (written, expected);
            ASSERT_EQ (Import (text), kImportOk);
        }
    }
}

// A file's multi-measure rest becomes the score's run of measures shown as one where every
// part is empty there, and is written back at the run's first measure.
TEST_F (ExportTest, AMultipleRestIsARunOfMeasuresShownAsOneAndIsWrittenBack)
{
    struct Case
    {
        const char* what;
        // The count includes the measure it stands in: 3 at measure 2 covers measures 2, 3 and 4.
        int count;          // the file's multiple-rest at measure 2
        bool noteInPart2;   // part 2 plays in measure 3
        // In a score of five measures a count of 9 from measure 2 is cut to the four that are
        // there. If one part plays inside the run no measure is joined, because the parts share
        // their measures.
        int expectedAmount; // the run's length at measure 2, 0 for none
    };
    const Case cases[] = {
        {"three empty measures", 3, false, 3},
        {"a count past the last measure", 9, false, 4},
        {"a part that plays inside the run", 3, true, 0},
    };
    const auto rest = std::string ("<note><rest measure=\"yes\"/><duration>4</duration></note>");
    const auto attributes = std::string ("<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto style = "<attributes><measure-style><multiple-rest>" + std::to_string (c.count)
                           + "</multiple-rest></measure-style></attributes>";
        std::string parts[2];
        for (int p = 0; p < 2; ++p)
        {
            // The rest count is given in both parts at measure 2, and the parts differ at most in
            // measure 3, where the second one may play a whole note.
            parts[p] = Measure ("1", attributes + Note ("C", 5, 4, "whole")) + Measure ("2", style + rest)
                       + Measure ("3", p == 1 && c.noteInPart2 ? Note ("D", 5, 4, "whole") : rest) + Measure ("4", rest)
                       + Measure ("5", rest);
        }
        auto tree = RoundOut (Doc ({parts[0], parts[1]}));
        ASSERT_TRUE (tree != nullptr);
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE (pass == 0 ? "imported" : "read again");
            ASSERT_EQ (score->GetBars().Count(), 5);
            // The first measure of the run holds its length. The measures after it are hidden:
            // with a length of 3 the indexes 2 and 3 are hidden and 4 is not, and with 0 none is,
            // as b < 1 is then false from the start.
            EXPECT_EQ (score->GetBars()[1].multiBarAmount, c.expectedAmount);
            for (int b = 2; b < 5; ++b)
                EXPECT_EQ (score->GetBars()[b].GetFlag (CBar::kHidden), b < 1 + c.expectedAmount) << "measure " << b + 1;
            // Asks the score to check itself, in case the run was set up with values that don't
            // agree with one another.
            EXPECT_TRUE (score->CheckConsistency().wasOk());
            if (pass == 1)
                break;
            std::vector<std::string> written;
            for (const auto* m : FindAll (*tree, "multiple-rest"))
                written.push_back (m->getAllSubText().toStdString());
            // One per part, in the run's first measure.
            const auto expected = c.expectedAmount > 0 ? std::vector<std::string> (2, std::to_string (c.expectedAmount))
                                                       : std::vector<std::string> {};
            EXPECT_EQ (written, expected);
            ASSERT_EQ (Import (text), kImportOk);
        }
    }
}

// Each barline style the score draws is read into its barline type and written back.
TEST_F (ExportTest, BarlineStylesAreReadAndWrittenBack)
{
    struct Case
    {
        const char* style;
        int type;             // the first measure's right barline
        const char* written;  // the style the export writes, empty for none
    };
    // Two styles share a type: "dashed" is read as 5, like "dotted", and comes back as "dotted".
    // "regular" is type 0, the plain barline, for which no bar style is written.
    const Case cases[] = {
        {"regular", 0, ""},          {"light-light", 1, "light-light"}, {"light-heavy", 4, "light-heavy"},
        {"dotted", 5, "dotted"},     {"dashed", 5, "dotted"},           {"none", 6, "none"},
        {"heavy-light", 7, "heavy-light"}, {"heavy", 8, "heavy"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        const auto barline = std::string ("<barline location=\"right\"><bar-style>") + c.style + "</bar-style></barline>";
        // The measure under test is followed by a second one, so its right barline is not the end
        // of the score.
        auto tree = RoundOut (Doc ({Measure ("1", kDivisions + Note ("C", 5, 4, "whole") + barline)
                                    + Measure ("2", Note ("D", 5, 4, "whole"))}));
        ASSERT_TRUE (tree != nullptr);
        ASSERT_EQ (score->GetBars().Count(), 2);
        EXPECT_EQ (score->GetBars()[0].GetRightType(), c.type);
        std::vector<std::string> styles;
        // Only measure 1 is searched, so a style that the last measure may write for its own end
        // does not enter the list.
        for (const auto* m : FindAll (*tree, "measure"))
            if (m->getStringAttribute ("number") == "1")
                for (const auto* b : FindAll (*m, "bar-style"))
                    styles.push_back (b->getAllSubText().toStdString());
        EXPECT_EQ (styles, *c.written != 0 ? std::vector<std::string> {c.written} : std::vector<std::string> {});
        ASSERT_EQ (Import (text), kImportOk);
        EXPECT_EQ (score->GetBars()[0].GetRightType(), c.type) << "read again";
    }
}

// A staff of fewer than five lines: the file counts its lines from the five-line staff's
// bottom line, so a note on the file's bottom line stands on the staff's lowest line; the
// export writes the line count and the note where the file had it.
TEST_F (ExportTest, AStaffOfFewerLinesKeepsItsNotesOnItsLines)
{
    // Runs through staves of one to five lines. A note keeps its pitch in each of them, but its
    // position has to move with the lowest line, and the export has to undo that move to name the
    // same steps.
    for (int lines = 1; lines <= 5; ++lines)
    {
        SCOPED_TRACE (std::to_string (lines) + " lines");
        const auto attributes = "<attributes><divisions>1</divisions><clef><sign>G</sign><line>2</line></clef>"
                                "<staff-details><staff-lines>" + std::to_string (lines) + "</staff-lines></staff-details></attributes>";
        auto tree = RoundOut (Doc ({Measure ("1", attributes + Note ("E", 4, 2, "half") + Note ("G", 4, 2, "half"))}));
        ASSERT_TRUE (tree != nullptr);
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE (pass == 0 ? "imported" : "read again");
            const auto& track = score->GetTracks()[0];
            int lowest = -1, count = 0;
            // Each set bit of the line map is a line. The loop goes down from bit 15 and
            // overwrites lowest at each one it finds, so it ends with the lowest line, while count
            // ends as the number of lines.
            for (int bit = 15; bit >= 0; --bit)
                if ((track.lineMap >> bit) & 1)
                    lowest = bit, ++count;
            EXPECT_EQ (count, lines);
            const auto notes = Notes();
            ASSERT_EQ (notes.size(), 2u);
            // Line bit 8 is the middle line, at staff position 0; a step is half a space.
            EXPECT_EQ (notes[0]->Head (0).sPos, (lowest - 8) * 2);
            EXPECT_EQ (notes[1]->Head (0).sPos, (lowest - 8) * 2 + 2);
            // Moving the note on a smaller staff must not change its sound: E4 stays 64 for each
            // line count.
            EXPECT_EQ (notes[0]->Head (0).pitch, 64);
            if (pass == 1)
                break;
            const auto written = FindAll (*tree, "staff-lines");
            // For five lines, the usual staff, the test leaves open whether the export states the
            // number.
            if (lines < 5)
            {
                ASSERT_EQ (written.size(), 1u);
                EXPECT_EQ (written[0]->getAllSubText().toStdString(), std::to_string (lines));
            }
            std::vector<std::string> steps;
            for (const auto* s : FindAll (*tree, "step"))
                steps.push_back (s->getAllSubText().toStdString());
            // Both steps come back unchanged. Taken from the shifted positions alone, the names
            // would differ on a staff whose lowest line is not that of a five-line staff.
            EXPECT_EQ (steps, (std::vector<std::string> {"E", "G"}));
            ASSERT_EQ (Import (text), kImportOk);
        }
    }
}

// Slash notation: the notes of a measure style's slash run are slashes on the staff's slash
// row (their pitches still sound), with stems only when the style asks; the export writes
// the runs back as measure styles.
TEST_F (ExportTest, SlashNotationMeasuresAreSlashesAndAreWrittenBack)
{
    // The expected table below describes the four measures of this fixture, so the two have to be
    // changed together. The text is checked first, because a file that can't be read gives an
    // empty string.
    const auto doc = fixture ("musicxml/slash-measures.xml").loadFileAsString().toStdString();
    ASSERT_FALSE (doc.empty());
    auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    struct TBar
    {
        bool slashes, stems;
        std::vector<int> pitches; // of every head in order
    };
    // Measures 1 and 4 are ordinary notes, 2 is a slash run without stems and 3 one with stems.
    // The pitches differ in the slash measures too, although their heads all stand in one row.
    const TBar bars[] = {{false, true, {60, 62, 64, 65}},
                         {true, false, {69, 72, 67, 76, 62}},
                         {true, true, {69, 71, 72}},
                         {false, true, {67}}};
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE (pass == 0 ? "imported" : "read again");
        ASSERT_EQ (score->GetBars().Count(), 4);
        for (int b = 0; b < 4; ++b)
        {
            SCOPED_TRACE ("measure " + std::to_string (b + 1));
            std::vector<int> pitches;
            for (auto* n : Notes (0, b))
            {
                EXPECT_EQ (n->IsRhythmic(), bars[b].slashes);
                // The flag hides the stem, so it is the reverse of the table's entry. It has to be
                // clear on the ordinary notes as well.
                EXPECT_EQ (n->HasFlag (CRawNote::kHideStem), ! bars[b].stems);
                for (int h = 0; h < n->GetHeadCount(); ++h)
                {
                    pitches.push_back (n->Head (h).pitch);
                    if (bars[b].slashes)
                    {
                        // This head type, 2, belongs to slash notation. A single note whose
                        // notehead element says "slash" gets type 3 in the notehead test, stays at
                        // its own position and is not rhythmic.
                        EXPECT_EQ (n->Head (h).GetHeadType(), 2);
                        EXPECT_EQ (n->Head (h).sPos, 0) << "on the slash row";
                    }
                }
            }
            EXPECT_EQ (pitches, bars[b].pitches);
        }
        if (pass == 1)
            break;
        // Measure 2 starts a run without stems; measure 3 ends it and starts one with
        // stems; measure 4 ends that.
        std::vector<std::string> styles;
        const auto measures = Measures (*tree, 0);
        ASSERT_EQ (measures.size(), 4u);
        for (size_t m = 0; m < measures.size(); ++m)
            for (const auto* slash : FindAll (*measures[m], "slash"))
                styles.push_back (std::to_string (m + 1) + " " + slash->getStringAttribute ("type").toStdString() + " "
                                  + slash->getStringAttribute ("use-stems").toStdString());
        // A stop carries no use-stems attribute, which leaves the trailing space in "3 stop ". In
        // measure 3 the stop of the old run comes before the start of the new one, so the runs
        // don't overlap.
        EXPECT_EQ (styles, (std::vector<std::string> {"2 start no", "3 stop ", "3 start yes", "4 stop "}));
        int slashHeads = 0;
        for (const auto* head : FindAll (*tree, "notehead"))
            slashHeads += head->getAllSubText() == "slash" ? 1 : 0;
        // Measure 2 has five heads and measure 3 has three, as the pitch lists above show, and 5 +
        // 3 = 8. The ordinary measures add none.
        EXPECT_EQ (slashHeads, 8) << "every head of measures 2 and 3";
        ASSERT_EQ (Import (text), kImportOk);
    }
}

// A clef's sign, line and octave change give the score's clef, and the notes stand where
// that clef puts them; the export writes the clef back.
TEST_F (ExportTest, ClefLinesAndOctaveChangesAreReadAndWrittenBack)
{
    struct TCase
    {
        const char* sign;
        int line, octave;
        int clef;          // the track's clef
        const char* back;  // the export's sign, line and octave change
    };
    const TCase cases[] = {
        {"G", 2, 0, 0, "G 2 0"},  {"F", 4, 0, 1, "F 4 0"},   {"C", 3, 0, 2, "C 3 0"},  {"C", 4, 0, 3, "C 4 0"},
        {"C", 1, 0, 4, "C 1 0"},  {"C", 2, 0, 5, "C 2 0"},   {"C", 5, 0, 6, "C 5 0"},  {"G", 2, 1, 7, "G 2 1"},
        {"F", 4, 1, 8, "F 4 1"},  {"G", 2, -1, 9, "G 2 -1"}, {"F", 4, -1, 10, "F 4 -1"},
        // The baritone F clef places notes as the C clef on line 5 does; a French violin
        // clef, which the score lacks, keeps the treble clef.
        {"F", 3, 0, 6, "C 5 0"},  {"G", 1, 0, 0, "G 2 0"},   {"C", 0, 0, 2, "C 3 0"},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string (c.sign) + std::to_string (c.line) + " " + std::to_string (c.octave);
        SCOPED_TRACE (what);
        const auto clef = std::string ("<clef><sign>") + c.sign + "</sign>"
                          + (c.line != 0 ? "<line>" + std::to_string (c.line) + "</line>" : "")
                          + (c.octave != 0 ? "<clef-octave-change>" + std::to_string (c.octave) + "</clef-octave-change>" : "")
                          + "</clef>";
        auto tree = RoundOut (One (Note ("C", 4, 4, "whole"), "<attributes><divisions>1</divisions>" + clef + "</attributes>"));
        ASSERT_TRUE (tree != nullptr);
        EXPECT_EQ (score->GetTracks()[0].clef, c.clef);
        const auto notes = Notes (0, 0);
        ASSERT_EQ (notes.size(), 1u);
        // The note is the same C4 in each case, so the position depends on the clef alone. The
        // pitch check after it makes sure that an octave clef moves the note on the staff and not
        // its sound.
        EXPECT_EQ (notes[0]->Head (0).sPos, GetClefRow (c.clef).middleC) << "middle C where the clef puts it";
        EXPECT_EQ (notes[0]->Head (0).pitch, 60);
        const auto clefs = FindAll (*tree, "clef");
        ASSERT_EQ (clefs.size(), 1u);
        // The export leaves the octave change out when it is none, so a missing element is read as
        // 0 to fit the table.
        const auto octave = clefs[0]->getChildByName ("clef-octave-change");
        EXPECT_EQ (ChildText (*clefs[0], "sign") + " " + ChildText (*clefs[0], "line") + " "
                       + (octave != nullptr ? octave->getAllSubText() : juce::String ("0")),
                   c.back);
    }
}

// Syllables joined on one note by an elision keep every syllable, with the file's mark
// between them (an undertie when it gives none), and are written back as one text.
TEST_F (ExportTest, ElidedSyllablesKeepEverySyllable)
{
    const std::string undertie = "\xe2\x80\xbf";
    struct TCase
    {
        const char* what;
        std::string lyric; // the lyric element's children
        std::string text;
    };
    // The third case has two empty elisions between three syllables. Both get an undertie, so
    // joining does not stop after the first pair.
    const TCase cases[] = {
        {"one syllable", "<syllabic>single</syllabic><text>a</text>", "a"},
        {"an undertie", "<text>d</text><elision>" + undertie + "</elision><text>e</text>", "d" + undertie + "e"},
        {"an empty elision", "<text>f</text><elision/><text>g</text><elision/><text>h</text>",
         "f" + undertie + "g" + undertie + "h"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto tree = RoundOut (One (Note ("C", 5, 4, "whole", "<lyric>" + c.lyric + "</lyric>")));
        ASSERT_TRUE (tree != nullptr);
        // The tree is not looked at here beyond its existence. The second pass reads the exported
        // text, so a mark or syllable lost in writing shows as a different lyric text.
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto lyrics = Items (0, 0, ItemType::kLyric);
            ASSERT_EQ (lyrics.size(), 1u);
            EXPECT_EQ (static_cast<CLyric*> (lyrics[0])->GetText().toStdString(), c.text);
            ASSERT_EQ (Import (text), kImportOk);
        }
    }
}

// A repeat's times say how often the passage plays: the end repeat jumps back one time
// less, and the export writes the times of a repeat played more than twice.
TEST_F (ExportTest, RepeatTimesAreThePassesOfTheEndRepeat)
{
    // The stored value is the number of jumps back: playing five times takes 4. No attribute means
    // twice, the same as times="2", and gives 1. A very large count is limited, so 300 ends as 99
    // and not as 299.
    const std::pair<const char*, int> cases[] = {{"", 1}, {" times=\"2\"", 1}, {" times=\"5\"", 4}, {" times=\"300\"", 99}};
    for (const auto& [times, passes] : cases)
    {
        SCOPED_TRACE (times);
        const auto barline = std::string ("<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"")
                             + times + "/></barline>";
        auto tree = RoundOut (Doc ({Measure ("1", kDivisions + Note ("C", 5, 4, "whole") + barline)
                                    + Measure ("2", Note ("D", 5, 4, "whole"))}));
        ASSERT_TRUE (tree != nullptr);
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto* jump = static_cast<const CJumper*> (score->GetBars()[0].FindEndRepeat());
            ASSERT_TRUE (jump != nullptr);
            EXPECT_EQ (jump->numPasses, passes);
            if (pass == 1)
                break;
            const auto repeats = FindAll (*tree, "repeat");
            ASSERT_EQ (repeats.size(), 1u);
            // The export adds the one again: 4 jumps are written as times="5", and the limited 99
            // as "100", which reads back as 99. A single jump is the normal repeat and has no
            // attribute, which is read here as an empty string.
            EXPECT_EQ (repeats[0]->getStringAttribute ("times"), passes > 1 ? juce::String (passes + 1) : juce::String());
            ASSERT_EQ (Import (text), kImportOk);
        }
    }
}

// A chord symbol's fret diagram: played strings with their rows (from the first fret),
// unplayed strings muted, fingers and a barre; the diagram shows and is written back.
TEST_F (ExportTest, FretDiagramsAreReadAndWrittenBack)
{
    struct TCase
    {
        const char* what;
        std::string notes;              // frame-note elements
        std::string firstFret;          // the first-fret element, if any
        // This is the number of frets above the diagram, one less than the file's first fret: a
        // first fret of 5 gives 4, and a diagram without the element gives 0.
        int startFret;
        // A played string holds its row in the diagram, the fret less startFret: fret 7 with a
        // start of 4 is row 3. An open string is 0 and a string that the file does not mention is
        // -1.
        std::vector<int> fretPos;       // from string 1
        std::vector<int> barre;         // from string 1
        // The order is the reverse of fretPos, and the value is the finger plus one, with 0 for no
        // finger. In the open chord string 5 has finger 3, which gives 4 at the second place,
        // counted from string 6.
        std::vector<int> fingerPos;     // from the lowest string
    };
    const auto note = [] (int string, int fret, const std::string& extra = {})
    {
        return "<frame-note><string>" + std::to_string (string) + "</string><fret>" + std::to_string (fret) + "</fret>"
               + extra + "</frame-note>";
    };
    // In the barre case strings 6 and 1 carry the barre's start and stop. The barre array marks
    // just these two ends and leaves the strings between them at 0.
    const TCase cases[] = {
        {"open chord", note (5, 3, "<fingering>3</fingering>") + note (4, 2, "<fingering>2</fingering>") + note (3, 0)
                           + note (2, 1, "<fingering>1</fingering>") + note (1, 0),
         "", 0, {0, 1, 0, 2, 3, -1}, {0, 0, 0, 0, 0, 0}, {0, 4, 3, 0, 2, 0}},
        {"barre chord up the neck",
         note (6, 5, "<fingering>1</fingering><barre type=\"start\"/>") + note (5, 7, "<fingering>3</fingering>")
             + note (4, 7, "<fingering>4</fingering>") + note (3, 6, "<fingering>2</fingering>") + note (2, 5)
             + note (1, 5, "<barre type=\"stop\"/>"),
         "<first-fret>5</first-fret>", 4, {1, 1, 2, 3, 3, 1}, {1, 0, 0, 0, 0, 1}, {2, 4, 5, 3, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto harmony = "<harmony><root><root-step>C</root-step></root><kind>major</kind><frame>"
                             "<frame-strings>6</frame-strings><frame-frets>4</frame-frets>"
                             + c.firstFret + c.notes + "</frame></harmony>";
        auto tree = RoundOut (One (harmony + Note ("C", 5, 4, "whole")));
        ASSERT_TRUE (tree != nullptr);
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE (pass == 0 ? "imported" : "read again");
            const auto frames = Items (0, 0, ItemType::kGuitarFrame);
            ASSERT_EQ (frames.size(), 1u);
            const auto& f = *static_cast<const CGuitarFrame*> (frames[0]);
            // A chord symbol that comes with a frame shows its diagram. The same field decides in
            // the export whether the frame is written, so losing it would lose the diagram on the
            // second reading.
            EXPECT_EQ (f.alwaysShow, 1);
            EXPECT_EQ (f.numStrings, 6);
            EXPECT_EQ (f.numFrets, 4);
            EXPECT_EQ (f.startFret, c.startFret);
            // The fields are plain arrays, so six elements are copied into a vector, which can be
            // compared as a whole and printed when it differs.
            EXPECT_EQ (std::vector<int> (f.fretPos, f.fretPos + 6), c.fretPos);
            EXPECT_EQ (std::vector<int> (f.barre, f.barre + 6), c.barre);
            EXPECT_EQ (std::vector<int> (f.fingerPos, f.fingerPos + 6), c.fingerPos);
            if (pass == 1)
                break;
            ASSERT_EQ (FindAll (*tree, "frame").size(), 1u);
            ASSERT_EQ (Import (text), kImportOk);
        }
    }
}

// Harp pedals: each pedal-tuning sets its pedal (flat, natural or sharp) of a pedal
// diagram on the direction's side of the staff; the export writes all seven back.
TEST_F (ExportTest, HarpPedalsAreADiagramAndAreWrittenBack)
{
    // The pedals are listed in the order of the instrument, D C B and then E F G A, and the item's
    // data uses the same order. The value is the alter: -1 flat, 0 natural and 1 sharp.
    const std::pair<const char*, int> tunings[] = {{"D", 0}, {"C", -1}, {"B", -1}, {"E", 0}, {"F", 0}, {"G", 1}, {"A", -1}};
    std::string pedals;
    for (const auto& [step, alter] : tunings)
        pedals += std::string ("<pedal-tuning><pedal-step>") + step + "</pedal-step><pedal-alter>" + std::to_string (alter)
                  + "</pedal-alter></pedal-tuning>";
    for (const bool below : {true, false})
    {
        SCOPED_TRACE (below ? "below" : "above");
        const auto direction = std::string ("<direction placement=\"") + (below ? "below" : "above")
                               + "\"><direction-type><harp-pedals>" + pedals + "</harp-pedals></direction-type></direction>";
        auto tree = RoundOut (One (direction + Note ("C", 5, 4, "whole")));
        ASSERT_TRUE (tree != nullptr);
        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE (pass == 0 ? "imported" : "read again");
            const auto harps = Items (0, 0, ItemType::kHarpPedal);
            ASSERT_EQ (harps.size(), 1u);
            const auto& harp = *static_cast<const CHarpPed*> (harps[0]);
            EXPECT_EQ (harp.pedalType, 0) << "a diagram";
            // The offset grows downwards: a diagram above the staff has a negative one, and one
            // below the staff lies beyond 400. Both comparisons run for each placement, so a value
            // between the two limits fails either way.
            EXPECT_EQ (harp.vOffset > 400, below);
            EXPECT_EQ (harp.vOffset < 0, ! below);
            EXPECT_EQ (std::vector<int> (harp.data, harp.data + 7), (std::vector<int> {0, -1, -1, 0, 0, 1, -1}));
            if (pass == 1)
                break;
            // The natural pedals are written too. All seven settings make up the diagram, so
            // leaving out an alter of 0 would lose three of them here.
            ASSERT_EQ (FindAll (*tree, "pedal-tuning").size(), 7u);
            ASSERT_EQ (Import (text), kImportOk);
        }
    }
}

// A key change cancels the old key's dropped accidentals where the file says so, and on
// the way to C major always; the export writes the cancel back.
TEST_F (ExportTest, KeyCancellationsAreReadAndWrittenBack)
{
    const auto key = [] (int fifths, const std::string& cancel = {})
    { return "<attributes><key>" + cancel + "<fifths>" + std::to_string (fifths) + "</fifths></key></attributes>"; };
    // The keys go from three sharps to one, to none and to two flats. The change in measure 2 asks
    // for a cancellation, measure 3 gets one because it leads to C, and measure 4 has none, as
    // there are no accidentals left to cancel.
    auto tree = RoundOut (Doc ({Measure ("1", "<attributes><divisions>1</divisions></attributes>" + key (3) + Note ("C", 5, 4, "whole"))
                                + Measure ("2", key (1, "<cancel location=\"before-barline\">3</cancel>") + Note ("C", 5, 4, "whole"))
                                + Measure ("3", key (0) + Note ("C", 5, 4, "whole"))
                                + Measure ("4", key (-2) + Note ("C", 5, 4, "whole"))}));
    ASSERT_TRUE (tree != nullptr);
    struct TBar
    {
        int cancel;
        bool beforeBar;
    };
    // The first measure's key is the staves' start key, not an item.
    const TBar bars[] = {{0, false}, {CKeySig::kCancelChanged, true}, {CKeySig::kCancelChanged, false}, {0, false}};
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE (pass == 0 ? "imported" : "read again");
        // Starts at the second measure, because the entry for the first is a placeholder: its key
        // is not looked up as an item.
        for (int b = 1; b < 4; ++b)
        {
            const auto sigs = Items (0, b, ItemType::kKeySig);
            ASSERT_EQ (sigs.size(), 1u) << "measure " << b + 1;
            const auto& sig = *static_cast<const CKeySig*> (sigs[0]);
            EXPECT_EQ (sig.CancelType(), bars[b].cancel) << "measure " << b + 1;
            EXPECT_EQ (sig.Has (CKeySig::kBeforeBar), bars[b].beforeBar) << "measure " << b + 1;
        }
        if (pass == 1)
            break;
        std::vector<std::string> cancels;
        for (const auto* c : FindAll (*tree, "cancel"))
            cancels.push_back (c->getAllSubText().toStdString() + " " + c->getStringAttribute ("location").toStdString());
        // A cancel names the key that ends: 3 in measure 2 and 1 in measure 3. The file said
        // nothing of the second one, which comes from the change to C and has no location, so its
        // entry ends in a space.
        EXPECT_EQ (cancels, (std::vector<std::string> {"3 before-barline", "1 "}));
        ASSERT_EQ (Import (text), kImportOk);
    }
}

namespace
{
// A transposing instrument's written notes and key sound at concert pitch in the score;
// the track keeps the transposition, so that the transposed view shows the file's notes,
// and the export writes them as the file did, with the transposition, from either view.
TEST_F (ExportTest, TransposingInstrumentsSoundAtConcertPitchAndAreWrittenAsTheyRead)
{
    struct TCase
    {
        const char* what;
        std::string transpose;
        // The transposition is written pitch minus sounding pitch, the opposite sign of the file's
        // values: a chromatic of -2 gives 2. An octave change counts twelve: the tenor saxophone
        // has 2 + 12 = 14 and the piccolo -12.
        int steps;                       // the track's transposition
        std::vector<int> concert;        // the pitches stored
        // The file writes two sharps for each instrument, and the sounding key follows from the
        // transposition: a tone lower is C major, 0; a fifth lower is one sharp, 8; a whole octave
        // leaves two sharps, 9.
        int concertKey;
        const char* diatonic, *chromatic, *octaves; // the export's transpose
    };
    const TCase cases[] = {
        {"clarinet in B flat", "<diatonic>-1</diatonic><chromatic>-2</chromatic>", 2, {62, 64}, 0, "-1", "-2", "<none>"},
        {"horn in F", "<diatonic>-4</diatonic><chromatic>-7</chromatic>", 7, {57, 59}, 8, "-4", "-7", "<none>"},
        {"tenor saxophone", "<diatonic>-1</diatonic><chromatic>-2</chromatic><octave-change>-1</octave-change>", 14,
         {50, 52}, 0, "-1", "-2", "-1"},
        {"piccolo", "<octave-change>1</octave-change>", -12, {76, 78}, 9, "<none>", "0", "1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const std::string attributes = "<attributes><divisions>1</divisions><key><fifths>2</fifths></key><transpose>"
                                       + c.transpose + "</transpose></attributes>";
        const auto body = "<harmony><root><root-step>E</root-step></root><kind>major</kind></harmony>"
                          + PitchNote ("E", 0, 4, 2, "half") + PitchNote ("F", 1, 4, 2, "half");
        // The second measure has no attributes of its own. Its D shows that the transposition
        // stays in force after the measure that gave it: 62 less the steps, or 60 for the
        // clarinet.
        ASSERT_EQ (Import (Doc ({Measure ("1", attributes + body) + Measure ("2", PitchNote ("D", 0, 4, 4, "whole"))})),
                   kImportOk);
        const auto& track = score->GetTracks()[0];
        EXPECT_EQ (track.transposeSteps, c.steps);
        EXPECT_FALSE (score->GetTransposed());
        std::vector<int> stored;
        for (auto* n : Notes (0, 0))
            stored.push_back (n->Head (0).pitch);
        EXPECT_EQ (stored, c.concert);
        int clef = 0, key = 0;
        score->GetTrkBar (0, 0)->GetClefKeyAtClock (1, 0, clef, key);
        EXPECT_EQ (key, c.concertKey);
        ASSERT_EQ (Notes (0, 1).size(), 1u);
        EXPECT_EQ (Notes (0, 1)[0]->Head (0).pitch, 62 - c.steps);

        // Concert pitch is tried first and the toggle then stays on for the second round, so the
        // order of the two values matters. The export has to give the same result each time,
        // without adding the transposition twice or leaving it out.
        for (const bool transposedView : {false, true})
        {
            SCOPED_TRACE (transposedView ? "written from the transposed view" : "written from concert pitch");
            if (transposedView)
            {
                score->ToggleTransposed();
                // The view changes the pitches held by the notes and not just their drawing: the
                // same heads now read 64 and 66, the E and F sharp of the file, for each
                // instrument.
                std::vector<int> shown;
                for (auto* n : Notes (0, 0))
                    shown.push_back (n->Head (0).pitch);
                EXPECT_EQ (shown, (std::vector<int> {64, 66})) << "the transposed view shows the file's notes";
            }
            auto tree = Out();
            ASSERT_TRUE (tree != nullptr);
            const auto measures = FindAll (*tree, "measure");
            ASSERT_EQ (measures.size(), 2u);
            EXPECT_EQ (Pitches (*measures[0]), (std::vector<std::string> {"E <none> 4", "F 1 4"}));
            EXPECT_EQ (Pitches (*measures[1]), (std::vector<std::string> {"D <none> 4"}));
            const auto fifths = FindAll (*measures[0], "fifths");
            ASSERT_EQ (fifths.size(), 1u);
            EXPECT_EQ (fifths[0]->getAllSubText(), "2");
            const auto transpose = FindAll (*tree, "transpose");
            ASSERT_EQ (transpose.size(), 1u);
            // The export writes the octave apart from the remainder: 14 steps become a chromatic
            // of -2 with an octave change of -1. The piccolo has an octave alone, so its chromatic
            // is 0 and the diatonic element is left out.
            EXPECT_EQ (ChildText (*transpose[0], "diatonic"), juce::String (c.diatonic));
            EXPECT_EQ (ChildText (*transpose[0], "chromatic"), juce::String (c.chromatic));
            EXPECT_EQ (ChildText (*transpose[0], "octave-change"), juce::String (c.octaves));
            const auto roots = FindAll (*tree, "root-step");
            ASSERT_EQ (roots.size(), 1u);
            EXPECT_EQ (roots[0]->getAllSubText(), "E") << "the chord symbol as the part reads it";
            // Read again, the export sounds as the file did.
            CScore again;
            // A separate score is used, because the next round still needs the one under test.
            // What it holds is compared with the concert pitches, even when the text came from the
            // transposed view.
            ASSERT_EQ (ImportMusicXmlBytes (again, text.data(), text.size(), false, "again"), kImportOk);
            std::vector<int> back;
            for (auto* it = again.GetTrkBar (0, 0)->Items().FirstLive(); it != nullptr;
                 it = again.GetTrkBar (0, 0)->Items().NextLive (it))
                if (it->GetType() == ItemType::kNote)
                    back.push_back (static_cast<CNote*> (it)->Head (0).pitch);
            EXPECT_EQ (back, c.concert);
            for (auto* it = again.GetTrkBar (0, 0)->Items().FirstLive(); it != nullptr;
                 it = again.GetTrkBar (0, 0)->Items().NextLive (it))
                if (it->GetType() == ItemType::kGuitarFrame)
                    EXPECT_EQ (static_cast<CGuitarFrame*> (it)->root % 12, (4 - c.steps % 12 + 12) % 12) << "its sound";
        }
    }
}

// A part whose instrument changes its transposition: each measure sounds by the
// transposition in force there (the corpus file's E flat clarinet, then B flat clarinet,
// in B flat major throughout).
TEST_F (ExportTest, AChangeOfTranspositionMovesTheMeasuresAfterIt)
{
    const auto file = MusicXmlCorpus().getChildFile ("72c-TransposingInstruments-Change.xml");
    // The corpus is not part of what the test brings along, so its absence skips the test and does
    // not fail it.
    if (! file.existsAsFile())
        GTEST_SKIP() << "no corpus file " << file.getFullPathName();
    // Opening a MusicXML file through the score file class needs the importer to be installed. It
    // is taken out again right after the opening, so that it does not stay behind for the tests
    // that follow.
    InstallMusicXmlImport();
    score = std::make_unique<CScore>();
    ASSERT_EQ (CScoreFile::Open (*score, file), kOpenOk);
    SetMusicXmlImporter ({});
    for (int b = 0; b < 3; ++b)
    {
        SCOPED_TRACE ("measure " + std::to_string (b + 1));
        const auto notes = Notes (0, b);
        ASSERT_EQ (notes.size(), 1u);
        // Each measure writes a C4, 60. The E flat clarinet sounds three semitones higher, 63, and
        // the B flat clarinet two lower, 58.
        EXPECT_EQ (notes[0]->Head (0).pitch, b == 0 ? 63 : 58);
        int clef = 0, key = 0;
        score->GetTrkBar (0, b)->GetClefKeyAtClock (1, 0, clef, key);
        EXPECT_EQ (key, 2) << "B flat major";
    }
    EXPECT_EQ (score->GetTracks()[0].transposeSteps, -3) << "the first instrument's";
    // The track holds the first transposition itself and a list for the later ones: from measure
    // index 1 on the steps are 2. An instrument that does not change would need no entry.
    EXPECT_EQ (score->GetTracks()[0].transpositionChanges, (std::vector<TTranspositionChange> {{1, 2}}));

    // Saved and opened again, each measure is written with its own instrument's
    // transposition, from either view.
    juce::TemporaryFile saved (".kntx");
    ASSERT_TRUE (CScoreFile::SaveXml (*score, saved.getFile().getFullPathName()).wasOk());
    // A fresh score is opened from the saved file, so the checks that follow see what the file
    // holds and nothing left in memory.
    score = std::make_unique<CScore>();
    ASSERT_EQ (CScoreFile::Open (*score, saved.getFile()), kOpenOk);
    EXPECT_EQ (score->GetTracks()[0].transpositionChanges, (std::vector<TTranspositionChange> {{1, 2}}));
    for (const bool transposedView : {false, true})
    {
        SCOPED_TRACE (transposedView ? "written from the transposed view" : "written from concert pitch");
        // The toggle has to treat the measures differently, the first by -3 and the others by 2,
        // to arrive at the same written C in all three.
        if (transposedView)
            score->ToggleTransposed();
        auto tree = Out();
        ASSERT_TRUE (tree != nullptr);
        const auto measures = FindAll (*tree, "measure");
        ASSERT_EQ (measures.size(), 3u);
        std::vector<std::string> written, keys, transpositions;
        for (auto* m : measures)
        {
            for (const auto& p : Pitches (*m))
                written.push_back (p);
            for (auto* f : FindAll (*m, "fifths"))
                keys.push_back (f->getAllSubText().toStdString());
            for (auto* t : FindAll (*m, "transpose"))
                transpositions.push_back ((ChildText (*t, "diatonic") + " " + ChildText (*t, "chromatic")).toStdString());
        }
        EXPECT_EQ (written, (std::vector<std::string> {"C <none> 4", "C <none> 4", "C <none> 4"}));
        // There are two keys and two transpositions for three measures, because the third changes
        // neither. The sounding key stays B flat major, yet the written key changes with the
        // instrument and has to be stated again in measure 2.
        EXPECT_EQ (keys, (std::vector<std::string> {"1", "0"})) << "G major for the E flat clarinet, then C major";
        EXPECT_EQ (transpositions, (std::vector<std::string> {"2 3", "-1 -2"}));
        CScore again;
        ASSERT_EQ (ImportMusicXmlBytes (again, text.data(), text.size(), false, "again"), kImportOk);
        for (int b = 0; b < 3; ++b)
            for (auto* it = again.GetTrkBar (0, b)->Items().FirstLive(); it != nullptr;
                 it = again.GetTrkBar (0, b)->Items().NextLive (it))
                if (it->GetType() == ItemType::kNote)
                    EXPECT_EQ (static_cast<CNote*> (it)->Head (0).pitch, b == 0 ? 63 : 58) << "measure " << b + 1;
    }
}

// A B-flat clarinet's part reads a D where it sounds C: the track's transposition is
// written minus sounding (+2), in the score file as in the MusicXML file. Saved and opened
// again, from either view, it sounds and is written as it was.
TEST_F (ExportTest, ASavedBFlatClarinetKeepsItsSoundingPitch)
{
    const std::string attributes = "<attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                                   "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose></attributes>";
    // The import is repeated for each view, as the loop replaces the score with the one that was
    // saved and opened.
    for (const bool transposedView : {false, true})
    {
        SCOPED_TRACE (transposedView ? "saved transposed" : "saved at concert pitch");
        ASSERT_EQ (Import (Doc ({Measure ("1", attributes + PitchNote ("D", 0, 4, 4, "whole"))})), kImportOk);
        if (transposedView)
            score->ToggleTransposed();
        juce::TemporaryFile saved (".kntx");
        ASSERT_TRUE (CScoreFile::SaveXml (*score, saved.getFile().getFullPathName()).wasOk());
        score = std::make_unique<CScore>();
        ASSERT_EQ (CScoreFile::Open (*score, saved.getFile()), kOpenOk);
        const auto& track = score->GetTracks()[0];
        EXPECT_EQ (track.transposeSteps, 2);
        ASSERT_EQ (Notes (0, 0).size(), 1u);
        const int stored = Notes (0, 0)[0]->Head (0).pitch;
        // The file keeps the view it was saved in: the stored pitch is the written D, 62, when it
        // was saved transposed and the sounding C, 60, otherwise.
        EXPECT_EQ (stored, transposedView ? 62 : 60);
        // The offset leads from the stored pitch to the sounding one in either view: it has to be
        // 0 at concert pitch and -2 in the transposed view for both sums to give 60.
        EXPECT_EQ (stored + track.GetTransposeOffset(), 60) << "it sounds C";
        auto tree = Out();
        ASSERT_TRUE (tree != nullptr);
        EXPECT_EQ (Pitches (*FindAll (*tree, "measure")[0]), (std::vector<std::string> {"D <none> 4"}));
        const auto transpose = FindAll (*tree, "transpose");
        ASSERT_EQ (transpose.size(), 1u);
        EXPECT_EQ (ChildText (*transpose[0], "chromatic"), "-2");
    }
}
} // namespace

// A clef within a measure is written where it stands, and the clef of the next measure's
// start after it: the notes read back on the same lines (46c, 42b).
TEST_F (ExportTest, AClefWithinAMeasureIsWrittenWhereItStands)
{
    // The element has attributes of its own, so it can stand between two notes as well as at the
    // start of a measure.
    const auto clef = [] (const char* sign, int line)
    { return "<attributes><clef><sign>" + std::string (sign) + "</sign><line>" + std::to_string (line) + "</line></clef></attributes>"; };
    const auto doc = Doc ({Measure ("1", "<attributes><divisions>1</divisions></attributes>" + PitchNote ("C", 0, 4, 2, "half")
                                             + clef ("F", 4) + PitchNote ("C", 0, 3, 2, "half"))
                           + Measure ("2", PitchNote ("D", 0, 3, 4, "whole"))
                           + Measure ("3", clef ("G", 2) + PitchNote ("E", 0, 4, 4, "whole"))});
    // Takes the score as an argument, so that the same walk serves the imported score and the one
    // read from the export. It collects the first head of each live note, measure by measure.
    const auto positions = [] (CScore& s)
    {
        std::vector<int> out;
        for (int b = 0; b < s.GetBars().Count(); ++b)
            for (auto* it = s.GetTrkBar (0, b)->Items().FirstLive(); it != nullptr; it = s.GetTrkBar (0, b)->Items().NextLive (it))
                if (it->GetType() == ItemType::kNote)
                    out.push_back (static_cast<CNote*> (it)->Head (0).sPos);
        return out;
    };
    const auto tree = RoundOut (doc);
    ASSERT_TRUE (tree != nullptr);
    const auto before = positions (*score);
    // A position counts steps from the middle line, which is B4 under the treble clef and D3 under
    // the bass clef. C4 is six steps below the one, -6, and C3 one below the other, -1. The D in
    // measure 2 gives 0 only if the bass clef lasts across the barline.
    EXPECT_EQ (before, (std::vector<int> {-6, -1, 0, -4})) << "C4 under the treble clef, C3 and D3 under the bass clef, E4";
    std::vector<std::string> clefs;
    for (const auto* m : FindAll (*tree, "measure"))
        for (const auto* c : FindAll (*m, "clef"))
            clefs.push_back (m->getStringAttribute ("number").toStdString() + " " + ChildText (*c, "sign").toStdString()
                             + ChildText (*c, "line").toStdString());
    // The treble clef in measure 1 is the starting clef, written although the file gave none.
    // Measure 2 has no entry, because the clef of the measure before simply goes on.
    EXPECT_EQ (clefs, (std::vector<std::string> {"1 G2", "1 F4", "3 G2"}));
    CScore again;
    ASSERT_EQ (ImportMusicXmlBytes (again, text.data(), text.size(), false, "again"), kImportOk);
    // Equal positions mean that the clefs took effect at the same notes. A clef written at the
    // measure's start instead of between the halves would move the first C.
    EXPECT_EQ (positions (again), before);
}
