#pragma once
// A further answer of the page pane's staff-part test (CScore::FindStaffPartAt): the name
// area left of a staff, beside one of its sub-staves; the position's row is that
// sub-staff.

namespace kantorel
{
inline constexpr int kHitStaffName = 7;
} // namespace kantorel
