// The tool panel's pages: the palette state read from any content, header reordering,
// scrolling and the gesture rule; typed chord names, the frame list and MIDI chords over
// an empty library; syllables and lyric entry; the font chooser's rows; expressions named
// past the library; and pictures of the four pages.

#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshots.h"
#include "support/TestData.h"

#include "dialogs/FontChooserDlg.h"
#include "dialogs/HollywoodDlg.h"
#include "dialogs/SymbolChooserDlg.h"
#include "platform/GlyphCoverage.h"
#include "edit/UndoList.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/ChordSuffixTable.h"
#include "items/ExpressionLibrary.h"
#include "items/GuitarLib.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/RawNote.h"
#include "model/TrkBar.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/ChordEntry.h"
#include "panels/ChordPanel.h"
#include "panels/InsertItemTask.h"
#include "panels/LyricEntry.h"
#include "panels/LyricPanel.h"
#include "edit/ScoreTask.h"
#include "items/ItemOps.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "panels/MixerTools.h"
#include "panels/PaletteState.h"
#include "panels/StepEntry.h"
#include "panels/TextPanel.h"
#include "panels/ToolPanel.h"
#include "settings/EngraverSettings.h"
#include "settings/FontTable.h"
#include "widgets/ToolState.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
TPaletteSlots Read (const juce::String& xml, TPaletteSlots current = DefaultPaletteSlots())
{
    auto tree = XmlTree::FromText (xml);
    EXPECT_NE (tree, nullptr) << xml;
    return tree != nullptr ? ReadPaletteState (*tree, current) : current;
}

bool IsPermutation (const TPaletteSlots& s)
{
    std::array<int, kPaletteSlots> seen {};
    for (int k : s.kind)
        if (! IsPaletteKind (k) || seen[(size_t) k]++ > 0)
            return false;
    return true;
}
} // namespace

TEST (PaletteState, ReadsAnyContentIntoAPermutationOfTheThirteenPalettes)
{
    const auto def = DefaultPaletteSlots();
    // Version 1 without children: default order, all closed.
    auto s = Read ("<ToolPanel Version=\"1\"/>");
    EXPECT_EQ (s.kind, def.kind);
    for (bool o : s.open)
        EXPECT_FALSE (o);
    // Unknown, repeated and missing types are skipped; the first of a repeat places it.
    s = Read ("<ToolPanel Version=\"1\"><Palette type=\"5\" open=\"1\"/><Palette type=\"5\" open=\"0\"/>"
              "<Palette type=\"40\"/><Palette type=\"-1\"/><Palette/><palette type=\"2\" open=\"yes\"/></ToolPanel>");
    EXPECT_TRUE (IsPermutation (s));
    EXPECT_EQ (s.kind[0], 5);
    EXPECT_TRUE (s.open[0]);
    EXPECT_EQ (s.kind[1], 2);
    EXPECT_TRUE (s.open[1]);
    EXPECT_FALSE (s.open[2]);
    // Another version resets first: missing "open" then takes the default's four open slots.
    TPaletteSlots closed = def;
    closed.open.fill (false);
    s = Read ("<ToolPanel Version=\"2\"><Palette type=\"0\"/><Palette type=\"1\"/></ToolPanel>", closed);
    EXPECT_TRUE (s.open[0]);
    EXPECT_TRUE (s.open[1]);
    // "abc" as a version is not 1: reset, then read.
    s = Read ("<ToolPanel Version=\"abc\"><Palette type=\"3\" open=\"0\"/></ToolPanel>");
    EXPECT_EQ (s.kind[0], 3);
    EXPECT_TRUE (IsPermutation (s));
    // Ten thousand children.
    juce::String many = "<ToolPanel Version=\"1\">";
    for (int i = 0; i < 10000; ++i)
        many << "<Palette type=\"" << (i % 17) << "\" open=\"1\"/>";
    many << "</ToolPanel>";
    s = Read (many);
    EXPECT_TRUE (IsPermutation (s));
    for (bool o : s.open)
        EXPECT_TRUE (o);
}

TEST (PaletteState, WritesWhatItReads)
{
    auto slots = DefaultPaletteSlots();
    std::swap (slots.kind[0], slots.kind[7]);
    slots.open[9] = true;
    auto tree = XmlTree::Make ("ToolPanel");
    tree->createNewChildElement ("Old");
    WritePaletteState (*tree, slots);
    EXPECT_EQ (tree->getNumChildElements(), kPaletteSlots);
    EXPECT_EQ (tree->getIntAttribute ("Version"), 1);
    EXPECT_EQ (ReadPaletteState (*tree, DefaultPaletteSlots()), slots);
}

