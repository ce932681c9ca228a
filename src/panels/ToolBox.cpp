/*
 * Implements the tool palettes: grids of buttons that select an insert tool or, on a Ctrl click
 * with a selection in the score, apply a tool to that selection at once. CToolBox holds the grid,
 * with tools mapping a button to its tool id and marks saying which buttons are lit. mouseDown
 * finds the cell and goes to SelectTool, or to ApplyTool, which selects, dispatches a command and
 * then restores the tool state. The note, graphics, guitar, drum and jazz palettes replace
 * SelectTool to add toggles or menus. A box from MakePalette needs SetUpPalette before use, since
 * that fills the tables and the size.
 */
#include "panels/ToolBox.h"

#include "model/Score.h"
#include "panels/InputPane.h"
#include "panels/MixerTools.h"
#include "panels/PaletteCommands.h"
#include "panels/PaletteGlyphs.h"
#include "panels/StepInput.h"
#include "platform/Fonts.h"
#include "playback/MidiQueue.h"
#include "render/MusicGlyphs.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"
#include "widgets/ToolStateTables.h"

namespace kantorel
{
namespace
{
// The main view is asked to repaint as well, since a new tool choice concerns more than the
// palette.
void Repaint (juce::Component& c)
{
    c.repaint();
    if (auto& r = Panels().services.repaintMainView)
        r();
}

// Returns the chosen item's id, or 0 when the menu is dismissed. The showMenu hook takes
// precedence; without it, a build that has no modal loops reports 0 too, so callers treat that
// case as "nothing chosen".
int ShowMenu (juce::PopupMenu& menu, juce::Component* target)
{
    if (auto& show = Panels().services.showMenu)
        return show (menu, target);
#if JUCE_MODAL_LOOPS_PERMITTED
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);
    return menu.showMenu (options);
#else
    return 0;
#endif
}

// Passes a command to the dispatch hook; with no hook set the command is dropped.
void Dispatch (int id, int param)
{
    if (auto& d = ToolState().services.dispatch)
        d (id, param);
}
} // namespace

// ---------------------------------------------------------------------------------------

CToolBox::CToolBox()
{
    // A click on a palette leaves the keyboard focus where it was, so typing still reaches the
    // component that had it.
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (false);
}

// Puts the box into its starting state. The order counts: the height needs the rows and the cell
// size, and the extra controls come last because they change the tool table and lay themselves out
// by the final size.
void CToolBox::SetUpPalette (int id, int buttons, int cols, int initial, juce::Point<int> position)
{
    paletteId = id;
    chosenIndex = initial;
    copyMark = false;
    compact = false;
    bool known = false;
    // The id is looked up before PaletteRowOf is used; an id that is not in the table leaves the
    // title and the image as they were.
    for (const auto& row : ToolPaletteTable)
        if (row.id == id)
            known = true;
    if (known)
    {
        setName (ToolPaletteTable[PaletteRowOf (id)].title);
        image = PaletteStrip (id);
    }
    buttonCount = juce::jlimit (0, kMaxButtons, buttons);
    columns = juce::jmax (1, cols);
    // Rounds up: 35 buttons in 8 columns give 42 / 8 = 5 rows. The column count was raised to at
    // least 1 above, which keeps this division valid.
    rows = (buttonCount + columns - 1) / columns;
    cellSize = CellSize();
    setBounds (position.x, position.y, columns * cellSize, PaletteHeight());
    marks.fill (0);
    // Each button starts with its own index as tool id; SetToolId can change that afterwards.
    for (int i = 0; i < kMaxButtons; ++i)
        tools[(size_t) i] = i;
    // An initial index outside the buttons, such as -1, starts the palette with nothing marked.
    if (initial >= 0 && initial < buttonCount)
        marks[(size_t) initial] = 1;
    AddExtraControls();
    setMouseClickGrabsKeyboardFocus (false);
}

void CToolBox::SetButtonMark (int index, bool on)
{
    if (index < 0 || index >= buttonCount)
        return;
    marks[(size_t) index] = on ? 1 : 0;
    repaint();
}

// A tool id of -1 switches a button off: HitCell no longer reports it and DrawCellImage draws
// nothing for it.
void CToolBox::SetToolId (int index, int toolId)
{
    if (index < 0 || index >= buttonCount)
        return;
    tools[(size_t) index] = toolId;
}

// Returns the button's index, not its tool id. Places after the last button, points outside the
// grid and switched-off buttons give -1.
int CToolBox::HitCell (juce::Point<int> p) const
{
    for (int i = 0; i < buttonCount; ++i)
    {
        const juce::Rectangle<int> cell ((i % columns) * cellSize, (i / columns) * cellSize, cellSize, cellSize);
        if (cell.contains (p))
            return tools[(size_t) i] == -1 ? -1 : i;
    }
    return -1;
}

int CToolBox::CellSize() const
{
    // DrawCellImage compares the cell size with 30 to pick the larger images, so the two have to
    // change together.
    return Prefs().LargeTools ? 30 : 28;
}

int CToolBox::PaletteHeight() const
{
    return rows * cellSize;
}

