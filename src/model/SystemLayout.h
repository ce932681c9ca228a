#pragma once
// What the system layout and breaking need of a measure's horizontal spacing: its
// minimum width and its time-signature width, in hundredths of a staff space.

namespace kantorel
{
class CBar;

int BarMinWidth (CBar& bar);
int BarMeterWidth (const CBar& bar);
} // namespace kantorel
