#pragma once
// One page of the page view: the pane the score view places per page. It paints its page
// through the screen renderer and follows the pointer with the ruler markers.

#include "widgets/Pane.h"

#include <functional>

namespace kantorel
{
struct TShownScore;

class CPagePane : public CPane
{
public:
    CPagePane();
    ~CPagePane() override;

    void SetPage (int index, bool blank);
    int GetPageIndex() const { return pageIndex; }
    bool IsBlank() const { return blank; }
    virtual bool IsBlankPane() const { return false; }

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    // Draws the page's contents inside the page frame; the main view installs the
    // document's page drawing (DrawShownPage). Without one the page is blank paper.
    static std::function<void (juce::Graphics&, const TShownScore&, int pageIndex, juce::Rectangle<int> page)>& PageDrawer();

protected:
    virtual void paintPaper (juce::Graphics& g, juce::Rectangle<int> page);
    int pageIndex = 0;
    bool blank = false;
};

// A page whose blank flag is set.
class CBlankPagePane : public CPagePane
{
public:
    bool IsBlankPane() const override { return true; }

protected:
    void paintPaper (juce::Graphics& g, juce::Rectangle<int> page) override;
};
} // namespace kantorel
