/*
 * Stands in for a drawing surface in tests by logging each operation it overrides, with its
 * numbers and the font and colour in force on entry. An override first opens a CallScope through
 * REC, then adds text, code or bounds to the new entry, and last either hands on to CArtist or
 * answers by itself. What CArtist calls back on the artist is logged one depth further in, so the
 * flat log also holds the call tree in order. Clipping, saved state, SetFont and basic character
 * widths are handled here with fixed values, which keeps results independent of installed fonts.
 * The query methods read the log afterwards and leave it unchanged.
 */
#include "support/RecordingArtist.h"

#include "support/MusicFontMetrics.h"

#include <sstream>

namespace kantorel::test
{
// Logs one call on entry and counts the nesting depth while it runs.
struct CallScope
{
    RecordingArtist& artist;

    CallScope (RecordingArtist& a, const char* op, std::initializer_list<double> args) : artist (a)
    {
        // The reference is good only within this constructor, since a later append may move the
        // entries.
        auto& call = a.log.emplace_back();
        call.op = op;
        // The entry takes the depth before it is raised: a call from the test gets 0, and whatever
        // that call triggers gets 1.
        call.depth = a.depth++;
        call.args.assign (args.begin(), args.end());
        // The snapshot is taken before the operation runs, so an entry for SetFont or SetColour
        // shows the old font or colour, and the entry after it shows the new one.
        call.font = {a.fontFamily, a.fontSize, a.fontStyle};
        call.colour = a.colour;
    }
    // Runs on every way out of the override, so an early return cannot leave later calls looking
    // nested.
    ~CallScope() { --artist.depth; }
    // A copy would lower the depth a second time when destroyed.
    CallScope (const CallScope&) = delete;
    CallScope& operator= (const CallScope&) = delete;
};

namespace
{
// REC passes its values in a braced list of double, where an int or bool variable would be a
// narrowing error, so each one is cast here.
template <typename T> double d (T v)
{
    return static_cast<double> (v);
}
} // namespace

// The log's entry may move as nested calls append to it: set fields before calling on.
#define REC(...) CallScope scope_ (*this, __func__, {__VA_ARGS__})
// Writes to the newest entry, which is this call's own only until the override calls anything that
// logs.
#define REC_TEXT(t) log.back().text = (t)
// Stores the code and also a one-character text, so a test can compare either. The do/while makes
// both assignments one statement.
#define REC_CODE(c)                                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        log.back().code = static_cast<uint32_t> (c);                                                                   \
        log.back().text = juce::String::charToString (static_cast<juce::juce_wchar> (c));                              \
    } while (false)

RecordingArtist::RecordingArtist() = default;

// Matches at any depth, so operations that CArtist triggered are included. The results are copies
// and stay valid while the log grows.
std::vector<ArtistCall> RecordingArtist::calls (const std::string& op) const
{
    std::vector<ArtistCall> result;
    for (const auto& c : log)
        if (c.op == op)
            result.push_back (c);
    return result;
}

// Keeps what the code under test asked for itself and leaves out the steps CArtist broke it into.
std::vector<ArtistCall> RecordingArtist::topLevelCalls() const
{
    std::vector<ArtistCall> result;
    for (const auto& c : log)
        if (c.depth == 0)
            result.push_back (c);
    return result;
}

int RecordingArtist::count (const std::string& op) const
{
    int n = 0;
    for (const auto& c : log)
        n += c.op == op ? 1 : 0;
    return n;
}

namespace
{
// The match is by exact name: rotated, mirrored and accidental texts count only through the plain
// text draws they lead to.
bool isTextDraw (const std::string& op)
{
    return op == "DrawText" || op == "DrawTextCentred" || op == "DrawTextRight";
}
} // namespace

