/*
 * Lets the user choose an output and a library for it, lists that library's instruments in a tree
 * and hands the chosen one on for insertion. Each choice sets port and definition; RebuildTree
 * then corrects them, remembers them and fills the tree again. A clicked or dragged row writes its
 * number into the current panel, and GetDropOptions combines it with the output and the check
 * boxes. State shared by the process (current panel, remembered definitions, search position)
 * lives in LibraryPanels(), while LibraryHooks() can replace the menus and supplies the insertion.
 * Panels register themselves on construction and leave the list on destruction.
 */
#include "panels/LibraryPanel.h"

#include "audio/OutputMenus.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/LibraryQueries.h"
#include "playback/PortDefinitions.h"
#include "settings/AppearancePrefs.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
// The index is the output kind, the same number that outputKind holds and ChooseOutputPort
// receives: 0 device, 1 existing instrument, 2 software instrument.
const char* const kKindCaptions[3] = { "MIDI\nDevice", "Existing\nInstrument", "Software\nInstrument" };
const char* const kKindTips[3] = { "Click to choose a MIDI device", "Click to choose an existing instrument's plugin",
                                   "Click to choose a new plugin instance" };

// A control inside a disabled section counts as disabled, whatever its own setting.
bool EnabledWithParents (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}

// Also true when there is a full score but no shown score, so a caller that cares tests shownScore
// for null first.
bool IsPartShown() { return Model().fullScore != nullptr && Model().shownScore != Model().fullScore; }

// Keeps the button from taking the keyboard focus by click or by tabbing, so typing stays where it
// was.
void SetupButton (CButton& b, CPane& parent, juce::Button::Listener* listener, juce::Rectangle<int> bounds,
                  const juce::String& text)
{
    parent.AddButton (&b, listener, bounds, false, text);
    b.setWantsKeyboardFocus (false);
    b.setMouseClickGrabsKeyboardFocus (false);
}

void PaintDeviceText (juce::Graphics& g, juce::Rectangle<int> area, int style, const juce::String& text)
{
    const auto box = area.toFloat();
    if (ThemeIndex() == 0)
    {
        g.setColour (ThemeColour (ThemeRole::FieldBack));
        g.fillRect (box);
        g.setColour (juce::Colour (0xff808080).darker (0.4f));
    }
    else
    {
        g.setColour (juce::Colour (0xff4682b4).darker (0.5f));
        g.fillRect (box);
        g.setColour (juce::Colour (0xffc0c0c0));
    }
    g.drawRect (box, 1.0f);
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (juce::Font (UIFontName(), 14.0f, style));
    // One line only: a long name is squeezed to 70 percent of its width before it is shortened.
    g.drawFittedText (text, area, juce::Justification::centred, 1, 0.7f);
}
} // namespace

// Puts everything back to its defaults except the record of living panels. Panels register only in
// their constructor, so a wiped list would leave an open panel unknown to the search and to its
// rows.
void LibraryPanelState::Reset()
{
    // Both copies must be taken before the assignment below overwrites the whole object.
    const auto keepCurrent = current;
    const auto keepPanels = panels;
    *this = LibraryPanelState();
    current = keepCurrent;
    panels = keepPanels;
}

// One object for the process, built on the first call, so its use does not depend on the order in
// which source files initialise their globals.
LibraryPanelState& LibraryPanels()
{
    static LibraryPanelState state;
    return state;
}

LibraryHooksState& LibraryHooks()
{
    static LibraryHooksState state;
    return state;
}

// Returns -1 for a port whose device is outside the remembered range, and -2 for a device without
// a choice so far. The two differ for ChooseOutputKind, which looks for a default only on -2.
int GetDeviceDefinition (int port)
{
    const int id = ResolveDeviceId (port);
    if (id < 0 || id >= kRememberedDevices)
        return -1;
    return LibraryPanels().deviceDefinitions[(size_t) id];
}

// A device outside the remembered range is ignored without notice, so its choice lasts only as
// long as the panel's own definition.
void SetDeviceDefinition (int port, int definition)
{
    const int id = ResolveDeviceId (port);
    if (id >= 0 && id < kRememberedDevices)
        LibraryPanels().deviceDefinitions[(size_t) id] = definition;
}

