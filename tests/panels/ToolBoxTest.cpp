// The palettes: the notes palette's choices and toggles, the graphics, guitar, jazz and
// drum menus, hover names, application to a selection, and the step-input settings.

#include "../widgets/WidgetTestSupport.h"

#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/InputPane.h"
#include "panels/PaletteColumn.h"
#include "panels/PaletteGlyphs.h"
#include "panels/ToolBox.h"
#include "settings/AppearancePrefs.h"
#include "settings/StepInputState.h"
#include "settings/ThemeColours.h"
#include "util/CommandIds.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A palette column on a small score, with recorders for its services. The callbacks read selection
// and menuAnswer when they are called, so a test can change either between two clicks.
struct Palettes
{
    CScore score;
    CPaletteColumn column;
    std::vector<std::pair<int, int>> sent;
    bool selection = false;
    int menuAnswer = 0;
    juce::StringArray menuItems;
    Palettes()
    {
        EXPECT_TRUE (score.InitNew (1, 2, false));
        Model().shownScore = &score;
        ToolState().services.dispatch = [this] (int id, int p) { sent.emplace_back (id, p); };
        ToolState().services.scoreHasSelection = [this] { return selection; };
        // Answers at once with menuAnswer instead of opening a menu, where 0 stands for no choice.
        // The items are noted first, a ticked one with "*" after its text, and the list is cleared
        // each time so that it describes the latest menu.
        Panels().services.showMenu = [this] (juce::PopupMenu& menu, juce::Component*) {
            menuItems.clear();
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                menuItems.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
            return menuAnswer;
        };
    }
    ~Palettes() { Model().shownScore = nullptr; }
    CNoteTools& notes() { return *column.Notes(); }
    // The id must be a kind the column holds, as the result is dereferenced directly.
    CToolBox& palette (int id) { return *column.FindPalette (id); }
};
} // namespace

TEST (NotesPalette, ChoicesAndTogglesKeepTheToolState)
{
    Palettes p;
    auto& n = p.notes();
    auto& t = ToolState();
    // The button is the index clicked; the other fields are the whole record expected afterwards.
    // The steps build on each other, so a row moved or removed changes what the following rows
    // should give.
    struct Step
    {
        int button;
        int noteValue, dots, tuplet, accidental, cautionary, grace, headStyle;
    };
    // Each step chooses a button and checks the record after it.
    const Step steps[] = {
        {4, 4, 0, 0, 0, 0, 0, 0},   // eighth note
        {18, 4, 1, 0, 0, 0, 0, 0},  // one dot
        {19, 4, 2, 0, 0, 0, 0, 0},  // two dots replace one
        {19, 4, 0, 0, 0, 0, 0, 0},  // and toggle off
        {21, 4, 0, 3, 0, 0, 0, 0},  // tuplet with the global ratio
        {18, 4, 1, 0, 0, 0, 0, 0},  // dots clear the tuplet
        {23, 4, 1, 0, 1, 0, 0, 0},  // sharp; the dots stay
        {28, 4, 1, 0, 1, 1, 0, 0},  // cautionary sharp
        {28, 4, 1, 0, 0, 0, 0, 0},  // the second click releases it
        {24, 4, 1, 0, 2, 0, 0, 0},  // flat
        {19, 3, 2, 0, 0, 0, 0, 0},  // dots in accidental mode: back to the quarter note
        {13, 13, 0, 0, 0, 0, 0, 0}, // eighth rest
        {23, 13, 0, 0, 0, 0, 0, 0}, // an accidental on a rest changes nothing
        {22, 4, 0, 0, 0, 0, 1, 0},  // grace on a rest takes the note
        {34, 4, 0, 0, 0, 0, 1, 3},  // slash head
        {35, 4, 0, 0, 0, 0, 1, 2},  // rhythmic head replaces it
        {35, 4, 0, 0, 0, 0, 1, 0},
        {2, 2, 0, 0, 0, 0, 0, 0},   // a value clears grace, dots and tuplet
    };
    t.dots = 0;
    for (const auto& s : steps)
    {
        // Example: 4 gives an eighth note, 18 adds one dot, 19 makes it two, and 19 again removes
        // both while the value stays 4.
        n.SelectTool (s.button);
        EXPECT_EQ (t.noteValue, s.noteValue) << "button " << s.button;
        EXPECT_EQ (t.dots, s.dots) << "button " << s.button;
        EXPECT_EQ (t.tupletCount, s.tuplet) << "button " << s.button;
        EXPECT_EQ (t.accidental, s.accidental) << "button " << s.button;
        EXPECT_EQ (t.cautionary, s.cautionary) << "button " << s.button;
        EXPECT_EQ (t.grace, s.grace) << "button " << s.button;
        EXPECT_EQ (t.headStyle, s.headStyle) << "button " << s.button;
        EXPECT_EQ (t.mode, kModeInsert);
    }
}

