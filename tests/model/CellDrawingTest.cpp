/*
 * Draws single cells of a score of two tracks and four measures into an artist that logs its
 * calls, and compares the logged glyphs, lines and texts with places worked out from the same
 * measure and staff geometry. The fixture makes the score the shown one, lays it out and then
 * marks the staves as drawn, which notes need in order to appear. Results pile up in the artist
 * until it is cleared, and text that meets the repaint area waits in a list until
 * DrawDeferredItems runs. Drawing also reads shared state, such as ScoreDrawing and the current
 * position, which tests set before they draw.
 */
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"
#include "ModelTestSupport.h"

#include "../support/RecordingArtist.h"
#include "settings/ThemeColours.h"
#include "items/AutoBeam.h"
#include "items/ItemScratch.h"
#include "items/KeySig.h"
#include "items/MultiRest.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "support/FakeItemContext.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "support/FakeItemContext.h"
#include "util/Xml.h"

#include <cmath>
#include <algorithm>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A renderer whose repaint area can be set, that notes whether each glyph was drawn dimmed.
class ClipArtist : public RecordingArtist
{
public:
    Rect clip{0, 0, 100000, 100000};
    // Kept apart from the inherited log, so clear does not empty it; tests that read it a second
    // time clear it themselves.
    std::vector<std::pair<uint32_t, bool>> dimmedGlyphs;
    void GetClipBounds (Rect& out) override
    {
        RecordingArtist::GetClipBounds (out);
        out = clip;
    }
    void DrawGlyph (float x, float y, uint16_t code) override
    {
        // The dimmed state is read at the moment of the glyph, since it can change between the
        // voices of one cell.
        dimmedGlyphs.push_back ({code, Render().dimmed});
        RecordingArtist::DrawGlyph (x, y, code);
    }
};

class CellDrawing : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (2, 4, 4, 1);
        score.GetCurrentPos().zoom = 100;
        Model().shownScore = &score;
        score.Relayout();
        // Done after Relayout, on the lines it leaves. A staff without this bit draws no notes and
        // gets no whole rest, as the culled-staff test shows.
        for (auto& line : score.GetLines())
            for (int s = 0; s < line.numStaves; ++s)
                line.GetStaff (s)->SetFlagA (CStaff::kDrawnBit, true);
        score.GetCurrentPos().track = -1; // no current cell unless a test makes one
        score.GetCurrentPos().bar = -1;
    }
    CTrkBar& Cell (int track, int bar) { return *score.GetTrkBar (track, bar); }

    // Reads an item element and adds it to the cell; the added record, or null.
    CBarItem* Add (CTrkBar& cell, const juce::String& xml)
    {
        auto e = XmlTree::FromText (xml);
        EXPECT_NE (e, nullptr) << xml;
        TItemScratch scratch;
        EXPECT_TRUE (ReadItemXml (*e, scratch).wasOk()) << xml;
        return cell.AddItem (*scratch.Item());
    }
    static juce::String Note (int clock, int slot, int index, int sPos, int accidental = 0, int voice = 0,
                              const juce::String& extra = {})
    {
        // Pitch 71 and a length of 480 clocks are fixed whatever index, position or accidental is
        // passed, so a test places a head by sPos and not by pitch. The sign is shown exactly when
        // the accidental is not 0. The extra text is pasted in as further attributes, such as
        // tieOut.
        return "<Note clock=\"" + juce::String (clock) + "\" slot=\"" + juce::String (slot) + "\" index=\"" +
               juce::String (index) + "\" voice=\"" + juce::String (voice) + "\" " + extra + "><Parts><Head sPos=\"" +
               juce::String (sPos) + "\" clocks=\"480\" pitch=\"71\" accidental=\"" + juce::String (accidental) +
               "\" showAcc=\"" + juce::String (accidental != 0 ? 1 : 0) + "\"/></Parts></Note>";
    }

    std::vector<DrawnGlyph> Glyphs (uint32_t code) const
    {
        std::vector<DrawnGlyph> out;
        for (auto& g : artist.glyphs())
            if (g.code == code)
                out.push_back (g);
        return out;
    }
    int TopLevel (const std::string& op) const
    {
        int n = 0;
        for (auto& c : artist.topLevelCalls())
            n += c.op == op;
        return n;
    }

    // Gives the score as its XML text, so two calls can be compared to see whether drawing changed
    // anything that is saved.
    juce::String SavedText()
    {
        XmlTree rootTree ("Score");
    auto& root = *rootTree.Root();
        test::WriteChecked (root, [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
        return Text (root);
    }

    CScore score;
    ClipArtist artist;
    // Takes the artist, so it has to be declared after it: members are built in this order and
    // destroyed in reverse, and the artist is still there when this one goes.
    ScopedCurrentArtist current{artist};
};
} // namespace

// Two quarters at slots 100 and 600, the first with a sharp, must land near the x that BarSlotToX
// gives for their slots and exactly on the y of their staff positions. The draw also marks voice 0
// as used.
TEST_F (CellDrawing, NotesAndAccidentalsLandOnTheirSlotsAndStaffPositions)
{
    auto& cell = Cell (0, 1);
    Add (cell, Note (0, 100, 3, 0, 1));
    Add (cell, Note (480, 600, 3, -4));
    cell.Draw (artist);

    auto& bar = *score.GetBar (1);
    auto& staff = *cell.GetStaff();
    const TStaffFrame frame (*cell.GetLine());
    const int left = GetBarLeftX (bar), right = GetBarRightX (bar);
    auto heads = Glyphs (0xE0A4);
    ASSERT_EQ (heads.size(), 2u) << artist.dump();
    EXPECT_LT (heads[0].x, heads[1].x);
    for (auto& h : heads)
    {
        EXPECT_GE (h.x, left);
        EXPECT_LE (h.x, right);
    }
    const int middle = staff.GetBaseY (frame, 0), space = staff.GetSpaceSize (frame, 0);
    EXPECT_EQ (heads[0].y, middle);
    // Two staff positions make one space and y grows downwards, so position -4 lies 4 / 2 = 2
    // spaces below the middle line.
    EXPECT_EQ (heads[1].y, middle + 2 * space);
    // The head sits near the slot's x as the measure maps it.
    EXPECT_NEAR (heads[0].x, BarSlotToX (bar, 100), 2 * space);
    EXPECT_NEAR (heads[1].x, BarSlotToX (bar, 600), 2 * space);

    auto sharps = Glyphs (0xE262);
    ASSERT_EQ (sharps.size(), 1u);
    EXPECT_LT (sharps[0].x, heads[0].x);
    EXPECT_EQ (sharps[0].y, middle);
    EXPECT_EQ (artist.count ("DrawStem"), 2);
    EXPECT_EQ (cell.usedVoices[0], 1);
    EXPECT_TRUE (Glyphs (0xE4E3).empty()) << "a cell with notes gets no whole rest";
}

