/*
 * Runs the panel at the left of the graphic editor and keeps the editing choices that the lanes
 * read, such as tool, note cell, grid, quantize and data type. Clicks, menus and keys end in small
 * choose or set methods that change the settings and then repaint. SetDataType is the central
 * refresh: it rebuilds the combos from the current score, switches the lanes and lays the panel
 * out again. Painting reads the lanes' geometry, so the key column, value scale and staff header
 * line up with the lanes beside them.
 */
#include "views/GraphicInfoPanel.h"

#include "items/Pitch.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "platform/Fonts.h"
#include "render/MusicGlyphs.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "widgets/ComboFillers.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"
#include "widgets/ToolbarIcons.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
// Each index halves the step, from 1920 clocks at 0 to 30 at 6; index 2, named 1/4, gives 1920 >>
// 2 = 480. An index outside the range is clamped, so the shift can't be negative or run down to
// zero.
int TGraphicSettings::StepClocks (int index)
{
    return 1920 >> std::clamp (index, 0, 6);
}

// Triplets shorten the step to two thirds: 480 becomes 320. The division is exact for every step,
// as even the smallest, 30, gives 20.
int TGraphicSettings::GetGridStep() const
{
    const int s = StepClocks (gridIndex);
    return triplets ? s * 2 / 3 : s;
}

// Snap to grid borrows the grid's step, triplets included, while a quantize value of its own
// ignores the triplet setting.
int TGraphicSettings::GetQuantizeStep() const
{
    return quantizeIndex == kSnapToGrid ? GetGridStep() : StepClocks (quantizeIndex);
}

// Rounds to the nearest multiple of the step, with an exact half going towards zero. With a step
// of 480, 240 gives 479 - 479 = 0, while 241 gives 480. The sign is taken off first and put back
// last, so moves left and right round alike: -300 gives -480.
int TGraphicSettings::SnapAlways (int d) const
{
    const int s = std::max (1, GetQuantizeStep());
    const int a = std::abs (d);
    const int v = (s / 2 + a - 1) - ((s / 2 + a - 1) % s);
    return d < 0 ? -v : v;
}

// With a quantize value of its own the move is snapped just while quantizing is enabled. Snap to
// grid ignores that switch and snaps in either case.
int TGraphicSettings::QuantizeDelta (int d) const
{
    if (quantizeIndex != kSnapToGrid && ! enableQuantize)
        return d;
    return SnapAlways (d);
}

int TGraphicSettings::NoteDurationIndex() const
{
    // Cells 0..7 are the whole note to the 128th; the others keep the last value.
    return std::clamp (noteCell < 8 ? noteCell + 1 : 3, 0, 8);
}

// Shares index and clamp with StepClocks, so name and length stay in step: index 4 is "1/16" and
// 120 clocks. Test for kSnapToGrid before calling, as the clamp would turn any index into one of
// the seven values.
juce::String GetGridValueName (int index)
{
    static const char* names[] = {"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"};
    return names[std::clamp (index, 0, 6)];
}

juce::String GetDataTypeName (int type)
{
    static const char* names[] = {"Velocity", "Controller", "Pitch Bend", "Prg Change", "Tempo", "After Touch",
                                  "Channel Pressure"};
    return names[std::clamp (type, 0, 6)];
}

namespace
{
const char* kToolNames[] = {"Select", "Draw", "Erase", "Tool"};
const char* kToolFaces[] = {"S", "D", "E", "4"};
// The tool faces' icon codes: select, draw, erase and the fourth tool.
constexpr int kToolIcons[] = {0x2600, 0x2601, 0x2602, 0x2603};

// A tool button whose face is the program's tool icon; a code without an icon keeps the
// button's text.
class CToolFaceButton : public juce::TextButton
{
public:
    // The text is handed to the base class as well as the icon code, because it is the fallback
    // face when no icon can be drawn.
    CToolFaceButton (const juce::String& text, int code) : juce::TextButton (text), icon (code) {}
    void paintButton (juce::Graphics& g, bool over, bool down) override
    {
        auto& lf = getLookAndFeel();
        lf.drawButtonBackground (g, *this, findColour (getToggleState() ? buttonOnColourId : buttonColourId), over, down);
        const auto ink = findColour (getToggleState() ? textColourOnId : textColourOffId);
        if (! DrawToolbarIcon (g, icon, getLocalBounds().toFloat(), ink))
            lf.drawButtonText (g, *this, over, down);
    }

private:
    int icon = 0;
};
} // namespace

