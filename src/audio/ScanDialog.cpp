/*
 * Shows the known and the black-listed plug-ins in two tables, edits the search folders and runs
 * scans, all on the engine's own list. A click on a table cell flips a mark kept by row number,
 * and removing turns the marks back into entries. Removing and clearing empty the marks before
 * Refresh sizes them again, since a row number means nothing once the rows have moved. The shown
 * tab picks the list these two actions work on.
 */
#include "audio/ScanDialog.h"

#include "audio/AudioEngine.h"
#include "audio/PluginHost.h"
#include "playback/DeviceDefinition.h"

namespace kantorel
{
namespace
{
// Both tables share the same cell callbacks, so their column ids must not overlap: 1 to 5 belong
// to the plug-in list and 10 to the black list. JUCE's table header does not accept 0 as an id.
enum EColumn
{
    kName = 1,
    kFormat,
    kCategory,
    kManufacturer,
    kDescription,
    kBlackName = 10
};

juce::StringArray FoldersOf (const juce::FileSearchPath& p)
{
    juce::StringArray folders;
    for (int i = 0; i < p.getNumPaths(); ++i)
        folders.add (p[i].getFullPathName());
    return folders;
}
} // namespace

CScanPane::CScanPane()
{
    setSize (500, 200);
    addAndMakeVisible (bar);
    bar.setBounds (50, 100, 400, 20);
    addAndMakeVisible (cancel);
    cancel.setBounds (200, 170, 100, 24);
    cancel.addListener (this);
}

void CScanPane::SetStatus (const juce::String& t, const juce::String& n)
{
    title = t;
    name = n;
    // Painted while the scan waits on its helper, which lets the program's messages through.
    repaint();
}

void CScanPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds());
    g.setFont (15.0f);
    g.drawText (title, 20, 30, getWidth() - 40, 20, juce::Justification::centredLeft);
    g.drawText (name, 20, 55, getWidth() - 40, 20, juce::Justification::centredLeft);
}

CScanDialog::CScanDialog (CAudioDeviceEngine& e) : CDialog ("Plugin Manager"), engine (e)
{
    auto& header = pluginTable.table.getHeader();
    const std::pair<const char*, int> columns[] = {
        {"Name", 220}, {"Format", 100}, {"Category", 150}, {"Manufacturer", 150}, {"Description", 240}};
    // The ids count up along the array, so its order must stay that of the enum: "Category" is
    // third and gets 3, which is kCategory.
    int id = kName;
    for (const auto& [name, width] : columns)
        header.addColumn (name, id++, width, 50, 500);
    blackTable.table.getHeader().addColumn ("Name", kBlackName, 800, 50, 2000);
    pluginTable.owner = blackTable.owner = this;
    vst2Path = PluginSearchPath (engine.GetVst2Folders());
    vst3Path = PluginSearchPath (engine.GetVst3Folders());
    vst2Editor = std::make_unique<juce::FileSearchPathListComponent>();
    vst3Editor = std::make_unique<juce::FileSearchPathListComponent>();
    vst2Editor->setPath (vst2Path);
    vst3Editor->setPath (vst3Path);
    const auto back = juce::Colours::white;
    // The tabs must be added in the order of ETab, because ShownTab returns an index that is
    // compared with kBlackListTab. The last argument, false, leaves the pages owned by this
    // dialog's members.
    tabs.addTab ("Plugin List", back, &pluginTable, false);
    tabs.addTab ("VST 2.x Plugin Paths", back, vst2Editor.get(), false);
    tabs.addTab ("VST 3.x Plugin Paths", back, vst3Editor.get(), false);
    tabs.addTab ("Black Listed Plugins", back, &blackTable, false);
    addAndMakeVisible (tabs);
    for (auto* b : {&scanVst2, &scanVst3, &removeSelected, &clearList})
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }
    // Added hidden, because the pane's visibility is also the sign that a scan may go on.
    addChildComponent (status);
    // The lists' folder choosers open inside the manager: a window of their own can fall
    // behind it (a click on the waiting manager raises it) and leave it blocked.
    for (auto* list : {vst2Editor.get(), vst3Editor.get()})
        for (auto* child : list->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                // The list component gives no access to its buttons, so they are told apart by
                // their text.
                if (button->getButtonText() == "+")
                    button->onClick = [this, list] { ChooseFolder (*list, false); };
                else if (button->getButtonText().startsWith ("change"))
                    button->onClick = [this, list] { ChooseFolder (*list, true); };
            }
    Refresh();
}