TEST (PaletteState, HeaderDropsReorderTheSlots)
{
    std::array<int, kPaletteSlots> tops {}, heights {};
    for (int i = 0; i < kPaletteSlots; ++i)
    {
        tops[(size_t) i] = 8 + 29 * i;
        heights[(size_t) i] = 23;
    }
    struct Case
    {
        int source, top, target;
    };
    for (const auto& c : { Case { 5, 0, 5 }, Case { 5, 1, 0 }, Case { 0, 2000, 12 }, Case { 5, 150, 5 },
                           Case { 2, 100, 3 }, Case { 12, 40, 1 } })
    {
        SCOPED_TRACE (juce::String (c.source) + " " + juce::String (c.top));
        auto s = DefaultPaletteSlots();
        const int moved = s.kind[(size_t) c.source];
        EXPECT_EQ (MovePaletteSlot (s, c.source, c.top, tops, heights), c.target);
        EXPECT_EQ (s.kind[(size_t) c.target], moved);
        EXPECT_TRUE (IsPermutation (s));
    }
}

TEST (PaletteState, WheelAndGesture)
{
    int offset = 0;
    for (int i = 0; i < 40; ++i)
        offset = ScrollAfterWheel (offset, -1.0f);
    EXPECT_EQ (offset, -500);
    EXPECT_EQ (ScrollAfterWheel (-499, -1.0f), -519);
    EXPECT_EQ (ScrollAfterWheel (0, 1.0f), 0);
    EXPECT_EQ (ScrollAfterWheel (-20, 1.0f), 0);
    EXPECT_EQ (ScrollAfterWheel (-20, 0.0f), -20);
    EXPECT_TRUE (GestureOpensToolButton (-10, 1));
    EXPECT_FALSE (GestureOpensToolButton (-10, -6));
    EXPECT_FALSE (GestureOpensToolButton (10, 1));
    EXPECT_FALSE (GestureOpensToolButton (1, -10));
}

