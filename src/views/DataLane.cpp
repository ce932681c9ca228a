/*
 * Draws and edits one lane of values under the score: note velocities, MIDI data, tempo marks, and
 * the playback curves of hairpins and pedals, chosen by the data type in the settings. Candidate
 * picks the items the lane works on, ValueToY and CurvePoints place them in pixels, and YToValue
 * turns the pointer's height back into a value. A press records the hit item, its bar and its head
 * or point; dragging then changes values under an undo task, and the finish methods end that task.
 * Range gestures open a task, apply an operation to the items between two x positions and end it.
 * Tempo marks live in the bars' own lists and the rest in track cells, so many steps have one
 * branch for each. A cell or bar has to be saved in the task before it is changed.
 */
#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "items/Data.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/Pedal.h"
#include "items/Symbol.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Tempo.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/ThemeColours.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "widgets/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace kantorel
{
namespace
{
// The cast checks nothing, so a caller must have tested IsNote first, as DrawItems and HitItem do
// before they look at heads.
CRawNote& NoteOf (CBarItem& item)
{
    return static_cast<CRawNote&> (item);
}

// The MIDI data record type of a data type; 0 for velocity and tempo.
int DataRecordType (int dataType)
{
    // A result of 0 makes MatchesDataType refuse the item and makes InsertDrawnData stop before it
    // builds a record.
    switch (dataType)
    {
        case 1: return CData::kController;
        case 2: return CData::kPitchBend;
        case 3: return CData::kPatchChange;
        case 5: return CData::kAfterTouch;
        case 6: return CData::kChannelPressure;
        default: return 0;
    }
}
// The controller a dynamic, expression or symbol plays, with its value; false for other
// items.
bool ControllerMark (const CBarItem& item, int& controller, int& value)
{
    // Both outputs may be written even when the result is false, so callers use them only after
    // true or overwrite them. The type is tested before each cast.
    if (item.type == ItemType::kDynamic)
    {
        const auto& d = static_cast<const CDynamic&> (item);
        controller = d.GetMidiController(), value = d.GetMidiControllerValue();
    }
    else if (item.type == ItemType::kExpression)
    {
        // An expression keeps its controller number + 1 (0 for none), as its playback reads it.
        const auto& x = static_cast<const CExpression&> (item);
        // A stored 8 gives controller 7; a stored 0 gives -1, which the test at the end refuses. A
        // dynamic's number above is taken as it stands, without the subtraction.
        controller = x.GetMidiController() > 0 ? x.GetMidiController() - 1 : -1, value = x.GetMidiControllerValue();
    }
    else if (item.type == ItemType::kSymbol && item.size >= CSymbol::kFixedSize)
    {
        // A symbol's playback record keeps the number + 1 as well (0 for none).
        const auto& s = static_cast<const CSymbol&> (item);
        controller = s.GetMidiController() > 0 ? s.GetMidiController() - 1 : -1, value = s.GetMidiControllerValue();
    }
    else
        return false;
    return controller >= 0 && value >= 0;
}
// A hairpin or pedal line whose playback curve the view shows: controller hairpins and
// pedals of the shown controller, and in the velocity view the hairpins without one.
bool ShowsCurve (const CBarItem& item, const TGraphicSettings& s)
{
    if (item.type == ItemType::kHairpin && item.size >= (int) sizeof (CHairpin))
    {
        const auto& h = static_cast<const CHairpin&> (item);
        // A playType of 1 ties the hairpin to one controller, so it appears only while that
        // controller is shown. A playType of 0 belongs to the velocity view.
        return (s.dataType == 1 && h.playType == 1 && h.controller == s.controller) || (s.dataType == 0 && h.playType == 0);
    }
    if (item.type == ItemType::kPedal && item.size >= CBend::kFixedSize)
        return s.dataType == 1 && s.controller == static_cast<const CPedal&> (item).GetPlaybackController();
    return false;
}

// The x of a slot (0..1024) of a bar, spread linearly over its width.
float SlotX (const TLaneBar& b, int slot)
{
    // Slot 512 of a bar at x 100 and 200 pixels wide gives 200. Slots outside 0..1024 land on the
    // bar's edges.
    return b.x + (float) std::clamp (slot, 0, 1024) * b.width / 1024.0f;
}
} // namespace

// Fills out with the points of the item's curve and returns their number, 0 when the view shows no
// curve for it. The caller's array must hold kMaxCurvePoints entries. DrawCurve and HitItem both
// take their points from here, so what is drawn and what can be picked agree.
int CDataLane::CurvePoints (CScore& score, const CBarItem& item, const TLaneBar& bar, TCurvePoint* out) const
{
    const auto& s = Settings();
    if (! ShowsCurve (item, s))
        return 0;
    const float clocks = bar.PixelsPerClock();
    if (item.type == ItemType::kHairpin)
    {
        // Seven values spread evenly from the start to the end.
        const auto& h = static_cast<const CHairpin&> (item);
        // endBar counts bars from the item's own bar. A hairpin in bar 3 with endBar 2 ends in bar
        // 5, or in the last bar of a shorter score; a negative count is taken as 0.
        const int last = std::clamp (bar.index + std::max<int> (0, h.endBar), 0, score.GetBars().Count() - 1);
        const float x0 = bar.ClockToX (item.GetClock());
        // The end is never left of the start, so the seven points cannot run backwards.
        const float x1 = std::max (x0, SlotX (LaneBar (score, last), h.endSlot));
        // With a start at 100 and an end at 160 the points stand at 100, 110, 120 and so on up to
        // 160. They are places in the whole span, not in single bars.
        for (int k = 0; k < 7; ++k)
            out[k] = {x0 + (x1 - x0) * (float) k / 6.0f, std::clamp<int> (h.values[k], 0, 127)};
        return 7;
    }
    // A pedal goes down just before its start, lifts just before each change point and
    // goes down again just after it, and lifts before its end.
    const auto& pedal = static_cast<const CPedal&> (item);
    // Ten clocks in pixels at the scale of the start bar. The same distance is used at the later
    // points, whatever bar they are in.
    const float ten = 10.0f * clocks;
    int n = 0;
    out[n++] = {bar.ClockToX (item.GetClock()) - ten, 127};
    // A change point adds two entries and the final lift needs one more, hence the room for three.
    // Change points that no longer fit are left out, but the closing lift is still written.
    for (int i = 0; i < pedal.PointCount() && n + 3 <= kMaxCurvePoints; ++i)
    {
        const auto* pt = pedal.GetPoint (i);
        const int at = std::clamp (bar.index + std::max<int> (0, pt->bar), 0, score.GetBars().Count() - 1);
        // A change point's slot is counted from the pedal's own slot, while endSlot below is used
        // as it stands.
        const float x = SlotX (LaneBar (score, at), item.GetSlot() + pt->slot);
        out[n++] = {x - ten, 0};
        out[n++] = {x + ten, 127};
    }
    const int last = std::clamp (bar.index + std::max<int> (0, pedal.endBar), 0, score.GetBars().Count() - 1);
    out[n++] = {SlotX (LaneBar (score, last), pedal.endSlot) - ten, 0};
    return n;
}

// Tells whether an item carries the shown kind of data. In the controller view this includes
// dynamics, expressions and symbols that play the shown controller, not only MIDI data records.
bool CDataLane::MatchesDataType (const CBarItem& item) const
{
    const auto& s = Settings();
    const int want = DataRecordType (s.dataType);
    int controller = -1, value = -1;
    // An item with a controller of its own is decided here and never reaches the type test. One
    // without a controller falls through to it.
    if (s.dataType == 1 && ControllerMark (item, controller, value))
        return controller == s.controller;
    if (want == 0 || item.type != want)
        return false;
    return want != CData::kController || static_cast<const CData&> (item).GetMidiController() == s.controller;
}

// Tempo marks are kept in a bar's item list and not in a track's cell, so this type needs the walk
// over bar items.
bool CDataLane::WalksBarItems() const
{
    return Settings().dataType == 4;
}

// Tempo marks are accepted without a voice test, since they belong to the bar. Other items must be
// in a voice that is current. Deleted items are refused in both cases.
bool CDataLane::Candidate (const CBarItem& item) const
{
    auto* score = LinearScore();
    if (Settings().dataType == 4)
        return ! item.IsDeleted() && item.type == ItemType::kTempo;
    if (score == nullptr || item.IsDeleted() || ! score->IsVoiceCurrent (item.GetVoice()))
        return false;
    // Curves are accepted before the velocity case hands over to the base class, so a hairpin
    // shown among the velocities counts as a candidate too.
    if (ShowsCurve (item, Settings()))
        return true;
    if (Settings().dataType == 0)
        return CGraphicLane::Candidate (item);
    return MatchesDataType (item);
}

// Turns a height in the lane into a value of the shown type and is the counterpart of ValueToY.
// Positions above or below the value area give the nearest limit, and a lane without height gives
// 0.
int CDataLane::YToValue (int y) const
{
    const double top = GetValueTop(), bottom = GetValueBottom(), h = bottom - top;
    if (h <= 0.0)
        return 0;
    const int type = Settings().dataType;
    if (type == 2)
    {
        const int a = std::max (0, (int) ((bottom - y) / (h / 256.0)));
        // The height is cut into 256 steps of 64 around a zero line in the middle. Step 64 gives
        // (64 - 128) * 64 = -4096 and step 128 gives 0. The top step 256 would give 8192, so 1 is
        // taken off to stay at 8191.
        return (std::min (a, 256) - 128) * 64 - (a >= 256 ? 1 : 0);
    }
    // Tempo runs from 20 at the bottom to 300 at the top. In a lane 280 pixels high, a pointer 100
    // pixels above the bottom reads 120.
    if (type == 4)
        return std::clamp ((int) ((bottom - y) / (h / 280.0)) + 20, 20, 300);
    return std::clamp ((int) ((bottom - y) / (h / 128.0)), 0, 127);
}

juce::String CDataLane::ValueText (int y) const
{
    return juce::String (YToValue (y));
}

// Gives the y of an item's value on the scale of the shown data type. An item that does not fit
// that type gives 0, so callers pass items that Candidate has accepted.
float CDataLane::ValueToY (const CBarItem& item) const
{
    const float top = (float) GetValueTop(), bottom = (float) GetValueBottom(), h = bottom - top;
    const int type = Settings().dataType;
    if (item.type == CData::kPitchBend && type == 2)
    {
        const float half = h / 2.0f;
        // The zero line is the middle of the lane. A value of 4096 is half of 8192 and so lies a
        // quarter of the lane's height above the middle.
        return bottom - half - half * (float) static_cast<const CData&> (item).GetValue() / 8192.0f;
    }
    if (IsMidiData (item.type) && type != 0 && type != 4)
        return bottom - (float) static_cast<const CData&> (item).GetValue() * h / 128.0f;
    int controller = -1, value = -1;
    if (type == 1 && ControllerMark (item, controller, value))
        return bottom - (float) value * h / 128.0f;
    // Tempo marks store hundredths: 12000 is 120, which lies 100 of the 280 steps above the
    // bottom.
    if (item.type == ItemType::kTempo && type == 4)
        return bottom - ((float) static_cast<const CTempo&> (item).GetValue() / 100.0f - 20.0f) * h / 280.0f;
    return 0.0f;
}

// Places a plain 0..127 value on the 128-step scale. Curve points use this rather than ValueToY
// because they are bare numbers without an item.
float CDataLane::ValueY (int value) const
{
    const float top = (float) GetValueTop(), bottom = (float) GetValueBottom();
    return bottom - (float) value * (bottom - top) / 128.0f;
}

void CDataLane::DrawCurve (juce::Graphics& g, CScore& score, const CBarItem& item, const TLaneBar& bar)
{
    TCurvePoint pts[kMaxCurvePoints];
    const int n = CurvePoints (score, item, bar, pts);
    if (n == 0)
        return;
    g.setColour (item.IsSelected() ? ThemeColour (ThemeRole::HiliteTop) : GetPaletteColour (item.GetVoice() + 1));
    for (int k = 0; k < n; ++k)
    {
        const float y = ValueY (pts[k].value);
        g.drawEllipse (pts[k].x - 3.0f, y - 3.0f, 6.0f, 6.0f, 1.0f);
        // Each point is joined to the one before it. A pedal's points lie close together around a
        // change, so these lines draw its steep lifts and presses.
        if (k > 0)
            g.drawLine (pts[k - 1].x, ValueY (pts[k - 1].value), pts[k].x, y, 1.0f);
    }
}

// Looks backwards from the bar before `bar` for the last value that was set, and leaves it in
// `value` in the item's own units. Returns false when nothing earlier sets one. Tempo ignores the
// voice; the other types look in the current track for items of that voice.
bool CDataLane::ValueBefore (CScore& score, int bar, int voice, int& value) const
{
    const int t = std::clamp (score.GetCurrentPos().track, 0, score.GetTracks().Count() - 1);
    // The data type is part of both loop conditions, so just one of the two loops runs: this one
    // over bar lists for tempo, the next over track cells.
    for (int b = std::min (bar, score.GetBars().Count()) - 1; b >= 0 && Settings().dataType == 4; --b)
    {
        const CBarItem* last = nullptr;
        for (auto* i = score.GetBars()[b].Items().FirstLive(); i != nullptr; i = score.GetBars()[b].Items().NextLive (i))
            if (Candidate (*i))
                last = i;
        if (last != nullptr)
        {
            value = static_cast<const CTempo*> (last)->GetValue();
            return true;
        }
    }
    for (int b = std::min (bar, score.GetBars().Count()) - 1; b >= 0 && Settings().dataType != 4; --b)
    {
        auto* cell = score.GetTrkBar (t, b);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        // The list is walked forwards and the last match kept, since the latest item of the bar is
        // the one still in effect at its end.
        const CBarItem* last = nullptr;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (! i->IsDeleted() && i->GetVoice() == voice && MatchesDataType (*i))
                last = i;
        if (last != nullptr)
        {
            int controller = -1;
            // An item that matched without being a controller mark is a MIDI data record, so the
            // cast to CData holds.
            if (! ControllerMark (*last, controller, value))
                value = static_cast<const CData*> (last)->GetValue();
            return true;
        }
    }
    return false;
}

void CDataLane::FillBackground (juce::Graphics& g)
{
    g.fillAll (ThemeColour (ThemeRole::FieldBack));
}

void CDataLane::DrawRows (juce::Graphics& g)
{
    if (! HasValueHeight())
        return;
    const double bottom = GetValueBottom(), h = bottom - GetValueTop();
    const int type = Settings().dataType;
    // The spacing is 32 of 256 steps for pitch bend, 20 tempo units of 280, and 20 values of 128
    // for the rest. A lane 256 pixels high with plain values gets a line every 40 pixels.
    const double step = type == 2 ? 32.0 * h / 256.0 : type == 4 ? 20.0 * h / 280.0 : 20.0 * h / 128.0;
    g.setColour (ThemeColour (ThemeRole::FieldOutline).withAlpha (0.5f));
    const auto clip = g.getClipBounds();
    // A spacing of half a pixel or less draws no rows, which keeps a very low lane from turning
    // into a solid block. The bottom line is drawn in any case.
    for (double y = bottom; y > GetValueTop() && step > 0.5; y -= step)
        g.fillRect (std::max (2, clip.getX()), (int) y, clip.getWidth(), 1);
    g.fillRect (std::max (2, clip.getX()), (int) bottom, clip.getWidth(), 1);
}

// Draws the current track's items of the visible bars in three steps: curves reaching in from the
// left, then velocity bars or, for the other types, the items followed by a filled outline for
// each voice.
void CDataLane::DrawItems (juce::Graphics& g, CScore& score, const std::vector<TLaneBar>& bars)
{
    if (bars.empty() || ! HasValueHeight())
        return;
    const int t = std::clamp (score.GetCurrentPos().track, 0, score.GetTracks().Count() - 1);
    const auto& s = Settings();
    const auto hilite = ThemeColour (ThemeRole::HiliteTop);
    const float bottom = (float) GetValueBottom();
    // Hairpins and pedal lines of the bars left of the view reach into it: the bars within
    // a head's reach (32,767 clocks) are looked at for them.
    for (int b = bars.front().index - 1, reach = 0; b >= 0 && reach < 32767 + 480; --b)
    {
        // The loop tests the length of the bars already passed, so the bar that crosses the limit
        // is still looked at.
        reach += LinearBarLength (score.GetBars()[b]);
        if (auto* cell = score.GetTrkBar (t, b); cell != nullptr && cell->HasBuffer())
        {
            const auto lb = LaneBar (score, b);
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (ShowsCurve (*i, s) && Candidate (*i))
                    DrawCurve (g, score, *i, lb);
        }
    }
    if (s.dataType == 0)
    {
        // A candidate that is not a note goes to DrawCurve, which draws nothing for an item
        // without a curve.
        for (const auto& b : bars)
            if (auto* cell = score.GetTrkBar (t, b.index); cell != nullptr && cell->HasBuffer())
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (Candidate (*i) && ! IsNote (i->type))
                        DrawCurve (g, score, *i, b);
                    else if (Candidate (*i))
                    {
                        auto& note = NoteOf (*i);
                        const auto colour = GetPaletteColour (note.GetVoice() + 1);
                        // Selected heads are drawn in a second pass, so that they lie on top of
                        // unselected ones at the same place.
                        for (int pass = 0; pass < 2; ++pass)
                            for (int h = 0; h < note.GetHeadCount(); ++h)
                            {
                                const auto& head = note.Head (h);
                                if (head.IsSelected() != (pass == 1))
                                    continue;
                                // Each head has its own time offset, so the heads of one chord can
                                // stand at different x positions.
                                const float x = b.ClockToX (note.GetClock() + head.offsetTime);
                                const float y = bottom - (float) head.onVelocity * (bottom - (float) GetValueTop()) / 128.0f;
                                // Louder heads are more opaque: velocity 127 gives full colour and
                                // 64 about half. The floor of 0.3 keeps heads of velocity 38 and
                                // below visible.
                                g.setColour (pass == 1 ? hilite : colour.withAlpha (std::max (0.3f, head.onVelocity / 127.0f)));
                                g.fillRect (juce::Rectangle<float> (x, y, 5.0f, bottom - y));
                            }
                    }
        return;
    }
    // One outline per voice with items: the value in effect left of the view starts it.
    const float base = s.dataType == 2 ? (bottom + (float) GetValueTop()) / 2.0f : bottom;
    std::map<int, std::vector<juce::Point<float>>> points;
    std::map<int, std::vector<juce::Point<float>>> selected;
    // Sorts the candidates into three kinds. Curves and controller marks are drawn at once and
    // stay out of the outline; the remaining items are gathered as points and drawn after all bars
    // have been walked.
    const auto collect = [&] (CItemBuffer& items, const TLaneBar& b)
    {
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (ShowsCurve (*i, s) && Candidate (*i))
                DrawCurve (g, score, *i, b);
            else if (int controller = -1, value = -1; Candidate (*i) && ControllerMark (*i, controller, value))
            {
                g.setColour (i->IsSelected() ? hilite : GetPaletteColour (i->GetVoice() + 1));
                g.drawEllipse (b.ClockToX (i->GetClock()) - 3.0f, ValueToY (*i) - 3.0f, 6.0f, 6.0f, 1.0f);
            }
            else if (Candidate (*i))
            {
                const juce::Point<float> pt (b.ClockToX (i->GetClock()), ValueToY (*i));
                // All tempo marks share one outline whatever their voice, because only one tempo
                // holds at a time.
                const int voice = s.dataType == 4 ? 0 : i->GetVoice();
                points[voice].push_back (pt);
                if (i->IsSelected())
                    selected[voice].push_back (pt);
            }
    };
    for (const auto& b : bars)
        if (s.dataType == 4)
            collect (score.GetBars()[b.index].Items(), b);
        else if (auto* cell = score.GetTrkBar (t, b.index); cell != nullptr && cell->HasBuffer())
            collect (cell->Items(), b);
    const float right = bars.back().x + bars.back().width;
    // A quarter note is 480 clocks, measured here in pixels at the scale of the first visible bar.
    const float quarter = 480.0f * bars.front().PixelsPerClock();
    for (auto& [voice, list] : points)
    {
        const auto colour = GetPaletteColour (voice + 1);
        juce::Path outline;
        int before = 0;
        float startY = base;
        if (s.dataType == 4 && ValueBefore (score, bars.front().index, voice, before))
            startY = bottom - ((float) before / 100.0f - 20.0f) * (bottom - (float) GetValueTop()) / 280.0f;
        else if (ValueBefore (score, bars.front().index, voice, before))
        {
            // A temporary data record on the stack carries the earlier value through ValueToY, so
            // the starting height uses the same scaling as the drawn items, the pitch-bend middle
            // line included.
            alignas (8) uint8_t bytes[kBarItemHeaderSize] {};
            auto& d = *reinterpret_cast<CData*> (bytes);
            d.InitData (DataRecordType (s.dataType), 0);
            if (d.type == CData::kController)
                d.SetDataBytes (s.controller, 0);
            // The value is set last, after SetDataBytes has been given 0 beside the controller
            // number.
            d.SetValue (before);
            startY = ValueToY (d);
        }
        outline.startNewSubPath (bars.front().x, base);
        outline.lineTo (bars.front().x, startY);
        auto prev = juce::Point<float> (bars.front().x, startY);
        for (const auto& pt : list)
        {
            // Points a quarter or more apart are drawn as a step: the old level is held, then the
            // line jumps. Closer points are joined by a slope. With a quarter of 48 pixels, points
            // at 100 and 160 make a step, and points at 100 and 130 a slope.
            if (pt.x - prev.x >= quarter)
                outline.lineTo (pt.x, prev.y);
            outline.lineTo (pt);
            prev = pt;
        }
        // The last value is held to the right edge of the visible bars, then the shape returns to
        // the base line so that it can be filled.
        outline.lineTo (right, prev.y);
        outline.lineTo (right, base);
        outline.closeSubPath();
        g.setColour (colour.withAlpha (0.25f));
        g.fillPath (outline);
        for (const auto& pt : list)
        {
            g.setColour (colour);
            g.fillEllipse (pt.x - 2.5f, pt.y - 2.5f, 5.0f, 5.0f);
        }
        g.setColour (hilite);
        for (const auto& pt : selected[voice])
            g.fillEllipse (pt.x - 2.5f, pt.y - 2.5f, 5.0f, 5.0f);
    }
}

// Tests whether the point lies on the item as it is drawn. A hit on a hairpin point or a note head
// also stores its index in pressHead, which PressOnItem and the drag methods read afterwards.
bool CDataLane::HitItem (juce::Point<int> p, CBarItem& item, const TLaneBar& bar, bool selectedOnly)
{
    if (! HasValueHeight())
        return false;
    const auto& s = Settings();
    if (ShowsCurve (item, s))
    {
        // A hairpin's seven points; pedal lines are not picked.
        if (item.type != ItemType::kHairpin)
            return false;
        TCurvePoint pts[kMaxCurvePoints];
        const int n = CurvePoints (*LinearScore(), item, bar, pts);
        for (int k = 0; k < n; ++k)
        {
            // The same points that DrawCurve draws are tested, with a margin of 4 pixels on each
            // side.
            const int x = (int) pts[k].x, y = (int) ValueY (pts[k].value);
            if (p.x >= x - 4 && p.x <= x + 4 && p.y >= y - 4 && p.y <= y + 4)
            {
                // For a hairpin the index 0..6 is also the index of its value: 0 is the start, 6
                // the end.
                pressHead = k;
                return true;
            }
        }
        return false;
    }
    if (s.dataType == 0)
    {
        if (! IsNote (item.type))
            return false;
        auto& note = NoteOf (item);
        const float bottom = (float) GetValueBottom();
        for (int h = 0; h < note.GetHeadCount(); ++h)
        {
            const auto& head = note.Head (h);
            if (selectedOnly && ! head.IsSelected())
                continue;
            const int x = (int) bar.ClockToX (note.GetClock() + head.offsetTime);
            const int y = (int) (bottom - (float) head.onVelocity * (bottom - (float) GetValueTop()) / 128.0f);
            // A velocity is picked anywhere along its upright bar, from the top of the value down
            // to the bottom, and not just at the tip.
            if (p.x >= x && p.x < x + 4 && p.y >= y && p.y < (int) bottom)
            {
                pressHead = h;
                // Marks the press as a velocity drag. PressOnItem replaces this with whether a
                // task could be opened.
                velocityDrag = true;
                return true;
            }
        }
        return false;
    }
    // Pitch-bend items are not picked by a press.
    int controller = -1, value = -1;
    if (s.dataType == 2
        || ! (IsMidiData (item.type) || (s.dataType == 4 && item.type == ItemType::kTempo) || ControllerMark (item, controller, value)))
        return false;
    const int x = (int) bar.ClockToX (item.GetClock()), y = (int) ValueToY (item);
    return p.x >= x - 4 && p.x <= x + 4 && p.y >= y - 4 && p.y <= y + 4;
}

// Prepares the drag that may follow a press. Notes and tempo marks are handled here completely;
// other hits and empty places go on to the base class.
void CDataLane::PressOnItem (juce::Point<int> p, CBarItem* hit)
{
    auto* score = LinearScore();
    if (! HasValueHeight())
        return; // a collapsed lane takes no value gesture
    if (hit != nullptr && IsNote (hit->type) && Settings().tool != TGraphicSettings::kErase)
    {
        score->GetSelection().ExtendBounds (*hit, pressHead, score->GetTrkBar (score->GetCurrentPos().track, draggedBar));
        // A velocity drag opens its task at the press, while data drags wait for the first
        // movement. When the task cannot be opened, draggedNote stays null and VelocityDrag
        // changes nothing.
        velocityDrag = BeginTask (std::make_unique<CScoreTask>(), "Drag Note Velocity");
        draggedNote = velocityDrag ? hit : nullptr;
        return;
    }
    if (hit != nullptr && IsMidiData (hit->type))
        pressedValue = static_cast<CData*> (hit)->GetValue();
    if (hit != nullptr && hit->type == ItemType::kTempo)
    {
        // A tempo mark is selected in its bar's list; the bar joins the selection's range.
        hit->SetSelected (true);
        score->GetSelection().ExtendBoundsInBar (*hit, score->GetBars()[draggedBar]);
        draggedData = hit;
        return;
    }
    CGraphicLane::PressOnItem (p, hit);
    // Drawing with shape 3 on an empty place starts a rubber band of one pixel at the press.
    if (Settings().tool == TGraphicSettings::kDraw && hit == nullptr && Settings().drawShape == 3)
        rubberBand = true, band = {p.x, p.y, 1, 1};
}

// Passes a pointer movement to the drag that the press prepared: a data item, the velocities of
// notes, or a free gesture. Nothing happens when the score is empty, the lane is collapsed or the
// gesture is no longer valid.
void CDataLane::mouseDrag (const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    if (score == nullptr || score->IsEmpty() || ! HasValueHeight() || ! GestureStillValid())
        return;
    const auto p = e.getPosition();
    // Once set, this stays set even if the pointer returns to the press point. MoveDataAcrossBars
    // reads it to tell a drag from a click.
    if (p != pressPoint)
        moved = true;
    auto& vp = editor.viewport;
    const auto inViewport = e.getEventRelativeTo (&vp).getPosition();
    // Scrolls when the pointer is within 3 pixels of the viewport's edge, at a speed of at most
    // 50.
    vp.autoScroll (inViewport.x, inViewport.y, 3, 50);
    ShowMousePosition (p);
    if (draggedData != nullptr)
    {
        // The task is opened at the first drag event, so a plain click on an item opens none. If
        // it cannot be opened, the item is let go and no value is changed without a task to save
        // it in.
        if (task == nullptr
            && ! BeginTask (std::make_unique<CScoreTask>(),
                            draggedData->type == ItemType::kHairpin                                       ? "Drag Hairpin Value"
                            : draggedData->type == ItemType::kTempo                                       ? "Drag Tempo Value"
                            : draggedData->type == ItemType::kDynamic || draggedData->type == ItemType::kExpression
                                    || draggedData->type == ItemType::kSymbol
                                ? "Drag Controller Value"
                                : "Drag Data Value"))
            draggedData = nullptr;
        if (draggedData != nullptr && draggedData->type == ItemType::kHairpin)
            DragHairpinValue (p);
        else if (draggedData != nullptr)
            DragDataValues (p);
    }
    else if (velocityDrag && task != nullptr && Settings().tool != TGraphicSettings::kErase)
        VelocityDrag (p);
    else
        TrackGesture (p);
    repaint();
    if (auto& r = GraphicEditors().services.repaintViews)
        r();
}

// Follows a drawing gesture. The curved shape is built here, either for shape 2 or with Alt held
// at the press; other gestures go to the base class.
void CDataLane::TrackGesture (juce::Point<int> p)
{
    const auto& s = Settings();
    if (! rubberBand && (s.drawShape == 2 || altAtPress) && (s.tool == TGraphicSettings::kDraw || temporaryDraw))
    {
        // A quarter ellipse from the press to the pointer, leaving the press horizontally.
        const float w = (float) std::abs (p.x - pressPoint.x), k = (float) std::abs (p.y - pressPoint.y);
        parabola.clear();
        // The ellipse is centred on the press's x and the pointer's y, so it passes through both
        // points. A press at (100, 50) and a pointer at (140, 80) give the centre (100, 80) with
        // radii 40 and 30.
        const auto box = juce::Rectangle<float> ((float) pressPoint.x - w, (float) p.y - k, 2 * w, 2 * k);
        const bool right = p.x >= pressPoint.x, below = p.y >= pressPoint.y;
        const float pi = juce::MathConstants<float>::pi;
        // JUCE measures arc angles clockwise from the top. Down to the right, the press is at the
        // top (0) and the pointer at the right (pi/2); the other three cases choose the quarter
        // that joins the two points in their direction.
        float from = 0.0f, to = pi / 2;
        if (right && ! below)
            from = pi / 2, to = pi;
        else if (! right && below)
            from = 0.0f, to = -pi / 2;
        else if (! right && ! below)
            from = pi, to = 3 * pi / 2;
        // A purely horizontal or vertical movement has no arc, so the path stays empty after the
        // clear above.
        if (w > 0 && k > 0)
            parabola.addCentredArc (box.getCentreX(), box.getCentreY(), w, k, 0.0f, from, to, true);
        lastPoint = p;
        return;
    }
    CGraphicLane::TrackGesture (p);
}

void CDataLane::VelocityDrag (juce::Point<int> p)
{
    auto* score = LinearScore();
    if (draggedNote == nullptr || pressHead < 0 || p == lastPoint)
        return;
    // The shift is taken against the pressed head's present velocity, which earlier events have
    // already moved. A head at 60 with the pointer at 72 shifts by 12; with the pointer then at
    // 75, by 3. The lower limit 1 avoids 0, which MIDI reads as a note-off.
    ShiftSelectedVelocities (*score, std::clamp (YToValue (p.y), 1, 127) - NoteOf (*draggedNote).Head (pressHead).onVelocity);
    lastPoint = p;
}

// Drags the pressed item's value or time. A controller mark changes alone, while tempo marks and
// MIDI data carry the other selected items of their kind with them.
void CDataLane::DragDataValues (juce::Point<int> p)
{
    auto* score = LinearScore();
    if (p == lastPoint)
        return;
    // The direction is fixed once, when the pointer first moves more than one pixel: 1 for
    // sideways, -1 for up and down, also on a tie. 3 pixels right and 2 down give 1. Alt at the
    // press lets data and tempo follow both directions.
    if (axis == 0 && (std::abs (p.x - pressPoint.x) > 1 || std::abs (p.y - pressPoint.y) > 1))
        axis = std::abs (p.x - pressPoint.x) > std::abs (p.y - pressPoint.y) ? 1 : -1;
    const auto* pressed = static_cast<const CData*> (draggedData);
    // Worked out once before the loops, so all selected items move by the same amount even though
    // the pressed item is changed among them.
    const int delta = std::clamp (YToValue (p.y), 1, 127) - pressed->GetValue();
    const auto b = LaneBar (*score, std::max (0, draggedBar));
    const float ppc = b.PixelsPerClock();
    // Time moves by the distance since the last event. At 0.1 pixels a clock, 3 pixels are 30
    // clocks.
    const int dx = ppc > 0 ? (int) std::lround ((p.x - lastPoint.x) / ppc) : 0;
    auto& sel = score->GetSelection();
    if (int controller = -1, value = -1; ControllerMark (*draggedData, controller, value))
    {
        // A dynamic's or expression's controller value follows the pointer vertically.
        auto* cell = score->GetTrkBar (score->GetCurrentPos().track, draggedBar);
        const int v = std::clamp (YToValue (p.y), 1, 127);
        // The cell is saved last in the condition, so a movement that changes no value saves
        // nothing.
        if (axis == -1 && cell != nullptr && v != value && SaveCell (*cell))
        {
            if (draggedData->type == ItemType::kDynamic)
                static_cast<CDynamic*> (draggedData)->SetMidiControllerValue (v);
            else if (draggedData->type == ItemType::kSymbol)
                static_cast<CSymbol*> (draggedData)->SetPlaybackValue (0, v);
            else
                static_cast<CExpression*> (draggedData)->SetMidiControllerValue (v);
            task->SetChanged();
        }
        lastPoint = p;
        return;
    }
    if (draggedData->type == ItemType::kTempo)
    {
        // The pointer gives whole tempo units and the marks hold hundredths, hence the factor of
        // 100.
        const int tempoDelta = std::clamp (YToValue (p.y) * 100, 1, 30000) - static_cast<const CTempo*> (draggedData)->GetValue();
        bool any = false;
        for (int bi = std::max (0, sel.firstBar); bi <= std::min (sel.lastBar, score->GetBars().Count() - 1); ++bi)
            for (auto* i = score->GetBars()[bi].Items().FirstLive(); i != nullptr; i = score->GetBars()[bi].Items().NextLive (i))
                if (i->type == ItemType::kTempo && i->IsSelected() && task->SaveBar (bi))
                {
                    auto& mark = static_cast<CTempo&> (*i);
                    if (axis == -1 || altAtPress)
                    {
                        int v = std::min (mark.GetValue() + tempoDelta, 30000);
                        // The lowest tempo is 1000: a mark at 1500 moved by -700 would be 800 and
                        // is set to 1000.
                        v = v < 1001 ? 1000 : v;
                        if (v != mark.GetValue())
                            mark.SetValue (v), any = true;
                    }
                    if ((axis != -1 || altAtPress) && dx != 0)
                    {
                        const int length = std::max (1, LinearBarLength (score->GetBars()[bi]));
                        // A tempo mark stays inside its own bar, unlike MIDI data below, which may
                        // leave its cell until the drag ends.
                        mark.SetClock (std::clamp (mark.GetClock() + dx, 0, length - 1));
                        any = true;
                    }
                }
        if (any)
        {
            task->SetChanged();
            // The map is rebuilt from the further left of the press and the pointer, so that the
            // stretch the marks were dragged over is covered in both directions.
            RebuildTempo (std::min (p.x, pressPoint.x));
        }
        lastPoint = p;
        return;
    }
    for (int t = std::max (0, sel.firstTrack); t <= std::min (sel.lastTrack, score->GetTracks().Count() - 1); ++t)
        for (int bi = std::max (0, sel.firstBar); bi <= std::min (sel.lastBar, score->GetBars().Count() - 1); ++bi)
        {
            auto* cell = score->GetTrkBar (t, bi);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            // Pitch-bend items are left out, as HitItem does not pick them and the limits of
            // 1..127 below do not suit their range.
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (IsMidiData (i->type) && i->IsSelected() && i->type != CData::kPitchBend)
                {
                    auto& d = static_cast<CData&> (*i);
                    if (! SaveCell (*cell))
                        return;
                    if (axis == -1 || altAtPress)
                    {
                        const int v = std::clamp (d.GetValue() + delta, 1, 127);
                        if (v != d.GetValue())
                            d.SetValue (v), task->SetChanged();
                    }
                    if ((axis != -1 || altAtPress) && dx != 0)
                    {
                        // The clock may become negative or pass the end of the bar while dragging;
                        // it is held just to the 16-bit range. MoveDataAcrossBars puts the item
                        // into the right bar at the end.
                        d.SetClock (std::clamp (d.GetClock() + dx, -32768, 32767));
                        task->SetChanged();
                    }
                }
        }
    lastPoint = p;
}

// Drags one of the seven points of a hairpin. The first and last also move the hairpin's start and
// end in time; the five between them change their value only.
void CDataLane::DragHairpinValue (juce::Point<int> p)
{
    auto* score = LinearScore();
    if (p == lastPoint || pressHead < 0 || pressHead > 6 || draggedBar < 0 || draggedBar >= score->GetBars().Count())
        return;
    if (axis == 0 && (std::abs (p.x - pressPoint.x) > 1 || std::abs (p.y - pressPoint.y) > 1))
        axis = std::abs (p.x - pressPoint.x) > std::abs (p.y - pressPoint.y) ? 1 : -1;
    auto* cell = score->GetTrkBar (score->GetCurrentPos().track, draggedBar);
    if (cell == nullptr)
        return;
    auto& h = static_cast<CHairpin&> (*draggedData);
    const int v = std::clamp (YToValue (p.y), 1, 127);
    int mouseBar = 0;
    const int clock = SnappedClockAt (p.x, mouseBar);
    bool any = false;
    // Writes a field only when the value differs and the cell could be saved. `any` therefore
    // tells whether the task really has a change to record.
    const auto change = [&] (auto& field, int value)
    {
        if (field != value && SaveCell (*cell))
            field = (std::remove_reference_t<decltype (field)>) value, any = true;
    };
    auto& bar = score->GetBars()[draggedBar];
    const int length = std::max (1, LinearBarLength (bar));
    if (pressHead == 0)
    {
        // The start stays in the hairpin's bar, a quarter of it before an end there.
        const int at = mouseBar < draggedBar ? 0 : mouseBar > draggedBar ? length - 1 : std::clamp (clock, 0, length - 1);
        int slot = std::clamp (bar.ClockToSlot (at, false), 0, 1023);
        // 256 slots are a quarter of a bar. With the end at slot 600 in the same bar, a start
        // dragged to 500 is put back to 344.
        if (h.endBar == 0 && slot > h.endSlot - 256)
            slot = std::max (0, h.endSlot - 256);
        // The exact pointer clock is kept when its slot was not altered; otherwise the clock is
        // worked out again from the slot, so that both name the same place.
        const int c = slot == bar.ClockToSlot (at, false) ? at : bar.SlotToClock (slot);
        if ((h.GetClock() != c || h.GetSlot() != slot) && SaveCell (*cell))
            h.SetClock (c), h.SetSlot (slot), any = true;
        if (axis == -1)
            change (h.values[0], v);
    }
    else if (pressHead == 6)
    {
        // The end cannot go into a bar before the start: a pointer further left counts as the
        // start's own bar.
        const int span = std::max (0, mouseBar - draggedBar);
        auto& endBar = score->GetBars()[std::min (draggedBar + span, score->GetBars().Count() - 1)];
        int slot = std::clamp (endBar.ClockToSlotLinear (std::max (0, clock)), 0, 1024);
        // In the start's own bar the end stays at least 256 slots after it, but not past the bar.
        // A start at 900 gives 1024.
        if (span == 0)
            slot = std::min (1024, std::max (slot, h.GetSlot() + 256));
        change (h.endBar, span);
        change (h.endSlot, slot);
        if (axis == -1)
            change (h.values[6], v);
    }
    else
        change (h.values[pressHead], v);
    if (any)
        task->SetChanged();
    lastPoint = p;
}

void CDataLane::FinishNoteDrag()
{
    MoveDataAcrossBars();
}

// A task means that something was dragged, so it is completed. Without one, a double click on an
// item opens its editor at the press position.
void CDataLane::FinishItemDrag()
{
    if (task != nullptr)
    {
        MoveDataAcrossBars();
        return;
    }
    if (doubleClick && draggedData != nullptr)
        if (auto& edit = GraphicEditors().services.editItem)
        {
            draggedData->SetSelected (false);
            edit (*draggedData, localPointToGlobal (pressPoint));
        }
}

// Ends the drag's task. Without movement or change it is ended with false; otherwise selected MIDI
// data items whose clock lies outside their bar are first moved to the bar it falls in.
void CDataLane::MoveDataAcrossBars()
{
    auto* score = LinearScore();
    if (task == nullptr)
        return;
    if (! moved || ! task->IsChanged())
    {
        EndTask (false);
        return;
    }
    // A data item whose clock left its cell moves into the bar where the clock falls, not
    // before the first bar nor past the last (where it is clamped into the cell).
    auto& sel = score->GetSelection();
    // The bar limits are copied before the loops because ExtendBounds below can widen the
    // selection while they run.
    const int firstBar = std::max (0, sel.firstBar), lastBar = std::min (sel.lastBar, score->GetBars().Count() - 1);
    for (int t = std::max (0, sel.firstTrack); t <= std::min (sel.lastTrack, score->GetTracks().Count() - 1); ++t)
        for (int b = firstBar; b <= lastBar; ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                if (! IsMidiData (i->type) || ! i->IsSelected() || i->IsDeleted())
                    continue;
                const int length = std::max (1, LinearBarLength (score->GetBars()[b]));
                int clock = i->GetClock(), target = b;
                // With bars of 1920 clocks, clock -100 in bar 3 becomes 1820 in bar 2. The next
                // loop does the reverse: 2000 in bar 3 becomes 80 in bar 4.
                while (clock < 0 && target > 0)
                    clock += LinearBarLength (score->GetBars()[--target]);
                while (clock >= LinearBarLength (score->GetBars()[target]) && target + 1 < score->GetBars().Count())
                    clock -= LinearBarLength (score->GetBars()[target++]);
                clock = std::clamp (clock, 0, std::max (0, LinearBarLength (score->GetBars()[target]) - 1));
                if (target == b)
                {
                    i->SetClock (std::clamp (clock, 0, length - 1));
                    continue;
                }
                auto* into = score->GetTrkBar (t, target);
                // Both cells change, one losing the item and one gaining it, so both must be saved
                // before either is touched.
                if (into == nullptr || ! SaveCell (*cell) || ! SaveCell (*into))
                    continue;
                alignas (8) uint8_t bytes[kBarItemHeaderSize + 8] {};
                // The item is copied before it is marked deleted, so the copy keeps the state it
                // had while live. The length is held to the size of the buffer.
                std::memcpy (bytes, (const void*) i, std::min<size_t> (i->size, sizeof (bytes)));
                i->MarkDeleted();
                auto* made = into->Items().InsertAtClock (clock, kBarItemHeaderSize);
                if (made == nullptr)
                    continue;
                std::memcpy ((void*) made, bytes, kBarItemHeaderSize);
                // The copied bytes brought the old clock with them, so the new one is set again
                // after the copy.
                made->SetClock (clock);
                sel.ExtendBounds (*made, -1, into);
            }
            // Deleted items are removed after the walk, since compacting during it would shift the
            // items that NextLive steps through.
            cell->Compact();
        }
    EndTask (true);
}

