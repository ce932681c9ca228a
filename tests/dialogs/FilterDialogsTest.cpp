// The note filter and data filter dialogs run modally under the test display: their
// controls are set, typed into and clicked as a user would; each control writes its field
// at once, Done copies the settings back and Cancel leaves them. Through the selection's
// hook the note filter narrows a real selection.

#include "../model/NoteFixture.h"
#include "support/Screenshots.h"

#include "dialogs/FindDataDlg.h"
#include "dialogs/NoteFilterDlg.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Selection.h"
#include "model/SelectionState.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The modal component is the outer frame and the dialog is its first child. The result is null
// when nothing is modal or when the child is of another type, so callers check it before use.
template <class Dialog> Dialog* ModalDialog()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<Dialog*> (frame->getChildComponent (0)) : nullptr;
}

// Flips the box instead of setting it, so the result depends on how the box started: a second Tick
// undoes the first. The synchronous notification lets the listeners write their fields before the
// call returns.
void Tick (juce::Button& box) { box.setToggleState (! box.getToggleState(), juce::sendNotificationSync); }

// Typing into a field: the text arrives and the field's listeners hear of it.
void Type (CNumeric& field, const juce::String& text) { field.setText (text, juce::sendNotificationSync); }

// Clicks the middle of the rectangle the control holds for that cell, so the test needs no pixel
// positions of its own.
void ClickCell (CTempoBtns& buttons, int cell)
{
    buttons.ClickAt (buttons.cells[cell].getCentre());
}

// Saves a picture of the whole frame at a fixed opacity of 0.9. The theme colours are applied
// again after both changes of the preference, so the old opacity is back in force when the test
// goes on.
void Snapshot (CDialog& dialog, const char* name)
{
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    SaveScreenshot (dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds()), name);
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();
}
} // namespace

// The sixteen indices map to clock positions and back. The index is bounded to 0..15 both ways:
// index 99 gives the last position, 2880, and clocks 30000 give index 15.
TEST (FilterPositions, IndicesAreTheMeasurePositionsAndBack)
{
    const int clocks[] = {0, 15, 30, 45, 60, 90, 120, 180, 240, 360, 480, 720, 960, 1440, 1920, 2880};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (FilterPositionClocks (i), clocks[i]) << i;
        EXPECT_EQ (FilterPositionIndex (clocks[i]), i) << i;
    }
    // 500 lies between 480 at index 10 and 720 at index 11, and the lower one is taken.
    EXPECT_EQ (FilterPositionIndex (500), 10) << "between positions: the one below";
    EXPECT_EQ (FilterPositionIndex (-5), 0);
    EXPECT_EQ (FilterPositionIndex (30000), 15);
    EXPECT_EQ (FilterPositionClocks (99), 2880);
}

// A coarse value stands for 128 bend steps starting at coarse * 128 - 8192. For 64 that is 0 to
// 127, and for 127 it is 8064 to 8191. A coarse value of 200 is held to 127. The way back rounds
// down, so -1 belongs to coarse 63.
TEST (FilterPitchBend, TheCoarseFieldsStandForWholeRangesOfTheBend)
{
    const std::tuple<int, int, int> cases[] = {{0, -8192, -8065}, {64, 0, 127}, {127, 8064, 8191}, {200, 8064, 8191}};
    for (const auto& [coarse, low, high] : cases)
    {
        EXPECT_EQ (PitchBendRangeLow (coarse), low) << coarse;
        EXPECT_EQ (PitchBendRangeHigh (coarse), high) << coarse;
    }
    EXPECT_EQ (PitchBendCoarse (-8192), 0);
    EXPECT_EQ (PitchBendCoarse (-1), 63);
    EXPECT_EQ (PitchBendCoarse (0), 64);
    EXPECT_EQ (PitchBendCoarse (8191), 127);
}