// A key change inside a system draws its accidentals in the cell, inside the measure.
TEST_F (CellDrawing, AKeyChangeInsideASystemDrawsItsAccidentals)
{
    auto& cell = Cell (0, 2);
    auto* k = static_cast<CKeySig*> (cell.NewItem (CKeySig::kType, 0));
    ASSERT_NE (k, nullptr);
    k->InitKeySig (10, 0, 0); // three sharps
    cell.Draw (artist);
    const auto sharps = Glyphs (0xE262);
    ASSERT_EQ (sharps.size(), 3u) << artist.dump();
    const int left = GetBarLeftX (*score.GetBar (2)), right = GetBarRightX (*score.GetBar (2));
    for (auto& g : sharps)
    {
        EXPECT_GE (g.x, left);
        EXPECT_LT (g.x, right);
    }
    // Its own colour, whether or not the view colours by voice.
    k->SetColour (4);
    for (bool byVoice : { false, true })
    {
        artist.clear();
        score.SetShowVoiceColors (byVoice);
        TDrawContext view;
        view.colourByVoice = byVoice;
        cell.Draw (artist, view);
        for (auto& g : Glyphs (0xE262))
            EXPECT_EQ (g.colour, GetPaletteColour (3)) << byVoice;
    }
    score.SetShowVoiceColors (false);
}

// A hit test of one of a cell's items returns what it met: a head with its index, the
// stem's end, or nothing.
TEST_F (CellDrawing, HitTestsOfItemsReturnThePartTheyMet)
{
    // The cell is drawn first to learn where the heads and the stem are, and the hit test then
    // gets points taken from the log. A head answers part 0 with its index counted from the lower
    // head, and the stem's end answers part -2. A miss leaves part and index at 0, so met alone
    // tells it from a hit on the lower head.
    auto& cell = Cell (0, 1);
    auto* note = Add (cell, "<Note clock=\"0\" slot=\"300\" index=\"3\" voice=\"0\"><Parts>"
                            "<Head sPos=\"-2\" clocks=\"480\" pitch=\"67\"/>"
                            "<Head sPos=\"2\" clocks=\"480\" pitch=\"74\"/></Parts></Note>");
    ASSERT_NE (note, nullptr);
    cell.Draw (artist);
    const auto heads = Glyphs (0xE0A4);
    const auto stems = artist.calls ("DrawStem");
    ASSERT_EQ (heads.size(), 2u) << artist.dump();
    ASSERT_EQ (stems.size(), 1u);
    // A glyph's x is its left edge, so half a width further right is the middle of the head, and
    // four widths to the left is clear of the note.
    const int w = artist.GetGlyphWidth (0xE0A4);
    struct TCase
    {
        const char* what;
        juce::Point<int> p;
        bool met;
        int part, index;
    };
    const int stemX = (int) stems[0].arg (0), stemEnd = (int) stems[0].arg (2);
    for (const auto& c : {TCase {"the lower head", {(int) heads[0].x + w / 2, (int) heads[0].y}, true, 0, 0},
                          TCase {"the upper head", {(int) heads[1].x + w / 2, (int) heads[1].y}, true, 0, 1},
                          TCase {"the stem's end", {stemX, stemEnd}, true, -2, 0},
                          TCase {"beside the note", {(int) heads[0].x - 4 * w, (int) heads[0].y}, false, 0, 0}})
    {
        const auto hit = cell.HitTestItem (*note, c.p);
        EXPECT_EQ (hit.met, c.met) << c.what;
        EXPECT_EQ (hit.part.part, c.part) << c.what;
        EXPECT_EQ (hit.part.index, c.index) << c.what;
    }
}

// The accidentals of a key signature and a note head on the same staff position stand
// at the same height, on every part of every kind of staff that shows key signatures.
TEST_F (CellDrawing, KeySignatureAccidentalsAndNoteHeadsShareTheStaffPositionsHeight)
{
    struct TCase
    {
        const char* what;
        int trackType;
        int clef;
        int part;
    };
    for (const auto& c : {TCase {"treble", 0, 0, 0}, TCase {"bass", 0, 1, 0}, TCase {"grand staff, upper", 1, 0, 0},
                          TCase {"grand staff, lower", 1, 1, 1}, TCase {"percussion", 3, 11, 0},
                          TCase {"tablature", 4, 13, 0}})
    {
        SCOPED_TRACE (c.what);
        // A new score for each case replaces the staves and flags of the last one, so the track
        // type, clef, key signature bit and drawn bit are set again, the drawn bit after Relayout.
        // The cell is looked up only after that, so no reference into the previous score is used.
        score.BuildEmpty (2, 4, 4, 1);
        score.GetTracks()[0].trackType = c.trackType;
        for (auto& line : score.GetLines())
        {
            auto* staff = line.GetStaff (0);
            staff->SetTrackType (c.trackType);
            staff->SetClefAt (c.part, c.clef);
            staff->SetFlagB (CStaff::kShowKeySigBit, true);
        }
        score.Relayout();
        for (auto& line : score.GetLines())
            for (int s = 0; s < line.numStaves; ++s)
                line.GetStaff (s)->SetFlagA (CStaff::kDrawnBit, true);
        auto& cell = Cell (0, 2);
        auto* k = static_cast<CKeySig*> (cell.NewItem (CKeySig::kType, 0));
        ASSERT_NE (k, nullptr);
        k->InitKeySig (10, 0, c.clef); // three sharps
        // A quarter on the position of each sharp (lines and spaces both).
        for (int i = 0; i < 3; ++i)
            Add (cell, Note (480 * (i + 1), 300 + 200 * i, 3, GetClefRow (c.clef).sharpSPos[i], 0, 0,
                             "staff=\"" + juce::String (c.part) + "\""));
        artist.clear();
        cell.Draw (artist);
        const auto sharps = Glyphs (0xE262);
        const auto heads = Glyphs (0xE0A4);
        ASSERT_EQ (heads.size(), 3u) << artist.dump();
        // One signature per part; the part's own is its c.part-th group of three.
        ASSERT_GE (sharps.size(), (size_t) (3 * c.part + 3)) << artist.dump();
        // For the lower grand staff, part 1, the group starts at 3 * 1 = 3, so sharps 3, 4 and 5
        // are held against heads 0, 1 and 2; for part 0 it starts at 0.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (sharps[(size_t) (3 * c.part) + i].y, heads[i].y) << "sharp " << i;
    }
}