// The box shows cells but takes no clicks: turning off mouse interception lets them fall through
// to the panel, whose mouseDown finds the cell through PaletteCellAt and keeps the state in
// cellOn.
CGrNoteBox::CGrNoteBox()
{
    SetUpPalette (kPaletteNotes, kCells, kColumns, 2, {4, CGraphicInfo::kPaletteTop});
    for (int i = 0; i < kCells; ++i)
        SetToolId (i, i < 8 ? i + 1 : i + 10);
    // Always showing its choice; no step input or settings buttons of its own.
    compact = true;
    for (auto* b : {&articulationButton, &stepButton, &settingsButton})
        b->setVisible (false);
    UpdateSize();
    articulationButton.setVisible (false);
    setInterceptsMouseClicks (false, false);
}

// The editor declares this panel before its window and viewport, so neither is built yet when this
// runs. Nothing here may reach them, which rules out calling SetDataType or resized; combos and
// lanes get their state from a later SetDataType.
CGraphicInfo::CGraphicInfo (CGraphicEditor& e) : keys (e), editor (e)
{
    setName ("Graphic Info");
    for (int i = 0; i < 4; ++i)
    {
        toolButtons[(size_t) i] = std::make_unique<CToolFaceButton> (kToolFaces[i], kToolIcons[i]);
        auto& b = *toolButtons[(size_t) i];
        b.setTooltip (kToolNames[i]);
        // A click must not flip the button by itself. The lit state is set by LightTool from the
        // chosen tool, so it also stays right when the tool is changed from elsewhere.
        b.setClickingTogglesState (false);
        b.setRadioGroupId (0);
        b.addListener (this);
        b.setBounds (4 + 29 * i, 70, 30, 30);
        addAndMakeVisible (b);
    }
    LightTool (settings.tool);
    trackCombo.addListener (this);
    trackCombo.setBounds (4, 46, 170, 20);
    addAndMakeVisible (trackCombo);
    autoTranscribeBox.addListener (this);
    diamondBox.addListener (this);
    addAndMakeVisible (autoTranscribeBox);
    addChildComponent (diamondBox);
    dataTypeButton.setButtonText (GetDataTypeName (settings.dataType));
    dataTypeButton.setTooltip ("Choose data type to edit");
    dataTypeButton.addListener (this);
    addAndMakeVisible (dataTypeButton);
    controllerCombo.setTooltip ("Choose controller type to edit");
    controllerCombo.addListener (this);
    addChildComponent (controllerCombo);
    addChildComponent (keys);
    addAndMakeVisible (noteBox);
    cellOn[(size_t) settings.noteCell] = true;
    ShowCells();
}

// Copies cellOn to the box's marks. Call it after each change to cellOn, since the box does not
// look at the array itself.
void CGraphicInfo::ShowCells()
{
    for (int i = 0; i < kPaletteCells; ++i)
        noteBox.SetButtonMark (i, cellOn[(size_t) i]);
}

CGraphicInfo::~CGraphicInfo()
{
    for (auto& b : toolButtons)
        b->removeListener (this);
}

int CGraphicInfo::PaletteBottom() const
{
    return noteBox.getBottom();
}

// Takes a point in panel coordinates and moves it into the box's own before asking for the cell.
// The result is -1 outside the box and for numbers from kPaletteCells up, so a result of 0 or more
// is a valid index into cellOn.
int CGraphicInfo::PaletteCellAt (juce::Point<int> p) const
{
    if (! noteBox.getBounds().contains (p))
        return -1;
    const int cell = noteBox.HitCell (p - noteBox.getPosition());
    return cell < kPaletteCells ? cell : -1;
}

