// Octave shifts, segni and pedal marks of the MusicXML import.

#include "ImportTestSupport.h"

#include "items/Dynamic.h"
#include "items/Jumper.h"
#include "items/Hairpin.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/Symbol.h"
#include "items/Tempo.h"
#include "items/Tie.h"
#include "model/TrkBar.h"

#include "render/MusicGlyphs.h"

#include <algorithm>
#include <array>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Wraps a measure body into a document of one part with one measure. The attributes go in front of
// the body because the divisions must be known before the first duration is read; with the default
// of 2, a duration of 1 is an eighth and an offset of 1 moves a direction by an eighth.
std::string One (const std::string& body, const std::string& attributes = "<attributes><divisions>2</divisions></attributes>")
{
    return Doc ({ Measure ("1", attributes + body) });
}

// The type follows MusicXML, where it names the way the notation is moved from the sound: "down"
// is the 8va, with notes written lower than they sound, and "up" is the 8vb. The size is 8 for one
// octave and 15 for two. The offset counts in divisions and may be negative; zero leaves the
// element out, so the direction takes effect where it stands.
std::string Shift (const std::string& type, int size = 8, int offset = 0, int number = 1)
{
    return "<direction><direction-type><octave-shift type=\"" + type + "\" size=\"" + std::to_string (size)
           + "\" number=\"" + std::to_string (number) + "\"/></direction-type>"
           + (offset != 0 ? "<offset>" + std::to_string (offset) + "</offset>" : std::string()) + "</direction>";
}

// Eighth notes at divisions 2.
std::string Eighth (const std::string& step, int octave, const std::string& extra = {})
{
    return Note (step, octave, 1, "eighth", extra);
}

// The file gives sounding pitches: under an ottava each note is stored at its written
// pitch, which the ottava sounds again; a stop placed before or after the last note it
// covers, or a later shift starting, ends the shift where the notes say.
TEST_F (ImportTest, NotesUnderAnOctaveShiftKeepTheirWrittenPitch)
{
    // One row of the table: a measure body and what the import must make of it. The label goes
    // into the failure messages, since the cases share one loop.
    struct TCase
    {
        // Label of the case, printed when one of its checks fails.
        const char* what;
        std::string body;
        std::vector<int> pitches; // written pitches of the measure's notes, in order
        // Listed in ascending order, because the kinds found are sorted before the comparison. 0
        // is the 8va, 1 the 8vb, and 2 and 3 are the two-octave pair.
        std::vector<int> kinds;   // kinds of the ottavas made
    };
    // In the second case the stop stands before D6 but its offset of 1 carries it past that
    // eighth, so the sounding 84 and 86 are stored as 72 and 74, and E5 keeps 76. In the fifth,
    // the 8va's stop would by its offset reach over C3 and the 8vb's start would reach back over
    // C6; the notes must still divide cleanly, 84 becoming 72 and 48 becoming 60. Size 27 fits no
    // ottava, so C6 keeps its sounding 84 and no item is made.
    const std::vector<TCase> cases = {
        { "8va, stop after its note", Eighth ("C", 5) + Shift ("down") + Eighth ("C", 6) + Eighth ("D", 6) + Shift ("stop") + Eighth ("E", 5),
          { 72, 72, 74, 76 }, { 0 } },
        { "8va, stop before its last note with an offset into it",
          Shift ("down", 8, -1) + Eighth ("C", 6) + Shift ("stop", 8, 1) + Eighth ("D", 6) + Eighth ("E", 5),
          { 72, 74, 76 }, { 0 } },
        { "8vb", Shift ("up") + Eighth ("C", 3) + Shift ("stop") + Eighth ("C", 4), { 60, 60 }, { 1 } },
        { "15ma and 15mb", Shift ("down", 15) + Eighth ("C", 7) + Shift ("stop", 15) + Shift ("up", 15) + Eighth ("C", 2) + Shift ("stop", 15),
          { 72, 60 }, { 2, 3 } },
        { "a later shift takes over from an earlier stop's offset",
          Shift ("down", 8, -1) + Eighth ("C", 6) + Shift ("stop", 8, 1) + Shift ("up", 8, -1) + Eighth ("C", 3)
              + Shift ("stop", 8, 1),
          { 72, 60 }, { 0, 1 } },
        { "a size without an ottava is ignored", Shift ("down", 27) + Eighth ("C", 6) + Shift ("stop", 27), { 84 }, {} },
        { "a shift left open ends with the part", Eighth ("C", 5) + Shift ("down") + Eighth ("C", 6), { 72, 72 }, { 0 } },
    };
    for (const auto& c : cases)
    {
        // A failed import ends the whole test here, as the checks after it would look at a score
        // that does not belong to this case.
        ASSERT_EQ (Import (One (c.body)), kImportOk) << c.what;
        const auto notes = Notes();
        // Must be an assertion that stops, because the loop below indexes the expected pitches by
        // the note's number.
        ASSERT_EQ (notes.size(), c.pitches.size()) << c.what;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_EQ (notes[i]->Head (0).pitch, c.pitches[i]) << c.what << ", note " << i;
            // Treble clef: middle C stands 6 steps below the middle line.
            const int step = c.pitches[i] % 12, octave = c.pitches[i] / 12 - 1;
            // Maps a semitone within the octave to its letter, C as 0 up to B as 6; a black key
            // shares the letter below it, which is enough here as the cases use natural notes.
            // Pitch 72 has semitone 0 in octave 5, giving -6 + 0 + 7 = 1, one step above the
            // middle line. The position is thus checked against the written pitch, not the
            // sounding one.
            const int steps[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
            EXPECT_EQ (notes[i]->Head (0).sPos, -6 + steps[step] + (octave - 4) * 7) << c.what << ", note " << i;
        }
        std::vector<int> kinds;
        for (auto* o : Items (0, 0, ItemType::kOttava))
            kinds.push_back (static_cast<COttava*> (o)->OttavaType());
        // The order in which the cell holds its items is not part of what is tested, so it is
        // taken out by sorting.
        std::sort (kinds.begin(), kinds.end());
        EXPECT_EQ (kinds, c.kinds) << c.what;
    }
}

