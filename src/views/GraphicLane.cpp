/*
 * Paints a lane with its grid, items and live gesture, and turns mouse input into selections,
 * erasures and edits of time, pitch and velocity. A press hit-tests first, then picks up a note or
 * data item, or starts a band or drawn line; drags go to one handler each, and the release applies
 * the result. Note edits run inside one task: a cell is saved before it changes and the task is
 * marked changed, which decides whether it becomes an undo step or is rolled back. Item pointers
 * kept between events hold only while the score's undo position is the one recorded at the press.
 */
#include "views/GraphicLane.h"

#include "edit/EntrySpacing.h"
#include "edit/ScoreTask.h"
#include "edit/TranscribeTask.h"
#include "edit/UndoList.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "panels/StepEntry.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "widgets/AppShell.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace kantorel
{
namespace
{
const juce::Colour kGridColour = juce::Colours::grey.darker (0.3f);
const juce::Colour kRowLine = juce::Colour (0xffb0b0b0);
// Indexed by pitch modulo 12, so C has to stay first. Each black key has one fixed spelling,
// whatever the key signature.
const char* kNoteNames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

// An unchecked cast: the caller must have tested the item with IsNote first.
CRawNote& NoteOf (CBarItem& item)
{
    return static_cast<CRawNote&> (item);
}

// The clock, counted from the bar's start, at which one head sounds. The head's offset is signed,
// so heads of one chord may start at different times, and the result may lie before the bar or
// after its end.
int HeadStart (const CRawNote& note, int head)
{
    return note.GetClock() + note.Head (head).offsetTime;
}

// The clocks from the start of bar a to the start of bar b (negative when b < a).
int ClocksBetween (CScore& score, int a, int b)
{
    // Sums the bars from the lower index up to, but not including, the higher one and adds the
    // sign at the end. With bars of 1920 clocks, a = 3 and b = 1 sums bars 1 and 2 and gives
    // -3840.
    int sum = 0;
    for (int i = std::min (a, b); i < std::max (a, b); ++i)
        sum += LinearBarLength (score.GetBars()[i]);
    return b >= a ? sum : -sum;
}

// The clocks before a bar's start, counted back at most to bar 0.
int ClocksBefore (CScore& score, int bar)
{
    return ClocksBetween (score, 0, bar);
}
} // namespace

void DeselectEverything (CScore& score)
{
    // The whole-item deselection leaves the note heads' own bits: they are cleared here
    // over the selection's range first.
    auto& sel = score.GetSelection();
    // The selection's bounds are clamped to the score because they index tracks and bars directly.
    // Reversed bounds run no iteration.
    for (int t = std::max (0, sel.firstTrack); t <= std::min (sel.lastTrack, score.GetTracks().Count() - 1); ++t)
        for (int b = std::max (0, sel.firstBar); b <= std::min (sel.lastBar, score.GetBars().Count() - 1); ++b)
            if (auto* cell = score.GetTrkBar (t, b); cell != nullptr && cell->HasBuffer())
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (IsNote (i->type))
                        static_cast<CRawNote&> (*i).Deselect (kWholeItem);
    // With no service installed only the selection is cleared, and nothing here asks for a
    // repaint.
    if (auto& deselect = GraphicEditors().services.deselectAllAndRefresh)
        deselect();
    else
        sel.DeselectAll();
}

juce::String PlainPitchName (int pitch)
{
    // An out-of-range pitch gives an empty text, which also keeps the index inside the name table.
    if (pitch < 0 || pitch > 127)
        return {};
    // Octaves are numbered so that pitch 60 is C3: 60 % 12 is 0 and 60 / 12 - 2 is 3. The range
    // runs from C-2 at 0 to G8 at 127.
    return juce::String (kNoteNames[pitch % 12]) + juce::String (pitch / 12 - 2);
}

CGraphicLane::CGraphicLane (CGraphicEditor& e) : editor (e)
{
    // The play line lies over the lane as a child component; without this it would take the clicks
    // that land on its pixel column.
    playLine.setInterceptsMouseClicks (false, false);
}

CGraphicLane::~CGraphicLane()
{
    // A lane destroyed in the middle of a gesture stops the notes it is still sounding and takes
    // back the unfinished edit, so the score does not keep a current task that this lane owns.
    SilenceAuditions();
    if (task != nullptr)
        EndTask (false);
}

const TGraphicSettings& CGraphicLane::Settings() const
{
    return editor.info.settings;
}

TGraphicSettings& CGraphicLane::Settings()
{
    return editor.info.settings;
}

CTrack* CGraphicLane::CurrentTrack() const
{
    auto* score = LinearScore();
    // The position's track is clamped into the score, so a result is null only when there is no
    // score, an empty one, or no track at that index.
    return score != nullptr && ! score->IsEmpty() ? score->GetTrack (std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1))
                                                  : nullptr;
}

bool CGraphicLane::DiamondHeads() const
{
    auto* track = CurrentTrack();
    return track != nullptr && track->IsDrums() && Settings().diamondHeads;
}

TLaneBar CGraphicLane::LaneBar (CScore& score, int index) { return LinearBarAt (score, index); }

std::vector<TLaneBar> CGraphicLane::BarsIn (CScore& score, float x0, float x1) const
{
    std::vector<TLaneBar> out;
    const auto& bars = EnsureLinearLayout (score, (float) LinearViews().zoom);
    // Relies on the bars being laid out in ascending x: the walk ends at the first bar whose left
    // edge is beyond x1. A bar starting exactly at x1 is still included.
    for (int i = FindFirstBarAfter (bars, x0); i < (int) bars.size() && bars[(size_t) i].x <= x1; ++i)
        out.push_back (LaneBar (score, i));
    return out;
}

int CGraphicLane::YToValue (int y) const
{
    const double h = GetValueBottom() - GetValueTop();
    // A lane with no height gives 0, which looks like a real value. Code that must tell the two
    // apart asks HasValueHeight first.
    if (h <= 0.0)
        return 0;
    // Splits the height into 128 equal steps counted from the bottom. With top 0 and bottom 256 a
    // step is 2 pixels, so y = 100 gives 156 / 2 = 78. The top edge itself works out as 128 and is
    // held to 127.
    return std::clamp ((int) ((GetValueBottom() - y) / (h / 128.0)), 0, 127);
}

juce::String CGraphicLane::ValueText (int y) const
{
    int staff = 0;
    return PlainPitchName (YToPitch (y, staff));
}

int CGraphicLane::YToPitch (int y, int& staff) const
{
    // This version knows no staves: the pitch is read from the same 128-step scale as the values,
    // and the staff is reported as 0.
    staff = 0;
    return YToValue (y);
}

int CGraphicLane::RowHeight() const
{
    // Whole pixels only: a height of 300 gives 2, and anything under 128 gives 0. PitchDrag and
    // ApplyToNote therefore raise the result to at least 1 before they use it.
    return std::max (0, (GetValueBottom() - GetValueTop()) / 128);
}