TEST (NotesPalette, ButtonsAndVariantFollowTheChoice)
{
    Palettes p;
    auto& n = p.notes();
    auto& t = ToolState();
    n.SelectTool (5);
    EXPECT_EQ (t.tool, 5);
    EXPECT_EQ (t.variant, 0);
    EXPECT_TRUE (n.ButtonMark (5));
    EXPECT_FALSE (n.ButtonMark (3));
    // The variant does not equal the button number: the rest at button 14 has variant 13, while a
    // plain note has variant 0.
    n.SelectTool (14); // sixteenth rest
    EXPECT_EQ (t.variant, 13);
    // Back to a note first, since an accidental chosen on a rest changes nothing.
    n.SelectTool (5);
    n.SelectTool (31); // cautionary double sharp
    EXPECT_EQ (t.variant, 14);
    EXPECT_EQ (t.tool, 4); // the accidental code
    EXPECT_EQ (t.cautionary, 1);
    // The mark stays with the button clicked, 31, although the tool recorded is the accidental
    // code 4.
    EXPECT_TRUE (n.ButtonMark (31));
    n.SelectTool (22);
    EXPECT_TRUE (n.ButtonMark (22));
    EXPECT_FALSE (n.ButtonMark (31)); // every choice releases the accidentals
}

TEST (NotesPalette, TheUnusedButtonCannotBeChosen)
{
    Palettes p;
    auto& n = p.notes();
    EXPECT_EQ (n.ToolIdAt (33), -1);
    const int cell = n.CellSize();
    // Cells run row by row, so index 33 is at column 33 % Columns() and row 33 / Columns(). The
    // point lies three pixels inside that cell, and it is refused because the button is unused,
    // not because it misses the grid.
    EXPECT_EQ (n.HitCell ({(33 % n.Columns()) * cell + 3, (33 / n.Columns()) * cell + 3}), -1);
    EXPECT_EQ (n.HitCell ({3 * cell + 3, 3}), 3);
    EXPECT_EQ (n.HitCell ({-5, -5}), -1);
}

TEST (NotesPalette, HoverNamesTheToolAndItsRest)
{
    Palettes p;
    auto& n = p.notes();
    const int cell = n.CellSize(), cols = n.Columns();
    // The middle of a cell: the remainder gives the column, the quotient the row.
    const auto centre = [&] (int i) { return juce::Point<int> ((i % cols) * cell + cell / 2, (i / cols) * cell + cell / 2); };
    // The text in brackets is the tool's shortcut key; the rhythmic head shows none.
    const std::pair<int, const char*> cases[] = {
        {3, "Quarter Note (4)"}, {12, "Quarter Rest (4)"}, {18, "Single Dot (.)"}, {35, "Rhythmic Head"},
    };
    for (const auto& [button, name] : cases)
    {
        n.mouseMove (mouseAt (n, centre (button)));
        EXPECT_EQ (n.getTooltip(), juce::String (name));
    }
    // Moving on to the unused button must clear the tooltip, or the previous tool's name would
    // stay up.
    n.mouseMove (mouseAt (n, centre (33)));
    EXPECT_EQ (n.getTooltip(), "");
}