// Covers what one measure cannot show: the shift has to stay in force over the barline, the
// ottava's end is counted in the measure where it stops, and a tie between two shifted notes must
// be stored with the written pitch, or it would not match the heads it joins.
TEST_F (ImportTest, AnOttavaSpansItsNotesAcrossMeasuresAndItsTiesFollow)
{
    // Gives both the sounding tie and the drawn one, as a file does; the sound element stands
    // before the notations.
    const auto tie = [] (const char* type) {
        return std::string ("<tie type=\"") + type + "\"/><notations><tied type=\"" + type + "\"/></notations>";
    };
    const std::string first = "<attributes><divisions>2</divisions></attributes>" + Shift ("down") + Eighth ("C", 6)
                              + Note ("G", 6, 6, "half", "<dot/>" + tie ("start"));
    // The stop stands after the tied G6 and before G4, so it falls a quarter into the measure, at
    // clock 480, with G6 still covered and G4 free.
    const std::string second = Note ("G", 6, 2, "quarter", tie ("stop")) + Shift ("stop") + Eighth ("G", 4);
    ASSERT_EQ (Import (Doc ({ Measure ("1", first) + Measure ("2", second) })), kImportOk);
    const auto ottavas = Items (0, 0, ItemType::kOttava);
    ASSERT_EQ (ottavas.size(), 1u);
    const auto& ottava = *static_cast<COttava*> (ottavas[0]);
    // The span counts measures beyond the first: 1 means that it ends in the next one.
    EXPECT_EQ (ottava.GetBarSpan (kUnplacedContext), 1);
    // What the ottava adds to a written pitch to get the sound: the G6 stored as 79 sounds as 91.
    EXPECT_EQ (ottava.pitchOffset, 12);
    // The end is the last clock still covered. The stop is at 480, where G4 begins; an end of 480
    // would take in that note and raise it by an octave.
    EXPECT_EQ (ottava.endClock, 479) << "the note at the stop sounds as written";
    // Vertical offsets grow downwards, so a place above the staff is negative.
    EXPECT_LT (ottava.vOffset, -200) << "above the staff";
    const auto firstNotes = Notes (0, 0), secondNotes = Notes (0, 1);
    ASSERT_EQ (firstNotes.size(), 2u);
    ASSERT_EQ (secondNotes.size(), 2u);
    EXPECT_EQ (secondNotes[0]->Head (0).pitch, 91 - 12) << "the shift goes on in the next measure";
    EXPECT_EQ (secondNotes[1]->Head (0).pitch, 67) << "and ends at its stop";
    const auto ties = Items (0, 0, ItemType::kTie);
    ASSERT_EQ (ties.size(), 1u);
    EXPECT_EQ (static_cast<CTie*> (ties[0])->GetPitch(), 91 - 12) << "the tie leaves the written head";
    EXPECT_TRUE (firstNotes[1]->Head (0).TieOut());
}
// Segno and coda are looked up among the items of the measure, not of a track's cell. Each must
// land in the measure whose direction names it, which is why the first measure is checked to be
// empty and the sign's type is checked along with the count.
TEST_F (ImportTest, ASegnoOfADirectionMarksItsMeasure)
{
    const std::string segno = "<direction><direction-type><segno/></direction-type></direction>";
    const std::string coda = "<direction><direction-type><coda/></direction-type></direction>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Note ("C", 4, 4, "whole")) + Measure ("2", segno + Note ("C", 4, 4, "whole"))
                              + Measure ("3", coda + Note ("C", 4, 4, "whole")) })),
               kImportOk);
    EXPECT_TRUE (BarItems (0, ItemType::kTextJumper).empty());
    const auto second = BarItems (1, ItemType::kTextJumper);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_EQ (static_cast<CTextJumper*> (second[0])->jumpType, CJumper::kSegno);
    const auto third = BarItems (2, ItemType::kTextJumper);
    ASSERT_EQ (third.size(), 1u);
    EXPECT_EQ (static_cast<CTextJumper*> (third[0])->jumpType, CJumper::kCoda);
}