bool CGraphicLane::Candidate (const CBarItem& item) const
{
    auto* score = LinearScore();
    auto* track = CurrentTrack();
    if (score == nullptr || track == nullptr || item.IsDeleted() || ! IsNote (item.type))
        return false;
    // Items of voices that are not current are neither drawn, hit nor touched by range operations.
    // Drags work from the selection instead and do not ask this test.
    if (! score->IsVoiceCurrent (item.GetVoice()))
        return false;
    // A drum track counts as a single staff here, whatever its number of staves.
    return item.GetStaff() < (track->IsDrums() ? 1 : track->GetNumStaves());
}

// ---- painting

void CGraphicLane::paint (juce::Graphics& g)
{
    // Background and rows come before the score is checked, so a lane without a score still shows
    // its scale. After that the order sets what lies on top: grid, items, then the live gesture.
    g.fillAll (juce::Colours::white);
    FillBackground (g);
    DrawRows (g);
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty())
        return;
    // Only bars that touch the clip area are visited, which keeps small repaints cheap in a long
    // score.
    const auto clip = g.getClipBounds();
    const auto bars = BarsIn (*score, (float) clip.getX(), (float) clip.getRight());
    DrawGrid (g, *score, bars);
    DrawItems (g, *score, bars);
    DrawGesture (g);
    // The line at the current position is held back during a gesture and during playback, when the
    // play line marks the place instead.
    if (task == nullptr && band.isEmpty() && drawn.empty() && ! editor.IsPlaying())
    {
        const auto& pos = score->GetCurrentPos();
        if (pos.bar >= 0 && pos.bar < score->GetBars().Count())
        {
            const auto b = LaneBar (*score, pos.bar);
            if (std::max (b.nominal, b.length) > 0)
            {
                g.setColour (ThemeColour (ThemeRole::HiliteTop).withAlpha (0.5f));
                g.fillRect ((int) b.LineX (pos.clock), 0, 1, getHeight());
            }
        }
    }
}

void CGraphicLane::DrawGrid (juce::Graphics& g, CScore& score, const std::vector<TLaneBar>& bars)
{
    const auto& s = Settings();
    const int bottom = std::max (0, GetValueBottom());
    for (const auto& b : bars)
    {
        const auto& bar = score.GetBars()[b.index];
        if (b.length > 0)
        {
            // The step starts at 1920 >> index. In an eighth-based meter the three coarsest steps
            // become dotted, so index 2 goes from 480 to 720; triplets then take two thirds,
            // turning 720 into 480, or the 240 of index 3 into 160.
            int step = TGraphicSettings::StepClocks (s.gridIndex);
            if (bar.meter.botNum == 8 && s.gridIndex <= 2)
                step = step * 3 / 2;
            if (s.triplets)
                step = step * 2 / 3;
            // The step is a divisor and the loop increment below, so it must never be 0.
            step = std::max (1, step);
            // Grid clocks include the bar's offset, which keeps lines on multiples of the step
            // instead of counting from the bar's left edge. With offset 100 and step 240 the first
            // line is (100 + 239) / 240 * 240 = 240, and lines go on while m - 100 is below the
            // bar's length. Multiples of the beat are drawn stronger.
            const int beat = std::max<int> (1, bar.meter.beatClocks);
            // Lines closer than 2 pixels are left out: they would only darken the lane.
            if ((float) step * b.PixelsPerClock() >= 2.0f)
                for (int m = ((b.offset + step - 1) / step) * step; m - b.offset < b.length; m += step)
                {
                    g.setColour (kGridColour.withAlpha (m % beat == 0 ? 0.5f : 0.25f));
                    g.fillRect ((int) b.ClockToX (m), 0, 1, bottom);
                }
        }
        // Drawn at the bar's right edge, also for a bar whose length is 0 and which got no grid
        // lines.
        g.setColour (kGridColour.withAlpha (0.75f));
        g.fillRect ((int) (b.x + b.width), 0, 1, bottom);
    }
}

void CGraphicLane::DrawItems (juce::Graphics& g, CScore& score, const std::vector<TLaneBar>& bars)
{
    auto* track = CurrentTrack();
    if (track == nullptr)
        return;
    const int t = std::clamp (score.GetCurrentPos().track, 0, score.GetTracks().Count() - 1);
    for (const auto& b : bars)
    {
        auto* cell = score.GetTrkBar (t, b.index);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (Candidate (*i))
                DrawItem (g, *i, b);
    }
}

void CGraphicLane::DrawGesture (juce::Graphics& g)
{
    const auto hilite = ThemeColour (ThemeRole::HiliteTop);
    // A band is shown alone: the return keeps any drawn line or arc from being painted with it.
    if (! band.isEmpty())
    {
        g.setColour (hilite.withAlpha (0.3f));
        g.fillRect (band);
        g.setColour (hilite);
        g.drawRect (band);
        return;
    }
    juce::Path p;
    // The shape is closed down to this line. For data type 2 in a data lane that is the middle of
    // the value range, so the fill grows up or down from the centre; otherwise it is the bottom.
    const float base = (float) (IsDataLane() && Settings().dataType == 2 ? (GetValueTop() + GetValueBottom()) / 2
                                                                          : GetValueBottom());
    if (! parabola.isEmpty())
        p = parabola;
    else if (drawn.size() > 1)
    {
        p.startNewSubPath ((float) drawn.front().x, base);
        // The same test as in GestureValueAt: shape 1, or Shift at the press, uses only the first
        // and last points. The two must stay alike, or the preview would differ from the values
        // applied.
        if (Settings().drawShape == 1 || shiftAtPress)
        {
            p.lineTo (drawn.front().toFloat());
            p.lineTo (drawn.back().toFloat());
        }
        else
            for (const auto& d : drawn)
                p.lineTo (d.toFloat());
        p.lineTo ((float) drawn.back().x, base);
        p.closeSubPath();
    }
    if (! p.isEmpty())
    {
        g.setColour (hilite.withAlpha (0.3f));
        g.fillPath (p);
        g.setColour (hilite);
        g.strokePath (p, juce::PathStrokeType (1.0f));
    }
}

void CGraphicLane::SetPlayLine (int bar, int clock)
{
    auto* score = LinearScore();
    // A negative bar takes the line away. A bar past the end, the mixer being shown or a hidden
    // lane leaves the line as it was.
    if (bar >= 0 && score != nullptr && bar < score->GetBars().Count() && ! editor.IsMixerShown() && isVisible())
    {
        const int x = (int) LaneBar (*score, bar).LineX (clock);
        playLine.setBounds (x, 0, 1, getHeight());
        playLine.colour = ThemeColour (ThemeRole::HiliteTop);
        // The line becomes a child on first use and again after a negative bar has removed it;
        // later calls only move it.
        if (playLine.getParentComponent() != this)
            addAndMakeVisible (playLine);
        playLine.setVisible (true);
    }
    else if (bar < 0 && playLine.getParentComponent() == this)
        removeChildComponent (&playLine);
}

// ---- hit testing