TEST (NotesPalette, EnablingStepInputEmptiesTheQueueAndInserts)
{
    Palettes p;
    int cleared = 0;
    Panels().services.clearMidiInput = [&] { ++cleared; };
    // The service returns its text with a leading space and brackets, ready to be appended:
    // "Disable Step Input" and " (I)". Other ids get an empty string.
    Panels().services.keyText = [] (int id) { return id == 0x3280 ? juce::String (" (I)") : juce::String(); };
    // Insert mode has to come from enabling step input, so the test begins in select mode.
    SetEditTool (kModeSelect, -1);
    p.notes().stepButton.triggerClick();
    // triggerClick posts its click to the message loop, so nothing has happened until messages are
    // run.
    pump (50);
    EXPECT_TRUE (ToolState().stepInputEnabled);
    EXPECT_EQ (cleared, 1);
    EXPECT_EQ (ToolState().mode, kModeInsert);
    // The tooltip names what the next click will do, hence "Disable" while step input is on.
    EXPECT_EQ (p.notes().stepButton.getTooltip(), "Disable Step Input (I)");
    p.notes().stepButton.triggerClick();
    pump (50);
    EXPECT_FALSE (ToolState().stepInputEnabled);
    EXPECT_EQ (p.notes().stepButton.getTooltip(), "Enable Step Input (I)");
}

TEST (NotesPalette, ArticulationMenuSetsAndClearsTheStepMark)
{
    Palettes p;
    // The menu's ids are 100 plus the mark's number, while 1 stands for "Off".
    p.menuAnswer = 100 + 25; // Staccato
    p.notes().ChooseStepMark();
    EXPECT_EQ (ToolState().stepMarkOn, 1);
    EXPECT_EQ (ToolState().stepMark, 25);
    // The tick shows the state when the menu was built, before the answer was applied.
    EXPECT_EQ (p.menuItems[0], "Off*"); // no mark was on
    p.menuAnswer = 1;
    p.notes().ChooseStepMark();
    EXPECT_EQ (ToolState().stepMarkOn, 0);
}

// ApplyTool sends a command for the clicked button without making it the current tool. The state
// is given values that differ from those most cases would leave, so a missing restore shows.
TEST (Palettes, ApplyingActsOnTheSelectionAndPutsTheStateBack)
{
    Palettes p;
    p.selection = true;
    auto& t = ToolState();
    SetEditTool (kModeSelect, -1);
    t.palette = kPaletteClefs;
    t.tool = 2;
    p.score.GetCurrentPos().subtype = 11;
    struct Case
    {
        int palette, button, command, param;
    };
    // A command of 0 means that nothing may be sent. Buttons of one group can share a command and
    // differ in the parameter, as with the two Ottava rows, or count up from a first command: the
    // two-dot button 19 sends FirstNoteDot + 2 with parameter 2.
    const Case cases[] = {
        {kPaletteGroups, 1, 0x2570, -1},  {kPaletteGroups, 8, cmd::Ottava, 0}, {kPaletteGroups, 9, cmd::Ottava, 1},
        {kPaletteNotes, 4, cmd::FirstNoteValue + 4, 4}, {kPaletteNotes, 0, cmd::FirstNoteValue, 0},
        {kPaletteNotes, 8, 0, 0}, {kPaletteNotes, 13, cmd::ConvertToRest, 0},
        {kPaletteNotes, 19, cmd::FirstNoteDot + 2, 2}, {kPaletteNotes, 18, cmd::FirstNoteDot + 1, 1},
        {kPaletteGroups, 7, 0, 0},        {kPaletteGroups, 12, 0, 0},
        {kPaletteArticulations, 4, 0x5304, -1}, {kPaletteOrnaments, 2, 0x5202, -1},
        {kPaletteHeads, 3, 3562, -1},      {kPaletteJazz, 1, 3560, -1},
        {kPaletteDynamics, 17, 0x5611, -1}, {kPaletteNotes, 24, 0x3401, 2},
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, so the size check counts this click's commands alone.
        p.sent.clear();
        p.palette (c.palette).ApplyTool (c.button);
        if (c.command == 0)
            EXPECT_TRUE (p.sent.empty()) << c.palette << "/" << c.button;
        else
        {
            ASSERT_EQ (p.sent.size(), 1u) << c.palette << "/" << c.button;
            EXPECT_EQ (p.sent[0], std::make_pair (c.command, c.param));
        }
        EXPECT_EQ (t.mode, kModeSelect);
        EXPECT_EQ (t.palette, kPaletteClefs);
        EXPECT_EQ (t.tool, 2);
        EXPECT_EQ (p.score.GetCurrentPos().subtype, 11); // the dynamics' marker is put back
    }
    EXPECT_FALSE (p.notes().ButtonMark (24)); // the accidental was released
}