// Rebuilds where each music character lands from the logged text draws. The font comes from the
// log entry, not from the artist's present state, so this can run after drawing has finished.
std::vector<DrawnGlyph> RecordingArtist::glyphs() const
{
    // The text operations are where characters reach the page; DrawChar and DrawCharRight
    // resolve to them. Justification is undone with the fixed advances.
    std::vector<DrawnGlyph> result;
    for (const auto& c : log)
    {
        if (!isTextDraw (c.op) || !IsMusicFontIndex (c.font.family))
            continue;
        // Advances are in quarters of an em. At size 20 the em is 26, so an advance of 2 moves x
        // by 2 * 26 / 4 = 13.
        const float em = 1.3f * c.font.size;
        float width = 0.0f;
        // The full width has to be known before the first glyph is placed, because centred and
        // right-aligned text start to the left of the given x.
        for (auto ch : c.text)
        {
            auto* m = glyphMetrics (static_cast<uint16_t> (ch));
            width += m != nullptr ? static_cast<float> (m->advance) * em / 4.0f : 0.0f;
        }
        // Positions are cut to whole units towards zero before justification: 10.9 counts as 10.
        float x = static_cast<float> (static_cast<int> (c.arg (0)));
        const float y = static_cast<float> (static_cast<int> (c.arg (1)));
        // With x at 100 and a width of 13, centred text starts at 93.5 and right-aligned text at
        // 87; plain text starts at 100.
        if (c.op == "DrawTextCentred")
            x -= width / 2.0f;
        else if (c.op == "DrawTextRight")
            x -= width;
        for (auto ch : c.text)
        {
            result.push_back ({static_cast<uint32_t> (ch), x, y, c.font, c.colour});
            auto* m = glyphMetrics (static_cast<uint16_t> (ch));
            // A character without metrics is still listed but moves nothing, so the next glyph
            // lands on the same x.
            x += m != nullptr ? static_cast<float> (m->advance) * em / 4.0f : 0.0f;
        }
    }
    return result;
}

// The codes alone, in drawing order, for tests that do not care about position.
std::vector<uint32_t> RecordingArtist::glyphCodes() const
{
    std::vector<uint32_t> result;
    for (const auto& g : glyphs())
        result.push_back (g.code);
    return result;
}

// The counterpart of glyphs(): a text draw is listed here when its font is not a music font, so no
// draw appears in both results.
std::vector<juce::String> RecordingArtist::texts() const
{
    std::vector<juce::String> result;
    for (const auto& c : log)
        if (isTextDraw (c.op) && !IsMusicFontIndex (c.font.family))
            result.push_back (c.text);
    return result;
}

// Writes one line per call, indented two spaces per depth. A nested DrawChar of A at 10, 20 reads
// as "DrawChar (10, 20) U+41" after its indent, followed by font family, size and style.
std::string RecordingArtist::dump() const
{
    std::ostringstream out;
    for (const auto& c : log)
    {
        out << std::string (static_cast<size_t> (c.depth) * 2, ' ') << c.op << " (";
        for (size_t i = 0; i < c.args.size(); ++i)
            out << (i ? ", " : "") << c.args[i];
        out << ")";
        // A code takes precedence over the text, which REC_CODE fills with the same character. The
        // stream returns to decimal afterwards, or the font numbers and later arguments could
        // print in hex.
        if (c.code != 0)
            out << " U+" << std::hex << c.code << std::dec;
        else if (c.text.isNotEmpty())
            out << " \"" << c.text << "\"";
        out << " font " << c.font.family << "/" << c.font.size << "/" << c.font.style << "\n";
    }
    return out.str();
}

// The one source of widths for the measuring overrides below, using the current font. Music glyphs
// take their fixed advance; any other character is half an em wide, so four letters measure two
// ems.
float RecordingArtist::advanceOf (juce::juce_wchar code) const
{
    const float em = emOf (fontSize);
    if (IsMusicFontIndex (fontFamily))
    {
        if (auto* m = glyphMetrics (static_cast<uint16_t> (code)))
            return static_cast<float> (m->advance) * em / 4.0f;
        // A music code without metrics has no width, and it is remembered so that a test can find
        // it. The set is changed although the method is const.
        unknownGlyphs.insert (static_cast<uint32_t> (code));
        return 0.0f;
    }
    return 0.5f * em;
}

// ---- clipping and state

void RecordingArtist::GetClipBounds (Rect& out)
{
    REC();
    // A very large clip, so code that skips drawing outside the clip still draws and is logged.
    out = Rect (0, 0, 100000, 100000);
}
bool RecordingArtist::ClipToRect (const Rect& r)
{
    REC (d (r.getX()), d (r.getY()), d (r.getWidth()), d (r.getHeight()));
    // Nothing is clipped; the answer just says whether the rectangle has any area, so callers that
    // stop on false do so for an empty one.
    return !r.isEmpty();
}
// Both kinds of save push the colour on the same stack, so their restores must nest in reverse
// order. Neither reaches CArtist, and the font is not part of what is saved.
void RecordingArtist::SaveState()
{
    REC();
    colourStack.push_back (colour);
}
void RecordingArtist::RestoreState()
{
    REC();
    // A restore without a save is logged and changes nothing.
    if (!colourStack.empty())
    {
        colour = colourStack.back();
        colourStack.pop_back();
    }
}
void RecordingArtist::SaveGraphicsState()
{
    REC();
    colourStack.push_back (colour);
}
// Takes back the latest colour from either kind of save.
void RecordingArtist::RestoreGraphicsState()
{
    REC();
    if (!colourStack.empty())
    {
        colour = colourStack.back();
        colourStack.pop_back();
    }
}