// The controls below the palette hang from its bottom edge, so a change of its height moves them
// all. The key column takes its height from the piano viewport, which must therefore be laid out
// before this runs.
void CGraphicInfo::resized()
{
    const int n = PaletteBottom();
    autoTranscribeBox.setBounds (6, n + 10, 168, 16);
    diamondBox.setBounds (6, n + 30, 168, 16);
    dataTypeButton.setBounds (4, n + 54, 170, 20);
    controllerCombo.setBounds (4, n + 74, 170, 20);
    keys.setBounds (getWidth() - 82, GraphicEditor::kLanesTop, 80, editor.window.pianoViewport.getHeight());
}

void CGraphicInfo::LightTool (int tool)
{
    // Tool 6 (the fourth button) lights no button.
    for (int i = 0; i < 4; ++i)
        toolButtons[(size_t) i]->setToggleState (tool == i && tool != 3, juce::dontSendNotification);
}

void CGraphicInfo::SetTool (int tool)
{
    settings.tool = tool;
    LightTool (tool);
}

// Cells 0 to 7 exclude each other, so the whole group is cleared before one is lit. Other numbers
// change nothing; the cells from 8 up are independent switches, handled in mouseDown and
// HandleKey.
void CGraphicInfo::SetNoteCell (int cell)
{
    if (cell < 0 || cell >= 8)
        return;
    for (int i = 0; i < 8; ++i)
        cellOn[(size_t) i] = false;
    settings.noteCell = cell;
    cellOn[(size_t) cell] = true;
    ShowCells();
    repaint();
}

// Modes 1 and 2 map to the buttons of the same number and any other mode falls back to Select.
// Calling this while the fourth tool is chosen therefore ends that choice.
void CGraphicInfo::SyncToolButtons (int mode)
{
    SetTool (mode == 1 || mode == 2 ? mode : 0);
}

// Returns the chosen item's id, or 0 when the menu is dismissed. The Choose methods take 0 as no
// choice and leave the settings alone. A showMenu function, if set, answers in place of the real
// menu.
int CGraphicInfo::RunMenu (juce::PopupMenu& menu, juce::Point<int> at)
{
    if (showMenu)
        return showMenu (menu, at);
    return menu.showMenu (juce::PopupMenu::Options().withTargetScreenArea ({at.x, at.y, 1, 1}));
}

// Ids 1 to 7 are the grid values plus one, since 0 is kept for a dismissed menu; 8 flips triplets
// and leaves the value as it is. The lanes are repainted because their grid depends on both.
void CGraphicInfo::ChooseGrid (int id)
{
    if (id >= 1 && id <= 7)
        settings.gridIndex = id - 1;
    else if (id == 8)
        settings.triplets = ! settings.triplets;
    else
        return;
    editor.window.RepaintAll();
    repaint();
}

void CGraphicInfo::ChooseQuantize (int id)
{
    if (id >= 1 && id <= 7)
        settings.quantizeIndex = id - 1;
    else if (id == 8)
        settings.quantizeIndex = TGraphicSettings::kSnapToGrid;
    else if (id == 9)
        settings.enableQuantize = ! settings.enableQuantize;
    else
        return;
    editor.window.RepaintAll();
    repaint();
}

void CGraphicInfo::ChooseShape (int id)
{
    if (id >= 1 && id <= 4)
        settings.drawShape = id - 1;
}

// Two id ranges share one menu: 1 to 7 are data types plus one, and ids above 1000 are
// controllers. Controller 7 has combo id 8 and so menu id 1008, and 1008 - 1001 gives 7 again.
// Picking a controller also switches the data type to 1, so the choice is shown at once.
void CGraphicInfo::ChooseDataType (int id)
{
    if (id >= 1 && id <= 7)
        settings.dataType = id - 1;
    else if (id > 1000)
    {
        settings.controller = std::clamp (id - 1001, 0, 127);
        settings.dataType = 1;
    }
    else
        return;
    // The setting is already stored, so -1 asks for a refresh alone. That refresh returns early
    // without a score or tracks, which is why the button's text is set here as well.
    SetDataType (-1);
    dataTypeButton.setButtonText (GetDataTypeName (settings.dataType));
}