TEST (NoteFilterDialog, EachControlWritesItsFieldAndDoneCopiesTheFilterBack)
{
    TNoteFilterSettings filter;
    filter.marks[7] = true;
    // Queued before the dialog is run, because RunNoteFilterDialog does not return until the
    // dialog closes. The lambda is delivered by the message loop that runs while the dialog is
    // modal.
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CNoteFilterDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->pitchLow.getText(), "0");
        EXPECT_EQ (d->durationHigh.getText(), "480");
        EXPECT_TRUE (d->marks[7].getToggleState());
        Tick (d->pitchCheck);
        Type (d->pitchLow, "60");
        Type (d->pitchHigh, "200"); // clamped to 127
        EXPECT_EQ (d->pitchHigh.getText(), "127");
        Tick (d->durationCheck);
        // The duration fields hold 15 to 1920: 2500 is stored as 1920 and 0 becomes 15.
        Type (d->durationHigh, "2500");
        Type (d->durationLow, "0");
        EXPECT_EQ (d->durationLow.getText(), "15");
        Tick (d->noteValueCheck);
        ClickCell (d->noteValue, 2); // quarter
        ClickCell (d->noteValue, 7); // the dot
        // The cells were clicked through ClickAt directly, so the test itself asks the dialog to
        // store the choice. Cell 2 together with the dot ends up as note value 9.
        d->StoreNoteValue();
        Tick (d->marksCheck);
        Tick (d->marks[0]);
        // Mark 7 was set before the dialog opened, so this Tick clears it, while the one on mark 0
        // sets it.
        Tick (d->marks[7]);
        Tick (d->positionCheck);
        // The slider holds a position index, not clocks: index 10 is stored as 480.
        d->position.setValue (10, juce::sendNotificationSync);
        Tick (d->multiplesCheck);
        d->multiples.setValue (10, juce::sendNotificationSync);
        Snapshot (*d, "note-filter-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunNoteFilterDialog (filter));
    EXPECT_TRUE (filter.pitchOn);
    EXPECT_EQ (filter.pitchMin, 60);
    EXPECT_EQ (filter.pitchMax, 127);
    EXPECT_TRUE (filter.durationOn);
    EXPECT_EQ (filter.durationMin, 15);
    EXPECT_EQ (filter.durationMax, 1920);
    EXPECT_FALSE (filter.velocityOn);
    EXPECT_TRUE (filter.noteValueOn);
    EXPECT_EQ (filter.noteValue, 9) << "a dotted quarter";
    EXPECT_TRUE (filter.marksOn);
    EXPECT_TRUE (filter.marks[0]);
    EXPECT_FALSE (filter.marks[7]);
    EXPECT_TRUE (filter.beatOn && filter.beatRepeat);
    EXPECT_EQ (filter.beatStart, 480);
    EXPECT_EQ (filter.beatStep, 480);

    // Cancel leaves every field as it was, though the controls wrote the dialog's copy.
    const auto before = filter;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CNoteFilterDlg>();
        ASSERT_NE (d, nullptr);
        // The stored note value 9 is taken apart again into cell 2 and the dot.
        EXPECT_EQ (d->noteValue.selected, 2);
        EXPECT_TRUE (d->noteValue.dotted);
        EXPECT_EQ ((int) d->position.getValue(), 10);
        Tick (d->pitchCheck);
        Type (d->velocityLow, "90");
        d->position.setValue (3, juce::sendNotificationSync);
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunNoteFilterDialog (filter));
    // Comparing the bytes of the whole struct catches a change in a field that the test does not
    // name.
    EXPECT_EQ (std::memcmp (&before, &filter, sizeof filter), 0);
}