TEST (ChordEntry, TypedNamesGiveRootBassSuffixOrARefusal)
{
    const auto suffix = [] (const char* text)
    {
        for (int i = 0; i < kChordTypeCount; ++i)
            if (juce::String (ChordSuffixTable[i].suffix) == text)
                return i;
        return -1;
    };
    struct Case
    {
        const char* text;
        bool ok;
        int root, bass, suffix;
        bool flatRoot, flatBass;
    };
    const Case cases[] = {
        { "C", true, 0, 0, 0, false, false },        { "cb", true, 11, 11, 0, true, true },
        { "B#", true, 0, 0, 0, false, false },       { "Bb7/D", true, 10, 2, suffix ("7"), true, false },
        { "Eb/bb", true, 3, 10, 0, true, true },     { "Eb/Bb", true, 3, 10, 0, true, true },
        { "C6/9", true, 0, 0, suffix ("6/9"), false, false }, { "Am", true, 9, 9, suffix ("minor"), false, false },
        { "Gmaj", true, 7, 7, suffix ("major"), false, false }, { "Co7", true, 0, 0, suffix ("dim7"), false, false },
        { "C+", true, 0, 0, suffix ("aug"), false, false }, { "Cxyz", true, 0, 0, 0, false, false },
        { "", false, 0, 0, 0, false, false },        { "h7", false, 0, 0, 0, false, false },
        { "7", false, 0, 0, 0, false, false },       { "/", true, 0, 0, 0, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        TChordEntry e;
        ASSERT_EQ (ParseChordName (c.text, e), c.ok);
        if (! c.ok)
            continue;
        EXPECT_EQ (e.root, c.root);
        EXPECT_EQ (e.bass, c.bass);
        EXPECT_EQ (e.suffix, c.suffix);
        EXPECT_EQ (e.flatRoot, c.flatRoot);
        EXPECT_EQ (e.flatBass, c.flatBass);
    }
    TChordEntry e;
    EXPECT_TRUE (ParseChordName ("F#" + juce::String::repeatedString ("m", 500), e));
    EXPECT_EQ (e.root, 6);
}

// The chord a click or a played chord inserts keeps the page's spelling (E flat, not D
// sharp), from a library frame or a new one.
TEST (ChordEntry, TheCurrentChordIsSpelledAsThePageSpellsIt)
{
    CGuitarLib lib;
    lib.frames = { NewDefaultFrame ({ 3, 3, 0, 0 }, "D#") };
    const struct
    {
        int root;
        bool flatRoot, flatBass;
    } cases[] = { { 3, true, true }, { 3, false, false }, { 3, true, false }, { 8, true, true } };
    for (const auto& c : cases)
    {
        TChordEntry chord { c.root, c.root, 0, 0, c.flatRoot, c.flatBass };
        TFrameList list;
        CGuitarFrame current {};
        RebuildFrameList (lib, chord, false, list, current);
        EXPECT_EQ (current.root, c.root);
        EXPECT_EQ (current.enharmonic, c.flatRoot ? 1 : 0) << "root " << c.root;
        EXPECT_EQ (current.bassEnharmonic, c.flatBass ? 1 : 0) << "root " << c.root;
    }
    // The page: E flat chosen, then "h" spells it sharp.
    const auto frames = GuitarLib().frames;
    GuitarLib().frames = lib.frames;
    {
        CChordPanel page;
        page.rootBox.setSelectedId (4, juce::sendNotificationSync);
        EXPECT_EQ (Panels().currentChord.enharmonic, 1);
        ASSERT_TRUE (page.HandleChordKey (juce::KeyPress ('h', 0, 'h')));
        EXPECT_EQ (Panels().currentChord.enharmonic, 0);
        EXPECT_EQ (Panels().currentChord.bassEnharmonic, 0);
    }
    GuitarLib().frames = frames;
}

TEST (ChordEntry, FrameNamesFitTheFieldAndAnEmptyLibraryChangesNothing)
{
    // Sixteen characters, the last one two bytes: the field keeps 15 bytes, whole characters.
    const auto name = juce::String::fromUTF8 ("ABCDEFGHIJKLMN\xc3\xa9X");
    const auto frame = NewDefaultFrame ({}, name);
    EXPECT_EQ (frame.text[CGuitarFrame::kTextBytes - 1], 0);
    EXPECT_EQ (juce::String::fromUTF8 (frame.text), "ABCDEFGHIJKLMN");
    EXPECT_EQ (frame.duration, 480);

    CGuitarLib lib;
    lib.frames.clear();
    CGuitarFrame current = frame;
    int index = 7;
    EXPECT_FALSE (MidiChordFrame (lib, { 60, 64, 67 }, -1, index, current));
    EXPECT_EQ (index, 7);
    EXPECT_EQ (juce::String::fromUTF8 (current.text), "ABCDEFGHIJKLMN");
    // The list of an empty library: without creation nothing is added.
    TFrameList list;
    RebuildFrameList (lib, { 2, 2, 0, 0 }, false, list, current);
    EXPECT_TRUE (list.indices.empty());
    EXPECT_TRUE (lib.frames.empty());
    EXPECT_EQ (current.root, 2);
    // With creation the chord's frame is added and shown in cell 0.
    RebuildFrameList (lib, { 2, 2, 0, 0 }, true, list, current);
    ASSERT_EQ (lib.frames.size(), 1u);
    EXPECT_EQ (list.indices, std::vector<int> { 0 });
    EXPECT_EQ (list.CurrentIndex(), 0);
    // A MIDI chord the library does not know falls back to a frame within the library.
    EXPECT_TRUE (MidiChordFrame (lib, { 61, 62, 63 }, 40, index, current));
    EXPECT_EQ (index, 0);
}

TEST (LyricEntry, TextsGiveSyllablesSpansAndSeparators)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<const char*, int>> syllables;
    };
    const Case cases[] = {
        { "la la", { { "la", 1 }, { "la", 1 } } },
        { "hap-py", { { "hap-", 1 }, { "py", 1 } } },
        { "a -b", { { "a ", 1 }, { "-", 1 }, { "b", 1 } } },
        { "la__ da", { { "la_", 3 }, { "da", 1 } } },
        { "a  b", { { "a", 1 }, { "", 1 }, { "b", 1 } } },
        { "   ", { { "", 1 }, { "", 1 }, { "", 1 } } },
        { "", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto got = SplitSyllables (c.text);
        ASSERT_EQ (got.size(), c.syllables.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ (got[i].text, c.syllables[i].first);
            EXPECT_EQ (got[i].span, c.syllables[i].second);
        }
    }
}

namespace
{
// Four quarter notes in every cell of voice 0, at a staff position (half spaces from the
// middle line).
void FillQuarterNotes (CScore& score, int staffPos = 0)
{
    alignas (8) std::array<uint8_t, 256> bytes {};
    auto* r = reinterpret_cast<CBarItem*> (bytes.data());
    r->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kNote, r, (int) bytes.size());
    auto* n = static_cast<CRawNote*> (r);
    n->SetIndex (3);
    n->headCount = 1;
    n->Head (0) = TNoteHead {};
    n->Head (0).pitch = 60;
    n->Head (0).sPos = (int8_t) staffPos;
    n->Head (0).clocks = 480;
    n->size = (int16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
            for (int c = 0; c < 1920; c += 480)
            {
                n->InitItem (0, c, c * 1024 / 1920);
                cell.Items().InsertItemSorted (*n);
            }
}

// The verse's syllables of a track in order, as "text" with "-" for a hyphen and "_n"
// for an extender over n notes.
juce::StringArray Syllables (CScore& score, int verse)
{
    juce::StringArray out;
    for (int b = 0; auto* cell = score.GetTrkBar (0, b); ++b)
    {
        CBarItem* c = nullptr;
        while (cell->NextItem (c, { -1, 0 }))
            if (c->type == ItemType::kLyric && ! c->IsDeleted())
            {
                const auto& l = static_cast<const CLyric&> (*c);
                if (l.verse != verse)
                    continue;
                auto t = juce::String (b) + ":" + juce::String (c->GetSlot()) + ":" + l.GetText();
                if (l.HasFlag (CLyric::kIsDash))
                    t << "-";
                if (l.HasFlag (CLyric::kHasUnderline))
                    t << "_" << (int) l.numNotes;
                out.add (t);
            }
    }
    return out;
}
} // namespace