// Tries the library hook, then the hook shared with the output menus, and only then opens a real
// menu. The result is the id of the chosen item; JUCE gives 0 for a menu closed without a choice,
// so item ids must start at 1.
int ShowLibraryMenu (const juce::PopupMenu& menu, juce::Component* target)
{
    if (auto& show = LibraryHooks().showMenu)
        return show (menu, target);
    if (auto& show = OutputMenus().show)
        return show (menu, target);
    auto options = juce::PopupMenu::Options();
    options = target != nullptr ? options.withTargetComponent (target) : options.withMousePosition();
    // showMenu is not a const method, so it runs on a copy of the caller's menu.
    auto shown = menu;
    return shown.showMenu (options);
}

// The result is a port, kNoneChoice, or a negative number when nothing was chosen;
// ChooseOutputKind tells these three apart.
int ChooseOutputPort (juce::Component* target, int kind)
{
    if (auto& choose = LibraryHooks().outputMenu)
        return choose (target, kind);
    return BuildOutputPortMenu (target, kind);
}

// The node test must come first: node ports are numbered above the plugin ports and would pass the
// second test as well. A port of -1 falls through to kind 0.
int OutputKindOfPort (int port)
{
    if (port >= kFirstNodePort)
        return 1;
    if (port >= kFirstPluginPort)
        return 2;
    return 0;
}

// ---------------------------------------------------------------------------------------

void CDeviceName::paint (juce::Graphics& g) { PaintDeviceText (g, getLocalBounds(), style, text); }

CLibraryItem::CLibraryItem (const juce::String& n) : name (n) {}

void CLibraryItem::paintItem (juce::Graphics& g, int width, int height)
{
    if (isSelected())
    {
        g.fillAll (ThemeColour (ThemeRole::FieldHilite));
        g.setColour (ThemeColour (ThemeRole::FieldHiliteText));
    }
    else
        g.setColour (ThemeColour (ThemeRole::FieldText));
    g.setFont (UIFont (14.0f));
    // Leaves 3 pixels on either side; the lower bound keeps the width from going negative in a row
    // narrower than 6.
    g.drawText (name, 3, 0, std::max (width - 6, 0), height, juce::Justification::centredLeft, true);
}

// Draws the line for leaf rows only; rows with children get none.
void CLibraryItem::paintHorizontalConnectingLine (juce::Graphics& g, const juce::Line<float>& line)
{
    if (getNumSubItems() > 0)
        return;
    g.setColour (ThemeColour (ThemeRole::Text).withAlpha (0.25f));
    g.drawLine (line);
}

void CLibraryItem::paintVerticalConnectingLine (juce::Graphics& g, const juce::Line<float>& line)
{
    if (getNumSubItems() > 0)
        return;
    g.setColour (ThemeColour (ThemeRole::Text).withAlpha (0.25f));
    g.drawLine (line);
}

// A click on a group opens or closes it and selects no instrument. On a leaf the first click is
// enough, so the second click of a double click is passed over.
void CLibraryItem::itemClicked (const juce::MouseEvent& e)
{
    if (getNumSubItems() > 0)
    {
        setOpen (! isOpen());
        return;
    }
    if (e.getNumberOfClicks() == 1)
        if (auto* panel = LibraryPanels().current)
            panel->selectedInstrument = number;
}

// Inserts at the current track without a drag. It takes the panel's options as for a drop and then
// overwrites the fields that differ. Groups do nothing here, nor does a double click while no
// insert hook is set.
void CLibraryItem::itemDoubleClicked (const juce::MouseEvent&)
{
    auto* panel = LibraryPanels().current;
    auto& insert = LibraryHooks().insertTrack;
    if (getNumSubItems() > 0 || panel == nullptr || ! insert)
        return;
    TInstrumentChoice choice;
    panel->GetDropOptions (choice);
    // The row double-clicked, not only the one clicked last, is inserted.
    choice.instrument = number;
    // Replaces the channel 0 that GetDropOptions filled in for a drop.
    choice.voice = -1;
    choice.channel = -1;
    choice.insertBelow = false;
    const auto* shown = Model().shownScore;
    // Without a shown score there is no position, and the track is passed as -1.
    choice.track = shown != nullptr ? shown->GetCurrentPos().track : -1;
    insert (choice);
}

