// Page, system and measure drawing: what the recording renderer is asked to draw where,
// and page images of a score built in code, written as PNG files for a person to look at.

#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"
#include "ModelTestSupport.h"

#include "../support/RecordingArtist.h"
#include "items/AutoBeam.h"
#include "items/Dynamic.h"
#include "items/Ending.h"
#include "items/Expression.h"
#include "items/GraphicImage.h"
#include "items/KeySig.h"
#include "items/Note.h"
#include "items/ItemScratch.h"
#include "items/Ottava.h"
#include "items/PageText.h"
#include "items/Slur.h"
#include "items/Tempo.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "support/FakeItemContext.h"
#include "model/HollywoodMeter.h"
#include "model/CellItemContext.h"
#include "render/Artist.h"
#include "items/ChordSuffixTable.h"
#include "model/PagePicture.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "util/Xml.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct TNoteSpec
{
    int clock;
    int index; // 3 quarter, 4 eighth, 5 sixteenth, 2 half, 1 whole
    int pitch;
    int sPos;
    int accidental = 0;
    bool rest = false;
    int secondSPos = 0; // a second head of a chord, 0 for none
};

CBarItem* AddNote (CTrkBar& cell, const TNoteSpec& n, int barClocks)
{
    alignas (8) uint8_t bytes[kMaxItemSize]{};
    auto* record = reinterpret_cast<CBarItem*> (bytes);
    record->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (n.rest ? 128 : 144, record, kMaxItemSize);
    record->InitItem (0, n.clock, 0);
    auto* head = static_cast<CRawHead*> (record);
    head->SetIndex (n.index);
    if (!n.rest)
    {
        auto& note = *static_cast<CNote*> (record);
        note.headCount = n.secondSPos != 0 ? 2 : 1;
        note.Head (0).pitch = (uint8_t) n.pitch;
        note.Head (0).sPos = (int8_t) n.sPos;
        note.Head (0).SetAccidental (n.accidental);
        note.Head (0).SetShowAcc (n.accidental != 0);
        if (n.secondSPos != 0)
        {
            note.Head (1).pitch = (uint8_t) (n.pitch + 4);
            note.Head (1).sPos = (int8_t) n.secondSPos;
        }
        note.SetSize (note.ComputeSize());
        // Automatic stems, then the chord's layout.
        note.UpdateStemDirection (0, test::FakeContext());
        note.AfterPaste();
    }
    record->slot = (int16_t) (n.clock * 1024 / std::max (1, barClocks));
    return cell.AddItem (*record);
}

// A score of several staves: treble with a key of two sharps, a grand staff, and a bass
// staff in three flats; 4/4 then 3/4; notes with accidentals, beams, ties, slurs, a
// tuplet, rests and dynamics.
void BuildPictureScore (CScore& score)
{
    score.BuildEmpty (3, 8, 4, 4);
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto& track = score.GetTracks()[t];
        track.drawFlags = 0x1e;
        track.displayFlags = CTrack::kShowName | CTrack::kShowAbbr | CTrack::kPlay;
    }
    score.GetTracks()[0].SetName ("Flute");
    std::strcpy (score.GetTracks()[0].abbr, "Fl.");
    score.GetTracks()[1].SetName ("Piano");
    std::strcpy (score.GetTracks()[1].abbr, "Pno.");
    score.GetTracks()[1].trackType = 1;
    score.GetTracks()[2].SetName ("Cello");
    std::strcpy (score.GetTracks()[2].abbr, "Vc.");
    for (auto& line : score.GetLines())
        for (int t = 0; t < 3; ++t)
            if (auto* st = line.GetStaff (t))
            {
                st->SetTrackType (score.GetTracks()[t].trackType);
                st->clefs[0] = t == 2 ? 1 : 0;
                st->clefs[1] = 1;
            }
    if (auto* first = score.GetLine (0))
    {
        first->GetStaff (0)->key = 9;  // two sharps
        first->GetStaff (1)->key = 9;
        first->GetStaff (2)->key = 3;  // three flats
        first->AddBracket (2, 0, 3);
    }
    for (int b = 4; b < 8; ++b)
    {
        auto& m = score.GetBars()[b].meter;
        m.flags = 0;
        m.topNum = 3;
        m.beatClocks = 480;
        m.barClocks = 1440;
        m.accentedClocks = 1440;
        m.numPulses = 3;
        m.SetDefaultBeaming();
    }
    for (int b = 0; b < 8; ++b)
    {
        const int len = score.GetBars()[b].meter.barClocks;
        // Flute: eighths and sixteenths with accidentals.
        auto& flute = *score.GetTrkBar (0, b);
        for (int c = 0, i = 0; c < len; ++i)
        {
            const bool sixteenth = (b % 2) == 1 && c < 480;
            const int index = sixteenth ? 5 : 4;
            const int step = sixteenth ? 120 : 240;
            const int sPos = ((b * 3 + i * 2) % 9) - 3;
            const int accidental = (i % 5 == 2) ? 1 : (i % 7 == 3) ? 2 : (i % 11 == 6) ? 3 : 0;
            AddNote (flute, {c, index, 72 + sPos, sPos, accidental}, len);
            c += step;
        }
        // Piano right hand quarters, left hand halves and rests.
        auto& piano = *score.GetTrkBar (1, b);
        for (int c = 0, i = 0; c < len; c += 480, ++i)
        {
            const int sPos = (i * 3) % 7 - 2;
            AddNote (piano, {c, 3, 67 + i, sPos, i == 1 ? 1 : (i == 2 && b % 2 == 1) ? 3 : 0, b == 2 && i == 2,
                             i == 0 && b % 2 == 0 ? sPos + 4 : 0},
                     len);
        }
        // Cello: a half note and a quarter rest, or a dotted pattern.
        auto& cello = *score.GetTrkBar (2, b);
        AddNote (cello, {0, 2, 48, -4 + b % 5, b == 3 ? 2 : 0}, len);
        AddNote (cello, {960, 3, 0, 0, 0, true}, len);
        if (len > 1440)
            AddNote (cello, {1440, 3, 50, -2, 0}, len);
    }
    // Beams of the flute's eighths and sixteenths, over the notes' laid-out slots.
    score.Relayout();
    for (int b = 0; b < 8; ++b)
    {
        auto& cell = *score.GetTrkBar (0, b);
        BeginAutoBeam (cell.Items(), score.GetBars()[b].meter, true, 0, 0, test::FakeContext());
        AutoBeam (TStaffVoice{0, 0}, 0, score.GetBars()[b].meter.barClocks);
    }
    // A tie across the barline of measures 0 and 1 in the cello, a slur over the flute in
    // measure 2, a tuplet in measure 5, and dynamics.
    if (auto* tie = score.GetTrkBar (2, 3)->NewItem (30, 0))
    {
        auto& t = *static_cast<CTie*> (tie);
        t.SetBarSpan (1);
        t.SetEndSlot (0);
        t.height = -100;
    }
    // The slur joins the first and the fourth note of the measure, at their slots.
    {
        auto& cell = *score.GetTrkBar (0, 2);
        std::vector<int> slots;
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
            if (it->type == 144)
                slots.push_back (it->slot);
        if (slots.size() >= 4)
            if (auto* slur = cell.NewItem (27, 0))
            {
                auto& s = *static_cast<CTieType*> (slur);
                s.slot = (int16_t) slots[0];
                s.SetBarSpan (0);
                s.SetEndSlot (slots[3]);
                // Placed between its notes as the cell places a changed slur.
                s.SetChanged (true);
                cell.UpdateChangedItems (0);
            }
    }
    if (auto* tuplet = score.GetTrkBar (0, 5)->NewItem (31, 0))
    {
        auto& t = *static_cast<CTieType*> (tuplet);
        t.SetBarSpan (0);
        t.SetEndSlot (500);
    }
    for (int b : {0, 4})
        if (auto* dyn = score.GetTrkBar (0, b)->NewItem (20, 0))
            (void) dyn;
    // Repeats around measures 1 and 2, a double barline after measure 5, and the flute
    // changing to one flat at the second system with a courtesy key at the break.
    score.GetBars()[0].rightType = 3;
    score.GetBars()[1].leftType = 2;
    score.GetBars()[5].rightType = 1;
    if (auto* k = static_cast<CKeySig*> (score.GetTrkBar (0, 4)->NewItem (CKeySig::kType, 0)))
    {
        k->InitKeySig (1, 0, 0);
        k->flags = CKeySig::kWarning;
    }
}

class PageDrawing : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.GetCurrentPos().zoom = 100;
        Model().shownScore = &score;
    }
    // A score of tracks x measures, laid out.
    void Build (int tracks, int bars, int perLine = 4)
    {
        score.BuildEmpty (tracks, bars, perLine, 4);
        for (auto& t : score.GetTracks())
            t.drawFlags = 0x1e;
        score.SetBarsPerSystem (true);
        score.SetMinBarsPerSystem (perLine), score.SetMaxBarsPerSystem (perLine);
        score.Relayout();
    }
    std::vector<ArtistCall> Calls (const std::string& op) const { return artist.calls (op); }
    // Where a text was drawn: the left end of its ink, its baseline and its width; false
    // when it was not drawn.
    bool DrawnTextStart (const juce::String& text, float& left, float& baseline, float& width) const
    {
        for (const auto* op : {"DrawText", "DrawTextCentred", "DrawTextRight"})
            for (const auto& c : artist.calls (op))
                if (c.text == text)
                {
                    width = (float) text.length() * artist.emOf (c.font.size) / 2.0f;
                    left = c.op == "DrawText"          ? (float) c.arg (0)
                           : c.op == "DrawTextCentred" ? (float) c.arg (0) - width / 2.0f
                                                       : (float) c.arg (0) - width;
                    baseline = (float) c.arg (1);
                    return true;
                }
        return false;
    }
    int GlyphCount (uint32_t code) const
    {
        int n = 0;
        for (auto& c : artist.calls ("DrawGlyph"))
            n += c.code == code;
        return n;
    }
    CScore score;
    RecordingArtist artist;
};

// An "8va" with brackets on the first track from measure 2 to slot 500 of measure 5,
// above the staff on every system.
COttava* AddOttavaFromMeasure2 (CScore& score)
{
    auto* ottava = static_cast<COttava*> (score.GetTrkBar (0, 2)->NewItem (COttava::kCode, 0));
    if (ottava == nullptr)
        return nullptr;
    ottava->SetFlag (COttava::kShowBrackets, true);
    ottava->SetFlag (COttava::kShowVA, true);
    ottava->SetEndPos (3, 500);
    ottava->SetSegmentVOffset (0, -500);
    ottava->SetAllSegmentVOffsets (-500);
    return ottava;
}

