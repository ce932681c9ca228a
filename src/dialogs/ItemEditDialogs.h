#pragma once
// The item dialogs of the dialogs floor at start-up: their tasks' slots (barre, glissando,
// repeat, navigation marker, playback), the tuplet dialog behind the edit floor's and the
// palettes' hooks, the hit point editor of a measure's double click and the editors of a
// page's title blocks, headers and footers.

#include "edit/ItemDialogs.h"

namespace kantorel
{
void InstallItemEditDialogs (const TItemDialogServices& services);
} // namespace kantorel