// Takes up a changed LargeTools preference. The position stays, and the new bounds are returned
// for the caller's layout.
juce::Rectangle<int> CToolBox::UpdateSize()
{
    cellSize = CellSize();
    setBounds (getX(), getY(), columns * cellSize, PaletteHeight());
    return getBounds();
}

// Makes this palette's current choice the shared one without touching marks or repainting.
void CToolBox::PublishTool()
{
    auto& t = ToolState();
    t.palette = paletteId;
    t.tool = ToolIdAt (chosenIndex);
    t.variant = chosenIndex;
}

// A compact box shows its choice at all times, a full one only while the host shows its kind;
// several palettes may thus hold marks although just the current one displays them.
bool CToolBox::ShowsChoice() const
{
    const auto* host = Panels().host;
    return compact || (host != nullptr && host->ShownKind() == paletteId);
}

// Moves the mark from the old button to the new one and publishes the choice. The new index is not
// checked here, so callers have to pass a valid one, as SelectTool does.
void CToolBox::ChooseButton (int index)
{
    if (chosenIndex >= 0 && chosenIndex < buttonCount)
        marks[(size_t) chosenIndex] = 0;
    marks[(size_t) index] = 1;
    chosenIndex = index;
    auto& t = ToolState();
    t.variant = index;
    t.tool = tools[(size_t) index];
    Repaint (*this);
}

void CToolBox::CopyChoice (const CToolBox& from)
{
    // The index is tested against this box's own button count, since the other box may have more
    // buttons.
    if (from.chosenIndex < 0 || from.chosenIndex >= buttonCount)
        return;
    chosenIndex = from.chosenIndex;
    chosenVariant = from.chosenVariant;
    Repaint (*this);
}

void CToolBox::SelectTool (int index)
{
    if (index < 0 || index >= buttonCount)
        return;
    // The mixer palette is selected without asking the host to bring it forward.
    if (paletteId != kPaletteMixer)
        if (auto* host = Panels().host)
            host->BringForward (paletteId);
    ChooseButton (index);
}

// Uses a tool once on the selection. SelectTool runs first because it turns the button into note
// value, dots or accidental in ToolState, which the switch then reads. The saved state goes back
// at the end, so the tool chosen for inserting is the same as before.
void CToolBox::ApplyTool (int index)
{
    if (index < 0 || index >= buttonCount)
        return;
    auto& t = ToolState();
    const auto saved = t.Copy();
    SelectTool (index);
    ActivatePaletteKind (paletteId);
    // Commands go out only in insert mode on panel tab 0; otherwise the click has no effect on the
    // score from here.
    if (t.mode == kModeInsert && t.panelTab == 0)
    {
        const int tool = tools[(size_t) index];
        switch (paletteId)
        {
            case kPaletteNotes:
                // On the note palette SelectTool has just cleared the accidental unless an
                // accidental button was pressed, so a value of 1 to 5 means such a button was the
                // one clicked.
                if (t.accidental >= 1 && t.accidental <= 5)
                {
                    Dispatch (cmd::DeleteAccidental, t.accidental);
                    if (auto* notes = dynamic_cast<CNoteTools*> (this))
                        notes->ReleaseAccidentalButtons();
                }
                // A note value, breve to sixty-fourth, becomes the selection's value.
                else if (tool >= 0 && tool <= cmd::LastNoteValue - cmd::FirstNoteValue)
                    Dispatch (cmd::FirstNoteValue + tool, tool);
                // The dot buttons (one to three dots) set the selection's dots; a rest
                // value turns the selected notes into rests of their lengths.
                else if (tool >= 18 && tool <= 20)
                    Dispatch (cmd::FirstNoteDot + tool - 17, tool - 17);
                else if (tool >= 9 && tool <= 17)
                    Dispatch (cmd::ConvertToRest, 0);
                break;
            case kPaletteGroups:
            {
                // The ottava tools (8 up, 9 down) ask for an ottava over the selection; the
                // note-value ids are the note palette's.
                static constexpr int kCommands[] = {0x2572, cmd::Tie, 0x2574, cmd::Slur, cmd::Glissando,
                                                    cmd::GlissandoWavy, cmd::Tuplet, 0,      cmd::Ottava, cmd::Ottava};
                // Entry 7 is 0 and sends nothing. The parameter is -1 except for the ottavas,
                // where tool 8 sends 0 and tool 9 sends 1.
                if (tool >= 0 && tool < 10 && kCommands[tool] != 0)
                    Dispatch (kCommands[tool], kCommands[tool] == cmd::Ottava ? tool - 8 : -1);
                break;
            }
            // These palettes add the button's index, not its tool id, to their command base, so
            // the order of the buttons has to match the order of the commands.
            case kPaletteArticulations: Dispatch (cmd::ArticulationPalette + index, -1); break;
            case kPaletteOrnaments: Dispatch (cmd::OrnamentPalette + index, -1); break;
            case kPaletteHeads: Dispatch (3562, -1); break;
            case kPaletteGuitar:
            case kPaletteJazz: Dispatch (3560, -1); break;
            case kPaletteDynamics:
            {
                auto* score = PanelScore();
                const int keep = score != nullptr ? score->GetCurrentPos().subtype : 0;
                // The position's subtype is -7 just while the command runs; keep holds the earlier
                // value, which is put back right after.
                if (score != nullptr)
                    score->GetCurrentPos().subtype = -7;
                Dispatch (cmd::LastPalette + index, -1);
                if (score != nullptr)
                    score->GetCurrentPos().subtype = keep;
                break;
            }
            default: break;
        }
    }
    t.Restore (saved);
    if (auto* host = Panels().host)
        host->BringForward (paletteId);
    // SelectTool may have switched to insert mode, so the mode from before the click is set again.
    SetEditTool (saved.mode, -1);
}

