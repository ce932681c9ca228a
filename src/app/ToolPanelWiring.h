#pragma once
// Start-up wiring of the tool panel's pages: the page view's drops, text-kind and
// insertion hooks, the pages' services, and the commands that save the palette state and
// open the quick symbols.

namespace kantorel
{
void InstallToolPanelPages();
} // namespace kantorel
