/*
 * Runs the modal dialog in which the user picks an output port, a definition for that port and an
 * instrument from it. Each change of port or definition goes through OutputChanged, which rebuilds
 * the browse path (menu, submenu, section, group) and has the browse pane lay out its columns
 * again. A click on a list row travels from the list box through the pane back to the picker,
 * where it moves the path or sets the instrument. The picker registers itself in the shared
 * library state while it exists, and clicks are only honoured for that registered picker. The
 * caller's choice is written after the dialog has ended with 1.
 */
#include "panels/InstrumentPicker.h"

#include "panels/LibraryQueries.h"
#include "playback/PortDefinitions.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
// The index is the output kind, so the order must match the values kept in outputKind. The line
// break splits each caption over two lines of its button.
const char* const kKindCaptions[3] = { "MIDI\nDevice", "Existing\nInstrument", "Software\nInstrument" };

// Walks from the component up to the top-level parent, so a control inside a disabled parent
// counts as disabled too.
bool EnabledWithParents (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}

// An empty list gives -1, the value that means "no entry at this level" throughout the browse
// path.
int FirstOf (const std::vector<int>& list) { return list.empty() ? -1 : list.front(); }

bool Contains (const std::vector<int>& list, int v) { return std::find (list.begin(), list.end(), v) != list.end(); }

// The picker the pane belongs to, while it is the open one: a click queued for a list of
// a closed picker reaches nothing.
CPickInstrument* OpenPickerOf (const CBrowsePane& pane)
{
    // The pane is matched by address against the open picker's own browser, so the pane of a
    // second picker gets null here.
    auto* open = LibraryPanels().openPicker;
    return open != nullptr && &open->browser == &pane ? open : nullptr;
}
} // namespace

// Appends the row, or returns false and drops it when the column already holds kBrowseColumnRows
// rows. Callers that loop over many instruments use the result to stop early.
bool TBrowseColumn::Add (const TBrowseRow& row)
{
    if (rowCount >= kBrowseColumnRows)
        return false;
    rows[(size_t) rowCount++] = row;
    return true;
}

// ---------------------------------------------------------------------------------------

CPanelListBox::CPanelListBox()
{
    // The alpha byte is zero, so the list has no background of its own and the pane behind it
    // shows through.
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00ffffff));
    setColour (juce::ListBox::textColourId, juce::Colour (0xffffffff));
}

void CPanelListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= items.size())
        return;
    // A value of -1 marks a level entry (menu, submenu, section or group), which leads to a
    // further column; other values are instrument indices. Level entries are drawn white with a
    // triangle, instruments in blue.
    const bool level = itemValues[row] == -1 && row < itemValues.size();
    if (selected)
    {
        g.setColour (juce::Colour (0xffeeeeee));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);
        g.setColour (juce::Colour (0xff555555));
    }
    else
        g.setColour (level ? juce::Colour (0xffffffff) : juce::Colour (0xff87ceeb));
    g.setFont (UIFont (13.0f));
    // The 16 pixels kept free on the right hold the triangle of level entries, and long names are
    // shortened before they reach it.
    g.drawText (items[row], 0, 0, std::max (width - 16, 0), height, juce::Justification::centredLeft, true);
    if (level)
    {
        // Centres the 8 pixel high triangle: in a row 20 high, t is 6, so the corners lie at y 6,
        // 10 and 14. It takes the colour set for the text, which keeps it visible on a selected
        // row.
        const int t = (height - 8) / 2;
        juce::Path triangle;
        triangle.addTriangle ((float) width - 10.0f, (float) t, (float) width - 2.0f, (float) t + 4.0f,
                              (float) width - 10.0f, (float) t + 8.0f);
        g.fillPath (triangle);
    }
}

void CPanelListBox::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    // The list passes on its own column index, which the pane needs to know which level was
    // clicked.
    if (auto* pane = dynamic_cast<CBrowsePane*> (getParentComponent()))
        pane->ItemClicked (column, row);
}

void CPanelListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // The row is applied first and the dialog then closes with 1. This holds for level entries as
    // well, in which case the instrument chosen earlier stays.
    auto* pane = dynamic_cast<CBrowsePane*> (getParentComponent());
    if (pane == nullptr || OpenPickerOf (*pane) == nullptr)
        return;
    pane->ItemClicked (column, row);
    // The open picker is looked up again because ItemClicked has run in between, so the earlier
    // result is not reused.
    if (auto* open = OpenPickerOf (*pane))
        open->EndModal (1);
}

// ---------------------------------------------------------------------------------------

CBrowsePane::CBrowsePane (CPickInstrument& p) : picker (p)
{
    if (&getLookAndFeel() != &look)
        setLookAndFeel (&look);
    for (int u = 0; u < kBrowseColumns; ++u)
    {
        lists[(size_t) u].column = u;
        addAndMakeVisible (lists[(size_t) u]);
    }
}

// A JUCE look-and-feel must not be destroyed while a component still refers to it, so the pane
// lets go of it first.
CBrowsePane::~CBrowsePane() { setLookAndFeel (nullptr); }

// Fills the columns from the picker's definition and browse path, from the top level down, then
// loads the list boxes from them. It also corrects the picker's path: a level with nothing to show
// is set to -1 before the next level is looked up. Without a definition no column is made.
void CBrowsePane::Rebuild()
{
    columnCount = 0;
    for (auto& c : columns)
    {
        c.rowCount = 0;
        c.selected = -1;
    }
    menuCount = submenuCount = sectionCount = groupCount = groupInstrumentCount = 0;
    auto& p = picker;
    const auto* d = p.Definition();
    // Appends the instruments that sit directly at the given position, where -1 stands for a level
    // that is not used. Level entries must be added before this is called, because ItemClicked
    // tells the two apart by row number.
    auto addInstruments = [&] (TBrowseColumn& column, int m, int s, int c, int g)
    {
        if (d == nullptr)
            return;
        for (const int i : InstrumentsAt (*d, m, s, c, g))
            if (! column.Add ({ i, m, s, c, g, d->instruments[(size_t) i].GetName() }))
                break;
    };
    // Columns are packed without gaps, so a column's index is not its level; kind holds the level
    // from 0 (menus) to 4 (a group's instruments). With sections but neither menus nor submenus,
    // the sections land in column 0 with kind 2.
    auto addColumn = [&] (int kind) -> TBrowseColumn&
    {
        auto& column = columns[(size_t) columnCount++];
        column.kind = kind;
        return column;
    };

    // Menus, and the instruments outside every menu.
    menuCount = d != nullptr ? (int) d->menus.size() : 0;
    // The menu index may stem from another definition, so one beyond the current list is dropped
    // before it is used as a lookup key.
    if (menuCount == 0 || p.menu >= menuCount)
        p.menu = -1;
    // A level gets a column when it has entries or instruments of its own. Instruments alone are
    // enough, so a flat definition without menus is still shown.
    const int topInstruments = d != nullptr ? (int) InstrumentsAt (*d, -1, -1, -1, -1).size() : 0;
    if (menuCount > 0 || topInstruments > 0)
    {
        auto& column = addColumn (0);
        for (int i = 0; i < menuCount; ++i)
            column.Add ({ -1, i, -1, -1, -1, d->menus[(size_t) i].GetName() });
        addInstruments (column, -1, -1, -1, -1);
    }
    else
        p.menu = -1;

    // Submenus of the menu, and its own instruments.
    const auto subs = d != nullptr && p.menu >= 0 ? SubMenusOf (*d, p.menu) : std::vector<int>();
    submenuCount = (int) subs.size();
    if (submenuCount == 0 || ! Contains (subs, p.submenu))
        p.submenu = submenuCount == 0 ? -1 : p.submenu;
    const int menuInstruments = p.menu >= 0 && d != nullptr ? (int) InstrumentsAt (*d, p.menu, -1, -1, -1).size() : 0;
    if (submenuCount > 0 || menuInstruments > 0)
    {
        auto& column = addColumn (1);
        for (const int j : subs)
            column.Add ({ -1, p.menu, j, -1, -1, d->subMenus[(size_t) j].GetName() });
        if (p.menu >= 0)
            addInstruments (column, p.menu, -1, -1, -1);
    }
    else
        p.submenu = -1;

    // Sections of (menu, submenu), and the submenu's own instruments.
    const auto secs = d != nullptr ? SectionsOf (*d, p.menu, p.submenu) : std::vector<int>();
    sectionCount = (int) secs.size();
    if (sectionCount == 0)
        p.section = -1;
    const int subInstruments =
        p.submenu >= 0 && d != nullptr ? (int) InstrumentsAt (*d, p.menu, p.submenu, -1, -1).size() : 0;
    if (sectionCount > 0 || subInstruments > 0)
    {
        auto& column = addColumn (2);
        for (const int j : secs)
            column.Add ({ -1, p.menu, p.submenu, j, -1, d->sections[(size_t) j].GetName() });
        if (p.submenu >= 0)
            addInstruments (column, p.menu, p.submenu, -1, -1);
    }
    else
        p.section = -1;

    // Groups of (menu, submenu, section), and the section's own instruments.
    const auto grps = d != nullptr ? GroupsOf (*d, p.menu, p.submenu, p.section) : std::vector<int>();
    groupCount = (int) grps.size();
    if (groupCount == 0)
        p.group = -1;
    const int sectionInstruments =
        p.section >= 0 && d != nullptr ? (int) InstrumentsAt (*d, p.menu, p.submenu, p.section, -1).size() : 0;
    if (groupCount > 0 || sectionInstruments > 0)
    {
        auto& column = addColumn (3);
        for (const int j : grps)
            column.Add ({ -1, p.menu, p.submenu, p.section, j, d->groups[(size_t) j].GetName() });
        if (p.section >= 0)
            addInstruments (column, p.menu, p.submenu, p.section, -1);
    }
    else
        p.group = -1;

    // The group's instruments.
    if (p.group >= 0 && d != nullptr)
    {
        // The last column has no entries leading deeper, so it is made only when the group really
        // lists instruments.
        groupInstrumentCount = (int) InstrumentsAt (*d, p.menu, p.submenu, p.section, p.group).size();
        if (groupInstrumentCount > 0)
            addInstruments (addColumn (4), p.menu, p.submenu, p.section, p.group);
    }

    // The selected rows: the chosen instrument where a column lists it, else the entry
    // the browse path selects at that level.
    for (int u = 0; u < columnCount; ++u)
    {
        auto& column = columns[(size_t) u];
        for (int r = 0; r < column.rowCount && column.selected < 0; ++r)
            if (p.instrument >= 0 && column.rows[(size_t) r].instrument == p.instrument)
                column.selected = r;
        // Kind 4 holds instruments only, so there is no path entry to fall back on and its
        // selection stays empty.
        if (column.selected >= 0 || column.kind == 4)
            continue;
        for (int r = 0; r < column.rowCount && column.selected < 0; ++r)
        {
            const auto& row = column.rows[(size_t) r];
            if (row.instrument != -1)
                continue;
            const int own = column.kind == 0 ? row.menu : column.kind == 1 ? row.submenu : column.kind == 2 ? row.section
                                                                                                           : row.group;
            const int wanted = column.kind == 0 ? p.menu : column.kind == 1 ? p.submenu : column.kind == 2 ? p.section
                                                                                                            : p.group;
            if (wanted >= 0 && own == wanted)
                column.selected = r;
        }
    }

    for (int u = 0; u < kBrowseColumns; ++u)
    {
        auto& list = lists[(size_t) u];
        // Lists beyond the current columns are only hidden; their old items remain until a later
        // rebuild uses them again.
        if (u >= columnCount)
        {
            list.setVisible (false);
            continue;
        }
        const auto& column = columns[(size_t) u];
        const auto area = GetColumnRect (u).reduced (4);
        list.setBounds (area.getX(), area.getY(), std::max (area.getWidth(), 0), std::max (area.getHeight(), 0));
        list.setVisible (true);
        list.items.clearQuick();
        list.itemValues.clearQuick();
        for (int r = 0; r < column.rowCount; ++r)
        {
            list.items.add (column.rows[(size_t) r].text);
            list.itemValues.add (column.rows[(size_t) r].instrument);
        }
        list.column = u;
        list.updateContent();
        if (column.selected >= 0)
        {
            // Selecting a row from code does not call listBoxItemClicked, so this does not lead
            // back into ItemClicked.
            list.selectRow (column.selected, false, true);
            list.scrollToEnsureRowIsOnscreen (column.selected);
        }
        else
            list.deselectAllRows();
        list.repaint();
    }
}