// ---- music symbols

void RecordingArtist::DrawBrace (int32_t x, int32_t yTop, int32_t yBottom, float width)
{
    REC (d (x), d (yTop), d (yBottom), d (width));
    CArtist::DrawBrace (x, yTop, yBottom, width);
}
void RecordingArtist::DrawNoteSymbol (float x, int32_t y, int i, bool up)
{
    REC (d (x), d (y), d (i), d (up));
    CArtist::DrawNoteSymbol (x, y, i, up);
}
void RecordingArtist::DrawRest (float x, int32_t y, int i)
{
    REC (d (x), d (y), d (i));
    CArtist::DrawRest (x, y, i);
}
void RecordingArtist::DrawGlyphAligned (float x, int32_t y, uint16_t code, int a, float o)
{
    REC (d (x), d (y), d (a), d (o));
    REC_CODE (code);
    CArtist::DrawGlyphAligned (x, y, code, a, o);
}
void RecordingArtist::DrawAccidental (float x, int32_t y, int kind)
{
    REC (d (x), d (y), d (kind));
    CArtist::DrawAccidental (x, y, kind);
}
void RecordingArtist::DrawGlyphSnapped (float x, int32_t y, uint16_t code, bool up)
{
    REC (d (x), d (y), d (up));
    REC_CODE (code);
    CArtist::DrawGlyphSnapped (x, y, code, up);
}
void RecordingArtist::DrawLedgerLines (float x, int32_t y0, int pos, int32_t s, int32_t w, float t)
{
    REC (d (x), d (y0), d (pos), d (s), d (w), d (t));
    CArtist::DrawLedgerLines (x, y0, pos, s, w, t);
}
void RecordingArtist::DrawAugDot (float x, int32_t y)
{
    REC (d (x), d (y));
    CArtist::DrawAugDot (x, y);
}
void RecordingArtist::DrawClef (float x, float y, int i)
{
    REC (d (x), d (y), d (i));
    CArtist::DrawClef (x, y, i);
}
void RecordingArtist::DrawStaffLines (float x, float y0, float len, float s, int16_t mask, float t)
{
    REC (d (x), d (y0), d (len), d (s), d (mask), d (t));
    CArtist::DrawStaffLines (x, y0, len, s, mask, t);
}
void RecordingArtist::DrawBarline (float x, float yTop, float yBottom, int kind, int a, float t)
{
    REC (d (x), d (yTop), d (yBottom), d (kind), d (a), d (t));
    CArtist::DrawBarline (x, yTop, yBottom, kind, a, t);
}

// ---- characters and text

