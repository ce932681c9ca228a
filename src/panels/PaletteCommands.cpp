#include "panels/PaletteCommands.h"

#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/MixerTools.h"
#include "panels/StepInput.h"
#include "panels/ToolBox.h"
#include "widgets/ToolState.h"
#include "widgets/ToolStateTables.h"

namespace kantorel
{
void PanelState::Reset()
{
    auto* poll = stepPoll;
    *this = PanelState();
    stepPoll = poll;
    StepInputServices() = StepServices();
}

PanelState& Panels()
{
    static PanelState state;
    return state;
}

void StartEntryPage (int palette, int tool, int variant)
{
    auto& tools = ToolState();
    tools.tool = tool;
    tools.variant = variant;
    SetEditTool (kModeInsert, -1);
    if (auto& open = Panels().services.openToolPanel)
        open();
    tools.palette = palette;
}

CScore* PanelScore()
{
    return Model().shownScore;
}

bool ScoreHasSelection()
{
    auto& services = ToolState().services;
    if (services.scoreHasSelection)
        return services.scoreHasSelection();
    const auto* score = PanelScore();
    return score != nullptr && (score->GetSelection().lastTrack >= 0 || score->GetSelection().itemCount > 0);
}

void ActivatePaletteKind (int kind)
{
    auto& t = ToolState();
    auto& p = Panels();
    SetEditTool (kModeInsert, -1);
    if (p.services.openToolPanel)
        p.services.openToolPanel();
    t.palette = kind;
    const int tab = kind == kEntryText ? 1 : kind == kEntryLyrics ? 3 : kind == kEntryChords ? 2 : 0;
    t.panelTab = tab;
    if (p.services.showToolTab)
        p.services.showToolTab (tab);
    const bool dynamics = t.mode == kModeInsert && t.panelTab == 0 && t.palette == kPaletteDynamics;
    if (dynamics != p.dynamicsInsertion)
    {
        p.dynamicsInsertion = dynamics;
        if (p.services.repaintMainView)
            p.services.repaintMainView();
    }
}

CToolBox* ShowPaletteTool (int kind, int row)
{
    auto* host = Panels().host;
    if (kind == kPaletteMixer || host == nullptr)
        return nullptr;
    auto* palette = host->BringForward (kind);
    if (palette == nullptr)
        return nullptr;
    if (row != -1 && row >= 0 && row < palette->ButtonCount())
    {
        palette->SelectTool (row);
        ActivatePaletteKind (palette->PaletteId());
    }
    return palette;
}

void SetStepInputMark (int articulationId)
{
    auto& t = ToolState();
    if (articulationId < 0)
        t.stepMarkOn = 0;
    else
    {
        t.stepMarkOn = 1;
        t.stepMark = articulationId;
    }
    if (auto* host = Panels().host)
        if (auto* notes = host->FindPalette (kPaletteNotes))
            notes->repaint();
}

void RunPaletteCommand (int id)
{
    const int palette = PaletteOfCommand (id);
    if (palette < 0)
        return;
    auto& t = ToolState();
    if (PanelScore() != nullptr && ScoreHasSelection())
    {
        if (t.services.dispatch)
            t.services.dispatch (id, -1);
        return;
    }
    const int row = id & 0xFF;
    if (palette == kPaletteArticulations)
    {
        if (!t.stepInputEnabled)
        {
            ShowPaletteTool (palette, row);
            return;
        }
        if ((row == 0 && t.stepMarkOn && t.stepMark == 16) || (row == 9 && t.stepMarkOn && t.stepMark == 25))
        {
            SetStepInputMark (-1);
            return;
        }
        if (row < ToolNameTables (kTableArticulations).count)
        {
            int type = row, variant = 0;
            PaletteSymbolOf (id, type, variant);
            SetStepInputMark (type);
        }
        return;
    }
    // The notes table's rows from 9 on (dots, tuplet, grace, accidentals, heads) are the
    // buttons nine places on, past the rests.
    if (palette == kPaletteNotes && row >= 9)
    {
        if (row >= ToolNameTables (kTableNotes).count)
            return;
        ShowPaletteTool (palette, row + 9);
        return;
    }
    ShowPaletteTool (palette, row);
}

void InstallToolPanels (std::function<void (int id, int param)> dispatch)
{
    ToolState().services.dispatch = std::move (dispatch);
    InstallMixerPalette();
}
} // namespace kantorel