TEST_F (CellDrawing, ItemOffsetsLieWhereTheStaffPutsThemAndLyricsBelowTheStaff)
{
    // Items place their vertical offsets by the staff's own rule, from its middle line.
    auto& cell = Cell (0, 1);
    const auto& staff = *cell.GetStaff();
    const TStaffFrame frame (*cell.GetLine());
    {
        // The context's conversion is held against the staff's own on both sides of zero,
        // including -1, 0 and 1, where a different rounding would show.
        CCellItemContext scope (cell);
        for (const int offset : {-1900, -700, -1, 0, 1, 100, 500, 1900})
            EXPECT_EQ (scope.OffsetToY (offset), staff.OffsetToY (frame, offset, 0)) << offset;
    }
    // A syllable on the first verse line (the staff's default offset) draws wholly below
    // the bottom line.
    Add (cell, Note (0, 100, 3, 0));
    Add (cell, "<Lyric clock=\"0\" slot=\"100\" verse=\"0\" data=\"la\"/>");
    artist.clear();
    cell.Draw (artist);
    std::vector<ArtistCall> texts;
    for (const auto& c : artist.topLevelCalls())
        if (c.op == "DrawTextCentred")
            texts.push_back (c);
    ASSERT_EQ (texts.size(), 1u) << artist.dump();
    // The verse line stands its offset in the staff's exact space (its text scales without
    // rounding), never above where the whole-unit space puts it.
    int dy = (int) std::lround (staff.lyricOffsets[0] * staff.GetExactSpaceSize (frame, 0) / 100.0);
    if (dy > 0 && staff.GetSpaceSize (frame, 0) > 6)
        ++dy;
    EXPECT_EQ (texts[0].arg (1), staff.OffsetToY (frame, 0, 0) + dy);
    EXPECT_GE (texts[0].arg (1), staff.OffsetToY (frame, staff.lyricOffsets[0], 0));
    EXPECT_GT (texts[0].arg (1) - texts[0].font.size, staff.GetBottomY (frame, 0)) << "the text's top stays clear of the staff";
}

// The eighths are beamed by AutoBeam before the cell is drawn, so the beam has to take the place
// of their flags. The glyphs must also stay inside the measure, with 20 units to spare on the
// left.
TEST_F (CellDrawing, RestsBeamsAndTiesDrawInTheCell)
{
    auto& cell = Cell (0, 0);
    Add (cell, "<Rest clock=\"0\" slot=\"0\" index=\"3\" sPos=\"0\"/>");
    for (int i = 0; i < 4; ++i)
        Add (cell, Note (480 + 240 * i, 256 + 128 * i, 4, i - 2));
    Add (cell, Note (1440, 640, 3, 1));
    BeginAutoBeam (cell.Items(), score.GetBar (0)->meter, true, 0, 0, test::FakeContext());
    AutoBeam ({0, -1}, 0, 0x7fff);
    const auto codes = Codes (cell.Items());
    ASSERT_GE (std::count (codes.begin(), codes.end(), 16), 1) << "the eighths are beamed";
    cell.Draw (artist);

    EXPECT_EQ (Glyphs (0xE4E5).size(), 1u) << "the quarter rest";
    EXPECT_GE (artist.count ("DrawBeam") + artist.count ("DrawBeamSimple") + artist.count ("FillPath"), 1)
        << artist.dump();
    EXPECT_TRUE (Glyphs (0xE240).empty() && Glyphs (0xE241).empty()) << "beamed eighths draw no flags";
    const int left = GetBarLeftX (*score.GetBar (0)), right = GetBarRightX (*score.GetBar (0));
    for (auto& g : artist.glyphs())
    {
        EXPECT_GE (g.x, left - 20);
        EXPECT_LE (g.x, right);
    }
}

TEST_F (CellDrawing, TiesJoinTheirNotesInsideTheMeasure)
{
    auto& cell = Cell (0, 1);
    Add (cell, Note (0, 100, 3, 1, 0, 0, "tieOut=\"1\""));
    Add (cell, Note (480, 600, 3, 1, 0, 0, "tieIn=\"1\""));
    Add (cell, "<Tie clock=\"0\" slot=\"100\" startSPos=\"1\" endSPos=\"1\" endSlot=\"600\" height=\"100\"/>");
    cell.Draw (artist);
    auto ties = artist.calls ("DrawTie");
    ASSERT_EQ (ties.size(), 1u) << artist.dump();
    auto heads = Glyphs (0xE0A4);
    ASSERT_EQ (heads.size(), 2u);
    const double startX = ties[0].arg (0), endX = ties[0].arg (4);
    EXPECT_GT (startX, heads[0].x);
    EXPECT_LT (startX, heads[1].x);
    EXPECT_GT (endX, startX);
    EXPECT_LE (endX, heads[1].x + 2);
    const auto& staff = *cell.GetStaff();
    const TStaffFrame frame (*cell.GetLine());
    // Position 1 is half a space above the middle line, and the tie may start up to one and a half
    // spaces above or below that height.
    EXPECT_NEAR (ties[0].arg (1), staff.GetBaseY (frame, 0) - staff.GetSpaceSize (frame, 0) / 2, staff.GetSpaceSize (frame, 0) * 1.5);
}