// ---- range operations

void CDataLane::DrawRange (int x0, int x1)
{
    if (! HasValueHeight())
        return;
    if (Settings().dataType == 0)
    {
        if (! BeginRangeTask ("Set Velocity"))
            return;
        ApplyToRange (kSetVelocity, x0, x1);
        EndTask (true);
        return;
    }
    if (! BeginRangeTask ("Insert Data"))
        return;
    // Old items go first. In the other order the range would lose the newly drawn items as well.
    ApplyToRange (kEraseData, x0, x1);
    InsertDrawnData (x0, x1);
    // The tempo map is rebuilt after both the erasing and the inserting, while the task is still
    // open to save the bars it rewrites.
    if (Settings().dataType == 4)
        RebuildTempo (x0);
    EndTask (true);
}

// Selects by the rubber band and opens no task, since no score values change. For velocities a
// range without width selects nothing.
void CDataLane::SelectRange (int x0, int x1)
{
    if (Settings().dataType == 0)
    {
        if (x0 != x1)
            ApplyToRange (kSelectVelocity, x0, x1);
    }
    else
        ApplyToRange (kSelectData, x0, x1);
    editor.info.repaint();
}

void CDataLane::EraseRange (int x0, int x1)
{
    // Velocities belong to their notes and cannot be erased on their own, so that view does
    // nothing here.
    if (x0 == x1 || Settings().dataType == 0 || ! BeginRangeTask ("Erase Data"))
        return;
    ApplyToRange (kEraseData, x0, x1);
    if (Settings().dataType == 4)
        RebuildTempo (x0);
    EndTask (true);
}

