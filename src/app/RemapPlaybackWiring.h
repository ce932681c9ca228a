#pragma once
// Start-up wiring of the remap of playback: the edit task's hooks from the playback and
// audio floors, and the removal of plug-in nodes that freed tasks leave orphaned.

namespace kantorel
{
void InstallRemapPlayback();
// Removes the node from the graph (one of the engine's live graphs) unless a routing unit
// of that graph uses it as a source; its editor windows close first. Nothing for a graph
// that is gone or without an engine.
void RemoveOrphanNodeIfUnused (const void* graph, int node);
} // namespace kantorel
