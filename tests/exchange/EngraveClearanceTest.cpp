// Imported scores keep apart what a reader must see apart: tempo marks and jump signs
// count with their whole ink for the room above a system (the verses of the system before
// stay clear of them), texts leave the staff lines and clear the marks and tuplet numbers
// under them, slurs leave the verses, fret numbers fit between their strings.

#include "EngraveTestSupport.h"

#include "items/Slur.h"
#include "items/ItemOps.h"
#include "model/CellItemContext.h"
#include "model/EngraveCheck.h"
#include "model/Line.h"
#include "model/PagePicture.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "settings/FontTable.h"
#include "support/RecordingArtist.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class EngraveClearance : public EngraveImportTest
{
protected:
    // The score at the zoom of a resolution for as long as the scope lives; 0: the screen's.
    std::unique_ptr<TScoreZoomScope> ZoomAt (int dpi) const
    {
        return dpi != 0 ? std::make_unique<TScoreZoomScope> (*score, ZoomForDpi (dpi)) : nullptr;
    }
    // The union of what a page draws of one kind in one measure (0-based).
    static juce::Rectangle<float> Ink (const std::vector<TDrawBox>& boxes, EDrawKind kind, int measure)
    {
        juce::Rectangle<float> r;
        for (const auto& b : boxes)
            if (b.kind == kind && b.tag.measure == measure)
                r = r.isEmpty() ? b.box : r.getUnion (b.box);
        return r;
    }
};

// A metronome mark opening the second system, a segno and coda and a chord's fingering
// digits over its second measure: each is inked inside one of the boxes that system's top
// staff takes for its spacing, at the screen's zoom and at the check's, so the spacing sees
// the note's stem, the signs' full height and the digits drawn larger than their mark's row.
TEST_F (EngraveClearance, TempoMarksJumpSignsAndFingeringsCountWithAllTheirInkForTheSystemsRoom)
{
    Check ("signs-over-verses.xml");
    ASSERT_EQ (score->GetLines().Count(), 2);
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        std::vector<TRect> rects;
        int top = 0, bottom = 0;
        score->GetLines()[1].GetStaffExtent (0, rects, top, bottom);
        const auto boxes = RecordPageBoxes (*score, 0);
        const struct
        {
            const char* what;
            EDrawKind kind;
            int measure;
        } cases[] = { { "metronome mark", EDrawKind::tempo, 2 },
                      { "segno and coda", EDrawKind::text, 3 },
                      { "fingering digits", EDrawKind::mark, 3 } };
        for (const auto& c : cases)
        {
            const auto ink = Ink (boxes, c.kind, c.measure);
            ASSERT_FALSE (ink.isEmpty()) << c.what;
            // Each sign on its own: the ink of a piece lies in one rectangle of the extent.
            for (const auto& b : boxes)
            {
                if (b.kind != c.kind || b.tag.measure != c.measure)
                    continue;
                const bool held = std::any_of (rects.begin(), rects.end(), [&] (const TRect& r)
                                               { return r.toFloat().expanded (1.0f).contains (b.box); });
                EXPECT_TRUE (held) << c.what << " at " << dpi << " dpi: ink " << b.box.toString() << " outside the extent";
            }
        }
    }
}

// Words whose height from the file puts them on the staff lines move off them to the side
// they stand on: above the top line, clear of it.
TEST_F (EngraveClearance, TextsOnTheStaffLinesMoveOffThem)
{
    const auto report = Check ("signs-over-verses.xml");
    EXPECT_EQ (report.Count (EDrawKind::text, EDrawKind::staffLine), 0);
    const auto boxes = RecordPageBoxes (*score, 0);
    float topLine = 1e9f;
    const auto text = Ink (boxes, EDrawKind::text, 2);
    ASSERT_FALSE (text.isEmpty());
    for (const auto& b : boxes)
        if (b.kind == EDrawKind::staffLine && b.box.getY() > text.getY() && b.box.getY() < topLine)
            topLine = b.box.getY();
    EXPECT_LT (text.getBottom(), topLine) << "the words stand above the top line of their staff";
    EXPECT_GT (text.getBottom(), topLine - 40.0f) << "and near it";
}

// Slurs between notes with their stems up, whose heads stand below the staff over the
// verse: the check follows the curve, and each slur goes over its notes, clear of the
// syllables; the slur over notes with their stems down stays above.
TEST_F (EngraveClearance, SlursArchOverTheVerseBelowTheirNotes)
{
    const auto report = Check ("slur-over-verse.xml");
    EXPECT_EQ (report.Count (EDrawKind::slur, EDrawKind::lyric), 0);
    for (int bar = 0; bar < 3; ++bar)
    {
        const auto slurs = Items (0, bar, ItemType::kSlur);
        ASSERT_EQ (slurs.size(), 1u) << "measure " << bar + 1;
        EXPECT_TRUE (static_cast<const CSlur*> (slurs[0])->IsAbove()) << "measure " << bar + 1;
    }
}

// The check counts a slur against a syllable only where its curve runs: a syllable under
// the arch of a slur above it does not meet the slur.
TEST_F (EngraveClearance, TheCheckFollowsASlursCurve)
{
    Check ("slur-over-verse.xml");
    auto boxes = RecordPageBoxes (*score, 0);
    juce::Rectangle<float> arch;
    int item = 0;
    for (const auto& b : boxes)
        if (b.kind == EDrawKind::slur && b.tag.measure == 1)
        {
            arch = arch.isEmpty() ? b.box : arch.getUnion (b.box);
            item = b.tag.item;
        }
    ASSERT_FALSE (arch.isEmpty());
    // A syllable drawn in the middle of the arch, below the curve's top.
    TDrawBox syllable;
    syllable.box = juce::Rectangle<float> (arch.getCentreX() - 4.0f, arch.getY() + arch.getHeight() * 0.6f, 8.0f,
                                           arch.getHeight() * 0.3f);
    syllable.tag = { EDrawKind::lyric, EDrawKind::other, item + 100000, 1 };
    syllable.kind = EDrawKind::lyric;
    boxes.push_back (syllable);
    const juce::Rectangle<float> page (0.0f, 0.0f, 1e5f, 1e5f);
    const auto count = [&]
    {
        int n = 0;
        for (const auto& o : FindOverlaps (boxes, page, page, 1))
            n += o.first == EDrawKind::slur && o.second == EDrawKind::lyric && boxes.back().box.contains (o.box) ? 1 : 0;
        return n;
    };
    EXPECT_EQ (count(), 0) << "under the arch";
    // Across the curve's end it meets the slur, once for the pair.
    boxes.back().box = juce::Rectangle<float> (arch.getX() - 2.0f, arch.getY() - 2.0f, 6.0f, arch.getHeight() + 4.0f);
    EXPECT_EQ (count(), 1) << "across the curve";
}

