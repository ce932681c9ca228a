/*
 * Picks a handler by type code and runs the XML of single items through it. Family16Handler
 * answers null for a code it does not know, and its callers here turn that null into the general
 * path: ItemOps, the plain result of ReadItemXml, or WriteItemXml.
 */
#include "items/Family16Handlers.h"

#include "items/HitPoint.h"
#include "items/Jumper.h"
#include "items/Lyric.h"
#include "items/MultiRest.h"
#include "items/PageText.h"
#include "items/Symbol.h"
#include "items/Text.h"

namespace kantorel
{
namespace
{
constexpr TItemOps<CPageText> kPageTextOps;
constexpr TItemOps<CSymbol> kSymbolOps;
constexpr TItemOps<CLyric> kLyricOps;
constexpr TItemOps<CText> kTextOps;
constexpr TItemOps<CMultiRest> kMultiRestOps;
constexpr TItemOps<CJumper> kJumperOps;
constexpr TItemOps<CTextJumper> kTextJumperOps;
constexpr TItemOps<CHitPoint> kHitPointOps;
} // namespace

const CItemOps* Family16Handler (int code)
{
    switch (code)
    {
        case CPageText::kCode:
            return &kPageTextOps;
        case CSymbol::kCode:
            return &kSymbolOps;
        case CLyric::kCode:
            return &kLyricOps;
        case CText::kCode:
            return &kTextOps;
        case CMultiRest::kCode:
            return &kMultiRestOps;
        case CJumper::kCode:
            return &kJumperOps;
        case CTextJumper::kCode:
            return &kTextJumperOps;
        case CHitPoint::kCode:
            return &kHitPointOps;
        default:
            return nullptr;
    }
}

const CItemOps& Family16Ops (int code)
{
    if (const auto* ops = Family16Handler (code))
        return *ops;
    return ItemOps (code);
}

juce::Result ReadFamily16ItemXml (const juce::XmlElement& element, TItemScratch& scratch)
{
    // The general reader comes first because the handler is chosen from the type it leaves in the
    // scratch record. If it fails, that record is not looked at.
    auto result = ReadItemXml (element, scratch);
    if (result.failed())
        return result;
    CBarItem* item = scratch.Item();
    if (const auto* ops = Family16Handler (item->type))
    {
        ops->ReadXml (*item, element);
        // Computed only after ReadXml, since the size may depend on what was read. It is kept
        // between the header size and the scratch capacity and rounded up to even, so 37 becomes
        // 38.
        const int computed = juce::jlimit ((int) kBarItemHeaderSize, (int) kMaxItemSize, ops->ComputeSize (*item));
        item->SetSize (std::min ((computed + 1) & ~1, (int) kMaxItemSize));
    }
    return result;
}

std::unique_ptr<juce::XmlElement> WriteFamily16ItemXml (const CScoreItem& item)
{
    const auto* ops = Family16Handler (item.type);
    if (ops == nullptr)
        return WriteItemXml (item);
    // WriteItemXml is not called on this path, so the element holds just what the handler's
    // WriteXml puts there.
    auto element = std::make_unique<juce::XmlElement> (ops->GetTypeName (item));
    ops->WriteXml (item, *element);
    return element;
}
} // namespace kantorel
