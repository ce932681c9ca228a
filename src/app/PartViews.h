#pragma once
// The views of a score's extracted parts: the layout panel's parts list and the
// transport bar's parts menu show a part, or the full score, in the views of the open
// document that holds the full score.

namespace kantorel
{
class CScore;
struct TShownScore;

// Shows part `part` of the full score (-1 the full score, freeing the part documents);
// rebuild makes the part's document anew. False when it could not be shown.
bool ShowPartView (CScore& full, int part, bool rebuild);
// The score/parts toggle: from a part to the full score, from the full score to the part
// that holds the current track (when it has more than one part); whether a part is shown.
bool ToggleScoreParts (TShownScore& shown);
// Start-up: the layout panel's and the transport bar's hooks for it.
void InstallPartViews();
} // namespace kantorel
