#include "model/Bar.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "util/Xml.h"
#include "model/Line.h"
#include "model/Score.h"
#include "settings/FontXml.h"
#include "render/Units.h"
#include "util/Xml.h"

#include <array>
#include <cstring>

#include <limits>

namespace kantorel
{
namespace
{
constexpr int kPulseBytes = 8;
constexpr int kBeatChartHead = kBarItemHeaderSize + 2;

// The older unit conversion of the measure chunk: (v * 5) * 100.0 / 120.0, truncated.
int16_t Converted (int16_t v)
{
    return (int16_t) (int) ((double) (v * 5) * 100.0 / 120.0);
}

template <typename T> void ReadInt (const XmlNode& e, const char* name, T& target)
{
    XmlReadNumber (e, name, target, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}
} // namespace

bool IsBufferItemType (int code)
{
    return code > CBar::kType && code != kEndMarkerType && IsListedType (code) && ItemTypeInfo (code).fixedSize >= 0;
}

void CBar::Init (CScore* owner)
{
    ResetKeepingHeader (*this);
    score = owner;
    barFlags = kShowMeter;
    meter = TMeter{};
    meter.SetPreset (0, false);
    tempo = 10000;
    actualLength = meter.barClocks;
    bcWidth = userWidth = 1200;
    headerWidth = 100;
    underEndingBar = -1;
    hollywood.width = 12;
    width = 1200;
    rightSpace = 100;
    meterWidth = 150;
    items.MakeEmpty();
    ResetBeatChart (meter.numPulses, true);
    items.ShrinkToFit();
}

void CBar::InitNumbered (CScore* owner, int newIndex, int meterPreset)
{
    Init (owner);
    index = (int16_t) newIndex;
    meter.SetPreset (meterPreset, false);
}

void CBar::FreeOwned()
{
    items.Free();
    endingOffset = beatChartOffset = barNumberOffset = -1;
}

CItemStore CBar::TakeItems()
{
    CItemStore out (std::move (items));
    endingOffset = beatChartOffset = barNumberOffset = -1;
    return out;
}

void CBar::PutItems (CItemStore&& store)
{
    items = std::move (store);
    UpdateItemCache();
}

bool CBar::CopyItemsTo (CBar& target) const
{
    try
    {
        CItemStore copy (items);
        target.PutItems (std::move (copy));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

CBarItem* CBar::CachedAt (int64_t offset)
{
    if (offset < 0 || offset + kBarItemHeaderSize > items.Length())
        return nullptr;
    return reinterpret_cast<CBarItem*> (items.Data() + offset);
}

void CBar::UpdateItemCache()
{
    endingOffset = beatChartOffset = barNumberOffset = -1;
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
    {
        const int64_t at = reinterpret_cast<const uint8_t*> (item) - items.Data();
        if (item->type == ItemType::kBeatChart)
            beatChartOffset = at;
        else if (item->type == ItemType::kEnding)
            endingOffset = at;
        else if (item->type == ItemType::kBarNumber)
            barNumberOffset = at;
        else if (IsTempo (item->type) && item->clock == 0)
        {
            // A tempo mark at the start gives the measure its tempo.
            const int value = item->Ops().GetValue (*item);
            if (value > 0)
                tempo = (uint16_t) std::min (value, 65535);
        }
    }
}

CBarItem* CBar::GetBeatChart()
{
    if (auto* cached = CachedAt (beatChartOffset); cached != nullptr && cached->type == ItemType::kBeatChart)
        return cached;
    UpdateItemCache();
    return CachedAt (beatChartOffset);
}

void CBar::ResetBeatChart (int numPulses, bool)
{
    numPulses = std::clamp (numPulses, 1, 64);
    if (items.Length() == 0)
        items.MakeEmpty();
    for (auto* old = GetBeatChart(); old != nullptr; old = GetBeatChart())
    {
        items.RemoveItem (old);
        UpdateItemCache();
    }
    // An even beat chart: pulse i at slot i * 1024 / n, clock i * beat, 200 of space.
    alignas (8) uint8_t record[kBeatChartHead + 64 * kPulseBytes] = {};
    auto* chart = reinterpret_cast<CBarItem*> (record);
    chart->Init (ItemType::kBeatChart, kBeatChartHead + numPulses * kPulseBytes);
    const int16_t n = (int16_t) numPulses;
    std::memcpy (record + kBarItemHeaderSize, &n, 2);
    const int pulseWidth = kSlotsPerMeasure / numPulses;
    const int beat = meter.barClocks / numPulses;
    for (int i = 0; i < numPulses; ++i)
    {
        const int16_t slot = (int16_t) (i * pulseWidth);
        const int16_t w = (int16_t) (i == numPulses - 1 ? kSlotsPerMeasure - slot : pulseWidth);
        const int16_t pulse[4] = {slot, w, 200, (int16_t) (i * beat)};
        std::memcpy (record + kBeatChartHead + i * kPulseBytes, pulse, sizeof pulse);
    }
    AddItem (*chart);
}

CBarItem* CBar::AddItem (const CBarItem& item)
{
    if (items.Length() == 0)
        items.MakeEmpty();
    CBarItem* added = items.InsertItemSorted (item);
    const int64_t at = added != nullptr ? reinterpret_cast<uint8_t*> (added) - items.Data() : -1;
    UpdateItemCache();
    return at >= 0 ? reinterpret_cast<CBarItem*> (items.Data() + at) : nullptr;
}

void CBar::RemoveBarNumber()
{
    if (auto* number = GetBarNumber())
        items.RemoveItem (number);
    UpdateItemCache();
}

CBarItem* CBar::ReplaceBarNumber (const CBarItem& item)
{
    RemoveBarNumber();
    return AddItem (item);
}

void CBar::SortItemsByClock()
{
    bool swapped = true;
    std::vector<uint8_t> tmp;
    while (swapped)
    {
        swapped = false;
        for (auto* a = items.FirstLive(); a != nullptr;)
        {
            auto* b = items.NextLive (a);
            if (b == nullptr)
                break;
            if (b->clock < a->clock && reinterpret_cast<uint8_t*> (b) == reinterpret_cast<uint8_t*> (a) + a->size)
            {
                // Adjacent records: exchange their bytes in place.
                const int sa = a->size, sb = b->size;
                tmp.assign (reinterpret_cast<uint8_t*> (a), reinterpret_cast<uint8_t*> (a) + sa + sb);
                std::memcpy (a, tmp.data() + sa, (size_t) sb);
                std::memcpy (reinterpret_cast<uint8_t*> (a) + sb, tmp.data(), (size_t) sa);
                swapped = true;
                a = reinterpret_cast<CBarItem*> (reinterpret_cast<uint8_t*> (a) + sb);
            }
            else
                a = b;
        }
    }
    UpdateItemCache();
}

bool CBar::NextItem (CBarItem*& cursor, int type)
{
    for (cursor = cursor == nullptr ? items.FirstLive() : items.NextLive (cursor); cursor != nullptr;
         cursor = items.NextLive (cursor))
        if (type == 0 || cursor->type == type)
            return true;
    return false;
}

void CBar::CompactItems()
{
    CItemStore compact;
    compact.MakeEmpty();
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
    {
        if (IsPartAlter (item->type))
        {
            bool owner = false;
            const int altered = reinterpret_cast<const uint8_t*> (item)[kBarItemHeaderSize];
            for (auto* other = items.FirstLive(); other != nullptr && !owner; other = items.NextLive (other))
                owner = other != item && other->type == altered && other->GetAlterId() == item->GetAlterId();
            if (!owner)
                continue;
        }
        compact.AppendItem (*item);
    }
    compact.ShrinkToFit();
    items = std::move (compact);
    UpdateItemCache();
}

int CBar::JumpKind (const CBarItem& item)
{
    return item.size > kBarItemHeaderSize ? item.Bytes()[kBarItemHeaderSize] : 0;
}

int CBar::GetJumperCount()
{
    int n = 0;
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        n += IsJump (item->type) ? 1 : 0;
    return n;
}

CBarItem* CBar::GetJumper (int n)
{
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (IsJump (item->type) && n-- == 0)
            return item;
    return nullptr;
}

CBarItem* CBar::FindEnding()
{
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (IsJump (item->type) && (JumpKind (*item) == kFirstEnding || JumpKind (*item) == kFinalEnding))
            return item;
    return nullptr;
}

CBarItem* CBar::FindEndRepeat()
{
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (IsJump (item->type) && JumpKind (*item) == kEndRepeat)
            return item;
    return nullptr;
}

bool CBar::HasBreakJump()
{
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (IsJump (item->type) && JumpKind (*item) == kBreakJump)
            return true;
    return false;
}

void CBar::RemoveJumper (CBarItem* item)
{
    if (item == nullptr || !items.Contains (item))
        return;
    const int kind = JumpKind (*item);
    if (kind == kEndRepeat)
        rightType = 0;
    if (kind == kFirstEnding || kind == kFinalEnding)
    {
        const int span = item->Ops().GetBarSpan (*item, kUnplacedContext);
        items.RemoveItem (item);
        UpdateItemCache();
        const int lastBar = index + span - 1;
        if (span > 0 && score != nullptr && score->GetBars().GetAt (lastBar) != nullptr)
            score->GetBars()[lastBar].RemoveJumperOfKind (kEndRepeat);
    }
    else
        items.RemoveItem (item);
    UpdateItemCache();
}

void CBar::RemoveJumperOfKind (int kind)
{
    rightType = 0;
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (IsJump (item->type) && JumpKind (*item) == kind)
        {
            RemoveJumper (item);
            return;
        }
}

bool CBar::AddEndRepeat()
{
    CBar* target = this;
    if (multiBarAmount >= 1 && score != nullptr)
        target = score->GetBars().GetAt (std::min (index + multiBarAmount - 1, score->GetBars().Count() - 1));
    if (target == nullptr)
        return false;
    if (auto* old = target->FindEndRepeat())
        target->RemoveJumper (old);
    alignas (8) std::array<uint8_t, CJumper::kFixedSize> bytes{};
    auto* record = reinterpret_cast<CBarItem*> (bytes.data());
    if (ConstructItemByType (CJumper::kCode, record, (int) bytes.size()) == nullptr)
        return false;
    auto& repeat = static_cast<CJumper&> (*record);
    repeat.SetDefaults (kEndRepeat);
    if (target->AddItem (repeat) == nullptr)
        return false;
    target->SortItemsByClock();
    target->SetRightType (3);
    if (score != nullptr)
        score->LinkJumps();
    return true;
}

int CBar::GetEndingRange (int& first, int& last)
{
    first = last = index;
    auto* ending = GetEnding();
    if (ending == nullptr)
        return 0;
    const int span = ending->Ops().GetBarSpan (*ending, kUnplacedContext);
    if (span <= 0)
        return 0;
    last = index + span - 1;
    return span - 1;
}

int CBar::GetPickupShortfall() const
{
    if (!GetFlag (kPickup))
        return 0;
    return std::max (0, meter.barClocks - actualLength);
}

CStaff* CBar::GetStaff (int track) const
{
    return line != nullptr ? line->GetStaff (track) : nullptr;
}

int CBar::GetTrackCount() const
{
    return score != nullptr ? score->GetTracks().Count() : 0;
}

// ----------------------------------------------------------------------------------------
// XML

void WriteItemsXml (const CItemBuffer& items, XmlOut& parent)
{
    auto* list = parent.createNewChildElement ("Items");
    int live = 0;
    auto& buffer = const_cast<CItemBuffer&> (items);
    for (auto* item = buffer.FirstLive(); item != nullptr; item = buffer.NextLive (item))
        ++live;
    list->setAttribute ("numItems", live);
    for (auto* item = buffer.FirstLive(); item != nullptr; item = buffer.NextLive (item))
    {
        const auto name = item->Ops().GetTypeName (*item);
        if (name.isEmpty())
            continue;
        item->Ops().WriteXml (*item, *list->createNewChildElement (name));
    }
}

juce::Result ReadItemsXml (const XmlNode& list, const std::function<bool (const CBarItem&)>& insert)
{
    const int numItems = XmlGetInt (list, "numItems", 0, 0, INT32_MAX);
    const int present = list.getNumChildElements();
    const int n = std::min (numItems, present);
    juce::StringArray refused;
    alignas (8) uint8_t scratch[kMaxItemSize]; // one scratch record for all items
    const auto* child = list.getFirstChildElement();
    for (int i = 0; i < n; ++i, child = child->getNextElement())
    {
        const int code = XmlTextInt (child->FindAttribute ("status"), -1, -1, 1000);
        if (!IsBufferItemType (code))
        {
            refused.add ("\"" + child->getTagName() + "\" has item code " +
                         child->getStringAttribute ("status", "(none)") + ", which no item of a measure or cell has");
            continue;
        }
        std::memset (scratch, 0, sizeof scratch);
        auto* record = reinterpret_cast<CBarItem*> (scratch);
        record->Init (kEndMarkerType, kBarItemHeaderSize);
        auto* item = ConstructItemByType (code, record, kMaxItemSize);
        if (item == nullptr || !IsBufferItemType (item->GetType()) || record->IsDeleted())
        {
            refused.add ("\"" + child->getTagName() + "\" (code " + juce::String (code) + ") cannot be revived");
            continue;
        }
        item->Ops().ReadXml (*item, *child);
        const int size = item->Ops().ComputeSize (*item);
        if (size < kBarItemHeaderSize || size > kMaxItemSize || (size & 1) != 0 || !IsBufferItemType (item->GetType()))
        {
            refused.add ("\"" + child->getTagName() + "\" has a size of " + juce::String (size) +
                         " bytes, which no item record can have");
            continue;
        }
        item->SetSize (size);
        if (!insert (*record))
            refused.add ("\"" + child->getTagName() + "\" could not be stored: out of memory");
    }
    if (numItems > present)
        refused.add ("\"numItems\" names " + juce::String (numItems) + " items but " + juce::String (present) +
                     " are present");
    if (refused.isEmpty())
        return juce::Result::ok();
    return juce::Result::fail (juce::String (refused.size()) + " item problem(s): " + refused.joinIntoString ("; "));
}

void CBar::WriteXml (XmlOut& parent) const
{
    auto* e = parent.createNewChildElement ("Measure");
    CArrayItem::WriteXml (*e);
    e->setAttribute ("xPos", xPos);
    e->setAttribute ("width", width);
    e->setAttribute ("bcWidth", bcWidth);
    e->setAttribute ("userWidth", userWidth);
    e->setAttribute ("firstSlotSpace", firstSlotSpace);

    auto* s = e->createNewChildElement ("Settings");
    const std::pair<const char*, uint16_t> bools[] = {
        {"alwaysShowMeter", kAlwaysShowMeter}, {"showMeter", kShowMeter},     {"hidden", kHidden}, {"pickup", kPickup},
        {"hasWarning", kHasWarning},           {"splitSystem", kSplitSystem}, {"locked", kLocked}};
    // Flags are written when set; "showMeter", set by default, is written when cleared
    // too, so that a measure that hides its meter keeps it hidden when read back.
    for (const auto& [name, bit] : bools)
        if (GetFlag (bit))
            s->setAttribute (name, 1);
        else if (bit == kShowMeter)
            s->setAttribute (name, 0);
    const std::pair<const char*, int> ints[] = {{"leftType", leftType},
                                                {"rightType", rightType},
                                                {"multiBarAmount", multiBarAmount},
                                                {"numMBLineBars", numMBLineBars},
                                                {"maxCrossBar", maxCrossBar},
                                                {"underEndingBar", underEndingBar},
                                                {"bcStaff", bcStaff},
                                                {"lineBreak", lineBreak},
                                                {"makeSystem", makeSystem}};
    for (const auto& [name, v] : ints)
        if (v != 0)
            s->setAttribute (name, v);
    s->setAttribute ("scoreTime", juce::String (scoreTime));
    s->setAttribute ("smpteTime", juce::String ((int64_t) smpteTime));
    s->setAttribute ("tempo", tempo);
    s->setAttribute ("tempoNoteHead", tempoNoteHead);
    s->setAttribute ("tempoNoteDot", tempoNoteDot);

    meter.WriteXml (*e);

    auto* m = e->createNewChildElement ("MeasureNumber");
    m->setAttribute ("bar", bar);
    for (const auto& [name, v] :
         {std::pair<const char*, int>{"hOffset", hOffset}, {"vOffset", vOffset}, {"actualNumber", actualNumber}})
        if (v != 0)
            m->setAttribute (name, v);

    auto* h = e->createNewChildElement ("Hollywood");
    h->setAttribute ("width", hollywood.width);
    for (const auto& [name, v] : {std::pair<const char*, int>{"xOffset", hollywood.xOffset},
                                  {"yOffset", hollywood.yOffset},
                                  {"topGapOffset", hollywood.topGapOffset},
                                  {"bottomGapOffset", hollywood.bottomGapOffset},
                                  {"centerHPos", hollywood.centerHPos}})
        if (v != 0)
            h->setAttribute (name, v);

    WriteItemsXml (items, *e);
}

juce::Result CBar::ReadXml (const XmlNode& e)
{
    CArrayItem::ReadXml (e);
    ReadInt (e, "xPos", xPos);
    ReadInt (e, "width", width);
    ReadInt (e, "bcWidth", bcWidth);
    ReadInt (e, "userWidth", userWidth);
    ReadInt (e, "firstSlotSpace", firstSlotSpace);

    if (auto* s = e.getChildByName ("Settings"))
    {
        const std::pair<const char*, uint16_t> bools[] = {{"alwaysShowMeter", kAlwaysShowMeter},
                                                          {"showMeter", kShowMeter},
                                                          {"hidden", kHidden},
                                                          {"pickup", kPickup},
                                                          {"hasWarning", kHasWarning},
                                                          {"splitSystem", kSplitSystem},
                                                          {"locked", kLocked}};
        for (const auto& [name, bit] : bools)
        {
            bool on = GetFlag (bit);
            XmlReadFlag (*s, name, on);
            SetFlag (bit, on);
        }
        int type = leftType;
        ReadInt (*s, "leftType", type);
        SetLeftType (type);
        type = rightType;
        ReadInt (*s, "rightType", type);
        SetRightType (type);
        ReadInt (*s, "multiBarAmount", multiBarAmount);
        ReadInt (*s, "numMBLineBars", numMBLineBars);
        ReadInt (*s, "maxCrossBar", maxCrossBar);
        ReadInt (*s, "underEndingBar", underEndingBar);
        ReadInt (*s, "bcStaff", bcStaff);
        ReadInt (*s, "lineBreak", lineBreak);
        ReadInt (*s, "makeSystem", makeSystem);
        ReadInt (*s, "scoreTime", scoreTime);
        int64_t smpte = (int64_t) smpteTime;
        ReadInt (*s, "smpteTime", smpte);
        smpteTime = (double) smpte;
        ReadInt (*s, "tempo", tempo);
        ReadInt (*s, "tempoNoteHead", tempoNoteHead);
        ReadInt (*s, "tempoNoteDot", tempoNoteDot);
    }
    meter.ReadXml (e);
    if (auto* m = e.getChildByName ("MeasureNumber"))
    {
        ReadInt (*m, "bar", bar);
        ReadInt (*m, "hOffset", hOffset);
        ReadInt (*m, "vOffset", vOffset);
        ReadInt (*m, "actualNumber", actualNumber);
    }
    if (auto* h = e.getChildByName ("Hollywood"))
    {
        ReadInt (*h, "width", hollywood.width);
        ReadInt (*h, "xOffset", hollywood.xOffset);
        ReadInt (*h, "yOffset", hollywood.yOffset);
        ReadInt (*h, "topGapOffset", hollywood.topGapOffset);
        ReadInt (*h, "bottomGapOffset", hollywood.bottomGapOffset);
        ReadInt (*h, "centerHPos", hollywood.centerHPos);
        if (hollywood.width == 0)
            hollywood.width = 12;
    }
    if (items.Length() == 0)
        items.MakeEmpty();
    for (auto* chart = GetBeatChart(); chart != nullptr; chart = GetBeatChart())
    {
        items.RemoveItem (chart);
        UpdateItemCache();
    }
    juce::Result result = juce::Result::ok();
    if (auto* list = e.getChildByName ("Items"))
    {
        // Stored items keep their order: each one not earlier than the one before goes
        // after it (equal clocks too, so the next save writes the same order); one out of
        // clock order goes to its clock.
        int lastClock = std::numeric_limits<int>::min();
        result = ReadItemsXml (*list,
                               [this, &lastClock] (const CBarItem& item)
                               {
                                   const bool inOrder = item.clock >= lastClock;
                                   lastClock = std::max (lastClock, (int) item.clock);
                                   return (inOrder ? items.AppendItem (item) : items.InsertItemSorted (item)) != nullptr;
                               });
    }
    UpdateItemCache();
    return result.wasOk()
               ? result
               : juce::Result::fail ("Measure " + juce::String (index + 1) + ": " + result.getErrorMessage());
}

// ----------------------------------------------------------------------------------------
// Older binary chunks

void CBar::ReadLegacy (CScore& owner, CChunkReader& reader)
{
    Init (&owner);
    index = 0;
    meter.SetPreset (0, false);
    if (!reader.OpenChunk ("MEAS"))
        ThrowLegacyError (kErrorFormat);
    const int version = reader.GetFileVersion();
    SetFlag (kAlwaysShowMeter, reader.ReadBool());
    SetFlag (kShowMeter, reader.ReadBool());
    SetFlag (kHidden, reader.ReadBool());
    SetFlag (kPickup, reader.ReadBool());
    SetFlag (kShowBeatChart, reader.ReadBool());
    SetFlag (kHasWarning, reader.ReadBool());
    SetFlag (kLocked, reader.ReadBool());
    SetFlag (kSplitSystem, reader.ReadBool());
    SetLeftType (reader.ReadUByte());
    SetRightType (reader.ReadUByte());
    tempo = (uint16_t) reader.ReadShort();
    actualLength = reader.ReadShort();
    userWidth = Converted (reader.ReadShort());
    bcWidth = Converted (reader.ReadShort());
    bar = reader.ReadShort();
    hOffset = Converted (reader.ReadShort());
    vOffset = Converted (reader.ReadShort());
    actualNumber = reader.ReadShort();
    multiBarAmount = reader.ReadShort();
    if (version >= 0x0410)
    {
        numMBLineBars = reader.ReadShort();
        warningMeterOffset = reader.ReadShort();
        hollywood.width = reader.ReadShort();
        hollywood.xOffset = reader.ReadShort();
        hollywood.yOffset = reader.ReadShort();
        hollywood.topGapOffset = reader.ReadShort();
        hollywood.bottomGapOffset = reader.ReadShort();
        if (hollywood.width == 0)
            hollywood.width = 12; // as the score file reads a zero width
    }
    firstSlotSpace = reader.ReadShort();
    tempoNoteHead = 3;
    tempoNoteDot = 0;
    if (version < 0x0400)
        tempo = (uint16_t) std::min<int> (tempo * 100, UINT16_MAX); // held at the limit, not wrapped
    lineBreak = 0;
    makeSystem = 0;
    reader.EndChunk();
    head.SetSize (kSize);
}

} // namespace kantorel