// Tests the palette first, then the grid and quantize box at the top right, then the view switch
// at the top left. Each box is split at y = 20 into an upper and a lower choice, matching the
// halves drawn in paint.
void CGraphicInfo::mouseDown (const juce::MouseEvent& e)
{
    const int x = e.x, y = e.y;
    const int cell = PaletteCellAt (e.getPosition());
    if (cell >= 0)
    {
        if (cell < 8)
        {
            for (int i = 0; i < 8; ++i)
                cellOn[(size_t) i] = false;
            settings.noteCell = cell;
        }
        // A note value stays lit when clicked again, while a cell from 8 up flips with each click.
        cellOn[(size_t) cell] = cell < 8 ? true : ! cellOn[(size_t) cell];
        ShowCells();
        repaint();
        return;
    }
    if (x >= 100 && x > getWidth() - 80 && y < 40)
    {
        juce::PopupMenu menu;
        const auto at = localPointToGlobal (juce::Point<int> (getWidth() - 80, y < 20 ? 20 : 40));
        if (y < 20)
        {
            for (int i = 0; i < 7; ++i)
                menu.addItem (i + 1, GetGridValueName (i), true, settings.gridIndex == i);
            menu.addItem (8, "Triplets", true, settings.triplets);
            ChooseGrid (RunMenu (menu, at));
        }
        else
        {
            for (int i = 0; i < 7; ++i)
                menu.addItem (i + 1, GetGridValueName (i), true, settings.quantizeIndex == i);
            menu.addItem (8, "Snap to Grid", true, settings.quantizeIndex == TGraphicSettings::kSnapToGrid);
            menu.addItem (9, "Enable Quantize", true, settings.enableQuantize);
            ChooseQuantize (RunMenu (menu, at));
        }
        return;
    }
    if (x < 100 && y < 40)
    {
        // The horizontal position is read before the switch and put back after it, so the same
        // stretch of music stays in view whatever the new layout does to the scroll position. The
        // sliders are updated last, once view and position are settled.
        const int viewX = editor.viewport.getViewPositionX();
        SetPianoRoll (y < 20);
        editor.viewport.setViewPosition (viewX, editor.viewport.getViewPositionY());
        editor.viewport.UpdateZoomSliders();
        repaint();
    }
}

void CGraphicInfo::mouseMove (const juce::MouseEvent& e)
{
    if (e.x < 100 && e.y < 20)
        setTooltip ("Use Piano Roll View");
    else if (e.x < 100 && e.y < 40)
        setTooltip ("Use Staff View");
    else
        setTooltip ({});
}

void CGraphicInfo::SetPianoRoll (bool piano)
{
    settings.pianoRoll = piano;
    SetDataType (-1);
}

// Stores the type, or keeps it when type is negative, and brings panel and lanes up to date.
// Without a score or tracks it returns before storing anything, so callers that must keep the
// choice write to settings first.
void CGraphicInfo::SetDataType (int type)
{
    auto* score = LinearScore();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    if (type >= 0)
        settings.dataType = std::clamp (type, 0, 6);
    // Refilling and selecting are done without notification. Otherwise comboBoxChanged would take
    // the refresh for a user's choice, move the cursor and refresh the editor again. Item ids are
    // track numbers plus one, as a combo box uses id 0 for no selection.
    trackCombo.clear (juce::dontSendNotification);
    auto& full = score->GetFullScore();
    for (int t = 0; t < full.GetTracks().Count(); ++t)
        trackCombo.addItem (full.GetTracks()[t].GetName().isEmpty() ? "Track " + juce::String (t + 1) : full.GetTracks()[t].GetName(), t + 1);
    const int current = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    trackCombo.setSelectedId (current + 1, juce::dontSendNotification);
    // The controllers by number and the names the current voice's output gives them.
    const auto* voiceTrack = score->GetTrack (current);
    const auto& voice = voiceTrack != nullptr ? voiceTrack->voices[std::clamp (score->GetCurrentPos().voice, 0, CTrack::kNumVoices - 1)]
                                              : TTrackVoice {};
    FillControllerCombo (controllerCombo, {}, voice.port, voice.libraryIndex, false);
    controllerCombo.setSelectedId (settings.controller + 1, juce::dontSendNotification);
    controllerCombo.setVisible (settings.dataType == 1);
    dataTypeButton.setButtonText (GetDataTypeName (settings.dataType));
    keys.setVisible (settings.pianoRoll);
    const auto* track = score->GetTrack (current);
    diamondBox.setVisible (track != nullptr && track->IsDrums());
    editor.window.ShowPianoRoll (settings.pianoRoll);
    // Must follow ShowPianoRoll, because the key column copies the height of the viewport that
    // call may have changed.
    resized();
    repaint();
}

