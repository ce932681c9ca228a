/*
 * Maps the type codes of six item classes to one constant handler object each; the objects live as
 * long as the program, so the returned pointers need no release.
 */
#include "items/ChordAndDynamicOps.h"

#include "items/Chord.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/Suffix.h"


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

bool IsChordOrDynamicCode (int code)
{
    // These numbers repeat the kType values in the switch of ChordAndDynamicOps; a class added
    // there needs its code here too.
    return code == 14 || code == 17 || code == 19 || code == 20 || code == 37 || code == 40;
}

const CItemOps* ChordAndDynamicOps (int code)
{
    switch (code)
    {
        case CSuffix::kType:
            return &kSuffixOps;
        case CChord::kType:
            return &kChordOps;
        case CHairpin::kType:
            return &kHairpinOps;
        case CDynamic::kType:
            return &kDynamicOps;
        case CExpression::kType:
            return &kExpressionOps;
        case CGuitarFrame::kType:
            return &kGuitarFrameOps;
        default:
            // Null tells the caller that the code belongs to another family.
            return nullptr;
    }
}

} // namespace kantorel
