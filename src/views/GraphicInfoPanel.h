#pragma once
// The graphic editor's info panel: piano roll or staff view, the edit tool and draw shape,
// grid, quantize and triplets, the data type (and controller) of the data lane, the track
// combo, the note-value palette, the two options, the value scale beside the data lane,
// the clefs and keys of the staff view and the piano keys at its right edge.

#include "panels/ToolBox.h"
#include "views/PianoKeys.h"
#include "widgets/Pane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kantorel
{
class CGraphicEditor;
struct TToolState;

namespace GraphicEditor
{
// The lanes begin this far below the top of the info panel (the ruler's height).
constexpr int kLanesTop = 40;
} // namespace GraphicEditor

// The settings the lanes read, with their initial values.
struct TGraphicSettings
{
    static constexpr int kSelect = 0, kDraw = 1, kErase = 2, kFourth = 6;
    static constexpr int kSnapToGrid = 7;
    int tool = kSelect;
    int drawShape = 0;     // 0 free form, 1 straight line, 2 parabola, 3 random
    int dataType = 0;      // 0 velocity .. 6 channel pressure
    int controller = 7;
    int quantizeIndex = 3; // 0..6 1/1 .. 1/64, 7 snap to grid
    int gridIndex = 3;
    bool enableQuantize = false;
    bool triplets = false;
    bool pianoRoll = false;
    int rowHeight = 14; // 8..20
    int staffZoom = 11; // 8..20
    int staffSpace = 11;
    bool autoTranscribe = false;
    bool diamondHeads = false;
    int noteCell = 2; // the palette cell of the note value

    // Clocks of a step index 0..6: 1920 >> i.
    static int StepClocks (int index);
    int GetGridStep() const;
    int GetQuantizeStep() const;
    // The delta rounded to the snap step (sign kept) when quantize is on or snapping to
    // the grid; unchanged otherwise.
    int QuantizeDelta (int clocks) const;
    // The same, as if quantize were enabled.
    int SnapAlways (int clocks) const;
    // The duration index (0 breve .. 7) of the palette's note value.
    int NoteDurationIndex() const;
};

juce::String GetGridValueName (int index);
// A sign of a staff header's key signature: its index in the order of flats (B E A D G C F)
// or sharps (F C G D A E B).
struct TStaffHeaderSign
{
    int index = 0;
    bool sharp = false;
};
// The signs a key signature draws in the staff header (at most 7); their count. Keys
// outside the table are C major.
int StaffHeaderAccidentals (int key, TStaffHeaderSign* out);
// "Velocity" .. "Channel Pressure".
juce::String GetDataTypeName (int type);

// The info panel's note-value box: the program's notes palette, its first eight note
// values and the dots, tuplet, grace and accidental cells (tool ids 1 to 8, 18 to 26),
// drawn with the palette's images. The panel keeps which cells are on (its own note tool)
// and takes the clicks; the box only shows them.
class CGrNoteBox : public CNoteTools
{
public:
    static constexpr int kCells = 17, kColumns = 4;
    CGrNoteBox();
    int PaletteHeight() const override { return CToolBox::PaletteHeight(); }
    void paint (juce::Graphics& g) override { CToolBox::paint (g); }
};

class CGraphicInfo : public CPane
{
public:
    explicit CGraphicInfo (CGraphicEditor& editor);
    ~CGraphicInfo() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void buttonClicked (juce::Button* b) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // Stores the type (-1 keeps it), refills the combos and shows what the view kind needs.
    void SetDataType (int type);
    void SetDataTypeForItem (int itemType);
    void SetTool (int tool);
    // Makes palette cell 0..7 (whole note .. 128th) the note value.
    void SetNoteCell (int cell);
    // The program-wide edit tool changed: 1 and 2 are taken, anything else is select.
    void SyncToolButtons (int globalMode);
    // Palette keys; false when the key is not for this panel.
    bool HandleKey (const juce::KeyPress& key);
    // The note tool record the lanes insert with.
    TToolState GetInsertToolState() const;
    // The view kind (the editor lays out its lanes).
    void SetPianoRoll (bool piano);
    void SetPositionText (const juce::String& text) { positionText = text; repaint (104, 3, 71, 21); }
    void SetValueText (const juce::String& text) { valueText = text; repaint (104, 16, 71, 21); }
    const juce::String& GetPositionText() const { return positionText; }
    const juce::String& GetValueText() const { return valueText; }
    // Menus run through these (tests answer them); the id chosen, 0 when dismissed.
    std::function<int (juce::PopupMenu&, juce::Point<int> screen)> showMenu;
    int RunMenu (juce::PopupMenu& menu, juce::Point<int> at);
    // Menu choices as the menus give them.
    void ChooseGrid (int id);
    void ChooseQuantize (int id);
    void ChooseDataType (int id);
    void ChooseShape (int id);

    TGraphicSettings settings;
    CGraphicPianoKeys keys;
    std::array<std::unique_ptr<juce::TextButton>, 4> toolButtons;
    juce::ComboBox trackCombo, controllerCombo;
    juce::TextButton dataTypeButton;
    juce::ToggleButton autoTranscribeBox { "Auto-transcribe edits" }, diamondBox { "Diamond note heads" };
    static constexpr int kPaletteCells = CGrNoteBox::kCells, kPaletteTop = 104;
    CGrNoteBox noteBox;
    // The palette's cell at a point of the panel; -1 outside.
    int PaletteCellAt (juce::Point<int> p) const;
    int PaletteBottom() const;
    static constexpr int kWidth = 262;
    // The column right of the controls beside a lane, where the piano keys stand over the
    // piano roll: the staff view's clefs and keys and the data lane's value scale are drawn
    // only there.
    juce::Rectangle<int> LaneColumn (const juce::Component& lane) const;

private:
    CGraphicEditor& editor;
    juce::String positionText { "1:1:000" }, valueText { "C3" };
    std::array<bool, kPaletteCells> cellOn {};
    void PaintValueScale (juce::Graphics& g);
    void PaintStaffHeader (juce::Graphics& g);
    void LightTool (int tool);
    // The note box shows the cells that are on.
    void ShowCells();
};
} // namespace kantorel