TEST_F (CellDrawing, TextsAndDynamicsFollowTheZoomAndTheStaffSize)
{
    auto& cell = Cell (0, 0);
    Add (cell, "<Text clock=\"0\" slot=\"100\" vOffset=\"-400\" text=\"dolce\" font=\"Arial,12,0\" noStyles=\"1\"/>");
    Add (cell, "<Dynamic clock=\"0\" slot=\"0\" index=\"3\"/>");
    // Draws the cell at the given zoom and returns the font sizes of its text and its dynamic.
    // Text is put off during Draw, so without DrawDeferredItems its size would stay 0.
    auto sizes = [this] (int zoom)
    {
        score.GetCurrentPos().zoom = zoom;
        artist.clear();
        Cell (0, 0).Draw (artist);
        DrawDeferredItems (artist);
        float text = 0.0f, dynamic = 0.0f;
        for (auto& c : artist.log)
            if (c.op == "DrawText" || c.op == "DrawTextCentred" || c.op == "DrawTextRight")
                text = c.font.size;
        for (auto& g : artist.glyphs())
            if (g.code >= 0xE520 && g.code < 0xE540)
                dynamic = g.font.size;
        return std::make_pair (text, dynamic);
    };
    const auto at100 = sizes (100);
    const auto at300 = sizes (300);
    ASSERT_GT (at100.first, 0.0f) << artist.dump();
    ASSERT_GT (at100.second, 0.0f);
    // The view scale is expected to be the zoom plus 25: size 12 becomes 15 at zoom 100 and 39 at
    // zoom 300, a ratio of 325 / 125 = 2.6 that the dynamic has to follow too.
    EXPECT_NEAR (at100.first, 12.0f * 125 / 100, 0.01f);
    EXPECT_NEAR (at300.first / at100.first, 325.0f / 125.0f, 0.01f);
    EXPECT_NEAR (at300.second / at100.second, 325.0f / 125.0f, 0.1f);
    score.GetCurrentPos().zoom = 100;
    EXPECT_NEAR (at100.second, Cell (0, 0).GetStaff()->ScaleToView (TStaffFrame (*Cell (0, 0).GetLine()), (float) FontTable().musicFont.size), 1.0f);
}

// Empty cells 0 and 1 must each get one whole rest in the middle of the measure. Cell 2 holds the
// repeat sign, and cell 3 is covered by it although it has no items of its own.
TEST_F (CellDrawing, EmptyRowsOfFilledTracksGetAWholeRestUnlessARepeatSignFillsThem)
{
    // Cells 0 and 1 empty, cell 2 a two-bar repeat sign, cell 3 follows it.
    Add (Cell (0, 2), "<Symbol clock=\"0\" slot=\"0\" isMusicChar=\"1\" data=\"" + juce::String (0xE501) + "\"/>");
    ASSERT_EQ (Cell (0, 2).CountItems(), 1);
    auto& staff = *Cell (0, 0).GetStaff();
    const TStaffFrame frame (*Cell (0, 0).GetLine());
    for (int b = 0; b < 4; ++b)
    {
        artist.clear();
        Cell (0, b).Draw (artist);
        const auto rests = Glyphs (0xE4E3);
        if (b >= 2)
        {
            EXPECT_TRUE (rests.empty()) << b;
            continue;
        }
        ASSERT_EQ (rests.size(), 1u) << b;
        auto& bar = *score.GetBar (b);
        const float centre = (float) (GetBarLeftX (bar) + GetBarRightX (bar)) / 2.0f;
        EXPECT_NEAR (rests[0].x + artist.GetGlyphWidth (0xE4E3) / 2.0f, centre, 1.0f);
        // The rest stands one space above the middle line, moved down by half a scaled unit. The
        // sum is formed in float and cut to a whole number only at the end; cutting the half unit
        // first could put it one off.
        const int expectedY =
            (int) ((float) (staff.GetBaseY (frame, 0) - staff.GetSpaceSize (frame, 0)) + staff.ScaleToView (frame, 1.0f) / 2.0f);
        EXPECT_EQ (rests[0].y, expectedY);
    }

    // Without the score's filled rests or the track's flag nothing is filled.
    score.SetFilledRests (false);
    artist.clear();
    Cell (0, 0).Draw (artist);
    EXPECT_TRUE (Glyphs (0xE4E3).empty());
    // Switched on again so that the track's cleared bit 0x20 is the only thing left to stop the
    // rest.
    score.SetFilledRests (true);
    score.GetTracks()[0].drawFlags &= (uint8_t) ~0x20;
    artist.clear();
    Cell (0, 0).Draw (artist);
    EXPECT_TRUE (Glyphs (0xE4E3).empty());
}

// The buffer gets a note of voice 1 before that of voice 0, yet with voice 1 current the quarter
// of voice 0 must come first, dimmed, and the two halves after it undimmed, so that the current
// voice lies on top.
TEST_F (CellDrawing, CurrentVoiceIsDrawnLastAndOtherVoicesDimmed)
{
    auto& cell = Cell (0, 0);
    Add (cell, Note (0, 0, 2, 4, 0, 1));  // voice 1, half note
    Add (cell, Note (0, 0, 3, -4, 0, 0)); // voice 0, quarter
    Add (cell, Note (960, 500, 2, 2, 0, 1));
    score.GetCurrentPos().allVoices = false;
    score.GetCurrentPos().voice = 1;
    cell.Draw (artist);

    std::vector<std::pair<uint32_t, bool>> heads;
    for (auto& g : artist.dimmedGlyphs)
        if (g.first == 0xE0A4 || g.first == 0xE0A3)
            heads.push_back (g);
    ASSERT_EQ (heads.size(), 3u);
    EXPECT_EQ (heads[0], std::make_pair (0xE0A4u, true)) << "voice 0 first, dimmed";
    EXPECT_EQ (heads[1], std::make_pair (0xE0A3u, false));
    EXPECT_EQ (heads[2], std::make_pair (0xE0A3u, false));
    // The shared dimmed flag must be off again after the cell, or whatever is drawn next would
    // come out dimmed as well.
    EXPECT_FALSE (Render().dimmed);

    // All voices current: one pass in buffer order, nothing dimmed; printing never dims.
    for (bool allVoices : {true, false})
    {
        artist.dimmedGlyphs.clear();
        score.GetCurrentPos().allVoices = allVoices;
        TDrawContext view;
        view.printing = !allVoices;
        cell.Draw (artist, view);
        for (auto& g : artist.dimmedGlyphs)
            EXPECT_FALSE (g.second);
    }
}