// The extra attributes are pasted straight after the closing quote of the type, so a caller's
// string must begin with a space, as in " line=\"yes\"".
std::string Pedal (const std::string& type, const std::string& attributes = {})
{
    return "<direction placement=\"below\"><direction-type><pedal type=\"" + type + "\"" + attributes
           + "/></direction-type></direction>";
}

// A pedal without a line is drawn by its signs: "Ped." going down, the star coming up, and
// both at a change; each sign presses or releases the sustain controller.
TEST_F (ImportTest, PedalsWithoutALineAreMarkedByTheirSigns)
{
    // A pedal with no line attribute and one that says "no" must give the same result, so both run
    // through the same checks.
    for (const std::string line : { "", " line=\"no\"" })
    {
        // Start, change and stop stand before the first quarter, before the third and after the
        // fourth, which puts them at clocks 0, 960 and 1920 with 480 clocks to a quarter.
        const std::string body = Pedal ("start", line) + Note ("C", 4, 1, "quarter") + Note ("D", 4, 1, "quarter")
                                 + Pedal ("change", line) + Note ("E", 4, 1, "quarter") + Note ("F", 4, 1, "quarter")
                                 + Pedal ("stop", line);
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + body) + Measure ("2", Note ("C", 4, 4, "whole")) })), kImportOk);
        EXPECT_TRUE (Items (0, 0, ItemType::kPedal).empty()) << "no line" << line;
        std::vector<std::array<int, 3>> signs; // clock, glyph, controller value
        // The star at 1920 stands at the very end of the measure. It has to be found in this first
        // cell, not moved to the start of the next measure.
        for (auto* it : Items (0, 0, ItemType::kSymbol))
        {
            const auto& symbol = *static_cast<CSymbol*> (it);
            EXPECT_TRUE (symbol.IsMusicChar());
            EXPECT_EQ (symbol.GetMidiController(), 64 + 1) << "the sustain controller, kept as number + 1";
            EXPECT_GT (symbol.vOffset, 200) << "below the staff";
            signs.push_back ({ symbol.clock, symbol.data, symbol.GetMidiControllerValue() });
        }
        // Sorts by clock, then by glyph, so the result does not depend on the order of the items
        // in the cell.
        std::sort (signs.begin(), signs.end());
        // The change at 960 gives two signs at one clock. Their order in this list comes from the
        // glyph codes in the sort and says nothing of which one is played first.
        const std::vector<std::array<int, 3>> expected = {
            { 0, Glyph::keyboardPedalPed, 127 },   { 960, Glyph::keyboardPedalPed, 127 },
            { 960, Glyph::keyboardPedalUp, 0 },    { 1920, Glyph::keyboardPedalUp, 0 } };
        EXPECT_EQ (signs, expected) << line;
    }
}