// An empty result tells JUCE not to start a drag. That is the case for groups, without a shown
// score, and while a part is shown.
juce::var CLibraryItem::getDragSourceDescription()
{
    if (getNumSubItems() > 0 || Model().shownScore == nullptr || IsPartShown())
        return {};
    // The dragged row is the choice the drop asks the panel for.
    if (auto* panel = LibraryPanels().current)
        panel->selectedInstrument = number;
    // Only a marker travels with the drag; the instrument itself waits in selectedInstrument.
    return "InstrumentDrop";
}

// Walks the row first and then its children, and returns the first match whose id lies above the
// last one found. With matches at ids 2, 4 and 9 and a last id of 4, it returns 9. The
// dynamic_cast may yield null, which the first test absorbs.
CLibraryItem* CLibraryItem::FindNext (CLibraryItem* row, const juce::String& text)
{
    if (row == nullptr)
        return nullptr;
    if (row->id > LibraryPanels().lastFoundId && row->name.containsIgnoreCase (text))
        return row;
    for (int i = 0; i < row->getNumSubItems(); ++i)
        if (auto* found = FindNext (dynamic_cast<CLibraryItem*> (row->getSubItem (i)), text))
            return found;
    return nullptr;
}

void CLibraryItem::CloseAll (juce::TreeViewItem* row)
{
    if (row == nullptr)
        return;
    // The root row is left open: it is invisible, and closing it would hide the whole tree. A row
    // that belongs to no view is not closed either.
    if (row->getNumSubItems() > 0 && row->getOwnerView() != nullptr && row != row->getOwnerView()->getRootItem())
        row->setOpen (false);
    for (int i = 0; i < row->getNumSubItems(); ++i)
        CloseAll (row->getSubItem (i));
}

// Moves to the next match after lastFoundId, so repeated calls step through the matches. Empty
// text leaves both the tree and the search position alone.
void RunLibrarySearch()
{
    auto* panel = LibraryPanels().current;
    if (panel == nullptr || panel->root == nullptr)
        return;
    const auto text = panel->searchField.getText();
    if (text.isEmpty())
        return;
    auto& state = LibraryPanels();
    CLibraryItem* match = nullptr;
    // Starts at the root's children, so that the hidden row named \"Root\" cannot be a match.
    for (int i = 0; i < panel->root->getNumSubItems() && match == nullptr; ++i)
        match = CLibraryItem::FindNext (dynamic_cast<CLibraryItem*> (panel->root->getSubItem (i)), text);
    if (match == nullptr)
    {
        // Makes the next call begin at the top again, which CSearchCtrl::mouseDown uses to wrap
        // around.
        state.lastFoundId = -1;
        return;
    }
    CLibraryItem::CloseAll (panel->root.get());
    state.lastFoundId = match->id;
    match->setSelected (true, true);
    // A matching group is opened itself, while a leaf needs only its ancestors open. The loop then
    // climbs until it reaches the root.
    juce::TreeViewItem* open = match->getNumSubItems() > 0 ? match : match->getParentItem();
    for (; open != nullptr && open != panel->root.get(); open = open->getParentItem())
        if (! open->isOpen())
            open->setOpen (true);
    // Scrolling comes after the opening, because a row inside a closed group has no place on
    // screen to scroll to.
    panel->tree.scrollToKeepItemVisible (match);
    panel->tree.repaint();
}

void CSearchPane::editorAboutToBeHidden (juce::TextEditor* editor)
{
    CEditBox::editorAboutToBeHidden (editor);
    // Posted rather than called, because a JUCE Label takes over the editor's text only after this
    // method returns; a direct call would search for the old text. The SafePointer turns null if
    // the field is deleted before the message arrives.
    juce::MessageManager::callAsync (
        [field = juce::Component::SafePointer<CSearchPane> (this)]
        {
            if (field != nullptr && field->onClosed)
                field->onClosed();
        });
}

void CSearchCtrl::paint (juce::Graphics& g)
{
    g.setColour (ThemeColour (pressed ? ThemeRole::FieldHilite : ThemeRole::ControlText));
    // Centres the 12 pixel circle: at a height of 24, top is 6 and the handle runs from (16, 14)
    // to (22, 18).
    const int top = (getHeight() - 12) / 2;
    g.drawEllipse (juce::Rectangle<float> (4.0f, (float) top, 12.0f, 12.0f), 2.0f);
    g.drawLine (16.0f, (float) top + 8.0f, 22.0f, (float) top + 12.0f, 2.0f);
}

