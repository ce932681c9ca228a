/*
 * Draws a chord symbol: an optional fret diagram, the chord name above it, and the optional capo
 * shape and parentheses. Suffix text is set in two passes: LayoutChordSuffix measures it and fills
 * a list of positioned glyphs, then DrawGlyphList paints that list at an offset, so the width is
 * known before a centred name is placed. DrawChordSymbol draws the diagram first because its top
 * edge fixes the height of the name. Measuring and drawing both use the artist's current font, so
 * it has to be set again after a step that changed it. y grows downwards, and raised parts have
 * negative offsets.
 */
#include "items/ChordSymbol.h"

#include "items/ChordNames.h"
#include "items/GuitarFrame.h"
#include "items/ItemContext.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "items/ChordSuffixTable.h"

namespace kantorel
{
namespace
{
int ChordFamily (const CItemContext& ctx)
{
    return FindFontFamily (ctx.GetChordSettings().chordFontName, true);
}

int MusicFamily()
{
    return FontTable().musicFont.family;
}

bool StartsAt (const juce::String& text, int i, const char* word)
{
    return text.substring (i).startsWith (word);
}

// The suffix walk of LayoutChordSuffix.
struct SuffixLayout
{
    // The aggregate initialiser in LayoutChordSuffix fills the first four members by position, and
    // later ones take defaults computed from ctx, so ctx must stay declared ahead of them.
    CArtist& artist;
    float d;
    std::vector<TChordGlyph>& out;
    const CItemContext& ctx;
    const TScoreChordSettings& settings = ctx.GetChordSettings();
    int family = ChordFamily (ctx);
    int style = ctx.GetChordSettings().chordFontStyle;
    int x = 0;
    bool parenOpen = false;

