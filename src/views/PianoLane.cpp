/*
 * Implements the lane that gives each pitch a row of its own, from conversion and drawing to
 * hit-testing and editing. Painting and hit-testing both place a head with PitchToY and ClockToX,
 * which keeps what is seen and what is pressed together. A press on empty space with the draw tool
 * inserts a note; other presses go to the base lane. PitchDrag then works on draggedNote and
 * pressHead inside the open task, saving each cell before it changes.
 */
#include "edit/ScoreTask.h"
#include "edit/TranscribeTask.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "widgets/Theme.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
// The cast is unchecked: the item must be a note, so test IsNote first where the type is not
// known.
CRawNote& NoteOf (CBarItem& item)
{
    return static_cast<CRawNote&> (item);
}

const juce::Colour kRowBorder (0xffb0b0b0);

bool IsBlackKey (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}
} // namespace

int CPianoLane::RowHeight() const
{
    // The lower limit also keeps the divisions by the row height away from zero.
    return std::clamp (Settings().rowHeight, 8, 20);
}

int CPianoLane::YToValue (int y) const
{
    const int r = RowHeight();
    // Equals 127 minus the row, rounded downwards: with rows of 10, y = 25 gives 128 - 3 = 125 and
    // y = -1 gives 128. The result is not limited to 0..127; ValueText and PitchDrag handle that
    // themselves.
    return 128 - (int) std::floor ((double) (y + r) / (double) r);
}

int CPianoLane::YToPitch (int y, int& staff) const
{
    staff = 0;
    const int pitch = YToValue (y);
    auto* track = CurrentTrack();
    // On a track of two staves, pitches below 60 belong to the lower staff: 59 gives staff 1, 60
    // gives staff 0.
    if (track != nullptr && track->GetNumStaves() == 2 && pitch < 60)
        staff = 1;
    return pitch;
}

juce::String CPianoLane::ValueText (int y) const
{
    const int pitch = YToValue (y);
    if (pitch < 0 || pitch > 127)
        return {};
    return GetPitchName (pitch, 0, 0, Prefs().MiddleC);
}

int CPianoLane::PitchToY (int pitch, int) const
{
    return GetValueTop() + (127 - pitch) * RowHeight();
}

int CPianoLane::HeadToY (const CRawNote& note, int head) const
{
    return PitchToY (note.Head (head).pitch, 0);
}

void CPianoLane::FillBackground (juce::Graphics& g)
{
    g.fillAll (ThemeColour (ThemeRole::BoxBack));
}

void CPianoLane::DrawRows (juce::Graphics& g)
{
    const int r = RowHeight(), w = getWidth();
    const auto line = ThemeColour (ThemeRole::BoxBack).darker (0.15f);
    const auto clip = g.getClipBounds();
    // Limits the work to rows touching the clip: from y = 100 to 300 with rows of 10, that is
    // pitches 97 to 117.
    const int first = std::clamp (127 - clip.getBottom() / r, 0, 127), last = std::clamp (127 - clip.getY() / r, 0, 127);
    for (int p = last; p >= first; --p)
    {
        const int y = (127 - p) * r, c = p % 12;
        // C and F get a line at the bottom of their row, where two white keys meet; the rows of
        // black keys are tinted whole.
        if (c == 0)
            g.setColour (kRowBorder), g.fillRect (clip.getX(), y + r, clip.getWidth(), 1);
        else if (c == 5)
            g.setColour (line), g.fillRect (clip.getX(), y + r, clip.getWidth(), 1);
        else if (IsBlackKey (c))
            g.setColour (line), g.fillRect (clip.getX(), y, std::min (w, clip.getWidth()), r);
    }
}

void CPianoLane::DrawItem (juce::Graphics& g, CBarItem& item, const TLaneBar& bar)
{
    if (! IsNote (item.type))
        return;
    auto& note = NoteOf (item);
    const int r = RowHeight();
    const float ppc = bar.PixelsPerClock();
    const auto outline = juce::Colours::black.withAlpha (0.7f);
    const bool diamond = DiamondHeads();
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        const auto& head = note.Head (h);
        const float x = bar.ClockToX (note.GetClock() + head.offsetTime);
        float w = (float) head.clocks * ppc;
        // Keeps very short notes visible. Widths below 5 all become 4, so 4.8 is drawn as 4 too.
        if (w < 5.0f)
            w = 4.0f;
        const float y = (float) PitchToY (head.pitch, 0);
        // Decided per head, so a chord can be partly highlighted.
        const auto colour = head.IsSelected() ? ThemeColour (ThemeRole::HiliteTop) : GetPaletteColour (note.GetVoice() + 1);
        // Diamonds show the start and the pitch but not the length. They are centred about x: with
        // rows of 10, one spans x - 4 to x + 5.
        if (diamond)
        {
            const float d = (float) std::max (r - 1, 0);
            const float left = x - ((float) r / 2.0f - 1.0f);
            juce::Path p;
            p.addQuadrilateral (left, y + d / 2, left + d / 2, y, left + d, y + d / 2, left + d / 2, y + d);
            g.setColour (colour);
            g.fillPath (p);
            g.setColour (outline);
            g.strokePath (p, juce::PathStrokeType (0.5f));
            continue;
        }
        const juce::Rectangle<float> box (x, y + 1.0f, w, (float) std::max (r - 2, 0));
        g.setColour (colour);
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
    }
}

