/*
 * Draws a strip of tabs above a page, switches pages with a slide, and wraps a single owned
 * component as a side panel. A click on the strip sets currentTab and calls SelectTab, where a
 * subclass decides what to show, for instance through SwitchPage. Painting, hit testing and the
 * separator lines each divide the width by tabCount, so these calculations must stay alike.
 * currentPage is a plain pointer without ownership; CPanelShell owns its content and keeps
 * currentPage pointing at it.
 */
#include "widgets/PanelContainer.h"

#include "widgets/Resources.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
constexpr juce::uint32 kLineColour = 0xFFB0B0B0;

// A theme colour, or a fallback while the theme has not filled its slot.
juce::Colour Themed (ThemeRole role, juce::uint32 fallback)
{
    // Fully transparent counts as unfilled, so a theme cannot choose alpha 0 on purpose for these
    // roles.
    const auto c = ThemeColour (role);
    return c.isTransparent() ? juce::Colour (fallback) : c;
}
} // namespace

void DrawPanelTab (juce::Graphics& g, int x, int y, int width, bool selected, const juce::String& caption)
{
    if (width <= 0)
        return;
    if (selected)
    {
        g.setGradientFill (juce::ColourGradient (Themed (ThemeRole::TabFrontTop, 0xff7a8aa0), 0.0f, (float) y,
                                                 Themed (ThemeRole::TabFrontBottom, 0xff55657a), 0.0f, (float) y + 19.0f, false));
        g.fillRect (x + 1, y + 1, width - 2, 17);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (Themed (ThemeRole::TabTop, 0xff606060), 0.0f, (float) y,
                                                 Themed (ThemeRole::TabBottom, 0xff404040), 0.0f, (float) y + 19.0f, false));
        g.fillRect (x, y, width, 19);
    }
    if (caption.isNotEmpty())
    {
        g.setColour (juce::Colours::white);
        const auto font = UIFont (12.0f, "Bold");
        g.setFont (font);
        // Half the caption's width is taken from the tab's middle: a 30-pixel caption in a tab at
        // x 100, 80 wide, starts at 125.
        const int w = font.getStringWidth (caption);
        g.drawSingleLineText (caption, x + width / 2 - w / 2, y + 13);
    }
}

// Every 250 ms the timer calls the virtual TimerTick, which does nothing unless a subclass
// overrides it.
CPanelContainer::CPanelContainer() { startTimer (250); }

CPanelContainer::~CPanelContainer() { stopTimer(); }

void CPanelContainer::SetFirstPage (juce::Component* page, bool side)
{
    currentPage = page;
    headerHeight = 19;
    sideFlag = side;
}

// With a width of 200, forward moves the old page from 0 to -200 and the new one from 200 to 0;
// backward mirrors this. A null page only slides the old one out and leaves currentPage null. If
// the page is already current, it slides in again and gets SetActive (false), then SetActive
// (true).
void CPanelContainer::SwitchPage (bool forward, juce::Component* page)
{
    const int w = getWidth(), h = getHeight();
    auto& animator = juce::Desktop::getInstance().getAnimator();
    if (currentPage != nullptr && currentPage != page)
    {
        currentPage->setBounds (0, 20, w, h);
        animator.animateComponent (currentPage, { forward ? -w : w, 20, w, h }, 1.0f, 500, true, 0.0, 0.0);
    }
    if (page != nullptr)
    {
        page->setBounds (forward ? w : -w, 20, w, h);
        page->setVisible (true);
        animator.animateComponent (page, { 0, 20, w, h }, 1.0f, 500, true, 0.0, 0.0);
    }
    // currentPage still holds the old page here; it must be told before the pointer is replaced.
    // Pages that are not a CPane are skipped.
    if (auto* old = dynamic_cast<CPane*> (currentPage))
        old->SetActive (false);
    currentPage = page;
    if (auto* now = dynamic_cast<CPane*> (currentPage))
        now->SetActive (true);
}

void CPanelContainer::DrawTabLines (juce::Graphics& g)
{
    const int w = getWidth();
    const int tabWidth = tabCount > 0 ? w / tabCount : 0;
    g.setColour (juce::Colour (kLineColour));
    if (w - 1 > 0)
        g.fillRect (0, 19, w - 1, 1);
    for (int i = 1; i < tabCount; ++i)
        g.fillRect (i * tabWidth, 0, 1, 19);
    // The vertical edge line goes on the right when sideFlag is set, otherwise on the left.
    g.fillRect (sideFlag ? w - 1 : 0, 0, 1, 19);
}

