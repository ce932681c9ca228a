/*
 * Builds a scrolling stack of collapsible palette containers, and a pop-up variant with its own
 * palettes. The page owns palettes indexed by kind and containers indexed by slot; a container
 * merely borrows the palette it shows, and reordering moves kinds between containers while the
 * containers keep their slots. Mouse input on a container calls back into the page, which edits a
 * TPaletteSlots copy, puts it into effect with ApplySlots and positions the stack with
 * LayoutContainers. shownKind records the current palette, whose tool is published to the shared
 * tool state.
 */
#include "panels/SymbolPanel.h"

#include "panels/MixerTools.h"
#include "panels/PaletteColumn.h"
#include "panels/PaletteGlyphs.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"
#include "widgets/ToolState.h"
#include "widgets/ToolStateTables.h"

#include <cmath>

namespace kantorel
{
namespace
{
constexpr int kColumns = 9;
// First page registered as host, used as the source for the quick symbols; null before one exists
// and after it is destroyed.
CSymbolPanel* firstPage = nullptr;

const char* TitleOfKind (int kind)
{
    for (const auto& row : ToolPaletteTable)
        if (row.id == kind)
            return row.title;
    return "";
}
} // namespace

// ---- CTBContainer

CTBContainer::CTBContainer (CSymbolPanel& p) : page (p)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void CTBContainer::SetPaletteKind (int k, CToolBox* p)
{
    // The parent test matters because another container may have taken the palette since. Removal
    // does not delete it; the page keeps ownership.
    if (palette != nullptr && palette->getParentComponent() == this)
        removeChildComponent (palette);
    kind = k;
    palette = p;
    if (palette != nullptr)
        addChildComponent (*palette);
    title = TitleOfKind (k);
    FitToPalette (getWidth());
}

void CTBContainer::FitToPalette (int width)
{
    // The width argument counts only without a palette; otherwise the palette's own size decides.
    // A palette 100 high gives 22 + 100 + 4 + 1 = 127 open and 23 closed.
    if (palette == nullptr)
    {
        setSize (width, kHeaderHeight + 1);
        return;
    }
    palette->setVisible (open);
    const auto size = palette->UpdateSize();
    const int pw = juce::jmax (size.getWidth(), palette->getWidth());
    const int ph = juce::jmax (palette->getHeight(), palette->PaletteHeight());
    palette->setBounds (kMargin, kHeaderHeight, pw + 1, ph);
    const int w = pw + 2 * kMargin + 2;
    setSize (w, open ? kHeaderHeight + ph + kMargin + 1 : kHeaderHeight + 1);
}

void CTBContainer::paint (juce::Graphics& g)
{
    const auto text = findColour (juce::Label::textColourId);
    g.setColour (juce::Colour (kPaletteSectionBody));
    g.fillRect (getLocalBounds());
    auto header = getLocalBounds().removeFromTop (kHeaderHeight);
    g.setColour (highlighted ? juce::Colour (0xffb8cce4) : juce::Colour (0xffdddddd));
    g.fillRect (header);
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds());
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (13.0f, highlighted ? juce::Font::bold : juce::Font::plain));
    g.drawText (title, header.reduced (6, 0).withTrimmedRight (16), juce::Justification::centredLeft, true);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The sign lies in the right-hand 16 pixels that InToggleArea tests, so the two must move
    // together: a bar when open, a hollow square when closed.
    if (open)
        g.fillRect ((float) getWidth() - 16.0f, 10.0f, 8.0f, 2.0f);
    else
        g.drawRect ((float) getWidth() - 16.0f, 7.0f, 8.0f, 8.0f, 2.0f);
    juce::ignoreUnused (text);
}

void CTBContainer::CConstrain::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                           const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    bounds.setX (previous.getX());
    // Zero is applied last, so it wins when the parent is shorter than 32 pixels and lowestTop is
    // negative.
    bounds.setY (juce::jmax (0, juce::jmin (bounds.getY(), lowestTop)));
}

void CTBContainer::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    // The press itself selects, before it is known whether a drag follows. The Mixer is left out,
    // so a click does not make it the current palette.
    if (e.y < kHeaderHeight && ! InToggleArea (e.getPosition()) && kind != kPaletteMixer)
    {
        page.SelectContainer (slot);
        if (palette != nullptr)
            palette->repaint();
    }
    dragger.startDraggingComponent (this, e);
}

