/*
 * Resolves a cell's place in the score and converts its contents to and from XML. The place
 * getters start from the unowned score pointer and look the measure, track, line and staff up
 * again on each call, so without a score they give null and the lengths 0. Reading appends the
 * items to the cell's buffer and then sorts them. The ossia name repair works on raw file text and
 * has to run before the parser sees it.
 */
#include "model/TrkBar.h"

#include "items/ItemTypes.h"
#include "util/Xml.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Track.h"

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
    // The walk hands out mutable records, hence the cast; this loop only counts them.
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
    // A negative track means the score's current one here, whereas GetTrack passes the stored
    // value on unchanged.
    return line != nullptr ? line->GetStaff (track < 0 && score != nullptr ? score->GetCurrentPos().track : track) : nullptr;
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
    // Any other value outside 0 to 3 changes nothing, so -1 does not select every staff.
    if (staff == kAllStaves)
        std::memset (staffSelected, value, sizeof staffSelected);
    else if (staff >= 0 && staff < 4)
        staffSelected[staff] = value;
}

void CTrkBar::WriteXml (XmlOut& parent) const
{
    auto* e = parent.createNewChildElement ("TrkBar");
    CArrayItem::WriteXml (*e);
    if (ossiaAbove != 0)
        e->setAttribute ("ossiaAbove", ossiaAbove);
    if (ossiaBelow != 0)
        e->setAttribute ("ossiaBelow", ossiaBelow);
    WriteItemsXml (items, *e);
}

juce::Result CTrkBar::ReadXml (const XmlNode& e)
{
    CArrayItem::ReadXml (e);
    for (const char* name : {"ossiaAbove", "Ossia Above"})
        XmlReadNumber (e, name, ossiaAbove, INT32_MIN, INT32_MAX);
    for (const char* name : {"ossiaBelow", "Ossia Below"})
        XmlReadNumber (e, name, ossiaBelow, INT32_MIN, INT32_MAX);
    // FreeOwned and TakeItems leave a cell without a buffer. An existing buffer is not emptied, so
    // its records would stay beside those read.
    if (!items.HasBuffer())
        items.MakeEmpty();
    juce::Result result = juce::Result::ok();
    if (auto* list = XmlFindChild (e, "Items"))
        result = ReadItemsXml (*list, [this] (const CBarItem& item) { return items.AppendItem (item) != nullptr; });
    // Runs after a failed read too, so the items that were accepted still end up in clock order.
    SortItems();
    return result.wasOk() ? result
                          : juce::Result::fail ("Cell " + juce::String (index + 1) + ": " + result.getErrorMessage());
}

size_t FixOssiaAttributeNames (char* text, size_t size)
{
    // Each old name is one byte longer than its new one: the text moves left in one pass,
    // and only when an old name occurs at all.
    constexpr std::string_view above = "Ossia Above=", below = "Ossia Below=";
    const std::string_view all (text, size);
    // One pass for both names: they share their first six bytes.
    size_t at = all.find (above.substr (0, 6));
    while (at != std::string_view::npos && ! all.substr (at).starts_with (above) && ! all.substr (at).starts_with (below))
        at = all.find (above.substr (0, 6), at + 1);
    if (at == std::string_view::npos)
        return size;
    // Everything before the first match is already in place. With a 17-byte text whose old name
    // starts at 2, in moves to 14 and out to 13, and the last three bytes bring the size to 16.
    size_t out = at;
    for (size_t in = at; in < size;)
    {
        // The write position never passes the read position, so the bytes tested here are still
        // the original ones.
        const auto rest = std::string_view (text + in, size - in);
        if (rest.starts_with (above) || rest.starts_with (below))
        {
            const char* name = rest.starts_with (above) ? "ossiaAbove=" : "ossiaBelow=";
            std::memcpy (text + out, name, 11);
            out += 11;
            in += 12;
        }
        else
            text[out++] = text[in++];
    }
    // Bytes from here to the old size are leftovers, so callers must use the returned size.
    return out;
}

juce::String FixOssiaAttributeNames (const juce::String& xmlText)
{
    std::string bytes (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    const size_t size = FixOssiaAttributeNames (bytes.data(), bytes.size());
    return juce::String::fromUTF8 (bytes.data(), (int) size);
}
} // namespace kantorel