TEST (LyricEntry, ATableOfTextsOnAScoreBuiltInCode)
{
    struct Case
    {
        const char* text;
        const char* syllables; // bar:slot:text, joined by "|"
    };
    const Case cases[] = {
        { "a b", "0:0:a|0:256:b" },
        { "hap-py day", "0:0:hap-|0:256:py|0:512:day" },
        { "la__ da", "0:0:la_2|0:768:da" },
        { "a  b", "0:0:a|0:512:b" },
        { "one two three four five", "0:0:one|0:256:two|0:512:three|0:768:four|1:0:five" },
        { "   ", "" },
        { "x x x x x x x x x x x x", "0:0:x|0:256:x|0:512:x|0:768:x|1:0:x|1:256:x|1:512:x|1:768:x" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        CScore score;
        score.BuildEmpty (1, 2);
        score.MakeCurrent();
        FillQuarterNotes (score);
        TLyricPlacing at;
        at.voice = { -1, 0 };
        std::vector<std::pair<int, int>> saved;
        const auto r = PlaceLyrics (score, at, SplitSyllables (c.text),
                                    [&saved] (int t, int b) { saved.emplace_back (t, b); return true; });
        EXPECT_EQ (Syllables (score, 0).joinIntoString ("|"), c.syllables);
        // Each cell is saved once, before its first change.
        for (size_t i = 0; i < saved.size(); ++i)
            for (size_t j = i + 1; j < saved.size(); ++j)
                EXPECT_NE (saved[i], saved[j]);
        EXPECT_EQ (r.placed, juce::StringArray::fromTokens (c.syllables, "|", "").size());
        Model().Reset();
    }
    // Placing over a verse's syllables replaces them; another verse is kept.
    CScore score;
    score.BuildEmpty (1, 1);
    score.MakeCurrent();
    FillQuarterNotes (score);
    TLyricPlacing at;
    at.voice = { -1, 0 };
    PlaceLyrics (score, at, SplitSyllables ("a b c"), {});
    at.verse = 1;
    PlaceLyrics (score, at, SplitSyllables ("x"), {});
    at.verse = 0;
    PlaceLyrics (score, at, SplitSyllables ("d"), {});
    EXPECT_EQ (Syllables (score, 0).joinIntoString ("|"), "0:0:d|0:256:b|0:512:c");
    EXPECT_EQ (Syllables (score, 1).joinIntoString ("|"), "0:0:x");
    EXPECT_EQ (LoadLyricText (score, 0, 0, at.voice, 0, false, true), "d b c  ");
    // Syllables past 31 bytes are cut at a whole character.
    PlaceLyrics (score, at, SplitSyllables (juce::String::fromUTF8 ("\xc3\xa9") + juce::String::repeatedString ("y", 40)), {});
    EXPECT_LE (Syllables (score, 0)[0].fromLastOccurrenceOf (":", false, false).getNumBytesAsUTF8(), 31u);
    Model().Reset();
}

// Placed by the panel (any staff of the track), each syllable stands on its note's staff,
// not on the search's "any staff" (which no staff has: the syllables were drawn far below).
TEST (LyricEntry, SyllablesStandOnTheStaffOfTheirNotes)
{
    CScore score;
    score.BuildEmpty (1, 1);
    score.MakeCurrent();
    FillQuarterNotes (score);
    TLyricPlacing any;
    any.voice = { -1, 0 };
    PlaceLyrics (score, any, SplitSyllables ("a b"), {});
    CBarItem* c = nullptr;
    int lyrics = 0;
    while (score.GetTrkBar (0, 0)->NextItem (c, { -1, 0 }))
        if (c->type == ItemType::kLyric)
        {
            ++lyrics;
            EXPECT_EQ (c->GetStaff(), 0);
        }
    EXPECT_EQ (lyrics, 2);
    Model().Reset();
}

// The page's Apply sets the verse line of the systems it placed syllables in under their
// lowest notes, as one step with the syllables; a line already clear of them stays.
TEST (LyricEntry, ApplyPutsTheVerseUnderTheLowestNotesOfTheSystem)
{
    struct Case
    {
        const char* what;
        int staffPos, verseLine;
        bool lowered;
    };
    const Case cases[] = {
        { "notes far below the staff", -14, 500, true },
        { "notes in the staff, the line set far below", 2, 1500, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CScore score;
        score.BuildEmpty (1, 2);
        score.MakeCurrent();
        FillQuarterNotes (score, c.staffPos);
        auto* line = score.GetBar (0)->line;
        ASSERT_NE (line, nullptr);
        line->GetStaff (0)->lyricOffsets[0] = (int16_t) c.verseLine;
        Model().shownScore = &score;
        auto& services = Panels().services;
        services.beginUndoStep = [&score] (const juce::String& name) -> CScoreTask*
        {
            auto task = std::make_unique<CScoreTask>();
            if (! task->Begin (&score, name))
                return nullptr;
            task->SetChanged();
            auto* raw = task.get();
            CUndoList (score).AddTask (std::move (task));
            return raw;
        };
        {
            CLyricPanel page;
            page.Refresh();
            ASSERT_EQ (page.InsertLyrics ("one two three four"), 4);
        }
        line = score.GetBar (0)->line;
        const int offset = line->GetStaff (0)->lyricOffsets[0];
        EXPECT_EQ (offset > c.verseLine, c.lowered) << "verse line " << offset;
        if (! c.lowered)
            EXPECT_EQ (offset, c.verseLine) << "a line clear of the notes is not raised";
        // Drawn, every syllable's top stands below every note's lowest point.
        CCellItemContext items;
        line->SetItemFrames (0, 0, items);
        int notesBottom = std::numeric_limits<int>::min(), lyricsTop = std::numeric_limits<int>::max();
        auto* cell = score.GetTrkBar (0, 0);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        {
            TRect r;
            i->Ops().GetBounds (*i, r, items);
            if (i->type == ItemType::kNote)
                notesBottom = std::max (notesBottom, r.getBottom());
            else if (i->type == ItemType::kLyric)
                lyricsTop = std::min (lyricsTop, r.getY());
        }
        ASSERT_NE (lyricsTop, std::numeric_limits<int>::max());
        EXPECT_GE (lyricsTop, notesBottom);
        // A second verse goes below the first, wherever the first went.
        {
            CLyricPanel page;
            page.Refresh();
            page.verse.setValue (2, juce::dontSendNotification);
            ASSERT_EQ (page.InsertLyrics ("five six"), 2);
        }
        services.beginUndoStep = nullptr;
        const auto* staff = score.GetBar (0)->line->GetStaff (0);
        EXPECT_GE (staff->lyricOffsets[1], staff->lyricOffsets[0] + 200) << "verse 2 at " << staff->lyricOffsets[1];
        CUndoList (score).Undo();
        // Undo takes the syllables and the line back.
        CUndoList (score).Undo();
        EXPECT_EQ (score.GetBar (0)->line->GetStaff (0)->lyricOffsets[0], c.verseLine);
        EXPECT_TRUE (Syllables (score, 0).isEmpty());
        Model().shownScore = nullptr;
        Model().Reset();
    }
}

// The page's font section, its spaces between hyphens and its track and measure fields.
TEST (LyricEntry, TheFontSectionHyphenSpacingAndFieldsWriteTheScore)
{
    CScore score;
    score.BuildEmpty (2, 3);
    score.MakeCurrent();
    FillQuarterNotes (score);
    Model().shownScore = &score;
    {
        CLyricPanel page;
        page.Refresh();
        EXPECT_EQ (page.sizeBox.getSelectedId(), std::clamp<int> (score.GetScoreFont (CScore::kLyricFont).size, 6, 72))
            << "the score's lyric font is shown";
        ASSERT_EQ (page.InsertLyrics ("a b"), 2);
        const int steps = score.GetUndoCount();

        // A size and a style chosen: the page's font and the score's lyric font.
        page.sizeBox.setSelectedId (17, juce::sendNotificationSync);
        page.styleBox.setSelectedItemIndex (2, juce::sendNotificationSync);
        EXPECT_EQ (score.GetScoreFont (CScore::kLyricFont).size, 17);
        EXPECT_EQ (score.GetScoreFont (CScore::kLyricFont).style, 2);
        EXPECT_EQ (page.LyricFont().size, 17);
        // Replace in Score: the syllables already placed take it, as one step.
        page.ReplaceFontInScore();
        EXPECT_EQ (score.GetUndoCount(), steps + 1);
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Change Lyric Font");
        int lyrics = 0;
        auto* cell = score.GetTrkBar (0, 0);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == ItemType::kLyric)
            {
                ++lyrics;
                EXPECT_EQ (static_cast<const CLyric&> (*i).font.size, 17);
            }
        EXPECT_EQ (lyrics, 2);

        // Spaces between hyphens: the engraver's value, held to 1 to 12, one step.
        page.hyphenSpaces.setValue (5, juce::sendNotificationSync);
        EXPECT_EQ (score.GetEngraver().hyphenSpaces, 5);
        EXPECT_EQ (score.GetUndoCount(), steps + 2);
        CUndoList (score).Undo();
        EXPECT_EQ (score.GetEngraver().hyphenSpaces, DefaultEngraverSettings().hyphenSpaces);

        // Track and Measure move the current position.
        page.track.setValue (2, juce::sendNotificationSync);
        page.measure.setValue (3, juce::sendNotificationSync);
        EXPECT_EQ (std::make_pair (score.GetCurrent().track, score.GetCurrent().bar), std::make_pair (1, 2));
    }
    Model().shownScore = nullptr;
    Model().Reset();
}

// A load ends with the verse's section; a pickup it starts on leads into the section.
TEST (LyricEntry, LoadingStopsAtTheSectionsEndAndGivesTheFirstSyllablesChoices)
{
    struct Case
    {
        const char* what;
        int pickup, rightBarline, from;
        const char* text;
    };
    const Case cases[] = {
        { "no section ends", -1, -1, 0, "a b c d e f g h i j k l " },
        { "a right barline after measure 1", -1, 0, 0, "a b c d " },
        { "a pickup as measure 2", 1, -1, 0, "a b c d " },
        { "starting on that pickup", 1, -1, 1, "e f g h i j k l " },
        { "starting on a pickup with a barline", 1, 1, 1, "e f g h i j k l " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CScore score;
        score.BuildEmpty (1, 3);
        score.MakeCurrent();
        FillQuarterNotes (score);
        TLyricPlacing at;
        at.voice = { -1, 0 };
        at.verseNumber = true;
        at.font = { 0, 14, 2, 0 };
        ASSERT_EQ (PlaceLyrics (score, at, SplitSyllables ("a b c d e f g h i j k l"), {}).placed, 12);
        if (c.pickup >= 0)
            score.GetBar (c.pickup)->SetFlag (CBar::kPickup, true);
        if (c.rightBarline >= 0)
            score.GetBar (c.rightBarline)->SetRightType (1);
        TLoadedLyric first;
        EXPECT_EQ (LoadLyricText (score, 0, c.from, at.voice, 0, false, false, &first), c.text);
        ASSERT_TRUE (first.found);
        EXPECT_EQ (first.verseNumber, c.from == 0) << "only the first syllable placed shows the number";
        EXPECT_EQ (first.font.size, 14);
        Model().Reset();
    }
}

TEST (LyricEntry, SyllablesGoOnTheNotesAndLoadBack)
{
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, fixture ("scores/small-score.kntx")), kOpenOk);
    score.MakeCurrent();
    TLyricPlacing at;
    at.voice = { -1, 0 };
    int saves = 0;
    const auto save = [&saves] (int, int) { ++saves; return true; };
    const auto placed = PlaceLyrics (score, at, SplitSyllables ("one two-three"), save);
    if (placed.placed == 0)
        GTEST_SKIP() << "the fixture's first track has no notes";
    EXPECT_EQ (placed.placed, 3);
    EXPECT_GE (saves, 1);
    EXPECT_TRUE (LoadLyricText (score, 0, 0, at.voice, 0, false, true).startsWith ("one two-three"));
    // Placing again over them replaces the verse's syllables instead of adding to them.
    PlaceLyrics (score, at, SplitSyllables ("four"), save);
    EXPECT_TRUE (LoadLyricText (score, 0, 0, at.voice, 0, false, true).startsWith ("four two-three"));
    // A text longer than the notes stops at the last note.
    juce::String longText;
    for (int i = 0; i < 3000; ++i)
        longText << "x ";
    const auto all = PlaceLyrics (score, at, SplitSyllables (longText), save);
    EXPECT_LT (all.placed, 3000);
    // No score cell there: nothing.
    at.track = 99;
    EXPECT_EQ (PlaceLyrics (score, at, SplitSyllables ("a"), save).placed, 0);
    Model().Reset();
}