CBarItem* CGraphicLane::HitTest (juce::Point<int> p)
{
    auto* score = LinearScore();
    auto* track = CurrentTrack();
    if (score == nullptr || track == nullptr)
        return nullptr;
    const int t = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    // A head reaches at most 32,767 clocks right of its bar's start: the walk starts at
    // the first bar that far left of the point, found by binary search.
    const auto& layout = EnsureLinearLayout (*score, (float) LinearViews().zoom);
    const int at = FindFirstBarAfter (layout, (float) p.x);
    // The search can return an index past the last bar, so it is held to the layout. With an empty
    // layout this is -1 and the loops below do not run.
    int first = std::min (at, (int) layout.size() - 1);
    // With bars of 1920 clocks this goes back 18 bars, since 17 reach only 32,640 of the 33,247
    // clocks asked for. It stops early at bar 0.
    for (int reach = 0; first > 0 && reach < 32767 + 480;)
    {
        reach += LinearBarLength (score->GetBars()[first - 1]);
        --first;
    }
    // In the velocity lane with a selection, a first pass tries only selected items, so a selected
    // item wins over others at the same spot. The second pass takes any candidate.
    const bool velocityPass = score->GetSelection().itemCount > 0 && IsDataLane() && Settings().dataType == 0;
    for (int pass = velocityPass ? 0 : 1; pass < 2; ++pass)
        for (int bi = std::max (0, first); bi <= std::min (at, (int) layout.size() - 1); ++bi)
        {
            auto* cell = score->GetTrkBar (t, bi);
            const auto b = LaneBar (*score, bi);
            // Lanes that walk bar items find them in the bar itself rather than in the track's
            // cell, so the cell check further down does not concern them.
            if (WalksBarItems())
            {
                auto& items = score->GetBars()[bi].Items();
                for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
                    if (Candidate (*i) && (pass == 1 || i->IsSelected()) && HitItem (p, *i, b, pass == 0))
                    {
                        // The bar that owns the item is handed back through pressBar. It can lie
                        // left of the bar under the pointer, because a head may sound long after
                        // its own bar.
                        pressBar = bi;
                        return i;
                    }
                continue;
            }
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (Candidate (*i) && (pass == 1 || i->IsSelected()) && HitItem (p, *i, b, pass == 0))
                {
                    pressBar = bi;
                    return i;
                }
        }
    return nullptr;
}

// ---- mouse

void CGraphicLane::ShowMousePosition (juce::Point<int> p)
{
    auto* score = LinearScore();
    if (score == nullptr)
        return;
    if (p.x > 1 && ! score->IsEmpty())
    {
        // Bars and beats count from 0 inside and from 1 on the panel; the tick is shown as it is.
        const auto pos = XToBarPosition (*score, p.x);
        editor.info.SetPositionText (juce::String::formatted ("%d:%d:%03d", pos.bar + 1, pos.beat + 1, pos.tick));
    }
    editor.info.SetValueText (ValueText (p.y));
}

// Reads the edge flags as they stand at the call, so mouseMove calls it after the hit test and
// before it puts the old flags back.
void CGraphicLane::UpdateCursor (CBarItem* hit)
{
    const auto& s = Settings();
    auto cursor = juce::MouseCursor::NormalCursor;
    if (hit != nullptr && s.tool != TGraphicSettings::kErase)
        cursor = startEdge || endEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::DraggingHandCursor;
    else if (s.tool == TGraphicSettings::kDraw || temporaryDraw)
        cursor = juce::MouseCursor::CrosshairCursor;
    else if (s.tool == TGraphicSettings::kErase)
        cursor = juce::MouseCursor::PointingHandCursor;
    setMouseCursor (cursor);
}

void CGraphicLane::mouseMove (const juce::MouseEvent& e)
{
    temporaryDraw = Settings().tool == TGraphicSettings::kSelect && e.mods.isShiftDown();
    ShowMousePosition (e.getPosition());
    // A hit test may write the zone flags that tell a drag what to do. Hovering needs them only
    // for the cursor, so the gesture's own values are kept and restored.
    const bool flags[3] = {startEdge, endEdge, move};
    auto* hit = HitTest (e.getPosition());
    UpdateCursor (hit);
    startEdge = flags[0], endEdge = flags[1], move = flags[2];
}

int CGraphicLane::SnappedClockAt (int x, int& bar) const
{
    auto* score = LinearScore();
    const auto pos = XToBarPosition (*score, std::max (2, x));
    bar = pos.bar;
    // A point right of the whole layout that comes back as bar 0, clock 0 is moved to the last
    // bar, so it does not jump to the start of the score. The clock stays 0.
    if (x > 2 && pos.bar == 0 && pos.clock == 0 && x > LinearViews().totalWidth + 2)
        bar = score->GetBars().Count() - 1;
    return Settings().QuantizeDelta (pos.clock);
}

void CGraphicLane::mouseDown (const juce::MouseEvent& e)
{
    FocusMainView();
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty() || CurrentTrack() == nullptr)
        return;
    if (task != nullptr)
        EndTask (false); // a gesture left without its release
    SilenceAuditions();
    ClearGesture();
    const auto p = e.getPosition();
    ctrlAtPress = e.mods.isCtrlDown();
    shiftAtPress = e.mods.isShiftDown();
    altAtPress = e.mods.isAltDown();
    doubleClick = e.getNumberOfClicks() >= 2;
    pressPoint = lastPoint = p;
    pressHead = -1;
    // The zone flags have to be cleared before the hit test below, which may set them for the head
    // under the pointer.
    startEdge = endEdge = move = velocityDrag = rubberBand = moved = insertedNote = false;
    insertedClock = insertedPitch = -1;
    firstMove = true;
    axis = 0;
    pressClock = SnappedClockAt (p.x, pressBar);
    // The score and its undo position at the press; GestureStillValid compares them on every drag
    // and on the release.
    pressScore = score;
    pressUndoIndex = score->GetUndoIndex();
    pressUndoCount = score->GetUndoCount();
    const auto& s = Settings();
    // Shift lends the select tool the draw tool for this one gesture, but only while the data type
    // is 0.
    temporaryDraw = s.tool == TGraphicSettings::kSelect && s.dataType == 0 && shiftAtPress;
    // HitTest overwrites pressBar with the bar of the item, while pressClock was measured in the
    // clicked bar. TimeDrag uses the two as a pair, so the clicked bar is put back and the item's
    // bar goes to draggedBar.
    const int clickBar = pressBar;
    auto* hit = HitTest (p);
    const int hitBar = pressBar;
    pressBar = clickBar;
    // Read before the selection changes below. On release it tells a Ctrl-click on a head that was
    // already selected, which deselects it, from one that has just selected it.
    headWasSelected = hit != nullptr && IsNote (hit->type) && pressHead >= 0
                      && NoteOf (*hit).Head (pressHead).IsSelected();
    // The old selection stays with Ctrl or Shift, and also when the head or item hit is already
    // part of it, so that a group can be dragged by one of its members.
    if (! ctrlAtPress && ! shiftAtPress && ! (hit != nullptr && (headWasSelected || (! IsNote (hit->type) && hit->IsSelected()))))
    {
        DeselectEverything (*score);
        drawn.clear();
    }
    score->SetCurrentClock (pressBar, pressClock);
    if (hit != nullptr)
        draggedBar = hitBar;
    PressOnItem (p, hit);
    RepaintEditor();
}