void CBrowsePane::ItemClicked (int c, int r)
{
    // Both the column and the row are checked because the columns may have been rebuilt since the
    // click was made.
    auto* open = OpenPickerOf (*this);
    if (open == nullptr || c < 0 || c >= columnCount || r < 0)
        return;
    auto& p = *open;
    const auto& column = columns[(size_t) c];
    const auto* row = r < column.rowCount ? &column.rows[(size_t) r] : nullptr;
    bool rebuild = false;
    switch (column.kind)
    {
        // In every column the level entries come first and the instruments after them. With 4
        // menus, rows 0 to 3 open a menu and row 4 is the first instrument outside all menus.
        case 0:
            if (r < menuCount)
            {
                p.menu = row->menu;
                // The levels below still belong to the previous menu, so they are set to the first
                // entries under the new one. The chosen instrument is not touched by moving along
                // the path.
                p.DescendFrom (1);
                rebuild = true;
            }
            else if (row != nullptr)
            {
                // An instrument picked at this level lies outside every menu, so the menu part of
                // the path is cleared. The columns are not rebuilt and stay as the user sees them.
                p.instrument = row->instrument;
                p.menu = -1;
            }
            break;
        case 1:
            if (r < submenuCount)
            {
                p.submenu = row->submenu;
                p.DescendFrom (2);
                rebuild = true;
            }
            else if (row != nullptr)
            {
                p.instrument = row->instrument;
                p.submenu = -1;
            }
            break;
        case 2:
            if (r < sectionCount)
            {
                p.section = row->section;
                p.DescendFrom (3);
                rebuild = true;
            }
            else if (row != nullptr)
            {
                p.instrument = row->instrument;
                p.section = -1;
            }
            break;
        case 3:
            if (r < groupCount)
            {
                // The group is the deepest level, so nothing below it needs to be chosen again,
                // only its instrument column rebuilt.
                p.group = row->group;
                rebuild = true;
            }
            else if (row != nullptr)
            {
                p.instrument = row->instrument;
                p.group = -1;
            }
            break;
        default:
            if (r < groupInstrumentCount && row != nullptr)
                p.instrument = row->instrument;
            break;
    }
    // Must run before Rebuild, which looks up every column with these path values.
    p.CheckBrowsePath();
    if (rebuild)
        Rebuild();
    repaint();
}

