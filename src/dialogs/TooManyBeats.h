#pragma once
// The warning shown when an inserted note places too many beats in its voice's measure:
// "Yes" continues (1), "No" undoes the insertion (2).

#include "widgets/Dialog.h"

namespace kantorel
{
class CTooManyBeats : public CDialog
{
public:
    CTooManyBeats();
    CButton yesButton { "Yes" };
    CButton noButton { "No" };
    static constexpr const char* lines[3] = { "Inserting this note places too many beats",
                                              "for this voice in the current measure.",
                                              "Do you wish to continue?" };
    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
};

// The warning for an inserted note that overfills its measure: 1 continue, 2 undo.
int ShowCautionTooManyBeats();
} // namespace kantorel
