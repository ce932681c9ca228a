#include "edit/PagePane.h"

#include "render/ShownScore.h"
#include "render/Artist.h"
#include "edit/Ruler.h"
#include "edit/ScoreView.h"

namespace kantorel
{
CPagePane::CPagePane() { setOpaque (false); }
CPagePane::~CPagePane() = default;

void CPagePane::SetPage (int index, bool isBlank)
{
    pageIndex = index;
    blank = isBlank;
    repaint();
}

std::function<void (juce::Graphics&, const TShownScore&, int, juce::Rectangle<int>)>& CPagePane::PageDrawer()
{
    return ScoreViews().pageDrawer;
}

void CPagePane::paint (juce::Graphics& g)
{
    // The pane is the page plus a one-pixel frame.
    const auto page = getLocalBounds().reduced (1);
    g.setColour (juce::Colour (0xff202020));
    g.drawRect (getLocalBounds(), 1);
    paintPaper (g, page);
    auto* score = ScoreViews().score;
    if (score == nullptr)
        return;
    auto& artist = Render().screen;
    auto* previous = artist.graphics;
    artist.SetGraphics (&g);
    artist.SetBackground (score->paperBackground);
    if (auto& drawer = PageDrawer())
        drawer (g, *score, pageIndex, page);
    artist.SetGraphics (previous);
}

void CPagePane::paintPaper (juce::Graphics& g, juce::Rectangle<int> page)
{
    g.setColour (juce::Colours::white); // no paper textures are installed
    g.fillRect (page);
}

void CBlankPagePane::paintPaper (juce::Graphics& g, juce::Rectangle<int> page)
{
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (page);
}

void CPagePane::mouseMove (const juce::MouseEvent& e)
{
    if (auto* mainView = ScoreViews().mainView)
        TrackRulerMarkers (e.getEventRelativeTo (mainView).getPosition());
}

void CPagePane::mouseDrag (const juce::MouseEvent& e) { mouseMove (e); }
} // namespace kantorel
