// Notes, spanners, directions and lyrics of the MusicXML import.

#include "ImportTestSupport.h"
#include "items/ItemOps.h"

#include "items/Beam.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/Lyric.h"
#include "items/Pedal.h"
#include "items/Slur.h"
#include "items/Symbol.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Staff.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Puts the body into a single measure numbered 1. The second argument replaces the default
// attributes instead of adding to them, so a test that passes its own must state the divisions
// again, along with any meter or clef it relies on.
std::string One (const std::string& body, const std::string& attributes = kDivisions)
{
    return Doc ({ Measure ("1", attributes + body) });
}

// Sets the written value of a note against its duration. Positions follow the type, dots and
// tuplet ratio, while the sounding length follows the duration, so the last two notes have types
// and durations that disagree on purpose.
TEST_F (ImportTest, PitchesChordsAndPositions)
{
    const std::string body = Note ("C", 4, 1, "quarter") + Note ("E", 4, 1, "quarter", "<chord/>")
                             + Note ("G", 4, 1, "quarter", "<chord/>")
                             + "<note><pitch><step>F</step><alter>1</alter><octave>5</octave></pitch><duration>1</duration>"
                               "<type>eighth</type><dot/><time-modification><actual-notes>3</actual-notes>"
                               "<normal-notes>2</normal-notes></time-modification></note>"
                             + "<note><pitch><step>B</step><alter>-1</alter><octave>3</octave></pitch><duration>1</duration>"
                               "<type>128th</type></note>"
                             + "<note><pitch><step>A</step><alter>0.5</alter><octave>4</octave></pitch>"
                               "<duration>3</duration><type>quarter</type></note>";
    // With two divisions to the quarter, a duration of 1 is 240 clocks. The 128th also has
    // duration 1, so if positions came from durations the last note would stand at 960 instead of
    // 735.
    ASSERT_EQ (Import (One (body, "<attributes><divisions>2</divisions></attributes>")), kImportOk);
    auto n = Notes();
    ASSERT_EQ (n.size(), 4u);
    ASSERT_EQ (n[0]->GetHeadCount(), 3) << "a chord is one note with three heads";
    EXPECT_EQ (n[0]->clock, 0);
    EXPECT_EQ (n[0]->Head (2).pitch, 67);
    EXPECT_EQ (n[1]->clock, 480) << "the chord advanced the position once";
    // F sharp in octave 5 is 12 * (5 + 1) + 5 + 1 = 78. The alter is part of the pitch and is also
    // kept as an accidental code: 1 for the sharp here, 2 for the flat of the next note.
    EXPECT_EQ (n[1]->Head (0).pitch, 78);
    EXPECT_EQ (n[1]->Head (0).GetAccidental(), 1);
    // A dotted eighth is 240 + 120 = 360 clocks, and the 3:2 ratio makes it 360 * 2 / 3 = 240, so
    // the next note stands at 480 + 240.
    EXPECT_EQ (n[2]->clock, 720) << "a dotted eighth triplet advances by 240";
    // The index grows by one each time the value halves: a quarter is 3, an eighth 4, a 16th 5,
    // and so a 128th is 8.
    EXPECT_EQ (n[2]->GetIndex(), 8);
    EXPECT_EQ (n[2]->Head (0).GetAccidental(), 2);
    EXPECT_EQ (n[3]->clock, 735) << "a 128th is 15 clocks";
    EXPECT_EQ (n[3]->Head (0).pitch, 69) << "alter 0.5 reads as 0";
    // Three divisions at two to the quarter are 1.5 * 480 = 720 clocks, although the type says
    // quarter.
    EXPECT_EQ (n[3]->Head (0).clocks, 720) << "sounds its duration";
    const auto counts = CountScore (*score);
    // The counts go by heads and not by note items: three heads in the chord and three single
    // notes make 6, and the two heads added by the chord elements are the chord notes.
    EXPECT_EQ (counts.notes, 6);
    EXPECT_EQ (counts.chordNotes, 2);
    EXPECT_EQ (counts.pitchSum, 60 + 64 + 67 + 78 + 58 + 69);
}

// A grace note has two times. Its clock only fixes its place in the cell, 10 clocks apart before
// the main note, and clock plus offsetTime is when it sounds. The test checks both, as well as the
// time taken from the note before.
TEST_F (ImportTest, GraceNotesComeBeforeTheirNoteAndShortenTheOneBefore)
{
    std::string graces;
    for (const char* step : { "D", "E", "F" })
        graces += std::string ("<note><grace/><pitch><step>") + step + "</step><octave>4</octave></pitch><type>16th</type></note>";
    ASSERT_EQ (Import (One (Note ("C", 4, 1, "quarter") + graces + Note ("G", 4, 1, "quarter"))), kImportOk);
    auto n = Notes();
    ASSERT_EQ (n.size(), 5u);
    std::vector<int> clocks;
    for (auto* note : n)
        clocks.push_back (note->clock);
    // Three graces before the note at 480 get 480 - 30, 480 - 20 and 480 - 10. The distinct clocks
    // keep them in file order.
    EXPECT_EQ (clocks, (std::vector<int> { 0, 450, 460, 470, 480 }));
    EXPECT_TRUE (n[1]->IsGrace());
    EXPECT_EQ (n[1]->scalePct, 60);
    EXPECT_EQ (CountScore (*score).grace, 3);
    // The first grace is stored at 450 but sounds from 360, so its offsetTime is -90. Comparing
    // stored clocks alone would miss an overlap with the note before.
    const int graceStart = n[1]->clock + n[1]->Head (0).offsetTime;
    EXPECT_LE (n[0]->clock + n[0]->Head (0).offsetTime + n[0]->Head (0).clocks, graceStart);
    // Each grace sounds for its own length (a third of a sixteenth), one after the other,
    // the last ending where the main note starts.
    for (int i = 1; i <= 3; ++i)
    {
        const auto& head = n[(size_t) i]->Head (0);
        EXPECT_EQ (head.clocks, 40);
        // For i = 1 this gives 480 - 120 = 360, for i = 2 it gives 400 and for i = 3 it gives 440.
        // With a length of 40 each, one ends where the next begins.
        EXPECT_EQ (n[(size_t) i]->clock + head.offsetTime, 480 - 40 * (4 - i)) << "grace " << i;
    }
    // The first quarter would sound for 480 clocks. The graces together take one sixteenth, 120
    // clocks, which leaves 360.
    EXPECT_EQ (n[0]->Head (0).clocks, 360) << "the note before ends where the graces start";
}