TEST (Palettes, ReleaseInsideAModalParentClosesIt)
{
    Palettes p;
    juce::Component holder;
    holder.setBounds (0, 0, 400, 600);
    auto& box = p.palette (kPaletteClefs);
    // A component has one parent, so this moves the palette out of the column. The parent does not
    // own it, and the box remains valid after the holder lets it go.
    holder.addAndMakeVisible (box);
    // The same release is sent before and after the holder becomes modal, so that the modal state
    // is the only difference.
    box.mouseUp (mouseAt (box, {3, 3})); // not modal: nothing
    holder.addToDesktop (0);
    holder.enterModalState (false);
    ASSERT_TRUE (holder.isCurrentlyModal());
    box.mouseUp (mouseAt (box, {3, 3}));
    EXPECT_FALSE (holder.isCurrentlyModal());
    // Closing ends the modal state but leaves the palette inside its holder.
    EXPECT_EQ (holder.getChildComponent (0), &box);
    holder.removeChildComponent (&box);
}

TEST (GraphicsPalette, MenusStoreTheirChoiceAndChangeTheSelection)
{
    Palettes p;
    auto& g = p.palette (kPaletteGraphics);
    auto& gr = ToolState().graphics;
    struct Case
    {
        int tool, answer;
        // A pointer to member lets one loop check settings that are stored in different fields.
        int32_t TGraphicsSettings::*field;
        int stored, command;
    };
    // Answers count from 1. Line style, opacity and arrow ends store the answer less one, while
    // thickness is stored in sixteenths of a point: the half point is 8, one point 16, eight
    // points 128. The thickness commands follow the answer, 3540 + 5 = 3545 for one point. That
    // row must stay last of the three, because the tick check below expects 16.
    const Case cases[] = {
        {7, 2, &TGraphicsSettings::lineStyle, 1, 3539},
        {8, 3, &TGraphicsSettings::lineThickness, 8, 3543},
        {8, 12, &TGraphicsSettings::lineThickness, 128, 3552},
        {8, 5, &TGraphicsSettings::lineThickness, 16, 3545},
        {9, 2, &TGraphicsSettings::opacity, 1, 3554},
        {10, 4, &TGraphicsSettings::arrowEnds, 3, 3558},
    };
    // With a selection, a choice is both stored for later and sent as a command for what is
    // selected.
    p.selection = true;
    for (const auto& c : cases)
    {
        p.sent.clear();
        p.menuAnswer = c.answer;
        g.SelectTool (c.tool);
        EXPECT_EQ (gr.*c.field, c.stored) << c.tool << "/" << c.answer;
        ASSERT_EQ (p.sent.size(), 1u);
        EXPECT_EQ (p.sent[0].first, c.command);
    }
    // The current thickness (1 point) carries the tick; no choice changes nothing.
    p.menuAnswer = 0;
    p.sent.clear();
    g.SelectTool (8);
    // Item 4 is the entry with answer 5, since the list counts from 0 and the answers from 1.
    EXPECT_EQ (p.menuItems[4], "1 points*");
    EXPECT_EQ (p.menuItems[1], ".25 point");
    EXPECT_EQ (gr.lineThickness, 16);
    EXPECT_TRUE (p.sent.empty());
    // 12 sixteenths, three quarters of a point, must survive the way to a menu choice and back.
    EXPECT_EQ (ThicknessOfChoice (ChoiceOfThickness (12)), 12);
}