TEST (FontChooser, RowsAreTheFontTableAndAMissingSizeRowKeepsTheSize)
{
    const TFontDesc current { 2, 13, 1, 0 };
    EXPECT_EQ (SizeRowOf (13), -1);
    auto f = FontFromRows (current, 4, 2, -1, 10);
    EXPECT_EQ (f.family, 4);
    EXPECT_EQ (f.style, 2);
    EXPECT_EQ (f.size, 13);
    f = FontFromRows (current, 40, -1, SizeRowOf (72), 10);
    EXPECT_EQ (f.family, 2);
    EXPECT_EQ (f.size, 72);
}

TEST (ExpressionKeys, AnIndexPastTheLibraryInsertsNothing)
{
    ExpressionLibrary().Reset();
    TExprDefinition def {};
    EXPECT_FALSE (LibraryExpressionAt (0, def));
    EXPECT_FALSE (LibraryExpressionAt (-1, def));
    TExprDefinition one;
    InitExpressionDef (one);
    one.SetName ("dolce");
    AddExpressionDef (one);
    EXPECT_TRUE (LibraryExpressionAt (0, def));
    EXPECT_EQ (def.GetName(), "dolce");
    EXPECT_FALSE (LibraryExpressionAt (1, def));
    ExpressionLibrary().Reset();
    // "tutti" shares the extraction code of "unison".
    EXPECT_EQ (ExtractionCode (2), 1);
    EXPECT_EQ (ExtractionCode (1), 1);
    EXPECT_EQ (ExtractionDefinition (9).GetName(), "a6");
}