// Several grace notes that open a measure are kept in the file's order: before their main
// note in the cell, sounding one after another, standing left to right before it.
TEST_F (ImportTest, GraceNotesOpeningAMeasureKeepTheirOrder)
{
    // A diminuendo from a dynamic before four beamed grace notes to one on the main note.
    const std::string body =
        "<direction placement=\"below\">"
        "<direction-type><dynamics><f/></dynamics></direction-type><voice>1</voice></direction>"
        "<direction placement=\"below\">"
        "<direction-type><wedge type=\"diminuendo\"/></direction-type><voice>1</voice></direction>"
        "<note><grace slash=\"no\"/><pitch><step>G</step><octave>5</octave></pitch><voice>1</voice><type>16th</type><beam number=\"1\">begin</beam><beam number=\"2\">begin</beam></note>"
        "<note><grace slash=\"no\"/><pitch><step>F</step><octave>5</octave></pitch><voice>1</voice><type>16th</type><beam number=\"1\">continue</beam><beam number=\"2\">continue</beam></note>"
        "<note><grace slash=\"no\"/><pitch><step>E</step><octave>5</octave></pitch><voice>1</voice><type>16th</type><beam number=\"1\">continue</beam><beam number=\"2\">continue</beam></note>"
        "<note><grace slash=\"no\"/><pitch><step>D</step><octave>5</octave></pitch><voice>1</voice><type>16th</type><beam number=\"1\">end</beam><beam number=\"2\">end</beam></note>"
        "<direction>"
        "<direction-type><wedge type=\"stop\"/></direction-type></direction>"
        "<direction placement=\"below\">"
        "<direction-type><dynamics><p/></dynamics></direction-type><voice>1</voice></direction>"
        "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice><type>quarter</type></note>";
    // The dynamics and the wedge are there as input standing between the notes. The checks below
    // read just the notes, whose order must not be disturbed by them.
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + body) })), kImportOk);
    const auto n = Notes();
    ASSERT_EQ (n.size(), 5u);
    // The graces fall from G5 to D5 and the main note is C5, so each pitch is lower than the one
    // before and a swap of any two notes shows up.
    const int pitches[] = { 79, 77, 76, 74, 72 };
    for (size_t i = 0; i < n.size(); ++i)
    {
        EXPECT_EQ (n[i]->Head (0).pitch, pitches[i]) << i;
        EXPECT_EQ (n[i]->IsGrace(), i < 4) << i;
        if (i > 0)
        {
            // At the start of a measure there is no earlier clock to move the graces to, so the
            // order is checked on the sounding time, clock plus offsetTime, and not on the clock
            // alone.
            EXPECT_LT (n[i - 1]->clock + n[i - 1]->Head (0).offsetTime, n[i]->clock + n[i]->Head (0).offsetTime) << i;
            // The slot is the horizontal place. It is checked apart from the time, since notes
            // that sound in order could still be drawn on top of one another or reversed.
            EXPECT_LT (n[i - 1]->slot, n[i]->slot) << i;
        }
    }
    // The spacing saw them before their note: the measure makes room for them after its
    // clef and meter.
    EXPECT_GE (n[0]->slot, 0) << "the first grace note stands in the measure's header";
}

// Grace notes stand left of their own main note, after the note before: one at the start
// of a measure before the first note, a pair before a later note, each measure alike
// (the distance a grace keeps from its note is set in the measure's final width).
TEST_F (ImportTest, GraceNotesStandBetweenTheNoteBeforeAndTheirOwn)
{
    const auto grace = [] (const char* step)
    { return std::string ("<note><grace/><pitch><step>") + step + "</step><octave>5</octave></pitch><type>16th</type></note>"; };
    // The measure reads: one grace, note, two graces, note, one grace, note, note. That makes
    // eight items and covers a grace at the start, a pair inside and a plain note with no grace
    // before it.
    const std::string body = grace ("D") + Note ("C", 5, 1, "quarter") + grace ("E") + grace ("D") + Note ("C", 5, 1, "quarter")
                             + grace ("D") + Note ("C", 5, 1, "quarter") + Note ("C", 5, 1, "quarter");
    // Both measures are joined into one string and hold the same notes. The second has no
    // attributes of its own and goes on with the divisions of the first, so a difference in
    // spacing comes from the layout and not from the input.
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + body) + Measure ("2", body) })), kImportOk);
    std::vector<int> gaps;
    for (int b = 0; b < 2; ++b)
    {
        const auto n = Notes (0, b);
        ASSERT_EQ (n.size(), 8u);
        // This mirrors the order of the body above. Changing the body means changing this table,
        // the count of 8 and the indices 5 and 6 used for the gap.
        const bool graceAt[8] = { true, false, true, true, false, true, false, false };
        // Low enough that the first grace of a measure, which has no main note before it, passes
        // the lower bound below.
        int previousMain = -1000;
        for (size_t i = 0; i < n.size(); ++i)
        {
            ASSERT_EQ (n[i]->IsGrace(), graceAt[i]) << "bar " << b << " note " << i;
            if (n[i]->IsGrace())
                continue;
            // The graces just before this note lie between the note before and this one.
            for (size_t g = i; g-- > 0 && n[g]->IsGrace();)
            {
                // The loop runs back from the main note over the graces directly before it. For
                // note 4 it visits 3 and 2 and stops at note 1, which is a main note. The index is
                // tested before it is lowered, so it can't be used after wrapping below zero.
                EXPECT_LT (n[g]->slot, n[i]->slot) << "bar " << b << " grace " << g;
                EXPECT_GT (n[g]->slot, previousMain) << "bar " << b << " grace " << g;
                // The last grace has the main note as its neighbour, and that pair is already
                // compared above. This covers the pairs where both are graces.
                if (g + 1 < i)
                    EXPECT_LT (n[g]->slot, n[g + 1]->slot);
            }
            previousMain = n[i]->slot;
        }
        // Item 5 is the single grace before the third main note and item 6 is that note. The
        // distance is collected per measure and compared after the loop.
        gaps.push_back (n[6]->slot - n[5]->slot);
    }
    // The measures may differ a little in width, so a quarter of the larger gap is allowed. Gaps
    // of 40 and 32 differ by 8 and pass with a limit of 10; 40 and 28 differ by 12 and fail.
    EXPECT_LE (std::abs (gaps[0] - gaps[1]), std::max (gaps[0], gaps[1]) / 4) << gaps[0] << " and " << gaps[1];

    // Grace notes that end a measure stand after its last note, one after the other,
    // before its end.
    const std::string ending = Note ("C", 5, 2, "half") + Note ("C", 5, 2, "half") + grace ("D") + grace ("E");
    // With no main note after them in the measure, these graces can't be placed relative to one.
    // The whole note in the next measure gives the file something to go on with after them.
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + ending) + Measure ("2", Note ("C", 5, 4, "whole")) })), kImportOk);
    const auto n = Notes (0, 0);
    ASSERT_EQ (n.size(), 4u);
    EXPECT_GT (n[2]->slot, n[1]->slot);
    EXPECT_GT (n[3]->slot, n[2]->slot);
    EXPECT_LT (n[3]->slot, 1023);
}

// An imported tuplet stands clear of its notes, stems included: above stem-up quarters
// its ends lie over the stem ends, below stem-down ones under them (its number with them).
TEST_F (ImportTest, TupletsStandOutsideTheirNotesAndStems)
{
    // One row per situation: the steps and octave decide how the notes lie, placement is put into
    // the tuplet tag as it stands, and above is the side the tuplet must end up on.
    struct Case
    {
        const char* steps[3];
        int octave;
        const char* placement;
        bool above;
    };
    // The first row gives no placement, so the import has to choose the side itself; the other two
    // name it. The placement strings begin with a space because they are joined directly to the
    // attribute before them.
    for (const auto& c : { Case { { "C", "D", "E" }, 4, "", true }, Case { { "A", "B", "C" }, 5, " placement=\"below\"", false },
                           Case { { "E", "F", "G" }, 4, " placement=\"above\"", true } })
    {
        const std::string ratio = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
        // With three divisions to the quarter a triplet quarter lasts 2. Three of them and the
        // final half of 6 make 12, four quarters in all. In the row that starts at octave 5 the
        // third note is a C, which belongs to the next octave number, so 1 is added to keep the
        // line rising.
        const std::string body =
            Note (c.steps[0], c.octave, 2, "quarter", ratio + "<notations><tuplet type=\"start\"" + c.placement + "/></notations>")
            + Note (c.steps[1], c.octave, 2, "quarter", ratio)
            + Note (c.steps[2], c.octave + (c.octave == 5 ? 1 : 0), 2, "quarter", ratio + "<notations><tuplet type=\"stop\"/></notations>")
            + Note ("C", 5, 6, "half");
        ASSERT_EQ (Import (One (body, "<attributes><divisions>3</divisions></attributes>")), kImportOk);
        const auto tuplets = Items (0, 0, ItemType::kTuplet);
        ASSERT_EQ (tuplets.size(), 1u) << c.steps[0];
        const auto& t = *static_cast<CTuplet*> (tuplets[0]);
        // The sign of the height holds the side: zero or more is above, negative is below.
        EXPECT_EQ (t.height >= 0, c.above) << c.steps[0];
        const auto n = Notes();
        ASSERT_GE (n.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            // Asks each note for its outermost place on the tuplet's side, stem included. Both
            // ends of the tuplet are compared with all three notes, so a slanted tuplet must clear
            // the middle note as well.
            const int edge = n[(size_t) i]->GetEdgeSPos (c.above, false);
            if (c.above)
            {
                // Staff positions grow upwards here, so standing above means a greater value, and
                // in the other branch standing below means a smaller one.
                EXPECT_GT (t.startSPos, edge) << c.steps[0] << " note " << i;
                EXPECT_GT (t.endSPos, edge) << c.steps[0] << " note " << i;
            }
            else
            {
                EXPECT_LT (t.startSPos, edge) << c.steps[0] << " note " << i;
                EXPECT_LT (t.endSPos, edge) << c.steps[0] << " note " << i;
            }
        }
    }
}

