// The graphic editor: snapping, the piano-roll lane's geometry and gestures as undo steps,
// the data lane, the piano keys and the shared zoom.

#include "views/ViewsFixture.h"

#include "edit/UndoList.h"
#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "items/Tempo.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/Pedal.h"
#include "items/Pitch.h"
#include "items/Symbol.h"
#include "exchange/MusicXmlReader.h"
#include "model/Bar.h"
#include "model/FakePlaybackLink.h"
#include "model/PlaybackLink.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "platform/Fonts.h"
#include "support/Screenshots.h"
#include "settings/AppearancePrefs.h"
#include "support/TestData.h"
#include "views/GraphicEditor.h"
#include "widgets/ComboFillers.h"
#include "widgets/ToolbarIcons.h"

using namespace kantorel;
using kantorel::test::MouseAt;
using kantorel::test::ViewsTest;

namespace
{
// A press, moves through the points and a release at the last one.
void Gesture (juce::Component& c, std::initializer_list<juce::Point<int>> points, juce::ModifierKeys mods = {},
              int clicks = 1)
{
    const auto first = *points.begin();
    c.mouseDown (MouseAt (c, first, mods, clicks));
    juce::Point<int> last = first;
    for (auto p : points)
        if (p != first)
        {
            c.mouseDrag (MouseAt (c, p, mods, clicks, first));
            last = p;
        }
    c.mouseUp (MouseAt (c, last, mods, clicks, first));
}

CRawNote* FirstNote (CScore& score, int track, int bar)
{
    auto* cell = score.GetTrkBar (track, bar);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (IsNote (i->type))
            return static_cast<CRawNote*> (i);
    return nullptr;
}

int CountNotes (CScore& score, int track, int bar)
{
    int n = 0;
    auto* cell = score.GetTrkBar (track, bar);
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        n += IsNote (i->type) ? 1 : 0;
    return n;
}

class GraphicEditorTest : public ViewsTest
{
protected:
    // A corpus score shown in the open editor, its first track current.
    void ShowCorpus (CScore& real, const char* name)
    {
        const auto file = test::corpusDir().getChildFile ("musicxml-testsuite").getChildFile (name);
        ASSERT_EQ (ImportMusicXml (real, file), kImportOk);
        real.MakeCurrent();
        real.Relayout();
        real.SetCurrent (0, 0, 0);
        Model().shownScore = &real;
        LinearViews().rowHeights.assign ((size_t) real.GetTracks().Count(), LinearViews().trackHeight);
        editor->Refresh();
        editor->resized();
    }
    // The notes and rests of voice 0 in a cell follow one another from clock 0 to the
    // measure's end.
    static void ExpectVoiceFillsItsMeasure (CTrkBar& cell, int length)
    {
        int end = 0;
        for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
            if (IsNoteOrRest (i->type) && i->GetVoice() == 0)
            {
                EXPECT_EQ ((int) i->clock, end) << "the voice runs on without gaps or overlaps";
                end = static_cast<const CRawHead&> (*i).GetEndClock();
            }
        EXPECT_EQ (end, length);
    }
    std::unique_ptr<CGraphicEditor> editor;
    test::CFakePlaybackLink link;

    // Piano roll over the data lane, zoom 20: a bar is 192 pixels from x = 2; the note of
    // bar 0 (clock 480, a quarter, pitch 48) spans x 50..98 at y (127 - 48) x 14.
    void Open (int tracks = 1, int bars = 4)
    {
        Build (tracks, bars);
        SetPlaybackLink (&link);
        editor = std::make_unique<CGraphicEditor>();
        editor->playing = false;
        editor->setSize (1200, 600);
        editor->info.SetPianoRoll (true);
        editor->resized();
    }
    CPianoLane& Piano() { return editor->window.pianoLane; }
    CDataLane& Data() { return editor->window.dataLane; }
    TGraphicSettings& Settings() { return editor->info.settings; }
    static constexpr int kNoteY = (127 - 48) * 14 + 7;
    int Steps() const { return score.GetUndoCount(); }
    juce::String UndoName() { return CUndoList (score).GetUndoText(); }
    // Undo gives the XML from before, redo the XML from after.
    void ExpectUndoRedo (const juce::String& before)
    {
        const auto after = test::ScoreXml (score);
        EXPECT_NE (before, after);
        CUndoList (score).Undo();
        EXPECT_EQ (test::ScoreXml (score), before);
        CUndoList (score).Redo();
        EXPECT_EQ (test::ScoreXml (score), after);
    }
    int Sounded() const
    {
        int n = 0;
        for (const auto& s : link.sent)
            n += s.kind == "short" && s.c > 0 ? 1 : 0;
        return n;
    }
    void TearDown() override
    {
        editor.reset();
        SetPlaybackLink (nullptr);
        GraphicEditors().Reset();
        ViewsTest::TearDown();
    }
};
} // namespace

TEST (GraphicSettings, QuantizeDeltaRoundsTheMagnitude)
{
    struct Case
    {
        int index;
        bool enable, triplets;
        int grid, delta, expected;
    };
    for (const Case& c : {Case {3, false, false, 3, 250, 250}, Case {3, true, false, 3, 250, 240},
                          Case {7, false, true, 3, 250, 320}, Case {3, true, false, 3, -250, -240},
                          Case {3, true, false, 3, 119, 0}, Case {3, true, false, 3, 120, 0},
                          Case {3, true, false, 3, 121, 240}, Case {3, true, false, 3, -121, -240},
                          Case {0, true, false, 3, 959, 0}, Case {6, true, false, 3, 16, 30}})
    {
        TGraphicSettings s;
        s.quantizeIndex = c.index;
        s.enableQuantize = c.enable;
        s.triplets = c.triplets;
        s.gridIndex = c.grid;
        EXPECT_EQ (s.QuantizeDelta (c.delta), c.expected) << c.index << " " << c.delta;
    }
    TGraphicSettings s;
    s.triplets = true;
    EXPECT_EQ (s.GetGridStep(), 160);
    EXPECT_EQ (GetGridValueName (4), "1/16");
}

TEST_F (GraphicEditorTest, PianoRowsAndTheFirstShowingCentresMiddleC)
{
    Open();
    EXPECT_EQ (Piano().getHeight(), 1792);
    for (auto [y, pitch] : {std::pair {0, 127}, {13, 127}, {14, 126}, {1778, 0}, {1791, 0}, {-1, 128}})
        EXPECT_EQ (Piano().YToValue (y), pitch) << y;
    const int H = editor->window.pianoViewport.getHeight();
    EXPECT_EQ (editor->window.pianoViewport.getViewPositionY(), std::max (0, 14 * 67 - H / 2));
    EXPECT_EQ (editor->info.keys.scrollOffset, editor->window.pianoViewport.getViewPositionY());
    // Later switches keep what the user scrolled to.
    editor->window.SetPianoScroll (300);
    editor->info.SetPianoRoll (false);
    editor->info.SetPianoRoll (true);
    EXPECT_EQ (editor->window.pianoViewport.getViewPositionY(), 300);
    EXPECT_EQ (PlainPitchName (60), "C3");
}