// A chord on the six strings of a tablature staff, frets of one and two digits: each
// number is centred on its string's line and fits between the strings, so that the
// numbers of neighbouring strings keep apart.
TEST_F (EngraveClearance, FretNumbersOfNeighbouringStringsKeepApart)
{
    const std::string attributes = "<attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
                                   "<staff-details><staff-lines>6</staff-lines></staff-details></attributes>";
    std::string body = attributes;
    const int frets[6] = { 0, 4, 12, 5, 3, 10 };
    for (int i = 0; i < 6; ++i)
        body += std::string ("<note>") + (i > 0 ? "<chord/>" : "") + "<pitch><step>E</step><octave>3</octave></pitch>"
                "<duration>4</duration><type>whole</type><notations><technical><string>" + std::to_string (i + 1)
                + "</string><fret>" + std::to_string (frets[i]) + "</fret></technical></notations></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    const TScoreZoomScope zoom (*score, ZoomForDpi (150));
    std::vector<float> lines;
    std::vector<juce::Rectangle<float>> digits;
    for (const auto& b : RecordPageBoxes (*score, 0))
        if (b.kind == EDrawKind::staffLine)
            lines.push_back (b.box.getCentreY());
        else if (b.tag.kind == EDrawKind::note)
            digits.push_back (b.box);
    std::sort (lines.begin(), lines.end());
    lines.erase (std::unique (lines.begin(), lines.end(), [] (float a, float b) { return std::abs (a - b) < 0.5f; }), lines.end());
    ASSERT_EQ (lines.size(), 6u);
    ASSERT_EQ (digits.size(), 8u) << "the digits of 0, 4, 12, 5, 3 and 10";
    const float gap = (lines[5] - lines[0]) / 5.0f;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        const auto& d = digits[i];
        EXPECT_LE (d.getHeight(), gap * 0.85f) << "digit " << i << " is taller than the room between the strings";
        const auto nearest = *std::min_element (lines.begin(), lines.end(), [&] (float a, float b)
                                                { return std::abs (a - d.getCentreY()) < std::abs (b - d.getCentreY()); });
        EXPECT_NEAR (d.getCentreY(), nearest, gap * 0.12f) << "digit " << i << " stands on its string";
        for (size_t j = i + 1; j < digits.size(); ++j)
            EXPECT_FALSE (d.intersects (digits[j])) << "digits " << i << " and " << j << " meet";
    }
}

// Words above a note with a fermata, and above a tuplet with its bracket and number: the
// words rise clear of the fermata, and a tuplet's box, by which items keep clear of it,
// holds its number.
TEST_F (EngraveClearance, WordsAboveTheStaffClearMarksAndTupletNumbers)
{
    const auto report = Check ("words-over-marks.xml");
    EXPECT_EQ (report.Count (EDrawKind::text, EDrawKind::mark), 0);
    EXPECT_EQ (report.Count (EDrawKind::text, EDrawKind::tuplet), 0);
    EXPECT_EQ (report.Count (EDrawKind::text, EDrawKind::tupletLine), 0);

    const auto tuplets = Items (0, 1, ItemType::kTuplet);
    ASSERT_EQ (tuplets.size(), 1u);
    CCellItemContext items;
    score->GetLines()[0].SetItemFrames (0, 1, items);
    TRect bounds;
    tuplets[0]->Ops().GetBounds (*tuplets[0], bounds, items);
    int numbers = 0;
    for (const auto& b : RecordPageBoxes (*score, 0))
        if (b.kind == EDrawKind::tuplet && b.tag.part == EDrawKind::tuplet && b.tag.measure == 1)
        {
            ++numbers;
            EXPECT_TRUE (bounds.toFloat().expanded (1.0f).contains (b.box))
                << "the number " << b.box.toString() << " outside the tuplet's box " << bounds.toString();
        }
    EXPECT_EQ (numbers, 1);
}

// Metronome marks whose beat is a whole note or a breve: the equals sign follows the
// note's own width instead of a black head's.
TEST_F (EngraveClearance, MetronomeFiguresFollowTheirNotesWidth)
{
    for (const char* unit : { "breve", "whole", "quarter" })
    {
        const std::string body = std::string (kDivisions) + "<direction placement=\"above\"><direction-type><metronome><beat-unit>"
                                 + unit + "</beat-unit><per-minute>60</per-minute></metronome></direction-type></direction>"
                                 + Note ("C", 5, 4, "whole");
        ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
        score->MakeCurrent();
        std::vector<juce::Rectangle<float>> pieces;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::tempo)
                pieces.push_back (b.box);
        ASSERT_GE (pieces.size(), 3u) << unit;
        std::sort (pieces.begin(), pieces.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
        EXPECT_LE (pieces[0].getRight(), pieces[1].getX()) << unit << ": the equals sign meets the note";
    }
}
// A tablature staff shows its notes' rhythm under the strings: each note the file gives a
// stem has one below the bottom string, under its fret number, with its flags; a note the
// file marks stemless has none; with the track's rhythms turned off no stem is drawn.
TEST_F (EngraveClearance, TablatureStemsStandBelowTheStrings)
{
    std::string body = "<attributes><divisions>2</divisions><clef><sign>TAB</sign><line>5</line></clef>"
                       "<staff-details><staff-lines>6</staff-lines></staff-details></attributes>";
    const struct
    {
        const char* type;
        int duration;
        const char* stem;
        int string, fret;
    } notes[] = { { "quarter", 2, "up", 2, 4 },  { "quarter", 2, "none", 3, 1 }, { "eighth", 1, "up", 5, 3 },
                  { "eighth", 1, "down", 1, 0 }, { "quarter", 2, "up", 6, 12 } };
    for (const auto& n : notes)
        body += std::string ("<note><pitch><step>E</step><octave>3</octave></pitch><duration>") + std::to_string (n.duration)
                + "</duration><type>" + n.type + "</type><stem>" + n.stem + "</stem><notations><technical><string>"
                + std::to_string (n.string) + "</string><fret>" + std::to_string (n.fret) + "</fret></technical></notations></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    const TScoreZoomScope zoom (*score, ZoomForDpi (150));
    for (const bool rhythms : { true, false })
    {
        auto& track = score->GetTracks()[0];
        track.tabFlags = (uint8_t) (rhythms ? track.tabFlags | CTrack::kTabRhythms : track.tabFlags & ~CTrack::kTabRhythms);
        float bottomLine = 0.0f;
        std::vector<juce::Rectangle<float>> stems;
        std::map<int, juce::Rectangle<float>> numbers; // by note, all its digits
        int flags = 0;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::staffLine)
                bottomLine = std::max (bottomLine, b.box.getBottom());
            else if (b.kind == EDrawKind::stem)
                stems.push_back (b.box);
            else if (b.kind == EDrawKind::flag)
                ++flags;
            else if (b.tag.kind == EDrawKind::note)
                numbers[b.tag.item] = numbers.count (b.tag.item) != 0 ? numbers[b.tag.item].getUnion (b.box) : b.box;
        if (!rhythms)
        {
            EXPECT_TRUE (stems.empty());
            EXPECT_EQ (flags, 0);
            continue;
        }
        ASSERT_EQ (stems.size(), 4u) << "four notes with stems, one without";
        EXPECT_EQ (flags, 2) << "the eighths' flags";
        for (const auto& st : stems)
        {
            EXPECT_GT (st.getY(), bottomLine) << "a stem hangs below the bottom string";
            EXPECT_TRUE (std::any_of (numbers.begin(), numbers.end(), [&] (const auto& d)
                                      { return st.getCentreX() > d.second.getX() && st.getCentreX() < d.second.getRight(); }))
                << "under a fret number";
        }
    }
}
// A chord that gives one string several frets (and one fret twice): the different frets
// of a string stand side by side on its line, none drawn over another; the repeated fret
// is one number.
TEST_F (EngraveClearance, FretsSharingAStringStandSideBySide)
{
    std::string body = "<attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
                       "<staff-details><staff-lines>6</staff-lines></staff-details></attributes>";
    const int strings[5] = { 5, 6, 6, 5, 5 }, frets[5] = { 5, 0, 7, 0, 0 };
    for (int i = 0; i < 5; ++i)
        body += std::string ("<note>") + (i > 0 ? "<chord/>" : "") + "<pitch><step>E</step><octave>3</octave></pitch>"
                "<duration>4</duration><type>whole</type><notations><technical><string>" + std::to_string (strings[i])
                + "</string><fret>" + std::to_string (frets[i]) + "</fret></technical></notations></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    const TScoreZoomScope zoom (*score, ZoomForDpi (150));
    std::vector<juce::Rectangle<float>> digits;
    for (const auto& b : RecordPageBoxes (*score, 0))
        if (b.tag.kind == EDrawKind::note && b.kind != EDrawKind::stem && b.kind != EDrawKind::flag)
            digits.push_back (b.box);
    ASSERT_EQ (digits.size(), 5u);
    std::vector<juce::Rectangle<float>> shown;
    for (const auto& d : digits)
        if (std::none_of (shown.begin(), shown.end(), [&] (const juce::Rectangle<float>& o) { return o == d; }))
            shown.push_back (d);
    EXPECT_EQ (shown.size(), 4u) << "5 and 0 on one string, 0 and 7 on the other";
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE (shown[i].intersects (shown[j])) << "numbers " << i << " and " << j << " meet";
}
} // namespace