juce::File PictureFolder()
{
    // Beside the test executable, inside the build tree.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile (
        "pictures");
}

// Renders a part of a page at a zoom into a PNG file, for a close look.
bool WriteDetail (CScore& score, int page, juce::Rectangle<int> area, int zoom, const juce::String& name)
{
    const int saved = score.GetCurrentPos().zoom;
    score.GetCurrentPos().zoom = zoom;
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    auto& screen = Render().screen;
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setOrigin (-area.getX(), -area.getY());
        g.reduceClipRegion (area);
        screen.SetGraphics (&g);
        score.GetPages()[page].Draw (screen);
        screen.SetGraphics (nullptr);
    }
    score.GetCurrentPos().zoom = saved;
    auto file = PictureFolder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

// Renders every page of the score through the screen renderer into PNG files.
int WritePages (CScore& score, const juce::String& stem)
{
    auto folder = PictureFolder();
    folder.createDirectory();
    auto& screen = Render().screen;
    int written = 0;
    for (int p = 0; p < score.GetPages().Count(); ++p)
    {
        const int w = score.GetPageWidthView(), h = score.GetPageHeightView();
        if (w <= 0 || h <= 0)
            continue;
        juce::Image image (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::white);
            screen.SetGraphics (&g);
            score.GetPages()[p].Draw (screen);
            screen.SetGraphics (nullptr);
        }
        auto file = folder.getChildFile (stem + "-" + juce::String (p + 1) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (out.openedOk() && png.writeImageToStream (image, out))
            ++written;
    }
    return written;
}
} // namespace

TEST_F (PageDrawing, PicturesOfAScoreBuiltInCode)
{
    BuildPictureScore (score);
    score.SetSeparations (true);
    score.SetTitleLine (0, 0, "Study for Three Staves");
    auto title = score.GetTitleBlock (0);
    title.fonts[0] = {FontTable().defaultTextFont.family, 24, 1};
    score.SetTitleBlock (0, title);
    score.SetTitleLine (2, 0, "Kantorel test suite");
    auto composer = score.GetTitleBlock (2);
    composer.fonts[0] = FontTable().defaultTextFont;
    composer.flag1 = 0; // midway between the title and the first system
    score.SetTitleBlock (2, composer);
    auto header = score.GetHeaderItem (2);
    header.text = "Page #P of #L";
    header.justification = 1;
    header.font = FontTable().defaultTextFont;
    score.SetHeaderItem (2, header);
    score.Relayout();
    ASSERT_GE (score.GetPages().Count(), 1);
    EXPECT_EQ (WritePages (score, "score"), score.GetPages().Count());
    EXPECT_TRUE (WriteDetail (score, 0, {0, 250, 1100, 800}, 300, "score-detail.png"));
    EXPECT_TRUE (WriteDetail (score, 0, {800, 250, 1100, 800}, 300, "score-detail-repeat.png"));
    EXPECT_TRUE (WriteDetail (score, 0, {2000, 1500, 1100, 1000}, 300, "score-detail-break.png"));
    EXPECT_TRUE (WriteDetail (score, 0, {1500, 250, 1200, 400}, 300, "score-detail-slur.png"));
}

namespace
{
// Reads an item element into a record; false when the element does not read.
bool ReadItem (const juce::String& xml, TItemScratch& scratch)
{
    auto e = XmlTree::FromText (xml);
    return e != nullptr && ReadItemXml (*e, scratch).wasOk();
}

juce::String LyricXml (int clock, int slot, const juce::String& text, const juce::String& extra = {})
{
    return "<Lyric clock=\"" + juce::String (clock) + "\" slot=\"" + juce::String (slot) + "\" verse=\"0\" data=\"" +
           text + "\" " + extra + "/>";
}
} // namespace

// A score built in code with a sung word over three notes, a syllable held over the
// following notes, an ottava over the system break, a picture on the page and a slowing
// tempo: the page draws each of them and the measure times follow the tempo's steps.
TEST_F (PageDrawing, LyricsOttavaPictureAndTempoRampInOnePicture)
{
    Build (1, 8, 4);
    // Quarters in measure 0, halves in measure 1; "Hal-le-lu-" then "jah" held over
    // the two halves.
    auto& first = *score.GetTrkBar (0, 0);
    auto& second = *score.GetTrkBar (0, 1);
    const char* syllables[] = {"Hal", "le", "lu", "jah"};
    for (int i = 0; i < 4; ++i)
    {
        const auto* note = AddNote (first, {i * 480, 3, 67 + i, -2 + i}, 1920);
        ASSERT_NE (note, nullptr);
        TItemScratch lyric;
        ASSERT_TRUE (ReadItem (LyricXml (i * 480, note->slot, syllables[i],
                                         i < 3 ? "isDash=\"1\"" : "hasUnderline=\"1\" numNotes=\"2\""),
                               lyric));
        ASSERT_NE (first.AddItem (*lyric.Item()), nullptr);
    }
    for (int i = 0; i < 2; ++i)
        ASSERT_NE (AddNote (second, {i * 960, 2, 72, 1 - i}, 1920), nullptr);

    // An ottava from measure 2 into the second system.
    auto* ottava = AddOttavaFromMeasure2 (score);
    ASSERT_NE (ottava, nullptr);

    // "rit." from quarter = 120 at measure 4 down to 60 at measure 6.
    {
        TItemScratch rit;
        ASSERT_TRUE (ReadItem ("<Expression clock=\"0\" slot=\"0\" type=\"1\" hasText=\"1\" printText=\"1\" "
                               "text=\"rit.\" lineType=\"2\" endCap=\"2\" endBar=\"2\" endSlot=\"0\" vOffset=\"-800\" "
                               "startTempo=\"12000\" endTempo=\"6000\"/>",
                               rit));
        ASSERT_NE (score.GetBars()[4].Items().InsertItemSorted (*rit.Item()), nullptr);
    }
    score.GetBars()[0].tempo = 12000;
    score.GetBars()[0].tempoNoteHead = 3;

    // A picture of the score's image store on the first page, under the systems.
    juce::Image picture (juce::Image::RGB, 60, 40, true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::lightsteelblue);
        g.setColour (juce::Colours::darkblue);
        g.fillEllipse (10.0f, 5.0f, 40.0f, 30.0f);
    }
    const int imageId = score.AddImage (picture);
    ASSERT_GE (imageId, 0);
    {
        TItem item (CGraphicImage::kCode, 0);
        auto& image = static_cast<CGraphicImage&> (*item.Bar());
        image.pageNumber = 0;
        image.uniqueID = (int16_t) imageId;
        image.width = 300;
        image.height = 200;
        image.hOffset = 4000;
        image.vOffset = 5600;
        image.borderWidth = 0;
        ASSERT_NE (score.GetPageItems().InsertAt (0, *item.Bar()), nullptr);
    }

    score.Relayout();
    for (auto& line : score.GetLines())
        line.GetStaff (0)->SetFlagA (CStaff::kDrawnBit, true);
    ASSERT_EQ (score.GetPages().Count(), 1);
    ASSERT_NE (score.GetBars()[3].line, score.GetBars()[4].line);
    ASSERT_EQ (score.GetBars()[1].line, score.GetBars()[0].line);

    artist.clear();
    score.GetPages()[0].Draw (artist);
    // Hyphens between each dashed syllable and the next one.
    const auto textX = [this] (const juce::String& text)
    {
        for (const auto& c : artist.topLevelCalls())
            if ((c.op == "DrawTextCentred" || c.op == "DrawText") && c.text == text)
                return c.arg (0);
        ADD_FAILURE() << "no " << text << "\n" << artist.dump();
        return 0.0;
    };
    std::vector<double> hyphens;
    for (const auto& c : artist.topLevelCalls())
        if (c.op == "DrawTextCentred" && c.text == "-")
            hyphens.push_back (c.arg (0));
    for (int i = 0; i < 3; ++i)
    {
        const double from = textX (syllables[i]), to = textX (syllables[i + 1]);
        const auto between = std::count_if (hyphens.begin(), hyphens.end(),
                                            [from, to] (double x) { return x > from && x < to; });
        EXPECT_GE (between, 1) << syllables[i] << "\n" << artist.dump();
    }
    EXPECT_EQ (std::count_if (hyphens.begin(), hyphens.end(), [&] (double x) { return x > textX ("jah"); }), 0);

    // The extender runs from "jah" on the lyric's baseline to just past the second half,
    // at the slot the layout gave it.
    int lastHalf = 0;
    for (auto* it = second.Items().FirstLive(); it != nullptr; it = second.Items().NextLive (it))
        if (it->type == 144)
            lastHalf = it->slot;
    const int space = score.GetBars()[1].line->GetStaff (0)->GetSpaceSize (TStaffFrame (*score.GetBars()[1].line), 0);
    double jahY = 0;
    for (const auto& c : artist.topLevelCalls())
        if (c.op == "DrawText" && c.text == "jah")
            jahY = c.arg (1);
    int extenders = 0;
    for (const auto& c : artist.topLevelCalls())
        if (c.op == "DrawLine" && c.arg (1) == c.arg (3) && c.arg (1) == jahY && c.arg (0) > textX ("jah"))
        {
            ++extenders;
            EXPECT_NEAR (c.arg (2), BarSlotToX (score.GetBars()[1], lastHalf) + space, 1.0) << artist.dump();
        }
    EXPECT_EQ (extenders, 1) << artist.dump();

    // Both pieces of the ottava: the sign on the first system, the sign in parentheses
    // at the start of the second.
    int signs = 0;
    std::vector<DrawnGlyph> opened;
    for (const auto& g : artist.glyphs())
    {
        signs += g.code == ottava->Glyph();
        if (g.code == 0xE51A)
            opened.push_back (g);
    }
    EXPECT_EQ (signs, 2) << artist.dump();
    ASSERT_EQ (opened.size(), 1u) << artist.dump();
    EXPECT_NEAR (opened[0].x, BarSlotToX (score.GetBars()[4], 0), 1.0);
    EXPECT_GT (opened[0].y, score.GetBars()[3].line->GetStaff (0)->GetBottomY (TStaffFrame (*score.GetBars()[3].line), 0));
    EXPECT_EQ (GlyphCount (0xE51B), 1);

    // The picture's pixels at its rectangle. On screen a page scales by (zoom + 25) / 100
    // as its staves do: the offsets count sixteenths of an unscaled unit from the page's
    // left edge and its top margin.
    const auto images = artist.calls ("DrawImage");
    ASSERT_EQ (images.size(), 1u) << artist.dump();
    const float scale = (float) (score.GetCurrentPos().zoom + 25) / 100.0f;
    const int top = CPageItemContext (&score, 0).GetTopMarginUnits();
    EXPECT_EQ (images[0].arg (0), (int) (4000 * scale / 16));
    EXPECT_EQ (images[0].arg (1), top + (int) (5600 * scale / 16));
    EXPECT_EQ (images[0].arg (2), (int) (300 * scale));
    EXPECT_EQ (images[0].arg (3), (int) (200 * scale));
    EXPECT_EQ (images[0].arg (8), 60);
    EXPECT_EQ (images[0].arg (9), 40);
    EXPECT_GT (images[0].arg (1), score.GetBars()[4].line->GetStaff (0)->GetBottomY (TStaffFrame (*score.GetBars()[4].line), 0) + 50);
    EXPECT_LE (images[0].arg (1) + images[0].arg (3), score.GetPageHeightView());
    // The same wherever the drawing before it left the drawing state.
    for (const bool current : {false, true})
    {
        RecordingArtist again;
        score.GetPages()[0].Draw (again);
        const auto redrawn = again.calls ("DrawImage");
        ASSERT_EQ (redrawn.size(), 1u);
        EXPECT_EQ (redrawn[0].args, images[0].args) << current;
    }
    const auto texts = artist.texts();
    EXPECT_NE (std::find (texts.begin(), texts.end(), juce::String ("rit.")), texts.end());

    // Measure times against the ramp's own tempo steps: two seconds a measure at 120,
    // then one step of 120 clocks at each tempo the ramp enters, then the last one's rate.
    std::vector<std::pair<int, int>> steps; // clock from the ramp's start, rate
    const CExpression* rit = nullptr;
    for (auto* it = score.GetBars()[4].Items().FirstLive(); it != nullptr; it = score.GetBars()[4].Items().NextLive (it))
        if (it->type == CExpression::kType)
            rit = static_cast<const CExpression*> (it);
    ASSERT_NE (rit, nullptr);
    ASSERT_TRUE (rit->AddTempoRamp ([&steps] (int clock, int value, int)
                                   {
                                       steps.emplace_back (clock, value);
                                       return true;
                                   },
                                   0, 3, false, [] (int) { return 1920; }));
    ASSERT_EQ (steps.size(), 33u);
    EXPECT_EQ (steps.front().second, 12000);
    const auto rampTime = [&steps] (int clock) // ms from the ramp's start to a clock
    {
        double ms = 0.0;
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const int to = i + 1 < steps.size() ? std::min (clock, steps[i + 1].first) : clock;
            if (to > steps[i].first)
                ms += (to - steps[i].first) * 12500.0 / steps[i].second;
        }
        return ms;
    };
    // Each row: where, measure, clock in it, and the time of a ramp falling evenly from
    // 120 to 60 in steps of 187.5, as a person reckons it.
    struct TTime
    {
        const char* where;
        int bar, clock;
        double reckoned;
    };
    const TTime times[] = {
        {"before the ramp", 3, 0, 6000.0},
        {"its start", 4, 0, 8000.0},
        {"a quarter of it", 4, 960, 9059.37},
        {"its middle", 5, 0, 10280.75},
        {"its end", 6, 0, 13483.17},
        {"after it", 6, 960, 15483.17},
        {"the last measure", 7, 0, 17483.17},
    };
    for (const auto& t : times)
    {
        const int clock = t.bar * 1920 + t.clock;
        const double expected = clock <= 4 * 1920 ? clock * 12500.0 / 12000 : 8000.0 + rampTime (clock - 4 * 1920);
        // Measure starts keep whole milliseconds.
        EXPECT_NEAR (score.ClockToTime (t.bar, t.clock), expected, 1.0) << t.where;
        if (t.clock == 0)
        {
            EXPECT_NEAR (score.GetBars()[t.bar].smpteTime, expected, 1.0) << t.where;
        }
        EXPECT_NEAR (expected, t.reckoned, 2.0) << t.where;
    }
    EXPECT_NEAR (score.GetTotalTime(), 8000.0 + rampTime (4 * 1920), 1.0);

    EXPECT_EQ (WritePages (score, "features"), score.GetPages().Count());
}