TEST_F (GraphicEditorTest, AClickSelectsWithoutAStep)
{
    Open();
    Gesture (Piano(), {{74, kNoteY}});
    EXPECT_TRUE (FirstNote (score, 0, 0)->Head (0).IsSelected());
    EXPECT_EQ (Steps(), 0);
    EXPECT_EQ (score.GetCurrentTask(), nullptr);
    EXPECT_GT (score.GetSelection().itemCount, 0) << score.GetSelection().firstBar << " " << score.GetSelection().lastBar;
    // A click on empty space clears; ctrl on the selected head deselects it.
    Gesture (Piano(), {{150, 40}});
    EXPECT_FALSE (FirstNote (score, 0, 0)->Head (0).IsSelected());
    Gesture (Piano(), {{74, kNoteY}});
    Gesture (Piano(), {{74, kNoteY}}, juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (FirstNote (score, 0, 0)->Head (0).IsSelected());
    EXPECT_EQ (Steps(), 0);
}

TEST_F (GraphicEditorTest, BandSelectsTheNotesItMeets)
{
    Open (1, 4);
    Gesture (Piano(), {{40, kNoteY - 30}, {60, kNoteY + 30}});
    EXPECT_TRUE (FirstNote (score, 0, 0)->Head (0).IsSelected());
    EXPECT_FALSE (FirstNote (score, 0, 2)->Head (0).IsSelected());
    EXPECT_EQ (Steps(), 0);
}

TEST_F (GraphicEditorTest, DragsAreOneNamedStepThatUndoesExactly)
{
    struct Case
    {
        const char* name;
        int pressX, toX, toY;
        int offset, length, pitch;
    };
    // Middle third moved sideways: a time move of 480 clocks; left third: the start;
    // right third: the end; middle third moved up two rows: two semitones.
    for (const Case& c : {Case {"Drag Note Time", 74, 122, kNoteY, 480, 480, 48},
                          Case {"Drag Note Time", 52, 76, kNoteY, 240, 240, 48},
                          Case {"Drag Note Time", 95, 143, kNoteY, 0, 960, 48},
                          Case {"Drag Note Pitch", 74, 74, kNoteY - 28, 0, 480, 50}})
    {
        Open();
        const auto before = test::ScoreXml (score);
        Gesture (Piano(), {{c.pressX, kNoteY}, {c.toX, c.toY}});
        EXPECT_EQ (Steps(), 1) << c.pressX;
        EXPECT_EQ (UndoName(), juce::String ("Undo ") + c.name) << c.pressX;
        auto* note = FirstNote (score, 0, 0);
        EXPECT_EQ (note->Head (0).offsetTime, c.offset) << c.pressX;
        EXPECT_EQ (note->Head (0).clocks, c.length) << c.pressX;
        EXPECT_EQ (note->Head (0).pitch, c.pitch) << c.pressX;
        ExpectUndoRedo (before);
        TearDown();
    }
}

TEST_F (GraphicEditorTest, APitchDraggedOffTheScaleShowsItsAccidentalOnTheStaff)
{
    // C3 dragged up one row is C sharp: the score shows the sharp (the head kept the C
    // position without one, so the page read C); dragged back, the sign goes again.
    Open();
    Gesture (Piano(), {{74, kNoteY}, {74, kNoteY - 14}});
    auto* note = FirstNote (score, 0, 0);
    ASSERT_NE (note, nullptr);
    EXPECT_EQ (note->Head (0).pitch, 49);
    EXPECT_EQ (note->Head (0).GetAccidental(), kAccSharp);
    EXPECT_TRUE (note->Head (0).ShowAcc());
    Gesture (Piano(), {{74, kNoteY - 14}, {74, kNoteY}});
    note = FirstNote (score, 0, 0);
    EXPECT_EQ (note->Head (0).pitch, 48);
    EXPECT_FALSE (note->Head (0).ShowAcc() && note->Head (0).GetAccidental() != kAccNone);
}

TEST_F (GraphicEditorTest, LongDragsStayInsideTheHeadFields)
{
    Open (1, 400);
    // The end dragged far right stops at the 16-bit length; the start dragged far left
    // stops at the score's first clock.
    Gesture (Piano(), {{95, kNoteY}, {40000, kNoteY}});
    EXPECT_EQ (FirstNote (score, 0, 0)->Head (0).clocks, 32767);
    Gesture (Piano(), {{52, kNoteY}, {-5000, kNoteY}});
    auto* note = FirstNote (score, 0, 0);
    EXPECT_EQ (note->GetClock() + note->Head (0).offsetTime, 0);
    EXPECT_GE (note->Head (0).clocks, 10);
    // Shortening below 10 clocks leaves 10.
    Open (1, 4);
    Gesture (Piano(), {{95, kNoteY}, {20, kNoteY}});
    EXPECT_EQ (FirstNote (score, 0, 0)->Head (0).clocks, 10);
}

TEST_F (GraphicEditorTest, CtrlDuplicatesAndTheCopyMoves)
{
    Open();
    const auto before = test::ScoreXml (score);
    Gesture (Piano(), {{74, kNoteY}});
    Gesture (Piano(), {{74, kNoteY}, {122, kNoteY}}, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ (CountNotes (score, 0, 0), 2);
    int moved = 0, stayed = 0;
    for (auto* i = score.GetTrkBar (0, 0)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, 0)->Items().NextLive (i))
        if (IsNote (i->type))
        {
            auto& n = *static_cast<CRawNote*> (i);
            (n.Head (0).offsetTime == 480 && n.Head (0).IsSelected() ? moved : stayed) += 1;
        }
    EXPECT_EQ (moved, 1);
    EXPECT_EQ (stayed, 1);
    EXPECT_EQ (Steps(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (CountNotes (score, 0, 0), 1);
}

TEST_F (GraphicEditorTest, DrawToolInsertsANotatedNote)
{
    Open();
    Settings().tool = TGraphicSettings::kDraw;
    Settings().autoTranscribe = false;
    const auto before = test::ScoreXml (score);
    const int y = (127 - 60) * 14 + 5;
    Gesture (Piano(), {{194 + 96, y}});
    EXPECT_EQ (Steps(), 1);
    EXPECT_EQ (UndoName(), "Undo Insert note");
    bool found = false;
    for (auto* i = score.GetTrkBar (0, 1)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, 1)->Items().NextLive (i))
        if (i->type == ItemType::kNote && static_cast<CRawNote*> (i)->Head (0).pitch == 60)
            found = true;
    EXPECT_TRUE (found);
    // The check box keeps its state.
    EXPECT_FALSE (Settings().autoTranscribe);
    ExpectUndoRedo (before);
    // A press above pitch 127 (or dragged far off) inserts nothing and leaves no step.
    Gesture (Piano(), {{500, -5}, {900, -900}});
    EXPECT_EQ (Steps(), 1);
    EXPECT_EQ (score.GetCurrentTask() == nullptr || score.GetCurrentTask() == CUndoList (score).GetTaskAt (0), true);
}

// A click of the draw tool enters the info panel's value at the snapped clock of the
// click, at velocity 64, sounding the tool state's share of the value; the undo step
// holds the cell as it was.
TEST_F (GraphicEditorTest, TheDrawToolEntersTheInfoPanelsValueAtVelocity64)
{
    Open();
    Settings().tool = TGraphicSettings::kDraw;
    Settings().enableQuantize = true;
    Settings().autoTranscribe = false; // an inserted note is notated all the same
    const int y = (127 - 60) * 14 + 5;
    const auto noteAt60 = [this] (int bar) -> CRawNote*
    {
        auto* cell = score.GetTrkBar (0, bar);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == ItemType::kNote && static_cast<CRawNote*> (i)->Head (0).pitch == 60)
                return static_cast<CRawNote*> (i);
        return nullptr;
    };
    struct Case
    {
        const char* what;
        int percent;
        bool dotted;
        int clocks; // the head's sounding length
    };
    const Case cases[] = {
        {"a quarter at 90 percent", 90, false, 432},
        {"a quarter at the full value", 100, false, 480},
        {"a dotted quarter at the full value", 100, true, 720},
        {"the shortest share", 1, false, 5},
    };
    const int size = editor->info.noteBox.CellSize();
    const auto dotCell = editor->info.noteBox.getPosition()
                       + juce::Point<int> ((8 % CGrNoteBox::kColumns) * size + size / 2, (8 / CGrNoteBox::kColumns) * size + size / 2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ToolState().durationPercent = c.percent;
        if (c.dotted != (editor->info.GetInsertToolState().dots == 1))
            editor->info.mouseDown (MouseAt (editor->info, dotCell));
        ASSERT_EQ (editor->info.GetInsertToolState().dots, c.dotted ? 1 : 0);
        score.ClearUndoList();
        const auto before = test::ScoreXml (score);
        const int steps = Steps();
        // With quantize on, in an empty measure: bar 1 starts at x 194; 96 pixels on is clock 960.
        Gesture (Piano(), {{194 + 96, y}});
        EXPECT_EQ (Steps(), steps + 1);
        EXPECT_EQ (UndoName(), "Undo Insert note");
        auto* note = noteAt60 (1);
        ASSERT_NE (note, nullptr);
        EXPECT_EQ (note->GetClock(), 960);
        EXPECT_EQ (note->Head (0).onVelocity, 64);
        EXPECT_EQ (note->Head (0).clocks, c.clocks);
        EXPECT_EQ (note->GetNumDots(), c.dotted ? 1 : 0);
        ExpectUndoRedo (before);
        CUndoList (score).Undo();
        EXPECT_EQ (noteAt60 (1), nullptr);
    }
    // The page's note tool is left as it was.
    EXPECT_EQ (ToolState().dots, 0);
}

TEST_F (GraphicEditorTest, EraseIsOneStepAndNothingErasedIsNone)
{
    Open (1, 4);
    Settings().tool = TGraphicSettings::kErase;
    Gesture (Piano(), {{150, 20}, {180, 40}});
    EXPECT_EQ (Steps(), 0);
    EXPECT_EQ (score.GetCurrentTask(), nullptr);
    const auto before = test::ScoreXml (score);
    Gesture (Piano(), {{10, kNoteY - 20}, {500, kNoteY + 20}});
    EXPECT_EQ (Steps(), 1);
    EXPECT_EQ (UndoName(), "Undo Erase Note");
    EXPECT_EQ (CountNotes (score, 0, 0), 0);
    EXPECT_EQ (CountNotes (score, 0, 2), 0);
    ExpectUndoRedo (before);
}

TEST_F (GraphicEditorTest, PianoKeysSoundOncePerPitchAndSelectOnDoubleClick)
{
    Open (1, 4);
    auto& keys = editor->info.keys;
    keys.scrollOffset = 0;
    EXPECT_EQ (keys.PitchAt (0), 127);
    keys.scrollOffset = 840;
    EXPECT_EQ (keys.PitchAt (0), 67);
    link.sent.clear();
    // A glissando over three rows: three pitches sound, each silenced once.
    keys.mouseDown (MouseAt (keys, {10, 5}));
    keys.mouseDrag (MouseAt (keys, {10, 8}, {}, 1, {10, 5}));
    keys.mouseDrag (MouseAt (keys, {10, 20}, {}, 1, {10, 5}));
    keys.mouseDrag (MouseAt (keys, {10, 34}, {}, 1, {10, 5}));
    keys.mouseUp (MouseAt (keys, {10, 34}, {}, 1, {10, 5}));
    EXPECT_EQ (Sounded(), 3);
    int offs = 0;
    for (const auto& s : link.sent)
        offs += s.kind == "short" && s.c == 0 ? 1 : 0;
    EXPECT_EQ (offs, 3);
    // A double click on pitch 48 selects the track's notes of that pitch.
    keys.scrollOffset = 0;
    keys.mouseDown (MouseAt (keys, {10, (127 - 48) * 14 + 3}, {}, 2));
    keys.mouseUp (MouseAt (keys, {10, (127 - 48) * 14 + 3}, {}, 2));
    EXPECT_TRUE (FirstNote (score, 0, 0)->Head (0).IsSelected());
    EXPECT_TRUE (FirstNote (score, 0, 2)->Head (0).IsSelected());
}

TEST_F (GraphicEditorTest, DataLaneValuesAtY)
{
    Open();
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131); // bottom 128: one value per pixel
    struct Case
    {
        int type, y, value;
    };
    for (const Case& c : {Case {0, 128, 0}, Case {1, 0, 127}, Case {1, 64, 64}, Case {2, 128, -8192}, Case {2, 0, 8191},
                          Case {2, 64, 0}, Case {2, 63, 128}, Case {4, 128, 20}, Case {4, 0, 300}})
    {
        Settings().dataType = c.type;
        EXPECT_EQ (lane.YToValue (c.y), c.value) << c.type << " at " << c.y;
    }
    // A collapsed lane has no values and takes no gesture.
    lane.setSize (lane.getWidth(), 1);
    Settings().dataType = 1;
    EXPECT_EQ (lane.YToValue (0), 0);
    Settings().tool = TGraphicSettings::kDraw;
    Gesture (lane, {{10, 0}, {300, 0}});
    EXPECT_EQ (Steps(), 0);
}