// Fret numbers stand on a box that clears their string, unless the track draws them
// transparent.
TEST_F (EngraveClearance, TransparentTablatureNumbersDrawNoBox)
{
    std::string body = "<attributes><divisions>1</divisions><clef><sign>TAB</sign><line>5</line></clef>"
                       "<staff-details><staff-lines>6</staff-lines></staff-details></attributes>";
    for (int string : { 2, 4 })
        body += "<note><pitch><step>E</step><octave>3</octave></pitch><duration>2</duration><type>half</type>"
                "<notations><technical><string>" + std::to_string (string) + "</string><fret>3</fret></technical></notations></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    const auto boxes = [this] (bool transparent)
    {
        auto& track = score->GetTracks()[0];
        track.tabFlags = (uint8_t) (transparent ? track.tabFlags | CTrack::kTransparentTab : track.tabFlags & ~CTrack::kTransparentTab);
        RecordingArtist artist;
        const ScopedCurrentArtist current (artist);
        for (auto& page : score->GetPages())
            page.Draw (artist);
        return artist.calls ("FillBackgroundRect").size();
    };
    const auto opaque = boxes (false);
    EXPECT_GE (opaque, 2u) << "a box under each fret number";
    EXPECT_EQ (boxes (true), opaque - 2);
}

// Beamed eighths and sixteenths on a tablature staff: their stems and beams hang under the
// strings as the stems of single notes do (none runs through the strings), each stem under
// its fret number; with the track's rhythms turned off neither stems nor beams are drawn.
TEST_F (EngraveClearance, TablatureBeamsHangUnderTheStrings)
{
    std::string body = "<attributes><divisions>4</divisions><clef><sign>TAB</sign><line>5</line></clef>"
                       "<staff-details><staff-lines>6</staff-lines></staff-details></attributes>";
    const auto note = [] (const char* type, int duration, int string, int fret, const std::string& beams)
    {
        return std::string ("<note><pitch><step>E</step><octave>3</octave></pitch><duration>") + std::to_string (duration)
               + "</duration><type>" + type + "</type>" + beams + "<notations><technical><string>" + std::to_string (string)
               + "</string><fret>" + std::to_string (fret) + "</fret></technical></notations></note>";
    };
    const auto beam = [] (int number, const char* value)
    { return std::string ("<beam number=\"") + std::to_string (number) + "\">" + value + "</beam>"; };
    const char* run[4] = { "begin", "continue", "continue", "end" };
    for (int i = 0; i < 4; ++i)
        body += note ("eighth", 2, 1 + i, 3 + i, beam (1, run[i]));
    for (int i = 0; i < 4; ++i)
        body += note ("16th", 1, 6 - i, 10 + i, beam (1, run[i]) + beam (2, run[i]));
    body += note ("quarter", 4, 3, 2, {});
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    ASSERT_EQ (Items (0, 0, ItemType::kBeam).size(), 2u);
    score->MakeCurrent();
    const TScoreZoomScope zoom (*score, ZoomForDpi (150));
    for (const bool rhythms : { true, false })
    {
        auto& track = score->GetTracks()[0];
        track.tabFlags = (uint8_t) (rhythms ? track.tabFlags | CTrack::kTabRhythms : track.tabFlags & ~CTrack::kTabRhythms);
        float bottomLine = 0.0f;
        std::vector<juce::Rectangle<float>> beamed;
        std::map<int, juce::Rectangle<float>> numbers; // by note, all its digits
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::staffLine)
                bottomLine = std::max (bottomLine, b.box.getBottom());
            else if (b.tag.kind == EDrawKind::beam || b.kind == EDrawKind::beam)
                beamed.push_back (b.box);
            else if (b.tag.kind == EDrawKind::note && b.kind != EDrawKind::stem)
                numbers[b.tag.item] = numbers.count (b.tag.item) != 0 ? numbers[b.tag.item].getUnion (b.box) : b.box;
        if (!rhythms)
        {
            EXPECT_TRUE (beamed.empty());
            continue;
        }
        ASSERT_GE (beamed.size(), 8u + 3u) << "eight stems, two primary beams and a secondary one";
        int stems = 0;
        for (const auto& b : beamed)
        {
            EXPECT_GT (b.getY(), bottomLine) << b.toString() << " reaches into the strings";
            if (b.getHeight() > 3.0f * b.getWidth())
            {
                ++stems;
                EXPECT_TRUE (std::any_of (numbers.begin(), numbers.end(), [&] (const auto& d)
                                          { return b.getCentreX() > d.second.getX() && b.getCentreX() < d.second.getRight(); }))
                    << "a stem under a fret number";
            }
        }
        EXPECT_EQ (stems, 8);
    }
}

