// A MIDI file dropped on a drum track of the shown score: its notes replace the cells they
// reach, are notated, and undo as one step.

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/MidiDrop.h"
#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "edit/EditState.h"
#include "edit/UndoList.h"
#include "exchange/MidiFile.h"
#include "files/OpenResult.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/ShownScore.h"
#include "support/TestData.h"

#include "MainWindowFixture.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

using namespace kantorel;

namespace
{
// Builds a one-track MIDI file in memory. Notes go on channel 10 with keys cycling through 36, 37
// and 38; step and length are ticks at 480 per quarter note. NotesFile (3, 240, 5) starts notes at
// 0, 240 and 480 and ends them at 5, 245 and 485. A count of 0 gives a valid file without notes.
juce::MemoryBlock NotesFile (int count, int step, int length)
{
    juce::MidiMessageSequence seq;
    for (int i = 0; i < count; ++i)
    {
        seq.addEvent (juce::MidiMessage::noteOn (10, 36 + i % 3, (juce::uint8) 100), i * step);
        seq.addEvent (juce::MidiMessage::noteOff (10, 36 + i % 3), i * step + length);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (seq);
    juce::MemoryOutputStream out;
    file.writeTo (out);
    return out.getMemoryBlock();
}

struct MidiDropFixture : ::testing::Test
{
    // createTempFile() merely picks an unused path, so the constructor still has to create the
    // folder.
    juce::File dir = juce::File::createTempFile ("kantorel-mididrop");
    MidiDropFixture()
    {
        dir.createDirectory();
        WireStartup();
        // An empty handler keeps error messages from opening a box while damaged files are tried.
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        App().mainWindow = std::make_unique<CMainWindow>();
    }
    ~MidiDropFixture() override
    {
        // The documents and the window are closed before the folder with their files is deleted.
        test::CloseTheMainWindow();
        dir.deleteRecursively();
    }
    // Works on a copy, so the shared test score stays untouched. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value. The reference is good until the document
    // is closed.
    CScore& Open()
    {
        const auto file = dir.getChildFile ("a.kntx");
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        EXPECT_EQ (OpenScoreFileCommand (file), kOpenOk);
        return *ShownScore()->document;
    }
    juce::File Write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto f = dir.getChildFile (name);
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    }
    // Counts the live items of one cell; a negative type counts all of them. A missing cell or one
    // without a buffer gives 0.
    static int Count (CScore& score, int track, int bar, int type)
    {
        int n = 0;
        if (auto* cell = score.GetTrkBar (track, bar); cell != nullptr && cell->HasBuffer())
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                n += type < 0 || i->type == type ? 1 : 0;
        return n;
    }
};

TScorePos At (int track, int bar)
{
    TScorePos p;
    p.track = track;
    p.bar = bar;
    return p;
}
} // namespace

TEST (DroppedNotes, ReaderPairsNotesAndRefusesDamage)
{
    std::vector<TDroppedNote> notes;
    const auto bytes = NotesFile (3, 240, 5);
    ASSERT_EQ (ReadDroppedNotes (bytes.getData(), bytes.getSize(), notes), kMidiOk);
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[1].clock, 240);
    EXPECT_EQ (notes[1].duration, 5);
    // Note 1 starts at 1 * 240 and has key 36 + 1 % 3 = 37.
    EXPECT_EQ (notes[1].key, 37);
    // Four bytes are not even a full header. The read is refused, and the notes left from the call
    // before are cleared.
    EXPECT_NE (ReadDroppedNotes ("MThd", 4, notes), kMidiOk);
    EXPECT_TRUE (notes.empty());
    EXPECT_EQ (ReadDroppedNotes (bytes.getData(), bytes.getSize() - 6, notes), kMidiOk); // cut: what is whole
}

TEST_F (MidiDropFixture, NotesReplaceTheCellsTheyReachAndUndoAsOneStep)
{
    auto& score = Open();
    // The drop at measure 1 also fills measure 2, so three measures are needed.
    ASSERT_GE (score.GetBars().Count(), 3);
    score.GetTracks()[0].trackType = CTrack::kDrumTrack;
    const int undoBefore = score.GetUndoCount();
    const int lastBar = score.GetBars().Count() - 1;
    const int before3 = Count (score, 0, lastBar, -1);
    const int before1 = Count (score, 0, 1, -1);
    // Eight quarter notes from measure 1: measures 1 and 2 are replaced.
    const auto file = Write ("drums.mid", NotesFile (8, 480, 400));
    auto& drop = EditState().dropMidiIntoTrack;
    // The hook is filled by the startup wiring; an empty one would throw when called.
    ASSERT_TRUE (drop);
    EXPECT_TRUE (drop (file, At (0, 1)));
    EXPECT_EQ (score.GetUndoCount(), undoBefore + 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Import Midi");
    EXPECT_GT (Count (score, 0, 1, ItemType::kNote), 0);
    EXPECT_GT (Count (score, 0, 2, ItemType::kNote), 0);
    // With exactly three measures the last one is itself replaced, so there is no untouched cell
    // to compare.
    if (lastBar > 2)
    {
        EXPECT_EQ (Count (score, 0, lastBar, -1), before3); // not reached: kept
    }
    UndoTask();
    EXPECT_EQ (Count (score, 0, 1, -1), before1);
    // After the undo no raw, not yet notated note may stay behind in the cell.
    EXPECT_EQ (Count (score, 0, 1, ItemType::kRawNote), 0);
}

TEST_F (MidiDropFixture, OtherTracksBadFilesAndLongFiles)
{
    auto& score = Open();
    const int undoBefore = score.GetUndoCount();
    const auto file = Write ("drums.mid", NotesFile (4, 480, 100));
    // On any other track type nothing happens: no step, the cell keeps what it holds.
    score.GetTracks()[0].trackType = 0;
    const int kept = Count (score, 0, 0, -1);
    EXPECT_FALSE (EditState().dropMidiIntoTrack (file, At (0, 0)));
    EXPECT_EQ (score.GetUndoCount(), undoBefore);
    EXPECT_EQ (Count (score, 0, 0, -1), kept);
    score.GetTracks()[0].trackType = CTrack::kDrumTrack;
    // A damaged file: no undo step, the reader's code kept.
    const auto bad = Write ("bad.mid", juce::MemoryBlock ("MThd\0\0", 6));
    // Cleared first, so a nonzero value afterwards must come from this import.
    Documents().pendingOpenResult = 0;
    EXPECT_NE (ImportMidiIntoTrack (score, At (0, 0), bad), 0);
    EXPECT_NE (Documents().pendingOpenResult, 0);
    const auto meta = Write ("empty.mid", NotesFile (0, 480, 100));
    // A readable file without notes gives -1 and, like the damaged one, adds no undo step.
    EXPECT_EQ (ImportMidiIntoTrack (score, At (0, 0), meta), -1);
    EXPECT_EQ (score.GetUndoCount(), undoBefore);
    // Far longer than the score: the notes past its end are dropped.
    const auto longFile = Write ("long.mid", NotesFile (400, 480, 100));
    // 400 quarter notes starting in the last measure run far past the end, yet the import succeeds
    // with 0 and still counts as a single undo step.
    EXPECT_EQ (ImportMidiIntoTrack (score, At (0, score.GetBars().Count() - 1), longFile), 0);
    EXPECT_EQ (score.GetUndoCount(), undoBefore + 1);
}