TEST_F (GraphicEditorTest, DrawingControllersReplacesWhatIsThereInOneStep)
{
    Open (1, 4);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 1;
    Settings().controller = 7;
    Settings().tool = TGraphicSettings::kDraw;
    Settings().drawShape = 1; // straight line
    const auto before = test::ScoreXml (score);
    // Across the whole of bar 1 (x 194..386): the four old values go, one per 1/8 comes.
    Gesture (lane, {{194, 100}, {385, 100}});
    EXPECT_EQ (Steps(), 1);
    EXPECT_EQ (UndoName(), "Undo Insert Data");
    int count = 0;
    for (auto* i = score.GetTrkBar (0, 1)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, 1)->Items().NextLive (i))
        if (i->type == CData::kController)
        {
            ++count;
            EXPECT_EQ (static_cast<CData*> (i)->GetValue(), 28);
        }
    EXPECT_EQ (count, 8);
    ExpectUndoRedo (before);
    // Erasing them is one step; erasing where nothing is leaves none.
    Settings().tool = TGraphicSettings::kErase;
    Gesture (lane, {{600, 10}, {700, 100}});
    EXPECT_EQ (Steps(), 1);
    Gesture (lane, {{190, 0}, {390, 128}});
    EXPECT_EQ (Steps(), 2);
    EXPECT_EQ (UndoName(), "Undo Erase Data");
}

TEST_F (GraphicEditorTest, VelocityDrawAndDrag)
{
    Open (1, 4);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 0;
    Settings().tool = TGraphicSettings::kDraw;
    Settings().drawShape = 1;
    const auto before = test::ScoreXml (score);
    Gesture (lane, {{10, 28}, {500, 28}});
    EXPECT_EQ (UndoName(), "Undo Set Velocity");
    EXPECT_EQ (FirstNote (score, 0, 0)->Head (0).onVelocity, 100);
    EXPECT_EQ (FirstNote (score, 0, 2)->Head (0).onVelocity, 100);
    ExpectUndoRedo (before);
    // The stalk of the note at x 50 dragged to the top: clamped at 127, one step.
    Settings().tool = TGraphicSettings::kSelect;
    Gesture (lane, {{51, 60}, {51, -300}});
    EXPECT_EQ (FirstNote (score, 0, 0)->Head (0).onVelocity, 127);
    EXPECT_EQ (UndoName(), "Undo Drag Note Velocity");
}

TEST_F (GraphicEditorTest, DataDraggedOutOfItsBarMovesOrIsClamped)
{
    Open (1, 4);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 1;
    Settings().controller = 7;
    auto& cell = *score.GetTrkBar (0, 1);
    // The value at clock 1440 (value 100, y 28) dragged right by a bar: into bar 2.
    const int x = 194 + 144;
    const auto before = test::ScoreXml (score);
    Gesture (lane, {{x, 28}, {x + 192, 28}});
    EXPECT_EQ (UndoName(), "Undo Drag Data Value");
    int inNext = 0;
    for (auto* i = score.GetTrkBar (0, 2)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, 2)->Items().NextLive (i))
        inNext += i->type == CData::kController ? 1 : 0;
    EXPECT_EQ (inNext, 1);
    (void) cell;
    ExpectUndoRedo (before);
    // Dragged before the first bar: it stays in bar 0's range.
    CUndoList (score).Undo();
    Gesture (lane, {{194, 118}, {194 - 600, 118}});
    for (int b = 0; b < 2; ++b)
        for (auto* i = score.GetTrkBar (0, b)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, b)->Items().NextLive (i))
            if (i->type == CData::kController)
            {
                EXPECT_GE (i->GetClock(), 0);
            }
}

TEST_F (GraphicEditorTest, ZoomKeepsThePositionAndClamps)
{
    Open (1, 200);
    auto& vp = editor->viewport;
    vp.SetZoom (4);
    EXPECT_EQ (vp.GetZoom(), 5);
    vp.SetZoom (201);
    EXPECT_EQ (vp.GetZoom(), 200);
    EXPECT_EQ (LinearViews().zoom, 200);
    // A bar running past the right edge scrolls so that one bar width shows before it.
    vp.SetZoom (20);
    vp.setViewPosition (0, 0);
    vp.ScrollToBar (50);
    EXPECT_EQ (vp.getViewPositionX(), (int) (LinearViews().bars[50].x - LinearViews().bars[50].width));
    // Without bars a zoom keeps the position.
    CScore empty;
    Model().shownScore = &empty;
    vp.SetZoom (30);
    EXPECT_EQ (vp.GetZoom(), 30);
    Model().shownScore = &score;
    // The row height is clamped.
    vp.SetVerticalZoom (7);
    EXPECT_EQ (Settings().rowHeight, 8);
    vp.SetVerticalZoom (21);
    EXPECT_EQ (Settings().rowHeight, 20);
}

TEST_F (GraphicEditorTest, PlayLinesComeAndGo)
{
    Open();
    editor->window.SetPlayPosition (1, 960);
    EXPECT_TRUE (Piano().HasPlayLine());
    EXPECT_TRUE (Data().HasPlayLine());
    editor->window.SetPlayPosition (-1, 0);
    EXPECT_FALSE (Piano().HasPlayLine());
    EXPECT_FALSE (Data().HasPlayLine());
}