// Marks on one side of a note stand apart: an accent, a staccato and a fermata over one
// note, a tenuto and a staccato under another with a fermata over it, a strong accent, a
// tenuto and a fermata over a note high on the staff, and the fingerings of a four-note
// chord (one over another, clear of the heads).
TEST_F (EngraveClearance, MarksOnOneSideOfANoteStandApart)
{
    const auto notations = [] (const std::string& inner) { return "<notations>" + inner + "</notations>"; };
    const auto fingering = [] (int finger)
    { return "<notations><technical><fingering>" + std::to_string (finger) + "</fingering></technical></notations>"; };
    const auto chordNote = [] (const char* step, int octave, const std::string& extra)
    {
        return std::string ("<note><chord/><pitch><step>") + step + "</step><octave>" + std::to_string (octave)
               + "</octave></pitch><duration>1</duration><type>quarter</type>" + extra + "</note>";
    };
    const auto marked = [] (const char* step, int octave, const char* stem, const std::string& n)
    {
        return std::string ("<note><pitch><step>") + step + "</step><octave>" + std::to_string (octave)
               + "</octave></pitch><duration>1</duration><type>quarter</type><stem>" + stem + "</stem>" + n + "</note>";
    };
    std::string body = kDivisions;
    body += marked ("B", 4, "down", notations ("<fermata type=\"upright\"/><articulations><accent/><staccato/></articulations>"));
    body += marked ("G", 4, "up", notations ("<fermata type=\"upright\"/><articulations><tenuto/><staccato/></articulations>"));
    body += marked ("E", 5, "down", notations ("<articulations><strong-accent type=\"up\"/><tenuto placement=\"above\"/></articulations>"
                                               "<fermata type=\"upright\"/>"));
    body += marked ("C", 4, "up", fingering (1)) + chordNote ("E", 4, fingering (2)) + chordNote ("G", 4, fingering (3))
            + chordNote ("C", 5, fingering (5));
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        std::map<int, std::vector<juce::Rectangle<float>>> marks, heads;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::mark)
                marks[b.tag.item].push_back (b.box);
            else if (b.kind == EDrawKind::head)
                heads[b.tag.item].push_back (b.box);
        ASSERT_EQ (marks.size(), 4u) << "four notes with marks";
        size_t total = 0;
        std::string sizes;
        for (const auto& [item, boxes] : marks)
        {
            total += boxes.size();
            sizes += " " + std::to_string (boxes.size());
            for (size_t i = 0; i < boxes.size(); ++i)
            {
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_LE (boxes[i].getIntersection (boxes[j]).getHeight(), 0.25f)
                        << dpi << " dpi: marks " << boxes[i].toString() << " and " << boxes[j].toString() << " meet";
                // The fingerings (the chord's four marks) are drawn larger than other marks.
                for (const auto& h : boxes.size() == 4 ? heads[item] : std::vector<juce::Rectangle<float>>{})
                    EXPECT_FALSE (boxes[i].getIntersection (h).getWidth() > 0.25f && boxes[i].getIntersection (h).getHeight() > 0.25f)
                        << dpi << " dpi: mark " << i << " of " << boxes.size() << " " << boxes[i].toString() << " on the head "
                        << h.toString();
            }
        }
        EXPECT_EQ (total, 3u + 3u + 3u + 4u) << dpi << " dpi:" << sizes;
    }
}

// Marks that belong beside a head rather than over it: a plop or scoop leads into the head
// from its left, a doit or fall leaves it to the right, each reaching the head's height;
// a breath mark and a caesura stand after the note over the staff, whichever way the stem.
TEST_F (EngraveClearance, JazzLinesBreathMarksAndCaesurasStandBesideTheirNotes)
{
    enum Side { kBefore, kAfter, kOver };
    const struct
    {
        const char* mark;
        const char* step;
        const char* stem;
        Side side;
    } cases[] = {
        { "plop", "B", "down", kBefore },  { "doit", "G", "up", kAfter },          { "scoop", "A", "up", kBefore },
        { "falloff", "C", "down", kAfter }, { "breath-mark", "G", "up", kOver },    { "caesura", "B", "down", kOver },
        { "plop", "G", "up", kBefore },     { "doit", "C", "down", kAfter },
    };
    std::string bars[2];
    for (size_t i = 0; i < std::size (cases); ++i)
        bars[i / 4] += std::string ("<note><pitch><step>") + cases[i].step + "</step><octave>"
                       + (cases[i].step[0] == 'C' ? "5" : "4") + "</octave></pitch><duration>1</duration><type>quarter</type><stem>"
                       + cases[i].stem + "</stem><notations><articulations><" + cases[i].mark
                       + "/></articulations></notations></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + bars[0]) + Measure ("2", bars[1]) })), kImportOk);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        std::map<std::pair<int, int>, juce::Rectangle<float>> marks, heads;
        float staffTop = 1.0e9f;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::mark)
                marks[{ b.tag.measure, b.tag.item }] = b.box;
            else if (b.kind == EDrawKind::head)
                heads[{ b.tag.measure, b.tag.item }] = b.box;
            else if (b.kind == EDrawKind::staffLine)
                staffTop = std::min (staffTop, b.box.getCentreY());
        ASSERT_EQ (marks.size(), std::size (cases)) << dpi << " dpi";
        size_t i = 0;
        for (const auto& [key, m] : marks)
        {
            const auto& c = cases[i++];
            ASSERT_TRUE (heads.count (key)) << c.mark;
            const auto h = heads[key];
            const float space = h.getHeight();
            const auto what = [&] { return std::to_string (dpi) + " dpi, " + c.mark + " (stem " + c.stem + "): mark "
                                           + m.toString().toStdString() + ", head " + h.toString().toStdString(); };
            if (c.side == kBefore)
                EXPECT_LE (m.getRight(), h.getX() + 0.5f) << what();
            else
                EXPECT_GE (m.getX(), h.getRight() - 0.5f) << what();
            if (c.side == kOver)
            {
                EXPECT_LE (m.getBottom(), staffTop + space / 4.0f) << what();
                EXPECT_GT (m.getBottom(), staffTop - space * 1.5f) << what();
            }
            else
            {
                // Its ink reaches the head's height, and no further than a space past it.
                EXPECT_LT (m.getY(), h.getBottom()) << what();
                EXPECT_GT (m.getBottom(), h.getY()) << what();
                EXPECT_LT (std::max (h.getX() - m.getRight(), m.getX() - h.getRight()), space) << what();
            }
        }
    }
}

