#include "render/DrawRecord.h"

#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace kantorel
{
const char* DrawKindName (EDrawKind kind)
{
    switch (kind)
    {
        case EDrawKind::other: return "other";
        case EDrawKind::staffLine: return "staff line";
        case EDrawKind::ledger: return "ledger line";
        case EDrawKind::barLine: return "bar line";
        case EDrawKind::head: return "head";
        case EDrawKind::stem: return "stem";
        case EDrawKind::flag: return "flag";
        case EDrawKind::dot: return "dot";
        case EDrawKind::accidental: return "accidental";
        case EDrawKind::rest: return "rest";
        case EDrawKind::beam: return "beam";
        case EDrawKind::clef: return "clef";
        case EDrawKind::keySig: return "key signature";
        case EDrawKind::meter: return "time signature";
        case EDrawKind::text: return "text";
        case EDrawKind::pageText: return "page text";
        case EDrawKind::tempo: return "tempo";
        case EDrawKind::barNumber: return "bar number";
        case EDrawKind::partName: return "part name";
        case EDrawKind::lyric: return "lyric";
        case EDrawKind::dynamic: return "dynamic";
        case EDrawKind::hairpin: return "hairpin";
        case EDrawKind::slur: return "slur";
        case EDrawKind::tie: return "tie";
        case EDrawKind::tuplet: return "tuplet";
        case EDrawKind::bracket: return "bracket";
        case EDrawKind::note: return "note";
        case EDrawKind::mark: return "mark";
        case EDrawKind::tupletLine: return "tuplet bracket";
    }
    return "other";
}

EDrawKind GlyphDrawKind (uint32_t code)
{
    if (code >= Glyph::noteheadsFirst && code <= Glyph::noteheadsLast)
        return EDrawKind::head; // note heads, slash and shape-note heads
    if (code == Glyph::augmentationDot)
        return EDrawKind::dot;
    if (code >= Glyph::flagsFirst && code <= Glyph::flagsLast)
        return EDrawKind::flag;
    if (code >= Glyph::accidentalsFirst && code <= Glyph::accidentalsLast)
        return EDrawKind::accidental;
    if (code >= Glyph::restsFirst && code <= Glyph::restsLast)
        return EDrawKind::rest;
    if (code >= Glyph::dynamicsFirst && code <= Glyph::dynamicsLast)
        return EDrawKind::dynamic;
    if (code >= Glyph::tupletsFirst && code <= Glyph::tupletsLast)
        return EDrawKind::tuplet;
    return EDrawKind::other;
}

EDrawKind TDrawTag::Resolved() const
{
    if (kind == EDrawKind::note || kind == EDrawKind::other)
        return part != EDrawKind::other ? part : kind;
    return kind;
}

TDrawPartScope::TDrawPartScope (CArtist& a, EDrawKind part) : artist (a), saved (a.drawTag.part)
{
    // A glyph of no particular kind keeps the piece its caller is drawing (a clef, a bar line).
    if (part != EDrawKind::other)
        artist.drawTag.part = part;
}

TDrawPartScope::~TDrawPartScope() { artist.drawTag.part = saved; }

TDrawTagScope::TDrawTagScope (CArtist& a, const TDrawTag& tag) : artist (a), saved (a.drawTag)
{
    artist.drawTag = tag;
}

TDrawTagScope::~TDrawTagScope() { artist.drawTag = saved; }

// ---- the recorder

CBoxRecorder::CBoxRecorder (const CArtist& a) : artist (a) {}

void CBoxRecorder::setOrigin (juce::Point<int> o)
{
    state.transform = juce::AffineTransform::translation ((float) o.x, (float) o.y).followedBy (state.transform);
}

void CBoxRecorder::addTransform (const juce::AffineTransform& t) { state.transform = t.followedBy (state.transform); }

float CBoxRecorder::getPhysicalPixelScaleFactor() { return std::sqrt (std::abs (state.transform.getDeterminant())); }

juce::Rectangle<int> CBoxRecorder::getClipBounds() const
{
    // Everything is recorded, also what lies off the page, so that it can be found there.
    const juce::Rectangle<float> all (-(float) (1 << 24), -(float) (1 << 24), (float) (1 << 25), (float) (1 << 25));
    return all.transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
}

void CBoxRecorder::saveState() { saved.push_back (state); }

void CBoxRecorder::restoreState()
{
    if (! saved.empty())
    {
        state = saved.back();
        saved.pop_back();
    }
}

void CBoxRecorder::setFill (const juce::FillType& fill)
{
    state.ink = ! (fill.isColour() && (fill.colour.isTransparent() || fill.colour == juce::Colours::white));
}

void CBoxRecorder::setOpacity (float opacity)
{
    if (opacity <= 0.0f)
        state.ink = false;
}

void CBoxRecorder::add (juce::Rectangle<float> box)
{
    if (! state.ink || (box.getWidth() <= 0.0f && box.getHeight() <= 0.0f))
        return;
    boxes.push_back ({box, artist.drawTag, artist.drawTag.Resolved()});
}

void CBoxRecorder::fillRect (const juce::Rectangle<int>& r, bool)
{
    add (r.toFloat().transformedBy (state.transform));
}

void CBoxRecorder::fillRect (const juce::Rectangle<float>& r) { add (r.transformedBy (state.transform)); }

void CBoxRecorder::fillRectList (const juce::RectangleList<float>& list)
{
    for (const auto& r : list)
        add (r.transformedBy (state.transform));
}

void CBoxRecorder::fillPath (const juce::Path& path, const juce::AffineTransform& t)
{
    if (path.isEmpty())
        return;
    const auto transform = t.followedBy (state.transform);
    if (artist.drawTag.Resolved() != EDrawKind::slur)
    {
        add (path.getBoundsTransformed (transform));
        return;
    }
    // A slur's box would hold everything under its arch: its outline is kept as the boxes
    // of short steps along it.
    for (juce::PathFlatteningIterator it (path, transform); it.next();)
        add (juce::Rectangle<float>::leftTopRightBottom (std::min (it.x1, it.x2), std::min (it.y1, it.y2),
                                                         std::max (it.x1, it.x2), std::max (it.y1, it.y2))
                 .expanded (0.5f));
}

void CBoxRecorder::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    add (image.getBounds().toFloat().transformedBy (t.followedBy (state.transform)));
}