// Shares the width equally among the current columns, leaving a 3 pixel margin and a 1 pixel gap.
// In a pane 850 by 360 with three columns, w is 844 / 3 = 281, so column 2 starts at x 565 and is
// 280 wide and 354 high. With no columns the width is 0 and nothing is divided.
juce::Rectangle<int> CBrowsePane::GetColumnRect (int i) const
{
    const auto area = getLocalBounds();
    const int width = std::max (area.getWidth() - 6, 0), height = std::max (area.getHeight() - 6, 0);
    const int w = columnCount > 0 ? width / columnCount : 0;
    return { 3 + i * w, 3, std::max (w - 1, 0), height };
}

void CBrowsePane::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffeeeeee));
    // This case covers a port without a definition as well as a definition that yields no columns.
    if (columnCount == 0)
    {
        auto inner = getLocalBounds().reduced (50);
        inner.setSize (std::max (inner.getWidth(), 0), std::max (inner.getHeight(), 0));
        g.drawRoundedRectangle (inner.toFloat().expanded (0.5f), 5.0f, 2.0f);
        g.setFont (juce::Font (14.0f));
        g.drawText ("There was no definition file found!", inner, juce::Justification::centred, true);
        return;
    }
    for (int i = 0; i < columnCount; ++i)
        g.drawRoundedRectangle (GetColumnRect (i).toFloat().expanded (0.5f), 5.0f, 2.0f);
}