// Directions before the grace notes of a beat stand at them: a forte before the first grace
// note stands under the grace notes, the diminuendo after it runs from there towards the
// main note, and the piano before the main note stands at it, none on top of another.
TEST_F (EngraveClearance, DynamicsBeforeGraceNotesStandAtTheGraceNotes)
{
    const auto direction = [] (const std::string& type)
    { return "<direction placement=\"below\"><direction-type>" + type + "</direction-type></direction>"; };
    const auto grace = [] (const char* step, const char* beam)
    {
        return std::string ("<note><grace slash=\"no\"/><pitch><step>") + step
               + "</step><octave>5</octave></pitch><voice>1</voice><type>16th</type><beam number=\"1\">" + beam
               + "</beam><beam number=\"2\">" + beam + "</beam></note>";
    };
    const std::string body = kDivisions + direction ("<dynamics><f/></dynamics>") + direction ("<wedge type=\"diminuendo\"/>")
                             + grace ("G", "begin") + grace ("F", "continue") + grace ("E", "continue") + grace ("D", "end")
                             + direction ("<wedge type=\"stop\"/>") + direction ("<dynamics><p/></dynamics>")
                             + "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice>"
                               "<type>quarter</type></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        std::vector<juce::Rectangle<float>> heads, dynamics, wedges;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::head || b.kind == EDrawKind::dynamic || b.kind == EDrawKind::hairpin)
                (b.kind == EDrawKind::head ? heads : b.kind == EDrawKind::dynamic ? dynamics : wedges).push_back (b.box);
        const auto byX = [] (const auto& a, const auto& b) { return a.getX() < b.getX(); };
        std::sort (heads.begin(), heads.end(), byX);
        std::sort (dynamics.begin(), dynamics.end(), byX);
        ASSERT_GE (heads.size(), 5u);
        ASSERT_EQ (dynamics.size(), 2u) << dpi << " dpi";
        ASSERT_FALSE (wedges.empty()) << dpi << " dpi";
        juce::Rectangle<float> wedge = wedges[0];
        for (const auto& w : wedges)
            wedge = wedge.getUnion (w);
        const auto main = heads.back(), firstGrace = heads[heads.size() - 5];
        const float space = main.getHeight();
        const auto f = dynamics[0], p = dynamics[1];
        const auto at = [&] { return std::to_string (dpi) + " dpi: f " + f.toString().toStdString() + ", wedge "
                                     + wedge.toString().toStdString() + ", p " + p.toString().toStdString() + ", grace "
                                     + firstGrace.toString().toStdString() + ", main " + main.toString().toStdString(); };
        EXPECT_LT (f.getCentreX(), main.getX() - 2.0f * space) << at();
        EXPECT_GT (f.getCentreX(), firstGrace.getX() - space) << at();
        EXPECT_LT (std::abs (p.getCentreX() - main.getCentreX()), 1.5f * space) << at();
        EXPECT_GE (wedge.getX(), f.getRight() - space / 2.0f) << at();
        EXPECT_LE (wedge.getRight(), p.getX() + 1.0f) << at();
        EXPECT_GT (wedge.getWidth(), space) << at();
    }
}

// Four beamed sixteenth grace notes before a measure's first note, and the same before its
// second: each run keeps its beam, whose strokes reach from the first grace note's stem to
// the last one's, and the grace notes stand in the order written, left of their main note.
TEST_F (EngraveClearance, BeamedGraceNotesKeepTheirBeamAtAMeasureStart)
{
    const auto grace = [] (const char* step, const char* beam)
    {
        return std::string ("<note><grace/><pitch><step>") + step + "</step><octave>5</octave></pitch><voice>1</voice>"
               "<type>16th</type><stem>up</stem><beam number=\"1\">" + beam + "</beam><beam number=\"2\">" + beam
               + "</beam></note>";
    };
    const std::string run = grace ("G", "begin") + grace ("F", "continue") + grace ("E", "continue") + grace ("D", "end");
    const std::string main = "<note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice>"
                             "<type>half</type></note>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + run + main + run + main) })), kImportOk);
    const auto beams = Items (0, 0, ItemType::kBeam);
    ASSERT_EQ (beams.size(), 2u);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        // The beams draw the stems of their notes: a beam's pieces are its stems (tall) and
        // its strokes (wide).
        std::vector<juce::Rectangle<float>> heads, stems, strokes;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::head)
                heads.push_back (b.box);
            else if (b.kind == EDrawKind::beam || b.tag.kind == EDrawKind::beam)
                (b.box.getHeight() > 3.0f * b.box.getWidth() ? stems : strokes).push_back (b.box);
        ASSERT_EQ (heads.size(), 10u) << dpi << " dpi";
        // Heads in the order drawn left to right: four grace notes G F E D, then the main note.
        std::sort (heads.begin(), heads.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
        std::sort (stems.begin(), stems.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
        ASSERT_EQ (stems.size(), 8u) << dpi << " dpi: the grace notes' stems under their beams";
        for (int group = 0; group < 2; ++group)
        {
            const int first = group * 5, stem = group * 4;
            for (int k = first; k < first + 3; ++k)
                EXPECT_LT (heads[(size_t) k].getY(), heads[(size_t) k + 1].getY()) << dpi << " dpi: grace " << k;
            EXPECT_LT (heads[(size_t) first + 3].getRight(), heads[(size_t) first + 4].getX()) << dpi << " dpi";
            juce::Rectangle<float> beam;
            int count = 0;
            for (const auto& b : strokes)
                if (b.getCentreX() > stems[(size_t) stem].getX() - 1.0f && b.getCentreX() < stems[(size_t) stem + 3].getRight() + 1.0f)
                {
                    beam = beam.isEmpty() ? b : beam.getUnion (b);
                    ++count;
                }
            EXPECT_GE (count, 2) << dpi << " dpi, run " << group << ": two beam strokes";
            EXPECT_NEAR (beam.getX(), stems[(size_t) stem].getX(), 2.0f) << dpi << " dpi, run " << group;
            EXPECT_NEAR (beam.getRight(), stems[(size_t) stem + 3].getRight(), 2.0f) << dpi << " dpi, run " << group;
        }
    }
}