namespace
{
juce::String SavedText (CScore& score)
{
    XmlTree rootTree ("Score");
    auto& root = *rootTree.Root();
    test::WriteChecked (root, [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
    return root.toString();
}

// The first line where two saved texts differ, for failure messages.
std::string FirstDifference (const juce::String& a, const juce::String& b)
{
    const auto la = juce::StringArray::fromLines (a), lb = juce::StringArray::fromLines (b);
    for (int i = 0; i < std::max (la.size(), lb.size()); ++i)
        if (la[i] != lb[i])
            return "line " + std::to_string (i + 1) + ":\n  " + la[i].trim().toStdString() + "\n  " +
                   lb[i].trim().toStdString();
    return "none";
}

// The bytes of every item record of the score: in its measures, cells and pages.
std::vector<uint8_t> ItemBytes (CScore& score)
{
    std::vector<uint8_t> out;
    const auto take = [&out] (const CBarItem* i)
    {
        const auto* p = reinterpret_cast<const uint8_t*> (i);
        out.insert (out.end(), p, p + std::max (0, (int) i->size));
    };
    for (auto& bar : score.GetBars())
        for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
            take (i);
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
            for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
                take (i);
    for (auto* i = score.GetPageItems().FirstLive(); i != nullptr; i = score.GetPageItems().NextLive (i))
        take (i);
    return out;
}

void DrawAllPages (CScore& score, CArtist& artist)
{
    for (auto& page : score.GetPages())
        page.Draw (artist);
}

// A recording renderer that repaints only part of the page.
class ClippedArtist : public RecordingArtist
{
public:
    Rect clip{0, 0, 100000, 100000};
    void GetClipBounds (Rect& out) override { out = clip; }
};
} // namespace

TEST_F (PageDrawing, RepaintingLeavesTheDocumentAsItWas)
{
    Build (2, 8, 4);
    // A slur from measure 2 reaching two measures on, into the next system.
    auto* slur = score.GetTrkBar (0, 2)->NewItem (27, 0);
    ASSERT_NE (slur, nullptr);
    static_cast<CTieType*> (slur)->SetBarSpan (2);
    static_cast<CTieType*> (slur)->SetEndSlot (300);
    score.Relayout();
    ASSERT_NE (score.GetBars()[2].line, score.GetBars()[4].line);
    const auto before = SavedText (score);
    std::vector<std::pair<int32_t, CLine*>> places;
    for (auto& b : score.GetBars())
        places.emplace_back (b.xPos, b.line);

    DrawAllPages (score, artist);

    EXPECT_EQ (SavedText (score), before);
    for (int b = 0; b < score.GetBars().Count(); ++b)
    {
        EXPECT_EQ (score.GetBars()[b].xPos, places[(size_t) b].first) << b;
        EXPECT_EQ (score.GetBars()[b].line, places[(size_t) b].second) << b;
    }
    EXPECT_EQ (PageDrawState().systemsPassed, 0);
}

// Painting a page of a document that is not the shown one leaves the shown document, its
// chord spelling and the renderer's font map as they were.
TEST_F (PageDrawing, PaintingAnotherDocumentsPageKeepsTheShownDocumentsState)
{
    Build (1, 4, 4);
    score.MakeCurrent();
    CScore other;
    other.BuildEmpty (1, 4, 4, 4);
    auto chords = other.GetChordOptions();
    chords.kinds[2].spelling = 5;
    other.SetChordOptions (chords);
    other.GetCurrentPos().zoom = 100;
    other.Relayout();
    score.MakeCurrent();
    const auto chordName = BuildChordName (0, 51, 0, false, false);
    ASSERT_NE (chordName, "C^7");

    juce::Image image (juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g (image);
        EXPECT_TRUE (DrawScorePage (other, 0, g, false));
    }

    EXPECT_EQ (Model().shownScore, &score);
    EXPECT_EQ (Model().fullScore, &score);
    EXPECT_EQ (BuildChordName (0, 51, 0, false, false), chordName);
    EXPECT_EQ (Render().fonts.fontMap, &score.GetFontMap());
}

// A page drawn for paper draws its items as paper shows them: selected page texts and
// cell texts in black, not in the selection colour the screen gives them.
TEST_F (PageDrawing, APageDrawnForPaperDrawsSelectedItemsUnmarked)
{
    Build (1, 4, 4);
    auto tree = XmlTree::FromText ("<Text clock=\"0\" slot=\"100\" vOffset=\"-400\" text=\"cell\" font=\"Arial,12,0\" noStyles=\"1\"/>");
    ASSERT_NE (tree, nullptr);
    TItemScratch scratch;
    ASSERT_TRUE (ReadItemXml (*tree, scratch).wasOk());
    auto* cellText = score.GetTrkBar (0, 1)->AddItem (*scratch.Item());
    ASSERT_NE (cellText, nullptr);
    cellText->SetSelected (true);
    TItem page (CPageText::kCode, 0);
    auto& pageText = *static_cast<CPageText*> (page.Bar());
    pageText.SetText ("Title");
    pageText.pageNumber = 0;
    pageText.SetSelected (true);
    score.GetPageItems().InsertAt (score.GetPageItems().Count(), pageText);
    score.Relayout();
    const auto selection = TDrawContext {}.selectionColour;
    for (const bool printing : {false, true})
    {
        artist.clear();
        ASSERT_TRUE (DrawScorePageWith (score, 0, artist, nullptr, true, printing));
        for (const char* text : {"Title", "cell"})
        {
            int drawn = 0;
            for (const auto& c : artist.log)
                if (c.depth == 0 && c.text == text)
                {
                    ++drawn;
                    EXPECT_EQ (c.colour == selection, !printing) << text << " printing " << printing << " " << c.op;
                }
            EXPECT_GT (drawn, 0) << text << artist.dump();
        }
    }
}

// Items whose drawing derives values (an extender's reach, a text's measured box, an end
// pulled back to the last measure, a tiny scale, a multi-measure rest's margins) have them
// from the layout: painting every page changes no byte of what a save writes.
TEST_F (PageDrawing, PaintingEveryPageChangesNothingASaveWrites)
{
    Build (1, 8, 4);
    const auto add = [this] (int bar, const juce::String& xml) -> CBarItem*
    {
        auto tree = XmlTree::FromText (xml);
        EXPECT_NE (tree, nullptr) << xml;
        TItemScratch scratch;
        EXPECT_TRUE (ReadItemXml (*tree, scratch).wasOk()) << xml;
        return score.GetTrkBar (0, bar)->AddItem (*scratch.Item());
    };
    const auto note = [] (int clock, int slot)
    {
        return "<Note clock=\"" + juce::String (clock) + "\" slot=\"" + juce::String (slot) +
               "\" index=\"3\"><Parts><Head sPos=\"0\" clocks=\"480\" pitch=\"71\"/></Parts></Note>";
    };
    // A syllable whose extender runs over the next system's first note.
    add (3, note (1440, 900));
    add (3, "<Lyric clock=\"1440\" slot=\"900\" verse=\"0\" data=\"la\" hasUnderline=\"1\" numNotes=\"1\"/>");
    add (4, note (0, 100));
    // A syllable followed by a hyphen to the next, a text and a tiny note.
    add (1, "<Lyric clock=\"0\" slot=\"100\" verse=\"0\" data=\"Hal\" isDash=\"1\"/>");
    add (1, "<Lyric clock=\"960\" slot=\"600\" verse=\"0\" data=\"le\"/>");
    add (1, "<Text clock=\"0\" slot=\"100\" vOffset=\"-400\" text=\"abc\" font=\"Arial,12,0\" noStyles=\"1\"/>");
    add (1, note (0, 100))->SetScale (10);
    // An ottava whose end lies past the last measure.
    auto* ottava = static_cast<COttava*> (score.GetTrkBar (0, 2)->NewItem (COttava::kCode, 0));
    ASSERT_NE (ottava, nullptr);
    ottava->SetFlag (COttava::kShowBrackets, true);
    ottava->SetEndPos (20, 500);
    // A multi-measure rest start whose range is hidden.
    add (6, "<MultiRest clock=\"0\" slot=\"0\" hideMain=\"1\"/>");
    // A page text not measured yet.
    TItem page (CPageText::kCode, 0);
    auto& pageText = *static_cast<CPageText*> (page.Bar());
    pageText.SetText ("Title");
    pageText.pageNumber = 0;
    score.GetPageItems().InsertAt (score.GetPageItems().Count(), pageText);
    score.Relayout();
    ASSERT_NE (score.GetBars()[3].line, score.GetBars()[4].line);

    // The same for every kind the score built in code holds.
    CScore pictures;
    BuildPictureScore (pictures);
    pictures.Relayout();
    for (CScore* s : {&score, &pictures})
    {
        Model().shownScore = s;
        const auto before = SavedText (*s);
        const auto bytes = ItemBytes (*s);
        DrawAllPages (*s, artist);
        const auto painted = SavedText (*s);
        EXPECT_TRUE (painted == before) << FirstDifference (before, painted);
        s->GetCurrentPos().zoom = 250;
        DrawAllPages (*s, artist);
        s->GetCurrentPos().zoom = 100;
        const auto zoomed = SavedText (*s);
        EXPECT_TRUE (zoomed == before) << FirstDifference (before, zoomed);
        EXPECT_TRUE (ItemBytes (*s) == bytes) << "no byte of an item record changes";
    }
    Model().shownScore = &score;
}

TEST_F (PageDrawing, EveryVisibleStaffDrawsItsFiveLinesAtItsBaseLine)
{
    Build (3, 8, 4);
    auto& line = score.GetLines()[0];
    line.GetStaff (1)->SetVisible (false);
    artist.clear();
    score.GetPages()[0].Draw (artist);
    std::vector<double> bases;
    for (auto& c : artist.calls ("DrawStaffLines"))
        if (c.depth == 0)
        {
            EXPECT_EQ (c.arg (4), 1984);
            bases.push_back (c.arg (1));
        }
    for (int t : {0, 2})
        EXPECT_NE (std::find (bases.begin(), bases.end(), (double) line.GetStaff (t)->GetBaseY (TStaffFrame (line), 0)), bases.end()) << t;
    // The first system shows two of its staves, the second all three.
    EXPECT_EQ (bases.size(), 5u) << artist.dump();
}

TEST_F (PageDrawing, TimeSignatureUsesTheTimeSignatureDigits)
{
    Build (1, 8, 4);
    for (int b = 1; b < 8; ++b)
    {
        auto& m = score.GetBars()[b].meter;
        m.flags = 0;
        m.topNum = 3;
        m.beatClocks = 480;
        m.barClocks = 1440;
        m.numPulses = 3;
    }
    score.Relayout();
    ASSERT_TRUE (score.GetBars()[1].GetFlag (CBar::kShowMeter));
    artist.clear();
    score.GetPages()[0].Draw (artist);
    // Measure 1 changes the meter; later systems do not repeat it.
    EXPECT_EQ (GlyphCount (0xE083), 1) << artist.dump();
    EXPECT_EQ (GlyphCount (0xE084), 1);
}

TEST_F (PageDrawing, PrintingDrawsNoScreenOnlyMarks)
{
    Build (2, 8, 4);
    score.GetBars()[1].lineBreak = 1;
    score.GetBars()[2].SetFlag (CBar::kLocked, true);
    score.GetTracks()[0].displayFlags |= CTrack::kMute;
    PageDrawState().frameLine = 0;
    PageDrawState().showHandles = true;

    score.GetPages()[0].Draw (artist);
    const auto screenTexts = artist.texts();
    auto has = [&] (const char* t) { return std::find (screenTexts.begin(), screenTexts.end(), juce::String (t)) != screenTexts.end(); };
    EXPECT_TRUE (has ("[Title]")) << artist.dump();
    EXPECT_TRUE (has ("M"));
    EXPECT_GT (artist.count ("DrawHandle"), 0);
    int translucent = 0; // the layout and lock marks, the current-system frame
    for (auto& c : artist.log)
        translucent += c.colour.getAlpha() < 255;
    EXPECT_GT (translucent, 0);

    artist.clear();
    Render().printing = true;
    score.GetPages()[0].Draw (artist);
    for (auto& t : artist.texts())
        EXPECT_FALSE (t.startsWith ("[") || t == "M" || t == "S") << t;
    EXPECT_EQ (artist.count ("DrawHandle"), 0);
    for (auto& c : artist.log)
        EXPECT_FALSE (c.colour.getAlpha() < 255 && c.op == "FillRect") << "tinted fill while printing";
}

TEST_F (PageDrawing, TimeCodeTexts)
{
    struct TCase
    {
        int kind;
        double start, time;
        const char* text;
    } cases[] = {
        {2, 0, 3723500, "01:02:03:12"},
        {0, 0, 500, "00:00:00:12"},
        {1, 1000, 250, "00:00:01:06"},
        {4, 0, 59999, "00:00:59:30"},
        {3, 0, 60000, "00:01:00:02"},  // a dropped minute starts at frame 2
        {3, 0, 600000, "00:10:00:00"}, // every tenth minute keeps its frames
    };
    for (auto& c : cases)
        EXPECT_EQ (FormatTimeCode (c.kind, c.start, c.time), juce::String (c.text)) << c.kind << " " << c.time;
}

TEST_F (PageDrawing, BadLayoutsDrawWithoutCrashingOrLeavingThePage)
{
    Build (2, 6, 3);
    // Items far outside their measure, a staff of size 0, an empty system and a page
    // without systems.
    auto* text = score.GetTrkBar (0, 0)->NewItem (29, 0);
    ASSERT_NE (text, nullptr);
    text->slot = 30000;
    auto* slur = score.GetTrkBar (1, 1)->NewItem (27, 0);
    ASSERT_NE (slur, nullptr);
    static_cast<CTieType*> (slur)->SetBarSpan (5000);
    score.GetLines()[0].GetStaff (1)->spaceSize = 0;
    score.GetLines()[0].GetStaff (1)->width = 0;
    score.GetLines()[1].numBars = 0;
    score.GetPages()[0].numLines = 0;
    const auto before = SavedText (score);
    DrawAllPages (score, artist);
    EXPECT_EQ (SavedText (score), before);

    CPage empty;
    empty.Init (&score, 0, 0, 0);
    artist.clear();
    empty.Draw (artist);
    EXPECT_EQ (artist.count ("DrawStaffLines"), 0);
    // Nothing lands left of or above the page.
    for (auto& c : artist.calls ("DrawText"))
    {
        EXPECT_GE (c.arg (0), 0.0);
        EXPECT_GE (c.arg (1), 0.0);
    }
}

TEST_F (PageDrawing, BarlinesAfterAnEndRepeatAndCourtesyKeysAtABreak)
{
    Build (1, 8, 4);
    score.GetBars()[1].rightType = 3;
    score.GetBars()[2].leftType = 1;
    score.Relayout();
    artist.clear();
    score.GetBars()[2].Draw (artist);
    // The left barline of measure 2 is not drawn; its right one is.
    auto barlines = artist.calls ("DrawBarline");
    for (auto& c : barlines)
        EXPECT_NE (c.arg (0), (double) GetBarLeftX (score.GetBars()[2])) << artist.dump();

    // A key change at the start of the next system with a warning: the courtesy key one
    // staff space right of the barline of the system's last measure.
    auto* k = static_cast<CKeySig*> (score.GetTrkBar (0, 4)->NewItem (CKeySig::kType, 0));
    ASSERT_NE (k, nullptr);
    k->InitKeySig (10, 0, 0);
    k->flags = CKeySig::kWarning;
    score.Relayout();
    score.GetBars()[3].SetFlag (CBar::kHasWarning, true);
    artist.clear();
    score.GetLines()[0].Draw (artist);
    score.GetBars()[3].Draw (artist);
    auto* staff = score.GetLines()[0].GetStaff (0);
    const int x = GetBarRightX (score.GetBars()[3]) + staff->GetSpaceSize (TStaffFrame (score.GetLines()[0]), 0);
    std::vector<double> sharps;
    for (auto& c : artist.calls ("DrawGlyph"))
        if (c.code == 0xE262)
            sharps.push_back (c.arg (0));
    ASSERT_EQ (sharps.size(), 3u) << artist.dump();
    EXPECT_EQ (sharps[0], (double) x);
}

// A key change inside a system set to cancel "Before bar line": only the cancelling
// naturals stand before the barline, ending left of it; the new key is its item's to draw
// after the barline (it was drawn a second time over the barline).
TEST_F (PageDrawing, BeforeTheBarlineInsideASystemOnlyTheCancellingNaturalsAreDrawn)
{
    Build (1, 8, 4);
    const auto keyIn = [this] (int bar) -> CKeySig*
    {
        for (auto* i = score.GetTrkBar (0, bar)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, bar)->Items().NextLive (i))
            if (i->type == CKeySig::kType)
                return static_cast<CKeySig*> (i);
        return nullptr;
    };
    auto* first = static_cast<CKeySig*> (score.GetTrkBar (0, 0)->NewItem (CKeySig::kType, 0));
    auto* change = static_cast<CKeySig*> (score.GetTrkBar (0, 2)->NewItem (CKeySig::kType, 0));
    ASSERT_TRUE (first != nullptr && change != nullptr);
    first->InitKeySig (10, 0, 0);
    change->InitKeySig (0, 0, 0);
    change->flags = CKeySig::kWarning | CKeySig::kBeforeBar;
    change->SetCancelType (1);
    score.Relayout();
    change = keyIn (2);
    ASSERT_NE (change, nullptr);
    ASSERT_EQ (change->PrevKey(), 10);
    score.GetBars()[1].SetFlag (CBar::kHasWarning, true);
    artist.clear();
    score.GetBars()[1].Draw (artist);
    const double barline = GetBarRightX (score.GetBars()[1]);
    int naturals = 0;
    for (auto& c : artist.calls ("DrawGlyph"))
        if (c.code == 0xE261)
        {
            ++naturals;
            EXPECT_LT (c.arg (0), barline);
        }
    EXPECT_EQ (naturals, 3) << artist.dump();
    EXPECT_EQ (GlyphCount (0xE262), 0);

    // One sharp to two cancels nothing: nothing stands before the barline.
    if (auto* k = keyIn (0))
        k->InitKeySig (8, 0, 0);
    else if (auto* again = static_cast<CKeySig*> (score.GetTrkBar (0, 0)->NewItem (CKeySig::kType, 0)))
        again->InitKeySig (8, 0, 0);
    change = keyIn (2);
    ASSERT_NE (change, nullptr);
    change->InitKeySig (9, 0, 0);
    change->flags = CKeySig::kWarning | CKeySig::kBeforeBar;
    change->SetCancelType (1);
    score.Relayout();
    ASSERT_EQ (keyIn (2)->PrevKey(), 8);
    score.GetBars()[1].SetFlag (CBar::kHasWarning, true);
    artist.clear();
    score.GetBars()[1].Draw (artist);
    EXPECT_EQ (GlyphCount (0xE262), 0) << artist.dump();
    EXPECT_EQ (GlyphCount (0xE261), 0);
}

TEST_F (PageDrawing, OnlyTheStavesMeetingTheRepaintedAreaAreDrawn)
{
    Build (4, 8, 4);
    ClippedArtist clipped;
    auto& line = score.GetLines()[0];
    const int y = line.GetStaff (0)->GetBaseY (TStaffFrame (line), 0);
    clipped.clip = Rect (0, y - 5, 2000, 10);
    score.GetPages()[0].Draw (clipped);
    EXPECT_TRUE (line.GetStaff (0)->GetFlagA (CStaff::kDrawnBit));
    EXPECT_FALSE (line.GetStaff (3)->GetFlagA (CStaff::kDrawnBit));
    EXPECT_LT (clipped.count ("DrawStaffLines"), 4);
}

TEST_F (PageDrawing, ATieIntoTheNextSystemContinuesAtItsStart)
{
    Build (1, 8, 4);
    auto& from = *score.GetTrkBar (0, 3);
    auto& to = *score.GetTrkBar (0, 4);
    AddNote (from, {0, 1, 60, -6}, 1920);
    AddNote (to, {0, 1, 60, -6}, 1920);
    auto* tie = static_cast<CTie*> (from.NewItem (30, 0));
    ASSERT_NE (tie, nullptr);
    tie->SetBarSpan (1);
    tie->SetEndSlot (0);
    tie->height = -120;
    score.Relayout();
    ASSERT_NE (score.GetBars()[3].line, score.GetBars()[4].line);
    const auto before = SavedText (score);
    artist.clear();
    score.GetBars()[4].Draw (artist);
    auto ties = artist.calls ("DrawTie");
    ASSERT_EQ (ties.size(), 1u) << artist.dump();
    // The continuation starts left of the system's first measure and ends inside it.
    EXPECT_LE (ties[0].arg (0), GetBarLeftX (score.GetBars()[4]) + 2);
    EXPECT_EQ (SavedText (score), before);
}

// An ottava from measure 2 and an ending over measures 3 to 5 run into the next system:
// there each draws its continuation from the system's first measure to its end, and the
// first system's piece stops at that system's edge.
TEST_F (PageDrawing, OttavasAndEndingsGoOnOnTheNextSystem)
{
    Build (1, 8, 4);
    auto* ottava = AddOttavaFromMeasure2 (score);
    ASSERT_NE (ottava, nullptr);
    TItem item (CEnding::kCode, 0);
    auto* ending = static_cast<CEnding*> (item.Bar());
    ending->jumpType = CJumper::kFirstEnding;
    ending->targetBar = 3;
    ending->lineVOffsets[1] = 200;
    ASSERT_NE (score.GetBars()[3].AddItem (*item.Bar()), nullptr);
    score.Relayout();
    for (auto& line : score.GetLines())
        line.GetStaff (0)->SetFlagA (CStaff::kDrawnBit, true);
    ASSERT_EQ (score.GetBars()[3].line, score.GetBars()[0].line);
    ASSERT_EQ (score.GetBars()[4].line, score.GetBars()[5].line);
    ASSERT_NE (score.GetBars()[3].line, score.GetBars()[4].line);
    const auto& staff = *score.GetBars()[4].line->GetStaff (0);
    const int space = staff.GetSpaceSize (TStaffFrame (*score.GetBars()[4].line), 0);
    const auto toUnits = [space] (int hundredths) { return (hundredths * space + 49) / 100; };
    const auto glyphs = [this] (uint32_t code)
    {
        std::vector<ArtistCall> out;
        for (const auto& c : artist.calls ("DrawGlyph"))
            if (c.code == code)
                out.push_back (c);
        return out;
    };
    const auto horizontalLines = [this]
    {
        std::vector<ArtistCall> out;
        for (const auto& c : artist.topLevelCalls())
            if ((c.op == "DrawLine" || c.op == "DrawStyledLine") && c.arg (1) == c.arg (3) && c.arg (0) != c.arg (2))
                out.push_back (c);
        return out;
    };

    // The first system: the sign and "1." with lines that stop at the system's edge.
    const int firstEdge = GetSystemRightEdge (score, *score.GetBars()[2].line);
    for (int b = 0; b < 4; ++b)
        score.GetBars()[b].Draw (artist);
    EXPECT_EQ (glyphs (ottava->Glyph()).size(), 1u) << artist.dump();
    EXPECT_TRUE (glyphs (0xE51A).empty());
    const auto texts = artist.texts();
    EXPECT_EQ (std::count (texts.begin(), texts.end(), juce::String ("1.")), 1);
    auto lines = horizontalLines();
    ASSERT_EQ (lines.size(), 2u) << artist.dump();
    for (const auto& l : lines)
        EXPECT_EQ (std::max (l.arg (0), l.arg (2)), firstEdge) << artist.dump();

    // The next system: the sign in parentheses at its first measure and the ending's line
    // at its own height there, both up to their ends; no second label.
    artist.clear();
    score.GetBars()[4].Draw (artist);
    const int systemStart = BarSlotToX (score.GetBars()[4], 0);
    const auto open = glyphs (0xE51A);
    ASSERT_EQ (open.size(), 1u) << artist.dump();
    EXPECT_NEAR (open[0].arg (0), systemStart, 1.0);
    EXPECT_EQ (glyphs (ottava->Glyph()).size(), 1u);
    EXPECT_EQ (glyphs (0xE51B).size(), 1u);
    const auto laterTexts = artist.texts();
    EXPECT_EQ (std::count (laterTexts.begin(), laterTexts.end(), juce::String ("1.")), 0);
    lines = horizontalLines();
    ASSERT_EQ (lines.size(), 2u) << artist.dump();
    bool ottavaLine = false, endingLine = false;
    for (const auto& l : lines)
    {
        const double right = std::max (l.arg (0), l.arg (2));
        if (l.arg (1) == staff.GetTopY (TStaffFrame (*score.GetBars()[4].line), 0) - toUnits (600))
        {
            endingLine = true;
            EXPECT_NEAR (std::min (l.arg (0), l.arg (2)), systemStart, 1.0);
            EXPECT_NEAR (right, GetBarRightX (score.GetBars()[5]) + toUnits (ending->endHOffset), 1.0);
        }
        else
        {
            ottavaLine = true;
            EXPECT_NEAR (right, BarSlotToX (score.GetBars()[5], 500), 1.0) << artist.dump();
        }
    }
    EXPECT_TRUE (ottavaLine);
    EXPECT_TRUE (endingLine) << artist.dump();
    // A picture of the pages, for a look at both pieces.
    EXPECT_EQ (WritePages (score, "ottava-ending"), score.GetPages().Count());
}

TEST_F (PageDrawing, RowIndicatorsOnScreenOnlyWithTheirGuideLines)
{
    Build (1, 4, 4);
    auto& line = score.GetLines()[0];
    auto& staff = *line.GetStaff (0);
    staff.dynamicOffsets[0] = 600;
    staff.SetIndicatorFlag (4, true);
    PageDrawState().dynamicsRows = true;
    const TStaffFrame at (&score, &line, 0);
    artist.clear();
    staff.Draw (artist, at);
    auto fills = artist.calls ("FillPath");
    ASSERT_EQ (fills.size(), 1u) << artist.dump();
    // The marker's middle lies on the row; the guide line runs from its tip.
    EXPECT_NEAR (fills[0].bounds.getCentreY(), staff.OffsetToY (at, 600, 0), 1.0);
    bool guide = false;
    for (auto& c : artist.calls ("DrawHLine"))
        guide = guide || (c.depth == 0 && c.arg (1) == staff.OffsetToY (at, 600, 0));
    EXPECT_TRUE (guide);

    artist.clear();
    Render().printing = true;
    staff.Draw (artist, at);
    EXPECT_EQ (artist.count ("FillPath"), 0);
}

TEST_F (PageDrawing, TablatureTuningInTwoColumnsOfThree)
{
    Build (1, 4, 4);
    auto& track = score.GetTracks()[0];
    track.numStrings = 6;
    const uint8_t tuning[6] = {64, 59, 55, 50, 45, 40};
    std::memcpy (track.tunings, tuning, 6);
    auto& line = score.GetLines()[0];
    auto& staff = *line.GetStaff (0);
    const TStaffFrame at (&score, &line, 0);
    artist.clear();
    staff.DrawTuning (artist, at, track);
    std::vector<ArtistCall> numbers;
    for (auto& c : artist.calls ("DrawGlyph"))
        if (c.code >= 0xE834 && c.code <= 0xE839)
            numbers.push_back (c);
    ASSERT_EQ (numbers.size(), 6u) << artist.dump();
    EXPECT_EQ (numbers[0].arg (0), numbers[2].arg (0));
    EXPECT_GT (numbers[3].arg (0), numbers[0].arg (0));
    EXPECT_EQ (numbers[3].arg (1), numbers[0].arg (1));
    const auto texts = artist.texts();
    EXPECT_NE (std::find (texts.begin(), texts.end(), juce::String ("E")), texts.end());
    EXPECT_GT (staff.tuningLabelRect[2], 0);
}

TEST_F (PageDrawing, ATabStaffThatShowsItsTuningNamesItInTheFirstSystemOnly)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> strings;
        bool show;
        const char* name; // the tuning name written, or null for none
    };
    const Case cases[] = {
        {"drop D", {76, 71, 67, 62, 57, 50}, true, "Guitar Drop D"},
        {"standard guitar goes unnamed", {76, 71, 67, 62, 57, 52}, true, nullptr},
        {"a set of no row", {76, 71, 67, 62, 57, 51}, true, nullptr},
        {"ukulele", {79, 76, 72, 79}, true, "Ukulele"},
        {"not shown", {76, 71, 67, 62, 57, 50}, false, nullptr},
    };
    for (const auto& c : cases)
    {
        Build (1, 8, 4);
        auto& track = score.GetTracks()[0];
        track.SetTrackType (CTrack::kTabTrack, 0, 0, true);
        track.numStrings = (uint8_t) c.strings.size();
        std::memset (track.tunings, 0, sizeof track.tunings);
        std::memcpy (track.tunings, c.strings.data(), c.strings.size());
        track.tabFlags = (uint8_t) (c.show ? CTrack::kShowTuning : 0);
        score.Relayout();
        ASSERT_GE (score.GetLines().Count(), 2) << c.what;
        const auto texts = [this] (int line)
        {
            artist.clear();
            score.GetLines()[line].Draw (artist);
            return artist.texts();
        };
        const auto first = texts (0);
        const bool hasEquals = std::find (first.begin(), first.end(), juce::String ("=")) != first.end();
        EXPECT_EQ (hasEquals, c.show) << c.what << ": the string names\n" << artist.dump();
        for (const auto* name : {"Guitar Drop D", "Ukulele", "Guitar"})
        {
            const bool written = std::find (first.begin(), first.end(), juce::String (name)) != first.end();
            EXPECT_EQ (written, c.name != nullptr && juce::String (name) == c.name) << c.what << ": " << name;
        }
        const auto second = texts (1);
        EXPECT_EQ (std::find (second.begin(), second.end(), juce::String ("=")), second.end()) << c.what;
        if (c.name != nullptr)
            EXPECT_GT (score.GetLines()[0].GetStaff (0)->tuningLabelRect[3], 0) << c.what;
    }
}