TEST (GuitarPalette, ToolsGiveKindsAndVariants)
{
    Palettes p;
    auto& g = p.palette (kPaletteGuitar);
    // Variants are counted within a kind and start again: buttons 16 and 25 both give 0, and 26
    // gives 1. The tool itself keeps the button number.
    const std::pair<int, int> cases[] = {{3, 3}, {9, 1}, {16, 0}, {22, 6}, {23, 32}, {25, 0}, {26, 1}};
    for (const auto& [tool, variant] : cases)
    {
        g.SelectTool (tool);
        EXPECT_EQ (g.ChosenVariant(), variant) << tool;
        EXPECT_EQ (ToolState().tool, tool);
    }
    p.menuAnswer = 3;
    // The answer 3 is stored as wave 2, counted from 0, and choosing the wave still completes the
    // choice of the tool.
    g.SelectTool (24); // vibrato asks for the wavy line first
    EXPECT_EQ (ToolState().graphics.guitarWave, 2);
    EXPECT_EQ (g.ChosenVariant(), 7);
}

TEST (JazzAndDrumPalettes, WavyLineAndGraceKindMenus)
{
    Palettes p;
    p.menuAnswer = 1;
    p.palette (kPaletteJazz).SelectTool (12);
    // The wavy line is stored as the answer less one, so the first entry gives 0. The grace kind
    // further down is stored as the answer itself, 8 for 8.
    EXPECT_EQ (ToolState().graphics.jazzWave, 0);
    EXPECT_EQ (p.menuItems.size(), 7);
    p.menuAnswer = 0;
    p.palette (kPaletteJazz).SelectTool (12);
    EXPECT_EQ (ToolState().graphics.jazzWave, 0);
    p.menuAnswer = 8;
    p.palette (kPaletteDrums).SelectTool (0);
    EXPECT_EQ (ToolState().graphics.graceKind, 8);
    EXPECT_EQ (GraceKindGlyphs (1), juce::String::charToString (0xE1D7));
    // Kind 1 is a single character, while kind 8 is a run of eight; its first and last characters
    // are checked.
    const auto eight = GraceKindGlyphs (8);
    EXPECT_EQ (eight.length(), 8);
    EXPECT_EQ (eight[0], (juce::juce_wchar) 0xE1F0);
    EXPECT_EQ (eight[7], (juce::juce_wchar) 0xE1F2);
}

TEST (Palettes, SetUpPlacesAndMarks)
{
    CToolBox box;
    box.SetUpPalette (kPaletteClefs, 10, 4, 2, {5, 7});
    EXPECT_EQ (box.getName(), "Clefs");
    // Ten cells in four columns need three rows (4 + 4 + 2), so the height is rounded up to three
    // cells although the last row is partly empty.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (5, 7, 4 * box.CellSize(), 3 * box.CellSize()));
    EXPECT_TRUE (box.ButtonMark (2));
    box.SetButtonMark (64, true); // outside: nothing
    box.SetButtonMark (-1, true);
    box.SetButtonMark (2, false);
    EXPECT_FALSE (box.ButtonMark (2));
    CToolBox unknown;
    unknown.setName ("Kept");
    // A kind without a palette must leave the existing name as it is.
    unknown.SetUpPalette (40, 3, 3, 0, {0, 0});
    EXPECT_EQ (unknown.getName(), "Kept");
}