// Dynamics the file gives no horizontal place stand centred under their notes (a note with
// an accidental, one after a wider note, one in a chord), and a wedge begun after a dynamic
// starts clear of it.
TEST_F (EngraveClearance, DynamicsWithoutAPlaceStandUnderTheirNotesAndWedgesStartAfterThem)
{
    const auto dynamic = [] (const char* mark)
    { return std::string ("<direction placement=\"below\"><direction-type><dynamics><") + mark + "/></dynamics></direction-type></direction>"; };
    const auto wedge = [] (const char* type)
    { return std::string ("<direction placement=\"below\"><direction-type><wedge type=\"") + type + "\"/></direction-type></direction>"; };
    const auto note = [] (const char* step, int alter, const char* type, int duration)
    {
        return std::string ("<note><pitch><step>") + step + "</step>" + (alter != 0 ? "<alter>1</alter>" : "")
               + "<octave>4</octave></pitch><duration>" + std::to_string (duration) + "</duration><type>" + type + "</type>"
               + (alter != 0 ? "<accidental>sharp</accidental>" : "") + "</note>";
    };
    const char* marks[] = { "p", "f", "mf", "ppp", "sfz", "fp" };
    std::string body = "<attributes><divisions>2</divisions></attributes>";
    body += dynamic (marks[0]) + note ("C", 0, "quarter", 2) + dynamic (marks[1]) + wedge ("crescendo") + note ("F", 1, "quarter", 2)
            + wedge ("stop") + note ("G", 0, "quarter", 2) + dynamic (marks[2]) + note ("A", 0, "quarter", 2);
    std::string second = dynamic (marks[3]) + note ("E", 0, "half", 4) + dynamic (marks[4]) + note ("D", 1, "eighth", 1)
                         + dynamic (marks[5]) + note ("B", 0, "eighth", 1) + note ("C", 0, "quarter", 2);
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) + Measure ("2", second) })), kImportOk);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        std::vector<juce::Rectangle<float>> heads, dynamics, wedges;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::head)
                heads.push_back (b.box);
            else if (b.kind == EDrawKind::dynamic)
                dynamics.push_back (b.box);
            else if (b.kind == EDrawKind::hairpin)
                wedges.push_back (b.box);
        const auto byX = [] (const auto& a, const auto& b) { return a.getX() < b.getX(); };
        std::sort (heads.begin(), heads.end(), byX);
        std::sort (dynamics.begin(), dynamics.end(), byX);
        ASSERT_EQ (heads.size(), 8u);
        ASSERT_EQ (dynamics.size(), 6u) << dpi << " dpi";
        const float space = heads[0].getHeight();
        const int under[6] = { 0, 1, 3, 4, 5, 6 };
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (dynamics[(size_t) i].getCentreX(), heads[(size_t) under[i]].getCentreX(), space / 2.0f)
                << dpi << " dpi: " << marks[i] << " " << dynamics[(size_t) i].toString() << ", head "
                << heads[(size_t) under[i]].toString();
        ASSERT_FALSE (wedges.empty());
        juce::Rectangle<float> w = wedges[0];
        for (const auto& r : wedges)
            w = w.getUnion (r);
        EXPECT_GE (w.getX(), dynamics[1].getRight() + space / 4.0f) << dpi << " dpi: wedge " << w.toString() << ", f "
                                                                   << dynamics[1].toString();
        EXPECT_LE (w.getRight(), dynamics[2].getX()) << dpi << " dpi: wedge " << w.toString() << ", mf " << dynamics[2].toString();
    }
}

// A tremolo written on any note of a chord is the strokes on the chord's one stem: each
// chord draws its strokes once, crossing its stem whichever way the stem points.
TEST_F (EngraveClearance, AChordsTremoloOnALaterNoteCrossesTheChordsStem)
{
    const auto note = [] (bool chord, const char* step, int octave, const char* stem, int strokes)
    {
        return std::string ("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>"
               + std::to_string (octave) + "</octave></pitch><duration>1</duration><type>quarter</type><stem>" + stem
               + "</stem>"
               + (strokes > 0 ? "<notations><ornaments><tremolo type=\"single\">" + std::to_string (strokes)
                                    + "</tremolo></ornaments></notations>"
                              : std::string())
               + "</note>";
    };
    const std::string body = kDivisions + note (false, "C", 4, "up", 0) + note (true, "E", 4, "up", 2)
                             + note (true, "G", 4, "up", 0) + note (false, "A", 4, "down", 0)
                             + note (true, "C", 5, "down", 0) + note (true, "E", 5, "down", 3)
                             + note (false, "F", 4, "up", 1) + note (true, "A", 4, "up", 0);
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        std::map<int, std::vector<juce::Rectangle<float>>> marks;
        std::map<int, juce::Rectangle<float>> stems;
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::mark)
                marks[b.tag.item].push_back (b.box);
            else if (b.kind == EDrawKind::stem)
                stems[b.tag.item] = b.box;
        ASSERT_EQ (marks.size(), 3u) << dpi << " dpi: each chord its strokes";
        for (const auto& [item, boxes] : marks)
        {
            ASSERT_EQ (boxes.size(), 1u) << dpi << " dpi";
            ASSERT_TRUE (stems.count (item)) << dpi << " dpi";
            const auto m = boxes[0], stem = stems[item];
            EXPECT_NEAR (m.getCentreX(), stem.getCentreX(), 1.0f) << dpi << " dpi: strokes " << m.toString()
                                                                  << ", stem " << stem.toString();
            EXPECT_TRUE (m.getY() >= stem.getY() - 1.0f && m.getBottom() <= stem.getBottom() + 1.0f)
                << dpi << " dpi: strokes " << m.toString() << " beside the stem " << stem.toString();
        }
    }
}