void CScanDialog::ChooseFolder (juce::FileSearchPathListComponent& list, bool change)
{
    juce::ListBox* rows = nullptr;
    for (auto* child : list.getChildren())
        if (auto* box = dynamic_cast<juce::ListBox*> (child))
            rows = box;
    // -1 means that no row is selected: a change then does nothing, while an added folder goes to
    // the end.
    const int row = rows != nullptr ? rows->getSelectedRow() : -1;
    const auto path = list.getPath();
    if (change && (row < 0 || row >= path.getNumPaths()))
        return;
    auto start = change ? path[row] : path[0];
    if (start == juce::File())
        start = juce::File::getCurrentWorkingDirectory();
    // Held in a member because launchAsync returns at once and the chooser has to live until the
    // answer comes. Naming this dialog as parent makes the chooser's box one of its children,
    // which the loop below relies on.
    folderChooser = std::make_unique<juce::FileChooser> (change ? "Change folder..." : "Add a folder...", start, "*",
                                                         false, false, this);
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    // The answer may come after the list has been deleted; the safe pointer is null by then.
    auto safeList = juce::Component::SafePointer<juce::FileSearchPathListComponent> (&list);
    folderChooser->launchAsync (flags, [safeList, change, row] (const juce::FileChooser& fc)
    {
        if (safeList == nullptr || fc.getResult() == juce::File())
            return;
        auto changed = safeList->getPath();
        // With folders A, B, C and row 1 selected, changing to X removes B and inserts X at 1,
        // giving A, X, C. Adding X instead gives A, X, B, C. A cancelled chooser has returned
        // above, so the old folder is not lost.
        if (change)
            changed.remove (row);
        changed.add (fc.getResult(), row);
        safeList->setPath (changed);
    });
    // The chooser's own size is taller than the manager: it is kept within it.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (child))
        {
            // In a dialog of 960 by 446 the area is 944 by 430, so the box becomes 600 by 430.
            const auto area = getLocalBounds().reduced (8);
            box->setBounds (area.withSizeKeepingCentre (std::min (600, area.getWidth()), std::min (500, area.getHeight())));
        }
}

CScanDialog::~CScanDialog()
{
    for (auto* b : {&scanVst2, &scanVst3, &removeSelected, &clearList})
        b->removeListener (this);
}

int CScanDialog::Run()
{
    SetDialogSize (980 - 20, 490 - 44);
    BuildControls();
    HideCancelButton();
    resized();
    return RunWithTitle ("Plugin Manager");
}

void CScanDialog::resized()
{
    CDialog::resized();
    // From 21 known plug-ins on, the tabs are 12 pixels wider. They end at y 394 in both cases,
    // just above the buttons at 400.
    const int width = engine.GetKnownPlugins().getNumTypes() >= 21 ? 876 : 864;
    tabs.setBounds (8, 10, width, 384);
    scanVst2.setBounds (50, 400, 150, 25);
    scanVst3.setBounds (210, 400, 150, 25);
    removeSelected.setBounds (410, 400, 130, 25);
    clearList.setBounds (550, 400, 130, 25);
    status.setTopLeftPosition ((getWidth() - status.getWidth()) / 2, 100);
}

// Brings row counts and marks in line with the engine's lists. Resizing keeps the marks of the
// rows that remain and adds new rows unmarked, so a caller that has removed or reordered entries
// must empty the marks first.
void CScanDialog::Refresh()
{
    pluginTable.numRows = engine.GetKnownPlugins().getNumTypes();
    blackTable.numRows = engine.GetKnownPlugins().getBlacklistedFiles().size();
    pluginMarks.resize ((size_t) pluginTable.numRows, false);
    blackMarks.resize ((size_t) blackTable.numRows, false);
    pluginTable.table.updateContent();
    blackTable.table.updateContent();
    pluginTable.repaint();
    blackTable.repaint();
}

void CScanDialog::TakeFolders()
{
    vst2Path = vst2Editor->getPath();
    vst3Path = vst3Editor->getPath();
    engine.GetVst2Folders() = FoldersOf (vst2Path);
    engine.GetVst3Folders() = FoldersOf (vst3Path);
}

// Runs one scan from start to end with the status pane shown. The pane's "Cancel" only hides it,
// and the scan learns of that through the cancelled callback, so the pane has to be visible before
// ScanPlugins is called.
void CScanDialog::Scan (int format)
{
    // The folders as edited in the tabs go to the engine before it scans.
    TakeFolders();
    TScanStatus s;
    s.show = [this] (const juce::String& title, const juce::String& name) { status.SetStatus (title, name); };
    // The pane's progress bar was built on this variable and reads it by itself, so storing the
    // value is enough.
    s.progress = [this] (double p) { status.progress = p; };
    s.cancelled = [this] { return !status.isVisible(); };
    status.progress = 0.0;
    status.setVisible (true);
    status.toFront (false);
    engine.ScanPlugins (format, s);
    status.setVisible (false);
    pluginMarks.assign (0, false);
    Refresh();
}