void CGraphicLane::PressOnItem (juce::Point<int> p, CBarItem* hit)
{
    auto* score = LinearScore();
    const auto& s = Settings();
    const int t = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    if (hit != nullptr && s.tool != TGraphicSettings::kErase)
    {
        auto* cell = score->GetTrkBar (t, draggedBar);
        // A note adds only the head that was hit, other items are added whole (-1). This happens
        // before any drag starts, so a plain click already selects.
        score->GetSelection().ExtendBounds (*hit, IsNote (hit->type) ? pressHead : -1, cell);
        const int type = hit->type;
        if (type == ItemType::kHairpin || type == ItemType::kDynamic || type == ItemType::kSymbol
            || type == ItemType::kTempo || type == ItemType::kExpression || (type >= 170 && type <= 175))
        {
            // No task is begun here for these items; the pointer is kept and ItemDrag receives the
            // moves.
            draggedData = hit;
            hit->SetSelected (true);
        }
        else if (IsNote (type))
        {
            // Shift with Ctrl makes a velocity drag of a press in any zone of the head. The zone
            // flags are cleared so that no time or pitch drag is taken up as well.
            if (shiftAtPress && ctrlAtPress)
                velocityDrag = true, move = startEdge = endEdge = false;
            // A provisional name for a press in the middle zone: FirstDragMove renames the task
            // when the first move turns out to be horizontal.
            const juce::String name = velocityDrag ? "Drag Note Velocity"
                                      : move       ? "Drag Note Pitch"
                                                   : "Drag Note Time";
            // FinishNoteDrag casts the task back to CNotateTask to transcribe the result, so the
            // type matters here. If the task does not begin, draggedNote stays null and no note is
            // moved.
            if ((velocityDrag || move || startEdge || endEdge) && BeginTask (std::make_unique<CNotateTask>(), name))
            {
                draggedNote = hit;
                if (move)
                    AuditionNote (NoteOf (*hit), true);
            }
        }
        return;
    }
    if (s.tool == TGraphicSettings::kErase || (! temporaryDraw && (s.tool == TGraphicSettings::kSelect || s.drawShape == 3)))
    {
        rubberBand = true;
        // The band starts one pixel in size and so is not empty: a click at x = 50 without a move
        // gives the range 50 to 51, and the release still applies the tool there.
        band = {p.x, p.y, 1, 1};
    }
    else if (! (s.drawShape == 2 || altAtPress))
        drawn.push_back (p);
}

bool CGraphicLane::GestureStillValid()
{
    auto* score = LinearScore();
    if (score != nullptr && score == pressScore && score->GetUndoIndex() == pressUndoIndex
        && score->GetUndoCount() == pressUndoCount)
        return true;
    // The document changed under the gesture (an undo, another score): its pointers are
    // stale, so the gesture ends here; what it changed so far stays as its own step.
    SilenceAuditions();
    // EndTask resets the current task of the score now shown, so it is called only while that is
    // still the pressed one. With another score the task is just released.
    if (task != nullptr && score != nullptr && score == pressScore)
        EndTask (true);
    else
        task.reset();
    ClearGesture();
    return false;
}

void CGraphicLane::mouseDrag (const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty() || ! GestureStillValid())
        return;
    const auto p = e.getPosition();
    // Stays set even if the pointer returns to the press point, so the release can tell a drag
    // from a click.
    if (p != pressPoint)
        moved = true;
    auto& vp = editor.viewport;
    const auto inViewport = e.getEventRelativeTo (&vp).getPosition();
    // Scrolling needs the pointer in viewport coordinates. The auto-repeat below sends further
    // drag events every 100 ms, so the view keeps scrolling while the pointer rests at the edge.
    vp.autoScroll (inViewport.x, inViewport.y, 3, 50);
    beginDragAutoRepeat (100);
    ShowMousePosition (p);
    // The order matters: FirstDragMove is reached only while move is set. Once it has decided on a
    // horizontal drag it clears move, and later events go straight to TimeDrag.
    if (rubberBand)
        TrackGesture (p);
    else if (velocityDrag && task != nullptr)
        VelocityDrag (p);
    else if (move && task != nullptr)
        FirstDragMove (p);
    else if (draggedNote != nullptr && task != nullptr)
        TimeDrag (p);
    else if (draggedData != nullptr)
        ItemDrag (p);
    else
        TrackGesture (p);
    repaint();
    if (auto& r = GraphicEditors().services.repaintViews)
        r();
}

void CGraphicLane::TrackGesture (juce::Point<int> p)
{
    // The rectangle is built from two corners in either order. Width and height are at least 1, so
    // an exactly horizontal or vertical drag still gives a band that is not empty.
    if (rubberBand)
        band = juce::Rectangle<int> (pressPoint, p).withWidth (std::max (1, std::abs (p.x - pressPoint.x)))
                   .withHeight (std::max (1, std::abs (p.y - pressPoint.y)));
    else if (! drawn.empty())
    {
        // The drawn line runs in x order between the press and the pointer.
        if (p.x == pressPoint.x)
            drawn.assign (1, p);
        else
        {
            const int lo = std::min (p.x, pressPoint.x), hi = std::max (p.x, pressPoint.x);
            // Points the pointer has gone back over are dropped. After a press at x = 10 and a
            // line out to 50, a return to 30 removes the points beyond 30 and ends the line at the
            // pointer. GestureValueAt depends on this x order.
            drawn.erase (std::remove_if (drawn.begin(), drawn.end(), [&] (auto& d) { return d.x < lo || d.x > hi; }),
                         drawn.end());
            if (p.x < pressPoint.x)
                drawn.insert (drawn.begin(), p);
            else
                drawn.push_back (p);
        }
    }
    lastPoint = p;
}