void CToolBox::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (ThemeColour (ThemeRole::BoxBack));
    g.fillRoundedRectangle (area, 7.0f);
    g.setColour (ThemeColour (ThemeRole::FieldOutline));
    g.drawRoundedRectangle (area, 7.0f, 1.0f);
    for (int r = 1; r < rows; ++r)
        g.drawHorizontalLine (r * cellSize, 2.0f, (float) getWidth() - 2.0f);
    for (int i = 0; i < buttonCount; ++i)
        PaintCell (g, i);
}

void CToolBox::PaintCell (juce::Graphics& g, int index)
{
    // Button 33 of the note palette stays an empty place; CNoteTools also gives it tool id -1, so
    // it cannot be clicked.
    if (paletteId == kPaletteNotes && index == 33)
        return;
    const int x = (index % columns) * cellSize + 1, y = (index / columns) * cellSize + 1;
    // The colour set in either branch is what DrawCellImage later tints the symbol with, so it has
    // to be set before that call.
    if (marks[(size_t) index] != 0 && ShowsChoice())
    {
        const auto hilite = ThemeColour (ThemeRole::HiliteBottom);
        g.setGradientFill (juce::ColourGradient (hilite.brighter (0.4f), 0.0f, (float) y, hilite, 0.0f,
                                                 (float) y + (float) cellSize / 2.0f, false));
        g.fillRect (x, y, cellSize - 1, cellSize - 1);
        g.setColour (ThemeColour (ThemeRole::FieldHiliteText));
    }
    else
        g.setColour (PaletteGlyphColour (backdrop));
    DrawCellImage (g, x, y, index);
}

void CToolBox::DrawCellImage (juce::Graphics& g, int x, int y, int index)
{
    const int tool = tools[(size_t) index];
    // The strip in image has cells 24 pixels wide, so one of 480 pixels holds tools 0 to 19 and
    // tool 20 is skipped.
    if (tool < 0 || !image.isValid() || (tool + 1) * 24 > image.getWidth())
        return;
    const int size = cellSize == 30 ? 24 : 18;
    // Cells of 28 use a separate strip made at 18 pixels rather than scaling the 24-pixel one
    // down.
    const auto strip = size == 24 ? image : PaletteStrip (paletteId, size);
    const auto cell = strip.getClippedImage ({tool * size, 0, size, size});
    // The last argument makes JUCE use the image's alpha as a stencil filled with the current
    // colour, so the strip's own colours do not show.
    g.drawImageAt (cell, x + 4 - (cellSize == 30 ? 1 : 0), y + 4 - (cellSize == 30 ? 1 : 0), true);
}

void CToolBox::mouseDown (const juce::MouseEvent& e)
{
    auto& p = Panels();
    // The click count and the modifier keys are stored before any tool is selected, because
    // CNoteTools::SelectTool reads the count to tell a double click on the tuplet button.
    p.clickCount = e.getNumberOfClicks();
    p.shift = e.mods.isShiftDown();
    p.ctrl = e.mods.isCtrlDown();
    p.alt = e.mods.isAltDown();
    const int index = HitCell (e.getPosition());
    if (index < 0)
        return;
    // Ctrl applies the tool to the selection; without Ctrl, or with nothing selected, the click
    // just chooses the tool.
    if (!p.ctrl || !ScoreHasSelection())
    {
        if (copyMark)
            ShowPaletteTool (paletteId, index);
        else
            SelectTool (index);
        const int tool = ToolIdAt (index);
        // Graphics tools 7 to 10 set a line or fill property through a menu and are not insert
        // tools, so they do not activate the palette's kind.
        if (!(paletteId == kPaletteGraphics && tool >= 7 && tool <= 10))
            ActivatePaletteKind (paletteId);
    }
    else if (auto* score = PanelScore())
    {
        const auto saved = score->GetCurrentPos();
        // While the tool is applied, the current position stands at the first track and bar of the
        // selection; the copy taken above is put back afterwards.
        if (score->GetSelection().lastTrack >= 0)
        {
            score->GetCurrentPos().track = score->GetSelection().firstTrack;
            score->GetCurrentPos().bar = score->GetSelection().firstBar;
        }
        ApplyTool (index);
        score->GetCurrentPos() = saved;
    }
    if (auto& refresh = p.services.refreshInsertPreview)
        refresh();
}

