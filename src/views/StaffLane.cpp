/*
 * Implements the lane that shows notes on one to three staves. LayoutStaves fits the staves to the
 * height and sets space, staffCount and staffY, which conversion, drawing and hit-testing all
 * read, so it must run before them; DrawRows and PressOnItem call it. Reading a pitch from y
 * depends on the clef and key of the current bar, while existing heads are placed by their stored
 * staff position, sPos.
 */
#include "edit/ScoreTask.h"
#include "edit/TranscribeTask.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "platform/Fonts.h"
#include "render/MusicGlyphs.h"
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
// Needs an item already known to be a note; the cast does not check.
CRawNote& NoteOf (CBarItem& item)
{
    return static_cast<CRawNote&> (item);
}

// The diatonic semitones of the steps C D E F G A B.
const int kStepSemitones[] = {0, 2, 4, 5, 7, 9, 11};
} // namespace

// Starts from the zoom and shrinks the line distance until the staves fit, at 8 spaces each, but
// not below 2. With two staves, a height of 200 and a zoom of 14, 172 pixels are free and 224
// needed; at 11 there are 178 for 176, and the loop ends. The middle lines then lie at 56 and 144.
void CStaffLane::LayoutStaves()
{
    auto* track = CurrentTrack();
    const int type = track != nullptr ? std::clamp<int> (track->trackType, 0, 4) : 0;
    staffCount = track != nullptr ? std::clamp (track->GetNumStaves(), 1, 3) : 1;
    const int h = getHeight();
    int n = std::clamp (Settings().staffZoom, 8, 20);
    int free = h - 2 * n;
    const int need = type <= 2 ? type + 1 : 1;
    if (free < 8 * n * need)
        while (n > 2)
        {
            --n;
            // Keeps free equal to the height minus two spaces as n shrinks.
            free += 2;
            if (free >= 8 * n * staffCount)
                break;
        }
    space = n;
    int y = h / 2;
    if (type == 1)
        y = h / 2 - 4 * n;
    else if (type == 2)
        y = h / 2 - 8 * n;
    // Fills all three entries whatever staffCount is, so StaffY can answer for any clamped staff.
    for (int s = 0; s < 3; ++s)
        staffY[s] = y + 8 * n * s;
    // Writes the fitted distance, which may be smaller than staffZoom, back into the settings.
    // Painting therefore changes them too.
    const_cast<TGraphicSettings&> (Settings()).staffSpace = n;
}

int CStaffLane::StaffY (int staff) const
{
    return staffY[std::clamp (staff, 0, 2)];
}

int CStaffLane::RowHeight() const
{
    // One pixel more than half a space: a space of 11 gives 6.
    return space / 2 + 1;
}

int CStaffLane::YToPitch (int y, int& staffOut) const
{
    // The nearest staff (ties keep the upper), then its clef and key.
    int best = 0;
    for (int s = 1; s < staffCount; ++s)
        if (std::abs (staffY[s] - y) < std::abs (staffY[best] - y))
            best = s;
    staffOut = best;
    auto* score = LinearScore();
    auto* track = CurrentTrack();
    // The track's own clef and key serve as defaults; the cell at the current bar, when there is
    // one, supplies those in force at its start for the chosen staff.
    int clef = track != nullptr ? track->clef : 0, key = track != nullptr ? track->key : 0;
    if (score != nullptr && track != nullptr && score->GetCurrentPos().bar >= 0)
        if (auto* cell = score->GetTrkBar (score->GetCurrentPos().track, score->GetCurrentPos().bar))
            cell->GetClefKeyAtClock (0, best, clef, key);
    // Staff position in half spaces from the middle line, rounded to the nearest.
    const double half = std::max (1, space / 2);
    // Positive above the middle line. With a space of 11 a half space is 5 pixels, so 13 pixels up
    // gives floor (2.6 + 0.5), position 3.
    const double d = staffY[best] - y;
    const int k = (int) std::floor (d / half + 0.5);
    int pitch = StaffPosToPitch (k, clef, key);
    // Brings a pitch outside the range back by octaves, keeping its note name: -3 becomes 9 and
    // 130 becomes 118.
    if (pitch < 0)
        pitch = ((pitch % 12) + 12) % 12;
    else if (pitch > 127)
        pitch = 116 + (pitch - 128) % 12;
    return pitch;
}

int CStaffLane::YToValue (int y) const
{
    int staff = 0;
    return YToPitch (y, staff);
}

juce::String CStaffLane::ValueText (int y) const
{
    return PlainPitchName (YToValue (y));
}

int CStaffLane::PitchToY (int pitch, int) const
{
    const int s = PitchToStaffPos (pitch, 0, 0);
    return getHeight() / 2 - s * (Settings().staffZoom / 2);
}

int CStaffLane::HeadToY (const CRawNote& note, int head) const
{
    const int staff = std::clamp (note.GetStaff() + note.Head (head).GetStaff(), 0, staffCount - 1);
    // The top of the head's row, not its centre, as HitItem expects. For a middle line at 56, a
    // space of 11 and sPos 3 it is 56 - 16 - 3 = 37. Multiplying before halving keeps odd
    // positions between the lines.
    return staffY[staff] - note.Head (head).sPos * space / 2 - RowHeight() / 2;
}

void CStaffLane::FillBackground (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffe0e0e0));
}