TEST_F (GraphicEditorTest, InfoPanelMenusAndKeys)
{
    Open();
    auto& info = editor->info;
    info.ChooseGrid (5);
    EXPECT_EQ (Settings().gridIndex, 4);
    info.ChooseGrid (8);
    EXPECT_TRUE (Settings().triplets);
    info.ChooseQuantize (8);
    EXPECT_EQ (Settings().quantizeIndex, 7);
    info.ChooseQuantize (9);
    EXPECT_TRUE (Settings().enableQuantize);
    info.ChooseDataType (1000 + 11); // controller 10
    EXPECT_EQ (Settings().dataType, 1);
    EXPECT_EQ (Settings().controller, 10);
    EXPECT_TRUE (info.controllerCombo.isVisible());
    // The combo, and the menu's list, name the controllers the voice's MIDI output knows.
    EXPECT_EQ (info.controllerCombo.getSelectedId(), 11);
    EXPECT_EQ (info.controllerCombo.getText(), "10 " + StandardControllerName (10));
    EXPECT_TRUE (StandardControllerName (10).isNotEmpty());
    info.ChooseDataType (3);
    EXPECT_FALSE (info.controllerCombo.isVisible());
    EXPECT_EQ (info.dataTypeButton.getButtonText(), "Pitch Bend");
    // The fourth tool lights no button.
    info.SetTool (TGraphicSettings::kFourth);
    for (auto& b : info.toolButtons)
        EXPECT_FALSE (b->getToggleState());
    // Note keys pick palette cells.
    EXPECT_TRUE (info.HandleKey (juce::KeyPress ('8')));
    EXPECT_EQ (Settings().noteCell, 3);
    EXPECT_EQ (Settings().NoteDurationIndex(), 4);
    EXPECT_FALSE (info.HandleKey (juce::KeyPress ('z')));
}

TEST_F (GraphicEditorTest, HeldArrowLeavesOneNudge)
{
    Open (1, 4);
    Gesture (Piano(), {{74, kNoteY}});
    ASSERT_GT (score.GetSelection().itemCount, 0);
    const juce::KeyPress right (juce::KeyPress::rightKey);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (editor->window.NudgeKey (right));
        juce::Thread::sleep (120);
    }
    EXPECT_EQ (Steps(), 1);
    EXPECT_EQ (UndoName(), "Undo Nudge");
    // Each step plays the selected heads one grid step later; the written clock stays.
    const int step = Settings().GetGridStep();
    ASSERT_GT (step, 0);
    int nudged = 0;
    for (int b = 0; b < score.GetBars().Count(); ++b)
        if (auto* cell = score.GetTrkBar (0, b); cell != nullptr && cell->HasBuffer())
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == ItemType::kNote && i->Ops().IsSelected (*i))
                {
                    EXPECT_EQ (static_cast<CRawNote*> (i)->Head (0).offsetTime, 4 * step);
                    ++nudged;
                }
    EXPECT_EQ (nudged, 1);
    const juce::KeyPress left (juce::KeyPress::leftKey);
    juce::Thread::sleep (700);
    EXPECT_TRUE (editor->window.NudgeKey (left));
    EXPECT_EQ (Steps(), 2) << "a new press after the hold is a new step";
    // Without a selection the arrows go on.
    score.GetSelection().DeselectAll();
    score.GetSelection().CountItems();
    EXPECT_FALSE (editor->window.NudgeKey (right));
}

TEST_F (GraphicEditorTest, ScreenshotOfThePianoRollOverVelocities)
{
    Open (1, 8);
    Settings().dataType = 0;
    editor->window.pianoViewport.setViewPosition (0, 14 * 60);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    test::SaveScreenshot (image, "graphic-editor-piano-roll");
    EXPECT_EQ (image.getWidth(), 1200);
}

TEST_F (GraphicEditorTest, StaffViewFitsTheStavesAndReadsPitches)
{
    Open (1, 4);
    editor->info.SetPianoRoll (false);
    auto& lane = editor->window.staffLane;
    ASSERT_TRUE (lane.isVisible());
    // One staff at the default zoom: its middle line in the lane's middle.
    lane.LayoutStaves();
    EXPECT_EQ (lane.Space(), 11);
    EXPECT_EQ (lane.StaffY (0), lane.getHeight() / 2);
    score.GetTracks()[0].trackType = 1;
    score.GetTracks()[0].key = 10; // A major
    if (auto* staff = score.GetTrkBar (0, 0)->GetStaff())
        staff->SetKey (10);
    platform::registerBundledFonts(); // the music font of a program start
    FirstNote (score, 0, 0)->Head (0).SetAccidental (kAccSharp);
    FirstNote (score, 0, 0)->Head (0).SetShowAcc (true);
    editor->repaint();
    test::SaveScreenshot (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "graphic-editor-staff-view.png");
    // A grand staff in a low lane shrinks the space one pixel at a time, never below 2.
    score.GetTracks()[0].trackType = 1;
    lane.setSize (lane.getWidth(), 100);
    lane.LayoutStaves();
    EXPECT_LT (lane.Space(), 11);
    EXPECT_GE (lane.Space(), 2);
    EXPECT_EQ (lane.StaffCount(), score.GetTracks()[0].GetNumStaves());
    lane.setSize (lane.getWidth(), 10);
    lane.LayoutStaves();
    EXPECT_EQ (lane.Space(), 2);
    EXPECT_EQ (Settings().staffSpace, 2);
    // Every answer of the pitch mapping lies in 0..127.
    for (int y = -500; y < 600; y += 7)
    {
        int staff = -1;
        const int pitch = lane.YToPitch (y, staff);
        EXPECT_GE (pitch, 0);
        EXPECT_LE (pitch, 127);
        EXPECT_GE (staff, 0);
    }
    // Pitch 60 is "C3" here whatever the middle-C preference says.
    EXPECT_EQ (PlainPitchName (60), "C3");
}

TEST_F (GraphicEditorTest, NothingToShowIsNoFault)
{
    // No score, then a score without bars: painting, presses and keys do nothing.
    editor = std::make_unique<CGraphicEditor>();
    editor->setSize (800, 400);
    editor->info.SetPianoRoll (true);
    auto& piano = editor->window.pianoLane;
    Gesture (piano, {{10, 10}, {50, 50}});
    (void) editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    CScore empty;
    Model().shownScore = &empty;
    editor->Refresh();
    Gesture (piano, {{10, 10}, {50, 50}});
    Gesture (editor->window.dataLane, {{10, 10}, {50, 50}});
    EXPECT_FALSE (editor->window.NudgeKey (juce::KeyPress (juce::KeyPress::leftKey)));
    editor->viewport.SetZoom (50);
    editor->viewport.ScrollToBar (3);
    // Before any layout the window has no height: the data-lane toggle changes nothing.
    editor->window.setSize (0, 0);
    editor->window.handleCommandMessage (1000);
    EXPECT_EQ (editor->window.splitPercent, 60);
    (void) editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    Model().shownScore = nullptr;
}

TEST_F (GraphicEditorTest, AnUndoUnderTheGestureEndsIt)
{
    Open (1, 4);
    Gesture (Piano(), {{74, kNoteY}, {122, kNoteY}});
    ASSERT_EQ (Steps(), 1);
    const auto moved = test::ScoreXml (score);
    // Pressed on the moved note, then the move is undone while the button is held: the
    // drag that follows touches nothing and leaves no step.
    Piano().mouseDown (MouseAt (Piano(), {122, kNoteY}));
    CUndoList (score).Undo();
    const auto undone = test::ScoreXml (score);
    EXPECT_NE (undone, moved);
    Piano().mouseDrag (MouseAt (Piano(), {300, kNoteY}, {}, 1, {122, kNoteY}));
    Piano().mouseUp (MouseAt (Piano(), {300, kNoteY}, {}, 1, {122, kNoteY}));
    EXPECT_EQ (test::ScoreXml (score), undone);
    EXPECT_EQ (score.GetUndoIndex(), 0);
}

TEST_F (GraphicEditorTest, TempoIsDrawnDraggedAndErasedAsSteps)
{
    Open (1, 4);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 143); // bottom 140: two beats per minute a pixel
    Settings().dataType = 4;
    Settings().tool = TGraphicSettings::kDraw;
    const auto before = test::ScoreXml (score);
    const auto tempos = [&] (int bar)
    {
        std::vector<int> out;
        for (auto* i = score.GetBars()[bar].Items().FirstLive(); i != nullptr; i = score.GetBars()[bar].Items().NextLive (i))
            if (i->type == ItemType::kTempo && ! i->IsDeleted())
                out.push_back (static_cast<CTempo*> (i)->GetValue());
        return out;
    };
    // A click at the top of the lane: one mark of 300 beats per minute; at the bottom 20
    // is held at the lowest stored tempo.
    Gesture (lane, {{194, 0}});
    ASSERT_EQ (tempos (1), std::vector<int> {30000});
    EXPECT_EQ (UndoName(), "Undo Insert Data");
    ExpectUndoRedo (before);
    Gesture (lane, {{2, 140}});
    ASSERT_EQ (tempos (0), std::vector<int> {2000});
    // Dragged up by 20 pixels: 40 beats per minute more, one step.
    Settings().tool = TGraphicSettings::kSelect;
    const int y = (int) lane.ValueToY (*score.GetBars()[0].Items().FirstLive());
    Gesture (lane, {{2, y}, {2, y - 20}});
    EXPECT_EQ (UndoName(), "Undo Drag Tempo Value");
    EXPECT_EQ (tempos (0), std::vector<int> {6000});
    // Erased over bar 1: one step.
    Settings().tool = TGraphicSettings::kErase;
    Gesture (lane, {{190, 0}, {300, 140}});
    EXPECT_TRUE (tempos (1).empty());
    EXPECT_EQ (UndoName(), "Undo Erase Data");
    (void) editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

