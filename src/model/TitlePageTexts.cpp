// Title pages of a score: access to the title blocks and header items, inserting a
// title page and giving it its texts (title, composer and copyright, or the list of
// instruments).

#include "model/CellItemContext.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "render/Artist.h"

#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/PageText.h"

#include <algorithm>

namespace kantorel
{
bool CScore::GetTitleBlock (int i, TTitleBlock& out) const
{
    if (i < 0 || i >= 4)
        return false;
    out = titleBlocks[i];
    return true;
}

void CScore::SetTitleBlock (int i, const TTitleBlock& in)
{
    if (i >= 0 && i < 4)
        titleBlocks[i] = in;
}

void CScore::SetTitleLine (int i, int line, const juce::String& text)
{
    if (i >= 0 && i < 4)
        titleBlocks[i].SetLine (line, text);
}

bool CScore::GetHeaderItem (int i, THeaderItem& out) const
{
    if (i < 0 || i >= 4)
        return false;
    out = headerItems[i];
    return true;
}

void CScore::SetHeaderItem (int i, const THeaderItem& in)
{
    if (i >= 0 && i < 4)
        headerItems[i] = in;
}

int CScore::InsertTitlePage (int index, bool after)
{
    const int at = std::clamp (after ? index + 1 : index, 0, pages.Count());
    CPage page;
    page.Init (this, at, 0, 0);
    page.isBlank = 1;
    page.numLines = 0;
    pages.Insert (at, std::move (page));
    Renumber();
    return at;
}

int CScore::AddTitlePageTexts (int page, bool instrumentation)
{
    if (page < 0 || page >= GetPageCount())
        return 0;
    const TFontDesc pageFont = GetScoreFont (kPageFont);
    // The page height at the score size (scroll view: the scroll system's height + 2400).
    const int pageHeight = std::max (1, GetPageHeight());
    struct TEntry
    {
        juce::String text;
        int size;
        double place;
    };
    std::vector<TEntry> entries;
    const auto blockText = [this] (int block, const char* fallback)
    {
        const juce::String t = titleBlocks[block].text.trim();
        return t.isEmpty() ? juce::String (fallback) : t;
    };
    const auto blockSize = [this] (int block, double factor)
    { return (int) (factor * std::max<int> (titleBlocks[block].fonts[0].size, 1)); };
    if (instrumentation)
    {
        entries.push_back ({"INSTRUMENTATION", pageFont.size * 3, 0.1});
        juce::StringArray names;
        for (auto& t : tracks)
            names.add (t.GetName());
        entries.push_back ({names.joinIntoString ("\n"), pageFont.size * 2, 0.2});
    }
    else
    {
        entries.push_back ({blockText (2, "Composer"), blockSize (2, 2.0), 0.1});
        entries.push_back ({blockText (0, "Title"), blockSize (0, 1.5), 0.3});
        entries.push_back ({blockText (3, "Copyright"), blockSize (3, 1.5), 0.85});
    }
    // Texts measure themselves at the page's scaling.
    const CPageItemContext pageContext (this, page);
    int added = 0;
    // Inserted at the front in reverse, so that they stand in the order above.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
    {
        TItemScratch scratch;
        scratch.Reset();
        auto* item = ConstructItemByType (CPageText::kCode, scratch.Item(), kMaxItemSize);
        if (item == nullptr)
            continue;
        auto& text = *static_cast<CPageText*> (item);
        text.textType = 3;
        text.pageNumber = (int16_t) page;
        text.location = 0;
        text.align = 1;
        text.pageAlign = 1;
        text.vOffset = (int16_t) std::clamp ((int) (e->place * pageHeight), 0, 32767);
        TFontDesc font = pageFont;
        font.size = (int16_t) std::clamp (e->size, 1, 32767);
        text.SetText (e->text);
        text.SetFont (font);
        text.boxWidth = text.boxHeight = 0;
        if (e->text.isNotEmpty())
        {
            // Measuring sets the box; the place on the page stays as given.
            const int16_t place = text.vOffset;
            text.MeasureBox (CurrentArtist(), pageContext);
            text.vOffset = place;
        }
        if (pageItems.InsertAt (0, text) != nullptr)
            ++added;
    }
    return added;
}
} // namespace kantorel