void CStaffLane::DrawRows (juce::Graphics& g)
{
    // The height may have changed since the last paint, so the staves are fitted before their
    // lines are drawn.
    LayoutStaves();
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    const auto clip = g.getClipBounds();
    for (int s = 0; s < staffCount; ++s)
        for (int l = -2; l <= 2; ++l)
            g.fillRect (juce::Rectangle<float> ((float) clip.getX(), (float) (staffY[s] + l * space), (float) clip.getWidth(), 0.75f));
}

void CStaffLane::DrawItem (juce::Graphics& g, CBarItem& item, const TLaneBar& bar)
{
    if (! IsNote (item.type))
        return;
    auto* score = LinearScore();
    auto& note = NoteOf (item);
    const int n = space, m = n / 2 + 1;
    const float ppc = bar.PixelsPerClock();
    auto colour = GetPaletteColour (note.GetVoice() + 1);
    // Unless all voices are shown, notes of the other voices turn grey; a selected head is still
    // highlighted.
    if (score != nullptr && ! score->GetCurrentPos().allVoices && note.GetVoice() != score->GetCurrentPos().voice)
    {
        const auto c = juce::Colours::darkgrey;
        colour = juce::Colour ((juce::uint8) (255 - (255 - c.getRed()) / 1.2), (juce::uint8) (255 - (255 - c.getGreen()) / 1.2),
                               (juce::uint8) (255 - (255 - c.getBlue()) / 1.2));
    }
    const auto line = juce::Colours::black.withAlpha (0.75f);
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        const auto& head = note.Head (h);
        // A head assigned below the last staff is drawn on that last staff.
        const int staff = std::clamp (note.GetStaff() + head.GetStaff(), 0, staffCount - 1);
        const float x = bar.ClockToX (note.GetClock() + head.offsetTime);
        float w = (float) head.clocks * ppc;
        if (w < 5.0f)
            w = 4.0f;
        const int centre = staffY[staff] - head.sPos * n / 2;
        g.setColour (line);
        // Ledger lines start three spaces from the middle line, the first place beyond the five
        // lines. With the middle at 56 and a space of 11, a head at sPos 6 is centred on 23 and
        // gets one line; at sPos 5, centred on 29, it gets none. The second loop mirrors this
        // below the staff.
        for (int l = staffY[staff] - 3 * n; l >= centre; l -= n)
            g.fillRect (juce::Rectangle<float> (x - 3, (float) l, w + 6, 1));
        for (int l = staffY[staff] + 3 * n; l <= centre; l += n)
            g.fillRect (juce::Rectangle<float> (x - 3, (float) l, w + 6, 1));
        g.setColour (head.IsSelected() ? ThemeColour (ThemeRole::HiliteTop) : colour);
        const juce::Rectangle<float> box (x, (float) (centre - m / 2), w, (float) m);
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
        // The range test protects the table, which is indexed by the accidental minus one.
        if (head.ShowAcc() && head.GetAccidental() >= 1 && head.GetAccidental() <= 4)
        {
            static constexpr juce::juce_wchar glyphs[] = {Glyph::accidentalSharp, Glyph::accidentalFlat,
                                                          Glyph::accidentalNatural, Glyph::accidentalDoubleSharp};
            g.setColour (line);
            g.setFont (platform::musicFont ("VardeloU", (float) n));
            // Right-justified, so the sign ends half a space before the head however wide it is.
            g.drawSingleLineText (juce::String::charToString (glyphs[head.GetAccidental() - 1]), (int) x - n / 2, centre,
                                  juce::Justification::right);
        }
    }
}

bool CStaffLane::HitItem (juce::Point<int> p, CBarItem& item, const TLaneBar& bar, bool)
{
    if (! IsNote (item.type))
        return false;
    auto& note = NoteOf (item);
    const int r = RowHeight();
    const float ppc = bar.PixelsPerClock();
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        const auto& head = note.Head (h);
        if (note.GetStaff() + head.GetStaff() >= staffCount)
            continue;
        const int x = (int) bar.ClockToX (note.GetClock() + head.offsetTime);
        // Widened to at least 4 pixels so that very short notes can still be pressed.
        const int o = std::max (4, (int) ((float) head.clocks * ppc));
        // Takes the same staff and sPos as DrawItem; if one placement changes, the other must
        // follow, or presses miss the drawn heads.
        const int y = HeadToY (note, h);
        if (p.x < x || p.x > x + o || p.y < y || p.y >= y + r)
            continue;
        PressHeadZone (h, p.x, x, o);
        return true;
    }
    return false;
}

void CStaffLane::PressOnItem (juce::Point<int> p, CBarItem* hit)
{
    if (hit != nullptr || Settings().tool != TGraphicSettings::kDraw)
    {
        CGraphicLane::PressOnItem (p, hit);
        return;
    }
    insertedNote = true;
    if (! BeginTask (std::make_unique<CNotateTask>(), "Insert note"))
        return;
    endEdge = true;
    startEdge = move = false;
    // Brings staffY and space up to date before the press point is turned into a note, since
    // YToPitch reads both.
    LayoutStaves();
    if (auto* note = CreateNote (p))
    {
        draggedNote = note;
        auto* score = LinearScore();
        // The selection takes in the new note's pressed head, using the cell of the current track
        // at the dragged bar.
        score->GetSelection().ExtendBounds (*note, pressHead, score->GetTrkBar (score->GetCurrentPos().track, draggedBar));
        editor.window.repaint();
    }
}
} // namespace kantorel
