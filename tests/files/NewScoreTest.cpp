/*
 * Builds scores in memory with InitNew, runs ApplyNewDocumentSettings over them and reads the
 * outcome back from the bars, title blocks, tracks and staves. One test changes the engraver
 * settings before InitNew, and another opens a template from the source tree instead of making a
 * score. Preconditions use ASSERT, so a missing item or staff ends the test before its pointer is
 * used. Tempo values are in hundredths: 9600 stands for a mark of 96.
 */
#include "files/NewDocumentSettings.h"
#include "items/KeySig.h"
#include "items/Tempo.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "support/TestData.h"
#include "settings/AppearancePrefs.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kantorel;

namespace
{
// Starting from a null item makes NextItem give the bar's first match; passing that item back in
// moves on to the next one until the call returns false.
int CountLive (CBar& bar, int type)
{
    int n = 0;
    CBarItem* item = nullptr;
    while (bar.NextItem (item, type))
        ++n;
    return n;
}
} // namespace

TEST (NewScore, SettingsGiveOneTempoTitlesMeterAndKey)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 4, false));
    TNewDocumentSettings s;
    s.title = "Nocturne";
    s.composer = "Anon.";
    s.tempo = 9000;
    s.meterKind = 3; // 3/4
    s.key = 2;
    ASSERT_TRUE (ApplyNewDocumentSettings (score, s));
    // Applied twice (a template that already holds a tempo mark at slot 0): still one.
    s.tempo = 8000;
    // The second call uses another tempo, so the 8000 read back below shows that the new value
    // wins, not merely that a second mark was avoided.
    ASSERT_TRUE (ApplyNewDocumentSettings (score, s));
    EXPECT_EQ (CountLive (score.GetBars()[0], CTempo::kType), 1);
    CBarItem* item = nullptr;
    ASSERT_TRUE (score.GetBars()[0].NextItem (item, CTempo::kType));
    EXPECT_EQ (reinterpret_cast<CTempo*> (item)->displayedValue, 8000);
    EXPECT_EQ (score.GetTitleBlock (0).GetLine (0), "Nocturne");
    EXPECT_EQ (score.GetTitleBlock (2).GetLine (0), "Anon.");
    for (auto& bar : score.GetBars())
        EXPECT_EQ (bar.meter.topNum, 3);
    // The measure states give a key signature at the start of the first system to the
    // staff, which draws it.
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        ASSERT_NE (score.GetLines()[0].GetStaff (t), nullptr);
        EXPECT_EQ ((int) score.GetLines()[0].GetStaff (t)->key, 2);
    }
}

TEST (NewScore, ShowTempoDecidesWhetherTheFirstTempoMarkShowsItsFigureInTheTempoFonts)
{
    // Unticked, the first measure's mark sets the tempo but shows nothing; ticked, it shows
    // its figure in the score's tempo and metronome fonts (a font of size 0 drew the note
    // without "= 96").
    for (bool show : { false, true })
    {
        SCOPED_TRACE (show);
        CScore score;
        ASSERT_TRUE (score.InitNew (1, 2, false));
        TNewDocumentSettings s;
        s.tempo = 9600;
        s.showTempoText = show;
        ASSERT_TRUE (ApplyNewDocumentSettings (score, s));
        CBarItem* item = nullptr;
        ASSERT_TRUE (score.GetBars()[0].NextItem (item, CTempo::kType));
        const auto& mark = *reinterpret_cast<CTempo*> (item);
        EXPECT_EQ (mark.displayedValue, 9600);
        EXPECT_EQ (mark.Has (CTempo::kShowMetro), show);
        // Checked apart from the comparison below, which two fonts of size 0 would also pass.
        EXPECT_GT (mark.metroFont.size, 0);
        EXPECT_EQ (mark.metroFont.size, score.GetScoreFont (CScore::kMetronomeFont).size);
        EXPECT_EQ (mark.font.size, score.GetScoreFont (CScore::kTempoFont).size);
    }
}

TEST (NewScore, KeepingTheTemplateOnlyClearsTheFirstTempoAndKey)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    TNewDocumentSettings s;
    s.title = "Template";
    ASSERT_TRUE (ApplyNewDocumentSettings (score, s));
    // Makes sure there is a mark to remove; otherwise the count of 0 further down would prove
    // nothing.
    ASSERT_EQ (CountLive (score.GetBars()[0], CTempo::kType), 1);
    s.keepTemplate = true;
    ASSERT_TRUE (ApplyNewDocumentSettings (score, s));
    EXPECT_EQ (CountLive (score.GetBars()[0], CTempo::kType), 0);
    EXPECT_EQ (score.GetTitleBlock (0).GetLine (0), "Template");

    CScore empty;
    // This score never had InitNew called, and keepTemplate is still set: having nothing to clear
    // counts as success.
    EXPECT_TRUE (ApplyNewDocumentSettings (empty, s));
}

TEST (NewScore, BreakingSystemsLeavesAConsistentSkeleton)
{
    CScore score;
    auto engraver = score.GetEngraver();
    // The auto variable is a copy, so the new values reach the score through SetEngraver, and that
    // has to happen before InitNew lays out the measures.
    engraver.barsPerLine = 4;
    engraver.linesPerPage = 10;
    score.SetEngraver (engraver);
    // 13 measures at 4 to a line do not divide evenly, so the last system comes out shorter than
    // the others.
    ASSERT_TRUE (score.InitNew (3, 13, true));
    EXPECT_EQ (score.GetBars().Count(), 13);
    EXPECT_GE (score.GetLines().Count(), 1);
    EXPECT_TRUE (score.CheckStructure().wasOk()) << score.CheckStructure().getErrorMessage();
    EXPECT_EQ (score.GetPrintName(), "untitled");
}

TEST (NewScore, ThePianoTemplateIsAGrandStaffWithAPianoSound)
{
    CScore score;
    const auto file = test::sourceDir().getChildFile ("resources/data/Templates/Basic/Piano.kntx");
    ASSERT_EQ (CScoreFile::Open (score, file), kOpenOk);
    ASSERT_EQ (score.GetTracks().Count(), 1);
    const auto& track = score.GetTracks()[0];
    EXPECT_EQ ((int) track.trackType, 1); // two staves, braced
    EXPECT_EQ (track.GetName(), "Piano");
    // Program 0 of bank 0: the General MIDI piano.
    EXPECT_EQ ((int) track.voices[0].patchId, 0);
    ASSERT_FALSE (score.GetLines().IsEmpty());
    const auto* staff = score.GetLines()[0].GetStaff (0);
    ASSERT_NE (staff, nullptr);
    // The grand staff is one track whose single staff holds two sub-staves, not two tracks; clefs
    // are therefore asked for by sub-staff index.
    EXPECT_EQ (staff->GetSubStaffCount(), 2);
    EXPECT_EQ (staff->GetClef (0), 0); // treble
    EXPECT_EQ (staff->GetClef (1), 1); // bass
}
