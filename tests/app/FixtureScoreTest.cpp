// The small score of the application tests: built in code, saved through the native
// file path, and kept as tests/data/scores/small-score.kntx. Run with
// KANTOREL_WRITE_FIXTURES=1 to write the stored file again from the code here.

#include "files/ScoreFile.h"
#include "app/ResetAll.h"
#include "app/DocumentServices.h"
#include "files/OpenResult.h"
#include "items/AutoBeam.h"
#include "items/Beam.h"
#include "items/Dynamic.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "support/TestData.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
constexpr int kTracks = 2, kBars = 40;
constexpr int kKeyOfG = 8;     // one sharp

struct TPitch
{
    int sPos, pitch;
};

// Treble-clef staff positions and MIDI pitches in G major, with a few notes outside it.
constexpr TPitch G4 { -2, 67 }, A4 { -1, 69 }, B4 { 0, 71 }, Bb4 { 0, 70 }, C5 { 1, 72 },
    Cs5 { 1, 73 }, D5 { 2, 74 }, E5 { 3, 76 }, Fs5 { 4, 78 }, F5 { 4, 77 }, G5 { 5, 79 },
    D4 { -5, 62 }, E4 { -4, 64 }, Fs4 { -3, 66 };

void AddNote (CTrkBar& cell, int clock, TPitch p, int durationIndex)
{
    TItemScratch scratch;
    scratch.Reset();
    auto* item = scratch.Item();
    ConstructItemByType (ItemType::kNote, item, kMaxItemSize);
    item->InitItem (0, clock, 0);
    auto& n = *reinterpret_cast<CNote*> (item);
    n.SetIndex (durationIndex);
    n.SetStemUp (p.sPos < 0);
    n.headCount = 1;
    auto& h = n.Head (0);
    h.sPos = (int8_t) p.sPos;
    h.pitch = (uint8_t) p.pitch;
    h.onVelocity = 80;
    h.clocks = (int16_t) CRawHead::IndexClocks (durationIndex);
    n.SetSize (n.ComputeSize());
    n.SetSlot (clock * 1024 / 1920);
    ASSERT_NE (cell.AddItem (n), nullptr);
}

void AddDynamic (CTrkBar& cell, int clock, int kind)
{
    if (auto* d = static_cast<CDynamic*> (cell.NewItem (CDynamic::kType, clock)))
        d->index = (int16_t) kind;
}

// The flute's measures: quarters, then a run of eighths (beamed in pairs of beats),
// every fourth measure with a C sharp and an F natural.
int AddFluteMeasure (CTrkBar& cell, int b)
{
    if (b % 2 == 0)
    {
        const TPitch quarters[2][4] = { { G4, B4, D5, B4 }, { A4, C5, E5, D5 } };
        for (int q = 0; q < 4; ++q)
            AddNote (cell, q * 480, quarters[(b / 2) % 2][q], 3);
        return 4;
    }
    const TPitch plain[8] = { G4, A4, B4, C5, D5, E5, Fs5, G5 };
    const TPitch altered[8] = { G5, F5, E5, D5, Cs5, D5, B4, A4 };
    for (int e = 0; e < 8; ++e)
        AddNote (cell, e * 240, (b % 4 == 3 ? altered : plain)[e], 4);
    return 8;
}

// The oboe's measures: half notes, every fourth measure a B flat.
int AddOboeMeasure (CTrkBar& cell, int b)
{
    const TPitch halves[4][2] = { { D4, G4 }, { Fs4, A4 }, { E4, Bb4 }, { D4, Fs4 } };
    for (int h = 0; h < 2; ++h)
        AddNote (cell, h * 960, halves[b % 4][h], 2);
    return 2;
}

// Two tracks of 40 measures of 4/4 in G major: the flute in quarters and beamed eighths,
// the oboe in half notes, with accidentals and dynamics. Returns the number of notes.
int BuildSmallScore (CScore& s)
{
    s.BuildEmpty (kTracks, kBars);
    s.MakeCurrent();
    s.GetTracks()[0].SetName ("Flute");
    s.GetTracks()[1].SetName ("Oboe");
    int notes = 0;
    for (int t = 0; t < kTracks; ++t)
    {
        auto& first = s.GetTracks()[t].Cells()[0];
        EXPECT_TRUE (first.SetKeySignature (0, kBars - 1, kKeyOfG, 0, false, 0, false, false, 0));
    }
    for (int b = 0; b < kBars; ++b)
    {
        notes += AddFluteMeasure (s.GetTracks()[0].Cells()[b], b);
        notes += AddOboeMeasure (s.GetTracks()[1].Cells()[b], b);
    }
    AddDynamic (s.GetTracks()[0].Cells()[0], 0, 3);  // p
    AddDynamic (s.GetTracks()[1].Cells()[0], 0, 5);  // mf
    AddDynamic (s.GetTracks()[0].Cells()[8], 0, 6);  // f
    AddDynamic (s.GetTracks()[1].Cells()[16], 0, 4); // mp
    for (int t = 0; t < kTracks; ++t)
        for (int b = 0; b < kBars; ++b)
        {
            auto& cell = s.GetTracks()[t].Cells()[b];
            cell.RecalcAccidentals();
            BeginAutoBeam (cell.Items(), s.GetBars()[b].meter, true, 0, 0, test::FakeContext());
            AutoBeam (TStaffVoice { 0, 0 }, 0, s.GetBars()[b].meter.barClocks);
        }
    s.Relayout();
    return notes;
}

