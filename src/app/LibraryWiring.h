#pragma once
// Connects the instrument library panel and the instrument picker to the track commands
// and the views: the picker behind the track commands' instrument choice and the Insert
// Track command, the library tree's double click, the page view's "InstrumentDrop" and
// the library panel toggle. Called once by WireStartup.

namespace kantorel
{
void InstallLibraryPanel();
} // namespace kantorel