TEST (InputPane, ChangesLandInTheToolStateAndThePreferences)
{
    CInputPane pane;
    pane.forceDown.triggerClick();
    pane.asPlayed.triggerClick();
    pane.transpose.triggerClick();
    // One run of the message loop delivers all three posted clicks.
    pump (50);
    pane.percentage.SetValue (75);
    // Setting the value from code is not an edit by the user, so the listener call that follows an
    // edit is made by hand.
    pane.labelTextChanged (&pane.percentage);
    // Each change must arrive twice: in the tool state and in the step-input preferences.
    const auto& t = ToolState();
    EXPECT_EQ (t.stemDirection, 2);
    EXPECT_EQ (t.velocityAsPlayed, 1);
    EXPECT_EQ (t.transposePitch, 0);
    EXPECT_EQ (t.durationPercent, 75);
    EXPECT_EQ (StepInput().StepStemDir, 2);
    EXPECT_TRUE (StepInput().StepVelocityAsPlayed);
    EXPECT_FALSE (StepInput().StepTranspose);
    EXPECT_EQ (StepInput().StepDurationPct, 75);
    EXPECT_TRUE (pane.forceDown.getToggleState());
    // The stem buttons exclude one another: choosing "down" releases "normal".
    EXPECT_FALSE (pane.normal.getToggleState());
}

TEST (Palettes, ThePaletteKindShownPaintsItsChoice)
{
    ComputeThemeColours (Prefs());
    Palettes p;
    auto& clefs = p.palette (kPaletteClefs);
    // Paints the whole palette into a fresh image and reads one pixel, two in from the cell's left
    // edge at half its height, to get background and not glyph. For cell 0 that is (2, c / 2).
    const auto paintCell = [&] (int index) {
        juce::Image image (juce::Image::ARGB, clefs.getWidth(), clefs.getHeight(), true);
        juce::Graphics g (image);
        clefs.paintEntireComponent (g, false);
        const int c = clefs.CellSize();
        return image.getPixelAt ((index % clefs.Columns()) * c + 2, (index / clefs.Columns()) * c + c / 2);
    };
    const auto idle = paintCell (0);
    clefs.SelectTool (0); // brings the clefs forward
    EXPECT_EQ (p.column.ShownKind(), kPaletteClefs);
    EXPECT_NE (paintCell (0), idle);
    // Cell 1 can be compared with cell 0's earlier colour because unchosen cells share one
    // background.
    EXPECT_EQ (paintCell (1), idle); // an unchosen cell keeps its background
}

// The last row's three buttons draw their icons on their faces; the articulation button
// shows the chosen step-input mark.
TEST (NotesPalette, TheLastRowsButtonsShowTheirIcons)
{
    ComputeThemeColours (Prefs());
    Palettes p;
    const auto picture = [] (juce::Component& c) {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    };
    // Counts the pixels that differ. Both images must have the same size, as the loop runs over
    // the first one's.
    const auto differing = [] (const juce::Image& a, const juce::Image& b) {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };
    // A button of the same size with no text gives the bare face, so whatever differs from it is
    // the icon.
    CButton plain ("plain");
    plain.setButtonText ({});
    plain.setSize (22, 22);
    const auto face = picture (plain);
    auto& notes = p.notes();
    for (auto* b : {&notes.articulationButton, &notes.stepButton, &notes.settingsButton})
    {
        ASSERT_EQ (b->getBounds().getWidth(), 22) << b->getName();
        EXPECT_GT (differing (picture (*b), face), 10) << b->getName() << " shows no icon";
    }
    const auto noMark = picture (notes.articulationButton);
    p.menuAnswer = 100 + 25; // Staccato
    notes.ChooseStepMark();
    EXPECT_GT (differing (picture (notes.articulationButton), noMark), 10) << "the chosen mark shows";
    p.menuAnswer = 1;
    notes.ChooseStepMark();
    // Switching the mark off must bring back exactly the first picture, hence no tolerance here.
    EXPECT_EQ (differing (picture (notes.articulationButton), noMark), 0);
}