// Shows the data lane that fits an item's type number: 144 leads to velocity and 170 to 174 to
// controllers. Other types leave the lane as it is, and the chosen controller number is not
// touched.
void CGraphicInfo::SetDataTypeForItem (int itemType)
{
    if (itemType == 144)
        SetDataType (0);
    else if (itemType >= 170 && itemType <= 174)
        SetDataType (1);
}

void CGraphicInfo::buttonClicked (juce::Button* b)
{
    for (int i = 0; i < 4; ++i)
        if (b == toolButtons[(size_t) i].get())
        {
            if (i == 3)
            {
                // The fourth tool lives in this panel's settings alone. The shared edit tool is
                // left as it was, unlike for the first three buttons, which set it through
                // SetEditTool.
                SetTool (TGraphicSettings::kFourth);
                return;
            }
            SetEditTool (i, ToolState().insertColour);
            SyncToolButtons (i);
            if (i == 1)
            {
                // A press in the button's bottom-right 12 x 12 pixels opens the shape menu.
                const auto p = b->getMouseXYRelative();
                // On the 30 pixel Draw button the corner begins at 18, 18. The tool is already
                // selected by then, so dismissing the menu still leaves Draw active with its
                // former shape.
                if (p.x >= b->getWidth() - 12 && p.y >= b->getHeight() - 12)
                {
                    juce::PopupMenu menu;
                    const char* shapes[] = {"Free Form", "Straight Line", "Parabola", "Random"};
                    for (int s = 0; s < 4; ++s)
                        menu.addItem (s + 1, shapes[s], true, settings.drawShape == s);
                    ChooseShape (RunMenu (menu, b->getScreenPosition()));
                }
            }
            return;
        }
    if (b == &autoTranscribeBox)
        settings.autoTranscribe = autoTranscribeBox.getToggleState();
    else if (b == &diamondBox)
    {
        settings.diamondHeads = diamondBox.getToggleState();
        editor.window.resized();
        editor.window.RepaintAll();
        editor.window.pianoLane.repaint();
    }
    else if (b == &dataTypeButton)
    {
        juce::PopupMenu menu, controllers;
        // The submenu is built from the combo's items, so both offer the same controllers and
        // names. Adding 1000 keeps their ids clear of the data types' 1 to 7.
        for (int c = 0; c < controllerCombo.getNumItems(); ++c)
            controllers.addItem (1000 + controllerCombo.getItemId (c), controllerCombo.getItemText (c), true,
                                 settings.controller + 1 == controllerCombo.getItemId (c));
        for (int t = 0; t < 7; ++t)
            if (t == 1)
                menu.addSubMenu (GetDataTypeName (t), controllers, true, nullptr, settings.dataType == 1);
            else
                menu.addItem (t + 1, GetDataTypeName (t), true, settings.dataType == t);
        ChooseDataType (RunMenu (menu, dataTypeButton.getScreenPosition()));
    }
}

void CGraphicInfo::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &controllerCombo)
    {
        settings.controller = std::clamp (controllerCombo.getSelectedId() - 1, 0, 127);
        editor.window.RepaintAll();
    }
    else if (box == &trackCombo)
    {
        auto* score = LinearScore();
        // With nothing selected the id is 0 and t becomes -1, which the next test turns away. Bar
        // and clock are kept, so choosing a track moves the cursor straight up or down.
        const int t = trackCombo.getSelectedId() - 1;
        if (score == nullptr || t < 0 || t >= score->GetTracks().Count())
            return;
        if (auto& move = GraphicEditors().services.moveCursorTo)
            move (t, score->GetCurrentPos().bar, score->GetCurrentPos().clock);
        else
            score->SetCurrent (t, score->GetCurrentPos().bar, score->GetCurrentPos().clock);
        editor.Refresh();
    }
}