void RecordingArtist::DrawChar (float x, float y, juce::juce_wchar code)
{
    REC (d (x), d (y));
    REC_CODE (code);
    CArtist::DrawChar (x, y, code);
}
void RecordingArtist::DrawGlyph (float x, float y, uint16_t code)
{
    REC (d (x), d (y));
    REC_CODE (code);
    CArtist::DrawGlyph (x, y, code);
}
void RecordingArtist::DrawCharRight (float x, float y, float dx, juce::juce_wchar code)
{
    REC (d (x), d (y), d (dx));
    REC_CODE (code);
    CArtist::DrawCharRight (x, y, dx, code);
}
void RecordingArtist::DrawTextRotated (const juce::String& text, float x, float y, int32_t angle)
{
    REC (d (x), d (y), d (angle));
    REC_TEXT (text);
    CArtist::DrawTextRotated (text, x, y, angle);
}
void RecordingArtist::DrawTextMirrored (const juce::String& text, float x, float y, bool h)
{
    REC (d (x), d (y), d (h));
    REC_TEXT (text);
    CArtist::DrawTextMirrored (text, x, y, h);
}
void RecordingArtist::DrawCharMirrored (float x, float y, juce::juce_wchar code, bool h)
{
    REC (d (x), d (y), d (h));
    REC_CODE (code);
    CArtist::DrawCharMirrored (x, y, code, h);
}
// Arguments 2 to 4 describe the font passed in; the entry's own font field is the one that was
// current on entry, and the two may differ.
void RecordingArtist::DrawTextWithAccidental (float x, float y, const juce::String& text, const TFontDesc& font, int a,
                                              bool large)
{
    REC (d (x), d (y), d (font.family), d (font.size), d (font.style), d (a), d (large));
    REC_TEXT (text);
    CArtist::DrawTextWithAccidental (x, y, text, font, a, large);
}
juce::String RecordingArtist::MakeSymbolString (const char* text)
{
    REC();
    // Null is logged as an empty text but passed on as null.
    REC_TEXT (juce::String (text != nullptr ? text : ""));
    return CArtist::MakeSymbolString (text);
}
int32_t RecordingArtist::DrawGlyphLine (juce::Point<int32_t> from, juce::Point<int32_t> to, uint16_t code)
{
    REC (d (from.x), d (from.y), d (to.x), d (to.y));
    REC_CODE (code);
    return CArtist::DrawGlyphLine (from, to, code);
}
void RecordingArtist::DrawNumber (float x, float y, int v)
{
    REC (d (x), d (y), d (v));
    CArtist::DrawNumber (x, y, v);
}
void RecordingArtist::DrawNumberRight (float x, float y, int v)
{
    REC (d (x), d (y), d (v));
    CArtist::DrawNumberRight (x, y, v);
}
void RecordingArtist::DrawNumberCentred (float x, float y, int v)
{
    REC (d (x), d (y), d (v));
    CArtist::DrawNumberCentred (x, y, v);
}
void RecordingArtist::DrawText (float x, float y, const juce::String& text)
{
    REC (d (x), d (y));
    REC_TEXT (text);
    CArtist::DrawText (x, y, text);
}
void RecordingArtist::DrawTextCentred (float x, float y, const juce::String& text)
{
    REC (d (x), d (y));
    REC_TEXT (text);
    CArtist::DrawTextCentred (x, y, text);
}
void RecordingArtist::DrawTextRight (float x, float y, const juce::String& text)
{
    REC (d (x), d (y));
    REC_TEXT (text);
    CArtist::DrawTextRight (x, y, text);
}

// ---- curves and lines

