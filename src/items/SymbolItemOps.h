#pragma once
// Handlers of the clef, MIDI data, beat chart, key signature, tempo, part alteration and
// line break kinds. The type-code dispatch (ItemOps) takes SymbolItemOps(code) for the
// codes it answers; SymbolOpsOf gives the handler of a code with that choice already made,
// for code that must reach these kinds' operations.

#include "items/BeatChart.h"
#include "items/Clef.h"
#include "items/Data.h"
#include "items/ItemAltered.h"
#include "items/ItemOps.h"
#include "items/KeySig.h"
#include "items/LineBreak.h"
#include "items/Tempo.h"

namespace kantorel
{
inline constexpr TItemOps<CClef> kClefOps;
inline constexpr TItemOps<CData> kDataOps;
inline constexpr TItemOps<CBeatChart> kBeatChartOps;
inline constexpr TItemOps<CKeySig> kKeySigOps;
inline constexpr TItemOps<CTempo> kTempoOps;
inline constexpr TItemOps<CItemAltered> kItemAlteredOps;
inline constexpr TItemOps<CLineBreak> kLineBreakOps;

// The handler of one of these kinds, or null for every other code.
constexpr const CItemOps* SymbolItemOps (int code)
{
    switch (code)
    {
        case CBeatChart::kType:
            return &kBeatChartOps;
        case CClef::kType:
            return &kClefOps;
        case CKeySig::kType:
            return &kKeySigOps;
        case CTempo::kType:
            return &kTempoOps;
        case CItemAltered::kType:
            return &kItemAlteredOps;
        case CLineBreak::kType:
            return &kLineBreakOps;
        default:
            return code >= CData::kAfterTouch && code <= 175 ? &kDataOps : nullptr;
    }
}

inline const CItemOps& SymbolOpsOf (int code)
{
    const CItemOps* ops = SymbolItemOps (code);
    return ops != nullptr ? *ops : ItemOps (code);
}
} // namespace kantorel
