/*
 * Hosts four entry pages behind one tab strip and routes tabs, keys, wheel gestures and a poll
 * timer to them. SelectTab is the one place here that changes the tab: it writes the shared tool
 * state's panelTab, read by key handling and the timer, together with shownTab, read by painting.
 * The symbols page sits directly in the panel, while the other three scroll inside viewports.
 * Palette state is restored during construction and afterwards handed to the score service
 * whenever the symbols page reports a change.
 */
#include "panels/ToolPanel.h"

#include "model/Score.h"
#include "panels/PaletteColumn.h"
#include "panels/StepEntry.h"
#include "panels/StepInput.h"
#include "settings/Preferences.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

namespace kantorel
{
namespace
{
// Not an owner: the constructor sets it and the destructor clears it, so callers of ToolPanel()
// must expect null outside that span.
CToolPanel* thePanel = nullptr;
}

CToolPanel* ToolPanel()
{
    return thePanel;
}

CToolPanel::CToolPanel()
{
    setName ("Tool Panel Pages");
    thePanel = this;
    addAndMakeVisible (symbols);
    const std::pair<juce::Viewport*, CPane*> views[] = { { &textView, &text }, { &chordView, &chords }, { &lyricView, &lyrics } };
    for (auto [view, page] : views)
    {
        // The false keeps ownership with the panel, as the pages are its own members and must not
        // be deleted by the viewport.
        view->setViewedComponent (page, false);
        view->setScrollBarsShown (true, false);
        addChildComponent (*view);
    }
    symbols.onStateChanged = [] (const CSymbolPanel& page)
    {
        // The service is looked up at each change, so it may be installed after the panel is
        // built; while it is empty, nothing is stored.
        if (auto& store = Panels().services.storeStateInScore)
        {
            auto state = XmlTree::Make ("ToolPanel");
            page.WriteState (*state);
            store (*state);
        }
    };
    // Set ahead of the restore, so that whatever selecting and publishing the notes palette writes
    // below is not overwritten by this default.
    ToolState().noteValue = 3;
    if (Settings().toolPanelState != nullptr)
    {
        auto copy = XmlTree::Make ("ToolPanel");
        if (CopyToolPanelState (*copy))
            symbols.ReadState (*copy);
        // Runs even when the copy above failed, so the notes palette's current choice is selected
        // and published either way.
        if (auto* notes = symbols.GetPalette (kPaletteNotes))
        {
            notes->SelectTool (notes->ChosenIndex());
            notes->PublishTool();
        }
    }
    else
        SaveState();
    setSize (248, 700);
    SelectTab (0);
    startTimer (50);
}

CToolPanel::~CToolPanel()
{
    stopTimer();
    for (auto* v : { &textView, &chordView, &lyricView })
        v->setViewedComponent (nullptr, false);
    // If another panel was built in the meantime, the pointer already belongs to that one and is
    // left alone.
    if (thePanel == this)
        thePanel = nullptr;
}

void CToolPanel::SaveState()
{
    SaveToolPanelState ([this] (XmlNode& e) { symbols.WriteState (e); });
}

juce::String CToolPanel::TabName (int index)
{
    static const char* const names[] = { "Symbols", "Text", "Chords", "Lyrics" };
    return index >= 0 && index < 4 ? names[index] : "";
}

CPane* CToolPanel::PageOf (int index)
{
    switch (index)
    {
        case 0: return &symbols;
        case 1: return &text;
        case 2: return &chords;
        case 3: return &lyrics;
        default: return nullptr;
    }
}

// An index outside 0 to 3 changes nothing, neither the tool state nor the visible page.
void CToolPanel::SelectTab (int index)
{
    if (PageOf (index) == nullptr)
        return;
    ToolState().panelTab = index;
    shownTab = index;
    symbols.setVisible (index == 0);
    textView.setVisible (index == 1);
    chordView.setVisible (index == 2);
    lyricView.setVisible (index == 3);
    if (index == 0)
        symbols.Activate();
    else if (auto* page = PageOf (index))
        page->SetActive (true);
    resized();
    repaint();
}

// The clamp catches pixels left over by the integer division: at width 250 a quarter is 62, so x =
// 249 gives 4 and becomes tab 3. The minimum of 1 avoids dividing by zero before the panel has a
// width.
int CToolPanel::TabAt (int x) const
{
    const int quarter = juce::jmax (1, getWidth() / 4);
    return juce::jlimit (0, 3, x / quarter);
}

void CToolPanel::resized()
{
    const auto area = getLocalBounds().withTrimmedTop (kTabHeight).withTrimmedBottom (4);
    symbols.setBounds (area);
    for (auto [view, page] : { std::pair<juce::Viewport*, CPane*> { &textView, &text }, { &chordView, &chords },
                               { &lyricView, &lyrics } })
    {
        view->setBounds (area);
        // Only the width follows the panel; each page keeps its own height, which the vertical
        // scroll bar covers. Below 200 pixels the page stops shrinking and is cut off, since the
        // horizontal bar is turned off.
        page->setSize (juce::jmax (200, area.getWidth() - view->getScrollBarThickness()), page->getHeight());
    }
}

void CToolPanel::paint (juce::Graphics& g)
{
    const auto base = findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (base);
    const int quarter = getWidth() / 4;
    const auto ink = base.contrasting (0.85f);
    for (int i = 0; i < 4; ++i)
    {
        // The last tab takes the rounding remainder, so the strip has no gap: at width 250 the
        // tabs are 62, 62, 62 and 64 wide.
        const juce::Rectangle<int> r (i * quarter, 0, i == 3 ? getWidth() - 3 * quarter : quarter, kTabHeight);
        g.setColour (i == shownTab ? base.brighter (0.25f) : base.darker (0.15f));
        g.fillRect (r);
        g.setColour (ink.withAlpha (0.3f));
        g.drawRect (r);
        g.setColour (ink);
        g.setFont (juce::Font (12.0f, i == shownTab ? juce::Font::bold : juce::Font::plain));
        g.drawText (TabName (i), r, juce::Justification::centred);
    }
}

void CToolPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.y < kTabHeight)
        SelectTab (TabAt (e.x));
}

