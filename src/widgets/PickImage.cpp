/*
 * Shows the track pictures in a grid and returns the one chosen. ChooseTrackImage builds a
 * CPickImage on the stack, runs it as a callout and reads the grid's selection once the run has
 * ended. Clicks in the grid change only that selection; Done, Return or a double-click ends the
 * run with 1, Cancel or Escape with 0. The grid works with two numbers that must not be mixed: a
 * position in the picture list and the image index stored there.
 */
#include "widgets/PickImage.h"

#include "settings/TrackImageLibrary.h"
#include "widgets/ChooserState.h"
#include "widgets/Resources.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
constexpr int kColumns = 10, kRows = 8, kCell = 60;
const std::vector<int>& Pictures()
{
    return TrackImages().pictures;
}
} // namespace

// Cells fill row by row: position 23 is column 3 of row 2, so its corner is at 182, 122.
juce::Rectangle<int> CPickImage::CImagePane::CellBounds (int position)
{
    return {2 + kCell * (position % kColumns), 2 + kCell * (position / kColumns), kCell, kCell};
}

int CPickImage::CImagePane::CellAt (juce::Point<int> p) const
{
    // The grid holds 80 cells; later pictures are neither drawn nor clickable. paint uses the same
    // limit, so the two must change together.
    const int count = juce::jmin ((int) Pictures().size(), kColumns * kRows);
    for (int i = 0; i < count; ++i)
        if (CellBounds (i).contains (p))
            return i;
    return -1;
}

void CPickImage::CImagePane::paint (juce::Graphics& g)
{
    g.setColour (ThemeColour (ThemeRole::BoxBack).brighter (0.65f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    const int count = juce::jmin ((int) Pictures().size(), kColumns * kRows);
    const juce::DropShadow shadow (juce::Colours::black.withAlpha (0.5f), 4, {2, 3});
    for (int i = 0; i < count; ++i)
    {
        const auto cell = CellBounds (i);
        const auto image = LoadResourceImage (GetInstrumentPicture (Pictures()[(size_t) i]));
        if (image.isValid())
        {
            // Each side is limited to 56 pixels, leaving a margin in the cell; smaller pictures
            // are not enlarged.
            const auto at = cell.withSizeKeepingCentre (juce::jmin (image.getWidth(), kCell - 4),
                                                        juce::jmin (image.getHeight(), kCell - 4));
            shadow.drawForRectangle (g, at);
            g.drawImage (image, at.toFloat(), juce::RectanglePlacement::centred);
        }
        // Outside the validity test, so a selected cell is marked even when its picture fails to
        // load.
        if (Pictures()[(size_t) i] == selected)
        {
            g.setColour (ThemeColour (ThemeRole::HiliteBottom));
            g.drawRoundedRectangle (cell.toFloat().reduced (1.0f), 5.0f, 2.0f);
        }
    }
}

void CPickImage::CImagePane::mouseMove (const juce::MouseEvent& e)
{
    const int at = CellAt (e.getPosition());
    setTooltip (at < 0 ? juce::String() : GetInstrumentName (Pictures()[(size_t) at]));
}

void CPickImage::CImagePane::mouseDown (const juce::MouseEvent& e)
{
    const int at = CellAt (e.getPosition());
    if (at < 0)
        return;
    selected = Pictures()[(size_t) at];
    repaint();
    // The selection is already stored, so a double-click returns the picture under its second
    // press.
    if (e.getNumberOfClicks() >= 2)
        owner.EndCallout (1);
}

CPickImage::CPickImage (int currentImage)
{
    BuildPictureList();
    // The size comes before the buttons, whose x is taken from getWidth(): 608 - 76 = 532.
    setSize (608, 566);
    AddButton (&done, this, {getWidth() - 76, 24, 70, 20}, false, "Done");
    AddButton (&cancel, this, {getWidth() - 76, 50, 70, 20}, false, "Cancel");
    AddChild (&grid, 4, 80, 600, 480);
    grid.selected = currentImage;
    // Needed for keyPressed to receive Return and Escape.
    setWantsKeyboardFocus (true);
}

void CPickImage::buttonClicked (juce::Button* button)
{
    if (button == &done)
        EndCallout (1);
    else if (button == &cancel)
        EndCallout (0);
}

bool CPickImage::keyPressed (const juce::KeyPress& key)
{
    // Combinations with a modifier are left unhandled, so they can act as shortcuts elsewhere.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == 0x50003)
    {
        EndCallout (1);
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        EndCallout (0);
        return true;
    }
    return false;
}

int ChooseTrackImage (int currentImage, juce::Point<int> screenPoint)
{
    CPickImage chooser (currentImage);
    int result = 0;
    // A runner, when set, takes the place of the real callout and does not receive the screen
    // point.
    if (auto& run = Choosers().calloutRunner)
        result = run (chooser, "Choose Track Image");
    else
        result = chooser.RunCallout ("Choose Track Image", screenPoint);
    // Done without a click returns currentImage, the initial selection; any result other than 1
    // gives -1.
    return result == 1 ? chooser.grid.selected : -1;
}
} // namespace kantorel