TEST (ToolPanelPages, TabsShowTheirPagesAndTheSymbolStackReorders)
{
    ToolState().Reset();
    Panels().Reset();
    CToolPanel panel;
    panel.setSize (260, 760);
    EXPECT_EQ (Panels().host, &panel.symbols);
    const juce::StringArray names { "symbols", "text", "chords", "lyrics" };
    for (int tab = 0; tab < 4; ++tab)
    {
        panel.SelectTab (tab);
        EXPECT_EQ (ToolState().panelTab, tab);
        EXPECT_EQ (CToolPanel::TabName (tab), juce::StringArray ({ "Symbols", "Text", "Chords", "Lyrics" })[tab]);
        SaveScreenshot (panel.createComponentSnapshot (panel.getLocalBounds()), "tool-panel-" + names[tab]);
    }
    EXPECT_EQ (panel.TabAt (0), 0);
    EXPECT_EQ (panel.TabAt (259), 3);
    // A header click on a closed container opens it; the toggle closes it again.
    panel.SelectTab (0);
    auto& c = *panel.symbols.containers[6];
    ASSERT_FALSE (c.open);
    c.open = true;
    panel.symbols.ContainerChanged();
    EXPECT_TRUE (panel.symbols.Slots().open[6]);
    // Moving a container to the top puts its kind into slot 0.
    const int kind = c.kind;
    panel.symbols.MoveContainer (c, 1);
    EXPECT_EQ (panel.symbols.containers[0]->kind, kind);
    // The state survives a write and a read in a new panel.
    auto state = XmlTree::Make ("ToolPanel");
    panel.symbols.WriteState (*state);
    CSymbolPanel other (false);
    other.ReadState (*state);
    EXPECT_EQ (other.Slots(), panel.symbols.Slots());
    // Text kinds publish themselves in the tool state.
    panel.SelectTab (1);
    panel.text.SetTextType (5);
    EXPECT_EQ (ToolState().tool, 5);
    EXPECT_EQ (ToolState().palette, kEntryText);
    // Typed chord names set the chord page's combos.
    panel.SelectTab (2);
    EXPECT_EQ (ToolState().palette, kEntryChords);
    panel.chords.EnterChordName ("Ebm7");
    EXPECT_EQ (panel.chords.rootBox.getSelectedId(), 4);
    SaveScreenshot (panel.createComponentSnapshot (panel.getLocalBounds()), "tool-panel-chords-ebm7");
    ToolState().Reset();
}