// ---------------------------------------------------------------------------------------

CPickInstrument::CPickInstrument (const TInstrumentChoice& choice, const juce::String& name, bool withInsert)
    : CDialog ({}), insertOption (withInsert)
{
    // A voice of 0 or more selects the short form for one voice, without options and output
    // controls. A negative voice selects the full form.
    voice = choice.voice;
    const int height = voice >= 0 ? 506 : (insertOption ? 558 : 538);
    frame.setSize (876, height);
    setSize (876 - 20, height - 44);
    BuildControls();

    auto& state = LibraryPanels();
    int wanted = choice.port;
    // Only when neither the caller nor an earlier picker supplied a port does the search for a
    // preferred plugin start. Plugin n has port kFirstPluginPort + n, and the first match wins.
    if (wanted < 0 && state.rememberedPort == -1)
    {
        const auto& directory = PortDirectory();
        // The directory's functions may be unset, so each is tested before it is called; an unset
        // count gives no plugins to search.
        const int count = directory.instrumentPluginCount ? directory.instrumentPluginCount() : 0;
        for (int n = 0; n < count; ++n)
            if (directory.instrumentPluginName && directory.instrumentPluginName (n, 1).startsWith ("Kontakt 5"))
            {
                wanted = kFirstPluginPort + n;
                break;
            }
    }
    // From here on OpenPickerOf accepts clicks from this picker's browser.
    state.openPicker = this;
    port = wanted == -1 ? state.rememberedPort : wanted;
    outputKind = OutputKindOfPort (port);
    definition = choice.definition;

    const auto portName = GetPortName (port, 1);
    outputName = portName.isEmpty() ? juce::String ("None") : portName;

    // The instrument of the current name, when the definition has it.
    bool found = false;
    // Definition() reads port and definition, so both must be set by now. The comparison ignores
    // case, the first match wins and an empty name matches nothing.
    if (const auto* d = Definition())
        for (int i = 0; i < (int) d->instruments.size() && ! found; ++i)
            if (d->instruments[(size_t) i].GetName().equalsIgnoreCase (name) && name.isNotEmpty())
            {
                // The copy in entry is what lasts: OutputChanged, called at the end of the
                // constructor, resets path and instrument and finds the instrument again by
                // entry's sound key.
                entry = d->instruments[(size_t) i];
                menu = entry.menu;
                submenu = entry.subMenu;
                section = entry.section;
                group = entry.group;
                instrument = i;
                found = true;
            }
    if (! found)
    {
        menu = submenu = section = group = 0;
        instrument = -1;
        // An empty entry has no sound to search for, so the picker then opens without a chosen
        // instrument.
        entry = TInstrumentEntry();
    }

    if (voice < 0)
    {
        AddGroupBox (&optionsGroup, { 130, 10, 280, 110 }, false, "Options");
        AddGroupBox (&outputGroup, { 422, 10, 280, 110 }, false, "Output Device");
        const juce::String texts[3] = { "Use name, clef, etc. from definition file", "Change output device",
                                        "Load instrument if available" };
        CCheckBox* boxes[3] = { &useDefinitionBox, &changeOutputBox, &loadInstrumentBox };
        for (int i = 0; i < 3; ++i)
        {
            AddButton (boxes[i], this, { 140, 30 + 20 * i, 250, 16 }, true, texts[i]);
            boxes[i]->setToggleState (true, juce::dontSendNotification);
        }
        loadInstrumentBox.setEnabled (outputKind == 2);
        for (int k = 0; k < 3; ++k)
        {
            // The buttons start 82 pixels apart but are 83 wide, so neighbours overlap by one
            // pixel and look like one strip. They cover x 439 to 686, the same right edge as the
            // device text and the library button.
            AddButton (&kindButtons[k], this, { 439 + 82 * k, 30, 83, 32 }, false, kKindCaptions[k]);
            kindButtons[k].setWantsKeyboardFocus (false);
            kindButtons[k].setTriggeredOnMouseDown (true);
            kindButtons[k].setToggleState (k == outputKind, juce::dontSendNotification);
        }
        kindButtons[0].setConnectedEdges (juce::Button::ConnectedOnRight);
        kindButtons[1].setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        kindButtons[2].setConnectedEdges (juce::Button::ConnectedOnLeft);
        AddChild (&deviceText, 439, 66, 247, 20);
        const int labelWidth = juce::roundToInt (UIFont (15.0f).getStringWidthFloat ("Library:")) + 2;
        AddStaticText (&libraryLabel, { 444, 90, labelWidth, 19 }, true, "Library:", juce::Justification::centredLeft);
        // The button starts after the measured label and its width fills the rest up to x 686,
        // whatever width the font gives the label.
        const int libraryX = libraryLabel.getRight() + 4;
        AddButton (&libraryButton, this, { libraryX, 90, 686 - libraryX, 20 }, false, {});
        libraryButton.setWantsKeyboardFocus (false);
        if (insertOption)
        {
            AddButton (&insertBelowBox, this, { 12, 130, 400, 16 }, true, "Insert below the current track");
            insertBelowBox.setToggleState (state.insertBelowDefault, juce::dontSendNotification);
        }
    }
    else
    {
        title = "Choose instrument for " + outputName + "-Voice " + juce::String (voice + 1);
        AddStaticText (&titleLabel, { 300, 20, 247, 19 }, true, title, juce::Justification::centredLeft);
    }
    // The browser moves down to make room for the controls above it: y 70 for a single voice, 130
    // for the full form and 150 when the insert box takes a line.
    AddChild (&browser, 4, voice >= 0 ? 70 : (insertOption ? 150 : 130), 850, 360);
    // Must come last, since it fills the texts and columns of the controls created above.
    OutputChanged();
}