// When the palette sits inside the popup that is currently modal, releasing the mouse closes that
// popup with result 1. A modal component that is not a parent of this box is left alone.
void CToolBox::mouseUp (const juce::MouseEvent&)
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (c->isCurrentlyModal() && c == modal)
        {
            c->exitModalState (1);
            return;
        }
}

void CToolBox::mouseMove (const juce::MouseEvent& e)
{
    // The whole grid is one component, so the tooltip has to be changed as the pointer moves from
    // cell to cell.
    const int index = HitCell (e.getPosition());
    setTooltip (index < 0 ? juce::String() : ToolTipName (paletteId, ToolIdAt (index)));
}

void CToolBox::mouseExit (const juce::MouseEvent&)
{
    setTooltip ({});
}

// ---------------------------------------------------------------------------------------

CNoteTools::CNoteTools() = default;

// One row more than the buttons take, for the icon buttons and the step pitch field.
int CNoteTools::PaletteHeight() const
{
    return (rows + 1) * cellSize;
}

// Places the three 22-pixel buttons at the right end of the extra row, centred in its height: with
// cells of 28 and five button rows, the height is 168 and y is 168 - 28 + 3 = 143. A compact box
// has no room for the articulation button and hides it.
juce::Rectangle<int> CNoteTools::UpdateSize()
{
    auto bounds = CToolBox::UpdateSize();
    const int y = PaletteHeight() - cellSize + (cellSize - 22) / 2;
    const int w = getWidth();
    articulationButton.setBounds (w - 68, y, 22, 22);
    stepButton.setBounds (w - 44, y, 22, 22);
    settingsButton.setBounds (w - 23, y, 22, 22);
    articulationButton.setVisible (!compact);
    return bounds;
}

void CNoteTools::CIconButton::paintButton (juce::Graphics& g, bool over, bool down)
{
    // The button's own look is drawn first, so the icon lies on top of it.
    CButton::paintButton (g, over, down);
    if (drawIcon)
        drawIcon (g, getLocalBounds().toFloat().reduced (3.0f));
}

namespace
{
// Step input: three white keys and two black ones.
void DrawKeysIcon (juce::Graphics& g, juce::Rectangle<float> r)
{
    r = r.withSizeKeepingCentre (r.getWidth(), r.getHeight() * 0.8f);
    const float key = r.getWidth() / 3.0f;
    // The outlines are one pixel wider than a key, so neighbouring keys share a line instead of
    // showing a double one.
    for (int i = 0; i < 3; ++i)
        g.drawRect (r.getX() + key * (float) i, r.getY(), key + 1.0f, r.getHeight(), 1.0f);
    for (int i = 1; i < 3; ++i)
        g.fillRect (r.getX() + key * (float) i - key * 0.3f, r.getY(), key * 0.6f, r.getHeight() * 0.58f);
}

// Settings: a gear wheel of eight teeth around a hole.
void DrawGearIcon (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto c = r.getCentre();
    const float outer = juce::jmin (r.getWidth(), r.getHeight()) / 2.0f;
    juce::Path gear;
    for (int i = 0; i < 8; ++i)
    {
        juce::Path tooth;
        // The tooth is built pointing up from the origin, then turned in steps of 45 degrees and
        // moved to the centre. It reaches from the outer radius in to half of it, so it overlaps
        // the wheel body of radius 0.68 and leaves no gap.
        tooth.addRectangle (-outer * 0.17f, -outer, outer * 0.34f, outer * 0.5f);
        tooth.applyTransform (juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::pi / 4.0f)
                                  .translated (c.x, c.y));
        gear.addPath (tooth);
    }
    gear.addEllipse (c.x - outer * 0.68f, c.y - outer * 0.68f, outer * 1.36f, outer * 1.36f);
    // The hole runs the other way round, so the non-zero fill leaves it open.
    juce::Path hole;
    hole.addEllipse (c.x - outer * 0.3f, c.y - outer * 0.3f, outer * 0.6f, outer * 0.6f);
    hole.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, c.x, c.y));
    gear.addPath (hole);
    g.fillPath (gear);
}
} // namespace

void CNoteTools::AddExtraControls()
{
    // The articulation button shows the step-input mark, or a faint accent while none is on.
    articulationButton.drawIcon = [] (juce::Graphics& g, juce::Rectangle<float> r)
    {
        // The state is read at each drawing, so a repaint is enough to show a new step mark. A
        // mark that is not in the table falls back to the first row.
        const auto& t = ToolState();
        const auto& table = ToolNameTables (kTableArticulations);
        int row = 0;
        if (t.stepMarkOn)
            for (int i = 0; i < table.count; ++i)
                if (table.rows[i].id == t.stepMark)
                    row = i;
        if (!t.stepMarkOn)
            g.setOpacity (0.6f);
        DrawPaletteGlyph (g, PaletteGlyphText (kPaletteArticulations, row), r.expanded (3.0f), 20.0f);
    };
    stepButton.drawIcon = DrawKeysIcon;
    settingsButton.drawIcon = DrawGearIcon;
    SetToolId (33, -1);
    for (auto* b : {&articulationButton, &stepButton, &settingsButton})
    {
        // Only the caption is emptied; the component's name remains and serves as the tooltip.
        b->setButtonText ({});
        b->setTooltip (b->getName());
        b->addListener (this);
        addAndMakeVisible (b);
    }
    UpdateSize();
}