// Follows a pedal line over a barline with a change in each measure, then imports two shorter
// lines to tell the kinds apart: a line with the sign keeps that kind even when it has changes, a
// line without sign or change is a bracket, and a change without the sign makes it notched.
TEST_F (ImportTest, APedalLineKeepsItsSignAndChangePoints)
{
    const std::string line = " line=\"yes\"";
    const std::string first = Pedal ("start", line + " sign=\"yes\"") + Note ("C", 4, 1, "quarter") + Note ("D", 4, 1, "quarter")
                              + Pedal ("change", line) + Note ("E", 4, 2, "half");
    const std::string second = Note ("F", 4, 1, "quarter") + Pedal ("change", line) + Note ("G", 4, 1, "quarter")
                               + Pedal ("stop", line) + Note ("A", 4, 2, "half");
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + first) + Measure ("2", second) })), kImportOk);
    // The item is kept in the cell where the pedal starts; the changes and the stop add to it and
    // make no items of their own, so one pedal is expected for the whole passage.
    const auto pedals = Items (0, 0, ItemType::kPedal);
    ASSERT_EQ (pedals.size(), 1u);
    const auto& pedal = *static_cast<CPedal*> (pedals[0]);
    EXPECT_EQ (pedal.bendKind, CPedal::kWithSign);
    EXPECT_TRUE (Items (0, 0, ItemType::kSymbol).empty()) << "a line has no separate signs";
    // Change points and the end stand at the notes there, once the measures are spaced.
    ASSERT_EQ (pedal.PointCount(), 2);
    const auto firstNotes = Notes (0, 0), secondNotes = Notes (0, 1);
    ASSERT_EQ (firstNotes.size(), 3u);
    ASSERT_EQ (secondNotes.size(), 3u);
    // A point's slot is counted from the pedal's own slot, not from the start of the measure, so
    // the pedal's slot is taken off the note's. The first change stands before E, the third note.
    EXPECT_EQ (pedal.GetPoint (0)->slot, firstNotes[2]->slot - pedal.slot);
    // Across a barline a point goes on counting, with 1024 slots for each measure passed. The
    // second change stands before G, the second note of the next measure.
    EXPECT_EQ (pedal.GetPoint (1)->slot, 1024 + secondNotes[1]->slot - pedal.slot) << "a measure on";
    EXPECT_EQ (pedal.endBar, 1);
    // Unlike the points, the end is counted from the start of its own measure, with the measure
    // given apart in endBar, so it equals the slot of the A after the stop with nothing taken off.
    EXPECT_EQ (pedal.endSlot, secondNotes[2]->slot);
    // A line without the sign is the plain bracket.
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Pedal ("start", line) + Note ("C", 4, 4, "whole") + Pedal ("stop", line)) })),
               kImportOk);
    ASSERT_EQ (Items (0, 0, ItemType::kPedal).size(), 1u);
    EXPECT_EQ (static_cast<CPedal*> (Items (0, 0, ItemType::kPedal)[0])->bendKind, CPedal::kBracket);
    // Without the sign but with a change, the line shows its notch; it runs level (its end at
    // the start's height: it slanted into the staff when the end kept height 0).
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Pedal ("start", line) + Note ("C", 4, 2, "half") + Pedal ("change", line)
                                                + Note ("D", 4, 2, "half") + Pedal ("stop", line)) })),
               kImportOk);
    ASSERT_EQ (Items (0, 0, ItemType::kPedal).size(), 1u);
    const auto& changed = *static_cast<CPedal*> (Items (0, 0, ItemType::kPedal)[0]);
    // The one change point turns the bracket into the notched kind; the file has no attribute that
    // asks for it.
    EXPECT_EQ (changed.bendKind, CPedal::kNotched);
    EXPECT_EQ (changed.PointCount(), 1);
    EXPECT_GT (changed.startVOffset, 0) << "below the staff";
    EXPECT_EQ (changed.endVOffset, changed.startVOffset);
}