int ItemCount (CScore& s, int type)
{
    int n = 0;
    for (auto& track : s.GetTracks())
        for (int b = 0; b < s.GetBars().Count(); ++b)
            for (auto* i = track.Cells()[b].Items().FirstLive(); i != nullptr; i = track.Cells()[b].Items().NextLive (i))
                n += i->type == type ? 1 : 0;
    return n;
}

int NoteCount (CScore& s)
{
    return ItemCount (s, ItemType::kNote);
}

struct FixtureScore : ::testing::Test
{
    juce::TemporaryFile temp { ".kntx" };
    void SetUp() override { Files().showMessage = [] (const juce::String&, const juce::String&) {}; }
    void TearDown() override { ResetAll(); }
};
} // namespace

TEST_F (FixtureScore, BuiltScoreSavesAndOpensWithItsNotes)
{
    CScore built;
    const int notes = BuildSmallScore (built);
    ASSERT_EQ (NoteCount (built), notes);
    ASSERT_GT (ItemCount (built, ItemType::kBeam), 0) << "the eighths are beamed";
    ASSERT_GT (ItemCount (built, CDynamic::kType), 0);
    ASSERT_GT (built.GetPages().Count(), 1) << "the score fills more than one page";
    ASSERT_TRUE (CScoreFile::SaveXml (built, temp.getFile().getFullPathName()).wasOk()) << Files().lastError;
    if (juce::SystemStats::getEnvironmentVariable ("KANTOREL_WRITE_FIXTURES", {}).isNotEmpty())
    {
        const auto stored = test::fixture ("scores/small-score.kntx");
        stored.getParentDirectory().createDirectory();
        ASSERT_TRUE (temp.getFile().copyFileTo (stored));
    }

    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, temp.getFile()), kOpenOk) << Files().lastError;
    EXPECT_EQ (back.GetTracks().Count(), kTracks);
    EXPECT_EQ (back.GetBars().Count(), kBars);
    EXPECT_EQ (NoteCount (back), notes);
    EXPECT_EQ (ItemCount (back, ItemType::kBeam), ItemCount (built, ItemType::kBeam));
}

TEST_F (FixtureScore, StoredScoreOpensAsADocumentOfSeveralPages)
{
    const auto stored = test::fixture ("scores/small-score.kntx");
    ASSERT_TRUE (stored.existsAsFile()) << stored.getFullPathName();
    ASSERT_EQ (OpenScoreFile (stored, true), kOpenOk) << Files().lastError;
    auto* shown = ShownScore();
    ASSERT_NE (shown, nullptr);
    ASSERT_NE (shown->document, nullptr);
    CScore built;
    EXPECT_EQ (NoteCount (*shown->document), BuildSmallScore (built));
    EXPECT_EQ (shown->numTracks, kTracks);
    EXPECT_EQ (shown->numBars, kBars);
    // The file stores no parts: the opened score has one per track, to extract and show.
    ASSERT_EQ (shown->document->GetPartCount(), kTracks);
    for (int t = 0; t < kTracks; ++t)
        EXPECT_EQ (shown->document->FindPartOfTrack (t), t);
    EXPECT_EQ ((int) shown->pages.size(), shown->document->GetPages().Count());
    EXPECT_GT (shown->PageCount(), 1);
    // The view's page size is the document's at the same zoom.
    EXPECT_EQ (shown->PageWidthPixels(), shown->document->GetPageWidthView());
    EXPECT_EQ (shown->PageHeightPixels(), shown->document->GetPageHeightView());
    // The stored beams span the notes as the code lays them out (a file kept from before
    // the spacing moved beams with their notes drew each group's last note without a stem).
    int beams = 0;
    for (int t = 0; t < kTracks; ++t)
        for (int b = 0; b < kBars; ++b)
        {
            auto& a = built.GetTracks()[t].Cells()[b].Items();
            auto& c = shown->document->GetTracks()[t].Cells()[b].Items();
            for (auto *i = a.FirstLive(), *j = c.FirstLive(); i != nullptr && j != nullptr;
                 i = a.NextLive (i), j = c.NextLive (j))
            {
                ASSERT_EQ (i->type, j->type) << "track " << t << " measure " << b;
                EXPECT_EQ (i->slot, j->slot) << "track " << t << " measure " << b;
                if (i->type != ItemType::kBeam)
                    continue;
                ++beams;
                const auto& x = static_cast<const CBeam&> (*i).firstPart;
                const auto& y = static_cast<const CBeam&> (*j).firstPart;
                EXPECT_EQ (x.startSlot, y.startSlot) << "track " << t << " measure " << b;
                EXPECT_EQ (x.endSlot, y.endSlot) << "track " << t << " measure " << b;
            }
        }
    EXPECT_GT (beams, 0);
}