void CBoxRecorder::drawLine (const juce::Line<float>& line)
{
    juce::Path p;
    p.addLineSegment (line, 1.0f);
    fillPath (p, {});
}

void CBoxRecorder::setFont (const juce::Font& f) { state.font = f; }

const juce::Font& CBoxRecorder::getFont() { return state.font; }

void CBoxRecorder::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    auto typeface = state.font.getTypefacePtr();
    if (typeface == nullptr)
        return;
    juce::Path outline;
    typeface->getOutlineForGlyph (glyphNumber, outline);
    if (outline.isEmpty())
        return;
    const float h = state.font.getHeight();
    const auto scale = juce::AffineTransform::scale (h * state.font.getHorizontalScale(), h);
    add (outline.getBoundsTransformed (scale.followedBy (t).followedBy (state.transform)));
}

// ---- the check

namespace
{
bool IsText (EDrawKind k)
{
    return k == EDrawKind::text || k == EDrawKind::pageText || k == EDrawKind::tempo || k == EDrawKind::barNumber
           || k == EDrawKind::lyric;
}

// Texts, tempo marks, dynamics and hairpins: what stands beside the verse lines.
bool IsDirection (EDrawKind k)
{
    return k == EDrawKind::text || k == EDrawKind::tempo || k == EDrawKind::dynamic || k == EDrawKind::hairpin;
}

// Boxes of one item and kind drawn as one piece (the letters of a word, the heads of a
// chord); pieces drawn outside items stay single.
struct TPiece
{
    juce::Rectangle<float> box;
    EDrawKind kind;
    int item;
    int measure;
};

std::vector<TPiece> Pieces (const std::vector<TDrawBox>& boxes)
{
    std::vector<TPiece> out;
    std::map<std::pair<int, int>, size_t> index;
    for (const auto& b : boxes)
    {
        // A tuplet counts by its number: the box of a slanted bracket holds the heads under
        // it without touching them. The strokes of its bracket stay apart, so that the
        // number of a tuplet inside it meets the bracket only where a stroke runs.
        // The steps along a slur stay apart too, so that what lies under its arch does not
        // meet it.
        const EDrawKind kind = b.kind == EDrawKind::tuplet && b.tag.part != EDrawKind::tuplet ? EDrawKind::tupletLine : b.kind;
        if (b.tag.item != 0 && kind != EDrawKind::tupletLine && kind != EDrawKind::slur)
        {
            const auto key = std::make_pair (b.tag.item, (int) kind);
            if (auto it = index.find (key); it != index.end())
            {
                out[it->second].box = out[it->second].box.getUnion (b.box);
                continue;
            }
            index[key] = out.size();
        }
        out.push_back ({b.box, kind, b.tag.item, b.tag.measure});
    }
    return out;
}

// Boxes meet when their interiors overlap (touching edges and hairline contacts do not count).
bool Meet (const juce::Rectangle<float>& a, const juce::Rectangle<float>& b)
{
    const auto i = a.getIntersection (b);
    return i.getWidth() > 0.25f && i.getHeight() > 0.25f;
}

// Clef, key and meter need a gap a reader sees, not only ink apart: a quarter of a staff space
// at the check's resolution (a space is about 11 drawing units at 150 dots per inch).
constexpr float kSignClearance = 3.0f;

float Clearance (EDrawKind a, EDrawKind b)
{
    const auto sign = [] (EDrawKind k) { return k == EDrawKind::clef || k == EDrawKind::keySig || k == EDrawKind::meter; };
    return sign (a) && sign (b) && a != b ? kSignClearance : 0.0f;
}

bool MustNotMeet (EDrawKind a, EDrawKind b)
{
    const auto pair = [&] (auto p, auto q) { return (p (a) && q (b)) || (p (b) && q (a)); };
    const auto is = [] (EDrawKind k) { return [k] (EDrawKind x) { return x == k; }; };
    if (pair (IsText, is (EDrawKind::staffLine)) || pair (IsText, is (EDrawKind::head)))
        return true;
    if ((a == EDrawKind::lyric && b == EDrawKind::lyric) || (a == EDrawKind::pageText && b == EDrawKind::pageText))
        return true;
    // Texts and tempo marks stand clear of the marks of notes and of tuplet numbers and brackets.
    const auto isWords = [] (EDrawKind k) { return k == EDrawKind::text || k == EDrawKind::tempo; };
    if (pair (isWords, is (EDrawKind::mark)) || pair (isWords, is (EDrawKind::tuplet)) || pair (isWords, is (EDrawKind::tupletLine)))
        return true;
    if (pair (isWords, is (EDrawKind::clef)) || pair (isWords, is (EDrawKind::keySig)) || pair (isWords, is (EDrawKind::meter)))
        return true;
    // Texts of the music stand clear of the title block and the page's own texts.
    if (pair (isWords, is (EDrawKind::pageText)) || pair (is (EDrawKind::lyric), is (EDrawKind::pageText)))
        return true;
    if (pair (is (EDrawKind::mark), is (EDrawKind::lyric)) || pair (IsDirection, is (EDrawKind::lyric))
        || pair (is (EDrawKind::slur), is (EDrawKind::lyric)))
        return true;
    if (pair (is (EDrawKind::dynamic), is (EDrawKind::head)) || pair (is (EDrawKind::dynamic), is (EDrawKind::stem))
        || pair (is (EDrawKind::dynamic), is (EDrawKind::mark)))
        return true;
    // Clefs and keys stand clear of the notes, and clef, key and meter of each other.
    const auto isSign = [] (EDrawKind k) { return k == EDrawKind::clef || k == EDrawKind::keySig; };
    if (pair (isSign, is (EDrawKind::head)) || pair (is (EDrawKind::clef), is (EDrawKind::keySig)) || pair (isSign, is (EDrawKind::meter)))
        return true;
    // Tuplets inside tuplets: a number meets neither the other's number nor its bracket.
    if (pair (is (EDrawKind::tuplet), is (EDrawKind::tuplet)) || pair (is (EDrawKind::tuplet), is (EDrawKind::tupletLine)))
        return true;
    return pair (is (EDrawKind::tuplet), is (EDrawKind::head));
}
} // namespace

