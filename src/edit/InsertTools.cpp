/*
 * Translates palette tools into commands and carries out the gesture of the spanner tools. The two
 * lookup functions return a command with its parameter, or command 0 when the tool does not act
 * that way. CSpannerTool stores such a pair in the release fields of its drag-select base; at the
 * release a band is left to the base, while a click selects the pressed note itself.
 */
#include "edit/InsertTools.h"

#include "edit/EditState.h"
#include "edit/PagePane.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <cstdlib>

namespace kantorel
{
TSpannerToolCommand SpannerToolCommand (int tool)
{
    switch (tool)
    {
        case 2:
        case 3: return { cmd::Slur, 0 };
        case 6: return { cmd::Triplet, -1 };
        case 7: return { cmd::Tuplet, -1 };
        case 10:
        case 11:
        // The pedal commands must have consecutive ids in the order of the tools: tool 11 gives
        // FirstPedal + 1.
        case 12: return { cmd::FirstPedal + tool - 10, -1 };
        case 13: return { cmd::AddParentheses, 0 };
        case 15: return { cmd::AddParentheses, 1 };
        case 16: return { cmd::AddParentheses, 2 };
        default: return {};
    }
}

TPaletteClick PaletteClickCommand (int palette, int tool, int variant)
{
    switch (palette)
    {
        case kPaletteGroups:
            if (variant == 0)
                return { 0x2572, -1 }; // dotted tie
            if (variant == 4)
                return { cmd::Glissando, -1 };
            if (variant == 5)
                return { cmd::GlissandoWavy, -1 };
            return {};
        case kPaletteDrums:
            // Grace note, then ghost note and the six attachments.
            if (variant == 0)
                return { cmd::DrumMark, 0 };
            // Variants 1 to 7 map onto seven consecutive ids, so variant 1 gives FirstDrumMark
            // itself and variant 7 gives FirstDrumMark + 6.
            if (variant >= 1 && variant <= 7)
                return { cmd::FirstDrumMark + variant - 1, 0 };
            return {};
        case kPaletteGuitar:
            // Barre at fret number and continue until: "Edit Barre" adds a barre of kind 0
            // or 1 over the note, through the barre dialog.
            if (tool == 25 || tool == 26)
                return { cmd::EditBarre, tool == 25 ? 0 : 1 };
            return {};
        default: return {};
    }
}

bool IsSymbolTextTool (int palette, int code)
{
    return palette == kPaletteGraphics && code == 250;
}

CSpannerTool::CSpannerTool (TSpannerToolCommand command, CBarItem* pressedNote) : note (pressedNote)
{
    // These fields are inherited, so they are set in the body; a member initialiser list cannot
    // name them.
    releaseCommand = command.id;
    releaseParam = command.param;
}

void CSpannerTool::OnRelease (TGesture& g)
{
    const auto d = g.current - g.start;
    // Movement under 3 pixels on both axes still counts as a click: (2, -2) is a click, (3, 0) is
    // a band.
    const bool click = std::abs (d.x) < 3 && std::abs (d.y) < 3;
    if (! click || score == nullptr)
    {
        CDragSelect::OnRelease (g);
        return;
    }
    // A click replaces the selection rather than adding to it, and on its own does not count as a
    // change to the score.
    SetChanged (false);
    score->GetSelection().DeselectAll();
    const auto& at = EditState().pressPos;
    auto* cell = score->GetTrkBar (at.track, at.bar);
    // The note pointer dates from the press, so it must be found in the cell's buffer before its
    // type is read; the order of these tests matters. If it is not found, the selection stays
    // empty.
    if (note != nullptr && cell != nullptr && cell->Items().Contains (note) && note->type == ItemType::kNote)
        score->GetSelection().ExtendBounds (*note, -1, cell);
    if (g.pane != nullptr)
        g.pane->repaint();
}
} // namespace kantorel