void CSearchCtrl::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    RunLibrarySearch();
    // The first run leaves -1 when no match lies below the last one; the second then starts from
    // the top. If the text occurs nowhere, both runs fail and the position stays at -1.
    if (LibraryPanels().lastFoundId == -1)
        RunLibrarySearch();
    repaint();
}

void CSearchCtrl::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

// ---------------------------------------------------------------------------------------

CLibraryPanel::CLibraryPanel()
{
    setName ("Library Panel");
    auto& state = LibraryPanels();
    state.panels.push_back (this);
    state.current = this;

    // The output and library of the last run.
    const auto& prefs = Prefs();
    // A negative result means that the port is not there now, and the panel keeps its default port
    // and definition.
    const int found = FindPortByName (prefs.LastDevice);
    if (found >= 0)
    {
        port = found;
        // A library name that is not found falls back to the first definition.
        definition = std::max (FindDefinitionIndex (port, prefs.LastLibrary), 0);
    }
    // The remembered definitions are the process's (-2 until chosen), shared by every
    // panel and the picker; a second panel does not forget them.

    addAndMakeVisible (optionsSection);
    addAndMakeVisible (outputSection);
    addAndMakeVisible (instrumentsSection);
    optionsSection.setBounds (8, 26, 264, 94);
    outputSection.setBounds (8, 130, 264, 118);
    instrumentsSection.setBounds (8, 258, 264, 600);

    const juce::String boxTexts[3] = { "Use name, clef, etc. from file", "Change output device",
                                       "Load instrument if available" };
    // Follows the order of boxTexts, as the loop pairs box and caption by index.
    CCheckBox* boxes[3] = { &useNameBox, &changeOutputBox, &loadInstrumentBox };
    for (int i = 0; i < 3; ++i)
    {
        SetupButton (*boxes[i], optionsSection, this, { 8, 30 + 20 * i, 250, 16 }, boxTexts[i]);
        boxes[i]->setToggleState (true, juce::dontSendNotification);
    }
    loadInstrumentBox.setEnabled (port >= kFirstPluginPort);

    // The buttons are 81 wide but 80 apart, so neighbours share a one pixel edge; the connected
    // edges set below make them look like one control.
    for (int k = 0; k < 3; ++k)
    {
        SetupButton (kindButtons[k], outputSection, this, { 8 + 80 * k, 30, 81, 31 }, kKindCaptions[k]);
        kindButtons[k].setTooltip (kKindTips[k]);
        // Reacts to the press rather than the release, so the menu opens at once.
        kindButtons[k].setTriggeredOnMouseDown (true);
    }
    kindButtons[0].setConnectedEdges (juce::Button::ConnectedOnRight);
    kindButtons[1].setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    kindButtons[2].setConnectedEdges (juce::Button::ConnectedOnLeft);
    UpdateOutputKindButtons();

    const int right = kindButtons[2].getRight();
    outputSection.AddChild (&deviceName, 9, 67, right - 9, 20);
    const auto labelFont = UIFont (15.0f);
    // The width is measured from the font, and the library button then starts where the label
    // ends.
    const int labelWidth = juce::roundToInt (labelFont.getStringWidthFloat ("Library:")) + 2;
    outputSection.AddStaticText (&libraryLabel, { 9, 91, labelWidth, 19 }, false, "Library:",
                                 juce::Justification::centredLeft);
    SetupButton (libraryButton, outputSection, this, { libraryLabel.getRight(), 91, right - libraryLabel.getRight(), 20 },
                 {});
    libraryButton.setTooltip ("Click to choose a library for this device");

    instrumentsSection.AddEditLabel (&searchField, this, { 26, 30, 230, 20 }, false);
    searchField.setEditable (true);
    searchField.onClosed = [this] { SearchFieldClosed(); };
    instrumentsSection.addAndMakeVisible (searchButton);

    tree.setLookAndFeel (&treeLook);
    tree.setWantsKeyboardFocus (false);
    tree.setMouseClickGrabsKeyboardFocus (false);
    tree.setBroughtToFrontOnMouseClick (false);
    tree.getViewport()->setWantsKeyboardFocus (false);
    root = std::make_unique<CLibraryItem> ("Root");
    tree.setRootItem (root.get());
    tree.setRootItemVisible (false);
    // The hidden root has to be open, or none of its children would be shown.
    root->setOpen (true);
    tree.setIndentSize (16);
    tree.setColour (juce::TreeView::linesColourId, ThemeColour (ThemeRole::Text).withAlpha (0.25f));
    tree.setColour (juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
    instrumentsSection.addAndMakeVisible (tree);

    // Comes last because it writes to the controls set up above and calls resized to lay them out.
    RebuildTree();
}

CLibraryPanel::~CLibraryPanel()
{
    // The view does not own its root item, so it must let go of it before the rows are deleted.
    // The look is detached as well, since JUCE requires that no component still uses a look when
    // that is destroyed.
    tree.setRootItem (nullptr);
    root.reset();
    tree.setLookAndFeel (nullptr);
    // The current panel moves to the newest panel that stays, so that nothing acts on a
    // dead one.
    auto& state = LibraryPanels();
    state.panels.erase (std::remove (state.panels.begin(), state.panels.end(), this), state.panels.end());
    if (state.current == this)
        state.current = state.panels.empty() ? nullptr : state.panels.back();
}

void CLibraryPanel::paint (juce::Graphics& g) { g.fillAll (ThemeColour (ThemeRole::GroupBack)); }

// Sizes the sections first, because the tree's height is taken from the instruments section. The
// lower bounds of 0 keep a very small panel from producing negative sizes.
void CLibraryPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    optionsSection.setSize (std::max (w - 16, 0), optionsSection.getHeight());
    outputSection.setSize (std::max (w - 16, 0), outputSection.getHeight());
    instrumentsSection.setSize (std::max (w - 16, 0), std::max (h - instrumentsSection.getY() - 10, 0));
    // At a width of 280 each button gets (280 - 30) / 3 = 83. Stepping by 82 gives x = 8, 90 and
    // 172, so the edges still overlap by a pixel.
    const int kw = std::max ((w - 30) / 3, 0);
    int x = kindButtons[0].getX();
    for (auto& b : kindButtons)
    {
        b.setBounds (x, b.getY(), kw, b.getHeight());
        x += kw - 1;
    }
    // Read after the loop, so that the device name and the library button end flush with the last
    // button.
    const int right = kindButtons[2].getRight();
    deviceName.setSize (std::max (right - deviceName.getX(), 0), deviceName.getHeight());
    libraryButton.setSize (std::max (right - libraryButton.getX(), 0), libraryButton.getHeight());
    searchButton.setBounds (4, 26, 24, 24);
    searchField.setBounds (30, 28, std::max (w - 55, 0), 24);
    tree.setBounds (16, 64, std::max (w - 34, 0), std::max (instrumentsSection.getHeight() - 66, 0));
}