// A hidden note draws no head, but its row does not count as empty, so no whole rest takes its
// place. With invisibles shown, the same note appears once, dimmed.
TEST_F (CellDrawing, HiddenItemsDrawOnlyWhenShownOrSelected)
{
    auto& cell = Cell (0, 0);
    auto* note = Add (cell, Note (0, 0, 3, 0));
    note->SetHidden (true);
    cell.Draw (artist);
    EXPECT_TRUE (Glyphs (0xE0A4).empty());
    EXPECT_TRUE (Glyphs (0xE4E3).empty()) << "a hidden note still fills its row";

    score.SetShowInvisibles (true);
    artist.clear();
    artist.dimmedGlyphs.clear();
    cell.Draw (artist);
    ASSERT_EQ (Glyphs (0xE0A4).size(), 1u);
    EXPECT_TRUE (std::find (artist.dimmedGlyphs.begin(), artist.dimmedGlyphs.end(), std::make_pair (0xE0A4u, true)) !=
                 artist.dimmedGlyphs.end());
}

// Draw must leave a scale of 10 alone; LayOutItems is the step that raises it to 25. After the
// layout, repaints at two zooms must leave the saved text as it was. The second track gets a text,
// a dynamic, a tie and a slur so that these kinds are covered too.
TEST_F (CellDrawing, TinyScalesAreRaisedToAQuarterByTheLayoutAndDrawingLeavesTheFileAsItWas)
{
    auto& cell = Cell (0, 1);
    auto* note = Add (cell, Note (0, 0, 3, 0, 2));
    note->SetScale (10);
    Add (cell, Note (480, 300, 4, 3));
    Add (Cell (1, 1), "<Text clock=\"0\" slot=\"100\" text=\"t\" font=\"Arial,12,0\" noStyles=\"1\"/>");
    Add (Cell (1, 1), "<Dynamic clock=\"0\" slot=\"0\" index=\"3\"/>");
    Add (Cell (1, 2), Note (0, 100, 3, 1, 0, 0, "tieOut=\"1\""));
    Add (Cell (1, 2), Note (480, 600, 3, 1, 0, 0, "tieIn=\"1\""));
    Add (Cell (1, 2), "<Tie clock=\"0\" slot=\"100\" startSPos=\"1\" endSPos=\"1\" endSlot=\"600\" height=\"100\"/>");
    Add (Cell (1, 2), "<Slur clock=\"0\" slot=\"100\" endSlot=\"600\" ctrlX0=\"300\" ctrlX1=\"700\" ctrlY0=\"-150\" "
                      "ctrlY1=\"-150\"/>");
    CBarItem* first = cell.Items().FirstLive();
    ASSERT_NE (first, nullptr);
    cell.Draw (artist);
    EXPECT_EQ (cell.Items().FirstLive()->GetScale(), 10) << "drawing only reads";
    cell.LayOutItems();
    EXPECT_EQ (cell.Items().FirstLive()->GetScale(), 25);
    score.UpdateBarStates();

    // Once the layout has run, a repaint changes nothing that is saved.
    const auto before = SavedText();
    for (int zoom : {100, 250})
    {
        score.GetCurrentPos().zoom = zoom;
        for (int b = 0; b < 4; ++b)
            for (int t = 0; t < 2; ++t)
                Cell (t, b).Draw (artist);
        DrawDeferredItems (artist);
    }
    // Put back before the comparison, so that a zoom stored with the score could not count as a
    // difference.
    score.GetCurrentPos().zoom = 100;
    EXPECT_EQ (SavedText(), before);
    EXPECT_FALSE (Render().dimmed);
}

// When the text's box meets the repaint area, Draw only lists the item with its cell;
// DrawDeferredItems then draws it and empties the list. The entries are pointers to the item and
// the cell, so both must still be in place when the list is drawn.
TEST_F (CellDrawing, TextsMeetingTheRepaintAreaAreDeferred)
{
    auto& cell = Cell (0, 0);
    Add (cell, "<Text clock=\"0\" slot=\"100\" vOffset=\"-400\" text=\"abc\" font=\"Arial,12,0\" noStyles=\"1\"/>");
    cell.Draw (artist);
    auto* text = cell.Items().FirstLive();
    TRect bounds;
    text->Ops().GetBounds (*text, bounds, test::FakeContext());
    ASSERT_FALSE (bounds.isEmpty());
    {
        ASSERT_EQ (ScoreDrawing().deferred.size(), 1u);
        EXPECT_EQ (ScoreDrawing().deferred[0].item, text);
        EXPECT_EQ (ScoreDrawing().deferred[0].cell, &cell);
        const auto drawnBefore = artist.log.size();
        DrawDeferredItems (artist);
        EXPECT_TRUE (ScoreDrawing().deferred.empty());
        EXPECT_GT (artist.log.size(), drawnBefore);
    }

    // Bounds wholly outside the repaint area: drawn at once, not deferred.
    ScoreDrawing().deferred.clear();
    artist.clip = {bounds.getRight() + 10000, bounds.getBottom() + 10000, 10, 10};
    cell.Draw (artist);
    EXPECT_TRUE (ScoreDrawing().deferred.empty());
}

// The capacity grows from c to c + c / 2 + 9, rounded down to a multiple of 8. From 0 that is 9,
// so 8; after 32 the same rule gives 57, so 56. The entries are null because only the growth
// matters here.
TEST_F (CellDrawing, DeferredListGrowsByHalfAndRoundsToEight)
{
    auto& pass = ScoreDrawing();
    std::vector<size_t> capacities;
    for (int i = 0; i < 60; ++i)
    {
        const auto before = pass.deferred.capacity();
        pass.Defer (nullptr, nullptr);
        if (pass.deferred.capacity() != before)
            capacities.push_back (pass.deferred.capacity());
    }
    ASSERT_GE (capacities.size(), 3u);
    EXPECT_EQ (capacities[0], 8u);
    EXPECT_EQ (capacities[1], 16u); // 8 + 4 + 9 = 21 -> 16
    EXPECT_EQ (capacities[2], 32u); // 16 + 8 + 9 = 33 -> 32
    DrawDeferredItems (artist);     // null entries are skipped
    EXPECT_TRUE (pass.deferred.empty());
}

