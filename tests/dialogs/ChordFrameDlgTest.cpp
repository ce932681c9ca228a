// The chord frame dialog: a double-clicked frame opens it beside the item and edits the
// frame live; Done leaves one "Edit Chord" step, Cancel puts back every byte; clicks on
// the grid set dots, marks, barres and fingers; frames from files with out-of-range
// counts are shown and edited without reading past their arrays.

#include "../edit/EditFixture.h"

#include "dialogs/ChordFrameDlg.h"
#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/GuitarLib.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
void MakeFrame (CGuitarFrame& f)
{
    f.numStrings = 6;
    f.numFrets = 5;
    f.minNumFrets = 4;
    f.startFret = 0;
    f.type = 0;
    f.tuning = 0;
    for (int s = 0; s < 6; ++s)
        f.fretPos[s] = (int8_t) (s % 3); // 0, 1, 2, 0, 1, 2
    f.SetText ("C");
}

class ChordFrameDlgTest : public EditTest
{
protected:
    std::function<void (int, int)> handler;
    std::function<int (CGuitarFrameDlg&)> answer;
    juce::String shownTitle;
    int shown = 0;

    void SetUp() override
    {
        EditTest::SetUp();
        InstallItemDialogs ({nullptr,
                             [this] (int id, int param)
                             {
                                 ASSERT_EQ (id, cmd::EditChordFrame);
                                 ASSERT_TRUE (handler);
                                 handler (id, param);
                             },
                             nullptr});
        InstallChordFrameDialog ([this] (const juce::String& slot, std::function<void (int, int)> h)
                                 {
                                     EXPECT_EQ (slot, "edit chord frame");
                                     handler = h;
                                     return true;
                                 },
                                 [this] { return &score; }, nullptr);
        ItemDialogs().run = [this] (CDialog& dialog, const juce::String& title, juce::Rectangle<int>)
        {
            ++shown;
            shownTitle = title;
            return answer ? answer (dynamic_cast<CGuitarFrameDlg&> (dialog)) : 0;
        };
        TRecord r (ItemType::kGuitarFrame, 480);
        MakeFrame (static_cast<CGuitarFrame&> (*r.Bar()));
        score.GetTrkBar (1, 2)->AddItem (*r.Bar());
    }
    CGuitarFrame& Frame() { return *static_cast<CGuitarFrame*> (Items (score, 1, 2, ItemType::kGuitarFrame).at (0)); }
    bool Open() { return EditState().openItemEditor && EditState().openItemEditor (score, Frame()); }
    static void Press (CGuitarFrameDlg& d, int column, int row, bool shift = false)
    {
        d.pane.PressAt (d.pane.Cell (column, row).getCentre(), shift);
    }
};