// Every part repeats the measure's barlines and marks; the measure holds each once, while
// one part's own marks at one place all stay.
TEST_F (ImportTest, MeasureMarksThatEveryPartRepeatsAreMadeOnce)
{
    // The metronome text is kept apart from the part because the second import uses it again
    // beside a tempo given in words.
    const std::string metronome =
        "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>90</per-minute></metronome></direction-type></direction>";
    // Holds one of each mark that belongs to the measure and not to a track: tempo, segno, coda
    // and endings. The second segno sits inside a barline element, not in a direction, so both
    // ways of writing it are covered.
    const std::string part = Measure ("1", kDivisions + metronome
                                               + "<direction><direction-type><segno/></direction-type></direction>"
                                                 "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>"
                                               + Note ("C", 4, 4, "whole")
                                               + "<barline><ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\"/></barline>")
                             + Measure ("2", "<direction><direction-type><coda/></direction-type></direction>"
                                             "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>"
                                             + Note ("C", 4, 4, "whole")
                                             + "<barline><segno/><ending number=\"2\" type=\"discontinue\"/></barline>");
    // Three equal parts: an import that took every part's marks as they come would hold three
    // endings and three tempo marks where one is expected.
    ASSERT_EQ (Import (Doc ({ part, part, part })), kImportOk);
    EXPECT_EQ (BarItems (0, ItemType::kEnding).size(), 1u);
    EXPECT_EQ (BarItems (1, ItemType::kEnding).size(), 1u);
    EXPECT_EQ (BarItems (0, ItemType::kTextJumper).size(), 1u) << "one segno";
    // Two signs of different type in one measure must both stay; being text jumpers in the same
    // measure does not make them repeats of each other.
    EXPECT_EQ (BarItems (1, ItemType::kTextJumper).size(), 2u) << "one coda and one segno";
    EXPECT_EQ (BarItems (0, ItemType::kTempo).size(), 1u);
    // Two tempo marks of one part at one place are both kept.
    const std::string words = "<direction><direction-type><words>Allegro</words></direction-type><sound tempo=\"120\"/></direction>";
    // The counterpart: a single part with two tempo marks at the same clock. A rule that dropped
    // marks by type and place alone would pass the checks above and lose one of these.
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + words + metronome + Note ("C", 4, 4, "whole")) })), kImportOk);
    EXPECT_EQ (BarItems (0, ItemType::kTempo).size(), 2u);
}

// A tempo mark's figure number draws in a font of a real size, whether the mark came from
// a metronome element or from words with a sounding tempo.
TEST_F (ImportTest, TempoMarksNumberTheirFigureInARealFont)
{
    const std::string metronome =
        "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>90</per-minute></metronome></direction-type></direction>";
    const std::string words = "<direction><direction-type><words>Allegro</words></direction-type><sound tempo=\"120\"/></direction>";
    // Both ways to a tempo mark run through the same checks, as the number's font must be set on
    // either one.
    for (const auto& direction : { metronome, words })
    {
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + direction + Note ("C", 4, 4, "whole")) })), kImportOk);
        const auto marks = BarItems (0, ItemType::kTempo);
        ASSERT_EQ (marks.size(), 1u) << direction;
        const auto& mark = *static_cast<const CTempo*> (marks[0]);
        EXPECT_GT (mark.metroFont.size, 0) << direction;
        EXPECT_GE (mark.metroFont.family, 0) << direction;
    }
}

// A metronome mark keeps the file's beats per minute of its own figure: a dotted quarter
// at 100 shows 100 (and plays 150 quarter notes a minute), a half at 60 shows 60.
TEST_F (ImportTest, MetronomeMarksKeepTheBeatsPerMinuteOfTheirFigure)
{
    // A beat unit with or without a dot and the number the file gives for it.
    struct Case
    {
        const char* unit;
        bool dot;
        int perMinute;
    };
    // The units differ from a plain quarter in three of the four cases, so a mark that stored the
    // rate in quarters would show a wrong number: the dotted quarter would give 150, the half 120
    // and the eighth 66.
    for (const auto& c : { Case { "quarter", true, 100 }, Case { "half", false, 60 }, Case { "eighth", false, 132 },
                           Case { "quarter", false, 90 } })
    {
        const std::string metronome = std::string ("<direction><direction-type><metronome><beat-unit>") + c.unit
                                      + "</beat-unit>" + (c.dot ? "<beat-unit-dot/>" : "") + "<per-minute>"
                                      + std::to_string (c.perMinute) + "</per-minute></metronome></direction-type></direction>";
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + metronome + Note ("C", 4, 4, "whole")) })), kImportOk);
        const auto marks = BarItems (0, ItemType::kTempo);
        ASSERT_EQ (marks.size(), 1u) << c.unit;
        const auto& mark = *static_cast<const CTempo*> (marks[0]);
        // The value is kept in hundredths of a beat a minute, counted in the mark's own unit: 100
        // dotted quarters are stored as 10000.
        EXPECT_EQ (mark.displayedValue, c.perMinute * 100) << c.unit << (c.dot ? " dotted" : "");
        EXPECT_EQ (mark.FigureText(), juce::String (c.perMinute)) << c.unit;
    }
}