void CGraphicLane::FirstDragMove (juce::Point<int> p)
{
    auto* score = LinearScore();
    if (firstMove)
    {
        firstMove = false;
        // The first drag event settles the direction for the whole gesture. Only a move wider than
        // it is high becomes a time drag; a tie stays a pitch drag.
        if (std::abs (p.x - pressPoint.x) > std::abs (p.y - pressPoint.y))
        {
            // Both edges set together mean a move in time to TimeDrag: offsets change and lengths
            // stay.
            startEdge = endEdge = true;
            move = false;
            SilenceAuditions();
            if (task != nullptr)
                task->SetName ("Drag Note Time");
            if (ctrlAtPress && task != nullptr)
            {
                // Ctrl: the selected notes are copied in place; the copies move, the
                // originals stay deselected.
                task->SetName ("Duplicate Notes");
                auto& sel = score->GetSelection();
                for (int t = std::max (0, sel.firstTrack); t <= std::min (sel.lastTrack, score->GetTracks().Count() - 1); ++t)
                    for (int b = std::max (0, sel.firstBar); b <= std::min (sel.lastBar, score->GetBars().Count() - 1); ++b)
                    {
                        auto* cell = score->GetTrkBar (t, b);
                        if (cell == nullptr || ! cell->HasBuffer())
                            continue;
                        // The byte copies are taken while the notes are still selected, so the
                        // inserted notes carry the selection with them. The originals are
                        // deselected only afterwards; the other way round the copies would come
                        // out deselected and the drag would have nothing to move.
                        std::vector<std::vector<uint8_t>> copies;
                        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                            if (IsNote (i->type) && i->IsSelected())
                                copies.emplace_back ((const uint8_t*) i, (const uint8_t*) i + i->size);
                        // The save comes before the first change to the cell. A cell that cannot
                        // be saved keeps its notes as they are and gets no copies.
                        if (copies.empty() || ! SaveCell (*cell))
                            continue;
                        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                            if (IsNote (i->type) && i->IsSelected())
                            {
                                i->SetSelected (false);
                                for (int h = 0; h < NoteOf (*i).GetHeadCount(); ++h)
                                    NoteOf (*i).Head (h).SetSelected (false);
                            }
                        const bool pressedHere = b == draggedBar && t == score->GetCurrentPos().track;
                        // Read before the insertions, because draggedNote may point into a moved
                        // buffer after them.
                        const int pressedClock = draggedNote != nullptr ? draggedNote->GetClock() : -1;
                        for (auto& c : copies)
                        {
                            auto* made = cell->Items().InsertAtClock (reinterpret_cast<CBarItem*> (c.data())->GetClock(),
                                                                      (int) c.size());
                            if (made == nullptr)
                                break;
                            std::memcpy ((void*) made, c.data(), c.size());
                        }
                        // An insertion may move the buffer: the pressed note is found again
                        // as the selected copy at its clock.
                        if (pressedHere)
                            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                                if (IsNote (i->type) && i->IsSelected() && i->GetClock() == pressedClock)
                                    draggedNote = i;
                        task->SetChanged();
                    }
            }
        }
    }
    // The event that settles the direction is also carried out, so the first movement is not lost.
    if (move)
        PitchDrag (p);
    else
        TimeDrag (p);
}

void CGraphicLane::TimeDrag (juce::Point<int> p)
{
    auto* score = LinearScore();
    int bar = 0;
    const int clock = SnappedClockAt (p.x, bar);
    // The distance from the last position in clocks, across bar lines. From bar 2, clock 1680 to
    // bar 3, clock 240 with bars of 1920 clocks this is 1920 + 240 - 1680 = 480.
    const int delta = ClocksBetween (*score, pressBar, bar) + clock - pressClock;
    if (delta == 0)
        return;
    const auto& s = Settings();
    const bool snap = s.enableQuantize || s.quantizeIndex == TGraphicSettings::kSnapToGrid;
    const bool timeMove = startEdge && endEdge;
    auto& sel = score->GetSelection();
    bool any = false;
    for (int t = std::max (0, sel.firstTrack); t <= std::min (sel.lastTrack, score->GetTracks().Count() - 1); ++t)
    {
        int before = sel.firstBar > 0 ? ClocksBefore (*score, std::min (sel.firstBar, score->GetBars().Count())) : 0;
        for (int b = std::max (0, sel.firstBar); b <= std::min (sel.lastBar, score->GetBars().Count() - 1); ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            // The running start is advanced before empty cells are skipped, so their bars still
            // count for the ones after them.
            const int barStart = before;
            before += LinearBarLength (score->GetBars()[b]);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            bool saved = false;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                if (! IsNote (i->type))
                    continue;
                auto& note = NoteOf (*i);
                for (int h = 0; h < note.GetHeadCount(); ++h)
                {
                    auto& head = note.Head (h);
                    if (! head.IsSelected())
                        continue;
                    // Each cell is saved once, just before the first selected head in it is
                    // handled. A refused save ends this drag step.
                    if (! saved && ! (saved = SaveCell (*cell)))
                        return;
                    // Offsets and lengths are 16-bit fields: the drag is held inside them and
                    // never moves a head before the score's first clock.
                    const int lowest = std::max (-32768, -(barStart + note.GetClock()));
                    int offset = head.offsetTime, length = head.clocks;
                    if (timeMove || startEdge)
                    {
                        offset += delta;
                        // What is snapped is the offset from the note's own clock, not the place
                        // where the head sounds. With a step of 240, an offset of 50 moved by 240
                        // becomes 290 and snaps to 240.
                        if (snap)
                            offset = s.SnapAlways (offset);
                        // Dragging the left edge takes from the length what the offset gains, so
                        // the end stays put: an offset going from 0 to 240 shortens a length of
                        // 480 to 240.
                        if (startEdge && ! timeMove)
                            length -= offset - head.offsetTime;
                    }
                    if (endEdge && ! timeMove && ! head.TieIn())
                    {
                        length += delta;
                        if (snap)
                            length = s.SnapAlways (length);
                    }
                    offset = std::clamp (offset, lowest, 32767);
                    // A head cannot be dragged shorter than 10 clocks.
                    length = std::clamp (length, 10, 32767);
                    if (offset != head.offsetTime || length != head.clocks)
                    {
                        head.offsetTime = (int16_t) offset;
                        head.clocks = (int16_t) length;
                        any = true;
                    }
                }
            }
        }
    }
    if (any)
        task->SetChanged();
    // The drag is incremental: the next event measures from here, since the heads already carry
    // this step.
    pressBar = bar;
    pressClock = clock;
}

void CGraphicLane::PitchDrag (juce::Point<int> p)
{
    // The base's step: one semitone per row height moved (the piano lane has its own).
    auto* score = LinearScore();
    const int r = std::max (1, RowHeight());
    // A move smaller than a row is ignored without updating lastPoint, so slow movement adds up
    // until it fills a row. Each event that gets through shifts by one step, however far the
    // pointer went.
    if (std::abs (p.y - lastPoint.y) < r || draggedNote == nullptr)
        return;
    const bool up = p.y < lastPoint.y;
    auto& sel = score->GetSelection();
    // The old pitch is silenced before the transposition, because AuditionNote reads the pitch
    // from the note; afterwards it would send the note-off for the new one.
    AuditionNote (NoteOf (*draggedNote), false);
    for (int t = std::max (0, sel.firstTrack); t <= std::min (sel.lastTrack, score->GetTracks().Count() - 1); ++t)
        for (int b = std::max (0, sel.firstBar); b <= std::min (sel.lastBar, score->GetBars().Count() - 1); ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (IsNote (i->type) && i->IsSelected() && SaveCell (*cell))
                {
                    int clef = 0, key = 0;
                    // The clef and key at the note's slot are needed by the transposition; the
                    // DragChromatic preference picks which of its two modes is used.
                    cell->GetClefKeyAtClock (i->slot, 0, clef, key);
                    CCellItemContext ctx (*cell);
                    if (NoteOf (*i).Transpose (kWholeItem, up ? 1 : -1, Prefs().DragChromatic ? 2 : 1, clef, key, ctx) > 0)
                        task->SetChanged();
                }
        }
    AuditionNote (NoteOf (*draggedNote), true);
    lastPoint = p;
}