// Each note takes the ratio of its own tuplet: a group of four quarters in the time of one
// after a triplet keeps 4:1, so the spacing gives its notes their room (they collapsed onto
// one another when every note carried the first group's 3:2).
TEST_F (ImportTest, EachTupletsNotesCarryItsRatioAndKeepTheirRoom)
{
    // The third argument is the tuplet type. An empty string leaves the notations out, which is
    // how the inner notes of a group carry the ratio without starting or ending anything.
    const auto ratio = [] (int actual, int normal, const char* tuplet)
    {
        return "<time-modification><actual-notes>" + std::to_string (actual) + "</actual-notes><normal-notes>"
               + std::to_string (normal) + "</normal-notes></time-modification>"
               + (*tuplet != 0 ? std::string ("<notations><tuplet type=\"") + tuplet + "\"/></notations>" : std::string());
    };
    // Twelve divisions let both ratios come out whole: a 3:2 quarter is 12 * 2 / 3 = 8 and a 4:1
    // quarter is 12 / 4 = 3. The groups take 24 and 12, and the last quarter brings the measure to
    // 48, four quarters.
    const std::string body = Note ("C", 5, 8, "quarter", ratio (3, 2, "start")) + Note ("D", 5, 8, "quarter", ratio (3, 2, ""))
                             + Note ("E", 5, 8, "quarter", ratio (3, 2, "stop")) + Note ("B", 4, 3, "quarter", ratio (4, 1, "start"))
                             + Note ("C", 5, 3, "quarter", ratio (4, 1, "")) + Note ("C", 5, 3, "quarter", ratio (4, 1, ""))
                             + Note ("B", 4, 3, "quarter", ratio (4, 1, "stop")) + Note ("A", 4, 12, "quarter");
    ASSERT_EQ (Import (One (body, "<attributes><divisions>12</divisions></attributes>")), kImportOk);
    const auto n = Notes();
    ASSERT_EQ (n.size(), 8u);
    for (size_t i = 0; i < 7; ++i)
    {
        const bool triplet = i < 3;
        EXPECT_EQ (n[i]->tupletTop, triplet ? 3 : 4) << "note " << i;
        EXPECT_EQ (n[i]->tupletBot, triplet ? 2 : 1) << "note " << i;
    }
    // A note outside any tuplet has 0 here. This also shows that the ratio of the second group
    // does not run on past its stop.
    EXPECT_EQ (n[7]->tupletTop, 0);
    const int tripletGap = n[1]->slot - n[0]->slot;
    ASSERT_GT (tripletGap, 0);
    // Starts at 4, so the gaps measured are those after notes 3, 4, 5 and 6, the notes of the 4:1
    // group. In time such a note has 120 clocks against 320 for a triplet quarter, so asking for
    // half the triplet's gap is more than strict proportion would give.
    for (size_t i = 4; i < 8; ++i)
        EXPECT_GE (n[i]->slot - n[i - 1]->slot, tripletGap / 2) << "note " << i << " has room after the one before";
}

// Inside nested tuplets the notes take the time the file's durations give, even where
// the time modification disagrees (15:4 where the groups make 15:8); they keep their
// written values, and the tuplets show their own numbers.
TEST_F (ImportTest, NestedTupletNotesTakeTheFilesDurations)
{
    // Unlike a ratio alone, the notations are passed in as finished markup, because a note here
    // may start or stop either of two numbered tuplets.
    const auto modified = [] (int actual, int normal, const std::string& notations)
    {
        return "<time-modification><actual-notes>" + std::to_string (actual) + "</actual-notes><normal-notes>"
               + std::to_string (normal) + "</normal-notes></time-modification>"
               + (notations.empty() ? std::string() : "<notations>" + notations + "</notations>");
    };
    // The inner tuplet states its own numbers, 5 and 4. Without them the notes' ratio of 15:4
    // would be the only source, and that is not what the group should show.
    const std::string inner = "<tuplet number=\"2\" type=\"start\"><tuplet-actual><tuplet-number>5</tuplet-number>"
                              "</tuplet-actual><tuplet-normal><tuplet-number>4</tuplet-number></tuplet-normal></tuplet>";
    // With thirty divisions to the quarter, 10 is a triplet eighth: 10 / 30 * 480 = 160 clocks.
    // The two eighths before the inner group therefore end at 320.
    std::string body = Note ("B", 4, 10, "eighth", modified (3, 2, "<tuplet number=\"1\" type=\"start\"/>"))
                       + Note ("B", 4, 10, "eighth", modified (3, 2, ""));
    // The five inner notes last 4 divisions each, 4 / 30 * 480 = 64 clocks. The first starts
    // tuplet 2 and the last stops it, while tuplet 1 stays open around them.
    for (int k = 0; k < 5; ++k)
        body += Note ("B", 4, 4, "16th",
                      modified (15, 4, k == 0 ? inner : k == 4 ? "<tuplet number=\"2\" type=\"stop\"/>" : ""));
    body += Note ("B", 4, 10, "eighth", modified (3, 2, ""))
            + Note ("B", 4, 10, "eighth", modified (3, 2, "<tuplet number=\"1\" type=\"stop\"/>"));
    const std::string attributes = "<attributes><divisions>30</divisions><time><beats>2</beats>"
                                   "<beat-type>4</beat-type></time></attributes>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", attributes + body) + Measure ("2", Note ("C", 5, 60, "half")) })),
               kImportOk);
    const auto n = Notes();
    ASSERT_EQ (n.size(), 9u);
    // Steps of 160, then five of 64 from 320 to 640, then 160 again. The ratio of 15:4 in the file
    // would make a 16th 120 * 4 / 15 = 32 clocks, and the fourth note would stand at 352 instead
    // of 384.
    const int clocks[] = { 0, 160, 320, 384, 448, 512, 576, 640, 800 };
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ (n[i]->clock, clocks[i]) << "note " << i;
        // Notes 2 to 6 stay 16ths and the others eighths: taking the time from the duration must
        // not change the value that is drawn.
        EXPECT_EQ (n[i]->GetIndex(), i >= 2 && i < 7 ? 5 : 4) << "note " << i;
    }
    std::vector<std::pair<int, int>> shown;
    for (auto* t : Items (0, 0, ItemType::kTuplet))
        shown.emplace_back (static_cast<CTuplet*> (t)->tupletTop, static_cast<CTuplet*> (t)->tupletBot);
    // Sorted so that the test does not depend on the order in which the two nested tuplets lie in
    // the cell.
    std::sort (shown.begin(), shown.end());
    EXPECT_EQ (shown, (std::vector<std::pair<int, int>> { { 3, 2 }, { 5, 4 } }));
    const auto next = Notes (0, 1);
    ASSERT_EQ (next.size(), 1u);
    // Clocks count from the start of each bar, so a first measure that came out too long or too
    // short must not shift this note.
    EXPECT_EQ (next[0]->clock, 0);
    // The last eighth starts at 800 and lasts 160, which gives 960, the length of a 2/4 measure.
    EXPECT_EQ (n[8]->GetEndClock(), 960) << "the measure holds its whole time";
}