void RecordingArtist::DrawCurve (const TBezier& b, float t, int32_t dash, int style)
{
    REC (d (b.start.x), d (b.start.y), d (b.control1.x), d (b.control1.y), d (b.control2.x), d (b.control2.y),
         d (b.end.x), d (b.end.y), d (t), d (dash), d (style));
    CArtist::DrawCurve (b, t, dash, style);
}
void RecordingArtist::DrawTie (const TTieShape& s, float t, int32_t dash, int style)
{
    REC (d (s.startX), d (s.startY), d (s.shoulderX), d (s.heightY), d (s.endX), d (s.endY), d (t), d (dash),
         d (style));
    CArtist::DrawTie (s, t, dash, style);
}
void RecordingArtist::StrokeCurve (const TBezier& b, float t, int style)
{
    // There is no dash here, so style is argument 9, one place earlier than in DrawCurve.
    REC (d (b.start.x), d (b.start.y), d (b.control1.x), d (b.control1.y), d (b.control2.x), d (b.control2.y),
         d (b.end.x), d (b.end.y), d (t), d (style));
    CArtist::StrokeCurve (b, t, style);
}
void RecordingArtist::DrawDashedLine (float x1, float y1, float x2, float y2, float t)
{
    REC (d (x1), d (y1), d (x2), d (y2), d (t));
    CArtist::DrawDashedLine (x1, y1, x2, y2, t);
}
void RecordingArtist::DrawThickLine (float x1, float y1, float x2, float y2, float t, bool round)
{
    REC (d (x1), d (y1), d (x2), d (y2), d (t), d (round));
    CArtist::DrawThickLine (x1, y1, x2, y2, t, round);
}
void RecordingArtist::DrawStyledLine (float x1, float y1, float x2, float y2, int style, float t)
{
    REC (d (x1), d (y1), d (x2), d (y2), d (style), d (t));
    CArtist::DrawStyledLine (x1, y1, x2, y2, style, t);
}
// The entry does not tell which context was set, or whether it was null.
void RecordingArtist::SetGraphics (juce::Graphics* g)
{
    REC();
    CArtist::SetGraphics (g);
}
void RecordingArtist::DrawHLine (float x1, float y, float x2, float t, int a)
{
    REC (d (x1), d (y), d (x2), d (t), d (a));
    CArtist::DrawHLine (x1, y, x2, t, a);
}
void RecordingArtist::DrawVLine (float x, float y1, float y2, float t, int a)
{
    REC (d (x), d (y1), d (y2), d (t), d (a));
    CArtist::DrawVLine (x, y1, y2, t, a);
}
void RecordingArtist::DrawStem (float x, int32_t y1, int32_t y2, bool left, float t)
{
    REC (d (x), d (y1), d (y2), d (left), d (t));
    CArtist::DrawStem (x, y1, y2, left, t);
}
void RecordingArtist::DrawBeam (juce::Point<int32_t> ls, juce::Point<int32_t> le, juce::Point<int32_t> f,
                                juce::Point<int32_t> to, int32_t th, int level, int gap, bool t0, bool t1)
{
    // Four points fill arguments 0 to 7, then come th, level, gap and the two flags.
    // DrawBeamSimple logs the same first nine, so tests can read both alike.
    REC (d (ls.x), d (ls.y), d (le.x), d (le.y), d (f.x), d (f.y), d (to.x), d (to.y), d (th), d (level), d (gap),
         d (t0), d (t1));
    CArtist::DrawBeam (ls, le, f, to, th, level, gap, t0, t1);
}
void RecordingArtist::DrawBeamSimple (juce::Point<int32_t> ls, juce::Point<int32_t> le, juce::Point<int32_t> f,
                                      juce::Point<int32_t> to, int32_t th)
{
    REC (d (ls.x), d (ls.y), d (le.x), d (le.y), d (f.x), d (f.y), d (to.x), d (to.y), d (th));
    CArtist::DrawBeamSimple (ls, le, f, to, th);
}
void RecordingArtist::FillPath (juce::Path path)
{
    REC();
    // The path has no arguments to log, so its bounds stand for it. They must be read before the
    // move below gives the path away.
    log.back().bounds = path.getBounds();
    CArtist::FillPath (std::move (path));
}
void RecordingArtist::StrokePath (juce::Path path, int style, float t, float dash, float gap)
{
    REC (d (style), d (t), d (dash), d (gap));
    // These are the bounds of the path itself; the line thickness t is not added.
    log.back().bounds = path.getBounds();
    CArtist::StrokePath (std::move (path), style, t, dash, gap);
}
void RecordingArtist::DrawLine (float x1, float y1, float x2, float y2, float t)
{
    REC (d (x1), d (y1), d (x2), d (y2), d (t));
    CArtist::DrawLine (x1, y1, x2, y2, t);
}
void RecordingArtist::DrawArrow (juce::Point<int32_t> f, juce::Point<int32_t> to, bool straight, float size, float t)
{
    REC (d (f.x), d (f.y), d (to.x), d (to.y), d (straight), d (size), d (t));
    CArtist::DrawArrow (f, to, straight, size, t);
}
void RecordingArtist::DrawArrowHead (juce::Point<float> tail, juce::Point<float> tip, float w, float l, bool notch,
                                     bool fill)
{
    REC (d (tail.x), d (tail.y), d (tip.x), d (tip.y), d (w), d (l), d (notch), d (fill));
    CArtist::DrawArrowHead (tail, tip, w, l, notch, fill);
}

// ---- shapes and fills

#define REC_RECT(r, ...) REC (d ((r).getX()), d ((r).getY()), d ((r).getWidth()), d ((r).getHeight()), ##__VA_ARGS__)