TEST_F (PageDrawing, SystemHitTests)
{
    Build (3, 4, 4);
    auto& line = score.GetLines()[0];
    line.AddBracket (3, 0, 2);
    score.GetTracks()[1].SetName ("Violin");
    score.Relayout();
    auto* s1 = line.GetStaff (1);
    int staff = -1, sub = -1;
    ASSERT_TRUE (line.FindNearestStaffRow ({s1->GetLeftX (TStaffFrame (line)) + 10, s1->GetBaseY (TStaffFrame (line), 0) + 1}, staff, sub));
    EXPECT_EQ (staff, 1);
    EXPECT_EQ (sub, 0);
    // Between staves 1 and 2, nearer to 2.
    auto* s2 = line.GetStaff (2);
    const int between = s1->GetBottomY (TStaffFrame (line), 0) + (s2->GetTopY (TStaffFrame (line), 0) - s1->GetBottomY (TStaffFrame (line), 0)) * 3 / 4;
    ASSERT_TRUE (line.FindNearestStaffRow ({10, between}, staff, sub));
    EXPECT_EQ (staff, 2);

    int column = -1;
    const auto r = line.GetBracketRect (0, 0);
    ASSERT_GT (r.getHeight(), 0);
    auto* s0 = line.GetStaff (0);
    EXPECT_TRUE (line.HitTestBracket ({s0->GetLeftX (TStaffFrame (line)) - s0->GetSpaceSize (TStaffFrame (line), 0), r.getCentreY()}, staff, column));
    EXPECT_EQ (staff, 0);
    EXPECT_EQ (column, 0);
    EXPECT_FALSE (line.HitTestBracket ({s0->GetLeftX (TStaffFrame (line)) + 50, r.getCentreY()}, staff, column));

    EXPECT_EQ (line.HitTestTrackName ({line.GetNameX(), s1->GetBaseY (TStaffFrame (line), 0)}), 1);
    EXPECT_EQ (line.HitTestTrackName ({line.GetNameX(), s0->GetBaseY (TStaffFrame (line), 0) - 200}), -1);
}

