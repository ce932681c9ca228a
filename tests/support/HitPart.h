#pragma once
// The part a hit test met, as tests compare it: kNoHit when the test met nothing.

#include "items/Hit.h"

#include <climits>

namespace kantorel::test
{
constexpr int kNoHit = INT_MIN;

inline int HitPart (const THit& hit)
{
    return hit.met ? hit.part : kNoHit;
}
} // namespace kantorel::test