void CToolPanel::mouseMove (const juce::MouseEvent& e)
{
    tipTab = TabAt (e.x);
}

juce::String CToolPanel::getTooltip()
{
    static const int ids[] = { cmd::OpenSymbolTools, cmd::OpenTextTools, cmd::OpenChordTools, cmd::OpenLyricTools };
    static const char* const names[] = { "Open Symbol Tools", "Open Text Tools", "Open Chord Tools", "Open Lyric Tools" };
    juce::String key;
    // tipTab comes from the clamped TabAt, which keeps it a valid index into both tables. The key
    // text is appended without a separator.
    if (auto& text = Panels().services.keyText)
        key = text (ids[tipTab]);
    return juce::String (names[tipTab]) + key;
}

void CToolPanel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Horizontal wheel amounts stand for the two-axis gesture.
    if (GestureOpensToolButton (wheel.deltaX, wheel.deltaY))
        if (auto& open = Panels().services.toolButtonGesture)
            open();
}

// A chord key that the page declines falls through to 0, so the shared tool keys still get it. The
// lyric test includes child components of the editor, and outside insert mode neither page takes a
// key.
int CToolPanel::HandlePageKey (const juce::KeyPress& key)
{
    const auto& tools = ToolState();
    // The chord page and the lyric editor get their keys first.
    if (tools.mode == kModeInsert && tools.panelTab == 2 && chords.isShowing() && chords.HandleChordKey (key))
        return 1;
    if (tools.mode == kModeInsert && tools.panelTab == 3 && lyrics.editor.hasKeyboardFocus (true))
        return -1;
    return 0;
}

bool CToolPanel::HandleKey (const juce::KeyPress& key)
{
    return HandleToolPanelKey (key);
}

void CToolPanel::PanelHidden()
{
    if (auto& r = Panels().services.repaintMainView)
        r();
}

// Runs about 20 times a second; the tab test comes first, so that polling is skipped on other
// tabs.
void CToolPanel::timerCallback()
{
    // MIDI chords only while the chord page is shown: the other pages leave the input
    // queue to step input.
    if (ToolState().panelTab == 2 && chords.PollMidiChord())
        chords.repaint();
}
} // namespace kantorel