// A rest that fills its measure makes no rest item, so a count of zero is the expected result
// there and not a loss. The second part checks the vertical place of rests, which depends on
// whether the staff has more than one voice.
TEST_F (ImportTest, RestsAndWholeMeasureRests)
{
    struct Case
    {
        const char* what;
        std::string time;
        int rests;
    };
    // Four quarters long and marked as a measure rest in both cases. In 4/4 it fills the measure
    // and makes no item. In 6/4 it covers four of six quarters, so it has to stay as a rest of its
    // own despite the mark.
    const std::string measureRest = "<note><rest measure=\"yes\"/><duration>4</duration></note>";
    const Case cases[] = {
        { "4/4", "<time><beats>4</beats><beat-type>4</beat-type></time>", 0 },
        { "6/4", "<time><beats>6</beats><beat-type>4</beat-type></time>", 1 },
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ (Import (One (measureRest, "<attributes><divisions>1</divisions>" + c.time + "</attributes>")), kImportOk);
        EXPECT_EQ (CountScore (*score).rests, c.rests) << c.what;
    }
    // Voice 1 has a rest on each half of the measure and voice 2 one on the first half. The backup
    // returns the position to 0 before voice 2 and, as the last rest follows in the file, that one
    // starts at the middle.
    const std::string twoVoices = "<note><rest/><duration>2</duration><voice>1</voice><type>half</type></note>"
                                  "<backup><duration>2</duration></backup>"
                                  "<note><rest/><duration>2</duration><voice>2</voice><type>half</type></note>"
                                  "<note><rest/><duration>2</duration><voice>1</voice><staff>1</staff><type>half</type></note>";
    ASSERT_EQ (Import (One (twoVoices)), kImportOk);
    auto rests = Items (0, 0, ItemType::kRest);
    ASSERT_EQ (rests.size(), 3u);
    // After sorting, the two rests of voice 1 come first and the one of voice 2 is last, which is
    // why indices 0 and 2 are read below. Voice 1 stands raised and voice 2 lowered, so that they
    // don't collide.
    std::stable_sort (rests.begin(), rests.end(), [] (auto* a, auto* b) { return a->GetVoice() < b->GetVoice(); });
    EXPECT_EQ (static_cast<CRest*> (rests[0])->GetSPos(), 3);
    EXPECT_EQ (static_cast<CRest*> (rests[2])->GetSPos(), -4);
    // The voice number is still 2, but nothing else sounds on the staff, so the rest is not moved
    // out of the way.
    ASSERT_EQ (Import (One ("<note><rest/><duration>2</duration><voice>2</voice><type>half</type></note>")), kImportOk);
    EXPECT_EQ (static_cast<CRest*> (Items (0, 0, ItemType::kRest)[0])->GetSPos(), 0) << "alone on its staff";
}

// A note holds at most four marks. The input names six signs across articulations and a fermata,
// and the import must stop adding at the limit and still succeed.
TEST_F (ImportTest, MarksAtMostFour)
{
    const std::string marks = "<notations><articulations><accent placement=\"above\"/><staccato/><tenuto/>"
                              "<strong-accent/><breath-mark/></articulations><fermata type=\"inverted\"/></notations>";
    ASSERT_EQ (Import (One (Note ("C", 4, 1, "quarter", marks))), kImportOk);
    auto n = Notes();
    ASSERT_EQ (n.size(), 1u);
    ASSERT_EQ (n[0]->GetMarkCount(), 4) << "the fifth and later are dropped";
    std::vector<int> kinds;
    for (int i = 0; i < n[0]->GetMarkCount(); ++i)
        kinds.push_back (n[0]->GetMark (i)->kind);
    // The vectors are compared element by element, so the order of the kept marks counts as well
    // as their kinds.
    EXPECT_EQ (kinds, (std::vector<int> { 16, 25, 26, 19 }));
}

// Puts the paired notations into one measure: each has a start and a stop on different notes, and
// the counts show that a pair makes exactly one item.
TEST_F (ImportTest, BeamsTiesSlursAndTuplets)
{
    const std::string beam1 = "<beam number=\"1\">begin</beam><beam number=\"2\">begin</beam>";
    const std::string beam2 = "<beam number=\"1\">end</beam><beam number=\"2\">end</beam>";
    // The second note stops slur 1 and starts a new one under the same number. The stop must be
    // handled first; with the start first, the number would still be in use and the two slurs
    // could not be told apart.
    const std::string body = Note ("C", 4, 1, "16th", beam1 + "<notations><slur number=\"1\" type=\"start\"/></notations>")
                             + Note ("D", 4, 1, "16th", beam2
                                     + "<notations><slur number=\"1\" type=\"stop\"/><slur number=\"1\" type=\"start\"/></notations>")
                             + Note ("E", 4, 2, "eighth", "<notations><slur number=\"1\" type=\"stop\"/>"
                                                          "<tied type=\"start\"/></notations>")
                             + Note ("E", 4, 2, "eighth", "<notations><tied type=\"stop\"/></notations>");
    const std::string triplet = Note ("C", 5, 2, "eighth", "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                                          "</time-modification><notations><tuplet type=\"start\" bracket=\"yes\"/></notations>")
                                + Note ("C", 5, 2, "eighth", "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>")
                                + Note ("C", 5, 2, "eighth", "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                                          "</time-modification><notations><tuplet type=\"stop\"/></notations>");
    ASSERT_EQ (Import (One (body + triplet, "<attributes><divisions>4</divisions></attributes>")), kImportOk);
    const auto beams = Items (0, 0, ItemType::kBeam);
    ASSERT_EQ (beams.size(), 1u);
    // The notes have beam levels 1 and 2, both running from the first note to the second, which
    // gives two segments inside one beam item.
    EXPECT_EQ (static_cast<CBeam*> (beams[0])->segmentCount, 2);
    EXPECT_GT (static_cast<CBeam*> (beams[0])->Part (1).GetLevel(), static_cast<CBeam*> (beams[0])->Part (0).GetLevel());
    EXPECT_EQ (Items (0, 0, ItemType::kSlur).size(), 2u) << "stop and start on one note: two slurs";
    const auto ties = Items (0, 0, ItemType::kTie);
    ASSERT_EQ (ties.size(), 1u);
    // E in octave 4 is 12 * 5 + 4 = 64. The tie carries the pitch it belongs to, which tells it
    // apart from ties on other heads.
    EXPECT_EQ (static_cast<CTie*> (ties[0])->GetPitch(), 64);
    const auto tuplets = Items (0, 0, ItemType::kTuplet);
    ASSERT_EQ (tuplets.size(), 1u);
    EXPECT_EQ (static_cast<CTuplet*> (tuplets[0])->tupletTop, 3);
}