TEST_F (PageDrawing, EveryBeamedNoteOfThePictureScoreHasItsBeam)
{
    BuildPictureScore (score);
    score.Relayout();
    int beamed = 0;
    for (int b = 0; b < score.GetBars().Count(); ++b)
    {
        auto& cell = *score.GetTrkBar (0, b);
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
        {
            if (it->type != 144 || !static_cast<const CNote*> (it)->HasBeam())
                continue;
            ++beamed;
            bool owned = false;
            for (auto* bm = cell.Items().FirstLive(); bm != nullptr; bm = cell.Items().NextLive (bm))
                owned = owned || (bm->type == 16 && static_cast<const CBeam*> (bm)->OwnsNote (*it, 0));
            EXPECT_TRUE (owned) << "measure " << b << " clock " << it->clock;
        }
    }
    EXPECT_GT (beamed, 20);
}

TEST_F (PageDrawing, CourtesyKeyAtABreakStaysInsideTheStaff)
{
    Build (1, 8, 4);
    // Three flats in the first measure of the second system, warned at the break.
    auto* k = static_cast<CKeySig*> (score.GetTrkBar (0, 4)->NewItem (CKeySig::kType, 0));
    ASSERT_NE (k, nullptr);
    k->InitKeySig (3, 0, 0);
    k->flags = CKeySig::kWarning;
    score.Relayout();
    ASSERT_NE (score.GetBars()[3].line, score.GetBars()[4].line);
    ASSERT_TRUE (score.GetBars()[3].GetFlag (CBar::kHasWarning));
    EXPECT_EQ (score.GetBars()[4].GetWarningWidth(), 100 * k->GetSymbolCount() + 100);
    // The measure before the break counts that room in its minimum width.
    const auto& before = score.GetBars()[3];
    EXPECT_EQ (before.GetMinWidth(), before.bcWidth + before.headerWidth + before.rightSpace + score.GetBars()[4].GetWarningWidth());
    EXPECT_EQ (score.GetBars()[7].GetMinWidth(), score.GetBars()[7].bcWidth + score.GetBars()[7].headerWidth + score.GetBars()[7].rightSpace);

    artist.clear();
    score.GetPages()[0].Draw (artist);
    auto& line = *score.GetBars()[3].line;
    const int right = line.GetStaff (0)->GetRightX (TStaffFrame (line));
    EXPECT_LT (GetBarRightX (score.GetBars()[3]), right);
    int flats = 0;
    for (auto& g : artist.glyphs())
        if (g.code == 0xE260 && g.x > GetBarRightX (score.GetBars()[3]) && g.y < line.GetStaff (0)->GetBottomY (TStaffFrame (line), 0) + 100)
        {
            ++flats;
            EXPECT_LE (g.x + artist.GetGlyphWidth (0xE260), right) << artist.dump();
        }
    EXPECT_EQ (flats, 3) << artist.dump();
}

