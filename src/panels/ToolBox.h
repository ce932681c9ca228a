#pragma once
// The tool palettes of the symbol page: a grid of symbol buttons per palette of the
// palette list. Choosing a button writes the tool state; applying one acts on the
// selection through the central dispatcher. The notes palette adds note entry and step
// input; the graphics, guitar, jazz and drums palettes add their menus.

#include "widgets/Button.h"
#include "widgets/LookAndFeel.h"
#include "widgets/Pane.h"

#include <array>

namespace kantorel
{
class CToolBox : public CPane
{
public:
    static constexpr int kMaxButtons = 64;

    CToolBox();

    // Set-up: palette id, button count, columns, initial button and position.
    void SetUpPalette (int paletteId, int buttons, int columns, int initial, juce::Point<int> position);
    void SetButtonMark (int index, bool on);
    bool ButtonMark (int index) const { return index >= 0 && index < buttonCount && marks[(size_t) index] != 0; }
    int ToolIdAt (int index) const { return index >= 0 && index < buttonCount ? tools[(size_t) index] : -1; }
    void SetToolId (int index, int toolId);
    // The button whose cell holds the point; -1 for none or an empty cell.
    int HitCell (juce::Point<int> point) const;

    int PaletteId() const { return paletteId; }
    int ChosenIndex() const { return chosenIndex; }
    int ChosenVariant() const { return chosenVariant; }
    int ButtonCount() const { return buttonCount; }
    // Takes another palette's chosen button as this one's, without its menus and without
    // writing the tool state (the quick symbols show the tool panel's choices).
    void CopyChoice (const CToolBox& from);
    int Columns() const { return columns; }

    virtual void PaintCell (juce::Graphics& g, int index);
    virtual void DrawCellImage (juce::Graphics& g, int x, int y, int index);
    virtual int PaletteHeight() const;
    virtual void SelectTool (int index);
    virtual void ApplyTool (int index);
    virtual int CellSize() const;
    virtual juce::Rectangle<int> UpdateSize();
    virtual void PublishTool();
    virtual void UpdateButtons() {}
    virtual void AddExtraControls() {}

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    bool copyMark = false; // a copy of a palette shown elsewhere
    bool compact = false;  // the graphic editor's note box

    // What the palette is drawn on, for the contrast of its glyphs (transparent: unknown).
    juce::Colour backdrop;

protected:
    // Moves the chosen mark and writes tool and variant into the tool state.
    void ChooseButton (int index);
    // Whether chosen cells are painted highlighted.
    bool ShowsChoice() const;

    int paletteId = -1;
    std::array<int, kMaxButtons> tools {};
    std::array<uint8_t, kMaxButtons> marks {};
    int chosenVariant = 0;
    int chosenIndex = 0;
    int buttonCount = 0, columns = 1, rows = 0, cellSize = 28;
    juce::Image image;
};

// The notes palette: note values, rests, dots, tuplet, grace note, accidentals and note
// heads, the last row's articulation, step-input and settings buttons, and the step
// pitch box.
class CNoteTools : public CToolBox
{
public:
    CNoteTools();

    int PaletteHeight() const override;
    void SelectTool (int index) override;
    void ApplyTool (int index) override;
    juce::Rectangle<int> UpdateSize() override;
    void UpdateButtons() override;
    void AddExtraControls() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    // Releases the accidental buttons (tool ids 23 to 32) and clears cautionary.
    void ReleaseAccidentalButtons();
    // Toggles step input; enabling empties the MIDI input and switches to insert mode.
    void EnableStepInput (bool on);
    // The articulation menu of the "Enable Articulation" button.
    void ChooseStepMark();
    // The text of the step pitch box.
    juce::String StepPitchText() const;

    // A button of the last row: its face, then its icon in the face's text colour.
    class CIconButton : public CButton
    {
    public:
        using CButton::CButton;
        std::function<void (juce::Graphics&, juce::Rectangle<float>)> drawIcon;
        void paintButton (juce::Graphics& g, bool over, bool down) override;
    };
    CIconButton articulationButton { "Enable Articulation" };
    CIconButton stepButton { "Enable Step Input" };
    CIconButton settingsButton { "Show Settings" };

private:
    int ButtonOfTool (int toolId) const;
};

// Graphics: tools 7 to 10 open the line style, thickness, opacity and arrow menus.
class CGrafTools : public CToolBox
{
public:
    void SelectTool (int index) override;
};

// Guitar: tools map to the item kinds 230 to 233 with their variants.
class CGuitarTools : public CToolBox
{
public:
    void SelectTool (int index) override;
    void PublishTool() override;
};

class CDrumTools : public CToolBox
{
public:
    void SelectTool (int index) override;
};

class CJazzTools : public CToolBox
{
public:
    void SelectTool (int index) override;
    void DrawCellImage (juce::Graphics& g, int x, int y, int index) override;
};

// The wavy-line menu's look: the base item without its text, then the text in the music
// font from x + 20 on the item's middle baseline.
class CWaveLF : public CLookAndFeel
{
public:
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
};

// One item of the grace-note kind menu: the kind's glyphs, the tick of the current kind,
// a highlighted background under the mouse.
class CGraceNotePane : public juce::PopupMenu::CustomComponent
{
public:
    explicit CGraceNotePane (int kind) : juce::PopupMenu::CustomComponent (true), kind (kind) {}
    void getIdealSize (int& w, int& h) override
    {
        w = 80;
        h = 24;
    }
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override { hover = true; repaint(); }
    void mouseExit (const juce::MouseEvent&) override { hover = false; repaint(); }
    const int kind;
    bool hover = false;
};

// The graphics menus' texts and the stored value of a thickness choice (0-11).
juce::StringArray LineThicknessItems();
int ThicknessOfChoice (int choice);
int ChoiceOfThickness (int thickness);
// The wavy-line menu: chooses a style 0-6 into the setting; true when chosen.
bool ChooseWave (int32_t& setting, juce::Component* target);
// The grace-note kind menu: true when a kind was chosen.
bool ChooseGraceKind (juce::Component* target);
// The glyph text of a grace-note kind (1: one glyph, k: U+E1F0 and k - 1 U+E1F2).
juce::String GraceKindGlyphs (int kind);

// Makes the palette that fits a palette id (the mixer has its own header).
std::unique_ptr<CToolBox> MakePalette (int paletteId);
} // namespace kantorel