// Turns a tool id back into a button index, or -1 if no button carries it. The search is needed
// because SetToolId can break the match between index and id.
int CNoteTools::ButtonOfTool (int toolId) const
{
    for (int i = 0; i < buttonCount; ++i)
        if (tools[(size_t) i] == toolId)
            return i;
    return -1;
}

// Unlights the accidental buttons, ids 23 to 32, and clears the cautionary flag. The accidental
// value itself stays, so a caller that wants no accidental has to zero it, as SelectTool does.
void CNoteTools::ReleaseAccidentalButtons()
{
    for (int i = 0; i < buttonCount; ++i)
        if (tools[(size_t) i] >= 23 && tools[(size_t) i] <= 32)
            marks[(size_t) i] = 0;
    ToolState().cautionary = 0;
    repaint();
}

// Treats the buttons as one combined note setting instead of a single choice: ids 0 to 17 pick a
// note or rest value, 18 to 20 dots, 21 a tuplet, 22 a grace note, 23 to 32 an accidental, 34 and
// 35 a head style. The toggles work on top of the current value. In this class chosenIndex holds a
// tool id, which UpdateButtons maps to a button.
void CNoteTools::SelectTool (int index)
{
    const int id = ToolIdAt (index);
    if (id < 0)
        return;
    auto& t = ToolState();
    const bool restChosen = t.noteValue >= 9 && t.noteValue <= 17;
    const bool isAccidental = id >= 23 && id <= 32;
    // A rest takes no accidental, so the click is ignored.
    if (isAccidental && restChosen)
        return;
    // A second click on a lit accidental switches it off and returns to the plain note value. This
    // path leaves early, so it asks for the preview refresh itself.
    if (isAccidental && marks[(size_t) index] != 0 && t.accidental != 0)
    {
        ReleaseAccidentalButtons();
        t.accidental = 0;
        t.variant = 0;
        chosenIndex = t.noteValue;
        UpdateButtons();
        if (auto& refresh = Panels().services.refreshInsertPreview)
            refresh();
        return;
    }
    // Remembered before the reset below, because the dot branch still has to know whether an
    // accidental was active.
    const bool accidentalMode = t.accidental != 0;
    ReleaseAccidentalButtons();
    t.cautionary = 0;
    t.accidental = 0;
    t.variant = 0;
    chosenIndex = t.noteValue;
    if (id >= 18 && id <= 20)
    {
        const int n = id - 17;
        // Clicking the active dot button again removes the dots; clicking another one replaces
        // them, so id 19 sets two dots whether one or none was set.
        t.dots = t.dots == n ? 0 : n;
        t.grace = 0;
        if (accidentalMode)
            t.noteValue = chosenIndex = 3;
        t.tupletCount = t.tupletSpace = 0;
    }
    else if (id == 21)
    {
        t.dots = 0;
        // A single click toggles the tuplet.
        bool take = t.tupletCount == 0;
        if (Panels().clickCount >= 2)
        {
            auto& run = Panels().services.runTupletDialog;
            // A double click opens the dialog. Accepting it switches the tuplet on; cancelling
            // leaves it on only if none was set before this click. The dialog call stands first in
            // the condition, so it runs in either case.
            take = (run && run (this)) || t.tupletCount == 0;
        }
        // The numbers are read after the dialog has run, so values it leaves in Panels() are the
        // ones taken.
        t.tupletCount = take ? Panels().tupletCount : 0;
        t.tupletSpace = take ? Panels().tupletSpace : 0;
    }
    else if (id == 22)
    {
        t.grace = t.grace ? 0 : 1;
        // A grace note cannot be a rest, so the rest becomes the note nine ids lower: rest 12
        // turns into note value 3.
        if (restChosen)
            t.noteValue = chosenIndex = t.noteValue - 9;
    }
    else if (isAccidental)
    {
        // Ids 28 to 32 repeat the five accidentals of 23 to 27 as cautionary ones. Id 25 and id 30
        // both give accidental 3, the second with the flag set.
        t.cautionary = id > 27 ? 1 : 0;
        t.accidental = (id - 23) % 5 + 1;
        chosenIndex = id;
    }
    else if (id == 34)
        t.headStyle = t.headStyle == 3 ? 0 : 3;
    else if (id == 35)
        t.headStyle = t.headStyle == 2 ? 0 : 2;
    else
    {
        // A new note or rest value starts clean, without dots, grace or tuplet.
        t.noteValue = chosenIndex = id;
        t.grace = 0;
        t.dots = 0;
        t.tupletCount = t.tupletSpace = 0;
    }
    UpdateButtons();
    Repaint (*this);
}

void CNoteTools::ApplyTool (int index)
{
    CToolBox::ApplyTool (index);
}