// Beyond the pairs the header names: a clef, key or meter within a quarter space of
// another of them, and dynamics on the marks of notes.
std::vector<TOverlap> FindOverlaps (const std::vector<TDrawBox>& boxes, juce::Rectangle<float> page,
                                    juce::Rectangle<float> content, int pageIndex)
{
    const auto pieces = Pieces (boxes);
    std::vector<TOverlap> out;
    const auto report = [&] (const TPiece& a, EDrawKind second, const char* what, juce::Rectangle<float> box)
    { out.push_back ({pageIndex, a.measure + 1, a.kind, second, what, box}); };

    // Sweep in x: pieces sorted by their left edges, each against those that start before it ends.
    std::vector<size_t> order (pieces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort (order.begin(), order.end(), [&] (size_t l, size_t r) { return pieces[l].box.getX() < pieces[r].box.getX(); });
    std::set<std::pair<int, int>> counted; // item pairs already reported
    for (size_t i = 0; i < order.size(); ++i)
    {
        const auto& a = pieces[order[i]];
        for (size_t j = i + 1; j < order.size(); ++j)
        {
            const auto& b = pieces[order[j]];
            if (b.box.getX() >= a.box.getRight() + kSignClearance)
                break;
            if (a.item != 0 && a.item == b.item)
                continue;
            if (! MustNotMeet (a.kind, b.kind) || ! Meet (a.box.expanded (Clearance (a.kind, b.kind), 0.0f), b.box))
                continue;
            if (a.item != 0 && b.item != 0)
            {
                const int ka = a.item * 64 + (int) a.kind, kb = b.item * 64 + (int) b.kind;
                if (! counted.insert ({std::min (ka, kb), std::max (ka, kb)}).second)
                    continue;
            }
            const bool aFirst = b.kind == EDrawKind::slur ? false
                                : a.kind == EDrawKind::slur
                                    ? true
                                    : (IsText (a.kind) || a.kind == EDrawKind::dynamic || a.kind == EDrawKind::tuplet)
                                          && ! (a.kind == EDrawKind::lyric && IsDirection (b.kind));
            const auto& first = aFirst ? a : b;
            const auto& second = aFirst ? b : a;
            report (first, second.kind, "overlap", a.box.expanded (Clearance (a.kind, b.kind), 0.0f).getIntersection (b.box));
        }
    }
    // The page test takes each item's tuplet strokes and slur steps together.
    std::vector<TPiece> whole;
    std::map<std::pair<int, int>, size_t> strokes;
    for (const auto& p : pieces)
    {
        if ((p.kind == EDrawKind::tupletLine || p.kind == EDrawKind::slur) && p.item != 0)
        {
            const auto key = std::make_pair (p.item, (int) p.kind);
            if (auto it = strokes.find (key); it != strokes.end())
            {
                whole[it->second].box = whole[it->second].box.getUnion (p.box);
                continue;
            }
            strokes[key] = whole.size();
        }
        whole.push_back (p);
    }
    std::set<std::pair<int, int>> outside;
    for (const auto& p : whole)
    {
        const bool once = p.item == 0 || outside.insert ({p.item, (int) p.kind}).second;
        if (! once)
            continue;
        if (! page.contains (p.box))
            report (p, EDrawKind::other, "outside page", p.box);
        else if ((p.kind == EDrawKind::slur || p.kind == EDrawKind::tie)
                 && (p.box.getX() < content.getX() - 0.5f || p.box.getRight() > content.getRight() + 0.5f))
            report (p, EDrawKind::other, "in margin", p.box);
    }
    return out;
}

juce::Image PaintImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    if (paint)
        paint (g);
    return image;
}
} // namespace kantorel
