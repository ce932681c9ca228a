#include "panels/PaletteColumn.h"

#include "panels/MixerTools.h"
#include "panels/PaletteGlyphs.h"
#include "widgets/ToolState.h"
#include "widgets/ToolStateTables.h"

namespace kantorel
{
int PaletteButtonCount (int id)
{
    switch (id)
    {
        case kPaletteNotes: return 36;
        case kPaletteDrums: return 8;
        case kPaletteMixer: return 1;
        default:
            if (const auto* table = ToolTableOfPalette (id))
                return table->count;
            return 0;
    }
}

namespace
{
constexpr int kColumns = 9;
}

CPaletteColumn::CPaletteColumn()
{
    int y = 0;
    for (const auto& row : ToolPaletteTable)
    {
        auto palette = MakePalette (row.id);
        const int initial = row.id == kPaletteNotes ? 3 : 0;
        palette->SetUpPalette (row.id, PaletteButtonCount (row.id), kColumns, initial, {0, y});
        if (row.id == kPaletteMixer)
            palette->setSize (kColumns * palette->CellSize(), palette->PaletteHeight());
        palette->backdrop = juce::Colour (kPaletteSectionBody);
        palette->UpdateSize();
        y += palette->getHeight() + 4;
        addAndMakeVisible (*palette);
        palettes.push_back (std::move (palette));
    }
    setSize (kColumns * palettes[1]->CellSize(), y);
    Panels().host = this;
}

CPaletteColumn::~CPaletteColumn()
{
    if (Panels().host == this)
        Panels().host = nullptr;
}

CToolBox* CPaletteColumn::FindPalette (int id)
{
    for (auto& p : palettes)
        if (p->PaletteId() == id)
            return p.get();
    return nullptr;
}

CToolBox* CPaletteColumn::BringForward (int id)
{
    auto* palette = FindPalette (id);
    if (palette == nullptr || id == kPaletteMixer)
        return palette;
    if (shownKind != id)
    {
        if (auto* old = FindPalette (shownKind))
            old->repaint();
        shownKind = id;
    }
    palette->repaint();
    return palette;
}

CNoteTools* CPaletteColumn::Notes()
{
    return dynamic_cast<CNoteTools*> (FindPalette (kPaletteNotes));
}

CMixerTools* CPaletteColumn::MixerPalette()
{
    return dynamic_cast<CMixerTools*> (FindPalette (kPaletteMixer));
}

void CPaletteColumn::RefreshMixerPalette()
{
    if (auto* m = MixerPalette())
    {
        m->Refresh();
        m->repaint();
    }
}

int CPaletteColumn::ColumnHeight() const
{
    int y = 0;
    for (const auto& p : palettes)
        y += p->getHeight() + 4;
    return y;
}

void CPaletteColumn::resized()
{
    int y = 0;
    for (auto& p : palettes)
    {
        p->setTopLeftPosition (0, y);
        y += p->getHeight() + 4;
    }
}
} // namespace kantorel
