#pragma once
// The track image chooser: the instrument pictures of the instrument table, one of each,
// family by family, in a grid of ten columns; a double-click or Done chooses.

#include "widgets/Button.h"
#include "widgets/Popover.h"

namespace kantorel
{
class CPickImage : public CPopover
{
public:
    class CImagePane : public CPane
    {
    public:
        explicit CImagePane (CPickImage& owner) : owner (owner) {}
        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        // The list position of the cell under a point, -1 for none.
        int CellAt (juce::Point<int> p) const;
        static juce::Rectangle<int> CellBounds (int position);
        int selected = -1; // an image index (a row of the instrument table)
        CPickImage& owner;
    };

    explicit CPickImage (int currentImage);
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;

    CButton done { "Done" };
    CButton cancel { "Cancel" };
    CImagePane grid { *this };
};

// Opens the chooser at a screen point; the chosen image index, or -1.
int ChooseTrackImage (int currentImage, juce::Point<int> screenPoint);
} // namespace kantorel