// Returns true when the key was used. With items selected it declines every key, leaving them to
// other handlers. A press without a text character is matched by its key code, and letters match
// in either case.
bool CGraphicInfo::HandleKey (const juce::KeyPress& key)
{
    auto* score = LinearScore();
    if (score == nullptr || score->GetSelection().itemCount > 0)
        return false;
    const auto typed = key.getTextCharacter() != 0 ? key.getTextCharacter() : (juce::juce_wchar) key.getKeyCode();
    const auto c = juce::CharacterFunctions::toUpperCase (typed);
    struct TKeyCell
    {
        juce::juce_wchar key;
        int cell;
        bool insert;
    };
    // Each row gives the key, its palette cell and whether it also switches to Draw. The digits
    // follow note names, not cell order: '4' is the quarter in cell 2 and '8' the eighth in cell
    // 3. Cells below 8 replace the note value; the rest flip, so a second '.' takes the dot away.
    static const TKeyCell table[] = {{'.', 8, true}, {'1', 0, true},  {'2', 1, true},  {'3', 11, true},
                                     {'4', 2, true}, {'5', 5, true},  {'6', 4, true},  {'8', 3, true},
                                     {'F', 14, false}, {'G', 12, false}, {'N', 15, false}, {'S', 13, false}};
    for (const auto& k : table)
        if (k.key == c)
        {
            if (k.cell < 8)
            {
                for (int i = 0; i < 8; ++i)
                    cellOn[(size_t) i] = false;
                settings.noteCell = k.cell;
                cellOn[(size_t) k.cell] = true;
            }
            else
                cellOn[(size_t) k.cell] = ! cellOn[(size_t) k.cell];
            auto& services = GraphicEditors().services;
            if (k.insert)
            {
                // The tool is set before the key is passed on, so the toolKey service already
                // finds Draw chosen. Its answer is ignored, as the key counts as used either way.
                SetEditTool (1, ToolState().insertColour);
                SyncToolButtons (1);
            }
            if (services.toolKey)
                services.toolKey (key);
            ShowCells();
            repaint();
            return true;
        }
    return false;
}

// Works on a copy, so the shared tool state keeps its own value and dots. Cell 9 adds a second dot
// just when cell 8 is on: 8 alone gives one dot, both give two, and 9 alone gives none.
TToolState CGraphicInfo::GetInsertToolState() const
{
    TToolState state = ToolState().Copy();
    state.noteValue = settings.NoteDurationIndex();
    state.dots = cellOn[8] ? (cellOn[9] ? 2 : 1) : 0;
    return state;
}

void CGraphicInfo::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const auto top = ThemeColour (ThemeRole::GroupBack), bottom = top.darker (0.3f);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) getHeight(), false));
    g.fillAll();
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (w - 2, 0, 1, getHeight());
    g.fillRect (w - 1, 0, 1, getHeight());
    const auto hilite = ThemeColour (ThemeRole::HiliteTop);
    const auto text = juce::Colours::black.withAlpha (0.85f);
    g.setFont (12.0f);
    // The view switch and the grid and quantize box.
    const auto box = [&] (int x, const juce::String& upper, const juce::String& lower, bool upperOn, bool lowerOn)
    {
        if (upperOn)
            g.setColour (hilite), g.fillRect (x, 1, 80, 19);
        if (lowerOn)
            g.setColour (hilite), g.fillRect (x, 20, 80, 19);
        g.setColour (text);
        g.drawText (upper, x, 1, 80, 19, juce::Justification::centred);
        g.drawText (lower, x, 20, 80, 19, juce::Justification::centred);
        g.drawRect (x, 1, 80, 38);
        g.fillRect (x, 20, 80, 1);
    };
    box (1, "Piano Roll", "Staff View", settings.pianoRoll, ! settings.pianoRoll);
    const juce::String grid = "G " + GetGridValueName (settings.gridIndex) + (settings.triplets ? " (3)" : "");
    const juce::String quant = settings.quantizeIndex == TGraphicSettings::kSnapToGrid
                                   ? juce::String ("Snap to Grid")
                                   : "Q " + GetGridValueName (settings.quantizeIndex);
    box (w - 82, grid, quant, false, settings.enableQuantize);
    // Time and pitch displays in a bevelled frame.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRect ((w - 71) / 2, 4, 71, 32, 2);
    g.setColour (text);
    g.drawText (positionText, 104, 3, 71, 21, juce::Justification::centred);
    g.drawText (valueText, 104, 16, 71, 21, juce::Justification::centred);
    PaintValueScale (g);
    if (! settings.pianoRoll)
        PaintStaffHeader (g);
}