// A metronome mark of two beat units is a metric modulation: it shows note = note, and
// without a tempo of its own it plays on from the tempo before it (a dotted quarter at 100
// before "dotted quarter = dotted half" makes the dotted half last as long, 300 quarters
// a minute, 200 dotted quarters).
TEST_F (ImportTest, AMetronomeMarkOfTwoBeatUnitsShowsNoteEqualsNote)
{
    const std::string first =
        "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/><per-minute>100</per-minute>"
        "</metronome></direction-type></direction>";
    // The modulation carries no per-minute, so its speed can come from the mark in the measure
    // before and nowhere else. The parentheses are asked for here to check that they are kept as
    // well.
    const std::string modulation =
        "<direction><direction-type><metronome parentheses=\"yes\"><beat-unit>quarter</beat-unit><beat-unit-dot/>"
        "<beat-unit>half</beat-unit><beat-unit-dot/></metronome></direction-type></direction>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + first + Note ("C", 4, 4, "whole"))
                              + Measure ("2", modulation + Note ("C", 4, 4, "whole")) })),
               kImportOk);
    const auto marks = BarItems (1, ItemType::kTempo);
    ASSERT_EQ (marks.size(), 1u);
    const auto& mark = *static_cast<const CTempo*> (marks[0]);
    EXPECT_EQ ((int) mark.showMetroType, 1);
    // The unit before the equals sign is read as 3 for a quarter, and the one after it below as 2
    // for a half. The two dots are separate flags in separate sets, so each is checked by its own
    // call.
    EXPECT_EQ (mark.NoteHead(), 3);
    EXPECT_TRUE (mark.Has (CTempo::kHasDot));
    EXPECT_EQ (mark.EndNoteHead(), 2);
    EXPECT_TRUE (mark.Has2 (CTempo::kEndHasDot));
    EXPECT_TRUE (mark.Has (CTempo::kHasParen));
    EXPECT_EQ (mark.FigureText(), juce::String()) << "no number after the sign";
    // In hundredths of the first unit: 300 quarters a minute divided by the 1.5 quarters of a
    // dotted quarter are 200, stored as 20000. The rate on the next line is the same speed in
    // quarters, 30000.
    EXPECT_EQ ((int) mark.displayedValue, 20000);
    EXPECT_EQ (mark.QuarterRate(), 30000);
}

// Spanners ending in a later measure end at the note there, once the measures are spaced:
// the layout finds the end note by its slot.
TEST_F (ImportTest, SpannersEndingInALaterMeasureFindTheirEndNote)
{
    const auto slur = [] (const char* type) { return std::string ("<notations><slur type=\"") + type + "\"/></notations>"; };
    const std::string wedge = "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>";
    const std::string stop = "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>";
    // The slur's stop is on the third note of the second measure and the wedge's stop stands just
    // before that note, so both spanners must end at the same place though one is tied to a note
    // and the other to a point in time.
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Note ("C", 4, 1, "quarter") + wedge + Note ("D", 4, 1, "quarter")
                                                + Note ("E", 4, 2, "half", slur ("start")))
                              + Measure ("2", Note ("E", 4, 1, "quarter") + Note ("D", 4, 1, "quarter") + stop
                                                  + Note ("C", 4, 1, "quarter", slur ("stop")) + Note ("C", 4, 1, "quarter")) })),
               kImportOk);
    const auto later = Notes (0, 1);
    ASSERT_EQ (later.size(), 4u);
    const auto slurs = Items (0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    // The end is kept as a slot within the measure where the spanner ends. Spacing sets the notes'
    // slots, so an end fixed earlier and not brought up to date would miss the note.
    EXPECT_EQ (static_cast<CTieType*> (slurs[0])->endSlot, later[2]->slot);
    CTrkBar* endCell = nullptr;
    // Asked of the cell where the slur begins, the search has to cross into the next measure and
    // return that very note.
    EXPECT_EQ (score->GetTrkBar (0, 0)->FindEndNote (*slurs[0], &endCell), later[2]);
    const auto hairpins = Items (0, 0, ItemType::kHairpin);
    ASSERT_EQ (hairpins.size(), 1u);
    EXPECT_EQ (static_cast<CHairpin*> (hairpins[0])->endSlot, later[2]->slot);
}