// REC_RECT puts x, y, width and height at arguments 0 to 3, so shape is argument 4 and left is
// argument 9.
void RecordingArtist::DrawShape (const Rect& r, int shape, int ignored, int style, float corner, float t, bool left)
{
    REC_RECT (r, d (shape), d (ignored), d (style), d (corner), d (t), d (left));
    CArtist::DrawShape (r, shape, ignored, style, corner, t, left);
}
void RecordingArtist::StrokeRect (const Rect& r, float t)
{
    REC_RECT (r, d (t));
    CArtist::StrokeRect (r, t);
}
void RecordingArtist::FillRect (float x, float y, float w, float h)
{
    REC (d (x), d (y), d (w), d (h));
    CArtist::FillRect (x, y, w, h);
}
// Logs the same four numbers in the same order as FillRect; the operation name tells the two
// apart.
void RecordingArtist::FillRectI (const Rect& r)
{
    REC_RECT (r);
    CArtist::FillRectI (r);
}
void RecordingArtist::FillRoundRect (const Rect& r, float c)
{
    REC_RECT (r, d (c));
    CArtist::FillRoundRect (r, c);
}
void RecordingArtist::FillRoundRectF (float x, float y, float w, float h, float c)
{
    REC (d (x), d (y), d (w), d (h), d (c));
    CArtist::FillRoundRectF (x, y, w, h, c);
}
void RecordingArtist::FillEllipse (float x, float y, float w, float h)
{
    REC (d (x), d (y), d (w), d (h));
    CArtist::FillEllipse (x, y, w, h);
}
void RecordingArtist::EraseRect (const Rect& r)
{
    REC_RECT (r);
    CArtist::EraseRect (r);
}
void RecordingArtist::FillBackgroundRect (const Rect& r)
{
    REC_RECT (r);
    CArtist::FillBackgroundRect (r);
}
void RecordingArtist::FillBackgroundEllipse (const Rect& r)
{
    REC_RECT (r);
    CArtist::FillBackgroundEllipse (r);
}
void RecordingArtist::FillBackgroundRoundRect (const Rect& r, float c)
{
    REC_RECT (r, d (c));
    CArtist::FillBackgroundRoundRect (r, c);
}
void RecordingArtist::StrokeEllipse (const Rect& r, float t)
{
    REC_RECT (r, d (t));
    CArtist::StrokeEllipse (r, t);
}
void RecordingArtist::DrawCircle (float cx, float cy, float dia, float t, bool fill)
{
    REC (d (cx), d (cy), d (dia), d (t), d (fill));
    CArtist::DrawCircle (cx, cy, dia, t, fill);
}
void RecordingArtist::StrokeRoundRect (const Rect& r, float c, float t)
{
    REC_RECT (r, d (c), d (t));
    CArtist::StrokeRoundRect (r, c, t);
}
void RecordingArtist::DrawHandle (int32_t x, int32_t y, int32_t h, bool fill)
{
    REC (d (x), d (y), d (h), d (fill));
    CArtist::DrawHandle (x, y, h, fill);
}

// ---- measuring, with the fixed metrics

int32_t RecordingArtist::GetGlyphWidth (uint16_t code)
{
    REC();
    REC_CODE (code);
    return CArtist::GetGlyphWidth (code);
}
// Answers from the fixed advances without asking CArtist, and rounds to a whole unit.
int32_t RecordingArtist::GetCharWidth (juce::juce_wchar code)
{
    REC();
    REC_CODE (code);
    return juce::roundToInt (advanceOf (code));
}
void RecordingArtist::GetFontMetrics (TFontMetrics& out)
{
    REC();
    // For an em of 26 this gives ascent 20, descent 5 and extra 4. Each value is cut, not rounded,
    // and extra is worked out from the already cut descent.
    const float em = emOf (fontSize);
    out.ascent = static_cast<int32_t> (0.8f * em);
    out.descent = static_cast<int32_t> (0.2f * em);
    out.extra = static_cast<int32_t> (0.8f * static_cast<float> (out.descent));
}
void RecordingArtist::GetGlyphMetrics (TFontMetrics& out, uint16_t code)
{
    REC();
    REC_CODE (code);
    CArtist::GetGlyphMetrics (out, code);
}
// The unrounded form of GetCharWidth: 5.2 here is 5 there.
float RecordingArtist::GetCharWidthF (juce::juce_wchar code)
{
    REC();
    REC_CODE (code);
    return advanceOf (code);
}
float RecordingArtist::GetGlyphWidthF (uint16_t code)
{
    REC();
    REC_CODE (code);
    return CArtist::GetGlyphWidthF (code);
}
float RecordingArtist::GetGlyphWidthAtSize (float size, uint16_t code)
{
    REC (d (size));
    REC_CODE (code);
    return CArtist::GetGlyphWidthAtSize (size, code);
}
int32_t RecordingArtist::GetTextWidth (const juce::String& text)
{
    REC();
    REC_TEXT (text);
    float w = 0.0f;
    for (auto ch : text)
        w += advanceOf (ch);
    // Rounding once at the end keeps the error small: three letters of 5.2 give 16, where rounded
    // widths would add up to 15.
    return juce::roundToInt (w);
}
int32_t RecordingArtist::GetTextWidthUtf8 (const char* text)
{
    REC();
    return CArtist::GetTextWidthUtf8 (text);
}