TEST (DataFilterDialog, TheModeTitlesTheDialogAndEachControlWritesItsField)
{
    TFindSettings settings;
    juce::String title;
    juce::MessageManager::callAsync ([&title] {
        auto* d = ModalDialog<CFindDataDlg>();
        ASSERT_NE (d, nullptr);
        title = d->frame.getName();
        // The mode passed to RunDataFilterDialog picks the title: 1 gives "Include", and 0, used
        // in the second run, gives "Data Filter".
        EXPECT_EQ (d->mode, 1);
        // The tempo fields show hundredths and hold 10.00 to 300.00.
        EXPECT_EQ (d->tempoLow.getText(), "10.00");
        Tick (d->tempoCheck);
        Tick (d->tempoAmountCheck);
        Type (d->tempoLow, "5");
        EXPECT_EQ (d->tempoLow.getText(), "10.00");
        // Tempo is stored in hundredths, so 120.5 shows as 120.50 and is kept as 12050. The 5
        // typed above is raised to 10.00 and kept as 1000.
        Type (d->tempoHigh, "120.5");
        EXPECT_EQ (d->tempoHigh.getText(), "120.50");
        // Both "Value" boxes are the one value-range switch.
        Tick (d->pitchBendValueCheck);
        EXPECT_TRUE (d->controllerValueCheck.getToggleState());
        Tick (d->pitchBendCheck);
        // These are coarse values. The low field takes the bottom of its range and the high field
        // the top, so 64 and 127 are stored as 0 and 8191.
        Type (d->pitchBendLow, "64");
        Type (d->pitchBendHigh, "127");
        Tick (d->controllerCheck);
        Tick (d->controllerNumberCheck);
        Type (d->controllerNumber, "7");
        // Controller values end at 127, so 300 is stored as 127.
        Type (d->controllerHigh, "300");
        Tick (d->programCheck);
        Tick (d->expressionCheck);
        Tick (d->expressionTypeCheck);
        // Combo box ids start at 1, since JUCE keeps 0 for no selection. Id 3 is therefore stored
        // as mode 2.
        d->expressionType.setSelectedId (3, juce::sendNotificationSync);
        Tick (d->hairpinCheck);
        // This box starts ticked, so Tick switches notes off.
        Tick (d->noteCheck);
        Tick (d->velocityCheck);
        Type (d->velocityLow, "0");
        ClickCell (d->noteValue, 4); // 16th
        d->StoreNoteValue();
        Snapshot (*d, "data-filter-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunDataFilterDialog (settings, 1));
    EXPECT_EQ (title, "Include");
    EXPECT_TRUE (settings.tempoOn && settings.tempoRangeOn);
    EXPECT_EQ (settings.tempoMin, 1000);
    EXPECT_EQ (settings.tempoMax, 12050);
    EXPECT_TRUE (settings.valueRangeOn && settings.pitchBendOn);
    EXPECT_EQ (settings.pitchBendMin, 0);
    EXPECT_EQ (settings.pitchBendMax, 8191);
    EXPECT_TRUE (settings.controllersOn && settings.controllerNumberOn);
    EXPECT_EQ (settings.controllerNumber, 7);
    EXPECT_EQ (settings.valueMax, 127);
    EXPECT_TRUE (settings.programsOn);
    EXPECT_FALSE (settings.programMatchOn);
    EXPECT_TRUE (settings.expressionsOn && settings.expressionModeOn);
    EXPECT_EQ (settings.expressionMode, 2) << "Prg Change";
    EXPECT_TRUE (settings.hairpinsOn);
    EXPECT_FALSE (settings.notesOn) << "Note starts ticked";
    EXPECT_TRUE (settings.velocityOn);
    EXPECT_EQ (settings.velocityMin, 1);
    EXPECT_EQ (settings.noteValue, 4);

    const auto before = settings;
    juce::MessageManager::callAsync ([&title] {
        auto* d = ModalDialog<CFindDataDlg>();
        ASSERT_NE (d, nullptr);
        title = d->frame.getName();
        EXPECT_EQ (d->tempoHigh.getText(), "120.50");
        EXPECT_EQ (d->pitchBendLow.getText(), "64");
        EXPECT_EQ (d->expressionType.getSelectedId(), 3);
        Tick (d->dynamicCheck);
        Type (d->program, "12");
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunDataFilterDialog (settings, 0));
    EXPECT_EQ (title, "Data Filter");
    EXPECT_EQ (std::memcmp (&before, &settings, sizeof settings), 0);
}

// With pitches 60 and 72 in one measure, a confirmed lower limit of 70 must leave just 72
// selected. The cancelled run comes first, to show that it selects nothing and leaves the stored
// filter unchanged.
TEST (FilterDialogs, TheSelectionsNoteFilterRunsTheDialogAndNarrowsBySettingsConfirmed)
{
    SelectionState().Reset();
    InstallFilterDialogs();
    CScore score;
    score.BuildEmpty (1, 2, 4, 4);
    Model().shownScore = &score;
    score.Relayout();
    score.GetSelection().Init (&score);
    auto* cell = score.GetTrkBar (0, 0);
    ASSERT_NE (cell->Items().InsertItemSorted (*TNoteOf (144, 0, 3, 60).Bar()), nullptr);
    ASSERT_NE (cell->Items().InsertItemSorted (*TNoteOf (144, 480, 3, 72).Bar()), nullptr);
    // Lists the pitches of the selected items in the measure's order. The cast holds because the
    // selected items here are notes, and the first head's pitch stands for each.
    auto selectedPitches = [&]
    {
        juce::StringArray out;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->IsSelected())
                out.add (juce::String (static_cast<CRawNote*> (i)->Head (0).pitch));
        return out.joinIntoString (",");
    };

    // Cancelled: nothing is filtered.
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CNoteFilterDlg>();
        ASSERT_NE (d, nullptr);
        Tick (d->pitchCheck);
        d->cancelButton.triggerClick();
    });
    score.GetSelection().ApplyFilter (0x2133);
    EXPECT_EQ (selectedPitches(), "");
    EXPECT_FALSE (SelectionState().noteFilter.pitchOn);

    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CNoteFilterDlg>();
        ASSERT_NE (d, nullptr);
        Tick (d->pitchCheck);
        Type (d->pitchLow, "70");
        d->doneButton.triggerClick();
    });
    score.GetSelection().ApplyFilter (0x2133);
    EXPECT_EQ (selectedPitches(), "72");
    // The score is local to this test, so the model's pointer to it is cleared before the score
    // goes out of scope.
    Model().shownScore = nullptr;
    SelectionState().Reset();
}

// Counts the ticks along one pixel row. A red column right after a counted one belongs to the same
// tick, so a tick two pixels wide counts once. Starting lastX at -10 lets a tick at column 0
// count.
TEST (TickSlider, DrawsATickAtEachOfTheSixteenPositions)
{
    CTickSlider slider;
    slider.setBounds (0, 0, 240, 30);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::red);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 15.0);
    const auto image = slider.createComponentSnapshot (slider.getLocalBounds(), false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int ticks = 0, lastX = -10;
    for (int x = 0; x < 240; ++x)
        if (pixels.getPixelColour (x, 2) == juce::Colours::red && x > lastX + 1)
        {
            ++ticks;
            lastX = x;
        }
    EXPECT_EQ (ticks, 16);
    EXPECT_EQ (pixels.getPixelColour ((int) slider.getPositionOfValue (7), 3), juce::Colours::red);
    // Halfway between positions 7 and 8 the row must not be red, otherwise one solid red line
    // could pass for ticks.
    const int between = (int) (slider.getPositionOfValue (7) + slider.getPositionOfValue (8)) / 2;
    EXPECT_NE (pixels.getPixelColour (between, 2), juce::Colours::red);
}