// The start is in the first measure and the stop in the third, with a rest between. The tie must
// not reach over the whole distance: its end is held to the bar after the start.
TEST_F (ImportTest, ATieAcrossSeveralBarsEndsAtTheNextBar)
{
    // The measures are collected in one string, so they follow one another in the same part.
    std::string m = Measure ("1", kDivisions + Note ("C", 4, 4, "whole", "<notations><tied type=\"start\"/></notations>"));
    m += Measure ("2", "<note><rest/><duration>4</duration><type>whole</type></note>");
    m += Measure ("3", Note ("C", 4, 4, "whole", "<notations><tied type=\"stop\"/></notations>"));
    ASSERT_EQ (Import (Doc ({ m })), kImportOk);
    const auto ties = Items (0, 0, ItemType::kTie);
    ASSERT_EQ (ties.size(), 1u);
    // The stop lies in bar 2, counting from 0. As the tie starts in bar 0, the 1 reads the same as
    // an index or as a distance.
    EXPECT_EQ (static_cast<CTie*> (ties[0])->endBar, 1);
}

// What a direction becomes depends on its words and not just on its element: the same words
// element yields a text hairpin, an expression, a tempo or plain text here. The counts per type
// show that a direction did not also land in a second type.
TEST_F (ImportTest, DirectionsBecomeTheirItems)
{
    const std::string body =
        "<direction placement=\"below\"><direction-type><words>cresc.</words></direction-type></direction>"
        "<direction><direction-type><words>pizz.</words></direction-type></direction>"
        "<direction><direction-type><words>Pizzicato</words></direction-type></direction>"
        "<direction><direction-type><words>Allegro</words></direction-type><sound tempo=\"120\"/></direction>"
        "<direction><direction-type><words>dolce</words></direction-type></direction>"
        "<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>5</per-minute></metronome></direction-type></direction>"
        + Note ("C", 4, 1, "quarter")
        + "<direction><direction-type><dynamics><mf/></dynamics></direction-type></direction>"
          "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>"
        + Note ("C", 4, 1, "quarter")
        + "<direction><direction-type><dynamics><f/></dynamics></direction-type></direction>"
          "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>"
          "<direction><direction-type><dynamics><sfpp/></dynamics></direction-type></direction>"
          "<direction><direction-type><dynamics><other-dynamics>sfffz</other-dynamics></dynamics></direction-type></direction>"
          "<direction><direction-type><coda/></direction-type></direction>";
    ASSERT_EQ (Import (One (body)), kImportOk);
    const auto hairpins = Items (0, 0, ItemType::kHairpin);
    // One comes from the word cresc. at the start and one from the wedge. Both are hairpin items
    // and useText separates the worded one. The word stands before the first note and the wedge
    // before the second, hence indices 0 and 1.
    ASSERT_EQ (hairpins.size(), 2u);
    auto& text = *static_cast<CHairpin*> (hairpins[0]);
    EXPECT_EQ (text.GetText(), "cresc.");
    EXPECT_EQ (text.useText, 1);
    auto& wedge = *static_cast<CHairpin*> (hairpins[1]);
    EXPECT_EQ (wedge.type, 0);
    EXPECT_EQ (wedge.clock, 480);
    // The stop comes right after the f at the same position, so the end of the wedge is pulled to
    // the left to leave the dynamic its room.
    EXPECT_EQ (wedge.endHOffset, -100) << "a stop right after a dynamic";
    // The abbreviation pizz. and the full word Pizzicato are both recognised, in lower case and
    // with a capital.
    EXPECT_EQ (Items (0, 0, ItemType::kExpression).size(), 2u);
    // A dynamic without a mark kind: the glyph of its name, or its text in bold italic.
    const auto texts = Items (0, 0, ItemType::kText);
    ASSERT_EQ (texts.size(), 2u);
    EXPECT_EQ (static_cast<CText*> (texts[0])->GetText(), "dolce");
    EXPECT_EQ (static_cast<CText*> (texts[1])->GetText(), "sfffz");
    // The mask keeps the bold and italic bits, so other style bits of the font don't matter to the
    // check.
    EXPECT_EQ (static_cast<CText*> (texts[1])->GetSingleFont().style & 3, TFontDesc::kBold | TFontDesc::kItalic);
    const auto symbols = Items (0, 0, ItemType::kSymbol);
    ASSERT_EQ (symbols.size(), 1u);
    EXPECT_EQ (static_cast<CSymbol*> (symbols[0])->data, 0xE538) << "sfpp";
    const auto dynamics = Items (0, 0, ItemType::kDynamic);
    // These are mf and f. The names sfpp and sfffz are found above as a symbol and a text, and
    // must not appear here a second time.
    ASSERT_EQ (dynamics.size(), 2u) << "names without a mark make no dynamic item";
    EXPECT_EQ (dynamics[0]->clock, 480);
    EXPECT_EQ (static_cast<CDynamic*> (dynamics[0])->index, 5);
    // Tempos are read from the bar and not from a staff's cell, like the coda at the end of this
    // test.
    const auto tempos = BarItems (0, ItemType::kTempo);
    ASSERT_EQ (tempos.size(), 2u);
    const auto* allegro = static_cast<CTempo*> (tempos[0]);
    const auto* slow = static_cast<CTempo*> (tempos[1]);
    // Both tempos stand at the start of the bar, so their order is left open and they are told
    // apart by their text. If neither reads Allegro, the check that follows fails.
    if (allegro->GetMetroText() != "Allegro")
        std::swap (allegro, slow);
    EXPECT_EQ (allegro->GetMetroText(), "Allegro");
    // Tempos are held in hundredths: 120 becomes 12000.
    EXPECT_EQ (allegro->displayedValue, 12000);
    // The file gives 5 beats a minute, which would be 500. The stored 1000 is 10 beats, so the
    // value was raised to a lower limit.
    EXPECT_EQ (slow->displayedValue, 1000);
    EXPECT_EQ (BarItems (0, ItemType::kTextJumper).size(), 1u);
}

// Pedals come in two styles with the same element: with line set to yes a start makes a line item,
// otherwise it makes a sign. A stop carries no hint of the style here, so the import has to
// remember what its start made.
TEST_F (ImportTest, APedalStopTouchesOnlyTheLineItsStartMade)
{
    const auto pedal = [] (const char* type, bool line) {
        return std::string ("<direction><direction-type><pedal type=\"") + type + "\"" + (line ? " line=\"yes\"" : "")
               + "/></direction-type></direction>";
    };
    // A line pedal ends where its stop is.
    ASSERT_EQ (Import (One (pedal ("start", true) + Note ("C", 4, 1, "quarter") + Note ("C", 4, 1, "quarter")
                            + pedal ("stop", false) + Note ("C", 4, 1, "quarter"))),
               kImportOk);
    auto pedals = Items (0, 0, ItemType::kPedal);
    ASSERT_EQ (pedals.size(), 1u);
    // The stop is before the third note, so an end slot above 0 shows that the stop reached the
    // line.
    EXPECT_GT (static_cast<CPedal*> (pedals[0])->endSlot, 0);
    // A sign-style start makes no line: its stop and change leave an older line alone.
    const std::string body = pedal ("start", true) + Note ("C", 4, 1, "quarter") + pedal ("stop", false)
                             + pedal ("start", false) + Note ("C", 4, 1, "quarter") + Note ("C", 4, 1, "quarter")
                             + pedal ("change", false) + pedal ("stop", false) + Note ("C", 4, 1, "quarter");
    // The second start, the change and the last stop are all in the sign style and come after the
    // line has ended. Any of them treated as belonging to the line would move its end to a later
    // note.
    ASSERT_EQ (Import (One (body)), kImportOk);
    pedals = Items (0, 0, ItemType::kPedal);
    ASSERT_EQ (pedals.size(), 1u);
    // The first stop stands between the first and second notes, at the position where the second
    // begins, so the line ends at that note's slot.
    EXPECT_EQ (static_cast<CPedal*> (pedals[0])->endSlot, Notes()[1]->slot) << "the first line ends at its own stop";
}