void CScanDialog::RemoveSelected()
{
    auto& list = engine.GetKnownPlugins();
    if (ShownTab() == kBlackListTab)
    {
        // A copy, so that the row numbers still fit the marks while entries are taken out of the
        // engine's list.
        const auto files = list.getBlacklistedFiles();
        for (int i = std::min (files.size(), (int) blackMarks.size()) - 1; i >= 0; --i)
            if (blackMarks[(size_t) i])
                list.removeFromBlacklist (files[i]);
        blackMarks.assign (0, false);
    }
    else
    {
        const auto types = list.getTypes();
        for (int i = std::min (types.size(), (int) pluginMarks.size()) - 1; i >= 0; --i)
            if (pluginMarks[(size_t) i])
                list.removeType (types[i]);
        // Without this, a mark on row 1 would stay there and select the plug-in that moved up into
        // it.
        pluginMarks.assign (0, false);
    }
    engine.SavePluginList();
    Refresh();
}

void CScanDialog::ClearList()
{
    auto& list = engine.GetKnownPlugins();
    if (ShownTab() == kBlackListTab)
    {
        list.clearBlacklistedFiles();
        blackMarks.assign (0, false);
    }
    else
    {
        list.clear();
        pluginMarks.assign (0, false);
    }
    engine.SavePluginList();
    Refresh();
}

void CScanDialog::TableCellClicked (int row, int columnId, int, int, const juce::ModifierKeys&)
{
    auto& marks = columnId == kBlackName ? blackMarks : pluginMarks;
    if (row < 0 || (size_t) row >= marks.size())
        return;
    marks[(size_t) row] = !marks[(size_t) row];
    Refresh();
}

void CScanDialog::PaintTableRowBackground (juce::Graphics& g, int row, int width, int height, bool)
{
    // No column id is passed here, so the shown tab tells which table is being painted.
    const bool black = ShownTab() == kBlackListTab;
    const auto& marks = black ? blackMarks : pluginMarks;
    if (row >= 0 && (size_t) row < marks.size() && marks[(size_t) row])
        g.fillAll (findColour (juce::TextEditor::highlightColourId));
    juce::ignoreUnused (width, height);
}

void CScanDialog::PaintTableCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    juce::String text;
    auto& list = engine.GetKnownPlugins();
    // JUCE's StringArray answers an index out of range with an empty string; the plug-in types are
    // checked against the row below.
    if (columnId == kBlackName)
        text = list.getBlacklistedFiles()[row];
    else if (const auto types = list.getTypes(); row >= 0 && row < types.size())
    {
        const auto& t = types[row];
        switch (columnId)
        {
            case kName:
                text = t.name;
                break;
            case kFormat:
                text = t.pluginFormatName;
                break;
            case kCategory:
                text = t.category;
                break;
            case kManufacturer:
                text = t.manufacturerName;
                break;
            default:
                text = t.descriptiveName + " - " + t.version;
                break;
        }
    }
    g.setColour (juce::Colours::black);
    g.setFont (14.0f);
    g.drawText (text, 6, 0, width - 8, height, juce::Justification::centredLeft);
    g.setColour (juce::Colour (0xffeeeeee).withAlpha (0.2f));
    g.fillRect (width - 1, 0, 1, height);
    g.fillRect (0, height - 1, width, 1);
}

void CScanDialog::buttonClicked (juce::Button* button)
{
    if (button == &scanVst2)
        Scan (1);
    else if (button == &scanVst3)
        Scan (2);
    else if (button == &removeSelected)
        RemoveSelected();
    else if (button == &clearList)
        ClearList();
    else
        CDialog::buttonClicked (button);
}

// Runs the dialog between two sorts of the engine's list. Marks go by row number, so the list is
// sorted only while no dialog exists: the inner block destroys it before the definitions are
// loaded and the order by maker returns.
void ShowPluginManager()
{
    auto* engine = TheAudioEngine();
    const bool display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty() ||
                         juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {}).isNotEmpty();
    if (engine == nullptr || !display)
        return;
    // Shown by name; afterwards the definitions follow the plug-ins found, and the list
    // goes back to its order by maker (the menus group by maker).
    engine->GetKnownPlugins().sort (juce::KnownPluginList::sortAlphabetically, true);
    {
        CScanDialog dialog (*engine);
        dialog.Run();
    }
    LoadInstrumentDefinitions();
    engine->GetKnownPlugins().sort (juce::KnownPluginList::sortByManufacturer, true);
}
} // namespace kantorel
