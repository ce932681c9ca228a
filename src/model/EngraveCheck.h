#pragma once
// The engraving check of a laid-out score: every page drawn for output through a
// recording context, with its systems and the pieces that must not meet.

#include "render/DrawRecord.h"

#include <string>
#include <vector>

namespace kantorel
{
class CScore;

struct TEngraveReport
{
    int pages = 0;
    std::vector<int> systemsPerPage;
    std::vector<TOverlap> overlaps; // pages 1-based
    int Count (EDrawKind first, EDrawKind second = EDrawKind::other) const;
};

// Checks every page of a laid-out score (drawn at 150 dots per inch).
TEngraveReport CheckEngraving (CScore& score);

// The report as one JSON object: pages, systems per page, each overlap with its page,
// measure, kinds, what it is and its box (in drawing units at the check's resolution), and
// the total.
std::string EngraveJson (const TEngraveReport& report);
} // namespace kantorel