// Pedal marks stand below the staff unless their direction is placed above: a line and
// its signs without a placement, with "below" and with "above"; below, the line stands
// where the signs do, near the staff.
TEST_F (ImportTest, PedalMarksStandBelowTheStaffUnlessPlacedAbove)
{
    // The placement text goes into the direction tag as it stands, with its leading space. The
    // empty row is the default case and must give the same side as below.
    const struct
    {
        const char* placement;
        bool above;
    } cases[] = { { "", false }, { " placement=\"below\"", false }, { " placement=\"above\"", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.placement);
        const auto pedal = [&] (const char* type, bool line) {
            return std::string ("<direction") + c.placement + "><direction-type><pedal type=\"" + type + "\""
                   + (line ? " line=\"yes\"" : "") + "/></direction-type></direction>";
        };
        // A line start and stop come first, then a sign start and stop, with a note after each.
        // This yields one pedal item and two symbols in a single import, so their heights can be
        // compared directly.
        ASSERT_EQ (Import (One (pedal ("start", true) + Note ("C", 4, 1, "quarter") + pedal ("stop", true)
                                + Note ("C", 4, 1, "quarter") + pedal ("start", false) + Note ("C", 4, 1, "quarter")
                                + pedal ("stop", false) + Note ("C", 4, 1, "quarter"))),
                   kImportOk);
        const auto pedals = Items (0, 0, ItemType::kPedal);
        ASSERT_EQ (pedals.size(), 1u);
        // Offsets grow downwards, opposite to staff positions, so a negative value is above.
        EXPECT_EQ (static_cast<CPedal*> (pedals[0])->startVOffset < 0, c.above) << "the line";
        const auto signs = Items (0, 0, ItemType::kSymbol);
        ASSERT_EQ (signs.size(), 2u);
        for (auto* sign : signs)
        {
            EXPECT_EQ (static_cast<CSymbol*> (sign)->vOffset < 0, c.above) << "a sign";
            // Checked just for the marks below the staff; above, the line and the signs may differ
            // in height.
            if (! c.above)
                EXPECT_EQ (static_cast<CPedal*> (pedals[0])->startVOffset, static_cast<CSymbol*> (sign)->vOffset)
                    << "below, the line stands where the signs do";
        }
    }
}

// A note takes at most eight lyrics. Ten are given, and the test checks the count and then one
// verse in full, including the flags from its syllabic and extend elements.
TEST_F (ImportTest, LyricsKeepTheirVerses)
{
    std::string lyric;
    for (int v = 1; v <= 10; ++v)
        lyric += "<lyric number=\"" + std::to_string (v) + "\" default-y=\"-80\"><syllabic>begin</syllabic><text>la"
                 + std::to_string (v) + "</text><extend/></lyric>";
    ASSERT_EQ (Import (One (Note ("C", 4, 1, "quarter")
                            + "<note><pitch><step>D</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>"
                            + lyric + "</note>")),
               kImportOk);
    const auto lyrics = Items (0, 0, ItemType::kLyric);
    ASSERT_EQ (lyrics.size(), 8u) << "eight lyrics of a note are read";
    // Verses count from 0, so the lyric with number 2 in the file has verse 1. It is looked up by
    // verse, which leaves the order of the items open.
    const auto verse2 = std::find_if (lyrics.begin(), lyrics.end(), [] (auto* l) { return static_cast<CLyric*> (l)->verse == 1; });
    ASSERT_NE (verse2, lyrics.end());
    auto& second = *static_cast<CLyric*> (*verse2);
    EXPECT_EQ (second.verse, 1);
    EXPECT_EQ (second.GetText(), "la2");
    EXPECT_EQ (second.clock, 480);
    // The syllabic value begin means that the word goes on in another syllable, which asks for a
    // dash. The extend element separately asks for the underline, and both flags can be set at
    // once.
    EXPECT_TRUE (second.lyricFlags & CLyric::kIsDash);
    EXPECT_TRUE (second.lyricFlags & CLyric::kHasUnderline);
    ASSERT_NE (score->GetLines()[0].GetStaff (0), nullptr);
    // The height of a verse line is read from the staff, at the same zero-based verse index, and
    // not from the single lyric.
    EXPECT_EQ (score->GetLines()[0].GetStaff (0)->lyricOffsets[1], 600);
}
} // namespace

namespace
{
// Gives the import more graces and more beam levels than usual, to show that long runs neither
// fail the import nor fill a beam past its 16 segments.
TEST_F (ImportTest, RunsLongerThanTheFixedTablesStopAtTheirCapacity)
{
    std::string graces;
    for (int i = 0; i < 20; ++i)
        graces += "<note><grace/><pitch><step>D</step><octave>4</octave></pitch><type>16th</type></note>";
    std::string beams = Note ("C", 4, 1, "eighth");
    std::string begins, ends;
    for (int level = 1; level <= 20; ++level)
    {
        // Each level gets a begin on one note and an end on the next, so all twenty are complete
        // pairs and it is the number of levels that exceeds the limit.
        begins += "<beam number=\"" + std::to_string (level) + "\">begin</beam>";
        ends += "<beam number=\"" + std::to_string (level) + "\">end</beam>";
    }
    const std::string body = Note ("C", 4, 1, "quarter") + graces + Note ("E", 4, 1, "quarter")
                             + Note ("C", 5, 1, "eighth", begins) + Note ("D", 5, 1, "eighth", ends);
    ASSERT_EQ (Import (One (body, "<attributes><divisions>2</divisions></attributes>")), kImportOk);
    // The graces are counted in full: a long run must not lose any of them.
    EXPECT_EQ (CountScore (*score).grace, 20);
    // The vector returned here is a temporary, but a range-based for keeps it alive until the loop
    // ends.
    for (auto* beam : Items (0, 0, ItemType::kBeam))
        EXPECT_LE (static_cast<CBeam*> (beam)->segmentCount, 16);
}

// The request is observed through a replaceable callback, which counts how often it is called. The
// count is not reset between the two imports of the same document.
TEST_F (ImportTest, OnlyAWindowedOpenAsksForAudioRouting)
{
    int routed = 0;
    Exchange().createAudioRouting = [&routed] (CScore&) { ++routed; };
    const auto doc = One (Note ("C", 4, 1, "quarter"));
    Files().batchMode = true;
    ASSERT_EQ (Import (doc), kImportOk);
    EXPECT_EQ (routed, 0);
    // Only the mode changes between the imports. The counter was 0 after the first, so the 1 below
    // means that exactly one call came from the second.
    Files().batchMode = false;
    ASSERT_EQ (Import (doc), kImportOk);
    EXPECT_EQ (routed, 1);
}
} // namespace

