/*
 * Creates, activates and tears down a score document, and builds, extends and checks its arrays of
 * tracks, measures, systems and pages. Tracks own one cell per measure, while systems and pages
 * only name ranges by first index and count, so an edit has to keep counts in several arrays in
 * step. The append functions change the arrays alone; BuildEmpty also ends with Renumber, which
 * derives indices and cached counts. Activation copies document settings into state shared by the
 * whole program, which the destructor must clear again where it still points here.
 */
#include "model/Score.h"
#include "model/StructureEdits.h"
#include "render/Artist.h"

#include "model/CellItemContext.h"
#include "settings/FontTable.h"

namespace kantorel
{
CScore::CScore()
{
    scrollPage.Init (this, 0, 0, 0);
    scrollLine.Init (this, 0);
    scrollLine.FreeOwned(); // the scroll view's system starts without staves
    createdTime = juce::Time::currentTimeMillis() / 1000;
    storedFonts.reserve (128);

    const auto& fonts = FontTable();
    for (auto& set : fontSets)
        for (auto& d : set)
            d = fonts.defaultTextFont;
    for (int b = 0; b < 4; ++b)
    {
        auto& block = titleBlocks[b];
        for (auto& f : block.fonts)
            f = fonts.defaultTextFont;
        block.extra = (b == 1 || b == 2) ? 1200 : 0;
        if (b == 1 || b == 2)
            for (int i = 1; i < 4; ++i)
                block.fonts[i].size = (int16_t) (block.fonts[i].size - 2);
    }
    // Has to follow the loop, which would otherwise put the default font back over the size and
    // style set here.
    titleBlocks[0].fonts[0].size = 24;
    titleBlocks[0].fonts[0].style = 1;
    for (auto& h : headerItems)
        h.font = fonts.defaultTextFont;
    // Packs the family into the low 16 bits and the size into the high 16: family 1 and size 12
    // give 0x000C0001. The step through uint16_t stops a negative family from spreading its sign
    // bits over the size.
    barNumberDefaults[0] = (int32_t) ((uint32_t) (uint16_t) fonts.defaultTextFont.family |
                                      ((uint32_t) (uint16_t) fonts.defaultTextFont.size << 16));
    barNumberDefaults[1] = fonts.defaultTextFont.style;

    SetEngraverDefaults (engraver);
    SetNoteSpacingPreset (noteSpacing, 1.0f, 0);
    toolPanelState.reset();
}

CScore::~CScore()
{
    ClearUndoList(); // the tasks name this document
    // Only a part view gets here. Tasks on the full score's undo list may refer to this view, so
    // each is told to drop it; the full score must therefore still exist when its part view is
    // destroyed.
    if (fullScore != nullptr && fullScore != this)
        for (auto& entry : fullScore->undoList)
            entry->ForgetDocument (*this);
    auto& model = Model();
    if (model.shownScore == this)
        model.shownScore = nullptr;
    if (model.fullScore == this)
        model.fullScore = nullptr;
    ForgetStructurePlaces (*this);
    // The renderer reads the font map of the document whose font type was applied last.
    if (Render().fonts.fontMap == &fontMap)
        Render().fonts.fontMap = nullptr;
    // The font table names the stored fonts of one document at a time: forget them only
    // when they are this document's.
    auto& fonts = FontTable();
    if (fonts.storedFonts == &storedFonts)
        fonts.storedFonts = nullptr;
}

// Page items, the undo list, the current position and the cached counts are not reset here, so old
// indices may point past the emptied arrays until the caller rebuilds them.
void CScore::FreeContents()
{
    ForgetStructurePlaces (*this);
    tracks.Clear();
    pages.Clear();
    bars.Clear();
    lines.Clear();
    scrollPage.FreeOwned();
    scrollLine.FreeOwned();
}

void CScore::MakeCurrent()
{
    // The model pointers are set first because ActivateCurrentScore finds its document through
    // shownScore.
    auto& model = Model();
    model.shownScore = this;
    model.fullScore = fullScore != nullptr ? fullScore : this;
    ActivateCurrentScore();
}

void CScore::ActivateCurrentScore()
{
    if (auto* score = Model().shownScore)
        score->Activate();
}

void CScore::Activate()
{
    auto* score = this;
    // The chord symbols name chords with the document's spelling and omit texts.
    ChordNaming().spelling = CCellItemContext::ChordSpellingOf (*score);
    ChordNaming().replaceOmit = score->GetChordOptions().replaceOmit;
    score->current.scrollView = score->IsScrollView();
    score->current.zoom = score->IsScrollView() ? score->scrollZoom : score->zoomPct;
    // The renderer draws with this document's font map and font type from now on.
    score->ApplyFontType();
}

CTrack* CScore::GetTrack (int i)
{
    // A current index that is still negative reads as 0, so -1 gives the first track before any
    // position has been set.
    return tracks.GetAt (i == -1 ? std::max (current.track, 0) : i);
}

CBar* CScore::GetBar (int i)
{
    return bars.GetAt (i == -1 ? std::max (current.bar, 0) : i);
}

CLine* CScore::GetLine (int i)
{
    // The scroll view has a single system, so the index is ignored here, even one that is out of
    // range.
    if (scrollView)
        return &scrollLine;
    return lines.GetAt (i == -1 ? std::max (current.line, 0) : i);
}

CPage* CScore::GetPage (int i)
{
    if (scrollView)
        return &scrollPage;
    return pages.GetAt (i == -1 ? std::max (current.page, 0) : i);
}

CTrkBar* CScore::GetTrkBar (int track, int bar)
{
    auto* t = GetTrack (track);
    if (t == nullptr)
        return nullptr;
    return t->GetTrkBar (bar == -1 ? std::max (current.bar, 0) : bar);
}

int64_t CScore::EstimateMemorySize() const
{
    // Adds fixed sizes per element to the cells' own data: 2 tracks, 10 measures, 1 page and 3
    // systems count 11952 + 2400 + 200 + 420 = 14972 bytes besides the score object and the cells.
    // Pictures and undo copies are not included.
    int64_t total = (int64_t) sizeof (CScore) + 5976LL * tracks.Count() + 240LL * bars.Count() + 200LL * pages.Count() +
                    140LL * lines.Count();
    for (const auto& t : tracks)
        for (const auto& c : t.Cells())
            total += c.GetDataSize();
    return total;
}

const TFontMapEntry* CScore::FindFontMapEntry (int code) const
{
    // An entry with symbol 0 never matches, so code 0 always gives null. The pointer leads into
    // the vector and does not outlast a change to the font map.
    for (const auto& entry : fontMap)
        if (entry.symbol == code && entry.symbol != 0)
            return &entry;
    return nullptr;
}

int CScore::GetFirstShownLine() const
{
    for (int i = 0; i < lines.Count(); ++i)
        if (lines[i].numBars > 0)
            return i;
    return -1;
}

void CScore::CopyFontSets (CScore& target) const
{
    std::memcpy (target.fontSets, fontSets, sizeof fontSets);
}

void CScore::AppendBar()
{
    // The measure and its cells are added together to keep one cell per measure in every track. No
    // system holds the new measure yet; Renumber with append set gives it one.
    CBar bar;
    bar.Init (this);
    bars.Add (std::move (bar));
    for (auto& t : tracks)
    {
        CTrkBar cell;
        cell.Init (this);
        t.Cells().Add (std::move (cell));
    }
}

void CScore::AppendTrack()
{
    CTrack track;
    // The count before the add is the new track's index, and the track gets a cell for each
    // existing measure at once.
    track.Reset (this, tracks.Count(), bars.Count());
    tracks.Add (std::move (track));
    for (auto& line : lines)
        line.InsertStaff (line.numStaves, 0, 0);
}

void CScore::BuildEmpty (int trackCount, int barCount, int barsPerLine, int linesPerPage)
{
    FreeContents();
    // Both values are divisors below, so zero or less is raised to 1.
    barsPerLine = std::max (barsPerLine, 1);
    linesPerPage = std::max (linesPerPage, 1);
    tracks.Resize (trackCount);
    for (int t = 0; t < trackCount; ++t)
        tracks[t].Reset (this, t, barCount);
    bars.Resize (barCount);
    for (auto& bar : bars)
        bar.Init (this);
    // Rounds up so that a partly filled system counts: 10 measures at 4 per system give 13 / 4 = 3
    // systems, the last starting at measure 8 with min (4, 2) = 2 measures.
    const int lineCount = (barCount + barsPerLine - 1) / barsPerLine;
    lines.Resize (lineCount);
    for (int l = 0; l < lineCount; ++l)
    {
        auto& line = lines[l];
        line.InitAt (this, l, l / linesPerPage, trackCount);
        line.firstBar = l * barsPerLine;
        line.numBars = std::min (barsPerLine, barCount - line.firstBar);
        line.numPhysicalBars = line.numBars;
    }
    // Without measures there are no systems, yet one page with none on it is still made.
    const int pageCount = std::max (1, (lineCount + linesPerPage - 1) / linesPerPage);
    pages.Resize (pageCount);
    for (int p = 0; p < pageCount; ++p)
        pages[p].Init (this, p, p * linesPerPage, std::max (0, std::min (linesPerPage, lineCount - p * linesPerPage)));
    Renumber();
}

juce::Result CScore::CheckStructure() const
{
    juce::StringArray problems;
    for (const auto& t : tracks)
        if (t.Cells().Count() != bars.Count())
            problems.add ("track " + juce::String (t.GetIndex() + 1) + " has " + juce::String (t.Cells().Count()) +
                          " cells for " + juce::String (bars.Count()) + " measures");
    int expectBar = 0;
    for (const auto& line : lines)
    {
        const auto name = "system " + juce::String (line.GetIndex() + 1);
        // The sum is taken in 64 bits because both numbers may come straight from a file and could
        // overflow an int.
        if (line.firstBar < 0 || line.numBars < 0 || (int64_t) line.firstBar + line.numBars > bars.Count())
            problems.add (name + " names measures " + juce::String (line.firstBar + 1) + " to " +
                          juce::String ((int64_t) line.firstBar + line.numBars) + " of " + juce::String (bars.Count()));
        else if (line.firstBar != expectBar)
            problems.add (name + " starts at measure " + juce::String (line.firstBar + 1) + " instead of " +
                          juce::String (expectBar + 1));
        // Continues from where this system really ends, so one gap is reported once: systems of 4
        // measures at 0, 5 and 9 give a problem for the second only.
        expectBar = line.firstBar + line.numBars;
        if (line.numStaves != tracks.Count())
            problems.add (name + " has " + juce::String (line.numStaves) + " staves for " +
                          juce::String (tracks.Count()) + " tracks");
        if (line.pageNumber < 0 || line.pageNumber >= pages.Count())
            problems.add (name + " is on page " + juce::String (line.pageNumber + 1) + " of " +
                          juce::String (pages.Count()));
    }
    if (!lines.IsEmpty() && expectBar != bars.Count())
        problems.add ("the systems hold " + juce::String (expectBar) + " of " + juce::String (bars.Count()) +
                      " measures");
    int expectLine = 0;
    for (const auto& page : pages)
    {
        const auto name = "page " + juce::String (page.GetIndex() + 1);
        if (page.topLine < 0 || page.numLines < 0 || page.topLine + page.numLines > lines.Count())
            problems.add (name + " names systems " + juce::String (page.topLine + 1) + " to " +
                          juce::String (page.topLine + page.numLines) + " of " + juce::String (lines.Count()));
        else if (page.numLines > 0 && page.topLine != expectLine)
            problems.add (name + " starts at system " + juce::String (page.topLine + 1) + " instead of " +
                          juce::String (expectLine + 1));
        // A page without systems, such as a title page, leaves the expected system unchanged, and
        // its own topLine is not compared with it.
        if (page.numLines > 0)
            expectLine = page.topLine + page.numLines;
    }
    // A system that no page holds is never laid out or drawn, and a save of it cannot be read.
    if (!pages.IsEmpty() && !lines.IsEmpty() && expectLine != lines.Count())
        problems.add ("the pages hold " + juce::String (expectLine) + " of " + juce::String (lines.Count()) +
                      " systems");
    if (problems.isEmpty())
        return juce::Result::ok();
    return juce::Result::fail ("The score's structure is inconsistent: " + problems.joinIntoString ("; "));
}
} // namespace kantorel

namespace kantorel
{
const TImageEntry* CScore::FindImage (int16_t id) const
{
    for (const auto& entry : images)
        if (entry.uniqueId == id)
            return &entry;
    return nullptr;
}

int CScore::AddImage (const juce::Image& image)
{
    // Takes the lowest free id, so a gap is filled first: with 0, 1 and 3 in use the new picture
    // gets 2. The counter is an int because an int16_t could never pass 32767 to end the loop.
    for (int id = 0; id <= 32767; ++id)
        if (FindImage ((int16_t) id) == nullptr)
        {
            images.push_back ({image, (int16_t) id});
            return id;
        }
    return -1;
}
} // namespace kantorel

#include "items/Utf8Field.h"

namespace kantorel
{
juce::String TPartTitleItem::GetText() const { return ReadUtf8Field (text, (int) sizeof (text)); }

void TPartTitleItem::SetText (const juce::String& t) { CopyUtf8Field (t, text, (int) sizeof (text)); }
} // namespace kantorel
