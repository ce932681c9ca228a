#pragma once
// The plug-in states that older score files carry: given to the plug-in nodes of the
// current graph in the plug-in's own form.

namespace kantorel
{
// Fills PlaybackServices().setPluginState (files/PlaybackServices.h) at start-up.
void InstallLegacyPluginState();
} // namespace kantorel
