#pragma once
// The palettes standing in one column, in the order of the palette list: the tool panel
// shows this until its symbol page with the palette container exists. It is the palette
// host of the palette commands while it lives.

#include "panels/PaletteCommands.h"
#include "panels/ToolBox.h"
#include "widgets/ToolState.h"

#include <memory>
#include <vector>

namespace kantorel
{
class CMixerTools;
class CNoteTools;

class CPaletteColumn : public CPane, public IPaletteHost
{
public:
    CPaletteColumn();
    ~CPaletteColumn() override;

    CToolBox* BringForward (int paletteId) override;
    CToolBox* FindPalette (int paletteId) override;
    int ShownKind() const override { return shownKind; }

    CNoteTools* Notes();
    CMixerTools* MixerPalette();
    void RefreshMixerPalette();
    // Height of the column at its width.
    int ColumnHeight() const;
    void resized() override;

    std::vector<std::unique_ptr<CToolBox>> palettes; // in palette-list order

private:
    int shownKind = kPaletteNotes;
};

// The button count and columns of each palette id.
int PaletteButtonCount (int paletteId);
} // namespace kantorel