// The check boxes report here too, but need no action: GetDropOptions reads them when an
// instrument is inserted.
void CLibraryPanel::buttonClicked (juce::Button* button)
{
    for (int k = 0; k < 3; ++k)
        if (button == &kindButtons[k])
            return ChooseOutputKind (k);
    if (button == &libraryButton)
        ChooseLibrary();
}

// Presses the button of the new kind, runs its menu and applies the result. A cancelled menu puts
// the previous kind back.
void CLibraryPanel::ChooseOutputKind (int k)
{
    const int previousKind = outputKind, previousDefinition = definition;
    outputKind = k;
    UpdateOutputKindButtons();
    // Has to be resolved before port changes, as it is compared with the new device at the end.
    const int previousDevice = ResolveDeviceId (port);
    auto* clicked = &kindButtons[k];
    // Without a shared instrument there is nothing to choose: the menu offers only None, its
    // result is ignored, and the panel goes to kind 2 with port and definition unchanged.
    if (k == 1 && ! HasSharedInstrumentPlugin())
    {
        juce::PopupMenu none;
        none.addItem (1, "None");
        ShowLibraryMenu (none, clicked);
        outputKind = 2;
        UpdateOutputKindButtons();
        return;
    }
    const int result = ChooseOutputPort (clicked, k);
    if (result < 0)
    {
        outputKind = previousKind;
        UpdateOutputKindButtons();
        return;
    }
    juce::String name;
    int device = previousDevice;
    if (result == kNoneChoice)
    {
        loadInstrumentBox.setEnabled (false);
        // None for an existing instrument only moves the panel to kind 2 and keeps the port; for
        // the other kinds it clears port and definition.
        if (k == 1)
        {
            outputKind = 2;
            UpdateOutputKindButtons();
        }
        else
        {
            port = -1;
            definition = -1;
        }
    }
    else
    {
        port = result;
        name = GetPortName (port, 1);
        device = ResolveDeviceId (port);
        definition = device >= 0 ? GetDeviceDefinition (port) : -1;
        // A device without a remembered choice takes its definition by itself only when there is
        // exactly one. With three to choose from it starts at -1, none.
        if (definition == -2)
            definition = CountPortDefinitions (device) == 1 ? 0 : -1;
        if (IsViennaEnsemblePro (name))
            loadInstrumentBox.setEnabled (false);
        else
            loadInstrumentBox.setEnabled (name.startsWith ("ARIA Player")
                                          || (outputKind == 2 && port >= kFirstPluginPort));
        if (definition == -1 && name == "Kontakt 5")
            definition = FindKontaktDefinition (port);
    }
    Prefs().LastDevice = name;
    // Rebuilding would lose the open groups and the selection, so an unchanged device and
    // definition renew only the two captions.
    if (definition == previousDefinition && device == previousDevice)
        UpdateDeviceDisplay();
    else
        RebuildTree();
}

