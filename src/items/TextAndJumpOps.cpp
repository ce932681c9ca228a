/*
 * Maps an item type code to its handler: one constant TItemOps instance per item class, picked by
 * a switch on each class's own kCode. Codes outside the switch give null, so a caller has to test
 * the result.
 */
#include "items/TextAndJumpOps.h"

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
// These have static storage duration and are constant-initialised, so the pointers handed out stay
// valid for the whole run and nobody frees them.
constexpr TItemOps<CPageText> kPageTextOps;
constexpr TItemOps<CSymbol> kSymbolOps;
constexpr TItemOps<CLyric> kLyricOps;
constexpr TItemOps<CText> kTextOps;
constexpr TItemOps<CMultiRest> kMultiRestOps;
constexpr TItemOps<CJumper> kJumperOps;
constexpr TItemOps<CTextJumper> kTextJumperOps;
constexpr TItemOps<CHitPoint> kHitPointOps;
} // namespace

const CItemOps* TextAndJumpOps (int code)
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

} // namespace kantorel