TEST_F (GraphicEditorTest, ControllerViewShowsAndDragsDynamics)
{
    Open (1, 4);
    test::TRecord r (ItemType::kDynamic, 960);
    auto& dyn = *static_cast<CDynamic*> (r.Bar());
    dyn.playType = 1;
    dyn.SetMidiController (7);
    dyn.SetMidiControllerValue (50);
    score.GetTrkBar (0, 2)->AddItem (dyn);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 1;
    Settings().controller = 7;
    const auto before = test::ScoreXml (score);
    // The dynamic at clock 960 of bar 2 (x 386 + 96), value 50 at y 78, dragged to y 28.
    Gesture (lane, {{482, 78}, {482, 60}, {482, 28}});
    EXPECT_EQ (UndoName(), "Undo Drag Controller Value");
    CDynamic* shown = nullptr;
    for (auto* i = score.GetTrkBar (0, 2)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, 2)->Items().NextLive (i))
        if (i->type == ItemType::kDynamic)
            shown = static_cast<CDynamic*> (i);
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->GetMidiControllerValue(), 100);
    ExpectUndoRedo (before);
    (void) editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

TEST_F (GraphicEditorTest, PressThirdsAndDiamondHeads)
{
    Open();
    // With diamond heads on a drum track every press moves; otherwise the thirds decide.
    for (bool drums : {false, true})
    {
        score.GetTracks()[0].trackType = drums ? 3 : 0;
        Settings().diamondHeads = drums;
        for (auto [x, expected] : {std::pair {52, "Drag Note Time"}, {74, "Drag Note Pitch"}, {95, "Drag Note Time"}})
        {
            Piano().mouseDown (MouseAt (Piano(), {x, kNoteY}));
            ASSERT_NE (Piano().RunningTask(), nullptr) << x;
            EXPECT_EQ (Piano().RunningTask()->GetName(), drums ? juce::String ("Drag Note Pitch") : juce::String (expected)) << x;
            Piano().mouseUp (MouseAt (Piano(), {x, kNoteY}));
            EXPECT_EQ (Steps(), 0);
        }
    }
}

TEST_F (GraphicEditorTest, WheelZoomsBothViewsAndTheSplitterToggles)
{
    Open (1, 100);
    std::vector<std::pair<int, int>> handed;
    GraphicEditors().services.linearZoomAndScroll = [&] (int zoom, int x) { handed.emplace_back (zoom, x); };
    auto& vp = editor->viewport;
    const juce::MouseWheelDetails up {0.0f, 0.5f, false, false, false};
    vp.mouseWheelMove (MouseAt (vp, {100, 100}, juce::ModifierKeys::ctrlModifier), up);
    EXPECT_EQ (vp.GetZoom(), 21);
    ASSERT_FALSE (handed.empty());
    EXPECT_EQ (handed.back().first, 21);
    // The plain vertical wheel does not scroll this viewport.
    const int x = vp.getViewPositionX();
    vp.mouseWheelMove (MouseAt (vp, {100, 100}), up);
    EXPECT_EQ (vp.getViewPositionX(), x);
    // The linear view's zoom and position are taken over without handing them back.
    handed.clear();
    vp.SetZoomAndScroll (40, 500);
    EXPECT_EQ (vp.GetZoom(), 40);
    EXPECT_EQ (vp.getViewPositionX(), 500);
    EXPECT_TRUE (handed.empty());
    // Toggling the data lane twice puts the splitter back.
    auto& window = editor->window;
    const int before = window.dataLane.getHeight();
    window.handleCommandMessage (1000);
    EXPECT_EQ (window.dataLane.getHeight(), 1);
    window.handleCommandMessage (1000);
    EXPECT_NEAR (window.dataLane.getHeight(), before, 2);
    GraphicEditors().services.linearZoomAndScroll = nullptr;
}