CPickInstrument::~CPickInstrument()
{
    auto& state = LibraryPanels();
    // The entry is cleared only if it still names this picker, so that another one registered
    // meanwhile stays reachable.
    if (state.openPicker == this)
        state.openPicker = nullptr;
}

const TDeviceDefinition* CPickInstrument::Definition() const
{
    // Looked up afresh on each call, so the result follows port and definition at once. It is null
    // without a port or definition, and callers have to handle that.
    return port >= 0 && definition >= 0 ? FindDeviceDefinition (port, definition) : nullptr;
}

void CPickInstrument::GetChoice (TInstrumentChoice& choice) const
{
    choice.port = port;
    choice.definition = definition;
    choice.instrument = instrument;
    choice.insertBelow = insertBelowBox.getToggleState();
    choice.useDefinition = useDefinitionBox.getToggleState();
    choice.changeOutput = changeOutputBox.getToggleState();
    // The box may stay ticked while it is disabled for the current output; it then counts as off.
    choice.loadInstrument = EnabledWithParents (loadInstrumentBox) && loadInstrumentBox.getToggleState();
}

bool CPickInstrument::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
    if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
        EndModal (1);
    else if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
        EndModal (0);
    // Keys other than Return and Escape are reported as handled too, so they go no further than
    // this dialog.
    return true;
}