TEST_F (PageDrawing, StaffNamesKeepClearOfTheBrace)
{
    BuildPictureScore (score);
    score.Relayout();
    artist.clear();
    score.GetPages()[0].Draw (artist);
    auto braces = artist.calls ("DrawBrace");
    ASSERT_FALSE (braces.empty()) << artist.dump();
    const auto& desc = score.GetScoreFont (CScore::kFontsPerSet - 1);
    int names = 0;
    for (auto& c : artist.calls ("DrawTextWithAccidental"))
        if (c.text == "Piano")
        {
            EXPECT_EQ (c.arg (5), 1) << "centred";
            ++names;
            artist.PushFont();
            artist.SetFontDesc (desc);
            artist.SetFontSize (std::max (1.0f, score.ScaleByZoomF ((float) std::max<int> (desc.size, 1))));
            const double right = c.arg (0) + artist.GetTextWidth ("Piano") / 2.0;
            artist.PopFont();
            EXPECT_LE (right, braces[0].arg (0)) << "the name runs into the brace";
        }
    EXPECT_EQ (names, 1);
}

TEST_F (PageDrawing, AnAutomaticallyPlacedSlurArches)
{
    BuildPictureScore (score);
    score.Relayout();
    artist.clear();
    score.GetPages()[0].Draw (artist);
    // The flute's slur is the page's first curve; the cello's tie draws its own way.
    auto curves = artist.calls ("DrawCurve");
    ASSERT_GE (curves.size(), 1u) << artist.dump();
    const auto& c = curves[0];
    const double x0 = c.arg (0), y0 = c.arg (1), x3 = c.arg (6), y3 = c.arg (7);
    ASSERT_GT (x3, x0);
    // Both control points stand inside the span, well off the chord from end to end.
    for (size_t k : {2u, 4u})
    {
        const double x = c.arg (k), y = c.arg (k + 1);
        EXPECT_GT (x, x0 + (x3 - x0) / 8) << k;
        EXPECT_LT (x, x3 - (x3 - x0) / 8) << k;
        const double chord = y0 + (y3 - y0) * (x - x0) / (x3 - x0);
        EXPECT_GT (std::abs (y - chord), 5.0) << k;
    }
}