TEST_F (GraphicEditorTest, ControllerViewShowsAndDragsHairpinCurves)
{
    Open (1, 4);
    // A controller hairpin from the start of bar 2 (x 386) to the middle of bar 3 (x 674):
    // its seven values 20, 30 ... 80 lie 48 pixels apart.
    test::TRecord r (ItemType::kHairpin, 0);
    auto& pin = *static_cast<CHairpin*> (r.Bar());
    pin.playType = 1;
    pin.controller = 7;
    pin.SetEndPos (1, 512);
    for (int k = 0; k < 7; ++k)
        pin.values[k] = (int16_t) (20 + 10 * k);
    score.GetTrkBar (0, 2)->AddItem (pin);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 1;
    Settings().controller = 7;
    const auto hairpin = [&]() -> CHairpin*
    {
        for (auto* i = score.GetTrkBar (0, 2)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, 2)->Items().NextLive (i))
            if (i->type == ItemType::kHairpin)
                return static_cast<CHairpin*> (i);
        return nullptr;
    };
    {
        // Painted with only bar 3 in view, the curve from bar 2 still reaches it: the line
        // from point 5 (626, 58) to point 6 (674, 48) passes (650, 53).
        juce::Image image (juce::Image::ARGB, lane.getWidth(), lane.getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (600, 0, 100, lane.getHeight());
        lane.paint (g);
        EXPECT_NE (image.getPixelAt (650, 53), image.getPixelAt (650, 100));
    }
    CDataLane::TCurvePoint pts[CDataLane::kMaxCurvePoints];
    ASSERT_EQ (lane.CurvePoints (score, *hairpin(), CGraphicLane::LaneBar (score, 2), pts), 7);
    EXPECT_FLOAT_EQ (pts[0].x, 386.0f);
    EXPECT_FLOAT_EQ (pts[6].x, 674.0f);
    EXPECT_EQ (pts[3].value, 50);
    // The velocity view and another controller do not show it.
    Settings().controller = 11;
    EXPECT_EQ (lane.CurvePoints (score, *hairpin(), CGraphicLane::LaneBar (score, 2), pts), 0);
    Settings().dataType = 0;
    EXPECT_EQ (lane.CurvePoints (score, *hairpin(), CGraphicLane::LaneBar (score, 2), pts), 0);
    Settings().dataType = 1;
    Settings().controller = 7;

    // A middle point follows the pointer on either axis: one step that undoes exactly.
    auto before = test::ScoreXml (score);
    Gesture (lane, {{530, 78}, {540, 60}, {540, 28}});
    EXPECT_EQ (UndoName(), "Undo Drag Hairpin Value");
    EXPECT_EQ (hairpin()->values[3], 100);
    EXPECT_EQ (hairpin()->GetClock(), 0);
    ExpectUndoRedo (before);
    // The end dragged back into the hairpin's own bar keeps a quarter of it after the start.
    before = test::ScoreXml (score);
    Gesture (lane, {{674, 48}, {600, 48}, {390, 48}});
    EXPECT_EQ (hairpin()->endBar, 0);
    EXPECT_EQ (hairpin()->endSlot, 256);
    EXPECT_EQ (hairpin()->values[6], 80);
    ExpectUndoRedo (before);
    // Drawing controller values across it leaves the hairpin in the score.
    Settings().tool = TGraphicSettings::kDraw;
    Settings().drawShape = 1;
    Gesture (lane, {{380, 100}, {700, 100}});
    EXPECT_EQ (UndoName(), "Undo Insert Data");
    EXPECT_NE (hairpin(), nullptr);
    (void) editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

TEST_F (GraphicEditorTest, PedalCurvesGoDownLiftAtEachChangeAndComeUp)
{
    Open (1, 4);
    test::TRecord r (ItemType::kPedal, 0);
    auto& pedal = *static_cast<CPedal*> (r.Bar());
    pedal.endBar = 1;
    pedal.endSlot = 512;
    pedal.numMidPoints = 1;
    pedal.size = (uint16_t) (CBend::kFixedSize + CBend::kPointSize);
    *pedal.GetPoint (0) = {0, 0, 512, 0, 0, 0};
    score.GetTrkBar (0, 0)->AddItem (pedal);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 1;
    Settings().controller = 64;
    CBarItem* shown = nullptr;
    for (auto* i = score.GetTrkBar (0, 0)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, 0)->Items().NextLive (i))
        if (i->type == ItemType::kPedal)
            shown = i;
    ASSERT_NE (shown, nullptr);
    CDataLane::TCurvePoint pts[CDataLane::kMaxCurvePoints];
    // Down 10 clocks (1 pixel) before its start, up and down around the change point in
    // the middle of bar 0 (x 98), up before the middle of bar 1 (x 290).
    ASSERT_EQ (lane.CurvePoints (score, *shown, CGraphicLane::LaneBar (score, 0), pts), 4);
    const CDataLane::TCurvePoint want[] = {{1.0f, 127}, {97.0f, 0}, {99.0f, 127}, {289.0f, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (pts[k].x, want[k].x, 0.01f) << k;
        EXPECT_EQ (pts[k].value, want[k].value) << k;
    }
    Settings().controller = 7;
    EXPECT_EQ (lane.CurvePoints (score, *shown, CGraphicLane::LaneBar (score, 0), pts), 0);
    Settings().controller = 64;
    (void) editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

TEST_F (GraphicEditorTest, TheStaffHeaderAndValueScaleStayInTheColumnBesideTheLanes)
{
    Open (1, 4);
    platform::registerBundledFonts();
    editor->info.SetPianoRoll (false);
    auto& info = editor->info;
    auto& staff = editor->window.staffLane;
    auto& data = editor->window.dataLane;
    ASSERT_TRUE (staff.isVisible());
    ASSERT_TRUE (data.isVisible());
    // No control stands in either column.
    for (auto* lane : {(juce::Component*) &staff, (juce::Component*) &data})
        for (auto* child : info.getChildren())
        {
            if (child->isVisible() && child != &info.keys)
            {
                EXPECT_FALSE (child->getBounds().intersects (info.LaneColumn (*lane)))
                    << child->getName() << " " << child->getBounds().toString();
            }
        }
    // What the header and the scale add to the panel's own painting lies in their columns,
    // for a grand staff in C sharp major at the default space and at a wide one.
    const auto paintPanel = [&info]
    {
        juce::Image image (juce::Image::ARGB, info.getWidth(), info.getHeight(), true);
        juce::Graphics g (image);
        info.paint (g);
        return image;
    };
    const auto expectAddedOnlyInside = [&] (juce::Component& lane, const juce::Image& with, const juce::Image& without)
    {
        const auto column = info.LaneColumn (lane);
        int added = 0, outside = 0;
        for (int y = 0; y < with.getHeight(); ++y)
            for (int x = 0; x < with.getWidth(); ++x)
                if (with.getPixelAt (x, y) != without.getPixelAt (x, y))
                {
                    ++added;
                    outside += column.expanded (0, 6).contains (x, y) ? 0 : 1;
                }
        EXPECT_GT (added, 0);
        EXPECT_EQ (outside, 0) << column.toString();
    };
    score.GetTracks()[0].trackType = 1;
    score.GetTracks()[0].key = 14;
    ASSERT_EQ (GetKeyRow (14).count, 7);
    for (const int zoom : {11, 20})
    {
        Settings().staffZoom = zoom;
        staff.LayoutStaves();
        const auto both = paintPanel();
        staff.setVisible (false);
        const auto withoutHeader = paintPanel();
        staff.setVisible (true);
        expectAddedOnlyInside (staff, both, withoutHeader);
        data.setVisible (false);
        const auto withoutScale = paintPanel();
        data.setVisible (true);
        expectAddedOnlyInside (data, both, withoutScale);
    }
    test::SaveScreenshot (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                          "graphic-editor-staff-header-column.png");
}

TEST (GraphicInfoStaffHeader, KeySignaturesDrawTheirSigns)
{
    struct Case
    {
        int key, count, firstIndex;
        bool sharp;
    };
    const Case cases[] = {{0, 0, 0, false}, {3, 3, 0, false}, {7, 7, 0, false}, {10, 3, 0, true},
                          {14, 7, 0, true}, {-4, 0, 0, false}, {99, 0, 0, false}};
    for (const auto& c : cases)
    {
        TStaffHeaderSign signs[8];
        const int n = StaffHeaderAccidentals (c.key, signs);
        EXPECT_EQ (n, c.count) << c.key;
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (signs[i].index, i) << c.key;
            EXPECT_EQ (signs[i].sharp, c.sharp) << c.key;
        }
    }
    // The mixed key: B and E flat, then F sharp.
    TStaffHeaderSign signs[8];
    ASSERT_EQ (StaffHeaderAccidentals (kMixedKey, signs), 3);
    EXPECT_FALSE (signs[1].sharp);
    EXPECT_TRUE (signs[2].sharp);
    EXPECT_EQ (signs[2].index, 0);
}

TEST (GraphicInfoToolFaces, ToolIconsDrawAndCodesWithoutOneDrawNothing)
{
    const auto inked = [] (int code, bool& drew)
    {
        juce::Image image (juce::Image::ARGB, 30, 30, true);
        juce::Graphics g (image);
        drew = DrawToolbarIcon (g, code, {0.0f, 0.0f, 30.0f, 30.0f}, juce::Colours::black);
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return n;
    };
    for (int code : {0x2600, 0x2601, 0x2602})
    {
        bool drew = false;
        EXPECT_GT (inked (code, drew), 10) << code;
        EXPECT_TRUE (drew) << code;
    }
    for (int code : {0x2603, 0x2615, 0x25ff, 0x2618, -1})
    {
        bool drew = true;
        EXPECT_EQ (inked (code, drew), 0) << code;
        EXPECT_FALSE (drew) << code;
    }
}

TEST_F (GraphicEditorTest, ExpressionsShowUnderTheControllerTheyPlay)
{
    Open (1, 4);
    // An expression playing controller 7 keeps 8 (the number + 1); value 50 at clock 960 of
    // bar 2 lies at (482, 78).
    test::TRecord r (ItemType::kExpression, 960);
    auto& x = *static_cast<CExpression*> (r.Bar());
    x.SetKind (2);
    x.SetMidiController (8);
    x.SetMidiControllerValue (50);
    score.GetTrkBar (0, 2)->AddItem (x);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 1;
    struct Case
    {
        int controller;
        bool shown;
    };
    for (const auto& c : {Case {7, true}, Case {8, false}, Case {6, false}})
    {
        Settings().controller = c.controller;
        auto* hit = lane.HitTest ({482, 78});
        EXPECT_EQ (hit != nullptr && hit->type == ItemType::kExpression, c.shown) << c.controller;
    }
}

TEST_F (GraphicEditorTest, AnImportedScoresHairpinsShowInTheVelocityView)
{
    Open (1, 1);
    CScore real;
    const auto file = test::corpusDir().getChildFile ("musicxml-testsuite/33a-Spanners.xml");
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_EQ (ImportMusicXml (real, file), kImportOk);
    real.MakeCurrent();
    real.Relayout();
    real.SetCurrent (0, 0, 0);
    Model().shownScore = &real;
    LinearViews().rowHeights.assign ((size_t) real.GetTracks().Count(), LinearViews().trackHeight);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 0;
    int curves = 0;
    for (int b = 0; b < real.GetBars().Count(); ++b)
        if (auto* cell = real.GetTrkBar (0, b); cell != nullptr && cell->HasBuffer())
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == ItemType::kHairpin)
                {
                    CDataLane::TCurvePoint pts[CDataLane::kMaxCurvePoints];
                    const int n = lane.CurvePoints (real, *i, CGraphicLane::LaneBar (real, b), pts);
                    EXPECT_EQ (n, 7);
                    for (int k = 1; k < n; ++k)
                        EXPECT_GE (pts[k].x, pts[k - 1].x);
                    curves += n > 0 ? 1 : 0;
                }
    EXPECT_GT (curves, 0);
    editor->Refresh();
    editor->resized();
    test::SaveScreenshot (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), "graphic-editor-hairpins.png");
    Model().shownScore = &score;
}