// Visits the cells within the selection's bounds, track by track, until f returns false. The
// bounds are only a rectangle, so f has to test for itself which items in a cell are selected.
void CGraphicLane::ForEachSelectedCell (CScore& score, const std::function<bool (CTrkBar&, int, int)>& f)
{
    const auto& sel = score.GetSelection();
    for (int t = std::max (0, sel.firstTrack); t <= std::min (sel.lastTrack, score.GetTracks().Count() - 1); ++t)
        for (int b = std::max (0, sel.firstBar); b <= std::min (sel.lastBar, score.GetBars().Count() - 1); ++b)
            if (auto* cell = score.GetTrkBar (t, b); cell != nullptr && cell->HasBuffer())
                if (! f (*cell, t, b))
                    return;
}

void CGraphicLane::ShiftSelectedVelocities (CScore& score, int delta)
{
    ForEachSelectedCell (score, [&] (CTrkBar& cell, int, int)
    {
        for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
            if (IsNote (i->type))
                for (int h = 0; h < NoteOf (*i).GetHeadCount(); ++h)
                    if (auto& head = NoteOf (*i).Head (h); head.IsSelected())
                    {
                        // Each head is limited on its own, so differences can shrink at the ends
                        // of the range: 120 and 100 raised by 10 give 127 and 110, and lowering
                        // them by 10 again gives 117 and 100.
                        const int v = std::clamp (head.onVelocity + delta, 1, 127);
                        // Heads already at the limit neither save the cell nor mark the task
                        // changed, so a drag without effect leaves no undo step.
                        if (v != head.onVelocity && SaveCell (cell))
                            head.onVelocity = (uint8_t) v, task->SetChanged();
                    }
        return true;
    });
}

// Splits a head starting at x and o pixels wide into thirds. With x = 100 and o = 30, px up to 110
// is the start edge, 111 to 119 moves the note, and from 120 on it is the end edge. A head up to 4
// pixels wide has no middle zone. Diamond heads can only be moved.
void CGraphicLane::PressHeadZone (int h, int px, int x, int o)
{
    pressHead = h;
    startEdge = endEdge = move = false;
    if (DiamondHeads())
        move = true;
    else if (px <= x + o / 3)
        startEdge = true;
    else if (px < x + std::max (2 * o / 3, 1))
        move = true;
    else
        endEdge = true;
}

void CGraphicLane::VelocityDrag (juce::Point<int> p)
{
    auto* score = LinearScore();
    if (p.y == lastPoint.y)
        return;
    // One velocity step per pixel. Screen y grows downwards, so the subtraction makes an upward
    // drag raise the values.
    ShiftSelectedVelocities (*score, lastPoint.y - p.y);
    lastPoint = p;
}

void CGraphicLane::mouseUp (const juce::MouseEvent& e)
{
    // A note drawn in is always notated when the gesture ends.
    struct TNotateInsertion
    {
        TGraphicSettings& settings;
        const bool kept;
        TNotateInsertion (TGraphicSettings& s, bool inserted) : settings (s), kept (s.autoTranscribe)
        {
            // FinishNoteDrag reads this flag from the shared settings, so it is raised there for
            // the length of the release. The destructor puts the user's choice back on every way
            // out, early returns included.
            settings.autoTranscribe = kept || inserted;
        }
        ~TNotateInsertion() { settings.autoTranscribe = kept; }
    } const notate (Settings(), insertedNote);
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty() || ! GestureStillValid())
    {
        ClearGesture();
        return;
    }
    setMouseCursor (juce::MouseCursor::NormalCursor);
    const auto& s = Settings();
    // An inserted note also ends here, even when there is no draggedNote to go with it.
    if (task != nullptr && (draggedNote != nullptr || insertedNote))
        FinishNoteDrag();
    else if (draggedData != nullptr)
        FinishItemDrag();
    else
    {
        int x0 = 0, x1 = 0;
        bool have = true;
        if (! parabola.isEmpty())
            x0 = (int) parabola.getBounds().getX(), x1 = (int) parabola.getBounds().getRight();
        else if (! band.isEmpty())
            x0 = band.getX(), x1 = band.getRight();
        else if (! drawn.empty())
            x0 = drawn.front().x, x1 = drawn.back().x;
        else
            have = false;
        if (have)
        {
            if (s.tool == TGraphicSettings::kDraw || temporaryDraw)
                DrawRange (x0, x1);
            else if (s.tool == TGraphicSettings::kSelect)
                SelectRange (x0, x1);
            else if (s.tool == TGraphicSettings::kErase)
                EraseRange (x0, x1);
        }
    }
    SilenceAuditions();
    // A task still open at this point was not ended by the branch taken above; its changes are
    // rolled back and the previous current task is restored.
    if (task != nullptr)
        EndTask (false);
    ClearGesture();
    // HitTest uses this count to decide whether the velocity lane favours selected items, so it
    // has to be current before the next press.
    score->GetSelection().CountItems();
    editor.window.RepaintAll();
    RepaintEditor();
    if (auto& r = GraphicEditors().services.repaintViews)
        r();
}

// Drops the shapes and item pointers of a gesture. The task and the zone flags are left alone:
// callers end the task themselves, and mouseDown resets the flags.
void CGraphicLane::ClearGesture()
{
    band = {};
    parabola.clear();
    drawn.clear();
    draggedNote = nullptr;
    draggedData = nullptr;
    rubberBand = velocityDrag = false;
    lastPoint = pressPoint;
}

void CGraphicLane::FinishNoteDrag()
{
    auto* score = LinearScore();
    const bool changed = task != nullptr && task->IsChanged();
    if (changed && (moved || insertedNote))
    {
        auto& sel = score->GetSelection();
        for (int b = std::max (0, sel.firstBar); b <= std::min (sel.lastBar, score->GetBars().Count() - 1); ++b)
            if (auto* cell = score->GetTrkBar (score->GetCurrentPos().track, b))
                cell->UpdateChangedItems();
        if (Settings().autoTranscribe)
            if (auto* notate = dynamic_cast<CNotateTask*> (task.get()))
            {
                const auto& s = Settings();
                // Snap to grid is quantize index 7, outside the 0 to 6 that StepClocks covers, so
                // the grid's own step is used for it.
                int grid = s.quantizeIndex == TGraphicSettings::kSnapToGrid ? s.GetGridStep()
                                                                             : TGraphicSettings::StepClocks (s.quantizeIndex);
                notate->SetGrid (std::max (1, grid));
                int mouseBar = 0;
                SnappedClockAt (lastPoint.x, mouseBar);
                // Takes in the bar under the pointer, so a note dragged to the right into a later
                // bar has that bar notated too.
                sel.lastBar = std::max (sel.lastBar, mouseBar);
                // Notation takes the whole voices of the selection's measures with it.
                notate->Execute();
            }
        // An entered note spaces its measure again and re-justifies its system, as entry
        // on the page does; the task's saves undo that too.
        if (insertedNote && draggedBar >= 0)
            RespaceEnteredMeasure (*task, draggedBar);
        EndTask (true);
        // Only after the task is closed, and by pitch and clock: the notation may have replaced
        // the note that draggedNote points to.
        if (insertedNote)
            SelectInsertedNote();
    }
    else
    {
        // The press has already added the head to the selection, so only headWasSelected shows
        // that this Ctrl-click was meant to take it out.
        if (! moved && ctrlAtPress && headWasSelected && draggedNote != nullptr && pressHead >= 0)
            NoteOf (*draggedNote).Deselect (pressHead);
        EndTask (false);
    }
}

