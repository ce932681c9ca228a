#pragma once
// After a note or rest is entered: with automatic note spacing on, the measure is spaced
// from its notes again (its width and beat chart) and its system takes the new widths.

namespace kantorel
{
class CScoreTask;

// Saves into the task what the respacing changes (the measures of the system, the cells
// of the measure and, with automatic wrapping, the systems and pages), then respaces
// measure `bar` and lays out its system. True when nothing was to do or all went well;
// false when a save or the spacing failed (the task's saves still undo what was done).
bool RespaceEnteredMeasure (CScoreTask& task, int bar);
} // namespace kantorel