TEST_F (GraphicEditorTest, UnderThePageViewTheLanesTakeThePagesWidthsAndZoom)
{
    Open (1, 6);
    score.SetScrollView (true, true);
    int pageZoom = 100, setZoom = -1, scrolledTo = -1;
    bool pageShown = true;
    auto& s = LinearViews().services;
    s.pageViewShown = [&] { return pageShown; };
    s.pageZoom = [&] { return pageZoom; };
    s.setPageZoom = [&] (int z) { setZoom = pageZoom = z; };
    s.scrollPageView = [&] (int x) { scrolledTo = x; };
    s.pageContentWidth = [] { return 5000; };
    ASSERT_TRUE (IsPageLinked (score));

    // Each bar as wide as on the scroll-view page, whatever the linear zoom.
    for (float zoom : {20.0f, 150.0f})
    {
        LayoutLinearBars (score, zoom);
        const auto& bars = LinearViews().bars;
        ASSERT_EQ ((int) bars.size(), 6);
        for (int b = 0; b + 1 < 6; ++b)
            EXPECT_EQ ((int) bars[(size_t) b].width, GetBarLeftX (score.GetBars()[b + 1]) - GetBarLeftX (score.GetBars()[b]))
                << "bar " << b << " at zoom " << zoom;
        EXPECT_EQ ((int) bars[5].width, std::max (1, score.GetBars()[5].GetScaledWidth()));
        EXPECT_EQ (bars[0].x, 2.0f);
    }

    // The zoom is the page's: 25 to 800, set there; the slider shows it.
    auto& vp = editor->viewport;
    vp.SetZoom (24);
    EXPECT_EQ (setZoom, 25);
    EXPECT_EQ (score.GetCurrentPos().zoom, 25);
    vp.SetZoom (900);
    EXPECT_EQ (setZoom, 800);
    EXPECT_EQ ((int) vp.horizontalSlider.getMaximum(), 800);
    EXPECT_EQ ((int) vp.horizontalSlider.getValue(), 800);
    // Ctrl and the wheel, and the pinch, step it by 5.
    pageZoom = 100;
    juce::MouseWheelDetails up {};
    up.deltaY = 1.0f;
    vp.mouseWheelMove (MouseAt (vp, {10, 10}, juce::ModifierKeys::ctrlModifier), up);
    EXPECT_EQ (setZoom, 105);
    vp.MagnifyGesture (0.5f, true);
    EXPECT_EQ (setZoom, 100);
    // Its position goes to the page view, and the content is the page's less the system start.
    vp.SetZoomAndScroll (-1, 300);
    EXPECT_EQ (scrolledTo, 300);
    EXPECT_GE (editor->window.getWidth(), 5000 - 280);

    // With the page view hidden the linear zoom rules again.
    pageShown = false;
    EXPECT_FALSE (IsPageLinked (score));
    vp.SetZoom (20);
    EXPECT_EQ (vp.GetZoom(), 20);
    EXPECT_EQ ((int) LinearViews().bars[0].width, LinearBarLength (score.GetBars()[0]) * 20 / 200);
    EXPECT_EQ ((int) vp.horizontalSlider.getMaximum(), 200);
}

TEST_F (GraphicEditorTest, SymbolsShowAndDragUnderTheControllerTheyPlay)
{
    Open (1, 4);
    // A pedal sign playing controller 64 keeps 65 (the number + 1); value 50 at clock 960
    // of bar 2 lies at (482, 78).
    test::TRecord r (ItemType::kSymbol, 960);
    auto& sign = *static_cast<CSymbol*> (r.Bar());
    ASSERT_GE ((int) sign.size, CSymbol::kFixedSize);
    sign.playback.ctrlNum0 = 65;
    sign.playback.ctrlValue0 = 50;
    score.GetTrkBar (0, 2)->AddItem (sign);
    auto& lane = Data();
    lane.setSize (lane.getWidth(), 131);
    Settings().dataType = 1;
    struct Case
    {
        int controller;
        bool shown;
    };
    for (const auto& c : {Case {64, true}, Case {65, false}, Case {7, false}})
    {
        Settings().controller = c.controller;
        auto* hit = lane.HitTest ({482, 78});
        EXPECT_EQ (hit != nullptr && hit->type == ItemType::kSymbol, c.shown) << c.controller;
    }
    // Dragged up, its value follows as one step.
    Settings().controller = 64;
    const auto before = test::ScoreXml (score);
    Gesture (lane, {{482, 78}, {482, 60}, {482, 28}});
    EXPECT_EQ (UndoName(), "Undo Drag Controller Value");
    const CSymbol* shown = nullptr;
    for (auto* i = score.GetTrkBar (0, 2)->Items().FirstLive(); i != nullptr; i = score.GetTrkBar (0, 2)->Items().NextLive (i))
        if (i->type == ItemType::kSymbol)
            shown = static_cast<const CSymbol*> (i);
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->GetMidiControllerValue(), 100);
    EXPECT_EQ (shown->GetMidiController(), 65);
    ExpectUndoRedo (before);
}

TEST_F (GraphicEditorTest, TheInfoPanelsNoteBoxIsTheProgramsNotesPalette)
{
    Open (1, 4);
    auto& info = editor->info;
    auto& box = info.noteBox;
    EXPECT_EQ (box.getParentComponent(), &info);
    EXPECT_EQ (box.PaletteId(), kPaletteNotes);
    // The note values, then the dots, tuplet, grace and accidental cells.
    struct Cell
    {
        int index, toolId;
    };
    for (const auto& c : {Cell {0, 1}, Cell {7, 8}, Cell {8, 18}, Cell {11, 21}, Cell {16, 26}})
        EXPECT_EQ (box.ToolIdAt (c.index), c.toolId) << c.index;
    EXPECT_TRUE (box.ButtonMark (2)) << "the quarter at start";

    const int size = box.CellSize();
    const auto centre = [&] (int i)
    { return box.getPosition() + juce::Point<int> ((i % CGrNoteBox::kColumns) * size + size / 2, (i / CGrNoteBox::kColumns) * size + size / 2); };
    const int globalValue = ToolState().noteValue;
    info.mouseDown (MouseAt (info, centre (3)));
    EXPECT_EQ (Settings().noteCell, 3);
    EXPECT_TRUE (box.ButtonMark (3));
    EXPECT_FALSE (box.ButtonMark (2));
    info.mouseDown (MouseAt (info, centre (8)));
    EXPECT_TRUE (box.ButtonMark (8));
    EXPECT_EQ (info.GetInsertToolState().dots, 1);
    info.mouseDown (MouseAt (info, centre (8)));
    EXPECT_FALSE (box.ButtonMark (8));
    // The editor's note tool is its own: the page's palette keeps its value.
    EXPECT_EQ (ToolState().noteValue, globalValue);
    // The options sit below the box.
    EXPECT_GE (info.autoTranscribeBox.getY(), box.getBottom());
    EXPECT_EQ (info.PaletteCellAt (box.getPosition() - juce::Point<int> (2, 2)), -1);
}

// Notes drawn into a measure space it again, as entry on the page does, with the system
// justified again; undo gives the widths back.
TEST_F (GraphicEditorTest, DrawnNotesRespaceTheirMeasure)
{
    Open();
    Prefs().Space = true;
    score.Relayout();
    Settings().tool = TGraphicSettings::kDraw;
    Settings().enableQuantize = true;
    ASSERT_NE (score.GetBars()[1].GetLine(), nullptr);
    const int width = score.GetBars()[1].width, spaced = score.GetBars()[1].bcWidth;
    ASSERT_GT (width, 0);
    // Eighths from the info panel's note box (its fourth cell): bar 1 starts at x 194, an
    // eighth is 24 pixels; eight of them, each at its own pitch.
    const int size = editor->info.noteBox.CellSize();
    editor->info.mouseDown (MouseAt (editor->info, editor->info.noteBox.getPosition()
                                                       + juce::Point<int> ((3 % CGrNoteBox::kColumns) * size + size / 2,
                                                                           (3 / CGrNoteBox::kColumns) * size + size / 2)));
    for (int k = 0; k < 8; ++k)
        Gesture (Piano(), {{194 + 2 + 24 * k, (127 - 60 - 2 * k) * 14 + 5}});
    ASSERT_EQ (Steps(), 8);
    EXPECT_EQ (CountNotes (score, 0, 1), 8);
    EXPECT_EQ (score.GetBars()[1].actualLength, 1920);
    EXPECT_GT (score.GetBars()[1].bcWidth, spaced);
    EXPECT_NE (score.GetBars()[1].width, width);
    for (int k = 0; k < 8; ++k)
        CUndoList (score).Undo();
    EXPECT_EQ (CountNotes (score, 0, 1), 0);
    EXPECT_EQ (score.GetBars()[1].bcWidth, spaced);
    EXPECT_EQ (score.GetBars()[1].width, width);
}