void CPanelContainer::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Loaded once, at the first paint of any container, and shared by them all afterwards.
    static const juce::Image tile = LoadResourceImage ("PanelBackground_png");
    if (ThemeIndex() == 1 && tile.isValid())
        g.setTiledImageFill (tile, 0, 0, 1.0f);
    else
        g.setColour (Themed (ThemeRole::BoxBack, 0xff3c3f44));
    const auto frame = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h);
    g.fillRoundedRectangle (frame, 3.0f);
    juce::Path clip;
    clip.addRoundedRectangle (frame, 3.0f);
    g.saveState();
    // Clipping to the rounded frame keeps the square tabs and lines out of its corners;
    // restoreState lifts the clip again.
    g.reduceClipRegion (clip);
    const int tabWidth = tabCount > 0 ? w / tabCount : 0;
    for (int i = 0; i < tabCount && tabWidth > 0; ++i)
        DrawPanelTab (g, i * tabWidth, 0, tabWidth, i == currentTab, GetTabName (i));
    DrawTabLines (g);
    g.setColour (juce::Colour (0xFFD3D3D3).withAlpha (0.75f));
    g.drawRoundedRectangle (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f, 3.0f, 2.0f);
    g.restoreState();
}

void CPanelContainer::resized()
{
    // Only the current page stays visible, so currentPage must be up to date before a resize.
    for (int i = 0; i < tabCount; ++i)
        if (auto* page = GetPage (i))
            page->setVisible (page == currentPage);
}

void CPanelContainer::mouseDown (const juce::MouseEvent& e)
{
    const int tabWidth = tabCount > 0 ? getWidth() / tabCount : 0;
    if (tabWidth <= 0 || e.x < 0)
        return;
    const int index = e.x / tabWidth;
    // The division can leave spare pixels at the right: 200 pixels and 3 tabs give 66 each, so x
    // 199 yields index 3 and is ignored.
    if (index < 0 || index >= tabCount)
        return;
    // Set before the call, so SelectTab already sees the new tab in currentTab.
    currentTab = index;
    SelectTab (index);
}

void CPanelContainer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A movement that Swipe does not use goes on to the base class, so ordinary scrolling still
    // works.
    if (wheel.deltaX == 0.0f || ! Swipe (wheel.deltaX * 100.0f, wheel.deltaY * 100.0f))
        CPane::mouseWheelMove (e, wheel);
}

bool CPanelContainer::Swipe (float dx, float dy)
{
    // With a close action set, 30 across and 10 down closes the panel, since 30 exceeds 20; 30
    // across and 20 down does not.
    if (! (dx > 0.0f && dx > 2.0f * dy) || ! onSwipeClose)
        return false;
    onSwipeClose();
    return true;
}

CPanelShell::CPanelShell (const juce::String& name)
{
    setName (name);
    tabCount = 1;
}

void CPanelShell::SetContent (std::unique_ptr<juce::Component> c)
{
    // The old content leaves the child list before the assignment below destroys it. currentPage
    // then follows at once, as it would otherwise point at a deleted component. Passing null
    // leaves an empty shell.
    if (content != nullptr)
        removeChildComponent (content.get());
    content = std::move (c);
    currentPage = content.get();
    if (content != nullptr)
        addAndMakeVisible (*content);
    resized();
}

void CPanelShell::resized()
{
    CPanelContainer::resized();
    // The content starts one pixel below the header, under the line at y 19: a shell 300 high
    // gives it y 20 and height 280.
    if (content != nullptr)
        content->setBounds (0, headerHeight + 1, getWidth(), juce::jmax (0, getHeight() - headerHeight - 1));
}

void CPanelShell::ShowPane (bool show)
{
    // The content is told true even when the shell hides; hiding reaches it through
    // visibilityChanged and onHidden instead.
    if (auto* pane = dynamic_cast<CPane*> (content.get()))
        pane->ShowPane (true);
    setVisible (show);
}

void CPanelShell::PanelToggled (bool opening)
{
    if (auto* pane = dynamic_cast<CPane*> (content.get()))
        pane->PanelToggled (opening);
}

void CPanelShell::SetActive (bool active)
{
    if (auto* pane = dynamic_cast<CPane*> (content.get()))
        pane->SetActive (active);
}

void CPanelShell::visibilityChanged()
{
    if (! isVisible() && content != nullptr && onHidden)
        onHidden (*content);
}

PanelContentMakers& PanelContent()
{
    // Created at the first call, so makers can be registered at start-up in any order.
    static PanelContentMakers makers;
    return makers;
}
} // namespace kantorel
