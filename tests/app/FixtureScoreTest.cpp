// The small score of the application tests: built in code, saved through the native
// file path, and kept as tests/data/scores/small-score.kntx. Run with
// KANTOREL_WRITE_FIXTURES=1 to write the stored file again from the code here.

#include "app/DocumentServices.h"
#include "files/OpenResult.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
constexpr int kTracks = 2, kBars = 40;
constexpr int kNoteType = 144; // a notated note

// Quarter notes up and down the C major scale (staff position, MIDI pitch).
constexpr int kScale[8][2] = { { -6, 60 }, { -5, 62 }, { -4, 64 }, { -3, 65 },
                               { -2, 67 }, { -1, 69 }, { 0, 71 },  { 1, 72 } };

void AddNote (CTrkBar& cell, int clock, int sPos, int pitch, int durationIndex)
{
    TItemScratch scratch;
    scratch.Reset();
    auto* item = scratch.Item();
    ConstructItemByType (kNoteType, item, kMaxItemSize);
    item->InitItem (0, clock, 0);
    auto& n = *reinterpret_cast<CNote*> (item);
    n.SetIndex (durationIndex);
    n.SetStemUp (sPos < 0);
    n.headCount = 1;
    auto& h = n.Head (0);
    h.sPos = (int8_t) sPos;
    h.pitch = (uint8_t) pitch;
    h.onVelocity = 80;
    h.clocks = (int16_t) CRawHead::IndexClocks (durationIndex);
    n.SetSize (n.ComputeSize());
    n.SetSlot (clock * 1024 / 1920);
    ASSERT_NE (cell.AddItem (n), nullptr);
}

// Two tracks of 40 measures of 4/4: the first in quarter notes, the second in half notes.
void BuildSmallScore (CScore& s)
{
    s.BuildEmpty (kTracks, kBars);
    s.MakeCurrent();
    s.tracks[0].SetName ("Flute");
    s.tracks[1].SetName ("Oboe");
    for (int b = 0; b < kBars; ++b)
    {
        for (int q = 0; q < 4; ++q)
        {
            const auto& note = kScale[(b * 4 + q) % 8];
            AddNote (s.tracks[0].Cells()[b], q * 480, note[0], note[1], 3);
        }
        for (int h = 0; h < 2; ++h)
        {
            const auto& note = kScale[(b * 2 + h + 4) % 8];
            AddNote (s.tracks[1].Cells()[b], h * 960, note[0], note[1], 2);
        }
    }
    s.Relayout();
}

int NoteCount (CScore& s)
{
    int n = 0;
    for (auto& track : s.tracks)
        for (int b = 0; b < s.bars.Count(); ++b)
            for (auto* i = track.Cells()[b].Items().FirstLive(); i != nullptr; i = track.Cells()[b].Items().NextLive (i))
                n += i->type == kNoteType ? 1 : 0;
    return n;
}

struct FixtureScore : ::testing::Test
{
    juce::TemporaryFile temp { ".kntx" };
    void SetUp() override { Files().Reset(); Files().showMessage = [] (const juce::String&, const juce::String&) {}; }
    void TearDown() override
    {
        Documents().Reset();
        Model().Reset();
        Files().Reset();
    }
};
} // namespace

TEST_F (FixtureScore, BuiltScoreSavesAndOpensWithItsNotes)
{
    CScore built;
    BuildSmallScore (built);
    ASSERT_EQ (NoteCount (built), kBars * 6);
    ASSERT_GT (built.pages.Count(), 1) << "the score fills more than one page";
    ASSERT_TRUE (built.SaveXml (temp.getFile().getFullPathName()).wasOk()) << Files().lastError;
    if (juce::SystemStats::getEnvironmentVariable ("KANTOREL_WRITE_FIXTURES", {}).isNotEmpty())
    {
        const auto stored = test::fixture ("scores/small-score.kntx");
        stored.getParentDirectory().createDirectory();
        ASSERT_TRUE (temp.getFile().copyFileTo (stored));
    }

    CScore back;
    ASSERT_EQ (back.Open (temp.getFile()), kOpenOk) << Files().lastError;
    EXPECT_EQ (back.tracks.Count(), kTracks);
    EXPECT_EQ (back.bars.Count(), kBars);
    EXPECT_EQ (NoteCount (back), kBars * 6);
}

TEST_F (FixtureScore, StoredScoreOpensAsADocumentOfSeveralPages)
{
    const auto stored = test::fixture ("scores/small-score.kntx");
    ASSERT_TRUE (stored.existsAsFile()) << stored.getFullPathName();
    ASSERT_EQ (OpenScoreFile (stored, true), kOpenOk) << Files().lastError;
    auto* shown = ShownScore();
    ASSERT_NE (shown, nullptr);
    ASSERT_NE (shown->document, nullptr);
    EXPECT_EQ (NoteCount (*shown->document), kBars * 6);
    EXPECT_EQ (shown->numTracks, kTracks);
    EXPECT_EQ (shown->numBars, kBars);
    EXPECT_EQ ((int) shown->pages.size(), shown->document->pages.Count());
    EXPECT_GT (shown->PageCount(), 1);
    // The view's page size is the document's at the same zoom.
    EXPECT_EQ (shown->PageWidthPixels(), shown->document->GetPageWidthView());
    EXPECT_EQ (shown->PageHeightPixels(), shown->document->GetPageHeightView());
}