// A note drawn into a voice of notes and rests takes its time there: the voice is written
// anew around it, filling its measure once, and the undo gives the measure back.
TEST_F (GraphicEditorTest, ADrawnNoteTakesItsTimeInAVoiceOfNotesAndRests)
{
    Open (1, 1);
    struct TCase
    {
        const char* file; // the first part's measure: a quarter note first
        int bar, clock;
    };
    const TCase cases[] = {
        {"41a-MultiParts-Partorder.xml", 0, 0},    // a quarter, a quarter rest, a half rest
        {"41a-MultiParts-Partorder.xml", 0, 480},
        {"41a-MultiParts-Partorder.xml", 0, 1200},
        {"41a-MultiParts-Partorder.xml", 0, 1680},
        {"01a-Pitches-Pitches.xml", 1, 1200},      // four quarters in each measure
        {"01a-Pitches-Pitches.xml", 1, 0},
    };
    for (const auto& c : cases)
    {
        const int clock = c.clock;
        SCOPED_TRACE (testing::Message() << c.file << " bar " << c.bar << " clock " << clock);
        CScore real;
        ShowCorpus (real, c.file);
        Settings().tool = TGraphicSettings::kDraw;
        Settings().autoTranscribe = false;
        const auto before = test::ScoreXml (real);
        const auto cellText = [&real] (int bar)
        {
            juce::String out;
            auto* cell = real.GetTrkBar (0, bar);
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                out << (int) i->type << "@" << (int) i->clock << " ";
            return out;
        };
        const auto barBefore = c.bar > 0 ? cellText (c.bar - 1) : juce::String();
        auto* cell = real.GetTrkBar (0, c.bar);
        const int firstPitch = FirstNote (real, 0, c.bar)->Head (0).pitch;
        const auto b = CGraphicLane::LaneBar (real, c.bar);
        const int x = (int) (b.x + (float) clock * b.width / (float) b.length) + 1;
        Gesture (Piano(), {{x, (127 - 63) * 14 + 5}});
        ASSERT_EQ (real.GetUndoCount(), 1);
        EXPECT_EQ (real.GetBars()[c.bar].actualLength, 1920);
        if (c.bar > 0)
            EXPECT_EQ (cellText (c.bar - 1), barBefore) << "the measure before keeps its notes and rests";
        ExpectVoiceFillsItsMeasure (*cell, 1920);
        bool first = false, drawn = false;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == ItemType::kNote && i->GetVoice() == 0)
            {
                const auto& note = static_cast<const CRawNote&> (*i);
                for (int h = 0; h < note.GetHeadCount(); ++h)
                {
                    first = first || (i->clock == 0 && note.Head (h).pitch == firstPitch);
                    drawn = drawn || (i->clock == clock && note.Head (h).pitch == 63);
                }
            }
        EXPECT_TRUE (first);
        EXPECT_TRUE (drawn);
        CUndoList (real).Undo();
        EXPECT_EQ (test::ScoreXml (real), before);
        Model().shownScore = &score;
    }
}

// With "Auto-transcribe edits" on, a note moved in a voice of notes and rests is written
// once at its new time, the voice around it anew.
TEST_F (GraphicEditorTest, AMovedNoteIsTranscribedWithItsVoice)
{
    Open (1, 1);
    CScore real;
    ShowCorpus (real, "41a-MultiParts-Partorder.xml");
    Settings().tool = TGraphicSettings::kSelect;
    Settings().autoTranscribe = true;
    const auto before = test::ScoreXml (real);
    auto* cell = real.GetTrkBar (0, 0);
    auto* note = FirstNote (real, 0, 0);
    ASSERT_NE (note, nullptr);
    const int pitch = note->Head (0).pitch;
    const auto b = CGraphicLane::LaneBar (real, 0);
    const float quarter = 480.0f * b.width / (float) b.length;
    const int x = (int) (b.x + quarter / 2), y = (127 - pitch) * 14 + 7;
    // The middle third moved a quarter to the right.
    Gesture (Piano(), {{x, y}, {x + (int) quarter, y}});
    ASSERT_EQ (real.GetUndoCount(), 1);
    EXPECT_EQ (real.GetBars()[0].actualLength, 1920);
    ExpectVoiceFillsItsMeasure (*cell, 1920);
    EXPECT_EQ (CountNotes (real, 0, 0), 1);
    note = FirstNote (real, 0, 0);
    ASSERT_NE (note, nullptr);
    EXPECT_EQ (note->GetClock(), 480);
    EXPECT_EQ (note->Head (0).pitch, pitch);
    CUndoList (real).Undo();
    EXPECT_EQ (test::ScoreXml (real), before);
    Model().shownScore = &score;
}

// An erased note of a notated voice leaves a rest of its length in its place.
TEST_F (GraphicEditorTest, AnErasedNoteLeavesARestInItsVoice)
{
    Open (1, 1);
    CScore real;
    ShowCorpus (real, "01a-Pitches-Pitches.xml");
    Settings().tool = TGraphicSettings::kErase;
    const auto before = test::ScoreXml (real);
    auto* cell = real.GetTrkBar (0, 1);
    ASSERT_EQ (CountNotes (real, 0, 1), 4);
    // The second quarter of the second measure.
    CRawNote* second = nullptr;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (i->type == ItemType::kNote && i->clock == 480)
            second = static_cast<CRawNote*> (i);
    ASSERT_NE (second, nullptr);
    const auto b = CGraphicLane::LaneBar (real, 1);
    const int x = (int) (b.x + 600.0f * b.width / (float) b.length), y = (127 - second->Head (0).pitch) * 14 + 7;
    Gesture (Piano(), {{x - 2, y - 3}, {x + 2, y + 3}});
    ASSERT_EQ (real.GetUndoCount(), 1);
    EXPECT_EQ (CountNotes (real, 0, 1), 3);
    ExpectVoiceFillsItsMeasure (*cell, 1920);
    bool rest = false;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        rest = rest || (i->type == ItemType::kRest && i->clock == 480 && static_cast<CRawHead&> (*i).GetEndClock() == 960);
    EXPECT_TRUE (rest);
    CUndoList (real).Undo();
    EXPECT_EQ (test::ScoreXml (real), before);
    Model().shownScore = &score;
}

// A note drawn out across a barline, over the notes there, leaves both measures whole.
TEST_F (GraphicEditorTest, ANoteDrawnAcrossTheBarlineLeavesBothMeasuresWhole)
{
    Open (1, 1);
    CScore real;
    ShowCorpus (real, "01a-Pitches-Pitches.xml");
    Settings().tool = TGraphicSettings::kDraw;
    Settings().autoTranscribe = false;
    const auto before = test::ScoreXml (real);
    const auto one = CGraphicLane::LaneBar (real, 1), two = CGraphicLane::LaneBar (real, 2);
    const int from = (int) (one.x + 1440.0f * one.width / (float) one.length) + 1;
    const int to = (int) (two.x + 720.0f * two.width / (float) two.length);
    const int y = (127 - 77) * 14 + 7;
    Gesture (Piano(), {{from, y}, {(from + to) / 2, y}, {to, y}});
    ASSERT_EQ (real.GetUndoCount(), 1);
    for (int b = 1; b <= 2; ++b)
    {
        SCOPED_TRACE (b);
        EXPECT_EQ (real.GetBars()[b].actualLength, 1920);
        ExpectVoiceFillsItsMeasure (*real.GetTrkBar (0, b), 1920);
    }
    CUndoList (real).Undo();
    EXPECT_EQ (test::ScoreXml (real), before);
    Model().shownScore = &score;
}

// A track renamed elsewhere shows its new name in the info panel's track list.
TEST_F (GraphicEditorTest, ARenamedTrackShowsItsNameInTheTrackList)
{
    Open (2);
    editor->Refresh();
    score.GetTracks()[1].SetName ("Cello");
    editor->FollowScore();
    EXPECT_EQ (editor->info.trackCombo.getItemText (1), "Cello");
}

// A note the draw tool enters is selected once the gesture ends, so that the next key or
// drag acts on it; the notes selected before are let go.
TEST_F (GraphicEditorTest, ADrawnNoteIsTheSelection)
{
    Open();
    Settings().tool = TGraphicSettings::kDraw;
    Settings().autoTranscribe = false;
    // A note selected before.
    auto* first = score.GetTrkBar (0, 0);
    for (auto* i = first->Items().FirstLive(); i != nullptr; i = first->Items().NextLive (i))
        if (i->type == ItemType::kNote)
        {
            score.GetSelection().ExtendBounds (*i, 0, first);
            break;
        }
    const int y = (127 - 60) * 14 + 5;
    Gesture (Piano(), {{194 + 96, y}});
    ASSERT_EQ (Steps(), 1);
    int selected = 0, drawnSelected = 0;
    for (int b = 0; b < score.GetBars().Count(); ++b)
    {
        auto* cell = score.GetTrkBar (0, b);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == ItemType::kNote)
            {
                auto* note = static_cast<CRawNote*> (i);
                for (int h = 0; h < note->GetHeadCount(); ++h)
                    if (note->Head (h).IsSelected())
                    {
                        ++selected;
                        drawnSelected += b == 1 && note->Head (h).pitch == 60 ? 1 : 0;
                    }
            }
    }
    EXPECT_EQ (drawnSelected, 1);
    EXPECT_EQ (selected, 1);
}