// ---- font and colour state

void RecordingArtist::PushFont()
{
    REC();
    CArtist::PushFont();
}
void RecordingArtist::PopFont()
{
    REC();
    CArtist::PopFont();
}
// Even reading the font is logged, so a test that compares the whole log has to expect it.
TFontDesc RecordingArtist::GetFont()
{
    REC();
    return CArtist::GetFont();
}
// Does not reach CArtist. The angle appears in the log and has no other effect.
void RecordingArtist::SetFont (int family, float size, int style, int32_t angle)
{
    REC (d (family), d (size), d (style), d (angle));
    // The font members only: no framework font is made.
    fontFamily = static_cast<int16_t> (family);
    // These members feed both advanceOf and the snapshot in CallScope, so widths and later log
    // entries follow the new font at once.
    fontSize = size;
    fontStyle = static_cast<int16_t> (style);
}
void RecordingArtist::SetFontState (const TFontState& s)
{
    REC (d (s.family), d (s.size), d (s.style));
    CArtist::SetFontState (s);
}
void RecordingArtist::SetFontDesc (const TFontDesc& f)
{
    REC (d (f.family), d (f.size), d (f.style));
    CArtist::SetFontDesc (f);
}
void RecordingArtist::SetFontSize (float size)
{
    REC (d (size));
    CArtist::SetFontSize (size);
}
// Only logs the request. The font stays as it was, so measured widths and glyph positions do not
// shrink to fit.
void RecordingArtist::FitTextWidth (const juce::String& text, float width)
{
    REC (d (width));
    REC_TEXT (text);
}
void RecordingArtist::SetFontSizePercent (int percent, float size)
{
    REC (d (percent), d (size));
    CArtist::SetFontSizePercent (percent, size);
}
void RecordingArtist::SetFontStyle (int style)
{
    REC (d (style));
    CArtist::SetFontStyle (style);
}
void RecordingArtist::SetRotation (int32_t angle, juce::Point<float> c)
{
    REC (d (angle), d (c.x), d (c.y));
    CArtist::SetRotation (angle, c);
}
void RecordingArtist::SetBackground (int32_t index)
{
    REC (d (index));
    CArtist::SetBackground (index);
}
void RecordingArtist::SetMusicFont (int32_t size, int style)
{
    REC (d (size), d (style));
    CArtist::SetMusicFont (size, style);
}
void RecordingArtist::SetPaletteColourAlpha (int index, float alpha)
{
    REC (d (index), d (alpha));
    CArtist::SetPaletteColourAlpha (index, alpha);
}
void RecordingArtist::SetPaletteColour (int index)
{
    REC (d (index));
    CArtist::SetPaletteColour (index);
}
void RecordingArtist::SetDefaultTextFont()
{
    REC();
    CArtist::SetDefaultTextFont();
}
void RecordingArtist::SetColour (juce::Colour c)
{
    // The colour is logged as its 32-bit ARGB number, which a double holds exactly: opaque black
    // is 4278190080.
    REC (d (c.getARGB()));
    // Kept here because the saves push this member and later entries copy it.
    colour = c;
    CArtist::SetColour (c);
}
float RecordingArtist::ToDeviceX (float length)
{
    REC (d (length));
    return CArtist::ToDeviceX (length);
}
float RecordingArtist::ToDeviceY (float length)
{
    REC (d (length));
    return CArtist::ToDeviceY (length);
}
void RecordingArtist::DrawImage (const juce::Image& image, const Rect& dst, const Rect& src)
{
    // The target rectangle fills arguments 0 to 3, the source rectangle 4 to 7 and the image size
    // 8 and 9. The pixels are not logged, so two images of one size look the same.
    REC (d (dst.getX()), d (dst.getY()), d (dst.getWidth()), d (dst.getHeight()), d (src.getX()), d (src.getY()),
         d (src.getWidth()), d (src.getHeight()), d (image.getWidth()), d (image.getHeight()));
    CArtist::DrawImage (image, dst, src);
}
} // namespace kantorel::test
