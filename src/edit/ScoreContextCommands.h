#pragma once
// Commands on the score from the side panels: the chord library's Change Chord, which gives
// the selected chord frame of the current cell a frame of the library, the text fonts, and
// the video window's hit point marker.

#include "settings/FontDesc.h"

namespace kantorel
{
class CScore;

// The score's font slot of a text kind: 0 measure, 1 system, 2 rehearsal, 3 page texts,
// 6 lyrics; -1 for other kinds.
int TextKindFontSlot (int kind);

// Gives every text of a kind (0 measure, 1 system, 2 rehearsal, 3 page; 6 lyrics) in the
// page items, the measures and every cell the font, only the selected ones while items
// are selected, as the step "Change Text Font" ("Change Lyric Font"), and makes it the
// score's font of the kind. False when no item changed (no step is left then).
bool ChangeTextFont (CScore& score, int kind, const TFontDesc& font);

// Copies library frame n into the first selected chord frame of the current cell, with
// exactly one cell selected, as the step "Change Chord". False, nothing changed, for an
// index outside the library (the frame view sends -1 for an empty cell), without exactly
// one selected cell or without a selected frame there. The frame is spelled as asked (the
// chord page's spelling), not as it was before.
bool ApplyChordToScore (CScore& score, int n, bool flatRoot, bool flatBass);

inline constexpr const char* kSetHitPointName = "Set Hit Point";

// Adds a video hit point standing for the video time `seconds` at the current clock and
// slot of the shown score, named "Hit" and its number (the count of hit points before it
// plus one), to the full score's list, as one undo step "Set Hit Point" of the full
// score, which is marked changed. The caller refreshes the views. False without measures
// or tracks, or when the step cannot be made (the score is then as it was).
bool SetHitPoint (CScore& shown, double seconds);
} // namespace kantorel