TEST_F (ChordFrameDlgTest, DoneLeavesOneStepThatUndoesTheLiveEdit)
{
    const auto before = ScoreXml (score);
    answer = [this] (CGuitarFrameDlg& d)
    {
        Press (d, 0, 3); // the leftmost string (index 5) gets a dot on fret 3
        EXPECT_EQ (Frame().fretPos[5], 3) << "the frame in the score changes at once";
        d.textBox.setText ("C/G", juce::sendNotificationSync);
        d.fretBox.setSelectedId (24, juce::sendNotificationSync);
        d.buttonClicked (&d.doneButton);
        return 1;
    };
    ASSERT_TRUE (Open());
    EXPECT_EQ (shownTitle, "Edit Chord");
    EXPECT_EQ (Frame().fretPos[5], 3);
    EXPECT_EQ (Frame().GetText(), "C/G");
    EXPECT_EQ (Frame().startFret, 23) << "fret position 24 is stored as 23";
    const auto after = ScoreXml (score);
    EXPECT_NE (after, before);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Chord");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (ChordFrameDlgTest, CancelPutsBackEveryByte)
{
    std::vector<uint8_t> bytes (CGuitarFrame::kSize);
    std::memcpy (bytes.data(), &Frame(), bytes.size());
    ChordFrameDialogs().showMenu = [] (juce::PopupMenu&) { return 4; }; // finger "2"
    answer = [this] (CGuitarFrameDlg& d)
    {
        Press (d, 2, 0);
        d.pane.PressAt (d.pane.FingerBox (1).getCentre(), false);
        EXPECT_EQ (Frame().fingerPos[1], 3);
        d.textBox.setText ("Am", juce::sendNotificationSync);
        d.alwaysShowFrame.triggerClick();
        d.framesBox.setSelectedId (4, juce::sendNotificationSync);
        d.buttonClicked (&d.cancelButton);
        return 0;
    };
    ASSERT_TRUE (Open());
    EXPECT_EQ (std::memcmp (bytes.data(), &Frame(), bytes.size()), 0);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo");
}

// Clicks on the grid, column 0 being string index 5.
TEST_F (ChordFrameDlgTest, GridClicksSetDotsMarksAndBarres)
{
    CGuitarFrame f {};
    MakeFrame (f);
    f.fretPos[5] = 0;
    CGuitarFrameDlg d (f, nullptr);
    struct Case
    {
        int column, row;
        bool shift;
        int fret, barre;
    };
    // String 5 starts open (0); string 2 (column 3) has a dot on fret 2.
    const Case cases[] = {
        {0, 0, false, -1, 0}, // open -> muted
        {0, 0, false, -2, 0}, // muted -> neither
        {0, 0, false, 0, 0},  // neither -> open
        {0, 4, true, 4, 4},   // shift on a fret: a barre dot
        {0, 4, false, 4, 0},  // a plain click clears the barre mark
        {0, 2, true, 2, 2},
        {0, 0, true, 0, 0},   // shift on the top row: open, no barre
        {3, 1, false, 1, 0},
        {3, 0, false, 0, 0},  // a string with a dot becomes open
    };
    for (const auto& c : cases)
    {
        Press (d, c.column, c.row, c.shift);
        const int s = 5 - c.column;
        EXPECT_EQ (f.fretPos[s], c.fret) << c.column << "," << c.row;
        EXPECT_EQ (f.barre[s], c.barre) << c.column << "," << c.row;
    }
    // A dismissed finger menu changes nothing; a choice stores its value.
    ChordFrameDialogs().showMenu = [] (juce::PopupMenu&) { return 0; };
    d.pane.PressAt (d.pane.FingerBox (0).getCentre(), false);
    EXPECT_EQ (f.fingerPos[0], 0);
    ChordFrameDialogs().showMenu = [] (juce::PopupMenu&) { return 7; };
    d.pane.PressAt (d.pane.FingerBox (0).getCentre(), false);
    EXPECT_EQ (f.fingerPos[0], 6) << "thumb";
    // At least 3 frets with a dot on fret 5 shows 5.
    f.fretPos[1] = 5;
    d.framesBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (f.minNumFrets, 3);
    EXPECT_EQ (f.numFrets, 5);
}

// Frames from files: 255 strings, fret position 30, fingers past the digits, an unknown
// chord kind.
TEST_F (ChordFrameDlgTest, FramesWithBadCountsAreShownAndEditedSafely)
{
    struct Case
    {
        int strings, startFret, finger, type, frets;
    };
    const Case cases[] = {{255, 30, 9, 200, 5}, {17, 24, 7, 82, 12}, {0, 0, 0, 0, 0}, {16, 23, 255, 255, 255}};
    for (const auto& c : cases)
    {
        alignas (8) std::array<uint8_t, CGuitarFrame::kSize + 64> guard {};
        auto& f = *reinterpret_cast<CGuitarFrame*> (guard.data());
        MakeFrame (f);
        f.numStrings = (uint8_t) c.strings;
        f.startFret = (uint8_t) c.startFret;
        f.type = (uint8_t) c.type;
        f.numFrets = (uint8_t) c.frets;
        f.uniqueID = 77;
        std::memset (f.fingerPos, c.finger, sizeof f.fingerPos);
        CGuitarFrameDlg d (f, nullptr);
        EXPECT_LE (d.pane.Columns(), 16);
        if (c.startFret >= 24)
            EXPECT_EQ (d.fretBox.getSelectedId(), 0) << "no item matches";
        juce::Image image (juce::Image::ARGB, 300, 200, true);
        juce::Graphics g (image);
        d.pane.paint (g);
        ChordFrameDialogs().showMenu = [] (juce::PopupMenu&) { return 0; };
        for (int x = 0; x < 300; x += 7)
            for (int y = 0; y < 200; y += 7)
                d.pane.PressAt ({x, y}, (x + y) % 2 == 0);
        for (int k = 0; k < 16; ++k)
            EXPECT_LE (f.fretPos[k], 24) << "a fret row never wraps the byte";
        if (c.type >= 82)
            EXPECT_EQ (f.uniqueID, 77) << "an unknown chord kind keeps its identity";
        for (size_t k = CGuitarFrame::kSize; k < guard.size(); ++k)
            EXPECT_EQ (guard[k], 0) << "nothing written past the record";
    }
}

TEST_F (ChordFrameDlgTest, ALibraryFrameMakesNoStepAndAnotherKindOpensNothing)
{
    CGuitarFrame f {};
    MakeFrame (f);
    answer = [] (CGuitarFrameDlg& d)
    {
        Press (d, 1, 2);
        d.buttonClicked (&d.doneButton);
        return 1;
    };
    EXPECT_TRUE (EditChordFrame (nullptr, f, {}));
    EXPECT_EQ (f.fretPos[4], 2);
    EXPECT_EQ (score.GetUndoCount(), 0);
    // Repeat Last Command with a note current: nothing opens.
    score.SetCurrent (0, 0, -1);
    score.GetCurrentPos().item = Items (score, 0, 0, ItemType::kNote).at (0);
    shown = 0;
    const auto before = ScoreXml (score);
    handler (cmd::EditChordFrame, -1);
    EXPECT_EQ (shown, 0);
    EXPECT_EQ (ScoreXml (score), before);
    // Nor with a pointer into the middle of the frame whose bytes read as a frame's header,
    // as a current item left from before the buffer moved.
    score.SetCurrent (1, 2, -1);
    score.GetCurrentPos().item = PlantRecordHeader (Frame(), 40, ItemType::kGuitarFrame, CGuitarFrame::kSize);
    handler (cmd::EditChordFrame, -1);
    EXPECT_EQ (shown, 0);
}
} // namespace