void CTBContainer::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging && juce::roundToInt (e.getDistanceFromDragStart()) > 1)
        dragging = true;
    if (! dragging)
        return;
    constrain.lowestTop = (getParentComponent() != nullptr ? getParentComponent()->getHeight() : 600) - 32;
    dragger.dragComponent (this, e, &constrain);
    toFront (false);
}

void CTBContainer::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
    {
        dragging = false;
        // A drag released within 3 pixels of its start snaps back and does nothing else: no
        // reorder, no toggle, no state callback.
        if (e.getDistanceFromDragStart() < 3)
        {
            page.LayoutContainers();
            return;
        }
        // This object stays in its slot, so afterwards it may show a different palette. The
        // dropped top has to be read before the call, as MoveContainer lays the stack out first.
        page.MoveContainer (*this, getY());
        page.ContainerChanged();
        return;
    }
    if (e.mouseWasDraggedSinceMouseDown() || e.y >= kHeaderHeight)
        return;
    // The sign toggles; elsewhere on the header a click only opens, and on an open container it
    // changes nothing here, since mouseDown already handled the selection.
    if (InToggleArea (e.getPosition()))
        open = ! open;
    else if (! open)
        open = true;
    else
        return;
    page.ContainerChanged();
}

void CTBContainer::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.y < kHeaderHeight && ! InToggleArea (e.getPosition()) && open)
    {
        open = false;
        page.ContainerChanged();
    }
}

// ---- CSymbolPanel

int& CSymbolPanel::ScrollOffset()
{
    return Panels().symbolScroll;
}

CSymbolPanel::CSymbolPanel (bool registerHost)
{
    setName ("Symbol Page");
    // Palettes come first, because ContainerWidth reads the notes palette's cell size when the
    // containers are made below. Table ids serve as array indexes, so they must stay below
    // kPaletteSlots.
    for (const auto& row : ToolPaletteTable)
    {
        auto palette = MakePalette (row.id);
        const int initial = row.id == kPaletteNotes ? 3 : row.id == kPaletteDynamics ? 5 : 0;
        palette->SetUpPalette (row.id, PaletteButtonCount (row.id), kColumns, initial, {8, 8});
        if (row.id == kPaletteMixer)
            palette->setSize (kColumns * palette->CellSize(), palette->PaletteHeight());
        palette->backdrop = juce::Colour (kPaletteSectionBody);
        palette->UpdateSize();
        palettes[(size_t) row.id] = std::move (palette);
    }
    const auto slots = DefaultPaletteSlots();
    for (int i = 0; i < kPaletteSlots; ++i)
    {
        auto c = std::make_unique<CTBContainer> (*this);
        c->slot = i;
        c->setBounds (8, 8, ContainerWidth(), CTBContainer::kHeaderHeight);
        addAndMakeVisible (*c);
        containers[(size_t) i] = std::move (c);
    }
    ApplySlots (slots);
    if (registerHost)
    {
        host = true;
        Panels().host = this;
        if (firstPage == nullptr)
            firstPage = this;
    }
}

CSymbolPanel::~CSymbolPanel()
{
    // Cleared only if it still points here, since a page registered later may have replaced it.
    if (host && Panels().host == this)
        Panels().host = nullptr;
    if (firstPage == this)
        firstPage = nullptr;
    for (auto& c : containers)
        c->removeAllChildren();
}

int CSymbolPanel::ContainerWidth() const
{
    const auto& notes = palettes[(size_t) kPaletteNotes];
    // With a 20-pixel cell this is 9 * 20 + 2 * 4 + 3 = 191.
    return kColumns * notes->CellSize() + 2 * CTBContainer::kMargin + 3;
}

CToolBox* CSymbolPanel::GetPalette (int kind)
{
    return IsPaletteKind (kind) ? palettes[(size_t) kind].get() : nullptr;
}