// Applies a velocity operation to the heads of one note. The result is false because no item is
// ever removed here.
bool CDataLane::ApplyToNote (int op, CTrkBar& cell, CRawNote& note, const TLaneBar& bar)
{
    auto* score = LinearScore();
    const float bottom = (float) GetValueBottom();
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        auto& head = note.Head (h);
        const int x = (int) bar.ClockToX (note.GetClock() + head.offsetTime);
        if (op == kSelectVelocity)
        {
            const int y = (int) (bottom - (float) head.onVelocity * (bottom - (float) GetValueTop()) / 128.0f);
            if (band.contains (x, y))
                score->GetSelection().ExtendBounds (note, h, &cell);
        }
        else if (op == kSetVelocity)
        {
            int v = 0;
            // Heads at an x where the gesture has no value keep their velocity.
            if (GestureValueAt (x, v))
            {
                v = std::clamp (v, 1, 127);
                if (v != head.onVelocity && SaveCell (cell))
                    head.onVelocity = (uint8_t) v, task->SetChanged();
            }
        }
    }
    return false;
}

// Applies a select or erase operation to one item of a track cell and returns true only when the
// item was marked deleted.
bool CDataLane::ApplyToDataItem (int op, CTrkBar& cell, CBarItem& item, const TLaneBar& bar)
{
    auto* score = LinearScore();
    const int x = (int) bar.ClockToX (item.GetClock());
    if (op == kSelectData)
    {
        if (! band.isEmpty() && band.contains (x, (int) ValueToY (item)))
            score->GetSelection().ExtendBounds (item, -1, &cell);
        return false;
    }
    // Drawing and erasing change MIDI data only; the score's markings stay.
    if (op != kEraseData || ! IsMidiData (item.type))
        return false;
    // The range comes from the rubber band if there is one, else from the freehand points, else
    // from the bounds of the curve. The band's right edge is excluded, while the ends of the other
    // two are included.
    const bool inside = ! band.isEmpty() ? (x >= band.getX() && x < band.getRight())
                                         : (! drawn.empty() ? x >= drawn.front().x && x <= drawn.back().x
                                                            : ! parabola.isEmpty() && x >= (int) parabola.getBounds().getX()
                                                                  && x <= (int) parabola.getBounds().getRight());
    if (! inside || ! SaveCell (cell))
        return false;
    item.MarkDeleted();
    task->SetChanged();
    return true;
}

