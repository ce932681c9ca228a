#pragma once
// The score page of the layout panel: the music font (one undoable "Change Fonts" step in
// a full score, the part's record in an extracted part), the display options of the score,
// "Settings..." for the score fonts dialog, and the page background.

#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"
#include "widgets/TabbedComponent.h"

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

class CScorePanel : public CPane
{
public:
    CScorePanel();
    ~CScorePanel() override;

    void Refresh();

    CTabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop, false };
    CPane stylePage, backgroundPage;
    CLabel musicFontTitle, displayTitle;
    CRadioBtn fontButtons[3];
    std::vector<std::pair<std::unique_ptr<CCheckBox>, bool CScore::*>> checks;
    CButton settingsButton { "Settings..." };

    class CSwatch : public juce::Component
    {
    public:
        CSwatch (CScorePanel& owner, int index) : owner (owner), index (index) {}
        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        CScorePanel& owner;
        int index;
    };
    std::vector<std::unique_ptr<CSwatch>> swatches;

    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void ChooseBackground (int index);
    // Told after a change of the shown score (the views repaint, the sibling pages refresh).
    std::function<void()> changed;

private:
    CScore* Score() const;
};

// The names of the 17 page backgrounds, by index.
juce::String BackgroundName (int index);
} // namespace kantorel