#include "panels/ChordPanel.h"
#include "panels/PaletteCommands.h"

namespace
{
TEST_F (ChordFrameDlgTest, TheFrameViewEditsLibraryFrames)
{
    const auto folder = juce::File::createTempFile ("chordlib");
    folder.createDirectory();
    auto& lib = GuitarLib();
    lib.userFileOverride = folder.getChildFile ("UserChords.xml");
    lib.builtInFileOverride = folder.getChildFile ("Chords.xml");
    CChordPanel panel;
    const auto count = lib.frames.size();
    MakeFrame (Panels().currentChord);
    answer = [] (CGuitarFrameDlg& d)
    {
        Press (d, 0, 1);
        d.buttonClicked (&d.doneButton);
        return 1;
    };
    // A cell past the list: a new frame for the current chord is added and saved.
    ASSERT_TRUE (panel.frames.EditFrame (-1, {}));
    ASSERT_EQ (lib.frames.size(), count + 1);
    EXPECT_EQ (lib.frames.back().fretPos[5], 1);
    EXPECT_EQ (lib.frames.back().isDefault, 0);
    EXPECT_TRUE (lib.userFileOverride.existsAsFile());
    // Cancel leaves the library entry as it was.
    answer = [] (CGuitarFrameDlg& d)
    {
        Press (d, 0, 3);
        d.buttonClicked (&d.cancelButton);
        return 0;
    };
    EXPECT_FALSE (panel.frames.EditFrame ((int) count, {}));
    EXPECT_EQ (lib.frames.back().fretPos[5], 1);
    EXPECT_EQ (score.GetUndoCount(), 0) << "library edits make no undo step";
    lib.userFileOverride = lib.builtInFileOverride = juce::File();
    folder.deleteRecursively();
}
} // namespace

#include "edit/ScoreContextCommands.h"

namespace
{
TEST_F (ChordFrameDlgTest, ChangeChordTakesALibraryFrameAndIgnoresIndicesOutsideIt)
{
    auto& lib = GuitarLib();
    CGuitarFrame entry {};
    MakeFrame (entry);
    entry.root = 9;
    entry.fretPos[0] = 3;
    entry.SetText ("Am7");
    lib.frames.push_back (entry);
    const int n = (int) lib.frames.size() - 1;
    score.GetSelection().SelectCell (1, 2);
    Frame().SetSelected (true);
    score.SetCurrent (1, 2, -1);
    ASSERT_EQ (score.GetSelection().GetSelectedCellCount(), 1);
    const auto before = ScoreXml (score);
    // The frame view sends -1 for an empty cell; past the library is no entry either.
    for (int bad : {-1, n + 1, 1 << 20})
    {
        EXPECT_FALSE (ApplyChordToScore (score, bad, false, false)) << bad;
        EXPECT_EQ (ScoreXml (score), before);
    }
    ASSERT_TRUE (ApplyChordToScore (score, n, false, false));
    EXPECT_EQ (Frame().root, 9);
    EXPECT_EQ (Frame().fretPos[0], 3);
    EXPECT_EQ (Frame().GetText(), "Am7");
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Change Chord");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // Without a selected frame nothing changes.
    Frame().SetSelected (false);
    EXPECT_FALSE (ApplyChordToScore (score, n, false, false));
}
} // namespace