// A selected row shows the selection tint in place of the current-cell tint, so one filled
// rectangle is expected in both states. The cursor is a vertical line at the current slot that
// reaches two spaces above and below the staff.
TEST_F (CellDrawing, CursorAndTintsOnScreenOnly)
{
    auto& cell = Cell (0, 1);
    cell.SetStaffSelected (0, 1);
    score.GetCurrentPos().track = 0;
    score.GetCurrentPos().bar = 1;
    score.GetCurrentPos().staff = 0;
    score.GetCurrentPos().slot = 512;

    cell.Draw (artist);
    EXPECT_EQ (artist.count ("DrawVLine"), 1) << artist.dump();
    auto lines = artist.calls ("DrawVLine");
    const auto& staff = *cell.GetStaff();
    const TStaffFrame frame (*cell.GetLine());
    EXPECT_EQ (lines[0].arg (0), BarSlotToX (*score.GetBar (1), 512));
    EXPECT_EQ (lines[0].arg (1), staff.GetTopY (frame, 0) - 2 * staff.GetSpaceSize (frame, 0));
    EXPECT_EQ (lines[0].arg (2), staff.GetBottomY (frame, 0) + 2 * staff.GetSpaceSize (frame, 0));
    EXPECT_EQ (TopLevel ("FillRectI"), 1) << "the selection tint; a selected row gets no current-cell tint";

    cell.SetStaffSelected (0, 0);
    artist.clear();
    cell.Draw (artist);
    EXPECT_EQ (TopLevel ("FillRectI"), 1) << "the current-cell tint";

    // While the playback clock runs: no cursor, the tint stays.
    ScoreDrawing().clockRunning = true;
    artist.clear();
    cell.Draw (artist);
    EXPECT_EQ (artist.count ("DrawVLine"), 0);
    ScoreDrawing().clockRunning = false;

    // Printing, page-image export and previews draw no tints and no cursor.
    cell.SetStaffSelected (0, 1);
    // The row is selected and the cell is current, so a tint and a cursor would be due if the mode
    // did not hold them back. One mode is on in each round, as the assignments also switch the
    // previous one off.
    for (int mode = 0; mode < 3; ++mode)
    {
        TDrawContext view;
        view.printing = mode == 0;
        ScoreDrawing().exporting = mode == 1;
        ScoreDrawing().preview = mode == 2;
        artist.clear();
        cell.Draw (artist, view);
        EXPECT_EQ (artist.count ("DrawVLine"), 0) << mode;
        EXPECT_EQ (TopLevel ("FillRectI"), 0) << mode;
        EXPECT_EQ (artist.count ("SetPaletteColourAlpha"), 0) << mode;
    }
}

// With transport state 2, the measures from recordStartBar to the current one are tinted: start 1
// and current 2 give measures 1 and 2. Measure 2 is the current cell as well, yet it gets a single
// tint and no cursor.
TEST_F (CellDrawing, RecordingTintsTheMeasuresRecordedSoFar)
{
    score.GetCurrentPos().track = 0;
    score.GetCurrentPos().bar = 2;
    ScoreDrawing().transportState = 2;
    ScoreDrawing().recordStartBar = 1;
    for (int b = 0; b < 4; ++b)
    {
        artist.clear();
        Cell (0, b).Draw (artist);
        EXPECT_EQ (TopLevel ("FillRectI"), b >= 1 && b <= 2 ? 1 : 0) << b;
        EXPECT_EQ (artist.count ("DrawVLine"), 0) << b;
    }
}

// With the drawn bit off, the note and the whole rest are both left out, but usedVoices is still
// filled in, so the voices found do not depend on which staves are in view.
TEST_F (CellDrawing, CulledStaffDrawsOnlyItemsThatAreNotMeasureBound)
{
    auto& cell = Cell (0, 0);
    Add (cell, Note (0, 0, 3, 0));
    cell.GetStaff()->SetFlagA (CStaff::kDrawnBit, false);
    cell.Draw (artist);
    EXPECT_TRUE (Glyphs (0xE0A4).empty());
    EXPECT_TRUE (Glyphs (0xE4E3).empty()) << "no fill either";
    EXPECT_EQ (cell.usedVoices[0], 1) << "the voice counts as used all the same";
}

// A row rectangle spans the measure and adds two spaces above and below the staff. GetBounds and
// GetStaffRect add no margin but count both edge lines, hence the + 1: a top of 100 and a bottom
// of 140 give a height of 41.
TEST_F (CellDrawing, RowRectanglesSurroundTheirRows)
{
    auto& cell = Cell (0, 1);
    const auto& staff = *cell.GetStaff();
    const TStaffFrame frame (*cell.GetLine());
    auto& bar = *score.GetBar (1);
    const int f = staff.GetSpaceSize (frame, 0);
    const auto row = cell.GetRowRect (0);
    EXPECT_EQ (row.getX(), GetBarLeftX (bar));
    EXPECT_EQ (row.getRight(), GetBarRightX (bar));
    EXPECT_EQ (row.getY(), staff.GetTopY (frame, 0) - 2 * f);
    EXPECT_EQ (row.getBottom(), staff.GetBottomY (frame, 0) + 2 * f);

    const auto bounds = cell.GetBounds();
    EXPECT_EQ (bounds.getY(), staff.GetTopY (frame, -1));
    EXPECT_EQ (bounds.getHeight(), staff.GetBottomY (frame, -1) - staff.GetTopY (frame, -1) + 1);
    EXPECT_EQ (cell.GetStaffRect (0).getHeight(), staff.GetBottomY (frame, 0) - staff.GetTopY (frame, 0) + 1);
}