CToolBox* CSymbolPanel::FindPalette (int kind)
{
    auto* palette = GetPalette (kind);
    if (palette == nullptr)
        return nullptr;
    // The Mixer is returned without becoming current: highlight and shownKind stay as they are.
    if (kind == kPaletteMixer)
        return palette;
    for (int i = 0; i < kPaletteSlots; ++i)
        if (containers[(size_t) i]->kind == kind)
        {
            if (shownKind != kind || ! containers[(size_t) i]->highlighted)
            {
                shownKind = kind;
                for (auto& c : containers)
                    c->highlighted = c->slot == i;
                repaint();
            }
            break;
        }
    palette->repaint();
    return palette;
}

CNoteTools* CSymbolPanel::Notes()
{
    return dynamic_cast<CNoteTools*> (GetPalette (kPaletteNotes));
}

CMixerTools* CSymbolPanel::MixerPalette()
{
    return dynamic_cast<CMixerTools*> (GetPalette (kPaletteMixer));
}

void CSymbolPanel::RefreshMixerPalette()
{
    if (auto* m = MixerPalette())
    {
        m->Refresh();
        m->repaint();
    }
}

void CSymbolPanel::SelectContainer (int slot)
{
    if (slot < 0 || slot >= kPaletteSlots)
        return;
    for (auto& c : containers)
    {
        c->highlighted = c->slot == slot;
        c->repaint();
    }
    // For the Mixer the highlight has moved by now, yet shownKind and the published tool remain.
    const int kind = containers[(size_t) slot]->kind;
    if (kind == kPaletteMixer)
        return;
    shownKind = kind;
    if (auto* palette = GetPalette (kind))
        palette->PublishTool();
}

void CSymbolPanel::LayoutContainers()
{
    // Positions are rebuilt from the scroll offset on each call, so a dragged position is lost. At
    // offset 0 with the first container closed, the first two tops are 8 and 8 + 23 + 6 = 37.
    int top = ScrollOffset() + 8;
    for (auto& c : containers)
    {
        if (openOnly && ! c->open)
        {
            c->setVisible (false);
            continue;
        }
        c->setBounds (8, top, ContainerWidth(), CTBContainer::kHeaderHeight);
        c->FitToPalette (ContainerWidth());
        top += c->getHeight() + 6;
    }
    repaint();
}

int CSymbolPanel::StackHeight() const
{
    int h = 8;
    for (const auto& c : containers)
        if (! openOnly || c->open)
            h += c->getHeight() + 6;
    return h;
}

TPaletteSlots CSymbolPanel::Slots() const
{
    TPaletteSlots s;
    for (int i = 0; i < kPaletteSlots; ++i)
    {
        s.kind[(size_t) i] = containers[(size_t) i]->kind;
        s.open[(size_t) i] = containers[(size_t) i]->open;
    }
    return s;
}

void CSymbolPanel::ApplySlots (const TPaletteSlots& slots)
{
    // A palette leaves its old container before any container takes it.
    for (auto& c : containers)
        c->removeAllChildren();
    for (int i = 0; i < kPaletteSlots; ++i)
    {
        auto& c = *containers[(size_t) i];
        // open must be set before SetPaletteKind, which sizes the container from it.
        c.open = slots.open[(size_t) i];
        c.highlighted = slots.kind[(size_t) i] == shownKind;
        c.SetPaletteKind (slots.kind[(size_t) i], GetPalette (slots.kind[(size_t) i]));
    }
    LayoutContainers();
}

void CSymbolPanel::MoveContainer (CTBContainer& container, int top)
{
    // Puts the dragged container back in its slot, so tops and heights describe the resting stack
    // while top still holds the drop position.
    LayoutContainers();
    std::array<int, kPaletteSlots> tops{}, heights{};
    for (int i = 0; i < kPaletteSlots; ++i)
    {
        tops[(size_t) i] = containers[(size_t) i]->getY();
        heights[(size_t) i] = containers[(size_t) i]->getHeight();
    }
    auto slots = Slots();
    const int source = container.slot;
    const int target = MovePaletteSlot (slots, source, top, tops, heights);
    if (target == source)
        return;
    ApplySlots (slots);
    if (slots.kind[(size_t) target] != kPaletteMixer)
        SelectContainer (target);
    LayoutContainers();
}

void CSymbolPanel::ContainerChanged()
{
    LayoutContainers();
    if (onStateChanged)
        onStateChanged (*this);
}