// A hairpin between two dynamics plays from the first one's level to the second's.
TEST_F (ImportTest, AHairpinTakesItsLevelsFromTheDynamicsAroundIt)
{
    const auto dynamic = [] (const char* mark)
    { return std::string ("<direction><direction-type><dynamics><") + mark + "/></dynamics></direction-type></direction>"; };
    const std::string wedge = "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>";
    const std::string stop = "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>";
    // Neither dynamic is simply at the wedge's start: "p" stands a quarter before it, and "f"
    // comes after the stop in the file though at the same clock. The closing level can therefore
    // not be known when the stop is read.
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + dynamic ("p") + Note ("C", 4, 1, "quarter") + wedge
                                                + Note ("D", 4, 1, "quarter") + Note ("E", 4, 2, "half"))
                              + Measure ("2", Note ("E", 4, 2, "half") + stop + dynamic ("f") + Note ("C", 4, 2, "half")) })),
               kImportOk);
    const auto hairpins = Items (0, 0, ItemType::kHairpin);
    ASSERT_EQ (hairpins.size(), 1u);
    const auto piano = Items (0, 0, ItemType::kDynamic), forte = Items (0, 1, ItemType::kDynamic);
    ASSERT_EQ (piano.size(), 1u);
    ASSERT_EQ (forte.size(), 1u);
    const int p = static_cast<CDynamic*> (piano[0])->GetValue(), f = static_cast<CDynamic*> (forte[0])->GetValue();
    // Without this, two dynamics of equal value would let the checks below pass even if the ends
    // were swapped.
    ASSERT_LT (p, f);
    const auto& h = *static_cast<CHairpin*> (hairpins[0]);
    // Index 0 holds the level at the start of the hairpin and index 6 the level at its end.
    EXPECT_EQ (h.values[0], p);
    EXPECT_EQ (h.values[6], f);
}
} // namespace

namespace
{
// A dynamic under a note's notations stands at that note, on its staff, like a dynamic
// direction there: a known mark as the dynamic item, another dynamic as its text.
TEST_F (ImportTest, DynamicsOfANotesNotationsStandAtTheNote)
{
    // Writes the note out in full because it needs a staff number. The voice stays 1 on both
    // staves, so the staff of a dynamic has to come from the note's staff element and not from its
    // voice.
    const auto noted = [] (const std::string& step, int staff, const std::string& dynamics)
    {
        return "<note><pitch><step>" + step + "</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice>"
               "<type>quarter</type><staff>" + std::to_string (staff) + "</staff><notations>" + dynamics
               + "</notations></note>";
    };
    const std::string attributes = "<attributes><divisions>1</divisions><staves>2</staves></attributes>";
    // The four quarters start at clocks 0, 480, 960 and 1440. The first has notations with nothing
    // in them and must give no item.
    ASSERT_EQ (Import (Doc ({ Measure ("1", attributes + noted ("C", 1, "")
                                                + noted ("D", 1, "<dynamics placement=\"below\"><fp/></dynamics>")
                                                + noted ("E", 2, "<dynamics><sfz/></dynamics>")
                                                + noted ("F", 1, "<dynamics><other-dynamics>sfffz</other-dynamics>"
                                                                 "</dynamics>")) })),
               kImportOk);
    const auto dynamics = Items (0, 0, ItemType::kDynamic);
    // Two of the three marks are known dynamics; the one under other-dynamics must not be counted
    // here, as it becomes a text.
    ASSERT_EQ (dynamics.size(), 2u);
    std::vector<std::array<int, 3>> got;
    for (auto* it : dynamics)
        got.push_back ({ it->clock, it->GetStaff(), static_cast<CDynamic*> (it)->index });
    std::sort (got.begin(), got.end());
    // Clock, staff and index of the mark: "fp" is 14 and "sfz" is 12. Staves count from 0 here and
    // from 1 in the file, so the E on staff 2 gives staff 1.
    EXPECT_EQ (got, (std::vector<std::array<int, 3>> { { 480, 0, 14 }, { 960, 1, 12 } }));
    const auto texts = Items (0, 0, ItemType::kText);
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0]->clock, 1440);
}
} // namespace