// Rebuilds the lit buttons from ToolState, so they follow the state and not the history of clicks.
// It also publishes tool and variant. If no button carries chosenIndex, nothing changes.
void CNoteTools::UpdateButtons()
{
    auto& t = ToolState();
    const int chosen = ButtonOfTool (chosenIndex);
    if (chosen < 0)
        return;
    t.tool = chosen;
    SetEditTool (kModeInsert, -1);
    for (int i = 0; i < buttonCount; ++i)
    {
        const int id = tools[(size_t) i];
        // Only the value and accidental buttons are cleared here, since one of them is chosen at a
        // time; the dots, tuplet, grace and head buttons are set one by one below.
        if ((id >= 0 && id <= 17) || (id >= 23 && id <= 32))
            marks[(size_t) i] = 0;
    }
    marks[(size_t) chosen] = 1;
    const auto mark = [&] (int toolId, bool on) {
        if (const int b = ButtonOfTool (toolId); b >= 0)
            marks[(size_t) b] = on ? 1 : 0;
    };
    mark (18, t.dots == 1);
    mark (19, t.dots == 2);
    mark (20, t.dots == 3);
    mark (22, t.grace != 0);
    mark (21, t.tupletCount != 0);
    mark (34, t.headStyle == 3);
    mark (35, t.headStyle == 2);
    // These ranges test the button's index, which matches the tool id as long as SetToolId has
    // moved no id. Notes get variant 0, rests 13 and accidentals 14.
    if (chosen <= 8)
        chosenVariant = 0;
    else if (chosen <= 17)
        chosenVariant = 13;
    else if (chosen >= 23 && chosen <= 32)
    {
        chosenVariant = 14;
        t.cautionary = chosen >= 28 ? 1 : 0;
        // For an accidental the published tool is its number from 1 to 5, not the button: button
        // 30 gives (30 - 23) % 5 + 1 = 3.
        t.tool = (chosen - 23) % 5 + 1;
    }
    t.variant = chosenVariant;
    repaint();
}

// Switches step input and keeps the button in step with it: latched while on, with a tooltip that
// names the opposite action and adds the shortcut text if the keyText hook exists.
void CNoteTools::EnableStepInput (bool on)
{
    SetStepInputEnabled (on);
    const auto key = Panels().services.keyText ? Panels().services.keyText (cmd::EnableStepInput) : juce::String();
    stepButton.setTooltip ((on ? "Disable Step Input" : "Enable Step Input") + key);
    stepButton.latched = on;
    repaint();
}

void CNoteTools::ChooseStepMark()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Off", true, !ToolState().stepMarkOn);
    const auto& table = ToolNameTables (kTableArticulations);
    const auto strip = PaletteStrip (kPaletteArticulations);
    for (int r = 0; r < table.count; ++r)
    {
        juce::PopupMenu::Item item (table.rows[r].name);
        // Marks are offset by 100, so that no table id can be mistaken for a dismissed menu (0) or
        // for "Off" (1). An id of 4 becomes item 104 and is turned back below.
        item.itemID = 100 + table.rows[r].id;
        item.isTicked = ToolState().stepMarkOn && ToolState().stepMark == table.rows[r].id;
        // The picture is taken by table row while the item id comes from the row's id, so the
        // strip has to follow the order of the table.
        item.image = std::make_unique<juce::DrawableImage> (strip.getClippedImage ({24 * r, 0, 24, 24}));
        menu.addItem (std::move (item));
    }
    const int chosen = ShowMenu (menu, &articulationButton);
    if (chosen == 1)
        SetStepInputMark (-1);
    else if (chosen >= 100)
        SetStepInputMark (chosen - 100);
}

void CNoteTools::buttonClicked (juce::Button* button)
{
    if (button == &stepButton)
        EnableStepInput (!ToolState().stepInputEnabled);
    else if (button == &settingsButton)
    {
        // The hook, if there is one, replaces the built-in settings pane.
        if (auto& show = Panels().services.showInputSettings)
            show (&settingsButton);
        else
            ShowInputSettings (&settingsButton);
    }
    else if (button == &articulationButton)
        ChooseStepMark();
}

// The text comes from the pitchName hook; without it the field stays empty, with or without a
// score.
juce::String CNoteTools::StepPitchText() const
{
    auto& name = Panels().services.pitchName;
    if (PanelScore() == nullptr && !name)
        return {};
    return name ? name (ToolState().stepPitch) : juce::String();
}

void CNoteTools::paint (juce::Graphics& g)
{
    CToolBox::paint (g);
    const int w = getWidth(), h = getHeight();
    // A full palette has the field a little left of its middle, at x = 89 for a width of 224; a
    // compact one has it just after the first cell.
    const int bx = compact ? CellSize() + 4 : (w - 40) / 2 - 3, by = h - 25;
    const juce::Rectangle<float> box ((float) bx, (float) by, 40.0f, 22.0f);
    g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::FieldBack), box.getTopLeft(),
                                             juce::Colour (0xFFE0E0E0), box.getBottomRight(), false));
    g.fillRect (box);
    g.setColour (ThemeColour (ThemeRole::FieldOutline));
    g.drawRect (box, 2.0f);
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (UIFont (14.0f, "Bold"));
    g.drawSingleLineText (StepPitchText(), bx + 20, h - 10, juce::Justification::horizontallyCentred);
    const auto& t = ToolState();
    if (!compact && t.tupletCount != 0)
        g.drawSingleLineText ("Tuplet " + juce::String (t.tupletCount) + ":" + juce::String (t.tupletSpace), 10,
                              h - 10);
}