void CSymbolPanel::ReadState (const XmlNode& element)
{
    ApplySlots (ReadPaletteState (element, Slots()));
    // Publishes the chosen tool of the palette now on top, so the tool state follows the state
    // just read; a Mixer on top publishes nothing.
    if (auto* first = GetPalette (containers[0]->kind); first != nullptr && first->PaletteId() != kPaletteMixer)
    {
        first->SelectTool (first->ChosenIndex());
        first->PublishTool();
    }
}

void CSymbolPanel::WriteState (XmlNode& element) const
{
    WritePaletteState (element, Slots());
}

void CSymbolPanel::Activate()
{
    auto& tools = ToolState();
    // Tabs 1 to 3 give palettes 15 to 17. The early return keeps the shown palette from publishing
    // over that choice.
    if (tools.mode == kModeInsert && tools.panelTab >= 1 && tools.panelTab <= 3)
    {
        tools.palette = 14 + tools.panelTab;
        return;
    }
    if (auto* palette = GetPalette (shownKind))
        palette->PublishTool();
}

void CSymbolPanel::mouseDown (const juce::MouseEvent&)
{
    pressOffset = ScrollOffset();
}

void CSymbolPanel::mouseDrag (const juce::MouseEvent& e)
{
    // Measured from the offset at the press, not from the last event: pressed at -100 and dragged
    // 40 up gives -140.
    ScrollOffset() = juce::jlimit (-500, 0, pressOffset + e.getDistanceFromDragStartY());
    LayoutContainers();
}

void CSymbolPanel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Horizontal wheel amounts stand for the two-axis gesture.
    if (wheel.deltaX != 0.0f && GestureOpensToolButton (wheel.deltaX, wheel.deltaY))
    {
        if (auto& open = Panels().services.toolButtonGesture)
            open();
        return;
    }
    const int next = ScrollAfterWheel (ScrollOffset(), wheel.deltaY);
    if (next != ScrollOffset())
    {
        ScrollOffset() = next;
        LayoutContainers();
    }
}

// ---- the quick symbols

CQuickSymbols::CQuickSymbols (CSymbolPanel* source) : CSymbolPanel (false)
{
    setName ("Quick Symbols");
    // Set before ApplySlots below, whose layout reads it to hide closed containers.
    openOnly = true;
    auto slots = Slots();
    if (source != nullptr)
    {
        for (int kind = 0; kind < kPaletteSlots; ++kind)
        {
            auto* from = source->GetPalette (kind);
            auto* to = GetPalette (kind);
            if (from == nullptr || to == nullptr || kind == kPaletteMixer)
                continue;
            // The pop-up's palettes are separate objects, so marks and choice are copied over.
            // With a null source this is skipped and the defaults stand.
            for (int b = 0; b < from->ButtonCount(); ++b)
                to->SetButtonMark (b, from->ButtonMark (b));
            to->CopyChoice (*from);
        }
        if (auto* notes = GetPalette (kPaletteNotes))
            notes->UpdateButtons();
        for (int i = 0; i < kPaletteSlots; ++i)
            slots.open[(size_t) i] = source->containers[(size_t) i]->open;
    }
    ApplySlots (slots);
    // Its mixer palette shows the current track, as the page's does.
    RefreshMixerPalette();
    // Comes after ApplySlots because StackHeight adds up the heights left by the last layout. The
    // extra 16 is 8 pixels on either side of the containers.
    setSize (ContainerWidth() + 16, StackHeight());
}

void CQuickSymbols::timerCallback()
{
    // The call-out box closes when the program leaves the foreground.
    if (! juce::Process::isForegroundProcess())
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        {
            // Stopped first so that no further tick dismisses the box again while it closes.
            stopTimer();
            box->dismiss();
        }
}

void ShowQuickSymbols (juce::Point<int> screen)
{
    auto content = std::make_unique<CQuickSymbols> (firstPage);
    // The timer starts before the move, after which content is empty and the call-out box owns the
    // page.
    content->startTimer (200);
    juce::CallOutBox::launchAsynchronously (std::move (content), { screen.x, screen.y, 10, 10 }, nullptr);
}
} // namespace kantorel