void CDataLane::RebuildTempo (int x)
{
    auto* score = LinearScore();
    if (task == nullptr || ! task->IsChanged() || score->IsEmpty())
        return;
    // The tempo map writes every later bar's timing: they are saved first, so that an
    // undo gives them back as they were.
    const auto& layout = EnsureLinearLayout (*score, (float) LinearViews().zoom);
    // The bar holding x is the one before the first bar that starts after it. The limits keep this
    // valid at both ends of the score.
    const int from = std::clamp (FindFirstBarAfter (layout, (float) std::max (0, x)) - 1, 0, score->GetBars().Count() - 1);
    // If the bars cannot be saved the map is left alone, because an undo could not restore the
    // timing it would overwrite.
    if (task->SaveBars (from, score->GetBars().Count() - 1))
        score->RebuildTempoMap();
}

// The counterpart of ApplyToDataItem for tempo marks: it walks a bar's own list, tests each item
// with Candidate itself and returns whether any mark was deleted.
bool CDataLane::ApplyToBarItems (int op, CBar& bar, const TLaneBar& laneBar)
{
    auto* score = LinearScore();
    bool removed = false;
    for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
    {
        if (! Candidate (*i))
            continue;
        const int x = (int) laneBar.ClockToX (i->GetClock());
        if (op == kSelectData)
        {
            if (! band.isEmpty() && band.contains (x, (int) ValueToY (*i)))
                i->SetSelected (true), score->GetSelection().ExtendBoundsInBar (*i, bar);
            continue;
        }
        if (op != kEraseData)
            continue;
        const bool inside = ! band.isEmpty() ? (x >= band.getX() && x < band.getRight())
                                             : (! drawn.empty() && x >= drawn.front().x && x <= drawn.back().x)
                                                   || (! parabola.isEmpty() && x >= (int) parabola.getBounds().getX()
                                                       && x <= (int) parabola.getBounds().getRight());
        // The bar is saved only once a mark lies inside the range, so bars without one are not
        // added to the task.
        if (inside && task->SaveBar (laneBar.index))
        {
            i->MarkDeleted();
            task->SetChanged();
            removed = true;
        }
    }
    return removed;
}