// The offsets turn lane coordinates into the panel's, so each label sits at the height where the
// data lane puts that value.
void CGraphicInfo::PaintValueScale (juce::Graphics& g)
{
    auto& lane = editor.window.dataLane;
    if (! lane.isVisible() || lane.getHeight() <= 4)
        return;
    const int t = GraphicEditor::kLanesTop + lane.getY() + lane.GetValueTop();
    const int b = GraphicEditor::kLanesTop + lane.getY() + lane.GetValueBottom();
    const double h = b - t;
    const auto column = LaneColumn (lane);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.setFont (10.0f);
    const auto label = [&] (double y, const juce::String& s)
    {
        if (y >= t - 5)
            g.drawText (s, column.getX(), (int) y - 6, column.getWidth() - 6, 12, juce::Justification::centredRight);
    };
    // Pitch bend has nine labels an eighth of the height apart, with 0 in the middle at i = 4; the
    // top reads 8191, since 8192 is beyond the range. Tempo runs from 20 to 300, so 160 falls at
    // (160 - 20) / 280, exactly half way up.
    if (settings.dataType == 2)
        for (int i = 0; i <= 8; ++i)
            label (b - i * 32 * h / 256.0, juce::String (i == 8 ? 8191 : -8192 + 2048 * i));
    else if (settings.dataType == 4)
        for (int v = 20; v <= 300; v += 20)
            label (b - (v - 20) * h / 280.0, juce::String (v));
    else
        for (int v = 0; v < 128; v += 20)
            label (b - v * h / 128.0, juce::String (v));
}

// The strip at the panel's right edge, 82 pixels wide and level with the given lane. The value
// scale and the staff header both draw into it.
juce::Rectangle<int> CGraphicInfo::LaneColumn (const juce::Component& lane) const
{
    const int left = getWidth() - 82;
    return {left, GraphicEditor::kLanesTop + lane.getY(), getWidth() - left, lane.getHeight()};
}

// Writes the signature's signs in drawing order and returns their number. The caller provides the
// array; up to seven entries are written. A key outside the table counts as key 0.
int StaffHeaderAccidentals (int key, TStaffHeaderSign* out)
{
    if (key < 0 || key >= kNumKeys)
        key = 0;
    int n = 0;
    if (key == kMixedKey)
    {
        // The mixed signature: B and E flat, F sharp.
        out[n++] = {0, false};
        out[n++] = {1, false};
        out[n++] = {0, true};
        return n;
    }
    const bool sharps = key >= 8;
    const int count = std::clamp<int> (GetKeyRow (key).count, 0, 7);
    for (int i = 0; i < count; ++i)
        out[n++] = {i, sharps};
    return n;
}