namespace
{
// A slur may start in one voice and end in another (the slur numbers of a part are
// shared by its voices): it is kept, ending at the other voice's note.
TEST_F (ImportTest, ASlurFromOneVoiceToAnotherIsKept)
{
    // Voice 1 comes first in the file and holds the slur's stop, at the third beat. The start is
    // in voice 2 after the backup, so the import reads the stop before the start and has to pair
    // them by position, not by reading order.
    const std::string voice1 = "<note><rest/><duration>2</duration><voice>1</voice><type>half</type></note>"
                               + Note ("A", 4, 1, "quarter", "<voice>1</voice><notations><slur type=\"stop\"/></notations>")
                               + Note ("G", 4, 1, "quarter", "<voice>1</voice>");
    const std::string voice2 = Note ("G", 4, 1, "quarter", "<voice>2</voice><notations><slur type=\"start\"/></notations>")
                               + Note ("C", 5, 1, "quarter", "<voice>2</voice>")
                               + "<note><rest/><duration>2</duration><voice>2</voice><type>half</type></note>";
    // The backup covers all four quarters of voice 1, so voice 2 starts at clock 0 and its first
    // note begins the slur.
    ASSERT_EQ (Import (One (voice1 + "<backup><duration>4</duration></backup>" + voice2)), kImportOk);
    const auto slurs = Items (0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    EXPECT_EQ (slurs[0]->clock, 0);
    // The end slot is asked from the slur's operations and compared with its own slot. A slur
    // whose stop was lost or matched to its own start would not end further right.
    EXPECT_GT (slurs[0]->Ops().GetEndSlot (*slurs[0]), slurs[0]->slot) << "it ends at the third beat's note";
}

// The two stems point in opposite directions, so the rule for the side has to pick one of them.
// The slur goes by the grace note, where it starts.
TEST_F (ImportTest, ASlurFromAGraceNoteRunsUnderItsHeadToTheMainNotesHead)
{
    // After a half note, a grace note with its stem up before a main note with its stem down.
    const std::string notes = Note ("E", 5, 2, "half") + "<note><grace/><pitch><step>D</step><octave>5</octave></pitch><voice>1</voice>"
                              "<type>eighth</type><stem>up</stem><notations><slur type=\"start\"/></notations></note>"
                              + Note ("B", 4, 2, "half", "<stem>down</stem><notations><slur type=\"stop\"/></notations>");
    ASSERT_EQ (Import (One (notes)), kImportOk);
    const auto slurs = Items (0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    const auto& slur = *static_cast<CSlur*> (slurs[0]);
    EXPECT_FALSE (slur.IsAbove()) << "opposite the grace note's stem";
    const auto mains = Items (0, 0, ItemType::kNote);
    const CRawHead* main = nullptr;
    // The half note before the grace stands at clock 0 and is no grace either, so the clock is
    // tested too. That leaves the B at clock 960.
    for (auto* n : mains)
        if (! static_cast<CRawHead*> (n)->IsGrace() && n->clock > 0)
            main = static_cast<CRawHead*> (n);
    ASSERT_NE (main, nullptr);
    // One position below the lowest head. The stem of the main note points down, and going by the
    // stem's end would drag the slur far below the head.
    EXPECT_EQ (slur.endSPos, main->GetBottomSPos() - 1) << "by the main note's head, not its stem end";
    // So short a slur arches shallowly: no deeper below the line between its ends than
    // half a space or half its length (it made a narrow loop two spaces deep).
    const CCellItemContext cellItems (*score->GetTrkBar (0, 0));
    // The shape is a curve of four points: 0 and 3 are its ends, 1 and 2 the control points that
    // decide how deep it arches.
    TPoint p[4];
    slur.GetShapePoints (p, cellItems);
    // Whichever is larger: half a staff space or half the distance between the ends. With a space
    // of 20 and ends 12 apart, the limit is 10; with ends 60 apart, it is 30.
    const int reach = std::max (cellItems.GetSpaceSize() / 2, std::abs (p[3].x - p[0].x) / 2);
    // Coordinates grow downwards, so the larger y of the two ends is the lower one, and the
    // difference is how far a control point hangs below it.
    for (int i = 1; i <= 2; ++i)
        EXPECT_LE (p[i].y - std::max (p[0].y, p[3].y), reach) << "control point " << i;
}

TEST_F (ImportTest, SlursWithoutAGivenSideGoOppositeTheStems)
{
    // A null placement leaves the attribute out altogether, which differs from giving an empty
    // one. The stems are written into the file, so the side does not depend on how stems would be
    // chosen.
    const auto slurred = [] (const char* placement) {
        const std::string p = placement != nullptr ? std::string (" placement=\"") + placement + "\"" : std::string();
        return Note ("C", 5, 1, "quarter", "<stem>down</stem><notations><slur type=\"start\"" + p + "/></notations>")
               + Note ("D", 5, 1, "quarter", "<stem>down</stem><notations><slur type=\"stop\"/></notations>");
    };
    ASSERT_EQ (Import (One (slurred (nullptr))), kImportOk);
    auto slurs = Items (0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    EXPECT_TRUE (static_cast<CSlur*> (slurs[0])->IsAbove()) << "stems down: the slur above";
    // The same notes with their stems down, which on their own would put the slur above. The
    // stated side has to win over that rule.
    ASSERT_EQ (Import (One (slurred ("below"))), kImportOk);
    slurs = Items (0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    EXPECT_FALSE (static_cast<CSlur*> (slurs[0])->IsAbove()) << "a given side is kept";
}
} // namespace

namespace
{
// A chord element on a grace note adds a head to the grace before it. Losing that link would
// either drop the head or make a further grace with its own place in time.
TEST_F (ImportTest, AGraceChordKeepsEveryHead)
{
    const auto grace = [] (const char* step, bool chord) {
        return std::string ("<note><grace/>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step
               + "</step><octave>4</octave></pitch><type>eighth</type></note>";
    };
    // Two grace chords of two heads each before the main note.
    const std::string graces = grace ("D", false) + grace ("F", true) + grace ("E", false) + grace ("G", true);
    ASSERT_EQ (Import (One (Note ("C", 4, 1, "quarter") + graces + Note ("A", 4, 1, "quarter"))), kImportOk);
    const auto counts = CountScore (*score);
    // The count goes by heads, so two chords of two give 4, while the number of note items stays
    // at two graces and two main notes.
    EXPECT_EQ (counts.grace, 4) << "every head of both grace chords";
    EXPECT_EQ (counts.chordNotes, 2);
    // C, then D with F, then E with G, then A: 387 in all. A dropped or doubled head would change
    // the sum even if the counts still agreed.
    EXPECT_EQ (counts.pitchSum, 60 + 62 + 65 + 64 + 67 + 69);
    std::vector<int> clocks;
    for (auto* n : Notes())
        clocks.push_back (n->clock);
    // Two chords take two places of 10 clocks before 480. Four separate graces would have started
    // at 440.
    EXPECT_EQ (clocks, (std::vector<int> { 0, 460, 470, 480 })) << "one place per chord";
}
} // namespace

namespace
{
// Without a type a note or rest takes its time from its duration: the voice after a
// backup starts where the file says, and the value shown is the one the duration makes up.
TEST_F (ImportTest, NotesAndRestsWithoutATypeTakeTheirDuration)
{
    const std::string staves = "<attributes><divisions>2</divisions><staves>2</staves><clef number=\"1\"><sign>G</sign></clef>"
                               "<clef number=\"2\"><sign>F</sign></clef></attributes>";
    // Builds a note or rest with duration, voice and staff but no type element, so the duration is
    // all there is to find its value by.
    const auto untyped = [] (const std::string& pitchOrRest, int duration, int voice, int staff) {
        return "<note>" + pitchOrRest + "<duration>" + std::to_string (duration) + "</duration><voice>" + std::to_string (voice)
               + "</voice><staff>" + std::to_string (staff) + "</staff></note>";
    };
    const std::string backup = "<backup><duration>8</duration></backup>";
    const std::string c3 = "<pitch><step>C</step><octave>3</octave></pitch>";
    // The rest of 8 divisions is a whole measure on staff 1, and the backup of 8 returns to its
    // start. If the untyped rest had advanced by any other amount, voice 2 on staff 2 would start
    // in the wrong place.
    const std::string body = untyped ("<rest measure=\"yes\"/>", 8, 1, 1) + backup + untyped (c3, 3, 2, 2)
                             + untyped (c3, 1, 2, 2) + untyped ("<rest/>", 2, 2, 2) + untyped (c3, 2, 2, 2);
    ASSERT_EQ (Import (Doc ({ Measure ("1", staves + body) + Measure ("2", untyped ("<rest/>", 8, 1, 1)) })), kImportOk);
    const auto notes = Notes();
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0]->clock, 0) << "the second voice starts with the measure";
    // Duration 3 at two divisions to the quarter is 720 clocks. No plain value has that length, so
    // it is split into a quarter, index 3, and one dot.
    EXPECT_EQ (notes[0]->GetIndex(), 3);
    EXPECT_EQ (notes[0]->GetNumDots(), 1) << "three eighths make a dotted quarter";
    // The next note starts after 720 clocks and lasts 240, an eighth with index 4. The rest
    // follows at 960 and the last note at 1440.
    EXPECT_EQ (notes[1]->clock, 720);
    EXPECT_EQ (notes[1]->GetIndex(), 4);
    EXPECT_EQ (notes[2]->clock, 1440);
    const auto rests = Items (0, 0, ItemType::kRest);
    ASSERT_EQ (rests.size(), 1u) << "the measure rest stays the whole-bar rest";
    EXPECT_EQ (rests[0]->clock, 960);
    EXPECT_EQ (static_cast<CRest*> (rests[0])->GetIndex(), 3);
    // The rest in the second measure lacks the measure mark. Its duration of 8 fills the bar, and
    // that is enough.
    EXPECT_TRUE (Items (0, 1, ItemType::kRest).empty()) << "a rest filling its measure is its whole-bar rest";
}
// A chord across the staves of a part: its notes on another staff form the chord's note
// there, at the chord's clock, and the time cursor moves once.
TEST_F (ImportTest, AChordAcrossStavesKeepsTheNotesOfEveryStaff)
{
    const std::string staves = "<attributes><divisions>1</divisions><staves>2</staves><clef number=\"1\"><sign>G</sign></clef>"
                               "<clef number=\"2\"><sign>F</sign></clef></attributes>";
    const auto note = [] (const char* step, int octave, int staff, bool chord) {
        return std::string ("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>"
               + std::to_string (octave) + "</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type><staff>"
               + std::to_string (staff) + "</staff></note>";
    };
    // The chord has two heads on each staff, and the chord elements continue across the change of
    // staff. The D that follows shows where the time cursor stands afterwards.
    const auto body = note ("C", 5, 1, false) + note ("G", 4, 1, true) + note ("E", 3, 2, true) + note ("C", 3, 2, true)
                      + note ("D", 5, 1, false);
    ASSERT_EQ (Import (Doc ({ Measure ("1", staves + body) })), kImportOk);
    const auto notes = Notes();
    // One note item per staff for the chord, plus the D. The five heads are counted separately
    // below.
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (CountScore (*score).notes, 5);
    int lower = 0;
    for (const auto* n : notes)
        if (n->GetStaff() == 1)
        {
            ++lower;
            EXPECT_EQ (n->clock, 0);
            ASSERT_EQ (n->GetHeadCount(), 2);
            // E in octave 3 is 52 and C is 48. The heads come in the order of the file, which is
            // from high to low here.
            EXPECT_EQ (n->Head (0).pitch, 52);
            EXPECT_EQ (n->Head (1).pitch, 48);
        }
    // The checks above stand inside a condition and would pass unseen if no note were on the lower
    // staff. The counter makes sure that exactly one was looked at.
    EXPECT_EQ (lower, 1);
    EXPECT_EQ (notes.back()->clock, 480) << "the next note follows the chord";
}

// A note that is not printed is left out, but the notes after it keep their times.
TEST_F (ImportTest, ANoteThatIsNotPrintedKeepsTheTimesOfTheNotesAfterIt)
{
    const auto hidden = "<note print-object=\"no\"><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"
                        "<type>quarter</type></note>";
    // A hidden chord note adds no time of its own, just like a printed one. Counted as a further
    // quarter, it would move the D from 480 to 960.
    const auto hiddenChord = "<note print-object=\"no\"><chord/><pitch><step>E</step><octave>4</octave></pitch>"
                             "<duration>1</duration><type>quarter</type></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + hidden + hiddenChord + Note ("D", 4, 1, "quarter") + hidden
                                                + Note ("F", 4, 2, "half")) })),
               kImportOk);
    const auto notes = Notes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0]->clock, 480);
    // The D ends at 960 and the second hidden quarter lasts until 1440, where the half note
    // begins.
    EXPECT_EQ (notes[1]->clock, 1440);
}

} // namespace