// No text font has both the tie and the slur curve: the Groups palette draws them, a tie
// flatter than a slur, each of the four unlike the others.
TEST (GroupsPalette, TiesAndSlursAreDrawnAsCurves)
{
    const auto strip = PaletteStrip (kPaletteGroups);
    // Cells are 24 pixels wide and side by side, so cell 2 begins at x = 48. The result is the
    // height between the first and last inked row and the number of inked pixels. An empty cell
    // leaves bottom at -1 and gives 0 for both.
    const auto inkOf = [&] (int cell) {
        int top = 24, bottom = -1, count = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (strip.getPixelAt (24 * cell + x, y).getAlpha() > 100)
                {
                    top = std::min (top, y), bottom = std::max (bottom, y);
                    ++count;
                }
        return std::make_pair (bottom < 0 ? 0 : bottom - top + 1, count);
    };
    const auto dottedTie = inkOf (0), tie = inkOf (1), dashedSlur = inkOf (2), slur = inkOf (3);
    for (auto [height, count] : {dottedTie, tie, dashedSlur, slur})
    {
        EXPECT_GT (height, 3);
        EXPECT_GT (count, 12);
    }
    // Heights compare the curves' bulge, tie against slur; the pixel counts further down compare a
    // broken line with a solid one.
    EXPECT_LT (tie.first, slur.first);
    EXPECT_LT (dottedTie.first, dashedSlur.first);
    EXPECT_LT (dottedTie.second, tie.second) << "a dotted curve has less ink than a solid one";
    EXPECT_LT (dashedSlur.second, slur.second);
}

// On every theme an unchosen palette glyph stands out from the palette's background, as
// the palette is drawn on its section's body; a palette on an unknown backdrop keeps the
// panel text colour.
TEST (Palettes, GlyphsStandOutFromThePaletteOnEveryTheme)
{
    const int theme = Prefs().Theme;
    for (int t = 0; t <= 5; ++t)
    {
        Prefs().Theme = t;
        ComputeThemeColours (Prefs());
        // Built anew for each theme, after the colours were computed, so nothing is carried over
        // from the theme before.
        Palettes p;
        auto& notes = p.notes();
        juce::Image image (juce::Image::RGB, notes.getWidth(), notes.getHeight(), true);
        {
            juce::Graphics g (image);
            // The section's body colour goes underneath first, since the palette is seen against
            // it in use.
            g.fillAll (juce::Colour (kPaletteSectionBody));
            notes.paintEntireComponent (g, false);
        }
        // The half note (button 2): its cell's background and the glyph pixel farthest from it.
        const int c = notes.CellSize(), x0 = 2 * c + 1, y0 = 1;
        const float back = image.getPixelAt (x0 + 2, y0 + 2).getPerceivedBrightness();
        float farthest = 0.0f;
        for (int y = y0 + 3; y < y0 + c - 3; ++y)
            for (int x = x0 + 3; x < x0 + c - 3; ++x)
                farthest = std::max (farthest, std::abs (image.getPixelAt (x, y).getPerceivedBrightness() - back));
        // Brightness runs from 0 to 1, so the glyph must differ from its background by about a
        // third of the range. A failed check does not leave the loop, and the user's theme is
        // still put back below.
        EXPECT_GE (farthest, 0.35f) << "theme " << t;
    }
    Prefs().Theme = theme;
    // The colours are computed from the preferences, so restoring the theme number alone would
    // leave the last theme's colours in use.
    ComputeThemeColours (Prefs());
    // A default colour is fully transparent and so says nothing about the backdrop.
    EXPECT_EQ (PaletteGlyphColour (juce::Colour()), ThemeColour (ThemeRole::Text));
}