// ---- range operations

void CGraphicLane::SelectRange (int x0, int x1)
{
    if (x0 == x1)
        return;
    // Selecting changes no cell content, so it needs no task and leaves no undo step.
    ApplyToRange (kSelectNotes, x0, x1);
    editor.info.repaint();
}

void CGraphicLane::EraseRange (int x0, int x1)
{
    if (! BeginRangeTask ("Erase Note"))
        return;
    ApplyToRange (kEraseNotes, x0, x1);
    // Asking for a push is fine even if the band caught nothing: EndTask keeps only a changed
    // task, so no empty undo step appears.
    EndTask (true);
}

void CGraphicLane::ApplyToRange (int op, int x0, int x1)
{
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty())
        return;
    const int t = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    for (const auto& b : BarsIn (*score, (float) x0, (float) x1))
    {
        if (WalksBarItems())
        {
            // Compacting and refreshing the cache wait until all items of the bar have been
            // visited, because the walk runs over the same storage.
            if (ApplyToBarItems (op, score->GetBars()[b.index], b))
                score->GetBars()[b.index].CompactItems(), score->GetBars()[b.index].UpdateItemCache();
            continue;
        }
        auto* cell = score->GetTrkBar (t, b.index);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        bool removed = false;
        std::vector<TStaffVoice> emptied; // voices that lost a notated note
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (Candidate (*i))
            {
                const bool changed = IsNote (i->type) ? ApplyToNote (op, *cell, NoteOf (*i), b) : ApplyToDataItem (op, *cell, *i, b);
                // The voice is read from the note while it is only marked deleted; after Compact
                // it could no longer be asked. Each voice is listed once, and notes of other types
                // than kNote leave no rest.
                if (changed && op == kEraseNotes && i->type == ItemType::kNote && i->IsDeleted()
                    && std::find (emptied.begin(), emptied.end(), i->GetStaffVoice()) == emptied.end())
                    emptied.push_back (i->GetStaffVoice());
                removed = changed || removed;
            }
        if (removed && (op == kEraseNotes || op == kEraseData))
        {
            // The order matters: compacting would disturb the walk above, so it comes after it;
            // then the rests are filled in, and the update sees the finished cell.
            cell->Compact();
            // An erased note of the notation leaves a rest in its place, as on the page.
            for (const auto pair : emptied)
                cell->FillWithRests (pair, 0, false, true);
            cell->UpdateChangedItems();
        }
    }
    score->GetSelection().CountItems();
}

bool CGraphicLane::ApplyToNote (int op, CTrkBar& cell, CRawNote& note, const TLaneBar& bar)
{
    auto* score = LinearScore();
    const float ppc = bar.PixelsPerClock();
    const int r = std::max (1, RowHeight());
    bool changed = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        const auto& head = note.Head (h);
        const float x = bar.ClockToX (HeadStart (note, h));
        // A head is at least 4 pixels wide for this test, so a very short one can still be caught
        // when zoomed out. The x range only chose the bars; the overlap with the band decides
        // here.
        const juce::Rectangle<int> box ((int) x, HeadToY (note, h), std::max (4, (int) ((float) head.clocks * ppc)), r);
        if (! box.intersects (band))
            continue;
        if (op == kSelectNotes)
            score->GetSelection().ExtendBounds (note, h, &cell);
        else if (op == kEraseNotes)
        {
            if (! SaveCell (cell))
                return false;
            // Removing the last head deletes the whole note. Otherwise the heads after it move
            // down one place, so the index steps back to avoid skipping the next one.
            if (note.GetHeadCount() == 1)
                note.MarkDeleted();
            else
                note.RemoveHead (h--);
            task->SetChanged();
            changed = true;
        }
    }
    return changed;
}

// Gives the value the gesture has at pixel column x. False means that the gesture does not cover x
// or that the lane has no height; value is then left untouched.
bool CGraphicLane::GestureValueAt (int x, int& value)
{
    const auto& s = Settings();
    int y = 0;
    if ((s.tool == TGraphicSettings::kSelect || s.tool == TGraphicSettings::kErase) && ! temporaryDraw)
    {
        // The band's right end is exclusive, and its middle height counts for all of its width.
        // The drawn shapes below include both of their ends.
        if (x < band.getX() || x >= band.getRight())
            return false;
        y = band.getCentreY();
    }
    else if (! parabola.isEmpty())
    {
        const auto bounds = parabola.getBounds();
        if (x < (int) bounds.getX() || x > (int) bounds.getRight())
            return false;
        // The arc's y at x: the path is flattened and the nearest point taken.
        juce::PathFlatteningIterator it (parabola);
        // Only the end points of the flattened segments are compared, so y comes from the nearest
        // one without interpolation between them.
        float best = std::numeric_limits<float>::max();
        while (it.next())
            if (std::abs (it.x2 - (float) x) < best)
                best = std::abs (it.x2 - (float) x), y = (int) it.y2;
    }
    else if (s.drawShape == 3 && ! band.isEmpty())
    {
        if (x < band.getX() || x > band.getRight())
            return false;
        // Drawn anew at each call: asking twice for the same x can give two values. The height is
        // held to at least 1 because nextInt needs a positive range.
        y = band.getY() + juce::Random::getSystemRandom().nextInt (std::max (1, band.getHeight()));
    }
    else if (! drawn.empty())
    {
        if (x < drawn.front().x || x > drawn.back().x)
            return false;
        if (drawn.size() == 1)
            y = drawn.front().y;
        else if (s.drawShape == 1 || shiftAtPress)
        {
            const auto a = drawn.front(), b = drawn.back();
            // Linear interpolation between the ends: from (100, 50) to (200, 90), x = 125 gives 50
            // + 25 * 40 / 100 = 60. Ends in the same column would divide by 0, so the first
            // point's height is taken.
            y = b.x == a.x ? a.y : a.y + (int) std::lround ((double) (x - a.x) * (b.y - a.y) / (double) (b.x - a.x));
        }
        else
        {
            // Finds the first segment whose right end reaches x, or the last one. This needs the
            // points in ascending x, as TrackGesture keeps them.
            size_t k = 1;
            while (k + 1 < drawn.size() && drawn[k].x < x)
                ++k;
            const auto a = drawn[k - 1], b = drawn[k];
            y = b.x == a.x ? b.y : a.y + (int) std::lround ((double) (x - a.x) * (b.y - a.y) / (double) (b.x - a.x));
        }
    }
    else
        return false;
    // Without this check a lane of no height would deliver 0 from YToValue as if it had been
    // drawn.
    if (! HasValueHeight())
        return false;
    value = YToValue (y);
    return true;
}