// ---------------------------------------------------------------------------------------

juce::StringArray LineThicknessItems()
{
    juce::StringArray items {"None", ".25 point", ".50 point", ".75 point"};
    for (int n = 1; n <= 8; ++n)
        items.add (juce::String (n) + " " + "points");
    return items;
}

// Sixteen units make one point. Choices 0 to 3 are quarter points, so 3 gives 12; from 4 on they
// are whole points, so 4 gives 16 and 11 gives 128.
int ThicknessOfChoice (int c)
{
    return c <= 3 ? c * 4 : (c - 3) * 16;
}

// The inverse of ThicknessOfChoice. Values between two choices round down: 15 gives 3 and 20 gives
// 4, the one-point entry.
int ChoiceOfThickness (int thickness)
{
    return thickness <= 15 ? thickness / 4 : thickness / 16 + 3;
}

void CGrafTools::SelectTool (int index)
{
    const int tool = ToolIdAt (index);
    // Drawing tools are chosen in the usual way. Tools 7 to 10 open a menu for a property instead
    // and leave the chosen button as it is.
    if (tool < 7 || tool > 10)
    {
        CToolBox::SelectTool (index);
        return;
    }
    auto& gr = ToolState().graphics;
    juce::PopupMenu menu;
    juce::StringArray items;
    int current = 0;
    switch (tool)
    {
        case 7: items = {"Solid", "Dashed", "Dotted"}; current = gr.lineStyle; break;
        case 8: items = LineThicknessItems(); current = ChoiceOfThickness (gr.lineThickness); break;
        case 9: items = {"Transparent", "Opaque"}; current = gr.opacity; break;
        default: items = {"Plain line", "Arrow at start", "Arrow at end", "Arrow at Both Ends"}; current = gr.arrowEnds;
    }
    for (int i = 0; i < items.size(); ++i)
        menu.addItem (i + 1, items[i], true, i == current);
    // Item ids start at 1, so a dismissed menu becomes -1 and changes nothing.
    const int chosen = ShowMenu (menu, this) - 1;
    if (chosen < 0 || chosen >= items.size())
        return;
    int command = 0;
    switch (tool)
    {
        // The command ranges of the first three properties end where the next one begins: three
        // styles from 3538, twelve thicknesses from 3541, two opacities from 3553, then the arrows
        // from 3555. An added menu entry would run into the next range.
        case 7: gr.lineStyle = chosen; command = 3538 + chosen; break;
        case 8: gr.lineThickness = ThicknessOfChoice (chosen); command = 3541 + chosen; break;
        case 9: gr.opacity = chosen; command = 3553 + chosen; break;
        default: gr.arrowEnds = chosen; command = 3555 + chosen;
    }
    // The setting is stored for new items in any case; the command goes out only when there is a
    // selection to change.
    if (PanelScore() != nullptr && ScoreHasSelection())
        Dispatch (command, -1);
}

// ---------------------------------------------------------------------------------------

void CWaveLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                 bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                 const juce::String& text, const juce::String& shortcutKeyText,
                                 const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The base class gets an empty text, so it draws background, tick and shortcut but no words;
    // the glyphs follow below in the music font, which the usual menu font could not show.
    CLookAndFeel::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, {},
                                     shortcutKeyText, icon, textColour);
    if (isSeparator)
        return;
    g.setColour (isHighlighted ? ThemeColour (ThemeRole::FieldHiliteText) : ThemeColour (ThemeRole::Text));
    g.setFont (platform::musicFont ("VardeloU", 4.0f));
    g.drawSingleLineText (text, area.getX() + 20, area.getY() + area.getHeight() / 2 + 4);
}

void CGraceNotePane::paint (juce::Graphics& g)
{
    if (hover)
        g.fillAll (ThemeColour (ThemeRole::HiliteBottom));
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (platform::musicFont ("VardeloU", 4.0f));
    g.drawSingleLineText (GraceKindGlyphs (kind), getWidth() / 2, 18, juce::Justification::horizontallyCentred);
    // A custom menu component has to draw its own tick, here a glyph at the left edge for the
    // grace kind in use.
    if (kind == ToolState().graphics.graceKind)
        g.drawSingleLineText (juce::String::charToString (Glyph::breathMarkTick), 4, 18);
    g.setColour (ThemeColour (ThemeRole::FieldOutline));
    g.drawHorizontalLine (getHeight() - 1, 0.0f, (float) getWidth());
}