bool CPianoLane::HitItem (juce::Point<int> p, CBarItem& item, const TLaneBar& bar, bool)
{
    if (! IsNote (item.type))
        return false;
    auto& note = NoteOf (item);
    auto* track = CurrentTrack();
    const int staves = track != nullptr ? track->GetNumStaves() : 1;
    const int r = RowHeight();
    const float ppc = bar.PixelsPerClock();
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        const auto& head = note.Head (h);
        // Heads on a staff the track does not have cannot be pressed.
        if (item.GetStaff() + head.GetStaff() >= std::max (1, staves))
            continue;
        const int x = (int) bar.ClockToX (note.GetClock() + head.offsetTime);
        // At least 4 pixels wide, to match the shortest bar drawn. The bottom edge is exclusive,
        // so a point between two adjacent rows belongs to just one of them.
        const int o = std::max (4, (int) ((float) head.clocks * ppc));
        const int y = PitchToY (head.pitch, 0);
        if (p.x < x || p.x > x + o || p.y < y || p.y >= y + r)
            continue;
        PressHeadZone (h, p.x, x, o);
        return true;
    }
    return false;
}

// Transposes the selected notes by the distance from the pressed head to the pointer. That head's
// pitch moves along, so each call applies just the remainder: from 60 to a pointer at 64 is 4, and
// then to 65 is 1. Afterwards the head is looked up by its old pitch plus that distance, since its
// index may have changed.
void CPianoLane::PitchDrag (juce::Point<int> p)
{
    auto* score = LinearScore();
    if (draggedNote == nullptr || pressHead < 0 || task == nullptr)
        return;
    int staff = 0;
    const int target = std::clamp (YToPitch (p.y, staff), 0, 127);
    auto& pressed = NoteOf (*draggedNote);
    const int d = target - pressed.Head (pressHead).pitch;
    if (d == 0)
        return;
    // The pressed head is marked (its hidden-bit is free in this pass) to be found again
    // after the transposition re-sorts the heads.
    const int markedPitch = pressed.Head (pressHead).pitch;
    // Ends the sound while the note still has its old pitches; it is started again once the new
    // ones are in place.
    AuditionNote (pressed, false);
    auto& sel = score->GetSelection();
    // The selection's bounds may reach beyond the score, so they are cut to its tracks and bars.
    // Within them each note is still tested for being selected.
    for (int t = std::max (0, sel.firstTrack); t <= std::min (sel.lastTrack, score->GetTracks().Count() - 1); ++t)
        for (int b = std::max (0, sel.firstBar); b <= std::min (sel.lastBar, score->GetBars().Count() - 1); ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            bool moved = false;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                if (! IsNote (i->type) || ! i->IsSelected())
                    continue;
                // Has to precede Transpose so that the saved cell holds the old pitches. When
                // saving fails the drag stops before this note is altered.
                if (! SaveCell (*cell))
                    return;
                int clef = 0, key = 0;
                cell->GetClefKeyAtClock (i->slot, 0, clef, key);
                CCellItemContext ctx (*cell);
                // The task counts as changed just when Transpose reports a result above zero.
                if (NoteOf (*i).Transpose (kWholeItem, d, 2, clef, key, ctx) > 0)
                {
                    task->SetChanged();
                    moved = true;
                }
            }
            // The staff shows the accidentals the new pitches call for.
            if (moved)
                cell->RecalcAccidentals();
        }
    // The pressed head is the selected head of the pressed note now at the moved pitch.
    for (int h = 0; h < pressed.GetHeadCount(); ++h)
        if (pressed.Head (h).IsSelected() && pressed.Head (h).pitch == std::clamp (markedPitch + d, 0, 127))
            pressHead = h;
    AuditionNote (pressed, true);
    editor.window.RepaintAll();
    lastPoint = p;
}

void CPianoLane::PressOnItem (juce::Point<int> p, CBarItem* hit)
{
    if (hit != nullptr || Settings().tool != TGraphicSettings::kDraw)
    {
        CGraphicLane::PressOnItem (p, hit);
        return;
    }
    insertedNote = true;
    if (! BeginTask (std::make_unique<CNotateTask>(), "Insert note"))
        return;
    // Leaves the end edge as the one being dragged, so that dragging on does not move the new note
    // or its start.
    endEdge = true;
    startEdge = move = false;
    auto* note = CreateNote (p);
    if (note == nullptr)
        return;
    draggedNote = note;
    auto* score = LinearScore();
    // Selects the new note's pressed head, in the cell of the bar it was put into.
    score->GetSelection().ExtendBounds (*note, pressHead, score->GetTrkBar (score->GetCurrentPos().track, draggedBar));
    AuditionNote (*note, true);
    editor.window.repaint();
}
} // namespace kantorel