// Close notes, thirty-seconds in measures of 2/4: a plop or a scoop before
// a note, a doit or a fall after one, a breath mark, and clef changes between notes each get
// the room they take, so that none meets the ink of another note (head, stem, flag or
// accidental).
TEST_F (EngraveClearance, LinesBesideHeadsAndClefChangesGetTheirRoomBetweenCloseNotes)
{
    const auto note = [] (const char* step, int octave, const char* stem, const std::string& mark, bool sharp = false)
    {
        return std::string ("<note><pitch><step>") + step + "</step>" + (sharp ? "<alter>1</alter>" : "") + "<octave>"
               + std::to_string (octave) + "</octave></pitch><duration>1</duration><type>32nd</type>"
               + (sharp ? "<accidental>sharp</accidental>" : "") + "<stem>" + stem + "</stem>"
               + (mark.empty() ? std::string() : "<notations><articulations><" + mark + "/></articulations></notations>")
               + "</note>";
    };
    const auto clef = [] (const char* sign, int line)
    { return std::string ("<attributes><clef><sign>") + sign + "</sign><line>" + std::to_string (line) + "</line></clef></attributes>"; };
    const std::string attributes = "<attributes><divisions>8</divisions><time><beats>2</beats><beat-type>4</beat-type></time>"
                                   "<clef><sign>G</sign><line>2</line></clef></attributes>";
    std::string lines, pauses, changes, back;
    const char* marks[4] = { "plop", "doit", "scoop", "falloff" };
    for (int i = 0; i < 16; ++i)
        lines += note (i % 2 == 0 ? "A" : "E", 4, "up", marks[i % 4]);
    for (int i = 0; i < 16; ++i)
        pauses += note ("G", 4, "up", i % 2 == 0 ? "breath-mark" : "");
    for (int i = 0; i < 16; ++i)
        changes += (i == 5 ? clef ("F", 4) : i == 10 ? clef ("C", 3) : std::string())
                   + note (i < 5 ? "B" : "C", i < 5 ? 4 : i < 10 ? 3 : 4, i < 5 ? "up" : "down", "", i == 5 || i == 10);
    for (int i = 0; i < 16; ++i)
        back += (i == 8 ? clef ("G", 2) : std::string()) + note (i < 8 ? "C" : "F", 4, "up", "", i == 8);
    ASSERT_EQ (Import (Doc ({ Measure ("1", attributes + lines) + Measure ("2", pauses) + Measure ("3", changes)
                              + Measure ("4", back) })),
               kImportOk);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        int seen[2] = { 0, 0 };
        for (int page = 0; page < score->GetPages().Count(); ++page)
        {
        const auto boxes = RecordPageBoxes (*score, page);
        float firstNote = 1.0e9f;
        for (const auto& b : boxes)
            if (b.kind == EDrawKind::head)
                firstNote = std::min (firstNote, b.box.getX());
        for (const auto& a : boxes)
        {
            // The marks beside heads, and the clefs within the measures.
            const bool mark = a.kind == EDrawKind::mark, change = a.kind == EDrawKind::clef && a.box.getX() > firstNote;
            if (! mark && ! change)
                continue;
            ++seen[mark ? 0 : 1];
            for (const auto& b : boxes)
            {
                const bool ink = b.kind == EDrawKind::head || b.kind == EDrawKind::stem || b.kind == EDrawKind::flag
                                 || b.kind == EDrawKind::accidental;
                if (! ink || (mark && b.tag.item == a.tag.item && b.tag.measure == a.tag.measure))
                    continue;
                EXPECT_FALSE (a.box.intersects (b.box))
                    << dpi << " dpi, measure " << a.tag.measure + 1 << ": " << (mark ? "mark " : "clef ")
                    << a.box.toString() << " meets " << (int) b.kind << " " << b.box.toString();
            }
        }
        }
        EXPECT_EQ (seen[0], 24) << dpi << " dpi: sixteen lines and eight breath marks";
        EXPECT_EQ (seen[1], 3) << dpi << " dpi: three clef changes";
    }
}

// Tremolo strokes on flagged notes, alone and in chords, stem up and down: the stem grows so
// that the strokes stand between the heads and the flag, meeting neither; an unmeasured
// tremolo is a buzz roll on the stem in place of strokes.
TEST_F (EngraveClearance, TremoloStrokesOnAFlaggedNoteStandBetweenItsHeadsAndItsFlag)
{
    const auto note = [] (bool chord, const char* step, int octave, const char* type, const char* stem, const char* tremolo)
    {
        return std::string ("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>"
               + std::to_string (octave) + "</octave></pitch><duration>1</duration><type>" + type + "</type><stem>" + stem
               + "</stem>"
               + (tremolo[0] != 0 ? std::string ("<notations><ornaments>") + tremolo + "</ornaments></notations>" : std::string())
               + "</note>";
    };
    const char* three = "<tremolo type=\"single\">3</tremolo>";
    const char* two = "<tremolo type=\"single\">2</tremolo>";
    const std::string body = "<attributes><divisions>4</divisions></attributes>"
                             + note (false, "A", 4, "eighth", "down", three) + note (false, "E", 4, "eighth", "up", three)
                             + note (false, "B", 4, "16th", "down", two) + note (false, "G", 4, "16th", "up", three)
                             + note (false, "A", 5, "eighth", "down", "") + note (true, "B", 5, "eighth", "down", "")
                             + note (true, "C", 6, "eighth", "down", three)
                             + note (false, "C", 4, "eighth", "up", three) + note (true, "E", 4, "eighth", "up", "")
                             + note (false, "G", 4, "quarter", "down", "<tremolo type=\"unmeasured\">0</tremolo>");
    ASSERT_EQ (Import (Doc ({ Measure ("1", body) })), kImportOk);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        std::map<int, juce::Rectangle<float>> marks, flags, stems, heads;
        const auto add = [] (std::map<int, juce::Rectangle<float>>& to, int item, juce::Rectangle<float> r)
        { to[item] = to.count (item) != 0 ? to[item].getUnion (r) : r; };
        for (const auto& b : RecordPageBoxes (*score, 0))
            if (b.kind == EDrawKind::mark)
                add (marks, b.tag.item, b.box);
            else if (b.kind == EDrawKind::flag)
                add (flags, b.tag.item, b.box);
            else if (b.kind == EDrawKind::stem)
                add (stems, b.tag.item, b.box);
            else if (b.kind == EDrawKind::head)
                add (heads, b.tag.item, b.box);
        ASSERT_EQ (marks.size(), 7u) << dpi << " dpi";
        ASSERT_EQ (flags.size(), 6u) << dpi << " dpi";
        for (const auto& [item, m] : marks)
        {
            const auto at = [&, item = item, m = m]
            { return std::to_string (dpi) + " dpi: strokes " + m.toString().toStdString() + ", heads "
                     + heads[item].toString().toStdString() + ", stem " + stems[item].toString().toStdString()
                     + (flags.count (item) ? ", flag " + flags[item].toString().toStdString() : std::string()); };
            ASSERT_TRUE (stems.count (item)) << at();
            EXPECT_NEAR (m.getCentreX(), stems[item].getCentreX(), 1.5f) << at();
            EXPECT_FALSE (m.intersects (heads[item])) << at();
            if (flags.count (item) != 0)
                EXPECT_FALSE (m.intersects (flags[item])) << at();
        }
    }
    // The last note's mark is a buzz roll: its glyph, not the strokes'.
    RecordingArtist artist;
    {
        const ScopedCurrentArtist current (artist);
        score->GetPages()[0].Draw (artist);
    }
    int buzz = 0, strokes = 0;
    for (const auto& g : artist.glyphs())
    {
        buzz += g.code == 0xE22A ? 1 : 0;
        strokes += g.code >= 0xE220 && g.code <= 0xE223 ? 1 : 0;
    }
    EXPECT_EQ (buzz, 1);
    EXPECT_EQ (strokes, 6);
}