namespace
{
// A slur attaches to the note it starts on: a grace note that opens a measure (sharing
// its clock with its main note), or one after other grace notes.
TEST_F (ImportTest, ASlurFromAGraceNoteStartsOnThatGraceNote)
{
    // The extra markup goes at the end of the note, after the type, and is left empty for the
    // graces that carry no slur.
    const auto grace = [] (const char* step, const std::string& extra = "")
    {
        return std::string ("<note><grace slash=\"yes\"/><pitch><step>") + step
               + "</step><octave>5</octave></pitch><voice>1</voice><type>16th</type>" + extra + "</note>";
    };
    const std::string start = "<notations><slur number=\"1\" type=\"start\"/></notations>";
    const std::string stop = "<notations><slur number=\"1\" type=\"stop\"/></notations>";
    struct Case
    {
        const char* what;
        std::string body;
        int startPitch; // the grace note the slur starts on
    };
    // The pitches identify the notes: E is 76, D is 74 and the main C is 72. Clocks would not do,
    // as graces that open a measure share theirs with the main note. The last row puts a note
    // before the graces, where they do have clocks of their own.
    const Case cases[] = {
        { "one grace at the measure start", grace ("D", start) + Note ("C", 5, 1, "quarter", "<voice>1</voice>" + stop), 74 },
        { "the second of two at the measure start", grace ("E") + grace ("D", start) + Note ("C", 5, 1, "quarter", "<voice>1</voice>" + stop), 74 },
        { "the first of two at the measure start", grace ("E", start) + grace ("D") + Note ("C", 5, 1, "quarter", "<voice>1</voice>" + stop), 76 },
        { "the second of two after a note",
          Note ("G", 4, 1, "quarter", "<voice>1</voice>") + grace ("E") + grace ("D", start) + Note ("C", 5, 1, "quarter", "<voice>1</voice>" + stop), 74 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + c.body) })), kImportOk);
        const auto slurs = Items (0, 0, ItemType::kSlur);
        ASSERT_EQ (slurs.size(), 1u);
        auto* cell = score->GetTrkBar (0, 0);
        // The cell finds the notes from the slur itself, so this checks what the slur is attached
        // to and not just where it is drawn.
        const auto* from = static_cast<const CRawNote*> (cell->FindStartNote (*slurs[0]));
        const auto* to = static_cast<const CRawNote*> (cell->FindEndNote (*slurs[0]));
        ASSERT_NE (from, nullptr);
        ASSERT_NE (to, nullptr);
        // Finding the start by its clock alone could give the main note at the start of a measure.
        // Being a grace rules that out, and the pitch then tells the two graces apart.
        EXPECT_TRUE (from->IsGrace());
        EXPECT_EQ (from->Head (0).pitch, c.startPitch);
        EXPECT_FALSE (to->IsGrace());
        EXPECT_EQ (to->Head (0).pitch, 72);
    }
}
} // namespace