void CPickInstrument::buttonClicked (juce::Button* button)
{
    if (button == &doneButton)
    {
        // The stored state becomes the starting state of the box the next time a picker with the
        // insert option is built.
        LibraryPanels().insertBelowDefault = insertBelowBox.getToggleState();
        EndModal (1);
        return;
    }
    if (button == &cancelButton)
    {
        EndModal (0);
        return;
    }
    for (int k = 0; k < 3; ++k)
        if (button == &kindButtons[k])
            return ChooseOutputKind (k);
    if (button == &libraryButton)
        ChooseLibrary();
}

// Shows the port menu for the clicked kind and adopts the result. The new kind is marked before
// the menu opens, so its button appears pressed meanwhile, and the old kind is kept for the case
// that nothing is chosen.
void CPickInstrument::ChooseOutputKind (int k)
{
    const int previousKind = outputKind;
    outputKind = k;
    for (int i = 0; i < 3; ++i)
        kindButtons[i].setToggleState (i == k, juce::dontSendNotification);
    const int result = ChooseOutputPort (&kindButtons[k], k);
    // A negative result means no choice was made: kind and buttons go back, while port and
    // definition were not yet touched.
    if (result < 0)
    {
        outputKind = previousKind;
        for (int i = 0; i < 3; ++i)
            kindButtons[i].setToggleState (i == previousKind, juce::dontSendNotification);
        return;
    }
    // Has to be tested before the result is taken as a port number.
    if (result == kNoneChoice)
    {
        port = -1;
        definition = -1;
        loadInstrumentBox.setEnabled (false);
        OutputChanged();
        return;
    }
    port = result;
    const auto name = GetPortName (port, 1);
    // The definition is settled in steps: the one stored for the device if the port resolves to
    // one, else the port's first, and if there is none, the default from DefaultSamplerDefinition
    // further down.
    definition = ResolveDeviceId (port) >= 0 ? GetDeviceDefinition (port) : -1;
    if (definition < 0)
        definition = CountPortDefinitions (port) >= 1 ? 0 : -1;
    // The port's name decides first whether loading an instrument can be offered. Only for other
    // names does the general rule apply, which asks for kind 2 and a plugin port.
    if (IsViennaEnsemblePro (name))
        loadInstrumentBox.setEnabled (false);
    else if (name.startsWith ("ARIA Player"))
        loadInstrumentBox.setEnabled (true);
    else
    {
        loadInstrumentBox.setEnabled (outputKind == 2 && port >= kFirstPluginPort);
        changeOutputBox.setEnabled (true);
    }
    if (definition == -1)
        definition = DefaultSamplerDefinition (port);
    OutputChanged();
}

void CPickInstrument::ChooseLibrary()
{
    juce::PopupMenu menu;
    menu.addItem (kNoneChoice, "None");
    menu.addSeparator();
    const int count = port >= 0 ? CountPortDefinitions (port) : 0;
    // Item ids are the definition index plus one, because a JUCE menu returns 0 when it is
    // dismissed. Choosing id 3 therefore gives definition 2.
    for (int j = 0; j < count; ++j)
        menu.addItem (j + 1, GetDefinitionNameForPort (port, j));
    const int result = ShowLibraryMenu (menu, &libraryButton);
    libraryButton.setToggleState (false, juce::dontSendNotification);
    // A dismissed menu or an id outside the list leaves the definition as it was.
    if (result <= 0 || (result != kNoneChoice && result > count))
        return;
    definition = result == kNoneChoice ? -1 : result - 1;
    if (ResolveDeviceId (port) >= 0)
        SetDeviceDefinition (port, definition);
    OutputChanged();
}