// A clef change within a measure stands clear of the note after it, half a space or more
// before its stem, head or accidental, and does not run into the note before it.
TEST_F (EngraveClearance, AClefChangeWithinAMeasureStandsClearOfTheNotesBesideIt)
{
    const auto note = [] (const char* step, int octave, const char* stem, const char* accidental)
    {
        return std::string ("<note><pitch><step>") + step + "</step>" + (accidental[0] != 0 ? "<alter>1</alter>" : "")
               + "<octave>" + std::to_string (octave) + "</octave></pitch><duration>1</duration><type>quarter</type>"
               + (accidental[0] != 0 ? std::string ("<accidental>") + accidental + "</accidental>" : std::string())
               + "<stem>" + stem + "</stem></note>";
    };
    const auto clef = [] (const char* sign, int line)
    { return std::string ("<attributes><clef><sign>") + sign + "</sign><line>" + std::to_string (line) + "</line></clef></attributes>"; };
    const std::string first = kDivisions + note ("B", 4, "down", "") + note ("B", 4, "down", "") + clef ("F", 4)
                              + note ("D", 3, "down", "") + note ("D", 3, "down", "");
    const std::string second = note ("D", 3, "down", "") + note ("D", 3, "down", "") + clef ("G", 2)
                               + note ("F", 4, "up", "sharp") + note ("F", 4, "up", "");
    ASSERT_EQ (Import (Doc ({ Measure ("1", first) + Measure ("2", second) })), kImportOk);
    score->MakeCurrent();
    for (const int dpi : { 0, 150 })
    {
        const auto zoom = ZoomAt (dpi);
        const auto boxes = RecordPageBoxes (*score, 0);
        for (const int measure : { 0, 1 })
        {
            // The note boxes of the measure, each note's ink apart, and its clef change (the
            // system's own clef stands before the first note).
            std::map<int, juce::Rectangle<float>> notes;
            float firstX = 1.0e9f, space = 0.0f;
            for (const auto& b : boxes)
                if (b.tag.measure == measure
                    && (b.kind == EDrawKind::head || b.kind == EDrawKind::stem || b.kind == EDrawKind::accidental))
                {
                    auto& r = notes[b.tag.item];
                    r = r.isEmpty() ? b.box : r.getUnion (b.box);
                    firstX = std::min (firstX, b.box.getX());
                    if (b.kind == EDrawKind::head)
                        space = b.box.getHeight();
                }
            juce::Rectangle<float> change;
            for (const auto& b : boxes)
                if (b.tag.measure == measure && b.kind == EDrawKind::clef && b.box.getX() > firstX)
                    change = b.box;
            ASSERT_FALSE (change.isEmpty()) << dpi << " dpi, measure " << measure;
            ASSERT_EQ (notes.size(), 4u);
            float after = 1.0e9f, before = -1.0e9f;
            for (const auto& [item, r] : notes)
                if (r.getCentreX() > change.getCentreX())
                    after = std::min (after, r.getX());
                else
                    before = std::max (before, r.getRight());
            EXPECT_LE (change.getRight(), after - space / 2.0f)
                << dpi << " dpi, measure " << measure << ": clef " << change.toString() << ", next note at " << after;
            EXPECT_GE (change.getX(), before)
                << dpi << " dpi, measure " << measure << ": clef " << change.toString() << ", note before ends at " << before;
        }
    }
}

// A system opens with its clef, then the key and the meter, each clear of the one before
// (an F clef's dots, a C clef's width) but no further than the engraver's gap and a space
// of rounding, and the first note after them: for each clef kind, with and without a key,
// on a lone staff and on a grand staff whose brace stands left of the system.
TEST_F (EngraveClearance, AClefKeyAndMeterOfASystemStartStandApart)
{
    const struct
    {
        const char* what;
        const char* attributes; // after the divisions
    } cases[] = {
        { "treble", "<key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
                    "<clef><sign>G</sign><line>2</line></clef>" },
        { "bass", "<key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
                  "<clef><sign>F</sign><line>4</line></clef>" },
        { "bass and three flats", "<key><fifths>-3</fifths></key><time><beats>3</beats><beat-type>4</beat-type></time>"
                                  "<clef><sign>F</sign><line>4</line></clef>" },
        { "alto and two sharps", "<key><fifths>2</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
                                 "<clef><sign>C</sign><line>3</line></clef>" },
        { "tenor", "<key><fifths>0</fifths></key><time><beats>2</beats><beat-type>2</beat-type></time>"
                   "<clef><sign>C</sign><line>4</line></clef>" },
        { "treble 8vb and four sharps", "<key><fifths>4</fifths></key><time><beats>6</beats><beat-type>8</beat-type></time>"
                                        "<clef><sign>G</sign><line>2</line><clef-octave-change>-1</clef-octave-change></clef>" },
        { "grand staff", "<key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
                         "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const std::string attributes = std::string ("<attributes><divisions>1</divisions>") + c.attributes + "</attributes>";
        ASSERT_EQ (Import (Doc ({ Measure ("1", attributes + Note ("E", 4, 4, "whole")) })), kImportOk);
        score->MakeCurrent();
        const auto report = CheckEngraving (*score);
        EXPECT_EQ (report.Count (EDrawKind::clef, EDrawKind::meter), 0);
        EXPECT_EQ (report.Count (EDrawKind::keySig, EDrawKind::meter), 0);
        EXPECT_EQ (report.Count (EDrawKind::clef, EDrawKind::keySig), 0);
        for (const int dpi : { 0, 150, 300 })
        {
        SCOPED_TRACE (dpi);
        const auto zoom = ZoomAt (dpi);
        const auto boxes = RecordPageBoxes (*score, 0);
        // The top staff: its lines give the space; what stands on it is what the check sees.
        std::vector<float> lines;
        for (const auto& b : boxes)
            if (b.kind == EDrawKind::staffLine)
                lines.push_back (b.box.getCentreY());
        std::sort (lines.begin(), lines.end());
        lines.erase (std::unique (lines.begin(), lines.end(), [] (float a, float b) { return std::abs (a - b) < 0.5f; }), lines.end());
        ASSERT_GE (lines.size(), 5u);
        const float space = (lines[4] - lines[0]) / 4.0f;
        const auto on = [&] (EDrawKind kind)
        {
            juce::Rectangle<float> r;
            for (const auto& b : boxes)
                if ((b.kind == kind || (kind == EDrawKind::head && b.kind == EDrawKind::note)) && b.box.getBottom() > lines[0] - 3.0f * space && b.box.getY() < lines[4] + 3.0f * space)
                    r = r.isEmpty() ? b.box : r.getUnion (b.box);
            return r;
        };
        const auto clef = on (EDrawKind::clef), key = on (EDrawKind::keySig), meter = on (EDrawKind::meter), head = on (EDrawKind::head);
        ASSERT_FALSE (clef.isEmpty());
        ASSERT_FALSE (meter.isEmpty());
        ASSERT_FALSE (head.isEmpty());
        const auto afterClef = key.isEmpty() ? meter : key;
        const float gap = afterClef.getX() - clef.getRight();
        EXPECT_GT (gap, 0.5f * space) << "clef " << clef.toString() << ", then " << afterClef.toString();
        EXPECT_LT (gap, 2.0f * space) << "clef " << clef.toString() << ", then " << afterClef.toString();
        if (! key.isEmpty())
        {
            EXPECT_GT (meter.getX() - key.getRight(), 0.25f * space) << "key " << key.toString() << ", meter " << meter.toString();
        }
        EXPECT_GT (head.getX() - meter.getRight(), 0.5f * space) << "meter " << meter.toString() << ", note " << head.toString();
        }
    }
}