TEST_F (PageDrawing, GroupNamesDrawBetweenTheirStavesAndAnswerHitTests)
{
    Build (3, 8, 4);
    score.StoreShowGroupNames (true);
    TGroupName group;
    group.topTrack = 0;
    group.bottomTrack = 1;
    group.name = "Winds";
    group.abbr = "Wi.";
    auto groups = score.GetGroupNames();
    groups.push_back (group);
    score.SetGroupNames (groups);
    score.Relayout();
    auto& line = score.GetLines()[0];
    artist.clear();
    line.Draw (artist);
    std::vector<ArtistCall> drawn;
    for (auto& c : artist.calls ("DrawTextCentred"))
        if (c.text == "Winds")
            drawn.push_back (c);
    ASSERT_EQ (drawn.size(), 1u) << artist.dump();
    const auto r = line.GetGroupNameRect (0);
    ASSERT_FALSE (r.isEmpty());
    const int middle = (line.GetStaff (0)->GetTopY (TStaffFrame (line), 0) + line.GetStaff (1)->GetBottomY (TStaffFrame (line), -1)) / 2;
    EXPECT_EQ (r.getCentreY(), middle);
    EXPECT_NEAR (drawn[0].arg (0), r.getCentreX(), 1.0);
    EXPECT_EQ (line.HitTestGroupName (r.getCentre()), 0);
    EXPECT_EQ (line.HitTestGroupName ({r.getX() - 5, r.getCentreY()}), -1);
    EXPECT_EQ (line.HitTestGroupName ({r.getCentreX(), line.GetStaff (2)->GetBaseY (TStaffFrame (line), 0)}), -1);

    // The grouped tracks print no names of their own; the track outside the group does.
    score.GetTracks()[0].SetName ("Flute");
    score.GetTracks()[2].SetName ("Cello");
    for (int t : {0, 2})
        score.GetTracks()[t].displayFlags |= CTrack::kShowName;
    artist.clear();
    line.Draw (artist);
    const auto texts = artist.texts();
    auto drew = [&] (const char* t) { return std::find (texts.begin(), texts.end(), juce::String (t)) != texts.end(); };
    EXPECT_FALSE (drew ("Flute")) << artist.dump();
    EXPECT_TRUE (drew ("Cello"));
    EXPECT_EQ (line.HitTestTrackName ({line.GetNameX(), line.GetStaff (0)->GetBaseY (TStaffFrame (line), 0)}), -1);

    // Later systems show the abbreviation only when asked to.
    auto& second = score.GetLines()[1];
    EXPECT_TRUE (second.GetGroupNameRect (0).isEmpty());
    score.SetShowGroupAbbr (true);
    juce::String text;
    EXPECT_FALSE (second.GetGroupNameRect (0, &text).isEmpty());
    EXPECT_EQ (text, "Wi.");
    // An entry whose tracks lie outside the score draws nothing.
    auto outside = score.GetGroupNames();
    outside[0].topTrack = 40;
    outside[0].bottomTrack = 90;
    score.SetGroupNames (outside);
    EXPECT_TRUE (line.GetGroupNameRect (0).isEmpty());
}

namespace
{
void AddTempoMark (CBar& bar, int clock, int tempo)
{
    alignas (8) uint8_t bytes[kMaxItemSize]{};
    auto* mark = reinterpret_cast<CTempo*> (bytes);
    mark->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (CTempo::kType, mark, kMaxItemSize);
    mark->InitTempo (tempo, 3, false);
    mark->clock = (int16_t) clock;
    // Only the tempo row shows the value: the mark itself draws neither text nor figure.
    mark->SetFlag (CTempo::kShowText, false);
    mark->SetFlag (CTempo::kShowMetro, false);
    ASSERT_NE (bar.AddItem (*mark), nullptr);
}
} // namespace

TEST_F (PageDrawing, TempoRowSitsAtItsOffsetAndCrowdedValuesAlternate)
{
    Build (1, 4, 4);
    auto timeCode = score.GetTimeCode();
    timeCode.drawGrid = 1;
    score.SetTimeCode (timeCode);
    auto& bar = score.GetBars()[1];
    AddTempoMark (bar, 0, 12000);
    AddTempoMark (bar, 10, 9000);
    AddTempoMark (bar, 20, 6000);
    AddTempoMark (bar, 1440, 14400);
    score.Relayout();
    score.GetPages()[0].Draw (artist);

    auto& line = score.GetLines()[0];
    auto* staff = line.GetStaff (0);
    // The grid line lies at the staff's row offset, counted from its base line.
    const int gridY = staff->OffsetToY (TStaffFrame (line), staff->timeCodeVOffset, 0);
    int gridLines = 0;
    for (auto& c : Calls ("DrawHLine"))
        gridLines += (int) c.arg (1) == gridY;
    EXPECT_EQ (gridLines, 4) << artist.dump();

    auto find = [&] (const char* text) -> ArtistCall
    {
        for (auto& c : Calls ("DrawText"))
            if (c.text == text)
                return c;
        ADD_FAILURE() << "no text " << text;
        return {};
    };
    const auto a = find ("120"), b = find ("90"), c = find ("60"), d = find ("144");
    const double tempoLine = a.arg (1);
    EXPECT_LT (tempoLine, gridY);
    // Crowding values step below, then above the tempo line; a free one sits on it.
    EXPECT_GT (b.arg (1), tempoLine);
    EXPECT_LT (c.arg (1), tempoLine);
    EXPECT_NEAR (b.arg (1) - tempoLine, tempoLine - c.arg (1), 0.01);
    EXPECT_DOUBLE_EQ (d.arg (1), tempoLine);
    EXPECT_GT (d.arg (0), c.arg (0));
}

TEST_F (PageDrawing, MeterHitTestFindsTheStaffAndTheHalfOfTheBox)
{
    Build (2, 8, 4);
    for (int b = 1; b < 8; ++b)
    {
        auto& m = score.GetBars()[b].meter;
        m.topNum = 3;
        m.beatClocks = 480;
        m.barClocks = 1440;
        m.numPulses = 3;
    }
    score.Relayout();
    auto& line = score.GetLines()[0];
    const auto& bar = score.GetBars()[1];
    ASSERT_TRUE (bar.GetFlag (CBar::kShowMeter));
    const int x = bar.GetSignatureStartX() + 2;
    auto* s1 = line.GetStaff (1);
    const int space = s1->GetSpaceSize (TStaffFrame (line), 0);
    struct
    {
        int y, staff, part;
    } cases[] = {
        {s1->GetTopY (TStaffFrame (line), 0) + 1, 1, 0},
        {s1->GetBottomY (TStaffFrame (line), 0) - 1, 1, 1},
        {s1->GetTopY (TStaffFrame (line), 0) - space, 1, 2},
        {line.GetStaff (0)->GetTopY (TStaffFrame (line), 0) + 1, 0, 0},
    };
    for (auto& k : cases)
    {
        int barIndex = -1, part = -1;
        EXPECT_EQ (line.HitTestMeter ({x, k.y}, barIndex, part), k.staff) << k.y;
        EXPECT_EQ (barIndex, 1);
        EXPECT_EQ (part, k.part);
    }
    int barIndex = -1, part = -1;
    // Measure 2 shows no time signature; left of measure 1's box nothing is hit.
    EXPECT_EQ (line.HitTestMeter ({score.GetBars()[2].GetSignatureStartX() + 2, s1->GetTopY (TStaffFrame (line), 0) + 1}, barIndex, part), -1);
    EXPECT_EQ (line.HitTestMeter ({bar.GetSignatureStartX() - 2, s1->GetTopY (TStaffFrame (line), 0) + 1}, barIndex, part), -1);
    // The system's opening meter is hit where the staves draw it, after the clef, not
    // where its measure's own signatures would stand.
    const int startX = StartMeterX (line);
    const int startW = (int) PageToView (&score, (float) line.meterWidth);
    ASSERT_GT (startW, space);
    EXPECT_EQ (line.HitTestMeter ({startX + 2, s1->GetBottomY (TStaffFrame (line), 0) - 1}, barIndex, part), 1);
    EXPECT_EQ (barIndex, 0);
    EXPECT_EQ (part, 1);
    EXPECT_EQ (line.HitTestMeter ({startX - 2, s1->GetTopY (TStaffFrame (line), 0) + 1}, barIndex, part), -1);
    EXPECT_EQ (line.HitTestMeter ({startX + startW + 1, s1->GetTopY (TStaffFrame (line), 0) + 1}, barIndex, part), -1);
    // A staff that hides its meters is not hit.
    s1->flagsB |= CStaff::kHideMeterBit;
    EXPECT_EQ (line.HitTestMeter ({x, s1->GetTopY (TStaffFrame (line), 0) + 1}, barIndex, part), -1);
    EXPECT_EQ (line.HitTestMeter ({startX + 2, s1->GetTopY (TStaffFrame (line), 0) + 1}, barIndex, part), -1);
}

// A time signature within the system is drawn on each staff by that staff's own track's
// lines: a four-line staff moves its digits half a space down, a five-line one beside it
// does not, whichever track the system drew last.
TEST_F (PageDrawing, AMeterChangeTakesTheLineMapOfEachStaffsOwnTrack)
{
    Build (2, 8, 4);
    for (int b = 1; b < 8; ++b)
    {
        auto& m = score.GetBars()[b].meter;
        m.topNum = 3;
        m.beatClocks = 480;
        m.barClocks = 1440;
        m.numPulses = 3;
        m.setFlag (TMeter::kCommonTime, false); // digits, not the common-time sign
    }
    score.GetTracks()[1].SetLineMap (960, true);
    score.Relayout();
    ASSERT_TRUE (score.GetBars()[1].GetFlag (CBar::kShowMeter));
    artist.clear();
    DrawAllPages (score, artist);
    const auto& line = score.GetLines()[0];
    const TStaffFrame at (line);
    const auto* s0 = line.GetStaff (0);
    const auto* s1 = line.GetStaff (1);
    const int space = s0->GetSpaceSize (at, 0);
    ASSERT_EQ (space, s1->GetSpaceSize (at, 0));
    // The numerator of measure 1's meter, after the system's opening 4/4.
    const int meterX = score.GetBars()[1].GetSignatureStartX();
    std::vector<double> tops;
    for (const auto& g : artist.calls ("DrawGlyph"))
        if (g.code == 0xE083 && std::abs (g.arg (0) - meterX) < space && g.arg (1) < s1->GetBottomY (at, 0) + space)
            tops.push_back (g.arg (1));
    ASSERT_EQ (tops.size(), 2u) << artist.dump();
    std::sort (tops.begin(), tops.end());
    EXPECT_NEAR (tops[0], s0->GetBaseY (at, 0) - space, 0.01);
    EXPECT_NEAR (tops[1], s1->GetBaseY (at, 0) + space / 2.0 - space, 0.01);
}