TEST (SymbolChooser, TheGridHoldsCharactersOnlyBelow61440)
{
    const std::vector<uint32_t> coverage { 0, 9, 31, 32, 65, 0x7f, 0x9f, 0xa0, 0xd7ff, 0xd800, 0xdbff, 0xdc00, 0xdfff,
                                           0xe000, 0xefff, 0xf000, 0x1d11e };
    EXPECT_EQ (SymbolChooserCodes (coverage), (std::vector<int> { 32, 65, 0xa0, 0xd7ff, 0xe000, 0xefff }));
    EXPECT_TRUE (SymbolChooserCodes (std::vector<uint32_t> {}).empty());
    // An installed text family draws letters; no code of it is a surrogate.
    for (int c : SymbolChooserCodes (platform::installedFontCodePoints ("Liberation Serif", false, false)))
        EXPECT_FALSE (c >= 0xd800 && c <= 0xdfff);
}

TEST (HollywoodLines, FieldsHoldTheirRanges)
{
    EXPECT_EQ (HollywoodFieldValue (3, 500), 400);
    EXPECT_EQ (HollywoodFieldValue (4, -900), -400);
    EXPECT_EQ (HollywoodFieldValue (0, -3), 0);
    EXPECT_EQ (HollywoodFieldValue (1, 12), 12);
}