void CLibraryPanel::ChooseLibrary()
{
    juce::PopupMenu menu;
    menu.addItem (kNoneChoice, "None");
    menu.addSeparator();
    // Ids are the index plus 1, because 0 means that the menu was closed. Choosing id 3 thus gives
    // definition 2 below.
    for (int j = 0; j < definitionCount; ++j)
        menu.addItem (j + 1, GetDefinitionNameForPort (port, j));
    const int result = ShowLibraryMenu (menu, &libraryButton);
    libraryButton.setToggleState (false, juce::dontSendNotification);
    // Refuses ids beyond the list. kNoneChoice is let through by name, so it must not fall within
    // 1 to definitionCount.
    if (result <= 0 || (result != kNoneChoice && result > definitionCount))
        return;
    definition = result == kNoneChoice ? -1 : result - 1;
    if (definition >= 0)
        SetDeviceDefinition (port, definition);
    RebuildTree();
}

// Works on the controls it is given rather than on a panel, so other owners of such a pair can use
// it. An empty name appears as an italic None, which sets it apart from a real name in plain type.
void ShowPortAndDefinition (int port, int definition, CDeviceName& device, CMenuButton& library)
{
    const auto name = GetPortName (port, 1);
    device.text = name.isEmpty() ? juce::String ("None") : name;
    device.style = name.isEmpty() ? juce::Font::italic : juce::Font::plain;
    device.repaint();
    const auto text = GetDefinitionNameForPort (port, definition);
    library.setButtonText (text.isEmpty() ? juce::String ("None") : text);
    library.fontStyle = text.isEmpty() ? juce::Font::italic : juce::Font::plain;
    library.repaint();
}

void CLibraryPanel::UpdateDeviceDisplay() { ShowPortAndDefinition (port, definition, deviceName, libraryButton); }

// Derives all three buttons from outputKind, without notification, so it can run inside a click
// without causing another one.
void CLibraryPanel::UpdateOutputKindButtons()
{
    for (int k = 0; k < 3; ++k)
        kindButtons[k].setToggleState (k == outputKind, juce::dontSendNotification);
}

// Leaves track, voice and insertBelow to the caller, as they depend on where the instrument goes.
void CLibraryPanel::GetDropOptions (TInstrumentChoice& choice) const
{
    choice.port = port;
    choice.definition = definition;
    choice.instrument = selectedInstrument;
    choice.channel = 0;
    choice.useDefinition = useNameBox.getToggleState();
    // A box that is ticked but disabled counts as off; loadInstrumentBox keeps its tick while the
    // chosen output has it disabled.
    choice.changeOutput = EnabledWithParents (changeOutputBox) && changeOutputBox.getToggleState();
    choice.loadInstrument = EnabledWithParents (loadInstrumentBox) && loadInstrumentBox.getToggleState();
}