void CGraphicInfo::PaintStaffHeader (juce::Graphics& g)
{
    auto& lane = editor.window.staffLane;
    if (! lane.isVisible())
        return;
    auto* score = LinearScore();
    auto* track = score != nullptr ? score->GetTrack (score->GetCurrentPos().track) : nullptr;
    if (track == nullptr)
        return;
    // For each staff: its lines, the clef and key of the current cell, right-aligned to
    // the lane; grand and three-staff tracks are joined by a brace. The staves are laid
    // out here as well, since the panel may paint before the lane does.
    lane.LayoutStaves();
    const int n = std::max (2, lane.Space());
    const auto ink = juce::Colours::black.withAlpha (0.85f);
    const int w = getWidth();
    const auto column = LaneColumn (lane);
    juce::Graphics::ScopedSaveState keepClip (g);
    g.reduceClipRegion (column);
    const int type = track->trackType;
    const int braceRoom = (type == 1 || type == 2) && lane.StaffCount() > 1 ? n * 5 / 4 + 2 : 0;
    // The signature shown is the one at clock 0 of the cursor's bar, so a change later in that bar
    // does not appear here. Without a cell the track's own clef and key stand.
    auto* cell = score->GetCurrentPos().bar >= 0 ? score->GetTrkBar (score->GetCurrentPos().track, score->GetCurrentPos().bar) : nullptr;
    int firstShown = -1, lastShown = -1, left = w;
    for (int s = 0; s < lane.StaffCount(); ++s)
    {
        const int y = GraphicEditor::kLanesTop + lane.getY() + lane.StaffY (s);
        // StaffY is the middle line, so the staff itself reaches two spaces either way. Allowing
        // four keeps a staff until its clef and signs are out of sight too.
        if (y + 4 * n < column.getY() || y - 4 * n > column.getBottom())
            continue;
        int clef = track->clef, key = track->key;
        if (cell != nullptr)
            cell->GetClefKeyAtClock (0, s, clef, key);
        if (clef < 0 || clef >= kNumClefs)
            clef = 0;
        TStaffHeaderSign signs[8];
        const int count = StaffHeaderAccidentals (key, signs);
        // Clef, signs a space apart and a space's margin, right-aligned to the lane; where
        // the column is narrower the glyphs shrink, while the lines keep the lane's spacing.
        const int room = w - column.getX() - braceRoom - n / 2;
        // Three spaces for the clef, one for each sign and one of margin. With a space of 8, seven
        // signs and a brace, 88 pixels are wanted but 82 - 12 - 4 = 66 remain, so shrink is 0.75
        // and m is 6.
        const int natural = n * (count + 4);
        const float shrink = natural > room ? (float) std::max (room, 1) / (float) natural : 1.0f;
        const float m = (float) n * shrink;
        const int x = w - juce::roundToInt (m * (float) (count + 4));
        g.setColour (ink);
        for (int l = -2; l <= 2; ++l)
            g.fillRect (x - n / 2, y + l * n, w - 2 - (x - n / 2), 1);
        g.setFont (platform::musicFont ("VardeloU", m));
        // Staff positions count half spaces upwards from the middle line, hence n / 2 and the
        // minus sign. The height uses the unshrunk n, so shrunken glyphs still sit on the right
        // lines.
        g.drawSingleLineText (juce::String::charToString ((juce::juce_wchar) GetClefGlyph (clef)), x,
                              y - GetClefGlyphSPos (clef) * n / 2);
        for (int i = 0; i < count; ++i)
        {
            const int pos = signs[i].sharp ? GetKeySigSharpSPos (clef, signs[i].index) : GetKeySigFlatSPos (clef, signs[i].index);
            g.drawSingleLineText (juce::String::charToString (signs[i].sharp ? Glyph::accidentalSharp : Glyph::accidentalFlat),
                                  x + juce::roundToInt (m * (float) (3 + i)), y - pos * n / 2);
        }
        firstShown = firstShown < 0 ? s : firstShown;
        lastShown = s;
        // Keeps the leftmost start of the staves drawn, so that the brace clears the one with the
        // longest signature.
        left = std::min (left, x - n / 2);
    }
    if ((type == 1 || type == 2) && firstShown >= 0 && lastShown > firstShown)
    {
        // The brace spans the top line of the first staff to the bottom line of the last,
        // 1.25 spaces wide.
        const float top = (float) (GraphicEditor::kLanesTop + lane.getY() + lane.StaffY (firstShown) - 2 * n);
        const float bottom = (float) (GraphicEditor::kLanesTop + lane.getY() + lane.StaffY (lastShown) + 2 * n);
        // The music font is sized by the staff space, as with m above, so a quarter of the span is
        // passed to make the glyph as tall as the joined staves.
        const auto braceFont = platform::musicFont ("VardeloU", (bottom - top) / 4.0f);
        const auto text = juce::String::charToString (Glyph::brace);
        const float natural = braceFont.getStringWidthFloat (text);
        if (natural > 0.0f)
        {
            juce::Graphics::ScopedSaveState keep (g);
            const float width = 1.25f * (float) n, x = (float) left - width - 2.0f;
            // Stretches the glyph sideways alone and then moves it into place. It is drawn at 0 so
            // that the scaling can't shift it, and the saved state takes the transform off again
            // afterwards.
            g.addTransform (juce::AffineTransform::scale (width / natural, 1.0f).translated (x, 0.0f));
            g.setFont (braceFont);
            g.drawSingleLineText (text, 0, (int) bottom);
        }
    }
}
} // namespace kantorel
