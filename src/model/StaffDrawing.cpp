// Staff drawing: lines, lock marks, the clef and key signature at the system start, key
// changes with cancelling naturals, time signatures, ossia staves and leger lines.

#include "model/StaffDrawing.h"

#include "items/Pitch.h"
#include "settings/FontTable.h"
#include "settings/FrettedTuningTable.h"
#include "settings/ThemeColours.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/ScoreDrawing.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <cstdlib>

#include <cstring>

namespace kantorel
{
namespace
{
// Gives what a staff draws outside an item's drawing (the system's key and meter) a kind for
// the engraving check; inside an item (a key or meter change) the item's tag stays.
struct TStaffPieceScope
{
    // The previous kind is saved before the body may change it, so the destructor can write it
    // back in either case, even when the tag was left alone.
    TStaffPieceScope (CArtist& a, EDrawKind kind) : artist (a), saved (a.drawTag.kind)
    {
        // Both tests must hold: an item's own tag wins, and so does a kind already set by an
        // enclosing scope, because only the neutral kind is replaced.
        if (artist.drawTag.item == 0 && artist.drawTag.kind == EDrawKind::other)
            artist.drawTag.kind = kind;
    }
    ~TStaffPieceScope() { artist.drawTag.kind = saved; }
    TStaffPieceScope (const TStaffPieceScope&) = delete;
    TStaffPieceScope& operator= (const TStaffPieceScope&) = delete;
    CArtist& artist;
    EDrawKind saved;
};

constexpr uint16_t kFlat = Glyph::accidentalFlat;
constexpr uint16_t kNatural = Glyph::accidentalNatural;
constexpr uint16_t kSharp = Glyph::accidentalSharp;
constexpr uint16_t kCommon = Glyph::timeSigCommon;
constexpr uint16_t kCut = Glyph::timeSigCutCommon;
constexpr uint16_t kParenLeft = Glyph::timeSigParensLeft;
constexpr uint16_t kParenRight = Glyph::timeSigParensRight;
// This glyph is used in font style 1: DrawMeterDigits and MeasureMeterDigits both switch to that
// style before they draw or measure it.
constexpr uint16_t kPlus = Glyph::ornamentShake3;

// A frame without a document draws in the shown one.
const CScore* FrameScore (const TStaffFrame& at)
{
    return at.score != nullptr ? at.score : Model().shownScore;
}

// Either source is enough: the frame can ask for print output by itself, or the renderer can be
// printing as a whole.
bool Printing (const TStaffFrame& at) { return at.printing || Render().printing; }

float PageToView (const TStaffFrame& at, float v)
{
    return kantorel::PageToView (FrameScore (at), v);
}

int LeftOrigin (const TStaffFrame& at)
{
    const auto* s = FrameScore (at);
    return s != nullptr ? s->GetPageLeftEdge (at.pageIndex) : 0;
}

// Engraver line widths are in 1/16 point.
float ScaleUnits (const CStaff& staff, const TStaffFrame& at, int units)
{
    // Dividing as float keeps the fraction: 12 units give 0.75 point, which an integer division
    // would turn into 0.
    return staff.ScaleToView (at, (float) units / 16.0f);
}

int StaffLineUnits (const TStaffFrame& at)
{
    const auto* s = FrameScore (at);
    // Without a score the width falls back to 12 units, which ScaleUnits turns into 0.75 point.
    return s != nullptr ? s->GetEngraver().staffLineUnits : 12;
}

int StemLineUnits (const TStaffFrame& at)
{
    const auto* s = FrameScore (at);
    return s != nullptr ? s->GetEngraver().stemLineUnits : 12;
}

// The line map of the staff's own track (staff i of a system is track i's); a staff
// outside a document keeps its own.
uint16_t TrackLineMap (const TStaffFrame& at, const CStaff& staff)
{
    // This tests at.score itself instead of FrameScore, so a frame without a document doesn't pick
    // up the line map of a track in the shown score that happens to have the same index.
    const auto* t = at.score != nullptr ? at.score->GetTracks().GetAt (staff.GetIndex()) : nullptr;
    return t != nullptr ? t->lineMap : staff.lineMap;
}

// Layer 3 (ossia above) is drawn with sub-staff 0, layer 5 (below) with the last.
int SubStaffOfLayer (const CStaff& staff, int layer)
{
    if (layer == 3)
        return 0;
    if (layer == 5)
        return staff.GetSubStaffCount() - 1;
    // The two layers tested above are mapped first because this clamp would turn both of them into
    // 2.
    return std::clamp (layer, 0, 2);
}

bool VoiceColours (const TStaffFrame& at)
{
    const auto* s = FrameScore (at);
    return s != nullptr && s->GetShowVoiceColors();
}

void SetColourIndex (CArtist& artist, int index)
{
    // Index 0 and negative values mean black, so callers reset the colour by passing 0.
    if (index <= 0)
        artist.SetColour (juce::Colours::black);
    else
        artist.SetPaletteColour (index);
}

// Restores the music font state and the default colour around a drawing run.
struct FontScope
{
    CArtist& artist;
    // The push here and the pop in the destructor must stay paired. A scope object also covers
    // early returns, such as the one in DrawClef, where a hand-written pop could be missed.
    explicit FontScope (CArtist& a) : artist (a) { artist.PushFont(); }
    ~FontScope() { artist.PopFont(); }
    FontScope (const FontScope&) = delete;
    FontScope& operator= (const FontScope&) = delete;
};

// The alternative meter font among a score's font set.
constexpr int kMeterFontIndex = 6;

// A key is one number: 0 has no accidentals, 1 to 7 count flats and 8 to 14 count sharps from 1.
// Key 3 is three flats and key 9 is two sharps. Values outside are limited to 0 or 7 accidentals,
// which keeps the loops in DrawKeySignature within seven positions.
int KeyCount (int key) { return key > 7 ? std::min (key - 7, 7) : std::clamp (key, 0, 7); }
bool KeyIsSharp (int key) { return key > 7; }
} // namespace

// Positions count half spaces from the middle line, upwards positive, so the outer staff lines are
// at 4 and -4 and the first leger line at 6 or -6. Position 5 or -5 touches the staff from outside
// and needs no line.
void DrawLegerLines (CArtist& artist, const CStaff& staff, const TStaffFrame& at, float x, int pos, int layer)
{
    if (pos >= -5 && pos <= 5)
        return;
    const int e = staff.GetSpaceSize (at, layer);
    const int base = staff.GetBaseY (at, layer);
    // Extra length at the right end of each line: 2 in print, and on screen a value that grows
    // with the zoom. Zoom 100 gives 0.625, cut to 0 and raised to 1; it reaches 2 at zoom 375.
    int h = 2;
    if (!Printing (at))
    {
        const auto* s = FrameScore (at);
        const int zoom = s != nullptr ? s->GetZoomInUse() : 100;
        h = std::max (1, (int) ((float) (zoom + 25) * 0.5f / 100.0f));
    }
    // The thickness is a fixed 0.75 point here and doesn't follow the score's engraver setting as
    // the staff lines do.
    const float t = staff.ScaleToView (at, 0.75f);
    // The line starts half a space before x and ends one and a half spaces plus h after it. With a
    // space of 8 and h of 2 it runs from x - 4 to x + 14.
    const float x1 = x - (float) e / 2.0f;
    const float x2 = x + (float) e / 2.0f + (float) h + (float) e;
    if (pos > 5)
    {
        // A note in a space gets no line of its own: positions 6 and 7 both give one line, 8 gives
        // two. Line i lies 3 + i spaces from the middle line.
        const int n = (pos - 4) / 2;
        for (int i = 0; i < n; ++i)
            artist.DrawHLine (x1, (float) (base - (3 + i) * e), x2, t, 0);
    }
    else
    {
        // The mirror of the case above: -6 and -7 give one line, -8 gives two, now counted
        // downwards from the middle line.
        const int n = (-pos - 6) / 2 + 1;
        for (int i = 0; i < n; ++i)
            artist.DrawHLine (x1, (float) (base + (3 + i) * e), x2, t, 0);
    }
}

// Walks the text and moves x on by each glyph's width, drawing only when y isn't -1, so measuring
// and drawing share one path. Characters other than digits and the plus sign are skipped and take
// no width.
float DrawMeterDigits (CArtist& artist, float x, float y, const juce::String& text, float glyphY)
{
    for (auto c : text)
    {
        if (c == '+')
        {
            artist.PushFont();
            artist.SetFontStyle (1);
            if (y != -1.0f)
                artist.DrawGlyph (x, glyphY, kPlus);
            // The width has to be read before the font is popped, since the plus belongs to the
            // font style set above.
            x += artist.GetGlyphWidthF (kPlus);
            artist.PopFont();
        }
        else if (c >= '0' && c <= '9')
        {
            // The offset uses the character code, not the digit's value: '0' is 48, so the digit 4
            // is the glyph 52 codes after gClef. The music font's digits must lie at that
            // distance.
            const auto code = (uint16_t) (Glyph::gClef + c);
            if (y != -1.0f)
                artist.DrawGlyph (x, y, code);
            x += artist.GetGlyphWidthF (code);
        }
    }
    return x;
}

// Used to centre numerator and denominator on each other before either is drawn. It skips the same
// characters as DrawMeterDigits.
float MeasureMeterDigits (CArtist& artist, const juce::String& text)
{
    float w = 0.0f;
    for (auto c : text)
    {
        if (c == '+')
        {
            artist.PushFont();
            artist.SetFontStyle (1);
            // A plus counts for half a staccato dot more here than DrawMeterDigits advances, so a
            // sum such as 3+2 is given slightly more room than its glyphs fill.
            w += artist.GetGlyphWidthF (kPlus) + artist.GetGlyphWidthF (Glyph::articStaccatoAbove) / 2.0f;
            artist.PopFont();
        }
        else if (c >= '0' && c <= '9')
            w += artist.GetGlyphWidthF ((uint16_t) (Glyph::gClef + c));
    }
    return w;
}

void CStaff::DrawLines (CArtist& artist, const TStaffFrame& at)
{
    const float t = ScaleUnits (*this, at, StaffLineUnits (at));
    const int s = GetSpaceSize (at, 0);
    // Every sub-staff is drawn with the line distance of sub-staff 0; only the middle line's
    // height differs between them.
    for (int i = 0; i < GetSubStaffCount(); ++i)
        artist.DrawStaffLines ((float) GetLeftX (at), (float) GetBaseY (at, i), (float) GetWidth (at), (float) s,
                               (int16_t) lineMap, t);
}

void CStaff::DrawLinesBetween (CArtist& artist, const TStaffFrame& at, int x1, int x2)
{
    // An empty or reversed range draws nothing, so callers needn't order or test the two ends
    // themselves.
    if (x2 <= x1)
        return;
    const float t = ScaleUnits (*this, at, StaffLineUnits (at));
    const int s = GetSpaceSize (at, 0);
    for (int i = 0; i < GetSubStaffCount(); ++i)
        artist.DrawStaffLines ((float) x1, (float) GetBaseY (at, i), (float) (x2 - x1), (float) s,
                               (int16_t) TrackLineMap (at, *this), t);
}

void CStaff::DrawOssiaStaff (CArtist& artist, const TStaffFrame& at, int x1, int x2, int which, bool above)
{
    // With which at 1 this gives layer 3 above the staff and layer 5 below it, the two layers
    // SubStaffOfLayer ties to the first and last sub-staff.
    const int layer = which + (above ? 2 : 4);
    const float t = ScaleUnits (*this, at, StaffLineUnits (at));
    const int s = GetSpaceSize (at, layer);
    const int b = GetBaseY (at, layer);
    // The lines begin one line thickness left of x1, where the left upright stands, and the width
    // is measured from there so that they still end at x2. The line map is fixed here and doesn't
    // follow the track's.
    artist.DrawStaffLines ((float) x1 - t, (float) b, (float) x2 - ((float) x1 - t), (float) s, 1984, t);
    // The uprights reach two spaces either way from the middle line, with one thickness added at
    // the lower end.
    const float top = (float) (b - 2 * s), bottom = (float) (b + 2 * s) + t;
    artist.DrawVLine ((float) x1 - t, top, bottom, t, 0);
    artist.DrawVLine ((float) x2 - t, top, bottom, t, 0);
}

void CStaff::DrawClef (CArtist& artist, const TStaffFrame& at, float xx, int layer)
{
    // The clamp keeps a stored clef number outside the table from indexing past the clef rows.
    const int c = std::clamp (GetClef (layer), 0, kNumClefs - 1);
    const int s = GetSpaceSize (at, layer);
    // This clef is sized from the staff's height and placed from its top, while the others use the
    // font the caller has set and the row position of the clef table. The font scope undoes the
    // size change before the return.
    if (c == 13)
    {
        const float size = (float) GetHeight (at, layer) * 0.42f;
        FontScope scope (artist);
        artist.SetMusicFont ((int32_t) size, -1);
        // The last term is about 8 percent of a space in rounded integer steps: for a space of 10,
        // 209 / 100 gives 2, and (2 + 1) / 2 gives 1.
        const float yy = (float) GetTopY (at, -1) + size / 2.0f + (float) (((s * 16 + 49) / 100 + 1) / 2);
        artist.DrawClef (xx + (float) s / 2.0f, yy, c);
        return;
    }
    float yy = (float) StaffPosToY (at, GetClefRow (c).glyphSPos, layer, 0);
    const auto map = TrackLineMap (at, *this);
    // DrawMeter lowers its digits by the same half space for these two line maps, so a change to
    // the list of maps concerns both places.
    if ((c == 11 || c == 12) && (map == 384 || map == 960))
        yy += (float) s / 2.0f;
    artist.DrawClef (xx, yy, c);
}

// Works out the naturals first, then the width, then the start, and only then draws. Mode 0 draws
// just the naturals, mode 1 just the new accidentals, other modes both. The returned width is what
// callers can reserve for the signature.
int CStaff::DrawKeySignature (CArtist& artist, const TStaffFrame& at, int xx, int newKey, int oldKey, int clef, int cancel, int mode,
                              bool rightAligned, int layer, int colour)
{
    const TStaffPieceScope piece (artist, EDrawKind::keySig);
    const auto& row = GetClefRow (clef);
    const int s = GetSpaceSize (at, 0);
    // Without cancelling the old key counts as empty, which makes the number of naturals 0 in all
    // the steps below.
    if (cancel == 0)
        oldKey = 0;
    const int newCount = KeyCount (newKey), oldCount = KeyCount (oldKey);
    const bool sameKind = newCount > 0 && oldCount > 0 && KeyIsSharp (newKey) == KeyIsSharp (oldKey);
    // The old accidentals the new key drops: [cancelFrom, oldCount).
    int cancelFrom = 0;
    // For keys of the same kind a growing key cancels nothing. A shrinking one cancels all old
    // accidentals when cancel is 1, otherwise only the surplus: from key 11 (four sharps) to key 9
    // (two sharps) cancelFrom is 2 and two naturals remain. A change between flats and sharps, or
    // to no accidentals, keeps cancelFrom at 0 and cancels them all.
    if (sameKind)
        cancelFrom = newCount >= oldCount ? oldCount : (cancel == 1 ? 0 : newCount);
    const int naturals = oldCount - cancelFrom;
    const bool drawNaturals = mode != 1;
    const bool drawNew = mode != 0;
    // Leaves before any drawing, so no room is claimed for naturals that this mode wouldn't show.
    if (mode == 1 && newCount == 0)
        return 0;

    // Each accidental takes one space, with half a space between naturals and new accidentals.
    // Mode 1 still counts the naturals it doesn't draw, so the new accidentals stand where they
    // would in the full signature.
    int width = naturals * s;
    if (naturals > 0 && newCount > 0)
        width += s / 2;
    if (drawNew)
        width += newCount * s;
    // With naturals alone the half-space gap added above has to go again, as nothing follows it.
    if (!drawNew && naturals > 0)
        width = naturals * s;
    int start = xx;
    // xx is the right end here. Naturals alone keep one further space clear before it, which the
    // returned width doesn't include: three naturals with a space of 8 start at xx - 32 and the
    // method returns 24.
    if (rightAligned)
        start = xx - (newCount == 0 && naturals > 0 ? naturals * s + s : width);

    // A negative colour leaves the artist's colour as the caller set it; Draw relies on this for
    // the key's own colour.
    const bool coloured = colour >= 0 && VoiceColours (at);
    if (coloured)
        SetColourIndex (artist, colour);
    int x = start;
    const int8_t* oldPos = KeyIsSharp (oldKey) ? row.sharpSPos : row.flatSPos;
    // The loop runs over the old key's own positions, so each natural stands on the line or space
    // of the accidental it cancels.
    for (int i = cancelFrom; i < oldCount; ++i)
    {
        if (drawNaturals)
            artist.DrawGlyph ((float) x, (float) StaffPosToY (at, oldPos[i], layer, 0), kNatural);
        // Moves on even when the natural isn't drawn, to agree with the width worked out above.
        x += s;
    }
    if (naturals > 0 && newCount > 0)
        x += s / 2;
    if (drawNew)
    {
        const int8_t* newPos = KeyIsSharp (newKey) ? row.sharpSPos : row.flatSPos;
        const uint16_t glyph = KeyIsSharp (newKey) ? kSharp : kFlat;
        for (int i = 0; i < newCount; ++i)
        {
            artist.DrawGlyph ((float) x, (float) StaffPosToY (at, newPos[i], layer, 0), glyph);
            x += s;
        }
    }
    // The colour goes back to black, not to whatever was set before the call.
    if (coloured)
        SetColourIndex (artist, 0);
    return width;
}

int CStaff::GetMeterHeight (const TStaffFrame& at, const TMeter& meter) const
{
    // The alternative font's height is half the scaled music font size; the standard digits use a
    // fixed 12 points.
    if (meter.alternateFont())
        return (int) (ScaleToView (at, (float) FontTable().musicFont.size) / 2.0f);
    return (int) ScaleToView (at, 12.0f);
}

// Rows share one numbering: 0 to 3 are chord rows, 4 to 7 dynamics, 8 the slash row, 9 the time
// code and 10 to 17 lyrics. GetShownIndicators builds the same numbers, so both must change
// together. Other numbers give the middle line of the first sub-staff.
int CStaff::GetIndicatorY (const TStaffFrame& at, int row) const
{
    if (row >= 0 && row <= 3)
        return OffsetToY (at, chordVOffsets[row], 0);
    // Each dynamics row belongs to one sub-staff. A row beyond the last keeps its own offset but
    // is measured from the last: row 6 on a staff with two sub-staves uses offset 2 and sub-staff
    // 1.
    if (row >= 4 && row <= 7)
        return OffsetToY (at, dynamicOffsets[row - 4], std::min (row - 4, GetSubStaffCount() - 1));
    if (row == 8)
        return StaffPosToY (at, slashSPos, 0, 0);
    if (row == 9)
        return OffsetToY (at, timeCodeVOffset, 0);
    if (row >= 10 && row <= 17)
        return OffsetToY (at, lyricOffsets[row - 10], 0);
    return GetBaseY (at, 0);
}

juce::Rectangle<int> CStaff::GetIndicatorRect (const TStaffFrame& at, int row) const
{
    // The half size is at least 4 drawing units, so the marker doesn't shrink away at a small
    // zoom. The box ends at the staff's left edge and is centred on the row.
    const int w = (int) std::max (4.0f, ScaleToView (at, 4.0f));
    return {GetLeftX (at) - 2 * w, GetIndicatorY (at, row) - w, 2 * w, 2 * w};
}

// Fills rows from the front and returns how many entries count; the rest of the array isn't
// touched. The order is chords, lyrics, slash, dynamics, time code.
int CStaff::GetShownIndicators (const TStaffFrame& at, int (&rows)[16]) const
{
    const auto& view = PageDrawState();
    const auto* line = at.line;
    int n = 0;
    const auto add = [&] (int row)
    {
        // The bound protects the caller's fixed array. The conditions below add at most eleven
        // rows: four chord rows, one lyric row, the slash row, four dynamics rows and the time
        // code.
        if (n < 16)
            rows[n++] = row;
    };
    if (view.chordRows)
        for (int r = 0; r < std::clamp<int> (numChordRows, 0, 4); ++r)
            add (r);
    if (view.lyricRows)
        add (10 + std::clamp (view.lyricLine, 0, 7));
    if (view.slashRow)
        add (8);
    if (view.dynamicsRows)
        for (int r = 0; r < std::min (GetSubStaffCount(), 4); ++r)
            add (4 + r);
    // The time code belongs to the system as a whole, so only its first visible staff reports the
    // row.
    if (view.timeCodeRow && line != nullptr && line->GetStaff (CLine::kFirstVisible) == this)
        add (9);
    return n;
}

void CStaff::DrawIndicator (CArtist& artist, const TStaffFrame& at, int row)
{
    if (row < 0 || row >= kNumIndicators)
        return;
    const auto box = GetIndicatorRect (at, row).toFloat();
    const float w = box.getWidth() / 2.0f;
    const float x0 = box.getX();
    const float y = box.getCentreY();
    juce::Path marker;
    // The outline is a square with a point on its right side, whose tip touches the staff's left
    // edge at the height of the row.
    marker.startNewSubPath (x0, y - w);
    marker.lineTo (x0 + w, y - w);
    marker.lineTo (x0 + 2.0f * w, y);
    marker.lineTo (x0 + w, y + w);
    marker.lineTo (x0, y + w);
    marker.closeSubPath();
    artist.SetColour (juce::Colour (0xff3c78d8));
    artist.FillPath (marker);
    // A flagged row also gets a guide line from the marker's tip to the staff's right end, 1 point
    // thick for lyric rows and 0.75 point for the others.
    if (GetIndicatorFlag (row))
    {
        const float t = ScaleUnits (*this, at, row >= 10 ? 16 : 12);
        artist.DrawHLine (x0 + 2.0f * w, y, (float) GetRightX (at) - 1.0f, t, 0);
    }
    artist.SetColour (juce::Colours::black);
}

// Draws the string numbers in the music font, then the note names in the text font, and last
// stores the covered area in tuningLabelRect. A track without strings leaves before that rectangle
// is written.
void CStaff::DrawTuning (CArtist& artist, const TStaffFrame& at, const CTrack& track)
{
    const int n = std::clamp<int> (track.numStrings, 0, 12);
    if (n == 0)
        return;
    const int s = GetSpaceSize (at, 0);
    const int l = 2 * s;
    // The block is stacked upwards from the staff's top. Up to three strings stand in one column
    // of rows two spaces high; more are split over two columns, so each string adds one space. Six
    // strings with a space of 8 start 48 above the staff. The label offsets are in hundredths of a
    // space.
    const int top = GetTopY (at, -1) - (n < 4 ? l * n : s * n) - (tuningLabelOffset[1] * s + 49) / 100;
    const int x = GetLeftX (at) + s + (tuningLabelOffset[0] * s + 49) / 100;
    FontScope scope (artist);
    artist.SetMusicFont ((int32_t) (ScaleToView (at, (float) FontTable().musicFont.size) * 0.85f), -1);
    const int g = (int) ScaleToView (at, 1.6f);
    // The first column takes the odd string: seven strings split into four and three, while three
    // or fewer stay in one column.
    const int half = n > 3 ? (n + 1) / 2 : n;
    const float column = 2.75f * (float) l;
    // Measured while the music font is still set; the text font chosen further down would give
    // another width.
    const float numberWidth = artist.GetGlyphWidthF (Glyph::guitarString1);
    // Both loops place their strings through this, which keeps numbers and names on the same rows.
    // With six strings, index 4 falls in the second column, second row.
    auto place = [&] (int i, float& px, float& py)
    {
        const int c = i < half ? 0 : 1;
        const int r = i < half ? i : i - half;
        px = (float) x + (float) c * column;
        py = (float) (top + g + r * l);
    };
    float right = (float) x;
    for (int i = 0; i < n; ++i)
    {
        float px, py;
        place (i, px, py);
        // String numbers stop at the sixth glyph, so later strings repeat it.
        artist.DrawGlyph (px, py, (uint16_t) (Glyph::guitarString1 + std::min (i, 5)));
    }
    artist.SetDefaultTextFont();
    artist.SetFontSize ((float) std::max (1, (int) ScaleToView (at, 7.0f)));
    const float eq = (float) artist.GetTextWidth ("=");
    for (int j = 0; j < n; ++j)
    {
        float px, py;
        place (j, px, py);
        // Pitches are read for the first eight strings; any after that are named from pitch 0.
        const int pitch = j < 8 ? track.tunings[j] : 0;
        // Digits and minus signs are removed, so the label shows the name without an octave
        // number.
        auto name = GetPitchName (pitch, 0, 0, 3).removeCharacters ("-0123456789");
        const float tx = px + (float) g + numberWidth;
        artist.DrawText (tx, py, "=");
        artist.DrawText (tx + eq + (float) g, py, name);
        right = std::max (right, tx + eq + (float) g + (float) artist.GetTextWidth (name));
    }
    // One row above the string names, the name of the table's tuning the strings match; standard
    // guitar tuning goes without a name.
    uint8_t pitches[kMaxTuningStrings]{};
    // Copies kMaxTuningStrings bytes, so the track's tuning array must be at least that long.
    std::memcpy (pitches, track.tunings, sizeof pitches);
    const auto tuning = GetTuningName (FindTuning (track.numStrings, pitches));
    int nameHeight = 0;
    if (tuning.isNotEmpty() && tuning != "Guitar")
    {
        // The name's row adds three spaces, which move the stored rectangle's top up and enlarge
        // its height by the same amount.
        nameHeight = l + s;
        artist.DrawText ((float) x, (float) (top - l), tuning);
        right = std::max (right, (float) x + (float) artist.GetTextWidth (tuning));
    }
    // The rectangle is kept as left, top, width and height in drawing units of this frame, so it
    // holds for the zoom and page position of the latest call.
    tuningLabelRect[0] = x;
    tuningLabelRect[1] = top - nameHeight;
    tuningLabelRect[2] = (int) right - x;
    tuningLabelRect[3] = (half - 1) * l + 2 * g + s + nameHeight;
}

// Draws the meter from xx on, returns its width and hands back its middle in centre. It also sets
// meterExtent, which depends on the kind of font used.
int CStaff::DrawMeter (CArtist& artist, const TStaffFrame& at, int xx, int layer, const TMeter& meter, int& centre)
{
    const TStaffPieceScope piece (artist, EDrawKind::meter);
    FontScope scope (artist);
    artist.SetMusicFont ((int32_t) ScaleToView (at, (float) FontTable().musicFont.size), -1);
    const bool coloured = VoiceColours (at) && meter.color > 0;
    const int sub = SubStaffOfLayer (*this, layer);
    const int s = GetSpaceSize (at, sub);
    float base = (float) GetBaseY (at, sub);
    const auto map = TrackLineMap (at, *this);
    // These staves have the meter half a space lower, and the numerator and denominator lines
    // below follow since they are derived from base.
    if (trackType == 3 || map == 384 || map == 960)
        base += (float) s / 2.0f;
    const float upper = base - (float) s, lower = base + (float) s;

    // One pass over the meter from xx: with paint clear it only measures (the opaque
    // meter's background needs the width first). Gives the width.
    const auto pass = [&] (bool paint) -> int
    {
        // Each pass pushes its own font level, and both ways out must pop it: the early return for
        // the alternative font and the normal end.
        artist.PushFont();
        meterExtent = (int16_t) (2 * s);
        float x = (float) xx;
        const auto glyph = [&] (float gx, float gy, uint16_t code)
        {
            if (paint)
                artist.DrawGlyph (gx, gy, code);
        };
        // The -1 tells DrawMeterDigits to measure only, so x advances equally in both passes.
        const auto digits = [&] (float dx, float dy, const juce::String& text, float glyphY)
        { return DrawMeterDigits (artist, dx, paint ? dy : -1.0f, text, glyphY); };
        // Centres each number on the wider one and moves x on by that width: numbers 10 and 20
        // wide start at x + 5 and x.
        auto fraction = [&] (const juce::String& top, const juce::String& bottom)
        {
            const float wt = MeasureMeterDigits (artist, top), wb = MeasureMeterDigits (artist, bottom);
            const float w = std::max (wt, wb);
            digits (x + (w - wt) / 2.0f, upper, top, upper);
            digits (x + (w - wb) / 2.0f, lower, bottom, lower);
            x += w;
        };
        auto paren = [&] (uint16_t code)
        {
            artist.PushFont();
            // Parentheses use three quarters of the music font size and their width is read at
            // that size, before the pop brings back the full one.
            artist.SetMusicFont ((int32_t) (ScaleToView (at, (float) FontTable().musicFont.size) * 0.75f), -1);
            glyph (x, base + (float) s / 2.0f, code);
            x += artist.GetGlyphWidthF (code);
            artist.PopFont();
        };

        // Common and cut time are symbols of the music font, so they stay with the normal path, as
        // does a meter without a score to supply the font. This branch returns by itself, before
        // the parentheses and the secondary groups are reached.
        if (meter.alternateFont() && !meter.isCommonTime() && !meter.isCutTime() && FrameScore (at) != nullptr)
        {
            // The score's alternative meter font: the digits as text, numerator over
            // denominator, each centred on the wider.
            const auto& desc = FrameScore (at)->GetScoreFont (kMeterFontIndex);
            artist.SetFontDesc (desc);
            const float size = ScaleToView (at, (float) std::max<int> (desc.size, 1));
            artist.SetFontSize (size);
            const juce::String top (meter.topNum), bottom (meter.botNum);
            const float wt = (float) artist.GetTextWidth (top), wb = (float) artist.GetTextWidth (bottom);
            const float w = std::max (wt, wb);
            // The distance between the two text lines comes from the width of a '4': a width of 10
            // gives 14. The same value becomes meterExtent in place of the two spaces set above.
            const float h = (float) std::max (1, artist.GetCharWidth ('4')) * 1.4f;
            meterExtent = (int16_t) h;
            if (paint)
            {
                artist.DrawText (x + (w - wt) / 2.0f, base, top);
                artist.DrawText (x + (w - wb) / 2.0f, base + h, bottom);
            }
            x += w;
            artist.PopFont();
            return (int) (x - (float) xx);
        }
        if (meter.showMain())
        {
            if (meter.mainParen())
                paren (kParenLeft);
            if (meter.isCommonTime() || meter.isCutTime())
            {
                const uint16_t code = meter.isCutTime() ? kCut : kCommon;
                glyph (x, base, code);
                x += artist.GetGlyphWidthF (code);
            }
            else
                fraction (juce::String (meter.topNum), juce::String (meter.botNum));
            if (meter.mainParen())
                paren (kParenRight);
            // Half a space separates the main meter from the secondary one that follows.
            if (meter.showComp())
                x += (float) s / 2.0f;
        }
        if (meter.showComp())
        {
            if (meter.compParen())
                paren (kParenLeft);
            // Two or more groups are joined into one fraction unless the meter asks for separate
            // ones. Tops 3 and 2 with a single bottom 8 become 3+2 over 8.
            const bool joined = meter.compTop[1] != 0 && (meter.showFlags & TMeter::kBreakSecondary) == 0;
            juce::String tops, bots;
            // The first zero top ends the list, so later groups can't be reached past a gap.
            for (int i = 0; i < 3 && meter.compTop[i] != 0; ++i)
            {
                if (joined)
                {
                    tops << (i > 0 ? "+" : "") << (int) meter.compTop[i];
                    if (meter.compBot[i] != 0)
                        bots << (bots.isEmpty() ? "" : "+") << (int) meter.compBot[i];
                }
                else
                {
                    // Here x comes from the returned end position, since a plus between fractions
                    // stands on its own at the middle height.
                    if (i > 0)
                        x = digits (x, base, "+", base);
                    // A group without a bottom number takes the main one: 3/8 followed by a top of
                    // 2, with a main bottom of 4, reads 3/8 + 2/4.
                    fraction (juce::String ((int) meter.compTop[i]),
                              juce::String ((int) (meter.compBot[i] != 0 ? meter.compBot[i] : meter.botNum)));
                }
            }
            // With no group bottoms at all the main denominator stands under the sum.
            if (joined)
                fraction (tops, bots.isEmpty() ? juce::String (meter.botNum) : bots);
            if (meter.compParen())
                paren (kParenRight);
        }
        artist.PopFont();
        return (int) (x - (float) xx);
    };

    if (meter.isOpaque())
    {
        // The paper colour over the meter's box on this staff (from a sixth of a space
        // before it to as far after), then the staff lines again across it: what lay
        // behind the meter is gone, the lines stay.
        const int w = pass (false);
        if (w > 0)
        {
            const int margin = s * 16 / 100;
            const int left = xx - margin, width = w + 2 * margin;
            artist.FillBackgroundRect (Rect (left, GetTopY (at, sub), width, GetHeight (at, sub)));
            artist.DrawStaffLines ((float) left, (float) GetBaseY (at, sub), (float) width, (float) GetSpaceSize (at, 0),
                                   (int16_t) map, ScaleUnits (*this, at, StaffLineUnits (at)));
        }
    }
    // Set only after the staff lines are drawn again, so that they don't take on the meter's
    // colour.
    if (coloured)
        SetColourIndex (artist, meter.color);
    const int width = pass (true);
    if (coloured)
        SetColourIndex (artist, 0);
    centre = xx + width / 2;
    return width;
}

// Draws the staff at the start of a system from back to front: lines with lock marks and clefs for
// each sub-staff, then the key signature, then the screen-only row markers. On the way it
// refreshes stemThickness and noteHeadWidth for this frame.
void CStaff::Draw (CArtist& artist, const TStaffFrame& at)
{
    const int lx = GetLeftX (at);
    const int w = GetWidth (at);
    const int s = GetSpaceSize (at, 0);
    // A staff without width or line distance leaves at once and keeps its earlier stem and note
    // head sizes.
    if (w <= 0 || s <= 0)
        return;
    stemThickness = (int32_t) ScaleUnits (*this, at, StemLineUnits (at));
    FontScope scope (artist);
    // The font must be set before the note head is measured in the next step, and it stays in
    // force for the clefs and key signatures below.
    artist.SetMusicFont ((int32_t) ScaleToView (at, (float) FontTable().musicFont.size), -1);
    noteHeadWidth = artist.GetGlyphWidth (Glyph::noteheadBlack);
    const float t = ScaleUnits (*this, at, StaffLineUnits (at));
    const auto map = TrackLineMap (at, *this);
    const auto* line = at.line;
    const auto* score = FrameScore (at);

    for (int i = 0; i < GetSubStaffCount(); ++i)
    {
        const int base = GetBaseY (at, i);
        artist.DrawStaffLines ((float) lx, (float) base, (float) w, (float) s, (int16_t) map, t);
        if (GetFlagA (kLockedBit))
        {
            // Lock marks: small filled squares on the base line at both ends.
            const float m = ScaleToView (at, 3.0f);
            artist.FillRect ((float) lx - m / 2.0f, (float) base - m / 2.0f, m, m);
            artist.FillRect ((float) (lx + w) - m / 2.0f, (float) base - m / 2.0f, m, m);
        }
        if (GetFlagB (kShowClefBit) && line != nullptr)
        {
            // The line's widest spacing is added twice and this staff's own space taken off twice,
            // so a smaller staff has its clef further right. With 10 for the widest and 8 for this
            // staff the clef moves by 20 - 16 = 4; at equal sizes the two cancel out.
            const float cx = (float) LeftOrigin (at) + PageToView (at, (float) line->xPos)
                             + PageToView (at, (float) line->clefLead) + PageToView (at, (float) (2 * line->maxSpacing))
                             - (float) (2 * s);
            DrawClef (artist, at, cx, i);
        }
    }

    // Without a score this is false, so the key is still drawn; in scroll view it isn't drawn
    // here.
    const bool scroll = score != nullptr && score->IsScrollView();
    if (GetFlagB (kShowKeySigBit) && !GetFlagB (kNoKeyAtStartBit) && !scroll && line != nullptr)
    {
        // The key starts after the clef's lead and the area reserved for clefs, so it begins at
        // the same x on all staves of the system, whatever their size.
        const int kx = LeftOrigin (at) + (int) PageToView (at, (float) line->xPos)
                       + (int) PageToView (at, (float) (line->clefLead + line->clefAreaWidth));
        // In the key's own colour, as its item draws it within a system.
        const bool own = keySigColor > 0;
        // Stored colours count from 1, with 0 for none, while the palette counts from 0: colour 1
        // is palette entry 0.
        if (own)
            artist.SetColour (GetPaletteColour (keySigColor - 1));
        // An old key of 0 with cancelling off gives no naturals at the system start, and the
        // colour of -1 keeps the one set above.
        for (int i = 0; i < GetSubStaffCount(); ++i)
            DrawKeySignature (artist, at, kx, key, 0, GetClef (i), 0, 2, false, i, -1);
        if (own)
            artist.SetColour (juce::Colours::black);
    }

    // Row indicators (screen only, not during an audio export).
    const auto& view = PageDrawState();
    if (Printing (at) || ScoreDrawing().exporting || view.audioExport)
        return;
    // The size has to match the array type GetShownIndicators takes; only its first n entries are
    // read.
    int rows[16]{};
    for (int i = 0, n = GetShownIndicators (at, rows); i < n; ++i)
        DrawIndicator (artist, at, rows[i]);
}
} // namespace kantorel