// Creates new items along the drawn gesture, one at each grid step where the gesture has a value.
// With x0 equal to x1 it is a click and places at most one item in a bar.
void CDataLane::InsertDrawnData (int x0, int x1)
{
    auto* score = LinearScore();
    const auto& s = Settings();
    const int t = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    const int type = DataRecordType (s.dataType);
    if (s.dataType == 4)
    {
        for (const auto& b : BarsIn (*score, (float) x0, (float) x1))
        {
            // A click tries every clock, as a grid step could jump over the pixel that was
            // clicked. A drag uses the grid step, which is at least 1 so that the loop moves on.
            const int step = x0 == x1 ? 1 : std::max (1, s.GetGridStep());
            bool any = false;
            for (int c = 0; c < b.length; c += step)
            {
                const int x = (int) b.ClockToX (c + b.offset);
                int v = 0;
                if (x < x0 || x > x1 || (x0 == x1 && x != x0) || ! GestureValueAt (x, v) || ! task->SaveBar (b.index))
                    continue;
                alignas (8) uint8_t bytes[CTempo::kSize + 8] {};
                auto& mark = *reinterpret_cast<CTempo*> (bytes);
                mark.Init (kEndMarkerType, kBarItemHeaderSize);
                ConstructItemByType (ItemType::kTempo, &mark, CTempo::kSize);
                // The gesture's 120 becomes 12000 in the mark's hundredths, held between 1000 and
                // 30000.
                mark.InitTempo (std::clamp (v * 100, 1000, 30000), 3, false);
                mark.InitItem (std::clamp (score->GetCurrentPos().voice, 0, 7), c + b.offset, 0);
                mark.SetValue (std::clamp (v * 100, 1000, 30000));
                if (score->GetBars()[b.index].Items().InsertItemSorted (mark) != nullptr)
                    any = true, task->SetChanged();
                if (x0 == x1)
                    break;
            }
            // The bar's item cache is updated once after all its insertions, and only if one
            // succeeded.
            if (any)
                score->GetBars()[b.index].UpdateItemCache();
        }
        return;
    }
    if (type == 0)
        return;
    for (const auto& b : BarsIn (*score, (float) x0, (float) x1))
    {
        if (b.x + b.width < (float) x0)
            continue;
        auto* cell = score->GetTrkBar (t, b.index);
        if (cell == nullptr)
            continue;
        const int step = x0 == x1 ? 1 : std::max (1, s.GetGridStep());
        for (int c = 0; c < b.length; c += step)
        {
            const int x = (int) b.ClockToX (c + b.offset);
            if (x < x0 || x > x1 || (x0 == x1 && x != x0))
                continue;
            int v = 0;
            // The cell is saved after the gesture test, so a cell the gesture gives no value for
            // is not saved.
            if (! GestureValueAt (x, v) || ! SaveCell (*cell))
                continue;
            alignas (8) uint8_t bytes[kBarItemHeaderSize] {};
            auto& d = *reinterpret_cast<CData*> (bytes);
            d.InitData (type, c + b.offset);
            if (type == CData::kController)
                d.SetDataBytes (s.controller, 0);
            // Pitch bend is signed around 0 and needs the 14-bit range; the other types hold a
            // single 7-bit value.
            d.SetValue (type == CData::kPitchBend ? std::clamp (v, -8192, 8191) : std::clamp (v, 0, 127));
            d.SetVoice (std::clamp (score->GetCurrentPos().voice, 0, 7));
            auto* made = cell->InsertGapAtClock (d.GetClock(), kBarItemHeaderSize);
            // When no room can be made for one item, the rest of this bar is skipped and the next
            // bar is tried.
            if (made == nullptr)
                break;
            // The gap holds no item until the finished record is copied into it, so nothing may
            // walk the list between these two steps.
            std::memcpy ((void*) made, bytes, kBarItemHeaderSize);
            task->SetChanged();
            if (x0 == x1)
                break;
        }
    }
}
} // namespace kantorel