    float CategorySize (int category) const
    {
        return category < 0 ? d : d * (float) settings.partSizes[(size_t) category] / 100.0f;
    }
    int Raise (int category) const
    {
        if (category < 0 || settings.raise[(size_t) category] == 0)
            return 0;
        // Lifts a smaller part by the size it lost: at d = 20 and 80 percent its size is 16 and it
        // moves up 4.
        return -juce::roundToInt (d - CategorySize (category));
    }
    void Text (juce::juce_wchar c, int category, int dy = 0)
    {
        const float size = CategorySize (category);
        artist.SetFont (family, size, style);
        const int w = artist.GetCharWidth (c);
        out.push_back ({family, size, x, Raise (category) + dy, 0, 0, (int32_t) c, false, category});
        x += w;
    }
    // Unlike Text, this adds no category raise of its own: dy is the final offset, and category is
    // only recorded. extra widens the advance after the glyph.
    void Glyph (int32_t code, int category, float size, int dy, int extra)
    {
        const int musicFamily = MusicFamily();
        artist.SetFont (musicFamily, size, 0);
        const int w = artist.GetGlyphWidth ((uint16_t) code);
        out.push_back ({musicFamily, size, x, dy, 0, 0, code, true, category});
        x += w + extra;
    }
    void Paren (juce::juce_wchar c)
    {
        const float size = 0.8f * d;
        artist.SetFont (family, size, style);
        const int w = artist.GetCharWidth (c);
        out.push_back ({family, size, x, -juce::roundToInt (0.25f * d), 0, 0, (int32_t) c, false, -1});
        x += w + 1;
        parenOpen = c == '(';
    }
    // Does nothing while a parenthesis is open, so alterations in a row share one pair.
    void OpenParen()
    {
        if (!parenOpen)
            Paren ('(');
    }
};
} // namespace

int MeasureChordText (CArtist& artist, const juce::String& text)
{
    int width = 0;
    for (auto c : text)
    {
        const int advance = artist.GetCharWidth (c);
        // Brackets are tested first because they are not letters and would otherwise be narrowed.
        // Digits, signs and flats count two thirds in whole numbers, so an advance of 10 adds 6,
        // while an "o" of that advance adds 5.
        if (c == '[' || c == ']')
            width += advance;
        else if (c == 'b' || c == '#' || !juce::CharacterFunctions::isLetter (c))
            width += advance * 2 / 3;
        else if (c == 'o')
            width += advance / 2;
        else
            width += advance;
    }
    return width;
}

int LayoutChordSuffix (CArtist& artist, float size, const juce::String& text, std::vector<TChordGlyph>& out,
                       const CItemContext& ctx)
{
    out.clear();
    artist.PushFont();
    SuffixLayout l{artist, size, out, ctx};
    const int n = text.length();
    const float d = size;
    int part = -1;          // category of the part being written
    bool afterOmit = false; // an "omit" part came just before
    int i = 0;
    // The first matching branch wins, and each moves i on by at least one. Their order matters:
    // "omit" has to be taken as a word before the test for a single "o".
    while (i < n)
    {
        const juce::juce_wchar c = text[i];
        const juce::juce_wchar next = i + 1 < n ? text[i + 1] : 0;
        if (c == '/' && next == '9')
        {
            // The 6/9 form: the 6 raised, a drawn slash, the 9 lowered.
            if (!out.empty() && out.back().character == '6')
                out.back().y -= juce::roundToInt (d / 4);
            const int w = artist.GetCharWidth ('/');
            // The nonzero end point marks this entry as a line for DrawGlyphList; a slash without
            // one is painted as text. The "9" is taken here as well, hence the step of two.
            out.push_back (
                {l.family, d, l.x, juce::roundToInt (d / 8), l.x + w, -juce::roundToInt (d * 0.6f), '/', false, 2});
            l.x += w;
            l.Text ('9', 2, juce::roundToInt (d / 8));
            i += 2;
            continue;
        }
        // A digit past the first position takes category 2, or 3 after a word such as "add" or
        // "sus", so the 4 of "sus4" matches its word. One in first position falls through to the
        // last branch at full size, and "0" is left for the half-diminished glyph.
        if (c >= '1' && c <= '9' && i > 0)
        {
            l.Text (c, part == 3 ? 3 : 2);
            ++i;
            continue;
        }
        if (StartsAt (text, i, "ma") || c == 'M' || c == '^')
        {
            part = 0;
            if (c == '^')
            {
                l.Glyph (ChordGlyphs::kMajorSeventh, 0, d, l.Raise (0) != 0 ? -juce::roundToInt (d / 4) : 0, 0);
                ++i;
            }
            else
            {
                // "b" is a letter too, so it has to stop the run by itself, or a following flat
                // would be set as part of the word.
                while (i < n && juce::CharacterFunctions::isLetter (text[i]) && text[i] != 'b')
                    l.Text (text[i++], 0);
            }
            if (l.settings.parenAlterations && i < n && text[i] >= '1' && text[i] <= '9')
                l.OpenParen();
            continue;
        }
        if (c == 'm' && next != 'a')
        {
            part = afterOmit ? 3 : 1;
            l.Text (c, part);
            ++i;
            continue;
        }
        const char* addWords[] = {"omit", "no", "add", "sus"};
        bool matched = false;
        for (const char* word : addWords)
            if (StartsAt (text, i, word))
            {
                // With this setting "7 sus4" is set as "7 (sus4)"; when the space has already
                // opened a parenthesis the call changes nothing.
                if (l.settings.parenAddSus)
                    l.OpenParen();
                part = 3;
                afterOmit = juce::String (word) == "omit";
                for (const char* p = word; *p != 0; ++p)
                    l.Text ((juce::juce_wchar) *p, 3);
                i += (int) std::strlen (word);
                matched = true;
                break;
            }
        if (matched)
            continue;
        if (StartsAt (text, i, "half-dim") || StartsAt (text, i, "dim"))
        {
            const int length = StartsAt (text, i, "half-dim") ? 8 : 3;
            if (l.settings.parenAlterations)
                l.OpenParen();
            part = 4;
            for (int k = 0; k < length; ++k)
                l.Text (text[i + k], 4);
            i += length;
            continue;
        }
        if ((c == 'o' && next != 'r') || c == '0')
        {
            part = 4;
            const int dy = l.Raise (4) != 0 ? -juce::roundToInt (d / 3) : 0;
            l.Glyph (c == 'o' ? ChordGlyphs::kDiminished : ChordGlyphs::kHalfDiminished, 4, d, dy, 0);
            ++i;
            continue;
        }
        if (c == '+' || StartsAt (text, i, "aug"))
        {
            part = 4;
            const int length = c == '+' ? 1 : 3;
            for (int k = 0; k < length; ++k)
                l.Text (text[i + k], 4);
            i += length;
            continue;
        }
        if (c == 'b' || c == '#')
        {
            const bool sharp = c == '#';
            if (i == 0 && StartsAt (text, i, "#11"))
            {
                part = 3;
                l.Glyph (ChordGlyphs::kSharp, 3, l.CategorySize (3), -juce::roundToInt (d / 3), 1);
                ++i;
                continue;
            }
            // An accidental from index 2 on, as in "7 b5", is treated as an alteration that may be
            // parenthesised and is set smaller; one nearer the start keeps the full size.
            if (i >= 2 && l.settings.parenAlterations)
                l.OpenParen();
            const float glyphSize = i >= 2 ? 0.9f * d : d;
            // The flat sits lower than the sharp: at d = 24 the offsets are -8 + 3 = -5 and -8.
            const int dy = sharp ? -juce::roundToInt (d / 3) : -juce::roundToInt (d / 3) + juce::roundToInt (d / 8);
            l.Glyph (sharp ? ChordGlyphs::kSharp : ChordGlyphs::kFlat, -1, glyphSize, dy, 1);
            part = 2;
            ++i;
            continue;
        }
        // A space closes an open parenthesis, or opens one under parenAtSpace, and in both cases
        // adds no width of its own: "7 b5" is then set as "7(b5)". Otherwise it only moves the
        // pen.
        if (c == ' ')
        {
            if (l.parenOpen)
                l.Paren (')');
            else if (l.settings.parenAtSpace)
                l.OpenParen();
            else
            {
                artist.SetFont (l.family, d, l.style);
                l.x += artist.GetCharWidth (' ');
            }
            ++i;
            continue;
        }
        l.Text (c, part);
        ++i;
    }
    if (l.parenOpen)
        l.Paren (')');
    // The entry with character 0 ends the list for DrawGlyphList and carries the total width in x;
    // an empty text gives a list of this entry alone.
    out.push_back ({0, 0.0f, l.x, 0, 0, 0, 0, false, -1});
    artist.PopFont();
    return l.x;
}

void DrawGlyphList (CArtist& artist, int x, int y, const std::vector<TChordGlyph>& list, const CItemContext& ctx)
{
    // The negative size makes the first glyph set the font. The font of the last glyph stays set
    // on return, so callers restore or set their own.
    int family = -1;
    float size = -1.0f;
    for (const auto& g : list)
    {
        if (g.character == 0)
            break;
        if (g.family != family || g.size != size)
        {
            family = g.family;
            size = g.size;
            artist.SetFont (family, size, g.music ? 0 : ctx.GetChordSettings().chordFontStyle);
        }
        if (g.character == '/' && (g.x2 != 0 || g.y2 != 0))
            artist.DrawLine ((float) (x + g.x), (float) (y + g.y), (float) (x + g.x2), (float) (y + g.y2),
                             std::max (1.0f, size / 12.0f));
        else if (g.music)
            artist.DrawChar ((float) (x + g.x), (float) (y + g.y), (juce::juce_wchar) g.character);
        else
            artist.DrawText ((float) (x + g.x), (float) (y + g.y),
                             juce::String::charToString ((juce::juce_wchar) g.character));
    }
}

int DrawChordSuffix (CArtist& artist, int x, int y, float size, const juce::String& text, const CItemContext& ctx)
{
    std::vector<TChordGlyph> list;
    const int width = LayoutChordSuffix (artist, size, text, list, ctx);
    artist.PushFont();
    DrawGlyphList (artist, x, y, list, ctx);
    artist.PopFont();
    return width;
}

void DrawStackedChordName (CArtist& artist, int x, int y, float size, const juce::String& root,
                           const juce::String& suffix, const juce::String& bass, bool stacked, const CItemContext& ctx)
{
    artist.PushFont();
    const int family = ChordFamily (ctx);
    const int style = ctx.GetChordSettings().chordFontStyle;
    artist.SetFont (family, size, style);
    const int rootWidth = artist.GetTextWidth (root);
    std::vector<TChordGlyph> list;
    const int suffixWidth = LayoutChordSuffix (artist, size, suffix, list, ctx);
    artist.SetFont (family, size, style);
    if (!stacked || bass.isEmpty())
    {
        // The whole row is centred on x: widths 12, 10 and 8 put the left edge at x - 15. A
        // stacked call with no bass also comes here, so no rule is drawn without a bass under it.
        const int bassWidth = bass.isEmpty() ? 0 : artist.GetTextWidth ("/" + bass);
        const int left = x - (rootWidth + suffixWidth + bassWidth) / 2;
        artist.DrawText ((float) left, (float) y, root);
        DrawGlyphList (artist, left + rootWidth, y, list, ctx);
        if (bass.isNotEmpty())
        {
            artist.SetFont (family, size, style);
            artist.DrawText ((float) (left + rootWidth + suffixWidth), (float) y, "/" + bass);
        }
    }
    else
    {
        // The rule and the row above it span root and suffix alone, and the bass is centred on x
        // by itself. At size 20 the rule lies 6 below y and the bass 26 below.
        const int upper = rootWidth + suffixWidth;
        const int left = x - upper / 2;
        artist.DrawText ((float) left, (float) y, root);
        DrawGlyphList (artist, left + rootWidth, y, list, ctx);
        artist.SetFont (family, size, style);
        const int ruleY = y + juce::roundToInt (size * 0.3f);
        artist.DrawLine ((float) left, (float) ruleY, (float) (left + upper), (float) ruleY,
                         std::max (1.0f, size / 12.0f));
        artist.DrawTextCentred ((float) x, (float) (ruleY + juce::roundToInt (size)), bass);
    }
    artist.PopFont();
}

int DrawFretDiagram (CArtist& artist, const CGuitarFrame& frame, TPoint anchor, int g, const CItemContext& ctx)
{
    const int n = juce::jlimit (0, (int) CGuitarFrame::kMaxStrings, (int) frame.numStrings);
    const int rows = frame.numFrets;
    const float lw = std::max (1.0f, (float) g / 5.0f);
    // anchor is centred under the grid. Six strings and four frets at g = 5 give a grid 25 wide
    // and 20 high, from anchor.y - 22 to anchor.y - 2.
    const int left = anchor.x - g * std::max (0, n - 1) / 2;
    const int right = left + g * std::max (0, n - 1);
    const int gridBottom = anchor.y - g / 2;
    const int gridTop = gridBottom - g * rows;
    const float dia = 0.7f * (float) g;
    const auto& settings = ctx.GetChordSettings();

    for (int c = 0; c < n; ++c)
        artist.DrawLine ((float) (left + c * g), (float) gridTop, (float) (left + c * g), (float) gridBottom, lw);
    for (int r = 0; r <= rows; ++r)
        artist.DrawLine ((float) left, (float) (gridTop + r * g), (float) right, (float) (gridTop + r * g), lw);
    artist.PushFont();
    artist.SetFont (ChordFamily (ctx), (float) settings.chordFontSize * (float) g / 5.0f / 2.0f,
                    settings.chordFontStyle);
    // A diagram with startFret 0 gets a thick nut; any other is labelled with the fret of its top
    // row, counting the capo: startFret 4 with capo 2 gives "7fr".
    if (frame.startFret == 0)
        artist.FillRect ((float) left, (float) gridTop - 1.5f * lw, (float) (right - left), 1.5f * lw);
    else
        artist.DrawText ((float) (right + g / 2), (float) (gridTop + g),
                         juce::String (frame.startFret + frame.capo + 1) + "fr");

    const float markY = (float) gridTop - 2.5f * lw - dia / 2.0f;
    for (int c = 0; c < n; ++c)
    {
        const int k = n - 1 - c; // fretPos and barre count from the rightmost string
        const float x = (float) (left + c * g);
        // Fret 0 draws a ring and a negative fret a cross above the grid; a positive fret is a row
        // counted from the top of the grid, so 1 puts the dot half a space under the top line.
        const int f = frame.fretPos[k];
        if (f == 0)
            artist.StrokeEllipse (Rect (juce::roundToInt (x - dia / 2), juce::roundToInt (markY - dia / 2),
                                        juce::roundToInt (dia), juce::roundToInt (dia)),
                                  lw);
        else if (f < 0)
        {
            artist.DrawLine (x - dia / 2, markY - dia / 2, x + dia / 2, markY + dia / 2, lw);
            artist.DrawLine (x - dia / 2, markY + dia / 2, x + dia / 2, markY - dia / 2, lw);
        }
        else
        {
            const float cy = (float) (gridTop + (f - 1) * g) + (float) g / 2.0f;
            artist.FillEllipse (x - dia / 2, cy - dia / 2, dia, dia);
            // Read with c and not k: with six strings the leftmost one takes fingerPos[0] but
            // fretPos[5]. Values are one above the printed number, so 2 prints "1", and 6 prints
            // "T".
            const int finger = frame.fingerPos[c];
            if (frame.GetFlag (CGuitarFrame::kFingersInDotsBit) && finger >= 2)
            {
                artist.SetColour (juce::Colours::white);
                artist.DrawTextCentred (x, cy + dia / 3, finger == 6 ? juce::String ("T") : juce::String (finger - 1));
                artist.SetColour (juce::Colours::black);
            }
        }
        const int finger = frame.fingerPos[c];
        if (finger != 0)
            artist.DrawTextCentred (x, (float) (gridBottom + g * 2),
                                    finger == 6 ? juce::String ("T") : juce::String (finger - 1));
    }
    artist.PopFont();

    // Barres: from a string with barre value r over the following strings whose fret is at
    // least r, ending at the last of them with the same barre value.
    int coveredUpTo = -1, coveredValue = 0;
    for (int c = 0; c < n; ++c)
    {
        const int r = frame.barre[n - 1 - c];
        // Skips strings inside a barre already drawn at this fret, so its inner and last strings
        // do not start a second one.
        if (r <= 0 || (r == coveredValue && c <= coveredUpTo))
            continue;
        int end = c;
        for (int c2 = c + 1; c2 < n; ++c2)
        {
            const int k2 = n - 1 - c2;
            if (frame.fretPos[k2] < r)
                break;
            if (frame.barre[k2] == r)
                end = c2;
        }
        if (end == c)
            continue;
        coveredUpTo = end;
        coveredValue = r;
        const int x1 = left + c * g, x2 = left + end * g;
        const int y = gridTop + (r - 1) * g + g / 2;
        if (settings.barreAsLine)
            artist.FillRoundRectF ((float) x1 - dia / 2, (float) y - dia / 2, (float) (x2 - x1) + dia, dia, dia / 2);
        else
        {
            const int top = y - g;
            artist.StrokeCurve (
                {{x1, y - g / 2}, {x1 + (x2 - x1) / 4, top}, {x2 - (x2 - x1) / 4, top}, {x2, y - g / 2}}, lw, 0);
        }
    }
    return gridTop;
}

int DrawChordSymbol (CArtist& artist, CGuitarFrame& frame, TPoint anchor, int scalePercent, int staffSpace,
                     bool drawName, const CItemContext& ctx)
{
    const auto& settings = ctx.GetChordSettings();
    // Zero or less means normal size. At 100 the string spacing g is 5; with large chords the
    // scale is 125 and g is 6.25 rounded to 6, while the name size keeps its fraction.
    float s = (scalePercent <= 0) ? 100.0f : (float) scalePercent;
    if (settings.largeChords)
        s *= 1.25f;
    const int g = s == 100.0f ? 5 : juce::roundToInt (s * 5.0f / 100.0f);
    const float d = (float) settings.chordFontSize * s / 100.0f;
    const int family = ChordFamily (ctx);
    int baseY = anchor.y;
    bool diagram = frame.ShowsDiagram (ctx);
    int diagramBottom = anchor.y;
    if (diagram)
    {
        const int top = DrawFretDiagram (artist, frame, anchor, g, ctx);
        // Repeats the nut height of DrawFretDiagram, so the two have to change together. Two more
        // spaces leave room for the rings and crosses above the grid, and g * 2 under the anchor
        // lies below the baseline of the finger labels.
        const int nut = frame.startFret == 0 ? juce::roundToInt (1.5f * std::max (1.0f, g / 5.0f)) : 0;
        baseY = top - nut - g * 2;
        diagramBottom = anchor.y + g * 2;
    }
    const int centreX = anchor.x;
    if (!drawName)
        return centreX;

    const juce::String name = frame.GetChordName();
    juce::String root, suffix, bass;
    SplitChordName (name, root, suffix, bass);
    artist.PushFont();
    artist.SetFont (family, d, settings.chordFontStyle);
    int left = 0, rightEdge = 0;
    if ((frame.bassBelow != 0 || settings.stackedBass) && bass.isNotEmpty())
    {
        DrawStackedChordName (artist, centreX, baseY, d, root, suffix, bass, true, ctx);
        // DrawStackedChordName returns no width, so the edges used by the parentheses come from
        // the plain text width of root and suffix.
        const int w = artist.GetTextWidth (root + suffix);
        left = centreX - w / 2;
        rightEdge = centreX + w / 2;
    }
    else
    {
        const int rootWidth = artist.GetTextWidth (root);
        std::vector<TChordGlyph> list;
        const int suffixWidth = LayoutChordSuffix (artist, d, suffix, list, ctx);
        artist.SetFont (family, d, settings.chordFontStyle);
        const int bassWidth = bass.isEmpty() ? 0 : artist.GetTextWidth ("/" + bass);
        left = centreX - (rootWidth + suffixWidth + bassWidth) / 2;
        artist.DrawText ((float) left, (float) baseY, root);
        DrawGlyphList (artist, left + rootWidth, baseY, list, ctx);
        if (bass.isNotEmpty())
        {
            artist.SetFont (family, d, settings.chordFontStyle);
            artist.DrawText ((float) (left + rootWidth + suffixWidth), (float) baseY, "/" + bass);
        }
        rightEdge = left + rootWidth + suffixWidth + bassWidth;
    }
    const int showCapo = frame.GetShowCapo();
    if (frame.capo != 0 && (showCapo == 1 || showCapo == 2))
    {
        // The shape as fingered, in brackets.
        juce::String shape = frame.GetText();
        // Spelling column 0 leaves the text as GetText gives it; any other goes through the
        // spelling table, with German letters when the settings ask for them.
        if (frame.enharmonic != 0)
            shape = RespellChordName (shape, frame.enharmonic);
        artist.SetFont (family, d, settings.chordFontStyle);
        // 1 puts the shape above the name, 2 below the diagram, or below the name when there is no
        // diagram; at d = 20 the distance is 24.
        const int y = showCapo == 1 ? baseY - juce::roundToInt (d * 1.2f)
                                    : (diagram ? diagramBottom : baseY) + juce::roundToInt (d * 1.2f);
        artist.DrawTextCentred ((float) centreX, (float) y, "[" + shape + "]");
    }
    if (frame.GetFlag (CGuitarFrame::kShowParenBit))
    {
        artist.SetFont (family, d, settings.chordFontStyle);
        // The left parenthesis is moved out by its own width, so neither one shifts the centred
        // name.
        artist.DrawText ((float) (left - artist.GetCharWidth ('(')), (float) baseY, "(");
        artist.DrawText ((float) rightEdge, (float) baseY, ")");
    }
    artist.PopFont();
    juce::ignoreUnused (staffSpace);
    return centreX;
}
} // namespace kantorel