// Building a new empty structure over a laid-out one (a file read that starts again, a
// new document) leaves nothing pointing into the old tracks, measures and systems: the
// current position and the items deferred by a drawing pass cut short let go of them,
// and the new structure lays out and draws.
TEST_F (PageDrawing, AnEmptyStructureBuiltOverAnotherLeavesNoPointerIntoIt)
{
    Build (3, 8);
    auto& old = *score.GetTrkBar (2, 7);
    auto* note = AddNote (old, {0, 3, 71, 0}, 1920);
    ASSERT_NE (note, nullptr);
    score.SetCurrent (2, 7, 0);
    score.GetCurrentPos().item = note;
    ScoreDrawing().Defer (note, &old);

    score.BuildEmpty (1, 2, 4, 4);

    EXPECT_TRUE (ScoreDrawing().deferred.empty());
    EXPECT_EQ (score.GetCurrentPos().item, nullptr);
    const auto& c = score.GetCurrentPos();
    for (const void* p : {(const void*) c.trkBarPtr, (const void*) c.trackPtr, (const void*) c.barPtr,
                          (const void*) c.linePtr, (const void*) c.pagePtr, (const void*) c.staffPtr})
        EXPECT_TRUE (p == nullptr || p == score.GetTrkBar (0, 0) || p == score.GetTrack (0) || p == score.GetBar (0)
                     || p == score.GetLine (0) || p == score.GetPage (0) || p == score.GetLines()[0].GetStaff (0));

    score.Relayout();
    DrawAllPages (score, artist);
    EXPECT_EQ (Calls ("DrawStaffLines").size(), 1u) << "one staff in one system";
}

namespace
{
TEST_F (PageDrawing, TrackLabelsDrawTheirLinesAndAnswerHitTests)
{
    Build (2, 8, 4);
    auto& t = score.GetTracks()[0];
    t.SetName ("Violin\\I[Solo]");
    t.displayFlags |= CTrack::kShowName;
    t.displayFlags &= (uint8_t) ~CTrack::kShowAbbr;
    score.Relayout();
    artist.clear();
    score.GetPages()[0].Draw (artist);
    std::vector<ArtistCall> lines;
    for (auto& c : artist.calls ("DrawTextWithAccidental"))
        if (c.text == "Violin" || c.text == "I" || c.text == "Solo")
            lines.push_back (c);
    ASSERT_EQ (lines.size(), 3u) << artist.dump();
    EXPECT_EQ (lines[0].text, "Violin");
    EXPECT_EQ (lines[1].text, "I");
    EXPECT_GT (lines[1].arg (1), lines[0].arg (1)) << "the second line stands below the first";
    EXPECT_EQ (lines[2].text, "Solo");
    EXPECT_EQ (lines[2].arg (5), 2) << "the bracketed line is right-aligned";

    // The first system shows the name; later systems without abbreviations none.
    const auto r = t.GetLabelRect (0);
    ASSERT_FALSE (r.isEmpty());
    EXPECT_EQ (r.getHeight(), 2 * t.GetLabelFontSize());
    EXPECT_TRUE (t.HitTest (r.getCentre(), 0));
    EXPECT_FALSE (t.HitTest (r.getCentre() + juce::Point<int> (0, 3 * r.getHeight()), 0));
    EXPECT_EQ (score.GetLines()[0].HitTestTrackName (r.getCentre()), 0);
    EXPECT_TRUE (t.GetLabelRect (1).isEmpty());
    EXPECT_TRUE (score.GetTracks()[1].GetLabelRect (0).isEmpty());
    // It is measured in its own document, whichever other document exists.
    {
        CScore other;
        other.BuildEmpty (1, 1, 4, 4);
        other.SetZoom (score.GetZoomInUse() * 3);
        EXPECT_EQ (t.GetLabelRect (0), r);
    }

    // Moving the label moves its rectangle by the offset converted to drawing units.
    t.nameVOffset = 1600;
    const auto moved = t.GetLabelRect (0);
    EXPECT_GT (moved.getY(), r.getY());
    EXPECT_EQ (moved.getX(), r.getX());
}
} // namespace

// Each line of a header, footer or title block is drawn inside the rectangle the page
// computes for it, which the hit tests and the layout use: whatever was drawn before, the
// places agree, and the Copyright block stands above a centred footer.
TEST_F (PageDrawing, PageTextsDrawInsideTheRectanglesTheHitTestsUse)
{
    Build (2, 8);
    const auto font = FontTable().defaultTextFont;
    score.SetTitleLine (0, 0, "Title of the piece");
    score.SetTitleLine (1, 0, "Lively");
    score.SetTitleLine (2, 0, "Composer");
    score.SetTitleLine (2, 1, "Arranger");
    score.SetTitleLine (3, 0, "Copyright line");
    for (int b = 0; b < 4; ++b)
    {
        auto block = score.GetTitleBlock (b);
        block.fonts[0] = b == 0 ? TFontDesc {font.family, 24, 1} : font;
        if (b == 2)
            block.fonts[1] = font;
        score.SetTitleBlock (b, block);
    }
    auto leftHeader = score.GetHeaderItem (0);
    leftHeader.text = "Left header";
    leftHeader.font = font;
    score.SetHeaderItem (0, leftHeader);
    auto pageFooter = score.GetHeaderItem (2);
    pageFooter.text = "Page #P";
    pageFooter.justification = 1;
    pageFooter.font = {font.family, 14, 0};
    score.SetHeaderItem (2, pageFooter);
    score.Relayout();
    CPage& page = score.GetPages()[0];

    const ScopedCurrentArtist current (artist);
    const TRect blocks[4] = {page.GetTitleBlockRect (0), page.GetTitleBlockRect (1), page.GetTitleBlockRect (2),
                             page.GetTitleBlockRect (3)};
    const TRect header = page.GetHeaderRect (0), footer = page.GetHeaderRect (2);
    page.Draw (artist);
    const auto inside = [this] (const juce::String& text, const TRect& r)
    {
        float left = 0, baseline = 0, width = 0;
        return DrawnTextStart (text, left, baseline, width)
               && r.toFloat().expanded (1.0f).contains (juce::Point<float> (left, baseline));
    };
    EXPECT_TRUE (inside ("Title of the piece", blocks[0])) << blocks[0].toString() << "\n" << artist.dump();
    EXPECT_TRUE (inside ("Lively", blocks[1])) << blocks[1].toString();
    EXPECT_TRUE (inside ("Composer", blocks[2])) << blocks[2].toString();
    EXPECT_TRUE (inside ("Arranger", blocks[2])) << blocks[2].toString();
    EXPECT_TRUE (inside ("Copyright line", blocks[3])) << blocks[3].toString();
    EXPECT_TRUE (inside ("Left header", header)) << header.toString();
    EXPECT_TRUE (inside ("Page 1", footer)) << footer.toString();
    // The Copyright block ends above the centred footer.
    EXPECT_LE (blocks[3].getBottom(), footer.getY());
    // The hit tests find each of them at its centre.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (page.HitTestTitleBlock (blocks[k].getCentre()), k) << k;
    EXPECT_EQ (page.HitTestHeaderFooter (footer.getCentre()), 2);
}

// An empty title block, header or footer shows its bracketed name on the screen; a double
// click there must reach its editor, so the hit tests find it where it is drawn, while the
// rectangles the layout uses stay empty.
TEST_F (PageDrawing, EmptyPageTextsAreHitWhereTheirPlaceholdersShow)
{
    Build (2, 8);
    const ScopedCurrentArtist current (artist);
    CPage& page = score.GetPages()[0];
    page.Draw (artist);
    const auto drawnAt = [this] (const juce::String& text, juce::Point<int>& at)
    {
        float left = 0, baseline = 0, width = 0;
        if (! DrawnTextStart (text, left, baseline, width))
            return false;
        // Inside the text: a little right of its start, a little above its baseline.
        at = juce::Point<float> (left + std::min (4.0f, width / 2.0f), baseline - 2.0f).toInt();
        return true;
    };
    const struct
    {
        const char* text;
        bool header;
        int index;
    } cases[] = {{"[Title]", false, 0},     {"[Instructions]", false, 1}, {"[Composer]", false, 2},
                 {"[Copyright]", false, 3}, {"[Header]", true, 0},        {"[Footer]", true, 2}};
    for (const auto& c : cases)
    {
        juce::Point<int> at;
        ASSERT_TRUE (drawnAt (c.text, at)) << c.text << "\n" << artist.dump();
        if (c.header)
        {
            EXPECT_TRUE (page.GetHeaderRect (c.index).isEmpty()) << c.text;
            EXPECT_EQ (page.HitTestHeaderFooter (at), c.index) << c.text << " at " << at.toString();
        }
        else
        {
            EXPECT_TRUE (page.GetTitleBlockRect (c.index).isEmpty()) << c.text;
            EXPECT_EQ (page.HitTestTitleBlock (at), c.index) << c.text << " at " << at.toString();
        }
        TScorePos pos;
        pos.page = 0;
        EXPECT_EQ (score.FindPageItemAt (at, pos), c.header ? CScore::kHitHeader : CScore::kHitTitleBlock) << c.text;
        EXPECT_EQ (pos.hitIndex, c.index) << c.text;
    }
}

// A hidden syllable shows on the screen while the document shows hidden items, and never on
// paper or in an exported picture.
TEST_F (PageDrawing, HiddenItemsShowOnTheScreenOnlyWhenAskedFor)
{
    Build (1, 4, 4);
    auto tree = XmlTree::FromText ("<Lyric clock=\"0\" slot=\"100\" verse=\"0\" data=\"la\"/>");
    ASSERT_NE (tree, nullptr);
    TItemScratch scratch;
    ASSERT_TRUE (ReadItemXml (*tree, scratch).wasOk());
    auto* lyric = score.GetTrkBar (0, 1)->AddItem (*scratch.Item());
    ASSERT_NE (lyric, nullptr);
    lyric->SetHidden (true);
    score.Relayout();
    struct Case
    {
        bool showInvisibles, forOutput, printing, drawn;
    };
    for (const auto& c : {Case {true, false, false, true}, Case {false, false, false, false},
                          Case {true, true, false, false}, Case {true, true, true, false}})
    {
        SCOPED_TRACE (testing::Message() << "shown " << c.showInvisibles << " output " << c.forOutput << " printing " << c.printing);
        score.SetShowInvisibles (c.showInvisibles);
        artist.clear();
        ASSERT_TRUE (DrawScorePageWith (score, 0, artist, nullptr, c.forOutput, c.printing));
        int drawn = 0;
        for (const auto& call : artist.log)
            drawn += call.text == "la";
        EXPECT_EQ (drawn > 0, c.drawn) << artist.dump();
    }
}