// Extreme slots, clocks, offsets and staff positions, together with staff sizes and a scale of 0,
// must still give glyphs inside the page. The sizes are zeroed after the items are added and the
// test runs no layout after that, so Draw itself meets these values.
TEST_F (CellDrawing, ItemsOutsideTheirMeasureAndStavesOfSizeZeroDrawInsideThePage)
{
    auto& cell = Cell (0, 3);
    Add (cell, Note (0, 30000, 3, 100, 1));
    Add (cell, Note (-5000, -30000, 5, -120, 2));
    Add (cell, "<Rest clock=\"99999\" slot=\"2000\" index=\"3\" sPos=\"-90\"/>");
    Add (cell, "<Text clock=\"0\" slot=\"-4000\" hOffset=\"30000\" vOffset=\"-30000\" text=\"x\" font=\"Arial,12,0\" "
               "noStyles=\"1\"/>");
    for (auto& line : score.GetLines())
        for (int s = 0; s < line.numStaves; ++s)
        {
            auto* staff = line.GetStaff (s);
            staff->spaceSize = 0;
            staff->pointSize = 0;
            staff->SetScalePct (0);
        }
    const Rect page (0, 0, score.GetPageWidthView(), score.GetPageHeightView());
    for (int b = 0; b < 4; ++b)
        for (int t = 0; t < 2; ++t)
        {
            score.GetTrkBar (t, b)->Draw (artist);
            DrawDeferredItems (artist);
        }
    // The log is not cleared in this test, so the check covers the glyphs of all eight cells.
    for (auto& g : artist.glyphs())
        EXPECT_TRUE (page.contains ((int) g.x, (int) g.y))
            << std::hex << g.code << std::dec << " at " << g.x << "," << g.y;
}

// Of the values logged for DrawStaffLines, 0 is the x, 1 the y and 2 the width. Both pieces start
// t, the value at index 5, left of a measure's edge. The lower one still ends exactly at its
// measure's right edge, so its width has to include t.
TEST_F (CellDrawing, OssiaStavesSpanTheMeasureAboveAndBelow)
{
    auto& cell = Cell (0, 1);
    cell.ossiaAbove = 1;
    cell.ossiaBelow = 1;
    cell.Draw (artist);
    auto lines = artist.calls ("DrawStaffLines");
    ASSERT_EQ (lines.size(), 2u) << artist.dump();
    const auto& staff = *cell.GetStaff();
    const TStaffFrame frame (*cell.GetLine());
    const float t = lines[0].arg (5);
    // Above: from the previous measure's right edge; below: from this measure's left edge.
    EXPECT_EQ (lines[0].arg (0), GetBarRightX (*score.GetBar (0)) - t);
    EXPECT_EQ (lines[0].arg (1), staff.GetBaseY (frame, 3));
    EXPECT_EQ (lines[1].arg (0), GetBarLeftX (*score.GetBar (1)) - t);
    EXPECT_EQ (lines[1].arg (1), staff.GetBaseY (frame, 5));
    EXPECT_EQ (lines[1].arg (0) + lines[1].arg (2), GetBarRightX (*score.GetBar (1)));
}

// The first cell has a note and a dynamic, the second a dynamic alone. Only the note may draw, and
// the second cell must not get a whole rest for having no notes.
TEST_F (CellDrawing, MidiDataModeDrawsOnlyNotes)
{
    auto& cell = Cell (0, 0);
    Add (cell, Note (0, 0, 3, 0));
    Add (cell, "<Dynamic clock=\"0\" slot=\"0\" index=\"3\"/>");
    Add (Cell (0, 1), "<Dynamic clock=\"0\" slot=\"0\" index=\"3\"/>");
    ScoreDrawing().midiDataEditing = true;
    cell.Draw (artist);
    Cell (0, 1).Draw (artist);
    EXPECT_EQ (Glyphs (0xE0A4).size(), 1u);
    for (auto& g : artist.glyphs())
        EXPECT_FALSE (g.code >= 0xE520 && g.code < 0xE540) << std::hex << g.code;
    EXPECT_TRUE (Glyphs (0xE4E3).empty()) << "no whole rests in the MIDI-data view";
}

// While the measure stands for two, its note and dynamic stay out and no whole rest fills it; that
// the long rest was drawn is reported through multiRestDrawn.
TEST_F (CellDrawing, MultiMeasureRestStartDrawsOnlyItsOwnKindsAndNoFill)
{
    auto& cell = Cell (0, 0);
    Add (cell, Note (0, 0, 3, 0));
    Add (cell, "<Dynamic clock=\"0\" slot=\"0\" index=\"3\"/>");
    TItem rest (CMultiRest::kCode, 0);
    auto& multi = *reinterpret_cast<CMultiRest*> (rest.Bar());
    multi.SetFlag (CMultiRest::kShowRange, true);
    ASSERT_NE (cell.AddItem (*rest.Bar()), nullptr);
    score.GetBar (0)->multiBarAmount = 2;
    cell.Draw (artist);
    EXPECT_TRUE (Glyphs (0xE0A4).empty());
    for (auto& g : artist.glyphs())
        EXPECT_FALSE (g.code >= 0xE520 && g.code < 0xE540) << std::hex << g.code;
    EXPECT_TRUE (Glyphs (0xE4E3).empty());
    EXPECT_TRUE (ScoreDrawing().multiRestDrawn);

    // A plain measure draws the note and dynamic and leaves the flag alone.
    ScoreDrawing().multiRestDrawn = false;
    score.GetBar (0)->multiBarAmount = 0;
    multi.SetFlag (CMultiRest::kShowRange, false);
    artist.clear();
    Cell (0, 1).Draw (artist);
    EXPECT_FALSE (ScoreDrawing().multiRestDrawn);
}