// Lets the user pick one of seven wave shapes and returns true if one was chosen; a dismissed menu
// leaves the setting as it was.
bool ChooseWave (int32_t& setting, juce::Component* target)
{
    // The position in this array is the value stored in the setting, so the order must not change.
    static constexpr juce::juce_wchar kGlyphs[] = {
        Glyph::wiggleWavyNarrow,     Glyph::wiggleWavy,     Glyph::wiggleSquareWave,    Glyph::wiggleSquareWaveWide,
        Glyph::wiggleSawtoothNarrow, Glyph::wiggleSawtooth, Glyph::wiggleArpeggiatoDown};
    juce::PopupMenu menu;
    for (int i = 0; i < 7; ++i)
    {
        const juce::String one = juce::String::charToString (kGlyphs[i]);
        menu.addItem (i + 1, one + one + one, true, i == setting);
    }
    // The look has to outlive the menu call, because the menu refers to it without owning it.
    CWaveLF look;
    menu.setLookAndFeel (&look);
    const int chosen = ShowMenu (menu, target) - 1;
    if (chosen < 0 || chosen > 6)
        return false;
    setting = chosen;
    return true;
}

// The kind is the number of notes shown: 1 is a single flagged eighth, and 3 is a short-stemmed
// note followed by two beamed ones. Kinds below 1 are drawn like 1.
juce::String GraceKindGlyphs (int kind)
{
    if (kind <= 1)
        return juce::String::charToString (Glyph::note8thUp);
    juce::String s = juce::String::charToString (Glyph::textBlackNoteShortStem);
    for (int i = 1; i < kind; ++i)
        s += juce::String::charToString (Glyph::textBlackNoteFrac8thShortStem);
    return s;
}

bool ChooseGraceKind (juce::Component* target)
{
    juce::PopupMenu menu;
    auto& kind = ToolState().graphics.graceKind;
    const auto& table = ToolNameTables (kTableGrace);
    for (int k = 1; k <= 8; ++k)
    {
        // Kinds count from 1 and table rows from 0, so the table must have at least eight rows.
        juce::PopupMenu::Item item (table.rows[k - 1].name);
        item.itemID = k;
        item.isTicked = k == kind;
        // The item holds the pane by reference count and frees it with the menu.
        item.customComponent = new CGraceNotePane (k);
        menu.addItem (std::move (item));
    }
    const int chosen = ShowMenu (menu, target);
    if (chosen < 1 || chosen > 8)
        return false;
    kind = chosen;
    return true;
}

void CGuitarTools::SelectTool (int index)
{
    const int t = ToolIdAt (index);
    if (t < 0)
        return;
    // The result is not used: dismissing the wave menu keeps the old shape, and the tool is
    // selected all the same.
    if (t == 24)
        ChooseWave (ToolState().graphics.guitarWave, this);
    // The first three groups of ids, 0 to 7, 8 to 15 and 16 to 22, each count their variants from
    // 0, so 2, 10 and 18 all give variant 2. Tools 23 and 24 have fixed variants, and from 25 on
    // the count starts again at 0.
    if (t <= 7)
        chosenVariant = t;
    else if (t <= 15)
        chosenVariant = t - 8;
    else if (t <= 22)
        chosenVariant = t - 16;
    else if (t == 23)
        chosenVariant = 32;
    else if (t == 24)
        chosenVariant = 7;
    else
        chosenVariant = t - 25;
    CToolBox::SelectTool (index);
}

void CGuitarTools::PublishTool()
{
    CToolBox::PublishTool();
}

void CDrumTools::SelectTool (int index)
{
    // The tool is selected before the menu opens, so it stays chosen even if the menu is
    // dismissed.
    CToolBox::SelectTool (index);
    if (ToolIdAt (index) == 0)
        ChooseGraceKind (this);
}

void CJazzTools::SelectTool (int index)
{
    // Here the menu comes before the selection, which follows whether or not a shape was picked.
    if (ToolIdAt (index) == 12)
        ChooseWave (ToolState().graphics.jazzWave, this);
    CToolBox::SelectTool (index);
}

void CJazzTools::DrawCellImage (juce::Graphics& g, int x, int y, int index)
{
    const int tool = ToolIdAt (index);
    // The jazz symbols are drawn as text, not cut from the image strip. Subtracting 1 undoes the
    // inset added by PaintCell, so the glyph's box covers the whole cell.
    DrawPaletteGlyph (g, PaletteGlyphText (kPaletteJazz, tool),
                      {(float) x - 1.0f, (float) y - 1.0f, (float) cellSize, (float) cellSize},
                      Prefs().LargeTools ? 24.0f : 18.0f);
}

// Creates the box for a palette id and passes ownership to the caller. The id is not stored here,
// so SetUpPalette has to be called with it next. Palettes without behaviour of their own get a
// plain CToolBox.
std::unique_ptr<CToolBox> MakePalette (int id)
{
    switch (id)
    {
        case kPaletteNotes: return std::make_unique<CNoteTools>();
        case kPaletteGraphics: return std::make_unique<CGrafTools>();
        case kPaletteGuitar: return std::make_unique<CGuitarTools>();
        case kPaletteDrums: return std::make_unique<CDrumTools>();
        case kPaletteJazz: return std::make_unique<CJazzTools>();
        case kPaletteMixer: return std::make_unique<CMixerTools>();
        default: return std::make_unique<CToolBox>();
    }
}
} // namespace kantorel