// ---- tasks

bool CGraphicLane::BeginTask (std::unique_ptr<CScoreTask> t, const juce::String& name)
{
    auto* score = LinearScore();
    if (score == nullptr)
        return false;
    // Remembered before the new task takes its place: it is put back if the start fails, and by
    // EndTask when the edit is not kept.
    taskBefore = static_cast<CScoreTask*> (score->GetCurrentTask());
    bool ok = false;
    if (auto* cruise = dynamic_cast<CCruise*> (t.get()))
        ok = cruise->Start (score, name, -1, 0);
    else
        ok = t->Begin (score, name);
    if (! ok)
    {
        score->SetCurrentTask (taskBefore);
        return false;
    }
    // Stored only after a successful start, so a non-null task means an edit is open.
    task = std::move (t);
    return true;
}

bool CGraphicLane::BeginRangeTask (const juce::String& name)
{
    return BeginTask (std::make_unique<CScoreTask>(), name);
}

bool CGraphicLane::SaveCell (CTrkBar& cell)
{
    // Without an open task this is false, and callers then skip the edit, so no cell is changed
    // that could not be taken back.
    return task != nullptr && task->SaveCell (cell);
}

void CGraphicLane::EndTask (bool push)
{
    auto* score = LinearScore();
    if (task == nullptr)
        return;
    if (score != nullptr && push && task->IsChanged() && task->IsOk())
    {
        task->SetRepaintLinearViews();
        // Ownership goes to the undo list, which leaves task null: code after EndTask must not use
        // it any more.
        CUndoList (*score).AddTask (std::move (task));
        return;
    }
    // Nothing changed (or the step is not kept): whatever was saved goes back.
    if (task->IsChanged())
        task->Rollback();
    // Comes after the rollback, so the task being undone is still the score's current one while it
    // restores the cells.
    if (score != nullptr)
        score->SetCurrentTask (taskBefore);
    task.reset();
}

// ---- notes

void CGraphicLane::SelectInsertedNote()
{
    auto* score = LinearScore();
    // A negative clock means that this gesture entered no note.
    if (score == nullptr || insertedClock < 0)
        return;
    const int t = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    auto* cell = score->GetTrkBar (t, draggedBar);
    if (cell == nullptr)
        return;
    // The notation made the voice's notes anew: the entered head is the one of its pitch
    // that sounds nearest the press.
    CBarItem* best = nullptr;
    int bestHead = -1, bestDistance = std::numeric_limits<int>::max();
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (IsNote (i->type))
            for (int h = 0; h < NoteOf (*i).GetHeadCount(); ++h)
                if (const auto& head = NoteOf (*i).Head (h); head.pitch == insertedPitch)
                    if (const int d = std::abs (i->GetClock() + head.offsetTime - insertedClock); d < bestDistance)
                    {
                        // The strict comparison keeps the first head found on a tie. For an entry
                        // at clock 500, a head at 480 is 20 away and wins over one of the same
                        // pitch at 960.
                        best = i;
                        bestHead = h;
                        bestDistance = d;
                    }
    if (best != nullptr)
    {
        score->GetSelection().ExtendBounds (*best, bestHead, cell);
        RepaintEditor();
    }
}

CRawNote* CGraphicLane::CreateNote (juce::Point<int> p)
{
    auto* score = LinearScore();
    auto* track = CurrentTrack();
    if (score == nullptr || track == nullptr || ! HasValueHeight())
        return nullptr;
    int staff = 0;
    const int pitch = YToPitch (p.y, staff);
    if (pitch < 0 || pitch > 127)
        return nullptr;
    const int t = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    const auto at = XToBarPosition (*score, std::max (2, p.x));
    auto* bar = score->GetBar (at.bar);
    // The caller must have begun a task already; the insertion records its changes in it.
    if (bar == nullptr || score->GetTrkBar (t, at.bar) == nullptr || task == nullptr)
        return nullptr;
    // The entry takes the info panel's note tool in place of the program's for the call.
    auto& tools = ToolState();
    const TToolState savedTools = tools.Copy();
    // The tool state is shared by the whole program, so the copy is put back right after the
    // insertion, ahead of the return for a failed one.
    tools.Restore (editor.info.GetInsertToolState());
    TScorePos pos = score->GetCurrentPos();
    pos.track = t;
    pos.bar = at.bar;
    pos.staff = staff;
    pos.voice = std::clamp (score->GetCurrentPos().voice, 0, 7);
    pos.pitch = pitch;
    // The written position is snapped even with quantize off. If snapping gives 1920 in a bar of
    // 1920 clocks, the clamp makes it 1919 and the note stays in the bar that was pressed.
    const int clock = std::clamp (Settings().SnapAlways (at.clock), 0, std::max (0, LinearBarLength (*bar) - 1));
    // A click places the note where it is: no joining of a held note.
    const auto made = InsertNoteAtPosition (*score, pos, clock, *task, false);
    tools.Restore (savedTools);
    if (made.note == nullptr)
        return nullptr;
    pressHead = made.head;
    insertedPitch = pitch;
    // The head sounds at the press (the snapped clock with quantize on), also where the
    // notation put the note earlier, after a voice that ends before it.
    const int sounds = Settings().enableQuantize ? clock : at.clock;
    insertedClock = sounds;
    // With quantize off, a press at clock 500 whose note was written at 480 gets an offset of 20,
    // so the sound stays at the press. The clamp keeps the offset within its 16-bit field.
    if (sounds != made.note->GetClock())
        made.note->Head (made.head).offsetTime = (int16_t) std::clamp (sounds - made.note->GetClock(), -32768, 32767);
    draggedBar = at.bar;
    return made.note;
}

void CGraphicLane::AuditionNote (const CRawNote& note, bool on)
{
    auto* track = CurrentTrack();
    if (track == nullptr)
        return;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (note.Head (h).IsSelected())
        {
            const int pitch = note.Head (h).pitch;
            // Velocity 0 ends a note here, so a sounding head is given at least 1; otherwise one
            // stored with 0 would be silent yet listed as sounding.
            track->PlayNote (pitch, on ? std::max<int> (1, note.Head (h).onVelocity) : 0, note.GetVoice(), false);
            // Pitch and voice are stored by value, so SilenceAuditions can stop the sound even
            // after the note has been changed or moved in its buffer.
            if (on)
                sounding.emplace_back (pitch, note.GetVoice());
            else
                sounding.erase (std::remove (sounding.begin(), sounding.end(), std::make_pair (pitch, note.GetVoice())),
                                sounding.end());
        }
}

void CGraphicLane::SilenceAuditions()
{
    auto* track = CurrentTrack();
    if (track != nullptr)
        for (const auto& [pitch, voice] : sounding)
            track->PlayNote (pitch, 0, voice, false);
    sounding.clear();
}

void CGraphicLane::RepaintEditor()
{
    repaint();
    editor.window.repaint();
    editor.info.repaint();
}
} // namespace kantorel