// A tie or slur into the next measure ends at that measure's note; when the measure opens
// the next system, the piece drawn on this system ends at its right edge.
TEST_F (CellDrawing, TiesAndSlursIntoTheNextMeasureEndAtItsNote)
{
    CScore broken; // one measure per system
    broken.BuildEmpty (2, 4, 1, 4);
    broken.GetCurrentPos() = score.GetCurrentPos();
    for (const bool acrossBreak : {false, true})
    {
        CScore& sc = acrossBreak ? broken : score;
        Model().shownScore = &sc;
        if (acrossBreak)
        {
            // The test does not run Relayout on this score, so the measure spacing, the system
            // widths and the drawn bits are supplied here.
            for (int b = 0; b < sc.GetBars().Count(); ++b)
                sc.GetBars()[b].CalcSpacing (true);
            for (auto& line : sc.GetLines())
            {
                // Each system ends with its measure.
                const auto& last = sc.GetBars()[line.firstBar + line.numBars - 1];
                line.width = last.xPos + last.width - line.xPos;
                for (int s = 0; s < line.numStaves; ++s)
                    line.GetStaff (s)->SetFlagA (CStaff::kDrawnBit, true);
            }
        }
        ASSERT_EQ (sc.GetBars()[0].line != sc.GetBars()[1].line, acrossBreak);
        for (int b = 0; b < 2; ++b)
            sc.GetTrkBar (0, b)->Items().ForEachLive ([] (CBarItem& i) { i.MarkDeleted(); });
        auto& from = *sc.GetTrkBar (0, 0);
        auto& to = *sc.GetTrkBar (0, 1);
        Add (from, Note (1440, 900, 3, 1, 0, 0, "tieOut=\"1\" slurOut=\"1\""));
        Add (to, Note (1440, 900, 3, 1, 0, 0, "tieIn=\"1\" slurIn=\"1\""));
        Add (from, "<Tie clock=\"1440\" slot=\"900\" startSPos=\"1\" endSPos=\"1\" endBar=\"1\" endSlot=\"900\""
                   " height=\"100\"/>");
        Add (from, "<Slur clock=\"1440\" slot=\"900\" startSPos=\"4\" endSPos=\"4\" endBar=\"1\" endSlot=\"900\""
                   " height=\"150\"/>");
        // The target cell is drawn first to learn the x of its note; the log is then cleared so
        // that what follows comes from the source cell alone.
        to.Draw (artist);
        const auto heads = Glyphs (0xE0A4);
        ASSERT_EQ (heads.size(), 1u) << artist.dump();
        const double headX = heads[0].x;
        artist.clear();
        from.Draw (artist);
        const int space = from.GetStaff()->GetSpaceSize (TStaffFrame (*from.GetLine()), 0);
        // The tie's end point, and the slur's (drawn as a curve of its own).
        std::vector<double> ends;
        for (const auto& c : artist.topLevelCalls())
            if (c.op == "DrawTie")
                ends.push_back (c.arg (4));
            else if (c.op == "DrawCurve")
                ends.push_back (c.arg (6));
        ASSERT_EQ (ends.size(), 2u) << artist.dump();
        const int edge = GetSystemRightEdge (sc, *sc.GetBars()[0].line);
        // Without a break both curves go past the measure's right edge and stop within a space of
        // the next note's head. Across a break that head is on another system, so they stop at
        // most one space short of this system's right edge.
        for (const double endX : ends)
            if (acrossBreak)
            {
                // The piece on this system ends at its right edge.
                EXPECT_LE (endX, edge);
                EXPECT_GE (endX, edge - space);
            }
            else
            {
                EXPECT_GT (endX, GetBarRightX (sc.GetBars()[0]));
                EXPECT_NEAR (endX, headX, space);
            }
        artist.clear();
    }
    // The second score is destroyed at the end of this test, so the model must not go on pointing
    // at it.
    Model().shownScore = &score;
}

TEST_F (CellDrawing, LyricHyphensRunToTheNextSyllableAndExtendersOverTheirNotes)
{
    const auto lyric = [] (int clock, int slot, const juce::String& text, const juce::String& extra)
    {
        return "<Lyric clock=\"" + juce::String (clock) + "\" slot=\"" + juce::String (slot) + "\" verse=\"0\" data=\"" +
               text + "\" " + extra + "/>";
    };
    const auto hyphens = [this]
    {
        std::vector<ArtistCall> out;
        for (const auto& c : artist.topLevelCalls())
            if (c.op == "DrawTextCentred" && c.text == "-")
                out.push_back (c);
        return out;
    };
    auto& cell = Cell (0, 1);
    auto& bar = *score.GetBar (1);
    Add (cell, Note (0, 100, 3, 0));
    Add (cell, Note (960, 700, 3, 0));
    Add (cell, lyric (0, 100, "Hal", "isDash=\"1\""));
    // The first syllable runs on to this one by hyphens. This one ends its word and asks for an
    // extender over one more note, which is the one in the next measure.
    Add (cell, lyric (960, 700, "le", "hasUnderline=\"1\" numNotes=\"1\""));
    Add (Cell (0, 2), Note (0, 300, 3, 0));
    cell.Draw (artist);

    // The hyphens lie between the two syllables of the verse.
    const auto drawn = hyphens();
    ASSERT_FALSE (drawn.empty()) << artist.dump();
    for (const auto& h : drawn)
    {
        EXPECT_GT (h.arg (0), BarSlotToX (bar, 100)) << artist.dump();
        EXPECT_LT (h.arg (0), BarSlotToX (bar, 700)) << artist.dump();
    }
    // The extender runs from the second syllable to the next measure's note.
    const int space = cell.GetStaff()->GetSpaceSize (TStaffFrame (*cell.GetLine()), 0);
    bool extender = false;
    // The extender is told from other lines by being level and starting right of slot 700. Its end
    // is expected one space beyond the x of the next note's slot, within one unit.
    for (const auto& c : artist.topLevelCalls())
        if (c.op == "DrawLine" && c.arg (1) == c.arg (3) && c.arg (0) > BarSlotToX (bar, 700))
        {
            extender = true;
            EXPECT_NEAR (c.arg (2), BarSlotToX (*score.GetBar (2), 300) + space, 1.0) << artist.dump();
        }
    EXPECT_TRUE (extender) << artist.dump();

    // A syllable whose next one lies in the following measure draws its hyphens up to it.
    Add (Cell (0, 2), lyric (0, 300, "lu", "isDash=\"1\""));
    Add (Cell (0, 3), Note (0, 500, 3, 0));
    Add (Cell (0, 3), lyric (0, 500, "ja", ""));
    artist.clear();
    Cell (0, 2).Draw (artist);
    const auto across = hyphens();
    ASSERT_FALSE (across.empty()) << artist.dump();
    EXPECT_GT (across.front().arg (0), BarSlotToX (*score.GetBar (2), 300));
    EXPECT_LT (across.back().arg (0), BarSlotToX (*score.GetBar (3), 500));

    // A cell's context searches from that cell.
    int next = 0;
    // From measure 2 the syllable in measure 3 is found; from measure 3 no further syllable
    // follows, so the call returns false.
    EXPECT_TRUE (CCellItemContext (Cell (0, 2)).FindNextLyricX (0, 0, 300, 0, next));
    EXPECT_GT (next, BarSlotToX (*score.GetBar (2), 300));
    EXPECT_FALSE (CCellItemContext (Cell (0, 3)).FindNextLyricX (0, 0, 500, 0, next));
}