void CLibraryPanel::PanelShown (bool)
{
    if (Model().shownScore == nullptr)
        return;
    if (auto* top = getTopLevelComponent())
        top->repaint();
}

void CLibraryPanel::ShowPane (bool show)
{
    CPane::ShowPane (show);
    PanelShown (show);
}

// Brings the definition into range before it is remembered, shown and used to fill the tree, so
// those steps must stay in this order.
void CLibraryPanel::RebuildTree()
{
    juce::XmlElement defaultTrack ("Root");
    defaultTrack.setAttribute ("Name", "Default Track (Multi-timbral)");
    if (port < 0)
    {
        definition = -1;
        definitionCount = 0;
    }
    else
    {
        definitionCount = CountPortDefinitions (port);
        // With three definitions, a 5 left from another device becomes 0, while -1 stays as the
        // choice of none.
        if (definition >= definitionCount)
            definition = 0;
        SetDeviceDefinition (port, definition);
    }
    UpdateDeviceDisplay();
    libraryButton.hasArrow = definitionCount > 1;
    Prefs().LastLibrary = GetDefinitionNameForPort (port, definition);
    if (port >= 0)
        FillInstrumentTree (port, definition, defaultTrack);

    root->clearSubItems();
    nextItemId = 0;
    CLibraryItem* first = nullptr;
    // Either way the first row is the default track. With instruments it is added by itself and
    // they follow as its siblings; without any, AddChildItems adds the childless element as the
    // only row.
    if (defaultTrack.getNumChildElements() > 0)
    {
        first = AddItem (*root, defaultTrack);
        AddChildItems (*root, defaultTrack);
    }
    else
    {
        AddChildItems (*root, defaultTrack);
        first = dynamic_cast<CLibraryItem*> (root->getSubItem (0));
    }
    if (first != nullptr)
    {
        first->number = -1;
        // Row n carries kAddPartsNumber + n - 1, so \"Add 16 Parts\" is kAddPartsNumber + 15.
        // These children make the default track a group, so a click on it opens it instead of
        // selecting it.
        for (int n = 1; n <= 16; ++n)
        {
            auto row = std::make_unique<CLibraryItem> ("Add " + juce::String (n) + (n == 1 ? " Part" : " Parts"));
            row->number = kAddPartsNumber + (n - 1);
            row->id = nextItemId++;
            // The parent item takes ownership, hence the release.
            first->addSubItem (row.release());
        }
    }
    resized();
    tree.repaint();
}

// Returns a borrowed pointer to a row that the parent owns. An element without a Number becomes a
// row with -1, and the running id gives the search its order.
CLibraryItem* CLibraryPanel::AddItem (juce::TreeViewItem& parent, const juce::XmlElement& element)
{
    auto row = std::make_unique<CLibraryItem> (element.getStringAttribute ("Name"));
    row->number = element.hasAttribute ("Number") ? element.getIntAttribute ("Number", -1) : -1;
    row->id = nextItemId++;
    auto* made = row.get();
    parent.addSubItem (row.release());
    return made;
}

// Adds the children of an element below parent, level by level. An element without children is
// added itself, which RebuildTree needs for an empty list.
void CLibraryPanel::AddChildItems (juce::TreeViewItem& parent, const juce::XmlElement& element)
{
    if (element.getNumChildElements() == 0)
    {
        AddItem (parent, element);
        return;
    }
    for (auto* child : element.getChildIterator())
    {
        auto* row = AddItem (parent, *child);
        // Without this test a leaf would be added a second time, as its own child.
        if (child->getNumChildElements() > 0)
            AddChildItems (*row, *child);
    }
}

// New text starts the search from the top, while closing the field with the same text moves on to
// the next match. Unlike the search button, this runs once and does not wrap around in the same
// step.
void CLibraryPanel::SearchFieldClosed()
{
    auto& state = LibraryPanels();
    const auto text = searchField.getText();
    if (text != state.lastSearchText)
        state.lastFoundId = -1;
    state.lastSearchText = text;
    RunLibrarySearch();
}
} // namespace kantorel
