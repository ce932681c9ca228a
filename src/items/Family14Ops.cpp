/*
 * Gives six item kinds their own handler objects and constructs, reads and writes their records
 * through them. Each entry point starts from a type code: codes of the family reach the constants
 * below, and others fall back to ItemOps or ReadItemXml. Reading builds the record in the caller's
 * scratch in a fixed order: clear, construct with defaults, read the attributes, then set the
 * size.
 */
#include "items/Family14Ops.h"

#include "items/Chord.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Suffix.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr TItemOps<CSuffix> kSuffixOps;
constexpr TItemOps<CChord> kChordOps;
constexpr TItemOps<CHairpin> kHairpinOps;
constexpr TItemOps<CDynamic> kDynamicOps;
constexpr TItemOps<CExpression> kExpressionOps;
constexpr TItemOps<CGuitarFrame> kGuitarFrameOps;
} // namespace

bool IsFamily14Code (int code)
{
    return code == 14 || code == 17 || code == 19 || code == 20 || code == 37 || code == 40;
}

const CItemOps& Family14Ops (int code)
{
    switch (code)
    {
        case CSuffix::kType:
            return kSuffixOps;
        case CChord::kType:
            return kChordOps;
        case CHairpin::kType:
            return kHairpinOps;
        case CDynamic::kType:
            return kDynamicOps;
        case CExpression::kType:
            return kExpressionOps;
        case CGuitarFrame::kType:
            return kGuitarFrameOps;
        default:
            return ItemOps (code);
    }
}

CScoreItem* ConstructFamily14Item (int code, CScoreItem* record, int room)
{
    // Taken before construction, because it is compared afterwards with the item's size. Only a
    // record that arrives shorter than its kind gets the defaults; a null record counts as 0.
    const int stored = record != nullptr ? record->GetSize() : 0;
    CScoreItem* item = ConstructItemByType (code, record, room);
    if (item != nullptr && IsFamily14Code (code) && item->GetType() == code && stored < item->GetSize())
        Family14Ops (code).InitDefaults (*item);
    return item;
}

juce::Result ReadFamily14ItemXml (const juce::XmlElement& element, TItemScratch& scratch)
{
    int code = -1;
    if (element.hasAttribute ("status"))
        code = element.getIntAttribute ("status", -1);
    else
        code = TypeCodeOfName (element.getTagName());
    if (!IsFamily14Code (code))
        return ReadItemXml (element, scratch);
    scratch.Reset();
    CBarItem* item = scratch.Item();
    std::memset (item, 0, kMaxItemSize);
    // Size 0 makes ConstructFamily14Item treat the record as new, so the defaults are in place
    // before ReadXml runs.
    item->SetSize (0);
    ConstructFamily14Item (code, item, kMaxItemSize);
    const auto& ops = Family14Ops (code);
    ops.ReadXml (*item, element);
    const int fixed = std::max (FixedSizeOfType (*item), (int) kRecordHeaderSize);
    // Held between the fixed part and the scratch capacity, then rounded up to an even size: 51
    // becomes 52.
    const int computed = juce::jlimit (fixed, (int) kMaxItemSize, ops.ComputeSize (*item));
    item->SetSize (std::min ((computed + 1) & ~1, (int) kMaxItemSize));
    return juce::Result::ok();
}

std::unique_ptr<juce::XmlElement> WriteFamily14ItemXml (const CScoreItem& item)
{
    const auto& ops = Family14Ops (item.GetType());
    const juce::String name = ops.GetTypeName (item);
    if (name.isEmpty())
        return nullptr;
    auto element = std::make_unique<juce::XmlElement> (name);
    ops.WriteXml (item, *element);
    return element;
}
} // namespace kantorel
