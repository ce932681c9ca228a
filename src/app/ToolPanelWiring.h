#pragma once
// Start-up wiring of the tool panel's pages: the page view's drops, text-kind and
// insertion hooks, the pages' services, and the commands that save the palette state and
// open the quick symbols.

namespace kantorel
{
struct TKeyStrokeAction;

void InstallToolPanelPages();
// Enters what a key stroke of the palette key-stroke dialog names at the shown score's
// current position: a palette command, or a library expression as one "Insert
// Expression" step (an index past the library enters nothing).
void EnterKeyStrokeSymbol (const TKeyStrokeAction& action);
} // namespace kantorel