TEST (HollywoodLines, TheOnlyTickedTrackStaysTicked)
{
    std::vector<uint8_t> flags { 1, 0, 0 };
    EXPECT_FALSE (ToggleHollywoodTrack (flags, 0));
    EXPECT_EQ (flags, (std::vector<uint8_t> { 1, 0, 0 }));
    EXPECT_TRUE (ToggleHollywoodTrack (flags, 2));
    EXPECT_TRUE (ToggleHollywoodTrack (flags, 0));
    EXPECT_EQ (flags, (std::vector<uint8_t> { 0, 0, 1 }));
    EXPECT_FALSE (ToggleHollywoodTrack (flags, 3));
    EXPECT_FALSE (ToggleHollywoodTrack (flags, -1));
    std::vector<uint8_t> none;
    EXPECT_FALSE (ToggleHollywoodTrack (none, 0));
}

TEST (QuickSymbols, PKeyOpensThemAndTheyCopyChoicesWithoutChangingTheTool)
{
    ToolState().Reset();
    Panels().Reset();
    CToolPanel panel;
    panel.setSize (260, 760);
    int opened = 0;
    Panels().services.quickSymbols = [&] { ++opened; };
    // "P" in either case reaches the quick symbols through the tool keys the main
    // window hands on; with Ctrl it does not.
    EXPECT_TRUE (HandleToolPanelKey (juce::KeyPress ('p', 0, 'p')));
    EXPECT_TRUE (HandleToolPanelKey (juce::KeyPress ('P', juce::ModifierKeys::shiftModifier, 'P')));
    EXPECT_FALSE (HandleToolPanelKey (juce::KeyPress ('p', juce::ModifierKeys::ctrlModifier, 'p')));
    EXPECT_EQ (opened, 2);
    // The drum palette's first tool opens the grace-note menu when chosen; copying the
    // choices must open no menu and leave the current tool as it was.
    auto* drums = panel.symbols.GetPalette (kPaletteDrums);
    auto* jazz = panel.symbols.GetPalette (kPaletteJazz);
    ASSERT_NE (drums, nullptr);
    ASSERT_NE (jazz, nullptr);
    ASSERT_EQ (drums->ChosenIndex(), 0);
    panel.symbols.GetPalette (kPaletteNotes)->SelectTool (4);
    const auto before = ToolState().Copy();
    const int modal = juce::ModalComponentManager::getInstance()->getNumModalComponents();
    CQuickSymbols quick (&panel.symbols);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), modal);
    EXPECT_EQ (ToolState().palette, before.palette);
    EXPECT_EQ (ToolState().tool, before.tool);
    EXPECT_EQ (ToolState().variant, before.variant);
    EXPECT_EQ (quick.GetPalette (kPaletteNotes)->ChosenIndex(), 4);
    EXPECT_EQ (quick.GetPalette (kPaletteJazz)->ChosenIndex(), jazz->ChosenIndex());
    ToolState().Reset();
    Panels().Reset();
}

TEST (QuickSymbols, TheirMixerPaletteShowsTheCurrentTrack)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 1, false));
    score.GetTracks()[1].SetVoiceVolume (-1, 70, false);
    score.GetTracks()[1].SetVoicePan (-1, 30, false);
    score.GetCurrentPos().track = 1;
    Model().shownScore = &score;
    CToolPanel panel;
    CQuickSymbols quick (&panel.symbols);
    auto* mixer = quick.MixerPalette();
    ASSERT_NE (mixer, nullptr);
    EXPECT_EQ ((int) mixer->volume.getValue(), 70);
    EXPECT_EQ ((int) mixer->pan.getValue(), 30);
    Model().shownScore = nullptr;
    ToolState().Reset();
    Panels().Reset();
}

// A chord or expression placed by a press right of a measure's last slot (the measure's end
// clock, which is the next measure's start) stays inside its own measure.
TEST (PageInsertion, AnItemPlacedAtTheMeasuresEndStaysInsideIt)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    Model().shownScore = &score;
    const int length = score.GetBars()[0].GetLength();
    struct Case
    {
        int clock, stored;
    };
    for (const auto c : {Case {length, length - 1}, Case {length + 500, length - 1}, Case {-20, 0}, Case {480, 480}})
    {
        TItemScratch scratch;
        auto* record = MakeFrameRecord (Panels().currentChord, scratch);
        ASSERT_NE (record, nullptr);
        TScorePos at;
        at.track = 0;
        at.bar = 0;
        at.clock = c.clock;
        at.slot = 1023;
        ASSERT_TRUE (InsertRecordAt (score, "Insert Chord", at, *record));
        auto* cell = score.GetTrkBar (0, 0);
        const CBarItem* placed = nullptr;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == record->type)
                placed = i;
        ASSERT_NE (placed, nullptr);
        EXPECT_EQ (placed->GetClock(), c.stored) << c.clock;
        CUndoList (score).Undo();
    }
    score.ClearUndoList();
    Model().shownScore = nullptr;
}