// Brings everything that depends on port and definition up to date. The order matters: the
// definition is brought into range first, then the path is reset, then the instrument is searched,
// and the browser is refreshed last because it reads all of these.
void CPickInstrument::OutputChanged()
{
    if (port < 0)
    {
        definition = -1;
        definitionCount = 0;
    }
    else
    {
        definitionCount = CountPortDefinitions (port);
        // An index carried over from a port with more definitions falls back to the first. A
        // definition of -1, meaning none, passes unchanged.
        if (definition >= definitionCount)
            definition = 0;
        if (ResolveDeviceId (port) >= 0)
            SetDeviceDefinition (port, definition);
    }
    UpdateOutputTexts();
    ResetBrowsePath();
    // One non-zero word is enough to make the key usable for a search.
    const bool hasSound = std::any_of (entry.soundKey.begin(), entry.soundKey.end(), [] (int16_t w) { return w != 0; });
    instrument = -1;
    if (hasSound)
    {
        // Looks for the same sound in the new definition, so that a change of output keeps the
        // instrument where possible. A click in the columns sets instrument but not entry, so the
        // sound sought is that of the name match or of the last match made here.
        const int best = FindInstrumentBySoundId (port, definition, entry.program, entry.soundKey);
        const auto* d = Definition();
        if (d != nullptr && best >= 0 && best < (int) d->instruments.size())
        {
            entry = d->instruments[(size_t) best];
            menu = entry.menu;
            submenu = entry.subMenu;
            section = entry.section;
            group = entry.group;
            instrument = best;
        }
    }
    // A later picker that is given port -1 starts with this port.
    LibraryPanels().rememberedPort = port;
    UpdateOutputTexts();
    RefreshBrowser();
}

void CPickInstrument::UpdateOutputTexts() { ShowPortAndDefinition (port, definition, deviceText, libraryButton); }

void CPickInstrument::RefreshBrowser()
{
    definitionCount = port >= 0 ? CountPortDefinitions (port) : 0;
    browser.Rebuild();
    browser.repaint();
}

// Starts at the first menu, or at -1 if there is none, and lets DescendFrom choose the first entry
// at each level below.
void CPickInstrument::ResetBrowsePath()
{
    const auto* d = Definition();
    menu = d != nullptr && ! d->menus.empty() ? 0 : -1;
    DescendFrom (1);
}

// Chooses the first entry again at the given level and all deeper ones: 1 is the submenu, 2 the
// section, 3 the group. After a click on a submenu, DescendFrom (2) keeps menu and submenu and
// renews section and group.
void CPickInstrument::DescendFrom (int level)
{
    const auto* d = Definition();
    if (d == nullptr)
    {
        menu = submenu = section = group = -1;
        return;
    }
    // The steps run from top to bottom because each lookup uses the value the step before has just
    // set. A level without entries becomes -1, and the next one is then looked up with that -1.
    if (level <= 1)
        submenu = menu >= 0 ? FirstOf (SubMenusOf (*d, menu)) : -1;
    if (level <= 2)
        section = FirstOf (SectionsOf (*d, menu, submenu));
    if (level <= 3)
        group = FirstOf (GroupsOf (*d, menu, submenu, section));
}

// Sets levels that have no entries to -1, top down, so that a cleared level already counts in the
// next lookup. It does not test whether a remaining index is among the entries found.
void CPickInstrument::CheckBrowsePath()
{
    const auto* d = Definition();
    if (d == nullptr || d->menus.empty())
        menu = -1;
    if (d == nullptr || SubMenusOf (*d, menu).empty())
        submenu = -1;
    if (d == nullptr || SectionsOf (*d, menu, submenu).empty())
        section = -1;
    if (d == nullptr || GroupsOf (*d, menu, submenu, section).empty())
        group = -1;
}

bool RunInstrumentPicker (TInstrumentChoice& choice, const juce::String& name, bool insertOption,
                          juce::Component* owner, juce::Rectangle<int> where)
{
    CPickInstrument picker (choice, name, insertOption);
    const juce::String title = choice.voice < 0 ? "Insert Instrument" : "Choose Instrument";
    // A non-empty rectangle decides the position; otherwise the dialog is placed beside the owner.
    const int result = ! where.isEmpty() ? picker.RunAtRect (title, where) : picker.RunBeside (owner, title);
    // On any result other than 1 the caller's choice stays exactly as it was passed in.
    if (result != 1)
        return false;
    picker.GetChoice (choice);
    return true;
}
} // namespace kantorel
