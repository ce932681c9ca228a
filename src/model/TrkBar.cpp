#include "model/TrkBar.h"

#include "items/ItemTypes.h"
#include "items/XmlAttr.h"
#include "model/Bar.h"
#include "model/DrawContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Track.h"
#include "settings/XmlCodecs.h"

#include <cstring>

namespace kantorel
{
bool CTrkBar::Init (CScore* owner)
{
    score = owner;
    return items.MakeEmpty();
}

int CTrkBar::CountItems() const
{
    int n = 0;
    auto& buffer = const_cast<CItemStore&> (items);
    for (auto* item = buffer.FirstLive(); item != nullptr; item = buffer.NextLive (item))
        ++n;
    return n;
}

CBar* CTrkBar::GetBar() const
{
    return score != nullptr ? score->GetBar (index) : nullptr;
}

CTrack* CTrkBar::GetTrack() const
{
    return score != nullptr ? score->GetTrack (track) : nullptr;
}

CLine* CTrkBar::GetLine() const
{
    auto* bar = GetBar();
    return bar != nullptr ? bar->GetLine() : nullptr;
}

CStaff* CTrkBar::GetStaff() const
{
    auto* line = GetLine();
    return line != nullptr ? line->GetStaff (track < 0 && score != nullptr ? score->current.track : track) : nullptr;
}

int CTrkBar::GetBarLength() const
{
    auto* bar = GetBar();
    return bar != nullptr ? bar->meter.barClocks : 0;
}

int CTrkBar::GetBeatLength() const
{
    auto* bar = GetBar();
    return bar != nullptr ? bar->meter.beatClocks : 0;
}

int CTrkBar::GetActualLength() const
{
    auto* bar = GetBar();
    return bar != nullptr ? bar->GetLength() : 0;
}

bool CTrkBar::IsAnyStaffSelected() const
{
    for (auto s : staffSelected)
        if (s != 0)
            return true;
    return false;
}

void CTrkBar::SetStaffSelected (int staff, uint8_t value)
{
    if (staff == kAllStaves)
        std::memset (staffSelected, value, sizeof staffSelected);
    else if (staff >= 0 && staff < 4)
        staffSelected[staff] = value;
}

void CTrkBar::SetDrawContext() const
{
    auto& dc = DrawContext();
    dc.cell = const_cast<CTrkBar*> (this);
    dc.score = score;
    dc.track = GetTrack();
    dc.bar = GetBar();
    dc.line = dc.bar != nullptr ? dc.bar->GetLine() : nullptr;
    dc.staff = dc.line != nullptr ? dc.line->GetStaff (track) : nullptr;
    if (score == nullptr)
        dc.page = nullptr;
    else if (score->scrollView)
        dc.page = &score->scrollPage;
    else
        dc.page = dc.line != nullptr ? score->GetPage (dc.line->pageNumber) : nullptr;
    // The page's margins and the measure's index follow the cell (geometry reads them).
    if (score != nullptr && dc.line != nullptr)
        dc.pageIndex = score->scrollView ? 0 : dc.line->pageNumber;
    if (dc.bar != nullptr)
        dc.barIndex = dc.bar->GetIndex();
    dc.scoreCurrent = score != nullptr;
}

void CTrkBar::WriteXml (juce::XmlElement& parent) const
{
    auto* e = parent.createNewChildElement ("TrkBar");
    CArrayItem::WriteXml (*e);
    if (ossiaAbove != 0)
        e->setAttribute ("ossiaAbove", ossiaAbove);
    if (ossiaBelow != 0)
        e->setAttribute ("ossiaBelow", ossiaBelow);
    WriteItemsXml (items, *e);
}

juce::Result CTrkBar::ReadXml (const juce::XmlElement& e)
{
    CArrayItem::ReadXml (e);
    for (const char* name : {"ossiaAbove", "Ossia Above"})
        XmlReadNumber (e, juce::Identifier (name), ossiaAbove, INT32_MIN, INT32_MAX);
    for (const char* name : {"ossiaBelow", "Ossia Below"})
        XmlReadNumber (e, juce::Identifier (name), ossiaBelow, INT32_MIN, INT32_MAX);
    if (!items.HasBuffer())
        items.MakeEmpty();
    juce::Result result = juce::Result::ok();
    if (auto* list = XmlFindChild (e, "Items"))
        result = ReadItemsXml (*list, [this] (const CBarItem& item) { return items.AppendItem (item) != nullptr; });
    SortItems();
    return result.wasOk() ? result
                          : juce::Result::fail ("Cell " + juce::String (index + 1) + ": " + result.getErrorMessage());
}

juce::String FixOssiaAttributeNames (const juce::String& xmlText)
{
    return xmlText.replace ("Ossia Above=", "ossiaAbove=").replace ("Ossia Below=", "ossiaBelow=");
}
} // namespace kantorel
